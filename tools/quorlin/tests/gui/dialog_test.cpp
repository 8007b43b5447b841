// Quorlin's dialogs under a display: the main dialog for every input type,
// a conversion driven through it, the busy rule, and the small dialogs with
// their checks. Screenshots go to <build>/screenshots for review.
#include "tools/quorlin/gui/quorlin_dialog.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <memory>

#include "platform/gui/bundle_entry_points.h"
#include "platform/gui/resource_bundle.h"
#include "platform/gui/screenshot.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "testing/scratch_folder.h"
#include "testing/tool_window_test.h"
#include "testing/wx_test_app.h"
#include "tools/quorlin/grid_files.h"
#include "tools/quorlin/gui/quorlin_forms.h"
#include "tools/quorlin/resources/ids/quorlin.h"
#include "tools/quorlin/tests/quorlin_test_support.h"

namespace quorlin {
namespace {

namespace fs = std::filesystem;
namespace e00_ids = xrc::quorlin::e00_page;
namespace form_ids = xrc::quorlin::input_form_template;
namespace main_ids = xrc::quorlin::main_dialog;
namespace threshold_ids = xrc::quorlin::thresholds_template;

// The path is joined at compile time, so KV_BINARY_DIR has to expand to a string literal; every
// screenshot below is saved under this folder.
const fs::path kShots = KV_BINARY_DIR "/screenshots";

// Tests use scratch_ for their input and output files and store_ for the settings the dialogs read
// and write. They also use boxes_, whose Boxes() lists the message boxes raised so far and whose
// QueueAnswer sets the reply to the next one.
class QuorlinDialogTest : public test_support::ToolWindowTest {
  protected:
    QuorlinDialogTest() : ToolWindowTest("kv-quorlin-gui") {}

    // The dialog has no parent and shares store_ with the test. EXPECT is used rather than ASSERT
    // because gtest's ASSERT macros only compile in functions returning void. InitDialog runs here
    // so every test starts from filled-in controls.
    std::unique_ptr<CQuorlinDlg> Open() {
        auto dialog = std::make_unique<CQuorlinDlg>(nullptr, store_);
        EXPECT_TRUE(dialog->Loaded());
        dialog->InitDialog();
        return dialog;
    }

