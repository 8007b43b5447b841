// Reading E00 interchange files: the start line, arcs with their junction
// flags, label records in both precisions, attribute tables with every item
// type, and joining arcs that meet. The fixtures follow the public E00
// layout; GDAL's reader gives the same coordinates and values.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "testing/scratch_folder.h"
#include "tools/quorlin/e00_file.h"
#include "tools/quorlin/info_table.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

// Fixtures live under the test data folder in its e00 subfolder.
fs::path E00Fixture(const char* name) {
    return testing::DataFolder() / "e00" / name;
}

// "EXP  0" reads as readable and "EXP  1" as compressed, even with a CRLF ending. A wrong keyword
// and an empty file both count as not E00.
TEST(E00File, StartLineRefusesOtherFilesAndTheCompressedForm) {
    test_support::ScratchFolder folder;
    const struct {
        const char* text;
        E00Start start;
    } cases[] = {
        {"EXP  0 /A/B.E00\n", E00Start::kReadable},
        {"EXP  1 /A/B.E00\r\n", E00Start::kCompressed},
        {"XEP  0\n", E00Start::kNotE00},
        {"", E00Start::kNotE00},
    };
    for (const auto& c : cases) {
        // Every case rewrites the same path before a new E00File opens it, so no case sees the
        // previous text.
        const fs::path path = folder.Path() / "start.e00";
        testing::WriteBytes(path, c.text);
        E00File file(path);
        EXPECT_EQ(ReadE00Start(file), c.start) << c.text;
    }
}

TEST(E00File, APipeOrDeviceIsNotOpened) {
    const test_support::ScratchFolder folder("e00-pipe");
    const fs::path pipe = folder.Path() / "pipe.e00";
    // A FIFO with no writer would block an ordinary open for reading, and /dev/zero never ends.
    // E00File must refuse to open both.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // no writer: a plain open would wait
    for (const fs::path& path : {pipe, fs::path("/dev/zero")})
        EXPECT_FALSE(E00File(path).IsOpen()) << path;
}

// The single- and double-precision fixtures must give identical arcs, down to the flags and
// bounds.
TEST(E00File, ArcsInBothPrecisionsWithJunctionsAndEmptyArcsSkipped) {
    for (const char* name : {"lines.e00", "lines_double.e00"}) {
        const auto arcs = ReadE00Arcs(E00Fixture(name));
        ASSERT_EQ(arcs.size(), 3u) << name;
        EXPECT_EQ(arcs[0].coverageNumber, 1);
        EXPECT_EQ(arcs[0].coverageId, 11);
        EXPECT_EQ(arcs[0].fromNode, 1);
        EXPECT_EQ(arcs[0].toNode, 2);
        ASSERT_EQ(arcs[0].points.size(), 3u);
        EXPECT_DOUBLE_EQ(arcs[0].points[1].x, 7.1);
        EXPECT_DOUBLE_EQ(arcs[0].points[1].y, 46.1);
        // Node 2 joins the first two arcs; nothing else is shared.
        EXPECT_EQ(arcs[0].points.front().flags, 0);
        EXPECT_EQ(arcs[0].points.back().flags, kJunctionPoint);
        EXPECT_EQ(arcs[1].points.front().flags, kJunctionPoint);
        EXPECT_EQ(arcs[1].points.back().flags, 0);
        // Arc 3 has no points and is skipped, so the third entry is the arc with coverage number
        // 4.
        EXPECT_EQ(arcs[2].coverageNumber, 4);  // the empty arc 3 is passed over
        EXPECT_EQ(arcs[2].bounds, (core::GeoBox{8.0, 47.0, 8.6, 47.5}));
    }
}

