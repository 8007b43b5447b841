#pragma once
// The team-flying settings ("Settings\teamFlight"): the centre the team
// codes its positions against and the convention it uses.

#include <string>

namespace nav {

// "-999.0 in either centre coordinate means no centre".
inline constexpr double kNoTeamCentre = -999.0;

// One struct for the team page.
struct TeamSettings {
    int encodeInfo = 0;                      // convention 0-3
    int grid = 2;                            // convention 0: the distance unit is 0.135 nm * 2^grid
    int enable = 0;                          // encode the own position every fix
    std::wstring lastCode = L"* KOR_VAN *";  // convention 3: the key
    std::wstring wptName = L"No name";       // the centre waypoint's name
    double centerLon = 0.0;                  // radians, positive west
    double centerLat = 0.0;                  // radians
};

}  // namespace nav
