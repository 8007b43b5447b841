// The built program on input it cannot take whole, or settings it cannot
// save: each is named once in a box, and what the pilot had stays as it was.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/tests/gui/program_runner.h"
#include "platform/settings_store.h"
#include "testing/pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;
using app::program_test::Program;
using app::program_test::SettingsFile;
using app::program_test::TempFolder;
namespace fs = app::program_test::fs;

// Reads the file's bytes unchanged, in binary, so the tests can check that a file the program was
// given is left exactly as it was.
std::string StoredBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The boxes of a run that shows its window and is then ended.
std::vector<std::string> BoxesUntilEnded(Program& program) {
    // Waits for the window and then for the start-up readers to end before the termination, so any
    // box about the map or waypoint file is already logged; the run must then exit with status 0
    // within 5 s.
    EXPECT_TRUE(program.WaitFor("shown")) << program.Errors();
    EXPECT_TRUE(app::program_test::WaitForReaders(program));
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(5s), 0) << program.Errors();
    return program.Boxes();
}

// Keeps, in order, each box whose text holds the file's full path; duplicates stay, so a file
// named in two boxes gives a size of 2 and fails the tests' size checks.
std::vector<std::string> BoxesNamingFile(const std::vector<std::string>& boxes,
                                         const fs::path& file) {
    std::vector<std::string> found;
    std::copy_if(
        boxes.begin(), boxes.end(), std::back_inserter(found),
        [&file](const std::string& box) { return box.find(file.string()) != std::string::npos; });
    return found;
}

