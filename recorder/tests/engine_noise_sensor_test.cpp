/*
 * Checks the engine-noise level against the double-precision reference filter and the parsing of
 * "ENLset.txt" text. It then runs CEngineNoiseSensor on a fed capture source and follows each
 * reading into the flight log's ENL declaration and readings. Stalls posted to the recording UI
 * backend are handed to OnEngineNoiseStall by HandleStalls, standing in for the main window. Every
 * sensor starts through StartSensor, and its started state is stored in declaration_.
 * StartFlightLog later receives that declaration, so a sensor must be started before the log is
 * opened.
 */
#include "recorder/engine_noise_sensor.h"

#include <atomic>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "platform/message_box.h"
#include "platform/ui_post.h"
#include "recorder/settings_values.h"
#include "recorder/tests/engine_noise_test_support.h"
#include "recorder/tests/recorder_test_support.h"
#include "services/flight_log.h"

namespace recorder::testing {
namespace {

using namespace std::chrono_literals;

// Each case is checked against ReferenceLevel, and where exactly is set, also against a fixed
// number.
TEST(EngineNoiseLevelTest, BlocksAgainstThePlainFilter) {
    struct Case {
        const char* name;
        Block block;
        int settle;
        bool twoStage;
        std::optional<int> exactly;
    };
    // "short block" is 3066 bytes. ReferenceLevel skips 2666 samples and settles for 100 × 8000 /
    // 2000 = 400 more, and 3066 ≤ 2666 + 400 + 1, so neither side gives a reading.
    const Case cases[] = {
        {"silence", Silence(), 100, true, 0},
        {"slow square wave", SquareWave(2000), 100, true, 996},
        {"slow square wave, one stage", SquareWave(2000), 100, false, 996},
        {"quiet noise", Noise(10), 100, true, {}},
        {"loud noise", Noise(120), 100, true, {}},
        {"noise, slow filter", Noise(120), 200, true, {}},
        {"faint engine", EngineTone(8), 100, true, {}},
        {"engine", EngineTone(40), 100, true, {}},
        {"loud engine", EngineTone(120), 100, false, {}},
        {"short block", Silence(2666 + 400), 100, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::uint16_t> level = EnlBlockLevel(
            c.block, kRate, c.settle, c.twoStage, EnlFilterCoefficient(kRate, c.settle));
        const std::optional<int> expected = ReferenceLevel(c.block, c.settle, c.twoStage);
        // A missing reading must be missing on both sides before any values are compared.
        ASSERT_EQ(level.has_value(), expected.has_value());
        if (!level) continue;
        EXPECT_EQ(*level, *expected);
        if (c.exactly) {
            EXPECT_EQ(*level, *c.exactly);
        }
    }
    // Louder engines read higher.
    const auto engine = [](double amplitude) {
        return *EnlBlockLevel(EngineTone(amplitude), kRate, 100, true,
                              EnlFilterCoefficient(kRate, 100));
    };
    EXPECT_LT(engine(8), engine(40));
    EXPECT_LT(engine(40), engine(120));
    EXPECT_GT(engine(8), 0);
}

// Separators may be commas or semicolons, and a trailing CRLF is allowed. Empty, non-numeric or
// negative first values give settle 100. "0" or a missing third value gives restartLimit -1, while
// "-5,1,4" still keeps 4.
TEST(EngineNoiseLevelTest, SettingsFile) {
    struct Case {
        const char* text;
        int settle, twoStage, restartLimit;
    } const cases[] = {
        {"50,1,3", 200, 1, 3}, {"50", 200, 1, -1},       {"50;0;2\r\n", 200, 0, 2},
        {"0,0", 100, 0, -1},   {"20000,1,0", 10, 1, -1}, {"", 100, 1, -1},
        {"-5,1,4", 100, 1, 4}, {"x", 100, 1, -1},
    };
    for (const Case& c : cases) {
        const EnlSettings s = ParseEnlSettings(c.text);
        EXPECT_EQ(s.settle, c.settle) << c.text;
        EXPECT_EQ(s.twoStage, c.twoStage) << c.text;
        EXPECT_EQ(s.restartLimit, c.restartLimit) << c.text;
    }
    // For 8000 Hz and settle 100, 10000 / 800000 = 0.0125, so k = 1 / (e^0.0125 − 1) ≈ 79.5.
    EXPECT_NEAR(EnlFilterCoefficient(8000, 100), 1.0 / (std::exp(0.0125) - 1.0), 1e-4);
}

class EngineNoiseSensorTest : public RecorderTest {
  protected:
    // The recording backend is installed, so the sensor's posts are stored for HandleStalls
    // instead of going to a window.
    void SetUp() override {
        RecorderTest::SetUp();
        platform::SetUiPostBackend(posts_);
    }
    void TearDown() override {
        // The sensor is destroyed before the post backend is removed, so any posts made while it
        // shuts down still reach the recorder.
        sensor_.reset();
        platform::SetUiPostBackend(nullptr);
        {
            // The shared engine-noise state is reset under its lock, so the next test starts with
            // running false and value 0.
            const platform::CriticalSectionLock lock(flightLog_.EngineNoise().lock);
            flightLog_.EngineNoise().running = false;
            flightLog_.EngineNoise().value = 0;
        }
        RecorderTest::TearDown();
    }

    // Starts a sensor as the settings loader does, with "ENLset.txt"
    // holding text.
    bool StartSensor(const std::string& text, CaptureSourceFactory source,
                     WatchdogTimes times = {}) {
        // A fresh sensor each call; the factory and watchdog times must be set before Start opens
        // the capture.
        sensor_ = std::make_unique<CEngineNoiseSensor>();
        sensor_->SetCaptureSourceFactory(std::move(source));
        sensor_->SetWatchdogTimes(times);
        // The settings text goes through a temporary FILE*, which is closed right after Start, so
        // Start must read it during the call.
        std::FILE* file = std::tmpfile();
        std::fputs(text.c_str(), file);
        std::rewind(file);
        const bool on = sensor_->Start(&window_, file, flightLog_.EngineNoise(), declaration_);
        // The declaration records whether the sensor started; StartFlightLog later takes it to
        // decide the ENL header.
        declaration_.Update([on](EngineNoiseDeclaration& declared) { declared.on = on; });
        std::fclose(file);
        return on;
    }

    std::uint16_t Level() {
        const platform::CriticalSectionLock lock(flightLog_.EngineNoise().lock);
        return flightLog_.EngineNoise().value;
    }

    // Waits until the level reads `level`.
    bool LevelBecomes(int level) {
        // Polls for up to 300 × 10 ms = 3 s.
        for (int i = 0; i < 300 && Level() != level; ++i)
            std::this_thread::sleep_for(10ms);
        return Level() == level;
    }

    // The main window's part: handles every stall posted so far.
    int HandleStalls() {
        int handled = 0;
        for (const auto& r : posts_->Records()) {
            // Only MM_WIM_DATA posts are stall reports, but Clear drops every record, including
            // the others.
            if (r.message != platform::MM_WIM_DATA) continue;
            // Each post's wParam and lParam are passed on unchanged, together with the declared on
            // flag.
            OnEngineNoiseStall(flightLog_, r.wParam, r.lParam, declaration_.Get().on);
            ++handled;
        }
        posts_->Clear();
        return handled;
    }

    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        // The search resumes one character after each hit, so overlapping matches are counted too.
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + 1))
            ++n;
        return n;
    }

