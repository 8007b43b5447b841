/*
 * Keeps the map window's sprites and composed frame between paints. The constructor builds the
 * aircraft pictures and the conflict mark. PlaceSprites and HideSprites move or erase the two
 * sprites and collect the rectangles to repaint. Compose keeps one canvas while its size holds and
 * recomposes only the requested area while the transform matches frameState_. It passes the
 * sprites and the task layer to ComposeFromHandover, and FrameShows checks a transform against
 * that frame.
 */
#include "map/map_painter.h"

#include "core/settings_values.h"
#include "map/map_draw_math.h"
#include "map/settings_values.h"
#include "platform/utf.h"

namespace map {
namespace {

// Collects only rectangles that are present, so a sprite call that returns none adds nothing.
void Add(std::vector<platform::PixelRect>& rects, const std::optional<platform::PixelRect>& rect) {
    if (rect) rects.push_back(*rect);
}

}  // namespace

platform::Font MapLabelFont(const MapFontSettings& settings, std::wstring_view family) {
    platform::Font font;
    // The family is cut to its first 31 characters before the UTF-8 conversion.
    font.face = platform::ToUtf8(family.substr(0, 31));
    font.height = settings.baseMapSize;
    // Any non-zero mapBold gives weight 700, and zero gives 400.
    font.weight = settings.mapBold != 0 ? 700 : 400;
    return font;
}

MapPainter::MapPainter(const MapDrawingTables* tables) : conflictImage_(MakeConflictMark()) {
    platform::Image icon;
    if (tables != nullptr) {
        for (const mapdata::UserSymbol& cursor : tables->cursorImages) {
            cursors_.push_back({cursor.bitmap.ToImage(),
                                {cursor.transparent.red, cursor.transparent.green, cursor.transparent.blue}});
        }
        icon = tables->singleIcon.Clone();
    }
    // Built even without tables, from an empty icon and no cursors.
    aircraftImages_ = MakeAircraftImages(icon, cursors_);
    conflict_.SetImage({&conflictImage_, std::nullopt});
}

std::vector<platform::PixelRect> MapPainter::PlaceSprites(
    const mapdata::MapDrawState& state, const core::WaypointRecord& fix, double trackDeg,
    double rotationDeg, const std::optional<core::WaypointRecord>& conflict) {
    std::vector<platform::PixelRect> repaint;
    if (conflict) {
        Add(repaint, ProjectToSprite(state, *conflict, conflict_));
    } else {
        Add(repaint, conflict_.Erase(false));
    }
    // Because aircraftSector_ starts at -1, the first placement always sets a picture.
    const int sector = AircraftSector(trackDeg, rotationDeg);
    if (sector != aircraftSector_) {
        // A new picture: its place is repainted even when it stays put.
        Add(repaint, aircraft_.Erase(true));
        aircraft_.SetImage(aircraftImages_->sectors[static_cast<std::size_t>(sector)]);
        aircraftSector_ = sector;
    }
    Add(repaint, ProjectToSprite(state, fix, aircraft_));
    aircraftFix_ = fix;
    return repaint;
}

std::vector<platform::PixelRect> MapPainter::HideSprites() {
    std::vector<platform::PixelRect> repaint;
    Add(repaint, aircraft_.Erase(false));
    Add(repaint, conflict_.Erase(false));
    // With the fix cleared, AircraftFix reports the aircraft as hidden.
    aircraftFix_.reset();
    return repaint;
}

const platform::Image* MapPainter::Compose(int width, int height, const MapFrameHandover& back,
                                           const glide::CReachableOutline* outline,
                                           ComposeLayers layers) {
    if (width <= 0 || height <= 0) return nullptr;
    if (!frame_ || frame_->Width() != width || frame_->Height() != height) {
        frame_ = std::make_unique<platform::Canvas>(width, height);
        frame_->UseTextRuns(&frameTexts_);
        layers.area.clear();  // a new frame holds nothing yet
    } else if (!SameTransform(frameState_, layers.state)) {
        // What the frame holds outside the area shows the transform before.
        layers.area.clear();
    }
    if (!frame_->Valid()) {
        frame_.reset();
        return nullptr;
    }
    // The task layer is used only when it was rendered at exactly this size; otherwise layers keep
    // the task layer the caller passed.
    if (const platform::Image* task = taskLayer_.Pixels();
        task != nullptr && task->Width() == width && task->Height() == height) {
        layers.taskLayer = task;
    }
    layers.sprites = {&conflict_, &aircraft_};
    // Recorded before composing, so FrameShows compares later transforms with this one.
    frameState_ = layers.state;
    frameTexts_.BeginFrame();
    ComposeFromHandover(*frame_, back, outline, std::move(layers));
    // The pointer refers into frame_, so a later Compose that replaces or resets frame_ leaves it
    // dangling.
    return &std::as_const(*frame_).Pixels();
}

bool MapPainter::FrameShows(const mapdata::MapDrawState& state) const {
    return frame_ != nullptr && SameTransform(frameState_, state);
}

}  // namespace map
