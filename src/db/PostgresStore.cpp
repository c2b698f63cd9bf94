// SPDX-License-Identifier: GPL-3.0-or-later
#include "PostgresStore.h"
#include "SaveTransaction.h"

#include "ServerSocket.h"
#include "StoredRecord.h"

#include <DateTime.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Connection names are unique per instance, so that two stores never share or close each
// other's connection.
QString nextConnectionName()
{
    static int counter = 0;
    return QStringLiteral("postgresql#%1").arg(++counter);
}

// A value in libpq's connection string: quoted, with backslashes and quotes escaped.
QString quotedSetting(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// What libpq says, without the address it repeats ("connection to server at ... failed: ")
// and the severity, in one line.
QString reasonOf(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.startsWith(QLatin1String("connection to server"))) {
        const qsizetype failed = text.indexOf(QLatin1String(" failed: "));
        if (failed >= 0)
            text = text.mid(failed + 9);
    }
    text.remove(QLatin1String("FATAL:  "));
    text.remove(QLatin1String("ERROR:  "));
    return text.simplified();
}

// libpq's connection behind Qt's driver; nullptr when there is none.
PGconn *connectionOf(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    // Qt names the type by libpq's struct (pg_conn*); its documentation by the typedef.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0
            && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// A connection the server ended (SQLSTATE class 08, or the server shutting down), or one that
// broke without a word from the server: libpq's own failure, which carries no SQLSTATE (the
// server's errors always do), or a connection libpq knows is bad. The messages are never
// read: libpq and the server say them in the system's language.
bool isLostConnection(const QSqlError &error, PGconn *connection)
{
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return true;
    if (!code.isEmpty())
        return false;
    return !error.databaseText().trimmed().isEmpty() || !connection
           || PQstatus(connection) == CONNECTION_BAD;
}

// The SQLSTATE in a message libpq built with PQERRORS_VERBOSE ("SEVERITY:  28P01: ..."); the
// last one when it tried several addresses. Empty when the server sent none.
QString sqlStateOf(const QString &message)
{
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5}): "));
    QString found;
    for (const QRegularExpressionMatch &match : code.globalMatch(message))
        found = match.captured(1);
    return found;
}

// The columns each table must have, with the type the server names.
struct Column
{
    const char *name;
    const char *type;
};
struct TableShape
{
    const char *name;
    std::initializer_list<Column> columns;
};
const TableShape kTables[] = {
        {"Group",
         {{"GID", "integer"},
          {"Dir", "integer"},
          {"Num", "integer"},
          {"Mat", "integer"},
          {"HS", "integer"},
          {"Dev", "integer"},
          {"Time", "date"}}},
        {"Data", {{"GID", "integer"}, {"DID", "integer"}, {"Data", "double precision"}}},
        {"GroupInfo",
         {{"GID", "integer"},
          {"Part", "text"},
          {"Lot", "text"},
          {"Location", "text"},
          {"Operator", "text"},
          {"Note", "text"},
          {"SavedAt", "timestamp without time zone"},
          {"Record", "integer"}}},
};

// The statements that create the tables, in one transaction; the README lists them for an
// administrator who creates them for a role that may not.
const char *const kCreateStatements[] = {
        "CREATE TABLE \"Group\" (\"GID\" integer PRIMARY KEY, \"Dir\" integer, \"Num\" integer, "
        "\"Mat\" integer, \"HS\" integer, \"Dev\" integer, \"Time\" date)",
        "CREATE TABLE \"Data\" (\"GID\" integer NOT NULL, \"DID\" integer NOT NULL, \"Data\" "
        "double precision)",
        "CREATE INDEX \"DataByGroup\" ON \"Data\" (\"GID\", \"DID\")",
        "CREATE TABLE \"GroupInfo\" (\"GID\" integer PRIMARY KEY, \"Part\" text, \"Lot\" text, "
        "\"Location\" text, \"Operator\" text, \"Note\" text, \"SavedAt\" timestamp, "
        "\"Record\" integer)",
        "CREATE INDEX \"GroupByTime\" ON \"Group\" (\"Time\", \"Dev\", \"Dir\", \"Mat\", "
        "\"HS\")",
};

// The Group row g and the GroupInfo row i beside it (columns 7 to 13; NULL where the group
// has none). "SavedAt" is read as the text the program writes: UTC, ISO 8601 with a Z.
const QString kGroupColumns = QStringLiteral(
        "select g.\"GID\", g.\"Dir\", g.\"Num\", g.\"Mat\", g.\"HS\", g.\"Dev\", g.\"Time\", "
        "i.\"Part\", i.\"Lot\", i.\"Location\", i.\"Operator\", i.\"Note\", "
        "to_char(i.\"SavedAt\", 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), i.\"Record\"");
const QString kGroupTables
        = QStringLiteral(" from \"Group\" g left join \"GroupInfo\" i on i.\"GID\" = g.\"GID\"");
// The first of the GroupInfo columns, and the first column after them.
constexpr int kFirstInfoColumn = 7;
constexpr int kAfterGroupColumns = 14;

// The conditions of a filter on g and i, each beginning with " and ", and their values in the
// order they are bound: nothing the operator gives becomes part of a statement's text.
struct FilterClause
{
    QString Sql;
    QVariantList Values;
    // The text the rows found must hold, checked again here where the pattern stood for a
    // letter with a wildcard; empty when every row found holds it.
    QString Recheck;

    bool takes(const TGroupInfo &info) const
    {
        return Recheck.isEmpty() || InfoHoldsText(info, Recheck);
    }
};

