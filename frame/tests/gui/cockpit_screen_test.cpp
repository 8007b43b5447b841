// Every dialog of the flight computer on an 800 x 480 cockpit screen of the
// test's own, opened as the program opens it (modally, over the main
// window): it lies within the screen, its controls within it, and no label
// is cut. A screenshot of each is kept in <build>/screenshots/layout.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/settings_values.h"
#include "frame/glide_settings_dialog.h"
#include "frame/gps_port_dialog.h"
#include "frame/igc_header_dialog.h"
#include "frame/main_frame.h"
#include "frame/new_waypoint_dialog.h"
#include "frame/options/options_page.h"
#include "frame/options/options_sheet.h"
#include "frame/options/view_link.h"
#include "frame/small_dialogs.h"
#include "frame/task_dialog.h"
#include "frame/task_limits_dialog.h"
#include "frame/task_point_dialog.h"
#include "frame/team_dialog.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/test_objects.h"
#include "frame/tests/test_settings.h"
#include "frame/wind_dialog.h"
#include "map/map_document.h"
#include "nav/task_model.h"
#include "nav/team_code.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/file_dialog.h"
#include "platform/gui/message_box_sink.h"
#include "platform/gui/screen_fit.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "resources/ids/frame_dialogs.h"
#include "resources/ids/help_dialog.h"
#include "resources/ids/igc_header_dialog.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"
#include "testing/screen_layout.h"
#include "testing/wx_test_app.h"
#include "texts/display_texts.h"

namespace frame {
namespace {

namespace gui = platform::gui;
namespace igc_ids = xrc::igc_header_dialog;

// Before the toolkit opens its display.
const test_support::ScreenOfTheTest g_screen;

// Two points in the waypoint file format. The second name is long so that list and label widths
// are tested with more than short names.
constexpr char kWaypoints[] =
    "Alpha Field,46,0,0,-7,0,0,500\r\n"
    "Bravo Long Turnpoint Name,46,30,0,-7,0,0,600\r\n";

class CockpitScreenTest : public testing::BundleSuite {
  protected:
    TestSettings settings_;
    TestObjects objects_{settings_.core, settings_.glide, settings_.tasks};
    // Constructed with an empty path. It is declared above views_ because ViewLink's initializer
    // dereferences it through Store(), and members are initialized in declaration order.
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());
    platform::SettingsStore& Store() { return *store_; }
    ViewLink views_{Store()};

    // The documents folder needs the trailing slash. The waypoint file written to the scratch
    // folder must open as exactly one chosen file, or the dialogs would open with no points to
    // list.
    void SetUp() override {
        ASSERT_TRUE(g_screen.Started()) << "Xvfb did not start";
        settings_.core.documentsFolder.Set(platform::FromUtf8(folder_.Path().string()) + L"/");
        std::wstring path = platform::FromUtf8(folder_.Write("points.dta", kWaypoints).string());
        ASSERT_EQ(nav::OpenWaypointFile(objects_.nav.waypoints, path, true, true, false).chosen, 1);
        // The main window as the program lays it out on this screen.
        main_ = new wxFrame(nullptr, wxID_ANY, "KOR_VAN", wxPoint(0, 0),
                            wxSize(test_support::kCockpitWidth, test_support::kCockpitHeight));
        // The main window is shown so that each dialog can be placed over it, as the check in
        // Check requires.
        main_->Show();
    }
    // The main window is destroyed before the waypoints are closed, the reverse of the order SetUp
    // used.
    void TearDown() override {
        main_->Destroy();
        nav::CloseWaypoints(objects_.nav.waypoints, 1000);
    }

    // Runs the dialog as the program does and checks it once it shows.
    void Check(wxDialog& dialog, const std::function<int()>& run, const std::string& name,
               const std::function<void()>& before = {}) {
        // The callback runs once the dialog shows. Any before step (such as a control change that
        // lengthens a label) happens before the containment check, so the check and the screenshot
        // see the changed layout.
        test_support::ExpectModalFitsCockpitScreen(dialog, run, name, [&] {
            if (before) before();
            EXPECT_TRUE(main_->GetScreenRect().Contains(dialog.GetScreenRect()))
                << name << " is not over the main window";
        });
    }