TEST(E00File, ArcsOfFilesThatAreNotReadable) {
    test_support::ScratchFolder folder;
    const fs::path path = folder.Path() / "bad.e00";
    // The four texts are, in order: a compressed header, a file that is not E00, a file with a LAB
    // section but no ARC, and an arc that announces 3 points but ends partway through them. Each
    // yields no arcs at all, not a partial list.
    for (const char* text : {"EXP  1 /X\nARC  2\n 1 1 1 2 0 0 2\n0 0 1 1\n", "NOT E00\n", "EXP  0\nLAB  2\n",
                             "EXP  0\nARC  2\n 1 1 1 2 0 0 3\n 1.0 2.0 3.0"}) {
        testing::WriteBytes(path, text);
        EXPECT_TRUE(ReadE00Arcs(path).empty()) << text;
    }
    EXPECT_TRUE(ReadE00Arcs(folder.Path() / "missing.e00").empty());
}

// The order matters: ReadE00Start consumes the start line, FindE00Section sets precision through
// its out parameter, and ReadE00Labels reads using that precision.
TEST(E00File, LabelsInBothPrecisions) {
    for (const char* name : {"aepoint.e00", "aepoint_double.e00"}) {
        E00File file(E00Fixture(name));
        int precision = 0;
        ASSERT_EQ(ReadE00Start(file), E00Start::kReadable);
        ASSERT_TRUE(FindE00Section(file, "LAB ", precision));
        const auto labels = ReadE00Labels(file, precision);
        ASSERT_EQ(labels.size(), 4u) << name;
        EXPECT_EQ(labels[3].number, 4);
        EXPECT_DOUBLE_EQ(labels[0].x, 7.25);
        EXPECT_DOUBLE_EQ(labels[0].y, 46.5);
        EXPECT_DOUBLE_EQ(labels[3].x, 6.999);
    }
}

TEST(E00File, LabelSectionEndsAtALineThatIsNotARecord) {
    test_support::ScratchFolder folder;
    const fs::path path = folder.Path() / "lab.e00";
    // "LAB  2" gives precision 2. The first label and its coordinate line form one record, and the
    // short line "2 0 3.0" ends the section.
    testing::WriteBytes(path, "EXP  0\nLAB  2\n 1 0 1.0 2.0\n 1.0 2.0 1.0 2.0\n 2 0 3.0\nTOL  2\n");
    E00File file(path);
    int precision = 0;
    ReadE00Start(file);
    ASSERT_TRUE(FindE00Section(file, "LAB ", precision));
    EXPECT_EQ(precision, 2);
    EXPECT_EQ(ReadE00Labels(file, precision).size(), 1u);
}

// The table suffix is passed in lower case, but the name comes back upper-cased with the base
// taken from the file, ITEMS.PAT. Record numbers start at 1.
TEST(InfoTable, EveryItemTypeAcrossRecordLines) {
    CInfoTable table(E00Fixture("items.e00"), "pat");
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.TableName(), "ITEMS.PAT");
    ASSERT_TRUE(table.ReadRecords());
    ASSERT_EQ(table.RecordCount(), 2u);
    EXPECT_EQ(table.RecordItem(), "");  // looked up by ordinal
    // The three lambdas return a sentinel when Lookup finds nothing, so a failed lookup shows up
    // as a mismatch instead of a null dereference.
    const auto text = [&](const char* item, int record) {
        const CInfoValue* v = table.Lookup(item, record);
        return v ? v->text : std::string("<none>");
    };
    const auto real = [&](const char* item, int record) {
        const CInfoValue* v = table.Lookup(item, record);
        return v ? v->real : -999.0;
    };
    const auto integer = [&](const char* item, int record) {
        const CInfoValue* v = table.Lookup(item, record);
        return v ? v->integer : -999;
    };
    EXPECT_EQ(text("DATE", 1), "2026/01/15");
    EXPECT_EQ(text("DATE", 2), "1999/07/04");
    // Fixed-width text keeps its trailing spaces.
    EXPECT_EQ(text("SHORTTEXT", 1), "abc   ");
    EXPECT_EQ(text("LONGTEXT", 1), "a text of forty-five columns, more or less...");
    EXPECT_EQ(integer("INTTEXT", 1), 42);
    EXPECT_EQ(integer("INTTEXT", 2), -1);
    EXPECT_DOUBLE_EQ(real("REALTEXT", 1), 3.25);
    EXPECT_EQ(integer("SMALLINT", 1), -7);  // runs across the line end
    EXPECT_EQ(integer("BIGINT", 1), 123456789);
    EXPECT_DOUBLE_EQ(real("SINGLE", 2), -3.0e-3);
    EXPECT_DOUBLE_EQ(real("DOUBLE", 1), -2.25e10);
    // The last line of record 1 is trimmed, yet TAIL still reads as END; in record 2 the padding
    // is kept.
    EXPECT_EQ(text("TAIL", 1), "END");  // on a trimmed last line
    EXPECT_EQ(text("TAIL", 2), "Z  ");
    // There are only two records, so record 3 and an unknown item both give nullptr.
    EXPECT_EQ(table.Lookup("DATE", 3), nullptr);
    EXPECT_EQ(table.Lookup("NOSUCH", 1), nullptr);
}

