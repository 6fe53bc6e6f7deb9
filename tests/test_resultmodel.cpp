/*
 * Exercises the result table from loading to sorting, deleting and copying, together with the
 * small state that decides the direction of a header click. Rows are loaded in one go, then set
 * running, then given answers through their ids, and the tests read them back as display text, GBK
 * bytes, numbers and signals. Column 2 serves both as the row's status and as the cell of query
 * kind 1, which explains many of the expected texts. Ids and load numbers stay with a row while
 * its position changes, so tests that sort or delete find rows through them.
 */
#include "core/gbk.h"
#include "core/querykind.h"
#include "core/textutil.h"
#include "run/runsettings.h"
#include "support/qtprinters.h"
#include "support/tablerows.h"
#include "table/columnsortstate.h"
#include "table/resultmodel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Line = TableRow;

// Reads the cell as a view would, through data() with the default display role. A cell without a
// value becomes an empty string here, so this helper can't tell an invalid QVariant from an empty
// text.
QString shown(const ResultModel &model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

// Gives the raw site bytes in the current row order, so a comparison with a literal list checks
// both the contents and the order.
std::vector<QByteArray> sites(const ResultModel &model)
{
    std::vector<QByteArray> out;
    for (int r = 0; r < model.rows(); ++r)
        out.push_back(model.site(r));
    return out;
}

// Gives the load numbers, counted from 1, in the current row order. After a sort this is the
// permutation that was applied: {2, 1} means the second loaded row now stands first.
std::vector<int> numbers(const ResultModel &model)
{
    std::vector<int> out;
    for (int r = 0; r < model.rows(); ++r)
        out.push_back(model.lineNumber(r));
    return out;
}

// Puts a count into a query column of the row loaded as line `line`, before any sort.
// A count, or a failed fetch when there is none.
void put(ResultModel &model, int line, int column, std::optional<qint64> count)
{
    // The id is looked up by position, which matches the load line only while the rows are
    // unsorted and none is deleted. A failing ASSERT in a helper leaves only the helper, so the
    // calling test goes on.
    const qint64 id = model.rowId(line - 1);
    ASSERT_TRUE(count ? model.storeCount(id, column, *count) : model.storeFailure(id, column));
}

TEST(ResultModel, ShowsNumbersSitesAndTitles)
{
    ResultModel model;
    // The tester is attached before the load so that it also checks the signals of the reset. In
    // Fatal mode a broken model rule ends the process instead of being counted as a failed
    // expectation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    loadRows(model,
        {{"shop.example"}, {gbk(QStringLiteral("中文.example"))}, {"x", CellState::Malformed}});

    ASSERT_EQ(model.rowCount(), 3);
    // Fifteen columns are the load number, the site and thirteen query kinds.
    EXPECT_EQ(model.columnCount(), 15);
    EXPECT_EQ(shown(model, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(shown(model, 2, 0), QStringLiteral("3"));
    EXPECT_EQ(shown(model, 0, 1), QStringLiteral("shop.example"));
    EXPECT_EQ(shown(model, 1, 1), QStringLiteral("中文.example"));
    EXPECT_EQ(model.site(1), gbk(QStringLiteral("中文.example")));
    EXPECT_EQ(shown(model, 2, 2), QStringLiteral("格式不正确！"));
    // The same cell has two forms: data() gives Unicode text for the view, cellText() gives GBK
    // bytes. Both must say the same thing.
    EXPECT_EQ(model.cellText(2, 2), gbk(QStringLiteral("格式不正确！")));
    EXPECT_EQ(shown(model, 0, 2), QString());
    EXPECT_EQ(model.cellText(1, 0), QByteArray("2"));

    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("网址"));
    // Kind k lives in column k + 1, so kinds 1 to 13 fill columns 2 to 14. Tests that name kinds
    // and columns side by side depend on this offset.
    for (int k = 1; k <= 13; ++k)
        EXPECT_EQ(model.headerData(k + 1, Qt::Horizontal).toString(), QueryKinds::title(k));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("google.com.hk"));
}

TEST(ResultModel, StateTexts)
{
    const std::pair<CellState, QString> cases[] = {
        {CellState::Empty, QString()},
        {CellState::Failed, QStringLiteral("失败")},
        {CellState::Running, QStringLiteral("执行中")},
        {CellState::Done, QStringLiteral("完成")},
        {CellState::Malformed, QStringLiteral("格式不正确！")},
        {CellState::Ignored, QStringLiteral("用户忽略！")},
        {CellState::LengthIgnored, QStringLiteral("域名长度忽略！")},
        {CellState::Blocked, QStringLiteral("被拦截")},
        {CellState::Retired, QStringLiteral("已停止")},
    };
    for (const auto &[state, text] : cases) {
        EXPECT_EQ(ResultModel::stateText(state), text);
        EXPECT_EQ(ResultModel::stateTextGbk(state), gbk(text));
    }
}

