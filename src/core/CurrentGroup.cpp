// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurrentGroup.h"

#include <Conversion.h>

#include <cmath>
#include <string>

// Works on a copy, so the record in the buffer keeps its HL readings. Every conversion field is
// reset first, so nothing the record itself held in Curve, OperatorCurve, the range or HasResult
// reaches the result.
TDataGroup MakeShownGroup(const TDataGroup &record, const CurveSet &curves)
{
    TDataGroup cur = record;
    TTestSetting &s = cur.Setting;
    // Mode is recomputed from HS before the lookup below, so the curve is found under the mode
    // that matches the scale, whatever mode the record carried.
    s.Mode = s.HS == kStrengthScale ? 1 : 0;
    cur.Curve = TCurveUse::None;
    cur.OperatorCurve = nullptr;
    cur.RangeLower = 0;
    cur.RangeUpper = 0;
    // Cleared for all slots, so readings past the clamped count, and readings outside the curve's
    // range, read as having no result.
    cur.HasResult = {};
    const int count = cur.Count < kMaxValues ? cur.Count : kMaxValues;

    // HS 0 means HL: there is no lookup, the entry stays null and Curve stays None.
    const TCurveEntry *entry = s.HS == 0 ? nullptr : curves.Find(s.Mode, s.Dev, s.Mat, s.HS);
    // Of the three cases: scale given but not listed gives NotListed, listed without coefficients
    // gives MissingHere, and a usable entry is decided in the else branch. In the first two the
    // range stays 0..0.
    if (s.HS != 0 && !entry)
        cur.Curve = TCurveUse::NotListed;
    else if (entry && !entry->HasCoefficients)
        cur.Curve = TCurveUse::MissingHere;
    if (!entry || !entry->HasCoefficients) {
        // HL, or a curve that would turn every reading into 0: the readings stay in HL.
        for (int i = 1; i <= count; ++i)
            cur.HasResult[std::size_t(i)] = true;
    } else {
        // An installed entry is the operator's curve. OperatorCurve then points into `curves`, so
        // it stays valid only while that set's entry does.
        cur.Curve = entry->Installed ? TCurveUse::Operator : TCurveUse::BuiltIn;
        if (entry->Installed)
            cur.OperatorCurve = &entry->Operator;
        cur.RangeLower = entry->Usable.Lower;
        cur.RangeUpper = entry->Usable.Upper;
        for (int i = 1; i <= count; ++i) {
            float &value = cur.Values[std::size_t(i)];
            // The value comes in as HL and is replaced in place, by the converted value or by 0.
            const bool converts = EntryConverts(*entry, value);
            cur.HasResult[std::size_t(i)] = converts;
            value = converts ? EvaluateEntry(*entry, value) : 0.0f;
        }
    }
    // WithResult is the count CalcStatistics returns, and RangeNote compares it against the
    // clamped reading count.
    cur.WithResult = static_cast<uint8_t>(
            CalcStatistics(cur, cur.Average, cur.StdDev, cur.Maximum, cur.Minimum));
    return cur;
}

int CalcStatistics(const TDataGroup &group, float &average, float &stdDev, float &maximum,
                   float &minimum)
{
    const int count = group.Count < kMaxValues ? group.Count : kMaxValues;
    const auto &x = group.Values;
    // All four are zeroed up front, so a group with no result, or one with a single result (for
    // stdDev), leaves zeros behind.
    average = stdDev = maximum = minimum = 0.0f;
    int n = 0;
    float sum = 0.0f;
    for (int i = 1; i <= count; ++i) {
        if (!group.HasResult[std::size_t(i)])
            continue;
        // The first counted reading seeds both extremes. Without this, a group whose values are
        // all above 0 would keep 0 as its minimum.
        if (n == 0 || x[i] > maximum)
            maximum = x[i];
        if (n == 0 || x[i] < minimum)
            minimum = x[i];
        // Written as sum + x[i] in float: the running sum is rounded to single precision at every
        // step.
        sum = sum + x[i];
        ++n;
    }
    if (n == 0)
        return 0;
    average = sum / static_cast<float>(n);
    if (n == 1)
        return n;
    float ss = 0.0f;
    for (int i = 1; i <= count; ++i) {
        if (!group.HasResult[std::size_t(i)])
            continue;
        // Each deviation is taken in double, but ss is rounded back to float after every addition.
        // Example: 40, 42 and 44 give an average of 42 and ss = 4 + 0 + 4 = 8, so stdDev = sqrt(8
        // / 2) = 2.
        const double d = static_cast<double>(average) - x[i];
        ss = static_cast<float>(ss + d * d);
    }
    stdDev = static_cast<float>(std::sqrt(static_cast<double>(ss) / (n - 1)));
    return n;
}

