// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/LinkRig.h"

#include <CommandSet.h>
#include <DateTime.h>
#include <NoticeText.h>

#include <QTest>

#include <memory>

namespace {

// A negative len makes Len equal data.size(). Any other value sets Len on its own, so a test can
// announce fewer bytes than were filled in, or more.
TCommReply replyOf(uint8_t cmd, const std::vector<uint8_t> &data, int len = -1)
{
    TCommReply reply;
    reply.Cmd = cmd;
    reply.Len = uint8_t(len < 0 ? int(data.size()) : len);
    for (std::size_t i = 0; i < data.size(); ++i)
        reply.Data[i] = data[i];
    return reply;
}

// Renders a request as its whole frame, colon to CRLF, for direct comparison with the expected
// text.
QByteArray frameOf(const TCommMessage &msg)
{
    char out[kMaxRequestFrame] = {};
    const uint8_t n = EncodeFrame(msg, out);
    return QByteArray(out, n);
}

// Every field gets a distinct value, so a test can tell which fields a decoder wrote and which it
// kept.
TTestSetting someSetting()
{
    TTestSetting s;
    s.Dev = 6;
    s.Dir = 5;
    s.Num = 9;
    s.Mode = 0;
    s.Mat = 8;
    s.HS = 4;
    s.HSIndex = 2;
    s.Time = 1000.5;
    return s;
}

} // namespace

// These metatype declarations let the vector and Notice types serve as QTest data columns.
Q_DECLARE_METATYPE(std::vector<uint8_t>)
Q_DECLARE_METATYPE(Notice)

class TestCommandSet : public QObject
{
    Q_OBJECT

private slots:
    void buildsTheRequestOfEveryTask_data();
    void buildsTheRequestOfEveryTask();
    void acceptsOnlyASixByteConnectReply();

    void decodesTestConditions_data();
    void decodesTestConditions();
    void refusedTestConditionsLeaveTheSettingAlone_data();
    void refusedTestConditionsLeaveTheSettingAlone();

    void countsTheValuesOfALiveRecord_data();
    void countsTheValuesOfALiveRecord();
    void storesALiveGroupStampedWithTheSetting();

    void checksTheFileHeader();
    void checksTheFileRecordsNumber();
    void storesFileRecords_data();
    void storesFileRecords();
    void datesFileRecordsFromTheirBcdDate_data();
    void datesFileRecordsFromTheirBcdDate();

    void givesEveryNoticeItsCaptionTextAndIcon_data();
    void givesEveryNoticeItsCaptionTextAndIcon();
    void fillsInNoticeArguments();
};

void TestCommandSet::buildsTheRequestOfEveryTask_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("frame");
    // which indexes the requests array of the test below, in the same order.
    QTest::newRow("connect") << 0 << QByteArray(":4100C5\r\n");
    // Disconnect sends the six connect reply bytes back under command 'B'. Here the wire::text
    // result is wrapped in a colon and CRLF to form the frame.
    QTest::newRow("disconnect, connect reply sent back")
            << 1
            << QByteArray(":" + QByteArray::fromStdString(wire::text('B', {9, 0xAB, 0, 1, 2, 0xFF}))
                          + "\r\n");
    QTest::newRow("read settings") << 2 << QByteArray(":4304000590\r\n");
    // The data 00 04 01 05 02 03 means items from 0, four of them, then the Dir, Num, Mat and HS
    // the test sets (1, 5, 2, 3).
    QTest::newRow("write settings, items 0 to 3") << 3 << QByteArray(":440C0004010502032A\r\n");
    QTest::newRow("live on") << 4 << QByteArray(":4406050101F5\r\n");
    QTest::newRow("live off") << 5 << QByteArray(":4406050100F4\r\n");
    QTest::newRow("file header") << 6 << QByteArray(":5106010000ED\r\n");
    QTest::newRow("record 1") << 7 << QByteArray(":5106010100EE\r\n");
    // 1500 is 0x05DC and goes out as DC then 05 after the leading 1. Record 0 gives the file
    // header request.
    QTest::newRow("record 1500, low byte first")
            << 8 << QByteArray::fromStdString(wire::frame('Q', {1, 0xDC, 0x05}));
}

