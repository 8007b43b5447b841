/*
 * Tests the path helpers: where the test program lives, turning backslashes into slashes, finding
 * a name case-insensitively in a folder, and resolving a data file path one component at a time.
 * DocumentsFolderTest points HOME and XDG_CONFIG_HOME into a scratch folder. Each of its tests
 * then writes or breaks user-dirs.dirs there and checks DocumentsFolder and LocateDocumentsFolder.
 * Those functions read the XDG_DOCUMENTS_DIR entry, fall back to Documents in the home folder and
 * then to the home folder itself, and report a config file they could not read.
 */
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Wraps the shared scratch folder so that tests create files by paths relative to its root.
class ScratchFolder {
  public:
    const fs::path& Root() const { return scratch_.Path(); }

    fs::path MakeFile(const fs::path& relative, const std::string& content = {}) const {
        return scratch_.Write(relative, content);
    }

  private:
    test_support::ScratchFolder scratch_{"kv_paths"};
};

TEST(Paths, ExecutableIsThisTestProgram) {
    // The file name of the built test program.
    EXPECT_EQ(platform::ExecutablePath().filename(), "platform_unit_tests");
    EXPECT_EQ(platform::ExecutableFolder(), platform::ExecutablePath().parent_path());
    EXPECT_TRUE(fs::is_directory(platform::ExecutableFolder()));
}

TEST(Paths, NormaliseTurnsBackslashesIntoSlashes) {
    EXPECT_EQ(platform::NormalisePath(std::string("\\Maps\\Alps\\a.map")), "/Maps/Alps/a.map");
    EXPECT_EQ(platform::NormalisePath(std::string("plain/name")), "plain/name");
    // A non-ASCII wide character passes through, and a trailing backslash becomes a trailing
    // slash.
    EXPECT_EQ(platform::NormalisePath(std::wstring(L"C\u00e9\\x\\")), L"C\u00e9/x/");
}

TEST(Paths, FindCaseInsensitivePrefersTheExactNameThenTheFirstMatch) {
    const ScratchFolder scratch;
    scratch.MakeFile("Alps.MAP");
    scratch.MakeFile("b.txt");
    scratch.MakeFile("B.TXT");
    const fs::path& root = scratch.Root();
    struct Case {
        const char* name;
        const char* found;  // empty: none
    };
    // "B.Txt" matches both "b.txt" and "B.TXT". 'B' (0x42) sorts before 'b' (0x62), so B.TXT comes
    // first in byte order. An exact name such as "b.txt" wins outright. A name with a folder part
    // finds nothing.
    const Case cases[] = {
        {"Alps.MAP", "Alps.MAP"}, {"alps.map", "Alps.MAP"},
        {"b.txt", "b.txt"},       {"B.Txt", "B.TXT"},  // two candidates: the first in byte order
        {"missing.map", ""},      {"", ""},
        {"x/Alps.MAP", ""},
    };
    for (const Case& c : cases) {
        // An empty found string means an empty path is expected.
        const fs::path expected = *c.found != '\0' ? root / c.found : fs::path();
        EXPECT_EQ(platform::FindCaseInsensitive(root, c.name), expected) << c.name;
    }
    // A folder that does not exist yields an empty path rather than an error.
    EXPECT_EQ(platform::FindCaseInsensitive(root / "no_such_folder", "a"), fs::path());
}

TEST(Paths, DataFilePathsResolveComponentByComponent) {
    const ScratchFolder scratch;
    const fs::path file = scratch.MakeFile("Maps/Region/Alps.MAP");
    const std::string root = scratch.Root().string();
    // Each component is matched case-insensitively in turn, whichever separator the name was
    // written with.
    EXPECT_EQ(platform::ResolveDataFilePath(root + "\\MAPS\\region\\alps.map"), file);
    EXPECT_EQ(platform::ResolveDataFilePath(root + "/Maps/Region/Alps.MAP"), file);
    // A missing component leaves the name as written, with '/' separators.
    EXPECT_EQ(platform::ResolveDataFilePath(root + "\\maps\\other\\alps.map"),
              fs::path(root + "/maps/other/alps.map"));
}