// Each case: the status before, the column and count posted, then the texts of the status
// cell and of the posted column.
TEST(ResultModel, StoreCountMovesTheStatusOn)
{
    // The status is always read from column 2. When the posted column is 2 as well, the status and
    // the cell are one and the same, so both expected texts agree in those cases.
    struct Case
    {
        const char *name;
        CellState start;
        bool running;
        int column;
        std::optional<qint64> count; // none: the fetch failed
        QString status;
        QString cell;
    };
    // A running row shows "执行中" until an answer arrives. Storing 7 in column 5 turns that into
    // "完成", and so does a failure in column 4, since a failed fetch is an answer too. A row that
    // was not running keeps its status, and -1 is an ordinary count, not a sign of failure.
    const Case cases[] = {
        {"kind 1 replaces running", CellState::Empty, true, 2, 123, QStringLiteral("123"),
            QStringLiteral("123")},
        {"other column finishes", CellState::Empty, true, 5, 7, QStringLiteral("完成"),
            QStringLiteral("7")},
        {"failed kind 1", CellState::Empty, true, 2, std::nullopt, QStringLiteral("失败"),
            QStringLiteral("失败")},
        {"failed other column", CellState::Empty, true, 4, std::nullopt, QStringLiteral("完成"),
            QStringLiteral("失败")},
        {"minus one", CellState::Empty, true, 3, -1, QStringLiteral("完成"), QStringLiteral("-1")},
        {"waiting row is not finished", CellState::Empty, false, 6, 9, QString(),
            QStringLiteral("9")},
        {"verdict keeps its text", CellState::LengthIgnored, false, 7, 3,
            QStringLiteral("域名长度忽略！"), QStringLiteral("3")},
    };
    for (const Case &c : cases) {
        ResultModel model;
        loadRows(model, {{"a.example", c.start}});
        if (c.running)
            model.setRunning(0);
        const qint64 id = model.rowId(0);
        EXPECT_TRUE(
            c.count ? model.storeCount(id, c.column, *c.count) : model.storeFailure(id, c.column))
            << c.name;
        EXPECT_EQ(shown(model, 0, 2), c.status) << c.name;
        EXPECT_EQ(shown(model, 0, c.column), c.cell) << c.name;
        EXPECT_EQ(model.cellText(0, c.column), gbk(c.cell)) << c.name;
    }
}

TEST(ResultModel, LaterKindOneCountOverwritesDone)
{
    ResultModel model;
    loadRows(model, {{"a.example"}});
    model.setRunning(0);
    EXPECT_EQ(shown(model, 0, 2), QStringLiteral("执行中"));
    EXPECT_FALSE(model.isWaiting(0));
    ASSERT_TRUE(model.storeCount(model.rowId(0), 9, 5));
    ASSERT_EQ(shown(model, 0, 2), QStringLiteral("完成"));
    // Kind 1 owns the status cell, so its count replaces "完成" even when it comes after the answers
    // of other kinds.
    ASSERT_TRUE(model.storeCount(model.rowId(0), 2, 42));
    EXPECT_EQ(shown(model, 0, 2), QStringLiteral("42"));
    // "完成" is written only over "执行中": a further count leaves the number.
    ASSERT_TRUE(model.storeCount(model.rowId(0), 3, 1));
    EXPECT_EQ(shown(model, 0, 2), QStringLiteral("42"));
}

TEST(ResultModel, VerdictNeverChanges)
{
    for (const CellState verdict :
        {CellState::Malformed, CellState::Ignored, CellState::LengthIgnored}) {
        // A verdict given at load outlasts both ways of changing column 2: setRunning leaves it,
        // and a count for that column is refused with false. Counts for other columns can still be
        // accepted, as the LengthIgnored case of the status test shows. Such a row is not waiting
        // either, so it isn't handed out for work.
        ResultModel model;
        loadRows(model, {{"a.example", verdict}});
        model.setRunning(0);
        EXPECT_FALSE(model.storeCount(model.rowId(0), 2, 5));
        EXPECT_EQ(model.state(0, 2), verdict);
        EXPECT_FALSE(model.isWaiting(0));
        EXPECT_TRUE(model.isVerdict(0));
    }
}

TEST(ResultModel, StoreCountRejectsBadColumnsAndIds)
{
    ResultModel model;
    loadRows(model, {{"a.example"}});
    model.setRunning(0);
    const qint64 id = model.rowId(0);
    // Answers may go only to columns 2 to 14; column 1 is the site and 15 lies past the end. The
    // ids id + 1 and -1 belong to no row. The status checked at the end must still be "执行中", so a
    // refused call leaves no trace.
    EXPECT_FALSE(model.storeCount(id, 1, 5));
    EXPECT_FALSE(model.storeCount(id, 15, 5));
    EXPECT_FALSE(model.storeCount(id + 1, 2, 5));
    EXPECT_FALSE(model.storeCount(-1, 2, 5));
    EXPECT_EQ(shown(model, 0, 2), QStringLiteral("执行中"));
}

TEST(ResultModel, DataChangedCoversOnlyTheChangedCells)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}});
    model.setRunning(1);
    // The spy is attached after setRunning, so the signal for the status change to running is not
    // counted.
    QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(model.storeCount(model.rowId(1), 8, 11));
    ASSERT_EQ(spy.count(), 2);
    std::vector<std::pair<int, int>> cells;
    // Each signal names a single cell, with equal corners. The answer's cell is reported first and
    // the status second, and the list compared below fixes that order.
    for (const QList<QVariant> &args : spy) {
        const auto from = args[0].toModelIndex();
        const auto to = args[1].toModelIndex();
        EXPECT_EQ(from, to);
        cells.emplace_back(from.row(), from.column());
    }
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>> {{1, 8}, {1, 2}}));

    spy.clear();
    // For column 2 the answer and the status share a cell, so one signal is enough where the other
    // columns needed two.
    ASSERT_TRUE(model.storeCount(model.rowId(1), 2, 3));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toModelIndex(), model.index(1, 2));
}

