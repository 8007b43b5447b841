// The destination texts in auto-detect mode: the route over two detected
// points, its arrival, the step past the point it passes, the arrival at its
// end told to the main frame, and the turnpoint-zone mark the log reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fix/tests/nav_texts_support.h"
#include "gps/flight_log_records.h"
#include "nav/autodetect.h"
#include "nav/task_activation.h"
#include "nav/tests/task_test_support.h"
#include "resources/ids/main_frame.h"
#include "texts/queue_texts.h"

namespace fix::testing {
namespace {

// Home's elevation in feet.
constexpr float kHomeFt = 1500.0F;

// The number a text begins with after `skip` characters.
double LeadingNumber(const std::wstring& text, std::size_t skip = 0) {
    // Returns -1 when no digit follows. Parsing starts at the first digit, so a leading minus sign
    // is dropped: "-3.2km" gives 3.2.
    const std::size_t at = text.find_first_of(L"0123456789", skip);
    return at == std::wstring::npos ? -1.0 : std::stod(text.substr(at));
}

// The altitude at the end of DestinationLineText ("358m  2.3kF": 2.3).
std::wstring NeedPart(const std::wstring& line) {
    // With no space, npos+1 wraps to 0 and the whole line is returned.
    return line.substr(line.find_last_of(L' ') + 1);
}

class AutodetectTextsTest : public ::testing::Test {
  protected:
    // Start, One 20 km north, Two 20 km east of One, Home at the start;
    // the task started and One its target.
    AutodetectTextsTest() {
        // The final glide needs a valid polar to produce the arrival and need texts.
        UseStandardClassPolar();
        tasks_.SetStatisticsLink(stats_);
        tasks_.mapHook.Set(hook_);
        const core::WaypointRecord start = nav::testing::At(47.0, 8.0, L"Start");
        one_ = nav::testing::Offset(start, 0.0, 20.0);
        one_.name.Assign(L"One");
        two_ = nav::testing::Offset(one_, 90.0, 20.0);
        two_.name.Assign(L"Two");
        home_ = start;
        home_.name.Assign(L"Home");
        home_.altitude = kHomeFt;
        home_.altitudeKnown = true;
        task_ = nav::testing::MakeTask({start, one_, two_, home_});
        // Start cylinder 3 km; turnpoints and finish 1 km.
        nav::testing::MakeCylinder(*task_->points[0], nav::kRoleStart, 3.0F);
        nav::testing::MakeCylinder(*task_->points[1], nav::kRoleOrdinary, 1.0F);
        nav::testing::MakeCylinder(*task_->points[2], nav::kRoleOrdinary, 1.0F);
        nav::testing::MakeCylinder(*task_->points[3], nav::kRoleFinish, 1.0F);
        EXPECT_EQ(nav::ActivateTask(Texts(), tasks_, task_.get(), true, nav::TaskSettings{}, kUnits)
                      .active,
                  1);
        Destination().arrivalTestOn = true;  // as the pilot's choice of the task leaves it
        // The lock stays held to the end of the constructor. Start reached at 12.0 makes the start
        // count as given.
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        Point(0)->timeReached = 12.0F;
        tasks_.targetPoint = Point(1);
        Pass().inTurnpointZone = false;
    }
    // Cleared so one test's zone flag does not outlast it.
    ~AutodetectTextsTest() override { Pass().inTurnpointZone = false; }

