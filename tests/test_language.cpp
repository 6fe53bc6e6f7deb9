#include "core/languagechoice.h"
#include "core/settingsstore.h"
#include "gui/controlpanel.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool isChinese(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F)
        || (u >= 0xFF00 && u <= 0xFFEF);
}

bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isChinese);
}

TEST(LanguageChoiceTest, TheSettingDecidesThenTheEnvironment)
{
    using L = LanguageChoice::Language;
    const struct
    {
        const char *setting;
        const char *system;
        L expected;
    } cases[] = {
        {"zh_CN", "en_US", L::Chinese}, {"en", "zh_CN", L::English}, {"", "zh_CN", L::Chinese},
        {"", "zh_TW", L::Chinese}, {"", "en_GB", L::English}, {"", "de_DE", L::English},
        {"", "C", L::Chinese}, {"fr", "zh_CN", L::Chinese}, // an unknown setting is as good as none
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LanguageChoice::fromSetting(
                      QString::fromLatin1(c.setting), QLocale(QString::fromLatin1(c.system))),
            c.expected)
            << c.setting << " / " << c.system;
    }
}

// Every text the window shows has an English translation, finished and itself not Chinese.
TEST(LanguageChoiceTest, TheEnglishTranslationIsComplete)
{
    QFile file(QStringLiteral(REFSCOPE_SOURCE_DIR "/translations/refscope_en.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    QXmlStreamReader xml(file.readAll());
    int messages = 0;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText();
            EXPECT_TRUE(type.isEmpty()) << type.toStdString() << ": " << source.toStdString();
            EXPECT_FALSE(text.isEmpty()) << "no translation: " << source.toStdString();
            EXPECT_FALSE(hasChinese(text)) << source.toStdString() << " -> " << text.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 100);
}

class LanguageWindowTest : public ::testing::Test
{
protected:
    void start(const char *language)
    {
        if (language) {
            QSettings file(config.path(), QSettings::IniFormat);
            file.setValue(LanguageChoice::settingKey(), QString::fromLatin1(language));
        }
        app = std::make_unique<DesktopApp>();
        ASSERT_TRUE(app->init(true));
        frame = app->mainWindow();
    }

    // Every text of the menus (their submenus too), the panel, the docks' titles and the
    // status bar that holds Chinese.
    QStringList chineseTexts() const
    {
        QStringList found;
        const auto check = [&](const QString &where, const QString &text) {
            if (hasChinese(text))
                found << where + QStringLiteral(": ") + text;
        };
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            check(QStringLiteral("menu"), menu->title());
            for (QAction *a : menu->actions()) {
                check(QStringLiteral("action"), a->text());
                check(QStringLiteral("status tip"), a->statusTip());
                if (a->menu())
                    walk(a->menu());
            }
        };
        for (QAction *a : frame->menuBar()->actions()) {
            check(QStringLiteral("menu bar"), a->text());
            if (a->menu())
                walk(a->menu());
        }
        check(QStringLiteral("title"), frame->windowTitle());
        QList<QWidget *> parts {frame->panel(), frame->statusBar()};
        for (QDockWidget *dock : frame->findChildren<QDockWidget *>()) {
            check(QStringLiteral("dock"), dock->windowTitle());
            parts << dock->widget();
        }
        for (QWidget *part : parts) {
            if (!part)
                continue;
            for (QLabel *l : part->findChildren<QLabel *>())
                check(l->objectName(), l->text());
            for (QAbstractButton *b : part->findChildren<QAbstractButton *>()) {
                check(b->objectName(), b->text());
                check(b->objectName(), b->toolTip());
            }
            for (QGroupBox *g : part->findChildren<QGroupBox *>())
                check(g->objectName(), g->title());
            for (QLineEdit *e : part->findChildren<QLineEdit *>())
                check(e->objectName(), e->placeholderText());
            for (QComboBox *c : part->findChildren<QComboBox *>()) {
                for (int i = 0; i < c->count(); ++i)
                    check(c->objectName(), c->itemText(i));
            }
            for (QMenu *m : part->findChildren<QMenu *>())
                walk(m);
        }
        return found;
    }

    TempConfig config;
    RecordingPrompter prompter;
    std::unique_ptr<DesktopApp> app;
    MainWindow *frame = nullptr;
};

TEST_F(LanguageWindowTest, TheEnglishWindowShowsNoChinese)
{
    start("en");
    EXPECT_FALSE(app->hasQtTranslation()) << "Qt's own texts are English already";
    EXPECT_EQ(
        frame->windowTitle(), QStringLiteral("refscope bulk backlink checker - Default session"));
    EXPECT_EQ(chineseTexts(), QStringList());
}

TEST_F(LanguageWindowTest, TheChineseWindowIsTheSourceText)
{
    start("zh_CN");
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("refscope 网站反链批量查询 - 默认会话"));
    auto *english = frame->findChild<QAction *>(QStringLiteral("actionLanguageEnglish"));
    auto *chinese = frame->findChild<QAction *>(QStringLiteral("actionLanguageChinese"));
    ASSERT_NE(english, nullptr);
    ASSERT_NE(chinese, nullptr);
    EXPECT_TRUE(chinese->isChecked());
    EXPECT_EQ(chinese->text(), QStringLiteral("中文"));
}

// The choice in 查看 > 语言 is kept and the next start is in that language.
TEST_F(LanguageWindowTest, TheMenuChoiceHoldsForTheNextStart)
{
    start(nullptr);
    auto *english = frame->findChild<QAction *>(QStringLiteral("actionLanguageEnglish"));
    ASSERT_NE(english, nullptr);
    english->trigger();
    EXPECT_EQ(frame->paneText(0), QStringLiteral("重新启动后生效"));
    app.reset();
    EXPECT_EQ(QSettings(config.path(), QSettings::IniFormat)
                  .value(LanguageChoice::settingKey())
                  .toString(),
        QStringLiteral("en"));

    app = std::make_unique<DesktopApp>();
    ASSERT_TRUE(app->init(false));
    frame = app->mainWindow();
    EXPECT_EQ(
        frame->windowTitle(), QStringLiteral("refscope bulk backlink checker - Default session"));
    auto *chinese = frame->findChild<QAction *>(QStringLiteral("actionLanguageChinese"));
    ASSERT_NE(chinese, nullptr);
    EXPECT_EQ(chinese->text(), QStringLiteral("Chinese"));
    chinese->trigger();
    EXPECT_EQ(frame->paneText(0), QStringLiteral("Takes effect after a restart"));
}

} // namespace
