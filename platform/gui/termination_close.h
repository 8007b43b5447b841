#pragma once
// A program's close after a termination signal, run once every modal loop
// has ended. A dialog ended while another was open above it hides, yet its
// event loop goes on running until the loops above it return; closing a
// window from inside such a loop would destroy dialogs that still run. The
// close made here waits for the dialogs to be ended, ends each loop that a
// signal left running (innermost first, one per turn of the event loop),
// and then runs the program's own close from the outermost loop.
//
// For a program whose main window is itself a modal dialog the dialog's own
// loop is among those ended, and `close` may be empty. UI thread only.

#include <functional>

namespace platform::gui {

// What to pass to TerminationWatch as the program's close.
std::function<void()> CloseOnceModalLoopsEnd(std::function<void()> close = {});

}  // namespace platform::gui
