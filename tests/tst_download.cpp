// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/LinkRig.h"

#include <DateTime.h>

#include <QTest>

#include <memory>

namespace {

// startsFromAClearedBuffer checks that requests({0}) writes this exact frame;
// fetchesEveryRecordInTurn does the same for record 1.
const std::string kHeaderRequest = ":5106010000ED\r\n";
const std::string kRecord1Request = ":5106010100EE\r\n";
// The activity text while a download runs, leading spaces included; the tests compare it exactly.
const std::string kDownloading = "  Downloading instrument measurement data files...";

// A connected rig with a few old groups in the buffer, the download just started.
std::unique_ptr<LinkRig> downloading()
{
    // Four old groups with one shown, so startsFromAClearedBuffer can tell that the download
    // empties the buffer.
    auto r = std::make_unique<LinkRig>();
    r->connect();
    for (int i = 0; i < 4; ++i) {
        TDataGroup gData;
        TDataGroup *g = &gData;
        g->State = 2;
        g->Count = 1;
        g->Values[1] = 111.0f;
        r->state->Buffer.Append(gData, TGroupOrigin::Live);
    }
    r->state->Buffer.PutOnShow(3);
    // After forget(), the checks that follow find only the download's frames and calls:
    // port.written starts with the header request.
    r->forget();
    // QVERIFY returns from the function it is in. Wrapping it in a void lambda lets it log a
    // failure and still leaves downloading() free to return r.
    [&] {
        QVERIFY(r->link.CommandDownload());
    }();
    return r;
}

// Turns the recorded std::string frames or calls into a QStringList, so QCOMPARE can compare them
// element by element.
QStringList qt(const std::vector<std::string> &list)
{
    QStringList out;
    for (const std::string &s : list)
        out << QString::fromStdString(s);
    return out;
}

// The frames that the listed record numbers would send, in order; 0 stands for the header request.
QStringList requests(std::initializer_list<unsigned> records)
{
    QStringList out;
    for (unsigned k : records)
        out << QString::fromStdString(wire::recordRequest(k));
    return out;
}

} // namespace

class TestDownload : public QObject
{
    Q_OBJECT

private slots:
    void startsFromAClearedBuffer();
    void tellsOfAnEmptyFile();
    void fetchesEveryRecordInTurn();
    void keepsTheRecordsBeforeOneThatNeverComes();
    void keepsNothingWhenTheHeaderNeverComes();
    void asksAgainForARecordWithTheWrongNumber();
    void refusesBadHeadersAndRecords_data();
    void refusesBadHeadersAndRecords();
    void spendsItsTwoResendsOnceForTheWholeFile();
    void stopsAtTheBuffersLimitAndTellsWhatWasLeft();
    void endsTheTaskBeforeItsClosingNotice();
    void keepsTheRecordsReceivedWhenThePortIsLost();
    void ignoresALateSecondAnswerAndLeavesTheTimerAsItWas_data();
    void ignoresALateSecondAnswerAndLeavesTheTimerAsItWas();
    void resendsAfterASilenceAtTheSameMomentWithALateAnswerBetween_data();
    void resendsAfterASilenceAtTheSameMomentWithALateAnswerBetween();
    void resendsAtOnceOnEveryOtherUnexpectedReply_data();
    void resendsAtOnceOnEveryOtherUnexpectedReply();
    void completesAFileWhoseEveryAnswerCameTwice();
};

void TestDownload::startsFromAClearedBuffer()
{
    auto r = downloading();
    // Right after the start, only the header request is out, the old groups are gone, and the
    // reply timer is armed.
    QCOMPARE(qt(r->port.written), requests({0}));
    QCOMPARE(r->port.written[0], kHeaderRequest);
    QCOMPARE(int(r->state->Buffer.Count()), 0);
    QCOMPARE(int(r->state->Buffer.Shown()), 0);
    QCOMPARE(r->comm().Task, TCommTask::ctDownload);
    QCOMPARE(r->view.activityText, kDownloading);
    // The commands go off, and the buffer tells it was emptied.
    QCOMPARE(qt(r->view.calls).mid(0, 2), QStringList({"DisableCommands", "Cleared"}));
    QVERIFY(r->timer.armed);
}

