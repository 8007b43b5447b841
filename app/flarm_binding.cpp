/*
 * Loads the FLARM library's entry points, checks its version, fills the object the library hands
 * back with the program's settings and GPS writer, and publishes that object through
 * g_pFlarmObject. Unbinding clears the object and the port before it closes the library. The
 * overload that opens the library itself stores the GPS port in g_flarmPort first, so the
 * context-free writer WriteFlarmBytesToGps can reach it. That writer returns 0 whenever no port is
 * stored. The three settings come from the "Settings" section of the store, each read with its
 * built-in value passed alongside.
 */
#include "app/flarm_binding.h"

#include <atomic>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "gps/gps_port.h"
#include "platform/message_box.h"
#include "resources/ids/strings.h"

namespace app {
namespace {

// The section of the settings store that ReadFlarmSettings reads all three FLARM values from.
constexpr std::string_view kFlarmSettingsSection = "Settings";
using ids::kIdsFlarmCaption;
using ids::kIdsFlarmRejected;

// A logger type whose second byte is below this cannot take declarations.
constexpr int kFirstDeclaringLoggerType = 0x2100;

// The port the library writes to. Its writer is a plain C function without
// a context (the library's interface gives it none), so the port it reaches
// is kept here from binding to unbinding.
std::atomic<gps::GpsPort*> g_flarmPort{nullptr};

// Returns the number of bytes written on success, and 0 for null bytes, a zero count, no stored
// port or a failed write. The acquire load pairs with the release stores made in binding and
// unbinding.
int WriteFlarmBytesToGps(const unsigned char* bytes, unsigned count) {
    gps::GpsPort* port = g_flarmPort.load(std::memory_order_acquire);
    if (bytes == nullptr || count == 0 || port == nullptr) return 0;
    return port->Write(std::span(bytes, count)) ? static_cast<int>(count) : 0;
}

// The seven entry points FLARM support needs; nothing when one is missing.
std::optional<services::FlarmEntryPoints> LookUpEntryPoints(
    const platform::DynamicLibrary& library) {
    // Every symbol is looked up before any is checked, so the result holds all seven entry points
    // or is nothing.
    services::FlarmEntryPoints e;
    e.getDllVersion = library.Symbol<GetDLLversionFn>("GetDLLversion");
    e.getFlarmObject = library.Symbol<GetFLARMobjectFn>("GetFLARMobject");
    e.setSoundPaths = library.Symbol<SetSoundPathsFn>("SetSoundPaths");
    e.terminateThreads = library.Symbol<TerminateThreadsFn>("TerminateThreads");
    e.transferData = library.Symbol<TransferDataFn>("TransferData");
    e.createTcasWindow = library.Symbol<CreateTCASwindowFn>("CreateTCASwindow");
    e.closeWindow = library.Symbol<CloseWindowFn>("CloseWindow");
    if (e.getDllVersion == nullptr || e.getFlarmObject == nullptr || e.setSoundPaths == nullptr ||
        e.terminateThreads == nullptr || e.transferData == nullptr ||
        e.createTcasWindow == nullptr || e.closeWindow == nullptr) {
        return std::nullopt;
    }
    return e;
}

// The logger entry points and type, kept only when the type can declare.
void LookUpLogger(const platform::DynamicLibrary& library, services::FlarmEntryPoints& e) {
    // GetLoggerType is looked up only when DeclareTaskToLogger exists. The second-byte check then
    // decides: a type of 0x2345 masks to 0x2300, which is not below 0x2100, so both entry points
    // stay; 0x20FF masks to 0x2000, so everything is cleared, the type included.
    e.declareTaskToLogger = library.Symbol<DeclareTaskToLoggerFn>("DeclareTaskToLogger");
    if (e.declareTaskToLogger != nullptr) {
        e.getLoggerType = library.Symbol<GetLoggerTypeFn>("GetLoggerType");
        if (e.getLoggerType != nullptr) e.loggerType = e.getLoggerType();
    }
    if ((e.loggerType & 0xFF00) < kFirstDeclaringLoggerType) {
        e.declareTaskToLogger = nullptr;
        e.getLoggerType = nullptr;
        e.loggerType = 0;
    }
}

// Tells the pilot the library was refused, in a topmost box with a hand icon and no owner window,
// and yields kRejected for the caller to return.
FlarmBinding Reject(const services::StringTable& strings) {
    platform::ShowMessageBox(nullptr, strings.Text(kIdsFlarmRejected),
                             strings.Text(kIdsFlarmCaption),
                             platform::mb::kIconHand | platform::mb::kTopmost);
    return FlarmBinding::kRejected;
}

}  // namespace

// Each field is read under its own name, with the built-in value (sounds 15, showTcas 1, climb 0)
// passed alongside.
FlarmSettings ReadFlarmSettings(const platform::SettingsStore& store) {
    const FlarmSettings builtIn;
    const auto read = [&store](std::string_view name, std::int32_t value) {
        return store.GetSignedInt(kFlarmSettingsSection, name, value);
    };
    return {read("FLARMsounds", builtIn.sounds), read("FLARMshowTCAS", builtIn.showTcas),
            read("FLARMclimb", builtIn.climb)};
}

FlarmBinding BindFlarmLibrary(services::FlarmLibrary& flarm, platform::DynamicLibrary library,
                              const FlarmSettings& settings, FlarmGpsPortWriter writeGpsPort,
                              const services::StringTable& strings) {
    // Unbinding first means a repeated bind never leaves an earlier object or earlier entry points
    // in place. A library that did not open then gives kAbsent without a box.
    UnbindFlarmLibrary(flarm);
    if (!library.IsOpen()) return FlarmBinding::kAbsent;
    // The library is kept from here on. A rejected one therefore stays loaded while
    // flarm.entryPoints stay cleared.
    flarm.library = std::move(library);

    auto entryPoints = LookUpEntryPoints(flarm.library);
    // Rejects a library that lacks any entry point or reports another version. The version call
    // runs only after the lookup has succeeded.
    if (!entryPoints || entryPoints->getDllVersion() != services::kFlarmLibraryVersion)
        return Reject(strings);
    // Without an object there is nothing to tell the library through.
    CFLARMobject* object = entryPoints->getFlarmObject(nullptr);
    if (object == nullptr) return Reject(strings);

    // The object is filled before it is published. The release store below lets a thread that
    // loads g_pFlarmObject with acquire see these fields.
    object->writeGpsPort = writeGpsPort;
    object->sounds = settings.sounds;
    object->showTcas = settings.showTcas;
    object->climb = settings.climb;
    LookUpLogger(flarm.library, *entryPoints);
    flarm.entryPoints = *entryPoints;
    g_pFlarmObject.store(object, std::memory_order_release);
    return FlarmBinding::kBound;
}

FlarmBinding BindFlarmLibrary(services::FlarmLibrary& flarm, const platform::SettingsStore& store,
                              gps::GpsPort& port, const services::StringTable& strings) {
    // The port is stored before binding and stays stored whatever the result, until
    // UnbindFlarmLibrary clears it.
    g_flarmPort.store(&port, std::memory_order_release);
    return BindFlarmLibrary(
        flarm, platform::DynamicLibrary::OpenBesideExecutable(services::kFlarmLibraryFile),
        ReadFlarmSettings(store), &WriteFlarmBytesToGps, strings);
}

void UnbindFlarmLibrary(services::FlarmLibrary& flarm) {
    // Object and port are cleared before the library is closed. From here on the writer returns 0,
    // and no published object points into unloaded code.
    g_pFlarmObject.store(nullptr, std::memory_order_release);
    g_flarmPort.store(nullptr, std::memory_order_release);
    flarm.entryPoints = {};
    flarm.library.Close();
}

}  // namespace app
