#pragma once
// The feeder: plays a sentence file into a pseudo-terminal it opens, as a
// receiver would, for the flight computer to read through a fixed path (a
// symbolic link to the terminal).
//
// Epochs (sentence_epochs.h) go out at real time x the speed-up, their
// times shifted so that the first is now (or kept as written). After the
// last, its sentences are sent again once a second, standing still with
// the time running on (kept times too), so the program keeps a fix on the
// ground. Run ends when Stop() is called (the program's SIGTERM handler
// does) or when the watched process has gone.
//
// Before the flight the glider may be held on the field: the first epoch,
// standing still, once a real second with its time running on, until the
// pilot has declared the task or the hold's limit has passed; the flight
// then plays on from that time. The limit counts from when the program's
// flight log has started (its save dialog answered), or from the limit
// after the start when no log starts (the dialog cancelled).

#include <sys/types.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"
#include "tools/flight_text/sentence_epochs.h"

namespace demo {

// The feeder plays and re-times the epochs of a sentence file.
using flight_text::Epoch;
using flight_text::Retime;
using flight_text::SplitEpochs;
using flight_text::Standing;

struct FeederOptions {
    std::filesystem::path link;  // the symbolic link to make
    double speed = 5.0;          // epochs per real second
    bool shiftTimes = true;
    pid_t watch = 0;  // end when this process has gone (0: none)
    // The hold on the field: ends once `released` returns true (no hold
    // without it) or holdSeconds real seconds after `logStarted` first
    // returned true; with no log started within holdSeconds, it counts
    // from then.
    std::function<bool()> released;
    std::function<bool()> logStarted;
    int holdSeconds = 120;
};

// The flight logs (".igc" files) of a folder that were written after the
// watch began: the logs already there count only once they change, so a
// log declared on an earlier run releases nothing.
class LogWatch {
  public:
    explicit LogWatch(std::filesystem::path folder);

    // Whether a log has been written since the watch began.
    bool LogStarted() const;
    // Whether such a log holds a task declaration (a C record).
    bool TaskDeclared() const;

  private:
    struct Stamp {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    std::vector<std::filesystem::path> NewLogs() const;
    static std::map<std::filesystem::path, Stamp> Logs(const std::filesystem::path& folder);

    std::filesystem::path folder_;
    std::map<std::filesystem::path, Stamp> before_;
};

class Feeder {
  public:
    Feeder(std::vector<Epoch> epochs, FeederOptions options);
    ~Feeder();  // removes the link
    Feeder(const Feeder&) = delete;
    Feeder& operator=(const Feeder&) = delete;

    // Opens the terminal and makes the link; false (with the reason in
    // Error()) when either fails.
    bool Open();
    const std::string& Error() const { return error_; }
    const std::string& TerminalPath() const { return terminal_; }

    // Plays until stopped; returns 0, or 1 when Open was not done.
    int Run();
    void Stop() { stop_ = true; }

  private:
    // Sleeps until `seconds` after the start; false when it should end.
    bool WaitUntil(double seconds);
    // The hold on the field from `utc` on: the seconds held, or nothing
    // when the feeder should end.
    std::optional<long long> HoldOnTheField(long long utc);
    bool ShouldEnd() const;
    void Send(const Epoch& epoch, long long utc, bool standing);

    std::vector<Epoch> epochs_;
    FeederOptions options_;
    platform::UniqueFd master_;
    platform::UniqueFd slave_;  // held, so the terminal lives between readers
    std::string terminal_;
    std::string error_;
    bool linked_ = false;
    std::atomic<bool> stop_{false};
    double startSeconds_ = 0.0;
};

}  // namespace demo
