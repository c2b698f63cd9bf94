// SPDX-License-Identifier: GPL-3.0-or-later
// quorval-cli copy between a station's file and the lab's server, and --db LOCATION of the
// commands that take it: what is copied, what is skipped, what is refused.

#include <DatabaseLocation.h>
#include <DateTime.h>
#include <MeasurementDb.h>
#include <fakes/CliInProcess.h>
#include <fakes/DatabaseProbe.h>
#include <fakes/PostgresServer.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <signal.h>

namespace {

TTestSetting setting(uint8_t mode, uint8_t mat, uint8_t hs, uint8_t dev, int day)
{
    TTestSetting s;
    s.Dir = 2;
    s.Num = 3;
    s.Mode = mode;
    s.Mat = mat;
    s.HS = hs;
    s.Dev = dev;
    s.Time = DateToDays(2026, 1, day);
    return s;
}

TDataGroup values(std::initializer_list<float> list)
{
    TDataGroup g;
    int k = 1;
    for (float v : list)
        g.Values[std::size_t(k++)] = v;
    g.Count = uint8_t(list.size());
    return g;
}

TGroupInfo info(const char *part, uint16_t record)
{
    TGroupInfo i;
    i.Part = part;
    i.Operator = "K. Müller";
    i.Record = record;
    return i;
}

// Every group of a store, in GID order: its number, conditions, readings and identification
// in one line each.
QStringList groupsOf(const QString &location)
{
    QString error;
    auto store = CreateStoreAt(location, error);
    if (!store || store->openToRead() != MeasurementStore::OpenResult::Opened)
        return {QStringLiteral("<cannot read %1: %2>")
                        .arg(location, store ? store->errorText() : error)};
    QStringList lines;
    store->readAllGroups(
            [&](const ExportedGroup &g) {
                const TDataGroup &r = g.Group.Record;
                const TGroupInfo &i = g.Group.Info;
                QString line = QStringLiteral("%1: %2/%3/%4/%5 %6:")
                                       .arg(g.GID)
                                       .arg(r.Setting.Mode)
                                       .arg(r.Setting.Mat)
                                       .arg(r.Setting.HS)
                                       .arg(r.Setting.Dev)
                                       .arg(r.Setting.Time);
                for (int k = 1; k <= r.Count; ++k)
                    line += QLatin1Char(' ') + QString::number(r.Values[std::size_t(k)]);
                line += QStringLiteral(" | %1 | %2 | %3 | %4")
                                .arg(QString::fromStdString(i.Part),
                                     QString::fromStdString(i.Operator),
                                     QString::fromStdString(i.SavedAt))
                                .arg(i.Record);
                lines << line;
                return true;
            },
            [&](const UnreadableGroup &g) { lines << QStringLiteral("unreadable ") + g.GID; });
    return lines;
}

// The same lines without the group numbers, which a copy gives anew.
QStringList withoutNumbers(QStringList lines)
{
    for (QString &line : lines)
        line = line.mid(line.indexOf(QLatin1Char(':')));
    return lines;
}

} // namespace

class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void copiesAFileIntoTheServerAndBackKeepingWhatIsRecorded();
    void aSecondCopySkipsEveryGroupAndAnotherFileAddsOnlyItsNewOnes();
    void twoCopiesAtOnceNeverStoreAGroupTwice();
    void aGroupTheServerCannotTakeIsNamedAndTheRestCopied_data();
    void aGroupTheServerCannotTakeIsNamedAndTheRestCopied();
    void aServerThatStopsAnsweringEndsTheCopyWithinTheSetting();
    void refusedLocationsAndOptions_data();
    void refusedLocationsAndOptions();
    void withoutAPasswordTheCommandEndsAndNeverAsks();
    void exportReadsTheServerThatDbNames();

