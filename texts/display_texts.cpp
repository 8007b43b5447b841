#include "texts/display_texts.h"

#include <string>

#include "core/settings_values.h"

namespace texts {

std::array<DisplayText*, DisplayTexts::kCount> DisplayTexts::All() {
    return {
        &FlightTimeText,
        &WindText,
        &MacCreadyText,
        &VarioText,
        &TaskStatText[0],
        &TaskStatText[1],
        &TaskStatText[2],
        &TaskStatText[3],
        &ArrivedPrefixText,
        &ToPrefixText,
        &DestinationPrefixText,
        &GlideRatioText,
        &DestinationNameText,
        &OlcDistanceText,
        &RequiredGlideText,
        &AltitudeThousandsText,
        &DestinationLineText,
        &BlankText,
        &DriftText,
        &TrackText,
        &SpeedToFlyValueText,
        &GroundStfText,
        &AirMassStfText,
        &GlidePrefixText,
        &ThermalClimbText,
        &AirspeedText,
        &GroundSpeedText,
        &FlightLevelText,
        &TaskDistanceText,
        &LegText,
        &TaskText,
        &TimeText,
        &LatitudeText,
        &LongitudeText,
        &InstrumentText,
        &TemperatureText,
        &GpsPortNameText,
        &BearingText,
        &GroundClearanceText,
        &OwnTeamCodeText,
        &DestinationDistanceText,
    };
}

std::array<const DisplayText*, DisplayTexts::kCount> DisplayTexts::All() const {
    const std::array<DisplayText*, kCount> all = const_cast<DisplayTexts*>(this)->All();
    std::array<const DisplayText*, kCount> result{};
    for (std::size_t i = 0; i < kCount; ++i)
        result[i] = all[i];
    return result;
}

void DisplayTexts::Reset() {
    const platform::CriticalSectionLock guard(lock);
    for (DisplayText* text : All())
        text->Reset();
}

void DisplayTexts::SetDestinationSeparator(wchar_t separator) {
    DestinationPrefixText.Overwrite(2, std::wstring_view(&separator, 1), 1);
}

void DisplayTexts::ResetOlcDistanceText() {
    OlcDistanceText.Set(L"D: 0" + std::wstring(core::DistanceUnitName(core::g_units.Get().dist)));
}

}  // namespace texts
