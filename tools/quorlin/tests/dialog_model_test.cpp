// The main dialog's rules without a window: which controls each input type
// offers, the threshold's output names, colours, settings and the busy rule.
#include <gtest/gtest.h>

#include <clocale>

#include "platform/settings_store.h"
#include "testing/scratch_folder.h"
#include "tools/quorlin/control_layout.h"
#include "tools/quorlin/input_form.h"
#include "tools/quorlin/quorlin_model.h"
#include "tools/quorlin/resources/ids/quorlin.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
using xrc::quorlin::main_dialog::kBorderColour;
using xrc::quorlin::main_dialog::kBorderColourLabel;
using xrc::quorlin::main_dialog::kChangeColours;
using xrc::quorlin::main_dialog::kColourMapLabel;
using xrc::quorlin::main_dialog::kConvert;
using xrc::quorlin::main_dialog::kCornerContinuous;
using xrc::quorlin::main_dialog::kCreate;
using xrc::quorlin::main_dialog::kDeleteBitmaps;
using xrc::quorlin::main_dialog::kDrawBorders;
using xrc::quorlin::main_dialog::kExtract;
using xrc::quorlin::main_dialog::kFillClosed;
using xrc::quorlin::main_dialog::kHighest;
using xrc::quorlin::main_dialog::kInsert;
using xrc::quorlin::main_dialog::kLayerCombo;
using xrc::quorlin::main_dialog::kMapColourSwatch;
using xrc::quorlin::main_dialog::kRemoveLonLat;
using xrc::quorlin::main_dialog::kReplaceMissing;
using xrc::quorlin::main_dialog::kRows;
using xrc::quorlin::main_dialog::kSeparateLayer;
using xrc::quorlin::main_dialog::kSetMapColour;
using xrc::quorlin::main_dialog::kSetOutputBounds;
using xrc::quorlin::main_dialog::kSetOutputFile;
using xrc::quorlin::main_dialog::kSimplify;
using xrc::quorlin::main_dialog::kThreshold;
using xrc::quorlin::main_dialog::kThresholdEdit;
using xrc::quorlin::main_dialog::kUpDownFiles;

// Each input type from 1 to 5 is laid out with the same remaining arguments (empty flags, true,
// false, false). Every listed control's shown flag is then compared with its row. Controls that
// are not in the table, such as kInsert or kCreate, are not checked here.
TEST(ControlLayout, EachInputTypeOffersItsControls) {
    // (control, shown for types 1..5)
    const struct {
        // Index into the ControlLayout, so layout[id] reaches that control's shown, enabled and
        // label entries.
        int id;
        // Expected visibility per type, with element 0 for type 1 through element 4 for type 5.
        std::array<bool, 5> shown;
    } rows[] = {
        {kReplaceMissing, {true, false, false, false, true}},
        {kSetOutputBounds, {false, false, false, true, false}},
        {kChangeColours, {true, false, false, false, false}},
        {kColourMapLabel, {true, false, false, false, true}},
        {kHighest, {true, false, false, false, true}},
        {kSimplify, {false, false, true, false, false}},
        {kFillClosed, {false, false, false, false, false}},
        {kDrawBorders, {false, false, true, false, false}},
        {kBorderColour, {false, false, true, false, false}},
        {kRows, {true, false, false, false, true}},
        {kThreshold, {true, false, false, false, false}},
        {kUpDownFiles, {false, true, false, false, false}},
        {kMapColourSwatch, {true, false, true, false, false}},
        {kSetMapColour, {false, false, true, false, false}},
        {kSetOutputFile, {true, false, true, true, true}},
        {kConvert, {true, false, true, true, true}},
        {kExtract, {true, false, false, false, false}},
        {kCornerContinuous, {false, false, false, false, false}},
        {kLayerCombo, {false, false, false, false, false}},
        {kSeparateLayer, {false, false, false, false, false}},
    };
    // The loop covers only the numbered types 1 to 5; named types such as kOutlines and
    // kChartLayer are checked separately below.
    for (int type = 1; type <= 5; ++type) {
        const ControlLayout layout = LayoutControlsForInputType({type, {}, true, false, false});
        for (const auto& row : rows) {
            // Subtracting one turns the 1-based type into an array index. For example, type 3
            // reads shown[2], so only kSimplify, kDrawBorders, kBorderColour, kMapColourSwatch,
            // kSetMapColour, kSetOutputFile and kConvert are expected visible. The streamed type
            // and id name a failing pair.
            EXPECT_EQ(layout[row.id].shown, row.shown[static_cast<std::size_t>(type - 1)]) << "type " << type << " control " << row.id;
        }
    }
    // For outlines only the labels are checked, and they must match exactly, including the double
    // space in the border label.
    const ControlLayout outlines = LayoutControlsForInputType({kOutlines, {}, false, false, false});
    EXPECT_EQ(outlines[kSetOutputFile].label, "Get Header File");
    EXPECT_EQ(outlines[kBorderColourLabel].label, "Border line color  index");
}

