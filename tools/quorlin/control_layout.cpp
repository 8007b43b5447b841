/*
 * Works out, from the loaded input's type and the flags read off its file name, which dialog
 * controls are shown or enabled, what captions they carry and which checks are forced on.
 * LayoutControlsForInputType returns the template layout for a type outside
 * kElevationGrid..kAsciiGrid. Otherwise it runs ShowControlsFor first and then
 * EnableAndLabelControlsFor, and that order matters because the second pass can change a
 * visibility the first one set (kSeparateLayer). Every result is a ControlState stored under its
 * control id in one map, plus the forced checks and the elevation-strip flag.
 */
#include "tools/quorlin/control_layout.h"

#include <initializer_list>

#include "tools/quorlin/grid_record.h"
#include "tools/quorlin/resources/ids/quorlin.h"

namespace quorlin {
namespace {

using xrc::quorlin::main_dialog::kBorderColour;
using xrc::quorlin::main_dialog::kBorderColourLabel;
using xrc::quorlin::main_dialog::kChangeColours;
using xrc::quorlin::main_dialog::kChangeLevels;
using xrc::quorlin::main_dialog::kColourMapLabel;
using xrc::quorlin::main_dialog::kColumns;
using xrc::quorlin::main_dialog::kColumnsLabel;
using xrc::quorlin::main_dialog::kConvert;
using xrc::quorlin::main_dialog::kCornerContinuous;
using xrc::quorlin::main_dialog::kCreate;
using xrc::quorlin::main_dialog::kDeleteBitmaps;
using xrc::quorlin::main_dialog::kDrawBorders;
using xrc::quorlin::main_dialog::kElevationLimits;
using xrc::quorlin::main_dialog::kExtract;
using xrc::quorlin::main_dialog::kFillClosed;
using xrc::quorlin::main_dialog::kFirstLevelText;
using xrc::quorlin::main_dialog::kHighest;
using xrc::quorlin::main_dialog::kInsert;
using xrc::quorlin::main_dialog::kLayerCombo;
using xrc::quorlin::main_dialog::kLevelUnit;
using xrc::quorlin::main_dialog::kLineTolerance;
using xrc::quorlin::main_dialog::kLineToleranceLabel;
using xrc::quorlin::main_dialog::kLowest;
using xrc::quorlin::main_dialog::kMapColourSwatch;
using xrc::quorlin::main_dialog::kOutputName;
using xrc::quorlin::main_dialog::kRemoveLonLat;
using xrc::quorlin::main_dialog::kReplaceMissing;
using xrc::quorlin::main_dialog::kReplacement;
using xrc::quorlin::main_dialog::kReplacementUnit;
using xrc::quorlin::main_dialog::kRows;
using xrc::quorlin::main_dialog::kRowsLabel;
using xrc::quorlin::main_dialog::kSeparateLayer;
using xrc::quorlin::main_dialog::kSetMapColour;
using xrc::quorlin::main_dialog::kSetOutputBounds;
using xrc::quorlin::main_dialog::kSetOutputFile;
using xrc::quorlin::main_dialog::kSimplify;
using xrc::quorlin::main_dialog::kThreshold;
using xrc::quorlin::main_dialog::kThresholdEdit;
using xrc::quorlin::main_dialog::kUpDownFiles;

// The length test comes first because, with a shorter text, text.size() - end.size() would wrap
// around and substr would throw; an empty end matches every text.
bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// operator[] inserts a default ControlState for an id not yet in the map, so every listed id ends
// up present with only its shown flag set.
void ShowAll(std::map<int, ControlState>& c, std::initializer_list<int> ids, bool shown) {
    for (int id : ids)
        c[id].shown = shown;
}

// The controls reset to the template's state while nothing is loaded.
constexpr int kTemplateControls[] = {kReplaceMissing,
                                     kReplacement,
                                     kReplacementUnit,
                                     kSetOutputBounds,
                                     kChangeColours,
                                     kChangeLevels,
                                     kColourMapLabel,
                                     kRemoveLonLat,
                                     kElevationLimits,
                                     kHighest,
                                     kLowest,
                                     kFillClosed,
                                     kSimplify,
                                     kLineTolerance,
                                     kLineToleranceLabel,
                                     kDrawBorders,
                                     kBorderColourLabel,
                                     kBorderColour,
                                     kRows,
                                     kColumns,
                                     kRowsLabel,
                                     kColumnsLabel,
                                     kThreshold,
                                     kThresholdEdit,
                                     kUpDownFiles,
                                     kMapColourSwatch,
                                     kSetMapColour,
                                     kOutputName,
                                     kSetOutputFile,
                                     kConvert,
                                     kCreate,
                                     kCornerContinuous,
                                     kDeleteBitmaps};

// Nothing loaded: the dialog as its template shows it.
ControlLayout TemplateLayout() {
    ControlLayout out;
    auto& c = out.controls;
    // Each listed control goes back to a default ControlState, which drops any shown, enabled or
    // label value a previous input left.
    for (int id : kTemplateControls)
        c[id] = ControlState{};
    // Every integer id from kFirstLevelText to kLevelUnit inclusive is reset, so any control
    // numbered between the two is covered.
    for (int id = kFirstLevelText; id <= kLevelUnit; ++id)
        c[id] = ControlState{};
    // These four are hidden rather than reset, so the template never offers layer choice, extract
    // or insert.
    ShowAll(c, {kLayerCombo, kSeparateLayer, kExtract, kInsert}, false);
    return out;
}

// The input type as the layout asks about it.
struct InputKind {
    // At most one flag is true; a type that matches none of the five constants leaves all of them
    // false.
    explicit InputKind(int type)
        : grid(type == kElevationGrid),
          ascii(type == kAsciiGrid),
          outlines(type == kOutlines),
          chart(type == kChartLayer),
          bitmap(type == kBitmapInput) {}
    bool grid, ascii, outlines, chart, bitmap;
};

// Which controls the loaded input shows.
void ShowControlsFor(std::map<int, ControlState>& c, const InputKind& k, const LayoutInput& in) {
    const LayerFlags& l = in.layer;
    const bool grid = k.grid, ascii = k.ascii, outlines = k.outlines, chart = k.chart;
    // Both start hidden; EnableAndLabelControlsFor may show kSeparateLayer again for a polygon
    // chart layer whose fill is checked.
    ShowAll(c, {kSeparateLayer, kLayerCombo}, false);
    ShowAll(c, {kReplaceMissing, kReplacement, kReplacementUnit}, grid || ascii);
    ShowAll(c, {kSetOutputBounds}, chart);
    // A chart layer whose name ends in "hynet" is treated like an elevation grid here and in the
    // level, limit and colour-map controls below.
    ShowAll(c, {kChangeColours, kChangeLevels}, grid || (chart && l.hynet));
    ShowAll(c, {kColourMapLabel}, grid || ascii || (chart && l.hynet));
    for (int id = kFirstLevelText; id <= kLevelUnit; ++id)
        c[id].shown = grid || ascii || (chart && l.hynet);
    ShowAll(c, {kRemoveLonLat}, chart && l.hynet);
    ShowAll(c, {kElevationLimits, kHighest, kLowest}, grid || ascii || (chart && l.hynet));
    ShowAll(c, {kSimplify, kLineTolerance, kLineToleranceLabel}, outlines || (chart && l.polyline));
    ShowAll(c, {kFillClosed}, chart && l.polyline);
    ShowAll(c, {kDrawBorders}, outlines || (chart && l.polyline));
    ShowAll(c, {kBorderColourLabel, kBorderColour}, outlines || (chart && (l.polyline || l.point)));
    ShowAll(c, {kRows, kColumns, kRowsLabel, kColumnsLabel}, grid || ascii);
    ShowAll(c, {kThreshold, kThresholdEdit}, grid);
    ShowAll(c, {kUpDownFiles}, k.bitmap);
    ShowAll(c, {kMapColourSwatch, kSetMapColour}, outlines || (chart && (l.pppoly || l.ponet)));
    // ORing with grid shows the swatch for an elevation grid too, while kSetMapColour stays hidden
    // for it.
    c[kMapColourSwatch].shown = c[kMapColourSwatch].shown || grid;
    ShowAll(c, {kOutputName, kSetOutputFile, kConvert}, !k.bitmap);
    // Extract, create and insert need a grid with a complete header and the threshold off; the
    // next line needs the threshold on, so the two groups never show together.
    ShowAll(c, {kExtract, kCreate, kInsert}, grid && in.headerComplete && !in.thresholdOn);
    ShowAll(c, {kCornerContinuous, kDeleteBitmaps}, grid && in.thresholdOn);
}

// Which shown controls are enabled, their captions and the checks the
// layer kind sets.
void EnableAndLabelControlsFor(ControlLayout& out, const InputKind& k, const LayoutInput& in) {
    auto& c = out.controls;
    const LayerFlags& l = in.layer;
    const bool chart = k.chart;
    c[kThresholdEdit].enabled = in.thresholdOn;

    // For an input that is not a chart layer, both borders and border colour stay enabled; on a
    // chart layer, any network layer disables borders, and aepoint, hynet and dnnet layers disable
    // the border colour.
    const bool networkKept = l.hynet || l.dnnet || l.ponet;
    c[kDrawBorders].enabled = !chart || !networkKept;
    c[kBorderColour].enabled = !chart || !(l.aepoint || l.hynet || l.dnnet);

    c[kSetOutputFile].label = k.outlines ? "Get Header File"
                              : chart    ? "Set Map File"
                                         : "Set Output File";
    c[kSetMapColour].label = chart ? "Set Fill Color" : "Set Map Color";
    c[kBorderColourLabel].label = !chart    ? "Border line color  index"
                                  : l.point ? "Symbol index"
                                            : "Line color  index";
    // Only chart layers get past here, so the captions and forced checks below never touch grids,
    // outlines or bitmaps.
    if (!chart) return;
    c[kDrawBorders].label = "Combine lines";
    // Example: a layer named "parkslcpoly" with fill unchecked gets draw borders disabled, the
    // separate layer hidden and the borders check forced on, which overrides the enable set above.
    if (l.pppoly || l.lcpoly) {
        c[kFillClosed].label = "Fill shapes";
        c[kDrawBorders].label = "Draw borders";
        // The polygon layers' fill rules: borders only offered with the fill.
        c[kDrawBorders].enabled = in.fillChecked;
        c[kSeparateLayer].shown = in.fillChecked;
        if (!in.fillChecked) out.bordersCheck = true;
    } else if (l.net) {
        c[kFillClosed].label = "Fill Closed";
        // A ponet layer gets fillCheck false but still has its borders check forced.
        out.fillCheck = l.hynet || l.dnnet;
        if (networkKept) out.bordersCheck = true;
    }
}

}  // namespace

// The flags overlap rather than exclude each other: a stem "Riverhynet" sets polyline, net and
// hynet, and "siteaepoint" sets both point and aepoint.
LayerFlags LayerFlagsFromName(std::string_view stem) {
    const std::string name = Lower(stem);
    LayerFlags f;
    f.polyline = EndsWith(name, "line") || EndsWith(name, "net") || EndsWith(name, "poly");
    f.point = EndsWith(name, "point");
    f.aepoint = EndsWith(name, "aepoint");
    f.pppoly = EndsWith(name, "pppoly");
    f.lcpoly = EndsWith(name, "lcpoly");
    f.hynet = EndsWith(name, "hynet");
    f.net = EndsWith(name, "net");
    f.dnnet = EndsWith(name, "dnnet");
    f.ponet = EndsWith(name, "ponet");
    return f;
}

ControlLayout LayoutControlsForInputType(const LayoutInput& in) {
    const int type = in.inputType;
    // The range test relies on the numeric order of the type constants; any type outside it gets
    // the nothing-loaded layout.
    if (type < kElevationGrid || type > kAsciiGrid) return TemplateLayout();
    ControlLayout out;
    const InputKind kind{type};
    ShowControlsFor(out.controls, kind, in);
    EnableAndLabelControlsFor(out, kind, in);
    // The strip uses the same condition as the level texts: grids, ASCII grids and hynet chart
    // layers.
    out.elevationStrip = kind.grid || kind.ascii || (kind.chart && in.layer.hynet);
    return out;
}

}  // namespace quorlin
