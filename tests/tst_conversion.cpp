// SPDX-License-Identifier: GPL-3.0-or-later
#include <Conversion.h>
#include <CurveProvenance.h>
#include <CurveSet.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <cmath>
#include <vector>

// Scale and mode codes restated here rather than taken from the code under test.
namespace {
// Scale code 0 is HL, which is not listed here. The tests pass 0 directly where HL is meant.
// kStrength is used with mode 1.
constexpr uint8_t kHV = 1, kHB = 2, kHRC = 3, kHS = 4, kHRB = 5, kHRA = 6, kStrength = 7;
// Probe codes from 7 upward lie outside the tables.
constexpr uint8_t kProbeD = 0, kProbeDC = 1, kProbeG = 4, kProbeE = 6;
// Material 9 has a name of its own only in the curves view's listing.
constexpr uint8_t kSteel = 0, kGreyCastIron = 3, kMaterial9 = 9;

// Defined by the build. The reference data, the fit tool and the committed table are read from the
// source tree at run time.
const QString kSourceDir = QStringLiteral(QUORVAL_SOURCE_DIR);

// One row of data/conversion/reference_points.csv.
struct ReferencePoint
{
    // Column 0 of the row.
    int curve;
    // Column 4, the HL reading.
    float hl;
    // Column 5, the reference value in the curve's scale.
    double value;
    // Column 7. "check" marks a check point, and any other text counts as a fit point.
    QString role;
};

// Returns an empty list when the file cannot be opened, which the caller reports as a failure. The
// header line is skipped. Lines that do not split into exactly eight fields on plain commas are
// skipped, blank lines among them.
std::vector<ReferencePoint> readReferencePoints()
{
    std::vector<ReferencePoint> points;
    QFile file(kSourceDir + "/data/conversion/reference_points.csv");
    if (!file.open(QIODevice::ReadOnly))
        return points;
    file.readLine(); // header
    while (!file.atEnd()) {
        const QList<QByteArray> f = file.readLine().trimmed().split(',');
        if (f.size() != 8)
            continue;
        points.push_back(
                {f[0].toInt(), f[4].toFloat(), f[5].toDouble(), QString::fromLatin1(f[7])});
    }
    return points;
}

// Whether a deviation is judged in percent (HV, HB) or in scale units (HRC, HS, HRB).
bool relativeScale(int hs)
{
    // HV and HB are judged in percent of the reference. The other scales are judged in their own
    // units.
    return hs == kHV || hs == kHB;
}

// Largest deviation of the program's values from the given points inside [lower, upper].
struct Deviation
{
    // Counts the points taken, and keeps the largest deviation in units and in percent.
    int points = 0;
    double units = 0.0;
    double percent = 0.0;
};
// Whether the built-in curves hold the coefficients of the curve these codes name.
bool HasCoefficients(int mode, int dev, int mat, int hs)
{
    // Find gives null when no curve matches the codes, which counts as no coefficients.
    const TCurveEntry *curve
            = BuiltInCurves().Find(uint8_t(mode), uint8_t(dev), uint8_t(mat), uint8_t(hs));
    return curve && curve->HasCoefficients;
}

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

