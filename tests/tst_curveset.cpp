// SPDX-License-Identifier: GPL-3.0-or-later
#include <Conversion.h>
#include <CsvExport.h>
#include <CurrentGroup.h>
#include <CurveProvenance.h>
#include <CurveSet.h>
#include <MainState.h>

#include <QFile>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>

// Codes restated here rather than taken from the code under test.
namespace {
constexpr uint8_t kHV = 1, kHB = 2, kHRC = 3, kStrength = 7;
constexpr uint8_t kProbeD = 0, kProbeDC = 1, kProbeG = 4;
constexpr uint8_t kSteel = 0, kGreyCastIron = 3;

// A rising quadratic in HL, exact at every reading, that a degree-4 fit must give back.
double sample42(double hl)
{
    // At 340 HL it gives 120, and at 600 HL it gives 120 + 117 + 33.8 = 270.8. It has no x^3 or
    // x^4 term, so a degree-4 least-squares fit to its exact points can match it, which is why the
    // tests can ask for the fitted values within 0.01.
    return 120.0 + 0.45 * (hl - 340.0) + 0.0005 * (hl - 340.0) * (hl - 340.0);
}

// Points of sample42 from 340 to 600 HL every 20 HL, written as a curve file row.
std::string pointsRow42()
{
    // The probe G, material GC. Iron and scale HB are the codes that choose curve 42 in the tests
    // below; the kind of curve follows them.
    std::string row = "G, GC. Iron, HB, points";
    // 340 to 600 HL in steps of 20 gives 14 readings. These are the Operator.Points count and the
    // 340-600 HL usable range the tests expect. std::to_string prints each value with six
    // decimals.
    for (int hl = 340; hl <= 600; hl += 20)
        row += ", " + std::to_string(hl) + " " + std::to_string(sample42(hl));
    return row;
}

std::vector<TCurveFault> install(CurveSet &set, const std::string &text)
{
    // Every test that goes through here names its file curves.csv, so each fault text begins with
    // "curves.csv line N".
    return set.Install("curves.csv", text);
}

QString faultTexts(const std::vector<TCurveFault> &faults)
{
    // An empty fault list joins to an empty QString. A QCOMPARE against QString() therefore checks
    // that no fault arose, and if one did it prints every fault text.
    QStringList texts;
    for (const TCurveFault &f : faults)
        texts << QString::fromStdString(English(f.Text));
    return texts.join('\n');
}

// Every hardness code and strength material the tables know, at readings across all ranges.
template<typename Check>
void forEveryCurveAndReading(Check check)
{
    // 2 modes x 7 probes x 10 materials x 8 scales x 333 readings gives 372,960 conversions per
    // call. The readings run from 150 to 980 in steps of 2.5, and each step is exact in float, so
    // the loop variable does not drift.
    for (int mode = 0; mode <= 1; ++mode)
        for (int dev = 0; dev < 7; ++dev)
            for (int mat = 0; mat < 10; ++mat)
                for (int hs = 0; hs <= 7; ++hs)
                    for (float hl = 150.0f; hl <= 980.0f; hl += 2.5f)
                        check(uint8_t(mode), uint8_t(dev), uint8_t(mat), uint8_t(hs), hl);
}

// Names the four codes and the reading of the first mismatch, so a failure in a large sweep points
// at one conversion.
QString differsAt(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs, float hl)
{
    return QStringLiteral("differs at %1 %2 %3 %4 %5")
            .arg(mode)
            .arg(dev)
            .arg(mat)
            .arg(hs)
            .arg(double(hl));
}

// The tables evaluated as they stand: the curve the codes choose, if its provenance gives it
// coefficients, inside both its listed range and the range its data cover (both bounds
// included), evaluated term by term.
float tableValue(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs, float x)
{
    // The listed range, the coefficients and the provenance are taken from either the strength
    // tables or the hardness tables. Both are then checked the same way below.
    const TCurveRange *listed = nullptr;
    const TCurveCoef *coef = nullptr;
    const TCurveProvenance *provenance = nullptr;
    // Any nonzero mode is strength, where the curve is chosen by material alone and probe and
    // scale are ignored. Materials 10 and up have no strength curve and convert to 0.
    if (mode != 0) {
        if (mat >= 10)
            return 0.0f;
        listed = &StrengthRange[mat];
        coef = &StrengthCoef[mat];
        provenance = &StrengthProvenance(mat);
    } else {
        // CurveNumber maps probe, material and scale to a curve number. A result of 0 or less
        // means the tables list no curve for these codes, and the reading converts to 0.
        const int n = CurveNumber(dev, mat, hs);
        if (n <= 0)
            return 0.0f;
        listed = &CurveRange[std::size_t(n)];
        coef = &CurveCoef[std::size_t(n)];
        provenance = &CurveProvenance(n);
    }
    // Both bounds are compared in double and are inclusive. A reading exactly on Lower or Upper
    // converts; the float one step beyond it does not.
    const auto inside = [x](const TCurveRange &r) {
        return double(r.Lower) <= double(x) && double(x) <= double(r.Upper);
    };
    // There are three ways to get 0: a provenance with no data, a reading outside the listed
    // range, or a reading outside the usable range. The usable range can be narrower: curve 19
    // lists 300-880 HL but converts only from 500 HL.
    if (provenance->Source == TCurveSource::NoData || !inside(*listed)
        || !inside(provenance->Usable))
        return 0.0f;
    // This term-by-term evaluation is what the set under test must reproduce bit for bit.
    return EvaluateCurve(*coef, x);
}

// The tables list a curve for the codes and have no coefficients for it.
bool tableLacksCurve(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs)
{
    // Strength curves exist only for materials below 10. A curve lacks coefficients when its
    // provenance is NoData. Codes with no listed curve at all give false here.
    if (mode != 0)
        return mat < 10 && StrengthProvenance(mat).Source == TCurveSource::NoData;
    const int n = CurveNumber(dev, mat, hs);
    return n > 0 && CurveProvenance(n).Source == TCurveSource::NoData;
}

// Copies the float's bit pattern. Comparing patterns tells +0 from -0 and treats a NaN as equal to
// an identical NaN, which == on floats does not.
uint32_t bits(float value)
{
    uint32_t b = 0;
    std::memcpy(&b, &value, sizeof b);
    return b;
}

// Builds a group of readings for the given probe, material and scale codes, with Num set to the
// number of readings.
TDataGroup group(uint8_t dev, uint8_t mat, uint8_t hs, std::initializer_list<float> values)
{
    TDataGroup g;
    g.State = 1;
    g.Setting.Dev = dev;
    g.Setting.Mat = mat;
    g.Setting.HS = hs;
    g.Setting.Num = uint8_t(values.size());
    g.Setting.Time = 46000.0;
    // The pre-increment puts the first reading at Values[1]. The tests read a group's readings
    // from Values[1] on.
    for (float v : values)
        g.Values[++g.Count] = v;
    return g;
}
} // namespace

// QTest runs each private slot as one test. A slot ending in _data fills the table that its
// namesake reads row by row with QFETCH.
class TestCurveSet : public QObject
{
    Q_OBJECT

private slots:
    void builtInSetConvertsExactlyLikeTheTables();
    void pointsRowAddsCurve42AndGroupsConvertWithIt();
    void fitGivesBackAKnownCurve();
    void fileThatCorrectsNothingLeavesTheBuiltInCurvesAlone();
    void coefficientRowReplacesTheCurveInsideItsRange();
    void offsetRowShiftsOnlyItsCurve_data();
    void offsetRowShiftsOnlyItsCurve();
    void twoPointRowPassesThroughBothPoints();
    void probesDAndDcShareAnInstalledCurve();
    void strengthCurveByMaterial_data();
    void strengthCurveByMaterial();
    void faultyRowIsSkippedAndNamed_data();
    void faultyRowIsSkippedAndNamed();
    void commentsBlankLinesByteOrderMarkAndCrLfAreRead();
    void linesEndInLfCrOrCrLf_data();
    void linesEndInLfCrOrCrLf();
    void fileOverOneMebibyteIsRefusedWhole_data();
    void fileOverOneMebibyteIsRefusedWhole();
    void lineOverTheLimitIsOneFaultyRow_data();
    void lineOverTheLimitIsOneFaultyRow();
    void controlCharactersAreShownEscapedAndLongFieldsCut_data();
    void controlCharactersAreShownEscapedAndLongFieldsCut();
    void faultsPastTheNamedOnesAreCountedOnly();
    void readingStopsOneByteBeyondTheLimit_data();
    void readingStopsOneByteBeyondTheLimit();
    void csvNamesTheOperatorCurveInTheScaleField();
    void pointsRowTakesADegreeAndAProvenance_data();
    void pointsRowTakesADegreeAndAProvenance();
    void rowIsPutInItsPlaceAndEveryOtherByteKept_data();
    void rowIsPutInItsPlaceAndEveryOtherByteKept();
    void curvesViewListsEveryCurveWithItsStatus();
    void curvesViewTellsWhereEachCurveComesFrom_data();
    void curvesViewTellsWhereEachCurveComesFrom();
    void exampleFileInstallsNothingAsItIsAndEveryRowWhenUncommented();
};

