// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardStreams.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <qt_windows.h>

bool OpenStandardStreams(QFile &out, QFile &err)
{
    // The C runtime opens standard output in text mode, which writes every LF as CR LF: the
    // CSV's CR LF would leave as CR CR LF. Binary mode sends the bytes as they are, as on
    // other systems.
    _setmode(_fileno(stdout), _O_BINARY);
    out.open(_fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(_fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A console, not a file, a pipe or the NUL device (which _isatty takes for a terminal).
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Windows has no SIGPIPE: a write to a pipe whose reader went away fails with an error of its
// own, which the writers report; nothing ends the process, so there is nothing to guard.
BrokenPipeGuard::BrokenPipeGuard() = default;
BrokenPipeGuard::~BrokenPipeGuard() = default;
