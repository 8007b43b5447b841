#pragma once
// The waypoint file, the destination queue and the flown task as the
// frame's commands use them. Task and queue changes are made under
// the task lock (nav::TaskState::TaskLock); activation and the statistics worker's stop run without
// it (the worker takes the task lock for every leg). UI thread; the fix thread
// only reads the task under the task lock and posts.

#include "core/shared_value.h"
#include "frame/frame_services.h"
#include "nav/settings_values.h"
#include "nav/task_state.h"
#include "nav/waypoint_store.h"
#include "texts/display_texts.h"

namespace frame {

class ProgramFrameTasks final : public FrameTasks {
  public:
    // `task`: the program's task settings; `units`: its display units;
    // `tasks`: its task state, which changes under the lock of `texts`;
    // `waypoints`: its waypoint store. All outlive this.
    ProgramFrameTasks(const core::SharedValue<nav::TaskSettings>& task,
                      const core::SharedValue<core::UnitSettings>& units,
                      texts::DisplayTexts& texts, nav::TaskState& tasks,
                      nav::WaypointStore& waypoints)
        : task_(task), units_(units), texts_(texts), tasks_(tasks), waypoints_(waypoints) {}

    bool WaypointFileOpen() const override;
    bool EnsureWaypointFileOpen() override;
    bool LoaderIdle() const override;
    void SetLoaderAbort(bool on) override;
    bool OpenWaypointFile() override;
    std::wstring WaypointFileName() const override;
    void WaypointsLoaded() override;
    nav::DestinationState& Destination() override { return tasks_.destination; }
    int QueueIndex() const override;
    std::wstring StepQueue(int delta) override;
    int QueueHighest() const override;
    void SelectQueueSlotOfPoint(std::intptr_t point) override;
    bool NavigationActive() const override;
    bool TaskStarted() const override;
    bool HasCurrentTask() const override;
    bool CurrentTaskAdopted() const override;
    bool ActivePointTappable() const override;
    bool SelectedSlotHasTaskPoint() const override;
    bool DetectedNextQualifies() const override;
    bool TargetHasNextLeg() const override;
    bool SelectedWaypointInsertable() const override;
    void InsertSelectedWaypointIntoTask() override;
    bool EditedTaskValid() const override;
    void ActivateEditedTask() override;
    void CancelTaskSelection() override;
    bool TaskListEmpty() const override;
    void SaveTaskFile(const std::wstring& path) override;
    void LoadTaskFile(const std::wstring& path) override;

  private:
    const core::SharedValue<nav::TaskSettings>& task_;
    const core::SharedValue<core::UnitSettings>& units_;
    texts::DisplayTexts& texts_;
    nav::TaskState& tasks_;
    nav::WaypointStore& waypoints_;
};

}  // namespace frame
