// Lines of the canvas: thin pens rasterised here, wide pens stroked by cairo.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/canvas.h"
#include "platform/canvas_clip.h"

namespace platform {
namespace {

__extension__ using Wide = __int128;

constexpr int kDashOn = 18;
constexpr int kDashPeriod = 24;

// The range of steps i (0 <= i < count) whose major coordinate
// start + i * step lies in [low, high).
bool StepRange(std::int64_t start, int step, std::int64_t low, std::int64_t high,
               std::int64_t count, std::int64_t& first, std::int64_t& last) {
    if (step > 0) {
        first = low - start;
        last = high - 1 - start;
    } else {
        first = start - (high - 1);
        last = start - low;
    }
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, count - 1);
    return first <= last;
}

// The minor offset of step i is q(i) = floor((2 i minor + major) / (2 major)),
// which never falls as i grows.

// ceil(a / b) for a >= 0, b > 0, no more than `cap`.
std::int64_t CeilQuotient(Wide a, Wide b, std::int64_t cap) {
    const Wide q = (a + b - 1) / b;
    return q > cap ? cap : static_cast<std::int64_t>(q);
}

// The first step whose minor offset is at least t (`count` when none is
// before it): q(i) >= t exactly when 2 i minor >= major (2 t - 1).
std::int64_t FirstStepReaching(std::int64_t t, std::int64_t minor, std::int64_t major,
                               std::int64_t count) {
    if (t <= 0) return 0;
    if (minor == 0) return count;
    return CeilQuotient(static_cast<Wide>(major) * (2 * static_cast<Wide>(t) - 1),
                        2 * static_cast<Wide>(minor), count);
}

// The last step whose minor offset is at most t (-1 when none): q(i) <= t
// exactly when 2 i minor < major (2 t + 1).
std::int64_t LastStepWithin(std::int64_t t, std::int64_t minor, std::int64_t major,
                            std::int64_t count) {
    if (t < 0) return -1;
    if (minor == 0) return count - 1;
    return CeilQuotient(static_cast<Wide>(major) * (2 * static_cast<Wide>(t) + 1),
                        2 * static_cast<Wide>(minor), count) -
           1;
}

// k = q(first) and the error term 2 first minor + major - 2 major k, in
// 64 bits when the product fits.
void StepAt(std::int64_t first, std::int64_t minor, std::int64_t major, std::int64_t& k,
            std::int64_t& error) {
    constexpr std::int64_t kSmall = std::int64_t{1} << 30;
    if (first < kSmall && minor < kSmall && major < kSmall) {
        const std::int64_t numerator = 2 * first * minor + major;
        k = numerator / (2 * major);
        error = numerator - k * 2 * major;
        return;
    }
    const Wide twice = static_cast<Wide>(2) * major;
    const Wide numerator = static_cast<Wide>(2) * first * minor + major;
    k = static_cast<std::int64_t>(numerator / twice);
    error = static_cast<std::int64_t>(numerator - static_cast<Wide>(k) * twice);
}

// A line's steps along its longer (major) axis and across it.
struct LineAxes {
    bool xMajor = true;
    std::int64_t major = 0;
    std::int64_t minor = 0;
    int majorStep = 1;
    int minorStep = 1;
};

LineAxes AxesOf(Point from, Point to) {
    const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
    const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    return {xMajor, xMajor ? std::llabs(dx) : std::llabs(dy),
            xMajor ? std::llabs(dy) : std::llabs(dx), (xMajor ? dx : dy) < 0 ? -1 : 1,
            (xMajor ? dy : dx) < 0 ? -1 : 1};
}

// The steps [first, last] of the line from `from` whose pixels lie in keep;
// false when there are none.
bool KeptSteps(Point from, const LineAxes& line, const PixelRect& keep, std::int64_t& first,
               std::int64_t& last) {
    const bool xMajor = line.xMajor;
    const std::int64_t majorStart = xMajor ? from.x : from.y;
    const std::int64_t minorStart = xMajor ? from.y : from.x;
    const std::int64_t minorLow = xMajor ? keep.top : keep.left;
    const std::int64_t minorHigh = xMajor ? keep.bottom : keep.right;
    if (!StepRange(majorStart, line.majorStep, xMajor ? keep.left : keep.top,
                   xMajor ? keep.right : keep.bottom, line.major, first, last))
        return false;
    // The minor coordinate moves one way only: a line with both ends inside
    // the minor range stays inside it, another is cut to the steps that are.
    const std::int64_t minorEnd = minorStart + line.minorStep * line.minor;
    if (std::min(minorStart, minorEnd) < minorLow || std::max(minorStart, minorEnd) >= minorHigh) {
        const std::int64_t low =
            line.minorStep > 0 ? minorLow - minorStart : minorStart - (minorHigh - 1);
        const std::int64_t high =
            line.minorStep > 0 ? minorHigh - 1 - minorStart : minorStart - minorLow;
        first = std::max(first, FirstStepReaching(low, line.minor, line.major, line.major));
        last = std::min(last, LastStepWithin(high, line.minor, line.major, line.major));
        if (first > last) return false;
    }
    return true;
}

// The error term of the walk: Advance says when a step also moves one
// pixel across.
struct StepError {
    std::int64_t error;
    std::int64_t step;
    std::int64_t wrap;
    bool Advance() {
        error += step;
        if (error < wrap) return false;
        error -= wrap;
        return true;
    }
};

// The walk under a clip of several rectangles: each pixel at (x, y) is
// looked up by `inside` before it is set.
template <class InsideClip>
void WalkLookingUp(std::uint32_t* pixels, std::ptrdiff_t stride, const LineAxes& line,
                   std::int64_t x, std::int64_t y, StepError error, std::int64_t steps, int dash,
                   std::uint32_t argb, bool dashed, InsideClip inside) {
    const int xAlong = line.xMajor ? line.majorStep : 0;
    const int yAlong = line.xMajor ? 0 : line.majorStep;
    const int xAcross = line.xMajor ? 0 : line.minorStep;
    const int yAcross = line.xMajor ? line.minorStep : 0;
    for (std::int64_t i = 0; i < steps; ++i) {
        if ((!dashed || dash < kDashOn) && inside(static_cast<int>(x), static_cast<int>(y)))
            pixels[y * stride + x] = argb;
        if (++dash == kDashPeriod) dash = 0;
        x += xAlong;
        y += yAlong;
        if (error.Advance()) {
            x += xAcross;
            y += yAcross;
        }
    }
}

// The walk as an offset into the pixels, from `at`; the dashes are tested
// only when kDashed.
template <bool kDashed>
void WalkOffsets(std::uint32_t* const pixels, std::ptrdiff_t at, std::ptrdiff_t along,
                 std::ptrdiff_t across, StepError error, std::int64_t steps, int dash,
                 std::uint32_t argb) {
    for (std::int64_t i = 0; i < steps; ++i) {
        if constexpr (kDashed) {
            if (dash < kDashOn) pixels[at] = argb;
            if (++dash == kDashPeriod) dash = 0;
        } else {
            pixels[at] = argb;
        }
        at += along;
        if (error.Advance()) at += across;
    }
}

}  // namespace