    // A failed ASSERT returns from this helper only, so the test goes on. The streamed id says
    // which control was missing. wxTextCtrl::SetValue also sends the text-change event, as typing
    // would.
    void Type(wxWindow& window, int id, const char* text) {
        auto* edit = dynamic_cast<wxTextCtrl*>(window.FindWindow(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(text);
    }

    // A hypsography layer with nothing but its bounds table.
    fs::path ChartLayer() {
        // The 16-character table name is padded to a fixed 32-character field, so the header
        // fields appended after it start at their own columns.
        std::string name = "EUROPE_HYNET.BND";
        name.resize(32, ' ');
        std::string text = "EXP  0 /DATA/EUROPE_HYNET.E00\nIFO  2\n" + name + "XX   4   4  16         1\n";
        // Column starts at 1 and steps by 4, giving 1, 5, 9 and 13; column / 4 + 1 numbers the
        // items, e.g. 9 / 4 + 1 = 3 for XMAX.
        int column = 1;
        for (const char* item : {"XMIN", "YMIN", "XMAX", "YMAX"}) {
            std::string line = item;
            line.resize(16, ' ');
            text += line + platform::FormatC("  4-1%4d4-1  12 3 60-1  -1  -1-1                %4d-\n",
                                             column, column / 4 + 1);
            column += 4;
        }
        // The bounds follow the item order XMIN, YMIN, XMAX, YMAX: west 6.5, south 45.5, east 8.5,
        // north 47.5, which the type loop checks.
        text += " 6.5000000E+00 4.5500000E+01 8.5000000E+00 4.7500000E+01\nEOI\nEOS\n";
        return scratch_.Write("europe_hynet.e00", text);
    }

    fs::path AsciiGrid(int rows) {
        std::string text = "ncols 3\nnrows " + std::to_string(rows) + "\nxllcorner 7\nyllcorner 46\ncellsize 0.1\nNODATA_value -9999\n";
        // Row r holds 100 * r, 200 and the NODATA value, so every row has one missing cell in its
        // third column.
        for (int r = 0; r < rows; ++r) text += std::to_string(100 * r) + " 200 -9999\n";
        return scratch_.Write("grid.asc", text);
    }
};

TEST_F(QuorlinDialogTest, EachInputTypeLaysOutTheDialog) {
    auto dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), "Morvist");
    EXPECT_TRUE(dialog->GetIcon().IsOk());
    scratch_.Write("alps.hdr", "left_map_x =7\nright_map_x =8\nupper_map_y =47\nlower_map_y =46\n"
                               "number_of_rows =2\nnumber_of_columns =2\nelev_m_min =100\nelev_m_max =200\n");
    // The inputs are ordered so that inputs[type - 1] is expected to give input type 'type'.
    // alps.bin holds 8 zero bytes, which is four 2-byte samples for the 2 x 2 grid declared in
    // alps.hdr.
    const fs::path inputs[] = {scratch_.Write("alps.bin", std::string(8, '\0')), scratch_.Write("pic.bmp", ""),
                               scratch_.Write("alps_0150.plt", ""), ChartLayer(),
                               AsciiGrid(2)};
    for (int type = 1; type <= 5; ++type) {
        dialog->ChooseInput(inputs[type - 1]);
        EXPECT_EQ(dialog->Model().state.inputType, type);
        EXPECT_TRUE(platform::gui::SaveScreenshot(*dialog, kShots / ("quorlin_type" + std::to_string(type) + ".png")));
        // Only the layer from ChartLayer is checked for the fill box, the map-file button label
        // and the bounds read from its table.
        if (type == kChartLayer) {
            EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dialog->FindWindow(main_ids::kFillClosed))
                            ->GetValue());  // a hypsography network fills
            EXPECT_EQ(dialog->FindWindow(main_ids::kSetOutputFile)->GetLabel(), "Set Map File");
            EXPECT_EQ(dialog->FindWindow(main_ids::kNorthText)->GetLabel(),
                      "47.500N");  // from the layer's bounds table
            EXPECT_EQ(dialog->Model().state.outputBounds.west, 6.5);
        }
    }
    // Going back to the grid shows north from upper_map_y (47) and the highest value from
    // elev_m_max (200).
    dialog->ChooseInput(inputs[0]);
    EXPECT_TRUE(dialog->FindWindow(main_ids::kExtract)->IsShown());  // Extract for a complete grid
    EXPECT_EQ(dialog->FindWindow(main_ids::kNorthText)->GetLabel(), "47.000N");
    EXPECT_EQ(dialog->FindWindow(main_ids::kHighest)->GetLabel(), "200");
    // SetValue on a checkbox sends no event, so a wxEVT_CHECKBOX with SetInt(1) is processed by
    // hand to run the dialog's handler. That handler is what renames the output, from the input
    // stem and the threshold padded to four digits: alps + 300 gives alps_0300.bmp.
    dynamic_cast<wxCheckBox*>(dialog->FindWindow(main_ids::kThreshold))->SetValue(true);
    Type(*dialog, main_ids::kThresholdEdit, "300");
    wxCommandEvent check(wxEVT_CHECKBOX, main_ids::kThreshold);
    check.SetInt(1);
    dialog->GetEventHandler()->ProcessEvent(check);
    EXPECT_EQ(dialog->Model().state.outputPath, scratch_ / "alps_0300.bmp");
    EXPECT_FALSE(dialog->FindWindow(main_ids::kExtract)->IsShown());
    EXPECT_TRUE(dialog->FindWindow(main_ids::kCornerContinuous)->IsShown());
}

