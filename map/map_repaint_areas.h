#pragma once
// What of the map window waits to be repainted: the parts the next paced
// drawing repaints (what the fixes move, RedrawPacer), and the parts asked
// to be repainted since the last paint, which that paint composes anew
// (the toolkit hands a paint one box around all of them). wx regions; UI
// thread.

#include <wx/region.h>

#include <vector>

#include "platform/pixel_rect.h"

namespace map {

class MapRepaintAreas {
  public:
    // --- With the next paced drawing.
    // `area`; the whole map area when null.
    void Pace(const wxRect* area);
    void Pace(const std::vector<platform::PixelRect>& parts);
    // What waits: the paced parts, and `mapArea` when all of it waits.
    wxRegion Paced(const wxRect& mapArea) const;
    // What waits is repainted now.
    void ClearPaced();
    // A paint of `painted` that covered what waits showed it: the paced
    // drawing, when it comes, has nothing left to repaint.
    void Painted(const wxRegion& painted, const wxRect& mapArea);

    // --- Asked by the window's Refresh: `rect`, or the whole window when
    // null.
    void Ask(const wxRect* rect);
    // What a paint with this update region composes anew: the parts asked
    // for within it, or the whole region when the toolkit asked on its own
    // or the whole window was asked; forgets what the region covers.
    // Outside these parts the frame already holds what the window shows.
    wxRegion TakeAsked(const wxRegion& update);

  private:
    wxRegion paced_;
    bool pacedWhole_ = false;
    wxRegion asked_;
    bool askedWhole_ = false;
};

}  // namespace map
