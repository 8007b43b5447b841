#pragma once
// The alarm-zone options page (template 231): QNH, transition altitude, the
// guards around airspace and the alarm switches. Its values are
// map/alarm_zone_options.h; this is its window. UI thread only.

#include "frame/options/options_page.h"
#include "frame/options/view_link.h"
#include "map/alarm_zone_options.h"

class wxFocusEvent;

namespace frame {

class COptionsAlarmZones final : public CScrolledPropertyPage {
  public:
    // `qnh`: the fix thread's hand-over of the pilot's QNH; `views`: the
    // main window's link, which rebuilds the map's enlarged zones (both
    // outlive the page).
    COptionsAlarmZones(platform::SettingsStore& store, ViewLink& views,
                       core::SharedValue<map::AlarmZoneSettings>& settings,
                       core::SharedValue<core::AltitudeWarningSettings>& altitudes,
                       gps::QnhHandOver& qnh, const core::UnitSettings& units);
    void OnApply() override;

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX) override;
    void OnInitDialog() override;
    void OnQnhFocus(wxFocusEvent& event);

    ViewLink& views_;
    core::SharedValue<map::AlarmZoneSettings>& settings_;
    core::SharedValue<core::AltitudeWarningSettings>& altitudes_;
    gps::QnhHandOver& qnh_;
    map::AlarmZoneOptions shown_;
    map::AlarmZoneOptions values_;
    int alarmDisplayed_ = 1;  // the box shows the inverse of "off, no display"
};

}  // namespace frame
