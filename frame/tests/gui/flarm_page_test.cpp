// The FLARM options page in the options sheet, editing the object of a
// stand-in FLARM library, with a pseudo-terminal as the GPS port.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include <filesystem>
#include <memory>

#include "frame/options/options_page.h"
#include "frame/options/options_sheet.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "frame/tests/test_objects.h"
#include "frame/tests/test_settings.h"
#include "gps/gps_port.h"
#include "gps/settings_values.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/utf.h"
#include "resources/ids/options_flarm.h"
#include "services/flarm_library.h"
#include "testing/pseudo_terminal.h"
#include "testing/wx_test_app.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_flarm::kBaudCombo;
using xrc::options_flarm::kClimb;
using xrc::options_flarm::kFlarmTemplate;
using xrc::options_flarm::kImportantAlarmSound;
using xrc::options_flarm::kLowAlarmSound;
using xrc::options_flarm::kSetBaud;
using xrc::options_flarm::kShowTcas;
using xrc::options_flarm::kTrafficSound;
using xrc::options_flarm::kUrgentAlarmSound;

// Each test opens the built bundle itself and makes an in-memory store. A test may load a FLARM
// library from the build folder into the global FLARM object before it builds the options sheet.
class FlarmPageTest : public ::testing::Test {
  protected:
    TestSettings settings_;
    TestObjects objects_{settings_.core, settings_.glide, settings_.tasks};
    std::unique_ptr<platform::SettingsStore> store_ =
        std::make_unique<platform::SettingsStore>(std::filesystem::path());
    platform::SettingsStore& Store() { return *store_; }
    ViewLink views_{Store()};

    // The destructor body runs before the members are destroyed. The global pointer is therefore
    // cleared while library_ still holds the loaded module, and the port is closed in case a test
    // opened it.
    ~FlarmPageTest() override {
        g_pFlarmObject.store(nullptr);
        objects_.port.CloseGpsPort();
    }

    // The stand-in library's object becomes the program's FLARM object.
    CFLARMobject& BindStub() {
        // Loads the FLARM library built under the binary folder and calls its GetFLARMobject
        // export with null. The object it returns becomes the global one, and the sheet only gains
        // its FLARM page after this.
        library_ = platform::DynamicLibrary::Open(
            (testing::kBinaryDir / "app/flarm_stubs/declaring/FLARM_DLL.dll").string());
        EXPECT_TRUE(library_.IsOpen()) << library_.Error();
        CFLARMobject* object = library_.Symbol<GetFLARMobjectFn>("GetFLARMobject")(nullptr);
        g_pFlarmObject.store(object);
        return *object;
    }

    // Looks through every page for the FLARM template, makes the match the active page, and
    // returns it. The visibility checks below run on this active page. Returns null when the sheet
    // has no FLARM page.
    static COptionsPage* FlarmPage(CKOR_VANoptions& sheet) {
        for (int i = 0; i < sheet.PageCount(); ++i) {
            if (sheet.Page(i)->TemplateId() == kFlarmTemplate) {
                sheet.SetActivePage(i);
                return sheet.Page(i);
            }
        }
        return nullptr;
    }

    static wxCheckBox* Box(wxWindow& page, int id) {
        return dynamic_cast<wxCheckBox*>(page.FindWindow(id));
    }

    std::shared_ptr<const gui::ResourceBundle> bundle_ = testing::OpenBuiltBundle();
    gui::ResourceBundleInstallation installation_{bundle_};
    gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
    platform::DynamicLibrary library_;
};

TEST_F(FlarmPageTest, ThePageIsThereOnlyWithTheFlarmObject) {
    ASSERT_TRUE(installation_.XrcLoaded());
    int without = 0;
    {
        // This sheet is built and destroyed inside its own scope, before any FLARM object is
        // bound, to count the pages without the FLARM page.
        CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                              objects_.Options(), objects_.port, views_);
        without = sheet.PageCount();
        EXPECT_EQ(FlarmPage(sheet), nullptr);
    }
    BindStub();
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, views_);
    // There are 18 pages without the object and 19 with it. The extra page is the last one, at
    // index 18.
    EXPECT_EQ(without, 18);
    EXPECT_EQ(sheet.PageCount(), 19);
    EXPECT_EQ(sheet.Page(18)->TemplateId(), kFlarmTemplate);
}

