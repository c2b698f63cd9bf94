// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFileSystem.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputFileSystem {

namespace {

// Turns an errno value into the system's message, decoded from the local 8-bit encoding so that
// non-ASCII messages survive.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A terminal is itself a character device, so these two tests cover all three kinds that are
// written directly.
bool isDirectKind(mode_t mode)
{
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

} // namespace

bool LookAt(const QString &path, Kind &kind, QString &error)
{
    struct stat st = {};
    // stat follows symbolic links, so a dangling link fails with ENOENT and counts as Missing; any
    // other failure, such as a folder that cannot be searched, is reported.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno != ENOENT) {
            error = systemError(errno);
            return false;
        }
        kind = Kind::Missing;
    } else if (S_ISREG(st.st_mode)) {
        kind = Kind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        kind = Kind::Directory;
    } else if (isDirectKind(st.st_mode)) {
        kind = Kind::Direct;
    } else if (S_ISBLK(st.st_mode)) {
        kind = Kind::BlockDevice;
    } else {
        kind = Kind::Other;
    }
    return true;
}

bool OpenDirect(QFile &file, const QString &path, QString &error)
{
    // No O_CREAT or O_TRUNC, so nothing is created or cut; O_NOCTTY keeps a terminal from becoming
    // the controlling one, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = systemError(errno);
        return false;
    }
    // The path may have been changed between the look and the open.
    struct stat opened = {};
    // fstat checks the object actually opened: if a regular file took the path's place since
    // LookAt, it is refused rather than written.
    if (::fstat(fd, &opened) != 0 || !isDirectKind(opened.st_mode)) {
        ::close(fd);
        error = QCoreApplication::translate("OutputFile", "it changed while it was being opened");
        return false;
    }
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds; on failure it never
    // took it, so it is closed here.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return false;
    }
    return true;
}

bool PutInPlace(QFile & /*file*/, const QString &besidePath, const QString &target, QString &error)
{
    // The open descriptor follows the file to its new name: nothing to do with it.
    if (::rename(QFile::encodeName(besidePath).constData(), QFile::encodeName(target).constData())
        != 0) {
        error = systemError(errno);
        return false;
    }
    return true;
}

bool SyncToDisk(QFile &file, QString &error)
{
    // Needs an open file: a closed QFile gives handle -1 and fsync fails with EBADF.
    if (::fsync(file.handle()) != 0) {
        error = systemError(errno);
        return false;
    }
    return true;
}

std::optional<FileIdentity> IdentityOf(const QString &path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity {quint64(st.st_dev), quint64(st.st_ino)};
}

bool IsCharacterDevice(const QString &path)
{
    struct stat st = {};
    // Only character devices count; a FIFO is not left out of RunFiles' check.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

} // namespace OutputFileSystem
