// SPDX-License-Identifier: GPL-3.0-or-later
#include "Output.h"

// Maps "-" to an empty path, and every member below treats an empty m_path as standard output.
// m_file is built from the mapped path, which works because m_path is declared before m_file, so
// it is already set when m_file is constructed.
Output::Output(CliIo &io, const QString &path, Mode mode)
    : m_io(io)
    , m_path(path == QLatin1String("-") ? QString() : path)
    , m_mode(mode)
    , m_file(m_path, mode)
{ }

QString Output::name() const
{
    return m_path.isEmpty() ? CliText::tr("standard output") : m_path;
}

bool Output::open()
{
    // Standard output needs no opening, so it counts as opened at once. Only a file can fail here,
    // and that failure marks the Output failed, so a later close() returns false.
    if (m_path.isEmpty() || m_file.open()) {
        m_opened = true;
        return true;
    }
    PrintError(m_io, CliText::tr("cannot write %1: %2").arg(m_path, m_file.errorString()));
    m_failed = true;
    return false;
}

void Output::tellFailure(const QString &reason)
{
    // Only the first failure is printed. Later failures keep the flag set without a second
    // message, so a run reports one write error, not one per call.
    if (!m_failed)
        PrintError(m_io, CliText::tr("writing to %1 failed: %2").arg(name(), reason));
    m_failed = true;
}

bool Output::write(const std::string &bytes)
{
    // Once anything has failed, every later write is refused silently: the reason was already
    // told.
    if (!m_opened || m_failed)
        return false;
    if (!m_path.isEmpty()) {
        if (!m_file.write(bytes.data(), qint64(bytes.size()))) {
            tellFailure(m_file.errorString());
            return false;
        }
        return true;
    }
    // Standard output: a short write is tried again for the rest, whose failure gives the
    // system's reason.
    const char *data = bytes.data();
    qint64 size = qint64(bytes.size());
    while (size > 0) {
        // For example, with 10 bytes left and a write that returns 4, the pointer moves on by 4
        // and the next round tries the remaining 6. A result of 0 or less stops the loop as a
        // failure.
        const qint64 written = m_io.out->write(data, size);
        if (written <= 0) {
            tellFailure(m_io.out->errorString());
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool Output::sync()
{
    if (!m_opened || m_failed)
        return false;
    // Standard output has nothing to force to the disk here, so a healthy Output reports success.
    if (m_path.isEmpty())
        return true;
    if (!m_file.sync()) {
        tellFailure(m_file.errorString());
        return false;
    }
    return true;
}

bool Output::close()
{
    // Closing twice, or closing after discard(), changes nothing and only reports whether a
    // failure happened.
    if (!m_opened)
        return !m_failed;
    m_opened = false;
    if (m_path.isEmpty())
        return !m_failed;
    // A file whose writing failed is discarded rather than committed, so the earlier file at that
    // path is left in place.
    if (m_failed) {
        m_file.discard();
        return false;
    }
    if (!m_file.commit()) {
        tellFailure(m_file.errorString());
        return false;
    }
    return true;
}

void Output::discard()
{
    if (!m_opened)
        return;
    // On standard output, discarding only marks the Output closed; the bytes already written
    // cannot be taken back.
    m_opened = false;
    if (!m_path.isEmpty())
        m_file.discard();
}

std::optional<int> RefuseCollidingFiles(const CommandLine &line, CliIo &io,
                                        const QStringList &written, const QString &databaseFile)
{
    // The database and the curve file are only read here, so they count as kept files. Each path
    // in `written` is checked against them and against the other written paths.
    RunFiles files;
    files.addKept(databaseFile);
    files.addKept(io.curveFile);
    for (const QString &path : written)
        files.addWritten(path);
    const QString refusal = files.refusal();
    // An empty refusal means no collision was found, and the caller goes on.
    if (refusal.isEmpty())
        return std::nullopt;
    return line.usageError(io, refusal);
}
