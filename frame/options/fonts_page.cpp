/*
 * Window for the font options. At construction it builds a FontOptions from the running settings
 * and the language's turn letters, and copies the three sizes and map bold into preview fields.
 * Data exchange moves the values in and out of the controls. Edits to the family, size fields and
 * map-bold box update those preview fields at once and redraw three sample labels. The preview
 * therefore follows typing before anything is validated. OnApply hands the exchanged values to
 * FontOptions::Apply, and the two letter boxes clear each other when checked.
 */
#include "frame/options/fonts_page.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>

#include "platform/settings_store.h"
#include "resources/ids/options_more.h"
#include "resources/ids/strings_options.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::options_more::fonts_page::kFamily;
using xrc::options_more::fonts_page::kFontsPage;
using xrc::options_more::fonts_page::kGuillemets;
using xrc::options_more::fonts_page::kLanguageLetters;
using xrc::options_more::fonts_page::kListOffset;
using xrc::options_more::fonts_page::kListOffsetSpin;
using xrc::options_more::fonts_page::kListPreview;
using xrc::options_more::fonts_page::kMainOffset;
using xrc::options_more::fonts_page::kMainOffsetSpin;
using xrc::options_more::fonts_page::kMainPreview;
using xrc::options_more::fonts_page::kMapBold;
using xrc::options_more::fonts_page::kMapOffset;
using xrc::options_more::fonts_page::kMapOffsetSpin;
using xrc::options_more::fonts_page::kMapPreview;
using xrc::options_more::fonts_page::kNotesBold;
using ids::kIdsMapPreview;
using ids::kIdsListPreview;
using ids::kIdsLeftWord;
using ids::kIdsListPreview;
using ids::kIdsMapPreview;
using ids::kIdsRightWord;
using xrc::options_more::kFamily;
using xrc::options_more::kGuillemets;
using xrc::options_more::kLanguageLetters;
using xrc::options_more::kListOffset;
using xrc::options_more::kListPreview;
using xrc::options_more::kMainOffset;
using xrc::options_more::kMainPreview;
using xrc::options_more::kMapBold;
using xrc::options_more::kMapOffset;
using xrc::options_more::kMapPreview;
using xrc::options_more::kNotesBold;

// Face names are cut to this many characters before a font is made.
constexpr int kFaceLength = 31;

// Each letter is the first character of its bundle word, and an empty word keeps L or R. For
// example, a left word starting with 'L' leaves that side unchanged.
TurnLetters LanguageLetters(const services::StringTable& strings) {
    TurnLetters letters;
    const std::wstring left = strings.Text(kIdsLeftWord);
    const std::wstring right = strings.Text(kIdsRightWord);
    if (!left.empty()) letters.left = static_cast<char16_t>(left[0]);
    if (!right.empty()) letters.right = static_cast<char16_t>(right[0]);
    return letters;
}

// A missing control, or one that is not a check box, is ignored.
void SetChecked(wxWindow* page, int id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(id))) box->SetValue(checked);
}

}  // namespace

// The size is a character height in pixels with width 0. It is at least 1, so zero or negative
// sizes still give a usable font. The Swiss family is the fallback family for the face.
wxFont MakeFont(const wxString& face, int pixels, int weight) {
    wxFont font(wxFontInfo(wxSize(0, std::max(pixels, 1))).FaceName(face.Left(kFaceLength)).Family(wxFONTFAMILY_SWISS));
    font.SetNumericWeight(weight);
    return font;
}

// The preview fields start from the values' absolute sizes and map bold.
COptionsFonts::COptionsFonts(platform::SettingsStore& store, ViewLink& views,
                             core::SharedValue<map::MapFontSettings>& mapFont,
                             core::SharedValue<glide::DisplayTextSettings>& display,
                             core::SharedText& fontFamily, services::StringTable strings)
    : COptionsPage(store, kFontsPage, "Fonts"),
      views_(views),
      mapFont_(mapFont),
      display_(display),
      fontFamily_(fontFamily),
      strings_(std::move(strings)),
      values_(FontOptions::FromRunning(store, LanguageLetters(strings_), mapFont.Get(),
                                       display.Get(), fontFamily.Get())),
      mainSize_(values_.MainSize()),
      mapSize_(values_.MapSize()),
      listSize_(values_.ListSize()),
      mapBold_(values_.mapBold != 0) {
    // Picking a family from the list and typing one both redraw the preview.
    Bind(wxEVT_COMBOBOX, &COptionsFonts::OnFamily, this, kFamily);
    Bind(wxEVT_TEXT, &COptionsFonts::OnFamily, this, kFamily);
    // Every change to a size field reaches OnSize, which uses the control id to tell them apart.
    Bind(wxEVT_TEXT, &COptionsFonts::OnSize, this, kMainOffset);
    Bind(wxEVT_TEXT, &COptionsFonts::OnSize, this, kMapOffset);
    Bind(wxEVT_TEXT, &COptionsFonts::OnSize, this, kListOffset);
    Bind(wxEVT_CHECKBOX, &COptionsFonts::OnMapBold, this, kMapBold);
    // Both letter boxes share one handler so that checking either clears the other.
    Bind(wxEVT_CHECKBOX, &COptionsFonts::OnLetters, this, kGuillemets);
    Bind(wxEVT_CHECKBOX, &COptionsFonts::OnLetters, this, kLanguageLetters);
}

