// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurveSet.h"
#include "Text.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The comparative test by which a lab makes its own curve: samples of one material measured on
// a stationary hardness tester (the reference value, in the curve's scale) and with the Leeb
// instrument (the mean HL of a group of impacts around each indentation), and the reference
// fitted as a polynomial of the mean HL of degree 1 to 4 by least squares. The fit of every
// degree is shown with its residuals; a fit the curve file could not take, or one that rests on
// samples that contradict each other, is refused with the reason.

// A comparison needs this many samples at least.
inline constexpr int kComparisonMinSamples = 3;
// Two samples closer than this in HL ...
inline constexpr double kComparisonCloseHL = 0.5;
// ... whose reference values differ by more than this many residual standard errors
// contradict each other.
inline constexpr double kComparisonConflictFactor = 3.0;
// The degree suggested is the lowest whose residual standard error is at most this fraction
// above the best one's, or at most kComparisonSuggestUnits of the scale's unit, whichever is
// larger: below that a lower error is no better curve.
inline constexpr double kComparisonSuggestFraction = 0.10;
inline constexpr double kComparisonSuggestUnits = 0.05;

// The samples a fit of `degree` needs: degree + 2 (a residual standard error to judge it by),
// and 8 for degree 4.
int ComparisonSamplesNeeded(int degree);

// The fit of one degree.
struct TComparisonFit
{
    int Degree = 0;
    bool Fitted = false; // the samples can take this degree
    TPolynomial Coef {}; // c0 .. c4 in HL, those beyond the degree 0
    // Reference - curve per sample, in the samples' order; NaN for a sample without a
    // reference value.
    std::vector<double> Residuals;
    double MaxResidual = 0.0; // the largest |residual|
    double ResidualSE = 0.0;  // sqrt(sum of squared residuals / (samples - degree - 1))
    double RSquared = 0.0;    // NaN where the reference values do not vary
    // Why this fit cannot be installed; empty when it can.
    std::vector<TText> Refusals;

    bool Installable() const { return Fitted && Refusals.empty(); }
};

struct TComparison
{
    TCurveTarget Target;
    // Each sample's mean HL and reference value (NaN where none was given), in order.
    std::vector<TCurvePoint> Samples;
    int Fitted = 0;              // samples with a reference value: the ones fitted
    double LowHL = 0.0;          // the HL range of the samples fitted
    double HighHL = 0.0;         //
    TCurveRange Range {0, 0};    // the whole HL the curve converts in: inside LowHL..HighHL
    std::vector<TText> Refusals; // of the comparison as a whole: no degree can be installed
    std::array<TComparisonFit, kCurveMaxDegree> Fits; // degree 1 .. 4
    int Suggested = 0;                                // the degree suggested; 0: none

    const TComparisonFit &Fit(int degree) const { return Fits[std::size_t(degree - 1)]; }
    // True when the fit of `degree` can be installed.
    bool Installable(int degree) const;
};

// Fits the samples (mean HL, reference value) for the target curve in every degree and judges
// each fit: the samples must lie inside the curve's listed HL range and span at least a whole
// HL, every sample needs its reference value above 0; a fit needs its samples
// (ComparisonSamplesNeeded); its curve must give values above 0 and rise over the samples' HL
// range (its slope positive there, checked where the slope turns, not only at the samples);
// and two samples closer than kComparisonCloseHL whose reference values differ by more than
// kComparisonConflictFactor residual standard errors refuse the fit, named.
TComparison FitComparison(const TCurveTarget &target, std::vector<TCurvePoint> samples);

// Where the slope of the polynomial of `degree` is 0 or below inside lo .. hi: its lowest point
// there, at the roots of its slope found between the turns of the slope. Returns false when
// the polynomial rises over the whole range, with `at` untouched.
bool StopsRising(const TPolynomial &coef, int degree, double lo, double hi, double &at);

// What a comparison's curve rests on, as its row in the curve file says: "comparison of 6
// samples, J. Smith, 2026-12-13, residual s.e. 1.8 HB" (the note left out when empty; control
// characters in it become blanks). The words are the file's, in English.
std::string ComparisonProvenance(const TComparison &comparison, int degree, std::string_view note,
                                 std::string_view date);

// The row of a curve file that installs the fit of `degree`: the curve by its names (probe,
// material and scale; "strength" and the material for tensile strength), "points", "degree N",
// each sample fitted as its mean HL and reference value, each number the shortest decimal that
// reads back as the same double, and the provenance quoted.
std::string ComparisonRow(int mode, int dev, int mat, const TComparison &comparison, int degree,
                          std::string_view provenance);

// A number as the comparison's texts show it: the value rounded to `places` decimals.
std::string ComparisonNumber(double value, int places);
