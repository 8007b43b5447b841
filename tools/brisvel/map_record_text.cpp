#include "tools/brisvel/map_record_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace brisvel {

namespace {

// Values at or beyond this go through the library's own formatting.
constexpr double kFastLimit = 1e12;

// A 53-bit mantissa times a million needs 73 bits.
__extension__ typedef unsigned __int128 Wide;

// |value| * 10^6 rounded to the nearest integer, ties to even, from the
// value's exact binary form; |value| < kFastLimit.
std::uint64_t ScaledMicros(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    constexpr std::uint64_t kMillion = 1000000;
    if (exponent >= 0) return (mantissa << exponent) * kMillion;
    const int shift = -exponent;
    const Wide scaled = static_cast<Wide>(mantissa) * kMillion;  // < 2^73
    // Below half a millionth.
    if (shift > 73) return 0;
    std::uint64_t whole = static_cast<std::uint64_t>(scaled >> shift);
    const Wide rest = scaled & ((static_cast<Wide>(1) << shift) - 1);
    const Wide half = static_cast<Wide>(1) << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    return whole;
}

}  // namespace

void AppendFixed6(std::string& out, double value) {
    if (!(std::fabs(value) < kFastLimit)) {  // also NaN and infinities
        // The largest double has 309 digits before the point.
        char whole[330];
        const auto result =
            std::to_chars(whole, whole + sizeof whole, value, std::chars_format::fixed, 6);
        out.append(whole, result.ptr);
        return;
    }
    char buffer[32];
    const std::uint64_t micros = ScaledMicros(value);
    char* end = buffer;
    if (std::signbit(value)) *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, micros / 1000000).ptr;
    *end++ = '.';
    std::uint64_t fraction = micros % 1000000;
    for (int i = 6; i-- > 0; fraction /= 10)
        end[i] = static_cast<char>('0' + fraction % 10);
    out.append(buffer, end + 6);
}

void AppendPoint(std::string& out, float lat, float lon) {
    AppendFixed6(out, lat);
    out += ",0,0,";
    AppendFixed6(out, -lon);
    out += ",0,0,";
}

void AppendInt(std::string& out, int value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string OneLine(std::string_view name) {
    std::string line;
    AppendOneLine(line, name);
    return line;
}

void AppendOneLine(std::string& out, std::string_view name) {
    const std::size_t start = out.size();
    out += name;
    std::replace_if(
        out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
        [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

}  // namespace brisvel
