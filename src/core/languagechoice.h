#pragma once

#include <QString>

#include <memory>

class QLocale;
class QTranslator;
class SettingsStore;

// The language of the window, of the batch's messages and of Qt's own texts. The window's texts
// are written in Chinese, the program's language, the batch's in English; each language's
// translation (translations/refscope_*.ts, embedded under :/i18n) gives the other's. The choice
// is kept in the settings (view/language: "zh_CN", "en", or unset); unset, the environment's
// language decides: Chinese gives Chinese, any other language English, and an environment that
// names none (C, POSIX) the caller's default.
class LanguageChoice
{
public:
    enum class Language { Chinese, English };

    LanguageChoice();
    ~LanguageChoice();
    LanguageChoice(const LanguageChoice &) = delete;
    LanguageChoice &operator=(const LanguageChoice &) = delete;

    // The settings key, outside the run settings' table.
    static QString settingKey();
    // What the setting's text stands for; empty or unknown: system's first language decides,
    // unnamed when it names none.
    static Language fromSetting(
        const QString &setting, const QLocale &system, Language unnamed = Language::Chinese);
    static Language saved(const SettingsStore &store, Language unnamed = Language::Chinese);
    static void save(SettingsStore &store, Language language);

    // Installs the program's translation and Qt's own for language (replacing earlier ones);
    // false when one of them was not found (its texts then stay in their source language).
    bool install(Language language);
    Language language() const { return m_language; }
    bool hasQtTranslation() const { return m_qt != nullptr; }

private:
    void remove();

    Language m_language = Language::Chinese;
    std::unique_ptr<QTranslator> m_program;
    std::unique_ptr<QTranslator> m_qt;
};
