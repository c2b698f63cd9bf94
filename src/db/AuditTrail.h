// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// The audit trail of the stored records: the table AuditLog, one entry for every change, each
// chained to the one before by its hash, written in the same transaction as the change. The
// canonical forms below are the README's ("Audit trail"), the same for every store whatever its
// column types, so that anyone can recompute them.

// What an entry records.
enum class TAuditAction {
    Save,        // a group saved
    Identify,    // the identification of a stored group changed
    Delete,      // a group deleted
    BlockAdd,    // a test block added to the register
    BlockEdit,   // a test block changed while unused
    BlockRetire, // a test block retired
    Verify,      // a verification recorded
    CopyIn,      // a group copied in from another database
    Baseline,    // a group that was there before the trail began
};

// "save", "identify", "delete", "block-add", "block-edit", "block-retire", "verify",
// "copy-in", "baseline".
QString AuditActionName(TAuditAction action);

// One row of AuditLog.
struct AuditEntry
{
    qint64 Seq = 0;
    QString Time; // UTC, yyyy-MM-ddTHH:mm:ssZ
    QString Actor;
    QString Action;
    QString Target;
    QString Detail;
    QString Digest; // SHA-256 of the target's canonical content after the change; empty after a
                    // delete
    QString Prev;   // the previous entry's Hash; 64 zeros for the first
    QString Hash;   // SHA-256 of Prev and the entry's canonical text
};

// The Prev of the first entry.
QString FirstPrev();

// A field of a canonical form: "~" for NULL, else the length of its UTF-8 bytes, ":", and the
// bytes. A number is its decimal text; a reading, its value with two decimals.
QByteArray CanonicalField(const QVariant &value);
// The canonical text of an entry: Seq, Time, Actor, Action, Target, Detail and Digest, each a
// canonical field (a null QString is NULL).
QByteArray CanonicalEntryText(const AuditEntry &entry);
// The statement that reads entries, every store's: the columns Seq, Time, Actor, Action,
// Target, Detail, Digest, Prev and Hash of AuditLog, in that order; a store appends its where
// and order.
QString AuditEntryQuery();
// The entry of the row a query built on AuditEntryQuery() is on.
AuditEntry AuditEntryOf(const class QSqlQuery &q);
// Hands every entry of an executed query built on AuditEntryQuery() to `each` until it returns
// false; false when a read failed.
bool EachAuditEntry(class QSqlQuery &q, const std::function<bool(const AuditEntry &)> &each);

// A text column of an entry as read: a null QString for NULL, an empty one for ''.
QString StoredEntryText(const QVariant &value);
// Lower-case hex SHA-256.
QString Sha256Hex(const QByteArray &bytes);
// The hash an entry must carry: SHA-256 of its Prev (64 hex digits) followed by its canonical
// text.
QString EntryHash(const AuditEntry &entry);

// A group as its store holds it, for its canonical content: the Group row's seven columns
// (GID, Dir, Num, Mat, HS, Dev, Time), its Data rows in DID order (DID, Data), and its GroupInfo
// row's seven columns (Part, Lot, Location, Operator, Note, SavedAt, Record) when it has one.
// Time is the date part as yyyy-MM-dd where the stored value is a date; SavedAt
// yyyy-MM-ddTHH:mm:ssZ where it is a time.
struct StoredGroupRows
{
    qint64 GID = 0;
    QVariantList Group;
    QList<QPair<QVariant, QVariant>> Data;
    bool HasInfo = false;
    QVariantList Info;
};

// "G" and the Group row's fields, "D" and the fields of each Data row, then "I" and the
// GroupInfo row's fields, or "N" for a group without one.
QByteArray CanonicalGroup(const StoredGroupRows &rows);
// The Digest of a group as stored now.
QString GroupDigest(const StoredGroupRows &rows);

// Who made a change: the system's user name, with the operator when one was given
// ("jmeyer (K. Müller)").
QString AuditActor(const QString &operatorName = QString());

