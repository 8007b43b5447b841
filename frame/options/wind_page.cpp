/*
 * Runs the wind options page over a glide::WindOptions copy of the running wind settings, with
 * speeds shown in the pilot's speed unit. The data exchange moves the minimum turn, method,
 * trigger and minimum speed between the controls and that copy. OnApply hands the copy to the
 * store, the shared settings and the wind state. Choosing a method radio button re-enables and
 * reselects the three trigger buttons at once. The same update runs after each load exchange.
 */
#include "frame/options/wind_page.h"

#include <utility>

#include <wx/radiobut.h>

#include "core/settings_values.h"
#include "platform/settings_store.h"
#include "resources/ids/options_general.h"
#include "resources/ids/strings_options.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_general::wind_page::kFirstMethod;
using xrc::options_general::wind_page::kFirstTrigger;
using xrc::options_general::wind_page::kMinimumSpeed;
using xrc::options_general::wind_page::kMinimumTurn;
using xrc::options_general::wind_page::kSpeedUnit;
using xrc::options_general::wind_page::kWindPage;
// The method radio buttons have consecutive ids starting at kFirstMethod, so an event's id minus
// kFirstMethod is the method index.
constexpr int kMethodCount = 6;
using ids::kIdsFirstWindSpeedUnit;

}  // namespace

COptionsWinds::COptionsWinds(platform::SettingsStore& store,
                             core::SharedValue<gps::WindSettings>& settings,
                             const core::SharedValue<core::UnitSettings>& units,
                             glide::WindState& wind, services::StringTable strings)
    : CScrolledPropertyPage(store, kWindPage, "Wind"),
      settings_(settings),
      units_(units),
      wind_(wind),
      values_(glide::WindOptions::FromRunning(settings.Get(), units.Get().speed)),
      strings_(std::move(strings)) {
    for (int i = 0; i < kMethodCount; ++i) {
        Bind(wxEVT_RADIOBUTTON, &COptionsWinds::OnMethod, this, kFirstMethod + i);
    }
}

void COptionsWinds::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    // The unit label's string id is the first unit's id plus the speed unit's index.
    SetLabel(kSpeedUnit,
             strings_.Text(kIdsFirstWindSpeedUnit + static_cast<unsigned>(units_.Get().speed)));
}

void COptionsWinds::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_TextInRange(pDX, kMinimumTurn, values_.minimumTurn, 5, 90);
    gui::DDX_Radio(pDX, kFirstMethod, values_.method);
    gui::DDX_Radio(pDX, kFirstTrigger, values_.computeOn);
    // The allowed speed range comes from the options, expressed in the shown unit.
    gui::DDX_TextInRange(pDX, kMinimumSpeed, values_.minimumSpeed, values_.SpeedMinimum(),
                         values_.SpeedMaximum());
    // This runs only on load; on save the trigger buttons already reflect the pilot's clicks.
    if (!pDX->m_bSaveAndValidate) ShowTriggerChoices(values_.method);
}

void COptionsWinds::OnMethod(wxCommandEvent& event) {
    ShowTriggerChoices(event.GetId() - kFirstMethod);
}

void COptionsWinds::ShowTriggerChoices(int method) {
    // current stays -1 when no trigger button is checked, and TriggerChoicesFor then decides the
    // selection.
    int current = -1;
    for (int i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<wxRadioButton*>(FindWindow(kFirstTrigger + i));
        if (button != nullptr && button->GetValue()) current = i;
    }
    const glide::TriggerChoices choices = glide::TriggerChoicesFor(method, current);
    for (int i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<wxRadioButton*>(FindWindow(kFirstTrigger + i));
        if (button == nullptr) continue;
        button->Enable(choices.enabled[i]);
        // Only the chosen button is set; wxWidgets radio groups uncheck the others.
        if (i == choices.selected) button->SetValue(true);
    }
}

void COptionsWinds::OnApply() {
    values_.Apply(Store(), settings_, wind_);
}

}  // namespace frame