// Compares an untouched set against tableValue for every code, including one past each table's
// last probe, material and scale. Codes beyond the tables must also give 0.
void TestCurveSet::builtInSetConvertsExactlyLikeTheTables()
{
    const CurveSet &builtIn = BuiltInCurves();
    QVERIFY(!builtIn.AnyInstalled());
    // Every 0.5 HL, and a float either side of every bound of the tables.
    std::vector<float> readings;
    // 1801 readings from 100 to 1000 HL, reaching past both ends of every range in the tables.
    for (float hl = 100.0f; hl <= 1000.0f; hl += 0.5f)
        readings.push_back(hl);
    const auto bounds = [&](const TCurveRange &r) {
        for (const int bound : {r.Lower, r.Upper}) {
            // nextafter toward 0 gives the float just below a positive bound, and toward 2000 the
            // float just above a bound below 2000. This catches a < used where <= is meant, or the
            // reverse, at each bound.
            readings.push_back(std::nextafter(float(bound), 0.0f));
            readings.push_back(std::nextafter(float(bound), 2000.0f));
        }
    };
    for (int n = 0; n < kCurves; ++n) {
        bounds(CurveRange[std::size_t(n)]);
        bounds(CurveProvenance(n).Usable);
    }
    for (int mat = 0; mat < kStrengthCurves; ++mat) {
        bounds(StrengthRange[std::size_t(mat)]);
        bounds(StrengthProvenance(mat).Usable);
    }
    // Codes one beyond each table too.
    for (uint8_t m = 0; m <= 1; ++m) {
        // Probes run to 7, materials to 10 and scales to 8, one beyond the codes that
        // forEveryCurveAndReading covers.
        for (uint8_t d = 0; d <= 7; ++d) {
            for (uint8_t t = 0; t <= 10; ++t) {
                for (uint8_t s = 0; s <= 8; ++s) {
                    // MissingOnThisPC must say yes exactly where the tables list a curve but hold
                    // no coefficients. The second call checks that a fresh BuiltInCurves() answers
                    // like the reference held above.
                    QCOMPARE(builtIn.MissingOnThisPC(m, d, t, s), tableLacksCurve(m, d, t, s));
                    QCOMPARE(BuiltInCurves().MissingOnThisPC(m, d, t, s),
                             tableLacksCurve(m, d, t, s));
                    for (const float x : readings) {
                        const uint32_t expected = bits(tableValue(m, d, t, s, x));
                        // Bits are compared because QCOMPARE on floats accepts a fuzzy match.
                        // QFAIL then names the codes and the reading of the first difference.
                        if (bits(builtIn.Convert(m, d, t, s, x)) != expected
                            || bits(BuiltInCurves().Convert(m, d, t, s, x)) != expected)
                            QFAIL(qPrintable(differsAt(m, d, t, s, x)));
                    }
                }
            }
        }
    }
}

// A stored group turns from HL into HB once a set holding curve 42 is given to the buffer, while
// the buffer's own readings stay in HL.
void TestCurveSet::pointsRowAddsCurve42AndGroupsConvertWithIt()
{
    // Before: the tables list curve 42, but this PC has no coefficients; groups stay in HL.
    auto state = std::make_unique<MainState>();
    // Three readings at 340, 450 and 600 HL: both ends and the middle of the points' range.
    state->Buffer.Append(group(kProbeG, kGreyCastIron, kHB, {340.0f, 450.0f, 600.0f}),
                         TGroupOrigin::Live);
    state->Buffer.PutOnShow(1);
    // No curves have been set yet, and curve 42 has no coefficients in the tables, so the shown
    // group stays in HL.
    QVERIFY(state->Buffer.ShownGroup().ShownInHL());

    CurveSet curves;
    QCOMPARE(faultTexts(install(curves, "# lab blocks\n" + pointsRow42() + "\n")), QString());
    QVERIFY(!curves.MissingOnThisPC(0, kProbeG, kGreyCastIron, kHB));
    const TCurveEntry &entry = curves.Curve(42);
    QVERIFY(entry.Installed);
    QCOMPARE(entry.Operator.Kind, TCurveKind::Points);
    QCOMPARE(entry.Operator.Line, 2);
    QCOMPARE(entry.Operator.Points, 14);
    // The usable range runs from the lowest point's HL to the highest: 340 to 600.
    QCOMPARE(entry.Usable.Lower, 340);
    QCOMPARE(entry.Usable.Upper, 600);

    // After SetCurves, the shown group holds values converted by the new set, and its
    // OperatorCurve points at the entry's Operator.
    state->Buffer.SetCurves(curves);
    const TDataGroup &shown = state->Buffer.ShownGroup();
    QVERIFY(!shown.ShownInHL());
    QCOMPARE(shown.OperatorCurve, &entry.Operator);
    for (int i = 1; i <= 3; ++i) {
        // Each converted value must lie within 0.01 HB of sample42 and must equal EvaluateCurve on
        // the fitted coefficients exactly.
        const double expected = sample42(state->Buffer.Group(1).Values[std::size_t(i)]);
        QVERIFY2(std::fabs(shown.Values[std::size_t(i)] - expected) < 0.01,
                 qPrintable(QString::number(double(shown.Values[std::size_t(i)]))));
        // The fitted polynomial, evaluated term by term like every curve.
        QCOMPARE(shown.Values[std::size_t(i)],
                 EvaluateCurve(entry.Coef, state->Buffer.Group(1).Values[std::size_t(i)]));
    }
    // Outside the points' range the curve gives 0, like every curve.
    QCOMPARE(curves.Convert(0, kProbeG, kGreyCastIron, kHB, 339.9f), 0.0f);
    // 339.9 and 600.1 HL lie just outside 340-600 HL, so both give 0; the fitted polynomial is not
    // extrapolated.
    QCOMPARE(curves.Convert(0, kProbeG, kGreyCastIron, kHB, 600.1f), 0.0f);
    // The buffer keeps its HL readings.
    QCOMPARE(state->Buffer.Group(1).Values[1], 340.0f);
}

void TestCurveSet::fitGivesBackAKnownCurve()
{
    // Points of given curve 1 (HV) every 10 HL: the fit must reproduce the curve closely
    // although x^4 reaches 6e11 over this range.
    const TCurveCoef given {290.852f, -2.41133f, 0.00823997f, -1.00563e-5f, 5.37546e-9f};
    std::vector<TCurvePoint> points;
    // 60 points from 300 to 890 HL, each value computed in float by the given curve.
    for (int hl = 300; hl <= 890; hl += 10)
        points.push_back({double(hl), double(EvaluateCurve(given, float(hl)))});
    TCurveCoef fitted {};
    QVERIFY(FitCurve(points, fitted));
    // The check runs every 5 HL, so half of the readings fall between the points the fit saw.
    for (int hl = 300; hl <= 890; hl += 5) {
        const float a = EvaluateCurve(fitted, float(hl));
        const float b = EvaluateCurve(given, float(hl));
        QVERIFY2(std::fabs(a - b) < 0.02f,
                 qPrintable(QStringLiteral("%1 HL: %2 against %3").arg(hl).arg(a).arg(b)));
    }
    // Four distinct readings cannot fix five coefficients.
    QVERIFY(!FitCurve({{300, 1}, {400, 2}, {500, 3}, {600, 4}, {600, 4.5}}, fitted));
}

