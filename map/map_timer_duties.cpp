/*
 * Each map timer duty is a small state machine. Each Tick or Due takes the steady time and its
 * inputs, changes only its own members, and returns flags or a sound name for the window to act
 * on. The speed director instead counts down a shared atomic hold-off. Timed holds compare
 * differences of SteadyMs, with -1 marking a timestamp that is not running.
 */
#include "map/map_timer_duties.h"

#include <algorithm>
#include <cmath>

namespace map {
namespace {

constexpr int kIdleCount = 10;   // ticks of silence after the director was idle
constexpr int kMinimumGap = 4;   // ticks between two director sounds, at least

// Larger speed errors speak sooner. Airspeed 6 knots under the speed to fly gives 20 - 6 = 14
// ticks until the next sound. Any error of 16 or more is floored at 4 ticks.
int DirectorGap(float difference) {
    return std::max(kMinimumGap, kSoundHoldOffTicks - static_cast<int>(std::trunc(difference)));
}

}  // namespace

FixAgeStep AdvanceFixAge(double& ageHours, int periodMs, bool noFixMarkSet) {
    // Example: with a 1000 ms period each tick adds about 0.000278 h. The port counts as quiet
    // only while the age is under 18 s (0.005 h), and the fix stops being current after 40 ticks
    // (0.011 h is 39.6 s).
    ageHours += periodMs / 3600000.0;
    FixAgeStep step;
    step.clearDataReceived = ageHours < kFreshFixHours;
    step.fixCurrent = ageHours <= kValidFixHours;
    step.clearNoFixMark = step.fixCurrent && noFixMarkSet;
    step.setNoFixMark = !step.fixCurrent;
    return step;
}

std::wstring SpeedDirectorTick(const SpeedDirectorInput& in, std::atomic<int>& holdOff) {
    if (in.circling || !in.polarFitted || !in.enabled || in.airspeed <= 10.0F ||
        in.groundSpeedKnots <= 1.0F) {
        // Any idle condition parks holdOff at 10, so the first sound after it comes no sooner than
        // ten ticks later.
        holdOff = kIdleCount;
        return {};
    }
    std::wstring sound;
    // Inside the tolerance band nothing plays but the count still falls below zero, so the first
    // error after a calm stretch plays at once.
    if (holdOff.load() <= 0) {
        if (in.airspeed < in.speedToFly - in.tolerance) {
            sound = kFlyFasterSound;
            holdOff = DirectorGap(in.speedToFly - in.airspeed);
        } else if (in.airspeed > in.speedToFly + in.tolerance) {
            sound = kFlySlowerSound;
            holdOff = DirectorGap(in.airspeed - in.speedToFly);
        }
    }
    // A gap of 14 becomes 13 here, so the next sound can come 14 ticks later.
    --holdOff;
    return sound;
}

bool GpsBackNote::Due(bool backShown, SteadyMs now) {
    // A tick without the note resets the start, so kShownMs must pass in one unbroken stretch.
    if (!backShown) {
        since_ = -1;
        return false;
    }
    if (since_ < 0) since_ = now;
    if (now - since_ < kShownMs) return false;
    // Reset after firing: a note still up starts a fresh 10 s count.
    since_ = -1;
    return true;
}

ZoneAlarmStep ZoneAlarmAnnouncer::Tick(const ZoneAlarmVerdict& verdict, bool circling,
                                       SteadyMs now) {
    ZoneAlarmStep step;
    if (verdict.active && verdict.zone != 0) {
        quietSince_ = -1;
        // A new zone replaces the alarm, sound and popup at once, even while the button for
        // another zone shows. After ButtonHidden, a zone still active is announced again.
        if (!buttonShown_ || verdict.zone != announced_) {
            buttonShown_ = popupShown_ = true;
            announced_ = verdict.zone;
            step.showButton = step.showPopup = step.soundStarted = true;
            step.sound = verdict.zoneSound.empty() ? std::wstring(kZoneAlarmSound) : verdict.zoneSound;
            popupEnd_ = now + kPopupMs;
        } else if (popupShown_ && now >= popupEnd_) {
            popupShown_ = false;
            step.hidePopup = true;
        }
        return step;
    }
    if (!buttonShown_) return step;
    // The quiet time counts from the first inactive tick. While circling, the button is kept for
    // 30 s of quiet; otherwise it goes on the first quiet tick.
    if (quietSince_ < 0) quietSince_ = now;
    if (circling && now - quietSince_ < kCirclingHoldMs) return step;
    step.hidePopup = popupShown_;
    step.hideButton = true;
    buttonShown_ = popupShown_ = false;
    announced_ = 0;
    quietSince_ = -1;
    return step;
}

bool DestinationMoved::Due(SteadyMs now) {
    // -1 means no move is pending. Calling Moved again before the delay restarts the 500 ms.
    if (movedAt_ < 0 || now - movedAt_ < kDelayMs) return false;
    movedAt_ = -1;
    return true;
}

float TaskAltitudeLimits::Limit(bool beforeStart) const {
    constexpr float kNoLimit = 100000.0F;
    // Example: a maximum of 1500 with a margin of 100 gives 1400. A limit that is off gives
    // 100000, which no altitude exceeds.
    if (beforeStart) return beforeLimits ? maxAltBefore - altMarginBefore : kNoLimit;
    return onTaskLimits ? maxAltOnTask - altMarginOnTask : kNoLimit;
}

TaskAltitudeLimits TaskAltitudeLimits::FromWorking(float before, float onTask) {
    TaskAltitudeLimits limits;
    // Both flags are on and the margins stay 0, so Limit returns the working values as given,
    // 100000 included.
    limits.beforeLimits = limits.onTaskLimits = true;
    limits.maxAltBefore = before;
    limits.maxAltOnTask = onTask;
    return limits;
}

TaskWarningStep TaskAltitudeWarning::Tick(float altitude, bool beforeStart,
                                          const TaskAltitudeLimits& limits, PopupState popup,
                                          SteadyMs now) {
    TaskWarningStep step;
    if (altitude > limits.Limit(beforeStart)) {
        // One warning per stretch above the limit. While above, warned_ blocks repeats until
        // kRearmMs has passed with no popup showing; the tick after that warns again.
        if (!popup.shown && !warned_) {
            step.warn = true;
            warned_ = true;
            warnedAt_ = now;
        } else if (!popup.shown && now - warnedAt_ > kRearmMs) {
            warned_ = false;
        }
        // The warning's popup stays up for a while after the altitude
        // dropped below the limit; another kind of popup takes it over.
        if (popup.shown && popup.kind == 2) dueAt_ = now + kSecondPopupMs;
        if (popup.shown && popup.kind == 4) dueAt_ = -1;
        return step;
    }
    // Once below the limit, a kind-2 popup is hidden 5 s after the last tick that saw it above. If
    // by then another kind shows, nothing is hidden.
    if (dueAt_ >= 0 && now >= dueAt_) {
        step.hidePopup = popup.shown && popup.kind == 2;
        dueAt_ = -1;
    }
    return step;
}

}  // namespace map
