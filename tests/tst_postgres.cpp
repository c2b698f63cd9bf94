// SPDX-License-Identifier: GPL-3.0-or-later
// What only a server has: logging in, a server that cannot be used and why, the privileges of
// a role, tables of another shape, the TLS settings of the URL, and stations saving at once.
// The store's own behaviour runs against the server in tst_store, a server that goes away in
// tst_postgresfaults.

#include <DatabaseLocation.h>
#include <DateTime.h>
#include <PostgresStore.h>
#include <fakes/PostgresServer.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <clocale>
#include <memory>
#include <signal.h>

namespace {

using Result = MeasurementStore::OpenResult;
using Failure = PostgresStore::Failure;

// The connect timeout the rules give: every failure must be told within it.
constexpr qint64 kConnectTimeoutMs = 5000;

// Returns null when the URL does not parse, after logging the parser's message, so a test with a
// bad URL fails on the dereference that follows rather than silently.
std::unique_ptr<PostgresStore> storeAt(const QString &url)
{
    DatabaseLocation location;
    QString error;
    if (!ParseDatabaseLocation(url, location, error)) {
        qWarning() << error;
        return nullptr;
    }
    return std::make_unique<PostgresStore>(location);
}

// Saves one group holding a single value at index 1 and reports whether the store said Saved; on
// any other result the store's error text goes to the test log so the failing check shows why.
bool saveOne(MeasurementStore &store, float value, int *gid = nullptr)
{
    TTestSetting s;
    s.Num = 1;
    s.HS = 1;
    s.Time = DateToDays(2024, 3, 1);
    TDataGroup g;
    g.Values[1] = value;
    g.Count = 1;
    // When gid is given, the store writes the new group's number into it; the privilege test
    // relies on that to see that the first saved group gets number 1.
    const bool saved = store.saveGroup(s, g, 1, gid) == MeasurementStore::SaveResult::Saved;
    if (!saved)
        qWarning() << store.errorText();
    return saved;
}

// The statements the README gives an administrator for a role that may not create tables.
const QStringList kAdministratorStatements {
        R"(CREATE TABLE "Group" ("GID" integer PRIMARY KEY, "Dir" integer, "Num" integer, "Mat" integer, "HS" integer, "Dev" integer, "Time" date))",
        R"(CREATE TABLE "Data" ("GID" integer NOT NULL, "DID" integer NOT NULL, "Data" double precision))",
        R"(CREATE INDEX "DataByGroup" ON "Data" ("GID", "DID"))",
        R"(CREATE TABLE "GroupInfo" ("GID" integer PRIMARY KEY, "Part" text, "Lot" text, "Location" text, "Operator" text, "Note" text, "SavedAt" timestamp, "Record" integer))",
        R"(CREATE INDEX "GroupByTime" ON "Group" ("Time", "Dev", "Dir", "Mat", "HS"))",
};
// The audit trail's, as the README gives them (%1: the stations' role).
const QStringList kAuditStatements {
        R"(CREATE TABLE "AuditLog" ("Seq" bigint PRIMARY KEY, "Time" text NOT NULL, "Actor" text, "Action" text NOT NULL, "Target" text, "Detail" text, "Digest" text, "Prev" text NOT NULL, "Hash" text NOT NULL))",
        R"(CREATE INDEX "AuditByTarget" ON "AuditLog" ("Target", "Seq"))",
        R"(GRANT SELECT, INSERT ON "AuditLog" TO %1)",
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment
{
public:
    // A null value unsets the variable, while a non-null value, even an empty one, sets it; tests
    // pass QByteArray() to make libpq find no password at all.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // m_had tells an unset variable from one set to an empty value, so the destructor restores
    // exactly the earlier state, including removing a variable the test introduced.
    ~ScopedEnvironment()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; every caller passes a string
    // literal.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class TestPostgres : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void aWrongPasswordIsToldAtOnce();
    void withoutAPasswordTheOperatorsIsAskedForAndKeptForTheRun();
    void aPgpassFileGivesThePassword();
    void anUnreachableServerIsToldWithinTheConnectTimeout_data();
    void anUnreachableServerIsToldWithinTheConnectTimeout();
    void aServerThatNeverAnswersIsGivenUpAfterTheConnectTimeout();
    void aMissingDatabaseIsNamed();
    void eachFailureIsToldByItsCauseWhateverTheLanguage_data();
    void eachFailureIsToldByItsCauseWhateverTheLanguage();
    void aRoleThatMayNotCreateTheTablesIsToldWhichPrivilegeIsMissing();
    void tablesOfAnotherShapeAreRefusedAndLeftAlone_data();
    void tablesOfAnotherShapeAreRefusedAndLeftAlone();
    void theTlsSettingsOfTheUrlReachTheDriver_data();
    void theTlsSettingsOfTheUrlReachTheDriver();
    void fourStationsSavingAtOnceNeverShareANumberNorLoseAValue();
    void aStationStoppedInsideASaveHoldsTheOthersNoLongerThanItsDeadline();

private:
    // Stays unusable when no test server is running, in which case initTestCase skips every test
    // of the run.
    PostgresServer m_server;
    QTemporaryDir m_dir;
};

void TestPostgres::initTestCase()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    QVERIFY(m_dir.isValid());
    // No password file of the machine's user takes part: each test says where the password is.
    qputenv("PGPASSFILE", m_dir.filePath(QStringLiteral("no-pgpass")).toUtf8());
    qputenv("PGPASSWORD", m_server.password.toUtf8());
}

void TestPostgres::init()
{
    // Each test starts from the server's own password, whatever an earlier test set before failing
    // halfway.
    qputenv("PGPASSWORD", m_server.password.toUtf8());
}

// The failure must arrive well inside the connect timeout, be classed as an authentication
// failure, name the server's socket folder, and never echo the password that was tried.
void TestPostgres::aWrongPasswordIsToldAtOnce()
{
    ScopedEnvironment password("PGPASSWORD", "not the password");
    auto store = storeAt(m_server.url(m_server.database));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(store->open(), Result::Failed);
    QVERIFY(clock.elapsed() < kConnectTimeoutMs);
    QCOMPARE(store->failure(), Failure::AuthenticationFailed);
    QVERIFY(!store->isOpen());
    // Not the operator's password: asking for one would not help.
    QVERIFY(!store->needsPassword());
    const QString text = store->errorText();
    QVERIFY2(text.contains(m_server.socketFolder), qPrintable(text));
    QVERIFY2(text.contains("authentication failed"), qPrintable(text));
    QVERIFY2(!text.contains("not the password"), qPrintable(text));
}

void TestPostgres::withoutAPasswordTheOperatorsIsAskedForAndKeptForTheRun()
{
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    // A null QByteArray unsets PGPASSWORD, and PGPASSFILE already names a missing file, so libpq
    // has no password from any source.
    ScopedEnvironment password("PGPASSWORD", QByteArray());
    auto store = storeAt(database.url());
    QCOMPARE(store->open(), Result::Failed);
    QCOMPARE(store->failure(), Failure::NoPassword);
    QVERIFY(store->needsPassword());
    const QString text = store->errorText();
    QVERIFY2(text.contains(m_server.socketFolder), qPrintable(text));
    QVERIFY2(text.contains("PGPASSWORD") && text.contains("~/.pgpass"), qPrintable(text));

    // A wrong one typed by the operator: refused, asked for again.
    store->setPassword(QStringLiteral("typo"));
    QCOMPARE(store->open(), Result::Failed);
    QCOMPARE(store->failure(), Failure::AuthenticationFailed);
    QVERIFY(store->needsPassword());
    QVERIFY2(!store->errorText().contains("typo"), qPrintable(store->errorText()));

    store->setPassword(m_server.password);
    QVERIFY(store->open() != Result::Failed);
    QVERIFY(!store->needsPassword());
    QVERIFY(saveOne(*store, 400.0f));
    // Kept for the run: a new connection (after the server dropped this one) needs no asking.
    ServerProbe probe(m_server, m_server.database);
    // Ends every backend of this database that carries the application name 'Quorval'; the single
    // "true" row shows the store held exactly one connection, which is now gone.
    QCOMPARE(probe.rows(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                       "where application_name = 'Quorval' and datname = '%1'")
                                .arg(database.name())),
             QStringList({"true"}));
    // This save must reconnect on its own, using the password set above rather than the
    // environment, which still has none.
    QVERIFY(saveOne(*store, 401.0f));
    // The text of any earlier failure must not reveal the password now held for the run.
    QVERIFY(!store->errorText().contains(m_server.password));
}

