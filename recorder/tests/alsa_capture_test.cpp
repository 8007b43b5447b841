// The sound card's capture path without a sound card: a test-local ALSA
// configuration whose "file" plugin plays a raw sample file as the capture
// device. The blocks the capture thread hands over read as the levels the
// plain filter gives for the same samples.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "recorder/engine_noise_level.h"
#include "recorder/tests/engine_noise_test_support.h"
#include "recorder/wave_recorder.h"
#include "testing/scratch_folder.h"

namespace recorder::testing {
namespace {

using namespace std::chrono_literals;

// PCM name defined by the asound.conf the test writes; the probe and the recorder's capture
// factory both open it by this name.
constexpr char kDevice[] = "kv_sample_file";

// Measures every block it is handed.
class LevelRecorder final : public CWaveRecorder {
  public:
    // 8-bit mono at kRate, the same layout as the bytes the support blocks write into the raw
    // file.
    LevelRecorder() {
        SetFormat(kRate, 8, 1);
        AllocateBuffer(2000);
        SetQuiet(true);
    }
    // Close is called again until it returns true, so the destructor does not finish while it
    // still reports the capture as open.
    ~LevelRecorder() override {
        while (!Close(150)) {
        }
    }
    LevelRecorder(const LevelRecorder&) = delete;
    LevelRecorder& operator=(const LevelRecorder&) = delete;

    // Returns a copy taken under the lock, because OnWaveData appends from the capture thread
    // while the test polls.
    std::vector<std::optional<int>> Levels() const {
        const std::lock_guard lock(mutex_);
        return levels_;
    }

  protected:
    // Measures bytesRecorded_ bytes with settle 100 and two stages, the same parameters the test
    // gives ReferenceLevel, so the two values can be compared exactly.
    void OnWaveData() override {
        const std::optional<std::uint16_t> level =
            EnlBlockLevel(std::span(buffer_.data(), bytesRecorded_), kRate, 100, true,
                          EnlFilterCoefficient(kRate, 100));
        {
            const std::lock_guard lock(mutex_);
            levels_.emplace_back(level);
        }
        // Called only after the level is stored, so the buffer is not requeued while it is still
        // being measured.
        Requeue();
    }
    // Stalls are ignored here; only the levels of delivered blocks are checked.
    void OnCaptureStalled() override {}

  private:
    mutable std::mutex mutex_;
    std::vector<std::optional<int>> levels_;
};

TEST(AlsaCaptureTest, ASampleFileReadsAsTheTableSays) {
    const test_support::ScratchFolder folder("kv-alsa");
    // Each block is kBlockBytes (16000) bytes, and each handed block must equal ReferenceLevel of
    // one whole block.
    const std::vector<Block> blocks{Silence(), SquareWave(2000), EngineTone(40), Noise(60)};
    {
        // The blocks are written back to back into the file the plugin reads as capture input.
        std::ofstream raw(folder / "samples.raw", std::ios::binary);
        for (const Block& b : blocks)
            raw.write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    }
    {
        // A file PCM over a null slave: playback goes to /dev/null and capture reads samples.raw
        // as raw bytes.
        std::ofstream conf(folder / "asound.conf");
        conf << "pcm." << kDevice << " {\n  type file\n  slave { pcm { type null } }\n"
             << "  file \"/dev/null\"\n  infile \"" << (folder / "samples.raw").string()
             << "\"\n  format \"raw\"\n}\n";
    }
    // Only this configuration: no sound card, no user settings.
    ::setenv("ALSA_CONFIG_PATH", (folder / "asound.conf").c_str(), 1);

    // A first open tells whether ALSA can use the file plugin here; if it cannot, the test is
    // skipped rather than failed.
    auto probe = MakeAlsaCapture(kDevice);
    WaveFormat format;
    if (const int result = probe->Open(format); result != 0) {
        GTEST_SKIP() << "ALSA's file plugin cannot be opened here (result " << result
                     << "): the capture path cannot be tried without a sound card";
    }
    // The probe is closed and released before the recorder opens the same device.
    probe->Close();
    probe.reset();

    LevelRecorder recorder;
    recorder.SetCaptureSourceFactory([] { return MakeAlsaCapture(kDevice); });
    ASSERT_TRUE(recorder.Open());
    ASSERT_TRUE(recorder.Start());
    // Polls for up to 1000 × 10 ms = 10 s until one level per block has arrived.
    for (int i = 0; i < 1000 && recorder.Levels().size() < blocks.size(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(recorder.Close(150));
    ::unsetenv("ALSA_CONFIG_PATH");

    const std::vector<std::optional<int>> levels = recorder.Levels();
    // Levels after the fourth block are not checked.
    ASSERT_GE(levels.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(levels[i], ReferenceLevel(blocks[i], 100, true)) << "block " << i;
    // The square wave swings between 0 and 255, and the filter follows almost the whole swing: 255
    // × 1000 / 256 gives 996.
    EXPECT_EQ(levels[1], std::optional<int>(996));
}

}  // namespace
}  // namespace recorder::testing
