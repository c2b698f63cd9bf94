// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkLog.h"

#include <algorithm>

namespace {

// Widths of the task and event columns: the longest name and a blank.
constexpr std::size_t kTaskColumn = 15;
constexpr std::size_t kEventColumn = 12;

// Appends text and pads it with blanks to width. Text as long as the column or longer still gets
// one blank, so the next column never runs into it. For example, "ctIdle" (6) in 15 gets 9 blanks,
// and "ctStartMeasure" (14) gets 1.
void appendPadded(std::string &line, std::string_view text, std::size_t width)
{
    line += text;
    line.append(width > text.size() ? width - text.size() : 1, ' ');
}

// Keeps every line one line of text. A backslash is doubled, bytes 0x20 to 0x7E are copied, and
// every other byte becomes \x and two uppercase hex digits, so CR shows as "\x0D".
void appendEscaped(std::string &line, std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : text) {
        // The byte is read unsigned so that bytes above 0x7F compare as 128..255 and its two
        // nibbles index the 16-character table.
        const auto b = uint8_t(c);
        if (c == '\\') {
            line += "\\\\";
        } else if (b >= 0x20 && b < 0x7F) {
            line += c;
        } else {
            line += "\\x";
            line += kHex[b >> 4];
            line += kHex[b & 0x0F];
        }
    }
}

} // namespace

// The capacity is at least 1, so the modulo in Record never divides by zero.
LinkLogRing::LinkLogRing(LinkClock clock, std::size_t capacity)
    : m_clock(std::move(clock))
    , m_capacity(std::max<std::size_t>(capacity, 1))
{ }

void LinkLogRing::Record(TLinkEvent event, TCommTask task, std::string_view text)
{
    // Without a clock, every entry is stamped 0.
    const int64_t now = m_clock ? m_clock() : 0;
    // While filling, entries are appended in order and m_next stays 0, so the oldest entry sits at
    // index 0.
    if (m_entries.size() < m_capacity) {
        m_entries.push_back({now, event, task, std::string(text)});
        return;
    }
    // Once full, the entry at m_next is overwritten and m_next moves on. With capacity 3, records
    // 1..5 leave [4,5,3] with m_next 2.
    TLinkLogEntry &entry = m_entries[m_next];
    entry.TimeMs = now;
    entry.Event = event;
    entry.Task = task;
    entry.Text.assign(text);
    m_next = (m_next + 1) % m_capacity;
}

std::vector<TLinkLogEntry> LinkLogRing::Entries() const
{
    std::vector<TLinkLogEntry> ordered;
    ordered.reserve(m_entries.size());
    // The copy starts at m_next and wraps around. [4,5,3] with m_next 2 gives 3,4,5. An empty ring
    // runs no iteration, so the modulo by zero is never reached.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        ordered.push_back(m_entries[(m_next + i) % m_entries.size()]);
    return ordered;
}

void LinkLogTee::Add(LinkLog *log)
{
    // Null and repeated pointers are ignored, so each log gets each record once. Each added log
    // must stay alive while the tee records into it.
    if (log && std::find(m_logs.begin(), m_logs.end(), log) == m_logs.end())
        m_logs.push_back(log);
}

void LinkLogTee::Record(TLinkEvent event, TCommTask task, std::string_view text)
{
    for (LinkLog *log : m_logs)
        log->Record(event, task, text);
}

// A value outside the listed enumerators gives "?".
std::string_view LinkTaskName(TCommTask task)
{
    switch (task) {
    case TCommTask::ctIdle:
        return "ctIdle";
    case TCommTask::ctConnect:
        return "ctConnect";
    case TCommTask::ctDisconnect:
        return "ctDisconnect";
    case TCommTask::ctReadSetting:
        return "ctReadSetting";
    case TCommTask::ctWriteSetting:
        return "ctWriteSetting";
    case TCommTask::ctStartMeasure:
        return "ctStartMeasure";
    case TCommTask::ctStopMeasure:
        return "ctStopMeasure";
    case TCommTask::ctMeasuring:
        return "ctMeasuring";
    case TCommTask::ctDownload:
        return "ctDownload";
    }
    return "?";
}

std::string_view LinkEventName(TLinkEvent event)
{
    switch (event) {
    case TLinkEvent::Sent:
        return "sent";
    case TLinkEvent::Resent:
        return "resent";
    case TLinkEvent::Received:
        return "received";
    case TLinkEvent::TimedOut:
        return "timeout";
    case TLinkEvent::Opened:
        return "opened";
    case TLinkEvent::OpenFailed:
        return "open-failed";
    case TLinkEvent::Closed:
        return "closed";
    case TLinkEvent::Lost:
        return "lost";
    case TLinkEvent::PortError:
        return "port-error";
    }
    return "?";
}

std::string FormatLinkLogLine(const TLinkLogEntry &entry, std::string_view time)
{
    std::string line;
    // The reserve covers the time, both columns, the text, the blank after the time and a possible
    // ':'. Escaping may still grow the line.
    line.reserve(time.size() + kTaskColumn + kEventColumn + entry.Text.size() + 2);
    line += time;
    line += ' ';
    appendPadded(line, LinkTaskName(entry.Task), kTaskColumn);
    std::string_view text = entry.Text;
    // Only sent and resent frames lose a trailing CR LF. Other texts keep it, and it is escaped.
    const bool sent = entry.Event == TLinkEvent::Sent || entry.Event == TLinkEvent::Resent;
    if (sent && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
        text.remove_suffix(2);
    // A received frame's text comes without its ":"; it is shown as the frame it was.
    const bool received = entry.Event == TLinkEvent::Received;
    // An event with no text ends the line at its name, without padding blanks. A received frame
    // always gets its column and ':', even when empty.
    if (text.empty() && !received) {
        line += LinkEventName(entry.Event);
        return line;
    }
    appendPadded(line, LinkEventName(entry.Event), kEventColumn);
    if (received)
        line += ':';
    appendEscaped(line, text);
    return line;
}
