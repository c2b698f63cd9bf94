// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MainState.h"

#include <Text.h>

#include <string>
#include <vector>

// The group on show, as every front end sees it: which readings have a result in the group's
// scale, their values, the statistics and the notes. This is the one place that decides them;
// the window renders, the report and the CSV print, and none of them converts or computes
// again.

// The group on show for a buffer record (HL readings), converted with `curves`:
// - Mode derived from HS (1 exactly for tensile strength);
// - a group in HL, or one whose curve this PC lacks or the tables do not list (Curve
//   MissingHere, NotListed), keeps its HL readings, each with a result;
// - otherwise each reading inside the HL range its curve converts in is converted and has a
//   result; a reading outside it has none (its value is 0 and counts nowhere);
// - the statistics over the readings with a result (CalcStatistics).
TDataGroup MakeShownGroup(const TDataGroup &record, const CurveSet &curves);

// Average, sample standard deviation, maximum and minimum of the readings that have a result,
// with single-precision running sums rounded after every step; returns how many there are.
// With none all four are 0; with one the standard deviation is 0 (it needs two: see
// TDataGroup::HasStdDev).
int CalcStatistics(const TDataGroup &group, float &average, float &stdDev, float &maximum,
                   float &minimum);

// Whether reading k of a group on show is held against the limits at all: it has a result and
// the group is not on show in HL for want of its curve (the limits are in its scale's units).
bool LimitsApply(const TDataGroup &shown, int k);
// The scale the values of a group on show are in, for its limits: its test conditions' scale
// (0 for a group measured in HL), or kNoLimitScale for a group kept in HL for want of its curve
// (limits are never set in, nor held against, such values).
int LimitScaleOf(const TDataGroup &shown);
// Whether the limits judge a group on show: the prompt is on and the group's values are in the
// scale the limits were set in. Limits in HRC say nothing about a group in HB.
bool LimitsJudge(const TLimits &limits, const TDataGroup &shown);
// Every value a person sees (a reading, a statistic, a limit) is printed with one decimal, and
// this is the one rounding of it: the double of the value to tenths, half away from zero, so
// 171.94885 is 171.9, 23.25 is 23.3 and -0.25 is -0.3. Readouts, bar marks, statistics, reports
// and the CSV all print through ShownNumber.
long long ShownTenths(double value);
// The value as printed: "171.9", a point as the decimal separator whatever the locale, and
// never "-0.0" (-0.04 is "0.0").
std::string ShownNumber(double value);
// True when a value lies outside the limits lower..upper (both belong to the range), judged as
// printed: the value's tenths against the limits' tenths, so a reading shown as 23.0 is inside
// an upper limit shown as 23.0.
bool OutsideLimits(float value, float lower, float upper);

// The note about the curve of a group on show: the curve this PC lacks or the tables do not
// list, or the operator's curve that converted it; empty for a built-in curve or a group in HL.
TText CurveNote(const TDataGroup &shown);
// The short form for the report's scale line, after the scale: "(no HB curve on this PC)",
// "(operator curve, curves.csv line 2)"; empty where CurveNote is.
TText CurveShortNote(const TDataGroup &shown);
// "n of m readings inside the range of the HRC curve (510-890 HL)" when some readings of the
// group have no result; empty otherwise.
TText RangeNote(const TDataGroup &shown);
// "Limits do not apply: values in HL" for a group on show in HL; empty otherwise.
TText LimitsNote(const TDataGroup &shown);
// For a group whose values are in a scale: "Limits are in HRC: they do not apply to HB" when
// the limits are in another scale, "Limits have no scale: set them again to apply them to HB"
// when they are in none; empty when they are in its scale or the group is in HL for want of
// its curve (LimitsNote says that).
TText LimitsScaleNote(const TDataGroup &shown, int limitScale);
// The limits as the window's status bar shows them while the prompt is on: "Limits: 40.0 to
// 50.0 HRC", or "Limits: 40.0 to 50.0, no scale" for limits in none.
TText LimitsText(const TLimits &limits);
// What the window says about the group on show, in this order: its curve note, its range note
// and, while the limit prompt is on, its limits note (LimitsNote, else LimitsScaleNote); the
// ones that apply.
std::vector<TText> ShownGroupNotes(const TDataGroup &shown, const TLimits &limits);
