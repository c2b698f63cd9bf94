#pragma once

#include <Records.h>

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <limits>

// Where a listing in pieces begins: below every row's position.
inline constexpr qint64 kFirstListPosition = std::numeric_limits<qint64>::min();

// One row of the Group table, as stored. Codes are kept as the store holds them, so a code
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

// A group read back from a store: the buffer record to append and the number of values the
// store holds for it (more than Count when it holds more than 32).
struct LoadedGroup
{
    TDataGroup Record;
    int StoredValues = 0;
};

// A group as a reading of the whole store gives it: its own number, which another tool may
// have put beyond int in a file, and the record.
struct ExportedGroup
{
    qint64 GID = 0;
    LoadedGroup Group;
};

// A group a reading of the whole store cannot give, and why.
struct UnreadableGroup
{
    QString GID;    // the number as stored: 1.5, "abc" (text, control characters as \xNN), NULL
    QString Reason; // "its number is not a whole number"
};

// Where the program keeps its measurement groups: the tables Group and Data of the local file
// "QV.mdb", or of a lab's server. The application creates one store for the run and hands it
// down; the save command, the browser and the command line use it and never construct one. No
// method shows anything: failures come back as results, with the text for the operator in
// errorText(). Every change runs in one transaction.
class MeasurementStore
{
public:
    enum class OpenResult {
        Opened,  // the store was there with its tables
        Created, // the store was missing and has been created with its tables
        Refused, // left untouched: a file of another format
        Damaged, // left untouched: the store failed its damage check
        Failed   // locked, unreachable, a table missing, cannot be created
    };

    enum class SaveResult {
        Saved,         // the group row and all value rows are stored
        RowNotWritten, // a statement wrote no row: rolled back, nothing stays
        Failed         // a store error: rolled back, nothing stays; see errorText()
    };

    // When the store is checked for damage: as it is opened, or before the first group is
    // loaded, saved or deleted. Listing reads the Group rows only, so a browser over a large
    // store shows them without reading everything first, and nothing enters the buffer or the
    // store before the check has passed. The check runs once for the run, and again after a
    // store error.
    enum class IntegrityCheck { OnOpen, BeforeFirstUse };

    virtual ~MeasurementStore() = default;

    // Makes the store ready for the operations below: opens it, creating it when it is
    // missing; an open store is kept, unless an error or a vanished file calls for opening it
    // anew.
    virtual OpenResult open(IntegrityCheck check = IntegrityCheck::OnOpen) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Where the store is, for the operator: the file's full path, or the server and database.
    virtual QString location() const = 0;
    // The text for the operator of the last failure.
    virtual QString errorText() const = 0;

    // Stores a group as the next GID (highest present plus 1): test conditions from setting
    // (the working copy's, Mode included), values[1..count] as the buffer's HL readings.
    virtual SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                                 int *gid = nullptr)
            = 0;

    // The listing in pieces, each read by a statement of its own (no read lock is held in
    // between): at most limit rows after the row at position (kFirstListPosition: from the
    // first), in the store's own order. position moves to the last row read; atEnd tells that
    // no row follows it.
    virtual bool listGroups(QList<StoredGroup> &rows, qint64 &position, int limit, bool &atEnd) = 0;

    // Reads the group row and all its values, in DID order, into a record with State 2 that
    // is ready to append: Mode 1 and Mat - 10 for tensile strength (HS 7), at most 32
    // values. Fails, leaving group alone, when either read fails or the row is gone.
    virtual bool loadGroup(int gid, LoadedGroup &group) = 0;

    // Deletes the group row and its values together.
    virtual bool deleteGroup(int gid) = 0;

    // Opens the store only to read it (the export, the source of a copy): it is never
    // created, changed or rolled back, and a store without its tables is Failed.
    virtual OpenResult openToRead() = 0;
    // Every group with its values, in GID order, read in one pass without holding more than a
    // few groups in memory: `each` gets every group that can be read (as loadGroup reads it,
    // with its own number), `unreadable` every one that cannot, with the reason. `each`
    // returning false stops the reading. Returns false, with the reason in errorText(), when
    // the reading failed.
    virtual bool readAllGroups(const std::function<bool(const ExportedGroup &)> &each,
                               const std::function<void(const UnreadableGroup &)> &unreadable)
            = 0;

    // A server that asks for a password when neither PGPASSWORD nor ~/.pgpass gives one: true
    // after an open that failed for want of it (or whose password given by setPassword was
    // refused). The window then asks the operator and hands it to setPassword, which keeps it
    // in memory for the run: it is never stored, printed or logged. A file needs none.
    virtual bool needsPassword() const { return false; }
    virtual void setPassword(const QString &password) { (void)password; }
};