void TestPostgres::aPgpassFileGivesThePassword()
{
    ScopedEnvironment password("PGPASSWORD", QByteArray());
    const QString path = m_dir.filePath(QStringLiteral("pgpass"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A libpq password file line is host:port:database:user:password; the stars match any host,
    // port and database, so only the user must agree.
    file.write(QStringLiteral("*:*:*:%1:%2\n").arg(m_server.user, m_server.password).toUtf8());
    file.close();
    // libpq ignores a password file others may read.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    ScopedEnvironment passFile("PGPASSFILE", path.toUtf8());
    auto store = storeAt(m_server.url(m_server.database));
    QVERIFY2(store->open() != Result::Failed, qPrintable(store->errorText()));
}

void TestPostgres::anUnreachableServerIsToldWithinTheConnectTimeout_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("server");
    // A folder that exists but holds no server socket, so libpq fails to connect at once instead
    // of waiting for a timeout.
    const QString empty = m_dir.filePath(QStringLiteral("no-server-here"));
    QDir().mkpath(empty);
    QTest::newRow("no server at the socket")
            << QStringLiteral("postgresql://quorval@/quorval?host=%1").arg(empty) << empty;
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QTest::newRow("a port nothing listens on")
            << QStringLiteral("postgresql://quorval@127.0.0.1:%1/quorval").arg(port)
            << QStringLiteral("127.0.0.1:%1").arg(port);
}

void TestPostgres::anUnreachableServerIsToldWithinTheConnectTimeout()
{
    QFETCH(QString, url);
    QFETCH(QString, server);
    auto store = storeAt(url);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(store->open(), Result::Failed);
    // Both ways of being unreachable must be reported well inside the connect timeout, not only
    // after it runs out.
    QVERIFY(clock.elapsed() < kConnectTimeoutMs);
    QCOMPARE(store->failure(), Failure::Unreachable);
    const QString text = store->errorText();
    QVERIFY2(text.contains(server) && text.contains("cannot be reached"), qPrintable(text));
    // The operations that follow are refused at once, not tried on a half-open store.
    TDataGroup group;
    // A save after a failed open returns Failed straight away; the store never tries it on the
    // failed connection.
    QCOMPARE(store->saveGroup(TTestSetting(), group, 0), MeasurementStore::SaveResult::Failed);
}

void TestPostgres::aServerThatNeverAnswersIsGivenUpAfterTheConnectTimeout()
{
    // Accepts the connection (the system does it) and never says a word.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    auto store = storeAt(
            QStringLiteral("postgresql://quorval@127.0.0.1:%1/quorval").arg(silent.serverPort()));
    // libpq's shortest timeout, so that the test waits 2 s rather than the program's 5.
    store->setConnectTimeout(2);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(store->open(), Result::Failed);
    const qint64 waited = clock.elapsed();
    // At least 1.5 s shows that the timeout of 2 s was really waited out; the upper bound of 10 s
    // keeps a store that ignores the setting from passing.
    QVERIFY2(waited >= 1500 && waited < 2 * kConnectTimeoutMs, qPrintable(QString::number(waited)));
    QCOMPARE(store->failure(), Failure::Unreachable);
    QVERIFY2(store->errorText().contains("timeout"), qPrintable(store->errorText()));
}

