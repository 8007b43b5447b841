/*
 * A modal dialog that adds or edits a waypoint, or in map-point mode adds a map point, over a
 * model that holds the fields and decides acceptance. The constructor loads the template and binds
 * the handlers. OnInitDialog writes the model into the controls through DoDataExchange, shows the
 * mode's controls, fits the dialog, then narrows to the controls the current map code needs. OnOK
 * reads and validates the fields, lets the model accept them into the waypoint store, and closes
 * unless the model refused. The two Run functions prepare the model from the present position or a
 * listed entry before showing the dialog.
 */
#include "frame/new_waypoint_dialog.h"

#include <cassert>

#include <wx/font.h>
#include <wx/statbmp.h>
#include <wx/spinbutt.h>
#include <wx/xrc/xmlres.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "core/settings_values.h"
#include "frame/dialog_controls.h"
#include "frame/symbol_preview.h"
#include "frame/task_dialog.h"
#include "map/drawing_tables.h"
#include "mapdata/map_palette.h"
#include "nav/current_position.h"
#include "nav/waypoint_file_open.h"
#include "nav/waypoint_list.h"
#include "platform/critical_section.h"
#include "platform/gui/canvas_bitmap.h"
#include "platform/gui/screen_fit.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "platform/thread_role.h"
#include "resources/ids/new_waypoint_dialog.h"
#include "resources/ids/strings_task_dialogs.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using xrc::new_waypoint_dialog::kAltitudeEdit;
using xrc::new_waypoint_dialog::kAltitudeLabel;
using xrc::new_waypoint_dialog::kCodeSpin;
using xrc::new_waypoint_dialog::kComment;
using xrc::new_waypoint_dialog::kEastRadio;
using xrc::new_waypoint_dialog::kFileOrPick;
using xrc::new_waypoint_dialog::kLatitudeDegreesEdit;
using xrc::new_waypoint_dialog::kLatitudeMinutesEdit;
using xrc::new_waypoint_dialog::kLatitudeSecondsEdit;
using xrc::new_waypoint_dialog::kLongitudeDegreesEdit;
using xrc::new_waypoint_dialog::kLongitudeMinutesEdit;
using xrc::new_waypoint_dialog::kLongitudeSecondsEdit;
using xrc::new_waypoint_dialog::kMarker;
using xrc::new_waypoint_dialog::kNameEdit;
using xrc::new_waypoint_dialog::kNewWaypointTemplate;
using xrc::new_waypoint_dialog::kNorthRadio;
using xrc::new_waypoint_dialog::kOkCommand;
using xrc::new_waypoint_dialog::kPen;
using xrc::new_waypoint_dialog::kPenColour;
using xrc::new_waypoint_dialog::kPenSpin;
using xrc::new_waypoint_dialog::kSymbol;

// Without a map point file the count is 0, which caps the map code range at 0 in DoDataExchange.
int MapSymbolCount(const nav::MapPointFileSlot& slot) {
    const auto map = slot.Get();
    return map != nullptr ? map->SymbolCount() : 0;
}

}  // namespace

CNewWaypointDialog::CNewWaypointDialog(wxWindow* parent, platform::SettingsStore& store,
                                       const FrameSettings& settings, WaypointObjects objects,
                                       bool mapPointMode, const map::MapDrawingTables* tables)
    : store_(store),
      settings_(settings),
      objects_(objects),
      tables_(tables),
      model_(settings.core.units.Get().alt != 0, mapPointMode, settings.strings) {
    // When the template does not load, no handler is bound and DoModal returns -1 without showing
    // anything.
    loaded_ = wxXmlResource::Get()->LoadDialog(this, parent, std::to_string(kNewWaypointTemplate));
    if (!loaded_) return;
    Bind(wxEVT_INIT_DIALOG, &CNewWaypointDialog::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CNewWaypointDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CNewWaypointDialog::OnOK, this, kOkCommand);
    Bind(wxEVT_BUTTON, &CNewWaypointDialog::OnFileOrPick, this, kFileOrPick);
    Bind(wxEVT_SPIN, &CNewWaypointDialog::OnCodeSpin, this, kCodeSpin);
    // In map-point mode the altitude field holds the map code; OnCodeTyped ignores its text in the
    // other mode.
    Bind(wxEVT_TEXT, &CNewWaypointDialog::OnCodeTyped, this, nav::kAltitudeEdit);
    Bind(wxEVT_SPIN, &CNewWaypointDialog::OnPenSpin, this, kPenSpin);
}

