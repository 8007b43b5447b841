/*
 * Tests the map export commands and their helpers: file names, bitmap size and depth, the
 * calibration text, and bitmap and binary-map export. The fixture loads a map through the same
 * loader, read thread and alarm thread the window uses, then hands the result to the export
 * commands as a site. Fake dialogs supply file answers and options, and a recording sink captures
 * message boxes. Results are checked against the bytes written, against the project's own bitmap
 * reader and, when it is installed, against ImageMagick identify. Each fixture test must load a
 * map first: the last test shows the commands ask for nothing without one.
 */
#include "map/map_export.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "fake_map_dialogs.h"
#include "map/map_export_command.h"
#include "map/map_loader.h"
#include "map/map_render.h"
#include "map/tests/zones_fixture.h"
#include "mapdata/binary_map.h"
#include "platform/message_box.h"
#include "testing/comma_locale.h"
#include "testing/installed.h"
#include "testing/scratch_folder.h"
#include "testing/wait_until.h"

namespace map {
namespace {

using namespace std::chrono_literals;
using testing::FakeMapDialogs;

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, which the
// refused-bitmap test relies on when it expects the old content back.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a command writes to its standard output, or nothing when it writes
// nothing. (ImageMagick warns with a failing exit code about the zero
// file-size field that bitmaps carry here, and reads them all the same.)
std::optional<std::string> RunCommand(const std::string& command) {
    // Standard error is discarded, so only what the command prints on standard output is
    // collected.
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    // fgets reads at most 255 characters per call, so longer output is joined across calls.
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
    ::pclose(pipe);
    // The pclose status is ignored; only empty output counts as the command failing.
    if (out.empty()) return std::nullopt;
    return out;
}

// Only the last component's final extension is replaced, so the dot in ".maps" and the ".tar"
// stay, and a name without an extension gets ".gpm" appended.
TEST(MapExportNames, ExtensionIsCutOnlyInTheFileName) {
    const struct {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"/maps/alps.map", L"/maps/alps.gpm"},
        {L"/maps/alps.tar.map", L"/maps/alps.tar.gpm"},
        {L"/home/p/.maps/alps", L"/home/p/.maps/alps.gpm"},
        {L"alps", L"alps.gpm"},
    };
    // Streaming the path names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(ReplaceExtension(c.path, L".gpm"), c.expected) << c.path;
}

// Only the rectangle's last two values are scaled: 240 x 2.0 = 480 and 300 x 2.0 = 600, while 241
// x 1.5 = 361.5 and 301 x 1.5 = 451.5 are cut to 361 and 451.
TEST(MapExportNames, SizeAndDepthFollowTheMapRectangleAndTheDisplay) {
    EXPECT_EQ(ExportBitmapSize({45, 15, 240, 300}, 2.0), (ExportSize{480, 600}));
    EXPECT_EQ(ExportBitmapSize({45, 15, 241, 301}, 1.5), (ExportSize{361, 451}));  // truncated
    // A display depth under 8 is raised to 8, and choosing eight-bit gives 8 even on a 32-bit
    // display.
    EXPECT_EQ(ExportBitCount(24, false), 24);
    EXPECT_EQ(ExportBitCount(4, false), 8);
    EXPECT_EQ(ExportBitCount(32, true), 8);
}

// The text must equal the stored file byte for byte, both in the default locale and under a
// decimal-comma locale, so number formatting must not follow the locale.
TEST(MapExportCalibration, MatchesTheHandWrittenFileInAnyLocale) {
    mapdata::MapDrawState s;
    s.centre = {0.6, -0.1, 0.793725};
    s.eastX = 0.164399;
    s.eastY = 0.986394;
    s.north = {-0.782933, 0.130489, 0.608581};
    s.r00 = 0.8F;
    s.r01 = 0.6F;
    s.r10 = -0.6F;
    s.r11 = 0.8F;
    s.cx = 123.5F;
    s.cy = -45.25F;
    s.k = 2048.0F;
    const std::string expected = ReadAll(std::filesystem::path(KV_SOURCE_DIR) / "map/tests/data/alps.flt");
    ASSERT_FALSE(expected.empty());
    // Line 1 is the bitmap's name with ".bmp", whatever extension was typed.
    EXPECT_EQ(CalibrationText(L"/tmp/maps/alps.png", s), expected);
    // Skips on systems that have no decimal-comma locale.
    const test_support::CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale";
    EXPECT_EQ(CalibrationText(L"/tmp/maps/alps.bmp", s), expected);
}


// A map loaded the way the window loads it, with the window's model.
class MapExportTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so mapFile, earth and lists exist before the view,
    // alarm, reader and loader that take them. The reader's first callback counts only end posts
    // (lParam 0), and the loader's first callback counts drawing stops.
    MapExportTest()
        : view(mapFile, earth),
          alarm(lists.zones, Sources()),
          reader(lists, {[this](int lParam) {
                             if (lParam == 0) ++ends;
                         },
                         {},
                         {},
                         {}}),
          loader(lists, mapFile, view, alarm, reader, settings, alarmZones,
                 {[this] { ++drawingStops; }, {}, {}}) {
        // Gives the view a client size, as the window would have.
        view.client = {424, 300};
    }

