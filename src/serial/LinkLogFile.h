#pragma once

#include <LinkLog.h>

#include <QFile>
#include <QString>

// The link log's time: the local date and time to the millisecond with its offset from UTC,
// "2025-03-14T09:26:53.589+01:00".
QString LinkLogTime(int64_t msSinceEpoch);
// The system's clock for the link log.
int64_t LinkLogNow();

// One line of the log as the files hold it, with its line end.
QByteArray LinkLogFileLine(const TLinkLogEntry &entry);

// --log-link FILE: every entry written to the file the moment it is recorded, one line each,
// so that the file holds everything up to a crash. The file is started anew.
class LinkLogFile : public LinkLog
{
public:
    explicit LinkLogFile(const QString &path, LinkClock clock = LinkLogNow);

    // False with the reason in errorString() when the file cannot be written.
    bool open();
    QString errorString() const { return m_file.errorString(); }
    QString path() const { return m_file.fileName(); }

    void Record(TLinkEvent event, TCommTask task, std::string_view text) override;

private:
    LinkClock m_clock;
    QFile m_file;
    bool m_failed = false;
};
