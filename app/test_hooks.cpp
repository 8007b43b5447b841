/*
 * Turns environment variables into test hooks, each inert while its variable is unset or empty.
 * Record appends one line to the log file, and the message-box sink, the dialog hook and the
 * save-dialog answer all log through it. The sink answers question boxes from a queue filled once
 * from KOR_VAN_TEST_ANSWERS. The thread census reads /proc/self/task, so NoteThreadsAtStart must
 * run before ProgramThreadsStarted can tell the program's later threads from those already there.
 */
#include "app/test_hooks.h"

#include <unistd.h>
#include <wx/dialog.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/utf.h"
#include "recorder/flight_log_file.h"

namespace app::test_hooks {
namespace {

// An empty value counts as unset, so a variable set to nothing turns its hook off.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Each newline becomes a backslash and n, so a multi-line caption or text still takes one log
// line.
std::string OneLine(std::wstring_view text) {
    std::string line;
    for (const char c : platform::ToUtf8(text))
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

// Linux keeps each thread's name in its task folder's comm file; an unreadable file gives an empty
// name.
std::string ThreadName(const std::filesystem::path& task) {
    std::ifstream comm(task / "comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

const std::filesystem::path kTasks("/proc/self/task");
std::set<std::string> g_threadsAtStart;

// Each entry's name is a thread id; on an error the iterator is already at its end, giving an
// empty set rather than an exception.
std::set<std::string> RunningThreads() {
    std::set<std::string> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kTasks, error)) {
        threads.insert(entry.path().filename().string());
    }
    return threads;
}

// Any other word, a misspelled or empty one included, counts as yes.
int AnswerOf(std::string_view word) {
    if (word == "no") return platform::kIdNo;
    if (word == "cancel") return platform::kIdCancel;
    return word == "ok" ? platform::kIdOk : platform::kIdYes;
}

class LoggingSink final : public platform::MessageBoxSink {
  public:
    LoggingSink() {
        // For example "yes,no" queues kIdYes then kIdNo.
        const char* answers = Variable("KOR_VAN_TEST_ANSWERS");
        std::istringstream words(answers != nullptr ? answers : "");
        for (std::string word; std::getline(words, word, ',');)
            answers_.push_back(AnswerOf(word));
    }

    int Show(void* /*owner*/, std::wstring_view text, std::wstring_view caption,
             unsigned style) override {
        Record("box\t" + OneLine(caption) + "\t" + OneLine(text));
        // Boxes can come from several threads, and each answer must be taken exactly once.
        const std::lock_guard lock(mutex_);
        const unsigned buttons = style & platform::mb::kButtonMask;
        // A box with only OK takes no queued answer, so the queue lines up with question boxes
        // alone; once it runs dry every box gets its style's default.
        if (buttons == platform::mb::kOk || answers_.empty()) return platform::DefaultAnswer(style);
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

  private:
    std::mutex mutex_;
    std::deque<int> answers_;
};

bool RealWindows() {
    return Variable("KOR_VAN_TEST_WINDOWS") != nullptr;
}

class LoggingDialogHook final : public wxModalDialogHook {
  public:
    LoggingDialogHook() { Register(); }

  protected:
    int Enter(wxDialog* dialog) override {
        Record("dialog\t" + OneLine(dialog->GetClassInfo()->GetClassName()));
        // Returning wxID_NONE lets the dialog show as usual; the hook only logs.
        return wxID_NONE;
    }
};

}  // namespace

std::unique_ptr<wxModalDialogHook> DialogLog() {
    // Without real windows the sink answers the boxes, so there are no dialogs to log.
    if (Variable("KOR_VAN_TEST_LOG") == nullptr || !RealWindows()) return nullptr;
    return std::make_unique<LoggingDialogHook>();
}

void InstallSaveDialogAnswer(recorder::LogWindowHooks& hooks) {
    if (Variable("KOR_VAN_TEST_LOG") == nullptr) return;
    const char* save = Variable("KOR_VAN_TEST_SAVE");
    if (save != nullptr && std::string_view(save) == "dialog") return;  // the real one
    // With real windows and no file named, the real dialog is left to the test; without real
    // windows and no file, the hook cancels.
    if (save == nullptr && RealWindows()) return;
    const std::optional<std::filesystem::path> file =
        save != nullptr ? std::optional<std::filesystem::path>(save) : std::nullopt;
    hooks.SetSaveDialog(
        [file](const recorder::LogSaveRequest&) -> std::optional<recorder::LogSaveAnswer> {
            if (!file) {
                Record("save cancelled");
                return std::nullopt;
            }
            Record("save " + file->string());
            // The second field is 1 for a .gps file and 2 for any other extension.
            return recorder::LogSaveAnswer{*file, file->extension() == ".gps" ? 1 : 2};
        });
}

void Record(std::string_view line) {
    static std::mutex mutex;
    const char* file = Variable("KOR_VAN_TEST_LOG");
    if (file == nullptr) return;
    const std::lock_guard lock(mutex);
    // The file is opened and closed for each line, so every line is written out before Record
    // returns.
    std::ofstream log(file, std::ios::app);
    log << line << '\n';
}

std::shared_ptr<platform::MessageBoxSink> MessageBoxLog() {
    if (Variable("KOR_VAN_TEST_LOG") == nullptr || RealWindows()) return nullptr;
    return std::make_shared<LoggingSink>();
}

std::optional<frame::ScreenSize> ScreenOverride() {
    const char* value = Variable("KOR_VAN_SCREEN");
    frame::ScreenSize size;
    // Both numbers must parse and be positive: "800x480" gives 800 by 480, while "800" or "0x480"
    // gives no override.
    if (value == nullptr || std::sscanf(value, "%dx%d", &size.width, &size.height) != 2 ||
        size.width <= 0 || size.height <= 0) {
        return std::nullopt;
    }
    return size;
}

std::optional<std::filesystem::path> ScreenshotFile() {
    const char* value = Variable("KOR_VAN_SCREENSHOT");
    if (value == nullptr) return std::nullopt;
    return std::filesystem::path(value);
}

void NoteThreadsAtStart() {
    // A thread started and ended first has a sanitizer start its own
    // background thread (it does so with the first thread), so that it is
    // among those noted.
    std::thread([] {}).join();
    g_threadsAtStart = RunningThreads();
}

std::vector<std::string> ProgramThreadsStarted() {
    // The calling thread's own name is taken as the program's name.
    const std::string program = ThreadName(kTasks / std::to_string(::gettid()));
    std::vector<std::string> started;
    for (const std::string& thread : RunningThreads()) {
        // An id present at the start is skipped even if its name matches.
        if (!g_threadsAtStart.contains(thread) && ThreadName(kTasks / thread) == program) {
            started.push_back(thread);
        }
    }
    return started;
}

}  // namespace app::test_hooks
