/*
 * Tests the timer-driven duties: the speed director's sound pacing, the fix-age steps, the GPS
 * back note, the zone alarm announcer, the destination-moved notice and the task altitude warning.
 * Each test drives one free function or one stateful object call by call, passing tick numbers or
 * millisecond times explicitly, and checks the flags it returns. Stateful objects keep their
 * memory between calls, so the order and the times of the calls in each test are part of what is
 * tested. RunDirector stands in for the timer loop and owns the hold-off counter that
 * SpeedDirectorTick reads and rewrites on every tick.
 */
#include "map/map_timer_duties.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace map {
namespace {

// The ticks (1-based) at which the director played, and what; holdOff is
// what others held it off for before the first.
std::vector<std::pair<int, std::wstring>> RunDirector(const SpeedDirectorInput& in, int ticks,
                                                      int holdOff = 0) {
    // The counter carries over from tick to tick, so its start value delays the first sound. With
    // 0 the director plays on tick 1; with kSoundHoldOffTicks it plays on tick 21.
    std::atomic<int> counter{holdOff};
    std::vector<std::pair<int, std::wstring>> played;
    for (int tick = 1; tick <= ticks; ++tick) {
        std::wstring sound = SpeedDirectorTick(in, counter);
        // Only non-empty sounds count as plays, and their tick is kept so that the gaps between
        // plays can be measured.
        if (!sound.empty()) played.emplace_back(tick, sound);
    }
    return played;
}

// Every idle condition is off here (enabled, not circling, polar fitted, 40 knots over ground), so
// only airspeed against speed to fly, with a tolerance of 2, decides what plays.
SpeedDirectorInput Flying(float airspeed, float speedToFly) {
    return {.enabled = true, .circling = false, .polarFitted = true, .tolerance = 2.0F,
            .airspeed = airspeed, .speedToFly = speedToFly, .groundSpeedKnots = 40.0F};
}

TEST(SpeedDirector, PlaysAtTheGapTheDifferenceGives) {
    struct Case {
        float airspeed;
        float speedToFly;
        const wchar_t* sound;
        int gap;  // ticks between sounds, 0: silent
    };
    // The expected gap is 20 minus the whole part of the difference, never below 4. For example,
    // 62 against 70 is 8 below, giving 12; 90 against 70 is 20 above, giving 4; 67.5 is 2.5 below,
    // giving 18.
    const Case cases[] = {
        {62.0F, 70.0F, kFlyFasterSound, 12},  // 8 below: 20 - 8
        {54.0F, 70.0F, kFlyFasterSound, 4},   // 16 below: at least 4
        {40.0F, 70.0F, kFlyFasterSound, 4},
        {78.0F, 70.0F, kFlySlowerSound, 12},
        {90.0F, 70.0F, kFlySlowerSound, 4},
        {68.0F, 70.0F, nullptr, 0},  // the band is s +- t, edges included
        {72.0F, 70.0F, nullptr, 0},
        {67.5F, 70.0F, kFlyFasterSound, 18},  // trunc(2.5) = 2
    };
    for (const Case& c : cases) {
        // Forty ticks give at least two plays even at the widest gap of 18 (ticks 1 and 19).
        const auto played = RunDirector(Flying(c.airspeed, c.speedToFly), 40);
        SCOPED_TRACE(::testing::Message() << "v " << c.airspeed << " s " << c.speedToFly);
        if (c.sound == nullptr) {
            EXPECT_TRUE(played.empty());
            continue;
        }
        ASSERT_GE(played.size(), 2U);
        // The counter starts at 0, so the first sound comes on the very first tick.
        EXPECT_EQ(played[0].first, 1);
        for (std::size_t i = 1; i < played.size(); ++i) {
            EXPECT_EQ(played[i].first - played[i - 1].first, c.gap);
            EXPECT_EQ(played[i].second, c.sound);
        }
    }
}

// Each of these inputs alone makes the director idle: circling, no fitted polar, switched off, an
// airspeed of 10, or 1 knot over ground. Idling leaves the counter at 10 and plays nothing.
TEST(SpeedDirector, IdleConditionsSetTheCounterToTenAndPlayNothing) {
    SpeedDirectorInput circling = Flying(40.0F, 70.0F);
    circling.circling = true;
    SpeedDirectorInput noPolar = Flying(40.0F, 70.0F);
    noPolar.polarFitted = false;
    SpeedDirectorInput off = Flying(40.0F, 70.0F);
    off.enabled = false;
    SpeedDirectorInput slow = Flying(10.0F, 70.0F);
    SpeedDirectorInput standing = Flying(40.0F, 70.0F);
    standing.groundSpeedKnots = 1.0F;
    for (const SpeedDirectorInput& in : {circling, noPolar, off, slow, standing}) {
        std::atomic<int> holdOff{0};
        EXPECT_TRUE(SpeedDirectorTick(in, holdOff).empty());
        EXPECT_EQ(holdOff.load(), 10);
    }
}

TEST(SpeedDirector, AnotherSoundHoldsItOffTwentyTicks) {
    // The counter starts at the hold-off another sound sets, so the director stays silent for
    // twenty ticks and first plays on tick 21.
    const auto played = RunDirector(Flying(40.0F, 70.0F), 30, kSoundHoldOffTicks);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front().first, 21);
}

