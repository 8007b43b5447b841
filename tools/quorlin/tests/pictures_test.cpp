// Elevation grids painted as colour bitmaps with their calibration file,
// and JPEG files written and read back (also by libjpeg's own djpeg).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/settings_store.h"
#include "testing/installed.h"
#include "testing/scratch_folder.h"
#include "tools/quorlin/colour_bitmap.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/picture_files.h"
#include "tools/quorlin/quorlin_model.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
using testing::DataFolder;
using testing::ReadBytes;

TEST(ElevationColours, LevelsFollowTheThresholds) {
    const struct {
        float elevation;
        int index;
    } cases[] = {{74.9f, 0}, {75.0f, 1}, {-1.0f, 0}, {3599.9f, 14}, {3600.0f, 14}, {3899.0f, 14},
                 {3900.0f, 15}, {32767.0f, 111}};
    // Below the first threshold, including negative values, the index is 0; 75 is the first step.
    // Above 3600 the index rises by one every 300: 32767 gives 14 + (32767 - 3600) / 300 = 14 + 97
    // = 111.
    for (const auto& c : cases) EXPECT_EQ(ElevationToColorIndex(c.elevation, kDefaultThresholds), c.index) << c.elevation;
    Thresholds close = kDefaultThresholds;
    close[14] = 3400;  // 100 m above the one before: the step stays 300
    // The step above the last threshold stays 300 whatever the gap below it: (3700 - 3400) / 300 =
    // 1, so the index is 15.
    EXPECT_EQ(ElevationToColorIndex(3700.0f, close), 15);
    // 70000 wraps to 70000 - 65536 = 4464 as a 16-bit value, giving 14 + 864 / 300 = 16.
    EXPECT_EQ(ColourTableIndex(70000.0f, kDefaultThresholds), 14 + (4464 - 3600) / 300);  // the 16-bit value
}

class PictureTest : public ::testing::Test {
  protected:
    test_support::ScratchFolder scratch_{"quorlin"};
    // This records the boxes shown in said, the progress texts, the enable calls and the pump
    // hook, and its cancelled flag stops a conversion.
    testing::ScriptedUi ui_;
    // Every conversion is expected to bring this counter back to 0.
    int busy_ = 0;
};

TEST_F(PictureTest, SmallGridGivesTheReviewedBitmapAndCalibration) {
    platform::SettingsStore settings(scratch_ / "settings.ini");
    QuorlinModel model(settings, ui_);
    const std::string samples("\x00\x00\xff\xff\x4a\x00\x4b\x00\x10\x0e\xff\x7f", 12);  // 0 -1 74 75 3600 32767
    const fs::path grid = scratch_.Write("hill.bin", samples);
    ElevationGridHeader h;
    h.edges = {7.0, 46.0, 7.75, 46.5}, h.rows = 2, h.columns = 3;
    // The grid is 2 rows by 3 columns, matching the 12 bytes of six little-endian samples.
    ASSERT_FALSE(WriteGridHeader(grid, h, {-1, 32767, -5000}));
    model.LoadInput(grid);
    model.OnConvert();
    // gtest builds the streamed message only when the assertion fails, so front() is read only
    // when said is not empty.
    ASSERT_TRUE(ui_.said.empty()) << ui_.said.front();
    mapdata::CDib dib;
    ASSERT_TRUE(dib.LoadQuietly(scratch_ / "hill.bmp"));
    ASSERT_EQ(dib.Header().bitCount, 24);
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = dib.GetPixelAddress(x, y, false);
        return Bgr{p[0], p[1], p[2]};
    };
    const ColourTable colours = DefaultColourTable();
    EXPECT_EQ(pixel(0, 0), colours[0]);
    // The cell holding -1 is painted this fixed colour rather than one taken from the colour
    // table.
    EXPECT_EQ(pixel(1, 0), (Bgr{0xFF, 0xFF, 0x80}));
    EXPECT_EQ(pixel(2, 0), colours[0]);
    EXPECT_EQ(pixel(0, 1), colours[1]);
    EXPECT_EQ(pixel(1, 1), colours[14]);
    EXPECT_EQ(pixel(2, 1), colours[111]);
    EXPECT_EQ(model.state.calibrationPath, scratch_ / "hill.flt");

    // The calibration names the picture's own path: compare it without.
    std::string flt = ReadBytes(scratch_ / "hill.flt");
    // rfind with a starting position of 0 tests whether flt starts with the picture's path and a
    // newline.
    ASSERT_EQ(flt.rfind((scratch_ / "hill.bmp").string() + "\n", 0), 0u);
    // Erasing up to, but not including, the first newline keeps that newline, just as
    // german.substr(find('\n')) does below.
    flt.erase(0, flt.find('\n'));
    const fs::path golden = DataFolder() / "golden" / "hill.flt";
    // With KV_UPDATE_GOLDENS set, the golden files are rewritten from this run, so the comparisons
    // that follow check nothing new.
    if (std::getenv("KV_UPDATE_GOLDENS")) {
        std::ofstream(golden, std::ios::binary) << flt;
        fs::copy_file(scratch_ / "hill.bmp", DataFolder() / "golden" / "hill.bmp", fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(flt, ReadBytes(golden));
    // The numbers keep their C form under a decimal-comma locale.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        const std::string german = CalibrationText(scratch_ / "hill.bmp", model.state.grid);
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(german.substr(german.find('\n')), flt);
    }
    EXPECT_EQ(ReadBytes(scratch_ / "hill.bmp"), ReadBytes(DataFolder() / "golden" / "hill.bmp"));

    // A grid of the wrong length is refused before anything is written.
    scratch_.Write("hill.bin", samples.substr(0, 11));
    fs::remove(scratch_ / "hill.bmp");
    ui_.said.clear();
    model.OnConvert();
    EXPECT_EQ(ui_.said, std::vector<std::string>{"File length does not match specified size"});
    EXPECT_FALSE(fs::exists(scratch_ / "hill.bmp"));
}

