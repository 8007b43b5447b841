// The built program's dialogs as a pilot meets them in flight
// (app/tests/gui/flown_program.h): what they start with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "map/map_child_layout.h"
#include "resources/ids/main_frame.h"
#include "resources/ids/new_waypoint_dialog.h"
#include "testing/flight_map.h"
#include "testing/igc_flight.h"
#include "testing/units.h"

namespace {

using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::GlideFixes;
namespace fs = app::program_test::fs;
using app::program_test::kSource;
using test_support::IgcFix;
namespace fields = xrc::new_waypoint_dialog;

constexpr std::size_t kDialogsFirst = 2380;
constexpr std::size_t kDialogsLast = 2440;

FlownProgram FlownForDialogs(const std::string& name) {
    const test_support::FlightMapPlan plan{.first = kDialogsFirst,
                                           .last = kDialogsLast,
                                           .underAt = 2400,
                                           .crossAt = 2420,
                                           .townAt = 2430};
    FlightFiles files;
    files.fixes = &GlideFixes();
    files.first = kDialogsFirst;
    files.waypoints = "Home Field,47.0,0,0,-8.0,0,0,400M\r\n";
    files.map = test_support::MakeFlightMap(GlideFixes(), plan).text;
    return FlownProgram(name, std::move(files));
}

// The front dialog's text fields by resource id.
std::map<int, std::string> DialogFields(FlownProgram& flight) {
    std::map<int, std::string> found;
    for (const std::string& line : flight.Ask("fields", "fields listed")) {
        if (!line.starts_with("field\t")) continue;
        const std::size_t tab = line.find('\t', 6);
        found[std::stoi(line.substr(6, tab - 6))] = line.substr(tab + 1);
    }
    return found;
}

// Degrees from the dialog's three fields.
double FieldDegrees(std::map<int, std::string>& shown, int degrees, int minutes, int seconds) {
    return std::stod(shown[degrees]) + std::stod(shown[minutes]) / 60.0 +
           std::stod(shown[seconds]) / 3600.0;
}

// The dialog's latitude and longitude fields hold the fix to a tenth of a
// second of arc.
void ExpectFieldsAt(std::map<int, std::string>& shown, const IgcFix& at) {
    const double tenthSecond = 0.1 / 3600.0;
    EXPECT_NEAR(FieldDegrees(shown, fields::kLatitudeDegreesEdit, fields::kLatitudeMinutesEdit,
                             fields::kLatitudeSecondsEdit),
                at.latitude, tenthSecond);
    EXPECT_NEAR(FieldDegrees(shown, fields::kLongitudeDegreesEdit, fields::kLongitudeMinutesEdit,
                             fields::kLongitudeSecondsEdit),
                at.longitude, tenthSecond);
}

// New waypoint and New map point open where the glider is: its position,
// and for a waypoint its GPS altitude (feet, the unit of a first start).
TEST(ProgramDialogs, NewWaypointAndMapPointStartAtThePresentPosition) {
    FlownProgram flight = FlownForDialogs("new_waypoint");
    ASSERT_TRUE(flight.StartAndFlyTo(kDialogsLast));
    flight.TextsOfFix(flight.LastFed());  // caught up with the last fix
    const IgcFix& at = GlideFixes()[flight.LastFed()];
    ASSERT_GT(at.latitude, 0.0);  // the fields below hold a northern, eastern fix
    ASSERT_GT(at.longitude, 0.0);

    ASSERT_TRUE(flight.Open(xrc::main_frame::kNewWaypoint, "New waypoint"));
    auto shown = DialogFields(flight);
    {
        SCOPED_TRACE("new waypoint");
        ExpectFieldsAt(shown, at);
    }
    EXPECT_NEAR(std::stod(shown[fields::kAltitudeEdit]),
                at.gpsAltitudeM * test_support::kFeetPerMetre, 1.0);
    flight.DialogScreenshot("new_waypoint_at_position");
    flight.Ask("cancel", "cancelled");

    ASSERT_TRUE(flight.Open(xrc::main_frame::kNewMapPoint, "New map point"));
    shown = DialogFields(flight);
    {
        SCOPED_TRACE("new map point");
        ExpectFieldsAt(shown, at);
    }
    EXPECT_EQ(shown[fields::kAltitudeEdit], "1");  // the map code
    flight.Ask("cancel", "cancelled");
    flight.End();
}

// Each of the map's icon buttons names what it does when the pointer
// rests on it.
TEST(ProgramDialogs, TheMapsButtonsHaveTooltips) {
    FlownProgram flight = FlownForDialogs("map_tips");
    ASSERT_TRUE(flight.StartAndFlyTo(kDialogsFirst + 5));
    std::vector<std::string> tips;
    for (const int id : {map::kFlipId, map::kExpandId, map::kShrinkId, map::kCenterId, map::kZoomId,
                         map::kReplayId, map::kToolbarId}) {
        const std::string asked = "tip " + std::to_string(id);
        for (const std::string& line : flight.Ask(asked, asked)) {
            if (!line.starts_with(asked + "\t")) continue;
            const std::string tip = line.substr(asked.size() + 1);
            EXPECT_FALSE(tip.empty()) << "button " << id;
            EXPECT_EQ(std::count(tips.begin(), tips.end(), tip), 0) << tip;
            tips.push_back(tip);
        }
    }
    EXPECT_EQ(tips.size(), 7U);
    flight.End();
}

}  // namespace
