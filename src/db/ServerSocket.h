// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the server's store does with the socket of a connection, one file per system: libpq
// gives its socket as an int (a SOCKET on Windows).

// Ends both directions of the socket at once: a call blocked on it returns with an error,
// whatever the other end does. The socket itself stays open until its connection is closed.
void ShutDownSocket(int socket);

// Waits until the socket can be read (or written, with forWriting) or has failed, at most
// timeoutMs. False when the time ran out.
bool WaitForSocket(int socket, bool forWriting, int timeoutMs);