void TestPostgres::aMissingDatabaseIsNamed()
{
    auto store = storeAt(m_server.url(QStringLiteral("no_such_database")));
    QCOMPARE(store->open(), Result::Failed);
    QCOMPARE(store->failure(), Failure::NoSuchDatabase);
    QVERIFY2(store->errorText().contains("\"no_such_database\""), qPrintable(store->errorText()));
    QVERIFY2(store->errorText().contains(m_server.socketFolder), qPrintable(store->errorText()));
}

void TestPostgres::eachFailureIsToldByItsCauseWhateverTheLanguage_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("failure");
    const QString empty = m_dir.filePath(QStringLiteral("no-server-here"));
    QDir().mkpath(empty);
    const QByteArray password = m_server.password.toUtf8();
    QTest::newRow("no server at the address")
            << QStringLiteral("postgresql://quorval@/quorval?host=%1").arg(empty) << password
            << int(Failure::Unreachable);
    QTest::newRow("a wrong password")
            << m_server.url(m_server.database) << QByteArray("not the password")
            << int(Failure::AuthenticationFailed);
    // A role the server does not know is classed with a wrong password, as an authentication
    // failure.
    QTest::newRow("a role the server does not know")
            << m_server.url(m_server.database, QStringLiteral("nobody_here")) << password
            << int(Failure::AuthenticationFailed);
    QTest::newRow("no password") << m_server.url(m_server.database) << QByteArray()
                                 << int(Failure::NoPassword);
    QTest::newRow("no such database") << m_server.url(QStringLiteral("no_such_database"))
                                      << password << int(Failure::NoSuchDatabase);
}

