// The values of the map, thermal, polar, display-cycle, OLC, task, outline
// and fonts pages against a store and a recording view link.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings_values.h"
#include "frame/options/font_options.h"
#include "frame/options/maps_options.h"
#include "frame/options/olc_options.h"
#include "frame/options/outline_options.h"
#include "frame/options/polar_options.h"
#include "frame/options/show_queue_options.h"
#include "frame/options/task_options.h"
#include "frame/options/thermal_options.h"
#include "frame/position_view.h"
#include "frame/settings_values.h"
#include "frame/tests/test_settings.h"
#include "glide/polar.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "map/map_view.h"
#include "map/settings_values.h"
#include "nav/olc_settings.h"
#include "nav/olc_worker.h"
#include "nav/settings_values.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "testing/comma_locale.h"
#include "testing/scratch_folder.h"

namespace frame {
namespace {

// The store section shared by the map, thermal, task and outline keys checked below.
constexpr char kMaps[] = "Options\\Maps";

// What the pages asked of the views.
class RecordingLink final : public ViewLink {
  public:
    // Each view call is replaced by a counter, list or field that tests read afterwards; the store
    // goes to the ViewLink base, whose Values() and SetValues() the map and thermal tests also
    // use.
    explicit RecordingLink(const platform::SettingsStore& store) : ViewLink(store) {}
    void StartMapTimer(int intervalMs) override { timers.push_back(intervalMs); }
    void SetMapMargin(float fraction) override { margin = fraction; }
    void InvalidateMap() override { ++invalidated; }
    int GlideModeIndicator() override { return indicator; }
    void SetGlideModeIndicator(int image) override { indicator = image; }
    bool OutlineShown() override { return outlineShown; }
    void SetOutlineShown(bool shown) override { outlineShown = shown; }
    void RequestOutlineRecompute() override { ++recomputes; }
    void CreateMapFont() override { ++mapFonts; }
    void CreateViewFonts(int baseSize, std::wstring_view family) override {
        ++viewFonts;
        viewFontSize = baseSize;
        viewFontFamily = family;
    }
    void SetNotesFont(bool bold) override { notesFonts.push_back(bold); }

    std::vector<int> timers;
    // -1 marks a margin that was never set.
    float margin = -1.0F;
    int invalidated = 0;
    int viewFontSize = 0;
    std::wstring viewFontFamily;
    // Starts at 6, the value a successful polar apply leaves alone and a failed polar load changes
    // to 7.
    int indicator = 6;
    bool outlineShown = false;
    int recomputes = 0;
    int mapFonts = 0;
    int viewFonts = 0;
    std::vector<bool> notesFonts;
};

class OptionsPages : public ::testing::Test {
  protected:
    std::uint32_t Int(const char* section, const char* name) const {
        return store_.GetInt(section, name, 0xDEADu);
    }
    std::string Text(const char* section, const char* name) const {
        return store_.GetString(section, name, std::string_view("<none>"));
    }

