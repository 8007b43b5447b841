/*
 * Lays out and draws the terrain profile in a strip of the position page. LayOutProfile fixes the
 * strip from the page layout and builds a ProfileScale from the input's altitudes and length. It
 * then fills a ProfileDrawing, in canvas pixels, with the ground polygon, the glide lines, the
 * distance ticks and the top of the scale bar. DrawProfile paints that drawing with no further
 * arithmetic. The free helpers around them choose the profile's length, the sample buffer's size,
 * a leg's glide paths and the speeds used along the track.
 */
#include "frame/position_profile.h"

#include <algorithm>
#include <cmath>

#include "core/terrain_sampling.h"

namespace frame {
namespace {

using platform::Point;

constexpr int kProfileLeft = 24;
// Pixels by which the large profile's strip reaches higher than the normal one, before the height
// cap below is applied.
constexpr int kLargeExtra = 46;
constexpr int kMaxStripHeight = 120;
// Smallest altitude span the strip's height stands for, so flat ground with the glider at ground
// level still gives a finite scale.
constexpr float kMinimumSpanFeet = 50.0F;
constexpr int kScaleBarX = 22;
constexpr platform::Colour kGroundEdge = platform::Colour::FromColorref(0x808080);
constexpr platform::Colour kGroundFill{0xC8, 0xB4, 0x8C};
constexpr platform::Colour kGlideLine{0x00, 0x00, 0xC0};

// Where altitudes (feet) and distances (km) of the profile fall in its
// strip: the lowest ground on the bottom line, the highest ground or the
// glider's altitude, whichever is higher, on the top line; the length of
// the profile across the strip right of its scale.
struct ProfileScale {
    // For example, a strip 100 px tall, lowest 1000 ft, highest 1400 ft and altitude 2000 ft give
    // a 1000 ft span, 0.1 px per foot and Y(1500) = bottom - 50. pixelsPerKm spreads the length
    // from x 24 to the strip's right edge; LayOutProfile checks that lengthKm is positive.
    ProfileScale(const ProfileInput& input, const platform::PixelRect& strip)
        : bottom(strip.bottom),
          lowest(input.lowest),
          feetScale(static_cast<double>(strip.bottom - strip.top) /
                    std::max<double>(std::max(input.altitude, input.highest) - input.lowest,
                                     kMinimumSpanFeet)),
          pixelsPerKm((strip.right - kProfileLeft) / static_cast<double>(input.lengthKm)) {}

    // The position is clamped before rounding so an extreme altitude cannot overflow the int
    // conversion; the result may still lie far outside the strip.
    int Y(double feet) const {
        const double at = bottom - (feet - lowest) * feetScale;
        return static_cast<int>(std::lround(std::clamp(at, -1.0e6, 1.0e6)));
    }
    // Distances are clamped to 0-100000 km before scaling, so a negative distance lands on the
    // left margin.
    int X(double km) const {
        return kProfileLeft +
               static_cast<int>(std::lround(std::clamp(km, 0.0, 1.0e5) * pixelsPerKm));
    }

