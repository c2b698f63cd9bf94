// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <LinkLog.h>

#include <QString>

#include <memory>

class OutputFile;

// The link log's time: the local date and time to the millisecond with its offset from UTC,
// "2025-03-14T09:26:53.589+01:00".
QString LinkLogTime(int64_t msSinceEpoch);
// The system's clock for the link log.
int64_t LinkLogNow();

// One line of the log as the files hold it, with its line end.
QByteArray LinkLogFileLine(const TLinkLogEntry &entry);

// --log-link FILE: every entry written to the file the moment it is recorded, one line each,
// so that the file holds everything up to a crash. The log is started anew: a regular file is
// written beside the old one, which it replaces with its first line (a start refused before
// anything was logged leaves the old log as it was); a device is written directly
// (OutputFile, written as it goes).
class LinkLogFile : public LinkLog
{
public:
    explicit LinkLogFile(const QString &path, LinkClock clock = LinkLogNow);
    ~LinkLogFile() override;

    // False with the reason in errorString() when the file cannot be written.
    bool open();
    // Why the file could not be opened, or why the first line that failed was not written.
    QString errorString() const;
    QString path() const;
    // True once a line could not be written: the log stopped there, the link went on.
    bool failed() const { return m_failed; }

    void Record(TLinkEvent event, TCommTask task, std::string_view text) override;

private:
    LinkClock m_clock;
    std::unique_ptr<OutputFile> m_file;
    bool m_open = false;
    bool m_failed = false;
};
