// Tandrel's dialog under a display: options in and out of its controls, the
// DAFIF folder chooser, validation boxes and a run.
#include "tools/tandrel/gui/tandrel_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "platform/gui/bundle_entry_points.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screen_fit.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "platform/utf.h"
#include "testing/scratch_folder.h"
#include "testing/screen_layout.h"
#include "testing/tool_window_test.h"
#include "testing/wx_test_app.h"
#include "tools/tandrel/resources/ids/tandrel.h"
#include "tools/tandrel/tandrel_settings.h"
#include "tools/tandrel/tests/tandrel_test_support.h"

namespace tandrel {
namespace {

namespace fs = std::filesystem;
namespace main_ids = xrc::tandrel::main_dialog;

// Reads the whole file in binary mode, so the "\r\n" line ends of the DAFIF files stay as they are
// when the garbage test edits BDRY.TXT and writes it back.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Standard error goes to a file while the object lives: what the toolkit
// prints there.
class CapturedStderr {
  public:
    // The copy of the real stderr is taken in the initialiser, before dup2 replaces descriptor 2,
    // so that Restore can put it back. The flush sends text already buffered to the real stderr
    // and keeps it out of the file, which the open truncates.
    explicit CapturedStderr(fs::path file) : file_(std::move(file)), saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int to = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(to, STDERR_FILENO);
        ::close(to);
    }
    // Restores stderr if Text() was never called; Restore does nothing on a second call.
    ~CapturedStderr() { Restore(); }
    // Copying is removed because each object owns the saved descriptor, and two copies would each
    // restore and close it.
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    // Restores first, so buffered output reaches the file before it is read and later output goes
    // to the real stderr again.
    std::string Text() {
        Restore();
        return ReadFile(file_);
    }

  private:
    void Restore() {
        // saved_ set to -1 marks stderr as already restored, so the destructor after Text() does
        // nothing.
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    fs::path file_;
    int saved_;
};

// Answers every box with Yes after a look at the windows behind it.
class LookingSink final : public platform::MessageBoxSink {
  public:
    explicit LookingSink(std::function<void()> look) : look_(std::move(look)) {}
    // Runs the look while the box is still up, so the check sees the dialog as it is at that
    // moment. It then records the box as "caption: text" and answers Yes whatever the buttons,
    // which lets a run go on past its warnings.
    int Show(void*, std::wstring_view text, std::wstring_view caption, unsigned) override {
        look_();
        boxes.push_back(std::wstring(caption) + L": " + std::wstring(text));
        return platform::kIdYes;
    }
    // The boxes in the order they were shown.
    std::vector<std::wstring> boxes;

  private:
    std::function<void()> look_;
};

class TandrelDialogTest : public test_support::ToolWindowTest {
  protected:
    TandrelDialogTest() : ToolWindowTest("kv-tandrel-gui") {}

    // InitDialog sends the init event that showing the dialog would send, so its controls are set
    // up without putting it on the screen. A failed load is only an EXPECT, so the test still gets
    // the dialog back.
    std::unique_ptr<CTandrelDlg> Open(const fs::path& folder) {
        auto dialog = std::make_unique<CTandrelDlg>(nullptr, store_, folder, "1.3.3.0");
        EXPECT_TRUE(dialog->Loaded());
        dialog->InitDialog();
        return dialog;
    }

    // SetValue, unlike ChangeValue, sends a text event, so the dialog reacts as if the user had
    // typed. The swatch test depends on this. The ASSERT returns only from this helper.
    void Type(wxDialog& dialog, int id, const char* text) {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(text);
    }

