#include "platform/gui/screen_fit.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace platform::gui {

wxRect WorkAreaOf(const wxWindow* window) {
    const int index = window != nullptr ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

wxRect PlaceWithin(const wxRect& area, const wxSize& size, const wxRect& over) {
    const int width = std::min(size.x, area.width);
    const int height = std::min(size.y, area.height);
    const wxRect centre = over.IsEmpty() ? area : over;
    const int x = centre.x + (centre.width - width) / 2;
    const int y = centre.y + (centre.height - height) / 2;
    return {std::clamp(x, area.x, area.GetRight() + 1 - width),
            std::clamp(y, area.y, area.GetBottom() + 1 - height), width, height};
}

namespace {

constexpr int kScrollStep = 10;
// The scrolled pane's name, so that a later fit finds it.
constexpr char kPaneName[] = "screen_fit_pane";

// Moves the window's controls and its sizer into a scrolled pane that
// fills it, so a layout taller or wider than the screen is scrolled
// through instead of cut or squeezed.
void ScrollContents(wxTopLevelWindow& window, const wxSize& room) {
    wxSizer* contents = window.GetSizer();
    if (contents == nullptr) return;
    window.SetSizer(nullptr, false);
    auto* pane = new wxScrolledWindow(&window, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxVSCROLL | wxHSCROLL | wxTAB_TRAVERSAL, kPaneName);
    // The room the screen leaves, however large its contents.
    pane->SetMinSize(room);
    const wxWindowList children = window.GetChildren();
    // Only what the layout places: a frame's bars stay where they are. A
    // static box sizer's box is not an item of the sizer, but the controls
    // it frames are its children and must move with it.
    for (wxWindow* child : children)
        if (child != pane && !child->IsTopLevel() &&
            (contents->GetItem(child, true) != nullptr || dynamic_cast<wxStaticBox*>(child) != nullptr))
            child->Reparent(pane);
    pane->SetSizer(contents);
    pane->SetScrollRate(kScrollStep, kScrollStep);
    pane->FitInside();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(pane, wxSizerFlags(1).Expand());
    window.SetSizer(column);
}

// Fits the window with the decorations the toolkit knows now. A pane made
// on an earlier fit is kept and given the new room. A window that cannot be
// resized keeps the client size asked for before its frame was known, so a
// refit asks for its client size again.
void FitWithin(wxTopLevelWindow& window, bool refit) {
    const wxWindow* parent = window.GetParent();
    const wxRect area = WorkAreaOf(parent != nullptr ? parent : &window);
    const wxRect over = parent != nullptr ? parent->GetScreenRect() : wxRect();
    // The room the layout needs against the room the screen leaves it.
    const wxSize decorations = window.GetSize() - window.GetClientSize();
    const wxSize room(area.width - decorations.x, area.height - decorations.y);
    auto* pane = dynamic_cast<wxScrolledWindow*>(window.FindWindow(kPaneName));
    wxSizer* contents = pane != nullptr ? pane->GetSizer() : window.GetSizer();
    const wxSize least = contents != nullptr ? contents->GetMinSize() : wxSize();
    const wxSize fitted(std::min(least.x, room.x), std::min(least.y, room.y));
    if (pane != nullptr) {
        window.SetMinSize(wxDefaultSize);
        pane->SetMinSize(fitted);
    } else if (least.x > room.x || least.y > room.y) {
        window.SetMinSize(wxDefaultSize);
        ScrollContents(window, fitted);
    }
    window.SetSize(PlaceWithin(area, window.GetSize(), over));
    if (refit) window.SetClientSize(window.GetClientSize());
    window.Layout();
}

// A window manager tells the size of a window's frame only once the window
// is shown: when it differs from the one the window was fitted with, the
// window is fitted again, so that its frame too lies within the work area.
// The toolkit may also keep the client size and grow the frame around it
// with decorations it had guessed right: a frame that has grown out of the
// work area is fitted again too, once for each size it grows to.
class RefitWhenFramed {
  public:
    RefitWhenFramed(wxTopLevelWindow& window, wxSize decorations)
        : window_(&window), decorations_(decorations) {}
    void operator()(wxSizeEvent& event) {
        event.Skip();
        if (!window_->IsShown()) return;
        const wxSize decorations = window_->GetSize() - window_->GetClientSize();
        const wxSize size = window_->GetSize();
        const wxSize room = WorkAreaOf(window_).GetSize();
        const bool outgrown = (size.x > room.x || size.y > room.y) && size != outgrown_;
        if (decorations == decorations_ && !outgrown) return;
        decorations_ = decorations;
        if (outgrown) outgrown_ = size;
        wxTopLevelWindow* const window = window_;
        window->CallAfter([window] { FitWithin(*window, true); });
    }

  private:
    wxTopLevelWindow* window_;
    wxSize decorations_;
    wxSize outgrown_;  // the last size refitted for lying outside the area
};

}  // namespace

void FitOnScreen(wxTopLevelWindow& window) {
    FitWithin(window, false);
    window.Bind(wxEVT_SIZE, RefitWhenFramed(window, window.GetSize() - window.GetClientSize()));
}

void ScrollIntoView(wxWindow& control) {
    wxWindow* parent = control.GetParent();
    while (parent != nullptr && !parent->IsTopLevel() && parent->GetName() != kPaneName)
        parent = parent->GetParent();
    auto* pane = dynamic_cast<wxScrolledWindow*>(parent);
    if (pane == nullptr) return;
    const wxRect shown(pane->GetClientSize());
    wxRect rect = control.GetScreenRect();
    rect.SetPosition(pane->ScreenToClient(rect.GetPosition()));
    if (shown.Contains(rect)) return;
    // The control's place in the pane's whole layout, and the view's
    // origin that shows it: its bottom at the view's bottom when it lies
    // below, its top at the view's top when it lies above.
    const wxPoint at = pane->CalcUnscrolledPosition(rect.GetPosition());
    wxPoint origin = pane->CalcUnscrolledPosition(wxPoint());
    if (rect.GetBottom() > shown.GetBottom()) origin.y = at.y + rect.height - shown.height;
    if (rect.y < 0) origin.y = at.y;
    if (rect.GetRight() > shown.GetRight()) origin.x = at.x + rect.width - shown.width;
    if (rect.x < 0) origin.x = at.x;
    int unitX = 1, unitY = 1;
    pane->GetScrollPixelsPerUnit(&unitX, &unitY);
    const auto units = [](int pixels, int unit) {
        return unit > 0 ? (std::max(pixels, 0) + unit - 1) / unit : -1;
    };
    pane->Scroll(units(origin.x, unitX), units(origin.y, unitY));
}

int ShowModalOnScreen(wxDialog& dialog) {
    FitOnScreen(dialog);
    return dialog.ShowModal();
}

}  // namespace platform::gui
