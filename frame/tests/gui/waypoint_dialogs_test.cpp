// The waypoint list, the reachable list and the new-waypoint dialog from the
// real resource bundle, over a waypoint file of a few thousand points.
#include <gtest/gtest.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/settings_values.h"
#include "frame/new_waypoint_dialog.h"
#include "frame/task_dialog.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/gui/waypoint_dialog_suite.h"
#include "map/drawing_tables.h"
#include "mapdata/map_palette.h"
#include "nav/current_position.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "platform/critical_section.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "resources/ids/new_waypoint_dialog.h"
#include "resources/ids/task_dialog.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"

namespace frame {
namespace {

namespace gui = platform::gui;
using frame::testing::Click;
using frame::testing::RunModal;
using frame::testing::Screenshot;
using frame::testing::TextOf;
using frame::testing::Type;
using frame::testing::WhenOpened;
namespace task_ids = xrc::task_dialog;
namespace waypoint_ids = xrc::new_waypoint_dialog;

// The number of lines FixtureFile writes; the list must hold exactly this many waypoints after
// loading.
constexpr int kWaypointCount = 3000;

// "ALT[M]" and kWaypointCount marked waypoints named by letter and number,
// in metres, around 46..47 N 7..8 E (east: negative).
std::string FixtureFile() {
    // For example, i = 123 gives letter 'B' + 3 = 'E' and the line
    // "^EPoint123,46.230000,0,0,-7.030000,0,0,423". That is latitude 46 + 23 × 0.01, longitude -7
    // - 1 × 0.03 and altitude 300 + 123. Across all i, latitudes span 46.00 to 46.99, longitudes
    // -7.00 to -7.87 and altitudes 300 to 999.
    std::string text = "ALT[M]\r\n";
    for (int i = 0; i < kWaypointCount; ++i) {
        // Starting at 'B' leaves 'A' unused, so typing 'A' in the list finds no name and
        // "Aardvark" is the only A name in the list.
        const char letter = static_cast<char>('B' + i % 20);  // B..U, no A
        text += "^" + std::string(1, letter) + "Point" + std::to_string(i) + "," +
                std::to_string(46.0 + (i % 100) * 0.01) + ",0,0," +
                std::to_string(-7.0 - (i / 100) * 0.03) + ",0,0," + std::to_string(300 + i % 700) +
                "\r\n";
    }
    return text;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Reads the whole file as raw bytes, so the CRLF line ends stay in the text the tests search.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WaypointDialogsTest : public testing::WaypointDialogSuite {
  protected:
    WaypointDialogsTest() : WaypointDialogSuite("kv-waypoint-dialogs") {}

    void SetUp() override {
        // Distance unit 2 and altitude unit 1 (metres) are set. All 3000 lines must load before
        // the fix is placed.
        ASSERT_NO_FATAL_FAILURE(Install({.dist = 2, .alt = 1}));
        ASSERT_NO_FATAL_FAILURE(OpenWaypoints("fixture.dta", FixtureFile()));
        ASSERT_EQ(Waypoints().list.Count(), kWaypointCount);
        // The fix is placed at 46.5 N, 7.5 E, inside the fixture's area, for the reachable list to
        // rank from.
        const core::WaypointRecord here(46.5, -7.5, true);
        objects_.fixes.board.Change([&here](gps::NavSnapshot& next) {
            next.latRad = here.latitude;
            next.lonRad = here.longitude;
            next.gpsAltitude = 6000.0F;  // an altitude the fix does not vouch for
        });
    }

    // A linear search under the list lock. It returns the index of the first waypoint with that
    // exact name, or -1 if there is none.
    int IndexOf(std::wstring_view name) {
        const platform::CriticalSectionLock lock(Waypoints().listLock);
        for (int i = 0; i < Waypoints().list.Count(); ++i)
            if (Waypoints().list.At(i)->record.name.View() == name) return i;
        return -1;
    }

    std::wstring NameAt(int index) {
        const platform::CriticalSectionLock lock(Waypoints().listLock);
        const nav::CWaypointEntry* entry = Waypoints().list.At(index);
        // Returns an empty string when At gives no entry for the index.
        return entry != nullptr ? std::wstring(entry->record.name.View()) : std::wstring();
    }
};

TEST_F(WaypointDialogsTest, TheListJumpsToTheFirstNameOfATypedLetter) {
    CTaskDialog dialog(nullptr, Store(), settings_.Frame(), objects_.Waypoints(),
                       TaskDialogOptions{.pickOnly = true});
    ASSERT_TRUE(dialog.Loaded());
    const int result = RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            CSelectListCtrl* list = dialog.WaypointList();
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetItemCount(), kWaypointCount);
            // The list opens with row 0 selected, and the info text names that waypoint.
            EXPECT_EQ(list->Selected(), 0);
            EXPECT_NE(TextOf(dialog, task_ids::kInfoText).find(NameAt(0)), std::wstring::npos);

            // Lowercase 'm' selects an 'M' name. The row before it starts with another letter, so
            // it is the first M name.
            EXPECT_TRUE(dialog.HandleKey('m'));
            const int m = list->Selected();
            EXPECT_EQ(NameAt(m).front(), L'M');
            EXPECT_NE(NameAt(m - 1).front(), L'M');
            // No name starts with 'A', so HandleKey still returns true but the selection stays
            // put.
            EXPECT_TRUE(dialog.HandleKey('A'));  // no name begins with A
            EXPECT_EQ(list->Selected(), m);
            EXPECT_TRUE(dialog.HandleKey(WXK_DOWN));
            EXPECT_EQ(list->Selected(), m + 1);
            // The rows are 0 to 2999, so 3000 is one past the end. SelectItem refuses it with -1
            // and leaves the selection unchanged.
            EXPECT_EQ(list->SelectItem(kWaypointCount), -1);  // no such row
            EXPECT_EQ(list->Selected(), m + 1);

            const wxSize size = dialog.GetSize();
            EXPECT_LE(size.x, 800);
            EXPECT_LE(size.y, 480);
            EXPECT_TRUE(gui::SaveScreenshot(dialog, Screenshot("task_dialog_213_waypoints.png")));
            // OK closes the dialog and Chosen() holds the selected M waypoint.
            Click(dialog, task_ids::kOkOrRevert);
        });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_TRUE(dialog.Chosen());
    EXPECT_EQ(dialog.Chosen()->name.View().front(), L'M');
}

