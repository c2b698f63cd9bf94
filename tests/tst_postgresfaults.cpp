// SPDX-License-Identifier: GPL-3.0-or-later
// A server that goes away, on a server of this test's own (scripts/pg-test-server.sh in
// QUORVAL_PG_OWN_DIR), stopped and started again by the test: every save whole or absent, each
// failure named, and saves going through again by themselves once the server is back.

#include <DatabaseLocation.h>
#include <DateTime.h>
#include <PostgresStore.h>
#include <fakes/PostgresServer.h>

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>

namespace {

using Result = MeasurementStore::OpenResult;

bool runScript(const QString &command, const QString &mode = QString())
{
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    QStringList arguments {command, qEnvironmentVariable("QUORVAL_PG_OWN_DIR")};
    if (!mode.isEmpty())
        arguments << mode;
    script.start(qEnvironmentVariable("QUORVAL_PG_SCRIPT"), arguments);
    return script.waitForFinished(90000) && script.exitStatus() == QProcess::NormalExit
           && script.exitCode() == 0;
}

TTestSetting conditions()
{
    TTestSetting s;
    s.Num = 3;
    s.HS = 1;
    s.Time = DateToDays(2024, 3, 1);
    return s;
}

TDataGroup threeValues(float first)
{
    TDataGroup g;
    for (int k = 1; k <= 3; ++k)
        g.Values[std::size_t(k)] = first + float(k);
    g.Count = 3;
    return g;
}

} // namespace

class TestPostgresFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void aServerStoppedDuringARunOfSavesLeavesEachGroupWholeOrAbsent_data();
    void aServerStoppedDuringARunOfSavesLeavesEachGroupWholeOrAbsent();
    void aConnectionBrokenWhileIdleIsReplacedWithoutAnError();
    void aSaveWhileTheServerIsDownFailsAtOnceAndTheGroupIsSavedOnceItIsBack();

private:
    QString url() const { return m_server.url(m_server.database); }

    PostgresServer m_server;
};

void TestPostgresFaults::initTestCase()
{
    if (qEnvironmentVariable("QUORVAL_PG_OWN_DIR").isEmpty()
        || qEnvironmentVariable("QUORVAL_PG_SCRIPT").isEmpty())
        QSKIP("no PostgreSQL server script (the tests' CMake file names it)");
    QVERIFY(runScript(QStringLiteral("init")));
    m_server.socketFolder = qEnvironmentVariable("QUORVAL_PG_OWN_DIR");
    qputenv("PGPASSWORD", m_server.password.toUtf8());
}

void TestPostgresFaults::cleanupTestCase()
{
    if (!m_server.socketFolder.isEmpty())
        QVERIFY(runScript(QStringLiteral("remove")));
}

void TestPostgresFaults::init()
{
    // Each test starts with a running server and empty tables.
    if (!ServerProbe(m_server, m_server.database).isOpen())
        QVERIFY(runScript(QStringLiteral("start")));
    ServerProbe probe(m_server, m_server.database);
    QVERIFY(probe.exec("drop table if exists \"GroupInfo\", \"Group\", \"Data\""));
}

void TestPostgresFaults::aServerStoppedDuringARunOfSavesLeavesEachGroupWholeOrAbsent_data()
{
    QTest::addColumn<QString>("mode");
    // A server shut down by its administrator, and one whose machine went down.
    QTest::newRow("shut down") << "fast";
    QTest::newRow("gone at once") << "immediate";
}

