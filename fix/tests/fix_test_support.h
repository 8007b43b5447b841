#pragma once
// Shared by the fix tests: a scripted flight as the receiver sends it, and
// a clean start for the parser, the commit and the published values.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings_values.h"
#include "fix/first_fix.h"
#include "fix/fix_commit.h"
#include "fix/fix_pipeline.h"
#include "fix/fix_processing_thread.h"
#include "glide/current_wind.h"
#include "glide/settings_values.h"
#include "glide/thermal_drift.h"
#include "gps/gps_fix_record.h"
#include "gps/nav_fix.h"
#include "gps/nmea_line.h"
#include "gps/nmea_parser_state.h"
#include "gps/settings_values.h"
#include "nav/destination_queue.h"
#include "nav/olc_worker.h"
#include "nav/settings_values.h"
#include "nav/task_state.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "services/flight_log.h"
#include "texts/display_texts.h"

namespace fix::testing {

// The gps settings the tests' reader step reads (Receive) and the fix
// thread is handed, one set as the program's: a wind method or compass
// limit a test sets reaches both. StartFromLoad puts them back.
inline gps::SettingsValues& GpsSettings() {
    static gps::SettingsValues settings;
    return settings;
}

// The settings a test owns and hands the fix-processing thread, as the
// program hands its own.
struct FixTestSettings {
    nav::SettingsValues nav;
    gps::SettingsValues& gps = GpsSettings();
    glide::SettingsValues glide;

    // With core's values the test owns.
    FixThreadSettings Thread(const core::SettingsValues& core) const {
        return {nav, gps, core, glide};
    }
};

// "$" + body + "*hh\r\n".
inline std::string Sentence(std::string_view body) {
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return "$" + std::string(body) + platform::FormatC("*%02X\r\n", sum);
}

// One second of the flight: where the glider is and what the receiver sends.
struct ScriptedFix {
    int secondOfDay;  // may pass 86400: the next day
    double latitudeDeg;
    double lonEastDeg;
    double courseDeg;
    double speedKt;
    double altitudeM;
    std::string rmc;
    std::string gga;
};

// A flight with an RMC and a GGA each second, from 31 December into
// 1 January, north-eastern hemisphere.
class FlightScript {
  public:
    FlightScript(int startSecondOfDay, double latitudeDeg, double lonEastDeg)
        : second_(startSecondOfDay), latitude_(latitudeDeg), lonEast_(lonEastDeg) {}

    void Straight(int seconds, double courseDeg, double speedKt) {
        for (int i = 0; i < seconds; ++i)
            Step(courseDeg, speedKt, 0.0);
    }
    // Turning right at rate degrees per second, climbing 1 m/s.
    void Circle(int seconds, double rate, double speedKt) {
        for (int i = 0; i < seconds; ++i)
            Step(course_ + rate, speedKt, 1.0);
    }

    const std::vector<ScriptedFix>& Fixes() const { return fixes_; }
    double Course() const { return course_; }

  private:
    void Step(double courseDeg, double speedKt, double climbMs) {
        course_ = std::fmod(courseDeg + 360.0, 360.0);
        const double course = course_ * std::numbers::pi / 180.0;
        const double nm = speedKt / 3600.0;
        latitude_ += nm * std::cos(course) / 60.0;
        lonEast_ += nm * std::sin(course) / (60.0 * std::cos(latitude_ * std::numbers::pi / 180));
        altitude_ += climbMs;
        ++second_;
        const int s = second_ % 86400;
        const std::string time = platform::FormatC("%02d%02d%02d", s / 3600, s / 60 % 60, s % 60);
        const char* date = second_ < 86400 ? "311224" : "010125";
        const std::string position = Position();
        ScriptedFix fix{second_, latitude_, lonEast_, course_, speedKt, altitude_, "", ""};
        fix.rmc = Sentence(platform::FormatC("GPRMC,%s,A,%s,%05.1f,%05.1f,%s,002.0,E", time.c_str(),
                                             position.c_str(), speedKt, course_, date));
        fix.gga = Sentence(platform::FormatC("GPGGA,%s,%s,1,08,0.9,%.1f,M,0.0,M,,", time.c_str(),
                                             position.c_str(), altitude_));
        fixes_.push_back(std::move(fix));
    }

    // "ddmm.mmmmm,N,dddmm.mmmmm,E" of the present position.
    std::string Position() const {
        const auto split = [](double degrees, int width) {
            const double whole = std::floor(degrees);
            return platform::FormatC("%0*.0f%08.5f", width, whole, (degrees - whole) * 60.0);
        };
        return split(latitude_, 2) + ",N," + split(lonEast_, 3) + ",E";
    }