    int bottom;
    float lowest;
    double feetScale;  // pixels per foot
    double pixelsPerKm;
};

// The ground samples spread evenly across the strip, a missing one at the
// lowest ground, closed along the bottom line.
void LayOutGround(ProfileDrawing& drawing, const ProfileInput& input, const ProfileScale& scale) {
    const std::size_t count = input.ground.size();
    const int width = drawing.strip.right;
    // LayOutProfile guarantees at least two samples, so the divisor is positive. For example,
    // width 240 and 22 samples give a step of 216 / 21, about 10.3 px.
    const double step = static_cast<double>(width - kProfileLeft) / static_cast<double>(count - 1);
    drawing.ground.reserve(count + 2);
    // The polygon starts and ends on the bottom line at both ends, which closes the fill beneath
    // the ground.
    drawing.ground.push_back({kProfileLeft, scale.bottom});
    for (std::size_t i = 0; i < count; ++i) {
        const float sample =
            input.ground[i] == core::kMissingSample ? scale.lowest : input.ground[i];
        const int x = kProfileLeft + static_cast<int>(std::lround(step * static_cast<double>(i)));
        // A point that would fall below the bottom line is held on it, and a missing sample,
        // replaced by the lowest ground, sits on it too.
        drawing.ground.push_back({x, std::min(scale.Y(sample), scale.bottom)});
    }
    drawing.ground.push_back({width, scale.bottom});
}

// Each glide path from the glider's altitude at the left, and a line to
// each glide end at the profile's far end; a path ends where it goes under
// the bottom line or at a spot that is not a number.
void LayOutGlideLines(ProfileDrawing& drawing, const ProfileInput& input,
                      const ProfileScale& scale) {
    const int bottom = scale.bottom;
    // The paths are copied so the glide ends can be appended, each as a one-spot path at the
    // profile's far end.
    std::vector<std::vector<GlideSpot>> paths = input.glidePaths;
    for (const float end : input.glideEnds)
        paths.push_back({{input.lengthKm, end}});
    for (const std::vector<GlideSpot>& path : paths) {
        // Each path restarts at the glider's altitude on the left margin; every later spot
        // continues from the one before it.
        Point from{kProfileLeft, scale.Y(input.altitude)};
        for (const GlideSpot& spot : path) {
            if (!std::isfinite(spot.km) || !std::isfinite(spot.feet)) break;
            Point to{scale.X(spot.km), scale.Y(spot.feet)};
            // The test on from.y keeps the interpolation below from dividing by zero. For example,
            // from (24, 50) to (200, 130) with bottom 100 gives t = 0.625 and an end at (134,
            // 100).
            const bool underground = to.y > bottom && to.y != from.y;
            if (underground) {
                // The line ends where it meets the bottom line.
                const double t = static_cast<double>(bottom - from.y) / (to.y - from.y);
                to = {from.x + static_cast<int>(std::lround(t * (to.x - from.x))), bottom};
            }
            drawing.lines.push_back({from, to});
            // Once a path is cut at the bottom line, its remaining spots are dropped.
            if (underground) break;
            from = to;
        }
    }
}

// The distance ticks and the top of the altitude scale bar.
void LayOutTicks(ProfileDrawing& drawing, const ProfileInput& input, const ProfileScale& scale,
                 const ProfileUnits& units) {
    // Ticks every 10 distance units, or every 5 for miles.
    const double tickKm = (units.unitDist == 2 ? 10.0 : 5.0) / std::max(units.kmToUnit, 1e-6F);
    // The spacing is 10 units for unitDist 2 and 5 otherwise, turned into km through kmToUnit,
    // which is floored at 1e-6. Ticks lie strictly inside the length, with none at 0 or at the far
    // end.
    for (double km = tickKm; km < input.lengthKm; km += tickKm) {
        drawing.ticks.push_back(kProfileLeft +
                                static_cast<int>(std::lround(km * scale.pixelsPerKm)));
    }
    // The bar rises barFeet of altitude from the bottom line, and its top is kept no higher than
    // the strip's top.
    const double barFeet = units.unitAlt != 0 ? 984.0 : 1000.0;
    drawing.scaleBarTop = std::max(
        drawing.strip.top, scale.bottom - static_cast<int>(std::lround(barFeet * scale.feetScale)));
}

}  // namespace

float ProfileLengthKm(std::optional<float> firstLegKm) {
    // The profile is lengthened to the first leg plus 2 km only when that leg is longer than
    // kProfileLengthKm - 2 and shorter than 200 km; otherwise, and when there is no leg, the fixed
    // length is used.
    if (firstLegKm && *firstLegKm > kProfileLengthKm - 2.0F && *firstLegKm < 200.0F) {
        return *firstLegKm + 2.0F;
    }
    return kProfileLengthKm;
}

std::size_t ProfileBufferSize(std::size_t held, std::size_t samples) {
    // The buffer keeps its size unless it holds fewer than samples + 5 entries, in which case it
    // grows to samples + 20. For example, 100 held and 100 samples give 120, while 110 held is
    // kept.
    return held < samples + 5 ? samples + 20 : held;
}

std::vector<std::vector<GlideSpot>> LegGlidePaths(const LegGlides& legs) {
    // Each path ends at the destination at the altitude minus both margins. When the leg ends
    // before the destination (0 < legKm < distanceKm), a spot at the turn, at the altitude minus
    // the first margin, comes first. For example, altitude 3000, margins {200, 300} and a 20 km
    // leg of 50 km give (20, 2800), then (50, 2500).
    const auto path = [&legs](const std::array<float, 2>& margins) {
        std::vector<GlideSpot> spots;
        const float atTurn = legs.altitude - margins[0];
        if (legs.legKm > 0.0F && legs.legKm < legs.distanceKm) {
            spots.push_back({legs.legKm, atTurn});
            spots.push_back({legs.distanceKm, atTurn - margins[1]});
        } else {
            spots.push_back({legs.distanceKm, atTurn - margins[1]});
        }
        return spots;
    };
    std::vector<std::vector<GlideSpot>> paths{path(legs.margins)};
    // The second path, with the final glide margins, is added only when the polar is in use and
    // those margins are given.
    if (legs.usePolar && legs.finalGlideMargins) paths.push_back(path(*legs.finalGlideMargins));
    return paths;
}

TrackGlideSpeeds ChooseTrackGlideSpeeds(bool useConstantGlideSpeed, float constantSpeed,
                                        float indicatedAirspeed, float groundSpeedToFly) {
    // The constant speed replaces the indicated airspeed only when it is enabled and positive; the
    // ground speed to fly is passed through unchanged.
    const bool constant = useConstantGlideSpeed && constantSpeed > 0.0F;
    return {constant ? constantSpeed : indicatedAirspeed, groundSpeedToFly};
}

std::optional<ProfileDrawing> LayOutProfile(const ProfileInput& input, const PositionLayout& layout,
                                            int width, const ProfileUnits& units) {
    const std::size_t count = input.ground.size();
    // The negated test also rejects a NaN length. Fewer than two samples, or a width not beyond
    // the left margin, give no drawing.
    if (count < 2 || width <= kProfileLeft || !(input.lengthKm > 0.0F)) return std::nullopt;

    ProfileDrawing drawing;
    const int bottom = layout.glideLine.bottom;
    // The strip runs from the destination line's top (46 px higher for the large profile) to the
    // glide line's bottom, and is at most 120 px tall.
    int top = layout.destinationLine.top - (input.large ? kLargeExtra : 0);
    top = std::max(top, bottom - kMaxStripHeight);
    drawing.strip = {0, top, width, bottom};
    const ProfileScale scale(input, drawing.strip);
    LayOutGround(drawing, input, scale);
    LayOutGlideLines(drawing, input, scale);
    LayOutTicks(drawing, input, scale, units);
    return drawing;
}

void DrawProfile(platform::Canvas& canvas, const ProfileDrawing& drawing, std::wstring_view label,
                 const platform::Font& rotatedFont) {
    // The guard restores the canvas's state on return, so the clip, pens, brush and font set here
    // do not carry over into later painting.
    const platform::Canvas::StateGuard guard(canvas);
    // Clipping to the strip keeps glide lines that leave it from painting over the fields.
    canvas.ClipTo(drawing.strip);
    canvas.FillRect(drawing.strip, platform::Brush::Solid(platform::kWhite));
    canvas.SetPen(platform::Pen::Solid(kGroundEdge));
    canvas.SetBrush(platform::Brush::Solid(kGroundFill));
    canvas.Polygon(drawing.ground);
    canvas.SetPen(platform::Pen::Solid(kGlideLine, 2));
    for (const ProfileDrawing::Line& line : drawing.lines) {
        canvas.MoveTo(line.from);
        canvas.LineTo(line.to);
    }
    // Ticks are 6 px tall and stand on the strip's last pixel row, like the scale bar.
    const int bottom = drawing.strip.bottom - 1;
    canvas.SetPen(platform::Pen::Solid(platform::kBlack));
    for (const int x : drawing.ticks) {
        canvas.MoveTo({x, bottom});
        canvas.LineTo({x, bottom - 6});
    }
    canvas.SetPen(platform::Pen::Solid(platform::kBlack, 2));
    canvas.MoveTo({kScaleBarX, bottom});
    canvas.LineTo({kScaleBarX, drawing.scaleBarTop});
    canvas.SetFont(rotatedFont);
    canvas.SetBackgroundMode(platform::BackgroundMode::kTransparent);
    canvas.SetTextColour(platform::kBlack);
    // The label starts near the left edge just above the bottom and is drawn in the rotated font.
    canvas.DrawTextAt({1, bottom - 2}, label);
}

}  // namespace frame