// The base name comes from the file stem, so aepoint_double.e00 looks for AEPOINT_DOUBLE.PAT,
// fails to open, and is skipped.
TEST(InfoTable, DerivedNamesAndLookupByRecordNumber) {
    for (const char* name : {"aepoint.e00", "aepoint_double.e00"}) {
        const fs::path path = E00Fixture(name);
        CInfoTable table(path, "PAT");
        // The base name comes from the file name, not the coverage inside.
        const bool isAepoint = path.stem() == "aepoint";
        ASSERT_EQ(table.Open(), isAepoint) << name;
        if (!isAepoint) continue;
        ASSERT_TRUE(table.ReadRecords());
        EXPECT_EQ(table.NameItem(), "NAME");
        EXPECT_EQ(table.ValueItem(), "ELEVVAL");
        EXPECT_EQ(table.TypeItem(), "TYPE");
        EXPECT_EQ(table.AreaItem(), "AREA");
        EXPECT_EQ(table.IdItem(), "AEPOINT-ID");
        EXPECT_EQ(table.RecordItem(), "AEPOINT#");
        EXPECT_FLOAT_EQ(static_cast<float>(table.Lookup("ELEVVAL", 1)->real), 1234.4f);
        // Leading and trailing spaces of a text item are kept as stored.
        EXPECT_EQ(table.Lookup("NAME", 2)->text, "  le mont-blanc     ");
        EXPECT_EQ(table.Lookup("TYPE", 4)->integer, 2);
        // Record 5 lies past the four records of the fixture.
        EXPECT_EQ(table.Lookup("TYPE", 5), nullptr);
    }
}

TEST(InfoTable, WantedItemsOnlyAndTablesThatDoNotOpen) {
    CInfoTable lines(E00Fixture("lines_double.e00"), "AAT");
    EXPECT_FALSE(lines.Open());  // its table is LINES.AAT
    CInfoTable table(E00Fixture("lines.e00"), "AAT");
    ASSERT_TRUE(table.Open());
    const std::vector<std::string> wanted{"LINEVAL"};
    // Only the items named in wanted are stored, so LINETYPE has no value even though the file
    // holds it.
    ASSERT_TRUE(table.ReadRecords(&wanted));
    EXPECT_EQ(table.Lookup("LINEVAL", 4)->integer, 2000);
    EXPECT_EQ(table.Lookup("LINETYPE", 4), nullptr);

    test_support::ScratchFolder folder;
    const fs::path path = folder.Path() / "cut.e00";
    const std::string text = testing::ReadBytes(E00Fixture("lines.e00"));
    // The copy is cut just before the first occurrence of "LENGTH", which leaves the item
    // definitions incomplete, so Open fails.
    testing::WriteBytes(path, text.substr(0, text.find("LENGTH")));
    CInfoTable cut(path, "AAT");
    EXPECT_FALSE(cut.Open());  // ends inside the item lines
    CInfoTable missing(folder.Path() / "none.e00", "AAT");
    EXPECT_FALSE(missing.Open());
    // For a missing file, both Open and ReadRecords report failure.
    EXPECT_FALSE(missing.ReadRecords());
}

