/*
 * Reads a text map file line by line into the element lists of a MapReadContext, and hands binary
 * files to ReadBinaryMap instead. ParseTextMap seeds the list of open files and runs a
 * TextMapReader. ReadLines folds full-width forms in each data line, then sends it to one of three
 * handlers: '*' lines set the scales, '?' lines include a file, and every other line is parsed as
 * a coordinate record and dispatched by its code. Records build polylines (the current one and a
 * separate code-0 line), arcs, labels, markers and symbols. A '-7' record leaves zone limits
 * pending, a '#!' label names them, and the next area or symbol circle takes them. Each include
 * runs a nested reader on the same context with its own size factor, and the parent's scales are
 * restored afterwards.
 */
#include "mapdata/text_map_reader.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/geodesy.h"
#include "core/units.h"
#include "mapdata/binary_map.h"
#include "mapdata/map_circle_element.h"
#include "mapdata/map_palette.h"
#include "mapdata/map_poly_element.h"
#include "mapdata/map_utilities.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/utf.h"

namespace mapdata {
namespace {

using std::wstring_view;

using core::kRadiansPerDegree;
// Nautical miles to radians of arc (one minute of arc each).
constexpr double kReaderRadiansPerNm = std::numbers::pi / 10800.0;
// Data lines arrive without their line end, trailing space or leading space. NextRawLine keeps
// leading space.
constexpr int kLineOptions = core::TextFile::kStripDelimiter |
                             core::TextFile::kStripTrailingSpace |
                             core::TextFile::kSkipLeadingSpace;
// Pen given to every vertex of the code-0 polyline.
constexpr std::int32_t kFreePolylinePen = 17;
// Initial wide pen, used by a '-3' vertex that has no pen number of its own.
constexpr std::int32_t kFirstWidePen = 33;
// Step passed to AddCircleOutline when an arc is drawn into a filled or zone outline.
constexpr float kOutlineArcStep = 5.0F;

// Up to `count` numbers, each after one skipped character (the first after
// none): "%f%*c%f%*c%f..." from text.
template <typename T, std::size_t N>
int ScanSeparated(wstring_view text, std::array<T, N>& out, std::size_t* consumed = nullptr) {
    std::size_t pos = 0;
    int n = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) {
            // A missing separator ends the scan: "1,2" with N=4 returns 2, and consumed stops
            // behind the 2.
            if (pos >= text.size()) break;
            ++pos;
        }
        std::optional<platform::Scanned<T>> v;
        if constexpr (std::is_same_v<T, float>) {
            v = platform::ScanFloat(text.substr(pos));
        } else {
            v = platform::ScanDouble(text.substr(pos));
        }
        if (!v) break;
        out[i] = v->value;
        pos += v->length;
        ++n;
    }
    // consumed points behind the last number read, so callers can look at what follows, such as
    // the pen after an arc's three values.
    if (consumed) *consumed = pos;
    return n;
}

// "%*c%d%*c%d...": up to N integers from pos, each after one skipped
// character; pos moves behind the last one read. Returns how many.
template <std::size_t N>
int ScanSkippedInts(wstring_view text, std::size_t& pos, std::array<std::int32_t, N>& out) {
    int count = 0;
    for (; static_cast<std::size_t>(count) < N && pos < text.size(); ++count) {
        // The character at pos is skipped without being checked. In '5M.Tower' after the 5, the
        // 'M' is skipped and ScanInt sees '.Tower', which gives no number.
        const auto value = platform::ScanInt(text.substr(pos + 1));
        if (!value) break;
        out[static_cast<std::size_t>(count)] = value->value;
        pos += 1 + value->length;
    }
    return count;
}

// Takes the first three values as R, G and B. Each is cast to 8 bits, so 256 wraps to 0.
std::uint32_t ColorrefOf(const std::array<std::int32_t, 4>& rgb) {
    return ColorrefFromRgb({static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                            static_cast<std::uint8_t>(rgb[2])});
}

// A symbol's elevation "^value[M]^" at pos (feet; metres when 'M' precedes
// the closing '^'); pos moves behind it. Without a closing '^' only the '^'
// is passed over.
std::optional<float> SymbolElevation(wstring_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != L'^') return std::nullopt;
    const std::size_t close = text.find(L'^', pos + 1);
    if (close == wstring_view::npos) {
        ++pos;
        return std::nullopt;
    }
    const auto v = platform::ScanFloat(text.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    // An unreadable value still moves pos past the closing '^'.
    if (!v) return std::nullopt;
    // The unit is the character just before the closing '^': '^100M^' gives 100 * kFeetPerMetre,
    // while '^100^' gives 100.
    const wchar_t unit = text[close - 1];
    return (unit == L'M' || unit == L'm') ? v->value * core::f32::kFeetPerMetre : v->value;
}

// |v| without overflow at the smallest int (files may hold any number).
std::int64_t Magnitude(std::int32_t v) { return std::abs(static_cast<std::int64_t>(v)); }

// Pen of a "-6" arc's pen number: 1..16 thin, -1..-16 dashed, 0 (or out of
// range) keeps the current pen.
std::int32_t ArcPen(std::int32_t n, std::int32_t current) {
    // For example, 5 gives pen 4, -3 gives 31+3=34, and 0 or 17 keep the current pen.
    if (Magnitude(n) > 16 || n == 0) return current;
    return n < 0 ? 31 - n : n - 1;
}

