/*
 * Builds each map frame on a canvas by stacking layers in a fixed order: the back canvas, moved
 * and scaled when it was drawn for another transform, then the GOTO line, the task layer by AND,
 * the reachable outline by XOR, the sprites, and the button column with the scale text and the
 * wind disc. ComposeFromHandover reads the back canvas and, when shown, the outline through their
 * readers and runs ComposeMapFrame inside those reads, falling back to a white map when nothing
 * was handed over. TaskLayerCanvas keeps the task layer's canvas, making it anew only on a size
 * change.
 */
#include "map/map_compose.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/map_draw_math.h"
#include "map/map_view_model.h"
#include "map/task_layer_draw.h"

namespace map {

std::optional<int> WindDiscTop(int layoutClass, int navDisplay) {
    // Outside layout class 2 the disc stays at kWindDiscTop, 154. In class 2, navigation display 1
    // hides it and 2 lifts it to 154 - 24 = 130; any other display keeps 154.
    if (layoutClass != 2) return kWindDiscTop;
    if (navDisplay == 1) return std::nullopt;
    return navDisplay == 2 ? kWindDiscTop - 24 : kWindDiscTop;
}

platform::Colour WindDiscColour(float speedKt) {
    // Green is also where any value the switch does not name ends up.
    switch (WindDiscFor(speedKt)) {
        case WindDisc::kYellow:
            return {255, 255, 0};
        case WindDisc::kRed:
            return {255, 0, 0};
        case WindDisc::kGreen:
            break;
    }
    return {0, 255, 0};
}

void DrawScaleText(platform::Canvas& canvas, const std::string& text, int right, int labelBottom,
                   const platform::Font& font) {
    // An empty text returns before the font or colours are touched. The text box runs from the
    // button column to `right` and down to labelBottom; the transparent mode lets the background
    // show between letters.
    if (text.empty()) return;
    canvas.SetFont(font);
    canvas.SetBackgroundMode(platform::BackgroundMode::kTransparent);
    canvas.SetTextColour(platform::kBlack);
    canvas.DrawText(text, {kButtonColumn, 0, right, labelBottom},
                    platform::kTextRight | platform::kTextBottom);
}

void DrawWindIndicator(platform::Canvas& canvas, const ComposeLayers& layers) {
    // Both a wind estimate and a top are needed. The 22-pixel strip is cleared to the column's
    // colour first so an older disc does not show through, and the null pen draws the disc without
    // an outline.
    if (!layers.wind || !layers.windTop) return;
    const int y = *layers.windTop;
    canvas.FillRect({0, y, kButtonColumn, y + 22}, platform::Brush::Solid(layers.background));
    canvas.SetPen(platform::Pen{platform::Pen::Style::kNull, 1, platform::kBlack});
    canvas.SetBrush(platform::Brush::Solid(WindDiscColour(layers.wind->speedKt)));
    canvas.Ellipse({1, y, 23, y + 22});
    // Without an arrow table, or with an empty arrow for the sector, the disc is drawn bare.
    if (layers.windArrows == nullptr) return;
    const int sector = WindArrowSector(layers.wind->directionDeg, layers.rotationDeg);
    const platform::Image& arrow = (*layers.windArrows)[static_cast<std::size_t>(sector)];
    if (!arrow.Empty()) canvas.DrawImage({-4, y - 5}, arrow);
}

namespace {

// A canvas scaled further than this (the switch between the cruise and
// the thermal scales) would show a few of its pixels as blocks: the map
// stays white until its own canvas comes.
constexpr double kMostCanvasScale = 4.0;

// The back canvas where the frame's transform puts it: as it is when it was
// drawn with that transform (or turned otherwise), else its map area moved
// and scaled over white.
void DrawBackCanvas(platform::Canvas& out, const platform::Image& back,
                    const ComposeLayers& layers) {
    const platform::Size size{out.Width(), out.Height()};
    const std::optional<CanvasPlacement> placement =
        layers.backDrawnFor ? PlaceCanvas(*layers.backDrawnFor, layers.state) : std::nullopt;
    // Beyond four times either way the map area becomes white, with the button column left as it
    // was.
    if (placement &&
        (placement->scale > kMostCanvasScale || placement->scale < 1.0 / kMostCanvasScale)) {
        out.FillRect({kButtonColumn, 0, size.width, size.height},
                     platform::Brush::Solid(platform::kWhite));
        return;
    }
    // place is called only when placement is set. With scale 2 and offsetX -100, the left edge 24
    // maps to -52.
    const auto place = [&](int v, double offset) {
        return static_cast<int>(std::lround(placement->scale * v + offset));
    };
    const platform::PixelRect from{kButtonColumn, 0, back.Width(), back.Height()};
    const platform::PixelRect to = placement
                                       ? platform::PixelRect{place(from.left, placement->offsetX),
                                                             place(from.top, placement->offsetY),
                                                             place(from.right, placement->offsetX),
                                                             place(from.bottom, placement->offsetY)}
                                       : from;
    // An unchanged placement, or no recorded transform, copies the whole canvas, button column
    // included.
    if (to == from) {
        out.Blit({0, 0}, size, back, {0, 0}, platform::RasterOp::kCopy);
        return;
    }
    out.FillRect({kButtonColumn, 0, size.width, size.height},
                 platform::Brush::Solid(platform::kWhite));
    // An equal size means a pure shift and takes a plain Blit, otherwise a stretch; the white
    // under it covers what the moved canvas leaves open.
    if (to.Width() == from.Width() && to.Height() == from.Height()) {
        out.Blit({to.left, to.top}, {from.Width(), from.Height()}, back, {from.left, from.top},
                 platform::RasterOp::kCopy);
    } else {
        out.StretchBlit(to, back, from);
    }
}

}  // namespace

void ComposeMapFrame(platform::Canvas& out, const platform::Image* back, const ComposeLayers& layers) {
    const platform::Size size{out.Width(), out.Height()};
    out.ResetClip();
    // An empty area leaves the whole canvas drawable; otherwise only the given parts change.
    if (!layers.area.empty()) out.ClipToParts(layers.area);
    if (back != nullptr && !back->Empty()) {
        DrawBackCanvas(out, *back, layers);
    } else {
        out.FillRect(out.Bounds(), platform::Brush::Solid(platform::kWhite));
    }
    if (layers.gotoLine) {
        DrawGotoLine(out, layers.state, layers.gotoLine->aircraft, layers.gotoLine->target,
                     {kButtonColumn, 0, size.width, size.height});
    }
    // AND keeps the frame where the task layer is white and darkens only where the task is drawn;
    // the XOR below likewise leaves the frame alone where the reachable image is black.
    if (layers.taskLayer != nullptr && !layers.taskLayer->Empty()) {
        out.Blit({0, 0}, size, *layers.taskLayer, {0, 0}, platform::RasterOp::kAnd);
    }
    if (layers.reachable != nullptr && !layers.reachable->Empty()) {
        out.Blit({0, 0}, size, *layers.reachable, {0, 0}, platform::RasterOp::kXor);
    }
    for (const MapSprite* sprite : layers.sprites) {
        if (sprite != nullptr) sprite->Draw(out);
    }
    // The column is filled after the map layers so nothing drawn on the map stays in it, and the
    // scale text and disc follow so they stay on top.
    out.FillRect({0, 0, kButtonColumn, size.height}, platform::Brush::Solid(layers.background));
    DrawScaleText(out, layers.scaleText, size.width, layers.labelBottom, layers.font);
    DrawWindIndicator(out, layers);
    out.Finish();
}

namespace {

// The frame from the pixels `read` hands to its composer while it holds
// them, with the outline's image when it is shown.
template <class Read>
bool ComposeFromPixels(platform::Canvas& out, const Read& read,
                       const glide::CReachableOutline* outline, ComposeLayers& layers) {
    const auto compose = [&](const platform::Image* pixels) {
        if (outline == nullptr || !outline->Shown()) {
            ComposeMapFrame(out, pixels, layers);
            return;
        }
        outline->ReadBitmap([&](const platform::Image& reach) {
            // The outline's image is valid only inside this callback; layers is the caller's
            // by-value copy, so the pointer does not outlive the frame.
            layers.reachable = &reach;
            ComposeMapFrame(out, pixels, layers);
        });
    };
    // read gives false when nothing was handed over; the frame is then composed with no back
    // pixels, leaving the map area white.
    if (read(compose)) return true;
    compose(nullptr);
    return false;
}

}  // namespace

bool ComposeFromHandover(platform::Canvas& out, const platform::CanvasHandover& back,
                         const glide::CReachableOutline* outline, ComposeLayers layers) {
    const auto read = [&](const auto& compose) {
        return back.Read([&](const platform::Image& pixels) { compose(&pixels); });
    };
    return ComposeFromPixels(out, read, outline, layers);
}

bool ComposeFromHandover(platform::Canvas& out, const MapFrameHandover& back,
                         const glide::CReachableOutline* outline, ComposeLayers layers) {
    const auto read = [&](const auto& compose) {
        return back.Read([&](const platform::Image& pixels, const mapdata::MapDrawState& drawnFor) {
            // Recording the transform the pixels were drawn for lets DrawBackCanvas move and scale
            // them to the frame.
            layers.backDrawnFor = drawnFor;
            compose(&pixels);
        });
    };
    return ComposeFromPixels(out, read, outline, layers);
}

void TaskLayerCanvas::Render(const nav::TaskState& tasks, int width, int height,
                             const mapdata::MapDrawContext& context, int lineWidth) {
    // A width below the button column or an empty height keeps the previous canvas and pixels.
    if (width < kButtonColumn || height <= 0) return;
    // The canvas is made anew only on a size change; one that is not valid is dropped so Pixels
    // returns null.
    if (!canvas_ || canvas_->Width() != width || canvas_->Height() != height) {
        canvas_ = std::make_unique<platform::Canvas>(width, height);
    }
    if (!canvas_->Valid()) {
        canvas_.reset();
        return;
    }
    canvas_->ResetClip();
    // White is what the AND in ComposeMapFrame leaves the map unchanged by.
    canvas_->FillRect(canvas_->Bounds(), platform::Brush::Solid(platform::kWhite));
    DrawCurrentTaskLayer(*canvas_, tasks, context, lineWidth, true);
    canvas_->Finish();
}

const platform::Image* TaskLayerCanvas::Pixels() const {
    if (!canvas_) return nullptr;
    // as_const selects the const Pixels of the canvas.
    return &std::as_const(*canvas_).Pixels();
}

}  // namespace map
