// SPDX-License-Identifier: GPL-3.0-or-later
// The link end to end: the real serial adapter and link controller against the simulated
// instrument on a pseudo-terminal, with the reply timer shortened to 300 ms. Every wait is an
// upper bound that ends as soon as its condition holds.

#include <fakes/FakeLink.h>
#include <fakes/FillBuffer.h>
#include <fakes/LinkRig.h>
#include <fakes/PtyLinkRig.h>

#include <CommandSet.h>
#include <DateTime.h>
#include <LinkController.h>
#include <LinkWiring.h>
#include <SerialPortAdapter.h>

#include <QIODevice>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr auto kShortReplyInterval = 300ms;
// Upper bounds only: generous, so that a loaded machine does not fail the tests.
constexpr int kWaitMs = 10000;

// One simulated instrument, and the program's side: state, adapter, window and controller.
class Rig : public PtyLinkRig
{
public:
    explicit Rig(const QStringList &simArgs)
        : PtyLinkRig(simArgs, kShortReplyInterval)
    { }

    const TCommState &comm() const { return link->CommState(); }

    bool noticeShown(Notice id) const
    {
        for (const auto &n : view.notices) {
            if (n.Id == id)
                return true;
        }
        return false;
    }

    bool connect()
    {
        if (!link->CommandConnect(portPath.toStdString()))
            return false;
        return QTest::qWaitFor([this] { return comm().Connected; }, kWaitMs);
    }
};

QString frameLine(uint8_t cmd, const std::vector<uint8_t> &data)
{
    return QString::fromStdString(":" + wire::text(cmd, data));
}

QString recordRequestLine(unsigned k)
{
    return QString::fromStdString(wire::recordRequest(k)).trimmed();
}

} // namespace

class TestE2eLink : public QObject
{
    Q_OBJECT

private slots:
    void connectsAndDisconnects();
    void readsSettingsReceivesLiveGroupsAndStops();
    void writesTheTestConditions();
    void downloadsTheWholeFileWithItsValuesCodesAndDates_data();
    void downloadsTheWholeFileWithItsValuesCodesAndDates();
    void givesUpAfterThreeUnansweredConnectRequests();
    void resendsAfterACorruptedChecksumAndGoesOn_data();
    void resendsAfterACorruptedChecksumAndGoesOn();
    void asksAgainForARecordAnsweredWithTheWrongNumber();
    void keepsTheRecordsReceivedWhenTheCableIsPulled();
    void closesWhenTheInstrumentEndsTheDialogue();
    void reportsAPortHeldByAnotherProgramAndGivesTheCommandsBack();
    void downloadsEveryRecordPastAStrayFrame_data();
    void downloadsEveryRecordPastAStrayFrame();
    void handsOverWhatCameWhileANoticeWasOpen_data();
    void handsOverWhatCameWhileANoticeWasOpen();
    void sendsTheDisconnectOnExitInTheMiddleOfEveryDownload();
};

void TestE2eLink::connectsAndDisconnects()
{
    Rig rig({});
    QVERIFY(!rig.portPath.isEmpty());

    QVERIFY(rig.connect());
    QVERIFY(rig.view.called("ShowConnected"));
    QVERIFY(rig.view.called("HideConnectingNotice"));
    const std::array<uint8_t, 6> connectData {0x4B, 0x44, 0x17, 0x02, 0x01, 0x10};
    QCOMPARE(rig.link->ConnectReply(), connectData);

    QVERIFY(rig.link->CommandDisconnect());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.comm().PortOpen, kWaitMs);
    QVERIFY(!rig.comm().Connected);
    QVERIFY(rig.view.called("ShowDisconnected"));
    QVERIFY(!rig.adapter.isOpen());
    QVERIFY(!rig.adapter.isArmed());

    // The disconnect request carries the connect reply's six bytes back.
    QTRY_COMPARE_WITH_TIMEOUT(
            rig.log(),
            QStringList({":4100C5", frameLine('B', {0x4B, 0x44, 0x17, 0x02, 0x01, 0x10})}),
            kWaitMs);
    QVERIFY(rig.view.notices.empty());
}

