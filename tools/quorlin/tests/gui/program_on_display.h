#pragma once
// A program started on a test display of its own, and shell commands run
// against that display (xdotool, xwininfo, xprop): how the window tests
// start the built converters and look at their windows.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "testing/sanitizer_options.h"

namespace quorlin::testing {

// A shell command's standard output, run against `display`.
inline std::string CommandOutput(const std::string& display, const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    ::pclose(pipe);
    return output;
}

// A program run on the display with its own home and its standard error in
// a file (a name without a folder is looked up in PATH); ended by SIGTERM
// and waited for when the object goes, unless the test saw it end.
class ProgramOnDisplay {
  public:
    ProgramOnDisplay(const std::filesystem::path& program, const std::string& display,
                     const std::filesystem::path& home, const std::filesystem::path& errors) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
            for (const auto& [name, value] : test_support::SanitizerOptions())
                ::setenv(name.c_str(), value.c_str(), 1);
            ::chdir(home.c_str());
            const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(file, STDOUT_FILENO);
            ::dup2(file, STDERR_FILENO);
            ::execlp(program.c_str(), program.c_str(), nullptr);
            ::_exit(127);
        }
    }
    ~ProgramOnDisplay() {
        if (status_) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ProgramOnDisplay(const ProgramOnDisplay&) = delete;
    ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;
    pid_t Pid() const { return pid_; }

    // The exit status once the program has ended within `limit` (128 + the
    // signal when a signal ended it); nothing while it runs.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace quorlin::testing