void TestPostgres::eachFailureIsToldByItsCauseWhateverTheLanguage()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, password);
    QFETCH(int, failure);
    // libpq and the C library speak Chinese, as on a Chinese system.
    ScopedEnvironment language("LANGUAGE", "zh_CN");
    // The current message locale is saved so that the scope guard can restore it even when a
    // QCOMPARE returns early from the test.
    const QByteArray locale = std::setlocale(LC_MESSAGES, nullptr);
    QVERIFY(std::setlocale(LC_MESSAGES, "C.UTF-8"));
    const auto restore
            = qScopeGuard([&locale] { std::setlocale(LC_MESSAGES, locale.constData()); });
    ScopedEnvironment given("PGPASSWORD", password);
    auto store = storeAt(url);
    QCOMPARE(store->open(), Result::Failed);
    // The cause is told by the Failure value, not by matching message text, so it must come out
    // right while libpq's messages are in Chinese.
    QCOMPARE(int(store->failure()), failure);
    // libpq's reason, where the message repeats it, is Chinese indeed.
    const QString text = store->errorText();
    // The no-password row is skipped here; its text is expected elsewhere to name PGPASSWORD and
    // ~/.pgpass.
    if (store->failure() != Failure::NoPassword)
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))),
                 qPrintable(text));
}

