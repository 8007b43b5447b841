// The keys a pilot presses in the program's dialogs, typed on the keyboard
// of the program's own 800 x 480 display (xdotool) while it flies the
// cross-country triangle (app/tests/gui/flown_program.h).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/tests/gui/flown_program.h"
#include "app/tests/gui/recorded_flights.h"
#include "resources/ids/main_frame.h"
#include "testing/installed.h"

namespace app::program_keys {

using program_test::FlownProgram;
using program_test::TriangleFiles;
using program_test::TriangleFixes;
using KeyTexts = std::map<std::string, std::string>;

// Return is the OK of the task editor, whose OK button is not the first,
// as it is the OK of the waypoint list.
TEST(ProgramKeys, ReturnIsOkInTheTaskEditorAndInTheWaypointList) {
    if (!test_support::Installed({"xdotool"})) GTEST_SKIP() << "xdotool is missing";
    auto files = TriangleFiles({.first = 0, .last = TriangleFixes().size() - 1});
    files.ownDisplay = true;
    FlownProgram flight("return_key", std::move(files));
    ASSERT_TRUE(flight.DisplayStarted());
    ASSERT_TRUE(flight.StartAndFlyTo(120));

    // The task editor's Return goes on to the task points, as its OK does.
    ASSERT_TRUE(flight.Open(xrc::main_frame::kSelectTask, "Task editor"));
    ASSERT_TRUE(flight.TypeKey("Task editor", "Return"));
    ASSERT_TRUE(flight.WaitForWindow("Task points"));
    flight.Press("wxID_OK");
    ASSERT_TRUE(flight.WaitForWindow("Task limits"));
    flight.Press("wxID_OK");
    flight.FeedTo(125);
    auto [texts, flown] =
        flight.TextsOnce([](KeyTexts& t) { return t["DestinationNameText"].starts_with("S,"); });
    EXPECT_TRUE(flown) << "the task's start is not the destination: "
                       << texts["DestinationNameText"];

    // The waypoint list's Return makes the chosen row the destination.
    ASSERT_TRUE(flight.Open(xrc::main_frame::kTaskDialogMode0, "Waypoints"));
    flight.Choose("Midfield");
    ASSERT_TRUE(flight.TypeKey("Waypoints", "Return"));
    flight.FeedTo(130);
    auto [after, chosen] =
        flight.TextsOnce([](KeyTexts& t) { return t["DestinationNameText"] == "Midfield"; });
    EXPECT_TRUE(chosen) << "the destination is " << after["DestinationNameText"];

    for (const std::string& box : flight.Running().Boxes())
        ADD_FAILURE() << box;
    flight.End();
}

}  // namespace app::program_keys
