// The map text handed on in pieces: a map larger than a piece comes out as
// the same bytes, each group's objects in the order they were added, and a
// writer that refuses a piece stops the text.
#include "tools/brisvel/map_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel {
namespace {

// Symbols along a line, their names cycling through "Peak 0".."Peak 2" in
// mixed case, each in the group its name finds among `groups`.
std::vector<CSymbolObject> Peaks(int count, const GroupNames& groups) {
    std::vector<CSymbolObject> peaks(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CSymbolObject& peak = peaks[static_cast<std::size_t>(i)];
        peak.lat = 46.0F + static_cast<float>(i) * 1e-5F;
        peak.lon = 7.0F;
        peak.name = (i % 2 ? "PEAK " : "Peak ") + std::to_string(i % 3);
        peak.group = groups.Find(peak.name);
    }
    return peaks;
}

TEST(MapWriter, PiecesMakeTheWholeTextGroupedInTheOrderAdded) {
    GroupNames names;
    for (const char* name : {"peak 2", "Peak 0", "PEAK 2"}) names.Join(name);
    const std::vector<std::string>& groups = names.Names();  // no group for "Peak 1"
    ASSERT_EQ(groups, (std::vector<std::string>{"peak 2", "Peak 0"}));
    const std::vector<CSymbolObject> objects = Peaks(60000, names);  // about 2.5 MB of text
    std::vector<const CMapObject*> peaks;
    for (const CSymbolObject& peak : objects) peaks.push_back(&peak);
    const core::GeoBox bounds{6.0F, 45.0F, 8.0F, 48.0F};
    std::vector<std::string> pieces;
    const auto written = WriteMapText(peaks, groups, bounds, false, [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
    EXPECT_EQ(written, std::optional<std::size_t>(40000));  // all but the "Peak 1"s
    EXPECT_GT(pieces.size(), 1U);
    std::string whole;
    for (const std::string& piece : pieces)
        whole += piece;

    std::string expected = MapHeader(bounds);
    for (const int group : {2, 0}) {
        expected += ";\r\n;GROUP: " + groups[group == 2 ? 0 : 1] + "\r\n;\r\n";
        for (const auto& peak : peaks)
            if (peak->name.back() == '0' + group) peak->WriteMap(expected);
    }
    EXPECT_TRUE(whole == expected);
    EXPECT_EQ(BuildMapText(peaks, groups, bounds, false), expected);

    int offered = 0;
    EXPECT_FALSE(WriteMapText(peaks, groups, bounds, false,
                              [&](std::string_view) { return ++offered < 2; }));
    EXPECT_EQ(offered, 2);
}

// Bounds whose header the flight computer's map reader refuses, or whose
// edges are no longitudes and latitudes, are named; others pass.
TEST(MapWriter, BoundsAMapCannotBeLoadedWithAreNamed) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string noArea = "The map's bounds enclose no area";
    const std::string notDegrees = "are not longitudes and latitudes";
    const struct {
        core::GeoBox bounds;  // west, south, east, north
        std::string problem;  // the start of it, "" for none
    } cases[] = {
        {{7.0, 46.0, 8.0, 47.0}, ""},
        {{-180.0, -90.0, 180.0, 90.0}, ""},
        {{7.0, 46.0, 7.0, 47.0}, ""},  // a line north to south
        {{7.0, 46.0, 7.0, 46.0}, noArea},
        {{7.0, 46.0, 7.0000001, 46.0000001}, noArea},  // one place as written
        {{500000.0, 5100000.0, 510000.0, 5110000.0}, notDegrees},
        {{7.0, 46.0, 8.0, 90.5}, notDegrees},
        {{7.0, 46.0, 180.5, 47.0}, notDegrees},
        {{7.0, nan, 8.0, 47.0}, notDegrees},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(MapHeader(c.bounds));
        const std::string problem = BoundsProblem(c.bounds);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

}  // namespace
}  // namespace brisvel
