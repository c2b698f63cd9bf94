// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MeasurementStore.h"
#include "SaveTransaction.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

#include <memory>

#include <functional>
#include <limits>

// The measurement database file. The name carries no folder: it is resolved against the
// process's current directory when the store is created.
inline constexpr char kDatabaseFileName[] = "QV.mdb";

// How long a statement waits for another connection or program that holds the file, instead
// of Qt's 5 seconds.
inline constexpr int kBusyTimeoutMs = 300;

// The local measurement file "QV.mdb" (SQLite through QtSql): creates the file with its
// tables when it is missing. The connection stays open between operations; before each use
// the store makes sure the file at its path is still the one it opened (a file deleted or
// replaced meanwhile is opened anew, created and checked again). Every statement takes its
// values as bound parameters. Each instance has a connection of its own, closed when it is
// destroyed.
class MeasurementDb : public SavingStore
{
    Q_DECLARE_TR_FUNCTIONS(MeasurementDb)

public:
    // Read and written (a missing file is created with its tables), or only read: the file is
    // never created, changed or rolled back. A file that a writer left in the middle of a
    // change, whose journal must be rolled back before it can be read, is refused then.
    enum class Access { ReadWrite, ReadOnly };

    explicit MeasurementDb(const QString &path = QString::fromLatin1(kDatabaseFileName));
    ~MeasurementDb() override;
    MeasurementDb(const MeasurementDb &) = delete;
    MeasurementDb &operator=(const MeasurementDb &) = delete;

    // A file in the older Access format is Refused; one that fails SQLite's integrity check
    // (when checked on opening) Damaged.
    OpenResult open(IntegrityCheck check = IntegrityCheck::OnOpen) override
    {
        return open(check, Access::ReadWrite);
    }
    OpenResult open(IntegrityCheck check, Access access);
    void close() override;
    bool isOpen() const override { return m_open; }

    // The file's full path, as resolved when the store was created.
    QString filePath() const;
    QString location() const override { return filePath(); }
    QString errorText() const override { return m_error; }

    bool findDuplicate(const TTestSetting &setting, const TDataGroup &values, int count, int record,
                       int &gid) override;

    // All rows of the Group table, in the order the table yields them.
    bool listGroups(QList<StoredGroup> &rows);
    // The table's own order is its rowid, whatever the GID column holds.
    using MeasurementStore::listGroups;
    bool listGroups(const GroupFilter &filter, QList<StoredGroup> &rows, qint64 &position,
                    int limit, bool &atEnd) override;

    bool dateRange(QDate &first, QDate &last) override;
    bool loadGroup(int gid, LoadedGroup &group) override;
    bool deleteGroup(int gid) override;

    // How often the damage check has read the whole file since the store was created: once a
    // run, and again after an error or when another file took this one's place.
    int damageChecks() const { return m_damageChecks; }

    // Every group with its values, in GID order, read in one pass without holding more than
    // two groups in memory, whatever the file's size: `each` gets every group that can be read
    // (as loadGroup reads it, with its own number), `unreadable` every one that cannot: a GID
    // that is no whole number, or that two group rows share (whose values cannot be told
    // apart), a date or a value that cannot be read. `each` returning false stops the reading.
    // Once every group is read, the damage check runs if it has not yet; a filter's reading
    // ends without it. Returns false, with the reason in errorText(), when the reading failed
    // or the file is damaged.
    using MeasurementStore::readAllGroups;
    // The same for the groups that filter takes, each with what GroupInfo records beside it.
    bool readAllGroups(const GroupFilter &filter,
                       const std::function<bool(const ExportedGroup &)> &each,
                       const std::function<void(const UnreadableGroup &)> &unreadable) override;
    bool checkForDamage() override;
    // Only read, the damage check left to readAllGroups or checkForDamage.
    OpenResult openToRead() override
    {
        return open(IntegrityCheck::BeforeFirstUse, Access::ReadOnly);
    }

private:
    bool exec(const QString &statement);
    bool fail(const QString &text);
    bool failWith(const class QSqlError &error);
    bool createTables();
    // Whether the open file holds no table, index or view at all.
    bool holdsNoTable(bool &blank);
    bool checkTables();
    bool checkIntact();
    bool ensureIntact();
    void rollback();
    // Whether the file holds the GroupInfo table (a file of an earlier version does not until
    // its first save); false with errorText() set when the question failed.
    bool hasInfoTable(bool &present);
    // Adds GroupInfo and the index GroupByTime where they are missing; inside a transaction.
    bool ensureInfoTable();
    SaveResult save(const TTestSetting &setting, const TDataGroup &values, int count,
                    const TGroupInfo &info, DuplicateCheck check, bool keepSavedAt,
                    const AuditChange &audit, SaveReceipt *receipt) override;
    // The steps of a save in the file's SQL (SaveTransaction.h).
    bool queryDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                        int record, int &gid) override;
    bool lockForSave() override;
    // A statement of the trail on this connection, prepared at its first use: a save runs the
    // same four each time.
    class QSqlQuery *prepared(std::unique_ptr<class QSqlQuery> &query, const QString &statement);
    // Group gid's number and last trail entry beside it.
    bool readTrailOf(int gid, TGroupInfo &info);
    bool nextGid(int &gid) override;
    Written insertGroup(int gid, const TTestSetting &setting) override;
    Written insertData(int gid, const TDataGroup &values, int count) override;
    Written insertInfo(int gid, const TGroupInfo &info, const QString &savedAt) override;
    bool commitSave() override;
    void abandonSave() override;
    void failRowMissing() override;
    Written execInsert(class QSqlQuery &q);
    // The trail in the file's SQL (AuditTrail.h).
    bool hasAuditTable(bool &present) override;
    bool createAuditTable() override;
    bool lastAuditEntry(AuditEntry &last, bool &none) override;
    bool lastAuditEntryFor(const QString &target, AuditEntry &last, bool &none) override;
    bool insertAuditEntries(const std::vector<AuditEntry> &entries) override;
    bool readGroupRows(qint64 gid,
                       const std::function<bool(const StoredGroupRows &)> &each) override;
    bool countGroups(qint64 &count) override;
    bool beginReading() override;
    void endReading() override;
    bool readAuditEntries(const std::function<bool(const AuditEntry &)> &each) override;

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    // The file opened, to tell when another has taken its place.
    bool sameFileAsOpened() const;

    bool m_open = false;
    bool m_intact = false;     // the file passed the damage check on this connection
    bool m_reopen = false;     // a store error: open the file anew and check it again
    bool m_infoReady = false;  // GroupInfo and its index are known to be in the file
    bool m_auditReady = false; // AuditLog is known to be in the file
    std::unique_ptr<class QSqlQuery> m_lastEntry;
    std::unique_ptr<class QSqlQuery> m_insertEntry;
    std::unique_ptr<class QSqlQuery> m_groupRows;
    std::unique_ptr<class QSqlQuery> m_dataRows;
    Access m_access = Access::ReadWrite;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    int m_damageChecks = 0;
    QString m_error;
};

// True when the first bytes of a file carry the signature of an Access (Jet or ACE)
// database: "Standard Jet DB" or "Standard ACE DB" at offset 4.
bool HasAccessHeader(const QByteArray &head);
