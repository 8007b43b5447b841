/*
 * Checks the digest behind the IGC log's G records and the FlightLog that writes lines to an
 * attached file descriptor. The digest tests pin down the table a seed gives and how each folded
 * line changes one slot and moves to the next. The fixture attaches a temporary file under
 * FileLock, then compares what the file holds with the digest's table and slot. Further cases
 * cover writing after Close, a device that refuses every write, rebuilding the digest from bytes
 * already in the file, overwriting bytes in place and the engine noise reading.
 */
#include "services/flight_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "core/settings_values.h"
#include "platform/ui_post.h"

namespace services {
namespace {

// Starts a digest at seed and folds each line in order, giving the digest a log should hold after
// writing those lines.
IgcDigest Folded(std::uint8_t seed, std::initializer_list<std::string_view> lines) {
    IgcDigest digest;
    digest.Start(seed);
    for (const std::string_view line : lines)
        digest.Fold(line);
    return digest;
}

TEST(IgcDigestTest, SeedFillsTheTableAndFoldingChangesOneSlotPerLine) {
    IgcDigest digest;
    digest.Start(0);
    // The expected values fit seed + i*(i+1) taken as a byte: slot 4 holds 4*5 = 20, and slot 63
    // with seed 249 holds 249 + 4032 = 4281, which wraps to 185.
    EXPECT_EQ((std::array<std::uint8_t, 5>{0, 2, 6, 12, 20}),
              (std::array<std::uint8_t, 5>{digest.Table()[0], digest.Table()[1], digest.Table()[2],
                                           digest.Table()[3], digest.Table()[4]}));
    digest.Start(249);  // byte arithmetic: 249 + 63 * 64 wraps
    EXPECT_EQ(digest.Table()[63], static_cast<std::uint8_t>(249 + 63 * 64));

    // From seed 0, "abc" turns slot 0 from 0 into 128 and moves the slot on to 1.
    const IgcDigest abc = Folded(0, {"abc\r\n"});
    EXPECT_EQ(abc.Table()[0], 128);
    EXPECT_EQ(abc.Slot(), 1);
    // Only the bytes before the CR count, and only their low seven bits.
    EXPECT_EQ(Folded(0, {"abc\r\nxyz"}).Table(), abc.Table());
    // Each of these bytes is 'a', 'b' or 'c' with the top bit set, so dropping that bit folds them
    // exactly like "abc".
    EXPECT_EQ(Folded(0, {"\xE1\xE2\xE3"}).Table(), abc.Table());
}

TEST(IgcDigestTest, ALineFoldingToZeroStillTakesItsSlotAndSlotsWrapAfter64Lines) {
    // 'x' twice: the two terms cancel.
    const IgcDigest zero = Folded(7, {"xx"});
    // A line that folds to zero leaves the table as Start(7) made it, yet the slot still moves on
    // by one.
    IgcDigest fresh;
    fresh.Start(7);
    EXPECT_EQ(zero.Table(), fresh.Table());
    EXPECT_EQ(zero.Slot(), 1);

    IgcDigest digest;
    digest.Start(0);
    // Sixty-four empty lines each take a slot without changing the table, so the slot comes back
    // round to 0 and "abc" lands in slot 0 again, giving the same 128 as above.
    for (int i = 0; i < 64; ++i)
        digest.Fold("");  // x = 0: no change
    EXPECT_EQ(digest.Slot(), 0);
    digest.Fold("abc");
    EXPECT_EQ(digest.Table()[0], 128);
}

// A log file opened by the test and installed as the open log.
class FlightLogTest : public ::testing::Test {
  protected:
    // mkstemp replaces the XXXXXX with a unique name in place, which is why path_ is a mutable
    // string.
    void SetUp() override {
        path_ = ::testing::TempDir() + "kv_flight_log_XXXXXX";
        const int fd = ::mkstemp(path_.data());
        ASSERT_GE(fd, 0);
        // Attach and Close run under FileLock, as the recorder does; seed 0 makes every test's
        // slot count start at 0.
        const platform::CriticalSectionLock lock(log_.FileLock());
        log_.Attach(platform::UniqueFd(fd));
        log_.Digest().Start(0);
    }
    void TearDown() override {
        const platform::CriticalSectionLock lock(log_.FileLock());
        log_.Close();
        ::unlink(path_.c_str());
    }

