/*
 * Binds and releases the two external libraries beside the program: the FAI logger, whose place
 * FLARM's entry points may take, and the flight-sensor box. BindLogger first lets go of any bound
 * logger. It then either adopts FLARM's entry points or loads the library's own
 * DeclareTaskToLogger and GetLoggerType and checks the type's version byte. BindSensorBox requires
 * SetupFSB and GetFSBdllVer, accepts only kSensorBoxLibraryVersion with GetFSBbox present, and
 * reads the box value once. The atomic flags are set after the entry points are filled in and
 * cleared before they are.
 */
#include "recorder/logger_library.h"

#include <string>
#include <utility>

#include "platform/message_box.h"
#include "resources/ids/strings_recorder.h"

namespace recorder {
namespace {

using ids::kIdsLoggerTooOld;

// A logger type whose second byte is below this cannot take declarations.
constexpr int kFirstDeclaringVersion = 0x21;

}  // namespace

LoggerLibraries::~LoggerLibraries() {
    FreeLogger();
    FreeSensorBox();
}

// Clears every entry point before the code behind them goes away.
void LoggerLibraries::FreeLogger() {
    loggerBound_ = false;
    logger_.declare = nullptr;
    logger_.getType = nullptr;
    logger_.type = 0;
    logger_.library.Close();
}

void LoggerLibraries::FreeSensorBox() {
    sensorBoxLoaded_ = false;
    sensorBox_.setup = nullptr;
    sensorBox_.getVersion = nullptr;
    sensorBox_.getBox = nullptr;
    sensorBox_.requestPortValue = nullptr;
    sensorBox_.decodeString = nullptr;
    sensorBox_.getBoxParameters = nullptr;
    sensorBox_.box = 0;
    sensorBox_.library.Close();
}

LoggerBind LoggerLibraries::UseFlarmLogger(const services::FlarmEntryPoints& flarm) {
    logger_.declare = flarm.declareTaskToLogger;
    logger_.getType = flarm.getLoggerType;
    logger_.type = flarm.loggerType;
    loggerBound_ = true;
    return {1, std::nullopt};
}

LoggerBind LoggerLibraries::BindOwnLogger() {
    const platform::DynamicLibrary& library = logger_.library;
    const auto declare = library.Symbol<DeclareTaskToLoggerFn>("DeclareTaskToLogger");
    const auto getType = library.Symbol<GetLoggerTypeFn>("GetLoggerType");
    // A missing GetLoggerType counts as type 0, which binds nothing and shows no box.
    const int type = getType != nullptr ? getType() : 0;
    if (type == 0) {
        FreeLogger();
        return {};
    }
    // The second byte of the type is the library version. Type 0x2003 gives 0x20, which is below
    // 0x21, so it is refused with the too-old box; type 0x2103 binds as kind 3.
    if (((type >> 8) & 0xFF) < kFirstDeclaringVersion) {
        FreeLogger();
        return {0,
                platform::MessageBoxRequest{L"KorVnFAI.dll " + strings_.Text(kIdsLoggerTooOld), L"",
                                            platform::mb::kIconHand | platform::mb::kTopmost}};
    }
    if (declare == nullptr) {
        FreeLogger();
        return {};
    }
    logger_.declare = declare;
    logger_.getType = getType;
    logger_.type = type;
    loggerBound_ = true;
    return {1, std::nullopt};
}

std::optional<platform::MessageBoxRequest> LoggerQuestion(const platform::DynamicLibrary& library,
                                                          const services::FlarmLibrary& flarm) {
    if (!library.IsOpen() || !flarm.OffersLogger()) return std::nullopt;
    return platform::MessageBoxRequest{
        L"Do you want to use FLARM as your logger?", L"KOR_VAN WinCE",
        platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost};
}

LoggerBind LoggerLibraries::BindLogger(platform::DynamicLibrary library, bool flarmChosen,
                                       const services::FlarmLibrary& flarm) {
    FreeLogger();
    if (!library.IsOpen()) {
        if (!flarm.OffersLogger()) return {};
        return UseFlarmLogger(flarm.entryPoints);
    }
    logger_.library = std::move(library);
    if (flarm.OffersLogger() && flarmChosen) {
        // Closes the library that was just moved in, so only FLARM's entry points stay bound.
        FreeLogger();
        return UseFlarmLogger(flarm.entryPoints);
    }
    return BindOwnLogger();
}

SensorBoxBind LoggerLibraries::BindSensorBox(platform::DynamicLibrary library) {
    FreeSensorBox();
    if (!library.IsOpen()) return SensorBoxBind::kNotBound;
    SensorBoxBinding& b = sensorBox_;
    b.library = std::move(library);
    b.setup = b.library.Symbol<SetupFSBFn>("SetupFSB");
    if (b.setup == nullptr) {
        FreeSensorBox();
        return SensorBoxBind::kNotBound;
    }
    b.getVersion = b.library.Symbol<GetFSBdllVerFn>("GetFSBdllVer");
    b.getBox = b.library.Symbol<GetFSBboxFn>("GetFSBbox");
    b.requestPortValue = b.library.Symbol<RequestPortValueFn>("RequestPortValue");
    b.decodeString = b.library.Symbol<DecodeFSBstringFn>("DecodeFSBstring");
    b.getBoxParameters = b.library.Symbol<GetBoxParametersFn>("GetBoxParameters");
    // The remaining entry points may stay null. GetFSBdllVer is required at this step, and
    // GetFSBbox is checked only together with the version.
    if (b.getVersion == nullptr) {
        FreeSensorBox();
        return SensorBoxBind::kNotBound;
    }
    if (b.getVersion() != kSensorBoxLibraryVersion || b.getBox == nullptr) {
        FreeSensorBox();
        return SensorBoxBind::kWrongVersion;
    }
    b.box = b.getBox();
    // Set after box is read, so a thread that sees the flag also sees the bound fields.
    sensorBoxLoaded_ = true;
    return SensorBoxBind::kBound;
}

platform::MessageBoxRequest WrongSensorBoxVersionBox() {
    return {L"Improper FSB_DLL.dll version", L"",
            platform::mb::kIconHand | platform::mb::kTopmost};
}

SensorBoxBind LoggerLibraries::BindSensorBox() {
    // A library that is still open answers from the flag without being opened again. A failed bind
    // has already closed its library, so the file beside the executable is opened once more.
    if (sensorBox_.library.IsOpen())
        return sensorBoxLoaded_.load() ? SensorBoxBind::kBound : SensorBoxBind::kNotBound;
    return BindSensorBox(platform::DynamicLibrary::OpenBesideExecutable(kSensorBoxLibraryFile));
}

}  // namespace recorder