void TestE2eLink::readsSettingsReceivesLiveGroupsAndStops()
{
    // Direction 2, 4 impacts, material 3, scale 2 (HB), impact device 1.
    Rig rig({"--conditions", "2,4,3,2,1", "--live-interval", "60"});
    QVERIFY(rig.connect());

    QVERIFY(rig.link->CommandStartStop());
    QTRY_COMPARE_WITH_TIMEOUT(rig.comm().Task, TCommTask::ctMeasuring, kWaitMs);
    QVERIFY(rig.view.called("ShowMeasuring"));
    const TTestSetting &setting = rig.state->CurSetting;
    QCOMPARE(setting.Dir, uint8_t(2));
    QCOMPARE(setting.Num, uint8_t(4));
    QCOMPARE(setting.Mat, uint8_t(3));
    QCOMPARE(setting.HS, uint8_t(2));
    QCOMPARE(setting.Dev, uint8_t(1));
    QCOMPARE(setting.Mode, uint8_t(0));

    QTRY_VERIFY_WITH_TIMEOUT(rig.state->Buffer.Count() >= 3, kWaitMs);
    QVERIFY(rig.link->CommandStartStop());
    QTRY_COMPARE_WITH_TIMEOUT(rig.comm().Task, TCommTask::ctIdle, kWaitMs);
    QVERIFY(rig.view.called("ShowMeasureStopped"));
    QVERIFY(rig.comm().Connected);
    QVERIFY(rig.view.notices.empty());

    for (int k = 1; k <= 3; ++k) {
        const TDataGroup &group = rig.state->Buffer.Group(k);
        QCOMPARE(group.State, uint8_t(1));
        QCOMPARE(group.Count, uint8_t(4));
        QCOMPARE(group.Setting.Dir, uint8_t(2));
        QCOMPARE(group.Setting.Mat, uint8_t(3));
        QCOMPARE(group.Setting.HS, uint8_t(2));
        QCOMPARE(group.Setting.Dev, uint8_t(1));
        // Today's date at midnight (a run across midnight may see yesterday's).
        QCOMPARE(DatePart(group.Setting.Time), group.Setting.Time);
        QVERIFY(TodayDays() - group.Setting.Time <= 1.0);
        for (int v = 1; v <= 4; ++v) {
            QVERIFY2(group.Values[v] >= 150.0f && group.Values[v] <= 960.0f,
                     qPrintable(QString::number(group.Values[v])));
        }
    }

    const QStringList log = rig.log();
    QVERIFY(log.contains(":4304000590"));   // read items 0..4
    QVERIFY(log.contains(":4406050101F5")); // live transmission on
    QVERIFY(log.contains(":4406050100F4")); // and off
    QVERIFY(log.indexOf(":4304000590") < log.indexOf(":4406050101F5"));
}

void TestE2eLink::writesTheTestConditions()
{
    Rig rig({"--conditions", "4,10,5,3,2"});
    QVERIFY(rig.connect());
    rig.state->CurSetting.Dir = 0;
    rig.state->CurSetting.Num = 3;
    rig.state->CurSetting.Mat = 0;
    rig.state->CurSetting.HS = 0;
    rig.view.clear();

    QVERIFY(rig.link->CommandWriteSetting(rig.state->CurSetting));
    QTRY_VERIFY_WITH_TIMEOUT(rig.view.called("EnableCommands"), kWaitMs);
    QCOMPARE(rig.comm().Task, TCommTask::ctIdle);
    QVERIFY(rig.view.notices.empty());
    QTRY_VERIFY_WITH_TIMEOUT(rig.log().contains(":440C00040003000022"), kWaitMs);

    // Reading the conditions back shows what the instrument now holds; the impact device
    // is never written.
    rig.state->CurSetting = TTestSetting {};
    QVERIFY(rig.link->CommandStartStop());
    QTRY_COMPARE_WITH_TIMEOUT(rig.comm().Task, TCommTask::ctMeasuring, kWaitMs);
    QCOMPARE(rig.state->CurSetting.Dir, uint8_t(0));
    QCOMPARE(rig.state->CurSetting.Num, uint8_t(3));
    QCOMPARE(rig.state->CurSetting.Mat, uint8_t(0));
    QCOMPARE(rig.state->CurSetting.HS, uint8_t(0));
    QCOMPARE(rig.state->CurSetting.Dev, uint8_t(2));
}

