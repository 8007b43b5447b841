/*
 * Turns a task and the IGC header texts into the plain C structures that a logger library's
 * DeclareTaskToLogger takes, and makes the call. DeclareToBoundLogger first checks that a logger
 * is bound, that it has an entry point and that the settings ask for the transfer. It then builds
 * a LoggerCall, which copies the header texts, the declared points, the task name, an optional
 * units word and the library's texts into arrays and pointers that it owns. Unless the logger kind
 * keeps the port open, the GPS port is closed before the call and reopened from the stored
 * settings one second after it.
 */
#include "recorder/logger_declaration.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string_view>
#include <thread>

#include "core/igc_text.h"
#include "core/settings_values.h"
#include "gps/gps_port.h"
#include "gps/settings_values.h"
#include "nav/task_model.h"
#include "platform/settings_store.h"
#include "recorder/igc_header.h"
#include "recorder/logger_library.h"
#include "recorder/task_declaration.h"
#include "resources/ids/strings_recorder.h"

namespace recorder {
namespace {

using ids::kIdsFirstLoggerText;

// Header texts are cut to 30 characters and the pilot to 78. Each is also bounded by its
// destination array less one place for the terminator.
constexpr std::size_t kHeaderTextLength = 30;
constexpr std::size_t kLoggerPilotLength = 78;
// This logger kind is the low byte of the type. It declares with the GPS port still open and is
// handed the bundle revision in place of a baud rate.
constexpr int kKindWithPortOpen = 6;

// Copies text into a zero-terminated UTF-16 array, cut to fit; igc folds
// each character to a printable one an IGC file may hold (line ends as
// blanks: the logger writes these texts into its own records).
template <std::size_t N>
void CopyText(char16_t (&to)[N], std::wstring_view text, std::size_t limit, bool igc) {
    text = text.substr(0, std::min(limit, N - 1));
    std::size_t i = 0;
    for (const wchar_t c : text) {
        // Going through unsigned char keeps a folded byte such as 0xE9 as U+00E9 rather than
        // sign-extending it to a large char16_t.
        to[i++] = igc ? static_cast<char16_t>(static_cast<unsigned char>(core::ToIgcChar(c, 0)))
                      : static_cast<char16_t>(c);
    }
    to[i] = u'\0';
}

std::wstring IgcText(std::wstring text) {
    core::MakeIgcText(text);
    return text;
}

std::u16string Utf16(std::wstring_view text) {
    std::u16string out;
    for (const wchar_t c : text) {
        if (c > 0xFFFF) {
            // A character above U+FFFF becomes a surrogate pair. For U+1F600, v is 0xF600, so
            // 0xD83D is written and then 0xDE00.
            const auto v = static_cast<char32_t>(c) - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

void FillHeader(KvLoggerHeader& h, const IgcHeaderTexts& headerTexts) {
    const auto text = [&headerTexts](IgcHeaderText which) { return headerTexts[which].Get(); };
    CopyText(h.gliderId, text(kIgcGliderId), kHeaderTextLength, true);
    CopyText(h.gliderType, text(kIgcGliderType), kHeaderTextLength, true);
    CopyText(h.pilot, text(kIgcPilot), kLoggerPilotLength, true);
    CopyText(h.competitionClass, text(kIgcCompetitionClass), kHeaderTextLength, true);
    CopyText(h.competitionId, text(kIgcCompetitionId), kHeaderTextLength, true);
    CopyText(h.gps, text(kIgcFlightType), kHeaderTextLength, true);
    CopyText(h.site, text(kIgcSpare), kHeaderTextLength, true);
}

bool DeclarationChosen(const platform::SettingsStore& store) {
    return store.GetInt("Settings\\Task", "TransferToLogger", 0) != 0;
}

}  // namespace

std::int32_t LoggerUnitsWord(int varioUnit, int distUnit) {
    if (varioUnit == 1) return 1;
    switch (distUnit) {
        case 0:
            return 3;
        case 1:
            return 0;
        case 2:
            return 2;
        default:
            return 3;
    }
}

LoggerCall::LoggerCall(const nav::CTask& declared, const IgcHeaderTexts& headerTexts,
                       int loggerType, int portNumber, std::int32_t portRate,
                       const core::UnitSettings& shown, const services::StringTable& strings)
    : port(portNumber), rate(portRate) {
    FillHeader(header, headerTexts);
    for (const services::DeclaredPoint& p : DeclaredPointsOf(declared)) {
        KvLoggerPoint point{};
        // MakeIgcText has already filtered the whole name, so CopyText with igc false only cuts
        // and copies it.
        CopyText(point.name, IgcText(p.name), std::size(point.name), false);
        point.latitude = p.latitude;
        point.lonWest = p.lonWest;
        point.hasSector = p.hasSector ? 1 : 0;
        point.cylinderRadiusKm = p.cylinderRadiusKm;
        point.sectorRadiusKm = p.sectorRadiusKm;
        point.innerRadiusKm = p.innerRadiusKm;
        point.sectorAngleDeg = p.sectorAngleDeg;
        point.sectorDirectionDeg = p.sectorDirectionDeg;
        points.push_back(point);
    }
    CopyText(task.name, IgcText(declared.name), std::size(task.name), false);
    task.pointCount = static_cast<std::int32_t>(points.size());
    // Taken after the loop, because each push_back may move the vector's storage and would leave
    // an earlier pointer dangling.
    task.points = points.data();
    const int kind = loggerType & 0xFF;
    // Only kinds 3 and 4 get a units word. For the other kinds, units stays empty and Call passes
    // a null pointer.
    if (kind == 3 || kind == 4) {
        units = LoggerUnitsWord(shown.vario, shown.dist);
    }
    for (int i = 0; i < kKvLoggerTextCount; ++i) {
        textStore_[i] = Utf16(strings.Text(kIdsFirstLoggerText + i));
        // Each pointer refers to the string in textStore_ of this same object, so it stays valid
        // while the object lives.
        texts_[i] = textStore_[i].c_str();
    }
}

int LoggerCall::Call(DeclareTaskToLoggerFn declare) {
    return declare(port, rate, &header, &task, units ? &*units : nullptr,
                   static_cast<void*>(texts_));
}

std::optional<bool> DeclareToBoundLogger(const LoggerLibraries& loggers,
                                         const platform::SettingsStore& store,
                                         const IgcHeaderTexts& headerTexts,
                                         const nav::CTask& declared, gps::GpsPort& gpsPort,
                                         core::SharedValue<gps::SerialPortSettings>& portSettings,
                                         const core::SharedValue<core::UnitSettings>& units) {
    const DeclareTaskToLoggerFn declare = loggers.LoggerDeclareEntryPoint();
    // A missing logger, a missing entry point or the transfer switched off under Settings\Task
    // gives nullopt. That means nothing was attempted, which differs from false, a declaration
    // that failed.
    if (!loggers.LoggerBound() || declare == nullptr || !DeclarationChosen(store))
        return std::nullopt;
    const int type = loggers.LoggerType();
    const bool portStaysOpen = (type & 0xFF) == kKindWithPortOpen;
    // Get returns a copy of the shared settings, and portName refers into that copy rather than
    // into the shared value.
    const gps::SerialPortSettings port = portSettings.Get();
    const std::wstring& portName = port.portName;
    const auto rate =
        static_cast<std::int32_t>(portStaysOpen ? loggers.BundleRevision() : port.baudRate);
    // The logger talks on the GPS port itself; the reader must be gone.
    if (!portStaysOpen) gpsPort.CloseGpsPort();
    LoggerCall call(declared, headerTexts, type, LoggerPortNumber(portName), rate, units.Get(),
                    loggers.Strings());
    const bool declaredOk = call.Call(declare) != 0;
    if (!portStaysOpen) {
        // The port is reopened only after a one-second pause, and any problem in opening it is
        // sent on. The result of the declaration is returned whatever the reopening gives.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        gps::DeliverGpsPortProblem(gps::OpenStoredGpsPort(gpsPort, portSettings).problem,
                                   gps::ProblemDelivery::kSend);
    }
    return declaredOk;
}

}  // namespace recorder
