/*
 * Tests app::LoadSettings, which fills the program's settings, glide state, destination queue,
 * display texts and engine-noise sensor from a settings store and writes some values back to that
 * store. The tests cover built-in defaults on an empty store, the handling of odd or out-of-range
 * stored values, the magnetic variation rules, number text under a comma locale, the sections that
 * map and input settings come from, the hand-over of the process-time maximum, data and sound file
 * lookup, and the sensor start. Each test runs in its own scratch folder with the working folder
 * moved to "work". It writes entries, loads once or more, and compares fields through Row lists
 * checked by ExpectRows.
 */
#include "app/settings_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/data_file_path.h"
#include "core/settings_values.h"
#include "core/utm.h"
#include "fix/process_time.h"
#include "frame/settings_values.h"
#include "glide/glide_state.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "map/settings_values.h"
#include "nav/settings_values.h"
#include "platform/settings_store.h"
#include "recorder/engine_noise_sensor.h"
#include "recorder/settings_values.h"
#include "recorder/tests/engine_noise_test_support.h"
#include "services/string_table.h"
#include "testing/comma_locale.h"
#include "testing/scratch_folder.h"
#include "testing/units.h"
#include "texts/display_texts.h"

namespace {

namespace fs = std::filesystem;

using test_support::kRadiansPerDegree;
// The section that many of the positional, variation and glide entries below are stored under.
constexpr const char* kMisc = "Options\\Miscellaneous";

// A loaded value beside the one expected; floats are compared as floats.
struct Row {
    // Each constructor turns the actual value and the expected value into doubles. An expected
    // char such as 'L' therefore compares with the field's numeric code, and an expected float
    // such as 0.5F compares exactly with a float field. The atomic overload loads the value once,
    // when the row is built.
    template <typename T, typename E>
    Row(const char* rowName, const std::atomic<T>& value, E expectedValue)
        : Row(rowName, static_cast<double>(value.load()), static_cast<double>(expectedValue)) {}
    // A field of a settings struct.
    template <typename T, typename E>
        requires std::is_arithmetic_v<T>
    Row(const char* rowName, T value, E expectedValue)
        : Row(rowName, static_cast<double>(value), static_cast<double>(expectedValue)) {}
    // All other constructors delegate here. The arithmetic constraint on the field overload keeps
    // non-number types from being silently converted.
    Row(const char* rowName, double value, double expectedValue)
        : name(rowName), actual(value), expected(expectedValue) {}

    const char* name;
    double actual;
    double expected;
};

// Checks each row for exact equality. Because it uses EXPECT, every row is checked even after a
// failure, and the row name labels each failure.
void ExpectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        EXPECT_EQ(row.actual, row.expected) << row.name;
    }
}

// String-table source that returns "#" and the id, so label texts show which ids were looked up.
std::wstring LabelText(unsigned id) {
    return L"#" + std::to_wstring(id);
}

// A settings file, a documents folder and a working folder of the test's
// own.
class SettingsLoaderTest : public ::testing::Test {
  protected:
    // Moves the working folder to root_/work, so data files looked up by bare name are found
    // there. The documents folder is given with a trailing slash, the same form the expected
    // folder texts below use. MacCready starts at 3.0, so a loaded 1.0 shows that the loader set
    // it.
    void SetUp() override {
        documents_ = root_ / "docs";
        fs::create_directories(documents_);
        fs::create_directories(root_ / "work");
        previousFolder_ = fs::current_path();
        fs::current_path(root_ / "work");
        settings_.core.documentsFolder.Set(documents_.wstring() + L"/");
        glide_.macCready = 3.0F;  // not the default the loader reads
    }

    // Restores the working folder, so one test's change does not reach the next.
    void TearDown() override { fs::current_path(previousFolder_); }

    platform::SettingsStore& Store() { return store_; }

    std::optional<platform::SettingValue> Stored(const char* section, const char* name) const {
        return store_.Get(section, name);
    }

    // Returns a fixed marker when the entry is missing or is not an integer, so an entry written
    // as text fails a comparison with an expected count.
    std::uint32_t StoredInt(const char* section, const char* name) const {
        const auto value = Stored(section, name);
        return value && std::holds_alternative<std::uint32_t>(*value)
                   ? std::get<std::uint32_t>(*value)
                   : 0xDEADBEEFU;
    }

