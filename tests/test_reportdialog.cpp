/*
 * Runs the report export from the main window's action to the finished file, on a session written
 * to disk beforehand. SetUp() writes that session, while starting the application is left to
 * start(), so a test can still change the session in between. openDialog() then triggers the
 * action, part() and pick() work the dialog's widgets, and the result is read back through
 * PdfTools for a PDF or outline() for HTML. A failed assertion in a helper ends that helper alone,
 * so the tests check the pointers they get before using them.
 */
#include "core/querykind.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/reportdialog.h"
#include "run/sessioncontrol.h"
#include "support/pdftools.h"
#include "support/qtrygtest.h"
#include "support/recordingprompter.h"
#include "support/reportsession.h"
#include "support/tempconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The HTML report's section headings and chart titles, in order; nothing when it does not
// parse.
struct HtmlOutline
{
    QStringList sections;
    QStringList charts;
};

// Reads the report as XML, so a page that is merely valid HTML, with an unclosed tag for instance,
// gives nothing. The headings and the chart titles land in two separate lists, which keep document
// order but not which chart stands under which heading.
std::optional<HtmlOutline> outline(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    HtmlOutline o;
    // Set at an svg start tag and cleared by the first title after it. The page's own title in the
    // head comes before any svg and so is not taken for a chart, and further titles inside the
    // same svg, such as tooltips, are passed over.
    bool inSvg = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // readElementText() accepts plain text only: an h2 with a child element raises a reader
        // error, and the whole outline then comes back empty-handed through hasError().
        if (xml.isStartElement() && xml.name() == QLatin1String("h2"))
            o.sections << xml.readElementText();
        else if (xml.isStartElement() && xml.name() == QLatin1String("svg"))
            inSvg = true;
        else if (xml.isStartElement() && inSvg && xml.name() == QLatin1String("title")) {
            o.charts << xml.readElementText();
            inSvg = false;
        }
    }
    // atEnd() is also true after an error, so the loop ends the same way for a broken file as for
    // a complete one; this check tells them apart.
    if (xml.hasError())
        return std::nullopt;
    return o;
}

class ReportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session = SessionControl::defaultSessionPath();
        // A fatal failure in SetUp() keeps the test body from running, so no test starts the
        // application on a half-written session.
        ASSERT_NE(ReportSession::write(session), 0);
        ASSERT_NE(ReportSession::addSecondList(session), 0);
    }
    // frame comes from app, so treat it as gone once this has run.
    void TearDown() override { app.reset(); }

    void start()
    {
        app = std::make_unique<DesktopApp>();
        ASSERT_TRUE(app->init(true));
        frame = app->mainWindow();
        ASSERT_NE(frame, nullptr);
    }

    // 文件 > 导出报告..., the dialog once shown.
    ReportDialog *openDialog()
    {
        auto *action = frame->findChild<QAction *>(QStringLiteral("actionExportReport"));
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        // trigger() has to return with the dialog still open, since the polling below starts only
        // afterwards.
        action->trigger();
        ReportDialog *dialog = nullptr;
        // The waiting macro leaves its function with a plain return on failure, which a function
        // returning a pointer cannot do, hence the void lambda. After a timeout dialog may be
        // null, or found but not visible.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(
                (dialog = frame->findChild<ReportDialog *>(QStringLiteral("reportDialog")))
                    && dialog->isVisible(),
                5000);
        }();
        return dialog;
    }
    template<typename T>
    static T *part(ReportDialog *dialog, const char *name)
    {
        // The lookup is by type and object name together, so a widget that keeps its name but
        // changes its class is reported as missing too.
        T *w = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Picks by the visible text, which must match an entry exactly. Without the check, findText()
    // would give -1 for an unknown text and setCurrentIndex(-1) would quietly clear the selection.
    static void pick(QComboBox *box, const QString &text)
    {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }

    TempConfig config;
    RecordingPrompter prompter;
    QString session;
    std::unique_ptr<DesktopApp> app;
    MainWindow *frame = nullptr;
};

