// Where the raw capture goes: the documents folder, never the folder the
// program happened to be started from.
#include "gps/raw_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/utf.h"
#include "testing/scratch_folder.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

TEST(RawCapture, GoesToTheDocumentsFolderAndNeverToTheWorkingFolder) {
    // Every folder below lies inside this scratch folder.
    const test_support::ScratchFolder scratch("kv-raw-capture");
    const fs::path working = scratch / "started-here";
    fs::create_directories(working);
    const fs::path previousWorking = fs::current_path();
    // The working folder becomes an empty subfolder, so any capture written relative to it would
    // appear at working / name, which each case checks.
    fs::current_path(working);

    enum class Made { kProgramFolder, kDocumentsFolder, kNothing, kPipes };
    struct Case {
        const char* what;
        fs::path documents;
        Made made;          // what exists before the capture is switched on
        fs::path expected;  // empty: capturing is switched off
    };
    const fs::path name(kRawCaptureFileName);
    const fs::path blocked = scratch.Write("a-file", "x");
    // A "KOR_VAN WinCE" subfolder wins; otherwise the capture goes directly into the documents
    // folder, which is created if missing; a file in the path or FIFOs under both candidate names
    // leave capturing off.
    const Case cases[] = {
        {"program folder", scratch / "docs1", Made::kProgramFolder,
         scratch / "docs1" / "KOR_VAN WinCE" / name},
        {"documents folder", scratch / "docs2", Made::kDocumentsFolder, scratch / "docs2" / name},
        {"documents folder made", scratch / "docs3" / "new", Made::kNothing,
         scratch / "docs3" / "new" / name},
        {"no folder can be had", blocked / "docs", Made::kNothing, {}},
        {"pipes under the capture's name", scratch / "docs4", Made::kPipes, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.made == Made::kProgramFolder) fs::create_directories(c.documents / "KOR_VAN WinCE");
        if (c.made == Made::kDocumentsFolder) fs::create_directories(c.documents);
        if (c.made == Made::kPipes) {
            // Opened for writing with no reader, either would block for ever.
            fs::create_directories(c.documents / "KOR_VAN WinCE");
            // Both candidate names are FIFOs, so no fallback can be taken and the expected path is
            // empty.
            ASSERT_EQ(::mkfifo((c.documents / "KOR_VAN WinCE" / name).c_str(), 0644), 0);
            ASSERT_EQ(::mkfifo((c.documents / name).c_str(), 0644), 0);
        }
        // The capture takes the documents folder as a wide string ending in a slash.
        const std::wstring documents = platform::FromUtf8(c.documents.string()) + L"/";
        RawCapture capture;
        capture.SetOn(true);
        capture.OpenRawDataLog(documents);
        EXPECT_EQ(capture.Path(), c.expected);
        EXPECT_EQ(capture.On(), !c.expected.empty());
        EXPECT_TRUE(c.expected.empty() || fs::exists(c.expected));
        EXPECT_FALSE(fs::exists(working / name));
        // Switching capture off and reopening clears the path.
        capture.SetOn(false);
        capture.OpenRawDataLog(documents);
        EXPECT_TRUE(capture.Path().empty());
    }
    fs::current_path(previousWorking);
}

}  // namespace
}  // namespace gps
