/*
 * Turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into a Qt signal. The handler writes each signal's
 * number as one byte into one end of a socket pair. A socket notifier on the other end reads the
 * bytes in the event loop and emits `signalled` for each one. The constructor installs the
 * handlers and keeps the previous ones in g_previous. The destructor restores them and closes the
 * pair.
 */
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
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous[std::size(kSignals)];

extern "C" void writeSignal(int signal)
{
    // errno is saved and restored so that the code the signal interrupted sees the value it had
    // before the write.
    const int saved = errno;
    const char byte = char(signal);
    // Nothing to do when the pair is full: a signal is already on its way.
    [[maybe_unused]] const auto n = ::write(g_fds[0], &byte, 1);
    errno = saved;
}

} // namespace

SignalNotifier::SignalNotifier(QObject *parent)
    : QObject(parent)
{
    // An open pair means another instance holds the file-level state. This one then stays
    // inactive, and its destructor leaves the handlers and the pair alone.
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    for (int fd : g_fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::readSignals);

    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_active = true;
}

SignalNotifier::~SignalNotifier()
{
    if (!m_active)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void SignalNotifier::readSignals()
{
    char bytes[16];
    ssize_t n;
    // The read end is non-blocking, so the loop drains every queued byte and ends once read has
    // nothing left.
    while ((n = ::read(g_fds[1], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit signalled(int(bytes[i]));
    }
}