FilterClause filterClause(const GroupFilter &filter)
{
    FilterClause c;
    if (filter.Since.isValid()) {
        c.Sql += QStringLiteral(" and g.\"Time\" >= ?::date");
        c.Values << filter.Since.toString(Qt::ISODate);
    }
    if (filter.Until.isValid()) {
        c.Sql += QStringLiteral(" and g.\"Time\" <= ?::date");
        c.Values << filter.Until.toString(Qt::ISODate);
    }
    if (filter.Probe >= 0) {
        c.Sql += QStringLiteral(" and g.\"Dev\" = ?::integer");
        c.Values << filter.Probe;
    }
    if (!filter.Materials.isEmpty()) {
        QStringList numbers;
        for (const int material : filter.Materials)
            numbers << QString::number(material);
        c.Sql += QStringLiteral(" and g.\"Mat\" = any (?::integer[])");
        c.Values << QLatin1Char('{') + numbers.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    if (filter.Scale >= 0) {
        c.Sql += QStringLiteral(" and g.\"HS\" = ?::integer");
        c.Values << filter.Scale;
    }
    if (!filter.Text.isEmpty()) {
        // ILIKE with %, _ and \ escaped: nothing in the text is a wildcard. A letter whose
        // case the server's locale might not fold stands as _ and the rows are checked again.
        bool recheck = false;
        const QString pattern = TextPattern(filter.Text, recheck);
        QStringList found;
        for (const char *field : {"Part", "Lot", "Location", "Operator", "Note"}) {
            found << QStringLiteral("i.\"%1\" ilike ?::text").arg(QLatin1String(field));
            c.Values << pattern;
        }
        c.Sql += QStringLiteral(" and (%1)").arg(found.join(QStringLiteral(" or ")));
        if (recheck)
            c.Recheck = filter.Text;
    }
    return c;
}

StoredGroup readGroupRow(const QSqlQuery &q)
{
    StoredGroup row;
    row.GID = StoredInt(q.value(0), 0);
    row.Dir = StoredInt(q.value(1), kUnreadableCode);
    row.Num = StoredInt(q.value(2), kUnreadableCode);
    row.Mat = StoredInt(q.value(3), kUnreadableCode);
    row.HS = StoredInt(q.value(4), kUnreadableCode);
    row.Dev = StoredInt(q.value(5), kUnreadableCode);
    const QVariant time = q.value(6);
    row.Date = time.isNull() ? QDate() : time.toDate();
    row.TimeText = row.Date.isValid() ? row.Date.toString(Qt::ISODate) : QString();
    row.Info = ReadStoredInfo(q, kFirstInfoColumn);
    return row;
}

} // namespace

// An operation talking to the server: armed on its first call, so that it ends within the
// deadline; nested operations (an open inside a save) keep the outer one's.
class PostgresStore::Call
{
public:
    explicit Call(PostgresStore &store)
        : m_store(store)
    {
        m_store.armCall();
    }
    ~Call() { m_store.endCall(); }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    // The caller's own work between two pieces (an export writing its rows) is not the server's.
    void pause() { m_store.m_watchdog.disarm(); }
    void resume() { m_store.m_watchdog.arm(std::chrono::milliseconds(m_store.m_deadlineMs)); }

private:
    PostgresStore &m_store;
};

PostgresStore::PostgresStore(const DatabaseLocation &location, int deadlineMs)
    : m_location(location)
    , m_connection(nextConnectionName())
    , m_deadlineMs(std::max(deadlineMs, 1))
{ }

void PostgresStore::armCall()
{
    if (m_calls++ == 0)
        m_watchdog.arm(std::chrono::milliseconds(m_deadlineMs));
}

void PostgresStore::endCall()
{
    if (--m_calls > 0)
        return;
    m_watchdog.disarm();
    // A deadline that passed just as the last answer came leaves a socket shut down.
    if (m_watchdog.fired())
        m_reopen = true;
}

PostgresStore::FailureKind PostgresStore::failureKind() const
{
    switch (m_failure) {
    case Failure::NoAnswer:
        return FailureKind::NoAnswer;
    case Failure::GroupRefused:
        return FailureKind::GroupRefused;
    default:
        return FailureKind::Other;
    }
}

PostgresStore::~PostgresStore()
{
    close();
}

QString PostgresStore::databaseText() const
{
    return tr("database \"%1\" on the server %2").arg(m_location.database, m_location.serverText());
}

QString PostgresStore::roleText() const
{
    return m_location.user.isEmpty() ? tr("the default role") : m_location.user;
}

bool PostgresStore::needsPassword() const
{
    return m_failure == Failure::NoPassword
           || (m_failure == Failure::AuthenticationFailed && m_triedOperatorPassword);
}

void PostgresStore::setPassword(const QString &password)
{
    m_password = password;
    m_triedOperatorPassword = false;
    // A connection made without it is kept; the next one uses it.
}

