#include "core/queryanswer.h"
#include "engine/servicegate.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using Reason = QueryAnswer::Reason;

const QueryAnswer kRefused = QueryAnswer::blocked(Reason::HttpStatus, 429);

TEST(ServiceGate, RefusalsBackOffDoublingUpToTheCapAndPauseAfterFive)
{
    ServiceGate gate {ServiceGate::Settings {0, 1000, 5000, 5}};
    const QByteArray host = "a.example";
    // 1 s, 2 s, 4 s, then the cap.
    const std::chrono::milliseconds expected[] = {1000ms, 2000ms, 4000ms, 5000ms};
    for (const auto e : expected) {
        EXPECT_FALSE(gate.report(host, kRefused, -1, false));
        EXPECT_LE(gate.backOffLeft(host), e);
        EXPECT_GT(gate.backOffLeft(host), e - 200ms);
    }
    EXPECT_FALSE(gate.isPaused(host));
    EXPECT_TRUE(gate.report(host, kRefused, -1, false)) << "the fifth pauses";
    EXPECT_TRUE(gate.isPaused(host));
    EXPECT_EQ(gate.wait(host, gate.epoch()), ServiceGate::Pass::Paused);
    // Other hosts are not held back.
    EXPECT_EQ(gate.backOffLeft("b.example"), 0ms);
    EXPECT_EQ(gate.wait("b.example", gate.epoch()), ServiceGate::Pass::Go);
    gate.reset();
    EXPECT_FALSE(gate.isPaused(host));
}

TEST(ServiceGate, WhatCountsAsARefusal)
{
    const struct
    {
        const char *name;
        QueryAnswer answer;
        bool noResponse;
        bool heldBack;
    } cases[] = {
        {"429", kRefused, false, true},
        {"verification page", QueryAnswer::blocked(Reason::VerificationPage), false, true},
        {"closed without an answer", QueryAnswer::failed(Reason::Unreachable), true, true},
        {"time-out", QueryAnswer::failed(Reason::TimeOut), false, false},
        {"page not recognised", QueryAnswer::failed(Reason::PageNotRecognised), false, false},
        {"a count", QueryAnswer::value(3), false, false},
    };
    for (const auto &c : cases) {
        ServiceGate gate {ServiceGate::Settings {0, 1000, 5000, 5}};
        gate.report("h", c.answer, -1, c.noResponse);
        EXPECT_EQ(gate.backOffLeft("h") > 0ms, c.heldBack) << c.name;
    }
    // A count clears the history: the row of refusals starts again.
    ServiceGate gate {ServiceGate::Settings {0, 1000, 5000, 2}};
    gate.report("h", kRefused, -1, false);
    gate.report("h", QueryAnswer::value(1), -1, false);
    EXPECT_EQ(gate.backOffLeft("h"), 0ms);
    EXPECT_FALSE(gate.report("h", kRefused, -1, false));
    EXPECT_FALSE(gate.isPaused("h"));
}

TEST(ServiceGate, RetryAfterIsHonouredUpToTheCap)
{
    ServiceGate gate {ServiceGate::Settings {0, 1000, 600000, 5}};
    gate.report("h", kRefused, 30, false);
    EXPECT_GT(gate.backOffLeft("h"), 29s);
    EXPECT_LE(gate.backOffLeft("h"), 30s);
    gate.report("h", kRefused, 86400, false);
    EXPECT_LE(gate.backOffLeft("h"), 600s) << "never beyond ten minutes";
    EXPECT_GT(gate.backOffLeft("h"), 599s);
}

TEST(ServiceGate, TheGapKeepsRequestsToOneHostApart)
{
    ServiceGate gate {ServiceGate::Settings {150, 1000, 5000, 5}};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gate.wait("h", gate.epoch()), ServiceGate::Pass::Go);
    EXPECT_GE(clock.elapsed(), 290);
    // Another host has its own gap.
    clock.restart();
    EXPECT_EQ(gate.wait("other", gate.epoch()), ServiceGate::Pass::Go);
    EXPECT_LT(clock.elapsed(), 150);
}

TEST(ServiceGate, AnInterruptEndsEveryWaitAtOnce)
{
    ServiceGate gate {ServiceGate::Settings {0, 60000, 60000, 5}};
    gate.report("h", kRefused, -1, false);
    const quint64 epoch = gate.epoch();
    ServiceGate::Pass pass = ServiceGate::Pass::Go;
    bool slept = true;
    std::thread waiter([&] { pass = gate.wait("h", epoch); });
    std::thread sleeper([&] { slept = gate.sleepFor(60000, epoch); });
    std::this_thread::sleep_for(50ms);
    QElapsedTimer clock;
    clock.start();
    gate.interrupt();
    waiter.join();
    sleeper.join();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(pass, ServiceGate::Pass::Interrupted);
    EXPECT_FALSE(slept);
    // Waits started after it are not cut short by it.
    EXPECT_TRUE(gate.sleepFor(10, gate.epoch()));
}

} // namespace
