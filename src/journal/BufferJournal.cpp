// SPDX-License-Identifier: GPL-3.0-or-later
#include "BufferJournal.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char kSuffix[] = ".qvj";

// journal.qvj for the first window, journal-2.qvj for a second one running at the same time.
QString journalName(int slot)
{
    return slot == 1 ? QStringLiteral("journal%1").arg(QLatin1String(kSuffix))
                     : QStringLiteral("journal-%1%2").arg(slot).arg(QLatin1String(kSuffix));
}

// A journal a window writes, as against one set aside.
bool isRunningJournalName(const QString &name)
{
    static const QRegularExpression running(QStringLiteral("^journal(-[0-9]+)?\\.qvj$"));
    return running.match(name).hasMatch();
}

// Waits until what was written to the file is on the disk. Elsewhere than on POSIX systems
// the system's cache is trusted.
bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    return fd < 0 || ::fdatasync(fd) == 0;
#else
    return true;
#endif
}

// Whether a path names something other than a regular file (a FIFO, a device, a folder):
// told by its status alone, without opening it, since opening a FIFO waits for a writer.
bool isNotRegular(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

enum class ReadResult { Missing, Read, NotRegular, Failed };

// Reads at most kMaxReadBytes of a regular file. Something else is never read: its status is
// looked at first, and what was opened is looked at again before a byte is read, in case the
// path was changed in between.
ReadResult readRegularFile(const QString &path, QByteArray &bytes, QString &error)
{
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return ReadResult::Missing;
    if (isNotRegular(path))
        return ReadResult::NotRegular;
    QFile file;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadResult::Missing;
        error = QString::fromLocal8Bit(std::strerror(errno));
        return ReadResult::Failed;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = file.errorString();
        return ReadResult::Failed;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return ReadResult::Missing;
        error = file.errorString();
        return ReadResult::Failed;
    }
#endif
    bytes = file.read(BufferJournal::kMaxReadBytes);
    return ReadResult::Read;
}

void fillRun(BufferJournal::LastRun &run, const QByteArray &bytes, bool *damaged)
{
    const TJournalReading reading
            = ReadJournal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    run.File = reading.File;
    run.Unsaved = UnsavedJournalGroups(reading.Entries);
    run.Download = LastJournalDownload(reading.Entries);
    if (damaged)
        *damaged = reading.DamagedTail;
}

QString notRegularReason(const QString &path)
{
    return BufferJournal::tr("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
}

} // namespace

BufferJournal::BufferJournal(const QString &folder)
    : m_folder(folder)
{
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(kSyncInterval);
    QObject::connect(&m_syncTimer, &QTimer::timeout, [this] { sync(); });
}

BufferJournal::~BufferJournal()
{
    // A run that ends without closing the window normally keeps its journal, with every entry
    // written.
    if (m_active)
        flush();
}

void BufferJournal::setSyncInterval(std::chrono::milliseconds interval)
{
    m_syncTimer.setInterval(interval);
}

bool BufferJournal::fail(const QString &reason)
{
    m_active = false;
    m_error = reason;
    m_pending.clear();
    m_unsynced = false;
    m_syncTimer.stop();
    if (m_file.isOpen())
        m_file.close();
    return false;
}

bool BufferJournal::ReadLastRun(const QString &path, LastRun &run, QString &error)
{
    run = {};
    run.Path = path;
    QByteArray bytes;
    switch (readRegularFile(path, bytes, error)) {
    case ReadResult::Missing:
        return true;
    case ReadResult::NotRegular:
        error = notRegularReason(path);
        return false;
    case ReadResult::Failed:
        error = tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), error);
        return false;
    case ReadResult::Read:
        break;
    }
    run.Written = QFileInfo(path).lastModified();
    fillRun(run, bytes, nullptr);
    return true;
}

