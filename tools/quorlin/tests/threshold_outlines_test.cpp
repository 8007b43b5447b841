// Thresholded pictures: the palette indices, the border fill against a plain
// repeated-sweep fill, the up/down outline files and the threshold-on
// conversion from a grid to its ".bmp" and ".plt" files.
#include <gtest/gtest.h>

#include "testing/scratch_folder.h"
#include "tools/quorlin/outline_tracer.h"
#include "tools/quorlin/plt_outlines.h"
#include "tools/quorlin/threshold_bitmap.h"
#include "tools/quorlin/threshold_fill.h"
#include "tools/quorlin/up_down_files.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;

// '#' is the above-threshold index, '.' the below one, 'm' the missing one
// of the halftone palette an 8-bit picture is made with.
mapdata::CDib ThresholdPicture(const std::vector<std::string>& rows, ThresholdIndices& indices) {
    // The palette is picked from the picture just created, so the indices returned always match
    // its colour table; the width comes from the first row, so every row must be that long.
    mapdata::CDib dib;
    const int width = static_cast<int>(rows.front().size()), height = static_cast<int>(rows.size());
    EXPECT_TRUE(dib.CreateEmpty(false, width, height, 8, nullptr));
    PickThresholdColors(dib, indices);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            *dib.GetPixelAddress(c, r, false) = ch == '#' ? indices.above : ch == 'm' ? indices.missing : indices.below;
        }
    }
    return dib;
}

