#pragma once
// Opening and closing the flight log: the frame's start-log command, the
// task declaration's log and the frame's close. UI thread.
//
// Opening proposes a file name, asks for the file through the installed
// save dialog, asks the questions the file raises (free space, existing
// content) WITHOUT LogFileLock held, so the port reader goes on logging and
// committing fixes meanwhile, and only then takes the lock to attach the
// file and write its header. Lock order: LogFileLock (the log's
// FileLock()), then the engine-noise sensor's lock. Each function works on
// the flight log it is given: the program's (app::ProgramState) or a
// test's.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings_values.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "recorder/settings_values.h"
#include "services/flight_log.h"

namespace recorder {

// What the save dialog is asked: a 1-based filter index over the filters
// text logs, IGC logs, all files.
struct LogSaveRequest {
    std::wstring title;  // "GPS Data log"
    std::filesystem::path folder;
    std::wstring name;              // proposed, with the format's extension
    std::wstring defaultExtension;  // "igc" or "gps"
    int filterIndex = 1;
};
struct LogSaveAnswer {
    std::filesystem::path path;  // as typed: the log adds the format's extension
    int filterIndex = 1;
};
// Shows the dialog; nothing when the pilot cancels.
using LogSaveDialog = std::function<std::optional<LogSaveAnswer>(const LogSaveRequest&)>;

// The map window's paint-mode flag: 1 while the log dialogs run, then the
// caller's value and a redraw.
using MapPaintModeHook = std::function<void(int mode)>;

// What opening a log asks of the windows: the save dialog (the frame
// installs the real one; without one every request is cancelled) and the
// map window's paint mode (the map's links install it). The program's are
// held by recorder::RecorderObjects. Any thread: a hook is copied under the
// lock and called without it.
class LogWindowHooks {
  public:
    void SetSaveDialog(LogSaveDialog dialog);
    void SetMapPaintMode(MapPaintModeHook hook);
    bool MapPaintModeInstalled() const;

    // The installed dialog's answer; nothing without one.
    std::optional<LogSaveAnswer> AskForFile(const LogSaveRequest& request) const;
    // Tells the installed hook, if any.
    void PaintMode(int mode) const;

  private:
    mutable std::mutex mutex_;
    LogSaveDialog saveDialog_;
    MapPaintModeHook paintMode_;
};

// The folder logs are written to ("Directory" of "Options\\Logging" in
// `store`, the documents folder `documentsFolder` until a log was saved).
std::filesystem::path LogFolder(const platform::SettingsStore& store,
                                std::wstring_view documentsFolder);

enum class LogStart { kCancelled = 0, kOpened = 1, kNotCreated = 2 };

// Shows the pilot a box and returns the answer: the frame's message box.
// Opening and closing the log ask and tell through it, holding no lock.
using LogBox = std::function<int(const platform::MessageBoxRequest&)>;

// Asks for a file and opens a new log in it (see the file comment). With
// declarationMode nonzero the IGC header stops after the A and date lines,
// because the declaration writes the rest. Its questions (close the open
// log? empty the existing file?) and reports (not created, less free space
// than `settings` warn of, a failed close) go through `box`, in that order.
// A text log's columns show the position as `position` chooses; an IGC
// header declares the engine-noise sensor as `engineNoise` says. The file
// is asked for (in LogFolder(store, documentsFolder)) and the map's paint
// mode set through `hooks`; the folder, the format and the IGC header
// values are read from and written to `store`.
LogStart StartFlightLog(services::FlightLog& flightLog, platform::SettingsStore& store,
                        const LogWindowHooks& hooks, int restoreMapFlag, int declarationMode,
                        const RecorderSettings& settings, const core::PositionSettings& position,
                        const EngineNoiseDeclaration& engineNoise,
                        std::wstring_view documentsFolder, const LogBox& box);

// Under LogFileLock, when an IGC log is open: the H block from the
// "IGCHeaders" settings of `store` (which also sets the fix-accuracy factor).
void WriteIgcHeaderRecords(services::FlightLog& flightLog, const platform::SettingsStore& store);

// Under LogFileLock: the closing "LXKV" and G records of the open IGC log,
// folded as the digest requires, written whole or not at all; a failed
// write is tried again for up to 2 s (space may come back). Returns 0 or
// the errno of the last failed write.
int WriteIgcSecurityRecords(services::FlightLog& flightLog);

// Ends an IGC log with its security records, flushes the log to the disk
// and closes it; a failed closing record is told through `box` (after the
// lock is let go). Nothing when no log is open.
void CloseFlightLog(services::FlightLog& flightLog, const LogBox& box);

}  // namespace recorder