TEST(ProgramPartialInput, SettingsInAFolderThatCannotBeWrittenAreNamedOnceAndKept) {
    // As root that cannot drop its override, the read-only folder below would still be writable,
    // so the test could not show the refused save.
    if (!Program::CanObeyPermissions()) GTEST_SKIP() << "root that cannot give up its override";
    const TempFolder folder("readonly_settings");
    const test_support::PseudoTerminal receiver;
    const fs::path settings = SettingsFile(folder.Path());
    fs::create_directories(settings.parent_path());
    // The port is the pseudo-terminal's path, stored before the folder is locked, so start-up
    // finds a port.
    platform::SettingsStore(settings).WriteString("NMEA", "Port",
                                                  std::string_view(receiver.Path()));
    // Taken after the port is written and before the folder is locked: the bytes the program must
    // not change.
    const std::string before = StoredBytes(settings);
    // Read and search only: files in the folder can be read, but nothing can be created, removed
    // or renamed in it.
    fs::permissions(settings.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);

    // No port here, since it is already in the settings file; only obeyPermissions differs from a
    // plain run.
    app::program_test::Options options{app::program_test::kProgram, "", {}};
    options.obeyPermissions = true;
    Program program(folder.Path(), "program", options);
    const auto boxes = BoxesNamingFile(BoxesUntilEnded(program), settings);
    // Write access comes back before any ASSERT can return, so TempFolder can still remove the
    // folder's contents.
    fs::permissions(settings.parent_path(), fs::perms::owner_all);

    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(program.Boxes());
    EXPECT_TRUE(boxes[0].starts_with("Settings\t")) << boxes[0];
    EXPECT_NE(boxes[0].find("Permission denied"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("will not be saved"), std::string::npos) << boxes[0];
    EXPECT_EQ(StoredBytes(settings), before);
}

// The text as UTF-16 little-endian with its mark.
std::string AsUtf16(const std::string& ascii) {
    // The byte-order mark FF FE, then each character's byte followed by a zero byte; "Ho" gives FF
    // FE 48 00 6F 00, six bytes in all. Only right for ASCII text.
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// A task out to a turnpoint and back, in the task file's own layout.
constexpr char kUtf16Task[] =
    "/*TASK*/\r\nTest task\r\n0\r\n3,0,3\r\n"
    "Home,47.500000,0,0,-7.500000,0,0,1640\r\n"
    "Turn,47.600000,0,0,-7.600000,0,0,1640\r\n"
    "Home,47.500000,0,0,-7.500000,0,0,1640\r\n"
    "\\*zones*\\\r\n3\r\n"
    "1,0,0,0,0.00,3.00,0,90.00,0.00,0.00,7.5000000,47.5000000,1640\r\n"
    "0,1,1,1,0.50,10.00,0,90.00,0.00,0.00,7.6000000,47.6000000,1640\r\n"
    "2,0,1,0,1.00,3.00,0,90.00,0.00,0.00,7.5000000,47.5000000,1640\r\n"
    "0.00,2.00,4.00,1,0\r\n";
constexpr char kUtf16Waypoints[] =
    "Home,47.5000000,0,0,-7.5000000,0,0,500M, 1,0,0,0,0,0\r\n"
    "Turn,47.6000000,0,0,-7.6000000,0,0,500M, 1,0,0,0,0,0\r\n";

TEST(ProgramPartialInput, AUtf16FileCutInsideACharacterIsNamedOnce) {
    struct CutCase {
        std::string name;
        std::string section;
        std::string setting;
        std::string text;
    };
    const std::vector<CutCase> cases = {
        {"waypoints", "Settings", "WaypointFile", kUtf16Waypoints},
        {"task", "Options\\TaskFiles", "file", kUtf16Task},
    };
    for (const CutCase& cut : cases) {
        // Each file is tried whole, where no box may name it, and cut, where one extra byte leaves
        // an odd count: a task of 2 + 2n bytes becomes 3 + 2n, the last character half written.
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(cut.name + (whole ? " whole" : " cut"));
            const TempFolder folder("utf16_" + cut.name + (whole ? "_whole" : "_cut"));
            const test_support::PseudoTerminal receiver;
            const fs::path file = folder.Path() / ("file_" + cut.name + ".txt");
            const std::string bytes = AsUtf16(cut.text);
            // The temporary stream is flushed and closed at the end of this statement, before the
            // program starts.
            std::ofstream(file, std::ios::binary) << (whole ? bytes : bytes + "X");
            fs::create_directories(SettingsFile(folder.Path()).parent_path());
            platform::SettingsStore(SettingsFile(folder.Path()))
                .WriteString(cut.section, cut.setting, file.wstring());

            // Here the receiver's path goes in through Options, which stores it as the NMEA port.
            Program program(folder.Path(), "program",
                            {app::program_test::kProgram, receiver.Path(), {}});
            const auto boxes = BoxesNamingFile(BoxesUntilEnded(program), file);
            if (whole) {
                EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(program.Boxes());
            EXPECT_NE(boxes[0].find("cut short"), std::string::npos) << boxes[0];
        }
    }
}

TEST(ProgramPartialInput, AWaypointFileThatCannotBeOpenedOrHoldsNoRecordIsNamedOnce) {
    struct WaypointCase {
        std::string name;
        bool folder;        // a folder named as the file
        std::string bytes;  // the file's content otherwise
        std::string caption;
        std::string says;
    };
    const std::vector<WaypointCase> cases = {
        {"folder", true, "", "File Error\t", "folder.dta"},
        {"no_record", false, "\x89PNG\r\n not,a,record\r\n", "Waypoint file\t",
         "No waypoint could be read"},
    };
    for (const WaypointCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("waypoints_" + c.name);
        const test_support::PseudoTerminal receiver;
        const fs::path file = folder.Path() / (c.name + ".dta");
        // A folder at the .dta path: the name exists but cannot be read as a file.
        if (c.folder) {
            fs::create_directories(file);
        } else {
            std::ofstream(file, std::ios::binary) << c.bytes;
        }
        fs::create_directories(SettingsFile(folder.Path()).parent_path());
        platform::SettingsStore(SettingsFile(folder.Path()))
            .WriteString("Settings", "WaypointFile", file.wstring());

        Program program(folder.Path(), "program",
                        {app::program_test::kProgram, receiver.Path(), {}});
        const auto boxes = BoxesNamingFile(BoxesUntilEnded(program), file);
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(program.Boxes());
        EXPECT_TRUE(boxes[0].starts_with(c.caption)) << boxes[0];
        EXPECT_NE(boxes[0].find(c.says), std::string::npos) << boxes[0];
        // Only a real file has bytes to compare.
        if (!c.folder) {
            EXPECT_EQ(StoredBytes(file), c.bytes);  // the file is left as it was
        }
    }
}

// A map of a run of vertices round 47 N 7 E, CR LF lines.
std::string VertexMap() {
    // A header line, then 40 vertex lines whose second and fifth fields run 0 to 39; each line
    // ends in CR LF.
    std::string map = "48,0,0,-8,0,0,46,0,0,-6,0,0,10N,0\r\n";
    for (int i = 0; i < 40; ++i)
        map += "47," + std::to_string(i) + ",0,-7," + std::to_string(i) + ",0,-1\r\n";
    return map;
}

TEST(ProgramPartialInput, AMapThatIsNoMapOrIsCutShortIsNamedOnce) {
    // A fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    std::string noise(4096, '\0');
    std::mt19937 random(55);
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    noise[0] = 'X';  // never a header that happens to parse
    const std::string whole = VertexMap();
    // Half the map, cut five bytes into a line: inside the coordinates.
    const std::string half = whole.substr(0, whole.find("\r\n", whole.size() / 2) + 2 + 5);
    struct MapCase {
        std::string name;
        std::string bytes;
        std::string says;  // in the box; empty: no box
    };
    const std::vector<MapCase> cases = {
        {"whole", whole, ""},
        {"noise", noise, "not a map header"},
        {"half", half, "1 line(s) of this map could not be read"},
    };
    for (const MapCase& map : cases) {
        SCOPED_TRACE(map.name);
        const TempFolder folder("map_" + map.name);
        const test_support::PseudoTerminal receiver;
        const fs::path file = folder.Path() / (map.name + ".map");
        std::ofstream(file, std::ios::binary) << map.bytes;
        fs::create_directories(SettingsFile(folder.Path()).parent_path());
        {
            platform::SettingsStore settings(SettingsFile(folder.Path()));
            settings.WriteString("Settings", "MapFile", file.wstring());
            // Without this the map is not loaded at start-up and no box could name it.
            settings.WriteSignedInt("Options\\Miscellaneous", "LoadMapAtStartup", 1);
        }

        Program program(folder.Path(), "program",
                        {app::program_test::kProgram, receiver.Path(), {}});
        const auto boxes = BoxesNamingFile(BoxesUntilEnded(program), file);
        // An empty text means the map reads fully and no box may name it.
        if (map.says.empty()) {
            EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(program.Boxes());
        EXPECT_TRUE(boxes[0].starts_with("Map\t")) << boxes[0];
        EXPECT_NE(boxes[0].find(map.says), std::string::npos) << boxes[0];
        // The program only reads the map; even a map it rejects stays byte for byte as written.
        EXPECT_EQ(StoredBytes(file), map.bytes);  // the file is left as it was
    }
}

}  // namespace
