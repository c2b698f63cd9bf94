// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <BufferJournal.h>
#include <JournalKeeper.h>
#include <LinkController.h>
#include <MainWindow.h>

#include <memory>

// The window of a run with what it is made of, in the order each needs the other: the window,
// the link controller that reports to it, and the listeners of the buffer, the journal first
// (a group is in the journal before the window shows it), then what tells of the journal's
// faults, then the window. Every path that
// changes the buffer is journalled and drawn by construction.
class WindowRun
{
public:
    // journal: the run's journal, listening from now on (it writes nothing until the window
    // starts it); none for a run without one.
    WindowRun(MainState &state, DialogHost &dialogs, Port &port, ReplyTimer &timer,
              MeasurementStore &store, SettingsStore &settings, BufferJournal *journal = nullptr);
    ~WindowRun();
    WindowRun(const WindowRun &) = delete;
    WindowRun &operator=(const WindowRun &) = delete;

    TfrmMain &window() { return *m_window; }
    LinkController &link() { return *m_link; }

private:
    MainState &m_state;
    std::unique_ptr<JournalListener> m_journal;
    std::unique_ptr<TfrmMain> m_window;
    std::unique_ptr<LinkController> m_link;
};
