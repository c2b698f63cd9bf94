// SPDX-License-Identifier: GPL-3.0-or-later
#include "MeasurementDb.h"
#include "SaveTransaction.h"
#include "StoredRecord.h"

#include <Conversion.h>
#include <DateTime.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Connection names are unique per instance, so a save dialog, a browser and a second
// program part never share or close each other's connection.
QString nextConnectionName()
{
    static int counter = 0;
    return QStringLiteral("QV.mdb#%1").arg(++counter);
}

QDate toDate(double days)
{
    const TCalendarDate d = DaysToDate(days);
    return QDate(d.Year, d.Month, d.Day);
}

// The stored date text: ISO yyyy-MM-dd; a date with a time of day after it is read too.
QDate parseStoredDate(const QString &text)
{
    return QDate::fromString(text.left(10), Qt::ISODate);
}

// Whether a row's GID is one this program can name: a group numbered beyond int (written by
// another tool) can be neither loaded nor deleted by number, and is left out of the list.
bool hasAddressableGid(const QSqlQuery &q)
{
    bool ok = false;
    const qlonglong gid = q.value(0).toLongLong(&ok);
    return ok && gid >= std::numeric_limits<int>::min() && gid <= std::numeric_limits<int>::max();
}

const QString kInfoColumns = QStringLiteral(
        "i.[Part],i.[Lot],i.[Location],i.[Operator],i.[Note],i.[SavedAt],i.[Record]");

// The Group row g, its rowid, and where the file has GroupInfo, the row i beside it.
constexpr int kRowIdColumn = 7;
constexpr int kFirstInfoColumn = 8;
QString groupQuery(bool withInfo)
{
    QString query = QStringLiteral(
            "select g.[GID],g.[Dir],g.[Num],g.[Mat],g.[HS],g.[Dev],g.[Time],g.[rowid]");
    if (withInfo)
        query += QLatin1Char(',') + kInfoColumns;
    query += QStringLiteral(" from [group] g");
    if (withInfo)
        query += QStringLiteral(" left join [GroupInfo] i on i.[GID]=g.[GID]");
    return query;
}

StoredGroup readGroupRow(const QSqlQuery &q, bool withInfo)
{
    StoredGroup row;
    row.GID = StoredInt(q.value(0), 0);
    row.Dir = StoredInt(q.value(1), kUnreadableCode);
    row.Num = StoredInt(q.value(2), kUnreadableCode);
    row.Mat = StoredInt(q.value(3), kUnreadableCode);
    row.HS = StoredInt(q.value(4), kUnreadableCode);
    row.Dev = StoredInt(q.value(5), kUnreadableCode);
    row.TimeText = q.value(6).toString();
    row.Date = parseStoredDate(row.TimeText);
    if (withInfo)
        row.Info = ReadStoredInfo(q, kFirstInfoColumn);
    return row;
}

// The conditions of a filter on the Group row g and its GroupInfo row i, each beginning with
// " and ", and their values in the order they are bound: nothing the operator gives becomes
// part of a statement's text.
struct FilterClause
{
    QString Sql;
    QVariantList Values;
    bool Impossible = false; // text asked for where no GroupInfo exists
    // The text the rows found must hold, without regard to case, where LIKE could not tell
    // alone; empty when every row found holds it.
    QString Recheck;

    // Whether a row the statement gave is taken.
    bool takes(const TGroupInfo &info) const
    {
        return Recheck.isEmpty() || InfoHoldsText(info, Recheck);
    }
};

FilterClause filterClause(const GroupFilter &filter, bool withInfo)
{
    FilterClause c;
    // Dates are stored as ISO text: a range of texts. A stored date with a time of day after
    // it still falls on its day. The unary + keeps SQLite off the index GroupByTime, which
    // would make it sort every row of a wide range before the first could be handed out: the
    // rows are read in their own order and the range is checked on each.
    if (filter.Since.isValid()) {
        c.Sql += QStringLiteral(" and +g.[Time]>=?");
        c.Values << filter.Since.toString(Qt::ISODate);
    }
    if (filter.Until.isValid()) {
        c.Sql += QStringLiteral(" and +g.[Time]<?");
        c.Values << filter.Until.addDays(1).toString(Qt::ISODate);
    }
    if (filter.Probe >= 0) {
        c.Sql += QStringLiteral(" and g.[Dev]=?");
        c.Values << filter.Probe;
    }
    if (!filter.Materials.isEmpty()) {
        QStringList marks;
        for (const int material : filter.Materials) {
            marks << QStringLiteral("?");
            c.Values << material;
        }
        c.Sql += QStringLiteral(" and g.[Mat] in (%1)").arg(marks.join(QLatin1Char(',')));
    }
    if (filter.Scale >= 0) {
        c.Sql += QStringLiteral(" and g.[HS]=?");
        c.Values << filter.Scale;
    }
    if (!filter.Text.isEmpty()) {
        if (!withInfo) {
            c.Impossible = true;
            return c;
        }
        bool recheck = false;
        const QString pattern = TextPattern(filter.Text, recheck);
        // SQLite's LIKE runs about a quarter slower with an escape character: it is named only
        // when the pattern holds one.
        const bool escaped = pattern.contains(QLatin1Char('\\'));
        QStringList found;
        for (const char *field : {"Part", "Lot", "Location", "Operator", "Note"}) {
            found << (escaped ? QStringLiteral("i.[%1] like ? escape '\\'")
                              : QStringLiteral("i.[%1] like ?"))
                             .arg(QLatin1String(field));
            c.Values << pattern;
        }
        c.Sql += QStringLiteral(" and (%1)").arg(found.join(QStringLiteral(" or ")));
        if (recheck)
            c.Recheck = filter.Text;
    }
    return c;
}