    std::string StoredText(const char* section, const char* name) const {
        const auto value = Stored(section, name);
        return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value)
                                                                    : "<none>";
    }

    // Creates the parent folders and a one-byte file; the lookups only check that the file exists.
    void MakeFile(const fs::path& path) const {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    app::ProgramSettings settings_;
    // Empty, unless a test gives it texts.
    services::StringTable strings_;
    texts::DisplayTexts texts_;
    platform::CriticalSection taskLock_;
    // Built from taskLock_, so taskLock_ must be declared first: members are initialised in
    // declaration order.
    nav::DestinationState destination_{taskLock_};  // the queue takes its settings
    glide::GlideState glide_;                 // whose MacCready in use the loader sets
    // The callback ignores its reports; only the maximum the statistics hold matters here.
    fix::ProcessTimeStatistics processTime_{[](int, int) {}};  // nothing measured yet
    services::EngineNoiseLevel engineNoise_;  // what a started sensor measures into
    recorder::CEngineNoiseSensor sensor_;
    // Declaration order matters: root_ refers to the scratch folder's path, and store_ is made
    // from root_, so both must follow scratch_.
    const test_support::ScratchFolder scratch_{"kv_loader"};
    const fs::path& root_ = scratch_.Path();
    platform::SettingsStore store_{root_ / "settings"};
    fs::path documents_;
    fs::path previousFolder_;
};

