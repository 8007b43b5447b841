/*
 * Reads grid header text (this program's own .hdr lines, GTOPO30-style keys and ASCII grid
 * headers) into an ElevationGridHeader, describes square 1201 or 3601 sample tiles from their name
 * and length, and formats edges and elevations for display. ReadGridHeader cuts the text into
 * lines and gives each to ApplyLine, which matches it by case-insensitive prefix against kKeys and
 * records counts, values and position sources in a Reading. PlaceEdges then turns those positions
 * into four edges. The number of geometry lines decides whether the header is complete. The file
 * also holds the path and case helpers that the grid writer uses.
 */
#include "tools/quorlin/grid_record.h"

#include <array>
#include <cctype>
#include <cmath>
#include <system_error>

#include "platform/numbers.h"
#include "platform/paths.h"

namespace quorlin {
namespace {

// A line longer than this ends header reading before it is applied.
constexpr std::size_t kMaxLine = 1024;

enum class Key {
    kRowsOwn, kColumnsOwn, kRows, kColumns, kCellSize, kXdim, kYdim, kMax, kMin, kMissingOwn,
    kNoData, kNoDataValue, kYllCorner, kYllCenter, kLower, kRight, kUpper, kLeft, kUly, kUlx,
    kXllCorner, kXllCenter, kPixelCentered, kByteOrder, kDataByteOrder,
};

// Six or more lines of keys marked geometry make a header complete; foreign keys change the
// default byte order to big-endian.
struct KeyInfo {
    std::string_view name;
    Key key;
    bool geometry;
    bool foreign;  // a key of the GTOPO30 or ASCII grid headers
};

// Every key is tested on every line, in this order ("NODATA" also matches a
// "NODATA_value" line).
constexpr std::array<KeyInfo, 25> kKeys{{
    {"number_of_rows", Key::kRowsOwn, true, false},
    {"number_of_columns", Key::kColumnsOwn, true, false},
    {"NROWS", Key::kRows, true, true},
    {"NCOLS", Key::kColumns, true, true},
    {"cellsize", Key::kCellSize, true, false},
    {"XDIM", Key::kXdim, true, true},
    {"YDIM", Key::kYdim, true, true},
    {"elev_m_max", Key::kMax, false, false},
    {"elev_m_min", Key::kMin, false, false},
    {"elev_m_missing_flag", Key::kMissingOwn, false, false},
    {"NODATA", Key::kNoData, false, true},
    {"NODATA_value", Key::kNoDataValue, false, true},
    {"yllcorner", Key::kYllCorner, true, false},
    {"yllcenter", Key::kYllCenter, true, false},
    {"lower_map_y", Key::kLower, true, false},
    {"right_map_x", Key::kRight, true, false},
    {"upper_map_y", Key::kUpper, true, false},
    {"left_map_x", Key::kLeft, true, false},
    {"ULYMAP", Key::kUly, true, true},
    {"ULXMAP", Key::kUlx, true, true},
    {"xllcorner", Key::kXllCorner, true, true},
    {"xllcenter", Key::kXllCenter, true, true},
    {"pixel_centered", Key::kPixelCentered, false, false},
    {"BYTEORDER", Key::kByteOrder, false, false},
    {"data_byte_order", Key::kDataByteOrder, false, false},
}};

// A prefix match, so "NCOLS" accepts "ncols 4800", and, as noted above, "NODATA" accepts a
// "NODATA_value" line.
bool StartsWithIgnoringCase(std::string_view line, std::string_view key) {
    return line.size() >= key.size() && EqualIgnoringCase(line.substr(0, key.size()), key);
}

// Clamps to the 32-bit range (NaN goes to the low end), truncates, then keeps the low 16 bits as a
// signed value: -9999 stays -9999, while 65535 becomes -1 and 40000 becomes -25536.
std::int16_t SixteenBits(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) v = v > 0 ? 2147483647.0 : -2147483648.0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(v)));
}

// Negative and NaN counts give 0, values at or above 4294967295 saturate, and fractions truncate,
// so 1200.9 gives 1200.
std::uint32_t Count(double v) {
    if (!(v >= 0.0)) return 0;
    return v >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(v);
}

// Where a horizontal or vertical position came from.
enum class Given { kNone, kEdge, kCentre };

