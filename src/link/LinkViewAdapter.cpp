// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkViewAdapter.h"

LinkViewAdapter::LinkViewAdapter(LinkView &view)
    : m_view(view)
{ }

void LinkViewAdapter::TaskStarted(TCommTask task)
{
    m_view.DisableCommands();
    if (task == TCommTask::ctConnect)
        m_view.ShowConnectingNotice();
}

void LinkViewAdapter::ActivityChanged(std::string_view text)
{
    m_view.SetActivityText(text);
}

void LinkViewAdapter::SettingRead(const TTestSetting &setting)
{
    // The labels keep describing the group on show, which was not measured with these.
    m_view.ShowInstrumentSetting(setting);
}

void LinkViewAdapter::GroupsChanged(TGroupsChange change)
{
    // The buffer tells its own changes to the window; the link adds how far a download is.
    if (change == TGroupsChange::Downloaded)
        m_view.UpdateGroupCounters();
}

void LinkViewAdapter::TaskEnded(TCommTask task, TTaskResult result)
{
    if (result == TTaskResult::PortLost) {
        // The task ends at once with what it received; the window shows the line gone.
        if (task == TCommTask::ctConnect) {
            m_view.HideConnectingNotice();
        } else if (task == TCommTask::ctDownload) {
            m_view.SetActivityText({});
        }
        m_view.SetActivityText({});
        m_view.ShowDisconnected();
        m_view.EnableCommands();
        return;
    }
    if (result == TTaskResult::NotOpened) {
        m_view.HideConnectingNotice();
        m_view.EnableCommands();
        return;
    }
    if (result == TTaskResult::NotSent) {
        m_view.SetActivityText({});
        m_view.EnableCommands();
        return;
    }
    const bool ok = result == TTaskResult::Succeeded;
    if (!ok)
        m_view.SetActivityText({});
    switch (task) {
    case TCommTask::ctConnect:
        m_view.HideConnectingNotice();
        if (ok)
            m_view.ShowConnected();
        break;
    case TCommTask::ctDisconnect:
        m_view.ShowDisconnected();
        break;
    case TCommTask::ctWriteSetting:
        if (ok) {
            m_view.EnableCommands();
            m_view.SetActivityText({});
            return;
        }
        break;
    case TCommTask::ctStartMeasure:
        if (ok) {
            m_view.ShowMeasuring();
            return;
        }
        m_view.ShowMeasureStopped();
        break;
    case TCommTask::ctStopMeasure:
        m_view.ShowMeasureStopped();
        break;
    case TCommTask::ctDownload:
        if (ok) {
            m_view.SetActivityText({});
            m_view.EnableCommands();
            return;
        }
        m_view.SetActivityText({});
        break;
    case TCommTask::ctReadSetting:
    case TCommTask::ctIdle:
    case TCommTask::ctMeasuring:
        break;
    }
    // A connect, a disconnect reply and a finished start keep the commands as their routines
    // set them; every failure and the end of a stop give them back.
    if (!ok || task == TCommTask::ctStopMeasure)
        m_view.EnableCommands();
}

void LinkViewAdapter::ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2)
{
    m_view.ShowNotice(notice, arg1, arg2);
}
