/*
 * Draws into an image through cairo with antialiasing off, even-odd fills and round pen ends, on
 * an image painted black at the start. The clip is kept as a list of rectangles and mirrored into
 * cairo; StateGuard saves pen, brush, font, colours and clip and restores them when it goes.
 * Polygon and ellipse fills are written straight into the pixels as spans when the clip is at most
 * one rectangle, and go through a cairo path otherwise. Direct pixel access first flushes the
 * pending stroke and cairo, then marks what changed as dirty.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "platform/canvas_clip.h"
#include "platform/polygon_spans.h"

namespace platform {
namespace {

constexpr double kByte = 255.0;

void SetSourceColour(cairo_t* cairo, Colour colour) {
    cairo_set_source_rgb(cairo, colour.red / kByte, colour.green / kByte, colour.blue / kByte);
}

// The brush's 8 x 8 pattern as pixels, each row laid out twice over so
// that any 8 pixels from a phase on are one copy: a one bit shows the
// background colour, a zero bit the brush colour.
using PatternTile = std::array<std::array<std::uint32_t, 16>, 8>;
PatternTile MakePatternTile(const Brush& brush) {
    PatternTile tile{};
    for (std::size_t y = 0; y < 8; ++y) {
        for (std::size_t x = 0; x < 16; ++x) {
            // Bit 7 is the leftmost pixel and x % 8 repeats the row. For example, a row of 0x80
            // gives the background colour at pixels 0 and 8 and the brush colour everywhere else.
            const bool one = (brush.rows[y] >> (7 - x % 8) & 1U) != 0;
            tile[y][x] = (one ? brush.background : brush.colour).Argb();
        }
    }
    return tile;
}

// An 8 x 8 surface of the brush's pattern, repeated over the device from
// the brush origin.
cairo_pattern_t* MakePattern(const Brush& brush) {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    // Flushed before its pixels are written directly and marked dirty afterwards, as cairo
    // requires for writes made outside it.
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    const int stride = cairo_image_surface_get_stride(tile);
    const PatternTile pixels = MakePatternTile(brush);
    for (std::size_t y = 0; y < 8; ++y)
        std::copy_n(pixels[y].data(), 8,
                    static_cast<std::uint32_t*>(static_cast<void*>(data + y * stride)));
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to pattern space, so translating by minus the origin puts
    // tile pixel (0, 0) at the brush origin.
    cairo_matrix_init_translate(&matrix, -brush.origin.x, -brush.origin.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    return pattern;
}

// Points around an ellipse, at most about 1.5 pixels apart (at most 4096),
// a multiple of four so that the points lie symmetrically about both axes.
std::vector<std::pair<double, double>> EllipsePoints(double cx, double cy, double rx, double ry) {
    const double perimeter = 2 * std::numbers::pi * std::max(rx, ry);
    // The larger radius sets the spacing. Radius 10 gives a perimeter of about 62.8; ceil(62.8 /
    // 6) = 11, so 44 points about 1.43 pixels apart. Zero radii still give 8 points, all at the
    // centre.
    const int count = 4 * std::clamp(static_cast<int>(std::ceil(perimeter / 6)), 2, 1024);
    std::vector<std::pair<double, double>> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count;
        points.emplace_back(cx + rx * std::cos(angle), cy + ry * std::sin(angle));
    }
    return points;
}

}  // namespace

Canvas::Canvas(int width, int height) : image_(width, height) {
    if (image_.Empty()) return;
    cairo_ = cairo_create(image_.Surface());
    // When cairo cannot be created, the canvas is left with no cairo and an empty image.
    if (cairo_status(cairo_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cairo_);
        cairo_ = nullptr;
        image_ = Image();
        return;
    }
    cairo_set_antialias(cairo_, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cairo_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(cairo_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cairo_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cairo_, 0, 0, 0);
    cairo_paint(cairo_);
}

Canvas::~Canvas() {
    ReleaseText();
    if (pattern_ != nullptr) cairo_pattern_destroy(pattern_);
    if (cairo_ != nullptr) cairo_destroy(cairo_);
}

void Canvas::Finish() {
    // The pending stroke is drawn before cairo's work is flushed to the surface, so the pixels are
    // complete.
    FlushStroke();
    if (cairo_ != nullptr) cairo_surface_flush(image_.Surface());
}

Image& Canvas::Pixels() {
    Finish();
    return image_;
}

const Image& Canvas::Pixels() const {
    assert(!strokePending_ && "Finish() the canvas before reading it");
    return image_;
}

void Canvas::SetPen(const Pen& pen) {
    // An equal pen keeps the pending stroke going; a different pen draws it first with the old
    // pen.
    if (pen == pen_) return;
    FlushStroke();
    pen_ = pen;
}

void Canvas::SetBrush(const Brush& brush) {
    brush_ = brush;
}

// ---- clipping ----

void Canvas::ResetClip() {
    // SetClipRegion marks the canvas as clipped; clipped_ is then cleared so that ApplyClip
    // removes cairo's clip altogether.
    SetClipRegion({});
    clipped_ = false;
    ApplyClip();
}

void Canvas::ClipTo(const PixelRect& rect) {
    // ClipTo and ClipToParts intersect with the current region, so they can only shrink it.
    SetClipRegion(IntersectRegion(ClipRectangles(), rect));
}

void Canvas::ClipToParts(const std::vector<PixelRect>& parts) {
    SetClipRegion(IntersectRegion(ClipRectangles(), parts));
}

void Canvas::ExcludeClip(const PixelRect& rect) {
    SetClipRegion(SubtractRegion(ClipRectangles(), rect));
}

std::vector<PixelRect> Canvas::ClipRectangles() const {
    if (!clipped_) return {Bounds()};
    return clip_;
}

void Canvas::SetClipRegion(std::vector<PixelRect> rects) {
    // The pending stroke is drawn under the old clip before the region changes.
    FlushStroke();
    clip_ = std::move(rects);
    clipped_ = true;
    ApplyClip();
}

void Canvas::ApplyClip() {
    if (cairo_ == nullptr) return;
    cairo_reset_clip(cairo_);
    if (!clipped_) return;
    // When clipped_ is set but there are no rectangles, the empty path clips everything out.
    cairo_new_path(cairo_);
    for (const PixelRect& r : clip_)
        cairo_rectangle(cairo_, r.left, r.top, r.Width(), r.Height());
    // Non-overlapping rectangles: either fill rule gives their union.
    cairo_clip(cairo_);
}

std::vector<PixelRect> Canvas::Visible(const PixelRect& rect) const {
    return IntersectRegion(ClipRectangles(), rect);
}

bool Canvas::Inside(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    if (!clipped_) return true;
    return std::ranges::any_of(clip_, [x, y](const PixelRect& r) { return r.Contains(x, y); });
}

Canvas::StateGuard::StateGuard(Canvas& canvas)
    : canvas_(canvas),
      pen_(canvas.pen_),
      brush_(canvas.brush_),
      font_(canvas.font_),
      fontChanges_(canvas.fontChanges_),
      text_(canvas.textColour_),
      background_(canvas.backgroundColour_),
      mode_(canvas.backgroundMode_),
      depth_(canvas.guardDepth_++),
      clipped_(canvas.clipped_) {
    // The region is kept in the canvas's stack of saved regions, whose
    // places keep their memory from guard to guard.
    if (canvas.savedClips_.size() <= depth_) canvas.savedClips_.emplace_back();
    // depth_ is the slot number taken before guardDepth_ is raised; assign reuses the slot's
    // memory, so nested guards each keep a slot of their own.
    canvas.savedClips_[depth_].assign(canvas.clip_.begin(), canvas.clip_.end());
}

Canvas::StateGuard::~StateGuard() {
    // SetPen flushes only when the pen differs; the FlushStroke below draws anything left under
    // the guard's clip before that clip is restored.
    canvas_.SetPen(pen_);
    canvas_.SetBrush(brush_);
    // A font set since is put back; none set leaves the same one there.
    if (canvas_.fontChanges_ != fontChanges_) canvas_.SetFont(font_);
    canvas_.SetTextColour(text_);
    canvas_.SetBackgroundColour(background_);
    canvas_.SetBackgroundMode(mode_);
    canvas_.FlushStroke();
    // Cairo's clip follows the region, so an unchanged region keeps it:
    // most guards leave the region alone, and setting cairo's clip anew
    // costs every element drawn under one.
    --canvas_.guardDepth_;
    // The depth is lowered first; this guard's slot stays allocated for the next guard at the same
    // depth.
    const std::vector<PixelRect>& saved = canvas_.savedClips_[depth_];
    if (canvas_.clipped_ == clipped_ && canvas_.clip_ == saved) return;
    canvas_.clip_.assign(saved.begin(), saved.end());
    canvas_.clipped_ = clipped_;
    canvas_.ApplyClip();
}

// ---- pixels ----

Canvas::PixelRows Canvas::Rows() const {
    return {cairo_image_surface_get_data(image_.Surface()), image_.Stride()};
}

void Canvas::BeginPixels() {
    FlushStroke();
    // Drawing that cairo still has queued is pushed into the pixels before they are read or
    // written directly.
    cairo_surface_flush(image_.Surface());
}

void Canvas::EndPixels() {
    // Tells cairo the pixels changed outside its drawing, so later drawing works from the new
    // pixels.
    cairo_surface_mark_dirty(image_.Surface());
}

void Canvas::SetPixel(Point at, Colour colour) {
    if (!Valid() || !Inside(at.x, at.y)) return;
    BeginPixels();
    Row(at.y)[at.x] = colour.Argb();
    cairo_surface_mark_dirty_rectangle(image_.Surface(), at.x, at.y, 1, 1);
}

Colour Canvas::GetPixel(Point at) {
    if (!Valid() || at.x < 0 || at.y < 0 || at.x >= Width() || at.y >= Height()) return kBlack;
    BeginPixels();
    return Colour::FromArgb(Row(at.y)[at.x]);
}

// ---- shapes ----

void Canvas::FillPath(const Brush& brush) {
    switch (brush.kind) {
        case Brush::Kind::kHollow:
            cairo_new_path(cairo_);
            return;
        case Brush::Kind::kSolid:
            SetSourceColour(cairo_, brush.colour);
            break;
        case Brush::Kind::kPattern:
            // The cairo pattern is kept and rebuilt only when a different brush comes, so repeated
            // fills with one pattern reuse it.
            if (pattern_ == nullptr || !(patternBrush_ == brush)) {
                if (pattern_ != nullptr) cairo_pattern_destroy(pattern_);
                pattern_ = MakePattern(brush);
                patternBrush_ = brush;
            }
            cairo_set_source(cairo_, pattern_);
            break;
    }
    cairo_fill(cairo_);
}

void Canvas::FillPolygon(const Brush& brush) {
    // The caller puts the polygon into fillScratch_.polygon, and the clipped result is written
    // back there.
    std::vector<ClipPoint>& clipped = fillScratch_.polygon;
    if (brush.kind == Brush::Kind::kHollow || clipped.size() < 3) return;
    // A polygon inside the guard band comes back as it went, its memory kept.
    clipped = ClipPolygonToGuard(std::move(clipped), Width(), Height());
    if (clipped.size() < 3) return;
    if (FillSpans(clipped, brush)) return;
    cairo_new_path(cairo_);
    cairo_move_to(cairo_, clipped[0].x, clipped[0].y);
    for (std::size_t i = 1; i < clipped.size(); ++i)
        cairo_line_to(cairo_, clipped[i].x, clipped[i].y);
    cairo_close_path(cairo_);
    FillPath(brush);
}

bool Canvas::FillSpans(std::span<const ClipPoint> polygon, const Brush& brush) {
    // Cut to one rectangle (the canvas, or a clip region of one); a region
    // of several is left to cairo.
    if (clipped_ && clip_.size() != 1) return false;
    const PixelRect box = clipped_ ? clip_.front() : Bounds();
    std::vector<FixedPoint>& corners = fillScratch_.corners;
    corners.clear();
    for (const ClipPoint p : polygon)
        corners.push_back(ToFixedPoint(p.x, p.y));
    std::vector<PixelSpan>& spans = fillScratch_.spans;
    PolygonSpans(corners, box, spans, &fillScratch_.work);
    // When no span falls inside the box there is nothing to draw, but the fill still counts as
    // done.
    if (spans.empty()) return true;
    BeginPixels();
    const PixelRows rows = Rows();
    // left starts at box.right and right at box.left, so the first span replaces both; the result
    // bounds the dirty columns.
    int left = box.right;
    int right = box.left;
    if (brush.kind == Brush::Kind::kSolid) {
        const std::uint32_t argb = brush.colour.Argb();
        for (const PixelSpan& span : spans) {
            std::uint32_t* const out = rows[span.y];
            std::fill(out + span.left, out + span.right, argb);
            left = std::min(left, span.left);
            right = std::max(right, span.right);
        }
    } else {
        // The pattern repeated from the brush origin, 8 pixels at a time.
        const PatternTile tile = MakePatternTile(brush);
        for (const PixelSpan& span : spans) {
            // & 7 gives the offset modulo 8 even for negative differences. For example, span.left
            // 3 with origin.x 5 gives -2 & 7 = 6, so copying starts at tile column 6 and runs on
            // through the doubled row.
            const auto& line = tile[static_cast<std::size_t>((span.y - brush.origin.y) & 7)];
            const auto phase = static_cast<std::size_t>((span.left - brush.origin.x) & 7);
            std::uint32_t* out = rows[span.y] + span.left;
            int count = span.right - span.left;
            for (; count >= 8; count -= 8, out += 8)
                std::copy_n(line.data() + phase, 8, out);
            std::copy_n(line.data() + phase, count, out);
            left = std::min(left, span.left);
            right = std::max(right, span.right);
        }
    }
    // The dirty rectangle runs from the first span's row to the last span's row and across every
    // column written.
    cairo_surface_mark_dirty_rectangle(image_.Surface(), left, spans.front().y, right - left,
                                       spans.back().y + 1 - spans.front().y);
    return true;
}

void Canvas::FillRect(const PixelRect& rect, const Brush& brush) {
    if (!Valid() || rect.Empty()) return;
    FlushStroke();
    // Clamped to one pixel beyond each image edge, so huge coordinates never reach cairo while cut
    // edges stay outside the image; for example, left -1000 becomes -1.
    const PixelRect r{std::max(rect.left, -1), std::max(rect.top, -1), std::min(rect.right, Width() + 1),
                 std::min(rect.bottom, Height() + 1)};
    if (r.Empty()) return;
    cairo_new_path(cairo_);
    cairo_rectangle(cairo_, r.left, r.top, r.Width(), r.Height());
    FillPath(brush);
}

void Canvas::Polygon(std::span<const Point> points) {
    // Two points still draw the closed outline; the fill needs three corners and is skipped.
    if (!Valid() || points.size() < 2) return;
    FlushStroke();
    std::vector<ClipPoint>& corners = fillScratch_.polygon;
    corners.clear();
    for (Point p : points)
        corners.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    FillPolygon(brush_);
    Outline(points, true);
}

void Canvas::Ellipse(const PixelRect& box) {
    if (!Valid() || box.Empty()) return;
    FlushStroke();
    const double width = static_cast<double>(box.right) - box.left;
    const double height = static_cast<double>(box.bottom) - box.top;
    const bool outlined = pen_.style != Pen::Style::kNull;
    // The outline runs through the centres of the box's edge pixels and
    // the fill stays inside it; without a pen the fill reaches the box.
    const double inset = outlined ? 1.0 : 0.0;
    std::vector<ClipPoint>& area = fillScratch_.polygon;
    area.clear();
    for (auto [x, y] : EllipsePoints((static_cast<double>(box.left) + box.right) / 2,
                                     (static_cast<double>(box.top) + box.bottom) / 2,
                                     (width - inset) / 2, (height - inset) / 2))
        area.push_back({x, y});
    FillPolygon(brush_);
    if (!outlined) return;

    // One quarter of the ring, mirrored about the centre (twice the centre
    // is a whole pixel number), so that the outline is symmetric.
    const std::int64_t twiceX = static_cast<std::int64_t>(box.left) + box.right - 1;
    const std::int64_t twiceY = static_cast<std::int64_t>(box.top) + box.bottom - 1;
    // For a box from 0 to 10 the outline's centre is 4.5 and its radius 4.5, so the ring reaches
    // pixels 0 and 9, the box's edge pixels.
    const auto all = EllipsePoints(twiceX / 2.0, twiceY / 2.0, (width - 1) / 2, (height - 1) / 2);
    // Because the count is a multiple of four, points 0 to quarter run from angle 0 to exactly 90
    // degrees.
    const std::size_t quarter = all.size() / 4;
    std::vector<std::pair<std::int64_t, std::int64_t>> arc;
    for (std::size_t i = 0; i <= quarter; ++i) {
        const auto [x, y] = all[i];
        arc.emplace_back(static_cast<std::int64_t>(std::floor(x + 0.5)),
                         static_cast<std::int64_t>(std::floor(y + 0.5)));
    }
    std::vector<Point> ring;
    // Consecutive equal points are kept only once, so rounding that lands twice on one pixel
    // leaves no repeat.
    const auto add = [&ring](std::int64_t x, std::int64_t y) {
        const Point p{static_cast<int>(x), static_cast<int>(y)};
        if (ring.empty() || !(ring.back() == p)) ring.push_back(p);
    };
    // The quarter is added as computed, then mirrored across the vertical line in reverse, across
    // both lines, and across the horizontal line in reverse, so the ring runs round without jumps.
    for (std::size_t i = 0; i <= quarter; ++i)
        add(arc[i].first, arc[i].second);
    for (std::size_t i = quarter + 1; i-- > 0;)
        add(twiceX - arc[i].first, arc[i].second);
    for (std::size_t i = 0; i <= quarter; ++i)
        add(twiceX - arc[i].first, twiceY - arc[i].second);
    for (std::size_t i = quarter + 1; i-- > 0;)
        add(arc[i].first, twiceY - arc[i].second);
    // The end point, equal to the start, is dropped.
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    // An ellipse that rounds to a single pixel is set as that pixel in the pen colour.
    if (ring.size() == 1) {
        SetPixel(ring[0], pen_.colour);
        return;
    }
    Outline(ring, true);
}

}  // namespace platform
