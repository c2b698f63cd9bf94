// SPDX-License-Identifier: GPL-3.0-or-later
// The comparative test: the fit of every degree, its numbers, its refusals and the degree
// suggested; the samples as groups; the curve file's row that installs a fit.

#include <ComparisonSamples.h>
#include <CurveComparison.h>
#include <CurveSet.h>

#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace {

// Codes restated here rather than taken from the code under test.
constexpr int kHB = 2, kHRB = 5, kStrength = 7;
constexpr uint8_t kProbeD = 0, kProbeDC = 1, kProbeG = 4;
constexpr uint8_t kSteel = 0, kGreyCastIron = 3;
// Curve 42: probe G, GC. Iron, HB, listed for 340-600 HL. Curve 2: probe D, Steel, HB,
// 300-800 HL. Curve 19: probe E, Steel, HV, 300-880 HL.
const TCurveTarget kCurve42 {false, 42, kHB};
const TCurveTarget kCurve2 {false, 2, kHB};
const TCurveTarget kCurve19 {false, 19, 1};

using Coefficients = std::vector<double>;

// Evaluates the polynomial by Horner's rule, c[0] being the constant term; for {1, 2} at x = 3 the
// sum goes 2, then 2 * 3 + 1 = 7. An empty vector gives 0.
double valueOf(const Coefficients &c, double x)
{
    double sum = 0.0;
    // Counting down with k-- > 0 visits c.size() - 1 through 0 and stops without wrapping the
    // unsigned index.
    for (std::size_t k = c.size(); k-- > 0;)
        sum = sum * x + c[k];
    return sum;
}

// n samples of a polynomial evenly from lo to hi HL.
std::vector<TCurvePoint> samplesOf(const Coefficients &c, double lo, double hi, int n)
{
    std::vector<TCurvePoint> points;
    for (int i = 0; i < n; ++i) {
        // The first point lands on lo and the last on hi exactly; the step divides by n - 1, so
        // callers pass at least two samples (three or more here).
        const double x = lo + (hi - lo) * i / (n - 1);
        points.push_back({x, valueOf(c, x)});
    }
    return points;
}

// Normal deviates from a generator whose every draw the standard fixes (Box-Muller on
// mt19937's words), so that a seed gives the same noise on every system.
class Noise
{
public:
    // The same seed always replays the same sequence of 32-bit words, hence the same deviates.
    explicit Noise(uint32_t seed)
        : m_random(seed)
    { }

