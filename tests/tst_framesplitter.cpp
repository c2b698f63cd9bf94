// SPDX-License-Identifier: GPL-3.0-or-later
#include <FrameSplitter.h>

#include <QStringList>
#include <QTest>

namespace {

// Feeds the chunks in order and returns every frame text handed over.
QStringList split(FrameSplitter &splitter, const QList<QByteArray> &chunks)
{
    QStringList frames;
    for (const QByteArray &chunk : chunks) {
        // The same splitter is fed every chunk and keeps a half frame between calls, so a frame
        // cut across chunks is handed over once, with the chunk that holds its CR LF.
        splitter.Feed(std::string_view(chunk.constData(), std::size_t(chunk.size())),
                      [&](std::string_view text) {
                          frames << QString::fromLatin1(text.data(), qsizetype(text.size()));
                      });
    }
    return frames;
}

} // namespace

class TestFrameSplitter : public QObject
{
    Q_OBJECT

private slots:
    void handsOverTheTextBetweenColonAndCrLf_data();
    void handsOverTheTextBetweenColonAndCrLf();
    void deliversTheSameFramesWhateverTheChunks();
    void dropsAFrameThatNeverEnds();
    void forgetsAHalfFrameOnReset();
};

void TestFrameSplitter::handsOverTheTextBetweenColonAndCrLf_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("frames");

    // Frame text is what lies between the colon and CR LF, with both delimiters excluded.
    QTest::newRow("one frame") << QList<QByteArray> {":4100C5\r\n"} << QStringList {"4100C5"};
    QTest::newRow("two frames in one chunk") << QList<QByteArray> {":4100C5\r\n:4304000590\r\n"}
                                             << QStringList {"4100C5", "4304000590"};
    QTest::newRow("CR and LF in separate chunks")
            << QList<QByteArray> {":4100C5\r", "\n"} << QStringList {"4100C5"};
    QTest::newRow("bytes outside frames dropped")
            << QList<QByteArray> {"xx\r\n", ":4100C5\r\nnoise", "\r\n:44", "00C8\r\n"}
            << QStringList {"4100C5", "4400C8"};
    // The second colon discards the "41" gathered so far, so only one frame comes out.
    QTest::newRow("a new colon restarts the frame")
            << QList<QByteArray> {":41:4100C5\r\n"} << QStringList {"4100C5"};
    // Only the pair CR LF ends a frame; either byte alone stays in the text.
    QTest::newRow("a lone CR or LF is text")
            << QList<QByteArray> {":41\r00\nC5\r\n"} << QStringList {"41\r00\nC5"};
    QTest::newRow("empty frame") << QList<QByteArray> {":\r\n"} << QStringList {""};
    // A CR with no LF yet hands nothing over; the frame stays open.
    QTest::newRow("no end yet") << QList<QByteArray> {":4100C5\r"} << QStringList {};
}

void TestFrameSplitter::handsOverTheTextBetweenColonAndCrLf()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, frames);
    FrameSplitter splitter;
    QCOMPARE(split(splitter, chunks), frames);
}

void TestFrameSplitter::deliversTheSameFramesWhateverTheChunks()
{
    const QByteArray line = "junk:4100C5\r\n:4304000590\r\n\r\n:5106010000ED\r\n";
    const QStringList expected {"4100C5", "4304000590", "5106010000ED"};
    // Every chunk size from one byte up to the whole line; e.g. size 3 gives "jun", "k:4", "100",
    // and so on. The blank CR LF between frames yields nothing.
    for (int size = 1; size <= line.size(); ++size) {
        QList<QByteArray> chunks;
        for (int at = 0; at < line.size(); at += size)
            chunks << line.mid(at, size);
        FrameSplitter splitter;
        QCOMPARE(split(splitter, chunks), expected);
    }
}

void TestFrameSplitter::dropsAFrameThatNeverEnds()
{
    constexpr int kCap = 512; // characters of frame text kept at most
    FrameSplitter splitter;
    // The frame runs far past the cap, so the splitter leaves the frame and hands nothing over.
    QCOMPARE(split(splitter, {":" + QByteArray(100000, '4')}), QStringList {});
    QVERIFY(!splitter.InFrame());
    // The rest of the endless line is dropped too, up to the next frame.
    QCOMPARE(split(splitter, {"00C5\r\n:4100C5\r\n"}), QStringList {"4100C5"});

    // The cap lies far above the longest frame any length field can announce.
    const QByteArray atCap(kCap, '1');
    // Exactly kCap characters are still handed over; one more character drops the whole frame.
    QCOMPARE(split(splitter, {":" + atCap + "\r\n"}), QStringList {QString::fromLatin1(atCap)});
    QCOMPARE(split(splitter, {":" + atCap + "1\r\n"}), QStringList {});
}

void TestFrameSplitter::forgetsAHalfFrameOnReset()
{
    FrameSplitter splitter;
    QCOMPARE(split(splitter, {":4100"}), QStringList {});
    QVERIFY(splitter.InFrame());
    // Reset drops the half frame "4100", so the "C5" that follows arrives outside any frame and
    // yields nothing.
    splitter.Reset();
    QCOMPARE(split(splitter, {"C5\r\n"}), QStringList {});
}

QTEST_APPLESS_MAIN(TestFrameSplitter)
#include "tst_framesplitter.moc"
