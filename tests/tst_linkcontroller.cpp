// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/LinkRig.h"

#include <DateTime.h>
#include <fakes/FillBuffer.h>

#include <QTest>

#include <memory>

// Wire constants, restated.
namespace {
// Drives the link controller through a LinkRig, which joins the controller (link) to a recording
// port, timer and view and to a MainState. Each test checks the frames written, the view calls and
// notices, and the comm state after each command, reply, timeout or port loss. Replies are built
// with the wire helpers and handed in through feed, and expire fires the reply timer. forget
// clears what the rig has recorded so that the next checks see only new events. connect and
// measure first bring the link to connected-and-idle or to measuring.
const std::string kConnectFrame = ":4100C5\r\n";
const std::string kReadSettingFrame = ":4304000590\r\n";
const std::string kLiveOnFrame = ":4406050101F5\r\n";
const std::string kLiveOffFrame = ":4406050100F4\r\n";
// The activity text shown while a request is resent; its leading spaces are part of the text
// compared.
const std::string kRetrying = "  communication Error, Re-trying...";

const std::string kAck = wire::text('D', {}); // "4400C8"
const std::string kBye = wire::text('B', {}); // "4200C6"
// The settings reply used by every start; readsSettingsThenStartsWithoutOperatorAction checks what
// CurSetting takes from it.
const std::string kSettings = wire::text('C', {0, 5, 3, 20, 2, 7, 0});

// Each test builds its own rig, so nothing recorded carries over from one test to the next.
std::unique_ptr<LinkRig> rig()
{
    return std::make_unique<LinkRig>();
}

// calls puts an expected list in the same vector form as the view log, and qt turns either into a
// QStringList for QCOMPARE.
std::vector<std::string> calls(std::initializer_list<const char *> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

QStringList qt(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &s : list)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

// Declaring these metatypes lets Notice and PortOpenError serve as QTest data columns and QFETCH
// types.
Q_DECLARE_METATYPE(Notice)
Q_DECLARE_METATYPE(PortOpenError)

class TestLinkController : public QObject
{
    Q_OBJECT

private slots:
    void connectsAndKeepsTheConnectReplyForTheDisconnect();
    void givesUpAConnectThatGetsNoAnswer();
    void resendsAtOnceOnABadChecksum();
    void treatsAFiveByteConnectReplyAsBad();
    void reportsAPortThatCannotBeOpened_data();
    void reportsAPortThatCannotBeOpened();

    void readsSettingsThenStartsWithoutOperatorAction();
    void ignoresStrayRepliesWhileMeasuring_data();
    void ignoresStrayRepliesWhileMeasuring();
    void appendsAndShowsLiveGroups();
    void refusesALiveRecordItCannotHold();
    void switchesLiveOffOnceWhenTheBufferIsFull_data();
    void switchesLiveOffOnceWhenTheBufferIsFull();
    void refusesStartWhileTheBufferIsFull_data();
    void refusesStartWhileTheBufferIsFull();
    void resendsTheStopWhenALiveRecordComesFirst();
    void closesWhenTheInstrumentEndsTheDialogueWhileIdle();

    void carriesResendsFromAWriteIntoTheNextStart();
    void treatsAFileReplyOutsideADownloadAsBad_data();
    void treatsAFileReplyOutsideADownloadAsBad();
    void writesSettingsOnlyWhenConnectedAndIdle();
    void failsEachTaskWithItsOwnAction_data();
    void failsEachTaskWithItsOwnAction();
    void givesUpADisconnectSilently();
    void holdsAFrameTheOutputBufferCannotTake();
    void refusesCommandsWhileATaskRuns();

    void settlesTheTaskBeforeANoticeIsShown();
    void settlesAFailedConnectBeforeItsNotice();

    void endsEverythingWhenThePortIsLost_data();
    void endsEverythingWhenThePortIsLost();
    void sendsTheDisconnectOnExitBeforeClosing();
    void onlyClosesOnExitWhenNotConnected();
};

void TestLinkController::connectsAndKeepsTheConnectReplyForTheDisconnect()
{
    auto r = rig();
    QVERIFY(r->link.CommandConnect(LinkRig::kPortName));
    // Connecting opens the named port and writes one connect frame, with nothing else on the port.
    QCOMPARE(qt(r->port.events), QStringList({"open /dev/ttyUSB0", "write"}));
    QCOMPARE(r->port.lastWritten(), kConnectFrame);
    QCOMPARE(qt(r->view.calls), qt(calls({"DisableCommands", "ShowConnectingNotice"})));
    // The reply timer runs while the connect reply is awaited.
    QVERIFY(r->timer.armed);
    QCOMPARE(r->comm().PortName, std::string(LinkRig::kPortName));
    QVERIFY(r->comm().PortOpen);
    QCOMPARE(r->comm().Task, TCommTask::ctConnect);
    QVERIFY(!r->comm().Connected);

    // forget is called before each phase, so the next comparisons see only what that phase did.
    r->forget();
    r->feed(wire::text('A', {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
    QCOMPARE(qt(r->view.calls), qt(calls({"HideConnectingNotice", "ShowConnected"})));
    QVERIFY(!r->timer.armed);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QVERIFY(r->comm().Connected);
    QCOMPARE(int(r->comm().RetryCount), 0);
    // The six data bytes of the A reply are kept in order; the disconnect frame at 543 carries
    // them.
    QVERIFY(r->link.ConnectReply()
            == (std::array<uint8_t, 6> {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));

    r->forget();
    QVERIFY(r->link.CommandDisconnect());
    QCOMPARE(r->port.lastWritten(), std::string(":420C1020304050602E\r\n"));
    QCOMPARE(r->view.activityText, std::string("  Disconnecting..."));
    QCOMPARE(r->comm().Task, TCommTask::ctDisconnect);

    r->forget();
    r->feed(kBye);
    // The instrument's B reply ends the dialogue: the port is closed, the view shows the
    // disconnect and no notice appears.
    QCOMPARE(qt(r->port.events), QStringList({"close"}));
    QCOMPARE(qt(r->view.calls), qt(calls({"ShowDisconnected"})));
    QVERIFY(!r->comm().PortOpen);
    QVERIFY(!r->comm().Connected);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QVERIFY(!r->timer.armed);
    QVERIFY(r->view.notices.empty());
}

void TestLinkController::givesUpAConnectThatGetsNoAnswer()
{
    auto r = rig();
    r->link.CommandConnect(LinkRig::kPortName);
    // Each timeout resends the frame, so the first send plus two resends give the three writes and
    // RetryCount 2.
    QVERIFY(r->expire()); // 5 s
    QVERIFY(r->expire()); // 10 s
    QCOMPARE(r->writes(kConnectFrame), 3);
    QCOMPARE(r->view.activityText, kRetrying);
    QCOMPARE(int(r->comm().RetryCount), 2);
    QVERIFY(r->view.notices.empty());

    r->view.calls.clear();
    // The third timeout sends nothing more and gives up: activity text cleared, connecting notice
    // hidden, commands enabled, NoInstrument shown, port closed and the count reset to 0.
    QVERIFY(r->expire()); // 15 s
    QCOMPARE(r->writes(kConnectFrame), 3);
    QCOMPARE(qt(r->view.calls), qt(calls({"SetActivityText", "HideConnectingNotice",
                                          "EnableCommands", "ShowNotice"})));
    QCOMPARE(r->view.activityText, std::string());
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::NoInstrument);
    QCOMPARE(r->port.closeCount, 1);
    QVERIFY(!r->comm().PortOpen);
    QVERIFY(!r->comm().Connected);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QVERIFY(!r->timer.armed);
}

void TestLinkController::resendsAtOnceOnABadChecksum()
{
    auto r = rig();
    r->link.CommandConnect(LinkRig::kPortName);
    r->forget();
    std::string bad = wire::text('A', {1, 2, 3, 4, 5, 6});
    // Switching the last character between '0' and '1' makes the frame fail its check; the request
    // is then resent at once, without waiting for the timer, and counts as one retry.
    bad.back() = bad.back() == '0' ? '1' : '0';
    r->feed(bad);
    QCOMPARE(qt(r->port.written), QStringList({QString::fromStdString(kConnectFrame)}));
    QCOMPARE(r->view.activityText, kRetrying);
    QCOMPARE(int(r->comm().RetryCount), 1);
    QVERIFY(r->timer.armed);
    QCOMPARE(r->comm().Task, TCommTask::ctConnect);

    // The retry text stays once the retry succeeds.
    r->feed(wire::text('A', {1, 2, 3, 4, 5, 6}));
    QVERIFY(r->comm().Connected);
    QCOMPARE(r->view.activityText, kRetrying);
}

void TestLinkController::treatsAFiveByteConnectReplyAsBad()
{
    auto r = rig();
    r->link.CommandConnect(LinkRig::kPortName);
    r->forget();
    // A connect reply with five data bytes instead of six is rejected like a bad frame and causes
    // one resend.
    r->feed(wire::text('A', {1, 2, 3, 4, 5}));
    QCOMPARE(r->writes(kConnectFrame), 1);
    QVERIFY(!r->comm().Connected);
    QCOMPARE(r->comm().Task, TCommTask::ctConnect);
}

void TestLinkController::reportsAPortThatCannotBeOpened_data()
{
    QTest::addColumn<PortOpenError>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");
#ifdef __linux__
    const QString hint = "\r\nThe user needs access to the serial device, for example membership "
                         "of the dialout group.";
#else
    const QString hint;
#endif
    QTest::newRow("no such device") << PortOpenError::NotFound << "No such file or directory"
                                    << "No such file or directory";
    QTest::newRow("permission") << PortOpenError::PermissionDenied << "Permission denied"
                                << "Permission denied" + hint;
    QTest::newRow("other") << PortOpenError::Other << "Input/output error"
                           << "Input/output error";
}

void TestLinkController::reportsAPortThatCannotBeOpened()
{
    QFETCH(PortOpenError, error);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    auto r = rig();
    // openResult makes the next open of the port fail with this error and text.
    r->port.openResult = {error, reason.toStdString()};
    // A failed open returns false and writes nothing; the view still runs through showing and
    // hiding the connecting notice and then shows PortOpenFailed with the device and the reason.
    QVERIFY(!r->link.CommandConnect("/dev/ttyS7"));
    QVERIFY(r->port.written.empty());
    QCOMPARE(qt(r->view.calls),
             qt(calls({"DisableCommands", "ShowConnectingNotice", "HideConnectingNotice",
                       "EnableCommands", "ShowNotice"})));
    QCOMPARE(r->view.notices[0].Id, Notice::PortOpenFailed);
    QCOMPARE(r->view.notices[0].Arg1, std::string("/dev/ttyS7"));
    QCOMPARE(QString::fromStdString(r->view.notices[0].Arg2), shown);
    QVERIFY(!r->comm().PortOpen);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QVERIFY(!r->timer.armed);

    // The next attempt starts afresh.
    r->port.openResult = {};
    QVERIFY(r->link.CommandConnect(LinkRig::kPortName));
    QCOMPARE(r->port.lastWritten(), kConnectFrame);
}

void TestLinkController::readsSettingsThenStartsWithoutOperatorAction()
{
    auto r = rig();
    r->connect();
    // Start while idle first reads the settings; the settings reply then sends the live-on frame
    // with no further command, and the acknowledgement moves the task to measuring.
    QVERIFY(r->link.CommandStartStop());
    QCOMPARE(qt(r->port.written), QStringList({QString::fromStdString(kReadSettingFrame)}));
    QCOMPARE(r->comm().Task, TCommTask::ctReadSetting);

    r->feed(kSettings);
    QCOMPARE(r->port.lastWritten(), kLiveOnFrame);
    QCOMPARE(r->comm().Task, TCommTask::ctStartMeasure);
    QVERIFY(r->timer.armed);
    const TTestSetting &s = r->state->CurSetting;
    QCOMPARE(int(s.Dir), 3);
    QCOMPARE(int(s.Num), 20);
    QCOMPARE(int(s.Mat), 2);
    QCOMPARE(int(s.HS), 7);
    QCOMPARE(int(s.Dev), 0);
    QCOMPARE(int(s.Mode), 1);
    // The instrument's conditions are told apart: the labels keep describing the group on
    // show, which was not measured with them.
    QCOMPARE(r->view.instrumentSettings.size(), std::size_t(1));
    QVERIFY(r->view.instrumentSettings[0] == s);
    QVERIFY(!r->view.called("ShownGroupChanged"));
    QVERIFY(r->view.shownSettings.empty());

    r->feed(kAck);
    QCOMPARE(r->comm().Task, TCommTask::ctMeasuring);
    QVERIFY(!r->timer.armed);
    QCOMPARE(r->view.count("ShowMeasuring"), 1);
    QCOMPARE(r->port.written.size(), std::size_t(2));
    // DisableCommands may be called or not at this stage, but never twice.
    QVERIFY(!r->view.called("DisableCommands") || r->view.count("DisableCommands") == 1);
    QVERIFY(r->view.notices.empty());

    // No timer runs while measuring: a late expiry does nothing.
    r->link.ReplyTimedOut();
    QCOMPARE(r->port.written.size(), std::size_t(2));
    QCOMPARE(r->comm().Task, TCommTask::ctMeasuring);
}

void TestLinkController::ignoresStrayRepliesWhileMeasuring_data()
{
    QTest::addColumn<QByteArray>("text");
    // While measuring, every frame in this list is a stray, including well-formed replies; only
    // live records are taken.
    QTest::newRow("connect reply")
            << QByteArray::fromStdString(wire::text('A', {1, 2, 3, 4, 5, 6}));
    QTest::newRow("bad checksum") << QByteArray("4100C6");
    QTest::newRow("garbage") << QByteArray("hello");
    QTest::newRow("B from the instrument") << QByteArray::fromStdString(kBye);
    QTest::newRow("settings") << QByteArray::fromStdString(kSettings);
    QTest::newRow("acknowledge") << QByteArray::fromStdString(kAck);
    QTest::newRow("unknown command") << QByteArray::fromStdString(wire::text('Z', {}));
}

void TestLinkController::ignoresStrayRepliesWhileMeasuring()
{
    QFETCH(QByteArray, text);
    auto r = rig();
    r->measure();
    const TTestSetting before = r->state->CurSetting;
    r->feed(text.toStdString());
    // A stray causes no write and no view call, and the task, retry count, settings and buffer all
    // stay as they were.
    QVERIFY(r->port.written.empty());
    QVERIFY(r->view.calls.empty());
    QCOMPARE(r->comm().Task, TCommTask::ctMeasuring);
    QVERIFY(r->comm().Connected);
    QVERIFY(r->comm().PortOpen);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QVERIFY(r->state->CurSetting == before);
    QCOMPARE(int(r->state->Buffer.Count()), 0);
}

void TestLinkController::appendsAndShowsLiveGroups()
{
    auto r = rig();
    r->measure();
    // Live values are in tenths: 4005 becomes 400.5 and 3999 becomes 399.9.
    r->feed(wire::liveRecord({4005, 3999}));
    r->feed(wire::liveRecord({5000}));
    QCOMPARE(int(r->state->Buffer.Count()), 2);
    QCOMPARE(int(r->state->Buffer.Shown()), 2);
    // Groups are numbered from 1 in the order they came in.
    const TDataGroup &first = r->state->Buffer.Group(1);
    QCOMPARE(int(first.State), 1);
    QCOMPARE(int(first.Count), 2);
    QCOMPARE(first.Values[1], 400.5f);
    QCOMPARE(first.Values[2], 399.9f);
    TTestSetting expected = r->state->CurSetting;
    // Each group is stamped with the current setting and with today's date from TodayDays.
    expected.Time = TodayDays();
    QVERIFY(first.Setting == expected);
    QCOMPARE(r->state->Buffer.Group(2).Values[1], 500.0f);
    // Each record gives GroupsEntered and then ShownGroupChanged, putting the newest group on
    // show.
    QCOMPARE(qt(r->view.calls), qt(calls({"GroupsEntered", "ShownGroupChanged", "GroupsEntered",
                                          "ShownGroupChanged"})));
    QCOMPARE(r->view.shownGroups, (std::vector<uint16_t> {1, 2}));
    QVERIFY(r->view.shownSettings.back() == r->state->Buffer.ShownGroup().Setting);
    QVERIFY(r->port.written.empty());
    QCOMPARE(r->comm().Task, TCommTask::ctMeasuring);
}

void TestLinkController::refusesALiveRecordItCannotHold()
{
    auto r = rig();
    r->measure();
    // A record with 33 values is refused, while 32 is taken below; the malformed Q frame after it
    // is refused as well. Each refusal shows TransmitFailed and measuring goes on.
    r->feed(wire::liveRecordOf(33));
    r->feed(wire::text('Q', {1, 0, 0, 0x10, 0x10}));
    QCOMPARE(int(r->state->Buffer.Count()), 0);
    QCOMPARE(r->view.notices.size(), std::size_t(2));
    QCOMPARE(r->view.notices[0].Id, Notice::TransmitFailed);
    QCOMPARE(r->view.notices[1].Id, Notice::TransmitFailed);
    QCOMPARE(r->comm().Task, TCommTask::ctMeasuring);

    r->feed(wire::liveRecordOf(32));
    QCOMPARE(int(r->state->Buffer.Count()), 1);
    QCOMPARE(int(r->state->Buffer.Group(1).Count), 32);
}

void TestLinkController::switchesLiveOffOnceWhenTheBufferIsFull_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("appended");
    // The group that fills the buffer is kept and shown; one that finds it full is dropped.
    QTest::newRow("the 1500th group fills it") << 1499 << 1;
    QTest::newRow("a group finds it full") << 1500 << 0;
}

void TestLinkController::switchesLiveOffOnceWhenTheBufferIsFull()
{
    QFETCH(int, held);
    QFETCH(int, appended);
    auto r = rig();
    r->measure();
    // PutOnShow(7) shows whether the shown group moves: only an appended group is put on show, and
    // a dropped one leaves group 7.
    AddGroups(*r->state, held);
    r->state->Buffer.PutOnShow(7);
    // Used only in the row where the buffer was already full, to show that the last group is
    // untouched.
    const TDataGroup last = r->state->Buffer.Group(1500);

    r->feed(wire::liveRecord({4000}));
    QCOMPARE(int(r->state->Buffer.Count()), 1500);
    QCOMPARE(int(r->state->Buffer.Shown()), appended ? 1500 : 7);
    if (appended)
        QCOMPARE(r->state->Buffer.Group(1500).Values[1], 400.0f);
    else
        QVERIFY(r->state->Buffer.Group(1500) == last);
    // Live transmission goes off at the instrument as STOP switches it off, the commands with
    // it, and the operator is told once, after the stop request is under way.
    QCOMPARE(qt(r->port.written), QStringList({QString::fromStdString(kLiveOffFrame)}));
    QCOMPARE(r->comm().Task, TCommTask::ctStopMeasure);
    QVERIFY(r->timer.armed);
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::BufferFull);
    QCOMPARE(r->view.count("DisableCommands"), 1);
    QCOMPARE(r->view.calls.back(), std::string("ShowNotice"));

    // Groups the instrument sent before it read the request: no more notices, the request
    // again.
    r->feed(wire::liveRecord({4100}));
    r->feed(wire::liveRecord({4200}));
    // The first stop request plus one resend for each of the two later records give three writes,
    // with still one notice.
    QCOMPARE(r->writes(kLiveOffFrame), 3);
    QCOMPARE(int(r->state->Buffer.Count()), 1500);
    QCOMPARE(r->view.notices.size(), std::size_t(1));

    r->feed(kAck);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(r->view.count("ShowMeasureStopped"), 1);
    QCOMPARE(r->view.calls.back(), std::string("EnableCommands"));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    // A group still coming after the acknowledgement is no reply to anything.
    r->feed(wire::liveRecord({4300}));
    // After the acknowledgement a record neither resends the stop nor adds a group or a notice.
    QCOMPARE(r->writes(kLiveOffFrame), 3);
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(int(r->state->Buffer.Count()), 1500);
}

void TestLinkController::refusesStartWhileTheBufferIsFull_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("starts");
    QTest::newRow("1499 groups") << 1499 << true;
    QTest::newRow("1500 groups") << 1500 << false;
}

void TestLinkController::refusesStartWhileTheBufferIsFull()
{
    QFETCH(int, held);
    QFETCH(bool, starts);
    auto r = rig();
    r->connect();
    AddGroups(*r->state, held);
    r->forget();
    // Start is refused only with all 1500 groups held; 1499 still starts with a settings read.
    QCOMPARE(r->link.CommandStartStop(), starts);
    if (starts) {
        QCOMPARE(qt(r->port.written), QStringList({QString::fromStdString(kReadSettingFrame)}));
        QVERIFY(r->view.notices.empty());
        return;
    }
    // Nothing reaches the instrument and the commands stay as they were.
    QVERIFY(r->port.written.empty());
    QVERIFY(!r->timer.armed);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(qt(r->view.calls), qt(calls({"ShowNotice"})));
    QCOMPARE(r->view.notices[0].Id, Notice::BufferFull);
}

void TestLinkController::resendsTheStopWhenALiveRecordComesFirst()
{
    auto r = rig();
    r->measure();
    // Start/stop while measuring sends the live-off frame and waits for its acknowledgement.
    QVERIFY(r->link.CommandStartStop());
    QCOMPARE(qt(r->port.written), QStringList({QString::fromStdString(kLiveOffFrame)}));
    QCOMPARE(r->comm().Task, TCommTask::ctStopMeasure);

    // A live record before the acknowledgement counts as a wrong reply: the stop is resent with
    // the retry text, and the record is not stored.
    r->feed(wire::liveRecord({4000}));
    QCOMPARE(r->writes(kLiveOffFrame), 2);
    QCOMPARE(r->view.activityText, kRetrying);
    QCOMPARE(int(r->comm().RetryCount), 1);
    QCOMPARE(int(r->state->Buffer.Count()), 0);

    r->view.calls.clear();
    r->feed(kAck);
    QCOMPARE(qt(r->view.calls), qt(calls({"ShowMeasureStopped", "EnableCommands"})));
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QVERIFY(!r->timer.armed);
    // Not cleared by a good acknowledgement.
    QCOMPARE(int(r->comm().RetryCount), 1);
}

void TestLinkController::closesWhenTheInstrumentEndsTheDialogueWhileIdle()
{
    auto r = rig();
    r->connect();
    // A B frame while idle ends the connection without any reply being written.
    r->feed(kBye);
    QCOMPARE(r->port.closeCount, 1);
    QVERIFY(!r->comm().PortOpen);
    QVERIFY(!r->comm().Connected);
    QCOMPARE(qt(r->view.calls), qt(calls({"ShowDisconnected"})));
    QVERIFY(r->port.written.empty());

    // Other stray frames while idle do nothing.
    auto s = rig();
    s->connect();
    s->feed(kAck);
    // A malformed frame and a timeout with no task running both do nothing while idle.
    s->feed("4100C6");
    s->expire();
    QVERIFY(s->port.written.empty());
    QVERIFY(s->view.calls.empty());
    QVERIFY(s->comm().Connected);
}

void TestLinkController::carriesResendsFromAWriteIntoTheNextStart()
{
    auto r = rig();
    r->connect();
    r->state->CurSetting.Dir = 1;
    r->state->CurSetting.Num = 5;
    r->state->CurSetting.Mat = 2;
    r->state->CurSetting.HS = 3;
    QVERIFY(r->link.CommandWriteSetting(r->state->CurSetting));
    const std::string writeFrame = ":440C0004010502032A\r\n";
    QCOMPARE(r->port.lastWritten(), writeFrame);
    r->expire();
    r->expire();
    QCOMPARE(r->writes(writeFrame), 3);
    r->view.calls.clear();
    r->feed(kAck);
    // On success commands are enabled first and the activity text is cleared after.
    QCOMPARE(qt(r->view.calls), qt(calls({"EnableCommands", "SetActivityText"})));
    QCOMPARE(r->view.activityText, std::string());
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    // Two resends were spent, and the count stays at 2 after the acknowledgement.
    QCOMPARE(int(r->comm().RetryCount), 2);

    r->forget();
    QVERIFY(r->link.CommandStartStop());
    // The carried count of 2 means the first timeout of the next task already gives up: no resend,
    // RemoteCommError, count reset to 0, connection kept.
    QVERIFY(r->expire());
    QCOMPARE(r->writes(kReadSettingFrame), 1);
    QCOMPARE(r->port.written.size(), std::size_t(1));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::RemoteCommError);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QVERIFY(r->comm().Connected);
}

void TestLinkController::treatsAFileReplyOutsideADownloadAsBad_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("a file header") << QByteArray::fromStdString(wire::fileHeader(3));
    QTest::newRow("a file record") << QByteArray::fromStdString(wire::fileRecord(1));
}

