// Whole conversions of the fixture DAFIF folder, compared with reviewed maps,
// and the checks that stop a run.
#include "tools/tandrel/conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "tools/tandrel/tests/tandrel_test_support.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedPrompts;

// Reads the whole file in binary, so CR LF pairs survive the comparison. A file that cannot be
// opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fixture folder copied with fixed file times.
class ConversionTest : public ::testing::Test {
  protected:
    // Copies every fixture file into a scratch DAFIF folder before opening it. Tests can then
    // rewrite files there without touching the fixture.
    ConversionTest() {
        fs::create_directories(scratch_ / "DAFIF");
        // In name order: a folder lists its files in no set order, and each
        // file's time goes into the map.
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(testing::FixtureFolder()))
            files.push_back(entry.path());
        // Sorting by path gives each file the same day on every run, so the file dates written
        // into the maps stay stable.
        std::ranges::sort(files);
        // The day cycles 0 to 5, so a seventh file would get the first day again.
        int day = 0;
        for (const fs::path& file : files) {
            const fs::path copy = scratch_ / "DAFIF" / file.filename();
            fs::copy_file(file, copy);
            // 1 to 6 March 2024, 12:00 UTC.
            const auto when = std::chrono::sys_days{std::chrono::March / 1 / 2024} +
                              std::chrono::days(day++ % 6) + std::chrono::hours(12);
            // The system-clock time is converted to file_clock, which last_write_time expects.
            fs::last_write_time(copy, std::chrono::file_clock::from_sys(std::chrono::sys_seconds(when)));
        }
        // Opened only after the times are set, so the opening sees the fixed dates.
        opening_ = OpenDafifFolder(scratch_ / "DAFIF");
    }

    // Every box on, the fixture's box (48..50 N, 8..10 E), written to out.map.
    TandrelOptions Everything() const {
        TandrelOptions o;
        o.north = 50;
        o.south = 48;
        o.east = 10;
        o.west = 8;
        o.eastEW = o.westEW = 0;
        // Switches on every box id from kFirstClassBox through kLastSpecialBox inclusive. The
        // variants and cases below switch them off again as needed.
        for (int id = kFirstClassBox; id <= kLastSpecialBox; ++id) o.SetBox(id, true);
        o.output = scratch_ / "out.map";
        return o;
    }

    std::string Convert(const TandrelOptions& o, ScriptedPrompts& prompts) {
        const ConversionResult result = RunConversion(o, {&opening_.files, "1.3.3.0"}, prompts);
        return result.ran ? Read(o.output) : std::string();
    }

    // Compares with tests/data/golden/<name>.map; KV_UPDATE_GOLDEN=1 rewrites it.
    void ExpectGolden(const std::string& map, const std::string& name) {
        // KV_SOURCE_DIR locates the golden maps in the source tree rather than in the build
        // folder.
        const fs::path golden = fs::path(KV_SOURCE_DIR) / "tools/tandrel/tests/data/golden" / (name + ".map");
        // When the variable is set, the map is written over the golden file first, so the
        // comparison then passes and the file holds the new map for review.
        if (std::getenv("KV_UPDATE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << map;
        EXPECT_EQ(map, Read(golden)) << name;
    }

    // Each test gets its own scratch folder and its own opening, so files rewritten by one test
    // never reach another.
    test_support::ScratchFolder scratch_{"kv-tandrel"};
    DafifOpening opening_;
};

// One golden map for each variant. Each variant starts from Everything() and changes only what its
// lambda sets.
TEST_F(ConversionTest, MapsOfTheFixtureFolderMatchTheReviewedOnes) {
    struct Variant {
        const char* name;
        void (*change)(TandrelOptions&);
    };
    const Variant variants[] = {
        {"strict", [](TandrelOptions& o) { o.strict = true; }},
        {"two_passes", [](TandrelOptions&) {}},
        {"or_class_d", [](TandrelOptions& o) {
             // Class D alone under "or" matching: every box off, then only the fourth class box,
             // kFirstClassBox + 3.
             o.useAnd = false;
             for (int id = kFirstClassBox; id <= kLastSpecialBox; ++id) o.SetBox(id, false);
             o.SetBox(kFirstClassBox + 3, true);
         }},
        {"zero_agl_only", [](TandrelOptions& o) { o.zeroAgl = ZeroAgl::kOnly; }},
        {"zero_agl_exclude", [](TandrelOptions& o) { o.zeroAgl = ZeroAgl::kExclude; }},
        {"skip_high", [](TandrelOptions& o) { o.maxBottom = 1500; }},
        {"country_wide_filled", [](TandrelOptions& o) {
             o.country = "ED";
             o.fill = true;
             o.borderColour = 0;
             o.wideBorder = true;
             o.units = 2;
             o.noNotes = true;
             o.topOffset = 500;
             // A negative offset lowers the written bottom limit by 200.
             o.bottomOffset = -200;
             o.exceptionRemarks = false;
         }},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        TandrelOptions o = Everything();
        v.change(o);
        // Fresh prompts for each variant, so no message or answer carries over into the next run.
        ScriptedPrompts prompts;
        ExpectGolden(Convert(o, prompts), v.name);
    }
}

// The fixture's EDNOTAM has a limit that cannot be read. It is named once in the prompt after the
// run and once as a comment in the map.
TEST_F(ConversionTest, UnreadableLimitsAreNamedOnceAfterTheRun) {
    ScriptedPrompts prompts;
    const std::string map = Convert(Everything(), prompts);
    ASSERT_FALSE(map.empty());
    // Exactly one message, the one after the run. The fixture is not damaged, so no question comes
    // before it.
    ASSERT_EQ(prompts.said.size(), 1U);
    EXPECT_NE(prompts.said[0].find("EDNOTAM"), std::string::npos) << prompts.said[0];
    EXPECT_NE(map.find("; EDNOTAM: a limit could not be read"), std::string::npos);
    EXPECT_NE(map.find(";100000,0,,-1,-1\r\n"), std::string::npos);  // never -1 ft
    // Progress names every airspace of both kinds, pass by pass.
    EXPECT_EQ(prompts.progress.front(), "EDCTR01");
}

// Each case breaks one option and must stop the run before anything is written. Only the start of
// the first message is compared.
TEST_F(ConversionTest, ChecksStopARunWithTheirMessages) {
    struct Case {
        const char* name;
        void (*change)(TandrelOptions&);
        std::vector<bool> answers;
        const char* said;
    };
    // Cases whose check asks a yes/no question get the answer No, so the run stops there.
    const Case cases[] = {
        {"one-letter country", [](TandrelOptions& o) { o.country = "X"; }, {},
         "Name error: Country code has to have none or more than one character"},
        {"nothing chosen", [](TandrelOptions& o) { o.boxes = {}; }, {},
         "Selection error: You need to choose air spaces to write"},
        {"type without class",
         [](TandrelOptions& o) {
             o.boxes = {};
             o.SetBox(kFirstTypeBox, true);
         },
         {false}, "Selection problem? You selected a TYPE , but not CLASS"},
        {"class without type",
         [](TandrelOptions& o) {
             o.boxes = {};
             o.SetBox(kFirstClassBox, true);
         },
         {false}, "Selection problem? You selected a CLASS , but not TYPE"},
        {"no output", [](TandrelOptions& o) { o.output.clear(); }, {},
         "Name error: Output file name has not been set"},
        {"output unwritable", [](TandrelOptions& o) { o.output = "/proc/kv-no/out.map"; }, {},
         "Bad Output File: Cannot open file /proc/kv-no/out.map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TandrelOptions o = Everything();
        c.change(o);
        // Answers are handed out in order, one for each question the run asks.
        ScriptedPrompts prompts(c.answers);
        const ConversionResult result = RunConversion(o, {&opening_.files, "1"}, prompts);
        EXPECT_FALSE(result.ran);
        ASSERT_FALSE(prompts.said.empty());
        EXPECT_TRUE(prompts.said.front().starts_with(c.said)) << prompts.said.front();
    }
}

// An output file that already exists is only replaced after a Yes to the overwrite question.
TEST_F(ConversionTest, AnExistingOutputIsReplacedOnlyOnYes) {
    TandrelOptions o = Everything();
    std::ofstream(o.output) << "keep me";
    ScriptedPrompts no({false});
    // With No the run stops before writing, and the file keeps its old text.
    EXPECT_FALSE(RunConversion(o, {&opening_.files, "1"}, no).ran);
    EXPECT_EQ(Read(o.output), "keep me");
    EXPECT_EQ(no.said.front(), "File exists? Output file already exists.\r\n Do you want to OVERWRITE it?");
    ScriptedPrompts yes({true});
    // The same options with Yes run through and replace the text.
    EXPECT_TRUE(RunConversion(o, {&opening_.files, "1"}, yes).ran);
    EXPECT_NE(Read(o.output), "keep me");
}

TEST_F(ConversionTest, ACountryFilterWithoutItsFileAsksFirst) {
    // Moving the files out of opening_ is fine here because the fixture builds a new opening for
    // every test.
    DafifFiles files = std::move(opening_.files);
    // Without the special-use country file, a country filter cannot be applied to special-use
    // airspaces, so the run asks first.
    files.specialCountries.reset();
    TandrelOptions o = Everything();
    o.country = "ED";
    ScriptedPrompts no({false});
    EXPECT_FALSE(RunConversion(o, {&files, "1"}, no).ran);
    EXPECT_TRUE(no.said.front().starts_with("Selection problem? You selected country code but"));
}

// Damaged DAFIF files are named before the run: No writes nothing, Yes
// writes what can be read; a run that writes no airspace leaves no file.
TEST_F(ConversionTest, DamagedFilesAreToldBeforeTheRun) {
    // Each case overwrites one or more DAFIF files, checks the No run and then the Yes run, and
    // restores the files at the end.
    const fs::path folder = scratch_ / "DAFIF";
    const auto text = [](int lines) {
        std::string t;
        for (int i = 0; i < lines; ++i) t += "\x7fGIF89a garbage " + std::to_string(i) + "\r\n";
        return t;
    };
    // The question that follows the list of problems in the single message asked before the run.
    const std::string kQuestion =
        "\r\n\r\nThe map would miss the airspaces of these files or lines.\r\n Do you want to continue?";
    // Dropping the last three bytes of this copy leaves BDRY.TXT ending in the middle of a line.
    const std::string bdry = Read(folder / "BDRY.TXT");
    struct Case {
        std::vector<std::pair<const char*, std::string>> files;
        std::string problems;
        bool writesOnYes;
    } const cases[] = {
        {{{"BDRY.TXT", bdry.substr(0, bdry.size() - 3)}},
         "File BDRY.TXT ends in the middle of a line: it is cut short.",
         true},
        {{{"SUAS.TXT", text(6)}},
         "File SUAS.TXT: 5 of its 5 records are damaged and left out (line 2 holds bytes that are "
         "not text).",
         true},
        {{{"BDRY_PAR.TXT", text(4)}},
         "File BDRY_PAR.TXT: 3 of its 3 records are damaged and left out (line 2 holds bytes that "
         "are not text).",
         true},
        {{{"SUAS_PAR.TXT", "HEADER\r\n\r\nED-X\t1\tR\r\n"}},
         "File SUAS_PAR.TXT: 1 of its 1 records is damaged and left out (line 3 has 3 of the 15 "
         "fields read from it).",
         true},
        {{{"BDRY_PAR.TXT", ""}, {"BDRY.TXT", ""}},
         "File BDRY_PAR.TXT holds no records.\r\nFile BDRY.TXT holds no records.",
         true},
        {{{"BDRY_PAR.TXT", ""}, {"BDRY.TXT", ""}, {"SUAS_PAR.TXT", ""}, {"SUAS.TXT", ""}, {"BDRY_CTRY.TXT", ""},
          {"SUAS_CTRY.TXT", ""}},
         "File BDRY_PAR.TXT holds no records.\r\nFile BDRY.TXT holds no records.\r\nFile SUAS_PAR.TXT holds no "
         "records.\r\nFile SUAS.TXT holds no records.",
         false},
    };
    const TandrelOptions o = Everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problems);
        std::vector<std::pair<fs::path, std::string>> kept;
        for (const auto& [name, bytes] : c.files) {
            kept.emplace_back(folder / name, Read(folder / name));
            std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
        }
        // Reopened after every rewrite, since the opening holds what it read at the time.
        opening_ = OpenDafifFolder(folder);
        // Empty or damaged files still count as present, so no file is reported missing.
        ASSERT_TRUE(opening_.missing.empty());
        // Removing the old output keeps the overwrite question away, leaving the damaged-files
        // question as the only message.
        fs::remove(o.output);
        ScriptedPrompts no({false});
        EXPECT_FALSE(RunConversion(o, {&opening_.files, "1"}, no).ran);
        // The problems of all rewritten files appear in one message, joined by CR LF, followed by
        // the question.
        EXPECT_EQ(no.said, std::vector<std::string>{"Damaged DAFIF files? " + c.problems + kQuestion});
        EXPECT_FALSE(fs::exists(o.output));

        ScriptedPrompts yes({true});
        const ConversionResult result = RunConversion(o, {&opening_.files, "1"}, yes);
        EXPECT_EQ(result.ran, c.writesOnYes);
        EXPECT_EQ(fs::exists(o.output), c.writesOnYes);
        // With all four airspace files empty, nothing is selected, so the run ends with a second
        // message and leaves no file.
        if (!c.writesOnYes) {
            ASSERT_EQ(yes.said.size(), 2u);
            EXPECT_EQ(yes.said[1], "Nothing to write: No airspace that you selected lies within the boundaries.\r\n"
                                   "No map was written to " + o.output.string());
        }
        // Restored in binary, so the next case reads the fixture exactly as it was.
        for (const auto& [path, bytes] : kept) std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
}

// A line of binary garbage is left out and named by file and line: the map
// is the one the files make without it, and no garbage becomes an airspace
// name. A damaged outline line is named with its airspace.
TEST_F(ConversionTest, GarbageLinesAreLeftOutAndNamedByTheirLine) {
    // Random bytes on one inserted line of BDRY.TXT, plus a control-byte line in BDRY_PAR.TXT. The
    // map must equal the golden two_passes map.
    const fs::path folder = scratch_ / "DAFIF";
    std::string garbage;
    // A fixed linear congruential sequence makes the garbage the same on every run. CR and LF are
    // skipped so it stays on a single line.
    for (unsigned i = 0; garbage.size() < 14000; i = i * 1103515245U + 12345U) {
        const char c = static_cast<char>(i >> 16);
        if (c != '\r' && c != '\n') garbage += c;
    }
    const auto insert = [&](const char* name, std::size_t afterLines, const std::string& line) {
        std::string text = Read(folder / name);
        std::size_t at = 0;
        for (std::size_t i = 0; i < afterLines; ++i)
            at = text.find('\n', at) + 1;
        const auto time = fs::last_write_time(folder / name);
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
            << text.insert(at, line + "\r\n");
        // Restoring the time keeps the file date in the map equal to the golden one.
        fs::last_write_time(folder / name, time);  // the map's comment gives it
    };
    insert("BDRY.TXT", 3, garbage);
    // The name field holds control bytes and an escape sequence, which must not reach any message.
    insert("BDRY_PAR.TXT", 2,
           "EDJUNK1\t7\tJUNK\x01\x02\x1B[2J\t\t\t\t\t\t\t\t\tD\t\t\t\tFL065\tSURFACE\t\t");
    opening_ = OpenDafifFolder(folder);
    const TandrelOptions o = Everything();
    ScriptedPrompts prompts;
    const ConversionResult result = RunConversion(o, {&opening_.files, "1.3.3.0"}, prompts);
    ASSERT_TRUE(result.ran);
    // Two messages: the damaged-files question before the run, then the report after it.
    ASSERT_EQ(prompts.said.size(), 2U);
    EXPECT_EQ(prompts.said[0].substr(0, prompts.said[0].find("\r\n\r\n")),
              "Damaged DAFIF files? File BDRY_PAR.TXT: 1 of its 10 records is damaged and left out "
              "(line 3 holds "
              "bytes that are not text).\r\nFile BDRY.TXT: 1 of its 23 records is damaged and left "
              "out (line 4 "
              "holds bytes that are not text).");
    // The garbage name appears nowhere in the after-run message.
    EXPECT_EQ(prompts.said[1].find("JUNK"), std::string::npos) << prompts.said[1];
    EXPECT_EQ(result.dropped, std::vector<std::string>{"EDNOSEG"});
    // Apart from the left-out lines, the map matches the map of the unchanged fixture.
    ExpectGolden(Read(o.output), "two_passes");

    // Garbage behind an airspace's own key takes that line out of its outline.
    insert("BDRY.TXT", 1, "EDLAST7\t\t\t\t\tG\t\x04\x05");
    opening_ = OpenDafifFolder(folder);
    ScriptedPrompts again;
    const ConversionResult named = RunConversion(o, {&opening_.files, "1.3.3.0"}, again);
    // The airspace is written without that line and is listed as partial, not as dropped.
    ASSERT_EQ(named.partial.size(), 1U);
    EXPECT_EQ(named.partial[0], "EDLAST7 LAST ZONE: the damaged line 2 of BDRY.TXT");
    EXPECT_NE(Read(o.output).find(
                  "; EDLAST7: left out of the outline: the damaged line 2 of BDRY.TXT\r\n"),
              std::string::npos);
}

// EDNOSEG has no outline, so it is dropped. The after-run message ends with its name.
TEST_F(ConversionTest, AnAirspaceLeftOutIsNamedWithTheUnsafeOnes) {
    ScriptedPrompts prompts;
    const ConversionResult result = RunConversion(Everything(), {&opening_.files, "1"}, prompts);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.dropped, std::vector<std::string>{"EDNOSEG"});
    ASSERT_EQ(prompts.said.size(), 1U);
    EXPECT_TRUE(prompts.said[0].ends_with(
        "\r\n\r\nThese airspaces were left out: their outline could not be read:\r\nEDNOSEG"))
        << prompts.said[0];
}