    // The recording sink stands in for message boxes, so a box raised during a test does not wait
    // for a click.
    test_support::ScratchFolder folder_{"cockpit-screen"};
    gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
    wxFrame* main_ = nullptr;
};

TEST_F(CockpitScreenTest, TheSmallDialogs) {
    CAboutDlg about(main_, settings_.strings, 0);
    Check(about, [&] { return about.DoModal(); }, "about_box");
    CMapExportDlg export_(main_, {2.0F, 1});
    Check(export_, [&] { return export_.DoModal(); }, "map_export");
    CDeclareConfirmDlg confirm(main_);
    Check(confirm, [&] { return confirm.DoModal(); }, "declare_confirm");
    // The help page shows its text, not only its OK button.
    wxTheApp->CallAfter([] {
        wxDialog* help = testing::TopModal<wxDialog>();
        ASSERT_NE(help, nullptr);
        const wxWindow* page = help->FindWindow(xrc::help_dialog::kHelpText);
        ASSERT_NE(page, nullptr);
        EXPECT_GT(page->GetSize().x, test_support::kCockpitWidth / 2);
        EXPECT_GT(page->GetSize().y, test_support::kCockpitHeight / 2);
        test_support::ExpectFitsCockpitScreen(*help, "help_page");
        help->EndModal(wxID_OK);
    });
    EXPECT_TRUE(ShowHelpPage(main_));
}

TEST_F(CockpitScreenTest, TheIgcHeaderWithEachKindOfHeader) {
    recorder::IgcHeaderTexts headerTexts;
    CIGCHeaderDlg header(main_, Store(), headerTexts, settings_.strings);
    Check(header, [&] { return header.DoModal(); }, "igc_header");
    CIGCHeaderDlg phrase(main_, Store(), headerTexts, settings_.strings);
    // Kind 5 is selected in code, and wx sends no event for a selection made that way. The combo
    // box event is therefore raised by hand so that the dialog relabels its controls before the
    // fit check.
    Check(phrase, [&] { return phrase.DoModal(); }, "igc_header_phrase", [&] {
        auto* kinds = dynamic_cast<wxComboBox*>(phrase.FindWindow(igc_ids::kKindBox));
        ASSERT_NE(kinds, nullptr);
        kinds->SetSelection(5);
        wxCommandEvent change(wxEVT_COMBOBOX, igc_ids::kKindBox);
        change.SetEventObject(kinds);
        kinds->ProcessWindowEvent(change);
    });
}

TEST_F(CockpitScreenTest, TheTaskAndWaypointDialogs) {
    // One task dialog class serves the waypoint list, the reachable list and the task editor, so
    // each mode is checked separately.
    for (const auto& [mode, name] : {std::pair{TaskDialogMode::kWaypointList, "waypoint_list"},
                                     std::pair{TaskDialogMode::kReachable, "reachable_list"},
                                     std::pair{TaskDialogMode::kEditor, "task_editor"}}) {
        CTaskDialog dialog(main_, Store(), settings_.Frame(), objects_.Waypoints(),
                           TaskDialogOptions{.mode = mode});
        Check(dialog, [&] { return dialog.DoModal(); }, name);
    }
    CTaskPointDialog points(main_, Store(), settings_.strings, settings_.tasks.edited,
                            settings_.tasks.TaskLock, settings_.nav.task.Get(),
                            settings_.core.units.Get().dist);
    Check(points, [&] { return points.DoModal(); }, "task_points");
    CTaskLimitsDialog limits(main_, Store(), settings_.nav.taskLimits, settings_.core.units.Get());
    Check(limits, [&] { return limits.DoModal(); }, "task_limits");
    CNewWaypointDialog waypoint(main_, Store(), settings_.Frame(), objects_.Waypoints());
    Check(waypoint, [&] { return waypoint.DoModal(); }, "new_waypoint");
    // The trailing true opens the new-waypoint dialog in its map-point form.
    CNewWaypointDialog mapPoint(main_, Store(), settings_.Frame(), objects_.Waypoints(), true);
    Check(mapPoint, [&] { return mapPoint.DoModal(); }, "new_map_point");
}

TEST_F(CockpitScreenTest, TheFlightDialogs) {
    CWindDialog wind(main_, objects_.fixes.board, objects_.fixes.texts, objects_.fixes.glide,
                     settings_.core.navigation, gps::WindMethod::kNone, settings_.core.units.Get(),
                     settings_.strings);
    Check(wind, [&] { return wind.DoModal(); }, "wind");
    CTeamDialog team(main_, Store(), nav::TeamDialogModel{});
    Check(team, [&] { return team.DoModal(); }, "team_code");
    // Both glide dialogs share this counter.
    int numbered = 0;
    CGlideSettingsDlg glide(main_, Store(), settings_.Frame(), numbered, views_);
    Check(glide, [&] { return glide.DoModal(); }, "glide_settings");
    // The numbering box's longer text, once the previous point is prompted.
    CGlideSettingsDlg previous(main_, Store(), settings_.Frame(), numbered, views_);
    Check(
        previous, [&] { return previous.DoModal(); }, "glide_settings_previous",
        [&] {
            // The checkbox is set in code, so its click event is sent by hand. The dialog then
            // swaps in the longer numbering label, which must start with "Number" before the fit
            // check runs.
            auto* prompt =
                dynamic_cast<wxCheckBox*>(previous.FindWindow(xrc::frame_dialogs::kPrevPrompt));
            ASSERT_NE(prompt, nullptr);
            prompt->SetValue(true);
            wxCommandEvent click(wxEVT_CHECKBOX, xrc::frame_dialogs::kPrevPrompt);
            previous.ProcessWindowEvent(click);
            EXPECT_TRUE(previous.FindWindow(xrc::frame_dialogs::kNumbered)
                            ->GetLabel()
                            .StartsWith("Number"));
        });
    CGpsPortDialog port(main_, Store(), settings_.core.log, settings_.gps.port, objects_.port,
                        settings_.core.units.Get(), settings_.strings);
    // A device path fills the port box so the layout is tested with a real-length name.
    port.Model().portName = L"/dev/ttyUSB0";
    Check(port, [&] { return port.DoModal(); }, "gps_port");
}

TEST_F(CockpitScreenTest, EveryPageOfTheOptions) {
    CKOR_VANoptions sheet("KOR_VAN options", main_, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, views_);
    // Every page of the options sheet is made active in turn, and wxYield lets it lay out before
    // the check. Each screenshot is named after the page's template id.
    testing::RunModal(sheet, [&] { return gui::ShowModalOnScreen(sheet); }, [&] {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            sheet.SetActivePage(i);
            wxYield();
            test_support::ExpectFitsCockpitScreen(
                sheet, "options_" + std::to_string(sheet.Page(i)->TemplateId()));
        }
    });
}