void TestE2eLink::downloadsTheWholeFileWithItsValuesCodesAndDates_data()
{
    QTest::addColumn<QStringList>("lineArgs");
    QTest::newRow("clean line") << QStringList {};
    QTest::newRow("small spaced pieces and noise between frames")
            << QStringList {"--chunks", "7:1", "--garbage"};
}

void TestE2eLink::downloadsTheWholeFileWithItsValuesCodesAndDates()
{
    QFETCH(QStringList, lineArgs);
    const QStringList fileArgs {"--records", "20", "--seed", "11"};
    const QList<DumpedGroup> expected = DumpSimulatedFile(fileArgs);
    QCOMPARE(expected.size(), 20);

    Rig rig(fileArgs + lineArgs);
    QVERIFY(rig.connect());
    QVERIFY(rig.link->CommandDownload());
    QTRY_VERIFY_WITH_TIMEOUT(rig.noticeShown(Notice::DownloadSucceeded), kWaitMs);
    QCOMPARE(rig.view.notices.size(), std::size_t(1));
    QCOMPARE(rig.comm().Task, TCommTask::ctIdle);
    QCOMPARE(rig.state->Buffer.Count(), uint16_t(20));
    QCOMPARE(rig.state->Buffer.Shown(), uint16_t(1));

    for (int k = 1; k <= 20; ++k) {
        const DumpedGroup &want = expected[k - 1];
        const TDataGroup &group = rig.state->Buffer.Group(k);
        QCOMPARE(group.State, uint8_t(1));
        QCOMPARE(int(group.Count), want.Count);
        QCOMPARE(int(group.Setting.Num), want.Count);
        QCOMPARE(int(group.Setting.Dev), want.Dev);
        QCOMPARE(int(group.Setting.Dir), want.Dir);
        QCOMPARE(int(group.Setting.Mat), want.Mat);
        QCOMPARE(int(group.Setting.HS), want.HS);
        QCOMPARE(group.Setting.Time, DateToDays(want.Year, want.Month, want.Day));
        for (int v = 1; v <= want.Count; ++v)
            QCOMPARE(group.Values[v], float(want.Tenths[v - 1]) / 10.0f);
    }

    // Header first, then each record once, in order.
    QStringList requests;
    for (unsigned k = 0; k <= 20; ++k)
        requests << recordRequestLine(k);
    QTRY_COMPARE_WITH_TIMEOUT(rig.log().mid(1), requests, kWaitMs);
}

void TestE2eLink::givesUpAfterThreeUnansweredConnectRequests()
{
    Rig rig({"--silent", "A"});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(rig.link->CommandConnect(rig.portPath.toStdString()));
    QTRY_VERIFY_WITH_TIMEOUT(rig.noticeShown(Notice::NoInstrument), kWaitMs);

    // Sent at 0, 300 and 600 ms, given up at 900 ms.
    QVERIFY(clock.elapsed() >= 3 * 300);
    QCOMPARE(rig.log(), QStringList({":4100C5", ":4100C5", ":4100C5"}));
    QVERIFY(!rig.comm().PortOpen);
    QVERIFY(!rig.comm().Connected);
    QVERIFY(!rig.adapter.isOpen());
    QCOMPARE(rig.comm().Task, TCommTask::ctIdle);
    QVERIFY(rig.view.called("HideConnectingNotice"));
    QVERIFY(rig.view.called("EnableCommands"));
}

