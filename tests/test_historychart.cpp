#include "gui/historychart.h"

#include <QChart>
#include <QDateTime>
#include <QLineSeries>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// A known history: one line per asked kind, a point per run with a count, failures only in the
// table.
TEST(HistoryChart, ShowsOneLinePerKindAndTheNumbersBeside)
{
    const qint64 t1 = QDateTime(QDate(2024, 5, 1), QTime(10, 0)).toMSecsSinceEpoch();
    const qint64 t2 = QDateTime(QDate(2024, 5, 8), QTime(10, 0)).toMSecsSinceEpoch();
    const qint64 t3 = QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch();
    const QList<SiteHistoryPoint> points {
        {1, t1, 2, QueryAnswer::value(100)},
        {1, t1, 7, QueryAnswer::value(40)},
        {2, t2, 2, QueryAnswer::value(220)},
        {2, t2, 7, QueryAnswer::failed(QueryAnswer::Reason::TimeOut)},
        {3, t3, 2, QueryAnswer::value(210)},
        {3, t3, 7, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429)},
    };
    QStringList titles;
    for (int k = 1; k <= 13; ++k)
        titles << QStringLiteral("种类%1").arg(k);

    HistoryChart chart;
    chart.setHistory(points, titles);
    const QList<QAbstractSeries *> series = chart.chart()->series();
    ASSERT_EQ(series.size(), 2);
    auto *baidu = qobject_cast<QLineSeries *>(series[0]);
    auto *backlinks = qobject_cast<QLineSeries *>(series[1]);
    ASSERT_TRUE(baidu && backlinks);
    EXPECT_EQ(baidu->name(), QStringLiteral("种类2"));
    EXPECT_EQ(backlinks->name(), QStringLiteral("种类7"));
    EXPECT_EQ(
        baidu->points(), QList<QPointF>({QPointF(t1, 100), QPointF(t2, 220), QPointF(t3, 210)}));
    EXPECT_EQ(backlinks->points(), QList<QPointF>({QPointF(t1, 40)}));

    QTableWidget *table = chart.table();
    ASSERT_EQ(table->rowCount(), 3);
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("种类2"));
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("2024-05-01 10:00"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("220"));
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("失败"));
    EXPECT_EQ(table->item(2, 2)->text(), QStringLiteral("被拦截"));

    // A new history replaces the old one.
    chart.setHistory({{9, t1, 4, QueryAnswer::value(3)}}, titles);
    ASSERT_EQ(chart.chart()->series().size(), 1);
    EXPECT_EQ(table->rowCount(), 1);
}

} // namespace