    // Each call draws two words and returns one deviate of the given sigma, discarding the sine
    // partner that Box-Muller would also yield.
    double next(double sigma)
    {
        // Adding one to the word and dividing by one more than 2^32 keeps u1 strictly above 0 and
        // at most 1, so the logarithm stays finite; u2 lies in [0, 1).
        const double u1 = (double(m_random()) + 1.0) / 4294967297.0;
        const double u2 = double(m_random()) / 4294967296.0;
        return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    std::mt19937 m_random;
};

// Joins the English rendering of each text, one per line; an empty vector gives an empty string,
// which the tests compare with QString() to mean "no refusals".
QString englishOf(const std::vector<TText> &texts)
{
    QStringList lines;
    for (const TText &t : texts)
        lines << QString::fromStdString(English(t));
    return lines.join('\n');
}

// Tolerance is relative to the larger magnitude: two zeros pass, but a zero against any nonzero
// value fails for tolerances below 1.
bool closeRelative(double a, double b, double tolerance)
{
    return std::fabs(a - b) <= tolerance * std::max(std::fabs(a), std::fabs(b));
}

// The least-squares polynomial by the normal equations in quadruple precision (113-bit
// significands) on the readings centred and scaled to -1..1, expanded back into powers of HL:
// a reference far more exact than the double precision the program computes in.
__extension__ typedef __float128 Quad;

// Needs at least degree + 1 distinct HL readings and lo below hi, or the scaling divides by zero
// and the matrix becomes singular.
Coefficients referenceFit(const std::vector<TCurvePoint> &points, int degree)
{
    const int terms = degree + 1;
    double lo = points.front().HL;
    double hi = lo;
    for (const TCurvePoint &p : points) {
        lo = std::min(lo, p.HL);
        hi = std::max(hi, p.HL);
    }
    // Maps lo to -1 and hi to +1; for readings from 300 to 900 HL, centre is 600 and half is 300,
    // so powers of t stay near 1 instead of reaching 6.6e11.
    const Quad centre = (Quad(lo) + Quad(hi)) / 2;
    const Quad half = (Quad(hi) - Quad(lo)) / 2;
    // Augmented matrix: terms rows of the normal matrix plus a last column for the right-hand
    // side.
    std::vector<std::vector<Quad>> m(std::size_t(terms), std::vector<Quad>(std::size_t(terms + 1)));
    for (const TCurvePoint &p : points) {
        const Quad t = (Quad(p.HL) - centre) / half;
        // Powers up to t^(2 * degree + 1); the matrix uses at most t^(2 * degree), for r + c at
        // its largest.
        std::vector<Quad> powers(std::size_t(2 * terms), Quad(1));
        for (std::size_t k = 1; k < powers.size(); ++k)
            powers[k] = powers[k - 1] * t;
        for (int r = 0; r < terms; ++r) {
            for (int c = 0; c < terms; ++c)
                m[std::size_t(r)][std::size_t(c)] += powers[std::size_t(r + c)];
            // The right-hand side is the sum of t^r times the reference value.
            m[std::size_t(r)][std::size_t(terms)] += powers[std::size_t(r)] * Quad(p.Value);
        }
    }
    // Gauss-Jordan elimination; the matrix is symmetric positive definite.
    for (int col = 0; col < terms; ++col) {
        for (int r = 0; r < terms; ++r) {
            if (r == col)
                continue;
            const Quad f
                    = m[std::size_t(r)][std::size_t(col)] / m[std::size_t(col)][std::size_t(col)];
            // Columns left of col are already zero in row col, so subtracting from col onward is
            // enough.
            for (int c = col; c <= terms; ++c)
                m[std::size_t(r)][std::size_t(c)] -= f * m[std::size_t(col)][std::size_t(c)];
        }
    }
    // d holds the coefficients in the scaled variable t, not yet in HL.
    std::vector<Quad> d(static_cast<std::size_t>(terms));
    for (int k = 0; k < terms; ++k)
        d[std::size_t(k)]
                = m[std::size_t(k)][std::size_t(terms)] / m[std::size_t(k)][std::size_t(k)];
    // sum d_k ((x - centre) / half)^k, expanded by the binomial theorem.
    std::vector<Quad> c(static_cast<std::size_t>(terms));
    for (int k = 0; k < terms; ++k) {
        // Dividing d_k by half^k turns d_k t^k into a multiple of (x - centre)^k.
        Quad scaled = d[std::size_t(k)];
        for (int i = 0; i < k; ++i)
            scaled /= half;
        // C(k, j) is built from C(k, j - 1) * (k - j + 1) / j; for k = 3 it runs 1, 3, 3, 1.
        Quad binomial = 1;
        for (int j = 0; j <= k; ++j) {
            if (j > 0)
                binomial = binomial * Quad(k - j + 1) / Quad(j);
            // (-centre)^(k - j), the other factor of the binomial term that lands on x^j.
            Quad power = 1;
            for (int i = 0; i < k - j; ++i)
                power *= -centre;
            c[std::size_t(j)] += scaled * binomial * power;
        }
    }
    // Only here do the quadruple coefficients round to double.
    return Coefficients(c.begin(), c.end());
}

// Builds a measured group and turns it into a comparison sample through the code under test.
TComparisonSample sample(uint8_t dev, uint8_t mat, uint8_t hs, std::initializer_list<float> values)
{
    TDataGroup g;
    g.State = 2;
    g.Setting.Dev = dev;
    g.Setting.Mat = mat;
    g.Setting.HS = hs;
    // Mode is 1 only for the strength scale, 0 for every hardness scale.
    g.Setting.Mode = hs == kStrength ? 1 : 0;
    // Count is incremented before storing, so readings occupy Values[1] to Values[Count] and
    // Values[0] is left untouched.
    for (float v : values)
        g.Values[++g.Count] = v;
    g.Setting.Num = g.Count;
    return ComparisonSampleOf(g);
}

} // namespace

// QTest columns and QFETCH need these types registered as metatypes.
Q_DECLARE_METATYPE(Coefficients)
Q_DECLARE_METATYPE(TCurveTarget)
Q_DECLARE_METATYPE(std::vector<TCurvePoint>)
Q_DECLARE_METATYPE(TComparisonSample)
Q_DECLARE_METATYPE(std::vector<TComparisonSample>)

class TestComparison : public QObject
{
    Q_OBJECT

private slots:
    void exactDataRecoversTheCoefficients_data();
    void exactDataRecoversTheCoefficients();
    void noisyDataOfAKnownSeedGivesTheExpectedDegree_data();
    void noisyDataOfAKnownSeedGivesTheExpectedDegree();
    void fitOverWideReadingsMatchesAHighPrecisionReference();
    void tableOfEachDegreeHoldsItsResiduals();
    void refusalsAreNamed_data();
    void refusalsAreNamed();
    void slopeIsCheckedBetweenTheSamplesNotOnlyAtThem();
    void sampleIsTheGroupsMeanAndDeviationInHL();
    void samplesOfOneMaterialAndProbesSharingTheirCurvesOnly_data();
    void samplesOfOneMaterialAndProbesSharingTheirCurvesOnly();
    void rowInstallsTheFitAndItsNumbersReadBackExactly_data();
    void rowInstallsTheFitAndItsNumbersReadBackExactly();
    void provenanceSaysWhatTheCurveRestsOn();
};

