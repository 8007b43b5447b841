/*
 * Builds the modal options sheet, a dialog with a choice list above its pages, and creates each
 * page in a fixed order with the settings and objects it needs. A page whose template does not
 * load is left out, so page indices count only the pages that loaded. Leaving a page validates it,
 * and a veto keeps the pilot on it; a newly shown page is activated. OK validates every page,
 * applies them all, and only then closes. RunOptionsSheet shows the sheet and hands back the page
 * to open next time.
 */
#include "frame/options/options_sheet.h"

#include <cassert>

#include <wx/button.h>
#include <wx/gdicmn.h>
#include <wx/choicebk.h>
#include <wx/sizer.h>

#include "frame/options/alarm_zones_page.h"
#include "frame/options/compass_page.h"
#include "frame/options/events_page.h"
#include "frame/options/flarm_page.h"
#include "frame/options/fonts_page.h"
#include "frame/options/general_pages.h"
#include "frame/options/glide_pages.h"
#include "frame/options/map_pages.h"
#include "frame/options/options_page.h"
#include "frame/options/team_page.h"
#include "frame/options/wind_page.h"
#include "platform/gui/screen_fit.h"
#include "platform/thread_role.h"
#include "resources/ids/strings_options.h"

namespace frame {

namespace {
using ids::kIdsSettingsTitle;
// Room for the tallest pages but one on an 800 x 480 screen (the sheet is
// cut to a smaller work area when shown); taller pages scroll.
constexpr int kSheetWidth = 560;
// Each page reaches the settings only through the references passed here, and every page gets the
// same store.
constexpr int kSheetHeight = 460;
// The least height of the pages' area, their list above it.
constexpr int kLeastPageHeight = 160;
}  // namespace

// Starts as the start page, so closing without OK reopens at the same page.
CKOR_VANoptions::CKOR_VANoptions(const wxString& caption, wxWindow* parent, unsigned startPage,
                                 platform::SettingsStore& store, const FrameSettings& settings,
                                 OptionsObjects objects, gps::GpsPort& port, ViewLink& views)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxSize(kSheetWidth, kSheetHeight),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      pageToRemember_(static_cast<int>(startPage)) {
    // Nineteen tabs do not fit a hand-held screen: the pages are chosen from
    // a list above them.
    book_ = new wxChoicebook(this, wxID_ANY);
    // The order of the tabs is the order pilots know.
    AddPage(std::make_unique<CKOR_VANoptionsLog>(store, settings, port.Capture()));
    AddPage(std::make_unique<CKOR_VANoptionsMaps>(store, views, settings));
    AddPage(std::make_unique<COptionsThermalMode>(store, views, settings));
    AddPage(std::make_unique<COptionsPolars>(store, views, settings.core.navigation,
                                             settings.glide.glide, objects.glide.polar,
                                             settings.core.units, settings.strings));
    AddPage(std::make_unique<CKOR_VANoptionsMisc>(store, settings, objects.board));
    AddPage(std::make_unique<CKOR_VANoptionsMisc2>(store, settings));
    AddPage(std::make_unique<COptionsCompass>(store, settings.gps.compass,
                                              settings.core.units.Get(), objects.glide.wind,
                                              settings.strings));
    AddPage(std::make_unique<COptionsWinds>(store, settings.gps.wind, settings.core.units,
                                            objects.glide.wind, settings.strings));
    AddPage(std::make_unique<COptionsAlarmZones>(store, views, settings.map.alarmZones,
                                                 settings.core.altitudeWarnings, objects.qnh,
                                                 settings.core.units.Get()));
    AddPage(std::make_unique<COptionsShowQueue>(store, settings.glide.displayText,
                                                settings.frame.displayCycle));
    AddPage(
        std::make_unique<COptionsOLCdistance>(store, settings.nav.olc, objects.waypoints.nav.olc));
    AddPage(std::make_unique<COptionsTeam>(store, settings, objects.waypoints));
    AddPage(std::make_unique<COptionsEvents>(store, port.Services(), settings.strings));
    AddPage(std::make_unique<CKOR_VANoptionsUnits>(store, settings.core.units));
    AddPage(std::make_unique<COptionsTasks>(store, views, settings.nav.task,
                                            settings.core.navigation, settings.core.units));
    AddPage(std::make_unique<CReachableOutlineOptions>(
        store, views, settings.glide.reachableOutline, settings.core.units));
    AddPage(std::make_unique<CKOR_VANoptionsUTM>(store, settings.core.position));
    AddPage(std::make_unique<COptionsFonts>(store, views, settings.map.font,
                                            settings.glide.displayText, settings.core.fontFamily,
                                            settings.strings));
    // The 19th page, only while the FLARM library's object exists.
    if (FlarmPresent()) AddPage(std::make_unique<CFLARMoptions>(store, port, settings.gps.port));

    // The pages scroll what they cannot show, so the sheet never asks for
    // more height than the screen leaves: else the whole sheet scrolled and
    // OK and Cancel lay below the screen's edge.
    book_->SetMinSize(wxSize(book_->GetBestSize().x, kLeastPageHeight));
    // The book takes all spare height; the OK and Cancel row keeps its own height.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(book_, 1, wxEXPAND | wxALL, 4);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 4);
    SetSizer(sizer);

    // A non-empty text from the string table replaces the caption.
    const std::wstring title = settings.strings.Text(kIdsSettingsTitle);
    if (!title.empty()) SetTitle(title);

    // CHANGING comes before the switch and can still be vetoed; CHANGED activates the new page.
    book_->Bind(wxEVT_CHOICEBOOK_PAGE_CHANGING, &CKOR_VANoptions::OnPageChanging, this);
    book_->Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &CKOR_VANoptions::OnPageChanged, this);
    // OK goes through OnOK, so the dialog closes only after ApplyAll succeeds.
    Bind(wxEVT_BUTTON, &CKOR_VANoptions::OnOK, this, wxID_OK);
    // A start index past the last page falls back to the first page: index 18 on a sheet without
    // the FLARM page, which has 18 pages, opens page 0.
    SetActivePage(static_cast<int>(startPage) < PageCount() ? static_cast<int>(startPage) : 0);
}

