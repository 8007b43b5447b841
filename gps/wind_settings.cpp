#include "gps/wind_settings.h"

#include <algorithm>
#include <string_view>

#include "core/settings_reader.h"

namespace gps {
namespace {

constexpr std::string_view kWinds = "Settings\\Winds";

}  // namespace

WindSettings ReadWindSettings(platform::SettingsStore& store, const WindSettings& held) {
    const core::SettingsReader reader(store);
    WindSettings s = held;
    // The speed is stored as text; older settings held it as an integer.
    constexpr float kNotStored = -1.0e30F;
    const float speed = reader.Float(kWinds, "MinimumSOGstr", "", kNotStored);
    s.minimumSpeed = speed != kNotStored
                         ? speed
                         : static_cast<float>(
                               reader.Int(kWinds, "MinimumSOG", static_cast<int>(s.minimumSpeed)));
    const int turn = reader.Int(kWinds, "MinimumTurn", static_cast<int>(s.minimumTurn));
    s.minimumTurn = static_cast<float>(std::clamp(turn, 5, 90));
    s.method = static_cast<WindMethod>(reader.Int(kWinds, "Method", 1));
    s.computeOn = reader.Int(kWinds, "ComputeOn", 1);
    // The instrument's own wind ignores ComputeOn, which then stays as stored.
    if (s.method != WindMethod::kInstrument && (s.computeOn < -1 || s.computeOn > 2)) {
        s.computeOn = 0;
        store.WriteInt(kWinds, "ComputeOn", 0);
    }
    return s;
}

void LoadWindSettings(platform::SettingsStore& store, core::SharedValue<WindSettings>& settings) {
    settings.Set(ReadWindSettings(store, settings.Get()));
}

}  // namespace gps
