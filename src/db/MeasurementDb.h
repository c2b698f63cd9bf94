#pragma once

#include <Records.h>

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <limits>

// The measurement database file. The name carries no folder: it is resolved against the
// process's current directory when the database is opened.
inline constexpr char kDatabaseFileName[] = "QV.mdb";

// Where a listing in pieces begins: below every row's position (the rowid, which another
// tool may have set to 0 or below).
inline constexpr qint64 kFirstListPosition = std::numeric_limits<qint64>::min();

// How long a statement waits for another connection or program that holds the file, instead
// of Qt's 5 seconds.
inline constexpr int kBusyTimeoutMs = 300;

// One row of the Group table, as stored. Codes are kept as the file holds them, so a code
// outside its name table stays visible as such.
struct StoredGroup
{
    int GID = 0;
    int Dir = 0;
    int Num = 0;
    int Mat = 0; // 10 x Mode + Mat: 0..9 hardness materials, 10..19 strength materials
    int HS = 0;
    int Dev = 0;
    QString TimeText; // the stored text, ISO yyyy-MM-dd when this program wrote it
    QDate Date;       // TimeText read as a date; invalid when it is not one
};

// A group read back from the database: the buffer record to append and the number of values
// the file holds for it (more than Count when the file holds more than 32).
struct LoadedGroup
{
    TDataGroup Record;
    int StoredValues = 0;
};

// A group as the export reads it: its own number, which another tool may have put beyond int,
// and the record.
struct ExportedGroup
{
    qint64 GID = 0;
    LoadedGroup Group;
};

// A group the export cannot read, and why.
struct UnreadableGroup
{
    QString GID;    // the number as stored: 1.5, "abc" (text, control characters as \xNN), NULL
    QString Reason; // "its number is not a whole number"
};

// One connection to the measurement database "QV.mdb": creates the file with its tables when
// it is missing, and saves, lists, loads and deletes groups. Every change runs in one
// transaction and every statement takes its values as bound parameters. Each instance has a
// connection of its own, closed when it is destroyed. No method shows anything: failures come
// back as results, with the text for the operator in errorText().
class MeasurementDb
{
public:
    enum class OpenResult {
        Opened,       // the file was there with both tables
        Created,      // the file was missing and has been created with both tables
        AccessFormat, // the file is an Access (Jet/ACE) database: reported, never touched
        Failed        // locked, not a database, a table missing, damaged, cannot be created
    };

    enum class SaveResult {
        Saved,         // the group row and all value rows are in the file
        RowNotWritten, // a statement wrote no row: rolled back, nothing stays
        Failed         // a database error: rolled back, nothing stays; see errorText()
    };

    // When an existing file is checked for damage: as it is opened, or before the first
    // group is loaded, saved or deleted. Listing reads the Group rows only; a browser that
    // opens on a large file shows them without reading the whole file first, and nothing
    // enters the buffer or the file before the check has passed.
    enum class IntegrityCheck { OnOpen, BeforeFirstUse };

    // Read and written (a missing file is created with its tables), or only read: the file is
    // never created, changed or rolled back. A file that a writer left in the middle of a
    // change, whose journal must be rolled back before it can be read, is refused then.
    enum class Access { ReadWrite, ReadOnly };

    explicit MeasurementDb(const QString &path = QString::fromLatin1(kDatabaseFileName));
    ~MeasurementDb();
    MeasurementDb(const MeasurementDb &) = delete;
    MeasurementDb &operator=(const MeasurementDb &) = delete;

    OpenResult open(IntegrityCheck check = IntegrityCheck::OnOpen,
                    Access access = Access::ReadWrite);
    void close();
    bool isOpen() const { return m_open; }

    // The file's full path, as resolved when it was opened (or now, before that).
    QString filePath() const;
    // The text for the operator of the last failure.
    QString errorText() const { return m_error; }

    // Stores a group as the next GID (highest present plus 1): test conditions from setting
    // (the working copy's, Mode included), values[1..count] as the buffer's HL readings.
    SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                         int *gid = nullptr);

    // All rows of the Group table, in the order the table yields them.
    bool listGroups(QList<StoredGroup> &rows);

    // The listing in pieces, each read by a statement of its own (no read lock is held in
    // between): at most limit rows that the table yields after the row at position
    // (kFirstListPosition: from the first), in the same order. position moves to the last row
    // read; atEnd tells that no row follows it.
    bool listGroups(QList<StoredGroup> &rows, qint64 &position, int limit, bool &atEnd);

    // Reads the group row and all its values, in DID order, into a record with State 2 that
    // is ready to append: Mode 1 and Mat - 10 for tensile strength (HS 7), at most 32
    // values. Fails, leaving group alone, when either read fails or the row is gone.
    bool loadGroup(int gid, LoadedGroup &group);

    // Deletes the group row and its values together.
    bool deleteGroup(int gid);

    // Every group with its values, in GID order, read in one pass without holding more than
    // two groups in memory, whatever the file's size: `each` gets every group that can be read
    // (as loadGroup reads it, with its own number), `unreadable` every one that cannot: a GID
    // that is no whole number, or that two group rows share (whose values cannot be told
    // apart), a date or a value that cannot be read. `each` returning false stops the reading.
    // Once all is read, the damage check runs if it has not yet. Returns false, with the
    // reason in errorText(), when the reading failed or the file is damaged.
    bool readAllGroups(const std::function<bool(const ExportedGroup &)> &each,
                       const std::function<void(const UnreadableGroup &)> &unreadable);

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
    bool m_open = false;
    bool m_intact = false; // the file passed the damage check on this connection
    QString m_error;
};

// True when the first bytes of a file carry the signature of an Access (Jet or ACE)
// database: "Standard Jet DB" or "Standard ACE DB" at offset 4.
bool HasAccessHeader(const QByteArray &head);
