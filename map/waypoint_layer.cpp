/*
 * Makes the map's waypoint elements for the waypoint store through the hook, and walks the store's
 * published list to draw them or offer them to taps, skipping any element that is not a
 * WaypointElement.
 */
#include "map/waypoint_layer.h"

namespace map {

WaypointElement::WaypointElement(const core::WaypointRecord& record,
                                 const core::MapExtension& extension)
    : element_(mapdata::CMapTextElement::CreateFromWaypoint(record, extension)), record_(record) {}

std::unique_ptr<nav::WaypointMapElement> WaypointElementMaker::MakeElement(
    const core::WaypointRecord& record, const core::MapExtension& extension) {
    return std::make_unique<WaypointElement>(record, extension);
}

void WaypointElementMaker::ElementsReplaced() {
    // An empty callback is skipped, so a maker built without one never calls anything here.
    if (replaced_) replaced_();
}

void DrawWaypointElements(const nav::WaypointStore& waypoints,
                          const mapdata::MapDrawContext& context) {
    const platform::CriticalSectionLock lock(waypoints.listLock);
    for (const auto& element : waypoints.mapElements) {
        if (const auto* waypoint = dynamic_cast<const WaypointElement*>(element.get()))
            mapdata::DrawMapElement(waypoint->Element(), context);
    }
}

std::vector<TapPoint> WaypointTapPoints(const nav::WaypointStore& waypoints) {
    std::vector<TapPoint> points;
    // No lock is taken here, unlike in DrawWaypointElements: the returned pointers point into the
    // store's elements and hold only while the caller keeps its list lock.
    for (const auto& element : waypoints.mapElements) {
        if (const auto* waypoint = dynamic_cast<const WaypointElement*>(element.get()))
            points.push_back({&waypoint->Element(), &waypoint->Record()});
    }
    return points;
}

}  // namespace map
