#pragma once
// The options sheet: one modal dialog whose pages are chosen from a list, in
// the sheet's fixed order. OK validates the page on show (staying there with
// the message when a value is refused), applies every page, the ones never
// shown included (they write back the running values), and remembers the
// page for the next opening. Cancel changes nothing. UI thread only.

#include <wx/dialog.h>

#include <memory>
#include <vector>

#include "frame/frame_settings.h"
#include "frame/options/view_link.h"
#include "frame/waypoint_objects.h"
#include "glide/glide_state.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "gps/qnh_hand_over.h"

class wxBookCtrlEvent;
class wxCommandEvent;
class wxChoicebook;

namespace frame {

class COptionsPage;

// What the pages change beyond the settings; all outlive the sheet.
struct OptionsObjects {
    gps::NavBoard& board;       // the variation the misc page sets
    glide::GlideState& glide;   // the polar and the wind the pages change
    gps::QnhHandOver& qnh;      // a typed QNH, handed to the fix thread
    WaypointObjects waypoints;  // the contest optimiser, the team page's picker
};

class CKOR_VANoptions final : public wxDialog {
  public:
    // The pages edit `settings` and write them to `store`; the alarm-zone
    // page hands a typed QNH over `objects`, the OLC page reaches its
    // optimiser and the team page its waypoints; the FLARM page sets the
    // rate of `port`; `views`, the main window's link, carries what the
    // pages change beyond the settings to the map and the position page.
    // All outlive the sheet.
    CKOR_VANoptions(const wxString& caption, wxWindow* parent, unsigned startPage,
                    platform::SettingsStore& store, const FrameSettings& settings,
                    OptionsObjects objects, gps::GpsPort& port, ViewLink& views);
    ~CKOR_VANoptions() override;

    int PageCount() const;
    COptionsPage* Page(int index) const;
    int ActivePage() const;
    void SetActivePage(int index);
    // What OK does; false when a value was refused (the sheet stays open).
    bool ApplyAll();
    // The page to open with next time: the one on show when OK last
    // applied, else the start page the sheet was given.
    int PageToRemember() const { return pageToRemember_; }

  private:
    void AddPage(std::unique_ptr<COptionsPage> page);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnOK(wxCommandEvent& event);

    wxChoicebook* book_ = nullptr;
    std::vector<COptionsPage*> pages_;  // owned by the book
    int pageToRemember_ = 0;
};

// The frame's options command: runs the sheet from lastPage, which then
// holds the page to open with next time; wxID_OK or wxID_CANCEL.
int RunOptionsSheet(wxWindow* parent, int& lastPage, platform::SettingsStore& store,
                    const FrameSettings& settings, OptionsObjects objects, gps::GpsPort& port,
                    ViewLink& views);

}  // namespace frame
