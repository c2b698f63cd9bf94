#include <CurrentGroup.h>
#include <DateTime.h>
#include <MainState.h>

#include <QTest>

#include <initializer_list>
#include <memory>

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

    void computesStatisticsInSinglePrecision_data();
    void computesStatisticsInSinglePrecision();

    void loadDerivesModeFromTheScale_data();
    void loadDerivesModeFromTheScale();
    void loadConvertsIntoTheScaleAndLeavesTheBufferAlone();
    void showingTwiceGivesIdenticalWorkingCopies();
    void zerosFromConversionCountInTheStatistics();

    void convertsCalendarDatesToDayCounts();

    void groupWithoutCurveOnThisPcStaysInHL();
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
    QTest::newRow("one value: its own deviation")
            << QList<float> {432.0f} << 432.0f << 432.0f << 432.0f << 432.0f;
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

    float average = -1, stdDev = -1, maximum = -1, minimum = -1;
    CalcStatistics(group, average, stdDev, maximum, minimum);
    QTEST(average, "average");
    QTEST(stdDev, "stdDev");
    QTEST(maximum, "maximum");
    QTEST(minimum, "minimum");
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
    QCOMPARE(state->CurData.Values[1], 0.0f);
    QCOMPARE(state->CurData.Values[2], 20.00229f);
    QCOMPARE(state->CurData.Values[3], 34.5029f);

    state->CurGroup = 3;
    LoadCurGroup(*state);
    QCOMPARE(state->CurData.Values[1], 455.17816f);
    QCOMPARE(state->CurData.Values[2], 780.0672f);
    QCOMPARE(state->CurData.Values[3], 0.0f);

    QVERIFY(state->GroupBuffer == buffer);
}

void TestCore::showingTwiceGivesIdenticalWorkingCopies()
{
    auto state = freshState();
    addGroup(*state, {300.0f, 500.0f, 890.0f}, 1);
    state->CurGroup = 1;
    LoadCurGroup(*state);
    CalcStatistics(state->CurData, state->CurData.Average, state->CurData.StdDev,
                   state->CurData.Maximum, state->CurData.Minimum);
    const TDataGroup first = state->CurData;
    LoadCurGroup(*state);
    CalcStatistics(state->CurData, state->CurData.Average, state->CurData.StdDev,
                   state->CurData.Maximum, state->CurData.Minimum);
    QVERIFY(state->CurData == first);
    QCOMPARE(first.Values[3], 954.9527f);
}

void TestCore::zerosFromConversionCountInTheStatistics()
{
    TDataGroup group;
    group.Count = 3;
    group.Values[1] = 0.0f;
    group.Values[2] = 250.0f;
    group.Values[3] = 260.0f;
    float average, stdDev, maximum, minimum;
    CalcStatistics(group, average, stdDev, maximum, minimum);
    QCOMPARE(minimum, 0.0f);
    QCOMPARE(average, 170.0f);
    QCOMPARE(maximum, 260.0f);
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
    QVERIFY(state->CurData.ShownInHL);
    QCOMPARE(state->CurData.Setting.HS, uint8_t(2));
    QCOMPARE(state->CurData.Count, uint8_t(3));
    QCOMPARE(state->CurData.Values[1], 350.5f);
    QCOMPARE(state->CurData.Values[2], 420.0f);
    QCOMPARE(state->CurData.Values[3], 480.25f);
    CalcStatistics(state->CurData, state->CurData.Average, state->CurData.StdDev,
                   state->CurData.Maximum, state->CurData.Minimum);
    QCOMPARE(state->CurData.Minimum, 350.5f);
    QCOMPARE(state->CurData.Maximum, 480.25f);

    state->CurGroup = 2;
    LoadCurGroup(*state);
    QVERIFY(state->CurData.ShownInHL);
    QCOMPARE(state->CurData.Setting.Mode, uint8_t(1));
    QCOMPARE(state->CurData.Values[1], 560.0f);
    QCOMPARE(state->CurData.Values[2], 600.0f);

    // A group whose curve this PC has is converted, and the marker is cleared again.
    state->CurGroup = 3;
    LoadCurGroup(*state);
    QVERIFY(!state->CurData.ShownInHL);
    QVERIFY(state->CurData.Values[1] > 120.0f && state->CurData.Values[1] < 140.0f);
    QVERIFY(state->CurData.Values[2] > 205.0f && state->CurData.Values[2] < 220.0f);

    // The buffer records are untouched and never carry the marker.
    QVERIFY(state->GroupBuffer == buffer);
    for (int g = 1; g <= 3; ++g)
        QVERIFY(!state->GroupBuffer[std::size_t(g)].ShownInHL);
}

QTEST_APPLESS_MAIN(TestCore)
#include "tst_core.moc"
