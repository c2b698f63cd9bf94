// SPDX-License-Identifier: GPL-3.0-or-later
#include <FrameCodec.h>

#include <QTest>

#include <string>

namespace {

std::string encode(uint8_t cmd, std::initializer_list<uint8_t> data, uint8_t len)
{
    TCommMessage msg;
    msg.Cmd = cmd;
    msg.Len = len;
    std::size_t i = 0;
    for (uint8_t b : data)
        msg.Data[i++] = b;
    char frame[kMaxRequestFrame + 8] = {};
    const uint8_t n = EncodeFrame(msg, frame);
    return std::string(frame, n);
}

QByteArray hexOf(const TCommReply &reply)
{
    return QByteArray(reinterpret_cast<const char *>(reply.Data.data()), reply.Len)
            .toHex()
            .toUpper();
}

// The text with the checksum of its characters appended.
QByteArray summed(const QByteArray &body)
{
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    return body + QByteArray::number(sum & 0xFF, 16).rightJustified(2, '0').toUpper();
}

} // namespace

class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    void encodesTheRequestsInUse_data();
    void encodesTheRequestsInUse();
    void cutsARequestToEightDataBytes();

    void decodesReceivedTexts_data();
    void decodesReceivedTexts();
    void decodesTheLongestReplyAndRefusesLongerOnes();
    void readsOnlyUpperCaseDigits();
    void sumsCharacterCodesAsUnsigned();
    void encodesRepliesThatDecodeBack();
};

// Each frame is a colon, the command, a length field counting hex characters (two per byte), the
// data, a checksum and CRLF. For read settings, two bytes give the length field 04. The characters
// of "43040005" sum to 0x190, and its low byte gives the checksum 90.
void TestCodec::encodesTheRequestsInUse_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("connect") << 0x41 << QByteArray() << QByteArray(":4100C5\r\n");
    QTest::newRow("read settings")
            << 0x43 << QByteArray("\x00\x05", 2) << QByteArray(":4304000590\r\n");
    QTest::newRow("live on") << 0x44 << QByteArray("\x05\x01\x01", 3)
                             << QByteArray(":4406050101F5\r\n");
    QTest::newRow("live off") << 0x44 << QByteArray("\x05\x01\x00", 3)
                              << QByteArray(":4406050100F4\r\n");
    QTest::newRow("file header") << 0x51 << QByteArray("\x01\x00\x00", 3)
                                 << QByteArray(":5106010000ED\r\n");
}

void TestCodec::encodesTheRequestsInUse()
{
    QFETCH(int, cmd);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, frame);
    TCommMessage msg;
    msg.Cmd = uint8_t(cmd);
    msg.Len = uint8_t(data.size());
    for (int i = 0; i < data.size(); ++i)
        msg.Data[std::size_t(i)] = uint8_t(data[i]);
    char out[kMaxRequestFrame] = {};
    // out is exactly kMaxRequestFrame long, so every request in the table has to fit in that many
    // characters.
    const uint8_t n = EncodeFrame(msg, out);
    QCOMPARE(int(n), frame.size());
    QCOMPARE(QByteArray(out, n), frame);
}

void TestCodec::cutsARequestToEightDataBytes()
{
    // Len asks for twelve bytes but only eight are sent. The 25 characters are the colon, command
    // 44, length field 10 (sixteen hex characters), sixteen data characters, two checksum
    // characters and CRLF.
    const std::string frame = encode(0x44, {1, 2, 3, 4, 5, 6, 7, 8}, 12);
    QCOMPARE(frame.size(), std::size_t(25));
    QCOMPARE(QByteArray::fromStdString(frame.substr(0, 21)), QByteArray(":44100102030405060708"));
    // Only the place of the two checksum characters, at offsets 21 and 22, is checked here, not
    // their value.
    QCOMPARE(QByteArray::fromStdString(frame.substr(23)), QByteArray("\r\n"));
}

void TestCodec::decodesReceivedTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QByteArray>("data");

    // Texts come without the leading colon and the trailing CRLF. Result 0 means accepted, 1 a
    // malformed or short text and 2 a checksum mismatch. cmd and data are compared only when the
    // result is 0.
    QTest::newRow("good, no data") << QByteArray("4100C5") << 0 << 0x41 << QByteArray();
    QTest::newRow("wrong checksum") << QByteArray("4100C6") << 2 << 0 << QByteArray();
    QTest::newRow("too short") << QByteArray("4100C") << 1 << 0 << QByteArray();
    // Length field 02 calls for two data characters before the checksum, so six characters are too
    // few.
    QTest::newRow("shorter than its length field")
            << QByteArray("4102C5") << 1 << 0 << QByteArray();
    QTest::newRow("two data bytes") << QByteArray("4304000590") << 0 << 0x43 << QByteArray("0005");
    // A length field of 3 carries one byte. The checksum 2A of "430300" follows the two data
    // characters, and one more character, of any value, must still be there.
    QTest::newRow("odd length field, any last character")
            << QByteArray("4303002AZ") << 0 << 0x43 << QByteArray("00");
    QTest::newRow("odd length field, digit last")
            << QByteArray("4303002A7") << 0 << 0x43 << QByteArray("00");
    QTest::newRow("odd length field without its last character")
            << QByteArray("4303002A") << 1 << 0 << QByteArray();
    // A text that is both too short and wrongly summed gives 1, not 2, so the length is checked
    // before the checksum.
    QTest::newRow("short for the length field and wrongly summed")
            << QByteArray("4104C5") << 1 << 0 << QByteArray();
    // summed makes the checksum match, so the refusal comes from the lower-case a alone.
    QTest::newRow("lower-case digit in the data, summed as sent")
            << summed("43020a") << 1 << 0 << QByteArray();
    QTest::newRow("no digit in the command") << summed("4G00") << 1 << 0 << QByteArray();
    QTest::newRow("no digit in the length field") << QByteArray("41 0C5") << 1 << 0 << QByteArray();
    // A checksum character that is not an upper-case hex digit is refused as malformed (1), not as
    // a mismatch (2).
    QTest::newRow("no digit in the checksum") << QByteArray("4100CX") << 1 << 0 << QByteArray();
    QTest::newRow("lower-case checksum")
            << QByteArray("4304000590").replace("90", "9a") << 1 << 0 << QByteArray();
}

