/*
 * Draws the flight track on canvases: diamond dots, line segments, a stored track read from a
 * TrackCache, and live points as they arrive. Colours come from a colour index halved and clamped
 * into the style's table. DrawStoredTrack reads records into turns of up to ten projected points
 * and passes each turn to CanvasHandover::Draw, which supplies the canvas and a shared last-dot
 * mark, so stored and live drawing measure spacing from the same point. TrackDrawThread runs
 * DrawStoredTrack on a worker thread with a flag cleared by stop requests, reports progress at
 * most every 100 ms and keeps the result in exitCode_.
 */
#include "map/track_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <thread>
#include <vector>

#include "map/map_view_model.h"
#include "map/map_worker.h"
#include "platform/thread_priority.h"
#include "services/track_cache.h"

namespace map {
namespace {

// Clamping to plus or minus 30000 before the int conversion keeps points far off screen
// representable: a projected x of 1e9 becomes 30000.
platform::Point ProjectTrackPoint(const mapdata::MapDrawState& state,
                                  const services::TrackCacheRecord& r) {
    const mapdata::ScreenPoint p = mapdata::ProjectToScreen(
        state, {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.z)});
    const auto clampPixel = [](float v) {
        return static_cast<int>(std::clamp(v, -30000.0F, 30000.0F));
    };
    return {clampPixel(p.x), clampPixel(p.y)};
}

}  // namespace

// Two indices share each entry: index 5 uses entry 2, any negative index uses entry 0, and
// anything past the table uses its last entry.
platform::Colour TrackColour(const TrackStyle& style, int colourIndex) {
    const int entry = std::clamp(colourIndex / 2, 0, mapdata::kTrackColourCount - 1);
    const mapdata::Rgb c = style.colours[static_cast<std::size_t>(entry)];
    return {c.red, c.green, c.blue};
}

// Returns false without drawing when the point lies in the button column, or when it lies within
// dotSpacing of lastDot and is not forced. The squared distance is computed in 64 bits because
// clamped coordinates 60000 apart would exceed int when squared.
bool DrawTrackDot(platform::Canvas& canvas, platform::Point& lastDot, platform::Point at, bool force,
                  int colourIndex, const TrackStyle& style) {
    if (at.x <= kButtonColumn) return false;
    const std::int64_t dx = at.x - lastDot.x;
    const std::int64_t dy = at.y - lastDot.y;
    const std::int64_t spacing = style.dotSpacing;
    if (!force && dx * dx + dy * dy <= spacing * spacing) return false;
    // Half-size is dotSize - 1, plus 1 when zoomed and 1 more for an odd index with lift shown,
    // then clamped to 0..16: dotSize 2, zoomed and odd gives 3.
    int r = style.dotSize - 1;
    if (style.zoomed) {
        ++r;
        if (colourIndex % 2 == 1 && style.showLiftInThermalMode) ++r;
    }
    r = std::clamp(r, 0, 16);
    const platform::Colour colour = TrackColour(style, colourIndex);
    // Each row y is a 1 px high rectangle of half-width r - |y|, with right and bottom edges
    // exclusive, which together form a diamond.
    for (int y = -r; y <= r; ++y) {
        const int half = r - std::abs(y);
        canvas.FillRect({at.x - half, at.y + y, at.x + half + 1, at.y + y + 1},
                        platform::Brush::Solid(colour));
    }
    // lastDot moves only when a dot is drawn, so spacing is measured from the last dot drawn, not
    // from the last point offered.
    lastDot = at;
    return true;
}

void DrawTrackSegment(platform::Canvas& canvas, platform::Point from, platform::Point to,
                      int colourIndex, const TrackStyle& style) {
    // Pen width is at least 1, even with a dot size of 0.
    canvas.SetPen(platform::Pen::Solid(TrackColour(style, colourIndex), std::max(style.dotSize, 1)));
    canvas.MoveTo(from);
    canvas.LineTo(to);
}

namespace {

// One projected point and its colour index, buffered until its turn is drawn.
struct TrackPiece {
    platform::Point at;
    int colourIndex = 0;
};

// Draws one turn of points; `previous` is the end of the last segment.
void DrawTurn(platform::Canvas& canvas, platform::Point& lastDot, std::span<const TrackPiece> turn,
              bool lines, bool forceFirst, platform::Point& previous, const TrackStyle& style) {
    for (std::size_t i = 0; i < turn.size(); ++i) {
        const TrackPiece& piece = turn[i];
        if (lines) {
            if (!(forceFirst && i == 0)) DrawTrackSegment(canvas, previous, piece.at, piece.colourIndex, style);
            previous = piece.at;
        } else {
            DrawTrackDot(canvas, lastDot, piece.at, forceFirst && i == 0, piece.colourIndex, style);
        }
    }
}

}  // namespace

