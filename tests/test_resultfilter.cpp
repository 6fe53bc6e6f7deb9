/*
 * Tests the filter bar, the export, deletion with undo and the site search through the real
 * window, on a list of 100,000 rows. importList() loads the sites through the control panel and
 * then puts answers straight into the model, by a rule on the row number. Because of that rule,
 * rowsWhere() can work out the expected rows independently of the filter. Filtering finishes some
 * time after the input, so tests change the bar, call waitForRows() and only then compare
 * shownRows() or act on the view. View rows and model rows differ while a filter is on, and
 * modelRow() translates between them.
 */
#include "gui/controlpanel.h"
#include "gui/desktopapp.h"
#include "gui/frozencolumnview.h"
#include "gui/mainwindow.h"
#include "gui/resultfilterbar.h"
#include "gui/resultview.h"
#include "support/csvreader.h"
#include "support/qtrygtest.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultfiltermodel.h"
#include "table/resultmodel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kRows = 100'000;

// Every third site ends in .example and the others in .test, so siteOf(12) is "site12.example" and
// siteOf(13) is "site13.test". Text that spans the number and the ending therefore selects on
// both.
QByteArray siteOf(int i)
{
    return "site" + QByteArray::number(i) + (i % 3 == 0 ? ".example" : ".test");
}

// The list through the window: kRows sites, and answers in column 3: row i holds i, every
// 7th row failed there, every 11th blocked in column 5.
class ResultFilterTest : public ::testing::Test
{
protected:
    // Also called in the middle of a test to start the application again. It replaces app and
    // frame, so pointers taken from the earlier window must be fetched anew.
    void SetUp() override
    {
        app = std::make_unique<DesktopApp>();
        ASSERT_TRUE(app->init(true));
        frame = app->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override { app.reset(); }

    void importList()
    {
        QByteArray lines;
        for (int i = 0; i < kRows; ++i)
            lines += siteOf(i) + "\r\n";
        auto *pathEdit = frame->panel()->findChild<QLineEdit *>(QStringLiteral("siteFileEdit"));
        ASSERT_NE(pathEdit, nullptr);
        pathEdit->setText(config.writeFile(QStringLiteral("sites.txt"), lines));
        QTest::mouseClick(frame->panel()->importButton(), Qt::LeftButton);
        // The import has to be complete before the loop below, which addresses rows up to kRows -
        // 1.
        QTRY_COMPARE_WITH_TIMEOUT(model().rows(), kRows, 10000);
        for (int r = 0; r < kRows; ++r) {
            model().setRunning(r);
            // Answers are stored by row id, not by row number. The rules overlap: row 77 is failed
            // in column 3 and blocked in column 5, and so is row 0.
            const qint64 id = model().rowId(r);
            if (r % 7 == 0)
                model().storeFailure(id, 3);
            else
                model().storeCount(id, 3, r);
            if (r % 11 == 0)
                model().storeAnswer(
                    id, 5, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 403));
            model().finishRow(id);
        }
    }