void PostgresStore::close()
{
    m_open = false;
    m_reopen = false;
    m_highest.reset();
    m_insertGroup.reset();
    m_insertData.reset();
    m_insertInfo.reset();
    m_duplicate.reset();
    m_lastEntry.reset();
    m_insertEntry.reset();
    m_auditReady = false;
    // The watchdog lets go of the socket before it is closed and its number given to another.
    m_watchdog.watch(-1);
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool PostgresStore::fail(Failure failure, const QString &text)
{
    m_failure = failure;
    m_error = text;
    return false;
}

bool PostgresStore::failWith(const QSqlError &error)
{
    const QString reason = reasonOf(error);
    const QString code = error.nativeErrorCode();
    if (m_watchdog.fired()) {
        m_reopen = true;
        return fail(Failure::NoAnswer,
                    tr("The database server %1 did not answer within %2 s, so the connection "
                       "to it was given up.")
                            .arg(m_location.serverText(),
                                 QString::number(m_deadlineMs / 1000.0, 'g', 3)));
    }
    // A value the server cannot take (class 22, data exception): the connection is sound,
    // and the next group may go through.
    if (code.startsWith(QLatin1String("22")))
        return fail(Failure::GroupRefused,
                    tr("The %1 refused a value: %2").arg(databaseText(), reason));
    // After an error the next operation connects anew, so a connection that broke (a server
    // restarted, a network gone) is replaced without the operator's doing.
    m_reopen = true;
    if (isLostConnection(error, connectionOf(m_db)))
        return fail(Failure::ConnectionLost,
                    tr("The connection to the database server %1 was lost: %2")
                            .arg(m_location.serverText(), reason));
    if (code == QLatin1String("42501"))
        return fail(Failure::MissingPrivilege, tr("The role %1 may not do this in the %2: %3")
                                                       .arg(roleText(), databaseText(), reason));
    return fail(Failure::Other, tr("The %1 reported an error: %2").arg(databaseText(), reason));
}

QList<QPair<QString, QString>> PostgresStore::sessionSettings() const
{
    // The connection gives up on a server that does not answer; a save gives up on a table
    // another station holds too long; a network that goes away is noticed within seconds, by
    // the station and by the server; and the server ends a session that stays silent inside a
    // transaction as long as the program waits for the server, so that a station gone in the
    // middle of a save does not keep the table's lock from the other stations.
    const QString serverSide
            = QStringLiteral("-c lock_timeout=%1 -c idle_in_transaction_session_timeout=%2 "
                             "-c tcp_keepalives_idle=15 -c tcp_keepalives_interval=5 "
                             "-c tcp_keepalives_count=3 -c tcp_user_timeout=30000")
                      .arg(kLockTimeoutMs)
                      .arg(m_deadlineMs);
    QList<QPair<QString, QString>> settings {
            {QStringLiteral("connect_timeout"), QString::number(m_connectTimeoutS)},
            {QStringLiteral("application_name"), QStringLiteral("Quorval")},
            {QStringLiteral("options"), serverSide},
            {QStringLiteral("keepalives_idle"), QStringLiteral("15")},
            {QStringLiteral("keepalives_interval"), QStringLiteral("5")},
            {QStringLiteral("keepalives_count"), QStringLiteral("3")},
            {QStringLiteral("tcp_user_timeout"), QStringLiteral("30000")},
    };
    settings += m_location.tls;
    return settings;
}

PostgresStore::Failure PostgresStore::diagnoseConnection(QString &code) const
{
    // A second attempt through libpq itself, asked for the server's codes in its messages
    // (PQERRORS_VERBOSE) before it starts: the driver's attempt gives the messages alone, in
    // the system's language.
    QList<QPair<QString, QString>> settings;
    const QString host
            = m_location.socketFolder.isEmpty() ? m_location.host : m_location.socketFolder;
    if (!host.isEmpty())
        settings.append({QStringLiteral("host"), host});
    if (m_location.port > 0)
        settings.append({QStringLiteral("port"), QString::number(m_location.port)});
    settings.append({QStringLiteral("dbname"), m_location.database});
    if (!m_location.user.isEmpty())
        settings.append({QStringLiteral("user"), m_location.user});
    if (!m_password.isEmpty())
        settings.append({QStringLiteral("password"), m_password});
    settings += sessionSettings();
    std::vector<QByteArray> texts;
    for (const auto &[key, value] : settings)
        texts.insert(texts.end(), {key.toUtf8(), value.toUtf8()});
    std::vector<const char *> keys;
    std::vector<const char *> values;
    for (std::size_t i = 0; i < texts.size(); i += 2) {
        keys.push_back(texts[i].constData());
        values.push_back(texts[i + 1].constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    const std::unique_ptr<PGconn, decltype(&PQfinish)> attempt(
            PQconnectStartParams(keys.data(), values.data(), 0), &PQfinish);
    if (!attempt)
        return Failure::Other;
    PQsetErrorVerbosity(attempt.get(), PQERRORS_VERBOSE);
    QElapsedTimer clock;
    clock.start();
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (PQstatus(attempt.get()) != CONNECTION_BAD && state != PGRES_POLLING_OK
           && state != PGRES_POLLING_FAILED) {
        const qint64 left = qint64(m_connectTimeoutS) * 1000 - clock.elapsed();
        const int socket = PQsocket(attempt.get());
        if (left <= 0 || socket < 0
            || !WaitForSocket(socket, state == PGRES_POLLING_WRITING, int(left)))
            return Failure::Unreachable;
        state = PQconnectPoll(attempt.get());
    }
    // The server let this one in: whatever stopped the first has passed (a server that was
    // starting up); told as a server not to be reached at that moment.
    if (PQstatus(attempt.get()) == CONNECTION_OK)
        return Failure::Unreachable;
    if (PQconnectionNeedsPassword(attempt.get()))
        return Failure::NoPassword;
    code = sqlStateOf(QString::fromUtf8(PQerrorMessage(attempt.get())));
    // 28P01 a wrong password, 28000 a role or an address the server does not let in.
    if (code == QLatin1String("28P01") || code == QLatin1String("28000"))
        return Failure::AuthenticationFailed;
    if (code == QLatin1String("3D000"))
        return Failure::NoSuchDatabase;
    if (code == QLatin1String("42501"))
        return Failure::MissingPrivilege;
    // No word from the server (no address takes the connection, none answers, the connection
    // closes), or a server starting or shutting down.
    if (code.isEmpty() || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P03"))
        return Failure::Unreachable;
    return Failure::Other;
}

bool PostgresStore::failToConnect(const QSqlError &error, qint64 waitedMs)
{
    const QString reason = reasonOf(error);
    const QString server = m_location.serverText();
    const bool operatorPassword = !m_password.isEmpty();
    // A server that let the whole connect timeout pass is not asked again.
    QString code;
    const Failure failure = waitedMs >= qint64(m_connectTimeoutS) * 1000 - 250
                                    ? Failure::Unreachable
                                    : diagnoseConnection(code);
    switch (failure) {
    case Failure::NoPassword:
        return fail(Failure::NoPassword,
                    tr("The database server %1 asks for the password of %2, and none is "
                       "available. Put it into the environment variable PGPASSWORD or into the "
                       "file ~/.pgpass (one line: host:port:database:user:password, readable by "
                       "you alone; on Windows %APPDATA%\\postgresql\\pgpass.conf).")
                            .arg(server, roleText()));
    case Failure::AuthenticationFailed:
        m_triedOperatorPassword = operatorPassword;
        // A password the operator typed that the server refused is not tried again.
        m_password.clear();
        return fail(Failure::AuthenticationFailed,
                    tr("The database server %1 refused the login of %2: authentication failed "
                       "(%3).")
                            .arg(server, roleText(), reason));
    case Failure::NoSuchDatabase:
        return fail(Failure::NoSuchDatabase,
                    tr("The database server %1 has no database \"%2\" (%3).")
                            .arg(server, m_location.database, reason));
    case Failure::MissingPrivilege:
        return fail(Failure::MissingPrivilege,
                    tr("The database server %1 does not let %2 use the database \"%3\": a "
                       "privilege is missing (%4).")
                            .arg(server, roleText(), m_location.database, reason));
    case Failure::Unreachable:
        return fail(Failure::Unreachable,
                    tr("The database server %1 cannot be reached (%2).").arg(server, reason));
    default:
        return fail(Failure::Other,
                    tr("The database server %1 refused the connection (%2).").arg(server, reason));
    }
}

bool PostgresStore::connect()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return fail(Failure::Other,
                    tr("Qt's PostgreSQL driver is not installed (Debian package "
                       "libqt6sql6-psql), so the database server %1 cannot be used.")
                            .arg(m_location.serverText()));
    }
    m_db.setHostName(m_location.socketFolder.isEmpty() ? m_location.host : m_location.socketFolder);
    if (m_location.port > 0)
        m_db.setPort(m_location.port);
    m_db.setDatabaseName(m_location.database);
    m_db.setUserName(m_location.user);
    m_db.setPassword(m_password);
    QStringList options;
    for (const auto &[key, value] : sessionSettings())
        options << key + QLatin1Char('=') + quotedSetting(value);
    m_db.setConnectOptions(options.join(QLatin1Char(';')));
    QElapsedTimer clock;
    clock.start();
    if (!m_db.open()) {
        const qint64 waited = clock.elapsed();
        const QSqlError error = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return failToConnect(error, waited);
    }
    // The operation under way gets its whole deadline on the new connection.
    PGconn *connection = connectionOf(m_db);
    m_watchdog.watch(connection ? PQsocket(connection) : -1);
    if (m_calls > 0)
        m_watchdog.arm(std::chrono::milliseconds(m_deadlineMs));
    return true;
}

bool PostgresStore::exec(QSqlQuery &query)
{
    if (!query.exec())
        return failWith(query.lastError());
    return true;
}

bool PostgresStore::exec(const QString &statement)
{
    QSqlQuery q(m_db);
    if (!q.exec(statement))
        return failWith(q.lastError());
    return true;
}

void PostgresStore::rollback()
{
    // A trail made in the transaction goes with it.
    m_auditReady = false;
    // A connection that broke or was given up has no transaction left to end.
    PGconn *connection = connectionOf(m_db);
    if (!connection || PQstatus(connection) == CONNECTION_BAD)
        return;
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("ROLLBACK"));
}

bool PostgresStore::begin(bool readOnly)
{
    // A read sees one state of the tables throughout.
    return exec(readOnly ? QStringLiteral("START TRANSACTION ISOLATION LEVEL REPEATABLE READ READ "
                                          "ONLY")
                         : QStringLiteral("BEGIN"));
}

PostgresStore::Tables PostgresStore::checkTables(bool readOnly)
{
    // The catalogue, not information_schema: that lists only the tables the role may use.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
                "select c.relname, c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), "
                "has_table_privilege(c.oid, 'SELECT'), has_table_privilege(c.oid, 'INSERT'), "
                "has_table_privilege(c.oid, 'DELETE'), exists (select 1 from pg_catalog.pg_index "
                "i where i.indrelid = c.oid and i.indisunique and i.indnatts = 1 and i.indkey[0] "
                "= a.attnum), current_schema(), current_user, has_database_privilege("
                "current_database(), 'CONNECT') from pg_catalog.pg_class c join "
                "pg_catalog.pg_namespace n on n.oid = c.relnamespace join pg_catalog.pg_attribute "
                "a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped where n.nspname "
                "= current_schema() and c.relname in ('Group', 'Data', "
                "'GroupInfo')"))) {
        failWith(q.lastError());
        return Tables::Faulty;
    }
    struct Found
    {
        bool present = false;
        QString kind;
        QMap<QString, QString> columns;
        QStringList uniqueColumns;
        bool select = false, insert = false, remove = false;
    };
    QMap<QString, Found> found;
    QString role;
    while (q.next()) {
        Found &table = found[q.value(0).toString()];
        table.present = true;
        table.kind = q.value(1).toString();
        table.columns.insert(q.value(2).toString(), q.value(3).toString());
        if (q.value(7).toBool())
            table.uniqueColumns << q.value(2).toString();
        table.select = q.value(4).toBool();
        table.insert = q.value(5).toBool();
        table.remove = q.value(6).toBool();
        role = q.value(9).toString();
    }
    if (q.lastError().isValid()) {
        failWith(q.lastError());
        return Tables::Faulty;
    }
    if (found.isEmpty())
        return Tables::None;
    for (const TableShape &shape : kTables) {
        const QString name = QLatin1String(shape.name);
        const Found table = found.value(name);
        if (!table.present) {
            fail(Failure::OtherShape,
                 tr("The %1 has the table \"%2\" but no table \"%3\": it holds something else, "
                    "or was set up only in part.")
                         .arg(databaseText(), found.firstKey(), name));
            return Tables::Faulty;
        }
        if (table.kind != QLatin1String("r") && table.kind != QLatin1String("p")) {
            fail(Failure::OtherShape,
                 tr("\"%1\" in the %2 is not a table.").arg(name, databaseText()));
            return Tables::Faulty;
        }
        for (const Column &column : shape.columns) {
            const QString columnName = QLatin1String(column.name);
            const QString wanted = QLatin1String(column.type);
            if (!table.columns.contains(columnName)) {
                fail(Failure::OtherShape,
                     tr("The table \"%1\" of the %2 has another shape: it has no column \"%3\".")
                             .arg(name, databaseText(), columnName));
                return Tables::Faulty;
            }
            if (table.columns.value(columnName) != wanted) {
                fail(Failure::OtherShape,
                     tr("The table \"%1\" of the %2 has another shape: its column \"%3\" is %4, "
                        "not %5.")
                             .arg(name, databaseText(), columnName, table.columns.value(columnName),
                                  wanted));
                return Tables::Faulty;
            }
        }
        // Group numbers are unique: the save's lock relies on the key to refuse a second row
        // of a number another tool might write; a group has one GroupInfo row.
        if (name != QLatin1String("Data") && !table.uniqueColumns.contains(QLatin1String("GID"))) {
            fail(Failure::OtherShape,
                 tr("The table \"%1\" of the %2 has another shape: its column \"GID\" is not "
                    "its primary key.")
                         .arg(name, databaseText()));
            return Tables::Faulty;
        }
        const struct
        {
            bool held;
            const char *privilege;
        } privileges[]
                = {{table.select, "SELECT"}, {table.insert, "INSERT"}, {table.remove, "DELETE"}};
        for (const auto &privilege : privileges) {
            if (privilege.held || (readOnly && qstrcmp(privilege.privilege, "SELECT") != 0))
                continue;
            fail(Failure::MissingPrivilege,
                 tr("The role %1 lacks the %2 privilege on the table \"%3\" of the %4. An "
                    "administrator grants it once: GRANT SELECT, INSERT, DELETE ON \"Group\", "
                    "\"Data\", \"GroupInfo\" TO %1;")
                         .arg(role, QLatin1String(privilege.privilege), name, databaseText()));
            return Tables::Faulty;
        }
    }
    return Tables::Complete;
}

