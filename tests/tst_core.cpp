// SPDX-License-Identifier: GPL-3.0-or-later
#include <CurrentGroup.h>
#include <DateTime.h>
#include <MainState.h>

#include <QTest>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <new>

// Every allocation of this test program is counted, so that a test can tell that a piece of
// core allocates nothing.
namespace {
std::atomic<long> g_allocations {0};
} // namespace

void *operator new(std::size_t size)
{
    ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Puts a group of HL readings into the next buffer slot.
TDataGroup &addGroup(MainState &state, std::initializer_list<float> values, uint8_t hs = 0,
                     uint8_t state_ = 1)
{
    TDataGroup *group = AppendGroup(state);
    Q_ASSERT(group);
    group->State = state_;
    group->Count = uint8_t(values.size());
    group->Setting.HS = hs;
    int k = 1;
    for (float v : values)
        group->Values[std::size_t(k++)] = v;
    return *group;
}

std::unique_ptr<MainState> freshState()
{
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    return state;
}

} // namespace

class TestCore : public QObject
{
    Q_OBJECT

private slots:
    void startsWithEmptyBufferAndDefaultLimits();
    void acceptsThe1500thGroupAndRefusesTheNext();
    void countsOnlyUnsavedGroupsUpToGroupCount();
    void clearKeepsTheRecordsButForgetsThem();
    void aGroupEntersTheBufferWithNothingRecordedBesideItButItsRecordNumber();
    void appendingALiveGroupAllocatesNothing();

    void computesStatisticsInSinglePrecision_data();
    void computesStatisticsInSinglePrecision();

    void loadDerivesModeFromTheScale_data();
    void loadDerivesModeFromTheScale();
    void loadConvertsIntoTheScaleAndLeavesTheBufferAlone();
    void showingTwiceGivesIdenticalWorkingCopies();
    void readingsOutsideTheCurveHaveNoResult_data();
    void readingsOutsideTheCurveHaveNoResult();
    void operatorCurveConvertsInItsOwnRange();

    void convertsCalendarDatesToDayCounts();

    void groupWithoutCurveOnThisPcStaysInHL();

    void valuesArePrintedAndJudgedRoundedHalfAwayFromZero_data();
    void valuesArePrintedAndJudgedRoundedHalfAwayFromZero();
};

void TestCore::startsWithEmptyBufferAndDefaultLimits()
{
    auto state = freshState();
    QCOMPARE(state->GroupCount, uint16_t(0));
    QCOMPARE(state->CurGroup, uint16_t(0));
    QCOMPARE(state->CurData.Count, uint8_t(0));
    QCOMPARE(CountUnsaved(*state), uint16_t(0));
    QCOMPARE(state->LimitOn, false);
    QCOMPARE(state->UpperLimit, 3000.0f);
    QCOMPARE(state->LowerLimit, 0.0f);
    TTestSetting expected;
    expected.Num = 3;
    QVERIFY(state->CurSetting == expected);

    // A second start gives the same values, whatever the first run left behind.
    state->UpperLimit = 500.0f;
    state->LimitOn = true;
    state->CurSetting.Dir = 4;
    auto again = freshState();
    QCOMPARE(again->UpperLimit, 3000.0f);
    QVERIFY(again->CurSetting == expected);
}

void TestCore::acceptsThe1500thGroupAndRefusesTheNext()
{
    auto state = freshState();
    for (int i = 1; i < 1500; ++i)
        QVERIFY(AppendGroup(*state));
    TDataGroup *last = AppendGroup(*state);
    QVERIFY(last);
    QCOMPARE(last, &state->GroupBuffer[1500]);
    last->State = 1;
    last->Count = 2;
    state->CurGroup = 1500;
    const TDataGroup before = *last;

    QCOMPARE(AppendGroup(*state), nullptr);
    QCOMPARE(state->GroupCount, uint16_t(1500));
    QCOMPARE(state->CurGroup, uint16_t(1500));
    QVERIFY(state->GroupBuffer[1500] == before);
}

