#include "CurrentGroup.h"

#include <Conversion.h>

#include <cmath>

float ConvertHardness(const TTestSetting &setting, float x)
{
    return ConvertHardness(setting.Mode, setting.Dev, setting.Mat, setting.HS, x);
}

TDataGroup MakeWorkingCopy(const TDataGroup &record)
{
    TDataGroup cur = record;
    cur.Setting.Mode = cur.Setting.HS == kStrengthScale ? 1 : 0;
    cur.ShownInHL = false;
    if (cur.Setting.HS == 0)
        return cur;
    // A curve the tables list but whose coefficients this PC lacks would turn every reading
    // into 0: the readings stay in HL and the working copy says so.
    const TTestSetting &s = cur.Setting;
    if (CurveMissingOnThisPC(s.Mode, s.Dev, s.Mat, s.HS)) {
        cur.ShownInHL = true;
        return cur;
    }
    for (int i = 1; i <= cur.Count && i <= kMaxValues; ++i)
        cur.Values[static_cast<std::size_t>(i)] =
                ConvertHardness(cur.Setting, cur.Values[static_cast<std::size_t>(i)]);
    return cur;
}

void LoadCurGroup(MainState &state)
{
    state.CurData = MakeWorkingCopy(state.GroupBuffer[state.CurGroup]);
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