void TestCommandSet::buildsTheRequestOfEveryTask()
{
    QFETCH(int, which);
    QFETCH(QByteArray, frame);
    TTestSetting setting = someSetting();
    setting.Dir = 1;
    setting.Num = 5;
    setting.Mat = 2;
    setting.HS = 3;
    const TConnectReply connectReply {9, 0xAB, 0, 1, 2, 0xFF};
    const TCommMessage requests[] = {
            ConnectRequest(),     DisconnectRequest(connectReply),
            ReadSettingRequest(), WriteSettingRequest(setting),
            LiveRequest(true),    LiveRequest(false),
            RecordRequest(0),     RecordRequest(1),
            RecordRequest(1500),
    };
    QCOMPARE(frameOf(requests[which]), frame);
}

void TestCommandSet::acceptsOnlyASixByteConnectReply()
{
    // Only command 'A' with exactly six bytes counts as a connect reply. Five, seven or another
    // command are refused.
    QVERIFY(IsConnectReply(replyOf('A', {1, 2, 3, 4, 5, 6})));
    QVERIFY(!IsConnectReply(replyOf('A', {1, 2, 3, 4, 5})));
    QVERIFY(!IsConnectReply(replyOf('A', {1, 2, 3, 4, 5, 6, 7})));
    QVERIFY(!IsConnectReply(replyOf('B', {1, 2, 3, 4, 5, 6})));
}

void TestCommandSet::decodesTestConditions_data()
{
    // Data holds the first item, the item count, then the items Dir, Num, Mat, HS and Dev, each
    // item i at Data[2 + i]. Items outside the announced range keep the values from someSetting.
    QTest::addColumn<std::vector<uint8_t>>("data");
    QTest::addColumn<int>("dir");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("mat");
    QTest::addColumn<int>("hs");
    QTest::addColumn<int>("dev");
    QTest::addColumn<int>("mode");
    // Unchanged items keep someSetting(): Dev 6, Dir 5, Num 9, Mat 8, HS 4.
    QTest::newRow("all five items, tensile strength")
            << std::vector<uint8_t> {0, 5, 3, 20, 2, 7, 0} << 3 << 20 << 2 << 7 << 0 << 1;
    QTest::newRow("all five, hardness")
            << std::vector<uint8_t> {0, 5, 1, 3, 0, 2, 4} << 1 << 3 << 0 << 2 << 4 << 0;
    // Starting at item 3 with two items, HS and Dev are read from Data[5] and Data[6]. The three
    // 0xEE bytes in between are ignored.
    QTest::newRow("items 3 and 4 only, read from their own places")
            << std::vector<uint8_t> {3, 2, 0xEE, 0xEE, 0xEE, 7, 1} << 5 << 9 << 8 << 7 << 1 << 1;
    QTest::newRow("no items: only mode and time")
            << std::vector<uint8_t> {0, 0} << 5 << 9 << 8 << 4 << 6 << 0;
}

void TestCommandSet::decodesTestConditions()
{
    QFETCH(std::vector<uint8_t>, data);
    QFETCH(int, dir);
    QFETCH(int, num);
    QFETCH(int, mat);
    QFETCH(int, hs);
    QFETCH(int, dev);
    QFETCH(int, mode);
    TTestSetting setting = someSetting();
    // Mode starts opposite to the expected value, so the check proves DecodeSetting writes Mode
    // instead of leaving it.
    setting.Mode = 1 - uint8_t(mode);
    // Time has to land on the current time, so it must fall between the two NowDays readings.
    const double before = NowDays();
    QVERIFY(DecodeSetting(replyOf('C', data), setting));
    const double after = NowDays();
    QCOMPARE(int(setting.Dir), dir);
    QCOMPARE(int(setting.Num), num);
    QCOMPARE(int(setting.Mat), mat);
    QCOMPARE(int(setting.HS), hs);
    QCOMPARE(int(setting.Dev), dev);
    QCOMPARE(int(setting.Mode), mode);
    // HSIndex is never a decoded item and keeps its 2.
    QCOMPARE(int(setting.HSIndex), 2);
    QVERIFY(setting.Time >= before && setting.Time <= after);
}

