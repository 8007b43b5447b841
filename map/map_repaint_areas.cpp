/*
 * Two kinds of waiting repaint areas are kept as wx regions, each with a flag that stands for the
 * whole area. Paced parts are dropped only by ClearPaced, or by Painted once a paint covers all of
 * them. Asked parts gather from Refresh and are consumed at each paint by TakeAsked.
 */
#include "map/map_repaint_areas.h"

#include "platform/gui/wx_rect.h"

namespace map {

void MapRepaintAreas::Pace(const wxRect* area) {
    if (area == nullptr) {
        pacedWhole_ = true;
    } else {
        paced_.Union(*area);
    }
}

void MapRepaintAreas::Pace(const std::vector<platform::PixelRect>& parts) {
    for (const platform::PixelRect& r : parts)
        paced_.Union(platform::gui::ToWxRect(r));
}

// The paced parts (the wind disc lies in the button column), and the map
// area when all of it waits.
wxRegion MapRepaintAreas::Paced(const wxRect& mapArea) const {
    wxRegion region = paced_;
    if (pacedWhole_) region.Union(mapArea);
    return region;
}

void MapRepaintAreas::ClearPaced() {
    paced_.Clear();
    pacedWhole_ = false;
}

void MapRepaintAreas::Painted(const wxRegion& painted, const wxRect& mapArea) {
    wxRegion left = Paced(mapArea);
    left.Subtract(painted);
    if (left.IsEmpty()) ClearPaced();
}

void MapRepaintAreas::Ask(const wxRect* rect) {
    if (rect == nullptr) {
        askedWhole_ = true;
    } else {
        asked_.Union(*rect);
    }
}

wxRegion MapRepaintAreas::TakeAsked(const wxRegion& update) {
    wxRegion part = update;
    // With nothing recorded, as in a paint the toolkit started on its own, or with the whole
    // window asked, the full update region is composed. An intersection that comes out empty also
    // falls back to the whole region, so a paint never composes nothing.
    if (!askedWhole_ && !asked_.IsEmpty()) {
        part.Intersect(asked_);
        if (part.IsEmpty()) part = update;
    }
    askedWhole_ = false;
    asked_.Subtract(update);
    return part;
}

}  // namespace map