void TestLinkController::treatsAFileReplyOutsideADownloadAsBad()
{
    using namespace std::chrono_literals;
    QFETCH(QByteArray, reply);
    auto r = rig();
    r->connect();
    QVERIFY(r->link.CommandWriteSetting(r->state->CurSetting));
    const std::string request = r->port.lastWritten();
    // Advancing the clock 2000 ms shows that the bad reply re-arms the timer, giving 2000 ms plus
    // kReplyTimeout rather than the first deadline.
    r->timer.Advance(2000ms);

    // Only a download has answers that can come twice; here it is a bad reply, resent at once
    // with the timer armed anew.
    r->feed(reply.toStdString());
    QCOMPARE(r->writes(request), 2);
    QCOMPARE(int(r->comm().RetryCount), 1);
    QCOMPARE(r->view.activityText, kRetrying);
    QVERIFY(r->timer.armed);
    QCOMPARE(r->timer.expiresAt, 2000ms + kReplyTimeout);
    QCOMPARE(r->comm().Task, TCommTask::ctWriteSetting);
}

void TestLinkController::writesSettingsOnlyWhenConnectedAndIdle()
{
    auto r = rig();
    // Before a connection, every command is refused without touching the port or the view.
    QVERIFY(!r->link.CommandWriteSetting(r->state->CurSetting));
    QVERIFY(!r->link.CommandStartStop());
    QVERIFY(!r->link.CommandDownload());
    QVERIFY(!r->link.CommandDisconnect());
    QVERIFY(r->port.events.empty());
    QVERIFY(r->view.calls.empty());
}