// Installing only curve 42 must leave every other code's conversion equal to the built-in set's,
// over the whole sweep.
void TestCurveSet::fileThatCorrectsNothingLeavesTheBuiltInCurvesAlone()
{
    CurveSet curves;
    QVERIFY(install(curves, pointsRow42() + "\n").empty());
    forEveryCurveAndReading([&](uint8_t m, uint8_t d, uint8_t t, uint8_t s, float x) {
        // Codes that choose curve 42 are skipped: they gave 0 before and convert now.
        if (m == 0 && CurveNumber(d, t, s) == 42)
            return;
        // Plain != is used here, so +0 and -0 count as equal, unlike the bitwise comparison in the
        // first test.
        if (curves.Convert(m, d, t, s, x) != BuiltInCurves().Convert(m, d, t, s, x))
            QFAIL(qPrintable(differsAt(m, d, t, s, x)));
    });
}

// A coefficients row replaces curve 1 (D, Steel, HV) with c0 + c1 x inside the row's own range of
// 400-800 HL.
void TestCurveSet::coefficientRowReplacesTheCurveInsideItsRange()
{
    CurveSet curves;
    const TCurveCoef coef {-50.0f, 0.5f, 0.0f, 0.0f, 0.0f};
    QCOMPARE(faultTexts(install(curves, "D, Steel, HV, coefficients, 400, 800, -50, 0.5, 0, 0, 0")),
             QString());
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, 500.0f), EvaluateCurve(coef, 500.0f));
    // -50 + 0.5 x 500 = 200; the same line gives 150 at 400 HL and 350 at 800 HL, both bounds
    // included.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, 500.0f), 200.0f);
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, 400.0f), 150.0f);
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, 800.0f), 350.0f);
    // Outside the row's range, even where the built-in curve converted.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, 399.9f), 0.0f);
    // 850 HL lies inside the built-in curve's 300-890 HL range, but the row's range now bounds the
    // curve.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, 850.0f), 0.0f);
    // The other scales of the same probe and material keep their curves.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, 600.0f), 34.5029f);
    QCOMPARE(curves.Curve(1).Operator.Kind, TCurveKind::Coefficients);
    // The short note names the file and the row's line; the CSV export uses the same form.
    QCOMPARE(QString::fromStdString(English(OperatorCurveNote(curves.Curve(1).Operator))),
             QStringLiteral("operator curve, curves.csv line 1"));
}

// Three rows that all name curve 3 (D, Steel, HRC): by names, by the numeric codes probe 0,
// material 0, scale 3, and by number.
void TestCurveSet::offsetRowShiftsOnlyItsCurve_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<double>("shift");
    QTest::newRow("a value to add") << "D, Steel, HRC, offset, 0.8" << 0.8;
    QTest::newRow("a negative value") << "0, 0, 3, offset, -1.25" << -1.25;
    // Curve 3 gives 34.5029 HRC at 600 HL; the block is known to be 35.2 HRC.
    QTest::newRow("a reading and its value")
            << "curve 3, offset, 600, 35.2" << 35.2 - double(34.5029f);
}

void TestCurveSet::offsetRowShiftsOnlyItsCurve()
{
    QFETCH(QString, row);
    QFETCH(double, shift);
    CurveSet curves;
    QCOMPARE(faultTexts(install(curves, row.toStdString())), QString());
    // 510 to 890 HL in steps of 0.5 covers curve 3's whole range. Each corrected value must equal
    // the built-in value plus the shift, added in double and rounded to float. HV on the same
    // probe and material must stay built-in.
    for (float hl = 510.0f; hl <= 890.0f; hl += 0.5f) {
        const float builtIn = BuiltInCurves().Convert(0, kProbeD, kSteel, kHRC, hl);
        // For the third row the shift is 35.2 - 34.5029 = 0.6971, which turns 34.5029 HRC at 600
        // HL into 35.2.
        QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, hl), float(double(builtIn) + shift));
        QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, hl),
                 BuiltInCurves().Convert(0, kProbeD, kSteel, kHV, hl));
    }
    // The range stays the built-in curve's.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, 509.9f), 0.0f);
    QCOMPARE(curves.Curve(3).Operator.Kind, TCurveKind::Offset);
    QCOMPARE(QString::fromStdString(English(OperatorCurveNote(curves.Curve(3).Operator))),
             QStringLiteral("corrected by the operator, curves.csv line 1"));
}

void TestCurveSet::twoPointRowPassesThroughBothPoints()
{
    CurveSet curves;
    QCOMPARE(faultTexts(install(curves, "D, Steel, HRC, two-point, 550, 27.0, 800, 60.0")),
             QString());
    // The corrected curve passes exactly through both given points: 27 HRC at 550 HL and 60 HRC at
    // 800 HL.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, 550.0f), 27.0f);
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, 800.0f), 60.0f);
    // In between, the built-in value scaled and shifted by the same line.
    const double f1 = BuiltInCurves().Convert(0, kProbeD, kSteel, kHRC, 550.0f);
    const double f2 = BuiltInCurves().Convert(0, kProbeD, kSteel, kHRC, 800.0f);
    // a is the slope that maps the built-in values f1 and f2 onto 27 and 60. At 650 HL the
    // corrected value must be 27 + a(f - f1), within 1e-4.
    const double a = (60.0 - 27.0) / (f2 - f1);
    const double f = BuiltInCurves().Convert(0, kProbeD, kSteel, kHRC, 650.0f);
    QVERIFY(std::fabs(curves.Convert(0, kProbeD, kSteel, kHRC, 650.0f) - (27.0 + a * (f - f1)))
            < 1e-4);
    QCOMPARE(curves.Curve(3).Operator.Kind, TCurveKind::TwoPoint);
    // HV on the same probe and material is not touched by an HRC row.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHV, 650.0f),
             BuiltInCurves().Convert(0, kProbeD, kSteel, kHV, 650.0f));
}

// Curve 2 (Steel, HB) serves both probes D and DC, so a row named through DC also changes
// conversions under D.
void TestCurveSet::probesDAndDcShareAnInstalledCurve()
{
    CurveSet curves;
    QVERIFY(install(curves, "DC, Steel, HB, offset, 5").empty());
    // The built-in value at 500 HL plus 5 HB, added in double.
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHB, 500.0f),
             float(double(BuiltInCurves().Convert(0, kProbeD, kSteel, kHB, 500.0f)) + 5.0));
    QCOMPARE(curves.Convert(0, kProbeDC, kSteel, kHB, 500.0f),
             curves.Convert(0, kProbeD, kSteel, kHB, 500.0f));
    // A second row for the same curve through the other probe is refused.
    const auto faults = install(curves, "DC, Steel, HB, offset, 5\nD, Steel, HB, offset, 2");
    QCOMPARE(faults.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(English(faults[0].Text)),
             QStringLiteral("curves.csv line 2: curve 2 was installed by line 1 already"));
}

// Four ways to name strength curve S3 for material 3, Cr-V: by material name, by code, as "curve
// S3", or by any probe with the σb scale.
void TestCurveSet::strengthCurveByMaterial_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("strength and a name")
            << "strength, Cr-V, coefficients, 500, 750, 100, 1, 0, 0, 0";
    QTest::newRow("strength and a code") << "strength, 3, coefficients, 500, 750, 100, 1, 0, 0, 0";
    QTest::newRow("curve S3") << "curve S3, coefficients, 500, 750, 100, 1, 0, 0, 0";
    QTest::newRow("a probe and σb") << "E, Cr-V, σb, coefficients, 500, 750, 100, 1, 0, 0, 0";
}

// Each row gives 100 + 1 x, which is 700 at 600 HL, and every probe 0 to 6 must get it, since
// strength curves go by material alone.
void TestCurveSet::strengthCurveByMaterial()
{
    QFETCH(QString, row);
    CurveSet curves;
    QCOMPARE(faultTexts(install(curves, row.toStdString())), QString());
    for (uint8_t dev = 0; dev < 7; ++dev)
        QCOMPARE(curves.Convert(1, dev, 3, kStrength, 600.0f), 700.0f);
    QVERIFY(!curves.MissingOnThisPC(1, kProbeD, 3, kStrength));
    // Material 4's strength curve is still missing, because these rows touch S3 only.
    QVERIFY(curves.MissingOnThisPC(1, kProbeD, 4, kStrength));
}

