// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuditTrail.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMetaType>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <unordered_map>

namespace {

// Gives tr() under the AuditTrail translation context, so the check's messages are translated
// there without a QObject.
struct AuditTr
{
    Q_DECLARE_TR_FUNCTIONS(AuditTrail)
};

// Groups written at once by a baseline: one statement's worth, so that a million groups never
// wait in memory.
constexpr std::size_t kBaselineBatch = 500;

// The byte count and a colon go before the bytes, so joined fields cannot run into each other:
// "ab" then "c" gives "2:ab1:c", unlike "a" then "bc", which gives "1:a2:bc".
QByteArray lengthPrefixed(const QByteArray &bytes)
{
    return QByteArray::number(bytes.size()) + ':' + bytes;
}

// A whole number as its decimal text, whatever type the store gave it; anything else as the
// text it holds.
QByteArray numberField(const QVariant &value)
{
    // A null is "~" without a prefix; a prefixed field always starts with a digit, so the two
    // never meet.
    if (value.isNull())
        return QByteArrayLiteral("~");
    bool whole = false;
    const qlonglong n = value.toLongLong(&whole);
    // Text counts as a whole number only when it prints back the same: stored text "7" and an
    // integer 7 both give "1:7", but "042" fails the round trip and stays text.
    if (whole && (value.typeId() != QMetaType::QString || QString::number(n) == value.toString()))
        return lengthPrefixed(QByteArray::number(n));
    return CanonicalField(value);
}

// A reading with two decimals; text that is no number as it is.
QByteArray readingField(const QVariant &value)
{
    // Null is "~", as in the other fields.
    if (value.isNull())
        return QByteArrayLiteral("~");
    bool number = false;
    const double x = value.toDouble(&number);
    // Two fixed decimals make the digest the same whether the store holds the reading as float or
    // double: 512.3 read back as 512.2999877… prints "512.30", giving "6:512.30".
    if (number)
        return lengthPrefixed(QByteArray::number(x, 'f', 2));
    return CanonicalField(value);
}

// Reads only the rows of gid; the callback returns false to stop after that group. When no rows
// are passed, digest stays a null string; `read` carries readGroupRows' result.
QString digestOf(AuditDialect &dialect, qint64 gid, bool &read)
{
    QString digest;
    read = dialect.readGroupRows(gid, [&](const StoredGroupRows &rows) {
        digest = GroupDigest(rows);
        return false;
    });
    return digest;
}

// Only these actions have a group number as Target. The block and verify actions are left out, so
// their targets never enter the check's map of groups.
bool isGroupAction(const QString &action)
{
    for (TAuditAction a : {TAuditAction::Save, TAuditAction::Identify, TAuditAction::Delete,
                           TAuditAction::CopyIn, TAuditAction::Baseline})
        if (action == AuditActionName(a))
            return true;
    return false;
}

} // namespace

// The check compares the stored Action text with these names. Renaming one would stop older
// entries from counting as group actions, although their hashes would still match.
QString AuditActionName(TAuditAction action)
{
    switch (action) {
    case TAuditAction::Save:
        return QStringLiteral("save");
    case TAuditAction::Identify:
        return QStringLiteral("identify");
    case TAuditAction::Delete:
        return QStringLiteral("delete");
    case TAuditAction::BlockAdd:
        return QStringLiteral("block-add");
    case TAuditAction::BlockEdit:
        return QStringLiteral("block-edit");
    case TAuditAction::BlockRetire:
        return QStringLiteral("block-retire");
    case TAuditAction::Verify:
        return QStringLiteral("verify");
    case TAuditAction::CopyIn:
        return QStringLiteral("copy-in");
    case TAuditAction::Baseline:
        return QStringLiteral("baseline");
    }
    return {};
}

// Sixty-four zeros, the length of a SHA-256 hex digest, stand as the Prev of entry 1. The writer
// and the check both start their chain from this value.
QString FirstPrev()
{
    return QString(64, QLatin1Char('0'));
}

