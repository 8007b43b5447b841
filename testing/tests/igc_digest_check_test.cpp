// The tests' own check of IGC G records, against the rule's worked example
// and on a file of two logs.
#include "testing/igc_digest_check.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {
namespace {

// Seed 0 and the single line "abc".
constexpr char kSignedAbc[] =
    "G17>D@AAAABDEFHJLNQSNIDHKOSOKHMQNLIOMKIONLKKJIIIIIJJKLMOPJLFHKNPKOJN\r\n"
    "G@ABBN@X@XV:DTJFHP>RLLR>PHFJTD:VX@NB<<BN@XV:DTJFHP>RLLR>PHFJTD:VX@NB\r\n";

TEST(IgcDigestCheckTest, TheWorkedExampleIsVerifiedAndEachLogOfAFileOnItsOwn) {
    // "abc" is no A record: the rule's example is checked without one.
    const auto example =
        igc_digest_check::CheckLog(igc_digest_check::Lines(std::string("abc\r\n") + kSignedAbc), 0);
    EXPECT_TRUE(example.verified) << example.why;

    // The same signature over "abc" and lines the rule leaves out.
    const std::string log = std::string("abc\r\nLforeign\r\nHOPLTPILOT: X\r\n") + kSignedAbc;
    EXPECT_TRUE(igc_digest_check::CheckLog(igc_digest_check::Lines(log), 0).verified);

    // An A record first: "abc"'s signature no longer fits, in either log.
    const std::string unsigned_ = std::string("AXKV000\r\nabc\r\nB1\r\n") + kSignedAbc;
    const auto logs = CheckIgcLogs(unsigned_ + unsigned_);
    ASSERT_EQ(logs.size(), 2U);
    EXPECT_EQ(logs[1].firstLine, 5U);
    EXPECT_EQ(logs[1].fixes, 1U);
    EXPECT_FALSE(logs[0].verified);
    EXPECT_FALSE(logs[1].verified);

    EXPECT_FALSE(CheckIgcLogs("AXKV000\r\nB1\r\nG17A\r\n").front().verified) << "one G record";
    EXPECT_FALSE(CheckIgcLogs("B1\r\n").front().verified) << "no A record";
}

}  // namespace
}  // namespace test_support
