// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing lost between capture and save: the main window (tests/journal_window.cpp) is killed
// with SIGKILL at random moments during a live capture and during a download from the simulated
// instrument; the next run, answered Yes through the dialog host, restores every group that
// was written to the journal (each as it entered the buffer), invents none and restores none
// twice, in the order they came, and says so when a download was cut short.

#include <BufferJournal.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <WindowRun.h>

#include "fakes/FakeDialogHost.h"
#include "fakes/FakeLink.h"
#include "fakes/ScratchSettings.h"
#include "fakes/SimulatedInstrument.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cmath>
#include <memory>

namespace {

// Kills during each of the two captures.
constexpr int kKills = 30;
// A kill comes this long at most after the capture or the download began.
constexpr int kLongestRunMs = 300;
constexpr int kWaitMs = 20000;

// A group as the window's helper prints it after "group N ": State, Count, the codes, the
// date's and the readings' bits in hex.
QString fingerprint(const TDataGroup &g)
{
    const TTestSetting &s = g.Setting;
    QStringList fields;
    for (unsigned v :
         {unsigned(g.State), unsigned(g.Count), unsigned(s.Dev), unsigned(s.Dir), unsigned(s.Num),
          unsigned(s.Mode), unsigned(s.Mat), unsigned(s.HS), unsigned(s.HSIndex)})
        fields << QString::number(v);
    fields << QStringLiteral("%1").arg(std::bit_cast<quint64>(s.Time), 16, 16, QLatin1Char('0'));
    for (int k = 1; k <= g.Count; ++k)
        fields << QStringLiteral("%1").arg(std::bit_cast<quint32>(g.Values[std::size_t(k)]), 8, 16,
                                           QLatin1Char('0'));
    return fields.join(QLatin1Char(' '));
}

// What the killed window said before it died.
struct Told
{
    QStringList entered; // the groups taken into the journal, in buffer order
    int written = 0;     // groups in the file at the last write it told of
    int flushed = 0;     // groups on the disk at the last sync it told of
    bool started = false;
    bool downloaded = false;
};

bool parseLine(const QByteArray &raw, Told &told)
{
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.startsWith(QLatin1String("group "))) {
        const qsizetype space = line.indexOf(QLatin1Char(' '), 6);
        // Groups are taken one after the other, from 1, in this run.
        if (line.mid(6, space - 6).toInt() != told.entered.size() + 1)
            return false;
        told.entered << line.mid(space + 1);
    } else if (line.startsWith(QLatin1String("written "))) {
        told.written = line.mid(8).toInt();
    } else if (line.startsWith(QLatin1String("flushed "))) {
        told.flushed = line.mid(8).toInt();
    } else if (line == QLatin1String("started")) {
        told.started = true;
    } else if (line == QLatin1String("downloaded")) {
        told.downloaded = true;
    } else if (!line.isEmpty()) {
        return false;
    }
    return true;
}

} // namespace

class TestJournalCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void restoresEveryGroupWrittenBeforeTheKill_data();
    void restoresEveryGroupWrittenBeforeTheKill();

private:
    quint32 m_seed = 0;
};

void TestJournalCrash::initTestCase()
{
    // Seeded from the clock, printed so that a failing run can be told apart.
    m_seed = QRandomGenerator::system()->generate();
    qInfo("seed %u", m_seed);
}

void TestJournalCrash::restoresEveryGroupWrittenBeforeTheKill_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("simulator");
    // A live group every 2 ms; a file of 1500 records, fetched as fast as the line allows. The
    // simulator ends at once when the test is done with it.
    const QStringList quickEnd {"--exit-delay", "0"};
    QTest::newRow("live capture") << "live" << QStringList {"--live-interval", "2"} + quickEnd;
    QTest::newRow("download") << "download"
                              << QStringList {"--records", "1500", "--seed", "24"} + quickEnd;
}

