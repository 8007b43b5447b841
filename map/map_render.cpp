/*
 * Draws the map's element lists onto an off-screen canvas, on a worker thread. RenderMapLayers
 * paints the background and the button column. Under the list lock's drawing hold it then walks
 * each list through its cull index with DrawElementList, timing each layer when asked.
 * MapRenderThread::Run reuses the spare canvas when the size matches and renders onto it. A
 * stopped canvas is kept as the spare; a finished one is published through handover, whatever
 * Publish returns becomes the spare, and the track thread starts.
 */
#include "map/map_render.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <utility>

#include "map/map_view_model.h"
#include "map/map_worker.h"

namespace map {
namespace {

using Clock = std::chrono::steady_clock;

void FillBackground(platform::Canvas& canvas, const MapRenderInput& input) {
    canvas.ResetClip();
    // The area right of the button column is white; the column itself takes the background colour,
    // cut to the canvas width.
    if (input.width > kButtonColumn) {
        canvas.FillRect({kButtonColumn, 0, input.width, input.height},
                        platform::Brush::Solid(platform::kWhite));
    }
    canvas.FillRect({0, 0, std::min(input.width, kButtonColumn), input.height},
                    platform::Brush::Solid(input.background));
}

}  // namespace

bool DrawElementList(const mapdata::ElementList& list, mapdata::CullIndex& index,
                     std::uint64_t changes, const mapdata::MapDrawContext& context,
                     const std::atomic<bool>& stop) {
    // The index is rebuilt when it cannot answer for this list and change count.
    if (!index.Answers(list, changes)) index.Build(list, changes);
    const auto candidates = index.Candidates(context.state.scale, context.state.visibleBox);
    // Each element is asked for from memory this many candidates before its
    // draw, and what it points to half as many.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = candidates.size();
    // Warm-up: the first kAhead elements, and the data of the first kAhead/2, are requested before
    // any draw.
    for (std::size_t j = 0; j < std::min(count, kAhead); ++j)
        mapdata::PrefetchElement(list[candidates[j]].get());
    for (std::size_t j = 0; j < std::min(count, kAhead / 2); ++j)
        mapdata::PrefetchElementData(*list[candidates[j]], index.LabelLines(candidates[j]));
    for (std::size_t j = 0; j < count; ++j) {
        // Example: at j = 0, element 8 and the data of element 4 are requested, so the lead stays
        // the same.
        if (j + kAhead < count) mapdata::PrefetchElement(list[candidates[j + kAhead]].get());
        if (j + kAhead / 2 < count) {
            const std::uint32_t ahead = candidates[j + kAhead / 2];
            mapdata::PrefetchElementData(*list[ahead], index.LabelLines(ahead));
        }
        // Checked before each element, so a stop ends the list within one draw.
        if (stop.load(std::memory_order_relaxed)) return false;
        mapdata::DrawMapElement(*list[candidates[j]], context, index.LabelLines(candidates[j]));
    }
    return true;
}

RenderOutcome RenderMapLayers(platform::Canvas& canvas, MapLists& lists, const MapRenderInput& input,
                              const std::atomic<bool>& stop, LayerTimes* times) {
    RenderOutcome outcome;
    FillBackground(canvas, input);
    if (!input.mapLoaded) return outcome;
    // Elements never draw over the button column.
    canvas.ExcludeClip({0, 0, kButtonColumn, input.height});
    mapdata::MapDrawContext context = input.draw;
    context.canvas = &canvas;
    context.labelCell = mapdata::LabelCell(canvas, context);
    mapdata::ArcShapes arcShapes;
    context.arcShapes = &arcShapes;
    mapdata::PolyScratch polyScratch;
    context.polyScratch = &polyScratch;
    if (input.drawElements) {
        auto last = Clock::now();
        const auto lap = [&](std::size_t layer) {
            const auto now = Clock::now();
            if (times != nullptr) {
                times->ms[layer] = std::chrono::duration<double, std::milli>(now - last).count();
            }
            last = now;
        };
        // The hold covers only the element and waypoint passes.
        const MapListLock::DrawingHold hold(lists.MapLock);
        const std::uint64_t changes = lists.MapLock.Changes();
        const auto draw = [&](const mapdata::ElementList& list, mapdata::CullIndex& index) {
            return DrawElementList(list, index, changes, context, stop);
        };
        // Once a layer stops, going stays false and the later layers are skipped, though their
        // laps are still taken.
        bool going = draw(lists.symbols17, lists.cull.symbols17);
        lap(0);
        going = going && draw(lists.zones, lists.cull.zones);
        lap(1);
        if (input.overlayShown) {
            going = going && draw(lists.symbols27, lists.cull.symbols27);
            lap(2);
            going = going && draw(lists.overlay, lists.cull.overlay);
            lap(3);
        }
        going = going && draw(lists.general, lists.cull.general);
        lap(4);
        if (going && input.drawWaypoints) input.drawWaypoints(context);
        lap(5);
        // Also catches a stop that came after the last element was drawn.
        outcome.stopped = !going || stop.load();
    }
    canvas.ResetClip();
    // After the clip is reset, the button column is repainted from the top down to labelBottom.
    canvas.FillRect({0, 0, kButtonColumn, input.labelBottom}, platform::Brush::Solid(input.background));
    return outcome;
}

MapRenderThread::~MapRenderThread() { Stop(); }

void MapRenderThread::Start(MapRenderInput input) {
    Stop();
    thread_.Start([this, input = std::move(input)](std::stop_token token) {
        // The layers poll a flag of their own, set by the stop.
        std::atomic<bool> stop{false};
        const std::stop_callback halt(token, [&stop] { stop = true; });
        exitCode_ = Run(input, stop);
        // Text made this thread a font map of its own; it goes with it.
        pango_cairo_font_map_set_default(nullptr);
    });
}

void MapRenderThread::Stop() {
    // The render is joined first, so Run cannot start the track thread after it was stopped.
    StopAndWait(thread_);
    track_.Stop();
}

platform::Size MeasureLabelExtent(platform::Canvas& canvas, const platform::Font& font) {
    canvas.SetFont(font);
    return canvas.TextExtent(std::string_view("WOWOWO"));
}

int MapRenderThread::Run(const MapRenderInput& input, const std::atomic<bool>& stop) {
    std::unique_ptr<platform::Canvas> canvas = std::move(spare_);
    // A size change drops the spare canvas for a new one.
    if (!canvas || canvas->Width() != input.width || canvas->Height() != input.height) {
        canvas = std::make_unique<platform::Canvas>(input.width, input.height);
    }
    // 8: no canvas could be made, the same code as no map.
    if (!canvas->Valid()) return 8;
    canvas->UseTextRuns(&textRuns_);
    textRuns_.BeginFrame();
    const RenderOutcome outcome = RenderMapLayers(*canvas, lists_, input, stop);
    if (outcome.stopped || stop.load()) {
        // A stopped frame is kept as the spare and never published.
        spare_ = std::move(canvas);
        return 9;
    }
    spare_ = handover.Publish(std::move(canvas), input.draw.state);
    if (input.mapLoaded && input.track) track_.Start(*input.track);
    if (onFinished) onFinished();
    return input.mapLoaded ? 9 : 8;
}

}  // namespace map
