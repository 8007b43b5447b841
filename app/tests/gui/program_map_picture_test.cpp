// The map's picture against the geometry, read back from the screen of the
// program a pilot starts (app/tests/gui/flown_program.h): a recorded
// cross-country flight flown with its triangle, on to a turn point with the
// automatic zoom near it, into the zoomed map there, into a thermal with the
// zoom on circling, and in cruise after Expand and Flip. At each moment the
// map window's pixels are read: the aircraft must stand where the waypoints'
// symbols put it, and every pixel of a task zone must lie on one of the
// task's zones at the scale those symbols give.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "platform/image.h"
#include "testing/flight_map.h"
#include "testing/igc_flight.h"
#include "testing/wait_until.h"

namespace app::map_picture {

using app::program_test::FlightFiles;
using app::program_test::FlownProgram;
using app::program_test::kTriangleData;
using app::program_test::kTriangleVariationEast;
using app::program_test::ReadText;
using app::program_test::TriangleFiles;
using app::program_test::TriangleFixes;
namespace fs = app::program_test::fs;
using app::program_test::kSource;
using test_support::IgcFix;
using namespace std::chrono_literals;
using Complex = std::complex<double>;

// The waypoints of cross_country.dta and the zones of cross_country.tsk
// (the start cylinder of 5 km and the finish of 3 km at Homefield; at the
// turn points a 0.5 km cylinder and a 90 degree sector of 10 km).
const std::map<std::string, IgcFix>& Waypoints() {
    static const std::map<std::string, IgcFix> points = [] {
        const auto at = [](double lat, double lon) {
            IgcFix fix;
            fix.latitude = lat;
            fix.longitude = lon;
            return fix;
        };
        return std::map<std::string, IgcFix>{{"Homefield", at(-36.000556, 146.345278)},
                                             {"Northbend", at(-35.333333, 146.251389)},
                                             {"Southgate", at(-36.806389, 145.925000)},
                                             {"Midfield", at(-36.433333, 146.300000)},
                                             {"Eastpoint", at(-36.189722, 146.513333)}};
    }();
    return points;
}

// The colours the map draws with: the aircraft, a waypoint symbol's ring,
// the task zones' pen.
constexpr std::uint32_t kAircraft = 0x0D47A1;
constexpr std::uint32_t kSymbol = 0x1F5FBF;
constexpr std::uint32_t kZone = 0x800080;

// Where a point lies from `from`, in km east and north (on the screen, y
// runs down): a complex number east - i north.
Complex GroundOffset(const IgcFix& from, const IgcFix& to) {
    const double km = test_support::DistanceM(from, to) / 1000.0;
    const double course = test_support::CourseDeg(from, to) * std::numbers::pi / 180.0;
    return {km * std::sin(course), -km * std::cos(course)};
}

// The map as its waypoint symbols place them: pixel = origin + turn x
// ground offset from the aircraft's fix (turn's size is pixels per km, its
// angle the map's rotation).
struct Placement {
    Complex origin;
    Complex turn;
    double PixelsPerKm() const { return std::abs(turn); }
    Complex Pixel(const IgcFix& fix, const IgcFix& point) const {
        return origin + turn * GroundOffset(fix, point);
    }
};

// The least-squares similarity from the symbols' ground offsets to their
// pixels.
Placement FitPlacement(const IgcFix& fix, const std::map<std::string, Complex>& symbols) {
    std::vector<Complex> ground;
    std::vector<Complex> pixel;
    for (const auto& [name, at] : symbols) {
        const auto found = Waypoints().find(name);
        if (found == Waypoints().end()) continue;
        ground.push_back(GroundOffset(fix, found->second));
        pixel.push_back(at);
    }
    Complex meanG;
    Complex meanP;
    for (std::size_t i = 0; i < ground.size(); ++i) {
        meanG += ground[i];
        meanP += pixel[i];
    }
    meanG /= static_cast<double>(ground.size());
    meanP /= static_cast<double>(ground.size());
    Complex num;
    double den = 0.0;
    for (std::size_t i = 0; i < ground.size(); ++i) {
        num += std::conj(ground[i] - meanG) * (pixel[i] - meanP);
        den += std::norm(ground[i] - meanG);
    }
    const Complex turn = num / den;
    return {meanP - turn * meanG, turn};
}

struct Picture {
    platform::Image image;
    std::uint32_t At(int x, int y) const { return image.Pixel(x, y) & 0xFFFFFF; }
    // The pixels of a colour right of the button column.
    std::vector<Complex> Find(std::uint32_t colour) const {
        std::vector<Complex> found;
        for (int y = 0; y < image.Height(); ++y) {
            for (int x = 25; x < image.Width(); ++x) {
                if (At(x, y) == colour) found.emplace_back(x, y);
            }
        }
        return found;
    }
};

Picture ReadPicture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                           std::istreambuf_iterator<char>()};
    return {platform::Image::FromPng(bytes)};
}

