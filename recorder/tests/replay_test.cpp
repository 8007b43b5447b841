// The replay: records become committed fixes, in order, with speed and
// course derived where the file has none; a live sentence meanwhile is
// neither parsed nor committed.
#include "recorder/replay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <numbers>
#include <vector>

#include "fix/tests/fix_test_support.h"
#include "platform/ui_post.h"
#include "platform/utf.h"
#include "recorder/settings_values.h"
#include "testing/units.h"
#include "testing/wait_until.h"
#include "texts/display_texts.h"

namespace recorder {
namespace {

using test_support::kRadiansPerDegree;

const std::filesystem::path kReplayTestData =
    std::filesystem::path(KV_SOURCE_DIR) / "../shared/testdata/igc";

struct Committed {
    int hours, minutes;
    float seconds;
    double latitude, longitude;
    float fixTime;
};

class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fix::testing::StartFromLoad();
        ReplayMapHooks hooks;
        // The replay's thread; nothing else takes from the mailbox here.
        hooks.redraw = [this] {
            const gps::GpsFixRecord fix = fix::testing::Mailbox()
                                              .Take(gps::WindMethod::kNone)
                                              .value_or(fix::CommittedFix{})
                                              .fix;
            committed_.push_back(
                {fix.hours, fix.minutes, fix.seconds, fix.latitude, fix.longitude, fix.fixTime});
        };
        replay_.SetMapHooks(std::move(hooks));
        fix::testing::Pipeline().Input().replayRunning = &replay_.RunningFlag();
    }
    void TearDown() override {
        replay_.SetMapHooks({});
        replay_.Stop();
        replay_.Join();  // the thread reads settings_
        fix::testing::Pipeline().Input().replayRunning = nullptr;
    }

    core::SharedValue<RecorderSettings> settings_{{.fileReplayInterval = 0}};
    const gps::PortReaderServices services_{};  // the built-in input settings
    std::vector<Committed> committed_;
    // Last: it stops and joins a replay before what the replay uses goes.
    Replay replay_;
};

TEST_F(ReplayTest, EveryValidRecordIsCommittedInOrder) {
    for (const char* name : {"18BF14K1.igc", "2010-08-20-XCS-AAA-08.igc"}) {
        committed_.clear();
        CFlightType reference;
        ASSERT_TRUE(reference.Open(kReplayTestData / name));
        CFlightType file;
        ASSERT_TRUE(file.Open(kReplayTestData / name));
        replay_.MarkRunning();
        EXPECT_EQ(replay_.ReplayThreadProc(file, fix::testing::Pipeline(), fix::testing::Texts(),
                                           settings_, services_),
                  11);
        std::size_t i = 0;
        while (const auto record = reference.ParseRecord()) {
            ASSERT_LT(i, committed_.size()) << name;
            const Committed& c = committed_[i++];
            EXPECT_NEAR(c.hours + c.minutes / 60.0 + c.seconds / 3600.0, reference.lastTime, 1e-6);
            EXPECT_NEAR(c.fixTime, reference.lastTime + 24.0 * reference.dayCount, 1e-4);
            EXPECT_NEAR(c.latitude, record->latitude * kRadiansPerDegree, 1e-9);
            EXPECT_NEAR(c.longitude, record->lonWest * kRadiansPerDegree, 1e-9);
        }
        EXPECT_EQ(i, committed_.size()) << name;
    }
    EXPECT_TRUE(committed_.empty());  // the last file holds only invalid fixes
}