// A stored text as a message shows it: control characters written \xNN, never raw.
QString shownText(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(QString::number(c.unicode(), 16).toUpper(), 2,
                                                 QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace

bool HasAccessHeader(const QByteArray &head)
{
    const QByteArray signature = head.mid(4, 15);
    return signature == "Standard Jet DB" || signature == "Standard ACE DB";
}

MeasurementDb::MeasurementDb(const QString &path)
    : m_path(QFileInfo(path).absoluteFilePath())
    , m_connection(nextConnectionName())
{ }

MeasurementDb::~MeasurementDb()
{
    close();
}

QString MeasurementDb::filePath() const
{
    return m_path;
}

void MeasurementDb::close()
{
    m_open = false;
    m_intact = false;
    m_infoReady = false;
    m_auditReady = false;
    m_lastEntry.reset();
    m_insertEntry.reset();
    m_groupRows.reset();
    m_dataRows.reset();
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool MeasurementDb::fail(const QString &text)
{
    m_error = text;
    return false;
}

bool MeasurementDb::failWith(const QSqlError &error)
{
    // After an error the file is opened and checked anew before its next use.
    m_reopen = true;
    return fail(tr("Database %1:\n%2").arg(QDir::toNativeSeparators(filePath()), error.text()));
}

bool MeasurementDb::exec(const QString &statement)
{
    QSqlQuery q(m_db);
    if (!q.exec(statement))
        return failWith(q.lastError());
    return true;
}

void MeasurementDb::rollback()
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
}

bool MeasurementDb::sameFileAsOpened() const
{
#ifdef Q_OS_UNIX
    struct stat now;
    return ::stat(QFile::encodeName(filePath()).constData(), &now) == 0
           && quint64(now.st_dev) == m_device && quint64(now.st_ino) == m_inode;
#else
    return QFileInfo::exists(filePath());
#endif
}

MeasurementDb::OpenResult MeasurementDb::open(IntegrityCheck check, Access access)
{
    // The connection of an earlier operation serves again while its file is still there and
    // no error has called it into question; the damage check then has passed once already.
    if (m_open && access == m_access && !m_reopen && sameFileAsOpened()) {
        m_error.clear();
        if (check == IntegrityCheck::OnOpen && !ensureIntact())
            return OpenResult::Damaged;
        return OpenResult::Opened;
    }
    close();
    m_reopen = false;
    m_error.clear();
    const QString path = filePath();
    const QFileInfo info(path);
    const bool readOnly = access == Access::ReadOnly;
    // Only read: what is not a database yet is refused, never set up.
    if (readOnly && !info.exists()) {
        m_error = tr("The database file %1 does not exist.").arg(QDir::toNativeSeparators(path));
        return OpenResult::Failed;
    }
    if (readOnly && !info.isFile()) {
        m_error = tr("%1 is not a database file: it is a folder or a device.")
                          .arg(QDir::toNativeSeparators(path));
        return OpenResult::Failed;
    }
    if (readOnly && info.size() == 0) {
        m_error = tr("The database file %1 is empty (0 bytes): it holds no tables.")
                          .arg(QDir::toNativeSeparators(path));
        return OpenResult::Failed;
    }
    // A file of zero bytes is what an interrupted creation leaves before SQLite writes a page:
    // it holds nothing yet and is set up like a missing one.
    const bool existed = info.exists() && info.size() > 0;
    if (existed) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && HasAccessHeader(file.read(32))) {
            m_error = tr("The database file %1 is in the older Access format, which this "
                         "program cannot read. The file has been left unchanged; move or rename "
                         "it to let the program create a new database.")
                              .arg(QDir::toNativeSeparators(path));
            return OpenResult::Refused;
        }
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2")
                    .arg(kBusyTimeoutMs)
                    .arg(readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!m_db.open()) {
        failWith(m_db.lastError());
        close();
        return OpenResult::Failed;
    }
    // A locked file or one that is no database opens without complaint: the first statement
    // tells.
    // A file that holds no table at all is what a creation cut short leaves (a crash or a
    // power cut after SQLite began writing the new file: the first statement rolls its journal
    // back to nothing): it is set up like a missing one, never refused.
    bool created = !existed;
    bool ready = false;
    if (existed && !readOnly) {
        bool blank = false;
        if (holdsNoTable(blank)) {
            created = blank;
            ready = blank ? createTables() : checkTables();
        }
    } else {
        ready = existed ? checkTables() : createTables();
    }
    bool damaged = false;
    if (ready && !created && check == IntegrityCheck::OnOpen)
        damaged = !checkIntact();
    if (!ready || damaged) {
        QString error = m_error;
        // SQLite refuses to read a file whose journal is hot (a writer stopped in the middle
        // of a change) on a read-only connection, since rolling it back is a change; its own
        // text only says that the database is read-only.
        const QFileInfo journal(path + QStringLiteral("-journal"));
        if (readOnly && journal.exists() && journal.size() > 0)
            error = tr("The database file %1 was left in the middle of a change by a program "
                       "that stopped before finishing it: its journal %2 must be rolled back "
                       "first, which reading alone does not do. Open the file once with the "
                       "program (which rolls the change back), then try again.")
                            .arg(QDir::toNativeSeparators(path),
                                 QDir::toNativeSeparators(journal.filePath()));
        close();
        m_error = error;
        return damaged ? OpenResult::Damaged : OpenResult::Failed;
    }
    m_open = true;
    m_access = access;
    m_reopen = false;
    m_intact = created || check == IntegrityCheck::OnOpen;
#ifdef Q_OS_UNIX
    struct stat opened;
    if (::stat(QFile::encodeName(path).constData(), &opened) == 0) {
        m_device = quint64(opened.st_dev);
        m_inode = quint64(opened.st_ino);
    }
#endif
    return created ? OpenResult::Created : OpenResult::Opened;
}

bool MeasurementDb::holdsNoTable(bool &blank)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master")) || !q.next())
        return failWith(q.lastError());
    blank = q.value(0).toInt() == 0;
    return true;
}