TEST(FixAge, ThresholdsAndTheBackButtonsAge) {
    struct Case {
        double age;
        bool markSet;
        bool clearData, current, clearMark, setMark;
    };
    // 400 ms adds 0.000111 h.
    const Case cases[] = {
        {0.0, false, true, true, false, false},
        {0.0048, true, true, true, true, false},
        {0.0049, false, false, true, false, false},  // 0.005011: the port is no longer fresh
        {0.0108, false, false, true, false, false},
        {0.0109, false, false, false, false, true},  // 0.011011: no fix
        {kBackButtonAgeHours, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        double age = c.age;
        // Each step adds 400 ms, which is 0.000111 h, to the age in place. So 0.0048 becomes
        // 0.004911 and stays fresh, while 0.0049 becomes 0.005011 and is no longer fresh.
        const FixAgeStep step = AdvanceFixAge(age, 400, c.markSet);
        SCOPED_TRACE(c.age);
        EXPECT_EQ(step.clearDataReceived, c.clearData);
        EXPECT_EQ(step.fixCurrent, c.current);
        EXPECT_EQ(step.clearNoFixMark, c.clearMark);
        EXPECT_EQ(step.setNoFixMark, c.setMark);
    }
    // After the back button, the fix counts as current for 0.056 h.
    double age = kBackButtonAgeHours;
    // The loop works only because AdvanceFixAge writes the new age back. It counts the steps until
    // the fix stops being current: 0.056 h / 0.000111 h is 504 steps.
    int ticks = 0;
    while (AdvanceFixAge(age, 400, false).fixCurrent) ++ticks;
    EXPECT_EQ(ticks, 504);  // 0.056 h / 400 ms: the last reaches 0.011 h, still current
}

TEST(GpsBackNote, HiddenTenSecondsAfterItCameUpAndOnlyWhileTheReceiverStaysBack) {
    // The note becomes due once, 10 s after the receiver first reports back. A report of false
    // resets the clock, and the next true report (26000 here) starts a new 10 s wait that ends at
    // 36000.
    GpsBackNote note;
    EXPECT_FALSE(note.Due(true, 1000));
    EXPECT_FALSE(note.Due(true, 10999));
    EXPECT_TRUE(note.Due(true, 11000));
    // Lost again (or taken away by the pilot) before its time: it starts
    // over when it is up again.
    EXPECT_FALSE(note.Due(true, 20000));
    EXPECT_FALSE(note.Due(false, 25000));
    EXPECT_FALSE(note.Due(true, 26000));
    EXPECT_FALSE(note.Due(true, 35999));
    EXPECT_TRUE(note.Due(true, 36000));
}

TEST(ZoneAlarm, AnnouncesOnceHidesThePopupAfterThirtySecondsAndFollowsANewZone) {
    // The first verdict has no sound of its own, so the announcer falls back to kZoneAlarmSound.
    // The popup is hidden once, 30 s after the announcement: at 31000 for an announcement at 1000.
    ZoneAlarmAnnouncer alarm;
    const ZoneAlarmVerdict first{.active = true, .zone = 1, .zoneSound = {}, .popupText = L"A"};
    ZoneAlarmStep step = alarm.Tick(first, false, 1000);
    EXPECT_TRUE(step.soundStarted && step.showButton && step.showPopup);
    EXPECT_EQ(step.sound, kZoneAlarmSound);

    step = alarm.Tick(first, false, 30999);
    EXPECT_FALSE(step.soundStarted || step.hidePopup);
    step = alarm.Tick(first, false, 31000);
    EXPECT_TRUE(step.hidePopup);
    EXPECT_FALSE(alarm.Tick(first, false, 32000).hidePopup);  // once

    const ZoneAlarmVerdict second{.active = true, .zone = 2, .zoneSound = L"own.wav", .popupText = L"B"};
    // A different zone number counts as a new alarm: it is announced again, with that zone's own
    // sound.
    step = alarm.Tick(second, false, 33000);
    EXPECT_TRUE(step.soundStarted && step.showPopup);
    EXPECT_EQ(step.sound, L"own.wav");

    // The hold button hides the button: the same zone is announced again.
    alarm.ButtonHidden();
    EXPECT_TRUE(alarm.Tick(second, false, 34000).soundStarted);
}

TEST(ZoneAlarm, TheButtonStaysThirtySecondsWhileCirclingAfterTheAlarmEnds) {
    // The button is shown at 0 and the first quiet tick comes at 5000. While circling, the button
    // stays until 30 s after that tick (35000), then the button and the popup are hidden together.
    ZoneAlarmAnnouncer alarm;
    alarm.Tick({.active = true, .zone = 1, .zoneSound = {}, .popupText = L"A"}, false, 0);
    const ZoneAlarmVerdict quiet;
    EXPECT_FALSE(alarm.Tick(quiet, true, 5000).hideButton);
    EXPECT_FALSE(alarm.Tick(quiet, true, 34999).hideButton);
    const ZoneAlarmStep step = alarm.Tick(quiet, true, 35000);
    EXPECT_TRUE(step.hideButton && step.hidePopup);
    EXPECT_FALSE(alarm.ButtonShown());

    ZoneAlarmAnnouncer straight;
    straight.Tick({.active = true, .zone = 1, .zoneSound = {}, .popupText = L"A"}, false, 0);
    // When flying straight, the first quiet tick hides the button, and it is hidden only once.
    EXPECT_TRUE(straight.Tick(quiet, false, 400).hideButton);
    EXPECT_FALSE(straight.Tick(quiet, false, 800).hideButton);
}

TEST(DestinationMoved, DueFiveHundredMillisecondsAfterTheMoveOnce) {
    // Due stays false until Moved is called. It becomes true 500 ms after the move and is reported
    // only once.
    DestinationMoved moved;
    EXPECT_FALSE(moved.Due(10000));
    moved.Moved(10000);
    EXPECT_FALSE(moved.Due(10499));
    EXPECT_TRUE(moved.Due(10500));
    EXPECT_FALSE(moved.Due(11000));
}

TEST(TaskAltitudeWarning, LimitsByPhase) {
    const TaskAltitudeLimits limits{.beforeLimits = true, .maxAltBefore = 1500.0F,
                                    .altMarginBefore = 100.0F, .onTaskLimits = false,
                                    .maxAltOnTask = 3000.0F, .altMarginOnTask = 0.0F};
    // With the before-start limits on, the limit is the maximum less the margin: 1500 - 100 =
    // 1400. With the on-task limits off, the limit is 100000, so no altitude can reach it.
    EXPECT_FLOAT_EQ(limits.Limit(true), 1400.0F);
    EXPECT_FLOAT_EQ(limits.Limit(false), 100000.0F);
    TaskAltitudeLimits noBefore = limits;
    noBefore.beforeLimits = false;
    TaskAltitudeWarning warning;
    EXPECT_FALSE(warning.Tick(9000.0F, true, noBefore, {}, 0).warn);
}

TEST(TaskAltitudeWarning, WarnsOnceRearmsAfterFiveMinutesAndHidesFiveSecondsAfterDropping) {
    const TaskAltitudeLimits limits{.beforeLimits = true, .maxAltBefore = 1500.0F,
                                    .altMarginBefore = 100.0F};
    TaskAltitudeWarning warning;
    // The comparison is strictly above: 1400 does not warn, 1401 does.
    EXPECT_FALSE(warning.Tick(1400.0F, true, limits, {}, 0).warn);  // at the limit
    EXPECT_TRUE(warning.Tick(1401.0F, true, limits, {}, 1000).warn);
    // The pilot closed the popup: no new warning until 300 s have passed.
    EXPECT_FALSE(warning.Tick(1500.0F, true, limits, {}, 2000).warn);
    // After the warning at 1000, no new warning comes until more than 300 s later. 301000 is
    // exactly 300 s, so the warning re-arms at 301001 and fires on the next tick above the limit.
    EXPECT_FALSE(warning.Tick(1500.0F, true, limits, {}, 301000).warn);
    EXPECT_FALSE(warning.Tick(1500.0F, true, limits, {}, 301001).warn);  // re-armed
    EXPECT_TRUE(warning.Tick(1500.0F, true, limits, {}, 301400).warn);

    // Shown as kind 2: hidden 5 s after the last tick above the limit.
    const PopupState shown{.shown = true, .kind = 2};
    // Kind 2 marks this warning's own popup. Its last tick above the limit is at 302000, so the
    // popup is hidden at 307000, 5 s later, and only once.
    warning.Tick(1500.0F, true, limits, shown, 302000);
    EXPECT_FALSE(warning.Tick(1300.0F, true, limits, shown, 306999).hidePopup);
    EXPECT_TRUE(warning.Tick(1300.0F, true, limits, shown, 307000).hidePopup);
    EXPECT_FALSE(warning.Tick(1300.0F, true, limits, shown, 308000).hidePopup);

    // Another popup (kind 4) took over: it is not hidden.
    TaskAltitudeWarning other;
    other.Tick(1500.0F, true, limits, shown, 0);
    other.Tick(1500.0F, true, limits, {.shown = true, .kind = 4}, 100);
    // The popup shown now is kind 4, not this warning's own, so dropping below the limit leaves it
    // alone.
    EXPECT_FALSE(other.Tick(1300.0F, true, limits, {.shown = true, .kind = 4}, 9000).hidePopup);
}

}  // namespace
}  // namespace map
