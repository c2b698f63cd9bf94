// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComparisonSamples.h"

#include <Conversion.h>
#include <NameTables.h>

#include <cmath>

namespace {

// Every text built here carries the context "Comparison", which the translation lookup needs
// alongside the source text.
TText text(const char *source, std::vector<TTextArg> args = {})
{
    return {"Comparison", source, std::move(args)};
}

// True when both probes convert a material by the same curves in every scale.
bool shareCurves(int devA, int devB, int mat)
{
    // Scales start at 1, leaving scale 0, the reading itself, out. Probes match only if every
    // scale maps to the same curve number, including both having none.
    for (int hs = 1; hs <= kCurveScales; ++hs)
        if (CurveNumber(devA, mat, hs) != CurveNumber(devB, mat, hs))
            return false;
    return true;
}

} // namespace

// Turns one data group into a comparison sample: its codes, its time and the mean and sample
// standard deviation of its HL readings. For example, readings 500, 510 and 520 give mean 510,
// squares 100 + 0 + 100 = 200, and a deviation of sqrt(200 / 2) = 10.
TComparisonSample ComparisonSampleOf(const TDataGroup &record)
{
    TComparisonSample sample;
    const TTestSetting &s = record.Setting;
    // The mode follows from the scale, as a group on show has it.
    sample.Mode = s.HS == kStrengthScale ? 1 : 0;
    sample.Dev = s.Dev;
    sample.Mat = s.Mat;
    sample.Time = s.Time;
    // Readings sit at Values[1..count], and the count is capped at kMaxValues so the loops stay
    // inside the array.
    const int count = std::min<int>(record.Count, kMaxValues);
    sample.Readings = count;
    double sum = 0.0;
    for (int k = 1; k <= count; ++k)
        sum += double(record.Values[std::size_t(k)]);
    // With no readings the mean is 0; ComparisonMismatch refuses such a group.
    sample.MeanHL = count > 0 ? sum / count : 0.0;
    double squares = 0.0;
    for (int k = 1; k <= count; ++k) {
        const double d = double(record.Values[std::size_t(k)]) - sample.MeanHL;
        squares += d * d;
    }
    // Uses the n - 1 divisor; a single reading gives 0.
    sample.StdDevHL = count > 1 ? std::sqrt(squares / (count - 1)) : 0.0;
    return sample;
}

// A strength sample is named by its material alone, a hardness sample by its probe and material.
TText ComparisonSubject(const TComparisonSample &sample)
{
    if (sample.Mode != 0)
        return text(QT_TRANSLATE_NOOP("Comparison", "%1"), {CurveMaterialArg(1, sample.Mat)});
    return text(QT_TRANSLATE_NOOP("Comparison", "probe %1, %2"),
                {{TNameTable::Probe, sample.Dev}, CurveMaterialArg(0, sample.Mat)});
}

// Strength samples have the strength scale only, if their material is within the strength curves.
// Hardness samples list each scale whose curve number is above 0.
std::vector<int> ComparisonScales(const TComparisonSample &sample)
{
    if (sample.Mode != 0)
        return sample.Mat < kStrengthCurves ? std::vector<int> {kStrengthScale}
                                            : std::vector<int> {};
    std::vector<int> scales;
    for (int hs = 1; hs <= kCurveScales; ++hs)
        if (CurveNumber(sample.Dev, sample.Mat, hs) > 0)
            scales.push_back(hs);
    return scales;
}

// Checks in order: an empty group, then a group no curve exists for, then a different mode,
// material or set of curves. Strength samples of one material match whatever their probes.
std::optional<TText> ComparisonMismatch(const TComparisonSample &first,
                                        const TComparisonSample &next)
{
    if (next.Readings == 0)
        return text(QT_TRANSLATE_NOOP("Comparison", "the group holds no readings"));
    if (ComparisonScales(next).empty()) {
        return text(QT_TRANSLATE_NOOP("Comparison", "the tables list no curve for %1: a "
                                                    "comparison cannot make one"),
                    {ComparisonSubject(next)});
    }
    const bool same = first.Mode == next.Mode && first.Mat == next.Mat
                      && (first.Mode != 0 || shareCurves(first.Dev, next.Dev, first.Mat));
    if (!same) {
        return text(QT_TRANSLATE_NOOP("Comparison", "the group is of %1, the comparison's "
                                                    "samples are of %2"),
                    {ComparisonSubject(next), ComparisonSubject(first)});
    }
    return std::nullopt;
}

TCurveTarget ComparisonTarget(const TComparisonSample &sample, int hs)
{
    // A strength-mode sample, or a request for the strength scale, targets the material's strength
    // curve.
    if (sample.Mode != 0 || hs == kStrengthScale)
        return {true, sample.Mat, kStrengthScale};
    return {false, CurveNumber(sample.Dev, sample.Mat, hs), hs};
}

// Pairs each sample's mean HL with its reference value and fits them for the curve the first
// sample names. With no samples the target is curve 0 in scale hs.
TComparison FitSamples(const std::vector<TComparisonSample> &samples, int hs)
{
    std::vector<TCurvePoint> points;
    for (const TComparisonSample &s : samples)
        points.push_back({s.MeanHL, s.Reference});
    const TCurveTarget target
            = samples.empty() ? TCurveTarget {false, 0, hs} : ComparisonTarget(samples.front(), hs);
    return FitComparison(target, std::move(points));
}

std::string ComparisonSamplesRow(const std::vector<TComparisonSample> &samples,
                                 const TComparison &comparison, int degree,
                                 std::string_view provenance)
{
    // The row takes its mode, probe and material from the first sample; with no samples, the
    // default codes are used.
    const TComparisonSample first = samples.empty() ? TComparisonSample {} : samples.front();
    return ComparisonRow(first.Mode, first.Dev, first.Mat, comparison, degree, provenance);
}