// The value every field must have after an empty store is loaded. Each settings group is read once
// through Get, and the queue values come from nav::QueueSettings on the destination. Some defaults
// are held scaled, e.g. thermalSearchTime as 11.0F / 3600.0F and MinCirclingRate as 8.0F *
// 3600.0F, so the expected values use the same float arithmetic.
std::vector<Row> BuiltInDefaults(const app::ProgramSettings& settings,
                                 const nav::DestinationState& destination,
                                 const glide::GlideState& glide) {
    const map::MapFontSettings mapFont = settings.map.font.Get();
    const map::AlarmZoneSettings alarm = settings.map.alarmZones.Get();
    const map::MapSettings mapSettings = settings.map.map.Get();
    const glide::GlideSettings glideSettings = settings.glide.glide.Get();
    const glide::ThermalSettings thermal = settings.glide.thermal.Get();
    const glide::DisplayTextSettings display = settings.glide.displayText.Get();
    const core::CirclingSettings circling = settings.core.circling.Get();
    const core::NavigationSettings navigation = settings.core.navigation.Get();
    const core::AltitudeWarningSettings altitudes = settings.core.altitudeWarnings.Get();
    const core::SpeedDirectorSettings director = settings.core.speedDirector.Get();
    const core::MapRotationSettings rotation = settings.core.mapRotation.Get();
    const core::TrackCacheSettings cache = settings.core.trackCache.Get();
    const core::LogSettings log = settings.core.log.Get();
    return {
        {"updateTaskFinishGate", settings.nav.task.Get().updateTaskFinishGate, 0},
        {"AutoZoomWaypoint", navigation.autoZoomWaypoint, 0},
        {"speedDirector", director.on, 0},
        {"useDEMinfo", glideSettings.useDemInfo, 1},
        {"useConstantGlideSpeed", glideSettings.useConstantGlideSpeed, 0},
        {"useMCRforAlt", glideSettings.useMcrForAlt, 0},
        {"EnableHardwareKeys", settings.frame.input.Get().enableHardwareKeys, 1},
        {"ArrowKeysToDest", settings.frame.input.Get().arrowKeysToDest, 0},
        {"DoubleClick", settings.frame.input.Get().doubleClick, 0},
        {"ShowAltitudeDifference", glideSettings.showAltitudeDifference, 0},
        {"ShowAltitudeDifferenceInGOTO", glideSettings.showAltitudeDifferenceInGoto, 0},
        {"AutodetectRadius", glideSettings.autodetectRadius, 0.5F},
        {"GearWarnAt", altitudes.gearWarnAt, 700.0F},
        {"mapBold", mapFont.mapBold, 0},
        {"baseSize", display.baseSize, 20},
        {"baseMapSize", mapFont.baseMapSize, 10},
        {"baseListSize", display.baseListSize, 16},
        {"goLeft", display.goLeft, 'L'},
        {"goRight", display.goRight, 'R'},
        {"makeInitPosFromLast", settings.core.position.Get().makeInitPosFromLast, 1},
        {"macReadyManualDef", glideSettings.macCreadyManualDefault, 1.0F},
        {"MacCready in use", glide.macCready, 1.0F},
        // 1.30 km over 6371 km, in floats.
        {"minMapZoneRadiusMargin", settings.nav.task.Get().minMapZoneRadiusMargin,
         0.00020404958922881633},
        {"GOTOtoMaxAATpt", navigation.gotoToMaxAatPoint, 0},
        {"speedDirectorTolerance", director.tolerance, 1.0F},
        {"altTEcompFactor", glideSettings.altTeCompFactor, 0.0F},
        // The built-in position comes back as its "%.6lf" text rounds it.
        {"InitLatitude", settings.core.position.Get().initLatitude, 38.500128 * kRadiansPerDegree},
        {"InitLongitude", settings.core.position.Get().initLonWest, 119.794016 * kRadiansPerDegree},
        {"averageNthermals", thermal.averageNthermals, 3},
        {"initCirclesMacCready", thermal.initCirclesMacCready, 3},
        {"autoMacCready", circling.autoMacCready, 1},
        {"autoSetMacCready", circling.autoSetMacCready, 0},
        {"timeInMinutes", static_cast<double>(settings.gps.fix.Get().timeInMinutes), 0},
        {"thermalSearchTime", settings.gps.fix.Get().thermalSearchTime, 11.0F / 3600.0F},
        {"autoZoom", circling.autoZoom, 1},
        {"showAverage", thermal.showAverage, 0},
        {"QueueFIFO", nav::QueueSettings(destination).queueFifo, 1},
        {"MaxNumDestinations", nav::QueueSettings(destination).maxNumDestinations, 6},
        {"ShowWhileCircling", display.showWhileCircling, 0},
        {"PatternAltitude", glideSettings.patternAltitude, 1000.0F},
        {"GroundClearAltitude", glideSettings.groundClearAltitude, 500.0F},
        {"FileReplayInterval", settings.recorder.recorder.Get().fileReplayInterval, 4},
        {"AltString", display.altString, 0},
        {"AltStringCycling", display.altStringCycling, 0},
        {"TOGstring", navigation.togString, 1},
        {"LonLatString", display.lonLatString, 0},
        {"WindCorrection", navigation.windCorrection, 0},
        {"VarioString", display.varioString, 0},
        {"Dist", settings.core.units.Get().dist, 0},
        {"Speed", settings.core.units.Get().speed, 0},
        {"Vario", settings.core.units.Get().vario, 0},
        {"Alt", settings.core.units.Get().alt, 0},
        {"second altitude unit", settings.core.units.Get().alt2, 0},
        {"Pressure", settings.core.units.Get().pressure, 0},
        {"MinimumMapRotationAngle", rotation.minimumAngle, 30.0F},
        {"AllowRotationToTOG", rotation.allowToTog, 1},
        {"TimeOffset", settings.gps.fix.Get().timeOffset, 0.0F},
        {"UseUTM", settings.core.position.Get().useUtm, 0},
        {"DecimalMinutes", settings.core.position.Get().decimalMinutes, 0},
        {"Variation", settings.gps.variation.Get().variation, 0.0},
        {"UseGPSvariation", settings.gps.variation.Get().useGpsVariation, 1},
        {"EarthRadius", settings.core.earth.Get().radius, 6371.0},
        {"MinCirclingRate", settings.gps.fix.Get().minCirclingRate, 8.0F * 3600.0F},
        {"ScreenUpdates", log.screenUpdates, 2.0F / 3600.0F},
        {"exactSuaCheck", alarm.exactSuaCheck, 0},
        {"PressureAltForZones", alarm.pressureAltForZones, 0},
        {"ShowEnlarged", alarm.showEnlarged, 0},
        {"transitionAltitude", altitudes.transitionAltitude, 18000.0F},
        {"AltGuardAbove", alarm.altGuardAbove, 0.0F},
        {"AltGuardBelow", alarm.altGuardBelow, 0.0F},
        {"HorGuard", alarm.horGuardNm, 0.0F},
        {"DiskWarning", settings.recorder.recorder.Get().diskWarning, 1000},
        {"SaveDroppedWpts", nav::QueueSettings(destination).saveDroppedWpts, 1},
        {"LogFormat", log.format, 1},
        {"LogSpeedTrack", log.speedTrack, 1},
        {"LogInterval", log.interval, 1},
        {"log trigger", log.dataOn, 1},
        {"lookAtComErrors", log.lookAtComErrors, 1},
        {"PermanentSUAalarmOff", alarm.permanentSuaAlarmOff, 0},
        {"PermanentSUAalarmOffnoDisplay", alarm.permanentSuaAlarmOffNoDisplay, 0},
        {"Sirf_GGA", settings.gps.port.Get().sirfGga, 0},
        {"GeoidSeparation", log.geoidSeparation, 0.0F},
        {"TrackCacheSaveInterval", cache.saveInterval, 3},
        {"TrackCacheLength", cache.length, 8000},
        {"InitCircles", circling.initCircles, 1},
        {"circle counter", glide.drift.circleCounter, -2},
        {"ShowMapInThermalMode", mapSettings.showMapInThermalMode, 0},
        {"MapRadius", mapSettings.mapRadius, 16.0F},
        {"mapSimplifyDistance", mapSettings.mapSimplifyDistance, 0.75F},
        {"LoadMapAtStartup", mapSettings.loadMapAtStartup, 1},
        {"FXA", log.fxa, 10.0F},
        {"POSTradius", settings.nav.task.Get().postRadius, 1.609F},
        {"resetClock", settings.nav.task.Get().resetClock, 0},
        {"startEndCheckpointDirection", settings.nav.task.Get().startEndCheckpointDirection, 1},
        {"insertPOSTatFinish", settings.nav.task.Get().insertPostAtFinish, 0},
        {"engine-noise sensor on", settings.recorder.engineNoise.Get().on, 0},
    };
}

