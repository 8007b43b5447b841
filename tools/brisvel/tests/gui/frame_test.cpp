// Brisvel's windows under a display: the frame with a shapefile open in its
// two views, the shape bar in symbol and colour mode, the Set Bounds dialog,
// and saving through the frame.
#include "tools/brisvel/gui/brisvel_frame.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

#include "mapdata/text_map_reader.h"
#include "platform/gui/bundle_entry_points.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "testing/installed.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"
#include "tools/brisvel/gui/display_text.h"
#include "tools/brisvel/gui/set_bounds_dialog.h"
#include "tools/brisvel/gui/shape_bar.h"
#include "tools/brisvel/resources/ids/brisvel.h"
#include "tools/brisvel/tests/brisvel_test_support.h"

namespace brisvel {
namespace {

namespace fs = std::filesystem;
namespace bar_ids = xrc::brisvel::shape_bar;
namespace bounds_ids = xrc::brisvel::set_bounds_template;
using testing::Fixture;

const fs::path kShots = KV_BINARY_DIR "/screenshots";

// Each test gets a fresh frame whose settings live in its own scratch folder. boxes_ records every
// message box the frame raises and answers them from a queue.
class BrisvelFrameTest : public ::testing::Test {
  protected:
    // scratch_ is declared before store_, so the folder exists before the store is built on it.
    BrisvelFrameTest()
        : resources_(std::make_shared<const platform::gui::ResourceBundle>(
              &ResourceXrc, &ResourceString, &ResourceImage)),
          store_(scratch_ / "settings") {
        // The frame is owned by its window and never deleted here: the destructor closes it, then
        // processes pending events so that whatever the close queued runs while the fixture still
        // exists.
        frame_ = new CBrisvelMainFrame(store_, {});
        EXPECT_TRUE(frame_->Loaded());
        // No file dialog waits for an answer when a test leaves additions.
        frame_->chooseMapName = [] { return std::optional<fs::path>(); };
        frame_->Show();
    }
    ~BrisvelFrameTest() override {
        frame_->Close(true);
        wxTheApp->ProcessPendingEvents();
    }

    // Three polygons: a square with a square hole (the part after "+"), a second square, and a
    // triangle. Two share the name "Lake". Together they span longitudes 10..12 and latitudes
    // 45..46.6, the box checked in the saving test.
    fs::path Areas() {
        Fixture areas(scratch_ / "areas", "polygon");
        areas
            .Add(
                "10 45 10 46 11 46 11 45 10 45 + 10.25 45.25 10.75 45.25 10.75 45.75 10.25 45.75 "
                "10.25 45.25",
                "Lake")
            .Add("11.5 45.2 11.5 45.8 12 45.8 12 45.2 11.5 45.2", "Wood")
            .Add("10.2 46.2 12 46.6 11 45.1", "Lake");
        EXPECT_TRUE(areas.Ok());
        return areas.Shp();
    }
    // Points with a height in metres each. The first one, 4478, is the elevation the bar shows on
    // opening.
    fs::path Peaks() {
        Fixture peaks(scratch_ / "peaks", "pointz");
        peaks.Add("-z 7.25 46.5 4478", "Matterhorn")
            .Add("-z 7.9 46.55 4158", "Jungfrau")
            .Add("-z 7.5 46.0 2000", "Hut");
        EXPECT_TRUE(peaks.Ok());
        return peaks.Shp();
    }

