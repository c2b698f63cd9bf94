// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRun.h"

// The buffer's listeners are added in this order: journal listener, journal keeper, then window.
// The link is built last because it reports into the window's outcomes, and only then is it
// attached to the window.
WindowRun::WindowRun(MainState &state, DialogHost &dialogs, Port &port, ReplyTimer &timer,
                     MeasurementStore &store, SettingsStore &settings, BufferJournal *journal)
    : m_state(state)
{
    if (journal) {
        m_journal = std::make_unique<JournalListener>(*journal, state.Buffer);
        state.Buffer.AddListener(*m_journal);
    }
    m_window = std::make_unique<TfrmMain>(state, dialogs, store, settings);
    state.Buffer.AddListener(m_window->journalKeeper());
    state.Buffer.AddListener(*m_window);
    m_link = std::make_unique<LinkController>(port, timer, m_window->linkOutcomes(), state);
    m_window->attachLink(*m_link);
}

WindowRun::~WindowRun()
{
    // The link goes before the window it reports to; the buffer, which lives on, forgets both
    // listeners.
    m_link.reset();
    // The listeners are removed from the buffer before the window is reset, so the buffer never
    // keeps a reference to a destroyed window.
    m_state.Buffer.RemoveListener(*m_window);
    m_state.Buffer.RemoveListener(m_window->journalKeeper());
    if (m_journal)
        m_state.Buffer.RemoveListener(*m_journal);
    m_window.reset();
}