// The bitmap a grid gives, made the plain way: a new CDib painted cell by
// cell with CellColour and written whole.
std::string PlainBitmap(const std::vector<std::int16_t>& cells, int columns, int rows) {
    mapdata::CDib dib;
    EXPECT_TRUE(dib.CreateEmpty(false, columns, rows, 24, nullptr));
    const ColourTable colours = DefaultColourTable();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Bgr b = CellColour(cells[static_cast<std::size_t>(r * columns + c)], kDefaultThresholds, colours);
            std::uint8_t* p = dib.GetPixelAddress(c, r, false);
            // The bitmap's three bytes are stored blue, green, red, in that order.
            p[0] = b.blue, p[1] = b.green, p[2] = b.red;
        }
    std::ostringstream out;
    EXPECT_TRUE(dib.WriteStream(out));
    return out.str();
}

// The direct read takes exactly the files LoadQuietly takes, with the same
// header, colour table and rows.
TEST_F(PictureTest, BitmapsLoadQuietlyAsTheBitmapItselfLoadsThem) {
    mapdata::CDib picture;
    ASSERT_TRUE(picture.CreateEmpty(false, 5, -3, 8, nullptr));
    for (int i = 0; i < 15; ++i)
        picture.Bits()[i / 5 * picture.RowSize() + i % 5] = static_cast<std::uint8_t>(i);
    const fs::path plain = scratch_ / "plain.bmp";
    ASSERT_TRUE(picture.SaveToFile(plain, 100, nullptr));
    const std::string bytes = ReadBytes(plain);
    ASSERT_TRUE(picture.Compress(true));
    const fs::path rle = scratch_ / "rle.bmp";
    ASSERT_TRUE(picture.SaveToFile(rle, 100, nullptr));
    // Rows placed 70 KB after the header, as the file header allows.
    const std::uint32_t gap = 70 * 1024, offset = 1078 + gap;
    // The rows start 1078 bytes into the plain file, after its headers and colour table. The zero
    // gap is inserted there.
    std::string far = bytes.substr(0, 1078) + std::string(gap, '\0') + bytes.substr(1078);
    for (int i = 0; i < 4; ++i)
        far[10 + i] = static_cast<char>(offset >> (8 * i) & 0xFF);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"short.bmp", bytes.substr(0, bytes.size() - 3)},
                 {"far.bmp", far},
                 {"header.bmp", bytes.substr(0, 40)},
                 {"text.bmp", "not a picture"}};
    // These are a missing file and a folder, alongside the plain, run-length-encoded and damaged
    // files added below.
    std::vector<fs::path> paths = {plain, rle, scratch_ / "absent.bmp", scratch_.Path()};
    for (const auto& f : files)
        paths.push_back(scratch_.Write(f.name, f.bytes));
    for (const fs::path& path : paths) {
        mapdata::CDib direct, quiet;
        const bool loaded = LoadBitmapQuietly(direct, path);
        // Both readers must agree on accepting or refusing each file and, through Packed, on the
        // contents they load.
        EXPECT_EQ(loaded, quiet.LoadQuietly(path)) << path;
        EXPECT_EQ(direct.Packed(), quiet.Packed()) << path;
        EXPECT_TRUE(direct.TakeBoxes().empty()) << path;
    }
}

