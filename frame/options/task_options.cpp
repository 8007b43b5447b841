#include "frame/options/task_options.h"

#include <cmath>
#include <cstdint>

#include "core/rounding.h"
#include "core/settings_values.h"
#include "nav/settings_values.h"
#include "platform/numbers.h"

namespace frame {
namespace {

constexpr char kTasks[] = "Settings\\Tasks";
constexpr float kSphereRadiusKm = 6371.0F;

}  // namespace

TaskOptions TaskOptions::FromRunning(ViewLink& views) {
    const nav::TaskSettings running = nav::g_taskSettings.Get();
    TaskOptions o;
    o.distanceFactor = core::DistanceUnitFactor(core::g_units.Get().dist);
    o.postRadius = core::RoundToStep(running.postRadius * o.distanceFactor, 0.01F);
    o.zoneMargin = core::RoundToStep(
        running.minMapZoneRadiusMargin * kSphereRadiusKm * o.distanceFactor, 0.01F);
    o.resetClock = running.resetClock;
    o.startEndCheckpointDirection = running.startEndCheckpointDirection;
    o.insertPostAtFinish = running.insertPostAtFinish;
    o.allowGotoWithTask = views.Values().allowGotoWithTask;
    o.updateTaskFinishGate = running.updateTaskFinishGate;
    o.gotoToMaxAatPoint = core::g_navigationSettings.Get().gotoToMaxAatPoint;
    return o;
}

TaskOptions TaskOptions::FromStore(const platform::SettingsStore& store, ViewLink& views) {
    TaskOptions o = FromRunning(views);
    const std::string text = store.GetString(kTasks, "POSTradius", std::string_view());
    if (const auto stored = platform::ScanFloat(text)) {
        o.postRadius = core::RoundToStep(stored->value * o.distanceFactor, 0.01F);
    }
    o.resetClock = static_cast<int>(store.GetInt(kTasks, "resetClock", static_cast<std::uint32_t>(o.resetClock)));
    o.startEndCheckpointDirection = static_cast<int>(
        store.GetInt(kTasks, "startEndCheckpointDirection", static_cast<std::uint32_t>(o.startEndCheckpointDirection)));
    return o;
}

void TaskOptions::Apply(platform::SettingsStore& store, ViewLink& views, const TaskOptions& opened) const {
    const TaskOptions& shown = opened;
    nav::TaskSettings applied;
    nav::g_taskSettings.Update([&](nav::TaskSettings& task) {
        if (postRadius != shown.postRadius) task.postRadius = postRadius / distanceFactor;
        if (zoneMargin != shown.zoneMargin) {
            task.minMapZoneRadiusMargin = zoneMargin / (kSphereRadiusKm * distanceFactor);
        }
        task.resetClock = resetClock;
        task.startEndCheckpointDirection = startEndCheckpointDirection;
        task.insertPostAtFinish = insertPostAtFinish;
        task.updateTaskFinishGate = updateTaskFinishGate;
        applied = task;
    });
    MapViewValues view = views.Values();
    view.allowGotoWithTask = allowGotoWithTask;
    views.SetValues(view);
    core::g_navigationSettings.Update(
        [this](core::NavigationSettings& s) { s.gotoToMaxAatPoint = gotoToMaxAatPoint; });

    store.WriteInt(kTasks, "resetClock", static_cast<std::uint32_t>(resetClock));
    store.WriteString(kTasks, "POSTradius",
                      platform::FormatC("%f", static_cast<double>(applied.postRadius)));
    store.WriteInt(kTasks, "startEndCheckpointDirection", static_cast<std::uint32_t>(startEndCheckpointDirection));
    store.WriteInt(kTasks, "insertPOSTatFinish", static_cast<std::uint32_t>(insertPostAtFinish));
    store.WriteInt("Options\\Maps", "allowGOTOwithTask", static_cast<std::uint32_t>(allowGotoWithTask));
    store.WriteInt(kTasks, "updateTaskFinishGate", static_cast<std::uint32_t>(updateTaskFinishGate));
    store.WriteString(kTasks, "minMapZoneRadiusMargin",
                      platform::FormatC("%.2f", static_cast<double>(applied.minMapZoneRadiusMargin *
                                                                    kSphereRadiusKm)));
    store.WriteInt(kTasks, "GOTOtoMaxAATpt", static_cast<std::uint32_t>(gotoToMaxAatPoint));
}

}  // namespace frame