// The fill style of pattern P, advancing the hatch counter for patterns.
std::int32_t FillStyleOf(std::int32_t pattern, std::int32_t& hatch) {
    // Only the low nibble is checked: 9 becomes 7, but 0x13 keeps its value.
    if ((pattern & 0x0F) > 7) pattern = 7;
    // Any pattern number may stand in a file: the sum wraps rather than
    // overflows.
    std::uint32_t style = static_cast<std::uint32_t>(pattern) + 1U;
    // Pattern 0 gives style 1 and leaves the counter alone. Pattern 3 with the counter at 0 moves
    // it to 3 and gives 4+48=52.
    if (pattern != 0) {
        // The counter steps by 3 modulo 64, so consecutive patterned fills get different hatch
        // values.
        hatch = (hatch + 3) % 64;
        style += 16U * static_cast<std::uint32_t>(hatch);
    }
    return static_cast<std::int32_t>(style);
}

// '\' becomes CR LF.
std::wstring WithLineBreaks(wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (c == L'\\') {
            out += L"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Zone limits from a '-7' record, held until the next area or symbol circle takes them. flags is 3
// when notes are hidden and 1 otherwise; a and b stay -1 when not given.
struct PendingZone {
    bool active = false;
    std::uint32_t flags = 0;
    float upper = 0.0F;
    float lower = 0.0F;
    float a = -1.0F;
    float b = -1.0F;
};

// The part every record line starts with: its coordinates, its kind code
// and the text after the code's comma.
struct RecordHead {
    double latitude = 0.0;  // radians
    double lonWest = 0.0;   // radians, positive west
    std::int32_t code = 0;
    // A view into the caller's line, so it is valid only while that line lives.
    wstring_view text;
};

// Nothing for a line that is no record: coordinates that do not parse or
// are not followed by a comma, no code or more than one number after them,
// or no text after a code that needs one.
std::optional<RecordHead> ParseRecordHead(wstring_view line, const core::UtmParameters& utm) {
    const ParsedCoordinates c = ParseCoordinates(line, utm);
    if (c.result != CoordinateResult::kParsed || c.consumed >= line.size() ||
        line[c.consumed - 1] != L',') {
        return std::nullopt;
    }
    const wstring_view afterCoordinates = line.substr(c.consumed);
    const auto code = platform::ScanInt(afterCoordinates);
    if (!code) return std::nullopt;
    std::size_t pos = code->length;
    // Blanks before the comma are allowed: '-5 ,x' is a record, but '-5 7,x' is not.
    while (pos < afterCoordinates.size() &&
           (afterCoordinates[pos] == L' ' || afterCoordinates[pos] == L'\t')) {
        ++pos;
    }
    const bool hasText = pos < afterCoordinates.size();
    if (hasText && afterCoordinates[pos] != L',') return std::nullopt;  // not exactly one number
    const std::int32_t k = code->value;
    // Only -1, -2, -3 and marker codes may stand without a comma. A bare code 0 is refused, while
    // '0,' is a free vertex.
    if (!hasText && !(k == -1 || k == -2 || k == -3 || k <= kMarkerCode)) return std::nullopt;
    return RecordHead{c.latitude, c.lonWest, k,
                      hasText ? afterCoordinates.substr(pos + 1) : wstring_view()};
}

class TextMapReader {
  public:
    // open is shared by every nested reader. It holds the canonical paths of the files being read,
    // with the main file first.
    TextMapReader(MapReadContext& context, CMapFile& file, float sizeFactor,
                  std::vector<std::filesystem::path>& open)
        : context_(context), file_(file), sizeFactor_(sizeFactor), open_(open) {}

    bool Read();

  private:
    bool ReadLines();
    void Line(std::wstring& line);
    void ScaleLine(wstring_view text);
    bool Include(wstring_view name);
    void Record(wstring_view line);
    // Record's kinds of vertex: of the free polyline (code 0), with a thin
    // or wide pen (codes -1 and -3), and the first of a filled area (-2).
    void FreeVertex(const core::WaypointRecord& at);
    void PenVertex(const core::WaypointRecord& at, std::int32_t code, wstring_view text);
    void StartArea(const core::WaypointRecord& at, wstring_view text);

    void Vertex(const core::WaypointRecord& at, std::int32_t pen, std::uint32_t kind);
    void StartPolyline(float lonWest, float latitude, bool withPoint);
    void FinishPolyline(std::unique_ptr<CMapPolyElement> poly, bool zone);
    void FinishCurrent() { FinishPolyline(std::move(current_), currentIsZone_); }
    void FillText(wstring_view text);
    std::vector<std::unique_ptr<CMapCircleElement>> Arcs(const core::WaypointRecord& at,
                                                          wstring_view text);
    void FreeArcs(const core::WaypointRecord& at, wstring_view text);
    void OutlineArcs(const core::WaypointRecord& at, wstring_view text);
    void ZoneLimits(wstring_view text);
    void Label(const core::WaypointRecord& at, wstring_view text);
    void Symbol(const core::WaypointRecord& at, std::int32_t code, wstring_view text);
    // A symbol text starting with a backslash has its note on the next raw
    // line: the backslash is taken off and the note read; false when the
    // file ends first.
    bool SymbolNote(wstring_view& text, std::optional<std::wstring>& note);
    // The circles ('@') and rings ('.') of a symbol record from text[pos]
    // on; returns where they end.
    std::size_t SymbolCircles(const core::WaypointRecord& at, wstring_view text, std::size_t pos,
                              bool& makeSymbol, std::vector<CMapCircleElement*>& zoneCircles);
    // A symbol's own scale values after its name (rest from the comma on),
    // else the current ones.
    std::array<float, 4> SymbolScales(wstring_view afterName) const;
    // Adds a circle of a symbol record: to its list, or as a zone (with its
    // enlarged copy) while zone limits are pending; returns the zone
    // elements made.
    void SymbolCircle(std::unique_ptr<CMapCircleElement> circle,
                      std::vector<CMapCircleElement*>& zoneCircles);
    // The circle of an '@' entry; nothing when it gives no radius. A negative
    // radius clears makeSymbol; radiusMiles gets the radius in miles.
    std::unique_ptr<CMapCircleElement> AtCircle(wstring_view entry, bool& makeSymbol,
                                                float& radiusMiles);
    // The zone circles of a symbol record take the pending name (with the
    // symbol's name added) and note.
    void NameZoneCircles(const std::wstring& name, const std::vector<CMapCircleElement*>& circles);
    void ApplyPending(CMapElement& element);
    std::optional<std::wstring> NextRawLine();

    MapReadContext& context_;
    CMapFile& file_;
    float sizeFactor_;
    std::vector<std::filesystem::path>& open_;

    // The polyline being built from '-1', '-2', '-3' and '-6' records. It is added only when
    // finished, so elements read in between come before it in the lists.
    std::unique_ptr<CMapPolyElement> current_;
    // Set when current_ took pending zone limits; FinishPolyline then routes it to the zones.
    bool currentIsZone_ = false;
    // The code-0 polyline, kept apart from current_ and added only at the end of this reader's
    // read.
    std::unique_ptr<CMapPolyElement> free_;
    // Pens remembered for vertices that give none; a '-2' record resets all three.
    std::int32_t lastThinPen_ = 1;
    std::int32_t lastWidePen_ = kFirstWidePen;
    std::int32_t currentPen_ = 1;
    // Zone data waiting for the next area or symbol circle. The name comes from a '#!' label; the
    // note comes from the line after a '-7' record that ends in '\'.
    PendingZone pending_;
    std::wstring pendingName_;
    std::wstring pendingNote_;
    bool ended_ = false;  // a note line was missing at the end of the file
    std::uint64_t lastLineEnd_ = 0;  // where the last data line (with its note) ended
};

bool TextMapReader::Read() {
    // Binary map files bypass the line reader entirely.
    if (file_.IsBinary()) return ReadBinaryMap(context_, file_);
    const bool done = ReadLines();
    // The file reader skips long lines itself, so its count is added here, once per file, includes
    // included.
    context_.longLinesSkipped += file_.LongLinesSkipped();
    // The last record ran into the end of a file without a line end: the
    // file may have been cut inside it.
    const auto length = file_.GetLength();
    // Flagged only when the last data line ran to the file's end and that end was no line end. A
    // stopped read is not flagged.
    if (done && !context_.StopRequested() && length && lastLineEnd_ >= *length &&
        file_.EndsInsideLine()) {
        context_.endsInsideRecord = true;
    }
    return done;
}

bool TextMapReader::ReadLines() {
    file_.ClearEndOfFile();
    // Starts from the first data line, whatever position the header read left.
    file_.SetPosition(file_.dataStart);
    // The hatch counter restarts for each file, and Include resets it again after a nested read.
    context_.hatchCounter = 0;
    try {
        while (!context_.StopRequested() && !ended_) {
            file_.WaitWhileBusy();
            const auto read = file_.ReadNextDataLine(L'\n', L';', kLineOptions);
            if (!read) break;
            std::wstring line(*read);
            // Full-width forms are folded before parsing. Note lines read by NextRawLine are not
            // folded.
            FoldFullWidthText(line);
            Line(line);
            // Taken after Line, so it covers any note line the record read.
            lastLineEnd_ = file_.GetPosition();
            // An error set inside Line, such as a failed include, returns at once without
            // finishing current_ or free_.
            if (context_.error != MapReadError::kNone) return false;
            context_.AfterElements();
        }
        // Whether the loop ended at end of file, on a stop or on a missing note, the pending
        // polyline is still finished.
        FinishCurrent();
        if (free_) {
            // A free polyline of a single point is dropped.
            if (free_->PointCount() >= 2) {
                free_->ComputeBounds();
                context_.Add(TargetList::kGeneral, std::move(free_));
            }
            free_.reset();
        }
    } catch (const std::bad_alloc&) {
        current_.reset();
        free_.reset();
        context_.error = MapReadError::kNoMemory;
        return false;
    }
    return true;
}

void TextMapReader::Line(std::wstring& line) {
    if (line.empty()) return;
    // '*' sets the scales, '?' includes a file, and anything else must be a record.
    if (line[0] == L'*') {
        ScaleLine(wstring_view(line).substr(1));
    } else if (line[0] == L'?') {
        Include(wstring_view(line).substr(1));  // a failed read has set the error
    } else {
        Record(line);
    }
}

void TextMapReader::ScaleLine(wstring_view text) {
    std::array<float, 4> v{};
    const int n = ScanSeparated(text, v);
    // Fewer than two numbers leave the scales unchanged. Three numbers count as two, so the last
    // two scales are cleared.
    if (n < 2) return;
    auto& s = context_.scales;
    s[0] = v[0] * sizeFactor_;
    s[1] = v[1] * sizeFactor_;
    s[2] = n == 4 ? v[2] * sizeFactor_ : 0.0F;
    s[3] = n == 4 ? v[3] * sizeFactor_ : 0.0F;
}

// False only when the included file was read and its read failed.
bool TextMapReader::Include(wstring_view rawName) {
    std::wstring name(rawName);
    while (!name.empty() && (name.back() == L' ' || name.back() == L'\t')) name.pop_back();
    // Empty names, and includes once open_ holds more than kMaxIncludeDepth paths (the main file
    // included), are skipped silently.
    if (name.empty() || open_.size() > static_cast<std::size_t>(kMaxIncludeDepth)) return true;
    // Names are resolved against the main map's folder at every depth, not against the including
    // file's folder.
    const std::filesystem::path path = platform::ResolveDataFilePath(
        (context_.mainFolder / platform::ToUtf8(platform::NormalisePath(wstring_view(name)))).string());
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    // A file already open higher up the chain, such as a cycle back to a parent, is skipped.
    if (ec || std::find(open_.begin(), open_.end(), canonical) != open_.end()) return true;
    // Only files: a device or a pipe could block or never end.
    if (!std::filesystem::is_regular_file(canonical, ec)) return true;

    CMapFile included;
    included.SetEarthModel(file_.Earth());
    included.SetUtmParameters(file_.Utm());
    if (!included.Open(platform::FromUtf8(path.string()), core::OpenMode::kRead, true)) return true;
    if (included.ReadHeader() != HeaderResult::kRead) return true;
    // Converts the include's '*' values into the parent's. When the parent's
    // Scale()/CornerDistance() is twice the include's, '*1,2' becomes 2 and 4.
    const float factor = sizeFactor_ * (file_.Scale() / file_.CornerDistance()) /
                         (included.Scale() / included.CornerDistance());
    // A zero corner distance or scale makes the factor infinite or NaN, and such an include is
    // skipped.
    if (!std::isfinite(factor)) return true;
    // The include's '*' lines change the shared scales, so the parent's are restored afterwards.
    const auto saved = context_.scales;
    open_.push_back(canonical);
    // The nested reader has its own current_, free_ and pending zone, so the include does not
    // continue a polyline or pending zone of the parent.
    TextMapReader reader(context_, included, factor, open_);
    const bool done = reader.Read();
    open_.pop_back();
    context_.scales = saved;
    context_.hatchCounter = 0;
    return done;
}

void TextMapReader::FreeVertex(const core::WaypointRecord& at) {
    if (!free_) {
        free_ = std::make_unique<CMapPolyElement>();
        // Free polyline points get scale 0,0, whatever the '*' lines say.
        free_->scale1 = 0.0F;
        free_->scale2 = 0.0F;
    }
    free_->AddPoint(static_cast<float>(at.longitude), static_cast<float>(at.latitude),
                    kFreePolylinePen, 1);
}

void TextMapReader::PenVertex(const core::WaypointRecord& at, std::int32_t code,
                              wstring_view text) {
    std::int32_t c2 = 0;
    if (const auto v = platform::ScanInt(text)) c2 = v->value;
    // Pen numbers beyond ±16 are treated as absent.
    if (Magnitude(c2) > 16) c2 = 0;
    std::int32_t pen = 0;
    if (code == -1) {
        // Thin: 3 gives pen 2, -2 gives 17, and no number repeats lastThinPen_.
        pen = c2 > 0 ? c2 - 1 : (c2 < 0 ? 15 - c2 : lastThinPen_);
        lastThinPen_ = pen;
    } else {
        // Wide: ±n gives n+31, so 2 and -2 both give 33; no number repeats lastWidePen_.
        pen = c2 != 0 ? static_cast<std::int32_t>(Magnitude(c2)) + 31 : lastWidePen_;
        lastWidePen_ = pen;
    }
    currentPen_ = pen;
    Vertex(at, pen, code == -1 ? 1 : 3);
}

void TextMapReader::StartArea(const core::WaypointRecord& at, wstring_view text) {
    // A new area ends the current polyline first and restarts the pens.
    FinishCurrent();
    currentPen_ = 1;
    lastThinPen_ = 1;
    lastWidePen_ = kFirstWidePen;
    // The start point has kind 0, and StartPolyline hands any pending zone limits to the area.
    StartPolyline(static_cast<float>(at.longitude), static_cast<float>(at.latitude), true);
    FillText(text);
}

void TextMapReader::Record(wstring_view line) {
    const std::optional<RecordHead> head = ParseRecordHead(line, file_.Utm());
    if (!head) {
        // Refused lines are counted, and no element is made.
        ++context_.linesNotRecords;
        return;
    }
    const std::int32_t k = head->code;
    const wstring_view text = head->text;
    const core::WaypointRecord at(head->latitude, head->lonWest, false);
    switch (k) {
        case 0:
            FreeVertex(at);
            return;
        case -1:
        case -3:
            PenVertex(at, k, text);
            return;
        case -2:
            StartArea(at, text);
            return;
        case -4:
            FreeArcs(at, text);
            return;
        case -5:
            Label(at, text);
            return;
        case -6:
            OutlineArcs(at, text);
            return;
        case -7:
            ZoneLimits(text);
            return;
        // Codes -8 to -10 are accepted but make nothing and are not counted.
        case -8:
        case -9:
        case -10:
            return;
        default:
            break;
    }
    // Codes at or below kMarkerCode are point markers that keep their whole text; every other code
    // is read as a symbol.
    if (k <= kMarkerCode) {
        context_.Add(TargetList::kGeneral,
                     std::make_unique<CMapTextElement>(PointMarkerElement(
                         at, k, std::wstring(text), context_.scales[0], context_.scales[1])));
    } else {
        Symbol(at, k, text);
    }
}

void TextMapReader::Vertex(const core::WaypointRecord& at, std::int32_t pen, std::uint32_t kind) {
    // A vertex with no polyline started begins a new one. That polyline is never a zone and has no
    // kind-0 start point.
    if (!current_) {
        current_ = std::make_unique<CMapPolyElement>();
        currentIsZone_ = false;
        current_->scale1 = context_.scales[0];
        current_->scale2 = context_.scales[1];
    }
    current_->AddPoint(static_cast<float>(at.longitude), static_cast<float>(at.latitude), pen,
                       kind);
}

void TextMapReader::StartPolyline(float lonWest, float latitude, bool withPoint) {
    // Replaces current_ without finishing it, so callers must finish it first when it has to be
    // kept.
    current_ = std::make_unique<CMapPolyElement>();
    current_->scale1 = context_.scales[0];
    current_->scale2 = context_.scales[1];
    currentIsZone_ = pending_.active;
    if (pending_.active) ApplyPending(*current_);
    if (withPoint) current_->AddPoint(lonWest, latitude, 1, 0);
}

void TextMapReader::ApplyPending(CMapElement& e) {
    e.upperAltitude = pending_.upper;
    e.lowerAltitude = pending_.lower;
    e.limitA = pending_.a;
    e.limitB = pending_.b;
    // Polylines always get kZone, plus kNotesHidden when the limits ended with 'H'.
    e.flags = element_flag::kZone | (pending_.flags == 3 ? element_flag::kNotesHidden : 0);
    if (!pendingName_.empty()) e.SetString(pendingName_, L'\0', 0);
    if (!pendingNote_.empty()) e.SetString(pendingNote_, L'\0', 1);
    // The pending data is used once, so the next area or circle needs a new '-7' record.
    pending_ = {};
    pendingName_.clear();
    pendingNote_.clear();
}

void TextMapReader::FinishPolyline(std::unique_ptr<CMapPolyElement> poly, bool zone) {
    // Polylines of fewer than two points are dropped.
    if (!poly || poly->PointCount() < 2) return;
    if (!zone) {
        poly->ComputeBounds();
        // Types 17 and 27 go to their own symbol lists.
        const TargetList target = poly->type == 17   ? TargetList::kSymbols17
                                  : poly->type == 27 ? TargetList::kSymbols27
                                                     : TargetList::kGeneral;
        context_.Add(target, std::move(poly));
        return;
    }
    // Without a guard, the zone is prepared with no enlargement and added once.
    if (context_.horGuardNm == 0.0F) {
        poly->PrepareZone(0.0F);
        poly->ComputeBounds();
        context_.Add(TargetList::kZones, std::move(poly));
        return;
    }
    // With a guard, the source is closed and the copy is enlarged by the guard in radians, where 1
    // nm is pi/10800, about 0.000291.
    poly->ClosePolygon();
    poly->ComputeBounds();
    auto copy = std::make_unique<CMapPolyElement>(*poly);
    copy->PrepareZone(static_cast<float>(context_.horGuardNm * kReaderRadiansPerNm));
    copy->ComputeBounds();
    // Both elements share one serial, which links the copy to its source.
    poly->zoneSerial = context_.zoneCounter;
    copy->zoneSerial = context_.zoneCounter;
    ++context_.zoneCounter;
    poly->flags |= element_flag::kNotTested;
    copy->flags |= element_flag::kEnlargedCopy;
    context_.Add(TargetList::kZones, std::move(poly));
    context_.Add(TargetList::kZones, std::move(copy));
}

void TextMapReader::FillText(wstring_view text) {
    const auto n0 = platform::ScanInt(text);
    // With no number, the area keeps type 0 and its default fill.
    if (!n0) return;
    std::int32_t n = n0->value;
    // A negative type means no outline. INT32_MIN has magnitude 2147483648, which is clamped to
    // INT32_MAX.
    if (n < 0) {
        current_->outline = false;
        n = static_cast<std::int32_t>(std::min<std::int64_t>(Magnitude(n), INT32_MAX));
    }
    current_->type = n;
    // Palette types take their colour with fill style 1, and anything after them is ignored.
    if (const auto colour = PaletteColour(n)) {
        current_->fillColour = ColorrefFromRgb(*colour);
        current_->fillStyle = 1;
        return;
    }
    // "%*d%*c%d%*c%d%*c%d%*c%d": R, G, B and the pattern after the number.
    std::array<std::int32_t, 4> v{};
    std::size_t pos = n0->length;
    const int count = ScanSkippedInts(text, pos, v);
    // Without R, G and B, the area keeps only its type.
    if (count < 3) return;
    current_->fillColour = ColorrefOf(v);
    // Without a fourth value the pattern is 0, so the style is 1.
    current_->fillStyle = FillStyleOf(count == 4 ? v[3] : 0, context_.hatchCounter);
}

std::vector<std::unique_ptr<CMapCircleElement>> TextMapReader::Arcs(const core::WaypointRecord& at,
                                                                    wstring_view text) {
    std::vector<std::unique_ptr<CMapCircleElement>> arcs;
    // Every arc is centred on the record's point, with colour 0 and the current scales.
    const auto make = [&](bool ccw, std::int32_t pen) {
        auto arc = std::make_unique<CMapCircleElement>();
        arc->centre = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)};
        arc->counterClockwise = ccw;
        arc->penNumber = pen;
        arc->colourNumber = 0;
        arc->scale1 = context_.scales[0];
        arc->scale2 = context_.scales[1];
        return arc;
    };
    if (text.empty()) return arcs;
    // '$' draws counter-clockwise and '&' clockwise, from the course to the first point to the
    // course to the second. The radius is the mean of the two distances times kKmPerNm.
    if (text[0] == L'$' || text[0] == L'&') {
        const wstring_view rest = text.substr(1);
        const ParsedCoordinates p1 = ParseCoordinates(rest, file_.Utm());
        // The first point must leave text for the second.
        if (p1.result != CoordinateResult::kParsed || p1.consumed >= rest.size()) return arcs;
        const ParsedCoordinates p2 = ParseCoordinates(rest.substr(p1.consumed), file_.Utm());
        if (p2.result != CoordinateResult::kParsed) return arcs;
        std::int32_t pen = 0;
        // The pen follows the second point directly; without one the pen is 0.
        if (const auto v = platform::ScanInt(rest.substr(p1.consumed + p2.consumed))) pen = v->value;
        // Not quiet: a point on the centre (or opposite it) tells the pilot
        // why the arc is missing.
        const auto first = core::ellipsoid.GeodesicInverse(at.latitude, -at.longitude, p1.latitude,
                                                           -p1.lonWest, false);
        // Warnings are passed on even when the result is valid.
        if (first.warnings != 0) context_.ArcWarning(first.warnings);
        if (!first.valid) return arcs;
        const auto second = core::ellipsoid.GeodesicInverse(at.latitude, -at.longitude, p2.latitude,
                                                            -p2.lonWest, false);
        if (second.warnings != 0) context_.ArcWarning(second.warnings);
        if (!second.valid) return arcs;
        auto arc = make(text[0] == L'$', pen);
        arc->startBearing = static_cast<float>(first.course12);
        arc->endBearing = static_cast<float>(second.course12);
        arc->radiusKm = static_cast<float>((first.distance + second.distance) / 2.0) * kKmPerNm;
        arcs.push_back(std::move(arc));
        return arcs;
    }
    std::size_t pos = 0;
    // '@' is counter-clockwise and '#' clockwise. Each entry holds a radius, a start and an end
    // bearing in degrees, then a pen, and ends at its first 'M'.
    while (pos < text.size() && (text[pos] == L'@' || text[pos] == L'#')) {
        const bool ccw = text[pos] == L'@';
        const wstring_view entry = text.substr(pos + 1);
        std::array<float, 3> v{};
        std::size_t used = 0;
        if (ScanSeparated(entry, v, &used) < 3) break;
        std::int32_t pen = 0;
        // The character after the third value is skipped. In '#2,90,180M' that character is the
        // 'M' itself, so no pen follows and the pen is 0.
        if (used + 1 <= entry.size()) {
            if (const auto p = platform::ScanInt(entry.substr(used + 1))) pen = p->value;
        }
        auto arc = make(ccw, pen);
        // UnitFactor turns the file's radius into miles for kKmPerMile.
        arc->radiusKm = v[0] * kKmPerMile * file_.UnitFactor();
        arc->startBearing = static_cast<float>(v[1] * kRadiansPerDegree);
        arc->endBearing = static_cast<float>(v[2] * kRadiansPerDegree);
        arcs.push_back(std::move(arc));
        const std::size_t m = entry.find(L'M');
        // An entry without an 'M' ends the list after it.
        if (m == wstring_view::npos) break;
        // Jumps behind the 'M', where the next '@' or '#' must stand.
        pos += 1 + m + 1;
    }
    return arcs;
}

