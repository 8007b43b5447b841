/*
 * Five options pages: two miscellaneous pages, units, logging and the UTM ellipsoid. Each loads
 * its plain model when it is constructed, moves it through its controls in DoDataExchange, and
 * writes it back in OnApply through the model's Apply. The first miscellaneous page also reads the
 * variation in use from the navigation board, and greys the decimal-minutes box while UTM is
 * checked. The log page greys the speed-and-track box for IGC. The second page labels units from
 * the current unit settings and checks the start MacCready against a bound scaled by the climb
 * factor.
 */
#include "frame/options/general_pages.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cmath>

#include "core/settings_values.h"
#include "platform/numbers.h"
#include "platform/settings_store.h"
#include "resources/ids/options_general.h"
#include "resources/ids/strings_options.h"
#include "texts/display_units.h"

namespace frame {
namespace {

namespace gui = platform::gui;

// A missing control counts as unchecked.
bool Checked(const wxWindow* page, int id) {
    const auto* box = dynamic_cast<const wxCheckBox*>(page->FindWindow(id));
    return box != nullptr && box->GetValue();
}

using xrc::options_general::kAltitudeUnit;
using xrc::options_general::kCentreScaleFactor;
using xrc::options_general::kClimbKnots;
using xrc::options_general::kDecimalMinutes;
using xrc::options_general::kDestinations;
using xrc::options_general::kDestinationsSpin;
using xrc::options_general::kDirectorTolerance;
using xrc::options_general::kDiskWarning;
using xrc::options_general::kDoubleClick;
using xrc::options_general::kEarthRadius;
using xrc::options_general::kEccentricity;
using xrc::options_general::kFeet;
using xrc::options_general::kGearUnit;
using xrc::options_general::kGearWarning;
using xrc::options_general::kHectopascal;
using xrc::options_general::kIgcFormat;
using xrc::options_general::kInchesOfMercury;
using xrc::options_general::kInverseFlattening;
using xrc::options_general::kKnots;
using xrc::options_general::kLoadMapAtStart;
using xrc::options_general::kLogFormat;
using xrc::options_general::kLogInterval;
using xrc::options_general::kLogIntervalSpin;
using xrc::options_general::kLogPage;
using xrc::options_general::kMacCreadyUnit;
using xrc::options_general::kMacCreadyWhileCircling;
using xrc::options_general::kMisc2Page;
using xrc::options_general::kMiscPage;
using xrc::options_general::kPatternAltitude;
using xrc::options_general::kQueueFifo;
using xrc::options_general::kRawCapture;
using xrc::options_general::kReplayInterval;
using xrc::options_general::kReplayIntervalSpin;
using xrc::options_general::kSaveDropped;
using xrc::options_general::kScreenUpdates;
using xrc::options_general::kScreenUpdatesSpin;
using xrc::options_general::kSemiMajorAxis;
using xrc::options_general::kSpeedDirector;
using xrc::options_general::kSpeedTrack;
using xrc::options_general::kStartMacCready;
using xrc::options_general::kStatuteMiles;
using xrc::options_general::kStickyNavDisplay;
using xrc::options_general::kTimeInMinutes;
using xrc::options_general::kTimeOffset;
using xrc::options_general::kTimeOffsetSpin;
using xrc::options_general::kToleranceLabel;
using xrc::options_general::kUnitsPage;
using xrc::options_general::kUseGpsVariation;
using xrc::options_general::kUseUtm;
using xrc::options_general::kUtmPage;
using xrc::options_general::kVariation;
using xrc::options_general::kWhileCircling;
using ids::kIdsFeetLabel;
using ids::kIdsMetresLabel;

}  // namespace

// --- Miscellaneous.

CKOR_VANoptionsMisc::CKOR_VANoptionsMisc(platform::SettingsStore& store,
                                         const FrameSettings& settings, gps::NavBoard& board)
    : CScrolledPropertyPage(store, kMiscPage, "Misc"),
      settings_(settings),
      board_(board),
      values_(MiscOptions::FromRunning(settings)) {
    // Both handlers react to clicks before any data exchange, reading the boxes themselves.
    Bind(wxEVT_CHECKBOX, &CKOR_VANoptionsMisc::OnUseUtm, this, kUseUtm);
    Bind(wxEVT_CHECKBOX, &CKOR_VANoptionsMisc::OnUseGpsVariation, this, kUseGpsVariation);
}

void CKOR_VANoptionsMisc::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    // The time offset is a float, but the spin holds whole hours, so it is rounded down; for
    // example, -3.5 gives -4.
    SetSpin(kTimeOffsetSpin, -12, 12, static_cast<int>(std::floor(values_.timeOffset)), kTimeOffset);
    SetSpin(kReplayIntervalSpin, 0, 2000, values_.fileReplayInterval, kReplayInterval);
    SetSpin(kDestinationsSpin, 1, 16, values_.maxNumDestinations, kDestinations);
    // The altitude label follows the model's metres flag.
    SetLabel(kAltitudeUnit,
             settings_.strings.Text(values_.metres ? kIdsMetresLabel : kIdsFeetLabel));
    // The field shows the variation in use while the GPS one is taken.
    if (values_.useGpsVariation != 0) values_.variation = board_.Variation();
}

