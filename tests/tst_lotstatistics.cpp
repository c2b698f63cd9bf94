// SPDX-License-Identifier: GPL-3.0-or-later
#include <CurveSet.h>
#include <DateTime.h>
#include <LotStatistics.h>
#include <MainState.h>

#include <QTest>

#include <algorithm>
#include <array>

#include <initializer_list>
#include <memory>

// Test conditions, restated: probe G is 4, GC. Iron 3, NC. Iron 4, HB 2, HRC 3, HRA 6.
constexpr uint8_t kProbeD = 0;
constexpr uint8_t kProbeG = 4;
constexpr uint8_t kSteel = 0;
constexpr uint8_t kGreyIron = 3;
constexpr uint8_t kNodularIron = 4;
constexpr uint8_t kHL = 0;
constexpr uint8_t kHB = 2;
constexpr uint8_t kHRC = 3;
constexpr uint8_t kHRA = 6;

Q_DECLARE_METATYPE(TLotGroup)
Q_DECLARE_METATYPE(TLimits)

namespace {

// The curves of every case: the built-in ones, with curve 42 (probe G, GC. Iron, HB) from an
// operator as HB = 0.3 x HL from 400 to 600 HL, so that each expected figure is plain
// arithmetic. Curve 43 (probe G, NC. Iron, HB) stays without coefficients on this PC.
const CurveSet &lotCurves()
{
    static const CurveSet curves = [] {
        CurveSet set;
        set.Install("lab.csv", "curve 42, coefficients, 400, 600, 0, 0.3, 0, 0, 0\n");
        return set;
    }();
    return curves;
}

TLotGroup group(int number, std::initializer_list<float> readings, uint8_t hs = kHL,
                uint8_t dev = kProbeD, uint8_t mat = kSteel, double day = 45000.0)
{
    TLotGroup g;
    g.Number = number;
    g.Record.State = 1;
    g.Record.Count = uint8_t(readings.size());
    g.Record.Setting.Dev = dev;
    g.Record.Setting.Mat = mat;
    g.Record.Setting.HS = hs;
    g.Record.Setting.Num = uint8_t(readings.size());
    g.Record.Setting.Time = day;
    int k = 1;
    for (float v : readings)
        g.Record.Values[std::size_t(k++)] = v;
    return g;
}

TLotGroup greyIronHB(int number, std::initializer_list<float> readings)
{
    return group(number, readings, kHB, kProbeG, kGreyIron);
}

QString number(double value)
{
    return QString::fromStdString(ShownNumber(value));
}

// A section as the report prints it: its scale, its figures with one decimal, its verdict.
QString describe(const TLotSection &section)
{
    const TLotStatistics &s = section.Statistics;
    const QString scale
            = QString::fromStdString(std::string(EnglishName(TNameTable::Scale, section.Scale)))
              + (section.CurveMissing ? QStringLiteral(" (curve missing)") : QString());
    if (!s.HasStatistics())
        return QStringLiteral("%1: %2 groups, no readings (%3 without a result)")
                .arg(scale)
                .arg(s.Groups)
                .arg(s.WithoutResult);
    return QStringLiteral("%1: %2 groups, %3 readings (%4 without a result), mean %5, sd %6, "
                          "min %7, max %8, range %9, outside %10, %11")
            .arg(scale)
            .arg(s.Groups)
            .arg(s.Readings)
            .arg(s.WithoutResult)
            .arg(number(s.Mean), s.HasStdDev() ? number(s.StdDev) : QStringLiteral("----"),
                 number(s.Minimum), number(s.Maximum), number(s.Range))
            .arg(s.Outside)
            .arg(QString::fromStdString(English(LotVerdictText(section))));
}

// Limits set in `scale`, the prompt on.
TLimits limits(float lower, float upper, int scale)
{
    return {true, upper, lower, scale};
}

} // namespace

class TestLotStatistics : public QObject
{
    Q_OBJECT

private slots:
    void lotStatisticsPerScale_data();
    void lotStatisticsPerScale();
    void builderSumsUpEachLotAsMakeLotDoes_data();
    void builderSumsUpEachLotAsMakeLotDoes();
    void groupRangeIsMaximumLessMinimumInSinglePrecision();
    void fortyEightThousandReadingsOf600_3Average600_3();
    void statisticsAreThoseOfEveryReadingTogether();

