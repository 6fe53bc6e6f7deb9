/*
 * Checks how the language is chosen from the setting and the environment, whether the English
 * translation file is complete, and what the window and the batch say in each language. The window
 * tests write a language to a temporary settings file, start a DesktopApp from it, and read texts
 * back from its widgets or from the boxes the prompter records. The source texts are Chinese, so a
 * gap in the translation shows as Chinese characters in an English text, and one character test
 * serves for all these checks. A running app must be destroyed before another is started, and the
 * window pointer is good only as long as its app.
 */
#include "batch/consoletext.h"
#include "core/languagechoice.h"
#include "core/settingsstore.h"
#include "gui/controlpanel.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/reasontext.h"
#include "gui/resultview.h"
#include "run/runsettings.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

// Covers the common ideographs, CJK punctuation and the full-width forms, so a text left with
// nothing but a full-width colon (U+FF1A) still counts. It looks at single UTF-16 units, so
// ideographs written as surrogate pairs are not recognised.
bool isChinese(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F)
        || (u >= 0xFF00 && u <= 0xFFEF);
}

// One such character is enough; an empty text has none.
bool hasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isChinese);
}

TEST(LanguageChoiceTest, TheSettingDecidesThenTheEnvironment)
{
    using L = LanguageChoice::Language;
    // An empty setting leaves the choice to the environment: a Chinese locale of any region listed
    // gives Chinese, another named language gives English. The "C" locale names no language and
    // falls to the default, which is Chinese when no third argument is passed.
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
    // The batch's default where the environment names no language is English; a named one and
    // the setting decide as before.
    const struct
    {
        const char *setting;
        const char *system;
        L expected;
    } batchCases[] = {
        {"", "C", L::English},
        {"", "zh_CN", L::Chinese},
        {"zh_CN", "C", L::Chinese},
        {"", "de_DE", L::English},
    };
    // The third argument matters only in the "C" row with an empty setting; the other rows show
    // that it overrides neither a named locale nor the setting.
    for (const auto &c : batchCases) {
        EXPECT_EQ(LanguageChoice::fromSetting(QString::fromLatin1(c.setting),
                      QLocale(QString::fromLatin1(c.system)), L::English),
            c.expected)
            << c.setting << " / " << c.system;
    }
}

// Every text the window shows has an English translation, finished and itself not Chinese.
TEST(LanguageChoiceTest, TheEnglishTranslationIsComplete)
{
    // Reads the translation source, because its type attribute tells unfinished entries apart from
    // finished ones.
    QFile file(QStringLiteral(REFSCOPE_SOURCE_DIR "/translations/refscope_en.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    QXmlStreamReader xml(file.readAll());
    int messages = 0;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            // In each message the source comes before its translation, so this still holds the
            // matching text when a check below fails.
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            // The attributes belong to the current start tag and must be read before
            // readElementText(), which moves the reader on to the end tag.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText();
            // A finished translation carries no type; unfinished, vanished and obsolete ones do,
            // and each of them fails here.
            EXPECT_TRUE(type.isEmpty()) << type.toStdString() << ": " << source.toStdString();
            EXPECT_FALSE(text.isEmpty()) << "no translation: " << source.toStdString();
            EXPECT_FALSE(hasChinese(text)) << source.toStdString() << " -> " << text.toStdString();
        }
    }
    // The loop also ends on malformed XML, as atEnd() is true after an error. Without this check a
    // file broken halfway would pass on the strength of its first half.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Guards against a file with few or no messages, for which the checks in the loop would hardly
    // run.
    EXPECT_GT(messages, 100);
}

class LanguageWindowTest : public ::testing::Test
{
protected:
    // Writes the setting if one is given, then starts the app and keeps its window. With null no
    // setting is written. An assertion that fails in here leaves only this helper, not the calling
    // test.
    void start(const char *language)
    {
        if (language) {
            // Scoped to this block, so the value is written to disk before the app is built and
            // reads it.
            QSettings file(config.path(), QSettings::IniFormat);
            file.setValue(LanguageChoice::settingKey(), QString::fromLatin1(language));
        }
        // The new app is constructed before the assignment destroys an old one, so a test that
        // starts several must reset app in between.
        app = std::make_unique<DesktopApp>();
        ASSERT_TRUE(app->init(true));
        frame = app->mainWindow();
    }

