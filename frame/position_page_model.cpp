/*
 * Holds the position page's state that needs no window: the display modes, the view mode (fields,
 * terrain profile or altitude edit) and the layout. The layout is recomputed whenever the row
 * origins or the page size change. Release and Swipe turn a press and release into a Gesture.
 * CycleFieldMode finds the line under a tap and returns a FieldAction, usually after moving that
 * line's mode on. SetMode stores a mode and passes it to the save callback; AdoptMode, paint-time
 * cycling, circling and the task-line toggles change modes without saving.
 */
#include "frame/position_page_model.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace frame {
namespace {

using platform::Point;
using platform::PixelRect;

constexpr int kModeCount = 5;  // top-line and second-line modes 0-4
// Width of the tap zone at a line's right end.
constexpr int kRightPart = 50;

// Tests only the vertical band, top inclusive and bottom exclusive, so a tap anywhere across the
// page counts for that line.
bool InBand(const PixelRect& rect, Point at) {
    return at.y >= rect.top && at.y < rect.bottom;
}

}  // namespace

const char* SettingName(PageSetting setting) {
    switch (setting) {
        case PageSetting::kLonLatString: return "LonLatString";
        case PageSetting::kVarioString: return "VarioString";
        case PageSetting::kAltString: return "AltString";
        case PageSetting::kTogString: return "TOGstring";
        case PageSetting::kShowAltitudeDifference: return "ShowAltitudeDifference";
        case PageSetting::kWindCorrection: return "WindCorrection";
        case PageSetting::kAutoSetMacCready: return "autoSetMacCready";
        case PageSetting::kDemProfileSize: return "DEMprofileSize";
        // Callers get null for the glide display mode and for any value outside the enum.
        case PageSetting::kGlideDisplayMode: return nullptr;
    }
    return nullptr;
}

PositionPageModel::PositionPageModel(PositionModes modes, SaveSetting save)
    : modes_(modes), save_(std::move(save)), layout_(ComputePositionLayout(rows_)) {
    varioBeforeCircling_ = modes_.varioString;
}

void PositionPageModel::SetRowOrigins(PositionRowOrigins rows) {
    rows_ = rows;
    // Each setter keeps the other input, so the layout always reflects the latest rows and page
    // size together.
    layout_ = ComputePositionLayout(rows_, page_);
}

void PositionPageModel::SetPageSize(PositionPageSize page) {
    page_ = page;
    layout_ = ComputePositionLayout(rows_, page_);
}

void PositionPageModel::Change(PageSetting setting, int& field, int value) {
    field = value;
    // The field changes even when no save callback is set.
    if (save_) save_(setting, value);
}

int& PositionPageModel::Field(PageSetting setting) {
    switch (setting) {
        case PageSetting::kLonLatString: return modes_.lonLatString;
        case PageSetting::kVarioString: return modes_.varioString;
        case PageSetting::kAltString: return modes_.altString;
        case PageSetting::kTogString: return modes_.togString;
        case PageSetting::kShowAltitudeDifference: return modes_.showAltitudeDifference;
        case PageSetting::kWindCorrection: return modes_.windCorrection;
        case PageSetting::kAutoSetMacCready: return modes_.autoSetMacCready;
        case PageSetting::kDemProfileSize: return modes_.demProfileSize;
        case PageSetting::kGlideDisplayMode: break;
    }
    // The glide display mode and any out-of-enum value land here.
    return modes_.glideDisplayMode;
}

void PositionPageModel::SetMode(PageSetting setting, int value) {
    Change(setting, Field(setting), value);
}

void PositionPageModel::AdoptMode(PageSetting setting, int value) {
    // Takes a value in without calling the save callback.
    Field(setting) = value;
}

// --- The pointer.

void PositionPageModel::Press(Point at, PageClock time) {
    pressPoint_ = at;
    // Only a press on the destination line starts the long-press clock; any other press clears it,
    // so a long press elsewhere is never reported.
    if (layout_.destinationLine.Contains(at.x, at.y)) {
        pressTime_ = time;
    } else {
        pressTime_.reset();
    }
}