// Gathered over all lines. geometry counts geometry-key lines, and repeats count again.
// rowColumnKeys counts row and column lines. x/y with xValue/yValue hold the last position key
// seen, while the Given/Edge pairs hold explicit map edges.
struct Reading {
    ElevationGridHeader h;
    int geometry = 0;
    int rowColumnKeys = 0;
    bool foreign = false;
    std::optional<bool> explicitOrder;
    Given x = Given::kNone, y = Given::kNone;
    double xValue = 0.0, yValue = 0.0;  // east-positive longitude, latitude
    bool eastGiven = false, southGiven = false, northGiven = false, westGiven = false;
    double eastEdge = 0.0, westEdge = 0.0, southEdge = 0.0, northEdge = 0.0;
    bool xIsLowerLeft = false, yIsLowerLeft = false;
};

// Applies one line; false when the reading ends here.
bool ApplyLine(std::string_view line, int inputType, Reading& r) {
    // The value follows the first '=' or, without one, the first space; a line with neither, such
    // as an empty one, ends reading.
    std::size_t split = line.find('=');
    if (split == std::string_view::npos) split = line.find(' ');
    if (split == std::string_view::npos) return false;
    const std::string_view value = line.substr(split + 1);
    // Keys are not exclusive: every matching entry is applied, which is why the byte order
    // branches continue instead of returning.
    for (const KeyInfo& info : kKeys) {
        if (!StartsWithIgnoringCase(line, info.name)) continue;
        if (info.key == Key::kByteOrder) {
            const auto v = value.find_first_not_of(" \t");
            // Only the first non-blank character counts: "M" in any case means big-endian and
            // anything else little; a blank value leaves the order unset.
            if (v != std::string_view::npos) r.explicitOrder = std::toupper(static_cast<unsigned char>(value[v])) != 'M';
            continue;
        }
        if (info.key == Key::kDataByteOrder) {
            // Any value containing "big", in any case, means big-endian.
            r.explicitOrder = Lower(value).find("big") == std::string::npos;
            continue;
        }
        const auto number = platform::ScanDouble(value);
        // A matched key whose value is not a number ends the header, even for keys such as
        // pixel_centered that change nothing.
        if (!number) return false;
        const double v = number->value;
        // In an ASCII grid the NODATA line counts as geometry, so ncols, nrows, xllcorner,
        // yllcorner, cellsize and NODATA_value make six; the NODATA_value entry matching the same
        // line adds nothing more.
        if (info.geometry || (info.key == Key::kNoData && inputType == kAsciiGrid)) ++r.geometry;
        if (info.foreign) r.foreign = true;
        ElevationGridHeader& h = r.h;
        switch (info.key) {
            case Key::kRowsOwn: case Key::kRows: h.rows = Count(v); ++r.rowColumnKeys; break;
            case Key::kColumnsOwn: case Key::kColumns: h.columns = Count(v); ++r.rowColumnKeys; break;
            case Key::kCellSize: h.cellWidth = h.cellHeight = v; h.cellSizeGiven = true; break;
            case Key::kXdim: h.cellWidth = v; h.cellSizeGiven = true; break;
            case Key::kYdim: h.cellHeight = v; h.cellSizeGiven = true; break;
            case Key::kMax: h.highest = v; break;
            case Key::kMin: h.lowest = v; break;
            case Key::kMissingOwn: case Key::kNoData: case Key::kNoDataValue: h.missing = SixteenBits(v); break;
            case Key::kYllCorner: r.y = Given::kEdge; r.yValue = v; r.yIsLowerLeft = true; break;
            case Key::kYllCenter: r.y = Given::kCentre; r.yValue = v; r.yIsLowerLeft = true; break;
            // ULYMAP is the centre of the upper-left cell, so PlaceEdges works south from it.
            case Key::kUly: r.y = Given::kCentre; r.yValue = v; r.yIsLowerLeft = false; break;
            case Key::kXllCorner: r.x = Given::kEdge; r.xValue = v; break;
            case Key::kXllCenter: case Key::kUlx: r.x = Given::kCentre; r.xValue = v; break;
            case Key::kLower: r.southGiven = true; r.southEdge = v; break;
            case Key::kUpper: r.northGiven = true; r.northEdge = v; break;
            case Key::kLeft: r.westGiven = true; r.westEdge = v; break;
            case Key::kRight: r.eastGiven = true; r.eastEdge = v; break;
            default: break;
        }
    }
    return true;
}

