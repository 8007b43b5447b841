/*
 * Three map options pages that snapshot running values at construction into `values_` and
 * `opened_`, exchange `values_` with the controls, and pass both to Apply. The map and thermal
 * pages copy the frame settings by value and set up spin buttons and unit labels in OnInitDialog.
 * The thermal page also reads one field by hand and rejects a lines-and-map combination that the
 * values report as a conflict.
 */
#include "frame/options/map_pages.h"

#include <wx/textctrl.h>

#include <algorithm>

#include "platform/message_box.h"
#include "platform/numbers.h"
#include "resources/ids/options_more.h"
#include "resources/ids/strings_options.h"
#include "texts/display_units.h"

namespace frame {
namespace {

namespace gui = platform::gui;

using ids::kIdsLinesAndMapText;
using ids::kIdsLinesAndMapCaption;
using xrc::options_more::kAutoMacCready;
using xrc::options_more::kAveragedThermals;
using xrc::options_more::kCacheLength;
using xrc::options_more::kCacheSaveInterval;
using xrc::options_more::kCacheSaveIntervalSpin;
using xrc::options_more::kClimbUnit;
using xrc::options_more::kCursorBlink;
using xrc::options_more::kCursorBlinkSpin;
using xrc::options_more::kDotSize;
using xrc::options_more::kDotSizeSpin;
using xrc::options_more::kDotSpacing;
using xrc::options_more::kDotSpacingSpin;
using xrc::options_more::kDrawLines;
using xrc::options_more::kGotoLine;
using xrc::options_more::kInitCircles;
using xrc::options_more::kInitCirclesSpin;
using xrc::options_more::kMapMargin;
using xrc::options_more::kMapMarginSpin;
using xrc::options_more::kMapPage;
using xrc::options_more::kMapRadius;
using xrc::options_more::kMapRadiusUnit;
using xrc::options_more::kMinCirclingRate;
using xrc::options_more::kMinimumRotation;
using xrc::options_more::kOutlineMacCready;
using xrc::options_more::kPointCount;
using xrc::options_more::kReachPage;
using xrc::options_more::kRotateToTrack;
using xrc::options_more::kSearchTime;
using xrc::options_more::kShowAverage;
using xrc::options_more::kShowLift;
using xrc::options_more::kShowMap;
using xrc::options_more::kShowOutline;
using xrc::options_more::kSimplifyDistance;
using xrc::options_more::kSimplifyUnit;
using xrc::options_more::kThermalPage;
using xrc::options_more::kUseMacCreadyInUse;
using xrc::options_more::kZoomFactor;
using xrc::options_more::kZoomedRadius;
using xrc::options_more::kZoomedRadiusUnit;
using xrc::options_more::kZoomedTrackLength;

}  // namespace

// --- Map.

CKOR_VANoptionsMaps::CKOR_VANoptionsMaps(platform::SettingsStore& store, ViewLink& views,
                                         const FrameSettings& settings)
    : CScrolledPropertyPage(store, kMapPage, "Map"),
      views_(views),
      settings_(settings),
      values_(MapsOptions::FromRunning(views_, settings)) {}

void CKOR_VANoptionsMaps::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    // Each spin gets the same range its buddy field is checked against in DoDataExchange, e.g. dot
    // size 0..5 and map margin 2..48.
    SetSpin(kDotSizeSpin, 0, 5, values_.dotSize, kDotSize);
    SetSpin(kDotSpacingSpin, 0, 12, values_.dotSpacing, kDotSpacing);
    SetSpin(kCursorBlinkSpin, 2, 20, static_cast<int>(values_.cursorBlinkTime), kCursorBlink);
    SetSpin(kCacheSaveIntervalSpin, 0, 100, values_.trackCacheSaveInterval, kCacheSaveInterval);
    SetSpin(kMapMarginSpin, 2, 48, values_.mapMargin, kMapMargin);
    // Unit labels are only replaced in kilometres; otherwise the template's labels stay.
    if (values_.km) {
        SetLabel(kMapRadiusUnit, "[km]");
        SetLabel(kSimplifyUnit, "[km]");
    }
}

void CKOR_VANoptionsMaps::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_TextInRange(pDX, kDotSize, values_.dotSize, 0, 5);
    gui::DDX_TextInRange(pDX, kDotSpacing, values_.dotSpacing, 0, 12);
    // The cursor blink time is held in tenths of a second, 2..20.
    gui::DDX_TextInRange(pDX, kCursorBlink, values_.cursorBlinkTime, 2, 20);
    gui::DDX_TextInRange(pDX, kZoomFactor, values_.zoomFactor, 1.05F, 10.0F);
    gui::DDX_TextInRange(pDX, kCacheSaveInterval, values_.trackCacheSaveInterval, 0, 100);
    gui::DDX_TextInRange(pDX, kMapMargin, values_.mapMargin, 2, 48);
    // Map radius and simplify distance are in the page's display unit and were rounded when
    // snapshotted, so they are exchanged as floats with wide bounds.
    gui::DDX_TextInRange(pDX, kMapRadius, values_.mapRadius, 0.001F, 1000.0F);
    gui::DDX_TextInRange(pDX, kCacheLength, values_.trackCacheLength, 1, 100000);
    gui::DDX_Check(pDX, kRotateToTrack, values_.allowRotationToTog);
    gui::DDX_TextInRange(pDX, kMinimumRotation, values_.minimumMapRotationAngle, 20, 90);
    gui::DDX_TextInRange(pDX, kSimplifyDistance, values_.mapSimplifyDistance, 0.01F, 10.0F);
    gui::DDX_Check(pDX, kGotoLine, values_.showGotoLine);
}

