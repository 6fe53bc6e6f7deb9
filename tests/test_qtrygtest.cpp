// Includes only <QTest>: the build puts support/qtrygtest.h before it, so these waits are gtest
// assertions even in a test that forgot the header.
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(QtryWait, AWaitThatTimesOutFailsTheTest)
{
    EXPECT_FATAL_FAILURE(QTRY_VERIFY_WITH_TIMEOUT(false, 20), "false");
    EXPECT_FATAL_FAILURE(QTRY_COMPARE_WITH_TIMEOUT(1 + 1, 3, 20), "3");
}

TEST(QtryWait, AWaitThatComesTrueGoesOn)
{
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= 30, 2000);
    QTRY_COMPARE_WITH_TIMEOUT(clock.elapsed() >= 30, true, 2000);
}

} // namespace