    // The alarm thread never gets a fix and loops every millisecond; these tests do not exercise
    // alarms.
    static AlarmSources Sources() {
        AlarmSources s;
        s.haveFix = [] { return false; };
        s.settings = [] { return AlarmZoneSettings{}; };
        s.readFix = [](const AlarmZoneSettings&) { return AlarmFixInput{}; };
        s.period = 1ms;
        return s;
    }

    // Starts the read, waits (bounded) for exactly one end post, resets the count for the next
    // load, and hands the end to the loader as the window's message handler would.
    void Load(const std::filesystem::path& path) {
        ASSERT_EQ(loader.LoadMapFile(path.wstring(), true, {}), LoadResult::kStarted);
        test_support::WaitUntil([this] { return ends.load() != 0; });
        ASSERT_EQ(ends.exchange(0), 1);
        loader.OnMapReadDone(0);
    }

    // mapLoaded decides whether the site reports a loaded map; the callback counts drawing stops
    // as the loader's does.
    MapExportSite Site() { return {lists, mapFile, view, {}, view.mapLoaded != 0, [this] { ++drawingStops; }}; }

    static FileDialogAnswer Answer(const std::filesystem::path& path) { return {path.wstring(), 1}; }

    // Temporary folder for every file a test writes.
    test_support::ScratchFolder scratch{"mapexport"};
    platform::SettingsStore settings{""};
    core::SharedValue<AlarmZoneSettings> alarmZones;
    MapLists lists;
    mapdata::CMapFile mapFile;
    core::SharedValue<core::EarthModel> earth;
    MapViewModel view;
    AlarmZoneThread alarm;
    MapReadThread reader;
    MapLoader loader;
    // Atomic because the read thread posts while the test thread waits on it.
    std::atomic<int> ends{0};
    int drawingStops = 0;
    // Records message boxes instead of showing them, so tests can count and inspect them.
    platform::ScopedRecordingSink boxes;
    FakeMapDialogs dialogs;
};