void TestPostgres::aRoleThatMayNotCreateTheTablesIsToldWhichPrivilegeIsMissing()
{
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    ScopedEnvironment password("PGPASSWORD", m_server.stationPassword.toUtf8());
    // Each call makes a fresh store for the station role and opens it; the store travels in the
    // pair so that its failure and error text can be read afterwards.
    const auto openAsStation = [&] {
        auto store = storeAt(database.url(m_server.station));
        return std::make_pair(store->open(), std::move(store));
    };
    {
        // At first no tables exist and the station role may not create them in the public schema,
        // so the open fails and names that privilege, the schema, the role and the README.
        auto [result, store] = openAsStation();
        QCOMPARE(result, Result::Failed);
        QCOMPARE(store->failure(), Failure::MissingPrivilege);
        const QString text = store->errorText();
        QVERIFY2(text.contains("CREATE privilege") && text.contains("\"public\"")
                         && text.contains(m_server.station) && text.contains("README"),
                 qPrintable(text));
    }
    ServerProbe owner(m_server, database.name());
    // The failed open created no table, not even one of the three.
    QCOMPARE(owner.count("select count(*) from pg_class where relname in ('Group', 'Data', "
                         "'GroupInfo')"),
             0);

    // The administrator creates the tables once; each privilege the role lacks is named.
    for (const QString &statement : kAdministratorStatements)
        QVERIFY(owner.exec(statement));
    // The privileges are granted in the order SELECT, INSERT, DELETE; after each failed open the
    // missing one is granted, so the next open must name the next privilege in the list.
    const struct
    {
        const char *missing;
        const char *grant;
    } steps[] = {{"SELECT", "GRANT SELECT ON \"Group\", \"Data\", \"GroupInfo\" TO %1"},
                 {"INSERT", "GRANT INSERT ON \"Group\", \"Data\", \"GroupInfo\" TO %1"},
                 {"DELETE", "GRANT DELETE ON \"Group\", \"Data\", \"GroupInfo\" TO %1"}};
    for (const auto &step : steps) {
        auto [result, store] = openAsStation();
        QCOMPARE(result, Result::Failed);
        QCOMPARE(store->failure(), Failure::MissingPrivilege);
        QVERIFY2(store->errorText().contains(QStringLiteral("%1 privilege").arg(step.missing)),
                 qPrintable(store->errorText()));
        QVERIFY(owner.exec(QString::fromLatin1(step.grant).arg(m_server.station)));
    }
    // With all three privileges and the tables already there, the open reports Opened rather than
    // Created.
    auto [result, store] = openAsStation();
    QCOMPARE(result, Result::Opened);
    int gid = 0;
    // Nothing is saved without its entry in the audit trail, which the role may not create
    // either: the statements to run are named, and nothing is stored.
    QVERIFY(!saveOne(*store, 512.3f, &gid));
    QCOMPARE(store->failure(), Failure::MissingPrivilege);
    const QString text = store->errorText();
    QVERIFY2(text.contains(R"(CREATE TABLE "AuditLog")")
                     && text.contains(R"(CREATE INDEX "AuditByTarget")")
                     && text.contains(R"(GRANT SELECT, INSERT ON "AuditLog" TO )"
                                      + m_server.station),
             qPrintable(text));
    // The refused save left no group behind, so the group and its audit entry are stored together
    // or not at all.
    QCOMPARE(owner.count("select count(*) from \"Group\""), 0);
    for (const QString &statement : kAuditStatements)
        QVERIFY(owner.exec(statement.arg(m_server.station)));
    QVERIFY(saveOne(*store, 512.3f, &gid));
    // The first group saved in the new database gets number 1.
    QCOMPARE(gid, 1);
    // The station may add to the trail but never rewrite it.
    QCOMPARE(owner.count(QStringLiteral("select count(*) from information_schema.role_table_grants "
                                        "where table_name = 'AuditLog' and grantee = '%1' and "
                                        "privilege_type in ('UPDATE', 'DELETE')")
                                 .arg(m_server.station)),
             0);
    LoadedGroup loaded;
    // With the granted privileges the station can read the group back and delete it, and the
    // delete reaches the server.
    QVERIFY(store->loadGroup(1, loaded));
    QVERIFY(store->deleteGroup(1));
    QCOMPARE(owner.count("select count(*) from \"Group\""), 0);
}