    std::shared_ptr<platform::RecordingUiPostBackend> posts_ =
        std::make_shared<platform::RecordingUiPostBackend>();
    platform::ScopedRecordingSink boxes_;
    // Only its address is passed to Start as the window.
    int window_ = 0;
    core::SharedValue<EngineNoiseDeclaration> declaration_;
    std::unique_ptr<CEngineNoiseSensor> sensor_;
};

TEST_F(EngineNoiseSensorTest, CapturedBlocksSetTheLevelAndTheLogDeclaresIt) {
    const TestFeed source;
    // A slow start: the capture thread must not read the device meanwhile.
    source.feed->startTakes = 150ms;
    // "50,1,3" parses to settle 200 and restart limit 3, as the next checks expect.
    ASSERT_TRUE(StartSensor("50,1,3", source.Factory()));
    EXPECT_EQ(sensor_->Settings().settle, 200);
    EXPECT_EQ(sensor_->Settings().restartLimit, 3);
    EXPECT_TRUE(sensor_->IsOpen());

    const Block engine = EngineTone(40);
    source.feed->Push(engine);
    // The expected level uses settle 200, the parsed value, not the default 100.
    EXPECT_TRUE(LevelBecomes(*ReferenceLevel(engine, 200, true)));
    EXPECT_EQ(flightLog_.EngineNoiseReading(), std::optional<int>(Level()));
    // readsBeforeStart stays 0 although Start takes 150 ms, so the capture thread waited for Start
    // to finish.
    EXPECT_EQ(source.feed->readsBeforeStart, 0);

    // A dropped block leaves the level; the next one is measured.
    sensor_->SetDiscardCounter(-1);
    source.feed->Push(SquareWave(2000));
    source.feed->Push(Silence());
    EXPECT_TRUE(LevelBecomes(0));

    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, declaration_.Get(),
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    CloseFlightLog(flightLog_, ShowBox);
    const std::string log = Log();
    EXPECT_NE(log.find("\r\nI023638FXA3941ENL\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nLXKV ENL FT-200 P-1\r\n"), std::string::npos);
    // No message boxes were shown during the run or the log.
    EXPECT_TRUE(boxes_->Boxes().empty());
}

