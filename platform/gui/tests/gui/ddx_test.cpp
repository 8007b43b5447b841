/*
 * Tests the DDX_/DDV_ exchange. UpdateData with save false writes members into a dialog's
 * controls, and with save true reads them back. The calls run in order, and the first field that
 * fails stops the rest. A failure shows one prompt and returns focus to the failing field, with
 * its text selected. The fixture builds a real, shown dialog holding text fields, a three-state
 * check box, two radio groups, a combo box and a choice. ScopedRecordingSink records message boxes
 * instead of showing them, and GtkProbe tells where keyboard focus lies.
 */
#include "platform/gui/ddx.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <chrono>
#include <string>

#include "platform/gui/event_pump.h"
#include "testing/gtk_probe.h"
#include "testing/wx_test_app.h"
#include "platform/message_box.h"

namespace platform::gui {
namespace {

using namespace std::chrono_literals;

// kFloat to kText run 1001 to 1007 without a gap, so the fixture's loop makes one text field for
// each of them.
enum Id : int {
    kFloat = 1001,
    kInt,
    kUInt,
    kByte,
    kShort,
    kDouble,
    kText,
    kCheck = 1010,
    kRadio = 1020,  // 1020..1022 are one group
    kOtherRadio = 1023,
    kCombo = 1030,
    kChoice = 1031,
    // No control carries this id.
    kMissing = 9999,
};

// The defaults sit at edges. u is above INT_MAX, b is above 127, s is negative, and d needs all 15
// digits. check = 2 is the undetermined state, radio = 1 is the second button, and choice = 2 is
// the last item.
struct Members {
    float f = 0.1f;
    int i = 7;
    unsigned u = 4000000000u;
    std::uint8_t b = 200;
    std::int16_t s = -5;
    double d = 1.0 / 3.0;
    std::wstring text = L"ASK 21";
    int check = 2;
    int radio = 1;
    int choice = 2;
};

// The order matters for the failure test: kFloat comes before kInt and is still taken, while
// kDouble comes after it and is not. kCombo has no exchange here.
void ExchangeAll(CDataExchange* pDX, Members& m) {
    DDX_TextFloat(pDX, kFloat, m.f);
    DDX_TextInt(pDX, kInt, m.i);
    DDX_TextUInt(pDX, kUInt, m.u);
    DDX_TextByte(pDX, kByte, m.b);
    DDX_TextShort(pDX, kShort, m.s);
    DDX_TextDouble(pDX, kDouble, m.d);
    DDX_TextString(pDX, kText, m.text);
    DDX_Check(pDX, kCheck, m.check);
    DDX_Radio(pDX, kRadio, m.radio);
    DDX_CBIndex(pDX, kChoice, m.choice);
}

class DdxTest : public ::testing::Test {
  protected:
    DdxTest() {
        auto* sizer = new wxBoxSizer(wxVERTICAL);  // sizers and controls belong to the dialog
        for (int id = kFloat; id <= kText; ++id)
            sizer->Add(new wxTextCtrl(dialog_, id));
        sizer->Add(new wxCheckBox(dialog_, kCheck, "three states", wxDefaultPosition, wxDefaultSize,
                                  wxCHK_3STATE));
        for (int id = kRadio; id <= kOtherRadio; ++id)
            sizer->Add(new wxRadioButton(dialog_, id, "radio", wxDefaultPosition, wxDefaultSize,
                                         id == kRadio || id == kOtherRadio ? wxRB_GROUP : 0));
        // "ABC" and "abd" share a prefix in different case, which the combo-box prefix test relies
        // on.
        const wxString items[] = {"Alpha", "ABC", "abd"};
        sizer->Add(new wxComboBox(dialog_, kCombo, "", wxDefaultPosition, wxDefaultSize, 3, items));
        sizer->Add(new wxChoice(dialog_, kChoice, wxDefaultPosition, wxDefaultSize, 3, items));
        dialog_->SetSizerAndFit(sizer);
        // The dialog is shown and events are run so that the toolkit realises the controls before
        // any focus check.
        dialog_->Show();
        ProcessEventsFor(50ms);
    }
    ~DdxTest() override { dialog_->Destroy(); }

