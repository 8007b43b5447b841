/*
 * Tests CullIndex, which Build fills from an ElementList and a change count and which
 * ForEachCandidate then walks for a scale and a view, reporting list indices to a callback.
 * Candidates collects those indices so each test can compare them with a direct check of every
 * element. The first test checks that nothing the full test draws is left out; the second checks
 * that the grid's answer equals a float-box walk exactly, with the trailing FAI area always last.
 * Answers tells whether the built index still matches a list and a change count.
 */
#include "mapdata/cull_index.h"

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "mapdata/fai_area.h"
#include "mapdata/map_circle_element.h"
#include "mapdata/map_poly_element.h"
#include "mapdata/map_text_element.h"

namespace {

using mapdata::CMapElement;
using mapdata::CullIndex;
using mapdata::ElementList;

// Put into the north edge of every 97th generated box, so those boxes compare false on every test
// against it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// What the render tests in full before it draws an element.
bool DrawnInFull(const CMapElement& e, float scale, const core::GeoBox& view) {
    return e.IsVisibleAtScale(scale) && e.IntersectsBox(view);
}

// The indices keep the order the index reported them in, which the tests require to be ascending.
std::vector<std::size_t> Candidates(CullIndex& index, float scale, const core::GeoBox& view) {
    std::vector<std::size_t> out;
    index.ForEachCandidate(scale, view, [&](std::size_t i) {
        out.push_back(i);
        return true;
    });
    return out;
}

// Edges on the view's own edges, a hair inside and outside, out of order,
// no number, and boxes the float rounding could shave.
ElementList Elements(std::mt19937& random) {
    // With the 39 added below, south edges fall in 46..48, the area the fixed views cover.
    std::uniform_real_distribution<double> edge(7.0, 9.0);
    std::uniform_int_distribution<int> pick(0, 9);
    ElementList list;
    for (int i = 0; i < 3000; ++i) {
        const double w = edge(random);
        const double s = edge(random) + 39.0;
        const double size = pick(random) == 0 ? 0.0 : edge(random) - 7.0;
        core::GeoBox box{w, s, w + size, s + size};
        // A float resolves about 9.5e-7 near 8, so this 1e-9 box collapses to the point 8, 47 once
        // converted.
        if (pick(random) == 0) box = {8.0, 47.0, 8.0 + 1e-9, 47.0 + 1e-9};
        // The largest double below 8 rounds to 8.0F, so this east edge touches views that begin
        // exactly at 8.
        if (pick(random) == 0) box.east = std::nextafter(8.0, 0.0);
        if (pick(random) == 0) std::swap(box.west, box.east);
        if (i % 97 == 0) box.north = kNaN;
        std::unique_ptr<CMapElement> e;
        // Text elements also get a position, with the longitude negated since it is read as
        // west-positive, as the FromRadiansWest call in the second test shows.
        switch (i % 3) {
            case 0: e = std::make_unique<mapdata::CMapPolyElement>(); break;
            case 1: e = std::make_unique<mapdata::CMapCircleElement>(); break;
            default: {
                auto text = std::make_unique<mapdata::CMapTextElement>();
                text->latitude = s * kDegree;
                text->longitude = -w * kDegree;
                e = std::move(text);
            }
        }
        e->bounds = box;
        const int scales = pick(random);
        // Picks of 0 to 2 leave both scales at 0; otherwise scale1 is 3..9 and scale2 lies from 2
        // below to 7 above it. For scales 5 and a second pick of 0, scale1 is 5 and scale2 is 3,
        // so no scale lies between them.
        e->scale1 = scales < 3 ? 0.0F : static_cast<float>(scales);
        e->scale2 = scales < 3 ? 0.0F : static_cast<float>(scales + pick(random) - 2);
        list.push_back(std::move(e));
    }
    // An FAI area with no outline built, kept last so the tests find it at list.size() - 1.
    list.push_back(std::make_unique<mapdata::CFaiAreaElement>());
    return list;
}

TEST(CullIndexTest, PassesEveryElementTheFullTestDrawsAndKeepsListOrder) {
    std::mt19937 random(7);
    const ElementList list = Elements(random);
    CullIndex index;
    index.Build(list, 0);
    // The third view is 1e-12 wide, below float resolution at 8, so it becomes a point once
    // converted.
    const core::GeoBox views[] = {{8.0, 47.0, 8.5, 47.5}, {7.0, 46.0, 9.0, 48.0},
                                  {8.0 + 1e-12, 47.0, 8.0 + 2e-12, 47.0 + 1e-12}, {}};
    for (const core::GeoBox& view : views) {
        for (const float scale : {0.0F, 3.0F, 4.5F, 9.0F}) {
            const std::vector<std::size_t> candidates = Candidates(index, scale, view);
            EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end()));
            std::size_t next = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                while (next < candidates.size() && candidates[next] < i) ++next;
                const bool passed = next < candidates.size() && candidates[next] == i;
                // Only one direction is checked: an element drawn in full must be a candidate,
                // while extra candidates are allowed.
                if (DrawnInFull(*list[i], scale, view)) {
                    EXPECT_TRUE(passed) << "element " << i << " at scale " << scale;
                }
            }
        }
    }
    // An FAI area draws a second outline of its own: always a candidate.
    EXPECT_EQ(Candidates(index, 1.0F, {}).back(), list.size() - 1);
}