TEST(ResultModel, IntKeyReadsTheTextAsTheDecimalReader)
{
    ResultModel model;
    loadRows(model, {{"12abc.example"}, {"b.example", CellState::Ignored}});
    model.setRunning(0);
    ASSERT_TRUE(model.storeCount(model.rowId(0), 3, -17));
    ASSERT_TRUE(model.storeFailure(model.rowId(0), 4));
    ASSERT_TRUE(model.storeCount(model.rowId(0), 5, 2147483647));
    // The numeric sort key has to equal what the decimal reader makes of the cell's text, for
    // every column, including the load number and the site. A change to either side must keep them
    // in step, or a column would sort differently from what it shows.
    for (int c = 0; c < 15; ++c) {
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(model.intKey(r, c), TextUtil::readDecimal(model.cellText(r, c)))
                << r << "," << c;
    }
    EXPECT_EQ(model.intKey(0, 3), -17);
    // The failure text starts with no digit, so its key is 0, the same as for a true zero.
    EXPECT_EQ(model.intKey(0, 4), 0);
}

// What a worker's answer was stays readable: the count in full, or the reason for none.
TEST(ResultModel, AnswersKeepTheirReasonsAndCountsTheirSixtyFourBits)
{
    using Reason = QueryAnswer::Reason;
    // Each case pairs an answer with its visible text and its sort key. Different reasons share
    // one text, for example a 404 and a time-out both read "失败", so the text alone can't bring the
    // reason back.
    const struct
    {
        QueryAnswer answer;
        QString text;
        qint64 key;
    } cases[] = {
        {QueryAnswer::value(99999999999), QStringLiteral("99999999999"), 99999999999},
        {QueryAnswer::value(0), QStringLiteral("0"), 0},
        {QueryAnswer::blocked(Reason::HttpStatus, 429), QStringLiteral("被拦截"), 0},
        {QueryAnswer::blocked(Reason::VerificationPage), QStringLiteral("被拦截"), 0},
        {QueryAnswer::failed(Reason::TimeOut), QStringLiteral("失败"), 0},
        {QueryAnswer::failed(Reason::HttpStatus, 404), QStringLiteral("失败"), 0},
        {QueryAnswer::failed(Reason::PageNotRecognised), QStringLiteral("失败"), 0},
        {QueryAnswer::blocked(Reason::InvalidKey, 401), QStringLiteral("被拦截"), 0},
        {QueryAnswer::blocked(Reason::QuotaUsed, 429), QStringLiteral("被拦截"), 0},
        {QueryAnswer::failed(Reason::MissingKey), QStringLiteral("失败"), 0},
        {QueryAnswer::retired(), QStringLiteral("已停止"), 0},
    };
    for (const auto &c : cases) {
        ResultModel model;
        loadRows(model, {{"a.example"}});
        model.setRunning(0);
        ASSERT_TRUE(model.storeAnswer(model.rowId(0), 6, c.answer));
        EXPECT_EQ(model.answer(0, 6), c.answer) << c.text.toStdString();
        EXPECT_EQ(shown(model, 0, 6), c.text);
        EXPECT_EQ(model.cellText(0, 6), gbk(c.text));
        // The reason goes up as a value for the window to word.
        const QVariant reason = model.index(0, 6).data(ResultModel::ReasonRole);
        // A count has no reason, so the role is valid exactly when the answer is not a count. This
        // holds for a count of 0 as well.
        EXPECT_EQ(reason.isValid(), !c.answer.isCount()) << c.text.toStdString();
        if (reason.isValid()) {
            // The packed number does not stand alone: the outcome must be passed along with it to
            // rebuild an equal answer.
            EXPECT_EQ(QueryAnswer::unpack(c.answer.outcome, reason.toLongLong()), c.answer);
        }
        // No retired reason is set on this model, so even the retired cell has no tooltip, and
        // blocked or failed cells offer their reason only through ReasonRole.
        EXPECT_FALSE(model.index(0, 6).data(Qt::ToolTipRole).isValid());
        EXPECT_EQ(model.intKey(0, 6), c.key);
    }

    // Sorting sees every bit of a count.
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}, {"c.example"}});
    ASSERT_TRUE(model.storeCount(model.rowId(0), 3, 4294967296));
    ASSERT_TRUE(model.storeCount(model.rowId(1), 3, 99999999999));
    ASSERT_TRUE(
        model.storeAnswer(model.rowId(2), 3, QueryAnswer::blocked(Reason::HttpStatus, 503)));
    // The blocked cell has the key 0 and comes last in descending order, after 99999999999 and
    // 4294967296.
    model.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(model.site(0), QByteArray("b.example"));
    EXPECT_EQ(model.site(1), QByteArray("a.example"));
    EXPECT_EQ(model.site(2), QByteArray("c.example"));
}