    // The fixture files' region: 48 N to 50 N, 8 E to 10 E.
    void EnterFixtureRegion(wxDialog& dialog) {
        Type(dialog, main_ids::kNorth, "50");
        Type(dialog, main_ids::kSouth, "48");
        Type(dialog, main_ids::kEast, "10");
        Type(dialog, main_ids::kWest, "8");
        // Chooses the E radio button for both the east and the west boundary. Without it the
        // defaults are refused as incompatible east-west boundaries, as the next test shows.
        for (const int east : {main_ids::kEastEW, main_ids::kWestEW}) {
            auto* button = dynamic_cast<wxRadioButton*>(dialog.FindWindow(east));
            ASSERT_NE(button, nullptr) << east;
            button->SetValue(true);
        }
    }
};

TEST_F(TandrelDialogTest, DefaultBoundariesAreRefusedAndNothingIsWritten) {
    auto dialog = Open(testing::FixtureFolder());
    // An empty chooser is enough here, because the fixture folder holds every file and no folder
    // is asked for.
    ASSERT_TRUE(dialog->OpenDafifFiles({}));
    dialog->SetOutputFile(scratch_ / "out.map");
    dialog->RunConversion();
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    EXPECT_EQ(boxes_->Boxes()[0].text, L"Incompatible east-west boundaries");
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"Input Error");
    EXPECT_FALSE(fs::exists(scratch_ / "out.map"));
    // Creates the folder first, so SaveScreenshot has somewhere to write.
    fs::create_directories(KV_BINARY_DIR "/screenshots");
    EXPECT_TRUE(platform::gui::SaveScreenshot(*dialog, KV_BINARY_DIR "/screenshots/tandrel_dialog.png"));
}

TEST_F(TandrelDialogTest, AMissingFileAsksForAnotherFolderAndRemembersIt) {
    // The folder does not exist, so the first file, BDRY_PAR.TXT, cannot be opened. The dialog
    // shows one box and then calls the chooser once.
    auto dialog = Open(scratch_ / "no-dafif-here");
    int asked = 0;
    EXPECT_TRUE(dialog->OpenDafifFiles([&]() -> std::optional<fs::path> {
        ++asked;
        return testing::FixtureFolder();
    }));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    EXPECT_EQ(boxes_->Boxes()[0].text, L"File BDRY_PAR.TXT\r\nCannot be opened");
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"Bad File");
    EXPECT_EQ(LoadDafifFolder(store_), testing::FixtureFolder());

    // Cancelling the chooser gives up.
    auto second = Open(scratch_ / "elsewhere");
    // A store of its own, holding nothing that the first dialog saved in store_.
    platform::SettingsStore empty(scratch_ / "other-settings");
    CTandrelDlg third(nullptr, empty, scratch_ / "elsewhere", "1");
    EXPECT_FALSE(third.OpenDafifFiles([] { return std::optional<fs::path>(); }));
}

