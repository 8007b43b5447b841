/*
 * Checks a shapefile, its index, its projection file and its table before the document opens it,
 * and gathers the result in a ShapefileCheck: a fatal reason, or a list of damages with the
 * zero-based numbers of damaged shapes, a box in degrees and whether the table can give names.
 * CheckShapefile runs the steps in a fixed order: main header, shape type, index presence and
 * header, projection, every record through the index, header box, then table. Each step runs only
 * when the ones before found nothing fatal. All reading goes through FileWindow, whose Error is
 * checked after each read that matters.
 */
#include "tools/brisvel/shapefile_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/numbers.h"
#include "tools/brisvel/file_window.h"

namespace brisvel {
namespace {

using platform::FormatC;

// Both the main file and its index start with a header of this length.
constexpr std::size_t kHeaderBytes = 100;
constexpr std::uint32_t kFileCode = 9994;
constexpr std::uint32_t kVersion = 1000;
// A table's header is at most this long (its length is a 16-bit number).
constexpr std::size_t kLargestTableHeader = 65535;
// Damaged shapes named one by one; the rest are counted.
constexpr std::size_t kNamedShapes = 5;

// Reads four bytes from `at`, most significant first; the caller makes sure four bytes are there.
// For example, 00 00 27 0A gives 9994.
std::uint32_t BigEndian(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Builds the value from the last byte down, so the byte at `at` ends up least significant. With
// `bytes` = 2 it reads the table header's 16-bit fields: 21 01 gives 0x0121, 289.
std::uint32_t LittleEndian(std::string_view b, std::size_t at, std::size_t bytes = 4) {
    std::uint32_t v = 0;
    for (std::size_t i = bytes; i-- > 0;)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Assembles eight little-endian bytes and copies their bits into the host's double; memcpy keeps
// this free of type-punning.
double Double(std::string_view b, std::size_t at) {
    std::uint64_t bits = 0;
    for (std::size_t i = 8; i-- > 0;)
        bits = bits << 8 | static_cast<unsigned char>(b[at + i]);
    double v = 0.0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// NaN and infinities fail; the limits are inclusive, so (180, -90) passes and (180.0001, 0) fails.
bool InDegrees(double x, double y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= 180.0 && std::fabs(y) <= 90.0;
}

// Serves the main file and the index alike, as they share this header layout: the code is
// big-endian at 0, the version little-endian at 28.
bool IsShapeHeader(std::string_view b) {
    return b.size() >= kHeaderBytes && BigEndian(b, 0) == kFileCode &&
           LittleEndian(b, 28) == kVersion;
}

// One record's content (type, counts, points) judged.
struct RecordVerdict {
    std::string problem;  // empty when nothing is wrong
    // Its only fault is a point beyond the longitudes and latitudes.
    bool notDegrees = false;
    // Stays empty for a null shape, which adds no point.
    core::GeoBox box;  // of its points, when sound
};

RecordVerdict Damaged(std::string problem, bool notDegrees = false) {
    RecordVerdict verdict;
    verdict.problem = std::move(problem);
    verdict.notDegrees = notDegrees;
    return verdict;
}

// `c` is the record's content after its 8-byte record header. Type 0 (a null shape) is sound with
// an empty box. Only x and y are read: the Z values of the Z types are not checked.
RecordVerdict JudgeRecord(std::string_view c, std::uint32_t fileType) {
    if (c.size() < 4) return Damaged("is shorter than its shape type");
    const std::uint32_t type = LittleEndian(c, 0);
    if (type == 0) return {};
    if (type != fileType)
        return Damaged(FormatC("has the shape type %u in a file of type %u", type, fileType));
    std::uint64_t parts = 0, points = 0, pointsAt = 4;
    // Point types hold x and y right after the type. A multipoint's count follows its 32-byte box.
    // Lines and polygons put 4 bytes per part index before their points.
    if (type == 1 || type == 11) {
        points = 1;
    } else if (type == 8) {
        if (c.size() < 40) return Damaged("is shorter than its point count");
        points = LittleEndian(c, 36);
        pointsAt = 40;
    } else {
        if (c.size() < 44) return Damaged("is shorter than its part and point counts");
        parts = LittleEndian(c, 36);
        points = LittleEndian(c, 40);
        pointsAt = 44 + 4 * parts;
    }
    // Counts are at most 2^32 - 1, so this sum cannot wrap in 64 bits. A line with 1 part and 3
    // points needs 44 + 4 + 48 = 96 bytes.
    if (pointsAt + 16 * points > c.size()) {
        return Damaged(FormatC("claims %llu parts and %llu points, more than its %zu bytes hold",
                               static_cast<unsigned long long>(parts),
                               static_cast<unsigned long long>(points), c.size()));
    }
    RecordVerdict verdict;
    for (std::uint64_t i = 0; i < points; ++i) {
        const std::size_t at = static_cast<std::size_t>(pointsAt + 16 * i);
        const double x = Double(c, at), y = Double(c, at + 8);
        // The first point outside degrees ends the judging. As every earlier test has passed, it
        // is the record's only fault and is marked so.
        if (!InDegrees(x, y))
            return Damaged(FormatC("has the point x = %g, y = %g, not in degrees", x, y), true);
        verdict.box.Extend(core::GeoPoint{y, x});
    }
    return verdict;
}

// What the records tell together: shapes within degrees and those only
// beyond them, and the first point beyond them.
struct RecordTally {
    std::size_t inDegrees = 0;
    std::size_t notDegrees = 0;
    std::string firstNotDegrees;
};

// Damaged records of the ".shp", by the index's entries, read through
// windows of both files; false when either cannot be read.
bool CheckRecords(FileWindow& shp, std::uint32_t fileType, FileWindow& shx, ShapefileCheck& check,
                  RecordTally& tally) {
    // IndexProblem has already made sure the index holds the header and whole 8-byte entries.
    const std::size_t count = static_cast<std::size_t>((shx.Size() - kHeaderBytes) / 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view entry = shx.Bytes(kHeaderBytes + 8 * i, 8);
        if (entry.size() != 8) return false;
        // Offsets and lengths are counted in 16-bit words; offset 50 is byte 100, the first record
        // just after the header. The length leaves out the 8-byte record header.
        const std::uint64_t offset = std::uint64_t{BigEndian(entry, 0)} * 2;
        const std::uint64_t length = std::uint64_t{BigEndian(entry, 4)} * 2;
        RecordVerdict verdict;
        // An offset under 100 would point into the header.
        if (offset < kHeaderBytes || offset + 8 + length > shp.Size()) {
            verdict.problem = "lies beyond the end of the file";
        } else {
            const std::string_view record = shp.Bytes(offset + 8, static_cast<std::size_t>(length));
            if (shp.Error()) return false;
            verdict = JudgeRecord(record, fileType);
        }
        if (verdict.problem.empty()) {
            // Null shapes are sound but are counted in neither tally and widen no box.
            if (!verdict.box.IsEmpty()) {
                ++tally.inDegrees;
                check.box.Extend(verdict.box);
            }
            continue;
        }
        // The postfix test keeps the message of the first such shape only. These shapes are still
        // listed as damaged.
        if (verdict.notDegrees && tally.notDegrees++ == 0)
            tally.firstNotDegrees = FormatC("shape %zu ", i + 1) + verdict.problem;
        check.damagedShapes.push_back(i);
        if (check.damagedShapes.size() <= kNamedShapes)
            check.damages.push_back(FormatC("Shape %zu ", i + 1) + verdict.problem + ".");
    }
    if (check.damagedShapes.size() > kNamedShapes) {
        check.damages.push_back(
            FormatC("%zu more shapes are damaged.", check.damagedShapes.size() - kNamedShapes));
    }
    return true;
}

// The reason a file of another coordinate system cannot be opened.
std::string NotLongitudesAndLatitudes(const std::string& why) {
    return "Its coordinates are not longitudes and latitudes: " + why +
           ".\nA map is made of longitudes and latitudes in degrees only: convert the shapefile to "
           "them "
           "(geographic WGS 84) first.";
}

// The ".prj" beside the shapefile, "" when there is none (it is a line or
// two; more than 64 KB is not one).
std::string ProjectionText(const std::filesystem::path& prj) {
    // An unreadable file gives "", in which ProjectedSystemName finds no bracket, so it refuses
    // nothing.
    FileWindow file(prj);
    const std::string_view text = file.Bytes(0, std::size_t{1} << 16);
    return file.Error() ? std::string() : std::string(text);
}

struct TableProblem {
    std::string text;  // empty when nothing is wrong
    bool usable = true;
};

TableProblem Unusable(std::string text) {
    return {std::move(text), false};
}

// A missing, unreadable, damaged or cut-short table is unusable. A table with fewer rows than
// shapes is only told of and stays usable.
TableProblem CheckTable(const std::filesystem::path& path, std::size_t shapes) {
    const std::string name = path.filename().string();
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return Unusable("Its table " + name + " is missing: every name will be empty.");
    // Only the header is read: the rows are checked by their length.
    FileWindow table(path);
    const std::string_view dbf = table.Bytes(0, kLargestTableHeader);
    if (table.Error())
        return Unusable("Its table " + name + " cannot be read: every name will be empty.");
    const std::string damaged = "Its table " + name + " is damaged: every name will be empty.";
    if (dbf.size() < 32) return Unusable(damaged);
    // The row count is 32-bit at 4; the header and row lengths are 16-bit at 8 and 10.
    const std::uint64_t records = LittleEndian(dbf, 4);
    const std::uint32_t headerBytes = LittleEndian(dbf, 8, 2),
                        recordBytes = LittleEndian(dbf, 10, 2);
    // Under 33 bytes there is no room for the 32-byte prefix and the end mark. A length beyond
    // what was read means the file ends inside its header.
    if (headerBytes < 33 || headerBytes > dbf.size() || recordBytes == 0) return Unusable(damaged);
    // The field descriptors, 32 bytes each, end with a 0x0D byte.
    bool terminated = false;
    // The end mark must sit at a multiple of 32: with two fields it is at 96 and the header is 97
    // bytes long.
    for (std::size_t at = 32; at < headerBytes && !terminated; at += 32)
        terminated = dbf[at] == '\x0D';
    if (!terminated) return Unusable(damaged);
    // 2^32 rows of 65535 bytes cannot overflow 64 bits. A 97-byte header with 10 rows of 20 bytes
    // needs 297 bytes.
    if (headerBytes + records * recordBytes > table.Size()) {
        return Unusable("Its table " + name + " is cut short: every name will be empty.");
    }
    if (records < shapes) {
        return {FormatC("Its table %s holds names for only %llu of its %zu shapes.", name.c_str(),
                        static_cast<unsigned long long>(records), shapes)};
    }
    return {};
}

// What the main file's header states: the shape type, the file length
// in bytes and the box.
struct ShapeHeader {
    std::uint32_t type = 0;
    std::uint64_t claimed = 0;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

ShapeHeader ReadShapeHeader(std::string_view header) {
    // The length at 24 is in 16-bit words. The box's four doubles at 36 to 60 are minimum x,
    // minimum y, maximum x, maximum y.
    return {LittleEndian(header, 32), std::uint64_t{BigEndian(header, 24)} * 2,
            Double(header, 36),       Double(header, 44),
            Double(header, 52),       Double(header, 60)};
}

// The shape types the converter takes.
bool ConvertedType(std::uint32_t type) {
    // The shapefile types point, line, polygon and multipoint, and the Z forms of point, line and
    // polygon.
    return type == 1 || type == 3 || type == 5 || type == 8 || type == 11 || type == 13 ||
           type == 15;
}

// Why the index file cannot serve; empty when it can.
std::string IndexProblem(FileWindow& shx, const std::string& indexName) {
    const std::string_view indexHeader = shx.Bytes(0, kHeaderBytes);
    if (shx.Error()) return "Its index file " + indexName + " cannot be read.";
    // The length the index's header states must be its real size, and the entries must fill it
    // exactly.
    if (!IsShapeHeader(indexHeader) || (shx.Size() - kHeaderBytes) % 8 != 0 ||
        std::uint64_t{BigEndian(indexHeader, 24)} * 2 != shx.Size()) {
        return "Its index file " + indexName + " is damaged or cut short.";
    }
    return {};
}

// Why a projection file beside the shapefile refuses it: it names a
// projected system; empty when there is none or it does not.
std::string ProjectionProblem(const std::filesystem::path& prj) {
    std::error_code error;
    // A failing existence test counts as no projection file.
    if (!std::filesystem::exists(prj, error)) return {};
    const auto system = ProjectedSystemName(ProjectionText(prj));
    if (!system) return {};
    return NotLongitudesAndLatitudes("its projection file " + prj.filename().string() +
                                     " names the projected system \"" + *system + "\"");
}

// The records checked against the index: damages added, or false with
// only the fatal reason kept when they cannot be read or none is in
// degrees.
bool CheckShapes(FileWindow& shp, const ShapeHeader& facts, FileWindow& shx,
                 const std::string& indexName, ShapefileCheck& check) {
    // Being cut short is only noted. The records are measured against the real size, so those past
    // the end are listed one by one.
    if (facts.claimed > shp.Size()) {
        check.damages.push_back(
            FormatC("It holds %llu of the %llu bytes its header claims: it is cut short.",
                    static_cast<unsigned long long>(shp.Size()),
                    static_cast<unsigned long long>(facts.claimed)));
    }
    RecordTally tally;
    if (!CheckRecords(shp, facts.type, shx, check, tally)) {
        // The damages are dropped so that only the fatal reason is shown; the message names
        // whichever window failed to read.
        check.damages.clear();
        check.fatal =
            shp.Error() ? "It cannot be read." : "Its index file " + indexName + " cannot be read.";
        return false;
    }
    // Only when some shape lies wholly outside degrees and none lies within is the file refused. A
    // file of null or otherwise damaged shapes passes this test.
    if (tally.inDegrees == 0 && tally.notDegrees > 0) {
        check.damages.clear();
        check.fatal = NotLongitudesAndLatitudes(
            "no shape lies within longitudes -180 to 180 and latitudes -90 to 90 (" +
            tally.firstNotDegrees + ")");
        return false;
    }
    return true;
}

}  // namespace

// The lower-case name wins unless only the upper-case one exists, and the stem keeps its case.
// When neither exists, the lower-case name is returned, so callers report that name as missing.
std::filesystem::path CompanionOf(const std::filesystem::path& shp, const std::string& extension) {
    std::filesystem::path lower = shp, upper = shp;
    lower.replace_extension(extension);
    std::string capitals = extension;
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    upper.replace_extension(capitals);
    std::error_code error;
    if (!std::filesystem::exists(lower, error) && std::filesystem::exists(upper, error))
        return upper;
    return lower;
}

ShapefileCheck CheckShapefile(const std::filesystem::path& path) {
    ShapefileCheck check;
    FileWindow shp(path);
    const std::string_view header = shp.Bytes(0, kHeaderBytes);
    if (shp.Error()) {
        check.fatal = "It cannot be read.";
        return check;
    }
    if (!IsShapeHeader(header)) {
        check.fatal = "It is not a shapefile: its header is damaged.";
        return check;
    }
    const ShapeHeader facts = ReadShapeHeader(header);
    // A type the converter does not take gets the opener's own message.
    if (!ConvertedType(facts.type)) return check;
    const std::filesystem::path index = CompanionOf(path, "shx");
    const std::string indexName = index.filename().string();
    std::error_code error;
    if (!std::filesystem::exists(index, error)) {
        check.fatal = "Its index file " + indexName + " is missing.";
        return check;
    }
    FileWindow shx(index);
    check.fatal = IndexProblem(shx, indexName);
    // The projection is looked at only when the index can serve.
    if (check.fatal.empty()) check.fatal = ProjectionProblem(CompanionOf(path, "prj"));
    if (!check.fatal.empty() || !CheckShapes(shp, facts, shx, indexName, check)) return check;
    const std::size_t shapes = static_cast<std::size_t>((shx.Size() - kHeaderBytes) / 8);
    // A header box in degrees replaces the box CheckRecords built from the sound shapes. Otherwise
    // that built box is kept, and a file with no shapes is not told about.
    if (InDegrees(facts.minX, facts.minY) && InDegrees(facts.maxX, facts.maxY)) {
        check.box = {facts.minX, facts.minY, facts.maxX, facts.maxY};
    } else if (shapes > 0) {
        check.damages.push_back(
            FormatC("Its box (%g, %g) to (%g, %g) is not in degrees: the map's bounds start from "
                    "the box of its sound shapes.",
                    facts.minX, facts.minY, facts.maxX, facts.maxY));
    }
    // The rows are checked against the number of shapes the index holds.
    if (TableProblem table = CheckTable(CompanionOf(path, "dbf"), shapes); !table.text.empty()) {
        check.tableUsable = table.usable;
        check.damages.push_back(std::move(table.text));
    }
    return check;
}

// Collects the letters, digits and underscores before the first bracket, upper-cased, as the
// keyword, so ` projcs [` reads as PROJCS. Any keyword that is neither compound nor projected or
// geocentric gives nothing, which accepts the file. Example: COMPD_CS["a", PROJCS["UTM", ...]]
// steps past "a" and its comma and returns UTM.
std::optional<std::string> ProjectedSystemName(std::string_view wkt) {
    // The first keyword names the system; a compound system's first part is
    // its horizontal one.
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = wkt.find_first_of("[(", at);
        if (open == std::string_view::npos) return std::nullopt;
        std::string keyword;
        for (std::size_t i = at; i < open; ++i)
            if (std::isalnum(static_cast<unsigned char>(wkt[i])) || wkt[i] == '_')
                keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(wkt[i])));
        if (keyword == "COMPD_CS" || keyword == "COMPOUNDCRS") {
            // Past the compound system's name to its first part.
            const std::size_t name = wkt.find('"', open);
            const std::size_t nameEnd =
                name == std::string_view::npos ? name : wkt.find('"', name + 1);
            const std::size_t comma =
                nameEnd == std::string_view::npos ? nameEnd : wkt.find(',', nameEnd);
            if (comma == std::string_view::npos) return std::nullopt;
            at = comma + 1;
            continue;
        }
        if (keyword != "PROJCS" && keyword != "PROJCRS" && keyword != "PROJECTEDCRS" &&
            keyword != "GEOCCS")
            return std::nullopt;
        const std::size_t name = wkt.find('"', open);
        const std::size_t nameEnd = name == std::string_view::npos ? name : wkt.find('"', name + 1);
        // A projected system without a quoted name still refuses the file, with an empty name.
        if (nameEnd == std::string_view::npos) return std::string();
        return std::string(wkt.substr(name + 1, nameEnd - name - 1));
    }
}

}  // namespace brisvel
