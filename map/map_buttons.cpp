/*
 * Small wx controls of the map window that turn pointer events into posted window messages: an
 * icon button reporting press and release, a button reporting a press held long enough, a picture
 * window that fits a loaded picture and reports a tap, and a list of picked objects that reports
 * the clicked row. The two buttons time their presses with the debounce and hold helpers, read
 * against an injected clock, so tests can drive the handlers with synthetic events. The icon
 * button, picture window and list paint themselves; the pressed icon is the same image drawn
 * shifted.
 */
#include "map/map_buttons.h"

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <chrono>

#include "core/settings_values.h"
#include "glide/settings_values.h"
#include "map/map_icon_table.h"
#include "platform/gui/canvas_bitmap.h"
#include "platform/ui_post.h"

namespace map {
namespace {

// An icon of the table laid over the face colour (the icons' pixels are
// premultiplied ARGB).
wxBitmap IconOverFace(const MapIconTable& icons, int index, const wxColour& face) {
    // An index outside the table or an empty icon gives an invalid bitmap, which OnPaint answers
    // by showing the bare face colour.
    if (index < 0 || index >= kMapIconCount) return {};
    const platform::Image& icon = icons[static_cast<std::size_t>(index)];
    if (icon.Empty()) return {};
    wxImage image(icon.Width(), icon.Height());
    for (int y = 0; y < icon.Height(); ++y) {
        for (int x = 0; x < icon.Width(); ++x) {
            const std::uint32_t p = icon.Pixel(x, y);
            // rest is how much of the face shows through: 0 for an opaque pixel, 255 for a
            // transparent one. A premultiplied channel never exceeds its alpha, so channel plus
            // face times rest over 255 stays within 255. For alpha 128, red 100 over face red 200:
            // rest 127, 200 * 127 / 255 = 99, giving 199.
            const unsigned rest = 255U - (p >> 24U);
            const auto blend = [rest](unsigned premultiplied, unsigned back) {
                return static_cast<unsigned char>(premultiplied + back * rest / 255U);
            };
            image.SetRGB(x, y, blend((p >> 16U) & 0xFFU, face.Red()), blend((p >> 8U) & 0xFFU, face.Green()),
                         blend(p & 0xFFU, face.Blue()));
        }
    }
    return wxBitmap(image);
}

}  // namespace

// --- CIconButton

CIconButton::CIconButton(wxWindow* parent, const MapIconTable& icons, int id,
                         const wxString& caption, int iconIndex, int debounceMs,
                         platform::WindowId report, SteadyClock clock)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
      icons_(icons),
      iconIndex_(iconIndex),
      debounce_(debounceMs, clock()),
      report_(report),
      clock_(std::move(clock)) {
    SetLabel(caption);
    SetName(caption);
    // With the paint background style wx erases nothing itself; OnPaint clears to the face colour,
    // as the buffered paint DC expects.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CIconButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CIconButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CIconButton::OnLeftUp, this);
}

// Any index is stored; one outside the table paints as an empty face. Refresh(false) repaints
// without erasing.
void CIconButton::SetIconIndex(int index) {
    iconIndex_ = index;
    Refresh(false);
}

void CIconButton::OnLeftDown(wxMouseEvent& event) {
    // A press inside the debounce does nothing at all; its release is still
    // reported below.
    if (!debounce_.AcceptPress(clock_())) return;
    // The map redraw and the press message happen only for an accepted press.
    if (redrawMap_) redrawMap_();
    platform::PostWindowMessage(report_, platform::WM_USER_ICONBUTTON,
                                static_cast<std::uintptr_t>(GetId()), 1);
    // Non-zero offsets both shift the icon in OnPaint and make DrawnPressed true.
    offsetX_ = 2;
    offsetY_ = 3;
    Refresh(false);
    // Skip lets wx's default handling of the click run as well.
    event.Skip();
}

void CIconButton::OnLeftUp(wxMouseEvent& event) {
    // Zeroing the offsets draws the icon unpressed again and makes DrawnPressed false.
    offsetX_ = offsetY_ = 0;
    Refresh(false);
    platform::PostWindowMessage(report_, platform::WM_USER_ICONBUTTON,
                                static_cast<std::uintptr_t>(GetId()), 0);
    event.Skip();
}

// The icon is blended with the current face colour on every paint, so a changed system colour
// shows at the next repaint. With a 24 x 24 client and the 18-pixel cell, the icon lands at x 4, y
// 3 unpressed and at x 6, y 6 pressed.
void CIconButton::OnPaint(wxPaintEvent& /*event*/) {
    wxAutoBufferedPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    const wxSize size = GetClientSize();
    const wxBitmap icon = IconOverFace(icons_, iconIndex_, face);
    if (!icon.IsOk()) return;
    // Centred as if the icon were 18 x 18, shifted while pressed.
    const int x = (size.x - kMapIconCellSize) / 2 + offsetX_ + 1;
    const int y = (size.y - kMapIconCellSize) / 2 + offsetY_;
    dc.DrawBitmap(icon, x, y);
}

// --- CHoldButton

CHoldButton::CHoldButton(wxWindow* parent, int id, const wxString& caption,
                         platform::WindowId report, int reportWParam, SteadyClock clock)
    : wxButton(parent, id, caption), report_(report), reportWParam_(reportWParam),
      clock_(std::move(clock)) {
    Bind(wxEVT_LEFT_DOWN, &CHoldButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHoldButton::OnLeftUp, this);
}

void CHoldButton::OnLeftDown(wxMouseEvent& event) {
    // The press is stamped with the clock; Release later decides from it whether a report is due.
    hold_.Press(clock_());
    event.Skip();
}

void CHoldButton::OnLeftUp(wxMouseEvent& event) {
    // Only a release after a press on this button counts: a drag from the
    // map ending over it never switches a zone off.
    if (hold_.Release(clock_()))
        platform::PostWindowMessage(report_, platform::WM_APP_MAPHOLD,
                                    static_cast<std::uintptr_t>(reportWParam_), GetId());
    // The release also goes on to wxButton's own handling.
    event.Skip();
}

// --- CPictureWnd

CPictureWnd::CPictureWnd(wxWindow* parent, int id, const wxPoint& position, const wxSize& size,
                         platform::WindowId report)
    : wxWindow(parent, id, position, size, wxBORDER_SIMPLE), report_(report) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPictureWnd::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CPictureWnd::OnLeftUp, this);
}