// A non-null value is its UTF-8 text, prefixed with its byte count rather than its character
// count, so "é" gives "2:é".
QByteArray CanonicalField(const QVariant &value)
{
    if (value.isNull())
        return QByteArrayLiteral("~");
    return lengthPrefixed(value.toString().toUtf8());
}

// Seq, Time, Actor, Action, Target, Detail and Digest are joined in a fixed order. Prev is left
// out because EntryHash puts it in front, and Hash is left out because it is the result.
QByteArray CanonicalEntryText(const AuditEntry &e)
{
    // A null text is stored as NULL: it is hashed as one.
    const auto text = [](const QString &s) {
        return s.isNull() ? QByteArrayLiteral("~") : CanonicalField(s);
    };
    return numberField(e.Seq) + text(e.Time) + text(e.Actor) + text(e.Action) + text(e.Target)
           + text(e.Detail) + text(e.Digest);
}

// NULL gives a null string, while an empty stored text gives an empty but non-null string. A
// read-back entry therefore hashes "~" or "0:" just as it did when written.
QString StoredEntryText(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    return text.isEmpty() ? QStringLiteral("") : text;
}

QString AuditEntryQuery()
{
    // Quoted as both SQLite and PostgreSQL read names.
    return QStringLiteral("select \"Seq\", \"Time\", \"Actor\", \"Action\", \"Target\", "
                          "\"Detail\", \"Digest\", \"Prev\", \"Hash\" from \"AuditLog\"");
}

// The column positions follow AuditEntryQuery's select list; a Seq that is no number reads as 0.
AuditEntry AuditEntryOf(const QSqlQuery &q)
{
    AuditEntry e;
    e.Seq = q.value(0).toLongLong();
    e.Time = StoredEntryText(q.value(1));
    e.Actor = StoredEntryText(q.value(2));
    e.Action = StoredEntryText(q.value(3));
    e.Target = StoredEntryText(q.value(4));
    e.Detail = StoredEntryText(q.value(5));
    e.Digest = StoredEntryText(q.value(6));
    e.Prev = StoredEntryText(q.value(7));
    e.Hash = StoredEntryText(q.value(8));
    return e;
}

// Stopping early counts as success; otherwise success means the query ran out without an error.
bool EachAuditEntry(QSqlQuery &q, const std::function<bool(const AuditEntry &)> &each)
{
    while (q.next()) {
        if (!each(AuditEntryOf(q)))
            return true;
    }
    return !q.lastError().isValid();
}

