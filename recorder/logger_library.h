#pragma once
// The FAI-logger library "KorVnFAI.dll" and the flight-sensor-box library
// "FSB_DLL_PC.dll": external libraries beside the program that the
// recorder uses when they are there. Both are bound by start-up on the UI
// thread before the GPS threads run and let go at exit after they ended.

#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/shared_value.h"
#include "gps/gps_port.h"
#include "gps/settings_values.h"
#include "platform/dynamic_library.h"
#include "platform/message_box.h"
#include "recorder/logger_abi.h"
#include "services/flarm_library.h"
#include "services/string_table.h"

namespace recorder {

inline constexpr char kLoggerLibraryFile[] = "KorVnFAI.dll";
inline constexpr char kSensorBoxLibraryFile[] = "FSB_DLL_PC.dll";
// The only sensor-box library version the program works with (4.1).
inline constexpr int kSensorBoxLibraryVersion = 0x40001;

// Whether the pilot is to be asked, before binding the FAI-logger library
// (kLoggerLibraryFile beside the program; not open: absent), whether FLARM
// is to be the logger: the question when both offer a logger ("Do you want
// to use FLARM as your logger?", Yes/No). `flarm` is the program's FLARM
// library.
[[nodiscard]] std::optional<platform::MessageBoxRequest> LoggerQuestion(
    const platform::DynamicLibrary& library, const services::FlarmLibrary& flarm);
struct LoggerBind {
    int bound = 0;
    std::optional<platform::MessageBoxRequest> problem = std::nullopt;
};

enum class SensorBoxBind { kBound, kNotBound, kWrongVersion };
[[nodiscard]] platform::MessageBoxRequest WrongSensorBoxVersionBox();

// The two bound libraries and what start-up learnt of them. The program
// owns one (recorder::RecorderObjects) and hands it to the frame's log
// commands, the task dialogs and the port reader's services. Binding and
// freeing belong to the UI thread; SensorBoxLoaded is read by the GPS
// reader thread when it opens the port. The destructor lets both go.
class LoggerLibraries {
  public:
    // The reports of a bind take their texts from `strings`.
    explicit LoggerLibraries(services::StringTable strings = {}) : strings_(std::move(strings)) {}
    ~LoggerLibraries();
    LoggerLibraries(const LoggerLibraries&) = delete;
    LoggerLibraries& operator=(const LoggerLibraries&) = delete;

    // Binds the FAI logger, FLARM's when flarmChosen (the answer to
    // LoggerQuestion was Yes): `bound` is 1 when a logger can take
    // declarations, 0 otherwise, and `problem` the box for a library too
    // old to declare. Whatever was bound before is let go first. FLARM's
    // logger is `flarm`'s, which outlives the binding.
    [[nodiscard]] LoggerBind BindLogger(platform::DynamicLibrary library, bool flarmChosen,
                                        const services::FlarmLibrary& flarm);

    // Binds the flight-sensor-box library beside the program (once; later
    // calls answer what the first found). A library of the wrong version is
    // refused, and the caller tells the pilot with WrongSensorBoxVersionBox().
    [[nodiscard]] SensorBoxBind BindSensorBox();
    [[nodiscard]] SensorBoxBind BindSensorBox(platform::DynamicLibrary library);

    // BindLogger's result: a logger can take declarations.
    bool LoggerBound() const { return loggerBound_.load(); }
    // The bound logger's type: low byte the kind of logger (3 and 4 take a
    // units word, 4 is switched back to NMEA output after a port open, 6
    // declares with the GPS port open), second byte the library's version;
    // 0 without a logger.
    int LoggerType() const { return logger_.type; }
    // The bound DeclareTaskToLogger, the logger library's or FLARM's; null
    // without one.
    DeclareTaskToLoggerFn LoggerDeclareEntryPoint() const { return logger_.declare; }

    // The sensor-box library is loaded (its box wants DTR and RTS low). Any
    // thread.
    bool SensorBoxLoaded() const { return sensorBoxLoaded_.load(); }
    // SetupFSB is bound: the frame offers the sensor-box menu item.
    bool SensorBoxSetupBound() const { return sensorBox_.setup != nullptr; }
    // What GetFSBbox answered at binding; 0 without a box.
    std::uint32_t SensorBoxValue() const { return sensorBox_.box; }

    // The fourth number of the resource bundle's version; a type-6 logger
    // is handed it instead of the port's rate. Start-up sets it.
    unsigned BundleRevision() const { return bundleRevision_.load(); }
    void SetBundleRevision(unsigned revision) { bundleRevision_ = revision; }
    // The texts of the libraries' reports and of the logger's declaration.
    const services::StringTable& Strings() const { return strings_; }

    // Let the libraries go; their entry points are cleared first.
    void FreeLogger();
    void FreeSensorBox();

  private:
    struct LoggerBinding {
        platform::DynamicLibrary library;
        DeclareTaskToLoggerFn declare = nullptr;
        GetLoggerTypeFn getType = nullptr;
        int type = 0;
    };
    struct SensorBoxBinding {
        platform::DynamicLibrary library;
        SetupFSBFn setup = nullptr;
        GetFSBdllVerFn getVersion = nullptr;
        GetFSBboxFn getBox = nullptr;
        RequestPortValueFn requestPortValue = nullptr;
        DecodeFSBstringFn decodeString = nullptr;
        GetBoxParametersFn getBoxParameters = nullptr;
        std::uint32_t box = 0;
    };

    LoggerBind BindOwnLogger();
    LoggerBind UseFlarmLogger(const services::FlarmEntryPoints& flarm);

    const services::StringTable strings_;
    LoggerBinding logger_;
    SensorBoxBinding sensorBox_;
    std::atomic<bool> loggerBound_{false};
    std::atomic<bool> sensorBoxLoaded_{false};
    std::atomic<unsigned> bundleRevision_{0};
};

}  // namespace recorder
