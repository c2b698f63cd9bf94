// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Gives up a connection to a server that does not answer in time: while a call is armed, a
// thread of its own waits for the deadline and, once it has passed, shuts the connection's
// socket down, so that the call blocked on it returns with an error. It works while the
// caller's thread is blocked, with no event loop; a server that is frozen (its process stopped,
// its cable pulled) cannot end the call itself, since the kernel still takes what is sent.
class ServerWatchdog
{
public:
    using Clock = std::chrono::steady_clock;

    ServerWatchdog() = default;
    ~ServerWatchdog();
    ServerWatchdog(const ServerWatchdog &) = delete;
    ServerWatchdog &operator=(const ServerWatchdog &) = delete;

    // The socket of the connection now in use (-1: none). Called before the connection is
    // closed, so that a socket number given to another file is never shut down.
    void watch(int socket);
    // From now on the socket is shut down once `limit` has passed, until disarm().
    void arm(std::chrono::milliseconds limit);
    void disarm();
    // Whether the socket was shut down since the last arm().
    bool fired() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_socket = -1;
    bool m_armed = false;
    bool m_fired = false;
    bool m_stop = false;
    Clock::time_point m_deadline;
};
