// SPDX-License-Identifier: GPL-3.0-or-later
// The audit trail of the stored records, against both stores (the local file and a database on
// the PostgreSQL server of the test run): changes made around the program (with the sqlite3
// tool on a file, with SQL on the server) and what `quorval-cli audit verify` names of them;
// the baseline over a database of an earlier version; copies between the stores; stations
// saving at once; the hashes recomputed from a file by a script of a few lines.

#include <DatabaseLocation.h>
#include <DateTime.h>
#include <MeasurementStore.h>
#include <fakes/DatabaseProbe.h>
#include <fakes/PostgresServer.h>

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

namespace {

constexpr int kProcessTimeoutMs = 90000;

TTestSetting conditions(int day)
{
    TTestSetting s;
    s.Dir = 2;
    s.Num = 3;
    s.Mat = 0;
    s.HS = 1;
    s.Dev = 0;
    s.Time = DateToDays(2026, 1, day);
    return s;
}

TDataGroup readings(std::initializer_list<float> list)
{
    TDataGroup g;
    int k = 1;
    for (float v : list)
        g.Values[std::size_t(k++)] = v;
    g.Count = uint8_t(list.size());
    return g;
}

TGroupInfo identification(const char *part, const char *lot, const char *location,
                          const char *operatorName, const char *note, uint16_t record)
{
    TGroupInfo i;
    i.Part = part;
    i.Lot = lot;
    i.Location = location;
    i.Operator = operatorName;
    i.Note = note;
    i.Record = record;
    return i;
}

// What a run of quorval-cli gave.
struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList &arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(QUORVAL_CLI_PATH), arguments);
    CliRun run;
    if (!cli.waitForFinished(kProcessTimeoutMs) || cli.exitStatus() != QProcess::NormalExit) {
        cli.kill();
        cli.waitForFinished();
        run.err = QStringLiteral("<quorval-cli did not finish>");
        return run;
    }
    run.status = cli.exitCode();
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

// `audit verify` of a database: its status, what it printed, and each break it named as
// "kind: target", in the order printed.
struct Verdict
{
    CliRun run;
    QStringList breaks;
    QStringList texts; // what each break says of itself
};

