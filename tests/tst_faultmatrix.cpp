// SPDX-License-Identifier: GPL-3.0-or-later
// The fault matrix: every link task against the simulated instrument under every fault of the
// line, end to end through the real serial adapter with the reply timer shortened. Each row
// asserts the end state the link's rules give (task, connection, notices, groups kept), that
// the link got there within a bounded time, and that it then rests: nothing more is sent and
// the process does not burn CPU.

#include <fakes/FakeLink.h>
#include <fakes/LinkRig.h>
#include <fakes/PtyLinkRig.h>

#include <LinkController.h>
#include <LinkWiring.h>
#include <SerialPortAdapter.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Upper bound of every wait: it ends as soon as its condition holds.
constexpr int kWaitMs = 5000;
// Records in the simulated instrument's file for the download rows.
constexpr int kFileRecords = 3;

enum class Task { Connect, ReadSetting, WriteSetting, Start, Stop, Download, Disconnect };
enum class Fault {
    Silence,      // no answer to the task's request and its two resends
    BadChecksum,  // their answers' checksum is off
    OtherCommand, // they are answered as if another command had been asked
    WrongRecord,  // the first answer to record 2 carries number 3
    Garbage,      // noise bytes before every frame
    SingleBytes,  // every frame written one byte at a time
    LineDropped,  // the line goes at the task's request
};

// The request of a task on the line: its command letter and which request of that command it
// is, counted from 1 as the simulator counts them.
struct Request
{
    char Cmd;
    int Number;
};

Request requestOf(Task task)
{
    switch (task) {
    case Task::Connect:
        return {'A', 1};
    case Task::ReadSetting:
        return {'C', 1};
    case Task::WriteSetting:
    case Task::Start:
        return {'D', 1};
    case Task::Stop:
        return {'D', 2}; // the first D switched live transmission on
    case Task::Download:
        return {'Q', 3}; // the file header and record 1 came through
    case Task::Disconnect:
        return {'B', 1};
    }
    return {'A', 1};
}

bool failsEveryTry(Fault fault)
{
    return fault == Fault::Silence || fault == Fault::BadChecksum || fault == Fault::OtherCommand;
}

QStringList simArgsOf(Task task, Fault fault)
{
    const Request r = requestOf(task);
    // The request and both resends.
    const QString everyTry = QStringLiteral("%1:%2,%3,%4")
                                     .arg(r.Cmd)
                                     .arg(r.Number)
                                     .arg(r.Number + 1)
                                     .arg(r.Number + 2);
    switch (fault) {
    case Fault::Silence:
        return {"--silent", everyTry};
    case Fault::BadChecksum:
        return {"--bad-checksum", everyTry};
    case Fault::OtherCommand:
        return {"--other-command", everyTry};
    case Fault::WrongRecord:
        return {"--wrong-record", "2"};
    case Fault::Garbage:
        return {"--garbage"};
    case Fault::SingleBytes:
        // A live group of 32 values takes some 150 ms a byte at a time: a group every second,
        // so that the groups never queue up on the line ahead of the stop's acknowledgement.
        return {"--chunks", "1:1", "--live-interval", "1000"};
    case Fault::LineDropped:
        return {"--hangup-on", QStringLiteral("%1:%2").arg(r.Cmd).arg(r.Number)};
    }
    return {};
}

// The end state the link's rules give.
struct Expected
{
    bool Connected = true;
    TCommTask EndTask = TCommTask::ctIdle;
    QList<Notice> Notices;
    std::optional<int> Groups; // GroupCount, where the task touches the buffer
    int Sends = -1;            // requests of the task's command, where the count is fixed
};