void Canvas::MoveTo(Point to) {
    // One stroke per polyline: cairo strokes many short paths faster than
    // one long one that crosses itself.
    FlushStroke();
    position_ = to;
    dashPhase_ = 0;
    pathOpen_ = false;
}

void Canvas::LineTo(Point to) {
    const Point from = std::exchange(position_, to);
    if (!Valid() || pen_.style == Pen::Style::kNull) return;
    if (pen_.Thin()) {
        BeginPixels();
        ThinLine(from, to, pen_.colour.Argb(), pen_.style == Pen::Style::kDash, ThinLineTarget());
        EndPixels();
    } else
        WideLine(from, to);
}

void Canvas::Polyline(std::span<const Point> points) {
    if (points.empty()) return;
    MoveTo(points[0]);
    LineThrough(points.subspan(1));
}

void Canvas::LineThrough(std::span<const Point> points) {
    if (points.empty()) return;
    if (!Valid() || pen_.style == Pen::Style::kNull) {
        position_ = points.back();
        return;
    }
    if (!pen_.Thin()) {
        for (const Point to : points)
            WideLine(std::exchange(position_, to), to);
        return;
    }
    // Thin lines write the pixels themselves: cairo hands them over once
    // for the whole run.
    BeginPixels();
    const LineTarget target = ThinLineTarget();
    const std::uint32_t argb = pen_.colour.Argb();
    const bool dashed = pen_.style == Pen::Style::kDash;
    for (const Point to : points) {
        const Point from = std::exchange(position_, to);
        // A step of one pixel (most steps of an arc or a short line) sets
        // `from` alone, here rather than through the whole walk.
        const std::int64_t dx = static_cast<std::int64_t>(to.x) - from.x;
        const std::int64_t dy = static_cast<std::int64_t>(to.y) - from.y;
        if (std::max(std::llabs(dx), std::llabs(dy)) == 1) {
            if ((!dashed || dashPhase_ < kDashOn) && target.keep.Contains(from.x, from.y) &&
                (!target.lookUp || Inside(from.x, from.y)))
                target.pixels[from.y * target.stride + from.x] = argb;
            if (++dashPhase_ == kDashPeriod) dashPhase_ = 0;
            continue;
        }
        ThinLine(from, to, argb, dashed, target);
    }
    EndPixels();
}

