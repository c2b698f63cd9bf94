// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands against the simulated instrument on a pseudo-terminal, through
// the real serial adapter, with the reply timer shortened.

#include <MainWindow.h>
#include <WindowRun.h>

#include <GroupDisplay.h>
#include <LedWidget.h>
#include <LinkWiring.h>
#include <MeasurementDb.h>
#include <OdometerCounter.h>
#include <SerialPortAdapter.h>

#include "fakes/FakeDialogHost.h"
#include "fakes/ScratchSettings.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Bounds each QTRY wait below; the macro polls and ends as soon as its condition holds, so the
// value only matters when a step fails.
constexpr int kWaitMs = 8000;

} // namespace

class TestE2EWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void connectsDownloadsMeasuresAndDisconnects();

private:
    // One simulator process per test function, started by init() and stopped by cleanup().
    QProcess m_sim;
    QString m_portPath;
};

void TestE2EWindow::init()
{
    m_sim.setProgram(QStringLiteral(QUORVAL_SIM_PATH));
    // Five records, so the FILE step expects a count of exactly 5; a live group every 150 ms
    // brings the two live groups that START waits for well inside kWaitMs.
    m_sim.setArguments({QStringLiteral("--records"), QStringLiteral("5"),
                        QStringLiteral("--live-interval"), QStringLiteral("150")});
    m_sim.start(QIODevice::ReadOnly);
    QVERIFY(m_sim.waitForStarted(5000));
    // The simulator's first output line is the pseudo-terminal path; a read can deliver part of a
    // line, so keep waiting until a whole line is buffered.
    while (!m_sim.canReadLine())
        QVERIFY(m_sim.waitForReadyRead(5000));
    m_portPath = QString::fromLocal8Bit(m_sim.readLine()).trimmed();
    // Stops the test early when the first line is anything other than a device path.
    QVERIFY(m_portPath.startsWith(QLatin1String("/dev/")));
}

void TestE2EWindow::cleanup()
{
    // Runs after every test function, passed or failed: ask the process to end, kill it only if it
    // has not exited within 3 s, then wait again so it is reaped.
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(3000))
            m_sim.kill();
        m_sim.waitForFinished(3000);
    }
}

void TestE2EWindow::connectsDownloadsMeasuresAndDisconnects()
{
    FakeDialogHost dialogs;
    auto state = std::make_unique<MainState>();
    SerialPortAdapter serial;
    serial.setReplyInterval(300ms);
    MeasurementDb store;
    ScratchSettings scratch;
    WindowRun run(*state, dialogs, serial, serial, store, scratch.settings);
    TfrmMain &window = run.window();
    // Wired before the first click, so the commands the buttons issue reach the adapter.
    connectLink(serial, window.link(), &window);
    window.CreateNotices();
    const QString path = m_portPath;
    // The port dialog can then list only the simulator's port, and onExec accepts that dialog.
    window.setPortLister([path] {
        SerialPortEntry entry;
        entry.name = path;
        entry.systemLocation = path;
        return QList<SerialPortEntry> {entry};
    });
    auto button = [&](const char *name) {
        return window.findChild<QAbstractButton *>(QLatin1String(name));
    };
    auto led = [&](const char *name) {
        return window.findChild<LedWidget *>(QLatin1String(name))->isActive();
    };
    const TCommState &comm = window.link().CommState();

    // CONN: the port dialog offers the simulator's port.
    dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    button("btnComm")->click();
    QTRY_VERIFY_WITH_TIMEOUT(led("ledConn"), kWaitMs);
    QCOMPARE(button("btnComm")->text(), QStringLiteral("DISCON"));
    // The status shows the path without its "/dev/" prefix, e.g. "/dev/pts/3" gives "  pts/3
    // connected".
    QCOMPARE(window.statusText(0),
             QStringLiteral("  %1 connected").arg(path.mid(int(qstrlen("/dev/")))));
    QVERIFY(button("btnReadFile")->isEnabled());

    // FILE with an empty buffer: no notice, the five records come in.
    button("btnReadFile")->click();
    // The "File Download" message appearing is what marks the end of the download; only then are
    // the count and the group on show checked.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.messages.size(), 1, kWaitMs);
    QCOMPARE(dialogs.messages[0].caption, QStringLiteral("File Download"));
    QCOMPARE(state->Buffer.Count(), uint16_t(5));
    QCOMPARE(state->Buffer.Shown(), uint16_t(1));
    QVERIFY(window.display().barCount() > 0);
    QVERIFY(button("btnGrpNext")->isEnabled());
    QVERIFY(button("btnClear")->isEnabled());

    // START: test conditions read, live transmission on, two live groups.
    button("btnWaitData")->click();
    QTRY_VERIFY_WITH_TIMEOUT(led("ledData"), kWaitMs);
    QCOMPARE(button("btnWaitData")->text(), QStringLiteral("STOP"));
    // Group 1 of the file is on show, measured otherwise: the instrument's conditions are told
    // beside the activity until a group measured with them comes on show.
    QVERIFY(window.statusText(1).startsWith(
            QStringLiteral("  receiving measurement data...   Instrument set to: ")));
    // At least 7 means the five file records plus two live groups; a live group on show also
    // removes the instrument-settings suffix from the status.
    QTRY_VERIFY_WITH_TIMEOUT(state->Buffer.Count() >= 7, kWaitMs);
    QVERIFY(state->Buffer.Shown() >= 6);
    QCOMPARE(window.statusText(1), QStringLiteral("  receiving measurement data..."));
    // The counter pads the group count to four digits, e.g. 7 is shown as "0007".
    QCOMPARE(window.findChild<OdometerCounter *>(QStringLiteral("cntAll"))->text(),
             QStringLiteral("%1").arg(state->Buffer.Count(), 4, 10, QLatin1Char('0')));

    // STOP.
    button("btnWaitData")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!led("ledData"), kWaitMs);
    // Waits for the link to go idle as well as the LED, so the stop has fully ended before DISCON
    // is clicked.
    QTRY_COMPARE_WITH_TIMEOUT(comm.Task, TCommTask::ctIdle, kWaitMs);
    QCOMPARE(button("btnWaitData")->text(), QStringLiteral("START"));
    QVERIFY(button("btnSave")->isEnabled());
    const uint16_t groups = state->Buffer.Count();

    // DISCON.
    button("btnComm")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!led("ledConn"), kWaitMs);
    QCOMPARE(window.statusText(0), QStringLiteral("  not connected"));
    QVERIFY(!serial.isOpen());
    QCOMPARE(state->Buffer.Count(), groups);
    // Neither STOP nor DISCON added a message; the count is still the one from the download.
    QCOMPARE(dialogs.messages.size(), 1);

    // Closing asks about the unsaved groups.
    window.show();
    // The queued Yes answers the unsaved-groups question, so close() returns true.
    dialogs.answers << DialogHost::Answer::Yes;
    QVERIFY(window.close());
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[1].text,
             QStringLiteral("There are %1 unsaved data groups in the buffer\n\nAre you sure to "
                            "exit?")
                     .arg(groups));
}

QTEST_MAIN(TestE2EWindow)
#include "tst_e2e_window.moc"