bool PostgresStore::createTables()
{
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("select has_schema_privilege(current_schema(), 'CREATE'), "
                                   "current_schema(), current_user"))
            || !q.next())
            return failWith(q.lastError());
        if (q.value(1).isNull())
            return fail(Failure::MissingPrivilege,
                        tr("The %1 has no schema to keep the tables in (its search_path names "
                           "none that exists).")
                                .arg(databaseText()));
        if (!q.value(0).toBool())
            return fail(Failure::MissingPrivilege,
                        tr("The %1 has no measurement tables yet, and the role %2 may not create "
                           "them: it lacks the CREATE privilege on the schema \"%3\". An "
                           "administrator creates them once with the statements the README "
                           "lists under \"Shared database\".")
                                .arg(databaseText(), q.value(2).toString(), q.value(1).toString()));
    }
    if (!begin(false))
        return false;
    for (const char *statement : kCreateStatements) {
        if (!exec(QString::fromLatin1(statement))) {
            rollback();
            return false;
        }
    }
    return exec(QStringLiteral("COMMIT"));
}

PostgresStore::OpenResult PostgresStore::open(IntegrityCheck, Access access)
{
    if (m_open && !m_reopen && access == m_access && m_db.isOpen()) {
        m_error.clear();
        m_failure = Failure::None;
        return OpenResult::Opened;
    }
    const Call call(*this);
    close();
    m_error.clear();
    m_failure = Failure::None;
    m_access = access;
    if (!connect())
        return OpenResult::Failed;
    const bool readOnly = access == Access::ReadOnly;
    bool created = false;
    switch (checkTables(readOnly)) {
    case Tables::Complete:
        break;
    case Tables::Faulty:
        close();
        return OpenResult::Failed;
    case Tables::None:
        if (readOnly) {
            fail(Failure::OtherShape,
                 tr("The %1 holds no measurement tables (\"Group\", \"Data\" and "
                    "\"GroupInfo\").")
                         .arg(databaseText()));
            close();
            return OpenResult::Failed;
        }
        created = createTables();
        // Another station may have created them at the same moment: then they are there now.
        if (!created
            && (m_failure != Failure::Other || checkTables(readOnly) != Tables::Complete)) {
            close();
            return OpenResult::Failed;
        }
        break;
    }
    m_open = true;
    m_reopen = false;
    m_error.clear();
    m_failure = Failure::None;
    return created ? OpenResult::Created : OpenResult::Opened;
}

