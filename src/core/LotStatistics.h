// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurrentGroup.h"
#include "MainState.h"

#include <Text.h>

#include <array>
#include <cstdint>
#include <vector>

// A lot: many groups reported together, with the lot's statistics, its verdict against the
// limits, its histogram and its run chart. This is the one place that computes them; the lot
// report, the statistics view and quorval-cli print or draw what it gives.
//
// Readings of different scales are never mixed: the lot falls into sections, one per scale the
// values are in. Groups whose curve is missing on this PC (or not listed at all) are shown in
// HL and form a section of their own, apart from the groups measured in HL. Every statistic is
// over the readings with a result, in double precision (a lot holds up to 48,000 readings;
// single-precision running sums drift over that many).

// One group of a lot.
struct TLotGroup
{
    int Number = 0;    // the buffer's group number or the database's group number (GID)
    TDataGroup Record; // the group as held: its readings in HL
    TDataGroup Shown;  // as shown: MakeShownGroup(Record, curves), filled by MakeLot
    int Section = -1;  // its section in TLot::Sections; -1 for a group without readings
    int Outside = 0;   // its readings outside the limits, where the section's limits apply
    // OutsideAt[k]: reading k is one of them. Element 0 is never used.
    std::array<bool, kMaxValues + 1> OutsideAt {};
};

// The statistics of a section over all its readings with a result.
struct TLotStatistics
{
    int Groups = 0;        // groups in the section
    int Readings = 0;      // readings with a result
    int WithoutResult = 0; // readings without one (outside their curve's range): never counted
    double Mean = 0.0;
    double StdDev = 0.0; // sample standard deviation (n - 1); needs two readings
    double Minimum = 0.0;
    double Maximum = 0.0;
    double Range = 0.0;
    int Outside = 0; // readings outside the limits, where the limits apply

    bool HasStatistics() const { return Readings >= 1; }
    bool HasStdDev() const { return Readings >= 2; }
};

// The readings of a section in bins of one round width (1, 2, 2.5 or 5 times a power of ten,
// at least 0.1), between 8 and 20 of them, fewer for a few readings (at least log2(n) + 1 and
// 3); bin i holds Start + i * Width <= x < Start + (i + 1) * Width. The limits, where they apply,
// are marked when they lie on the axis; a limit far from every reading is left off it (the axis
// would squash the readings).
struct TLotHistogram
{
    double Start = 0.0;
    double Width = 0.0;
    std::vector<int> Counts; // empty when the section has no reading with a result
    bool LimitsApply = false;
    double Lower = 0.0;
    double Upper = 0.0;
    bool LowerOnAxis = false;
    bool UpperOnAxis = false;

    double End() const { return Start + Width * double(Counts.size()); }
    int Highest() const;
};

// One point of a run chart: a group's mean, the groups in time order.
struct TLotRunPoint
{
    int Group = 0;        // index into TLot::Groups
    double Time = 0.0;    // the group's date, days since 30 December 1899
    double Mean = 0.0;    // the group's average as shown
    bool Outside = false; // some reading of the group lies outside the limits
};

enum class TLotVerdict : uint8_t {
    NoLimits, // the limits do not apply to this section
    Pass,     // no reading with a result lies outside the limits
    Fail,     // k readings lie outside
};

// The readings of one scale.
struct TLotSection
{
    int Scale = 0;             // the scale the values are in: 0 HL .. 7 tensile strength
    bool CurveMissing = false; // groups shown in HL because their curve is missing or unlisted
    std::vector<int> Groups;   // indexes into TLot::Groups, in the lot's order
    TLotStatistics Statistics;
    bool LimitsApply = false;
    TLotVerdict Verdict = TLotVerdict::NoLimits;
    TLotHistogram Histogram;
    std::vector<TLotRunPoint> Run; // groups with a reading with a result, in time order
};

// Whether the limits were held against the lot.
enum class TLotLimits : uint8_t {
    Off,        // no limits given (the window's limit prompt is off)
    Applied,    // some groups are in the limits' scale: the limits judge their section
    OtherScale, // no group's values are in the limits' scale (or the limits have none)
};

struct TLot
{
    std::vector<TLotGroup> Groups;
    std::vector<TLotSection> Sections; // by scale code, the groups shown in HL for want of
                                       // their curve last
    TLimits Limits;
    TLotLimits LimitsUse = TLotLimits::Off;
    int LimitsScale = 0; // the scale of the section the limits judge, when they are applied
};

// Builds a lot's sections one group at a time, keeping of each group only what its section
// needs: its readings with a result and its point of the run chart. A workbook of hundreds of
// thousands of stored groups is summed up so, without holding the groups; MakeLot builds every
// lot through it, so both give the same figures.
class LotBuilder
{
public:
    // The limits apply when limits.On, and only to the groups whose values are in limits.Scale
    // (never to groups shown in HL for want of their curve).
    explicit LotBuilder(const TLimits &limits);

    // Adds the next group of the lot, as shown (MakeShownGroup). Returns how many of its readings
    // lie outside the limits (OutsideLimits), each marked in `outsideAt` when it is given.
    int add(const TDataGroup &shown, std::array<bool, kMaxValues + 1> *outsideAt = nullptr);
    // The groups added so far.
    int added() const { return m_added; }

    // The lot's sections and how its limits were used, as MakeLot gives them, with no Groups:
    // a section's Groups and each run point's Group count the groups in the order they were
    // added, from 0. The builder is spent.
    TLot finish();

private:
    // The section of one key (a scale code, or the groups shown in HL for want of their curve)
    // while groups come in.
    struct Part
    {
        bool Present = false;
        std::vector<float> Values; // single precision, as shown: half the memory of doubles
        std::vector<int> Groups;
        std::vector<TLotRunPoint> Run;
        int WithoutResult = 0;
        int Outside = 0;
    };
    static constexpr int kKeys = kStrengthScale + 2;

    TLimits m_limits;
    std::array<Part, kKeys> m_parts;
    int m_added = 0;
};

// Makes a lot of `groups`, whose Number and Record the caller fills, in the order they are to be
// listed. Each group is shown with `curves` (MakeShownGroup). The limits apply when limits.On,
// and only in the section of limits.Scale (never to groups shown in HL for want of their
// curve); the lot's other sections are not judged. A reading counts as outside by
// OutsideLimits.
TLot MakeLot(std::vector<TLotGroup> groups, const CurveSet &curves, const TLimits &limits);

// The lot of groups 1..Buffer.Count() of the buffer, with the state's curves and limits.
TLot MakeBufferLot(const MainState &state);

// The statistics of values (double precision, sample standard deviation).
TLotStatistics LotStatisticsOf(const std::vector<double> &values);

// The histogram of values; the limits marked when `limitsApply`.
TLotHistogram MakeLotHistogram(const std::vector<double> &values, bool limitsApply, double lower,
                               double upper);

// The scale a group's readings are in as shown: 0 for a group shown in HL.
int ShownScale(const TDataGroup &shown);

// The range of a group on show, its maximum less its minimum, in single precision as its other
// statistics; 0 for a group without a reading with a result (TDataGroup::HasStatistics).
float GroupRange(const TDataGroup &shown);

// "pass", "fail: 3 readings outside", "no limits applied".
TText LotVerdictText(const TLotSection &section);
// What the lot says about its limits: "Limits: 450.0 to 550.0 HV", "Limits: none", "Limits in
// HV not applied: no values are in HV", "Limits not applied: they have no scale".
TText LotLimitsText(const TLot &lot);