TEST(InfoTable, RecordsCutByTheEndOfTheFileAreDropped) {
    test_support::ScratchFolder folder;
    const fs::path path = folder.Path() / "items.e00";
    const std::string text = testing::ReadBytes(E00Fixture("items.e00"));
    // The copy keeps only 20 characters from the start of "1999 7 4", so the second record is
    // incomplete and is dropped, leaving one record.
    testing::WriteBytes(path, text.substr(0, text.find("1999 7 4") + 20));
    CInfoTable table(path, "PAT");
    ASSERT_TRUE(table.Open());
    ASSERT_TRUE(table.ReadRecords());
    EXPECT_EQ(table.RecordCount(), 1u);
}

TEST(E00Polyline, JoinTriesTheEndPairsInOrder) {
    // The helper refreshes bounds and the closed flag after adding points, just as a reader would,
    // before any join.
    const auto line = [](std::vector<std::pair<double, double>> points) {
        CE00Polyline l;
        for (const auto& [x, y] : points) l.AddPoint(x, y);
        l.UpdateBounds();
        l.UpdateClosed();
        return l;
    };
    const auto xs = [](const CE00Polyline& l) {
        std::vector<double> v;
        for (const auto& p : l.points) v.push_back(p.x);
        return v;
    };
    const CE00Polyline a = line({{0, 0}, {1, 0}});
    const struct {
        std::vector<std::pair<double, double>> other;
        bool joined;
        std::vector<double> x;
    } cases[] = {
        {{{0, 0}, {-1, 0}, {-2, 0}}, true, {-2, -1, 0, 1}},        // first with first
        {{{1, 0}, {2, 0}}, true, {0, 1, 2}},                       // last with first
        {{{-0.008, 0.006}, {-1, 0}}, true, {-1, 0, 1}},             // at the tolerance
        {{{-2, 0}, {-1, 0}, {0, 0.001}}, true, {-2, -1, 0, 1}},     // first with last
        {{{3, 0}, {2, 0}, {1, 0}}, true, {0, 1, 2, 3}},             // last with last
        {{{-0.009, 0}, {-1, 0}}, false, {0, 1}},                     // 0.009 is too far
    };
    // Each case starts from a fresh copy of a, so a refused join must leave the points unchanged,
    // as the last case checks.
    for (const auto& c : cases) {
        CE00Polyline joined = a;
        EXPECT_EQ(joined.Join(line(c.other), false, false), c.joined);
        EXPECT_EQ(xs(joined), c.x);
    }
    // The last point lies close enough to the first that UpdateClosed marks the ring closed, and
    // the closed ring then refuses to join.
    CE00Polyline ring = line({{0, 0}, {1, 0}, {1, 1}, {0.005, 0.003}});
    EXPECT_TRUE(ring.closed);
    EXPECT_FALSE(ring.Join(line({{0, 0}, {-1, 0}}), false, false));
    CE00Polyline valued = a;
    CE00Polyline other = line({{1, 0}, {2, 0}});
    other.value = 5;
    // With the first flag set, a differing value blocks the join. With both flags set, a differing
    // coverageId blocks it too; with only the first flag, the same lines join and the bounds grow
    // to cover both.
    EXPECT_FALSE(valued.Join(other, true, false));
    other.value = 0;
    other.coverageId = 3;
    EXPECT_FALSE(valued.Join(other, true, true));
    EXPECT_TRUE(valued.Join(other, true, false));
    EXPECT_EQ(valued.bounds, (core::GeoBox{0, 0, 2, 0}));
}

}  // namespace
}  // namespace quorlin
