#include "gps/nmea_environment.h"

#include "gps/gps_fix_record.h"

namespace gps {
namespace {

const NmeaEnvironment g_builtInEnvironment;

}  // namespace

double NmeaEnvironment::GpsAltitude() const {
    return kNoValue;
}

const NmeaEnvironment& BuiltInNmeaEnvironment() {
    return g_builtInEnvironment;
}

}  // namespace gps
