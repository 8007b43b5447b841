/*
 * Fills the program's settings, display texts, destination and glide state from the settings store
 * at start-up, and may start the engine-noise sensor. LoadSettings wraps the store in one
 * SettingsReader and runs the reading helpers in a fixed order. Each helper either changes a
 * shared value in place with Update, or takes a copy with Get, edits it and Sets it back. Because
 * of the Get-and-Set helpers, their order matters: a copy taken before another helper's Set would
 * throw that helper's fields away. A few reads write back to the store: the first-run variation
 * choice and the process-time figures. The last steps load the polar, compass, wind and sound
 * settings.
 */
#include "app/settings_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>

#include "app/settings_rules.h"
#include "app/sound_files.h"
#include "core/settings_reader.h"
#include "core/settings_values.h"
#include "core/utm.h"
#include "frame/position_view.h"
#include "frame/settings_values.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "gps/compass_settings.h"
#include "gps/settings_values.h"
#include "gps/wind_settings.h"
#include "map/map_module.h"
#include "map/map_view.h"
#include "map/settings_values.h"
#include "nav/current_position.h"
#include "nav/destination_queue.h"
#include "nav/settings_values.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/utf.h"
#include "recorder/engine_noise_sensor.h"
#include "recorder/settings_values.h"
#include "resources/ids/strings.h"
#include "texts/display_texts.h"

// Each read below passes the value's built-in default; numbers stored as
// text pass it in the format the option pages write them with.

