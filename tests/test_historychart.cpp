#include "gui/historychart.h"

#include <QChart>
#include <QDateTime>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QLogValueAxis>
#include <QSet>
#include <QTableWidget>
#include <QValueAxis>

#include <QTest>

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

// Thirteen kinds whose counts lie orders of magnitude apart: each its own colour, a log scale
// from the start (zeros left out of it, kept in the table), lines hidden and shown again from
// the list and from the legend.
TEST(HistoryChart, ManyKindsStayReadable)
{
    const qint64 t1 = QDateTime(QDate(2024, 5, 1), QTime(10, 0)).toMSecsSinceEpoch();
    const qint64 t2 = QDateTime(QDate(2024, 5, 8), QTime(10, 0)).toMSecsSinceEpoch();
    QList<SiteHistoryPoint> points;
    QStringList titles;
    for (int k = 1; k <= 13; ++k) {
        titles << QStringLiteral("很长的项目名称 %1").arg(k);
        points.append({1, t1, k, QueryAnswer::value(k == 3 ? 0 : qint64(k) * 10)});
        points.append({2, t2, k, QueryAnswer::value(qint64(k) * 1'000'000)});
    }
    HistoryChart chart;
    chart.resize(960, 480);
    chart.show();
    chart.setHistory(points, titles);

    const QList<QAbstractSeries *> series = chart.chart()->series();
    ASSERT_EQ(series.size(), 13);
    QSet<QRgb> colours;
    for (QAbstractSeries *s : series)
        colours.insert(qobject_cast<QLineSeries *>(s)->color().rgb());
    EXPECT_EQ(colours.size(), 13);

    EXPECT_TRUE(chart.isLogScale());
    EXPECT_NE(qobject_cast<QLogValueAxis *>(chart.chart()->axes(Qt::Vertical).value(0)), nullptr);
    auto *third = qobject_cast<QLineSeries *>(series[2]);
    EXPECT_EQ(third->points(), QList<QPointF>({QPointF(t2, 3'000'000)}));
    EXPECT_EQ(chart.table()->item(0, 3)->text(), QStringLiteral("0"));
    chart.setLogScale(false);
    EXPECT_NE(qobject_cast<QValueAxis *>(chart.chart()->axes(Qt::Vertical).value(0)), nullptr);
    EXPECT_EQ(chart.chart()->axes(Qt::Vertical).size(), 1);
    EXPECT_EQ(third->points(), QList<QPointF>({QPointF(t1, 0), QPointF(t2, 3'000'000)}));

    // The list hides a line; its legend entry stays, and a click on it brings the line back.
    auto *list = chart.findChild<QListWidget *>(QStringLiteral("historyKindList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 13);
    QLegendMarker *marker = chart.chart()->legend()->markers(series[4]).value(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return marker->isVisible(); }, 2000));
    // Every entry has room in the legend.
    for (QLegendMarker *m : chart.chart()->legend()->markers())
        EXPECT_TRUE(m->isVisible()) << m->label().toStdString();
    list->item(4)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(series[4]->isVisible());
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    Q_EMIT marker->clicked();
    EXPECT_TRUE(series[4]->isVisible());
    EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
    Q_EMIT marker->clicked();
    EXPECT_FALSE(chart.isKindShown(5));

    // Counts of one size stay on a linear scale.
    chart.setHistory(
        {{1, t1, 2, QueryAnswer::value(100)}, {2, t2, 2, QueryAnswer::value(900)}}, titles);
    EXPECT_FALSE(chart.isLogScale());
    EXPECT_TRUE(chart.isKindShown(2));
}

} // namespace
