#pragma once
// The recorded flights the program tests fly, each read once per test
// program, and the files that go with the cross-country triangle.

#include <filesystem>
#include <utility>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "testing/flight_map.h"
#include "testing/igc_flight.h"

namespace app::program_test {

// A flight with a glide of about 20 km in cruise from fix 2380 on.
inline const std::vector<test_support::IgcFix>& GlideFixes() {
    static const std::vector<test_support::IgcFix> fixes =
        test_support::ReadIgcFile(kSource / "../shared/testdata/igc/apf-bug554.igc");
    return fixes;
}

// A cross-country triangle from a home field and back: the flight, its
// waypoint and task files ("cross_country.dta" and ".tsk" in the folder
// below) and the magnetic variation its receiver reports, degrees east.
inline const fs::path kTriangleFlight = kSource / "../shared/testdata/igc/0asljd01.igc";
inline const fs::path kTriangleData = kSource / "app/tests/data";
inline constexpr double kTriangleVariationEast = 11.6;

inline const std::vector<test_support::IgcFix>& TriangleFixes() {
    static const std::vector<test_support::IgcFix> fixes =
        test_support::ReadIgcFile(kTriangleFlight);
    return fixes;
}

// The triangle's fixes, waypoints and task, a map made to `plan` around the
// flight, and the receiver's variation.
inline FlightFiles TriangleFiles(const test_support::FlightMapPlan& plan) {
    FlightFiles files;
    files.fixes = &TriangleFixes();
    files.waypoints = ReadText(kTriangleData / "cross_country.dta");
    files.task = ReadText(kTriangleData / "cross_country.tsk");
    files.map = test_support::MakeFlightMap(TriangleFixes(), plan).text;
    files.variationEast = kTriangleVariationEast;
    return files;
}

// The triangle flown as a pilot flies it: its waypoints and task, a map made
// around the whole flight (a zone passed under, one crossed, a town), the
// receiver's variation, and the flight log saved as flight.igc.
inline FlightFiles TriangleTaskFiles() {
    FlightFiles files = TriangleFiles({.first = 0,
                                       .last = TriangleFixes().size() - 1,
                                       .underAt = 1600,
                                       .crossAt = 3000,
                                       .townAt = 3400});
    files.logSave = LogSave::kIgcFile;
    return files;
}

}  // namespace app::program_test
