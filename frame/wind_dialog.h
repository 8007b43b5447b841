#pragma once
// The wind dialog (template 202 of the resource bundle): the wind history
// (newest first; selecting a line copies its direction and speed into the
// fields), a wind typed by direction and speed, or a typed compass heading
// from which the heading method computes the wind, and the heading method's
// reset. The logic is glide/wind_entry.h; this is its window.
//
// UI thread only.

#include <wx/dialog.h>

#include <string>

#include "core/settings_values.h"
#include "glide/glide_state.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "platform/gui/ddx.h"
#include "services/string_table.h"
#include "texts/display_texts.h"

class wxCommandEvent;
class wxInitDialogEvent;

namespace frame {

class CSipEdit;
class CValueListBox;

class CWindDialog final : public wxDialog {
  public:
    // Loads the template from the installed bundle; without it DoModal
    // returns -1. The fields start from the current wind; OK reads the fix
    // published then on `board` and rewrites the wind and speed-to-fly
    // texts of `texts` and the speed to fly of `glide`, allowing for the
    // wind as `navigation` says; all
    // outlive the dialog. Speeds are in the speed unit of `units`. The
    // heading method's reset is offered for the wind method in force.
    // Its refusals take their texts from `strings`.
    CWindDialog(wxWindow* parent, const gps::NavBoard& board, texts::DisplayTexts& texts,
                glide::GlideState& glide,
                const core::SharedValue<core::NavigationSettings>& navigation,
                gps::WindMethod windMethod, const core::UnitSettings& units,
                services::StringTable strings);

    bool Loaded() const { return loaded_; }
    // wxID_OK (the wind was set) or wxID_CANCEL; -1 without a template.
    int DoModal();

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX);
    void PlaceHistoryList();
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnResetHeading(wxCommandEvent& event);
    void OnSelectLine(wxCommandEvent& event);
    void SetControlText(int id, const wxString& text);

    const gps::NavBoard& board_;
    texts::DisplayTexts& texts_;
    glide::GlideState& glide_;
    const core::SharedValue<core::NavigationSettings>& navigation_;
    gps::WindMethod windMethod_;
    core::UnitSettings units_;
    const services::StringTable strings_;
    CValueListBox* history_ = nullptr;
    CSipEdit* directionEdit_ = nullptr;
    CSipEdit* speedEdit_ = nullptr;
    float direction_ = 0.0F;  // degrees
    float speed_ = 0.0F;      // display speed unit
    std::wstring headingText_;
    float heading_ = 0.0F;  // -1: none typed
    bool loaded_ = false;
};

// The main window's wind command: runs the dialog.
void RunWindDialog(wxWindow* parent, const gps::NavBoard& board, texts::DisplayTexts& texts,
                   glide::GlideState& glide,
                   const core::SharedValue<core::NavigationSettings>& navigation,
                   gps::WindMethod windMethod, const core::UnitSettings& units,
                   const services::StringTable& strings);

}  // namespace frame
