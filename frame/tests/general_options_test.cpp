/*
 * Tests the general options pages: miscellaneous, logging, the second miscellaneous page, units
 * and UTM. Each page is built from the running settings with FromRunning, shown and edited as
 * plain fields, and then Apply writes both the settings store and the running shared values. The
 * checks cover unit conversions between what the page shows and what it stores, texts written in
 * the C number form, and running values kept unrounded when a page is untouched. They also check
 * that pages sharing one settings struct change only the fields they own. The fixture reads the
 * store back through Int and Text, whose defaults expose a key that was never written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/settings_values.h"
#include "core/units_options.h"
#include "core/utm_options.h"
#include "frame/options/log_options.h"
#include "frame/options/misc2_options.h"
#include "frame/options/misc_options.h"
#include "frame/settings_values.h"
#include "frame/tests/test_settings.h"
#include "glide/settings_values.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "nav/settings_values.h"
#include "platform/settings_store.h"
#include "recorder/settings_values.h"
#include "testing/comma_locale.h"

namespace frame {
namespace {

// Store sections the pages write under. Other sections appear inline in the tests.
constexpr char kMisc[] = "Options\\Miscellaneous";
constexpr char kLogging[] = "Options\\Logging";

class GeneralOptions : public ::testing::Test {
  protected:
    TestSettings settings_;

    // A fixed variation of 3.0 with the GPS variation off gives the pages a known value. The
    // untouched-page test expects exactly "3.0" back in the Misc section.
    void SetUp() override {
        settings_.glide.glide.Set({});  // 1000 ft pattern, 500 ft clearance
        settings_.gps.fix.Set({});
        settings_.gps.variation.Set({.variation = 3.0, .useGpsVariation = 0});
    }

    // 0xDEAD comes back only when the key is missing, so an unwritten key cannot pass for a stored
    // zero.
    std::uint32_t Int(const char* section, const char* name) const {
        return store_.GetInt(section, name, 0xDEADu);
    }
    std::string Text(const char* section, const char* name) const {
        return store_.GetString(section, name, std::string_view("<none>"));
    }

    platform::SettingsStore store_{""};
    gps::NavBoard board_;
    gps::RawCapture capture_;  // off
};

// The offset is stored as whole hours rounded down plus a positive number of tenths. For example,
// -3.5 becomes -4 and 5 (-4 + 0.5), and -0.1 becomes -1 and 9 (-1 + 0.9). The running fix setting
// must still hold exactly the typed value.
TEST_F(GeneralOptions, TimeOffsetIsStoredSoThatItReadsBackAsTyped) {
    struct Case {
        float typed;
        int hours;
        int tenths;
    };
    for (const Case c : {Case{-3.5F, -4, 5}, Case{2.3F, 2, 3}, Case{0.0F, 0, 0}, Case{-0.1F, -1, 9},
                         Case{12.0F, 12, 0}, Case{-12.0F, -12, 0}}) {
        // A fresh page each case, so every Apply starts from what the previous case left running.
        MiscOptions o = MiscOptions::FromRunning(settings_.Frame());
        o.timeOffset = c.typed;
        o.Apply(store_, settings_.Frame(), board_);
        // The store hands back an unsigned value, and the cast turns a stored negative hour count
        // back into its signed value.
        EXPECT_EQ(static_cast<int>(Int(kMisc, "TimeOffset")), c.hours) << c.typed;
        EXPECT_EQ(static_cast<int>(Int(kMisc, "TimeOffset1")), c.tenths) << c.typed;
        EXPECT_FLOAT_EQ(settings_.gps.fix.Get().timeOffset, c.typed);
    }
}

// With metres as the altitude unit, the default 1000 ft shows as 305 m. Typing 300 m applies
// 984.24 ft, and the ground clearance is set to half of it, 492.12 ft. The store keeps whole feet:
// 984 and 492.
TEST_F(GeneralOptions, PatternAltitudeInMetresIsStoredInFeetWithHalfAsClearance) {
    settings_.core.units.Set({.alt = 1});
    MiscOptions o = MiscOptions::FromRunning(settings_.Frame());
    EXPECT_EQ(o.patternAltitude, 305);  // 1000 ft
    o.patternAltitude = 300;
    o.Apply(store_, settings_.Frame(), board_);
    const glide::GlideSettings applied = settings_.glide.glide.Get();
    EXPECT_NEAR(applied.patternAltitude, 984.24F, 0.01F);
    EXPECT_NEAR(applied.groundClearAltitude, 492.12F, 0.01F);
    EXPECT_EQ(Int(kMisc, "PatternAltitude"), 984u);
    EXPECT_EQ(Int(kMisc, "GroundClearAltitude"), 492u);
}

// A 1234.5 ft pattern would show as a rounded metre value. Applying the pages without edits must
// not push that rounded value back, so the running values stay exactly as they were. The stored
// texts still come out as "2.5" and "3.0".
TEST_F(GeneralOptions, UntouchedPagesKeepTheRunningValuesUnrounded) {
    settings_.core.units.Set({.alt = 1});
    settings_.glide.glide.Update([](glide::GlideSettings& s) { s.patternAltitude = 1234.5F; });
    settings_.core.log.Set({.screenUpdates = 2.5F / 3600.0F});
    MiscOptions::FromRunning(settings_.Frame()).Apply(store_, settings_.Frame(), board_);
    LogOptions::FromRunning(settings_.Frame(), capture_).Apply(store_, settings_.Frame(), capture_);
    EXPECT_FLOAT_EQ(settings_.glide.glide.Get().patternAltitude, 1234.5F);
    EXPECT_FLOAT_EQ(settings_.core.log.Get().screenUpdates, 2.5F / 3600.0F);
    EXPECT_EQ(Text("Settings", "ScreenUpdates"), "2.5");
    EXPECT_EQ(Text(kMisc, "Variation"), "3.0");
}

// Under a locale whose decimal mark is a comma, the texts must still use a point. The variation is
// written with one decimal ("-2.2"), while the running settings and the board keep the full -2.25.
TEST_F(GeneralOptions, MiscWritesItsTextsInTheCFormEvenUnderACommaLocale) {
    const test_support::CommaLocale comma;
    MiscOptions o = MiscOptions::FromRunning(settings_.Frame());
    o.variation = -2.25;
    o.earthRadius = 6371.0;
    o.Apply(store_, settings_.Frame(), board_);
    EXPECT_EQ(Text(kMisc, "Variation"), "-2.2");
    EXPECT_EQ(Text(kMisc, "EarthRadius"), "6371.0");
    EXPECT_DOUBLE_EQ(settings_.gps.variation.Get().variation, -2.25);
    EXPECT_DOUBLE_EQ(board_.Variation(), -2.25);
}

// The start latitude and the take-last-position flag are not fields of the page. Apply has to
// merge into the running position settings rather than replace them, or 0.5 and 0 would be lost.
TEST_F(GeneralOptions, MiscKeepsTheLoadedStartPositionItDoesNotShow) {
    settings_.core.position.Set({.initLatitude = 0.5, .makeInitPosFromLast = 0});
    MiscOptions o = MiscOptions::FromRunning(settings_.Frame());
    o.useUtm = 1;
    o.decimalMinutes = 1;
    o.earthRadius = 6400.0;
    o.Apply(store_, settings_.Frame(), board_);
    const core::PositionSettings applied = settings_.core.position.Get();
    EXPECT_DOUBLE_EQ(applied.initLatitude, 0.5);
    EXPECT_EQ(applied.makeInitPosFromLast, 0);
    EXPECT_EQ(applied.useUtm, 1);
    EXPECT_EQ(applied.decimalMinutes, 1);
    EXPECT_DOUBLE_EQ(settings_.core.earth.Get().radius, 6400.0);
}

// The page owns only the double click of the input settings; the keys the
// loader read stay.
TEST_F(GeneralOptions, MiscPageSetsTheDoubleClickAndKeepsTheKeys) {
    // The key fields start at values that a page rebuilding the whole struct from its own fields
    // could overwrite. The check below shows they survive.
    settings_.frame.input.Set({.enableHardwareKeys = 0, .arrowKeysToDest = 1, .doubleClick = 0});
    MiscOptions o = MiscOptions::FromRunning(settings_.Frame());
    o.doubleClick = 1;
    o.Apply(store_, settings_.Frame(), board_);
    const InputSettings input = settings_.frame.input.Get();
    EXPECT_EQ(input.doubleClick, 1);
    EXPECT_EQ(input.enableHardwareKeys, 0);
    EXPECT_EQ(input.arrowKeysToDest, 1);
    EXPECT_EQ(Int(kMisc, "DoubleClick"), 1u);
}

// The page shows 2.0 for the default and reads back 4.0 after 4.0 is typed. The running value it
// applies is 3.95 once multiplied by 3600, and the store gets the text "4.0". Applying the page
// also switches data logging on, both running and stored.
TEST_F(GeneralOptions, LogPageShowsTenthsOfSecondsAndSwitchesLoggingOn) {
    settings_.core.log.Set({.dataOn = 0});
    LogOptions o = LogOptions::FromRunning(settings_.Frame(), capture_);
    EXPECT_FLOAT_EQ(o.screenUpdates, 2.0F);
    o.screenUpdates = 4.0F;
    o.logFormat = 0;
    o.Apply(store_, settings_.Frame(), capture_);
    EXPECT_NEAR(settings_.core.log.Get().screenUpdates * 3600.0F, 3.95F, 1e-4F);
    EXPECT_FLOAT_EQ(LogOptions::FromRunning(settings_.Frame(), capture_).screenUpdates,
                    4.0F);  // reads back as typed
    EXPECT_EQ(Text("Settings", "ScreenUpdates"), "4.0");
    EXPECT_EQ(Int(kLogging, "LogFormat"), 0u);
    EXPECT_EQ(Int(kLogging, "LogDataOn"), 1u);
    EXPECT_EQ(settings_.core.log.Get().dataOn, 1);
}

// Both pages were open together: each writes its own part of the shared
// queue and recorder settings and keeps what the other wrote.
TEST_F(GeneralOptions, MiscAndLogPagesChangeOnlyTheirOwnQueueAndRecorderValues) {
    // Both pages are built before either applies, so the log page holds the queue and recorder
    // values from before the Misc edits. Its later Apply must still leave the Misc values (9, 0,
    // 7) in place.
    MiscOptions misc = MiscOptions::FromRunning(settings_.Frame());
    LogOptions log = LogOptions::FromRunning(settings_.Frame(), capture_);
    misc.maxNumDestinations = 9;
    misc.queueFifo = 0;
    misc.fileReplayInterval = 7;
    misc.Apply(store_, settings_.Frame(), board_);
    log.saveDroppedWpts = 0;
    log.diskWarning = 500;
    log.Apply(store_, settings_.Frame(), capture_);

    const nav::DestinationQueueSettings queue = nav::QueueSettings(settings_.tasks.destination);
    EXPECT_EQ(queue.maxNumDestinations, 9);
    EXPECT_EQ(queue.queueFifo, 0);
    EXPECT_EQ(queue.saveDroppedWpts, 0);
    const recorder::RecorderSettings recorded = settings_.recorder.recorder.Get();
    EXPECT_EQ(recorded.fileReplayInterval, 7);
    EXPECT_EQ(recorded.diskWarning, 500);
    EXPECT_EQ(Int(kMisc, "MaxNumDestinations"), 9u);
    EXPECT_EQ(Int(kLogging, "DiskWarning"), 500u);
    // Puts the queue settings back to their defaults at the end.
    nav::SetQueueSettings(settings_.tasks.destination, {});
}

// The GPS port dialog, the IGC header and the alarm page own the other
// fields of the logging and altitude settings: these pages keep them.
TEST_F(GeneralOptions, LogAndMisc2PagesKeepTheValuesOtherPagesOwn) {
    // Non-default values in fields that other dialogs own, so a page that overwrote them would be
    // seen below.
    settings_.core.log.Set({.lookAtComErrors = 0, .geoidSeparation = -98.0F, .fxa = 4.0F});
    settings_.core.altitudeWarnings.Set({.transitionAltitude = 5000.0F});
    LogOptions log = LogOptions::FromRunning(settings_.Frame(), capture_);
    log.logInterval = 5;
    log.Apply(store_, settings_.Frame(), capture_);
    // This page reads the store as well as the running settings, since some of its fields come
    // from stored text.
    Misc2Options misc2 = Misc2Options::FromRunning(store_, settings_.Frame());
    misc2.gearWarnAt = 300;  // feet
    misc2.Apply(store_, settings_.Frame());

    const core::LogSettings logged = settings_.core.log.Get();
    EXPECT_EQ(logged.interval, 5);
    EXPECT_EQ(logged.lookAtComErrors, 0);
    EXPECT_FLOAT_EQ(logged.geoidSeparation, -98.0F);
    EXPECT_FLOAT_EQ(logged.fxa, 4.0F);
    const core::AltitudeWarningSettings altitudes = settings_.core.altitudeWarnings.Get();
    EXPECT_FLOAT_EQ(altitudes.gearWarnAt, 300.0F);
    EXPECT_FLOAT_EQ(altitudes.transitionAltitude, 5000.0F);
}

// With km/h, m/s and metres, the gear warning shows as 213 m (about 700 ft). A tolerance of 1.0 kt
// shows as 1.9 km/h, and the stored "2.00" kt shows as about 1.03 m/s. The tolerance range shown
// is 1.9 to 9.3 km/h.
TEST_F(GeneralOptions, SecondMiscPageConvertsAndSwitchesTheGearWarningOff) {
    settings_.core.units.Set({.speed = 2, .vario = 1, .alt = 1});  // km/h, m/s, metres
    store_.WriteString(kMisc, "macReadyManualDef", std::string_view("2.00"));
    Misc2Options o = Misc2Options::FromRunning(store_, settings_.Frame());
    EXPECT_EQ(o.gearWarnAt, 213);
    EXPECT_FLOAT_EQ(o.speedDirectorTolerance, 1.9F);
    EXPECT_FLOAT_EQ(o.ToleranceMinimum(), 1.9F);
    EXPECT_FLOAT_EQ(o.ToleranceMaximum(), 9.3F);
    EXPECT_NEAR(o.macReadyManualDef, 1.03F, 1e-5F);
    EXPECT_EQ(o.GearMinimum(), -400);
    EXPECT_TRUE(o.MacCreadyInRange());

    // Applying the page as shown must not write the rounded display values back: the tolerance
    // stays 1.0 and the text stays "2.00".
    o.Apply(store_, settings_.Frame());  // as shown: nothing changes
    EXPECT_FLOAT_EQ(settings_.core.speedDirector.Get().tolerance, 1.0F);
    EXPECT_EQ(Text(kMisc, "macReadyManualDef"), "2.00");

    // A negative height is applied as -1000, which is how the page switches the gear warning off.
    o.gearWarnAt = -5;
    // 5.2 m/s is about 10.1 kt, just over the 10 kt limit.
    o.macReadyManualDef = 5.2F;  // beyond 10 knots
    EXPECT_FALSE(o.MacCreadyInRange());
    // 2.06 m/s is about 4.00 kt. The stored texts are in knots with two decimals.
    o.macReadyManualDef = 2.06F;
    o.Apply(store_, settings_.Frame());
    EXPECT_FLOAT_EQ(settings_.core.altitudeWarnings.Get().gearWarnAt, -1000.0F);
    EXPECT_EQ(static_cast<int>(Int("Settings", "GearWarnAt")), -1000);
    EXPECT_EQ(Text(kMisc, "macReadyManualDef"), "4.00");
    EXPECT_EQ(Text(kMisc, "speedDirectorTolerance"), "1.00");
}

// Applying units also sets alt2, the display's copy of the altitude unit, to the same value as
// alt. The store gets the unit values under the units section.
TEST_F(GeneralOptions, UnitsSetTheDisplaysCopyOfTheAltitudeUnit) {
    core::SharedValue<core::UnitSettings> running;
    core::ApplyUnitSettings({.dist = 2, .speed = 2, .vario = 1, .alt = 1, .pressure = 1}, running,
                            store_);
    const core::UnitSettings applied = running.Get();
    EXPECT_EQ(applied.alt2, 1);
    EXPECT_EQ(applied.dist, 2);
    EXPECT_EQ(applied.speed, 2);
    EXPECT_EQ(Int("Options\\Units", "Alt"), 1u);
    EXPECT_EQ(Int("Options\\Units", "Pressure"), 1u);
}

// The eccentricity written next to 298.25 matches flattening 1/298.25 (e² = 2f − f²) and is kept
// to 12 digits. The centre scale factor keeps its running 0.9996, and reading the page again gives
// 298.25 unchanged.
TEST_F(GeneralOptions, UtmEllipsoidKeepsItsDigitsAndTheConversionTakesIt) {
    core::SharedValue<core::PositionSettings> position;
    core::UtmOptions o = core::UtmOptions::FromRunning(position);
    o.inverseFlattening = 298.25;
    o.Apply(store_, position);
    EXPECT_EQ(Text("Options\\UTM", "Eccentricity"), "0.081819190843");
    EXPECT_EQ(Text("Options\\UTM", "InverseFlattening"), "298.250000000");
    EXPECT_EQ(Text("Options\\UTM", "CenterScaleFactor"), "0.999600");
    EXPECT_DOUBLE_EQ(position.Get().utm.InverseFlattening(), 298.25);
    EXPECT_DOUBLE_EQ(core::UtmOptions::FromRunning(position).inverseFlattening, 298.25);
}

}  // namespace
}  // namespace frame
