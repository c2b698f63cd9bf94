// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoInstrument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <utility>

namespace {

// Each wait in start() gets this bound on its own: once for the process to start, then once per
// wait for output until a whole line has arrived.
constexpr int kStartTimeoutMs = 5000;
// stop() may wait twice this long: once after asking the process to end, and once more after
// killing it.
constexpr int kStopTimeoutMs = 2000;
const char *const kSimName = QUORVAL_SIM_NAME;

// Only a regular file with execute permission counts, so a folder or a plain file at a candidate
// path is passed over.
bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

DemoInstrument::DemoInstrument() = default;

// Stopping here means the simulator never outlives this object; stop() does nothing when no
// process is held.
DemoInstrument::~DemoInstrument()
{
    stop();
}

// Candidates are tried in order and the first executable one wins. Relative paths are resolved
// against the program's own folder.
QString DemoInstrument::locate()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    QStringList candidates;
    // Installed: the program's libexec folder, found from the program's own folder so that the
    // whole installation can move.
    candidates.append(programDir.filePath(QStringLiteral(QUORVAL_SIM_INSTALL_PATH)));
    candidates.append(programDir.filePath(QLatin1String(kSimName)));
#ifdef QUORVAL_SIM_BUILD_PATH
    candidates.append(QStringLiteral(QUORVAL_SIM_BUILD_PATH));
#endif
    for (const QString &candidate : std::as_const(candidates)) {
        if (isProgram(candidate))
            return QDir::cleanPath(candidate);
    }
    return {};
}

bool DemoInstrument::start()
{
    const QString program = locate();
    if (program.isEmpty()) {
        m_error = QCoreApplication::translate("DemoInstrument",
                                              "The simulated instrument (%1) was not found.")
                          .arg(QLatin1String(kSimName));
        return false;
    }
    m_process = new QProcess;
    m_process->setProgram(program);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error goes to the null device, so that channel never needs reading.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(QIODevice::ReadOnly);
    if (!m_process->waitForStarted(kStartTimeoutMs)) {
        m_error = QCoreApplication::translate("DemoInstrument",
                                              "The simulated instrument did not start: %1")
                          .arg(m_process->errorString());
        // A failed start still leaves no process behind: stop() deletes it and resets m_process to
        // null.
        stop();
        return false;
    }
    // Its first line is the path of its port.
    while (!m_process->canReadLine()) {
        if (!m_process->waitForReadyRead(kStartTimeoutMs)) {
            m_error = QCoreApplication::translate(
                    "DemoInstrument", "The simulated instrument did not name its port.");
            stop();
            return false;
        }
    }
    m_portPath = QString::fromLocal8Bit(m_process->readLine()).trimmed();
    // Nothing more is read from it: a full pipe must never stall the instrument.
    m_process->closeReadChannel(QProcess::StandardOutput);
    return !m_portPath.isEmpty();
}

// The simulator is first asked to terminate and is killed only if it has not finished within
// kStopTimeoutMs.
void DemoInstrument::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(kStopTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(kStopTimeoutMs);
        }
    }
    // The process is deleted only after it has ended or the wait after the kill has run out.
    delete m_process;
    m_process = nullptr;
}
