// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LinkInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The link log: every frame the link sends and receives, with the task it belongs to, and what
// happened to the port, for a support request. The link controller records into a LinkLog; the
// window keeps the last frames in a ring, and --log-link writes them to a file as they come.

enum class TLinkEvent : uint8_t {
    Sent,       // a request went to the port (the frame, ":" up to CR LF)
    Resent,     // the last request went to the port again
    Received,   // a frame arrived (its text between ":" and CR LF)
    TimedOut,   // the reply timer ran out
    Opened,     // the port was opened (its name)
    OpenFailed, // the port could not be opened (its name and the reason)
    Closed,     // the port was closed
    Lost,       // the port went away while open
    PortError,  // the port reported an error (the system's words)
};

class LinkLog
{
public:
    virtual ~LinkLog() = default;
    virtual void Record(TLinkEvent event, TCommTask task, std::string_view text) = 0;
};

// Milliseconds since 1970-01-01 00:00 UTC; the application gives the system's clock, tests
// their own.
using LinkClock = std::function<int64_t()>;

struct TLinkLogEntry
{
    int64_t TimeMs = 0;
    TLinkEvent Event = TLinkEvent::Sent;
    TCommTask Task = TCommTask::ctIdle;
    std::string Text;
};

// The last `capacity` entries of the run, oldest first. Once full, an entry takes the place of
// the oldest and reuses its text's storage: recording a frame no longer allocates.
class LinkLogRing : public LinkLog
{
public:
    static constexpr std::size_t kDefaultCapacity = 2000;

    explicit LinkLogRing(LinkClock clock, std::size_t capacity = kDefaultCapacity);

    void Record(TLinkEvent event, TCommTask task, std::string_view text) override;

    std::size_t Size() const { return m_entries.size(); }
    std::size_t Capacity() const { return m_capacity; }
    // The entries held, oldest first.
    std::vector<TLinkLogEntry> Entries() const;

private:
    LinkClock m_clock;
    std::size_t m_capacity;
    std::vector<TLinkLogEntry> m_entries;
    std::size_t m_next = 0; // once full: the oldest entry, overwritten next
};

// Records into every log added, in order.
class LinkLogTee : public LinkLog
{
public:
    void Add(LinkLog *log);
    void Record(TLinkEvent event, TCommTask task, std::string_view text) override;

private:
    std::vector<LinkLog *> m_logs;
};

// "ctDownload", as the task codes are named.
std::string_view LinkTaskName(TCommTask task);
// "sent", "received", "timeout", ...
std::string_view LinkEventName(TLinkEvent event);

// One line of the log, without its line end: the time as given, the task, the event and its
// text. A frame shows from ":" to its checksum (CR LF left off); a byte outside printable
// ASCII shows as \xNN and a backslash as "\\", so that every line stays one line of text.
std::string FormatLinkLogLine(const TLinkLogEntry &entry, std::string_view time);
