// Map record numbers: "%.6f" written without printf must give printf's
// bytes, rounding ties to even on the value's exact binary form.
#include "tools/brisvel/map_record_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace brisvel {
namespace {

std::string Printf6(double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

std::string Fixed6(double value) {
    std::string out;
    AppendFixed6(out, value);
    return out;
}

TEST(MapRecordText, FixedSixDigitsAreThoseOfPrintf) {
    const double inf = std::numeric_limits<double>::infinity();
    // Ties (1/128 = 0.0078125, 3/128 ...), values that round to zero on
    // either side, carries into the whole part, the ends of the fast path.
    for (const double value :
         {0.0,   -0.0,       0.0078125, 0.0234375, -0.0078125,    2.5e-7,      5e-7,
          -4e-7, 1e-300,     4.9e-324,  0.9999995, 0.99999949999, 179.9999999, -180.0,
          46.5,  1e12 - 0.5, 1e12,      -3e15,     1e300,         inf,         -inf}) {
        EXPECT_EQ(Fixed6(value), Printf6(value)) << value;
    }
    EXPECT_EQ(Fixed6(std::nan("")).find("nan") != std::string::npos, true);
    std::mt19937_64 random(57);
    std::uniform_real_distribution<float> degrees(-180.0F, 180.0F);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 200000; ++i) {
        const double single = degrees(random);  // the coordinates records hold
        ASSERT_EQ(Fixed6(single), Printf6(single)) << single;
        const double any = std::ldexp(static_cast<double>(bits(random) >> 11),
                                      -static_cast<int>(bits(random) % 96));
        ASSERT_EQ(Fixed6(any), Printf6(any)) << any;
    }
}

}  // namespace
}  // namespace brisvel
