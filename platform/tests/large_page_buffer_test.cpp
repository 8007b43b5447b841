/*
 * Tests LargePageBuffer. A buffer is sized up to whole 2 MiB pages, starts zeroed on a page
 * boundary, and moves its memory to a new owner, leaving the old one empty. A size of zero gives
 * no memory, and an impossible size throws std::bad_alloc.
 */
#include "platform/large_page_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

TEST(LargePageBuffer, IsZeroedWholeLargePagesOnALargePageBoundaryAndMovesItsMemory) {
    // One byte over one large page rounds up to two pages, 4 MiB in all.
    platform::LargePageBuffer buffer(kLargePage + 1);
    ASSERT_NE(buffer.Data(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.Data()) % kLargePage, 0U);
    EXPECT_EQ(buffer.Size(), 2 * kLargePage);
    EXPECT_TRUE(std::all_of(buffer.Data(), buffer.Data() + buffer.Size(),
                            [](std::uint8_t b) { return b == 0; }));
    buffer.Data()[buffer.Size() - 1] = 7;  // the last byte is the buffer's

    platform::LargePageBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.Data(), nullptr);  // NOLINT(bugprone-use-after-move): moved from is empty
    EXPECT_EQ(moved.Data()[moved.Size() - 1], 7);

    EXPECT_EQ(platform::LargePageBuffer(0).Data(), nullptr);
    // The largest size_t cannot be met, and the failure surfaces as std::bad_alloc.
    EXPECT_THROW(platform::LargePageBuffer(std::numeric_limits<std::size_t>::max()),
                 std::bad_alloc);
}

}  // namespace
