#include "core/units_options.h"

#include <cstdint>

namespace core {

void ApplyUnitSettings(UnitSettings units, platform::SettingsStore& store) {
    units.alt2 = units.alt;
    g_units.Set(units);
    constexpr char kSection[] = "Options\\Units";
    store.WriteInt(kSection, "Pressure", static_cast<std::uint32_t>(units.pressure));
    store.WriteInt(kSection, "Vario", static_cast<std::uint32_t>(units.vario));
    store.WriteInt(kSection, "Dist", static_cast<std::uint32_t>(units.dist));
    store.WriteInt(kSection, "Speed", static_cast<std::uint32_t>(units.speed));
    store.WriteInt(kSection, "Alt", static_cast<std::uint32_t>(units.alt));
}

}  // namespace core