class DocumentsFolderTest : public ::testing::Test {
  protected:
    // scratch_ is declared before environment_, so its root exists when this body builds the
    // paths.
    DocumentsFolderTest() {
        environment_.Set("HOME", Home().c_str());
        environment_.Set("XDG_CONFIG_HOME", Config().c_str());
        fs::create_directories(Home());
    }

    fs::path Home() const { return scratch_.Root() / "home"; }
    fs::path Config() const { return scratch_.Root() / "config"; }
    void WriteUserDirs(const std::string& text) const {
        // MakeFile takes a path relative to the scratch root, so the config folder is made
        // relative first.
        scratch_.MakeFile(Config().lexically_relative(scratch_.Root()) / "user-dirs.dirs", text);
    }

    ScratchFolder scratch_;
    test_support::ScopedEnvironment environment_;
};

TEST_F(DocumentsFolderTest, TakesTheUserDirsEntry) {
    struct Case {
        const char* file;
        fs::path expected;
    };
    // These cases check that a commented-out line is skipped and spaces around '=' are allowed.
    // The last of two entries wins, escaped quotes are unescaped, and $HOME alone or with a
    // trailing slash means home. Since no Documents folder exists, ignored forms fall back to
    // home.
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", Home() / "Dokumente"},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "  XDG_DOCUMENTS_DIR = \"/data/my docs\"\n",
         "/data/my docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", Home() / "b"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/say \\\"hi\\\"\"\n", Home() / "say \"hi\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", Home()},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", Home()},
        // Forms xdg-user-dirs never writes are ignored.
        {"XDG_DOCUMENTS_DIR=\"relative\"\nXDG_DOCUMENTS_DIR=\"$HOMEx\"\n", Home()},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same user-dirs.dirs file.
        WriteUserDirs(c.file);
        EXPECT_EQ(platform::DocumentsFolder(), c.expected) << c.file;
    }
}

TEST_F(DocumentsFolderTest, FallsBackToHomeDocumentsThenHome) {
    // No user-dirs file and no Documents folder leaves home.
    EXPECT_EQ(platform::DocumentsFolder(), Home());
    fs::create_directories(Home() / "Documents");
    EXPECT_EQ(platform::DocumentsFolder(), Home() / "Documents");
}

TEST_F(DocumentsFolderTest, AUserDirsFileThatCannotBeReadIsNamedAndPassedOver) {
    const fs::path userDirs = Config() / "user-dirs.dirs";
    fs::create_directories(Home() / "Documents");
    EXPECT_FALSE(platform::LocateDocumentsFolder().error);  // missing: nothing to tell
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
        int error;
    };
    // A pipe and a link to /dev/zero are refused as not regular files before any read. A folder
    // gives EISDIR, and an oversized file gives EFBIG.
    const Case cases[] = {
        {"pipe without a writer",
         [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
         platform::kNotRegularFile},
        {"endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         platform::kNotRegularFile},
        {"folder", [](const fs::path& f) { fs::create_directories(f); }, EISDIR},
        {"too large",
         [](const fs::path& f) {
             // A valid line followed by 1 << 17 = 131072 filler bytes, so the file is too large
             // even though its entry could be read.
             std::ofstream(f) << "XDG_DOCUMENTS_DIR=\"$HOME/x\"\n" << std::string(1 << 17, '#');
         },
         EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(Config());
        c.make(userDirs);
        const platform::DocumentsFolderFound found = platform::LocateDocumentsFolder();
        EXPECT_EQ(found.folder, Home() / "Documents");
        EXPECT_EQ(found.userDirs, userDirs);
        // The folder still falls back to home/Documents, while the error names why the file was
        // passed over.
        EXPECT_EQ(found.error.value(), c.error);
        // remove_all also clears the folder made by the folder case, so the next case starts with
        // no file.
        fs::remove_all(userDirs);
    }
}

TEST_F(DocumentsFolderTest, UnsetConfigHomeMeansDotConfig) {
    // With XDG_CONFIG_HOME unset, the user-dirs file is looked for under home/.config.
    environment_.Set("XDG_CONFIG_HOME", nullptr);
    scratch_.MakeFile("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(platform::DocumentsFolder(), Home() / "Docs");
}

}  // namespace
