// The GPS port dialog from the real resource bundle, run modally and driven
// from inside its own event loop.
#include "frame/gps_port_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/settings_values.h"
#include "frame/tests/gui/dialog_test_support.h"
#include "gps/gps_port.h"
#include "gps/port_auto_baud.h"
#include "gps/port_dialog_feed.h"
#include "gps/settings_values.h"
#include "platform/ddx_text.h"
#include "platform/gui/event_pump.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/gui/ui_bridge.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/ui_post.h"
#include "platform/window_messages.h"
#include "resources/ids/gps_port_dialog.h"
#include "services/string_table.h"
#include "testing/wx_test_app.h"

namespace frame {
namespace {

using namespace std::chrono_literals;
namespace gui = platform::gui;
namespace port_ids = xrc::gps_port_dialog;
using frame::testing::kBinaryDir;
using frame::testing::OpenBuiltBundle;

// Each test builds the GPS port dialog over an in-memory store, shared log and port settings and a
// real GpsPort. It fills the model as the frame does and drives the dialog from inside DoModal.
class GpsPortDialogTest : public ::testing::Test {
  protected:
    // The port's baud text starts at 9600, so a cancelled dialog can be seen to leave it
    // unchanged.
    GpsPortDialogTest() { port_.SetBaudText(L"9600"); }

    // Runs the dialog modally; `drive` acts inside its loop. A dialog that
    // drive left open (a failed step) is ended with -2.
    int RunModal(const std::function<void()>& drive) {
        // CallAfter queues the step, and DoModal's loop runs it once it dispatches events. Ending
        // the dialog with -2 keeps a failed step from leaving the test stuck in the loop.
        wxTheApp->CallAfter([this, drive] {
            drive();
            if (dialog_->IsModal()) dialog_->EndModal(-2);
        });
        return dialog_->DoModal();
    }

    template <typename Control>
    Control* Find(int id) const {
        return dynamic_cast<Control*>(dialog_->FindWindow(id));
    }
    // An edit control gives its value. Any other control, such as a static unit label, gives its
    // label.
    std::wstring TextOf(int id) const {
        if (auto* entry = dynamic_cast<wxTextEntry*>(dialog_->FindWindow(id)))
            return entry->GetValue().ToStdWstring();
        return dialog_->FindWindow(id)->GetLabel().ToStdWstring();
    }
    void Type(int id, const std::wstring& text) const {
        // ChangeValue sets the text without a text event.
        dynamic_cast<wxTextEntry*>(dialog_->FindWindow(id))->ChangeValue(text);
    }
    void Click(int id) const {
        // A check box is toggled before its event goes out, so handlers read the new state as they
        // would after a real click. Any other control gets a button event.
        wxWindow* control = dialog_->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        wxCommandEvent click(dynamic_cast<wxCheckBox*>(control) ? wxEVT_CHECKBOX : wxEVT_BUTTON,
                             id);
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
            box->SetValue(!box->GetValue());
            click.SetInt(box->GetValue() ? 1 : 0);
        }
        click.SetEventObject(control);
        control->ProcessWindowEvent(click);
    }
    std::int32_t Stored(std::string_view section, std::string_view name) const {
        // 12345 comes back for a missing entry, so a key that was never written reads as 12345.
        return static_cast<std::int32_t>(store_.GetInt(section, name, 12345));
    }

    std::shared_ptr<const gui::ResourceBundle> bundle_ = OpenBuiltBundle();
    gui::ResourceBundleInstallation installation_{bundle_};
    gui::ScopedUiBridge bridge_;
    platform::ScopedRecordingSink boxes_;
    // The logging settings the dialog shows and changes.
    core::SharedValue<core::LogSettings> log_{
        core::LogSettings{.geoidSeparation = -98.0F}};  // -29.87 m
    // The port settings and the port the dialog shows and changes.
    core::SharedValue<gps::SerialPortSettings> portSettings_{
        gps::SerialPortSettings{.noEventsRS232 = 1, .sirfGga = 1}};
    gps::GpsPort port_;
    platform::SettingsStore store_{std::filesystem::path()};  // in memory
    std::unique_ptr<CGpsPortDialog> dialog_;

