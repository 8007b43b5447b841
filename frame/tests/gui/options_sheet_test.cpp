// The options sheet from the real resource bundle: page order, what OK and
// Cancel keep, refusals, scrolling and screenshots.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <numbers>
#include <string>

#include "core/settings_values.h"
#include "frame/options/options_page.h"
#include "frame/options/options_sheet.h"
#include "frame/options/view_link.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/test_objects.h"
#include "frame/tests/test_settings.h"
#include "glide/settings_values.h"
#include "gps/settings_values.h"
#include "map/map_view_settings.h"
#include "nav/settings_values.h"
#include "nav/team_code.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "resources/ids/options_general.h"
#include "resources/ids/options_more.h"
#include "resources/ids/strings_options.h"
#include "testing/comma_locale.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"

namespace frame {
namespace {

namespace gui = platform::gui;
namespace general_ids = xrc::options_general;
namespace more_ids = xrc::options_more;

// Each test builds real option sheets from the built bundle over test settings and objects. The
// settings store starts in memory and message boxes are recorded. Pages are looked up by template
// id because a page's position depends on which pages exist.
class OptionsSheetTest : public ::testing::Test {
  protected:
    TestSettings settings_;
    TestObjects objects_{settings_.core, settings_.glide, settings_.tasks};
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());
    platform::SettingsStore& Store() { return *store_; }
    // Declared after store_, so it is built over the store already made; UseStore replaces both
    // together.
    std::unique_ptr<ViewLink> views_ = std::make_unique<ViewLink>(Store());

    // The settings kept in `file` from here on, and a link that reads them.
    void UseStore(const std::filesystem::path& file) {
        // Swaps in a store backed by `file` and makes a new link over it, so sheet and link read
        // the same store. Calling it again on the same file reads back what an earlier sheet
        // wrote.
        store_ = std::make_unique<platform::SettingsStore>(file);
        views_ = std::make_unique<ViewLink>(Store());
    }

    // Gives the sheet known running values: a default glide setting, a default fix, and a fixed
    // 1.5 variation with GPS variation off.
    OptionsSheetTest() {
        settings_.glide.glide.Set({});  // a 1000 ft pattern altitude
        settings_.gps.fix.Set({});
        settings_.gps.variation.Set({.variation = 1.5, .useGpsVariation = 0});
    }

    // Linear search for the page built from `templateId`; returns -1 when the sheet has no such
    // page.
    static int IndexOf(const CKOR_VANoptions& sheet, int templateId) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            if (sheet.Page(i)->TemplateId() == templateId) return i;
        }
        return -1;
    }
    // ChangeValue fills the field without a text event, so the page sees the value only when OK
    // reads it. A missing control fails the test, and the ASSERT returns from this helper only.
    static void Type(wxWindow& page, int id, const std::wstring& text) {
        auto* entry = dynamic_cast<wxTextCtrl*>(page.FindWindow(id));
        ASSERT_NE(entry, nullptr) << id;
        entry->ChangeValue(text);
    }
    // Returns a marker instead of failing, so a failed comparison shows which control is absent.
    static std::wstring TextOf(wxWindow& page, int id) {
        auto* entry = dynamic_cast<wxTextCtrl*>(page.FindWindow(id));
        return entry == nullptr ? L"<missing>" : entry->GetValue().ToStdWstring();
    }

    std::shared_ptr<const gui::ResourceBundle> bundle_ = testing::OpenBuiltBundle();
    gui::ResourceBundleInstallation installation_{bundle_};
    gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
};