    ResultModel &model() const { return frame->view()->resultModel(); }
    ResultFilterModel &filter() const { return frame->view()->filterModel(); }
    template<typename T>
    T *child(const char *name) const
    {
        auto *w = frame->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString rowsLabel() const { return child<QLabel>("filterRowsLabel")->text(); }
    // Waits until the bar shows the filter's count.
    void waitForRows(int rows)
    {
        // The label carries both the shown count and the model's total, so it also changes after a
        // deletion. Filters are told apart by count alone: two successive filters in a test should
        // match different numbers of rows, or the wait can pass on the earlier one. With no filter
        // the label has another wording, so this wait does not fit there.
        QTRY_COMPARE_WITH_TIMEOUT(
            rowsLabel(), QStringLiteral("显示 %1 / %2 行").arg(rows).arg(model().rows()), 10000);
    }
    // The model's rows the list shows, in order.
    QList<int> shownRows() const
    {
        QList<int> rows;
        for (int r = 0; r < filter().rowCount(); ++r)
            rows << frame->view()->modelRow(r);
        return rows;
    }
    // Tests the original row numbers 0 to kRows - 1, so the result compares with shownRows() only
    // while the model is unsorted and has no rows deleted.
    static QList<int> rowsWhere(const std::function<bool(int)> &pred)
    {
        QList<int> rows;
        for (int r = 0; r < kRows; ++r) {
            if (pred(r))
                rows << r;
        }
        return rows;
    }
    void chooseIn(const char *box, const QString &text)
    {
        auto *combo = child<QComboBox>(box);
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
    }
    void typeInto(const char *edit, const QString &text)
    {
        // The text goes in key by key, so the bar may pass through several filters on the way;
        // waiting for the final count skips over them.
        auto *e = child<QLineEdit>(edit);
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Lines of the results export (through the panel's action) with this save dialog entry.
    void exportResults(const QString &entry, QList<QByteArrayList> *records)
    {
        const QString path = config.dir() + QStringLiteral("/out.csv");
        // The path is the same on each call. Without removing the earlier file, the wait for it to
        // exist would pass at once and the old export would be read.
        QFile::remove(path);
        // The entry is the file type picked in the save dialog. It settles the encoding and
        // whether a title line is written. It must be queued before the action runs, because the
        // prompter stands in for the dialog.
        prompter.queueSaveFileName(path, entry);
        frame->findChild<QAction *>(QStringLiteral("actionExportResults"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
        QByteArray bytes = TempConfig::readFile(path);
        // A UTF-8 export starts with its byte-order mark.
        if (entry.contains(QStringLiteral("UTF-8"))) {
            ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
            // Left in place, the mark would become part of the first field and break the
            // comparison with the first title.
            bytes.remove(0, 3);
        }
        const auto read = CsvReader::read(bytes);
        ASSERT_TRUE(read.has_value());
        *records = *read;
    }

    TempConfig config;
    RecordingPrompter prompter;
    std::unique_ptr<DesktopApp> app;
    MainWindow *frame = nullptr;
};

} // namespace

TEST_F(ResultFilterTest, ShowsOnlyTheMatchingRowsOfALargeList)
{
    importList();
    // The column box lists the columns by their header text, so the test takes the names from the
    // model and does not spell them out.
    const QString column3 = model().headerData(3, Qt::Horizontal).toString();
    const QString column5 = model().headerData(5, Qt::Horizontal).toString();

    // The site text, in any case.
    typeInto("filterTextEdit", QStringLiteral("7.EXAM"));
    // The number must end in 7 and be divisible by 3, as in site27.example, while site7.test stays
    // out. That makes 3333 rows.
    const QList<int> text = rowsWhere([](int r) { return siteOf(r).toLower().contains("7.exam"); });
    waitForRows(int(text.size()));
    EXPECT_EQ(shownRows(), text);

    // With a state in one column.
    typeInto("filterTextEdit", QStringLiteral("7"));
    chooseIn("filterColumnBox", column3);
    chooseIn("filterStateBox", QStringLiteral("失败"));
    const QList<int> failed
        = rowsWhere([](int r) { return r % 7 == 0 && siteOf(r).contains('7'); });
    waitForRows(int(failed.size()));
    EXPECT_EQ(shownRows(), failed);

    // A state in any column, without the text.
    child<QLineEdit>("filterTextEdit")->clear();
    chooseIn("filterColumnBox", QStringLiteral("所有项目"));
    chooseIn("filterStateBox", QStringLiteral("被拦截"));
    const QList<int> blocked = rowsWhere([](int r) { return r % 11 == 0; });
    waitForRows(int(blocked.size()));
    EXPECT_EQ(shownRows(), blocked);

    // A range of counts in one column: failed cells read as 0, so they stay out of 100..199.
    chooseIn("filterStateBox", QStringLiteral("任何状态"));
    chooseIn("filterColumnBox", column3);
    typeInto("filterMinEdit", QStringLiteral("100"));
    typeInto("filterMaxEdit", QStringLiteral("199"));
    // Of the 100 rows from 100 to 199, the 14 multiples of 7 from 105 to 196 are failed, which
    // leaves 86.
    const QList<int> range = rowsWhere([](int r) { return r >= 100 && r <= 199 && r % 7 != 0; });
    waitForRows(int(range.size()));
    EXPECT_EQ(shownRows(), range);
    chooseIn("filterColumnBox", column5);
    // The range typed for column 3 stays in force when the column changes. Column 5 holds nothing
    // but blocked and unasked cells, which read as 0, so no row lies within 100 to 199.
    waitForRows(0);

    QTest::mouseClick(child<QWidget>("filterClearButton"), Qt::LeftButton);
    // Without a filter the bar shows just the total, in a different wording, so waitForRows()
    // cannot be used here.
    QTRY_COMPARE_WITH_TIMEOUT(rowsLabel(), QStringLiteral("共 %1 行").arg(kRows), 5000);
    EXPECT_EQ(filter().rowCount(), kRows);
}

TEST_F(ResultFilterTest, ExportWritesTheRowsShownOrAllAsChosen)
{
    importList();
    typeInto("filterTextEdit", QStringLiteral("99"));
    const QList<int> shown = rowsWhere([](int r) { return siteOf(r).contains("99"); });
    waitForRows(int(shown.size()));

    auto *shownOnly = child<QCheckBox>("filterExportShownCheck");
    ASSERT_TRUE(shownOnly->isEnabled());
    ASSERT_TRUE(shownOnly->isChecked());
    QList<QByteArrayList> written;
    exportResults(QStringLiteral("CSV 文件 (*.csv)"), &written);
    // Checked before the loop, which indexes both lists by the same i. The count also shows that
    // this entry writes no title line. The loop asserts rather than expects, to stop at the first
    // wrong row instead of reporting thousands.
    ASSERT_EQ(written.size(), shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        ASSERT_EQ(written[i].value(0), siteOf(shown[i])) << i;

    // All rows, and the column titles first when the entry says so.
    shownOnly->setChecked(false);
    QList<QByteArrayList> all;
    exportResults(QStringLiteral("CSV 文件 UTF-8，含标题行 (*.csv)"), &all);
    ASSERT_EQ(all.size(), kRows + 1);
    EXPECT_EQ(all[0].value(0), QByteArray("网址"));
    // The export leaves out the model's column 0, so field n holds column n + 1: field 0 is the
    // site from column 1, and field 3 is column 4.
    EXPECT_EQ(all[0].value(3), model().headerData(4, Qt::Horizontal).toString().toUtf8());
    EXPECT_EQ(all[1].value(0), siteOf(0));
    EXPECT_EQ(all.last().value(0), siteOf(kRows - 1));
}

TEST_F(ResultFilterTest, DeleteRemovesTheSelectedRowsUntilUndone)
{
    importList();
    typeInto("filterTextEdit", QStringLiteral("site12"));
    // Matches 12, 120 to 129, 1200 to 1299 and 12000 to 12999, 1111 rows in all.
    const int matching
        = int(rowsWhere([](int r) { return siteOf(r).startsWith("site12"); }).size());
    waitForRows(matching);
    ResultView *view = frame->view();
    view->selectRow(0);
    // The first shown rows are model rows 12, 120 and 121. Selecting shown rows 0 and 2 therefore
    // picks 12 and 121 and skips 120, so a deletion that mixed up view and model rows would be
    // noticed.
    view->selectionModel()->select(
        filter().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<int> doomed = view->selectedRowsAscending();
    ASSERT_EQ(doomed, QList<int>({12, 121}));
    // The key presses go to the view, so it gets the focus first instead of the filter edit that
    // was typed into.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(model().rows(), kRows - 2);
    EXPECT_EQ(frame->paneText(2), QStringLiteral("网址个数: %1").arg(kRows - 2));
    // With 12 gone, 120 moves up to the first shown row.
    EXPECT_EQ(filter().index(0, 1).data().toString(), QStringLiteral("site120.example"));

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model().rows(), kRows);
    EXPECT_EQ(model().site(12), siteOf(12));
    EXPECT_EQ(model().site(121), siteOf(121));
    EXPECT_FALSE(view->undoAction()->isEnabled());
    // The rows put back match again.
    waitForRows(matching);

    // A deletion is kept in the session: the next start shows the list without the row.
    view->selectRow(0);
    QTest::keyClick(view, Qt::Key_Delete);
    ASSERT_EQ(model().rows(), kRows - 1);
    // The old application must be gone before SetUp(), as the assignment there would build the new
    // one while the old one still exists. view belongs to the old window from here on; model()
    // goes through the new frame.
    app.reset();
    SetUp();
    QTRY_COMPARE_WITH_TIMEOUT(model().rows(), kRows - 1, 10000);
    // Model row 12 was the one deleted, so the site after it has moved into its place.
    EXPECT_EQ(model().site(12), siteOf(13));
}

TEST_F(ResultFilterTest, CtrlFFindsTheNextSiteAndTheSiteColumnStaysInView)
{
    importList();
    ResultView *view = frame->view();
    QTest::keyClick(frame, Qt::Key_F, Qt::ControlModifier);
    auto *find = child<QLineEdit>("findSiteEdit");
    QTRY_VERIFY_WITH_TIMEOUT(find->hasFocus(), 2000);
    QTest::keyClicks(find, QStringLiteral("site9999"));
    QTest::keyClick(find, Qt::Key_Return);
    // The first site containing "site9999" is row 9999 itself; the next is 99990, so a second
    // Return has to go on from the current row instead of starting over.
    EXPECT_EQ(view->modelRow(view->currentIndex().row()), 9999);
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(view->modelRow(view->currentIndex().row()), 99990);
    find->clear();
    QTest::keyClicks(find, QStringLiteral("nowhere"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(frame->paneText(0), QStringLiteral("找不到含有“nowhere”的网址。"));

    // Scrolled to the last column, 网址 is still there, beside it.
    FrozenColumnView *frozen = view->frozenColumns();
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    // If the window were wide enough to show all columns, there would be nothing to scroll and the
    // checks below would prove nothing.
    ASSERT_GT(view->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->columnWidth(1), view->columnWidth(1));
    EXPECT_EQ(frozen->width(), view->columnWidth(0) + view->columnWidth(1));
    // A point five pixels into the second frozen column and five pixels down. It must hit the site
    // column, in the same row that the main view has at that height.
    const QModelIndex under = frozen->indexAt(QPoint(view->columnWidth(0) + 5, 5));
    EXPECT_EQ(under.column(), 1);
    EXPECT_EQ(under.row(), view->rowAt(5));
    // and follows a scroll down.
    view->verticalScrollBar()->setValue(5000);
    EXPECT_EQ(frozen->verticalScrollBar()->value(), 5000);
    // A cell made current past the frozen columns is not hidden under them.
    view->scrollTo(filter().index(5000, 2));
    // The view is still scrolled to the far right, so column 2 has to be brought back from the
    // left. Placed at the view's very edge it would lie beneath the frozen columns 0 and 1; its
    // left side must start where they end.
    EXPECT_GE(view->visualRect(filter().index(5000, 2)).left(), frozen->width());
}
