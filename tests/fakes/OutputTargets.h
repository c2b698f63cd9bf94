// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Targets a CSV may be written to besides a regular file, for the tests of where output goes:
// a FIFO with a reader already waiting (so that opening it for writing does not block the
// test), and a terminal, the far end of a pseudo-terminal in raw mode. Both read back what was
// written without blocking.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// Reads what is there without waiting.
inline QByteArray ReadAvailable(int fd)
{
    QByteArray all;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, qsizetype(n));
    return all;
}

// The kind of file at path, symbolic links followed: S_IFREG, S_IFIFO, S_IFCHR, ...; 0 when
// nothing is there.
inline unsigned FileKind(const QString &path)
{
    struct stat st = {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

class FifoWithReader
{
public:
    explicit FifoWithReader(const QString &path)
        : m_path(path)
    {
        if (::mkfifo(path.toLocal8Bit().constData(), 0600) == 0)
            m_reader = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    }
    ~FifoWithReader()
    {
        if (m_reader >= 0)
            ::close(m_reader);
    }
    FifoWithReader(const FifoWithReader &) = delete;
    FifoWithReader &operator=(const FifoWithReader &) = delete;

    bool isValid() const { return m_reader >= 0; }
    QString path() const { return m_path; }
    QByteArray read() const { return ReadAvailable(m_reader); }

private:
    QString m_path;
    int m_reader = -1;
};

class Terminal
{
public:
    Terminal()
    {
        char name[256] = {};
        int secondary = -1;
        if (::openpty(&m_primary, &secondary, name, nullptr, nullptr) != 0)
            return;
        // Raw: the bytes arrive as written, CR LF untouched.
        struct termios mode = {};
        ::tcgetattr(secondary, &mode);
        ::cfmakeraw(&mode);
        ::tcsetattr(secondary, TCSANOW, &mode);
        // Kept open, so that the far end never hangs up between the writer's open and close.
        m_secondary = secondary;
        m_path = QString::fromLocal8Bit(name);
        ::fcntl(m_primary, F_SETFL, ::fcntl(m_primary, F_GETFL) | O_NONBLOCK);
    }
    ~Terminal()
    {
        if (m_secondary >= 0)
            ::close(m_secondary);
        if (m_primary >= 0)
            ::close(m_primary);
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QByteArray read() const { return ReadAvailable(m_primary); }

private:
    int m_primary = -1;
    int m_secondary = -1;
    QString m_path;
};