// The language box is shown only when the language has letters of its own, and it is labelled with
// the two words.
void COptionsFonts::OnInitDialog() {
    Show(kNotesBold, true);
    Show(kLanguageLetters, values_.letters.Offered());
    if (values_.letters.Offered()) {
        const std::wstring label =
            strings_.Text(kIdsLeftWord) + L" / " + strings_.Text(kIdsRightWord);
        SetLabel(kLanguageLetters, label);
    }
    // The family list holds the installed faces, sorted, but the field still accepts any typed
    // name.
    if (auto* families = dynamic_cast<wxComboBox*>(FindWindow(kFamily))) {
        wxArrayString faces = wxFontEnumerator::GetFacenames();
        faces.Sort();
        families->Set(faces);
    }
    // Each spin's range matches the range its field is validated against below.
    SetSpin(kMainOffsetSpin, FontOptions::kMainRange.minimum, FontOptions::kMainRange.maximum,
            values_.mainOffset, kMainOffset);
    SetSpin(kMapOffsetSpin, FontOptions::kMapRange.minimum, FontOptions::kMapRange.maximum,
            values_.mapOffset, kMapOffset);
    SetSpin(kListOffsetSpin, FontOptions::kListRange.minimum, FontOptions::kListRange.maximum,
            values_.listOffset, kListOffset);
    Layout();
}

void COptionsFonts::DoDataExchange(gui::CDataExchange* pDX) {
    // The family is kept as typed or stored, installed here or not.
    if (auto* families = dynamic_cast<wxComboBox*>(FindWindow(kFamily))) {
        if (pDX->m_bSaveAndValidate) {
            values_.family = families->GetValue().ToStdWstring();
        } else {
            // ChangeValue fills the field without raising a text event, so the preview is redrawn
            // at the end of the exchange instead.
            families->ChangeValue(values_.family);
        }
    }
    gui::DDX_TextInRange(pDX, kMainOffset, values_.mainOffset, FontOptions::kMainRange.minimum,
                         FontOptions::kMainRange.maximum);
    gui::DDX_TextInRange(pDX, kMapOffset, values_.mapOffset, FontOptions::kMapRange.minimum,
                         FontOptions::kMapRange.maximum);
    gui::DDX_TextInRange(pDX, kListOffset, values_.listOffset, FontOptions::kListRange.minimum,
                         FontOptions::kListRange.maximum);
    gui::DDX_Check(pDX, kMapBold, values_.mapBold);
    gui::DDX_Check(pDX, kNotesBold, values_.notesBold);
    gui::DDX_Check(pDX, kGuillemets, values_.guillemets);
    gui::DDX_Check(pDX, kLanguageLetters, values_.languageLetters);
    // Only loading redraws, after every control holds its value.
    if (!pDX->m_bSaveAndValidate) UpdatePreview();
}

void COptionsFonts::OnFamily(wxCommandEvent&) {
    // Events raised while the page is still being set up are ignored.
    if (Initialised()) UpdatePreview();
}

// The current offset is recovered as size minus base and kept when the text holds no number. For
// example, typing "-3" in the main field gives mainSize_ 17.
void COptionsFonts::OnSize(wxCommandEvent& event) {
    const auto* field = dynamic_cast<const wxTextCtrl*>(event.GetEventObject());
    if (field == nullptr || !Initialised()) return;
    const std::wstring text = field->GetValue().ToStdWstring();
    switch (event.GetId()) {
        case kMainOffset:
            mainSize_ = FontOptions::kMainBase + ParseSizeOffset(text, mainSize_ - FontOptions::kMainBase, FontOptions::kMainRange);
            break;
        case kMapOffset:
            mapSize_ = FontOptions::kMapBase + ParseSizeOffset(text, mapSize_ - FontOptions::kMapBase, FontOptions::kMapRange);
            break;
        // Any other id is the list field, because only three fields are bound here.
        default:
            listSize_ = FontOptions::kListBase + ParseSizeOffset(text, listSize_ - FontOptions::kListBase, FontOptions::kListRange);
            break;
    }
    UpdatePreview();
}

void COptionsFonts::OnMapBold(wxCommandEvent& event) {
    mapBold_ = event.IsChecked();
    UpdatePreview();
}

// The two letter choices exclude each other.
void COptionsFonts::OnLetters(wxCommandEvent& event) {
    // Unchecking does nothing, so both boxes may be clear, which means plain L/R.
    if (!event.IsChecked()) return;
    SetChecked(this, event.GetId() == kGuillemets ? kLanguageLetters : kGuillemets, false);
}

void COptionsFonts::UpdatePreview() {
    const auto* families = dynamic_cast<const wxComboBox*>(FindWindow(kFamily));
    // The typed family is previewed even when it is not installed; without the list, the stored
    // family is used.
    const wxString face = families != nullptr ? families->GetValue() : wxString(values_.family);
    struct Preview {
        int id;
        wxString text;
        int size;
        int weight;
    };
    // The main and list samples are drawn at weight 900, and the map sample at 700 or 400
    // following the map-bold box.
    const Preview previews[] = {
        {kMainPreview, "106.5M  145m   50.2kF", mainSize_, 900},
        {kMapPreview, strings_.Text(kIdsMapPreview), mapSize_, mapBold_ ? 700 : 400},
        {kListPreview, strings_.Text(kIdsListPreview), listSize_, 900},
    };
    for (const Preview& p : previews) {
        auto* control = dynamic_cast<wxStaticText*>(FindWindow(p.id));
        if (control == nullptr) continue;
        control->SetFont(MakeFont(face, p.size, p.weight));
        control->SetLabel(p.text);
    }
    // New fonts change the labels' sizes, so the page is laid out again.
    Layout();
}

void COptionsFonts::OnApply() {
    values_.Apply(Store(), views_, mapFont_, display_, fontFamily_);
}

}  // namespace frame
