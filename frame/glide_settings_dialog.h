#pragma once
// The glide settings dialog (template 229) over GlideSettingsValues, and
// the auto-detect text it and the frame keep up to date. UI thread.

#include <wx/dialog.h>

#include "frame/glide_settings.h"
#include "platform/settings_store.h"
#include "texts/display_texts.h"

class wxCommandEvent;
class wxInitDialogEvent;

namespace platform::gui {
class CDataExchange;
}

namespace frame {

class ViewLink;

class CGlideSettingsDlg final : public wxDialog {
  public:
    // `store`, which OK writes to, `settings`, `numberedPrompt` (whether the auto-detect text
    // numbers its point, which OK writes back) and `views` (the main window's link, with the texts
    // OK rewrites) outlive the dialog.
    CGlideSettingsDlg(wxWindow* parent, platform::SettingsStore& store,
                      const FrameSettings& settings, int& numberedPrompt, ViewLink& views);
    bool Loaded() const { return loaded_; }
    // wxID_OK or wxID_CANCEL; -1 without the template.
    int DoModal();
    const GlideSettingsValues& Values() const { return values_; }

  private:
    void DoDataExchange(platform::gui::CDataExchange* pDX);
    void OnInitDialog(wxInitDialogEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCheck1193(wxCommandEvent& event);
    void OnCheck1187(wxCommandEvent& event);
    void EnableNumbering();
    void FitNumberingLabel();

    platform::SettingsStore& store_;
    FrameSettings settings_;
    int& numberedPrompt_;
    ViewLink& views_;
    GlideSettingsValues values_;
    bool navigating_ = false;
    bool nextDetected_ = false;
    bool loaded_ = false;
};

// Runs the dialog; 1 after OK, 2 otherwise.
int RunGlideSettingsDialog(wxWindow* parent, platform::SettingsStore& store,
                           const FrameSettings& settings, int& numberedPrompt, ViewLink& views);

// A prompt went on: the detected points are set for it (nav/autodetect.h)
// and the destination's name becomes the end of their route, "<queue
// number>," and the name when numbered or not the finish, else "F," and the
// name. A prompt without its point is cleared and the user told (162/163).
void UpdateAutodetectText(texts::DisplayTexts& texts, nav::TaskState& tasks, bool numbered);

}  // namespace frame