std::vector<std::string> Rows(const mapdata::CDib& dib, const ThresholdIndices& indices) {
    std::vector<std::string> rows;
    for (int r = 0; r < dib.GetSize().height; ++r) {
        std::string row;
        for (int c = 0; c < dib.GetSize().width; ++c) {
            const std::uint8_t v = *dib.GetPixelAddress(c, r, false);
            // Any other index becomes '?', so a stray colour from the fill or the tracer shows up
            // in the comparison.
            row += v == indices.above ? '#' : v == indices.missing ? 'm' : v == indices.below ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The fill as a plain rule applied until nothing changes: a pixel that is
// neither '#' nor 'm' and touches 'm' or the outside becomes 'm'.
std::vector<std::string> SweepFill(std::vector<std::string> rows, bool corners) {
    // Rows must be non-empty and of equal length; neighbours outside the grid count as filled, so
    // the border pixels seed the fill.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    const auto fill = [&](int r, int c) { return r < 0 || c < 0 || r >= h || c >= w || rows[r][c] == 'm'; };
    // A pass that changes nothing ends the loop, so the result is the fixed point; a pixel filled
    // earlier in a pass can already spread to later ones in the same pass.
    for (bool changed = true; changed;) {
        changed = false;
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                if (rows[r][c] == '#' || rows[r][c] == 'm') continue;
                bool touches = fill(r - 1, c) || fill(r + 1, c) || fill(r, c - 1) || fill(r, c + 1);
                // With corners, the diagonal neighbours also spread the fill, so it can pass
                // between '#' pixels that touch only at their corners.
                if (corners) touches |= fill(r - 1, c - 1) || fill(r - 1, c + 1) || fill(r + 1, c - 1) || fill(r + 1, c + 1);
                if (touches) rows[r][c] = 'm', changed = true;
            }
        }
    }
    return rows;
}

TEST(ThresholdColours, PickedFromThePalette) {
    mapdata::CDib dib;
    ASSERT_TRUE(dib.CreateEmpty(false, 2, 2, 8, nullptr));
    // Starting all three at 9 shows that each index is overwritten by the pick.
    ThresholdIndices picked{9, 9, 9};
    PickThresholdColors(dib, picked);
    const auto& table = dib.ColourTable();
    EXPECT_EQ(picked.above, 0);  // black
    EXPECT_EQ(table[picked.below], (mapdata::RgbQuad{255, 255, 255, 0}));  // the first white entry
    EXPECT_LT(picked.below, 255);
    // Packs an entry as blue<<16 | green<<8 | red, so the loop checks that no entry lies nearer to
    // 0xD0D0D0 by this number than the missing one; ties are allowed.
    const auto number = [&](int i) { return table[i].blue << 16 | table[i].green << 8 | table[i].red; };
    for (int i = 0; i < 256; ++i) {
        EXPECT_LE(std::abs(number(picked.missing) - 0xD0D0D0), std::abs(number(i) - 0xD0D0D0)) << i;
    }

    // Every entry lighter than light grey: the target is the midpoint.
    for (auto& q : dib.ColourTable()) q = {0xE0, 0xE0, 0xE0, 0};
    // The expected result keeps above at 0, although entry 0 is now grey, and takes entry 3, the
    // only 0xF0 entry, as below and entry 7, the only 0xE8 entry, as missing.
    dib.ColourTable()[3] = {0xF0, 0xF0, 0xF0, 0};
    dib.ColourTable()[7] = {0xE8, 0xE8, 0xE8, 0};
    PickThresholdColors(dib, picked);
    EXPECT_EQ(picked, (ThresholdIndices{0, 3, 7}));

    // The expected indices are those of the previous pick, so a picture without a palette leaves
    // `picked` unchanged.
    mapdata::CDib noPalette;
    ASSERT_TRUE(noPalette.CreateEmpty(false, 2, 2, 24, nullptr));
    PickThresholdColors(noPalette, picked);
    EXPECT_EQ(picked, (ThresholdIndices{0, 3, 7}));
}

TEST(ThresholdFill, MatchesTheSweepRule) {
    const std::vector<std::string> spiral = {
        "..............", ".############.", ".#..........#.", ".#.########.#.", ".#.#......#.#.",
        ".#.#.####.#.#.", ".#.#.#..#.#.#.", ".#.#.#.##.#.#.", ".#.#.#....#.#.", ".#.#.######.#.",
        ".#.#........#.", ".#.##########.", ".#............", ".#############"};
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        {"one colour", {"....", "...."}},
        {"diagonal ring", {"...#...", "..#.#..", ".#...#.", "..#.#..", "...#..."}},
        {"edge ring", {"#####", "#...#", "#...#", "#####"}},
        {"spiral", spiral},
        {"missing pixel inside", {"#####.", "#.m.#.", "#####."}},
        {"dark border pixel", {"#..", "...", "..#"}},
    };
    // Each case runs with edge-only and with corner joining, and each is compared with SweepFill
    // using the same flag.
    for (const auto& c : cases) {
        for (bool corners : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (corners ? " corners" : " edges"));
            ThresholdIndices indices;
            mapdata::CDib dib = ThresholdPicture(c.rows, indices);
            testing::ScriptedUi ui;
            FillThresholdBitmap(dib, corners, indices, ui);
            EXPECT_EQ(Rows(dib, indices), SweepFill(c.rows, corners));
            // For every case, the fill must report exactly one pass and then clear the progress
            // line.
            EXPECT_EQ(ui.progress, (std::vector<std::string>{"Filling Bitmap", "Filling Bitmap Pass 0", ""}));
        }
    }
    // The diagonal ring keeps its inside only without corner joining.
    ThresholdIndices indices;
    mapdata::CDib ring = ThresholdPicture(cases[1].rows, indices);
    testing::ScriptedUi ui;
    FillThresholdBitmap(ring, false, indices, ui);
    // In row 2 ".#...#." the outer pixels fill from the border, but the three inside stay '.':
    // with edges only, the fill cannot pass between the diagonally touching '#'.
    EXPECT_EQ(Rows(ring, indices)[2], "m#...#m");
}

// Each test gets a fresh scratch folder, a scripted window, the busy counter and the indices that
// the conversions report.
class UpDownTest : public ::testing::Test {
  protected:
    test_support::ScratchFolder scratch_{"updown"};
    testing::ScriptedUi ui_;
    int busy_ = 0;
    ThresholdIndices indices_;
};

