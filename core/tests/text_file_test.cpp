/*
 * Exercises TextFile on real files in a scratch folder. It covers encoding detection (ANSI with or
 * without a ";ASC" marker line, UTF-8 with or without a mark, UTF-16 in either byte order with or
 * without a mark), line and data-line reading, pieces of long lines, in-place overwrites, and
 * writing in the file's encoding. It also covers opening, replacing, appending and attaching,
 * along with their error boxes. Each test builds its bytes, writes them with Put, drives the file
 * through Open, the reads, SetPosition and Close, then checks GetPosition, LineStart or the bytes
 * read back with Get. Several tests reuse one TextFile after Close, so Close must leave the object
 * ready to open again.
 */
#include "core/text_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text_codec.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"
#include "platform/sys_error.h"
#include "platform/utf.h"
#include "testing/scratch_folder.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::wstring>;
using DataLines = std::vector<std::pair<std::wstring, std::uint64_t>>;  // text, line start

// One text in every encoding: non-ASCII letters, a character above U+FFFF
// (not in the ANSI form), a blank and a comment line, CR LF and LF endings,
// and a last line without a line end.
#define TEXT_HEAD "Z\u00FCrich,47.5\r\n\r\n; comment \u00F6\n  \u00C6r\u00F8sk\u00F8bing,55.0\n"
// A character above U+FFFF; the ANSI form leaves this whole line out.
#define TEXT_CLEF "H\u00F4tel \U0001D11E clef\r\n"
// The last line has no line end.
#define TEXT_TAIL "\u20AC price,1\r\nlast line \u00DF"

// The same lines as TEXT_HEAD and TEXT_TAIL, one byte per character, without the clef line.
constexpr char kAnsiText[] =
    "Z\xFCrich,47.5\r\n\r\n; comment \xF6\n  \xC6r\xF8sk\xF8"
    "bing,55.0\n\x80 price,1\r\nlast line \xDF";

// Writes each UTF-16 unit as two bytes in the chosen order, with an optional mark in front. A
// surrogate pair is already two units in the u16string.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian, bool mark) {
    std::string out;
    // The mark's byte order follows bigEndian.
    if (mark) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        // The casts keep only the top and bottom 8 bits of the unit.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// Copies char8_t bytes into a std::string unchanged.
std::string Utf8Bytes(std::u8string_view text) {
    return {text.begin(), text.end()};
}

