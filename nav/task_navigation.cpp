/*
 * Runs one navigation pass per fix over the flown task. UpdateTaskNavigation takes the task lock
 * and checks that the task is the current one, that navigation is active and that a target is set.
 * NavigationPass then reads the start, finish and target once and runs its steps in a fixed order;
 * GiveStart or CloseTriangle end the pass when they fire. The zone state of the target is computed
 * once and handed down, and BackToPrevious may rewrite it. Results go into the CTask fields, the
 * TaskState pointers, the task distance text under the display texts' lock, and messages posted to
 * the main frame.
 */
#include "nav/task_navigation.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

#include "core/units.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/optimised_path.h"
#include "nav/settings_values.h"
#include "nav/task_state.h"
#include "nav/task_zone.h"
#include "platform/critical_section.h"
#include "platform/numbers.h"
#include "platform/ui_post.h"
#include "texts/display_texts.h"

namespace nav {
namespace {

float Km(const core::WaypointRecord& a, const core::WaypointRecord& b) {
    return EllipsoidLegBetween(a, b).km;
}

void PostToFrame(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    platform::PostWindowMessage(platform::kMainFrameWindow, message, wParam, lParam);
}

// The point's address travels as wParam with lParam 1, so the receiver gets the CTaskPoint pointer
// itself.
void PostMarked(const CTaskPoint* point) {
    PostToFrame(WM_APP_TASKPOINTMARKED, reinterpret_cast<std::uintptr_t>(point), 1);
}

void PostCommand(unsigned command) {
    PostToFrame(platform::WM_COMMAND, command, 0);
}

// A speed (knots) over `elapsed` hours; with no time elapsed the speed
// keeps its value.
void UpdateSpeed(float& speed, float km, float elapsed) {
    // The guard also keeps the old speed for negative elapsed time and avoids dividing by zero.
    // For example, 50 km in 0.5 h is 100 km/h, which is then divided by core::kKmPerNm.
    if (elapsed > 0.0F) speed = static_cast<float>(km / elapsed / core::kKmPerNm);
}

float CylinderOf(const CTaskPoint& point) {
    // With no cylinder this is zero, so Achieved subtracts nothing for the finish.
    return point.hasCylinder != 0 ? point.cylinderRadius : 0.0F;
}

void SetTaskDistanceText(texts::DisplayTexts& texts, float km, int distanceUnit) {
    // Callers already hold the task lock, so this keeps the order of the task lock before the
    // texts' lock.
    const platform::CriticalSectionLock lock(texts.DisplayTextLock);
    texts.TaskDistanceText.Set(FormatTaskDistance(km, distanceUnit));
}

class NavigationPass {
  public:
    // The atomics are loaded once here. start_ and finish_ stay fixed for the pass, while target_,
    // previous_ and next_ are moved by BackToPrevious and Advance. Copying the statistics link
    // keeps it alive for the whole pass.
    NavigationPass(texts::DisplayTexts& texts, TaskState& tasks, CTask& task,
                   const NavigationFix& fix, const NavigationSettings& settings)
        : texts_(texts),
          tasks_(tasks),
          task_(task),
          fix_(fix),
          settings_(settings),
          stats_(tasks.StatisticsLink()),
          start_(tasks.startPoint.load()),
          finish_(tasks.finishPoint.load()),
          target_(tasks.targetPoint.load()),
          previous_(CountedPrevious(target_)),
          next_(CountedNext(target_)) {}

    // The order matters. Each later step reads the target, neighbours and distances that the
    // earlier steps may have changed.
    void Run() {
        if (target_ == nullptr || finish_ == nullptr) return;
        if (GiveStart()) return;
        // These are bits tested against kZoneInside and kZoneChangeMark, in the navigation slot.
        int s = Zone(*target_, kZoneSlotNavigation);
        if (CloseTriangle(s)) return;
        BackToPrevious(s);
        MoveFaiArea();
        MoveTimedPoint();
        LegProgress(s);
        BestPointInZone(s);
        Advance(s);
    }

  private:
    int Zone(CTaskPoint& point, int slot) {
        return IsFixInTaskPointZone(&point, nullptr, slot, &fix_.position, finish_);
    }