// With the third and fourth arguments false, kInsert stays hidden. With both true and the fifth
// false, the grid hides kCreate, shows the corner and delete-bitmap commands and enables the
// threshold edit.
TEST(ControlLayout, GridCommandsNeedACompleteHeaderAndNoThreshold) {
    EXPECT_FALSE(
        LayoutControlsForInputType({kElevationGrid, {}, false, false, false})[kInsert].shown);
    const ControlLayout on = LayoutControlsForInputType({kElevationGrid, {}, true, true, false});
    EXPECT_FALSE(on[kCreate].shown);
    EXPECT_TRUE(on[kCornerContinuous].shown);
    EXPECT_TRUE(on[kDeleteBitmaps].shown);
    EXPECT_TRUE(on[kThresholdEdit].enabled);
}

// LayerFlagsFromName derives the layer kind from the name's suffix (hynet, aepoint, lcpoly,
// pppoly), and the layout's labels, visibility and enables follow those flags.
TEST(ControlLayout, ChartLayersFollowTheirKind) {
    const ControlLayout hynet = LayoutControlsForInputType({kChartLayer, LayerFlagsFromName("x_hynet"), false, false, false});
    EXPECT_EQ(hynet[kSetOutputFile].label, "Set Map File");
    EXPECT_EQ(hynet[kFillClosed].label, "Fill Closed");
    EXPECT_TRUE(hynet[kChangeColours].shown);
    EXPECT_TRUE(hynet[kRemoveLonLat].shown);
    EXPECT_FALSE(hynet[kDrawBorders].enabled);
    EXPECT_FALSE(hynet[kBorderColour].enabled);
    // fillCheck and bordersCheck are layout-wide values, separate from the per-control entries,
    // and hold the check-box states to apply.
    EXPECT_EQ(hynet.fillCheck, true);
    EXPECT_EQ(hynet.bordersCheck, true);
    // The elevation strip is on for the hynet layer and off for the aepoint layer below.
    EXPECT_TRUE(hynet.elevationStrip);

    // A point layer reuses the border-colour label slot as the symbol index, shown but with its
    // colour control disabled.
    const ControlLayout point = LayoutControlsForInputType({kChartLayer, LayerFlagsFromName("x_aepoint"), false, false, false});
    EXPECT_EQ(point[kBorderColourLabel].label, "Symbol index");
    EXPECT_TRUE(point[kBorderColourLabel].shown);
    EXPECT_FALSE(point[kBorderColour].enabled);
    EXPECT_FALSE(point.elevationStrip);

    // The last argument is true here, and kSeparateLayer is shown. The swatch stays hidden for
    // lcpoly, while the pppoly layout at the end of this test shows it.
    const ControlLayout polygons = LayoutControlsForInputType({kChartLayer, LayerFlagsFromName("x_lcpoly"), false, false, true});
    EXPECT_EQ(polygons[kFillClosed].label, "Fill shapes");
    EXPECT_EQ(polygons[kDrawBorders].label, "Draw borders");
    EXPECT_TRUE(polygons[kDrawBorders].enabled);
    EXPECT_TRUE(polygons[kSeparateLayer].shown);
    EXPECT_EQ(polygons[kSetMapColour].label, "Set Fill Color");
    EXPECT_FALSE(polygons[kMapColourSwatch].shown);
    EXPECT_TRUE(LayoutControlsForInputType({kChartLayer, LayerFlagsFromName("x_pppoly"), false,
                                            false, false})[kMapColourSwatch]
                    .shown);
}

// Each test gets its own scratch folder. settings_ is declared after scratch_, so member order
// constructs the folder first and then opens settings.ini inside it. ui_ supplies scripted answers
// (numbers, colours, files, a pump callback) and records enables and choices.
class DialogModelTest : public ::testing::Test {
  protected:
    test_support::ScratchFolder scratch_{"quorlin"};
    platform::SettingsStore settings_{scratch_ / "settings.ini"};
    testing::ScriptedUi ui_;
};

