#pragma once
// Makes a top-level window's native window before it is first shown.
//
// With a window manager, wx on GTK holds a top-level window's first Show()
// back until the manager has told the size of its decorations, and then
// shows it with a placeholder allocation two pixels wide: GTK lays out the
// menu bar and toolbar in that width and prints criticals and warnings
// before the real size arrives. A window realized beforehand is laid out at
// its own size and shown at once; without a window manager nothing changes.
// UI thread only.

class wxTopLevelWindow;

namespace platform::gui {

// Realizes the window's widget tree at its present size. Does nothing when
// the toolkit's call cannot be found.
void RealizeBeforeShow(wxTopLevelWindow& window);

}  // namespace platform::gui
