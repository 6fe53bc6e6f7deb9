#pragma once

// QtTest's QTRY_* waits end in QCOMPARE, QVERIFY or QFAIL, which outside a QtTest run only
// return: a wait that timed out would end the test as passed. Here they are gtest assertions.
// Include this instead of <QTest>.

#include "support/qtprinters.h"

#include <QTest>

#include <gtest/gtest.h>

#undef QCOMPARE
#undef QVERIFY
#undef QVERIFY2
#undef QFAIL
#define QCOMPARE(actual, expected) ASSERT_EQ(actual, expected)
#define QVERIFY(statement) ASSERT_TRUE(statement) << #statement
#define QVERIFY2(statement, description) ASSERT_TRUE(statement) << (description)
#define QFAIL(message) FAIL() << (message)
