// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveComparison.h"

#include "NameTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// A text of the comparison's messages.
TText text(const char *source, std::vector<TTextArg> args = {})
{
    // The context matches the one that every caller passes to QT_TRANSLATE_NOOP for the source
    // text.
    return {"Comparison", source, std::move(args)};
}

std::string whole(long long n)
{
    return std::to_string(n);
}

// HL as the messages show it, to a tenth.
std::string hl(double value)
{
    return ComparisonNumber(value, 1);
}

// A polynomial as its coefficients c0 .. cn; `Coef` of a lower degree has zeros beyond it.
using Poly = std::vector<double>;

// Horner's scheme from the highest coefficient down. For example, p = {1, 2, 3} at x = 2 gives 3,
// then 8, then 17. An empty p gives 0.
double valueAt(const Poly &p, double x)
{
    double sum = 0.0;
    for (std::size_t k = p.size(); k-- > 0;)
        sum = sum * x + p[k];
    return sum;
}

// Coefficient k of p becomes coefficient k-1 of the result, times k. A constant or empty p gives
// an empty polynomial, which rootsIn treats as having no roots.
Poly derivative(const Poly &p)
{
    Poly d;
    for (std::size_t k = 1; k < p.size(); ++k)
        d.push_back(double(k) * p[k]);
    return d;
}

// The real roots of p inside lo .. hi, ascending. Between two turns of p (the roots of its
// derivative) p is monotone and holds at most one root, found by bisection.
std::vector<double> rootsIn(Poly p, double lo, double hi)
{
    // Trailing zero coefficients are dropped so that the recursion below works on the true degree.
    // Fewer than two coefficients left means a constant, which yields no roots.
    while (!p.empty() && p.back() == 0.0)
        p.pop_back();
    std::vector<double> roots;
    if (p.size() < 2)
        return roots;
    // The derivative's roots come back ascending and inside lo..hi. Only those above the last edge
    // are added, so no interval between edges is empty.
    std::vector<double> edges {lo};
    for (double turn : rootsIn(derivative(p), lo, hi))
        if (turn > edges.back())
            edges.push_back(turn);
    if (hi > edges.back())
        edges.push_back(hi);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const double a = edges[i];
        const double fa = valueAt(p, a);
        // An edge where p is exactly 0 is itself a root, and its interval is not searched. The
        // check against roots.back() keeps the same point from being listed twice.
        if (fa == 0.0) {
            if (roots.empty() || roots.back() < a)
                roots.push_back(a);
            continue;
        }
        if (i + 1 == edges.size())
            break;
        double b = edges[i + 1];
        const double fb = valueAt(p, b);
        // With no sign change between two turns there is no root in between, because p is monotone
        // there. A zero at b is picked up when b becomes the next a.
        if (fb == 0.0 || (fa < 0.0) == (fb < 0.0))
            continue;
        double left = a;
        // left stays on fa's side of zero and b on the other. The loop stops after 200 halvings,
        // or once no midpoint fits strictly between them in double precision, and b is taken as
        // the root.
        for (int step = 0; step < 200 && left < b; ++step) {
            const double middle = left + (b - left) / 2.0;
            if (middle <= left || middle >= b)
                break;
            if ((valueAt(p, middle) < 0.0) == (fa < 0.0))
                left = middle;
            else
                b = middle;
        }
        roots.push_back(b);
    }
    return roots;
}

// Takes c0..c_degree, so coef must hold at least degree + 1 elements.
Poly polynomialOf(const TPolynomial &coef, int degree)
{
    return Poly(coef.begin(), coef.begin() + degree + 1);
}