    // Every text of the menus (their submenus too), the panel, the docks' titles and the
    // status bar that holds Chinese.
    QStringList chineseTexts() const
    {
        QStringList found;
        // Each finding is prefixed with where it was seen, usually the widget's object name, so a
        // failed comparison points to the text to translate.
        const auto check = [&](const QString &where, const QString &text) {
            if (hasChinese(text))
                found << where + QStringLiteral(": ") + text;
        };
        // Held in a std::function because it calls itself for submenus, which a plain auto lambda
        // cannot do by name.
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
        // The contents of each dock are added to these two. The searches below cover a part's
        // descendants, and a dock may have no widget, hence the null check.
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
                // Goes through every entry, since the text of an item that is not selected is not
                // visible on the closed box.
                for (int i = 0; i < c->count(); ++i)
                    check(c->objectName(), c->itemText(i));
            }
            // Menus that belong to widgets are not reached from the menu bar and are walked here.
            for (QMenu *m : part->findChildren<QMenu *>())
                walk(m);
        }
        return found;
    }

    // Declared before app and so destroyed after it: the configuration and the prompter are still
    // there while the app shuts down.
    TempConfig config;
    RecordingPrompter prompter;
    std::unique_ptr<DesktopApp> app;
    // Borrowed from app and dangling once app is reset; tests set it anew or to null.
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
    // The language menu marks the language that is running.
    EXPECT_TRUE(chinese->isChecked());
    EXPECT_EQ(chinese->text(), QStringLiteral("中文"));
}

// The choice in 查看 > 语言 is kept and the next start is in that language.
TEST_F(LanguageWindowTest, TheMenuChoiceHoldsForTheNextStart)
{
    // No setting is written, so the environment decides. The Chinese notice expected below needs
    // an environment that leads to Chinese.
    start(nullptr);
    auto *english = frame->findChild<QAction *>(QStringLiteral("actionLanguageEnglish"));
    ASSERT_NE(english, nullptr);
    english->trigger();
    // The running window keeps its language, so the notice about the restart is still worded in
    // the old one.
    EXPECT_EQ(frame->paneText(0), QStringLiteral("重新启动后生效"));
    app.reset();
    // A fresh QSettings on the same file shows what was really stored, now that the first app is
    // gone.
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
    // Again the running language words the notice, here English although Chinese was just chosen.
    EXPECT_EQ(frame->paneText(0), QStringLiteral("Takes effect after a restart"));
}

} // namespace

