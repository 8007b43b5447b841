/*
 * Writes each map object's text records, and builds and orients poly objects. A CPolyObject is
 * filled in three steps: AllocateParts once to size its storage, AddVertex for each vertex (which
 * grows the box and opens parts), then ComputeRingOrientations for polygons. WriteMap uses the
 * ring flags to mark an outer ring with the negative colour and a hole with -1. A symbol writes
 * one record, followed by a note line when its note holds any non-blank text.
 */
#include "tools/brisvel/map_objects.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/units.h"
#include "tools/brisvel/map_record_text.h"

namespace brisvel {
namespace {

// This is a squared length in square degrees; its root, about 3.2e-6 degrees, is the shortest edge
// RingOrientation counts.
constexpr double kShortestEdgeSquared = 1e-11;

// The note as its own raw line: LF becomes '\', CR a blank.
std::string NoteLine(std::string_view note) {
    std::string line;
    line.reserve(note.size());
    // For example, "a", CR, LF, "b" becomes "a", a blank, a backslash, then "b".
    for (const char c : note) line += c == '\n' ? '\\' : c == '\r' ? ' ' : c;
    return line;
}

bool HasNote(std::string_view note) {
    // An empty note, or one of only blanks, counts as no note.
    return note.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace

void CSymbolObject::WriteMap(std::string& out) const {
    AppendPoint(out, lat, lon);
    AppendInt(out, symbol);
    out += ',';
    const bool withNote = HasNote(note);
    // A label ends here: its note follows the name after a '\' on the same line.
    if (symbol == kLabel) {
        AppendOneLine(out, name);
        if (withNote) out += '\\' + NoteLine(note);
        out += "\r\n";
        return;
    }
    // The leading '\' tells the reader that a note line follows this record.
    if (withNote) out += '\\';
    if (hasElevation) {
        out += '^';
        // The elevation is held in metres and written in feet; the int cast drops the fraction
        // instead of rounding it.
        AppendInt(out, static_cast<int>(elevation * core::kFeetPerMetre));
        out += '^';
    }
    // A text that begins with '\' announces a note line: without one, the
    // next record would be taken for it.
    if (!withNote && !hasElevation && !name.empty() && name.front() == '\\') out += ' ';
    AppendOneLine(out, name);
    out += "\r\n";
    if (withNote) out += NoteLine(note) + "\r\n";
}

bool CPolyObject::AllocateParts(int parts, int points, bool isMultipoint) {
    if (parts < 0 || points < 1 || allocated_) return false;
    if (polygon_ && points < 4) return false;
    if (!isMultipoint && points < 2) return false;
    try {
        // The vertices are left uninitialised, and only the first vertexCount_ of them are ever
        // read. moreParts_ holds parts - 1 entries because part 0 keeps its data in the object.
        vertices_ = std::make_unique_for_overwrite<Vertex[]>(static_cast<std::size_t>(points));
        if (parts > 1) moreParts_ = std::make_unique<Part[]>(static_cast<std::size_t>(parts - 1));
    } catch (const std::bad_alloc&) {
        // If the part table fails after the vertices were made, they are freed and allocated_
        // stays false, so nothing is left made and a later call may try again.
        vertices_.reset();
        return false;
    }
    vertexCapacity_ = points;
    partCapacity_ = parts;
    allocated_ = true;
    return true;
}

bool CPolyObject::AddVertex(float lon, float lat, bool startsPart) {
    if (vertexCount_ >= vertexCapacity_) return false;
    // The first vertex always opens part 0, whatever startsPart says, and part 0 begins at 0
    // implicitly. A later start records its begin index; starts at vertices 0 and 5 of 8 give the
    // parts [0,5) and [5,8).
    if (vertexCount_ == 0 || startsPart) {
        if (partCount_ >= partCapacity_) return false;
        if (partCount_ > 0) MorePart(partCount_) = {vertexCount_, 0};
        ++partCount_;
    }
    vertices_[static_cast<std::size_t>(vertexCount_++)] = {lon, lat};
    box_.Extend(core::GeoPoint{lat, lon});
    return true;
}

int CPolyObject::PartEnd(int i) const {
    // The last part runs to the vertex count.
    return i + 1 < PartCount() ? PartBegin(i + 1) : VertexCount();
}

void CPolyObject::ComputeRingOrientations() {
    if (!polygon_) return;
    for (int i = 0; i < PartCount(); ++i) {
        const std::uint8_t flag =
            RingOrientation(vertices_.get() + PartBegin(i), vertices_.get() + PartEnd(i));
        if (i == 0)
            firstRingFlag_ = flag;
        else
            MorePart(i).ringFlag = flag;
    }
}

std::uint8_t RingOrientation(const Vertex* begin, const Vertex* end) {
    struct Direction {
        double x, y;
    };
    // Gives the signed angle from direction p to direction u: acos of the dot product gives its
    // size, and a negative cross product, a clockwise turn, makes it negative.
    const auto turn = [](Direction p, Direction u) {
        const double angle = std::acos(std::clamp(p.x * u.x + p.y * u.y, -1.0, 1.0));
        return p.x * u.y - p.y * u.x < 0 ? -angle : angle;
    };
    double sum = 0.0;
    bool any = false;
    Direction first{}, previous{};
    // Sums the turns between successive edges that are not too short; after the loop, the turn
    // from the last edge back to the first closes the ring. For a square in lon/lat order (0,0),
    // (0,1), (1,1), (1,0), (0,0), each turn is -π/2, so the sum is -2π and the ring is an outer
    // ring.
    for (const Vertex* v = begin + 1; v < end; ++v) {
        const double dx = static_cast<double>(v->lon) - (v - 1)->lon;
        const double dy = static_cast<double>(v->lat) - (v - 1)->lat;
        const double squared = dx * dx + dy * dy;
        if (squared < kShortestEdgeSquared) continue;
        const double length = std::sqrt(squared);
        const Direction u{dx / length, dy / length};
        if (any) {
            sum += turn(previous, u);
        } else {
            first = u;
            any = true;
        }
        previous = u;
    }
    if (any) sum += turn(previous, first);
    // A ring with fewer than two usable edges sums to 0 and is taken as a hole.
    return sum < 0 ? kOuterRing : kHole;
}

void CPolyObject::WriteMap(std::string& out) const {
    // A shape of a single point is written as one symbol-like record, with the colour number in
    // the symbol field.
    if (PartCount() == 1 && VertexCount() == 1) {
        AppendPoint(out, vertices_[0].lat, vertices_[0].lon);
        AppendInt(out, colourNumber);
        out += ',';
        AppendOneLine(out, name);
        out += "\r\n";
        return;
    }
    for (int part = 0; part < PartCount(); ++part) {
        const int begin = PartBegin(part);
        const int last = PartEnd(part) - 1;
        const Vertex& start = vertices_[static_cast<std::size_t>(begin)];
        AppendPoint(out, start.lat, start.lon);
        // Each part opens and closes with a "-2" record at its first and last vertex. For a filled
        // polygon, the opening record carries the negative colour for an outer ring and -1 for a
        // hole.
        out += "-2";
        if (IsFilled()) {
            out += ',';
            AppendInt(out, RingFlag(part) == kOuterRing ? -colourNumber : -1);
        }
        out += "\r\n";
        // The inner points carry the negative line width and the colour. The last vertex is
        // written here too, and then again as the closing record.
        for (int i = begin + 1; i <= last; ++i) {
            const Vertex& v = vertices_[static_cast<std::size_t>(i)];
            AppendPoint(out, v.lat, v.lon);
            AppendInt(out, -lineWidth);
            out += ',';
            AppendInt(out, colourNumber);
            out += "\r\n";
        }
        const Vertex& end = vertices_[static_cast<std::size_t>(last)];
        AppendPoint(out, end.lat, end.lon);
        out += "-2\r\n";
    }
}

}  // namespace brisvel