// The fit of one degree to the samples that have a reference value, and its refusals.
TComparisonFit fitDegree(const TComparison &c, int degree)
{
    // Refusals here concern this degree only; the comparison's own refusals live in c.Refusals.
    TComparisonFit fit;
    fit.Degree = degree;
    const int needed = ComparisonSamplesNeeded(degree);
    if (c.Fitted < needed) {
        fit.Refusals.push_back(
                text(QT_TRANSLATE_NOOP("Comparison", "degree %1 needs at least %2 samples, "
                                                     "there are %3"),
                     {whole(degree), whole(needed), whole(c.Fitted)}));
        return fit;
    }
    // Only samples with a finite reference value enter the fit. The others still get a NaN
    // residual below, so Residuals lines up with c.Samples by index.
    std::vector<TCurvePoint> points;
    for (const TCurvePoint &s : c.Samples)
        if (std::isfinite(s.Value))
            points.push_back(s);
    if (!FitPolynomial(points, degree, fit.Coef)) {
        fit.Refusals.push_back(
                text(QT_TRANSLATE_NOOP("Comparison", "no curve of degree %1 can be fitted: the "
                                                     "samples have too few different HL "
                                                     "readings"),
                     {whole(degree)}));
        return fit;
    }
    fit.Fitted = true;
    double squares = 0.0;
    double mean = 0.0;
    for (const TCurvePoint &p : points)
        mean += p.Value;
    // points is not empty here, since c.Fitted counts exactly these samples and has reached at
    // least degree + 2.
    mean /= double(points.size());
    double spread = 0.0;
    for (const TCurvePoint &s : c.Samples) {
        if (!std::isfinite(s.Value)) {
            fit.Residuals.push_back(std::numeric_limits<double>::quiet_NaN());
            continue;
        }
        const double r = s.Value - EvaluatePolynomial(fit.Coef, s.HL);
        fit.Residuals.push_back(r);
        fit.MaxResidual = std::max(fit.MaxResidual, std::fabs(r));
        squares += r * r;
        spread += (s.Value - mean) * (s.Value - mean);
    }
    // Divides by the degrees of freedom: the points minus degree + 1 coefficients. For example, 6
    // points at degree 2 give sqrt(squares / 3).
    fit.ResidualSE = std::sqrt(squares / double(int(points.size()) - degree - 1));
    // When every reference value is the same, spread is 0 and R² is NaN rather than the result of
    // dividing by zero.
    fit.RSquared = spread > 0.0 ? 1.0 - squares / spread : std::numeric_limits<double>::quiet_NaN();

    const TTextArg unit {TNameTable::Scale, c.Target.Scale};
    const TTextArg range
            = text(QT_TRANSLATE_NOOP("Comparison", "%1-%2 HL"), {hl(c.LowHL), hl(c.HighHL)});
    double turn = 0.0;
    const bool stops = StopsRising(fit.Coef, degree, c.LowHL, c.HighHL, turn);
    if (stops) {
        fit.Refusals.push_back(
                text(QT_TRANSLATE_NOOP("Comparison", "the curve does not rise over the samples' "
                                                     "range %1: its slope is 0 or below at %2 "
                                                     "HL"),
                     {range, hl(turn)}));
    }
    // The lowest value lies at an end of the range or where the slope is 0.
    std::vector<double> candidates {c.LowHL, c.HighHL};
    for (double x : rootsIn(derivative(polynomialOf(fit.Coef, degree)), c.LowHL, c.HighHL))
        candidates.push_back(x);
    // A candidate replaces lowestAt only when strictly lower, so the first point reaching the
    // minimum is kept.
    double lowestAt = c.LowHL;
    for (double x : candidates)
        if (EvaluatePolynomial(fit.Coef, x) < EvaluatePolynomial(fit.Coef, lowestAt))
            lowestAt = x;
    const double lowest = EvaluatePolynomial(fit.Coef, lowestAt);
    // Written as !(lowest > 0) so that a NaN value is refused as well as 0 or below.
    if (!(lowest > 0.0)) {
        fit.Refusals.push_back(
                text(QT_TRANSLATE_NOOP("Comparison", "the curve gives %1 %2 at %3 HL: its values "
                                                     "must be above 0 over the samples' range "
                                                     "%4"),
                     {ComparisonNumber(lowest, 2), unit, hl(lowestAt), range}));
    }
    // Each pair of samples with reference values is compared once. A pair closer than
    // kComparisonCloseHL whose values differ by more than kComparisonConflictFactor residual
    // standard errors is refused, numbered from 1 in the message.
    for (std::size_t i = 0; i < c.Samples.size(); ++i) {
        for (std::size_t j = i + 1; j < c.Samples.size(); ++j) {
            const TCurvePoint &a = c.Samples[i];
            const TCurvePoint &b = c.Samples[j];
            if (!std::isfinite(a.Value) || !std::isfinite(b.Value))
                continue;
            const double apart = std::fabs(a.HL - b.HL);
            const double differ = std::fabs(a.Value - b.Value);
            if (apart < kComparisonCloseHL && differ > kComparisonConflictFactor * fit.ResidualSE) {
                fit.Refusals.push_back(text(
                        QT_TRANSLATE_NOOP("Comparison",
                                          "samples %1 and %2 lie %3 HL apart but their reference "
                                          "values differ by %4 %5, more than three times the "
                                          "residual s.e. of %6 %5"),
                        {whole(long(i) + 1), whole(long(j) + 1), ComparisonNumber(apart, 2),
                         ComparisonNumber(differ, 2), unit, ComparisonNumber(fit.ResidualSE, 2)}));
            }
        }
    }
    return fit;
}

