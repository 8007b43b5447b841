// Loading the elevation model at start-up and from the DEM file command:
// what is installed for other threads, what is stored, which box is shown,
// and that the map is redrawn whatever happened.
#include "map/elevation_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/elevation_model.h"
#include "mapdata/grid_elevation_model.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"

namespace map {
namespace {

// Every text is its id.
const services::StringTable kIdTexts([](unsigned id) { return std::to_wstring(id); });

// Scales degrees into the radians the grid model is queried in; the latitude 46 lies inside the
// header's 45 to 47 band.
constexpr double kRad = mapdata::kGridRadiansPerDegree;

// Describes a grid of 2 rows by 3 columns, six samples. good.bin's 12 bytes give each sample two
// bytes; short.bin's 11 leave the last sample incomplete.
std::string Header(std::string_view title) {
    return "file_title=" + std::string(title) +
           "\nleft_map_x=7\nright_map_x=10\nupper_map_y=47\nlower_map_y=45\n"
           "number_of_rows=2\nnumber_of_columns=3\n";
}

class ElevationFileTest : public ::testing::Test {
  protected:
    // Each test starts from the three pairs of files below and from the stored setting "old", so
    // it can tell whether a choice overwrote that setting.
    ElevationFileTest() : folder_("elevation-file") {
        folder_.Write("good.hdr", Header("good"));
        folder_.Write("good.bin", std::string(12, '\x01'));  // every sample 257 m
        folder_.Write("short.hdr", Header("short"));
        folder_.Write("short.bin", std::string(11, '\x01'));
        folder_.Write("bad.hdr", "number_of_rows=2\n");
        store_.WriteString("Settings", "DEMheaderFile", std::string_view("old"));
    }
    // Loading an empty path empties the slot, as the first start-up case shows, so no model stays
    // installed after the test.
    ~ElevationFileTest() override { LoadElevationModel(L"", slot_); }

    std::wstring PathOf(const char* name) const { return (folder_ / name).wstring(); }
    std::wstring StoredSetting() const {
        return store_.GetString("Settings", "DEMheaderFile", std::wstring_view());
    }
    bool HaveModel() const { return slot_.Current() != nullptr; }

