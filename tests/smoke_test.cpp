/*
 * Checks the test rig itself: that tests run in a temporary home folder, and that tavrik::delay
 * waits at least as long as it was asked to.
 */
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "common/async.h"
#include "common/logger.h"
#include "support/test_env.h"

TEST(Rig, HomeIsTemporary)
{
    EXPECT_TRUE(testenv::home().contains(QStringLiteral("tavrik-test-")));
}

TEST(Async, DelayWaitsAtLeastItsTime)
{
    QElapsedTimer t;
    t.start();
    testenv::run(tavrik::delay(50));
    EXPECT_GE(t.elapsed(), 50);
}