void Canvas::Outline(std::span<const Point> points, bool closed) {
    if (pen_.style == Pen::Style::kNull || points.size() < 2) return;
    const Point position = position_;
    Polyline(points);
    if (closed) LineTo(points[0]);
    FlushStroke();
    MoveTo(position);
}

Canvas::LineTarget Canvas::ThinLineTarget() const {
    LineTarget target;
    target.pixels = static_cast<std::uint32_t*>(
        static_cast<void*>(cairo_image_surface_get_data(image_.Surface())));
    target.stride = image_.Stride() / static_cast<std::ptrdiff_t>(sizeof(std::uint32_t));
    target.keep = Bounds();
    if (clipped_ && clip_.empty()) {
        target.keep = {};
    } else if (clipped_ && clip_.size() == 1) {
        const PixelRect& only = clip_.front();
        target.keep = {std::max(only.left, 0), std::max(only.top, 0), std::min(only.right, Width()),
                       std::min(only.bottom, Height())};
    } else {
        target.lookUp = clipped_;
    }
    return target;
}

// One pixel for each step along the longer axis, from `from` up to but not
// including `to`: pixel i lies i steps along the major axis and
// floor((2 i minor + major) / (2 major)) steps along the minor one. The
// steps are cut to those inside the target's rectangle before any is
// walked, so the walk itself tests nothing but the dashes (and, under a
// clip of several rectangles, each pixel).
void Canvas::ThinLine(Point from, Point to, std::uint32_t argb, bool dashed,
                      const LineTarget& target) {
    const LineAxes line = AxesOf(from, to);
    if (line.major == 0) return;
    const int phase = dashPhase_;
    dashPhase_ = static_cast<int>((phase + line.major) % kDashPeriod);
    if (line.major == 1) {
        // One step (most steps of an arc or a short line): only `from`.
        if ((!dashed || phase < kDashOn) && target.keep.Contains(from.x, from.y) &&
            (!target.lookUp || Inside(from.x, from.y)))
            target.pixels[from.y * target.stride + from.x] = argb;
        return;
    }
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (!KeptSteps(from, line, target.keep, first, last)) return;

    // A line that starts on the canvas starts at step 0 (k 0, error major)
    // without a division.
    const std::int64_t majorStart = line.xMajor ? from.x : from.y;
    const std::int64_t minorStart = line.xMajor ? from.y : from.x;
    std::int64_t k = 0;
    StepError error{line.major, 2 * line.minor, 2 * line.major};
    if (first > 0) StepAt(first, line.minor, line.major, k, error.error);
    const std::int64_t along = majorStart + first * line.majorStep;
    const std::int64_t across = minorStart + k * line.minorStep;
    const std::int64_t x = line.xMajor ? along : across;
    const std::int64_t y = line.xMajor ? across : along;
    const std::int64_t steps = last - first + 1;
    const auto dash = static_cast<int>((phase + first) % kDashPeriod);
    if (target.lookUp) {
        WalkLookingUp(target.pixels, target.stride, line, x, y, error, steps, dash, argb, dashed,
                      [this](int px, int py) { return Inside(px, py); });
        return;
    }
    const std::ptrdiff_t alongOffset =
        line.xMajor ? line.majorStep : line.majorStep * target.stride;
    const std::ptrdiff_t acrossOffset =
        line.xMajor ? line.minorStep * target.stride : line.minorStep;
    const std::ptrdiff_t at = y * target.stride + x;
    if (dashed)
        WalkOffsets<true>(target.pixels, at, alongOffset, acrossOffset, error, steps, dash, argb);
    else
        WalkOffsets<false>(target.pixels, at, alongOffset, acrossOffset, error, steps, dash, argb);
}

void Canvas::WideLine(Point from, Point to) {
    // Pixel centres; the guard band keeps cairo's coordinates small.
    const auto cut = ClipSegmentToGuard({from.x + 0.5, from.y + 0.5}, {to.x + 0.5, to.y + 0.5},
                                        Width(), Height());
    if (!cut) {
        pathOpen_ = false;
        return;
    }
    if (!pathOpen_ || cut->fromCut) cairo_move_to(cairo_, cut->from.x, cut->from.y);
    cairo_line_to(cairo_, cut->to.x, cut->to.y);
    pathOpen_ = !cut->toCut;
    strokePending_ = true;
}

void Canvas::FlushStroke() {
    pathOpen_ = false;
    if (!strokePending_) return;
    strokePending_ = false;
    cairo_set_source_rgb(cairo_, pen_.colour.red / 255.0, pen_.colour.green / 255.0,
                         pen_.colour.blue / 255.0);
    cairo_set_line_width(cairo_, pen_.width);
    cairo_stroke(cairo_);
}

}  // namespace platform
