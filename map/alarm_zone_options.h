#pragma once
// The alarm-zone options page's values ("Settings\AlarmZones") in display
// units: the QNH (not stored), the transition altitude, the vertical and
// horizontal guards around airspace and the alarm switches. Taken from the
// running settings and written back; a changed horizontal guard rebuilds the
// enlarged zones, a changed QNH sets the pressure-altitude correction.
// Without wx; UI thread only.

#include <functional>

#include "core/settings_values.h"
#include "core/shared_value.h"
#include "gps/qnh_hand_over.h"
#include "map/settings_values.h"
#include "platform/settings_store.h"

namespace map {

struct AlarmZoneOptions {
    int qnh = 2992;  // hundredths of inHg, or tenths of hPa
    float transitionAltitude = 18000.0F;  // altitude unit, whole units
    float altGuardAbove = 0.0F;
    float altGuardBelow = 0.0F;
    float horGuard = 0.0F;  // metres (km unit) or feet, whole units
    int exactSuaCheck = 0;
    int showEnlarged = 0;
    int pressureAltForZones = 0;
    int permanentSuaAlarmOff = 0;
    int permanentSuaAlarmOffNoDisplay = 0;
    bool metres = false;
    bool horMetres = false;
    bool hectopascal = false;

    // `altitudes` gives the transition altitude, `typedQnh` the QNH set last,
    // `units` the units shown.
    static AlarmZoneOptions FromRunning(const AlarmZoneSettings& running,
                                        const core::AltitudeWarningSettings& altitudes,
                                        const gps::QnhHandOver& typedQnh,
                                        const core::UnitSettings& units);

    struct Range {
        float minimum;
        float maximum;
    };
    Range QnhRange() const;
    Range TransitionRange() const;
    Range GuardAboveRange() const;
    Range GuardBelowRange() const;
    Range HorGuardRange() const;

    // `shown` is what the page started from: only a changed QNH or guard
    // acts beyond the stored values.
    // The alarm's settings are written back to `settings`, the transition
    // altitude to `altitudes`, a changed QNH to `typedQnh` for the fix thread;
    // a changed horizontal guard calls `rebuildZones` (when given) to enlarge
    // the airspace zones anew.
    void Apply(platform::SettingsStore& store, const AlarmZoneOptions& shown,
               core::SharedValue<AlarmZoneSettings>& settings,
               core::SharedValue<core::AltitudeWarningSettings>& altitudes,
               gps::QnhHandOver& typedQnh, const std::function<void()>& rebuildZones) const;
};

// Feet to subtract from a pressure altitude for the QNH altitude.
float QnhCorrectionFeet(float qnhInches);

}  // namespace map