void TestDownload::tellsOfAnEmptyFile()
{
    auto r = downloading();
    // A header that counts zero records ends the download at once. No record is requested,
    // NoDataFile is the only notice, the task goes idle, the timer is disarmed, and ShowNotice is
    // the last call.
    r->feed(wire::fileHeader(0));
    QCOMPARE(qt(r->port.written), requests({0}));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::NoDataFile);
    QCOMPARE(int(r->state->Buffer.Count()), 0);
    QCOMPARE(int(r->state->Buffer.Shown()), 0);
    QVERIFY(r->view.shownGroups.empty());
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(r->view.activityText, std::string());
    QVERIFY(!r->timer.armed);
    QCOMPARE(r->view.calls.back(), std::string("ShowNotice"));
}

void TestDownload::fetchesEveryRecordInTurn()
{
    auto r = downloading();
    r->view.clear();
    r->feed(wire::fileHeader(3));
    // The header alone sizes the buffer: it counts 3 groups before any record has come.
    QCOMPARE(int(r->state->Buffer.Count()), 3);
    QCOMPARE(int(r->link.DownloadRecord()), 1);
    QCOMPARE(r->port.written[1], kRecord1Request);
    for (unsigned k = 1; k <= 3; ++k)
        r->feed(wire::fileRecord(k));
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 3}));
    // The counters follow the link's progress after the header and each record but the last;
    // the buffer tells each record as it enters.
    QCOMPARE(r->view.count("UpdateGroupCounters"), 3);
    QCOMPARE(r->view.count("GroupsEntered"), 3);
    QCOMPARE(int(r->state->Buffer.Count()), 3);
    QCOMPARE(int(r->state->Buffer.Shown()), 1);
    QCOMPARE(r->view.shownGroups, std::vector<uint16_t> {1});
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadSucceeded);
    for (unsigned k = 1; k <= 3; ++k) {
        const TDataGroup &g = r->state->Buffer.Group(k);
        QCOMPARE(int(g.State), 1);
        QCOMPARE(int(g.Count), 2);
        // Record k holds (4000 + k) / 10, so record 1 holds 400.1 and record 3 holds 400.3.
        QCOMPARE(g.Values[1], float(4000 + k) / 10.0f);
        QCOMPARE(g.Setting.Time, DateToDays(2007, 12, 31));
    }
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QCOMPARE(r->view.activityText, std::string());
    QVERIFY(!r->timer.armed);
    QVERIFY(r->view.shownSettings.back() == r->state->Buffer.ShownGroup().Setting);
    // The last six view calls must come in this order, with ShowNotice last.
    const std::vector<std::string> tail(r->view.calls.end() - 6, r->view.calls.end());
    QCOMPARE(qt(tail), QStringList({"GroupsEntered", "DownloadEnded", "ShownGroupChanged",
                                    "SetActivityText", "EnableCommands", "ShowNotice"}));
}

void TestDownload::keepsTheRecordsBeforeOneThatNeverComes()
{
    auto r = downloading();
    r->feed(wire::fileHeader(5));
    r->feed(wire::fileRecord(1));
    r->feed(wire::fileRecord(2));
    // Two silences spend the two resends of request 3, and no notice is raised yet. The third
    // silence gives up.
    QVERIFY(r->expire());
    QVERIFY(r->expire());
    QCOMPARE(r->view.notices.size(), std::size_t(0));
    QVERIFY(r->expire());
    // Record 3 went out three times: once asked for, then twice resent.
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 3, 3, 3}));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadFailed);
    // The two records that came are kept and counted as unsaved, and the link stays connected.
    QCOMPARE(int(r->state->Buffer.Count()), 2);
    QCOMPARE(int(r->state->Buffer.Shown()), 1);
    QCOMPARE(r->view.shownGroups, std::vector<uint16_t> {1});
    QCOMPARE(r->state->Buffer.Unsaved(), uint16_t(2));
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QCOMPARE(r->view.activityText, std::string());
    QVERIFY(r->comm().Connected);
    QCOMPARE(r->view.calls.back(), std::string("ShowNotice"));
    QVERIFY(r->view.called("EnableCommands"));
}

