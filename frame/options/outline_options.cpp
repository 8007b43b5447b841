/*
 * Turns the running reachable-outline settings into the page's display values and back.
 * FromRunning converts the MacCready to the climb unit and rounds it to a tenth. Apply writes
 * every field to "Options\Maps" and hands the three outline settings to the shared value. It asks
 * the map for a recompute only when the outline was toggled, or it is shown and what it is
 * computed with changed.
 */
#include "frame/options/outline_options.h"

#include <cmath>

#include "glide/settings_values.h"
#include "texts/display_units.h"

namespace frame {
namespace {

constexpr char kOutlineMapsSection[] = "Options\\Maps";

}  // namespace

OutlineOptions OutlineOptions::FromRunning(ViewLink& views,
                                           const glide::ReachableOutlineSettings& settings,
                                           int climbUnit) {
    OutlineOptions o;
    o.climbFactor = texts::ClimbUnit(climbUnit).factor;
    // Rounded to a tenth: 1.5 with a factor of 0.5 gives 7.5 + 0.5, floored to 8, so 0.8.
    o.macCready = std::floor(settings.defaultMc * o.climbFactor * 10.0F + 0.5F) / 10.0F;
    o.pointCount = settings.numberPointsOnOutline;
    o.useMacCreadyInUse = settings.useDefaultMc != 0 ? 0 : 1;
    o.shown = views.OutlineShown() ? 1 : 0;
    o.shownAtOpen = o.shown;
    return o;
}

void OutlineOptions::Apply(platform::SettingsStore& store, ViewLink& views,
                           const OutlineOptions& opened,
                           core::SharedValue<glide::ReachableOutlineSettings>& settings) const {
    const OutlineOptions& running = opened;
    bool changed = shown != shownAtOpen;
    views.SetOutlineShown(shown != 0);
    store.WriteSignedInt(kOutlineMapsSection, "ShowReachableOutline", shown);

    const glide::ReachableOutlineSettings before = settings.Get();
    glide::ReachableOutlineSettings after;
    after.useDefaultMc = useMacCreadyInUse != 0 ? 0 : 1;
    // A change of the MacCready choice counts only while the outline is shown.
    changed = changed || (shown != 0 && after.useDefaultMc != before.useDefaultMc);
    store.WriteSignedInt(kOutlineMapsSection, "ReachableUseDefaultMC", after.useDefaultMc);

    // The field shows a tenth; left as shown, the running value stays.
    float knots = before.defaultMc;
    if (macCready != running.macCready) knots = macCready / climbFactor;
    // Differences of up to one running unit ask for no recompute. The store keeps thousandths, so
    // 1.5 is written as 1500.
    changed = changed || (shown != 0 && std::fabs(before.defaultMc - knots) > 1.0F);
    after.defaultMc = knots;
    store.WriteSignedInt(kOutlineMapsSection, "ReachableDefaultMC",
                         static_cast<int>(knots * 1000.0F + 0.5F));

    // The outline made its points when it was created; the new count is the
    // next outline's.
    after.numberPointsOnOutline = pointCount;
    settings.Set(after);
    store.WriteSignedInt(kOutlineMapsSection, "numberPointsOnOutline", pointCount);
    if (changed) views.RequestOutlineRecompute();
}

}  // namespace frame