    void histogramHasBinsOfARoundWidthForItsReadings_data();
    void histogramHasBinsOfARoundWidthForItsReadings();
    void aReadingOnABinEdgeGoesIntoTheBinAbove();

    void runChartTakesGroupMeansInTimeOrder();
    void bufferLotTakesTheWindowsLimitsAndCurves();
    void limitsAndVerdictTexts();
};

void TestLotStatistics::lotStatisticsPerScale_data()
{
    QTest::addColumn<QList<TLotGroup>>("groups");
    QTest::addColumn<TLimits>("limits");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QList<int>>("outside"); // per group
    QTest::addColumn<QString>("limitsText");

    const TLimits off;
    QTest::newRow("one scale")
            << QList<TLotGroup> {group(1, {400.0f, 500.0f}), group(2, {600.0f})} << off
            << QStringList {"HL: 2 groups, 3 readings (0 without a result), mean 500.0, sd 100.0, "
                            "min 400.0, max 600.0, range 200.0, outside 0, no limits applied"}
            << QList<int> {0, 0} << QString("Limits: none");
    // HB = 0.3 x HL: 450 and 550 HL are 135 and 165 HB. HB limits judge the HB section only:
    // 400 and 500 HL lie far outside 140..170 but are in another scale.
    QTest::newRow("two scales, HB limits judge the HB section")
            << QList<TLotGroup> {group(1, {400.0f, 500.0f}), greyIronHB(2, {450.0f, 550.0f})}
            << limits(140.0f, 170.0f, kHB)
            << QStringList {"HL: 1 groups, 2 readings (0 without a result), mean 450.0, sd 70.7, "
                            "min 400.0, max 500.0, range 100.0, outside 0, no limits applied",
                            "HB: 1 groups, 2 readings (0 without a result), mean 150.0, sd 21.2, "
                            "min 135.0, max 165.0, range 30.0, outside 1, fail: 1 reading outside"}
            << QList<int> {0, 1} << QString("Limits: 140.0 to 170.0 HB");
    QTest::newRow("two scales, HL limits judge the HL section")
            << QList<TLotGroup> {group(1, {400.0f, 500.0f}), greyIronHB(2, {450.0f, 550.0f})}
            << limits(140.0f, 450.0f, kHL)
            << QStringList {"HL: 1 groups, 2 readings (0 without a result), mean 450.0, sd 70.7, "
                            "min 400.0, max 500.0, range 100.0, outside 1, fail: 1 reading "
                            "outside",
                            "HB: 1 groups, 2 readings (0 without a result), mean 150.0, sd 21.2, "
                            "min 135.0, max 165.0, range 30.0, outside 0, no limits applied"}
            << QList<int> {1, 0} << QString("Limits: 140.0 to 450.0 HL");
    QTest::newRow("two scales, limits of a third judge neither")
            << QList<TLotGroup> {group(1, {400.0f, 500.0f}), greyIronHB(2, {450.0f, 550.0f})}
            << limits(140.0f, 170.0f, kHRC)
            << QStringList {"HL: 1 groups, 2 readings (0 without a result), mean 450.0, sd 70.7, "
                            "min 400.0, max 500.0, range 100.0, outside 0, no limits applied",
                            "HB: 1 groups, 2 readings (0 without a result), mean 150.0, sd 21.2, "
                            "min 135.0, max 165.0, range 30.0, outside 0, no limits applied"}
            << QList<int> {0, 0} << QString("Limits in HRC not applied: no values are in HRC");
    QTest::newRow("limits without a scale judge nothing")
            << QList<TLotGroup> {greyIronHB(2, {450.0f, 550.0f})}
            << limits(140.0f, 170.0f, kNoLimitScale)
            << QStringList {"HB: 1 groups, 2 readings (0 without a result), mean 150.0, sd 21.2, "
                            "min 135.0, max 165.0, range 30.0, outside 0, no limits applied"}
            << QList<int> {0} << QString("Limits not applied: they have no scale");
    // 350 HL lies below curve 42's range: no result, counted nowhere, not even as outside.
    QTest::newRow("readings without a result")
            << QList<TLotGroup> {greyIronHB(7, {350.0f, 450.0f, 500.0f})}
            << limits(140.0f, 200.0f, kHB)
            << QStringList {"HB: 1 groups, 2 readings (1 without a result), mean 142.5, sd 10.6, "
                            "min 135.0, max 150.0, range 15.0, outside 1, fail: 1 reading outside"}
            << QList<int> {1} << QString("Limits: 140.0 to 200.0 HB");
    // Two HB groups, one of them on probe G, NC. Iron, whose curve this PC lacks: its readings
    // stay in HL, in a section of their own, and the HB limits do not judge them.
    QTest::newRow("a group shown in HL")
            << QList<TLotGroup> {greyIronHB(1, {450.0f, 500.0f}),
                                 group(2, {300.0f, 320.0f}, kHB, kProbeG, kNodularIron)}
            << limits(100.0f, 140.0f, kHB)
            << QStringList {"HB: 1 groups, 2 readings (0 without a result), mean 142.5, sd 10.6, "
                            "min 135.0, max 150.0, range 15.0, outside 1, fail: 1 reading outside",
                            "HL (curve missing): 1 groups, 2 readings (0 without a result), mean "
                            "310.0, sd 14.1, min 300.0, max 320.0, range 20.0, outside 0, no "
                            "limits applied"}
            << QList<int> {1, 0} << QString("Limits: 100.0 to 140.0 HB");
    // Probe D, Steel, HRA: the tables list no curve; shown in HL like a missing one, so no
    // values are in HRA, and limits in HL do not judge it either.
    QTest::newRow("a group whose curve is not listed")
            << QList<TLotGroup> {group(1, {600.0f, 610.0f}, kHRA)} << limits(0.0f, 1.0f, kHRA)
            << QStringList {"HL (curve missing): 1 groups, 2 readings (0 without a result), mean "
                            "605.0, sd 7.1, min 600.0, max 610.0, range 10.0, outside 0, no "
                            "limits applied"}
            << QList<int> {0} << QString("Limits in HRA not applied: no values are in HRA");
    QTest::newRow("a group whose curve is not listed, HL limits")
            << QList<TLotGroup> {group(1, {600.0f, 610.0f}, kHRA)} << limits(0.0f, 1.0f, kHL)
            << QStringList {"HL (curve missing): 1 groups, 2 readings (0 without a result), mean "
                            "605.0, sd 7.1, min 600.0, max 610.0, range 10.0, outside 0, no "
                            "limits applied"}
            << QList<int> {0} << QString("Limits in HL not applied: no values are in HL");
    QTest::newRow("a single group")
            << QList<TLotGroup> {group(1, {512.3f, 498.7f, 505.1f})} << limits(500.0f, 510.0f, kHL)
            << QStringList {"HL: 1 groups, 3 readings (0 without a result), mean 505.4, sd 6.8, "
                            "min 498.7, max 512.3, range 13.6, outside 2, fail: 2 readings "
                            "outside"}
            << QList<int> {2} << QString("Limits: 500.0 to 510.0 HL");
    // A limit is part of the range: 400.0 and 500.0 lie inside 400..500.
    QTest::newRow("readings on the limits pass")
            << QList<TLotGroup> {group(1, {400.0f, 500.0f})} << limits(400.0f, 500.0f, kHL)
            << QStringList {"HL: 1 groups, 2 readings (0 without a result), mean 450.0, sd 70.7, "
                            "min 400.0, max 500.0, range 100.0, outside 0, pass"}
            << QList<int> {0} << QString("Limits: 400.0 to 500.0 HL");
    QTest::newRow("a group of one reading")
            << QList<TLotGroup> {group(1, {432.0f})} << limits(400.0f, 500.0f, kHL)
            << QStringList {"HL: 1 groups, 1 readings (0 without a result), mean 432.0, sd ----, "
                            "min 432.0, max 432.0, range 0.0, outside 0, pass"}
            << QList<int> {0} << QString("Limits: 400.0 to 500.0 HL");
    // Every reading outside its curve's range: the group counts, its readings do not.
    QTest::newRow("a group without any result")
            << QList<TLotGroup> {greyIronHB(3, {300.0f, 700.0f})} << limits(0.0f, 500.0f, kHB)
            << QStringList {"HB: 1 groups, no readings (2 without a result)"} << QList<int> {0}
            << QString("Limits: 0.0 to 500.0 HB");
    // A group without readings has no scale: it neither forms a section nor stops the limits.
    QTest::newRow("a group without readings")
            << QList<TLotGroup> {group(1, {}, kHB), group(2, {480.0f})}
            << limits(470.0f, 490.0f, kHL)
            << QStringList {"HL: 1 groups, 1 readings (0 without a result), mean 480.0, sd ----, "
                            "min 480.0, max 480.0, range 0.0, outside 0, pass"}
            << QList<int> {0, 0} << QString("Limits: 470.0 to 490.0 HL");
    QTest::newRow("no groups") << QList<TLotGroup> {} << limits(0.0f, 1.0f, kHL) << QStringList {}
                               << QList<int> {} << QString("Limits: none");
}