// The file dialogs share one dialog; each kind (open, save) once.
TEST_F(CockpitScreenTest, TheFileDialogs) {
    // A save dialog with a preset file name and an open dialog without one. Each is armed for the
    // fit check before it opens. No file is chosen, so ShowFileDialog returns false.
    for (const bool save : {true, false}) {
        gui::FileDialogRequest request;
        request.title = save ? "GPS Data log" : "Task File";
        request.folder = folder_.Path();
        request.name = save ? "6CBX0001.igc" : "";
        request.wildcard = "Text logs (*.gps)|*.gps|IGC logs (*.igc)|*.igc|All files (*.*)|*.*";
        request.save = save;
        test_support::ExpectNextModalFitsCockpitScreen(save ? "file_save" : "file_open");
        EXPECT_FALSE(gui::ShowFileDialog(main_, request));
    }
}

// Several lines, and a word longer than any screen is wide.
std::wstring LongText() {
    std::wstring text = L"Airspace ahead\nCTR ALPHA 1500 ft to FL65\n";
    for (int i = 0; i < 4; ++i) text += L"A note about the zone that runs on for more than one line.\n";
    return text + L"/home/pilot/maps/" + std::wstring(120, L'x') + L".map";
}

// The pop-up of the pane in front grows to hold every line of a long text
// (the last character shows without scrolling), within its pane and the
// screen; a short text leaves it at its own size.
void ExpectPopupHolds(CMainFrame& window, const std::string& name) {
    SCOPED_TRACE(name);
    wxTextCtrl* popup = window.PopupText();
    ASSERT_NE(popup, nullptr);
    window.ShowPopup(L"Short", 0);
    const wxSize small = popup->GetSize();
    window.ShowPopup(LongText(), 0);
    platform::gui::ProcessEventsFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(popup->IsShown());
    EXPECT_GT(popup->GetSize().y, small.y);
    EXPECT_TRUE(popup->GetParent()->GetScreenRect().Contains(popup->GetScreenRect()));
    EXPECT_TRUE(wxRect(0, 0, test_support::kCockpitWidth, test_support::kCockpitHeight)
                    .Contains(popup->GetScreenRect()));
    const wxPoint last = popup->PositionToCoords(popup->GetLastPosition());
    EXPECT_NE(last, wxDefaultPosition);
    EXPECT_LE(last.y + popup->GetCharHeight(), popup->GetClientSize().y) << "the last line is cut";
    EXPECT_TRUE(gui::SaveScreenshot(window, test_support::LayoutScreenshot(name)));
    window.HidePopup();
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(CockpitScreenTest, PopupsGrowToALongTextWithinTheScreen) {
    map::MapDocument document(Store(), settings_.core, settings_.map, objects_.fixes.board,
                              objects_.fixes.pass, settings_.tasks.destination,
                              objects_.nav.waypoints, settings_.strings);
    // The main frame is created with new because the frame ends through Destroy below, not through
    // a scope.
    auto* window = new CMainFrame(Store(), settings_.Frame(), objects_.Frame(),
                                  objects_.MapPane(document, settings_.Frame()), objects_.port,
                                  objects_.recorder, document);
    ASSERT_TRUE(window->LoadFrame({test_support::kCockpitWidth, test_support::kCockpitHeight}));
    window->Show();
    gui::ProcessEventsFor(std::chrono::milliseconds(200));
    ExpectPopupHolds(*window, "popup_position_page");
    // SaveNavDisplay switches to the whole-map layout, so the second check covers the map pane's
    // pop-up.
    window->SaveNavDisplay();  // the whole-map layout: the pop-up is the map's
    ExpectPopupHolds(*window, "popup_map");

    // The program's message box breaks the text to the screen and fits it.
    gui::WxMessageBoxSink boxes;
    test_support::ExpectNextModalFitsCockpitScreen("message_box_long_text");
    // The box is closed by the fit check without a Yes or No, so Show returns kIdCancel.
    EXPECT_EQ(boxes.Show(window, LongText(), L"Airspace", platform::mb::kYesNo | platform::mb::kIconExclamation),
              platform::kIdCancel);
    window->Destroy();
    // wx deletes a destroyed frame only once events are processed. Pumping them here removes it
    // before the fixture's TearDown destroys the main window.
    gui::ProcessEventsFor(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace frame