void TestLinkController::failsEachTaskWithItsOwnAction_data()
{
    QTest::addColumn<int>("stage"); // 0 read settings, 1 write, 2 start, 3 stop
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("read settings")
            << 0 << Notice::RemoteCommError
            << QStringList {"SetActivityText", "EnableCommands", "ShowNotice"};
    QTest::newRow("write settings")
            << 1 << Notice::RemoteCommError
            << QStringList {"SetActivityText", "EnableCommands", "ShowNotice"};
    QTest::newRow("start") << 2 << Notice::MeasureCommFailed
                           << QStringList {"SetActivityText", "ShowMeasureStopped",
                                           "EnableCommands", "ShowNotice"};
    QTest::newRow("stop") << 3 << Notice::MeasureCommFailed
                          << QStringList {"SetActivityText", "ShowMeasureStopped", "EnableCommands",
                                          "ShowNotice"};
}

void TestLinkController::failsEachTaskWithItsOwnAction()
{
    QFETCH(int, stage);
    QFETCH(Notice, notice);
    QFETCH(QStringList, actions);
    auto r = rig();
    r->connect();
    if (stage == 0) {
        r->link.CommandStartStop();
    } else if (stage == 1) {
        r->link.CommandWriteSetting(r->state->CurSetting);
    } else if (stage == 2) {
        r->link.CommandStartStop();
        r->feed(kSettings);
        QCOMPARE(r->comm().Task, TCommTask::ctStartMeasure);
    } else {
        r->measure();
        r->link.CommandStartStop();
    }
    const std::string request = r->port.lastWritten();
    r->forget();
    // After forget, the timeout and the garbage reply each resend once, spending both resends; the
    // next timeout gives up.
    r->expire();
    r->feed("00");
    QCOMPARE(r->writes(request), 2);
    r->view.calls.clear();
    r->expire();
    // Start and stop failures also show the measurement as stopped; all four keep the connection
    // and the port open.
    QCOMPARE(qt(r->view.calls), actions);
    QCOMPARE(r->view.notices[0].Id, notice);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QVERIFY(r->comm().Connected);
    QVERIFY(r->comm().PortOpen);
    QCOMPARE(r->port.closeCount, 0);
}