TEST_F(EngineNoiseSensorTest, NoSoundDeviceIsSilence) {
    // A missing ALSA device makes Start fail with no queued boxes and no reading.
    EXPECT_FALSE(StartSensor("50,1,3", [] { return MakeAlsaCapture("kv_no_such_device"); }));
    EXPECT_FALSE(sensor_->IsOpen());
    EXPECT_TRUE(sensor_->TakeBoxes().empty());
    EXPECT_EQ(flightLog_.EngineNoiseReading(), std::nullopt);
    ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, declaration_.Get(),
                             core::kBuiltInDocumentsFolder, ShowBox),
              LogStart::kOpened);
    CloseFlightLog(flightLog_, ShowBox);
    EXPECT_NE(Log().find("\r\nI013638FXA\r\n"), std::string::npos);
    EXPECT_EQ(Log().find("ENL"), std::string::npos);
}

TEST_F(EngineNoiseSensorTest, ABusyDeviceIsShownOnceAtStart) {
    const TestFeed source;
    // The source reports kAllocated on Open, so Start fails.
    source.feed->openResult = mm::kAllocated;
    EXPECT_FALSE(StartSensor("50", source.Factory()));
    // The box is queued on the sensor for its caller rather than shown, and the error text adds
    // where the error occurred.
    EXPECT_EQ(sensor_->TakeBoxes(), (std::vector<platform::MessageBoxRequest>{
                                        {L"Specified resource is already allocated.", L"MM error",
                                         platform::mb::kIconHand | platform::mb::kTopmost}}));
    EXPECT_TRUE(boxes_->Boxes().empty());  // the caller shows them
    EXPECT_EQ(sensor_->ErrorText(), "Specified resource is already allocated. InOpen");
    // After the failure the sensor is quiet.
    EXPECT_TRUE(sensor_->Quiet());
}

