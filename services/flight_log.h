#pragma once
// The open flight log and what every writer of a log line shares.
//
// One log is open at a time: an IGC file or the program's own text log. The
// frame, the option pages and the port reader all write into it, each line
// the same way under LogFileLock (FlightLog::FileLock()): write the whole line and flush it to the
// disk, so that a crash loses at most the line being written; on a failure
// (a full disk) cut the file back to the end of the last whole line and
// report it to the main window (WM_APP_LOGWRITEERROR with errno); fold a
// written line into the IGC digest when the log is an IGC file, so that the
// digest covers exactly the lines in the file.
//
// The recorder opens and closes the log; the descriptor must be open for
// reading and writing WITHOUT O_APPEND (the date header is rewritten in
// place) and positioned at the end of the file.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/settings_values.h"
#include "platform/critical_section.h"
#include "platform/unique_fd.h"
#include "services/string_table.h"

namespace services {

// The open log's file descriptor.
class FlightLogHandle {
  public:
    bool IsOpen() const { return fd_.Valid(); }
    int Fd() const { return fd_.Get(); }

    // Takes the descriptor of a newly opened log (closing one held before).
    void Attach(platform::UniqueFd fd) { fd_ = std::move(fd); }
    // Closes the log; no log is open afterwards.
    void Close() { fd_.Reset(); }

  private:
    platform::UniqueFd fd_;
};

// The IGC security digest: a 64-byte table into which every line written to
// an IGC log is folded, one slot per line in turn.
class IgcDigest {
  public:
    static constexpr int kSlots = 64;

    // A new digest from the seed: table[i] = seed + i (i + 1), slot 0.
    void Start(std::uint8_t seed);

    // Folds one line: its bytes up to (not including) the first CR, or all
    // of them when it has none. Only the low seven bits of a byte count.
    void Fold(std::string_view line);

    const std::array<std::uint8_t, kSlots>& Table() const { return table_; }
    std::uint8_t Seed() const { return seed_; }
    int Slot() const { return slot_; }

  private:
    std::array<std::uint8_t, kSlots> table_{};
    std::uint8_t running_ = 0;  // the XOR of the line being folded; 0 between lines
    std::uint8_t seed_ = 0;
    int slot_ = 0;
};

// The engine-noise sensor's level, written by the sensor and read for each
// IGC fix line, under its own lock (taken inside LogFileLock).
struct EngineNoiseLevel {
    platform::CriticalSection lock;
    bool running = false;
    std::uint16_t value = 0;

    // The current level while the sensor runs.
    std::optional<int> Reading();
};

// What the recorder names and numbers the logs by.
struct LogNames {
    // The id of the A record and the file names; start-up makes it from
    // the owner's name.
    std::wstring loggerId{L"000"};
    std::wstring logName = {};  // proposed for the log last opened, without folder or extension
    std::wstring logPath = {};  // chosen for it
    // Task declarations written in this run; the next C block carries one
    // more.
    int declarations = 0;
};

// The clock the recorder reads (file names, header dates, digest seeds,
// declaration times): the system clock unless a test installs another.
using LogClock = std::chrono::system_clock::time_point (*)();

// Posts WM_APP_LOGWRITEERROR to the main window with the error number.
void ReportLogWriteError(int error);

class FlightLog;

// A writer that keeps a line back until the values it waits for have come
// (the fix lines' writer, gps::FixLineWriter): it writes that line when the
// log asks, before the log is sealed and closed. Called under FileLock().
class HeldLineWriter {
  public:
    virtual void WriteHeldLine(FlightLog& log) = 0;

  protected:
    ~HeldLineWriter() = default;
};

// The flight log: its file, its IGC digest, the pending date header, the
// engine-noise level its fix lines show, the serial-error epoch and the
// names and numbers the recorder gives the logs. The
// program owns one (app::ProgramState) and hands it to the port reader's
// pipeline, the recorder and the frame; a test owns its own.
class FlightLog {
  public:
    // Reads the log format from `settings` (the program's), which outlives
    // the log; the questions and reports about the log take their texts
    // from `strings`.
    explicit FlightLog(core::SharedValue<core::LogSettings>& settings, StringTable strings = {})
        : settings_(settings), strings_(std::move(strings)) {}
    FlightLog(const FlightLog&) = delete;
    FlightLog& operator=(const FlightLog&) = delete;

    // LogFileLock: held while a line is written, flushed and folded into
    // the digest, and around every other use of the file, the digest and
    // the date-header offset. The engine-noise lock is taken inside it,
    // never the other way round.
    platform::CriticalSection& FileLock() { return lock_; }

    // The file; use it under FileLock().
    bool IsOpen() const { return handle_.IsOpen(); }
    int Fd() const { return handle_.Fd(); }
    // Takes the descriptor of a newly opened log (closing one held before),
    // positioned where the log's first line goes: the end of a file the
    // pilot chose to add to, whose earlier lines are not this log's.
    void Attach(platform::UniqueFd fd);
    // Closes the log; no log is open afterwards.
    void Close() { handle_.Close(); }
    // An IGC log is open ("LogFormat" 1).
    bool IgcOpen() const;