// A replay shows its own placeholders for what its fixes may not give;
// the other texts keep what they showed.
TEST_F(ReplayTest, TheReplayShowsItsPlaceholdersAndKeepsTheOtherTexts) {
    fix::testing::PipelineCoreSettings().units.Set({.dist = 1});
    fix::testing::Texts().GpsPortNameText.Set(L"/dev/ttyUSB0");
    fix::testing::Texts().MacCreadyText.Set(L" 2.5");
    for (texts::DisplayText* text :
         {&fix::testing::Texts().TemperatureText, &fix::testing::Texts().WindText})
        text->Set(L"live");
    CFlightType file;
    ASSERT_TRUE(file.Open(kReplayTestData / "2010-08-20-XCS-AAA-08.igc"));
    replay_.MarkRunning();
    replay_.ReplayThreadProc(file, fix::testing::Pipeline(), fix::testing::Texts(), settings_,
                             services_);
    const std::pair<texts::DisplayText*, std::wstring> shown[] = {
        {&fix::testing::Texts().TrackText, L"  --   "},
        {&fix::testing::Texts().GroundSpeedText, L"  --     "},
        {&fix::testing::Texts().AirspeedText, L"I:--  "},
        {&fix::testing::Texts().AirMassStfText, L"F:--  "},
        {&fix::testing::Texts().GroundStfText, L"S:--  "},
        {&fix::testing::Texts().SpeedToFlyValueText, L"v:--- "},
        {&fix::testing::Texts().WindText, L" Wnd:    unknown"},
        {&fix::testing::Texts().AltitudeThousandsText, L" -- kF"},
        {&fix::testing::Texts().OlcDistanceText, L"D: 0" + std::wstring(core::DistanceUnitName(1))},
        {&fix::testing::Texts().FlightLevelText, L"fl:---"},
        {&fix::testing::Texts().TemperatureText, L"  20C"},
        {&fix::testing::Texts().GpsPortNameText, L"/dev/ttyUSB0"},
        {&fix::testing::Texts().MacCreadyText, L" 2.5"},
    };
    for (const auto& [text, expected] : shown)
        EXPECT_EQ(text->Get(), expected) << platform::ToUtf8(std::wstring(text->Name()));
    fix::testing::PipelineCoreSettings().units.Set({});
    fix::testing::Texts().Reset();
}

TEST_F(ReplayTest, ALiveSentenceDuringAReplayIsNotCommitted) {
    replay_.MarkRunning();
    fix::testing::Pending().latitude = 0.5;
    std::string rmc =
        fix::testing::Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    EXPECT_FALSE(fix::testing::Receive(rmc));
    EXPECT_EQ(fix::testing::Pending().latitude, 0.5);
    EXPECT_TRUE(replay_.Stop());
    rmc =
        fix::testing::Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    EXPECT_TRUE(fix::testing::Receive(rmc));
}

TEST_F(ReplayTest, TheThreadStopsWhenAskedWhileLiveDataArrives) {
    auto file = std::make_unique<CFlightType>();
    ASSERT_TRUE(file->Open(kReplayTestData / "18BF14K1.igc"));
    ASSERT_TRUE(replay_.Start(std::move(file), fix::testing::Pipeline(), fix::testing::Texts(),
                              settings_, services_));
    EXPECT_TRUE(replay_.Running());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        EXPECT_FALSE(fix::testing::Receive(fix::testing::Sentence(
            "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")));
    }
    replay_.Stop();
    replay_.Join();
    EXPECT_FALSE(replay_.ThreadRunning());
    EXPECT_GT(committed_.size(), 0U);
    EXPECT_LT(committed_.size(), 202U);
}