// The tab-separated fields of each line of a DAFIF file, changed and
// written back.
void ChangeFields(const fs::path& path,
                  const std::function<void(std::vector<std::string>&)>& change) {
    // Lines are split at LF only, so a CR stays at the end of the last field and comes back when
    // the line is written with LF.
    std::istringstream in(Read(path));
    std::string out, line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits at every tab; the text after the last tab is always pushed as one more field, so
        // n tabs give n+1 fields.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        change(fields);
        // The fields are joined again with tabs, and each line gets an LF, including a last line
        // that had none.
        for (std::size_t i = 0; i < fields.size(); ++i)
            out += (i ? "\t" : "") + fields[i];
        out += "\n";
    }
    std::ofstream(path, std::ios::binary) << out;
}

// A vertex off the globe and an arc without a radius are left out of their
// outlines: the map's comment and the box after the run name the airspace
// and what was left out.
TEST_F(ConversionTest, BoundaryLinesLeftOutAreNamedWithTheirAirspace) {
    // Counts EDLAST7's lines, so only its second line is changed.
    int lastPoints = 0;
    ChangeFields(scratch_ / "DAFIF" / "BDRY.TXT", [&](std::vector<std::string>& f) {
        // Latitude 95 is beyond the poles, so this vertex is off the globe.
        if (f[0] == "EDLAST7" && ++lastPoints == 2) f[12] = "95.000000", f[14] = "209.500000";
        // Empties field 19 of EDTMA04's "L" lines. The message checked below reports this as an
        // arc without a radius.
        if (f[0] == "EDTMA04" && f[5] == "L") f[19] = "";
    });
    opening_ = OpenDafifFolder(scratch_ / "DAFIF");
    ScriptedPrompts prompts;
    const TandrelOptions options = Everything();
    const ConversionResult result = RunConversion(options, {&opening_.files, "1"}, prompts);
    ASSERT_TRUE(result.ran);
    ASSERT_EQ(result.partial.size(), 2U) << (result.partial.empty() ? "" : result.partial[0]);
    ASSERT_EQ(prompts.said.size(), 1U);
    EXPECT_NE(prompts.said[0].find(
                  "These airspaces were written without the parts of their outline that could not "
                  "be read:\r\n" +
                  result.partial[0] + "\r\n" + result.partial[1]),
              std::string::npos)
        << prompts.said[0];
    // A sorted copy, so the checks below do not depend on the order in which the run lists the
    // airspaces.
    std::vector<std::string> partial = result.partial;
    std::sort(partial.begin(), partial.end());
    EXPECT_TRUE(partial[0].starts_with("EDLAST7 ")) << partial[0];
    EXPECT_TRUE(
        partial[0].ends_with(": the point off the globe or unreadable at 95.000000 / 209.500000"))
        << partial[0];
    EXPECT_EQ(partial[1],
              "EDTMA04 BRAVO TMA: the arc without a radius, centred at 50.100000 / 9.050000");
    EXPECT_NE(
        Read(options.output).find("; EDLAST7: left out of the outline: the point off the globe"),
        std::string::npos);
}

