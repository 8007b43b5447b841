/*
 * Runs the declare-task command from task choice to the preferred-name record. ChooseTask insists
 * on a task of at least four points, and OpenDeclarationLog opens an IGC log with fixes switched
 * off. WriteDeclarationHeader and WriteTaskDeclaration then write the header and the C records
 * under the log's file lock, and WriteTaskDeclaration also hands the task to an external logger.
 * SavedLogSettings takes its snapshot before anything changes and restores it wherever the
 * declaration gives up. A successful run only puts the fix interval back.
 */
#include "recorder/task_declaration.h"

#include <string>

#include "core/settings_values.h"
#include "nav/destination_queue.h"
#include "nav/task_model.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "recorder/settings_values.h"
#include "resources/ids/strings.h"
#include "resources/ids/strings_recorder.h"
#include "services/flight_log.h"

namespace recorder {
namespace {

// Writes nothing unless an IGC log is open; the UTC time 14:05:09 gives "E140509PEV …".
void WriteDeclarationEvent(services::FlightLog& flightLog, bool declared) {
    const platform::CriticalSectionLock lock(flightLog.FileLock());
    if (!flightLog.IgcOpen()) return;
    const platform::SystemTime utc = platform::ToSystemTimeUtc(flightLog.Now());
    flightLog.WriteLine(platform::FormatC(
        declared ? "E%02d%02d%02dPEV Declared to FAI logger (SysTime)\r\n"
                 : "E%02d%02d%02dPEV Declaration to FAI logger failed (SysTime)\r\n",
        utc.hour, utc.minute, utc.second));
}

using ids::kIdsErrorCaption;
using ids::kIdsFileTypeCaption;
using ids::kIdsNoLog;
using ids::kIdsTextLog;
using ids::kIdsTaskCaption;
using ids::kIdsTooFew;
using ids::kIdsLoggerWithoutLog;

constexpr std::size_t kMinimumPoints = 4;
constexpr std::size_t kFirstDialogLine = 2;  // GPS and PRS are in the H block

platform::MessageBoxRequest DeclarationBox(const services::StringTable& strings, unsigned text,
                                           unsigned caption, unsigned style) {
    // A zero caption id gives an empty caption; every box is made topmost.
    return {strings.Text(text), caption != 0 ? strings.Text(caption) : std::wstring(),
            style | platform::mb::kTopmost};
}

// The task choice until a task of at least 4 points is current; null when
// the pilot cancels.
const nav::CTask* ChooseTask(const DeclarationSteps& steps, const services::StringTable& strings) {
    for (;;) {
        // Mode 1 is the first choice, and 2 means cancelled. A missing task or one with fewer than
        // 4 points is reported, and the choice is asked again.
        if (steps.selectTask(1) == 2) return nullptr;
        const nav::CTask* task = steps.currentTask();
        if (task != nullptr && task->points.size() >= kMinimumPoints) return task;
        steps.tell(
            DeclarationBox(strings, kIdsTooFew, kIdsTaskCaption, platform::mb::kIconExclamation));
    }
}

// The log settings a declaration changes; the others stay as they are.
struct SavedLogSettings {
    explicit SavedLogSettings(core::SharedValue<core::LogSettings>& values)
        : settings(values), before(values.Get()) {}

    core::SharedValue<core::LogSettings>& settings;
    core::LogSettings before;

