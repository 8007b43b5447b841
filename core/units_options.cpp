/*
 * Commits an edited copy of the unit settings: the altitude copy follows Alt, the running value is
 * replaced whole, and then five of the units go to the store.
 */
#include "core/units_options.h"

namespace core {

void ApplyUnitSettings(UnitSettings units, SharedValue<UnitSettings>& running,
                       platform::SettingsStore& store) {
    units.alt2 = units.alt;
    running.Set(units);
    constexpr char kSection[] = "Options\\Units";
    store.WriteSignedInt(kSection, "Pressure", units.pressure);
    store.WriteSignedInt(kSection, "Vario", units.vario);
    store.WriteSignedInt(kSection, "Dist", units.dist);
    store.WriteSignedInt(kSection, "Speed", units.speed);
    store.WriteSignedInt(kSection, "Alt", units.alt);
}

}  // namespace core