    // What remains of the task from `from`'s working record, with `flown`.
    float Achieved(const CTaskPoint& from, float flown) const {
        // For example, 30 km from this working record to the finish target, plus 20 km flown,
        // minus a 1 km finish cylinder, gives 49 km. A negative sum is clamped to zero.
        return std::max(0.0F, Km(from.working, finish_->target) + flown - CylinderOf(*finish_));
    }

    void SetAchieved(float km) {
        task_.achievedDistance = km;
        SetTaskDistanceText(texts_, km, settings_.units.dist);
    }

    void SetTimedPoint(CTaskPoint* point) {
        if (stats_) stats_->SetTimedPoint(point);
    }

    void UpdateTaskSpeed() {
        UpdateSpeed(task_.taskSpeed, task_.distanceFlown, fix_.timeHours - start_->timeReached);
    }

    // The leg values of the target from the previous point's working record.
    void LegFromPrevious(CTaskPoint& target, const CTaskPoint& previous) {
        // The leg distance runs from the previous point's working record to the fix. The task's
        // distance is that leg plus all completed legs.
        target.distanceFlown = Km(fix_.position, previous.working);
        UpdateSpeed(target.legSpeed, target.distanceFlown, fix_.timeHours - previous.timeReached);
        task_.distanceFlown = task_.distanceToLastPoint + target.distanceFlown;
        UpdateTaskSpeed();
    }

    // A. The start is given when the aircraft leaves its zone (crosses the
    // line onto the course side); also while the first turnpoint is the
    // target, which starts the task again.
    bool GiveStart() {
        CTaskPoint* start = start_;
        // Checks the start only while it is the target or the counted previous point.
        if (start == nullptr || (target_ != start && previous_ != start)) return false;
        const int state = Zone(*start, kZoneSlotNavigation);
        // Fires only on a zone change that leaves the fix outside, which means the start zone was
        // just left.
        if ((state & kZoneChangeMark) == 0 || (state & kZoneInside) != 0) return false;

        start->working = fix_.position;
        // For such starts the start is flagged as marked, but the posted point is the current
        // target.
        if ((start->role & kRoleEnterCylinderBit) != 0) {
            start->working.flags |= kMarkedFlag;
            PostMarked(target_);
        }
        start->timeReached = fix_.timeHours;
        // The counters are zeroed so that a restart counts from the new start.
        task_.distanceToLastPoint = 0.0F;
        task_.distanceFlown = 0.0F;
        task_.taskSpeed = 0.0F;
        target_->distanceFlown = 0.0F;
        target_->legSpeed = 0.0F;
        if (settings_.resetClock) PostCommand(kCommandResetClock);
        // The flown distance is zero here, so achieved is the start-to-finish distance less the
        // finish cylinder.
        SetAchieved(Achieved(*start, 0.0F));
        // displayPoint and the timed point take start->next even when it is not counted. The
        // target skips to the first point with notCounted zero, and becomes null if none follows.
        if (target_ == start) {
            const platform::CriticalSectionLock lock(texts_.DisplayTextLock);
            CTaskPoint* next = start->next;
            tasks_.displayPoint = next;
            SetTimedPoint(next);
            while (next != nullptr && next->notCounted != 0)
                next = next->next;
            tasks_.targetPoint = next;
        }
        CheckStartLimits();
        return true;
    }

    void CheckStartLimits() const {
        const float maxSpeed = settings_.maxStartSpeedKt;
        const float maxAltitude = settings_.maxStartAltitudeFt;
        // The speed excess is kept in truncated tenths of a knot: 105.37 kt against 100 gives 53.
        // The altitude excess is kept in truncated feet: 3450.8 ft against 3000 gives 450.
        const auto speedExcess =
            fix_.groundSpeedKt > maxSpeed
                ? static_cast<std::int64_t>((fix_.groundSpeedKt - maxSpeed) * 10.0F)
                : 0;
        const auto altitudeExcess = fix_.altitudeFt > maxAltitude
                                        ? static_cast<std::int64_t>(fix_.altitudeFt - maxAltitude)
                                        : 0;
        // An excess below 0.1 kt and below 1 ft posts nothing.
        if (speedExcess != 0 || altitudeExcess != 0) {
            PostToFrame(WM_APP_STARTLIMITS, static_cast<std::uintptr_t>(speedExcess),
                        static_cast<std::intptr_t>(altitudeExcess));
        }
    }

