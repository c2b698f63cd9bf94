#include <Conversion.h>

#include <QTest>

// Scale and mode codes restated here rather than taken from the code under test.
namespace {
constexpr uint8_t kHV = 1, kHB = 2, kHRC = 3, kHRA = 6, kStrength = 7;
constexpr uint8_t kProbeD = 0, kProbeDC = 1, kProbeE = 6;
} // namespace

class TestConversion : public QObject
{
    Q_OBJECT

private slots:
    void convertsWithTheGivenCurves_data();
    void convertsWithTheGivenCurves();
    void probeDcConvertsExactlyAsProbeD();
    void strengthDependsOnTheMaterialOnly();
    void givesZeroForCodesOutsideTheTables();
};

void TestConversion::convertsWithTheGivenCurves_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("dev");
    QTest::addColumn<int>("mat");
    QTest::addColumn<int>("hs");
    QTest::addColumn<float>("hl");
    QTest::addColumn<float>("expected");

    // Single-precision results, written as the shortest decimal that identifies each.
    QTest::newRow("curve 1 at 300.0") << 0 << 0 << 0 << 1 << 300.0f << 81.07139f;
    QTest::newRow("curve 1 at 500.0") << 0 << 0 << 0 << 1 << 500.0f << 224.10817f;
    QTest::newRow("curve 1 at 890.0") << 0 << 0 << 0 << 1 << 890.0f << 954.9527f;
    QTest::newRow("curve 1 above its range") << 0 << 0 << 0 << 1 << 890.1f << 0.0f;
    QTest::newRow("curve 3 below its range") << 0 << 0 << 0 << 3 << 509.9f << 0.0f;
    QTest::newRow("curve 3 at its lower bound") << 0 << 0 << 0 << 3 << 510.0f << 20.00229f;
    QTest::newRow("curve 3 at 600.0") << 0 << 0 << 0 << 3 << 600.0f << 34.5029f;
    QTest::newRow("curve 3 at its upper bound") << 0 << 0 << 0 << 3 << 890.0f << 68.36678f;
    QTest::newRow("curve 23, probe E HRA") << 0 << 6 << 0 << 6 << 700.0f << 76.81059f;
    QTest::newRow("probe D has no HRA") << 0 << 0 << 0 << 6 << 700.0f << 0.0f;
    QTest::newRow("HL is not converted") << 0 << 0 << 0 << 0 << 700.0f << 0.0f;
    QTest::newRow("strength 0 at 400.0") << 1 << 0 << 0 << 7 << 400.0f << 455.17816f;
    QTest::newRow("strength 0 at its upper bound") << 1 << 0 << 0 << 7 << 522.0f << 780.0672f;
    QTest::newRow("strength 0 below its range") << 1 << 0 << 0 << 7 << 349.9f << 0.0f;
}

void TestConversion::convertsWithTheGivenCurves()
{
    QFETCH(int, mode);
    QFETCH(int, dev);
    QFETCH(int, mat);
    QFETCH(int, hs);
    QFETCH(float, hl);
    QFETCH(float, expected);
    const float actual = ConvertHardness(uint8_t(mode), uint8_t(dev), uint8_t(mat), uint8_t(hs), hl);
    // Exact single-precision equality: the per-term rounding is part of the result.
    QCOMPARE(actual, expected);
    QVERIFY(actual == expected);
}

void TestConversion::probeDcConvertsExactlyAsProbeD()
{
    for (uint8_t hs : {kHV, kHB, kHRC}) {
        for (float hl = 290.0f; hl <= 900.0f; hl += 7.3f)
            QCOMPARE(ConvertHardness(0, kProbeDC, 0, hs, hl), ConvertHardness(0, kProbeD, 0, hs, hl));
    }
}

void TestConversion::strengthDependsOnTheMaterialOnly()
{
    const float reference = ConvertHardness(1, kProbeD, 0, kStrength, 400.0f);
    for (uint8_t dev = 0; dev <= 6; ++dev) {
        QCOMPARE(ConvertHardness(1, dev, 0, kStrength, 400.0f), reference);
        QCOMPARE(ConvertHardness(1, dev, 0, kHRA, 400.0f), reference);
    }
    QCOMPARE(ConvertHardness(1, kProbeE, 0, kStrength, 400.0f), 455.17816f);
}

void TestConversion::givesZeroForCodesOutsideTheTables()
{
    QCOMPARE(ConvertHardness(0, 7, 0, kHV, 500.0f), 0.0f);
    QCOMPARE(ConvertHardness(0, 255, 0, kHV, 500.0f), 0.0f);
    QCOMPARE(ConvertHardness(0, kProbeD, 10, kHV, 500.0f), 0.0f);
    QCOMPARE(ConvertHardness(0, kProbeD, 0, 8, 500.0f), 0.0f);
    QCOMPARE(ConvertHardness(1, kProbeD, 10, kStrength, 500.0f), 0.0f);
    QCOMPARE(CurveNumber(7, 0, 1), 0);
    QCOMPARE(CurveNumber(0, 0, 0), 0);
}

QTEST_APPLESS_MAIN(TestConversion)
#include "tst_conversion.moc"