TEST_F(OptionsSheetTest, PagesComeInTheirOrderAndTheTitleFromTheStringTable) {
    ASSERT_TRUE(installation_.XrcLoaded());
    // The title passed in is not what is checked: the sheet's title must equal the bundle's
    // settings-title string.
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    // The FLARM page would follow the fonts page when the FLARM object exists.
    const int expected[] = {
        general_ids::kLogPage,     more_ids::kMapPage,      more_ids::kThermalPage,
        more_ids::kPolarPage,      general_ids::kMiscPage,  general_ids::kMisc2Page,
        general_ids::kCompassPage, general_ids::kWindPage,  general_ids::kAlarmZonesPage,
        more_ids::kCyclePage,      more_ids::kOlcPage,      general_ids::kTeamPage,
        general_ids::kEventsPage,  general_ids::kUnitsPage, more_ids::kTasksPage,
        more_ids::kReachPage,      general_ids::kUtmPage,   more_ids::kFontsPage};
    // The count is asserted first so the loop never reads past the 18 expected ids.
    ASSERT_EQ(sheet.PageCount(), 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(sheet.Page(i)->TemplateId(), expected[i]);
    EXPECT_EQ(sheet.GetTitle().ToStdWstring(), gui::BundleString(ids::kIdsSettingsTitle));
}

// Only the units page is touched, yet OK writes every page's settings. The running pattern
// altitude and time offset must survive rather than be replaced by page defaults.
TEST_F(OptionsSheetTest, OkOnOnePageWritesBackTheRunningValuesOfTheOthers) {
    settings_.glide.glide.Update([](glide::GlideSettings& s) { s.patternAltitude = 1234.5F; });
    settings_.gps.fix.Set({.timeOffset = -3.5F});
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    sheet.SetActivePage(IndexOf(sheet, general_ids::kUnitsPage));
    auto* metres = dynamic_cast<wxRadioButton*>(
        sheet.Page(IndexOf(sheet, general_ids::kUnitsPage))->FindWindow(general_ids::kMetres));
    ASSERT_NE(metres, nullptr);
    // Choosing metres makes the altitude unit 1.
    metres->SetValue(true);
    ASSERT_TRUE(sheet.ApplyAll());
    EXPECT_EQ(settings_.core.units.Get().alt, 1);
    EXPECT_FLOAT_EQ(settings_.glide.glide.Get().patternAltitude, 1234.5F);
    EXPECT_FLOAT_EQ(settings_.gps.fix.Get().timeOffset, -3.5F);
    EXPECT_DOUBLE_EQ(settings_.gps.variation.Get().variation, 1.5);
    // The store returns an unsigned integer; cast back, the running -3.5 offset appears as -4.
    EXPECT_EQ(static_cast<int>(Store().GetInt("Options\\Miscellaneous", "TimeOffset", 0)), -4);
    // The page active at OK is the one remembered.
    EXPECT_EQ(sheet.PageToRemember(), IndexOf(sheet, general_ids::kUnitsPage));
}

TEST_F(OptionsSheetTest, ARefusedValueKeepsTheSheetOnItsPageWithTheMessage) {
    // A throwaway sheet finds the misc page's index, since the start page must be passed to the
    // constructor.
    const int misc = [this] {
        CKOR_VANoptions probe("", nullptr, 0, Store(), settings_.Frame(), objects_.Options(),
                              objects_.port, *views_);
        return IndexOf(probe, general_ids::kMiscPage);
    }();
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, static_cast<unsigned>(misc), Store(),
                          settings_.Frame(), objects_.Options(), objects_.port, *views_);
    // The driver runs inside the modal loop, so the refusal can be seen to leave the sheet modal
    // and on the misc page.
    const int result = testing::RunModal(sheet, [&] { return sheet.ShowModal(); }, [&] {
        COptionsPage& page = *sheet.Page(misc);
        EXPECT_EQ(TextOf(page, general_ids::kTimeOffset), L"0");
        Type(page, general_ids::kTimeOffset, L"13");
        Type(page, general_ids::kPatternAltitude, L"400");
        // The refusal comes before anything is applied, so the running offset stays 0 even though
        // the pattern altitude field was also changed.
        EXPECT_FALSE(sheet.ApplyAll());
        EXPECT_TRUE(sheet.IsModal());
        EXPECT_EQ(sheet.ActivePage(), misc);
        EXPECT_EQ(boxes_->Boxes().size(), 1U);
        EXPECT_FLOAT_EQ(settings_.gps.fix.Get().timeOffset, 0.0F);  // nothing applied

        // With an accepted offset, the same OK applies both fields, so the 400 typed before the
        // refusal takes effect now.
        Type(page, general_ids::kTimeOffset, L"2.3");
        EXPECT_TRUE(sheet.ApplyAll());
        sheet.EndModal(wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_NEAR(settings_.glide.glide.Get().patternAltitude, 400.0F, 1e-3F);
    EXPECT_EQ(Store().GetInt("Options\\Miscellaneous", "TimeOffset1", 0), 3U);
    EXPECT_EQ(sheet.PageToRemember(), misc);
}

// The map's enlarged zones are rebuilt through the link the sheet was given,
// and only when the horizontal guard changed.
TEST_F(OptionsSheetTest, AChangedHorizontalGuardRebuildsTheZonesThroughTheSheetsLink) {
    // Counts rebuild requests instead of touching a map. ZoneLink is moved into views_, which then
    // owns it, so the `zones` reference stays valid for the test.
    struct ZoneLink final : ViewLink {
        using ViewLink::ViewLink;
        int rebuilds = 0;
        void RebuildEnlargedZones() override { ++rebuilds; }
    };
    auto link = std::make_unique<ZoneLink>(Store());
    const ZoneLink& zones = *link;
    views_ = std::move(link);
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    const int page = IndexOf(sheet, general_ids::kAlarmZonesPage);
    ASSERT_GE(page, 0);
    sheet.SetActivePage(page);
    // An OK with the guard unchanged must not rebuild; only the typed 900 causes the single
    // rebuild.
    ASSERT_TRUE(sheet.ApplyAll());
    EXPECT_EQ(zones.rebuilds, 0);
    Type(*sheet.Page(page), general_ids::kHorizontalGuard, L"900");
    ASSERT_TRUE(sheet.ApplyAll());
    EXPECT_EQ(zones.rebuilds, 1);
}

TEST_F(OptionsSheetTest, TeamPageCleansKeysAndRefusesACentreBeyond89Degrees) {
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    const int team = IndexOf(sheet, general_ids::kTeamPage);
    sheet.SetActivePage(team);
    COptionsPage& page = *sheet.Page(team);
    auto* code = dynamic_cast<wxComboBox*>(page.FindWindow(general_ids::kCode));
    ASSERT_NE(code, nullptr);
    // The page cleans the text as it arrives: "ab-cde" loses the dash, becomes upper case and
    // stops at four letters, giving "ABCD".
    code->SetValue("ab-cde");  // raises the text event as typing does
    EXPECT_EQ(code->GetValue().ToStdWstring(), L"ABCD");

    // 89° 0' 30" lies just beyond 89 degrees and is refused with an "Error" box. With 0 seconds
    // the centre is accepted and stored in radians.
    Type(page, general_ids::kLatDegrees, L"89");
    Type(page, general_ids::kLatMinutes, L"0");
    Type(page, general_ids::kLatSeconds, L"30");
    EXPECT_FALSE(sheet.ApplyAll());
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    EXPECT_EQ(boxes_->Boxes()[0].text, L"Error");
    Type(page, general_ids::kLatSeconds, L"0");
    EXPECT_TRUE(sheet.ApplyAll());
    const nav::TeamSettings inForce = settings_.nav.team.Get();
    EXPECT_EQ(inForce.lastCode, L"ABCD");
    EXPECT_EQ(inForce.encodeInfo, 3);
    EXPECT_NEAR(inForce.centerLat, 89.0 * std::numbers::pi / 180.0, 1e-9);
}

// Started on page 2; moving to page 0 and cancelling must leave the remembered page at 2 and write
// nothing, which the absent units altitude key shows.
TEST_F(OptionsSheetTest, CancelKeepsTheStartPageAndEveryValue) {
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 2, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    const int result = testing::RunModal(sheet, [&] { return sheet.ShowModal(); }, [&] {
        EXPECT_EQ(sheet.ActivePage(), 2);
        sheet.SetActivePage(0);
        sheet.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(sheet.PageToRemember(), 2);
    EXPECT_FALSE(Store().Get("Options\\Units", "Alt").has_value());
}

TEST_F(OptionsSheetTest, TallPagesScrollAndEveryPageHasAScreenshot) {
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    // Screenshots are taken at 800 by 480; later the height shrinks to 220 so the misc page must
    // scroll.
    sheet.SetSize(800, 480);
    testing::RunModal(sheet, [&] { return sheet.ShowModal(); }, [&] {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            sheet.SetActivePage(i);
            // Lets the page switch lay out and paint before the capture.
            wxYield();
            // Named by template id, so each file stays tied to its page whatever the page order.
            const auto name = "options_" + std::to_string(sheet.Page(i)->TemplateId()) + ".png";
            EXPECT_TRUE(gui::SaveScreenshot(sheet, testing::Screenshot(name))) << name;
        }
        sheet.SetActivePage(IndexOf(sheet, general_ids::kMiscPage));
        auto* misc = dynamic_cast<CScrolledPropertyPage*>(
            sheet.Page(IndexOf(sheet, general_ids::kMiscPage)));
        ASSERT_NE(misc, nullptr);
        sheet.SetSize(800, 220);
        // The window system resizes in its own time.
        for (int i = 0; i < 100 && misc->GetClientSize().GetHeight() > 150; ++i) {
            wxMilliSleep(20);
            wxYield();
        }
        // A positive scroll maximum shows the content is taller than the page; the streamed
        // numbers explain a failure.
        EXPECT_GT(misc->State().scrollMax, 0)
            << misc->State().contentBottom << " " << misc->GetClientSize().GetHeight() << " "
            << misc->FindWindow(general_ids::kPageEnd)->GetRect().GetBottom();
        // The content's bottom is kept to a whole number of scroll units.
        EXPECT_EQ(misc->State().contentBottom % misc->State().scrollUnit, 0);
        sheet.EndModal(wxID_CANCEL);
    });
}

// Sets a check box without raising its event, so only OK reads the new state; a missing box fails
// the test.
void Check(wxWindow& page, int id, bool checked) {
    auto* box = dynamic_cast<wxCheckBox*>(page.FindWindow(id));
    ASSERT_NE(box, nullptr) << id;
    box->SetValue(checked);
}

TEST_F(OptionsSheetTest, LinesAndTheMapInThermalModeAreRefusedTogether) {
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    const int thermal = IndexOf(sheet, more_ids::kThermalPage);
    sheet.SetActivePage(thermal);
    COptionsPage& page = *sheet.Page(thermal);
    // Drawing lines and showing the map in thermal mode are refused together, with the bundle's
    // text, and the sheet stays on the thermal page; with the map unchecked OK passes.
    Check(page, more_ids::kDrawLines, true);
    Check(page, more_ids::kShowMap, true);
    EXPECT_FALSE(sheet.ApplyAll());
    EXPECT_EQ(sheet.ActivePage(), thermal);
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    EXPECT_EQ(boxes_->Boxes()[0].text, gui::BundleString(ids::kIdsLinesAndMapText));
    Check(page, more_ids::kShowMap, false);
    EXPECT_TRUE(sheet.ApplyAll());
}

// The settings file without one of its sections.
std::string FileWithout(const std::filesystem::path& file, const std::string& section) {
    // Reads the file line by line, dropping each line from the header equal to `section` up to the
    // next header. Lines before the first header are always kept. A header always starts with '[',
    // so an empty section matches nothing and the whole file comes back. Lines are rejoined with
    // '\n'.
    std::ifstream in(file);
    std::string line;
    std::string kept;
    bool skipping = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') skipping = line == section;
        if (!skipping) kept += line + '\n';
    }
    return kept;
}

TEST_F(OptionsSheetTest, VisitingOnlyTheUnitsPageChangesNoOtherStoredValue) {
    // A real file is needed so that whole sections can be compared as text.
    const test_support::ScratchFolder folder;
    const auto file = folder / "settings";
    UseStore(file);
    // Values some pages read only when shown, or the map view keeps.
    Store().WriteInt("Settings", "Resolution", 2);
    Store().WriteInt("Options\\Fonts", "notesBold", 1);
    Store().WriteInt("Options\\Maps", "DotSize", 4);
    Store().WriteString("Options\\Maps", "ZoomFactor", std::string_view("2.000000"));
    Store().WriteInt("Options\\Maps", "ShowReachableOutline", 1);
    // The running outline MC and post radius are set as well, since OK writes them back from the
    // running values.
    settings_.glide.reachableOutline.Set({.defaultMc = 1.234F});
    settings_.nav.task.Set({.postRadius = 2.345F});
    {
        // First OK with page 0 active: the seeded values must come through unchanged, with the
        // outline's 1.234 stored as 1234.
        CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                              objects_.Options(), objects_.port, *views_);
        ASSERT_TRUE(sheet.ApplyAll());
    }
    EXPECT_EQ(Store().GetInt("Settings", "Resolution", 0), 2U);
    EXPECT_EQ(Store().GetInt("Options\\Fonts", "notesBold", 0), 1U);
    EXPECT_EQ(Store().GetInt("Options\\Maps", "DotSize", 0), 4U);
    EXPECT_EQ(Store().GetInt("Options\\Maps", "ShowReachableOutline", 0), 1U);
    EXPECT_EQ(Store().GetInt("Options\\Maps", "ReachableDefaultMC", 0), 1234U);
    EXPECT_EQ(Store().GetString("Options\\Maps", "ZoomFactor", std::string_view()), "2.000000");
    // Snapshot of everything except the units section, which the second OK is allowed to change.
    const std::string before = FileWithout(file, "[Options\\Units]");

    {
        CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                              objects_.Options(), objects_.port, *views_);
        const int units = IndexOf(sheet, general_ids::kUnitsPage);
        sheet.SetActivePage(units);
        // Four metric choices are set; the running distance unit then reads 2.
        for (const int id : {general_ids::kMetres, general_ids::kKilometres,
                             general_ids::kKilometresPerHour, general_ids::kMetresPerSecond}) {
            auto* button = dynamic_cast<wxRadioButton*>(sheet.Page(units)->FindWindow(id));
            ASSERT_NE(button, nullptr) << id;
            button->SetValue(true);
        }
        ASSERT_TRUE(sheet.ApplyAll());
    }
    EXPECT_EQ(settings_.core.units.Get().dist, 2);
    // Apart from the units section the file is the same text as before, and the running post
    // radius and outline MC survive.
    EXPECT_EQ(FileWithout(file, "[Options\\Units]"), before);
    EXPECT_FLOAT_EQ(settings_.nav.task.Get().postRadius, 2.345F);
    EXPECT_FLOAT_EQ(settings_.glide.reachableOutline.Get().defaultMc, 1.234F);
}

// On a fresh install the map window reads its settings; OK on every page
// then leaves each value it reads as it was, and OK again leaves the file
// as it is.
TEST_F(OptionsSheetTest, OkOnEveryPageOfAFreshInstallChangesNoStoredValue) {
    const test_support::ScratchFolder folder;
    const auto file = folder / "settings";
    UseStore(file);
    // Map view settings as a fresh install reads them, taken before any sheet runs.
    const map::MapViewSettings fresh = map::ReadMapViewSettings(Store(), {});
    const auto okOnEveryPage = [this] {
        CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                              objects_.Options(), objects_.port, *views_);
        // Activating each page first makes every page take part in OK, including those that read
        // values only when shown.
        for (int i = 0; i < sheet.PageCount(); ++i)
            sheet.SetActivePage(i);
        return sheet.ApplyAll();
    };
    ASSERT_TRUE(okOnEveryPage());
    const map::MapViewSettings after = map::ReadMapViewSettings(Store(), {});
    EXPECT_EQ(after.allowGotoWithTask, fresh.allowGotoWithTask);
    EXPECT_EQ(after.showLiftInThermalMode, fresh.showLiftInThermalMode);
    EXPECT_EQ(after.cursorBlinkMs, fresh.cursorBlinkMs);
    EXPECT_EQ(after.dotSize, fresh.dotSize);
    EXPECT_EQ(after.dotSpacing, fresh.dotSpacing);
    EXPECT_EQ(after.zoomedTrackCacheLength, fresh.zoomedTrackCacheLength);
    EXPECT_FLOAT_EQ(after.zoomedMapRadius, fresh.zoomedMapRadius);
    EXPECT_FLOAT_EQ(after.zoomFactor, fresh.zoomFactor);
    EXPECT_FLOAT_EQ(after.mapMargin, fresh.mapMargin);
    EXPECT_EQ(after.drawLinesInThermalMode, fresh.drawLinesInThermalMode);

    // An empty section keeps the whole file, so the second OK, with a new link, must leave it
    // unchanged.
    const std::string once = FileWithout(file, "");
    views_ = std::make_unique<ViewLink>(Store());
    ASSERT_TRUE(okOnEveryPage());
    EXPECT_EQ(FileWithout(file, ""), once);
}