    // B1. A closed triangle is finished in its first corner's zone when the
    // finish zone holds the fix too.
    bool CloseTriangle(int s) {
        CTaskPoint* target = target_;
        // Needs the target to be the first corner, the fix inside its zone, and that corner not to
        // be the finish.
        if (target != task_.corners[0] || (s & kZoneInside) == 0 || target == finish_) return false;
        if ((Zone(*finish_, kZoneSlotNavigation) & kZoneInside) == 0) return false;

        finish_->working = fix_.position;
        // finish_->working was just set to the fix, so both closing legs are added: previous to
        // corner and corner to fix.
        if (previous_ != nullptr) {
            task_.distanceToLastPoint +=
                Km(target->working, previous_->working) + Km(target->working, finish_->working);
        } else {
            task_.distanceToLastPoint = 0.0F;
            target->working = fix_.position;
        }
        {
            const platform::CriticalSectionLock lock(texts_.DisplayTextLock);
            // Set straight from distanceToLastPoint, with no finish cylinder subtracted.
            task_.achievedDistance = task_.distanceToLastPoint;
            texts_.TaskDistanceText.Set(
                FormatTaskDistance(task_.distanceToLastPoint, settings_.units.dist));
            target->working.flags |= kReachedFlag;
            finish_->working.flags |= kReachedFlag;
            if (target->sectorMode != 0 || target == tasks_.faiAreaPoint.load()) {
                target->working.flags |= kMarkedFlag;
                PostMarked(target);
            }
            SetTimedPoint(nullptr);
            // Both are null, so the next call returns at UpdateTaskNavigation's null target check.
            tasks_.targetPoint = nullptr;
            tasks_.displayPoint = nullptr;
        }
        // The command goes out only when the destination's active task point is the first corner.
        if (tasks_.destination.activeTaskPoint == task_.corners[0])
            PostCommand(kCommandTriangleClosed);
        return true;
    }

    // B2. Back into the previous point's area: it becomes the target again.
    void BackToPrevious(int& s) {
        CTaskPoint* previous = previous_;
        // Applies only while the fix is outside the target's zone.
        if (previous == nullptr || (s & kZoneInside) != 0) return;
        if (!(previous->sectorMode > 0 || previous == tasks_.faiAreaPoint.load())) return;
        if ((Zone(*previous, kZoneSlotNavigation) & kZoneInside) == 0) return;

        target_->distanceFlown = 0.0F;
        target_->legSpeed = 0.0F;
        {
            const platform::CriticalSectionLock lock(texts_.DisplayTextLock);
            tasks_.targetPoint = previous;
            SetTimedPoint(previous->next);
        }
        // The rest of the pass works on the re-targeted point. s becomes plain kZoneInside with no
        // change mark, so Advance cannot fire and LegProgress skips it while it has a next point.
        target_ = previous;
        previous->working.flags &= ~kReachedFlag;
        previous_ = CountedPrevious(target_);
        next_ = CountedNext(target_);
        s = kZoneInside;
        if (previous_ != nullptr) {
            // Removes the leg from its counted previous point into the re-targeted point from the
            // completed distance.
            task_.distanceToLastPoint -= Km(target_->working, previous_->working);
        }
    }

    // B3. The FAI area moves on to the next corner once the aircraft is
    // nearer to it than half way from the corner just reached.
    void MoveFaiArea() {
        CTaskPoint* corner = previous_;
        if (corner == nullptr || corner != tasks_.faiAreaPoint.load() || corner->faiArea == nullptr)
            return;
        // Reads the zone state stored on the corner rather than computing it again.
        if ((corner->zoneState[kZoneSlotNavigation] & kZoneOutside) == 0) return;
        if (corner->trianglePrevious == nullptr) return;
        CTaskPoint* next =
            corner->triangleNext != nullptr ? corner->triangleNext : task_.corners[0];
        if (next == nullptr) return;
        // For example, at 12 km from the corner and 20 km to the next corner's target, 24 > 20 and
        // the area moves. At 9 km, 18 < 20 and it stays.
        if (!(2.0F * Km(fix_.position, corner->working) > Km(fix_.position, next->target))) return;

        FaiAreaElement* area = corner->faiArea;
        // The outline is built before the area pointer is handed over. The area object itself
        // moves, not a copy.
        area->BuildOutline(corner->trianglePrevious->working, corner->working, next->target);
        corner->faiArea = nullptr;
        next->faiArea = area;
        tasks_.faiAreaPoint = next;
        PostMarked(next);
    }