TEST_F(PictureTest, BitmapFilesHoldThePlainlyPaintedBytesInBothByteOrders) {
    // Every 16-bit value on a picture of several bands with one byte of row
    // padding; rows whose pixels fill them exactly; a single cell.
    const struct {
        int columns, rows;
    } shapes[] = {{2001, 300}, {4, 3}, {1, 1}};
    for (const auto& shape : shapes) {
        std::vector<std::int16_t> cells(static_cast<std::size_t>(shape.columns * shape.rows));
        // Cells are converted to int16 from a multiple of an odd number, so 65536 consecutive
        // cells take every 16-bit value, and the 600300 cells of the first shape hold them all.
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::int16_t>(i * 40503u);
        const std::string expected = PlainBitmap(cells, shape.columns, shape.rows);
        for (const bool little : {true, false}) {
            std::string samples;
            for (const std::int16_t v : cells) {
                const auto u = static_cast<std::uint16_t>(v);
                // The same cells are written low byte first for little-endian grids and high byte
                // first otherwise, so both must give the same bitmap.
                samples += static_cast<char>(little ? u & 0xFF : u >> 8);
                samples += static_cast<char>(little ? u >> 8 : u & 0xFF);
            }
            const fs::path grid = scratch_.Write("cells.bin", samples);
            ElevationGridHeader h;
            h.rows = static_cast<std::uint32_t>(shape.rows), h.columns = static_cast<std::uint32_t>(shape.columns);
            h.littleEndian = little;
            ASSERT_TRUE(ConvertGridToBitmap({grid, scratch_ / "cells.bmp", h}, ui_, busy_));
            // Using == rather than EXPECT_EQ means a mismatch prints no multi-megabyte strings.
            EXPECT_TRUE(ReadBytes(scratch_ / "cells.bmp") == expected) << shape.columns << " x " << shape.rows;
        }
    }
    EXPECT_TRUE(ui_.said.empty());
    EXPECT_EQ(busy_, 0);

    // A picture that cannot be written leaves no calibration behind.
    ElevationGridHeader h;
    h.rows = h.columns = 1;
    // The output folder does not exist, so the picture cannot be written; the message carries its
    // path and the system's error text.
    EXPECT_FALSE(ConvertGridToBitmap({scratch_ / "cells.bin", scratch_ / "none" / "cells.bmp", h}, ui_, busy_));
    EXPECT_EQ(ui_.said, std::vector<std::string>{"File failed to write\n\n" + (scratch_ / "none" / "cells.bmp").string() +
                                                 "\n  No such file or directory"});
    EXPECT_FALSE(fs::exists(scratch_ / "none"));
}

// A conversion cancelled while it paints or encodes, or whose calibration
// file cannot be put in place, leaves the old picture and calibration as
// they were and no temporary file.
TEST_F(PictureTest, APictureAndItsCalibrationAreReplacedTogetherOrNotAtAll) {
    // Every sample here is two 0x01 bytes, so every cell holds 257.
    const fs::path grid = scratch_.Write("relief.bin", std::string(2 * 40 * 30, '\x01'));
    ElevationGridHeader h;
    h.edges = {7.0, 46.0, 8.0, 47.0}, h.rows = 30, h.columns = 40;
    enum class Fault { kCancelPainting, kCancelEncoding, kCalibrationIsAFolder };
    const struct {
        const char* picture;
        Fault fault;
        const char* said;  // the box shown, if any
    } cases[] = {
        {"old.bmp", Fault::kCancelPainting, nullptr},
        {"old.jpg", Fault::kCancelPainting, nullptr},
        {"old.jpg", Fault::kCancelEncoding, nullptr},
        {"old.bmp", Fault::kCalibrationIsAFolder, "File failed to write"},
        {"old.jpg", Fault::kCalibrationIsAFolder, "File failed to write"},
    };
    for (const auto& c : cases) {
        const test_support::ScratchFolder out("quorlin-picture");
        const fs::path picture = out.Write(c.picture, "old picture");
        if (c.fault == Fault::kCalibrationIsAFolder)
            out.Write("old.flt/inside", "");
        else
            out.Write("old.flt", "old calibration");
        testing::ScriptedUi ui;
        // The hook runs at each pump. Painting cases cancel at the first pump, and the encoding
        // case waits until the progress text shows the encoder has started.
        ui.onPump = [&ui, &c] {
            const bool encoding =
                !ui.progress.empty() && ui.progress.back() == "Writing Bitmap File";
            if (c.fault == Fault::kCancelPainting ||
                (c.fault == Fault::kCancelEncoding && encoding)) {
                ui.cancelled = true;
            }
        };
        int busy = 0;
        const std::string label =
            std::string(c.picture) + " case " + std::to_string(static_cast<int>(c.fault));
        EXPECT_FALSE(ConvertGridToBitmap({grid, picture, h}, ui, busy)) << label;
        // The box names the picture's path even though the calibration name is the one that is a
        // folder.
        EXPECT_EQ(ui.said, c.said ? std::vector<std::string>{c.said + ("\n\n" + picture.string()) + "\n  Is a directory"}
                                  : std::vector<std::string>{})
            << label;
        if (c.said == nullptr) {
            EXPECT_EQ(ui.progress.back(), "Cancelled: no picture was written") << label;
        }
        EXPECT_EQ(busy, 0) << label;
        EXPECT_EQ(ReadBytes(picture), "old picture") << label;
        if (c.fault != Fault::kCalibrationIsAFolder) {
            EXPECT_EQ(ReadBytes(out / "old.flt"), "old calibration") << label;
        }
        // Exactly two entries remain, the old picture and old.flt (file or folder), so no
        // temporary file is left.
        EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 2)
            << label;
    }
}

