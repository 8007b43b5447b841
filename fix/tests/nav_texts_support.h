#pragma once
// Shared by the tests of the per-fix navigation texts: a clean start for
// the texts, the destination, the task and the published fix; a recording
// link for the map window, the position page and the sounds; one call that
// publishes a fix and runs the pass.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/elevation_model.h"
#include "core/settings_values.h"
#include "fix/display_links.h"
#include "fix/first_fix.h"
#include "fix/position_texts.h"
#include "fix/tests/fix_test_support.h"
#include "fix/waypoint_queue_texts.h"
#include "glide/current_wind.h"
#include "glide/final_glide.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "glide/thermal_drift.h"
#include "gps/nav_fix.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/waypoint_proximity.h"
#include "platform/critical_section.h"
#include "platform/ui_post.h"
#include "testing/units.h"
#include "texts/display_texts.h"

namespace fix::testing {

using test_support::kRadiansPerDegree;

class RecordingLinks final : public DisplayLinks {
  public:
    struct Zoom {
        float radiusKm;
        int mode;
        std::optional<core::GeoBox> object;
    };
    void ZoomMap(const core::WaypointRecord& /*target*/, const MapZoomStep& step) override {
        zooms.push_back({step.radiusKm, step.mode, step.object});
    }
    void InvalidatePositionPage() override { ++invalidations; }
    void PlaySound(std::wstring_view file) override { sounds.emplace_back(file); }
    bool CourseUpHoldsTrackText() const override { return courseUp; }

    std::vector<Zoom> zooms;
    std::vector<std::wstring> sounds;
    int invalidations = 0;
    bool courseUp = false;
};

// A standard-class polar in use.
inline void UseStandardClassPolar() {
    Glide().polar.Change([](glide::PolarSettings& settings) {
        glide::GlidePolar& polar = settings.inUse;
        polar.a = 3.19F;
        polar.b = -0.0935F;
        polar.c = 0.001068F;
        polar.valid = true;
        polar.usePolar = true;
        polar.minimumSpeedFloor = 32.4F;
        polar.minimumSpeed = 37.8F;
        polar.minimumSpeedSink = polar.Sink(37.8F);
        polar.bestGlideSpeed = 54.65F;
    });
}

// The waypoint-queue step's memory the passes of a test share, as the fix
// thread's processor keeps it.
inline DetectedRouteMemory& PassRouteMemory() {
    static DetectedRouteMemory memory;
    return memory;
}

// Everything the passes read or keep, as at program load, with recording
// posts and links; put back on exit.
class NavTextsScope {
  public:
    NavTextsScope() : links_(std::make_shared<RecordingLinks>()) {
        Reset();
        previousLinks_ = Pass().links.Set(links_);
    }
    ~NavTextsScope() {
        Pass().links.Set(previousLinks_);
        Reset();
    }
    NavTextsScope(const NavTextsScope&) = delete;
    NavTextsScope& operator=(const NavTextsScope&) = delete;

    RecordingLinks& Links() { return *links_; }
    platform::RecordingUiPostBackend& Posts() { return *posts_; }

  private:
    static void Reset() {
        Board().Reset();
        RestartFirstFix(Pass());
        ResetPositionTexts(Pass());
        ResetWaypointQueueTexts(Texts(), Destination());
        PassRouteMemory() = {};
        Texts().Reset();
        Glide().finalGlide.Reset();
        glide::SetCurrentWind(Glide().wind, {});
        Glide().drift.valid = 0;
        Glide().displayMode = 0;
        Terrain().Set(nullptr);
        GpsSettings().variation.Set({});
        Destination().arrivalTestOn = true;
        Pass().positionTextsMask = 0;
        Pass().terrainElevation = kUnknownTerrain;
        const platform::CriticalSectionLock lock(Destination().taskLock);
        Destination().valid = 0;
        Destination().activeTaskPoint = nullptr;
        Destination().destination = core::WaypointRecord{};
    }

    platform::ScopedRecordingUiPost posts_;
    std::shared_ptr<RecordingLinks> links_;
    std::shared_ptr<DisplayLinks> previousLinks_;
};

struct PublishedFix {
    double latitude = 47.0;  // degrees north
    double lonEast = 8.0;    // degrees east
    float altitude = 3000.0F;  // feet
    double track = 0.0;        // degrees true (= magnetic here)
    float speed = 50.0F;       // knots
    bool straight = true;
};

// Publishes the fix as the fix-processing thread would and runs the pass
// with `settings` as the pass's copy.
inline std::uint32_t PublishAndRun(const PublishedFix& f, bool replaying = false,
                                   const FixPassSettings& settings = {}) {
    Board().Change([&](gps::NavSnapshot& nav) {
        nav.latRad = f.latitude * test_support::kRadiansPerDegree;
        nav.lonRad = -f.lonEast * test_support::kRadiansPerDegree;
        nav.gpsAltitude = f.altitude;
        nav.gpsAltitudeValid = 1;
        nav.trackDeg = f.track;
        nav.trackRad = f.track * test_support::kRadiansPerDegree;
        nav.magneticCourse = f.track;
        nav.speedKt = f.speed;
        nav.indicatedAirspeed = f.speed * nav.densityFactor;  // no instrument's airspeed
        nav.straightFlight = f.straight;
    });
    return UpdatePositionTexts(
        Texts(),
        {gps::value_bit::kPosition | gps::value_bit::kGpsAltitude | gps::value_bit::kCourseAndSpeed,
         gps::source_bit::kRmcCourse | gps::source_bit::kGgaPosition |
             gps::source_bit::kGpsAltitude},
        Board().Current(), replaying, settings, Tasks(), PassRouteMemory(), Glide(), Olc(), Pass());
}

}  // namespace fix::testing