void TestDownload::keepsNothingWhenTheHeaderNeverComes()
{
    auto r = downloading();
    // Each silence on the header resends it, and the third gives up. The buffer stays empty, since
    // it was already cleared at the start.
    r->expire();
    r->expire();
    r->expire();
    QCOMPARE(qt(r->port.written), requests({0, 0, 0}));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadFailed);
    QCOMPARE(int(r->state->Buffer.Count()), 0);
    QCOMPARE(int(r->state->Buffer.Shown()), 0);
    QVERIFY(r->view.shownGroups.empty());
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);
}

void TestDownload::asksAgainForARecordWithTheWrongNumber()
{
    auto r = downloading();
    r->feed(wire::fileHeader(5));
    r->feed(wire::fileRecord(1));
    // Record 3 arrives while 2 is awaited, so 2 is asked for again at once. This costs one retry
    // and shows the retry text.
    r->feed(wire::fileRecord(3));
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 2}));
    QCOMPARE(int(r->comm().RetryCount), 1);
    QCOMPARE(r->view.activityText, std::string("  communication Error, Re-trying..."));
    // The right record then continues the download from where it was.
    r->feed(wire::fileRecord(2));
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 2, 3}));
    QCOMPARE(r->comm().Task, TCommTask::ctDownload);
}

void TestDownload::refusesBadHeadersAndRecords_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("record");
    // The header rows carry an empty record, so the test checks only how the header is handled.
    // The record rows carry a good header counting 2, except the row for a record above the count.
    const QByteArray good = QByteArray::fromStdString(wire::fileHeader(2));
    QTest::newRow("header with Len 4")
            << QByteArray::fromStdString(wire::text('Q', {1, 2, 0, 0})) << QByteArray();
    QTest::newRow("live record for a header")
            << QByteArray::fromStdString(wire::liveRecord({1})) << QByteArray();
    QTest::newRow("acknowledge for a header")
            << QByteArray::fromStdString(wire::text('D', {})) << QByteArray();
    wire::FileRecord beyond;
    beyond.number = 3;
    QTest::newRow("record above the header's count")
            << QByteArray::fromStdString(wire::fileHeader(2))
            << QByteArray::fromStdString(wire::fileRecord(beyond));
    wire::FileRecord empty;
    empty.tenths.clear();
    QTest::newRow("record without values")
            << good << QByteArray::fromStdString(wire::fileRecord(empty));
    // The record's data with its last byte removed, framed with 'Q'.
    std::vector<uint8_t> shortRecord = wire::fileRecordData({});
    shortRecord.pop_back();
    QTest::newRow("record shorter than its count")
            << good << QByteArray::fromStdString(wire::text('Q', shortRecord));
}

void TestDownload::refusesBadHeadersAndRecords()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, record);
    auto r = downloading();
    r->feed(header.toStdString());
    // After a bad header, the header request is sent again. After a good header and a bad record
    // 1, record 1 is requested again. Either way one retry is spent and the download goes on.
    if (!record.isEmpty()) {
        QCOMPARE(int(r->link.DownloadRecord()), 1);
        r->feed(record.toStdString());
        QCOMPARE(qt(r->port.written), requests({0, 1, 1}));
    } else {
        QCOMPARE(qt(r->port.written), requests({0, 0}));
    }
    QCOMPARE(int(r->comm().RetryCount), 1);
    QCOMPARE(r->comm().Task, TCommTask::ctDownload);
}

