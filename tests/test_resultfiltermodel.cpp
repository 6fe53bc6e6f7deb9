/*
 * Tests the row filter, the filter model and deletion with undo directly on a ResultModel, without
 * a window. loadFive() sets up five rows with different cell states, apply() sets a filter and
 * waits for its result, and shownSites() reads back what the filter model shows. Sorting and
 * deletion are expected to show in the filter model at once, while a newly matching answer may
 * take a while and is polled for. Rows are followed across such changes by their id or by a
 * persistent index, as row numbers shift.
 */
#include "support/qtrygtest.h"
#include "support/tablerows.h"
#include "table/resultfiltermodel.h"
#include "table/resultmodel.h"
#include "table/rowdeletion.h"
#include "table/rowfilter.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

namespace {

// Reads through the filter model's own indexes, so it tests the mapping of rows as well as the
// choice of them.
QStringList shownSites(const ResultFilterModel &filter)
{
    QStringList out;
    for (int r = 0; r < filter.rowCount(); ++r)
        out << filter.index(r, ResultModel::ColSite).data().toString();
    return out;
}

// Applies the filter and waits for its rows.
void apply(ResultFilterModel &filter, const RowFilter &f)
{
    // The spy exists before setFilter() because the signal may come during that call. wait()
    // counts only new signals, so waiting after one that has already arrived would time out; hence
    // the check for an empty spy.
    QSignalSpy applied(&filter, &ResultFilterModel::filterApplied);
    filter.setFilter(f);
    if (applied.isEmpty()) {
        ASSERT_TRUE(applied.wait(5000));
    }
}

QStringList names(std::initializer_list<const char *> sites)
{
    QStringList out;
    for (const char *s : sites)
        out << QString::fromLatin1(s);
    return out;
}

RowFilter textFilter(const QString &text)
{
    RowFilter f;
    f.text = text;
    return f;
}

// a.example: column 3 = 50; b.example: failed in column 3; c.example: blocked in column 4;
// d.example: column 3 = 5000; e.example: nothing asked.
void loadFive(ResultModel &model)
{
    // The capitals in two of the names show that filtering ignores case but displays the site as
    // loaded. The last site says "sample", so the text "example" leaves it out.
    loadRows(model, {{"A.example"}, {"b.example"}, {"c.Example"}, {"d.example"}, {"e.sample"}});
    // The fifth row is left untouched, to give the tests a row with no cell asked.
    for (int r = 0; r < 4; ++r)
        model.setRunning(r);
    model.storeCount(model.rowId(0), 3, 50);
    model.storeFailure(model.rowId(1), 3);
    model.storeAnswer(
        model.rowId(2), 4, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429));
    model.storeCount(model.rowId(3), 3, 5000);
}

} // namespace

TEST(RowFilter, SiteTextMatchesAsciiInAnyCaseAndGbkCharactersWhole)
{
    const struct
    {
        QString site;
        QString text;
        bool found;
    } cases[] = {
        {QStringLiteral("Shop.Example"), QStringLiteral("shop.ex"), true},
        {QStringLiteral("shop.example"), QStringLiteral("SHOP"), true},
        {QStringLiteral("shop.example"), QStringLiteral("shops"), false},
        {QStringLiteral("shop.example"), QStringLiteral("example.x"), false},
        {QStringLiteral("中文网.cn"), QStringLiteral("文网"), true},
        // The trail byte of 乤 is 'a', of 丄 'A': neither is a letter of the site.
        {QStringLiteral("乤.cn"), QStringLiteral("a"), false},
        {QStringLiteral("x丄.cn"), QStringLiteral("a.cn"), false},
        {QStringLiteral("乤a.cn"), QStringLiteral("A"), true},
        {QStringLiteral("a.cn"), QString(), true},
        {QString(QStringLiteral("long-") + QString(300, QLatin1Char('x')) + QStringLiteral(".CN")),
            QStringLiteral("x.cn"), true},
    };
    for (const auto &c : cases) {
        // The site is passed as GBK bytes in its original case, and only the text is folded
        // beforehand. For "乤a.cn" the search must pass over the trail byte that looks like 'a' and
        // still find the real letter after it.
        EXPECT_EQ(RowFilter::siteContains(gbk(c.site), RowFilter::foldedText(c.text)), c.found)
            << c.site.toStdString() << " / " << c.text.toStdString();
    }
}

TEST(ResultFilterModel, ShowsTheRowsOfTextStateAndRange)
{
    ResultModel model;
    ResultFilterModel filter(model);
    // The tester checks the filter model's signals and indexes on each change and aborts on a
    // violation. It is attached before the rows are loaded, so the load is checked too.
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    loadFive(model);

    // Left at their defaults, min and max span the whole qint64 range and so set no bound.
    const auto f = [](QString text, int column, RowFilter::CellWanted cell, qint64 min = LLONG_MIN,
                       qint64 max = LLONG_MAX) {
        RowFilter r;
        r.text = std::move(text);
        r.column = column;
        r.cell = cell;
        r.min = min;
        r.max = max;
        return r;
    };
    using W = RowFilter::CellWanted;
    const struct
    {
        RowFilter filter;
        QStringList sites;
    } cases[] = {
        {textFilter(QStringLiteral("EXAMPLE")),
            names({"A.example", "b.example", "c.Example", "d.example"})},
        {f({}, 3, W::Failed), names({"b.example"})},
        {f({}, RowFilter::kAnyColumn, W::Blocked), names({"c.Example"})},
        {f({}, 3, W::Number, 100, LLONG_MAX), names({"d.example"})},
        // Failed, blocked and unasked cells read as 0 for a range.
        {f({}, 3, W::Any, 0, 60), names({"A.example", "b.example", "c.Example", "e.sample"})},
        {f(QStringLiteral("a"), 4, W::NotAsked),
            names({"A.example", "b.example", "d.example", "e.sample"})},
        {f({}, 5, W::Failed), QStringList()},
        {RowFilter(), names({"A.example", "b.example", "c.Example", "d.example", "e.sample"})},
    };
    for (const auto &c : cases) {
        // The cases share one filter model, so each one also has to undo the one before it; the
        // last, a default RowFilter, brings all five rows back.
        apply(filter, c.filter);
        EXPECT_EQ(shownSites(filter), c.sites)
            << c.filter.text.toStdString() << " " << c.filter.column;
        EXPECT_EQ(filter.isFiltering(), c.filter.isActive());
    }
}

