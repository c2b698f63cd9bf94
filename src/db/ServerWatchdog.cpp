// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerWatchdog.h"

#include "ServerSocket.h"

ServerWatchdog::~ServerWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void ServerWatchdog::watch(int socket)
{
    std::lock_guard lock(m_mutex);
    m_socket = socket;
}

void ServerWatchdog::arm(std::chrono::milliseconds limit)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        // A thread asleep until a later deadline, or with none, must learn of this one; one
        // that wakes earlier finds it by itself.
        const Clock::time_point deadline = Clock::now() + limit;
        wake = !m_armed || deadline < m_deadline;
        m_armed = true;
        m_fired = false;
        m_deadline = deadline;
    }
    if (wake)
        m_wake.notify_one();
}

void ServerWatchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    m_armed = false;
}

bool ServerWatchdog::fired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

void ServerWatchdog::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        if (Clock::now() < m_deadline) {
            m_wake.wait_until(lock, m_deadline);
            continue;
        }
        // Past the deadline: under the lock, so the connection cannot be closed meanwhile.
        if (m_socket >= 0)
            ShutDownSocket(m_socket);
        m_fired = true;
        m_armed = false;
    }
}
