/*
 * Implements task points and tasks in memory: point construction and copying, unit-vector
 * positions, the bounding-box inside counter and spherical distances. On the task side it covers
 * copying, validity, point lookup and FAI triangle detection. A point copy takes its values and
 * its touch point's record but no links and no marker. Task assignment therefore redirects the
 * corners and rebuilds the triangle links by list index after copying the points.
 */
#include "nav/task_model.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>

#include "core/geodesy.h"
#include "core/units.h"
#include "nav/fai_triangle.h"
#include "platform/trim.h"

namespace nav {
// Shifts through unsigned so that a negative number is not shifted as an int: number 3 with slot 5
// gives 0x30005, and -1 keeps every high bit set so OrdinalNumber returns -1. A slot above 0xFFFF
// loses its high bits.
int MakeOrdinal(int number, int slot) {
    const auto high = static_cast<unsigned>(number) << 16;
    return static_cast<int>(high | (static_cast<unsigned>(slot) & 0xFFFFU));
}

// Records keep longitude positive west, so both longitudes are negated for the geodesic; the
// distance is scaled by kKmPerNm to km and the course is turned from radians into degrees.
EllipsoidLeg EllipsoidLegBetween(const core::WaypointRecord& from, const core::WaypointRecord& to) {
    const core::GeodesicInverseResult result = core::ellipsoid.GeodesicInverse(
        from.latitude, -from.longitude, to.latitude, -to.longitude, /*quiet=*/true);
    return {static_cast<float>(result.distance * core::kKmPerNm),
            result.course12 * 180.0 / std::numbers::pi, result.valid};
}

// --- CTaskPoint.

CTaskPoint::CTaskPoint() {
    // Starts settled outside: with limit 1 the count is -2, so UpdateInsideCount returns 0 for
    // three inside fixes (counts -1, 0, 1) and returns 2 on the fourth.
    insideCount = -2 * insideCountLimit;
}

CTaskPoint::CTaskPoint(const core::WaypointRecord& record) : CTaskPoint() {
    longitude = record.longitude;
    latitude = record.latitude;
    x = record.x;
    y = record.y;
    z = record.z;
    altitude = record.altitude;
    altitudeKnown = record.altitudeKnown ? 1 : 0;
    name = platform::Trim(record.name.View(), L" \t");
    target = record;
}

namespace {

// A copy of the touch point's record, without the marker.
std::unique_ptr<TouchPoint> CopyRecordOf(const std::unique_ptr<TouchPoint>& touchPoint) {
    // The copy's marker stays null because each point's marker is the map's own; a point with no
    // touch point copies as none.
    if (!touchPoint) return nullptr;
    auto copy = std::make_unique<TouchPoint>();
    copy->record = touchPoint->record;
    return copy;
}

}  // namespace

// QueueTaskPoint is default-constructed and the links keep their null defaults, so nothing of
// other's queue state or links is taken.
CTaskPoint::CTaskPoint(const CTaskPoint& other)
    : QueueTaskPoint(), TaskPointValues(other), touchPoint(CopyRecordOf(other.touchPoint)) {}

CTaskPoint& CTaskPoint::operator=(const CTaskPoint& other) {
    if (this == &other) return *this;
    TaskPointValues::operator=(other);
    touchPoint = CopyRecordOf(other.touchPoint);
    return *this;
}

CTaskPoint::~CTaskPoint() = default;

void CTaskPoint::TakeZoneShape(const CTaskPoint& other) {
    // Assigns only the TaskZoneShape part, leaving position, box, inside count and progress as
    // they were.
    static_cast<TaskZoneShape&>(*this) = other;
}

void CTaskPoint::SetPosition(double latitudeRad, double lonWestRad) {
    latitude = latitudeRad;
    longitude = lonWestRad;
    const double cosLatitude = std::cos(latitude);
    x = cosLatitude * std::cos(longitude);
    // y is negated because longitude is positive west: latitude 0 and longitude pi/2 west give (0,
    // -1, 0).
    y = -cosLatitude * std::sin(longitude);
    z = std::sin(latitude);
}

core::WaypointRecord CTaskPoint::PositionRecord() const {
    core::WaypointRecord record;
    record.longitude = longitude;
    record.latitude = latitude;
    record.x = x;
    record.y = y;
    record.z = z;
    record.altitude = altitude;
    record.altitudeKnown = altitudeKnown != 0;
    return record;
}

core::WaypointRecord CTaskPoint::QueueRecord() const {
    core::WaypointRecord record = target;
    // Keeps the target's name and attachments but puts in the point's own position and altitude.
    record.CopyPosition(PositionRecord());
    record.altitude = altitude;
    record.altitudeKnown = altitudeKnown != 0;
    return record;
}

void CTaskPoint::SetQueueSlot(int slot) {
    ordinal = MakeOrdinal(OrdinalNumber(ordinal), slot);
}

void CTaskPoint::LeftDestination() {
    // A count of 0 is undecided: from here, two consistent fixes report 2 or -2.
    insideCount = 0;
}

void CTaskPoint::DetachedFromQueue() {
    insideCount = -1 - insideCountLimit;
}

int CTaskPoint::UpdateInsideCount(const core::WaypointRecord& position) {
    const bool inside =
        box.ContainsInside(core::FromRadiansWest(position.latitude, position.longitude));
    const int limit = insideCountLimit;
    // settled is read before the step, so the first fix past the limit returns 2 or -2 and later
    // ones return 1 or -1. Because the count is clamped at limit + 1, leaving from 2 takes four
    // opposite fixes.
    const bool settled = std::abs(insideCount) > limit;
    insideCount += inside ? 1 : -1;
    if (insideCount > limit) {
        insideCount = limit + 1;
        return settled ? 1 : 2;
    }
    if (insideCount < -limit) {
        insideCount = -limit - 1;
        return settled ? -1 : -2;
    }
    return 0;
}

float CTaskPoint::CourseAndDistanceTo(const core::WaypointRecord& r, bool distanceOnly,
                                      core::CourseResult* out) const {
    const double cx = y * r.z - z * r.y;
    const double cy = z * r.x - x * r.z;
    const double cz = x * r.y - y * r.x;
    // The cross product's length is the sine of the central angle, capped at 1 against rounding.
    // asin stops at 90 degrees, so a negative dot product picks pi - asin for points more than a
    // quarter circle apart.
    const double s = std::min(std::sqrt(cx * cx + cy * cy + cz * cz), 1.0);
    const double dot = x * r.x + y * r.y + z * r.z;
    const double angle = dot >= 0.0 ? std::asin(s) : std::numbers::pi - std::asin(s);
    if (!distanceOnly && out != nullptr) kZoneSphere.CourseAndDistance(PositionRecord(), r, out);
    return static_cast<float>(angle * kZoneSphere.radius);
}

double CTaskPoint::CourseTo(const core::WaypointRecord& r) const {
    core::CourseResult course;
    kZoneSphere.CourseAndDistance(PositionRecord(), r, &course);
    return course.trueCourseDeg;
}

// --- CTask.

CTask::CTask() = default;

CTask::CTask(const CTask& other) : QueueTask() {
    *this = other;
}

CTask::~CTask() = default;

CTask& CTask::operator=(const CTask& other) {
    if (this == &other) return *this;
    // Clearing first matters: DeletePoints zeroes the total, the triangle flag, the corners and
    // leg entries, and the assignments below then set these from other.
    DeletePoints();
    fifthValue = other.fifthValue;
    startLineWidth = other.startLineWidth;
    finishLineWidth = other.finishLineWidth;
    startIsLine = other.startIsLine;
    finishIsLine = other.finishIsLine;
    extraFinish = other.extraFinish;
    extraStart = other.extraStart;
    name = other.name;
    totalDistance = other.totalDistance;
    ownedCopy = other.ownedCopy;
    legs = other.legs;
    for (const auto& point : other.points) {
        auto copy = std::make_unique<CTaskPoint>(*point);
        // Each corner that points at this original is redirected to its copy; the other corners
        // stay null.
        for (std::size_t c = 0; c < corners.size(); ++c) {
            if (other.corners[c] == point.get()) corners[c] = copy.get();
        }
        points.push_back(std::move(copy));
    }
    // Triangle links between the copies, as between the originals.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const CTaskPoint& source = *other.points[i];
        const int previous = other.IndexOf(source.trianglePrevious);
        // Links are mapped by index because copies carry none; a link to a point outside other's
        // list gives -1 and stays null.
        const int next = other.IndexOf(source.triangleNext);
        if (previous >= 0)
            points[i]->trianglePrevious = points[static_cast<std::size_t>(previous)].get();
        if (next >= 0) points[i]->triangleNext = points[static_cast<std::size_t>(next)].get();
    }
    distanceFlown = other.distanceFlown;
    taskSpeed = other.taskSpeed;
    distanceToLastPoint = other.distanceToLastPoint;
    achievedDistance = other.achievedDistance;
    triangle = other.triangle;
    return *this;
}

