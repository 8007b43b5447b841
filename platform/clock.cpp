/*
 * Converts points of the steady and system clocks into tick counts and calendar fields. Tick
 * counts are the steady clock's milliseconds since its epoch, cut to 32 or kept in 64 bits. For a
 * calendar time, Split turns the point into whole seconds and milliseconds, gmtime_r or
 * localtime_r fills a std::tm, and FromTm copies it into SystemTime, applying the tm offsets.
 */
#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::system_clock;

// tm_year counts from 1900 and tm_mon from 0, hence the added 1900 and 1.
SystemTime FromTm(const std::tm& fields, int millisecond) {
    SystemTime time;
    time.year = static_cast<std::uint16_t>(fields.tm_year + 1900);
    time.month = static_cast<std::uint16_t>(fields.tm_mon + 1);
    time.dayOfWeek = static_cast<std::uint16_t>(fields.tm_wday);
    time.day = static_cast<std::uint16_t>(fields.tm_mday);
    time.hour = static_cast<std::uint16_t>(fields.tm_hour);
    time.minute = static_cast<std::uint16_t>(fields.tm_min);
    // A leap second (60) is shown as the last second of its minute.
    time.second = static_cast<std::uint16_t>(fields.tm_sec > 59 ? 59 : fields.tm_sec);
    time.milliseconds = static_cast<std::uint16_t>(millisecond);
    return time;
}

// Whole seconds (rounded down, also before 1970) and the milliseconds into
// that second.
struct SplitTime {
    std::time_t seconds;
    int milliseconds;
};

SplitTime Split(system_clock::time_point time) {
    const auto sinceEpoch = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Division truncates toward zero, so times before the epoch are floored by hand: -1500 ms
    // gives -1 and -500, which becomes -2 seconds and 500 milliseconds.
    auto seconds = sinceEpoch / 1000;
    auto rest = sinceEpoch % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    return {static_cast<std::time_t>(seconds), static_cast<int>(rest)};
}

}  // namespace

std::uint32_t TickCountAt(std::chrono::steady_clock::time_point time) {
    const auto count = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // The unsigned conversion keeps the count modulo 2^32, so 4294967296 ms gives 0.
    return static_cast<std::uint32_t>(count);
}

std::uint32_t TickCount() {
    return TickCountAt(std::chrono::steady_clock::now());
}

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SystemTime ToSystemTimeUtc(system_clock::time_point time) {
    const SplitTime split = Split(time);
    std::tm fields{};
    // The _r forms fill the caller's tm rather than a shared static one.
    gmtime_r(&split.seconds, &fields);
    return FromTm(fields, split.milliseconds);
}

SystemTime ToSystemTimeLocal(system_clock::time_point time) {
    const SplitTime split = Split(time);
    std::tm fields{};
    localtime_r(&split.seconds, &fields);
    return FromTm(fields, split.milliseconds);
}

SystemTime SystemTimeUtc() {
    return ToSystemTimeUtc(system_clock::now());
}

SystemTime SystemTimeLocal() {
    return ToSystemTimeLocal(system_clock::now());
}

}  // namespace platform
