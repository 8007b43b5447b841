#pragma once
// The team options page (template 289): team codes on or off, the
// convention or private key, the grid level and the centre, picked from the
// waypoints or typed in degrees, minutes and seconds. Its values and checks
// are nav/team_options.h; this is its window. UI thread only.

#include <string>

#include "frame/frame_settings.h"
#include "frame/options/options_page.h"
#include "frame/waypoint_objects.h"
#include "nav/team_options.h"

class wxCommandEvent;

namespace frame {

class COptionsTeam final : public COptionsPage {
  public:
    // `settings` and `objects` (for the waypoint picker)
    // outlive the page.
    COptionsTeam(platform::SettingsStore& store, const FrameSettings& settings,
                 WaypointObjects objects);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;
    void OnCodeTyped(wxCommandEvent& event);
    void OnPickCentre(wxCommandEvent& event);
    void ShowCentre(double lonWest, double latitude);

    FrameSettings settings_;
    WaypointObjects objects_;
    nav::TeamOptions values_;
    int south_ = 0;  // 0 north, 1 south
    int east_ = 0;   // 0 east, 1 west
    double lonFields_[3] = {};
    double latFields_[3] = {};
};

}  // namespace frame
