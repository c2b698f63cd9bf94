// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <GroupBuffer.h>
#include <JournalFormat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLockFile;

// The journal of the group buffer on disk: every group that enters the buffer, every group
// saved and every clearing is appended as one entry (JournalFormat), so that a run that ends
// unexpectedly loses no group between its capture and its save. Each running window holds a
// lock on a journal of its own in the folder: journal.qvj, or journal-2.qvj and so on while
// another window holds the first. A normal close removes the journal; a journal whose groups
// the operator does not restore is set aside, dated and numbered, and kept.
class BufferJournal
{
    Q_DECLARE_TR_FUNCTIONS(BufferJournal)

public:
    // Where groups come from decides when they reach the disk: a live group, a load and a
    // restore at once; a downloaded record is written as it arrives and reaches the disk
    // within the sync interval, and at the download's end.
    using Source = TGroupOrigin;

    // The longest a downloaded record waits in the system's cache before it is on the disk.
    static constexpr std::chrono::milliseconds kSyncInterval {1000};
    // Windows running at the same time, each with a journal of its own.
    static constexpr int kMaxJournals = 16;
    // What is read of a journal at most; a journal of 1500 groups is some 230 KB.
    static constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;
    // A clearing starts the file anew once it has grown this large.
    static constexpr qint64 kCompactBytes = 1024 * 1024;
    // Journals set aside on one day, numbered from 1.
    static constexpr int kMaxSetAsidePerDay = 9999;

    // A journal a run left behind: its groups that were not saved, with what was recorded
    // beside them, and the download they came from.
    struct LastRun
    {
        QString Path;
        TJournalFile File = TJournalFile::Empty;
        std::vector<TJournalGroup> Unsaved;
        TJournalDownload Download;
        QDateTime Written; // when the run last wrote to it
    };

    explicit BufferJournal(const QString &folder);
    ~BufferJournal();
    BufferJournal(const BufferJournal &) = delete;
    BufferJournal &operator=(const BufferJournal &) = delete;

    // Takes the lock of the first journal of the folder that no running window holds and reads
    // what the run that used it last left there; takes too the lock of every other journal no
    // window holds that has unsaved groups (a second window that ended unexpectedly). A path
    // that is not a regular file is never opened: it is passed over and named in
    // refusedPaths(). False when the folder cannot be written or every journal is in use
    // (errorString() tells why): the run goes on without a journal.
    bool open();
    // What the last run of this window's journal left, once open: its kind, and its groups
    // that were not saved.
    TJournalFile lastRunFile() const { return m_lastRun.File; }
    bool lastRunDamaged() const { return m_lastRunDamaged; }
    const std::vector<TJournalGroup> &lastRunUnsaved() const { return m_lastRun.Unsaved; }
    // Every journal found by open() that holds unsaved groups, this window's own among them,
    // the oldest first. Each is dealt with before begin(): restored() or setAside(path);
    // one left alone is offered again at the next start.
    std::vector<LastRun> lastRuns() const;
    // Journal paths open() passed over because they are not regular files (a FIFO, a device,
    // a folder).
    QStringList refusedPaths() const { return m_refused; }
    // Sets the journal at path (this window's own when empty) aside, renamed with today's date
    // and a number (journal.2025-03-14-1.qvj); journals set aside before are kept. Returns the
    // new path; empty when nothing was there or it could not be renamed (errorString()).
    QString setAside(const QString &path = QString());
    // The groups of the journal at path were put back into the buffer: the file goes once
    // begin() has written them into this window's journal.
    void restored(const QString &path);
    // Starts this run's journal from the buffer as it is: its groups are written (the groups
    // restored) and reach the disk before this returns. False when it cannot be written.
    // download: the download cut short whose records 1..Received the buffer holds first, so
    // that a run after this one still tells it.
    bool begin(const GroupBuffer &buffer, const TJournalDownload &download = {});

