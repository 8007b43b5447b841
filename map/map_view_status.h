#pragma once
// MapViewStatus: what other threads and panes read of the map.

#include <atomic>

#include "map/map_view_model.h"
#include "map/map_view_rules.h"

namespace map {

// What other threads and panes read of the map window. The map's
// document owns it and hands it out as a shared pointer, so that a reader outlives
// the window safely at exit. Any thread.
struct MapViewStatus {
    // The window handled the first committed fix.
    std::atomic<bool> haveFix{false};
    // The display mode (DisplayMode), as the fix thread and the replay read it.
    std::atomic<int> displayMode{kMovingMap};
    // The thermal view (the zoomed map the pilot asked for) is shown: the
    // fix commit then runs the drift update on every fix with a course,
    // circling or not. Any other display mode lowers it.
    std::atomic<bool> driftUpdate{false};
    // The replay waits while the pilot holds the glide-mode button during
    // a replay.
    std::atomic<bool> replayHold{false};
    // The overlay map is drawn: the frame's overlay command switches it
    // (not stored).
    std::atomic<bool> overlayShown{true};
    // Ticks of the map timer before the map starts a sound of its own (the
    // speed director); whoever plays a sound, on any thread, holds it off
    // (kSoundHoldOffTicks).
    std::atomic<int> soundHoldOff{0};
    // The glide-mode button's picture, one of map_view_rules.h's kGlide...
    // values (replay running, polar in use, not used, constant glide
    // speed), as the frame's commands read it.
    std::atomic<int> glideModeImage{kGlideReplayRunning};
};

}  // namespace map
