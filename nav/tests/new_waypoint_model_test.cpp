// The new-waypoint dialog's rules without its window: the name and comment
// fields, the position checks, and what OK writes.
#include "nav/new_waypoint_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/angles.h"
#include "core/settings_values.h"
#include "nav/tests/waypoint_test_support.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "nav/waypoint_store.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "resources/ids/strings_task_dialogs.h"
#include "services/string_table.h"

namespace nav {
namespace {

// Each string id becomes "#" followed by its number, so id 12 reads L"#12". A test can then
// compare a box's text with kStrings.Text(id) without a real string table.
const services::StringTable kStrings([](unsigned id) { return L"#" + std::to_wstring(id); });

TEST(NewWaypointFieldsTest, TheNameFieldCarriesTheMapValues) {
    struct Case {
        std::wstring text;
        std::wstring name;
        core::MapExtension extension;
    };
    // Each case pairs the typed text with the name and the six extension values expected. Text
    // with no comma leaves the extension at its default. A name longer than 19 letters keeps only
    // its first 19.
    const std::vector<Case> cases{
        {L"x, 3^1.5,2.5", L"x", {3.0F, 1.5F, 2.5F, 1.0F, 0.0F, 0.0F}},
        {L"Hill, 7,2,3,4,5", L"Hill", {7.0F, 2.0F, 3.0F, 0.0F, 4.0F, 5.0F}},
        {L"Three values, 3,1.5", L"Three values", {3.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F}},
        {L"Full\xFF0C 2", L"Full", {2.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.0F}},
        {L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", L"ABCDEFGHIJKLMNOPQRS", {}},
        {L"Plain", L"Plain", {}},
    };
    for (const Case& c : cases) {
        const NameAndExtension parsed = ParseNameField(c.text);
        EXPECT_EQ(parsed.name, c.name) << c.text;
        EXPECT_EQ(parsed.extension, c.extension) << c.text;
    }
    // ExtensionText writes the caret form when the fourth value is 1.0F. It rounds 1.5 and 2.5 to
    // 2, so its text does not give back the exact values parsed above.
    EXPECT_EQ(ExtensionText({3.0F, 1.5F, 2.5F, 1.0F, 0.0F, 0.0F}), L", 3^2,2");
    EXPECT_EQ(ExtensionText({7.0F, 2.0F, 3.0F, 0.0F, 0.0F, 0.0F}), L", 7,2,3");
}

TEST(NewWaypointFieldsTest, TheCommentFieldGivesImageAndSoundLines) {
    // Leading blanks go and the backslash ending a line is dropped. The "#i" and "#S" lines leave
    // the comment and fill image and sound, and the comment keeps no trailing line break.
    const CommentAndAttachments parsed =
        ParseCommentField(L"  first\r\nsecond\\\r\n#ipic.bmp\r\n#S alarm.wav\r\n");
    EXPECT_EQ(parsed.comment, L"first\r\nsecond");
    EXPECT_EQ(parsed.image, L"pic.bmp");
    EXPECT_EQ(parsed.sound, L"alarm.wav");
    EXPECT_EQ(ParseCommentField(L"").comment, L"");
}

TEST(NewWaypointFieldsTest, MapPointLinesAndCodes) {
    // Latitude and longitude are written with seven decimals and zero minutes and seconds, then
    // the code. A nonzero symbol is appended, as 5 is here, and symbol 0 is left out.
    EXPECT_EQ(FormatMapPointLines(47.5, -8.25, -2, 5, L"", L""),
              L"47.5000000,0,0,-8.2500000,0,0,-2,5\r\n");
    EXPECT_EQ(FormatMapPointLines(47.5, 8.25, -1, 0, L"", L""),
              L"47.5000000,0,0,8.2500000,0,0,-1\r\n");
    EXPECT_EQ(FormatMapPointLines(1.5, 2.0, 3, 0, L"Tower", L""),
              L"1.5000000,0,0,2.0000000,0,0,3,Tower\r\n");
    // For code -5 the name follows a backslash, the comment goes on its own line, and an empty
    // line closes the entry.
    EXPECT_EQ(FormatMapPointLines(1.5, 2.0, -5, 0, L"Area", L"note"),
              L"1.5000000,0,0,2.0000000,0,0,-5,\\Area\r\nnote\r\n\r\n");
    // With 9 as the top code, stepping from 1 down skips 0, stepping from -7 down stays at -7, and
    // stepping from 9 up stays at 9.
    EXPECT_EQ(StepMapCode(1, -1, 9), -1);   // 0 skipped
    EXPECT_EQ(StepMapCode(-7, -1, 9), -7);  // -8..-10 never
    EXPECT_EQ(StepMapCode(9, 1, 9), 9);
    // 47.999999 rounds to 48°0'0" rather than giving 47°59'59.9964".
    const DmsFields dms = SplitDegrees(47.999999);
    EXPECT_EQ(dms.degrees, 48.0);
    EXPECT_EQ(dms.minutes, 0.0);
    EXPECT_EQ(dms.seconds, 0.0);
    const DmsFields half = SplitDegrees(7.25);  // an edit keeps the position
    EXPECT_EQ(half.degrees, 7.0);
    EXPECT_EQ(half.minutes, 15.0);
    EXPECT_EQ(half.seconds, 0.0);
    // 1°0'59.96" rounds its seconds into the next minute, so the seconds field reads 0 and never
    // 60.
    EXPECT_DOUBLE_EQ(SplitDegrees(1.0 + 59.96 / 3600.0).seconds, 0.0);  // never 60.0
}

TEST(NewWaypointFieldsTest, EachMapCodeClassShowsItsControlsAndPattern) {
    struct Case {
        int code;
        MapCodeControls controls;
        std::wstring_view pattern;
    };
    // Codes -7, -6 and -4 bring a name pattern, -5 brings neither controls nor pattern, -3 and -1
    // show the pen, and positive codes show the symbol.
    const std::vector<Case> cases{
        {-7, {}, kZoneLimitsPreset}, {-6, {}, kArcsPreset},       {-5, {}, L""},
        {-4, {}, kArcsPreset},       {-3, {.pen = true}, L""},    {-1, {.pen = true}, L""},
        {1, {.symbol = true}, L""},  {25, {.symbol = true}, L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlsForMapCode(c.code), c.controls) << c.code;
        EXPECT_EQ(PresetNameForMapCode(c.code), c.pattern) << c.code;
    }
}

// SetMapCode returns true only when it replaced the name. Once the pilot has typed a name, the
// code still changes but the name stays.
TEST(NewWaypointFieldsTest, AMapCodeFillsOnlyANameThePilotDidNotWrite) {
    NewWaypointModel model(true, true, kStrings);
    EXPECT_TRUE(model.SetMapCode(-6));
    EXPECT_EQ(model.fields.name, kArcsPreset);
    EXPECT_TRUE(model.SetMapCode(-7));
    EXPECT_EQ(model.fields.name, kZoneLimitsPreset);
    EXPECT_TRUE(model.SetMapCode(-5));  // a label: the pattern goes
    EXPECT_EQ(model.fields.name, L"");
    model.fields.name = L"Ridge";
    EXPECT_FALSE(model.SetMapCode(-7));
    EXPECT_EQ(model.fields.name, L"Ridge");
    EXPECT_EQ(model.fields.mapCode, -7);
}

TEST(NewWaypointFieldsTest, StartsAtTheGlidersPositionAndAltitude) {
    // 46 deg 30' S, 7 deg 15' E (longitudes positive west), 3000 ft.
    core::WaypointRecord fix(-46.5 * core::kRadiansPerDegree, -7.25 * core::kRadiansPerDegree,
                             false);
    fix.altitude = 3000.0F;
    fix.altitudeKnown = true;
    // With the first flag true, the 3000 ft fix becomes 914: 3000 × 0.3048 is 914.4, and the field
    // keeps 914.
    NewWaypointModel metres(true, false, kStrings);
    metres.StartAt(fix);
    const NewWaypointFields& f = metres.fields;
    EXPECT_EQ(f.northSouth, 1);
    EXPECT_EQ(f.eastWest, 0);
    EXPECT_EQ(f.latDegrees, 46.0);
    EXPECT_EQ(f.latMinutes, 30.0);
    EXPECT_EQ(f.lonDegrees, 7.0);
    EXPECT_EQ(f.lonMinutes, 15.0);
    EXPECT_EQ(f.altitude, 914.0F);
    NewWaypointModel feet(false, false, kStrings);
    fix.altitudeKnown = false;
    feet.StartAt(fix);
    // An unknown altitude leaves -1, the value the dialog treats as no altitude.
    EXPECT_EQ(feet.fields.altitude, -1.0F);
    NewWaypointModel mapPoint(true, true, kStrings);
    fix.altitudeKnown = true;
    mapPoint.StartAt(fix);
    EXPECT_EQ(mapPoint.fields.latDegrees, 46.0);
    EXPECT_EQ(mapPoint.fields.name, L"");  // the altitude is no map-point field
}

class NewWaypointModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file holds one entry, Home, under a metres header. Opening it must make it the
        // chosen file, 1.
        path_ = folder_.Write("new.dta", "ALT[M]\r\nHome,47,0,0,-8,0,0,400\r\n");
        std::wstring path = testing::Wide(path_);
        ASSERT_EQ(OpenWaypointFile(store_, path, true, true, false).chosen, 1);
    }
    void TearDown() override { CloseWaypoints(store_, 1000); }
    // This builds a waypoint model with the first flag true and the second false, at 46°30' on the
    // default hemisphere and 7°0' with eastWest 0. The written lines show 46.5 and -7.0.
    NewWaypointModel Model(const std::wstring& name, float altitude) const {
        NewWaypointModel model(true, false, kStrings);
        model.fields.name = name;
        model.fields.altitude = altitude;
        model.fields.latDegrees = 46.0;
        model.fields.latMinutes = 30.0;
        model.fields.lonDegrees = 7.0;
        model.fields.eastWest = 0;
        return model;
    }
    int IndexOf(std::wstring_view name) const {
        // The list is read under its lock. The result is -1 when no entry has the name.
        const platform::CriticalSectionLock lock(store_.listLock);
        for (int i = 0; i < store_.list.Count(); ++i)
            if (store_.list.At(i)->record.name.View() == name) return i;
        return -1;
    }
    std::string File() const { return testing::ReadBytes(path_); }

