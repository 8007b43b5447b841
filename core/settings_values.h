#pragma once
// Settings shared by several subsystems, one struct per subject with the
// built-in defaults as member initialisers. The settings loader fills them
// at start-up and the option pages rewrite them; the port reader, the
// fix-processing thread, the map and the recorder read them from their own
// threads, so each struct is a core::SharedValue and a reader takes one
// copy for what it does at once. A value read alone in hot code or changed
// at run time (the variation and MacCready in use) is an atomic; a text
// read alone is a SharedText.
//
// Units: altitudes in feet, speeds and climb in knots, distances in
// kilometres, times in hours, angles in degrees unless stated.

#include <atomic>
#include <string>
#include <string_view>

#include "core/shared_value.h"
#include "core/utm.h"
#include "core/waypoint_course.h"

namespace core {

// --- Display units ("Options\Units"); indices into the unit tables. A text
// is handed one copy, so its values never mix two unit choices.
struct UnitSettings {
    int dist = 0;      // "Dist": 0 statute miles, 1 nautical miles, 2 km
    int speed = 0;     // "Speed": 0 knots, 1 mph, 2 km/h
    int vario = 0;     // "Vario": 0 knots, 1 m/s
    int alt = 0;       // "Alt": 0 feet, otherwise metres
    int alt2 = 0;      // the displays' copy of "Alt"
    int pressure = 0;  // "Pressure": 0 inHg, 1 hPa
};

// The highest index each unit table has; a stored index above it (or below
// 0) is not used and the unit stays at 0.
inline constexpr int kMaxUnitDist = 3;
inline constexpr int kMaxUnitSpeed = 2;
inline constexpr int kMaxUnitVario = 1;
inline constexpr int kMaxUnitAlt = 2;
inline constexpr int kMaxUnitPressure = 1;

// The short name of a distance unit ("M ", "N ", "km", "??").
std::wstring_view DistanceUnitName(int unit);
// Display distance per kilometre of a distance unit (0.6215 statute miles,
// 0.53996 nautical miles, 1 km); an index beyond the table counts as 0.
float DistanceUnitFactor(int unit);

// --- Position and geodesy ("Options\Miscellaneous").
inline constexpr double kBuiltInLatitude = 0.671954;  // radians north
inline constexpr double kBuiltInLonWest = 2.0908;     // radians, positive west
struct PositionSettings {
    // "InitLatitude" / "InitLongitude" as loaded, in radians (longitude
    // positive west): where the current-position record starts.
    double initLatitude = kBuiltInLatitude;
    double initLonWest = kBuiltInLonWest;
    int makeInitPosFromLast = 1;  // "makeInitPosFromLast"
    int useUtm = 0;               // "UseUTM"
    int decimalMinutes = 0;       // "DecimalMinutes"
    // The ellipsoid and scale of every UTM conversion ("Options\UTM"): the
    // position texts, the flight log, and the waypoint, map and flight files
    // the program reads.
    UtmParameters utm = UtmParameters();
};
// --- Glide and navigation values read on several threads.
// The thermal options page's values: what happens when circling starts.
struct CirclingSettings {
    int autoMacCready = 1;     // "autoMacCready" (Settings\Vario)
    int autoSetMacCready = 0;  // "autoSetMacCready" (Settings): also a page mode
    int autoZoom = 1;          // "autoZoom" (Options\Thermals)
    int initCircles = 1;       // "InitCircles" (Options\Maps)
};

// How the navigation texts are worked out; the position view's page modes
// change the first two.
struct NavigationSettings {
    int windCorrection = 0;     // "WindCorrection" (Settings)
    int togString = 1;          // "TOGstring": track text mode
    int autoZoomWaypoint = 0;   // "AutoZoomWaypoint" (Settings)
    int gotoToMaxAatPoint = 0;  // "GOTOtoMaxAATpt" (Settings\Tasks)
};

// The altitudes the warnings compare with.
struct AltitudeWarningSettings {
    float transitionAltitude = 18000.0F;  // "transitionAltitude", feet
    float gearWarnAt = 700.0F;            // "GearWarnAt", feet; -1000 = off
};

// Speed director ("Options\Miscellaneous").
struct SpeedDirectorSettings {
    int on = 0;              // "speedDirector"
    float tolerance = 1.0F;  // "speedDirectorTolerance", knots
};

// Map rotation ("Options\Maps").
struct MapRotationSettings {
    float minimumAngle = 30.0F;  // "MinimumMapRotationAngle", degrees
    int allowToTog = 1;          // "AllowRotationToTOG"
};

// --- Track cache ("Options\Maps").
struct TrackCacheSettings {
    int saveInterval = 3;  // "TrackCacheSaveInterval"
    int length = 8000;     // "TrackCacheLength", points
};

// --- Logging ("Options\Logging", "Options\NMEA", "IGCHeaders"). The log
// writer takes one copy per line; the recorder changes the format, the
// interval and the data bit while it opens a log or writes a declaration,
// the FXA when it writes an IGC header, and a receiver's GGA replaces the
// geoid separation with its own.
inline constexpr int kLogFormatIgc = 1;
struct LogSettings {
    int format = kLogFormatIgc;    // "LogFormat": 1 IGC, otherwise the text log
    int speedTrack = 1;            // "LogSpeedTrack"
    int interval = 1;              // "LogInterval": fixes between logged lines
    int dataOn = 1;                // which new-data bit makes a line due
    int lookAtComErrors = 1;       // "lookAtComErrors"
    float geoidSeparation = 0.0F;  // "GeoidSeparation", feet
    float fxa = 10.0F;             // "FXA": fix accuracy of the IGC records
    // "ScreenUpdates" (Settings), hours: on the logging page, not used by
    // the writer.
    float screenUpdates = 2.0F / 3600.0F;