    test_support::ScratchFolder scratch_{"kv-brisvel-gui"};
    platform::gui::ResourceBundleInstallation resources_;
    platform::SettingsStore store_;
    platform::ScopedRecordingSink boxes_;
    CBrisvelMainFrame* frame_ = nullptr;
};

// A polygon file puts the bar in colour mode: the note is hidden, and the counter starts at the
// first of the three shapes.
TEST_F(BrisvelFrameTest, AShapefileOpensInTwoViewsAndTheBarShowsItsColours) {
    ASSERT_TRUE(frame_->OpenShapefile(Areas()));
    auto* page = dynamic_cast<wxSplitterWindow*>(frame_->ShownPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsSplit());
    auto& bar = frame_->Bar();
    EXPECT_EQ(dynamic_cast<wxStaticText*>(bar.FindWindow(bar_ids::kListCaption))->GetLabel(),
              "Fill Color");
    EXPECT_TRUE(bar.FindWindow(bar_ids::kNoFill)->IsShown());
    EXPECT_FALSE(bar.FindWindow(bar_ids::kNote)->IsShown());
    EXPECT_EQ(dynamic_cast<wxStaticText*>(bar.FindWindow(bar_ids::kCounter))->GetLabel(),
              "Shape 1 of 3");
    frame_->BarModel().SelectListEntry(8);
    // Each Add click appends one object, so two clicks leave two additions.
    bar.Click(bar_ids::kAdd);
    bar.Click(bar_ids::kAdd);
    EXPECT_EQ(frame_->BarModel().Document()->Added().size(), 2U);
    EXPECT_TRUE(platform::gui::SaveScreenshot(*frame_, kShots / "brisvel_frame_colours.png"));
}

// A point file puts the bar in symbol mode, with the note and the feet control shown.
TEST_F(BrisvelFrameTest, APointFileShowsSymbolsNoteAndElevation) {
    ASSERT_TRUE(frame_->OpenShapefile(Peaks()));
    auto& bar = frame_->Bar();
    EXPECT_EQ(dynamic_cast<wxStaticText*>(bar.FindWindow(bar_ids::kListCaption))->GetLabel(),
              "Map Symbol");
    EXPECT_TRUE(bar.FindWindow(bar_ids::kNote)->IsShown());
    EXPECT_TRUE(bar.FindWindow(bar_ids::kFeet)->IsShown());
    EXPECT_EQ(dynamic_cast<wxStaticText*>(bar.FindWindow(bar_ids::kElevation))->GetLabel(),
              "Elevation: 4478 [m]");
    frame_->BarModel().SelectListEntry(3);
    bar.Click(bar_ids::kAdd);
    // The first entry of the symbol list adds a label rather than a symbol.
    frame_->BarModel().SelectListEntry(0);  // a label
    bar.Click(bar_ids::kAdd);
    EXPECT_TRUE(platform::gui::SaveScreenshot(*frame_, kShots / "brisvel_frame_symbols.png"));
}

// Saving asks for a name and then bounds, writes the map, and keeps the bounds in settings.
// Closing with an unsaved addition asks to save first.
TEST_F(BrisvelFrameTest, SavingAsksForANameAndBoundsAndClosingOffersToSave) {
    ASSERT_TRUE(frame_->OpenShapefile(Areas()));
    frame_->Bar().Click(bar_ids::kAdd);
    int boundsAsked = 0;
    frame_->chooseMapName = [this] { return std::optional<fs::path>(scratch_ / "out.map"); };
    // The stub is handed the file's box, and what it writes into bounds decides the header. That
    // is why the saved text starts from 44 and -13, not from the box.
    frame_->chooseBounds = [&](core::GeoBox& bounds, const core::GeoBox& box) {
        ++boundsAsked;
        EXPECT_EQ(box, (core::GeoBox{10.0F, 45.0F, 12.0F, 46.6F}));
        bounds = {47.0F, 44.0F, 13.0F, 9.0F};
        return true;
    };
    frame_->SaveShown(false);
    EXPECT_EQ(boundsAsked, 1);
    EXPECT_EQ(testing::ReadText(scratch_ / "out.map").substr(0, 20), "44.000000,0,0,-13.00");
    // Kept for the next run.
    platform::SettingsStore reread(scratch_ / "settings");
    EXPECT_EQ(reread.GetInt("Settings", "BoundsMaxLon", 0), 0x41500000U);
    frame_->Bar().Click(bar_ids::kAdd);
    // The close finds the unsaved addition and asks "Save file?", and No discards it. The two
    // boxes are therefore the save's report and this question.
    boxes_->QueueAnswer(platform::kIdNo);
    frame_->CloseShown();
    EXPECT_EQ(frame_->DocumentCount(), 0U);
    ASSERT_EQ(boxes_->Boxes().size(), 2U);
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"Map saved");
    EXPECT_EQ(boxes_->Boxes()[1].caption, L"Save file?");
    // With no document left, the counter falls back to its unknown state and the symbol list is
    // hidden.
    EXPECT_EQ(dynamic_cast<wxStaticText*>(frame_->Bar().FindWindow(bar_ids::kCounter))->GetLabel(),
              " Shape 0 of unknown");
    EXPECT_FALSE(frame_->Bar().FindWindow(bar_ids::kSymbolList)->IsShown());
}

// The frame shows why a shapefile cannot be opened, and asks before it
// opens a damaged one.
TEST_F(BrisvelFrameTest, AShapefileThatCannotBeOpenedIsToldAndADamagedOneAskedFor) {
    // A missing table only damages the file, so the frame asks first: No refuses the opening and
    // Yes opens it. An index that is not one is fatal, so a File Error box is shown with no
    // question and the document count stays at 1.
    const fs::path shp = Areas();
    const fs::path table = fs::path(shp).replace_extension(".dbf");
    const std::string kept = testing::ReadText(table);
    fs::remove(table);
    boxes_->QueueAnswer(platform::kIdNo);
    EXPECT_FALSE(frame_->OpenShapefile(shp));
    boxes_->QueueAnswer(platform::kIdYes);
    EXPECT_TRUE(frame_->OpenShapefile(shp));
    EXPECT_EQ(frame_->DocumentCount(), 1U);
    // A few text bytes replace the index, too short for a valid header.
    std::ofstream(fs::path(shp).replace_extension(".shx"), std::ios::binary | std::ios::trunc)
        << "not an index";
    EXPECT_FALSE(frame_->OpenShapefile(shp));
    EXPECT_EQ(frame_->DocumentCount(), 1U);
    const auto boxes = boxes_->Boxes();
    // The three boxes are the two questions about the missing table and the final refusal.
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_EQ(boxes[0].caption, L"Damaged shapefile");
    EXPECT_NE(boxes[0].text.find(L"Its table areas.dbf is missing: every name will be empty."),
              std::wstring::npos);
    EXPECT_EQ(boxes[2].caption, L"File Error");
    EXPECT_EQ(boxes[2].text,
              L"File: areas.shp\nIts index file areas.shx is damaged or cut short.\n\nThe "
              L"shapefile cannot be opened.");
    // The table is written back from the text kept before it was removed.
    std::ofstream(table, std::ios::binary) << kept;
}

// A point layer turned to UTM by the GDAL tools is refused before anything
// is asked or written; the same layer in longitudes and latitudes is saved,
// told, and loaded by the flight computer's map reader.
TEST_F(BrisvelFrameTest, AProjectedShapefileIsRefusedAndASavedMapIsToldAndLoads) {
    // The test is skipped rather than failed where ogr2ogr is not installed.
    if (!test_support::Installed({"ogr2ogr"})) GTEST_SKIP() << "ogr2ogr is missing";
    Fixture points(scratch_ / "points", "point");
    points.Add("9.1 45.4", "Brera").Add("9.2 45.5", "Monza").Add("9.0 45.3", "Pavia");
    ASSERT_TRUE(points.Ok());
    const fs::path utm = scratch_ / "butm.shp";
    // This reprojects the points from longitude and latitude (EPSG:4326) into a UTM system
    // (EPSG:32632), so ogr2ogr writes a ".prj" naming a projected system.
    ASSERT_TRUE(testing::Run("ogr2ogr -s_srs EPSG:4326 -t_srs EPSG:32632 " +
                             testing::Quote(utm.string()) + " " +
                             testing::Quote(points.Shp().string())));
    // The refusal comes from the ".prj" alone: one File Error box, and no document is opened.
    EXPECT_FALSE(frame_->OpenShapefile(utm));
    EXPECT_EQ(frame_->DocumentCount(), 0U);
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"File Error");
    const std::wstring refusal = boxes_->Boxes()[0].text;
    EXPECT_TRUE(refusal.starts_with(
        L"File: butm.shp\nIts coordinates are not longitudes and latitudes: its "
        L"projection file butm.prj names the projected system \""))
        << refusal;
    EXPECT_NE(refusal.find(L"UTM"), std::wstring::npos) << refusal;