void TestCurveSet::faultyRowIsSkippedAndNamed_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown probe") << "F, Steel, HV, offset, 1"
                                   << "unknown probe \"F\"";
    QTest::newRow("unknown material") << "D, Brass, HB, offset, 1"
                                      << "unknown material \"Brass\"";
    QTest::newRow("unknown scale") << "D, Steel, HK, offset, 1"
                                   << "unknown scale \"HK\"";
    QTest::newRow("HL") << "D, Steel, HL, offset, 1"
                        << "HL is the readings' own scale: it takes no curve";
    QTest::newRow("unknown curve number") << "curve 53, offset, 1"
                                          << "unknown curve \"53\": curves are numbered 1 to 52";
    QTest::newRow("curve of no pair") << "curve 51, offset, 1"
                                      << "curve 51 is used by no probe and material: it cannot "
                                         "be installed";
    QTest::newRow("a pair the tables lack")
            << "D, Steel, HRA, coefficients, 500, 800, 1, 0.1, 0, 0, 0"
            << "the instrument has no HRA curve for probe D, Steel: a curve file cannot add one";
    QTest::newRow("unknown kind") << "D, Steel, HV, polynomial, 1"
                                  << "unknown kind of curve \"polynomial\": coefficients, points, "
                                     "offset or two-point";
    QTest::newRow("no kind") << "D, Steel, HV"
                             << "the kind of curve is missing: coefficients, "
                                "points, offset or two-point";
    // Commas split fields, so "1,5x" is read as "1" and "5x" rather than a decimal comma, and "5x"
    // fails.
    QTest::newRow("not a number") << "D, Steel, HV, offset, 1,5x"
                                  << "\"5x\" is not a number";
    QTest::newRow("a coefficient too large")
            << "D, Steel, HV, coefficients, 300, 890, 1, 2, 3, 4, 1e300"
            << "a coefficient lies beyond the range of single precision";
    // 300, 890, 1, 2 and 3 are the five numbers counted, but a coefficients row needs seven.
    QTest::newRow("too few coefficients")
            << "D, Steel, HV, coefficients, 300, 890, 1, 2, 3"
            << "coefficients need an HL range and five coefficients: lower, upper, c0, c1, c2, "
               "c3, c4 (5 numbers given)";
    // 300 HL is below curve 42's lower bound of 340.
    QTest::newRow("range outside the table's")
            << "G, GC. Iron, HB, coefficients, 300, 600, 10, 0.5, 0, 0, 0"
            << "the HL range 300-600 HL lies outside curve 42's range 340-600 HL";
    QTest::newRow("empty range") << "G, GC. Iron, HB, coefficients, 500, 400, 10, 0.5, 0, 0, 0"
                                 << "the HL range 500-400 is empty";
    QTest::newRow("points outside the table's range")
            << "G, GC. Iron, HB, points, 340 100, 400 120, 450 140, 500 160, 610 200"
            << "the points from 340 to 610 HL reach outside curve 42's range 340-600 HL";
    // Four points, but 450 HL appears twice, leaving three distinct readings.
    QTest::newRow("fewer points than needed")
            << "G, GC. Iron, HB, points, 340 100, 400 120, 450 140, 450 141"
            << "fewer points than needed: a degree-4 curve needs at least 5 points of different "
               "HL, this row has 3";
    QTest::newRow("a degree beyond 4")
            << "G, GC. Iron, HB, points, degree 5, 340 100, 400 120, 450 140, 500 160, 550 180, "
               "600 200"
            << "\"degree 5\" names no degree: a curve of points is of degree 1, 2, 3 or 4";
    // Degree 2 needs three distinct readings; 400 HL appears twice, leaving two.
    QTest::newRow("fewer points than the degree needs")
            << "G, GC. Iron, HB, points, degree 2, 340 100, 400 120, 400 121"
            << "fewer points than needed: a degree-2 curve needs at least 3 points of different "
               "HL, this row has 2";
    // Without quotes, the provenance text is read as a point and fails as one.
    QTest::newRow("a provenance without its quotes")
            << "G, GC. Iron, HB, points, degree 1, 340 100, 400 120, 450 140, our blocks"
            << "\"our blocks\" is not a point: give the HL reading and its value separated by a "
               "blank, e.g. 450 182.5";
    // Only a points row takes a quoted provenance; on an offset row the quoted text is read as a
    // number.
    QTest::newRow("a provenance on another kind of row")
            << "D, Steel, HRC, offset, 0.6, \"our block\""
            << "\"our block\" is not a number";
    QTest::newRow("a point without its value")
            << "G, GC. Iron, HB, points, 340 100, 400, 450 140, 500 160, 600 200"
            << "\"400\" is not a point: give the HL reading and its value separated by a blank, "
               "e.g. 450 182.5";
    // 300 - 0.2 x gives 232.00 at 340 HL and 231.80 at 341 HL; the message names both readings.
    QTest::newRow("not rising")
            << "G, GC. Iron, HB, coefficients, 340, 600, 300, -0.2, 0, 0, 0"
            << "the curve does not rise over its range 340-600 HL: 232.00 HB at 340 HL, 231.80 "
               "HB at 341 HL";
    // -200 + 0.5 x 340 = -30 HB at the lower bound.
    QTest::newRow("negative values")
            << "G, GC. Iron, HB, coefficients, 340, 600, -200, 0.5, 0, 0, 0"
            << "the curve gives -30.00 HB at 340 HL: its values must be above 0 over its range "
               "340-600 HL";
    // Curve 3 gives 20 HRC at 510 HL, so an offset of -25 makes it -5.
    QTest::newRow("negative after an offset")
            << "D, Steel, HRC, offset, -25"
            << "the curve gives -5.00 HRC at 510 HL: its values must be above 0 over its range "
               "510-890 HL";
    // Curve 42 has no data, so there is no built-in value for an offset to shift.
    QTest::newRow("correcting a curve without coefficients")
            << "G, GC. Iron, HB, offset, 2"
            << "curve 42 has no built-in coefficients to correct: give its coefficients or points";
    // An offset given as a reading and a value needs the reading inside curve 3's 510-890 HL
    // range.
    QTest::newRow("correction point outside the range")
            << "D, Steel, HRC, offset, 500, 20"
            << "the reading 500 HL lies outside the range 510-890 HL curve 3 converts in";
    QTest::newRow("two points at one reading") << "D, Steel, HRC, two-point, 600, 34, 600, 35"
                                               << "the two points need different HL readings";
    // Swapping the two values makes the line fall, which turns the rising built-in curve round:
    // 67.05 HRC at 510 HL drops to 66.86 at 511.
    QTest::newRow("two-point that turns the curve round")
            << "D, Steel, HRC, two-point, 550, 60, 800, 27"
            << "the curve does not rise over its range 510-890 HL: 67.05 HRC at 510 HL, 66.86 "
               "HRC at 511 HL";
    QTest::newRow("unknown strength curve")
            << "curve S10, offset, 1"
            << "unknown curve \"S10\": strength curves are S0 to S9";
    QTest::newRow("no strength material") << "strength"
                                          << "the strength material is missing";
    QTest::newRow("unknown strength material") << "strength, Zinc, offset, 1"
                                               << "unknown strength material \"Zinc\"";
    QTest::newRow("unknown strength material with σb") << "D, Zinc, σb, offset, 1"
                                                       << "unknown strength material \"Zinc\"";
    QTest::newRow("too few fields to name a curve")
            << "D, Steel"
            << "a curve is named by probe, material and scale, by \"curve N\" or by \"strength, "
               "MATERIAL\"";
    // Material 9 has no name and is shown as "material 9". Probe D has no HV curve for it.
    QTest::newRow("a pair the tables lack, material 9")
            << "D, 9, HV, offset, 1"
            << "the instrument has no HV curve for probe D, material 9: a curve file cannot add "
               "one";
    QTest::newRow("a curve installed twice") << "curve 4, offset, 2"
                                             << "curve 4 was installed by line 1 already";
    // A range must be given in whole HL, so 300.5 is refused.
    QTest::newRow("a range not in whole HL")
            << "curve 8, coefficients, 300.5, 800, 10, 0.5, 0, 0, 0"
            << "the HL range 300.5-800 must be given in whole HL";
    // S3's range is 500-750 HL, and 400 lies below it.
    QTest::newRow("a strength range outside the table's")
            << "strength, Cr-V, coefficients, 400, 750, 100, 1, 0, 0, 0"
            << "the HL range 400-750 HL lies outside strength curve S3 (Cr-V)'s range 500-750 HL";
    // All five readings lie between 340.2 and 340.9 HL.
    QTest::newRow("points within one HL")
            << "G, GC. Iron, HB, points, 340.2 100, 340.4 120, 340.6 140, 340.8 160, 340.9 200"
            << "no curve can be fitted to these points";
    QTest::newRow("an offset of three numbers")
            << "D, Steel, HRC, offset, 1, 2, 3"
            << "an offset needs the value to add, or an HL reading and the value it should give";
    QTest::newRow("a two-point correction of three numbers")
            << "D, Steel, HRC, two-point, 550, 60, 800"
            << "a two-point correction needs two HL readings, each with the value it should give: "
               "hl1, value1, hl2, value2";
    QTest::newRow("correcting a strength curve without coefficients")
            << "curve S1, offset, 1"
            << "strength curve S1 (High-Carbon) has no built-in coefficients to correct: give its "
               "coefficients or points";
    // S0 gives 374.74 σb at 350 HL, so an offset of -500 makes it -125.26.
    QTest::newRow("negative strength")
            << "curve S0, offset, -500"
            << "the curve gives -125.26 σb at 350 HL: its values must be above 0 over its range "
               "350-522 HL";
}

