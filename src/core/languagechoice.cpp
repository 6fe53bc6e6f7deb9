/*
 * Settles on a language from the saved setting or the system's, and installs the translators for
 * it in the application. fromSetting holds the rule, saved feeds it the stored text, and install
 * loads the program's translation first and then Qt's. Both translators belong to this object
 * while the application uses them, so remove takes them out before freeing them, at each install
 * and on destruction.
 */
#include "core/languagechoice.h"

#include "core/settingsstore.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

LanguageChoice::LanguageChoice() = default;

LanguageChoice::~LanguageChoice()
{
    remove();
}

QString LanguageChoice::settingKey()
{
    return QStringLiteral("view/language");
}

LanguageChoice::Language LanguageChoice::fromSetting(
    const QString &setting, const QLocale &system, Language unnamed)
{
    if (setting == QLatin1String("zh_CN"))
        return Language::Chinese;
    if (setting == QLatin1String("en"))
        return Language::English;
    // The first interface language counts, and the locale's name only when that list is empty:
    // "zh-Hans-CN" gives Chinese, "de-DE" English.
    const QStringList wanted = system.uiLanguages();
    const QString first = wanted.isEmpty() ? system.name() : wanted.first();
    if (system.language() == QLocale::C || first == QLatin1String("C")
        || first == QLatin1String("POSIX") || first.isEmpty())
        return unnamed;
    return first.startsWith(QLatin1String("zh")) ? Language::Chinese : Language::English;
}

LanguageChoice::Language LanguageChoice::saved(const SettingsStore &store, Language unnamed)
{
    return fromSetting(store.textValue(settingKey()), QLocale::system(), unnamed);
}

void LanguageChoice::save(SettingsStore &store, Language language)
{
    store.setText(settingKey(),
        language == Language::Chinese ? QStringLiteral("zh_CN") : QStringLiteral("en"));
    store.sync();
}

void LanguageChoice::remove()
{
    if (m_program)
        QCoreApplication::removeTranslator(m_program.get());
    if (m_qt)
        QCoreApplication::removeTranslator(m_qt.get());
    m_program.reset();
    m_qt.reset();
}

bool LanguageChoice::install(Language language)
{
    remove();
    // Set before anything is loaded, so language() tells what was asked for even when a
    // translation is missing.
    m_language = language;
    const QLocale locale = language == Language::Chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                                         : QLocale(QLocale::English);
    // Both languages need the program's translation: English for the window's texts, Chinese for
    // the batch's.
    auto program = std::make_unique<QTranslator>();
    bool complete = true;
    if (program->load(
            locale, QStringLiteral("refscope"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        // The application does not take ownership, so the member must hold the translator from
        // here on.
        QCoreApplication::installTranslator(program.get());
        m_program = std::move(program);
    } else {
        qWarning("refscope: the translation for %s is missing", qUtf8Printable(locale.name()));
        complete = false;
    }
    // Qt's own texts are English already.
    if (language == Language::English)
        return complete;
    auto qt = std::make_unique<QTranslator>();
    if (!qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("refscope: qtbase_zh_CN.qm not found in %s; Qt's own texts stay in English",
            qUtf8Printable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        // The program's translation, if it loaded, stays installed; false only says that the set
        // is incomplete.
        return false;
    }
    QCoreApplication::installTranslator(qt.get());
    m_qt = std::move(qt);
    return complete;
}