    nav::CTaskPoint* Point(int i) const {
        return tasks_.current.load()->points[static_cast<std::size_t>(i)].get();
    }
    // Sets the previous-turnpoint prompt and runs detection under TaskLock, as the route code
    // reads it.
    void PromptForThePreviousTurnpoint() {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        Destination().autodetectPrevPrompt = 1;
        nav::DetectPointsForPrompt(tasks_);
    }
    static PublishedFix FixAt(const core::WaypointRecord& at, float altitude = 8000.0F) {
        PublishedFix fix;
        fix.latitude = at.latitude / test_support::kRadiansPerDegree;
        fix.lonEast = -at.longitude / test_support::kRadiansPerDegree;
        // Feet: 8000 by default, well above any need on the route.
        fix.altitude = altitude;
        return fix;
    }
    // The first fixes only prepare; this one is shown.
    static void Fly(const PublishedFix& fix, int times = 1) {
        FixPassSettings settings;
        settings.units = kUnits;
        settings.task.units = kUnits;
        // Distinct arrival and approach sounds let the tests check which one played.
        settings.sounds.at = L"at.wav";
        settings.sounds.to = L"to.wav";
        for (int i = 0; i < times; ++i)
            PublishAndRun(fix, false, settings);
    }
    static float Km(const core::WaypointRecord& a, const core::WaypointRecord& b,
                    core::CourseResult* course = nullptr) {
        core::CourseResult ignored;
        return core::EarthModel{}.CourseAndDistance(a, b, course != nullptr ? course : &ignored);
    }
    // Counts posts to the main frame announcing a target shown with wParam 2 for the given point
    // ordinal.
    int ArrivalsTold(std::intptr_t ordinal) {
        const auto records = scope_.Posts().Records();
        return static_cast<int>(std::count_if(records.begin(), records.end(), [&](const auto& r) {
            return r.window == platform::kMainFrameWindow &&
                   r.message == platform::WM_APP_TASKTARGETSHOWN && r.wParam == 2 &&
                   r.lParam == ordinal;
        }));
    }

    // Kilometres and metres.
    static constexpr core::UnitSettings kUnits{.dist = 2, .alt = 2, .alt2 = 2};
    NavTextsScope scope_;
    nav::testing::TaskStateScope taskState_{Tasks()};
    nav::TaskState& tasks_ = taskState_.tasks;
    // Built from tasks_, so it must stay declared after taskState_ and tasks_.
    std::shared_ptr<nav::testing::RecordingStatisticsLink> stats_ =
        std::make_shared<nav::testing::RecordingStatisticsLink>(tasks_);
    std::shared_ptr<nav::testing::RecordingTaskMapHook> hook_ =
        std::make_shared<nav::testing::RecordingTaskMapHook>();
    std::unique_ptr<nav::CTask> task_;
    core::WaypointRecord one_, two_, home_;
};

TEST_F(AutodetectTextsTest, ThePreviousPromptLeadsOverTheLastTurnpointHome) {
    PromptForThePreviousTurnpoint();
    const core::WaypointRecord glider = nav::testing::Offset(home_, 0.0, 10.0);
    // 10 km north of Home, three fixes, so the last one is shown.
    Fly(FixAt(glider), 3);

    core::CourseResult toTwo;
    // The expected route runs from the glider to Two, then on to Home.
    const float total = Km(glider, two_, &toTwo) + Km(two_, home_);
    EXPECT_NEAR(LeadingNumber(Texts().DestinationDistanceText.Get()), total, 0.051)
        << Texts().DestinationDistanceText.Get();
    EXPECT_NEAR(LeadingNumber(Texts().BearingText.Get()), toTwo.MagneticDeg(0.0), 0.51)
        << Texts().BearingText.Get();
    // The final glide ran over both legs.
    EXPECT_GT(Glide().finalGlide.Current().secondLegSpeed[0], 0.0F);
    EXPECT_EQ(Texts().DestinationPrefixText.Get().substr(0, 2), L"To");

    // In still air the need over both legs is that of one glide as long.
    const std::wstring twoLegNeed = NeedPart(Texts().DestinationLineText.Get());
    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        Destination().autodetectPrevPrompt = 0;
        // A single destination due south at the same total distance and at Home's elevation: in
        // still air it must need exactly the same height.
        core::WaypointRecord asFar = nav::testing::Offset(glider, 180.0, total);
        asFar.altitude = kHomeFt;
        asFar.altitudeKnown = true;
        Destination().destination = asFar;
        Destination().valid = 1;
        // With no active task point the destination is treated as a plain point.
        Destination().activeTaskPoint = nullptr;
    }
    Fly(FixAt(glider));
    EXPECT_EQ(NeedPart(Texts().DestinationLineText.Get()), twoLegNeed)
        << Texts().DestinationLineText.Get();
}

// Out of reach over both legs the MacCready line shows MacCready 0, its
// speed and the height it needs: in still air what one glide as long
// shows.
TEST_F(AutodetectTextsTest, OutOfReachOverBothLegsTheMacCreadyLineShowsTheHeightNeeded) {
    PromptForThePreviousTurnpoint();
    Glide().displayMode = texts::kGlideModeMacCready;
    const core::WaypointRecord glider = nav::testing::Offset(home_, 0.0, 10.0);
    // 3000 ft; the test expects the need to exceed this in metres (914), so Home is out of reach.
    const float low = 3000.0F;
    Fly(FixAt(glider, low), 3);
    const std::wstring twoLegs = Texts().DestinationLineText.Get();
    EXPECT_EQ(Texts().RequiredGlideText.Get(), L"0.0Mc");
    EXPECT_GT(LeadingNumber(NeedPart(twoLegs)), low * 0.3048) << twoLegs;  // metres

    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        Destination().autodetectPrevPrompt = 0;
        core::WaypointRecord asFar =
            nav::testing::Offset(glider, 180.0, Km(glider, two_) + Km(two_, home_));
        asFar.altitude = kHomeFt;
        asFar.altitudeKnown = true;
        Destination().destination = asFar;
        Destination().valid = 1;
        Destination().activeTaskPoint = nullptr;
    }
    // Reset so the one-leg line is not built from the two-leg final glide.
    Glide().finalGlide.Reset();
    Fly(FixAt(glider, low));
    const std::wstring oneLeg = Texts().DestinationLineText.Get();
    EXPECT_EQ(Texts().RequiredGlideText.Get(), L"0.0Mc");
    // The MacCready and speed part before the double space must match exactly; the need may differ
    // by up to 2 m.
    EXPECT_EQ(oneLeg.substr(0, oneLeg.find(L"  ")), twoLegs.substr(0, twoLegs.find(L"  ")));
    EXPECT_NEAR(LeadingNumber(NeedPart(oneLeg)), LeadingNumber(NeedPart(twoLegs)), 2.0)
        << oneLeg << " against " << twoLegs;
}

