// The instrument texts of the flight displays, from the published snapshot.
#include <array>
#include <cmath>
#include <string>

#include "core/settings_values.h"
#include "fix/fix_publication.h"
#include "glide/glide_context.h"
#include "glide/speed_to_fly.h"
#include "glide/speed_to_fly_text.h"
#include "glide/thermal_drift.h"
#include "gps/nav_fix.h"
#include "gps/settings_values.h"
#include "platform/numbers.h"
#include "texts/display_texts.h"
#include "texts/display_units.h"

namespace fix {
namespace {

// True when any one of `bits` is set in `mask`.
bool HasTextBits(std::uint32_t mask, std::uint32_t bits) {
    return (mask & bits) != 0;
}

// An altitude in the altitude unit: thousands of feet, kilometres or metres.
std::wstring AltitudeText(float feet, int altitudeUnit) {
    // Unit 1 gives kilometres, 2 gives metres, and any other value gives thousands of feet.
    // Example: 3000 feet in the default unit gives "3.0kF".
    const double value = feet;
    switch (altitudeUnit) {
        case 1:
            return platform::FormatC(L"%04.2f%ls", value * 0.000304735, L"km");
        case 2:
            return platform::FormatC(L"%01.0f%ls", value * 0.304735, L"m");
        default:
            return platform::FormatC(L"%03.1f%ls", value * 0.001, L"kF");
    }
}

std::wstring FlightLevel(float feet) {
    // Hundreds of feet, three digits. Example: 4520 feet gives "fl:045".
    return platform::FormatC(L"fl:%03.0f", feet / 100.0);
}

void WriteAltitudeTexts(texts::DisplayTexts& texts, const gps::NavSnapshot& published,
                        int altitudeUnit) {
    const bool pressureKnown = published.pressureKnown;
    const float pressure = published.pressureAltitude;
    // Without a valid GPS altitude, both texts come from the pressure side: the flight level from
    // the pressure altitude, the altitude from the QNH altitude. When no pressure is known either,
    // both texts keep their last values.
    if (published.gpsAltitudeValid == 0) {
        if (!pressureKnown) return;
        texts.FlightLevelText.Set(FlightLevel(pressure));
        texts.AltitudeThousandsText.Set(AltitudeText(published.qnhAltitude, altitudeUnit));
        return;
    }
    const float altitude = published.gpsAltitude;
    texts.AltitudeThousandsText.Set(AltitudeText(altitude, altitudeUnit));
    // With a GPS altitude, the altitude text shows the GPS altitude. The flight level still uses
    // the pressure altitude when one is known.
    texts.FlightLevelText.Set(FlightLevel(pressureKnown ? pressure : altitude));
}

void TakeInstrumentMacCready(texts::DisplayTexts& texts, glide::GlideState& glide,
                             const gps::NavSnapshot& published, bool autoMacCready,
                             bool windCorrection, const core::UnitSettings& units) {
    // With automatic MacCready, the instrument's value is ignored; PublishThermalClimb sets the
    // value from the thermal average instead.
    if (autoMacCready) return;
    const float macCready = published.instrumentMacCready;
    // The instrument's value goes into core::g_macCready, which WriteAirMassTexts reads, and into
    // the speed-to-fly text.
    core::g_macCready = macCready;
    texts.MacCreadyText.Set(
        platform::FormatC(L" %0.1f", macCready * texts::ClimbUnit(units.vario).factor));
    glide::SpeedToFlyText(texts, glide, macCready, published, windCorrection, units);
}

bool InThermal(const glide::ThermalDrift& drift, const gps::NavSnapshot& published) {
    return drift.thermalEstablished.load() != 0 && published.thermalClimbKnown;
}

void WriteVarioText(texts::DisplayTexts& texts, const glide::ThermalDrift& drift,
                    const gps::NavSnapshot& published, std::uint32_t mask, int climbUnit) {
    const texts::DisplayUnit unit = texts::ClimbUnit(climbUnit);
    const std::wstring name(unit.name);
    const double average = published.averageVario * unit.factor;
    std::wstring text;
    // Three forms, checked in order. In an established thermal with a known climb, the text shows
    // the average and the thermal climb in brackets. With a second vario in this fix's mask, it
    // shows that vario between reversed brackets. Otherwise it shows the vario. The last two forms
    // show the average between angle brackets.
    if (InThermal(drift, published)) {
        text = platform::FormatC(L" Vz:%5.1f [%0.1f]%ls", average,
                                 published.thermalClimb * unit.factor, name.c_str());
    } else if (HasTextBits(mask, gps::value_bit::kSecondVario)) {
        text = platform::FormatC(L" Vz:]%3.1f[ <%0.1f>%ls", published.secondVario * unit.factor,
                                 average, name.c_str());
    } else {
        text = platform::FormatC(L" Vz:%5.1f <%0.1f>%ls", published.vario * unit.factor, average,
                                 name.c_str());
    }
    texts.VarioText.Set(text);
}

// Glide ratio over the ground from a climb (negative: sink) times factor,
// "+++" when it is no finite glide.
void WriteGlideRatio(texts::DisplayTexts& texts, const gps::NavSnapshot& published, float climb,
                     float factor) {
    // A climb at or above -0.02 counts as no sink, so the ratio is set to -1, which shows "+++".
    // Example: a smoothed speed of 40 and a climb of -2 with factor 1 give "L/D 20". Ratios above
    // 1000 also show "+++".
    const float ratio = climb >= -0.02F ? -1.0F : -published.smoothedSpeedKt / climb * factor;
    texts.GlideRatioText.Set(ratio < 0.0F || ratio > 1000.0F
                                 ? std::wstring(L"L/D +++")
                                 : platform::FormatC(L"L/D %01.0f", double{ratio}));
}

void WriteAirMassTexts(texts::DisplayTexts& texts, const glide::GlideState& glide,
                       const gps::NavSnapshot& published, bool useWind, int speedUnit) {
    const glide::GlideContext context = glide::CurrentGlideContext(glide, published);
    const float averageVario = published.averageVario;
    // Without a valid polar, the speed-to-fly text keeps its last value.
    if (context.polar.valid) {
        const glide::SpeedToFly stf = glide::SpeedToFlyWind(
            context, published.trackRad, core::g_macCready.load() - averageVario, useWind);
        const texts::DisplayUnit unit = texts::SpeedUnit(speedUnit);
        std::wstring text = platform::FormatC(L"F:%01.0f%ls", stf.speed * unit.factor,
                                              std::wstring(unit.name).c_str());
        // Replacing the ':' with '>' marks a speed that allows for a valid wind.
        if (useWind && context.wind.valid) text[1] = L'>';
        texts.AirMassStfText.Set(text);
    }
    // The glide ratio from the average vario, scaled by the density factor, is written only
    // without a valid GPS altitude. With one, WriteTexts writes it from the GPS climb instead.
    if (published.gpsAltitudeValid == 0)
        WriteGlideRatio(texts, published, averageVario, published.densityFactor);
}

// The instrument's ballast (as the weight ratio) and bugs (per cent).
void WriteInstrumentText(texts::DisplayTexts& texts, const gps::NavSnapshot& published,
                         const gps::GpsFixRecord& fix, gps::InstrumentKind kind) {
    // The ballast factor is shown squared and the bugs factor as per cent off 1. Example: 1.1 and
    // 0.95 give "1.21x" and "-5%".
    const double weight = double{fix.ballast} * fix.ballast;
    const double bugs = (fix.bugs - 1.0) * 100.0;
    std::wstring text;
    switch (kind) {
        case gps::InstrumentKind::kLx:
            text = platform::FormatC(L" LX: %04.2fx %4.0f%% ", weight, bugs);
            break;
        case gps::InstrumentKind::kB50:
            text = platform::FormatC(L"B50: %04.2fx %4.0f%%  %4.0fC", weight, bugs,
                                     double{published.temperature});
            break;
        case gps::InstrumentKind::kBangW:
            text = platform::FormatC(L"CMB:  %04.2fx ", weight);
            break;
        // Other instrument kinds leave the instrument text as it was.
        default:
            return;
    }
    texts.InstrumentText.Set(text);
}

}  // namespace

void FixPublisher::WriteClockTexts(const gps::NavSnapshot& published, float fixTime,
                                   const gps::FixSettings& settings) {
    // The offset is in hours and is rounded to whole seconds. Any nonzero offset labels the time
    // "LCL" instead of "UTC".
    const int offsetSeconds = static_cast<int>(std::lround(settings.timeOffset * 3600.0F));
    const long daySeconds = 86400;
    long seconds = published.hours * 3600L + published.minutes * 60L +
                   static_cast<long>(std::floor(published.seconds)) + offsetSeconds;
    // The double modulo wraps negative times into the day. Example: 00:30:00 with an offset of -1
    // gives -1800, which becomes 84600, shown as 23:30'00".
    seconds = ((seconds % daySeconds) + daySeconds) % daySeconds;
    texts_.TimeText.Set(platform::FormatC(L"%2d:%02d'%02d\" %ls", static_cast<int>(seconds / 3600),
                                          static_cast<int>(seconds / 60 % 60),
                                          static_cast<int>(seconds % 60),
                                          offsetSeconds == 0 ? L"UTC" : L"LCL"));
    // The flight timer starts at the fix time of the first clock write. A later fix time behind
    // that start shows as 0.
    if (!timerRunning_) {
        timerRunning_ = true;
        timerStart_ = fixTime;
    }
    const double elapsed = std::max(0.0F, fixTime - timerStart_);
    // The elapsed time is in hours, shown as decimal hours or as hours and minutes. Example: 1.5
    // gives "1.50h" or " 1h30".
    if (settings.timeInMinutes == 0) {
        texts_.FlightTimeText.Set(platform::FormatC(L"%04.2fh", elapsed));
    } else {
        const long minutes = static_cast<long>(elapsed * 60.0);
        texts_.FlightTimeText.Set(platform::FormatC(L"%2dh%02d", static_cast<int>(minutes / 60),
                                                    static_cast<int>(minutes % 60)));
    }
}

void FixPublisher::WriteTexts(std::uint32_t mask, const gps::NavSnapshot& published,
                              const gps::GpsFixRecord& fix, const CommittedInstruments& instruments,
                              const FixPassSettings& settings) {
    // The texts follow the mask as published, so an indicated airspeed derived from the true one
    // counts as delivered.
    if (HasTextBits(mask, gps::value_bit::kGpsAltitude | gps::value_bit::kPressureAltitude))
        WriteAltitudeTexts(texts_, published, settings.units.alt);
    if (HasTextBits(mask, gps::value_bit::kMacCready))
        TakeInstrumentMacCready(texts_, glide_, published, settings.circling.autoMacCready != 0,
                                settings.navigation.windCorrection != 0, settings.units);
    if (HasTextBits(mask, gps::value_bit::kVario | gps::value_bit::kAverageVario |
                              gps::value_bit::kSecondVario | gps::value_bit::kThermalClimb)) {
        WriteVarioText(texts_, glide_.drift, published, mask, settings.units.vario);
    }
    if (HasTextBits(mask, gps::value_bit::kAverageVario))
        WriteAirMassTexts(texts_, glide_, published, settings.navigation.windCorrection != 0,
                          settings.units.speed);
    if (HasTextBits(mask, gps::value_bit::kGpsAltitude))
        WriteGlideRatio(texts_, published, published.averagedGpsClimb, 1.0F);
    if (HasTextBits(mask, gps::value_bit::kBallast | gps::value_bit::kBugs))
        WriteInstrumentText(texts_, published, fix, instruments.kind);
    // The heading replaces the track text only when the track text setting is 2.
    if (HasTextBits(mask, gps::value_bit::kHeading) && settings.navigation.togString == 2) {
        texts_.TrackText.Set(platform::FormatC(L" %3.0fh ", double{published.magneticHeading}));
    }
    if (HasTextBits(mask, gps::value_bit::kFixTime))
        WriteClockTexts(published, fix.fixTime, settings.fix);
}

}  // namespace fix
