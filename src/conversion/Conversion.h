// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Text.h"

#include <array>
#include <cstdint>
#include <string>

// Conversion of Leeb rebound readings (HL) into another hardness scale or into tensile
// strength, by degree-4 polynomials chosen by probe, material and scale.

inline constexpr int kCurveRows = 70;      // probe 0..6 x material 0..9
inline constexpr int kCurveScales = 6;     // HV, HB, HRC, HS, HRB, HRA (scale codes 1..6)
inline constexpr int kCurves = 53;         // curve numbers 0..52; 0 is "no curve"
inline constexpr int kStrengthCurves = 10; // strength materials 0..9
inline constexpr int kStrengthScale = 7;   // scale code of tensile strength

struct TCurveRange
{
    int32_t Lower;
    int32_t Upper;
};

using TCurveCoef = std::array<float, 5>; // c0 .. c4

// Curve number by row (probe x 10 + material) and column (scale code - 1); 0 = no curve.
extern const std::array<std::array<int32_t, kCurveScales>, kCurveRows> CurveIndex;
extern const std::array<TCurveRange, kCurves> CurveRange;
extern const std::array<TCurveCoef, kCurves> CurveCoef;
extern const std::array<TCurveRange, kStrengthCurves> StrengthRange;
extern const std::array<TCurveCoef, kStrengthCurves> StrengthCoef;

// The curve number for a probe, material and scale code (1..6); 0 when the table has none or
// a code lies outside it.
int32_t CurveNumber(int dev, int mat, int hs);

// Evaluates c0 + c1 x + ... + c4 x^4 the way the instrument's tables expect: each term in
// extended precision, the running sum rounded to single precision after every addition.
float EvaluateCurve(const TCurveCoef &coef, float x);

// True when the tables name a curve for these codes (CurveIndex above 0 in hardness mode with
// a scale 1..6; a strength material 0..9 in strength mode).
bool CurveListed(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs);

// The material of a curve as a text argument: its name, or "material 9" for a code whose table
// has no name.
TTextArg CurveMaterialArg(int mode, int mat);

// What the operator is told about such a group, e.g.
// "No HB curve for probe G, GC. Iron on this PC: values in HL".
TText MissingCurveNote(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs);
// The same about codes for which the tables list no curve at all (probe D, Steel, HRA), whose
// readings are shown in HL too: "No HRA curve for probe D, Steel: values in HL".
TText UnlistedCurveNote(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs);

// The short forms for the report's scale line, e.g. "(no HB curve on this PC)", "(no HRA curve)".
TText MissingCurveShortNote(uint8_t hs);
TText UnlistedCurveShortNote(uint8_t hs);