    // The logging settings the log was given: the recorder reads and
    // rewrites the format, the interval and the data bit through them.
    core::SharedValue<core::LogSettings>& Settings() const { return settings_; }
    const StringTable& Strings() const { return strings_; }

    // Under FileLock().
    IgcDigest& Digest() { return digest_; }
    const IgcDigest& Digest() const { return digest_; }

    // File offset of the placeholder date header ("HFDTE...") of the open
    // IGC log, to be overwritten once the GPS date is known; -1 when none
    // is pending. Under FileLock().
    std::int64_t DateHeaderOffset() const { return dateHeaderOffset_; }
    void SetDateHeaderOffset(std::int64_t offset) { dateHeaderOffset_ = offset; }

    // The engine-noise sensor's level, under its own lock.
    EngineNoiseLevel& EngineNoise() { return engineNoise_; }
    // The current level while the sensor runs.
    std::optional<int> EngineNoiseReading() { return engineNoise_.Reading(); }

    // Counts the times the serial-error record counts were cleared (each
    // new log clears them), so that the port reader, which keeps the
    // counts, starts again from zero for the new log.
    unsigned SerialErrorCountsEpoch() const {
        return serialErrorCountsEpoch_.load(std::memory_order_relaxed);
    }
    void ClearSerialErrorCounts() {
        serialErrorCountsEpoch_.fetch_add(1, std::memory_order_relaxed);
    }

    // The logger id, the name and path of the log last opened and the
    // declarations written; any thread.
    core::SharedValue<LogNames>& Names() { return names_; }
    const core::SharedValue<LogNames>& Names() const { return names_; }

    // The writer whose held line WriteHeldLine writes: it attaches itself
    // when it is made and detaches itself when it goes (a writer attached
    // since stays). All three take FileLock().
    void AttachHeldLineWriter(HeldLineWriter* writer);
    void DetachHeldLineWriter(const HeldLineWriter* writer);
    void WriteHeldLine();

    // The recorder asks, when it opens an IGC log, that the first logged
    // fix be preceded by an F record of the satellites in use; the fix
    // lines' writer takes the request. Any thread.
    void RequestSatelliteRecord() { satelliteRecordWanted_ = true; }
    bool TakeSatelliteRecordRequest() { return satelliteRecordWanted_.exchange(false); }

    // The receiver's date as the fix lines' writer last saw it, for a log
    // opened on another thread: day | month << 8 | year << 16; 0 while it
    // is not known. Any thread.
    std::uint32_t ReceiverDate() const { return receiverDate_.load(); }
    void SetReceiverDate(std::uint32_t date) { receiverDate_ = date; }

    // The recorder's clock; a test installs its own (null: the system
    // clock again).
    void SetClock(LogClock clock) { clock_.store(clock); }
    std::chrono::system_clock::time_point Now() const;

    // Starts the digest of a new IGC log, seeded from the millisecond of
    // the local time divided by 4 (0..249). Takes FileLock().
    void StartIgcSecurity();

    // Writes one whole line (its CR LF included) to the open log: takes
    // FileLock(), writes and flushes it, or on a failure removes what was
    // written of it and reports the failure; folds a written line into the
    // digest when "LogFormat" is 1 and `fold` is set. False when no log is
    // open or the write or the flush failed.
    bool WriteLine(std::string_view line, bool fold = true);
    // Writes every line as WriteLine does, under one hold of FileLock() so
    // that nothing comes between them. False when no log is open or a
    // line was not written.
    bool WriteLines(std::span<const std::string_view> lines);

    // Writes and flushes all of text at the end of the open log, or none
    // of it, without reporting or folding it; 0, or the errno of the
    // failure (EBADF when no log is open). Takes FileLock().
    int Append(std::string_view text);

    // Writes text over the log's bytes at offset and flushes, leaving the
    // file position alone; a failure is reported like a failed line. Takes
    // FileLock(); false when no log is open or the write failed.
    bool OverwriteAt(std::int64_t offset, std::string_view text);

    // Restarts the digest with a new seed and folds the open IGC log's
    // lines into it: the log's own, from where it was attached (a flight
    // added to an existing file is signed over its own lines, never over
    // the flights before it in the file); lines up to LF, at most 255
    // bytes each; "L" lines (and "HO", "HP" header lines) are left out
    // unless they start with the program's own "LXKV"; reading stops at
    // the first "G" line. The file position is not moved. Does nothing
    // unless an IGC log is open. Takes FileLock().
    void RebuildIgcDigest();

  private:
    core::SharedValue<core::LogSettings>& settings_;
    const StringTable strings_;
    platform::CriticalSection lock_;
    FlightLogHandle handle_;
    std::int64_t logStart_ = 0;  // file offset of the open log's first line
    IgcDigest digest_;
    std::int64_t dateHeaderOffset_ = -1;
    EngineNoiseLevel engineNoise_;
    std::atomic<unsigned> serialErrorCountsEpoch_{0};
    std::atomic<LogClock> clock_{nullptr};
    core::SharedValue<LogNames> names_;
    HeldLineWriter* heldLineWriter_ = nullptr;  // under lock_
    std::atomic<bool> satelliteRecordWanted_{false};
    std::atomic<std::uint32_t> receiverDate_{0};
};

}  // namespace services
