/*
 * Turns the FLARM library object's option integers into a struct of flags and back, saving them to
 * the settings store, and maps the baud list's texts to rates. SetFlarmBaud changes the unit and
 * the GPS port in a fixed order: it sends the unit's command, waits, retunes the port, and only
 * after the port accepts the rate updates the port settings, the baud text and the store.
 */
#include "recorder/flarm_options.h"

#include <chrono>
#include <thread>

#include "gps/gps_port.h"
#include "gps/port_auto_baud.h"
#include "platform/ddx_text.h"
#include "platform/numbers.h"

namespace recorder {
namespace {

constexpr std::string_view kSettings = "Settings";

}  // namespace

FlarmOptionValues FlarmOptionValues::From(const CFLARMobject& object) {
    FlarmOptionValues v;
    // Bit i of the sounds word becomes sounds[i]; a word of 0x5 gives {true, false, true, false}.
    for (std::size_t i = 0; i < v.sounds.size(); ++i)
        v.sounds[i] = (object.sounds & (1 << i)) != 0;
    v.showTcas = object.showTcas != 0;
    v.climb = object.climb != 0;
    return v;
}

void FlarmOptionValues::Apply(CFLARMobject& object, platform::SettingsStore& store) const {
    // Starting from the object's word keeps bits above the four flags; 0x31 with sounds {false,
    // true, false, false} becomes 0x32.
    std::int32_t word = object.sounds;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const std::int32_t bit = 1 << i;
        word = sounds[i] ? (word | bit) : (word & ~bit);
    }
    object.sounds = word;
    object.showTcas = showTcas ? 1 : 0;
    object.climb = climb ? 1 : 0;
    store.WriteSignedInt(kSettings, "FLARMsounds", word);
    store.WriteSignedInt(kSettings, "FLARMshowTCAS", object.showTcas);
    store.WriteSignedInt(kSettings, "FLARMclimb", object.climb);
}

std::optional<std::uint32_t> FlarmBaudItemRate(std::wstring_view text) {
    const std::optional<std::int32_t> rate = platform::ParseFieldInt(text);
    if (!rate || *rate <= 0) return std::nullopt;
    return static_cast<std::uint32_t>(*rate);
}

// Items that read as no rate, such as "(reserved)", never match; a rate found in no item shows
// item 0.
int FlarmBaudItemFor(std::span<const std::wstring> items, std::uint32_t rate) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (FlarmBaudItemRate(items[i]) == rate) return static_cast<int>(i);
    }
    return 0;
}

bool SetFlarmBaud(int index, std::wstring_view itemText, gps::GpsPort& port,
                  core::SharedValue<gps::SerialPortSettings>& portSettings,
                  platform::SettingsStore& store, std::uint32_t pauseMs) {
    // Rate 0 would hang the line up.
    const std::optional<std::uint32_t> rate = FlarmBaudItemRate(itemText);
    if (!rate || index < 0 || !port.IsOpen()) return false;
    // A baud search must not step the port away while the unit changes.
    port.AutoBaud().TakeStepRequest();
    port.AutoBaud().Arm();
    // The index is the unit's baud code, so index 4 sends "$PFLAC,S,BAUD,4\r\n" for 38400.
    const std::string command = platform::FormatC("$PFLAC,S,BAUD,%d\r\n", index);
    {
        const platform::CriticalSectionLock lock(port.Lock());
        for (const char c : command) {
            // A failed write returns false with the port's rate and the stored settings unchanged,
            // though part of the command may already be out.
            if (!port.WriteGpsPortByte(static_cast<std::uint8_t>(c))) return false;
        }
    }
    // The unit switches after the whole command; the port follows later.
    port.Drain();
    // Without this pause the port could change rate before the unit has taken the command; 1000 ms
    // by default.
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    if (!port.SetGpsPortBaud(*rate)) return false;
    portSettings.Update([&rate](gps::SerialPortSettings& s) { s.baudRate = *rate; });
    port.SetBaudText(itemText);
    store.WriteString("NMEA", "Baud_RateStr", itemText);
    return true;
}

}  // namespace recorder