bool BufferJournal::open()
{
    if (m_lock)
        return true;
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(tr("the folder %1 cannot be created").arg(QDir::toNativeSeparators(m_folder)));
    m_refused.clear();
    for (int slot = 1; slot <= kMaxJournals; ++slot) {
        const QString path = dir.filePath(journalName(slot));
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        // A lock is stale only when its process has gone, however long a window has run.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            // A FIFO or a device where the journal should be is never opened: the next
            // journal is taken.
            if (isNotRegular(path)) {
                m_refused << path;
                continue;
            }
            m_lock = std::move(lock);
            m_path = path;
            break;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return fail(
                    tr("the folder %1 cannot be written").arg(QDir::toNativeSeparators(m_folder)));
    }
    if (!m_lock)
        return fail(tr("every journal in %1 is in use").arg(QDir::toNativeSeparators(m_folder)));

    m_lastRun = {};
    m_lastRun.Path = m_path;
    m_lastRunDamaged = false;
    QByteArray bytes;
    QString reason;
    switch (readRegularFile(m_path, bytes, reason)) {
    case ReadResult::Missing:
        break;
    case ReadResult::NotRegular:
        m_refused << m_path;
        m_lock.reset();
        return fail(notRegularReason(m_path));
    case ReadResult::Failed:
        m_lock.reset();
        return fail(tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(m_path), reason));
    case ReadResult::Read:
        m_lastRun.Written = QFileInfo(m_path).lastModified();
        fillRun(m_lastRun, bytes, &m_lastRunDamaged);
        break;
    }
    findOtherJournals(dir.path());
    m_error.clear();
    return true;
}

void BufferJournal::findOtherJournals(const QString &folder)
{
    releaseOthers();
    const QDir dir(folder);
    for (int slot = 1; slot <= kMaxJournals; ++slot) {
        const QString path = dir.filePath(journalName(slot));
        if (path == m_path || m_refused.contains(path))
            continue;
        if (!QFileInfo::exists(path))
            continue;
        Other other;
        other.Lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        other.Lock->setStaleLockTime(0);
        // Held by a window that runs: its groups are its own.
        if (!other.Lock->tryLock(0))
            continue;
        QString error;
        if (!ReadLastRun(path, other.Run, error)) {
            if (isNotRegular(path))
                m_refused << path;
            continue;
        }
        if (other.Run.Unsaved.empty())
            continue;
        m_others.push_back(std::move(other));
    }
}

void BufferJournal::releaseOthers()
{
    m_others.clear();
}

std::vector<BufferJournal::LastRun> BufferJournal::lastRuns() const
{
    std::vector<LastRun> runs;
    if (m_lock && !m_lastRun.Unsaved.empty())
        runs.push_back(m_lastRun);
    for (const Other &other : m_others) {
        if (!other.Restored)
            runs.push_back(other.Run);
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const LastRun &a, const LastRun &b) { return a.Written < b.Written; });
    return runs;
}

QString BufferJournal::setAside(const QString &path)
{
    const bool own = path.isEmpty() || path == m_path;
    const QString from = own ? m_path : path;
    auto other = std::find_if(m_others.begin(), m_others.end(),
                              [&from](const Other &o) { return o.Run.Path == from; });
    if ((own && !m_lock) || (!own && other == m_others.end()) || !QFile::exists(from))
        return {};
    if (own) {
        if (m_file.isOpen())
            m_file.close();
        m_active = false;
        m_syncTimer.stop();
    }
    // Every journal set aside is kept: the date, and a number for each one of the day.
    const QDir dir = QFileInfo(from).dir();
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    QFile file(from);
    for (int n = 1; n <= kMaxSetAsidePerDay; ++n) {
        const QString target = dir.filePath(
                QStringLiteral("journal.%1-%2%3").arg(date).arg(n).arg(QLatin1String(kSuffix)));
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        if (!file.rename(target))
            break;
        if (own) {
            m_lastRun = {};
            m_lastRun.Path = m_path;
        } else {
            m_others.erase(other);
        }
        return target;
    }
    m_error = tr("%1 cannot be renamed: %2")
                      .arg(QDir::toNativeSeparators(from), file.errorString());
    if (own)
        fail(m_error);
    return {};
}

void BufferJournal::restored(const QString &path)
{
    for (Other &other : m_others) {
        if (other.Run.Path == path)
            other.Restored = true;
    }
}