private:
    // A station's file of three groups: two saved live, one downloaded (record 7); the time of
    // the first save is put back to 2019.
    QString stationFile(const QString &name = QStringLiteral("QV.mdb"))
    {
        const QString path = m_dir->filePath(name);
        MeasurementDb db(path);
        if (db.open() != MeasurementStore::OpenResult::Created)
            qWarning() << db.errorText();
        SaveReceipt receipt;
        db.saveGroup(setting(0, 0, 3, 0, 1), values({512.31f, 498.0f}), 2, info("4711-B", 0),
                     DuplicateCheck::None, &receipt);
        db.saveGroup(setting(1, 3, 7, 4, 2), values({605.5f}), 1, info("", 0), DuplicateCheck::None,
                     &receipt);
        db.saveGroup(setting(0, 1, 1, 0, 3), values({400.0f, 401.0f, 402.0f}), 3, info("H2", 7),
                     DuplicateCheck::None, &receipt);
        db.close();
        DatabaseProbe probe(path);
        probe.exec("update GroupInfo set SavedAt='2019-07-01T08:15:30Z' where GID=1");
        return path;
    }

    PostgresServer m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCopy::initTestCase()
{
    if (m_server.available())
        qputenv("PGPASSWORD", m_server.password.toUtf8());
}

void TestCopy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCopy::copiesAFileIntoTheServerAndBackKeepingWhatIsRecorded()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    const QString file = stationFile();
    const QStringList stationGroups = groupsOf(file);
    QCOMPARE(stationGroups.size(), 3);
    QVERIFY2(stationGroups[0].contains("2019-07-01T08:15:30Z"), qPrintable(stationGroups[0]));

    // The server's database has a group of another station already: the copies follow it.
    {
        QString error;
        auto other = CreateStoreAt(database.url(), error);
        QVERIFY(other && other->open() == MeasurementStore::OpenResult::Created);
        QCOMPARE(other->saveGroup(setting(0, 0, 0, 0, 9), values({700.0f}), 1),
                 MeasurementStore::SaveResult::Saved);
    }
    const CliRunResult into = RunCliInProcess({"copy", "--from", file, "--to", database.url()});
    QCOMPARE(into.status, 0);
    QVERIFY2(into.err.contains(QStringLiteral("3 groups copied from %1 into %2, 0 stored already "
                                              "and skipped")
                                       .arg(file, database.url())),
             qPrintable(into.err));
    QCOMPARE(into.out, QString());
    const QStringList onServer = groupsOf(database.url());
    QCOMPARE(onServer.size(), 4);
    QVERIFY(onServer[0].startsWith("1:"));
    QVERIFY(onServer[1].startsWith("2:") && onServer[3].startsWith("4:"));
    // Conditions, readings, identification, the time of the first save and the record number
    // as they were.
    QCOMPARE(withoutNumbers(onServer.mid(1)), withoutNumbers(stationGroups));

    // And back into a new file: every group of the server.
    const QString back = m_dir->filePath("back.mdb");
    const CliRunResult out = RunCliInProcess({"copy", "--from", database.url(), "--to", back});
    QCOMPARE(out.status, 0);
    QVERIFY2(out.err.contains("4 groups copied"), qPrintable(out.err));
    QCOMPARE(groupsOf(back), onServer);
}

void TestCopy::aSecondCopySkipsEveryGroupAndAnotherFileAddsOnlyItsNewOnes()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    const QString file = stationFile();
    QCOMPARE(RunCliInProcess({"copy", "--from", file, "--to", database.url()}).status, 0);
    const QStringList once = groupsOf(database.url());

    const CliRunResult again = RunCliInProcess({"copy", "--from", file, "--to", database.url()});
    QCOMPARE(again.status, 0);
    QVERIFY2(again.err.contains("0 groups copied")
                     && again.err.contains("3 stored already and "
                                           "skipped"),
             qPrintable(again.err));
    QCOMPARE(groupsOf(database.url()), once);

    // A second station's file with one group of the first and one of its own.
    const QString second = m_dir->filePath("second.mdb");
    {
        MeasurementDb db(second);
        QVERIFY(db.open() == MeasurementStore::OpenResult::Created);
        SaveReceipt receipt;
        QCOMPARE(db.saveGroup(setting(0, 1, 1, 0, 3), values({400.0f, 401.0f, 402.0f}), 3,
                              info("H2", 7), DuplicateCheck::None, &receipt),
                 MeasurementStore::SaveResult::Saved);
        QCOMPARE(db.saveGroup(setting(0, 1, 1, 0, 3), values({400.0f, 401.0f, 402.0f}), 3,
                              info("H2", 8), DuplicateCheck::None, &receipt),
                 MeasurementStore::SaveResult::Saved);
    }
    const CliRunResult more = RunCliInProcess({"copy", "--from", second, "--to", database.url()});
    QCOMPARE(more.status, 0);
    QVERIFY2(more.err.contains("1 groups copied") && more.err.contains("1 stored already"),
             qPrintable(more.err));
    const QStringList now = groupsOf(database.url());
    QCOMPARE(now.size(), 4);
    QVERIFY2(now[3].startsWith("4:") && now[3].endsWith("| 8"), qPrintable(now[3]));
}

