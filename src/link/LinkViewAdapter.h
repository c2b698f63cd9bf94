// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LinkInterfaces.h"

// Maps the link's outcomes onto the window's state routines (ShowConnected, EnableCommands,
// UpdateGroupCounters, ...), in the order the window expects them: the one place that knows
// which routines each outcome calls. What the buffer holds and shows the window hears from the
// buffer itself. The window drives its LinkView through one of these; the command
// line implements LinkOutcomes itself.
class LinkViewAdapter : public LinkOutcomes
{
public:
    explicit LinkViewAdapter(LinkView &view);

    void TaskStarted(TCommTask task) override;
    void ActivityChanged(std::string_view text) override;
    void SettingRead(const TTestSetting &setting) override;
    void GroupsChanged(TGroupsChange change) override;
    void TaskEnded(TCommTask task, TTaskResult result) override;
    void ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2) override;

private:
    LinkView &m_view;
};
