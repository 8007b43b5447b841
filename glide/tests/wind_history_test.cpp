// The wind history, its lines and the wind dialog's logic.
#include "glide/wind_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/settings_values.h"
#include "glide/current_wind.h"
#include "glide/glide_state.h"
#include "glide/heading_wind.h"
#include "glide/tests/wind_test_support.h"
#include "glide/wind_entry.h"
#include "gps/nav_fix.h"
#include "resources/ids/strings_wind.h"
#include "testing/units.h"
#include "texts/display_texts.h"
#include "texts/wind_texts.h"

namespace glide {
namespace {

using test_support::kRadiansPerDegree;


// Builds a wind record from a from-direction in degrees, converted to radians for Wind before
// ToWindRecord.
gps::WindRecord RecordOf(double fromDegrees, float speed) {
    Wind wind;
    wind.speed = speed;
    wind.direction = fromDegrees * kRadiansPerDegree;
    return ToWindRecord(wind);
}

// Each line is formatted for one altitude unit and one speed unit, then parsed back to a direction
// in degrees and a speed in the display unit; 12 kt reads back as 13.8 mph or 22.2 kph.
TEST(WindTexts, HistoryLinesInEveryUnitReadBackTheirDirectionAndSpeed) {
    using Kind = texts::WindLineAltitude::Kind;
    struct Case {
        texts::WindLineAltitude altitude;
        int altitudeUnit;
        int speedUnit;
        const wchar_t* line;
        float speed;  // read back, display unit
    };
    // Altitude units 0, 1 and 2 show 1500 ft as 1.5kF, 0.46km and 457m; a pressure altitude adds
    // P, and an empty altitude shows ---.
    const Case cases[] = {
        {{Kind::kGps, 1500}, 0, 0, L"   1.5kF      270t    12.0kts", 12.0F},
        {{Kind::kGps, 1500}, 1, 1, L"  0.46km      270t    13.8Mph", 13.8F},
        {{Kind::kGps, 1500}, 2, 2, L"   457m      270t    22.2kph", 22.2F},
        {{Kind::kPressure, 1500}, 0, 2, L"   1.5kFP     270t    22.2kph", 22.2F},
        {{Kind::kPressure, 1500}, 2, 1, L"   457mP     270t    13.8Mph", 13.8F},
        {{}, 1, 0, L"   ---      270t    12.0kts", 12.0F},
    };
    const gps::WindRecord wind = RecordOf(270.0, 12.0F);
    for (const Case& c : cases) {
        const std::wstring line =
            texts::WindHistoryLine(wind, c.altitude, c.altitudeUnit, c.speedUnit);
        EXPECT_EQ(line, c.line);
        const auto values = texts::ParseWindHistoryLine(line);
        ASSERT_TRUE(values.has_value()) << line;
        EXPECT_FLOAT_EQ(values->direction, 270.0F) << line;
        EXPECT_NEAR(values->speed, c.speed, 1e-4) << line;
    }
    EXPECT_EQ(texts::WindDisplayText(wind, 0), L" Wnd:  12.0kts   270t");
    // A line that is missing its direction or its speed does not parse.
    EXPECT_FALSE(texts::ParseWindHistoryLine(L"   ---   ").has_value());
    EXPECT_FALSE(texts::ParseWindHistoryLine(L"   ---      270t").has_value());
}

// Each FormatWindText call adds a history entry, so 81 calls against a length of 80 drop the first
// entry.
TEST(WindHistory, KeepsEightyNewestFirstAndTheCursorStopsAtTheEnds) {
    WindState state;
    texts::DisplayTexts texts;
    for (int i = 1; i <= 81; ++i) {
        SetCurrentWind(state, {static_cast<float>(i), 0.0, true});
        FormatWindText(state, texts, gps::NavSnapshot{}, {});
    }
    const std::vector<WindHistoryEntry> history = WindHistory(state);
    ASSERT_EQ(history.size(), kWindHistoryLength);
    EXPECT_FLOAT_EQ(history.front().wind.speed, 81.0F);
    EXPECT_FLOAT_EQ(history.back().wind.speed, 2.0F);  // the first one went
    EXPECT_EQ(texts.WindText.Get(), L" Wnd:  81.0kts   0t");

    EXPECT_FLOAT_EQ(WindHistoryAtCursor(state)->wind.speed, 81.0F);
    // Stepping clamps at both ends: -1 from the head stays at 81, 3 on gives 78, and 500 stops at
    // the oldest entry, 2.
    EXPECT_FLOAT_EQ(StepWindHistoryCursor(state, -1)->wind.speed, 81.0F);
    EXPECT_FLOAT_EQ(StepWindHistoryCursor(state, 3)->wind.speed, 78.0F);
    EXPECT_FLOAT_EQ(StepWindHistoryCursor(state, 500)->wind.speed, 2.0F);
    // A new entry brings the cursor back to the head.
    FormatWindText(state, texts, gps::NavSnapshot{}, {});
    EXPECT_FLOAT_EQ(WindHistoryAtCursor(state)->wind.speed, 81.0F);

    // After clearing there is no entry to step to, so the cursor yields an empty optional.
    ClearWindHistory(state);
    EXPECT_TRUE(WindHistory(state).empty());
    EXPECT_FALSE(StepWindHistoryCursor(state, 1).has_value());
}

// The north and east vector points where the wind comes from: 10 north is from 0 and 10 east is
// from 90. The record's x and y keep north and east, and the record converts back to the same
// direction.
TEST(WindVectors, OneConventionFromEveryDirection) {
    struct Case {
        double north;
        double east;
        double fromDegrees;
    };
    for (const Case& c : {Case{10, 0, 0}, Case{0, 10, 90}, Case{-10, 0, 180}, Case{0, -10, 270}}) {
        const Wind wind = WindFromVector(c.north, c.east);
        const gps::WindRecord record = ToWindRecord(wind);
        EXPECT_NEAR(record.direction, c.fromDegrees, 1e-4);
        EXPECT_NEAR(record.x, c.north, 1e-4);
        EXPECT_NEAR(record.y, c.east, 1e-4);
        EXPECT_NEAR(FromWindRecord(record).direction, wind.direction, 1e-6);
    }
}

// Empty text means no heading (-1) and no refusal. Non-numeric text, or more than one number, is
// refused as not a number, and values outside the range get a range refusal.
TEST(WindEntry, TypedHeadingsAndHistorySelections) {
    struct Case {
        const wchar_t* text;
        float heading;
        unsigned refusal;
    };
    const Case cases[] = {
        {L"", -1.0F, 0},
        {L"0", 0.0F, 0},
        {L" 359.999 ", 359.999F, 0},
        {L"\uFF12\uFF17\uFF10", 270.0F, 0},  // full-width digits
        {L"abc", -1.0F, ids::kIdsWindHeadingNotNumber},
        {L"12 13", -1.0F, ids::kIdsWindHeadingNotNumber},
        {L"400", -1.0F, ids::kIdsWindHeadingRange},
        {L"-1", -1.0F, ids::kIdsWindHeadingRange},
    };
    for (const Case& c : cases) {
        const HeadingEntry entry = ReadHeadingText(c.text);
        EXPECT_FLOAT_EQ(entry.heading, c.heading) << c.text;
        EXPECT_EQ(entry.refusal, c.refusal) << c.text;
    }
    // A history line's 360t is read as 0 degrees.
    const auto values = WindValuesOfLine(L"   1.5kF      360t    12.0kts");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->direction, 0.0F);
    EXPECT_EQ(values->speed, 12.0F);
}

TEST(WindEntry, ATypedWindAndATypedHeadingSetTheCurrentWind) {
    GlideState glide;
    WindState& state = glide.wind;
    // Speed unit 2 is km/h: 18.52 km/h is 10 kt, which is stored in knots and shown back in the
    // dialog as 18.5.
    const core::UnitSettings kilometresPerHour{.speed = 2};
    ApplyWindEntry(state, 270.0F, 18.52F, kilometresPerHour.speed, gps::NavSnapshot{});
    texts::DisplayTexts texts;
    FinishWindEntry(texts, glide, gps::NavSnapshot{}, false, kilometresPerHour);
    Wind wind = CurrentWind(state);
    EXPECT_TRUE(wind.valid);
    EXPECT_NEAR(wind.speed, 10.0, 1e-4);
    EXPECT_NEAR(wind.direction, 270.0 * kRadiansPerDegree, 1e-6);
    EXPECT_EQ(InitialWindDialogValues(state, kilometresPerHour.speed).direction, 270.0F);
    EXPECT_NEAR(InitialWindDialogValues(state, kilometresPerHour.speed).speed, 18.5F, 1e-4);
    EXPECT_EQ(WindHistory(state).size(), 1U);

    // Two typed headings while the glider flies through a wind from 240:
    // the heading method finds it, with the magnetic variation applied.
    const testing::KnownWind known{240.0, 15.0};
    // Clears the heading method so that the two headings below are its first and second lines.
    ResetHeadingWind(state);
    for (const double heading : {30.0, 120.0}) {
        const testing::Moment moment = testing::Fly(known, heading, 60.0);
        gps::NavSnapshot nav;
        nav.speedKt = static_cast<float>(moment.GroundSpeed());
        nav.trackRad = moment.Track() * kRadiansPerDegree;
        // Each heading is typed 2 degrees low, and the variation of 2.0 brings it back to the
        // flown heading; the first heading gives one line, and the second gives a solved wind.
        const int result = ApplyWindHeading(state, static_cast<float>(heading - 2.0), nav, 2.0);
        EXPECT_EQ(result, heading == 30.0 ? kHeadingWindFirstLine : kHeadingWindGood);
    }
    wind = CurrentWind(state);
    EXPECT_NEAR(wind.speed, 15.0, 0.01);
    EXPECT_NEAR(wind.direction, 240.0 * kRadiansPerDegree, 1e-3);
}

}  // namespace
}  // namespace glide
