/*
 * Two virtual list boxes that keep their own rows, each a text with a long of data, in items_
 * rather than in the control. Each change to the rows sets the item count from items_ and
 * repaints, so the control never holds the rows itself. CValueListBox draws each row as its text.
 * COwnerDrawListBox adds a right-aligned column before the name, taken from the task under its
 * lock for the row's index and scaled by the distance unit. Its column size is measured once from
 * the font and cached.
 */
#include "frame/value_list_box.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include <algorithm>

#include "core/settings_values.h"
#include "nav/task_editor.h"
#include "platform/critical_section.h"

namespace frame {

CValueListBox::CValueListBox(wxWindow* parent, int id)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN) {}

void CValueListBox::Changed() {
    SetItemCount(items_.size());
    RefreshAll();
}

int CValueListBox::Append(const wxString& text, long data) {
    return Insert(GetCount(), text, data);
}

int CValueListBox::Insert(int at, const wxString& text, long data) {
    // An index out of range is clamped, not refused: -3 inserts at the front, 99 appends, and the
    // index actually used is returned.
    const int index = std::clamp(at, 0, GetCount());
    items_.insert(items_.begin() + index, Item{text, data});
    Changed();
    return index;
}

void CValueListBox::Delete(int index) {
    if (index < 0 || index >= GetCount()) return;
    items_.erase(items_.begin() + index);
    Changed();
}

void CValueListBox::Clear() {
    items_.clear();
    // items_ is emptied before the base Clear, so no repaint can read a row that is gone.
    wxVListBox::Clear();
}

void CValueListBox::SetString(int index, const wxString& text) {
    if (index < 0 || index >= GetCount()) return;
    items_[static_cast<std::size_t>(index)].text = text;
    RefreshRow(static_cast<size_t>(index));
}

wxString CValueListBox::GetString(int index) const {
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].text
                                            : wxString();
}

long CValueListBox::GetItemData(int index) const {
    // A bad index gives 0, the same as a row whose data is 0.
    return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)].data : 0;
}

int CValueListBox::FindString(const wxString& text) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (items_[static_cast<std::size_t>(i)].text == text) return i;
    }
    return -1;
}

wxColour CValueListBox::TextColour(size_t n) const {
    return IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                         : GetForegroundColour();
}

void CValueListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    dc.SetFont(GetFont());
    dc.SetTextForeground(TextColour(n));
    // Four pixels are kept free at each side of the text.
    dc.DrawLabel(GetString(static_cast<int>(n)), rect.Deflate(4, 0),
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

wxCoord CValueListBox::OnMeasureItem(size_t /*n*/) const {
    // Each row is the same height: one line of the font plus 8 pixels.
    return GetCharHeight() + 8;
}

COwnerDrawListBox::COwnerDrawListBox(wxWindow* parent, int id) : CValueListBox(parent, id) {}

void COwnerDrawListBox::Measure() const {
    // A height of at least 1 means the column is already measured; the cached size is not updated
    // if the font changes later.
    if (column_.height >= 1) return;
    wxCoord width = 0;
    wxCoord height = 0;
    const wxFont font = GetFont();
    GetTextExtent("999.9-", &width, &height, nullptr, nullptr, &font);
    // The sample text's width plus an eighteenth of it, to leave room beside the widest value.
    column_.width = width + width / 18;
    column_.height = height;
}

wxCoord COwnerDrawListBox::OnMeasureItem(size_t /*n*/) const {
    Measure();
    return column_.height + 8;
}

void COwnerDrawListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    Measure();
    nav::TaskLegValue value;
    // Without a task the value stays default, and its text, if empty, draws as nothing, so only
    // the name shows.
    if (task_ != nullptr) {
        const platform::CriticalSectionLock lock(*taskLock_);
        value = nav::TaskLegValueText(*task_, static_cast<int>(n),
                                      core::DistanceUnitFactor(distanceUnit_));
    }
    dc.SetFont(GetFont());
    dc.SetTextForeground(TextColour(n));
    // The value is right-aligned in a column whose width depends on whether it is wide, and the
    // name starts where that column ends, never with a negative width.
    const wxRect valueRect(rect.x, rect.y, column_.ValueWidth(value.wide), rect.height);
    dc.DrawLabel(value.text, valueRect, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    const int nameStart = column_.NameStart(value.wide);
    const wxRect nameRect(rect.x + nameStart, rect.y, std::max(0, rect.width - nameStart),
                          rect.height);
    dc.DrawLabel(GetString(static_cast<int>(n)), nameRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
}

}  // namespace frame