bool MeasurementDb::createTables()
{
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const bool done
            = exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [Group] ([GID] INTEGER NOT NULL "
                                  "PRIMARY KEY, [Dir] INTEGER, [Num] INTEGER, [Mat] INTEGER, "
                                  "[HS] INTEGER, [Dev] INTEGER, [Time] TEXT)"))
              && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [Data] ([GID] INTEGER NOT NULL, "
                                     "[DID] INTEGER NOT NULL, [Data] REAL)"))
              && exec(QStringLiteral(
                      "CREATE INDEX IF NOT EXISTS [DataByGroup] ON [Data] ([GID], [DID])"))
              && exec(QStringLiteral("COMMIT"));
    if (!done)
        rollback();
    return done;
}

bool MeasurementDb::checkTables()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select [name] from sqlite_master where [type]='table'")))
        return failWith(q.lastError());
    bool hasGroup = false;
    bool hasData = false;
    while (q.next()) {
        const QString name = q.value(0).toString();
        hasGroup = hasGroup || name.compare(QLatin1String("Group"), Qt::CaseInsensitive) == 0;
        hasData = hasData || name.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0;
    }
    if (q.lastError().isValid())
        return failWith(q.lastError());
    if (!hasGroup || !hasData)
        return fail(tr("The database file %1 has no table \"%2\".")
                            .arg(QDir::toNativeSeparators(filePath()),
                                 hasGroup ? QStringLiteral("Data") : QStringLiteral("Group")));
    return true;
}

// A damaged file (a torn copy, a failing disk, another tool's crash) is refused before
// anything is read or written: a save into it can land on pages that other rows still use,
// and a damaged index hands back a group with values missing. The check reads the whole file
// once: about 20 ms for 1500 groups of 32 values.
bool MeasurementDb::checkIntact()
{
    ++m_damageChecks;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check(1)")))
        return failWith(q.lastError());
    const QString verdict = q.next() ? q.value(0).toString() : QString();
    if (q.lastError().isValid())
        return failWith(q.lastError());
    if (verdict == QLatin1String("ok"))
        return true;
    return fail(tr("The database file %1 is damaged (%2). It has been left unchanged; restore it "
                   "from a copy, or move or rename it to let the program create a new database.")
                        .arg(QDir::toNativeSeparators(filePath()), verdict.simplified()));
}

bool MeasurementDb::ensureIntact()
{
    if (!m_intact)
        m_intact = checkIntact();
    return m_intact;
}

bool MeasurementDb::checkForDamage()
{
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    return ensureIntact();
}

bool MeasurementDb::hasInfoTable(bool &present)
{
    present = m_infoReady;
    if (present)
        return true;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master where [type]='table' and "
                               "lower([name])='groupinfo'")))
        return failWith(q.lastError());
    if (!q.next())
        return failWith(q.lastError());
    present = q.value(0).toInt() > 0;
    return true;
}

bool MeasurementDb::ensureInfoTable()
{
    if (m_infoReady)
        return true;
    // A file of an earlier version gets the table and the index on its first save; the
    // tables Group and Data stay as they are.
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [GroupInfo] ([GID] INTEGER NOT NULL "
                             "PRIMARY KEY, [Part] TEXT, [Lot] TEXT, [Location] TEXT, [Operator] "
                             "TEXT, [Note] TEXT, [SavedAt] TEXT, [Record] INTEGER)"))
        || !exec(QStringLiteral("CREATE INDEX IF NOT EXISTS [GroupByTime] ON [Group] ([Time], "
                                "[Dev], [Dir], [Mat], [HS])")))
        return false;
    m_infoReady = true;
    return true;
}