    bool Igc() const { return format == kLogFormatIgc; }
};

// --- Fonts ("Options\Fonts"): "Family" when none is stored.
inline constexpr wchar_t kDefaultFontFamily[] = L"Arial";

// --- Sounds: the full path found at start-up for each built-in sound file
// (empty when it was found nowhere), and the folders that follow from them.
struct SoundFiles {
    std::wstring at;     // "korvn!at.wav": arrival
    std::wstring to;     // "korvn!to.wav": leaving
    std::wstring lt;     // "korvn!lt.wav": zone alarm, task altitude warning
    std::wstring sl;     // "korvn!sl.wav": speed director, fly slower
    std::wstring fs;     // "korvn!fs.wav": speed director, fly faster
    std::wstring flarm;  // "fl00#!b.wav"
    std::wstring gw;     // "korvn!gw.wav": low-altitude warning
    // The FLARM library's sound folder (that of "fl00#!b.wav"); it ends in
    // '/' or is empty (the working folder).
    std::wstring flarmFolder;
};
// The documents folder until start-up finds the user's.
inline constexpr std::wstring_view kBuiltInDocumentsFolder = L"/My Documents/";

// core's settings as the program owns them (app::ProgramSettings): the
// loader fills them, the option pages rewrite them, and each reader is
// handed them or a copy.
struct SettingsValues {
    SharedValue<UnitSettings> units;
    SharedValue<SpeedDirectorSettings> speedDirector;
    SharedValue<MapRotationSettings> mapRotation;
    SharedValue<TrackCacheSettings> trackCache;
    SharedValue<AltitudeWarningSettings> altitudeWarnings;
    SharedValue<PositionSettings> position;
    // "EarthRadius": a pass or a window takes one copy and hands it to each
    // course and distance it computes.
    SharedValue<EarthModel> earth;
    SharedValue<CirclingSettings> circling;
    SharedValue<NavigationSettings> navigation;
    // The flight log's (services::FlightLog) and the port reader's: the
    // recorder rewrites the format, interval and data bit, and a receiver's
    // GGA the geoid separation.
    SharedValue<LogSettings> log;
    // The font family of every text the windows draw ("Family").
    SharedText fontFamily{kDefaultFontFamily};
    // Set by start-up, before any reader runs.
    SharedValue<SoundFiles> sounds;
    // The folder of per-waypoint and per-task sounds and pictures (that of
    // "korvn!lt.wav"), ending in '/' or empty (the working folder): the
    // attachment names of the waypoint and task files are relative to it
    // (core::AttachmentPath). Set by start-up with the sound files.
    SharedText soundFolder;
    // The folder where the program keeps the user's files, ending in '/'
    // (services::InitDocumentsFolder). Set by start-up before any worker
    // thread runs; read-only after that.
    SharedText documentsFolder{kBuiltInDocumentsFolder};
};

}  // namespace core
