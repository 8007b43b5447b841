/*
 * Paints one shape document in a window: every object added to its map, or only its current
 * object, depending on the mode. Fit rebuilds the view transform from the document's extent and
 * the client size, on construction and on each resize. OnPaint draws through that transform into a
 * buffered DC in three steps: a white background, a grey outline of the extent, then the objects.
 */
#include "tools/brisvel/gui/brisvel_view.h"

#include <wx/dcbuffer.h>

#include "tools/brisvel/gui/map_object_draw.h"

namespace brisvel {

CBrisvelView::CBrisvelView(wxWindow* parent, const CShapeDocument& document, Mode mode, const SymbolArt& art,
                           const wxFont& labelFont)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 300), wxFULL_REPAINT_ON_RESIZE),
      document_(document),
      mode_(mode),
      art_(art),
      labelFont_(labelFont) {
    // The auto-buffered paint DC in OnPaint relies on this style, and the handler clears the whole
    // area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBrisvelView::OnPaint, this);
    Bind(wxEVT_SIZE, &CBrisvelView::OnSize, this);
    Fit();
}

void CBrisvelView::Fit() {
    const wxSize size = GetClientSize();
    FitViewTransform(transform_, document_.Extent(), size.x, size.y);
}

void CBrisvelView::OnSize(wxSizeEvent& event) {
    Fit();
    Refresh();
    event.Skip();
}

void CBrisvelView::OnPaint(wxPaintEvent& /*event*/) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const core::GeoBox extent = document_.Extent();
    const ScreenPoint a = LatLonToScreen(extent.west, extent.north, transform_);
    const ScreenPoint b = LatLonToScreen(extent.east, extent.south, transform_);
    // The outline of the extent is drawn only when it spans more than 3 pixels each way, so a
    // point-like or empty extent gets none.
    if (b.x - a.x > 3 && b.y - a.y > 3) {
        dc.SetPen(*wxLIGHT_GREY_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(a.x, a.y, b.x - a.x, b.y - a.y);
    }
    const DrawTools tools{&transform_, &art_, labelFont_, *wxWHITE};
    if (mode_ == Mode::kFullMap) {
        // The objects are drawn in the order they were added, so later ones paint over earlier
        // ones.
        for (const auto& object : document_.Added()) DrawMapObject(dc, *object, tools);
    } else if (const CMapObject* current = document_.CurrentObject()) {
        DrawMapObject(dc, *current, tools);
    }
}

}  // namespace brisvel