// Each row samples an exact polynomial inside its curve's listed range, with enough samples for
// its degree.
void TestComparison::exactDataRecoversTheCoefficients_data()
{
    QTest::addColumn<int>("degree");
    QTest::addColumn<Coefficients>("coefficients");
    QTest::addColumn<TCurveTarget>("target");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("samples");
    QTest::newRow("a line") << 1 << Coefficients {-62.5, 0.5625} << kCurve42 << 345.0 << 590.0 << 3;
    QTest::newRow("a parabola") << 2 << Coefficients {20.0, 0.1, 4.0e-4} << kCurve42 << 350.0
                                << 598.0 << 5;
    QTest::newRow("a cubic") << 3 << Coefficients {-30.0, 0.9, -1.0e-3, 1.1e-6} << kCurve2 << 300.0
                             << 800.0 << 7;
    QTest::newRow("a quartic") << 4 << Coefficients {100.0, -0.5, 2.0e-3, -2.0e-6, 1.0e-9}
                               << kCurve19 << 300.0 << 880.0 << 9;
}

void TestComparison::exactDataRecoversTheCoefficients()
{
    QFETCH(int, degree);
    QFETCH(Coefficients, coefficients);
    QFETCH(TCurveTarget, target);
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, samples);
    // Exact data: every residual should vanish up to rounding.
    const TComparison c = FitComparison(target, samplesOf(coefficients, lo, hi, samples));
    // No refusal of the comparison as a whole.
    QCOMPARE(englishOf(c.Refusals), QString());
    const TComparisonFit &fit = c.Fit(degree);
    QVERIFY2(fit.Installable(), qPrintable(englishOf(fit.Refusals)));
    // Coefficients above the fitted degree must be exactly zero, not merely small.
    for (int k = 0; k <= kCurveMaxDegree; ++k) {
        const double expected = k <= degree ? coefficients[std::size_t(k)] : 0.0;
        const double got = fit.Coef[std::size_t(k)];
        if (k <= degree)
            QVERIFY2(closeRelative(got, expected, 1e-9),
                     qPrintable(QStringLiteral("c%1: %2 against %3")
                                        .arg(k)
                                        .arg(got, 0, 'g', 17)
                                        .arg(expected, 0, 'g', 17)));
        else
            QCOMPARE(got, 0.0);
    }
    QVERIFY(fit.MaxResidual < 1e-9);
    QVERIFY(fit.ResidualSE < 1e-9);
    QVERIFY(std::fabs(fit.RSquared - 1.0) < 1e-12);
    // The lower degrees miss the curve; the higher ones fit it as well, so the lowest exact
    // one is suggested.
    QCOMPARE(c.Suggested, degree);
    // The usable range is the whole HL inside the samples: ceil of the lowest, floor of the
    // highest reading.
    QCOMPARE(c.Range.Lower, int(std::ceil(lo)));
    QCOMPARE(c.Range.Upper, int(std::floor(hi)));
}

void TestComparison::noisyDataOfAKnownSeedGivesTheExpectedDegree_data()
{
    QTest::addColumn<Coefficients>("coefficients");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<uint32_t>("seed");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("expected");
    // Probe G, grey cast iron, HB from 350 to 595 HL, the readings' scatter in HB.
    QTest::newRow("a line, 2 HB") << Coefficients {-140.0, 0.7} << 2.0 << 2u << 10 << 1;
    QTest::newRow("a strong parabola, 1 HB")
            << Coefficients {160.0, -0.6, 1.5e-3} << 1.0 << 17u << 10 << 2;
    // 200 + 60 u + 25 u^3 HB with u = (HL - 470) / 120.
    QTest::newRow("a curve bending twice, 0.3 HB")
            << Coefficients {-1537.0688657407406, 10.087673611111111, -0.020399305555555556,
                             1.4467592592592593e-05}
            << 0.3 << 2u << 12 << 3;
}

void TestComparison::noisyDataOfAKnownSeedGivesTheExpectedDegree()
{
    QFETCH(Coefficients, coefficients);
    QFETCH(double, sigma);
    QFETCH(uint32_t, seed);
    QFETCH(int, samples);
    QFETCH(int, expected);
    // Fixed seed: the noise, and so the suggested degree, repeat on every system.
    Noise noise(seed);
    std::vector<TCurvePoint> points = samplesOf(coefficients, 350.0, 595.0, samples);
    for (TCurvePoint &p : points)
        p.Value += noise.next(sigma);
    const TComparison c = FitComparison(kCurve42, points);
    // The residual table per degree is printed only when the suggestion differs.
    QStringList table;
    for (const TComparisonFit &fit : c.Fits)
        table << QStringLiteral("degree %1: s.e. %2 %3")
                         .arg(fit.Degree)
                         .arg(fit.ResidualSE)
                         .arg(englishOf(fit.Refusals));
    QVERIFY2(c.Suggested == expected, qPrintable(table.join('\n')));
    // The degree suggested is at most 10 % above the best residual s.e., or at most 0.05 HB,
    // whichever is larger; every lower degree that could be installed is not.
    double best = INFINITY;
    for (const TComparisonFit &fit : c.Fits)
        if (fit.Installable())
            best = std::min(best, fit.ResidualSE);
    // With a best s.e. of 0.3 HB the allowance is 0.33 HB; with 0.02 HB the floor of 0.05 HB
    // applies.
    const double allowed = std::max(1.1 * best, 0.05);
    QVERIFY(c.Fit(expected).ResidualSE <= allowed);
    // Degrees below the suggested one must be either refused or above the allowance, so the
    // suggestion is the lowest acceptable degree.
    for (int d = 1; d < expected; ++d)
        QVERIFY(!c.Fit(d).Installable() || c.Fit(d).ResidualSE > allowed);
}

