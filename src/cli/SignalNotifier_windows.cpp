// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows part of SignalNotifier: a console control handler. The system calls it on a
// thread of its own; it posts `interrupted` to the notifier, which emits it from the event
// loop, as SIGINT does on POSIX systems.

#include "SignalNotifier.h"

#include <QMetaObject>

#include <mutex>

#include <qt_windows.h>

namespace {

// The notifier the handler reports to; guarded, because the handler runs on another thread.
std::mutex g_mutex;
SignalNotifier *g_notifier = nullptr;

BOOL WINAPI handleControl(DWORD event)
{
    // Log-off and shut-down go on to the next handler: by default the end of the process.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_notifier)
            return FALSE;
        QMetaObject::invokeMethod(g_notifier, &SignalNotifier::interrupted, Qt::QueuedConnection);
    }
    // The system ends the process as soon as the handler of a closed console returns (and
    // after a few seconds in any case): waiting here gives the session that time to end the
    // dialogue and write what it received. The process ends when main() returns.
    if (event == CTRL_CLOSE_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

} // namespace

struct SignalNotifier::Platform
{
};

SignalNotifier::SignalNotifier(QObject *parent)
    : QObject(parent)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_notifier || !SetConsoleCtrlHandler(handleControl, TRUE))
        return;
    g_notifier = this;
    m_platform = std::make_unique<Platform>();
}

SignalNotifier::~SignalNotifier()
{
    if (!m_platform)
        return;
    SetConsoleCtrlHandler(handleControl, FALSE);
    // A handler still running has posted its event by the time the lock is free; the events
    // posted to this notifier go with it.
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_notifier = nullptr;
}
