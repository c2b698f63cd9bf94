// SPDX-License-Identifier: GPL-3.0-or-later
// The link log: the controller records every frame sent and received with its task, resends,
// timeouts and what happened to the port; the window's ring keeps the last 2000 entries in
// order, each with the time of its clock; a line shows the frame as it went over the line.

#include "fakes/LinkRig.h"

#include <LinkLog.h>

#include <QTest>

#include <string>
#include <vector>

namespace {

// A clock the test moves: one millisecond at each reading.
struct StepClock
{
    // The clock starts from this reading, and each later reading is one millisecond on, so an
    // entry's time shows how many readings came before it.
    int64_t now = 1'700'000'000'000;
    // Returns the current value and then advances it. Two calls give now and now + 1.
    int64_t operator()() { return now++; }
};

// These are the parts of an entry that the tests compare. The time is left out so that the
// expected lists need no clock values.
struct Logged
{
    TLinkEvent event;
    TCommTask task;
    std::string text;

    // The defaulted equality compares event, task and text, member by member.
    bool operator==(const Logged &) const = default;
};

// Copies each entry in the order that Entries() returns it.
std::vector<Logged> logged(const LinkLogRing &ring)
{
    std::vector<Logged> out;
    for (const TLinkLogEntry &e : ring.Entries())
        out.push_back({e.Event, e.Task, e.Text});
    return out;
}

// Renders one line per entry with the event and task names. When a QCOMPARE of two descriptions
// fails, it shows a readable difference.
QString describe(const std::vector<Logged> &entries)
{
    QStringList lines;
    for (const Logged &e : entries)
        lines << QStringLiteral("%1 %2 %3")
                         .arg(QString::fromStdString(std::string(LinkEventName(e.event))),
                              QString::fromStdString(std::string(LinkTaskName(e.task))),
                              QString::fromStdString(e.text));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestLinkLog : public QObject
{
    Q_OBJECT

private slots:
    void recordsEveryFrameWithItsTask();
    void recordsResendsTimeoutsAndThePortsFate();
    void theRingKeepsTheLast2000InOrder();
    void aLineShowsTheFrameAsItWentOverTheLine_data();
    void aLineShowsTheFrameAsItWentOverTheLine();
    void aTeeRecordsIntoEachLogOnce();
};

void TestLinkLog::recordsEveryFrameWithItsTask()
{
    LinkRig rig;
    StepClock clock;
    // With std::ref the ring reads this same StepClock, so the test can predict the times. Without
    // it, the readings would advance a copy.
    LinkLogRing ring(std::ref(clock));
    // The log is attached before the connect so that the Opened entry is caught.
    rig.link.SetLinkLog(&ring);

    rig.link.CommandConnect(LinkRig::kPortName);
    rig.feed(wire::text('A', {1, 2, 3, 4, 5, 6}));
    rig.link.CommandDownload();
    rig.feed(wire::fileHeader(1));
    rig.feed(wire::fileRecord(1));

    // Opened is recorded under ctIdle. Each frame after that is recorded under the task that sent
    // it or was waiting for it.
    const std::vector<Logged> expected {
            {TLinkEvent::Opened, TCommTask::ctIdle, LinkRig::kPortName},
            {TLinkEvent::Sent, TCommTask::ctConnect, ":4100C5\r\n"},
            {TLinkEvent::Received, TCommTask::ctConnect, wire::text('A', {1, 2, 3, 4, 5, 6})},
            {TLinkEvent::Sent, TCommTask::ctDownload, wire::recordRequest(0)},
            {TLinkEvent::Received, TCommTask::ctDownload, wire::fileHeader(1)},
            {TLinkEvent::Sent, TCommTask::ctDownload, wire::recordRequest(1)},
            {TLinkEvent::Received, TCommTask::ctDownload, wire::fileRecord(1)},
    };
    // The descriptions are compared first to get a readable failure. The next line then checks the
    // exact text bytes.
    QCOMPARE(describe(logged(ring)), describe(expected));
    QVERIFY(logged(ring) == expected);
    // Each entry carries the clock's time when it was recorded.
    const std::vector<TLinkLogEntry> entries = ring.Entries();
    // Seven entries have times ...000 through ...006. Each Record therefore reads the clock
    // exactly once.
    QCOMPARE(entries.front().TimeMs, int64_t(1'700'000'000'000));
    QCOMPARE(entries.back().TimeMs, int64_t(1'700'000'000'006));
}

void TestLinkLog::recordsResendsTimeoutsAndThePortsFate()
{
    LinkRig rig;
    StepClock clock;
    LinkLogRing ring(std::ref(clock));
    rig.link.SetLinkLog(&ring);

    // No answer to the connect request, then a frame with a wrong checksum.
    rig.link.CommandConnect(LinkRig::kPortName);
    // The expiry is expected to produce TimedOut and then a Resent of the same connect frame.
    rig.expire();
    // The bad frame is still logged as Received, and a Resent follows it. The good answer that
    // comes after it causes no further send.
    rig.feed("4100C6");
    rig.feed(wire::text('A', {1, 2, 3, 4, 5, 6}));
    // The port's failure is logged under ctIdle as PortError, Lost with the port name, and then
    // Closed with empty text.
    rig.link.PortErrorOccurred("Input/output error (error 7)");
    rig.link.PortLost();

    const std::vector<Logged> expected {
            {TLinkEvent::Opened, TCommTask::ctIdle, LinkRig::kPortName},
            {TLinkEvent::Sent, TCommTask::ctConnect, ":4100C5\r\n"},
            {TLinkEvent::TimedOut, TCommTask::ctConnect, ""},
            {TLinkEvent::Resent, TCommTask::ctConnect, ":4100C5\r\n"},
            {TLinkEvent::Received, TCommTask::ctConnect, "4100C6"},
            {TLinkEvent::Resent, TCommTask::ctConnect, ":4100C5\r\n"},
            {TLinkEvent::Received, TCommTask::ctConnect, wire::text('A', {1, 2, 3, 4, 5, 6})},
            {TLinkEvent::PortError, TCommTask::ctIdle, "Input/output error (error 7)"},
            {TLinkEvent::Lost, TCommTask::ctIdle, LinkRig::kPortName},
            {TLinkEvent::Closed, TCommTask::ctIdle, ""},
    };
    QCOMPARE(describe(logged(ring)), describe(expected));

    // A port that cannot be opened says why.
    LinkRig refused;
    // The same clock is shared, so these times carry on from the first ring's.
    LinkLogRing refusals(std::ref(clock));
    refused.link.SetLinkLog(&refusals);
    // The open result is set before the connect. The expected log is a single OpenFailed entry,
    // with the path and reason joined by ": ", and no Opened or Sent.
    refused.port.openResult = {PortOpenError::NotFound, "No such file or directory"};
    refused.link.CommandConnect("/dev/ttyUSB9");
    QCOMPARE(describe(logged(refusals)), describe({{TLinkEvent::OpenFailed, TCommTask::ctIdle,
                                                    "/dev/ttyUSB9: No such file or directory"}}));
}

void TestLinkLog::theRingKeepsTheLast2000InOrder()
{
    StepClock clock;
    LinkLogRing ring(std::ref(clock));
    // A ring built without a size holds 2000 entries.
    QCOMPARE(ring.Capacity(), std::size_t(2000));
    // With 4500 records, the oldest 2500 are dropped, so texts 2501 to 4500 remain. Their 2000
    // times span 1999 ms.
    for (int i = 1; i <= 4500; ++i)
        ring.Record(TLinkEvent::Received, TCommTask::ctMeasuring, std::to_string(i));
    QCOMPARE(ring.Size(), std::size_t(2000));
    const std::vector<TLinkLogEntry> entries = ring.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        QCOMPARE(entries[i].Text, std::to_string(2501 + i));
    QCOMPARE(entries.front().TimeMs + 1999, entries.back().TimeMs);

    // Before it is full it holds what came, oldest first.
    LinkLogRing small(std::ref(clock), 3);
    small.Record(TLinkEvent::Sent, TCommTask::ctConnect, "a");
    small.Record(TLinkEvent::Received, TCommTask::ctConnect, "b");
    QCOMPARE(small.Entries().size(), std::size_t(2));
    QCOMPARE(small.Entries()[0].Text, std::string("a"));
}

void TestLinkLog::aLineShowsTheFrameAsItWentOverTheLine_data()
{
    // The enums go into int columns, and the test function casts them back.
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("task");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("line");

    const QString t = QStringLiteral("2025-03-14T09:26:53.589+01:00");
    // The line shows the time, then the task padded to 15 characters, then the event name padded
    // to 12, then ':' and the frame. A trailing "\r\n" is dropped.
    QTest::newRow("sent") << int(TLinkEvent::Sent) << int(TCommTask::ctConnect)
                          << QByteArray(":4100C5\r\n")
                          << t + QStringLiteral(" ctConnect      sent        :4100C5");
    // The stored text has no ':', yet the line shows one. A single leading ':' therefore appears
    // whether or not the text had one.
    QTest::newRow("received") << int(TLinkEvent::Received) << int(TCommTask::ctDownload)
                              << QByteArray("5106010100C8")
                              << t + QStringLiteral(" ctDownload     received    :5106010100C8");
    // An empty frame still shows the ':' alone.
    QTest::newRow("received empty")
            << int(TLinkEvent::Received) << int(TCommTask::ctIdle) << QByteArray()
            << t + QStringLiteral(" ctIdle         received    :");
    // Inside the text, CR and LF become \x0D and \x0A, a backslash is doubled, and byte 0xFF
    // becomes \xFF in uppercase hex.
    QTest::newRow("control characters and a backslash")
            << int(TLinkEvent::Received) << int(TCommTask::ctMeasuring)
            << QByteArray("51\r\n\\\xff", 6)
            << t + QStringLiteral(" ctMeasuring    received    :51\\x0D\\x0A\\\\\\xFF");
    // A timeout line ends at the event name, with no padding or text after it.
    QTest::newRow("timeout") << int(TLinkEvent::TimedOut) << int(TCommTask::ctReadSetting)
                             << QByteArray() << t + QStringLiteral(" ctReadSetting  timeout");
    // The port error's message is shown as it is, with no ':'.
    QTest::newRow("port error")
            << int(TLinkEvent::PortError) << int(TCommTask::ctStopMeasure)
            << QByteArray("Input/output error (error 7)")
            << t + QStringLiteral(" ctStopMeasure  port-error  Input/output error (error 7)");
}

void TestLinkLog::aLineShowsTheFrameAsItWentOverTheLine()
{
    QFETCH(int, event);
    QFETCH(int, task);
    QFETCH(QByteArray, text);
    QFETCH(QString, line);
    // TimeMs is 0 because FormatLinkLogLine takes the time text as its own argument.
    const TLinkLogEntry entry {0, TLinkEvent(event), TCommTask(task), text.toStdString()};
    QCOMPARE(QString::fromStdString(FormatLinkLogLine(entry, "2025-03-14T09:26:53.589+01:00")),
             line);
}

// Adding a ring twice and adding nullptr still leave one entry in each ring after a single Record.
void TestLinkLog::aTeeRecordsIntoEachLogOnce()
{
    StepClock clock;
    LinkLogRing a(std::ref(clock));
    LinkLogRing b(std::ref(clock));
    LinkLogTee tee;
    tee.Add(&a);
    tee.Add(&b);
    tee.Add(&a);
    tee.Add(nullptr);
    tee.Record(TLinkEvent::Closed, TCommTask::ctIdle, {});
    QCOMPARE(a.Size(), std::size_t(1));
    QCOMPARE(b.Size(), std::size_t(1));
}

// Runs the tests without creating a QApplication.
QTEST_APPLESS_MAIN(TestLinkLog)
#include "tst_linklog.moc"