// What a store gives the trail, in its own SQL. Every call runs inside the transaction of the
// change being recorded, after the store's save lock is taken, so the last entry read is still
// the last when the new one is written.
class AuditDialect
{
public:
    virtual ~AuditDialect() = default;
    // Whether the store holds AuditLog; false with the reason told when the question failed.
    virtual bool hasAuditTable(bool &present) = 0;
    // Creates AuditLog; false with the reason told (a role that may not create it is told the
    // statements to run).
    virtual bool createAuditTable() = 0;
    // The entry with the highest Seq; none when the table is empty.
    virtual bool lastAuditEntry(AuditEntry &last, bool &none) = 0;
    // The entry with the highest Seq whose Target is target; none when there is none.
    virtual bool lastAuditEntryFor(const QString &target, AuditEntry &last, bool &none) = 0;
    virtual bool insertAuditEntries(const std::vector<AuditEntry> &entries) = 0;
    // The stored groups in GID order, or only gid when it is given (>= 0), each with its rows;
    // `each` returning false stops the reading.
    virtual bool readGroupRows(qint64 gid, const std::function<bool(const StoredGroupRows &)> &each)
            = 0;
    // How many groups the store holds.
    virtual bool countGroups(qint64 &count) = 0;
    // A read transaction around a whole check, so that it sees one state of the store.
    virtual bool beginReading() = 0;
    virtual void endReading() = 0;
    // Every entry in Seq order; `each` returning false stops the reading.
    virtual bool readAuditEntries(const std::function<bool(const AuditEntry &)> &each) = 0;
};

// For a store's readGroupRows: the group of the row `groups` is on (GID, Dir, Num, Mat, HS, Dev,
// Time, whether a GroupInfo row is there, then its Part, Lot, Location, Operator, Note,
// SavedAt as yyyy-MM-ddTHH:mm:ssZ text, Record), without its Data rows; GID 0 and false when
// the stored GID is no whole number.
bool GroupRowsOf(const class QSqlQuery &groups, StoredGroupRows &rows);

// For a store's readGroupRows: the groups of `groups` (executed, forward only, in GID order:
// GID, Dir, Num, Mat, HS, Dev, Time, whether a GroupInfo row is there, then its Part, Lot,
// Location, Operator, Note, SavedAt as yyyy-MM-ddTHH:mm:ssZ text, Record) with the rows of
// `data` (GID, DID, Data, in GID and DID order) that belong to each. False when a read failed.
bool MergeGroupRows(class QSqlQuery &groups, class QSqlQuery &data,
                    const std::function<bool(const StoredGroupRows &)> &each);

// How far a long piece of work has come: done of total.
using AuditProgress = std::function<void(qint64 done, qint64 total)>;

// Inside the locked transaction of a change: the trail made where the store lacks it (a store
// that holds groups gets one baseline entry for each, in GID order, `progress` told as they are
// written), then one entry for the change. With gid >= 0 the entry's Digest is that group's
// as stored now, inside the transaction; a delete leaves it empty. False with the reason told
// by the dialect.
// The entry written goes to *written when given.
bool AppendAuditEntry(AuditDialect &dialect, TAuditAction action, const QString &target,
                      const QString &detail, qint64 gid, const QString &actor,
                      const AuditProgress &progress = {}, AuditEntry *written = nullptr);

// The last entry about group gid: none when the store has no trail or none about it.
bool LastGroupEntry(AuditDialect &dialect, qint64 gid, AuditEntry &last, bool &none);

// One break the check found.
struct AuditBreak
{
    QString Kind;   // "hash", "prev", "gap", "changed", "no entry", "vanished"
    QString Target; // "entry 12", "group 7"
    QString Text;   // for the operator
};

struct AuditCheck
{
    bool Read = false; // false: the store could not be read (the dialect told why)
    bool HasTrail = false;
    qint64 Entries = 0;
    AuditEntry Head; // the last entry
    std::vector<AuditBreak> Breaks;
};

// Walks the whole trail and every stored group, and lists every break: an entry whose Hash does
// not match its content or whose Prev does not match the entry before, a gap in Seq, a group
// whose content no longer matches the Digest of its last entry, a group with no entry at all,
// a group whose entries end other than in a delete but which is no longer stored. It only
// reads.
AuditCheck CheckAuditTrail(AuditDialect &dialect);
