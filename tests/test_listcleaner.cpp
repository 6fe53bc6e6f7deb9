#include "core/gbk.h"
#include "support/tablerows.h"
#include "table/listcleaner.h"
#include "table/resultmodel.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Line = TableRow;

std::vector<int> numbers(const ResultModel &model)
{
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
    const QByteArray words[] = {"a.example", "A.example", "", gbk(QStringLiteral("中.cn")),
        QByteArray("x\0y", 3), QByteArray("x\0z", 3)};
    for (int i = 0; i < 3000; ++i) {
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