QString Sha256Hex(const QByteArray &bytes)
{
    // Lowercase hex, 64 characters: the form that Prev, Hash and Digest hold.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString EntryHash(const AuditEntry &entry)
{
    // Each entry's hash covers the previous entry's hash text, so altering any entry breaks the
    // Prev link of the entry after it.
    return Sha256Hex(entry.Prev.toLatin1() + CanonicalEntryText(entry));
}

QByteArray CanonicalGroup(const StoredGroupRows &rows)
{
    // The text is "G" and the group columns, then "D", id and reading for each data row in the
    // order given, then "N" when there is no info row, or "I" and the info columns. Column 6 of
    // the group is text (a date); column 6 of the info is a number.
    QByteArray text = QByteArrayLiteral("G");
    for (int i = 0; i < rows.Group.size(); ++i)
        text += i == 6 ? CanonicalField(rows.Group[i]) : numberField(rows.Group[i]);
    for (const auto &[did, value] : rows.Data)
        text += 'D' + numberField(did) + readingField(value);
    if (!rows.HasInfo)
        return text + 'N';
    text += 'I';
    for (int i = 0; i < rows.Info.size(); ++i)
        text += i == 6 ? numberField(rows.Info[i]) : CanonicalField(rows.Info[i]);
    return text;
}

QString GroupDigest(const StoredGroupRows &rows)
{
    return Sha256Hex(CanonicalGroup(rows));
}

namespace {

// The date part of a stored date as yyyy-MM-dd; a stored text that is no date stays as it is.
QVariant canonicalDate(const QVariant &value)
{
    if (value.isNull())
        return value;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    // A stored text keeps only its first ten characters when they form a valid ISO date followed
    // by nothing, 'T' or a space. So "yyyy-MM-ddTHH:mm:ss" and "yyyy-MM-dd HH:mm:ss" both give
    // "yyyy-MM-dd".
    const QString text = value.toString();
    if (QDate::fromString(text.left(10), Qt::ISODate).isValid()
        && (text.size() == 10 || text.at(10) == QLatin1Char('T')
            || text.at(10) == QLatin1Char(' ')))
        return text.left(10);
    return text;
}

} // namespace

bool GroupRowsOf(const QSqlQuery &groups, StoredGroupRows &rows)
{
    bool number = false;
    // Rows are reset first, so a reused StoredGroupRows keeps nothing from the group before. A row
    // whose column 0 (the GID) is no number is refused.
    rows = {};
    rows.GID = groups.value(0).toLongLong(&number);
    if (!number)
        return false;
    for (int c = 0; c < 7; ++c)
        rows.Group << (c == 6 ? canonicalDate(groups.value(c)) : groups.value(c));
    // Column 7 tells whether an info row exists; only then are columns 8 to 14 taken.
    rows.HasInfo = groups.value(7).toBool();
    if (rows.HasInfo) {
        for (int c = 8; c < 15; ++c)
            rows.Info << groups.value(c);
    }
    return true;
}

bool MergeGroupRows(QSqlQuery &groups, QSqlQuery &data,
                    const std::function<bool(const StoredGroupRows &)> &each)
{
    // A merge join: both queries must come sorted by GID ascending, with the data query's GID in
    // column 0. Each group takes the run of data rows that carries its GID.
    bool haveData = data.next();
    bool dataGid = false;
    qint64 nextDataGid = haveData ? data.value(0).toLongLong(&dataGid) : 0;
    while (groups.next()) {
        StoredGroupRows rows;
        if (!GroupRowsOf(groups, rows))
            continue;
        // Rows of no group before it are passed over; the check is about groups.
        while (haveData && (!dataGid || nextDataGid < rows.GID)) {
            haveData = data.next();
            nextDataGid = haveData ? data.value(0).toLongLong(&dataGid) : 0;
        }
        // Collects consecutive data rows with this GID as id and reading pairs.
        while (haveData && dataGid && nextDataGid == rows.GID) {
            rows.Data.append({data.value(1), data.value(2)});
            haveData = data.next();
            nextDataGid = haveData ? data.value(0).toLongLong(&dataGid) : 0;
        }
        // A callback that returns false ends the walk as a success; otherwise success needs both
        // queries to have ended without an error.
        if (!each(rows))
            return true;
    }
    return !groups.lastError().isValid() && !data.lastError().isValid();
}

QString AuditActor(const QString &operatorName)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // USER, USERNAME and LOGNAME are tried in that order. If all are empty and there is no account
    // name either, the actor is "unknown".
    QString user = env.value(QStringLiteral("USER"));
    if (user.isEmpty())
        user = env.value(QStringLiteral("USERNAME"));
    if (user.isEmpty())
        user = env.value(QStringLiteral("LOGNAME"));
#ifdef Q_OS_UNIX
    // A service or a shell without a login has no such variable: the account itself.
    if (user.isEmpty()) {
        if (const passwd *account = getpwuid(geteuid()))
            user = QString::fromLocal8Bit(account->pw_name);
    }
#endif
    if (user.isEmpty())
        user = QStringLiteral("unknown");
    const QString who = operatorName.trimmed();
    // An operator name is appended in parentheses: "account (name)".
    return who.isEmpty() ? user : QStringLiteral("%1 (%2)").arg(user, who);
}

bool LastGroupEntry(AuditDialect &dialect, qint64 gid, AuditEntry &last, bool &none)
{
    none = true;
    bool present = false;
    if (!dialect.hasAuditTable(present))
        return false;
    // No audit table means success with none still true.
    return !present || dialect.lastAuditEntryFor(QString::number(gid), last, none);
}