void TestCurveSet::faultyRowIsSkippedAndNamed()
{
    QFETCH(QString, row);
    QFETCH(QString, message);
    // A good row before and after the faulty one: both are installed.
    CurveSet curves;
    const std::string text = "curve 4, offset, 1\n" + row.toStdString() + "\ncurve 5, offset, 1\n";
    const auto faults = install(curves, text);
    QCOMPARE(faultTexts(faults), QStringLiteral("curves.csv line 2: ") + message);
    QCOMPARE(faults[0].Line, 2);
    QVERIFY(curves.Curve(4).Installed);
    QVERIFY(curves.Curve(5).Installed);
    // Many rows in the table aim at curves 3 and 42. Neither may be installed, and curve 3 must
    // still convert as built in.
    QVERIFY(!curves.Curve(3).Installed);
    QVERIFY(!curves.Curve(42).Installed);
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, 600.0f), 34.5029f);
}

void TestCurveSet::commentsBlankLinesByteOrderMarkAndCrLfAreRead()
{
    CurveSet curves;
    const std::string text
            = "\xEF\xBB\xBF# Our blocks, checked 2026-11-02\r\n"
              "\r\n"
              "   # indented comment\r\n"
              "cwt.steel is no probe\r\n"
              "D, STAIN. Steel, HV, coefficients, 300, 800, 10, 0.5, 0, 0, 0 # ok\r\n"
              "\"curve 3\",offset,0.5,,,,\r\n"
              ",,,,,,\r\n"
              "curve 4, offset, 0.5";
    const auto faults = install(curves, text);
    QCOMPARE(faults.size(), std::size_t(1));
    QCOMPARE(faults[0].Line, 4);
    QCOMPARE(curves.Curve(8).Operator.Line, 5);
    QCOMPARE(curves.Convert(0, kProbeD, 2, kHV, 400.0f), 210.0f);
    // A spreadsheet's quotes, padding and empty rows are read through.
    QCOMPARE(curves.Curve(3).Operator.Line, 6);
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, 600.0f), float(double(34.5029f) + 0.5));
    QCOMPARE(curves.Curve(4).Operator.Line, 8);
}

void TestCurveSet::linesEndInLfCrOrCrLf_data()
{
    QTest::addColumn<QByteArray>("text");
    // Line 1 a comment, line 2 corrects curve 3, line 3 is faulty, line 4 corrects curve 4.
    const auto rows = [](const char *end) {
        return QByteArray("# ours") + end + "D, Steel, HRC, offset, 0.6" + end
               + "F, Steel, HV, offset, 1" + end + "curve 4, offset, 1" + end;
    };
    QTest::newRow("LF") << rows("\n");
    QTest::newRow("CR LF") << rows("\r\n");
    QTest::newRow("CR") << rows("\r");
    QTest::newRow("mixed") << QByteArray(
            "# ours\rD, Steel, HRC, offset, 0.6\r\nF, Steel, HV, offset, 1\n"
            "curve 4, offset, 1");
}

void TestCurveSet::linesEndInLfCrOrCrLf()
{
    QFETCH(QByteArray, text);
    CurveSet curves;
    const auto faults = install(curves, text.toStdString());
    QCOMPARE(faultTexts(faults), QStringLiteral("curves.csv line 3: unknown probe \"F\""));
    QCOMPARE(curves.Curve(3).Operator.Line, 2);
    QCOMPARE(curves.Curve(4).Operator.Line, 4);
    QCOMPARE(curves.Convert(0, kProbeD, kSteel, kHRC, 600.0f), float(double(34.5029f) + 0.6));
}

void TestCurveSet::fileOverOneMebibyteIsRefusedWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("refused");
    QTest::newRow("1 MiB") << 1024 * 1024 << false;
    QTest::newRow("1 MiB and 1 byte") << 1024 * 1024 + 1 << true;
    QTest::newRow("50 MiB") << 50 * 1024 * 1024 << true;
}

void TestCurveSet::fileOverOneMebibyteIsRefusedWhole()
{
    QFETCH(int, size);
    QFETCH(bool, refused);
    // A good row, then comment lines up to the size.
    std::string text = "curve 3, offset, 0.5\n";
    // Each comment line is 80 bytes: "# ", 77 characters and LF.
    const std::string comment = "# " + std::string(77, 'c') + "\n";
    // For 1 MiB: 21 + 13106 x 80 = 1048501 bytes, and 75 line ends then fill it to exactly
    // 1048576.
    while (text.size() + comment.size() <= std::size_t(size))
        text += comment;
    text += std::string(std::size_t(size) - text.size(), '\n');
    QCOMPARE(text.size(), std::size_t(size));
    CurveSet curves;
    const auto faults = install(curves, text);
    if (!refused) {
        QCOMPARE(faultTexts(faults), QString());
        QVERIFY(curves.Curve(3).Installed);
        return;
    }
    QCOMPARE(faultTexts(faults),
             QStringLiteral(
                     "curves.csv is larger than 1 MiB (1048576 bytes): no row of it is used"));
    QCOMPARE(faults[0].Line, 0);
    QVERIFY(!curves.AnyInstalled());
    QVERIFY(curves.Files().empty());
}

void TestCurveSet::lineOverTheLimitIsOneFaultyRow_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("tooLong");
    const QByteArray row = "curve 4, offset, 1 # ";
    // The 21-byte row is padded with x after its comment sign to exactly 4096 and 4097 characters.
    QTest::newRow("4096 characters") << row + QByteArray(4096 - row.size(), 'x') << false;
    QTest::newRow("4097 characters") << row + QByteArray(4097 - row.size(), 'x') << true;
    // Characters, not bytes: 4096 two-byte characters fit.
    QByteArray wide = row;
    // 21 one-byte characters plus 4075 two-byte é make 4096 characters in 8171 bytes.
    for (qsizetype n = row.size(); n < 4096; ++n)
        wide += "\xC3\xA9";
    QTest::newRow("4096 characters of two bytes") << wide << false;
    // A million commas form one line far over the limit, reported once.
    QTest::newRow("a line of a million characters") << QByteArray(1000 * 1000, ',') << true;
}

void TestCurveSet::lineOverTheLimitIsOneFaultyRow()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, tooLong);
    CurveSet curves;
    // The line under test sits between CR LF-ended rows for curves 3 and 5, and those must install
    // whatever happens to it.
    const auto faults = install(curves, "curve 3, offset, 0.5\r\n" + line.toStdString()
                                                + "\r\ncurve 5, offset, 1");
    QVERIFY(curves.Curve(3).Installed);
    QVERIFY(curves.Curve(5).Installed);
    if (!tooLong) {
        QCOMPARE(faultTexts(faults), QString());
        QVERIFY(curves.Curve(4).Installed);
        return;
    }
    // An over-long line is one fault on its own line number. Nothing on it is read, not even its
    // row for curve 4.
    QCOMPARE(faultTexts(faults), QStringLiteral("curves.csv line 2 is too long: a line holds at "
                                                "most 4096 characters"));
    QCOMPARE(faults[0].Line, 2);
    QVERIFY(!curves.Curve(4).Installed);
}