    void strengthGivesTheSameValuesForEveryProbe();
    void probeDSteelHasNoHraCurveAtAnyReading();
    void curve52PassesThroughItsGivenPoint();
    void curves19And20ConvertOnlyFrom500HL_data();
    void curves19And20ConvertOnlyFrom500HL();
    void curvesFollowTheirReferencePoints_data();
    void curvesFollowTheirReferencePoints();
    void onlyCurvesWithDataHaveCoefficients();
    void curvesWithoutCoefficientsAreShownInHL();
    void describesEachCurveForTheOperator();
    void fitToolRegeneratesTheCommittedTable();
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
    // 0.1 HL above the upper bound gives 0. The bounds themselves, as curve 3's rows show, are
    // inclusive.
    QTest::newRow("curve 1 above its range") << 0 << 0 << 0 << 1 << 890.1f << 0.0f;
    QTest::newRow("curve 3 below its range") << 0 << 0 << 0 << 3 << 509.9f << 0.0f;
    QTest::newRow("curve 3 at its lower bound") << 0 << 0 << 0 << 3 << 510.0f << 20.00229f;
    QTest::newRow("curve 3 at 600.0") << 0 << 0 << 0 << 3 << 600.0f << 34.5029f;
    QTest::newRow("curve 3 at its upper bound") << 0 << 0 << 0 << 3 << 890.0f << 68.36678f;
    QTest::newRow("curve 23, probe E HRA") << 0 << 6 << 0 << 6 << 700.0f << 76.81059f;
    // Probe D on steel has no HRA curve, so the conversion is 0.
    QTest::newRow("probe D has no HRA") << 0 << 0 << 0 << 6 << 700.0f << 0.0f;
    // HL readings stay in HL, and asking for HL as the target scale gives 0.
    QTest::newRow("HL is not converted") << 0 << 0 << 0 << 0 << 700.0f << 0.0f;
    // Mode 1 converts to strength.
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
    const float actual
            = BuiltInCurves().Convert(uint8_t(mode), uint8_t(dev), uint8_t(mat), uint8_t(hs), hl);
    // Exact single-precision equality: the per-term rounding is part of the result.
    QCOMPARE(actual, expected);
    // QCOMPARE on floats allows a relative tolerance. The plain == demands bit-exact equality.
    QVERIFY(actual == expected);
}

void TestConversion::probeDcConvertsExactlyAsProbeD()
{
    // The float sweep runs below and above each range, so the zeros outside the ranges must match
    // too.
    for (uint8_t hs : {kHV, kHB, kHRC}) {
        for (float hl = 290.0f; hl <= 900.0f; hl += 7.3f)
            QCOMPARE(BuiltInCurves().Convert(0, kProbeDC, 0, hs, hl),
                     BuiltInCurves().Convert(0, kProbeD, 0, hs, hl));
    }
    // Every material and scale 1 to 6 maps to the same curve number for DC as for D, and gives the
    // same values at four readings.
    for (uint8_t mat = 0; mat <= 9; ++mat) {
        for (uint8_t hs = 1; hs <= 6; ++hs) {
            QCOMPARE(CurveNumber(kProbeDC, mat, hs), CurveNumber(kProbeD, mat, hs));
            for (float hl : {400.0f, 510.0f, 600.0f, 802.0f})
                QCOMPARE(BuiltInCurves().Convert(0, kProbeDC, mat, hs, hl),
                         BuiltInCurves().Convert(0, kProbeD, mat, hs, hl));
        }
    }
}

void TestConversion::strengthDependsOnTheMaterialOnly()
{
    const float reference = BuiltInCurves().Convert(1, kProbeD, 0, kStrength, 400.0f);
    for (uint8_t dev = 0; dev <= 6; ++dev) {
        QCOMPARE(BuiltInCurves().Convert(1, dev, 0, kStrength, 400.0f), reference);
        // In mode 1 the scale code does not change the result: HRA gives the same value as
        // strength.
        QCOMPARE(BuiltInCurves().Convert(1, dev, 0, kHRA, 400.0f), reference);
    }
    QCOMPARE(BuiltInCurves().Convert(1, kProbeE, 0, kStrength, 400.0f), 455.17816f);
}