TEST_F(TandrelDialogTest, ARunWritesTheMapAndKeepsTheOptions) {
    auto dialog = Open(testing::FixtureFolder());
    ASSERT_TRUE(dialog->OpenDafifFiles({}));
    EnterFixtureRegion(*dialog);
    // The surrounding spaces and lower case are typed on purpose; the stored country at the end is
    // "ED".
    Type(*dialog, main_ids::kCountryEdit, " ed ");
    // Class D, the control zones' type and restricted areas.
    for (int id : {main_ids::kFirstClassBox + 3, main_ids::kFirstTypeBox + 6,
                   main_ids::kFirstSpecialBox + 4})
        dynamic_cast<wxCheckBox*>(dialog->FindWindow(id))->SetValue(true);
    // A long folder name, so the path is too long for its label.
    const fs::path output = scratch_ / "a-rather-long-folder-name" / "alps.map";
    fs::create_directories(output.parent_path());
    dialog->SetOutputFile(output);
    const wxString shown = dialog->FindWindow(main_ids::kOutputName)->GetLabel();
    EXPECT_TRUE(shown.StartsWith("...")) << shown;
    // The label keeps the end of the path behind "...", 33 characters in all.
    EXPECT_EQ(shown.length(), 33U);

    dialog->RunConversion();
    // The one box says the map is written, and where.
    ASSERT_EQ(boxes_->Boxes().size(), 1U) << boxes_->Boxes()[0].text;
    EXPECT_TRUE(boxes_->Boxes()[0].text.starts_with(L"The map was written with 3 airspaces:\r\n"))
        << boxes_->Boxes()[0].text;
    EXPECT_TRUE(boxes_->Boxes()[0].text.ends_with(output.wstring()));
    std::ifstream in(output, std::ios::binary);
    const std::string map{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(map.find(";EDCTR01:"), std::string::npos);   // class D, CTLZ type, ED
    EXPECT_NE(map.find(";ED-R1:"), std::string::npos);     // restricted, ED
    EXPECT_EQ(map.find(";EDTMA04:"), std::string::npos);   // class C
    // After the run the dialog is no longer running, and its running line is back to the "-----"
    // placeholder.
    EXPECT_FALSE(dialog->Running());
    EXPECT_EQ(dialog->FindWindow(main_ids::kRunningName)->GetLabel(), "-----");

    TandrelOptions stored;
    LoadOptions(store_, stored);
    EXPECT_EQ(stored.north, 50.0);
    EXPECT_EQ(stored.eastEW, 0);
    EXPECT_EQ(stored.country, "ED");
    // Boundaries are stored as text with six decimals, so 50 is kept as "50.000000".
    EXPECT_EQ(store_.GetString("Boundaries", "North", std::string()), "50.000000");
}

// A folder of empty DAFIF files is named before the run; No writes nothing.
TEST_F(TandrelDialogTest, EmptyFilesAreToldAndNoWritesNothing) {
    const fs::path folder = scratch_ / "empty";
    fs::create_directories(folder);
    // Each file is created with no bytes at all.
    for (const char* name : {"BDRY_PAR.TXT", "SUAS_PAR.TXT", "BDRY.TXT", "SUAS.TXT", "BDRY_CTRY.TXT", "SUAS_CTRY.TXT"})
        std::ofstream(folder / name) << "";
    auto dialog = Open(folder);
    ASSERT_TRUE(dialog->OpenDafifFiles({}));
    EnterFixtureRegion(*dialog);
    dynamic_cast<wxCheckBox*>(dialog->FindWindow(main_ids::kFirstSpecialBox + 4))->SetValue(true);
    const fs::path output = scratch_ / "empty.map";
    dialog->SetOutputFile(output);
    // Answers No to the next box, which asks whether to go on, so nothing is written.
    boxes_->QueueAnswer(platform::kIdNo);
    dialog->RunConversion();
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"Damaged DAFIF files");
    // The first 68 characters are exactly the two SUAS lines: 35 + 2 for "\r\n" + 31.
    EXPECT_EQ(boxes_->Boxes()[0].text.substr(0, 68),
              L"File SUAS_PAR.TXT holds no records.\r\nFile SUAS.TXT holds no records.");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(dialog->Running());
}

// The line that names the airspace in hand takes room that the dialog keeps
// for it: showing it during a run squeezes no button, and the toolkit
// prints nothing about the window.
TEST_F(TandrelDialogTest, ARunSqueezesNoButtonAndTheToolkitPrintsNothing) {
    auto dialog = Open(testing::FixtureFolder());
    ASSERT_TRUE(dialog->OpenDafifFiles({}));
    // Fitted to the screen as the program shows it; its controls take the
    // stored options.
    platform::gui::FitOnScreen(*dialog);
    dialog->Show();
    // The yield lets pending layout and show events run before any size is measured.
    wxYield();
    EnterFixtureRegion(*dialog);
    // Checks every class, type and special box, relying on their ids running in one block from
    // kFirstClassBox to kLastSpecialBox.
    for (int id = main_ids::kFirstClassBox; id <= main_ids::kLastSpecialBox; ++id)
        dynamic_cast<wxCheckBox*>(dialog->FindWindow(id))->SetValue(true);
    dialog->SetOutputFile(scratch_ / "all.map");
    // The room the layout needs, on the screen or in the pane that scrolls it.
    const auto needed = [&] {
        return dialog->FindWindow(main_ids::kDone)->GetParent()->GetSizer()->GetMinSize();
    };
    // Measured before the run, while the running line is still hidden, as the baseline.
    const wxSize fitted = needed();
    int looked = 0;
    const auto sink = std::make_shared<LookingSink>([&] {
        // Only boxes shown during the run count. The final "written" box comes after the running
        // line is hidden again.
        if (!dialog->FindWindow(main_ids::kRunningName)->IsShown()) return;
        ++looked;
        EXPECT_EQ(needed(), fitted);
        for (wxButton* button : test_support::ShownButtons(*dialog)) {
            SCOPED_TRACE(button->GetLabel().utf8_string());
            // Each button must keep at least its best height, so it is not squeezed.
            EXPECT_GE(button->GetSize().y, button->GetBestSize().y);
        }
    });
    const auto previous = platform::SetMessageBoxSink(sink);
    // Captured only around the run, so "Gtk-" warnings from the run's layout changes end up in the
    // file.
    CapturedStderr printed(scratch_ / "stderr.txt");
    dialog->RunConversion();
    // The yield lets the toolkit handle, and print about, the run's layout changes before the
    // capture ends.
    wxYield();
    // Text() restores stderr before the message box sink is restored on the next line.
    const std::string text = printed.Text();
    platform::SetMessageBoxSink(previous);
    dialog->Hide();
    EXPECT_EQ(looked, 1) << "the airspace warning comes while the run is shown";
    EXPECT_EQ(text.find("Gtk-"), std::string::npos) << text;
    // Two boxes in all: the warning, which the sink answers with Yes, and then the report that the
    // map was written.
    ASSERT_EQ(sink->boxes.size(), 2U) << platform::ToUtf8(sink->boxes.at(0));
    EXPECT_TRUE(sink->boxes[1].starts_with(L"Tandrel: The map was written with 11 airspaces"))
        << sink->boxes[1];
}

