/*
 * Checks that SharedValue::Update changes only the fields its callback touches, and that Get never
 * returns a Pair mixed from two Sets.
 */
#include "core/shared_value.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

struct Pair {
    int a = 0;
    int b = 0;
};

// The callback edits the stored Pair under the lock; a stays 1.
TEST(SharedValueTest, UpdateKeepsTheFieldsItDoesNotChange) {
    core::SharedValue<Pair> shared(Pair{1, 2});
    shared.Update([](Pair& p) { p.b = 5; });
    EXPECT_EQ(shared.Get().a, 1);
    EXPECT_EQ(shared.Get().b, 5);
}

// Reads in a loop for as long as the writer runs.
TEST(SharedValueTest, AReaderNeverSeesHalfAWrite) {
    core::SharedValue<Pair> shared;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 20000; ++i) shared.Set(Pair{i, -i});
        done = true;
    });
    int torn = 0;
    while (!done) {
        const Pair p = shared.Get();
        // Each Set writes a = i and b = −i, so any read mixing two writes breaks a == −b; the
        // default {0, 0} also passes.
        if (p.a != -p.b) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    // After join, Get returns the last write, 20000.
    EXPECT_EQ(shared.Get().a, 20000);
}

}  // namespace
