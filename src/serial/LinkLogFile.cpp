// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkLogFile.h"

#include <OutputFile.h>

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
    , m_file(std::make_unique<OutputFile>(path, OutputFile::Mode::AsItGoes))
{ }

LinkLogFile::~LinkLogFile()
{
    // A log never written to leaves the old one as it was.
    if (m_open)
        m_file->commit();
}

bool LinkLogFile::open()
{
    m_open = m_file->open();
    return m_open;
}

QString LinkLogFile::errorString() const
{
    return m_file->errorString();
}

QString LinkLogFile::path() const
{
    return m_file->path();
}

void LinkLogFile::Record(TLinkEvent event, TCommTask task, std::string_view text)
{
    // A log that could not be written stops; the link goes on without it.
    if (m_failed || !m_open)
        return;
    const TLinkLogEntry entry {m_clock ? m_clock() : 0, event, task, std::string(text)};
    if (!m_file->write(LinkLogFileLine(entry)))
        m_failed = true;
}