void TestPostgres::tablesOfAnotherShapeAreRefusedAndLeftAlone_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("told");
    const QString group = kAdministratorStatements.at(0);
    const QString data = kAdministratorStatements.at(1);
    QTest::newRow("GID as text") << QStringList {
            QString(group).replace("\"GID\" integer", "\"GID\" text"),
            data} << "its column \"GID\" is text, not integer";
    QTest::newRow("values in another type")
            << QStringList {group, QString(data).replace("double precision", "numeric(6,2)")}
            << "its column \"Data\" is numeric(6,2), not double precision";
    QTest::newRow("a column missing")
            << QStringList {QString(group).replace(", \"Time\" date", ""), data}
            << "it has no column \"Time\"";
    QTest::newRow("group numbers not a key")
            << QStringList {QString(group).replace(" PRIMARY KEY", ""), data}
            << "\"GID\" is not its primary key";
    QTest::newRow("a view in place of a table")
            << QStringList {group, "CREATE VIEW \"Data\" AS SELECT 1 AS \"GID\", 1 AS \"DID\", "
                                   "1.0::double precision AS \"Data\""}
            << "\"Data\" in the database";
    QTest::newRow("only one of the tables") << QStringList {data} << "no table \"Group\"";
}

void TestPostgres::tablesOfAnotherShapeAreRefusedAndLeftAlone()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, told);
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    ServerProbe owner(m_server, database.name());
    for (const QString &statement : statements)
        QVERIFY(owner.exec(statement));
    // Every column of every relation in the public schema, with its exact type, as one string,
    // taken before the store sees the database.
    const QString columnsBefore
            = owner.rows("select c.relname, a.attname, format_type(a.atttypid, a.atttypmod) from "
                         "pg_class c join pg_attribute a on a.attrelid = c.oid where a.attnum > 0 "
                         "and c.relnamespace = 'public'::regnamespace order by 1, 2")
                      .join(';');

    // Opening to write and opening to read must both refuse the foreign tables, name the problem,
    // and name the server.
    for (const bool readOnly : {false, true}) {
        auto store = storeAt(database.url());
        QCOMPARE(readOnly ? store->openToRead() : store->open(), Result::Failed);
        QCOMPARE(store->failure(), Failure::OtherShape);
        QVERIFY2(store->errorText().contains(told), qPrintable(store->errorText()));
        QVERIFY2(store->errorText().contains(m_server.socketFolder),
                 qPrintable(store->errorText()));
    }
    // The same listing afterwards must match exactly: a refused open neither alters nor adds a
    // table or column.
    QCOMPARE(owner.rows("select c.relname, a.attname, format_type(a.atttypid, a.atttypmod) from "
                        "pg_class c join pg_attribute a on a.attrelid = c.oid where a.attnum > 0 "
                        "and c.relnamespace = 'public'::regnamespace order by 1, 2")
                     .join(';'),
             columnsBefore);
}

void TestPostgres::theTlsSettingsOfTheUrlReachTheDriver_data()
{
    QTest::addColumn<QString>("sslmode");
    // "at" is the offset in the received bytes where the expected packet starts: 0 for the TLS
    // request, 4 to step past the length word that opens a startup message.
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("firstPacket");
    QTest::addColumn<QString>("told");
    // libpq asks for TLS with an SSLRequest (length 8, code 80877103) before anything else;
    // without TLS its first words are the startup message (protocol 3.0).
    QTest::newRow("required") << "require" << 0 << QByteArray::fromHex("0000000804d2162f")
                              << "SSL was required";
    QTest::newRow("not wanted") << "disable" << 4 << QByteArray::fromHex("00030000") << "closed";
}

