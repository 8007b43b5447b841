#pragma once
// What the port reader's side reads of the published values: the sentence
// parser's environment and the current wind for the text log.

#include "core/settings_values.h"
#include "glide/wind_state.h"
#include "gps/flight_log_records.h"
#include "gps/nav_fix.h"
#include "gps/nmea_environment.h"

namespace fix {

// The parser's view of the snapshots published on a board (the fix
// pipeline's, which points its input at it) and of the current wind.
class PublishedEnvironment final : public gps::NmeaEnvironment {
  public:
    // `board`, `log` (the logging settings) and `wind` outlive the
    // environment.
    PublishedEnvironment(const gps::NavBoard& board,
                         const core::SharedValue<core::LogSettings>& log,
                         const glide::WindState& wind)
        : board_(board), log_(log), wind_(wind) {}

    double VariationInUse() const override;
    double TrueCourse() const override;
    double FixTime() const override;
    double GpsAltitude() const override;
    double WindSpeed() const override;
    double WindDirection() const override;
    double WindCorrectionAngle() const override;
    double DensityFactor() const override;
    // No correction until the calibration has found one.
    double AutomaticQnhCorrection() const override;
    double GeoidSeparation() const override;

  private:
    const gps::NavBoard& board_;
    const core::SharedValue<core::LogSettings>& log_;
    const glide::WindState& wind_;
};

// The current wind of `wind` as the text log's airspeed columns show it
// (the fix pipeline's log writer reads it on the port reader's thread).
gps::LoggedWind CurrentLoggedWind(const glide::WindState& wind);

}  // namespace fix