void TestLotStatistics::lotStatisticsPerScale()
{
    QFETCH(QList<TLotGroup>, groups);
    QFETCH(TLimits, limits);
    QFETCH(QStringList, sections);
    QFETCH(QList<int>, outside);

    const TLot lot = MakeLot({groups.begin(), groups.end()}, lotCurves(), limits);
    QStringList described;
    for (const TLotSection &section : lot.Sections)
        described << describe(section);
    QCOMPARE(described, sections);

    QCOMPARE(int(lot.Groups.size()), groups.size());
    QList<int> counted;
    for (std::size_t i = 0; i < lot.Groups.size(); ++i) {
        const TLotGroup &g = lot.Groups[i];
        counted << g.Outside;
        // Each reading counted outside is marked, and only those.
        int marked = 0;
        for (int k = 1; k <= kMaxValues; ++k) {
            if (g.OutsideAt[std::size_t(k)]) {
                ++marked;
                QVERIFY(LimitsApply(g.Shown, k));
                QVERIFY(OutsideLimits(g.Shown.Values[std::size_t(k)], limits.Lower, limits.Upper));
            }
        }
        QCOMPARE(marked, g.Outside);
        // The lot keeps the order and the numbers it was given, and each group is shown with
        // the lot's curves as the window shows it.
        QCOMPARE(g.Number, groups[qsizetype(i)].Number);
        QVERIFY(g.Shown == MakeShownGroup(groups[qsizetype(i)].Record, lotCurves()));
        if (g.Section >= 0) {
            const auto &in = lot.Sections[std::size_t(g.Section)].Groups;
            QVERIFY(std::find(in.begin(), in.end(), int(i)) != in.end());
        }
    }
    QCOMPARE(counted, outside);
    QTEST(QString::fromStdString(English(LotLimitsText(lot))), "limitsText");
}

