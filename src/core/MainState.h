// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GroupBuffer.h"
#include "Records.h"

#include <CurveSet.h>

// The scale of limits that were never set with a group in a scale on show, or that were
// remembered before limits were kept with their scale: such limits judge no group.
inline constexpr int kNoLimitScale = -1;

// The process-wide measurement state: the group buffer with the group on show, the current
// test conditions and the limits. One instance is created by the application and handed down by
// reference; nothing here is global.
struct MainState
{
    // The groups and the group on show; changed only through its commands.
    GroupBuffer Buffer;
    TTestSetting CurSetting; // the instrument's test conditions, stamped on live groups
    bool LimitOn = false;
    float UpperLimit = 0.0f;
    float LowerLimit = 0.0f;
    // The scale the limits were set in (a scale code, 0 HL .. 7 tensile strength): they judge
    // only groups whose values are in it.
    int LimitScale = kNoLimitScale;
};

// The operator's limits as one value: the prompt, the bounds, and the scale they are in.
struct TLimits
{
    bool On = false;
    float Upper = 3000.0f;
    float Lower = 0.0f;
    int Scale = kNoLimitScale;

    bool operator==(const TLimits &) const = default;
};

TLimits CurrentLimits(const MainState &state);
// The curves the run converts with: the set the application installed in the buffer, else the
// built-in ones.
const CurveSet &Curves(const MainState &state);
void SetLimits(MainState &state, const TLimits &limits);

// The controller's start values: empty buffer (emptied when it holds groups), limits off
// 3000..0 in no scale, CurSetting.Num 3.
void InitMainState(MainState &state);