void TestE2eLink::resendsAfterACorruptedChecksumAndGoesOn_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<QStringList>("expectedLog");
    QTest::newRow("connect reply")
            << QStringList {"--bad-checksum", "A:1"} << QStringList {":4100C5",
                                                                     ":4100C5",
                                                                     recordRequestLine(0),
                                                                     recordRequestLine(1),
                                                                     recordRequestLine(2),
                                                                     recordRequestLine(3)};
    QTest::newRow("reply to record 2") << QStringList {"--bad-checksum", "Q:3"}
                                       << QStringList {":4100C5",
                                                       recordRequestLine(0),
                                                       recordRequestLine(1),
                                                       recordRequestLine(2),
                                                       recordRequestLine(2),
                                                       recordRequestLine(3)};
}

void TestE2eLink::resendsAfterACorruptedChecksumAndGoesOn()
{
    QFETCH(QStringList, fault);
    QFETCH(QStringList, expectedLog);
    Rig rig(QStringList {"--records", "3"} + fault);
    QVERIFY(rig.connect());
    QVERIFY(rig.link->CommandDownload());
    QTRY_VERIFY_WITH_TIMEOUT(rig.noticeShown(Notice::DownloadSucceeded), kWaitMs);

    QCOMPARE(rig.state->Buffer.Count(), uint16_t(3));
    QVERIFY(std::find(rig.view.activityTexts.begin(), rig.view.activityTexts.end(),
                      "  communication Error, Re-trying...")
            != rig.view.activityTexts.end());
    QCOMPARE(rig.log(), expectedLog);
}

void TestE2eLink::asksAgainForARecordAnsweredWithTheWrongNumber()
{
    const QStringList fileArgs {"--records", "5", "--seed", "3"};
    const QList<DumpedGroup> expected = DumpSimulatedFile(fileArgs);
    Rig rig(fileArgs + QStringList {"--wrong-record", "2"});
    QVERIFY(rig.connect());
    QVERIFY(rig.link->CommandDownload());
    QTRY_VERIFY_WITH_TIMEOUT(rig.noticeShown(Notice::DownloadSucceeded), kWaitMs);

    QCOMPARE(rig.state->Buffer.Count(), uint16_t(5));
    QCOMPARE(int(rig.state->Buffer.Group(2).Count), expected[1].Count);
    QCOMPARE(rig.state->Buffer.Group(2).Values[1], float(expected[1].Tenths[0]) / 10.0f);
    QCOMPARE(rig.log().count(recordRequestLine(2)), 2);
    QCOMPARE(rig.log().count(recordRequestLine(3)), 1);
}

void TestE2eLink::keepsTheRecordsReceivedWhenTheCableIsPulled()
{
    // Frames sent: the connect reply, the header, records 1 to 4; then the line goes.
    Rig rig({"--records", "20", "--hangup-after", "6"});
    QSignalSpy lost(&rig.adapter, &SerialPortAdapter::portLost);
    QVERIFY(rig.connect());
    QVERIFY(rig.link->CommandDownload());

    QTRY_VERIFY_WITH_TIMEOUT(!rig.comm().PortOpen, kWaitMs);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(rig.state->Buffer.Count(), uint16_t(4));
    QCOMPARE(rig.state->Buffer.Shown(), uint16_t(1));
    QCOMPARE(rig.state->Buffer.Group(4).State, uint8_t(1));
    QVERIFY(!rig.comm().Connected);
    QCOMPARE(rig.comm().Task, TCommTask::ctIdle);
    QVERIFY(!rig.adapter.isOpen());
    QVERIFY(!rig.adapter.isArmed());
    QCOMPARE(rig.view.calls.back(), std::string("ShowNotice"));
    QVERIFY(rig.view.called("ShowDisconnected"));
    QVERIFY(rig.view.called("EnableCommands"));
    QVERIFY(rig.noticeShown(Notice::ConnectionLost));
    QVERIFY(!rig.noticeShown(Notice::DownloadFailed));

    // The vanished line is not polled on and on: once the instrument is gone for good,
    // nothing more is reported.
    QTRY_COMPARE_WITH_TIMEOUT(rig.process.state(), QProcess::NotRunning, kWaitMs);
    const std::size_t callsAfterLoss = rig.view.calls.size();
    QCoreApplication::processEvents();
    QCOMPARE(lost.count(), 1);
    QCOMPARE(rig.view.calls.size(), callsAfterLoss);
}