void TestCopy::twoCopiesAtOnceNeverStoreAGroupTwice()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    // Forty groups, each its own, copied by two processes at the same moment.
    const QString file = m_dir->filePath("many.mdb");
    {
        MeasurementDb db(file);
        QVERIFY(db.open() == MeasurementStore::OpenResult::Created);
        for (int k = 1; k <= 40; ++k)
            QCOMPARE(db.saveGroup(setting(0, 0, 3, 0, 1), values({400.0f + float(k)}), 1),
                     MeasurementStore::SaveResult::Saved);
    }
    // The tables are there before both start, so that neither sets them up.
    {
        QString error;
        auto target = CreateStoreAt(database.url(), error);
        QVERIFY(target && target->open() == MeasurementStore::OpenResult::Created);
    }
    QProcess first;
    QProcess second;
    for (QProcess *copy : {&first, &second})
        copy->start(QStringLiteral(QUORVAL_CLI_PATH),
                    {"copy", "--from", file, "--to", database.url()});
    int copied = 0;
    int skipped = 0;
    for (QProcess *copy : {&first, &second}) {
        QVERIFY(copy->waitForFinished(60000));
        QCOMPARE(copy->exitCode(), 0);
        const QString told = QString::fromUtf8(copy->readAllStandardError());
        const QRegularExpressionMatch counts
                = QRegularExpression("(\\d+) groups copied .* (\\d+) stored already").match(told);
        QVERIFY2(counts.hasMatch(), qPrintable(told));
        copied += counts.captured(1).toInt();
        skipped += counts.captured(2).toInt();
    }
    QCOMPARE(copied, 40);
    QCOMPARE(skipped, 40);
    ServerProbe probe(m_server, database.name());
    QCOMPARE(probe.rows("select count(*), count(distinct \"GID\"), min(\"GID\"), max(\"GID\") "
                        "from \"Group\""),
             QStringList({"40|40|1|40"}));
    QCOMPARE(probe.count("select count(distinct \"Data\") from \"Data\""), 40);
}

void TestCopy::aGroupTheServerCannotTakeIsNamedAndTheRestCopied_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told");
    QTest::newRow("a time of saving that is no time")
            << "update GroupInfo set SavedAt = 'last Tuesday' where GID = 2"
            << "\"last Tuesday\", is no time";
    QTest::newRow("a month 13") << "update GroupInfo set SavedAt = '2019-13-01T08:00:00Z' where "
                                   "GID = 2"
                                << "\"2019-13-01T08:00:00Z\", is no time";
    // The server would take it for the moment of the copy.
    QTest::newRow("a word the server takes for a time")
            << "update GroupInfo set SavedAt = 'now' where GID = 2"
            << "\"now\", is no time";
    QTest::newRow("a NUL in a text")
            << "update GroupInfo set Note = 'a' || char(0) || 'b' where GID = 2"
            << "Note holds a NUL character";
}

void TestCopy::aGroupTheServerCannotTakeIsNamedAndTheRestCopied()
{
    QFETCH(QString, fault);
    QFETCH(QString, told);
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    const QString file = stationFile();
    QVERIFY(DatabaseProbe(file).exec(fault));
    const QStringList station = groupsOf(file);

    const CliRunResult r = RunCliInProcess({"copy", "--from", file, "--to", database.url()});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("group 2 is not copied: ") && r.err.contains(told), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("2 groups copied from %1 into %2, 0 stored already "
                                           "and skipped, 1 left out")
                                    .arg(file, database.url())),
             qPrintable(r.err));
    // The groups before and after it, whole; the next copy goes on to skip them.
    QCOMPARE(withoutNumbers(groupsOf(database.url())), withoutNumbers({station[0], station[2]}));
    const CliRunResult again = RunCliInProcess({"copy", "--from", file, "--to", database.url()});
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.contains("0 groups copied") && again.err.contains("2 stored already"),
             qPrintable(again.err));
}

