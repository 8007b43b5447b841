// The map text handed on in pieces: a map larger than a piece comes out as
// the same bytes, each group's objects in the order they were added, and a
// writer that refuses a piece stops the text.
#include "tools/brisvel/map_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel {
namespace {

// Symbols along a line, their names cycling through "Peak 0".."Peak 2" in
// mixed case, each in the group its name makes.
std::vector<std::unique_ptr<CMapObject>> Peaks(int count) {
    std::vector<std::unique_ptr<CMapObject>> peaks;
    for (int i = 0; i < count; ++i) {
        auto peak = std::make_unique<CSymbolObject>();
        peak->lat = 46.0F + static_cast<float>(i) * 1e-5F;
        peak->lon = 7.0F;
        peak->box = {peak->lon, peak->lat, peak->lon, peak->lat};
        peak->name = (i % 2 ? "PEAK " : "Peak ") + std::to_string(i % 3);
        peak->group = peak->name;
        peaks.push_back(std::move(peak));
    }
    return peaks;
}

TEST(MapWriter, PiecesMakeTheWholeTextGroupedInTheOrderAdded) {
    const auto peaks = Peaks(60000);                               // about 2.5 MB of text
    const std::vector<std::string> groups = {"peak 2", "Peak 0"};  // no group for "Peak 1"
    const core::GeoBox bounds{6.0F, 45.0F, 8.0F, 48.0F};
    std::vector<std::string> pieces;
    ASSERT_TRUE(WriteMapText(peaks, groups, bounds, false, [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    }));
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

}  // namespace
}  // namespace brisvel
