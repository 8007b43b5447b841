/*
 * Moves the task page's values between the running task and navigation settings, the map view
 * values and the store. Distances are shown in the distance unit through distanceFactor. The zone
 * margin runs as a fraction of the sphere radius and is shown and stored as a distance. Apply
 * updates the task settings in one Update and copies the result out for the store, then sets the
 * map view values and the navigation settings.
 */
#include "frame/options/task_options.h"

#include <cmath>

#include "core/rounding.h"
#include "core/settings_values.h"
#include "nav/settings_values.h"
#include "platform/numbers.h"

namespace frame {
namespace {

constexpr char kTasks[] = "Settings\\Tasks";
// The zone margin runs as a distance divided by this radius: 0.0002 is 1.2742 km, shown with a
// factor of 1 as 1.27.
constexpr float kSphereRadiusKm = 6371.0F;

}  // namespace

TaskOptions TaskOptions::FromRunning(ViewLink& views, const nav::TaskSettings& running,
                                     const core::NavigationSettings& navigation, int distanceUnit) {
    TaskOptions o;
    o.distanceFactor = core::DistanceUnitFactor(distanceUnit);
    o.postRadius = core::RoundToStep(running.postRadius * o.distanceFactor, 0.01F);
    o.zoneMargin = core::RoundToStep(
        running.minMapZoneRadiusMargin * kSphereRadiusKm * o.distanceFactor, 0.01F);
    o.resetClock = running.resetClock;
    o.startEndCheckpointDirection = running.startEndCheckpointDirection;
    o.insertPostAtFinish = running.insertPostAtFinish;
    o.allowGotoWithTask = views.Values().allowGotoWithTask;
    o.updateTaskFinishGate = running.updateTaskFinishGate;
    o.gotoToMaxAatPoint = navigation.gotoToMaxAatPoint;
    return o;
}

TaskOptions TaskOptions::FromStore(const platform::SettingsStore& store, ViewLink& views,
                                   const nav::TaskSettings& running,
                                   const core::NavigationSettings& navigation, int distanceUnit) {
    TaskOptions o = FromRunning(views, running, navigation, distanceUnit);
    // A stored radius that does not parse leaves the running one. The stored value is in km, like
    // the running one.
    const std::string text = store.GetString(kTasks, "POSTradius", std::string_view());
    if (const auto stored = platform::ScanFloat(text)) {
        o.postRadius = core::RoundToStep(stored->value * o.distanceFactor, 0.01F);
    }
    o.resetClock = store.GetSignedInt(kTasks, "resetClock", o.resetClock);
    o.startEndCheckpointDirection =
        store.GetSignedInt(kTasks, "startEndCheckpointDirection", o.startEndCheckpointDirection);
    return o;
}

void TaskOptions::Apply(platform::SettingsStore& store, ViewLink& views, const TaskOptions& opened,
                        core::SharedValue<nav::TaskSettings>& task,
                        core::SharedValue<core::NavigationSettings>& navigation) const {
    const TaskOptions& shown = opened;
    nav::TaskSettings applied;
    task.Update([&](nav::TaskSettings& running) {
        // Only edited distances are converted back: 1.61 with a factor of 1 becomes 1.61 km. The
        // switches are taken as shown.
        if (postRadius != shown.postRadius) running.postRadius = postRadius / distanceFactor;
        if (zoneMargin != shown.zoneMargin) {
            running.minMapZoneRadiusMargin = zoneMargin / (kSphereRadiusKm * distanceFactor);
        }
        running.resetClock = resetClock;
        running.startEndCheckpointDirection = startEndCheckpointDirection;
        running.insertPostAtFinish = insertPostAtFinish;
        running.updateTaskFinishGate = updateTaskFinishGate;
        // Copied inside the update, so the store gets the same values the running settings hold.
        applied = running;
    });
    MapViewValues view = views.Values();
    view.allowGotoWithTask = allowGotoWithTask;
    views.SetValues(view);
    navigation.Update(
        [this](core::NavigationSettings& s) { s.gotoToMaxAatPoint = gotoToMaxAatPoint; });

    store.WriteSignedInt(kTasks, "resetClock", resetClock);
    // The POST radius is stored in km with six decimals and the margin in km with two, so 0.0002
    // is written as 1.27.
    store.WriteString(kTasks, "POSTradius",
                      platform::FormatC("%f", static_cast<double>(applied.postRadius)));
    store.WriteSignedInt(kTasks, "startEndCheckpointDirection", startEndCheckpointDirection);
    store.WriteSignedInt(kTasks, "insertPOSTatFinish", insertPostAtFinish);
    store.WriteSignedInt("Options\\Maps", "allowGOTOwithTask", allowGotoWithTask);
    store.WriteSignedInt(kTasks, "updateTaskFinishGate", updateTaskFinishGate);
    store.WriteString(kTasks, "minMapZoneRadiusMargin",
                      platform::FormatC("%.2f", static_cast<double>(applied.minMapZoneRadiusMargin *
                                                                    kSphereRadiusKm)));
    store.WriteSignedInt(kTasks, "GOTOtoMaxAATpt", gotoToMaxAatPoint);
}

}  // namespace frame
