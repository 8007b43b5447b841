/*
 * Maps the converter's options to and from a SettingsStore under four sections (E00Options,
 * colors, Settings, LandCovers). LoadQuorlinOptions starts from a default QuorlinOptions and takes
 * each key the store holds, keeping the default for each missing one. Each Save function writes
 * one group back under the same section and key names the load uses, so a saved value is what the
 * next load reads.
 */
#include "tools/quorlin/quorlin_settings.h"

#include <cmath>
#include <string>

#include "platform/numbers.h"

namespace quorlin {
namespace {

constexpr char kE00[] = "E00Options";
constexpr char kColors[] = "colors";
constexpr char kSettings[] = "Settings";
constexpr char kLandCovers[] = "LandCovers";

// Parses the stored text; when the key holds something that does not scan or is not finite, the
// fallback text is parsed instead, and since that result is used without a check the fallback must
// always scan.
float ReadFloat(const platform::SettingsStore& s, const char* section, const char* name, const char* fallback) {
    const std::string text = s.GetString(section, name, std::string(fallback));
    const auto value = platform::ScanFloat(text);
    if (value && std::isfinite(value->value)) return value->value;
    return platform::ScanFloat(std::string_view(fallback))->value;
}

// Key of one channel of one colour: index 3, byte 2 gives "c3-2"; byte 0 is blue, 1 green and 2
// red, in both the load and SaveColour.
std::string ColourKey(int index, int byte) { return platform::FormatC("c%d-%d", index, byte); }

// Keeps the low eight bits, so a stored 300 reads as 44 and -1 as 255.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

E00Options ResetE00Options() {
    E00Options o;
    o.quadSize = 2;
    o.lonLatLineValue = 100000.0f;
    return o;
}

LandCoverColours DefaultLandCoverColours() {
    constexpr std::array<Bgr, 15> kRgb{{{0, 255, 0},     {255, 128, 255}, {0, 128, 0},     {57, 175, 196},
                                        {128, 255, 255}, {255, 128, 0},   {128, 0, 64},    {0, 0, 128},
                                        {0, 0, 255},     {0, 64, 128},    {255, 0, 128},   {0, 128, 255},
                                        {213, 217, 170}, {255, 0, 0},     {192, 192, 192}}};
    LandCoverColours out{};
    // kRgb is indexed by out's positions, so LandCoverColours may hold no more than these 15
    // entries.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = ToColorref(kRgb[i]);
    return out;
}

QuorlinOptions LoadQuorlinOptions(const platform::SettingsStore& s) {
    QuorlinOptions o;
    E00Options& e = o.e00;
    e.quadSize = s.GetSignedInt(kE00, "quadSize", 1);
    e.riversColor = s.GetSignedInt(kColors, "riversColor", 6);
    e.lakesColor = s.GetSignedInt(kColors, "lakesColor", 6);
    e.glaciersColor = s.GetSignedInt(kColors, "glaciersColor", 4);
    e.otherLakesColor = s.GetSignedInt(kColors, "otherLakesColor", 8);
    e.islandsColor = s.GetSignedInt(kColors, "islandsColor", 11);
    e.bndPoly = s.GetSignedInt(kE00, "bndPoly", 1);
    e.bndPolyType = s.GetSignedInt(kE00, "bndPolyType", 0);
    e.lonLatLineType = s.GetSignedInt(kE00, "lonLatLineType", 9);
    e.lonLatLineValue = ReadFloat(s, kE00, "lonLatLineValue", "99999.f");
    e.bndVal = ReadFloat(s, kE00, "bndVal", "0.f");
    // Entries are read in index order, so an index above 14 and at or past kLevelCount with no
    // keys of its own falls back to entry 14 as already read from the store, not to its default.
    for (int i = 0; i < 256; ++i) {
        // Colours past the levels default to the last level's colour read.
        const Bgr fallback = i < kLevelCount ? o.colours[static_cast<std::size_t>(i)] : o.colours[14];
        Bgr& c = o.colours[static_cast<std::size_t>(i)];
        c.blue = Byte(s.GetSignedInt(kColors, ColourKey(i, 0), fallback.blue));
        c.green = Byte(s.GetSignedInt(kColors, ColourKey(i, 1), fallback.green));
        c.red = Byte(s.GetSignedInt(kColors, ColourKey(i, 2), fallback.red));
    }
    // Thresholds start from kDefaultThresholds and take each "tl<i>" key present.
    o.thresholds = LoadThresholds(s, kDefaultThresholds);
    o.replaceMissing = s.GetSignedInt(kSettings, "replaceMissing", 0) != 0;
    // The cast narrows the stored number, so one outside the 16-bit range does not keep its value.
    o.replaceMissingValue =
        static_cast<std::int16_t>(s.GetSignedInt(kSettings, "replaceMissingValue", -2));
    for (std::size_t i = 0; i < o.landCovers.size(); ++i) {
        o.landCovers[i] = s.GetInt(kLandCovers, platform::FormatC("color%d", static_cast<int>(i)), o.landCovers[i]);
    }
    return o;
}

bool SaveE00Options(platform::SettingsStore& s, const E00Options& e) {
    // Each write stands before && ok, so a failed write does not skip the ones after it; the
    // result is false if any write failed.
    bool ok = s.WriteSignedInt(kColors, "islandsColor", e.islandsColor);
    ok = s.WriteSignedInt(kColors, "lakesColor", e.lakesColor) && ok;
    ok = s.WriteSignedInt(kColors, "otherLakesColor", e.otherLakesColor) && ok;
    ok = s.WriteSignedInt(kColors, "riversColor", e.riversColor) && ok;
    ok = s.WriteSignedInt(kColors, "glaciersColor", e.glaciersColor) && ok;
    ok = s.WriteSignedInt(kE00, "bndPoly", e.bndPoly) && ok;
    ok = s.WriteSignedInt(kE00, "bndPolyType", e.bndPolyType) && ok;
    // "%f" keeps six decimals, so a bndVal of 0.1234567 is stored as "0.123457", which is what
    // ReadFloat reads back.
    ok = s.WriteString(kE00, "bndVal", platform::FormatC("%f", static_cast<double>(e.bndVal))) && ok;
    ok = s.WriteSignedInt(kE00, "lonLatLineType", e.lonLatLineType) && ok;
    ok = s.WriteString(kE00, "lonLatLineValue", platform::FormatC("%f", static_cast<double>(e.lonLatLineValue))) && ok;
    ok = s.WriteSignedInt(kE00, "quadSize", e.quadSize) && ok;
    return ok;
}

bool SaveColour(platform::SettingsStore& s, int index, Bgr c) {
    bool ok = s.WriteSignedInt(kColors, ColourKey(index, 0), c.blue);
    ok = s.WriteSignedInt(kColors, ColourKey(index, 1), c.green) && ok;
    return s.WriteSignedInt(kColors, ColourKey(index, 2), c.red) && ok;
}

Thresholds LoadThresholds(const platform::SettingsStore& s, const Thresholds& current) {
    // Starts from current, so a level whose key is missing keeps the value it had.
    Thresholds t = current;
    for (int i = 0; i < kLevelCount; ++i) {
        t[static_cast<std::size_t>(i)] =
            s.GetSignedInt(kColors, platform::FormatC("tl%d", i), t[static_cast<std::size_t>(i)]);
    }
    return t;
}

bool SaveThresholds(platform::SettingsStore& s, const Thresholds& t) {
    bool ok = true;
    for (int i = 0; i < kLevelCount; ++i) {
        ok = s.WriteSignedInt(kColors, platform::FormatC("tl%d", i),
                              t[static_cast<std::size_t>(i)]) &&
             ok;
    }
    return ok;
}

bool SaveReplaceMissing(platform::SettingsStore& s, bool on, std::int16_t value) {
    const bool ok = s.WriteSignedInt(kSettings, "replaceMissing", on ? 1 : 0);
    return s.WriteSignedInt(kSettings, "replaceMissingValue", value) && ok;
}

bool SaveLandCover(platform::SettingsStore& s, int index, std::uint32_t colorref) {
    return s.WriteInt(kLandCovers, platform::FormatC("color%d", index), colorref);
}

}  // namespace quorlin