bool AppendAuditEntry(AuditDialect &dialect, TAuditAction action, const QString &target,
                      const QString &detail, qint64 gid, const QString &actor,
                      const AuditProgress &progress, AuditEntry *written)
{
    // One UTC time stamp is shared by every entry this call writes, baselines included.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    bool present = false;
    if (!dialect.hasAuditTable(present))
        return false;
    AuditEntry last;
    bool none = true;
    if (present) {
        if (!dialect.lastAuditEntry(last, none))
            return false;
    } else if (!dialect.createAuditTable()) {
        return false;
    }
    // Numbering and linking continue from the last entry, or from 0 and FirstPrev on an empty or
    // new trail.
    qint64 seq = none ? 0 : last.Seq;
    QString prev = none ? FirstPrev() : last.Hash;
    std::vector<AuditEntry> batch;
    // Numbers, stamps, links and hashes each entry in turn. Entries must be inserted in the order
    // chain saw them, or their Prev links break.
    const auto chain = [&](AuditEntry entry) {
        entry.Seq = ++seq;
        entry.Time = now;
        entry.Prev = prev;
        entry.Hash = EntryHash(entry);
        prev = entry.Hash;
        batch.push_back(std::move(entry));
    };
    if (!present) {
        // The groups stored before the trail began, each as it is now. What happened to them
        // before is beyond what the trail can prove.
        // The group of the change itself is recorded by its own entry, not as a baseline.
        qint64 total = 0;
        // Groups are counted only when progress is reported.
        if (progress && !dialect.countGroups(total))
            return false;
        // The changed group gets its own entry instead of a baseline, so it leaves the total: 10
        // stored groups and gid 5 give 9.
        if (gid >= 0)
            total = std::max<qint64>(total - 1, 0);
        qint64 done = 0;
        bool written = dialect.readGroupRows(-1, [&](const StoredGroupRows &rows) {
            if (gid < 0 || rows.GID != gid) {
                AuditEntry entry;
                entry.Actor = actor;
                entry.Action = AuditActionName(TAuditAction::Baseline);
                entry.Target = QString::number(rows.GID);
                entry.Digest = GroupDigest(rows);
                chain(std::move(entry));
            }
            // Flushes every 500 entries. seq and prev live outside the batch, so the chain carries
            // on across flushes.
            if (batch.size() >= kBaselineBatch) {
                if (!dialect.insertAuditEntries(batch))
                    return false;
                batch.clear();
            }
            if (gid < 0 || rows.GID != gid) {
                ++done;
                // Progress is reported every 500 baselines and once at the last one.
                if (progress && (done % qint64(kBaselineBatch) == 0 || done == total))
                    progress(done, total);
            }
            return true;
        });
        // Writes the last partial batch.
        if (!written || (!batch.empty() && !dialect.insertAuditEntries(batch)))
            return false;
        batch.clear();
    }
    AuditEntry entry;
    entry.Actor = actor;
    entry.Action = AuditActionName(action);
    entry.Target = target;
    entry.Detail = detail;
    // A gid below 0 means the entry is about no group and has no digest. Otherwise the digest is
    // taken of the group as now stored, and the check later compares it with the stored rows.
    if (gid >= 0) {
        bool read = false;
        entry.Digest = digestOf(dialect, gid, read);
        if (!read)
            return false;
    }
    chain(std::move(entry));
    // The batch was emptied after the baselines, so back() is this entry alone.
    if (written)
        *written = batch.back();
    return dialect.insertAuditEntries(batch);
}

static AuditCheck checkTrail(AuditDialect &dialect);

AuditCheck CheckAuditTrail(AuditDialect &dialect)
{
    // If reading cannot begin, a default AuditCheck is returned.
    if (!dialect.beginReading())
        return {};
    AuditCheck check = checkTrail(dialect);
    dialect.endReading();
    return check;
}