void TestLotStatistics::builderSumsUpEachLotAsMakeLotDoes_data()
{
    lotStatisticsPerScale_data();
}

void TestLotStatistics::builderSumsUpEachLotAsMakeLotDoes()
{
    QFETCH(QList<TLotGroup>, groups);
    QFETCH(TLimits, limits);
    QFETCH(QList<int>, outside);

    // The builder sees each group once, as shown, and keeps none of them.
    LotBuilder builder(limits);
    QList<int> outsideSeen;
    for (const TLotGroup &g : groups) {
        std::array<bool, kMaxValues + 1> at {};
        outsideSeen << builder.add(MakeShownGroup(g.Record, lotCurves()), &at);
        QCOMPARE(int(std::count(at.begin(), at.end(), true)), outsideSeen.last());
    }
    QCOMPARE(builder.added(), int(groups.size()));
    QCOMPARE(outsideSeen, outside);
    const TLot built = builder.finish();
    QVERIFY(built.Groups.empty());

    const TLot lot = MakeLot({groups.begin(), groups.end()}, lotCurves(), limits);
    QCOMPARE(built.LimitsUse, lot.LimitsUse);
    QCOMPARE(built.LimitsScale, lot.LimitsScale);
    QCOMPARE(built.Sections.size(), lot.Sections.size());
    for (std::size_t s = 0; s < lot.Sections.size(); ++s) {
        const TLotSection &a = built.Sections[s];
        const TLotSection &b = lot.Sections[s];
        QCOMPARE(describe(a), describe(b));
        // Every figure to the last bit, not only as printed.
        QCOMPARE(a.Statistics.Mean, b.Statistics.Mean);
        QCOMPARE(a.Statistics.StdDev, b.Statistics.StdDev);
        QCOMPARE(a.Groups, b.Groups);
        QCOMPARE(a.Histogram.Start, b.Histogram.Start);
        QCOMPARE(a.Histogram.Width, b.Histogram.Width);
        QCOMPARE(a.Histogram.Counts, b.Histogram.Counts);
        QCOMPARE(a.Histogram.LowerOnAxis, b.Histogram.LowerOnAxis);
        QCOMPARE(a.Histogram.UpperOnAxis, b.Histogram.UpperOnAxis);
        QCOMPARE(a.Run.size(), b.Run.size());
        for (std::size_t i = 0; i < a.Run.size(); ++i) {
            QCOMPARE(a.Run[i].Group, b.Run[i].Group);
            QCOMPARE(a.Run[i].Time, b.Run[i].Time);
            QCOMPARE(a.Run[i].Mean, b.Run[i].Mean);
            QCOMPARE(a.Run[i].Outside, b.Run[i].Outside);
        }
    }
}