void TestPostgres::theTlsSettingsOfTheUrlReachTheDriver()
{
    QFETCH(QString, sslmode);
    QFETCH(int, at);
    QFETCH(QByteArray, firstPacket);
    QFETCH(QString, told);
    // The test server listens on its Unix socket only, where libpq never uses TLS: a server of
    // a few lines on a TCP port shows what the driver asked for. It refuses TLS ("N") and
    // closes the connection after the startup message.
    QByteArray received;
    // The semaphore makes the main thread wait until the server thread has a listening port before
    // it builds the URL from that port.
    QSemaphore listening;
    quint16 port = 0;
    // The server runs on its own thread with blocking waits, since the store's open blocks the
    // test thread until the connection ends.
    std::unique_ptr<QThread> server(QThread::create([&] {
        QTcpServer tcp;
        tcp.listen(QHostAddress::LocalHost);
        port = tcp.serverPort();
        listening.release();
        if (!tcp.waitForNewConnection(10000))
            return;
        QTcpSocket *socket = tcp.nextPendingConnection();
        // Reads until at least 8 bytes have arrived, enough to hold either the TLS request or the
        // start of a startup message.
        while (received.size() < 8 && socket->waitForReadyRead(10000))
            received += socket->readAll();
        // After refusing TLS it waits for the client's next move, so the store gets its answer
        // before the socket closes.
        if (received.startsWith(QByteArray::fromHex("0000000804d2162f"))) {
            socket->write("N");
            socket->waitForBytesWritten(10000);
            socket->waitForReadyRead(10000);
        }
        socket->close();
    }));
    server->start();
    listening.acquire();
    auto store = storeAt(QStringLiteral("postgresql://quorval@127.0.0.1:%1/quorval?sslmode=%2")
                                 .arg(port)
                                 .arg(sslmode));
    QCOMPARE(store->open(), Result::Failed);
    QVERIFY(server->wait(10000));
    // Compared as hex so that a mismatch prints readable bytes; the error text must then give the
    // matching reason, a refused TLS or a closed connection.
    QCOMPARE(received.mid(at, firstPacket.size()).toHex(), firstPacket.toHex());
    QVERIFY2(store->errorText().contains(told), qPrintable(store->errorText()));
}

