#pragma once
// Unit factors the tests compute their expectations with, kept once.

#include "core/angles.h"
#include "core/units.h"

namespace test_support {

using core::kFeetPerMetre;
using core::kMetresPerSecondPerKnot;
using core::kRadiansPerDegree;

}  // namespace test_support
