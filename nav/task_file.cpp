/*
 * Reads and writes tasks in a line-based text form. A block is a header line, the name, an unused
 * line, a counts line and one line per point, then optionally a zones header, one zone line per
 * point, a line of task values and notes, images and sounds sections. TaskBlockReader holds the
 * whole text and a position. NextLine advances the position, a line that belongs to a later part
 * is handed back with SetBack, and a failed block leaves its text as unread. CTaskFile builds the
 * reader on its first ReadTask, so later calls go on where the last block ended. FormatTaskBlock
 * writes the same layout, and WriteAllTasks puts the unread text after the tasks.
 */
#include "nav/task_file.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "core/angles.h"
#include "core/elevation_model.h"
#include "platform/ddx_text.h"
#include "platform/numbers.h"
#include "platform/trim.h"

namespace nav {
namespace {

constexpr std::wstring_view kTaskHeader = L"/*TASK*/";
// The task header is matched after folding. The zones and notes headers must match exactly, and
// the images and sounds headers only as a prefix.
constexpr std::wstring_view kZonesHeader = L"\\*zones*\\";
constexpr std::wstring_view kNotesHeader = L"\\*notes*\\";
constexpr std::wstring_view kImagesHeader = L"\\*images*\\";
constexpr std::wstring_view kSoundsHeader = L"\\*sounds*\\";
constexpr std::wstring_view kLineEnd = L"\r\n";
// The full-width comma also ends a point's name, so names are written with it turned into a space.
constexpr wchar_t kFullWidthComma = 0xFF0C;
using core::kRadiansPerDegree;
// Written for a target with no altitude. On reading, any altitude at or below the lowest value
// counts as none.
constexpr float kNoTargetAltitude = -10000.0F;
constexpr float kLowestTargetAltitude = -8000.0F;

// These index both the headers and the attachment fields; ReadSections expects the sections in
// this order.
enum Section { kNotes = 0, kImages = 1, kSounds = 2, kSectionCount = 3 };

// Reads one line of fields the way a scanf format does: each call is one
// conversion ("%d" Int, "%f" Float, "%lf" Double, "%c" Char, "%*c" Skip);
// the first that fails ends the scan, and Count() is the values stored.
class FieldScanner {
  public:
    explicit FieldScanner(std::wstring_view text) : text_(text) {}

    // Each number conversion scans from the current position and advances by the length the scan
    // reports. The first failure stops every later conversion, so Count() is the number of leading
    // fields read.
    FieldScanner& Int(int& value) { return Number(platform::ScanInt(Rest()), value); }
    FieldScanner& Float(float& value) { return Number(platform::ScanFloat(Rest()), value); }
    FieldScanner& Double(double& value, std::size_t* fieldStart = nullptr) {
        // fieldStart records where the field begins, for the sign test in AngleRadians.
        if (fieldStart != nullptr) *fieldStart = pos_;
        return Number(platform::ScanDouble(Rest()), value);
    }
    FieldScanner& Char(wchar_t& value) {
        if (failed_ || pos_ >= text_.size()) {
            failed_ = true;
        } else {
            value = text_[pos_++];
            ++count_;
        }
        return *this;
    }
    FieldScanner& Skip() {
        if (failed_ || pos_ >= text_.size()) {
            failed_ = true;
        } else {
            // Skip consumes any single character and does not add to the count.
            ++pos_;
        }
        return *this;
    }
    int Count() const { return count_; }

  private:
    // min keeps substr from throwing once pos_ has passed the end.
    std::wstring_view Rest() const { return text_.substr(std::min(pos_, text_.size())); }
    template <typename Scanned, typename T>
    FieldScanner& Number(const Scanned& scanned, T& value) {
        if (failed_ || !scanned) {
            failed_ = true;
        } else {
            value = scanned->value;
            pos_ += scanned->length;
            ++count_;
        }
        return *this;
    }