void TestCore::countsOnlyUnsavedGroupsUpToGroupCount()
{
    auto state = freshState();
    for (int i = 1; i <= 300; ++i)
        addGroup(*state, {400.0f}, 0, i == 260 ? 1 : 2);
    QCOMPARE(CountUnsaved(*state), uint16_t(1));

    // Slots above GroupCount are ignored whatever they hold.
    state->GroupBuffer[301].State = 1;
    QCOMPARE(CountUnsaved(*state), uint16_t(1));
}

void TestCore::aGroupEntersTheBufferWithNothingRecordedBesideItButItsRecordNumber()
{
    auto state = freshState();
    // What earlier groups left in the slots.
    for (std::size_t n = 1; n <= 3; ++n) {
        state->GroupInfo[n].Part = "4711-B";
        state->GroupInfo[n].SavedAt = "2024-03-01T10:00:00Z";
        state->GroupInfo[n].Record = 9;
    }
    // A live group, or one a loader fills in: nothing recorded.
    QVERIFY(AppendGroup(*state));
    QVERIFY(state->GroupInfo[1] == TGroupInfo {});
    // A download's record n knows its number in the instrument's file, and nothing else.
    ClearBuffer(*state);
    QCOMPARE(SetDownloadCount(*state, 3), uint16_t(0));
    for (uint16_t n = 1; n <= 3; ++n)
        QCOMPARE(DownloadSlot(*state, n), &state->GroupBuffer[n]);
    for (std::size_t n = 1; n <= 3; ++n) {
        TGroupInfo expected;
        expected.Record = uint16_t(n);
        QVERIFY(state->GroupInfo[n] == expected);
    }
    // The group on show's.
    QVERIFY(ShownGroupInfo(*state) == TGroupInfo {});
    state->CurGroup = 2;
    QCOMPARE(ShownGroupInfo(*state).Record, uint16_t(2));
    state->CurGroup = 4;
    QVERIFY(ShownGroupInfo(*state) == TGroupInfo {});
}

void TestCore::appendingALiveGroupAllocatesNothing()
{
    auto state = freshState();
    // A slot that held a saved group's identification, long enough to live on the heap.
    const std::string text(200, 'x');
    for (std::string *field :
         {&state->GroupInfo[1].Part, &state->GroupInfo[1].Lot, &state->GroupInfo[1].Location,
          &state->GroupInfo[1].Operator, &state->GroupInfo[1].Note, &state->GroupInfo[1].SavedAt})
        *field = text;
    const long before = g_allocations.load();
    TDataGroup *slot = AppendGroup(*state);
    QVERIFY(slot);
    slot->State = 1;
    slot->Count = 1;
    slot->Values[1] = 400.0f;
    PutOnShow(*state, state->GroupCount);
    QCOMPARE(g_allocations.load() - before, 0L);
    QVERIFY(state->GroupInfo[1].Empty());
    QVERIFY(state->GroupInfo[1].SavedAt.empty());
}

void TestCore::clearKeepsTheRecordsButForgetsThem()
{
    auto state = freshState();
    addGroup(*state, {400.0f, 500.0f});
    addGroup(*state, {450.0f});
    state->CurGroup = 2;
    LoadCurGroup(*state);

    ClearBuffer(*state);
    QCOMPARE(state->GroupCount, uint16_t(0));
    QCOMPARE(state->CurGroup, uint16_t(0));
    QCOMPARE(state->CurData.Count, uint8_t(0));
    QCOMPARE(state->GroupBuffer[1].State, uint8_t(1));
    QCOMPARE(state->GroupBuffer[1].Values[2], 500.0f);
    QCOMPARE(CountUnsaved(*state), uint16_t(0));
}

void TestCore::computesStatisticsInSinglePrecision_data()
{
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<float>("average");
    QTest::addColumn<float>("stdDev");
    QTest::addColumn<float>("maximum");
    QTest::addColumn<float>("minimum");

    QTest::newRow("two values") << QList<float> {400.0f, 500.0f} << 450.0f << 70.71068f << 500.0f
                                << 400.0f;
    QTest::newRow("three values") << QList<float> {512.3f, 498.7f, 505.1f} << 505.36667f
                                  << 6.803908f << 512.3f << 498.7f;
    // A single reading has no standard deviation (HasStdDev is false; the field stays 0).
    QTest::newRow("one value: no deviation")
            << QList<float> {432.0f} << 432.0f << 0.0f << 432.0f << 432.0f;
    QTest::newRow("maximum first, minimum last")
            << QList<float> {600.0f, 550.0f, 500.0f} << 550.0f << 50.0f << 600.0f << 500.0f;
}