    ASSERT_TRUE(frame_->OpenShapefile(points.Shp()));
    frame_->Bar().Click(bar_ids::kAdd);
    frame_->Bar().Click(bar_ids::kAdd);
    const fs::path map = scratch_ / "points.map";
    frame_->chooseMapName = [&] { return std::optional<fs::path>(map); };
    // The stub accepts the offered bounds unchanged.
    frame_->chooseBounds = [](core::GeoBox&, const core::GeoBox&) { return true; };
    frame_->SaveShown(false);
    ASSERT_EQ(boxes_->Boxes().size(), 2U);
    EXPECT_EQ(boxes_->Boxes()[1].caption, L"Map saved");
    EXPECT_EQ(boxes_->Boxes()[1].text,
              L"File: " + map.wstring() + L"\n\nThe map holds the 2 added objects.");
    mapdata::MapReadContext read;
    ASSERT_TRUE(mapdata::ReadMapAt(map, read));
    // The map reader spreads objects over three lists, so only their sum is checked against the
    // two additions.
    EXPECT_EQ(read.general.size() + read.symbols17.size() + read.symbols27.size(), 2U);
}

// The bar follows the file opened last. Once that file closes, the bar has no document even though
// another file is still shown.
TEST_F(BrisvelFrameTest, TheBarWorksOnTheFileOpenedLastUntilItCloses) {
    ASSERT_TRUE(frame_->OpenShapefile(Areas()));
    ASSERT_TRUE(frame_->OpenShapefile(Peaks()));
    EXPECT_EQ(frame_->DocumentCount(), 2U);
    EXPECT_EQ(frame_->BarModel().Document()->FileName(), "peaks.shp");
    frame_->CloseShown();
    EXPECT_EQ(frame_->DocumentCount(), 1U);
    EXPECT_EQ(frame_->BarModel().Document(), nullptr);
    // No box appears, so Next quietly does nothing.
    frame_->Bar().Click(bar_ids::kNext);  // Next does nothing without a current file
    EXPECT_TRUE(boxes_->Boxes().empty());
    ASSERT_NE(frame_->ShownPage(), nullptr);
}