namespace app {

using core::SettingsReader;
namespace {

constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kTasks = "Settings\\Tasks";
constexpr std::string_view kVario = "Settings\\Vario";
constexpr std::string_view kWinds = "Settings\\Winds";
constexpr std::string_view kAlarmZones = "Settings\\AlarmZones";
constexpr std::string_view kMisc = "Options\\Miscellaneous";
constexpr std::string_view kKeyMap = "Options\\KeyMap";
constexpr std::string_view kFonts = "Options\\Fonts";
constexpr std::string_view kThermals = "Options\\Thermals";
constexpr std::string_view kUnits = "Options\\Units";
constexpr std::string_view kMaps = "Options\\Maps";
constexpr std::string_view kLogging = "Options\\Logging";
constexpr std::string_view kNmea = "Options\\NMEA";
constexpr std::string_view kUtm = "Options\\UTM";
constexpr std::string_view kIgcHeaders = "IGCHeaders";
constexpr std::string_view kPerformance = "Performance";

// Positions and angles are held in radians, while the store keeps degrees; this converts between
// the two.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr float kSphereRadiusKm = 6371.0F;  // the sphere task-zone margins are measured on
// Returned by the read only when "UseGPSvariation" is absent, which marks the first run in
// ReadVariation.
constexpr int kUseGpsVariationNotStored = -10;
// Lies below -180, so a variation equal to it counts as "no manual variation stored".
constexpr double kNoManualVariation = -999.0;

float ToFloat(std::uint32_t value) {
    return static_cast<float>(value);
}
float ToFloat(std::int32_t value) {
    return static_cast<float>(value);
}

// Both bounds are inclusive. For example, InRangeOr(17, 1, 16, 6) gives 6 and InRangeOr(16, 1, 16,
// 6) gives 16.
int InRangeOr(int value, int low, int high, int fallback) {
    return value >= low && value <= high ? value : fallback;
}

// Key codes are kept in 16-bit characters.
char16_t KeyCode(std::uint32_t value) {
    // Only the low 16 bits are kept, so 0x1004C becomes 0x004C, which is u'L'.
    return static_cast<char16_t>(value & 0xFFFFU);
}

// The destination starts at the built-in position, named "Start".
void ResetDestination(nav::DestinationState& destination) {
    nav::SetDestinationToCurrentPosition(
        destination, core::WaypointRecord(core::kBuiltInLatitude, core::kBuiltInLonWest, false),
        L"Start");
}

void ReadTaskGateAndAutoZoom(const SettingsReader& r, ProgramSettings& settings) {
    settings.nav.task.Update([&r](nav::TaskSettings& task) {
        task.updateTaskFinishGate = r.Int(kTasks, "updateTaskFinishGate", 0);
    });
    settings.core.navigation.Update([&r](core::NavigationSettings& s) {
        s.autoZoomWaypoint = r.Int(kSettings, "AutoZoomWaypoint", 0);
    });
}

void ReadGlideSwitches(const SettingsReader& r, ProgramSettings& settings) {
    // A copy is taken here and Set at the end, after the other Updates. Helpers that run later
    // must take their own copy only after this Set.
    glide::GlideSettings glideSettings = settings.glide.glide.Get();
    settings.core.speedDirector.Update(
        [&r](core::SpeedDirectorSettings& s) { s.on = r.Int(kMisc, "speedDirector", 0); });
    glideSettings.useDemInfo = r.Int(kSettings, "useDEMinfo", 1);
    glideSettings.useConstantGlideSpeed = r.Int(kSettings, "useConstantGlideSpeed", 0);
    glideSettings.useMcrForAlt = r.Int(kSettings, "useMCRforAlt", 0);
    settings.frame.input.Update([&r](frame::InputSettings& input) {
        input.enableHardwareKeys = r.Int(kKeyMap, "EnableHardwareKeys", 1);
        input.arrowKeysToDest = r.Int(kSettings, "ArrowKeysToDest", 0);
        input.doubleClick = r.Int(kMisc, "DoubleClick", 0);
    });
    glideSettings.showAltitudeDifference = r.Int(kSettings, "ShowAltitudeDifference", 0);
    glideSettings.showAltitudeDifferenceInGoto =
        r.Int(kSettings, "ShowAltitudeDifferenceInGOTO", 0);
    // Stored in hundredths, so the default of 50 becomes 0.5.
    glideSettings.autodetectRadius =
        ToFloat(r.Unsigned(kSettings, "AutodetectRadius", 50)) / 100.0F;
    settings.core.altitudeWarnings.Update([&r](core::AltitudeWarningSettings& s) {
        s.gearWarnAt = ToFloat(r.Int(kSettings, "GearWarnAt", 700));
    });
    settings.glide.glide.Set(glideSettings);
}

void ReadFonts(const SettingsReader& r, ProgramSettings& settings) {
    // Built from the type's defaults rather than from Get, so each unstored value falls back to
    // its built-in value and the whole map font is replaced by the Set.
    map::MapFontSettings mapFont;
    glide::DisplayTextSettings display = settings.glide.displayText.Get();
    mapFont.mapBold = r.Int(kFonts, "mapBold", mapFont.mapBold);
    display.baseSize = r.Int(kFonts, "baseSize", 20);
    mapFont.baseMapSize = r.Int(kFonts, "baseMapSize", mapFont.baseMapSize);
    display.baseListSize = r.Int(kFonts, "baseListSize", 16);
    settings.map.font.Set(mapFont);
    settings.core.fontFamily.Set(r.Text(kFonts, "Family", core::kDefaultFontFamily));
    display.goLeft = KeyCode(r.Unsigned(kFonts, "goLeft", u'L'));
    display.goRight = KeyCode(r.Unsigned(kFonts, "goRight", u'R'));
    const int initPosFromLast = r.Int(kMisc, "makeInitPosFromLast", 1);
    settings.core.position.Update(
        [initPosFromLast](core::PositionSettings& p) { p.makeInitPosFromLast = initPosFromLast; });
    settings.glide.displayText.Set(display);
    // Runs after the font family and text sizes are Set, so the view fonts are built from the
    // values just read.
    frame::CreateViewFonts(display.baseSize, settings.core.fontFamily.Get());
}

// "InitLatitude" / "InitLongitude" (degrees, stored "%.6lf", longitude
// positive west): the position texts and the start position, which
// start-up publishes as the position before the first fix.
void ReadInitialPosition(const SettingsReader& r, ProgramSettings& settings,
                         texts::DisplayTexts& texts) {
    // The built-in position constants are in radians; in degrees they serve as the read defaults
    // and as fallbacks for out-of-range values.
    const double builtInLatitude = core::kBuiltInLatitude * kDegreesPerRadian;
    const double builtInLonWest = core::kBuiltInLonWest * kDegreesPerRadian;
    double latitude = r.Double(kMisc, "InitLatitude", platform::FormatC("%.6lf", builtInLatitude),
                               builtInLatitude);
    double lonWest = r.Double(kMisc, "InitLongitude", platform::FormatC("%.6lf", builtInLonWest),
                              builtInLonWest);
    // A latitude beyond ±90 degrees, such as 95, falls back to the built-in latitude as a whole.
    // The longitude is checked separately below.
    if (std::fabs(latitude) > 90.0) latitude = builtInLatitude;
    lonWest = IsSaneAngle(lonWest) ? NormaliseDegrees180(lonWest) : builtInLonWest;

    texts.LatitudeText.Set(FormatDegreesMinutes(latitude, L'N', L'S'));
    texts.LongitudeText.Set(FormatDegreesMinutes(lonWest, L'W', L'E'));
    settings.core.position.Update([latitude, lonWest](core::PositionSettings& p) {
        // Stored back in radians, the unit the rest of the position settings use.
        p.initLatitude = latitude / kDegreesPerRadian;
        p.initLonWest = lonWest / kDegreesPerRadian;
    });
}

void ReadGlideValuesAndPosition(const SettingsReader& r, ProgramSettings& settings,
                                texts::DisplayTexts& texts, glide::GlideState& glide) {
    // Taken after ReadGlideSwitches has Set its copy, so the switches read there carry over into
    // this Set.
    glide::GlideSettings glideSettings = settings.glide.glide.Get();
    const float manualMacCready = r.Float(kMisc, "macReadyManualDef", "1.00", 1.0F);
    glideSettings.macCreadyManualDefault = manualMacCready;
    // The live MacCready value starts at the manual default, before any automatic setting changes
    // it.
    glide.macCready = manualMacCready;
    const float marginKm = r.Float(kTasks, "minMapZoneRadiusMargin", "1.30", 1.30F);
    settings.nav.task.Update([marginKm](nav::TaskSettings& task) {
        // The margin in kilometres becomes an angle on the sphere: 1.30 km / 6371 km ≈ 0.000204
        // radians.
        task.minMapZoneRadiusMargin = marginKm / kSphereRadiusKm;
    });
    settings.core.navigation.Update([&r](core::NavigationSettings& s) {
        s.gotoToMaxAatPoint = r.Int(kTasks, "GOTOtoMaxAATpt", 0);
    });
    settings.core.speedDirector.Update([&r](core::SpeedDirectorSettings& s) {
        s.tolerance = r.Float(kMisc, "speedDirectorTolerance", "1.00", 1.0F);
    });
    glideSettings.altTeCompFactor = r.Float(kSettings, "altTEcompFactor", "0.00", 0.0F);
    settings.glide.glide.Set(glideSettings);
    ReadInitialPosition(r, settings, texts);
}

void ReadThermals(const SettingsReader& r, ProgramSettings& settings) {
    glide::ThermalSettings thermal;
    // A stored 0 or a negative count becomes 1, so at least one thermal is averaged.
    thermal.averageNthermals = std::max(r.Int(kThermals, "averageNthermals", 3), 1);
    thermal.initCirclesMacCready = r.Int(kVario, "initCirclesMacCready", 3);
    settings.core.circling.Update([&r](core::CirclingSettings& s) {
        s.autoMacCready = r.Int(kVario, "autoMacCready", 1);
        // "autoSetMacCready" is read only when automatic MacCready is on; otherwise it is 0
        // whatever is stored.
        s.autoSetMacCready = s.autoMacCready != 0 ? r.Int(kSettings, "autoSetMacCready", 0) : 0;
        s.autoZoom = r.Int(kThermals, "autoZoom", 1);
    });
    settings.gps.fix.Update([&r](gps::FixSettings& s) {
        s.timeInMinutes = r.Int(kMisc, "timeInMinutes", 0);
        // The stored value is divided by 3600, so the default of 11 becomes about 0.00306.
        s.thermalSearchTime = ToFloat(r.Unsigned(kThermals, "thermalSearchTime", 11)) / 3600.0F;
    });
    thermal.showAverage = r.Int(kThermals, "showAverage", 0);
    settings.glide.thermal.Set(thermal);
}

void ReadQueueAndPositionPage(const SettingsReader& r, ProgramSettings& settings,
                              texts::DisplayTexts& texts, nav::DestinationState& destination) {
    // Both copies are taken after the Sets in ReadGlideValuesAndPosition and ReadFonts, and are
    // Set back at the end of this helper.
    glide::GlideSettings glideSettings = settings.glide.glide.Get();
    glide::DisplayTextSettings display = settings.glide.displayText.Get();
    nav::UpdateQueueSettings(destination, [&r](nav::DestinationQueueSettings& queue) {
        queue.queueFifo = r.Int(kMisc, "QueueFIFO", 1);
        // The queue has room for 16 destinations.
        queue.maxNumDestinations = InRangeOr(r.Int(kMisc, "MaxNumDestinations", 6), 1, 16, 6);
    });
    display.showWhileCircling = r.Int(kMisc, "ShowWhileCircling", 0);
    const float patternAltitude = ToFloat(r.Unsigned(kMisc, "PatternAltitude", 1000));
    glideSettings.patternAltitude = patternAltitude;
    // The default follows the pattern altitude just read. With "PatternAltitude" 1000 and no
    // ground clearance stored, the result is 500.
    glideSettings.groundClearAltitude = ToFloat(
        r.Unsigned(kMisc, "GroundClearAltitude", static_cast<std::uint32_t>(patternAltitude / 2)));
    settings.recorder.recorder.Update([&r](recorder::RecorderSettings& recorder) {
        recorder.fileReplayInterval = r.Int(kMisc, "FileReplayInterval", 4);
    });

    display.altString = r.Int(kSettings, "AltString", 0);
    display.altStringCycling = r.Int(kSettings, "AltStringCycling", 0);
    const int togString = r.Int(kSettings, "TOGstring", 1);
    int lonLatString = r.Int(kSettings, "LonLatString", 0);
    // A stored 2 is not kept and reads as 0.
    if (lonLatString == 2) lonLatString = 0;
    const int windCorrection = r.Int(kSettings, "WindCorrection", 0);
    settings.core.navigation.Update([togString, windCorrection](core::NavigationSettings& s) {
        s.togString = togString;
        s.windCorrection = windCorrection;
    });
    int varioString = r.Int(kSettings, "VarioString", 0);
    if (varioString == 4) varioString = 0;
    // Checked after the vario value is mapped, so a stored VarioString 4 combined with
    // LonLatString 3 also ends with LonLatString 1.
    if (varioString == 0 && lonLatString == 3) lonLatString = 1;
    display.lonLatString = lonLatString;
    display.varioString = varioString;
    settings.glide.glide.Set(glideSettings);
    settings.glide.displayText.Set(display);
    // The separator follows the wind-correction choice: '>' when it is on, ':' when it is off.
    texts.SetDestinationSeparator(windCorrection != 0 ? L'>' : L':');
}

// A unit index outside its table would make every later lookup read past
// it; such an index leaves the unit at 0.
int ReadUnit(const SettingsReader& r, std::string_view name, int highest) {
    return InRangeOr(r.Int(kUnits, name, 0), 0, highest, 0);
}

void ReadUnits(const SettingsReader& r, core::SharedValue<core::UnitSettings>& settings,
               texts::DisplayTexts& texts) {
    core::UnitSettings units;
    units.dist = ReadUnit(r, "Dist", core::kMaxUnitDist);
    units.speed = ReadUnit(r, "Speed", core::kMaxUnitSpeed);
    units.vario = ReadUnit(r, "Vario", core::kMaxUnitVario);
    units.alt = ReadUnit(r, "Alt", core::kMaxUnitAlt);
    // The second altitude unit always starts out the same as the first.
    units.alt2 = units.alt;
    units.pressure = ReadUnit(r, "Pressure", core::kMaxUnitPressure);
    settings.Set(units);
    // The OLC distance text is rebuilt with the new units, after they are Set.
    texts.ResetOlcDistanceText(units);
}

// "Variation" and "UseGPSvariation". On the first run (no "UseGPSvariation")
// the GPS variation is used unless a manual one was stored, and the choice
// is written back. An unusable stored variation counts as none stored.
void ReadVariation(const SettingsReader& r, core::SharedValue<gps::VariationSettings>& settings) {
    double variation = r.Double(kMisc, "Variation", "-999", kNoManualVariation);
    if (!IsSaneAngle(variation)) variation = kNoManualVariation;
    int useGpsVariation = r.Int(kMisc, "UseGPSvariation", kUseGpsVariationNotStored);
    if (useGpsVariation == kUseGpsVariationNotStored) {
        // When no variation is stored (-999), the GPS variation is used and the variation becomes
        // 0, written as "0.0". When, say, 3.5 is stored, the stored 3.5 is kept and the GPS
        // variation is off.
        useGpsVariation = variation < -180.0 ? 1 : 0;
        r.Store().WriteSignedInt(kMisc, "UseGPSvariation", useGpsVariation);
        if (useGpsVariation == 1) {
            variation = 0.0;
            r.Store().WriteString(kMisc, "Variation", std::string_view("0.0"));
        }
    }
    variation = NormaliseDegrees180(variation);
    settings.Set({.variation = variation, .useGpsVariation = useGpsVariation});
}

void ReadRotationTimeAndVariation(const SettingsReader& r, ProgramSettings& settings) {
    settings.core.mapRotation.Set(
        {.minimumAngle = ToFloat(r.Unsigned(kMaps, "MinimumMapRotationAngle", 30)),
         .allowToTog = r.Int(kMaps, "AllowRotationToTOG", 1)});
    const float hours = ToFloat(r.Int(kMisc, "TimeOffset", 0));
    // "TimeOffset1" adds tenths to the whole hours: 2 and 5 give 2.5, while -2 and 5 give -1.5.
    const float timeOffset = hours + ToFloat(r.Int(kMisc, "TimeOffset1", 0)) / 10.0F;
    settings.gps.fix.Update([timeOffset](gps::FixSettings& s) { s.timeOffset = timeOffset; });
    // The copy is Set only after ReadVariation and the earth radius. The position fields updated
    // earlier in ReadFonts and ReadInitialPosition are already in it.
    core::PositionSettings position = settings.core.position.Get();
    position.useUtm = r.Int(kMisc, "UseUTM", 0);
    position.decimalMinutes = r.Int(kMisc, "DecimalMinutes", 0);
    ReadVariation(r, settings.gps.variation);
    settings.core.earth.Set({r.Double(kMisc, "EarthRadius", "6371.0", core::kBuiltInEarthRadius)});
    settings.core.position.Set(position);
    // The stored rate is multiplied by 3600, so the default of 8 becomes 28800.
    const float minCirclingRate = r.Float(kWinds, "MinCirclingRate", "8", 8.0F) * 3600.0F;
    settings.gps.fix.Update(
        [minCirclingRate](gps::FixSettings& s) { s.minCirclingRate = minCirclingRate; });
    settings.core.log.Update([&r](core::LogSettings& s) {
        // Divided by 3600, so the default "2.0" becomes about 0.000556.
        s.screenUpdates = r.Float(kSettings, "ScreenUpdates", "2.0", 2.0F) / 3600.0F;
    });
}

// "Settings\AlarmZones" but the transition altitude, which is core's.
map::AlarmZoneSettings ReadAlarmZoneSettings(const SettingsReader& r) {
    // Every default below is the struct's own initial value, so a missing entry leaves that member
    // unchanged.
    map::AlarmZoneSettings s;
    s.exactSuaCheck = r.Int(kAlarmZones, "exactSuaCheck", s.exactSuaCheck);
    s.pressureAltForZones = r.Int(kAlarmZones, "PressureAltForZones", s.pressureAltForZones);
    s.showEnlarged = r.Int(kAlarmZones, "ShowEnlarged", s.showEnlarged);
    s.altGuardAbove = r.Float(kAlarmZones, "AltGuardAbove", "0.0", s.altGuardAbove);
    s.altGuardBelow = r.Float(kAlarmZones, "AltGuardBelow", "0.0", s.altGuardBelow);
    s.horGuardNm = r.Float(kAlarmZones, "HorGuard", "0.00000", s.horGuardNm);
    s.permanentSuaAlarmOff = r.Int(kAlarmZones, "PermanentSUAalarmOff", s.permanentSuaAlarmOff);
    s.permanentSuaAlarmOffNoDisplay =
        r.Int(kAlarmZones, "PermanentSUAalarmOffnoDisplay", s.permanentSuaAlarmOffNoDisplay);
    return s;
}

void ReadAlarmZonesLoggingAndNmea(const SettingsReader& r, ProgramSettings& settings,
                                  nav::DestinationState& destination) {
    settings.map.alarmZones.Set(ReadAlarmZoneSettings(r));
    settings.core.altitudeWarnings.Update([&r](core::AltitudeWarningSettings& s) {
        s.transitionAltitude = r.Float(kAlarmZones, "transitionAltitude", "18000.0", 18000.0F);
    });

    settings.recorder.recorder.Update([&r](recorder::RecorderSettings& recorder) {
        recorder.diskWarning = r.Int(kLogging, "DiskWarning", 1000);
    });
    nav::UpdateQueueSettings(destination, [&r](nav::DestinationQueueSettings& queue) {
        queue.saveDroppedWpts = r.Int(kLogging, "SaveDroppedWpts", 1);
    });
    settings.core.log.Update([&r](core::LogSettings& s) {
        s.format = r.Int(kLogging, "LogFormat", 1);
        s.speedTrack = r.Int(kLogging, "LogSpeedTrack", 1);
        s.interval = r.Int(kLogging, "LogInterval", 1);
        // Not read from the store: loading always sets it to 1.
        s.dataOn = 1;
        s.lookAtComErrors = r.Int(kNmea, "lookAtComErrors", 1);
        s.geoidSeparation = ToFloat(r.Int(kNmea, "GeoidSeparation", 0));
    });
    const int sirfGga = r.Int(kNmea, "Sirf_GGA", 0);
    // This lands in the port settings. ReadSerialSettings starts from the held values and keeps
    // this member.
    settings.gps.port.Update([sirfGga](gps::SerialPortSettings& s) { s.sirfGga = sirfGga; });
}

// "Options\UTM": each value's default is its built-in value printed "%lf"
// (six decimals), so an unstored value comes back rounded.
void ReadUtm(const SettingsReader& r, core::SharedValue<core::PositionSettings>& position) {
    const core::UtmParameters builtIn;
    const auto read = [&r](std::string_view name, double value) {
        // The default text is the built-in value printed to six decimals, so a value of 0.12345678
        // comes back as 0.123457 when nothing is stored.
        return r.Double(kUtm, name, platform::FormatC("%lf", value), value);
    };
    const double centerScaleFactor = read("CenterScaleFactor", builtIn.CenterScaleFactor());
    const double eccentricity = read("Eccentricity", builtIn.Eccentricity());
    const double inverseFlattening = read("InverseFlattening", builtIn.InverseFlattening());
    const double semiMajorAxis = read("SemiMajorAxis", builtIn.SemiMajorAxis());
    const core::UtmParameters utm(centerScaleFactor, eccentricity, inverseFlattening,
                                  semiMajorAxis);
    // The four values are built into one parameter set before the Update, so the position never
    // holds a partly changed set.
    position.Update([&utm](core::PositionSettings& p) { p.utm = utm; });
}

// The map's settings of "Options\Maps" and "LoadMapAtStartup". A stored
// simplification distance counts only as a 4-byte float.
map::MapSettings ReadMapSettings(const SettingsReader& r) {
    map::MapSettings s;
    s.showMapInThermalMode = r.Int(kMaps, "ShowMapInThermalMode", s.showMapInThermalMode);
    s.mapRadius = r.Float(kMaps, "MapRadius", "16.000000", s.mapRadius);
    const auto simplify = r.Store().GetBinary(kMaps, "mapSimplifyDistance");
    // A missing entry, or a blob of any other size, leaves the map type's default distance in
    // place.
    if (simplify && simplify->size() == sizeof(float)) {
        std::memcpy(&s.mapSimplifyDistance, simplify->data(), sizeof(float));
    }
    s.loadMapAtStartup = r.Int(kMisc, "LoadMapAtStartup", s.loadMapAtStartup);
    return s;
}

void ReadMapAndTrackCache(const SettingsReader& r, ProgramSettings& settings,
                          glide::ThermalDrift& drift) {
    core::TrackCacheSettings cache;
    cache.saveInterval = r.Int(kMaps, "TrackCacheSaveInterval", 3);
    // The same bounds as the map options allow; a length beyond them is not
    // something the cache should try to allocate.
    cache.length = InRangeOr(r.Int(kMaps, "TrackCacheLength", 8000), 1, 100000, 8000);
    settings.core.trackCache.Set(cache);
    const int initCircles = r.Int(kMaps, "InitCircles", 1);
    settings.core.circling.Update(
        [initCircles](core::CirclingSettings& s) { s.initCircles = initCircles; });
    // Starts below -1 by the number of initial circles, so "InitCircles" 1 gives -2.
    drift.circleCounter = -1 - initCircles;
    settings.map.map.Set(ReadMapSettings(r));
}

void ReadFxaAndLoadOtherSettings(const SettingsReader& r, ProgramSettings& settings,
                                 const services::StringTable& strings, glide::GlideState& glide) {
    settings.core.log.Update(
        [&r](core::LogSettings& s) { s.fxa = ToFloat(r.Unsigned(kIgcHeaders, "FXA", 10)); });
    map::BuildSinCosTable();
    // Any message boxes the polar load returns are shown at once, before the remaining settings
    // load.
    platform::ShowMessageBoxes(glide::LoadPolarSettings(glide.polar, r.Store(), strings));
    gps::LoadCompassSettings(r.Store(), settings.gps.compass);
    gps::LoadWindSettings(r.Store(), settings.gps.wind);
    // The documents folder must already be set before LoadSettings runs; this loader reads it but
    // never writes it.
    const core::SoundFiles sounds = ResolveSoundFiles(settings.core.documentsFolder.Get());
    // The sound folder is taken as the folder of the `lt` sound file.
    settings.core.soundFolder.Set(FolderOf(sounds.lt));
    settings.core.sounds.Set(sounds);
}

// Each run measures the longest position update afresh; the last run's
// figure is kept as "LastMaxProcessTime".
void RestartProcessTimeAndLoadLabels(const SettingsReader& r,
                                     const fix::ProcessTimeStatistics& processTime,
                                     const services::StringTable& strings,
                                     texts::DisplayTexts& texts) {
    const auto currentMax = static_cast<std::uint32_t>(processTime.MaxMs());
    // With no stored figure, the current figure is used. For example, a stored 120 and a current
    // 35 store "LastMaxProcessTime" 120 and "MaxProcessTime" 35.
    const std::uint32_t lastMax = r.Unsigned(kPerformance, "MaxProcessTime", currentMax);
    r.Store().WriteInt(kPerformance, "LastMaxProcessTime", lastMax);
    r.Store().WriteInt(kPerformance, "MaxProcessTime", currentMax);
    constexpr std::array<unsigned, 3> kLabelIds{ids::kIdsTaskLabel, ids::kIdsLegLabel,
                                                ids::kIdsRestLabel};
    // The task, leg and rest labels go into positionLabels 0, 1 and 2 in that order, so the array
    // needs at least three entries.
    for (std::size_t i = 0; i < kLabelIds.size(); ++i) {
        texts.positionLabels[i].Set(strings.Text(kLabelIds[i]));
    }
}

void ReadTaskOptions(const SettingsReader& r, ProgramSettings& settings) {
    settings.nav.task.Update([&r](nav::TaskSettings& task) {
        task.postRadius = r.Float(kTasks, "POSTradius", "1.609000", 1.609F);
        task.resetClock = r.Int(kTasks, "resetClock", 0);
        task.startEndCheckpointDirection = r.Int(kTasks, "startEndCheckpointDirection", 1);
        task.insertPostAtFinish = r.Int(kTasks, "insertPOSTatFinish", 0);
    });
}

// The sensor reads its filter settings from "ENLset.txt" while it starts;
// the file's presence is what switches the sensor on.
void StartEngineNoiseSensorWhenSet(
    void* mainWindow, EngineNoiseParts engineNoise, const std::wstring& documentsFolder,
    core::SharedValue<recorder::EngineNoiseDeclaration>& declaration) {
    // The folder and the file name are joined by plain concatenation, so the folder text has to
    // end with its separator.
    const std::filesystem::path path =
        platform::ResolveDataFilePath(platform::ToUtf8(documentsFolder + L"ENLset.txt"));
    // A device or a pipe under the name is not waited for.
    const platform::UniqueStream file = platform::OpenRegularStream(path);
    if (file == nullptr) return;
    // On only when capture began: a log never declares ENL nobody measures.
    const recorder::EngineNoiseStart started = recorder::StartEngineNoiseSensor(
        engineNoise.sensor, mainWindow, file.get(), engineNoise.level, declaration);
    declaration.Update(
        [on = started.on](recorder::EngineNoiseDeclaration& declared) { declared.on = on; });
    // The sensor's message boxes are shown after the declaration is updated, whether or not the
    // sensor came on.
    platform::ShowMessageBoxes(started.boxes);
}

}  // namespace

void LoadSettings(platform::SettingsStore& store, ProgramSettings& settings,
                  const services::StringTable& strings, texts::DisplayTexts& texts,
                  nav::DestinationState& destination, glide::GlideState& glide,
                  const fix::ProcessTimeStatistics& processTime, EngineNoiseParts engineNoise,
                  void* mainWindow) {
    const SettingsReader reader(store);
    // Reset first, so the queue settings updated in later helpers apply to the fresh "Start"
    // destination.
    ResetDestination(destination);
    ReadTaskGateAndAutoZoom(reader, settings);
    ReadGlideSwitches(reader, settings);
    ReadFonts(reader, settings);
    // Must follow ReadGlideSwitches and ReadFonts, whose glide and position values it builds on.
    ReadGlideValuesAndPosition(reader, settings, texts, glide);
    ReadThermals(reader, settings);
    ReadQueueAndPositionPage(reader, settings, texts, destination);
    ReadUnits(reader, settings.core.units, texts);
    // Its position copy is taken after ReadFonts and ReadInitialPosition have updated the
    // position, and ReadUtm's Update comes after its Set.
    ReadRotationTimeAndVariation(reader, settings);
    ReadAlarmZonesLoggingAndNmea(reader, settings, destination);
    ReadUtm(reader, settings.core.position);
    ReadMapAndTrackCache(reader, settings, glide.drift);
    ReadFxaAndLoadOtherSettings(reader, settings, strings, glide);
    RestartProcessTimeAndLoadLabels(reader, processTime, strings, texts);
    ReadTaskOptions(reader, settings);
    // Runs last, once the documents folder and the engine-noise declaration value are in their
    // loaded state.
    StartEngineNoiseSensorWhenSet(mainWindow, engineNoise, settings.core.documentsFolder.Get(),
                                  settings.recorder.engineNoise);
}

}  // namespace app