bool MeasurementDb::queryDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                                   int record, int &gid)
{
    gid = 0;
    count = std::clamp(count, 0, kMaxValues);
    bool withInfo = false;
    if (!hasInfoTable(withInfo))
        return false;
    // A record number is stored only in GroupInfo: a file without it holds no such group.
    if (record > 0 && !withInfo)
        return true;
    // The candidates come from the index GroupByTime (where the file has it); their readings
    // are compared one by one.
    QList<int> candidates;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select g.[GID] from [group] g%1 where g.[Time]=? and "
                                 "g.[Dev]=? and g.[Dir]=? and g.[Mat]=? and g.[HS]=? order by "
                                 "g.[GID]")
                          .arg(record > 0 ? QStringLiteral(" join [GroupInfo] i on "
                                                           "i.[GID]=g.[GID] and i.[Record]=?")
                                          : QString()));
        if (record > 0)
            q.addBindValue(record);
        q.addBindValue(toDate(setting.Time).toString(Qt::ISODate));
        q.addBindValue(int(setting.Dev));
        q.addBindValue(int(setting.Dir));
        q.addBindValue(StoredMaterial(setting));
        q.addBindValue(int(setting.HS));
        if (!q.exec())
            return failWith(q.lastError());
        while (q.next()) {
            if (hasAddressableGid(q))
                candidates << StoredInt(q.value(0), 0);
        }
        if (q.lastError().isValid())
            return failWith(q.lastError());
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select [Data] from [data] where [GID]=? order by [DID]"));
    for (const int candidate : candidates) {
        q.bindValue(0, candidate);
        if (!q.exec())
            return failWith(q.lastError());
        // Readings are equal as stored: rounded to two decimals.
        int k = 0;
        bool same = true;
        while (same && q.next()) {
            ++k;
            bool ok = false;
            const double stored = q.value(0).toDouble(&ok);
            same = ok && k <= count
                   && std::llround(stored * 100.0)
                              == std::llround(StoredValue(values.Values[std::size_t(k)]) * 100.0);
        }
        if (q.lastError().isValid())
            return failWith(q.lastError());
        q.finish();
        if (same && k == count) {
            gid = candidate;
            return true;
        }
    }
    return true;
}

bool MeasurementDb::findDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                                  int record, int &gid)
{
    gid = 0;
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    // One read transaction: the candidates and their readings from the same state of the
    // file.
    if (!exec(QStringLiteral("BEGIN")))
        return false;
    const bool done = queryDuplicate(setting, values, count, record, gid);
    rollback();
    return done;
}

MeasurementDb::SaveResult MeasurementDb::save(const TTestSetting &setting, const TDataGroup &values,
                                              int count, const TGroupInfo &info,
                                              DuplicateCheck check, bool keepSavedAt,
                                              const AuditChange &audit, SaveReceipt *receipt)
{
    if (!m_open) {
        fail(tr("The measurement database is not open."));
        return SaveResult::Failed;
    }
    if (!ensureIntact())
        return SaveResult::Failed;
    count = std::clamp(count, 0, kMaxValues);
    const QString savedAt = keepSavedAt ? QString::fromStdString(info.SavedAt)
                                        : QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // BEGIN IMMEDIATE takes the write lock before the duplicate query and before the highest
    // GID is read, so two programs saving at once never give out the same number nor store
    // the same group twice.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return SaveResult::Failed;
    return RunSave(*this, setting, values, count, info, check, savedAt, audit, receipt);
}

bool MeasurementDb::readTrailOf(int gid, TGroupInfo &info)
{
    AuditEntry last;
    bool none = true;
    if (!LastGroupEntry(*this, gid, last, none))
        return false;
    info.Gid = gid;
    if (!none) {
        info.TrailSeq = last.Seq;
        info.TrailHash = last.Hash.toStdString();
    }
    return true;
}

bool MeasurementDb::lockForSave()
{
    // The file is locked already (BEGIN IMMEDIATE); a file of an earlier version gains its
    // GroupInfo table in the same transaction.
    return ensureInfoTable();
}

bool MeasurementDb::nextGid(int &gid)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("select max(GID) as max_gid from [group]")))
        return failWith(q.lastError());
    // An empty table has no maximum: NULL, read as 0. A highest number at the end of int's
    // range (put there by another tool) leaves no next one: refused rather than wrapped round
    // onto a number that may be taken.
    if (q.next()) {
        const qlonglong highest = q.value(QStringLiteral("max_gid")).toLongLong();
        if (highest >= std::numeric_limits<int>::max() || highest < std::numeric_limits<int>::min())
            return fail(tr("The database holds no free group number."));
        gid = static_cast<int>(highest) + 1;
    } else if (q.lastError().isValid()) {
        return failWith(q.lastError());
    } else {
        gid = 1;
    }
    return true;
}

// One row asked of an insert: written, none without an error, or failed (told).
MeasurementDb::Written MeasurementDb::execInsert(QSqlQuery &q)
{
    if (!q.exec()) {
        failWith(q.lastError());
        return Written::Failed;
    }
    return q.numRowsAffected() == 1 ? Written::Rows : Written::Missing;
}

MeasurementDb::Written MeasurementDb::insertGroup(int gid, const TTestSetting &setting)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("Insert into [group] ([GID],[Dir],[Num],[Mat],[HS],[Dev],"
                             "[Time]) values (?,?,?,?,?,?,?)"));
    q.addBindValue(gid);
    q.addBindValue(int(setting.Dir));
    q.addBindValue(int(setting.Num));
    q.addBindValue(StoredMaterial(setting));
    q.addBindValue(int(setting.HS));
    q.addBindValue(int(setting.Dev));
    q.addBindValue(toDate(setting.Time).toString(Qt::ISODate));
    return execInsert(q);
}

