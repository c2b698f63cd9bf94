// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LinkInterfaces.h"

#include <MainState.h>

// Maps the link's outcomes onto the window's state routines (ShowConnected, EnableCommands,
// ShowCurGroup, ...), in the order the window expects them: the one place that knows which
// routines each outcome calls. The window drives its LinkView through one of these; the command
// line implements LinkOutcomes itself.
class LinkViewAdapter : public LinkOutcomes
{
public:
    LinkViewAdapter(LinkView &view, const MainState &state);

    void TaskStarted(TCommTask task) override;
    void ActivityChanged(std::string_view text) override;
    void SettingRead(const TTestSetting &setting) override;
    void GroupsChanged(TGroupsChange change) override;
    void TaskEnded(TCommTask task, TTaskResult result) override;
    void ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2) override;

private:
    // The group on show (CurData) drawn with its conditions, when there is one.
    void showGroup();

    LinkView &m_view;
    const MainState &m_state;
};
