// The task editor, the task point dialog and the task limits dialog from
// the real resource bundle: build a task from the waypoint list, store it,
// confirm it (zones, limits, the task list file) and open it again.
#include <gtest/gtest.h>
#include <wx/choice.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/settings_values.h"
#include "frame/dialog_controls.h"
#include "frame/task_dialog.h"
#include "frame/task_limits_dialog.h"
#include "frame/task_point_dialog.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/gui/waypoint_dialog_suite.h"
#include "nav/task_file.h"
#include "nav/task_limits.h"
#include "nav/task_model.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "platform/critical_section.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "resources/ids/task_dialog.h"
#include "resources/ids/task_limits_dialog.h"
#include "resources/ids/task_point_dialog.h"
#include "services/string_table.h"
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
namespace limits_ids = xrc::task_limits_dialog;
namespace point_ids = xrc::task_point_dialog;
namespace task_ids = xrc::task_dialog;

// Four waypoints, each given as name, latitude degrees, minutes and seconds, longitude degrees,
// minutes and seconds, then altitude. They sit at the corners of the square 46°00'–46°30' N by
// 7°00'–7°30', with east longitude written negative, at altitudes of 500 to 800.
constexpr char kTaskDialogWaypoints[] =
    "Alpha,46,0,0,-7,0,0,500\r\n"
    "Bravo,46,30,0,-7,0,0,600\r\n"
    "Charlie,46,30,0,-7,30,0,700\r\n"
    "Delta,46,0,0,-7,30,0,800\r\n";

class TaskDialogsTest : public testing::WaypointDialogSuite {
  protected:
    TaskDialogsTest() : WaypointDialogSuite("kv-task-dialogs") {}

    // Distance unit 2 shows as "[km]" in the zone dialog. The documents folder gets a trailing
    // slash and a subfolder, because the editor saves the task file in that subfolder. The task
    // list and the edited task are emptied, so each test starts with no task.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Install({.dist = 2}));
        settings_.core.documentsFolder.Set(platform::FromUtf8(folder_.Path().string()) + L"/");
        std::filesystem::create_directory(folder_ / "KOR_VAN WinCE");
        ASSERT_NO_FATAL_FAILURE(OpenWaypoints("tasks.dta", kTaskDialogWaypoints));
        settings_.tasks.list.DeleteAll();
        // The lock stays held until SetUp returns, so it covers clearing the edited task's points
        // and both extra checks.
        const platform::CriticalSectionLock lock(settings_.tasks.TaskLock);
        settings_.tasks.edited.DeletePoints();
        settings_.tasks.extraStartCheck = 0;
        settings_.tasks.extraFinishCheck = 0;
    }
    void TearDown() override {
        settings_.tasks.list.DeleteAll();
        {
            // The inner block releases the task lock before the base TearDown closes the waypoint
            // file.
            const platform::CriticalSectionLock lock(settings_.tasks.TaskLock);
            settings_.tasks.edited.DeletePoints();
        }
        WaypointDialogSuite::TearDown();
    }

    // Adds the waypoint whose name begins with `letter` through the nested
    // pick-only list.
    static void AddPoint(CTaskDialog& editor, wchar_t letter) {
        // The handler is registered before the click because the click opens the nested pick-only
        // list modally. The handler jumps to the first name starting with `letter` and confirms
        // it, and the editor then appends that waypoint as a new row.
        WhenOpened<CTaskDialog>(&editor, [letter](CTaskDialog& pick) {
            pick.HandleKey(letter);
            Click(pick, task_ids::kOkOrRevert);
        });
        Click(editor, task_ids::kAddOrEdit);
    }
    // One zone for all turnpoints: a 0.5 km cylinder.
    static void TickCylinder(CTaskPointDialog& zones) {
        // A click toggles the box, so it is clicked only while unticked. Calling this twice keeps
        // the cylinder on rather than turning it off.
        if (CheckOf(zones, point_ids::kHasCylinder) == 0) Click(zones, point_ids::kHasCylinder);
        Type(zones, point_ids::kCylinderRadius, "0.5");
    }
    // Confirms the zones and, when asked, the limits that a click opens.
    static void ConfirmZonesAndLimits(wxWindow& opener, bool limits) {
        WhenOpened<CTaskPointDialog>(&opener, [limits](CTaskPointDialog& zones) {
            Type(zones, point_ids::kStartRadius, "1.5");
            TickCylinder(zones);
            if (limits) {
                // No opener is passed for the limits dialog. It is registered inside the zones
                // handler, before the zones OK, so it is ready for the dialog that click opens.
                WhenOpened<CTaskLimitsDialog>(nullptr,
                                              [](CTaskLimitsDialog& l) { Click(l, wxID_OK); });
            }
            Click(zones, wxID_OK);
        });
    }
};

