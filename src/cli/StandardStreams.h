// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFile;

// The process's standard output and error as each system hands them over. Each system's part
// is in StandardStreams_posix.cpp or StandardStreams_windows.cpp.

// Opens `out` and `err`, unbuffered, on the process's standard output and error; the bytes go
// out as they are written. Returns whether standard error is a terminal (a console), where a
// download shows its progress.
bool OpenStandardStreams(QFile &out, QFile &err);

// While one lives, writing to a reader that went away (a closed pipe) fails like any other
// write instead of ending the process, so that the link can still be closed properly.
class BrokenPipeGuard
{
public:
    BrokenPipeGuard();
    ~BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard &) = delete;
    BrokenPipeGuard &operator=(const BrokenPipeGuard &) = delete;

private:
    // The handling before (POSIX: the SIGPIPE handler).
    void (*m_previous)(int) = nullptr;
};
