#pragma once
// The program's small controls: the pop-up notes behaviour of a read-only
// text (ColorEdit) with the shared notes font, and the history combo box
// that keeps its entries in the settings. UI thread only.

#include <wx/combobox.h>
#include <wx/window.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"
#include "platform/window_messages.h"
#include "services/string_table.h"

class wxTextCtrl;

namespace frame {

// Makes `text` a pop-up notes window: read-only, its colours, the shared
// notes font (fontFamily, "notesBold" in "Options\Fonts" of `store`), and a click outside its
// bottom 20 pixels tells `notify` (WM_USER+10, wParam the window) instead
// of selecting text.
class ColorEdit {
  public:
    ColorEdit(wxTextCtrl& text, platform::WindowId notify, std::wstring_view fontFamily,
              const platform::SettingsStore& store);
    void SetColours(const wxColour& text, const wxColour& back);

  private:
    wxTextCtrl& text_;
};

// The notes font all notes windows share, rebuilt (in fontFamily) only when
// its weight changes; selected into `window`.
void SetNotesFont(wxWindow& window, bool bold, std::wstring_view fontFamily);

// The history operations on any combo box (dialog layouts make plain
// ones): add the edit's text unless empty or listed (asking unless quiet),
// delete the listed edit text (asking unless quiet), the texts listed, and
// the keys that add and delete (Enter; Ctrl then Backspace), which save
// the list to `section` of `store` (which outlives the box) after a change. The questions take
// their texts from `strings`.
void AddComboHistoryText(const services::StringTable& strings, wxComboBox& box, bool quiet);
void DeleteComboHistoryText(const services::StringTable& strings, wxComboBox& box, bool quiet);
std::vector<std::wstring> ComboHistoryEntries(const wxComboBox& box);
void BindHistoryKeys(const services::StringTable& strings, platform::SettingsStore& store,
                     wxComboBox& box, const std::string& section);

// A combo box whose list is kept in a section of `store` (which outlives
// it) as "Entry0", "Entry1", ...; its edit takes at most `limit`
// characters. Its questions take their texts from `strings`.
class HistoryComboBox final : public wxComboBox {
  public:
    HistoryComboBox(wxWindow* parent, wxWindowID id, int limit, services::StringTable strings,
                    platform::SettingsStore& store);
    // -1 without a section; the number of entries read.
    int LoadHistory(const std::string& section, bool clearFirst);
    void SaveHistory();
    // Adds the edit's text when it is new (asking unless quiet).
    void AddCurrentText(bool quiet);
    // Deletes the entry equal to the edit's text (asking unless quiet).
    void DeleteCurrentText(bool quiet);
    void ResetContent() { Clear(); }
    int Limit() const { return limit_; }

  private:
    std::string section_;
    int limit_;
    const services::StringTable strings_;
    platform::SettingsStore& store_;
};

}  // namespace frame
