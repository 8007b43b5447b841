#pragma once
// Rounding to a number of decimals, and to a multiple of a step.

namespace core {

// value rounded half up to `decimals` decimal places:
// floor(value * 10^decimals + 0.5) / 10^decimals, so -1.25 gives -1.2.
float RoundFloat(float value, int decimals);

// value rounded half up to a multiple of `step`, all in single precision:
// floor(value / step + 0.5) * step, as the option pages show their values.
float RoundToStep(float value, float step);

}  // namespace core
