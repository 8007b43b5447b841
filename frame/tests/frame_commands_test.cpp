/*
 * Drives FrameCommands against FakeFrame and checks both the calls it makes and the state it
 * keeps. One test fires every entry of the frame's message table and compares the combined log
 * with a stored golden list. The others pin single rules with small tables of cases: queue wrap,
 * the rate limits on marks and error boxes, time formats, autodetect prompt toggling, port
 * settings, reentry into the port reopen, task dialogs, options and the polar switch. Strings come
 * from a table that answers "#" plus the id, so expected texts name string ids rather than
 * wording.
 */
#include "frame/frame_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_frame_services.h"
#include "frame/tests/test_settings.h"
#include "gps/gps_port.h"
#include "nav/destination_queue.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/sys_error.h"
#include "platform/ui_post.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using frame::FrameCommands;
using frame::testing::FakeFrame;
namespace cmd = frame::cmd;
namespace msg = frame::msg;

// Resolved under KV_SOURCE_DIR so that a rewrite lands in the same file the comparison reads.
const fs::path kGolden = fs::path(KV_SOURCE_DIR) / "frame/tests/command_walk.golden";

// For example, id 2139 reads as "#2139".
std::wstring NumberedString(unsigned id) { return L"#" + std::to_wstring(id); }

class FrameCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        values_.strings = services::StringTable(&NumberedString);
        // Each test starts with no autodetect prompt pending.
        fake_.destination.autodetectPrevPrompt = 0;
        fake_.destination.autodetectNextPrompt = 0;
    }

    platform::WindowMessage Message(unsigned number, std::uintptr_t w = 0, std::intptr_t l = 0) {
        platform::WindowMessage m;
        m.window = platform::kMainFrameWindow;
        m.message = number;
        m.wParam = w;
        m.lParam = l;
        return m;
    }

    // Members are built in declaration order: settings_ lives inside scratch_, and commands_ comes
    // last because it is built from fake_, settings_ and values_.
    test_support::ScratchFolder scratch_{"frame-commands"};
    platform::SettingsStore settings_{scratch_ / "settings"};
    FakeFrame fake_;
    frame::TestSettings values_;
    FrameCommands commands_{fake_.Services(), settings_, values_.Frame()};
};