// ValidateOptions reports the first failing check: east-west first, then north-south, then colour.
TEST(ValidateOptions, BoundariesAndColoursInTheirOrder) {
    TandrelOptions o;  // every boundary 0
    auto error = ValidateOptions(o);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, "Incompatible east-west boundaries");
    EXPECT_EQ(error->caption, "Input Error");

    o.east = 10;  // 10 W is west of 0 W? no: signed east -10 < west 0
    o.west = 12;  // 12 W < 10 W
    EXPECT_EQ(ValidateOptions(o)->text, "Incompatible north-south boundaries");
    o.north = 50;
    o.south = 48;
    // Border colour 0 without fill is refused, and focus goes to the border colour field.
    o.borderColour = 0;
    error = ValidateOptions(o);
    EXPECT_EQ(error->text, "If you do not fill shapes, you cannot use line color 0");
    EXPECT_EQ(error->focus, kBorderColourEdit);
    o.fill = true;
    // A valid set of options trims and upper-cases the country code in place.
    o.country = "  ed ";
    EXPECT_FALSE(ValidateOptions(o));
    EXPECT_EQ(o.country, "ED");
    // Bounds gives the stored east value 10 back negated.
    EXPECT_DOUBLE_EQ(o.Bounds().east, -10.0);
}

TEST(ShortenedPath, LongPathsKeepTheirLastThirtyCharacters) {
    const std::string forty = "/home/pilot/maps/airspace/alps-2024.map";  // 39
    // A 40-character path becomes "..." followed by its last 30 characters, taken from substr(10).
    EXPECT_EQ(ShortenedPath(forty + "x"), "..." + (forty + "x").substr(10));
    EXPECT_EQ(ShortenedPath("/short.map"), "/short.map");
    // A 33-character path is short enough to be kept whole.
    EXPECT_EQ(ShortenedPath(std::string(33, 'a')), std::string(33, 'a'));
    // Time 0 is the Unix epoch, written in day-month-year form.
    EXPECT_EQ(FileDate(0), "01-Jan-1970");
}

}  // namespace
}  // namespace tandrel