// Counts the pen-up moves in a plot file, each taken as the start of one outline ring.
std::size_t Rings(const std::string& plt) {
    std::size_t n = 0;
    for (const PlotMove& m : ReadPlotMoves(plt)) n += m.penDown ? 0 : 1;
    return n;
}

// A 12 x 10 grid: a plateau of 300 m with a lake of 100 m inside, a missing
// cell outside, 50 m elsewhere; big-endian cells.
std::string Grid() {
    // Cells are written row by row as two bytes, high byte first; for example -5000 gives 0xEC
    // then 0x78 in two's complement.
    std::string bytes;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 12; ++c) {
            int v = 50;
            // The plateau is rows 2–7, columns 2–9; the lake, rows 4–5, columns 4–6, is assigned
            // after it and so overrides it; the missing cell at row 8, column 1 lies outside the
            // plateau.
            if (r >= 2 && r <= 7 && c >= 2 && c <= 9) v = 300;
            if (r >= 4 && r <= 5 && c >= 4 && c <= 6) v = 100;
            if (r == 8 && c == 1) v = -5000;
            bytes += static_cast<char>(v >> 8 & 0xFF);
            bytes += static_cast<char>(v & 0xFF);
        }
    }
    return bytes;
}

TEST_F(UpDownTest, ThresholdConversionWritesBitmapAndOutlines) {
    const fs::path bin = scratch_.Path() / "dem.bin";
    testing::WriteBytes(bin, Grid());
    // A threshold of 150 lies between 100 and 300, so plateau pixels are above and lake and
    // background pixels below; the fifth field, deleteBitmaps, is false, so the bitmap is kept.
    ThresholdJob job{bin, scratch_.Path() / "dem_0150.bmp", {}, 150.0f, false, true};
    job.grid.rows = 10, job.grid.columns = 12, job.grid.littleEndian = false, job.grid.missing = -5000;
    ConvertGridToThresholdBitmap(job, indices_, ui_, busy_);
    EXPECT_TRUE(ui_.said.empty()) << ui_.said.front();
    EXPECT_EQ(busy_, 0);
    // The dialog must be disabled once and re-enabled once around the whole conversion.
    EXPECT_EQ(ui_.enables, (std::vector<bool>{false, true}));

    mapdata::CDib unfilled;
    ASSERT_TRUE(unfilled.LoadQuietly(job.output));
    const auto rows = Rows(unfilled, indices_);
    // The saved file holds the unfilled picture, because the conversion saves before it runs the
    // fill on the picture in memory.
    EXPECT_EQ(rows[0], "............");  // not filled on disk
    // Row 4 crosses the plateau at columns 2–3 and 7–9 and the lake at columns 4–6.
    EXPECT_EQ(rows[4], "..##...###..");
    // The only missing cell is at row 8, column 1.
    EXPECT_EQ(rows[8], ".m..........");

    for (const char* kind : {"down", "up"}) {
        EXPECT_TRUE(fs::exists(scratch_.Path() / (std::string("dem_0150") + kind + ".bmp"))) << kind;
    }
    const std::string down = testing::ReadBytes(scratch_.Path() / "dem_0150down.plt");
    const std::string up = testing::ReadBytes(scratch_.Path() / "dem_0150up.plt");
    // The plot text uses CR LF line endings.
    EXPECT_EQ(down.substr(0, 16), "LT;\r\nPU0 10;\r\nPD");
    EXPECT_EQ(Rings(down), 3u);  // frame, the lake, the background's hole around it
    EXPECT_EQ(Rings(up), 3u);    // frame, the plateau with the lake, its hole: no ring for the lake
    EXPECT_NE(up.find("PU2 8;"), std::string::npos);
    EXPECT_NE(down.find("PU4 6;"), std::string::npos);

    const auto& p = ui_.progress;
    // Only the presence of each progress text is checked, not the order, and the last update must
    // clear the line.
    for (const char* text : {"converting row 0", "Writing Bitmap File", "Filling Bitmap", "Filling Bitmap Pass 0",
                             "Generating DOWN file", "Generating UP file"}) {
        EXPECT_NE(std::find(p.begin(), p.end(), text), p.end()) << text;
    }
    EXPECT_EQ(p.back(), "");
}

