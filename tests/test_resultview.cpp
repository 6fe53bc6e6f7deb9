#include "gui/resultview.h"
#include "run/listoperations.h"
#include "run/runsettings.h"
#include "support/tablerows.h"
#include "table/resultmodel.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

TEST(ResultView, SiteInAsciiFormShowsItsUnicodeNameAsTooltip)
{
    ResultModel model;
    loadRows(model,
        {{"www.xn--4dbrk0ce"}, {"plain.example"},
            {gbk(QStringLiteral("中文.xn--p1ai")), CellState::Malformed}});
    RunSettings settings;
    ListOperations operations(model, settings);
    ResultView view(model, operations);
    view.resize(800, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const struct
    {
        int row;
        int column;
        QString tip;
    } cases[] = {
        {0, ResultModel::ColSite, QStringLiteral("www.ישראל")},
        {2, ResultModel::ColSite, QStringLiteral("中文.рф")},
        {1, ResultModel::ColSite, QString()},
        {0, ResultModel::ColStatus, QString()},
    };
    for (const auto &c : cases) {
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        const QModelIndex index = view.model()->index(c.row, c.column);
        const QPoint at = view.visualRect(index).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        EXPECT_EQ(view.unicodeSiteToolTip(index), c.tip) << c.row;
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip) << c.row;
    }
}

} // namespace
