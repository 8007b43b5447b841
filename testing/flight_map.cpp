/*
 * Builds a test map's text for a flight. It frames the fixes from plan.first to plan.last, then
 * adds a zone over the fix at underAt whose floor is 3000 ft above the highest fix inside it, and
 * a zone over the fix at crossAt spanning 2000 ft either side of that fix's altitude. Last comes a
 * town just north of the fix at townAt. The zone boxes, the crossed zone's limits and the town fix
 * are kept in the result for tests to check against.
 */
#include "testing/flight_map.h"

#include <algorithm>
#include <cmath>

#include "core/units.h"
#include "tools/flight_text/file_angles.h"

namespace test_support {
namespace {

core::GeoBox BoxAround(const IgcFix& f, double half) {
    return {f.longitude - half, f.latitude - half, f.longitude + half, f.latitude + half};
}

// A zone from lowerFt to upperFt over the box: its altitude record, then
// the outline.
std::string ZoneText(const core::GeoBox& b, int lowerFt, int upperFt) {
    // The altitude record at the box centre gives the upper and then the lower feet; the outline
    // starts with -2, continues with -1 and closes on its first corner.
    std::string text = MapPoint((b.south + b.north) / 2, (b.west + b.east) / 2) + ",-7,;" +
                       std::to_string(upperFt) + "," + std::to_string(lowerFt) + "F\r\n";
    text += MapPoint(b.south, b.west) + ",-2,18,255,0,0,3\r\n";
    text += MapPoint(b.north, b.west) + ",-1\r\n";
    text += MapPoint(b.north, b.east) + ",-1\r\n";
    text += MapPoint(b.south, b.east) + ",-1\r\n";
    text += MapPoint(b.south, b.west) + ",-1\r\n";
    return text;
}

int RoundDownFt(double metres) {
    // Example: 1234 m is about 4048 ft, which becomes 4000.
    return static_cast<int>(std::floor(metres * core::kFeetPerMetre / 100.0)) * 100;
}

}  // namespace

std::string MapPoint(double latitude, double longitude) {
    return flight_text::PointDms(latitude, longitude);
}

FlightMap MakeFlightMap(const std::vector<IgcFix>& fixes, const FlightMapPlan& plan) {
    FlightMap m;
    core::GeoBox all;
    // Indices past the end of fixes are skipped.
    for (std::size_t i = plan.first; i <= plan.last && i < fixes.size(); ++i)
        all.Extend(PositionOf(fixes[i]));
    m.text = MapPoint(all.north + 0.2, all.west - 0.3) + "," + MapPoint(all.south - 0.2, all.east + 0.3) +
             ",10N,0\r\n";

    m.under = BoxAround(fixes.at(plan.underAt), plan.zoneHalfDeg);
    double highest = 0.0;
    for (std::size_t i = plan.first; i <= plan.last && i < fixes.size(); ++i) {
        if (m.under.ContainsInside(PositionOf(fixes[i])))
            highest = std::max(highest, fixes[i].gpsAltitudeM);
    }
    const int underFloor = RoundDownFt(highest) + 3000;
    m.text += ZoneText(m.under, underFloor, underFloor + 5000);

    m.cross = BoxAround(fixes.at(plan.crossAt), plan.zoneHalfDeg);
    // crossAt was already bounds-checked by at() on the line above.
    m.crossLowerFt = RoundDownFt(fixes[plan.crossAt].gpsAltitudeM) - 2000;
    m.crossUpperFt = m.crossLowerFt + 4000;
    m.text += ZoneText(m.cross, m.crossLowerFt, m.crossUpperFt);

    m.town = fixes.at(plan.townAt);
    // The town stands 0.0027 degrees north of the fix.
    m.town.latitude += 0.0027;
    m.text += MapPoint(m.town.latitude, m.town.longitude) + ",-5," + m.townName + "\r\n";
    return m;
}

}  // namespace test_support
