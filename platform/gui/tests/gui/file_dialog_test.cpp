// The programs' file dialog, driven as a pilot drives it: a name typed into
// its name field and Return, and where the dialog and its siblings go on
// the screen.
#include "platform/gui/file_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/event_pump.h"
#include "platform/gui/layout_check.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "testing/scratch_folder.h"
#include "testing/wx_test_app.h"

namespace platform::gui {
namespace {

namespace fs = std::filesystem;

// The work area is 800 x 480, as on the smallest cockpit display.
TEST(ScreenFit, AWindowIsPlacedOverItsParentWithinTheWorkArea) {
    const wxRect area(0, 0, 800, 480);
    struct Case {
        wxSize size;
        wxRect over;
        wxRect placed;
    };
    // The numbers behind each case. Centred: x = (800 - 400) / 2 = 200 and y = (480 - 200) / 2 =
    // 140. Moved back in: centred on (700, 440), the window would start at (550, 340) and end at
    // (850, 540), so it is moved to x = 800 - 300 = 500 and y = 480 - 200 = 280. With no parent,
    // it is centred on the area's centre (400, 240).
    for (const Case& c : {
             Case{{400, 200}, {0, 0, 800, 480}, {200, 140, 400, 200}},   // centred
             Case{{1096, 822}, {0, 0, 800, 480}, {0, 0, 800, 480}},      // cut to the area
             Case{{300, 200}, {600, 400, 200, 80}, {500, 280, 300, 200}},  // moved back in
             Case{{300, 200}, {}, {250, 140, 300, 200}},                  // no parent
         }) {
        EXPECT_EQ(PlaceWithin(area, c.size, c.over), c.placed) << c.size.x << "x" << c.size.y;
    }
    // The 500-pixel height is cut to the area's 450 and starts at the area's top, y = 30. x = (800
    // - 200) / 2 = 300.
    EXPECT_EQ(PlaceWithin(wxRect(0, 30, 800, 450), wxSize(200, 500), wxRect()),
              wxRect(300, 30, 200, 450));
}

TEST(FileDialog, ADefaultExtensionGoesOnANameWithoutOne) {
    EXPECT_EQ(WithDefaultExtension("/a/task", L"tsk"), fs::path("/a/task.tsk"));
    // A name that already has an extension keeps it.
    EXPECT_EQ(WithDefaultExtension("/a/task.old", L"tsk"), fs::path("/a/task.old"));
    // A dot in a folder name does not count as the name's extension.
    EXPECT_EQ(WithDefaultExtension("/a.b/task", L"tsk"), fs::path("/a.b/task.tsk"));
    EXPECT_EQ(WithDefaultExtension("/a/task", L""), fs::path("/a/task"));
}

class FileDialogTest : public ::testing::Test {
  protected:
    // Shows the dialog; inside its loop `type` goes into the name field and
    // Return is pressed there.
    std::optional<FileDialogAnswer> TypeAndReturn(const FileDialogRequest& request,
                                                  std::optional<wxString> type) {
        // CallAfter queues the lambda, so it runs inside the modal loop that ShowFileDialog starts
        // below.
        wxTheApp->CallAfter([type, this] {
            wxDialog* dialog = nullptr;
            // The last modal dialog in the list of top-level windows is taken.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(window); d != nullptr && d->IsModal()) dialog = d;
            ASSERT_NE(dialog, nullptr);
            title_ = dialog->GetTitle();
            wxTextCtrl* name = NameField(*dialog);
            ASSERT_NE(name, nullptr);
            offered_ = name->GetValue();
            // The display hands the focus over in its own time: wait for it.
            focused_ = ProcessEventsUntil([name] { return wxWindow::FindFocus() == name; },
                                          std::chrono::seconds(5));
            // With no text to type, Return is pressed on the name the dialog offers.
            if (type) name->ChangeValue(*type);
            // The Return event is sent straight to the field, as the field would send it for a key
            // press.
            wxCommandEvent enter(wxEVT_TEXT_ENTER, name->GetId());
            enter.SetEventObject(name);
            name->ProcessWindowEvent(enter);
            // The dialog may still be open, for example after a refused name or a declined
            // replacement. It is then cancelled so that ShowFileDialog returns.
            if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        });
        return ShowFileDialog(nullptr, request);
    }

    // Finds the first text control, searching the children depth first.
    static wxTextCtrl* NameField(wxWindow& window) {
        for (wxWindow* child : window.GetChildren()) {
            if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
            if (wxTextCtrl* found = NameField(*child)) return found;
        }
        return nullptr;
    }

    FileDialogRequest SaveRequest() const {
        FileDialogRequest request;
        request.title = "GPS Data log";
        request.folder = folder_.Path();
        // Only the name part of the path is offered. The folder comes from request.folder.
        request.name = "/elsewhere/6CBX0001.igc";  // a whole path offers its name
        request.wildcard = "Text logs (*.gps)|*.gps|IGC logs (*.igc)|*.igc|All files (*.*)|*.*";
        // Index 1 is the IGC logs entry, counting from 0.
        request.filterIndex = 1;
        request.save = true;
        request.defaultExtension = L"igc";
        return request;
    }

