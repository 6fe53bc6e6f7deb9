#include "support/tablerows.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Quoting = ResultLineFormatter::SiteQuoting;

QByteArray emptyCells(int n)
{
    return QByteArray(",\"\"").repeated(n);
}

TEST(ResultLineFormatter, LinesOfEveryKindOfCell)
{
    ResultModel model;
    loadRows(model,
        {{"q\"uote.example"}, {gbk(QStringLiteral("中文.example")), CellState::LengthIgnored},
            {"run.example"}, {"zero.example"}});
    ASSERT_TRUE(model.storeFailure(model.rowId(0), 2));
    ASSERT_TRUE(model.storeCount(model.rowId(0), 3, 1230));
    ASSERT_TRUE(model.storeCount(model.rowId(0), 14, std::numeric_limits<qint32>::min()));
    model.setRunning(2);
    model.setRunning(3);
    ASSERT_TRUE(model.storeCount(model.rowId(3), 4, 0));

    const QByteArray quoteCells
        = ",\"" + gbk(QStringLiteral("失败")) + "\",\"1230\"" + emptyCells(10) + ",\"-2147483648\"";
    const struct
    {
        int row;
        Quoting quoting;
        QByteArray line;
    } cases[] = {
        // A quote inside the site is kept as it is, quoted or not.
        {0, Quoting::Quoted, "\"q\"uote.example\"" + quoteCells},
        {0, Quoting::Bare, "q\"uote.example" + quoteCells},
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
        QByteArray out = "kept|";
        ResultLineFormatter::appendLine(out, model, c.row, c.quoting);
        EXPECT_EQ(out, "kept|" + c.line) << c.row << " " << static_cast<int>(c.quoting);
    }
}

} // namespace