Verdict verifyTrail(const QString &location)
{
    Verdict v;
    v.run = runCli({"audit", "verify", "--db", location});
    static const QRegularExpression line(QStringLiteral("^break: (.+?): (entry \\d+|group \\d+): "
                                                        "(.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto m = line.globalMatch(v.run.out); m.hasNext();) {
        const auto match = m.next();
        v.breaks << match.captured(1) + QStringLiteral(": ") + match.captured(2);
        v.texts << match.captured(3);
    }
    return v;
}

// The rows of a CSV text, quoted fields read back.
QList<QStringList> csvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            rows << (row << field);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// The entries as `audit log --format csv` exports them, without the header: seq, time, actor,
// action, target, detail, digest, prev, hash.
QList<QStringList> trailOf(const QString &location)
{
    const CliRun run = runCli({"audit", "log", "--db", location, "--format", "csv"});
    if (run.status != 0) {
        qWarning() << "audit log:" << run.err;
        return {};
    }
    QList<QStringList> rows = csvRows(run.out);
    if (rows.isEmpty()
        || rows.takeFirst().join(QLatin1Char(','))
                   != QLatin1String("seq,time,actor,action,target,detail,digest,prev,hash"))
        return {};
    return rows;
}

// Each entry as "seq action target".
QStringList actionsOf(const QList<QStringList> &trail)
{
    QStringList lines;
    for (const QStringList &e : trail)
        lines << QStringLiteral("%1 %2 %3").arg(e.value(0), e.value(3), e.value(4));
    return lines;
}

// The published form of an entry whose fields are all texts (none NULL): each field as the
// length of its UTF-8 bytes, ":" and the bytes; its hash the SHA-256 of Prev and that text.
QString entryHash(const QStringList &seqToDigest, const QString &prev)
{
    QByteArray text;
    for (const QString &f : seqToDigest) {
        const QByteArray bytes = f.toUtf8();
        text += QByteArray::number(bytes.size()) + ':' + bytes;
    }
    return QString::fromLatin1(
            QCryptographicHash::hash(prev.toLatin1() + text, QCryptographicHash::Sha256).toHex());
}

// Where one test's store lives, and a way around the program into it: the sqlite3 tool on a
// file, a connection of its own on the server.
class Backend
{
public:
    virtual ~Backend() = default;
    virtual QString location() const = 0;
    virtual bool isServer() const = 0;
    // Runs the statements as a database tool would, each on its own.
    virtual bool tamper(const QStringList &statements) = 0;
    virtual QStringList rows(const QString &statement) = 0;
    int count(const QString &statement) { return rows(statement).value(0).toInt(); }
};

class FileBackend : public Backend
{
public:
    QString location() const override { return m_dir.filePath(QStringLiteral("QV.mdb")); }
    bool isServer() const override { return false; }
    bool tamper(const QStringList &statements) override
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (tool.isEmpty()) {
            qWarning("the sqlite3 command-line tool (Debian package sqlite3) is not installed");
            return false;
        }
        QProcess sqlite;
        sqlite.start(tool, {QStringLiteral("-bail"), location()});
        sqlite.write((statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
        sqlite.closeWriteChannel();
        if (!sqlite.waitForFinished(kProcessTimeoutMs))
            return false;
        const QByteArray told = sqlite.readAllStandardError();
        if (sqlite.exitCode() != 0 || !told.isEmpty()) {
            qWarning() << "sqlite3:" << told;
            return false;
        }
        return true;
    }
    QStringList rows(const QString &statement) override
    {
        return DatabaseProbe(location()).rows(statement);
    }

private:
    QTemporaryDir m_dir;
};

class ServerBackend : public Backend
{
public:
    explicit ServerBackend(const PostgresServer &server)
        : m_server(server)
        , m_database(server)
    { }
    bool created() const { return m_database.created(); }
    QString location() const override { return m_database.url(); }
    bool isServer() const override { return true; }
    bool tamper(const QStringList &statements) override
    {
        ServerProbe probe(m_server, m_database.name());
        for (const QString &statement : statements) {
            if (!probe.exec(statement))
                return false;
        }
        return true;
    }
    QStringList rows(const QString &statement) override
    {
        return ServerProbe(m_server, m_database.name()).rows(statement);
    }

private:
    PostgresServer m_server;
    ScratchServerDatabase m_database;
};

} // namespace

class TestAudit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void verifyNamesEveryChangeMadeAroundTheProgram_data();
    void verifyNamesEveryChangeMadeAroundTheProgram();
    void anOlderDatabaseGetsABaselineEntryForEachGroupBeforeItsFirstSave();
    void aCopyToTheOtherStoreAndBackKeepsBothTrailsIntact();
    void fourStationsSavingAtOnceLeaveSeqWithoutGaps();
    void aScriptRecomputesEveryDigestAndHashFromTheFile();

private:
    std::unique_ptr<MeasurementStore> opened(const QString &location)
    {
        QString error;
        auto store = CreateStoreAt(location, error);
        if (!store) {
            qWarning() << error;
            return store;
        }
        const auto result = store->open();
        if (result != MeasurementStore::OpenResult::Opened
            && result != MeasurementStore::OpenResult::Created)
            qWarning() << "open:" << store->errorText();
        return store;
    }
    // Saves a group through the program; its GID, or 0 when it was not saved.
    static int save(MeasurementStore &store, int day, const TDataGroup &values,
                    const TGroupInfo &info = {})
    {
        SaveReceipt receipt;
        if (store.saveGroup(conditions(day), values, values.Count, info, DuplicateCheck::None,
                            &receipt)
            != MeasurementStore::SaveResult::Saved) {
            qWarning() << store.errorText();
            return 0;
        }
        return receipt.GID;
    }
    // Four groups saved and the second one deleted: in a new store, entries 1 to 4 save groups
    // 1 to 4 and entry 5 deletes group 2; groups 1, 3 and 4 stay.
    void saveFourGroupsAndDeleteTheSecond(QList<int> expected = {1, 2, 3, 4})
    {
        auto store = opened(m_backend->location());
        QVERIFY(store);
        QList<int> gids;
        gids << save(*store, 5, readings({512.31f, 498.0f, 505.5f}),
                     identification("4711-B", "L-17", "Halle 2", "K. Müller", "", 0))
             << save(*store, 6, readings({455.0f, 460.25f}))
             << save(*store, 7, readings({601.5f, 598.75f, 603.0f}),
                     identification("H2", "", "", "", "nach dem Glühen", 7))
             << save(*store, 8, readings({700.0f}),
                     identification("4711-B", "L-18", "", "", "", 0));
        QCOMPARE(gids, expected);
        QVERIFY2(store->deleteGroup(gids.at(1)), qPrintable(store->errorText()));
    }
    // A station's file of its own with one group, different from every group saved above.
    QString stationFile(const QString &name)
    {
        const QString path = m_scratch->filePath(name);
        auto store = opened(path);
        if (!store
            || save(*store, 20, readings({388.5f, 390.0f}),
                    identification("9-X", "", "", "", "", 3))
                       == 0)
            qWarning() << "station file" << path;
        return path;
    }

    PostgresServer m_server;
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

void TestAudit::initTestCase_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestAudit::initTestCase()
{
    // The stores and quorval-cli find the test role's password where libpq looks for it.
    if (m_server.available())
        qputenv("PGPASSWORD", m_server.password.toUtf8());
}

void TestAudit::init()
{
    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    QFETCH_GLOBAL(bool, server);
    if (!server) {
        m_backend = std::make_unique<FileBackend>();
        return;
    }
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    auto backend = std::make_unique<ServerBackend>(m_server);
    QVERIFY(backend->created());
    m_backend = std::move(backend);
}

void TestAudit::cleanup()
{
    m_backend.reset();
    m_scratch.reset();
}

void TestAudit::verifyNamesEveryChangeMadeAroundTheProgram_data()
{
    // Statements that both SQLite and PostgreSQL take; `rehash` is the entry whose Hash the
    // forger computes anew afterwards (0: none).
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("rehash");
    QTest::addColumn<QStringList>("breaks");

    QTest::newRow("intact") << QStringList() << 0 << QStringList();
    QTest::newRow("a reading changed in its second decimal")
            << QStringList {"update \"Data\" set \"Data\" = 512.32 where \"GID\" = 1 and "
                            "\"DID\" = 1"}
            << 0 << QStringList {"changed: group 1"};
    QTest::newRow("a date changed")
            << QStringList {"update \"Group\" set \"Time\" = '2026-01-06' where \"GID\" = 3"} << 0
            << QStringList {"changed: group 3"};
    QTest::newRow("an identification changed")
            << QStringList {"update \"GroupInfo\" set \"Part\" = '4711-C' where \"GID\" = 4"} << 0
            << QStringList {"changed: group 4"};
    // An empty field is stored as NULL; an empty text in its place is another content.
    QTest::newRow("an empty note written as an empty text")
            << QStringList {"update \"GroupInfo\" set \"Note\" = '' where \"GID\" = 1"} << 0
            << QStringList {"changed: group 1"};
    QTest::newRow("a group deleted with its rows")
            << QStringList {"delete from \"GroupInfo\" where \"GID\" = 3",
                            "delete from \"Data\" where \"GID\" = 3",
                            "delete from \"Group\" where \"GID\" = 3"}
            << 0 << QStringList {"vanished: group 3"};
    QTest::newRow("a group inserted")
            << QStringList {"insert into \"Group\" (\"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", "
                            "\"Dev\", \"Time\") values (9, 2, 3, 0, 1, 0, '2026-01-09')",
                            "insert into \"Data\" (\"GID\", \"DID\", \"Data\") values (9, 1, "
                            "455.5), (9, 2, 456)"}
            << 0 << QStringList {"no entry: group 9"};
    QTest::newRow("a group inserted under the number of a deleted one")
            << QStringList {"insert into \"Group\" (\"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", "
                            "\"Dev\", \"Time\") values (2, 2, 3, 0, 1, 0, '2026-01-06')",
                            "insert into \"Data\" (\"GID\", \"DID\", \"Data\") values (2, 1, "
                            "455), (2, 2, 460.25)"}
            << 0 << QStringList {"no entry: group 2"};
    QTest::newRow("an audit entry changed")
            << QStringList {"update \"AuditLog\" set \"Actor\" = 'A. Forger' where \"Seq\" = 3"}
            << 0 << QStringList {"hash: entry 3"};
    QTest::newRow("an audit entry's empty Detail written as an empty text")
            << QStringList {"update \"AuditLog\" set \"Detail\" = '' where \"Seq\" = 3"} << 0
            << QStringList {"hash: entry 3"};
    QTest::newRow("the first audit entry deleted")
            << QStringList {"delete from \"AuditLog\" where \"Seq\" = 1"} << 0
            << QStringList {"gap: entry 2", "prev: entry 2", "no entry: group 1"};
    QTest::newRow("a middle audit entry deleted")
            << QStringList {"delete from \"AuditLog\" where \"Seq\" = 3"} << 0
            << QStringList {"gap: entry 4", "prev: entry 4", "no entry: group 3"};
    // The last entry is the delete of group 2: without it, the group vanished unrecorded.
    QTest::newRow("the last audit entry deleted")
            << QStringList {"delete from \"AuditLog\" where \"Seq\" = 5"} << 0
            << QStringList {"vanished: group 2"};
    // Its own hash made to match, the next entry's Prev still names the one it replaced.
    QTest::newRow("an audit entry changed and hashed anew, the later ones not")
            << QStringList {"update \"AuditLog\" set \"Actor\" = 'A. Forger', \"Detail\" = "
                            "'corrected' where \"Seq\" = 3"}
            << 3 << QStringList {"prev: entry 4"};
}

void TestAudit::verifyNamesEveryChangeMadeAroundTheProgram()
{
    QFETCH(QStringList, statements);
    QFETCH(int, rehash);
    QFETCH(QStringList, breaks);
    saveFourGroupsAndDeleteTheSecond();
    if (QTest::currentTestFailed())
        return;
    const QString head
            = m_backend->rows("select \"Hash\" from \"AuditLog\" where \"Seq\" = 5").value(0);
    QCOMPARE(head.size(), 64);

    if (!statements.isEmpty())
        QVERIFY(m_backend->tamper(statements));
    if (rehash > 0) {
        const QStringList e = m_backend
                                      ->rows(QStringLiteral("select \"Seq\", \"Time\", \"Actor\", "
                                                            "\"Action\", \"Target\", \"Detail\", "
                                                            "\"Digest\", \"Prev\" from "
                                                            "\"AuditLog\" where \"Seq\" = %1")
                                                     .arg(rehash))
                                      .value(0)
                                      .split(QLatin1Char('|'));
        QCOMPARE(e.size(), 8);
        QVERIFY(m_backend->tamper({QStringLiteral("update \"AuditLog\" set \"Hash\" = '%1' where "
                                                  "\"Seq\" = %2")
                                           .arg(entryHash(e.mid(0, 7), e.at(7)))
                                           .arg(rehash)}));
    }

    const Verdict v = verifyTrail(m_backend->location());
    QCOMPARE(v.breaks, breaks);
    QVERIFY2(v.run.err.isEmpty(), qPrintable(v.run.err));
    if (breaks.isEmpty()) {
        QCOMPARE(v.run.status, 0);
        QCOMPARE(v.run.out,
                 QStringLiteral("trail intact: 5 entries, head %1\n").arg(head.left(16)));
        return;
    }
    QCOMPARE(v.run.status, 1);
    // Every break says what is wrong, and the last line counts them.
    for (const QString &text : v.texts)
        QVERIFY2(text.size() > 10, qPrintable(v.run.out));
    QVERIFY2(v.run.out.endsWith(QStringLiteral("trail broken: %1 breaks in %2 entries\n")
                                        .arg(breaks.size())
                                        .arg(m_backend->count("select count(*) from "
                                                              "\"AuditLog\""))),
             qPrintable(v.run.out));
}

void TestAudit::anOlderDatabaseGetsABaselineEntryForEachGroupBeforeItsFirstSave()
{
    // Groups 5, 2 and 3, written in that order by an earlier version: on a file only the
    // tables Group and Data; on a server the three tables, with a GroupInfo row for group 5
    // only. Neither has an AuditLog.
    const QString group = QStringLiteral(
            "insert into \"Group\" (\"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", \"Dev\", \"Time\") "
            "values (%1, 2, 3, 0, 1, 0, '2020-01-0%1')");
    const QString data = QStringLiteral(
            "insert into \"Data\" (\"GID\", \"DID\", \"Data\") values (%1, 1, 40%1.5), (%1, 2, "
            "41%1)");
    QStringList older;
    if (m_backend->isServer()) {
        auto store = opened(m_backend->location());
        QVERIFY(store);
    } else {
        older << "CREATE TABLE [Group] ([GID] INTEGER NOT NULL PRIMARY KEY, [Dir] INTEGER, [Num] "
                 "INTEGER, [Mat] INTEGER, [HS] INTEGER, [Dev] INTEGER, [Time] TEXT)"
              << "CREATE TABLE [Data] ([GID] INTEGER NOT NULL, [DID] INTEGER NOT NULL, [Data] "
                 "REAL)";
    }
    for (int gid : {5, 2, 3})
        older << group.arg(gid) << data.arg(gid);
    if (m_backend->isServer())
        older << "insert into \"GroupInfo\" (\"GID\", \"Part\", \"SavedAt\") values (5, 'B-1', "
                 "'2019-07-01 08:15:30')";
    QVERIFY(m_backend->tamper(older));
    QCOMPARE(m_backend->count("select count(*) from \"Group\""), 3);

    // Before this version's first write, every group is one stored without an entry.
    const Verdict before = verifyTrail(m_backend->location());
    QCOMPARE(before.run.status, 1);
    QCOMPARE(before.breaks,
             QStringList({"no entry: group 2", "no entry: group 3", "no entry: group 5"}));
    for (const QString &text : before.texts)
        QCOMPARE(text, QStringLiteral("stored without an entry (an earlier version or another "
                                      "tool)"));

    // The first write: a group copied in by the command line, which says what it does.
    const QString station = stationFile(QStringLiteral("station.mdb"));
    const CliRun copy = runCli({"copy", "--from", station, "--to", m_backend->location()});
    QCOMPARE(copy.status, 0);
    QVERIFY2(copy.err.contains("starting the audit trail: a baseline entry for each of the 3 "
                               "groups stored before it"),
             qPrintable(copy.err));

    const QList<QStringList> trail = trailOf(m_backend->location());
    QCOMPARE(actionsOf(trail),
             QStringList({"1 baseline 2", "2 baseline 3", "3 baseline 5", "4 copy-in 6"}));
    QCOMPARE(trail.at(0).at(7), QString(64, QLatin1Char('0')));
    QCOMPARE(trail.at(3).at(5), QStringLiteral("%1, group 1").arg(station));
    const Verdict after = verifyTrail(m_backend->location());
    QCOMPARE(after.run.out,
             QStringLiteral("trail intact: 4 entries, head %1\n").arg(trail.at(3).at(8).left(16)));
    QCOMPARE(after.run.status, 0);

    // A baseline is taken once: the next save only adds its own entry.
    {
        auto store = opened(m_backend->location());
        QVERIFY(store);
        QCOMPARE(store->saveGroup(conditions(21), readings({300.0f}), 1),
                 MeasurementStore::SaveResult::Saved);
    }
    QCOMPARE(actionsOf(trailOf(m_backend->location())).mid(3),
             QStringList({"4 copy-in 6", "5 save 7"}));
    QCOMPARE(verifyTrail(m_backend->location()).run.status, 0);
}

void TestAudit::aCopyToTheOtherStoreAndBackKeepsBothTrailsIntact()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    // From the row's store into the other kind and back: a file to the server and back, or
    // the server to a file and back.
    std::unique_ptr<Backend> other;
    if (m_backend->isServer()) {
        other = std::make_unique<FileBackend>();
    } else {
        auto server = std::make_unique<ServerBackend>(m_server);
        QVERIFY(server->created());
        other = std::move(server);
    }
    saveFourGroupsAndDeleteTheSecond();
    if (QTest::currentTestFailed())
        return;
    // The other store holds a group of another station already, which comes back.
    {
        auto store = opened(other->location());
        QVERIFY(store);
        QCOMPARE(store->saveGroup(conditions(9), readings({701.0f, 702.5f}), 2),
                 MeasurementStore::SaveResult::Saved);
    }
    const CliRun there
            = runCli({"copy", "--from", m_backend->location(), "--to", other->location()});
    QCOMPARE(there.status, 0);
    const CliRun back
            = runCli({"copy", "--from", other->location(), "--to", m_backend->location()});
    QCOMPARE(back.status, 0);
    QVERIFY2(back.err.contains("1 groups copied") && back.err.contains("3 stored already"),
             qPrintable(back.err));

    // Each copied group has a copy-in entry naming where it came from and its number there.
    const QList<QStringList> thereTrail = trailOf(other->location());
    QCOMPARE(actionsOf(thereTrail),
             QStringList({"1 save 1", "2 copy-in 2", "3 copy-in 3", "4 copy-in 4"}));
    // The location as the program names it: its full path, or the server and database.
    const QString source = thereTrail.at(1).at(5).section(QStringLiteral(", group "), 0, 0);
    QVERIFY2(!source.isEmpty()
                     && source.contains(m_backend->isServer() ? "postgresql://" : "QV.mdb"),
             qPrintable(source));
    QStringList details;
    for (const QStringList &e : thereTrail.mid(1))
        details << e.at(5);
    QCOMPARE(details,
             QStringList({source + ", group 1", source + ", group 3", source + ", group 4"}));
    const QList<QStringList> backTrail = trailOf(m_backend->location());
    QCOMPARE(actionsOf(backTrail).mid(4), QStringList({"5 delete 2", "6 copy-in 5"}));
    QVERIFY2(backTrail.at(5).at(5).endsWith(", group 1")
                     && backTrail.at(5).at(5).contains(other->isServer() ? "postgresql://"
                                                                         : "QV.mdb"),
             qPrintable(backTrail.at(5).at(5)));

    for (Backend *store : {m_backend.get(), other.get()}) {
        const Verdict v = verifyTrail(store->location());
        QVERIFY2(v.run.status == 0 && v.run.out.startsWith("trail intact: "),
                 qPrintable(store->location() + ": " + v.run.out + v.run.err));
    }
    QVERIFY(verifyTrail(m_backend->location()).run.out.startsWith("trail intact: 6 entries, "));
    QVERIFY(verifyTrail(other->location()).run.out.startsWith("trail intact: 4 entries, "));
}