// Every entry of the message table fired once, in table order, in a state
// where each handler gets past its preconditions; the calls on the fakes
// are compared with the reviewed list (KV_UPDATE_GOLDEN=1 rewrites it).
TEST_F(FrameCommandsTest, CommandWalkMatchesTheReviewedCalls) {
    // With navigation on, started and a current task, the task-dependent handlers get past their
    // checks.
    fake_.navigation = fake_.started = fake_.currentTask = true;
    fake_.flarm = true;
    fake_.flarmClimbAfter = 1;
    fake_.logOpen = true;
    fake_.logIntervalAfter = 5;
    fake_.insertable = true;
    // A nonzero start marks the time-to-go timer as running.
    commands_.Timer().start = commands_.Timer().mark = 9.0;
    commands_.altitudeGainSound = L"gain.wav";

    std::ostringstream walk;
    for (const frame::MessageTableEntry& entry : frame::kFrameMessageTable) {
        fake_.calls.clear();
        std::intptr_t result = 0;
        switch (entry.kind) {
            case frame::EntryKind::kWindow:
                // Window entries leave no line in the walk at all.
                continue;
            case frame::EntryKind::kCommand:
                EXPECT_TRUE(commands_.Execute(static_cast<int>(entry.id))) << entry.handler;
                break;
            case frame::EntryKind::kUpdate: {
                const frame::UiState state = commands_.Update(static_cast<int>(entry.id));
                // Encodes the state as a number for the log: 0 neither, 1 enabled, 2 checked, 3
                // both.
                result = (state.enabled ? 1 : 0) | (state.checked ? 2 : 0);
                break;
            }
            case frame::EntryKind::kMessage: {
                platform::WindowMessage m = Message(entry.id);
                // Messages that read a payload or parameters get values that let their handler
                // act, not bail out.
                if (entry.id == msg::kWindEstimate) m.payload = glide::WindEstimate{3.0F, 4.0F};
                if (entry.id == msg::kPlaySound) m.payload = std::wstring(L"beep.wav");
                if (entry.id == msg::kSystemError) m.lParam = 28;
                if (entry.id == msg::kAltitudeOffset) {
                    m.wParam = 50;
                    m.lParam = 1000;
                }
                if (entry.id == msg::kAutodetectUpdate) {
                    fake_.destination.autodetectNextPrompt = 1;  // let the selection act
                    m.wParam = 2;
                    m.lParam = 9;
                }
                // Matches popupHandle, so PopupIs is true and the hide goes through.
                if (entry.id == msg::kHidePopup) m.wParam = fake_.popupHandle;
                if (entry.id == msg::kRedrawMapBuffer) m.lParam = 1;
                result = commands_.OnMessage(m);
                break;
            }
        }
        walk << "== " << entry.handler << " " << entry.id << " -> " << result << "\n";
        for (const std::string& call : fake_.calls) walk << "   " << call << "\n";
    }
    // Every dialog the walk opened has been closed again.
    EXPECT_EQ(commands_.ModalDialogOpen(), 0);

    if (std::getenv("KV_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(kGolden) << walk.str();
        // Skipped rather than passed, so a rewriting run is not counted as a check.
        GTEST_SKIP() << "golden list rewritten";
    }
    std::ifstream golden(kGolden);
    // Stops here so that a missing file fails instead of comparing against empty text.
    ASSERT_TRUE(golden.is_open()) << kGolden;
    std::ostringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(walk.str(), expected.str());
}

TEST_F(FrameCommandsTest, QueueStepsWrapAtBothEnds) {
    struct Case {
        int current, highest, delta, expected;
    };
    // From 0 with highest 3, stepping -1 wraps to 3 and stepping +1 from 3 wraps to 0; with
    // highest 0 either step stays at 0.
    for (const Case& c : {Case{0, 3, -1, 3}, Case{3, 3, +1, 0}, Case{1, 3, +1, 2},
                          Case{2, 3, -1, 1}, Case{0, 0, +1, 0}, Case{0, 0, -1, 0}}) {
        EXPECT_EQ(frame::StepQueueIndex(c.current, c.highest, c.delta), c.expected)
            << c.current << " " << c.highest << " " << c.delta;
    }
}

TEST_F(FrameCommandsTest, SingleQueueSlotPostsNoDestinationChange) {
    fake_.queueHighest = 0;
    commands_.Execute(cmd::kNextWaypoint);
    // The queue is still stepped, but with one slot the destination stays the same, so nothing is
    // posted.
    for (const std::string& call : fake_.calls) EXPECT_EQ(call.find("Window.Post"), std::string::npos);
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "Tasks.StepQueue(1)"),
              fake_.calls.end());
}