TEST_F(AutodetectTextsTest, InTheZoneOfTheLastTurnpointTheRouteGoesOnHomeAndEveryFixIsLogged) {
    PromptForThePreviousTurnpoint();
    // 3 km west of Two, outside its 1 km cylinder: neither the zone flag nor a sound.
    const core::WaypointRecord before = nav::testing::Offset(two_, 270.0, 3.0);
    Fly(FixAt(before), 3);
    EXPECT_FALSE(Pass().inTurnpointZone.load());
    EXPECT_TRUE(scope_.Links().sounds.empty());

    const core::WaypointRecord inside = nav::testing::Offset(two_, 270.0, 0.5);
    Fly(FixAt(inside));
    // Inside Two's zone the route has stepped past Two and measures straight to Home.
    EXPECT_NEAR(LeadingNumber(Texts().DestinationDistanceText.Get()), Km(inside, home_), 0.051)
        << Texts().DestinationDistanceText.Get();
    EXPECT_TRUE(Pass().inTurnpointZone.load()) << "inside Two's 1 km cylinder";
    // Entering the zone the route steps past sounds the arrival, once.
    EXPECT_EQ(scope_.Links().sounds, std::vector<std::wstring>{L"at.wav"});
    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        EXPECT_FALSE(nav::CurrentDetectedRoute(tasks_).TwoLegs());
    }
    // Still inside; the arrival sound is not repeated.
    Fly(FixAt(nav::testing::Offset(two_, 180.0, 0.5)));
    EXPECT_TRUE(Pass().inTurnpointZone.load()) << "still inside after the step";
    EXPECT_EQ(scope_.Links().sounds.size(), 1U);

    // Leaving the zone clears the flag; Home's arrival is not told, since Home has not been
    // reached.
    Fly(FixAt(nav::testing::Offset(two_, 180.0, 3.0)));
    EXPECT_FALSE(Pass().inTurnpointZone.load());
    EXPECT_EQ(ArrivalsTold(Point(3)->ordinal), 0);
}