MeasurementDb::Written MeasurementDb::insertData(int gid, const TDataGroup &values, int count)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("Insert into [data] ([GID],[DID],[Data]) values (?,?,?)"));
    for (int k = 1; k <= count; ++k) {
        q.bindValue(0, gid);
        q.bindValue(1, k);
        q.bindValue(2, StoredValue(values.Values[static_cast<std::size_t>(k)]));
        if (const Written written = execInsert(q); written != Written::Rows)
            return written;
    }
    return Written::Rows;
}

MeasurementDb::Written MeasurementDb::insertInfo(int gid, const TGroupInfo &info,
                                                 const QString &savedAt)
{
    // A row left behind by a program that deleted the group without knowing the table gives
    // way to this one.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("Insert or replace into [GroupInfo] ([GID],[Part],[Lot],"
                             "[Location],[Operator],[Note],[SavedAt],[Record]) values "
                             "(?,?,?,?,?,?,?,?)"));
    q.addBindValue(gid);
    for (const std::string *field :
         {&info.Part, &info.Lot, &info.Location, &info.Operator, &info.Note})
        q.addBindValue(StoredText(*field));
    q.addBindValue(savedAt.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                     : QVariant(savedAt));
    q.addBindValue(info.Record > 0 ? QVariant(int(info.Record)) : QVariant());
    return execInsert(q);
}

bool MeasurementDb::commitSave()
{
    return exec(QStringLiteral("COMMIT"));
}

void MeasurementDb::abandonSave()
{
    rollback();
    // The tables and index made in this transaction went with it.
    m_infoReady = false;
    m_auditReady = false;
}

void MeasurementDb::failRowMissing()
{
    fail(tr("A statement of the save wrote no row."));
}

bool MeasurementDb::listGroups(QList<StoredGroup> &rows)
{
    rows.clear();
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    bool withInfo = false;
    if (!hasInfoTable(withInfo))
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(groupQuery(withInfo)))
        return failWith(q.lastError());
    while (q.next()) {
        if (hasAddressableGid(q))
            rows.append(readGroupRow(q, withInfo));
    }
    if (q.lastError().isValid()) {
        rows.clear();
        return failWith(q.lastError());
    }
    return true;
}

bool MeasurementDb::listGroups(const GroupFilter &filter, QList<StoredGroup> &rows,
                               qint64 &position, int limit, bool &atEnd)
{
    rows.clear();
    atEnd = true;
    limit = std::max(limit, 1);
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    bool withInfo = false;
    if (!hasInfoTable(withInfo))
        return false;
    const FilterClause clause = filterClause(filter, withInfo);
    // Text asked for in a file without GroupInfo: no group has any.
    if (clause.Impossible)
        return true;
    // The rowid is the table's own order, whatever the GID column holds. Text is looked for
    // in the GroupInfo rows, which are read in their own order (their GID; a file this
    // program made numbers its Group rows by their rowid, so the order is the same), each
    // finding its Group row by its key: no Group row without a GroupInfo row is read.
    const bool byInfo = !filter.Text.isEmpty();
    QString query = groupQuery(withInfo);
    if (byInfo) {
        query.replace(QStringLiteral("g.[rowid]"), QStringLiteral("i.[GID]"));
        query.replace(QStringLiteral(" from [group] g left join [GroupInfo] i on i.[GID]=g.[GID]"),
                      QStringLiteral(" from [GroupInfo] i cross join [group] g on "
                                     "g.[GID]=i.[GID]"));
    }
    const QString order = byInfo ? QStringLiteral("i.[GID]") : QStringLiteral("g.[rowid]");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(query + QStringLiteral(" where %1>?").arg(order) + clause.Sql
              + QStringLiteral(" order by %1 limit ?").arg(order));
    q.addBindValue(position);
    for (const QVariant &value : clause.Values)
        q.addBindValue(value);
    q.addBindValue(limit);
    if (!q.exec())
        return failWith(q.lastError());
    qint64 last = position;
    int read = 0;
    while (q.next()) {
        ++read;
        last = q.value(kRowIdColumn).toLongLong();
        if (!hasAddressableGid(q))
            continue;
        StoredGroup row = readGroupRow(q, withInfo);
        if (clause.takes(row.Info))
            rows.append(std::move(row));
    }
    if (q.lastError().isValid()) {
        rows.clear();
        return failWith(q.lastError());
    }
    position = last;
    atEnd = read < limit;
    return true;
}

bool MeasurementDb::dateRange(QDate &first, QDate &last)
{
    first = last = QDate();
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    // Dates are ISO text: the texts that begin with a digit, each end read from the index
    // GroupByTime on its own. Text another tool wrote there in words sorts after the digits.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
                "select (select min([Time]) from [group] where [Time]>='0' and [Time]<':'),"
                "(select max([Time]) from [group] where [Time]>='0' and [Time]<':')")))
        return failWith(q.lastError());
    if (q.next()) {
        first = parseStoredDate(q.value(0).toString());
        last = parseStoredDate(q.value(1).toString());
    }
    if (q.lastError().isValid())
        return failWith(q.lastError());
    // An end that does not read as a date leaves the range open.
    if (!first.isValid() || !last.isValid())
        first = last = QDate();
    return true;
}

