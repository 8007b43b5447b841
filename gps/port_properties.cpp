#include "gps/port_properties.h"

#include "platform/settings_store.h"

namespace gps {
namespace {

constexpr std::string_view kPerformance = "Performance";

void Store(platform::SettingsStore* store, std::string_view name,
           const platform::CommProperties& properties) {
    if (store == nullptr) return;
    const auto record = properties.Encode();
    store->WriteBinary(kPerformance, name, record);
}

}  // namespace

PortPropertiesOutcome RecordGpsPortProperties(platform::SerialDevice& device,
                                              platform::SettingsStore* store) {
    using Failed = PortPropertiesOutcome::Failed;
    const platform::PropertiesQuery before = device.QueryProperties();
    if (before.error != 0) return {Failed::kFirst, before.error};
    Store(store, "lastCommProp", before.properties);

    platform::PropertiesQuery after = device.QueryProperties();
    if (after.error != 0) return {Failed::kSecond, after.error};
    after.properties.dwCurrentRxQueue = kGpsPortRxQueue;
    after.properties.dwCurrentTxQueue = kGpsPortTxQueue;
    Store(store, "setCommProp", after.properties);
    return {};
}

}  // namespace gps