// Returns -97 when stopped or given no count before starting, when the cache yields no first
// record, or when the first turn cannot be drawn; otherwise 97, also when stopped after a turn was
// drawn.
int DrawStoredTrack(platform::CanvasHandover& target, const services::TrackCache& track,
                    const mapdata::MapDrawState& state, const TrackStyle& style, int count,
                    const std::atomic<int>& keepGoing, std::chrono::milliseconds pause,
                    const std::function<void()>& afterTurn) {
    constexpr std::size_t kTurn = 10;
    if (keepGoing.load() == 0 || count <= 0) return -97;
    services::TrackCacheReader reader(track);
    services::TrackCacheRecord record;
    int more = reader.TrackCacheFirst(record, -1);
    if (more < 0) return -97;
    const bool lines = style.zoomed && style.linesInThermalMode;
    // The first record is projected before the loop, so previous starts at it and the first turn
    // already holds one piece.
    std::vector<TrackPiece> turn{
        {ProjectTrackPoint(state, record), static_cast<int>(record.attribute)}};
    turn.reserve(kTurn);
    platform::Point previous = turn.front().at;
    bool first = true;
    for (;;) {
        // count is decremented before each further read, so count includes the first record: a
        // count of 5 reads the first and four more.
        while (turn.size() < kTurn && more > 0 && keepGoing.load() != 0 && --count > 0) {
            more = reader.TrackCacheNext(record, -1);
            if (more < 0) break;
            turn.push_back({ProjectTrackPoint(state, record), static_cast<int>(record.attribute)});
        }
        if (!turn.empty()) {
            const bool drawn = target.Draw([&](platform::Canvas& canvas, platform::Point& lastDot) {
                DrawTurn(canvas, lastDot, turn, lines, first, previous, style);
            });
            // A refused draw after at least one drawn turn still counts as a finished drawing.
            if (!drawn) return first ? -97 : 97;
            // Cleared after the first turn, so only the very first piece of the whole drawing is
            // forced.
            first = false;
            turn.clear();
            if (afterTurn) afterTurn();
        }
        if (more <= 0 || count <= 0 || keepGoing.load() == 0) return 97;
        // The pause falls between turns only, never after the last one.
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
}

// In zoomed line mode, joins the mark to the new point unless there is no mark or it is the same
// point; otherwise draws a dot subject to the spacing. Returns the box to repaint, or nothing when
// nothing was drawn.
std::optional<platform::PixelRect> DrawLiveTrackPoint(platform::Canvas& canvas,
                                                      platform::Point& lastDot, platform::Point at,
                                                      int colourIndex, const TrackStyle& style) {
    // Past the pen's width or the dot's radius, for the rounding.
    const int reach = std::max(style.dotSize, 1) + 3;
    if (style.zoomed && style.linesInThermalMode) {
        std::optional<platform::PixelRect> drawn;
        if (lastDot != platform::CanvasHandover::kNoMark && lastDot != at) {
            DrawTrackSegment(canvas, lastDot, at, colourIndex, style);
            drawn = platform::PixelRect{
                std::min(lastDot.x, at.x) - reach, std::min(lastDot.y, at.y) - reach,
                std::max(lastDot.x, at.x) + reach + 1, std::max(lastDot.y, at.y) + reach + 1};
        }
        // The mark moves even when no segment was drawn, so the next segment starts from this
        // point.
        lastDot = at;
        return drawn;
    }
    if (!DrawTrackDot(canvas, lastDot, at, false, colourIndex, style)) return std::nullopt;
    // The box extends reach past the dot on each side, with right and bottom edges exclusive.
    return platform::PixelRect{at.x - reach, at.y - reach, at.x + reach + 1, at.y + reach + 1};
}

std::optional<platform::PixelRect> DrawLiveTrackPoint(platform::CanvasHandover& target,
                                                      platform::Point at, int colourIndex,
                                                      const TrackStyle& style) {
    // Stays empty when the handover has no canvas and never runs the callback.
    std::optional<platform::PixelRect> drawn;
    target.Draw([&](platform::Canvas& canvas, platform::Point& lastDot) {
        drawn = DrawLiveTrackPoint(canvas, lastDot, at, colourIndex, style);
    });
    return drawn;
}

TrackDrawThread::~TrackDrawThread() { Stop(); }

void TrackDrawThread::Start(TrackDrawInput input) {
    Stop();
    thread_.Start([this, input = std::move(input)](std::stop_token stop) {
        platform::LowerThisThreadPriority(1);
        // The drawing polls a flag of its own, cleared by the stop.
        std::atomic<int> keepGoing{1};
        // Declared after keepGoing, so it is destroyed first and cannot write to the flag once the
        // flag is gone.
        const std::stop_callback halt(stop, [&keepGoing] { keepGoing = 0; });
        using Clock = std::chrono::steady_clock;
        auto lastReport = Clock::now();
        bool drew = false;
        // Marks that a turn was drawn and reports progress at most once every 100 ms.
        const auto afterTurn = [&] {
            drew = true;
            if (!onProgress || Clock::now() - lastReport < std::chrono::milliseconds(100)) return;
            lastReport = Clock::now();
            onProgress();
        };
        exitCode_ = DrawStoredTrack(target_, track_, input.state, input.style, input.count,
                                    keepGoing, pause, afterTurn);
        // One last report after any drawing, so turns finished within the final 100 ms are still
        // reported.
        if (drew && onProgress) onProgress();
    });
}

void TrackDrawThread::Stop() {
    StopAndWait(thread_);
}

}  // namespace map