    test_support::ScratchFolder folder_{"file-dialog"};
    ScopedRecordingSink boxes_;
    wxString title_, offered_;
    bool focused_ = false;
};

TEST_F(FileDialogTest, ReturnTakesTheOfferedNameInTheGivenFolder) {
    const auto answer = TypeAndReturn(SaveRequest(), std::nullopt);
    ASSERT_TRUE(answer);
    EXPECT_EQ(title_, "GPS Data log");
    EXPECT_EQ(offered_, "6CBX0001.igc");
    EXPECT_TRUE(focused_);
    // The offered name lands in the requested folder, not in /elsewhere.
    EXPECT_EQ(answer->path, folder_.Path() / "6CBX0001.igc");
    EXPECT_EQ(answer->filterIndex, 1);
}

TEST_F(FileDialogTest, ATypedNameGetsTheDefaultExtensionAndAReplacementIsAsked) {
    auto answer = TypeAndReturn(SaveRequest(), wxString("evening"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, folder_.Path() / "evening.igc");
    EXPECT_TRUE(boxes_->Boxes().empty());

    folder_.Write("evening.igc", "old");
    // The queued No declines the replacement, so the dialog stays open until the lambda cancels
    // it.
    boxes_->QueueAnswer(kIdNo);
    EXPECT_FALSE(TypeAndReturn(SaveRequest(), wxString("evening")));  // kept open, then cancelled
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    // Yes accepts the replacement, so the same name is taken.
    boxes_->QueueAnswer(kIdYes);
    answer = TypeAndReturn(SaveRequest(), wxString("evening"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, folder_.Path() / "evening.igc");
}

// A folder too long for the dialog's width shows its beginning and its end
// on one line within the dialog, the whole path as the line's tooltip.
TEST_F(FileDialogTest, ALongFolderFitsOnItsLine) {
    fs::path deep = folder_.Path();
    // Eight long parts make the folder path far wider than the dialog.
    for (int i = 0; i < 8; ++i)
        deep /= "a-rather-long-folder-name-of-a-checkout-" + std::to_string(i);
    fs::create_directories(deep);
    FileDialogRequest request = SaveRequest();
    request.folder = deep;
    std::vector<std::string> faults;
    wxString shown, tip;
    wxTheApp->CallAfter([&] {
        wxDialog* dialog = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(window); d != nullptr && d->IsModal()) dialog = d;
        ASSERT_NE(dialog, nullptr);
        // The predicate is never true, so this only lets the layout settle for 300 ms.
        ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(300));
        // The label and tooltip kept are those of the last shown static text.
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* line = dynamic_cast<wxStaticText*>(child);
                line != nullptr && line->IsShown()) {
                shown = line->GetLabel();
                tip = line->GetToolTipText();
            }
        }
        // The layout is checked against the geometry of display 0.
        faults = LayoutFaults(*dialog, wxDisplay(0u).GetGeometry());
        dialog->EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(ShowFileDialog(nullptr, request));
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(tip, wxString(deep.native()));
    EXPECT_LT(shown.length(), tip.length());
    EXPECT_TRUE(shown.StartsWith("/")) << shown;
    EXPECT_TRUE(shown.EndsWith("checkout-7")) << shown;
}

TEST_F(FileDialogTest, OpeningTakesOnlyAFileThatExists) {
    FileDialogRequest request;
    request.title = "Task File";
    request.folder = folder_.Path();
    request.wildcard = "Task Files (*.tsk)|*.tsk|All files  (*.*)|*.*";
    // A name that does not exist keeps the dialog open, and the lambda cancels it.
    EXPECT_FALSE(TypeAndReturn(request, wxString("missing.tsk")));
    const fs::path task = folder_.Write("mine.tsk", "/*TASK*/\r\n");
    const auto answer = TypeAndReturn(request, wxString("mine.tsk"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, task);
}

// The folder chooser's path field: it offers the start folder, and a
// folder typed or pasted there is taken by Return; a path that names no
// folder keeps the dialog open.
TEST_F(FileDialogTest, AFolderTypedIntoThePathFieldIsChosen) {
    const fs::path start = folder_.Path() / "start";
    const fs::path other = folder_.Path() / "other folder";
    fs::create_directories(start);
    fs::create_directories(other);
    const fs::path file = folder_.Write("a-file.txt", "");
    struct Case {
        std::optional<wxString> typed;  // nothing: Return on what is offered
        std::optional<fs::path> chosen;
    };
    for (const Case& c : {
             Case{std::nullopt, start},
             Case{wxString(other.native()), other},
             Case{wxString(" " + other.native() + "\n"), other},  // pasted with a line end
             Case{wxString((folder_.Path() / "missing").native()), std::nullopt},
             Case{wxString(file.native()), std::nullopt},
             Case{wxString(), std::nullopt},
         }) {
        wxString offered;
        wxTheApp->CallAfter([&] {
            wxDialog* dialog = nullptr;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* d = dynamic_cast<wxDialog*>(window); d != nullptr && d->IsModal())
                    dialog = d;
            ASSERT_NE(dialog, nullptr);
            wxTextCtrl* path = NameField(*dialog);
            ASSERT_NE(path, nullptr);
            offered = path->GetValue();
            if (c.typed) path->ChangeValue(*c.typed);
            wxCommandEvent enter(wxEVT_TEXT_ENTER, path->GetId());
            enter.SetEventObject(path);
            path->ProcessWindowEvent(enter);
            if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
        });
        const std::string label = c.typed ? c.typed->utf8_string() : "(offered)";
        EXPECT_EQ(ShowFolderDialog(nullptr, "Folder of the DAFIF files", start), c.chosen) << label;
        // The start folder is offered in every case, whatever is typed afterwards.
        EXPECT_EQ(offered, wxString(start.native())) << label;
    }
}

}  // namespace
}  // namespace platform::gui