void TestConversion::givesZeroForCodesOutsideTheTables()
{
    // Out-of-table probe, material or scale codes give 0 and curve number 0, including 255.
    QCOMPARE(BuiltInCurves().Convert(0, 7, 0, kHV, 500.0f), 0.0f);
    QCOMPARE(BuiltInCurves().Convert(0, 255, 0, kHV, 500.0f), 0.0f);
    QCOMPARE(BuiltInCurves().Convert(0, kProbeD, 10, kHV, 500.0f), 0.0f);
    QCOMPARE(BuiltInCurves().Convert(0, kProbeD, 0, 8, 500.0f), 0.0f);
    QCOMPARE(BuiltInCurves().Convert(1, kProbeD, 10, kStrength, 500.0f), 0.0f);
    QCOMPARE(CurveNumber(7, 0, 1), 0);
    QCOMPARE(CurveNumber(0, 0, 0), 0);
    // Probe 6 with material 10 would be row 70, one past the table.
    QCOMPARE(BuiltInCurves().Convert(0, kProbeE, 10, kHV, 500.0f), 0.0f);
    QCOMPARE(CurveNumber(6, 10, 1), 0);
    // Scale 7 has no curve number in the mode 0 table, even for a valid probe and material.
    QCOMPARE(CurveNumber(6, 9, 7), 0);
    QCOMPARE(BuiltInCurves().Convert(1, kProbeD, 255, kStrength, 500.0f), 0.0f);
    // Codes outside the tables are neither listed nor reported as missing. "Missing" is kept for
    // listed curves without coefficients.
    QVERIFY(!CurveListed(0, 7, 0, kHV));
    QVERIFY(!CurveListed(1, kProbeD, 10, kStrength));
    QVERIFY(!BuiltInCurves().MissingOnThisPC(0, 7, 0, kHV));
    QVERIFY(!BuiltInCurves().MissingOnThisPC(1, kProbeD, 10, kStrength));
    // Curve numbers past the table, such as 53, or below it, such as -1, and strength material 10
    // all report no data.
    QVERIFY(CurveProvenance(53).Source == TCurveSource::NoData);
    QVERIFY(CurveProvenance(-1).Source == TCurveSource::NoData);
    QVERIFY(StrengthProvenance(10).Source == TCurveSource::NoData);
}

void TestConversion::strengthGivesTheSameValuesForEveryProbe()
{
    for (uint8_t dev = 0; dev <= 6; ++dev) {
        // The same three values as the table rows above hold for every probe 0 to 6.
        QCOMPARE(BuiltInCurves().Convert(1, dev, 0, kStrength, 400.0f), 455.17816f);
        QCOMPARE(BuiltInCurves().Convert(1, dev, 0, kStrength, 522.0f), 780.0672f);
        QCOMPARE(BuiltInCurves().Convert(1, dev, 0, kStrength, 349.9f), 0.0f);
    }
}

void TestConversion::probeDSteelHasNoHraCurveAtAnyReading()
{
    // A step of 0.5 is exact in float up to 1000, so the sweep hits every half HL without drift.
    for (float hl = 100.0f; hl <= 1000.0f; hl += 0.5f) {
        QCOMPARE(BuiltInCurves().Convert(0, kProbeD, kSteel, kHRA, hl), 0.0f);
        QCOMPARE(BuiltInCurves().Convert(0, kProbeD, kSteel, 0, hl), 0.0f);
    }
    // Not listed, and therefore not reported as missing either.
    QVERIFY(!CurveListed(0, kProbeD, kSteel, kHRA));
    QVERIFY(!BuiltInCurves().MissingOnThisPC(0, kProbeD, kSteel, kHRA));
}

void TestConversion::curve52PassesThroughItsGivenPoint()
{
    // Probe D, material 9, HB is curve 52.
    QCOMPARE(CurveNumber(kProbeD, kMaterial9, kHB), 52);
    const float value = BuiltInCurves().Convert(0, kProbeD, kMaterial9, kHB, 600.0f);
    QVERIFY(value == 319.15472f);
    QCOMPARE(BuiltInCurves().Convert(0, kProbeDC, kMaterial9, kHB, 600.0f), 319.15472f);
    // The bounds of curve 52 are 400 and 802 HL: 0.1 HL outside either side gives 0.
    QCOMPARE(BuiltInCurves().Convert(0, kProbeD, kMaterial9, kHB, 399.9f), 0.0f);
    QCOMPARE(BuiltInCurves().Convert(0, kProbeD, kMaterial9, kHB, 802.1f), 0.0f);
}