// The distance from p to the segment a..b.
double ToSegment(Complex p, Complex a, Complex b) {
    const Complex ab = b - a;
    const double t = std::clamp(std::real(std::conj(ab) * (p - a)) / std::norm(ab), 0.0, 1.0);
    return std::abs(p - (a + t * ab));
}

// Whether a zone pixel lies on one of the task's zones: a cylinder's
// circle, or a turn point's sector (its arc or its two edges, 45 degrees
// either side of the direction away from both legs).
bool OnATaskZone(Complex pixel, const IgcFix& fix, const Placement& map, double tolerance) {
    const auto& w = Waypoints();
    const auto onCircle = [&](const IgcFix& centre, double radiusKm) {
        return std::abs(std::abs(pixel - map.Pixel(fix, centre)) - radiusKm * map.PixelsPerKm()) <=
               tolerance;
    };
    if (onCircle(w.at("Homefield"), 5.0) || onCircle(w.at("Homefield"), 3.0)) return true;
    const auto onSector = [&](const IgcFix& point, const IgcFix& before, const IgcFix& after) {
        const Complex centre = map.Pixel(fix, point);
        const Complex away =
            -(map.Pixel(fix, before) - centre) / std::abs(map.Pixel(fix, before) - centre) -
            (map.Pixel(fix, after) - centre) / std::abs(map.Pixel(fix, after) - centre);
        const Complex axis = away / std::abs(away) * (10.0 * map.PixelsPerKm());
        const Complex edge1 = centre + axis * std::polar(1.0, std::numbers::pi / 4);
        const Complex edge2 = centre + axis * std::polar(1.0, -std::numbers::pi / 4);
        return onCircle(point, 0.5) || onCircle(point, 10.0) ||
               ToSegment(pixel, centre, edge1) <= tolerance ||
               ToSegment(pixel, centre, edge2) <= tolerance;
    };
    return onSector(w.at("Northbend"), w.at("Homefield"), w.at("Southgate")) ||
           onSector(w.at("Southgate"), w.at("Northbend"), w.at("Homefield"));
}

// The waypoint symbols' pixels as the program lists them.
std::map<std::string, Complex> SymbolPixels(FlownProgram& flight) {
    std::map<std::string, Complex> symbols;
    for (const std::string& line : flight.Ask("symbols", "symbols listed")) {
        char name[64] = {};
        int x = 0;
        int y = 0;
        if (std::sscanf(line.c_str(), "symbol\t%63[^\t]\t%d\t%d", name, &x, &y) == 3)
            symbols[name] = {double(x), double(y)};
    }
    return symbols;
}