void TestDownload::spendsItsTwoResendsOnceForTheWholeFile()
{
    auto r = downloading();
    r->feed(wire::fileHeader(4));
    // Both resends are spent while record 1 is awaited. Records 1 and 2 then arrive, but
    // RetryCount stays at 2.
    r->expire();
    r->expire();
    r->feed(wire::fileRecord(1));
    r->feed(wire::fileRecord(2));
    QCOMPARE(int(r->comm().RetryCount), 2);
    // With no resends left, the first silence on record 3 gives up without sending 3 again.
    r->expire();
    QCOMPARE(qt(r->port.written), requests({0, 1, 1, 1, 2, 3}));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadFailed);
    QCOMPARE(int(r->state->Buffer.Count()), 2);
}

void TestDownload::stopsAtTheBuffersLimitAndTellsWhatWasLeft()
{
    auto r = downloading();
    // A header counting 1600 records fills the buffer only to 1500.
    r->feed(wire::fileHeader(1600));
    QCOMPARE(int(r->state->Buffer.Count()), 1500);
    for (unsigned k = 1; k <= 1500; ++k)
        r->feed(wire::fileRecord(k));
    // 1501 frames: the header request and records 1 to 1500. Record 1501 is never asked for.
    QCOMPARE(r->port.written.size(), std::size_t(1501));
    QCOMPARE(r->port.lastWritten(), wire::recordRequest(1500));
    QCOMPARE(int(r->state->Buffer.Count()), 1500);
    QCOMPARE(int(r->state->Buffer.Shown()), 1);
    // Record 1500 holds (4000 + 1500) / 10 = 550.
    QCOMPARE(r->state->Buffer.Group(1500).Values[1], 550.0f);
    QCOMPARE(r->view.notices.size(), std::size_t(2));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadSucceeded);
    QCOMPARE(r->view.notices[1].Id, Notice::GroupsLeftInInstrument);
    // 1600 counted less 1500 kept leaves 100 in the instrument.
    QCOMPARE(r->view.notices[1].Arg1, std::string("100"));
    QCOMPARE(r->comm().Task, TCommTask::ctIdle);

    // A later download of a file that fits tells nothing of groups left behind.
    r->forget();
    QVERIFY(r->link.CommandDownload());
    r->feed(wire::fileHeader(1));
    r->feed(wire::fileRecord(1));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadSucceeded);
}

void TestDownload::endsTheTaskBeforeItsClosingNotice()
{
    auto r = downloading();
    r->feed(wire::fileHeader(1));
    bool checked = false;
    // Runs while the closing notice is open. By then the task is idle, the timer is off and the
    // activity text is cleared.
    r->view.whileNoticeOpen = [&](const RecordingLinkView::Shown &) {
        QCOMPARE(r->comm().Task, TCommTask::ctIdle);
        QVERIFY(!r->timer.armed);
        QCOMPARE(r->view.activityText, std::string());
        // A repeated record while the box is open changes nothing.
        r->feed(wire::fileRecord(1));
        checked = true;
    };
    r->feed(wire::fileRecord(1));
    QVERIFY(checked);
    // The record repeated during the notice wrote nothing and added no group.
    QCOMPARE(qt(r->port.written), requests({0, 1}));
    QCOMPARE(int(r->state->Buffer.Count()), 1);
    QCOMPARE(r->view.notices.size(), std::size_t(1));
}

void TestDownload::keepsTheRecordsReceivedWhenThePortIsLost()
{
    auto r = downloading();
    r->feed(wire::fileHeader(5));
    r->feed(wire::fileRecord(1));
    r->feed(wire::fileRecord(2));
    // The port is lost while record 3 is awaited. The two records received are kept, one
    // ConnectionLost notice is raised, and the port is closed once.
    r->link.PortLost();
    QCOMPARE(int(r->state->Buffer.Count()), 2);
    QCOMPARE(int(r->state->Buffer.Shown()), 1);
    QCOMPARE(r->view.shownGroups, std::vector<uint16_t> {1});
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::ConnectionLost);
    QVERIFY(!r->comm().Connected);
    QCOMPARE(r->port.closeCount, 1);
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 3}));
}

