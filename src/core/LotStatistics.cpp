// SPDX-License-Identifier: GPL-3.0-or-later
#include "LotStatistics.h"

#include <Conversion.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Bins are never narrower than the one decimal every reading is printed with.
constexpr double kNarrowestBin = 0.1;
// Bins for many readings; fewer readings get fewer (fewestBins), or five readings would stand
// apart in eleven bins.
constexpr int kFewestBins = 8;
constexpr int kMostBins = 20;
constexpr int kFewestBinsOfFewReadings = 3;
// Readings are single precision: one printed as 600.3 lies a hair below 600.3. A reading
// within this fraction of a bin below an edge belongs to the bin above it.
constexpr double kEdgeTolerance = 1e-3;
// Section keys: the scale codes 0..7, then the groups shown in HL for want of their curve.
constexpr int kMissingCurveKey = kStrengthScale + 1;

int readingsOf(const TDataGroup &group)
{
    return std::clamp(int(group.Count), 0, kMaxValues);
}

long long binIndex(double x, double width)
{
    return static_cast<long long>(std::floor(x / width + kEdgeTolerance));
}

// The bin count a width gives over lo..hi.
long long binsOver(double lo, double hi, double width)
{
    return binIndex(hi, width) - binIndex(lo, width) + 1;
}

// The bins a histogram of n readings has at least: about log2(n) + 1 (Sturges), 3 to 8.
int fewestBins(std::size_t n)
{
    const int sturges = n < 2 ? 1 : int(std::ceil(std::log2(double(n)))) + 1;
    return std::clamp(sturges, kFewestBinsOfFewReadings, kFewestBins);
}

// The widest round width giving at least `fewest` bins over lo..hi; 0 when even the narrowest
// gives fewer. Going down from a width giving fewer, each step at most halves the width, so the
// first that gives enough gives at most 2 * (fewest - 1) + 2 = 16: never more than kMostBins.
double roundWidth(double lo, double hi, int fewest)
{
    const double span = std::max(hi - lo, kNarrowestBin);
    const int top = int(std::ceil(std::log10(span))) + 1;
    for (int e = top; e >= -1; --e) {
        for (double m : {5.0, 2.5, 2.0, 1.0}) {
            const double width = m * std::pow(10.0, e);
            if (width < kNarrowestBin * (1.0 - 1e-9))
                return 0.0;
            if (binsOver(lo, hi, width) >= fewest)
                return width;
        }
    }
    return 0.0;
}

} // namespace

int TLotHistogram::Highest() const
{
    return Counts.empty() ? 0 : *std::max_element(Counts.begin(), Counts.end());
}

int ShownScale(const TDataGroup &shown)
{
    return shown.ShownInHL() ? 0 : shown.Setting.HS;
}

TLotStatistics LotStatisticsOf(const std::vector<double> &values)
{
    TLotStatistics s;
    s.Readings = int(values.size());
    if (values.empty())
        return s;
    double sum = 0.0;
    s.Minimum = s.Maximum = values.front();
    for (double x : values) {
        sum += x;
        s.Minimum = std::min(s.Minimum, x);
        s.Maximum = std::max(s.Maximum, x);
    }
    s.Mean = sum / double(values.size());
    s.Range = s.Maximum - s.Minimum;
    if (values.size() >= 2) {
        // Two passes: the squares of the deviations from the mean, not of the readings, so
        // that thousands of readings near 600 lose nothing to cancellation.
        double ss = 0.0;
        for (double x : values)
            ss += (x - s.Mean) * (x - s.Mean);
        s.StdDev = std::sqrt(ss / double(values.size() - 1));
    }
    return s;
}

