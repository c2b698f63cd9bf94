#pragma once

#include "MeasurementStore.h"

#include <QSqlDatabase>
#include <QString>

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
class MeasurementDb : public MeasurementStore
{
public:
    explicit MeasurementDb(const QString &path = QString::fromLatin1(kDatabaseFileName));
    ~MeasurementDb() override;
    MeasurementDb(const MeasurementDb &) = delete;
    MeasurementDb &operator=(const MeasurementDb &) = delete;

    // A file in the older Access format is Refused; one that fails SQLite's integrity check
    // (when checked on opening) Damaged.
    OpenResult open(IntegrityCheck check = IntegrityCheck::OnOpen) override;
    void close() override;
    bool isOpen() const override { return m_open; }

    // The file's full path, as resolved when the store was created.
    QString filePath() const;
    QString location() const override { return filePath(); }
    QString errorText() const override { return m_error; }

    SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                         int *gid = nullptr) override;

    // All rows of the Group table, in the order the table yields them.
    bool listGroups(QList<StoredGroup> &rows);
    // The table's own order is its rowid, whatever the GID column holds.
    bool listGroups(QList<StoredGroup> &rows, qint64 &position, int limit, bool &atEnd) override;

    bool loadGroup(int gid, LoadedGroup &group) override;
    bool deleteGroup(int gid) override;

    // How often the damage check has read the whole file since the store was created: once a
    // run, and again after an error or when another file took this one's place.
    int damageChecks() const { return m_damageChecks; }

private:
    bool exec(const QString &statement);
    bool fail(const QString &text);
    bool failWith(const class QSqlError &error);
    bool createTables();
    bool checkTables();
    bool checkIntact();
    bool ensureIntact();
    void rollback();

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    // The file opened, to tell when another has taken its place.
    bool sameFileAsOpened() const;

    bool m_open = false;
    bool m_intact = false; // the file passed the damage check on this connection
    bool m_reopen = false; // a store error: open the file anew and check it again
    quint64 m_device = 0;
    quint64 m_inode = 0;
    int m_damageChecks = 0;
    QString m_error;
};

// True when the first bytes of a file carry the signature of an Access (Jet or ACE)
// database: "Standard Jet DB" or "Standard ACE DB" at offset 4.
bool HasAccessHeader(const QByteArray &head);