    std::wstring_view text_;
    std::size_t pos_ = 0;
    int count_ = 0;
    bool failed_ = false;
};

std::wstring Folded(std::wstring_view text) {
    std::wstring folded(text);
    platform::FoldFullWidth(folded);
    return folded;
}

// Degrees, minutes and seconds to radians, with the sign rules of the file:
// a negative degree value makes the whole angle negative, "-0" with minutes
// too, and an angle whose three parts are all <= 0 is their plain sum.
double AngleRadians(double degrees, double minutes, double seconds, std::wstring_view field) {
    // fraction is the minutes plus the seconds as minutes: 48, 30, 36 give 30.6, and so 48.51
    // degrees.
    const double fraction = seconds / 60.0 + minutes;
    // A negative degree value subtracts the fraction: -48, 30, 36 give -(0.51 + 48) = -48.51
    // degrees.
    double angle = degrees >= 0.0 ? fraction / 60.0 + degrees : -(fraction / 60.0 - degrees);
    // A "-0" scans as 0, so the field text is searched: a '-' before the first ',' or '0' negates
    // the angle. "-0,30,0" gives -0.5 degrees, while "0,30,0" gives 0.5.
    if (degrees == 0.0) {
        for (const wchar_t c : field) {
            if (c == L',' || c == L'0') break;
            if (c == L'-') {
                angle = -angle;
                break;
            }
        }
    }
    // When all three parts are <= 0, the plain sum replaces the result above: "-0,-30,0" gives
    // -30/60 + 0 = -0.5 degrees, not the +0.5 the sign test would leave.
    if (degrees <= 0.0 && minutes <= 0.0 && seconds <= 0.0) angle = fraction / 60.0 + degrees;
    return angle * kRadiansPerDegree;
}

// Positions beyond these are no places on the earth; such a line is broken.
bool IsPlausible(double latitude, double longitude) {
    // In radians: latitude within ±90 degrees and longitude within ±360 degrees.
    return std::fabs(latitude) <= std::numbers::pi / 2.0 &&
           std::fabs(longitude) <= 2.0 * std::numbers::pi;
}

void TakeElevation(const core::ElevationModelSlot* terrain, core::WaypointRecord& record) {
    // With no slot or no current model, the record is left as it is.
    const auto model = terrain != nullptr ? terrain->Current() : nullptr;
    if (!model) return;
    // The model is asked longitude first; a position it has no elevation for leaves the record
    // unchanged.
    if (const auto elevation = model->GetElevationAt(record.longitude, record.latitude)) {
        record.altitude = *elevation;
        record.altitudeKnown = true;
    }
}

int SectionOf(std::wstring_view line) {
    if (line == kNotesHeader) return kNotes;
    if (line.substr(0, kImagesHeader.size()) == kImagesHeader) return kImages;
    if (line.substr(0, kSoundsHeader.size()) == kSoundsHeader) return kSounds;
    return -1;
}

// A note as stored (lines joined by CR LF) from its file form.
std::wstring NoteFromFile(std::wstring_view text) {
    std::wstring note;
    for (const wchar_t c : text) {
        // In the file a backslash stands for a line break, as AppendSection writes notes. Raw CR
        // and LF characters are dropped.
        if (c == L'\\') {
            note += L"\r\n";
        } else if (c != L'\r' && c != L'\n') {
            note += c;
        }
    }
    return note;
}

// --- Writing.

// Text put on one line: every line break becomes `join`.
std::wstring OneLine(std::wstring_view text, std::wstring_view join) {
    std::wstring line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            // CR LF counts as one break, and a lone CR or LF each gives one join.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            line += join;
        } else {
            line += c;
        }
    }
    return line;
}

// A point's name as the reader will find it again: up to the first comma.
std::wstring PointName(std::wstring_view name) {
    std::wstring safe = OneLine(name, L" ");
    for (wchar_t& c : safe) {
        // The reader ends the name at the first comma of either kind, so both are replaced.
        if (c == L',' || c == kFullWidthComma) c = L' ';
    }
    return safe;
}