void TestAudit::fourStationsSavingAtOnceLeaveSeqWithoutGaps()
{
    constexpr int kStations = 4;
    constexpr int kSaves = 50;
    // The measurement tables are there; the trail is made by whichever station saves first.
    {
        auto store = opened(m_backend->location());
        QVERIFY(store);
    }
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int tag = 1; tag <= kStations; ++tag) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(QUORVAL_SAVER_PATH),
                       {m_backend->location(), QString::number(kSaves), QString::number(tag)});
        stations.push_back(std::move(process));
    }
    QStringList lines;
    for (auto &process : stations) {
        QVERIFY(process->waitForFinished(kProcessTimeoutMs));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
        lines += QString::fromUtf8(process->readAllStandardOutput())
                         .split('\n', Qt::SkipEmptyParts);
    }
    // On the server each save goes through at its first try: none takes a number another has
    // taken. A file keeps a station waiting only so long (the operator is told it is busy and
    // saves again, as the stations here do); nothing else may fail there.
    QStringList failed = lines.filter(QRegularExpression("^failed "));
    if (!m_backend->isServer())
        failed.removeIf([](const QString &line) { return line.contains("database is locked"); });
    QCOMPARE(failed, QStringList());
    QCOMPARE(lines.filter(QRegularExpression("^saved ")).size(), kStations * kSaves);

    // One entry for each save, numbered 1, 2, 3 ... without a gap, each naming its own group.
    const QString all = QString::number(kStations * kSaves);
    QCOMPARE(m_backend->rows("select count(*), count(distinct \"Seq\"), min(\"Seq\"), "
                             "max(\"Seq\"), count(distinct \"Target\") from \"AuditLog\""),
             QStringList({QStringList {all, all, "1", all, all}.join('|')}));
    QCOMPARE(m_backend->count("select count(*) from \"AuditLog\" where \"Action\" <> 'save'"), 0);
    const Verdict v = verifyTrail(m_backend->location());
    QCOMPARE(v.breaks, QStringList());
    QVERIFY2(v.run.out.startsWith(QStringLiteral("trail intact: %1 entries, head ").arg(all)),
             qPrintable(v.run.out));
    QCOMPARE(v.run.status, 0);
}

