/*
 * Tests a store that keeps typed values (32-bit unsigned numbers, narrow or wide text, byte
 * strings) under section and value names, both in memory and in a versioned text file that it
 * replaces whole on each save. Each fixture test builds stores on a path inside its own scratch
 * folder, writes values or hand-crafted file text, then checks the result through a fresh store or
 * the raw file text. The checks cover ASCII case folding of names, defaults for missing or
 * mistyped values, broken files set aside, save failures and how often they are reported, batches
 * that hold back writes, concurrent threads, and writer processes killed mid-save. Forked children
 * are used to act as an unprivileged user and to write until killed.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/numbers.h"
#include "testing/comma_locale.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::SettingsStore;
using platform::SettingValue;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, because
// the stream iterator is at its end at once.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates any missing parent folders first, so a test can put a file anywhere under the scratch
// root; binary mode keeps "\r\n" exactly as given.
void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The store's file lies two folders below the scratch root, and neither folder exists until
// something creates it.
class SettingsStoreTest : public ::testing::Test {
  protected:
    fs::path Folder() const { return root_ / "config" / "Tarnwell Software"; }
    fs::path File() const { return Folder() / "KOR_VAN WinCE"; }

    // Must be declared before root_, which refers into it: members are initialised in declaration
    // order.
    const test_support::ScratchFolder scratch_{"kv-settings"};
    const fs::path& root_ = scratch_.Path();
};

TEST_F(SettingsStoreTest, TypedValuesSurviveAReload) {
    // Holds each byte value from 0 to 255 once, so every possible byte must survive the text file.
    Bytes everyByte(256);
    for (std::size_t i = 0; i < everyByte.size(); ++i)
        everyByte[i] = static_cast<std::uint8_t>(i);
    // Mixes spaces at both ends with characters the file's syntax gives meaning to (separators,
    // brackets, comment marks, a percent sign, line breaks) and bytes outside ASCII, all of which
    // must come back unchanged.
    const std::string awkward = " a=b:%41\r\n\t[x];#\x7F\xC3\xA9 ";
    {
        SettingsStore store(File());
        EXPECT_TRUE(store.WriteInt("Options\\Miscellaneous", "ShowQueue", 1024));
        // The largest 32-bit value must round-trip unchanged.
        EXPECT_TRUE(store.WriteInt("Settings", "Max", 0xFFFFFFFF));
        EXPECT_TRUE(store.WriteString("Options\\Maps", "Scale", "1.00"));
        EXPECT_TRUE(store.WriteString("Options\\Maps", "Empty", ""));
        // A wide string with a character outside the Basic Multilingual Plane; the check on the
        // file text below shows it is stored as UTF-8.
        EXPECT_TRUE(store.WriteString("Settings", "Owner", L"Z\u00FCrich \U0001F600"));
        EXPECT_TRUE(store.WriteBinary("Settings\\Task", "center", everyByte));
        EXPECT_TRUE(store.WriteBinary("Settings\\Task", "none", Bytes{}));
        // The same string serves as section, name and text at once.
        EXPECT_TRUE(store.WriteString(awkward, awkward, awkward));
        // An empty section name and an empty value name are accepted as well.
        EXPECT_TRUE(store.WriteInt("", "", 7));
    }
    // The first store was destroyed at the end of the scope, so this one sees only what reached
    // the file.
    const SettingsStore store(File());
    EXPECT_EQ(store.GetInt("Options\\Miscellaneous", "ShowQueue", 0), 1024u);
    EXPECT_EQ(store.GetInt("Settings", "Max", 0), 0xFFFFFFFFu);
    EXPECT_EQ(store.GetString("Options\\Maps", "Scale", "x"), "1.00");
    EXPECT_EQ(store.GetString("Options\\Maps", "Empty", "x"), "");
    EXPECT_EQ(store.GetString("Settings", "Owner", L""), L"Z\u00FCrich \U0001F600");
    EXPECT_EQ(store.GetBinary("Settings\\Task", "center"), everyByte);
    EXPECT_EQ(store.GetBinary("Settings\\Task", "none"), Bytes{});
    EXPECT_EQ(store.GetString(awkward, awkward, "x"), awkward);
    EXPECT_EQ(store.GetInt("", "", 0), 7u);

    // The file is for people to read, too.
    const std::string text = ReadText(File());
    // rfind with position 0 matches only at the start: the file must begin with the header line.
    EXPECT_EQ(text.rfind("kv-settings 1\n", 0), 0u);
    // Each section is a bracketed header line followed by "name=type:value" lines.
    EXPECT_NE(text.find("\n[Options\\Miscellaneous]\nShowQueue=int:1024\n"), std::string::npos);
    EXPECT_NE(text.find("\nScale=text:1.00\n"), std::string::npos);
    EXPECT_NE(text.find("\nOwner=text:Z\xC3\xBCrich \xF0\x9F\x98\x80\n"), std::string::npos);
}

TEST_F(SettingsStoreTest, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
    SettingsStore store(File());
    store.WriteInt("Performance\\OLC", "MaxProcessTime", 1);
    // Folds to the same section and name, so it replaces the value 1 but keeps the spelling
    // written first.
    store.WriteInt("PERFORMANCE\\olc", "maxprocesstime", 2);
    store.WriteInt("Performance\\OLC", "\xC3\x89t\xC3\xA9", 3);  // only ASCII letters fold
    EXPECT_EQ(store.GetInt("performance\\Olc", "MAXPROCESSTIME", 0), 2u);
    // The lower-case form of a non-ASCII letter is another name, so the default comes back.
    EXPECT_EQ(store.GetInt("Performance\\OLC", "\xC3\xA9t\xC3\xA9", 0), 0u);

    const std::string text = ReadText(File());
    EXPECT_NE(text.find("[Performance\\OLC]\nMaxProcessTime=int:2\n"), std::string::npos);
    // The later spelling never reaches the file.
    EXPECT_EQ(text.find("maxprocesstime"), std::string::npos);
    // Lookups fold case after a reload as well.
    EXPECT_EQ(SettingsStore(File()).GetInt("PERFORMANCE\\OLC", "maxPROCESStime", 0), 2u);
}

TEST_F(SettingsStoreTest, MissingValuesAndOtherTypesGiveTheDefault) {
    SettingsStore store(File());
    store.WriteString("Settings", "Text", "12");
    store.WriteInt("Settings", "Number", 12);
    store.WriteBinary("Settings", "Bytes", Bytes{1, 2});

    EXPECT_EQ(store.GetInt("Settings", "Missing", 42), 42u);
    EXPECT_EQ(store.GetInt("Nowhere", "Number", 42), 42u);
    // "12" is stored as text, and GetInt does not parse text: a value of another type gives the
    // default.
    EXPECT_EQ(store.GetInt("Settings", "Text", 42), 42u);
    EXPECT_EQ(store.GetString("Settings", "Number", "def"), "def");
    EXPECT_EQ(store.GetString("Settings", "Bytes", L"def"), L"def");
    EXPECT_EQ(store.GetBinary("Settings", "Text"), std::nullopt);
    EXPECT_EQ(store.GetBinary("Settings", "Missing"), std::nullopt);
    // Get returns the value as a variant of whichever type it holds.
    EXPECT_EQ(store.Get("Settings", "Number"), SettingValue{std::uint32_t{12}});
    EXPECT_EQ(store.Get("Settings", "Missing"), std::nullopt);
}

TEST_F(SettingsStoreTest, WritesReplaceTheTypeAndDeleteRemoves) {
    SettingsStore store(File());
    store.WriteInt("Settings\\AlarmZones", "Zone", 5);
    // Replaces the number under a differently cased name, and the type changes with it.
    store.WriteString("Settings\\AlarmZones", "ZONE", "five");
    EXPECT_EQ(store.Get("Settings\\AlarmZones", "zone"), SettingValue{std::string("five")});
    store.WriteInt("Settings", "Other", 1);

    // Delete folds case like every other lookup.
    EXPECT_TRUE(store.Delete("settings\\alarmzones", "zone"));
    EXPECT_TRUE(store.Delete("Settings\\AlarmZones", "zone"));  // nothing left to delete
    // Deleting in a section that does not exist still succeeds.
    EXPECT_TRUE(store.Delete("Absent", "zone"));
    EXPECT_EQ(store.Get("Settings\\AlarmZones", "Zone"), std::nullopt);

    const SettingsStore reloaded(File());
    EXPECT_EQ(reloaded.Get("Settings\\AlarmZones", "Zone"), std::nullopt);
    EXPECT_EQ(reloaded.GetInt("Settings", "Other", 0), 1u);
    // The section lost its last value, so no header is written for it.
    EXPECT_EQ(ReadText(File()).find("AlarmZones"), std::string::npos);  // no empty section
}

TEST_F(SettingsStoreTest, ReadsAHandEditedFile) {
    // Exercises CRLF and LF line ends, comments starting with ';' or '#', blank lines, a section
    // repeated in another case, and a value repeated under a folded name.
    WriteText(File(),
              "kv-settings 1\r\n"
              "; written by hand\r\n"
              "\r\n"
              "[Options\\Units]\r\n"
              "Altitude=int:0001\r\n"
              "# a comment\n"
              "[options\\units]\n"
              "altitude=int:2\n"
              "Path=text:C:\\Maps%25%0A\n"
              "[Settings\\Task]\n"
              "centerLon=binary:00000000000010c0\n"
              "Colon=text:a:b=c\n");
    const SettingsStore store(File());
    // "0001" is read as 1, then the later "altitude" line under the same folded names replaces it
    // with 2.
    EXPECT_EQ(store.GetInt("Options\\Units", "Altitude", 0), 2u);
    // Text values use percent escapes: "%25" gives '%' and "%0A" a newline.
    EXPECT_EQ(store.GetString("Options\\Units", "Path", ""), "C:\\Maps%\n");
    // Binary values are hex, two digits per byte in order, and lower-case digits are accepted.
    EXPECT_EQ(store.GetBinary("Settings\\Task", "centerLon"),
              (Bytes{0, 0, 0, 0, 0, 0, 0x10, 0xC0}));
    // Only the first '=' ends the name and only the first ':' ends the type; the rest is the text.
    EXPECT_EQ(store.GetString("Settings\\Task", "Colon", ""), "a:b=c");
    // A file that loads cleanly leaves no load problem.
    EXPECT_FALSE(store.LoadProblem().has_value());
}

TEST_F(SettingsStoreTest, BrokenFileIsKeptAsideAndTheStoreStartsEmpty) {
    // Each text breaks one rule: empty file, non-text bytes, another version, header in another
    // case, value before any section, unclosed bracket, unknown type, missing '=' or ':', a sign,
    // a value over 32 bits or a space in a number, an odd count or non-hex digits in binary, and a
    // '%' that does not begin a full escape.
    const std::string broken[] = {
        "",
        std::string("\x00\x01garbage", 9),
        "kv-settings 2\n[A]\nx=int:1\n",
        "KV-SETTINGS 1\n",
        "kv-settings 1\nx=int:1\n",  // a value before any section
        "kv-settings 1\n[A\nx=int:1\n",
        "kv-settings 1\n[A]\nx=float:1\n",
        "kv-settings 1\n[A]\nx int:1\n",
        "kv-settings 1\n[A]\nx=int1\n",
        "kv-settings 1\n[A]\nx=int:-1\n",
        "kv-settings 1\n[A]\nx=int:4294967296\n",
        "kv-settings 1\n[A]\nx=int: 1\n",
        "kv-settings 1\n[A]\nx=binary:ABC\n",
        "kv-settings 1\n[A]\nx=binary:GG\n",
        "kv-settings 1\n[A]\nx=text:%4\n",
        "kv-settings 1\n[A]\nx=text:%G1\n",
        "kv-settings 1\n[A%]\n",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        WriteText(File(), text);
        {
            SettingsStore store(File());
            EXPECT_EQ(store.Get("A", "x"), std::nullopt);
            // The broken file was moved aside, not copied: nothing is left at its path.
            EXPECT_FALSE(fs::exists(File()));
            const auto& problem = store.LoadProblem();
            ASSERT_TRUE(problem.has_value());
            EXPECT_EQ(problem->kind, platform::SettingsLoadProblem::Kind::kNotSettings);
            // errorLine counts from 1, even for an empty file.
            EXPECT_GE(problem->errorLine, 1u);
            // keptAs names the moved file, and its bytes are exactly those that failed to load.
            EXPECT_EQ(ReadText(problem->keptAs), text);
            EXPECT_TRUE(store.SavesToDisk());
            // Setting aside leaves the store free to write a fresh file at the original path.
            EXPECT_TRUE(store.WriteInt("A", "y", 3));
            // Removing the kept copy lets every round start with the same folder contents.
            fs::remove(problem->keptAs);
        }
        // A fresh store reads the new file back, so the file written after a bad load is well
        // formed.
        EXPECT_EQ(SettingsStore(File()).GetInt("A", "y", 0), 3u);
    }
}

// The names files were set aside under.
std::vector<fs::path> SetAside(const fs::path& file) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(file.filename().string() + ".broken-"))
            kept.push_back(entry.path());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

TEST_F(SettingsStoreTest, EachBadFileIsKeptUnderANameOfItsOwn) {
    // Two corrupt files in a row, then one too large to be a settings file:
    // every one is kept, none replaces another.
    const std::string first = "kv-settings 1\n[A]\nx=int:1\nnonsense\n";
    const std::string second = "garbage";
    // 17 MiB of 'x', which the store refuses to parse and reports as kTooLarge; it is still set
    // aside like the others.
    const std::string large(std::size_t{17} << 20, 'x');
    std::vector<std::optional<platform::SettingsLoadProblem>> problems;
    for (const std::string* text : {&first, &second, &large}) {
        WriteText(File(), *text);
        // Each store is a temporary; only its load problem is kept.
        problems.push_back(SettingsStore(File()).LoadProblem());
    }
    using Kind = platform::SettingsLoadProblem::Kind;
    ASSERT_TRUE(problems[0] && problems[1] && problems[2]);
    EXPECT_EQ(problems[0]->kind, Kind::kNotSettings);
    EXPECT_EQ(problems[0]->errorLine, 4u);
    EXPECT_EQ(problems[2]->kind, Kind::kTooLarge);
    const std::vector<fs::path> kept = SetAside(File());
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept, (std::vector<fs::path>{problems[0]->keptAs, problems[1]->keptAs,
                                           problems[2]->keptAs}));
    EXPECT_EQ(ReadText(kept[0]), first);
    EXPECT_EQ(ReadText(kept[1]), second);
    EXPECT_EQ(fs::file_size(kept[2]), large.size());
    // Suffixes start at "-0" for the first file set aside.
    EXPECT_TRUE(kept[0].filename().string().ends_with("-0"));
}

// Runs `body` in a child process as an unprivileged user (the test itself
// may run as root, who reads any file); its exit status is the result.
int RunAsNobody(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // Runs only when the child is root; the group is dropped before the user, since setgid is
        // no longer allowed once setuid has given up root. Exit code 100 means the switch failed,
        // and the caller turns it into a skip.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    // Gives -1 when fork or waitpid fails or the child did not exit normally (for example, it was
    // killed); otherwise the child's exit code, which holds only the low 8 bits of body's result.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadOrSetAsideIsNeverWrittenOver) {
    fs::create_directories(Folder());
    fs::permissions(root_, fs::perms::all);  // the child may enter (only)
    fs::permissions(root_ / "config", fs::perms::all);
    struct Case {
        const char* name;
        const char* text;
        fs::perms filePerms;
        fs::perms folderPerms;  // read-only: the file cannot be renamed
        platform::SettingsLoadProblem::Kind kind;
    };
    using Kind = platform::SettingsLoadProblem::Kind;
    // The owner keeps full rights, while group and others may list and enter but not write, so the
    // unprivileged child cannot rename anything inside the folder.
    const fs::perms readOnlyFolder = fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec;
    // In the first case the child cannot read the file at all; in the second it can read the
    // broken text but cannot move it aside.
    const Case cases[] = {
        {"unreadable", "kv-settings 1\n[A]\nx=int:7\n", fs::perms::none, fs::perms::all,
         Kind::kUnreadable},
        {"not set aside", "broken", fs::perms::owner_read | fs::perms::others_read, readOnlyFolder,
         Kind::kNotSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(File(), c.text);
        fs::permissions(File(), c.filePerms);
        fs::permissions(Folder(), c.folderPerms);
        const int result = RunAsNobody([&] {
            SettingsStore store(File());
            const auto& problem = store.LoadProblem();
            // An empty keptAs means nothing was moved aside.
            if (!problem || problem->kind != c.kind || !problem->keptAs.empty()) return 1;
            // A file that could not be read or set aside must never be written over, so the store
            // stops saving to disk.
            if (store.SavesToDisk()) return 2;
            // Changes stay in memory.
            if (!store.WriteInt("A", "x", 9) || store.GetInt("A", "x", 0) != 9) return 3;
            return 0;
        });
        // GTEST_SKIP returns from the test body at once.
        if (result == 100) GTEST_SKIP() << "cannot run as an unprivileged user";
        EXPECT_EQ(result, 0);
        // Restores rights so the parent can read the file and the scratch folder can be removed.
        fs::permissions(Folder(), fs::perms::all);
        fs::permissions(File(), fs::perms::owner_all);
        EXPECT_EQ(ReadText(File()), c.text);
        // The folder must still hold only the original file, with no kept copy and no temporary
        // file.
        EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(Folder()), {}),
                  std::vector<fs::path>{File()});
    }
}

TEST_F(SettingsStoreTest, LeftoversOfGoneWritersAreRemovedAtStart) {
    fs::create_directories(Folder());
    // A child that exits at once and is reaped leaves a pid that names no running process, as long
    // as the pid is not reused.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string stem = File().string() + ".tmp-";
    const fs::path dead = stem + std::to_string(gone) + "-0";
    const fs::path live = stem + "1-0";  // the init process runs as long as the system
    // A pid part that is not a number is left alone.
    const fs::path notOurs = File().string() + ".tmp-x-0";
    for (const fs::path& file : {dead, live, notOurs})
        WriteText(file, "kv-settings 1\n");
    SettingsStore store(File());
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(notOurs));
}

TEST_F(SettingsStoreTest, FoldersAndFileAppearWithTheFirstWriteOnly) {
    const fs::path file = root_ / "a" / "b" / "settings";
    SettingsStore store(file);
    EXPECT_EQ(store.Path(), file);
    // Reads and a Delete of a missing value create neither the folders nor the file.
    EXPECT_EQ(store.GetInt("S", "n", 9), 9u);
    EXPECT_TRUE(store.Delete("S", "n"));
    EXPECT_FALSE(fs::exists(root_ / "a"));

    EXPECT_TRUE(store.WriteInt("S", "n", 1));
    // The second write replaces the file written by the first.
    EXPECT_TRUE(store.WriteInt("S", "n", 2));
    // Only the file itself: no temporary file is left behind.
    std::vector<fs::path> entries{fs::directory_iterator(file.parent_path()), {}};
    EXPECT_EQ(entries, std::vector<fs::path>{file});
}

// A failing save is told once, and again only after a save succeeded.
TEST_F(SettingsStoreTest, AFailedWriteKeepsTheValueForTheNextWrite) {
    SettingsStore store(File());
    std::vector<std::error_code> told;
    // The report receives the store's path and the error of the failed save.
    store.SetSaveFailureReport([&](const fs::path& file, const std::error_code& error) {
        EXPECT_EQ(file, File());
        told.push_back(error);
    });
    fs::create_directories(File().parent_path().parent_path());
    // A regular file standing where the store's folder belongs makes every save fail.
    WriteText(Folder(), "a file where the folder belongs");

    // The save fails and returns false, yet the value stays in memory.
    EXPECT_FALSE(store.WriteInt("Settings", "First", 1));
    EXPECT_EQ(store.GetInt("Settings", "First", 0), 1u);
    EXPECT_FALSE(store.WriteInt("Settings", "First", 1));  // still waiting for the disk
    EXPECT_FALSE(store.WriteInt("Settings", "Second", 2));
    // Three failed writes in a row were reported once, with a non-empty error code.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0]);

    fs::remove(Folder());
    EXPECT_TRUE(store.WriteInt("Settings", "First", 1));  // same value, but never written
    EXPECT_EQ(SettingsStore(File()).GetInt("Settings", "First", 0), 1u);
    // The one successful save wrote every value still waiting, including Second.
    EXPECT_EQ(SettingsStore(File()).GetInt("Settings", "Second", 0), 2u);

    fs::remove_all(Folder());
    WriteText(Folder(), "in the way again");
    EXPECT_FALSE(store.WriteInt("Settings", "Third", 3));
    // After a success, the next failure is reported again.
    EXPECT_EQ(told.size(), 2u);

    // A failure already told at start-up is not told again.
    store.SetSaveFailureReport(
        [&](const fs::path&, const std::error_code& e) { told.push_back(e); }, true);
    // This save fails too, but the new report stays silent.
    EXPECT_FALSE(store.WriteInt("Settings", "Fourth", 4));
    EXPECT_EQ(told.size(), 2u);
}

// Gives the inode number; a file replaced by a new one gets another inode, so a changed number
// shows the file was rewritten.
ino_t FileId(const fs::path& file) {
    struct stat info {};
    // If stat fails, the test fails and the zeroed inode number is returned.
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_ino;
}

TEST_F(SettingsStoreTest, AnUnchangedValueIsNotWrittenAgain) {
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteString("Performance", "LastMaxProcessTime", "12"));
    const ino_t written = FileId(File());
    // The same value under differently cased names counts as unchanged: nothing is written, yet
    // the call reports success.
    EXPECT_TRUE(store.WriteString("performance", "lastmaxprocesstime", "12"));
    EXPECT_EQ(FileId(File()), written);
    EXPECT_TRUE(store.WriteString("Performance", "LastMaxProcessTime", "13"));
    EXPECT_NE(FileId(File()), written);  // every write replaces the file
}

// The values written in a batch are read back at once but reach the disk
// in one replacement of the file, at the outermost batch's end.
TEST_F(SettingsStoreTest, ABatchWritesTheFileOnceAtItsEnd) {
    SettingsStore store(File());
    ASSERT_TRUE(store.WriteInt("Settings", "Kept", 1));
    ASSERT_TRUE(store.WriteInt("Settings", "Gone", 2));
    const ino_t before = FileId(File());
    {
        // Writes and deletes on this thread are held back until the batch finishes or is
        // destroyed.
        SettingsStore::Batch batch(store);
        for (std::uint32_t i = 0; i < 50; ++i)
            EXPECT_TRUE(store.WriteInt("Settings\\Winds", "confStat_" + std::to_string(i), i));
        EXPECT_TRUE(store.WriteString("Settings", "Kept", "text"));
        EXPECT_TRUE(store.Delete("Settings", "Gone"));
        {
            // A nested batch: its Finish saves nothing while the outer batch is open.
            SettingsStore::Batch inner(store);
            EXPECT_TRUE(store.WriteInt("Settings", "Inner", 3));
            EXPECT_TRUE(inner.Finish());
        }
        EXPECT_EQ(store.GetString("Settings", "Kept", ""), "text");
        // The inode is unchanged, so nothing was saved during the batch.
        EXPECT_EQ(FileId(File()), before);
        // The disk still holds the deleted value.
        EXPECT_EQ(SettingsStore(File()).GetInt("Settings", "Gone", 0), 2u);
        // Finishing the outermost batch saves every held-back change in one replacement of the
        // file.
        EXPECT_TRUE(batch.Finish());
        EXPECT_TRUE(batch.Finish());  // ended already: nothing more
    }
    // The file was replaced once the batch ended.
    EXPECT_NE(FileId(File()), before);
    const SettingsStore reloaded(File());
    EXPECT_EQ(reloaded.GetInt("Settings\\Winds", "confStat_49", 0), 49u);
    EXPECT_EQ(reloaded.GetString("Settings", "Kept", ""), "text");
    EXPECT_FALSE(reloaded.Get("Settings", "Gone"));
    EXPECT_EQ(reloaded.GetInt("Settings", "Inner", 0), 3u);

    // A batch that changed nothing leaves the file alone; one left without
    // Finish() writes as it goes.
    const ino_t written = FileId(File());
    { const SettingsStore::Batch unchanged(store); }
    // Unchanged inode: a batch that changed nothing writes nothing.
    EXPECT_EQ(FileId(File()), written);
    {
        // This batch is destroyed without Finish, and its write still reaches the disk.
        const SettingsStore::Batch batch(store);
        EXPECT_TRUE(store.WriteInt("Settings", "Last", 4));
    }
    EXPECT_EQ(SettingsStore(File()).GetInt("Settings", "Last", 0), 4u);
}

// Another thread's write reaches the disk before it returns, as it always
// did, while a batch is open; a failing batch tells its failure once.
TEST_F(SettingsStoreTest, ABatchHoldsBackOnlyItsOwnThreadsWrites) {
    SettingsStore store(File());
    std::vector<std::error_code> told;
    store.SetSaveFailureReport(
        [&](const fs::path&, const std::error_code& error) { told.push_back(error); });
    SettingsStore::Batch batch(store);
    EXPECT_TRUE(store.WriteInt("Settings", "Batched", 1));
    // The batched write has not created the file.
    EXPECT_FALSE(fs::exists(File()));
    // Another thread's write saves at once; the whole store is written from memory, so the batched
    // value goes with it.
    std::thread([&store] { EXPECT_TRUE(store.WriteInt("Settings", "Other", 2)); }).join();
    {
        const SettingsStore onDisk(File());
        EXPECT_EQ(onDisk.GetInt("Settings", "Other", 0), 2u);
        EXPECT_EQ(onDisk.GetInt("Settings", "Batched", 0), 1u);  // taken along
    }

    EXPECT_TRUE(store.WriteInt("Settings", "Late", 3));
    fs::remove_all(Folder());
    WriteText(Folder(), "a file where the folder belongs");
    // The batch's save fails: Finish returns false and the failure is reported once.
    EXPECT_FALSE(batch.Finish());
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(store.GetInt("Settings", "Late", 0), 3u);  // kept for the next write
    fs::remove(Folder());
    // The next successful write also saves the value left over from the failed batch.
    EXPECT_TRUE(store.WriteInt("Settings", "Next", 4));
    EXPECT_EQ(SettingsStore(File()).GetInt("Settings", "Late", 0), 3u);
}

TEST_F(SettingsStoreTest, ThreadsWriteAndReadAtOnce) {
    constexpr int kThreads = 4;
    static constexpr std::uint32_t kWrites = 25;
    SettingsStore store(File());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&store, t] {
            const std::string name = "Value" + std::to_string(t);
            for (std::uint32_t i = 1; i <= kWrites; ++i) {
                EXPECT_TRUE(store.WriteInt("Performance", name, i));
                EXPECT_TRUE(store.WriteString("Threads", name, std::to_string(i)));
                const std::uint32_t seen = store.GetInt("Performance", name, 0);
                // Only this thread writes its own value, so a read after the write must see it.
                EXPECT_GE(seen, i);
                const std::string other = "Value" + std::to_string((t + 1) % kThreads);
                // Other threads' values are read while they change; only the upper bound is
                // certain.
                EXPECT_LE(store.GetInt("Performance", other, 0), kWrites);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const SettingsStore reloaded(File());
    for (int t = 0; t < kThreads; ++t) {
        const std::string name = "Value" + std::to_string(t);
        // After all joins, each thread's last writes have reached the file.
        EXPECT_EQ(reloaded.GetInt("Performance", name, 0), kWrites);
        EXPECT_EQ(reloaded.GetString("Threads", name, ""), std::to_string(kWrites));
    }
}

// The values the killed writer writes: each carries its generation and can
// be checked whole.
constexpr std::size_t kBlockSize = 256 * 1024;

// The first four bytes hold the generation, least significant first; the rest is a pattern
// computed from the generation and the position, so a block can be checked by rebuilding it.
Bytes Block(std::uint32_t generation) {
    Bytes block(kBlockSize);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>((generation * 131 + i * 7) >> (i % 3));
    }
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<std::uint8_t>(generation >> (8 * i));
    return block;
}

// Repeats "<generation>;" until the text is at least 64 KiB long.
std::string Text(std::uint32_t generation) {
    std::string text;
    while (text.size() < 64 * 1024)
        text += std::to_string(generation) + ';';
    return text;
}

// The generation a block holds, when all of it is consistent.
std::optional<std::uint32_t> BlockGeneration(const Bytes& block) {
    if (block.size() != kBlockSize) return std::nullopt;
    std::uint32_t generation = 0;
    for (int i = 0; i < 4; ++i)
        generation |= std::uint32_t{block[i]} << (8 * i);
    // Rebuilding and comparing the whole block rejects any block that is torn or mixed from two
    // generations.
    if (block != Block(generation)) return std::nullopt;
    return generation;
}

// Runs in a forked child, which the kernel kills if the parent dies. Each generation writes the
// block, then the text, and the child signals through the pipe once the first pair is written. It
// leaves through _exit and never returns into the test.
[[noreturn]] void WriteUntilKilled(const fs::path& file, std::uint32_t first, int readyPipe) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SettingsStore store(file);
    for (std::uint32_t generation = first; generation < first + 100000; ++generation) {
        store.WriteBinary("Test", "Block", Block(generation));
        store.WriteString("Test", "Text", Text(generation));
        if (generation == first) {
            const char ready = 1;
            if (::write(readyPipe, &ready, 1) != 1) break;
        }
    }
    ::_exit(0);
}

// Temporary files ("<file>.tmp-<pid>-<n>") whose name holds `mark`.
int TemporaryFiles(const fs::path& folder, std::string_view mark = ".tmp-") {
    int count = 0;
    std::error_code absent;
    // The error_code form does not throw, so a missing folder counts as zero files.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, absent)) {
        count += entry.path().filename().string().find(mark) != std::string::npos;
    }
    return count;
}

// Waits until the child has a write in progress (its temporary file exists).
void AwaitWriteInProgress(const fs::path& folder, pid_t child) {
    const std::string mark = ".tmp-" + std::to_string(child) + "-";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls every 20 microseconds for up to two seconds; it returns either way, whether or not a
    // temporary file appeared.
    while (TemporaryFiles(folder, mark) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

// Starts a writer and kills it at a random moment, or (duringAWrite) a
// moment after a write of it has begun.
pid_t StartAndKillWriter(const fs::path& file, std::uint32_t first, bool duringAWrite,
                         std::mt19937& random) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    // The child never returns from this call.
    if (child == 0) WriteUntilKilled(file, first, ready[1]);
    ::close(ready[1]);
    char byte = 0;
    // The parent's write end is closed first, so if the child exits without signalling, read
    // returns 0 instead of blocking.
    const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;  // it has written once
    ::close(ready[0]);
    if (started) {
        if (duringAWrite) AwaitWriteInProgress(file.parent_path(), child);
        // When aimed at a save, the kill comes within 0.5 ms of its temporary file appearing;
        // otherwise within 20 ms.
        std::uniform_int_distribution<int> delay(0, duringAWrite ? 500 : 20000);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    }
    // The child is killed even when it did not start, so none is left running; -1 then reports the
    // failure.
    if (child > 0) ::kill(child, SIGKILL);
    return started ? child : -1;
}

TEST_F(SettingsStoreTest, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    // A fixed seed makes the delays the same on every run.
    std::mt19937 random(20240611);
    std::uint32_t last = 0;
    // Every other kill aims at a write in progress; rounds go on until some
    // have hit one (a temporary file is left behind).
    constexpr int kKillsDuringAWrite = 3;
    int leftBehind = 0;
    // Runs at least 12 rounds and at most 100, stopping after 12 once enough kills have left a
    // temporary file.
    for (int round = 0; round < 100 && (round < 12 || leftBehind < kKillsDuringAWrite); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Odd rounds aim the kill at a save in progress.
        const pid_t child = StartAndKillWriter(File(), last + 1, round % 2 == 1, random);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The writer must have died by the signal, not by exiting.
        ASSERT_TRUE(WIFSIGNALED(status));
        leftBehind += TemporaryFiles(Folder());

        // The next start removes what the killed writer left behind.
        const SettingsStore store(File());
        // Opening the store removed the killed writer's temporary files.
        EXPECT_EQ(TemporaryFiles(Folder()), 0);
        ASSERT_FALSE(store.LoadProblem().has_value());
        const auto block = store.GetBinary("Test", "Block");
        ASSERT_TRUE(block.has_value());
        const auto generation = BlockGeneration(*block);
        ASSERT_TRUE(generation.has_value());
        // Each writer starts one past the last generation seen and wrote at least once before the
        // kill, so the file holds a newer generation.
        EXPECT_GT(*generation, last);
        // The text is written after the block: it is from the same or the
        // generation before.
        const std::string text = store.GetString("Test", "Text", "");
        EXPECT_TRUE(text == Text(*generation) || text == Text(*generation - 1));
        last = *generation;
    }
    EXPECT_GE(leftBehind, kKillsDuringAWrite);
}

TEST_F(SettingsStoreTest, NumbersWrittenAsTextKeepTheCFormUnderACommaLocale) {
    const test_support::CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    {
        SettingsStore store(File());
        // FormatC writes numbers with '.' as the decimal mark, whatever the process locale says.
        store.WriteString("Options\\Miscellaneous", "macReadyManualDef",
                          platform::FormatC("%f", 1.5));
        store.WriteString("Settings\\Compass", "SpeedTolerance", platform::FormatC(L"%3.2f", 0.25));
    }
    const SettingsStore store(File());
    const std::string text = store.GetString("Options\\Miscellaneous", "macReadyManualDef", "");
    EXPECT_EQ(text, "1.500000");
    // ScanDouble reads the same C form back.
    const auto value = platform::ScanDouble(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->value, 1.5);
    EXPECT_EQ(store.GetString("Settings\\Compass", "SpeedTolerance", L""), L"0.25");
    EXPECT_NE(ReadText(File()).find("macReadyManualDef=text:1.500000\n"), std::string::npos);
}

TEST(SettingsStoreDefaultPath, FollowsXdgConfigHomeElseHomeConfig) {
    const test_support::ScopedEnvironment home("HOME", "/home/pilot");
    {
        const test_support::ScopedEnvironment config("XDG_CONFIG_HOME", "/xdg/config");
        // An absolute XDG_CONFIG_HOME is used as the base folder.
        EXPECT_EQ(SettingsStore::DefaultPath("KOR_VAN WinCE"),
                  fs::path("/xdg/config/Tarnwell Software/KOR_VAN WinCE"));
    }
    // When XDG_CONFIG_HOME is unset (nullptr), empty or relative, the path is built under
    // HOME/.config instead.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        const test_support::ScopedEnvironment config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(SettingsStore::DefaultPath("KOR_VAN WinCE"),
                  fs::path("/home/pilot/.config/Tarnwell Software/KOR_VAN WinCE"));
    }
}

TEST_F(SettingsStoreTest, AnEmptyPathKeepsItsValuesInMemoryOnly) {
    // An empty path keeps every value in memory only.
    SettingsStore memory{fs::path{}};
    EXPECT_TRUE(memory.Path().empty());
    EXPECT_FALSE(memory.SavesToDisk());
    // Writes still succeed, with nothing to save.
    EXPECT_TRUE(memory.WriteInt("Settings", "n", 3));
    EXPECT_EQ(memory.GetInt("Settings", "n", 0), 3u);

    SettingsStore onDisk(File());
    EXPECT_EQ(onDisk.Path(), File());
    // The two stores share nothing: the one on disk starts empty.
    EXPECT_EQ(onDisk.GetInt("Settings", "n", 0), 0u);
    EXPECT_TRUE(onDisk.WriteInt("Settings", "n", 4));
    EXPECT_EQ(SettingsStore(File()).GetInt("Settings", "n", 0), 4u);
    // The in-memory store keeps its own value after the file was written.
    EXPECT_EQ(memory.GetInt("Settings", "n", 0), 3u);
}

}  // namespace