std::vector<BufferJournal::LastRun> BufferJournal::SetAsideJournals(const QString &folder)
{
    std::vector<LastRun> found;
    const QDir dir(folder);
    const QFileInfoList files
            = dir.entryInfoList({QStringLiteral("*") + QLatin1String(kSuffix)}, QDir::Files);
    for (const QFileInfo &info : files) {
        if (isRunningJournalName(info.fileName()))
            continue;
        LastRun run;
        QString error;
        if (ReadLastRun(info.filePath(), run, error) && !run.Unsaved.empty())
            found.push_back(std::move(run));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const LastRun &a, const LastRun &b) { return a.Written > b.Written; });
    return found;
}

bool BufferJournal::begin(const GroupBuffer &buffer, const TJournalDownload &download)
{
    if (!m_lock)
        return false;
    m_pending.clear();
    m_unsynced = false;
    m_downloadMarked = false;
    m_syncTimer.stop();
    m_states.fill(0);
    m_journaled = 0;

    std::string bytes(kJournalHeader);
    const uint16_t count = std::min<uint16_t>(buffer.Count(), uint16_t(kMaxGroups));
    if (download.Total > 0 && download.Received <= count) {
        TJournalEntry entry;
        entry.Kind = TJournalEntryKind::Download;
        entry.Total = download.Total;
        AppendJournalEntry(bytes, entry);
    }
    for (uint16_t n = 1; n <= count; ++n) {
        TJournalEntry entry;
        entry.Kind = TJournalEntryKind::Group;
        entry.Group = n;
        entry.Data = buffer.Group(n);
        entry.Info = buffer.Info(n);
        AppendJournalEntry(bytes, entry);
        m_states[n] = entry.Data.State == 2 ? 2 : 1;
        if (onRecorded)
            onRecorded(n, entry.Data);
    }
    m_journaled = count;
    if (!startFile(bytes, count > 0)) {
        // The journals whose groups were restored stay for the next start.
        releaseOthers();
        return false;
    }
    // The groups restored from other windows' journals are in this one now, on the disk.
    for (const Other &other : m_others) {
        if (other.Restored)
            QFile::remove(other.Run.Path);
    }
    releaseOthers();
    m_lastRun = {};
    m_lastRun.Path = m_path;
    if (count > 0) {
        if (onWritten)
            onWritten(m_journaled);
        if (onFlushed)
            onFlushed(m_journaled);
    }
    return true;
}