Expected expectedOf(Task task, Fault fault, int groupsBefore)
{
    Expected e;
    // A download asks for the file header and record 1 before the request under the fault.
    const int before = task == Task::Download ? 2 : 0;
    if (task == Task::Stop)
        e.Groups = groupsBefore; // every live group received is kept, none comes after
    if (fault == Fault::LineDropped) {
        // No resends on a dead port: disconnected, whatever came is kept.
        e.Connected = false;
        e.Notices = {Notice::ConnectionLost};
        if (task == Task::Download)
            e.Groups = 1;
        e.Sends = before + 1;
        return e;
    }
    if (failsEveryTry(fault)) {
        e.Sends = before + 3;
        switch (task) {
        case Task::Connect:
            e.Connected = false;
            e.Notices = {Notice::NoInstrument};
            break;
        case Task::ReadSetting:
        case Task::WriteSetting:
            e.Notices = {Notice::RemoteCommError};
            break;
        case Task::Start:
        case Task::Stop:
            e.Notices = {Notice::MeasureCommFailed};
            break;
        case Task::Download:
            e.Notices = {Notice::DownloadFailed};
            e.Groups = 1;
            break;
        case Task::Disconnect:
            e.Connected = false;
            break;
        }
        return e;
    }
    switch (task) {
    case Task::Connect:
    case Task::WriteSetting:
    case Task::Stop:
        break;
    case Task::ReadSetting:
    case Task::Start:
        e.EndTask = TCommTask::ctMeasuring;
        break;
    case Task::Download:
        e.Notices = {Notice::DownloadSucceeded};
        e.Groups = kFileRecords;
        break;
    case Task::Disconnect:
        e.Connected = false;
        break;
    }
    return e;
}

std::chrono::microseconds cpuTime()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// One simulated instrument and the program's side: adapter, recording window, controller.
class Rig : public PtyLinkRig
{
public:
    Rig(const QStringList &simArgs, std::chrono::milliseconds replyInterval)
        : PtyLinkRig(QStringList {"--records", QString::number(kFileRecords), "--live-interval",
                                  "100", "--exit-delay", "50"}
                             + simArgs,
                     replyInterval)
    { }

    // Requests of one command the instrument received.
    int requests(char cmd) const
    {
        const QString head = QStringLiteral(":%1").arg(int(cmd), 2, 16, QLatin1Char('0')).toUpper();
        int n = 0;
        for (const QString &line : log())
            n += line.startsWith(head) ? 1 : 0;
        return n;
    }

    const TCommState &comm() const { return link->CommState(); }

    QList<Notice> notices() const
    {
        QList<Notice> ids;
        for (const auto &n : view.notices)
            ids.append(n.Id);
        return ids;
    }
};

// The resends still counted when the task has ended. A final failure and a lost line clear
// them, and so do a good connect, download or test-conditions reply; a good acknowledgement of a
// write, a start, a stop or a disconnect does not, so whatever a slow line cost there stays
// counted against the next request.
int expectedRetryCount(Task task, Fault fault, const Rig &rig)
{
    if (failsEveryTry(fault) || fault == Fault::LineDropped)
        return 0;
    switch (task) {
    case Task::Connect:
    case Task::Download:
        return 0;
    case Task::ReadSetting:
    case Task::Start:
    case Task::WriteSetting:
        return rig.requests('D') - 1;
    case Task::Stop:
        return rig.requests('D') - 2; // the start's resends and the stop's
    case Task::Disconnect:
        return rig.requests('B') - 1;
    }
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Task)
Q_DECLARE_METATYPE(Fault)

class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void everyTaskEndsAsTheLinkRulesGiveUnderEveryFault_data();
    void everyTaskEndsAsTheLinkRulesGiveUnderEveryFault();
};

void TestFaultMatrix::everyTaskEndsAsTheLinkRulesGiveUnderEveryFault_data()
{
    QTest::addColumn<Task>("task");
    QTest::addColumn<Fault>("fault");

    const QList<QPair<Task, const char *>> tasks {{Task::Connect, "connect"},
                                                  {Task::ReadSetting, "read settings"},
                                                  {Task::WriteSetting, "write settings"},
                                                  {Task::Start, "start"},
                                                  {Task::Stop, "stop"},
                                                  {Task::Download, "download"},
                                                  {Task::Disconnect, "disconnect"}};
    const QList<QPair<Fault, const char *>> faults {
            {Fault::Silence, "silence"},
            {Fault::BadChecksum, "corrupted checksum"},
            {Fault::OtherCommand, "reply with another command"},
            {Fault::WrongRecord, "wrong record number"},
            {Fault::Garbage, "garbage between frames"},
            {Fault::SingleBytes, "frames in single bytes"},
            {Fault::LineDropped, "line dropped"}};
    for (const auto &[task, taskName] : tasks) {
        for (const auto &[fault, faultName] : faults) {
            // Only a download asks for numbered records.
            if (fault == Fault::WrongRecord && task != Task::Download)
                continue;
            QTest::addRow("%s, %s", taskName, faultName) << task << fault;
        }
    }
}

