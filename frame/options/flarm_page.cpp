/*
 * Lets the pilot set a FLARM device's sounds, TCAS display and climb option, and its baud rate.
 * The option values come from the object in g_pFlarmObject, read when the page opens, and are
 * written back through FlarmOptionValues::Apply; without that object the option boxes are neither
 * filled nor applied. The baud combo and its button are shown only while the GPS port is open, and
 * the button hands the chosen item to recorder::SetFlarmBaud.
 */
#include "frame/options/flarm_page.h"

#include <wx/combobox.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gps/gps_port.h"
#include "gps/settings_values.h"
#include "platform/settings_store.h"
#include "resources/ids/options_flarm.h"

namespace frame {
namespace {

namespace gui = platform::gui;

constexpr int kFlarmBaudCombo = xrc::options_flarm::kBaudCombo;
using xrc::options_flarm::kClimb;
using xrc::options_flarm::kFlarmTemplate;
using xrc::options_flarm::kImportantAlarmSound;
using xrc::options_flarm::kLowAlarmSound;
using xrc::options_flarm::kSetBaud;
using xrc::options_flarm::kShowTcas;
using xrc::options_flarm::kTrafficSound;
using xrc::options_flarm::kUrgentAlarmSound;
// Bits 0x1, 0x2, 0x4, 0x8 of the sounds.
constexpr int kSoundBoxes[4] = {kTrafficSound, kLowAlarmSound, kImportantAlarmSound,
                                kUrgentAlarmSound};

}  // namespace

CFLARMoptions::CFLARMoptions(platform::SettingsStore& store, gps::GpsPort& port,
                             core::SharedValue<gps::SerialPortSettings>& portSettings)
    : COptionsPage(store, kFlarmTemplate, "FLARM"), port_(port), portSettings_(portSettings) {
    // The Set button is bound in the constructor, so it works before any data exchange.
    Bind(wxEVT_BUTTON, &CFLARMoptions::OnSetFlarmBaud, this, kSetBaud);
}

void CFLARMoptions::OnInitDialog() {
    // The global is loaded once here; the check boxes use 0/1 ints for DDX_Check, hence the
    // conversions from bool.
    if (const CFLARMobject* object = g_pFlarmObject.load()) {
        const recorder::FlarmOptionValues v = recorder::FlarmOptionValues::From(*object);
        for (std::size_t i = 0; i < v.sounds.size(); ++i)
            sounds_[i] = v.sounds[i] ? 1 : 0;
        showTcas_ = v.showTcas ? 1 : 0;
        climb_ = v.climb ? 1 : 0;
        Show(kShowTcas, true);
        Show(kClimb, true);
    }
    const bool portOpen = port_.IsOpen();
    Show(kFlarmBaudCombo, portOpen);
    Show(kSetBaud, portOpen);
    // The combo's item texts are passed to FlarmBaudItemFor, which returns the item to select for
    // the port's current baud rate.
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kFlarmBaudCombo)); combo && portOpen) {
        std::vector<std::wstring> items;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            items.push_back(combo->GetString(i).ToStdWstring());
        const std::uint32_t rate = port_.Settings().baudRate;
        combo->SetSelection(recorder::FlarmBaudItemFor(items, rate));
    }
}

void CFLARMoptions::DoDataExchange(gui::CDataExchange* pDX) {
    // Without the object the boxes keep what the template has.
    if (g_pFlarmObject.load() == nullptr) return;
    for (std::size_t i = 0; i < std::size(kSoundBoxes); ++i)
        gui::DDX_Check(pDX, kSoundBoxes[i], sounds_[i]);
    gui::DDX_Check(pDX, kShowTcas, showTcas_);
    gui::DDX_Check(pDX, kClimb, climb_);
}

void CFLARMoptions::OnApply() {
    // With no object the page's values are dropped; otherwise the ints are turned back into bools
    // and Apply writes them to the device object and the store.
    CFLARMobject* object = g_pFlarmObject.load();
    if (object == nullptr) return;
    recorder::FlarmOptionValues v;
    for (std::size_t i = 0; i < v.sounds.size(); ++i)
        v.sounds[i] = sounds_[i] != 0;
    v.showTcas = showTcas_ != 0;
    v.climb = climb_ != 0;
    v.Apply(*object, Store());
}

void CFLARMoptions::OnSetFlarmBaud(wxCommandEvent& /*event*/) {
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kFlarmBaudCombo));
    // Nothing happens while no item is selected (-1).
    if (combo == nullptr || combo->GetSelection() < 0) return;
    const int index = combo->GetSelection();
    // Both the item's index and its text are passed on, together with the port, its shared
    // settings and the store.
    recorder::SetFlarmBaud(index, combo->GetString(static_cast<unsigned>(index)).ToStdWstring(),
                           port_, portSettings_, Store());
}

}  // namespace frame