void TextMapReader::FreeArcs(const core::WaypointRecord& at, wstring_view text) {
    for (auto& arc : Arcs(at, text)) {
        arc->ComputeBounds();
        // Arcs of a '-4' record stand alone in the general list, and pending zone data is left for
        // the next area.
        context_.Add(TargetList::kGeneral, std::move(arc));
    }
}

void TextMapReader::OutlineArcs(const core::WaypointRecord& at, wstring_view text) {
    // A '-6' before any vertex starts an empty polyline; when zone limits are pending, it becomes
    // the zone outline.
    if (!current_) StartPolyline(0.0F, 0.0F, false);
    for (auto& arc : Arcs(at, text)) {
        // The arc's pen becomes the current pen unless it is 0 or out of range, so -3 gives 34.
        currentPen_ = ArcPen(arc->penNumber, currentPen_);
        // A filled area or zone takes the arc into its outline as points.
        if (current_ && (current_->fillStyle != 0 || currentIsZone_)) {
            current_->AddCircleOutline(*arc, kOutlineArcStep, currentPen_, 1);
            continue;
        }
        // An open line is broken at the arc: it ends at the arc's start and is added, the arc is
        // added on its own, and a new polyline begins at the arc's end.
        if (current_ && current_->PointCount() > 0) {
            const UnitVector start = arc->GetArcStart();
            current_->AppendPointRecord({start.x, start.y, start.z, currentPen_, 1});
            current_->ComputeBounds();
            context_.Add(TargetList::kGeneral, std::move(current_));
        }
        current_ = std::make_unique<CMapPolyElement>();
        currentIsZone_ = false;
        current_->scale1 = context_.scales[0];
        current_->scale2 = context_.scales[1];
        const UnitVector end = arc->GetArcEnd();
        current_->AppendPointRecord({end.x, end.y, end.z, currentPen_, 1});
        arc->ComputeBounds();
        context_.Add(TargetList::kGeneral, std::move(arc));
    }
}