// Bytes that are valid UTF-8 are shown as such, and any others are read as Windows-1252. "\xC9"
// alone shows as É, and "\x80" shows as the euro sign.
TEST(DisplayText, Utf8IsShownAsUtf8AndOtherBytesAsWindows1252) {
    EXPECT_EQ(DisplayText("\xC9"
                          "cole"),
              wxString::FromUTF8("\xC3\x89"
                                 "cole"));
    EXPECT_EQ(DisplayText("\xC3\x89"
                          "cole"),
              wxString::FromUTF8("\xC3\x89"
                                 "cole"));
    EXPECT_EQ(DisplayText("\x80"), wxString::FromUTF8("\xE2\x82\xAC"));
    // An edit is stored in the form the text had.
    EXPECT_EQ(StoredText(wxString::FromUTF8("\xC3\x89"
                                            "t\xC3\xA9"),
                         "\xC9"
                         "cole"),
              "\xC9"
              "t\xE9");
    EXPECT_EQ(StoredText(wxString::FromUTF8("\xC3\x89"
                                            "t\xC3\xA9"),
                         "Ecole"),
              "\xC3\x89"
              "t\xC3\xA9");
}

TEST_F(BrisvelFrameTest, SetBoundsShowsTheBoxAndReadsDegreesMinutesAndHemispheres) {
    CSetBoundsDlg dialog(frame_, core::GeoBox{-3.25F, -45.5F, 10.0F, 46.0F},
                         core::GeoBox{-4.0F, -45.5F, 12.0F, 47.5F});
    ASSERT_TRUE(dialog.Loaded());
    dialog.InitDialog();
    EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(bounds_ids::kMinLatInFile))->GetLabel(),
              "45:30.000 S");
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(bounds_ids::kMinLatMinutes))->GetValue(),
              "30");
    EXPECT_EQ(
        dynamic_cast<wxChoice*>(dialog.FindWindow(bounds_ids::kMinLonHemisphere))->GetSelection(),
        1);
    EXPECT_TRUE(platform::gui::SaveScreenshot(dialog, kShots / "brisvel_set_bounds.png"));
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(bounds_ids::kMaxLatDegrees))->SetValue("50");
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(bounds_ids::kMaxLatMinutes))->SetValue("15");
    // 50 degrees 15 minutes is accepted as 50.25, and the other bounds come back unchanged.
    ASSERT_TRUE(dialog.Accept());
    EXPECT_EQ(dialog.Result(), (core::GeoBox{-3.25F, -45.5F, 10.0F, 50.25F}));
    // A longitude of 181 is out of range, so Accept refuses it.
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(bounds_ids::kMaxLonDegrees))->SetValue("181");
    EXPECT_FALSE(dialog.Accept());
}

// Minutes show to a thousandth, as the file's box beside them; accepted as
// shown, a bound keeps the value it had.
TEST_F(BrisvelFrameTest, SetBoundsShowsMinutesToAThousandthAndKeepsThemAsShown) {
    // The fractions here work out as 0.03 × 60 = 1.8 minutes for both 45.03 and 9.03, and 0.5 × 60
    // = 30 for 10.5. None of them is exact in float, so the minutes are rounded to a thousandth:
    // "45:1.800" in the label and "1.8" in the field.
    const core::GeoBox bounds{9.03F, 45.03F, 10.5F, 46.0F};
    CSetBoundsDlg dialog(frame_, bounds, bounds);
    ASSERT_TRUE(dialog.Loaded());
    dialog.InitDialog();
    const auto minutes = [&](int id) {
        return dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue();
    };
    EXPECT_EQ(minutes(bounds_ids::kMinLatMinutes), "1.8");
    EXPECT_EQ(minutes(bounds_ids::kMinLonMinutes), "1.8");
    EXPECT_EQ(minutes(bounds_ids::kMaxLonMinutes), "30");
    EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(bounds_ids::kMinLatInFile))->GetLabel(),
              "45:1.800 N");
    ASSERT_TRUE(dialog.Accept());
    // A bound accepted as shown keeps the value a round trip through the shown degrees and minutes
    // gives, compared here through SetBoundsValues rather than as a raw float.
    EXPECT_EQ(dialog.Result(), SetBoundsValues::From(bounds).ToBounds());
    dynamic_cast<wxTextCtrl*>(dialog.FindWindow(bounds_ids::kMinLatMinutes))->SetValue("1.5");
    ASSERT_TRUE(dialog.Accept());
    // Typing 1.5 minutes gives 45 + 1.5 / 60 = 45.025.
    EXPECT_EQ(dialog.Result().south, 45.025F);
}

}  // namespace
}  // namespace brisvel