bool CTask::IsValid() const {
    // Three entries with both extra points leave one ordinary point, which is invalid; two
    // ordinary points are the minimum.
    int n = static_cast<int>(points.size()) - (extraStart != 0 ? 1 : 0);
    if (extraFinish != 0) --n;
    return n > 1;
}

void CTask::AddPoint(std::unique_ptr<CTaskPoint> point) {
    points.push_back(std::move(point));
}

void CTask::DeletePoints() {
    const std::size_t cleared = std::min(points.size(), legs.size());
    std::fill_n(legs.begin(), cleared, 0.0F);
    points.clear();
    totalDistance = 0.0F;
    triangle = 0;
    corners = {};
}

void CTask::ResetProgress() {
    for (const auto& point : points) {
        point->working = point->target;
        // The working record restarts as the target with no flags, so reached and marked marks are
        // dropped.
        point->working.flags = 0;
        point->bestLegSum = 0.0F;
        point->timeReached = kNotReached;
        point->zoneState.fill(kZoneInitial);
    }
    corners = {};
    ComputeTaskLegs(*this, false, true, true);
}

int CTask::OrdinaryCount() const {
    return static_cast<int>(points.size()) - (extraStart != 0 ? 1 : 0) - (extraFinish != 0 ? 1 : 0);
}