    int second_;
    double latitude_;
    double lonEast_;
    double course_ = 0.0;
    double altitude_ = 500.0;
    std::vector<ScriptedFix> fixes_;
};

// The straight - circling - straight flight across midnight: 30 s on 090,
// 60 s circling right at 10 degrees per second, 40 s straight; 130 fixes
// from 23:58:31 to 00:00:40.
inline FlightScript MidnightFlight() {
    FlightScript script(23 * 3600 + 58 * 60 + 30, 47.5, 8.25);
    script.Straight(30, 90.0, 50.0);
    script.Circle(60, 10.0, 50.0);
    script.Straight(40, script.Course(), 50.0);
    return script;
}

// The fix thread's mailbox, the board it publishes on, the glide state its
// pass keeps and the fix pipeline the tests feed, as the program owns them;
// StartFromLoad empties the mailbox, publishes the load values and makes the
// pipeline anew. The mailbox, the board and the glide state stay, so a
// processor made once per test takes from and publishes on them across
// StartFromLoad.
inline FixMailbox& Mailbox() {
    static FixMailbox mailbox;
    return mailbox;
}
inline gps::NavBoard& Board() {
    static gps::NavBoard board;
    return board;
}
// The display texts the pipeline, the processors and the passes write, as
// the program owns its own.
inline texts::DisplayTexts& Texts() {
    static texts::DisplayTexts texts;
    return texts;
}

inline glide::GlideState& Glide() {
    static glide::GlideState glide;
    return glide;
}
// The task state the fix thread's pass follows, as the program owns it;
// tests that fly a task reset it with a nav::testing::TaskStateScope.
inline nav::TaskState& Tasks() {
    static nav::TaskState tasks;
    return tasks;
}
// Its destination, queue and auto-detect prompts.
inline nav::DestinationState& Destination() {
    return Tasks().destination;
}

// The elevation model the pass samples; none unless a test installs one.
inline core::ElevationModelSlot& Terrain() {
    static core::ElevationModelSlot terrain;
    return terrain;
}

// The fix thread's state from pass to pass, as FixObjects owns it.
inline PassState& Pass() {
    static platform::SettingsStore store{""};
    static PassState pass(Terrain(), store);
    return pass;
}

// The optimiser whose results the position texts show; none runs unless a
// test starts one.
// The core settings the pipeline reads: the built-in ones.
inline core::SettingsValues& PipelineCoreSettings() {
    static core::SettingsValues settings;
    return settings;
}
inline nav::OlcState& Olc() {
    static platform::SettingsStore settings{""};
    static nav::OlcState olc(Board(), Destination(), PipelineCoreSettings().earth, settings);
    return olc;
}
// The glide settings the pipeline reads: the built-in ones.
inline glide::SettingsValues& PipelineGlideSettings() {
    static glide::SettingsValues settings;
    return settings;
}

// The flight log the pipeline writes to; StartFromLoad closes it.
inline services::FlightLog& PipelineLog() {
    static services::FlightLog log(PipelineCoreSettings().log);
    return log;
}
inline std::unique_ptr<FixPipeline>& PipelineHolder() {
    static std::unique_ptr<FixPipeline> pipeline;
    return pipeline;
}
inline FixPipeline& Pipeline() {
    return *PipelineHolder();
}
inline gps::GpsFixRecord& Pending() {
    return Pipeline().Input().PendingFix;
}

// The parser, the commit, the log records and the published values as at
// program load (a new Pipeline()); the built-in settings, except that no
// wind method is chosen and a received wind counts as the instrument's
// (ComputeOn -1); no flight log open, recording posts.
inline void StartFromLoad() {
    GpsSettings().port.Set({});
    GpsSettings().fix.Set({});
    GpsSettings().compass.Set({});
    GpsSettings().wind.Set({.computeOn = -1});
    GpsSettings().variation.Set({});
    PipelineCoreSettings().log.Set({});
    glide::SetCurrentWind(Glide().wind, {});
    Glide().drift.valid = 0;
    Glide().drift.thermalEstablished = 0;
    Destination().valid = 0;
    {
        const platform::CriticalSectionLock lock(PipelineLog().FileLock());
        PipelineLog().Close();
        PipelineLog().SetDateHeaderOffset(-1);
    }
    InitGpsData(PipelineLog());
    Mailbox().Reset();
    Board().Reset();
    PipelineHolder() =
        std::make_unique<FixPipeline>(PipelineCoreSettings(), PipelineGlideSettings(), Texts(),
                                      Glide(), Mailbox(), Board(), PipelineLog(), Pass());
    RestartFirstFix(Pass());
}

// The wind method the commit and the fix-processing thread take next.
inline void SetWindMethod(gps::WindMethod method) {
    GpsSettings().wind.Update([method](gps::WindSettings& s) { s.method = method; });
}

// The settings the reader's pass copies: those in force, except that the
// reader's step keeps the built-in fix settings.
inline gps::GpsInputSettings ReaderSettings() {
    gps::GpsInputSettings settings = gps::CurrentGpsInputSettings(GpsSettings());
    settings.fix = {};
    return settings;
}

// The reader's step for one received line, with the pass's `settings`.
inline bool Receive(std::string line, gps::GpsInputSettings settings = ReaderSettings()) {
    if (!gps::HandleNmeaLine(Pipeline().Input(), line, settings).accepted) return false;
    Pipeline().LogAndCommit(settings);
    return true;
}

}  // namespace fix::testing
