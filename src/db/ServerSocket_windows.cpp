// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerSocket.h"

#include <winsock2.h>

void ShutDownSocket(int socket)
{
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
}

bool WaitForSocket(int socket, bool forWriting, int timeoutMs)
{
    WSAPOLLFD entry {static_cast<SOCKET>(socket), short(forWriting ? POLLOUT : POLLIN), 0};
    // There is no retry here. Any nonzero result, SOCKET_ERROR included, returns true; only 0
    // means the time ran out.
    return ::WSAPoll(&entry, 1, timeoutMs) != 0;
}
