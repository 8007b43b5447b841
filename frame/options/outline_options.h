#pragma once
// The reachable-outline options page's values ("Options\Maps"): whether the
// map shows the outline, the MacCready it is computed with (its own, in the
// climb unit, or the one in use) and its number of points (from the next
// start). Without wx; UI thread only.

#include "core/shared_value.h"
#include "frame/options/view_link.h"
#include "glide/settings_values.h"
#include "platform/settings_store.h"

namespace frame {

struct OutlineOptions {
    float macCready = 0.0F;  // climb unit, 0..20
    float climbFactor = 1.0F;
    int pointCount = 48;     // 48..240
    int useMacCreadyInUse = 0;  // the contrary of "ReachableUseDefaultMC"
    int shown = 0;
    int shownAtOpen = 0;

    // The MacCready in climb unit `climbUnit`.
    static OutlineOptions FromRunning(ViewLink& views,
                                      const glide::ReachableOutlineSettings& running,
                                      int climbUnit);
    // A change of what the outline shows or is computed with asks the map
    // to compute it again.
    // `opened`: the values the page was built with; fields left as they were
    // keep their unrounded running values, whatever units changed since.
    // The outline's settings are written back to `settings`.
    void Apply(platform::SettingsStore& store, ViewLink& views, const OutlineOptions& opened,
               core::SharedValue<glide::ReachableOutlineSettings>& settings) const;
};

}  // namespace frame
