#include "gps/nmea_environment.h"

#include "gps/gps_fix_record.h"

namespace gps {
namespace {

// Stateless, so constant-initialised and safe from any thread.
constinit const NmeaEnvironment kBuiltInEnvironment;

}  // namespace

double NmeaEnvironment::GpsAltitude() const {
    return kNoValue;
}

const NmeaEnvironment& BuiltInNmeaEnvironment() {
    return kBuiltInEnvironment;
}

}  // namespace gps