// On an empty store, besides the defaults, the loader writes UseGPSvariation 1 and Variation "0.0"
// and starts both performance maxima at 0. The built-in latitude differs from
// core::kBuiltInLatitude because it passes through six-decimal text.
TEST_F(SettingsLoaderTest, EmptyStoreGivesBuiltInDefaultsAndSettlesFirstRun) {
    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);

    ExpectRows(BuiltInDefaults(settings_, destination_, glide_));
    // Rounded by the text.
    EXPECT_NE(settings_.core.position.Get().initLatitude, core::kBuiltInLatitude);
    EXPECT_EQ(settings_.core.fontFamily.Get(), L"Arial");

    // Unstored UTM values come back with six decimals.
    const core::UtmParameters utm = settings_.core.position.Get().utm;
    // These compare exactly because each value passes through six-decimal text; metres per degree
    // is derived from them, so it is only checked to within 0.01.
    EXPECT_EQ(utm.CenterScaleFactor(), 0.9996);
    EXPECT_EQ(utm.Eccentricity(), 0.081819);
    EXPECT_EQ(utm.InverseFlattening(), 298.257224);
    EXPECT_EQ(utm.SemiMajorAxis(), 6378137.0);
    EXPECT_NEAR(utm.MetresPerDegree(), 111132.95, 0.01);

    EXPECT_EQ(StoredInt(kMisc, "UseGPSvariation"), 1U);
    EXPECT_EQ(StoredText(kMisc, "Variation"), "0.0");
    EXPECT_EQ(StoredInt("Performance", "LastMaxProcessTime"), 0U);
    EXPECT_EQ(StoredInt("Performance", "MaxProcessTime"), 0U);
}

