// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DatabaseLocation.h"
#include "MeasurementStore.h"
#include "SaveTransaction.h"
#include "ServerWatchdog.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSqlError;
class QSqlQuery;

// How long connecting to a server may take before it counts as unreachable.
inline constexpr int kConnectTimeoutS = 5;
// How long a save waits for another station that holds the group table, before it fails.
inline constexpr int kLockTimeoutMs = 10000;

// A lab's shared database on a PostgreSQL server (Qt's QPSQL driver): the tables "Group",
// "Data" and "GroupInfo" of the local file, quoted so that their names keep their case, created in
// one transaction when the database has none of them and the role may create tables, checked
// otherwise. A save takes LOCK TABLE "Group" IN SHARE ROW EXCLUSIVE MODE, so that stations
// saving at once never share a group number. After an error the next operation connects
// anew by itself. Every statement takes its values as bound parameters; the password is
// libpq's (PGPASSWORD, ~/.pgpass) or one handed in for the run, never kept anywhere else.
// Every operation has a deadline the program enforces itself (ServerWatchdog); the server in
// turn drops a session that stays silent inside a transaction for as long, so that a station
// gone in the middle of a save does not hold the others' saves.
class PostgresStore : public SavingStore
{
    Q_DECLARE_TR_FUNCTIONS(PostgresStore)

public:
    // Read and written (the tables are created when the database has none), or only read.
    enum class Access { ReadWrite, ReadOnly };

    // Why the last operation failed, for the messages and the tests.
    enum class Failure {
        None,
        Unreachable,          // no server answers at the address, or not in time
        AuthenticationFailed, // the server refused the user or the password
        NoPassword,           // the server asks for a password and none is available
        NoSuchDatabase,
        MissingPrivilege, // the role may not connect, create the tables or use them
        OtherShape,       // tables of the same names with other columns
        ConnectionLost,   // the connection broke during the operation
        NoAnswer,         // the server did not answer within the deadline: connection given up
        GroupRefused,     // a value of the group cannot be stored (SQLSTATE class 22)
        Other
    };

    // deadlineMs: how long an operation (a save, a piece of a listing or of an export) waits
    // for the server before the connection is given up.
    explicit PostgresStore(const DatabaseLocation &location,
                           int deadlineMs = kDefaultServerDeadlineMs);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore &) = delete;
    PostgresStore &operator=(const PostgresStore &) = delete;

    // The server checks its own data: the integrity check has nothing to do here.
    OpenResult open(IntegrityCheck check = IntegrityCheck::OnOpen) override
    {
        return open(check, Access::ReadWrite);
    }
    OpenResult open(IntegrityCheck check, Access access);
    OpenResult openToRead() override { return open(IntegrityCheck::OnOpen, Access::ReadOnly); }
    void close() override;
    bool isOpen() const override { return m_open; }

    QString location() const override { return m_location.text(); }
    QString errorText() const override { return m_error; }
    Failure failure() const { return m_failure; }
    FailureKind failureKind() const override;

    bool needsPassword() const override;
    void setPassword(const QString &password) override;

    // For tests: a shorter time to wait for a server that does not answer (libpq takes at
    // least 2 s).
    void setConnectTimeout(int seconds) { m_connectTimeoutS = seconds; }

    bool findDuplicate(const TTestSetting &setting, const TDataGroup &values, int count, int record,
                       int &gid) override;
    // The table's own order is the group number.
    using MeasurementStore::listGroups;
    bool listGroups(const GroupFilter &filter, QList<StoredGroup> &rows, qint64 &position,
                    int limit, bool &atEnd) override;
    bool dateRange(QDate &first, QDate &last) override;
    bool loadGroup(int gid, LoadedGroup &group) override;
    bool deleteGroup(int gid) override;
    using MeasurementStore::readAllGroups;
    bool readAllGroups(const GroupFilter &filter,
                       const std::function<bool(const ExportedGroup &)> &each,
                       const std::function<void(const UnreadableGroup &)> &unreadable) override;

private:
    enum class Tables { None, Complete, Faulty };
    class Call;

    // The settings of every connection beside its address, as libpq reads them.
    QList<QPair<QString, QString>> sessionSettings() const;
    // Why a connection failed, by the server's code or by what libpq knows of it.
    Failure diagnoseConnection(QString &code) const;
    void armCall();
    void endCall();

    bool connect();
    bool ready();
    bool reconnect();
    Tables checkTables(bool readOnly);
    bool createTables();
    bool exec(QSqlQuery &query);
    bool exec(const QString &statement);
    bool fail(Failure failure, const QString &text);
    bool failWith(const QSqlError &error);
    bool failToConnect(const QSqlError &error, qint64 waitedMs);
    bool begin(bool readOnly);
    SaveResult save(const TTestSetting &setting, const TDataGroup &values, int count,
                    const TGroupInfo &info, DuplicateCheck check, bool keepSavedAt,
                    const AuditChange &audit, SaveReceipt *receipt) override;
    // The steps of a save in the server's SQL (SaveTransaction.h).
    bool queryDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                        int record, int &gid) override;
    bool lockForSave() override;
    bool nextGid(int &gid) override;
    Written insertGroup(int gid, const TTestSetting &setting) override;
    Written insertData(int gid, const TDataGroup &values, int count) override;
    Written insertInfo(int gid, const TGroupInfo &info, const QString &savedAt) override;
    bool commitSave() override;
    void abandonSave() override;
    void failRowMissing() override;
    // The trail in the server's SQL (AuditTrail.h).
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
    QSqlQuery *prepared(std::unique_ptr<QSqlQuery> &query, const QString &statement);
    Written execInsert(QSqlQuery &q, int rows);
    void rollback();
    QString databaseText() const;
    QString roleText() const;

    DatabaseLocation m_location;
    QString m_connection;
    QSqlDatabase m_db;
    // The statements of a save, prepared once a connection.
    std::unique_ptr<QSqlQuery> m_highest;
    std::unique_ptr<QSqlQuery> m_insertGroup;
    std::unique_ptr<QSqlQuery> m_insertData;
    std::unique_ptr<QSqlQuery> m_insertInfo;
    std::unique_ptr<QSqlQuery> m_duplicate;
    std::unique_ptr<QSqlQuery> m_lastEntry;
    std::unique_ptr<QSqlQuery> m_insertEntry;
    QString m_password; // given by the operator for this run; empty: libpq's own rules
    bool m_triedOperatorPassword = false;
    int m_connectTimeoutS = kConnectTimeoutS;
    int m_deadlineMs = kDefaultServerDeadlineMs;
    int m_calls = 0; // operations under way, nested: reopening inside a save
    ServerWatchdog m_watchdog;
    bool m_open = false;
    bool m_reopen = false;     // an error: connect anew before the next operation
    bool m_auditReady = false; // AuditLog is known to be in the database
    Access m_access = Access::ReadWrite;
    Failure m_failure = Failure::None;
    QString m_error;
};