// Every new page gets a value typed; after OK a sheet built afresh from the
// settings file (the map view's values read again) shows them again. The
// whole run passes under a comma locale with the same stored texts.
TEST_F(OptionsSheetTest, ValuesSetOnEveryPageAreFoundAgainFromTheFile) {
    // Runs under a comma decimal locale; the stored numbers still use a point, as the ZoomFactor
    // check shows.
    const test_support::CommaLocale comma;
    const test_support::ScratchFolder folder;
    const auto file = folder / "settings";
    UseStore(file);
    struct Typed {
        int templateId;
        int id;
        std::wstring text;
    };
    // One value per page to be read back later; the OLC entry is the control three ids after
    // kFirstLegWeight.
    const Typed typed[] = {{more_ids::kMapPage, more_ids::kZoomFactor, L"2.5"},
                           {more_ids::kThermalPage, more_ids::kSearchTime, L"20"},
                           {more_ids::kPolarPage, more_ids::kGlideRatio, L"33.3"},
                           {more_ids::kOlcPage, more_ids::kFirstLegWeight + 3, L"0"},
                           {more_ids::kTasksPage, more_ids::kPostRadius, L"2.5"},
                           {more_ids::kReachPage, more_ids::kPointCount, L"96"},
                           {more_ids::kFontsPage, more_ids::kMainOffset, L"2"},
                           {general_ids::kMiscPage, general_ids::kEarthRadius, L"6370.5"}};
    {
        CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                              objects_.Options(), objects_.port, *views_);
        // Every page is activated before typing so each has its controls and takes part in OK.
        for (int i = 0; i < sheet.PageCount(); ++i) sheet.SetActivePage(i);
        for (const Typed& t : typed) Type(*sheet.Page(IndexOf(sheet, t.templateId)), t.id, t.text);
        // Modes 1 and 2 of the cycle page are unchecked; the stored ShowQueue mask is compared
        // below.
        Check(*sheet.Page(IndexOf(sheet, more_ids::kCyclePage)), more_ids::kFirstMode + 1, false);
        Check(*sheet.Page(IndexOf(sheet, more_ids::kCyclePage)), more_ids::kFirstMode + 2, false);
        // On refusal, the first message box's text is streamed to explain the failure.
        ASSERT_TRUE(sheet.ApplyAll()) << (boxes_->Boxes().empty() ? L"" : boxes_->Boxes()[0].text);
    }
    EXPECT_EQ(Store().GetString("Options\\Maps", "ZoomFactor", std::string_view()), "2.500000");
    EXPECT_EQ(Store().GetString("Settings\\Polars", "GlideRatio", std::string_view()), "33.3");
    EXPECT_EQ(Store().GetInt("Options\\Display", "ShowQueue", 0), 0x7FFU & ~0x300U);

    // A fresh store and link over the same file, so the second sheet sees only what the file
    // holds.
    UseStore(file);
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, *views_);
    for (const Typed& t : typed) {
        const int index = IndexOf(sheet, t.templateId);
        sheet.SetActivePage(index);
        // Each page is activated before its field is read, since some pages fill their controls
        // only when shown.
        EXPECT_EQ(TextOf(*sheet.Page(index), t.id), t.text) << t.templateId;
    }
    auto* mode1 = dynamic_cast<wxCheckBox*>(
        sheet.Page(IndexOf(sheet, more_ids::kCyclePage))->FindWindow(more_ids::kFirstMode + 1));
    ASSERT_NE(mode1, nullptr);
    EXPECT_FALSE(mode1->GetValue());
    ASSERT_TRUE(sheet.ApplyAll());  // and OK again changes nothing
    EXPECT_EQ(Store().GetString("Options\\Maps", "ZoomFactor", std::string_view()), "2.500000");
}

}  // namespace
}  // namespace frame