    platform::SettingsStore store_{std::filesystem::path()};
    core::ElevationModelSlot slot_;
    test_support::ScratchFolder folder_;
    platform::ScopedRecordingSink boxes_;
    int redraws_ = 0;
    // Counts its calls, so each test can check that the map was asked to redraw exactly once.
    std::function<void()> redraw_ = [this] { ++redraws_; };
};

TEST_F(ElevationFileTest, StartUpInstallsTheModelForEveryReader) {
    EXPECT_EQ(LoadElevationModel(L"", slot_), ElevationLoad::kNoFile);
    EXPECT_FALSE(HaveModel());
    EXPECT_TRUE(slot_.Source().empty());
    ASSERT_EQ(LoadElevationModel(PathOf("good.hdr"), slot_), ElevationLoad::kLoaded);
    const auto model = slot_.Current();
    ASSERT_TRUE(model);
    // Two bytes of 0x01 read as 257 in either byte order; the expected value is that height times
    // 3.2809, so the model answers in feet.
    EXPECT_FLOAT_EQ(*model->GetElevationAt(-8.0 * kRad, 46.0 * kRad), 257.0F * 3.2809F);
    EXPECT_EQ(LoadElevationModel(PathOf("bad.hdr"), slot_), ElevationLoad::kHeaderUnreadable);
    EXPECT_EQ(LoadElevationModel(PathOf("short.hdr"), slot_), ElevationLoad::kDataUnmappable);
    EXPECT_FALSE(HaveModel());
    // The reader that held the first grid still reads it.
    EXPECT_FLOAT_EQ(*model->GetElevationAt(-8.0 * kRad, 46.0 * kRad), 257.0F * 3.2809F);
    EXPECT_TRUE(boxes_->Boxes().empty());  // start-up's boxes are the frame's
}

TEST_F(ElevationFileTest, CancelChangesNothingButRedraws) {
    ASSERT_EQ(LoadElevationModel(PathOf("good.hdr"), slot_), ElevationLoad::kLoaded);
    // std::nullopt is the dismissed dialog: nothing is loaded or stored and no box is shown, yet
    // the redraw still runs.
    EXPECT_EQ(ApplyDemFileChoice(store_, kIdTexts, std::nullopt, slot_, redraw_),
              ElevationLoad::kNoFile);
    EXPECT_EQ(redraws_, 1);
    EXPECT_TRUE(HaveModel());
    EXPECT_EQ(StoredSetting(), L"old");
    EXPECT_TRUE(boxes_->Boxes().empty());
}

TEST_F(ElevationFileTest, ChoosingAHeader) {
    // Each case gives the header chosen, the load result, whether its path gets stored, whether a
    // model ends up installed, and the string id of the error text.
    const struct {
        const char* header;
        ElevationLoad result;
        bool stored, model;
        int box;  // 0: none
    } cases[] = {
        {"good.hdr", ElevationLoad::kLoaded, true, true, 0},
        {"short.hdr", ElevationLoad::kDataUnmappable, true, false, 2134},
        {"bad.hdr", ElevationLoad::kHeaderUnreadable, false, false, 2133},
        {"missing.hdr", ElevationLoad::kHeaderUnreadable, false, false, 2133},
    };
    for (const auto& c : cases) {
        // The setting, the boxes and the redraw count are reset on each round, so one case's
        // stored path or box cannot carry into the next.
        store_.WriteString("Settings", "DEMheaderFile", std::string_view("old"));
        boxes_->Clear();
        redraws_ = 0;
        EXPECT_EQ(ApplyDemFileChoice(store_, kIdTexts, PathOf(c.header), slot_, redraw_), c.result)
            << c.header;
        // short.hdr is stored although its data fails. A path is refused only when its header
        // cannot be read or found.
        EXPECT_EQ(StoredSetting(), c.stored ? PathOf(c.header) : L"old") << c.header;
        EXPECT_EQ(HaveModel(), c.model) << c.header;
        // The next dialog starts from the header chosen, also a refused one.
        EXPECT_EQ(slot_.Source(), std::filesystem::path(PathOf(c.header))) << c.header;
        EXPECT_EQ(redraws_, 1) << c.header;
        if (c.box == 0) {
            EXPECT_TRUE(boxes_->Boxes().empty()) << c.header;
        } else {
            ASSERT_EQ(boxes_->Boxes().size(), 1u) << c.header;
            // kIdTexts turns an id into its decimal text, so the box shows the case's id and the
            // caption shows 2132.
            EXPECT_EQ(boxes_->Boxes()[0].text, kIdTexts.Text(c.box));
            EXPECT_EQ(boxes_->Boxes()[0].caption, L"2132");
            EXPECT_EQ(boxes_->Boxes()[0].style, platform::mb::kIconHand | platform::mb::kTopmost);
        }
    }
}

TEST_F(ElevationFileTest, TheDialogStartsAtTheCurrentHeader) {
    const DemFileDialog dialog = DemFileDialogFor("/data/terrain/alps.hdr");
    EXPECT_EQ(dialog.title, L"DEM Data info");
    EXPECT_EQ(dialog.defaultExtension, L"hdr");
    EXPECT_EQ(dialog.folder, L"/data/terrain");
    EXPECT_EQ(dialog.fileName, L"alps.hdr");
    const DemFileDialog none = DemFileDialogFor("");
    EXPECT_TRUE(none.folder.empty());
    EXPECT_TRUE(none.fileName.empty());
    // A file at the root gives an empty folder, not a slash.
    EXPECT_TRUE(DemFileDialogFor("/alps.hdr").folder.empty());
}

}  // namespace
}  // namespace map