void TestLotStatistics::groupRangeIsMaximumLessMinimumInSinglePrecision()
{
    // HB = 0.3 x HL: 450 and 550 HL are 135 and 165 HB; 350 HL has no result and no part in it.
    const TDataGroup shown
            = MakeShownGroup(greyIronHB(1, {450.0f, 350.0f, 550.0f}).Record, lotCurves());
    QCOMPARE(GroupRange(shown), shown.Maximum - shown.Minimum);
    QCOMPARE(ShownNumber(GroupRange(shown)), std::string("30.0"));
    // 512.3 - 498.7 in single precision, as the group's other statistics are kept.
    const TDataGroup hl = MakeShownGroup(group(2, {512.3f, 498.7f}).Record, lotCurves());
    QCOMPARE(GroupRange(hl), 512.3f - 498.7f);
    // No reading with a result: no range, as no maximum and no minimum.
    QCOMPARE(GroupRange(MakeShownGroup(greyIronHB(3, {300.0f}).Record, lotCurves())), 0.0f);
}

void TestLotStatistics::fortyEightThousandReadingsOf600_3Average600_3()
{
    // 1500 groups of 32 readings of 600.3 HL. A single-precision running sum drifts to an
    // average of 600.11 over them; the lot's statistics do not.
    std::vector<TLotGroup> groups;
    for (int n = 1; n <= 1500; ++n) {
        TLotGroup g = group(n, {});
        g.Record.Count = 32;
        for (int k = 1; k <= 32; ++k)
            g.Record.Values[std::size_t(k)] = 600.3f;
        groups.push_back(g);
    }
    float drifting = 0.0f;
    for (int i = 0; i < 48000; ++i)
        drifting += 600.3f;
    QCOMPARE(QString::number(double(drifting / 48000.0f), 'f', 2), QStringLiteral("600.11"));

    const TLot lot = MakeLot(std::move(groups), BuiltInCurves(), {});
    QCOMPARE(int(lot.Sections.size()), 1);
    const TLotStatistics &s = lot.Sections[0].Statistics;
    QCOMPARE(s.Readings, 48000);
    QCOMPARE(s.Groups, 1500);
    QCOMPARE(s.Mean, double(600.3f));
    QCOMPARE(QString::fromStdString(ShownNumber(s.Mean)), QStringLiteral("600.3"));
    QCOMPARE(s.StdDev, 0.0);
    QCOMPARE(s.Range, 0.0);
}

void TestLotStatistics::statisticsAreThoseOfEveryReadingTogether()
{
    // Not the mean of the group means: 3 readings of 400 and 1 of 800 average 500, where the
    // two group means would give 600.
    const TLot lot = MakeLot({group(1, {400.0f, 400.0f, 400.0f}), group(2, {800.0f})},
                             BuiltInCurves(), {});
    const TLotStatistics &s = lot.Sections.at(0).Statistics;
    QCOMPARE(s.Mean, 500.0);
    // Sample standard deviation: squares 3 x 100^2 + 300^2 = 120000 over n - 1 = 3.
    QCOMPARE(s.StdDev, 200.0);
    const TLotStatistics direct = LotStatisticsOf({1.0, 2.0, 3.0, 4.0});
    QCOMPARE(direct.Mean, 2.5);
    QVERIFY(qAbs(direct.StdDev - 1.2909944487358056) < 1e-12);
}