    // save false loads `members` into the controls, and save true reads the controls into
    // `members`. Returns UpdateData's result.
    bool Exchange(bool save, Members& members) {
        return UpdateData(*dialog_, save, [&](CDataExchange* pDX) { ExchangeAll(pDX, members); });
    }
    // ChangeValue sets the text without sending a text event.
    void SetText(int id, const std::wstring& text) { Text(id)->ChangeValue(text); }
    // Null when the control with this id is not a text control.
    wxTextCtrl* Text(int id) const { return dynamic_cast<wxTextCtrl*>(dialog_->FindWindow(id)); }
    std::wstring TextOf(int id) const { return Text(id)->GetValue().ToStdWstring(); }
    template <typename Control>
    Control* Find(int id) const {
        return dynamic_cast<Control*>(dialog_->FindWindow(id));
    }
    // The recorded prompts' texts, in the order they were shown.
    std::vector<std::wstring> Prompts() const {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes_->Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // Made in the member initialiser, so it exists before the constructor body adds controls to
    // it.
    wxDialog* dialog_ = new wxDialog(nullptr, wxID_ANY, "exchange");  // wx owns it
    ScopedRecordingSink boxes_;
    test_support::GtkProbe gtk_;
};

TEST_F(DdxTest, LoadWritesTheCFormAndSaveReadsItBack) {
    Members original;
    ASSERT_TRUE(Exchange(false, original));
    EXPECT_EQ(TextOf(kFloat), L"0.1");
    EXPECT_EQ(TextOf(kInt), L"7");
    EXPECT_EQ(TextOf(kUInt), L"4000000000");
    EXPECT_EQ(TextOf(kByte), L"200");
    EXPECT_EQ(TextOf(kShort), L"-5");
    // 1/3 loads with 15 significant digits.
    EXPECT_EQ(TextOf(kDouble), L"0.333333333333333");
    // check = 2 loads as the third state.
    EXPECT_EQ(Find<wxCheckBox>(kCheck)->Get3StateValue(), wxCHK_UNDETERMINED);
    // radio = 1 selects the second button of the group, id 1021.
    EXPECT_TRUE(Find<wxRadioButton>(kRadio + 1)->GetValue());
    EXPECT_EQ(Find<wxChoice>(kChoice)->GetSelection(), 2);

    // Every member starts at a value different from the loaded one, so each one that matches
    // afterwards was read from its control.
    Members saved{.f = 0,
                  .i = 0,
                  .u = 0,
                  .b = 0,
                  .s = 0,
                  .d = 0,
                  .text = L"",
                  .check = 0,
                  .radio = -1,
                  .choice = -1};
    ASSERT_TRUE(Exchange(true, saved));
    EXPECT_EQ(saved.f, original.f);
    EXPECT_EQ(saved.i, original.i);
    EXPECT_EQ(saved.u, original.u);
    EXPECT_EQ(saved.b, original.b);
    EXPECT_EQ(saved.s, original.s);
    // Fifteen digits do not give back 1/3 exactly, so only nearness is checked.
    EXPECT_NEAR(saved.d, original.d, 1e-15);
    EXPECT_EQ(saved.text, original.text);
    EXPECT_EQ(saved.check, 2);
    EXPECT_EQ(saved.radio, 1);
    EXPECT_EQ(saved.choice, 2);
    EXPECT_TRUE(boxes_->Boxes().empty());
}

TEST_F(DdxTest, FullWidthTypingIsFolded) {
    Members members;
    ASSERT_TRUE(Exchange(false, members));
    // The full-width digits U+FF11 and U+FF12 fold to "12".
    SetText(kInt, L"\uFF11\uFF12");
    SetText(kText, L"\uFF21\uFF33\uFF2B\u3000\uFF12\uFF11");  // the ideographic space stays
    ASSERT_TRUE(Exchange(true, members));
    EXPECT_EQ(members.i, 12);
    EXPECT_EQ(members.text, L"ASK\u300021");
}

TEST_F(DdxTest, AFailedSaveShowsThePromptFocusesTheFieldAndStops) {
    Members members;
    ASSERT_TRUE(Exchange(false, members));
    // "7a" fails the integer parse.
    SetText(kInt, L"7a");
    SetText(kDouble, L"2.5");  // after the failing field: not taken
    SetText(kFloat, L"0.5");   // before it: taken
    // Focus is moved away first, so the later check proves that the failed save moved it back.
    Find<wxCheckBox>(kCheck)->SetFocus();
    ASSERT_FALSE(gtk_.IsFocusInItsWindow(*Text(kInt)));
    EXPECT_FALSE(Exchange(true, members));
    long from = 0, to = 0;
    Text(kInt)->GetSelection(&from, &to);
    // "7a" has two characters, so the whole text is selected.
    EXPECT_EQ(to - from, 2);  // the whole text is selected
    EXPECT_EQ(Prompts(), std::vector<std::wstring>{L"Please enter an integer."});
    const auto box = boxes_->Boxes().at(0);
    EXPECT_EQ(box.style, mb::kOk | mb::kIconExclamation);
    EXPECT_EQ(box.owner, dialog_);
    EXPECT_EQ(members.f, 0.5f);
    EXPECT_EQ(members.d, 1.0 / 3.0);
    // Focus arrives in the toolkit's own time, so the check waits up to two seconds.
    EXPECT_TRUE(ProcessEventsUntil([&] { return gtk_.IsFocusInItsWindow(*Text(kInt)); }, 2s));
}

TEST_F(DdxTest, EachTypeHasItsPrompt) {
    struct Case {
        int id;
        const wchar_t* text;
        const wchar_t* prompt;
    };
    // 2147483648 is INT_MAX + 1, 40000 is above a short's 32767, -1 is negative for unsigned, and
    // 300 is above a byte's 255.
    const Case cases[] = {
        {kFloat, L"abc", L"Please enter a number."},
        {kDouble, L"inf", L"Please enter a number."},
        {kInt, L"2147483648", L"Please enter an integer."},
        {kShort, L"40000", L"Please enter an integer."},
        {kUInt, L"-1", L"Please enter a positive integer."},
        {kByte, L"300", L"Please enter an integer between 0 and 255."},
    };
    // Each load rewrites every field from fresh Members, so only c.id holds bad text.
    for (const auto& c : cases) {
        Members members;
        ASSERT_TRUE(Exchange(false, members));
        SetText(c.id, c.text);
        // Cleared so that only this case's prompt is counted.
        boxes_->Clear();
        EXPECT_FALSE(Exchange(true, members)) << c.text;
        EXPECT_EQ(Prompts(), std::vector<std::wstring>{c.prompt}) << c.text;
    }
}

TEST_F(DdxTest, RangeChecksTakeTheLastFieldAndOnlyTheFirstFailureShows) {
    // Each DDV_ checks the value its preceding DDX_ has just read.
    const auto check = [&](const std::wstring& intText, const std::wstring& doubleText) {
        SetText(kInt, intText);
        SetText(kDouble, doubleText);
        boxes_->Clear();
        int i = 0;
        double d = 0;
        return UpdateData(*dialog_, true, [&](CDataExchange* pDX) {
            DDX_TextInt(pDX, kInt, i);
            DDV_MinMaxInt(pDX, i, 0, 10);
            DDX_TextDouble(pDX, kDouble, d);
            DDV_MinMaxDouble(pDX, d, 0.5, 2.0);
        });
    };
    // The bounds are inclusive: 10 lies in 0 to 10, and 2 lies in 0.5 to 2.
    EXPECT_TRUE(check(L"10", L"2"));
    Find<wxCheckBox>(kCheck)->SetFocus();
    EXPECT_FALSE(check(L"11", L"2"));
    EXPECT_EQ(Prompts(), std::vector<std::wstring>{L"Please enter an integer between 0 and 10."});
    EXPECT_TRUE(ProcessEventsUntil([&] { return gtk_.IsFocusInItsWindow(*Text(kInt)); }, 2s));
    EXPECT_FALSE(check(L"x", L"9"));  // the parse failure only, no range box after it
    EXPECT_EQ(Prompts(), std::vector<std::wstring>{L"Please enter an integer."});
    // 0.25 lies below 0.5. The prompt writes the bound 2.0 as "2".
    EXPECT_FALSE(check(L"5", L"0.25"));
    EXPECT_EQ(Prompts(), std::vector<std::wstring>{L"Please enter a number between 0.5 and 2."});
    EXPECT_TRUE(ProcessEventsUntil([&] { return gtk_.IsFocusInItsWindow(*Text(kDouble)); }, 2s));

    // 15 characters, more than the limit of 8.
    std::wstring name = L"too long a name";
    const auto saveName = [&] {
        return UpdateData(*dialog_, true, [&](CDataExchange* pDX) {
            DDX_TextString(pDX, kText, name);
            DDV_MaxChars(pDX, name, 8);
        });
    };
    SetText(kText, name);
    EXPECT_FALSE(saveName());
    EXPECT_EQ(Prompts().back(), L"Please enter no more than 8 characters.");

    // A load checks no range, and limits the length of the field.
    EXPECT_TRUE(UpdateData(*dialog_, false, [&](CDataExchange* pDX) {
        DDV_MinMaxInt(pDX, 99, 0, 10);
        DDX_TextString(pDX, kText, name);
        DDV_MaxChars(pDX, name, 8);
    }));
    EXPECT_LE(TextOf(kText).size(), 8u);
}

// Each type's exchange within a range: the value typed inside it is taken,
// one outside it refused with one prompt.
TEST_F(DdxTest, ExchangesWithinARangeTakeOnlyValuesInsideIt) {
    // Every case's lambda exchanges into this same `m`.
    Members m;
    const struct {
        int id;
        std::wstring inside;
        std::wstring outside;
        std::function<void(CDataExchange*)> exchange;
    } cases[] = {
        {kFloat, L"2.5", L"2.6", [&](auto* pDX) { DDX_TextInRange(pDX, kFloat, m.f, 0.0F, 2.5F); }},
        {kDouble, L"0.5", L"0.4", [&](auto* pDX) { DDX_TextInRange(pDX, kDouble, m.d, 0.5, 2.0); }},
        {kInt, L"-3", L"11", [&](auto* pDX) { DDX_TextInRange(pDX, kInt, m.i, -3, 10); }},
        {kUInt, L"20", L"1", [&](auto* pDX) { DDX_TextInRange(pDX, kUInt, m.u, 2u, 20u); }},
    };
    for (const auto& c : cases) {
        SetText(c.id, c.inside);
        boxes_->Clear();
        EXPECT_TRUE(UpdateData(*dialog_, true, c.exchange)) << c.inside;
        EXPECT_TRUE(Prompts().empty()) << c.inside;
        // Each value lies just beyond its range: 2.6 > 2.5, 0.4 < 0.5, 11 > 10 and 1 < 2.
        SetText(c.id, c.outside);
        EXPECT_FALSE(UpdateData(*dialog_, true, c.exchange)) << c.outside;
        EXPECT_EQ(Prompts().size(), 1u) << c.outside;
    }
    EXPECT_EQ(m.i, 11);  // a refused value is read all the same, as DDX_ reads it
}

TEST_F(DdxTest, ComboBoxTextSelectsByPrefixOrIsSetAndComesBackFolded) {
    auto* combo = Find<wxComboBox>(kCombo);
    const auto load = [&](std::wstring text) {
        UpdateData(*dialog_, false,
                   [&](CDataExchange* pDX) { DDX_CBStringFolded(pDX, kCombo, text); });
    };
    // "Alpha" does not begin with "ab", so index 1 ("ABC") is chosen: case is ignored.
    load(L"ab");
    EXPECT_EQ(combo->GetSelection(), 1);  // "ABC": the first that begins so, any case
    EXPECT_EQ(combo->GetValue(), "ABC");
    // No item begins with "zz", so the text is set as given.
    load(L"zz");
    EXPECT_EQ(combo->GetValue(), "zz");

    // U+FF41 is the full-width 'a'. It is read back folded to "ab".
    combo->ChangeValue(L"\uFF41b");
    std::wstring saved;
    std::wstring chosen;
    // DDX_CBStringFolded reads a wxChoice's selected text as well.
    Find<wxChoice>(kChoice)->SetSelection(0);
    EXPECT_TRUE(UpdateData(*dialog_, true, [&](CDataExchange* pDX) {
        DDX_CBStringFolded(pDX, kCombo, saved);
        DDX_CBStringFolded(pDX, kChoice, chosen);
    }));
    EXPECT_EQ(saved, L"ab");
    EXPECT_EQ(chosen, L"Alpha");
}

TEST_F(DdxTest, ControlsTheDialogLacksAreLeftAlone) {
    int value = 3;
    wxCheckBox* box = nullptr;
    wxTextCtrl* edit = nullptr;
    EXPECT_TRUE(UpdateData(*dialog_, true, [&](CDataExchange* pDX) {
        // No control has kMissing, so `value` stays 3.
        DDX_TextInt(pDX, kMissing, value);
        DDX_Control(pDX, kCheck, box);
        DDX_Control(pDX, kCheck, edit);  // not a text control
    }));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(box, Find<wxCheckBox>(kCheck));
    EXPECT_EQ(edit, nullptr);
}

}  // namespace
}  // namespace platform::gui