int CNewWaypointDialog::DoModal() {
    assert(platform::OnUiThread());
    return loaded_ ? platform::gui::ShowModalOnScreen(*this) : -1;
}

// Runs both ways: UpdateData with false writes the fields to the controls, with true reads and
// validates them. Latitude degrees must lie in 0..90, longitude degrees in 0..180, and minutes and
// seconds in 0..60.
void CNewWaypointDialog::DoDataExchange(gui::CDataExchange* pDX) {
    nav::NewWaypointFields& f = model_.fields;
    gui::DDX_Radio(pDX, kNorthRadio, f.northSouth);
    gui::DDX_Radio(pDX, kEastRadio, f.eastWest);
    gui::DDX_TextInRange(pDX, kLatitudeDegreesEdit, f.latDegrees, 0.0, 90.0);
    gui::DDX_TextInRange(pDX, kLatitudeMinutesEdit, f.latMinutes, 0.0, 60.0);
    gui::DDX_TextInRange(pDX, kLatitudeSecondsEdit, f.latSeconds, 0.0, 60.0);
    gui::DDX_TextInRange(pDX, kLongitudeDegreesEdit, f.lonDegrees, 0.0, 180.0);
    gui::DDX_TextInRange(pDX, kLongitudeMinutesEdit, f.lonMinutes, 0.0, 60.0);
    gui::DDX_TextInRange(pDX, kLongitudeSecondsEdit, f.lonSeconds, 0.0, 60.0);
    gui::DDX_TextString(pDX, nav::kNameEdit, f.name);
    gui::DDX_TextString(pDX, kComment, f.comment);
    if (model_.MapPointMode()) {
        // Map codes run from -7 to the file's symbol count and pens from -16 to 16. Map-point mode
        // skips the marker, the altitude and its confirmation.
        gui::DDX_TextInRange(pDX, nav::kAltitudeEdit, f.mapCode, -7,
                             MapSymbolCount(objects_.nav.mapPointFile));
        gui::DDX_TextInRange(pDX, kPen, f.pen, -16, 16);
        return;
    }
    gui::DDX_Check(pDX, kMarker, f.marker);
    gui::DDX_TextFloat(pDX, nav::kAltitudeEdit, f.altitude);
    // The altitude checks follow only on read-back and only after every earlier field has passed.
    if (!pDX->m_bSaveAndValidate || pDX->Failed()) return;
    const auto question = model_.StartupPositionQuestion();
    // A message box appears only when the model has a start-up-position question; without one, the
    // answer counts as no.
    const bool yes = question && platform::ShowMessageBox(*question) == platform::kIdYes;
    if (!model_.ConfirmAltitude(yes)) {
        gui::DDV_MinMaxFloat(pDX, f.altitude, -300.0F, 30000.0F);  // refuses it
    } else if (f.altitude > -1000.0F) {
        gui::DDV_MinMaxFloat(pDX, f.altitude, model_.AltitudeMinimum(), model_.AltitudeMaximum());
    }
}

void CNewWaypointDialog::OnInitDialog(wxInitDialogEvent& /*event*/) {
    // The stored NorthSouth (default 0) and EastWest (default 1) are used only when no caller
    // preset the hemispheres. StartAtPresentPosition and editing both preset them, so the
    // position's own hemispheres stay.
    if (!presetHemispheres) {
        model_.fields.northSouth = static_cast<int>(store_.GetInt("Settings", "NorthSouth", 0));
        model_.fields.eastWest = static_cast<int>(store_.GetInt("Settings", "EastWest", 1));
    }
    // Applying the current code first lets the model adjust the fields that depend on it, such as
    // the name, before they reach the controls.
    if (model_.MapPointMode()) model_.SetMapCode(model_.fields.mapCode);
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
    for (const int id : {static_cast<int>(nav::kNameEdit), kComment}) {
        if (wxWindow* field = FindWindow(id)) field->SetFont(field->GetFont().Bold());
    }
    ShowModeControls();
    UpdatePreviews();
    Layout();
    Fit();  // with every control of the mode, so that each code's fit
    ShowCodeControls();
    Layout();
}