void TestCore::computesStatisticsInSinglePrecision()
{
    QFETCH(QList<float>, values);
    TDataGroup group;
    group.Count = uint8_t(values.size());
    for (int i = 0; i < values.size(); ++i)
        group.Values[std::size_t(i + 1)] = values[i];

    // An HL group: every reading has a result.
    const TDataGroup shown = MakeShownGroup(group, BuiltInCurves());
    QCOMPARE(int(shown.WithResult), int(values.size()));
    QCOMPARE(shown.HasStdDev(), values.size() >= 2);
    QTEST(shown.Average, "average");
    QTEST(shown.StdDev, "stdDev");
    QTEST(shown.Maximum, "maximum");
    QTEST(shown.Minimum, "minimum");
}

void TestCore::loadDerivesModeFromTheScale_data()
{
    QTest::addColumn<int>("hs");
    QTest::addColumn<int>("storedMode");
    QTest::addColumn<int>("mode");

    QTest::newRow("HL, stored mode 1") << 0 << 1 << 0;
    QTest::newRow("HV") << 1 << 0 << 0;
    QTest::newRow("strength, stored mode 0") << 7 << 0 << 1;
    QTest::newRow("strength, stored mode 1") << 7 << 1 << 1;
}

void TestCore::loadDerivesModeFromTheScale()
{
    QFETCH(int, hs);
    QFETCH(int, storedMode);
    QFETCH(int, mode);
    auto state = freshState();
    TDataGroup &group = addGroup(*state, {400.0f, 500.0f}, uint8_t(hs));
    group.Setting.Mode = uint8_t(storedMode);
    state->CurGroup = 1;
    LoadCurGroup(*state);
    QCOMPARE(int(state->CurData.Setting.Mode), mode);
    QCOMPARE(int(state->GroupBuffer[1].Setting.Mode), storedMode);
}

void TestCore::loadConvertsIntoTheScaleAndLeavesTheBufferAlone()
{
    auto state = freshState();
    addGroup(*state, {400.0f, 500.0f});            // HL
    addGroup(*state, {509.9f, 510.0f, 600.0f}, 3); // probe D, Steel, HRC
    addGroup(*state, {400.0f, 522.0f, 349.9f}, 7); // strength, Mild Steel
    const auto buffer = state->GroupBuffer;

    state->CurGroup = 1;
    LoadCurGroup(*state);
    QCOMPARE(state->CurData.Values[1], 400.0f);
    QCOMPARE(state->CurData.Values[2], 500.0f);

    state->CurGroup = 2;
    LoadCurGroup(*state);
    QCOMPARE(state->CurData.Count, uint8_t(3));
    QVERIFY(!state->CurData.HasResult[1]); // 509.9 HL: below the curve's range
    QCOMPARE(state->CurData.Values[2], 20.00229f);
    QCOMPARE(state->CurData.Values[3], 34.5029f);

    state->CurGroup = 3;
    LoadCurGroup(*state);
    QCOMPARE(state->CurData.Values[1], 455.17816f);
    QCOMPARE(state->CurData.Values[2], 780.0672f);
    QVERIFY(!state->CurData.HasResult[3]); // 349.9 HL: below the curve's range

    QVERIFY(state->GroupBuffer == buffer);
}

void TestCore::showingTwiceGivesIdenticalWorkingCopies()
{
    auto state = freshState();
    addGroup(*state, {300.0f, 500.0f, 890.0f}, 1);
    state->CurGroup = 1;
    LoadCurGroup(*state);
    const TDataGroup first = state->CurData;
    LoadCurGroup(*state);
    QVERIFY(state->CurData == first);
    QCOMPARE(first.Values[3], 954.9527f);
}