    platform::SettingsStore store_{""};
    // Declared after store_, because it keeps a reference to the store from construction.
    RecordingLink views_{store_};
    TestSettings settings_;
};

TEST_F(OptionsPages, MapPageConvertsItsDistancesAndRestartsTheTimer) {
    settings_.core.units.Set({.dist = 2});
    // Another page's field, which this page must leave alone.
    settings_.map.map.Set({.showMapInThermalMode = 1});
    MapsOptions o = MapsOptions::FromRunning(views_, settings_.Frame());
    const MapsOptions opened = o;
    // Distance unit 2 displays the stored radius of 16: 16 × 1.609 = 25.744, shown with one
    // decimal as 25.7.
    EXPECT_FLOAT_EQ(o.mapRadius, 25.7F);
    EXPECT_FLOAT_EQ(o.mapSimplifyDistance, 0.75F);
    // The page counts the blink time in hundreds of milliseconds: 4 gives a 400 ms timer here and
    // 7 gives 700 below.
    EXPECT_EQ(o.cursorBlinkTime, 4u);
    EXPECT_EQ(o.mapMargin, 5);  // the map window's 0.05

    o.Apply(store_, views_, opened,
            settings_.Frame());  // as shown: the running values stay unrounded
    EXPECT_FLOAT_EQ(settings_.map.map.Get().mapRadius, 16.0F);
    EXPECT_EQ(Text(kMaps, "MapRadius"), "16.000000");
    // Even an Apply with nothing changed restarts the timer once and writes the blink time, but it
    // does not invalidate the map.
    EXPECT_EQ(views_.timers, std::vector<int>{400});
    EXPECT_EQ(Int(kMaps, "CursorBlinkTime"), 400u);
    EXPECT_EQ(views_.invalidated, 0);

    o.cursorBlinkTime = 7;
    o.mapMargin = 25;
    o.mapRadius = 50.0F;
    o.mapSimplifyDistance = 1.5F;
    o.showGotoLine = 0;
    o.allowRotationToTog = 0;
    o.Apply(store_, views_, opened, settings_.Frame());
    EXPECT_EQ(views_.timers.back(), 700);
    // The page's percent becomes a fraction: 25 / 100 = 0.25.
    EXPECT_FLOAT_EQ(views_.margin, 0.25F);
    EXPECT_EQ(Text(kMaps, "MapMargin"), "0.250000");
    const map::MapSettings applied = settings_.map.map.Get();
    // 50 displayed is stored as 50 / 1.609, about 31.08.
    EXPECT_NEAR(applied.mapRadius, 50.0F / 1.609F, 1e-4F);
    EXPECT_FLOAT_EQ(applied.mapSimplifyDistance, 1.5F);
    // The other page's field set above survives this page's Apply.
    EXPECT_EQ(applied.showMapInThermalMode, 1);
    EXPECT_EQ(views_.invalidated, 1);
    EXPECT_EQ(views_.Values().orientation, 0);
    // The simplify distance is also kept as a binary value holding the float's four raw bytes,
    // read back through memcpy.
    const auto simplify = store_.GetBinary(kMaps, "mapSimplifyDistance");
    ASSERT_TRUE(simplify.has_value());
    ASSERT_EQ(simplify->size(), 4u);
    float stored = 0.0F;
    std::memcpy(&stored, simplify->data(), 4);
    EXPECT_FLOAT_EQ(stored, 1.5F);

    o.allowRotationToTog = 1;
    MapViewValues trackUp = views_.Values();
    trackUp.trackUp = 1;
    views_.SetValues(trackUp);
    o.Apply(store_, views_, opened, settings_.Frame());
    // With rotation allowed and the view track-up, the orientation becomes 13 instead of 0.
    EXPECT_EQ(views_.Values().orientation, 13);
}

TEST_F(OptionsPages, ATrackLongerThanTheRingIsStoredForTheNextStart) {
    // 8000 points, no ring allocated in this test
    MapsOptions o = MapsOptions::FromRunning(views_, settings_.Frame());
    const MapsOptions opened = o;
    o.trackCacheLength = 20000;
    o.Apply(store_, views_, opened, settings_.Frame());
    // The running length stays at 8000 while the store keeps 20000 for the next start.
    EXPECT_EQ(settings_.core.trackCache.Get().length, 8000);
    EXPECT_EQ(Int(kMaps, "TrackCacheLength"), 20000u);
}

TEST_F(OptionsPages, ThermalPageAveragesAtLeastOneThermalAndConvertsItsRadius) {
    settings_.core.circling.Set({.autoSetMacCready = 1});
    settings_.gps.fix.Set({});  // circling from 8 degrees a second
    struct Case {
        int thermals;
        int stored;
    };
    // A count of 0 is raised to 1 in both the running settings and the store; 1 and 3 are kept as
    // they are.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        ThermalModeOptions o = ThermalModeOptions::FromRunning(views_, settings_.Frame());
        o.averageNthermals = c.thermals;
        o.Apply(store_, views_, ThermalModeOptions::FromRunning(views_, settings_.Frame()),
                settings_.Frame());
        EXPECT_EQ(settings_.glide.thermal.Get().averageNthermals, c.stored) << c.thermals;
        EXPECT_EQ(Int("Options\\Thermals", "averageNthermals"), static_cast<std::uint32_t>(c.stored));
    }
    // Written by Apply even though no case changed it.
    EXPECT_EQ(Text("Settings\\Winds", "MinCirclingRate"), "8.000000");