Gesture PositionPageModel::Release(Point at, PageClock time, const PageConditions& conditions) {
    const Point from = pressPoint_;
    // Both exchanges run on every release, even one that returns early: the press time is used
    // once, and this release becomes the one the next tap is timed against.
    const std::optional<PageClock> pressed = std::exchange(pressTime_, std::nullopt);
    const std::optional<PageClock> previous = std::exchange(lastRelease_, time);

    if (mode_ == ViewMode::kAltitudeEdit) {
        // The edit owns the page: only its second line reacts.
        const PixelRect& line = layout_.editSecondLine;
        if (!InBand(line, at)) return Gesture::kNone;
        // Compact example: editSecondLine ends at x 227. So x 187 and right toggles the first
        // statistic, x 182 and left toggles the start time, and x 183-186 does nothing.
        if (at.x >= line.right - 40) {
            editFirstStatistic_ = !editFirstStatistic_;
        } else if (at.x <= line.right - 45) {
            editStartTime_ = !editStartTime_;
        } else {
            return Gesture::kNone;
        }
        return Gesture::kEditToggled;
    }
    // With profile size 0 every release goes to the profile; otherwise only releases below the
    // separator do, and those above fall through to the field gestures.
    if (mode_ == ViewMode::kProfile && (modes_.demProfileSize == 0 || at.y > layout_.separatorY)) {
        return ProfileTap(at);
    }
    // Swipes are judged before the long press, so a long press that also moved far enough counts
    // as a swipe.
    if (const std::optional<Gesture> swipe = Swipe(from, at, conditions)) return *swipe;

    if (pressed && time - *pressed >= kLongPress && layout_.destinationLine.Contains(at.x, at.y)) {
        return Gesture::kShowAttachments;
    }
    const bool soonAfterLast = previous && time - *previous <= kTapInterval;
    // A release within kTapInterval of the previous one, or any release while the double-click
    // option is on, yields no tap.
    if (soonAfterLast || conditions.doubleClickOption) return Gesture::kNone;
    return Gesture::kTap;
}

Gesture PositionPageModel::ProfileTap(Point at) {
    const PixelRect& line = layout_.destinationLine;
    // Compact example: the destination line is x 5-232, width 227, so the size toggles for x above
    // 5 + 151 = 156; any other tap closes the profile.
    if (line.Contains(at.x, at.y) && at.x > line.left + 2 * line.Width() / 3) {
        SetMode(PageSetting::kDemProfileSize, modes_.demProfileSize == 0 ? 1 : 0);
        return Gesture::kProfileSizeToggled;
    }
    mode_ = ViewMode::kFields;
    return Gesture::kProfileClosed;
}

std::optional<Gesture> PositionPageModel::Swipe(Point from, Point to,
                                                const PageConditions& conditions) const {
    const PixelRect& destination = layout_.destinationLine;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const int width = destination.Width();

    // Compact example: swipeHeight is 23 + 23 = 46. A start at y 46 or below with at least 27
    // pixels of vertical travel and at most 45 of horizontal travel opens the profile.
    const int swipeHeight = destination.Height() + layout_.secondLine.Height();
    if (from.y > destination.top - 5 && 7 * std::abs(dy) > 4 * swipeHeight &&
        5 * std::abs(dx) < width) {
        return Gesture::kShowProfile;
    }
    const bool withinWidth = from.x >= destination.left && from.x < destination.right &&
                             to.x >= destination.left && to.x < destination.right;
    const auto upperBand = [&](Point p) {
        return p.y >= layout_.topLine.top && p.y < layout_.secondLine.bottom;
    };
    // Needs more than half the destination width (114 pixels in compact), with both ends inside
    // its x span and in the top-to-second-line band; in the alternate rows that band lies off the
    // page.
    if (withinWidth && 2 * std::abs(dx) > width && upperBand(from) && upperBand(to)) {
        return Gesture::kOpenGlidePanel;
    }
    if (!destination.Contains(from.x, from.y)) return std::nullopt;
    // Offsets from the line's left, compact: a start at 152 or more swiped to 90 or less asks for
    // the next point. The reverse opens the altitude edit.
    const bool startsRight = 3 * (from.x - destination.left) > 2 * width;
    const bool startsLeft = 5 * (from.x - destination.left) < 2 * width;
    const bool endsLeft = 5 * (to.x - destination.left) < 2 * width;
    const bool endsRight = 3 * (to.x - destination.left) > 2 * width;
    if (conditions.taskFlown && startsRight && endsLeft) return Gesture::kAskNextPoint;
    if (conditions.destinationEditable && startsLeft && endsRight) {
        return Gesture::kOpenAltitudeEdit;
    }
    return std::nullopt;
}

// In the profile a double click only closes it; in the altitude edit it is never reported.
bool PositionPageModel::DoubleClick(const PageConditions& conditions) {
    if (mode_ == ViewMode::kProfile) {
        mode_ = ViewMode::kFields;
        return false;
    }
    return mode_ == ViewMode::kFields && conditions.doubleClickOption;
}