void TestComparison::fitOverWideReadingsMatchesAHighPrecisionReference()
{
    // From 300 to 900 HL x^3 reaches 7e8 and x^4 6.6e11: the normal equations in x, solved in
    // double precision, miss these coefficients by 1e-11 to 1e-9 of their size; the fit keeps
    // them to 1e-12.
    std::vector<TCurvePoint> points;
    // Fixed seed so the jittered points, and the reference they are checked against, repeat.
    Noise noise(2026);
    for (int i = 0; i < 13; ++i) {
        // HL is jittered by a 3 HL sigma, so the readings are not evenly spaced.
        const double x = 300.0 + 50.0 * i + noise.next(3.0);
        // An exponential, not a polynomial, so every degree leaves residuals and the comparison
        // tests rounding, not exactness.
        points.push_back({x, 40.0 * std::exp(x / 420.0) + noise.next(2.0)});
    }
    const TComparison c = FitComparison(kCurve19, points);
    const Coefficients reference = referenceFit(points, 3);
    const TComparisonFit &fit = c.Fit(3);
    QVERIFY(fit.Fitted);
    // Agreement to 1e-12 relative, tighter than a plain double normal-equation solve would reach
    // over this range.
    for (int k = 0; k <= 3; ++k)
        QVERIFY2(closeRelative(fit.Coef[std::size_t(k)], reference[std::size_t(k)], 1e-12),
                 qPrintable(QStringLiteral("c%1: %2 against %3")
                                    .arg(k)
                                    .arg(fit.Coef[std::size_t(k)], 0, 'g', 17)
                                    .arg(reference[std::size_t(k)], 0, 'g', 17)));
    // Degree 4 as well, against its own reference.
    const Coefficients reference4 = referenceFit(points, 4);
    for (int k = 0; k <= 4; ++k)
        QVERIFY(closeRelative(c.Fit(4).Coef[std::size_t(k)], reference4[std::size_t(k)], 1e-12));
}

// The same six points are reused by the provenance test further down.
void TestComparison::tableOfEachDegreeHoldsItsResiduals()
{
    // Six samples of curve 42: a line fits them within a few HB.
    const std::vector<TCurvePoint> points {{352.0, 118.0}, {401.5, 151.0}, {449.0, 178.0},
                                           {502.0, 206.0}, {548.5, 236.0}, {597.0, 271.0}};
    const TComparison c = FitComparison(kCurve42, points);
    QCOMPARE(englishOf(c.Refusals), QString());
    // Fitted counts the samples taken into the fit; LowHL and HighHL are the extremes of their
    // readings.
    QCOMPARE(c.Fitted, 6);
    QCOMPARE(c.LowHL, 352.0);
    QCOMPARE(c.HighHL, 597.0);
    for (int degree = 1; degree <= 3; ++degree) {
        const TComparisonFit &fit = c.Fit(degree);
        QVERIFY(fit.Fitted);
        QCOMPARE(int(fit.Residuals.size()), 6);
        double squares = 0.0;
        double largest = 0.0;
        double mean = 0.0;
        for (const TCurvePoint &p : points)
            mean += p.Value / 6.0;
        double spread = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Coef is copied into a vector so that valueOf can evaluate it.
            Coefficients coef(fit.Coef.begin(), fit.Coef.end());
            const double r = points[i].Value - valueOf(coef, points[i].HL);
            QVERIFY(std::fabs(fit.Residuals[i] - r) < 1e-9);
            squares += r * r;
            largest = std::max(largest, std::fabs(r));
            spread += (points[i].Value - mean) * (points[i].Value - mean);
        }
        QVERIFY(std::fabs(fit.MaxResidual - largest) < 1e-9);
        // Residual s.e. divides by n - degree - 1 degrees of freedom: 4 for a line over six
        // samples, 2 for a cubic.
        QVERIFY(std::fabs(fit.ResidualSE - std::sqrt(squares / (6 - degree - 1))) < 1e-9);
        // R squared is 1 minus the residual sum of squares over the spread about the mean.
        QVERIFY(std::fabs(fit.RSquared - (1.0 - squares / spread)) < 1e-12);
    }
    // Degree 4 needs eight samples.
    QVERIFY(!c.Fit(4).Fitted);
    QCOMPARE(englishOf(c.Fit(4).Refusals),
             QStringLiteral("degree 4 needs at least 8 samples, there are 6"));
}

