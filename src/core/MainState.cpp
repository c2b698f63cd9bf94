// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainState.h"

const CurveSet &Curves(const MainState &state)
{
    return state.Buffer.Curves();
}

TLimits CurrentLimits(const MainState &state)
{
    // TLimits lists On, Upper, Lower and Scale in that order, so this brace list must give the
    // upper limit before the lower one.
    return {state.LimitOn, state.UpperLimit, state.LowerLimit, state.LimitScale};
}

void SetLimits(MainState &state, const TLimits &limits)
{
    state.LimitOn = limits.On;
    state.UpperLimit = limits.Upper;
    state.LowerLimit = limits.Lower;
    state.LimitScale = limits.Scale;
}

void InitMainState(MainState &state)
{
    // Clear runs only when the buffer holds groups or shows one.
    if (state.Buffer.Count() > 0 || state.Buffer.Shown() > 0)
        state.Buffer.Clear();
    state.LimitOn = false;
    state.UpperLimit = 3000.0f;
    state.LowerLimit = 0.0f;
    // kNoLimitScale means these start limits judge no group until they are set in a scale.
    state.LimitScale = kNoLimitScale;
    state.CurSetting.Num = 3;
}
