/*
 * Shows glide::CompassOptions in the compass page's fields. values_ is built from the running
 * compass settings and the speed unit, OnInitDialog labels that unit from the string table,
 * DoDataExchange keeps each field within its range, and OnApply passes values_ to
 * CompassOptions::Apply with the store, the shared settings and the wind state.
 */
#include "frame/options/compass_page.h"

#include <utility>

#include "platform/settings_store.h"
#include "resources/ids/options_general.h"
#include "resources/ids/strings_options.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_general::compass_page::kCompassPage;
using xrc::options_general::compass_page::kCompassSpeedUnit;
using xrc::options_general::compass_page::kCorrection;
using xrc::options_general::compass_page::kHeadingsTrue;
using xrc::options_general::compass_page::kSpeedMaximum;
using xrc::options_general::compass_page::kSpeedMinimum;
using xrc::options_general::compass_page::kSpeedTolerance;
using xrc::options_general::compass_page::kTurnTolerance;
using ids::kIdsFirstCompassSpeedUnit;

}  // namespace

COptionsCompass::COptionsCompass(platform::SettingsStore& store,
                                 core::SharedValue<gps::CompassSettings>& settings,
                                 const core::UnitSettings& units, glide::WindState& wind,
                                 services::StringTable strings)
    : COptionsPage(store, kCompassPage, "Compass"),
      settings_(settings),
      wind_(wind),
      values_(glide::CompassOptions::FromRunning(settings.Get(), units.speed)),
      strings_(std::move(strings)) {}

void COptionsCompass::OnInitDialog() {
    // The unit name's string id is the first id plus the unit's enum value, so unit 2 shows string
    // kIdsFirstCompassSpeedUnit + 2; those strings must stay in enum order.
    SetLabel(kCompassSpeedUnit,
             strings_.Text(kIdsFirstCompassSpeedUnit + static_cast<unsigned>(values_.speedUnit)));
}

void COptionsCompass::DoDataExchange(gui::CDataExchange* pDX) {
    // The three speed ranges come from values_ and so follow its speed unit; the two limits after
    // them are fixed.
    const auto maximum = values_.SpeedMaximumRange();
    const auto minimum = values_.SpeedMinimumRange();
    const auto tolerance = values_.SpeedToleranceRange();
    gui::DDX_TextInRange(pDX, kSpeedMaximum, values_.speedMaximum, maximum.minimum,
                         maximum.maximum);
    gui::DDX_TextInRange(pDX, kSpeedMinimum, values_.speedMinimum, minimum.minimum,
                         minimum.maximum);
    gui::DDX_TextInRange(pDX, kSpeedTolerance, values_.speedTolerance, tolerance.minimum,
                         tolerance.maximum);
    gui::DDX_TextInRange(pDX, kTurnTolerance, values_.turnTolerance, 0.1F, 5.0F);
    // The correction is accepted from -180 to 180 inclusive.
    gui::DDX_TextInRange(pDX, kCorrection, values_.correction, -180.0F, 180.0F);
    gui::DDX_Check(pDX, kHeadingsTrue, values_.hcHdgTrue);
}

void COptionsCompass::OnApply() {
    values_.Apply(Store(), settings_, wind_);
}

}  // namespace frame
