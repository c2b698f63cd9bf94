// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainState.h"

void ClearBuffer(MainState &state)
{
    state.GroupCount = 0;
    state.CurGroup = 0;
    state.CurData.Count = 0;
}

uint16_t CountUnsaved(const MainState &state)
{
    uint16_t n = 0;
    for (int i = 1; i <= state.GroupCount; ++i) {
        if (state.GroupBuffer[static_cast<std::size_t>(i)].State == 1)
            ++n;
    }
    return n;
}

TDataGroup *AppendGroup(MainState &state)
{
    if (state.GroupCount >= kMaxGroups)
        return nullptr;
    ++state.GroupCount;
    state.GroupInfo[state.GroupCount].Clear();
    return &state.GroupBuffer[state.GroupCount];
}

uint16_t SetDownloadCount(MainState &state, uint16_t announced)
{
    state.GroupCount = announced < kMaxGroups ? announced : uint16_t(kMaxGroups);
    return static_cast<uint16_t>(announced - state.GroupCount);
}

TDataGroup *DownloadSlot(MainState &state, uint16_t n)
{
    if (n < 1 || n > state.GroupCount)
        return nullptr;
    TGroupInfo &info = state.GroupInfo[n];
    info.Clear();
    info.Record = n;
    return &state.GroupBuffer[n];
}

const TGroupInfo &ShownGroupInfo(const MainState &state)
{
    static const TGroupInfo none;
    if (state.CurGroup < 1 || state.CurGroup > state.GroupCount)
        return none;
    return state.GroupInfo[state.CurGroup];
}

void KeepDownloaded(MainState &state, uint16_t n)
{
    if (n < state.GroupCount)
        state.GroupCount = n;
}

const CurveSet &Curves(const MainState &state)
{
    return state.Curves ? *state.Curves : BuiltInCurves();
}

TLimits CurrentLimits(const MainState &state)
{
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
    ClearBuffer(state);
    state.LimitOn = false;
    state.UpperLimit = 3000.0f;
    state.LowerLimit = 0.0f;
    state.LimitScale = kNoLimitScale;
    state.CurSetting.Num = 3;
}