void AppendLine(std::wstring& out, std::wstring_view line) {
    out += line;
    out += kLineEnd;
}

std::wstring PointLine(const CTaskPoint& p) {
    const double latitude = p.latitude / kRadiansPerDegree;
    const double longitude = p.longitude / kRadiansPerDegree;
    std::wstring line = PointName(p.name);
    // Each coordinate goes in the degree field with zero minutes and seconds. The altitude is
    // written, rounded to whole units, only when it is known.
    line += p.altitudeKnown != 0 ? platform::FormatC(L",%lf,0,0,%lf,0,0,%.0f", latitude, longitude,
                                                     static_cast<double>(p.altitude))
                                 : platform::FormatC(L",%lf,0,0,%lf,0,0", latitude, longitude);
    return line;
}

std::wstring ZoneLine(const CTaskPoint& p) {
    // A point that is not counted and has a non-zero kind is written with the not-counted kind; a
    // kind of 0 stays 0.
    const int kind =
        p.notCounted != 0 && p.pointKind != 0 ? kKindTurnpoint | kKindNotCountedBit : p.pointKind;
    // A target with no altitude gets -10000, which the reader drops as not above -8000.
    const double altitude = p.target.altitudeKnown ? p.target.altitude : kNoTargetAltitude;
    return platform::FormatC(
        L"%d,%d,%d,%d,%0.2f,%0.2f,%d,%0.2f,%0.2f,%0.2f,%0.7lf,%0.7lf,%0.0f", p.role, kind,
        p.hasCylinder, p.hasSector, static_cast<double>(p.cylinderRadius),
        static_cast<double>(p.sectorRadius), p.sectorMode, static_cast<double>(p.sectorAngle),
        static_cast<double>(p.sectorDirection), static_cast<double>(p.sectorInnerRadius),
        p.target.longitude / kRadiansPerDegree, p.target.latitude / kRadiansPerDegree, altitude);
}

const std::wstring& SectionText(const CTaskPoint& p, int section) {
    const core::WaypointAttachments& a = p.target.attachments;
    // Any section other than notes and images gives the sound.
    return section == kNotes ? a.comment : section == kImages ? a.image : a.sound;
}

void AppendSection(std::wstring& out, const CTask& task, int section) {
    int entries = 0;
    for (const auto& p : task.points)
        entries += SectionText(*p, section).empty() ? 0 : 1;
    // A section in which no point has an entry is left out entirely.
    if (entries == 0) return;
    static constexpr std::wstring_view kHeaders[] = {kNotesHeader, kImagesHeader, kSoundsHeader};
    AppendLine(out, kHeaders[section]);
    // The count line gives the points, then the entries; each point then gets "0", or "1,"
    // followed by its text.
    AppendLine(out, platform::FormatC(L"%d,%d", static_cast<int>(task.points.size()), entries));
    for (const auto& p : task.points) {
        const std::wstring& text = SectionText(*p, section);
        if (text.empty()) {
            AppendLine(out, L"0");
        } else {
            // Notes keep their line breaks as backslashes, while image and sound names are put on
            // one line with spaces.
            AppendLine(out, L"1," + OneLine(text, section == kNotes ? L"\\" : L" "));
        }
    }
}

// Sets record's position, in radians, with its unit vector; false,
// changing nothing, for a position on no place on the earth.
bool PlaceRecord(core::WaypointRecord& record, double latitude, double longitude) {
    if (!IsPlausible(latitude, longitude)) return false;
    record.latitude = latitude;
    record.longitude = longitude;
    record.ComputeUnitVector();
    return true;
}

// The altitude given, else (when record has none yet) the terrain's
// elevation there.
void SetRecordAltitude(const core::ElevationModelSlot* terrain, core::WaypointRecord& record,
                       std::optional<float> altitude) {
    if (altitude) {
        record.altitude = *altitude;
        record.altitudeKnown = true;
    }
    // Terrain is asked only when the record still has no altitude, so an altitude already known is
    // kept.
    if (!record.altitudeKnown) TakeElevation(terrain, record);
}