bool PostgresStore::reconnect()
{
    const Access access = m_access;
    const OpenResult result = open(IntegrityCheck::OnOpen, access);
    if (result == OpenResult::Opened || result == OpenResult::Created)
        return true;
    // Still the caller's store: the next operation tries again.
    m_open = true;
    m_reopen = true;
    return false;
}

bool PostgresStore::ready()
{
    if (!m_open)
        return fail(Failure::Other, tr("The measurement database is not open."));
    if (m_reopen)
        return reconnect();
    return true;
}

bool PostgresStore::queryDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                                   int record, int &gid)
{
    gid = 0;
    count = std::clamp(count, 0, kMaxValues);
    // One statement: the candidates by the index GroupByTime, their readings compared as
    // stored (two decimals, as whole hundredths) in DID order, count included.
    QSqlQuery *duplicate = prepared(
            m_duplicate,
            QStringLiteral(
                    "select g.\"GID\" from \"Group\" g where g.\"Time\" = ?::date and g.\"Dev\" = "
                    "?::integer and g.\"Dir\" = ?::integer and g.\"Mat\" = ?::integer and "
                    "g.\"HS\" = ?::integer and (?::integer = 0 or exists (select 1 from "
                    "\"GroupInfo\" i where i.\"GID\" = g.\"GID\" and i.\"Record\" = ?::integer)) "
                    "and array(select round(d.\"Data\" * 100)::bigint from \"Data\" d where "
                    "d.\"GID\" = g.\"GID\" order by d.\"DID\") = ?::bigint[] order by g.\"GID\" "
                    "limit 1"));
    if (!duplicate)
        return false;
    QStringList hundredths;
    for (int k = 1; k <= count; ++k)
        hundredths << QString::number(
                std::llround(StoredValue(values.Values[std::size_t(k)]) * 100.0));
    QSqlQuery &q = *duplicate;
    const TCalendarDate date = DaysToDate(setting.Time);
    q.bindValue(0, QDate(date.Year, date.Month, date.Day).toString(Qt::ISODate));
    q.bindValue(1, int(setting.Dev));
    q.bindValue(2, int(setting.Dir));
    q.bindValue(3, StoredMaterial(setting));
    q.bindValue(4, int(setting.HS));
    q.bindValue(5, record);
    q.bindValue(6, record);
    q.bindValue(7, QLatin1Char('{') + hundredths.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (!exec(q))
        return false;
    if (q.next())
        gid = StoredInt(q.value(0), 0);
    if (q.lastError().isValid())
        return failWith(q.lastError());
    q.finish();
    return true;
}

bool PostgresStore::findDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                                  int record, int &gid)
{
    gid = 0;
    const Call call(*this);
    if (!ready())
        return false;
    return queryDuplicate(setting, values, count, record, gid);
}

PostgresStore::SaveResult PostgresStore::save(const TTestSetting &setting, const TDataGroup &values,
                                              int count, const TGroupInfo &info,
                                              DuplicateCheck check, bool keepSavedAt,
                                              const AuditChange &audit, SaveReceipt *receipt)
{
    count = std::clamp(count, 0, kMaxValues);
    // The time of the save as the program writes it (UTC, seconds); a copy keeps the one it
    // was saved at first.
    const QString savedAt = keepSavedAt ? QString::fromStdString(info.SavedAt)
                                        : QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // What the server would refuse, or take for something else ("now" for a time), is told
    // before anything is sent.
    if (const QString unstorable = UnstorableInfo(info, keepSavedAt); !unstorable.isEmpty()) {
        fail(Failure::GroupRefused, unstorable);
        return SaveResult::Failed;
    }
    const Call call(*this);
    // A connection that broke while it lay idle (a server restarted overnight) shows at the
    // first statement, before anything of the group was sent: connect anew and go on.
    bool begun = false;
    for (int attempt = 0; attempt < 2 && !begun; ++attempt) {
        if (!ready())
            return SaveResult::Failed;
        begun = begin(false);
        if (!begun && m_failure != Failure::ConnectionLost)
            return SaveResult::Failed;
    }
    if (!begun)
        return SaveResult::Failed;

    return RunSave(*this, setting, values, count, info, check, savedAt, audit, receipt);
}

bool PostgresStore::lockForSave()
{
    // The lock lets other stations read but not save until this transaction ends, so the
    // highest number read here is still the highest when the new one is inserted, and a group
    // found not stored yet is not stored by another station meanwhile.
    return exec(QStringLiteral("LOCK TABLE \"Group\" IN SHARE ROW EXCLUSIVE MODE"));
}

