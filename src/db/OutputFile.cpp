#include "OutputFile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OutputFile", text);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isDirectKind(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

} // namespace

OutputFile::OutputFile(const QString &path, Mode mode)
    : m_path(path)
    , m_mode(mode)
{ }

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::fail(const QString &reason)
{
    m_error = reason;
    return false;
}

bool OutputFile::open()
{
    m_error.clear();
    m_direct = false;
    const QByteArray native = QFile::encodeName(m_path);
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0) {
        // Nothing there yet (a dangling symbolic link too): a new file. Any other reason, such
        // as a folder on the way that cannot be searched, is told as it is.
        if (errno != ENOENT)
            return fail(systemError(errno));
    } else if (S_ISDIR(st.st_mode)) {
        return fail(systemError(EISDIR));
    } else if (isDirectKind(st.st_mode)) {
        m_direct = true;
    } else if (S_ISBLK(st.st_mode)) {
        return fail(tr("it is a block device: only a file, a character device, a FIFO or a "
                       "terminal is written"));
    } else if (!S_ISREG(st.st_mode)) {
        return fail(tr("it is neither a file nor a character device, a FIFO or a terminal"));
    }

    if (m_direct) {
        // Opened as it is: nothing created or cut, and a terminal never becomes the process's
        // controlling one. Opening a FIFO waits here until a reader comes.
        const int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return fail(systemError(errno));
        // The path may have been changed between the look and the open.
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !isDirectKind(opened.st_mode)) {
            ::close(fd);
            return fail(tr("it changed while it was being opened"));
        }
        if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                         QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return fail(m_file.errorString());
        }
        m_device = &m_file;
        return true;
    }
    if (m_mode == Mode::WholeFile) {
        m_saveFile.setFileName(m_path);
        if (!m_saveFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(m_saveFile.errorString());
        m_device = &m_saveFile;
        return true;
    }
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    m_device = &m_file;
    return true;
}

bool OutputFile::write(const char *data, qint64 size)
{
    if (!m_device)
        return fail(tr("it is not open"));
    // A write that stops short (the disk filled up half way) is tried again for the rest: the
    // second try fails with the system's reason, which the short write does not give.
    while (size > 0) {
        errno = 0;
        const qint64 written = m_device->write(data, size);
        const int error = errno;
        if (written <= 0) {
            const QString reason = m_device->errorString();
            if (error != 0 && (reason.isEmpty() || reason == QLatin1String("Unknown error")))
                return fail(systemError(error));
            return fail(reason);
        }
        data += written;
        size -= written;
    }
    return true;
}

bool OutputFile::commit()
{
    // After a failed write a whole file is never put in place.
    if (!m_error.isEmpty() || !m_device) {
        discard();
        return fail(m_error.isEmpty() ? tr("it is not open") : m_error);
    }
    QFileDevice *device = m_device;
    m_device = nullptr;
    if (device == &m_saveFile) {
        if (!m_saveFile.commit())
            return fail(m_saveFile.errorString());
        return true;
    }
    const bool flushed = m_file.flush();
    const QString reason = m_file.errorString();
    m_file.close();
    return flushed || fail(reason);
}

void OutputFile::discard()
{
    QFileDevice *device = m_device;
    m_device = nullptr;
    if (device == &m_saveFile) {
        // The file written beside the target goes; the target stays as it was.
        m_saveFile.cancelWriting();
        m_saveFile.commit();
    } else if (device == &m_file) {
        m_file.close();
    }
}

bool IsSameFile(const QString &a, const QString &b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