// Each odd stored value below has a matching row after the load, named after the rule it follows.
// The test also checks that loading such a store does not stop start-up.
TEST_F(SettingsLoaderTest, EdgeCasesFollowTheRulesAndNothingBreaksStartUp) {
    platform::SettingsStore& store = Store();
    const std::vector<std::uint8_t> eightBytes(8, 0x11);
    store.WriteInt("Options\\Thermals", "averageNthermals", 0);
    // VarioString 4 is out of range and reads as 0, and with VarioString 0 a stored LonLatString 3
    // reads as 1.
    store.WriteInt("Settings", "VarioString", 4);
    store.WriteInt("Settings", "LonLatString", 3);
    store.WriteInt("Settings", "WindCorrection", 1);
    // Read as hundredths: 125 gives 1.25.
    store.WriteInt("Settings", "AutodetectRadius", 125);
    // Negative numbers are stored as their unsigned bit pattern; GearWarnAt reads them back as
    // signed (-1000), while PatternAltitude below reads as unsigned.
    store.WriteInt("Settings", "GearWarnAt", static_cast<std::uint32_t>(-1000));
    // GroundClearAltitude follows as half the pattern altitude: 4294967295 / 2, held as the float
    // 2147483648.
    store.WriteInt(kMisc, "PatternAltitude", 0xFFFFFFFFU);  // unsigned: 4294967295 ft
    store.WriteInt(kMisc, "TimeOffset", static_cast<std::uint32_t>(-5));
    // TimeOffset1 adds tenths: -5 and -5 give -5 + (-0.5) = -5.5.
    store.WriteInt(kMisc, "TimeOffset1", static_cast<std::uint32_t>(-5));
    // 40 is more than the queue allows, and the default 6 is kept.
    store.WriteInt(kMisc, "MaxNumDestinations", 40);
    store.WriteString(kMisc, "macReadyManualDef", std::string_view("x1"));
    store.WriteString(kMisc, "EarthRadius", std::string_view(""));
    store.WriteString(kMisc, "InitLatitude", std::string_view("-33.5"));
    store.WriteString(kMisc, "InitLongitude", std::string_view("-151.25"));
    // 370 wraps to 10 because UseGPSvariation is stored as well. That stored text is not
    // rewritten.
    store.WriteString(kMisc, "Variation", std::string_view("370"));
    store.WriteInt(kMisc, "UseGPSvariation", 0);
    store.WriteInt("Settings\\Vario", "autoMacCready", 0);
    store.WriteInt("Settings", "autoSetMacCready", 1);
    // Dist 7 is beyond its table and reads as 0. Speed 2 is kept, and a stored Alt of 1 shows up
    // as the second altitude unit, 1.
    store.WriteInt("Options\\Units", "Dist", 7);
    store.WriteInt("Options\\Units", "Speed", 2);
    store.WriteInt("Options\\Units", "Alt", 1);
    // Only the low 16 bits count: 0x10041 becomes 0x0041, the character 'A'.
    store.WriteInt("Options\\Fonts", "goLeft", 0x10041);
    // Eight-byte binary values are not read as numbers; LogInterval, MapRadius and
    // mapSimplifyDistance keep their defaults.
    store.WriteBinary("Options\\Logging", "LogInterval", eightBytes);
    store.WriteBinary("Options\\Maps", "MapRadius", eightBytes);
    store.WriteBinary("Options\\Maps", "mapSimplifyDistance", eightBytes);
    // The all-ones length (-1 as signed) is refused and 8000 is kept.
    store.WriteInt("Options\\Maps", "TrackCacheLength", 0xFFFFFFFFU);
    // The circle counter starts at minus one more than InitCircles: 3 gives -4, and the default 1
    // gives -2.
    store.WriteInt("Options\\Maps", "InitCircles", 3);
    // Stored as kilometres and divided by the earth radius: 2.5 / 6371 in floats.
    store.WriteString("Settings\\Tasks", "minMapZoneRadiusMargin", std::string_view("2.5"));
    store.WriteString("Settings\\Tasks", "POSTradius", std::string_view("abc"));
    // 1e300 does not fit in a float, so the default 8 * 3600 is kept; "abc" for POSTradius
    // likewise keeps 1.609.
    store.WriteString("Settings\\Winds", "MinCirclingRate", std::string_view("1e300"));
    store.WriteString("Settings\\AlarmZones", "HorGuard", std::string_view("1.5"));
    store.WriteInt("Options\\NMEA", "GeoidSeparation", static_cast<std::uint32_t>(-60));
    // The previous run's maximum is moved to LastMaxProcessTime and MaxProcessTime restarts at 0,
    // as the last two checks show.
    store.WriteInt("Performance", "MaxProcessTime", 1234);

    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);

    const glide::GlideSettings glideSettings = settings_.glide.glide.Get();
    const glide::DisplayTextSettings display = settings_.glide.displayText.Get();
    ExpectRows({
        {"averageNthermals below 1", settings_.glide.thermal.Get().averageNthermals, 1},
        {"VarioString 4", display.varioString, 0},
        {"LonLatString 3 with VarioString 0", display.lonLatString, 1},
        {"AutodetectRadius hundredths", glideSettings.autodetectRadius, 1.25F},
        {"GearWarnAt signed", settings_.core.altitudeWarnings.Get().gearWarnAt, -1000.0F},
        {"PatternAltitude unsigned", glideSettings.patternAltitude, 4294967295.0F},
        {"GroundClearAltitude half the pattern", glideSettings.groundClearAltitude, 2147483648.0F},
        {"TimeOffset plus tenths", settings_.gps.fix.Get().timeOffset, -5.5F},
        {"MaxNumDestinations beyond the queue", nav::QueueSettings(destination_).maxNumDestinations,
         6},
        {"macReadyManualDef without a number", glideSettings.macCreadyManualDefault, 1.0F},
        {"MacCready in use", glide_.macCready, 1.0F},
        {"empty EarthRadius", settings_.core.earth.Get().radius, 6371.0},
        {"InitLatitude", settings_.core.position.Get().initLatitude, -33.5 * kRadiansPerDegree},
        {"InitLongitude", settings_.core.position.Get().initLonWest, -151.25 * kRadiansPerDegree},
        {"Variation 370", settings_.gps.variation.Get().variation, 10.0},
        {"UseGPSvariation stored", settings_.gps.variation.Get().useGpsVariation, 0},
        {"autoSetMacCready without autoMacCready", settings_.core.circling.Get().autoSetMacCready,
         0},
        {"Dist beyond its table", settings_.core.units.Get().dist, 0},
        {"Speed", settings_.core.units.Get().speed, 2},
        {"second altitude unit", settings_.core.units.Get().alt2, 1},
        {"goLeft in 16 bits", display.goLeft, 'A'},
        {"8-byte LogInterval", settings_.core.log.Get().interval, 1},
        {"8-byte MapRadius", settings_.map.map.Get().mapRadius, 16.0F},
        {"8-byte mapSimplifyDistance", settings_.map.map.Get().mapSimplifyDistance, 0.75F},
        {"TrackCacheLength -1", settings_.core.trackCache.Get().length, 8000},
        {"circle counter", glide_.drift.circleCounter, -4},
        {"minMapZoneRadiusMargin", settings_.nav.task.Get().minMapZoneRadiusMargin, 2.5F / 6371.0F},
        {"POSTradius without a number", settings_.nav.task.Get().postRadius, 1.609F},
        {"MinCirclingRate beyond a float", settings_.gps.fix.Get().minCirclingRate, 8.0F * 3600.0F},
        {"HorGuard", settings_.map.alarmZones.Get().horGuardNm, 1.5F},
        {"GeoidSeparation signed", settings_.core.log.Get().geoidSeparation, -60.0F},
    });
    EXPECT_EQ(StoredText(kMisc, "Variation"), "370");  // a stored choice is not rewritten
    EXPECT_EQ(StoredInt("Performance", "LastMaxProcessTime"), 1234U);
    EXPECT_EQ(StoredInt("Performance", "MaxProcessTime"), 0U);
}