// A view of part of the list finds, through the grid, exactly the elements
// whose float box touches it at the scale (the walk of every entry's test):
// small views all over the list and beyond it, on cell edges, wide views
// and views of no area.
TEST(CullIndexTest, AViewOfPartOfTheListFindsWhatTheWholeWalkFinds) {
    std::mt19937 random(11);
    const ElementList list = Elements(random);
    CullIndex index;
    index.Build(list, 0);
    // Compares in float with every edge closed; a box whose north is NaN fails the last comparison
    // and never touches.
    const auto touches = [](const CMapElement& e, float scale, const core::GeoBox& view) {
        core::GeoBox box = e.bounds;
        if (e.Kind() == mapdata::ElementKind::kText) {
            const auto& text = static_cast<const mapdata::CMapTextElement&>(e);
            // A text element is tested by a box around its position, not by its stored bounds.
            box = core::GeoBox::Around(core::FromRadiansWest(text.latitude, text.longitude));
        }
        const auto f = [](double v) { return static_cast<float>(v); };
        const bool inBox = f(box.west) <= f(view.east) && f(view.west) <= f(box.east) &&
                           f(box.south) <= f(view.north) && f(view.south) <= f(box.north);
        // Equal scales show an element at every scale; otherwise the scale must lie in the closed
        // range scale1 to scale2.
        return inBox && (e.scale1 == e.scale2 || (e.scale1 <= scale && scale <= e.scale2));
    };
    // Corners from 6.5 to 11.5 reach past both sides of the elements' 7 to 11 degree spread.
    std::uniform_real_distribution<double> corner(6.5, 11.5);
    std::uniform_real_distribution<double> size(0.0, 0.3);
    std::vector<core::GeoBox> views{{8.0, 47.0, 8.0, 47.0},
                                    {-100.0, -80.0, -99.0, -79.0},
                                    {7.0, 46.0, 7.5, 46.2},
                                    {8.75, 47.25, 9.0, 47.5}};
    for (int i = 0; i < 200; ++i) {
        const double w = corner(random);
        const double s = corner(random) + 39.0;
        views.push_back({w, s, w + size(random), s + size(random)});
    }
    for (std::size_t k = 0; k < views.size(); ++k) {
        const core::GeoBox& view = views[k];
        const float scale = k % 2 == 0 ? 0.0F : 4.0F;
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            if (touches(*list[i], scale, view)) expected.push_back(i);
        expected.push_back(list.size() - 1);  // the FAI area
        // Exact equality: the grid may neither miss an element nor add one the walk rejects.
        EXPECT_EQ(Candidates(index, scale, view), expected)
            << view.west << " " << view.south << " " << view.east << " " << view.north;
    }
}

TEST(CullIndexTest, LeavesOutWhatIsFarAwayOrAtAnotherScale) {
    ElementList list;
    for (const double west : {8.1, 20.0}) {
        auto e = std::make_unique<mapdata::CMapPolyElement>();
        e->bounds = {west, 47.1, west + 0.1, 47.2};
        e->scale1 = 1.0F;
        e->scale2 = 5.0F;
        list.push_back(std::move(e));
    }
    CullIndex index;
    index.Build(list, 0);
    const core::GeoBox view{8.0, 47.0, 8.5, 47.5};
    EXPECT_EQ(Candidates(index, 2.0F, view), (std::vector<std::size_t>{0}));
    // Scale 6 is past both elements' scale2, and this list has no FAI area, so nothing remains.
    EXPECT_TRUE(Candidates(index, 6.0F, view).empty());
}

TEST(CullIndexTest, AnswersOnlyForTheListAndChangeCountItWasBuiltFrom) {
    ElementList list;
    list.push_back(std::make_unique<mapdata::CMapPolyElement>());
    CullIndex index;
    EXPECT_FALSE(index.Answers(list, 0)) << "never built";
    index.Build(list, 3);
    EXPECT_TRUE(index.Answers(list, 3));
    EXPECT_FALSE(index.Answers(list, 4));
    list.push_back(std::make_unique<mapdata::CMapPolyElement>());
    // Growing the list by one element leaves the index unable to answer even with the count it was
    // built with.
    EXPECT_FALSE(index.Answers(list, 3));
}

}  // namespace