TEST(ResultFilterModel, FollowsSortDeletionAnswersAndLoads)
{
    ResultModel model;
    ResultFilterModel filter(model);
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    loadFive(model);
    apply(filter, textFilter(QStringLiteral("example")));
    const QPersistentModelIndex cRow = filter.index(2, ResultModel::ColSite);

    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    // There is no wait here: the filter model must have followed by the time sort() returns.
    EXPECT_EQ(shownSites(filter), names({"d.example", "c.Example", "b.example", "A.example"}));
    ASSERT_TRUE(cRow.isValid());
    // c.Example was third of the four shown rows, and in descending order it is second. The
    // persistent index must move with it from row 2 to row 1.
    EXPECT_EQ(cRow.row(), 1);
    EXPECT_EQ(filter.sourceRow(1), model.rowOf(model.idOfLoadIndex(2)));
    // e.sample does not contain the text, so it has a row in the model but none in the filter,
    // which is reported as -1.
    EXPECT_EQ(filter.rowOfSource(model.rowOf(model.idOfLoadIndex(4))), -1);

    model.removeRowsIf([&](int row) { return model.site(row) == "b.example"; });
    EXPECT_EQ(shownSites(filter), names({"d.example", "c.Example", "A.example"}));

    // A cell that comes to match brings its row in, in its place, and the selection stays.
    RowFilter failed;
    failed.cell = RowFilter::CellWanted::Failed;
    apply(filter, failed);
    // b.example was the one row with a failed cell and has just been removed, so the list starts
    // empty.
    EXPECT_TRUE(shownSites(filter).isEmpty());
    model.setRunning(model.rowOf(model.idOfLoadIndex(4)));
    model.storeFailure(model.idOfLoadIndex(4), 6);
    QTRY_COMPARE_WITH_TIMEOUT(shownSites(filter), names({"e.sample"}), 5000);
    const QPersistentModelIndex eRow = filter.index(0, 1);
    model.storeFailure(model.idOfLoadIndex(0), 6);
    // The table is still sorted in descending order, so A.example belongs after e.sample although
    // it was loaded first.
    QTRY_COMPARE_WITH_TIMEOUT(shownSites(filter), names({"e.sample", "A.example"}), 5000);
    EXPECT_EQ(eRow.row(), 0);

    // A new load shows its own rows that match, never the old ones.
    loadRows(model, {{"x.example"}, {"y.example"}});
    apply(filter, textFilter(QStringLiteral("y")));
    EXPECT_EQ(shownSites(filter), names({"y.example"}));
    // Has one flag for each model row, in model order, unlike the list of shown sites: x.example
    // is false and y.example true.
    std::vector<bool> shown = filter.shownSourceRows();
    EXPECT_EQ(shown, std::vector<bool>({false, true}));
}

TEST(RowDeletion, UndoPutsTheRowsBackUntilTheTableChanges)
{
    ResultModel model;
    std::vector<TableRow> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({QByteArray("s") + QByteArray::number(i) + ".example"});
    loadRows(model, rows);
    RowDeletion deletion(model);
    QSignalSpy undo(&deletion, &RowDeletion::undoAvailable);

    // Few runs are row removals; many (every other row) one reset: both come back whole.
    for (const int step : {1, 2}) {
        QList<int> doomed;
        for (int r = 3; r < 40; r += step)
            doomed << r;
        // Comparing row ids in order shows that undo brings back the same rows in the same places,
        // which a comparison of the row count would not.
        const std::vector<qint64> before = [&] {
            std::vector<qint64> ids;
            for (int r = 0; r < model.rows(); ++r)
                ids.push_back(model.rowId(r));
            return ids;
        }();
        EXPECT_EQ(deletion.remove(doomed), doomed.size());
        EXPECT_EQ(model.rows(), 60 - doomed.size());
        EXPECT_EQ(model.rowOf(before[3]), -1);
        EXPECT_TRUE(deletion.canUndo());
        EXPECT_EQ(deletion.undo(), doomed.size());
        std::vector<qint64> after;
        for (int r = 0; r < model.rows(); ++r)
            after.push_back(model.rowId(r));
        EXPECT_EQ(after, before) << step;
        // An undo can be used once; it does not leave another one behind.
        EXPECT_FALSE(deletion.canUndo());
    }

    // Another change of the table ends the undo.
    deletion.remove({0, 1});
    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    EXPECT_FALSE(deletion.canUndo());
    // After the sort the two deleted rows stay deleted: undo() does nothing and returns 0, which
    // leaves 58 rows.
    EXPECT_EQ(deletion.undo(), 0);
    EXPECT_EQ(model.rows(), 58);
    // The signal's last value must agree with canUndo(), since a listener that enables an undo
    // action by it would otherwise keep offering one that does nothing.
    EXPECT_EQ(undo.last().first().toBool(), false);
}
