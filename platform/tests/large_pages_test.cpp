#include "platform/large_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << LargePageBlocks::kBlockShift;

// Three blocks of anonymous memory on block boundaries, the last unmapped
// again, so that a collapse meets mapped and unmapped blocks alike.
class LargePagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        void* raw =
            mmap(nullptr, 4 * kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(raw, MAP_FAILED);
        raw_ = static_cast<unsigned char*>(raw);
        const auto address = reinterpret_cast<std::uintptr_t>(raw_);
        base_ = raw_ + ((kBlock - address % kBlock) % kBlock);
        munmap(base_ + 2 * kBlock, kBlock);
        for (std::size_t i = 0; i < 2 * kBlock; ++i)
            base_[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    void TearDown() override {
        if (raw_ != nullptr) munmap(raw_, 4 * kBlock);
    }

    unsigned char* raw_ = nullptr;
    unsigned char* base_ = nullptr;
};

TEST_F(LargePagesTest, NotesEachBlockOnceAndCollapsesWithoutChangingTheMemory) {
    LargePageBlocks blocks;
    blocks.Add(base_ + 100, 64);
    blocks.Add(base_ + kBlock - 8, 16);  // across the first two blocks
    blocks.Add(base_ + 5, 0);            // no bytes: no block
    blocks.Add(nullptr, 64);
    blocks.Add(base_ + 2 * kBlock + 10, 10);  // unmapped
    blocks.Add(base_ + kBlock + 3, 1);
    EXPECT_EQ(blocks.Count(), 3U);
    // The unmapped block is never collapsed; the others may be, where the
    // kernel has large pages to give.
    EXPECT_LE(blocks.Collapse(), 2U);
    EXPECT_EQ(blocks.Count(), 0U);
    for (std::size_t i = 0; i < 2 * kBlock; ++i)
        ASSERT_EQ(base_[i], static_cast<unsigned char>(i * 7 + 3)) << i;
}

}  // namespace
}  // namespace platform