TEST_F(DialogModelTest, ThresholdNamesTheOutputFromTheInputStem) {
    QuorlinModel model(settings_, ui_);
    // The header is written before LoadInput so that it sits beside alps.bin when the input is
    // loaded; it describes a 1 by 1 grid.
    scratch_.Write("alps.hdr", "left_map_x =7\nright_map_x =8\nupper_map_y =47\nlower_map_y =46\nnumber_of_rows =1\nnumber_of_columns =1\n");
    model.LoadInput(scratch_.Write("alps.bin", "\0\0"));
    // 75 is zero-padded to four digits, giving alps_0075.bmp once the threshold check is on.
    model.OnThresholdChange("75");
    model.OnThresholdCheck(true);
    EXPECT_EQ(model.state.outputPath, scratch_ / "alps_0075.bmp");
    // A name set by hand is still replaced on the next threshold change while the check is on;
    // 12000 has five digits, so no padding is added.
    model.state.outputPath = scratch_ / "mine_x.bmp";  // a name the user set
    model.OnThresholdChange("12000");
    EXPECT_EQ(model.state.outputPath, scratch_ / "alps_12000.bmp");
    EXPECT_FLOAT_EQ(model.state.threshold, 12000.0f);
    // The map colour index is derived from the new threshold through ColourTableIndex and the
    // default levels.
    EXPECT_EQ(model.state.mapColourIndex, ColourTableIndex(12000.0f, kDefaultThresholds));
    model.OnThresholdCheck(false);
    // Turning the threshold off drops the suffix and returns to the input stem alone.
    EXPECT_EQ(model.state.outputPath, scratch_ / "alps.bmp");

    // a.asc is never written, and after loading it the threshold check cannot be switched on.
    model.LoadInput(scratch_ / "a.asc");
    model.OnThresholdCheck(true);
    EXPECT_FALSE(model.state.thresholdOn);
}

TEST_F(DialogModelTest, ChangeColorsStoresEachLevelUntilCancelled) {
    QuorlinModel model(settings_, ui_);
    // Three numbers but only two colours are scripted; the loop stops when the scripted answers
    // run out, and levels 2 and 15 end up stored.
    ui_.numbers = {-5, 150, 4000};
    ui_.colours = {{1, 2, 3}, {4, 5, 6}};
    model.OnChangeColors();
    EXPECT_EQ(model.state.options.colours[2], (Bgr{1, 2, 3}));
    EXPECT_EQ(model.state.options.colours[15], (Bgr{4, 5, 6}));
    // Key c15-2 in section colors holds 6, the third component of colour 15, so each component is
    // stored under its own key.
    EXPECT_EQ(settings_.GetInt("colors", "c15-2", 0), 6u);
    // Read back at the next start, colour 15 included.
    QuorlinModel next(settings_, ui_);
    EXPECT_EQ(next.state.options.colours[15], (Bgr{4, 5, 6}));
    // Colour 16 of the reloaded model is checked equal to colour 14.
    EXPECT_EQ(next.state.options.colours[16], next.state.options.colours[14]);
}

TEST_F(DialogModelTest, SettingsRoundTripEveryKey) {
    E00Options e = ResetE00Options();
    // The comma operator chains these assignments into one statement.
    e.riversColor = 3, e.lakesColor = 9, e.glaciersColor = 1, e.otherLakesColor = 2, e.islandsColor = 16;
    e.bndPoly = 7, e.bndPolyType = 5, e.lonLatLineType = 4, e.lonLatLineValue = 1234.5f, e.bndVal = -2.25f;
    ASSERT_TRUE(SaveE00Options(settings_, e));
    Thresholds t = kDefaultThresholds;
    t[0] = 50;
    ASSERT_TRUE(SaveThresholds(settings_, t));
    ASSERT_TRUE(SaveColour(settings_, 255, {9, 8, 7}));
    ASSERT_TRUE(SaveReplaceMissing(settings_, true, -100));
    ASSERT_TRUE(SaveLandCover(settings_, 14, 0x123456));
    // A German locale uses a decimal comma. Loading under it must still read the stored reals such
    // as 1234.5 and -2.25. If the locale is not installed, setlocale fails and the load runs under
    // the current locale.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    platform::SettingsStore again(scratch_ / "settings.ini");
    const QuorlinOptions o = LoadQuorlinOptions(again);
    // The C locale is restored before the checks, so later tests and the string comparison run
    // unaffected.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(o.e00, e);
    EXPECT_EQ(o.thresholds, t);
    EXPECT_EQ(o.colours[255], (Bgr{9, 8, 7}));  // a colour stored at 255 is kept
    EXPECT_TRUE(o.replaceMissing);
    EXPECT_EQ(o.replaceMissingValue, -100);
    EXPECT_EQ(o.landCovers[14], 0x123456u);
    // bndVal is written with six decimals, as "%f" produces, and with a point even though it was
    // read under the other locale.
    EXPECT_EQ(again.GetString("E00Options", "bndVal", std::string()), "-2.250000");
}

