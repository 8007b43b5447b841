#pragma once
// The commit's history and its steps, shared by the commit's files.

#include "core/settings_values.h"
#include "fix/fix_commit.h"
#include "glide/glide_state.h"
#include "gps/gps_fix_record.h"
#include "gps/nav_fix.h"
#include "gps/nmea_parser_state.h"
#include "gps/settings_values.h"
#include "texts/display_texts.h"

namespace fix::commit {

// An altitude series that a climb is derived from.
struct ClimbHistory {
    float altitude = gps::kNoValue;
    float time = gps::kNoTime;
    float average = gps::kNoValue;  // averaged climb, knots
};

struct CommitState {
    int dayCount = 0;  // whole days added to the fix time
    float lastFixTime = gps::kNoTime;

    ClimbHistory gps;
    ClimbHistory pressure;

    float lastInstrumentTime = gps::kNoTime;
    float lastAverageVario = 0.0F;
    bool averageVarioKnown = false;

    float lastCourseTime = gps::kNoTime;
    float smoothedSpeed = 0.0F;
    double averagedCourse = -999.0;  // below -900: none yet
    float averagedSpeed = 0.0F;
    bool courseValid = false;

    float previousFixTime = 0.0F;
    float lastTurnTime = 0.0F;

    double lastSampleCourse = -1.0;  // heading-method wind: negative = none yet

    FlightState flight;  // handed over with each fix
};

// What one commit reads beside the record and its history: the parser
// state of the sentences behind the fix, and the fix published last (taken
// once for the commit).
struct CommitInputs {
    const gps::NmeaParserState& parser;
    const gps::NavSnapshot& published;
};

// The averaging time of climbs and speeds, hours.
float AveragingTime();

// Circling, straight and steady flight from the course change since the
// averaged course (degrees), and the drift update while circling: the
// compass limits say what is straight and steady, the fix settings what is
// circling, the wind's minimum speed what drift is a wind, `circling` how a
// thermal's circles are counted and when the map zooms into it, and
// initCirclesMacCready ("initCirclesMacCready") after how many circles the
// thermal counts as established. The drift text is written into `texts`,
// the thermal's circles and drift into glide.drift; the end of a drift
// estimate resets the heading method of glide.wind. The drift text is in
// speed unit `speedUnit`.
void UpdateCircling(texts::DisplayTexts& texts, glide::GlideState& glide, gps::GpsFixRecord& fix,
                    CommitState& state, double courseChange, const gps::GpsInputSettings& settings,
                    const core::CirclingSettings& circling, int initCirclesMacCready, int speedUnit,
                    const gps::NavSnapshot& published);

// The wind by the method chosen, into the record's instrument wind.
// The heading method's lines, the estimator and the current wind are
// those of `windState`.
void UpdateWind(glide::WindState& windState, gps::GpsFixRecord& fix, CommitState& state,
                const gps::WindSettings& wind, const CommitInputs& inputs);

}  // namespace fix::commit