// Up to three significant digits, without an exponent: "1.8", "0.0123", "125".
std::string significant(double value)
{
    // Values of 100 or more, and 0, are rounded to whole numbers. Below that, 2 - floor(log10)
    // places give three significant digits. For example, 0.0123 gets 4 places, "0.0123"; 1.8 gets
    // 2, "1.80", trimmed to "1.8".
    const double size = std::fabs(value);
    if (size >= 100.0 || size == 0.0)
        return ComparisonNumber(value, 0);
    const int places = std::max(0, 2 - int(std::floor(std::log10(size))));
    std::string number = ComparisonNumber(value, places);
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
    }
    return number;
}

} // namespace

int ComparisonSamplesNeeded(int degree)
{
    // For example, degree 2 needs 4 samples, and kCurveMaxDegree or above needs 8.
    return degree >= kCurveMaxDegree ? 8 : degree + 2;
}

bool TComparison::Installable(int degree) const
{
    // The comparison's own refusals block every degree, whatever that degree's fit says.
    return degree >= 1 && degree <= kCurveMaxDegree && Refusals.empty()
           && Fit(degree).Installable();
}

// at receives the first HL in lo..hi where the slope is 0, or lo when the slope is 0 or below
// throughout. For example, 100 - 2x + 0.01x² on 50..150 has slope -2 + 0.02x, which is 0 at 100,
// so at = 100.
bool StopsRising(const TPolynomial &coef, int degree, double lo, double hi, double &at)
{
    const Poly slope = derivative(polynomialOf(coef, degree));
    const std::vector<double> flat = rootsIn(slope, lo, hi);
    if (!flat.empty()) {
        at = flat.front();
        return true;
    }
    // No root inside: the slope keeps one sign over the whole range.
    if (!(valueAt(slope, lo) > 0.0)) {
        at = lo;
        return true;
    }
    return false;
}

// Sample checks, the HL range, a fit for every degree and then the suggested degree run in that
// order. Comparison-wide refusals are collected rather than ending early, so every degree still
// gets its fit and its own refusals.
TComparison FitComparison(const TCurveTarget &target, std::vector<TCurvePoint> samples)
{
    TComparison c;
    c.Target = target;
    c.Samples = std::move(samples);
    for (int d = 1; d <= kCurveMaxDegree; ++d)
        c.Fits[std::size_t(d - 1)].Degree = d;

    std::vector<long> missing;
    bool first = true;
    for (std::size_t i = 0; i < c.Samples.size(); ++i) {
        const TCurvePoint &s = c.Samples[i];
        // A sample without a finite reference value counts neither toward Fitted nor toward the HL
        // range. Its refusal is added after the loop, behind the refusals for values not above 0.
        if (!std::isfinite(s.Value)) {
            missing.push_back(long(i) + 1);
            continue;
        }
        if (!(s.Value > 0.0)) {
            c.Refusals.push_back(text(QT_TRANSLATE_NOOP("Comparison", "sample %1: its reference "
                                                                      "value %2 is not above 0"),
                                      {whole(long(i) + 1), ShortestNumber(s.Value)}));
        }
        // The first sample with a value sets both bounds, so only samples with values shape LowHL
        // and HighHL.
        c.LowHL = first ? s.HL : std::min(c.LowHL, s.HL);
        c.HighHL = first ? s.HL : std::max(c.HighHL, s.HL);
        first = false;
        ++c.Fitted;
    }
    for (long n : missing) {
        c.Refusals.push_back(
                text(QT_TRANSLATE_NOOP("Comparison", "sample %1 has no reference value yet"),
                     {whole(n)}));
    }
    if (c.Fitted < kComparisonMinSamples) {
        c.Refusals.push_back(
                text(QT_TRANSLATE_NOOP("Comparison", "a comparison needs at least %1 samples with "
                                                     "their reference values, there are %2"),
                     {whole(kComparisonMinSamples), whole(c.Fitted)}));
    }
    if (c.Fitted > 0) {
        const TCurveEntry &entry = TargetEntry(BuiltInCurves(), target);
        const TCurveRange &listed = entry.Listed;
        // Range keeps the whole HL values inside the samples' span. For example, 402.4..405.6
        // gives 403..405, but 402.4..402.9 gives 403..402, and Lower >= Upper is refused below.
        c.Range = {int32_t(std::ceil(c.LowHL)), int32_t(std::floor(c.HighHL))};
        // Reaching outside the built-in curve's listed range takes precedence, so at most one of
        // these two refusals is added.
        if (c.LowHL < listed.Lower || c.HighHL > listed.Upper) {
            c.Refusals.push_back(
                    text(QT_TRANSLATE_NOOP("Comparison", "the samples from %1 to %2 HL reach "
                                                         "outside %3's range %4-%5 HL"),
                         {hl(c.LowHL), hl(c.HighHL), CurveTargetName(target), whole(listed.Lower),
                          whole(listed.Upper)}));
        } else if (c.Fitted >= 2 && c.Range.Lower >= c.Range.Upper) {
            c.Refusals.push_back(
                    text(QT_TRANSLATE_NOOP("Comparison", "the samples from %1 to %2 HL span no "
                                                         "whole HL: the curve would convert "
                                                         "nothing"),
                         {hl(c.LowHL), hl(c.HighHL)}));
        }
    }
    for (int d = 1; d <= kCurveMaxDegree; ++d)
        c.Fits[std::size_t(d - 1)] = fitDegree(c, d);

    // The lowest degree whose residual standard error comes near enough to the best one's.
    double best = std::numeric_limits<double>::infinity();
    for (const TComparisonFit &fit : c.Fits)
        if (fit.Installable())
            best = std::min(best, fit.ResidualSE);
    // A degree is suggested only when the comparison has no refusals and some fit is installable.
    // allowed is the best s.e. raised by kComparisonSuggestFraction, but never below
    // kComparisonSuggestUnits. Fits runs from degree 1 up, so the first fit within allowed is the
    // lowest degree.
    if (c.Refusals.empty() && std::isfinite(best)) {
        const double allowed
                = std::max(best * (1.0 + kComparisonSuggestFraction), kComparisonSuggestUnits);
        for (const TComparisonFit &fit : c.Fits) {
            if (fit.Installable() && fit.ResidualSE <= allowed) {
                c.Suggested = fit.Degree;
                break;
            }
        }
    }
    return c;
}

