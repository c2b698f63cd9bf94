#include "LinkLogFile.h"

#include <QDateTime>

QString LinkLogTime(int64_t msSinceEpoch)
{
    // Local time with its offset from UTC, so that a log read elsewhere tells the moment.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

int64_t LinkLogNow()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QByteArray LinkLogFileLine(const TLinkLogEntry &entry)
{
    const std::string line
            = FormatLinkLogLine(entry, LinkLogTime(entry.TimeMs).toStdString()) + '\n';
    return QByteArray(line.data(), qsizetype(line.size()));
}

LinkLogFile::LinkLogFile(const QString &path, LinkClock clock)
    : m_clock(std::move(clock))
    , m_file(path)
{ }

bool LinkLogFile::open()
{
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

void LinkLogFile::Record(TLinkEvent event, TCommTask task, std::string_view text)
{
    // A log that could not be written stops; the link goes on without it.
    if (m_failed || !m_file.isOpen())
        return;
    const TLinkLogEntry entry {m_clock ? m_clock() : 0, event, task, std::string(text)};
    const QByteArray line = LinkLogFileLine(entry);
    if (m_file.write(line) != line.size())
        m_failed = true;
}