Gesture PositionPageModel::ReplayKey(int key, const PageConditions& conditions) const {
    // Both keys need a flown task. Opening the altitude edit also needs an editable destination,
    // whereas the swipe does not check taskFlown.
    if (!conditions.taskFlown) return Gesture::kNone;
    if (key == 15) return Gesture::kAskNextPoint;
    if (key == 19 && conditions.destinationEditable) return Gesture::kOpenAltitudeEdit;
    return Gesture::kNone;
}

// --- The fields.

int PositionPageModel::NextCyclingIndex(int index, const PageConditions& conditions) {
    const int count = kCyclingLastIndex + 1;
    const int start = index >= 0 && index < count ? index : 0;
    // An out-of-range index starts from 0. Each following index is tried with wrap-around, the
    // start index last; with five indices and index 3: 4, 0, 1, 2, 3. Indices whose showQueue
    // entry is 0 are skipped, as is the temperature without a source; the result is 0 when none
    // qualifies.
    for (int k = 1; k <= count; ++k) {
        const int candidate = (start + k) % count;
        if (candidate == kCyclingTemperature && !conditions.temperatureSource) continue;
        if (conditions.showQueue[static_cast<std::size_t>(candidate)] == 0) continue;
        return candidate;
    }
    return 0;
}

void PositionPageModel::AdvanceCyclingOnPaint(const PageConditions& conditions) {
    // Not stored: a paint must not write the settings file.
    if (conditions.altStringCycling) {
        modes_.altString = NextCyclingIndex(modes_.altString, conditions);
    }
}

int PositionPageModel::TopLineMode(const PageConditions& conditions) const {
    // Only reads. An out-of-range mode shows as 0, the team-code mode as 0 without team code, and
    // the task mode as 3 without task navigation; the stored mode stays.
    int mode = modes_.lonLatString;
    if (mode < 0 || mode >= kModeCount) mode = 0;
    if (mode == 4 && !conditions.teamCodeEnabled) mode = 0;
    if (mode == 2 && !conditions.taskNavigation) mode = 3;
    return mode;
}

int PositionPageModel::SecondLineMode(const PageConditions& conditions) {
    // Thermal mode always shows mode 1. Mode 3 without instrument data is reset and saved, so this
    // call can write the settings; mode 4 without task navigation only shows as 0.
    if (conditions.thermalMode) return 1;
    int mode = modes_.varioString;
    if (mode < 0 || mode >= kModeCount) mode = 0;
    if (mode == 3 && !conditions.instrumentData) {
        SetMode(PageSetting::kVarioString, 0);
        mode = 0;
    }
    if (mode == 4 && !conditions.taskNavigation) mode = 0;
    return mode;
}

bool PositionPageModel::TeamButtonWanted(const PageConditions& conditions) const {
    return mode_ == ViewMode::kFields && !conditions.thermalMode && TopLineMode(conditions) == 4;
}

FieldAction PositionPageModel::CycleFieldMode(Point at, const PageConditions& conditions) {
    if (mode_ == ViewMode::kAltitudeEdit) {
        if (at.x != 8) return FieldAction::kNone;
        return at.y < 20 ? FieldAction::kMacCreadyUp : FieldAction::kMacCreadyDown;
    }
    if (mode_ == ViewMode::kProfile && modes_.demProfileSize != 0 && at.y > layout_.separatorY) {
        return FieldAction::kNone;
    }
    // Taps in the gaps between the bands (compact: y 20-21 and 45-49) fall through to kNone.
    if (InBand(layout_.glideLine, at)) return CycleGlideLine(at, conditions);
    if (InBand(layout_.secondLine, at)) return CycleSecondLine(at, conditions);
    if (InBand(layout_.topLine, at)) return CycleTopLine(at, conditions);
    if (InBand(layout_.destinationLine, at)) return CycleDestinationLine(at, conditions);
    return FieldAction::kNone;
}