    // Reads the file back through a stream of its own, so checks see only the bytes that really
    // reached the file.
    std::string Content() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // settings_ must be declared before log_, which is built from it: members are initialised in
    // declaration order.
    core::SharedValue<core::LogSettings> settings_;
    FlightLog log_{settings_};
    std::string path_;
    // Records UI posts, so a test can check that a write posted no error.
    platform::ScopedRecordingUiPost posts_;
};

TEST_F(FlightLogTest, LinesAreAppendedAndOnlyIgcLinesAreFolded) {
    // With default settings the A line is written and folded, moving the slot to 1.
    EXPECT_TRUE(log_.WriteLine("AXKV000 KOR_VAN_WinCE\r\n"));
    EXPECT_EQ(log_.Digest().Slot(), 1);
    // Format 0 makes a text log: the next line still reaches the file, but the slot stays at 1.
    settings_.Set({.format = 0});
    EXPECT_TRUE(log_.WriteLine("POS, 1.00000, 2.000000, 3.000000\r\n"));
    EXPECT_EQ(log_.Digest().Slot(), 1);
    EXPECT_EQ(Content(), "AXKV000 KOR_VAN_WinCE\r\nPOS, 1.00000, 2.000000, 3.000000\r\n");
    EXPECT_TRUE(posts_->Records().empty());

    // Once closed, a write reports failure.
    log_.Close();
    EXPECT_FALSE(log_.WriteLine("B\r\n"));
}

TEST_F(FlightLogTest, LinesWrittenTogetherAllReachTheLogOrNoneWithoutOne) {
    const std::string_view records[] = {"LXKV COMERR-BREAK\r\n",
                                        "LXKV BREAK - LOGGING MAXIMUM EXCEEDED\r\n"};
    // Both lines reach the file and each is folded, so the slot moves from 0 to 2.
    EXPECT_TRUE(log_.WriteLines(records));
    EXPECT_EQ(Content(), std::string(records[0]) + std::string(records[1]));
    EXPECT_EQ(log_.Digest().Slot(), 2);

    log_.Close();
    EXPECT_FALSE(log_.WriteLines(records));
}

// Two logs, as two tests or a test beside the program hold them, keep
// apart: what one writes, folds or counts never reaches the other.
TEST_F(FlightLogTest, EachLogKeepsItsOwnFileDigestAndEpoch) {
    // other is built from the same settings but has no file. Clearing its serial error counts must
    // change only its own epoch, and log_'s write must not fold into other's digest.
    FlightLog other(settings_);
    const unsigned epoch = log_.SerialErrorCountsEpoch();
    other.ClearSerialErrorCounts();
    EXPECT_FALSE(other.WriteLine("B\r\n"));  // none open there
    EXPECT_TRUE(log_.WriteLine("A\r\n"));
    EXPECT_EQ(other.Digest().Slot(), 0);
    EXPECT_EQ(log_.SerialErrorCountsEpoch(), epoch);
    EXPECT_NE(other.SerialErrorCountsEpoch(), epoch);
    EXPECT_EQ(Content(), "A\r\n");
}

// A line that failed is not in the file, so it stays out of the digest: the
// G records then match what the file holds.
TEST(FlightLogWriteErrorTest, AFailedWriteIsReportedWithItsErrorAndNotFolded) {
    // Opening /dev/full succeeds, but every write to it fails with ENOSPC; the test is skipped
    // where the device is absent.
    const int fd = ::open("/dev/full", O_RDWR);
    if (fd < 0) GTEST_SKIP() << "no /dev/full";
    platform::ScopedRecordingUiPost posts;
    core::SharedValue<core::LogSettings> settings;
    FlightLog log(settings);
    log.Digest().Start(0);
    log.Attach(platform::UniqueFd(fd));
    EXPECT_FALSE(log.WriteLine("abc\r\n"));
    log.Close();

    ASSERT_FALSE(posts->Records().empty());
    // The failure posts WM_APP_LOGWRITEERROR to the main frame window with the errno value ENOSPC
    // as its second parameter.
    EXPECT_EQ(posts->Records().front(),
              (platform::RecordingUiPostBackend::Record{
                  platform::kMainFrameWindow, platform::WM_APP_LOGWRITEERROR, 0, ENOSPC, false}));
    // The failed line is not folded: the slot stays at 0 and slot 0 keeps the 0 that seed 0 gives
    // it.
    EXPECT_EQ(log.Digest().Slot(), 0);
    EXPECT_EQ(log.Digest().Table()[0], 0);
}

TEST_F(FlightLogTest, RebuildFoldsTheProgramsLinesUpToTheFirstGRecordWithoutMovingThePosition) {
    // A 300-byte line is longer than the 255-byte pieces the rebuild reads.
    const std::string longLine(300, 'C');
    const std::string file =
        "AXKV000 KOR_VAN_WinCE\r\n"
        "HFDTE010224\r\n"
        "HOPLTPILOT: X\r\n"
        "HPGTYGLIDER: Y\r\n"
        "LXKV ENL SENSOR RESET\r\n"
        "LABC foreign\r\n" +
        longLine +
        "\r\n"
        "B1200004700000N00800000EA0010000100010\r\n"
        "G17ABC\r\n"
        "B1200014700000N00800000EA0010000100010\r\n";
    // Bytes written straight to the descriptor bypass the digest, so only RebuildIgcDigest can
    // take them in. The position is kept to check that the rebuild puts it back.
    ASSERT_EQ(::write(log_.Fd(), file.data(), file.size()), static_cast<ssize_t>(file.size()));
    const off_t position = ::lseek(log_.Fd(), 0, SEEK_CUR);

    log_.RebuildIgcDigest();

    // The long line comes in a piece of 255 bytes and the rest.
    const IgcDigest expected = Folded(
        log_.Digest().Seed(),
        {"AXKV000 KOR_VAN_WinCE", "HFDTE010224", "LXKV ENL SENSOR RESET", longLine.substr(0, 255),
         longLine.substr(255), "B1200004700000N00800000EA0010000100010"});
    EXPECT_EQ(log_.Digest().Table(), expected.Table());
    EXPECT_EQ(log_.Digest().Slot(), expected.Slot());
    EXPECT_EQ(::lseek(log_.Fd(), 0, SEEK_CUR), position);
}

// A log added to a file that holds earlier flights (one closed by its G
// records, one cut off without them) is rebuilt over its own lines only.
TEST_F(FlightLogTest, RebuildOfALogAddedToAnExistingFileFoldsOnlyItsOwnLines) {
    const std::string earlier =
        "AXKV000 KOR_VAN_WinCE\r\n"
        "HFDTE010224\r\n"
        "B1200004700000N00800000EA0010000100010\r\n"
        "G17ABC\r\n"
        "G@ADEF\r\n"
        "AXKV000 KOR_VAN_WinCE\r\n"
        "B1300004700000N00800000EA0010000100010\r\n";
    ASSERT_EQ(::write(log_.Fd(), earlier.data(), earlier.size()),
              static_cast<ssize_t>(earlier.size()));
    {
        // Opened anew and attached at the file's end, as the recorder does.
        platform::UniqueFd fd(::open(path_.c_str(), O_RDWR));
        ASSERT_TRUE(fd.Valid());
        ::lseek(fd.Get(), 0, SEEK_END);
        const platform::CriticalSectionLock lock(log_.FileLock());
        log_.Attach(std::move(fd));
    }
    const std::string_view own[] = {"AXKV000 KOR_VAN_WinCE\r\n", "HFDTE020224\r\n",
                                    "B1400004700000N00800000EA0010000100010\r\n"};
    ASSERT_TRUE(log_.WriteLines(own));

    log_.RebuildIgcDigest();

    // Only the three lines written after the attach point are expected, even though the earlier
    // flights begin with the same A line.
    const IgcDigest expected = Folded(log_.Digest().Seed(), {own[0], own[1], own[2]});
    EXPECT_EQ(log_.Digest().Table(), expected.Table());
    EXPECT_EQ(log_.Digest().Slot(), 3);
    EXPECT_EQ(Content(), earlier + std::string(own[0]) + std::string(own[1]) + std::string(own[2]));
}

TEST_F(FlightLogTest, OverwriteReplacesBytesInPlaceAndNothingHappensForATextLog) {
    ASSERT_TRUE(log_.WriteLine("HFDTE000000\r\n"));
    ASSERT_TRUE(log_.WriteLine("B1\r\n"));
    // Both header lines are 13 bytes long, so the new one replaces the old exactly. The next
    // WriteLine still appends after B1, so overwriting does not move the append position.
    EXPECT_TRUE(log_.OverwriteAt(0, "HFDTE241231\r\n"));
    EXPECT_TRUE(log_.WriteLine("B2\r\n"));
    EXPECT_EQ(Content(), "HFDTE241231\r\nB1\r\nB2\r\n");

    // For a text log the rebuild leaves the digest alone, so the seed set just before stays at 9.
    settings_.Set({.format = 0});
    log_.Digest().Start(9);
    log_.RebuildIgcDigest();
    EXPECT_EQ(log_.Digest().Seed(), 9);
}

TEST(EngineNoiseTest, TheLevelIsReadOnlyWhileTheSensorRuns) {
    // The value is set while running is false, so Reading gives nothing until the sensor runs.
    EngineNoiseLevel level;
    level.value = 123;
    EXPECT_EQ(level.Reading(), std::nullopt);
    level.running = true;
    EXPECT_EQ(level.Reading(), 123);
}

}  // namespace
}  // namespace services
