// Position, time, course and speed: RMC, VTG, GGA and GLL.
#include "gps/nmea_parse_internal.h"
#include "gps/nmea_scanner.h"
#include "gps/settings_values.h"

namespace gps::nmea_parse {
namespace {

struct WireTime {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    float seconds = 0;
};

// "%2d%2d%f": hhmmss.ss
NmeaScanner& ScanTime(NmeaScanner& scanner, WireTime& time) {
    // Hours and minutes take two digits each. For example, "123519.50" gives 12, 35 and 19.5.
    return scanner.Int(time.hours, 2).Int(time.minutes, 2).Float(time.seconds);
}

// "%2lf%lf%*c%c%*c%3lf%lf%*c%c": ddmm.mm,N,dddmm.mm,E
NmeaScanner& ScanPosition(NmeaScanner& scanner, WirePosition& p) {
    // Latitude degrees take two digits and longitude degrees take three. For example, "4807.038"
    // gives 48 and 7.038, and "01131.000" gives 11 and 31.0.
    scanner.Double(p.latDegrees, 2).Double(p.latMinutes);
    scanner.Refuse(LatitudeAbsurd(p.latDegrees, p.latMinutes), 2);
    scanner.Skip().Char(p.latLetter).Skip().Double(p.lonDegrees, 3).Double(p.lonMinutes);
    scanner.Refuse(LongitudeAbsurd(p.lonDegrees, p.lonMinutes), 2);
    return scanner.Skip().Char(p.lonLetter);
}

struct RmcFields {
    WireTime time;
    char status = 0;
    WirePosition position;
    float speed = 0;
    double course = 0;
    GpsDate date;
    double variation = 0;
    char variationLetter = 0;
};

// The count climbs in fixed steps: 3 for the time, 4 with the status, 10 with the position, 11
// with the speed, 12 with the course, 15 with the date, 16 with the variation and 17 with its
// letter. ParseRmc and UpdateDate test these thresholds.
int ScanRmc(std::string_view text, RmcFields& f) {
    NmeaScanner scanner(text);
    ScanTime(scanner, f.time).Skip().Char(f.status).Skip();
    ScanPosition(scanner, f.position).Skip().Float(f.speed).Skip().Double(f.course).Skip();
    scanner.Blanks().Int(f.date.day, 2).Int(f.date.month, 2).Int(f.date.year, 2);
    scanner.Skip().Double(f.variation).Skip().Char(f.variationLetter);
    return scanner.Count();
}

// The date of an RMC: from the full scan, else from the ninth field alone.
void UpdateDate(GpsDate& date, std::string_view text, int count, const GpsDate& scanned) {
    if (count >= 15) {
        date = scanned;
        date.known = true;
        return;
    }
    // Known is cleared first. An RMC whose date cannot be read keeps the old day, month and year
    // but marks them as not known.
    date.known = false;
    std::size_t pos = 0;
    // An empty speed or course stops the full scan before the date. For example,
    // "123519,A,4807.038,N,01131.000,E,,,230394,003.1,W" scans 10 fields, but eight commas on it
    // lands on "230394", giving day 23, month 3 and year 94.
    for (int comma = 0; comma < 8; ++comma) {
        pos = text.find(',', pos);
        if (pos == std::string_view::npos) return;
        ++pos;
    }
    GpsDate field;
    if (NmeaScanner(text.substr(pos))
            .Int(field.day, 2)
            .Int(field.month, 2)
            .Int(field.year, 2)
            .Count() == 3) {
        date = field;
        date.known = true;
    }
}

// The receiver's variation is taken while the pilot wants it and the
// receiver has not shown it sends none; otherwise the manual one.
bool UsesGpsVariation(const ParseContext& context) {
    return context.settings.variation.useGpsVariation != 0 && !context.state.noReceiverVariation;
}

}  // namespace

int ParseRmc(ParseContext& context, std::string_view text) {
    RmcFields f;
    const int count = ScanRmc(text, f);
    UpdateDate(context.state.date, text, count, f.date);
    if (count < 11) f.speed = 0;
    // The date has already been taken even when the RMC is refused here. The status must be
    // exactly uppercase 'A', and RMC is read only when nmeaCode is 0.
    if (count < 10 || context.settings.port.nmeaCode != 0 || f.status != 'A') return 0;

    double variation = f.variation;
    if (count < 17) {
        // This receiver sends none: for good.
        context.state.noReceiverVariation = true;
    } else if (IsLetter(f.variationLetter, 'W')) {
        variation = -variation;
    } else if (!IsLetter(f.variationLetter, 'E')) {
        // A variation letter that is neither E nor W refuses the whole sentence.
        return 0;
    }
    if (!UsesGpsVariation(context)) variation = context.settings.variation.variation;
    // This check comes after noReceiverVariation may already have been set, so a refused RMC can
    // still switch the run to the manual variation.
    if (!HemispheresValid(f.position)) return 0;

    GpsFixRecord& fix = context.fix;
    fix.variation = variation;
    StoreTime(fix, f.time.hours, f.time.minutes, f.time.seconds);
    StorePosition(fix, f.position);
    fix.valueMask |= value_bit::kPosition | value_bit::kFixTime | value_bit::kVariation;

    const bool coursePresent = count >= 12;
    // With exactly 11 fields (a speed but no course) and a speed under 0.001, the aircraft is
    // taken as standing: the stored true course is kept and the speed is stored. Any other shorter
    // RMC gives a position only.
    if (coursePresent || (count == 11 && f.speed < 0.001F)) {
        double course = fix.trueCourse;
        if (coursePresent) {
            course = WrapDegrees(f.course);
            // The magnetic course uses the environment's variation in use, not the variation
            // stored in the record just above.
            fix.magneticCourse = WrapDegrees(course - context.environment.VariationInUse());
        }
        StoreCourseAndSpeed(context, course, f.speed);
        fix.valueMask |= value_bit::kCourseAndSpeed;
        fix.sourceMask |= source_bit::kRmcCourse;
    } else {
        fix.sourceMask |= source_bit::kPositionOnly;
    }
    return 1;
}

namespace {

struct VtgFields {
    double trueCourse = 0;
    double magneticCourse = 0;
    float speed = 0;
    char trueLetter = 'T';
    char magneticLetter = 'M';
    char speedLetter = 0;
};

// The forms a VTG comes in, tried in turn: with both courses; with an empty
// magnetic course (two layouts); with no course at all while standing.
bool ScanVtg(std::string_view text, const NmeaEnvironment& environment, VtgFields& f) {
    // A full VTG gives six conversions: the true course, T, the magnetic course, M, the speed and
    // N.
    if (NmeaScanner(text)
            .Double(f.trueCourse)
            .Skip()
            .Char(f.trueLetter)
            .Skip()
            .Double(f.magneticCourse)
            .Skip()
            .Char(f.magneticLetter)
            .Skip()
            .Float(f.speed)
            .Skip()
            .Char(f.speedLetter)
            .Count() == 6) {
        return true;
    }
    // The first attempt may have left a scanned letter here, so it is reset before the later
    // forms, which do not read it.
    f.magneticLetter = 'M';
    // Each Skip passes one character. For "054.7,T,,M,005.5,N", three skips after the T reach
    // ",005.5", where the Float fails, while four skips reach "005.5". A match copies the true
    // course into the magnetic one, so the variation derived later is 0.
    for (const int skips : {3, 4}) {
        NmeaScanner scanner(text);
        scanner.Double(f.trueCourse).Skip().Char(f.trueLetter);
        for (int i = 0; i < skips; ++i)
            scanner.Skip();
        if (scanner.Float(f.speed).Skip().Char(f.speedLetter).Count() >= 4) {
            f.magneticCourse = f.trueCourse;
            return true;
        }
    }
    // In this form no course is read. For example, ",T,,M,0.0,N" passes six characters to reach
    // "0.0". Only an exact zero speed is accepted, and the environment's current true course is
    // used for both courses.
    f.trueLetter = 'T';
    NmeaScanner scanner(text);
    for (int i = 0; i < 6; ++i)
        scanner.Skip();
    if (scanner.Float(f.speed).Skip().Char(f.speedLetter).Count() >= 2 && f.speed == 0) {
        f.trueCourse = f.magneticCourse = environment.TrueCourse();
        return true;
    }
    return false;
}

}  // namespace

int ParseVtg(ParseContext& context, std::string_view text) {
    // VTG and RMC exclude each other: VTG is read only for a nonzero nmeaCode, RMC only for 0.
    if (context.settings.port.nmeaCode == 0) return 0;
    VtgFields f;
    if (!ScanVtg(text, context.environment, f)) return 0;
    if (!IsLetter(f.trueLetter, 'T') || !IsLetter(f.magneticLetter, 'M') ||
        !IsLetter(f.speedLetter, 'N')) {
        return 0;
    }
    const double trueCourse = WrapDegrees(f.trueCourse);
    const double magneticCourse = WrapDegrees(f.magneticCourse);
    GpsFixRecord& fix = context.fix;
    StoreCourseAndSpeed(context, trueCourse, f.speed);
    fix.magneticCourse = magneticCourse;
    // For example, true 10 and magnetic 355 give -345, which wraps to 15.
    fix.variation = UsesGpsVariation(context) ? WrapSignedDegrees(trueCourse - magneticCourse)
                                              : context.settings.variation.variation;
    fix.sourceMask |= source_bit::kVtg;
    fix.valueMask |= value_bit::kCourseAndSpeed | value_bit::kVariation;
    return 1;
}

namespace {

struct GgaFields {
    WireTime time;
    WirePosition position;
    std::int32_t quality = 0;
    std::int32_t satellites = 0;
    float hdop = 0;
    float altitude = 0;
    char altitudeUnit = 0;
    float geoidSeparation = 0;
    char geoidUnit = 0;
};

// The count is 9 after the position, then 10 with the quality, 11 with the satellites, 12 with the
// HDOP, 13 with the altitude, 14 with its unit, 15 with the separation and 16 with its unit.
int ScanGga(std::string_view text, GgaFields& f) {
    NmeaScanner scanner(text);
    ScanTime(scanner, f.time).Skip();
    ScanPosition(scanner, f.position).Skip().Int(f.quality).Skip().Int(f.satellites).Skip();
    scanner.Float(f.hdop).Skip().Float(f.altitude).Blanks().Skip().Char(f.altitudeUnit);
    scanner.Skip().Float(f.geoidSeparation).Skip().Char(f.geoidUnit);
    return scanner.Count();
}

void StoreGgaAltitude(ParseContext& context, const GgaFields& f, int count) {
    GpsFixRecord& fix = context.fix;
    NmeaParserState& state = context.state;
    if (count >= 12) state.hdop = f.hdop;
    if (count < 14) {
        fix.gpsAltitudeValid = 0;
        return;
    }
    float altitude = f.altitude * kFeetPerMetre;
    // The receiver's own separation replaces the stored one.
    float separation = 0.0F;
    // The separation counts only together with its unit. It is stored even when the satellite test
    // below then invalidates the altitude.
    if (count == 16) {
        separation = f.geoidSeparation * kFeetPerMetre;
        fix.geoidSeparation = separation;
        state.geoidFromGps = true;
        state.geoidToStore = true;
    }
    if (f.satellites < 3) {
        fix.gpsAltitudeValid = 0;
        return;
    }
    // With sirfGga the separation is subtracted: the receiver's own when this sentence carried it,
    // else the environment's. For example, 500 m with a 48 m separation gives about 1640 minus 157
    // feet.
    if (context.settings.port.sirfGga != 0)
        altitude -=
            count == 16 ? separation : static_cast<float>(context.environment.GeoidSeparation());
    fix.gpsAltitudeValid = 1;
    state.ggaAltitudeSeen = 1;
    fix.gpsAltitude = altitude;
    state.glideGpsAltitude = altitude;
    fix.sourceMask |= source_bit::kGpsAltitude;
    // The stamp is the sentence's own UTC time in hours, unlike the RMZ altitude, which takes the
    // environment's fix time.
    fix.gpsAltitudeTime = static_cast<float>(f.time.hours) +
                          static_cast<float>(f.time.minutes) / 60.0F + f.time.seconds / 3600.0F;
    fix.valueMask |= value_bit::kGpsAltitude;
}

}  // namespace

int ParseGga(ParseContext& context, std::string_view text) {
    GgaFields f;
    const int count = ScanGga(text, f);
    if (count < 10) return 0;
    const int code = context.settings.port.nmeaCode;
    // Outside code 2, a GGA needs its altitude unit (more than 13 fields) and at least 3
    // satellites, or the GPS altitude is marked invalid. With code 2 a shorter GGA passes, and
    // StoreGgaAltitude then clears the validity.
    if (code != 2 && !(count > 13 && f.satellites > 2)) {
        context.fix.gpsAltitudeValid = 0;
        return 0;
    }
    // A quality of 0 means the receiver reports no fix.
    if (f.quality == 0 || !HemispheresValid(f.position)) return 0;
    StoreGgaAltitude(context, f, count);
    // Only with nmeaCode 2 does GGA supply the position and time. Otherwise it gives just the
    // altitude and HDOP.
    if (code == 2) {
        StorePosition(context.fix, f.position);
        StoreTime(context.fix, f.time.hours, f.time.minutes, f.time.seconds);
        context.fix.valueMask |= value_bit::kPosition | value_bit::kFixTime;
        context.fix.sourceMask |= source_bit::kGgaPosition;
    }
    return 1;
}

int ParseGll(ParseContext& context, std::string_view text) {
    // GLL is the position source only for nmeaCode 1.
    if (context.settings.port.nmeaCode != 1) return 0;
    WirePosition position;
    WireTime time;
    char status = 0;
    NmeaScanner scanner(text);
    ScanPosition(scanner, position).Skip();
    ScanTime(scanner, time).Skip().Char(status);
    // Ten conversions means six for the position, three for the time and one for the status.
    if (scanner.Count() != 10 || !HemispheresValid(position) || status != 'A') return 0;
    StorePosition(context.fix, position);
    StoreTime(context.fix, time.hours, time.minutes, time.seconds);
    context.fix.sourceMask |= source_bit::kPositionOnly;
    context.fix.valueMask |= value_bit::kPosition | value_bit::kFixTime;
    return 1;
}

}  // namespace gps::nmea_parse