void TestLotStatistics::histogramHasBinsOfARoundWidthForItsReadings_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("limitsApply");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("bins");
    QTest::addColumn<bool>("lowerOnAxis");
    QTest::addColumn<bool>("upperOnAxis");

    // Three readings take at least three bins: 400..600 in bins of 100 (250 and 200 give two).
    QTest::newRow("400 to 600") << QList<double> {400.0, 452.0, 600.0} << false << 0.0 << 0.0
                                << 100.0 << 400.0 << 3 << false << false;
    // 495.3..504.9 with limits 490 and 510 drawn on the axis: 490..520 in bins of 10.
    QTest::newRow("limits near the readings")
            << QList<double> {495.3, 500.0, 504.9} << true << 490.0 << 510.0 << 10.0 << 490.0 << 3
            << true << true;
    // The window's start-up limits, 0 and 3000, would squash the readings to one bar.
    QTest::newRow("limits far from the readings")
            << QList<double> {495.3, 500.0, 504.9} << true << 0.0 << 3000.0 << 2.5 << 495.0 << 4
            << false << false;
    QTest::newRow("limits inside the readings") << QList<double> {400.0, 600.0} << true << 450.0
                                                << 550.0 << 100.0 << 400.0 << 3 << true << true;
    // One value: three bins of the narrowest width round it.
    QTest::newRow("one value") << QList<double> {432.0} << false << 0.0 << 0.0 << 0.1 << 431.9 << 3
                               << false << false;
    QTest::newRow("tenths") << QList<double> {600.1, 600.3, 600.5} << false << 0.0 << 0.0 << 0.25
                            << 600.0 << 3 << false << false;
    QTest::newRow("a wide spread") << QList<double> {0.5, 2999.0} << false << 0.0 << 0.0 << 1000.0
                                   << 0.0 << 4 << false << false;
    QTest::newRow("negative values") << QList<double> {-12.0, 3.0} << false << 0.0 << 0.0 << 10.0
                                     << -20.0 << 3 << false << false;
    // Five readings of one group over 560..562: five bins, not eleven.
    QTest::newRow("five readings") << QList<double> {560.0, 561.0, 562.0, 560.5, 561.5} << false
                                   << 0.0 << 0.0 << 0.5 << 560.0 << 5 << false << false;
    // 200 readings over 500.0..509.9: at least eight bins.
    QList<double> many;
    for (int k = 0; k < 200; ++k)
        many << 500.0 + (k * 37 % 100) / 10.0;
    QTest::newRow("200 readings") << many << false << 0.0 << 0.0 << 1.0 << 500.0 << 10 << false
                                  << false;
}

void TestLotStatistics::histogramHasBinsOfARoundWidthForItsReadings()
{
    QFETCH(QList<double>, values);
    QFETCH(bool, limitsApply);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, width);

    const TLotHistogram h
            = MakeLotHistogram({values.begin(), values.end()}, limitsApply, lower, upper);
    QVERIFY2(qAbs(h.Width - width) < 1e-12, qPrintable(QString::number(h.Width)));
    QFETCH(double, start);
    QVERIFY2(qAbs(h.Start - start) < 1e-9, qPrintable(QString::number(h.Start, 'f', 6)));
    QTEST(int(h.Counts.size()), "bins");
    QVERIFY(h.Counts.size() >= 3 && h.Counts.size() <= 20);
    QTEST(h.LowerOnAxis, "lowerOnAxis");
    QTEST(h.UpperOnAxis, "upperOnAxis");
    // Every reading in one bin, and inside the axis.
    int total = 0;
    for (int c : h.Counts)
        total += c;
    QCOMPARE(total, values.size());
    for (double v : values)
        QVERIFY(v >= h.Start - 1e-9 && v < h.End());
    // The width is 1, 2, 2.5 or 5 times a power of ten.
    const double mantissa = h.Width / std::pow(10.0, std::floor(std::log10(h.Width) + 1e-9));
    QVERIFY2(qAbs(mantissa - 1.0) < 1e-9 || qAbs(mantissa - 2.0) < 1e-9
                     || qAbs(mantissa - 2.5) < 1e-9 || qAbs(mantissa - 5.0) < 1e-9,
             qPrintable(QString::number(h.Width)));
}

void TestLotStatistics::aReadingOnABinEdgeGoesIntoTheBinAbove()
{
    // 600.3 in single precision lies a hair below 600.3; it is counted in 600.3..600.4, the
    // bin its printed value names.
    const TLotHistogram h = MakeLotHistogram({600.0, double(600.3f), 600.1}, false, 0.0, 0.0);
    QCOMPARE(h.Width, 0.1);
    QVERIFY(qAbs(h.Start - 600.0) < 1e-9);
    QCOMPARE(int(h.Counts.size()), 4);
    QCOMPARE(h.Counts[0], 1);
    QCOMPARE(h.Counts[1], 1);
    QCOMPARE(h.Counts[3], 1);
    QCOMPARE(h.Highest(), 1);
    QCOMPARE(MakeLotHistogram({}, true, 0.0, 1.0).Counts.size(), std::size_t(0));
}