TEST_F(WaypointDialogsTest, TheReachableListRanksTheMarkedWaypoints) {
    CTaskDialog dialog(nullptr, Store(), settings_.Frame(), objects_.Waypoints(),
                       TaskDialogOptions{.mode = TaskDialogMode::kReachable});
    RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            CValueListBox* list = dialog.ReachableList();
            ASSERT_NE(list, nullptr);
            EXPECT_GE(list->GetCount(), 1);
            EXPECT_LE(list->GetCount(), 16);
            EXPECT_EQ(list->GetSelection(), 0);
            EXPECT_TRUE(gui::SaveScreenshot(dialog, Screenshot("task_dialog_213_reachable.png")));
            Click(dialog, wxID_CANCEL);
        });
}

TEST_F(WaypointDialogsTest, AMapPointShowsTheControlsOfEachCodeClass) {
    // Symbol images come from the bundle, and the tables go to the dialog together with the true
    // flag.
    const auto tables = map::CreateMapGdiResources(gui::BundleImage, folder_.Path());
    CNewWaypointDialog dialog(nullptr, Store(), settings_.Frame(), objects_.Waypoints(), true,
                              tables.get());
    ASSERT_TRUE(dialog.Loaded());
    // The model is set before DoModal, so the dialog opens with code 1's controls: the symbol
    // shown, the pen hidden, and the pen colour filled from palette entry 3.
    dialog.Model().fields.mapCode = 1;  // an airfield
    dialog.Model().fields.pen = 3;
    const auto shown = [&dialog](int id) { return dialog.FindWindow(id)->IsShown(); };
    RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            const wxColour pen = dialog.FindWindow(waypoint_ids::kPenColour)->GetBackgroundColour();
            const mapdata::Rgb three = *mapdata::PaletteColour(3);
            EXPECT_EQ(pen, wxColour(three.red, three.green, three.blue));
            const auto* symbol =
                dynamic_cast<wxStaticBitmap*>(dialog.FindWindow(waypoint_ids::kSymbol));
            ASSERT_NE(symbol, nullptr);
            EXPECT_TRUE(symbol->IsShown());
            EXPECT_FALSE(shown(waypoint_ids::kPen));
            EXPECT_TRUE(symbol->GetBitmap().IsOk());
            EXPECT_TRUE(gui::SaveScreenshot(dialog, Screenshot("new_waypoint_map_point.png")));

            // Each class of code as the pilot types it: its controls and the
            // name's pattern.
            struct Case {
                const char* code;
                bool pen;
                bool symbol;
                std::wstring name;
            };
            // The code is typed into kAltitudeEdit. Each case sets it, then checks which controls
            // show, the name pattern filled in, and that the model's mapCode follows the text
            // (atoi("-6") = -6).
            auto* code = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(waypoint_ids::kAltitudeEdit));
            ASSERT_NE(code, nullptr);
            for (const Case& c :
                 {Case{"-2", true, false, L""}, Case{"-6", false, false, L"@r,A1,A2M"},
                  Case{"-7", false, false, L";Max,Min"}, Case{"-5", false, false, L""},
                  Case{"2", false, true, L""}}) {
                code->SetValue(c.code);
                EXPECT_EQ(shown(waypoint_ids::kPen), c.pen) << c.code;
                EXPECT_EQ(shown(waypoint_ids::kPenColour), c.pen) << c.code;
                EXPECT_EQ(shown(waypoint_ids::kSymbol), c.symbol) << c.code;
                EXPECT_EQ(TextOf(dialog, waypoint_ids::kNameEdit), c.name) << c.code;
                EXPECT_EQ(dialog.Model().fields.mapCode, std::atoi(c.code));
            }
            // The spin from 1 down skips 0; a name the pilot wrote stays.
            code->SetValue("1");
            Type(dialog, waypoint_ids::kNameEdit, "Mast");
            auto* spin = dynamic_cast<wxSpinButton*>(dialog.FindWindow(waypoint_ids::kCodeSpin));
            ASSERT_NE(spin, nullptr);
            wxSpinEvent down(wxEVT_SPIN, waypoint_ids::kCodeSpin);
            down.SetPosition(0);
            dialog.GetEventHandler()->ProcessEvent(down);
            EXPECT_EQ(TextOf(dialog, waypoint_ids::kAltitudeEdit), L"-1");
            EXPECT_TRUE(shown(waypoint_ids::kPen));
            EXPECT_EQ(TextOf(dialog, waypoint_ids::kNameEdit), L"Mast");
            EXPECT_EQ(spin->GetValue(), -1);
            Click(dialog, wxID_CANCEL);
        });
}