void CKOR_VANoptionsMisc::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Check(pDX, kDecimalMinutes, values_.decimalMinutes);
    gui::DDX_Check(pDX, kUseUtm, values_.useUtm);
    gui::DDX_TextInRange(pDX, kTimeOffset, values_.timeOffset, -12.0F, 12.0F);
    gui::DDX_TextInRange(pDX, kEarthRadius, values_.earthRadius, 6250.0, 6500.0);
    gui::DDX_Check(pDX, kUseGpsVariation, values_.useGpsVariation);
    gui::DDX_TextInRange(pDX, kVariation, values_.variation, -180.0, 180.0);
    gui::DDX_Check(pDX, kDoubleClick, values_.doubleClick);
    gui::DDX_TextInRange(pDX, kReplayInterval, values_.fileReplayInterval, 0, 10000);
    gui::DDX_TextInRange(pDX, kPatternAltitude, values_.patternAltitude, 0, 5000);
    gui::DDX_TextInRange(pDX, kDestinations, values_.maxNumDestinations, 1, 16);
    gui::DDX_Check(pDX, kQueueFifo, values_.queueFifo);
    gui::DDX_Check(pDX, kTimeInMinutes, values_.timeInMinutes);
    // When loading, the decimal-minutes box is greyed only after the UTM box has its value.
    if (!pDX->m_bSaveAndValidate) UpdateDecimalMinutes();
}

// The UTM box is read from the control rather than from the values, so unsaved clicks count too.
void CKOR_VANoptionsMisc::UpdateDecimalMinutes() {
    Enable(kDecimalMinutes, !Checked(this, kUseUtm));
}

void CKOR_VANoptionsMisc::OnUseUtm(wxCommandEvent&) {
    UpdateDecimalMinutes();
}

// Switching the GPS variation on shows the one in use; off, the field keeps
// what it shows for the pilot to edit.
void CKOR_VANoptionsMisc::OnUseGpsVariation(wxCommandEvent&) {
    // Unchecking leaves the field as it is.
    if (!Checked(this, kUseGpsVariation)) return;
    if (auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(kVariation))) {
        // The variation is shown with one decimal, so 2.34 becomes "2.3".
        field->ChangeValue(platform::FormatC(L"%.1f", board_.Variation()));
    }
}

void CKOR_VANoptionsMisc::OnApply() {
    // A copy is applied, so the page's own values stay as exchanged.
    MiscOptions applied = values_;
    // A page never shown keeps the manual variation (the field would have
    // shown the GPS one).
    if (!Initialised()) applied.variation = settings_.gps.variation.Get().variation;
    // The model's Apply receives the store, the running settings and the board.
    applied.Apply(Store(), settings_, board_);
}

// --- Units.

CKOR_VANoptionsUnits::CKOR_VANoptionsUnits(platform::SettingsStore& store,
                                           core::SharedValue<core::UnitSettings>& units)
    : COptionsPage(store, kUnitsPage, "Units"), units_(units), values_(units.Get()) {}

// Both pressure buttons are shown, then the page is laid out for them.
void CKOR_VANoptionsUnits::OnInitDialog() {
    Show(kInchesOfMercury, true);
    Show(kHectopascal, true);
    Layout();
}

// Each radio call names the first button of its group and exchanges the index of the checked one.
void CKOR_VANoptionsUnits::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Radio(pDX, kFeet, values_.alt);
    gui::DDX_Radio(pDX, kStatuteMiles, values_.dist);
    gui::DDX_Radio(pDX, kKnots, values_.speed);
    gui::DDX_Radio(pDX, kClimbKnots, values_.vario);
    gui::DDX_Radio(pDX, kInchesOfMercury, values_.pressure);
}

void CKOR_VANoptionsUnits::OnApply() {
    // Unit changes go to the shared unit settings and the store together.
    core::ApplyUnitSettings(values_, units_, Store());
}

// --- Logging.

CKOR_VANoptionsLog::CKOR_VANoptionsLog(platform::SettingsStore& store,
                                       const FrameSettings& settings, gps::RawCapture& capture)
    : CScrolledPropertyPage(store, kLogPage, "Log"),
      settings_(settings),
      capture_(capture),
      values_(LogOptions::FromRunning(settings, capture)) {
    // Both format buttons share one handler, which tells them apart by id.
    Bind(wxEVT_RADIOBUTTON, &CKOR_VANoptionsLog::OnFormat, this, kLogFormat);
    Bind(wxEVT_RADIOBUTTON, &CKOR_VANoptionsLog::OnFormat, this, kIgcFormat);
}

void CKOR_VANoptionsLog::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    SetSpin(kLogIntervalSpin, 0, 1000, values_.logInterval, kLogInterval);
    // The float screen-update rate is cut to whole numbers for the spin; for example, 2.5 shows as
    // 2.
    SetSpin(kScreenUpdatesSpin, 1, 20, static_cast<int>(values_.screenUpdates), kScreenUpdates);
    // Speed and track can be chosen only for format index 0, the text log.
    Enable(kSpeedTrack, values_.logFormat == 0);
}