// Waits until the map window shows fix i with nothing left to draw, as the
// program's test control says; false when it does not within the limit.
bool WaitForMapAt(FlownProgram& flight, std::size_t i) {
    const IgcFix& fix = TriangleFixes()[i];
    std::string last;
    const bool settled = test_support::WaitUntil([&] {
        for (const std::string& line : flight.Ask("settled", "settled ")) {
            if (!line.starts_with("settled ")) continue;
            last = line;
            int drawn = 0;
            double latitude = 0.0;
            double longitude = 0.0;
            if (std::sscanf(line.c_str(), "settled %d\t%lf\t%lf", &drawn, &latitude, &longitude) !=
                3)
                return false;
            return drawn == 1 && std::abs(latitude - fix.latitude) < 1e-5 &&
                   std::abs(longitude - fix.longitude) < 1e-5;
        }
        return false;
    });
    if (!settled) ADD_FAILURE() << "the map did not settle at fix " << i << ": " << last;
    return settled;
}

// One moment: the map window's picture against the geometry of fix i. The
// zoomed map draws no map elements (no "ShowMapInThermalMode"), so no
// symbols there. `inView` names a waypoint whose symbol and zone the
// moment must show.
enum class Symbols { kDrawn, kNotDrawn };
void ExpectPictureAgrees(FlownProgram& flight, std::size_t i, const std::string& moment,
                         Symbols drawn = Symbols::kDrawn, const std::string& inView = {}) {
    SCOPED_TRACE(moment + " at fix " + std::to_string(i));
    const IgcFix& fix = TriangleFixes()[i];
    ASSERT_TRUE(WaitForMapAt(flight, i));
    const fs::path file = FlownProgram::ScreenshotFile("map_picture_" + moment);
    fs::create_directories(file.parent_path());
    const std::map<std::string, Complex> symbols = SymbolPixels(flight);
    flight.Ask("mapshot " + file.string(), "mapshot");
    const Picture picture = ReadPicture(file);
    ASSERT_FALSE(picture.image.Empty()) << file;
    ASSERT_GE(symbols.size(), 4U);
    const Placement map = FitPlacement(fix, symbols);
    const double pixelsPerKm = map.PixelsPerKm();
    SCOPED_TRACE(std::to_string(pixelsPerKm) + " pixels per km; " + file.string());

    // The aircraft where the symbols put the fix.
    const std::vector<Complex> aircraft = picture.Find(kAircraft);
    ASSERT_GT(aircraft.size(), 10U) << "no aircraft drawn";
    Complex centre;
    for (const Complex& p : aircraft)
        centre += p;
    centre /= static_cast<double>(aircraft.size());
    const Complex expected = map.Pixel(fix, fix);
    EXPECT_LT(std::abs(centre - expected), 6.0)
        << "aircraft drawn at " << centre << ", its fix lands at " << expected;

    // Each symbol in view drawn at its pixel.
    for (const auto& [name, at] : drawn == Symbols::kDrawn ? symbols : decltype(symbols){}) {
        const int x = static_cast<int>(at.real());
        const int y = static_cast<int>(at.imag());
        const bool shown =
            x >= 40 && y >= 15 && x < picture.image.Width() - 15 && y < picture.image.Height() - 15;
        EXPECT_TRUE(shown || name != inView) << name << " out of view at " << at;
        if (!shown) continue;
        int ring = 0;
        for (int dy = -12; dy <= 12; ++dy) {
            for (int dx = -12; dx <= 12; ++dx)
                ring += picture.At(x + dx, y + dy) == kSymbol ? 1 : 0;
        }
        EXPECT_GT(ring, 0) << name << " has no symbol at its pixel " << at;
    }

    // Every zone pixel on a zone of the task, at the symbols' scale.
    const double tolerance = 3.0 + 0.01 * pixelsPerKm;
    int off = 0;
    Complex firstOff;
    const std::vector<Complex> zone = picture.Find(kZone);
    EXPECT_TRUE(inView.empty() || zone.size() > 100) << "no zone in view";
    for (const Complex& p : zone) {
        if (OnATaskZone(p, fix, map, tolerance)) continue;
        if (off++ == 0) firstOff = p;
    }
    EXPECT_LE(off, static_cast<int>(zone.size()) / 50)
        << off << " of " << zone.size() << " zone pixels lie on no task zone, the first at "
        << firstOff;
}