// A JPEG cancelled once its encoder has grown its output buffer (a wide
// picture of many colours) gives that buffer back once, and writes nothing.
TEST_F(PictureTest, AJpegCancelledDeepIntoItsEncodingLeavesNothing) {
    std::string samples;
    for (int i = 0; i < 2000 * 64; ++i) {
        // The multiply-and-shift spreads the cells over elevations 0 to 3999, which gives many
        // colours across the 2000-column picture.
        const auto v = static_cast<std::uint16_t>((i * 2654435761u >> 7) % 4000);
        samples += static_cast<char>(v & 0xFF);
        samples += static_cast<char>(v >> 8);
    }
    const fs::path grid = scratch_.Write("wide.bin", samples);
    ElevationGridHeader h;
    h.edges = {7.0, 46.0, 9.0, 46.064}, h.rows = 64, h.columns = 2000;
    int encodingPumps = 0;
    ui_.onPump = [this, &encodingPumps] {
        // The counter rises only during encoding, and the conversion is cancelled on the 12th such
        // pump.
        if (!ui_.progress.empty() && ui_.progress.back() == "Writing Bitmap File" &&
            ++encodingPumps == 12)
            ui_.cancelled = true;
    };
    EXPECT_FALSE(ConvertGridToBitmap({grid, scratch_ / "wide.jpg", h}, ui_, busy_));
    // Exactly 12 means no further pump came once the cancel was seen.
    EXPECT_EQ(encodingPumps, 12);
    EXPECT_TRUE(ui_.said.empty());
    EXPECT_FALSE(fs::exists(scratch_ / "wide.jpg"));
    EXPECT_FALSE(fs::exists(scratch_ / "wide.flt"));
}

// 16 x 8 pixels: red on the left half, blue on the right.
mapdata::CDib RedAndBlue() {
    mapdata::CDib dib;
    EXPECT_TRUE(dib.CreateEmpty(false, 16, 8, 24, nullptr));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = dib.GetPixelAddress(x, y, false);
            // The bytes are blue, green, red: pixels left of x = 8 are pure red and the others
            // pure blue.
            p[0] = x < 8 ? 0 : 255, p[1] = 0, p[2] = x < 8 ? 255 : 0;
        }
    return dib;
}

TEST_F(PictureTest, JpegKeepsRedAndBlueInPlaceForDjpegAndOurReader) {
    const fs::path path = scratch_ / "pair.jpg";
    ASSERT_TRUE(SaveBitmapFile(RedAndBlue(), path, 100, nullptr, ui_, busy_));
    // The save disables something first and enables it again once it ends.
    EXPECT_EQ(ui_.enables, (std::vector<bool>{false, true}));
    mapdata::CDib back;
    ASSERT_TRUE(ReadJpeg(back, path));
    const std::uint8_t* left = back.GetPixelAddress(2, 4, false);
    const std::uint8_t* right = back.GetPixelAddress(13, 4, false);
    // JPEG is lossy, so colours are checked against bounds rather than exact values. In the
    // bitmap's byte order, index 2 is red and index 0 is blue.
    EXPECT_GT(left[2], 240);
    EXPECT_LT(left[0], 15);
    EXPECT_GT(right[0], 240);
    EXPECT_LT(right[2], 15);

    if (!test_support::Installed({"djpeg"})) GTEST_SKIP() << "djpeg is not installed";
    const fs::path ppm = scratch_ / "pair.ppm";
    ASSERT_EQ(std::system(("djpeg -ppm -outfile '" + ppm.string() + "' '" + path.string() + "'").c_str()), 0);
    const std::string image = ReadBytes(ppm);
    ASSERT_EQ(image.rfind("P6\n16 8\n255\n", 0), 0u);
    // A P6 PPM holds RGB triples row by row after its header, so here channel 0 is red and channel
    // 2 is blue, the reverse of the bitmap's byte order.
    const std::string rgb = image.substr(std::string("P6\n16 8\n255\n").size());
    const auto at = [&](int x, int y, int channel) { return static_cast<std::uint8_t>(rgb[static_cast<std::size_t>((y * 16 + x) * 3 + channel)]); };
    EXPECT_GT(at(2, 4, 0), 240);  // red
    EXPECT_LT(at(2, 4, 2), 15);
    EXPECT_GT(at(13, 4, 2), 240);  // blue
    EXPECT_LT(at(13, 4, 0), 15);
}

