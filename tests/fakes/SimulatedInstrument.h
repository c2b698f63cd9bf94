// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated instrument (tools/instrument-sim) as end-to-end tests start it: on a
// pseudo-terminal of its own, logging every frame it receives into a temporary folder, ended
// when the fixture goes. The including test defines QUORVAL_SIM_PATH, the simulator's path.

#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SimulatedInstrument
{
public:
    // Upper bound for the simulator's start and end; they take milliseconds.
    static constexpr int kWaitMs = 10000;

    QTemporaryDir dir;
    QProcess process;
    QString portPath; // empty when the simulator did not start

    explicit SimulatedInstrument(const QStringList &arguments)
    {
        process.setProgram(QStringLiteral(QUORVAL_SIM_PATH));
        process.setArguments(QStringList {"--log", logPath()} + arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (process.waitForStarted(kWaitMs)) {
            while (!process.canReadLine() && process.waitForReadyRead(kWaitMs)) { }
            portPath = QString::fromLocal8Bit(process.readLine()).trimmed();
        }
    }

    ~SimulatedInstrument()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(kWaitMs))
                process.kill();
        }
    }

    SimulatedInstrument(const SimulatedInstrument &) = delete;
    SimulatedInstrument &operator=(const SimulatedInstrument &) = delete;

    QString logPath() const { return dir.filePath(QStringLiteral("frames.log")); }

    // The frames the instrument received, one a line, as received.
    QStringList log() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

// The simulated instrument's file as it dumps it (--dump): one group a line.
struct DumpedGroup
{
    int Count = 0, Dev = 0, Dir = 0, Mat = 0, HS = 0, Year = 0, Month = 0, Day = 0;
    QList<int> Tenths;
};

inline QList<DumpedGroup> DumpSimulatedFile(const QStringList &arguments)
{
    QProcess dump;
    dump.start(QStringLiteral(QUORVAL_SIM_PATH), arguments + QStringList {"--dump"});
    if (!dump.waitForFinished(SimulatedInstrument::kWaitMs))
        return {};
    QList<DumpedGroup> groups;
    for (const QByteArray &line : dump.readAllStandardOutput().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 9)
            continue;
        DumpedGroup g;
        g.Count = f[1].toInt();
        g.Dev = f[2].toInt();
        g.Dir = f[3].toInt();
        g.Mat = f[4].toInt();
        g.HS = f[5].toInt();
        g.Year = f[6].toInt();
        g.Month = f[7].toInt();
        g.Day = f[8].toInt();
        for (qsizetype k = 9; k < f.size(); ++k)
            g.Tenths.append(f[k].toInt());
        groups.append(g);
    }
    return groups;
}