void TestCurveSet::controlCharactersAreShownEscapedAndLongFieldsCut_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("message");
    // Bytes below 0x20, DEL and C1 controls are shown as \xHH with capital hex digits, so no
    // control character reaches the fault text.
    QTest::newRow("an escape sequence") << QByteArray("\x1b[2J\x1b[31mD, Steel, HV, offset, 1")
                                        << "unknown probe \"\\x1B[2J\\x1B[31mD\"";
    QTest::newRow("a tab, a bell and DEL") << QByteArray("D, Steel, HV, offset, 1\t2\a\x7f")
                                           << "\"1\\x092\\x07\\x7F\" is not a number";
    // U+009B arrives as C2 9B in UTF-8 and is shown as both bytes escaped, while the printable
    // "1m" stays as it is.
    QTest::newRow("C1 control, CSI") << QByteArray("D\xC2\x9B\x31m, Steel, HV, offset, 1")
                                     << "unknown probe \"D\\xC2\\x9B1m\"";
    QTest::newRow("a range with a form feed")
            << QByteArray("curve 8, coefficients, 3\f00, 800, 10, 0.5, 0, 0, 0")
            << "\"3\\x0C00\" is not a number";
    // A 100-character field is cut to its first 40 characters followed by "...".
    QTest::newRow("a long name") << QByteArray(100, 'Q') + ", Steel, HV, offset, 1"
                                 << "unknown probe \"" + QString(40, 'Q') + "...\"";
    // 60 two-byte é are also cut at 40 characters, not 40 bytes, so no character is split.
    QTest::newRow("a long name of two-byte characters")
            << QByteArray("\xC3\xA9").repeated(60) + ", Steel, HV, offset, 1"
            << "unknown probe \"" + QString(40, QChar(0xE9)) + "...\"";
}

void TestCurveSet::controlCharactersAreShownEscapedAndLongFieldsCut()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, message);
    CurveSet curves;
    const auto faults = install(curves, row.toStdString());
    QCOMPARE(faults.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(English(faults[0].Text)), "curves.csv line 1: " + message);
    // No character of the English text may fall in Unicode's control category.
    for (const QChar c : QString::fromStdString(English(faults[0].Text)))
        QVERIFY2(c.category() != QChar::Other_Control, qPrintable(QString::number(c.unicode())));
}

void TestCurveSet::faultsPastTheNamedOnesAreCountedOnly()
{
    std::string text;
    for (int k = 1; k <= 25; ++k)
        text += "F, Steel, HV, offset, " + std::to_string(k) + "\n";
    text += "curve 3, offset, 0.5\n";
    CurveSet curves;
    // The first 20 faults keep their text; later ones keep only their line number.
    const auto faults = curves.Install("curves.csv", text, kCurveFaultsNamed);
    QCOMPARE(faults.size(), std::size_t(25));
    QCOMPARE(English(faults[19].Text), std::string("curves.csv line 20: unknown probe \"F\""));
    // Fault 21 has an empty text but still carries its line, as fault 25 shows below.
    QVERIFY(faults[20].Text.empty());
    QCOMPARE(faults[24].Line, 25);
    QVERIFY(curves.Curve(3).Installed);

    // CurveFaultLines gives the 20 named texts plus one line counting the other 5.
    const std::vector<TText> lines = CurveFaultLines(faults);
    QCOMPARE(lines.size(), std::size_t(21));
    QCOMPARE(English(lines[0]), std::string("curves.csv line 1: unknown probe \"F\""));
    QCOMPARE(English(lines[20]), std::string("... and 5 more"));
    // Twenty or fewer: every one named, nothing more said.
    const auto few = std::vector<TCurveFault>(faults.begin(), faults.begin() + 20);
    QCOMPARE(CurveFaultLines(few).size(), std::size_t(20));
    QVERIFY(CurveFaultLines(few).back() == few.back().Text);
}

void TestCurveSet::readingStopsOneByteBeyondTheLimit_data()
{
    QTest::addColumn<qint64>("available"); // -1: endless, like /dev/zero
    QTest::addColumn<qint64>("read");
    // Each row gives how much the source holds and how many bytes must be read. That is everything
    // up to 1 MiB, and for larger sources 1 MiB plus the one byte that shows the file is too
    // large.
    QTest::newRow("a small file") << qint64(300) << qint64(300);
    QTest::newRow("exactly 1 MiB") << qint64(1 << 20) << qint64(1 << 20);
    QTest::newRow("2 MiB") << qint64(2 << 20) << qint64((1 << 20) + 1);
    QTest::newRow("endless") << qint64(-1) << qint64((1 << 20) + 1);
}

void TestCurveSet::readingStopsOneByteBeyondTheLimit()
{
    QFETCH(qint64, available);
    QFETCH(qint64, read);
    qint64 reach = 0; // the farthest byte the reader was asked for
    qint64 handed = 0;
    std::string text;
    // A source that hands out what it has, in pieces of at most 1000 bytes like a pipe.
    const bool ok = ReadCurveText(
            [&](char *buffer, std::size_t size) -> std::ptrdiff_t {
                // Records the end of the span the reader asked to fill, so the test can show it
                // never asks beyond one byte past 1 MiB.
                reach = std::max(reach, handed + qint64(size));
                // At most 1000 bytes per call. A finite source never hands out more than it has
                // left, and returns 0 once it is empty.
                qint64 n = std::min<qint64>(qint64(size), 1000);
                if (available >= 0)
                    n = std::min(n, available - handed);
                std::fill(buffer, buffer + n, '\n');
                handed += n;
                return std::ptrdiff_t(n);
            },
            text);
    QVERIFY(ok);
    // The read ends once 1 MiB + 1 bytes are held, so an endless source ends too.
    QCOMPARE(qint64(text.size()), read);
    QCOMPARE(handed, read);
    QVERIFY(reach <= (1 << 20) + 1);

    // A read error is one.
    std::string failed;
    // A negative count from the source makes ReadCurveText return false.
    QVERIFY(!ReadCurveText([](char *, std::size_t) -> std::ptrdiff_t { return -1; }, failed));
}

void TestCurveSet::csvNamesTheOperatorCurveInTheScaleField()
{
    CurveSet curves;
    QVERIFY(install(curves, "\n" + pointsRow42()).empty());
    const TDataGroup g = group(kProbeG, kGreyCastIron, kHB, {450.0f});
    // Given the set, CsvGroupRows converts the group by it and writes the operator note into the
    // scale field, quoted because the note holds a comma.
    const QString rows = QString::fromStdString(CsvGroupRows(1, g, curves));
    // The shortest decimal form of the converted value at 450 HL fills four fields of the
    // single-reading row.
    const QString value = QString::fromStdString(
            ShortestDecimal(curves.Convert(0, kProbeG, kGreyCastIron, kHB, 450.0f)));
    // One reading: no standard deviation.
    QCOMPARE(rows, QStringLiteral("1,1,2025-12-09,G,Down,GC. Iron,\"HB (operator curve, "
                                  "curves.csv line 2)\",450.0,%1,%1,,%1,%1,,,,,\r\n")
                           .arg(value));
    // The built-in curves leave the scale field as it was.
    QVERIFY(QString::fromStdString(CsvGroupRows(1, group(kProbeD, kSteel, kHV, {500.0f}), curves))
                    .contains(",Steel,HV,500.0,"));
    // Without the file, the group is in HL.
    QVERIFY(QString::fromStdString(CsvGroupRows(1, g)).contains(",GC. Iron,HL,450.0,450,"));
}