TEST_F(TaskDialogsTest, BuildsStoresConfirmsAndReopensATask) {
    // The task file's name goes where the task editor saves it: the
    // program's store.
    platform::SettingsStore& store = Store();
    CTaskDialog editor(nullptr, store, settings_.Frame(), objects_.Waypoints(),
                       TaskDialogOptions{.mode = TaskDialogMode::kEditor});
    ASSERT_TRUE(editor.Loaded());
    const int result = RunModal(
        editor, [&] { return editor.DoModal(); },
        [&] {
            ASSERT_NE(editor.PointList(), nullptr);
            // A fresh editor proposes the name "Task A". After a successful store it proposes
            // "Task B".
            EXPECT_EQ(TextOf(editor, task_ids::kTaskName), L"Task A");
            // Adding A, B, C, A builds a closed course, Alpha to Bravo to Charlie and back to
            // Alpha, in four rows.
            for (const wchar_t letter : {L'A', L'B', L'C', L'A'})
                AddPoint(editor, letter);
            EXPECT_EQ(editor.PointList()->GetCount(), 4);
            EXPECT_EQ(editor.Editor()->ItemNames(),
                      (std::vector<std::wstring>{L"Alpha", L"Bravo", L"Charlie", L"Alpha"}));

            Type(editor, task_ids::kTaskName, "Valley");
            // Storing first opens the zones dialog, without limits. The task then enters the list
            // under the typed name.
            ConfirmZonesAndLimits(editor, false);
            Click(editor, task_ids::kStore);
            ASSERT_EQ(settings_.tasks.list.size(), 1U);
            EXPECT_EQ(settings_.tasks.list[0].name, L"Valley");
            EXPECT_EQ(TextOf(editor, task_ids::kTaskName), L"Task B");

            // A name stored already is refused.
            Type(editor, task_ids::kTaskName, "Valley");
            // A second store under the same name leaves the list at one task and records the
            // refusal box quoted below.
            Click(editor, task_ids::kStore);
            EXPECT_EQ(settings_.tasks.list.size(), 1U);
            EXPECT_EQ(boxes_->Boxes().back().text,
                      L"A task of this name is stored already. Please choose another name.");

            // The editor must fit an 800 × 480 screen.
            const wxSize size = editor.GetSize();
            EXPECT_LE(size.x, 800);
            EXPECT_LE(size.y, 480);
            EXPECT_TRUE(gui::SaveScreenshot(editor, Screenshot("task_dialog_213_editor.png")));
            // This time the editor's OK opens the zones dialog and then the limits dialog. The
            // start radius of 1.5 typed there gives a startLineWidth of 3.0, twice the radius.
            ConfirmZonesAndLimits(editor, true);
            Click(editor, task_ids::kNewOrOk);  // OK: zones, limits, saved
        });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_FLOAT_EQ(settings_.tasks.edited.startLineWidth, 3.0F);
    const std::filesystem::path saved = folder_ / "KOR_VAN WinCE" / "^KOR_VN#^.STK";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(store.GetString("Settings", "TaskFileName", std::string_view()), saved.string());

    // Reopened, the editor shows the saved task.
    {
        // The edited task is emptied under its lock, so the four names the reopened editor shows
        // can only come from the saved task.
        const platform::CriticalSectionLock lock(settings_.tasks.TaskLock);
        settings_.tasks.edited.DeletePoints();
    }
    CTaskDialog reopened(nullptr, store, settings_.Frame(), objects_.Waypoints(),
                         TaskDialogOptions{.mode = TaskDialogMode::kEditor});
    RunModal(
        reopened, [&] { return reopened.DoModal(); },
        [&] {
            EXPECT_EQ(reopened.Editor()->ItemNames(),
                      (std::vector<std::wstring>{L"Alpha", L"Bravo", L"Charlie", L"Alpha"}));
            // The finish row shows the total with its mark.
            const nav::TaskLegValue finish = nav::TaskLegValueText(settings_.tasks.edited, 3, 1.0F);
            EXPECT_EQ(finish.text.back(), L'*');
            Click(reopened, task_ids::kDelete);  // delete the first point
            EXPECT_EQ(reopened.PointList()->GetCount(), 3);
            // Escape reverts the deletion, so the edited task keeps the 4 points it had when it
            // was saved.
            EXPECT_TRUE(reopened.HandleKey(WXK_ESCAPE));  // reverts
        });
    EXPECT_EQ(settings_.tasks.edited.PointCount(), 4);  // as saved
}