void TestLinkController::givesUpADisconnectSilently()
{
    auto r = rig();
    r->connect();
    r->link.CommandDisconnect();
    r->expire();
    r->expire();
    r->view.calls.clear();
    // A disconnect that gets no answer ends without a notice, but the port is still closed and the
    // link counts as disconnected.
    r->expire();
    QCOMPARE(qt(r->view.calls),
             qt(calls({"SetActivityText", "ShowDisconnected", "EnableCommands"})));
    QVERIFY(r->view.notices.empty());
    QCOMPARE(r->port.closeCount, 1);
    QVERIFY(!r->comm().Connected);
    QVERIFY(!r->comm().PortOpen);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
}

void TestLinkController::holdsAFrameTheOutputBufferCannotTake()
{
    auto r = rig();
    r->connect();
    // With one byte too few free, the frame is held rather than written in part, and the timer
    // still runs.
    r->port.outputFree = 12; // the read-settings frame needs 13
    r->link.CommandStartStop();
    QVERIFY(r->port.written.empty());
    QVERIFY(r->timer.armed);
    r->port.outputFree = 13;
    // Once there is room, the expiry sends the held frame.
    r->expire();
    QCOMPARE(qt(r->port.written), QStringList({QString::fromStdString(kReadSettingFrame)}));
}