TEST_F(UpDownTest, DeletesBitmapsAndGoesOnAfterATracerFailure) {
    const fs::path bin = scratch_.Path() / "dem.bin";
    testing::WriteBytes(bin, Grid());
    // A folder where the down outline file should go makes that write fail, while the up file is
    // still generated.
    fs::create_directory(scratch_.Path() / "dem_0150down.plt");  // cannot be written
    ThresholdJob job{bin, scratch_.Path() / "dem_0150.bmp", {}, 150.0f, true, true};
    job.grid.rows = 10, job.grid.columns = 12, job.grid.littleEndian = false, job.grid.missing = -5000;
    ConvertGridToThresholdBitmap(job, indices_, ui_, busy_);
    // Exactly one box, starting with the failing path and ": "; with deleteBitmaps set, no bitmap
    // may remain.
    ASSERT_EQ(ui_.said.size(), 1u);
    EXPECT_EQ(ui_.said[0].rfind((scratch_.Path() / "dem_0150down.plt").string() + ": ", 0), 0u) << ui_.said[0];
    EXPECT_TRUE(fs::exists(scratch_.Path() / "dem_0150up.plt"));
    for (const char* name : {"dem_0150.bmp", "dem_0150down.bmp", "dem_0150up.bmp"}) {
        EXPECT_FALSE(fs::exists(scratch_.Path() / name)) << name;
    }
}

TEST_F(UpDownTest, BitmapInputIsFilledAndOtherDepthsRefused) {
    ThresholdIndices indices;
    const mapdata::CDib dib =
        ThresholdPicture({"######", "#....#", "#.##.#", "#....#", "######", "......"}, indices);
    // Saving with ".bmp" and then renaming leaves an input without an extension, so the outputs
    // are named picdown.bmp and picup.bmp.
    const fs::path base = scratch_.Path() / "pic";  // no extension: names appended directly
    ASSERT_TRUE(dib.SaveToFile(base.string() + ".bmp", 100, nullptr));
    fs::rename(base.string() + ".bmp", base);
    ConvertUpDownFiles({base, false, false}, indices_, ui_, busy_);
    EXPECT_TRUE(ui_.said.empty());
    mapdata::CDib downPicture;
    ASSERT_TRUE(downPicture.LoadQuietly(scratch_.Path() / "picdown.bmp"));
    EXPECT_EQ(Rows(downPicture, indices_),
              (std::vector<std::string>{"......", ".####.", ".#..#.", ".####.", "......", "......"}));
    mapdata::CDib upPicture;
    ASSERT_TRUE(upPicture.LoadQuietly(scratch_.Path() / "picup.bmp"));
    EXPECT_EQ(Rows(upPicture, indices_),
              (std::vector<std::string>{"......", ".####.", ".####.", ".####.", ".####.", "......"}));
    // Each outline file is what the tracer makes of the picture kept beside it.
    for (const std::string kind : {"down", "up"}) {
        const fs::path traced = scratch_.Path() / ("traced" + kind + ".plt");
        // TraceMain must return an empty string here, and the plot it writes from each kept
        // picture must match, byte for byte, the one the conversion wrote.
        EXPECT_EQ(TraceMain({"Morvist.exe", "-of", traced.string(),
                             (scratch_.Path() / ("pic" + kind + ".bmp")).string()}),
                  "");
        EXPECT_EQ(testing::ReadBytes(scratch_.Path() / ("pic" + kind + ".plt")),
                  testing::ReadBytes(traced))
            << kind;
    }

    // A 1-bit picture is refused with exactly one box, and no down picture is written.
    mapdata::CDib mono;
    ASSERT_TRUE(mono.CreateEmpty(false, 8, 8, 1, nullptr));
    const fs::path monoPath = scratch_.Path() / "mono.bmp";
    ASSERT_TRUE(mono.SaveToFile(monoPath, 100, nullptr));
    ConvertUpDownFiles({monoPath, false, false}, indices_, ui_, busy_);
    EXPECT_EQ(ui_.said, (std::vector<std::string>{"Up-Down files need an 8-bit palette bitmap"}));
    EXPECT_FALSE(fs::exists(scratch_.Path() / "monodown.bmp"));

    // A missing input adds no box, so `said` still holds only the earlier refusal.
    ConvertUpDownFiles({scratch_.Path() / "absent.bmp", false, false}, indices_, ui_, busy_);
    EXPECT_EQ(ui_.said.size(), 1u);  // silence
}

