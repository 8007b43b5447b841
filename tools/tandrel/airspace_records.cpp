/*
 * Turns one CAirspace into map text records, each ended with CRLF. WriteMap writes the label
 * records at the airspace's label point. It then writes either a single circle record, when any
 * segment is a circle, or the outline of lines and arcs. Every point goes through At, which
 * negates longitude so that east is negative. Pens is built once per airspace from the style and
 * shared by the outline writers.
 */
#include "tools/tandrel/airspace_records.h"

#include <algorithm>

#include "mapdata/map_palette.h"
#include "platform/numbers.h"

namespace tandrel {
namespace {

using platform::FormatC;

std::string At(const core::GeoPoint& p) {
    return FormatC("%.7lf,0,0,%.7lf,0,0,", p.latitude, -p.longitude);
}

// The sweep of an arc from start to end in its own direction, degrees.
double Sweep(const AirspaceSegment& arc) {
    // E.g. clockwise from 350 to 10: end is raised to 370, sweep 20; counter-clockwise from 10 to
    // 350: start is raised to 370, sweep 20; equal bearings give 0.
    double start = arc.startBearing;
    double end = arc.endBearing;
    if (arc.clockwise) {
        if (end < start) end += 360.0;
        return end - start;
    }
    if (start < end) start += 360.0;
    return start - end;
}

// The label records: name, heights and label at the label point.
void WriteLabel(const CAirspace& airspace, const MapStyle& style, const core::GeoPoint& labelPoint,
                std::string& out) {
    double top = airspace.top;
    double bottom = airspace.bottom;
    // An offset is added only when the AGL field is above -0.99 and the limit is not -1.
    if (airspace.topAgl > -0.99 && airspace.top != -1.0) top += style.topOffset;
    if (airspace.bottomAgl > -0.99 && airspace.bottom != -1.0) bottom += style.bottomOffset;

    out += FormatC(";%s:\r\n", airspace.identifier.c_str());
    // noNotes puts an H before the third number instead of leaving that field empty.
    out += At(labelPoint) + FormatC(style.noNotes ? "-7,;%.0lf,%.0lf,H%.0lf,%.0lf\r\n"
                                                  : "-7,;%.0lf,%.0lf,,%.0lf,%.0lf\r\n",
                                    top, bottom, airspace.topAgl, airspace.bottomAgl);
    out += At(labelPoint) + FormatC("-5,%s#!\r\n", airspace.label.c_str());
}

// The pens of the outline records.
struct Pens {
    // wideBorder negates the arc pen and makes the vertex code -3 instead of -1.
    explicit Pens(const MapStyle& style)
        // Colour 0 draws no border; a filled shape still needs a pen.
        : pen(style.borderColour == 0 && style.fill ? 2 : style.borderColour),
          arcPen(style.wideBorder ? -pen : pen),
          vertex(style.wideBorder ? -3 : -1),
          fill(mapdata::RgbFromColorref(style.fillColour)) {}
    int pen;
    int arcPen;
    int vertex;
    mapdata::Rgb fill;
};

void WriteCircle(const AirspaceSegment& circle, const MapStyle& style, const Pens& pens,
                 std::string& out) {
    // The radius is scaled to the map unit and written negated; with fill, the record code is 17
    // when there is a border colour and -17 when it is 0.
    out += At(circle.point) + FormatC("1,@%.5lf,", -(circle.radiusNm * style.unitFactor));
    if (style.fill)
        out += FormatC(style.borderColour != 0 ? "17,%d,%d,%d,%dM\r\n" : "-17,%d,%d,%d,%dM\r\n",
                       pens.arcPen, pens.fill.red, pens.fill.green, pens.fill.blue);
    else
        out += FormatC("0,%dM\r\n", pens.arcPen);
}

// The arc record, its ends drawn in a little (less than 3 degrees) so the
// neighbouring lines meet it; the last segment's end is drawn in too.
void WriteArc(const AirspaceSegment& s, bool last, const MapStyle& style, const Pens& pens,
              std::string& out) {
    // d is a fifth of the sweep, capped at 3 degrees: sweep 10 gives 2, sweep 90 gives 3. The
    // start moves d along the arc, and only the last segment's end moves back by d.
    const double d = std::min(3.0, Sweep(s) / 5.0);
    const double along = s.clockwise ? d : -d;
    const double start = s.startBearing + along;
    const double end = last ? s.endBearing - along : s.endBearing;
    out += At(s.centre) + "-6," + (s.clockwise ? "#" : "@") +
           FormatC("%.4lf,%.4lf,%.4lf,%dM\r\n", s.radiusNm * style.unitFactor, start, end,
                   pens.arcPen);
}

// The outline of lines and arcs, closed at its first point.
void WriteOutline(const std::vector<AirspaceSegment>& segments, const MapStyle& style,
                  const Pens& pens, std::string& out) {
    // segments must not be empty, as front and back are read unchecked; Pass::Run only writes
    // airspaces that have segments.
    const core::GeoPoint first = segments.front().point;
    const AirspaceSegment* lastArc = nullptr;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const AirspaceSegment& s = segments[i];
        if (s.kind == AirspaceSegment::Kind::kArc) {
            WriteArc(s, i + 1 == segments.size(), style, pens, out);
            lastArc = &s;
        } else if (i == 0) {
            // A first point that is not an arc opens the shape with -2, carrying the fill colour
            // when filling.
            out += At(s.point) + "-2";
            if (style.fill)
                out += FormatC(style.borderColour != 0 ? ",99,%d,%d,%d\r\n" : ",-99,%d,%d,%d\r\n",
                               pens.fill.red, pens.fill.green, pens.fill.blue);
            else
                out += "\r\n";
        } else {
            out += At(s.point) + FormatC("%d,%d\r\n", pens.vertex, pens.pen);
        }
    }
    // An outline that ends in an arc gets its first point again to close it.
    if (segments.back().kind == AirspaceSegment::Kind::kArc)
        out += At(first) + FormatC("%d,%d\r\n", pens.vertex, pens.pen);
    // The closing -2 record stands at the last arc's own point, or else at the first point.
    out += At(lastArc != nullptr ? lastArc->point : first) + "-2\r\n";
}

}  // namespace

void WriteMap(const CAirspace& airspace, const MapStyle& style, std::string& out) {
    const auto labelPoint = airspace.LabelPoint();
    // Without a label point nothing is written, and Pass::Write then drops the airspace.
    if (!labelPoint) return;
    WriteLabel(airspace, style, *labelPoint, out);
    const Pens pens(style);
    const auto& segments = airspace.Segments();
    const auto circle = std::find_if(segments.begin(), segments.end(), [](const auto& s) {
        return s.kind == AirspaceSegment::Kind::kCircle;
    });
    // The first circle found is the whole shape; the other segments are not written.
    if (circle != segments.end()) return WriteCircle(*circle, style, pens, out);
    WriteOutline(segments, style, pens, out);
}

}  // namespace tandrel