int CPictureWnd::LoadPicture(const std::wstring& fileName) {
    // A second load of the file already shown neither reads it again nor counts a read.
    if (fileName == fileName_ && HasPicture()) return 1;
    mapdata::CCeDib picture;
    // Counted before the read, so failed reads count too.
    ++reads_;
    if (!picture.ReadSection(fileName, mapdata::DisplayDevice{})) {
        // The reader's collected messages are shown; the picture and name shown before remain.
        platform::ShowMessageBoxes(picture.TakeBoxes());
        return 0;
    }
    platform::Image image = picture.Dib().ToImage();
    // An empty image or a bitmap wx cannot make also fails with 0, leaving the old picture.
    if (image.Empty()) return 0;
    wxBitmap bitmap(platform::gui::ToWxImage(image));
    if (!bitmap.IsOk()) return 0;
    // The name is kept only once the picture is there.
    bitmap_ = bitmap;
    fileName_ = fileName;
    pictureSize_ = {image.Width(), image.Height()};
    // The last wanted box is applied to the new picture's dimensions.
    FitToSize(wanted_.width, wanted_.height);
    return 1;
}

void CPictureWnd::FitToSize(int width, int height) {
    // The box is stored even without a picture, so the next successful load fits to it. When
    // map::FitToSize gives no size the window keeps its size but still repaints.
    wanted_ = {width, height};
    if (!HasPicture()) return;
    if (const std::optional<PixelSize> fitted = map::FitToSize(pictureSize_, wanted_)) {
        const PixelSize size = *fitted;
        SetSize(size.width, size.height);
    }
    Refresh(false);
}