TEST_F(WaypointDialogsTest, AddsAWaypointInMetresAndEditingCommentsTheOldLineOut) {
    CNewWaypointDialog dialog(nullptr, Store(), settings_.Frame(), objects_.Waypoints());
    ASSERT_TRUE(dialog.Loaded());
    const int result = RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            // A dialog built without a model filled in is titled "New waypoint". Altitude unit 1
            // labels the altitude in metres.
            EXPECT_EQ(dialog.GetTitle(), "New waypoint");
            EXPECT_EQ(TextOf(dialog, waypoint_ids::kAltitudeLabel), L"Altitude [m]");
            Type(dialog, waypoint_ids::kNameEdit, "Ridge Top");
            Type(dialog, waypoint_ids::kLatitudeDegreesEdit, "46");
            Type(dialog, waypoint_ids::kLatitudeMinutesEdit, "30");
            Type(dialog, waypoint_ids::kLatitudeSecondsEdit, "0");
            Type(dialog, waypoint_ids::kLongitudeDegreesEdit, "7");
            Type(dialog, waypoint_ids::kLongitudeMinutesEdit, "15");
            Type(dialog, waypoint_ids::kLongitudeSecondsEdit, "0");
            // Ticking east makes the written longitude negative.
            dynamic_cast<wxRadioButton*>(dialog.FindWindow(waypoint_ids::kEastRadio))
                ->SetValue(true);  // east
            Type(dialog, waypoint_ids::kComment, "Summit cross");

            Type(dialog, waypoint_ids::kAltitudeEdit, "20000");  // beyond 12000 m: refused
            Click(dialog, waypoint_ids::kOkCommand);
            EXPECT_TRUE(dialog.IsModal());
            EXPECT_FALSE(boxes_->Boxes().empty());

            Type(dialog, waypoint_ids::kAltitudeEdit, "3000");
            const wxSize size = dialog.GetSize();
            EXPECT_LE(size.x, 800);
            EXPECT_LE(size.y, 480);
            EXPECT_TRUE(gui::SaveScreenshot(dialog, Screenshot("new_waypoint_205.png")));
            Click(dialog, waypoint_ids::kOkCommand);
        });
    ASSERT_EQ(result, wxID_OK);
    // 46°30'00" N becomes 46.5 and 7°15'00" E becomes -7.25. The altitude 3000 is marked M for
    // metres, the new line starts with a backslash, and the comment follows on its own line.
    const std::string file = ReadFile(path_);
    EXPECT_NE(file.find("\r\n\\Ridge Top,46.5000000,0,0,-7.2500000,0,0,3000M\r\nSummit cross\r\n"),
              std::string::npos);
    const int added = IndexOf(L"Ridge Top");
    ASSERT_GE(added, 0);
    // Result().index must point at the list entry the dialog added.
    EXPECT_EQ(dialog.Result().index, added);

    // Edit it: the new line is appended, the old one commented out.
    CNewWaypointDialog edit(nullptr, Store(), settings_.Frame(), objects_.Waypoints());
    {
        const platform::CriticalSectionLock lock(Waypoints().listLock);
        const nav::CWaypointEntry* entry = Waypoints().list.At(added);
        // The second dialog is filled from the added record and its extension under the list lock.
        // editIndex then turns it into an edit of that entry, titled "Edit waypoint".
        edit.Model().FillFrom(entry->record, &entry->extension);
    }
    edit.Model().editIndex = added;
    // With presetHemispheres set, the dialog shows the record's hemisphere, so the east radio is
    // already ticked.
    edit.presetHemispheres = true;
    const int edited = RunModal(
        edit, [&] { return edit.DoModal(); },
        [&] {
            EXPECT_EQ(edit.GetTitle(), "Edit waypoint");
            EXPECT_EQ(TextOf(edit, waypoint_ids::kNameEdit), L"Ridge Top");
            EXPECT_EQ(TextOf(edit, waypoint_ids::kAltitudeEdit), L"3000");
            EXPECT_TRUE(dynamic_cast<wxRadioButton*>(edit.FindWindow(waypoint_ids::kEastRadio))
                            ->GetValue());
            Type(edit, waypoint_ids::kNameEdit, "Ridge Summit");
            Click(edit, waypoint_ids::kOkCommand);
        });
    ASSERT_EQ(edited, wxID_OK);
    const std::string after = ReadFile(path_);
    // After the rename, the old line remains with a leading ';'. The new line is appended with the
    // new name and the same position, altitude and comment.
    EXPECT_NE(after.find("\r\n;Ridge Top,46.5000000"), std::string::npos)
        << ::testing::PrintToString(after.substr(after.size() - 300));
    EXPECT_NE(
        after.find("\r\n\\Ridge Summit,46.5000000,0,0,-7.2500000,0,0,3000M\r\nSummit cross\r\n"),
        std::string::npos)
        << after.substr(after.size() - 300);
    EXPECT_NE(
        after.find("\r\n\\Ridge Summit,46.5000000,0,0,-7.2500000,0,0,3000M\r\nSummit cross\r\n"),
        std::string::npos);
    // Only the new name is left in the waypoint list.
    EXPECT_EQ(IndexOf(L"Ridge Top"), -1);
    EXPECT_GE(IndexOf(L"Ridge Summit"), 0);
}

