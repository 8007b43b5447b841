/*
 * Gives a map element its values, with each pair that is not kept set to zero.
 */
#include "nav/waypoint_map_elements.h"

namespace nav {
namespace {

void KeepPair(float& first, float& second) {
    // The negated test also zeroes a NaN second value.
    if (!(second > 0.0F) || second == first) first = second = 0.0F;
}

}  // namespace

core::MapExtension ElementExtension(const core::MapExtension& extension) {
    core::MapExtension kept = extension;
    KeepPair(kept[1], kept[2]);
    KeepPair(kept[4], kept[5]);
    return kept;
}

}  // namespace nav