TEST_F(AutodetectTextsTest, ArrivingHomeIsToldOnceWithThePointAndLeavingMovesNothingOn) {
    PromptForThePreviousTurnpoint();
    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        // Steps the route past Two, so it leads straight to Home.
        nav::StepDetectedPast(tasks_, *Point(2));
    }
    Fly(FixAt(nav::testing::Offset(home_, 0.0, 5.0), 3000.0F), 3);
    EXPECT_EQ(ArrivalsTold(Point(3)->ordinal), 0);

    const PublishedFix home = FixAt(nav::testing::Offset(home_, 0.0, 0.3), 2000.0F);
    // Two fixes inside the finish cylinder, yet the arrival is told only once.
    Fly(home, 2);
    EXPECT_EQ(ArrivalsTold(Point(3)->ordinal), 1);
    EXPECT_EQ(Texts().DestinationPrefixText.Get().substr(0, 2), L"At");
    EXPECT_TRUE(Pass().inTurnpointZone.load());

    // Leaving Home restores "To" without posting a next-waypoint command.
    Fly(FixAt(nav::testing::Offset(home_, 0.0, 3.0), 2000.0F));
    EXPECT_EQ(Texts().DestinationPrefixText.Get().substr(0, 2), L"To");
    const auto records = scope_.Posts().Records();
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const auto& r) {
                                return r.message == platform::WM_COMMAND &&
                                       r.wParam == xrc::main_frame::kNextWaypoint;
                            }),
              0);
}

TEST_F(AutodetectTextsTest, AStartNotYetGivenIsNotPassedByTheRoute) {
    {
        const platform::CriticalSectionLock lock(tasks_.TaskLock);
        // The start is not given, the target is the start, and the next-point prompt is used.
        Point(0)->timeReached = nav::kNotReached;
        tasks_.targetPoint = Point(0);
        Destination().autodetectNextPrompt = 1;
        nav::DetectPointsForPrompt(tasks_);
    }
    const core::WaypointRecord inStart = nav::testing::Offset(home_, 0.0, 1.0);
    // 1 km from the start point, inside its 3 km cylinder: the route keeps both legs and One's
    // arrival is not told.
    Fly(FixAt(inStart), 3);
    const platform::CriticalSectionLock lock(tasks_.TaskLock);
    EXPECT_TRUE(nav::CurrentDetectedRoute(tasks_).TwoLegs());
    EXPECT_EQ(ArrivalsTold(Point(1)->ordinal), 0);
}

// Leaving a field chosen with go-to moves on to the next queued slot, which
// wraps round to the task's start: only while the start is still to be
// given; after it the pilot's field stays the destination.
TEST_F(AutodetectTextsTest, LeavingAChosenFieldNeverGoesBackToAStartAlreadyGiven) {
    for (const bool started : {true, false}) {
        SCOPED_TRACE(started ? "started" : "not started");
        // Posts from the first round are cleared so each round counts its own commands.
        scope_.Posts().Clear();
        Point(0)->timeReached = started ? 12.0F : nav::kNotReached;
        core::WaypointRecord field = nav::testing::Offset(home_, 0.0, 10.0);
        field.name.Assign(L"Field");
        nav::GoToWaypoint(Destination(), field);
        // Approach from 3 km south, fly over the field, then leave 3 km north.
        Fly(FixAt(nav::testing::Offset(field, 180.0, 3.0)), 3);
        Fly(FixAt(field));
        Fly(FixAt(nav::testing::Offset(field, 0.0, 3.0)));
        const auto records = scope_.Posts().Records();
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const auto& r) {
                                    return r.message == platform::WM_COMMAND &&
                                           r.wParam == xrc::main_frame::kNextWaypoint;
                                }),
                  started ? 0 : 1);
    }
}

}  // namespace
}  // namespace fix::testing
