// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerSocket.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

void ShutDownSocket(int socket)
{
    ::shutdown(socket, SHUT_RDWR);
}

bool WaitForSocket(int socket, bool forWriting, int timeoutMs)
{
    pollfd entry {socket, short(forWriting ? POLLOUT : POLLIN), 0};
    int ready = 0;
    do {
        // A wait cut short by a signal (EINTR) starts again with the whole timeoutMs, so the total
        // wait can be longer.
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready != 0;
}