TEST_F(WaypointDialogsTest, NewWaypointFromTheListSelectsIt) {
    CTaskDialog dialog(nullptr, Store(), settings_.Frame(), objects_.Waypoints(),
                       TaskDialogOptions{});
    RunModal(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            // The handler is registered before kNewOrOk is clicked, because that click opens the
            // new-waypoint dialog modally. Minutes and seconds are left empty.
            WhenOpened<CNewWaypointDialog>(&dialog, [](CNewWaypointDialog& added) {
                Type(added, waypoint_ids::kNameEdit, "Aardvark");
                Type(added, waypoint_ids::kLatitudeDegreesEdit, "46");
                Type(added, waypoint_ids::kLongitudeDegreesEdit, "7");
                Type(added, waypoint_ids::kAltitudeEdit, "500");
                Click(added, waypoint_ids::kOkCommand);
            });
            Click(dialog, task_ids::kNewOrOk);
            // The list grows by one row, and the selection moves to the waypoint just added.
            EXPECT_EQ(dialog.WaypointList()->GetItemCount(), kWaypointCount + 1);
            EXPECT_EQ(NameAt(dialog.WaypointList()->Selected()), L"Aardvark");
            Click(dialog, wxID_CANCEL);
        });
}

}  // namespace
}  // namespace frame
