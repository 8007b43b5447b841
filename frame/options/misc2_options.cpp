/*
 * Converts the second miscellaneous page's values between the running settings and display units.
 * FromRunning reads the shared settings, plus the store for the start MacCready and the sticky
 * display. It converts speed and climb from knots with the unit factors and rounds them to the
 * page's steps. Apply calls FromRunning again and compares: only fields the pilot changed are
 * converted back, so an untouched value keeps its unrounded running value. Apply updates the
 * shared settings first and then writes the store keys.
 */
#include "frame/options/misc2_options.h"

#include <cmath>

#include "core/rounding.h"
#include "core/settings_values.h"
#include "core/units.h"
#include "glide/settings_values.h"
#include "map/settings_values.h"
#include "platform/numbers.h"
#include "texts/display_units.h"

namespace frame {
namespace {

constexpr char kMisc[] = "Options\\Miscellaneous";
constexpr char kSettings[] = "Settings";
constexpr float kGearWarningOff = -1000.0F;

// Feet to whole display units, rounded half away from zero by lround; in feet, 700.6 becomes 701.
int GearDisplay(float feet, bool metres) {
    return static_cast<int>(std::lround(metres ? feet / core::f32::kFeetPerMetre : feet));
}

}  // namespace

Misc2Options Misc2Options::FromRunning(const platform::SettingsStore& store,
                                       const FrameSettings& settings) {
    Misc2Options o;
    // An altitude unit index of 1 or above counts as metres.
    const core::UnitSettings units = settings.core.units.Get();
    o.metres = units.alt >= 1;
    o.speedFactor = texts::SpeedUnit(units.speed).factor;
    o.climbFactor = texts::ClimbUnit(units.vario).factor;
    const glide::DisplayTextSettings display = settings.glide.displayText.Get();
    o.showWhileCircling = display.showWhileCircling;
    const core::SpeedDirectorSettings director = settings.core.speedDirector.Get();
    // The tolerance is held in knots and is shown rounded to a 0.1 step; with a factor of 2, 1.23
    // knots shows as 2.46 and then 2.5.
    o.speedDirectorTolerance = core::RoundToStep(director.tolerance * o.speedFactor, 0.1F);
    o.gearWarnAt = GearDisplay(settings.core.altitudeWarnings.Get().gearWarnAt, o.metres);
    float macCready = 1.0F;
    // The start MacCready exists only as text in the store; text that does not parse, or parses to
    // a non-finite number, falls back to 1 knot.
    const std::string text = store.GetString(kMisc, "macReadyManualDef", std::string_view("1.00"));
    if (const auto scanned = platform::ScanFloat(text); scanned && std::isfinite(scanned->value)) {
        macCready = scanned->value;
    }
    o.macReadyManualDef = core::RoundToStep(macCready * o.climbFactor, 0.01F);
    o.loadMapAtStartup = settings.map.map.Get().loadMapAtStartup;
    o.showMcrWhileCircling = display.showMcrWhileCircling;
    o.stickyNavDisplay = static_cast<int>(store.GetInt(kSettings, "stickyNavDisplay", 0));
    o.speedDirector = director.on;
    return o;
}

// Rounded to the same 0.1 step as the value, so a bound and a value at that bound compare equal.
float Misc2Options::ToleranceMinimum() const {
    return core::RoundToStep(1.0F * speedFactor, 0.1F);
}

float Misc2Options::ToleranceMaximum() const {
    return core::RoundToStep(5.0F * speedFactor, 0.1F);
}

// Compares in knots; the 1e-4 slack lets a 10-knot value that came back slightly high after
// rounding and division still pass.
bool Misc2Options::MacCreadyInRange() const {
    const float knots = macReadyManualDef / climbFactor;
    return knots >= 0.0F && knots <= 10.0F + 1e-4F;
}

void Misc2Options::Apply(platform::SettingsStore& store, const FrameSettings& settings) const {
    // Values the pilot left as shown keep their unrounded running values.
    const Misc2Options running = FromRunning(store, settings);
    float tolerance = settings.core.speedDirector.Get().tolerance;
    // Converting an untouched tolerance would store its rounded form, for example 2.5 / 2 = 1.25
    // knots in place of 1.23.
    if (speedDirectorTolerance != running.speedDirectorTolerance) {
        tolerance = speedDirectorTolerance / speedFactor;
    }
    float gear = settings.core.altitudeWarnings.Get().gearWarnAt;
    if (gearWarnAt != running.gearWarnAt) {
        // A negative display value turns the warning off; otherwise metres are converted back to
        // feet.
        gear = gearWarnAt < 0
                   ? kGearWarningOff
                   : static_cast<float>(gearWarnAt) * (metres ? core::f32::kFeetPerMetre : 1.0F);
    }
    const float macCready = macReadyManualDef / climbFactor;

    settings.glide.displayText.Update([this](glide::DisplayTextSettings& s) {
        s.showWhileCircling = showWhileCircling;
        s.showMcrWhileCircling = showMcrWhileCircling;
    });
    settings.map.map.Update([this](map::MapSettings& s) { s.loadMapAtStartup = loadMapAtStartup; });
    settings.core.speedDirector.Set({.on = speedDirector, .tolerance = tolerance});
    settings.core.altitudeWarnings.Update(
        [gear](core::AltitudeWarningSettings& s) { s.gearWarnAt = gear; });

    store.WriteSignedInt(kMisc, "speedDirector", speedDirector);
    store.WriteSignedInt(kMisc, "ShowWhileCircling", showWhileCircling);
    store.WriteSignedInt(kMisc, "LoadMapAtStartup", loadMapAtStartup);
    store.WriteSignedInt(kMisc, "ShowMCRwhileCircling", showMcrWhileCircling);
    store.WriteSignedInt(kSettings, "stickyNavDisplay", stickyNavDisplay);
    store.WriteString(kMisc, "speedDirectorTolerance",
                      platform::FormatC("%.2f", static_cast<double>(tolerance)));
    // The store keeps whole feet, so a warning that is off is written as -1000.
    store.WriteSignedInt(kSettings, "GearWarnAt", static_cast<int>(std::lround(gear)));
    // An unchanged start MacCready leaves the store's own text in place, exactly as it was.
    if (macReadyManualDef != running.macReadyManualDef) {
        store.WriteString(kMisc, "macReadyManualDef",
                          platform::FormatC("%.2f", static_cast<double>(macCready)));
    }
}

}  // namespace frame