void TextMapReader::ZoneLimits(wstring_view text) {
    // "%*c%f%*c%f%c%c%f%*c%f"
    if (text.empty()) return;
    // The first character, the ';', is skipped without being checked.
    std::size_t pos = 1;
    const auto upper = platform::ScanFloat(text.substr(pos));
    if (!upper) return;
    // One separator stands between upper and lower; the two characters after lower are the unit
    // and the notes flag.
    pos += upper->length + 1;
    if (pos > text.size()) return;
    const auto lower = platform::ScanFloat(text.substr(pos));
    if (!lower) return;
    pos += lower->length;
    const wchar_t c1 = pos < text.size() ? text[pos] : 0;
    const wchar_t c2 = pos + 1 < text.size() ? text[pos + 1] : 0;
    float a = -1.0F;
    float b = -1.0F;
    // a and b must follow those two characters directly. In 'MH0,-1', a is 0 and b is -1, while in
    // 'ft,-1,5' the scan starts at a comma and both stay -1.
    if (pos + 2 <= text.size()) {
        std::array<float, 2> ab{};
        const int n = ScanSeparated(text.substr(pos + 2), ab);
        if (n >= 1) a = ab[0];
        if (n >= 2) b = ab[1];
    }
    pending_.active = true;
    pending_.flags = (c2 == L'H' || c2 == L'h') ? 3 : 1;
    // A name from an earlier '#!' label is kept; only the note is replaced.
    pendingNote_.clear();
    // 'M' means metres, so 3500M is stored as 3500 * kFeetPerMetre feet.
    const float k = (c1 == L'M' || c1 == L'm') ? core::f32::kFeetPerMetre : 1.0F;
    pending_.upper = upper->value * k;
    pending_.lower = lower->value * k;
    // Values of 0 or below are kept unconverted.
    pending_.a = a > 0.0F ? a * k : a;
    pending_.b = b > 0.0F ? b * k : b;
    // A trailing '\' takes the next raw line as the note, minus its first character, so a
    // one-character line leaves no note.
    if (text.back() == L'\\') {
        const auto note = NextRawLine();
        if (!note) {
            // With no line after the '\', the read stops and is marked as ending inside a record.
            ended_ = true;
            context_.endsInsideRecord = true;
            return;
        }
        // Zone notes break lines at '\' as symbol notes do.
        if (note->size() >= 2) pendingNote_ = WithLineBreaks(wstring_view(*note).substr(1));
    }
}

