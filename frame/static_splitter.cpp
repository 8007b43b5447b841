#include "frame/static_splitter.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/pen.h>
#include <wx/region.h>
#include <wx/settings.h>

namespace frame {
namespace {

void Place(wxWindow* pane, const platform::PixelRect& rect) {
    if (pane != nullptr) pane->SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

}  // namespace

CStaticSplitter::CStaticSplitter(wxWindow* parent, bool portrait, int positionLength)
    : wxWindow(parent, wxID_ANY), portrait_(portrait), positionLength_(positionLength) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Every paint of a pane also paints the splitter behind it: the paint
    // fills the gap itself, with no erasing, whose drawing context would be
    // made for every paint of a pane. A drawing context asks for the font
    // and text colour: given here, they are not looked up in the theme.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    Bind(wxEVT_SIZE, &CStaticSplitter::OnSize, this);
    Bind(wxEVT_PAINT, &CStaticSplitter::OnPaint, this);
}

void CStaticSplitter::SetPanes(wxWindow* map, wxWindow* position) {
    map_ = map;
    position_ = position;
    LayoutPanes();
}

void CStaticSplitter::SetPaneLengths(int mapLength, int positionLength) {
    mapLength_ = mapLength;
    positionLength_ = positionLength;
    LayoutPanes();
}

PaneLayout CStaticSplitter::CurrentLayout() const {
    const wxSize client = GetClientSize();
    if (mapLength_ < 0) {
        return SplitClientArea(portrait_, client.x, client.y, positionLength_, positionLength_);
    }
    return FixedSplit(portrait_, client.x, client.y, mapLength_, positionLength_);
}

void CStaticSplitter::OnSize(wxSizeEvent& event) {
    LayoutPanes();
    event.Skip();
}

void CStaticSplitter::OnPaint(wxPaintEvent& /*event*/) {
    // The gap shows the window's face colour (its background); the shown
    // panes cover the rest. Nothing is drawn when a pane's repaint leaves
    // the gap alone.
    wxRegion gap = GetUpdateRegion();
    for (const wxWindow* pane : {map_, position_}) {
        if (pane != nullptr && pane->IsShown()) gap.Subtract(pane->GetRect());
    }
    if (gap.IsEmpty()) return;
    wxPaintDC dc(this);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    for (wxRegionIterator part(gap); part; ++part)
        dc.DrawRectangle(part.GetRect());
}

void CStaticSplitter::LayoutPanes() {
    const PaneLayout layout = CurrentLayout();
    Place(map_, layout.map);
    Place(position_, layout.position);
}

}  // namespace frame
