/*
 * Opens a new flight log file and closes the current one. StartFlightLog proposes a name and asks
 * the save dialog through LogWindowHooks. It then closes any open log, opens the chosen path, and
 * puts the free-space and existing-content questions through the LogBox. Only after that does it
 * take the log's FileLock to attach the descriptor and write the IGC or text header.
 * CloseFlightLog, under the same lock, writes the held line, appends the IGC security records with
 * a bounded retry, syncs and closes the file, and reports a failed write only after the lock is
 * released. A scope object holds the map's paint mode at 1 for the whole of StartFlightLog.
 */
#include "recorder/flight_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/message_box.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/sys_error.h"
#include "platform/unique_fd.h"
#include "recorder/engine_noise_sensor.h"
#include "recorder/igc_header.h"
#include "recorder/log_file_name.h"
#include "recorder/settings_values.h"
#include "resources/ids/strings.h"
#include "resources/ids/strings_recorder.h"
#include "services/flarm_library.h"
#include "services/flight_log.h"
#include "services/igc_records.h"
#include "services/module_services.h"

namespace recorder {
namespace {

// Settings section holding the log folder, the format and the data trigger; LogFolder,
// TakeFormatFromFilter and StartFlightLog read or write it.
constexpr char kLogging[] = "Options\\Logging";
constexpr char kIgcHeaders[] = "IGCHeaders";
using ids::kIdsFileCannotBeOpened;
using ids::kIdsCreateFailedCaption;
using ids::kIdsExistingLogCaption;
using ids::kIdsExistingLog;
using ids::kIdsSystemErrorCaption;
using ids::kIdsCloseOpenLog;
using ids::kIdsDiskSpaceCaption;
using ids::kIdsDiskSpace;

// Values of LogSettings::format. StartFlightLog offers the dialog format + 1, so text is filter 1
// and IGC is filter 2, matching FormatOfFilter.
constexpr int kFormatText = 0;
constexpr int kFormatIgc = 1;
// The one dataOn value kept when the IGC format is chosen; TakeFormatFromFilter replaces every
// other value with 1.
constexpr int kLogDataOnAltitude = 4;
// A failed write of the closing records is tried again this long, so that
// closing the program still ends within a few seconds.
constexpr auto kClosingRecordsRetryTime = std::chrono::milliseconds(2000);
// With 2000 ms and 100 ms steps, about 20 retries can follow the first failed write.
constexpr auto kClosingRecordsRetryInterval = std::chrono::milliseconds(100);

constexpr char kTextLogHeader[] = "KOR_VAN WinCE log data\r\n";
constexpr char kTextLogColumns[] =
    "Type, Time [hrs], Latitude [deg], Longitude [deg], Altitude [ft], Press.Alt.[ft], Speed "
    "[kts], Track true [deg], Track mag. [deg], Compass hdg, TAS [kts], wind[kts], windDir\r\n";
// WriteTextLogHeader picks this column list over the other when PositionSettings::useUtm is
// nonzero; both end in CR LF like the header line.
constexpr char kTextLogUtmColumns[] =
    "Type, Time [hrs], Northing, Zone, Easting, Altitude [ft], Press.Alt.[ft], Speed [kts], "
    "Track true [deg], Track mag. [deg], Compass hdg, TAS [kts], wind[kts], windDir\r\n";

// Sets the map's paint mode back and asks for a redraw on every return.
class PaintModeScope {
  public:
    // Mode 1 is set as soon as the scope is built, before any dialog opens; the caller's value is
    // kept for the destructor.
    PaintModeScope(const LogWindowHooks& hooks, int restore) : hooks_(hooks), restore_(restore) {
        hooks_.PaintMode(1);
    }
    ~PaintModeScope() { hooks_.PaintMode(restore_); }
    // Copying is deleted so the restore runs exactly once.
    PaintModeScope(const PaintModeScope&) = delete;
    PaintModeScope& operator=(const PaintModeScope&) = delete;