std::optional<std::wstring> TextMapReader::NextRawLine() {
    // Unlike data lines, raw lines keep their leading space and are not folded from full-width
    // forms.
    const auto line = file_.ReadLine(L'\n', core::TextFile::kStripDelimiter |
                                                core::TextFile::kStripTrailingSpace);
    if (!line) return std::nullopt;
    return std::wstring(*line);
}

void TextMapReader::Label(const core::WaypointRecord& at, wstring_view text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == L'\\' || text[start] == L' ')) ++start;
    std::wstring label = WithLineBreaks(text.substr(start));
    // While zone limits are pending, a label that ends in '#!' once trailing blanks are cut names
    // the zone instead of being drawn: 'Zone A #!' gives 'Zone A '. A later such label replaces
    // the name.
    if (pending_.active) {
        while (label.size() > 2 && (label.back() == L' ' || label.back() == L'\t')) label.pop_back();
        if (label.size() >= 2 && label.ends_with(L"#!")) {
            pendingName_ = label.substr(0, label.size() - 2);
            return;
        }
    }
    auto e = std::make_unique<CMapTextElement>(
        PointMarkerElement(at, kLabelCode, std::move(label), context_.scales[0], context_.scales[1]));
    context_.Add(TargetList::kGeneral, std::move(e));
}