// Unpaced until the first pause; the pause holds the playback, and play
// starts again at half a second a fix.
TEST_F(ReplayTest, APauseHoldsThePlaybackAndPlayStartsSlow) {
    std::atomic<bool> paused{true};
    std::atomic<int> commits{0};
    ReplayMapHooks hooks;
    hooks.paused = [&paused] { return paused.load(); };
    hooks.redraw = [&commits] { ++commits; };
    replay_.SetMapHooks(std::move(hooks));
    auto file = std::make_unique<CFlightType>();
    ASSERT_TRUE(file->Open(kReplayTestData / "18BF14K1.igc"));
    ASSERT_TRUE(replay_.Start(std::move(file), fix::testing::Pipeline(), fix::testing::Texts(),
                              settings_, services_));
    // The first fix, then nothing while paused.
    ASSERT_TRUE(test_support::WaitUntil([&commits] { return commits.load() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(commits.load(), 1);
    EXPECT_GT(replay_.Pacing(), 0);

    paused = false;
    const auto unpaused = std::chrono::steady_clock::now();
    // 454 ms, then 413 ms, 375 ms apart: the third fix comes after 0.8 s,
    // where an unpaced replay commits dozens.
    ASSERT_TRUE(test_support::WaitUntil([&commits] { return commits.load() >= 3; }));
    EXPECT_GE(std::chrono::steady_clock::now() - unpaused, std::chrono::milliseconds(800));
    replay_.Stop();
    replay_.Join();
    EXPECT_FALSE(replay_.ThreadRunning());
}

TEST_F(ReplayTest, SpeedAndCourseFromSuccessivePositions) {
    CFlightType file;
    ReplayFixBuilder builder;
    const auto fill = [&](double latitude, double lonWest, double hours, int dayCount) {
        file.lastTime = hours;
        file.dayCount = dayCount;
        builder.Fill({lonWest, latitude, false, false, false}, file, fix::testing::Pending(), 0.0F,
                     false, 2.0);
        return fix::testing::Pending();
    };
    gps::GpsFixRecord fix = fill(47.0, -8.5, 23.98, 0);
    EXPECT_EQ(fix.groundSpeed, 0.0F);
    EXPECT_EQ(fix.lonLetter, 'E');
    EXPECT_EQ(fix.latLetter, 'N');
    EXPECT_DOUBLE_EQ(fix.lonDegrees, 8.0);
    EXPECT_DOUBLE_EQ(fix.lonMinutes, 30.0);
    fix = fill(47.0, 0.0, 23.99, 0);
    // 0.01 degree north in 36 s, across midnight.
    fix = fill(47.01, 0.0, 0.0, 1);
    EXPECT_NEAR(fix.groundSpeed, 0.01 * kRadiansPerDegree * 6371.0 / 1.852 / 0.01, 1e-3);
    EXPECT_NEAR(fix.trueCourse, 0.0, 1e-6);
    EXPECT_NEAR(fix.magneticCourse, 358.0, 1e-6);
    EXPECT_EQ(fix.hours, 0);
    fix = fill(47.01, -0.01, 0.01, 1);  // east
    EXPECT_NEAR(fix.trueCourse, 90.0, 1e-6);
    fix = fill(47.01, 0.0, 0.02, 1);  // west
    EXPECT_NEAR(fix.trueCourse, 270.0, 1e-6);
    EXPECT_EQ(fix.sourceMask & 0x2U, 0x2U);
    EXPECT_EQ(fix.valueMask & 0x4029U, 0x4029U);
}

// Takes the replay's end notice on the replay thread, as it is posted, and
// notes what the main window would then find.
class EndNoticeProbe final : public platform::UiPostBackend {
  public:
    explicit EndNoticeProbe(const Replay& replay) : replay_(replay) {}
    bool Post(platform::WindowMessage message) override {
        if (message.message == platform::WM_USER_REPLAYDONE) {
            lastEndedAtNotice = replay_.LastEnded();
            ++notices;
        }
        return true;
    }
    std::optional<std::intptr_t> Send(platform::WindowMessage) override { return std::nullopt; }

    std::atomic<bool> lastEndedAtNotice{false};
    std::atomic<int> notices{0};

  private:
    const Replay& replay_;
};

// The main window handles the end notice while the replay thread may not
// have returned yet: the replay already counts as ended then. A replay
// started since is not taken for ended by an earlier one's notice.
TEST_F(ReplayTest, TheEndNoticeFindsTheLastReplayEndedAndALaterOneRunning) {
    const auto probe = std::make_shared<EndNoticeProbe>(replay_);
    const auto previous = platform::SetUiPostBackend(probe);
    auto first = std::make_unique<CFlightType>();
    ASSERT_TRUE(first->Open(kReplayTestData / "18BF14K1.igc"));
    ASSERT_TRUE(replay_.Start(std::move(first), fix::testing::Pipeline(), fix::testing::Texts(),
                              settings_, services_));
    EXPECT_FALSE(replay_.LastEnded());
    replay_.Stop();
    replay_.Join();
    EXPECT_EQ(probe->notices.load(), 1);
    EXPECT_TRUE(probe->lastEndedAtNotice.load());

    std::atomic<bool> paused{true};
    ReplayMapHooks hooks;
    hooks.paused = [&paused] { return paused.load(); };
    replay_.SetMapHooks(std::move(hooks));
    auto second = std::make_unique<CFlightType>();
    ASSERT_TRUE(second->Open(kReplayTestData / "18BF14K1.igc"));
    ASSERT_TRUE(replay_.Start(std::move(second), fix::testing::Pipeline(), fix::testing::Texts(),
                              settings_, services_));
    EXPECT_FALSE(replay_.LastEnded());  // the first replay's notice, handled late, is ignored
    replay_.Stop();
    replay_.Join();
    EXPECT_TRUE(replay_.LastEnded());
    platform::SetUiPostBackend(previous);
}

}  // namespace
}  // namespace recorder