    // B4. The statistics' timed point follows the flight.
    void MoveTimedPoint() {
        if (!stats_) return;
        // The statistics holder is read under the texts' lock.
        const platform::CriticalSectionLock lock(texts_.DisplayTextLock);
        CTaskPoint* timed = stats_->TimedPoint();
        if (timed == nullptr || timed == target_) return;
        // Moves the timed point at most one point per pass, using the statistics slot of the zone
        // state.
        if ((Zone(*timed, kZoneSlotStatistics) & kZoneInside) != 0)
            stats_->SetTimedPoint(timed->next);
    }

    // B5. Progress on the leg towards the target.
    void LegProgress(int s) {
        // Inside the zone of a point that has a next, BestPointInZone updates the leg instead. At
        // the finish, which has no next, this step still runs.
        if (previous_ == nullptr || ((s & kZoneInside) != 0 && next_ != nullptr)) return;
        LegFromPrevious(*target_, *previous_);
    }

    // B6. Inside a zone the point that makes the two legs longest counts as
    // where the zone was reached.
    void BestPointInZone(int s) {
        CTaskPoint& target = *target_;
        if ((s & kZoneInside) == 0 || previous_ == nullptr || next_ == nullptr) return;
        // An FAI corner with a triangle successor measures to that successor's working record.
        // Otherwise it measures to the next point's target.
        const core::WaypointRecord& onward =
            target.faiArea != nullptr && target.triangleNext != nullptr
                ? target.triangleNext->working
                : next_->target;
        const float sum = Km(fix_.position, previous_->working) + Km(fix_.position, onward);
        // For example, with a best of 80 km, a sum of 83 km makes the fix the new working
        // position, while 79 km keeps the old one. The flags survive the copy.
        if (sum > target.bestLegSum) {
            target.bestLegSum = sum;
            const std::uint32_t flags = target.working.flags;
            target.working = fix_.position;
            target.working.flags = flags;
            target.timeReached = fix_.timeHours;
            task_.distanceFlown =
                Km(previous_->working, target.working) + task_.distanceToLastPoint;
            task_.achievedDistance = Achieved(target, task_.distanceFlown);
            ComputeTaskLegs(task_, false, false, true);
            SetTaskDistanceText(texts_, task_.achievedDistance, settings_.units.dist);
        } else {
            task_.distanceFlown =
                Km(previous_->working, target.working) + task_.distanceToLastPoint;
        }
        // The leg flown on from the best position is added to the task distance.
        target.distanceFlown = Km(fix_.position, target.working);
        task_.distanceFlown += target.distanceFlown;
        const float elapsed = fix_.timeHours - target.timeReached;
        // When this fix has just become the best, no time has elapsed, so the ground speed stands
        // in for the leg speed.
        if (elapsed == 0.0F) {
            target.legSpeed = fix_.groundSpeedKt;
        } else {
            UpdateSpeed(target.legSpeed, target.distanceFlown, elapsed);
        }
        UpdateTaskSpeed();
        if ((s & kZoneChangeMark) != 0) {
            const platform::CriticalSectionLock lock(texts_.DisplayTextLock);
            SetTimedPoint(target.next);
        }
    }

