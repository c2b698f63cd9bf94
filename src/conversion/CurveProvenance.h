// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Conversion.h"

#include <span>
#include <string>

// Where each conversion curve's coefficients come from, in which HL range the program uses
// it, and how far it lies from the reference points it was fitted to or checked against
// (data/conversion/reference_points.csv). ListCurves (CurveSet.h) tells it for each curve.

enum class TCurveSource : uint8_t {
    NoData, // no public data: no coefficients on this PC
    Given,  // coefficients that came with the instrument's tables
    Fitted, // fitted by tools/fit-curves to public reference data
};

struct TCurveDeviation
{
    int32_t Points;   // reference points compared (0: none)
    float MaxUnits;   // largest |value - reference|, in the curve's scale
    float MaxPercent; // largest |value - reference| / reference, in percent
};

struct TCurveProvenance
{
    TCurveSource Source;
    const char *FittedFrom;     // sources of the points fitted to (Fitted only), else ""
    const char *CheckedAgainst; // sources of the independent check points used, else ""
    TCurveRange Usable;         // HL range converted; { 0, 0 } for a curve without data
    TCurveDeviation Fit;        // against the points fitted to (and any exact point)
    TCurveDeviation Check;      // against the check points inside the usable range
};

struct TFittedCurve
{
    int32_t Curve;
    TCurveCoef Coef;
};

// The generated tables (FittedCurves.cpp, written by tools/fit-curves).
std::span<const TFittedCurve> FittedCurves();
std::span<const TCurveProvenance, kCurves> CurveProvenanceTable();
std::span<const TCurveProvenance, kStrengthCurves> StrengthProvenanceTable();

// The provenance of curve 0..52; any other number gives the entry of curve 0, "no curve".
const TCurveProvenance &CurveProvenance(int curve);
// The provenance of strength material 0..9; any other code gives a "no data" entry.
const TCurveProvenance &StrengthProvenance(int mat);