void TestComparison::refusalsAreNamed_data()
{
    QTest::addColumn<std::vector<TCurvePoint>>("points");
    QTest::addColumn<int>("degree");
    QTest::addColumn<QString>("refusal");
    // NaN stands for a sample whose reference value has not yet been entered.
    const double none = NAN;
    QTest::newRow("two samples")
            << std::vector<TCurvePoint> {{350.0, 120.0}, {590.0, 270.0}} << 1
            << "a comparison needs at least 3 samples with their reference values, there are 2";
    // Samples are numbered from 1 in the messages, so the second point is "sample 2".
    QTest::newRow("a sample without its reference value")
            << std::vector<TCurvePoint> {{350.0, 120.0},
                                         {450.0, none},
                                         {500.0, 200.0},
                                         {590.0, 270.0}}
            << 1 << "sample 2 has no reference value yet";
    QTest::newRow("a reference value of 0")
            << std::vector<TCurvePoint> {{350.0, 120.0},
                                         {450.0, 0.0},
                                         {500.0, 200.0},
                                         {590.0, 270.0}}
            << 1 << "sample 2: its reference value 0 is not above 0";
    // The slope is already non-positive at the low end of the range, which is reported first.
    QTest::newRow("a falling curve")
            << std::vector<TCurvePoint> {{350.0, 270.0},
                                         {450.0, 210.0},
                                         {520.0, 160.0},
                                         {590.0, 120.0}}
            << 1
            << "the curve does not rise over the samples' range 350.0-590.0 HL: its slope is 0 or "
               "below at 350.0 HL";
    // The parabola through these points peaks between samples, at 498.7 HL, so the slope check
    // runs between the samples as well.
    QTest::newRow("a curve that turns back")
            << std::vector<TCurvePoint> {{350.0, 120.0},
                                         {420.0, 200.0},
                                         {480.0, 230.0},
                                         {540.0, 220.0},
                                         {590.0, 190.0}}
            << 2
            << "the curve does not rise over the samples' range 350.0-590.0 HL: its slope is 0 or "
               "below at 498.7 HL";
    QTest::newRow("a degree too high") << std::vector<TCurvePoint> {{350.0, 120.0},
                                                                    {400.0, 150.0},
                                                                    {450.0, 178.0},
                                                                    {500.0, 205.0},
                                                                    {550.0, 236.0}}
                                       << 4 << "degree 4 needs at least 8 samples, there are 5";
    QTest::newRow("a cubic of four samples")
            << std::vector<TCurvePoint> {{350.0, 120.0},
                                         {400.0, 150.0},
                                         {500.0, 205.0},
                                         {550.0, 236.0}}
            << 3 << "degree 3 needs at least 5 samples, there are 4";
    // Three samples share 350 HL, leaving only two distinct readings, too few for a parabola.
    QTest::newRow("one HL with two values")
            << std::vector<TCurvePoint> {{350.0, 120.0},
                                         {350.0, 125.0},
                                         {350.0, 123.0},
                                         {590.0, 270.0}}
            << 2
            << "no curve of degree 2 can be fitted: the samples have too few different HL "
               "readings";
    // A line of twelve samples but one, 0.3 HL from its neighbour and 12 HB above the line.
    std::vector<TCurvePoint> close;
    for (double x :
         {350.0, 375.0, 400.0, 425.0, 450.0, 450.3, 475.0, 500.0, 525.0, 550.0, 575.0, 595.0})
        close.push_back({x, -140.0 + 0.7 * x + (x == 450.3 ? 12.0 : 0.0)});
    // The line is still fitted; the pair is refused because its difference exceeds three residual
    // s.e. over such a small HL gap.
    QTest::newRow("samples close in HL, far apart in value")
            << close << 1
            << "samples 5 and 6 lie 0.30 HL apart but their reference values differ by 12.21 HB, "
               "more than three times the residual s.e. of 3.62 HB";
    // 330 HL lies below the 340 HL at which curve 42's listed range begins.
    QTest::newRow("outside the curve's listed range")
            << std::vector<TCurvePoint> {{330.0, 110.0}, {450.0, 178.0}, {590.0, 270.0}} << 1
            << "the samples from 330.0 to 590.0 HL reach outside curve 42's range 340-600 HL";
    // ceil(450.1) is 451 and floor(450.9) is 450, so the usable range is empty.
    QTest::newRow("no whole HL to convert in")
            << std::vector<TCurvePoint> {{450.1, 170.0}, {450.5, 178.0}, {450.9, 181.0}} << 1
            << "the samples from 450.1 to 450.9 HL span no whole HL: the curve would convert "
               "nothing";
}