void TextMapReader::SymbolCircle(std::unique_ptr<CMapCircleElement> circle,
                                 std::vector<CMapCircleElement*>& zoneCircles) {
    circle->scale1 = context_.scales[0];
    circle->scale2 = context_.scales[1];
    if (!pending_.active) {
        circle->ComputeBounds();
        // Colour numbers 17 and 27 of either sign go to the symbol lists, so -17 goes to
        // symbols17.
        const std::int64_t n = Magnitude(circle->colourNumber);
        const TargetList target = n == 27   ? TargetList::kSymbols27
                                  : n == 17 ? TargetList::kSymbols17
                                            : TargetList::kGeneral;
        context_.Add(target, std::move(circle));
        return;
    }
    const bool hidden = pending_.flags == 3;
    circle->upperAltitude = pending_.upper;
    circle->lowerAltitude = pending_.lower;
    circle->limitA = pending_.a;
    circle->limitB = pending_.b;
    // Circles get kZone only when there is no guard. With a guard, the source gets kNotTested and
    // the copy kEnlargedCopy.
    circle->flags = hidden ? element_flag::kNotesHidden : 0;
    // Only the first circle of a record takes the pending limits; later rings are plain circles.
    pending_ = {};
    circle->ComputeBounds();
    if (context_.horGuardNm == 0.0F) {
        circle->flags |= element_flag::kZone;
        zoneCircles.push_back(circle.get());
        context_.Add(TargetList::kZones, std::move(circle));
        return;
    }
    circle->flags |= element_flag::kNotTested;
    auto copy = std::make_unique<CMapCircleElement>(*circle);
    // A guard of 2 nm adds 3.704 km to the copy's radius.
    copy->radiusKm += context_.horGuardNm * kKmPerNm;
    copy->flags = (circle->flags & ~element_flag::kNotTested) | element_flag::kEnlargedCopy;
    copy->ComputeBounds();
    circle->zoneSerial = context_.zoneCounter;
    copy->zoneSerial = context_.zoneCounter;
    ++context_.zoneCounter;
    zoneCircles.push_back(circle.get());
    zoneCircles.push_back(copy.get());
    context_.Add(TargetList::kZones, std::move(circle));
    context_.Add(TargetList::kZones, std::move(copy));
}

