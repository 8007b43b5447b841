#pragma once
// The unit factors of the program, kept once, each with the rounding it has
// always had (3.2808 feet to the metre, 1.609 km to the statute mile):
// stored files, tests and displays depend on these exact values.
//
// Code that computes in single precision takes the factors of core::f32,
// the float literals of the same decimals. They are not the doubles cast
// to float: a float expression that met a double factor would be computed
// in double and round differently.

namespace core {

inline constexpr double kFeetPerMetre = 3.2808;
inline constexpr double kFeetPerKm = 3280.8;
inline constexpr double kFeetPerNm = 6076.0;
inline constexpr double kKmPerNm = 1.852;
inline constexpr double kMetresPerNm = 1852.0;
inline constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;

namespace f32 {

inline constexpr float kFeetPerMetre = 3.2808F;
inline constexpr float kFeetPerKm = 3280.8F;
inline constexpr float kKmPerNm = 1.852F;
inline constexpr float kMetresPerNm = 1852.0F;
inline constexpr float kKmPerMile = 1.609F;

}  // namespace f32

}  // namespace core
