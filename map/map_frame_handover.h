#pragma once
// The map's finished canvas handed from the render thread to the UI thread
// together with the transform it was drawn with, and where such a canvas
// lands in a frame shown with another transform.
//
// The map moves on while a canvas is drawn (the view recentres on the
// glider, zooms, or follows a new fix), so the canvas the paint finds may
// belong to the transform before. Whatever the paint lays over it (the
// aircraft, the GOTO line, the task layer, the newest track points) is
// projected with the frame's own transform; the canvas is therefore moved
// (and scaled) to that transform, never shown where an older one put it.
//
// Any thread may call any member. The hand-over's lock is taken after this
// one's; the track thread draws on Canvases() under that lock alone.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "mapdata/map_draw_state.h"
#include "platform/canvas.h"
#include "platform/canvas_handover.h"

namespace map {

// Where the pixels of a canvas drawn with one transform land under another
// of the same rotation: a pixel p of the canvas goes to scale x p + offset.
struct CanvasPlacement {
    double scale = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};

// The placement of a canvas drawn with `drawnFor` in a frame shown with
// `shown`, exact at the frame's centre (the gnomonic projections about two
// centres a thermal apart differ by far less than a pixel); none when the
// two turn the map differently.
std::optional<CanvasPlacement> PlaceCanvas(const mapdata::MapDrawState& drawnFor,
                                           const mapdata::MapDrawState& shown);

class MapFrameHandover {
  public:
    // Makes `finished`, drawn with `drawnFor`, the canvas readers get;
    // returns the one it replaces, or null.
    std::unique_ptr<platform::Canvas> Publish(std::unique_ptr<platform::Canvas> finished,
                                              const mapdata::MapDrawState& drawnFor);

    // The finished canvas's pixels and transform, under the locks; false,
    // without calling reader, while none was published.
    bool Read(const std::function<void(const platform::Image&, const mapdata::MapDrawState&)>&
                  reader) const;

    // Draws on the finished canvas (its mark as CanvasHandover gives it),
    // with the transform it was drawn with; false while none was published.
    bool Draw(const std::function<void(platform::Canvas&, platform::Point& mark,
                                       const mapdata::MapDrawState&)>& writer);

    // The canvases alone: the stored track is drawn on them with the
    // transform of the render that started it.
    platform::CanvasHandover& Canvases() { return canvases_; }
    const platform::CanvasHandover& Canvases() const { return canvases_; }

  private:
    mutable std::mutex lock_;
    mapdata::MapDrawState drawnFor_;
    platform::CanvasHandover canvases_;
};

}  // namespace map
