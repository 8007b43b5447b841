/*
 * Plays timed sentence epochs into a pseudo-terminal and watches a folder's flight logs to decide
 * when a hold before the flight ends. LogWatch snapshots each .igc file's write time and size when
 * it is built, and counts a log as new when it is missing from that snapshot or its stamp differs.
 * Feeder::Open makes the terminal and the link and must come before Run. Run holds on the field
 * through HoldOnTheField, sends each epoch at its scaled time through WaitUntil and Send, then
 * repeats the last epoch each second. WaitUntil measures from startSeconds_, which the hold and
 * the flight each reset, and checks ShouldEnd, so Stop or the watched process going ends every
 * phase.
 */
#include "tools/demo/feeder.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <thread>

namespace demo {
namespace {

namespace fs = std::filesystem;

// Uses the steady clock, so changes to the wall clock do not shift the pacing.
double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

LogWatch::LogWatch(std::filesystem::path folder)
    : folder_(std::move(folder)), before_(Logs(folder_)) {}

std::map<fs::path, LogWatch::Stamp> LogWatch::Logs(const fs::path& folder) {
    std::map<fs::path, Stamp> logs;
    std::error_code error;
    // Iteration stops quietly on the first directory error. A folder missing at construction gives
    // an empty snapshot, so every log found there later counts as new.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().extension() != ".igc") continue;
        std::error_code unreadable;
        Stamp stamp{entry->last_write_time(unreadable), entry->file_size(unreadable)};
        if (!unreadable) logs.emplace(entry->path(), stamp);
    }
    return logs;
}

std::vector<fs::path> LogWatch::NewLogs() const {
    std::vector<fs::path> logs;
    for (const auto& [path, stamp] : Logs(folder_)) {
        const auto before = before_.find(path);
        // A log that was there before counts only once its write time or size has changed.
        if (before == before_.end() || !(before->second == stamp)) logs.push_back(path);
    }
    return logs;
}

bool LogWatch::LogStarted() const {
    return !NewLogs().empty();
}

bool LogWatch::TaskDeclared() const {
    for (const fs::path& path : NewLogs()) {
        std::ifstream log(path, std::ios::binary);
        // Any line starting with C counts as the declaration. Each call rereads every new log from
        // its start.
        for (std::string line; std::getline(log, line);)
            if (line.starts_with('C')) return true;
    }
    return false;
}

Feeder::Feeder(std::vector<Epoch> epochs, FeederOptions options)
    : epochs_(std::move(epochs)), options_(std::move(options)) {}

Feeder::~Feeder() {
    // Only our own link goes: another feeder may have replaced it.
    std::error_code error;
    if (linked_ && fs::read_symlink(options_.link, error) == fs::path(terminal_))
        fs::remove(options_.link, error);
}

bool Feeder::Open() {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    master_.Reset(master);
    slave_.Reset(slave);
    terminal_ = name;
    // Raw, so nothing echoes back; the master never blocks: with no reader
    // the terminal's queue fills and sentences are dropped.
    termios raw{};
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    // Made beside and renamed over, so the path never points nowhere.
    std::error_code error;
    fs::create_directories(options_.link.parent_path(), error);
    const fs::path temporary = options_.link.string() + ".new";
    // Removes a leftover temporary from an earlier run, which would otherwise make create_symlink
    // fail.
    fs::remove(temporary, error);
    fs::create_symlink(terminal_, temporary, error);
    if (!error) fs::rename(temporary, options_.link, error);
    if (error) {
        error_ = "cannot link " + options_.link.string() + ": " + error.message();
        return false;
    }
    linked_ = true;
    return true;
}

bool Feeder::ShouldEnd() const {
    if (stop_) return true;
    // Signal 0 only probes the process. Only ESRCH, meaning the process is gone, ends the feeder;
    // other failures such as EPERM leave it running.
    return options_.watch > 0 && ::kill(options_.watch, 0) != 0 && errno == ESRCH;
}

bool Feeder::WaitUntil(double seconds) {
    for (;;) {
        if (ShouldEnd()) return false;
        // Sleeps at most 50 ms at a time, so Stop and the watched process are noticed promptly.
        const double left = startSeconds_ + seconds - MonotonicSeconds();
        if (left <= 0.0) return true;
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(left, 0.05)));
    }
}

void Feeder::Send(const Epoch& epoch, long long utc, bool standing) {
    std::string bytes;
    for (const std::string& line : epoch.lines) {
        const std::string still = standing ? Standing(line) : line;
        // Standing lines are always retimed, so the still glider's clock runs on even when times
        // are kept. Flight lines are retimed only when shifting.
        bytes += (options_.shiftTimes || standing ? Retime(still, utc) : still) + "\r\n";
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const ssize_t written = ::write(master_.Get(), rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nobody reads: drop the rest
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::optional<long long> Feeder::HoldOnTheField(long long utc) {
    // Without a release check there is no hold, and zero seconds are reported as held.
    if (!options_.released) return 0;
    startSeconds_ = MonotonicSeconds();
    const long long limit = options_.holdSeconds;
    std::optional<long long> counting;  // the second the limit counts from
    long long held = 0;
    for (; !options_.released(); ++held) {
        // The limit's count starts at the first second a log has started, at once when there is no
        // log check, or at second `limit` when no log has started by then.
        if (!counting && (held >= limit || !options_.logStarted || options_.logStarted()))
            counting = held;
        if (held - *counting >= limit) break;
        // Each held second resends the first epoch standing still, stamped one second later than
        // the one before.
        Send(epochs_.front(), utc + held, true);
        // The hold's seconds are real seconds from startSeconds_ and are not scaled by speed.
        if (!WaitUntil(static_cast<double>(held + 1))) return std::nullopt;
    }
    return held;
}

int Feeder::Run() {
    // Run returns 1 if Open was not done or there is nothing to play.
    if (!master_.Valid() || epochs_.empty()) return 1;
    const long long first = epochs_.front().utc.value_or(0);
    // The offset moves the first epoch's time to now. E.g. a first epoch at 1000 with the clock at
    // 5000 gives offset 4000.
    long long offset = options_.shiftTimes ? static_cast<long long>(std::time(nullptr)) - first : 0;
    const std::optional<long long> held = HoldOnTheField(first + offset);
    if (!held) return 0;
    // Adding the held seconds makes shifted flight times carry on from where the standing
    // sentences stopped, instead of jumping back.
    offset += *held;
    std::fprintf(stderr, "demo_feeder: the flight starts\n");
    // Restarts the clock, so the flight's schedule is measured from its own start and not from the
    // start of the hold.
    startSeconds_ = MonotonicSeconds();
    long long last = first;
    for (const Epoch& epoch : epochs_) {
        // An epoch without a time takes the previous epoch's time and goes out with no further
        // wait.
        const long long utc = epoch.utc.value_or(last);
        // E.g. an epoch 10 s after the first goes out 2 real seconds into the flight at speed 5.
        if (!WaitUntil(static_cast<double>(utc - first) / options_.speed)) return 0;
        Send(epoch, utc + offset, false);
        last = utc;
    }
    // Standing on the field: the last epoch again, once a real second, still
    // and with its time running on.
    const double end = static_cast<double>(last - first) / options_.speed;
    for (int i = 1;; ++i) {
        // Standing seconds are real seconds after the flight's scaled end. The loop exits only
        // when WaitUntil returns false.
        if (!WaitUntil(end + i)) return 0;
        Send(epochs_.back(), last + i + offset, true);
    }
}

}  // namespace demo
