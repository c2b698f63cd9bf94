#include "BufferJournal.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#ifdef Q_OS_UNIX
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

} // namespace

BufferJournal::BufferJournal(const QString &folder)
    : m_folder(folder)
{ }

BufferJournal::~BufferJournal()
{
    // A run that ends without closing the window normally keeps its journal, with every entry
    // written.
    if (m_active)
        flush();
}

bool BufferJournal::fail(const QString &reason)
{
    m_active = false;
    m_error = reason;
    m_pending.clear();
    if (m_file.isOpen())
        m_file.close();
    return false;
}

bool BufferJournal::open()
{
    if (m_lock)
        return true;
    QDir dir(m_folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return fail(tr("the folder %1 cannot be created").arg(QDir::toNativeSeparators(m_folder)));
    for (int slot = 1; slot <= kMaxJournals; ++slot) {
        const QString path = dir.filePath(journalName(slot));
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        // A lock is stale only when its process has gone, however long a window has run.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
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
    m_lastRunUnsaved.clear();
    QFile last(m_path);
    if (last.exists()) {
        if (!last.open(QIODevice::ReadOnly)) {
            const QString reason = last.errorString();
            m_lock.reset();
            return fail(tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(m_path), reason));
        }
        const QByteArray bytes = last.read(kMaxReadBytes);
        m_lastRun = ReadJournal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        m_lastRunUnsaved = UnsavedJournalGroups(m_lastRun.Entries);
    }
    m_error.clear();
    return true;
}

QString BufferJournal::setAsidePath() const
{
    const QFileInfo info(m_path);
    return info.dir().filePath(QStringLiteral("%1.%2%3").arg(
            info.completeBaseName(), QDate::currentDate().toString(Qt::ISODate),
            QLatin1String(kSuffix)));
}

QString BufferJournal::setAside()
{
    if (!m_lock || !QFile::exists(m_path))
        return {};
    if (m_file.isOpen())
        m_file.close();
    m_active = false;
    // Only the last journal set aside is kept.
    const QFileInfo info(m_path);
    QDir dir = info.dir();
    const QString pattern = info.completeBaseName() + QStringLiteral(".*") + QLatin1String(kSuffix);
    for (const QString &older : dir.entryList({pattern}, QDir::Files))
        dir.remove(older);
    const QString target = setAsidePath();
    QFile file(m_path);
    if (!file.rename(target)) {
        fail(tr("%1 cannot be renamed: %2")
                     .arg(QDir::toNativeSeparators(m_path), file.errorString()));
        return {};
    }
    m_lastRun = {};
    m_lastRunUnsaved.clear();
    return target;
}

bool BufferJournal::begin(const MainState &state)
{
    if (!m_lock)
        return false;
    m_pending.clear();
    m_unflushedRecords = 0;
    m_states.fill(0);
    m_journaled = 0;

    std::string bytes(kJournalHeader);
    const uint16_t count = std::min<uint16_t>(state.GroupCount, uint16_t(kMaxGroups));
    for (uint16_t n = 1; n <= count; ++n) {
        TJournalEntry entry;
        entry.Kind = TJournalEntryKind::Group;
        entry.Group = n;
        entry.Data = state.GroupBuffer[n];
        entry.Info = state.GroupInfo[n];
        AppendJournalEntry(bytes, entry);
        m_states[n] = entry.Data.State == 2 ? 2 : 1;
        if (onRecorded)
            onRecorded(n, entry.Data);
    }
    m_journaled = count;
    if (!startFile(bytes, count > 0))
        return false;
    if (onFlushed && count > 0)
        onFlushed(m_journaled);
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

void BufferJournal::groupsEntered(const MainState &state, uint16_t upTo, Source source)
{
    if (!m_active)
        return;
    upTo = std::min<uint16_t>(std::min(upTo, state.GroupCount), uint16_t(kMaxGroups));
    for (uint16_t n = m_journaled + 1; n <= upTo; ++n) {
        TJournalEntry entry;
        entry.Kind = TJournalEntryKind::Group;
        entry.Group = n;
        entry.Data = state.GroupBuffer[n];
        entry.Info = state.GroupInfo[n];
        if (onRecorded)
            onRecorded(n, entry.Data);
        append(entry);
        m_states[n] = entry.Data.State == 2 ? 2 : 1;
        if (source == Source::Download)
            ++m_unflushedRecords;
    }
    if (upTo > m_journaled)
        m_journaled = upTo;
    if (source != Source::Download || m_unflushedRecords >= kDownloadFlushRecords)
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
    m_states.fill(0);
    flush();
    // Nothing before a clearing counts any more: a journal grown large starts anew.
    if (m_active && m_file.size() > kCompactBytes)
        startFile(std::string(kJournalHeader), false);
}

void BufferJournal::savedStatesChanged(const MainState &state)
{
    if (!m_active)
        return;
    bool any = false;
    const uint16_t held = std::min(m_journaled, state.GroupCount);
    for (uint16_t n = 1; n <= held; ++n) {
        if (m_states[n] == 1 && state.GroupBuffer[n].State == 2) {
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
    if (m_file.write(m_pending.data(), size) != size || !syncToDisk(m_file))
        return fail(tr("%1 cannot be written: %2")
                            .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    m_pending.clear();
    return true;
}

void BufferJournal::flush()
{
    if (!m_active)
        return;
    m_unflushedRecords = 0;
    if (m_pending.empty())
        return;
    if (writePending() && onFlushed)
        onFlushed(m_journaled);
}

void BufferJournal::close()
{
    m_active = false;
    m_pending.clear();
    if (m_file.isOpen())
        m_file.close();
    if (m_lock) {
        QFile::remove(m_path);
        m_lock.reset();
    }
}