TEST_F(TaskDialogsTest, TheTaskPointDialogRefusesAStartWithoutSize) {
    // The four-point task is built directly through the model. Each record is found by name under
    // the waypoint list lock and then added to the task.
    nav::TaskEditor tasks(settings_.tasks.edited, settings_.tasks.list, settings_.tasks.TaskLock);
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) {
        core::WaypointRecord record;
        const platform::CriticalSectionLock listLock(Waypoints().listLock);
        for (int i = 0; i < Waypoints().list.Count(); ++i)
            if (Waypoints().list.At(i)->record.name.View() == platform::FromUtf8(name))
                record = Waypoints().list.At(i)->record;
        tasks.AddPoint(tasks.Count() - 1, record, false);
    }
    CTaskPointDialog zones(nullptr, Store(), settings_.strings, settings_.tasks.edited,
                           settings_.tasks.TaskLock, settings_.nav.task.Get(),
                           settings_.core.units.Get().dist);
    ASSERT_TRUE(zones.Loaded());
    const std::wstring before = nav::FormatTaskBlock(settings_.tasks.edited);
    const int result = RunModal(
        zones, [&] { return zones.DoModal(); },
        [&] {
            auto* turnpoints = dynamic_cast<wxChoice*>(zones.FindWindow(point_ids::kTurnpoint));
            ASSERT_NE(turnpoints, nullptr);
            // Four points make one start, one finish and two turnpoints, so the choice lists 2
            // entries.
            EXPECT_EQ(turnpoints->GetCount(), 2U);
            EXPECT_EQ(TextOf(zones, point_ids::kUnitLabel), L"[km]");
            // A start radius of 0, and then of 150, is each refused with the dialog left open.
            // Nothing is written to the store's StartRadius while refused.
            Type(zones, point_ids::kStartRadius, "0");
            Click(zones, wxID_OK);
            EXPECT_TRUE(zones.IsModal());
            Type(zones, point_ids::kStartRadius, "150");  // beyond 100
            Click(zones, wxID_OK);
            EXPECT_TRUE(zones.IsModal());
            EXPECT_FALSE(Store().Get("Settings\\Task", "StartRadius"));

            const wxSize size = zones.GetSize();
            EXPECT_LE(size.x, 800);
            EXPECT_LE(size.y, 480);
            EXPECT_TRUE(gui::SaveScreenshot(zones, Screenshot("task_point_240.png")));
            // A start radius of 2 passes its own check, but the turnpoints still have no zone, so
            // OK is refused with the message below. Ticking the cylinder lets OK close the dialog,
            // and the store then holds " 2.00".
            Type(zones, point_ids::kStartRadius, "2");
            Click(zones, wxID_OK);  // turnpoints without a zone: refused
            EXPECT_TRUE(zones.IsModal());
            EXPECT_EQ(boxes_->Boxes().back().text,
                      L"Every turnpoint needs a cylinder or a sector, and the one chosen a radius "
                      L"above 0.");
            TickCylinder(zones);
            Click(zones, wxID_OK);
        });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_NE(nav::FormatTaskBlock(settings_.tasks.edited), before);
    EXPECT_EQ(Store().GetString("Settings\\Task", "StartRadius", std::string_view()), " 2.00");
}

TEST_F(TaskDialogsTest, TheLimitsDialogShowsMetresAndStoresFeet) {
    // Altitude unit 1 shows metres. The default shown, 9144 m, is exactly 30000 ft (30000 ×
    // 0.3048).
    CTaskLimitsDialog limits(nullptr, Store(), settings_.nav.taskLimits, {.alt = 1});
    ASSERT_TRUE(limits.Loaded());
    const int result = RunModal(
        limits, [&] { return limits.DoModal(); },
        [&] {
            EXPECT_EQ(TextOf(limits, limits_ids::kMaxStartAltitude), L"9144");
            EXPECT_EQ(TextOf(limits, limits_ids::kMaxStartAltitudeUnit), L"[m]");
            // 20000 m is over the limit, so OK is refused and a box is recorded.
            Type(limits, limits_ids::kMaxStartAltitude, "20000");  // beyond 10000 m
            Click(limits, wxID_OK);
            EXPECT_TRUE(limits.IsModal());
            EXPECT_FALSE(boxes_->Boxes().empty());

            // 1000 m is stored as 1000 / 0.3048 = 3280.8 ft, rounded to 3281, both in the store
            // and in the limits object.
            Type(limits, limits_ids::kMaxStartAltitude, "1000");
            Click(limits, limits_ids::kStartLimits);  // start limits on
            const wxSize size = limits.GetSize();
            EXPECT_LE(size.y, 480);
            EXPECT_TRUE(gui::SaveScreenshot(limits, Screenshot("task_limits_239.png")));
            Click(limits, wxID_OK);
        });
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(Store().GetInt("Settings\\Task", "MaxAltOnStart", 0), 3281U);
    EXPECT_EQ(settings_.nav.taskLimits.Get().MaxStartAltitudeFt(), 3281.0F);
}

}  // namespace
}  // namespace frame