bool BufferJournal::startFile(const std::string &bytes, bool durable)
{
    if (m_file.isOpen())
        m_file.close();
    if (durable) {
        // The groups restored replace the last run's journal whole, on the disk before the
        // old one goes.
        QSaveFile whole(m_path);
        if (!whole.open(QIODevice::WriteOnly)
            || whole.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())
            || !whole.commit())
            return fail(tr("%1 cannot be written: %2")
                                .arg(QDir::toNativeSeparators(m_path), whole.errorString()));
    } else {
        // A journal without groups has nothing to lose: it need not wait for the disk.
        QFile empty(m_path);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || empty.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
            return fail(tr("%1 cannot be written: %2")
                                .arg(QDir::toNativeSeparators(m_path), empty.errorString()));
    }
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail(tr("%1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    m_active = true;
    m_error.clear();
    return true;
}

void BufferJournal::append(const TJournalEntry &entry)
{
    AppendJournalEntry(m_pending, entry);
}

void BufferJournal::groupsEntered(const GroupBuffer &buffer, uint16_t upTo, Source source)
{
    if (!m_active)
        return;
    // A download begins in an empty buffer announcing its records: noted once, so that the
    // next run can tell a download that was cut short.
    if (source == Source::Download && !m_downloadMarked && m_journaled == 0 && buffer.Count() > 0) {
        TJournalEntry entry;
        entry.Kind = TJournalEntryKind::Download;
        entry.Total = std::min<uint16_t>(buffer.Count(), uint16_t(kMaxGroups));
        append(entry);
        m_downloadMarked = true;
    }
    upTo = std::min<uint16_t>(std::min(upTo, buffer.Count()), uint16_t(kMaxGroups));
    for (uint16_t n = m_journaled + 1; n <= upTo; ++n) {
        TJournalEntry entry;
        entry.Kind = TJournalEntryKind::Group;
        entry.Group = n;
        entry.Data = buffer.Group(n);
        entry.Info = buffer.Info(n);
        if (onRecorded)
            onRecorded(n, entry.Data);
        append(entry);
        m_states[n] = entry.Data.State == 2 ? 2 : 1;
    }
    if (upTo > m_journaled)
        m_journaled = upTo;
    if (source != Source::Download) {
        flush();
        return;
    }
    // Each record is in the file as it arrives, safe from a crash of the program; the disk
    // gets it within the sync interval rather than waiting for the disk at every record.
    if (!m_pending.empty() && writePending() && !m_syncTimer.isActive())
        m_syncTimer.start();
}

void BufferJournal::downloadEnded(const GroupBuffer &buffer)
{
    if (!m_active)
        return;
    groupsEntered(buffer, buffer.Count(), Source::Download);
    m_downloadMarked = false;
    flush();
}

void BufferJournal::cleared()
{
    if (!m_active)
        return;
    TJournalEntry entry;
    entry.Kind = TJournalEntryKind::Cleared;
    append(entry);
    m_journaled = 0;
    m_downloadMarked = false;
    m_states.fill(0);
    flush();
    // Nothing before a clearing counts any more: a journal grown large starts anew.
    if (m_active && m_file.size() > kCompactBytes)
        startFile(std::string(kJournalHeader), false);
}

void BufferJournal::savedStatesChanged(const GroupBuffer &buffer)
{
    if (!m_active)
        return;
    bool any = false;
    const uint16_t held = std::min(m_journaled, buffer.Count());
    for (uint16_t n = 1; n <= held; ++n) {
        if (m_states[n] == 1 && buffer.Group(n).State == 2) {
            TJournalEntry entry;
            entry.Kind = TJournalEntryKind::Saved;
            entry.Group = n;
            append(entry);
            m_states[n] = 2;
            any = true;
        }
    }
    if (any)
        flush();
}

bool BufferJournal::writePending()
{
    const qint64 size = qint64(m_pending.size());
    if (m_file.write(m_pending.data(), size) != size)
        return fail(tr("%1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    m_pending.clear();
    m_unsynced = true;
    if (onWritten)
        onWritten(m_journaled);
    return true;
}

bool BufferJournal::sync()
{
    m_syncTimer.stop();
    if (!m_active || !m_unsynced)
        return m_active;
    if (!syncToDisk(m_file))
        return fail(tr("%1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    m_unsynced = false;
    if (onFlushed)
        onFlushed(m_journaled);
    return true;
}

void BufferJournal::flush()
{
    if (!m_active)
        return;
    if (!m_pending.empty() && !writePending())
        return;
    sync();
}

void BufferJournal::close()
{
    m_active = false;
    m_pending.clear();
    m_unsynced = false;
    m_syncTimer.stop();
    releaseOthers();
    if (m_file.isOpen())
        m_file.close();
    if (m_lock) {
        QFile::remove(m_path);
        m_lock.reset();
    }
}

void BufferJournal::rewrite(const GroupBuffer &buffer)
{
    if (m_active)
        begin(buffer);
}

void JournalListener::GroupsEntered(uint16_t, uint16_t last, TGroupOrigin origin)
{
    m_journal.groupsEntered(m_buffer, last, origin);
}

void JournalListener::DownloadAnnounced()
{
    // Noted before the first record, so that a run after a crash can tell a download cut short.
    m_journal.groupsEntered(m_buffer, 0, TGroupOrigin::Download);
}

void JournalListener::DownloadEnded()
{
    m_journal.downloadEnded(m_buffer);
}

void JournalListener::SavedStatesChanged()
{
    m_journal.savedStatesChanged(m_buffer);
}

void JournalListener::Cleared()
{
    m_journal.cleared();
}

void JournalListener::GroupTakenOut(uint16_t)
{
    m_journal.rewrite(m_buffer);
}