// A point line: the name before its first comma, then the latitude and
// the longitude as degrees, minutes and seconds, and the altitude.
struct PointFields {
    std::wstring_view name;
    double latitude = 0.0;  // radians
    double longitude = 0.0;
    std::optional<float> altitude;
};

std::optional<PointFields> ParsePointFields(std::wstring_view line) {
    // The name ends at the first ASCII or full-width comma; a line with neither is no point line.
    const std::size_t comma = line.find_first_of(L",\xFF0C");
    if (comma == std::wstring_view::npos) return std::nullopt;
    // Only the fields after the name are folded, so the name keeps its own characters.
    const std::wstring rest = Folded(line.substr(comma + 1));
    double values[6] = {};
    float altitude = 0.0F;
    std::size_t latitudeField = 0;
    std::size_t longitudeField = 0;
    const int count = FieldScanner(rest)
                          .Double(values[0], &latitudeField)
                          .Skip()
                          .Double(values[1])
                          .Skip()
                          .Double(values[2])
                          .Skip()
                          .Double(values[3], &longitudeField)
                          .Skip()
                          .Double(values[4])
                          .Skip()
                          .Double(values[5])
                          .Skip()
                          .Float(altitude)
                          .Count();
    // All six angle parts are required; the altitude is an optional seventh field.
    if (count < 6) return std::nullopt;
    const std::wstring_view text(rest);
    // Trailing blanks are cut from the name, and both angles are turned into radians.
    return PointFields{platform::TrimRight(line.substr(0, comma), platform::kWideCBlanks),
                       AngleRadians(values[0], values[1], values[2], text.substr(latitudeField)),
                       AngleRadians(values[3], values[4], values[5], text.substr(longitudeField)),
                       count == 7 ? std::optional<float>(altitude) : std::nullopt};
}

// Point i of lines: the extra start goes first, the extra finish last.
void AddTaskPoint(CTask& task, std::unique_ptr<CTaskPoint> point, std::int64_t i,
                  std::int64_t lines) {
    const bool isExtraStart = task.extraStart != 0 && i == lines - (task.extraFinish != 0 ? 2 : 1);
    const bool isExtraFinish = task.extraFinish != 0 && i == lines - 1;
    if (isExtraStart) {
        point->ordinal = MakeOrdinal(kExtraStartNumber);
        task.points.insert(task.points.begin(), std::move(point));
    } else {
        // Ordinary points are numbered with their line index.
        point->ordinal = MakeOrdinal(isExtraFinish ? kExtraFinishNumber : static_cast<int>(i));
        task.points.push_back(std::move(point));
    }
}

// A zone line: role, kind, cylinder and sector flags, their radii, the
// sector's mode, angle and direction, the inner radius, the target's
// longitude and latitude in degrees and its altitude with a unit letter;
// `values` of them were given.
struct ZoneFields {
    int values = 0;
    int role = 0, kind = 0, cylinder = 0, sector = 0, mode = 0;
    float cylinderRadius = 0.0F, sectorRadius = 0.0F, angle = 0.0F, direction = 0.0F;
    float inner = 0.0F, altitude = 0.0F;
    double longitude = 0.0, latitude = 0.0;
    wchar_t unit = L' ';
};

