// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <optional>

// What differs between systems in how OutputFile looks at and opens its targets: one file per
// system (OutputFile_posix.cpp, OutputFile_windows.cpp), chosen by CMake.
namespace OutputFileSystem {

enum class Kind {
    Missing,     // nothing there yet (a dangling symbolic link too)
    Regular,     // a regular file
    Directory,   // a folder
    Direct,      // a character device, a FIFO or a terminal: written as it is
    BlockDevice, // a disk
    Other        // a socket or anything else
};

// The kind of file at path, symbolic links followed; false with the system's reason when the
// path cannot be looked at (a folder on the way that cannot be searched).
bool LookAt(const QString &path, Kind &kind, QString &error);

// Opens a device, a FIFO or a terminal for writing as it is: nothing created or cut, and a
// terminal never becomes the process's controlling one. Opening a FIFO waits for its reader.
bool OpenDirect(QFile &file, const QString &path, QString &error);

// Puts the file written beside the target (open in file, at besidePath) in the target's place
// in one step; file stays open for writing, on the file now at target.
bool PutInPlace(QFile &file, const QString &besidePath, const QString &target, QString &error);

// Makes what was written to file reach the disk.
bool SyncToDisk(QFile &file, QString &error);

// What tells one file from every other: its device and its number there.
struct FileIdentity
{
    quint64 device = 0;
    quint64 number = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The identity of the file at path, symbolic links followed; nothing when none is there.
std::optional<FileIdentity> IdentityOf(const QString &path);

// True when the file at path, links followed, is a character device (a terminal, /dev/null):
// writing it replaces nothing.
bool IsCharacterDevice(const QString &path);

} // namespace OutputFileSystem
