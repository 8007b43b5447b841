/*
 * Lists every display text in one fixed order for All(), resets them all under the object's lock,
 * and rewrites two texts in place: the destination prefix's third letter and the contest distance
 * before its first result. Both All() overloads build their array from the one list in
 * InStorageOrder, so the const and the writable views cannot disagree.
 */
#include "texts/display_texts.h"

#include <string>

#include "core/settings_values.h"

namespace texts {

namespace {

// The texts of `t` in storage order; pointers to const for a const `t`.
template <typename Texts>
auto InStorageOrder(Texts& t) {
    // Element type and length are deduced from this list; a text missing here, or added here
    // alone, changes the length from kCount and All() no longer compiles.
    return std::array{
        &t.FlightTimeText,
        &t.WindText,
        &t.MacCreadyText,
        &t.VarioText,
        &t.TaskStatText[0],
        &t.TaskStatText[1],
        &t.TaskStatText[2],
        &t.TaskStatText[3],
        &t.ArrivedPrefixText,
        &t.ToPrefixText,
        &t.DestinationPrefixText,
        &t.GlideRatioText,
        &t.DestinationNameText,
        &t.OlcDistanceText,
        &t.RequiredGlideText,
        &t.AltitudeThousandsText,
        &t.DestinationLineText,
        &t.BlankText,
        &t.DriftText,
        &t.TrackText,
        &t.SpeedToFlyValueText,
        &t.GroundStfText,
        &t.AirMassStfText,
        &t.GlidePrefixText,
        &t.ThermalClimbText,
        &t.AirspeedText,
        &t.GroundSpeedText,
        &t.FlightLevelText,
        &t.TaskDistanceText,
        &t.LegText,
        &t.TaskText,
        &t.TimeText,
        &t.LatitudeText,
        &t.LongitudeText,
        &t.InstrumentText,
        &t.TemperatureText,
        &t.GpsPortNameText,
        &t.BearingText,
        &t.GroundClearanceText,
        &t.OwnTeamCodeText,
        &t.DestinationDistanceText,
    };
}

}  // namespace

std::array<DisplayText*, DisplayTexts::kCount> DisplayTexts::All() {
    return InStorageOrder(*this);
}

std::array<const DisplayText*, DisplayTexts::kCount> DisplayTexts::All() const {
    return InStorageOrder(*this);
}

void DisplayTexts::Reset() {
    // Held over the whole loop so that no text written under DisplayTextLock can change between
    // two of the resets.
    const platform::CriticalSectionLock guard(DisplayTextLock);
    for (DisplayText* text : All())
        text->Reset();
}

void DisplayTexts::SetDestinationSeparator(wchar_t separator) {
    // Index 2 is the third letter: the default "To: " with '>' becomes "To> ", and the other
    // letters stay as they are.
    DestinationPrefixText.Overwrite(2, std::wstring_view(&separator, 1), 1);
}

void DisplayTexts::ResetOlcDistanceText(const core::UnitSettings& units) {
    // For unit 0 this gives "D: 0M ", for 1 "D: 0N " and for 2 "D: 0km", as the test checks.
    OlcDistanceText.Set(L"D: 0" + std::wstring(core::DistanceUnitName(units.dist)));
}

}  // namespace texts