ZoneFields ParseZoneFields(std::wstring_view line) {
    ZoneFields z;
    // The fields follow ZoneLine's order, and an optional unit letter follows the altitude
    // directly as the fourteenth value.
    z.values = FieldScanner(Folded(line))
                   .Int(z.role)
                   .Skip()
                   .Int(z.kind)
                   .Skip()
                   .Int(z.cylinder)
                   .Skip()
                   .Int(z.sector)
                   .Skip()
                   .Float(z.cylinderRadius)
                   .Skip()
                   .Float(z.sectorRadius)
                   .Skip()
                   .Int(z.mode)
                   .Skip()
                   .Float(z.angle)
                   .Skip()
                   .Float(z.direction)
                   .Skip()
                   .Float(z.inner)
                   .Skip()
                   .Double(z.longitude)
                   .Skip()
                   .Double(z.latitude)
                   .Skip()
                   .Float(z.altitude)
                   .Char(z.unit)
                   .Count();
    return z;
}

// The zone's sector and cylinder taken by p; its target only when given
// (false when that lies on no place on the earth).
bool ApplyZoneFields(const core::ElevationModelSlot* terrain, const ZoneFields& z, CTaskPoint& p) {
    p.role = z.role;
    p.pointKind = z.kind;
    p.hasCylinder = z.cylinder;
    p.hasSector = z.sector;
    p.cylinderRadius = z.cylinderRadius;
    p.sectorRadius = z.sectorRadius;
    p.sectorMode = z.mode;
    p.sectorAngle = z.angle;
    // ReadZones requires eight values; the direction and the inner radius are taken only when the
    // line gives them.
    if (z.values >= 9) p.sectorDirection = z.direction;
    // Whether a point is counted follows from its kind alone.
    p.notCounted = z.kind == (kKindTurnpoint | kKindNotCountedBit) ? 1 : 0;
    if (z.values >= 10) p.sectorInnerRadius = z.inner;
    // A target position, when given, must be plausible, or the whole zones block fails.
    if (z.values >= 12 &&
        !PlaceRecord(p.target, z.latitude * kRadiansPerDegree, z.longitude * kRadiansPerDegree))
        return false;
    std::optional<float> altitude;
    // The altitude is taken only with 13 or more values and only above -8000. An 'm' or 'M' unit
    // turns metres into feet, and any other value is taken as it is.
    if (z.values >= 13 && z.altitude > kLowestTargetAltitude) {
        const bool metres = z.values == 14 && (z.unit == L'm' || z.unit == L'M');
        altitude = metres ? static_cast<float>(z.altitude * core::kFeetPerMetre) : z.altitude;
    }
    // With no altitude from the line, the terrain elevation is used only when the target has none
    // yet.
    SetRecordAltitude(terrain, p.target, altitude);
    return true;
}

}  // namespace

// --- Reading.

std::optional<TaskBlockReader::Line> TaskBlockReader::NextLine() {
    // A line ends at CR, LF or CR LF, and Line keeps the offset where it starts.
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    std::size_t end = text_.find_first_of(L"\r\n", start);
    if (end == std::wstring::npos) end = text_.size();
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == L'\r') ++pos_;
    // At most one CR and then one LF are consumed, so "\r\n\r\n" yields one empty line after the
    // first.
    if (pos_ < text_.size() && text_[pos_] == L'\n') ++pos_;
    return Line{std::wstring_view(text_).substr(start, end - start), start};
}

int TaskBlockReader::ReadTask(CTask& task, const TaskSettings& settings) {
    // On failure, everything from where this call began is kept as unread unless it is only
    // blanks. That includes a block that was partly consumed.
    const std::size_t start = pos_;
    const int result = ReadBlock(task, settings);
    if (result != 0) {
        const std::wstring_view rest = std::wstring_view(text_).substr(start);
        if (rest.find_first_not_of(L" \t\r\n") != std::wstring_view::npos) unread_ = rest;
    }
    return result;
}