static AuditCheck checkTrail(AuditDialect &dialect)
{
    // Two passes: the trail's entries in order, checking sequence, Prev link and hash while
    // keeping each group's last entry; then the stored groups against those entries. Entries left
    // over afterwards belong to groups that vanished.
    AuditCheck check;
    bool present = false;
    if (!dialect.hasAuditTable(present))
        return check;
    check.HasTrail = present;
    // The last entry of each group, by its number: what a million groups need of it.
    struct LastEntry
    {
        qint64 Seq = 0;
        bool Deleted = false;
        QByteArray Digest; // 32 bytes
    };
    std::unordered_map<qint64, LastEntry> lastOfGroup;
    if (present) {
        qint64 expected = 1;
        QString prev = FirstPrev();
        const bool read = dialect.readAuditEntries([&](const AuditEntry &e) {
            ++check.Entries;
            const QString entry = AuditTr::tr("entry %1").arg(e.Seq);
            // With entries 1, 2 and 5, entry 5 expects 3 and reports "entry 5 follows entry 2".
            if (e.Seq != expected)
                check.Breaks.push_back(
                        {QStringLiteral("gap"), entry,
                         AuditTr::tr("entry %1 follows entry %2: the entries between are missing")
                                 .arg(e.Seq)
                                 .arg(expected - 1)});
            if (e.Prev != prev)
                check.Breaks.push_back(
                        {QStringLiteral("prev"), entry,
                         AuditTr::tr("its Prev is not the Hash of the entry before it")});
            if (EntryHash(e) != e.Hash)
                check.Breaks.push_back({QStringLiteral("hash"), entry,
                                        AuditTr::tr("its Hash does not match its content")});
            // Re-syncs to this entry, so one break is reported once and not at every entry after
            // it.
            expected = e.Seq + 1;
            prev = e.Hash;
            check.Head = e;
            bool number = false;
            const qint64 gid = e.Target.toLongLong(&number);
            // Later entries overwrite earlier ones, so the map ends with each group's last entry;
            // its digest is kept as 32 raw bytes instead of 64 hex characters.
            if (number && isGroupAction(e.Action))
                lastOfGroup[gid] = {e.Seq, e.Action == AuditActionName(TAuditAction::Delete),
                                    QByteArray::fromHex(e.Digest.toLatin1())};
            return true;
        });
        if (!read)
            return check;
    }
    const bool read = dialect.readGroupRows(-1, [&](const StoredGroupRows &rows) {
        const QString group = AuditTr::tr("group %1").arg(rows.GID);
        const auto last = lastOfGroup.find(rows.GID);
        if (last == lastOfGroup.end()) {
            check.Breaks.push_back(
                    {QStringLiteral("no entry"), group,
                     AuditTr::tr("stored without an entry (an earlier version or another tool)")});
            return true;
        }
        if (last->second.Deleted)
            check.Breaks.push_back(
                    {QStringLiteral("no entry"), group,
                     AuditTr::tr("stored again after its delete (entry %1) without an entry")
                             .arg(last->second.Seq)});
        else if (QByteArray::fromHex(GroupDigest(rows).toLatin1()) != last->second.Digest)
            check.Breaks.push_back(
                    {QStringLiteral("changed"), group,
                     AuditTr::tr("its content no longer matches its last entry (entry %1)")
                             .arg(last->second.Seq)});
        // Matched groups are erased, so what remains are entries whose group has no stored rows.
        lastOfGroup.erase(last);
        return true;
    });
    if (!read)
        return check;
    std::vector<std::pair<qint64, qint64>> vanished; // group, its last entry
    for (const auto &[gid, entry] : lastOfGroup) {
        // A group whose last entry is a delete is expected to be gone.
        if (!entry.Deleted)
            vanished.emplace_back(gid, entry.Seq);
    }
    // Sorted by group, since the map's order is arbitrary; the report then lists in a stable
    // order.
    std::sort(vanished.begin(), vanished.end());
    for (const auto &[gid, seq] : vanished)
        check.Breaks.push_back(
                {QStringLiteral("vanished"), AuditTr::tr("group %1").arg(gid),
                 AuditTr::tr("no longer stored, and its last entry (entry %1) is no delete")
                         .arg(seq)});
    // Read is set only when both passes have been read to the end.
    check.Read = true;
    return check;
}