// A retired cell: its column's reason as the tooltip, an answer (the row is done), 0 for
// sorting, and not queued again with the failed ones.
TEST(ResultModel, RetiredCellsAreAnsweredAndNotQueuedAgain)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}});
    // The reason is kept per column, not per cell. It is set once, and the retired cells of column
    // 4 then offer it as their tooltip.
    model.setRetiredReason(4, QStringLiteral("雅虎站长工具已关闭"));
    for (int row = 0; row < 2; ++row) {
        model.setRunning(row);
        ASSERT_TRUE(model.storeAnswer(model.rowId(row), 2, QueryAnswer::value(row + 5)));
        ASSERT_TRUE(model.storeAnswer(model.rowId(row), 4, QueryAnswer::retired()));
        model.finishRow(model.rowId(row));
    }
    // This failure arrives after finishRow and is still stored. It gives row 1 a failed cell in
    // column 3, which is kind 2, while row 0 holds only a count and a retired cell.
    ASSERT_TRUE(
        model.storeAnswer(model.rowId(1), 3, QueryAnswer::failed(QueryAnswer::Reason::TimeOut)));
    EXPECT_EQ(
        model.index(0, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("雅虎站长工具已关闭"));
    EXPECT_EQ(model.state(0, 4), CellState::Retired);
    // Kinds 1 and 3 are columns 2 and 4, so a retired cell counts as answered just as the stored
    // number does.
    EXPECT_TRUE(model.hasAnswers(0, QueryKindSet {1, 3}));
    EXPECT_EQ(model.intKey(0, 4), 0);
    // Only the row with a failed cell waits again, for that kind alone.
    EXPECT_EQ(model.requeueFailed(), 1);
    EXPECT_EQ(model.kindsLeft(1), QueryKindSet {2});
}

TEST(ResultModel, ARowThatAskedNothingIsDoneWhenItsWorkerEnds)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}, {"c.example", CellState::Malformed}});
    model.setRunning(0);
    model.setRunning(1);
    ASSERT_TRUE(model.storeCount(model.rowId(1), 2, 5));
    // finishRow turns only a status that is still running into "完成". Row 0 got no answer and
    // changes, row 1 already shows its count 5, and row 2 keeps its verdict.
    for (int row = 0; row < 3; ++row)
        model.finishRow(model.rowId(row));
    EXPECT_EQ(shown(model, 0, 2), QStringLiteral("完成"));
    EXPECT_EQ(shown(model, 1, 2), QStringLiteral("5"));
    EXPECT_EQ(shown(model, 2, 2), QStringLiteral("格式不正确！"));
}

TEST(ResultModel, NewLoadEndsTheIdsOfTheLastOne)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}});
    const qint64 oldId = model.rowId(1);
    // The second load has as many rows as the first, so an id that was merely a row position would
    // still match. The old id must find nothing, or a late answer for b.example would land in the
    // row of d.example.
    loadRows(model, {{"c.example"}, {"d.example"}});
    EXPECT_EQ(model.rowOf(oldId), -1);
    EXPECT_FALSE(model.storeCount(oldId, 2, 5));
    EXPECT_EQ(model.state(1, 2), CellState::Empty);
    EXPECT_NE(model.rowId(1), oldId);
    EXPECT_EQ(model.rowOf(model.rowId(1)), 1);
}

TEST(ResultModel, LoadIsOneReset)
{
    ResultModel model;
    // Both spies watch an empty model from the start. A load of three rows must reach the views as
    // one reset, with no insert signals besides.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    loadRows(model, {{"a.example"}, {"b.example"}, {"c.example"}});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
}

TEST(ColumnSortState, ClicksToggleOnOneColumnOnly)
{
    ColumnSortState state;
    // Before the first click there is no column, shown as -1, so the first click on any column
    // starts ascending. A repeated click flips the direction, and a click on another column
    // forgets the old direction and starts ascending again.
    EXPECT_EQ(state.lastColumn(), -1);
    EXPECT_EQ(state.click(4), Qt::AscendingOrder);
    EXPECT_EQ(state.click(4), Qt::DescendingOrder);
    EXPECT_EQ(state.click(4), Qt::AscendingOrder);
    EXPECT_EQ(state.click(5), Qt::AscendingOrder);
    EXPECT_EQ(state.click(5), Qt::DescendingOrder);
    EXPECT_EQ(state.click(3), Qt::AscendingOrder);
    EXPECT_EQ(state.lastColumn(), 3);
}

// Gives each sorting test the same seven running rows, with column 3 filled so that numbers, ties
// and a negative count all occur. The sites run from j down to d, so sorting by site ascending
// reverses the load order.
class SortedModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Column 3: 10, 9, running (0), -1, verdict (0), 100, failed (0).
        loadRows(model,
            {{"j.example"}, {"i.example"}, {"h.example"}, {"g.example"},
                {"f.example", CellState::Malformed}, {"e.example"}, {"d.example"}});
        for (int r = 0; r < 7; ++r)
            model.setRunning(r);
        put(model, 1, 3, 10);
        put(model, 2, 3, 9);
        put(model, 4, 3, -1);
        put(model, 6, 3, 100);
        put(model, 7, 3, std::nullopt);
    }

    ResultModel model;
};