TEST_F(FrameCommandsTest, StepsAreRefusedWithoutQueueOrDuringAPrompt) {
    // -1 means no queue, so neither step does anything.
    fake_.queueIndex = -1;
    commands_.Execute(cmd::kPreviousWaypoint);
    EXPECT_TRUE(fake_.calls.empty());

    fake_.queueIndex = 1;
    fake_.navigation = true;
    // A pending previous-point prompt blocks even a next step.
    fake_.destination.autodetectPrevPrompt = 1;
    commands_.Execute(cmd::kNextWaypoint);
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(FrameCommandsTest, InsertingIsOffWhenTheSelectedWaypointCannotJoinTheTask) {
    fake_.insertable = false;
    EXPECT_FALSE(commands_.Update(cmd::kInsertIntoTask).enabled);
    // Execute reports the command as handled even though it does nothing.
    EXPECT_TRUE(commands_.Execute(cmd::kInsertIntoTask));
    EXPECT_TRUE(fake_.calls.empty());
}

TEST_F(FrameCommandsTest, MarksWithinThreeSecondsAreIgnored) {
    struct Step {
        std::int64_t now;
        bool haveFix;
        bool appended;
        std::int64_t markTime;
    };
    // The mark time moves also without a fix; a refused mark leaves it.
    for (const Step& step : {Step{1000, true, true, 1000}, Step{1002, true, false, 1000},
                             Step{1003, false, false, 1003}, Step{1005, true, false, 1003},
                             Step{1006, true, true, 1006}}) {
        fake_.calls.clear();
        fake_.now = step.now;
        fake_.haveFix = step.haveFix;
        commands_.Execute(cmd::kMarkPosition);
        EXPECT_EQ(!fake_.calls.empty(), step.appended) << step.now;
        EXPECT_EQ(commands_.LastMarkTime(), step.markTime) << step.now;
    }
}

TEST_F(FrameCommandsTest, ElapsedTimeNeverShowsSixtyMinutes) {
    // 0.9999 h is 59.994 min, which rounds to 60 and is carried into the hours as 1h00 instead of
    // 0h60.
    EXPECT_EQ(frame::FormatElapsed(0.9999, true), L" 1h00");
    EXPECT_EQ(frame::FormatElapsed(0.5, true), L" 0h30");
    EXPECT_EQ(frame::FormatElapsed(12.25, true), L"12h15");
    EXPECT_EQ(frame::FormatElapsed(0.9999, false), L"1.00h");
    EXPECT_EQ(frame::FormatElapsed(1.5, false), L"1.50h");
}

TEST_F(FrameCommandsTest, TimeToGoRestartsThenCounts) {
    // Empty while the timer has not been started.
    EXPECT_EQ(commands_.FormatTimeToGo(), L"");  // not running
    commands_.Timer().start = commands_.Timer().mark = 10.0;
    fake_.fixHours = 10.25;
    // The first call, with mark equal to start, shows 0h00; the next counts from start 10.0 to fix
    // 10.25, which is 15 minutes.
    EXPECT_EQ(commands_.FormatTimeToGo(), L" 0h00");  // mark == start: restarts
    EXPECT_EQ(commands_.FormatTimeToGo(), L" 0h15");
}

TEST_F(FrameCommandsTest, SystemErrorBoxesAreRateLimitedToOnePerFiveMinutes) {
    struct Step {
        std::int64_t now;
        std::intptr_t shown;
    };
    // The first report after start is shown, even at time 0.
    fake_.now = 0;
    EXPECT_EQ(commands_.OnMessage(Message(msg::kSystemError, 0, 5)), 1);
    // A box is shown only when more than 300 s have passed since the last one shown: 300 is
    // refused and 301 is shown, then 601 is refused and 602 is shown.
    for (const Step& step : {Step{100, 0}, Step{300, 0}, Step{301, 1}, Step{601, 0}, Step{602, 1}}) {
        fake_.now = step.now;
        EXPECT_EQ(commands_.OnMessage(Message(msg::kSystemError, 0, 5)), step.shown) << step.now;
    }
    EXPECT_EQ(commands_.LastSystemErrorTime(), 602);
}

TEST_F(FrameCommandsTest, AltitudeOffsetTexts) {
    struct Case {
        std::uintptr_t speed;
        std::intptr_t feet;
        int unit;
        std::string popup;
    };
    // 100 ft / 3.2808 = 30.48 m: one rounding gives 30.
    for (const Case& c : {Case{0, 0, 1, "#2139\\r\\n"}, Case{0, 100, 1, "#2139\\r\\n +30m "},
                          Case{0, 100, 0, "#2139\\r\\n +100ft "},
                          Case{25, 0, 1, "#2139\\r\\n +4.6kph "}}) {
        fake_.calls.clear();
        fake_.units.alt = c.unit;
        EXPECT_EQ(commands_.OnMessage(Message(msg::kAltitudeOffset, c.speed, c.feet)), 1);
        ASSERT_EQ(fake_.calls.size(), 1U);
        EXPECT_EQ(fake_.calls[0], "Position.ShowPopup(" + c.popup + ",4)");
    }
}

TEST_F(FrameCommandsTest, ALostAndAReturnedGpsPortShowOnTheMainScreen) {
    // Link states 1 and 2 each show their own string as a kind-5 popup.
    for (const auto& [link, popup] : {std::pair{1, "#4130"}, std::pair{2, "#4131"}}) {
        fake_.calls.clear();
        EXPECT_EQ(commands_.OnMessage(Message(platform::WM_APP_GPSLINK, 0, link)), 1);
        ASSERT_EQ(fake_.calls.size(), 1U);
        EXPECT_EQ(fake_.calls[0], "Position.ShowPopup(" + std::string(popup) + ",5)");
    }
}

TEST_F(FrameCommandsTest, APortProblemPostedByTheReaderIsShownAsItsBoxes) {
    // Captures the message boxes instead of showing them.
    platform::ScopedRecordingSink boxes;
    const auto step = static_cast<std::uintptr_t>(gps::GpsPortStep::kSetTimeouts);
    // The reader's step goes in wParam and the errno in lParam; the caption names the step and the
    // text is the system's message for the error.
    EXPECT_EQ(commands_.OnMessage(Message(platform::WM_APP_GPSPORTPROBLEM, step, EIO)), 1);
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].caption, L"SetCommTimeoutsError");
    EXPECT_EQ(shown[0].text, platform::SystemErrorText(EIO));
    EXPECT_EQ(shown[0].style, platform::mb::kIconHand | platform::mb::kTopmost);
}

