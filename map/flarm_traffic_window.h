#pragma once
// The FLARM library's traffic window on the map: a child of the map window
// (id 1300) that the library makes and closes, a square in the map's top
// right corner. Without FLARM, or when the library gives none, there is
// none. UI thread.

#include <wx/window.h>

#include "services/flarm_library.h"

namespace map {

class FlarmTrafficWindow {
  public:
    // `flarm`, the FLARM library (null: none), outlives it.
    explicit FlarmTrafficWindow(const services::FlarmLibrary* flarm) : flarm_(flarm) {}
    // Closes the window when it is still open.
    ~FlarmTrafficWindow() { Close(); }
    FlarmTrafficWindow(const FlarmTrafficWindow&) = delete;
    FlarmTrafficWindow& operator=(const FlarmTrafficWindow&) = delete;

    // Asks the library for its window in `map`.
    void Open(wxWindow& map);
    // Tells the library to close it; nothing when none is open.
    void Close();
    // The window, or null without one.
    wxWindow* Window() const { return window_; }
    // Places it in the top right corner of a map of `client` size and tells
    // it its side by a size message of its own.
    void Fit(wxSize client);

  private:
    const services::FlarmLibrary* flarm_;
    wxWindow* window_ = nullptr;
};

}  // namespace map