std::unique_ptr<CMapCircleElement> TextMapReader::AtCircle(wstring_view entry, bool& makeSymbol,
                                                           float& radiusMiles) {
    // "%f%*c%d%*c%d": radius, colour number n (0) and pen number t (2).
    const auto r = platform::ScanFloat(entry);
    if (!r) return nullptr;
    std::size_t pos = r->length;
    std::array<std::int32_t, 2> nt{0, 2};
    // Missing values keep colour 0 and pen 2. In '@5M.Tower' the 'M' is scanned as the separator
    // and no number follows it.
    ScanSkippedInts(entry, pos, nt);
    float radius = r->value;
    if (radius < 0.0F) {
        makeSymbol = false;
        radius = -radius;
    }
    // radiusMiles lets a following '.' ring grow from this circle's radius.
    radiusMiles = radius * file_.UnitFactor();
    auto circle = std::make_unique<CMapCircleElement>();
    circle->radiusKm = radiusMiles * kKmPerMile;
    circle->colourNumber = nt[0];
    circle->penNumber = nt[1];
    std::int32_t pattern = 0;
    // Colour numbers beyond ±16 take R, G, B and a pattern from the text after them.
    if (Magnitude(nt[0]) > 16) {  // then R, G, B and the pattern follow
        std::array<std::int32_t, 4> rgbp{};
        const int count = ScanSkippedInts(entry, pos, rgbp);
        if (count >= 3) circle->colour = ColorrefOf(rgbp);
        if (count == 4) pattern = rgbp[3];
    }
    // Pattern 0 gives fill style 1 without touching the hatch counter.
    circle->fillStyle = FillStyleOf(pattern, context_.hatchCounter);
    return circle;
}