// A rectangle of 240 x 300 at scale 2.0 must come out 480 x 600 pixels, as identify checks below.
TEST_F(MapExportTest, BitmapIsTheScaledMapRectangleInTheChosenDepth) {
    Load(scratch.Write("zones.map", kZonesMap));
    view.drawRect = {45, 15, 240, 300};
    const bool haveIdentify = test_support::Installed({"identify"});
    for (const bool eightBit : {false, true}) {
        const auto file = scratch / (eightBit ? "eight.bmp" : "true.bmp");
        dialogs.answers = {Answer(file)};
        dialogs.options = ExportOptions{2.0F, eightBit};
        MapExportSite site = Site();
        RunExportBitmap(site, dialogs);
        const std::string bytes = ReadAll(file);
        // 54 bytes is the bitmap file header (14) plus the info header (40); the bit count sits at
        // offset 28.
        ASSERT_GT(bytes.size(), 54U) << eightBit;
        EXPECT_EQ(static_cast<unsigned char>(bytes[28]), eightBit ? 8 : 24);
        // "BM" followed by a file-size field of zero, the field ImageMagick warns about.
        EXPECT_EQ(bytes.substr(0, 6), std::string("BM\0\0\0\0", 6)) << "file-size field 0";
        // The calibration file is written beside the bitmap under the same name with ".flt".
        EXPECT_TRUE(std::filesystem::exists(scratch / (eightBit ? "eight.flt" : "true.flt")));
        if (!haveIdentify) continue;
        const auto identified = RunCommand("identify -format '%w %h %r' '" + file.string() + "'");
        ASSERT_TRUE(identified.has_value()) << "an independent reader refused the bitmap";
        // identify reports PseudoClass for a palette image and DirectClass for a 24-bit one.
        EXPECT_EQ(*identified, std::string("480 600 ") + (eightBit ? "PseudoClass" : "DirectClass") + " sRGB ");
    }
    EXPECT_TRUE(boxes->Boxes().empty());
    EXPECT_EQ(dialogs.saves.at(0).title, L"Export Map File");
    // The first dialog proposes the loaded map's name with ".bmp", in its own folder.
    EXPECT_EQ(dialogs.saves.at(0).fileName, (scratch / "zones.bmp").wstring());
    // The window was modal at each of the four dialog calls across both exports, and is no longer
    // modal afterwards.
    EXPECT_EQ(dialogs.modalWhenAsked, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(dialogs.modal);
    // Skipped only at the end, so every check above still ran.
    if (!haveIdentify) GTEST_SKIP() << "ImageMagick identify is not installed";
}

// Exported at scale 1, the bitmap must match the window's own render pixel for pixel, shifted left
// by the button column.
TEST_F(MapExportTest, ExportedBitmapIsTheWindowsRenderWithoutTheButtonColumn) {
    Load(scratch.Write("zones.map", kZonesMap));
    const mapdata::MapDrawState window = view.Published();

    MapRenderInput input;
    input.width = view.client.width;
    input.height = view.client.height;
    input.mapLoaded = true;
    input.overlayShown = false;
    input.draw.state = window;
    input.draw.clientHeight = input.height;
    input.labelBottom = 0;
    platform::Canvas canvas(input.width, input.height);
    // The stop flag stays false, so the render draws every layer.
    const std::atomic<bool> stop{false};
    RenderMapLayers(canvas, lists, input, stop);
    canvas.Finish();

    ExportJob job;
    job.draw = input.draw;
    job.draw.state = ExportTransform(view, 1.0F);
    job.size = ExportBitmapSize(view.drawRect, 1.0);
    const auto file = scratch / "same.bmp";
    ASSERT_EQ(ExportMapBitmap(lists, job, file).status, ExportStatus::kWritten);
    // Export derives its own transform and must leave the window's published one unchanged.
    EXPECT_EQ(view.Published().cx, window.cx) << "the window's transform is left alone";

    mapdata::CDib dib;
    ASSERT_TRUE(dib.LoadQuietly(file));
    ASSERT_EQ(dib.GetSize().width, job.size.width);
    int drawn = 0;
    int differing = 0;
    for (int y = 0; y < job.size.height; ++y) {
        // Exported column x is window column x + kButtonColumn; the loop stops at whichever image
        // is narrower.
        for (int x = 0; x + kButtonColumn < input.width && x < job.size.width; ++x) {
            // Masks off the alpha byte so only RGB is compared.
            const std::uint32_t shown = canvas.Pixels().Pixel(x + kButtonColumn, y) & 0xFFFFFFU;
            const mapdata::RgbQuad exported = dib.GetPixelColour(x, y);
            const std::uint32_t rgb = static_cast<std::uint32_t>(exported.red) << 16 |
                                      static_cast<std::uint32_t>(exported.green) << 8 | exported.blue;
            // White counts as undrawn, so at least 100 other pixels prove the comparison was not
            // of two blank images.
            if (rgb != 0xFFFFFFU) ++drawn;
            if (rgb != shown) ++differing;
        }
    }
    EXPECT_GT(drawn, 100) << "the zones and the town are drawn";
    EXPECT_EQ(differing, 0);
}

// 1896 x 50 = 94800 and 1050 x 50 = 52500: the size is refused and shown in the box, the existing
// file is left untouched, and no calibration is written.
TEST_F(MapExportTest, OversizedBitmapIsRefusedWithItsSizeAndTheOldFileStays) {
    Load(scratch.Write("zones.map", kZonesMap));
    view.drawRect = {45, 15, 1896, 1050};
    const auto file = scratch.Write("old.bmp", "old picture");
    dialogs.answers = {Answer(file)};
    dialogs.options = ExportOptions{50.0F, false};
    MapExportSite site = Site();
    RunExportBitmap(site, dialogs);
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_NE(shown[0].text.find(L"94800 x 52500"), std::wstring::npos) << shown[0].text;
    EXPECT_EQ(ReadAll(file), "old picture");
    EXPECT_FALSE(std::filesystem::exists(scratch / "old.flt"));
}

// A path under a regular file cannot be opened; the bitmap export shows no box for this, unlike
// the binary export below.
TEST_F(MapExportTest, UnopenableBitmapFileIsPassedOverInSilence) {
    Load(scratch.Write("zones.map", kZonesMap));
    scratch.Write("plain", "a file, not a folder");
    dialogs.answers = {Answer(scratch / "plain" / "x.bmp")};
    MapExportSite site = Site();
    RunExportBitmap(site, dialogs);
    EXPECT_TRUE(boxes->Boxes().empty());
}

// The loaded file is offered three times, by its own path, through a symlink and through a "."
// component; each is refused and the dialog is asked again, and the fourth call, with no answers
// left, cancels.
TEST_F(MapExportTest, LoadedTextMapIsNeverOverwrittenByItsBinaryForm) {
    const auto map = scratch.Write("zones.map", kZonesMap);
    Load(map);
    std::filesystem::create_symlink(map, scratch / "link.map");
    dialogs.answers = {Answer(map), Answer(scratch / "link.map"), Answer(scratch / "." / "zones.map")};
    MapExportSite site = Site();
    RunExportBinaryMap(site, dialogs);
    EXPECT_EQ(dialogs.saves.size(), 4U) << "asked again after each spelling, then cancelled";
    EXPECT_EQ(ReadAll(map), kZonesMap);
    EXPECT_EQ(dialogs.saves[0].title, L"Binary Map File");
    EXPECT_EQ(dialogs.saves[0].filter, L"Binary Maps (*.gpm)|*.gpm|All Files (*.*)|*.*||");
    EXPECT_EQ(dialogs.saves[0].fileName, (scratch / "zones.gpm").wstring());
    EXPECT_EQ(dialogs.saves[0].folder, scratch.Path().wstring());
}

// The binary map is written, loaded, then exported onto itself. The bytes must be identical, the
// file open again, and the lists unchanged.
TEST_F(MapExportTest, BinaryMapIsWrittenAndRewrittenInPlaceThroughItsOwnObject) {
    Load(scratch.Write("zones.map", kZonesMap));
    const auto binary = scratch / "zones.gpm";
    dialogs.answers = {Answer(binary)};
    MapExportSite site = Site();
    RunExportBinaryMap(site, dialogs);
    const std::string written = ReadAll(binary);
    ASSERT_FALSE(written.empty());

    Load(binary);
    ASSERT_TRUE(mapFile.IsBinary());
    const std::size_t general = lists.general.size();
    const std::size_t zones = lists.zones.size();
    EXPECT_EQ(zones, 2U);
    dialogs.answers = {Answer(binary)};
    MapExportSite again = Site();
    RunExportBinaryMap(again, dialogs);
    EXPECT_EQ(ReadAll(binary), written);
    EXPECT_TRUE(mapFile.IsOpen());
    // recordsEnd, four bytes short of the written size, shows the file was reread after it was
    // rewritten.
    EXPECT_EQ(mapFile.recordsEnd.load(), written.size() - 4) << "reopened on the new file";
    EXPECT_EQ(lists.general.size(), general);
    EXPECT_TRUE(boxes->Boxes().empty());
}

// Unlike a bitmap, a binary map that cannot be written is reported in a "File Error" box naming
// the path.
TEST_F(MapExportTest, UnwritableBinaryTargetIsReportedAsAFileError) {
    Load(scratch.Write("zones.map", kZonesMap));
    scratch.Write("plain", "a file, not a folder");
    dialogs.answers = {Answer(scratch / "plain" / "x.gpm")};
    MapExportSite site = Site();
    RunExportBinaryMap(site, dialogs);
    const auto shown = boxes->Boxes();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].caption, L"File Error");
    EXPECT_NE(shown[0].text.find((scratch / "plain" / "x.gpm").wstring()), std::wstring::npos);
}

// With no load, mapLoaded is zero, so neither command opens a save dialog.
TEST_F(MapExportTest, NothingHappensWithoutAFinishedMap) {
    MapExportSite site = Site();
    RunExportBinaryMap(site, dialogs);
    RunExportBitmap(site, dialogs);
    EXPECT_TRUE(dialogs.saves.empty());
}

}  // namespace
}  // namespace map
