/*
 * Replaces the held satellite text with the first kCapacity characters of the new list and reports
 * whether it changed; characters beyond 30 are ignored in both the copy and the comparison.
 */
#include "gps/nmea_parser_state.h"

#include <algorithm>

namespace gps {

bool SatelliteList::Replace(std::string_view ids) {
    const std::size_t length = std::min(ids.size(), kCapacity);
    const bool differs = Text() != ids.substr(0, length);
    std::copy_n(ids.begin(), length, ids_.begin());
    length_ = length;
    return differs;
}

}  // namespace gps
