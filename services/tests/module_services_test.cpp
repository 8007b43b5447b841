/*
 * Checks the module services against the program's build folder: the program's own folder, loading
 * libraries beside it or from the library search path, their version texts, and the program's
 * version. The fixture points HOME and XDG_CONFIG_HOME at a scratch folder with a user-dirs.dirs
 * file, so that the documents folder the system names can be checked against the string table's.
 * The environment is restored when each test ends.
 */
#include "services/module_services.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "core/settings_values.h"
#include "platform/utf.h"
#include "services/string_table.h"
#include "testing/scratch_folder.h"

// Stand-in libraries (platform/tests/stubs): kv_stub_versioned.so (1.3.3.7)
// and kv_stub_unversioned.so beside this program, kv_stub_path_only.so
// (3.0.0.3) only on its library search path.

namespace {

namespace fs = std::filesystem;

TEST(ModuleServices, ExeFolderIsThisProgramsFolderWithASlash) {
    // KV_BINARY_DIR is the build folder; both sides are made canonical, so a symbolic link or ".."
    // in the path does not change the comparison.
    const std::wstring expected = platform::FromUtf8(KV_BINARY_DIR) + L"/services/";
    EXPECT_EQ(fs::weakly_canonical(platform::ToUtf8(services::GetExeFolder())),
              fs::weakly_canonical(platform::ToUtf8(expected)));
    EXPECT_TRUE(services::GetExeFolder().ends_with(L'/'));
}

TEST(ModuleServices, LibrariesAndTheirVersionTexts) {
    struct Case {
        const wchar_t* fileName;
        bool loads;
        const wchar_t* versionText;
    };
    // A library that loads without a version text gives an empty text, and one that fails to load
    // gives an empty text too.
    const Case cases[] = {
        {L"kv_stub_versioned.so", true, L"1.3.3.7"},
        {L"kv_stub_unversioned.so", true, L""},
        {L"kv_stub_path_only.so", true, L"3.0.0.3"},  // not beside: from the search path
        {L"kv_no_such_library.so", false, L""},
    };
    for (const Case& c : cases) {
        const platform::DynamicLibrary library = services::LoadLibraryBesideExe(c.fileName);
        EXPECT_EQ(library.IsOpen(), c.loads) << c.fileName;
        EXPECT_EQ(services::GetModuleVersionText(library), c.versionText) << c.fileName;
        // A file version is present exactly when the version text is not empty.
        EXPECT_EQ(services::GetModuleFileVersion(library).has_value(), *c.versionText != L'\0');
    }
}

TEST(ModuleServices, ProgramVersionIsTheProjectVersion) {
    const platform::ModuleVersion version = services::GetProgramVersion();
    EXPECT_EQ(version.major, 1u);
    EXPECT_EQ(version.minor, 3u);
    EXPECT_EQ(version.build, 3u);
    // Only major, minor and build are fixed; the revision is whatever the build set, and the text
    // must join all four.
    EXPECT_EQ(services::GetProgramVersionText(), L"1.3.3." + std::to_wstring(version.revision));
}

// A home folder with a configured documents folder, for one test.
class DocumentsFolderTest : public ::testing::Test {
  protected:
    // The documents entry is written as $HOME/Flights, so the expected folder lies under the
    // scratch HOME.
    DocumentsFolderTest() {
        Save("HOME", (root_ / "home").c_str());
        Save("XDG_CONFIG_HOME", (root_ / "config").c_str());
        fs::create_directories(root_ / "config");
        std::ofstream(root_ / "config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Flights\"\n";
    }
    ~DocumentsFolderTest() override {
        // Each saved variable is put back, or unset when it had no value before the test.
        for (const auto& [name, value] : savedEnvironment_) {
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        }
    }

    void Save(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Only the first Save of a name should record the original value; a second Save of the
        // same name would overwrite it.
        savedEnvironment_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        setenv(name, value, 1);
    }

    const test_support::ScratchFolder scratch_{"kv_docs"};
    // root_ refers into scratch_, which is declared first and so is already built when root_ is
    // bound.
    const fs::path& root_ = scratch_.Path();
    std::map<std::string, std::optional<std::string>> savedEnvironment_;
};

// Only the documents-folder id has a text, in backslash form, which the folder the system names
// must win over.
std::wstring TableFolder(unsigned id) {
    return id == services::kIdsDocumentsFolder ? L"\\Table Documents\\" : L"";
}

TEST_F(DocumentsFolderTest, TheSystemsFolderWinsOverTheStringTable) {
    EXPECT_EQ(core::SettingsValues{}.documentsFolder.Get(), L"/My Documents/");
    // The result is the configured folder with a trailing slash.
    EXPECT_EQ(services::InitDocumentsFolder(services::StringTable(TableFolder)),
              platform::FromUtf8((root_ / "home" / "Flights").string()) + L'/');
}

}  // namespace