namespace {

// The group of just the readings of `shown` that have a result, in HL: its statistics are what
// the shown group's must be.
TDataGroup readingsWithAResult(const TDataGroup &shown)
{
    TDataGroup only;
    for (int k = 1; k <= shown.Count; ++k) {
        if (shown.HasResult[std::size_t(k)])
            only.Values[std::size_t(++only.Count)] = shown.Values[std::size_t(k)];
    }
    return MakeShownGroup(only, BuiltInCurves());
}

} // namespace

void TestCore::readingsOutsideTheCurveHaveNoResult_data()
{
    QTest::addColumn<int>("dev");
    QTest::addColumn<int>("mat");
    QTest::addColumn<int>("hs");
    QTest::addColumn<QList<float>>("readings");
    QTest::addColumn<QString>("results"); // 1: reading k has a result
    QTest::addColumn<QString>("rangeNote");
    QTest::addColumn<QString>("curveNote");

    const QString none;
    // Probe D (0), Steel (0), HRC (3): curve 3 converts from 510 to 890 HL.
    QTest::newRow("all in range") << 0 << 0 << 3 << QList<float> {510.0f, 600.0f, 890.0f}
                                  << QString("111") << none << none;
    QTest::newRow("one below")
            << 0 << 0 << 3 << QList<float> {509.9f, 600.0f, 700.0f} << QString("011")
            << QString("2 of 3 readings inside the range of the HRC curve (510-890 HL)") << none;
    QTest::newRow("one above")
            << 0 << 0 << 3 << QList<float> {600.0f, 890.1f, 700.0f} << QString("101")
            << QString("2 of 3 readings inside the range of the HRC curve (510-890 HL)") << none;
    QTest::newRow("all outside")
            << 0 << 0 << 3 << QList<float> {300.0f, 509.9f} << QString("00")
            << QString("0 of 2 readings inside the range of the HRC curve (510-890 HL)") << none;
    QTest::newRow("one reading") << 0 << 0 << 3 << QList<float> {600.0f} << QString("1") << none
                                 << none;
    QTest::newRow("two readings, one outside")
            << 0 << 0 << 3 << QList<float> {600.0f, 500.0f} << QString("10")
            << QString("1 of 2 readings inside the range of the HRC curve (510-890 HL)") << none;
    // Probe E (6), Steel, HV: curve 19 converts from 500 HL, where its data start.
    QTest::newRow("curve 19 at 499.9 and 500.0")
            << 6 << 0 << 1 << QList<float> {499.9f, 500.0f} << QString("01")
            << QString("1 of 2 readings inside the range of the HV curve (500-880 HL)") << none;
    // Strength (scale 7) of Mild Steel (0): 350 to 522 HL.
    QTest::newRow("strength")
            << 0 << 0 << 7 << QList<float> {349.9f, 400.0f, 522.0f, 522.1f} << QString("0110")
            << QString("2 of 4 readings inside the range of the σb curve (350-522 HL)") << none;
    QTest::newRow("HL group") << 0 << 0 << 0 << QList<float> {100.0f, 999.0f} << QString("11")
                              << none << none;
    // Probe G (4), GC. Iron (3), HB (2): listed, no coefficients on this PC.
    QTest::newRow("curve missing here")
            << 4 << 3 << 2 << QList<float> {350.0f, 1000.0f} << QString("11") << none
            << QString("No HB curve for probe G, GC. Iron on this PC: values in HL");
    // Probe D, Steel, HRA (6): the tables list no curve at all.
    QTest::newRow("curve not listed")
            << 0 << 0 << 6 << QList<float> {600.0f} << QString("1") << none
            << QString("No HRA curve for probe D, Steel: values in HL");
    // Material 9 has no English name: it goes by its number.
    QTest::newRow("curve not listed, material 9")
            << 0 << 9 << 1 << QList<float> {600.0f} << QString("1") << none
            << QString("No HV curve for probe D, material 9: values in HL");
}