void CNewWaypointDialog::ShowModeControls() {
    const bool map = model_.MapPointMode();
    // The marker shows only outside map-point mode, and the pen, code and symbol controls only
    // inside it. ShowCodeControls later hides the pen or the symbol again as the code needs.
    ShowControl(*this, kMarker, !map);
    for (const int id : {kPen, kPenSpin, kPenColour, kCodeSpin, kSymbol})
        ShowControl(*this, id, map);
    if (map) {
        if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(kPenSpin))) spin->SetRange(-16, 16);
        if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(kCodeSpin))) {
            // The upper bound is kept at least 1, so the spin range never collapses when no map
            // point file is loaded.
            spin->SetRange(-7, std::max(MapSymbolCount(objects_.nav.mapPointFile), 1));
            spin->SetValue(model_.fields.mapCode);
        }
        SetControlText(*this, kAltitudeLabel, settings_.strings.Text(ids::kIdsMapCodeLabel));
        SetControlText(*this, kFileOrPick, settings_.strings.Text(ids::kIdsPickLabel));
        SetTitle(settings_.strings.Text(ids::kIdsNewMapPointTitle));
    } else {
        SetControlText(*this, kAltitudeLabel,
                       settings_.strings.Text(model_.Metres() ? ids::kIdsAltitudeMetresLabel
                                                              : ids::kIdsAltitudeFeetLabel));
        // The edit title is set only for an existing entry; a new waypoint keeps the template's
        // title.
        if (model_.editIndex >= 0) SetTitle(settings_.strings.Text(ids::kIdsEditWaypointTitle));
    }
}

void CNewWaypointDialog::OnOK(wxCommandEvent& /*event*/) {
    if (!gui::UpdateData(*this, true, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); }))
        return;
    // Answering yes to the no-altitude question sends the user back to the altitude field without
    // accepting anything.
    if (const auto question = model_.NoAltitudeQuestion();
        question && platform::ShowMessageBox(*question) == platform::kIdYes) {
        FocusControl(*this, nav::kAltitudeEdit);
        return;
    }
    // The map point file goes to the model as a raw pointer; result_ is what the Run functions
    // read afterwards.
    result_ = model_.Accept(objects_.nav.waypoints, store_, objects_.nav.mapPointFile.Get().get());
    // On a refusal, the model's message box is shown if it gave one, and focus goes to its control
    // if it named one (nonzero). The dialog stays open.
    if (result_.outcome == nav::NewWaypointOutcome::kRefused) {
        if (result_.box) platform::ShowMessageBox(*result_.box);
        if (result_.focus != 0) FocusControl(*this, result_.focus);
        return;
    }
    EndModal(wxID_OK);
}

void CNewWaypointDialog::OnFileOrPick(wxCommandEvent& /*event*/) {
    if (!model_.MapPointMode()) {
        // In waypoint mode the button opens a waypoint file into the store, starting from its
        // present file name. In map-point mode it picks an existing waypoint, fills the fields
        // from it (with no extension) and writes them back to the controls.
        std::wstring path = objects_.nav.waypoints.fileName.Get();
        const nav::WaypointFileOpen file =
            nav::OpenWaypointFile(objects_.nav.waypoints, path, false, false, false);
        platform::ShowMessageBoxes(file.reports);
        if (file.chosen != 0) newFileChosen_ = true;
        return;
    }
    const std::optional<core::WaypointRecord> picked =
        PickWaypoint(this, store_, settings_, objects_);
    if (!picked) return;
    model_.FillFrom(*picked, nullptr);
    gui::UpdateData(*this, false, [this](gui::CDataExchange* pDX) { DoDataExchange(pDX); });
}

// The pen for the line codes, the symbol picture for the symbol codes;
// neither outside map-point mode.
void CNewWaypointDialog::ShowCodeControls() {
    const nav::MapCodeControls shown = model_.MapPointMode()
                                           ? nav::ControlsForMapCode(model_.fields.mapCode)
                                           : nav::MapCodeControls{};
    for (const int id : {kPen, kPenSpin, kPenColour})
        ShowControl(*this, id, shown.pen);
    ShowControl(*this, kSymbol, shown.symbol);
}

void CNewWaypointDialog::OnCodeSpin(wxSpinEvent& event) {
    const int code = model_.fields.mapCode;
    // The spin's position only gives the direction, and StepMapCode gives the new code. For
    // example, code 3 with spin position 4 steps +1 within the symbol count.
    const int step = event.GetPosition() >= code ? 1 : -1;
    ApplyMapCode(nav::StepMapCode(code, step, MapSymbolCount(objects_.nav.mapPointFile)));
    // If this write raises a text event, OnCodeTyped finds the code unchanged and returns.
    SetControlText(*this, nav::kAltitudeEdit, wxString::Format("%d", model_.fields.mapCode));
}