void TestConversion::curves19And20ConvertOnlyFrom500HL_data()
{
    QTest::addColumn<int>("hs");
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("upper");
    QTest::newRow("curve 19, probe E HV") << int(kHV) << 19 << 880;
    QTest::newRow("curve 20, probe E HB") << int(kHB) << 20 << 770;
}

void TestConversion::curves19And20ConvertOnlyFrom500HL()
{
    QFETCH(int, hs);
    QFETCH(int, curve);
    QFETCH(int, upper);
    QCOMPARE(CurveNumber(kProbeE, kSteel, hs), curve);
    // The availability table's range still starts at 300 HL.
    QCOMPARE(CurveRange[std::size_t(curve)].Lower, 300);
    QCOMPARE(CurveRange[std::size_t(curve)].Upper, upper);
    // Every reading below 500 HL gives 0, up to 499.99. Only the usable range starts at 500.
    for (float hl : {300.0f, 350.0f, 400.0f, 450.0f, 499.9f, 499.99f})
        QCOMPARE(BuiltInCurves().Convert(0, kProbeE, kSteel, uint8_t(hs), hl), 0.0f);
    QVERIFY(BuiltInCurves().Convert(0, kProbeE, kSteel, uint8_t(hs), 500.0f) > 200.0f);
    QVERIFY(BuiltInCurves().Convert(0, kProbeE, kSteel, uint8_t(hs), float(upper)) > 600.0f);
    QCOMPARE(BuiltInCurves().Convert(0, kProbeE, kSteel, uint8_t(hs), float(upper) + 0.1f), 0.0f);
    // The provenance's usable range starts at 500, while the listed range starts at 300.
    QCOMPARE(CurveProvenance(curve).Usable.Lower, 500);
    QCOMPARE(CurveProvenance(curve).Usable.Upper, upper);
}

void TestConversion::curvesFollowTheirReferencePoints_data()
{
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("dev");
    QTest::addColumn<int>("mat");
    QTest::addColumn<int>("hs");
    QTest::addColumn<bool>("fitted");

    // The last column is false for curves with given coefficients and true for curves fitted to
    // the points.
    QTest::newRow("curve 1, D Steel HV (given)") << 1 << 0 << 0 << int(kHV) << false;
    QTest::newRow("curve 2, D Steel HB") << 2 << 0 << 0 << int(kHB) << true;
    QTest::newRow("curve 3, D Steel HRC (given)") << 3 << 0 << 0 << int(kHRC) << false;
    QTest::newRow("curve 4, D Steel HS") << 4 << 0 << 0 << int(kHS) << true;
    QTest::newRow("curve 5, D Steel HRB") << 5 << 0 << 0 << int(kHRB) << true;
    QTest::newRow("curve 19, E Steel HV") << 19 << 6 << 0 << int(kHV) << true;
    QTest::newRow("curve 20, E Steel HB") << 20 << 6 << 0 << int(kHB) << true;
    QTest::newRow("curve 21, E Steel HRC") << 21 << 6 << 0 << int(kHRC) << true;
    QTest::newRow("curve 22, E Steel HS") << 22 << 6 << 0 << int(kHS) << true;
    QTest::newRow("curve 23, E Steel HRA (given)") << 23 << 6 << 0 << int(kHRA) << false;
    QTest::newRow("curve 52, D material 9 HB") << 52 << 0 << 9 << int(kHB) << true;
}