// What the lower layers hand up as values reaches each window in its own words: an answer's
// reason, a site file that is not there, an export that cannot be written, a session another
// process holds.
TEST_F(LanguageWindowTest, EachWindowWordsTheReasonsItIsHanded)
{
    // One row of expected words per language. %1 stands for a path known only at run time and is
    // filled in at the check.
    const struct
    {
        const char *language;
        QString timedOut;
        QString missing;
        QString cannotWrite;
        QString inUse;
        QString noCertificate;
        QString loaded;
        QString notASession;
        QString newer;
    } languages[] = {
        {"en", QStringLiteral("timed out"),
            QStringLiteral("The file does not exist or is locked!\n\n%1"),
            QStringLiteral("Cannot write the file: %1\nno such file or folder"),
            QStringLiteral("the session is in use by another process"),
            QStringLiteral("The CA certificate file cannot be used: %1 holds no certificate in "
                           "PEM format"),
            QStringLiteral("Site list loaded (encoding: GBK)."),
            QStringLiteral("This is not a refscope session file."),
            QStringLiteral("The session's format (version 99) is newer than this program's")},
        {"zh_CN", QStringLiteral("请求超时"), QStringLiteral("文件不存在或被锁定！\n\n%1"),
            QStringLiteral("无法写入文件：%1\n文件或文件夹不存在"),
            QStringLiteral("会话正被另一个程序使用"),
            QStringLiteral("CA 证书文件无法使用：%1 中没有 PEM 格式的证书"),
            QStringLiteral("加载网址列表结束（编码：GBK）。"),
            QStringLiteral("这不是本程序的会话文件。"),
            QStringLiteral("会话的格式（第 99 版）比本程序新")},
    };
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        start(l.language);
        const bool english = QByteArray(l.language) == "en";
        auto *pathEdit = frame->panel()->findChild<QLineEdit *>(QStringLiteral("siteFileEdit"));
        auto *importButton
            = frame->panel()->findChild<QAbstractButton *>(QStringLiteral("importButton"));
        ASSERT_NE(pathEdit, nullptr);
        ASSERT_NE(importButton, nullptr);

        // Never created, so the import has to report a missing file.
        const QString none = config.dir() + QStringLiteral("/none.txt");
        // Cleared before each step, so that a count of one means exactly the box this step caused
        // and boxes[0] is that box.
        prompter.clear();
        pathEdit->setText(none);
        QTest::mouseClick(importButton, Qt::LeftButton);
        // The import reports back later, from the event loop, so the box is awaited for up to five
        // seconds instead of being expected at once.
        QTRY_COMPARE_WITH_TIMEOUT(prompter.boxes.size(), 1, 5000);
        EXPECT_EQ(prompter.boxes[0].text, l.missing.arg(none));

        pathEdit->setText(config.writeFile(QStringLiteral("sites.txt"), "a.example\r\n"));
        QTest::mouseClick(importButton, Qt::LeftButton);
        ResultModel &model = frame->view()->resultModel();
        // The status text tells that loading is over; before that the model need not hold the row
        // used next.
        QTRY_COMPARE_WITH_TIMEOUT(frame->paneText(0), l.loaded, 5000);
        ASSERT_EQ(model.rows(), 1);
        // The answer is put into the model by hand, so no query is needed to get a timeout. The 3
        // passed to storeAnswer() is also the column whose tooltip is read.
        model.setRunning(0);
        ASSERT_TRUE(model.storeAnswer(
            model.rowId(0), 3, QueryAnswer::failed(QueryAnswer::Reason::TimeOut)));
        EXPECT_EQ(frame->view()->reasonToolTip(model.index(0, 3)), l.timedOut);

        // The parent folders do not exist, so opening the file fails and the system's reason
        // becomes the second line of the box.
        const QString unwritable = config.dir() + QStringLiteral("/no/such/folder/r.csv");
        prompter.clear();
        // Queued before the action is triggered, because the action asks for the file name while
        // it runs.
        prompter.queueSaveFileName(unwritable);
        frame->findChild<QAction *>(QStringLiteral("actionExportResults"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(prompter.boxes.size(), 1, 5000);
        EXPECT_EQ(prompter.boxes[0].text, l.cannotWrite.arg(unwritable));

        // Held as another process would hold it: the lock file beside it.
        const QString held = config.dir() + QStringLiteral("/held.db");
        // The session file itself is never created here; only the lock beside it exists.
        // tryLock(0) takes it at once or fails without waiting.
        QLockFile lock(held + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.tryLock(0));
        prompter.clear();
        prompter.queueOpenFileName(held);
        frame->findChild<QAction *>(QStringLiteral("actionOpenSession"))->trigger();
        // Unlike import and export, opening a session has shown its box by the time trigger()
        // returns. The box says more than the reason, so the checks look for parts of its text.
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_TRUE(prompter.boxes[0].text.contains(l.inUse)) << qPrintable(prompter.boxes[0].text);
        EXPECT_TRUE(prompter.boxes[0].text.contains(held)) << qPrintable(prompter.boxes[0].text);
        if (english) {
            EXPECT_FALSE(hasChinese(prompter.boxes[0].text)) << qPrintable(prompter.boxes[0].text);
        }
        lock.unlock();

        // Files another program or a newer one made: told in the window's words, not the
        // database layer's.
        const struct
        {
            // Both files get the same table. Without a row it is no session; with schema version
            // 99 it is a session from a newer program.
            const char *name;
            const char *metaRow;
            const QString &words;
        } foreign[] = {{"other.db", nullptr, l.notASession},
            {"newer.db", "INSERT INTO store_meta VALUES ('schema_version', '99')", l.newer}};
        for (const auto &f : foreign) {
            // The language is part of the name, giving enother.db and zh_CNother.db. With a shared
            // name the second round would find the table already there and CREATE TABLE would
            // fail.
            const QString path = config.dir() + QLatin1Char('/') + QLatin1String(l.language)
                + QLatin1String(f.name);
            {
                // The database and query objects live only in this block. They must be gone before
                // removeDatabase(), which otherwise finds the connection still in use, and the
                // same connection name is needed again for the next file.
                QSqlDatabase db = QSqlDatabase::addDatabase(
                    QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                db.setDatabaseName(path);
                ASSERT_TRUE(db.open());
                QSqlQuery q(db);
                ASSERT_TRUE(
                    q.exec(QStringLiteral("CREATE TABLE store_meta (name TEXT, value TEXT)")));
                if (f.metaRow) {
                    ASSERT_TRUE(q.exec(QString::fromLatin1(f.metaRow)));
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
            prompter.clear();
            prompter.queueOpenFileName(path);
            frame->findChild<QAction *>(QStringLiteral("actionOpenSession"))->trigger();
            ASSERT_EQ(prompter.boxes.size(), 1);
            EXPECT_TRUE(prompter.boxes[0].text.contains(f.words))
                << qPrintable(prompter.boxes[0].text);
            if (english) {
                EXPECT_FALSE(hasChinese(prompter.boxes[0].text))
                    << qPrintable(prompter.boxes[0].text);
            }
        }

        // The Start check's refusal: a CA file that holds no certificate.
        const QString notCa = config.writeFile(QStringLiteral("not-a-ca.pem"), "hello\n");
        // Set on the running app, so the file is looked at when Start is clicked, and the refusal
        // is the only box.
        app->settings().caFile = notCa;
        prompter.clear();
        QTest::mouseClick(
            frame->panel()->findChild<QAbstractButton *>(QStringLiteral("startButton")),
            Qt::LeftButton);
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].text, l.noCertificate.arg(notCa));
        // Ends this language's app before start() builds the next; frame pointed into it and is
        // cleared along with it.
        app.reset();
        frame = nullptr;
    }
}

// A damaged services.json and a secrets file others may read, told at the start in each
// window's words.
TEST_F(LanguageWindowTest, TheStartTellsTheDefinitionsAndSecretsProblemsInItsWords)
{
    // %1 takes the path of the definitions file and %2 that of the secrets file. Both problems are
    // expected in a single box, in this order.
    const struct
    {
        const char *language;
        QString told;
    } languages[] = {
        {"en",
            QStringLiteral("The service definitions file is wrong; the built-in definitions are "
                           "in use:\n\n%1: kind 4, field \"countStart\": must be a text\n\n"
                           "Cannot read the API keys: %2 may be read by others than its owner; "
                           "it is ignored (chmod 600 makes it usable)")},
        {"zh_CN",
            QStringLiteral(
                "服务定义文件有误，已使用内置定义：\n\n%1：查询项目 4，字段“countStart”："
                "须为文本\n\n无法读取 API 密钥：%2 可被所有者以外的人读取，已忽略"
                "（执行 chmod 600 后可用）")},
    };
    // The number 5 stands where a text is required, so the message must name kind 4 and the field
    // countStart.
    const QString services = config.writeFile(
        QStringLiteral("services.json"), R"({"kinds": [{"kind": 4, "countStart": 5}]})");
    const QString secrets = config.writeFile(QStringLiteral("secrets"), "KEY=v\n");
    // Read access for the group and for others is what makes the file count as exposed; its
    // content would be acceptable in form.
    QFile::setPermissions(secrets,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther);
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        // The box appears during start(), so older ones have to be cleared before it and not
        // after.
        prompter.clear();
        start(l.language);
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].text, l.told.arg(services, secrets));
        app.reset();
        frame = nullptr;
    }
}