void TestCopy::aServerThatStopsAnsweringEndsTheCopyWithinTheSetting()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    const QString file = stationFile();
    {
        QString error;
        auto target = CreateStoreAt(database.url(), error);
        QVERIFY(target && target->open() == MeasurementStore::OpenResult::Created);
    }
    // The window's settings give the command a short deadline.
    const QString config = m_dir->filePath("config");
    QVERIFY(QDir().mkpath(config + "/Quorval"));
    {
        QFile settings(config + "/Quorval/settings.ini");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Database]\nServerDeadline=0.5\n");
    }
    // Another station holds "GroupInfo" against writing, so the copy's first save waits inside
    // its transaction, its group row written and the group table locked; there its server
    // process is stopped, and the other station lets go.
    ServerProbe other(m_server, database.name());
    QVERIFY(other.exec("BEGIN"));
    QVERIFY(other.exec("LOCK TABLE \"GroupInfo\" IN SHARE MODE"));
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config);
    copy.setProcessEnvironment(environment);
    copy.start(QStringLiteral(QUORVAL_CLI_PATH), {"copy", "--from", file, "--to", database.url()});
    const QString waiting = QStringLiteral("select pid from pg_stat_activity where datname = '%1' "
                                           "and application_name = "
                                           "'Quorval' and wait_event_type = 'Lock'")
                                    .arg(database.name());
    // Watched from outside the other station's transaction, which sees the server's sessions
    // as they were when it began.
    ServerProbe watcher(m_server, database.name());
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.rows(waiting).isEmpty(), 20000);
    const int backend = watcher.rows(waiting).value(0).toInt();
    QVERIFY(backend > 0);
    QCOMPARE(::kill(backend, SIGSTOP), 0);
    // Let go again whatever happens, so that the server can drop the database and stop.
    const auto resume = qScopeGuard([backend] { ::kill(backend, SIGCONT); });
    QVERIFY(other.exec("ROLLBACK"));

    QVERIFY(copy.waitForFinished(20000));
    QCOMPARE(copy.exitCode(), 1);
    const QString told = QString::fromUtf8(copy.readAllStandardError());
    QVERIFY2(told.contains(QStringLiteral("copying group 1 into %1 failed: The database server %2 "
                                          "did not answer within 0.5 s")
                                   .arg(database.url(), m_server.socketFolder)),
             qPrintable(told));
    ::kill(backend, SIGCONT);
    // Nothing half-saved: the stopped transaction ends with its connection, and the lock
    // with it; the next copy stores every group.
    QTRY_VERIFY_WITH_TIMEOUT(watcher.rows(QStringLiteral("select 1 from pg_stat_activity where "
                                                         "pid = %1")
                                                  .arg(backend))
                                     .isEmpty(),
                             20000);
    QCOMPARE(other.count("select count(*) from \"Group\""), 0);
    QCOMPARE(other.count("select count(*) from \"Data\""), 0);
    const CliRunResult again = RunCliInProcess({"copy", "--from", file, "--to", database.url()});
    QCOMPARE(again.status, 0);
    QVERIFY2(again.err.contains("3 groups copied"), qPrintable(again.err));
}