void TestCodec::decodesReceivedTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(int, cmd);
    QFETCH(QByteArray, data);
    TCommReply reply;
    QCOMPARE(int(DecodeFrame(reply, text.toStdString())), result);
    if (result == 0) {
        QCOMPARE(int(reply.Cmd), cmd);
        QCOMPARE(hexOf(reply), data);
    }
}

void TestCodec::decodesTheLongestReplyAndRefusesLongerOnes()
{
    // Length field 170: 85 data bytes, the longest reply.
    QByteArray longest = "51AA" + QByteArray(170, '1');
    TCommReply reply;
    // The 170 characters of '1' decode to 85 bytes of 0x11.
    QCOMPARE(int(DecodeFrame(reply, summed(longest).toStdString())), 0);
    QCOMPARE(int(reply.Len), 85);
    QCOMPARE(int(reply.Data[84]), 0x11);

    // Length field 171 still holds 85 bytes, its last character unused.
    QCOMPARE(int(DecodeFrame(reply, (summed("51AB" + QByteArray(170, '2')) + "Z").toStdString())),
             0);
    QCOMPARE(int(reply.Len), 85);

    // 172 and above announce more than any reply holds.
    for (int field : {172, 173, 200, 254, 255}) {
        // Odd fields get one extra character, so every text has exactly field + 6 characters, the
        // length an accepted text of that field would need. Each refusal therefore comes from the
        // field's value, not from missing characters.
        const QByteArray body
                = "51" + QByteArray::number(field, 16).toUpper() + QByteArray(field / 2 * 2, '3');
        QByteArray text = summed(body);
        if (field % 2)
            text += '0';
        QCOMPARE(text.size(), field + 6);
        QCOMPARE(int(DecodeFrame(reply, text.toStdString())), 1);
    }
}

void TestCodec::readsOnlyUpperCaseDigits()
{
    uint8_t b = 0;
    // HexToByte reads exactly two characters and fails on lower case, a space or a letter past F.
    QVERIFY(HexToByte("AF", b));
    QCOMPARE(int(b), 0xAF);
    QVERIFY(HexToByte("09", b));
    QCOMPARE(int(b), 0x09);
    QVERIFY(!HexToByte("af", b));
    QVERIFY(!HexToByte("A ", b));
    QVERIFY(!HexToByte("G0", b));

    // ByteToHex writes two upper-case, zero-padded characters and no terminator, so two chars are
    // enough.
    char out[2];
    ByteToHex(out, 0xAB);
    QCOMPARE(QByteArray(out, 2), QByteArray("AB"));
    ByteToHex(out, 0x05);
    QCOMPARE(QByteArray(out, 2), QByteArray("05"));
}

void TestCodec::sumsCharacterCodesAsUnsigned()
{
    uint32_t sum = 0;
    AddToSum(sum, '4');
    // char(0xFF) must add 255, not -1 as a widened signed char would.
    AddToSum(sum, char(0xFF));
    QCOMPARE(sum, uint32_t(0x34 + 0xFF));
}

void TestCodec::encodesRepliesThatDecodeBack()
{
    TCommReply reply;
    reply.Cmd = 'Q';
    reply.Len = 85;
    for (std::size_t i = 0; i < 85; ++i)
        reply.Data[i] = uint8_t(i * 3);
    const std::string frame = EncodeReplyFrame(reply);
    // The 179 characters are the colon, two for the command, two for length field AA (170), 170
    // data characters, two checksum characters and CRLF.
    QCOMPARE(frame.size(), std::size_t(2 * 85 + 9));
    QCOMPARE(frame.front(), ':');
    QCOMPARE(frame.substr(frame.size() - 2), std::string("\r\n"));

    TCommReply back;
    // Only the body between the colon and CRLF is handed to DecodeFrame, the same form the decode
    // table uses.
    QCOMPARE(int(DecodeFrame(back, std::string_view(frame).substr(1, frame.size() - 3))), 0);
    QCOMPARE(int(back.Cmd), int('Q'));
    QCOMPARE(int(back.Len), 85);
    QVERIFY(back.Data == reply.Data);
}

QTEST_APPLESS_MAIN(TestCodec)
#include "tst_codec.moc"