// Every row is fitted against curve 42, and the expected refusal may sit in either the
// comparison's list or the degree's list.
void TestComparison::refusalsAreNamed()
{
    QFETCH(std::vector<TCurvePoint>, points);
    QFETCH(int, degree);
    QFETCH(QString, refusal);
    const TComparison c = FitComparison(kCurve42, points);
    QVERIFY(!c.Installable(degree));
    // Both lists are joined so that the expected line is found whichever one holds it.
    const QString told = englishOf(c.Refusals) + '\n' + englishOf(c.Fit(degree).Refusals);
    QVERIFY2(told.split('\n').contains(refusal), qPrintable(told));
    // A comparison refused as a whole suggests degree 0, meaning none.
    if (!c.Refusals.empty())
        QCOMPARE(c.Suggested, 0);
}

void TestComparison::slopeIsCheckedBetweenTheSamplesNotOnlyAtThem()
{
    // A quartic that rises at each of its nine samples and between all of them but two, where
    // it dips: its slope is negative only from 471 to 479 HL.
    const auto slope = [](double x) {
        // Roots at 471, 479 and 300 HL; between 471 and 479 (x - 475)^2 is below 16, so the slope
        // is negative there. At 475 it is 1e-4 * (-16) * 175 = -0.28; at 465 it is 1e-4 * 84 * 165
        // = 1.386.
        return 1e-4 * ((x - 475.0) * (x - 475.0) - 16.0) * (x - 300.0);
    };
    // p by integrating the slope numerically from 350 HL, starting at 150 HB.
    const auto value = [&](double x) {
        // Midpoint rule in 20000 steps; the integral of this cubic slope is a quartic, so a
        // degree-4 fit reproduces it to well under 0.01 HB.
        const int steps = 20000;
        const double h = (x - 350.0) / steps;
        double sum = 0.0;
        for (int i = 0; i < steps; ++i)
            sum += slope(350.0 + (i + 0.5) * h) * h;
        return 150.0 + sum;
    };
    std::vector<TCurvePoint> points;
    // No sample lies between 471 and 479: the nearest are 465 and 490, both with a positive slope,
    // as checked just below.
    for (double x : {350.0, 380.0, 410.0, 440.0, 465.0, 490.0, 520.0, 560.0, 595.0}) {
        QVERIFY(slope(x) > 0.0);
        points.push_back({x, value(x)});
    }
    const TComparison c = FitComparison(kCurve42, points);
    // Each sample lies above the one before: the references rise.
    for (std::size_t i = 1; i < points.size(); ++i)
        QVERIFY(points[i].Value > points[i - 1].Value);
    const TComparisonFit &fit = c.Fit(4);
    QVERIFY(fit.Fitted);
    QVERIFY(fit.MaxResidual < 0.01);
    QVERIFY(!fit.Installable());
    QCOMPARE(englishOf(fit.Refusals),
             QStringLiteral("the curve does not rise over the samples' range 350.0-595.0 HL: its "
                            "slope is 0 or below at 471.0 HL"));
    double at = 0.0;
    // StopsRising reports in at the first place in the range where the slope reaches 0 or below.
    QVERIFY(StopsRising(fit.Coef, 4, 350.0, 595.0, at));
    QVERIFY(std::fabs(at - 471.0) < 0.01);
    // Outside the dip it rises.
    QVERIFY(!StopsRising(fit.Coef, 4, 350.0, 470.0, at));
    QVERIFY(!StopsRising(fit.Coef, 4, 480.0, 595.0, at));
}

void TestComparison::sampleIsTheGroupsMeanAndDeviationInHL()
{
    const TComparisonSample s
            = sample(kProbeG, kGreyCastIron, kHB, {451.2f, 455.8f, 449.5f, 453.1f, 452.4f});
    QCOMPARE(s.Readings, 5);
    // The floats are widened to double, matching what the group stored, so the mean is compared to
    // 1e-12.
    const double values[] = {451.2f, 455.8f, 449.5f, 453.1f, 452.4f};
    double mean = 0.0;
    for (double v : values)
        mean += v / 5.0;
    QVERIFY(std::fabs(s.MeanHL - mean) < 1e-12);
    double squares = 0.0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    // Sample standard deviation with n - 1 in the divisor: 4 for five readings.
    QVERIFY(std::fabs(s.StdDevHL - std::sqrt(squares / 4.0)) < 1e-12);
    QVERIFY(!s.HasReference());
    // A single reading gives a deviation of 0 rather than a division by zero.
    const TComparisonSample one = sample(kProbeG, kGreyCastIron, kHB, {451.2f});
    QCOMPARE(one.StdDevHL, 0.0);
    // An HB sample offers only HB; probe D on steel in scale 1 offers scales 1 to 5; a strength
    // sample offers only strength.
    QCOMPARE(ComparisonScales(s), std::vector<int> {kHB});
    QCOMPARE(ComparisonScales(sample(kProbeD, kSteel, 1, {500.0f})),
             (std::vector<int> {1, 2, 3, 4, 5}));
    QCOMPARE(ComparisonScales(sample(kProbeD, 3, kStrength, {500.0f})),
             std::vector<int> {kStrength});
    // The HB sample of probe G on grey cast iron resolves to curve 42.
    QCOMPARE(ComparisonTarget(s, kHB), kCurve42);
    QCOMPARE(ComparisonTarget(sample(kProbeD, 3, kStrength, {500.0f}), kStrength),
             (TCurveTarget {true, 3, kStrength}));
}

