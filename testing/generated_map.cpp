#include "testing/generated_map.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/numbers.h"

namespace test_support {
namespace {

// "d,m,s,d,m,s," of a point given in seconds of arc.
std::string Degrees(int lat, int lon) {
    return platform::FormatC("%d,%d,%d,%d,%d,%d,", lat / 3600, lat / 60 % 60, lat % 60, lon / 3600,
                             lon / 60 % 60, lon % 60);
}

}  // namespace

std::string GeneratedMapPoint(int i, int k) {
    const int cell = i % 10000;
    const int lat = 46 * 3600 + (cell / 100) * 72 + (k * 7) % 60;
    const int lon = 7 * 3600 + (cell % 100) * 72 + (k * 11) % 60;
    return Degrees(lat, lon);
}

std::string GeneratedMapText(int records) {
    const auto at = GeneratedMapPoint;
    std::string text = "48,0,0,9,0,0,46,0,0,7,0,0,10N,0\r\n";
    for (int i = 0; i < records; ++i) {
        switch (i % 4) {
            case 0:
                text += at(i, 0) + "-2,12\r\n";
                for (int k = 1; k < 8; ++k) text += at(i, k) + "-1,3\r\n";
                break;
            case 1:
                text += at(i, 0) + "-5,Town " + std::to_string(i) + "\r\n";
                break;
            case 2:
                text += at(i, 0) + "-7,;9500,1500\r\n" + at(i, 0) + "-2,18,255,0,0,3\r\n";
                for (int k = 1; k < 6; ++k) text += at(i, k) + "-1\r\n";
                break;
            default:
                text += at(i, 0) + "-4,@1,10,80,2M\r\n";
                break;
        }
    }
    return text;
}

namespace {

// A small generator of our own, so that the map is the same on every
// standard library.
class Draws {
  public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    double Unit() { return Next() / 2147483648.0; }  // [0, 1)

  private:
    std::uint64_t state_;
};

// Seconds of arc, kept inside the map's frame.
struct ArcPoint {
    int lat;
    int lon;
};

// A square of land about 47N 8E, its side in seconds of arc.
class Square {
  public:
    explicit Square(int side)
        : south_(47 * 3600 - side / 2), west_(8 * 3600 - side / 2), side_(side) {}

    // The map's header: its north-east corner, then its south-west one.
    std::string Header() const {
        return Degrees(south_ + side_, west_ + side_) + Degrees(south_, west_) + "10N,0\r\n";
    }
    ArcPoint Random(Draws& draws) const {
        return {south_ + draws.Below(side_), west_ + draws.Below(side_)};
    }
    // The point, kept inside the square.
    std::string Text(ArcPoint p) const {
        return Degrees(std::clamp(p.lat, south_, south_ + side_ - 1),
                       std::clamp(p.lon, west_, west_ + side_ - 1));
    }

  private:
    int south_;
    int west_;
    int side_;
};

// The index-th name: four syllables, the index's digits in base 24 taken
// in a scrambled order (an odd multiplier is a bijection modulo 24^4), so
// that no two are alike and a map's names are as long on average whatever
// its size: twice the towns means twice the characters to draw.
std::string PlaceName(int index) {
    static constexpr std::array<const char*, 24> kSyllables = {
        "Al",  "ber", "cha", "dor", "en",   "fel", "gar", "ho",  "in", "jun", "kel", "lan",
        "mor", "nes", "ob",  "pra", "quin", "ros", "sel", "tan", "ur", "ven", "wil", "zeg"};
    constexpr std::uint64_t kNames = 24 * 24 * 24 * 24;
    auto rest = static_cast<std::uint64_t>(index) * 104729 % kNames;
    std::string name;
    for (int k = 0; k < 4; ++k) {
        name += kSyllables[rest % kSyllables.size()];
        rest /= kSyllables.size();
    }
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// A point within spread arc units each way of one of the centres.
ArcPoint NearCentre(Draws& draws, const std::vector<ArcPoint>& centres, int spread) {
    const ArcPoint c = centres[draws.Below(static_cast<int>(centres.size()))];
    return ArcPoint{c.lat + draws.Below(2 * spread + 1) - spread,
                    c.lon + draws.Below(2 * spread + 1) - spread};
}

// A road wandering out of a town at p.
void AppendRoad(std::string& text, const Square& land, Draws& draws, ArcPoint p) {
    static constexpr std::array<const char*, 5> kPens = {"3", "5", "12", "17", "20"};
    static constexpr std::array<const char*, 3> kLineTypes = {"0", "20", "21"};
    const int points = 3 + draws.Below(22);
    const double heading = draws.Unit() * 6.283185307179586;
    // A line's type lies outside the palette's 1..16, which would fill it
    // as an area.
    text += land.Text(p) + "-2," + kLineTypes[draws.Below(kLineTypes.size())] + "\r\n";
    for (int k = 1; k < points; ++k) {
        const double turn = heading + (draws.Unit() - 0.5) * 1.2;
        const int step = 20 + draws.Below(90);
        p.lat += static_cast<int>(std::lround(step * std::cos(turn)));
        p.lon += static_cast<int>(std::lround(step * 1.4 * std::sin(turn)));
        text += land.Text(p) + "-1," + kPens[draws.Below(kPens.size())] + "\r\n";
    }
}

// A zone with its outline about centre.
void AppendZone(std::string& text, const Square& land, Draws& draws, ArcPoint centre) {
    const int corners = 4 + draws.Below(13);
    // Mostly small (a lake, a wood), one in forty wide (an airspace).
    const int radius = draws.Below(40) == 0 ? 300 + draws.Below(1200) : 10 + draws.Below(60);
    const int floor = 500 * draws.Below(20);
    text += land.Text(centre) +
            platform::FormatC("-7,;%d,%d\r\n", floor + 1000 + 500 * draws.Below(30), floor);
    for (int k = 0; k < corners; ++k) {
        const double angle = 6.283185307179586 * k / corners;
        const double r = radius * (0.6 + 0.4 * draws.Unit());
        const ArcPoint corner{
            centre.lat + static_cast<int>(std::lround(r * std::cos(angle))),
            centre.lon + static_cast<int>(std::lround(r * 1.4 * std::sin(angle)))};
        text += land.Text(corner) +
                (k == 0 ? platform::FormatC("-2,18,%d,%d,%d,3", draws.Below(256), draws.Below(256),
                                            draws.Below(256))
                        : std::string("-1")) +
                "\r\n";
    }
}

}  // namespace

std::string GeneratedRegionMapText(int records, int side) {
    const Square land(side);
    Draws draws(20261212);
    const int clusters = std::max(1, records / 50);
    std::vector<ArcPoint> centres;
    centres.reserve(clusters);
    for (int c = 0; c < clusters; ++c)
        centres.push_back(land.Random(draws));

    std::string text = land.Header();
    text.reserve(static_cast<std::size_t>(records) * 120);
    int towns = 0;
    for (int i = 0; i < records; ++i) {
        switch (draws.Below(4)) {
            case 0:
                AppendRoad(text, land, draws, NearCentre(draws, centres, 120));
                break;
            case 1:  // a town of its own name
                text += land.Text(NearCentre(draws, centres, 300)) + "-5," + PlaceName(towns++) +
                        "\r\n";
                break;
            case 2:
                AppendZone(text, land, draws, NearCentre(draws, centres, 400));
                break;
            default:  // a circle about a town
                text += land.Text(NearCentre(draws, centres, 200)) + "-4,@1,10,80,2M\r\n";
                break;
        }
    }
    return text;
}

}  // namespace test_support