    // Hands raw bytes to the port's dialog feed as if they had come in on the serial line. The
    // test then posts a serial-data message so the dialog reads them.
    void Feed(std::string_view bytes) {
        port_.FeedDialog(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

    // The dialog is built with metres as the altitude unit. The model fields are set after
    // construction and before DoModal, just as the frame fills them.
    void MakeDialog() {
        ASSERT_TRUE(installation_.XrcLoaded());
        dialog_ = std::make_unique<CGpsPortDialog>(nullptr, store_, log_, portSettings_, port_,
                                                   core::UnitSettings{.alt = 1},  // metres
                                                   services::StringTable());
        ASSERT_TRUE(dialog_->Loaded());
        gps::GpsPortDialogModel& model = dialog_->Model();  // as the frame fills it
        model.portName = L"/dev/ttyUSB7";
        model.baudRate = 9600;
        model.sentenceSet = 2;
        model.useRxFlag = 1;
    }
};

TEST_F(GpsPortDialogTest, ShowsTheSettingsAndTheArrivingTextAndOkStoresWhatWasTyped) {
    MakeDialog();
    const int result = RunModal([this] {
        // A geoid separation of -98 shows as -30 m. The port list ends with #gpsAPI, and the
        // no-events box is checked but disabled.
        EXPECT_EQ(TextOf(port_ids::kPortCombo), L"/dev/ttyUSB7");
        auto* ports = Find<wxComboBox>(port_ids::kPortCombo);
        ASSERT_NE(ports, nullptr);
        EXPECT_EQ(ports->GetString(ports->GetCount() - 1), "#gpsAPI");
        EXPECT_EQ(TextOf(port_ids::kBaudCombo), L"9600");
        EXPECT_TRUE(Find<wxRadioButton>(port_ids::kGgaVtgRadio)->GetValue());
        EXPECT_TRUE(Find<wxCheckBox>(port_ids::kRxFlagCheck)->GetValue());
        EXPECT_EQ(TextOf(port_ids::kGeoidEdit), L"-30");
        EXPECT_EQ(TextOf(port_ids::kGeoidUnit), L"m");
        EXPECT_TRUE(Find<wxCheckBox>(port_ids::kSirfGgaCheck)->GetValue());
        EXPECT_FALSE(Find<wxCheckBox>(port_ids::kIgnoreErrorsCheck)->GetValue());
        EXPECT_TRUE(Find<wxCheckBox>(port_ids::kNoEventsCheck)->GetValue());
        EXPECT_FALSE(Find<wxCheckBox>(port_ids::kNoEventsCheck)->IsEnabled());
        EXPECT_TRUE(port_.DialogOpen());

        // Text at a wrong rate with no '$' in it: the line shows its end.
        Feed("$" + std::string(600, 'x') + "END\r\n");
        EXPECT_TRUE(platform::PostWindowMessage(platform::kGpsPortDialogWindow,
                                                platform::WM_APP_SERIALDATA, 606));
        EXPECT_TRUE(
            gui::ProcessEventsUntil([&] { return !TextOf(port_ids::kSerialText).empty(); }, 5s));
        EXPECT_EQ(TextOf(port_ids::kSerialText).size(), gps::kPortDialogLineLimit);
        EXPECT_TRUE(TextOf(port_ids::kSerialText).ends_with(L"xxEND"));

        // A sentence, then a rate change by the search.
        Feed("$GPRMC,134749.60,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D*61\r\n");
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_SERIALDATA);
        EXPECT_TRUE(gui::ProcessEventsUntil(
            [&] { return TextOf(port_ids::kSerialText).starts_with(L"GPRMC"); }, 5s));
        // A baud typed into the combo is overwritten when a port-status message brings 19200, and
        // the serial line is emptied.
        Type(port_ids::kBaudCombo, L"4800");
        EXPECT_TRUE(gui::SaveScreenshot(*dialog_, kBinaryDir / "screenshots" / "gps_port_130.png"));
        port_.SetBaudText(L"19200");
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_PORTSTATUS, 0,
                                    19200);
        EXPECT_TRUE(
            gui::ProcessEventsUntil([&] { return TextOf(port_ids::kBaudCombo) == L"19200"; }, 5s));
        EXPECT_EQ(TextOf(port_ids::kSerialText), L"");

        // The final edits are a lower-case port name, full-width digits with a trailing blank, a
        // geoid of -1, the other sentence set, and the ignore-errors box.
        Type(port_ids::kPortCombo, L"com3:");
        Type(port_ids::kBaudCombo,
             L"\uFF13\uFF18\uFF14\uFF10\uFF10 ");  // full-width digits and a blank
        Type(port_ids::kGeoidEdit, L"-1");
        Find<wxRadioButton>(port_ids::kSentenceSetRadio)->SetValue(true);
        Click(port_ids::kIgnoreErrorsCheck);
        Click(wxID_OK);
    });