    // Only the three fields the declaration changes go back. Others, such as the geoid, keep
    // whatever value they have now.
    void Restore() const {
        settings.Update([this](core::LogSettings& s) {
            s.format = before.format;
            s.interval = before.interval;
            s.dataOn = before.dataOn;
        });
    }
};

enum class DeclarationLog { kOpen, kNone, kAbandoned };

// Opens the declaration's IGC log, asking again while a text log is
// chosen.
DeclarationLog OpenDeclarationLog(services::FlightLog& flightLog, const DeclarationSteps& steps,
                                  const SavedLogSettings& saved) {
    for (;;) {
        // Set again on each pass because the pilot may have switched the log to text format on the
        // previous one.
        flightLog.Settings().Update([](core::LogSettings& s) {
            s.interval = 0;  // no fixes while the declaration is written
            s.format = core::kLogFormatIgc;
        });
        // When no log opened, the settings are restored. With a logger chosen, the declaration
        // goes on without a log (kNone) after any open log is closed; otherwise it is abandoned.
        if (steps.startLog() != LogStart::kOpened) {
            saved.Restore();
            if (!steps.toLogger) return DeclarationLog::kAbandoned;
            CloseFlightLog(flightLog, steps.tell);
            steps.tell(DeclarationBox(flightLog.Strings(), kIdsLoggerWithoutLog, 0,
                                      platform::mb::kIconInformation));
            return DeclarationLog::kNone;
        }
        if (!flightLog.IsOpen()) {
            saved.Restore();
            steps.tell(DeclarationBox(flightLog.Strings(), kIdsNoLog, kIdsErrorCaption,
                                      platform::mb::kIconHand));
            return DeclarationLog::kAbandoned;
        }
        // A text log is reported and the loop opens again with IGC forced.
        if (flightLog.Settings().Get().Igc()) return DeclarationLog::kOpen;
        steps.tell(DeclarationBox(flightLog.Strings(), kIdsTextLog, kIdsFileTypeCaption,
                                  platform::mb::kIconHand));
    }
}

// The H block, the dialog's own lines (header lines of the observer, "HO",
// and of the pilot, "HP", stay out of the digest), the I and L records.
void WriteDeclarationHeader(services::FlightLog& flightLog, platform::SettingsStore& store,
                            const std::vector<std::wstring>& lines,
                            const EngineNoiseDeclaration& enl) {
    const platform::CriticalSectionLock lock(flightLog.FileLock());
    if (!flightLog.IsOpen()) return;
    store.WriteInt("Options\\Logging", "LogFormat", 1);
    WriteIgcHeaderRecords(flightLog, store);
    for (std::size_t i = kFirstDialogLine; i < lines.size(); ++i) {
        if (lines[i].size() <= 2) continue;
        const bool digested = lines[i][1] != L'O' && lines[i][1] != L'P';
        flightLog.WriteLine(services::IgcTextLine(lines[i]), digested);
    }
    flightLog.WriteLine(services::IgcIRecord(enl.on));
    // With settle value 3 and two-stage 1, this writes "LXKV ENL FT-3 P-1".
    if (enl.on) {
        flightLog.WriteLine(
            platform::FormatC("LXKV ENL FT-%d P-%d\r\n", enl.settleValue, enl.twoStage));
    }
}

void WritePreferredName(services::FlightLog& flightLog) {
    const platform::CriticalSectionLock lock(flightLog.FileLock());
    const std::wstring name = flightLog.Names().Get().logName;
    if (!flightLog.IsOpen() || name.empty()) return;
    flightLog.WriteLine("LXKV Preferred file name: " + services::IgcValue(name) + "\r\n");
}

}  // namespace

void DeclareTask(services::FlightLog& flightLog, platform::SettingsStore& store,
                 const DeclarationSteps& steps) {
    const SavedLogSettings saved(flightLog.Settings());
    // Cancelling the choice or the dialog returns before any setting has changed.
    if (ChooseTask(steps, flightLog.Strings()) == nullptr) return;
    const std::optional<std::vector<std::wstring>> lines = steps.headerDialog();
    if (!lines) return;
    const DeclarationLog log = OpenDeclarationLog(flightLog, steps, saved);
    // Abandoned paths have already restored the settings inside OpenDeclarationLog.
    if (log == DeclarationLog::kAbandoned) return;
    if (log == DeclarationLog::kOpen)
        WriteDeclarationHeader(flightLog, store, *lines, steps.engineNoise);
    // With kNone, no IGC log is open, so only the external-logger part of WriteTaskDeclaration has
    // effect. Force 0 means nothing is written while no task is navigated.
    if (const nav::CTask* task = steps.currentTask())
        WriteTaskDeclaration(flightLog, *task, steps.taskNavigated(), 0, steps.declareToLogger);
    // Asks until OK. A new choice (1) writes the C block again with the chosen task, and any other
    // answer just asks again.
    while (!steps.confirm()) {
        if (steps.selectTask(0) != 1) continue;
        if (const nav::CTask* task = steps.currentTask())
            WriteTaskDeclaration(flightLog, *task, steps.taskNavigated(), 0, steps.declareToLogger);
    }
    WritePreferredName(flightLog);
    // An interval of 0 before the declaration becomes 1, so fixes are logged after it.
    const int interval = saved.before.interval != 0 ? saved.before.interval : 1;
    flightLog.Settings().Update([interval](core::LogSettings& s) { s.interval = interval; });
}

std::vector<services::DeclaredPoint> DeclaredPointsOf(const nav::CTask& task) {
    std::vector<services::DeclaredPoint> points;
    for (const std::unique_ptr<nav::CTaskPoint>& point : task.points) {
        services::DeclaredPoint declared;
        declared.name = point->name;
        declared.latitude = point->latitude;
        declared.lonWest = point->longitude;
        declared.hasSector = point->hasSector != 0;
        declared.cylinderRadiusKm = point->cylinderRadius;
        declared.sectorRadiusKm = point->sectorRadius;
        declared.innerRadiusKm = point->sectorInnerRadius;
        declared.sectorAngleDeg = point->sectorAngle;
        declared.sectorDirectionDeg = point->sectorDirection;
        points.push_back(std::move(declared));
    }
    return points;
}

// Trailing non-digits are dropped and the last run of digits is read: "COM3:" gives 3. The check
// before each digit stops at five digits, so "123456" gives 12345.
int LoggerPortNumber(std::wstring_view deviceName) {
    while (!deviceName.empty() && (deviceName.back() < L'0' || deviceName.back() > L'9'))
        deviceName.remove_suffix(1);
    std::size_t start = deviceName.size();
    while (start > 0 && deviceName[start - 1] >= L'0' && deviceName[start - 1] <= L'9')
        --start;
    int number = 0;
    for (const wchar_t c : deviceName.substr(start)) {
        if (number > 9999) break;
        number = number * 10 + (c - L'0');
    }
    return number;
}

int WriteTaskDeclaration(services::FlightLog& flightLog, const nav::CTask& task, bool taskNavigated,
                         int force, const LoggerDeclaration& toLogger) {
    // Returns 0 without writing anything; force makes it write for a task that is not navigated.
    if (!taskNavigated && force == 0) return 0;
    {
        const platform::CriticalSectionLock lock(flightLog.FileLock());
        if (flightLog.IgcOpen()) {
            const std::vector<services::DeclaredPoint> points = DeclaredPointsOf(task);
            const platform::SystemTime utc = platform::ToSystemTimeUtc(flightLog.Now());
            // The declaration number is one more than those already written, and it is counted
            // only when records came out.
            const std::vector<std::string> lines =
                services::IgcCRecords(points, utc, flightLog.Names().Get().declarations + 1);
            if (!lines.empty())
                flightLog.Names().Update([](services::LogNames& names) { ++names.declarations; });
            for (const std::string& line : lines)
                flightLog.WriteLine(line);
        }
    }
    // The external logger is called outside the file lock. An E record follows only when it
    // answered, and 1 is returned even when no IGC log was open.
    if (toLogger) {
        if (const std::optional<bool> declared = toLogger(task))
            WriteDeclarationEvent(flightLog, *declared);
    }
    return 1;
}

}  // namespace recorder