void TestCopy::refusedLocationsAndOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("a password in the URL")
            << QStringList {"copy", "--from", "QV.mdb", "--to",
                            "postgresql://lab:secret@db.example/quorval"}
            << 2 << QStringList {"PGPASSWORD", "~/.pgpass"};
    // Encoded, the ":" of user:password still brings a password; a setting's value is never
    // repeated, whatever its name.
    QTest::newRow("a password encoded in the user part")
            << QStringList {"copy", "--from", "QV.mdb", "--to",
                            "postgresql://lab%3Asecret@db.example/quorval"}
            << 2 << QStringList {"PGPASSWORD"};
    QTest::newRow("a password under another name")
            << QStringList {"copy", "--from", "QV.mdb", "--to",
                            "postgresql://lab@db.example/quorval?Password=secret"}
            << 2 << QStringList {"PGPASSWORD"};
    QTest::newRow("a setting the program does not pass on")
            << QStringList {"copy", "--from", "QV.mdb", "--to",
                            "postgresql://lab@db.example/quorval?passwd=secret"}
            << 2 << QStringList {"\"passwd\"", "postgresql://lab@db.example/quorval?passwd=..."};
    QTest::newRow("an sslmode that is none")
            << QStringList {"copy", "--from", "QV.mdb", "--to",
                            "postgresql://lab@db.example/quorval?sslmode=secret"}
            << 2 << QStringList {"sslmode", "verify-full"};
    QTest::newRow("another scheme") << QStringList {"copy", "--from", "QV.mdb", "--to",
                                                    "mysql://lab:secret@db.example/quorval"}
                                    << 2 << QStringList {"mysql://lab@db.example/quorval"};
    QTest::newRow("the password of export's --db")
            << QStringList {"export", "--db", "postgresql://lab:secret@db.example/quorval"} << 2
            << QStringList {"PGPASSWORD"};
    QTest::newRow("the same file twice")
            << QStringList {"copy", "--from", "QV.mdb", "--to", "./QV.mdb"} << 2
            << QStringList {"the same database"};
    QTest::newRow("no target") << QStringList {"copy", "--from", "QV.mdb"} << 2
                               << QStringList {"--from and --to"};
    QTest::newRow("a source that is not there")
            << QStringList {"copy", "--from", "missing.mdb", "--to", "QV.mdb"} << 1
            << QStringList {"cannot read missing.mdb", "does not exist"};
}

void TestCopy::refusedLocationsAndOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, told);
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    stationFile();
    const CliRunResult r = RunCliInProcess(arguments);
    QDir::setCurrent(before);
    QCOMPARE(r.status, status);
    for (const QString &text : told)
        QVERIFY2(r.err.contains(text), qPrintable(r.err));
    // The password is never repeated.
    QVERIFY(!r.err.contains("secret"));
    // Nothing was written: the station's file holds its three groups, no other file is made.
    QCOMPARE(groupsOf(m_dir->filePath("QV.mdb")).size(), 3);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"QV.mdb"}));
}

void TestCopy::withoutAPasswordTheCommandEndsAndNeverAsks()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    const QString file = stationFile();
    // Neither PGPASSWORD nor a password file: the server's password authentication has
    // nothing to go on.
    QProcess copy;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("PGPASSWORD"));
    environment.insert(QStringLiteral("PGPASSFILE"), m_dir->filePath("no-pgpass"));
    copy.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    copy.start(QStringLiteral(QUORVAL_CLI_PATH), {"copy", "--from", file, "--to", database.url()});
    // Standard input stays open and empty: a prompt would wait on it.
    QVERIFY(copy.waitForFinished(20000));
    QVERIFY(timer.elapsed() < 10000);
    QCOMPARE(copy.exitCode(), 1);
    const QString told = QString::fromUtf8(copy.readAllStandardError());
    QVERIFY2(told.contains("asks for the password") && told.contains("PGPASSWORD")
                     && told.contains(m_server.socketFolder),
             qPrintable(told));
    QCOMPARE(copy.readAllStandardOutput(), QByteArray());
}

void TestCopy::exportReadsTheServerThatDbNames()
{
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    ScratchServerDatabase database(m_server);
    QVERIFY(database.created());
    QCOMPARE(RunCliInProcess({"copy", "--from", stationFile(), "--to", database.url()}).status, 0);
    const CliRunResult all = RunCliInProcess({"export", "--db", database.url()});
    QCOMPARE(all.status, 0);
    // The header and one row per reading; the text filter is literal on the server too.
    QCOMPARE(all.out.count(QLatin1Char('\n')), 1 + 2 + 1 + 3);
    QVERIFY2(all.out.contains("4711-B") && all.out.contains(QString::fromUtf8("K. Müller")),
             qPrintable(all.out));
    const CliRunResult some = RunCliInProcess({"export", "--db", database.url(), "--text", "h2"});
    QCOMPARE(some.status, 0);
    QCOMPARE(some.out.count(QLatin1Char('\n')), 1 + 3);
}

QTEST_GUILESS_MAIN(TestCopy)
#include "tst_copy.moc"
