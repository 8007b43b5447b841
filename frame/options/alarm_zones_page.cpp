/*
 * Shows the alarm-zone values of map::AlarmZoneOptions in the page's fields. The constructor takes
 * a snapshot of the running settings into shown_ and copies it into values_, which the fields
 * edit. OnInitDialog labels the units and derives the display box from values_, DoDataExchange
 * moves values between the fields and values_ within ranges that values_ computes, and OnApply
 * hands both copies to AlarmZoneOptions::Apply.
 */
#include "frame/options/alarm_zones_page.h"

#include "core/settings_values.h"
#include "gps/settings_values.h"
#include "platform/settings_store.h"
#include "resources/ids/options_general.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_general::alarm_zones_page::kAlarmOff;
using xrc::options_general::alarm_zones_page::kAlarmZonesPage;
using xrc::options_general::alarm_zones_page::kExactCheck;
using xrc::options_general::alarm_zones_page::kGuardAbove;
using xrc::options_general::alarm_zones_page::kGuardAboveUnit;
using xrc::options_general::alarm_zones_page::kGuardBelow;
using xrc::options_general::alarm_zones_page::kHorizontalGuard;
using xrc::options_general::alarm_zones_page::kHorizontalGuardUnit;
using xrc::options_general::alarm_zones_page::kPressureAltitude;
using xrc::options_general::alarm_zones_page::kQnh;
using xrc::options_general::alarm_zones_page::kQnhUnit;
using xrc::options_general::alarm_zones_page::kShowAlarm;
using xrc::options_general::alarm_zones_page::kShowEnlarged;
using xrc::options_general::alarm_zones_page::kTransition;
using xrc::options_general::alarm_zones_page::kTransitionUnit;

}  // namespace

// values_(shown_) works only because shown_ is declared before values_, since members are built in
// declaration order; shown_ keeps the values as they were when the page opened.
COptionsAlarmZones::COptionsAlarmZones(platform::SettingsStore& store, ViewLink& views,
                                       core::SharedValue<map::AlarmZoneSettings>& settings,
                                       core::SharedValue<core::AltitudeWarningSettings>& altitudes,
                                       gps::QnhHandOver& qnh, const core::UnitSettings& units)
    : CScrolledPropertyPage(store, kAlarmZonesPage, "Airspace"),
      views_(views),
      settings_(settings),
      altitudes_(altitudes),
      qnh_(qnh),
      shown_(map::AlarmZoneOptions::FromRunning(settings.Get(), altitudes.Get(), qnh, units)),
      values_(shown_) {}

void COptionsAlarmZones::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    // Units are fixed when the page opens; the m/ft choice for altitudes is separate from the one
    // for the horizontal guard.
    const wxString altUnit = values_.metres ? "[ m ]" : "[ ft ]";
    SetLabel(kGuardAboveUnit, altUnit);
    SetLabel(kTransitionUnit, altUnit);
    SetLabel(kHorizontalGuardUnit, values_.horMetres ? "[ m ]" : "[ ft ]");
    // QNH is typed in tenths of a hectopascal or hundredths of an inch of mercury, so 1013.2 hPa
    // is entered as 10132.
    SetLabel(kQnhUnit, values_.hectopascal ? "[0.1 hPa]" : "[0.01 inHg]");
    // Ticked (1) when "off, no display" is 0, and unticked otherwise.
    alarmDisplayed_ = values_.permanentSuaAlarmOffNoDisplay != 0 ? 0 : 1;
    // The focus handler is bound only when the field exists; focus may reach the field by click or
    // by Tab.
    if (wxWindow* qnh = FindWindow(kQnh)) qnh->Bind(wxEVT_SET_FOCUS, &COptionsAlarmZones::OnQnhFocus, this);
    if (wxWindow* transition = FindWindow(kTransition)) transition->SetFocus();
}

// A QNH the pilot types must not be overwritten by the automatic estimate.
void COptionsAlarmZones::OnQnhFocus(wxFocusEvent& event) {
    qnh_.StopAutomatic();
    event.Skip();
}

void COptionsAlarmZones::DoDataExchange(gui::CDataExchange* pDX) {
    // Every range is recomputed from values_ on each exchange, so it follows the unit flags.
    const auto qnh = values_.QnhRange();
    gui::DDX_TextInRange(pDX, kQnh, values_.qnh, static_cast<int>(qnh.minimum),
                         static_cast<int>(qnh.maximum));
    const auto transition = values_.TransitionRange();
    gui::DDX_TextInRange(pDX, kTransition, values_.transitionAltitude, transition.minimum,
                         transition.maximum);
    const auto above = values_.GuardAboveRange();
    gui::DDX_TextInRange(pDX, kGuardAbove, values_.altGuardAbove, above.minimum, above.maximum);
    const auto below = values_.GuardBelowRange();
    gui::DDX_TextInRange(pDX, kGuardBelow, values_.altGuardBelow, below.minimum, below.maximum);
    const auto horizontal = values_.HorGuardRange();
    gui::DDX_TextInRange(pDX, kHorizontalGuard, values_.horGuard, horizontal.minimum,
                         horizontal.maximum);
    gui::DDX_Check(pDX, kExactCheck, values_.exactSuaCheck);
    gui::DDX_Check(pDX, kShowEnlarged, values_.showEnlarged);
    gui::DDX_Check(pDX, kPressureAltitude, values_.pressureAltForZones);
    gui::DDX_Check(pDX, kAlarmOff, values_.permanentSuaAlarmOff);
    gui::DDX_Check(pDX, kShowAlarm, alarmDisplayed_);
    // Only on save is the tick written back, inverted: a ticked box stores 0.
    if (pDX->m_bSaveAndValidate) values_.permanentSuaAlarmOffNoDisplay = alarmDisplayed_ != 0 ? 0 : 1;
}

void COptionsAlarmZones::OnApply() {
    // The lambda that rebuilds the map's enlarged zones through views_ is handed to Apply, which
    // decides whether it runs.
    values_.Apply(Store(), shown_, settings_, altitudes_, qnh_,
                  [this] { views_.RebuildEnlargedZones(); });
}

}  // namespace frame
