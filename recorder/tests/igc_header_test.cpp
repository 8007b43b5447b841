// The log's file names, the logger id and the IGC header's kinds.
#include <gtest/gtest.h>

#include "recorder/igc_header.h"
#include "recorder/log_file_name.h"
#include "testing/scratch_folder.h"

namespace recorder {
namespace {

TEST(LogFileNameTest, ProposedNamesFollowTheFilesOfTheFolder) {
    const platform::SystemTime day{2025, 12, 1, 8, 10, 0, 0, 0};
    // IgcLogNamePrefix joins the year's last digit, the month and the day as one base-36 character
    // each, 'X' and the three-character id: 2025-12-08 gives '5', 'C', '8', and 2019-10-31 gives
    // '9', 'A', 'V'.
    EXPECT_EQ(IgcLogNamePrefix(day, L"Q7Z"), "5C8XQ7Z");
    // TextLogNamePrefix writes the year, month and day as two digits each, then a dash.
    EXPECT_EQ(TextLogNamePrefix(day), "251208-");
    EXPECT_EQ(IgcLogNamePrefix({2019, 10, 0, 31, 0, 0, 0, 0}, L"000"), "9AVX000");

    struct Case {
        std::vector<std::string> files;
        std::string proposed;
    };
    std::vector<std::string> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back("5C8XQ7Z" + std::to_string(i) + ".igc");
    // ProposeLogName takes the lowest free index after the prefix: a gap is filled before a higher
    // index ({3} gives 2), a file's extension does not matter (a bare name and a .txt both count
    // as taken), and after 1 to 9 the index goes on at 'A'.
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
    // An empty folder starts any prefix at index 1.
    EXPECT_EQ(ProposeLogName(empty.Path(), "251208-"), "251208-1");
}

// Indices 1 to 9 are digits and 10 to 35 are 'A' to 'Z'; anything above stays at 'Z', so a folder
// of forty files still proposes "PZ" and never a character past it.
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

// A name with no extension gets .igc or .gps by the format, and the offered name's own .igc turns
// into .gps for the other format. Any other extension the user typed stays, even against the
// format. A dot in a folder name is not taken for an extension.
TEST(LogFileNameTest, TheLogsExtensionFollowsItsFormatUnlessTyped) {
    struct Case {
        const char* chosen;
        bool igc;
        const char* path;
    };
    // Offered: "5C8XQ7Z1.igc".
    for (const Case& c :
         {Case{"/f/5C8XQ7Z1.igc", true, "/f/5C8XQ7Z1.igc"},
          Case{"/f/5C8XQ7Z1.igc", false, "/f/5C8XQ7Z1.gps"}, Case{"/f/mine", true, "/f/mine.igc"},
          Case{"/f/mine", false, "/f/mine.gps"}, Case{"/f/mine.gps", true, "/f/mine.gps"},
          Case{"/f/mine.txt", true, "/f/mine.txt"}, Case{"/f.d/mine", true, "/f.d/mine.igc"}}) {
        EXPECT_EQ(LogPathForFormat(c.chosen, "5C8XQ7Z1.igc", c.igc), std::filesystem::path(c.path))
            << c.chosen;
    }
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
    // The owner size printed on failure tells the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(LoggerIdFromOwnerBytes(c.owner), c.id) << c.owner.size();
}

TEST(IgcHeaderTest, KindLinesAndTheSecurityPhrase) {
    // The line is "HF", the kind's three letters, the label, ": " and the value with CR LF. An
    // empty value gives no line at all. With no label, GPS stands bare while SIT takes "UNKNOWN"
    // in its place.
    EXPECT_EQ(KindHeaderLine(HeaderKind::kCid, L"ABC", L"COMPETITION ID"),
              L"HFCIDCOMPETITION ID: ABC\r\n");
    EXPECT_EQ(KindHeaderLine(HeaderKind::kCid, L"", L"COMPETITION ID"), L"");
    EXPECT_EQ(KindHeaderLine(HeaderKind::kGps, L"uBlox", std::nullopt), L"HFGPS: uBlox\r\n");
    EXPECT_EQ(KindHeaderLine(HeaderKind::kSit, L"Here", std::nullopt), L"HFSITUNKNOWN: Here\r\n");

    // Trailing spaces do not count: "abcdefg  " has nine characters but is too short while eight
    // letters pass. An empty phrase with an empty repeat is accepted.
    EXPECT_EQ(CheckSecurityPhrase(L"abcdefg  ", L"abcdefg  "), PhraseCheck::kTooShort);
    EXPECT_EQ(CheckSecurityPhrase(L"abcdefgh", L"abcdefgh"), PhraseCheck::kAccepted);
    EXPECT_EQ(CheckSecurityPhrase(L"abcdefgh", L"abcdefgi"), PhraseCheck::kMismatch);
    EXPECT_EQ(CheckSecurityPhrase(L"", L""), PhraseCheck::kAccepted);

    // Only the first 27 characters and the length (23 more, then CR LF) are spelled out. The
    // equality with the typed repetition below checks the rest.
    const std::wstring line = SecurityLine(L"abcdefgh", 0);
    EXPECT_EQ(line.substr(0, 27), L"HFSECOOSECURITYPHRASE: 16@A");
    EXPECT_EQ(line.size(), 27U + 23U + 2U);
    // An 8-character phrase repeats to 25: the same as typing it repeated.
    EXPECT_EQ(line, SecurityLine(L"abcdefghabcdefghabcdefgha", 0));
    // An empty phrase gives no line, whatever the second argument.
    EXPECT_EQ(SecurityLine(L"", 500), L"");
}

}  // namespace
}  // namespace recorder