    // After OK the port name is upper-cased and the full-width text is read as 38400. -1 m is
    // -3.28 ft, and the log and the store hold -3, so they keep feet while the dialog shows
    // metres.
    ASSERT_EQ(result, wxID_OK);
    const gps::GpsPortDialogModel& model = dialog_->Model();
    EXPECT_TRUE(model.changed);
    EXPECT_EQ(model.portName, L"COM3:");
    EXPECT_EQ(model.baudRate, 38400);
    EXPECT_EQ(port_.BaudText(), L"38400");  // the number, not the typed text
    EXPECT_EQ(model.sentenceSet, 0);
    EXPECT_EQ(model.geoidSeparation, -1);
    const core::LogSettings log = log_.Get();
    EXPECT_EQ(log.geoidSeparation, -3.0F);  // -3.28 ft
    // lookAtComErrors is 0 because the ignore-errors box was ticked.
    EXPECT_EQ(log.lookAtComErrors, 0);
    EXPECT_EQ(Stored("Options\\NMEA", "GeoidSeparation"), -3);
    EXPECT_EQ(Stored("Options\\NMEA", "lookAtComErrors"), 0);
    // Sirf_GGA and noEventsRS232 are stored with the values they started with.
    EXPECT_EQ(Stored("Options\\NMEA", "Sirf_GGA"), 1);
    EXPECT_EQ(Stored("NMEA", "noEventsRS232"), 1);
    // DialogOpen turns false when the dialog closes, and later posts to its window then return
    // false.
    EXPECT_FALSE(port_.DialogOpen());
    EXPECT_TRUE(boxes_->Boxes().empty());
    // Posts after the dialog has closed are dropped.
    EXPECT_FALSE(
        platform::PostWindowMessage(platform::kGpsPortDialogWindow, platform::WM_APP_SERIALDATA));
}

TEST_F(GpsPortDialogTest, ABaudOutOfRangeKeepsTheDialogOpenAndCancelStoresNothing) {
    MakeDialog();
    bool stayedOpen = false;
    // 300 is below 1200, so OK shows the range message and the dialog stays open. The auto-reset
    // click takes effect at once, and Cancel then writes nothing to the store.
    const int result = RunModal([&] {
        Type(port_ids::kBaudCombo, L"300");
        Click(wxID_OK);
        stayedOpen = dialog_->IsShown() && port_.DialogOpen();
        Click(port_ids::kAutoResetCheck);  // acts at once, also when cancelled
        Click(wxID_CANCEL);
    });

    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes_->Boxes().size(), 1u);
    EXPECT_EQ(boxes_->Boxes()[0].text,
              platform::FormatPrompt(gui::BundleString(platform::AFX_IDP_PARSE_INT_RANGE), L"1200",
                                     L"115200"));
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FALSE(dialog_->Model().changed);
    EXPECT_EQ(port_.BaudText(), L"9600");
    EXPECT_FALSE(port_.DialogOpen());
    // 12345 means AutoReset was never written, while the shared settings already hold 1.
    EXPECT_EQ(Stored("NMEA", "AutoReset"), 12345);
    EXPECT_EQ(portSettings_.Get().autoReset, 1);
    EXPECT_EQ(portSettings_.Get().autoBaud, 1);
    EXPECT_EQ(port_.Settings().autoBaud, 1);  // in force on the port as well
    // The port's auto-baud index sits at the end of kAutoBaudRates.
    EXPECT_EQ(port_.AutoBaud().Index(), gps::kAutoBaudRates.size());  // next step: 4800
}

}  // namespace
}  // namespace frame