// Cancel (or a termination signal, which sets it) at any pump stops the
// conversion and leaves only the input: while painting, filling, between
// the two outline files and at the last step; with the bitmaps kept and
// with them never written.
TEST_F(UpDownTest, CancelStopsAndRemovesWhatWasWritten) {
    const fs::path bin = scratch_.Path() / "dem.bin";
    testing::WriteBytes(bin, Grid());
    for (const bool deleteBitmaps : {false, true}) {
        ThresholdJob job{bin, scratch_.Path() / "dem_0150.bmp", {}, 150.0f, deleteBitmaps, true};
        job.grid.rows = 10, job.grid.columns = 12, job.grid.littleEndian = false,
        job.grid.missing = -5000;
        // A first, uncancelled run counts the pumps so that cancel points can be set at the first,
        // tenth, second-last and last pump; its outputs are removed afterwards.
        testing::ScriptedUi counting;
        ConvertGridToThresholdBitmap(job, indices_, counting, busy_);
        const int pumps = counting.pumps;
        ASSERT_GE(pumps, 12);  // a row each, then one per outline file
        for (const fs::path& file : fs::directory_iterator(scratch_.Path()))
            if (file != bin) fs::remove(file);

        for (const int cancelAt : {1, 10, pumps - 1, pumps}) {
            testing::ScriptedUi ui;
            // The hook runs inside Pump, so Cancelled reports true from the cancelAt-th pump
            // onward.
            ui.onPump = [&ui, cancelAt] { ui.cancelled = ui.pumps >= cancelAt; };
            ConvertGridToThresholdBitmap(job, indices_, ui, busy_);
            EXPECT_EQ(busy_, 0);
            EXPECT_TRUE(ui.said.empty()) << cancelAt;
            ASSERT_FALSE(ui.progress.empty());
            // A cancel is reported on the progress line and never in a box.
            EXPECT_EQ(ui.progress.back().rfind("Cancelled: the ", 0), 0u) << cancelAt;
            std::vector<std::string> left;
            for (const fs::path& file : fs::directory_iterator(scratch_.Path()))
                left.push_back(file.filename());
            // Only the grid file may be left, whether the bitmaps were kept or never written.
            EXPECT_EQ(left, std::vector<std::string>{"dem.bin"})
                << "cancelled at pump " << cancelAt << ", bitmaps deleted " << deleteBitmaps;
        }
    }

    // The Up-Down conversion of a picture keeps the picture.
    ThresholdIndices indices;
    const fs::path pic = scratch_.Path() / "pic.bmp";
    ASSERT_TRUE(ThresholdPicture({"####", "#..#", "####"}, indices).SaveToFile(pic, 100, nullptr));
    testing::ScriptedUi ui;
    // Cancel turns on at the first pump after the progress line reads "Generating UP file".
    ui.onPump = [&ui] { ui.cancelled = ui.progress.back() == "Generating UP file"; };
    ConvertUpDownFiles({pic, false, false}, indices_, ui, busy_);
    EXPECT_EQ(ui.progress.back(), "Cancelled: the 2 files written were removed");
    for (const char* name : {"picdown.bmp", "picdown.plt", "picup.bmp"})
        EXPECT_FALSE(fs::exists(scratch_.Path() / name)) << name;
    // The input picture must survive the removal of the outputs.
    EXPECT_TRUE(fs::exists(pic));
}

}  // namespace
}  // namespace quorlin