void TestLinkController::refusesCommandsWhileATaskRuns()
{
    auto r = rig();
    r->connect();
    r->link.CommandWriteSetting(r->state->CurSetting);
    r->forget();
    // Each command refused during a running task shows TaskBusy, four notices in all, and writes
    // nothing.
    QVERIFY(!r->link.LinkIdle());
    QVERIFY(!r->link.CommandWriteSetting(r->state->CurSetting));
    QVERIFY(!r->link.CommandDownload());
    QVERIFY(!r->link.CommandStartStop());
    QVERIFY(!r->link.CommandDisconnect());
    QVERIFY(r->port.written.empty());
    QCOMPARE(r->view.notices.size(), std::size_t(4));
    for (const auto &n : r->view.notices)
        QCOMPARE(n.Id, Notice::TaskBusy);
    QCOMPARE(r->comm().Task, TCommTask::ctWriteSetting);

    r->feed(kAck);
    QVERIFY(r->link.LinkIdle());
}

void TestLinkController::settlesTheTaskBeforeANoticeIsShown()
{
    auto r = rig();
    r->connect();
    r->link.CommandStartStop();
    r->expire();
    r->expire();
    bool checked = false;
    // whileNoticeOpen runs while ShowNotice is in progress, as under a modal box, so the task must
    // already be settled when the notice appears.
    r->view.whileNoticeOpen = [&](const RecordingLinkView::Shown &shown) {
        QCOMPARE(shown.Id, Notice::RemoteCommError);
        QCOMPARE(r->comm().Task, TCommTask::ctIdle);
        QCOMPARE(int(r->comm().RetryCount), 0);
        QVERIFY(!r->timer.armed);
        QCOMPARE(r->view.activityText, std::string());
        QCOMPARE(r->view.calls.back(), std::string("ShowNotice"));
        QCOMPARE(r->view.count("EnableCommands"), 1);
        // The late reply arrives while the box is open: it must not start live transmission.
        r->feed(kSettings);
        checked = true;
    };
    r->forget();
    r->expire();
    QVERIFY(checked);
    // The late settings reply writes nothing, so live transmission does not start.
    QVERIFY(r->port.written.empty());
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QVERIFY(!r->timer.armed);
    QCOMPARE(r->view.notices.size(), std::size_t(1));
}