constexpr std::size_t kInTheStartZone = 150;
constexpr std::size_t kAtNorthbend = 1032;  // 5 m from the turn point
constexpr std::size_t kCircling = 2415;     // in a thermal, after six turns
constexpr std::size_t kCruise = 2560;

TEST(ProgramMapPicture, TheAircraftTheWaypointsAndTheZonesAgreeInEveryDisplayMode) {
    FlightFiles files = TriangleFiles({.first = 0, .last = TriangleFixes().size() - 1});
    files.numbers.push_back({"Settings", "AutoZoomWaypoint", 1});
    FlownProgram flight("map_picture", std::move(files));
    ASSERT_TRUE(flight.StartAndFlyTo(25));
    flight.FeedTo(120);
    ASSERT_TRUE(flight.ActivateTask());

    // Inside the start's zone, 4 km from its point: the zoom near the task
    // point shows the zone with the aircraft at the centre.
    // Its box is entered after a few fixes in a row, each passed on its own.
    flight.FeedTo(kInTheStartZone - 8, 10ms);
    flight.FeedTo(kInTheStartZone, 200ms);
    ExpectPictureAgrees(flight, kInTheStartZone, "in_the_start_zone", Symbols::kDrawn, "Homefield");

    flight.FeedTo(600, 10ms);
    ExpectPictureAgrees(flight, 600, "moving_map");

    // The map zooms near the turn point, then the pilot zooms it further.
    flight.FeedTo(kAtNorthbend, 10ms);
    ExpectPictureAgrees(flight, kAtNorthbend, "near_the_turn_point");
    flight.Send("hold 120");
    flight.Send("lift 120");
    ExpectPictureAgrees(flight, kAtNorthbend, "zoomed_at_the_turn_point", Symbols::kNotDrawn);
    flight.Send("hold 120");
    flight.Send("lift 120");

    // Circling: the map zooms into the thermal.
    flight.FeedTo(kCircling, 10ms);
    ExpectPictureAgrees(flight, kCircling, "circling", Symbols::kNotDrawn);

    // Cruise again: a step in, then the track up.
    flight.FeedTo(kCruise, 10ms);
    flight.Send("hold 117");
    flight.Send("lift 117");
    ExpectPictureAgrees(flight, kCruise, "expanded");
    flight.Send("hold 116");
    flight.Send("lift 116");
    flight.FeedTo(kCruise + 2, 10ms);
    ExpectPictureAgrees(flight, kCruise + 2, "track_up");

    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
}

