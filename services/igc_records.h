#pragma once
// The IGC log's records as text, each a whole line with its CR LF: the A
// record, the date header, the H block, the I record, the fixes' B and F
// records, the closing G records, and the task declaration's C records.
// Pure functions; any thread. The port reader writes the B and F records,
// the recorder the others, through the log of services/flight_log.h.
//
// Values that come from the pilot or the settings pass the IGC character
// filter (core::ToIgcChar) with line ends as blanks, so that no text can
// end its record and start another; the fixed texts around them are
// written as they are, so "HFFTYFRTYPE: maker,model" keeps its comma.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "services/flight_log.h"

namespace services {

// A value as the IGC file carries it: one printable byte per character
// after the filter, CR and LF as blanks; it ends at a NUL.
std::string IgcValue(std::wstring_view value);

// A whole line built elsewhere (the header dialog's lines): its value
// filtered as above, closed by one CR LF whether or not it had its own.
std::string IgcTextLine(std::wstring_view line);

// "AXKV<id> KOR_VAN_WinCE".
std::string IgcARecord(std::wstring_view loggerId);
// "HFDTEddmmyy".
std::string IgcDateHeader(int day, int month, int year);

// What the H block shows ("IGCHeaders"); absent texts are "UNKNOWN".
struct IgcHeaderValues {
    int fxa = 10;  // "FXA" as stored
    std::wstring pilot{L"UNKNOWN"};
    std::wstring gliderType{L"UNKNOWN"};
    std::wstring gliderId{L"UNKNOWN"};
    int datumValue = 100;  // "DTMval"
    std::wstring datumName{L"WGS-84"};
    std::wstring programVersion;  // "major.minor.build.revision"
    std::wstring gpsText{L"UNKNOWN"};
    std::wstring pressureSensor{L"UNKNOWN"};
};

// The ten H lines in their order.
std::vector<std::string> IgcHeaderBlock(const IgcHeaderValues& values);

// "I023638FXA3941ENL" with the engine-noise level, else "I013638FXA".
std::string IgcIRecord(bool engineNoise);

// One fix as the receiver gave it. Every field is held to its width: NaN
// counts as 0, a value beyond a field's range as its limit.
struct IgcFix {
    double hours = 0.0;  // UTC; each part cut to whole units, 0..99
    double minutes = 0.0;
    double seconds = 0.0;
    double latDegrees = 0.0;  // whole degrees as received, 0..90
    double latMinutes = 0.0;  // 0..60; minutes that round to 60 carry
    char latLetter = 'N';     // 'S' (either case) is south, anything else north
    double lonDegrees = 0.0;  // 0..180
    double lonMinutes = 0.0;
    char lonLetter = 'E';            // 'W' (either case) is west
    double pressureMetres = 0.0;     // -9999..99999
    double gnssMetres = 0.0;         // -9999..99999
    double fxa = 1.0;                // metres, 1..999
    std::optional<int> engineNoise;  // 0..999; absent without the sensor
};

// "B hhmmss ddmmmmm N dddmmmmm E A ppppp ggggg fff [nnn]", without blanks.
std::string IgcBRecord(const IgcFix& fix);

// "F hhmmss" and the ids of the satellites in use, without blanks; the
// time as in IgcFix.
std::string IgcFRecord(double hours, double minutes, double seconds, std::string_view satellites);

// The two closing G lines of a digest (without the LXKV line before them).
std::array<std::string, 2> IgcSecurityLines(const services::IgcDigest& digest);

// One point of a declared task, in the units of the task model.
struct DeclaredPoint {
    std::wstring name;
    double latitude = 0.0;  // radians, north positive
    double lonWest = 0.0;   // radians, west positive
    bool notDeclared = false;
    bool area = false;  // an assigned area: radii and bearings are declared
    bool hasSector = false;
    double cylinderRadiusKm = 0.0;
    double sectorRadiusKm = 0.0;
    double innerRadiusKm = 0.0;
    double sectorAngleDeg = 0.0;      // the full opening
    double sectorDirectionDeg = 0.0;  // into the sector
};

// The C block of a task: its header, dated with utc and numbered
// declarationNumber, then one line per declared point. The header's count
// is the number of point lines less 4. Empty when fewer than 4 points
// would be written.
std::vector<std::string> IgcCRecords(const std::vector<DeclaredPoint>& points,
                                     const platform::SystemTime& utc, int declarationNumber);

}  // namespace services