int TaskBlockReader::ReadBlock(CTask& task, const TaskSettings& settings) {
    for (;;) {
        const auto line = NextLine();
        // Reaching the end with no header gives 1, which is what ends ReadAllTasks.
        if (!line) return 1;
        if (Folded(line->text) == kTaskHeader) break;
    }
    // The task is emptied only once a header has been found.
    task.DeletePoints();
    const auto name = NextLine();
    if (!name) return 1;
    task.name = name->text;
    if (!NextLine()) return 1;  // the line after the name is not used
    const auto counts = NextLine();
    if (!counts) return 1;

    int ordinary = 0;
    int extra = 0;
    int total = 0;
    // Only the first count is required; a missing extra count or total stays 0.
    if (FieldScanner(Folded(counts->text))
            .Int(ordinary)
            .Skip()
            .Int(extra)
            .Skip()
            .Int(total)
            .Count() < 1) {
        return 1;
    }
    // An extra count of 1 gives an extra start, and 2 or more gives both extras.
    task.extraStart = extra > 0 ? 1 : 0;
    task.extraFinish = extra >= 2 ? 1 : 0;
    if (!ReadPoints(task, ordinary, extra)) return 1;
    ComputeSectorDirections(task, settings);
    // When the total is 0 or differs from the points read, the block ends there without zones,
    // still as a success.
    if (total == 0 || total != static_cast<int>(task.points.size())) return 0;

    const auto zones = NextLine();
    if (!zones) return 0;
    // Any line other than the zones header is handed back for the next block.
    if (zones->text != kZonesHeader) {
        SetBack(*zones);
        return 0;
    }
    // A broken zones block or task line fails the whole task; the sections after it cannot make it
    // fail.
    if (!ReadZones(task) || !ReadTaskLine(task)) return 1;
    ReadSections(task);
    return 0;
}

bool TaskBlockReader::ReadPoints(CTask& task, int ordinary, int extra) {
    // The sum is 64-bit, so two large counts from the file cannot overflow the loop bound.
    const std::int64_t lines = std::int64_t{ordinary} + extra;
    for (std::int64_t i = 0; i < lines; ++i) {
        const auto line = NextLine();
        if (!line) return false;
        const std::optional<PointFields> parsed = ParsePointFields(line->text);
        if (!parsed) return false;
        core::WaypointRecord record;
        // A position on no place on the earth fails the block.
        if (!PlaceRecord(record, parsed->latitude, parsed->longitude)) return false;
        record.name.Assign(parsed->name);
        SetRecordAltitude(terrain_, record, parsed->altitude);
        auto point = std::make_unique<CTaskPoint>(record);
        // The point takes the whole parsed name, apart from the name assigned to the record.
        point->name = parsed->name;
        AddTaskPoint(task, std::move(point), i, lines);
    }
    return true;
}

bool TaskBlockReader::ReadZones(CTask& task) {
    const auto countLine = NextLine();
    int count = -1;
    // The zone count must be readable and equal the number of points read.
    if (!countLine || FieldScanner(Folded(countLine->text)).Int(count).Count() < 1 ||
        count != static_cast<int>(task.points.size())) {
        return false;
    }
    for (const auto& point : task.points) {
        const auto line = NextLine();
        if (!line) return false;
        const ZoneFields zone = ParseZoneFields(line->text);
        // A line with fewer than eight values fails the block.
        if (zone.values < 8 || !ApplyZoneFields(terrain_, zone, *point)) return false;
    }
    return true;
}

bool TaskBlockReader::ReadTaskLine(CTask& task) {
    const auto line = NextLine();
    if (!line) return false;
    // Exactly five values in this order, as FormatTaskBlock writes them; anything else fails.
    const int values = FieldScanner(Folded(line->text))
                           .Float(task.fifthValue)
                           .Skip()
                           .Float(task.startLineWidth)
                           .Skip()
                           .Float(task.finishLineWidth)
                           .Skip()
                           .Int(task.startIsLine)
                           .Skip()
                           .Int(task.finishIsLine)
                           .Count();
    if (values != 5) return false;
    if (task.startIsLine != 0) {
        // Line widths are stored as half-widths on the start and finish points, when the task has
        // such points.
        if (CTaskPoint* start = task.StartPoint())
            start->lineHalfWidth = task.startLineWidth / 2.0F;
    }
    if (task.finishIsLine != 0) {
        if (CTaskPoint* finish = task.FinishPoint()) {
            finish->lineHalfWidth = task.finishLineWidth / 2.0F;
        }
    }
    return true;
}