    // B7. A turnpoint is passed on leaving its zone, the finish reached on
    // entering it: the target moves on.
    void Advance(int s) {
        CTaskPoint& target = *target_;
        // A point without a next advances on any zone change. A point with a next advances only on
        // the change that leaves the fix outside.
        if ((s & kZoneChangeMark) == 0) return;
        if ((s & kZoneInside) != 0 && target.next != nullptr) return;
        // Only the finish takes the fix. A turnpoint keeps the best position BestPointInZone
        // stored.
        if (target.next == nullptr) target.working = fix_.position;
        if (previous_ != nullptr) {
            task_.distanceToLastPoint += Km(target.working, previous_->working);
        } else {
            task_.distanceToLastPoint = 0.0F;
            target.working = fix_.position;
        }
        bool optimise = false;
        {
            const platform::CriticalSectionLock lock(texts_.DisplayTextLock);
            // At the finish the achieved distance and its text keep their last values.
            if (target.next != nullptr) {
                task_.achievedDistance = Achieved(target, task_.distanceToLastPoint);
                texts_.TaskDistanceText.Set(
                    FormatTaskDistance(task_.achievedDistance, settings_.units.dist));
            }
            target.working.flags |= kReachedFlag;
            if (target.sectorMode != 0 || &target == tasks_.faiAreaPoint.load()) {
                target.working.flags |= kMarkedFlag;
                // The path is re-optimised only for sector-mode points, not for a point that is
                // only the FAI area point.
                optimise = target.sectorMode != 0;
                PostMarked(&target);
            }
            SetTimedPoint(target.next);
            // Compares the display point with target.next before the display point is overwritten.
            if (tasks_.displayPoint.load() != target.next) {
                PostToFrame(WM_APP_TASKTARGETSHOWN, 2, 0);
            }
            // next_ may be null, which leaves the task finished.
            tasks_.displayPoint = next_;
            tasks_.targetPoint = next_;
        }
        // Runs after the texts' lock is released and reads the start point afresh.
        if (optimise) OptimiseTaskPath(tasks_.startPoint.load(), 2, tasks_.mapHook.Get().get());
        target_ = next_;
        if (target_ == nullptr) return;
        // The new target's leg values are set in this same pass, from its counted previous point.
        if (const CTaskPoint* previous = CountedPrevious(target_))
            LegFromPrevious(*target_, *previous);
    }

    texts::DisplayTexts& texts_;
    TaskState& tasks_;
    CTask& task_;
    const NavigationFix& fix_;
    const NavigationSettings& settings_;
    const std::shared_ptr<TaskStatisticsLink> stats_;
    CTaskPoint* const start_;
    CTaskPoint* const finish_;
    CTaskPoint* target_;
    CTaskPoint* previous_;
    CTaskPoint* next_;
};

}  // namespace

std::wstring FormatTaskDistance(float km, int unit) {
    static constexpr std::array<float, 4> kFactors{0.6215F, 0.53996F, 1.0F, 0.53996F};
    // A unit outside 0 to 3 uses factor 1, so the kilometres are left as they are.
    const float factor = unit >= 0 && unit < 4 ? kFactors[static_cast<std::size_t>(unit)] : 1.0F;
    const std::wstring name(core::DistanceUnitName(unit));
    // The value is rounded to a whole number: 12.6 km with unit 2 gives "13" followed by the
    // unit's name.
    return platform::FormatC(L"%01.0f%ls", static_cast<double>(km * factor), name.c_str());
}

NavigationSettings MakeNavigationSettings(const TaskSettings& task, const TaskLimitSettings& limits,
                                          const core::UnitSettings& units) {
    NavigationSettings settings;
    settings.units = units;
    settings.resetClock = task.resetClock != 0;
    settings.maxStartSpeedKt = limits.MaxStartSpeedKt();
    settings.maxStartAltitudeFt = limits.MaxStartAltitudeFt();
    return settings;
}

void UpdateTaskNavigation(texts::DisplayTexts& texts, TaskState& tasks, CTask* task,
                          const NavigationFix& fix, const NavigationSettings& settings) {
    // The task lock is held for the whole pass. The texts' lock is taken only inside it, which
    // keeps the lock order.
    const platform::CriticalSectionLock lock(tasks.TaskLock);
    if (task == nullptr || task != tasks.current.load() || tasks.navigationActive.load() == 0)
        return;
    if (tasks.targetPoint.load() == nullptr) return;
    NavigationPass(texts, tasks, *task, fix, settings).Run();
}

void UpdateTaskNavigation(texts::DisplayTexts& texts, TaskState& tasks, CTask* task,
                          const core::WaypointRecord* fix, float timeHours,
                          const gps::NavSnapshot& published, const NavigationSettings& settings) {
    NavigationFix values;
    // The assert checks the never-null rule only in builds where assert is active.
    assert(fix != nullptr);
    values.position = *fix;
    values.timeHours = timeHours;
    values.groundSpeedKt = published.speedKt;
    // Pressure altitude is used when it is known, otherwise the GPS altitude.
    values.altitudeFt = published.pressureKnown ? published.pressureAltitude : published.gpsAltitude;
    UpdateTaskNavigation(texts, tasks, task, values, settings);
}

}  // namespace nav
