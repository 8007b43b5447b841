/*
 * Implements the options page base and its scrolling variant. A page's controls are filled lazily:
 * Activate runs OnInitDialog and a load exchange once, and Validate runs a save exchange only
 * after that has happened. CScrolledPropertyPage scrolls by moving its child windows itself. It
 * keeps a ScrollState that the scroll-arithmetic functions update, and each of those functions
 * returns a pixel delta for MoveContents. OnInitDialog measures the content and sets the range,
 * while OnSize lays the controls out again and reapplies the offset.
 */
#include "frame/options/options_page.h"

#include <wx/gdicmn.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <string>

namespace frame {

namespace gui = platform::gui;

COptionsPage::COptionsPage(platform::SettingsStore& store, int templateId, wxString title)
    : store_(store), templateId_(templateId), title_(std::move(title)) {}

bool COptionsPage::CreatePage(wxWindow* book) {
    // The panel is found by the decimal text of its id: template 1234 loads the panel named
    // "1234".
    return wxXmlResource::Get()->LoadPanel(this, book, std::to_string(templateId_));
}

void COptionsPage::Activate() {
    // Later showings keep whatever the pilot has typed in the controls.
    if (initialised_) return;
    initialised_ = true;
    OnInitDialog();
    // false loads the members into the controls.
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    // The texts just set (units, names) take their room.
    SendSizeEvent();
}

bool COptionsPage::Validate() {
    // A page never shown still holds the running values, so there is nothing to check.
    if (!initialised_) return true;
    return gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
}

void COptionsPage::SetLabel(int id, const wxString& text) {
    // An id the template lacks is ignored, here and in the two helpers below.
    if (wxWindow* control = FindWindow(id)) control->SetLabel(text);
}

void COptionsPage::Enable(int id, bool enable) {
    if (wxWindow* control = FindWindow(id)) control->Enable(enable);
}

void COptionsPage::Show(int id, bool show) {
    if (wxWindow* control = FindWindow(id)) control->Show(show);
}

void COptionsPage::SetSpin(int id, int minimum, int maximum, int position, int buddyId) {
    auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(id));
    if (spin == nullptr) return;
    spin->SetRange(minimum, maximum);
    spin->SetValue(position);
    // ChangeValue sets the buddy's text without sending a text-change event; the buddy is looked
    // up on each step.
    spin->Bind(wxEVT_SPIN, [this, buddyId](wxSpinEvent& event) {
        if (auto* buddy = dynamic_cast<wxTextCtrl*>(FindWindow(buddyId))) {
            buddy->ChangeValue(std::to_string(event.GetPosition()));
        }
    });
}

CScrolledPropertyPage::CScrolledPropertyPage(platform::SettingsStore& store, int templateId,
                                             wxString title, int lastControlId)
    : COptionsPage(store, templateId, std::move(title)), lastControlId_(lastControlId) {
    Bind(wxEVT_SCROLLWIN_TOP, &CScrolledPropertyPage::OnVScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CScrolledPropertyPage::OnVScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CScrolledPropertyPage::OnVScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CScrolledPropertyPage::OnVScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CScrolledPropertyPage::OnVScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CScrolledPropertyPage::OnVScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CScrolledPropertyPage::OnVScroll, this);
    Bind(wxEVT_SIZE, &CScrolledPropertyPage::OnSize, this);
}

void CScrolledPropertyPage::OnInitDialog() {
    // The state is cleared and OnSize stays inert until the range is known.
    scrollReady_ = false;
    scroll_ = ScrollState{};
    scroll_.scrollUnit = ScrollUnitForDpi(wxGetDisplayPPI().GetWidth());
    LayOutUnscrolled();
    const int clientHeight = GetClientSize().GetHeight();
    // Without a last control, the content ends 10 pixels above the client's bottom.
    scroll_.contentBottom = ContentBottom(clientHeight - 10, scroll_.scrollUnit);
    const wxWindow* last = lastControlId_ != 0 ? FindWindow(lastControlId_) : nullptr;
    if (last != nullptr)
        scroll_.contentBottom = ContentBottom(last->GetRect().GetBottom() + 1, scroll_.scrollUnit);
    // The range and the bar are only set up when the last control exists.
    if (last != nullptr) {
        UpdateScrollRange(scroll_, clientHeight);
        UpdateBar();
    }
    scrollReady_ = true;
}

void CScrolledPropertyPage::OnVScroll(wxScrollWinEvent& event) {
    if (event.GetOrientation() != wxVERTICAL) return;
    const wxEventType type = event.GetEventType();
    ScrollCode code = ScrollCode::kOther;
    if (type == wxEVT_SCROLLWIN_LINEUP) code = ScrollCode::kLineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) code = ScrollCode::kLineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) code = ScrollCode::kPageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) code = ScrollCode::kPageDown;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK) code = ScrollCode::kThumbTrack;
    else if (type == wxEVT_SCROLLWIN_TOP) code = ScrollCode::kTop;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) code = ScrollCode::kBottom;
    // Scroll updates the state and returns how far the controls must move.
    MoveContents(Scroll(scroll_, code, event.GetPosition()));
}

// The sizer lays the controls out afresh at their unscrolled places; they
// then move up by the scroll offset again.
void CScrolledPropertyPage::OnSize(wxSizeEvent&) {
    LayOutUnscrolled();
    // Before OnInitDialog has finished there is no offset to reapply.
    if (!scrollReady_) return;
    Resize(scroll_, GetClientSize().GetHeight());
    // The layout has just put the controls back at their unscrolled places, so the full offset is
    // applied again, not a delta.
    MoveContents(scroll_.scrollOffset);
}

void CScrolledPropertyPage::LayOutUnscrolled() {
    wxSizer* sizer = GetSizer();
    if (sizer == nullptr) {
        Layout();
        return;
    }
    const wxSize client = GetClientSize();
    // The height is never less than the sizer's minimum, so controls keep their size and the rest
    // is reached by scrolling.
    sizer->SetDimension(wxPoint(0, 0), wxSize(client.x, std::max(client.y, sizer->GetMinSize().y)));
}

void CScrolledPropertyPage::ScrollToTop() {
    MoveContents(frame::ScrollToTop(scroll_));
}

void CScrolledPropertyPage::MoveContents(int pixels) {
    if (pixels != 0) {
        // Every child moves by the same amount; a positive value moves them down.
        for (wxWindow* child : GetChildren()) child->Move(child->GetPosition() + wxPoint(0, pixels));
        Refresh();
    }
    UpdateBar();
}

void CScrolledPropertyPage::UpdateBar() {
    // Range 0..max with a one-step thumb; wx counts the range past the thumb.
    SetScrollbar(wxVERTICAL, scroll_.scrollPos, 1, scroll_.scrollMax + 1);
}

}  // namespace frame
