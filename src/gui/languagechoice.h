#pragma once

#include <QString>

#include <memory>

class QLocale;
class QTranslator;
class SettingsStore;

// The language of the window and of Qt's own dialogs. The texts are written in Chinese, the
// program's language; English comes from translations/refscope_en.ts, embedded under :/i18n.
// The choice is kept in the settings (view/language: "zh_CN", "en", or unset); unset, the
// environment's language decides, and anything but Chinese gives English.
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
    // What the setting's text stands for; empty or unknown: system's first language decides.
    static Language fromSetting(const QString &setting, const QLocale &system);
    static Language saved(const SettingsStore &store);
    static void save(SettingsStore &store, Language language);

    // Installs the program's translation and Qt's own for language (replacing earlier ones);
    // false when Qt's own translation for it was not found (its texts then stay in English).
    bool install(Language language);
    Language language() const { return m_language; }
    bool hasQtTranslation() const { return m_qt != nullptr; }

private:
    void remove();

    Language m_language = Language::Chinese;
    std::unique_ptr<QTranslator> m_program;
    std::unique_ptr<QTranslator> m_qt;
};