TEST_F(FrameCommandsTest, AutodetectUpdatesToggleThePrompts) {
    auto& prev = fake_.destination.autodetectPrevPrompt;
    auto& next = fake_.destination.autodetectNextPrompt;
    fake_.navigation = true;
    fake_.started = true;

    // wParam 0 asks for the next-point prompt; the numbered form is noted in autodetectNumbered.
    commands_.OnMessage(Message(msg::kAutodetectUpdate, 0));
    EXPECT_EQ(next.load(), 1);
    EXPECT_EQ(commands_.autodetectNumbered, 1);
    commands_.OnMessage(Message(msg::kAutodetectUpdate, 1));  // previous replaces next
    EXPECT_EQ(prev.load(), 1);
    EXPECT_EQ(next.load(), 0);
    commands_.OnMessage(Message(msg::kAutodetectUpdate, 1));  // toggles off
    EXPECT_EQ(prev.load(), 0);

    fake_.calls.clear();
    // wParam 2 acts only on a prompt already set; with none set it makes no calls.
    commands_.OnMessage(Message(msg::kAutodetectUpdate, 2, 5));  // neither set: nothing
    EXPECT_TRUE(fake_.calls.empty());

    // When the detected point no longer qualifies, a set next prompt is cleared instead of kept.
    fake_.detectedQualifies = false;
    next = 1;
    commands_.OnMessage(Message(msg::kAutodetectUpdate, 0));  // no point: cleared
    EXPECT_EQ(next.load(), 0);
    // Without a started task the previous prompt is cleared as well.
    fake_.started = false;
    prev = 1;
    commands_.OnMessage(Message(msg::kAutodetectUpdate, 1));
    EXPECT_EQ(prev.load(), 0);
}

TEST_F(FrameCommandsTest, WindEstimatesGoToTheAcceptanceFunction) {
    platform::WindowMessage m = Message(msg::kWindEstimate);
    m.payload = glide::WindEstimate{3.0F, 4.0F};
    EXPECT_EQ(commands_.OnMessage(m), 1);
    fake_.acceptWind = false;
    EXPECT_EQ(commands_.OnMessage(m), 0);
    // A message without a WindEstimate payload is refused before any acceptance.
    EXPECT_EQ(commands_.OnMessage(Message(msg::kWindEstimate)), 0);  // no record
}

TEST_F(FrameCommandsTest, PortSettingsStoreInOrderAndKeepTheStoredRxFlag) {
    // The stored Rx flag, not the one in force, is what the dialog is offered, which is why the
    // first call reads (3,1).
    settings_.WriteInt("NMEA", "UseRxFlag", 1);
    fake_.port.nmeaCode = 3;
    fake_.port.useRxFlag = 0;
    commands_.Execute(cmd::kPortSettings);
    EXPECT_EQ(fake_.calls.front(), "Dialogs.PortSettings(3,1)");
    EXPECT_EQ(settings_.GetInt("NMEA", "UseRxFlag", 9), 1U);
    EXPECT_EQ(settings_.GetInt("NMEA", "CheckMsgLength", 0), 1U);
    EXPECT_EQ(fake_.port.useRxFlag, 0);  // in force: off with input 3
    EXPECT_EQ(settings_.GetString("NMEA", "Port", L""), L"/dev/ttyUSB0");

    fake_.calls.clear();
    // An unchanged dialog only redraws: two calls and no reopen.
    fake_.portChanged = false;
    commands_.Execute(cmd::kPortSettings);
    EXPECT_EQ(fake_.calls.back(), "Map.RequestRedraw");
    EXPECT_EQ(fake_.calls.size(), 2U);  // no reopen
}

TEST_F(FrameCommandsTest, ReopenCannotRunInsideItself) {
    // The reopen runs pending events; one of them asks for a reopen again.
    struct Reentering : FakeFrame {
        FrameCommands* commands = nullptr;
        int nested = 0;
        // Reenters the reopen from inside its own event dispatch, then stops the reader so the
        // outer wait can end.
        void DispatchPending() override {
            FakeFrame::DispatchPending();
            ++nested;
            commands->Execute(cmd::kReopenPort);
            readerRunning = false;
        }
    } fake;
    FrameCommands commands(fake.Services(), settings_, values_.Frame());
    fake.commands = &commands;
    fake.readerRunning = true;
    commands.Execute(cmd::kReopenPort);
    // One dispatch and one open show that the nested request returned without reopening.
    EXPECT_EQ(fake.nested, 1);
    EXPECT_EQ(std::count(fake.calls.begin(), fake.calls.end(), "Port.Open"), 1);
}