// The dialog offers the session's lists, the list imported last first; a file chosen through
// the prompter with the PDF filter becomes a PDF of the chosen list with the change since the
// chosen day; OK without a usable file says why and stays open.
TEST_F(ReportDialogTest, WritesThePdfOfTheChosenList)
{
    start();
    ReportDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto *scope = part<QComboBox>(dialog, "reportScopeBox");
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->count(), 2);
    // Checks which list is preselected, not where it stands among the entries.
    EXPECT_EQ(scope->currentText(), QStringLiteral("客户乙.txt"));
    auto *problem = part<QLabel>(dialog, "reportProblemLabel");
    auto *ok = part<QPushButton>(dialog, "okButton");
    auto *file = part<QLineEdit>(dialog, "reportFileEdit");
    ASSERT_TRUE(problem && ok && file);

    // The file edit is still empty at this first click; the second click has a name with an
    // unsupported ending. The two cases have different messages, and the dialog must survive both
    // for the steps below to use it.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(problem->text(), QStringLiteral("请选择报告文件。"));
    file->setText(config.dir() + QStringLiteral("/r.txt"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(problem->text(), QStringLiteral("报告文件须以 .html 或 .pdf 结尾。"));

    pick(scope, QStringLiteral("客户甲.txt"));
    part<QCheckBox>(dialog, "reportSinceCheck")->setChecked(true);
    part<QDateEdit>(dialog, "reportSinceEdit")->setDate(QDate(2026, 12, 8));
    const QString pdf = config.dir() + QStringLiteral("/甲.pdf");
    // The queued name has no ending, and the chosen filter is what decides it: "甲" with the PDF
    // filter must show up in the file edit as "甲.pdf", replacing the refused "r.txt".
    prompter.queueSaveFileName(
        config.dir() + QStringLiteral("/甲"), QStringLiteral("PDF 文件 (*.pdf)"));
    QTest::mouseClick(part<QPushButton>(dialog, "reportFileButton"), Qt::LeftButton);
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_TRUE(prompter.fileChoices[0].filter.contains(QStringLiteral("*.pdf")));
    EXPECT_EQ(QDir::fromNativeSeparators(file->text()), pdf);
    QTest::mouseClick(ok, Qt::LeftButton);
    // findChild() finds hidden children as well, so closing the dialog is not enough: the wait
    // ends once the object is no longer under the main window.
    QTRY_VERIFY_WITH_TIMEOUT(!frame->findChild<ReportDialog *>(), 5000);
    EXPECT_EQ(
        frame->paneText(0), QStringLiteral("报告已导出到 %1。").arg(QDir::toNativeSeparators(pdf)));
    EXPECT_EQ(PdfTools::pages(pdf), 2);
    const auto text = PdfTools::text(pdf);
    ASSERT_TRUE(text);
    for (const QString &expected : {QStringLiteral("客户甲.txt"), QStringLiteral("中文站点.cn"),
             QStringLiteral("较 2026-12-08")})
        EXPECT_TRUE(text->contains(expected)) << expected.toStdString();
    // The other list's site must be absent, which shows that the report was limited to the list
    // picked and did not follow the preselected one.
    EXPECT_FALSE(text->contains(QStringLiteral("乙方网站.com")));
}

// A session whose lists have names and groups: the dialog shows the names and offers each
// group, whose report holds every list of it, each with its charts.
TEST_F(ReportDialogTest, AGroupReportHoldsEachOfItsLists)
{
    ReportSession::nameLists(session,
        {{QStringLiteral("甲公司"), QStringLiteral("华东")},
            {QStringLiteral("乙公司"), QStringLiteral("华东")}});
    start();
    ReportDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto *scope = part<QComboBox>(dialog, "reportScopeBox");
    ASSERT_NE(scope, nullptr);
    QStringList offered;
    for (int i = 0; i < scope->count(); ++i)
        offered << scope->itemText(i);
    EXPECT_EQ(offered,
        (QStringList {QStringLiteral("甲公司（华东）"), QStringLiteral("乙公司（华东）"),
            QStringLiteral("分组：华东")}));
    pick(scope, QStringLiteral("分组：华东"));
    const QString html = config.dir() + QStringLiteral("/group.html");
    part<QLineEdit>(dialog, "reportFileEdit")->setText(html);
    QTest::mouseClick(part<QPushButton>(dialog, "okButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!frame->findChild<ReportDialog *>(), 5000);
    // Parsing comes after the wait for the dialog to go, as the file is not expected to be
    // complete before that.
    const auto o = outline(html);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->sections,
        (QStringList {
            QStringLiteral("甲公司（分组：华东）"), QStringLiteral("乙公司（分组：华东）")}));
    // Three titles for two sections: the lists need not have the same charts, and kind 1 appears
    // twice because each list has its own chart of it.
    EXPECT_EQ(o->charts,
        (QStringList {QueryKinds::title(1), QueryKinds::title(2), QueryKinds::title(1)}));
}

} // namespace