void TestCommandSet::refusedTestConditionsLeaveTheSettingAlone_data()
{
    QTest::addColumn<std::vector<uint8_t>>("data");
    QTest::addColumn<int>("len");
    // Items run from 0 to 4, so a first item of 5 is refused.
    QTest::newRow("first item 5") << std::vector<uint8_t> {5, 0, 1} << -1;
    // Starting at 2, four items would end past item 4.
    QTest::newRow("first item 2 and 4 items")
            << std::vector<uint8_t> {2, 4, 1, 1, 1, 1, 1, 1} << -1;
    // Five items need Len 7 (2 + 5), so six bytes are too few.
    QTest::newRow("five items announced, four carried")
            << std::vector<uint8_t> {0, 5, 3, 20, 2, 7} << -1;
    // The same holds when a seventh byte is present but Len leaves it out.
    QTest::newRow("stale bytes beyond Len") << std::vector<uint8_t> {0, 5, 3, 20, 2, 7, 0} << 6;
    // Len 0 is refused even though two bytes were filled in, while {0, 0} with Len 2 is accepted.
    QTest::newRow("no items at all") << std::vector<uint8_t> {0, 5} << 0;
}

void TestCommandSet::refusedTestConditionsLeaveTheSettingAlone()
{
    QFETCH(std::vector<uint8_t>, data);
    QFETCH(int, len);
    TTestSetting setting = someSetting();
    QVERIFY(!DecodeSetting(replyOf('C', data, len), setting));
    // A refused reply writes nothing, so the setting still equals its starting value.
    QVERIFY(setting == someSetting());
}

void TestCommandSet::countsTheValuesOfALiveRecord_data()
{
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("values");
    // Data[0] of 0 marks a live record. The rows fit a count of (Len - 3) / 2, rounded down,
    // accepted only from 1 to 32. Len 5 and 6 give 1, Len 67 and 68 give 32, Len 69 would give 33
    // and Len 4 gives none.
    QTest::newRow("Len 5") << 5 << 0 << true << 1;
    QTest::newRow("Len 6, last byte unread") << 6 << 0 << true << 1;
    QTest::newRow("Len 67") << 67 << 0 << true << 32;
    QTest::newRow("Len 68") << 68 << 0 << true << 32;
    QTest::newRow("Len 69, 33 values") << 69 << 0 << false << 0;
    QTest::newRow("Len 85, 41 values") << 85 << 0 << false << 0;
    QTest::newRow("Len 4") << 4 << 0 << false << 0;
    QTest::newRow("kind 1 is no live record") << 9 << 1 << false << 0;
}

void TestCommandSet::countsTheValuesOfALiveRecord()
{
    QFETCH(int, len);
    QFETCH(int, kind);
    QFETCH(bool, accepted);
    QFETCH(int, values);
    // Every byte but the kind is 0x11, so only Len and the kind decide the outcome.
    std::vector<uint8_t> data(std::size_t(len), 0x11);
    data[0] = uint8_t(kind);
    const TCommReply reply = replyOf('Q', data);
    QCOMPARE(IsLiveRecord(reply), accepted);
    if (accepted)
        QCOMPARE(int(LiveValueCount(reply)), values);
}