    testing::ScratchFolder folder_;
    std::filesystem::path path_;
    platform::ScopedRecordingSink boxes_;
    const core::SharedText soundFolder_{};
    core::ElevationModelSlot terrain_;
    platform::SettingsStore settings_{""};
    WaypointStore store_{settings_, soundFolder_, terrain_};
};

TEST_F(NewWaypointModelTest, AddsInMetresAndEditingCommentsTheOldLineOut) {
    NewWaypointModel model = Model(L"Peak", 3000.0F);
    // Marker 1 puts a caret before the name in the written line. The altitude carries the file's
    // unit, M.
    model.fields.marker = 1;
    const NewWaypointResult added = model.Accept(store_, settings_, nullptr);
    ASSERT_EQ(added.outcome, NewWaypointOutcome::kAdded);
    EXPECT_NE(File().find("^Peak,46.5000000,0,0,-7.0000000,0,0,3000M\r\n"), std::string::npos)
        << File();
    EXPECT_EQ(IndexOf(L"Peak"), added.index);
    // Accept stores the east/west choice in the settings. The default of 9 would show if nothing
    // were written.
    EXPECT_EQ(settings_.GetInt("Settings", "EastWest", 9), 0U);

    NewWaypointModel edit = Model(L"Summit", 3100.0F);
    // Editing comments the old line out with ";", appends the new line, and replaces Peak in the
    // list.
    edit.editIndex = added.index;
    ASSERT_EQ(edit.Accept(store_, settings_, nullptr).outcome, NewWaypointOutcome::kAdded);
    EXPECT_NE(File().find(";Peak,"), std::string::npos) << File();
    EXPECT_NE(File().find("Summit,46.5000000,0,0,-7.0000000,0,0,3100M\r\n"), std::string::npos);
    EXPECT_EQ(IndexOf(L"Peak"), -1);
    EXPECT_GE(IndexOf(L"Summit"), 0);
}

TEST_F(NewWaypointModelTest, AFailedAppendKeepsTheOldLineAndEntry) {
    const int home = IndexOf(L"Home");
    ASSERT_GE(home, 0);
    // With the store's file opened for reading beforehand, Accept refuses with the not-written
    // box. Neither the file nor Home's index changes.
    ASSERT_TRUE(store_.file.OpenWaypoints(testing::Wide(path_), core::OpenMode::kRead));
    const std::string before = File();
    NewWaypointModel edit = Model(L"Home2", 500.0F);
    edit.editIndex = home;
    const NewWaypointResult result = edit.Accept(store_, settings_, nullptr);
    EXPECT_EQ(result.outcome, NewWaypointOutcome::kRefused);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(IndexOf(L"Home"), home);
    ASSERT_TRUE(result.box);
    EXPECT_EQ(result.box->text, kStrings.Text(ids::kIdsWaypointNotWritten));
}

TEST_F(NewWaypointModelTest, RefusalsLeaveEverythingAlone) {
    struct Case {
        const char* what;
        std::wstring name;
        double latDegrees;
        double lonDegrees;
        int focus;
    };
    const Case cases[] = {
        {"latitude beyond the pole", L"X", 90.0 + 1.0 / 60.0, 7.0, kLatitudeDegreesEdit},
        {"longitude beyond 180", L"X", 46.0, 180.5, kLongitudeDegreesEdit},
        {"only commas and blanks", L" , ,\t", 46.0, 7.0, kNameEdit},
    };
    const std::string before = File();
    for (const Case& c : cases) {
        NewWaypointModel model = Model(c.name, 100.0F);
        model.fields.latMinutes = 0.0;
        model.fields.latDegrees = c.latDegrees;
        model.fields.lonDegrees = c.lonDegrees;
        const NewWaypointResult result = model.Accept(store_, settings_, nullptr);
        EXPECT_EQ(result.outcome, NewWaypointOutcome::kRefused) << c.what;
        EXPECT_EQ(result.focus, c.focus) << c.what;
        ASSERT_TRUE(result.box) << c.what;
        // Each refusal returns a hand-icon, topmost box for the caller to show. The empty
        // recording sink proves nothing was shown here.
        EXPECT_EQ(result.box->style, platform::mb::kIconHand | platform::mb::kTopmost) << c.what;
    }
    EXPECT_EQ(File(), before);
    EXPECT_TRUE(boxes_->Boxes().empty());  // the dialog shows them

    // A name commented out is neither written nor listed.
    NewWaypointModel hidden = Model(L";Hidden", 100.0F);
    EXPECT_EQ(hidden.Accept(store_, settings_, nullptr).outcome,
              NewWaypointOutcome::kNothingWritten);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(IndexOf(L";Hidden"), -1);
}

TEST_F(NewWaypointModelTest, ThePoleAndTheStartUpPosition) {
    // An altitude of -1000 at the pole leads to the start-up position question. Answering yes
    // makes Accept store InitLatitude and InitLongitude instead of a waypoint.
    NewWaypointModel model = Model(L"Pole", -1000.0F);
    model.fields.latDegrees = 90.0;
    model.fields.latMinutes = 0.0;
    ASSERT_TRUE(model.StartupPositionQuestion());
    ASSERT_TRUE(model.ConfirmAltitude(true));  // yes, the start-up position
    EXPECT_EQ(model.Accept(store_, settings_, nullptr).outcome,
              NewWaypointOutcome::kInitialPosition);
    const platform::SettingsStore& store = settings_;
    EXPECT_EQ(store.GetString("Options\\Miscellaneous", "InitLatitude", std::string_view()),
              "90.000000");  // 89.99999999 as "%.6lf" has it
    // An entered 90° is held as 89.99999999, which "%.6lf" prints as 90.000000. On the south and
    // east sides the signs flip to -89.99999999 and -179.99999999.
    EXPECT_EQ(EnteredDegrees(model.fields).latitude, 89.99999999);
    NewWaypointFields southEast;
    southEast.latDegrees = 90.0;
    southEast.northSouth = 1;
    southEast.lonDegrees = 180.0;
    southEast.eastWest = 0;
    EXPECT_EQ(EnteredDegrees(southEast).latitude, -89.99999999);
    EXPECT_EQ(EnteredDegrees(southEast).lonWest, -179.99999999);
    EXPECT_EQ(store.GetString("Options\\Miscellaneous", "InitLongitude", std::string_view()),
              "-7.000000");

    // -2000 without the start-up answer is not confirmed. 500 asks nothing and passes.
    EXPECT_FALSE(Model(L"Deep", -2000.0F).ConfirmAltitude(false));
    EXPECT_FALSE(Model(L"High", 500.0F).StartupPositionQuestion());
    EXPECT_TRUE(Model(L"High", 500.0F).ConfirmAltitude(false));  // nothing to confirm

    // Altitude -1: asked (yes goes back to the field); no writes none.
    NewWaypointModel none = Model(L"NoAlt", -1.0F);
    // Only altitude -1 brings the yes/no question. Accepting anyway writes the line with no
    // altitude field.
    const auto question = none.NoAltitudeQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->style,
              platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost);
    EXPECT_FALSE(Model(L"Alt", 100.0F).NoAltitudeQuestion());
    EXPECT_EQ(none.Accept(store_, settings_, nullptr).outcome, NewWaypointOutcome::kAdded);
    EXPECT_NE(File().find("NoAlt,46.5000000,0,0,-7.0000000,0,0\r\n"), std::string::npos) << File();
}