// The speed-and-track choice belongs to the text log; with IGC it is greyed.
void CKOR_VANoptionsLog::OnFormat(wxCommandEvent& event) {
    Enable(kSpeedTrack, event.GetId() == kLogFormat);
}

void CKOR_VANoptionsLog::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Radio(pDX, kLogFormat, values_.logFormat);
    gui::DDX_Check(pDX, kSpeedTrack, values_.logSpeedTrack);
    gui::DDX_TextInRange(pDX, kLogInterval, values_.logInterval, 0, 1000);
    gui::DDX_Check(pDX, kRawCapture, values_.rawCapture);
    gui::DDX_Check(pDX, kSaveDropped, values_.saveDroppedWpts);
    gui::DDX_TextInRange(pDX, kScreenUpdates, values_.screenUpdates, 1.0F, 20.0F);
    gui::DDX_TextInRange(pDX, kDiskWarning, values_.diskWarning, 0, 1000);
}

void CKOR_VANoptionsLog::OnApply() {
    values_.Apply(Store(), settings_, capture_);
}

// --- Second miscellaneous page.

CKOR_VANoptionsMisc2::CKOR_VANoptionsMisc2(platform::SettingsStore& store,
                                           const FrameSettings& settings)
    : CScrolledPropertyPage(store, kMisc2Page, "Misc 2"),
      settings_(settings),
      values_(Misc2Options::FromRunning(store, settings)) {}

void CKOR_VANoptionsMisc2::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    // The gear-warning unit follows the model's metres flag.
    SetLabel(kGearUnit, values_.metres ? "[m]" : "[ft]");
    const core::UnitSettings units = settings_.core.units.Get();
    // The unit comes from the running unit settings, not from unapplied edits on the units page. A
    // vario index of 1 or more shows m/s, and 0 shows kts.
    SetLabel(kMacCreadyUnit, units.vario >= 1 ? "[m/s]" : "[kts]");
    if (wxWindow* label = FindWindow(kToleranceLabel)) {
        const std::wstring_view speed = texts::SpeedUnit(units.speed).name;
        // The speed unit's name is appended to the label text already in place.
        label->SetLabel(label->GetLabel() + wxString(speed.data(), speed.size()));
    }
}

void CKOR_VANoptionsMisc2::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_Radio(pDX, kWhileCircling, values_.showWhileCircling);
    // The tolerance and gear bounds come from the model, so they follow its units.
    gui::DDX_TextInRange(pDX, kDirectorTolerance, values_.speedDirectorTolerance,
                         values_.ToleranceMinimum(), values_.ToleranceMaximum());
    gui::DDX_TextInRange(pDX, kGearWarning, values_.gearWarnAt, values_.GearMinimum(),
                         values_.GearMaximum());
    gui::DDX_TextFloat(pDX, kStartMacCready, values_.macReadyManualDef);
    // The range is only checked when saving, when the earlier exchanges succeeded and the model
    // finds the value out of range. This lets DDV report the bounds; with a climb factor of 1,
    // they are 0 to 10.
    if (pDX->m_bSaveAndValidate && !pDX->Failed() && !values_.MacCreadyInRange()) {
        gui::DDV_MinMaxFloat(pDX, values_.macReadyManualDef, 0.0F, 10.0F * values_.climbFactor);
    }
    gui::DDX_Check(pDX, kLoadMapAtStart, values_.loadMapAtStartup);
    gui::DDX_Check(pDX, kMacCreadyWhileCircling, values_.showMcrWhileCircling);
    gui::DDX_Check(pDX, kStickyNavDisplay, values_.stickyNavDisplay);
    gui::DDX_Check(pDX, kSpeedDirector, values_.speedDirector);
}

void CKOR_VANoptionsMisc2::OnApply() {
    values_.Apply(Store(), settings_);
}

// --- UTM.

CKOR_VANoptionsUTM::CKOR_VANoptionsUTM(platform::SettingsStore& store,
                                       core::SharedValue<core::PositionSettings>& position)
    : COptionsPage(store, kUtmPage, "UTM"),
      position_(position),
      values_(core::UtmOptions::FromRunning(position)) {}

void CKOR_VANoptionsUTM::DoDataExchange(gui::CDataExchange* pDX) {
    // Each ellipsoid value is held to a narrow band; for example, the scale factor must lie
    // between 0.99 and 1.01.
    gui::DDX_TextInRange(pDX, kCentreScaleFactor, values_.centerScaleFactor, 0.99, 1.01);
    gui::DDX_TextInRange(pDX, kEccentricity, values_.eccentricity, 0.0818, 0.08184);
    gui::DDX_TextInRange(pDX, kInverseFlattening, values_.inverseFlattening, 298.2, 298.3);
    gui::DDX_TextInRange(pDX, kSemiMajorAxis, values_.semiMajorAxis, 6.378e6, 6.3783e6);
}

void CKOR_VANoptionsUTM::OnApply() {
    // The UTM values are written to the store and the shared position settings.
    values_.Apply(Store(), position_);
}

}  // namespace frame