// The statement of a save on this connection, prepared at its first use.
QSqlQuery *PostgresStore::prepared(std::unique_ptr<QSqlQuery> &query, const QString &statement)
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

PostgresStore::Written PostgresStore::execInsert(QSqlQuery &q, int rows)
{
    if (!exec(q))
        return Written::Failed;
    return q.numRowsAffected() == rows ? Written::Rows : Written::Missing;
}

bool PostgresStore::nextGid(int &gid)
{
    QSqlQuery *highest = prepared(m_highest, QStringLiteral("select max(\"GID\") from \"Group\""));
    if (!highest || !exec(*highest))
        return false;
    gid = 1;
    if (highest->next() && !highest->value(0).isNull()) {
        const qlonglong value = highest->value(0).toLongLong();
        if (value >= std::numeric_limits<int>::max())
            return fail(Failure::Other, tr("The database holds no free group number."));
        gid = static_cast<int>(std::max<qlonglong>(value, 0)) + 1;
    }
    highest->finish();
    return true;
}

PostgresStore::Written PostgresStore::insertGroup(int gid, const TTestSetting &setting)
{
    QSqlQuery *group = prepared(
            m_insertGroup,
            QStringLiteral("insert into \"Group\" (\"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", "
                           "\"Dev\", \"Time\") values (?, ?, ?, ?, ?, ?, ?)"));
    if (!group)
        return Written::Failed;
    group->bindValue(0, gid);
    group->bindValue(1, int(setting.Dir));
    group->bindValue(2, int(setting.Num));
    group->bindValue(3, StoredMaterial(setting));
    group->bindValue(4, int(setting.HS));
    group->bindValue(5, int(setting.Dev));
    const TCalendarDate date = DaysToDate(setting.Time);
    group->bindValue(6, QDate(date.Year, date.Month, date.Day));
    return execInsert(*group, 1);
}

PostgresStore::Written PostgresStore::insertData(int gid, const TDataGroup &values, int count)
{
    if (count == 0)
        return Written::Rows;
    // All values in one statement: one array, each element with its position as DID.
    QSqlQuery *data = prepared(
            m_insertData,
            QStringLiteral("insert into \"Data\" (\"GID\", \"DID\", \"Data\") select ?::integer, "
                           "v.k, v.x from unnest(?::double precision[]) with ordinality as v(x, "
                           "k)"));
    if (!data)
        return Written::Failed;
    QStringList numbers;
    for (int k = 1; k <= count; ++k)
        numbers << QString::number(StoredValue(values.Values[std::size_t(k)]), 'f', 2);
    data->bindValue(0, gid);
    data->bindValue(1, QLatin1Char('{') + numbers.join(QLatin1Char(',')) + QLatin1Char('}'));
    return execInsert(*data, count);
}

PostgresStore::Written PostgresStore::insertInfo(int gid, const TGroupInfo &info,
                                                 const QString &savedAt)
{
    {
        // A row left behind by a tool that deleted the group without knowing the table gives
        // way to this one (a delete, so that the role needs no UPDATE privilege).
        QSqlQuery stale(m_db);
        stale.prepare(QStringLiteral("delete from \"GroupInfo\" where \"GID\" = ?::integer"));
        stale.addBindValue(gid);
        if (!exec(stale))
            return Written::Failed;
    }
    QSqlQuery *row = prepared(
            m_insertInfo,
            QStringLiteral("insert into \"GroupInfo\" (\"GID\", \"Part\", \"Lot\", \"Location\", "
                           "\"Operator\", \"Note\", \"SavedAt\", \"Record\") values (?::integer, "
                           "?::text, ?::text, ?::text, ?::text, ?::text, ?::timestamp, "
                           "?::integer)"));
    if (!row)
        return Written::Failed;
    row->bindValue(0, gid);
    int column = 1;
    for (const std::string *field :
         {&info.Part, &info.Lot, &info.Location, &info.Operator, &info.Note})
        row->bindValue(column++, StoredText(*field));
    // Stored without its zone: the column holds UTC.
    QString stamp = savedAt;
    if (stamp.endsWith(QLatin1Char('Z')))
        stamp.chop(1);
    row->bindValue(6, stamp.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(stamp));
    row->bindValue(7, info.Record > 0 ? QVariant(int(info.Record)) : QVariant());
    return execInsert(*row, 1);
}

bool PostgresStore::commitSave()
{
    return exec(QStringLiteral("COMMIT"));
}

void PostgresStore::abandonSave()
{
    rollback();
}

void PostgresStore::failRowMissing()
{
    fail(Failure::Other, tr("A statement of the save wrote no row."));
}

bool PostgresStore::listGroups(const GroupFilter &filter, QList<StoredGroup> &rows,
                               qint64 &position, int limit, bool &atEnd)
{
    rows.clear();
    atEnd = true;
    limit = std::max(limit, 1);
    const Call call(*this);
    if (!ready())
        return false;
    const FilterClause clause = filterClause(filter);
    // The key's order: the first rows come from the index at once, however large the table.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(kGroupColumns + kGroupTables + QStringLiteral(" where g.\"GID\" > ?::bigint")
              + clause.Sql + QStringLiteral(" order by g.\"GID\" limit ?::integer"));
    q.addBindValue(position);
    for (const QVariant &value : clause.Values)
        q.addBindValue(value);
    q.addBindValue(limit);
    if (!exec(q))
        return false;
    int read = 0;
    qint64 last = position;
    while (q.next()) {
        ++read;
        StoredGroup row = readGroupRow(q);
        last = row.GID;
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

bool PostgresStore::dateRange(QDate &first, QDate &last)
{
    first = last = QDate();
    const Call call(*this);
    if (!ready())
        return false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select min(\"Time\"), max(\"Time\") from \"Group\""));
    if (!exec(q))
        return false;
    if (q.next() && !q.value(0).isNull() && !q.value(1).isNull()) {
        first = q.value(0).toDate();
        last = q.value(1).toDate();
    }
    if (q.lastError().isValid())
        return failWith(q.lastError());
    return true;
}