void TestE2eLink::closesWhenTheInstrumentEndsTheDialogue()
{
    Rig rig({"--bye-after", "100"});
    QVERIFY(rig.connect());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.comm().PortOpen, kWaitMs);
    QVERIFY(!rig.comm().Connected);
    QVERIFY(rig.view.called("ShowDisconnected"));
    QVERIFY(!rig.adapter.isOpen());
    QVERIFY(rig.view.notices.empty());
}

void TestE2eLink::reportsAPortHeldByAnotherProgramAndGivesTheCommandsBack()
{
    Rig rig({});
    SerialPortAdapter holder;
    QVERIFY(holder.Open(rig.portPath.toStdString()).ok());

    QVERIFY(!rig.link->CommandConnect(rig.portPath.toStdString()));
    QVERIFY(rig.noticeShown(Notice::PortOpenFailed));
    QCOMPARE(rig.view.notices.front().Arg1, rig.portPath.toStdString());
    QVERIFY(!rig.view.notices.front().Arg2.empty());
    QVERIFY(!rig.comm().PortOpen);
    QCOMPARE(rig.comm().Task, TCommTask::ctIdle);
    QVERIFY(rig.view.called("HideConnectingNotice"));
    QCOMPARE(rig.view.calls.back(), std::string("ShowNotice"));
    QVERIFY(rig.view.called("EnableCommands"));
    QVERIFY(rig.log().isEmpty());

    // Once the other program lets go, connecting works.
    holder.Close();
    QVERIFY(rig.connect());
}

void TestE2eLink::downloadsEveryRecordPastAStrayFrame_data()
{
    // Frames the instrument sends: 1 the connect reply, 2 the file header, 3 record 1, ...
    QTest::addColumn<QStringList>("stray");
    QTest::addColumn<int>("record11Requests");
    QTest::newRow("the header repeated") << QStringList {"--stray-after", "2"} << 1;
    QTest::newRow("record 10 repeated") << QStringList {"--stray-after", "12"} << 1;
    // A bad reply: record 11 is asked for again, and the instrument answers both requests.
    QTest::newRow("the connect reply repeated after record 10")
            << QStringList {"--stray-after", "12:1"} << 2;
}

void TestE2eLink::downloadsEveryRecordPastAStrayFrame()
{
    QFETCH(QStringList, stray);
    QFETCH(int, record11Requests);
    const QStringList fileArgs {"--records", "40", "--seed", "5"};
    const QList<DumpedGroup> expected = DumpSimulatedFile(fileArgs);
    QCOMPARE(expected.size(), 40);

    Rig rig(fileArgs + stray);
    QVERIFY(rig.connect());
    QVERIFY(rig.link->CommandDownload());
    QTRY_COMPARE_WITH_TIMEOUT(rig.comm().Task, TCommTask::ctIdle, kWaitMs);
    QCOMPARE(rig.view.notices.size(), std::size_t(1));
    QCOMPARE(rig.view.notices[0].Id, Notice::DownloadSucceeded);
    QCOMPARE(rig.state->Buffer.Count(), uint16_t(40));
    for (int k = 1; k <= 40; ++k) {
        const DumpedGroup &want = expected[k - 1];
        const TDataGroup &group = rig.state->Buffer.Group(k);
        QCOMPARE(int(group.Count), want.Count);
        QCOMPARE(group.Values[1], float(want.Tenths[0]) / 10.0f);
        QCOMPARE(group.Values[want.Count], float(want.Tenths[want.Count - 1]) / 10.0f);
    }

    QStringList requests;
    for (unsigned k = 0; k <= 40; ++k) {
        requests << recordRequestLine(k);
        if (k == 11 && record11Requests == 2)
            requests << recordRequestLine(k);
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.log().mid(1), requests, kWaitMs);
}