TEST_F(FlarmPageTest, OkWritesTheBitsAndValuesIntoTheObjectAndTheSettings) {
    CFLARMobject& object = BindStub();
    object.sounds = 0x15;  // 0x1, 0x4 and a bit the page does not show
    object.showTcas = 1;
    object.climb = 0;
    CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                          objects_.Options(), objects_.port, views_);
    COptionsPage* page = FlarmPage(sheet);
    ASSERT_NE(page, nullptr);
    // Each box must first match the object's values and is then set to its wanted state: traffic
    // on to off, low off to on, important stays on, urgent off to on, TCAS on to off, climb off to
    // on.
    const int ids[] = {kTrafficSound,     kLowAlarmSound, kImportantAlarmSound,
                       kUrgentAlarmSound, kShowTcas,      kClimb};
    const bool shown[] = {true, false, true, false, true, false};
    const bool wanted[] = {false, true, true, true, false, true};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        wxCheckBox* box = Box(*page, ids[i]);
        ASSERT_NE(box, nullptr) << ids[i];
        EXPECT_EQ(box->GetValue(), shown[i]) << ids[i];
        EXPECT_TRUE(box->IsShown()) << ids[i];
        box->SetValue(wanted[i]);
    }
    // Without a GPS port the baud controls stay hidden.
    EXPECT_FALSE(page->FindWindow(kBaudCombo)->IsShown());
    EXPECT_FALSE(page->FindWindow(kSetBaud)->IsShown());

    // ApplyAll takes the OK path. The expected 0x1E is 0x15 with 0x1 cleared and 0x2 and 0x8 set;
    // 0x10, the bit that no box shows, is kept.
    ASSERT_TRUE(sheet.ApplyAll());
    EXPECT_EQ(object.sounds, 0x1E);
    EXPECT_EQ(object.showTcas, 0);
    EXPECT_EQ(object.climb, 1);
    platform::SettingsStore& store = Store();
    // The same values must reach the Settings section. Defaults of 9 cannot be mistaken for 0 or
    // 1, so a missing entry fails the test.
    EXPECT_EQ(store.GetInt("Settings", "FLARMsounds", 0), 0x1EU);
    EXPECT_EQ(store.GetInt("Settings", "FLARMshowTCAS", 9), 0U);
    EXPECT_EQ(store.GetInt("Settings", "FLARMclimb", 9), 1U);
}

TEST_F(FlarmPageTest, TheComboShowsThePortsRate) {
    BindStub();
    const test_support::PseudoTerminal pty;
    ASSERT_TRUE(pty.Valid());
    struct Case {
        std::uint32_t rate;
        int item;
    } const cases[] = {{19200, 2}, {14400, 0}, {115200, 6}};
    for (const Case& c : cases) {
        ASSERT_TRUE(
            objects_.port.OpenGpsPort(platform::FromUtf8(pty.Path()), {.baudRate = c.rate}));
        // A new sheet is built after each port opens, and the port is closed at the end of each
        // pass so the next open starts from a closed port.
        CKOR_VANoptions sheet("KOR_VAN options", nullptr, 0, Store(), settings_.Frame(),
                              objects_.Options(), objects_.port, views_);
        COptionsPage* page = FlarmPage(sheet);
        ASSERT_NE(page, nullptr);
        auto* combo = dynamic_cast<wxComboBox*>(page->FindWindow(kBaudCombo));
        ASSERT_NE(combo, nullptr);
        // With a port open, the baud combo and its set button are shown, unlike in the test
        // without a port. Item 2 must read "19200" whichever rate is selected.
        EXPECT_TRUE(combo->IsShown());
        EXPECT_TRUE(page->FindWindow(kSetBaud)->IsShown());
        EXPECT_EQ(combo->GetSelection(), c.item) << c.rate;
        EXPECT_EQ(combo->GetString(2), "19200");
        objects_.port.CloseGpsPort();
    }
}

}  // namespace
}  // namespace frame
