/*
 * Rounds half up with floor(x + 0.5): RoundFloat scales in double, and RoundToStep stays in float.
 */
#include "core/rounding.h"

#include <cmath>

namespace core {

float RoundFloat(float value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return static_cast<float>(std::floor(static_cast<double>(value) * scale + 0.5) / scale);
}

float RoundToStep(float value, float step) {
    return std::floor(value / step + 0.5F) * step;
}

}  // namespace core