std::string ComparisonNumber(double value, int places)
{
    // A text holding nothing but the sign, zeros and a point, such as "-0.00", loses its sign.
    std::string number = FixedNumber(value, places);
    // Never "-0.0".
    if (number.front() == '-' && number.find_first_not_of("-0.") == std::string::npos)
        number.erase(0, 1);
    return number;
}

std::string ComparisonProvenance(const TComparison &comparison, int degree, std::string_view note,
                                 std::string_view date)
{
    // Control characters, below 0x20 or 0x7F, become spaces, and spaces are then trimmed at both
    // ends. For example, " lab\tA " becomes "lab A", and a note made only of such characters adds
    // nothing.
    std::string cleaned;
    for (char ch : note) {
        const auto c = static_cast<unsigned char>(ch);
        cleaned += c < 0x20 || c == 0x7F ? ' ' : ch;
    }
    while (!cleaned.empty() && cleaned.back() == ' ')
        cleaned.pop_back();
    cleaned.erase(0, cleaned.find_first_not_of(' '));
    // The parts join with ", ": the sample count, then the cleaned note and the date when not
    // empty, then the degree's residual s.e. to three significant digits followed by the target
    // scale's name.
    std::string text = "comparison of " + std::to_string(comparison.Fitted) + " samples";
    if (!cleaned.empty())
        text += ", " + cleaned;
    if (!date.empty())
        text += ", " + std::string(date);
    const TComparisonFit &fit = comparison.Fit(degree);
    text += ", residual s.e. " + significant(fit.ResidualSE) + " "
            + std::string(HSName(comparison.Target.Scale));
    return text;
}

std::string ComparisonRow(int mode, int dev, int mat, const TComparison &comparison, int degree,
                          std::string_view provenance)
{
    // A code whose table has no name is written as its number.
    const auto nameOr = [](std::string_view name, int code) {
        return name.empty() ? std::to_string(code) : std::string(name);
    };
    std::string row;
    // A strength target gives "strength" and its material, with no probe or scale. Otherwise the
    // row starts with probe, material and scale.
    if (mode != 0 || comparison.Target.Strength) {
        row = "strength, " + nameOr(StrengthMatName(mat), mat);
    } else {
        row = nameOr(DevName(dev), dev) + ", " + nameOr(MatName(mat), mat) + ", "
              + std::string(HSName(comparison.Target.Scale));
    }
    row += ", points, degree " + std::to_string(degree);
    // Only samples with a finite reference value are written, as HL and value pairs after the
    // degree.
    for (const TCurvePoint &s : comparison.Samples) {
        if (std::isfinite(s.Value))
            row += ", " + ShortestNumber(s.HL) + " " + ShortestNumber(s.Value);
    }
    // Each quote in the provenance is doubled before the whole is wrapped in quotes. For example,
    // the text a"b is written as "a""b".
    std::string quoted;
    for (char ch : provenance) {
        quoted += ch;
        if (ch == '"')
            quoted += '"';
    }
    row += ", \"" + quoted + "\"";
    return row;
}