bool PostgresStore::loadGroup(int gid, LoadedGroup &group)
{
    const Call call(*this);
    if (!ready())
        return false;
    // One statement: the group row, its identification and its values from one state of the
    // tables.
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(kGroupColumns + QStringLiteral(", d.\"DID\", d.\"Data\"") + kGroupTables
              + QStringLiteral(" left join \"Data\" d on d.\"GID\" = g.\"GID\" where g.\"GID\" = "
                               "?::integer order by d.\"DID\""));
    q.addBindValue(gid);
    if (!exec(q))
        return false;
    LoadedGroup loaded;
    bool found = false;
    while (q.next()) {
        if (!found) {
            found = true;
            const StoredGroup row = readGroupRow(q);
            if (!row.Date.isValid())
                return fail(Failure::Other, tr("This group has no date."));
            loaded.Record = RecordOfStoredGroup(row);
            loaded.Info = row.Info;
        }
        if (q.value(kAfterGroupColumns).isNull())
            continue; // a group without values
        ++loaded.StoredValues;
        if (loaded.StoredValues > kMaxValues)
            continue;
        if (q.value(kAfterGroupColumns + 1).isNull())
            return fail(Failure::Other,
                        tr("Value %1 of this group is not a number.").arg(loaded.StoredValues));
        loaded.Record.Values[std::size_t(loaded.StoredValues)]
                = static_cast<float>(q.value(kAfterGroupColumns + 1).toDouble());
    }
    if (q.lastError().isValid())
        return failWith(q.lastError());
    if (!found)
        return fail(Failure::Other, tr("The group is no longer in the database."));
    loaded.Record.Count = static_cast<uint8_t>(std::min(loaded.StoredValues, kMaxValues));
    // Beside it, its number and its last entry in the trail, for the report's page.
    q.finish();
    AuditEntry last;
    bool none = true;
    if (!LastGroupEntry(*this, gid, last, none))
        return false;
    loaded.Info.Gid = gid;
    if (!none) {
        loaded.Info.TrailSeq = last.Seq;
        loaded.Info.TrailHash = last.Hash.toStdString();
    }
    group = loaded;
    return true;
}

bool PostgresStore::deleteGroup(int gid)
{
    const Call call(*this);
    if (!ready() || !begin(false))
        return false;
    const bool done = [&] {
        // The save's lock: the trail's next entry is read and written by one station at a time.
        if (!lockForSave())
            return false;
        for (const char *statement : {"delete from \"GroupInfo\" where \"GID\" = ?::integer",
                                      "delete from \"Data\" where \"GID\" = ?::integer",
                                      "delete from \"Group\" where \"GID\" = ?::integer"}) {
            QSqlQuery q(m_db);
            q.prepare(QString::fromLatin1(statement));
            q.addBindValue(gid);
            if (!exec(q))
                return false;
        }
        return AppendAuditEntry(*this, TAuditAction::Delete, QString::number(gid), QString(), -1,
                                AuditActor(), auditProgress())
               && exec(QStringLiteral("COMMIT"));
    }();
    if (!done)
        rollback();
    return done;
}

bool PostgresStore::readAllGroups(const GroupFilter &filter,
                                  const std::function<bool(const ExportedGroup &)> &each,
                                  const std::function<void(const UnreadableGroup &)> &unreadable)
{
    Call call(*this);
    if (!ready() || !begin(true))
        return false;
    // The reading may wait on its reader (a pipe, another database) as long as that takes:
    // a read transaction holds no lock a save needs, so the server lets it stay idle.
    if (!exec(QStringLiteral("SET LOCAL idle_in_transaction_session_timeout = 0"))) {
        rollback();
        return false;
    }
    const FilterClause clause = filterClause(filter);
    // The groups in pieces by their key, each with its identification and values, all in one
    // read transaction (one state of the tables): memory stays flat whatever the number of
    // groups, and every statement takes its values bound.
    constexpr int kPieceGroups = 500;
    const bool done = [&] {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(kGroupColumns
                       + QStringLiteral(", d.\"DID\", d.\"Data\" from (select "
                                        "g.\"GID\"")
                       + kGroupTables + QStringLiteral(" where g.\"GID\" > ?::bigint") + clause.Sql
                       + QStringLiteral(" order by g.\"GID\" limit ?::integer) k join \"Group\" g "
                                        "on g.\"GID\" = k.\"GID\" left join \"GroupInfo\" i on "
                                        "i.\"GID\" = g.\"GID\" left join \"Data\" d on d.\"GID\" "
                                        "= g.\"GID\" order by g.\"GID\", d.\"DID\"")))
            return failWith(q.lastError());
        qint64 position = kFirstListPosition;
        std::optional<ExportedGroup> held;
        UnreadableGroup fault;
        bool stopped = false;
        const auto handOn = [&] {
            if (!held)
                return;
            // A group found by the pattern alone that does not hold the text is not taken.
            const bool taken = clause.takes(held->Group.Info);
            call.pause();
            if (taken && !fault.Reason.isEmpty())
                unreadable(fault);
            else if (taken && !each(*held))
                stopped = true;
            call.resume();
            held.reset();
        };
        while (!stopped) {
            int column = 0;
            q.bindValue(column++, position);
            for (const QVariant &value : clause.Values)
                q.bindValue(column++, value);
            q.bindValue(column, kPieceGroups);
            if (!exec(q))
                return false;
            int groups = 0;
            while (!stopped && q.next()) {
                const qint64 gid = q.value(0).toLongLong();
                if (!held || held->GID != gid) {
                    ++groups;
                    position = gid;
                    handOn();
                    if (stopped)
                        break;
                    held = ExportedGroup();
                    held->GID = gid;
                    fault = {QString::number(gid), QString()};
                    const StoredGroup row = readGroupRow(q);
                    held->Group.Info = row.Info;
                    if (!row.Date.isValid())
                        fault.Reason = tr("it has no date");
                    else
                        held->Group.Record = RecordOfStoredGroup(row);
                }
                if (q.value(kAfterGroupColumns).isNull())
                    continue; // a group without values
                LoadedGroup &group = held->Group;
                ++group.StoredValues;
                if (group.StoredValues > kMaxValues || !fault.Reason.isEmpty())
                    continue;
                if (q.value(kAfterGroupColumns + 1).isNull()) {
                    fault.Reason = tr("value %1 is not a number").arg(group.StoredValues);
                    continue;
                }
                group.Record.Values[std::size_t(group.StoredValues)]
                        = static_cast<float>(q.value(kAfterGroupColumns + 1).toDouble());
                group.Record.Count = static_cast<uint8_t>(group.StoredValues);
            }
            if (q.lastError().isValid())
                return failWith(q.lastError());
            q.finish();
            if (groups < kPieceGroups)
                break;
        }
        if (!stopped)
            handOn();
        return true;
    }();
    // Nothing was written: the read transaction ends either way.
    rollback();
    return done;
}