FieldAction PositionPageModel::CycleGlideLine(Point at, const PageConditions& conditions) {
    const PixelRect& line = layout_.glideLine;
    // Compact: the glide line ends at x 234, so x 185 and beyond toggles the altitude difference.
    if (at.x > line.right - kRightPart) {
        SetMode(PageSetting::kShowAltitudeDifference, modes_.showAltitudeDifference == 0 ? 1 : 0);
        return FieldAction::kRepaint;
    }
    if (at.x > 75) {
        const bool macCreadyUsable =
            conditions.usePolar && conditions.finalGlideMcKnown &&
            (conditions.destinationExists ||
             (conditions.taskNavigation && conditions.autodetectPrompt));
        int variant = modes_.glideDisplayMode;
        // Steps 0→1→2→0 at most three times, skipping MacCready without a usable value and terrain
        // without elevation data. Variant 0 always qualifies, so the loop ends on a usable
        // variant.
        for (int k = 0; k < 3; ++k) {
            variant = (variant + 1) % 3;
            if (variant == 1 && !macCreadyUsable) continue;
            if (variant == 2 && !conditions.useDemInfo) continue;
            break;
        }
        SetMode(PageSetting::kGlideDisplayMode, variant);
        return FieldAction::kRepaint;
    }
    // These x thresholds are page pixels, not offsets from the line; x 61-75 does nothing.
    if (at.x >= 5 && at.x <= 60) {
        if (modes_.glideDisplayMode == 1) return FieldAction::kAskRequiredMacCready;
        if (modes_.glideDisplayMode == 2 && conditions.terrainKnown) {
            return FieldAction::kOpenProfile;
        }
    }
    return FieldAction::kNone;
}

FieldAction PositionPageModel::CycleSecondLine(Point at, const PageConditions& conditions) {
    const PixelRect& line = layout_.secondLine;
    if (at.x < 48) {
        int mode = modes_.varioString;
        // Cycles 0-4, skipping 3 without instrument data and 4 without task navigation.
        for (int k = 0; k < kModeCount; ++k) {
            mode = (mode + 1) % kModeCount;
            if (mode == 3 && !conditions.instrumentData) continue;
            if (mode == 4 && !conditions.taskNavigation) continue;
            break;
        }
        // Mirrors the top line's cycle, which skips mode 3 while this mode is 0, so these two taps
        // do not pair top-line mode 3 with second-line mode 0.
        if (mode == 0 && modes_.lonLatString == 3) mode = 1;
        SetMode(PageSetting::kVarioString, mode);
        return FieldAction::kRepaint;
    }
    const int shown = SecondLineMode(conditions);
    if (shown == 2 && conditions.validWind) {
        // Compact: the second line ends at 214, so the middle is 131; left of it asks for newer
        // wind history, the rest for older.
        const int middle = (48 + line.right) / 2;
        return at.x < middle ? FieldAction::kWindHistoryNewer : FieldAction::kWindHistoryOlder;
    }
    if (shown == 1) {
        // Also reached in thermal mode, since the second line then shows mode 1.
        if (at.x >= line.right - 30 && conditions.autoMacCreadyAvailable) {
            SetMode(PageSetting::kAutoSetMacCready, modes_.autoSetMacCready == 0 ? 1 : 0);
            return FieldAction::kAutoMacCreadyToggled;
        }
        return FieldAction::kNone;
    }
    if (shown == 0) return CycleCells(at, layout_.secondCells, conditions);
    return FieldAction::kNone;
}

FieldAction PositionPageModel::CycleCells(Point at, const std::array<PixelRect, 3>& cells,
                                          const PageConditions& conditions) {
    // Compact cells begin at x 0, 86 and 142; the first cell reacts to nothing.
    if (at.x >= cells[2].left) {
        SetMode(PageSetting::kAltString, NextCyclingIndex(modes_.altString, conditions));
        return FieldAction::kRepaint;
    }
    if (at.x >= cells[1].left) {
        // Cycles 0→1→2→0, with 2 only when heading data exists; mode 1 without heading data, or
        // any other value, goes to 0.
        int tog = modes_.togString == 0 ? 1 : (modes_.togString == 1 && conditions.headingData ? 2 : 0);
        SetMode(PageSetting::kTogString, tog);
        return FieldAction::kTrackTextChanged;
    }
    return FieldAction::kNone;
}

FieldAction PositionPageModel::CycleTaskLine(Point at, const PixelRect& line) {
    if (at.x > line.right - kRightPart) {
        // Changed directly, not through SetMode, so neither the variant nor the speed form reaches
        // the save callback.
        modes_.taskVariant = (modes_.taskVariant + 1) % 3;
        return FieldAction::kRepaint;
    }
    if (at.x >= line.left + 70) {
        modes_.taskSpeedForm = !modes_.taskSpeedForm;
        return FieldAction::kTaskTextChanged;
    }
    return FieldAction::kNone;
}

