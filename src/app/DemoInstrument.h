// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QProcess;

// The demo mode's simulated instrument: a child process on a pseudo-terminal, ended when the
// program ends.
class DemoInstrument
{
public:
    DemoInstrument();
    ~DemoInstrument();
    DemoInstrument(const DemoInstrument &) = delete;
    DemoInstrument &operator=(const DemoInstrument &) = delete;

    // Starts the simulator and waits for the path of its port. False with error() set when
    // it cannot be found or does not start.
    bool start();
    void stop();

    QString portPath() const { return m_portPath; }
    QString error() const { return m_error; }

    // The simulator's executable: where installing puts it (the libexec folder next to the
    // program's bin folder), beside this program, else in the build tree; empty when none
    // exists.
    static QString locate();

private:
    QProcess *m_process = nullptr;
    QString m_portPath;
    QString m_error;
};