void TestCommandSet::storesALiveGroupStampedWithTheSetting()
{
    // Values 400.5 and 6553.5 (0xFFFF tenths), then one unread byte.
    const TCommReply reply = replyOf('Q', {0, 0x99, 0x99, 0xA5, 0x0F, 0xFF, 0xFF, 0x77});
    // Len 8 gives (8 - 3) / 2 = 2 values. Each is read low byte first from Data[3] onward, so 0xA5
    // 0x0F is 0x0FA5 = 4005 tenths.
    QVERIFY(IsLiveRecord(reply));
    auto group = std::make_unique<TDataGroup>();
    // Values[3] lies past the two stored values and must keep its 1.0, which shows only Values[1]
    // to Values[Count] are written.
    group->Values[3] = 1.0f;
    const TTestSetting setting = someSetting();
    StoreLiveGroup(reply, setting, *group);
    QCOMPARE(int(group->State), 1);
    QCOMPARE(int(group->Count), 2);
    QCOMPARE(group->Values[1], 400.5f);
    QCOMPARE(group->Values[2], 6553.5f);
    QCOMPARE(group->Values[3], 1.0f);
    // The group holds a copy of the setting with Time replaced by TodayDays().
    TTestSetting expected = setting;
    expected.Time = TodayDays();
    QVERIFY(group->Setting == expected);
}

void TestCommandSet::checksTheFileHeader()
{
    // A file header is kind 1 with exactly three bytes, its record count low byte first: 0x40 0x06
    // is 0x0640 = 1600. A count of 0 still forms a header, but a fourth byte or kind 0 does not.
    QVERIFY(IsFileHeader(replyOf('Q', {1, 0x05, 0})));
    QCOMPARE(int(FileRecordCount(replyOf('Q', {1, 0x40, 0x06}))), 1600);
    QVERIFY(IsFileHeader(replyOf('Q', {1, 0, 0})));
    QCOMPARE(int(FileRecordCount(replyOf('Q', {1, 0, 0}))), 0);
    QVERIFY(!IsFileHeader(replyOf('Q', {1, 5, 0, 0})));
    QVERIFY(!IsFileHeader(replyOf('Q', {0, 5, 0})));
}

void TestCommandSet::checksTheFileRecordsNumber()
{
    // Record 3 passes only when checked as number 3 with 5, not with 2, as the last argument. A
    // two-byte reply or kind 0 fails.
    const TCommReply record3 = replyOf('Q', wire::fileRecordData({3}));
    QVERIFY(IsFileRecord(record3, 3, 5));
    QVERIFY(!IsFileRecord(record3, 2, 5));
    QVERIFY(!IsFileRecord(record3, 3, 2));
    QVERIFY(!IsFileRecord(replyOf('Q', {1, 3}), 3, 5));
    std::vector<uint8_t> live = wire::fileRecordData({3});
    live[0] = 0;
    QVERIFY(!IsFileRecord(replyOf('Q', live), 3, 5));
}

void TestCommandSet::storesFileRecords_data()
{
    QTest::addColumn<int>("values"); // n announced in Data[3]
    QTest::addColumn<int>("len");    // Len of the reply
    QTest::addColumn<int>("result"); // StoreFileGroup
    QTest::addColumn<bool>("written");
    // Len must equal 21 + 2n exactly: n 5 needs 31, n 32 needs 85 and n 40 would need 101.
    // Anything below 21 is refused.
    QTest::newRow("Len 20") << 0 << 20 << 0 << false;
    QTest::newRow("n 5, Len 30") << 5 << 30 << 0 << false;
    QTest::newRow("n 5, Len 31") << 5 << 31 << 5 << true;
    QTest::newRow("n 5, Len 32") << 5 << 32 << 0 << false;
    // With n 0 and Len 21 the group is written but the result is 0, so a zero result alone does
    // not prove the group is untouched.
    QTest::newRow("n 0, Len 21: written, yet refused") << 0 << 21 << 0 << true;
    QTest::newRow("n 32, Len 85") << 32 << 85 << 32 << true;
    QTest::newRow("n 40 announced in Len 85") << 40 << 85 << 0 << false;
}