// The GOTO line on the screen as the window last painted it (not drawn
// anew for a screenshot): from the aircraft to the destination chosen from
// the waypoint list, whole, while the glider flies on; with a task flown
// too, to which the destination does not belong.
void ExpectGotoLineOnTheScreen(const std::string& name, bool taskFlown) {
    FlightFiles files;
    files.fixes = &TriangleFixes();
    files.waypoints = ReadText(kTriangleData / "cross_country.dta");
    if (taskFlown) files.task = ReadText(kTriangleData / "cross_country.tsk");
    files.map = test_support::MakeFlightMap(TriangleFixes(),
                                            {.first = 0, .last = TriangleFixes().size() - 1})
                    .text;
    files.ownDisplay = true;
    FlownProgram flight(name, std::move(files));
    ASSERT_TRUE(flight.DisplayStarted());
    ASSERT_TRUE(flight.StartAndFlyTo(120));
    if (taskFlown) {
        ASSERT_TRUE(flight.ActivateTask());
        // Out of the start's zone and on the first leg.
        flight.FeedTo(360, 10ms);
    }
    // Eastpoint lies across the track north: the line sweeps over the map.
    ASSERT_TRUE(flight.GoTo("Eastpoint"));
    flight.FeedTo(400, 10ms);
    for (int i = 0; i < 4; ++i) {
        flight.Send("hold 117");
        flight.Send("lift 117");
    }
    // Flown on at the receiver's pace: the aircraft moves by itself between
    // the drawings of the map.
    constexpr std::size_t kLast = 440;
    flight.FeedTo(kLast, 200ms);
    ASSERT_TRUE(WaitForMapAt(flight, kLast));
    const std::map<std::string, Complex> symbols = SymbolPixels(flight);
    ASSERT_GE(symbols.size(), 4U);
    const fs::path file = FlownProgram::ScreenshotFile(name + "_screen");
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(flight.SaveScreen(file));
    const Picture screen = ReadPicture(file);
    ASSERT_FALSE(screen.image.Empty());

    // The map window's place on the screen from the aircraft's.
    const IgcFix& fix = TriangleFixes()[kLast];
    const Placement map = FitPlacement(fix, symbols);
    const std::vector<Complex> aircraft = screen.Find(kAircraft);
    ASSERT_GT(aircraft.size(), 10U) << "no aircraft on the screen";
    Complex centre;
    for (const Complex& p : aircraft)
        centre += p;
    centre /= static_cast<double>(aircraft.size());
    const Complex shift = centre - map.Pixel(fix, fix);
    const Complex from = centre;
    const Complex to = map.Pixel(fix, Waypoints().at("Eastpoint")) + shift;

    // Along the line, beyond the aircraft's picture, up to the edge of the
    // screen or the destination: the line's pen at nearly every step.
    constexpr std::uint32_t kGotoPen = 0x0000C8;
    const double length = std::abs(to - from);
    int steps = 0;
    int drawn = 0;
    for (double d = 20.0; d < length; d += 4.0) {
        const Complex p = from + (to - from) * (d / length);
        const int x = static_cast<int>(std::lround(p.real()));
        const int y = static_cast<int>(std::lround(p.imag()));
        if (x < 2 || y < 2 || x >= screen.image.Width() - 2 || y >= screen.image.Height() - 2)
            break;
        ++steps;
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy) {
            for (int dx = -2; dx <= 2 && !found; ++dx)
                found = screen.At(x + dx, y + dy) == kGotoPen;
        }
        drawn += found ? 1 : 0;
    }
    ASSERT_GT(steps, 10) << file;
    EXPECT_GE(drawn, steps * 9 / 10) << "the line from " << from << " to " << to << " is drawn at "
                                     << drawn << " of " << steps << " steps; " << file;
    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
}

TEST(ProgramMapPicture, TheGotoLineRunsFromTheAircraftToTheDestinationOnTheScreen) {
    ExpectGotoLineOnTheScreen("map_goto_line", false);
}

TEST(ProgramMapPicture, AWaypointGoneToBesideTheFlownTaskGetsItsGotoLine) {
    ExpectGotoLineOnTheScreen("map_goto_line_beside_task", true);
}