void TestComparison::samplesOfOneMaterialAndProbesSharingTheirCurvesOnly_data()
{
    QTest::addColumn<TComparisonSample>("next");
    QTest::addColumn<QString>("mismatch");
    const TComparisonSample first = sample(kProbeD, kSteel, kHB, {450.0f, 452.0f});
    // An empty QString means the group is accepted beside the first.
    QTest::newRow("the same probe in another scale")
            << sample(kProbeD, kSteel, kHRB, {420.0f}) << QString();
    QTest::newRow("probe DC, which shares D's curves")
            << sample(kProbeDC, kSteel, 1, {520.0f}) << QString();
    QTest::newRow("another probe") << sample(kProbeG, kSteel, kHB, {520.0f})
                                   << "the group is of probe G, Steel, the comparison's samples "
                                      "are of probe D, Steel";
    QTest::newRow("another material")
            << sample(kProbeD, kGreyCastIron, kHB, {520.0f})
            << "the group is of probe D, GC. Iron, the comparison's samples are of probe D, Steel";
    QTest::newRow("a strength group of the same code")
            << sample(kProbeD, kSteel, kStrength, {520.0f})
            << "the group is of Mild Steel, the comparison's samples are of probe D, Steel";
    QTest::newRow("no readings") << sample(kProbeD, kSteel, kHB, {})
                                 << "the group holds no readings";
    QTest::newRow("a pair the tables list no curve for")
            << sample(6, 8, kHB, {520.0f})
            << "the tables list no curve for probe E, Copper: a comparison cannot make one";
}

// The first group is always probe D, steel, HB with two readings, so each row is checked against
// that one.
void TestComparison::samplesOfOneMaterialAndProbesSharingTheirCurvesOnly()
{
    QFETCH(TComparisonSample, next);
    QFETCH(QString, mismatch);
    const TComparisonSample first = sample(kProbeD, kSteel, kHB, {450.0f, 452.0f});
    const std::optional<TText> told = ComparisonMismatch(first, next);
    // No mismatch maps to an empty string, to be compared with the row's expectation.
    QCOMPARE(told ? QString::fromStdString(English(*told)) : QString(), mismatch);
}

void TestComparison::rowInstallsTheFitAndItsNumbersReadBackExactly_data()
{
    QTest::addColumn<std::vector<TComparisonSample>>("samples");
    QTest::addColumn<int>("hs");
    QTest::addColumn<int>("degree");
    QTest::addColumn<QString>("head");
    QTest::addColumn<TCurveTarget>("target");
    // Means with many digits: they must reach the file whole.
    std::vector<TComparisonSample> iron;
    // Reference values, one per sample, assigned in order.
    const double references[] = {118.4, 151.0, 178.25, 206.0, 236.5, 271.0};
    int i = 0;
    for (float base : {352.13f, 401.57f, 449.91f, 502.33f, 548.71f, 597.07f}) {
        // Three readings per sample, base + 1.3 and base - 0.7 among them, give means with many
        // digits.
        TComparisonSample s = sample(kProbeG, kGreyCastIron, kHB, {base, base + 1.3f, base - 0.7f});
        s.Reference = references[i++];
        iron.push_back(s);
    }
    QTest::newRow("probe G, grey cast iron, HB, degree 2")
            << iron << kHB << 2 << "G, GC. Iron, HB, points, degree 2, " << kCurve42;
    std::vector<TComparisonSample> crv;
    i = 0;
    for (float base : {505.5f, 560.25f, 610.75f, 655.0f, 702.5f, 745.0f}) {
        TComparisonSample s = sample(kProbeD, 3, kStrength, {base, base + 2.1f});
        // Nearly a line, 2.5 per HL plus 0.3 per sample; the first gives 600 + 1.25 + 0 = 601.25.
        s.Reference = 600.0 + 2.5 * (base - 505.0) + 0.3 * i++;
        crv.push_back(s);
    }
    QTest::newRow("tensile strength of Cr-V, degree 1")
            << crv << kStrength << 1 << "strength, Cr-V, points, degree 1, "
            << TCurveTarget {true, 3, kStrength};
}