void TestPostgres::fourStationsSavingAtOnceNeverShareANumberNorLoseAValue()
{
    constexpr int kStations = 4;
    constexpr int kSaves = 100;
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    {
        // The tables exist before the stations start: creating them is not what is raced here.
        auto store = storeAt(database.url());
        // Only a first open on an empty database reports Created, which also shows the tables were
        // not there before.
        QVERIFY(store->open() == Result::Created);
    }
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int tag = 1; tag <= kStations; ++tag) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Each station is a separate process running the saver program with the URL, the number of
        // saves and its tag.
        process->start(QStringLiteral(QUORVAL_SAVER_PATH),
                       {database.url(), QString::number(kSaves), QString::number(tag)});
        stations.push_back(std::move(process));
    }
    QStringList lines;
    for (auto &process : stations) {
        QVERIFY(process->waitForFinished(90000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        lines += QString::fromUtf8(process->readAllStandardOutput())
                         .split('\n', Qt::SkipEmptyParts);
    }
    // Each station saved each of its groups once, and no save failed.
    QCOMPARE(lines.filter(QRegularExpression("^saved ")).size(), kStations * kSaves);
    QCOMPARE(lines.size(), kStations * kSaves);

    ServerProbe probe(m_server, database.name());
    // 400 groups with 400 distinct numbers running from 1 to 400 means no number was given twice
    // and none was skipped.
    QCOMPARE(probe.rows("select count(*), count(distinct \"GID\"), min(\"GID\"), max(\"GID\") "
                        "from \"Group\""),
             QStringList({"400|400|1|400"}));
    // Every value of every group, as its station saved it.
    const QStringList groups = probe.rows(
            "select g.\"GID\", g.\"Dir\", g.\"Mat\", count(d.\"DID\"), min(d.\"Data\"), "
            "max(d.\"Data\"), sum(d.\"Data\") from \"Group\" g left join \"Data\" d on d.\"GID\" = "
            "g.\"GID\" group by g.\"GID\", g.\"Dir\", g.\"Mat\"");
    QCOMPARE(groups.size(), kStations * kSaves);
    QSet<QString> seen;
    for (const QString &row : groups) {
        const QStringList f = row.split('|');
        const int tag = f.at(1).toInt();
        const double first = f.at(4).toDouble();
        // The smallest value of group i from station tag is tag×1000 + i + 0.25; for tag 2 and i
        // 37 it is 2037.25, giving back i = 2037 − 2000 = 37, and the material must then be 37 %
        // 10 = 7.
        const int i = int(first - 0.25) - tag * 1000;
        QVERIFY2(i >= 0 && i < kSaves && f.at(2).toInt() == i % 10, qPrintable(row));
        QCOMPARE(f.at(3).toInt(), 10);
        // For tag 2 and i 37 the largest value must be 2039.5 and the sum of the ten values 20370
        // + 13.75 = 20383.75, so no value was lost or altered.
        QCOMPARE(f.at(5).toDouble(), tag * 1000 + i + 2.5);
        QCOMPARE(f.at(6).toDouble(), 10.0 * (tag * 1000 + i) + 13.75);
        seen.insert(QStringLiteral("%1/%2").arg(tag).arg(i));
    }
    // Each station-and-save pair occurs once, so no group was stored twice under different
    // numbers.
    QCOMPARE(seen.size(), kStations * kSaves);
    QCOMPARE(probe.count("select count(*) from \"Data\""), kStations * kSaves * 10);
}

void TestPostgres::aStationStoppedInsideASaveHoldsTheOthersNoLongerThanItsDeadline()
{
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    {
        auto store = storeAt(database.url());
        QVERIFY(store->open() == Result::Created);
    }
    // A station saving without end, with a deadline of 300 ms, stopped (as a machine that
    // froze or lost its network) at a moment it holds the group table inside a save.
    QProcess station;
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The arguments are the URL, a million saves so that the station never finishes during the
    // test, tag 1, and a deadline of 300 ms.
    station.start(QStringLiteral(QUORVAL_SAVER_PATH), {database.url(), QStringLiteral("1000000"),
                                                       QStringLiteral("1"), QStringLiteral("300")});
    QVERIFY(station.waitForStarted());
    // On any exit, a failed check included, the station is resumed, killed and waited for, so no
    // stopped process outlives the test.
    const auto end = qScopeGuard([&station] {
        ::kill(pid_t(station.processId()), SIGCONT);
        station.kill();
        station.waitForFinished();
    });
    // The first output shows the station has begun saving, so stopping it can now catch it inside
    // a save.
    QVERIFY(station.waitForReadyRead(20000));
    ServerProbe watcher(m_server, database.name());
    // Counts granted row-exclusive share locks on "Group" held by a Quorval session, which the
    // station holds only while inside a save.
    const QString holding = QStringLiteral(
            "select count(*) from pg_locks l join pg_stat_activity a on a.pid = l.pid where "
            "a.application_name = 'Quorval' and l.relation = '\"Group\"'::regclass and "
            "l.mode = 'ShareRowExclusiveLock' and l.granted");
    bool caught = false;
    // Freezes the station and checks whether it holds the lock; if not, it is resumed and the
    // attempt repeated, up to 500 times.
    for (int attempt = 0; attempt < 500 && !caught; ++attempt) {
        QCOMPARE(::kill(pid_t(station.processId()), SIGSTOP), 0);
        caught = watcher.count(holding) == 1;
        if (!caught)
            QCOMPARE(::kill(pid_t(station.processId()), SIGCONT), 0);
    }
    QVERIFY(caught);

    // Another station's save goes through long before its 10 s wait for the lock ends: the
    // server has ended the silent session, and its save with it.
    auto other = storeAt(database.url());
    QVERIFY(other->open() == Result::Opened);
    QElapsedTimer clock;
    clock.start();
    int gid = 0;
    QVERIFY(saveOne(*other, 777.0f, &gid));
    // The other station's save, waiting behind the frozen lock, must go through in under 5 s.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The frozen station's unfinished save left no group without its values: any group stored was
    // stored together with its data.
    QCOMPARE(watcher.count("select count(*) from \"Group\" g where not exists (select 1 from "
                           "\"Data\" d where d.\"GID\" = g.\"GID\")"),
             0);
}

QTEST_GUILESS_MAIN(TestPostgres)
#include "tst_postgres.moc"