// With "Zoom in near the waypoint" on, the map zooms onto a field gone to
// from the waypoint list as the glider comes near it: the field at the
// middle of the map pane, and the glider with it, both clear of the pane's
// edges (beyond its right edge lies the position page).
TEST(ProgramMapPicture, TheZoomNearAFieldGoneToShowsTheFieldTogetherWithTheGlider) {
    FlightFiles files;
    files.fixes = &TriangleFixes();
    files.first = 1850;
    files.waypoints = ReadText(kTriangleData / "cross_country.dta");
    files.map = test_support::MakeFlightMap(TriangleFixes(),
                                            {.first = 0, .last = TriangleFixes().size() - 1})
                    .text;
    files.numbers.push_back({"Settings", "AutoZoomWaypoint", 1});
    FlownProgram flight("map_zoom_near_field", std::move(files));
    ASSERT_TRUE(flight.StartAndFlyTo(1900));  // 6 km north-west of Eastpoint
    ASSERT_TRUE(flight.GoTo("Eastpoint"));

    // Into the field's approach band, 0.6 km out, coming from the north-west.
    constexpr std::size_t kNear = 1947;
    flight.FeedTo(kNear - 6, 10ms);
    flight.FeedTo(kNear, 200ms);
    ASSERT_TRUE(WaitForMapAt(flight, kNear));
    const fs::path file = FlownProgram::ScreenshotFile("map_zoom_near_field");
    fs::create_directories(file.parent_path());
    const std::map<std::string, Complex> symbols = SymbolPixels(flight);
    flight.Ask("mapshot " + file.string(), "mapshot");
    const Picture picture = ReadPicture(file);
    ASSERT_FALSE(picture.image.Empty()) << file;
    ASSERT_EQ(symbols.count("Eastpoint"), 1U);
    const Complex field = symbols.at("Eastpoint");
    const std::vector<Complex> aircraftPixels = picture.Find(kAircraft);
    ASSERT_GT(aircraftPixels.size(), 10U) << "no aircraft drawn; " << file;
    Complex glider;
    for (const Complex& p : aircraftPixels)
        glider += p;
    glider /= static_cast<double>(aircraftPixels.size());

    const auto clear = [&picture](Complex p) {
        constexpr double kEdge = 10.0;
        return p.real() >= 24.0 + kEdge && p.real() <= picture.image.Width() - kEdge &&
               p.imag() >= kEdge && p.imag() <= picture.image.Height() - kEdge;
    };
    EXPECT_TRUE(clear(field)) << "the field at " << field << "; " << file;
    EXPECT_TRUE(clear(glider)) << "the glider at " << glider << "; " << file;
    const Complex middle(24.0 + (picture.image.Width() - 24) / 2.0, picture.image.Height() / 2.0);
    EXPECT_LT(std::abs(field - middle), 15.0) << "the field at " << field << "; " << file;
    // Closer than the flight's map: the approach's few kilometres fill it.
    const IgcFix& fix = TriangleFixes()[kNear];
    const double km = test_support::DistanceM(fix, Waypoints().at("Eastpoint")) / 1000.0;
    EXPECT_GT(std::abs(field - glider) / km, 50.0) << file;
    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
}

// With "Zoom in near the waypoint" off (as it starts) the map keeps the
// pilot's scale at the start by the take-off and at the turn point.
TEST(ProgramMapPicture, WithoutZoomNearTheWaypointTheMapKeepsItsScaleAtTaskPoints) {
    FlightFiles files;
    files.fixes = &TriangleFixes();
    files.waypoints = ReadText(kTriangleData / "cross_country.dta");
    files.task = ReadText(kTriangleData / "cross_country.tsk");
    files.map = test_support::MakeFlightMap(TriangleFixes(),
                                            {.first = 0, .last = TriangleFixes().size() - 1})
                    .text;
    FlownProgram flight("map_no_zoom", std::move(files));
    ASSERT_TRUE(flight.StartAndFlyTo(120));
    ASSERT_TRUE(flight.ActivateTask());
    const auto scaleAt = [&flight](std::size_t i) {
        flight.FeedTo(i, 10ms);
        if (!WaitForMapAt(flight, i)) return 0.0;
        const auto symbols = SymbolPixels(flight);
        return symbols.size() >= 4 ? FitPlacement(TriangleFixes()[i], symbols).PixelsPerKm() : 0.0;
    };
    const double atStart = scaleAt(184);  // flying straight on from the start
    const double atTurnPoint = scaleAt(kAtNorthbend);
    const double cruise = scaleAt(1200);
    EXPECT_GT(cruise, 0.0);
    EXPECT_NEAR(atStart, cruise, cruise * 0.02) << "pixels per km by the start";
    EXPECT_NEAR(atTurnPoint, cruise, cruise * 0.02) << "pixels per km at the turn point";
    flight.End();
}

}  // namespace app::map_picture