// Turns the given positions into the four edges.
void PlaceEdges(Reading& r) {
    ElevationGridHeader& h = r.h;
    double west = r.westEdge, east = r.eastEdge, south = r.southEdge, north = r.northEdge;
    // A position key overrides explicit left and right edges. Example: ULXMAP -179.9958333 with
    // cell 1/120 gives west -179.9958333 - 0.0041667 = -180, and 4800 columns give east -180 + 40
    // = -140.
    if (r.x != Given::kNone) {
        west = r.xValue - (r.x == Given::kCentre ? h.cellWidth / 2 : 0.0);
        east = west + h.columns * h.cellWidth;
    }
    // A centre is moved half a cell to the edge. From a lower-left key the rows times the cell
    // height go north; from ULYMAP they go south.
    if (r.y != Given::kNone) {
        const double shift = r.y == Given::kCentre ? h.cellHeight / 2 : 0.0;
        if (r.yIsLowerLeft) {
            south = r.yValue - shift;
            north = south + h.rows * h.cellHeight;
        } else {
            north = r.yValue + shift;
            south = north - h.rows * h.cellHeight;
        }
    }
    h.edges = {west, south, east, north};
    // One edge alone does not place the grid: the other would be left at 0.
    h.xGiven = r.x != Given::kNone || (r.westGiven && r.eastGiven);
    h.yGiven = r.y != Given::kNone || (r.southGiven && r.northGiven);
}

std::string Latitude(double value) {
    // Magnitude to three decimals with the hemisphere: -33.25 gives "33.250S" and 0 gives
    // "0.000N".
    return platform::FormatC("%0.3lf%s", std::fabs(value), value < 0 ? "S" : "N");
}

// A longitude of 0 shows as west.
std::string Longitude(double value) {
    return platform::FormatC("%0.3lf%s", std::fabs(value), value > 0 ? "E" : "W");
}

std::string Elevation(double value, std::int16_t missing) {
    return value == missing ? std::string("??") : platform::FormatC("%0.0lf", value);
}

}  // namespace

std::uint64_t ElevationGridHeader::GridBytes() const {
    const std::uint64_t cells = static_cast<std::uint64_t>(rows) * columns;
    // Two bytes per sample. The product of two 32-bit counts always fits in 64 bits, but doubling
    // might not, so such sizes return 0.
    return cells > UINT64_MAX / 2 ? 0 : cells * 2u;
}

HeaderTexts UnknownTexts() { return {}; }

HeaderTexts TextsOf(const ElevationGridHeader& h) {
    HeaderTexts t;
    t.west = Longitude(h.edges.west);
    t.east = Longitude(h.edges.east);
    t.south = Latitude(h.edges.south);
    t.north = Latitude(h.edges.north);
    t.lowest = Elevation(h.lowest, h.missing);
    t.highest = Elevation(h.highest, h.missing);
    return t;
}

HeaderReading ReadGridHeader(std::string_view text, int inputType, bool hgt) {
    Reading r;
    // An ASCII grid without NODATA_value marks missing cells with -9999.
    r.h.missing = inputType == kAsciiGrid ? -9999 : -5000;
    r.h.lowest = r.h.highest = r.h.missing;
    // The cell size is 1/120 degree until the header gives one; PlaceEdges uses it to place
    // position keys.
    r.h.cellWidth = r.h.cellHeight = 1.0 / 120.0;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(position, end - position);
        position = end + 1;
        // One CR or LF right after the break is skipped, so CR LF ends a single line; this also
        // swallows one blank line after a bare LF, which ApplyLine would otherwise treat as the
        // end.
        if (position < text.size() && (text[position] == '\r' || text[position] == '\n')) ++position;
        if (line.size() > kMaxLine) break;
        if (inputType == kAsciiGrid) {
            // The first data line ends an ASCII grid's header.
            const auto start = line.find_first_not_of(" \t\v\f");
            if (start != std::string_view::npos && platform::ScanInt(line.substr(start))) break;
        }
        if (!ApplyLine(line, inputType, r)) break;
        // Six geometry lines are a whole ASCII grid header, so reading stops before the data.
        if (inputType == kAsciiGrid && r.geometry > 5) break;
    }
    PlaceEdges(r);
    ElevationGridHeader& h = r.h;
    if (r.explicitOrder) {
        h.littleEndian = *r.explicitOrder;
    } else {
        // Without an explicit order, any foreign key or an hgt input means big-endian; otherwise
        // the order is little-endian.
        h.littleEndian = !r.foreign && !hgt;
    }
    // Complete needs six or more geometry lines. Cell sizes are then recomputed from the edges:
    // left -180, right 180 and 43200 columns give 360/43200 = 1/120.
    if (r.geometry > 5) {
        h.complete = true;
        if (h.columns > 0) h.cellWidth = h.edges.Width() / h.columns;
        if (h.rows > 0) h.cellHeight = h.edges.Height() / h.rows;
    }
    // The flag is true when fewer than two row or column lines were read; a repeated NROWS line
    // counts twice.
    return {h, r.rowColumnKeys < 2};
}