bool LimitsApply(const TDataGroup &shown, int k)
{
    // k is range-checked before it indexes HasResult.
    return k >= 1 && k <= kMaxValues && shown.HasResult[std::size_t(k)] && !shown.ShownInHL();
}

int LimitScaleOf(const TDataGroup &shown)
{
    return shown.ShownInHL() ? kNoLimitScale : shown.Setting.HS;
}

bool LimitsJudge(const TLimits &limits, const TDataGroup &shown)
{
    const int scale = LimitScaleOf(shown);
    // A group in HL for want of its curve is never judged, even by limits whose Scale is also
    // kNoLimitScale.
    return limits.On && scale != kNoLimitScale && scale == limits.Scale;
}

long long ShownTenths(double value)
{
    // Far beyond any reading or limit (and NaN): the largest tenths rather than undefined
    // behaviour.
    constexpr double kFarTenths = 1e17;
    // Example: 23.25 becomes 232.5 tenths and llround gives 233, printed as "23.3". NaN fails the
    // comparison below, so it takes the clamped branch with the sign from signbit. 1e17 fits well
    // within long long.
    const double tenths = value * 10.0;
    if (!(std::fabs(tenths) < kFarTenths))
        return std::signbit(value) ? -static_cast<long long>(kFarTenths)
                                   : static_cast<long long>(kFarTenths);
    // llround rounds halfway cases away from zero.
    return std::llround(tenths);
}

std::string ShownNumber(double value)
{
    const long long tenths = ShownTenths(value);
    // The magnitude is taken in unsigned arithmetic (0ULL minus the value), so negating any
    // negative tenths cannot overflow. Example: -0.25 gives tenths -3 and size 3, printed as
    // "-0.3".
    const unsigned long long size = tenths < 0 ? 0ULL - static_cast<unsigned long long>(tenths)
                                               : static_cast<unsigned long long>(tenths);
    return (tenths < 0 ? "-" : "") + std::to_string(size / 10) + '.'
           + static_cast<char>('0' + size % 10);
}

bool OutsideLimits(float value, float lower, float upper)
{
    // Example: a value of 23.04 and an upper limit of 23.0 both give 230 tenths, so the value is
    // not outside.
    const long long shown = ShownTenths(value);
    return shown > ShownTenths(upper) || shown < ShownTenths(lower);
}

TText CurveNote(const TDataGroup &shown)
{
    const TTestSetting &s = shown.Setting;
    // An Operator group without an OperatorCurve pointer falls through to the empty note, like
    // None and BuiltIn.
    switch (shown.Curve) {
    case TCurveUse::MissingHere:
        return MissingCurveNote(s.Mode, s.Dev, s.Mat, s.HS);
    case TCurveUse::NotListed:
        return UnlistedCurveNote(s.Mode, s.Dev, s.Mat, s.HS);
    case TCurveUse::Operator:
        if (shown.OperatorCurve)
            return OperatorCurveLongNote(*shown.OperatorCurve, s.Mode, s.Dev, s.Mat, s.HS);
        break;
    case TCurveUse::None:
    case TCurveUse::BuiltIn:
        break;
    }
    return {};
}