// The text cut after each line feed, as ReadLine hands it out.
Lines SplitLines(std::wstring_view text) {
    // Each line keeps its line feed; a last line without one is kept as it is.
    Lines lines;
    while (!text.empty()) {
        // find gives npos when no line feed is left, and min turns that into the last index, so
        // the rest becomes one line. For "ab\ncd": end = 3 gives "ab\n", then min(npos, 1) + 1 = 2
        // gives "cd".
        const std::size_t end = std::min(text.find(L'\n'), text.size() - 1) + 1;
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

// Reads until ReadLine returns nothing. Options default to 0, which keeps each line whole with its
// line end.
Lines ReadLines(TextFile& file, int options = 0) {
    Lines lines;
    // The loop condition tests the returned optional, which is empty at end of file.
    while (const auto line = file.ReadLine(L'\n', options))
        lines.emplace_back(*line);
    return lines;
}

// Options 7 with ';' as the comment mark. As the cases show, 1 drops the line feed, 3 the carriage
// return as well, and 7 also trims leading and trailing blanks.
DataLines ReadDataLines(TextFile& file, int options = 7) {
    DataLines lines;
    while (const auto line = file.ReadNextDataLine(L'\n', L';', options)) {
        // LineStart is the byte offset where the data line just read begins.
        lines.emplace_back(*line, file.LineStart());
    }
    return lines;
}

// Drops the offsets so that only the texts are compared.
Lines TextsOf(const DataLines& lines) {
    Lines texts;
    for (const auto& line : lines)
        texts.push_back(line.first);
    return texts;
}

// Each test gets its own scratch folder.
class TextFileTest : public ::testing::Test {
  protected:
    // The wide form of a path inside the scratch folder.
    std::wstring PathOf(const std::string& name) const {
        return platform::FromUtf8((dir_ / name).string());
    }

    // Writes raw bytes over any earlier file and returns the wide path.
    std::wstring Put(std::string_view bytes, const std::string& name = "f.txt") const {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before Open reads them.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return PathOf(name);
    }

    // The whole file as raw bytes.
    std::string Get(const std::string& name = "f.txt") const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Counts the entries in the folder, so a left-over temporary file would show.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    // Declared before dir_, so it is built first and the reference below binds to a live path.
    const test_support::ScratchFolder scratch_{"kv_text_file"};
    const fs::path& dir_ = scratch_.Path();
};

// ---- Reading the same text in every encoding ----

struct Variant {
    // The label shown by SCOPED_TRACE.
    const char* name;
    // The whole file, mark or marker line included.
    std::string bytes;
    // The encoding detection must report.
    TextEncoding encoding;
    // Byte offset after the mark or the marker line, where data begins.
    std::uint64_t dataStart;
    bool hasClef;  // the form can hold the character above U+FFFF
};

// The same text eight ways. The ";ASC\r\n" marker is 6 bytes, the UTF-8 mark 3 and a UTF-16 mark
// 2, and these are the dataStart values.
std::vector<Variant> Variants() {
    // The u"" prefix makes the concatenated macros a UTF-16 literal; u8"" and L"" below do the
    // same for UTF-8 and wide text.
    const std::u16string utf16 = u"" TEXT_HEAD TEXT_CLEF TEXT_TAIL;
    const std::string utf8 = Utf8Bytes(u8"" TEXT_HEAD TEXT_CLEF TEXT_TAIL);
    return {
        {"ansi", kAnsiText, TextEncoding::kAnsi, 0, false},
        {"ansi marker", std::string(";ASC\r\n") + kAnsiText, TextEncoding::kAnsi, 6, false},
        {"utf8", utf8, TextEncoding::kUtf8, 0, true},
        {"utf8 mark", "\xEF\xBB\xBF" + utf8, TextEncoding::kUtf8Bom, 3, true},
        {"utf16le mark", Utf16Bytes(utf16, false, true), TextEncoding::kUtf16Le, 2, true},
        {"utf16le", Utf16Bytes(utf16, false, false), TextEncoding::kUtf16Le, 0, true},
        {"utf16be mark", Utf16Bytes(utf16, true, true), TextEncoding::kUtf16Be, 2, true},
        {"utf16be", Utf16Bytes(utf16, true, false), TextEncoding::kUtf16Be, 0, true},
    };
}

TEST_F(TextFileTest, EveryEncodingGivesTheSameLines) {
    for (const Variant& variant : Variants()) {
        SCOPED_TRACE(variant.name);
        // ANSI forms lack the clef line, so their expected text does too.
        const std::wstring text = variant.hasClef ? std::wstring(L"" TEXT_HEAD TEXT_CLEF TEXT_TAIL)
                                                  : std::wstring(L"" TEXT_HEAD TEXT_TAIL);
        // The data lines: blank and comment lines dropped, leading blanks trimmed, line ends
        // removed.
        Lines data = {L"Z\u00FCrich,47.5", L"\u00C6r\u00F8sk\u00F8bing,55.0", L"\u20AC price,1",
                      L"last line \u00DF"};
        // The clef line goes between the Ærøskøbing and euro lines.
        if (variant.hasClef) data.insert(data.begin() + 2, L"H\u00F4tel \U0001D11E clef");
        const std::wstring path = Put(variant.bytes);

        TextFile file;
        // Read-write, because the same pass later overwrites a byte.
        ASSERT_TRUE(file.Open(path, OpenMode::kReadWrite));
        EXPECT_EQ(file.GetEncoding(), variant.encoding);
        EXPECT_EQ(file.DataStart(), variant.dataStart);
        EXPECT_EQ(file.GetPosition(), variant.dataStart);
        // ReadLine hands out lines with their ends, which is how SplitLines cuts them.
        EXPECT_EQ(ReadLines(file), SplitLines(text));
        // After the last line the position equals the file's size in bytes.
        EXPECT_EQ(file.GetPosition(), variant.bytes.size());
        EXPECT_TRUE(file.EndOfFile());

        // Data lines, and their starts exact enough to comment one out in
        // place: the euro sign is one byte in ANSI, three in UTF-8, one unit
        // in UTF-16.
        ASSERT_TRUE(file.SetPosition(file.DataStart()));
        // The pass above left the file at its end; the state is cleared so that reading starts
        // again from the data start.
        file.ClearEndOfFile();
        const DataLines lines = ReadDataLines(file);
        ASSERT_EQ(TextsOf(lines), data);
        // The euro line is the second-to-last data line.
        const std::uint64_t euroLine = lines[lines.size() - 2].second;
        // Writing ';' over the euro sign turns its line into a comment.
        EXPECT_TRUE(file.PutCharAt(euroLine, ';'));
        file.Close();

        // The size does not change: the whole character is overwritten in place with as many ';'
        // bytes as it had, as the PutCharAt cases below show.
        EXPECT_EQ(Get().size(), variant.bytes.size());
        ASSERT_TRUE(file.Open(path, OpenMode::kRead));
        // After reopening, the euro line no longer counts as data.
        data.erase(data.end() - 2);
        EXPECT_EQ(TextsOf(ReadDataLines(file)), data);
    }
}

// Each case gives the encoding detected, the data start and the first line read with options 3.
TEST_F(TextFileTest, DetectsEncodingAndDataStart) {
    struct Case {
        std::string bytes;
        TextEncoding encoding;
        std::uint64_t dataStart;
        // Empty when there is no line at all.
        std::optional<std::wstring> firstLine;  // read with options 1 and 2
    };
    using E = TextEncoding;
    // ";ASC" with nothing after it: data starts at 4 and no line follows.
    const Case cases[] = {
        {";ASC\r\nX\r\n", E::kAnsi, 6, L"X"},
        {";ASC\nX", E::kAnsi, 5, L"X"},
        {";ASC", E::kAnsi, 4, std::nullopt},
        // Only a marker alone on its line counts: this first line is a comment.
        {";ASCII export\r\nX", E::kUtf8, 0, L";ASCII export"},
        {"\xEF\xBB\xBFX\r\n", E::kUtf8Bom, 3, L"X"},
        {std::string("A\0B\0", 4), E::kUtf16Le, 0, L"AB"},
        {std::string("\xFF\xFE"
                     "A\0",
                     4),
         E::kUtf16Le, 2, L"A"},
        {std::string("\xFE\xFF\0A", 4), E::kUtf16Be, 2, L"A"},
        {std::string("\0A\0B", 4), E::kUtf16Be, 0, L"AB"},
        {"", E::kUtf8, 0, std::nullopt},
        {"x", E::kUtf8, 0, L"x"},
        {"caf\xC3\xA9", E::kUtf8, 0, L"caf\u00E9"},
        // Not UTF-8: the bytes are Windows-1252, including 0x80..0x9F and an
        // unassigned byte (kept as its own value).
        {"\xE9", E::kAnsi, 0, L"\u00E9"},
        {"caf\xC3", E::kAnsi, 0, L"caf\u00C3"},
        {"\x80\x81\x8A\x9F\xC0\x80", E::kAnsi, 0, L"\u20AC\u0081\u0160\u0178\u00C0\u20AC"},
    };
    // The raw bytes are printed so that a failing case can be identified.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        TextFile file;
        ASSERT_TRUE(file.Open(Put(c.bytes), OpenMode::kRead));
        EXPECT_EQ(file.GetEncoding(), c.encoding);
        EXPECT_EQ(file.DataStart(), c.dataStart);
        // Options 3 drop both CR and LF.
        const auto line = file.ReadLine(L'\n', 3);
        // Compared as optionals, so a missing line and a present one can be told apart.
        EXPECT_EQ(line ? std::optional<std::wstring>(*line) : std::nullopt, c.firstLine);
    }
}

TEST_F(TextFileTest, DataLinesSkipBlankAndCommentLines) {
    // A comment with leading blanks, a line starting with the full-width semicolon U+FF1B, an
    // empty line, a whitespace-only line, and then the one data line.
    const std::string head =
        "  ; a note\r\n"
        "\xEF\xBC\x9B full-width semicolon\r\n"  // U+FF1B
        "\r\n"
        "   \t\r\n"
        "  DATA 1 \r\n";
    // The three endings give nothing after DATA 1: a comment with or without a line end, or blank
    // lines.
    for (const std::string last : {"; last comment", "; last comment\r\n", "\r\n  \r\n"}) {
        SCOPED_TRACE(last);
        TextFile file;
        ASSERT_TRUE(file.Open(Put(head + last), OpenMode::kRead));
        // The data line "  DATA 1 \r\n" is 11 bytes and ends the head. Its start is the start of
        // the raw line, leading blanks included.
        EXPECT_EQ(ReadDataLines(file), (DataLines{{L"DATA 1", head.size() - 11}}));
        EXPECT_TRUE(file.EndOfFile());
        // Once the data lines have run out, further calls keep returning nothing.
        EXPECT_FALSE(file.ReadNextDataLine(L'\n', L';', 7));
    }

    // The options shape the line: none keeps it whole, 1 drops the line feed only.
    TextFile file;
    // The first line is a comment; X and Y show how option 0 and option 1 shape a data line.
    ASSERT_TRUE(file.Open(Put("; c\n  X \r\n  Y \r\n"), OpenMode::kRead));
    EXPECT_EQ(file.ReadNextDataLine(L'\n', L';', 0), L"  X \r\n");
    EXPECT_EQ(file.ReadNextDataLine(L'\n', L';', 1), L"  Y \r");
}

TEST_F(TextFileTest, LongLinesComeInPieces) {
    // Each é here is two bytes in UTF-8.
    const std::string eAcute = "\xC3\xA9";
    std::string utf8Line;
    for (int i = 0; i < 1500; ++i)
        utf8Line += eAcute;  // 3000 bytes
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::size_t> pieces;  // characters per piece, the line end included
    };
    // Pieces as counted in characters: UTF-8 and UTF-16 lines come in pieces of at most 1022, ANSI
    // in pieces of 4090. The utf8 case splits 1500 + 2 characters into 1022 + 480, then the final
    // "X".
    const Case cases[] = {
        {"utf8", utf8Line + "\r\nX", {1022, 480, 1}},
        {"ansi", std::string(5000, '\xE9') + "\n", {4090, 911}},
        {"utf16", Utf16Bytes(std::u16string(2000, u'a') + u"\n", false, true), {1022, 979}},
        // A pair that would pass the limit starts the next piece.
        {"pair", std::string(1021, 'a') + "\xF0\x9D\x84\x9E" + "b", {1021, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file;
        ASSERT_TRUE(file.Open(Put(c.bytes), OpenMode::kRead));
        std::vector<std::size_t> pieces;
        // ReadLine with no arguments hands out each piece separately.
        while (const auto line = file.ReadLine())
            pieces.push_back(line->size());
        EXPECT_EQ(pieces, c.pieces);
        // Whatever the piece sizes, reading ends at the last byte.
        EXPECT_EQ(file.GetPosition(), c.bytes.size());
    }
}

// A file is only checked for UTF-8 when a byte that is not ASCII, a line
// as long as a UTF-8 piece, or a write needs it; until then it must read as
// it would had it been checked when opened.
TEST_F(TextFileTest, AByteFarIntoTheFileDecidesTheEncodingOfAllOfIt) {
    // About 100000 bytes of 12-byte ASCII lines, putting the deciding last line far past the first
    // reads.
    std::string ascii;
    while (ascii.size() < 100000)
        ascii += "ascii line\r\n";
    // A 2001-character ASCII line; the size of its pieces shows which encoding was decided: ANSI
    // gives one piece, UTF-8 gives 1022 + 979.
    const std::string longLine = std::string(2000, 'a') + "\n";
    struct Case {
        const char* name;
        std::string last;  // the file's last line
        std::wstring lastRead;
        std::vector<std::size_t> longPieces;
        std::string written;  // what writing U+00E9 appends
    };
    // The only difference between the two files is the last line, a single byte or a two-byte
    // UTF-8 letter.
    const Case cases[] = {
        {"ansi", "caf\xE9", L"caf\u00E9", {2001}, "\xE9"},
        {"utf8", "caf\xC3\xA9", L"caf\u00E9", {1022, 979}, "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = longLine + ascii + c.last;
        TextFile file;
        ASSERT_TRUE(file.Open(Put(bytes), OpenMode::kRead));
        std::vector<std::size_t> pieces;
        // Reads pieces until all 2001 characters of the long line are consumed.
        for (std::size_t read = 0; read < longLine.size(); read += pieces.back())
            pieces.push_back(file.ReadLine()->size());
        EXPECT_EQ(pieces, c.longPieces);
        std::size_t asciiLines = 0;
        // Compares the optional with a wide string, so the loop also stops at end of file.
        while (file.ReadLine() == L"ascii line\r\n")
            ++asciiLines;
        // The loop builds 8334 lines, so 100008 bytes / 12 = 8334.
        EXPECT_EQ(asciiLines, ascii.size() / 12);
        // Jumps back to the start of the last line.
        file.SetPosition(bytes.size() - c.last.size());
        EXPECT_EQ(file.ReadLine(), c.lastRead);

        // Reading from the last line at once, or only writing, decides the same.
        file.Close();
        // The second open goes straight to the last line without reading the rest.
        ASSERT_TRUE(file.Open(Put(bytes), OpenMode::kReadWrite));
        file.SetPosition(bytes.size() - c.last.size());
        EXPECT_EQ(file.ReadLine(), c.lastRead);
        file.Close();
        // The third only appends, so writing alone must reach the same decision.
        ASSERT_TRUE(file.Open(Put(bytes), OpenMode::kAppend));
        EXPECT_TRUE(file.WriteLine(L"\u00E9"));
        file.Close();
        const std::string after = Get();
        EXPECT_EQ(after.substr(0, bytes.size()), bytes);
        // min keeps substr in range should nothing have been appended.
        EXPECT_EQ(after.substr(std::min(bytes.size(), after.size())), c.written);
    }
}

// Runs of ASCII are widened eight bytes at a time; a letter that is not
// ASCII may stand at any place of such a word.
TEST_F(TextFileTest, LettersBeyondAsciiAnywhereInAWord) {
    // The letter beyond ASCII lands at each place of the first 8-byte words and the word after
    // them.
    for (std::size_t at = 0; at < 18; ++at) {
        SCOPED_TRACE(at);
        const std::string head(at, 'a');
        const std::string tail(20 - at, 'b');
        const std::wstring expected = std::wstring(at, L'a') + L"\u00E9" +
                                      std::wstring(20 - at, L'b') + L"\n";
        // A two-byte UTF-8 form and a single byte, which makes the file ANSI.
        for (const std::string letter : {"\xC3\xA9", "\xE9"}) {
            TextFile file;
            // A second line of ASCII only, ending in '!' with no line end.
            ASSERT_TRUE(file.Open(Put(head + letter + tail + "\n" + head + "!"), OpenMode::kRead));
            EXPECT_EQ(file.ReadLine(), expected);
            // The second line widens the same in either encoding.
            EXPECT_EQ(file.ReadLine(), platform::FromUtf8(head + "!"));
        }
    }
}

// The utf8 case holds a long comment, a long data line, DATA and a long last line without a line
// end. The ansi case holds a long line, DATA and another long line.
TEST_F(TextFileTest, LinesLongerThanAPieceAreSkippedWholeAndCounted) {
    // Data lines and whole lines never come in pieces: a long line is left
    // out and counted (a long comment only left out), whatever the encoding.
    const std::string eAcute = "\xC3\xA9";
    std::string utf8Line;
    for (int i = 0; i < 1500; ++i)
        utf8Line += eAcute;
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t dataLineStart;
    };
    const std::string ansiLine(5000, '\xE9');
    const Case cases[] = {
        {"utf8", ";" + utf8Line + "\r\n" + utf8Line + "\r\nDATA\r\n" + utf8Line, 6005},
        {"ansi", ansiLine + "\nDATA\n" + ansiLine + "\n", 5001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file;
        ASSERT_TRUE(file.Open(Put(c.bytes), OpenMode::kRead));
        EXPECT_EQ(ReadDataLines(file), (DataLines{{L"DATA", c.dataLineStart}}));
        // The long comment is left out but not counted, so both cases count 2.
        EXPECT_EQ(file.LongLinesSkipped(), 2u);

        // Back to the data start for a second pass with ReadWholeLine.
        ASSERT_TRUE(file.SetPosition(file.DataStart()));
        file.ClearEndOfFile();
        Lines whole;
        while (const auto line = file.ReadWholeLine(L'\n', 3))
            whole.emplace_back(*line);
        EXPECT_EQ(whole.back(), L"DATA");
        // The count adds to the earlier 2 and is not reset by SetPosition. ReadWholeLine does not
        // treat comments apart, so utf8 adds 3 (total 5) and ansi adds 2 (total 4).
        EXPECT_EQ(file.LongLinesSkipped(), c.name == std::string("utf8") ? 5u : 4u);
    }
}

// Checks that one malformed byte sequence can never swallow a line end in ANSI, in marked UTF-8 or
// in UTF-16.
TEST_F(TextFileTest, BrokenSequencesNeverMergeLines) {
    // Windows-1252 names: a letter of 0xF0 and above before CR LF must not
    // take the line end with it.
    TextFile file;
    // No mark and not valid UTF-8, so the file reads as ANSI.
    ASSERT_TRUE(file.Open(Put("Si\xF3\r\n;c\r\nX\r\n"), OpenMode::kRead));
    EXPECT_EQ(file.GetEncoding(), TextEncoding::kAnsi);
    // "Si\xF3\r\n" is 5 bytes and ";c\r\n" 4, so X starts at 9.
    EXPECT_EQ(ReadDataLines(file), (DataLines{{L"Si\u00F3", 0}, {L"X", 9}}));
    file.Close();

    // In a file marked UTF-8 a stray byte is read as a character of its own.
    ASSERT_TRUE(file.Open(Put("\xEF\xBB\xBF"
                              "ab\xF6\r\ncd\xE2\x82\r\n;x\xF0\r\nef"),
                          OpenMode::kRead));
    // The offsets after the 3-byte mark: "ab\xF6\r\n" takes 5 bytes, putting the next line at 8; 6
    // more skip the comment start at 14, and its 5 bytes put "ef" at 19. Each stray byte gives one
    // character.
    EXPECT_EQ(ReadDataLines(file),
              (DataLines{{L"ab\u00F6", 3}, {L"cd\u00E2\u201A", 8}, {L"ef", 19}}));
    file.Close();

    // A UTF-16 surrogate without its partner leaves the next unit alone.
    ASSERT_TRUE(file.Open(Put(std::string("\xFF\xFE\x00\xD8"
                                          "A\0\n\0\x00\xDC",
                                          10)),
                          OpenMode::kRead));
    // The lone high surrogate becomes U+FFFD and A is kept; the lone low surrogate at the end
    // gives a second U+FFFD.
    EXPECT_EQ(ReadLines(file), (Lines{L"\uFFFDA\n", L"\uFFFD"}));
}

// Each case writes ';' once at an offset and checks the bytes afterwards.
TEST_F(TextFileTest, PutCharAtOverwritesTheWholeCharacterInPlace) {
    struct Case {
        const char* name;
        std::string before;
        std::uint64_t offset;
        std::string after;
    };
    // A character is replaced by one ';' per byte it had, or per UTF-16 unit in the UTF-16 cases,
    // so the file length and all later offsets stay the same. Offsets 2 and 3 skip the marks.
    const Case cases[] = {
        {"utf8 two bytes", "\xC3\xA9\r\nX", 0, ";;\r\nX"},
        {"utf8 three bytes", "\xE2\x82\xACx", 0, ";;;x"},
        {"utf8 four bytes", "\xF0\x9D\x84\x9Ex", 0, ";;;;x"},
        {"utf8 stray byte", "\xEF\xBB\xBF\xF6\r\n", 3, "\xEF\xBB\xBF;\r\n"},
        {"ansi", "\xE9\xE9\r\n", 0, ";\xE9\r\n"},
        {"utf16le", std::string("\xFF\xFE\xE9\0\n\0", 6), 2, std::string("\xFF\xFE;\0\n\0", 6)},
        {"utf16le pair",
         std::string("\xFF\xFE\x34\xD8\x1E\xDD"
                     "A\0",
                     8),
         2, std::string("\xFF\xFE;\0;\0A\0", 8)},
        {"utf16be pair", std::string("\xFE\xFF\xD8\x34\xDD\x1E\0A", 8), 2,
         std::string("\xFE\xFF\0;\0;\0A", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFile file;
        ASSERT_TRUE(file.Open(Put(c.before), OpenMode::kReadWrite));
        const std::uint64_t position = file.GetPosition();
        EXPECT_TRUE(file.PutCharAt(c.offset, ';'));
        // PutCharAt leaves the read position where it was.
        EXPECT_EQ(file.GetPosition(), position);
        // At the file's size there is no character to overwrite, so the call fails.
        EXPECT_FALSE(file.PutCharAt(c.before.size(), ';'));  // nothing there to overwrite
        file.Close();
        EXPECT_EQ(Get(), c.after);
    }

    // What was already read ahead is not stale after an overwrite.
    TextFile file;
    // After ReadLine, the second line may already sit in the read-ahead buffer.
    ASSERT_TRUE(file.Open(Put("a\r\nb\r\n"), OpenMode::kReadWrite));
    ASSERT_TRUE(file.ReadLine());
    // Offset 3 is the 'b' of the second line.
    EXPECT_TRUE(file.PutCharAt(3, ';'));
    // The overwrite must also reach the buffered copy.
    EXPECT_EQ(file.ReadLine(), L";\r\n");
}

TEST_F(TextFileTest, WriteLineEncodesInTheFileEncoding) {
    const std::wstring text = L"A\u00E9\u20AC\U0001D11E\r\n";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\r\n";
    const std::u16string utf16 = u"A\u00E9\u20AC\U0001D11E\r\n";
    struct Case {
        TextEncoding encoding;
        bool mark;
        std::string bytes;
        std::wstring readBack;
    };
    // ANSI writes é and the euro sign as one byte each; the clef has no such form and becomes '?'.
    const Case cases[] = {
        {TextEncoding::kAnsi, false, "A\xE9\x80?\r\n", L"A\u00E9\u20AC?\r\n"},
        {TextEncoding::kUtf8, false, utf8, text},
        {TextEncoding::kUtf8Bom, true, "\xEF\xBB\xBF" + utf8, text},
        {TextEncoding::kUtf16Le, true, Utf16Bytes(utf16, false, true), text},
        {TextEncoding::kUtf16Be, true, Utf16Bytes(utf16, true, true), text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.encoding));
        // Each case starts from no file.
        fs::remove(dir_ / "f.txt");
        TextFile file;
        ASSERT_TRUE(file.Open(PathOf("f.txt"), OpenMode::kReadWriteCreate));
        // A newly created empty file reports UTF-8 until SetEncoding changes it.
        EXPECT_EQ(file.GetEncoding(), TextEncoding::kUtf8);  // an empty file
        file.SetEncoding(c.encoding);
        if (c.mark) {
            // Only the marked encodings write a mark.
            EXPECT_TRUE(file.WriteByteOrderMark());
            // The mark moves the data start to just after it, and the position with it.
            EXPECT_EQ(file.GetPosition(), file.DataStart());
        }
        EXPECT_TRUE(file.WriteLine(text));
        file.Close();
        EXPECT_EQ(Get(), c.bytes);
        ASSERT_TRUE(file.Open(PathOf("f.txt"), OpenMode::kRead));
        EXPECT_EQ(file.GetEncoding(), c.encoding);
        // Reopening must detect the same encoding from the bytes written.
        EXPECT_EQ(file.ReadLine(), c.readBack);
    }

    // A line whose encoding needs 5000 bytes is written whole.
    TextFile file;
    // Replace on a new path, where the default encoding is UTF-8.
    ASSERT_TRUE(file.Open(PathOf("long.txt"), OpenMode::kReplace));
    // 2500 two-byte letters give 5000 bytes, more than any read piece holds.
    EXPECT_TRUE(file.WriteLine(std::wstring(2500, L'\u00E9')));
    // Nothing is held back: the position already counts all 5000 bytes.
    EXPECT_EQ(file.GetPosition(), 5000u);
    EXPECT_TRUE(file.Close());
    // Close commits the replacement, and the file on disk has the full length.
    EXPECT_EQ(fs::file_size(dir_ / "long.txt"), 5000u);
}

// ---- Opening, replacing, appending ----

TEST_F(TextFileTest, OpenFailureKeepsTheFileErrorBoxUnlessQuiet) {
    // Recording any box shown directly, which must stay empty here.
    platform::ScopedRecordingSink sink;
    TextFile file;
    const std::wstring missing = PathOf("missing.txt");
    // A quiet failure keeps no error box.
    EXPECT_FALSE(file.Open(missing, OpenMode::kRead, /*quiet=*/true));
    EXPECT_FALSE(file.TakeErrorBox());

    // Opening the folder itself must fail with EISDIR.
    const std::wstring folder = platform::FromUtf8(dir_.string());
    const struct {
        std::wstring name;
        OpenMode mode;
        int error;
    } cases[] = {
        {missing, OpenMode::kRead, ENOENT},
        {folder, OpenMode::kRead, EISDIR},  // a folder
        {PathOf("no/such/folder.txt"), OpenMode::kReplace, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.name));
        EXPECT_FALSE(file.Open(c.name, c.mode));
        // Box text: the path, CR LF, two blanks and the system error text, with the caption "File
        // Error", the hand icon and the topmost flag.
        EXPECT_EQ(file.TakeErrorBox(),
                  (platform::MessageBoxRequest{
                      c.name + L"\r\n  " + platform::SystemErrorText(c.error), L"File Error",
                      platform::mb::kIconHand | platform::mb::kTopmost}));
        // TakeErrorBox hands the box over once and then returns nothing.
        EXPECT_FALSE(file.TakeErrorBox());  // taken once
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(sink->Boxes().empty());  // the caller shows it

    // A second open of an open file is refused without a box; after Close the
    // object opens again.
    ASSERT_TRUE(file.Open(Put("x"), OpenMode::kRead));
    // Opening again while open is refused without a box, and the first file stays open.
    EXPECT_FALSE(file.Open(Put("y", "g.txt"), OpenMode::kRead));
    EXPECT_FALSE(file.TakeErrorBox());
    EXPECT_TRUE(file.Close());
    // A second Close has nothing to close.
    EXPECT_FALSE(file.Close());
    // After Close the same object opens another file, and GetFullPath reports that file.
    ASSERT_TRUE(file.Open(PathOf("g.txt"), OpenMode::kRead));
    EXPECT_EQ(file.ReadLine(), L"y");
    EXPECT_EQ(file.GetFullPath(), PathOf("g.txt"));
}

// A FIFO and a link to a device must both be refused as not regular files, in every open mode.
TEST_F(TextFileTest, ADevicePipeOrLinkToOneIsRefusedBeforeAnyRead) {
    platform::ScopedRecordingSink sink;
    const fs::path fifo = dir_ / "pipe.txt";
    // A FIFO with no writer, which a plain open for reading would block on.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);  // no writer: a plain open would wait
    // A symlink to /dev/zero, which would read zero bytes without end.
    fs::create_symlink("/dev/zero", dir_ / "zero.txt");
    for (const char* name : {"pipe.txt", "zero.txt"}) {
        SCOPED_TRACE(name);
        // Reading, read-write and append are all refused.
        for (const OpenMode mode : {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kAppend}) {
            TextFile file;
            EXPECT_FALSE(file.Open(PathOf(name), mode));
            EXPECT_FALSE(file.IsOpen());
            const auto box = file.TakeErrorBox();
            ASSERT_TRUE(box);
            // The box text ends with the system text for platform::kNotRegularFile.
            EXPECT_EQ(box->text, PathOf(name) + L"\r\n  " +
                                     platform::SystemErrorText(platform::kNotRegularFile));
            EXPECT_NE(box->text.find(L"Not a regular file"), std::wstring::npos);
        }
    }
    EXPECT_TRUE(sink->Boxes().empty());
}

// Each variant is opened whole and with its last byte cut off.
TEST_F(TextFileTest, AUtf16FileOfAnOddLengthEndsInsideACharacter) {
    for (const Variant& v : Variants()) {
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(std::string(v.name) + (cut ? " cut" : ""));
            TextFile file;
            // The cut removes the final byte of "last line ß".
            ASSERT_TRUE(file.Open(Put(cut ? v.bytes.substr(0, v.bytes.size() - 1) : v.bytes),
                                  OpenMode::kRead));
            const bool wide =
                v.encoding == TextEncoding::kUtf16Le || v.encoding == TextEncoding::kUtf16Be;
            // Only a cut UTF-16 file ends inside a character.
            EXPECT_EQ(file.EndsInsideCharacter(), cut && wide);
        }
    }
}

// EndsInsideLine is true when the last line of data has no complete line end.
TEST_F(TextFileTest, AFileWhoseLastLineHasNoLineEndEndsInsideALine) {
    for (const Variant& v : Variants()) {
        SCOPED_TRACE(v.name);
        const bool wide =
            v.encoding == TextEncoding::kUtf16Le || v.encoding == TextEncoding::kUtf16Be;
        // The line feed in the variant's own encoding: one byte, or two in UTF-16 order.
        const std::string lineFeed = !wide ? "\n"
                                     : v.encoding == TextEncoding::kUtf16Le
                                         ? std::string("\n\0", 2)
                                         : std::string("\0\n", 2);
        struct Case {
            std::string bytes;
            bool inside;
        };
        // Half a line feed ends inside the line only in UTF-16, where one byte is not a whole
        // unit.
        const Case cases[] = {
            {v.bytes, true},                          // "last line ß"
            {v.bytes + lineFeed, false},              // ended
            {v.bytes + lineFeed.substr(0, 1), wide},  // half a line feed
            {v.bytes.substr(0, v.dataStart), false},  // no data
        };
        for (const Case& c : cases) {
            TextFile file;
            ASSERT_TRUE(file.Open(Put(c.bytes), OpenMode::kRead));
            // When any bytes follow the data start, the variant's encoding is forced, so
            // EndsInsideLine judges them in that encoding.
            if (c.bytes.size() > v.dataStart) file.SetEncoding(v.encoding);
            // On failure, the size tells the cases apart.
            EXPECT_EQ(file.EndsInsideLine(), c.inside) << c.bytes.size();
        }
    }
}

// Checked after every line of a file longer than the read buffer, its
// lines of 16 bytes, so that the buffer runs out at line starts that are not
// the end; then after moves and a write, which leave nothing buffered.
TEST_F(TextFileTest, AtEndWhereverTheReadBufferStands) {
    // 12500 lines of 16 bytes give 200000 bytes, then "last" without a line end.
    std::string bytes;
    for (int i = 0; i < 12500; ++i) {
        char line[17];
        // "line ", nine digits and CR LF make 16 characters, plus the NUL, which fills the 17-byte
        // buffer exactly.
        std::snprintf(line, sizeof line, "line %09d\r\n", i);
        bytes += line;
    }
    bytes += "last";
    TextFile file;
    ASSERT_TRUE(file.Open(Put(bytes), OpenMode::kReadWrite));
    // Freshly opened at offset 0 of a non-empty file.
    EXPECT_FALSE(file.AtEnd());
    std::size_t lines = 0;
    while (file.ReadLine()) {
        ++lines;
        // AtEnd must be true exactly when the position equals the file size, even when the buffer
        // runs out at a line start.
        ASSERT_EQ(file.AtEnd(), file.GetPosition() == bytes.size()) << file.GetPosition();
    }
    // More than 10000 lines read shows the buffer was refilled many times.
    EXPECT_GT(lines, 10000u);
    EXPECT_TRUE(file.AtEnd());

    // Moves leave nothing buffered, and AtEnd follows the new position.
    EXPECT_TRUE(file.SetPosition(bytes.size() - 1));
    EXPECT_FALSE(file.AtEnd());
    EXPECT_TRUE(file.SetPosition(3));
    EXPECT_FALSE(file.AtEnd());
    // SeekToEnd puts the position at the file size.
    EXPECT_TRUE(file.SeekToEnd());
    EXPECT_TRUE(file.AtEnd());
    // A write at the end leaves the position at the new end.
    EXPECT_TRUE(file.WriteBytes("\r\n", 2));
    EXPECT_TRUE(file.AtEnd());
    // One byte before the new end, 2 bytes having been added.
    EXPECT_TRUE(file.SetPosition(bytes.size() + 1));
    EXPECT_FALSE(file.AtEnd());
    EXPECT_TRUE(file.Close());
    // A closed file is never at end.
    EXPECT_FALSE(file.AtEnd());
}

// A Replace writes elsewhere until Close and then puts the new content in the old file's place.
TEST_F(TextFileTest, ReplaceKeepsTheOldFileUntilCloseCommits) {
    // The old file gets mode 0640 right after this, to be checked after the replacement.
    Put("old content\r\n");
    ::chmod((dir_ / "f.txt").c_str(), 0640);
    // What a writer killed earlier left behind goes with this replacement.
    const pid_t gone = ::fork();
    // The child exits at once, leaving the id of a process that is gone.
    if (gone == 0) ::_exit(0);
    // Reaping the child makes sure it is gone before its id is used.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    // A half-written temporary file named after that dead process.
    Put("half", "f.txt.tmp-" + std::to_string(gone) + "-0");
    // The old file and the leftover.
    ASSERT_EQ(FileCount(), 2u);
    TextFile file;
    // Replace starts a new UTF-8 file whatever the old one held.
    ASSERT_TRUE(file.Open(PathOf("f.txt"), OpenMode::kReplace));
    EXPECT_EQ(file.GetEncoding(), TextEncoding::kUtf8);
    EXPECT_TRUE(file.WriteLine(L"new \u00E9\r\n"));
    // Until Close the old content stays in place.
    EXPECT_EQ(Get(), "old content\r\n");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Get(), "new \xC3\xA9\r\n");
    // The replacement keeps the old file's 0640 permissions.
    EXPECT_EQ(fs::status(dir_ / "f.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The leftover temporary is gone after the commit, and no new one remains.
    EXPECT_EQ(FileCount(), 1u);

    // The destructor commits too.
    {
        // This replacement is never closed explicitly.
        TextFile other;
        ASSERT_TRUE(other.Open(PathOf("f.txt"), OpenMode::kReplace));
        other.WriteLine(L"third\r\n");
    }
    // Leaving the scope commits it.
    EXPECT_EQ(Get(), "third\r\n");
}

// A Replace whose write fails must leave the old file alone.
TEST_F(TextFileTest, FailedReplaceLeavesTheOldFile) {
    platform::ScopedRecordingSink sink;
    Put("old content\r\n");
    TextFile file;
    ASSERT_TRUE(file.Open(PathOf("f.txt"), OpenMode::kReplace));

    // Writes past a file-size limit fail like a full disk.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The limits are restored right after the write.
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // A 1000-byte limit against a 3000-byte line.
    limited.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // Three thousand ASCII characters are 3000 bytes.
    const bool written = file.WriteLine(std::wstring(3000, L'x'));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    // The failure shows at the write.
    EXPECT_FALSE(written);
    // Close reports it again and commits nothing.
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(Get(), "old content\r\n");
    EXPECT_EQ(FileCount(), 1u);
    const auto box = file.TakeErrorBox();
    ASSERT_TRUE(box);
    // The kept box names the file and EFBIG.
    EXPECT_EQ(box->text, PathOf("f.txt") + L"\r\n  " + platform::SystemErrorText(EFBIG));
    EXPECT_TRUE(sink->Boxes().empty());
}

// Appending keeps the encoding of the existing file, and a record appended to a read file can be
// read back at its start.
TEST_F(TextFileTest, AppendAndReadBackInPlace) {
    // Appending keeps the file's encoding.
    Put(Utf16Bytes(u"a\r\n", false, true));
    TextFile file;
    // Append opens at the end of the file.
    ASSERT_TRUE(file.Open(PathOf("f.txt"), OpenMode::kAppend));
    // 2 mark bytes plus three UTF-16 units of 2 bytes make 8.
    EXPECT_EQ(file.GetPosition(), 8u);
    EXPECT_TRUE(file.WriteLine(L"b\r\n"));
    file.Close();
    EXPECT_EQ(Get(), Utf16Bytes(u"a\r\nb\r\n", false, true));

    // The waypoint file's way: read to the end, append a record, read it at
    // the offset where it was written.
    Put("a\r\nb\r\n");
    // ReadWriteCreate on an existing file keeps its content.
    ASSERT_TRUE(file.Open(PathOf("f.txt"), OpenMode::kReadWriteCreate));
    EXPECT_EQ(ReadDataLines(file).size(), 2u);
    ASSERT_TRUE(file.SeekToEnd());
    // The record's start offset, taken before writing.
    const std::uint64_t added = file.GetPosition();
    EXPECT_TRUE(file.WriteLine(L"c\r\n"));
    // "c\r\n" is three bytes in UTF-8.
    EXPECT_EQ(file.GetPosition(), added + 3);
    ASSERT_TRUE(file.SetPosition(added));
    file.ClearEndOfFile();
    // The record reads back as a data line starting at that offset.
    EXPECT_EQ(ReadDataLines(file), (DataLines{{L"c", added}}));
    file.Close();
    EXPECT_EQ(Get(), "a\r\nb\r\nc\r\n");
}

// An attached descriptor stays open and positioned for its owner after Close or Detach.
TEST_F(TextFileTest, AttachedDescriptorIsNeverClosed) {
    const std::wstring path =
        Put("\xEF\xBB\xBF"
            "one\r\ntwo\r\n");
    // The descriptor is opened outside TextFile.
    const int fd = ::open(platform::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    // The lseek below puts it 3 bytes in, past the UTF-8 mark.
    ASSERT_GE(fd, 0);
    ::lseek(fd, 3, SEEK_SET);

    TextFile file;
    // The mark is still detected with the descriptor past it.
    ASSERT_TRUE(file.Attach(fd));
    // A second Attach while attached is refused.
    EXPECT_FALSE(file.Attach(fd));
    EXPECT_EQ(file.GetEncoding(), TextEncoding::kUtf8Bom);
    // Reading starts at the descriptor's own offset.
    EXPECT_EQ(file.ReadLine(), L"one\r\n");
    // Close does not close the descriptor.
    EXPECT_TRUE(file.Close());  // gives the descriptor back
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);
    // The offset is 3 + 5, just after the consumed line, not after whatever was read ahead.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 8);

    // Attaching again continues from offset 8.
    ASSERT_TRUE(file.Attach(fd));
    EXPECT_EQ(file.ReadLine(), L"two\r\n");
    // Detach also hands the descriptor back; a second Detach has nothing to release.
    EXPECT_TRUE(file.Detach());
    EXPECT_FALSE(file.Detach());
    // 8 + 5 for "two\r\n".
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 13);
    ::close(fd);
}

// GetFullPath is applied to names that do not exist, so it works only on the name.
TEST_F(TextFileTest, FullPathIsLexical) {
    const std::wstring cwd = platform::FromUtf8(fs::current_path().string());
    // A relative path is joined to the current directory, and "." and ".." are folded away.
    EXPECT_EQ(TextFile::GetFullPath(L"a/../b/./c.txt"), cwd + L"/b/c.txt");
    EXPECT_EQ(TextFile::GetFullPath(L"/x/\u00E9.txt"), L"/x/\u00E9.txt");
    // An empty name stays empty.
    EXPECT_EQ(TextFile::GetFullPath(L""), L"");
}

}  // namespace
}  // namespace core

#undef TEXT_HEAD
#undef TEXT_CLEF
#undef TEXT_TAIL