void TestFaultMatrix::everyTaskEndsAsTheLinkRulesGiveUnderEveryFault()
{
    QFETCH(Task, task);
    QFETCH(Fault, fault);

    // A frame written a byte at a time takes up to 0.2 s to arrive: a longer reply timer.
    const std::chrono::milliseconds interval = fault == Fault::SingleBytes ? 400ms : 150ms;
    Rig rig(simArgsOf(task, fault), interval);
    QVERIFY(!rig.portPath.isEmpty());

    // Up to the task: connected, and measuring with live groups received for STOP.
    if (task != Task::Connect) {
        QVERIFY(rig.link->CommandConnect(rig.portPath.toStdString()));
        QTRY_VERIFY_WITH_TIMEOUT(rig.comm().Connected, kWaitMs);
    }
    if (task == Task::Stop) {
        QVERIFY(rig.link->CommandStartStop());
        QTRY_COMPARE_WITH_TIMEOUT(rig.comm().Task, TCommTask::ctMeasuring, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(rig.state->Buffer.Count() >= 2, kWaitMs);
    }
    rig.view.clear();
    const Request request = requestOf(task);
    const int sentBefore = rig.requests(request.Cmd);
    const int groupsBefore = rig.state->Buffer.Count();
    const Expected expected = expectedOf(task, fault, groupsBefore);

    switch (task) {
    case Task::Connect:
        QVERIFY(rig.link->CommandConnect(rig.portPath.toStdString()));
        break;
    case Task::ReadSetting:
    case Task::Start:
    case Task::Stop:
        QVERIFY(rig.link->CommandStartStop());
        break;
    case Task::WriteSetting:
        QVERIFY(rig.link->CommandWriteSetting(rig.state->CurSetting));
        break;
    case Task::Download:
        QVERIFY(rig.link->CommandDownload());
        break;
    case Task::Disconnect:
        QVERIFY(rig.link->CommandDisconnect());
        break;
    }

    // No hang: the end state comes within the resends' time.
    QTRY_VERIFY_WITH_TIMEOUT(rig.comm().Task == expected.EndTask
                                     && rig.comm().Connected == expected.Connected
                                     && rig.notices().size() >= expected.Notices.size(),
                             kWaitMs);
    if (!expected.Connected) {
        QTRY_VERIFY_WITH_TIMEOUT(!rig.comm().PortOpen, kWaitMs);
        // A connection never made is not shown as ended.
        QCOMPARE(rig.view.called("ShowDisconnected"),
                 task != Task::Connect || fault == Fault::LineDropped);
    }

    // No spinning: for a while after the end nothing is sent, the state stays, and the
    // process rests.
    const int logLines = rig.log().size();
    const auto cpuBefore = cpuTime();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(int(2 * interval.count()));
    const auto cpuUsed = cpuTime() - cpuBefore;
    const auto wallUsed = std::chrono::milliseconds(wall.elapsed());
    QCOMPARE(rig.log().size(), logLines);
    QVERIFY2(cpuUsed < wallUsed / 2, qPrintable(QStringLiteral("%1 ms of CPU in %2 ms")
                                                        .arg(cpuUsed.count() / 1000)
                                                        .arg(wallUsed.count())));

    QCOMPARE(rig.comm().Task, expected.EndTask);
    QCOMPARE(rig.comm().Connected, expected.Connected);
    QCOMPARE(rig.comm().PortOpen, expected.Connected);
    QCOMPARE(rig.adapter.isArmed(), false);
    QCOMPARE(rig.notices(), expected.Notices);
    QCOMPARE(int(rig.comm().RetryCount), expectedRetryCount(task, fault, rig));
    if (expected.Groups)
        QCOMPARE(int(rig.state->Buffer.Count()), *expected.Groups);
    if (expected.Sends >= 0)
        QCOMPARE(rig.requests(request.Cmd) - sentBefore, expected.Sends);
    else
        QVERIFY(rig.requests(request.Cmd) - sentBefore <= 3 * (kFileRecords + 1));
    if (task == Task::Start || task == Task::Stop) {
        const bool stopped = expected.EndTask == TCommTask::ctIdle;
        QCOMPARE(rig.view.called("ShowMeasureStopped") || rig.view.called("ShowDisconnected"),
                 stopped);
    }
    if (task == Task::Download && expected.Groups.value_or(0) > 0)
        QCOMPARE(int(rig.state->Buffer.Shown()), 1);
}

QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