void TaskBlockReader::ReadSections(CTask& task) {
    int expected = kNotes;
    while (expected < kSectionCount) {
        const auto line = NextLine();
        if (!line) return;
        const int found = SectionOf(line->text);
        // A header of a later section is handed back and becomes the expected one, so sections may
        // be missing. An earlier or unknown line is handed back and ends the reading.
        if (found != expected) {
            SetBack(*line);
            if (found < expected) return;
            expected = found;
            continue;
        }
        // A broken section stops the rest, and what was read before it stays.
        if (!ReadSection(task, expected)) return;
        ++expected;
    }
}

bool TaskBlockReader::ReadSection(CTask& task, int section) {
    const auto countLine = NextLine();
    if (!countLine) return false;
    int points = 0;
    int entries = 0;
    // The count line needs both numbers, with the points equal to the task's and no fewer than the
    // entries.
    if (FieldScanner(Folded(countLine->text)).Int(points).Skip().Int(entries).Count() < 2 ||
        points < entries || points != static_cast<int>(task.points.size())) {
        return false;
    }
    for (const auto& point : task.points) {
        const auto line = NextLine();
        if (!line) return false;
        std::wstring text(line->text);
        std::size_t comma = std::wstring::npos;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Full-width forms up to the first comma are mapped to ASCII by subtracting 0xFEE0:
            // the full-width comma 0xFF0C becomes ','.
            if (text[i] > 0xFF00 && text[i] <= 0xFF5E)
                text[i] = static_cast<wchar_t>(text[i] - 0xFEE0);
            if (text[i] == L',') {
                comma = i;
                break;
            }
        }
        if (comma == std::wstring::npos) continue;  // "0": no entry for this point
        int present = 0;
        if (FieldScanner(std::wstring_view(text).substr(0, comma)).Int(present).Count() < 1) {
            return false;
        }
        if (present == 0) continue;
        core::WaypointAttachments& attachments = point->target.attachments;
        if (section == kNotes) {
            // Notes take the raw text after the comma, with backslashes turned into CR LF; an
            // empty note leaves the comment as it was.
            std::wstring note = NoteFromFile(line->text.substr(comma + 1));
            if (!note.empty()) attachments.comment = std::move(note);
            continue;
        }
        // For images and sounds, the name is the text after the first comma of the blank-trimmed
        // line.
        const std::wstring_view trimmed = platform::Trim(text, platform::kWideCBlanks);
        const std::size_t nameStart = trimmed.find(L',');
        const std::wstring_view name = trimmed.substr(nameStart + 1);
        std::error_code error;
        // An empty name, a file missing from the attachment folder or a filesystem error leaves
        // the attachment as it was.
        if (name.empty() ||
            !std::filesystem::exists(core::AttachmentPath(attachmentFolder_, name), error)) {
            continue;
        }
        (section == kImages ? attachments.image : attachments.sound).assign(name);
    }
    return true;
}

// --- Writing.