TEST_F(PictureTest, JpegOfARectangleAndOfAPalettePicture) {
    platform::PixelRect rect{10, 2, 41, 6};  // right edge beyond the picture
    ASSERT_TRUE(SaveBitmapFile(RedAndBlue(), scratch_ / "part.jpg", 90, &rect, ui_, busy_));
    mapdata::CDib part;
    ASSERT_TRUE(ReadJpeg(part, scratch_ / "part.jpg"));
    // The rectangle reads as left, top, right, bottom, with the right edge cut at the picture's 16
    // columns: 16 - 10 = 6 wide and 6 - 2 = 4 high.
    EXPECT_EQ(part.GetSize().width, 6);
    EXPECT_EQ(part.GetSize().height, 4);

    mapdata::CDib two;
    ASSERT_TRUE(two.CreateEmpty(false, 8, 8, 8, nullptr));
    // Colour table entries hold blue, green, red and a spare byte.
    two.ColourTable()[0] = {0, 0, 255, 0};  // red
    two.ColourTable()[1] = {255, 0, 0, 0};  // blue
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) *two.GetPixelAddress(x, y, false) = x < 4 ? 0 : 1;
    ASSERT_TRUE(SaveBitmapFile(two, scratch_ / "two.jpg", 100, nullptr, ui_, busy_));
    mapdata::CDib back;
    ASSERT_TRUE(ReadJpeg(back, scratch_ / "two.jpg"));
    // A palette picture saved as JPEG reads back as 24 bits per pixel.
    EXPECT_EQ(back.Header().bitCount, 24);
    EXPECT_GT(back.GetPixelAddress(1, 1, false)[2], 240);
    EXPECT_GT(back.GetPixelAddress(6, 1, false)[0], 240);
}

TEST_F(PictureTest, CorruptJpegsGiveNothingAndTheProcessLives) {
    ASSERT_TRUE(SaveBitmapFile(RedAndBlue(), scratch_ / "good.jpg", 100, nullptr, ui_, busy_));
    const std::string good = ReadBytes(scratch_ / "good.jpg");
    // The first case is a JPEG start and header marker followed by junk; the second is the good
    // file's first two bytes followed by filler. Each must fail and leave the bitmap empty.
    for (const std::string& bytes : {std::string("\xFF\xD8\xFF\xE0 garbage"), good.substr(0, 2) + std::string(200, '\x55')}) {
        mapdata::CDib dib;
        EXPECT_FALSE(ReadJpeg(dib, scratch_.Write("bad.jpg", bytes)));
        EXPECT_TRUE(dib.Empty());
    }
    // A cut file decodes what it holds (libjpeg pads the rest) or nothing.
    mapdata::CDib cut;
    // Either outcome is allowed for the truncated file. Only a successful decode is checked, for
    // the full width.
    if (ReadJpeg(cut, scratch_.Write("cut.jpg", good.substr(0, good.size() / 3)))) {
        EXPECT_EQ(cut.GetSize().width, 16);
    }
    mapdata::CDib dib;
    EXPECT_FALSE(ReadJpeg(dib, scratch_ / "absent.jpg"));
    EXPECT_TRUE(dib.Empty());
    // An unknown extension writes nothing.
    EXPECT_FALSE(SaveBitmapFile(RedAndBlue(), scratch_ / "x.png", 100, nullptr, ui_, busy_));
    EXPECT_EQ(ui_.said.back(), "Unknown file format");
    EXPECT_FALSE(fs::exists(scratch_ / "x.png"));
}

}  // namespace
}  // namespace quorlin
