/*
 * Shows one line of text for the selected glide value, with a close button and a spin control, and
 * writes edits back to the shared glide and circling settings. GlideInfoModel keeps the mode, the
 * values and the line. OpenMode loads the values in force into it. Spin clicks, taps and the close
 * button call into the model, and the change mask it returns goes to Apply, which writes back what
 * changed and may ask the owner to open the next mode. The two key flags are cleared on every show
 * and after each step, tap or close, and the public methods assert the UI thread.
 */
#include "frame/glide_info_window.h"

#include <cassert>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/spinbutt.h>

#include "frame/glide_info_values.h"
#include "frame/position_layout.h"
#include "frame/position_spin.h"
#include "platform/thread_role.h"

namespace frame {
namespace {

// Two finger-sized buttons side by side at the right end; the line
// between them and the close button.
constexpr int kSpinX = 167;
const wxSize kSpinSize{2 * kFingerButton, 41};
// The line starts right of the close button (x 4 + 34 = 38, plus a gap, gives 42) and stops 2
// pixels short of the spin: the width is 167 - 44 = 123, so it covers x 42..165.
const wxRect kLineRect{42, 0, kSpinX - 44, 36};

}  // namespace

CGlideInfoWnd::CGlideInfoWnd(wxWindow* owner, const wxPoint& position, const wxSize& size,
                             platform::SettingsStore& store, float& manualMacCready,
                             core::SharedValue<core::CirclingSettings>& circling,
                             const core::SharedValue<core::NavigationSettings>& navigation,
                             const core::SharedValue<core::UnitSettings>& units,
                             const gps::NavBoard& board, glide::GlideState& glide,
                             texts::DisplayTexts& texts)
    : wxWindow(owner, kId, position, size, wxBORDER_NONE, "SettingsChange"),
      store_(store),
      board_(board),
      glide_(glide),
      texts_(texts),
      navigation_(navigation),
      units_(units),
      manualMacCready_(manualMacCready),
      circling_(circling) {
    // OnPaint clears the whole client area itself, so wx is told not to erase the background
    // first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    close_ = new wxButton(this, kCloseButtonId, "OK", wxPoint(4, 4), wxSize(34, 34),
                          wxBU_EXACTFIT | wxBORDER_SIMPLE);
    spin_ = new PositionSpin(this, kSpinId, wxPoint(kSpinX, 0), kSpinSize);
    // The spin's value carries no glide value. OnSpin puts it back to 0 after every click, so it
    // stays mid-range and neither end ever blocks a step.
    spin_->SetRange(-1000, 1000);
    spin_->SetValue(0);
    Bind(wxEVT_PAINT, &CGlideInfoWnd::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CGlideInfoWnd::OnLeftUp, this);
    Bind(wxEVT_SHOW, &CGlideInfoWnd::OnShow, this);
    Bind(wxEVT_SIZE, &CGlideInfoWnd::OnSize, this);
    // Both directions share one handler, which tells them apart by the event type.
    spin_->Bind(wxEVT_SPIN_UP, &CGlideInfoWnd::OnSpin, this);
    spin_->Bind(wxEVT_SPIN_DOWN, &CGlideInfoWnd::OnSpin, this);
    close_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseButton(); });
    // The panel starts hidden until the owner opens a mode and shows it.
    Hide();
}

void CGlideInfoWnd::SetLineFont(const platform::Font& font) {
    assert(platform::OnUiThread());
    font_ = font;
    Refresh(false);
}

void CGlideInfoWnd::OpenMode(int mode) {
    assert(platform::OnUiThread());
    // The wind, polar, manual MacCready, circling settings and units are read once here, so later
    // outside changes do not show until the next OpenMode.
    model_.Open(mode, LoadGlideValues(glide_.wind, manualMacCready_, circling_.Get(), glide_.polar),
                GlideUnitsOf(units_.Get()));
    Refresh(false);
}

void CGlideInfoWnd::ClearKeys() {
    keyFlags[0] = keyFlags[1] = false;
    if (onClearPendingKeys) onClearPendingKeys();
}

void CGlideInfoWnd::Apply(unsigned change) {
    // The change bits from the model decide what ApplyGlideValues writes. The wind correction
    // switch comes from the navigation settings, and the fix currently on the board is passed
    // along.
    ApplyGlideValues(store_, {texts_, glide_, navigation_.Get().windCorrection != 0, units_.Get()},
                     change, model_.Values(), manualMacCready_, circling_, *board_.Current());
    // Only a change carrying kGlideNextMode reaches the owner, with the mode still open; without a
    // handler the bit is ignored.
    if ((change & kGlideNextMode) != 0 && onNextMode) onNextMode(model_.Mode());
    Refresh(false);
}

void CGlideInfoWnd::StepSelectedValue(int delta) {
    assert(platform::OnUiThread());
    Apply(model_.StepSelectedValue(delta));
    ClearKeys();
}

void CGlideInfoWnd::HandleTap(int x, int y) {
    assert(platform::OnUiThread());
    const unsigned change = model_.HandleTap(x, y);
    // Here the keys are cleared before Apply, so an onNextMode call made from Apply already sees
    // the cleared state.
    ClearKeys();
    Apply(change);
}

void CGlideInfoWnd::OnCloseButton() {
    assert(platform::OnUiThread());
    // The close's changes are written before Hide. Hide then triggers OnShow, which clears the
    // flags again.
    Apply(model_.Close());
    ClearKeys();
    Hide();
}

void CGlideInfoWnd::OnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The font is rebuilt on each paint from font_, whose height is used as a pixel height
    // (wxSize(0, height)).
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, font_.height))
                          .FaceName(wxString::FromUTF8(font_.face))
                          .Weight(font_.weight)));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawLabel(model_.Line(), kLineRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

void CGlideInfoWnd::OnLeftUp(wxMouseEvent& event) {
    HandleTap(event.GetX(), event.GetY());
}

void CGlideInfoWnd::OnSpin(wxSpinEvent& event) {
    // Up steps by +1, down by -1.
    StepSelectedValue(event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1);
    spin_->SetValue(0);
}

void CGlideInfoWnd::OnShow(wxShowEvent& event) {
    keyFlags[0] = keyFlags[1] = false;
    event.Skip();
}

void CGlideInfoWnd::OnSize(wxSizeEvent& event) {
    // The spin is put back at its fixed spot and size on every resize. Skip lets the default size
    // handling run as well.
    spin_->SetSize(kSpinX, 0, kSpinSize.x, kSpinSize.y);
    event.Skip();
}

}  // namespace frame
