/*
 * Wraps the FLARM library's traffic window: Open asks the library to create it under the map, Fit
 * keeps it square at the top right, and Close asks the library to close it, each checking the
 * global FLARM object and the entry point it needs.
 */
#include "map/flarm_traffic_window.h"

#include <atomic>

#include "map/map_child_layout.h"

namespace map {

void FlarmTrafficWindow::Open(wxWindow& map) {
    CFLARMobject* flarm = g_pFlarmObject.load(std::memory_order_acquire);
    if (flarm == nullptr || flarm_ == nullptr || flarm_->entryPoints.createTcasWindow == nullptr)
        return;
    // window_ is whatever the library returns, which may be null.
    window_ = static_cast<wxWindow*>(
        flarm_->entryPoints.createTcasWindow(flarm, static_cast<wxWindow*>(&map), kFlarmWindowId));
}

void FlarmTrafficWindow::Close() {
    if (window_ == nullptr) return;
    // Cleared before the library call, so the window is forgotten even when the library or its
    // close entry is gone.
    window_ = nullptr;
    CFLARMobject* flarm = g_pFlarmObject.load(std::memory_order_acquire);
    if (flarm != nullptr && flarm_ != nullptr && flarm_->entryPoints.closeWindow != nullptr)
        flarm_->entryPoints.closeWindow(flarm);
}

void FlarmTrafficWindow::Fit(wxSize client) {
    if (window_ == nullptr) return;
    const int side = FlarmWindowSide(client.x, client.y);
    window_->SetSize(client.x - side, 0, side, side);
    auto* sized = new wxSizeEvent(wxSize(side, side), window_->GetId());
    sized->SetEventObject(window_);
    // The size event is queued, not sent, so the window receives it later from the event loop.
    wxQueueEvent(window_, sized);
}

}  // namespace map
