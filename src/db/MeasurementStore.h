// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AuditTrail.h"

#include <Records.h>

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <limits>

// Where a listing in pieces begins: below every row's position.
inline constexpr qint64 kFirstListPosition = std::numeric_limits<qint64>::min();

// One row of the Group table, as stored, with what the GroupInfo table records beside it
// (empty for a group saved by an earlier version). Codes are kept as the store holds them, so
// a code outside its name table stays visible as such.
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
    TGroupInfo Info;
};

// A group read back from a store: the buffer record to append, what is recorded beside it,
// and the number of values the store holds for it (more than Count when it holds more than
// 32).
struct LoadedGroup
{
    TDataGroup Record;
    TGroupInfo Info;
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

// Which stored groups a listing or an export takes. Every condition given must hold; an empty
// filter takes every group.
struct GroupFilter
{
    QDate Since;          // first date taken; invalid: no lower bound
    QDate Until;          // last date taken; invalid: no upper bound
    int Probe = -1;       // Dev code; -1: any
    QList<int> Materials; // stored material codes (10 x Mode + Mat); empty: any
    int Scale = -1;       // HS code; -1: any
    // Found, as it is written, in Part, Lot, Location, Operator or Note, without regard to
    // case; empty: any. Nothing in it is a wildcard.
    QString Text;

    bool isEmpty() const
    {
        return !Since.isValid() && !Until.isValid() && Probe < 0 && Materials.isEmpty() && Scale < 0
               && Text.isEmpty();
    }
};

// When a save looks for the same group among the stored ones, inside its transaction.
enum class DuplicateCheck {
    None,               // stores the group whatever is stored already
    SameGroup,          // same probe, direction, material, scale, date and readings
    SameGroupAndRecord, // and the same record number in the instrument's file
};

// What a save gives back: the GID the group got (Saved), or the GID of the stored group it
// duplicates (Duplicate); the time it was saved at, as stored.
struct SaveReceipt
{
    int GID = 0;
    QString SavedAt;
    // The audit trail's entry of the save: its Seq and Hash.
    qint64 TrailSeq = 0;
    QString TrailHash;
};

// Where the program keeps its measurement groups: the tables Group and Data of the local file
// "QV.mdb", or of a lab's server, with the table GroupInfo beside them for what a lab records
// about each group. The application creates one store for the run and hands it down; the save
// command, the browser and the command line use it and never construct one. No method shows
// anything: failures come back as results, with the text for the operator in errorText().
// Every change runs in one transaction.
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
        Saved,         // the group row, all value rows and the GroupInfo row are stored
        Duplicate,     // the same group is stored already (see DuplicateCheck): nothing stored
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

    // What the last failure means for what comes next.
    enum class FailureKind {
        Other,
        // The server did not answer in time and its connection was given up: nothing of the
        // operation stays, and trying again may succeed.
        NoAnswer,
        // The store refused a value of the group itself (a time that is no time, a character it
        // cannot hold): nothing of it stays, and other groups may still be saved.
        GroupRefused,
    };
    virtual FailureKind failureKind() const { return FailureKind::Other; }