bool MeasurementDb::loadGroup(int gid, LoadedGroup &group)
{
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    if (!ensureIntact())
        return false;
    // One read transaction: the group row, its values and its identification come from the
    // same state of the file.
    if (!exec(QStringLiteral("BEGIN")))
        return false;
    LoadedGroup loaded;
    const bool done = [&] {
        bool withInfo = false;
        if (!hasInfoTable(withInfo))
            return false;
        StoredGroup row;
        {
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            q.prepare(groupQuery(withInfo) + QStringLiteral(" where g.[GID]=?"));
            q.addBindValue(gid);
            if (!q.exec())
                return failWith(q.lastError());
            if (!q.next()) {
                if (q.lastError().isValid())
                    return failWith(q.lastError());
                return fail(tr("The group is no longer in the database."));
            }
            row = readGroupRow(q, withInfo);
        }
        if (!row.Date.isValid())
            return fail(
                    tr("The stored date \"%1\" of this group is not a date.").arg(row.TimeText));
        TDataGroup &record = loaded.Record;
        record = RecordOfStoredGroup(row);
        loaded.Info = row.Info;

        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("Select [Data] from Data where [GID]=? order by [DID]"));
        q.addBindValue(gid);
        if (!q.exec())
            return failWith(q.lastError());
        while (q.next()) {
            ++loaded.StoredValues;
            if (loaded.StoredValues <= kMaxValues) {
                bool ok = false;
                const double value = q.value(0).toDouble(&ok);
                if (!ok)
                    return fail(
                            tr("Value %1 of this group is not a number.").arg(loaded.StoredValues));
                record.Values[static_cast<std::size_t>(loaded.StoredValues)]
                        = static_cast<float>(value);
            }
        }
        if (q.lastError().isValid())
            return failWith(q.lastError());
        record.Count = static_cast<uint8_t>(std::min(loaded.StoredValues, kMaxValues));
        return readTrailOf(gid, loaded.Info);
    }();
    rollback(); // ends the read transaction; nothing was written
    if (!done)
        return false;
    group = loaded;
    return true;
}

bool MeasurementDb::deleteGroup(int gid)
{
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    if (!ensureIntact())
        return false;
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const bool done = [&] {
        bool withInfo = false;
        if (!hasInfoTable(withInfo))
            return false;
        QList<const char *> statements {"delete from [data] where [GID]=?",
                                        "delete from [group] where [GID]=?"};
        if (withInfo)
            statements.prepend("delete from [GroupInfo] where [GID]=?");
        for (const char *statement : statements) {
            QSqlQuery q(m_db);
            q.prepare(QString::fromLatin1(statement));
            q.addBindValue(gid);
            if (!q.exec())
                return failWith(q.lastError());
        }
        return AppendAuditEntry(*this, TAuditAction::Delete, QString::number(gid), QString(), -1,
                                AuditActor(), auditProgress())
               && exec(QStringLiteral("COMMIT"));
    }();
    if (!done) {
        rollback();
        m_auditReady = false;
    }
    return done;
}