// The fake records appended text and each made element as "name:code". It reports 9 symbols and is
// always writable.
class FakeMapFile final : public MapPointFile {
  public:
    bool Writable() const override { return true; }
    bool Append(std::wstring_view text) override {
        written += text;
        return true;
    }
    int SymbolCount() const override { return 9; }
    void MakeElement(const core::WaypointRecord& record, int code, int) override {
        elements.push_back(std::wstring(record.name.View()) + L":" + std::to_wstring(code));
    }
    std::wstring written;
    std::vector<std::wstring> elements;
};

TEST_F(NewWaypointModelTest, MapPointsGoToTheMapFile) {
    auto map = std::make_shared<FakeMapFile>();
    NewWaypointModel model(true, true, kStrings);
    model.fields.name = L"Mast";
    model.fields.mapCode = 4;
    model.fields.latDegrees = 46.0;
    model.fields.lonDegrees = 7.0;
    model.fields.eastWest = 0;
    model.fields.comment = L"red light";
    // A map point's text goes to the map file, none of it to the waypoint file, and one element is
    // made for it.
    EXPECT_EQ(model.Accept(store_, settings_, map.get()).outcome, NewWaypointOutcome::kMapPoint);
    EXPECT_EQ(map->written, L"46.0000000,0,0,-7.0000000,0,0,4,\\Mast\r\nred light\r\n\r\n");
    EXPECT_EQ(map->elements, (std::vector<std::wstring>{L"Mast:4"}));

    model.fields.mapCode = 0;
    // Map code 0 is refused with focus on the altitude edit.
    EXPECT_EQ(model.Accept(store_, settings_, map.get()).focus, kAltitudeEdit);
}

}  // namespace
}  // namespace nav