void TestLotStatistics::runChartTakesGroupMeansInTimeOrder()
{
    // Listed by number, measured in another order; two of the same moment keep the lot's order.
    const double day = DateToDays(2024, 3, 12);
    std::vector<TLotGroup> groups {group(1, {500.0f, 510.0f}, kHL, kProbeD, kSteel, day + 2),
                                   group(2, {400.0f}, kHL, kProbeD, kSteel, day),
                                   group(3, {450.0f}, kHL, kProbeD, kSteel, day + 1),
                                   group(4, {460.0f}, kHL, kProbeD, kSteel, day + 1),
                                   greyIronHB(5, {300.0f})};
    const TLot lot = MakeLot(std::move(groups), lotCurves(), limits(420.0f, 505.0f, kHL));
    QCOMPARE(int(lot.Sections.size()), 2);
    QList<int> order;
    QList<double> means;
    QList<bool> outside;
    for (const TLotRunPoint &p : lot.Sections[0].Run) {
        order << lot.Groups[std::size_t(p.Group)].Number;
        means << p.Mean;
        outside << p.Outside;
    }
    QCOMPARE(order, (QList<int> {2, 3, 4, 1}));
    QCOMPARE(means, (QList<double> {400.0, 450.0, 460.0, 505.0}));
    // The HL limits judge the HL section: group 2 (400) and group 1 (510) have a reading
    // outside them.
    QCOMPARE(outside, (QList<bool> {true, false, false, true}));
    // The HB group has no reading with a result: no point.
    QCOMPARE(lot.Sections[1].Run.size(), std::size_t(0));
}

void TestLotStatistics::bufferLotTakesTheWindowsLimitsAndCurves()
{
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    state->Buffer.SetCurves(lotCurves());
    for (const TLotGroup &g : {greyIronHB(0, {450.0f, 500.0f}), greyIronHB(0, {550.0f})})
        state->Buffer.Append(g.Record, TGroupOrigin::Live);
    SetLimits(*state, {true, 160.0f, 140.0f, kHB});
    const TLot lot = MakeBufferLot(*state);
    QCOMPARE(int(lot.Groups.size()), 2);
    QCOMPARE(lot.Groups[0].Number, 1);
    QCOMPARE(lot.Groups[1].Number, 2);
    QCOMPARE(lot.Groups[0].Shown.Curve, TCurveUse::Operator);
    QCOMPARE(describe(lot.Sections.at(0)),
             QStringLiteral("HB: 2 groups, 3 readings (0 without a result), mean 150.0, sd 15.0, "
                            "min 135.0, max 165.0, range 30.0, outside 2, fail: 2 readings "
                            "outside"));

    // With the prompt off the same lot is not judged.
    SetLimits(*state, {false, 160.0f, 140.0f, kHB});
    QCOMPARE(MakeBufferLot(*state).Sections.at(0).Verdict, TLotVerdict::NoLimits);
    // Limits the window keeps in another scale do not judge it either.
    SetLimits(*state, {true, 160.0f, 140.0f, kHRC});
    QCOMPARE(MakeBufferLot(*state).Sections.at(0).Verdict, TLotVerdict::NoLimits);
    QCOMPARE(MakeBufferLot(*state).Sections.at(0).Statistics.Outside, 0);
}

void TestLotStatistics::limitsAndVerdictTexts()
{
    TLotSection section;
    section.Verdict = TLotVerdict::Pass;
    QCOMPARE(English(LotVerdictText(section)), std::string("pass"));
    section.Verdict = TLotVerdict::Fail;
    section.Statistics.Outside = 3;
    QCOMPARE(English(LotVerdictText(section)), std::string("fail: 3 readings outside"));
    section.Verdict = TLotVerdict::NoLimits;
    QCOMPARE(English(LotVerdictText(section)), std::string("no limits applied"));
    QCOMPARE(ShownNumber(-0.04), std::string("0.0"));
    QCOMPARE(ShownNumber(505.36667), std::string("505.4"));
}

QTEST_APPLESS_MAIN(TestLotStatistics)
#include "tst_lotstatistics.moc"