void CKOR_VANoptionsMaps::OnApply() {
    // `opened_` is the construction-time snapshot, so Apply can compare each edited field with
    // what the page first showed.
    values_.Apply(Store(), views_, opened_, settings_);
}

// --- Thermal mode.

COptionsThermalMode::COptionsThermalMode(platform::SettingsStore& store, ViewLink& views,
                                         const FrameSettings& settings)
    : CScrolledPropertyPage(store, kThermalPage, "Thermal"),
      views_(views),
      settings_(settings),
      values_(ThermalModeOptions::FromRunning(views_, settings)) {}

void COptionsThermalMode::OnInitDialog() {
    CScrolledPropertyPage::OnInitDialog();
    // The zoomed radius label is metres or feet according to the snapshot's flag.
    SetLabel(kZoomedRadiusUnit, values_.metres ? "[m]" : "[ft]");
    SetSpin(kInitCirclesSpin, 0, 10, values_.initCircles, kInitCircles);
}

void COptionsThermalMode::DoDataExchange(gui::CDataExchange* pDX) {
    gui::DDX_TextInRange(pDX, kZoomedTrackLength, values_.zoomedTrackLength, 0, 1000);
    gui::DDX_TextInRange(pDX, kZoomedRadius, values_.zoomedRadius, 10, 10000);
    gui::DDX_TextInRange(pDX, kInitCircles, values_.initCircles, 0, 10);
    gui::DDX_TextInRange(pDX, kMinCirclingRate, values_.minCirclingRate, 1.0F, 200.0F);
    gui::DDX_Check(pDX, kShowLift, values_.showLiftInThermalMode);
    gui::DDX_Check(pDX, kDrawLines, values_.drawLinesInThermalMode);
    gui::DDX_Check(pDX, kShowMap, values_.showMapInThermalMode);
    gui::DDX_TextInRange(pDX, kSearchTime, values_.thermalSearchTime, 0, 100);
    gui::DDX_Check(pDX, kShowAverage, values_.showAverage);
    gui::DDX_Check(pDX, xrc::options_more::kAutoZoom, values_.autoZoom);
    gui::DDX_Check(pDX, kAutoMacCready, values_.autoMacCready);
    // On load the averaged thermals field is filled directly and the routine returns early,
    // skipping the conflict check, which only runs when values are saved.
    if (!pDX->m_bSaveAndValidate) {
        if (auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(kAveragedThermals))) {
            field->ChangeValue(platform::FormatC(L"%d", values_.averageNthermals));
        }
        return;
    }
    // If an earlier exchange already failed, nothing further is read or checked.
    if (pDX->Failed()) return;
    std::wstring text;
    if (const wxWindow* field = FindWindow(kAveragedThermals)) {
        gui::GetWindowTextFolded(*field, text);
        // Text that does not parse leaves the previous count; a parsed count below 1 is raised to
        // 1, e.g. "0" or "-3" become 1.
        if (const auto count = platform::ScanInt(text)) values_.averageNthermals = std::max(count->value, 1);
    }
    // A conflict shows a topmost warning with no parent window and then fails the exchange.
    if (values_.LinesAndMapConflict()) {
        platform::ShowMessageBox(
            nullptr, settings_.strings.Text(kIdsLinesAndMapText),
            settings_.strings.Text(kIdsLinesAndMapCaption),
            platform::mb::kOk | platform::mb::kIconExclamation | platform::mb::kTopmost);
        pDX->Fail();
    }
}

void COptionsThermalMode::OnApply() {
    values_.Apply(Store(), views_, opened_, settings_);
}

// --- Reachable outline.

CReachableOutlineOptions::CReachableOutlineOptions(
    platform::SettingsStore& store, ViewLink& views,
    core::SharedValue<glide::ReachableOutlineSettings>& settings,
    const core::SharedValue<core::UnitSettings>& units)
    : COptionsPage(store, kReachPage, "Reach"),
      views_(views),
      settings_(settings),
      units_(units),
      values_(OutlineOptions::FromRunning(views_, settings.Get(), units.Get().vario)) {}

void CReachableOutlineOptions::OnInitDialog() {
    // The climb unit name comes from the vario unit in force when the page is first shown.
    const std::wstring_view unit = texts::ClimbUnit(units_.Get().vario).name;
    SetLabel(kClimbUnit, wxString(unit.data(), unit.size()));
}

void CReachableOutlineOptions::DoDataExchange(gui::CDataExchange* pDX) {
    // MacCready 0..20 in that climb unit; the outline point count is held to 48..240.
    gui::DDX_TextInRange(pDX, kOutlineMacCready, values_.macCready, 0.0F, 20.0F);
    gui::DDX_Check(pDX, kUseMacCreadyInUse, values_.useMacCreadyInUse);
    gui::DDX_Check(pDX, kShowOutline, values_.shown);
    gui::DDX_TextInRange(pDX, kPointCount, values_.pointCount, 48, 240);
}

void CReachableOutlineOptions::OnApply() {
    values_.Apply(Store(), views_, opened_, settings_);
}

}  // namespace frame
