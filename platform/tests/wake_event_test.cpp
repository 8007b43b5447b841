/*
 * Checks three cases of WakeEvent::WaitFor. With no signal it returns false after at least its
 * timeout. A signal given before the wait ends it at once and is used up, so Take then finds none.
 * A signal from another thread wakes it long before its timeout.
 */
#include "platform/wake_event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WakeEvent, WaitForSleepsItsTimeUnlessSignalledAndEmptiesTheCounter) {
    const WakeEvent event;
    ASSERT_TRUE(event.Valid());
    const auto start = Clock::now();
    EXPECT_FALSE(event.WaitFor(60ms));
    EXPECT_GE(Clock::now() - start, 60ms);

    event.Signal();  // before the wait: ends it at once
    EXPECT_TRUE(event.WaitFor(10s));
    EXPECT_FALSE(event.Take());  // the wait took the signal

    // The jthread joins when it goes out of scope, so it never outlives the event it signals.
    std::jthread other([&event] {
        std::this_thread::sleep_for(30ms);
        event.Signal();
    });
    const auto before = Clock::now();
    EXPECT_TRUE(event.WaitFor(10s));
    EXPECT_LT(Clock::now() - before, 5s);
}

}  // namespace
}  // namespace platform
