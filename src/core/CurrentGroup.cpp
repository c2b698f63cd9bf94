#include "CurrentGroup.h"

#include <Conversion.h>

#include <cmath>

float ConvertHardness(const TTestSetting &setting, float x)
{
    return ConvertHardness(setting.Mode, setting.Dev, setting.Mat, setting.HS, x);
}

TDataGroup MakeWorkingCopy(const TDataGroup &record, const CurveSet &curves)
{
    TDataGroup cur = record;
    cur.Setting.Mode = cur.Setting.HS == kStrengthScale ? 1 : 0;
    cur.ShownInHL = false;
    cur.OperatorCurve = nullptr;
    if (cur.Setting.HS == 0)
        return cur;
    // A curve the tables list but whose coefficients this PC lacks would turn every reading
    // into 0: the readings stay in HL and the working copy says so.
    const TTestSetting &s = cur.Setting;
    if (curves.MissingOnThisPC(s.Mode, s.Dev, s.Mat, s.HS)) {
        cur.ShownInHL = true;
        return cur;
    }
    const TCurveEntry *entry = curves.Find(s.Mode, s.Dev, s.Mat, s.HS);
    if (entry && entry->Installed)
        cur.OperatorCurve = &entry->Operator;
    for (int i = 1; i <= cur.Count && i <= kMaxValues; ++i) {
        float &value = cur.Values[static_cast<std::size_t>(i)];
        value = curves.Convert(s.Mode, s.Dev, s.Mat, s.HS, value);
    }
    return cur;
}

TDataGroup MakeWorkingCopy(const TDataGroup &record)
{
    return MakeWorkingCopy(record, BuiltInCurves());
}

void LoadCurGroup(MainState &state)
{
    const CurveSet &curves = state.Curves ? *state.Curves : BuiltInCurves();
    state.CurData = MakeWorkingCopy(state.GroupBuffer[state.CurGroup], curves);
}

void CalcStatistics(const TDataGroup &group, float &average, float &stdDev, float &maximum,
                    float &minimum)
{
    const int n = group.Count < kMaxValues ? group.Count : kMaxValues;
    const auto &x = group.Values;
    maximum = x[1];
    minimum = x[1];
    if (n == 1) {
        average = x[1];
        stdDev = x[1];
        return;
    }
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
        if (x[i] > maximum)
            maximum = x[i];
        if (x[i] < minimum)
            minimum = x[i];
        sum = sum + x[i];
    }
    average = sum / static_cast<float>(n);
    float ss = 0.0f;
    for (int i = 1; i <= n; ++i) {
        const double d = static_cast<double>(average) - x[i];
        ss = static_cast<float>(ss + d * d);
    }
    stdDev = static_cast<float>(std::sqrt(static_cast<double>(ss) / (n - 1)));
}