// The words the window and the batch give every reason: none missing, and in the English
// window none Chinese.
TEST(ReasonWordsTest, EveryReasonHasWordsInEachLanguage)
{
    using Reason = QueryAnswer::Reason;
    using Step = StoreFailure::Step;
    using Kind = FileProblem::Kind;
    // Each round builds one value for each case, has it worded by the window's and the batch's
    // functions, and collects the results in two lists. The checks on the words run once at the
    // end of the round.
    for (const auto language :
        {LanguageChoice::Language::Chinese, LanguageChoice::Language::English}) {
        const bool english = language == LanguageChoice::Language::English;
        SCOPED_TRACE(english ? "en" : "zh_CN");
        LanguageChoice choice;
        // Chinese is the source text, so a false result is acceptable for it. For English it would
        // mean that no translation is in place, and the round could not test anything.
        ASSERT_TRUE(choice.install(language) || !english);
        QStringList window;
        QStringList batch;
        // Counts from 1 up to and including the last reason, so a reason added before the last one
        // is covered without a change here. The 503 gives a wording that shows a status something
        // to show.
        for (int r = 1; r <= static_cast<int>(QueryAnswer::kLastReason); ++r) {
            const QueryAnswer a = QueryAnswer::failed(static_cast<Reason>(r), 503);
            window << ReasonText::answer(a);
            batch << ConsoleText::answer(a);
        }
        // The second argument is a marker: it turns up in the result only if the function has no
        // words of its own for the code, and the checks at the end look for it.
        for (const int code : {ENOSPC, EIO, EACCES, EROFS, EFBIG, ENOENT, ENOTDIR, EISDIR, EPIPE,
                 ENAMETOOLONG, EMFILE, ENXIO, EBUSY}) {
            window << ReasonText::system(code, QStringLiteral("fallback-text"));
            batch << ConsoleText::system(code, QStringLiteral("fallback-text"));
        }
        for (const Kind k : {Kind::Missing, Kind::CannotRead, Kind::TooLarge, Kind::CannotWrite}) {
            // Path, error code and sizes are the same for each kind, so two wordings can differ
            // only by what is said about the kind.
            const FileProblem p {k, QStringLiteral("/x/y.txt"), EIO, {}, 10, 5};
            window << ReasonText::file(p);
            batch << ConsoleText::file(p);
        }
        // (A shared run's failure is the server's own text alone.)
        std::vector<Step> steps;
        // Two stretches of the enumeration are taken, each including its last step; the values
        // between them are left out.
        for (int s = 1; s <= static_cast<int>(Step::WritingHistory); ++s)
            steps.push_back(static_cast<Step>(s));
        for (int s = static_cast<int>(Step::NotASession); s <= static_cast<int>(Step::DamagedList);
             ++s)
            steps.push_back(static_cast<Step>(s));
        for (const Step step : steps) {
            // The same details go with each step, including a nested file problem, so a wording
            // finds whatever it needs filled in.
            const StoreFailure f {step, QStringLiteral("where"), QStringLiteral("database says no"),
                42, FileProblem::cannotWrite(QStringLiteral("/h.csv"), ENOSPC, {})};
            window << ReasonText::store(f);
            batch << ConsoleText::store(f);
        }
        using Why = AlertDelivery::Failure::Why;
        // Code and detail are set for each cause, whether or not its wording uses them.
        for (const Why why : {Why::NotSent, Why::SecretUnset, Why::HttpStatus, Why::Refused}) {
            AlertDelivery::Failure f;
            f.why = why;
            f.code = 93000;
            f.detail = QStringLiteral("WECOM");
            window << ReasonText::alertFailure(f);
            batch << ConsoleText::alertFailure(f);
        }
        using Url = SessionLocation::UrlProblem::Code;
        for (const Url code : {Url::NotAUrl, Url::NoServer, Url::NoDatabase, Url::BadSessionName,
                 Url::ReservedSchema})
            window << ReasonText::serverUrl({code, {}, QStringLiteral("public")});
        for (const Url code : {Url::NotAUrl, Url::NoServer, Url::NoDatabase, Url::BadSessionName,
                 Url::ReservedSchema})
            batch << ConsoleText::serverUrl({code, {}, QStringLiteral("public")});
        using Secret = SecretFileProblem::Kind;
        // Relies on the kinds being numbered without gaps from 1 to CannotWrite; a kind added
        // after that one needs a new upper bound.
        for (int k = 1; k <= static_cast<int>(Secret::CannotWrite); ++k) {
            const SecretFileProblem p {static_cast<Secret>(k), QStringLiteral("/c/secrets"), 3,
                QStringLiteral("KEY"), EIO, {}};
            window << ReasonText::secretFile(p);
            batch << ConsoleText::secretFile(p);
        }
        using Rule = DefinitionProblem::Rule;
        // Fields are filled for each rule alike, so the words are what tells the rules apart.
        for (int r = 1; r <= static_cast<int>(Rule::CannotOpen); ++r) {
            DefinitionProblem p;
            p.rule = static_cast<Rule>(r);
            p.file = QStringLiteral("/c/services.json");
            p.kind = 4;
            p.field = "countStart";
            p.systemCode = EACCES;
            window << ReasonText::definitions(p);
            batch << ConsoleText::definitions(p);
        }
        using Installing = ScheduleInstaller::Outcome::Problem;
        for (const Installing problem : {Installing::CannotCreateFolder, Installing::CannotWrite,
                 Installing::CommandStuck, Installing::CommandRefused}) {
            ScheduleInstaller::Outcome o;
            o.problem = problem;
            o.path = QStringLiteral("/u/refscope-x.timer");
            o.command = QStringLiteral("systemctl --user daemon-reload");
            o.systemCode = ENOSPC;
            window << ReasonText::schedule(o);
            batch << ConsoleText::schedule(o);
        }
        // The batch's proxy and CA file refusals (the window's are the network dialog's).
        using Proxy = ProxyProblem::Code;
        // Starts at 0, unlike the loops above: here the first code already stands for a problem.
        for (int c = 0; c <= static_cast<int>(Proxy::NoListFile); ++c) {
            ProxyProblem p;
            p.code = static_cast<Proxy>(c);
            p.value = QStringLiteral("v");
            p.path = QStringLiteral("/c/proxies.txt");
            p.systemText = QStringLiteral("Permission denied");
            batch << ConsoleText::proxy(p);
        }
        using Ca = RunSettings::CaFileProblem;
        for (const Ca problem : {Ca::Folder, Ca::Unreadable, Ca::NoCertificate})
            batch << ConsoleText::caFile(
                QStringLiteral("/c/ca.pem"), problem, QStringLiteral("gone"));
        // In the Chinese round each text must contain Chinese, except one that begins with HTTP,
        // which reads the same in both languages. In the English round none may.
        for (const QStringList &words : {window, batch}) {
            for (const QString &w : words) {
                EXPECT_FALSE(w.isEmpty());
                EXPECT_FALSE(w.contains(QStringLiteral("fallback-text"))) << qPrintable(w);
                // A Chinese wording says something Chinese; an English one nothing.
                EXPECT_EQ(hasChinese(w), !english && !w.startsWith(QStringLiteral("HTTP")))
                    << qPrintable(w);
            }
        }
        // Each reason its own words.
        EXPECT_EQ(QSet<QString>(window.begin(), window.end()).size(), window.size());
        // A set drops duplicates, so two cases worded alike would make it smaller than the list:
        // 40 texts with one repeated leave 39.
        EXPECT_EQ(QSet<QString>(batch.begin(), batch.end()).size(), batch.size());
        // Where ours are missing, the system's own text, else the number.
        EXPECT_EQ(ReasonText::system(EDOM, QStringLiteral("domain")), QStringLiteral("domain"));
        // EDOM is not among the codes listed above, and with an empty system text the number is
        // all that is left to tell.
        EXPECT_EQ(ConsoleText::system(EDOM, QString()).contains(QString::number(EDOM)), true);
    }
}