void TestCommandSet::storesFileRecords()
{
    QFETCH(int, values);
    QFETCH(int, len);
    QFETCH(int, result);
    QFETCH(bool, written);
    wire::FileRecord r;
    r.tenths.clear();
    for (int j = 0; j < values; ++j)
        r.tenths.push_back(unsigned(3000 + j));
    r.dev = 2;
    r.dir = 3;
    r.mat = 4;
    r.hs = 5;
    std::vector<uint8_t> data = wire::fileRecordData(r);
    // Padding to at least 21 bytes keeps Data[3] in range even for the Len 20 row, where Len hides
    // the padding.
    data.resize(std::size_t(std::max(len, 21)), 0);
    data[3] = uint8_t(values);
    TCommReply reply = replyOf('Q', data, len);

    auto group = std::make_unique<TDataGroup>();
    group->Setting = someSetting();
    // This copy, taken before the call, shows that a refused record changes nothing.
    const TDataGroup untouched = *group;
    QCOMPARE(int(StoreFileGroup(reply, *group)), result);
    if (!written) {
        QVERIFY(*group == untouched);
        return;
    }
    QCOMPARE(int(group->State), 1);
    QCOMPARE(int(group->Count), values);
    // Setting.Num takes the value count, and Dev, Dir, Mat and HS come from the record. Mode and
    // HSIndex keep what the group held.
    QCOMPARE(int(group->Setting.Num), values);
    QCOMPARE(int(group->Setting.Dev), 2);
    QCOMPARE(int(group->Setting.Dir), 3);
    QCOMPARE(int(group->Setting.Mat), 4);
    QCOMPARE(int(group->Setting.HS), 5);
    QCOMPARE(int(group->Setting.Mode), int(untouched.Setting.Mode));
    QCOMPARE(int(group->Setting.HSIndex), int(untouched.Setting.HSIndex));
    // The record built with default fields is dated 31 December 2007.
    QCOMPARE(group->Setting.Time, DateToDays(2007, 12, 31));
    // Value j lands at Values[j], counting from 1, as tenths divided by ten. For example, 3000
    // tenths gives Values[1] = 300.0.
    for (int j = 1; j <= values; ++j)
        QCOMPARE(group->Values[std::size_t(j)], float(3000 + j - 1) / 10.0f);
}

void TestCommandSet::datesFileRecordsFromTheirBcdDate_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("valid");
    // Month, day and year are BCD bytes, and the year is counted from 2000.
    QTest::newRow("31 December 2007") << 0x12 << 0x31 << 0x07 << true;
    QTest::newRow("29 February 2008") << 0x02 << 0x29 << 0x08 << true;
    QTest::newRow("29 February 2007") << 0x02 << 0x29 << 0x07 << false;
    QTest::newRow("month 13") << 0x13 << 0x01 << 0x07 << false;
    QTest::newRow("month 0") << 0x00 << 0x01 << 0x07 << false;
    QTest::newRow("31 April") << 0x04 << 0x31 << 0x07 << false;
    QTest::newRow("day 0") << 0x04 << 0x00 << 0x07 << false;
}

void TestCommandSet::datesFileRecordsFromTheirBcdDate()
{
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, year);
    QFETCH(bool, valid);
    wire::FileRecord r;
    r.month = uint8_t(month);
    r.day = uint8_t(day);
    r.year = uint8_t(year);
    auto group = std::make_unique<TDataGroup>();
    const double before = NowDays();
    // A record with default fields yields result 3 whatever its date, so only Time varies between
    // rows.
    QCOMPARE(int(StoreFileGroup(replyOf('Q', wire::fileRecordData(r)), *group)), 3);
    const double after = NowDays();
    if (valid) {
        // Each byte holds two decimal digits: 0x12 gives 10 * 1 + 2 = 12.
        const int m = 10 * (month >> 4) + (month & 15);
        const int d = 10 * (day >> 4) + (day & 15);
        QCOMPARE(group->Setting.Time, DateToDays(2000 + 10 * (year >> 4) + (year & 15), m, d));
    } else {
        // An impossible date, such as 29 February 2007 or 31 April, makes Time fall back to the
        // current time.
        QVERIFY(group->Setting.Time >= before && group->Setting.Time <= after);
    }
}