void TestDownload::ignoresALateSecondAnswerAndLeavesTheTimerAsItWas_data()
{
    QTest::addColumn<QByteArray>("late");
    QTest::newRow("the header again") << QByteArray::fromStdString(wire::fileHeader(5));
    QTest::newRow("record 1 again") << QByteArray::fromStdString(wire::fileRecord(1));
    QTest::newRow("record 2 again") << QByteArray::fromStdString(wire::fileRecord(2));
    // Not the record sent before, but a record of this file answered already all the same.
    wire::FileRecord other;
    other.number = 1;
    // Record 1 with the value 9990 in place of its own; the test checks that group 1 still holds
    // 400.1.
    other.tenths = {9990};
    QTest::newRow("record 1 with other values")
            << QByteArray::fromStdString(wire::fileRecord(other));
}

void TestDownload::ignoresALateSecondAnswerAndLeavesTheTimerAsItWas()
{
    using namespace std::chrono_literals;
    QFETCH(QByteArray, late);
    auto r = downloading();
    r->feed(wire::fileHeader(5));
    r->feed(wire::fileRecord(1));
    // Record 2 comes at 1000 ms and arms the timer for record 3 to expire at 1000 ms +
    // kReplyTimeout.
    r->timer.Advance(1000ms);
    r->feed(wire::fileRecord(2));
    const auto expiry = r->timer.expiresAt;
    QCOMPARE(expiry, 1000ms + kReplyTimeout);
    const int arms = r->timer.arms;
    const int disarms = r->timer.disarms;
    // Now at 4000 ms. This stays short of the expiry only while kReplyTimeout exceeds 3000 ms.
    r->timer.Advance(3000ms);
    r->view.clear();

    // A late copy of an answer already taken sends nothing, leaves the timer's expiry and its arm
    // and disarm counts as they were, spends no retry, changes no group and makes no view call.
    r->feed(late.toStdString());
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 3}));
    QVERIFY(r->timer.armed);
    QCOMPARE(r->timer.expiresAt, expiry);
    QCOMPARE(r->timer.arms, arms);
    QCOMPARE(r->timer.disarms, disarms);
    QCOMPARE(int(r->comm().RetryCount), 0);
    QCOMPARE(r->comm().Task, TCommTask::ctDownload);
    QCOMPARE(int(r->link.DownloadRecord()), 3);
    QCOMPARE(int(r->state->Buffer.Count()), 5);
    QCOMPARE(r->state->Buffer.Group(1).Values[1], 400.1f);
    QVERIFY(r->view.calls.empty());

    // The awaited record goes on as if nothing had come between.
    r->feed(wire::fileRecord(3));
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 3, 4}));
    QCOMPARE(int(r->link.DownloadRecord()), 4);
}

void TestDownload::resendsAfterASilenceAtTheSameMomentWithALateAnswerBetween_data()
{
    QTest::addColumn<QByteArray>("late");
    QTest::newRow("nothing between") << QByteArray();
    QTest::newRow("the header again") << QByteArray::fromStdString(wire::fileHeader(3));
    QTest::newRow("record 1 again") << QByteArray::fromStdString(wire::fileRecord(1));
}

void TestDownload::resendsAfterASilenceAtTheSameMomentWithALateAnswerBetween()
{
    using namespace std::chrono_literals;
    QFETCH(QByteArray, late);
    auto r = downloading();
    r->feed(wire::fileHeader(3));
    r->feed(wire::fileRecord(1));
    // Record 2 was asked for at 0 ms and never comes.
    r->timer.Advance(2500ms);
    if (!late.isEmpty())
        r->feed(late.toStdString());
    // One millisecond before kReplyTimeout, only request 2 has gone out, and the activity text is
    // still the download's.
    r->timer.Advance(kReplyTimeout - 2500ms - 1ms);
    QCOMPARE(qt(r->port.written), requests({0, 1, 2}));
    QCOMPARE(r->view.activityText, kDownloading);

    // At exactly kReplyTimeout, request 2 is resent with one retry spent.
    r->timer.Advance(1ms);
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 2}));
    QCOMPARE(int(r->comm().RetryCount), 1);
    QCOMPARE(r->view.activityText, std::string("  communication Error, Re-trying..."));

    // The resends of a silence are the usual ones: sent at 5005 and 10010 ms, given up at 15015.
    r->timer.Advance(2 * kReplyTimeout - 1ms);
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 2, 2}));
    QVERIFY(r->view.notices.empty());
    r->timer.Advance(1ms);
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadFailed);
    QCOMPARE(int(r->state->Buffer.Count()), 1);
}