void TestComparison::rowInstallsTheFitAndItsNumbersReadBackExactly()
{
    QFETCH(std::vector<TComparisonSample>, samples);
    QFETCH(int, hs);
    QFETCH(int, degree);
    QFETCH(QString, head);
    QFETCH(TCurveTarget, target);
    // Fits the groups' mean HL against their references in the given scale and resolves the target
    // curve.
    const TComparison c = FitSamples(samples, hs);
    QCOMPARE(c.Target, target);
    QVERIFY2(c.Installable(degree), qPrintable(englishOf(c.Fit(degree).Refusals)));
    const std::string provenance
            = ComparisonProvenance(c, degree, "K. \"Kim\" Lee, lab B", "2026-12-13");
    // The row's opening fields must match head; the sample pairs follow.
    const std::string row = ComparisonSamplesRow(samples, c, degree, provenance);
    QVERIFY2(QString::fromStdString(row).startsWith(head), row.c_str());

    // The file reads the row as the fit: its degree, its provenance, its range, and the
    // coefficients of the fit rounded once to single precision.
    CurveSet curves;
    const std::vector<TCurveFault> faults = curves.Install("curves.csv", "# ours\n" + row + "\n");
    QVERIFY(faults.empty());
    const TCurveEntry &entry = TargetEntry(curves, target);
    QVERIFY(entry.Installed);
    QCOMPARE(entry.Operator.Kind, TCurveKind::Points);
    QCOMPARE(entry.Operator.Line, 2);
    QCOMPARE(entry.Operator.Degree, degree);
    QCOMPARE(entry.Operator.Points, int(samples.size()));
    QCOMPARE(entry.Operator.Provenance, provenance);
    QCOMPARE(entry.Usable.Lower, c.Range.Lower);
    QCOMPARE(entry.Usable.Upper, c.Range.Upper);
    // Each installed coefficient equals the double fit rounded once to float.
    for (int k = 0; k <= kCurveMaxDegree; ++k)
        QCOMPARE(entry.Coef[std::size_t(k)], float(c.Fit(degree).Coef[std::size_t(k)]));

    // The pairs of the row, read back as numbers, are the samples' own doubles: fitting them
    // again gives the coefficients installed.
    std::vector<TCurvePoint> pairs;
    // Fields are split on ", "; only those made of exactly two numbers are kept, so the head's
    // words drop out.
    const QStringList fields = QString::fromStdString(row).split(", ");
    for (const QString &field : fields) {
        const QStringList pair = field.split(' ');
        bool hlOk = false;
        bool valueOk = false;
        const double x = pair.value(0).toDouble(&hlOk);
        const double y = pair.value(1).toDouble(&valueOk);
        if (pair.size() == 2 && hlOk && valueOk)
            pairs.push_back({x, y});
    }
    QCOMPARE(int(pairs.size()), int(samples.size()));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Exact equality: the row must write each double in full, so that it reads back bit for
        // bit.
        QCOMPARE(pairs[i].HL, samples[i].MeanHL);
        QCOMPARE(pairs[i].Value, samples[i].Reference);
    }
    TPolynomial again {};
    // Refitting the read-back pairs must reproduce the fit to 1e-9 relative.
    QVERIFY(FitPolynomial(pairs, degree, again));
    for (int k = 0; k <= degree; ++k)
        QVERIFY(closeRelative(again[std::size_t(k)], c.Fit(degree).Coef[std::size_t(k)], 1e-9));
}

void TestComparison::provenanceSaysWhatTheCurveRestsOn()
{
    const std::vector<TCurvePoint> points {{352.0, 118.0}, {401.5, 151.0}, {449.0, 178.0},
                                           {502.0, 206.0}, {548.5, 236.0}, {597.0, 271.0}};
    const TComparison c = FitComparison(kCurve42, points);
    const double se = c.Fit(1).ResidualSE;
    // The s.e. is written with 2 decimals below 10 HB, otherwise 1, then trailing zeros and a bare
    // point are dropped: 3.50 becomes 3.5 and 12.0 becomes 12.
    const QString expected = QStringLiteral("comparison of 6 samples, J. Smith, 2026-12-13, "
                                            "residual s.e. %1 HB")
                                     .arg(QString::number(se, 'f', se < 10 ? 2 : 1)
                                                  .remove(QRegularExpression("0+$"))
                                                  .remove(QRegularExpression("\\.$")));
    // Blanks and tabs around the note are trimmed.
    QCOMPARE(QString::fromStdString(ComparisonProvenance(c, 1, " J. Smith\t", "2026-12-13")),
             expected);
    // Control characters in the note become blanks; an empty note is left out.
    QCOMPARE(QString::fromStdString(ComparisonProvenance(c, 1, "lab\nB", "2026-12-13")),
             QString(expected).replace("J. Smith", "lab B"));
    // An empty note drops its field and separator, leaving count, date and s.e.
    QVERIFY(QString::fromStdString(ComparisonProvenance(c, 1, "", "2026-12-13"))
                    .startsWith("comparison of 6 samples, 2026-12-13, residual s.e. "));
}

// No QApplication is created; the tests need no event loop.
QTEST_APPLESS_MAIN(TestComparison)
#include "tst_comparison.moc"
