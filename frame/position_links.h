#pragma once
// What the fix-processing thread asks of the position page, callable from
// any thread: whether the page shows its terrain profile (so that the
// leg's profile is handed over and the page's fields are left alone), and
// a repaint of the fields after new values. The program's display links
// (fix::DisplayLinks) forward to these.

#include <atomic>

#include "platform/window_messages.h"

namespace frame {

// Posted to the page for a repaint of its fields.
inline constexpr unsigned kPositionPageRepaint = platform::WM_APP + 3;

// What other threads read of the position page. The page owns it and hands
// it out as a shared pointer, so that a reader outlives the page safely at
// exit. The page writes (UI thread), any thread reads.
struct PositionPageStatus {
    // The page shows its terrain profile: set whenever it paints or its
    // view mode changes, cleared when the page goes.
    std::atomic<bool> showsProfile{false};
};

// Queues a repaint of the page; nothing while it does not exist.
void InvalidatePositionPage();

}  // namespace frame