void TestLinkController::settlesAFailedConnectBeforeItsNotice()
{
    auto r = rig();
    r->link.CommandConnect(LinkRig::kPortName);
    r->expire();
    r->expire();
    bool checked = false;
    // At the moment the notice shows, the failed connect has already closed the port and returned
    // to idle.
    r->view.whileNoticeOpen = [&](const RecordingLinkView::Shown &) {
        QVERIFY(!r->comm().PortOpen);
        QCOMPARE(r->comm().Task, TCommTask::ctIdle);
        QCOMPARE(r->port.closeCount, 1);
        // A frame handed in after the close is stale.
        r->feed(wire::text('A', {1, 2, 3, 4, 5, 6}));
        checked = true;
    };
    r->expire();
    QVERIFY(checked);
    QVERIFY(!r->comm().Connected);
    // The A frame fed after the close does not connect.
    QCOMPARE(r->view.count("ShowConnected"), 0);
}

void TestLinkController::endsEverythingWhenThePortIsLost_data()
{
    QTest::addColumn<int>("stage"); // 0 connecting, 1 idle, 2 reading settings, 3 measuring
    QTest::newRow("connecting") << 0;
    QTest::newRow("idle") << 1;
    QTest::newRow("reading settings") << 2;
    QTest::newRow("measuring") << 3;
}