TLotHistogram MakeLotHistogram(const std::vector<double> &values, bool limitsApply, double lower,
                               double upper)
{
    TLotHistogram h;
    h.LimitsApply = limitsApply;
    h.Lower = lower;
    h.Upper = upper;
    if (values.empty())
        return h;
    double lo = *std::min_element(values.begin(), values.end());
    double hi = *std::max_element(values.begin(), values.end());
    if (limitsApply) {
        // A limit near the readings joins the axis; one further away than the readings'
        // own spread is left off it.
        const double reach = std::max(hi - lo, kNarrowestBin * kFewestBins);
        if (lower < lo && lo - lower <= reach)
            lo = lower;
        if (upper > hi && upper - hi <= reach)
            hi = upper;
    }
    const int fewest = fewestBins(values.size());
    double width = roundWidth(lo, hi, fewest);
    long long first = 0;
    long long bins = 0;
    if (width > 0.0) {
        first = binIndex(lo, width);
        bins = binsOver(lo, hi, width);
    } else {
        // Readings closer together than eight of the narrowest bins: eight of them, centred.
        width = kNarrowestBin;
        const long long natural = binsOver(lo, hi, width);
        first = binIndex(lo, width) - (fewest - natural) / 2;
        bins = fewest;
    }
    bins = std::clamp<long long>(bins, fewest, kMostBins);
    h.Start = double(first) * width;
    h.Width = width;
    h.Counts.assign(std::size_t(bins), 0);
    for (double x : values) {
        const long long i = std::clamp<long long>(binIndex(x, width) - first, 0, bins - 1);
        ++h.Counts[std::size_t(i)];
    }
    const double tolerance = width * kEdgeTolerance;
    h.LowerOnAxis = limitsApply && lower >= h.Start - tolerance && lower <= h.End() + tolerance;
    h.UpperOnAxis = limitsApply && upper >= h.Start - tolerance && upper <= h.End() + tolerance;
    return h;
}

TLot MakeLot(std::vector<TLotGroup> groups, const CurveSet &curves, const TLimits &limits)
{
    TLot lot;
    lot.Limits = limits;
    lot.Groups = std::move(groups);

    std::array<bool, kMissingCurveKey + 1> present {};
    for (TLotGroup &g : lot.Groups) {
        g.Shown = MakeShownGroup(g.Record, curves);
        g.Section = -1;
        g.Outside = 0;
        g.OutsideAt = {};
        if (readingsOf(g.Shown) == 0)
            continue;
        present[std::size_t(g.Shown.ShownInHL() ? kMissingCurveKey : g.Shown.Setting.HS)] = true;
    }
    // Limits judge the values of their own scale only; a lot without any of them is told so.
    const bool limitsFit = limits.Scale >= 0 && limits.Scale <= kStrengthScale
                           && present[std::size_t(limits.Scale)];
    const bool anyReadings = std::find(present.begin(), present.end(), true) != present.end();
    if (!limits.On || !anyReadings)
        lot.LimitsUse = TLotLimits::Off;
    else
        lot.LimitsUse = limitsFit ? TLotLimits::Applied : TLotLimits::OtherScale;
    if (lot.LimitsUse == TLotLimits::Applied)
        lot.LimitsScale = limits.Scale;

    std::array<int, kMissingCurveKey + 1> sectionOf {};
    sectionOf.fill(-1);
    for (int key = 0; key <= kMissingCurveKey; ++key) {
        if (!present[std::size_t(key)])
            continue;
        sectionOf[std::size_t(key)] = int(lot.Sections.size());
        TLotSection section;
        section.CurveMissing = key == kMissingCurveKey;
        section.Scale = section.CurveMissing ? 0 : key;
        section.LimitsApply = lot.LimitsUse == TLotLimits::Applied && !section.CurveMissing
                              && section.Scale == lot.LimitsScale;
        lot.Sections.push_back(section);
    }

    std::vector<std::vector<double>> values(lot.Sections.size());
    for (int i = 0; i < int(lot.Groups.size()); ++i) {
        TLotGroup &g = lot.Groups[std::size_t(i)];
        const int count = readingsOf(g.Shown);
        if (count == 0)
            continue;
        const int key = g.Shown.ShownInHL() ? kMissingCurveKey : g.Shown.Setting.HS;
        g.Section = sectionOf[std::size_t(key)];
        TLotSection &section = lot.Sections[std::size_t(g.Section)];
        section.Groups.push_back(i);
        for (int k = 1; k <= count; ++k) {
            if (!g.Shown.HasResult[std::size_t(k)]) {
                ++section.Statistics.WithoutResult;
                continue;
            }
            const float value = g.Shown.Values[std::size_t(k)];
            values[std::size_t(g.Section)].push_back(double(value));
            if (section.LimitsApply && LimitsApply(g.Shown, k)
                && OutsideLimits(value, limits.Lower, limits.Upper)) {
                ++g.Outside;
                g.OutsideAt[std::size_t(k)] = true;
            }
        }
    }

    for (std::size_t s = 0; s < lot.Sections.size(); ++s) {
        TLotSection &section = lot.Sections[s];
        const int withoutResult = section.Statistics.WithoutResult;
        section.Statistics = LotStatisticsOf(values[s]);
        section.Statistics.Groups = int(section.Groups.size());
        section.Statistics.WithoutResult = withoutResult;
        for (int i : section.Groups)
            section.Statistics.Outside += lot.Groups[std::size_t(i)].Outside;
        if (!section.LimitsApply)
            section.Verdict = TLotVerdict::NoLimits;
        else
            section.Verdict
                    = section.Statistics.Outside > 0 ? TLotVerdict::Fail : TLotVerdict::Pass;
        section.Histogram = MakeLotHistogram(values[s], section.LimitsApply, double(limits.Lower),
                                             double(limits.Upper));
        for (int i : section.Groups) {
            const TLotGroup &g = lot.Groups[std::size_t(i)];
            if (g.Shown.WithResult == 0)
                continue;
            section.Run.push_back(
                    {i, g.Record.Setting.Time, double(g.Shown.Average), g.Outside > 0});
        }
        // Time order; groups of the same moment keep the lot's order.
        std::stable_sort(
                section.Run.begin(), section.Run.end(),
                [](const TLotRunPoint &a, const TLotRunPoint &b) { return a.Time < b.Time; });
    }
    return lot;
}