TText CurveShortNote(const TDataGroup &shown)
{
    switch (shown.Curve) {
    case TCurveUse::MissingHere:
        return MissingCurveShortNote(shown.Setting.HS);
    case TCurveUse::NotListed:
        return UnlistedCurveShortNote(shown.Setting.HS);
    case TCurveUse::Operator:
        if (shown.OperatorCurve)
            return OperatorCurveReportNote(*shown.OperatorCurve);
        break;
    case TCurveUse::None:
    case TCurveUse::BuiltIn:
        break;
    }
    return {};
}

TText RangeNote(const TDataGroup &shown)
{
    const int count = shown.Count < kMaxValues ? shown.Count : kMaxValues;
    // This also covers a group with no readings (0 >= 0). Example: 10 readings with 7 results
    // gives "7 of 10 readings inside …".
    if (shown.WithResult >= count)
        return {};
    // A strength group is named by kStrengthScale, not by its HS field.
    const int scale = shown.Setting.Mode != 0 ? kStrengthScale : shown.Setting.HS;
    return {"GroupNote",
            QT_TRANSLATE_NOOP("GroupNote",
                              "%1 of %2 readings inside the range of the %3 curve (%4-%5 HL)"),
            {std::to_string(shown.WithResult),
             std::to_string(count),
             {TNameTable::Scale, scale},
             std::to_string(shown.RangeLower),
             std::to_string(shown.RangeUpper)}};
}

TText LimitsNote(const TDataGroup &shown)
{
    if (!shown.ShownInHL())
        return {};
    return {"GroupNote", QT_TRANSLATE_NOOP("GroupNote", "Limits do not apply: values in HL"), {}};
}

TText LimitsScaleNote(const TDataGroup &shown, int limitScale)
{
    const int scale = LimitScaleOf(shown);
    // An empty note here leaves the HL case to LimitsNote, which ShownGroupNotes asks first.
    if (scale == kNoLimitScale || scale == limitScale)
        return {};
    if (limitScale == kNoLimitScale) {
        return {"GroupNote",
                QT_TRANSLATE_NOOP("GroupNote",
                                  "Limits have no scale: set them again to apply them to %1"),
                {{TNameTable::Scale, scale}}};
    }
    return {"GroupNote",
            QT_TRANSLATE_NOOP("GroupNote", "Limits are in %1: they do not apply to %2"),
            {{TNameTable::Scale, limitScale}, {TNameTable::Scale, scale}}};
}

TText LimitsText(const TLimits &limits)
{
    // Any Scale outside 0..kStrengthScale, kNoLimitScale included if it lies there, is printed as
    // "no scale".
    if (limits.Scale < 0 || limits.Scale > kStrengthScale) {
        return {"GroupNote",
                QT_TRANSLATE_NOOP("GroupNote", "Limits: %1 to %2, no scale"),
                {ShownNumber(limits.Lower), ShownNumber(limits.Upper)}};
    }
    return {"GroupNote",
            QT_TRANSLATE_NOOP("GroupNote", "Limits: %1 to %2 %3"),
            {ShownNumber(limits.Lower),
             ShownNumber(limits.Upper),
             {TNameTable::Scale, limits.Scale}}};
}

std::vector<TText> ShownGroupNotes(const TDataGroup &shown, const TLimits &limits)
{
    TText limitsNote;
    // With the prompt off, no limits note is made at all.
    if (limits.On) {
        limitsNote = LimitsNote(shown);
        if (limitsNote.empty())
            limitsNote = LimitsScaleNote(shown, limits.Scale);
    }
    std::vector<TText> notes;
    // Each note is taken by value from the list and moved, and empty ones are dropped, so the
    // order is always curve, range, limits.
    for (TText note : {CurveNote(shown), RangeNote(shown), limitsNote}) {
        if (!note.empty())
            notes.push_back(std::move(note));
    }
    return notes;
}
