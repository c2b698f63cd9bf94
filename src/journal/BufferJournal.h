#pragma once

#include <JournalFormat.h>
#include <MainState.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLockFile;

// The journal of the group buffer on disk: every group that enters the buffer, every group
// saved and every clearing is appended as one entry (JournalFormat), so that a run that ends
// unexpectedly loses no group between its capture and its save. Each running window holds a
// lock on a journal of its own in the folder: journal.qvj, or journal-2.qvj and so on while
// another window holds the first. A normal close removes the journal.
class BufferJournal
{
    Q_DECLARE_TR_FUNCTIONS(BufferJournal)

public:
    // Where groups come from decides when they reach the disk: a live group, a load and a
    // restore at once, a download at least every kDownloadFlushRecords records and at its end.
    enum class Source { Live, Download, Load, Restore };

    static constexpr int kDownloadFlushRecords = 50;
    // Windows running at the same time, each with a journal of its own.
    static constexpr int kMaxJournals = 16;
    // What is read of a journal at most; a journal of 1500 groups is some 230 KB.
    static constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;
    // A clearing starts the file anew once it has grown this large.
    static constexpr qint64 kCompactBytes = 1024 * 1024;

    explicit BufferJournal(const QString &folder);
    ~BufferJournal();
    BufferJournal(const BufferJournal &) = delete;
    BufferJournal &operator=(const BufferJournal &) = delete;

    // Takes the lock of the first journal of the folder that no running window holds and reads
    // what the run that used it last left there. False when the folder cannot be written or
    // every journal is in use (errorString() tells why): the run goes on without a journal.
    bool open();
    // What the last run left, once open: its kind, and its groups that were not saved, with what
    // was recorded beside them.
    TJournalFile lastRunFile() const { return m_lastRun.File; }
    bool lastRunDamaged() const { return m_lastRun.DamagedTail; }
    const std::vector<TJournalGroup> &lastRunUnsaved() const { return m_lastRunUnsaved; }
    // Sets the last run's journal aside, renamed with today's date (journal.2025-03-14.qvj);
    // the one set aside before is removed. Returns the new path; empty when nothing was there or
    // it could not be renamed (errorString()).
    QString setAside();
    // Starts this run's journal from the buffer as it is: its groups are written (the groups
    // restored) and reach the disk before this returns. False when it cannot be written.
    bool begin(const MainState &state);

    // Groups journaled+1 .. upTo of the buffer have entered it.
    void groupsEntered(const MainState &state, uint16_t upTo, Source source);
    // The buffer was emptied.
    void cleared();
    // Appends an entry for each group journaled as unsaved that the buffer holds as saved now.
    void savedStatesChanged(const MainState &state);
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

    // For whoever watches the journal (the crash test): a group taken into the journal, before
    // it is written; and the groups of the buffer on the disk after each flush.
    std::function<void(uint16_t group, const TDataGroup &data)> onRecorded;
    std::function<void(uint16_t groups)> onFlushed;

private:
    void append(const TJournalEntry &entry);
    bool writePending();
    // Writes a new journal file with these bytes and opens it for appending; durable: on the
    // disk before it replaces the old one.
    bool startFile(const std::string &bytes, bool durable);
    bool fail(const QString &reason);
    QString setAsidePath() const;

    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QFile m_file;
    TJournalReading m_lastRun;
    std::vector<TJournalGroup> m_lastRunUnsaved;
    bool m_active = false;
    QString m_error;
    std::string m_pending;      // entries not written yet
    int m_unflushedRecords = 0; // downloaded records waiting for the disk
    uint16_t m_journaled = 0;   // groups 1..m_journaled of the buffer are journaled
    std::array<uint8_t, kMaxGroups + 1> m_states {}; // their State as journaled
};