void TestCommandSet::givesEveryNoticeItsCaptionTextAndIcon_data()
{
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    const int error = int(NoticeIcon::Error), warning = int(NoticeIcon::Warning),
              info = int(NoticeIcon::Information);
    // %1 and %2 in the texts are placeholders for NoticeMessage to fill in.
    QTest::newRow("no instrument") << Notice::NoInstrument << "Connection failed"
                                   << "No instrument detected at the specified port" << warning;
    QTest::newRow("remote") << Notice::RemoteCommError << "Comm Error"
                            << "Communication ERROR with remote device.\r\nPlease check." << error;
    QTest::newRow("measure") << Notice::MeasureCommFailed << "ERROR"
                             << "Communication failed\r\nPlease check the connection" << error;
    QTest::newRow("port") << Notice::PortNotOpen << "Comm Error"
                          << "Comm port Error.\r\nPlease reset it." << error;
    QTest::newRow("busy") << Notice::TaskBusy << "Comm Error"
                          << "Last Comm task does not over.\r\nPlease waiting." << error;
    QTest::newRow("transmit") << Notice::TransmitFailed << "ERROR"
                              << "Data transmitting failed" << error;
    QTest::newRow("full") << Notice::BufferFull << "ERROR"
                          << "Data buffer is full. Please SAVE or CLEAR at first" << error;
    QTest::newRow("no file") << Notice::NoDataFile << "File Download"
                             << "No data file is stored in the instrument" << info;
    QTest::newRow("downloaded")
            << Notice::DownloadSucceeded << "File Download"
            << "The measurement data file stored in the instrument is downloaded successfully"
            << info;
    QTest::newRow("download failed") << Notice::DownloadFailed << "ERROR"
                                     << "File download failed\r\nPlease try again" << error;
    QTest::newRow("left in instrument")
            << Notice::GroupsLeftInInstrument << "File Download"
            << "The buffer holds 1500 groups: only the first 1500 groups were downloaded.\r\n"
               "%1 groups were left in the instrument."
            << info;
    QTest::newRow("open failed") << Notice::PortOpenFailed << "Comm Error"
                                 << "The port %1 could not be opened.\r\n%2" << error;
    QTest::newRow("lost") << Notice::ConnectionLost << "Comm Error"
                          << "Connection to %1 lost" << error;
}

void TestCommandSet::givesEveryNoticeItsCaptionTextAndIcon()
{
    QFETCH(Notice, notice);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    const NoticeWording given = NoticeText(notice);
    QCOMPARE(QString::fromUtf8(given.Caption.data(), qsizetype(given.Caption.size())), caption);
    QCOMPARE(QString::fromUtf8(given.Text.data(), qsizetype(given.Text.size())), text);
    QCOMPARE(int(given.Icon), icon);
}

void TestCommandSet::fillsInNoticeArguments()
{
    // NoticeMessage puts its first argument at %1 and its second at %2. A text without
    // placeholders ignores the arguments.
    QCOMPARE(NoticeMessage(Notice::ConnectionLost, "COM3"), std::string("Connection to COM3 lost"));
    QCOMPARE(NoticeMessage(Notice::PortOpenFailed, "/dev/ttyS0", "Permission denied"),
             std::string("The port /dev/ttyS0 could not be opened.\r\nPermission denied"));
    QCOMPARE(NoticeMessage(Notice::TransmitFailed, "x"), std::string("Data transmitting failed"));
}

QTEST_APPLESS_MAIN(TestCommandSet)
#include "tst_commandset.moc"
