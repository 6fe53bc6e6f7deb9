/*
 * Checks how duplicate and invalid rows are found in a ResultModel and deleted from it. Tests
 * either call the combined removal, which returns the number deleted, or search first and then
 * delete by the load indexes found. Survivors are compared through numbers(), which works because
 * a line number is given at load and stays with its row through sorting and deleting.
 */
#include "core/gbk.h"
#include "support/tablerows.h"
#include "table/listcleaner.h"
#include "table/listprogress.h"
#include "table/resultmodel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Line = TableRow;

std::vector<int> numbers(const ResultModel &model)
{
    // Line numbers start at 1 and are not reassigned after a deletion, so {1, 2, 4} names exactly
    // the loaded rows that survived.
    std::vector<int> out;
    for (int r = 0; r < model.rows(); ++r)
        out.push_back(model.lineNumber(r));
    return out;
}

TEST(ListCleaner, RemoveDuplicatesKeepsTheFirstOfEachGroup)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"b.example"}, {"a.example"}, {"c.example"}, {"a.example"}});
    EXPECT_EQ(ListCleaner::removeDuplicates(model), 2);
    EXPECT_EQ(model.rows(), 3);
    EXPECT_EQ(numbers(model), (std::vector<int> {1, 2, 4}));
    EXPECT_EQ(ListCleaner::removeDuplicates(model), 0);

    ResultModel empty;
    EXPECT_EQ(ListCleaner::removeDuplicates(empty), 0);
}

TEST(ListCleaner, RemoveDuplicatesAgreesWithPairwiseComparison)
{
    // Exact bytes: case and GBK characters count. Many repeats so that hash chains form.
    std::vector<Line> lines;
    // The explicit length 3 keeps the byte after the NUL. The last two words differ only there, so
    // a comparison that stopped at the NUL would wrongly merge them.
    const QByteArray words[] = {"a.example", "A.example", "", gbk(QStringLiteral("中.cn")),
        QByteArray("x\0y", 3), QByteArray("x\0z", 3)};
    for (int i = 0; i < 3000; ++i) {
        // Multiples of 7 go through all six words in turn, because 7 leaves 1 when divided by 6:
        // rows 0, 7 and 14 take words 0, 1 and 2. The other names repeat every 1000 rows.
        if (i % 7 == 0)
            lines.push_back({words[i % 6]});
        else
            lines.push_back({"s" + QByteArray::number((i * 7919) % 1000) + ".example"});
    }
    ResultModel model;
    loadRows(model, lines);
    std::vector<int> expected;
    std::set<QByteArray> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (seen.insert(lines[i].site).second)
            expected.push_back(static_cast<int>(i) + 1);
    }
    ListCleaner::removeDuplicates(model);
    EXPECT_EQ(numbers(model), expected);
}

// Of equal sites the one shown first stays, whatever order the rows are stored in: the clean-up
// after a sort keeps what a walk in the shown order keeps.
TEST(ListCleaner, AfterASortTheFirstShownOfEachGroupStays)
{
    const std::vector<Line> lines = {{"b.example"}, {"a.example"}, {"c.example"}, {"a.example"},
        {"b.example"}, {"d.example"}, {"a.example"}};
    const struct
    {
        const char *name;
        int column;
        Qt::SortOrder order;
        std::vector<int> kept; // line numbers, in the order shown
    } cases[] = {
        {"as loaded", -1, Qt::AscendingOrder, {1, 2, 3, 6}},
        {"by site", ResultModel::ColSite, Qt::AscendingOrder, {2, 1, 3, 6}},
        {"by site, descending", ResultModel::ColSite, Qt::DescendingOrder, {6, 3, 1, 2}},
        // Counts 7, 6, ... 1 by line: ascending by count is the load order reversed.
        {"by count", ResultModel::ColStatus + 1, Qt::AscendingOrder, {7, 6, 5, 3}},
    };
    for (const auto &c : cases) {
        ResultModel model;
        loadRows(model, lines);
        for (int r = 0; r < model.rows(); ++r)
            model.storeCount(model.rowId(r), ResultModel::ColStatus + 1, model.rows() - r);
        if (c.column >= 0)
            model.sort(c.column, c.order);
        // The result holds load indexes, not shown row numbers, so it still names the same rows
        // after the sort. Seven rows with four different sites leave three to delete.
        const std::vector<quint32> doomed = ListCleaner::duplicateRows(model);
        // Finding changes nothing; deleting is one step.
        EXPECT_EQ(model.rows(), 7) << c.name;
        EXPECT_EQ(model.removeLoadIndexes(doomed), 3) << c.name;
        EXPECT_EQ(numbers(model), c.kept) << c.name;
        // Deleted already: nothing more goes.
        EXPECT_EQ(model.removeLoadIndexes(doomed), 0) << c.name;
    }
}

TEST(ListCleaner, ACancelledSearchFindsNothing)
{
    ResultModel model;
    loadRows(model, {{"a.example"}, {"a.example"}, {"x", CellState::Malformed}});
    ListProgress progress;
    progress.cancel = true;
    EXPECT_TRUE(ListCleaner::duplicateRows(model, &progress).empty());
    EXPECT_TRUE(ListCleaner::invalidRows(model, &progress).empty());
    ListProgress go;
    // Load indexes count from 0, so the second a.example is 1 and the malformed row is 2.
    EXPECT_EQ(ListCleaner::duplicateRows(model, &go), std::vector<quint32> {1});
    EXPECT_EQ(ListCleaner::invalidRows(model, &go), std::vector<quint32> {2});
}

TEST(ListCleaner, RemoveInvalidTakesMalformedAndIgnoredOnly)
{
    ResultModel model;
    loadRows(model,
        {{"a.example"}, {"b", CellState::Malformed}, {"shop.example", CellState::Ignored},
            {"ab.example", CellState::LengthIgnored}, {"e.example"}});
    model.setRunning(4);
    ASSERT_TRUE(model.storeFailure(model.rowId(4), 2));
    EXPECT_EQ(ListCleaner::removeInvalid(model), 2);
    EXPECT_EQ(numbers(model), (std::vector<int> {1, 4, 5}));
    EXPECT_EQ(ListCleaner::removeInvalid(model), 0);
}

} // namespace