TLot MakeBufferLot(const MainState &state)
{
    std::vector<TLotGroup> groups;
    groups.reserve(state.Buffer.Count());
    for (int n = 1; n <= int(state.Buffer.Count()) && n <= kMaxGroups; ++n) {
        TLotGroup g;
        g.Number = n;
        g.Record = state.Buffer.Group(std::size_t(n));
        groups.push_back(g);
    }
    return MakeLot(std::move(groups), Curves(state), CurrentLimits(state));
}

TText LotVerdictText(const TLotSection &section)
{
    switch (section.Verdict) {
    case TLotVerdict::Pass:
        return {"LotStatistics", QT_TRANSLATE_NOOP("LotStatistics", "pass"), {}};
    case TLotVerdict::Fail:
        if (section.Statistics.Outside == 1)
            return {"LotStatistics",
                    QT_TRANSLATE_NOOP("LotStatistics", "fail: 1 reading outside"),
                    {}};
        return {"LotStatistics",
                QT_TRANSLATE_NOOP("LotStatistics", "fail: %1 readings outside"),
                {std::to_string(section.Statistics.Outside)}};
    case TLotVerdict::NoLimits:
        break;
    }
    return {"LotStatistics", QT_TRANSLATE_NOOP("LotStatistics", "no limits applied"), {}};
}

TText LotLimitsText(const TLot &lot)
{
    switch (lot.LimitsUse) {
    case TLotLimits::Applied:
        return {"LotStatistics",
                QT_TRANSLATE_NOOP("LotStatistics", "Limits: %1 to %2 %3"),
                {ShownNumber(lot.Limits.Lower),
                 ShownNumber(lot.Limits.Upper),
                 {TNameTable::Scale, lot.LimitsScale}}};
    case TLotLimits::OtherScale:
        if (lot.Limits.Scale < 0 || lot.Limits.Scale > kStrengthScale)
            return {"LotStatistics",
                    QT_TRANSLATE_NOOP("LotStatistics", "Limits not applied: they have no scale"),
                    {}};
        return {"LotStatistics",
                QT_TRANSLATE_NOOP("LotStatistics", "Limits in %1 not applied: no values are in %2"),
                {{TNameTable::Scale, lot.Limits.Scale}, {TNameTable::Scale, lot.Limits.Scale}}};
    case TLotLimits::Off:
        break;
    }
    return {"LotStatistics", QT_TRANSLATE_NOOP("LotStatistics", "Limits: none"), {}};
}