void TestConversion::curvesFollowTheirReferencePoints()
{
    QFETCH(int, curve);
    QFETCH(int, dev);
    QFETCH(int, mat);
    QFETCH(int, hs);
    QFETCH(bool, fitted);
    QCOMPARE(CurveNumber(dev, mat, hs), curve);
    const TCurveProvenance &p = CurveProvenance(curve);
    QVERIFY(p.Source == (fitted ? TCurveSource::Fitted : TCurveSource::Given));
    const int lower = p.Usable.Lower;
    const int upper = p.Usable.Upper;
    auto convert = [&](float hl) {
        return BuiltInCurves().Convert(0, uint8_t(dev), uint8_t(mat), uint8_t(hs), hl);
    };

    const std::vector<ReferencePoint> points = readReferencePoints();
    QVERIFY2(!points.empty(), "data/conversion/reference_points.csv not readable");
    Deviation fit, check;
    // Only points of this curve inside its usable range count. Points outside it are neither
    // judged nor counted.
    for (const ReferencePoint &r : points) {
        if (r.curve != curve || r.hl < float(lower) || r.hl > float(upper))
            continue;
        const double v = convert(r.hl);
        const double units = std::abs(v - r.value);
        // Percent is taken of the reference's magnitude. For example, 201.8 against 200 HB is 1.8
        // units and 0.9 %.
        const double percent = units * 100.0 / std::abs(r.value);
        // Fit points must lie within 1 % (HV, HB) or 0.5 units. Check points may lie within 3.5 %
        // or 2.5 units. The 0.9 % example passes as a fit point.
        const bool withinFit = relativeScale(hs) ? percent <= 1.0 : units <= 0.5;
        const bool withinCheck = relativeScale(hs) ? percent <= 3.5 : units <= 2.5;
        const QByteArray where = QByteArray::number(r.hl) + " HL gives " + QByteArray::number(v)
                                 + ", reference " + QByteArray::number(r.value);
        Deviation &d = r.role == "check" ? check : fit;
        if (r.role == "check")
            QVERIFY2(withinCheck, where.constData());
        else
            QVERIFY2(withinFit, where.constData());
        ++d.points;
        d.units = std::max(d.units, units);
        d.percent = std::max(d.percent, percent);
    }
    // A fitted curve must rest on at least seven fit points.
    if (fitted)
        QVERIFY(fit.points >= 7);

    // The provenance table reports the same deviations, to about four significant digits.
    auto close = [](float table, double actual) {
        return std::abs(table - actual) <= 0.0006 * actual + 1e-6;
    };
    QCOMPARE(p.Fit.Points, fit.points);
    QVERIFY(close(p.Fit.MaxUnits, fit.units));
    QVERIFY(close(p.Fit.MaxPercent, fit.percent));
    QCOMPARE(p.Check.Points, check.points);
    QVERIFY(close(p.Check.MaxUnits, check.units));
    QVERIFY(close(p.Check.MaxPercent, check.percent));

    // Rising over the whole usable range, and 0 just outside it.
    float previous = convert(float(lower));
    for (int tenth = lower * 10 + 1; tenth <= upper * 10; ++tenth) {
        const float hl = float(tenth) / 10.0f;
        const float v = convert(hl);
        if (!(v > previous))
            QFAIL(qPrintable(QStringLiteral("not rising at %1 HL").arg(double(hl))));
        previous = v;
    }
    QVERIFY(convert(float(lower)) > 0.0f);
    // nextafter gives the float just below the lower bound and just above the upper one, so the
    // range is closed exactly at both ends.
    QCOMPARE(convert(std::nextafter(float(lower), 0.0f)), 0.0f);
    QCOMPARE(convert(std::nextafter(float(upper), 2000.0f)), 0.0f);
}