CKOR_VANoptions::~CKOR_VANoptions() = default;

void CKOR_VANoptions::AddPage(std::unique_ptr<COptionsPage> page) {
    // On failure the unique_ptr deletes the page on return, and the page gets no index.
    if (!page->CreatePage(book_)) return;  // a bundle without the template
    // The book now owns the page, while pages_ only keeps a pointer for indexed access.
    COptionsPage* raw = page.release();  // the book owns its pages from here
    book_->AddPage(raw, raw->Title());
    pages_.push_back(raw);
}

int CKOR_VANoptions::PageCount() const {
    return static_cast<int>(pages_.size());
}

COptionsPage* CKOR_VANoptions::Page(int index) const {
    // Any index outside 0..PageCount()-1 gives nullptr, which covers a book with no selection.
    return index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int CKOR_VANoptions::ActivePage() const {
    return book_->GetSelection();
}

void CKOR_VANoptions::SetActivePage(int index) {
    assert(platform::OnUiThread());
    if (Page(index) == nullptr) return;
    // ChangeSelection sends no page-change events, so the page is activated here directly.
    book_->ChangeSelection(static_cast<std::size_t>(index));
    Page(index)->Activate();
}

void CKOR_VANoptions::OnPageChanging(wxBookCtrlEvent& event) {
    COptionsPage* leaving = Page(event.GetOldSelection());
    // A failed validation vetoes the change, and the pilot stays on the page with the bad value.
    if (leaving != nullptr && !leaving->Validate()) event.Veto();
}

void CKOR_VANoptions::OnPageChanged(wxBookCtrlEvent& event) {
    if (COptionsPage* page = Page(event.GetSelection())) page->Activate();
}

bool CKOR_VANoptions::ApplyAll() {
    assert(platform::OnUiThread());
    // The page on show first: its refusal keeps the sheet where the pilot is.
    const int active = ActivePage();
    // The page on show is checked first, and a failure there leaves the selection as it is.
    if (Page(active) != nullptr && !Page(active)->Validate()) return false;
    for (int i = 0; i < PageCount(); ++i) {
        // The first other page that fails validation is shown, so the pilot sees the bad value.
        if (i != active && !Page(i)->Validate()) {
            SetActivePage(i);
            return false;
        }
    }
    // Pages are applied only after every page has passed, so a refusal applies nothing.
    for (COptionsPage* page : pages_) page->OnApply();
    // Only a successful OK moves the remembered page to the one on show.
    pageToRemember_ = active;
    return true;
}

void CKOR_VANoptions::OnOK(wxCommandEvent&) {
    if (ApplyAll()) EndModal(wxID_OK);
}

int RunOptionsSheet(wxWindow* parent, int& lastPage, platform::SettingsStore& store,
                    const FrameSettings& settings, OptionsObjects objects, gps::GpsPort& port,
                    ViewLink& views) {
    CKOR_VANoptions sheet("KOR_VAN options", parent, static_cast<unsigned>(lastPage), store,
                          settings, objects, port, views);
    const int result = platform::gui::ShowModalOnScreen(sheet);
    // Read back whatever the result: after Cancel it is still the start page.
    lastPage = sheet.PageToRemember();
    return result;
}

}  // namespace frame