TEST_F(QuorlinDialogTest, AConversionThroughTheDialogWritesItsFiles) {
    auto dialog = Open();
    dialog->ChooseInput(AsciiGrid(3));
    dialog->ChooseOutput(scratch_ / "out.bin");
    Type(*dialog, main_ids::kReplacement, "-7");
    dynamic_cast<wxCheckBox*>(dialog->FindWindow(main_ids::kReplaceMissing))->SetValue(true);
    dialog->Convert();
    // gtest only builds the streamed message when the check fails, so Boxes()[0] is read only when
    // a box exists.
    EXPECT_TRUE(boxes_->Boxes().empty()) << boxes_->Boxes()[0].text;
    // A 3-row grid from AsciiGrid has 9 cells at 2 bytes each, which makes 18 bytes.
    EXPECT_EQ(testing::ReadBytes(scratch_ / "out.bin").size(), 18u);
    // Sample 2 is row 0's third cell, the NODATA one, so it holds the replacement -7.
    EXPECT_EQ(SampleAt(testing::ReadBytes(scratch_ / "out.bin"), 2, true), -7);
    EXPECT_TRUE(fs::exists(scratch_ / "out.hdr"));
    // The replacement is stored as an unsigned setting, so -7 is compared after the same cast.
    EXPECT_EQ(store_.GetInt("Settings", "replaceMissingValue", 0), static_cast<std::uint32_t>(-7));

    // Bad numbers are refused before anything starts.
    Type(*dialog, main_ids::kReplacement, "40000");
    // The earlier output is removed so that its absence afterwards shows the refused run wrote
    // nothing.
    fs::remove(scratch_ / "out.bin");
    dialog->Convert();
    EXPECT_FALSE(fs::exists(scratch_ / "out.bin"));
    EXPECT_EQ(boxes_->Boxes().size(), 1u);
}

TEST_F(QuorlinDialogTest, ARetrievalErrorIsShownInABoxCaptionedFileError) {
    std::string text = testing::ReadBytes(testing::DataFolder() / "e00/hynet.e00");
    const std::string last = "          4         14";  // the record of arc 4 renumbered
    // Only the arc number changes; the rest of the record keeps its columns.
    text.replace(text.find(last), last.size(), "          9         14");
    auto dialog = Open();
    dialog->ChooseInput(scratch_.Write("hynet.e00", text));
    dialog->Model().state.resetOutputBounds = false;
    dialog->Convert();
    ASSERT_EQ(boxes_->Boxes().size(), 1u);
    EXPECT_EQ(boxes_->Boxes()[0].text, L"Error in data retrieval (line 921)");
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"File Error");
    // A failed retrieval leaves no map and clears the progress label.
    EXPECT_FALSE(fs::exists(scratch_ / "hynet.map"));
    EXPECT_EQ(dialog->FindWindow(main_ids::kProgress)->GetLabel(), "");
}

// A grid without its xllcorner line is refused in a box naming the file and
// the line; an E00 layer whose table is cut short is asked about, and No
// writes nothing.
TEST_F(QuorlinDialogTest, DamagedInputsAreToldInBoxes) {
    auto dialog = Open();
    dialog->ChooseInput(scratch_.Write("nox.asc", "ncols 2\nnrows 1\nyllcorner 46\ncellsize 1\nNODATA_value -9\n1 2\n"));
    dialog->Convert();
    ASSERT_EQ(boxes_->Boxes().size(), 1u);
    EXPECT_EQ(boxes_->Boxes()[0].text,
              L"Error Reading Data file header\n\nFile: nox.asc\nIts header gives no \"xllcorner\" value.");
    EXPECT_FALSE(fs::exists(scratch_ / "nox.bin"));
    EXPECT_FALSE(fs::exists(scratch_ / "nox.hdr"));

    std::string text = testing::ReadBytes(testing::DataFolder() / "e00/rdline.e00");
    // The text is cut just before the last arc's table record, so the layer ends inside its table.
    text.resize(text.find("          6          7"));  // the last arc's table record
    dialog->ChooseInput(scratch_.Write("rdline.e00", text));
    dialog->Model().state.resetOutputBounds = false;
    // The box from the first input is still listed, so the count is taken relative to it.
    const std::size_t before = boxes_->Boxes().size();
    // The reply is queued before Convert because the question is answered from the queue while
    // Convert runs.
    boxes_->QueueAnswer(platform::kIdNo);
    dialog->Convert();
    ASSERT_EQ(boxes_->Boxes().size(), before + 1);
    EXPECT_EQ(boxes_->Boxes().back().caption, L"Damaged input file");
    EXPECT_FALSE(fs::exists(scratch_ / "rdline.map"));
    EXPECT_EQ(dialog->FindWindow(main_ids::kProgress)->GetLabel(), "");
}