    ThermalModeOptions o = ThermalModeOptions::FromRunning(views_, settings_.Frame());
    const ThermalModeOptions opened = o;
    o.zoomedRadius = 1000;  // feet
    o.zoomedTrackLength = 900;
    o.minCirclingRate = 12.5F;
    o.autoMacCready = 0;
    o.drawLinesInThermalMode = 1;
    o.showMapInThermalMode = 1;
    // Both lines and map in thermal mode count as a conflict, yet Apply still keeps
    // showMapInThermalMode at 1.
    EXPECT_TRUE(o.LinesAndMapConflict());
    settings_.core.trackCache.Set({.length = 500});
    o.Apply(store_, views_, opened, settings_.Frame());
    EXPECT_EQ(settings_.map.map.Get().showMapInThermalMode, 1);
    // 1000 feet arrive in the view as 305 metres.
    EXPECT_FLOAT_EQ(views_.Values().zoomedRadiusMetres, 305.0F);
    // The running length is held to the track cache length of 500, while the store keeps the 900
    // that was asked for.
    EXPECT_EQ(views_.Values().zoomedTrackLength, 500);
    EXPECT_EQ(Int(kMaps, "ZoomedTrackCacheLength"), 900u);
    // The running value is held scaled by 3600: 12.5 × 3600 = 45000.
    EXPECT_FLOAT_EQ(settings_.gps.fix.Get().minCirclingRate, 12.5F * 3600.0F);
    EXPECT_EQ(settings_.core.circling.Get().autoSetMacCready, 0);
    EXPECT_EQ(Int("Settings", "autoSetMacCready"), 0u);
}

class PolarPage : public OptionsPages {
  protected:
    // Copies the polar file into a scratch folder, so the page reads a file this test owns.
    PolarPage() {
        std::ifstream in(std::filesystem::path(KV_SOURCE_DIR) / "glide/tests/data/discus.plr", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        polarFile_ = folder_.Write("discus.plr", bytes.str()).wstring();
    }

    test_support::ScratchFolder folder_;
    std::wstring polarFile_;
    platform::ScopedRecordingSink boxes_;
};

TEST_F(PolarPage, WeightAndBugsScaleTheFittedPolar) {
    PolarOptions o = PolarOptions::FromRunning(views_.Glide().polar);
    o.usePolar = 1;
    o.fileName = polarFile_;
    o.weightFactor = 1.44F;
    o.bugsPercent = 60;  // B = 1 / (1 - 0.6), as the glide panel has it
    o.Apply(store_, views_, views_.Glide().polar, false, false, {}, {});
    const glide::PolarSettings s = views_.Glide().polar.Settings();
    EXPECT_TRUE(s.inUse.usePolar);
    // The weight factor is the square root of the page's value: √1.44 = 1.2, while the store keeps
    // the typed "1.44".
    EXPECT_FLOAT_EQ(s.weightFactor, 1.2F);
    EXPECT_FLOAT_EQ(s.bugsFactor, 2.5F);
    // a grows with weight times bugs, 1.2 × 2.5 = 3.0, and c with bugs over weight, 2.5 / 1.2 ≈
    // 2.083.
    EXPECT_NEAR(s.inUse.a, s.a0 * 1.2F * 2.5F, 1e-5F);
    EXPECT_NEAR(s.inUse.c, s.c0 * 2.5F / 1.2F, 1e-6F);
    EXPECT_EQ(Text("Settings\\Polars", "WeightFactor"), "1.44");
    EXPECT_EQ(Int("Settings\\Polars", "UsePolar"), 1u);
    EXPECT_EQ(views_.indicator, 6);
    EXPECT_TRUE(boxes_->Boxes().empty());
    // Reopening turns the bugs factor back into percent: 1 − 1 / 2.5 = 0.6, that is 60.
    EXPECT_EQ(PolarOptions::FromRunning(views_.Glide().polar).bugsPercent, 60);
}

TEST_F(PolarPage, AMissingFileIsToldOnceAndSwitchesThePolarOff) {
    PolarOptions o = PolarOptions::FromRunning(views_.Glide().polar);
    o.usePolar = 1;
    o.fileName = (folder_ / "gone.plr").wstring();
    o.Apply(store_, views_, views_.Glide().polar, false, false, {}, {});
    // One message box; the polar is switched off in both the store and the running settings, the
    // file name is cleared, and the indicator moves to 7.
    EXPECT_EQ(boxes_->Boxes().size(), 1u);
    EXPECT_EQ(Int("Settings\\Polars", "UsePolar"), 0u);
    EXPECT_EQ(Text("Settings\\Polars", "Filename"), "");
    EXPECT_FALSE(views_.Glide().polar.InUse().usePolar);
    EXPECT_EQ(views_.indicator, 7);

    views_.indicator = 5;  // the pilot's choice stays
    o.Apply(store_, views_, views_.Glide().polar, false, false, {}, {});
    // A second failing Apply leaves the indicator the user set.
    EXPECT_EQ(views_.indicator, 5);
}

TEST_F(OptionsPages, BugsStepByFiveWithinTheirRange) {
    // Each step lands on the next multiple of five in its direction, held within 0 to 80: 78 goes
    // up to 80, 80 stays, 15 goes down to 10, and 3 goes down to 0.
    EXPECT_EQ(StepBugs(78, 1), 80);
    EXPECT_EQ(StepBugs(80, 1), 80);
    EXPECT_EQ(StepBugs(15, -1), 10);
    EXPECT_EQ(StepBugs(3, -1), 0);
}

TEST_F(OptionsPages, DisplayCycleStoresModeZeroInTheHighestBit) {
    std::array<int, kAltStringModes> flags{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Mode 0 gives 1024 and mode 10 gives 1, so the two together give 1025.
    EXPECT_EQ(ShowQueueMask(flags), 1025u);
    std::array<int, kAltStringModes> none{};
    // An empty cycle switches mode 0 on in the array passed in, since ShowQueueMask takes it by
    // reference.
    EXPECT_EQ(ShowQueueMask(none), 1024u);  // mode 0, as the next start reads it
    EXPECT_EQ(none[0], 1);

    // Gives the first mode in the cycle at or after the current one: from 10 that is 10 itself,
    // and from 4 the next one is 10.
    EXPECT_EQ(NextModeInCycle(flags, 10), 10);
    EXPECT_EQ(NextModeInCycle(flags, 4), 10);
    std::array<int, kAltStringModes> early{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(NextModeInCycle(early, 7), 2);  // wraps after mode 10

    // Mode 5 is not in the new cycle, so Apply moves the display to the next mode that is, which
    // is 10, and stores it as AltString.
    settings_.glide.displayText.Set({.altString = 5});
    ShowQueueOptions o = ShowQueueOptions::FromRunning(store_, settings_.glide.displayText.Get(),
                                                       settings_.frame.displayCycle.Get());
    EXPECT_EQ(o.resolution, 1);
    o.inCycle = flags;
    o.Apply(store_, settings_.glide.displayText, settings_.frame.displayCycle);
    EXPECT_EQ(Int("Options\\Display", "ShowQueue"), 1025u);
    EXPECT_EQ(settings_.glide.displayText.Get().altString, 10);
    EXPECT_EQ(Int("Settings", "AltString"), 10u);
    EXPECT_EQ(settings_.frame.displayCycle.Get().inCycle[4], 0);
    settings_.glide.displayText.Set({});
}

TEST_F(OptionsPages, OlcWeightsGiveTheLegCountUpToTheFirstZero) {
    struct Case {
        std::array<int, kOlcEditedLegs> weights;
        int legs;
        float spacing;
    };
    core::SharedValue<nav::OlcSettings> olc;
    const gps::NavBoard board;
    platform::CriticalSection taskLock;
    const nav::DestinationState destination{taskLock};
    const core::SharedValue<core::EarthModel> earth;
    // None runs: the settings alone change.
    nav::OlcState worker{board, destination, earth, store_};
    // The leg count stops at the first zero weight: 3, 4 and 1 legs; only the case with no zero
    // gives six legs and a spacing of 2.
    for (const Case& c : {Case{{100, 100, 100, 0, 100, 100}, 3, 1.0F}, Case{{100, 100, 100, 100, 0, 0}, 4, 1.0F},
                          Case{{100, 0, 100, 100, 100, 100}, 1, 1.0F}, Case{{100, 90, 80, 70, 60, 50}, 6, 2.0F}}) {
        OlcOptions o = OlcOptions::FromRunning(olc.Get());
        o.weights = c.weights;
        o.Apply(store_, olc, worker);
        const nav::OlcSettings applied = olc.Get();
        EXPECT_EQ(applied.LegCount(), c.legs);
        EXPECT_FLOAT_EQ(applied.minSpacing, c.spacing);
    }
    // leg6w holds the sixth weight of the last case, and leg8w reads 0.
    EXPECT_EQ(Int("Settings\\OLC", "leg6w"), 50u);
    EXPECT_EQ(Int("Settings\\OLC", "leg8w"), 0u);

    // Nothing changed: nothing is applied again.
    olc.Update([](nav::OlcSettings& s) { s.minSpacing = 99.0F; });
    OlcOptions::FromRunning(olc.Get()).Apply(store_, olc, worker);
    EXPECT_EQ(olc.Get().minSpacing, 99.0F);
}

TEST_F(OptionsPages, TaskDistancesShowInTheDistanceUnit) {
    settings_.core.units.Set({.dist = 2});
    settings_.nav.task.Set({.minMapZoneRadiusMargin = 0.000204F, .postRadius = 1.609F});
    TaskOptions o =
        TaskOptions::FromRunning(views_, settings_.nav.task.Get(), settings_.core.navigation.Get(),
                                 settings_.core.units.Get().dist);
    const TaskOptions opened = o;
    // The running 1.609 shows with two decimals as 1.61.
    EXPECT_FLOAT_EQ(o.postRadius, 1.61F);
    EXPECT_FLOAT_EQ(o.zoneMargin, 1.3F);
    o.Apply(store_, views_, opened, settings_.nav.task, settings_.core.navigation);
    // An unchanged Apply keeps the running value unrounded and stores it with six decimals, while
    // the zone margin is stored as the displayed "1.30".
    EXPECT_FLOAT_EQ(settings_.nav.task.Get().postRadius, 1.609F);
    EXPECT_EQ(Text("Settings\\Tasks", "POSTradius"), "1.609000");
    EXPECT_EQ(Text("Settings\\Tasks", "minMapZoneRadiusMargin"), "1.30");

    // FromStore takes the stored text as the page value directly, so "2.5" shows as 2.5.
    store_.WriteString("Settings\\Tasks", "POSTradius", std::string_view("2.5"));
    EXPECT_FLOAT_EQ(
        TaskOptions::FromStore(store_, views_, settings_.nav.task.Get(),
                               settings_.core.navigation.Get(), settings_.core.units.Get().dist)
            .postRadius,
        2.5F);

    o.postRadius = 3.0F;
    o.allowGotoWithTask = 1;
    settings_.core.units.Set({});  // a units change applied before this page keeps its conversion
    o.Apply(store_, views_, opened, settings_.nav.task, settings_.core.navigation);
    EXPECT_FLOAT_EQ(settings_.nav.task.Get().postRadius, 3.0F);
    // This task option is stored in the maps section.
    EXPECT_EQ(Int(kMaps, "allowGOTOwithTask"), 1u);
}

TEST_F(OptionsPages, OutlineWritesBackItsRunningValuesAndAsksForARecompute) {
    core::SharedValue<glide::ReachableOutlineSettings> settings(
        {.useDefaultMc = 1, .defaultMc = 2.345F, .numberPointsOnOutline = 96});
    views_.outlineShown = true;
    OutlineOptions o = OutlineOptions::FromRunning(views_, settings.Get(), 0);
    const OutlineOptions opened = o;
    // The page was never shown, so Apply writes back the running values (2.345 × 1000 = 2345) and
    // asks for no recompute.
    o.Apply(store_, views_, opened, settings);  // a page never shown
    EXPECT_FLOAT_EQ(settings.Get().defaultMc, 2.345F);
    EXPECT_EQ(Int(kMaps, "ReachableDefaultMC"), 2345u);
    EXPECT_EQ(Int(kMaps, "numberPointsOnOutline"), 96u);
    EXPECT_EQ(Int(kMaps, "ShowReachableOutline"), 1u);
    EXPECT_EQ(views_.recomputes, 0);

    o.macCready = 4.0F;
    o.pointCount = 120;
    o.Apply(store_, views_, opened, settings);
    // Changed values ask for one recompute, and 4.0 is stored as 4000.
    EXPECT_EQ(views_.recomputes, 1);
    EXPECT_EQ(Int(kMaps, "ReachableDefaultMC"), 4000u);
    EXPECT_EQ(settings.Get().numberPointsOnOutline, 120);

    o.shown = 0;
    o.Apply(store_, views_, opened, settings);
    // Hiding the outline clears the view flag and also counts as a recompute.
    EXPECT_FALSE(views_.outlineShown);
    EXPECT_EQ(views_.recomputes, 2);
}

TEST_F(OptionsPages, FontLettersAndSizes) {
    settings_.glide.displayText.Set({});  // "L" and "R", size 20
    core::SharedValue<map::MapFontSettings> mapFont;
    const TurnLetters english;
    EXPECT_FALSE(english.Offered());
    FontOptions o =
        FontOptions::FromRunning(store_, english, mapFont.Get(), settings_.glide.displayText.Get(),
                                 settings_.core.fontFamily.Get());
    // English letters are not guillemets, so the box starts cleared.
    EXPECT_EQ(o.guillemets, 0);
    o.guillemets = 1;
    o.family = L"No Such Family Here";
    o.mainOffset = -30;  // typed past the spin's range
    o.mapOffset = 9;
    o.mapBold = 1;
    o.notesBold = 1;
    o.Apply(store_, views_, mapFont, settings_.glide.displayText, settings_.core.fontFamily);
    // Both the map size and the bold flag reach the running map font and the store.
    EXPECT_EQ(mapFont.Get().baseMapSize, 15);
    EXPECT_EQ(mapFont.Get().mapBold, 1);
    EXPECT_EQ(Int("Options\\Fonts", "baseMapSize"), 15u);
    // Choosing guillemets stores 171 and 187 as the turn letters.
    EXPECT_EQ(Int("Options\\Fonts", "goLeft"), 171u);
    EXPECT_EQ(Int("Options\\Fonts", "goRight"), 187u);
    // The offset of −30 is held to the range's −8, so 20 − 8 = 12.
    EXPECT_EQ(settings_.glide.displayText.Get().baseSize, 12);
    EXPECT_EQ(store_.GetString("Options\\Fonts", "Family", std::wstring_view()), L"No Such Family Here");
    EXPECT_EQ(views_.mapFonts, 1);
    EXPECT_EQ(views_.viewFonts, 1);
    EXPECT_EQ(views_.viewFontSize, 12);  // the page's fonts are made at the new size
    EXPECT_EQ(views_.viewFontFamily, L"No Such Family Here");  // and in the new family
    EXPECT_EQ(settings_.core.fontFamily.Get(), L"No Such Family Here");
    // The notes font is rebuilt once, in bold, and the stored flag reads back as 1 on reopening.
    EXPECT_EQ(views_.notesFonts, std::vector<bool>{true});
    EXPECT_EQ(
        FontOptions::FromRunning(store_, english, mapFont.Get(), settings_.glide.displayText.Get(),
                                 settings_.core.fontFamily.Get())
            .notesBold,
        1);

    const TurnLetters german{u'L', u'S'};  // "Links", "Rechts" would not differ; take another pair
    FontOptions g =
        FontOptions::FromRunning(store_, german, mapFont.Get(), settings_.glide.displayText.Get(),
                                 settings_.core.fontFamily.Get());
    // Ticked on opening because the running letters are still the guillemets applied above.
    EXPECT_EQ(g.guillemets, 1);
    g.guillemets = 0;
    g.languageLetters = 0;  // both cleared
    g.Apply(store_, views_, mapFont, settings_.glide.displayText, settings_.core.fontFamily);
    EXPECT_EQ(settings_.glide.displayText.Get().goLeft, u'L');
    EXPECT_EQ(settings_.glide.displayText.Get().goRight, u'R');
    // With language letters on, the pair given to TurnLetters is used, so goRight becomes 'S'.
    g.languageLetters = 1;
    g.Apply(store_, views_, mapFont, settings_.glide.displayText, settings_.core.fontFamily);
    EXPECT_EQ(settings_.glide.displayText.Get().goRight, u'S');
    EXPECT_EQ(
        FontOptions::FromRunning(store_, german, mapFont.Get(), settings_.glide.displayText.Get(),
                                 settings_.core.fontFamily.Get())
            .languageLetters,
        1);

    EXPECT_EQ(ParseSizeOffset(L"\xFF13", 0, FontOptions::kMainRange), 3);  // full-width 3
    // Text that does not parse gives back the fallback, here −2.
    EXPECT_EQ(ParseSizeOffset(L"x", -2, FontOptions::kMainRange), -2);
    // Out-of-range input is clamped to the range's lower end of −8.
    EXPECT_EQ(ParseSizeOffset(L"-30", 0, FontOptions::kMainRange), -8);
    settings_.glide.displayText.Set({});
}

TEST_F(OptionsPages, StoredTextsKeepTheirPointUnderACommaLocale) {
    const test_support::CommaLocale comma;
    settings_.map.map.Set({.mapRadius = 12.5F});
    MapsOptions m = MapsOptions::FromRunning(views_, settings_.Frame());
    m.Apply(store_, views_, m, settings_.Frame());
    EXPECT_EQ(Text(kMaps, "MapRadius"), "12.500000");
    // Written by Apply even though it was never set, and with a point in spite of the comma
    // locale.
    EXPECT_EQ(Text(kMaps, "ZoomFactor"), "1.600000");
    ThermalModeOptions t = ThermalModeOptions::FromRunning(views_, settings_.Frame());
    t.minCirclingRate = 9.5F;
    t.Apply(store_, views_, ThermalModeOptions::FromRunning(views_, settings_.Frame()),
            settings_.Frame());
    EXPECT_EQ(Text("Settings\\Winds", "MinCirclingRate"), "9.500000");
    TaskOptions k =
        TaskOptions::FromRunning(views_, settings_.nav.task.Get(), settings_.core.navigation.Get(),
                                 settings_.core.units.Get().dist);
    k.Apply(store_, views_, k, settings_.nav.task, settings_.core.navigation);
    EXPECT_EQ(Text("Settings\\Tasks", "POSTradius"), "1.609000");
    EXPECT_FLOAT_EQ(
        TaskOptions::FromStore(store_, views_, settings_.nav.task.Get(),
                               settings_.core.navigation.Get(), settings_.core.units.Get().dist)
            .postRadius,
        1.0F);  // statute miles
    settings_.gps.fix.Set({});
}

}  // namespace
}  // namespace frame