void TestAudit::aScriptRecomputesEveryDigestAndHashFromTheFile()
{
    if (m_backend->isServer())
        QSKIP("the script reads a file");
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 is not installed");
    // Every form the file can give: groups of an earlier version (no GroupInfo row, a time of
    // day after the date), their baseline entries, saves with and without identification
    // (UTF-8, empty fields, a record number), a copy-in with its source, a delete.
    QVERIFY(m_backend->tamper(
            {"CREATE TABLE [Group] ([GID] INTEGER NOT NULL PRIMARY KEY, [Dir] INTEGER, [Num] "
             "INTEGER, [Mat] INTEGER, [HS] INTEGER, [Dev] INTEGER, [Time] TEXT)",
             "CREATE TABLE [Data] ([GID] INTEGER NOT NULL, [DID] INTEGER NOT NULL, [Data] REAL)",
             "insert into [Group] values (4, 1, 2, 3, 1, 5, '2019-03-04 10:15:00')",
             "insert into [Data] values (4, 2, 512.305), (4, 1, 498)",
             "insert into [Group] values (2, 2, 1, 0, 7, 1, '2019-03-02')"}));
    // Saved as groups 5 to 8 after them; group 6 deleted.
    saveFourGroupsAndDeleteTheSecond({5, 6, 7, 8});
    if (QTest::currentTestFailed())
        return;
    const CliRun copy = runCli({"copy", "--from", stationFile(QStringLiteral("station.mdb")),
                                "--to", m_backend->location()});
    QCOMPARE(copy.status, 0);

    const QList<QStringList> trail = trailOf(m_backend->location());
    QCOMPARE(trail.size(), 2 + 5 + 1);
    QProcess script;
    script.start(python, {QStringLiteral(QUORVAL_AUDIT_SCRIPT), m_backend->location()});
    QVERIFY(script.waitForFinished(kProcessTimeoutMs));
    QCOMPARE(QString::fromUtf8(script.readAllStandardError()), QString());
    QCOMPARE(script.exitCode(), 0);
    const QStringList lines
            = QString::fromUtf8(script.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

    // The program's: each entry's Hash, and each stored group's Digest in its last entry.
    QStringList programsHashes;
    std::map<qint64, QString> lastDigest;
    for (const QStringList &e : trail) {
        programsHashes << QStringLiteral("entry %1 %2").arg(e.at(0), e.at(8));
        lastDigest[e.at(4).toLongLong()] = e.at(6);
    }
    QStringList programsDigests;
    for (const QString &gid : m_backend->rows("select GID from [Group] order by GID"))
        programsDigests << QStringLiteral("group %1 %2").arg(gid, lastDigest[gid.toLongLong()]);
    QCOMPARE(programsDigests.size(), 2 + 3 + 1);

    QCOMPARE(lines.filter(QRegularExpression("^group ")), programsDigests);
    QCOMPARE(lines.filter(QRegularExpression("^entry ")), programsHashes);
}

QTEST_GUILESS_MAIN(TestAudit)
#include "tst_audit.moc"
