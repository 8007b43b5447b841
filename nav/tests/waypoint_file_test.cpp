// Reading every layout and encoding of the waypoint file (fixtures with their
// expected records), appending in every line form, commenting records out.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nav/tests/waypoint_test_support.h"
#include "nav/waypoint_file.h"
#include "nav/waypoint_line_parser.h"
#include "platform/numbers.h"
#include "platform/utf.h"

namespace nav {
namespace {

using testing::DataFolder;
using testing::Dump;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::Wide;

// Reads every record from DataStart, after any byte-order mark, until ReadWaypoint stops returning
// kRead. Each output line is the record, its line start and its map values as Dump writes them.
std::string DumpFile(CWaypointFile& file) {
    std::string dump;
    std::uint64_t position = file.DataStart();
    core::WaypointRecord record;
    std::uint64_t lineStart = 0;
    core::MapExtension extension{};
    while (file.ReadWaypoint(position, record, lineStart, &extension) == CWaypointFile::kRead) {
        dump += Dump(record, lineStart, extension) + "\n";
    }
    return dump;
}

// One fixture file, and whether reading it needs a terrain model.
struct Fixture {
    const char* name;
    bool withTerrain;
};

class WaypointFixtureTest : public ::testing::TestWithParam<Fixture> {};

// Reads the fixture with the attachment folder and, for dem.dta, a testing::BoxElevationModel,
// then compares the dump with the .expected file byte for byte.
TEST_P(WaypointFixtureTest, ReadsTheExpectedRecords) {
    const core::SharedText sounds{testing::AttachmentFolder()};
    core::ElevationModelSlot terrain;
    if (GetParam().withTerrain) terrain.Set(std::make_shared<testing::BoxElevationModel>());
    // No position settings here; the second argument is what UTM records take their projection
    // parameters from.
    CWaypointFile file(&sounds, nullptr, &terrain);
    ASSERT_TRUE(file.OpenWaypoints(Wide(DataFolder() / GetParam().name), core::OpenMode::kRead));
    EXPECT_EQ(DumpFile(file),
              ReadBytes(DataFolder() / (std::string(GetParam().name) + ".expected")));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WaypointFixtureTest,
    ::testing::Values(Fixture{"decimal.dta", false}, Fixture{"altm.dta", false},
                      Fixture{"layouts.tab", false}, Fixture{"alternate.dta", false},
                      Fixture{"utf16le.dta", false}, Fixture{"utf8bom.dta", false},
                      Fixture{"ansi.dta", false}, Fixture{"dem.dta", true}),
    [](const auto& param) {
        // gtest test names accept only letters, digits and underscores, so each '.' in the file
        // name becomes '_'.
        std::string name = param.param.name;
        for (char& c : name) {
            if (c == '.') c = '_';
        }
        return name;
    });

TEST(WaypointFileTest, NothingToReadWhenClosedOrEmpty) {
    CWaypointFile file;
    std::uint64_t position = 0;
    std::uint64_t lineStart = 0;
    core::WaypointRecord record;
    // A file never opened reports kNotOpen and refuses to append; an opened empty file reports
    // kEnd at once.
    EXPECT_EQ(file.ReadWaypoint(position, record, lineStart), CWaypointFile::kNotOpen);
    EXPECT_FALSE(file.AppendWaypoint(record, false));

    const ScratchFolder folder;
    const auto path = folder.Write("empty.dta", "");
    ASSERT_TRUE(file.OpenWaypoints(Wide(path)));
    EXPECT_EQ(file.ReadWaypoint(position, record, lineStart), CWaypointFile::kEnd);
}

// A decimal line in full-width digits and punctuation reads as the same line
// in ASCII; only its name keeps the full-width forms.
TEST(WaypointFileTest, FullWidthDigitsAndCommasReadAsAscii) {
    // Maps each character from '!' onward to the full-width block starting at U+FF01 and writes it
    // as three UTF-8 bytes: ',' (0x2C) becomes U+FF0C, bytes EF BC 8C.
    const auto fullWidth = [](const std::string& ascii) {
        std::string text;
        for (const char c : ascii) {
            const unsigned code = 0xFF01 + static_cast<unsigned>(c - '!');
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        return text;
    };
    // Degrees, minutes and seconds for latitude and for longitude, then an altitude with the M
    // suffix.
    const std::string numbers = ",47,30,15,-8,5,30,1200M";
    const ScratchFolder folder;
    const auto path = folder.Write(
        "wide.dta", "\xEF\xBB\xBFPlain" + numbers + "\r\nWide" + fullWidth(numbers) + "\r\n");
    CWaypointFile file;
    ASSERT_TRUE(file.OpenWaypoints(Wide(path), core::OpenMode::kRead));
    std::uint64_t position = file.DataStart();
    std::uint64_t lineStart = 0;
    core::WaypointRecord plain;
    core::WaypointRecord wide;
    ASSERT_EQ(file.ReadWaypoint(position, plain, lineStart), CWaypointFile::kRead);
    ASSERT_EQ(file.ReadWaypoint(position, wide, lineStart), CWaypointFile::kRead);
    // Exact equality: the full-width line must parse to the very same numbers.
    EXPECT_EQ(wide.latitude, plain.latitude);
    EXPECT_EQ(wide.longitude, plain.longitude);
    EXPECT_EQ(wide.altitude, plain.altitude);
    EXPECT_TRUE(wide.altitudeKnown);
    EXPECT_EQ(wide.name.View(), L"Wide");
}

// ---- Appending ----

core::WaypointRecord Record(const wchar_t* name, double latDeg, double lonWestDeg,
                      std::optional<float> feet = std::nullopt) {
    // The altitude is given in feet; without one the record gets kNoAltitude and altitudeKnown
    // false.
    core::WaypointRecord record(latDeg, lonWestDeg, true);
    record.name.Assign(name);
    record.altitude = feet.value_or(core::kNoAltitude);
    record.altitudeKnown = feet.has_value();
    record.kind = core::kKindWaypoint;
    return record;
}

// One append: the record, optional map values, altitudeUnit non-zero for metres, the exact bytes
// expected, and the map values a read gives back.
struct AppendCase {
    const char* label;
    core::WaypointRecord record;
    std::optional<core::MapExtension> extension;
    int altitudeUnit;
    std::string line;         // what the file gets
    core::MapExtension readBack{};  // the map values a later read gives
};

std::vector<AppendCase> AppendCases() {
    // map and mapComma differ only in the fourth value. In metres, a fourth value of 1 shows as
    // '^' instead of the comma before the map values, and it reads back. The no-altitude case
    // drops it, and it reads back as 0.
    const core::MapExtension map{3.0F, 1.5F, 2.5F, 1.0F, 0.5F, 4.5F};
    const core::MapExtension mapComma{3.0F, 1.5F, 2.5F, 0.0F, 0.5F, 4.5F};
    core::WaypointRecord marked = Record(L"Marked", 47.5, -8.25, 1500.0F);
    marked.flags = core::kMarkerFlag;
    core::WaypointRecord markedNoAltitude = Record(L"MarkedNone", 47.5, -8.25);
    markedNoAltitude.flags = core::kMarkerFlag;
    core::WaypointRecord described = Record(L"Described", 12.5, -7.25, 100.0F);
    // The comment's lines are joined by a backslash on one line after the record, whose own line
    // then starts with a backslash; the trailing line end is dropped. Image and sound follow as
    // ";#i" and ";#s" lines.
    described.attachments.comment = L"first\r\nsecond\r\n";
    described.attachments.image = L"pic.bmp";
    described.attachments.sound = L"beep.wav";
    // 3280.8 ft × 0.3048 ≈ 999.99 m, written as 1000M. A marker shows as a leading '^' only when
    // the record has an altitude, and a missing altitude with map values is written as -1.
    return {
        {"plain, no altitude", Record(L"East", 12.5, -7.25), std::nullopt, 0,
         "East,12.5000000,0,0,-7.2500000,0,0\r\n"},
        {"no altitude, map values",
         Record(L"Sym", 12.5, -7.25),
         map,
         0,
         "Sym,12.5000000,0,0,-7.2500000,0,0,-1, 3,1.5,2.5,0.5,4.5\r\n",
         {3.0F, 1.5F, 2.5F, 0.0F, 0.5F, 4.5F}},
        {"metres, map values", Record(L"High", 46.0, 9.0, 3280.8F), map, 1,
         "High,46.0000000,0,0,9.0000000,0,0,1000M, 3^1.5,2.5,0.5,4.5\r\n", map},
        {"metres", Record(L"HighPlain", 46.0, 9.0, 3280.8F), std::nullopt, 1,
         "HighPlain,46.0000000,0,0,9.0000000,0,0,1000M\r\n"},
        {"feet, map values", Record(L"Low", -33.5, 70.25, 1500.0F), mapComma, 0,
         "Low,-33.5000000,0,0,70.2500000,0,0,1500, 3,1.5,2.5,0.5,4.5\r\n", mapComma},
        {"feet", Record(L"LowPlain", -33.5, 70.25, 1500.0F), std::nullopt, 0,
         "LowPlain,-33.5000000,0,0,70.2500000,0,0,1500\r\n"},
        {"marker with altitude", marked, std::nullopt, 0,
         "^Marked,47.5000000,0,0,-8.2500000,0,0,1500\r\n"},
        {"marker without altitude is not written", markedNoAltitude, std::nullopt, 0,
         "MarkedNone,47.5000000,0,0,-8.2500000,0,0\r\n"},
        {"comment and attachments", described, std::nullopt, 0,
         "\\Described,12.5000000,0,0,-7.2500000,0,0,100\r\nfirst\\second\r\n;#ipic.bmp\r\n"
         ";#sbeep.wav\r\n"},
    };
}

// Altitude may be 0.5 off, since metre lines round it. A marker reads back only if it was written
// with an altitude. Comments are not compared here.
void ExpectSameRecord(const core::WaypointRecord& read, const core::WaypointRecord& written) {
    EXPECT_EQ(read.name, written.name);
    EXPECT_NEAR(read.latitude, written.latitude, 1e-8);
    EXPECT_NEAR(read.longitude, written.longitude, 1e-8);
    EXPECT_EQ(read.altitudeKnown, written.altitudeKnown);
    if (written.altitudeKnown) {
        EXPECT_NEAR(read.altitude, written.altitude, 0.5);
    }
    EXPECT_EQ(read.HasMarker(), written.HasMarker() && written.altitudeKnown);
    EXPECT_EQ(read.attachments.image, written.attachments.image);
    EXPECT_EQ(read.attachments.sound, written.attachments.sound);
}

// A UTM record is projected back with the position settings' parameters,
// taken at each read: an options change applies to the next record.
TEST(WaypointFileTest, UtmRecordsTakeTheSettingsEllipsoid) {
    const ScratchFolder folder;
    const auto path = folder.Copy("decimal.dta");
    core::SharedValue<core::PositionSettings> settings;
    CWaypointFile file(nullptr, &settings);
    ASSERT_TRUE(file.OpenWaypoints(Wide(path), core::OpenMode::kRead));
    const auto readUtmNorth = [&file] {
        std::uint64_t position = file.DataStart();
        std::uint64_t lineStart = 0;
        core::WaypointRecord record;
        while (file.ReadWaypoint(position, record, lineStart) == CWaypointFile::kRead) {
            if (record.name.View() == L"UtmNorth") return record;
        }
        ADD_FAILURE() << "no UtmNorth record";
        return record;
    };

    const core::UtmParameters other(0.9996, 0.08199189, 297.0, 6378388.0);
    // Both parameter sets are tried on the same open file, changing only the shared settings
    // between reads.
    for (const core::UtmParameters& utm : {core::UtmParameters(), other}) {
        settings.Update([&utm](core::PositionSettings& p) { p.utm = utm; });
        // The UtmNorth line is expected to hold zone 32 with the values 5262000 and 500000,
        // projected here with the same parameters.
        const auto expected =
            core::UTMToLatLon(utm, 32, 5262000, 500000, core::AngleUnit::kRadians);
        ASSERT_TRUE(expected);
        const core::WaypointRecord read = readUtmNorth();
        EXPECT_NEAR(read.latitude, expected->latitude, 1e-12);
        // The longitude is compared with lonWest: the record keeps longitude positive west.
        EXPECT_NEAR(read.longitude, expected->lonWest, 1e-12);
    }
}

TEST(WaypointFileTest, AppendsEachLineFormAndReadsItBack) {
    const core::SharedText sounds{testing::AttachmentFolder()};
    const ScratchFolder folder;
    // The fixture's last line is a record with the '\\' prefix and no line
    // end: the first append ends it and gives it an empty comment line.
    const auto path = folder.Copy("decimal.dta");
    std::string expected = ReadBytes(path) + "\r\n\r\n";
    CWaypointFile file(&sounds);
    ASSERT_TRUE(file.OpenWaypoints(Wide(path)));

    for (const AppendCase& c : AppendCases()) {
        SCOPED_TRACE(c.label);
        // A non-zero altitudeUnit asks for metres. The call returns the offset where the new line
        // starts, which must equal the file's length before the append.
        const auto offset = file.AppendWaypoint(c.record, c.altitudeUnit != 0,
                                                c.extension ? &*c.extension : nullptr);
        ASSERT_TRUE(offset);
        EXPECT_EQ(*offset, expected.size());
        expected += c.line;
        EXPECT_EQ(ReadBytes(path), expected);

        std::uint64_t position = *offset;
        std::uint64_t lineStart = 0;
        core::WaypointRecord read;
        core::MapExtension extension{};
        // Reading from that offset must yield the appended record, starting exactly there, with
        // the map values the case expects.
        ASSERT_EQ(file.ReadWaypoint(position, read, lineStart, &extension), CWaypointFile::kRead);
        EXPECT_EQ(lineStart, *offset);
        ExpectSameRecord(read, c.record);
        EXPECT_EQ(extension, c.readBack);
    }
    std::uint64_t position = file.DataStart();
    std::uint64_t lineStart = 0;
    core::WaypointRecord read;
    int records = 0;
    while (file.ReadWaypoint(position, read, lineStart) == CWaypointFile::kRead)
        ++records;
    // The 16 fixture records plus one per case; the empty comment line added to the last fixture
    // record is not a record of its own.
    EXPECT_EQ(records, 16 + static_cast<int>(AppendCases().size()));
}

TEST(WaypointFileTest, CommentReadsBackAsItsLines) {
    const ScratchFolder folder;
    const auto path = folder.Write("comment.dta", "");
    CWaypointFile file;
    ASSERT_TRUE(file.OpenWaypoints(Wide(path)));
    core::WaypointRecord record = Record(L"Two", 1.0, 2.0, 10.0F);
    record.attachments.comment = L"first\r\nsecond";
    const auto offset = file.AppendWaypoint(record, false);
    ASSERT_TRUE(offset);
    EXPECT_EQ(*offset, 0U);

    std::uint64_t position = 0;
    std::uint64_t lineStart = 0;
    core::WaypointRecord read;
    ASSERT_EQ(file.ReadWaypoint(position, read, lineStart), CWaypointFile::kRead);
    EXPECT_EQ(read.attachments.comment, L"first\r\nsecond");
    // The comment line is read along with its record: the position ends at the file's end, not
    // after the record line.
    EXPECT_EQ(position, ReadBytes(path).size());
}

TEST(WaypointFileTest, FeetInAMetresFileKeepTheirUnit) {
    const ScratchFolder folder;
    const auto path = folder.Copy("altm.dta");
    const std::string original = ReadBytes(path);
    CWaypointFile file;
    ASSERT_TRUE(file.OpenWaypoints(Wide(path)));
    ASSERT_TRUE(file.AltitudesInMetres());

    const core::MapExtension map{2.0F, 1.0F, 2.0F, 0.0F, 0.0F, 0.0F};
    // altm.dta marks its altitudes as metres, yet a record appended in feet keeps feet and says so
    // with an 'F' suffix.
    const auto plain = file.AppendWaypoint(Record(L"Feet", 47.0, -8.0, 1500.0F), false);
    const auto withMap = file.AppendWaypoint(Record(L"FeetMap", 47.0, -8.0, 1500.0F), false, &map);
    ASSERT_TRUE(plain && withMap);
    // The first "\r\n" ends the fixture's last line, which has none.
    EXPECT_EQ(ReadBytes(path),
              original +
                  "\r\nFeet,47.0000000,0,0,-8.0000000,0,0,1500F\r\n"
                  "FeetMap,47.0000000,0,0,-8.0000000,0,0,1500F, 2,1.0,2.0,0.0,0.0\r\n");

    for (const std::uint64_t offset : {*plain, *withMap}) {
        std::uint64_t position = offset;
        std::uint64_t lineStart = 0;
        core::WaypointRecord read;
        core::MapExtension extension{};
        ASSERT_EQ(file.ReadWaypoint(position, read, lineStart, &extension), CWaypointFile::kRead);
        // Both read back as 1500 feet, not converted as if they were metres.
        EXPECT_FLOAT_EQ(read.altitude, 1500.0F);
    }
}

// ---- Commenting records out ----

std::string Utf16Le(std::wstring_view text) {
    // UTF-16LE with its FF FE mark, each character written as two bytes, low byte first, so only
    // characters below U+10000 fit.
    std::string bytes("\xFF\xFE", 2);
    for (const wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// The second record (a non-ASCII first character) and the third (with a
// comment line beginning with one) are commented out: only the bytes of
// those first characters change.
TEST(WaypointFileTest, DeleteOverwritesOnlyTheFirstCharacters) {
    const std::wstring text =
        L"A,1,0,0,2,0,0,10\r\n\u00D8kern,1,0,0,2,0,0,10\r\n\\C,1,0,0,2,0,0\r\n\u00E9t\u00E9\r\n"
        L"B,1,0,0,2,0,0\r\n";
    struct Case {
        const char* label;
        std::string bytes;
        std::string after;
    };
    // In UTF-8, Ø and é take two bytes each, so each becomes ";;"; in UTF-16, one unit becomes one
    // ';'. The byte count stays the same, so every later offset is unchanged.
    const std::vector<Case> cases = {
        {"UTF-8", platform::ToUtf8(text),
         "A,1,0,0,2,0,0,10\r\n;;kern,1,0,0,2,0,0,10\r\n;C,1,0,0,2,0,0\r\n;;t\xC3\xA9\r\n"
         "B,1,0,0,2,0,0\r\n"},
        {"UTF-16", Utf16Le(text),
         Utf16Le(L"A,1,0,0,2,0,0,10\r\n;kern,1,0,0,2,0,0,10\r\n;C,1,0,0,2,0,0\r\n;t\u00E9\r\n"
                 L"B,1,0,0,2,0,0\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ScratchFolder folder;
        const auto path = folder.Write("delete.dta", c.bytes);
        CWaypointFile file;
        ASSERT_TRUE(file.OpenWaypoints(Wide(path)));
        std::uint64_t position = file.DataStart();
        std::uint64_t lineStart = 0;
        core::WaypointRecord record;
        ASSERT_EQ(file.ReadWaypoint(position, record, lineStart), CWaypointFile::kRead);
        // After skipping A, the next two records are read and each is deleted at its own line
        // start; the C record's comment line is overwritten along with it.
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(file.ReadWaypoint(position, record, lineStart), CWaypointFile::kRead);
            EXPECT_TRUE(file.DeleteWaypoint(lineStart, record));
        }
        EXPECT_EQ(ReadBytes(path), c.after);

        position = file.DataStart();
        std::wstring names;
        while (file.ReadWaypoint(position, record, lineStart) == CWaypointFile::kRead) {
            names += record.name.View();
        }
        // A reread finds only A and B: the commented-out lines are skipped.
        EXPECT_EQ(names, L"AB");
    }
}

}  // namespace
}  // namespace nav