void TestDownload::resendsAtOnceOnEveryOtherUnexpectedReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("record 4 while 3 is awaited") << QByteArray::fromStdString(wire::fileRecord(4));
    QTest::newRow("record 6 beyond the file") << QByteArray::fromStdString(wire::fileRecord(6));
    wire::FileRecord zero;
    zero.number = 0;
    QTest::newRow("a record numbered 0") << QByteArray::fromStdString(wire::fileRecord(zero));
    QTest::newRow("a live record") << QByteArray::fromStdString(wire::liveRecord({4000}));
    QTest::newRow("an acknowledge") << QByteArray::fromStdString(wire::text('D', {}));
    QTest::newRow("a connect reply")
            << QByteArray::fromStdString(wire::text('A', {1, 2, 3, 4, 5, 6}));
    // Record 1 again, spoilt on the line: a bad frame, whatever it once was.
    std::string spoilt = wire::fileRecord(1);
    // The last character is replaced by a different one, '1' if it was '0' and '0' otherwise, so
    // the frame no longer matches what was sent.
    spoilt.back() = spoilt.back() == '0' ? '1' : '0';
    QTest::newRow("record 1 again with a bad checksum") << QByteArray::fromStdString(spoilt);
}

void TestDownload::resendsAtOnceOnEveryOtherUnexpectedReply()
{
    using namespace std::chrono_literals;
    QFETCH(QByteArray, reply);
    auto r = downloading();
    r->feed(wire::fileHeader(5));
    r->feed(wire::fileRecord(1));
    r->feed(wire::fileRecord(2));
    r->timer.Advance(3000ms);

    // Unlike a late copy of an answer already taken, each of these resends record 3 at once. It
    // spends one retry and rearms the timer from the present moment, 3000 ms.
    r->feed(reply.toStdString());
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 3, 3}));
    QCOMPARE(int(r->comm().RetryCount), 1);
    QVERIFY(r->timer.armed);
    QCOMPARE(r->timer.expiresAt, 3000ms + kReplyTimeout);
    QCOMPARE(int(r->link.DownloadRecord()), 3);
}

void TestDownload::completesAFileWhoseEveryAnswerCameTwice()
{
    // An instrument that answered a request and its resend alike: each second answer comes
    // while the next record is awaited.
    auto r = downloading();
    r->feed(wire::fileHeader(4));
    // The header comes twice, and each record but the last comes twice. The second copy of each
    // arrives while the next record is awaited.
    r->feed(wire::fileHeader(4));
    for (unsigned k = 1; k <= 4; ++k) {
        r->feed(wire::fileRecord(k));
        if (k < 4)
            r->feed(wire::fileRecord(k));
    }
    // Each request went out once, no retry was spent, and one success notice was raised.
    QCOMPARE(qt(r->port.written), requests({0, 1, 2, 3, 4}));
    QCOMPARE(r->view.notices.size(), std::size_t(1));
    QCOMPARE(r->view.notices[0].Id, Notice::DownloadSucceeded);
    QCOMPARE(int(r->state->Buffer.Count()), 4);
    QCOMPARE(int(r->comm().RetryCount), 0);
}

// QTEST_APPLESS_MAIN creates no QApplication: these tests drive a fake port, timer and view, and
// build no widgets.
QTEST_APPLESS_MAIN(TestDownload)
#include "tst_download.moc"
