/*
 * Keeps the wind history and its cursor in WindState under state.lock. FormatWindText adds a line
 * for the current wind at the head and trims the tail. The other functions copy, step or clear the
 * history under the same lock. The map's redraw callback is read atomically and called only after
 * the lock is released.
 */
#include "glide/wind_history.h"

#include <algorithm>

#include "core/settings_values.h"
#include "glide/current_wind.h"
#include "glide/wind_state.h"
#include "gps/nav_fix.h"
#include "texts/display_texts.h"
#include "texts/wind_texts.h"

namespace glide {
namespace {

// Prefers GPS altitude when its flag is 1, then a known pressure altitude, else the
// default-constructed value.
texts::WindLineAltitude PublishedAltitude(const gps::NavSnapshot& nav) {
    if (nav.gpsAltitudeValid == 1) return {texts::WindLineAltitude::Kind::kGps, nav.gpsAltitude};
    if (nav.pressureKnown) return {texts::WindLineAltitude::Kind::kPressure, nav.pressureAltitude};
    return {};
}

// Under the state's lock.
std::optional<WindHistoryEntry> AtCursor(const WindState& state) {
    // Checked before indexing with the cursor; callers hold the lock.
    if (state.history.empty()) return std::nullopt;
    return state.history[state.cursor];
}

}  // namespace

void FormatWindText(WindState& state, texts::DisplayTexts& texts, const gps::NavSnapshot& fix,
                    const core::UnitSettings& units) {
    const texts::WindLineAltitude altitude = PublishedAltitude(fix);
    const int altitudeUnit = units.alt;
    const int speedUnit = units.speed;
    {
        const platform::CriticalSectionLock lock(state.lock);
        const gps::WindRecord wind = ToWindRecord(CurrentWind(state));
        state.history.push_front(
            {texts::WindHistoryLine(wind, altitude, altitudeUnit, speedUnit), wind});
        // The 81st entry pushes out the oldest, keeping kWindHistoryLength.
        if (state.history.size() > kWindHistoryLength) state.history.pop_back();
        texts.WindText.Set(texts::WindDisplayText(wind, speedUnit));
        // Back to the head, so the newly added line is the one at the cursor.
        state.cursor = 0;
    }
    // Loaded once and called after the locked block ends, so the callback runs without state.lock
    // held.
    if (const WindIndicatorRedraw redraw = state.redraw.load()) redraw();
}

std::vector<WindHistoryEntry> WindHistory(const WindState& state) {
    const platform::CriticalSectionLock lock(state.lock);
    return {state.history.begin(), state.history.end()};
}

std::optional<WindHistoryEntry> WindHistoryAtCursor(const WindState& state) {
    const platform::CriticalSectionLock lock(state.lock);
    return AtCursor(state);
}

std::optional<WindHistoryEntry> StepWindHistoryCursor(WindState& state, int step) {
    const platform::CriticalSectionLock lock(state.lock);
    if (state.history.empty()) return std::nullopt;
    // Done in long long so a negative step cannot wrap: with 5 entries and cursor 3, step 4 gives
    // 4 and step -10 gives 0.
    const auto last = static_cast<long long>(state.history.size()) - 1;
    state.cursor = static_cast<std::size_t>(
        std::clamp(static_cast<long long>(state.cursor) + step, 0LL, last));
    return AtCursor(state);
}

void ClearWindHistory(WindState& state) {
    const platform::CriticalSectionLock lock(state.lock);
    state.history.clear();
    state.cursor = 0;
}

bool WindIndicatorRedrawInstalled(const WindState& state) {
    return state.redraw.load() != nullptr;
}

void SetWindIndicatorRedraw(WindState& state, WindIndicatorRedraw redraw) {
    state.redraw = redraw;
}

}  // namespace glide