  private:
    const LogWindowHooks& hooks_;
    int restore_;
};

// Adds kTopmost to every box built here, so callers pass only the icon and button flags.
platform::MessageBoxRequest Box(const services::StringTable& strings, unsigned text,
                                unsigned caption, unsigned style) {
    return {strings.Text(text), strings.Text(caption), style | platform::mb::kTopmost};
}

// Uses the local time of the log's own clock, and for IGC names also the logger id. The narrow
// name is widened one char to one wchar_t.
std::wstring ProposedName(const services::FlightLog& flightLog, int format,
                          const std::filesystem::path& folder) {
    const platform::SystemTime local = platform::ToSystemTimeLocal(flightLog.Now());
    const std::string prefix = format == kFormatIgc
                                   ? IgcLogNamePrefix(local, flightLog.Names().Get().loggerId)
                                   : TextLogNamePrefix(local);
    const std::string name = ProposeLogName(folder, prefix);
    return {name.begin(), name.end()};
}

// Free bytes for the user on the folder's volume, in KB; nothing when the
// volume cannot be asked.
std::optional<unsigned long long> FreeKilobytes(const std::filesystem::path& folder) {
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users, in units of f_frsize; 1000 blocks of
    // 4096 bytes give 4000 KB.
    return static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize / 1024;
}

// threshold: "DiskWarning" (KB); 0 or less never warns.
std::optional<platform::MessageBoxRequest> FreeSpaceWarning(const services::StringTable& strings,
                                                            const std::filesystem::path& folder,
                                                            int threshold) {
    const std::optional<unsigned long long> free = FreeKilobytes(folder);
    // Warns only when the volume answered, the threshold is positive and the free space is below
    // it. With threshold 500, 499 KB free warns and 500 KB does not.
    if (!free || threshold <= 0 || static_cast<unsigned long long>(threshold) <= *free)
        return std::nullopt;
    std::wstring text = strings.Text(kIdsDiskSpace);
    // Only the first "%d" is replaced; a text without one is shown unchanged.
    if (const std::size_t at = text.find(L"%d"); at != std::wstring::npos)
        text.replace(at, 2, std::to_wstring(threshold));
    return platform::MessageBoxRequest{text, strings.Text(kIdsDiskSpaceCaption),
                                       platform::mb::kIconInformation | platform::mb::kTopmost};
}

services::IgcHeaderValues ReadIgcHeaderValues(const platform::SettingsStore& settings) {
    // Text values missing from the store become "UNKNOWN"; FXA defaults to 10 and the datum to 100
    // and "WGS-84".
    const auto text = [&settings](const char* name) {
        return settings.GetString(kIgcHeaders, name, std::wstring_view(L"UNKNOWN"));
    };
    services::IgcHeaderValues values;
    values.fxa = static_cast<int>(settings.GetInt(kIgcHeaders, "FXA", 10));
    values.pilot = text("PLT");
    values.gliderType = text("GTY");
    values.gliderId = text("GID");
    values.datumValue = static_cast<int>(settings.GetInt(kIgcHeaders, "DTMval", 100));
    values.datumName = settings.GetString(kIgcHeaders, "DTMstr", std::wstring_view(L"WGS-84"));
    values.programVersion = services::GetProgramVersionText();
    values.gpsText = text("FTY");
    values.pressureSensor = text("PRS");
    return values;
}

// The A and date lines; with the H block, the I record and the program's
// L records unless a declaration writes them. Under LogFileLock.
void WriteIgcHeader(services::FlightLog& flightLog, const platform::SettingsStore& store,
                    int declarationMode, const EngineNoiseDeclaration& enl) {
    const std::string aRecord = services::IgcARecord(flightLog.Names().Get().loggerId);
    // Security is started before any line of the file is written.
    flightLog.StartIgcSecurity();
    flightLog.WriteLine(aRecord);
    // The offset right after the A record is where the date line begins, and it is stored so the
    // line can be found again. A failed lseek stores -1, the same value set when no log is
    // attached.
    const off_t offset = ::lseek(flightLog.Fd(), 0, SEEK_CUR);
    flightLog.SetDateHeaderOffset(offset);
    // The receiver's date when it has one; it replaces the local one with
    // the first logged fix in any case.
    if (const std::uint32_t gps = flightLog.ReceiverDate(); gps != 0) {
        // Packed receiver date: low byte day, next byte month, upper bits year. For example,
        // 0x07E80C19 gives day 25, month 12, year 2024.
        flightLog.WriteLine(services::IgcDateHeader(static_cast<int>(gps & 0xFF),
                                                    static_cast<int>((gps >> 8) & 0xFF),
                                                    static_cast<int>(gps >> 16)));
    } else {
        const platform::SystemTime local = platform::ToSystemTimeLocal(flightLog.Now());
        flightLog.WriteLine(services::IgcDateHeader(local.day, local.month, local.year));
    }
    // With a declaration, only the A and date lines are written here.
    if (declarationMode != 0) return;
    WriteIgcHeaderRecords(flightLog, store);
    flightLog.WriteLine(services::IgcIRecord(enl.on));
    if (enl.on) {
        flightLog.WriteLine(
            platform::FormatC("LXKV ENL FT-%d P-%d\r\n", enl.settleValue, enl.twoStage));
    }
    if (FlarmClimbDisplay() != 0) flightLog.WriteLine("LXKV FLARM CLIMB RATE DISPLAY ENABLED\r\n");
}

void WriteTextLogHeader(services::FlightLog& flightLog, const core::PositionSettings& position) {
    flightLog.WriteLine(kTextLogHeader);
    flightLog.WriteLine(position.useUtm != 0 ? kTextLogUtmColumns : kTextLogColumns);
}

// The format the dialog's filter chose: text logs, IGC logs, or as before.
int FormatOfFilter(int filterIndex, int before) {
    // Filter indexes are 1-based; 3 (all files) or any other index keeps the format in use before.
    if (filterIndex == 1) return kFormatText;
    if (filterIndex == 2) return kFormatIgc;
    return before;
}

// The new log's format, and with an IGC log the data bit that makes a line
// due (a line on every position, unless the altitude was chosen).
core::LogSettings TakeFormatFromFilter(core::SharedValue<core::LogSettings>& settings,
                                       platform::SettingsStore& store, int filterIndex) {
    core::LogSettings log;
    // Format and dataOn change in one Update, and the copy taken inside it is what gets stored and
    // returned. Filter 2 with dataOn 3 gives IGC with dataOn 1; with dataOn 4, dataOn stays 4.
    settings.Update([filterIndex, &log](core::LogSettings& s) {
        s.format = FormatOfFilter(filterIndex, s.format);
        if (s.Igc() && s.dataOn != kLogDataOnAltitude) s.dataOn = 1;
        log = s;
    });
    store.WriteSignedInt(kLogging, "LogFormat", log.format);
    // dataOn is persisted only for IGC, the only case in which it can have changed.
    if (log.Igc()) store.WriteSignedInt(kLogging, "LogDataOn", log.dataOn);
    return log;
}

// The pilot's answer to an existing file: empty it (yes) or append (no).
void AskAboutExistingContent(const services::StringTable& strings, int fd, const LogBox& box) {
    struct stat status {};
    // An empty file, or one whose size cannot be read, is used without asking.
    if (::fstat(fd, &status) != 0 || status.st_size == 0) return;
    const int answer = box(Box(strings, kIdsExistingLog, kIdsExistingLogCaption,
                               platform::mb::kYesNo | platform::mb::kIconQuestion));
    // A failed truncation leaves the old content: the log then appends.
    if (answer == platform::kIdYes) (void)::ftruncate(fd, 0);
}

// The pilot cancelled the save dialog: an open log is closed when the
// pilot says so.
void OfferToCloseOpenLog(services::FlightLog& flightLog, const LogBox& box) {
    if (!flightLog.IsOpen()) return;
    const int answer =
        box({flightLog.Strings().Text(kIdsCloseOpenLog), L"KOR_VAN Win32",
             platform::mb::kYesNo | platform::mb::kIconQuestion | platform::mb::kTopmost});
    // CloseFlightLog takes the lock itself and is called here with no lock held.
    if (answer == platform::kIdYes) CloseFlightLog(flightLog, box);
}

// Under LogFileLock: the format the dialog's filter chose, the file
// attached to the log and its header (IGC or text).
void AttachWithHeader(services::FlightLog& flightLog, platform::SettingsStore& store,
                      platform::UniqueFd fd, int filterIndex, int declarationMode,
                      const EngineNoiseDeclaration& engineNoise,
                      const core::PositionSettings& position) {
    // Format, attach and header are done under one lock hold, so no logged line can land between
    // them.
    const platform::CriticalSectionLock lock(flightLog.FileLock());
    const core::LogSettings log = TakeFormatFromFilter(flightLog.Settings(), store, filterIndex);
    flightLog.ClearSerialErrorCounts();
    // Clears the previous file's date-line offset. WriteIgcHeader sets a new one for IGC logs;
    // text logs keep -1.
    flightLog.SetDateHeaderOffset(-1);
    // Ownership of the descriptor moves into the log, and closing it is left to FlightLog::Close.
    flightLog.Attach(std::move(fd));
    if (log.Igc()) {
        WriteIgcHeader(flightLog, store, declarationMode, engineNoise);
        // The first logged fix is preceded by the satellites in use.
        flightLog.RequestSatelliteRecord();
    } else {
        WriteTextLogHeader(flightLog, position);
    }
}

}  // namespace

std::filesystem::path LogFolder(const platform::SettingsStore& store,
                                std::wstring_view documentsFolder) {
    // The stored "Directory" wins; documentsFolder is only the default.
    return store.GetString(kLogging, "Directory", documentsFolder);
}

void LogWindowHooks::SetSaveDialog(LogSaveDialog dialog) {
    // mutex_ orders the setters against AskForFile and PaintMode, which may run on other threads.
    const std::lock_guard lock(mutex_);
    saveDialog_ = std::move(dialog);
}

void LogWindowHooks::SetMapPaintMode(MapPaintModeHook hook) {
    const std::lock_guard lock(mutex_);
    paintMode_ = std::move(hook);
}

bool LogWindowHooks::MapPaintModeInstalled() const {
    const std::lock_guard lock(mutex_);
    return static_cast<bool>(paintMode_);
}

std::optional<LogSaveAnswer> LogWindowHooks::AskForFile(const LogSaveRequest& request) const {
    LogSaveDialog dialog;
    {
        const std::lock_guard lock(mutex_);
        // The dialog is copied under the lock and called without it, so a long-running dialog does
        // not hold mutex_. A callback that installs hooks would otherwise block on it.
        dialog = saveDialog_;
    }
    return dialog ? dialog(request) : std::nullopt;
}

void LogWindowHooks::PaintMode(int mode) const {
    MapPaintModeHook hook;
    {
        const std::lock_guard lock(mutex_);
        hook = paintMode_;
    }
    if (hook) hook(mode);
}

LogStart StartFlightLog(services::FlightLog& flightLog, platform::SettingsStore& store,
                        const LogWindowHooks& hooks, int restoreMapFlag, int declarationMode,
                        const RecorderSettings& settings, const core::PositionSettings& position,
                        const EngineNoiseDeclaration& engineNoise,
                        std::wstring_view documentsFolder, const LogBox& box) {
    // Built first, so mode 1 is set before any dialog and the caller's value is restored on every
    // return.
    const PaintModeScope paintMode(hooks, restoreMapFlag);
    // Read once: the name, the extension and the offered filter all follow this format, even if
    // the pilot then picks another filter.
    const int format = flightLog.Settings().Get().format;
    const std::wstring name = ProposedName(flightLog, format, LogFolder(store, documentsFolder));
    // logPath is set to the proposed file before the dialog opens; after the pilot answers, it is
    // replaced with the chosen path.
    flightLog.Names().Update([&name, &store, documentsFolder](services::LogNames& names) {
        names.logName = name;
        names.logPath = (LogFolder(store, documentsFolder) / name).wstring();
    });

    const std::wstring extension = format == kFormatIgc ? L"igc" : L"gps";
    const std::wstring offered = name + L"." + extension;
    const std::optional<LogSaveAnswer> answer = hooks.AskForFile(
        {L"GPS Data log", LogFolder(store, documentsFolder), offered, extension, format + 1});
    if (!answer) {
        // On cancel, the settings and the folder stay untouched; the open log is closed only if
        // the pilot agrees.
        OfferToCloseOpenLog(flightLog, box);
        return LogStart::kCancelled;
    }
    // The open log is closed, with its IGC security records, before the new file is opened, even
    // if that open then fails.
    CloseFlightLog(flightLog, box);
    // The chosen filter decides the extension, falling back to the current format; the offered
    // name is passed along with the typed path.
    const bool igc = FormatOfFilter(answer->filterIndex, format) == kFormatIgc;
    const std::filesystem::path path = LogPathForFormat(answer->path, offered, igc);
    flightLog.Names().Update(
        [&path](services::LogNames& names) { names.logPath = path.wstring(); });
    const std::filesystem::path folder = path.parent_path();
    // Appending "" adds a trailing separator to the stored folder. It is stored before the open,
    // so a failed open still remembers the folder.
    store.WriteString(kLogging, "Directory", (folder / "").wstring());

    // O_CREAT without O_TRUNC keeps an existing file's content until the pilot is asked; mode 0644
    // is further limited by the umask.
    platform::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.Valid()) {
        box(Box(flightLog.Strings(), kIdsFileCannotBeOpened, kIdsCreateFailedCaption,
                platform::mb::kIconHand));
        return LogStart::kNotCreated;
    }
    // The warning is only informational; the log still opens.
    if (const auto warning = FreeSpaceWarning(flightLog.Strings(), folder, settings.diskWarning))
        box(*warning);
    AskAboutExistingContent(flightLog.Strings(), fd.Get(), box);
    ::lseek(fd.Get(), 0, SEEK_END);
    AttachWithHeader(flightLog, store, std::move(fd), answer->filterIndex, declarationMode,
                     engineNoise, position);
    // Without a declaration, an interval of 0 becomes 2; nonzero intervals stay as they are.
    if (declarationMode == 0) {
        flightLog.Settings().Update([](core::LogSettings& s) {
            if (s.interval == 0) s.interval = 2;
        });
    }
    return LogStart::kOpened;
}