void TestConversion::onlyCurvesWithDataHaveCoefficients()
{
    // Eleven curves with data. The eight of them that are not given, namely 2, 4, 5, 19 to 22 and
    // 52, are the fitted ones counted at the end.
    const QList<int> withData {1, 2, 3, 4, 5, 19, 20, 21, 22, 23, 52};
    // Curves 0 to 52. Curve number 0 means no curve, and it is not in withData.
    for (int curve = 0; curve <= 52; ++curve) {
        const TCurveProvenance &p = CurveProvenance(curve);
        const TCurveCoef &coef = CurveCoef[std::size_t(curve)];
        const bool nonZero
                = std::any_of(coef.begin(), coef.end(), [](float c) { return c != 0.0f; });
        QCOMPARE(p.Source != TCurveSource::NoData, withData.contains(curve));
        QCOMPARE(nonZero, withData.contains(curve));
        const TCurveRange &listed = CurveRange[std::size_t(curve)];
        // No data means zero coefficients and a usable range of 0 to 0.
        if (p.Source == TCurveSource::NoData) {
            QCOMPARE(p.Usable.Lower, 0);
            QCOMPARE(p.Usable.Upper, 0);
        } else {
            // The usable range lies inside the listed one and differs only for curves 19, 20.
            QCOMPARE(p.Usable.Upper, listed.Upper);
            QCOMPARE(p.Usable.Lower, curve == 19 || curve == 20 ? 500 : listed.Lower);
        }
    }
    // Of the strength curves of materials 0 to 9, only material 0 has given coefficients.
    for (int mat = 0; mat <= 9; ++mat) {
        const TCurveProvenance &p = StrengthProvenance(mat);
        const TCurveCoef &coef = StrengthCoef[std::size_t(mat)];
        const bool nonZero
                = std::any_of(coef.begin(), coef.end(), [](float c) { return c != 0.0f; });
        QCOMPARE(p.Source == TCurveSource::Given, mat == 0);
        QCOMPARE(nonZero, mat == 0);
    }
    for (const TFittedCurve &f : FittedCurves())
        QVERIFY(CurveProvenance(f.Curve).Source == TCurveSource::Fitted);
    QCOMPARE(FittedCurves().size(), std::size_t(8));
    QVERIFY(CurveProvenance(51).Source == TCurveSource::NoData);
}

void TestConversion::curvesWithoutCoefficientsAreShownInHL()
{
    // Curve 42 is listed but has no coefficients, so it is missing here, converts to 0 and is
    // shown in HL.
    QVERIFY(CurveListed(0, kProbeG, kGreyCastIron, kHB));
    QVERIFY(!HasCoefficients(0, kProbeG, kGreyCastIron, kHB));
    QVERIFY(BuiltInCurves().MissingOnThisPC(0, kProbeG, kGreyCastIron, kHB));
    QCOMPARE(BuiltInCurves().Convert(0, kProbeG, kGreyCastIron, kHB, 450.0f), 0.0f);
    QCOMPARE(QString::fromStdString(English(MissingCurveNote(0, kProbeG, kGreyCastIron, kHB))),
             QStringLiteral("No HB curve for probe G, GC. Iron on this PC: values in HL"));
    QCOMPARE(QString::fromStdString(English(MissingCurveShortNote(kHB))),
             QStringLiteral("(no HB curve on this PC)"));
    // Strength of material 1 has no coefficients and is missing. Material 0 has them.
    QVERIFY(BuiltInCurves().MissingOnThisPC(1, kProbeD, 1, kStrength));
    QVERIFY(!BuiltInCurves().MissingOnThisPC(1, kProbeD, 0, kStrength));

    // Every fitted or given curve is available; the rest of the listed ones are missing.
    for (uint8_t dev = 0; dev <= 6; ++dev) {
        for (uint8_t mat = 0; mat <= 9; ++mat) {
            for (uint8_t hs = 1; hs <= 6; ++hs) {
                // Curve number 0 means no listed curve, which is then neither available nor
                // missing.
                const int n = CurveNumber(dev, mat, hs);
                const bool has = n > 0 && CurveProvenance(n).Source != TCurveSource::NoData;
                QCOMPARE(HasCoefficients(0, dev, mat, hs), has);
                QCOMPARE(BuiltInCurves().MissingOnThisPC(0, dev, mat, hs), n > 0 && !has);
            }
        }
    }
}