    // Stores a group as the next GID (highest present plus 1): test conditions from setting
    // (the working copy's, Mode included), values[1..count] as the buffer's HL readings, and
    // beside them info's Part, Lot, Location, Operator, Note and Record (0: none) with the time
    // of the save. With a DuplicateCheck other than None, the same group found among the
    // stored ones (FindDuplicate) is not stored again: the result is Duplicate and the
    // receipt names it. The tables GroupInfo and its index are added to a store that lacks
    // them, in the same transaction.
    virtual SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                                 const TGroupInfo &info, DuplicateCheck check, SaveReceipt *receipt)
            = 0;
    // A group without identification, stored whatever is stored already.
    SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                         int *gid = nullptr)
    {
        SaveReceipt receipt;
        const SaveResult result
                = saveGroup(setting, values, count, TGroupInfo {}, DuplicateCheck::None, &receipt);
        if (gid && result == SaveResult::Saved)
            *gid = receipt.GID;
        return result;
    }

    // The stored group that the given one duplicates: the same probe, direction, material
    // (10 x Mode + Mat), scale and date, the same number of readings and each reading equal
    // as stored (two decimals); with record > 0 also stored with that record number. gid is
    // its GID (the lowest, when several are), or 0 when none is stored. False when the query
    // failed.
    virtual bool findDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                               int record, int &gid)
            = 0;

    // The listing in pieces, each read by a statement of its own (no read lock is held in
    // between): at most limit rows taken by filter after the row at position
    // (kFirstListPosition: from the first), in the store's own order. position moves to the
    // last row read; atEnd tells that no row follows it.
    virtual bool listGroups(const GroupFilter &filter, QList<StoredGroup> &rows, qint64 &position,
                            int limit, bool &atEnd)
            = 0;
    bool listGroups(QList<StoredGroup> &rows, qint64 &position, int limit, bool &atEnd)
    {
        return listGroups(GroupFilter {}, rows, position, limit, atEnd);
    }

    // The first and the last date the groups were measured on; both invalid when no group
    // holds a date (stored text that is no date is passed over).
    virtual bool dateRange(QDate &first, QDate &last) = 0;

    // Reads the group row, all its values in DID order, and its GroupInfo row into a record
    // with State 2 that is ready to append: Mode 1 and Mat - 10 for tensile strength (HS 7),
    // at most 32 values; beside it its number and its last entry in the audit trail. Fails,
    // leaving group alone, when a read fails or the row is gone.
    virtual bool loadGroup(int gid, LoadedGroup &group) = 0;

    // Deletes the group row, its values and its GroupInfo row together.
    virtual bool deleteGroup(int gid) = 0;

    // Opens the store only to read it (the export, the source of a copy): it is never
    // created, changed or rolled back, and a store without its tables is Failed.
    virtual OpenResult openToRead() = 0;
    // Every group with its values, in GID order, read in one pass without holding more than a
    // few groups in memory: `each` gets every group that can be read (as loadGroup reads it,
    // with its own number), `unreadable` every one that cannot, with the reason. `each`
    // returning false stops the reading. Returns false, with the reason in errorText(), when
    // the reading failed.
    // Only the groups that filter takes are handed on, each with what GroupInfo records
    // beside it.
    virtual bool readAllGroups(const GroupFilter &filter,
                               const std::function<bool(const ExportedGroup &)> &each,
                               const std::function<void(const UnreadableGroup &)> &unreadable)
            = 0;
    bool readAllGroups(const std::function<bool(const ExportedGroup &)> &each,
                       const std::function<void(const UnreadableGroup &)> &unreadable)
    {
        return readAllGroups(GroupFilter {}, each, unreadable);
    }

    // The damage check of the whole store, run now unless it has passed on this connection:
    // false, with the reason in errorText(), when the store is damaged or cannot be read. A
    // reading of every group runs it once all is read; a reading that a filter narrows never
    // waits for it and is checked as the browser's listing is, by what its reads find (a page
    // that cannot be read, rows out of the order of their numbers). A store that its server
    // keeps whole has nothing to check.
    virtual bool checkForDamage() { return true; }

    // Stores a group read from another store (a copy between databases) as the next GID, with
    // its GroupInfo row as it was: SavedAt and Record are kept, not renewed. The same group
    // stored already (DuplicateCheck::SameGroupAndRecord for a group with a record number,
    // SameGroup otherwise), looked for inside the save's locked transaction, is not stored
    // again: Duplicate. At most 32 values are stored.
    // `from` says where it came from (the source's location and its number there), for the
    // audit trail.
    virtual SaveResult copyGroup(const LoadedGroup &group, SaveReceipt *receipt,
                                 const QString &from = QString())
            = 0;

    // The duplicate rule a copied group is held to.
    static DuplicateCheck copyCheck(const LoadedGroup &group)
    {
        return group.Info.Record > 0 ? DuplicateCheck::SameGroupAndRecord
                                     : DuplicateCheck::SameGroup;
    }

    // The audit trail of the open store, to read (AuditDialect: CheckAuditTrail, the entries);
    // none for a store without one.
    virtual AuditDialect *auditTrail() { return nullptr; }
    // Where a first write tells how far the trail's baseline has come: it runs once, when a
    // store that holds groups gets its trail.
    virtual void setAuditProgress(AuditProgress progress) { (void)progress; }

    // A server that asks for a password when neither PGPASSWORD nor ~/.pgpass gives one: true
    // after an open that failed for want of it (or whose password given by setPassword was
    // refused). The window then asks the operator and hands it to setPassword, which keeps it
    // in memory for the run: it is never stored, printed or logged. A file needs none.
    virtual bool needsPassword() const { return false; }
    virtual void setPassword(const QString &password) { (void)password; }
};