void TestCurveSet::pointsRowTakesADegreeAndAProvenance_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("degree");
    QTest::addColumn<QString>("provenance");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    // Six rising points from 340 to 600 HL.
    const QString points = "340 118, 400 150, 450 178, 500 205, 550 236, 600 270";
    QTest::newRow("no degree: degree 4, as ever")
            << "G, GC. Iron, HB, points, " + points << 4 << QString() << 340 << 600;
    QTest::newRow("degree 2") << "G, GC. Iron, HB, points, degree 2, " + points << 2 << QString()
                              << 340 << 600;
    // A capitalised "Degree" is accepted. The points' 352.5-449.75 HL rounds inward to whole HL:
    // 353-449.
    QTest::newRow("a line through three points")
            << "G, GC. Iron, HB, points, Degree 1, 352.5 118, 401 151, 449.75 178" << 1 << QString()
            << 353 << 449;
    QTest::newRow("a provenance")
            << "G, GC. Iron, HB, points, degree 2, " + points
                       + ", \"comparison of 6 samples, lab B, 2026-12-13, residual s.e. 1.8 HB\""
            << 2 << "comparison of 6 samples, lab B, 2026-12-13, residual s.e. 1.8 HB" << 340
            << 600;
    // Doubled quotes inside a quoted field give one quote, and a hash inside quotes is text. A
    // hash after the closing quote starts a comment, and blanks around the field are dropped.
    QTest::newRow("a provenance holding a quote and a hash, then a comment")
            << "G, GC. Iron, HB, points, degree 3, " + points
                       + " , \"cert. #12, \"\"B\"\" lab\"  # checked"
            << 3 << "cert. #12, \"B\" lab" << 340 << 600;
    QTest::newRow("every field quoted by a spreadsheet")
            << "\"G\",\"GC. Iron\",\"HB\",\"points\",\"degree 2\",\"340 118\",\"400 150\",\"450 "
               "178\",\"500 205\",\"550 236\",\"600 270\""
            << 2 << QString() << 340 << 600;
}

void TestCurveSet::pointsRowTakesADegreeAndAProvenance()
{
    QFETCH(QString, row);
    QFETCH(int, degree);
    QFETCH(QString, provenance);
    QFETCH(int, lower);
    QFETCH(int, upper);
    CurveSet curves;
    // Each row ends in CR LF here.
    QCOMPARE(faultTexts(install(curves, row.toStdString() + "\r\n")), QString());
    const TCurveEntry &entry = curves.Curve(42);
    QCOMPARE(entry.Operator.Kind, TCurveKind::Points);
    QCOMPARE(entry.Operator.Degree, degree);
    QCOMPARE(QString::fromStdString(entry.Operator.Provenance), provenance);
    QCOMPARE(entry.Usable.Lower, lower);
    QCOMPARE(entry.Usable.Upper, upper);
    // The coefficients are the least-squares polynomial of that degree, beyond it 0.
    std::vector<TCurvePoint> pairs;
    // Rebuilds the row's points. A field counts only if, with quotes removed and blanks collapsed,
    // it is exactly two numbers. "degree 2", names and the pieces of a provenance all fail that
    // test.
    const QStringList fields = row.split(',');
    for (const QString &field : fields) {
        const QStringList pair = QString(field).remove('"').simplified().split(' ');
        bool a = false;
        bool b = false;
        const double hl = pair.value(0).toDouble(&a);
        const double value = pair.value(1).toDouble(&b);
        if (pair.size() == 2 && a && b)
            pairs.push_back({hl, value});
    }
    TCurveCoef expected {};
    // FitCurve at the row's degree must give the same coefficients as the installed entry.
    QVERIFY(FitCurve(pairs, expected, degree));
    QCOMPARE(entry.Coef, expected);
    for (int k = degree + 1; k <= 4; ++k)
        QCOMPARE(entry.Coef[std::size_t(k)], 0.0f);
    // The curves view and the report's scale line tell the degree and the provenance.
    const TCurveListing *listing = nullptr;
    const std::vector<TCurveListing> list = ListCurves(curves);
    for (const TCurveListing &item : list)
        if (item.Curve == "42")
            listing = &item;
    QVERIFY(listing);
    const QString source = QString::fromStdString(English(listing->Source));
    // FitMaxUnits is printed with two decimals after the point count.
    const QString fitted = QStringLiteral("fitted to %1 points within %2 HB")
                                   .arg(entry.Operator.Points)
                                   .arg(double(entry.Operator.FitMaxUnits), 0, 'f', 2);
    // "egree" matches both "degree" and "Degree". The source names a degree only when the row
    // gives one.
    const bool named = row.contains("egree");
    QCOMPARE(source, QStringLiteral("curves.csv line 1: ")
                             + (named ? QStringLiteral("degree %1, ").arg(degree) : QString())
                             + fitted + (provenance.isEmpty() ? QString() : "; " + provenance));
    // The report note adds the provenance after a semicolon inside its parentheses; the CSV note
    // checked below leaves it out.
    QCOMPARE(QString::fromStdString(English(OperatorCurveReportNote(entry.Operator))),
             provenance.isEmpty() ? QStringLiteral("(operator curve, curves.csv line 1)")
                                  : "(operator curve, curves.csv line 1; " + provenance + ")");
    // The CSV keeps the short origin.
    QCOMPARE(QString::fromStdString(English(OperatorCurveNote(entry.Operator))),
             QStringLiteral("operator curve, curves.csv line 1"));
}

void TestCurveSet::rowIsPutInItsPlaceAndEveryOtherByteKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("line"); // the row it replaces; 0: a new row
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("rowLine");
    // A degree-1 row for curve 42 with three points.
    const QByteArray row = "G, GC. Iron, HB, points, degree 1, 350 120, 450 178, 590 270";
    // An empty file receives the row and an LF.
    QTest::newRow("an empty file") << QByteArray() << 0 << row + "\n" << 1;
    QTest::newRow("after the last line end") << QByteArray("# ours\ncurve 3, offset, 0.5\n") << 0
                                             << "# ours\ncurve 3, offset, 0.5\n" + row + "\n"
                                             << 3;
    // A last line without its end first gets the file's own CR LF, then the row and another CR LF.
    QTest::newRow("after a last line without its end, in CR LF")
            << QByteArray("# ours\r\ncurve 3, offset, 0.5") << 0
            << "# ours\r\ncurve 3, offset, 0.5\r\n" + row + "\r\n"
            << 3;
    QTest::newRow("in lines ended by CR")
            << QByteArray("# a\r# b\r") << 0 << "# a\r# b\r" + row + "\r" << 3;
    QTest::newRow("in place of line 2, the rest as it was")
            << QByteArray("\xEF\xBB\xBF# ours  \r\nG, GC. Iron, HB, points, 340 118, 400 150, "
                          "450 178, 500 205, 550 236, 600 270\r\n\r\n  curve 3 , offset,0.5 # x\n"
                          "\t\n# last")
            << 2
            << "\xEF\xBB\xBF# ours  \r\n" + row + "\r\n\r\n  curve 3 , offset,0.5 # x\n\t\n# last"
            << 2;
}

void TestCurveSet::rowIsPutInItsPlaceAndEveryOtherByteKept()
{
    QFETCH(QByteArray, before);
    QFETCH(int, line);
    QFETCH(QByteArray, after);
    QFETCH(int, rowLine);
    const std::string text = before.toStdString();
    // The line that installs curve 42 now: the one the row replaces.
    QCOMPARE(CurveRowLine(text, {false, 42, kHB}), line);
    int at = -1;
    // PutCurveRow replaces that line, or appends the row when the line is 0, and reports the new
    // row's line in at.
    const std::string put = PutCurveRow(
            text, line, "G, GC. Iron, HB, points, degree 1, 350 120, 450 178, 590 270", at);
    QCOMPARE(QByteArray::fromStdString(put), after);
    QCOMPARE(at, rowLine);
    QCOMPARE(CurveRowLine(put, {false, 42, kHB}), rowLine);
    CurveSet curves;
    // The result must install without a fault and carry the new degree-1 curve.
    QCOMPARE(faultTexts(install(curves, put)), QString());
    QCOMPARE(curves.Curve(42).Operator.Degree, 1);
}

