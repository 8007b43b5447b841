#include "gps/compass_settings.h"

#include <string_view>

#include "core/settings_reader.h"

namespace gps {
namespace {

constexpr std::string_view kCompass = "Settings\\Compass";

// Replaces the value by the stored number times factor; a value that is
// not stored (its default text is empty) keeps what it holds.
void ReadReal(const core::SettingsReader& reader, std::string_view name, float& value,
              float factor = 1.0F) {
    constexpr float kNotStored = -1.0e30F;
    const float stored = reader.Float(kCompass, name, "", kNotStored);
    if (stored != kNotStored) value = stored * factor;
}

}  // namespace

CompassSettings ReadCompassSettings(platform::SettingsStore& store, const CompassSettings& held) {
    const core::SettingsReader reader(store);
    CompassSettings s = held;
    ReadReal(reader, "SpeedMaximum", s.speedMaximum);
    ReadReal(reader, "SpeedMinimum", s.speedMinimum);
    ReadReal(reader, "SpeedTolerance", s.speedTolerance, 3600.0F);
    ReadReal(reader, "TurnTolerance", s.turnTolerance, 3600.0F);
    ReadReal(reader, "Correction", s.correction);
    s.hcHdgTrue = reader.Int(kCompass, "HCHDGtrue", 1);
    return s;
}

void LoadCompassSettings(platform::SettingsStore& store,
                         core::SharedValue<CompassSettings>& settings) {
    settings.Set(ReadCompassSettings(store, settings.Get()));
}

}  // namespace gps