// A code typed into the field counts once it is a number; the range is
// checked on OK.
void CNewWaypointDialog::OnCodeTyped(wxCommandEvent& event) {
    long code = 0;
    // The text is trimmed on both sides before parsing, and text that is not a number is ignored.
    if (!model_.MapPointMode() || !event.GetString().Trim().Trim(false).ToLong(&code)) return;
    // An unchanged code is ignored, and so is a value outside int, which keeps the cast below from
    // narrowing.
    if (code == model_.fields.mapCode || code < INT_MIN || code > INT_MAX) return;
    ApplyMapCode(static_cast<int>(code));
}

void CNewWaypointDialog::ApplyMapCode(int code) {
    // When SetMapCode returns true, the model's name is written into the name field.
    if (model_.SetMapCode(code)) SetControlText(*this, nav::kNameEdit, model_.fields.name);
    // Keeping the spin's value equal to the code makes the next OnCodeSpin comparison give the
    // right direction.
    if (auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(kCodeSpin))) spin->SetValue(code);
    ShowCodeControls();
    UpdatePreviews();
    Layout();
}

// The pen's palette colour beside the pen number and the symbol the map
// will draw for the code.
void CNewWaypointDialog::UpdatePreviews() {
    if (!model_.MapPointMode()) return;
    const nav::NewWaypointFields& f = model_.fields;
    if (wxWindow* colour = FindWindow(kPenColour)) {
        // The colour is looked up by the absolute pen number, so -3 and 3 show the same colour. A
        // pen without a palette colour shows the dialog's background.
        const std::optional<mapdata::Rgb> rgb = mapdata::PaletteColour(std::abs(f.pen));
        colour->SetBackgroundColour(rgb ? wxColour(rgb->red, rgb->green, rgb->blue)
                                        : GetBackgroundColour());
        colour->Refresh();
    }
    if (auto* symbol = dynamic_cast<wxStaticBitmap*>(FindWindow(kSymbol))) {
        const wxColour back = GetBackgroundColour();
        // The symbol is drawn on the dialog's background at the bitmap control's width; an empty
        // image clears the bitmap.
        const platform::Image picture =
            SymbolPreview(tables_, f.mapCode, {back.Red(), back.Green(), back.Blue()},
                          symbol->GetSize().GetWidth());
        symbol->SetBitmap(picture.Empty() ? wxBitmap()
                                          : wxBitmap(platform::gui::ToWxImage(picture)));
    }
}

void CNewWaypointDialog::OnPenSpin(wxSpinEvent& event) {
    // The pen takes the spin's position directly, within the spin's -16..16 range.
    model_.fields.pen = event.GetPosition();
    SetControlText(*this, kPen, wxString::Format("%d", model_.fields.pen));
    UpdatePreviews();
}

namespace {

// A new waypoint or map point starts where the glider is.
void StartAtPresentPosition(CNewWaypointDialog& dialog, const gps::NavBoard& board) {
    dialog.Model().StartAt(gps::PositionOf(*board.Current()));
    dialog.presetHemispheres = true;
}

}  // namespace

int RunNewWaypointDialog(wxWindow* parent, platform::SettingsStore& store,
                         const FrameSettings& settings, WaypointObjects objects, int editIndex) {
    // This dialog is always in waypoint mode: a new waypoint starts at the present position, and
    // an edit starts from the listed entry.
    CNewWaypointDialog dialog(parent, store, settings, objects);
    if (editIndex < 0) StartAtPresentPosition(dialog, objects.board);
    if (editIndex >= 0) {
        const nav::WaypointStore& waypoints = objects.nav.waypoints;
        // The lock covers only the lookup and FillFrom, and it is released before the dialog runs.
        const platform::CriticalSectionLock lock(waypoints.listLock);
        const nav::CWaypointEntry* entry = waypoints.list.At(editIndex);
        // An index with no entry returns -1 without showing the dialog.
        if (entry == nullptr) return -1;
        dialog.Model().FillFrom(entry->record, &entry->extension);
        dialog.Model().editIndex = editIndex;
        dialog.presetHemispheres = true;
    }
    if (dialog.DoModal() != wxID_OK) return -1;
    // Returns the new entry's index only when the model added one; an edit or any other outcome
    // gives -1.
    return dialog.Result().outcome == nav::NewWaypointOutcome::kAdded ? dialog.Result().index : -1;
}

void RunNewMapPointDialog(wxWindow* parent, platform::SettingsStore& store,
                          const FrameSettings& settings, WaypointObjects objects,
                          const map::MapDrawingTables* tables) {
    // Map-point mode draws its symbol previews with `tables`; the outcome is not returned to the
    // caller.
    CNewWaypointDialog dialog(parent, store, settings, objects, true, tables);
    StartAtPresentPosition(dialog, objects.board);
    dialog.DoModal();
}

}  // namespace frame