void TestCurveSet::curvesViewListsEveryCurveWithItsStatus()
{
    CurveSet curves;
    // The full path given here is what the Source texts begin with.
    QVERIFY(curves.Install("/lab/curves.csv", "\n" + pointsRow42() + "\ncurve 3, offset, 0.5")
                    .empty());
    const std::vector<TCurveListing> list = ListCurves(curves);
    QCOMPARE(list.size(), std::size_t(51 + 10)); // curve 51 serves no probe
    // find returns an empty listing when no curve matches, so a missing curve fails on its fields.
    const auto find = [&](const std::string &curve) {
        for (const TCurveListing &item : list)
            if (item.Curve == curve)
                return item;
        return TCurveListing {};
    };
    const auto english = [](const TText &text) {
        return QString::fromStdString(English(text));
    };
    const TCurveListing c1 = find("1");
    QCOMPARE(english(c1.Probe), QStringLiteral("D, DC"));
    QCOMPARE(english(c1.Status), QStringLiteral("given"));
    QCOMPARE(english(c1.Range), QStringLiteral("300-890 HL"));
    QCOMPARE(english(find("2").Status), QStringLiteral("fitted from public data"));
    // Curve 19 converts only within 500-880 HL, although its table lists 300-880.
    QCOMPARE(english(find("19").Range), QStringLiteral("500-880 HL (listed 300-880)"));
    const TCurveListing c42 = find("42");
    QCOMPARE(english(c42.Status), QStringLiteral("operator curve"));
    // Only the start is checked here; the "fitted" row of the next test checks the full text with
    // its spread.
    QVERIFY(english(c42.Source)
                    .startsWith("/lab/curves.csv line 2: fitted to 14 "
                                "points within "));
    QCOMPARE(english(c42.Range), QStringLiteral("340-600 HL"));
    QCOMPARE(english(find("3").Status), QStringLiteral("corrected"));
    QCOMPARE(english(find("3").Source),
             QStringLiteral("/lab/curves.csv line 3: offset +0.50 HRC on the given curve"));
    QCOMPARE(english(find("43").Status), QStringLiteral("no data"));
    // A curve with no data shows its listed range only.
    QCOMPARE(english(find("43").Range), QStringLiteral("360-600 HL (listed)"));
    const TCurveListing s0 = find("S0");
    QCOMPARE(english(s0.Material), QStringLiteral("Mild Steel"));
    QCOMPARE(english(s0.Scale), QStringLiteral("σb"));
    QCOMPARE(english(s0.Status), QStringLiteral("given"));
}

void TestCurveSet::curvesViewTellsWhereEachCurveComesFrom_data()
{
    QTest::addColumn<QString>("file"); // the curve file's text
    QTest::addColumn<QString>("curve");
    QTest::addColumn<QString>("columns"); // its line of the view, the columns joined by " | "
    const QString none;
    QTest::newRow("given")
            << none << "1"
            << "1 | D, DC | Steel | HV | given | 300-890 HL | the instrument's tables";
    QTest::newRow("fitted") << none << "2"
                            << "2 | D, DC | Steel | HB | fitted from public data | 300-800 HL | "
                               "fitted to curve 1 by ISO 18265 Table A.1 and ASTM E140 Table 1";
    QTest::newRow("fitted in part of its range")
            << none << "19"
            << "19 | E | Steel | HV | fitted from public data | 500-880 HL (listed 300-880) | "
               "fitted to curve 23 by ISO 18265 Table A.1";
    QTest::newRow("no data")
            << none << "43"
            << "43 | G | NC. Iron | HB | no data | 360-600 HL (listed) | no public "
               "data";
    QTest::newRow("material 9")
            << none << "52"
            << "52 | D, DC | material 9 | HB | fitted from public data | 400-802 "
               "HL | fitted to curve 1 by ISO 18265 Table A.1 and ASTM E140 Table 1, the "
               "given value of curve 52";
    QTest::newRow("strength, given") << none << "S0"
                                     << "S0 | any | Mild Steel | σb | given | 350-522 HL | the "
                                        "instrument's tables";
    QTest::newRow("strength, no data") << none << "S9"
                                       << "S9 | any | STAIN. Steel | σb | no data | 500-710 HL "
                                          "(listed) | no public data";
    QTest::newRow("coefficients")
            << "curve 8, coefficients, 300, 800, 10, 0.5, 0, 0, 0"
            << "8"
            << "8 | D, DC | STAIN. Steel | HV | operator curve | 300-800 HL | /lab/curves.csv line "
               "1: five coefficients";
    QTest::newRow("points")
            << "G, GC. Iron, HB, points, 340 118, 400 150, 450 178, 500 205, 550 236, 600 270"
            << "42"
            << "42 | G | GC. Iron | HB | operator curve | 340-600 HL | /lab/curves.csv line 1: "
               "fitted to 6 points within 0.54 HB";
    QTest::newRow("offset on a given curve")
            << "D, Steel, HRC, offset, 0.6"
            << "3"
            << "3 | D, DC | Steel | HRC | corrected | 510-890 HL | /lab/curves.csv line 1: offset "
               "+0.60 HRC on the given curve";
    QTest::newRow("offset on a fitted curve")
            << "D, Steel, HB, offset, -0.6"
            << "2"
            << "2 | D, DC | Steel | HB | corrected | 300-800 HL | /lab/curves.csv line 1: offset "
               "-0.60 HB on the fitted curve";
    // The correction reads as 1.1643 x built-in - 28.74 HB: the line through the built-in values
    // at 400 and 700 HL and the values 125 and 505.
    QTest::newRow("two-point on a fitted curve")
            << "D, Steel, HB, two-point, 400, 125, 700, 505"
            << "2"
            << "2 | D, DC | Steel | HB | corrected | 300-800 HL | /lab/curves.csv line 1: "
               "two-point "
               "correction (x 1.1643, -28.74 HB) on the fitted curve";
    QTest::newRow("two-point on a given curve")
            << "curve 1, two-point, 500, 230, 800, 700"
            << "1"
            << "1 | D, DC | Steel | HV | corrected | 300-890 HL | /lab/curves.csv line 1: "
               "two-point "
               "correction (x 1.0124, +3.10 HV) on the given curve";
    QTest::newRow("strength coefficients")
            << "strength, Cr-V, coefficients, 500, 750, 100, 1, 0, 0, 0"
            << "S3"
            << "S3 | any | Cr-V | σb | operator curve | 500-750 HL | /lab/curves.csv line 1: five "
               "coefficients";
    // S0 gives 455.18 σb at 400 HL, so reaching 460 takes an offset of +4.82.
    QTest::newRow("strength offset through a reading")
            << "curve S0, offset, 400, 460"
            << "S0"
            << "S0 | any | Mild Steel | σb | corrected | 350-522 HL | /lab/curves.csv line 1: "
               "offset +4.82 σb on the given curve";
}

void TestCurveSet::curvesViewTellsWhereEachCurveComesFrom()
{
    QFETCH(QString, file);
    QFETCH(QString, curve);
    QFETCH(QString, columns);
    CurveSet curves;
    QCOMPARE(faultTexts(curves.Install("/lab/curves.csv", file.toStdString())), QString());
    QStringList found;
    // Each listing of the curve is joined into one line, and exactly one line must exist and match
    // the expected columns.
    for (const TCurveListing &item : ListCurves(curves)) {
        if (item.Curve != curve.toStdString())
            continue;
        QStringList texts {QString::fromStdString(item.Curve)};
        for (const TText *field :
             {&item.Probe, &item.Material, &item.Scale, &item.Status, &item.Range, &item.Source})
            texts << QString::fromStdString(English(*field));
        found << texts.join(QStringLiteral(" | "));
    }
    QCOMPARE(found, QStringList {columns});
}

void TestCurveSet::exampleFileInstallsNothingAsItIsAndEveryRowWhenUncommented()
{
    QFile file(QStringLiteral(QUORVAL_SOURCE_DIR "/docs/curves-example.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    CurveSet asItIs;
    // As it stands, every example row in the file is commented out, so it raises no fault and
    // installs nothing.
    QVERIFY(asItIs.Install("curves-example.csv", text.toStdString()).empty());
    QVERIFY(!asItIs.AnyInstalled());

    // Its example rows are commented out with "# > ".
    std::string rows;
    int count = 0;
    // Lines starting with "# > " are example rows; cutting those four characters leaves the row
    // itself.
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("# > ")) {
            rows += line.mid(4).toStdString() + "\n";
            ++count;
        }
    }
    QVERIFY(count >= 5);
    CurveSet uncommented;
    QCOMPARE(faultTexts(uncommented.Install("curves.csv", rows)), QString());
    int installed = 0;
    // Each example row must install its own curve, counted by the "operator curve" or "corrected"
    // status, so the count must equal the number of rows.
    for (const TCurveListing &item : ListCurves(uncommented))
        installed
                += English(item.Status) == "operator curve" || English(item.Status) == "corrected";
    QCOMPARE(installed, count);
}

// QTEST_APPLESS_MAIN builds no application object; these tests need only QObject and QTest.
QTEST_APPLESS_MAIN(TestCurveSet)
#include "tst_curveset.moc"