void WriteIgcHeaderRecords(services::FlightLog& flightLog, const platform::SettingsStore& store) {
    const platform::CriticalSectionLock lock(flightLog.FileLock());
    if (!flightLog.IgcOpen()) return;
    const services::IgcHeaderValues values = ReadIgcHeaderValues(store);
    // An FXA of 0 or less from the store is raised to 1.0 for the log settings, while the H block
    // is built from the unraised value.
    const float fxa = std::max(1.0F, static_cast<float>(values.fxa));
    flightLog.Settings().Update([fxa](core::LogSettings& s) { s.fxa = fxa; });
    for (const std::string& line : services::IgcHeaderBlock(values))
        flightLog.WriteLine(line);
}

int WriteIgcSecurityRecords(services::FlightLog& flightLog) {
    const platform::CriticalSectionLock lock(flightLog.FileLock());
    // The program line is folded into the digest before the G lines are made from it, and both go
    // out in a single Append.
    std::string records = platform::FormatC(
        "LXKV KOR_VAN WinCE %s\r\n", services::IgcValue(services::GetProgramVersionText()).c_str());
    flightLog.Digest().Fold(records);
    for (const std::string& line : services::IgcSecurityLines(flightLog.Digest()))
        records += line;
    // Written whole or not at all. Without them the flight cannot be
    // verified, so a full disk that gets space again meanwhile is tried
    // again for a while; the port reader waits for the lock, so no fix can
    // come between.
    int error = flightLog.Append(records);
    const auto end = std::chrono::steady_clock::now() + kClosingRecordsRetryTime;
    // EBADF stops the retries at once. Any other error, ENOSPC for example, is retried every 100
    // ms until 2 s have passed, with the lock still held; the last error is returned.
    while (error != 0 && error != EBADF && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(kClosingRecordsRetryInterval);
        error = flightLog.Append(records);
    }
    return error;
}

void CloseFlightLog(services::FlightLog& flightLog, const LogBox& box) {
    int error = 0;
    {
        const platform::CriticalSectionLock lock(flightLog.FileLock());
        // A second close finds no open log and returns here.
        if (!flightLog.IsOpen()) return;
        // The held line is written first, so it precedes the security records.
        flightLog.WriteHeldLine();
        if (flightLog.Settings().Get().Igc()) error = WriteIgcSecurityRecords(flightLog);
        ::fdatasync(flightLog.Fd());
        flightLog.Close();
        // Reset so a later log never uses this file's date-line position.
        flightLog.SetDateHeaderOffset(-1);
    }
    // The box is shown after the lock scope ends, so the dialog does not hold up the port reader.
    if (error != 0) {
        box({platform::SystemErrorText(error), flightLog.Strings().Text(kIdsSystemErrorCaption),
             platform::mb::kIconHand | platform::mb::kTopmost});
    }
}

}  // namespace recorder