// A time already measured in this run (57.9) becomes the new stored maximum, truncated to 57,
// while the stored 1234 moves to LastMaxProcessTime.
TEST_F(SettingsLoaderTest, PerformanceMaximumRestartsFromTheRunMeasuredSoFar) {
    Store().WriteInt("Performance", "MaxProcessTime", 1234);
    processTime_.Add(57.9, fix::ProcessTimeStatistics::Clock::now());
    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);
    EXPECT_EQ(StoredInt("Performance", "LastMaxProcessTime"), 1234U);
    EXPECT_EQ(StoredInt("Performance", "MaxProcessTime"), 57U);
}

// "Variation" and "UseGPSvariation" as stored (nullopt: not stored).
struct VariationCase {
    // Stored text, which may not be a number.
    std::optional<std::string> variation;
    std::optional<std::uint32_t> useGpsVariation;
    double expectedVariation;
    int expectedUseGps;
    std::string storedVariationAfter;
};

// Test names show the stored values instead of the case's bytes.
void PrintTo(const VariationCase& c, std::ostream* out) {
    *out << "Variation " << c.variation.value_or("<none>") << ", UseGPSvariation "
         << (c.useGpsVariation ? std::to_string(*c.useGpsVariation) : "<none>");
}

// Runs on the same fixture, so each case starts with its own empty store and folders.
class VariationTest : public SettingsLoaderTest,
                      public ::testing::WithParamInterface<VariationCase> {};

// Checks both the loaded pair and what is in the store afterwards, since the loader may write
// either entry.
TEST_P(VariationTest, IsSettledAndBroughtIntoRange) {
    const VariationCase& c = GetParam();
    if (c.variation) Store().WriteString(kMisc, "Variation", std::string_view(*c.variation));
    if (c.useGpsVariation) Store().WriteInt(kMisc, "UseGPSvariation", *c.useGpsVariation);

    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);

    EXPECT_EQ(settings_.gps.variation.Get().variation, c.expectedVariation);
    EXPECT_EQ(settings_.gps.variation.Get().useGpsVariation, c.expectedUseGps);
    EXPECT_EQ(StoredInt(kMisc, "UseGPSvariation"), static_cast<std::uint32_t>(c.expectedUseGps));
    EXPECT_EQ(StoredText(kMisc, "Variation"), c.storedVariationAfter);
}