void TestE2eLink::handsOverWhatCameWhileANoticeWasOpen_data()
{
    QTest::addColumn<bool>("bufferFull");
    QTest::addColumn<int>("noticeId");
    // Frames the instrument sends: 1 the connect reply, 2 the header of a file of two records,
    // 3 and 4 the records, 5 the test conditions, 6 the acknowledge of live transmission on,
    // 7 the first live group; the repeated header after it is no live record.
    QTest::newRow("Data transmitting failed") << false << int(Notice::TransmitFailed);
    QTest::newRow("Data buffer is full") << true << int(Notice::BufferFull);
}

void TestE2eLink::handsOverWhatCameWhileANoticeWasOpen()
{
    QFETCH(bool, bufferFull);
    QFETCH(int, noticeId);
    const Notice notice = Notice(noticeId);
    constexpr int kLiveGroups = 4;
    QStringList args {"--records",       "2",
                      "--live-interval", "50",
                      "--live-groups",   QString::number(kLiveGroups)};
    if (!bufferFull)
        args << "--stray-after"
             << "7:2";
    Rig rig(args);
    QVERIFY(rig.connect());
    QVERIFY(rig.link->CommandDownload());
    QTRY_VERIFY_WITH_TIMEOUT(rig.noticeShown(Notice::DownloadSucceeded), kWaitMs);
    // The first live group fills the buffer: live transmission is switched off at once.
    if (bufferFull)
        AddGroups(*rig.state, kMaxGroups - 1 - rig.state->Buffer.Count());
    const int groupsBefore = rig.state->Buffer.Count();
    rig.view.clear();

    // The first notice (with the first live group, or with the stray header just after it)
    // stays open, running its own event loop, until the instrument's last live group has come
    // in: read from the line, the groups after the first wait in the port for the notice's
    // handler to end.
    auto *line = rig.adapter.findChild<QIODevice *>();
    QVERIFY(line);
    QList<QByteArray> held; // the frame texts waiting in the port when the notice closed
    bool noticeSeen = false;
    auto framesIn = [](const QByteArray &bytes) {
        QList<QByteArray> texts;
        for (const QByteArray &piece : bytes.split('\n')) {
            if (piece.startsWith(':') && piece.endsWith('\r'))
                texts << piece.mid(1).chopped(1);
        }
        return texts;
    };
    auto isAck = [](const QByteArray &text) {
        TCommReply reply;
        return DecodeFrame(reply, std::string_view(text.constData(), std::size_t(text.size()))) == 0
               && reply.Cmd == 'D';
    };
    auto liveNumber = [](const QByteArray &text) {
        TCommReply reply;
        if (DecodeFrame(reply, std::string_view(text.constData(), std::size_t(text.size()))) != 0
            || !IsLiveRecord(reply))
            return 0;
        return reply.Data[1] + 256 * reply.Data[2];
    };
    rig.view.whileNoticeOpen = [&](const RecordingLinkView::Shown &shown) {
        if (shown.Id != notice || noticeSeen)
            return;
        noticeSeen = true;
        // With a full buffer the stop request went out before the notice: the instrument's
        // acknowledgement comes in while it is open.
        const bool allIn = QTest::qWaitFor(
                [&] {
                    const QList<QByteArray> texts = framesIn(line->peek(line->bytesAvailable()));
                    if (bufferFull)
                        return !texts.isEmpty() && isAck(texts.last());
                    return !texts.isEmpty() && liveNumber(texts.last()) == kLiveGroups;
                },
                kWaitMs);
        QVERIFY(allIn);
        held = framesIn(line->peek(line->bytesAvailable()));
    };
    QVERIFY(rig.link->CommandStartStop());
    QTRY_VERIFY_WITH_TIMEOUT(noticeSeen, kWaitMs);
    QVERIFY(!held.isEmpty());

    // Once the notice is closed, what came meanwhile is handed over in order, though nothing
    // more arrives.
    if (bufferFull) {
        // The held acknowledgement ends the stop: the notice was the only one, and START is
        // refused while the buffer stays full.
        QTRY_COMPARE_WITH_TIMEOUT(rig.comm().Task, TCommTask::ctIdle, kWaitMs);
        QVERIFY(rig.view.called("ShowMeasureStopped"));
        QCOMPARE(rig.view.notices.size(), std::size_t(1));
        QCOMPARE(int(rig.state->Buffer.Count()), kMaxGroups);
        QCOMPARE(rig.view.shownGroups, std::vector<uint16_t> {uint16_t(kMaxGroups)});
        QVERIFY(rig.log().count(":4406050100F4") >= 1);
        QVERIFY(!rig.link->CommandStartStop());
        QCOMPARE(rig.comm().Task, TCommTask::ctIdle);
        QCOMPARE(rig.view.notices.size(), std::size_t(2));
        QCOMPARE(rig.view.notices[1].Id, Notice::BufferFull);
        return;
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(int(rig.state->Buffer.Count()), groupsBefore + kLiveGroups,
                                  kWaitMs);
        QCOMPARE(rig.view.notices.size(), std::size_t(1));
        QCOMPARE(rig.view.notices[0].Id, Notice::TransmitFailed);
        // The held groups are the last ones, in the order they came.
        const int firstHeld = groupsBefore + kLiveGroups - int(held.size()) + 1;
        for (int k = 0; k < held.size(); ++k) {
            TCommReply reply;
            QCOMPARE(int(DecodeFrame(reply, std::string_view(held[k].constData(),
                                                             std::size_t(held[k].size())))),
                     0);
            TDataGroup want;
            StoreLiveGroup(reply, rig.state->CurSetting, want);
            const TDataGroup &got = rig.state->Buffer.Group(firstHeld + k);
            QCOMPARE(got.Count, want.Count);
            for (int v = 1; v <= want.Count; ++v)
                QCOMPARE(got.Values[v], want.Values[v]);
        }
        std::vector<uint16_t> shown;
        for (int g = groupsBefore + 1; g <= groupsBefore + kLiveGroups; ++g)
            shown.push_back(uint16_t(g));
        QCOMPARE(rig.view.shownGroups, shown);
    }

    // STOP meets the acknowledge it waits for, not a held group.
    QVERIFY(rig.link->CommandStartStop());
    QTRY_COMPARE_WITH_TIMEOUT(rig.comm().Task, TCommTask::ctIdle, kWaitMs);
    QVERIFY(rig.view.called("ShowMeasureStopped"));
    QVERIFY(!rig.noticeShown(Notice::MeasureCommFailed));
    QCOMPARE(int(rig.comm().RetryCount), 0);
    QCOMPARE(rig.log().count(":4406050100F4"), 1);
}

void TestE2eLink::sendsTheDisconnectOnExitInTheMiddleOfEveryDownload()
{
    // At 9600 baud the disconnect request needs some 20 ms on the line after it is written;
    // the port is closed long before that. Each exit comes in the middle of a download.
    constexpr int kExits = 20;
    // Long enough for the request to come through the paced line.
    constexpr int kLineMs = 2000;
    const QString disconnect = frameLine('B', {0x4B, 0x44, 0x17, 0x02, 0x01, 0x10});
    QList<int> lost;
    for (int k = 1; k <= kExits; ++k) {
        Rig rig({"--pace", "--records", "40", "--exit-delay", "0"});
        QVERIFY(rig.connect());
        QVERIFY(rig.link->CommandDownload());
        QTRY_VERIFY_WITH_TIMEOUT(rig.link->DownloadRecord() >= 2, kWaitMs);
        rig.link->CommandExit();
        QVERIFY(!rig.adapter.isOpen());
        if (!QTest::qWaitFor([&] { return rig.log().contains(disconnect); }, kLineMs))
            lost << k;
    }
    QCOMPARE(lost, QList<int>());
}

QTEST_GUILESS_MAIN(TestE2eLink)
#include "tst_e2e_link.moc"