std::wstring FormatTaskBlock(const CTask& task) {
    const bool extraStart = task.extraStart != 0;
    // An extra finish is written only together with an extra start.
    const bool extraFinish = extraStart && task.extraFinish != 0;
    const int extraCount = extraStart ? (extraFinish ? 2 : 1) : 0;
    const auto total = static_cast<int>(task.points.size());

    std::wstring out;
    AppendLine(out, kTaskHeader);
    AppendLine(out, OneLine(task.name, L" "));
    AppendLine(out, L"0");
    // The counts line gives the ordinary points, the extras and the total.
    AppendLine(out, platform::FormatC(L"%d,%d,%d", total - extraCount, extraCount, total));
    const std::size_t first = extraStart ? 1 : 0;
    // Ordinary points are written first, then the extra start, then the extra finish, the order
    // AddTaskPoint reads them back in. Points S A B F with both extras are written A, B, S, F.
    const std::size_t end = task.points.size() - (extraFinish && !task.points.empty() ? 1 : 0);
    for (std::size_t i = first; i < end; ++i)
        AppendLine(out, PointLine(*task.points[i]));
    if (extraStart && !task.points.empty()) AppendLine(out, PointLine(*task.points.front()));
    if (extraFinish && task.points.size() > 1) AppendLine(out, PointLine(*task.points.back()));

    AppendLine(out, kZonesHeader);
    AppendLine(out, platform::FormatC(L"%d", total));
    for (const auto& p : task.points)
        AppendLine(out, ZoneLine(*p));
    AppendLine(out,
               platform::FormatC(L"%0.2f,%0.2f,%0.02f,%d,%d", static_cast<double>(task.fifthValue),
                                 static_cast<double>(task.startLineWidth),
                                 static_cast<double>(task.finishLineWidth), task.startIsLine,
                                 task.finishIsLine));
    for (int section = kNotes; section < kSectionCount; ++section)
        AppendSection(out, task, section);
    return out;
}

// --- The file.

int CTaskFile::ReadTask(CTask& task, const TaskSettings& settings) {
    if (!reader_) {
        std::wstring text;
        // A line longer than any task line is left out whole, never cut.
        while (const auto line = ReadWholeLine(L'\n', 0))
            text += *line;
        // The reader is built only once, so each later ReadTask goes on in the same text.
        reader_.emplace(std::move(text), attachmentFolder_, terrain_);
    }
    return reader_->ReadTask(task, settings);
}

int CTaskFile::WriteTask(const CTask& task) {
    return WriteLine(FormatTaskBlock(task)) ? 0 : 1;
}

void CTaskFile::ReadAllTasks(CTaskList& list, const TaskSettings& settings) {
    list.DeleteAll();
    for (;;) {
        auto task = std::make_unique<CTask>();
        // The first block that fails ends the list, and its unread text is kept on the list for
        // WriteAllTasks.
        if (ReadTask(*task, settings) != 0) {
            list.SetUnreadText(std::wstring(reader_->Unread()));
            return;
        }
        ComputeTaskLegs(*task, false, true, true);
        list.Append(std::move(task));
    }
}

int CTaskFile::WriteAllTasks(const CTaskList& list) {
    for (const auto& task : list) {
        if (const int result = WriteTask(*task); result != 0) return result;
    }
    // What could not be read stays in the file, after the tasks.
    if (!list.UnreadText().empty() && !WriteLine(list.UnreadText())) return 1;
    return 0;
}

TaskFileLoad LoadTaskFile(const std::wstring& path, CTaskList& list, const TaskSettings& settings,
                          std::wstring_view attachmentFolder,
                          const core::ElevationModelSlot& terrain) {
    CTaskFile file{std::wstring(attachmentFolder), &terrain};
    TaskFileLoad load;
    if (!file.Open(path, core::OpenMode::kRead, /*quiet=*/true)) {
        // errno right after the failed open is reported to the caller.
        load.error = errno;
        return load;
    }
    load.opened = true;
    file.ReadAllTasks(list, settings);
    load.longLines = file.LongLinesSkipped();
    // The load stopped early when some block could not be read.
    load.stoppedEarly = !list.UnreadText().empty();
    load.cutShort = file.EndsInsideCharacter();
    file.Close();
    return load;
}

TaskFileSave SaveTaskFile(const std::wstring& path, const CTaskList& list) {
    CTaskFile file;
    if (!file.Open(path, core::OpenMode::kReplace, /*quiet=*/false))
        return {false, file.TakeErrorBox()};
    const int written = file.WriteAllTasks(list);
    const bool closed = file.Close();  // a failed write keeps the old file and keeps the box
    return {written == 0 && closed, file.TakeErrorBox()};
}

}  // namespace nav