void TestCore::readingsOutsideTheCurveHaveNoResult()
{
    QFETCH(int, dev);
    QFETCH(int, mat);
    QFETCH(int, hs);
    QFETCH(QList<float>, readings);
    QFETCH(QString, results);

    TDataGroup record;
    record.Setting.Dev = uint8_t(dev);
    record.Setting.Mat = uint8_t(mat);
    record.Setting.HS = uint8_t(hs);
    record.Count = uint8_t(readings.size());
    for (int k = 1; k <= readings.size(); ++k)
        record.Values[std::size_t(k)] = readings[k - 1];
    const TDataGroup shown = MakeShownGroup(record, BuiltInCurves());

    const TTestSetting &s = shown.Setting;
    int withResult = 0;
    for (int k = 1; k <= readings.size(); ++k) {
        const bool has = results[k - 1] == QLatin1Char('1');
        withResult += has ? 1 : 0;
        QCOMPARE(shown.HasResult[std::size_t(k)], has);
        const float expected
                = shown.ShownInHL() || hs == 0
                          ? readings[k - 1]
                          : BuiltInCurves().Convert(s.Mode, s.Dev, s.Mat, s.HS, readings[k - 1]);
        if (has)
            QCOMPARE(shown.Values[std::size_t(k)], expected);
        // Limits hold a reading only when it has a result in the group's own scale.
        QCOMPARE(LimitsApply(shown, k), has && !shown.ShownInHL());
    }
    QCOMPARE(int(shown.WithResult), withResult);
    QCOMPARE(shown.HasStatistics(), withResult >= 1);
    QCOMPARE(shown.HasStdDev(), withResult >= 2);
    // The statistics are those of the readings with a result alone: no reading without one
    // enters them as a 0.
    const TDataGroup only = readingsWithAResult(shown);
    QCOMPARE(shown.Average, only.Average);
    QCOMPARE(shown.StdDev, only.StdDev);
    QCOMPARE(shown.Maximum, only.Maximum);
    QCOMPARE(shown.Minimum, only.Minimum);

    QTEST(QString::fromStdString(English(RangeNote(shown))), "rangeNote");
    QTEST(QString::fromStdString(English(CurveNote(shown))), "curveNote");
    QCOMPARE(QString::fromStdString(English(LimitsNote(shown))),
             shown.ShownInHL() ? QStringLiteral("Limits do not apply: values in HL") : QString());
}

void TestCore::operatorCurveConvertsInItsOwnRange()
{
    CurveSet curves;
    // Curve 42 (probe G, GC. Iron, HB) from the operator, converting from 400 to 600 HL only.
    QVERIFY(curves.Install("lab.csv", "curve 42, coefficients, 400, 600, 0, 0.3, 0, 0, 0\n")
                    .empty());
    TDataGroup record;
    record.Setting.Dev = 4;
    record.Setting.Mat = 3;
    record.Setting.HS = 2;
    record.Count = 3;
    record.Values[1] = 350.0f;
    record.Values[2] = 450.0f;
    record.Values[3] = 600.0f;
    const TDataGroup shown = MakeShownGroup(record, curves);
    QCOMPARE(shown.Curve, TCurveUse::Operator);
    QVERIFY(!shown.HasResult[1]);
    QVERIFY(shown.HasResult[2] && shown.HasResult[3]);
    QCOMPARE(shown.Values[2], 135.0f);
    QCOMPARE(shown.Average, (135.0f + 180.0f) / 2.0f);
    QCOMPARE(QString::fromStdString(English(RangeNote(shown))),
             QStringLiteral("2 of 3 readings inside the range of the HB curve (400-600 HL)"));
    QCOMPARE(QString::fromStdString(English(CurveNote(shown))),
             QStringLiteral("HB curve for probe G, GC. Iron: operator curve, lab.csv line 1"));
}

void TestCore::convertsCalendarDatesToDayCounts()
{
    QCOMPARE(DateToDays(1899, 12, 30), 0.0);
    QCOMPARE(DateToDays(1900, 1, 1), 2.0);
    QCOMPARE(DateToDays(2007, 12, 31), 39447.0);
    QVERIFY(DaysToDate(39447.75) == (TCalendarDate {2007, 12, 31}));
    QCOMPARE(DatePart(39447.75), 39447.0);
    QVERIFY(IsValidDate(2008, 2, 29));
    QVERIFY(!IsValidDate(2007, 2, 29));
    QVERIFY(!IsValidDate(2007, 4, 31));
    QVERIFY(!IsValidDate(2007, 13, 1));
    QVERIFY(!IsValidDate(2007, 0, 1));
    QCOMPARE(DatePart(TodayDays()), TodayDays());
    QVERIFY(NowDays() >= TodayDays() && NowDays() < TodayDays() + 1.0);
}