void TestPostgresFaults::aServerStoppedDuringARunOfSavesLeavesEachGroupWholeOrAbsent()
{
    QFETCH(QString, mode);
    // The station saves until it is stopped, so that the server goes away in the middle of its
    // run whatever the pace of this machine.
    QProcess station;
    station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    station.start(QStringLiteral(QUORVAL_SAVER_PATH),
                  {url(), QStringLiteral("1000000"), QStringLiteral("1")});
    QStringList lines;
    QString pending;
    // Reads the station's lines until `until` holds or it ends.
    const auto readUntil = [&](const std::function<bool()> &until) {
        QElapsedTimer clock;
        clock.start();
        while (!until() && clock.elapsed() < 60000) {
            const bool more = station.waitForReadyRead(1000);
            pending += QString::fromUtf8(station.readAllStandardOutput());
            const qsizetype end = pending.lastIndexOf('\n');
            if (end >= 0) {
                lines += pending.left(end).split('\n', Qt::SkipEmptyParts);
                pending = pending.mid(end + 1);
            }
            if (!more && station.state() == QProcess::NotRunning)
                break;
        }
        return until();
    };
    const auto saved = [&] {
        return lines.filter(QRegularExpression("^saved ")).size();
    };
    const auto failed = [&] {
        return lines.filter(QRegularExpression("^failed ")).size();
    };

    QVERIFY(readUntil([&] { return saved() >= 15; }));
    QVERIFY(runScript(QStringLiteral("stop"), mode));
    QVERIFY(readUntil([&] { return failed() >= 3; }));
    const int savedWhileDown = saved();
    QVERIFY(runScript(QStringLiteral("start")));
    // The saves go through again once the server is back, without a new station.
    QVERIFY(readUntil([&] { return saved() >= savedWhileDown + 15; }));
    // Stopped as a station may be, at any moment: a save it had under way is whole or absent
    // as well.
    station.kill();
    QVERIFY(station.waitForFinished(30000));
    readUntil([] { return false; });

    // Each failure named the server and why.
    for (const QString &line : lines.filter(QRegularExpression("^failed "))) {
        QVERIFY2(line.contains(m_server.socketFolder), qPrintable(line));
        QVERIFY2(line.contains("was lost") || line.contains("cannot be reached"), qPrintable(line));
    }
    // Every group the station was told was saved is there, and every group there is whole: its
    // ten values, as saved. A group whose commit reached the server just before the
    // connection broke may be there twice (the station could not know); none is half there.
    ServerProbe probe(m_server, m_server.database);
    QMap<int, int> groupOfGid;
    for (const QString &line : lines.filter(QRegularExpression("^saved "))) {
        const QStringList f = line.split(' ');
        groupOfGid.insert(f.at(1).toInt(), f.at(3).toInt());
    }
    QCOMPARE(groupOfGid.size(), saved());
    const QStringList stored = probe.rows(
            "select g.\"GID\", g.\"Mat\", count(d.\"DID\"), min(d.\"Data\"), sum(d.\"Data\") "
            "from \"Group\" g left join \"Data\" d on d.\"GID\" = g.\"GID\" group by g.\"GID\", "
            "g.\"Mat\" order by g.\"GID\"");
    QVERIFY(stored.size() >= saved());
    QSet<int> gids;
    for (const QString &row : stored) {
        const QStringList f = row.split('|');
        const int gid = f.at(0).toInt();
        gids.insert(gid);
        const int i = int(f.at(3).toDouble() - 0.25) - 1000;
        QVERIFY2(f.at(2).toInt() == 10, qPrintable(row));
        QCOMPARE(f.at(4).toDouble(), 10.0 * (1000 + i) + 13.75);
        QCOMPARE(f.at(1).toInt(), i % 10);
        if (groupOfGid.contains(gid))
            QCOMPARE(i, groupOfGid.value(gid));
    }
    for (auto it = groupOfGid.cbegin(); it != groupOfGid.cend(); ++it)
        QVERIFY(gids.contains(it.key()));
    QCOMPARE(probe.count("select count(*) from \"Data\" d where not exists (select 1 from "
                         "\"Group\" g where g.\"GID\" = d.\"GID\")"),
             0);
}

void TestPostgresFaults::aConnectionBrokenWhileIdleIsReplacedWithoutAnError()
{
    DatabaseLocation location;
    QString error;
    QVERIFY(ParseDatabaseLocation(url(), location, error));
    PostgresStore store(location);
    QVERIFY(store.open() != Result::Failed);
    int gid = 0;
    QCOMPARE(store.saveGroup(conditions(), threeValues(400), 3, &gid),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(gid, 1);
    // The server restarts overnight.
    QVERIFY(runScript(QStringLiteral("stop"), QStringLiteral("fast")));
    QVERIFY(runScript(QStringLiteral("start")));
    QCOMPARE(store.saveGroup(conditions(), threeValues(500), 3, &gid),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(gid, 2);
    LoadedGroup loaded;
    QVERIFY(store.loadGroup(2, loaded));
    QCOMPARE(loaded.Record.Values[3], 503.0f);
}

void TestPostgresFaults::aSaveWhileTheServerIsDownFailsAtOnceAndTheGroupIsSavedOnceItIsBack()
{
    DatabaseLocation location;
    QString error;
    QVERIFY(ParseDatabaseLocation(url(), location, error));
    PostgresStore store(location);
    QVERIFY(store.open() != Result::Failed);
    int gid = 0;
    QCOMPARE(store.saveGroup(conditions(), threeValues(400), 3, &gid),
             MeasurementStore::SaveResult::Saved);
    QVERIFY(runScript(QStringLiteral("stop"), QStringLiteral("immediate")));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(store.saveGroup(conditions(), threeValues(500), 3, &gid),
             MeasurementStore::SaveResult::Failed);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(store.failure(), PostgresStore::Failure::Unreachable);
    QVERIFY2(store.errorText().contains(m_server.socketFolder), qPrintable(store.errorText()));
    // The store is still the caller's: nothing to open again by hand.
    QVERIFY(store.isOpen());
    QVERIFY(runScript(QStringLiteral("start")));
    QCOMPARE(store.saveGroup(conditions(), threeValues(500), 3, &gid),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(gid, 2);
    ServerProbe probe(m_server, m_server.database);
    QCOMPARE(probe.rows("select \"GID\", count(*) from \"Data\" group by \"GID\" order by 1"),
             QStringList({"1|3", "2|3"}));
}

QTEST_GUILESS_MAIN(TestPostgresFaults)
#include "tst_postgresfaults.moc"