bool MeasurementDb::readAllGroups(const GroupFilter &filter,
                                  const std::function<bool(const ExportedGroup &)> &each,
                                  const std::function<void(const UnreadableGroup &)> &unreadable)
{
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    bool withInfo = false;
    if (!hasInfoTable(withInfo))
        return false;
    const FilterClause clause = filterClause(filter, withInfo);
    // A reading of every group ends with the damage check of the whole file. A filter's takes
    // only its groups, however many the file holds, and never waits for the whole file to be
    // read: what SQLite finds on the pages it reads, and rows out of the order of their
    // numbers, tell its damage.
    const bool checkWhole = filter.isEmpty();
    // Text asked for in a file without GroupInfo: no group has any.
    if (clause.Impossible)
        return true;
    // One statement: the rows of one state of the file, in GID order, each group's values in
    // DID order after it. The file's own index (GID, DID) gives that order without sorting;
    // the GroupInfo row of each group is found by its key.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select g.[GID], typeof(g.[GID]), g.[Dir], g.[Num], g.[Mat], "
                             "g.[HS], g.[Dev], g.[Time], g.[rowid], d.[rowid], d.[Data]%1 from "
                             "[group] g%2 left join [data] d on d.[GID] = g.[GID] where 1%3 "
                             "order by g.[GID], g.[rowid], d.[DID]")
                      .arg(withInfo ? QLatin1Char(',') + kInfoColumns : QString(),
                           withInfo ? QStringLiteral(" left join [GroupInfo] i on "
                                                     "i.[GID] = g.[GID]")
                                    : QString(),
                           clause.Sql));
    for (const QVariant &value : clause.Values)
        q.addBindValue(value);
    if (!q.exec())
        return failWith(q.lastError());

    // A group row as it is read: the group, or why it cannot be exported, and how many group
    // rows share its number.
    struct Reading
    {
        qint64 RowId = 0;
        bool Whole = false;
        ExportedGroup Group;
        UnreadableGroup Fault;
        int Rows = 1;
    };
    const auto begin = [&q, withInfo]() {
        Reading r;
        r.RowId = q.value(8).toLongLong();
        const QVariant gid = q.value(0);
        const QString type = q.value(1).toString();
        r.Fault.GID = type == QLatin1String("text")
                              ? QLatin1Char('"') + shownText(gid.toString()) + QLatin1Char('"')
                              : gid.toString();
        if (type == QLatin1String("integer")) {
            r.Whole = true;
            r.Group.GID = gid.toLongLong();
        } else if (type == QLatin1String("real") && std::floor(gid.toDouble()) == gid.toDouble()
                   && std::fabs(gid.toDouble()) < 9.2e18) {
            r.Whole = true;
            r.Group.GID = qint64(gid.toDouble());
            r.Fault.GID = QString::number(r.Group.GID);
        } else if (type == QLatin1String("null")) {
            r.Fault.GID = QStringLiteral("NULL");
            r.Fault.Reason = tr("it has no number (GID)");
        } else {
            r.Fault.Reason = tr("its number (GID) is not a whole number");
        }
        if (!r.Whole)
            return r;
        r.Fault.GID = QString::number(r.Group.GID);
        StoredGroup row;
        row.Dir = StoredInt(q.value(2), kUnreadableCode);
        row.Num = StoredInt(q.value(3), kUnreadableCode);
        row.Mat = StoredInt(q.value(4), kUnreadableCode);
        row.HS = StoredInt(q.value(5), kUnreadableCode);
        row.Dev = StoredInt(q.value(6), kUnreadableCode);
        row.TimeText = q.value(7).toString();
        row.Date = parseStoredDate(row.TimeText);
        if (!row.Date.isValid())
            r.Fault.Reason = tr("its date \"%1\" is not a date").arg(shownText(row.TimeText));
        else
            r.Group.Group.Record = RecordOfStoredGroup(row);
        if (withInfo)
            r.Group.Group.Info = ReadStoredInfo(q, 11);
        return r;
    };

    // Each group is handed on once the next one has been read: a number that two group rows
    // share shows only then.
    std::optional<Reading> held;
    bool stopped = false;
    // The rows come in the order of their numbers: one that goes back comes from a damaged
    // file (rows out of order in its tree), and nothing more is handed on.
    bool outOfOrder = false;
    const auto handOn = [&] {
        if (!held)
            return;
        // A group the statement found only nearly (a letter of another case) and that does
        // not hold the text is none of the export's.
        const bool taken = clause.takes(held->Group.Group.Info);
        if (taken && held->Rows > 1)
            unreadable({held->Fault.GID,
                        tr("%1 group rows share its number (GID): their values cannot be told "
                           "apart")
                                .arg(held->Rows)});
        else if (taken && !held->Fault.Reason.isEmpty())
            unreadable(held->Fault);
        else if (taken && !each(held->Group))
            stopped = true;
        held.reset();
    };
    std::optional<qint64> lastWhole;
    const auto complete = [&](Reading &done) {
        if (done.Whole && lastWhole && done.Group.GID < *lastWhole) {
            outOfOrder = stopped = true;
            return;
        }
        if (done.Whole)
            lastWhole = done.Group.GID;
        if (held && held->Whole && done.Whole && held->Group.GID == done.Group.GID) {
            ++held->Rows;
            return;
        }
        handOn();
        held = std::move(done);
    };

    std::optional<Reading> current;
    while (!stopped && q.next()) {
        if (!current || current->RowId != q.value(8).toLongLong()) {
            if (current)
                complete(*current);
            current = begin();
        }
        // The left join gives one row without values for a group that has none.
        if (q.value(9).isNull())
            continue;
        LoadedGroup &group = current->Group.Group;
        ++group.StoredValues;
        if (group.StoredValues > kMaxValues || !current->Fault.Reason.isEmpty())
            continue;
        bool ok = false;
        const double value = q.value(10).toDouble(&ok);
        if (!ok) {
            current->Fault.Reason = tr("value %1 is not a number").arg(group.StoredValues);
            continue;
        }
        group.Record.Values[static_cast<std::size_t>(group.StoredValues)]
                = static_cast<float>(value);
        group.Record.Count = static_cast<uint8_t>(group.StoredValues);
    }
    if (q.lastError().isValid())
        return failWith(q.lastError());
    if (!stopped && current)
        complete(*current);
    if (!stopped)
        handOn();
    q.finish();
    if (outOfOrder) {
        if (checkWhole && !checkIntact())
            return false;
        return fail(tr("The database file %1 is damaged: its groups do not come in the order of "
                       "their numbers.")
                            .arg(QDir::toNativeSeparators(filePath())));
    }
    return stopped || !checkWhole || ensureIntact();
}

// ---- The audit trail

bool MeasurementDb::hasAuditTable(bool &present)
{
    present = m_auditReady;
    if (present)
        return true;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master where [type]='table' and "
                               "lower([name])='auditlog'"))
        || !q.next())
        return failWith(q.lastError());
    present = m_auditReady = q.value(0).toInt() > 0;
    return true;
}

bool MeasurementDb::createAuditTable()
{
    // Beside Group, Data and GroupInfo, which keep their shape; made in the transaction of the
    // first change this version records.
    if (!exec(QStringLiteral("CREATE TABLE IF NOT EXISTS [AuditLog] ([Seq] INTEGER NOT NULL "
                             "PRIMARY KEY, [Time] TEXT NOT NULL, [Actor] TEXT, [Action] TEXT NOT "
                             "NULL, [Target] TEXT, [Detail] TEXT, [Digest] TEXT, [Prev] TEXT NOT "
                             "NULL, [Hash] TEXT NOT NULL)"))
        || !exec(QStringLiteral("CREATE INDEX IF NOT EXISTS [AuditByTarget] ON [AuditLog] "
                                "([Target], [Seq])")))
        return false;
    m_auditReady = true;
    return true;
}