TEST_F(SortedModel, IntegerColumnsSortByTheirNumber)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.sort(3, Qt::AscendingOrder);
    // Ties (every 0) keep the load order.
    EXPECT_EQ(numbers(model), (std::vector<int> {4, 3, 5, 7, 2, 1, 6}));
    model.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(numbers(model), (std::vector<int> {6, 1, 2, 3, 5, 7, 4}));
    // Column 0 shows the load numbers whatever the order.
    for (int r = 0; r < model.rows(); ++r)
        EXPECT_EQ(shown(model, r, 0), QString::number(model.lineNumber(r)));
    // Sorting by the load number brings back the original order, whatever sorts came before.
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(numbers(model), (std::vector<int> {1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SortedModel, ThreeClicksOnOneHeader)
{
    ColumnSortState state;
    model.sort(3, state.click(3));
    const auto ascending = numbers(model);
    model.sort(3, state.click(3));
    const auto descending = numbers(model);
    EXPECT_NE(ascending, descending);
    // The third click must give exactly the first order, ties included. The result may therefore
    // not depend on the order the rows had just before the sort.
    model.sort(3, state.click(3));
    EXPECT_EQ(numbers(model), ascending);
    model.sort(1, state.click(1));
    EXPECT_EQ(model.site(0), QByteArray("d.example"));
}

TEST_F(SortedModel, PersistentIndexesFollowTheirRows)
{
    QPersistentModelIndex nine(model.index(1, 3)); // line 2, count 9
    QPersistentModelIndex hundred(model.index(5, 1));
    model.sort(3, Qt::DescendingOrder);
    ASSERT_TRUE(nine.isValid());
    EXPECT_EQ(model.lineNumber(nine.row()), 2);
    EXPECT_EQ(nine.column(), 3);
    EXPECT_EQ(nine.data().toString(), QStringLiteral("9"));
    EXPECT_EQ(model.lineNumber(hundred.row()), 6);
}

TEST_F(SortedModel, CountsFindTheirRowAfterSortAndDelete)
{
    // The ids are taken in load order before the sort, so ids[i] belongs to line i + 1 for the
    // rest of the test.
    std::vector<qint64> ids;
    for (int r = 0; r < model.rows(); ++r)
        ids.push_back(model.rowId(r));
    model.sort(1, Qt::AscendingOrder);
    ASSERT_TRUE(model.storeCount(ids[0], 10, 501));
    EXPECT_EQ(model.cellText(model.rowOf(ids[0]), 10), QByteArray("501"));
    EXPECT_EQ(model.site(model.rowOf(ids[0])), QByteArray("j.example"));

    EXPECT_EQ(model.removeRowsIf([&](int row) { return model.lineNumber(row) % 2 == 0; }), 3);
    EXPECT_EQ(model.rowOf(ids[1]), -1);
    EXPECT_FALSE(model.storeCount(ids[1], 10, 7));
    // A count for a deleted row must vanish, not slip into the row that moved into its place.
    for (int r = 0; r < model.rows(); ++r)
        EXPECT_NE(model.cellText(r, 10), QByteArray("7"));
    ASSERT_TRUE(model.storeCount(ids[6], 11, 66));
    const int row = model.rowOf(ids[6]);
    EXPECT_EQ(model.site(row), QByteArray("d.example"));
    EXPECT_EQ(model.cellText(row, 11), QByteArray("66"));
    // Looking up an id and a row must be exact inverses for each row left after the sort and the
    // delete.
    for (int r = 0; r < model.rows(); ++r)
        EXPECT_EQ(model.rowOf(model.rowId(r)), r);
}

TEST(ResultModelSort, SiteColumnIgnoresCase)
{
    ResultModel model;
    loadRows(model, {{"b.example"}, {"A.example"}, {"a.example"}, {"C.example"}, {"B.example"}});
    // "A.example" and "a.example" compare equal and keep their load order in both directions, as
    // do "b.example" and "B.example". Only the groups change places when the direction turns.
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(sites(model),
        (std::vector<QByteArray> {
            "A.example", "a.example", "b.example", "B.example", "C.example"}));
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(sites(model),
        (std::vector<QByteArray> {
            "C.example", "b.example", "B.example", "A.example", "a.example"}));
}

// Sites that share long beginnings, double-byte characters whose trail byte looks like a
// letter, and (in the second set) a text ending in a lead byte: the sorted order must agree
// with the case-insensitive comparison everywhere.
TEST(ResultModelSort, SiteOrderAgreesWithTheComparison)
{
    // Explicit lengths keep the zero byte inside "a\0b", which a plain C string would cut off. The
    // bytes 0x41 and 0x61 after a lead byte belong to a double-byte character and must not be
    // treated as upper and lower case of one letter. The last three texts have fifteen ASCII
    // characters in front, so their double-byte character covers offsets 15 and 16.
    std::vector<QByteArray> base = {
        "www.averylongcommonprefix.example/b",
        "WWW.AveryLongCommonPrefix.example/A",
        "www.averylongcommonprefix.example",
        "www.averylongcommonprefix.exampl",
        QByteArray("\xC4\x41.example", 10),
        QByteArray("\xC4\x61.example", 10),
        QByteArray("\xC4\x41", 2),
        gbk(QStringLiteral("中文.example")),
        gbk(QStringLiteral("中.example")),
        "z.example",
        "",
        QByteArray("a\0b", 3),
        "a",
        QByteArray("0123456789abcde\xB0\xA1x", 18),
        QByteArray("0123456789abcde\xB0\xA2", 17),
        QByteArray("0123456789abcdE\xB0\xA1", 17),
    };
    // A lead byte at the very end has no trail byte to pair with. These texts form a second set,
    // so the first is also tested without them.
    std::vector<QByteArray> withLoneLead = base;
    withLoneLead.push_back(QByteArray("ab\xC4", 3));
    withLoneLead.push_back(QByteArray("ab\x81\x40", 4));
    withLoneLead.push_back(QByteArray("ab\x30", 3));
    for (const auto &set : {base, withLoneLead}) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            ResultModel model;
            std::vector<Line> lines;
            for (const QByteArray &s : set)
                lines.push_back({s});
            loadRows(model, lines);
            model.sort(1, order);
            // The sign turns the comparison round for descending order, so one test of cmp <= 0
            // serves both directions. Only neighbours are compared.
            const int sign = order == Qt::AscendingOrder ? 1 : -1;
            for (int r = 0; r + 1 < model.rows(); ++r) {
                const QByteArray a = model.site(r);
                const QByteArray b = model.site(r + 1);
                const int cmp
                    = TextUtil::compareNoCase(a.constData(), a.size(), b.constData(), b.size())
                    * sign;
                EXPECT_LE(cmp, 0) << a.toHex().constData() << " / " << b.toHex().constData();
                if (cmp == 0) {
                    // Equal sites must keep rising load numbers in both directions, so the tie
                    // rule does not turn round with the sort order.
                    EXPECT_LT(model.lineNumber(r), model.lineNumber(r + 1));
                }
            }
        }
    }
}