FieldAction PositionPageModel::CycleTopLine(Point at, const PageConditions& conditions) {
    const PixelRect& line = layout_.topLine;
    if (conditions.thermalMode) {
        // In thermal mode the left 60 pixels reset the drift and the rest adopts the computed
        // wind; no mode changes.
        return at.x < line.left + 60 ? FieldAction::kResetDrift : FieldAction::kAdoptComputedWind;
    }
    // While the second line shows the task, the whole top line acts as the task line.
    if (SecondLineMode(conditions) == 4) return CycleTaskLine(at, line);

    int mode = modes_.lonLatString;
    FieldAction action = FieldAction::kRepaint;
    // Each case either hands the tap to the zone under it or picks the next mode; shown 0 steps to
    // 1, and shown 4 steps to 5, which wraps to 0.
    switch (TopLineMode(conditions)) {
        case 1:
            if (at.x > line.right - kRightPart) return FieldAction::kFlightTimeFormat;
            mode = 2;
            break;
        case 2:
            if (at.x >= line.left + 70) return CycleTaskLine(at, line);
            mode = 3;
            break;
        case 3:
            if (at.x >= layout_.topCells[1].left) return CycleCells(at, layout_.topCells, conditions);
            mode = 4;
            break;
        default: mode = TopLineMode(conditions) + 1; break;
    }
    // Example: from mode 1 without task navigation and with vario mode 0, 2 becomes 3 and then 4.
    if (mode == 2 && !conditions.taskNavigation) mode = 3;
    if (mode == 3 && modes_.varioString == 0) mode = 4;
    if (mode >= kModeCount) mode = 0;
    SetMode(PageSetting::kLonLatString, mode);
    return action;
}

FieldAction PositionPageModel::CycleDestinationLine(Point at, const PageConditions& conditions) {
    const PixelRect& line = layout_.destinationLine;
    if (at.x <= 45) {
        SetMode(PageSetting::kWindCorrection, modes_.windCorrection == 0 ? 1 : 0);
        return FieldAction::kWindCorrectionToggled;
    }
    // With a flown task the rest of the line toggles the next-point choice. Otherwise its halves
    // pick the next or previous waypoint, split at x 118 in compact.
    if (conditions.taskFlown) return FieldAction::kNextPointChoiceToggled;
    return at.x > (line.left + line.right) / 2 ? FieldAction::kNextWaypoint
                                                : FieldAction::kPreviousWaypoint;
}

// --- View modes.

bool PositionPageModel::TerrainProfileMessage(bool bufferExists) {
    // True only while the profile is shown and its buffer exists; a lost buffer drops the page
    // back to the fields.
    if (mode_ != ViewMode::kProfile) return false;
    if (!bufferExists) {
        mode_ = ViewMode::kFields;
        return false;
    }
    return true;
}

void PositionPageModel::OpenAltitudeEdit() {
    // Each opening starts with both edit toggles off.
    mode_ = ViewMode::kAltitudeEdit;
    editFirstStatistic_ = false;
    editStartTime_ = false;
}

void PositionPageModel::CirclingChanged(bool started, int showWhileCircling) {
    if (started) {
        // The mode is remembered on the first start only, so repeated start reports do not
        // remember the circling mode itself.
        if (!circling_) varioBeforeCircling_ = modes_.varioString;
        circling_ = true;
        // Shown while circling only: the stored choice stays.
        if (showWhileCircling == 1 || showWhileCircling == 2) modes_.varioString = showWhileCircling;
    } else if (circling_) {
        // An end without a preceding start changes nothing.
        circling_ = false;
        modes_.varioString = varioBeforeCircling_;
    }
}

float MacCreadyStep(int unitVario) {
    // Unit 1 steps by about 0.194 per spin position; any other unit steps by 0.2.
    return unitVario == 1 ? 0.1F / 0.5145F : 0.2F;
}

float MacCreadyAfterSpin(float manual, int position, int unitVario) {
    // The offset from the rest position times the step, floored at 0. With unit 0, manual 1.0 at
    // rest + 3 gives 1.6, and at rest - 8 gives -0.6, returned as 0.
    const float value = manual + static_cast<float>(position - kMacCreadySpinRest) * MacCreadyStep(unitVario);
    return std::max(value, 0.0F);
}

wchar_t WindMark(bool instrumentWind, bool circling) {
    // An instrument wind wins over circling.
    if (instrumentWind) return L'S';
    return circling ? L'C' : L'T';
}

}  // namespace frame