CTaskPoint* CTask::StartPoint() const {
    const std::size_t index = extraStart != 0 ? 1 : 0;
    return index < points.size() ? points[index].get() : nullptr;
}

CTaskPoint* CTask::FinishPoint() const {
    // With an extra finish the finish is second from last, so five entries give index 3; fewer
    // entries than skip give null.
    const std::size_t skip = extraFinish != 0 ? 2 : 1;
    if (points.size() < skip) return nullptr;
    return points[points.size() - skip].get();
}

int CTask::IndexOf(const CTaskPoint* point) const {
    if (point == nullptr) return -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].get() == point) return static_cast<int>(i);
    }
    return -1;
}

int CTask::FindTriangleCorners() {
    if (OrdinaryCount() < 1) return 0;
    const std::size_t first = extraStart != 0 ? 1 : 0;
    const std::size_t end = points.size() - (extraFinish != 0 ? 1 : 0);
    std::vector<CTaskPoint*> counted;
    for (std::size_t i = first; i < end; ++i) {
        if (points[i]->notCounted == 0) counted.push_back(points[i].get());
    }
    const auto count = static_cast<int>(counted.size());
    // Other counts return 0 and leave the corners and links as they were.
    if (count != 4 && count != 5) return 0;
    const CTaskPoint* start = points[first].get();
    const CTaskPoint* finish = points[end - 1].get();
    if (!start->target.IsSamePosition(finish->target)) return 0;

    // Four points: the start and the next two. Five: the last before the
    // finish, then the two after the start.
    const std::array<CTaskPoint*, 3> found = count == 4
                                                 ? std::array{counted[0], counted[1], counted[2]}
                                                 : std::array{counted[3], counted[1], counted[2]};
    // A failed FAI check clears the corners; the points' triangle links are not touched.
    if (IsFaiTriangle(found[0]->target, found[1]->target, found[2]->target) == 0) {
        corners = {};
        return 0;
    }
    corners = found;
    found[0]->triangleNext = found[1];
    found[1]->triangleNext = found[2];
    found[2]->triangleNext = found[0];
    // The next links form a ring, but the previous links run only from found[0] through found[2],
    // and found[0] gets none.
    found[0]->trianglePrevious = nullptr;
    found[1]->trianglePrevious = found[0];
    found[2]->trianglePrevious = found[1];
    return count;
}

CTask* CTaskList::FindByName(std::wstring_view name) const {
    for (const auto& task : tasks_) {
        // Exact comparison; among duplicate names the first task wins.
        if (task->name == name) return task.get();
    }
    return nullptr;
}

CTaskPoint* CountedNext(const CTaskPoint* point) {
    if (point == nullptr) return nullptr;
    CTaskPoint* next = point->next;
    // Passes over every not-counted point; null when none follows.
    while (next != nullptr && next->notCounted != 0)
        next = next->next;
    return next;
}

CTaskPoint* CountedPrevious(const CTaskPoint* point) {
    if (point == nullptr) return nullptr;
    CTaskPoint* previous = point->previous;
    while (previous != nullptr && previous->notCounted != 0)
        previous = previous->previous;
    return previous;
}

}  // namespace nav