QSqlQuery *MeasurementDb::prepared(std::unique_ptr<QSqlQuery> &query, const QString &statement)
{
    if (!query) {
        query = std::make_unique<QSqlQuery>(m_db);
        query->setForwardOnly(true);
        if (!query->prepare(statement)) {
            failWith(query->lastError());
            query.reset();
            return nullptr;
        }
    }
    return query.get();
}

bool MeasurementDb::lastAuditEntry(AuditEntry &last, bool &none)
{
    QSqlQuery *q = prepared(m_lastEntry, AuditEntryQuery()
                                                 + QStringLiteral(" order by [Seq] desc "
                                                                  "limit 1"));
    if (!q)
        return false;
    if (!q->exec())
        return failWith(q->lastError());
    none = !q->next();
    if (none && q->lastError().isValid())
        return failWith(q->lastError());
    if (!none)
        last = AuditEntryOf(*q);
    q->finish();
    return true;
}

bool MeasurementDb::lastAuditEntryFor(const QString &target, AuditEntry &last, bool &none)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(AuditEntryQuery() + QStringLiteral(" where [Target]=? order by [Seq] desc limit 1"));
    q.addBindValue(target);
    if (!q.exec())
        return failWith(q.lastError());
    none = !q.next();
    if (none && q.lastError().isValid())
        return failWith(q.lastError());
    if (!none)
        last = AuditEntryOf(q);
    return true;
}

bool MeasurementDb::insertAuditEntries(const std::vector<AuditEntry> &entries)
{
    QSqlQuery *q = prepared(
            m_insertEntry,
            QStringLiteral("insert into [AuditLog] ([Seq],[Time],[Actor],[Action],[Target],"
                           "[Detail],[Digest],[Prev],[Hash]) values (?,?,?,?,?,?,?,?,?)"));
    if (!q)
        return false;
    for (const AuditEntry &e : entries) {
        q->bindValue(0, e.Seq);
        q->bindValue(1, e.Time);
        q->bindValue(2, e.Actor);
        q->bindValue(3, e.Action);
        q->bindValue(4, e.Target);
        q->bindValue(5, e.Detail);
        q->bindValue(6, e.Digest);
        q->bindValue(7, e.Prev);
        q->bindValue(8, e.Hash);
        if (!q->exec())
            return failWith(q->lastError());
    }
    return true;
}

bool MeasurementDb::readGroupRows(qint64 gid,
                                  const std::function<bool(const StoredGroupRows &)> &each)
{
    bool withInfo = false;
    if (!hasInfoTable(withInfo))
        return false;
    const QString where = gid >= 0 ? QStringLiteral(" where g.[GID]=?") : QString();
    const QString groupSql
            = QStringLiteral("select g.[GID],g.[Dir],g.[Num],g.[Mat],g.[HS],g.[Dev],g.[Time],")
              + (withInfo ? QStringLiteral("i.[GID] is not null,") + kInfoColumns
                                    + QStringLiteral(" from [group] g left join [GroupInfo] i "
                                                     "on i.[GID]=g.[GID]")
                          : QStringLiteral("0 from [group] g"))
              + where + QStringLiteral(" order by g.[GID]");
    const QString dataSql = QStringLiteral("select [GID],[DID],[Data] from [data]")
                            + (gid >= 0 ? QStringLiteral(" where [GID]=?") : QString())
                            + QStringLiteral(" order by [GID],[DID]");
    // One group, as every save reads its own back: the statements prepared once.
    QSqlQuery freshGroups(m_db);
    QSqlQuery freshData(m_db);
    QSqlQuery *groups = &freshGroups;
    QSqlQuery *data = &freshData;
    if (gid >= 0 && withInfo) {
        groups = prepared(m_groupRows, groupSql);
        data = prepared(m_dataRows, dataSql);
        if (!groups || !data)
            return false;
    } else {
        for (auto [query, sql] : {std::pair {groups, &groupSql}, std::pair {data, &dataSql}}) {
            query->setForwardOnly(true);
            if (!query->prepare(*sql))
                return failWith(query->lastError());
        }
    }
    if (gid >= 0) {
        groups->bindValue(0, gid);
        data->bindValue(0, gid);
    }
    if (!groups->exec())
        return failWith(groups->lastError());
    if (!data->exec())
        return failWith(data->lastError());
    const bool read = MergeGroupRows(*groups, *data, each);
    const QSqlError error = groups->lastError().isValid() ? groups->lastError() : data->lastError();
    groups->finish();
    data->finish();
    if (!read)
        return failWith(error);
    return true;
}

bool MeasurementDb::countGroups(qint64 &count)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select count(*) from [group]")) || !q.next())
        return failWith(q.lastError());
    count = q.value(0).toLongLong();
    return true;
}

bool MeasurementDb::beginReading()
{
    if (!m_open)
        return fail(tr("The measurement database is not open."));
    return exec(QStringLiteral("BEGIN"));
}

void MeasurementDb::endReading()
{
    rollback();
}

bool MeasurementDb::readAuditEntries(const std::function<bool(const AuditEntry &)> &each)
{
    bool present = false;
    if (!hasAuditTable(present))
        return false;
    if (!present)
        return true;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(AuditEntryQuery() + QStringLiteral(" order by [Seq]")) || !EachAuditEntry(q, each))
        return failWith(q.lastError());
    return true;
}
