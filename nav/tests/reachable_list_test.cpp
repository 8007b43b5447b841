// The reachable list's ranking and the waypoint information text.
#include "nav/reachable_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings_values.h"
#include "nav/tests/task_test_support.h"

namespace nav {
namespace {

using testing::At;
using testing::Offset;

// Every test field lies at bearing 45 from this point at the distance given to Field, so only the
// distance and the fake's figures decide its rank.
const core::WaypointRecord kHere = At(47.0, 8.0, L"Here");

// Needs 100 ft per whole km; terrain shortfalls by name.
class FakeGlide final : public ReachGlide {
  public:
    // Rounds the distance to whole km and asks 100 ft per km, so a field 10 km away needs 1000 ft
    // and 20 km needs 2000 ft; the name Unreachable gets -10000, and the first test expects that
    // field to be left out of the ranking.
    float RequiredAltitude(const core::WaypointRecord&, const core::WaypointRecord& to, float km,
                           double) override {
        return to.name.View() == L"Unreachable" ? -10000.0F : std::round(km) * 100.0F;
    }
    // Looks the target up by name in shortfalls; a name that is not listed has a shortfall of 0.
    float TerrainShortfall(const core::WaypointRecord&, const core::WaypointRecord& to, float,
                           double, float) override {
        const auto found = shortfalls.find(std::wstring(to.name.View()));
        return found != shortfalls.end() ? found->second : 0.0F;
    }
    std::map<std::wstring, float> shortfalls;
};

// Fields have a known altitude of 0, so the required altitude alone sets the figure shown; passing
// marked as false leaves kMarkerFlag clear, and such a field is not ranked.
core::WaypointRecord Field(const std::wstring& name, double km, bool marked = true) {
    core::WaypointRecord r = Offset(kHere, 45.0, km);
    r.name.Assign(name);
    r.altitude = 0.0F;
    r.altitudeKnown = true;
    if (marked) r.flags |= core::kMarkerFlag;
    return r;
}

// Each record becomes an entry with 0 and an empty map extension; the result of FromEntries is
// dereferenced without a check.
WaypointList ListOf(const std::vector<core::WaypointRecord>& records) {
    std::vector<std::unique_ptr<CWaypointEntry>> entries;
    for (const core::WaypointRecord& r : records)
        entries.push_back(std::make_unique<CWaypointEntry>(r, 0, core::MapExtension{}));
    return *WaypointList::FromEntries(std::move(entries));
}

std::vector<std::wstring> Texts(const std::vector<ReachableEntry>& entries) {
    std::vector<std::wstring> texts;
    for (const ReachableEntry& e : entries)
        texts.push_back(e.text);
    return texts;
}

TEST(ReachableListTest, ARidgeInFrontOfTheNearerFieldRanksTheFartherFirst) {
    core::WaypointRecord unmarked = Field(L"Unmarked", 1.0, false);
    core::WaypointRecord noAltitude = Field(L"NoAltitude", 1.0);
    noAltitude.altitudeKnown = false;
    const WaypointList list = ListOf({Field(L"Near", 10.0), Field(L"Far", 20.0), unmarked,
                                      noAltitude, Field(L"Unreachable", 5.0)});
    FakeGlide glide;
    glide.shortfalls[L"Near"] = 1500.0F;  // 1000 + 1500 > 2000
    const auto ranked = RankReachable(list, kHere, glide, {.currentAltitude = 5000.0F});
    // Near is ranked by its need plus the ridge, 1000 + 1500 = 2500, so Far at 2000 leads;
    // Unmarked, NoAltitude and Unreachable are all absent.
    EXPECT_EQ(Texts(ranked), (std::vector<std::wstring>{L"2000 - Far", L"2500 - Near"}));
    EXPECT_EQ(list.At(ranked[0].index)->record.name.View(), L"Far");

    const auto metres = RankReachable(
        list, kHere, glide, {.metres = true, .showDifference = true, .currentAltitude = 5000.0F});
    EXPECT_EQ(metres[0].text, L"+914 - Far");  // (5000 - 2000) ft in metres
}

TEST(ReachableListTest, KeepsTheBestSixteenAndDropsHighOnesAfterTheEighth) {
    std::vector<core::WaypointRecord> fields;
    // Listed worst first, so a cut that keeps the first found would fail.
    for (int i = 20; i >= 1; --i)
        fields.push_back(Field(L"F" + std::to_wstring(i), i));
    const WaypointList list = ListOf(fields);
    FakeGlide glide;
    // With altitude to spare for all twenty fields, the list stops at kReachableMaxEntries; F1's
    // 100 ft is padded to four characters, the width of F16's 1600.
    const auto all = RankReachable(list, kHere, glide, {.currentAltitude = 100000.0F});
    ASSERT_EQ(all.size(), kReachableMaxEntries);
    EXPECT_EQ(all.front().text, L" 100 - F1");
    EXPECT_EQ(all.back().text, L"1600 - F16");

    // At 1050 ft: the eight best stay, later ones above 1050 ft go.
    const auto low = RankReachable(list, kHere, glide, {.currentAltitude = 1050.0F});
    // F1 to F8 stay whatever they need; after them F9 (900) and F10 (1000) still fit under 1050
    // while F11 (1100) and beyond go, which leaves ten.
    ASSERT_EQ(low.size(), 10U);
    EXPECT_EQ(low.back().text, L"1000 - F10");
    // At 0 ft every field is too high, yet the best kReachableKeptEntries are still listed.
    const auto ground = RankReachable(list, kHere, glide, {.currentAltitude = 0.0F});
    EXPECT_EQ(ground.size(), kReachableKeptEntries);
}

TEST(WaypointInfoTextTest, ShowsAltitudeDistanceCourseAndComment) {
    core::WaypointRecord field = Field(L"Field", 18.52);
    field.altitude = 1640.4F;
    field.attachments.comment = L"grass 09/27";
    // Distance unit 1 shows 18.52 km as 10.0 with N, and metres shows the 1640.4 ft altitude as
    // 500m; the comment follows on a third line.
    EXPECT_EQ(WaypointInfoText(field, kHere, {.metres = true, .distanceUnit = 1}),
              L" Field               \r\n  500m   10.0N    45m\r\ngrass 09/27");
    field.altitudeKnown = false;
    field.attachments.comment.clear();
    // An unknown altitude prints as ---, and without a comment the text ends after the second line
    // break.
    EXPECT_EQ(WaypointInfoText(field, kHere, {.distanceUnit = 2}),
              L" Field               \r\n  ---   18.5km   45m\r\n");
    // The course is magnetic with the variation handed in, the distance on
    // the earth handed in.
    EXPECT_EQ(WaypointInfoText(field, kHere,
                               {.distanceUnit = 2, .earth = {6371.0 / 2}, .variation = 5.0}),
              L" Field               \r\n  ---    9.2km   40m\r\n");
}

}  // namespace
}  // namespace nav
