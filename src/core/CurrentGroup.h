#pragma once

#include "MainState.h"

// The value of HL reading x in the scale of the given test conditions (0 outside the
// curve's range or where no curve exists).
float ConvertHardness(const TTestSetting &setting, float x);

// Builds the working copy of a buffer record: Mode derived from HS, the readings converted
// into the group's scale with `curves` unless it is in HL or the set lacks its curve
// (ShownInHL); OperatorCurve names an operator's curve that converted them.
TDataGroup MakeWorkingCopy(const TDataGroup &record, const CurveSet &curves);
// The same with the built-in curves.
TDataGroup MakeWorkingCopy(const TDataGroup &record);

// Builds CurData from GroupBuffer[CurGroup] with the curves of state.Curves: Mode derived from
// HS (1 exactly for tensile strength) and, unless the group is in HL, each reading converted
// into its scale. The buffer is never changed. Requires 1 <= CurGroup <= GroupCount.
void LoadCurGroup(MainState &state);

// Average, sample standard deviation, maximum and minimum of the group's readings, with
// single-precision running sums rounded after every step. Requires group.Count >= 1. The
// standard deviation of a one-reading group is the reading itself.
void CalcStatistics(const TDataGroup &group, float &average, float &stdDev, float &maximum,
                    float &minimum);
