/*
 * Tests RunOverlayFileCommand against a fake dialog layer, a scratch settings store and a
 * recording message-box sink. SiteFor builds an OverlaySite whose callbacks append to a Recorder,
 * so each case can check which paths were stored and reloaded, which display modes were set and
 * how often finish ran. The decision table covers picking the same path, a new path, a first
 * overlay, and cancelling with or without an overlay already set. The second test checks the
 * open-file request itself: title, extension, folder, filter string and filter index.
 */
#include "map/overlay_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_map_dialogs.h"
#include "platform/message_box.h"
#include "testing/scratch_folder.h"

namespace map {
namespace {

using testing::FakeMapDialogs;

// Collects every call the command makes back into the site; modalAtReload keeps the fake dialogs'
// modal flag as it was when reloadOverlay ran.
struct Recorder {
    std::vector<std::wstring> reloads;
    std::vector<std::wstring> stored;
    std::vector<int> modes;
    int finished = 0;
    bool modalAtReload = false;
};

// The lambdas capture r and dialogs by reference, so both must outlive the returned site; mode is
// captured by value and displayMode always returns it.
OverlaySite SiteFor(platform::SettingsStore& settings, const std::wstring& current, int mode,
                    Recorder& r, const FakeMapDialogs& dialogs) {
    // The empty braces leave the callbacks unset until the assignments below fill them in.
    OverlaySite site{settings, current, {}, {}, {}, {}, {}, {}};
    site.displayMode = [mode] { return mode; };
    site.setDisplayMode = [&r](int m) { r.modes.push_back(m); };
    site.reloadOverlay = [&r, &dialogs](const std::wstring& path) {
        r.reloads.push_back(path);
        r.modalAtReload = dialogs.modal;
    };
    site.storePath = [&r](const std::wstring& path) { r.stored.push_back(path); };
    site.finish = [&r] { ++r.finished; };
    return site;
}

// Each row gives the current overlay, the dialog answer (nullopt for a cancel), the queued answer
// if the question is asked, the expected path and whether a reload follows. For example, "cancel,
// yes" on /maps/over.map ends with an empty path and a reload of "", while "cancel, no" keeps the
// old path and reloads nothing.
TEST(OverlayCommand, DecisionTable) {
    const struct Case {
        const char* what;
        const wchar_t* current;
        std::optional<FileDialogAnswer> answer;
        std::optional<int> question;  // the answer to string 2578, when it is asked
        const wchar_t* path;          // OverlayFile afterwards
        bool reload;
    } cases[] = {
        {"same path", L"/maps/over.map", FileDialogAnswer{L"/maps/over.map", 2}, {}, L"/maps/over.map", false},
        {"another path", L"/maps/over.map", FileDialogAnswer{L"/maps/new.gpm", 2}, {}, L"/maps/new.gpm", true},
        {"first overlay", L"", FileDialogAnswer{L"/maps/new.map", 1}, {}, L"/maps/new.map", true},
        {"cancel, yes", L"/maps/over.map", std::nullopt, platform::kIdYes, L"", true},
        {"cancel, no", L"/maps/over.map", std::nullopt, platform::kIdNo, L"/maps/over.map", false},
        {"cancel, none set", L"", std::nullopt, {}, L"", false},
    };
    // Every case builds its own sink, scratch folder, settings and fakes, so no row sees state
    // another row left behind.
    for (const Case& c : cases) {
        platform::ScopedRecordingSink boxes;
        // The answer is queued only for rows that expect the question; the box count check below
        // then requires exactly one box for them.
        if (c.question) boxes->QueueAnswer(*c.question);
        test_support::ScratchFolder scratch{"overlay"};
        platform::SettingsStore settings{scratch / "settings"};
        FakeMapDialogs dialogs;
        dialogs.answers = {c.answer};
        Recorder r;
        // Mode 0 is passed, so the command has no reason to switch display mode, which the modes
        // check relies on.
        OverlaySite site = SiteFor(settings, c.current, 0, r, dialogs);
        const OverlayOutcome outcome = RunOverlayFileCommand(site, dialogs);

        EXPECT_EQ(outcome.path, c.path) << c.what;
        // No row expects "unset", so this default only shows up if the command skipped writing
        // OverlayFile.
        EXPECT_EQ(settings.GetString("Settings", "OverlayFile", std::wstring_view(L"unset")), c.path)
            << c.what << ": written in every case";
        // storePath is expected exactly once per run, even when the path did not change.
        EXPECT_EQ(r.stored, std::vector<std::wstring>{c.path}) << c.what;
        EXPECT_EQ(r.reloads, c.reload ? std::vector<std::wstring>{c.path} : std::vector<std::wstring>{})
            << c.what;
        EXPECT_EQ(boxes->Boxes().size(), c.question ? 1U : 0U) << c.what;
        // The filter index is compared only when the dialog returned an answer; cancelled rows
        // leave whatever is stored unchecked.
        if (c.answer) {
            EXPECT_EQ(settings.GetInt("Options\\Maps", "ovlExtIndex", 0),
                      static_cast<std::uint32_t>(c.answer->filterIndex))
                << c.what;
        }
        EXPECT_TRUE(r.modes.empty()) << c.what << ": already in mode 0";
        EXPECT_EQ(r.finished, 1) << c.what;
        EXPECT_FALSE(dialogs.modal) << c.what;
        EXPECT_EQ(dialogs.modalWhenAsked, std::vector<bool>{true}) << c.what;
    }
}

// Runs twice on one settings store: a stored index of 3 reaches the dialog as 3, while 9 reaches
// it as 1. The reported mode is 2, so the command must set mode 0 before asking.
TEST(OverlayCommand, DialogStartsInTheOverlaysFolderWithTheStoredFilterAfterModeZero) {
    test_support::ScratchFolder scratch{"overlay"};
    platform::SettingsStore settings{scratch / "settings"};
    platform::ScopedRecordingSink boxes;
    for (const auto& [stored, passed] : {std::pair{3U, 3}, std::pair{9U, 1}}) {
        settings.WriteInt("Options\\Maps", "ovlExtIndex", stored);
        FakeMapDialogs dialogs;
        Recorder r;
        OverlaySite site = SiteFor(settings, L"", 2, r, dialogs);
        // The folder in the request comes from this path: "/maps/alps/over.map" gives
        // "/maps/alps".
        site.currentPath = L"/maps/alps/over.map";
        // No is queued so that a question asked after the empty dialog answer gets a reply.
        boxes->QueueAnswer(platform::kIdNo);
        RunOverlayFileCommand(site, dialogs);
        ASSERT_EQ(dialogs.opens.size(), 1U);
        const FileDialogRequest& request = dialogs.opens[0];
        EXPECT_EQ(request.title, L"Overlay File");
        EXPECT_EQ(request.defaultExtension, L"map");
        EXPECT_EQ(request.folder, L"/maps/alps");
        EXPECT_EQ(request.filterIndex, passed) << stored;
        // Five filter pairs, so a stored index of 9 is out of range and the request carries 1.
        EXPECT_EQ(request.filter,
                  L"Maps  (*.map, *.mep)|*.map;*.mep|Binary Maps (*.gpm)|*.gpm|Maps  (*.map)|*.map|"
                  L"Maps  (*.mep)|*.mep|All Files (*.*)|*.*||");
        EXPECT_EQ(r.modes, std::vector<int>{0});
    }
}

}  // namespace
}  // namespace map