void CPictureWnd::OnLeftUp(wxMouseEvent& event) {
    // Any release inside the window counts as the tap that hides the popup.
    platform::PostWindowMessage(report_, platform::WM_USER_HIDEPOPUP,
                                static_cast<std::uintptr_t>(GetId()), 0);
    event.Skip();
}

void CPictureWnd::OnPaint(wxPaintEvent& /*event*/) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // Without a picture the window is the plain grey of kEmptyColour.
    if (!HasPicture()) {
        dc.SetBackground(wxBrush(wxColour(0xC0, 0xC0, 0xC0)));
        dc.Clear();
        return;
    }
    // The bitmap is rescaled to the client area at each paint; the max keeps a collapsed window
    // from asking for a zero-sized image.
    const wxImage scaled = bitmap_.ConvertToImage().Scale(std::max(size.x, 1), std::max(size.y, 1));
    dc.DrawBitmap(wxBitmap(scaled), 0, 0);
}

CWaypointPickButton::CWaypointPickButton(
    wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
    const core::SharedValue<glide::GlideSettings>& glideSettings,
    const core::SharedValue<core::UnitSettings>& units)
    : wxWindow(parent, id, position, size), glideSettings_(glideSettings), units_(units) {
    Bind(wxEVT_PAINT, &CWaypointPickButton::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CWaypointPickButton::OnLeftUp, this);
}

// rows_ and texts_ grow together so an index names the same row in both. The height follows the
// row count: with three rows it becomes three row heights.
void CWaypointPickButton::AddRow(const core::WaypointRecord& record, const std::wstring& text) {
    rows_.push_back(record);
    texts_.push_back(text);
    SetSize(GetSize().x, rowHeight_ * RowCount());
    Refresh();
}

void CWaypointPickButton::RemoveAllRows() {
    // Both lists are cleared together so their indices stay matched.
    rows_.clear();
    texts_.clear();
}

int CWaypointPickButton::ClickAt(int y) {
    // PickRowAt maps y to a row; a y outside the rows gives none, and then nothing is posted and
    // -1 is returned. The message goes to the map view window, not to a stored report id.
    const auto row = PickRowAt(y, rowHeight_, RowCount());
    if (!row) return -1;
    platform::PostWindowMessage(platform::kMapViewWindow, platform::WM_USER_PICKROW,
                                static_cast<std::uintptr_t>(*row), 0);
    return *row;
}

void CWaypointPickButton::OnLeftUp(wxMouseEvent& event) {
    ClickAt(event.GetY());
    event.Skip();
}

void CWaypointPickButton::OnPaint(wxPaintEvent& /*event*/) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // The native push-button look fills the whole client area behind the rows.
    wxRendererNative::Get().DrawPushButton(this, dc, wxRect(size));
    const glide::GlideSettings glideSettings = glideSettings_.Get();
    const wxString sample(PickValueSample(glideSettings.showAltitudeDifference != 0,
                                          glideSettings.showAltitudeDifferenceInGoto != 0,
                                          units_.Get().alt2));
    // The value column is as wide as a sample value for the current settings and altitude unit,
    // measured in the DC's font, so it follows the settings at each paint.
    const int valueWidth = PickValueColumnWidth(dc.GetTextExtent(sample).x);
    for (int i = 0; i < RowCount(); ++i) {
        // Rows start one pixel inside the border and lie rowHeight_ apart; with a value column 40
        // wide the name starts at 1 + 40 + 4 = 45.
        const wxRect row(1, 1 + i * rowHeight_, size.x - 2, rowHeight_);
        const wxRect value(row.x, row.y, valueWidth, row.height);
        constexpr int kGap = 4;  // between the value and the name
        const wxRect name(row.x + valueWidth + kGap, row.y, row.width - valueWidth - kGap, row.height);
        dc.DrawLabel(texts_[static_cast<std::size_t>(i)], value, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        const std::wstring_view full = rows_[static_cast<std::size_t>(i)].name.View();
        // Names longer than kPickNameLength are cut; shorter ones are drawn whole.
        dc.DrawLabel(wxString(std::wstring(full.substr(0, kPickNameLength))), name,
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
}

}  // namespace map