// Traced rules: with UseGPSvariation absent, a manual value from -180 on is wrapped and kept (370
// to 10) and the GPS flag becomes 0. Anything else writes "0.0" with the flag 1. With the flag
// stored, the text is left as is, and a missing or unusable value acts as -999, wrapping to -999 +
// 3 * 360 = 81. 540 and -540 end on 180 and -180 with their sign kept, and "12.5abc" reads its
// leading 12.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariationTest,
    ::testing::Values(
        // First run, manual value stored: it is kept and the GPS value is not used.
        VariationCase{"370", std::nullopt, 10.0, 0, "370"},
        // First run, a manual value below -180 counts as none.
        VariationCase{"-190", std::nullopt, 0.0, 1, "0.0"},
        // Unusable values count as not stored, and cannot hang the wrap.
        VariationCase{"inf", std::nullopt, 0.0, 1, "0.0"},
        VariationCase{"1e300", std::nullopt, 0.0, 1, "0.0"},
        VariationCase{"-1e7", std::nullopt, 0.0, 1, "0.0"},
        VariationCase{"east", std::nullopt, 0.0, 1, "0.0"},
        // With UseGPSvariation stored, no manual value wraps -999 like the
        // absent one does.
        VariationCase{"1e300", 0, 81.0, 0, "1e300"},
        VariationCase{std::nullopt, 0, 81.0, 0, "<none>"}, VariationCase{"540", 1, 180.0, 1, "540"},
        VariationCase{"-540", 1, -180.0, 1, "-540"},
        VariationCase{"12.5abc", 1, 12.5, 1, "12.5abc"}));

// Under a locale whose decimal mark is a comma, stored texts are still read with a point, and
// written defaults keep the point. The test is skipped where that locale is not installed.
TEST_F(SettingsLoaderTest, NumbersKeepTheirCFormUnderACommaLocale) {
    const test_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    Store().WriteString(kMisc, "InitLatitude", std::string_view("-33.5"));
    Store().WriteString("Options\\Maps", "MapRadius", std::string_view("12.25"));

    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);

    ExpectRows({
        {"InitLatitude", settings_.core.position.Get().initLatitude, -33.5 * kRadiansPerDegree},
        {"MapRadius", settings_.map.map.Get().mapRadius, 12.25F},
        // Defaults are written and read back through their texts.
        {"InitLongitude", settings_.core.position.Get().initLonWest,
         119.794016 * kRadiansPerDegree},
        {"minMapZoneRadiusMargin", settings_.nav.task.Get().minMapZoneRadiusMargin,
         0.00020404958922881633},
        {"POSTradius", settings_.nav.task.Get().postRadius, 1.609F},
        {"Eccentricity", settings_.core.position.Get().utm.Eccentricity(), 0.081819},
    });
    // The default variation is written as "0.0", not with a comma.
    EXPECT_EQ(StoredText(kMisc, "Variation"), "0.0");
}

// The map's settings come from two sections, the simplification distance
// from a 4-byte float.
TEST_F(SettingsLoaderTest, MapSettingsAreReadFromTheirSections) {
    // A four-byte binary float is accepted, unlike the eight-byte values in the edge-case test.
    // ShowMapInThermalMode comes from the maps section and LoadMapAtStartup from the miscellaneous
    // one, while the unstored radius keeps 16.
    const float simplify = 1.25F;
    std::vector<std::uint8_t> bytes(sizeof simplify);
    std::memcpy(bytes.data(), &simplify, sizeof simplify);
    Store().WriteBinary("Options\\Maps", "mapSimplifyDistance", bytes);
    Store().WriteInt("Options\\Maps", "ShowMapInThermalMode", 1);
    Store().WriteInt(kMisc, "LoadMapAtStartup", 0);

    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);

    const map::MapSettings read = settings_.map.map.Get();
    EXPECT_EQ(read.mapSimplifyDistance, 1.25F);
    EXPECT_EQ(read.showMapInThermalMode, 1);
    EXPECT_EQ(read.loadMapAtStartup, 0);
    EXPECT_EQ(read.mapRadius, 16.0F);
}

// The miscellaneous page's double click survives a restart like the keys.
TEST_F(SettingsLoaderTest, InputSettingsAreReadFromTheirSections) {
    // Each flag is written to a different section and set to the opposite of its default, so
    // reading the wrong section would show up.
    Store().WriteInt("Options\\KeyMap", "EnableHardwareKeys", 0);
    Store().WriteInt("Settings", "ArrowKeysToDest", 1);
    Store().WriteInt(kMisc, "DoubleClick", 1);

    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);

    const frame::InputSettings read = settings_.frame.input.Get();
    EXPECT_EQ(read.enableHardwareKeys, 0);
    EXPECT_EQ(read.arrowKeysToDest, 1);
    EXPECT_EQ(read.doubleClick, 1);
}