TEST_F(FrameCommandsTest, TaskDialogLeavingTheListUnchangedKeepsTheDrawing) {
    commands_.Execute(cmd::kTaskDialogMode0);
    // The element count is 4 before and after, so the drawing is kept.
    EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), "Map.InvalidateDrawing(relayout)"), 0);
    fake_.calls.clear();
    fake_.elementsAfterDialog = 5;
    commands_.Execute(cmd::kTaskDialogMode0);
    EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), "Map.InvalidateDrawing(relayout)"), 1);

    fake_.calls.clear();
    fake_.haveFix = false;
    commands_.Execute(cmd::kTaskDialogMode1);
    // Without a fix the dialog is not opened at all; only a redraw is requested.
    EXPECT_EQ(fake_.calls, std::vector<std::string>{"Map.RequestRedraw"});
}

TEST_F(FrameCommandsTest, SelectTaskPaths) {
    fake_.displayMode = 3;
    // Display mode 3 makes SelectTask answer 2 without touching anything.
    EXPECT_EQ(commands_.SelectTask(true), 2);
    EXPECT_TRUE(fake_.calls.empty());

    fake_.displayMode = 0;
    fake_.dialogResult = 2;
    // A result of 2 is treated as a cancel.
    commands_.SelectTask(false);  // cancelled, nothing to clear, drawing kept
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"Dialogs.TaskEditor(0)",
                                                     "Map.RenderBackBuffer", "Map.RequestRedraw"}));
    fake_.calls.clear();
    fake_.editedValid = false;
    fake_.dialogResult = 1;
    commands_.SelectTask(true);  // OK with an invalid task clears
    // The invalid task is cleared right after the editor closes, before anything else.
    EXPECT_EQ(fake_.calls[1], "Tasks.CancelTaskSelection");
    EXPECT_EQ(commands_.ModalDialogOpen(), 0);
}

TEST_F(FrameCommandsTest, OptionsStartTheLogAndNoteFlarmChanges) {
    fake_.logIntervalAfter = 1;
    commands_.Execute(cmd::kOptions);
    // A nonzero log interval after the dialog starts the log by posting a command to the main
    // window.
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "Window.Post(1,0x111,32783,0)"),
              fake_.calls.end());

    fake_.calls.clear();
    fake_.logOpen = true;
    fake_.flarm = true;
    fake_.flarmClimbAfter = 1;
    commands_.Execute(cmd::kOptions);
    // A changed FLARM climb display, with an open log in format 1, writes this line as the last
    // step.
    EXPECT_EQ(fake_.calls.back(), "Log.AppendLine(LXKV FLARM CLIMB RATE DISPLAY ENABLED)");
    fake_.calls.clear();
    fake_.logFormat = 0;  // not IGC: no line
    fake_.flarmClimbAfter = 0;
    commands_.Execute(cmd::kOptions);
    EXPECT_EQ(fake_.calls.back(), "Map.RequestRedraw");
}

TEST_F(FrameCommandsTest, PolarPicturesAndBestGlide) {
    struct Case {
        bool usePolar, constant;
        int imageBefore, imageAfter;
        bool reset;
    };
    // Switching off resets best glide and moves image 6 to 7; switching on moves 7 back to 6, or
    // to 8 at constant speed; image 5 is left alone, but best glide is still reset.
    for (const Case& c : {Case{true, false, 6, 7, true}, Case{false, false, 7, 6, false},
                          Case{false, true, 7, 8, false}, Case{true, false, 5, 5, true}}) {
        fake_.calls.clear();
        fake_.usePolar = c.usePolar;
        fake_.constantSpeed = c.constant;
        fake_.glideImage = c.imageBefore;
        commands_.Execute(cmd::kToggleUsePolar);
        EXPECT_EQ(fake_.glideImage, c.imageAfter);
        EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), "Glide.ResetBestGlide"),
                  c.reset ? 1 : 0);
        // The stored setting always equals the value after the toggle.
        EXPECT_EQ(settings_.GetInt("Settings\\Polars", "UsePolar", 9), c.usePolar ? 0U : 1U);
    }
    fake_.polarAvailable = false;
    // Without a polar the switch is both disabled and unchecked.
    EXPECT_EQ(commands_.Update(cmd::kToggleUsePolar), (frame::UiState{false, false}));
}

}  // namespace
