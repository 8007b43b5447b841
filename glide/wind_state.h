#pragma once
// The glide computer's wind state, owned together: the current wind
// (glide/current_wind.h), the heading method's two lines
// (glide/heading_wind.h), the wind history with its cursor and the map's
// wind indicator redraw (glide/wind_history.h), and the wind estimator
// (glide/wind_estimation.h). The program owns one (glide::GlideState) and
// hands it to the fix commit, the fix thread's pass, the map, the position
// page and the wind dialog; a test owns its own.

#include <atomic>
#include <cstddef>
#include <deque>

#include "glide/current_wind.h"
#include "glide/heading_wind.h"
#include "glide/wind_estimation.h"
#include "glide/wind_history.h"
#include "platform/critical_section.h"

namespace glide {

struct WindState {
    // The wind lock: guards the current wind, the heading method's lines and
    // the history with its cursor. Taken before a display text's own lock;
    // never held while waiting for a window or another thread.
    mutable platform::CriticalSection lock;
    Wind current;                          // under lock
    HeadingWindLines headingLines;         // under lock
    std::deque<WindHistoryEntry> history;  // under lock, newest first
    std::size_t cursor = 0;                // under lock
    // Null: nothing to redraw.
    std::atomic<WindIndicatorRedraw> redraw{nullptr};
    // A ring of 10, no notify window until the main window sets it; its own
    // lock is a leaf.
    CWindEstimator estimator;
};

}  // namespace glide