// The close box, or Exit (reading "Cancel" meanwhile), during a conversion
// cancels it: the old output stays whole, and a second Convert is refused.
TEST_F(QuorlinDialogTest, CloseOrCancelStopsAConversionAndASecondConvertIsRefused) {
    auto dialog = Open();
    dialog->Show();
    // 400 rows give a conversion long enough for the queued events to reach the dialog while it
    // runs.
    dialog->ChooseInput(AsciiGrid(400));
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        // Boxes are cleared each round so that exactly one box, the overwrite question about the
        // existing out.bin, is expected.
        boxes_->Clear();
        dialog->ChooseOutput(scratch_.Write("out.bin", "old"));
        wxString exitLabel;
        // Waiting in the queue, they arrive while the conversion pumps events.
        if (closeBox) {
            dialog->GetEventHandler()->QueueEvent(new wxCloseEvent(wxEVT_CLOSE_WINDOW, dialog->GetId()));
        } else {
            // This call is queued before the Exit click, so it runs first, during the conversion,
            // and records the label the button shows then.
            dialog->GetEventHandler()->CallAfter(
                [&] { exitLabel = dialog->FindWindow(main_ids::kExit)->GetLabel(); });
            dialog->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_BUTTON, main_ids::kExit));
        }
        // This second Convert click arrives while the first conversion is busy, so it has to be
        // refused.
        dialog->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_BUTTON, main_ids::kConvert));
        dialog->Convert();
        ASSERT_EQ(boxes_->Boxes().size(), 1u);  // the one overwrite question
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(testing::ReadBytes(scratch_ / "out.bin"), "old");
        EXPECT_FALSE(fs::exists(scratch_ / "out.hdr"));
        if (!closeBox) {
            EXPECT_EQ(exitLabel, "Cancel");
        }
        EXPECT_EQ(dialog->FindWindow(main_ids::kExit)->GetLabel(), "Exit");
        EXPECT_TRUE(dialog->FindWindow(main_ids::kConvert)->IsEnabled());
        EXPECT_TRUE(dialog->FindWindow(main_ids::kGetDataFile)->IsEnabled());
        EXPECT_EQ(dialog->FindWindow(main_ids::kProgress)->GetLabel(), "");
    }
    // After both rounds the dialog is idle, so a close request succeeds.
    EXPECT_TRUE(dialog->RequestClose());
}

