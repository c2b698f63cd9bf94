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

namespace {

// The statistics of a section's readings, held in single or double precision: every sum is in
// double precision over the readings in their order, so both give the same figures.
template<typename Value>
TLotStatistics statisticsOf(const std::vector<Value> &values)
{
    TLotStatistics s;
    s.Readings = int(values.size());
    if (values.empty())
        return s;
    double sum = 0.0;
    s.Minimum = s.Maximum = double(values.front());
    for (const Value v : values) {
        const double x = double(v);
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
        for (const Value v : values)
            ss += (double(v) - s.Mean) * (double(v) - s.Mean);
        s.StdDev = std::sqrt(ss / double(values.size() - 1));
    }
    return s;
}

template<typename Value>
TLotHistogram histogramOf(const std::vector<Value> &values, bool limitsApply, double lower,
                          double upper)
{
    TLotHistogram h;
    h.LimitsApply = limitsApply;
    h.Lower = lower;
    h.Upper = upper;
    if (values.empty())
        return h;
    double lo = double(*std::min_element(values.begin(), values.end()));
    double hi = double(*std::max_element(values.begin(), values.end()));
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
    for (const Value v : values) {
        const long long i = std::clamp<long long>(binIndex(double(v), width) - first, 0, bins - 1);
        ++h.Counts[std::size_t(i)];
    }
    const double tolerance = width * kEdgeTolerance;
    h.LowerOnAxis = limitsApply && lower >= h.Start - tolerance && lower <= h.End() + tolerance;
    h.UpperOnAxis = limitsApply && upper >= h.Start - tolerance && upper <= h.End() + tolerance;
    return h;
}

// The section a group on show belongs to: its scale, or the groups shown in HL for want of
// their curve.
int sectionKey(const TDataGroup &shown)
{
    return shown.ShownInHL() ? kMissingCurveKey : shown.Setting.HS;
}

} // namespace

TLotStatistics LotStatisticsOf(const std::vector<double> &values)
{
    return statisticsOf(values);
}

TLotHistogram MakeLotHistogram(const std::vector<double> &values, bool limitsApply, double lower,
                               double upper)
{
    return histogramOf(values, limitsApply, lower, upper);
}

float GroupRange(const TDataGroup &shown)
{
    return shown.HasStatistics() ? shown.Maximum - shown.Minimum : 0.0f;
}

LotBuilder::LotBuilder(const TLimits &limits)
    : m_limits(limits)
{ }

int LotBuilder::add(const TDataGroup &shown, std::array<bool, kMaxValues + 1> *outsideAt)
{
    const int index = m_added++;
    const int count = readingsOf(shown);
    if (count == 0)
        return 0;
    const int key = sectionKey(shown);
    Part &part = m_parts[std::size_t(key)];
    part.Present = true;
    part.Groups.push_back(index);
    // Limits judge the values of their own scale only: the section of that scale, whatever
    // else the lot holds.
    const bool judged = m_limits.On && key != kMissingCurveKey && key == m_limits.Scale;
    int outside = 0;
    for (int k = 1; k <= count; ++k) {
        if (!shown.HasResult[std::size_t(k)]) {
            ++part.WithoutResult;
            continue;
        }
        const float value = shown.Values[std::size_t(k)];
        part.Values.push_back(value);
        if (judged && LimitsApply(shown, k)
            && OutsideLimits(value, m_limits.Lower, m_limits.Upper)) {
            ++outside;
            if (outsideAt)
                (*outsideAt)[std::size_t(k)] = true;
        }
    }
    part.Outside += outside;
    if (shown.WithResult > 0)
        part.Run.push_back({index, shown.Setting.Time, double(shown.Average), outside > 0});
    return outside;
}

TLot LotBuilder::finish()
{
    TLot lot;
    lot.Limits = m_limits;
    // Limits judge the values of their own scale only; a lot without any of them is told so.
    const bool limitsFit = m_limits.Scale >= 0 && m_limits.Scale <= kStrengthScale
                           && m_parts[std::size_t(m_limits.Scale)].Present;
    const bool anyReadings = std::any_of(m_parts.begin(), m_parts.end(),
                                         [](const Part &part) { return part.Present; });
    if (!m_limits.On || !anyReadings)
        lot.LimitsUse = TLotLimits::Off;
    else
        lot.LimitsUse = limitsFit ? TLotLimits::Applied : TLotLimits::OtherScale;
    if (lot.LimitsUse == TLotLimits::Applied)
        lot.LimitsScale = m_limits.Scale;

    for (int key = 0; key < kKeys; ++key) {
        Part &part = m_parts[std::size_t(key)];
        if (!part.Present)
            continue;
        TLotSection section;
        section.CurveMissing = key == kMissingCurveKey;
        section.Scale = section.CurveMissing ? 0 : key;
        section.LimitsApply = lot.LimitsUse == TLotLimits::Applied && !section.CurveMissing
                              && section.Scale == lot.LimitsScale;
        section.Statistics = statisticsOf(part.Values);
        section.Statistics.Groups = int(part.Groups.size());
        section.Statistics.WithoutResult = part.WithoutResult;
        section.Statistics.Outside = part.Outside;
        if (!section.LimitsApply)
            section.Verdict = TLotVerdict::NoLimits;
        else
            section.Verdict
                    = section.Statistics.Outside > 0 ? TLotVerdict::Fail : TLotVerdict::Pass;
        section.Histogram = histogramOf(part.Values, section.LimitsApply, double(m_limits.Lower),
                                        double(m_limits.Upper));
        // Time order; groups of the same moment keep the lot's order.
        std::stable_sort(
                part.Run.begin(), part.Run.end(),
                [](const TLotRunPoint &a, const TLotRunPoint &b) { return a.Time < b.Time; });
        section.Groups = std::move(part.Groups);
        section.Run = std::move(part.Run);
        part = Part();
        lot.Sections.push_back(std::move(section));
    }
    m_added = 0;
    return lot;
}

TLot MakeLot(std::vector<TLotGroup> groups, const CurveSet &curves, const TLimits &limits)
{
    LotBuilder builder(limits);
    for (TLotGroup &g : groups) {
        g.Shown = MakeShownGroup(g.Record, curves);
        g.Section = -1;
        g.OutsideAt = {};
        g.Outside = builder.add(g.Shown, &g.OutsideAt);
    }
    TLot lot = builder.finish();
    for (std::size_t s = 0; s < lot.Sections.size(); ++s) {
        for (int i : lot.Sections[s].Groups)
            groups[std::size_t(i)].Section = int(s);
    }
    lot.Groups = std::move(groups);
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
