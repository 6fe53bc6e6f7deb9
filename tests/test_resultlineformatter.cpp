/*
 * Checks how one table row becomes one line of comma-separated text. A ResultModel is loaded with
 * sites and given counts and failures, ResultLineFormatter::appendLine turns a row into bytes, and
 * the result is compared byte for byte or parsed again by CsvReader. Rows have to be loaded before
 * results are stored, because a result is addressed by its row's id.
 */
#include "support/csvreader.h"
#include "support/tablerows.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Quoting = ResultLineFormatter::SiteQuoting;

// Each unanswered cell is a comma and an empty pair of quotes, so the block can directly follow
// the site or a filled cell.
QByteArray emptyCells(int n)
{
    return QByteArray(",\"\"").repeated(n);
}

TEST(ResultLineFormatter, LinesOfEveryKindOfCell)
{
    ResultModel model;
    loadRows(model,
        {{"q\"uote.example"}, {gbk(QStringLiteral("中文.example")), CellState::LengthIgnored},
            {"run.example"}, {"zero.example"}, {"x.test\",\"99999999"}, {"a,b\rc.example"}});
    ASSERT_TRUE(model.storeFailure(model.rowId(0), 2));
    ASSERT_TRUE(model.storeCount(model.rowId(0), 3, 1230));
    ASSERT_TRUE(model.storeCount(model.rowId(0), 14, std::numeric_limits<qint32>::min()));
    model.setRunning(2);
    model.setRunning(3);
    ASSERT_TRUE(model.storeCount(model.rowId(3), 4, 0));

    // Thirteen cells follow the site: columns 2 and 3, ten empty ones for columns 4 to 13, then
    // column 14.
    const QByteArray quoteCells
        = ",\"" + gbk(QStringLiteral("失败")) + "\",\"1230\"" + emptyCells(10) + ",\"-2147483648\"";
    const struct
    {
        int row;
        Quoting quoting;
        QByteArray line;
    } cases[] = {
        // A quote inside the site is doubled, and the site quoted even where it would be bare.
        {0, Quoting::Quoted, "\"q\"\"uote.example\"" + quoteCells},
        {0, Quoting::Bare, "\"q\"\"uote.example\"" + quoteCells},
        {4, Quoting::Quoted, "\"x.test\"\",\"\"99999999\"" + emptyCells(13)},
        // A comma or a line break needs the quotes too.
        {5, Quoting::Bare, "\"a,b\rc.example\"" + emptyCells(13)},
        // The longest status text.
        {1, Quoting::Quoted,
            "\"" + gbk(QStringLiteral("中文.example")) + "\",\""
                + gbk(QStringLiteral("域名长度忽略！")) + "\"" + emptyCells(12)},
        {2, Quoting::Quoted,
            "\"run.example\",\"" + gbk(QStringLiteral("执行中")) + "\"" + emptyCells(12)},
        // A true zero is written, unlike a cell never asked.
        {3, Quoting::Bare,
            "zero.example,\"" + gbk(QStringLiteral("完成")) + "\",\"\",\"0\"" + emptyCells(10)},
    };
    for (const auto &c : cases) {
        // The prefix must survive, which shows that appendLine adds to the buffer instead of
        // replacing it.
        QByteArray out = "kept|";
        ResultLineFormatter::appendLine(out, model, c.row, c.quoting);
        EXPECT_EQ(out, "kept|" + c.line) << c.row << " " << static_cast<int>(c.quoting);
    }
}

TEST(ResultLineFormatter, ReadBackGivesTheSiteAndTheCellsOfEveryRow)
{
    ResultModel model;
    const std::vector<TableRow> rows = {{"plain.example"}, {"x.test\",\"99999999"},
        {"\"\"\"", CellState::Malformed}, {"a,b\r\nc.example"}, {"trail\".example"},
        {gbk(QStringLiteral("中文\"引号.example"))}, {""}};
    loadRows(model, rows);
    for (int r = 0; r < model.rows(); ++r) {
        if (model.isWaiting(r)) {
            model.setRunning(r);
            // The column moves with the row, so a shifted cell is noticed: row 5 holds 1005 in
            // column 8.
            ASSERT_TRUE(model.storeCount(model.rowId(r), 3 + r, 1000 + r));
        }
    }
    for (const Quoting quoting : {Quoting::Quoted, Quoting::Bare}) {
        QByteArray text;
        for (int r = 0; r < model.rows(); ++r) {
            ResultLineFormatter::appendLine(text, model, r, quoting);
            // The caller ends the record. The line break inside the fourth site stands within
            // quotes and must not split it.
            text += "\r\n";
        }
        const auto records = CsvReader::read(text);
        ASSERT_TRUE(records) << text.constData();
        ASSERT_EQ(records->size(), model.rows());
        for (int r = 0; r < model.rows(); ++r) {
            QByteArrayList expected {model.site(r)};
            for (int c = ResultModel::ColFirstQuery; c <= ResultModel::ColLastQuery; ++c)
                expected << model.cellText(r, c);
            EXPECT_EQ(records->at(r), expected) << "row " << r;
        }
    }
}

} // namespace
