#include "platform/thread_role.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ThreadRole, OnlyTheHolderHoldsItWhileTaken) {
    EXPECT_TRUE(platform::OnUiThread());
    platform::ThreadRole role;
    EXPECT_TRUE(role.Held());  // free: the owner may touch the members
    bool workerOnUi = true;
    bool heldByWorker = false;
    std::thread worker([&] {
        workerOnUi = platform::OnUiThread();
        role.Take();
        heldByWorker = role.Held();
    });
    worker.join();
    EXPECT_FALSE(workerOnUi);
    EXPECT_TRUE(heldByWorker);
    EXPECT_FALSE(role.Held());  // the worker took it and did not give it back
    role.Give();
    EXPECT_TRUE(role.Held());
}

}  // namespace
