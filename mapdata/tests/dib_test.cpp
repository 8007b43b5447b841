// Bitmaps: every bit count read back as written, orientation, RLE8 decoding and its bounds,
// partial writes, malformed files refused with their message, and the
// conversion for 8-bit displays.
#include "mapdata/dib.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "mapdata/dib_bytes.h"
#include "platform/message_box.h"
#include "testing/scratch_folder.h"

namespace mapdata {
namespace {

// Each test installs a recording message-box sink in SetUp and restores the previous sink in
// TearDown; the recorder must end empty because the bitmaps under test keep their boxes for
// Messages to take, and each test writes its files into its own scratch folder.
class DibTest : public ::testing::Test {
  protected:
    void SetUp() override { previous_ = platform::SetMessageBoxSink(sink_); }
    void TearDown() override {
        EXPECT_TRUE(sink_->Boxes().empty());  // a bitmap only keeps its boxes
        platform::SetMessageBoxSink(previous_);
    }
    // The texts of the boxes the bitmap kept, taking them.
    static std::wstring Messages(CDib& dib) {
        std::wstring all;
        for (const auto& box : dib.TakeBoxes())
            all += box.text + L"|";
        return all;
    }

    std::shared_ptr<platform::RecordingMessageBoxSink> sink_ =
        std::make_shared<platform::RecordingMessageBoxSink>();
    std::shared_ptr<platform::MessageBoxSink> previous_;
    test_support::ScratchFolder folder_{"dib"};
};

// A file: 14-byte file header, info header, entries, then bits.
std::string BmpFile(int width, int height, int bitCount, std::uint32_t compression,
                    std::uint32_t sizeImage, const std::string& entries, const std::string& bits,
                    std::uint32_t clrUsed = 0) {
    std::string out = "BM";
    // The file-size field is written as 0, and the next call fills both 16-bit reserved fields
    // with one zero word.
    AppendLe32(out, 0);
    AppendLe32(out, 0);
    // Offset of the bits: the 14 + 40 header bytes plus the colour-table or mask bytes placed
    // between header and bits.
    AppendLe32(out, static_cast<std::uint32_t>(54 + entries.size()));
    // Info header size, the 40-byte form; one malformed case patches this field.
    AppendLe32(out, 40);
    AppendLe32(out, static_cast<std::uint32_t>(width));
    AppendLe32(out, static_cast<std::uint32_t>(height));
    // One plane, then the bit count in the second 16-bit field.
    AppendLe16(out, 1);
    AppendLe16(out, static_cast<std::uint32_t>(bitCount));
    AppendLe32(out, compression);
    AppendLe32(out, sizeImage);
    // Both resolutions stay 0, then clrUsed, where 0 asks for the full table of the bit count,
    // then clrImportant.
    AppendLe32(out, 0);
    AppendLe32(out, 0);
    AppendLe32(out, clrUsed);
    AppendLe32(out, 0);
    return out + entries + bits;
}

// Pixel rows of a 2 x 2 24-bit bottom-up file: the bottom row (blue, green)
// comes first, then the top row (red, white).
const std::string k24Bits = std::string("\xFF\0\0\0\xFF\0\0\0", 8) +
                            std::string("\0\0\xFF\xFF\xFF\xFF\0\0", 8);

TEST_F(DibTest, EveryBitCountReadsBackAsWrittenInBothOrientations) {
    // Width 13 leaves padding at the end of rows for most bit counts, and the negative height
    // makes a top-down bitmap whose sign must survive the reload.
    for (int bitCount : {1, 4, 8, 16, 24, 32}) {
        for (int height : {5, -5}) {
            SCOPED_TRACE(::testing::Message() << bitCount << " bits, height " << height);
            CDib dib;
            ASSERT_TRUE(dib.CreateEmpty(false, 13, height, bitCount, nullptr));
            for (std::uint32_t i = 0; i < dib.ImageSize(); ++i)
                dib.Bits()[i] = static_cast<std::uint8_t>(i * 7 + 3);
            const auto file = folder_ / ("b" + std::to_string(bitCount) + ".bmp");
            ASSERT_TRUE(dib.SaveToFile(file, 0, nullptr));
            CDib back;
            ASSERT_TRUE(back.LoadFromFile(file));
            EXPECT_EQ(back.GetSize().width, 13);
            EXPECT_EQ(back.GetSize().height, height);
            EXPECT_EQ(back.ColourTable(), dib.ColourTable());
            EXPECT_EQ(std::string(back.Bits(), back.Bits() + back.ImageSize()),
                      std::string(dib.Bits(), dib.Bits() + dib.ImageSize()));
            EXPECT_EQ(Messages(dib) + Messages(back), L"");
        }
    }
}

TEST_F(DibTest, PixelsAreCountedFromTheTopRow) {
    const auto file = folder_.Write("p.bmp", BmpFile(2, 2, 24, kBiRgb, 0, "", k24Bits));
    CDib dib;
    ASSERT_TRUE(dib.LoadFromFile(file));
    // RgbQuad holds blue, green, red, reserved, so red is 255 in the third place; the top-left
    // pixel comes from the second stored row.
    EXPECT_EQ(dib.GetPixelColour(0, 0), (RgbQuad{0, 0, 255, 0}));  // red
    EXPECT_EQ(dib.GetPixelColour(1, 0), (RgbQuad{255, 255, 255, 0}));
    EXPECT_EQ(dib.GetPixelColour(0, 1), (RgbQuad{255, 0, 0, 0}));  // blue
    // Column 2 of a 2-wide bitmap and row -1 are outside and give no address.
    EXPECT_EQ(dib.GetPixelAddress(2, 0, false), nullptr);
    EXPECT_EQ(dib.GetPixelAddress(0, -1, false), nullptr);
    // With the flag set the row counts from the bottom, so in this 2-high bitmap bottom row 0 is
    // top row 1.
    EXPECT_EQ(dib.GetPixelAddress(0, 0, true), dib.GetPixelAddress(0, 1, false));
    // ToImage gives 0xAARRGGBB with full alpha; the bottom-left pixel is blue.
    EXPECT_EQ(dib.ToImage().Pixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(Messages(dib), L"");  // a stored size of 0 is computed, not warned about
}

TEST_F(DibTest, AWrongStoredSizeIsWarnedAboutAndRecalculated) {
    const auto file = folder_.Write("s.bmp", BmpFile(2, 2, 24, kBiRgb, 99, "", k24Bits));
    CDib dib;
    ASSERT_TRUE(dib.LoadFromFile(file));
    // Each 2-pixel row of 6 bytes pads to 8, so the true size is 2 x 8 = 16, not the stored 99.
    EXPECT_EQ(dib.ImageSize(), 16u);
    EXPECT_EQ(dib.Header().sizeImage, 16u);
    EXPECT_EQ(Messages(dib), L"Inconsistent image data on file.\nAttempting to recalculate size|");
}

TEST_F(DibTest, SixteenBitPixelsAreFiveFiveFiveAndBitFieldsFollowTheirMasks) {
    std::string masks;
    // Masks for 5-6-5 red, green and blue, placed where a colour table would go.
    AppendLe32(masks, 0xF800);
    AppendLe32(masks, 0x07E0);
    AppendLe32(masks, 0x001F);
    std::string bits;
    AppendLe16(bits, 0xF800);  // pure red in 5-6-5
    // Pads the 2-byte row to 4 bytes.
    AppendLe16(bits, 0);
    const auto file = folder_.Write("f.bmp", BmpFile(1, 1, 16, kBiBitfields, 0, masks, bits));
    CDib dib;
    ASSERT_TRUE(dib.LoadFromFile(file));
    EXPECT_EQ(dib.ToImage().Pixel(0, 0), 0xFFFF0000u);
    std::ostringstream out;
    ASSERT_TRUE(dib.WriteStream(out));
    EXPECT_EQ(out.str().substr(2, 4), std::string(4, '\0'));  // no file size
    // Offset of the bits: 14 + 40 + 12 mask bytes = 66.
    EXPECT_EQ(ReadLe32(reinterpret_cast<const std::uint8_t*>(out.str().data()) + 10), 66u);
    std::istringstream in(out.str());
    CDib back;
    ASSERT_TRUE(back.ReadStream(in));
    EXPECT_EQ(back.Masks(), dib.Masks());
    // The plain accessor reads 5-5-5: red bits 10-14 of 0xF800 are 30.
    EXPECT_EQ(back.GetPixelColour(0, 0), (RgbQuad{4, 4, 30 * 8 + 4, 0}));
}

TEST_F(DibTest, MalformedFilesAreRefusedWithTheirMessage) {
    // An 8-bit image 20000 wide with a full 256-entry table but no bits at all.
    std::string tooWide = BmpFile(20000, 1, 8, kBiRgb, 0, std::string(1024, '\0'), "");
    std::string shortBits = BmpFile(2, 2, 24, kBiRgb, 0, "", k24Bits.substr(0, 10));
    // Only four table entries where clrUsed 0 asks for 256.
    std::string shortTable = BmpFile(2, 2, 8, kBiRgb, 0, std::string(16, '\0'), "", 0);
    std::string badSize = BmpFile(2, 2, 24, kBiRgb, 0, "", k24Bits);
    // Byte 14 is the low byte of the info header size, now 12 instead of 40.
    badSize[14] = 12;
    std::string badOffset = BmpFile(2, 2, 24, kBiRgb, 0, "", k24Bits);
    // Byte 10 is the low byte of the bits offset, now 127, past the end of the 70-byte file.
    badOffset[10] = '\x7F';
    // clrUsed of 300 with a table of that size.
    std::string tooManyColours = BmpFile(1, 1, 8, kBiRgb, 0, std::string(4 * 300, '\0'), "....", 300);
    std::string zeroWidth = BmpFile(0, 2, 24, kBiRgb, 0, "", "");
    const struct {
        const char* name;
        std::string bytes;
        const wchar_t* message;
    } cases[] = {
        {"empty", "", L"Read first two bytes error|"},
        {"one byte", "B", L"Read first two bytes error|"},
        {"short header", "BM\x10", L"Header read error|"},
        {"not a bitmap", "GIF89a........", L"Unknown file format|"},
        {"too wide", tooWide, L"Read error|"},
        {"short bits", shortBits, L"Read error|"},
        {"short colour table", shortTable, L"Read error|"},
        {"header not 40 bytes", badSize, L"Read error|"},
        {"bits offset past the end", badOffset, L"Read error|"},
        {"more than 256 colours", tooManyColours, L"Read error|"},
        {"zero width", zeroWidth, L"Read error|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        // Every case overwrites the same file, and a fresh bitmap keeps only that case's messages.
        EXPECT_FALSE(dib.LoadFromFile(folder_.Write("bad.bmp", c.bytes)));
        EXPECT_EQ(Messages(dib), c.message);
    }
    CDib dib;
    EXPECT_FALSE(dib.LoadFromFile(folder_ / "missing.bmp"));
    // A file that does not open gives its path, then the message.
    EXPECT_EQ(Messages(dib), (folder_ / "missing.bmp").wstring() + L"\nFile did not open|");
}

TEST_F(DibTest, ReadSectionNamesWhatKeepsAFileFromBeingRead) {
    const auto missing = folder_ / "missing.bmp";
    const struct {
        const char* name;
        std::filesystem::path path;
        std::wstring message;
    } cases[] = {
        {"missing", missing, missing.wstring() + L"\nFile did not open for reading|"},
        {"short", folder_.Write("short.bmp", "BM\x10"), L"ReadSection Header error|"},
        {"RLE4",
         folder_.Write("rle4.bmp", BmpFile(4, 4, 4, kBiRle4, 0, std::string(64, '\0'), "\x00\x01")),
         L"Unsupported compressed bitmap format|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        // ReadSection keeps its own messages, which differ from LoadFromFile's, as the
        // missing-file case shows.
        EXPECT_FALSE(dib.ReadSection(c.path, DisplayDevice{}, false));
        EXPECT_EQ(Messages(dib), c.message);
    }
}

// An 8-bit RLE8 picture 4 wide and 4 high whose third row holds a delta.
TEST_F(DibTest, Rle8DecodesDeltasAndNeverWritesOutsideTheImage) {
    const std::string rle = std::string(
        "\x02\x05\x00\x00"          // row 0: 5 5
        "\x00\x03\x01\x02\x03\x00"  // row 0 ends above; row 1: absolute 1 2 3 + pad
        "\x00\x00"                  // end of row 1
        "\x01\x07\x00\x02\x02\x01"  // row 2: 7, then delta 2 right 1 down
        "\x09\x08"                  // row 3 from column 3: 8 (cut at the row end)
        "\x00\x02\x10\x10\x05\x09"  // delta far outside: ignored writes
        "\x00\x01",
        28);
    const auto file = folder_.Write("r.bmp", BmpFile(4, 4, 8, kBiRle8, 0, std::string(1024, '\0'), rle));
    CDib dib;
    // ReadSection stores the decoded pixels, so the header no longer says RLE8.
    ASSERT_TRUE(dib.ReadSection(file, DisplayDevice{}, false));
    EXPECT_EQ(dib.Header().compression, kBiRgb);
    const std::uint8_t* bits = dib.Bits();
    // Rows are 4 bytes each since four one-byte pixels need no padding; r indexes rows in stored
    // order.
    auto row = [&](int r) { return std::string(bits + 4 * r, bits + 4 * r + 4); };
    // Pixels the RLE data skips or never reaches read 0xFF.
    EXPECT_EQ(row(0), std::string("\x05\x05\xFF\xFF", 4));
    EXPECT_EQ(row(1), std::string("\x01\x02\x03\xFF", 4));
    EXPECT_EQ(row(2), std::string("\x07\xFF\xFF\xFF", 4));
    EXPECT_EQ(row(3), std::string("\xFF\xFF\xFF\x08", 4));
    EXPECT_EQ(Messages(dib), L"");

    CDib packed;
    // Compressing a copy to RLE8 and back must reproduce all 16 bytes of the decoded image.
    ASSERT_TRUE(packed.CopyFrom(dib));
    ASSERT_TRUE(packed.Compress(true));
    EXPECT_EQ(packed.Header().compression, kBiRle8);
    ASSERT_TRUE(packed.Compress(false));
    EXPECT_EQ(std::string(packed.Bits(), packed.Bits() + 16), std::string(bits, bits + 16));
}

TEST_F(DibTest, AnEightBitDisplayGetsTrueColourOnTheHalftonePalette) {
    const auto file = folder_.Write("t.bmp", BmpFile(2, 2, 24, kBiRgb, 0, "", k24Bits));
    CDib dib;
    // An 8-bit display turns the 24-bit file into an 8-bit one with a 256-entry table, and pure
    // red and blue come back unchanged.
    ASSERT_TRUE(dib.ReadSection(file, DisplayDevice{8, 96, 96}, false));
    EXPECT_EQ(dib.Header().bitCount, 8);
    EXPECT_EQ(dib.ColourTable().size(), 256u);
    EXPECT_EQ(dib.GetPixelColour(0, 0), (RgbQuad{0, 0, 255, 0}));
    EXPECT_EQ(dib.GetPixelColour(0, 1), (RgbQuad{255, 0, 0, 0}));
    CDib plain;
    // A default display leaves the bit count as stored in the file.
    ASSERT_TRUE(plain.ReadSection(file, DisplayDevice{}, false));
    EXPECT_EQ(plain.Header().bitCount, 24);
}

TEST_F(DibTest, WritePartCopiesARectangleBottomRowFirst) {
    CDib dib;
    ASSERT_TRUE(dib.CreateEmpty(false, 5, 4, 8, nullptr));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) *dib.GetPixelAddress(x, y, false) = static_cast<std::uint8_t>(10 * y + x);
    std::ostringstream out;
    // Right 100 is cut to the width 5, so columns 3 and 4 of rows 1 and 2 are written: a 2 x 2
    // part.
    ASSERT_TRUE(dib.WritePart(out, {3, 1, 100, 3}));  // right past the edge: to the edge
    std::istringstream in(out.str());
    CDib part;
    ASSERT_TRUE(part.ReadStream(in));
    EXPECT_EQ(part.GetSize().width, 2);
    EXPECT_EQ(part.GetSize().height, 2);
    // Part pixel 0,0 is source column 3 row 1, so 13; part pixel 1,1 is column 4 row 2, so 24.
    EXPECT_EQ(*part.GetPixelAddress(0, 0, false), 13);
    EXPECT_EQ(*part.GetPixelAddress(1, 1, false), 24);
    std::ostringstream outside;
    // A rectangle starting at column 5 of a 5-wide bitmap holds no pixel.
    EXPECT_FALSE(dib.WritePart(outside, {5, 0, 7, 2}));
}

TEST_F(DibTest, SaveToFileChoosesByLowerCaseExtension) {
    CDib dib;
    // A bit count of -8 builds an 8-bit bitmap whose table is a grey ramp, entry n being n, n, n.
    ASSERT_TRUE(dib.CreateEmpty(false, 3, 3, -8, nullptr));
    EXPECT_EQ(dib.ColourTable()[2], (RgbQuad{2, 2, 2, 0}));  // grey ramp
    // The extension is compared in lower case, so ".BMP" still saves as a bitmap.
    EXPECT_TRUE(dib.SaveToFile(folder_ / "a.BMP", 0, nullptr));
    EXPECT_FALSE(dib.SaveToFile(folder_ / "a.jpeg", 0, nullptr));
    EXPECT_EQ(Messages(dib), L"Unknown file format|");
    // The folder "no" does not exist, so opening for writing fails and the message starts with the
    // path.
    EXPECT_FALSE(dib.SaveToFile(folder_ / "no" / "a.bmp", 0, nullptr));
    EXPECT_EQ(Messages(dib),
              (folder_ / "no" / "a.bmp").wstring() + L"\nFile did not open for writing|");
}

TEST_F(DibTest, MappedAndPackedFormsRoundTrip) {
    CDib dib;
    DisplayDevice device{24, 96, 96};
    ASSERT_TRUE(dib.CreateEmpty(true, 4, 2, 24, &device));
    // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, stored as 3779.
    EXPECT_EQ(dib.Header().xPelsPerMeter, 3779);
    dib.Bits()[5] = 42;
    ASSERT_TRUE(dib.SaveMapped(folder_ / "m.bmp"));
    CDib mapped;
    ASSERT_TRUE(mapped.OpenMapped(folder_ / "m.bmp", false));
    EXPECT_EQ(mapped.Bits()[5], 42);
    // Packed gives the bitmap as one block of memory, which AttachMemory reads back without a
    // file.
    const auto packed = dib.Packed();
    CDib attached;
    ASSERT_TRUE(attached.AttachMemory(packed.data(), packed.size()));
    EXPECT_EQ(attached.Bits()[5], 42);
    // A 30-byte prefix of the same block is refused.
    EXPECT_FALSE(attached.AttachMemory(packed.data(), 30));
    EXPECT_EQ(Messages(attached), L"AttachMemory error|");
}

}  // namespace
}  // namespace mapdata
