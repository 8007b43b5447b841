// Latency from a sentence written to the GPS port to the fix it carries
// being published by the fix-processing thread, over a pseudo-terminal with
// the real reader, commit and fix-processing thread. The median and the
// 99th percentile in microseconds are reported as counters.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "fix/fix_commit.h"
#include "fix/fix_path.h"
#include "fix/fix_processing_thread.h"
#include "gps/gps_port.h"
#include "gps/nav_fix.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "platform/unique_fd.h"
#include "platform/utf.h"
#include "testing/pseudo_terminal.h"
#include "texts/display_texts.h"

namespace {

using Clock = std::chrono::steady_clock;

// An RMC at the given second of the day, with its checksum.
std::string Rmc(int second) {
    // The time field is hhmmss from the second of the day, with hours wrapping at 24, so second
    // 3725 gives 010205. The body holds no '$' or '*', so the XOR below runs over exactly the
    // bytes the checksum covers.
    const std::string body = platform::FormatC(
        "GPRMC,%02d%02d%02d.00,A,4857.88170,N,00705.83929,E,35.9,270.6,281224,,,D",
        second / 3600 % 24, second / 60 % 60, second % 60);
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    // The checksum follows '*' as two uppercase hex digits, and CR LF ends the sentence.
    return "$" + body + platform::FormatC("*%02X\r\n", sum);
}

void BM_SentenceToPublishedFix(benchmark::State& state) {
    const test_support::PseudoTerminal pty;
    if (!pty.Valid()) {
        state.SkipWithError("openpty failed");
        return;
    }
    const int master = pty.Master();
    core::SettingsValues coreSettings;
    services::FlightLog flightLog(coreSettings.log);
    fix::InitGpsData(flightLog);
    texts::DisplayTexts texts;
    nav::TaskState tasks;
    const glide::SettingsValues glideSettings;
    glide::GlideState glide;
    services::SoundQueue sounds;
    core::ElevationModelSlot terrain;
    platform::SettingsStore store("");
    fix::FixObjects fixes(coreSettings, glideSettings, texts, flightLog, tasks, glide, sounds,
                          terrain, store);
    nav::NavObjects nav(store, fixes.board, tasks.destination, coreSettings.earth,
                        coreSettings.soundFolder, coreSettings.position, terrain);
    gps::GpsPort port;
    // The port's line handlers are the fix pipeline's, so each parsed sentence enters the path
    // that the fix-processing thread publishes from.
    port.SetInputHandlers(fixes.pipeline.Handlers());
    const nav::SettingsValues navSettings;
    const gps::SettingsValues gpsSettings;
    // The thread is started only if the port opened, and either failure skips the benchmark.
    if (!port.OpenGpsPort(platform::FromUtf8(pty.Path()), {}) ||
        !fixes.thread.Start(fixes.mailbox, fixes.board, texts, tasks, fixes.glide,
                            {navSettings, gpsSettings, coreSettings, glideSettings}, nav.olc,
                            fixes.pass)) {
        state.SkipWithError("the port or the fix-processing thread did not start");
        return;
    }

    std::vector<double> latencies;
    // Each sentence carries a new second, so its published fix time differs from the one before.
    // The 3000 iterations stay far below the 86400 seconds of a day, so no time repeats.
    int second = 1;
    for (auto _ : state) {
        const std::string sentence = Rmc(second++);
        // Read before the write, so that a fix published while the write is under way still counts
        // as a change.
        const float before = fixes.board.Current()->fixTimeHours;
        const Clock::time_point written = Clock::now();
        if (::write(master, sentence.data(), sentence.size()) !=
            static_cast<ssize_t>(sentence.size())) {
            state.SkipWithError("write failed");
            break;
        }
        // Yields until the published fix time changes, which marks this sentence's fix as
        // published.
        while (fixes.board.Current()->fixTimeHours == before)
            std::this_thread::yield();
        const std::chrono::duration<double> latency = Clock::now() - written;
        // With manual time the reported iteration time is this latency alone, in seconds, and the
        // list keeps it in microseconds for the percentiles.
        state.SetIterationTime(latency.count());
        latencies.push_back(latency.count() * 1e6);
    }
    port.CloseGpsPort();
    fixes.thread.Stop(2000);

    state.counters["published_p50_us"] = bench::Percentile(latencies, 0.50);
    state.counters["published_p99_us"] = bench::Percentile(latencies, 0.99);
}
BENCHMARK(BM_SentenceToPublishedFix)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
