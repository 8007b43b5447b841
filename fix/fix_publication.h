#pragma once
// What the fix-processing thread makes of a committed fix: the published
// snapshot (NavSnapshot), the current wind, the polar's factors, the
// MacCready value in use, and the instrument texts of the flight displays.

#include <cstdint>
#include <memory>

#include "core/settings_values.h"
#include "fix/fix_commit.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "gps/gps_fix_record.h"
#include "gps/nav_fix.h"
#include "gps/qnh_hand_over.h"
#include "gps/settings_values.h"
#include "nav/task_navigation.h"
#include "nav/team_settings.h"
#include "texts/display_texts.h"

namespace fix {

// What one pass of the fix-processing thread reads of the settings, taken
// once at its start.
struct FixPassSettings {
    gps::FixSettings fix;  // the clock texts' offset and form
    // kNone: a received wind is neither published nor looked for.
    gps::WindMethod windMethod = gps::WindMethod::kNone;
    core::CirclingSettings circling;      // whose MacCready is in use
    core::NavigationSettings navigation;  // the wind correction, the track text
    glide::DisplayTextSettings display;   // the texts' forms, the glide display's mode
    glide::GlideSettings glide;           // the glide calculation
    core::AltitudeWarningSettings altitudes;  // the transition, the gear warning
    core::MapRotationSettings mapRotation;    // how the map turns to the track
    core::TrackCacheSettings trackCache;      // how often the trail keeps a point
    core::PositionSettings position;          // the position texts' form
    nav::NavigationSettings task;             // following the task
    gps::VariationSettings variation;         // whether the GPS variation is taken
    core::EarthModel earth{};                 // every distance of the pass
    core::SoundFiles sounds;                  // the arrival and warning sounds
    nav::TeamSettings team;                   // the own team code's
    core::UnitSettings units;                 // the texts' units
    // The magnetic variation in use, degrees east: the board's, read again
    // once the pass has published (a fix may have brought a new one).
    double variationInUse = 0.0;
};

// What one publication gave: the mask as published and the snapshot.
struct Publication {
    std::uint32_t mask = 0;
    std::shared_ptr<const gps::NavSnapshot> snapshot;
};

class FixPublisher {
  public:
    // Publishes on `board`, writes `texts` (the program's) and the wind,
    // thermal and speed-to-fly values of `glide`, and takes the pilot's QNH
    // from `typedQnh`; all outlive the publisher.
    FixPublisher(gps::NavBoard& board, texts::DisplayTexts& texts, glide::GlideState& glide,
                 gps::QnhHandOver& typedQnh)
        : board_(board), texts_(texts), glide_(glide), typedQnh_(typedQnh) {}

    const gps::NavBoard& Board() const { return board_; }

    // Publishes a new snapshot: the last one with the values whose bits the
    // fix's value mask holds, set in an order in which later values use
    // earlier ones (the airspeeds use the density factor, the correction
    // angle the wind), and the commit's flight state. Returns the mask as
    // published (an indicated airspeed derived from the true one counts as
    // delivered) and the snapshot.
    Publication Publish(const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
                        const FlightState& flight, const FixPassSettings& settings);

    // The texts of the values the mask names, from the snapshot published.
    void WriteTexts(std::uint32_t mask, const gps::NavSnapshot& published,
                    const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
                    const FixPassSettings& settings);

  private:
    // The automatic QNH: the first ten pressure altitudes are skipped, then
    // up to 50 taken at rest against the receiver's altitude.
    struct QnhCalibration {
        int counter = -10;
        double meanDifference = 0.0;  // pressure altitude - GPS altitude, feet
    };

    void PublishPressureAltitude(gps::NavSnapshot& next, const gps::GpsFixRecord& fix,
                                 float transition);
    void CalibrateQnh(gps::NavSnapshot& next, float pressureAltitude);
    void WriteClockTexts(const gps::NavSnapshot& published, float fixTime,
                         const gps::FixSettings& settings);

    gps::NavBoard& board_;
    texts::DisplayTexts& texts_;
    glide::GlideState& glide_;
    QnhCalibration qnh_;
    gps::QnhHandOver& typedQnh_;
    bool timerRunning_ = false;
    float timerStart_ = 0.0F;
};

}  // namespace fix
