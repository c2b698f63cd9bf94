// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX part of SignalNotifier: a self-pipe. The handler only writes the signal's number
// into a socket pair, and a notifier on the other end emits `interrupted` from the event loop.

#include "SignalNotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_fds[2] = {-1, -1};
// SIGUSR1 and SIGUSR2 end the process by default too: a script or a service manager that sends
// one means the same as SIGTERM, and the instrument still gets its disconnect request.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};
struct sigaction g_previous[std::size(kSignals)];

extern "C" void writeSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    // Nothing to do when the pair is full: a signal is already on its way.
    [[maybe_unused]] const auto n = ::write(g_fds[0], &byte, 1);
    errno = saved;
}

} // namespace

struct SignalNotifier::Platform
{
    std::unique_ptr<QSocketNotifier> notifier;
};

SignalNotifier::SignalNotifier(QObject *parent)
    : QObject(parent)
{
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    for (int fd : g_fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    m_platform = std::make_unique<Platform>();
    m_platform->notifier = std::make_unique<QSocketNotifier>(g_fds[1], QSocketNotifier::Read);
    connect(m_platform->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        ssize_t n;
        while ((n = ::read(g_fds[1], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < n; ++i)
                emit interrupted();
        }
    });

    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

SignalNotifier::~SignalNotifier()
{
    if (!m_platform)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_platform.reset();
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}