std::optional<ElevationGridHeader> DescribeHgtTile(const std::filesystem::path& path,
                                                   std::uint64_t length) {
    const std::string name = FileStem(path);
    // The stem must be seven characters: N or S, two latitude digits, E or W, and three longitude
    // digits, as in N45W122, with letters in any case.
    if (name.size() != 7) return std::nullopt;
    const char ns = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const char ew = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
    if ((ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return std::nullopt;
    for (int i : {1, 2, 4, 5, 6}) {
        if (!std::isdigit(static_cast<unsigned char>(name[static_cast<std::size_t>(i)]))) return std::nullopt;
    }
    std::uint32_t side = 0;
    // Only two lengths are accepted: 1201*1201*2 = 2884802 bytes or 3601*3601*2 = 25934402 bytes.
    if (length == 1201ull * 1201 * 2) side = 1201;
    if (length == 3601ull * 3601 * 2) side = 3601;
    if (side == 0) return std::nullopt;
    // The digits were checked above, so stoi cannot throw here.
    const int lat = std::stoi(name.substr(1, 2)) * (ns == 'S' ? -1 : 1);
    const int lonEast = std::stoi(name.substr(4, 3)) * (ew == 'W' ? -1 : 1);
    const double cell = 1.0 / (side - 1);
    ElevationGridHeader h;
    h.rows = h.columns = side;
    // Samples lie on whole-degree lines, so the edges reach half a cell past them. N45W122 with
    // side 1201 spans -122 - 1/2400 to -121 + 1/2400 in longitude and 45 - 1/2400 to 46 + 1/2400
    // in latitude.
    h.edges = {lonEast - cell / 2, lat - cell / 2, lonEast + 1 + cell / 2, lat + 1 + cell / 2};
    h.cellWidth = h.cellHeight = cell;
    h.cellSizeGiven = true;
    h.xGiven = h.yGiven = true;
    h.missing = -32768;
    h.lowest = h.highest = -32768;
    h.littleEndian = false;
    h.complete = true;
    return h;
}

std::filesystem::path CompanionFile(const std::filesystem::path& file, const std::string& name) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    // The exact name is tried first; the error_code overload keeps a failing check from throwing.
    if (std::filesystem::exists(folder / name, error)) return folder / name;
    // Otherwise a case-insensitive search runs in the folder, or in "." when the file has no
    // folder part.
    const std::filesystem::path found = platform::FindCaseInsensitive(folder.empty() ? "." : folder, name);
    // When nothing is found, the exact-name path is still returned, so the result may not exist.
    if (found.empty()) return folder / name;
    // With no folder part the result stays relative, like the input.
    return folder.empty() ? found.filename() : found;
}

std::string FileStem(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    // The text before the last dot: "a.b.bin" gives "a.b", a name without a dot is returned whole,
    // and ".hdr" gives an empty stem.
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FileExtension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const auto dot = name.rfind('.');
    // The text after the last dot, or empty when there is none.
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::filesystem::path ReplaceExtension(const std::filesystem::path& path, std::string_view extension) {
    // Replaces the part after the last dot, or appends one, so "grid" and "grid.bin" both give
    // "grid.hdr".
    return path.parent_path() / (FileStem(path) + "." + std::string(extension));
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // tolower works byte by byte, so only single-byte letters change case.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lowered copies are compared, so strings of different lengths never match.
bool EqualIgnoringCase(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

}  // namespace quorlin
