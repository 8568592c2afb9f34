#pragma once
// QTest's QTRY_ macros report to QTest alone: under GoogleTest a wait that
// runs out only returns from the test, which then passes. These report the
// failure to GoogleTest. Include after <QTest>. The waits end as soon as
// their condition holds, so the default time is generous for a loaded machine.
#include <QTest>
#include <gtest/gtest.h>

#undef QTRY_VERIFY_WITH_TIMEOUT
#define QTRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                   \
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(expr); }, timeout)) << "waited for: " #expr
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 30000)
#undef QTRY_COMPARE_WITH_TIMEOUT
#define QTRY_COMPARE_WITH_TIMEOUT(expr, expected, timeout)                                        \
    do {                                                                                          \
        (void)QTest::qWaitFor([&] { return (expr) == (expected); }, timeout);                     \
        ASSERT_EQ(expr, expected);                                                                \
    } while (false)
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 30000)