void TestJournalCrash::restoresEveryGroupWrittenBeforeTheKill()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, simulator);
    QRandomGenerator random(m_seed + (mode == QLatin1String("live") ? 0 : 1));
    const QList<DumpedGroup> file = DumpSimulatedFile(simulator);

    int withGroups = 0;
    int midDownload = 0;
    int mostWritten = 0;
    for (int run = 0; run < kKills; ++run) {
        QTemporaryDir journalFolder;
        QVERIFY(journalFolder.isValid());
        SimulatedInstrument sim(simulator);
        QVERIFY(!sim.portPath.isEmpty());

        QProcess window;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The window is killed before it can remove its temporary folder: it makes it here,
        // and this one goes with the run.
        QTemporaryDir windowTemp;
        QVERIFY(windowTemp.isValid());
        env.insert(QStringLiteral("TMPDIR"), windowTemp.path());
        window.setProcessEnvironment(env);
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window.start(QStringLiteral(QUORVAL_JOURNAL_WINDOW_PATH),
                     {mode, sim.portPath, journalFolder.path()});
        QVERIFY(window.waitForStarted(kWaitMs));
        Told told;
        QElapsedTimer waited;
        waited.start();
        while (!told.started && waited.elapsed() < kWaitMs) {
            if (!window.canReadLine() && !window.waitForReadyRead(kWaitMs))
                break;
            while (window.canReadLine())
                QVERIFY(parseLine(window.readLine(), told));
        }
        QVERIFY2(told.started, "the window never began its capture");
        QTest::qSleep(int(random.bounded(kLongestRunMs)));
        QCOMPARE(window.state(), QProcess::Running);
        window.kill();
        QVERIFY(window.waitForFinished(kWaitMs));
        QCOMPARE(window.exitStatus(), QProcess::CrashExit);
        while (window.canReadLine())
            QVERIFY(parseLine(window.readLine(), told));
        QVERIFY(told.flushed <= told.written && told.written <= told.entered.size());
        withGroups += told.written > 0 ? 1 : 0;
        mostWritten = std::max(mostWritten, told.written);
        midDownload += told.downloaded ? 0 : 1;

        // The next run, answering Yes.
        FakePort port;
        FakeReplyTimer timer;
        FakeDialogHost dialogs;
        dialogs.answers << DialogHost::Answer::Yes;
        auto state = std::make_unique<MainState>();
        MeasurementDb store(QStringLiteral("/nonexistent/QV.mdb"));
        ScratchSettings scratch;
        BufferJournal journal(journalFolder.path());
        WindowRun nextRun(*state, dialogs, port, timer, store, scratch.settings, &journal);
        TfrmMain &next = nextRun.window();
        next.StartJournal(journal);
        QVERIFY(journal.isActive());

        QStringList restored;
        for (int n = 1; n <= state->Buffer.Count(); ++n)
            restored << fingerprint(state->Buffer.Group(std::size_t(n)));
        const QString context = QStringLiteral("run %1: %2 entered, %3 written, %4 restored")
                                        .arg(run)
                                        .arg(told.entered.size())
                                        .arg(told.written)
                                        .arg(restored.size());
        // Every group that was in the file, and none beyond those that entered, in order: at
        // most the group being written when the kill came is missing.
        QVERIFY2(restored.size() >= told.written, qPrintable(context));
        QVERIFY2(restored.size() + 1 >= told.entered.size(), qPrintable(context));
        QVERIFY2(restored == told.entered.mid(0, restored.size()), qPrintable(context));
        if (restored.isEmpty()) {
            QVERIFY2(dialogs.messages.isEmpty(), qPrintable(context));
        } else {
            QCOMPARE(dialogs.messages.size(), 1);
            // A download cut short says how far it came: each of its records is a group here.
            const bool cutShort
                    = mode == QLatin1String("download") && restored.size() < file.size();
            const QString question
                    = cutShort ? QStringLiteral("%1 groups from the last run were not saved. "
                                                "Restore them?\n\nThe download they come from "
                                                "was cut short at record %1 of %2: the "
                                                "instrument still holds the rest.")
                                         .arg(restored.size())
                                         .arg(file.size())
                               : QStringLiteral("%1 groups from the last run were not saved. "
                                                "Restore them?")
                                         .arg(restored.size());
            QCOMPARE(dialogs.messages[0].text, question);
        }
        // A download's groups are the instrument's records, from the first on.
        if (mode == QLatin1String("download")) {
            for (int n = 1; n <= state->Buffer.Count(); ++n) {
                const TDataGroup &g = state->Buffer.Group(std::size_t(n));
                const DumpedGroup &d = file[n - 1];
                QCOMPARE(int(g.Count), d.Count);
                QCOMPARE(int(g.Setting.HS), d.HS);
                for (int k = 1; k <= g.Count; ++k)
                    QCOMPARE(qRound(g.Values[std::size_t(k)] * 10.0f), d.Tenths[k - 1]);
            }
        }
    }
    qInfo("%d of %d kills with groups on the disk (at most %d), %d during the download", withGroups,
          kKills, mostWritten, mode == QLatin1String("live") ? 0 : midDownload);
    // Most kills find groups on the disk; most downloads are cut short.
    QVERIFY(withGroups >= kKills / 2);
    if (mode == QLatin1String("download"))
        QVERIFY(midDownload >= kKills / 2);
}

QTEST_MAIN(TestJournalCrash)
#include "tst_journalcrash.moc"
