/*
 * Keeps the task point dialog's zone edits apart from the task until OK. The constructor reads the
 * start, finish and turnpoint zones from the task, falls back to the stored settings where the
 * task has none, converts km to the shown unit rounded to 0.01, and writes the result straight
 * back. The pilot then edits the public fields and the per-turnpoint copies through StoreTurnpoint
 * and SetSameZoneForAll. Accept checks everything, writes the settings, and under the task lock
 * writes the start, the turnpoints and the finish into the task in that order before recomputing
 * the legs. Every value going back into the task or the settings is divided by factor_ again.
 */
#include "nav/task_zones_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/critical_section.h"
#include "platform/numbers.h"
#include "resources/ids/strings_task_dialogs.h"
#include "resources/ids/task_point_dialog.h"

namespace nav {
namespace {

// Every zone value lives in this one section, so Read and Write must use the same key names.
constexpr char kZonesSection[] = "Settings\\Task";

// Controls a refusal focuses.
using xrc::task_point_dialog::kCylinderRadius;
using xrc::task_point_dialog::kFinishRadius;
using xrc::task_point_dialog::kHasCylinder;
using xrc::task_point_dialog::kSectorRadius;
using xrc::task_point_dialog::kStartRadius;
using xrc::task_point_dialog::kTurnpoint;

// The smallest start or finish size OK accepts, in the unit shown.
constexpr float kSmallestRadius = 0.01F;

// Rounds to the nearest multiple of step, halves away from zero as std::round does. For example,
// Round(2.346, 0.01) gives 2.35, held as the nearest float.
float Round(float value, float step) {
    return std::round(value / step) * step;
}

// A missing key reads as the default text and unparseable text reads as 0, so either gives a 0 km
// radius.
float ReadRadius(const platform::SettingsStore& store, std::string_view name) {
    const std::string text = store.GetString(kZonesSection, name, std::string_view("0.0"));
    const auto scanned = platform::ScanFloat(text);
    return scanned ? scanned->value : 0.0F;
}

// Two decimals padded to width 5, so 2.5 km is stored as " 2.50". Anything finer than 0.01 km is
// lost on the round trip through the settings.
void WriteRadius(platform::SettingsStore& store, std::string_view name, float km) {
    store.WriteString(kZonesSection, name, platform::FormatC("%5.2f", static_cast<double>(km)));
}

int ReadZoneInt(const platform::SettingsStore& store, std::string_view name) {
    return static_cast<int>(store.GetInt(kZonesSection, name, 0));
}

bool HasZone(const CTaskPoint& point) {
    return point.hasCylinder != 0 || point.hasSector != 0;
}

// A zone that OK refuses: no kind, or the kind chosen without a size.
std::optional<ZoneRefusal> CheckZone(const TurnpointZone& zone, int focus) {
    // In per-turnpoint mode the focus is kTurnpoint, so every refusal points at the turnpoint
    // selector. With one zone for all, a missing size points at the offending radius field
    // instead, and a missing kind keeps the given focus.
    if (zone.hasCylinder == 0 && zone.hasSector == 0) return ZoneRefusal{focus, ids::kIdsZoneError};
    if (zone.hasCylinder != 0 && zone.cylinderRadius <= 0.0F)
        return ZoneRefusal{focus == kTurnpoint ? focus : kCylinderRadius,
                           ids::kIdsZoneError};
    if (zone.hasSector != 0 && zone.sectorRadius <= 0.0F)
        return ZoneRefusal{focus == kTurnpoint ? focus : kSectorRadius,
                           ids::kIdsZoneError};
    return std::nullopt;
}

// The size of a start or finish in km: a cylinder's or sector's radius
// (2 km when it has none), a line's half width (half of 4 km when the task
// has no width).
float ControlPointRadius(const CTaskPoint& point, float lineWidth) {
    // Sizes under 0.001 km count as unset. A line start with lineWidth 0 gives 4 / 2 = 2 km, and
    // with lineWidth 3 it gives 1.5 km.
    if (point.hasCylinder != 0) return point.cylinderRadius < 0.001F ? 2.0F : point.cylinderRadius;
    if (point.hasSector != 0) return point.sectorRadius < 0.001F ? 2.0F : point.sectorRadius;
    return (lineWidth < 0.001F ? 4.0F : lineWidth) / 2.0F;
}

}  // namespace

// Anything that rounds to 360 or more shows as 0, so 359.96 and 400 both show as 0. Negative
// angles pass through, only rounded.
float ShownDirection(float degrees) {
    const float shown = Round(degrees, 0.1F);
    return shown >= 360.0F ? 0.0F : shown;
}

// TransferToLogger is forced to 0 without a recorder. Missing integers read as 0 and missing radii
// as 0 km.
ZoneSettings ZoneSettings::Read(const platform::SettingsStore& store, bool recorderConnected) {
    ZoneSettings s;
    s.startType = ReadZoneInt(store, "StartIsCylinder");
    s.finishType = ReadZoneInt(store, "FinishIsCylinder");
    s.transferToLogger = recorderConnected ? ReadZoneInt(store, "TransferToLogger") : 0;
    s.tptHasCylinder = ReadZoneInt(store, "TptHasCylinder");
    s.tptHasSector = ReadZoneInt(store, "TptHasSector");
    s.startRadius = ReadRadius(store, "StartRadius");
    s.finishRadius = ReadRadius(store, "FinishRadius");
    s.tptCylinderRadius = ReadRadius(store, "TptCylinderRadius");
    s.tptSectorRadius = ReadRadius(store, "TptSectorRadius");
    return s;
}

// Writes the same keys Read reads. Radii are in km, so SettingsToStore divides the shown values by
// the factor first.
void ZoneSettings::Write(platform::SettingsStore& store) const {
    store.WriteSignedInt(kZonesSection, "StartIsCylinder", startType);
    store.WriteSignedInt(kZonesSection, "FinishIsCylinder", finishType);
    store.WriteSignedInt(kZonesSection, "TransferToLogger", transferToLogger);
    store.WriteSignedInt(kZonesSection, "TptHasCylinder", tptHasCylinder);
    store.WriteSignedInt(kZonesSection, "TptHasSector", tptHasSector);
    WriteRadius(store, "StartRadius", startRadius);
    WriteRadius(store, "FinishRadius", finishRadius);
    WriteRadius(store, "TptCylinderRadius", tptCylinderRadius);
    WriteRadius(store, "TptSectorRadius", tptSectorRadius);
}

// A distance factor of 0 or less falls back to 1, so the later divisions by factor_ never divide
// by zero.
TaskZonesModel::TaskZonesModel(CTask& task, platform::CriticalSection& taskLock,
                               const ZoneSettings& stored, float distanceFactor,
                               const TaskSettings& settings)
    : task_(task),
      taskLock_(taskLock),
      factor_(distanceFactor > 0.0F ? distanceFactor : 1.0F),
      settings_(settings) {
    // The lock is held for the whole constructor, because it reads the task's points and ends by
    // writing them back.
    const platform::CriticalSectionLock lock(taskLock_);
    transferToLogger = stored.transferToLogger;
    startType = stored.startType;
    finishType = stored.finishType;
    // Stored km become shown units rounded to 0.01. For example, 3 km with factor 0.54 shows as
    // 1.62.
    startRadius = Round(stored.startRadius * factor_, 0.01F);
    finishRadius = Round(stored.finishRadius * factor_, 0.01F);
    common.hasCylinder = stored.tptHasCylinder;
    common.hasSector = stored.tptHasSector;
    common.cylinderRadius = Round(stored.tptCylinderRadius * factor_, 0.01F);
    common.sectorRadius = Round(stored.tptSectorRadius * factor_, 0.01F);

    // The task's own start overrides the stored type and size. A cylinder carrying the enter bit
    // becomes kZoneEnterCylinder, and a point with neither cylinder nor sector is taken as a line.
    if (const CTaskPoint* start = task.StartPoint()) {
        startType =
            start->hasCylinder != 0
                ? ((start->role & kRoleEnterCylinderBit) != 0 ? kZoneEnterCylinder : kZoneCylinder)
            : start->hasSector != 0 ? kZoneSector
                                    : kZoneLine;
        startRadius = Round(ControlPointRadius(*start, task.startLineWidth) * factor_, 0.01F);
    }
    // The same rule applies to the finish, except that there is no entering variant.
    if (const CTaskPoint* finish = task.FinishPoint()) {
        finishType = finish->hasCylinder != 0 ? kZoneCylinder
                     : finish->hasSector != 0 ? kZoneSector
                                              : kZoneLine;
        finishRadius = Round(ControlPointRadius(*finish, task.finishLineWidth) * factor_, 0.01F);
    }

    // Turnpoints begin after the first point, or after the second when an extra start precedes the
    // real one; the count leaves out the start, the finish and both extras. For example, 7 points
    // with an extra start and no extra finish give firstTurnpoint_ 2 and 7 - 2 - 1 = 4 turnpoints.
    // A count of 0 or less reads no turnpoints.
    firstTurnpoint_ = 1 + (task.extraStart != 0 ? 1 : 0);
    const int count =
        task.PointCount() - 2 - (task.extraStart != 0 ? 1 : 0) - (task.extraFinish != 0 ? 1 : 0);
    bool anyWithoutZone = false;
    const CTaskPoint* firstWithZone = nullptr;
    for (int i = 0; i < count; ++i) {
        const CTaskPoint& point = *task.points[static_cast<std::size_t>(firstTurnpoint_ + i)];
        turnpoints_.push_back(ShownZone(point));
        if (!HasZone(point)) anyWithoutZone = true;
        if (firstWithZone == nullptr && HasZone(point)) firstWithZone = &point;
    }
    // The first turnpoint that has a zone becomes the shown common zone. notCounted belongs to
    // each point, so it is cleared here.
    if (firstWithZone != nullptr) {
        common = ShownZone(*firstWithZone);
        common.notCounted = 0;
    }
    // One zone for all unless the turnpoints carry zones of their own that
    // differ, which the pilot would otherwise lose by pressing OK.
    bool allAlike = true;
    // The comparison ignores notCounted and the sector direction, which differ point by point even
    // when the zones are otherwise the same.
    for (const TurnpointZone& zone : turnpoints_) {
        TurnpointZone alike = zone;
        alike.notCounted = 0;
        alike.sectorDirection = common.sectorDirection;
        if (!(alike == common)) allAlike = false;
    }
    // A task in which some turnpoint lacks a zone also opens in one-zone-for-all mode, so writing
    // gives every turnpoint the common zone.
    sameZoneForAll = anyWithoutZone || allAlike ? 1 : 0;
    // This must run before SetSameZoneForAll(true), which overwrites the start and finish
    // directions and every turnpoint's direction with freshly computed ones.
    TakeDirections();
    if (sameZoneForAll != 0) SetSameZoneForAll(true);
    // Writing back at once means that points without a zone get the common one and that roles and
    // kinds are set, even before OK.
    WriteIntoTask();
}

// Automatic (negative) directions show as 0, and angles are capped at 359. The inner radius counts
// only for a pure sector with a positive inner radius. A point is not counted when either its flag
// or its kind bit says so.
TurnpointZone TaskZonesModel::ShownZone(const CTaskPoint& point) const {
    TurnpointZone zone;
    zone.hasCylinder = point.hasCylinder != 0 ? 1 : 0;
    zone.hasSector = point.hasSector != 0 ? 1 : 0;
    zone.cylinderRadius = Round(point.cylinderRadius * factor_, 0.01F);
    zone.sectorRadius = Round(point.sectorRadius * factor_, 0.01F);
    zone.sectorDirection = ShownDirection(std::max(point.sectorDirection, 0.0F));
    zone.sectorAngle = std::min(Round(point.sectorAngle, 0.1F), 359.0F);
    zone.innerRadius = Round(point.sectorInnerRadius * factor_, 0.01F);
    zone.innerUsed = zone.hasSector != 0 && zone.hasCylinder == 0 && point.sectorInnerRadius > 0.0F;
    zone.sectorMode = point.sectorMode > 0 ? 1 : 0;
    zone.notCounted = point.notCounted != 0 || (point.pointKind & kKindNotCountedBit) != 0;
    return zone;
}

// The start's and the finish's directions; automatic ones (negative) are
// computed on a copy, so the task keeps its own until OK.
void TaskZonesModel::TakeDirections() {
    const CTaskPoint* start = task_.StartPoint();
    const CTaskPoint* finish = task_.FinishPoint();
    if (start == nullptr || finish == nullptr) return;
    // When both directions are set, they are shown as they are. If either is automatic, both come
    // from the same computed copy, so they stay consistent with each other.
    if (start->sectorDirection >= 0.0F && finish->sectorDirection >= 0.0F) {
        startDirection = ShownDirection(start->sectorDirection);
        finishDirection = ShownDirection(finish->sectorDirection);
        return;
    }
    CTask copy(task_);
    ComputeSectorDirections(copy, settings_);
    startDirection = ShownDirection(copy.StartPoint()->sectorDirection);
    finishDirection = ShownDirection(copy.FinishPoint()->sectorDirection);
}

// Names line up with Turnpoint(i) because both lists start at firstTurnpoint_.
std::vector<std::wstring> TaskZonesModel::TurnpointNames() const {
    std::vector<std::wstring> names;
    for (int i = 0; i < TurnpointCount(); ++i)
        names.push_back(task_.points[static_cast<std::size_t>(firstTurnpoint_ + i)]->name);
    return names;
}

// Indices out of range are ignored. The stored notCounted is kept whatever the edit carries,
// because it comes from the task.
void TaskZonesModel::StoreTurnpoint(int i, const TurnpointZone& zone) {
    if (i < 0 || i >= TurnpointCount()) return;
    TurnpointZone& stored = turnpoints_[static_cast<std::size_t>(i)];
    const int notCounted = stored.notCounted;
    stored = zone;
    stored.notCounted = notCounted;
}

// Switching off only clears the flag and keeps every direction. Switching on replaces every
// turnpoint's direction, and the start's and the finish's, with a new computation on a copy, and
// it does nothing more when the task has no start.
void TaskZonesModel::SetSameZoneForAll(bool on) {
    sameZoneForAll = on ? 1 : 0;
    if (!on || task_.StartPoint() == nullptr) return;
    CTask copy(task_);
    ComputeSectorDirections(copy, settings_);
    startDirection = ShownDirection(copy.StartPoint()->sectorDirection);
    finishDirection = ShownDirection(copy.FinishPoint()->sectorDirection);
    for (int i = 0; i < TurnpointCount(); ++i) {
        turnpoints_[static_cast<std::size_t>(i)].sectorDirection = ShownDirection(
            copy.points[static_cast<std::size_t>(firstTurnpoint_ + i)]->sectorDirection);
    }
}

// The first failure wins, so an empty task is reported before any radius. Start and finish
// refusals carry text id 0. With no turnpoints, no turnpoint zone is checked.
std::optional<ZoneRefusal> TaskZonesModel::Check() const {
    if (task_.points.empty()) return ZoneRefusal{0, ids::kIdsEmptyTask};
    if (startRadius < kSmallestRadius) return ZoneRefusal{kStartRadius, 0};
    if (finishRadius < kSmallestRadius) return ZoneRefusal{kFinishRadius, 0};
    if (TurnpointCount() < 1) return std::nullopt;
    if (sameZoneForAll != 0) return CheckZone(common, kHasCylinder);
    for (const TurnpointZone& zone : turnpoints_) {
        if (auto refusal = CheckZone(zone, kTurnpoint)) return refusal;
    }
    return std::nullopt;
}

// Shown values are divided back to km. The common zone is what gets stored, even in per-turnpoint
// mode.
ZoneSettings TaskZonesModel::SettingsToStore() const {
    ZoneSettings s;
    s.startType = startType;
    s.finishType = finishType;
    s.transferToLogger = transferToLogger;
    s.tptHasCylinder = common.hasCylinder;
    s.tptHasSector = common.hasSector;
    s.startRadius = startRadius / factor_;
    s.finishRadius = finishRadius / factor_;
    s.tptCylinderRadius = common.cylinderRadius / factor_;
    s.tptSectorRadius = common.sectorRadius / factor_;
    return s;
}

std::optional<ZoneRefusal> TaskZonesModel::Accept(platform::SettingsStore& store) {
    if (auto refusal = Check()) return refusal;
    SettingsToStore().Write(store);
    // Writing the settings needs no task lock. Writing the zones into the task and recomputing the
    // legs happen under one hold of the lock.
    const platform::CriticalSectionLock lock(taskLock_);
    WriteIntoTask();
    ComputeTaskLegs(task_, false, true, true);
    return std::nullopt;
}

void TaskZonesModel::WriteIntoTask() {
    // An empty task has nothing to write, and the three steps below dereference front() and
    // back().
    if (task_.points.empty()) return;
    WriteStartIntoTask();
    WriteTurnpointsIntoTask();
    WriteFinishIntoTask();
}

void TaskZonesModel::WriteStartIntoTask() {
    TaskPoints& points = task_.points;
    // With an extra start, the first point becomes an ordinary control point and the second
    // carries the start role. In a one-point task the extra-start flag is ignored.
    const bool extraStart = task_.extraStart != 0 && points.size() > 1;
    CTaskPoint& first = *points.front();
    first.pointKind = kKindControlPoint;
    first.sectorMode = 0;
    first.role = extraStart ? kRoleOrdinary : kRoleStart;
    CTaskPoint& start = extraStart ? *points[1] : first;
    if (extraStart) {
        start.pointKind = kKindControlPoint;
        start.role = kRoleStart;
        start.sectorMode = 0;
    }
    // Every shape is reset before the switch, so a change of type leaves no stale cylinder, sector
    // or line width. For example, a shown 1.62 with factor 0.54 is 3 km: a line gets half width 3
    // and a task line width of 6; a sector gets a fixed 90° angle; any other type, including
    // unknown values, becomes a cylinder of 3 km.
    const float startKm = startRadius / factor_;
    start.sectorDirection = startDirection;
    start.sectorRadius = startKm;
    start.lineHalfWidth = 0.0F;
    start.hasCylinder = 0;
    start.hasSector = 0;
    start.sectorAngle = 0.0F;
    start.cylinderRadius = startKm;
    task_.startLineWidth = 0.0F;
    task_.startIsLine = 0;
    switch (startType) {
        case kZoneLine:
            start.cylinderRadius = 0.0F;
            start.lineHalfWidth = startKm;
            task_.startLineWidth = 2.0F * startKm;
            task_.startIsLine = 1;
            break;
        case kZoneSector:
            start.hasSector = 1;
            start.sectorAngle = 90.0F;
            break;
        default:
            start.hasCylinder = 1;
            if (startType == kZoneEnterCylinder) start.role |= kRoleEnterCylinderBit;
            break;
    }
}

// In one-zone mode the common zone supplies the shape and size, while each point keeps its own
// direction and its inner radius and sector mode are cleared. notCounted is read from the point
// itself, not from the edits, and kept in the kind bit.
void TaskZonesModel::WriteTurnpointsIntoTask() {
    TaskPoints& points = task_.points;
    for (int i = 0; i < TurnpointCount(); ++i) {
        CTaskPoint& point = *points[static_cast<std::size_t>(firstTurnpoint_ + i)];
        const TurnpointZone& own = turnpoints_[static_cast<std::size_t>(i)];
        const TurnpointZone& zone = sameZoneForAll != 0 ? common : own;
        const bool notCounted =
            point.notCounted != 0 || (point.pointKind & kKindNotCountedBit) != 0;
        point.pointKind = kKindTurnpoint + (notCounted ? kKindNotCountedBit : 0);
        point.role = kRoleOrdinary;
        point.lineHalfWidth = 0.0F;
        point.cylinderRadius = zone.cylinderRadius / factor_;
        point.hasCylinder = zone.hasCylinder;
        point.hasSector = zone.hasSector;
        point.sectorRadius = zone.sectorRadius / factor_;
        point.sectorAngle = zone.sectorAngle;
        point.sectorDirection = own.sectorDirection;
        if (sameZoneForAll != 0) {
            point.sectorInnerRadius = 0.0F;
            point.sectorMode = 0;
        } else {
            point.sectorInnerRadius =
                zone.innerUsed != 0 && zone.hasSector != 0 ? zone.innerRadius / factor_ : 0.0F;
            point.sectorMode = zone.sectorMode;
        }
        point.sectorMode = std::max(point.sectorMode, 0);
    }
}

// Without a finish point, the last point is used. Unlike the start, the cylinder radius is set
// only for a cylinder, the sector angle only for a sector, and an unknown type falls back to a
// line rather than a cylinder.
void TaskZonesModel::WriteFinishIntoTask() {
    TaskPoints& points = task_.points;
    CTaskPoint* finish = task_.FinishPoint();
    if (finish == nullptr) finish = points.back().get();
    const float finishKm = finishRadius / factor_;
    finish->pointKind = kKindControlPoint;
    finish->role = kRoleFinish;
    finish->sectorMode = 0;
    finish->sectorDirection = finishDirection;
    finish->sectorRadius = finishKm;
    finish->lineHalfWidth = 0.0F;
    finish->hasCylinder = 0;
    finish->hasSector = 0;
    task_.finishLineWidth = 0.0F;
    task_.finishIsLine = 0;
    switch (finishType) {
        case kZoneCylinder:
            finish->hasCylinder = 1;
            finish->cylinderRadius = finishKm;
            break;
        case kZoneSector:
            finish->hasSector = 1;
            finish->sectorAngle = 90.0F;
            break;
        default:
            finish->cylinderRadius = 0.0F;
            finish->lineHalfWidth = finishKm;
            task_.finishLineWidth = 2.0F * finishKm;
            task_.finishIsLine = 1;
            break;
    }
    // An extra finish after the real one becomes an ordinary control point, and its zone is left
    // as it was.
    if (task_.extraFinish != 0 && points.size() > 1) {
        CTaskPoint& extra = *points.back();
        extra.pointKind = kKindControlPoint;
        extra.role = kRoleOrdinary;
        extra.sectorMode = 0;
    }
}

}  // namespace nav
