/*
 * Converts the auto-detect radius between stored kilometres and the shown distance unit, checks
 * its range, and moves the glide settings dialog's values in and out of force. InForce collects
 * the values from the shared glide settings, the navigation settings and the destination state,
 * and switches off in that state any prompt that cannot apply. Apply validates first, then updates
 * the shared glide and navigation settings and the destination prompts, and writes each value
 * under "Settings". The radius is kept as whole hundredths of a km, so the shared value and the
 * stored one agree.
 */
#include "frame/glide_settings.h"

#include <cmath>

#include "core/settings_values.h"
#include "core/units.h"
#include "frame/frame_commands.h"
#include "frame/settings_values.h"
#include "glide/settings_values.h"
#include "nav/destination_queue.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"

namespace frame {
namespace {

// The kilometre distance unit code; every other code is treated as miles.
constexpr int kKilometres = 2;

}  // namespace

float RadiusForDisplay(float km, int distanceUnit) {
    const double shown = distanceUnit == kKilometres ? km : km / core::f32::kKmPerMile;
    // floor(x + 0.5) rounds half up to hundredths: 1.234 km gives 123.4 + 0.5, floored to 123,
    // shown as 1.23.
    return static_cast<float>(std::floor(shown * 100.0 + 0.5) / 100.0);
}

int RadiusHundredthsForStore(float shown, int distanceUnit) {
    // Miles are converted in double precision before rounding.
    const double km =
        distanceUnit == kKilometres ? shown : double{shown} * double{core::f32::kKmPerMile};
    // lround rounds half away from zero: 2.345 km gives 234.5, stored as 235.
    return static_cast<int>(std::lround(km * 100.0));
}

bool RadiusAcceptable(float shown, int distanceUnit) {
    // Zero passes in either unit. Every other value must lie within the inclusive bounds for its
    // unit.
    if (shown == 0.0F) return true;
    return distanceUnit == kKilometres ? (shown >= 0.05F && shown <= 10.0F)
                                       : (shown >= 0.03F && shown <= 6.1F);
}

GlideSettingsValues GlideSettingsValues::InForce(bool navigating, bool nextPointDetected,
                                                 int numberedPrompt,
                                                 const core::NavigationSettings& navigation,
                                                 nav::DestinationState& destination,
                                                 int distanceUnit) {
    // These writes change the shared destination state, not only the returned values, so opening
    // the dialog alone turns the prompts off.
    if (!navigating) {
        destination.autodetectPrevPrompt = 0;
        destination.autodetectNextPrompt = 0;
    }
    if (!nextPointDetected) destination.autodetectNextPrompt = 0;
    const glide::GlideSettings settings = glide::g_glideSettings.Get();
    GlideSettingsValues v;
    v.numberedPrompt = numberedPrompt;
    v.showAltDifference = settings.showAltitudeDifferenceInGoto;
    // The prompts are read after the clearing above, so the returned values match what is now in
    // force.
    v.prevPrompt = destination.autodetectPrevPrompt.load();
    v.nextPrompt = destination.autodetectNextPrompt.load();
    v.detectRadius = RadiusForDisplay(settings.autodetectRadius, distanceUnit);
    v.altCompFactor = settings.altTeCompFactor;
    v.autoZoom = navigation.autoZoomWaypoint;
    v.useMcrForAlt = settings.useMcrForAlt;
    v.constantGlideSpeed = settings.useConstantGlideSpeed;
    v.useDemInfo = settings.useDemInfo;
    return v;
}

bool GlideSettingsValues::Apply(platform::SettingsStore& store, const FrameSettings& settings,
                                bool* outlineRecompute) const {
    const int unit = settings.core.units.Get().dist;
    // Everything is checked before any change, so a false return leaves the settings and the store
    // untouched.
    if (!RadiusAcceptable(detectRadius, unit) || altCompFactor < 0.0F || altCompFactor > 1.0F) {
        return false;
    }
    // Both the shared setting and the store get this one rounded value: a shown 2.345 km becomes
    // 235, then 2.35 km in force.
    const int hundredths = RadiusHundredthsForStore(detectRadius, unit);
    bool demWentOff = false;
    glide::g_glideSettings.Update([&](glide::GlideSettings& s) {
        // This is read inside the update, before the switch is overwritten, and is true only for
        // an on-to-off change.
        demWentOff = s.useDemInfo != 0 && useDemInfo == 0;
        s.altTeCompFactor = altCompFactor;
        s.showAltitudeDifferenceInGoto = showAltDifference;
        s.useMcrForAlt = useMcrForAlt;
        s.useConstantGlideSpeed = constantGlideSpeed;
        s.useDemInfo = useDemInfo;
        s.autodetectRadius = static_cast<float>(hundredths) / 100.0F;
    });
    // The factor is stored as text with two decimals; the other values are stored as integers.
    store.WriteString("Settings", "altTEcompFactor",
                      platform::FormatC(L"%.2f", static_cast<double>(altCompFactor)));
    settings.core.navigation.Update(
        [this](core::NavigationSettings& s) { s.autoZoomWaypoint = autoZoom; });
    settings.tasks.destination.autodetectPrevPrompt = prevPrompt;
    settings.tasks.destination.autodetectNextPrompt = nextPrompt;
    store.WriteSignedInt("Settings", "ShowAltitudeDifferenceInGOTO", showAltDifference);
    // "Autodetect" is rewritten from the frame's own setting, not from these values.
    store.WriteSignedInt("Settings", "Autodetect", settings.frame.autodetect.Get().autodetect);
    store.WriteSignedInt("Settings", "AutoZoomWaypoint", autoZoom);
    store.WriteSignedInt("Settings", "useMCRforAlt", useMcrForAlt);
    store.WriteSignedInt("Settings", "useConstantGlideSpeed", constantGlideSpeed);
    store.WriteSignedInt("Settings", "useDEMinfo", useDemInfo);
    store.WriteSignedInt("Settings", "AutodetectRadius", hundredths);
    // The out parameter is optional and set only on success.
    if (outlineRecompute != nullptr) *outlineRecompute = demWentOff;
    return true;
}

}  // namespace frame
