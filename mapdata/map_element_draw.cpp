// Point-list and circle drawing.
#include "mapdata/map_element_draw.h"

#include "mapdata/arc_points.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace mapdata {

namespace {

using platform::Brush;
using platform::Canvas;
using platform::Colour;
using platform::Pen;
using platform::Point;

// Rgb to platform Colour, one channel each.
Colour ToColour(Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

// Scale is checked first, then the box, then the zone-display rule.
bool InView(const CMapElement& element, const MapDrawContext& context) {
    return element.IsVisibleAtScale(context.state.scale) &&
           element.IntersectsBox(context.state.visibleBox) &&
           ShouldDrawZone(element, context.showEnlargedZones);
}

// The cast truncates towards zero, it does not round.
Point ToScreen(const MapDrawState& state, const UnitVector& p) {
    const ScreenPoint s = ProjectToScreen(state, p);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
}

// Fills `points` with `brush`: straight onto the target, or for a pattern
// with a mask canvas, through the mask ANDed onto the target. False when a
// masked fill is left out because the client area is too low.
bool Fill(const MapDrawContext& context, std::span<const Point> points, const Brush& brush,
          bool ellipse, const platform::PixelRect& box) {
    Canvas& target = *context.canvas;
    // Only pattern brushes go through the mask; solid and hollow brushes fill the target directly.
    Canvas* mask = brush.kind == Brush::Kind::kPattern ? context.mask : nullptr;
    if (mask == nullptr) {
        Canvas::StateGuard guard(target);
        target.SetPen(Pen::None());
        target.SetBrush(brush);
        if (ellipse) target.Ellipse(box);
        else target.Polygon(points);
        return true;
    }
    // A masked fill is skipped when the client area is lower than kMinimumDrawHeight; the caller
    // then leaves out any outline as well.
    if (context.clientHeight < kMinimumDrawHeight) return false;
    const int width = mask->Pixels().Width();
    const int height = mask->Pixels().Height();
    // The whole mask is reset to white each time, so shapes from earlier fills do not remain in
    // it; ANDed white leaves the target pixels unchanged.
    mask->FillRect({0, 0, width, height}, Brush::Solid(platform::kWhite));
    {
        Canvas::StateGuard guard(*mask);
        mask->SetPen(Pen::None());
        mask->SetBrush(brush);
        if (ellipse) mask->Ellipse(box);
        else mask->Polygon(points);
    }
    // The mask's pixels are read only after Finish.
    mask->Finish();
    target.Blit({0, 0}, {width, height}, mask->Pixels(), {0, 0}, platform::RasterOp::kAnd);
    return true;
}

// Lines from point to point, each point's pen chosen for the line that
// ends there; with a line width above 1, dashed segments are drawn again
// one pixel over so that they stay visible.
void Outline(const MapDrawContext& context, const std::vector<Point>& points,
             const std::vector<int>& pens) {
    Canvas& canvas = *context.canvas;
    Canvas::StateGuard guard(canvas);
    // Needs at least one point; the draw functions pass at least two.
    canvas.MoveTo(points[0]);
    for (std::size_t i = 1; i < points.size();) {
        // pens[i] is the pen of the line ending at point i, so pens[0] is never used for a line.
        const int current = pens[i];
        canvas.SetPen(MapPenFor(context, current));
        // Pens 16 to 31 with a line width above 1 take the doubled path.
        if (context.lineWidth > 1 && current >= 16 && current <= 31) {
            for (; i < points.size() && pens[i] == current; ++i) {
                const Point a = points[i - 1];
                const Point b = points[i];
                canvas.LineTo(b);
                const int dx = std::abs(b.x - a.x);
                const int dy = std::abs(b.y - a.y);
                // The copy is moved across the line's main direction. Example: a to b with dx 10
                // and dy 1 gives sx 0 and sy 1, one pixel lower; a steep line moves right, and a
                // near-diagonal line moves both ways.
                const int sx = dy > 2 * dx ? 1 : (dx > 2 * dy ? 0 : 1);
                const int sy = dx > 2 * dy ? 1 : (dy > 2 * dx ? 0 : 1);
                canvas.MoveTo({a.x + sx, a.y + sy});
                canvas.LineTo({b.x + sx, b.y + sy});
                // Brings the current position back to b, so the next LineTo starts at the real
                // point.
                canvas.MoveTo(b);
            }
            continue;
        }
        // The run of points drawn with this pen, in one call.
        std::size_t end = i;
        while (end < points.size() && pens[end] == current) ++end;
        canvas.LineThrough(std::span(points).subspan(i, end - i));
        i = end;
    }
}

// A point on the same pixel as the one before it, with the same pen, adds
// a line of no length: a thin pen draws nothing for it and its dashes run
// on, so it is left out. A wide pen's dot, and the dashes drawn twice
// (which start again at every point), keep it.
bool DropsRepeatedPoint(const MapDrawContext& context, int number) {
    // An out-of-range pen number falls back to pen 0, as in MapPenFor.
    if (number < 0 || number >= static_cast<int>(context.pens.size())) number = 0;
    const MapPen& pen = context.pens[static_cast<std::size_t>(number)];
    // A dashed pen drops the point unless it is one of the doubled pens 16 to 31 at a line width
    // above 1.
    if (pen.dashed) return !(context.lineWidth > 1 && number >= 16 && number <= 31);
    return pen.width <= 1;
}

}  // namespace

platform::Pen MapPenFor(const MapDrawContext& context, int number) {
    if (number < 0 || number >= static_cast<int>(context.pens.size())) number = 0;
    const MapPen& pen = context.pens[static_cast<std::size_t>(number)];
    return pen.dashed ? Pen::Dashed(ToColour(pen.colour)) : Pen::Solid(ToColour(pen.colour), pen.width);
}

// The low four bits choose one of six patterns (2 to 7), bits 4 to 6 give the y origin and bits 7
// to 9 the x origin. Example: 147 gives pattern index 1 with origin (1, 1); other low values give
// no pattern.
std::optional<platform::Brush> PatternBrush(std::int32_t fillStyle, Colour colour) {
    const int low = fillStyle & 15;
    if (low < 2 || low > 7) return std::nullopt;
    const Point origin{(fillStyle >> 7) & 7, (fillStyle >> 4) & 7};
    return Brush::Pattern(kFillPatterns[static_cast<std::size_t>(low - 2)], colour,
                          platform::kWhite, origin);
}

void DrawPolyElement(const CMapPolyElement& element, const MapDrawContext& context) {
    // A point list needs two points to draw anything.
    if (context.canvas == nullptr || element.PointCount() < 2 || !InView(element, context)) return;
    PolyScratch own;
    // The context's scratch vectors, when given, are reused, so each element does not allocate;
    // otherwise local ones serve.
    PolyScratch& scratch = context.polyScratch != nullptr ? *context.polyScratch : own;
    std::vector<Point>& points = scratch.points;
    std::vector<int>& pens = scratch.pens;
    points.clear();
    pens.clear();
    points.reserve(element.PointCount());
    pens.reserve(element.PointCount());
    for (const MapPoint& p : element.Points()) {
        const Point at = ToScreen(context.state, p.Position());
        if (!points.empty() && at == points.back() && p.pen == pens.back() &&
            DropsRepeatedPoint(context, p.pen))
            continue;
        points.push_back(at);
        pens.push_back(p.pen);
    }
    // Reached only when every point fell on one pixel; the first point always stays, so front()
    // exists.
    if (points.size() < 2) {
        // Every point on one pixel: the first two keep what a single
        // point draws.
        points.push_back(points.front());
        // The second original point's pen is used, so the line is drawn with the pen of the line
        // it stands for.
        pens.push_back(element.Points()[1].pen);
    }
    if (element.fillStyle == 0) {
        Outline(context, points, pens);
        return;
    }
    const Colour colour = Colour::FromColorref(element.fillColour);
    // A fill style without a pattern fills solid in the element's colour.
    const Brush brush = PatternBrush(element.fillStyle, colour).value_or(Brush::Solid(colour));
    // When the masked fill is skipped, the outline is skipped as well.
    if (!Fill(context, points, brush, false, {})) return;
    if (element.outline) Outline(context, points, pens);
}

void DrawCircleElement(const CMapCircleElement& element, const MapDrawContext& context) {
    if (context.canvas == nullptr || !InView(element, context)) return;
    Canvas& canvas = *context.canvas;
    const Point centre = ToScreen(context.state, element.centre);
    // The radius in pixels; a non-finite value draws nothing.
    const double radius = static_cast<double>(context.state.pixelsPerKm) * element.radiusKm;
    if (!std::isfinite(radius)) return;
    if (element.fillStyle == 0) {
        constexpr double kTwoPi = 2.0 * std::numbers::pi;
        // A true bearing (clockwise from north) becomes a screen angle counter-clockwise from
        // east, pi/2 - bearing, plus the map rotation, in [0, 2 pi). Bearing 0 gives pi/2 (up),
        // and pi/2 gives 0 (east).
        auto screenAngle = [&](float bearing) {
            double a = std::numbers::pi / 2.0 - std::fmod(static_cast<double>(bearing), kTwoPi);
            if (a < 0.0) a += kTwoPi;
            a += context.state.rotation;
            a = std::fmod(a, kTwoPi);
            return a < 0.0 ? a + kTwoPi : a;
        };
        double from = screenAngle(element.startBearing);
        double to = screenAngle(element.endBearing);
        // Swapping for a clockwise arc lets the sweep always be measured counter-clockwise from
        // `from`.
        if (!element.counterClockwise) std::swap(from, to);
        double sweep = std::fmod(to - from + kTwoPi, kTwoPi);
        // Equal start and end angles draw the full circle.
        if (sweep <= 0.0) sweep = kTwoPi;
        // A thin pen draws nothing between two points on one pixel, and
        // its dashes run on.
        const ArcShapes::Shape shape{radius, from, sweep, DropsRepeatedPoint(context, element.penNumber),
                                     !element.counterClockwise};
        std::vector<Point> own;
        std::vector<Point>& arc =
            context.polyScratch != nullptr ? context.polyScratch->points : own;
        // The shape cache, when there is one, gives the points; otherwise they are computed here.
        if (context.arcShapes != nullptr)
            context.arcShapes->Points(shape, centre, arc);
        else
            ArcPoints(shape, centre, arc);
        Canvas::StateGuard guard(canvas);
        canvas.SetPen(MapPenFor(context, element.penNumber));
        canvas.Polyline(arc);
        // A sector is closed from the arc's first point through the centre to its last point.
        if (element.sector) {
            canvas.MoveTo(arc.front());
            canvas.LineTo(centre);
            canvas.LineTo(arc.back());
        }
        return;
    }
    // A colour number above 16 in size takes the element's own colour, as a pattern when the fill
    // style gives one; 1 to 16 (either sign) take palette entry |n| - 1; 0 leaves the circle
    // hollow.
    const int n = element.colourNumber;
    const int r = static_cast<int>(radius);
    const platform::PixelRect box{centre.x - r, centre.y - r, centre.x + r, centre.y + r};
    Brush brush = Brush::Hollow();
    const Colour own = Colour::FromColorref(element.colour);
    if (std::abs(n) > 16) {
        brush = PatternBrush(element.fillStyle, own).value_or(Brush::Solid(own));
    } else if (n != 0) {
        brush = Brush::Solid(ToColour(kMapPalette[static_cast<std::size_t>(std::abs(n) - 1)]));
    }
    // A hollow brush fills nothing, and a skipped masked fill also skips the outline.
    if (brush.kind != Brush::Kind::kHollow && !Fill(context, {}, brush, true, box)) return;
    // A negative colour number, or pen 0, means no outline.
    if (n < 0 || element.penNumber == 0) return;
    Canvas::StateGuard guard(canvas);
    canvas.SetPen(MapPenFor(context, element.penNumber));
    // A hollow brush, so the outline's ellipse does not paint over the fill.
    canvas.SetBrush(Brush::Hollow());
    canvas.Ellipse(box);
}

void DrawFaiArea(const CFaiAreaElement& element, const MapDrawContext& context) {
    // The large region is drawn first, so the element's own points are drawn over it.
    if (element.LargeRegion().PointCount() > 0) DrawPolyElement(element.LargeRegion(), context);
    DrawPolyElement(element, context);
}

platform::Size LabelCell(platform::Canvas& canvas, const MapDrawContext& context) {
    // A cached cell with a positive height is used as it is; otherwise the cell is measured as the
    // extent of "WOWOWO" in the label font.
    if (context.labelCell.height > 0) return context.labelCell;
    Canvas::StateGuard guard(canvas);
    canvas.SetFont(context.font);
    return canvas.TextExtent(std::string_view("WOWOWO"));
}

namespace {

// No character of the label font is wider than this many cell heights: a
// label whose every line would have to be wider to reach the canvas is left
// out before it is laid out.
constexpr int kWidestCharacterInCellHeights = 3;

bool LabelCanReach(const Canvas& canvas, std::wstring_view text, int x, int top, int lines,
                   platform::Size cell) {
    // The lines stack downward from top, so a label entirely above or below the canvas is left
    // out.
    if (top + lines * cell.height <= 0 || top >= canvas.Height()) return false;
    // A wide bound on either side of x: 10 characters with a cell height of 12 allow 360 pixels.
    const auto longest = static_cast<long long>(text.size()) * kWidestCharacterInCellHeights *
                         std::max(cell.height, 1);
    return x + longest >= 0 && x - longest <= canvas.Width();
}

}  // namespace

void DrawTextElement(const CMapTextElement& element, const MapDrawContext& context,
                     std::span<const platform::HashedText> lines) {
    if (context.canvas == nullptr || (element.LoadFlags() & element_flag::kNotDrawn) != 0 ||
        !element.IsVisibleAtScale(context.state.scale))
        return;
    if (!element.IntersectsBox(context.state.visibleBox)) return;
    const int code = element.kindCode;
    if (code != kLabelCode && code < 0 && code > kMarkerCode) return;
    if (code == kLabelCode && element.text.empty()) return;
    Canvas& canvas = *context.canvas;
    const ScreenPoint s = ProjectToScreen(context.state, element.position);
    const int x = static_cast<int>(s.x);
    const int y = static_cast<int>(s.y);
    const platform::Size cell = LabelCell(canvas, context);
    if (code == kLabelCode) {
        // Without prepared lines, the count is one more than the number of backslashes.
        const int count = lines.empty()
                              ? static_cast<int>(std::ranges::count(element.text, L'\\')) + 1
                              : static_cast<int>(lines.size());
        // The block of lines is centred vertically on the label's point.
        int top = y - count * cell.height / 2;
        if (!LabelCanReach(canvas, element.text, x, top, count, cell)) return;
        Canvas::StateGuard guard(canvas);
        canvas.SetFont(context.font);
        canvas.SetBackgroundMode(platform::BackgroundMode::kTransparent);
        if (!lines.empty()) {
            for (const platform::HashedText& line : lines) {
                canvas.DrawTextCentred(line, x, top, cell.height);
                top += cell.height;
            }
            return;
        }
        std::wstring_view rest = element.text;
        for (int line = 0; line < count; ++line, top += cell.height) {
            const std::size_t cut = rest.find(L'\\');
            canvas.DrawTextCentred(rest.substr(0, cut), x, top, cell.height);
            // The last line has no backslash after it, so it uses up the rest.
            rest.remove_prefix(cut == std::wstring_view::npos ? rest.size() : cut + 1);
        }
        return;
    }
    // The symbol is drawn for any code here; a negative code stops after it, with no name.
    if (context.symbols != nullptr) DrawMapSymbol(canvas, *context.symbols, code, {x, y});
    if (code < 0) return;
    // The name has its own scale range, with the same rule as IsVisibleAtScale.
    const bool named = element.scale3 == element.scale4 ||
                       (element.scale3 <= context.state.scale && context.state.scale <= element.scale4);
    // The name's box starts 6 pixels left of and 5 below the point, one label cell in size.
    const platform::PixelRect name{x - 6, y + 5, x - 6 + cell.width, y + 5 + cell.height};
    // The name is cut at its rectangle: one off the canvas shows nothing.
    if (!named || element.text.empty() || name.right <= 0 || name.bottom <= 0 ||
        name.left >= canvas.Width() || name.top >= canvas.Height())
        return;
    Canvas::StateGuard guard(canvas);
    canvas.SetFont(context.font);
    canvas.SetBackgroundMode(platform::BackgroundMode::kTransparent);
    // The prepared line, already UTF-8 and hashed, is used when there is one.
    if (!lines.empty())
        canvas.DrawText(lines.front(), name, platform::kTextLeft);
    else
        canvas.DrawText(element.text, name, platform::kTextLeft);
}

bool DrawMapSymbol(platform::Canvas& canvas, const MapSymbolImages& symbols, int number,
                   platform::Point centre) {
    const int half = symbols.halfSize;
    const SymbolChoice choice =
        ResolveSymbol(number, static_cast<int>(symbols.users.size()), symbols.markerIcons);
    const auto index = static_cast<std::size_t>(choice.index);
    // A user symbol is scaled from its cursor-sized image into a square of twice halfSize around
    // the centre, with its transparent colour left out.
    if (choice.kind == SymbolChoice::Kind::kUser) {
        const auto& user = symbols.users[index];
        canvas.TransparentBlit({centre.x - half, centre.y - half, centre.x + half, centre.y + half},
                               user.image, {0, 0, kCursorImageSize, kCursorImageSize},
                               user.transparent);
        return true;
    }
    // Returns false when the icon has no image, so nothing is drawn.
    if (symbols.icons[index].Empty()) return false;
    canvas.DrawImage({centre.x - half, centre.y - half}, symbols.icons[index]);
    return true;
}

namespace {

// The first `bytes` bytes from `at`, a cache line at a time.
void PrefetchBytes(const void* at, std::size_t bytes) {
    // Steps in 64-byte cache lines.
    constexpr std::size_t kLine = 64;
    const auto* byte = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < bytes; offset += kLine)
        __builtin_prefetch(byte + offset);
}

// A line's points beyond this many bytes are fetched by the draw itself,
// which reads them in order.
constexpr std::size_t kPrefetchedPointBytes = 256;

}  // namespace