void TestConversion::describesEachCurveForTheOperator()
{
    // The curves view's line of each curve: curve, probes, material, scale and provenance.
    const std::vector<TCurveListing> list = ListCurves(BuiltInCurves());
    // Joins the curve, probe, material, scale and provenance of the named entry with " | ". The
    // result is empty when no entry has that name.
    const auto line = [&](const std::string &curve) {
        for (const TCurveListing &item : list) {
            if (item.Curve != curve)
                continue;
            QStringList texts {QString::fromStdString(item.Curve)};
            for (const TText *text : {&item.Probe, &item.Material, &item.Scale, &item.Provenance})
                texts << QString::fromStdString(English(*text));
            return texts.join(QStringLiteral(" | "));
        }
        return QString();
    };
    // Curve 2 serves both probes D and DC.
    QCOMPARE(line("2"),
             QStringLiteral("2 | D, DC | Steel | HB | fitted to curve 1 by ISO 18265 Table A.1 "
                            "and ASTM E140 Table 1, usable 300-800 HL; 11 fit points within "
                            "1.64 HB (0.43 %); 51 check points (an ASTM Leeb D table, ASTM E140 "
                            "at 603 HLD) within 6.62 HB (3.02 %)"));
    QVERIFY(line("20").startsWith("20 | E | Steel | HB | fitted to curve 23 by ISO 18265 Table "
                                  "A.1 and ASTM E140 Table 1, usable 500-770 HL; "
                                  "8 fit points within 3.66 HB (0.59 %); no check points"));
    QCOMPARE(line("42"),
             QStringLiteral("42 | G | GC. Iron | HB | no public data, no coefficients on this PC "
                            "(listed for 340-600 HL)"));
    QVERIFY(line("52").startsWith("52 | D, DC | material 9 | HB | fitted to curve 1 by ISO "
                                  "18265 Table A.1 and ASTM E140 Table 1, the given value of "
                                  "curve 52, usable 400-802 HL; 10 fit points within"));
    // The sources go by their names: no id of the reference data is left in any line.
    const QRegularExpression id(QStringLiteral("[A-Z0-9]+_[A-Z0-9_]+"));
    for (const TCurveListing &item : list)
        for (const TText *text : {&item.Source, &item.Provenance}) {
            const QString words = QString::fromStdString(English(*text));
            QVERIFY2(!id.match(words).hasMatch(), qPrintable(words));
        }
    // No probe uses curve 51: the view has no line for it.
    QCOMPARE(line("51"), QString());
    QCOMPARE(line("23"),
             QStringLiteral("23 | E | Steel | HRA | given coefficients, usable 500-940 HL; no "
                            "reference points"));
    // Strength curves are named S plus the material, and hold for any probe.
    QCOMPARE(line("S0"),
             QStringLiteral("S0 | any | Mild Steel | σb | given coefficients, usable 350-522 HL; "
                            "no reference points"));
    QVERIFY(line("S9").startsWith("S9 | any | STAIN. Steel | σb | no public data"));
}

void TestConversion::fitToolRegeneratesTheCommittedTable()
{
    // The tool needs python3 on the PATH. Without it the test is skipped rather than failed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed: the fit tool cannot run here");
    QProcess tool;
    // "--output -" makes the tool write the table to its standard output.
    tool.start(python, {kSourceDir + "/tools/fit-curves/fit_curves.py", "--data",
                        kSourceDir + "/data/conversion/reference_points.csv", "--output", "-"});
    // Gives the tool up to 50 seconds to finish.
    QVERIFY(tool.waitForFinished(50000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    // On a non-zero exit, the tool's standard error becomes the failure message.
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    QFile committed(kSourceDir + "/src/conversion/FittedCurves.cpp");
    QVERIFY(committed.open(QIODevice::ReadOnly));
    // Byte-exact: the committed table must be exactly what the tool prints from the committed
    // reference points.
    QCOMPARE(tool.readAllStandardOutput(), committed.readAll());
}

// No widgets are created here, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestConversion)
#include "tst_conversion.moc"