TEST_F(EngineNoiseSensorTest, StallsAreLoggedAndRestartedUpToTheLimit) {
    struct Case {
        const char* settings;
        int restarts;
        int stalls;
    } const cases[] = {{"50,1,3", 3, 4}, {"50", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const TestFeed source;
        // The give-up time is the main window's time to answer a stall with a
        // restart: long enough for a loaded machine to poll the posts.
        ASSERT_TRUE(StartSensor(c.settings, source.Factory(), {150ms, 1000ms}));
        ASSERT_EQ(StartFlightLog(flightLog_, store_, hooks_, 0, 0, {}, {}, declaration_.Get(),
                                 core::kBuiltInDocumentsFolder, ShowBox),
                  LogStart::kOpened);
        int stalls = 0;
        // Stalls are handled while the capture runs, for up to 500 × 10 ms = 5 s.
        for (int i = 0; i < 500 && sensor_->CaptureRunning(); ++i) {
            stalls += HandleStalls();
            std::this_thread::sleep_for(10ms);
        }
        // Posts made just before the capture gave up are drained once more.
        stalls += HandleStalls();
        EXPECT_FALSE(sensor_->CaptureRunning());
        EXPECT_EQ(sensor_->CaptureExitCode(), kCaptureGaveUp);
        EXPECT_EQ(stalls, c.stalls);
        EXPECT_EQ(sensor_->RestartCount(), c.restarts);
        // One open for the start plus one for each restart.
        EXPECT_EQ(source.feed->opens, 1 + c.restarts);
        CloseFlightLog(flightLog_, ShowBox);

        // One reset line per stall, inside the digest.
        const std::string log = Log();
        EXPECT_EQ(Count(log, "\r\nLXKV ENL SENSOR RESET\r\n"), c.stalls) << log;
        std::vector<std::string> lines;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_GE(lines.size(), 2U);
        services::IgcDigest digest;
        // The digest is seeded with 1 and folds every line except the last two; those two must be
        // the G lines computed from it.
        digest.Start(1);
        for (std::size_t i = 0; i + 2 < lines.size(); ++i)
            digest.Fold(lines[i]);
        const auto g = services::IgcSecurityLines(digest);
        EXPECT_EQ(lines[lines.size() - 2] + "\n", g[0]);
        EXPECT_EQ(lines.back() + "\n", g[1]);
        // The log is removed so the next case's log starts empty.
        std::filesystem::remove(path_);
    }
}

// Capture, the per-fix writer's reads under LogFileLock and restarts at the
// same time (run under ThreadSanitizer too).
TEST_F(EngineNoiseSensorTest, CaptureReadsAndRestartsTogether) {
    const TestFeed source;
    // A limit of 20 leaves room for the 10 restarts below.
    ASSERT_TRUE(StartSensor("100,1,20", source.Factory(), {300ms, 300ms}));
    std::atomic<bool> done{false};
    std::thread feeder([&] {
        for (int i = 0; !done.load(); ++i) {
            // New data arrives every 5 ms, alternating engine and noise blocks, so captures keep
            // producing readings while restarts happen.
            source.feed->Push(i % 2 == 0 ? EngineTone(40) : Noise(30));
            std::this_thread::sleep_for(5ms);
        }
    });
    std::thread writer([&] {
        while (!done.load()) {
            // The writer reads under the log's file lock, as the per-position writer does.
            const platform::CriticalSectionLock lock(flightLog_.FileLock());
            const std::optional<int> level = flightLog_.EngineNoiseReading();
            // Every reading taken during restarts must exist and stay within 0..999.
            EXPECT_TRUE(level.has_value() && *level >= 0 && *level <= 999);
        }
    });
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(20ms);
        sensor_->Restart();
    }
    done = true;
    feeder.join();
    writer.join();
    // All ten restarts are counted, and the sensor still closes within 150.
    EXPECT_EQ(sensor_->RestartCount(), 10);
    EXPECT_TRUE(sensor_->Close(150));
}

}  // namespace
}  // namespace recorder::testing