void TestCore::groupWithoutCurveOnThisPcStaysInHL()
{
    // Probe G (4), GC. Iron (3), HB (2): the tables list curve 42, but this PC has no
    // coefficients for it. Strength material 1 (High-Carbon) has none either.
    auto state = freshState();
    TDataGroup &iron = addGroup(*state, {350.5f, 420.0f, 480.25f}, 2);
    iron.Setting.Dev = 4;
    iron.Setting.Mat = 3;
    TDataGroup &strength = addGroup(*state, {560.0f, 600.0f}, 7);
    strength.Setting.Mat = 1;
    addGroup(*state, {400.0f, 500.0f}, 2); // probe D, Steel, HB: curve 2
    const auto buffer = state->GroupBuffer;

    state->CurGroup = 1;
    LoadCurGroup(*state);
    QVERIFY(state->CurData.ShownInHL());
    QCOMPARE(state->CurData.Setting.HS, uint8_t(2));
    QCOMPARE(state->CurData.Count, uint8_t(3));
    QCOMPARE(state->CurData.Values[1], 350.5f);
    QCOMPARE(state->CurData.Values[2], 420.0f);
    QCOMPARE(state->CurData.Values[3], 480.25f);
    QCOMPARE(state->CurData.Minimum, 350.5f);
    QCOMPARE(state->CurData.Maximum, 480.25f);

    state->CurGroup = 2;
    LoadCurGroup(*state);
    QVERIFY(state->CurData.ShownInHL());
    QCOMPARE(state->CurData.Setting.Mode, uint8_t(1));
    QCOMPARE(state->CurData.Values[1], 560.0f);
    QCOMPARE(state->CurData.Values[2], 600.0f);

    // A group whose curve this PC has is converted, and the marker is cleared again.
    state->CurGroup = 3;
    LoadCurGroup(*state);
    QVERIFY(!state->CurData.ShownInHL());
    QVERIFY(state->CurData.Values[1] > 120.0f && state->CurData.Values[1] < 140.0f);
    QVERIFY(state->CurData.Values[2] > 205.0f && state->CurData.Values[2] < 220.0f);

    // The buffer records are untouched and never carry the marker.
    QVERIFY(state->GroupBuffer == buffer);
    for (int g = 1; g <= 3; ++g)
        QVERIFY(!state->GroupBuffer[std::size_t(g)].ShownInHL());
}

void TestCore::valuesArePrintedAndJudgedRoundedHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("printed");
    QTest::newRow("171.94885") << double(171.94885f) << "171.9";
    QTest::newRow("halfway up") << 23.25 << "23.3";
    QTest::newRow("halfway up from an even tenth") << 0.25 << "0.3";
    QTest::newRow("halfway down") << -23.25 << "-23.3";
    QTest::newRow("below halfway") << double(23.05f) << "23.0";
    QTest::newRow("a hair below zero") << -0.04 << "0.0";
    QTest::newRow("a thousand") << 999.95 << "1000.0";
    QTest::newRow("negative") << -1.96 << "-2.0";
}

// One rounding for every printed value, and the limits judged on the printed value and the
// printed limits: a value shown as a limit is inside it, one a tenth beyond it is outside.
void TestCore::valuesArePrintedAndJudgedRoundedHalfAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(QString, printed);
    QCOMPARE(QString::fromStdString(ShownNumber(value)), printed);
    const float v = float(value);
    const float limit = printed.toFloat();
    QVERIFY(!OutsideLimits(v, limit, limit));
    QVERIFY(OutsideLimits(v, limit + 0.1f, limit + 1.0f));
    QVERIFY(OutsideLimits(v, limit - 1.0f, limit - 0.1f));
}

QTEST_APPLESS_MAIN(TestCore)
#include "tst_core.moc"