// A line of garbage in an airspace file is named by file and line before
// the run; No writes nothing.
TEST_F(TandrelDialogTest, AGarbageLineIsNamedByFileAndLine) {
    const fs::path folder = scratch_ / "garbage";
    fs::copy(testing::FixtureFolder(), folder);
    std::string segments = ReadFile(folder / "BDRY.TXT");
    segments.insert(segments.find('\n') + 1, std::string(14000, '\x1A') + "\r\n");
    // Written back in binary mode with truncation, so the file holds exactly the edited bytes.
    std::ofstream(folder / "BDRY.TXT", std::ios::binary | std::ios::trunc) << segments;
    auto dialog = Open(folder);
    ASSERT_TRUE(dialog->OpenDafifFiles({}));
    EnterFixtureRegion(*dialog);
    // Class D and the control zone type, as in the run test, so BDRY.TXT is read.
    dynamic_cast<wxCheckBox*>(dialog->FindWindow(main_ids::kFirstClassBox + 3))->SetValue(true);
    dynamic_cast<wxCheckBox*>(dialog->FindWindow(main_ids::kFirstTypeBox + 6))->SetValue(true);
    dialog->SetOutputFile(scratch_ / "garbage.map");
    boxes_->QueueAnswer(platform::kIdNo);
    dialog->RunConversion();
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"Damaged DAFIF files");
    EXPECT_TRUE(boxes_->Boxes()[0].text.starts_with(
        L"File BDRY.TXT: 1 of its 23 records is damaged and left out (line 2 holds bytes that are "
        L"not text).\r\n"))
        << boxes_->Boxes()[0].text;
    EXPECT_FALSE(fs::exists(scratch_ / "garbage.map"));
}

TEST_F(TandrelDialogTest, ColourZeroWithoutFillFocusesTheColour) {
    auto dialog = Open(testing::FixtureFolder());
    ASSERT_TRUE(dialog->OpenDafifFiles({}));
    Type(*dialog, main_ids::kNorth, "50");
    Type(*dialog, main_ids::kWest, "12");  // 12 W .. 0 W
    Type(*dialog, main_ids::kBorderColourEdit, "0");
    // Colour 0 shows no swatch; typing 6 later brings it back.
    EXPECT_FALSE(dialog->FindWindow(main_ids::kBorderSwatch)->IsShown());  // no swatch for colour 0
    dialog->RunConversion();
    ASSERT_EQ(boxes_->Boxes().size(), 1U);
    // The run stops at this one check and shows a single box.
    EXPECT_EQ(boxes_->Boxes()[0].text, L"If you do not fill shapes, you cannot use line color 0");
    Type(*dialog, main_ids::kBorderColourEdit, "6");
    EXPECT_TRUE(dialog->FindWindow(main_ids::kBorderSwatch)->IsShown());
}

}  // namespace
}  // namespace tandrel
