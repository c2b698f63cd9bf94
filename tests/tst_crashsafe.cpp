// SPDX-License-Identifier: GPL-3.0-or-later
// Crash-safe saving: a process saving groups into "QV.mdb" is killed (SIGKILL) at random
// moments, many times over; the file must then pass SQLite's integrity check and hold every
// group whole (its values 1..Count) or not at all, and the program must open it as before.

#include <fakes/DatabaseProbe.h>

#include <MeasurementDb.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kKills = 30;
// A kill comes this long at most after the saver said it was ready.
constexpr int kLongestRunMs = 300;
constexpr int kWaitMs = 10000;

} // namespace

class TestCrashSafe : public QObject
{
    Q_OBJECT

private slots:
    void keepsEveryGroupWholeOrAbsentWhenTheSaverIsKilled();
};

void TestCrashSafe::keepsEveryGroupWholeOrAbsentWhenTheSaverIsKilled()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("QV.mdb"));
    // Seeded from the clock, printed so that a failing run can be told apart.
    const quint32 seed = QRandomGenerator::system()->generate();
    qInfo("seed %u", seed);
    QRandomGenerator random(seed);

    int killedWhileSaving = 0;
    for (int run = 0; run < kKills; ++run) {
        QProcess saver;
        saver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        saver.start(QStringLiteral(QUORVAL_SAVER_PATH), {path});
        QVERIFY(saver.waitForStarted(kWaitMs));
        // The first kills may come before the saver is ready, even while it creates the file.
        if (run >= 3) {
            while (!saver.canReadLine() && saver.waitForReadyRead(kWaitMs)) { }
            QCOMPARE(saver.readLine().trimmed(), QByteArray("ready"));
        }
        QTest::qSleep(int(random.bounded(kLongestRunMs)));
        killedWhileSaving += saver.state() == QProcess::Running ? 1 : 0;
        saver.kill();
        QVERIFY(saver.waitForFinished(kWaitMs));
        QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
    }
    QCOMPARE(killedWhileSaving, kKills);

    {
        DatabaseProbe probe(path);
        QCOMPARE(probe.rows(QStringLiteral("PRAGMA integrity_check")), QStringList {"ok"});
        const int groups = probe.count(QStringLiteral("select count(*) from [Group]"));
        QVERIFY2(groups > 0, "the saver never saved a group");
        qInfo("%d groups saved", groups);
        // Every group holds exactly its values 1..Num, and no value is without its group.
        QCOMPARE(probe.rows(QStringLiteral(
                         "select g.GID from [Group] g where g.Num <> (select count(*) from Data d "
                         "where d.GID = g.GID) or exists (select 1 from Data d where d.GID = g.GID "
                         "and (d.DID < 1 or d.DID > g.Num)) or (select count(distinct d.DID) from "
                         "Data d where d.GID = g.GID) <> g.Num")),
                 QStringList());
        QCOMPARE(probe.count(QStringLiteral(
                         "select count(*) from Data where GID not in (select GID from [Group])")),
                 0);
        // The numbers were given out one after the other: none is missing or given twice.
        QCOMPARE(probe.count(QStringLiteral("select max(GID) from [Group]")), groups);
    }

    // The program opens the file as before, loads a group whole and saves the next one.
    MeasurementDb db(path);
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Opened);
    QList<StoredGroup> rows;
    QVERIFY(db.listGroups(rows));
    LoadedGroup loaded;
    QVERIFY(db.loadGroup(rows.last().GID, loaded));
    QCOMPARE(int(loaded.Record.Count), rows.last().Num);
    TTestSetting setting;
    TDataGroup group;
    group.Count = 1;
    group.Values[1] = 400.0f;
    int gid = 0;
    QCOMPARE(db.saveGroup(setting, group, 1, &gid), MeasurementDb::SaveResult::Saved);
    QCOMPARE(gid, int(rows.size()) + 1);
}

QTEST_GUILESS_MAIN(TestCrashSafe)
#include "tst_crashsafe.moc"
