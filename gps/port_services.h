#pragma once
// What the GPS port and its reader need from the rest of the program: the
// flight log, the navigation side's fix and the external instruments.
// The built-in services know of no flight log, no first fix, no sensor box
// and no logger to switch. The port is given its services when it is made
// (gps::GpsPort); the replay and the event options are handed the port's.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "core/settings_values.h"
#include "gps/settings_values.h"
#include "platform/settings_store.h"

namespace gps {

class GpsPort;

// Hours, minutes and whole seconds of the current fix time.
struct FixClock {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// The event text of each modem line (CTS, DSR, RING, carrier detect) going
// high and going low; an empty text means that edge is not logged
// (gps/port_modem_lines.h). From "Options\Events".
struct ModemEventTexts {
    std::array<std::string, 4> high;
    std::array<std::string, 4> low;
};

class PortReaderServices {
  public:
    virtual ~PortReaderServices() = default;

    // Appends lines (each ending in CR LF) to the open flight log the way
    // every writer of log lines does: under the log's lock, each folded into
    // the security digest of an IGC log and flushed, a failed write reported
    // to the main window. False, writing nothing, when no log is open
    // (built in: there is none).
    virtual bool AppendLogRecords(std::span<const std::string_view> /*lines*/) { return false; }
    // The flight log's serial-error epoch (services::FlightLog): the
    // error counts start again from zero when it changes.
    virtual unsigned SerialErrorCountsEpoch() const { return 0; }
    // The logging settings in force: the log's format, whether serial
    // errors are logged (built in: the built-in ones).
    virtual core::LogSettings LogSettings() const { return {}; }

    // The program has had its first fix.
    virtual bool HaveFix() const { return false; }
    // The published fix time (built in: none published, midnight).
    virtual FixClock CurrentFixClock() const { return {}; }

    // The flight-sensor-box library is loaded: its box wants DTR and RTS
    // low.
    virtual bool SensorBoxLoaded() const { return false; }

    // The baud search put `rate` in force on the port: it becomes the
    // stored rate (built in: nothing is stored).
    virtual void StoreBaudRate(std::uint32_t /*rate*/) {}

    // The settings store an opened device's properties are recorded in
    // (gps/port_properties.h); null: they are not recorded (built in).
    virtual platform::SettingsStore* Store() { return nullptr; }

    // Puts an attached logger into NMEA output once `port` is open.
    virtual void SetLoggerToNmeaMode(GpsPort& /*port*/) {}

    // The user's documents folder, ending in '/': where the raw capture is
    // opened (built in: core::kBuiltInDocumentsFolder).
    virtual std::wstring DocumentsFolder() const {
        return std::wstring(core::kBuiltInDocumentsFolder);
    }

    // The settings one pass of the reader (or of a replay) works with, taken
    // once per pass; the built-in services give the built-in fix, compass
    // and wind settings.
    virtual GpsInputSettings InputSettings() const {
        return CurrentGpsInputSettings(SettingsValues{});
    }

    // "InvertEvents": a modem line counts as high when its signal is off
    // (gps/port_modem_lines.h). Set from the settings at start-up and by
    // the events page, read by the port reader; any thread.
    int InvertEvents() const { return invertEvents_.load(); }
    void SetInvertEvents(int invert) { invertEvents_ = invert; }

    // The modem lines' event texts: set from the settings at start-up and
    // by the events page, read by the port reader; any thread.
    ModemEventTexts EventTexts() const {
        const std::lock_guard lock(eventTextsLock_);
        return eventTexts_;
    }
    void SetEventTexts(ModemEventTexts texts) {
        const std::lock_guard lock(eventTextsLock_);
        eventTexts_ = std::move(texts);
    }

  private:
    std::atomic<int> invertEvents_{0};
    mutable std::mutex eventTextsLock_;
    ModemEventTexts eventTexts_;  // under eventTextsLock_
};

}  // namespace gps