TEST(ResultModelRemove, KeepsOrderAndIdsWithBothSignalPaths)
{
    // Deleting every third row of 200 makes too many ranges for single removals; deleting
    // rows 5 to 9 and 150 makes two.
    const std::pair<const char *, std::function<bool(int)>> cases[] = {
        {"many ranges", [](int line) { return line % 3 == 0; }},
        {"two ranges", [](int line) { return (line >= 5 && line <= 9) || line == 150; }},
    };
    for (const auto &[name, doomedLine] : cases) {
        ResultModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        std::vector<Line> lines;
        for (int i = 1; i <= 200; ++i)
            lines.push_back({"s" + QByteArray::number(i) + ".example"});
        loadRows(model, lines);
        // The ids are saved before the delete, so each line can be looked up afterwards whether it
        // is gone or has only moved.
        std::vector<qint64> ids;
        for (int r = 0; r < model.rows(); ++r)
            ids.push_back(model.rowId(r));
        std::vector<int> seen;
        std::vector<int> expected;
        for (int line = 1; line <= 200; ++line) {
            if (!doomedLine(line))
                expected.push_back(line);
        }
        // The predicate must be asked 200 times with rows in rising order. It reads the model
        // while it runs, so the row numbers passed in have to match the table at that moment.
        const int deleted = model.removeRowsIf([&](int row) {
            seen.push_back(row);
            return doomedLine(model.lineNumber(row));
        });
        EXPECT_EQ(deleted, 200 - static_cast<int>(expected.size())) << name;
        EXPECT_EQ(static_cast<int>(seen.size()), 200) << name;
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << name;
        EXPECT_EQ(numbers(model), expected) << name;
        for (int line = 1; line <= 200; ++line) {
            const int row = model.rowOf(ids[line - 1]);
            if (doomedLine(line)) {
                // A deleted row's id gives -1 and is not passed on to the row that takes its
                // position.
                EXPECT_EQ(row, -1) << name << " " << line;
            } else {
                ASSERT_GE(row, 0) << name;
                EXPECT_EQ(model.lineNumber(row), line) << name;
                EXPECT_EQ(model.site(row), "s" + QByteArray::number(line) + ".example") << name;
            }
        }
    }
}

TEST(ResultModelRemove, FewRangesKeepPersistentIndexes)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}, {"c.example"}, {"d.example"}});
    QPersistentModelIndex d(model.index(3, 2));
    QPersistentModelIndex b(model.index(1, 2));
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // A single range is removed with an ordinary row removal, not a reset. The index on the
    // deleted row becomes invalid, and the one below moves from row 3 to row 2.
    EXPECT_EQ(model.removeRowsIf([](int row) { return row == 1; }), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_FALSE(b.isValid());
    ASSERT_TRUE(d.isValid());
    EXPECT_EQ(d.row(), 2);
    // When nothing matches, the call returns 0 and sends no removal signal, so the count stays at
    // 1.
    EXPECT_EQ(model.removeRowsIf([](int) { return false; }), 0);
    EXPECT_EQ(removed.count(), 1);
}