    // Groups journaled+1 .. upTo of the buffer have entered it.
    void groupsEntered(const GroupBuffer &buffer, uint16_t upTo, Source source);
    // A download ended, however: the groups the buffer holds are written and on the disk.
    void downloadEnded(const GroupBuffer &buffer);
    // The buffer was emptied.
    void cleared();
    // Appends an entry for each group journaled as unsaved that the buffer holds as saved now.
    void savedStatesChanged(const GroupBuffer &buffer);
    // A group left the buffer and those after it moved down: the journal starts anew from the
    // buffer as it is, on the disk before this returns.
    void rewrite(const GroupBuffer &buffer);
    // Writes what is pending and waits until it is on the disk.
    void flush();
    // A normal close: the journal is removed and its lock released.
    void close();

    // True between begin() and close() while every write succeeded.
    bool isActive() const { return m_active; }
    QString folder() const { return m_folder; }
    QString path() const { return m_path; }
    // Why the journal could not start or stopped; empty while it works.
    QString errorString() const { return m_error; }
    // Groups of the buffer the journal holds (or will hold at the next flush).
    uint16_t journaledGroups() const { return m_journaled; }
    // How long a written record may wait before it is synced (tests shorten it).
    void setSyncInterval(std::chrono::milliseconds interval);

    // The journals set aside in folder that hold unsaved groups, the newest first.
    static std::vector<LastRun> SetAsideJournals(const QString &folder);
    // Reads the journal at path. False, with the reason, when it is not a regular file or
    // cannot be read; a missing file is an empty journal.
    static bool ReadLastRun(const QString &path, LastRun &run, QString &error);

    // For whoever watches the journal (the crash test): a group taken into the journal, before
    // it is written; the groups of the buffer in the file after each write (safe from a crash
    // of the program); and those on the disk after each sync (safe from a power cut).
    std::function<void(uint16_t group, const TDataGroup &data)> onRecorded;
    std::function<void(uint16_t groups)> onWritten;
    std::function<void(uint16_t groups)> onFlushed;

private:
    // A journal of another window's slot, locked while it is dealt with.
    struct Other
    {
        LastRun Run;
        std::unique_ptr<QLockFile> Lock;
        bool Restored = false;
    };

    void append(const TJournalEntry &entry);
    bool writePending();
    bool sync();
    // Writes a new journal file with these bytes and opens it for appending; durable: on the
    // disk before it replaces the old one.
    bool startFile(const std::string &bytes, bool durable);
    bool fail(const QString &reason);
    void findOtherJournals(const QString &dir);
    void releaseOthers();

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QFile m_file;
    LastRun m_lastRun;
    bool m_lastRunDamaged = false;
    std::vector<Other> m_others;
    QStringList m_refused;
    bool m_active = false;
    QString m_error;
    std::string m_pending;         // entries not written yet
    bool m_unsynced = false;       // written, not yet known to be on the disk
    bool m_downloadMarked = false; // the download under way has its Download entry
    QTimer m_syncTimer;
    uint16_t m_journaled = 0; // groups 1..m_journaled of the buffer are journaled
    std::array<uint8_t, kMaxGroups + 1> m_states {}; // their State as journaled
};

// The journal as a listener of the buffer: every change of the buffer is journalled as it is
// made, whichever path made it.
class JournalListener : public BufferEvents
{
public:
    JournalListener(BufferJournal &journal, const GroupBuffer &buffer)
        : m_journal(journal)
        , m_buffer(buffer)
    { }

    void GroupsEntered(uint16_t first, uint16_t last, TGroupOrigin origin) override;
    void DownloadAnnounced() override;
    void DownloadEnded() override;
    void SavedStatesChanged() override;
    void Cleared() override;
    void GroupTakenOut(uint16_t group) override;
    void ShownGroupChanged() override { }

private:
    BufferJournal &m_journal;
    const GroupBuffer &m_buffer;
};