TEST_F(QuorlinDialogTest, SmallDialogsCheckWhatIsTyped) {
    CThresholdsDlg levels(nullptr, store_);
    ASSERT_TRUE(levels.Loaded());
    // The store starts empty, so 75 is the level the dialog shows by itself.
    EXPECT_EQ(levels.FindWindow(threshold_ids::kFirstCurrentLevel)->GetLabel(), "75");
    EXPECT_TRUE(platform::gui::SaveScreenshot(levels, kShots / "quorlin_thresholds.png"));
    // The third level edit takes 150, which breaks the monotonic order; 310 then restores it and
    // is saved under tl2.
    Type(levels, threshold_ids::kFirstLevel + 2, "150");
    EXPECT_FALSE(levels.Accept());
    ASSERT_EQ(boxes_->Boxes().size(), 1u);
    EXPECT_EQ(boxes_->Boxes()[0].text, L"Thresholds have to change monotonically");
    EXPECT_EQ(boxes_->Boxes()[0].caption, L"Elevation error");
    Type(levels, threshold_ids::kFirstLevel + 2, "310");
    EXPECT_TRUE(levels.Accept());
    EXPECT_EQ(store_.GetInt("colors", "tl2", 0), 310u);

    CInputFormDlg number(nullptr, CInputFormDlg::kNumber, "Enter median altitude for this color");
    ASSERT_TRUE(number.Loaded());
    number.number = 150;
    number.ShowValues();
    EXPECT_EQ(number.GetTitle(), "Input number");
    EXPECT_TRUE(platform::gui::SaveScreenshot(number, kShots / "quorlin_input_number.png"));

    CInputFormDlg corner(nullptr, CInputFormDlg::kCoordinates, "\nEnter NORTH-WEST corner coordinates");
    ASSERT_TRUE(corner.Loaded());
    // A negative latitude selects South and a positive longitude selects East; -45.5 becomes 45
    // degrees 30 minutes south.
    corner.coordinates = SplitCoordinates({-45.5, 7.25});
    corner.ShowValues();
    EXPECT_TRUE(dynamic_cast<wxRadioButton*>(corner.FindWindow(form_ids::kSouth))->GetValue());
    EXPECT_TRUE(dynamic_cast<wxRadioButton*>(corner.FindWindow(form_ids::kEast))->GetValue());
    EXPECT_TRUE(platform::gui::SaveScreenshot(corner, kShots / "quorlin_input_coordinates.png"));
    Type(corner, form_ids::kLatMinutes, "-1");
    EXPECT_FALSE(corner.Accept());
    EXPECT_EQ(boxes_->Boxes().back().text, L"All numbers must be positive");
    // Thirty minutes restores 45 degrees 30 minutes south, which joins back to -45.5.
    Type(corner, form_ids::kLatMinutes, "30");
    EXPECT_TRUE(corner.Accept());
    ASSERT_TRUE(JoinCoordinates(corner.coordinates));
    EXPECT_DOUBLE_EQ(JoinCoordinates(corner.coordinates)->latitude, -45.5);
}

TEST_F(QuorlinDialogTest, OptionsSheetKeepsItsPages) {
    QuorlinOptions options;
    COptionsSheet sheet(nullptr, store_, options);
    ASSERT_TRUE(sheet.Loaded());
    EXPECT_EQ(sheet.GetTitle(), "Program Options");
    EXPECT_TRUE(platform::gui::SaveScreenshot(sheet, kShots / "quorlin_options_e00.png"));
    sheet.SelectPage(1);
    EXPECT_TRUE(platform::gui::SaveScreenshot(sheet, kShots / "quorlin_options_landcover.png"));
    sheet.SelectPage(0);
    // 17 is refused as a lakes colour, so Accept fails until the page is reset.
    Type(sheet, e00_ids::kLakesColour, "17");
    EXPECT_FALSE(sheet.Accept());
    wxCommandEvent reset(wxEVT_BUTTON, e00_ids::kResetE00);
    // The click is processed on the button's own handler, as a real click would be. The reset
    // values include a quad size of 2, checked after Accept.
    sheet.FindWindow(e00_ids::kResetE00)->GetEventHandler()->ProcessEvent(reset);
    Type(sheet, e00_ids::kRiversColour, "0");  // rivers take any number
    EXPECT_TRUE(sheet.Accept());
    EXPECT_EQ(store_.GetInt("E00Options", "quadSize", 0), 2u);
    // The default passed here is 9, so reading 0 shows that the rivers colour was stored.
    EXPECT_EQ(store_.GetInt("colors", "riversColor", 9), 0u);
    // SetLandCover writes to the store at once, so no Accept is needed before the check.
    sheet.SetLandCover(14, 0x00FF00);
    EXPECT_EQ(store_.GetInt("LandCovers", "color14", 0), 0x00FF00u);
}

}  // namespace
}  // namespace quorlin