void PrefetchElement(const CMapElement* element) {
    // Uses the size of the largest kind, so the fields of whichever kind the pointer holds are
    // covered.
    constexpr std::size_t kBytes =
        std::max({sizeof(CMapPolyElement), sizeof(CMapCircleElement), sizeof(CMapTextElement)});
    PrefetchBytes(element, kBytes);
}

void PrefetchElementData(const CMapElement& element, std::span<const platform::HashedText> lines) {
    switch (element.Kind()) {
        case ElementKind::kPoly: {
            const auto points = static_cast<const CMapPolyElement&>(element).Points();
            // At most 256 bytes of points are prefetched.
            PrefetchBytes(points.data(), std::min(points.size_bytes(), kPrefetchedPointBytes));
            break;
        }
        case ElementKind::kText: {
            if (!lines.empty()) {
                // Only the first cache line of the prepared lines is prefetched.
                __builtin_prefetch(lines.data());
                break;
            }
            const std::wstring& text = static_cast<const CMapTextElement&>(element).text;
            __builtin_prefetch(text.data());
            break;
        }
        // A circle has no separate data to fetch.
        case ElementKind::kCircle:
            break;
    }
}

void DrawMapElement(const CMapElement& element, const MapDrawContext& context,
                    std::span<const platform::HashedText> lines) {
    switch (element.Kind()) {
        case ElementKind::kPoly:
            // FAI areas have the point-list kind, so only their exact dynamic type sends them to
            // DrawFaiArea.
            if (typeid(element) == typeid(CFaiAreaElement))
                DrawFaiArea(static_cast<const CFaiAreaElement&>(element), context);
            else
                DrawPolyElement(static_cast<const CMapPolyElement&>(element), context);
            break;
        case ElementKind::kCircle:
            DrawCircleElement(static_cast<const CMapCircleElement&>(element), context);
            break;
        case ElementKind::kText:
            DrawTextElement(static_cast<const CMapTextElement&>(element), context, lines);
            break;
    }
}

}  // namespace mapdata
