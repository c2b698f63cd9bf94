// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <CurveComparison.h>
#include <Text.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

// The samples of a comparative test as groups of readings: each a Leeb group measured around
// one reference indentation, with its mean HL over its readings, and the reference value the
// lab's stationary tester gave the sample. The window and quorval-cli build their samples here
// and fit them through FitComparison.

struct TComparisonSample
{
    int GID = 0;         // the group's number in the store; 0 when it is not known to be stored
    int BufferGroup = 0; // its number in the buffer when it was taken from there; 0 otherwise
    uint8_t Mode = 0;    // the group's conditions: mode, probe and material
    uint8_t Dev = 0;
    uint8_t Mat = 0;
    double Time = 0.0; // the group's date
    int Readings = 0;
    double MeanHL = 0.0;   // over its readings, in double precision
    double StdDevHL = 0.0; // the sample standard deviation; 0 with one reading
    // In the comparison's scale; NaN until given.
    double Reference = std::numeric_limits<double>::quiet_NaN();
    std::string Note; // where the reference value comes from, e.g. "HB 10/3000, lab B"

    bool HasReference() const { return Reference == Reference; }
};

// A group of the buffer or the store as a sample (its HL readings; GID and BufferGroup left
// for the caller), without its reference value.
TComparisonSample ComparisonSampleOf(const TDataGroup &record);

// Why `next` cannot join a comparison whose first sample is `first`; nothing when it can: a
// group without readings, a group of another mode or material, or of a probe that does not
// share its curves with the first one's (D and DC share theirs), or one for whose probe and
// material the tables list no curve.
std::optional<TText> ComparisonMismatch(const TComparisonSample &first,
                                        const TComparisonSample &next);

// The scales a comparison of the sample's probe and material can make a curve in: those the
// tables list a curve for (scale codes 1..6), or tensile strength (7) for a strength material.
std::vector<int> ComparisonScales(const TComparisonSample &sample);

// The curve a comparison of these samples makes in scale hs.
TCurveTarget ComparisonTarget(const TComparisonSample &sample, int hs);

// The fit of the samples (their mean HL and reference values) for the curve of scale hs; no
// samples give a comparison that needs them.
TComparison FitSamples(const std::vector<TComparisonSample> &samples, int hs);

// The curve file's row installing the fit of `degree`, named by the first sample's probe and
// material (ComparisonRow).
std::string ComparisonSamplesRow(const std::vector<TComparisonSample> &samples,
                                 const TComparison &comparison, int degree,
                                 std::string_view provenance);

// "probe G, GC. Iron", "Cr-V": what a comparison's samples are of.
TText ComparisonSubject(const TComparisonSample &sample);
