/*
 * Implements the id-based control helpers over wxWidgets: each looks the control up with
 * FindWindow and acts only when the control exists and is of the kind the helper needs, so a
 * missing id or a control of another kind does nothing, and the reads give an empty string or 0.
 * The focus helpers walk the dialog's child windows, and the default-button press sends the same
 * command event that a click sends.
 */
#include "frame/dialog_controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>

namespace frame {

void SetControlText(wxWindow& dialog, int id, const wxString& text) {
    wxWindow* control = dialog.FindWindow(id);
    // Text controls and combo boxes are wxTextEntry; ChangeValue sets their text without sending a
    // text-changed event, unlike SetValue, and any other control gets its label instead.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) {
        entry->ChangeValue(text);
    } else if (control != nullptr) {
        control->SetLabel(text);
    }
}

wxString ControlText(const wxWindow& dialog, int id) {
    const wxWindow* control = dialog.FindWindow(id);
    // The same split as SetControlText: an entry's value, else the control's label.
    if (const auto* entry = dynamic_cast<const wxTextEntry*>(control)) return entry->GetValue();
    return control != nullptr ? control->GetLabel() : wxString();
}

void SetCheck(wxWindow& dialog, int id, int value) {
    // Any nonzero value checks the box, so 2 checks it just as 1 does.
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id))) box->SetValue(value != 0);
}

int CheckOf(const wxWindow& dialog, int id) {
    const auto* box = dynamic_cast<const wxCheckBox*>(dialog.FindWindow(id));
    return box != nullptr && box->GetValue() ? 1 : 0;
}

void ShowControl(wxWindow& dialog, int id, bool show) {
    if (wxWindow* control = dialog.FindWindow(id)) control->Show(show);
}

void EnableControl(wxWindow& dialog, int id, bool enable) {
    if (wxWindow* control = dialog.FindWindow(id)) control->Enable(enable);
}

namespace {

// Depth-first in child order; a hidden, disabled or top-level child is skipped together with
// everything inside it, and a container that does not take the focus itself is searched inside.
wxWindow* FirstFocusable(wxWindow& parent) {
    for (wxWindow* child : parent.GetChildren()) {
        if (!child->IsShown() || !child->IsEnabled() || child->IsTopLevel()) continue;
        if (child->AcceptsFocus()) return child;
        if (wxWindow* inner = FirstFocusable(*child)) return inner;
    }
    return nullptr;
}

}  // namespace

void FocusFirstControl(wxWindow& dialog) {
    if (wxWindow* first = FirstFocusable(dialog)) first->SetFocus();
}

bool PressDefaultButton(wxWindow& inside) {
    // The top-level window that holds `inside` gives the default item, which counts only when it
    // is a wxButton.
    auto* window = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&inside));
    auto* button = window != nullptr ? dynamic_cast<wxButton*>(window->GetDefaultItem()) : nullptr;
    if (button == nullptr || !button->IsShown() || !button->IsEnabled()) return false;
    // Processing a wxEVT_BUTTON event through the button's own handler runs the same handlers a
    // click runs, before this returns.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    return true;
}

void FocusControl(wxWindow& dialog, int id) {
    wxWindow* control = dialog.FindWindow(id);
    if (control == nullptr) return;
    control->SetFocus();
    // Selecting all the text lets typing replace it.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control)) entry->SelectAll();
}

}  // namespace frame
