// The IGC log's own records as text: names, header, closing G records,
// C records, the logger id and the security line.
#include "recorder/igc_records.h"

#include <gtest/gtest.h>

#include <numbers>

#include "recorder/igc_header.h"
#include "recorder/log_file_name.h"
#include "testing/scratch_folder.h"
#include "testing/units.h"

namespace recorder {
namespace {

using test_support::kRadiansPerDegree;


// Each case lists the folder's files and the name ProposeLogName must offer under the prefix.
TEST(LogFileNameTest, ProposedNamesFollowTheFilesOfTheFolder) {
    const platform::SystemTime day{2025, 12, 1, 8, 10, 0, 0, 0};
    // One base-36 character each for the year's last digit, the month and the day, then 'X' and
    // the id: 2019-10-31 gives "9AV".
    EXPECT_EQ(IgcLogNamePrefix(day, L"Q7Z"), "5C8XQ7Z");
    EXPECT_EQ(TextLogNamePrefix(day), "251208-");
    EXPECT_EQ(IgcLogNamePrefix({2019, 10, 0, 31, 0, 0, 0, 0}, L"000"), "9AVX000");

    struct Case {
        std::vector<std::string> files;
        std::string proposed;
    };
    std::vector<std::string> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back("5C8XQ7Z" + std::to_string(i) + ".igc");
    // A gap is filled first ({3} gives 2), and extensions are ignored, so "5C8XQ7Z1" and
    // "5C8XQ7Z2.txt" both block their index. After nine files the index moves on to 'A'.
    const Case cases[] = {
        {{}, "5C8XQ7Z1"},
        {{"5C8XQ7Z1.igc", "5C8XQ7Z2.igc"}, "5C8XQ7Z3"},
        {{"5C8XQ7Z3.igc"}, "5C8XQ7Z2"},
        {{"5c8xq7z1.IGC"}, "5C8XQ7Z2"},  // names compare without case
        {{"5C8XQ7Z1", "5C8XQ7Z2.txt"}, "5C8XQ7Z3"},
        {nine, "5C8XQ7ZA"},
    };
    for (const Case& c : cases) {
        const test_support::ScratchFolder folder("kv-names");
        for (const std::string& file : c.files)
            folder.Write(file, "");
        EXPECT_EQ(ProposeLogName(folder.Path(), "5C8XQ7Z"), c.proposed) << c.files.size();
    }
    const test_support::ScratchFolder empty("kv-names");
    EXPECT_EQ(ProposeLogName(empty.Path(), "251208-"), "251208-1");
}

// The index character stops at 'Z' for 35 and above, so forty files still give "PZ".
TEST(LogFileNameTest, TheIndexStopsAtZ) {
    EXPECT_EQ(LogIndexCharacter(9), '9');
    EXPECT_EQ(LogIndexCharacter(10), 'A');
    EXPECT_EQ(LogIndexCharacter(35), 'Z');
    EXPECT_EQ(LogIndexCharacter(36), 'Z');
    const test_support::ScratchFolder folder("kv-names");
    for (int i = 1; i <= 40; ++i)
        folder.Write("P" + std::to_string(i) + "-" + std::string(1, LogIndexCharacter(i)), "");
    EXPECT_EQ(ProposeLogName(folder.Path(), "P"), "PZ");
}

// Only a missing extension or the offered .igc follows the format. A typed .gps or .txt stays even
// for IGC, and the dot in "/f.d" belongs to the folder.
TEST(LogFileNameTest, TheLogsExtensionFollowsItsFormatUnlessTyped) {
    struct Case {
        const char* chosen;
        bool igc;
        const char* path;
    };
    // Offered: "5C8XQ7Z1.igc".
    for (const Case& c : {Case{"/f/5C8XQ7Z1.igc", true, "/f/5C8XQ7Z1.igc"},
                          Case{"/f/5C8XQ7Z1.igc", false, "/f/5C8XQ7Z1.gps"},
                          Case{"/f/mine", true, "/f/mine.igc"},
                          Case{"/f/mine", false, "/f/mine.gps"},
                          Case{"/f/mine.gps", true, "/f/mine.gps"},
                          Case{"/f/mine.txt", true, "/f/mine.txt"},
                          Case{"/f.d/mine", true, "/f.d/mine.igc"}}) {
        EXPECT_EQ(LogPathForFormat(c.chosen, "5C8XQ7Z1.igc", c.igc), std::filesystem::path(c.path))
            << c.chosen;
    }
}

// Start seeds the digest and Fold takes each line whole, CR LF included. IgcSecurityLines turns
// the state into two G records, pinned here for seed 0 over the one line "abc\r\n". With seed 249
// the second record starts differently.
TEST(IgcRecordsTest, TheDigestExampleGivesItsGRecords) {
    core::IgcDigest digest;
    digest.Start(0);
    digest.Fold("abc\r\n");
    const auto lines = IgcSecurityLines(digest);
    EXPECT_EQ(lines[0], "G17>D@AAAABDEFHJLNQSNIDHKOSOKHMQNLIOMKIONLKKJIIIIIJJKLMOPJLFHKNPKOJN\r\n");
    EXPECT_EQ(lines[1], "G@ABBN@X@XV:DTJFHP>RLLR>PHFJTD:VX@NB<<BN@XV:DTJFHP>RLLR>PHFJTD:VX@NB\r\n");
    // The second line carries the seed.
    digest.Start(249);
    EXPECT_EQ(IgcSecurityLines(digest)[1].substr(0, 3), "GOJ");
}

TEST(IgcRecordsTest, HeaderValuesAreFilteredButTheFixedTextsKeepTheirComma) {
    IgcHeaderValues values;
    // The filter folds the accented e and the full-width a to plain letters and turns the comma
    // and the asterisk into spaces. The fixed texts, such as the firmware and FTY lines, keep
    // their comma.
    values.pilot = L"Jos\u00e9 M\uff41ller,*";
    values.programVersion = L"1.3.3.0";
    const std::vector<std::string> block = IgcHeaderBlock(values);
    ASSERT_EQ(block.size(), 10U);
    EXPECT_EQ(block[0], "HFFXA010\r\n");
    EXPECT_EQ(block[1], "HFPLTPILOT: Jose Maller  \r\n");
    EXPECT_EQ(block[4], "HFDTM100GPSDATUM: WGS-84\r\n");
    EXPECT_EQ(block[5], "HFRFWFIRMWARE VERSION: KOR_VAN WinCE 1.3.3.0\r\n");
    EXPECT_EQ(block[7], "HFFTYFRTYPE: TarnwellAvionics,KOR_VAN WinCE\r\n");
    EXPECT_EQ(block[9], "HFPRSPRESSALTSENSOR: UNKNOWN\r\n");
    EXPECT_EQ(IgcARecord(L"Q7Z"), "AXKVQ7Z KOR_VAN_WinCE\r\n");
    // Day, month and two-digit year: 8, 12, 2025 give 081225.
    EXPECT_EQ(IgcDateHeader(8, 12, 2025), "HFDTE081225\r\n");
    // The count of extensions comes first, then each one's first and last byte and code: FXA in
    // bytes 36 to 38, and ENL in 39 to 41 only when asked for.
    EXPECT_EQ(IgcIRecord(false), "I013638FXA\r\n");
    EXPECT_EQ(IgcIRecord(true), "I023638FXA3941ENL\r\n");
}

// One record: printable bytes, then its own CR LF and no other.
::testing::AssertionResult OneRecord(const std::string& line) {
    // Every byte before the closing CR LF must lie from space up to but not including '~'. An
    // inner CR, LF or NUL fails, and so does '~' itself.
    if (!line.ends_with("\r\n")) return ::testing::AssertionFailure() << "no CR LF: " << line;
    for (std::size_t i = 0; i + 2 < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < ' ' || byte >= '~')
            return ::testing::AssertionFailure()
                   << "byte " << int{byte} << " at " << i << ": " << line;
    }
    return ::testing::AssertionSuccess();
}

TEST(IgcRecordsTest, NoTextCanStartARecordOfItsOwn) {
    // The forged text tries to end its line and start a B record of its own. Each CR and each LF
    // becomes one space, which is why "Evil\r\n" flattens to "Evil" and two spaces.
    const std::wstring forged = L"Evil\r\nB1200000000000N00000000EA0000000000\r\nLXKV injected";
    const std::string flattened = "Evil  B1200000000000N00000000EA0000000000  LXKV injected";
    IgcHeaderValues values;
    values.pilot = forged;
    values.gliderType = L"LS8\n";
    values.gliderId = L"D-1234\r";
    // The length 5 keeps the NUL inside the string, and the value is cut there, so only "u"
    // reaches the GPS line.
    values.gpsText = std::wstring(L"u\0\r\nB", 5);  // ends at the NUL
    values.pressureSensor = forged;
    for (const std::string& line : IgcHeaderBlock(values))
        EXPECT_TRUE(OneRecord(line));
    EXPECT_EQ(IgcHeaderBlock(values)[1], "HFPLTPILOT: " + flattened + "\r\n");
    EXPECT_EQ(IgcHeaderBlock(values)[8], "HFGPS: u\r\n");

    // The header dialog's own lines keep one line end.
    EXPECT_EQ(IgcTextLine(L"HFCIDCOMPETITION ID: " + forged + L"\r\n"),
              "HFCIDCOMPETITION ID: " + flattened + "\r\n");
    // A line without an end gets one CR LF. The line above, which had one, keeps exactly one after
    // its inner breaks are flattened.
    EXPECT_EQ(IgcTextLine(L"HFCCLCOMPETITION CLASS: Std"), "HFCCLCOMPETITION CLASS: Std\r\n");

    DeclaredPoint point;
    point.name = forged;
    const platform::SystemTime utc{2025, 12, 1, 8, 9, 5, 7, 0};
    // The forged name fills four points, written once as plain points and once as areas, and each
    // C record must still be a single record.
    for (const bool area : {false, true}) {
        point.area = area;
        for (const std::string& line : IgcCRecords({point, point, point, point}, utc, 1))
            EXPECT_TRUE(OneRecord(line));
    }
}

// Degrees are stored as radians. The longitude counts west as positive, so -8.25 comes out as 008
// 15.000 E.
DeclaredPoint Point(const wchar_t* name, double latDeg, double lonWestDeg) {
    DeclaredPoint point;
    point.name = name;
    point.latitude = latDeg * kRadiansPerDegree;
    point.lonWest = lonWestDeg * kRadiansPerDegree;
    return point;
}

TEST(IgcRecordsTest, TheCBlockCountsThePointsItWrites) {
    const platform::SystemTime utc{2025, 12, 1, 8, 9, 5, 7, 0};
    // 47.5 north is written as 47 degrees 30.000 minutes. For Start, 59.9999 minutes round to
    // 60.000 and carry into 34 degrees 00.000 S.
    std::vector<DeclaredPoint> points = {
        Point(L"Home", 47.5, -8.25),
        Point(L"Start", -33.0 - 59.9999 / 60.0, 70.0),  // minutes that round to 60
        Point(L"Left out", 47.0, -8.0),
        Point(L"TP, one", 47.25, -9.0),
        Point(L"Home", 47.5, -8.25),
    };
    // A point that is not declared writes no line, so these five points give four point records
    // after the first.
    points[2].notDeclared = true;
    points[3].area = true;
    points[3].hasSector = true;
    points[3].sectorRadiusKm = 20.0;
    points[3].innerRadiusKm = 5.0;
    points[3].sectorDirectionDeg = 10.0;
    points[3].sectorAngleDeg = 90.0;
    // The first record carries utc's date and time as 081225 and 090507. The area adds an inner
    // radius of 0005000 and an outer of 0020000 in metres, then bearings 325.000 and 055.000: the
    // direction of 10 minus and plus half of the 90-degree angle. The comma of "TP, one" becomes a
    // space. The first and last points get the takeoff and landing site texts.
    const std::vector<std::string> lines = IgcCRecords(points, utc, 3);
    const std::vector<std::string> expected = {
        "C081225090507000000000300\r\n",
        "C4730000N00815000E Home - takeoff site\r\n",
        "C3400000S07000000W Start\r\n",
        "C4715000N00900000E00050000020000325000055000 TP  one AREA\r\n",
        "C4730000N00815000E Home - landing site\r\n",
    };
    EXPECT_EQ(lines, expected);

    // Without a sector the area is the cylinder: an inner radius of 0, an outer of 500 metres for
    // 0.5 km, and bearings 000.000 to 360.000. The name is cut to its first 26 characters before "
    // AREA".
    points[3].hasSector = false;
    points[3].cylinderRadiusKm = 0.5;
    points[3].name = L"A name far longer than twenty-six";
    EXPECT_EQ(IgcCRecords(points, utc, 1)[3],
              "C4715000N00900000E00000000000500000000360000 A name far longer than twe AREA\r\n");

    // With the first point also left out, only three points stay declared, and that gives no C
    // block. So does a list of just three points.
    points[0].notDeclared = true;  // three lines left: no block
    EXPECT_TRUE(IgcCRecords(points, utc, 1).empty());
    EXPECT_TRUE(IgcCRecords({points[1], points[3], points[4]}, utc, 1).empty());
}

TEST(IgcHeaderTest, LoggerIdFromOwnerBytes) {
    struct Case {
        std::vector<std::uint8_t> owner;
        const wchar_t* id;
    };
    const Case cases[] = {
        {{}, L"000"},
        {{'A', 0, 'B', 0}, L"000"},  // two letters: part 0
        // Parts of two bytes whose XOR is 0, 57, 205; then 206, 255, 1.
        {{1, 1, 56, 1, 204, 1}, L"0AZ"},
        {{207, 1, 254, 1, 3, 2}, L"0Y0"},
        // UTF-16 "ABCDEF": zero bytes go; parts "AB", "CD", "EF".
        {{'A', 0, 'B', 0, 'C', 0, 'D', 0, 'E', 0, 'F', 0}, L"010"},
        {{'x', 'y', 'z'}, L"LLL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoggerIdFromOwnerBytes(c.owner), c.id) << c.owner.size();
}

// An empty value writes no header line. With no label, SIT falls back to "UNKNOWN".
TEST(IgcHeaderTest, KindLinesAndTheSecurityPhrase) {
    EXPECT_EQ(KindHeaderLine(HeaderKind::kCid, L"ABC", L"COMPETITION ID"),
              L"HFCIDCOMPETITION ID: ABC\r\n");
    EXPECT_EQ(KindHeaderLine(HeaderKind::kCid, L"", L"COMPETITION ID"), L"");
    EXPECT_EQ(KindHeaderLine(HeaderKind::kGps, L"uBlox", std::nullopt), L"HFGPS: uBlox\r\n");
    EXPECT_EQ(KindHeaderLine(HeaderKind::kSit, L"Here", std::nullopt), L"HFSITUNKNOWN: Here\r\n");

    // Trailing spaces do not count toward the minimum of eight, so the nine-character "abcdefg  "
    // is too short.
    EXPECT_EQ(CheckSecurityPhrase(L"abcdefg  ", L"abcdefg  "), PhraseCheck::kTooShort);
    EXPECT_EQ(CheckSecurityPhrase(L"abcdefgh", L"abcdefgh"), PhraseCheck::kAccepted);
    EXPECT_EQ(CheckSecurityPhrase(L"abcdefgh", L"abcdefgi"), PhraseCheck::kMismatch);
    EXPECT_EQ(CheckSecurityPhrase(L"", L""), PhraseCheck::kAccepted);

    const std::wstring line = SecurityLine(L"abcdefgh", 0);
    EXPECT_EQ(line.substr(0, 27), L"HFSECOOSECURITYPHRASE: 16@A");
    EXPECT_EQ(line.size(), 27U + 23U + 2U);
    // An 8-character phrase repeats to 25: the same as typing it repeated.
    EXPECT_EQ(line, SecurityLine(L"abcdefghabcdefghabcdefgha", 0));
    // No phrase, no security line.
    EXPECT_EQ(SecurityLine(L"", 500), L"");
}

}  // namespace
}  // namespace recorder