void TestLinkController::endsEverythingWhenThePortIsLost()
{
    QFETCH(int, stage);
    auto r = rig();
    if (stage == 0) {
        r->link.CommandConnect(LinkRig::kPortName);
        r->forget();
    } else if (stage == 1) {
        r->connect();
    } else if (stage == 2) {
        r->connect();
        r->link.CommandStartStop();
        // One resend is spent here; a lost port still resets the count to 0.
        r->expire(); // one resend spent
        r->forget();
    } else {
        r->measure();
        r->feed(wire::liveRecord({4000}));
        r->forget();
    }
    const uint16_t groups = r->state->Buffer.Count();
    // A lost port closes it, drops the connection and any task, stops the timer and ends with a
    // ConnectionLost notice naming the port; held groups stay.
    r->link.PortLost();
    QVERIFY(r->port.written.empty());
    QCOMPARE(r->port.closeCount, 1);
    QVERIFY(!r->comm().PortOpen);
    QVERIFY(!r->comm().Connected);
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QVERIFY(!r->timer.armed);
    QVERIFY(r->view.called("ShowDisconnected"));
    QVERIFY(r->view.called("EnableCommands"));
    QCOMPARE(r->view.calls.back(), std::string("ShowNotice"));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::ConnectionLost);
    QCOMPARE(r->view.notices[0].Arg1, std::string(LinkRig::kPortName));
    // The connecting notice is hidden only when the loss happens during connect.
    QCOMPARE(r->view.count("HideConnectingNotice"), stage == 0 ? 1 : 0);
    QCOMPARE(r->state->Buffer.Count(), groups);

    // Nothing more happens: no resend, a second report of the loss is ignored.
    r->forget();
    r->link.ReplyTimedOut();
    r->link.PortLost();
    QVERIFY(r->port.events.empty());
    QVERIFY(r->view.calls.empty());
}

void TestLinkController::sendsTheDisconnectOnExitBeforeClosing()
{
    auto r = rig();
    r->measure();
    r->link.CommandExit();
    // Exit while connected writes the disconnect frame, drains the port and closes it, in that
    // order, without waiting for a reply.
    QCOMPARE(qt(r->port.events), QStringList({"write", "drain 200", "close"}));
    QCOMPARE(r->port.written[0], std::string(":420C0102030405062E\r\n"));
    QVERIFY(!r->comm().PortOpen);
    QVERIFY(!r->timer.armed);
}

void TestLinkController::onlyClosesOnExitWhenNotConnected()
{
    auto never = rig();
    // Without an open port, exit does nothing on the port.
    never->link.CommandExit();
    QVERIFY(never->port.events.empty());

    auto connecting = rig();
    connecting->link.CommandConnect(LinkRig::kPortName);
    connecting->forget();
    connecting->link.CommandExit();
    // While connecting, exit only closes the port and sends no disconnect and no notice.
    QCOMPARE(qt(connecting->port.events), QStringList({"close"}));
    QVERIFY(connecting->view.notices.empty());
}

// QTEST_APPLESS_MAIN runs the slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestLinkController)
#include "tst_linkcontroller.moc"
