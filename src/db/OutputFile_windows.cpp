// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutputFileSystem.h"

#include <QDir>

#include <io.h>
#include <windows.h>

namespace OutputFileSystem {

namespace {

std::wstring nativePath(const QString &path)
{
    // The wide string feeds the W variants of the Windows calls, which take backslash paths.
    return QDir::toNativeSeparators(path).toStdWString();
}

// A handle on the file at path that only asks about it (links followed, folders too);
// INVALID_HANDLE_VALUE with GetLastError() when there is none.
HANDLE lookHandle(const QString &path)
{
    // Access 0 asks only about the file; FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened too;
    // the share flags let a file others hold open still be looked at; OPEN_EXISTING never creates
    // one.
    return ::CreateFileW(nativePath(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

bool LookAt(const QString &path, Kind &kind, QString &error)
{
    const HANDLE handle = lookHandle(path);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = ::GetLastError();
        // Either "not found" code means nothing is there yet; anything else, such as access
        // denied, is passed on with its reason.
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            error = qt_error_string(int(code));
            return false;
        }
        kind = Kind::Missing;
        return true;
    }
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info = {};
    // A console or NUL is FILE_TYPE_CHAR and a named pipe FILE_TYPE_PIPE; only a disk file is then
    // split into folder or regular file, so BlockDevice never comes from this function.
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE)
        kind = Kind::Direct;
    else if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info))
        kind = Kind::Other;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        kind = Kind::Directory;
    else
        kind = Kind::Regular;
    ::CloseHandle(handle);
    return true;
}

bool OpenDirect(QFile &file, const QString &path, QString &error)
{
    file.setFileName(path);
    // Append and ExistingOnly: the target is neither created nor cut, and writes go after whatever
    // it holds.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly
                   | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool PutInPlace(QFile &file, const QString &besidePath, const QString &target, QString &error)
{
    // An open file cannot take another's name here: it is closed, moved and opened again.
    file.close();
    // MOVEFILE_REPLACE_EXISTING lets the beside file overwrite the target; MOVEFILE_WRITE_THROUGH
    // returns only once the move itself reached the disk.
    if (!::MoveFileExW(nativePath(besidePath).c_str(), nativePath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = qt_error_string(int(::GetLastError()));
        return false;
    }
    file.setFileName(target);
    // Append keeps what was just written and puts later writes after it; if this open fails the
    // move has already happened and the file stays closed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool SyncToDisk(QFile &file, QString &error)
{
    // QFile::handle() is a C runtime descriptor; _get_osfhandle maps it to the Win32 handle
    // FlushFileBuffers needs.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()));
    if (!::FlushFileBuffers(handle)) {
        error = qt_error_string(int(::GetLastError()));
        return false;
    }
    return true;
}

std::optional<FileIdentity> IdentityOf(const QString &path)
{
    const HANDLE handle = lookHandle(path);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool known = ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    if (!known)
        return std::nullopt;
    // The volume serial plays the device's part, and the two 32-bit halves of the file index make
    // one 64-bit number.
    return FileIdentity {quint64(info.dwVolumeSerialNumber),
                         (quint64(info.nFileIndexHigh) << 32) | quint64(info.nFileIndexLow)};
}

bool IsCharacterDevice(const QString &path)
{
    const HANDLE handle = lookHandle(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // Only FILE_TYPE_CHAR counts; a pipe is not a character device here.
    const bool character = ::GetFileType(handle) == FILE_TYPE_CHAR;
    ::CloseHandle(handle);
    return character;
}

} // namespace OutputFileSystem
