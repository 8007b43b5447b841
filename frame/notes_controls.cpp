/*
 * Gives a read-only text control its pop-up notes behaviour and runs the history lists of combo
 * boxes. ColorEdit sets the control's colours and the shared notes font, then binds show and mouse
 * handlers that clear any selection and, for a click that NotesClickHides accepts, post
 * WM_USER_HIDEPOPUP to the notify window. SetNotesFont keeps one cached font in a function-local
 * static that every notes window receives. The history helpers add or delete the edit's text,
 * asking first unless quiet, and the list is read and written through core::LoadHistory and
 * core::SaveHistory under a settings section. BindHistoryKeys feeds each key press to a
 * HistoryKeyState shared with the focus handlers and writes the list back whenever the key changed
 * its length.
 */
#include "frame/notes_controls.h"

#include <wx/settings.h>
#include <wx/textctrl.h>

#include <memory>
#include <utility>

#include "core/history_list.h"
#include "frame/dialog_controls.h"
#include "frame/small_controls.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "resources/ids/strings_frame.h"

namespace frame {
namespace {

using ids::kIdsAddCaption;
using ids::kIdsDeleteCaption;
using ids::kIdsAddText;
using ids::kIdsDeleteText;

// A face name longer than this is cut to its first 31 characters before SetFaceName; a
// 40-character family keeps characters 0 to 30.
constexpr std::size_t kFaceNameLength = 31;

// The cached font together with the weight it was built for; while `font` is not IsOk() no font
// has been built yet.
struct NotesFont {
    wxFont font;
    int weight = 0;
};

// A function-local static, so every caller gets the same instance, built on the first call.
NotesFont& SharedNotesFont() {
    static NotesFont shared;
    return shared;
}

// The question is the entry's text followed by the prompt string, as a topmost Yes/No box; only a
// Yes answer returns true.
bool Ask(const services::StringTable& strings, wxWindow* owner, const wxString& text,
         unsigned textId, unsigned captionId) {
    return platform::ShowMessageBox(
               owner, text.ToStdWstring() + strings.Text(textId), strings.Text(captionId),
               platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost) ==
           platform::kIdYes;
}

}  // namespace

ColorEdit::ColorEdit(wxTextCtrl& window, platform::WindowId notify, std::wstring_view fontFamily,
                     const platform::SettingsStore& store)
    : text_(window) {
    text_.SetEditable(false);
    SetColours(*wxBLACK, *wxWHITE);
    // Any non-zero "notesBold" means bold; the setting is read only when the control is set up.
    SetNotesFont(text_, store.GetInt("Options\\Fonts", "notesBold", 0) != 0, fontFamily);
    // The handlers keep no reference to this object, which may go first.
    wxTextCtrl* const text = &text_;
    // Clearing the selection when shown keeps the text from opening highlighted; Skip lets the
    // default show handling run as well.
    text_.Bind(wxEVT_SHOW, [text](wxShowEvent& event) {
        text->SetSelection(0, 0);
        event.Skip();
    });
    text_.Bind(wxEVT_LEFT_DOWN, [text](wxMouseEvent& event) {
        text->SetSelection(0, 0);
        // A click that NotesClickHides accepts is consumed here, so the control never places a
        // caret or starts a selection for it.
        if (!NotesClickHides(event.GetY(), text->GetClientSize().y)) event.Skip();
    });
    text_.Bind(wxEVT_LEFT_UP, [text, notify](wxMouseEvent& event) {
        text->SetSelection(0, 0);
        if (NotesClickHides(event.GetY(), text->GetClientSize().y)) {
            // wParam carries the control's own address so the receiver can tell which pop-up to
            // hide; the event is not skipped.
            platform::PostWindowMessage(notify, platform::WM_USER_HIDEPOPUP,
                                        reinterpret_cast<std::uintptr_t>(text), 0);
            return;
        }
        event.Skip();
    });
}

void ColorEdit::SetColours(const wxColour& text, const wxColour& back) {
    text_.SetForegroundColour(text);
    text_.SetBackgroundColour(back);
}

// The font starts from the system default GUI font and takes NotesFontWeight(bold) as its numeric
// weight, so each window gets the same cached object.
void SetNotesFont(wxWindow& window, bool bold, std::wstring_view fontFamily) {
    NotesFont& shared = SharedNotesFont();
    const int weight = NotesFontWeight(bold);
    if (!shared.font.IsOk() || shared.weight != weight) {
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetNumericWeight(weight);
        font.SetFaceName(wxString(std::wstring(fontFamily.substr(0, kFaceNameLength))));
        shared.font = font;
        shared.weight = weight;
    }
    window.SetFont(shared.font);
}

HistoryComboBox::HistoryComboBox(wxWindow* parent, wxWindowID id, int limit,
                                 services::StringTable strings, platform::SettingsStore& store)
    : wxComboBox(parent, id), limit_(limit), strings_(std::move(strings)), store_(store) {
    // A limit of zero or less sets no maximum length.
    if (limit_ > 0) SetMaxLength(static_cast<unsigned long>(limit_));
}

int HistoryComboBox::LoadHistory(const std::string& section, bool clearFirst) {
    // An empty `section` keeps the one from an earlier call, so LoadHistory("", true) reloads the
    // same section; -1 means no section has ever been given.
    if (!section.empty()) section_ = section;
    if (section_.empty()) return -1;
    // Without clearFirst the entries read are appended after those already listed.
    if (clearFirst) Clear();
    const std::vector<std::wstring> entries = core::LoadHistory(store_, section_);
    for (const std::wstring& entry : entries) Append(entry);
    return static_cast<int>(entries.size());
}

void HistoryComboBox::SaveHistory() {
    // Nothing is written until LoadHistory has set a section; the whole list is then saved in list
    // order.
    if (section_.empty()) return;
    core::SaveHistory(store_, section_, ComboHistoryEntries(*this));
}

void HistoryComboBox::AddCurrentText(bool quiet) {
    AddComboHistoryText(strings_, *this, quiet);
}

void HistoryComboBox::DeleteCurrentText(bool quiet) {
    DeleteComboHistoryText(strings_, *this, quiet);
}

void AddComboHistoryText(const services::StringTable& strings, wxComboBox& box, bool quiet) {
    const wxString text = box.GetValue();
    // wxComboBox::FindString ignores case by default, so "alps" counts as listed when "Alps" is.
    if (text.empty() || box.FindString(text) != wxNOT_FOUND) return;
    if (!quiet && !Ask(strings, &box, text, kIdsAddText, kIdsAddCaption)) return;
    // The new text goes to the end of the list and is selected.
    box.SetSelection(box.Append(text));
}

void DeleteComboHistoryText(const services::StringTable& strings, wxComboBox& box, bool quiet) {
    const int index = box.FindString(box.GetValue());
    if (index == wxNOT_FOUND) return;
    if (!quiet && !Ask(strings, &box, box.GetValue(), kIdsDeleteText, kIdsDeleteCaption)) return;
    box.Delete(static_cast<unsigned>(index));
    // Selecting entry 0 also replaces the edit text; after the last entry is deleted nothing is
    // selected.
    if (box.GetCount() > 0) box.SetSelection(0);
}

std::vector<std::wstring> ComboHistoryEntries(const wxComboBox& box) {
    std::vector<std::wstring> entries;
    for (unsigned i = 0; i < box.GetCount(); ++i) entries.push_back(box.GetString(i).ToStdWstring());
    return entries;
}

void BindHistoryKeys(const services::StringTable& strings, platform::SettingsStore& store,
                     wxComboBox& box, const std::string& section) {
    // The state lives in a shared_ptr held by the key and focus handlers, so it lasts exactly as
    // long as those bindings do.
    auto state = std::make_shared<HistoryKeyState>();
    box.Bind(wxEVT_KEY_DOWN, [&box, &store, state, section, strings](wxKeyEvent& event) {
        HistoryKey key = HistoryKey::kOther;
        switch (event.GetKeyCode()) {
            case WXK_RETURN:
            case WXK_NUMPAD_ENTER:
                key = HistoryKey::kEnter;
                break;
            case WXK_CONTROL:
                key = HistoryKey::kControl;
                break;
            case WXK_BACK:
                key = HistoryKey::kBackspace;
                break;
            default:
                break;
        }
        // The count is taken before acting: a declined question or a duplicate leaves it
        // unchanged, and then nothing is saved.
        const std::size_t before = box.GetCount();
        switch (state->OnKeyDown(key)) {
            case HistoryKeyAction::kAdd:
                AddComboHistoryText(strings, box, false);
                // Return also answers the dialog, as in any other field.
                PressDefaultButton(box);
                break;
            case HistoryKeyAction::kDelete:
                DeleteComboHistoryText(strings, box, false);
                break;
            case HistoryKeyAction::kNone:
                // Keys that neither add nor delete go on to the control; keys that add or delete
                // are consumed.
                event.Skip();
                return;
        }
        if (box.GetCount() != before && !section.empty())
            core::SaveHistory(store, section, ComboHistoryEntries(box));
    });
    // Focus gain and focus loss both go to OnFocusChange of the same shared state.
    const auto forget = [state](wxFocusEvent& event) {
        state->OnFocusChange();
        event.Skip();
    };
    box.Bind(wxEVT_SET_FOCUS, forget);
    box.Bind(wxEVT_KILL_FOCUS, forget);
}

}  // namespace frame
