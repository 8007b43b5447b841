#pragma once
// The glide computer's run-time state, owned together: the polar and the
// MacCready value in use, what the terrain searches and the final glide
// leave for the map and the position page, the speed to fly, the thermal
// averages, the wind, the thermal drift and the glide display mode. The
// program owns one (app::ProgramState) for as long as it runs and hands it
// to the fix path (fix::FixObjects), the fix thread's pass and the windows
// and dialogs that read or write it; a test owns its own.
//
// Any thread: the single values are atomics; each board and group says
// which lock guards it.

#include <atomic>

#include "glide/final_glide.h"
#include "glide/glide_path.h"
#include "glide/polar.h"
#include "glide/speed_to_fly_text.h"
#include "glide/thermal_average.h"
#include "glide/thermal_drift.h"
#include "glide/wind_state.h"

namespace glide {

struct GlideState {
    // The polar in use and its lock.
    PolarRecord polar;
    GlidePathBoard paths;
    FinalGlideBoard finalGlide;
    // The speed to fly toward where the glider is going (SpeedToFlyText).
    SpeedToFlySpeeds speedToFly;
    // Where the speed to fly is going: the navigation installs its source.
    SpeedToFlyCourseLink speedToFlyCourses;
    // The climb of the thermals flown and the automatic MacCready value.
    ThermalAverages thermals;
    // The current wind, the heading method, the wind history and the wind
    // estimator.
    WindState wind;
    // The thermal drift estimator: its circles, fit and flags.
    ThermalDrift drift;
    // The altitude the present excess speed over the minimum speed is worth
    // (feet), as AltitudeRequired last reported it to the queue texts.
    std::atomic<float> EnergyHeight{0.0F};
    // The MacCready value in use, knots: the pilot, the instrument and the
    // automatic MacCready change it (the UI and the fix-processing thread),
    // and every glide computation reads it; start-up sets the manual default.
    std::atomic<float> macCready{1.0F};
    // The glide display mode the position page shows: 0 altitude,
    // 1 MacCready, 2 terrain. The page and the fix-processing thread switch it.
    std::atomic<int> displayMode{0};
};

}  // namespace glide