// Cells exist only for the kinds stored; a kind never asked reads as an empty cell everywhere,
// and one stored late (after a sort, in a resumed load) lands in its own row.
TEST(ResultModelCells, KindsNeverAskedReadEmptyAndLateKindsFindTheirRow)
{
    ResultModel model;
    loadRows(model, {{"b.example"}, {"a.example"}, {"c.example", CellState::Malformed}});
    put(model, 1, 3, 30);
    model.sort(ResultModel::ColSite, Qt::AscendingOrder); // a b c
    for (int row = 0; row < model.rows(); ++row) {
        // Nothing has been stored for columns 4 and 14 in any row, while column 3 holds a count.
        // Each way of reading must give empty or 0 for them, in the verdict row too.
        for (const int column : {4, 14}) {
            EXPECT_EQ(model.state(row, column), CellState::Empty);
            EXPECT_EQ(model.value(row, column), 0);
            EXPECT_EQ(model.cellText(row, column), QByteArray());
            EXPECT_EQ(shown(model, row, column), QString());
            EXPECT_EQ(model.answer(row, column).count, 0);
        }
    }
    // Load indexes count from 0 in load order and ignore the sort: index 1 is a.example, now in
    // row 0, and index 0 is b.example, now in row 1. Storing by row position would swap the two
    // answers.
    ASSERT_TRUE(model.storeCount(model.idOfLoadIndex(1), 14, 5)); // a.example
    ASSERT_TRUE(model.storeFailure(model.idOfLoadIndex(0), 4)); // b.example
    EXPECT_EQ(shown(model, 0, 14), QStringLiteral("5"));
    EXPECT_EQ(shown(model, 1, 14), QString());
    EXPECT_EQ(shown(model, 1, 4), QStringLiteral("失败"));
    EXPECT_EQ(shown(model, 1, 3), QStringLiteral("30"));
    EXPECT_EQ(model.state(2, 14), CellState::Empty);
    EXPECT_EQ(model.state(2, 2), CellState::Malformed);

    // A resumed load: answers of a kind before others, for rows appended later too.
    ResultModel resumed;
    resumed.beginLoad();
    resumed.appendRow("x.example", CellState::Empty);
    resumed.loadAnswer(0, 9, QueryAnswer::value(90));
    resumed.appendRow("y.example", CellState::Empty);
    // A removed row takes up load index 2 but gets no row. z.example therefore has load index 3
    // and ends in row 2, and the load calls must use 3 for it.
    resumed.appendRemovedRow("gone.example");
    resumed.appendRow("z.example", CellState::Empty);
    resumed.loadAnswer(3, 9, QueryAnswer::value(93));
    resumed.loadKindsLeft(3, QueryKindSet::fromMask(1u << 1));
    resumed.endLoad();
    ASSERT_EQ(resumed.rows(), 3);
    EXPECT_EQ(resumed.value(0, 9), 90);
    EXPECT_EQ(resumed.state(1, 9), CellState::Empty);
    EXPECT_EQ(resumed.value(2, 9), 93);
    EXPECT_EQ(resumed.kindsLeft(2), QueryKindSet::fromMask(1u << 1));
    EXPECT_EQ(resumed.kindsLeft(0), QueryKindSet());
    // The sites are kept by load index, with removed ones included, so gone.example can still be
    // read at index 2.
    EXPECT_EQ(resumed.siteTable()->site(3), QByteArrayView("z.example"));
    EXPECT_EQ(resumed.siteAtLoadIndex(2), QByteArrayView("gone.example"));
}

// Counts of every size read back as stored, whether they fit the compact cell or not, also when
// one is written over another and in a copy.
TEST(ResultModelCells, CountsOfEverySizeReadBackAsStored)
{
    // The limits are held as 64-bit values, so kMin32 - 1 and kMax32 + 1 step just outside the
    // 32-bit range without overflowing.
    constexpr qint64 kMin32 = std::numeric_limits<qint32>::min();
    constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();
    const qint64 counts[] = {0, -1, kMin32, kMin32 + 1, kMin32 - 1, kMax32, kMax32 + 1,
        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 7};
    ResultModel model;
    std::vector<Line> lines;
    for (size_t i = 0; i < std::size(counts); ++i)
        lines.push_back({"s" + QByteArray::number(qulonglong(i)) + ".example"});
    loadRows(model, lines);
    for (size_t i = 0; i < std::size(counts); ++i)
        put(model, int(i) + 1, 5, counts[i]);
    // Taken between the two rounds of writing, so the copy must still show the first counts after
    // the model's cells are overwritten.
    const std::unique_ptr<ResultModel> copy = model.copy();
    // Each written over by the next one's count: wide over narrow and narrow over wide.
    for (size_t i = 0; i < std::size(counts); ++i)
        put(model, int(i) + 1, 5, counts[(i + 1) % std::size(counts)]);
    // Row 5 goes from kMax32 to kMax32 + 1, and row 8 from the smallest 64-bit count to 7. The
    // last row wraps round to the first count, 0.
    for (size_t i = 0; i < std::size(counts); ++i) {
        EXPECT_EQ(copy->value(int(i), 5), counts[i]) << i;
        EXPECT_EQ(copy->cellText(int(i), 5), QByteArray::number(counts[i])) << i;
        EXPECT_EQ(model.value(int(i), 5), counts[(i + 1) % std::size(counts)]) << i;
        EXPECT_EQ(model.answer(int(i), 5).count, counts[(i + 1) % std::size(counts)]) << i;
    }
}

