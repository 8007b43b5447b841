#pragma once
// The published navigation values.
//
// The fix-processing thread makes one NavSnapshot of each processed fix and
// publishes it whole (a replay stands in for the port reader, not for this
// thread); every other thread takes the current snapshot and reads its
// values, so that what it shows belongs to one fix. The flight state
// (circling, straight, steady) is the commit's, handed over with the fix.
//
// Units as in the fix record: radians with longitude positive WEST, knots,
// feet, hours, degrees where the name says so.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "core/waypoint_record.h"
#include "gps/gps_fix_record.h"

namespace gps {

// The values of one processed fix, and what the fix-processing thread
// derived from them and from the fixes before.
struct NavSnapshot {
    // --- Position (value bit 0x1).
    double lonRad = 0.0;      // g_fixLonRad
    double latRad = 0.0;      // g_fixLatRad
    double latDegrees = 0.0;  // whole degrees, absolute
    double latMinutes = 0.0;
    double lonDegrees = 0.0;
    double lonMinutes = 0.0;
    char latLetter = 'N';
    char lonLetter = 'W';

    // --- Time (0x2): hours since the first fix day (beyond 24 after
    // midnight), and the UTC time of day of the fix.
    float fixTimeHours = 0.0F;  // g_fixTimeHours
    int hours = 0;
    int minutes = 0;
    float seconds = 0.0F;

    // --- Course and speed (0x4000).
    float speedKt = 0.0F;  // g_fixSpeedKt
    double magneticCourse = 0.0;
    double trackDeg = 0.0;  // g_fixTrackDeg: true course
    double trackRad = 0.0;  // g_fixTrackRad
    bool courseUpdated = false;
    float smoothedSpeedKt = 0.0F;
    // Degrees to steer into the wind, positive to the right.
    float windCorrectionAngle = 0.0F;

    // --- Altitudes (0x8, 0x10).
    float gpsAltitude = kNoValue;  // g_fixAltitude, feet
    // 1 a receiver altitude, -1 one made from the pressure altitude, 0 none.
    int gpsAltitudeValid = 0;
    float pressureAltitude = 0.0F;
    float qnhAltitude = 0.0F;  // shown altitude: QNH below the transition
    bool pressureKnown = false;
    bool aboveTransition = false;
    // Feet to subtract from a pressure altitude for the QNH altitude, found
    // by the automatic calibration; kNoValue until it found one.
    float autoQnhCorrection = kNoValue;
    // Indicated / true airspeed (1 at sea level).
    float densityFactor = 1.0F;
    float gpsClimb = 0.0F;
    float averagedGpsClimb = kNoValue;

    // --- Heading (0x8000).
    float magneticHeading = 0.0F;
    float trueHeading = 0.0F;
    bool headingValid = false;

    // --- Airspeed (0x40, 0x80).
    float indicatedAirspeed = 0.0F;
    float shownAirspeed = 0.0F;
    float trueAirspeed = 0.0F;
    bool trueAirspeedValid = false;
    bool instrumentAirspeed = false;

    // --- Instrument values.
    float instrumentMacCready = 0.0F;  // 0x100
    bool instrumentMacCreadyKnown = false;
    bool ballastFromInstrument = false;  // 0x400 arrived
    bool instrumentTextShown = false;
    float temperature = 20.0F;  // 0x10000, degrees Celsius
    float vario = 0.0F;         // 0x4
    float averageVario = 0.0F;  // 0x1000
    float secondVario = 0.0F;   // 0x2000
    float thermalClimb = 0.0F;  // 0x20000
    bool thermalClimbKnown = false;
    // The thermal average with the present thermal folded in.
    float thermalAverage = 0.0F;

    // The source mask of the last published fix.
    std::uint32_t lastSourceMask = 0;

    // --- Flight state, as the commit found it for this fix.
    bool circling = false;  // g_bCircling
    bool straightFlight = false;
    bool steadyFlight = false;
    unsigned circlingEnds = 0;  // how often circling ended so far
};

// The aircraft's position as the map and the navigation use it: the
// snapshot's position with its unit vector, and its GPS altitude when it
// has one. Before the first fix it is the start position, which start-up
// publishes (PublishStartPosition).
core::WaypointRecord PositionOf(const NavSnapshot& published);

// Where the snapshots are published: one current snapshot, never null,
// never changed once published, swapped whole under a lock held only for
// the swap.
//
// The program owns one board (app/) and hands it to the fix thread, which
// publishes, and as a const NavBoard& to every reader; a test owns its own.
class NavBoard {
  public:
    // The snapshot of the last processed fix. Any thread: hold the pointer
    // for as long as one consistent set of values is needed (a frame, a
    // pass of the texts).
    std::shared_ptr<const NavSnapshot> Current() const;
    // Publishes a new snapshot and returns it as published. Only the
    // fix-processing thread publishes (and a replay's start, and tests
    // standing in for the thread, through Change and Reset).
    std::shared_ptr<const NavSnapshot> Publish(NavSnapshot snapshot);
    // Publishes the current snapshot as `change` alters it.
    template <typename Changer>
    void Change(Changer change) {
        NavSnapshot next = *Current();
        change(next);
        Publish(std::move(next));
    }
    // Back to the snapshot published at program load, the fix's age 0.
    void Reset() {
        Publish(NavSnapshot{});
        SetFixAgeHours(0.0);
    }

    // Hours since the last position was published. The fix-processing
    // thread sets it to 0 with every position, the map's timer ages it and
    // its Back button sets it back (below 0, to wait longer). Any thread.
    double FixAgeHours() const { return fixAgeHours_.load(); }
    void SetFixAgeHours(double hours) { fixAgeHours_ = hours; }
    // The map timer's step: the age it read, `seen`, becomes `aged`,
    // unless a position came (or the age was set) after it read it; the
    // newer age stays then.
    void AgeFix(double seen, double aged) { fixAgeHours_.compare_exchange_strong(seen, aged); }

    // The magnetic variation in use, degrees east: the manual one, or the
    // one the receiver reports while the pilot takes it. Start-up seeds it,
    // the fix-processing thread rewrites it with every fix that carries one
    // and the options page with a manual value, which takes effect at once
    // rather than with the next snapshot. Any thread.
    double Variation() const { return variation_.load(); }
    void SetVariation(double degrees) { variation_ = degrees; }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const NavSnapshot> snapshot_ = std::make_shared<const NavSnapshot>();
    std::atomic<double> fixAgeHours_{0.0};
    std::atomic<double> variation_{0.0};
};

// Publishes the start position (radians, longitude positive west) on
// `board` as the position before the first fix. Start-up, before the fix
// thread runs.
void PublishStartPosition(NavBoard& board, double latitude, double lonWest);

}  // namespace gps