TEST_F(DialogModelTest, CommandsWaitWhileAnOperationRuns) {
    QuorlinModel model(settings_, ui_);
    std::string body;
    for (int i = 0; i < 30; ++i) body += "5\n";
    // A 1 by 30 ASCII grid of fives, written as g.asc.
    scratch_.Write("g.asc", "ncols 1\nnrows 30\nxllcorner 0\nyllcorner 0\ncellsize 1\n" + body);
    model.LoadInput(scratch_ / "g.asc");
    int refused = 0;
    // The pump runs while the conversion is in progress. Each call asks for a second Convert and a
    // new data file, and tries to close. All of these must be refused, and the queued file is
    // cleared again so it is never consumed.
    ui_.onPump = [&] {
        // A second Convert and a close request while converting.
        ui_.files.push_back({scratch_ / "other.asc", 1});
        model.OnConvert();
        model.OnGetDataFile();
        if (!model.CanClose()) ++refused;
        ui_.files.clear();
    };
    model.OnConvert();
    // The count equals the grid's 30 rows, and every pumped close request was refused.
    EXPECT_EQ(refused, 30);
    EXPECT_TRUE(model.CanClose());
    // The controls were disabled once at the start and re-enabled once at the end.
    EXPECT_EQ(ui_.enables, (std::vector<bool>{false, true}));  // enabled once, at the end
    // No choice was recorded, so the refused OnGetDataFile calls opened no prompt.
    EXPECT_TRUE(ui_.choices.empty());
    // The conversion still finished and wrote g.bin beside g.asc.
    EXPECT_TRUE(fs::exists(scratch_ / "g.bin"));
}

}  // namespace
}  // namespace quorlin

namespace quorlin {
namespace {

// -45.5 latitude splits into south 45° 30′ 0″, and 7.25 longitude into east 7° 15′. Joining
// restores the signed values.
TEST(InputForm, CoordinatesSplitAndJoinByHemisphere) {
    const CoordinateForm f = SplitCoordinates({-45.5, 7.25});
    EXPECT_TRUE(f.south);
    EXPECT_TRUE(f.east);
    EXPECT_EQ(f.latDegrees, 45);
    EXPECT_EQ(f.latMinutes, 30);
    EXPECT_EQ(f.latSeconds, 0.0);
    EXPECT_EQ(f.lonMinutes, 15);
    const auto back = JoinCoordinates(f);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->latitude, -45.5);
    EXPECT_DOUBLE_EQ(back->longitude, 7.25);
    CoordinateForm bad = f;
    // A negative minute makes JoinCoordinates return an empty result instead of a coordinate.
    bad.lonMinutes = -1;
    EXPECT_FALSE(JoinCoordinates(bad));
}

// Each case sets one part through a member pointer and expects the exact message. An empty string
// means accepted, so 180 degrees and 60 seconds are within range, while 200 and 60.5 are not.
TEST(InputForm, EachPartIsCheckedAgainstItsRange) {
    const CoordinateForm sound = SplitCoordinates({-45.5, 7.25});
    struct Case {
        double CoordinateForm::*part;
        double value;
        std::string said;
    } const cases[] = {
        {&CoordinateForm::lonDegrees, 180, ""},
        {&CoordinateForm::latSeconds, 60, ""},
        {&CoordinateForm::lonDegrees, 200, "The longitude's degrees must lie between 0 and 180"},
        {&CoordinateForm::latMinutes, 75, "Minutes and seconds must lie between 0 and 60"},
        {&CoordinateForm::latSeconds, 60.5, "Minutes and seconds must lie between 0 and 60"},
        {&CoordinateForm::lonMinutes, 61, "Minutes and seconds must lie between 0 and 60"},
        {&CoordinateForm::lonSeconds, 99, "Minutes and seconds must lie between 0 and 60"},
        {&CoordinateForm::lonMinutes, -1, "All numbers must be positive"},
    };
    EXPECT_EQ(CoordinateFormProblem(sound), "");
    for (const Case& c : cases) {
        CoordinateForm f = sound;
        // Applying the member pointer writes to the copy f, so sound stays unchanged for every
        // later case.
        f.*c.part = c.value;
        EXPECT_EQ(CoordinateFormProblem(f), c.said) << c.value;
    }
}

// FirstLevelOutOfOrder gives nothing for the default levels. After level 2 is set to 150 it
// reports index 2.
TEST(InputForm, LevelsMustRise) {
    Thresholds t = kDefaultThresholds;
    EXPECT_FALSE(FirstLevelOutOfOrder(t));
    t[2] = 150;
    EXPECT_EQ(FirstLevelOutOfOrder(t), 2);
}

}  // namespace
}  // namespace quorlin