// A copy is the table at that moment: writes on either side after it stay on that side.
TEST(ResultModelCells, ACopyKeepsTheTableAsItWas)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}});
    put(model, 1, 3, 1);
    std::unique_ptr<ResultModel> copy = model.copy();
    // These changes cover an overwritten cell, a column that had no cells when the copy was made,
    // a new order and a deleted row. None of them may show in the copy.
    put(model, 1, 3, 2);
    put(model, 2, 5, 7);
    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    model.removeLoadIndexes({0});
    EXPECT_EQ(copy->rows(), 2);
    EXPECT_EQ(copy->value(0, 3), 1);
    EXPECT_EQ(copy->state(1, 5), CellState::Empty);
    EXPECT_EQ(copy->site(0), QByteArray("a.example"));
    // b.example is row 1 of the copy and the only row left in the model. The shared id lets
    // something found in the copy be applied to the model.
    EXPECT_EQ(copy->rowId(1), model.rowId(0)); // the same ids
    ASSERT_EQ(model.rows(), 1);
    EXPECT_EQ(model.value(0, 5), 7);
    // Sorting the copy and reading its order leaves the model alone.
    const std::vector<quint32> order = copy->sortedOrder(ResultModel::ColSite, Qt::DescendingOrder);
    EXPECT_EQ(order, (std::vector<quint32> {1, 0}));
    EXPECT_EQ(copy->lineNumber(0), 1);
    // The flag is already set when the sort starts, so no order comes back, for the site column or
    // for a number column. With rows in the table, an empty result thus means the sort was
    // cancelled and must not be taken as an order.
    std::atomic<bool> cancel {true};
    EXPECT_TRUE(copy->sortedOrder(ResultModel::ColSite, Qt::AscendingOrder, &cancel).empty());
    EXPECT_TRUE(copy->sortedOrder(3, Qt::AscendingOrder, &cancel).empty());
}

// An order made on a copy goes in as one layout change; rows deleted meanwhile stay deleted,
// rows it lacks keep their order after it; ids keep finding their rows.
TEST(ResultModelCells, AnOrderFromACopyGoesInInOneStep)
{
    ResultModel model;
    loadRows(model, {{"d.example"}, {"c.example"}, {"b.example"}, {"a.example"}, {"e.example"}});
    const std::unique_ptr<ResultModel> copy = model.copy();
    // The order lists load indexes, here 3, 2, 1, 0, 4. Positions would no longer fit once the
    // model loses a row, but load indexes still name the same sites.
    std::vector<quint32> order = copy->sortedOrder(ResultModel::ColSite, Qt::AscendingOrder);
    ASSERT_EQ(model.removeLoadIndexes({2}), 1); // b.example, meanwhile
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    order.pop_back(); // e.example missing from the order
    // Entry 2 is skipped because b.example is gone, and index 4 is missing from the order, so
    // e.example goes to the end. That leaves load numbers 4, 2, 1, 5.
    model.applyOrder(order);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 0);
    EXPECT_EQ(sites(model),
        (std::vector<QByteArray> {"a.example", "c.example", "d.example", "e.example"}));
    EXPECT_EQ(numbers(model), (std::vector<int> {4, 2, 1, 5}));
    EXPECT_TRUE(model.isSorted());
    for (const int loadIndex : {0, 1, 3, 4}) {
        const int row = model.rowOf(model.idOfLoadIndex(loadIndex));
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.lineNumber(row), loadIndex + 1);
    }
    EXPECT_EQ(model.rowOf(model.idOfLoadIndex(2)), -1);
    // Load index 0 is d.example, which now stands in row 2, so the count must turn up there.
    ASSERT_TRUE(model.storeCount(model.idOfLoadIndex(0), 3, 44));
    EXPECT_EQ(model.value(2, 3), 44);
}

TEST(ResultModel, SetRunningLeavesVerdictsAlone)
{
    ResultModel model;
    loadRows(model, {{"a.example", CellState::Ignored}, {"b.example"}});
    model.setRunning(0);
    model.setRunning(1);
    // Row 7 does not exist; the call must be ignored and leave both rows as they are.
    model.setRunning(7);
    EXPECT_EQ(model.state(0, 2), CellState::Ignored);
    EXPECT_EQ(model.state(1, 2), CellState::Running);
}

TEST(ResultModelWaiting, CountFollowsLoadDispatchResultsAndDeletes)
{
    ResultModel model;
    loadRows(model,
        {{"a.example"}, {"b", CellState::Malformed}, {"c.example"}, {"d.example"}, {"e.example"}});
    // Four of the five rows wait, since the malformed one never does. After a.example starts there
    // are 3, after the count for c.example 2, and after d.example is deleted only e.example is
    // left.
    EXPECT_EQ(model.waitingCount(), 4);
    model.setRunning(0);
    model.setRunning(0); // already running: no second decrement
    model.setRunning(1); // a verdict row is never dispatched
    EXPECT_EQ(model.waitingCount(), 3);
    // A count for a row that was never started still takes it out of the waiting rows.
    EXPECT_TRUE(model.storeCount(model.rowId(2), ResultModel::ColStatus, 5));
    EXPECT_EQ(model.waitingCount(), 2);
    // Row 0 is already running, so deleting it must not lower the number again; only d.example
    // takes one off.
    model.removeRowsIf([&](int row) { return model.site(row) == "d.example" || row == 0; });
    EXPECT_EQ(model.waitingCount(), 1);
    loadRows(model, {});
    EXPECT_EQ(model.waitingCount(), 0);
}

} // namespace
