// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fills a buffer through its own commands, for tests that need groups in it.

#include <MainState.h>
// Appends n live groups of one reading, 123.4 HL, each (as far as there is room), as n live
// groups would enter.
inline void AddGroups(MainState &state, int n)
{
    TDataGroup group;
    group.State = 1;
    group.Count = 1;
    group.Values[1] = 123.4f;
    for (int i = 0; i < n && state.Buffer.Append(group, TGroupOrigin::Live); ++i) { }
}
