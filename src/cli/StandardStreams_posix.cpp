// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardStreams.h"

#include <QFile>

#include <csignal>
#include <unistd.h>

bool OpenStandardStreams(QFile &out, QFile &err)
{
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return isatty(STDERR_FILENO) == 1;
}

// A closed pipe raises SIGPIPE, which ends the process unless it is ignored; ignored, the
// write fails with EPIPE.
BrokenPipeGuard::BrokenPipeGuard()
    : m_previous(std::signal(SIGPIPE, SIG_IGN))
{ }

BrokenPipeGuard::~BrokenPipeGuard()
{
    std::signal(SIGPIPE, m_previous);
}