bool TextMapReader::SymbolNote(wstring_view& text, std::optional<std::wstring>& note) {
    if (text.empty() || text[0] != L'\\') return true;
    text.remove_prefix(1);
    const auto line = NextRawLine();
    if (!line) {
        ended_ = true;
        context_.endsInsideRecord = true;
        return false;
    }
    // The whole next line is the note, unlike a zone note, whose first character is dropped.
    note = WithLineBreaks(*line);
    return true;
}

std::size_t TextMapReader::SymbolCircles(const core::WaypointRecord& at, wstring_view text,
                                         std::size_t pos, bool& makeSymbol,
                                         std::vector<CMapCircleElement*>& zoneCircles) {
    float ringRadius = 0.0F;  // statute miles
    while (pos < text.size() && (text[pos] == L'@' || text[pos] == L'.')) {
        std::unique_ptr<CMapCircleElement> circle;
        if (text[pos] == L'.') {
            // Each '.' ring adds the header radius to the last radius, so a ring after '@5M' lies
            // at that circle's radius plus HeaderRadius().
            ringRadius += file_.HeaderRadius();
            circle = std::make_unique<CMapCircleElement>();
            circle->radiusKm = ringRadius * kKmPerMile;
            circle->fillStyle = 1;
            circle->penNumber = 2;
            ++pos;
        } else {
            const wstring_view entry = text.substr(pos + 1);
            circle = AtCircle(entry, makeSymbol, ringRadius);
            // An '@' without a readable radius ends the circles, and the rest is read as the name.
            if (!circle) break;
            const std::size_t m = entry.find(L'M');
            // Without an 'M', the entry runs to the end and no name is left.
            pos = m == wstring_view::npos ? text.size() : pos + 1 + m + 1;
        }
        circle->centre = {static_cast<float>(at.x), static_cast<float>(at.y),
                          static_cast<float>(at.z)};
        SymbolCircle(std::move(circle), zoneCircles);
    }
    return pos;
}

std::array<float, 4> TextMapReader::SymbolScales(wstring_view afterName) const {
    if (afterName.empty()) return context_.scales;
    std::array<float, 4> v{};
    // Skips the comma; fewer than two numbers fall back to the current scales.
    const int n = ScanSeparated(afterName.substr(1), v);
    if (n < 2) return context_.scales;
    return {v[0] * sizeFactor_, v[1] * sizeFactor_, n == 4 ? v[2] * sizeFactor_ : 0.0F,
            n == 4 ? v[3] * sizeFactor_ : 0.0F};
}

void TextMapReader::Symbol(const core::WaypointRecord& at, std::int32_t code, wstring_view text) {
    std::optional<std::wstring> note;
    // When the note line is missing, the read ends and the symbol is not made.
    if (!SymbolNote(text, note)) return;
    std::size_t pos = 0;
    const std::optional<float> elevation = SymbolElevation(text, pos);
    bool makeSymbol = true;
    std::vector<CMapCircleElement*> zoneCircles;
    pos = SymbolCircles(at, text, pos, makeSymbol, zoneCircles);

    // The name, then up to four scale values of its own.
    const wstring_view rest = text.substr(std::min(pos, text.size()));
    const std::size_t comma = std::min(rest.find(L','), rest.size());
    std::wstring name(rest.substr(0, comma));
    const std::array<float, 4> scales = SymbolScales(rest.substr(comma));
    // Zone circles take the name even when the symbol itself is not made.
    if (!zoneCircles.empty()) NameZoneCircles(name, zoneCircles);
    // A negative '@' radius drops the symbol but keeps its circles.
    if (!makeSymbol) return;

    auto e = std::make_unique<CMapTextElement>(
        PointMarkerElement(at, code, std::move(name), scales[0], scales[1]));
    e->scale3 = scales[2];
    e->scale4 = scales[3];
    e->elevation = elevation.value_or(0.0F);
    e->elevationGiven = elevation.has_value();
    if (note) {
        e->attachments.comment = std::move(*note);
        e->noteGiven = true;
    }
    context_.Add(TargetList::kGeneral, std::move(e));
}

void TextMapReader::NameZoneCircles(const std::wstring& name,
                                    const std::vector<CMapCircleElement*>& circles) {
    if (!name.empty()) {
        // A '#!' name and the symbol's name are joined by CR LF, so 'CTR' and ' Airfield' give
        // 'CTR\r\n Airfield'.
        if (!pendingName_.empty()) pendingName_ += L"\r\n";
        pendingName_ += name;
    }
    for (CMapCircleElement* c : circles) {
        if (!pendingName_.empty()) c->SetString(pendingName_, L'\0', 0);
        if (!pendingNote_.empty()) c->SetString(pendingNote_, L'\0', 1);
    }
    // Both are cleared, so a later zone needs a new '#!' label and note.
    pendingName_.clear();
    pendingNote_.clear();
}

}  // namespace

bool ParseTextMap(MapReadContext& context, CMapFile& mapFile, float sizeFactor) {
    const std::filesystem::path path(platform::ToUtf8(mapFile.GetFullPath()));
    // Includes at every depth are found beside the main map file.
    if (context.mainFolder.empty()) context.mainFolder = path.parent_path();
    std::vector<std::filesystem::path> open;
    std::error_code ec;
    // The main file is in the open list, so an include naming it is skipped. If the canonical form
    // fails, the entry is an empty path.
    open.push_back(std::filesystem::weakly_canonical(path, ec));
    TextMapReader reader(context, mapFile, sizeFactor, open);
    return reader.Read();
}


// Opens the file, checks the header and parses it. Returns false when opening fails or the header
// is not kRead, and otherwise the result of the read.
bool ReadMapAt(const std::filesystem::path& path, MapReadContext& context) {
    CMapFile file;
    if (!file.Open(path.wstring(), core::OpenMode::kRead, true)) return false;
    if (file.ReadHeader() != HeaderResult::kRead) return false;
    return ParseTextMap(context, file);
}

}  // namespace mapdata
