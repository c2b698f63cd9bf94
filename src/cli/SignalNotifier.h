// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

// Brings the requests to stop from outside into the event loop as `interrupted`: SIGINT,
// SIGTERM, SIGHUP (the terminal went away), SIGQUIT (Ctrl-\), SIGUSR1 and SIGUSR2 on POSIX
// systems; Ctrl-C, Ctrl-Break and the console window closing on Windows. While an instance
// lives, these no longer end the process; the previous handling comes back when it is
// destroyed. One instance at a time. Each system's part is in SignalNotifier_posix.cpp or
// SignalNotifier_windows.cpp.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    explicit SignalNotifier(QObject *parent = nullptr);
    ~SignalNotifier() override;

signals:
    // Once for every request, in the order they came.
    void interrupted();

private:
    // What the system's part keeps while the instance lives.
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};