// ---- The audit trail

namespace {

// The trail's table, made by the station in the transaction of its first change, or by an
// administrator (README, "Shared database") for a role that may not create tables.
const char *const kCreateAuditStatement
        = "CREATE TABLE \"AuditLog\" (\"Seq\" bigint PRIMARY KEY, \"Time\" text NOT NULL, "
          "\"Actor\" text, \"Action\" text NOT NULL, \"Target\" text, \"Detail\" text, "
          "\"Digest\" text, \"Prev\" text NOT NULL, \"Hash\" text NOT NULL)";

const char *const kCreateAuditIndexStatement
        = "CREATE INDEX \"AuditByTarget\" ON \"AuditLog\" (\"Target\", \"Seq\")";

} // namespace

bool PostgresStore::hasAuditTable(bool &present)
{
    // Asked once a connection: every save asks.
    present = m_auditReady;
    if (present)
        return true;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select to_regclass(quote_ident(current_schema()) || "
                               "'.\"AuditLog\"') is not null"))
        || !q.next())
        return failWith(q.lastError());
    present = m_auditReady = q.value(0).toBool();
    return true;
}

bool PostgresStore::createAuditTable()
{
    {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("select has_schema_privilege(current_schema(), 'CREATE'), "
                                   "current_user"))
            || !q.next())
            return failWith(q.lastError());
        if (!q.value(0).toBool())
            return fail(Failure::MissingPrivilege,
                        tr("The %1 has no audit trail yet, and the role %2 may not create it. An "
                           "administrator runs once: %3; GRANT SELECT, INSERT ON \"AuditLog\" TO "
                           "%2;")
                                .arg(databaseText(), q.value(1).toString(),
                                     QString::fromLatin1(kCreateAuditStatement)
                                             + QStringLiteral("; ")
                                             + QString::fromLatin1(kCreateAuditIndexStatement)));
    }
    m_auditReady = exec(QString::fromLatin1(kCreateAuditStatement))
                   && exec(QString::fromLatin1(kCreateAuditIndexStatement));
    return m_auditReady;
}

bool PostgresStore::lastAuditEntryFor(const QString &target, AuditEntry &last, bool &none)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(AuditEntryQuery()
              + QStringLiteral(" where \"Target\" = ?::text order by \"Seq\" desc limit 1"));
    q.addBindValue(target);
    if (!exec(q))
        return false;
    none = !q.next();
    if (!none)
        last = AuditEntryOf(q);
    return true;
}

bool PostgresStore::lastAuditEntry(AuditEntry &last, bool &none)
{
    QSqlQuery *q = prepared(m_lastEntry,
                            AuditEntryQuery() + QStringLiteral(" order by \"Seq\" desc limit 1"));
    if (!q || !exec(*q))
        return false;
    none = !q->next();
    if (!none)
        last = AuditEntryOf(*q);
    q->finish();
    return true;
}

bool PostgresStore::insertAuditEntries(const std::vector<AuditEntry> &entries)
{
    QSqlQuery *q = prepared(
            m_insertEntry,
            QStringLiteral("insert into \"AuditLog\" (\"Seq\", \"Time\", \"Actor\", \"Action\", "
                           "\"Target\", \"Detail\", \"Digest\", \"Prev\", \"Hash\") values "
                           "(?::bigint, ?::text, ?::text, ?::text, ?::text, ?::text, ?::text, "
                           "?::text, ?::text)"));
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
        if (!exec(*q))
            return false;
    }
    return true;
}

bool PostgresStore::readGroupRows(qint64 gid,
                                  const std::function<bool(const StoredGroupRows &)> &each)
{
    // One statement, read as it streams: each group with its Data rows in one text column
    // ("DID:Data,..." in DID order, ~ for a NULL), since a second statement cannot run while
    // the first is being read.
    QSqlQuery groups(m_db);
    groups.setForwardOnly(true);
    groups.prepare(
            QStringLiteral("select g.\"GID\", g.\"Dir\", g.\"Num\", g.\"Mat\", g.\"HS\", "
                           "g.\"Dev\", to_char(g.\"Time\", 'YYYY-MM-DD'), i.\"GID\" is not null, "
                           "i.\"Part\", i.\"Lot\", i.\"Location\", i.\"Operator\", i.\"Note\", "
                           "to_char(i.\"SavedAt\", 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), "
                           "i.\"Record\", (select string_agg(coalesce(d.\"DID\"::text, '~') || "
                           "':' || coalesce(d.\"Data\"::text, '~'), ',' order by d.\"DID\") from "
                           "\"Data\" d where d.\"GID\" = g.\"GID\") from \"Group\" g left join "
                           "\"GroupInfo\" i on i.\"GID\" = g.\"GID\"")
            + (gid >= 0 ? QStringLiteral(" where g.\"GID\" = ?::integer") : QString())
            + QStringLiteral(" order by g.\"GID\""));
    if (gid >= 0)
        groups.addBindValue(gid);
    if (!exec(groups))
        return false;
    const auto field = [](const QString &text) {
        return text == QLatin1String("~") ? QVariant() : QVariant(text);
    };
    while (groups.next()) {
        StoredGroupRows rows;
        if (!GroupRowsOf(groups, rows))
            continue;
        const QString data = groups.value(15).toString();
        if (!data.isEmpty()) {
            for (const QString &pair : data.split(QLatin1Char(','))) {
                const qsizetype colon = pair.indexOf(QLatin1Char(':'));
                rows.Data.append({field(pair.left(colon)), field(pair.mid(colon + 1))});
            }
        }
        if (!each(rows))
            return true;
    }
    if (groups.lastError().isValid())
        return failWith(groups.lastError());
    return true;
}

bool PostgresStore::countGroups(qint64 &count)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select count(*) from \"Group\"")) || !q.next())
        return failWith(q.lastError());
    count = q.value(0).toLongLong();
    return true;
}

bool PostgresStore::beginReading()
{
    return ready() && begin(true);
}

void PostgresStore::endReading()
{
    rollback();
}

bool PostgresStore::readAuditEntries(const std::function<bool(const AuditEntry &)> &each)
{
    bool present = false;
    if (!hasAuditTable(present))
        return false;
    if (!present)
        return true;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(AuditEntryQuery() + QStringLiteral(" order by \"Seq\""))
        || !EachAuditEntry(q, each))
        return failWith(q.lastError());
    return true;
}
