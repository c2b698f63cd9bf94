// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <CurveSet.h>

// The scale of limits that were never set with a group in a scale on show, or that were
// remembered before limits were kept with their scale: such limits judge no group.
inline constexpr int kNoLimitScale = -1;

// The process-wide measurement state: the group buffer, the group on show, the current test
// conditions and the limits. One instance is created by the application and handed down by
// reference; nothing here is global.
struct MainState
{
    // GroupBuffer[1..1500]; element 0 is never used, so group n is GroupBuffer[n].
    std::array<TDataGroup, kMaxGroups + 1> GroupBuffer {};
    // GroupInfo[n]: what is recorded beside group n (its identification, its record number in
    // the instrument's file). Set where the group enters the buffer: cleared by AppendGroup,
    // the record number set by DownloadSlot, the stored identification by the loader.
    std::array<TGroupInfo, kMaxGroups + 1> GroupInfo {};
    uint16_t GroupCount = 0; // groups 1..GroupCount are valid
    uint16_t CurGroup = 0;   // group on show, 0 = none; the record fetched during a download
    TDataGroup CurData;      // working copy of the group on show, converted into its scale
    TTestSetting CurSetting; // the instrument's test conditions, stamped on live groups
    bool LimitOn = false;
    float UpperLimit = 0.0f;
    float LowerLimit = 0.0f;
    // The scale the limits were set in (a scale code, 0 HL .. 7 tensile strength): they judge
    // only groups whose values are in it.
    int LimitScale = kNoLimitScale;
    // The curves groups are converted with: the built-in ones unless the application installed
    // an operator's curve file into a set it owns for the whole run.
    const CurveSet *Curves = &BuiltInCurves();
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
// The curves the run converts with: the set the application installed, else the built-in ones.
const CurveSet &Curves(const MainState &state);
void SetLimits(MainState &state, const TLimits &limits);

// Forgets all groups: GroupCount, CurGroup and CurData.Count become 0. The records stay in
// memory untouched.
void ClearBuffer(MainState &state);

// Number of groups among 1..GroupCount still unsaved (State 1).
uint16_t CountUnsaved(const MainState &state);

// Appends an empty slot at GroupCount + 1 and returns it, or nullptr when 1500 groups are
// already held (nothing changes then). The caller fills State, Count, Setting and Values; the
// slot's GroupInfo is cleared.
TDataGroup *AppendGroup(MainState &state);

// The download of the instrument's file fills the buffer by record number. Its header sets
// GroupCount to the records announced, at most 1500, and returns how many records the buffer
// has no room for; the buffer was cleared before.
uint16_t SetDownloadCount(MainState &state, uint16_t announced);
// The slot of record n of the file: GroupBuffer[n] for 1 <= n <= GroupCount, else nullptr.
// GroupInfo[n] is cleared and remembers record n.
TDataGroup *DownloadSlot(MainState &state, uint16_t n);
// A download that ended early keeps its first n records (n <= GroupCount).
void KeepDownloaded(MainState &state, uint16_t n);

// What is recorded beside the group on show: GroupInfo[CurGroup], or an empty record when no
// group is on show.
const TGroupInfo &ShownGroupInfo(const MainState &state);

// The controller's start values: empty buffer, limits off 3000..0 in no scale, CurSetting.Num
// 3.
void InitMainState(MainState &state);