// Search order: the named subfolder of the documents folder, then the documents folder itself,
// then the working folder, which yields the bare name; with no match the result is nullopt. The
// documents copy has an upper-case name and is still found for the lower-case request. Each
// removal uncovers the next place in the order.
TEST_F(SettingsLoaderTest, DataFilesAreSearchedInOrderIgnoringCase) {
    const fs::path inProgramFolder = documents_ / "KOR_VAN WinCE" / "korvn!at.wav";
    const fs::path inDocuments = documents_ / "KORVN!AT.WAV";
    const fs::path inWorkingFolder = root_ / "work" / "korvn!at.wav";
    MakeFile(inProgramFolder);
    MakeFile(inDocuments);
    MakeFile(inWorkingFolder);
    const std::wstring documents = documents_.wstring() + L"/";

    EXPECT_EQ(app::ResolveDataFilePath(documents, L"korvn!at.wav"), inProgramFolder.wstring());
    fs::remove(inProgramFolder);
    EXPECT_EQ(app::ResolveDataFilePath(documents, L"korvn!at.wav"), inDocuments.wstring());
    fs::remove(inDocuments);
    EXPECT_EQ(app::ResolveDataFilePath(documents, L"korvn!at.wav"), L"korvn!at.wav");
    fs::remove(inWorkingFolder);
    EXPECT_EQ(app::ResolveDataFilePath(documents, L"korvn!at.wav"), std::nullopt);
}

// A sound found in a documents folder gets its full path, and its folder (with a trailing slash)
// becomes the sound folder or the flarm folder. One found only in the working folder keeps its
// bare name. One found nowhere is left empty.
TEST_F(SettingsLoaderTest, SoundPathsAndFoldersComeFromWhereTheFilesAre) {
    const fs::path alarm = documents_ / "KOR_VAN WinCE" / "korvn!lt.wav";
    MakeFile(alarm);
    MakeFile(documents_ / "fl00#!b.wav");
    MakeFile(root_ / "work" / "korvn!gw.wav");

    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);

    const core::SoundFiles sounds = settings_.core.sounds.Get();
    EXPECT_EQ(sounds.lt, alarm.wstring());
    EXPECT_EQ(settings_.core.soundFolder.Get(), (documents_ / "KOR_VAN WinCE").wstring() + L"/");
    EXPECT_EQ(sounds.flarm, (documents_ / "fl00#!b.wav").wstring());
    EXPECT_EQ(sounds.flarmFolder, documents_.wstring() + L"/");
    EXPECT_EQ(sounds.gw, L"korvn!gw.wav");
    EXPECT_EQ(sounds.at, L"");  // found nowhere
}

// A sound found only in the working folder has no folder part, so the sound folder is empty.
TEST_F(SettingsLoaderTest, SoundFolderOfAFileInTheWorkingFolderIsEmpty) {
    MakeFile(root_ / "work" / "korvn!lt.wav");
    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);
    EXPECT_EQ(settings_.core.sounds.Get().lt, L"korvn!lt.wav");
    EXPECT_EQ(settings_.core.soundFolder.Get(), L"");
}

// The sensor is switched on only when "enlset.TXT" is in the documents folder and capture can
// start. The first load, without the file, leaves it off. The second, with the file and the test
// feed, turns it on. The third, with a capture source that cannot open, turns it off again. Close
// must then report success.
TEST_F(SettingsLoaderTest, EngineNoiseSensorStartsOnlyWithItsSettingsFile) {
    const recorder::testing::TestFeed sound;
    sensor_.SetCaptureSourceFactory(sound.Factory());
    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);
    EXPECT_FALSE(settings_.recorder.engineNoise.Get().on);

    MakeFile(documents_ / "enlset.TXT");
    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);
    EXPECT_TRUE(settings_.recorder.engineNoise.Get().on);

    // Without a sound device the sensor stays off.
    sensor_.SetCaptureSourceFactory([] { return recorder::MakeAlsaCapture("kv_none"); });
    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);
    EXPECT_FALSE(settings_.recorder.engineNoise.Get().on);
    EXPECT_TRUE(sensor_.Close(150));
}

// The three position labels are read through the string table: index 0 from id 2548, 1 from 2549
// and 2 from 2547, so the order does not follow the ids.
TEST_F(SettingsLoaderTest, PositionTextLabelsComeFromTheStringTable) {
    strings_ = services::StringTable(&LabelText);
    app::LoadSettings(Store(), settings_, strings_, texts_, destination_, glide_, processTime_,
                      {sensor_, engineNoise_}, nullptr);
    EXPECT_EQ(texts_.positionLabels[0].Get(), L"#2548");
    EXPECT_EQ(texts_.positionLabels[1].Get(), L"#2549");
    EXPECT_EQ(texts_.positionLabels[2].Get(), L"#2547");
}

}  // namespace
