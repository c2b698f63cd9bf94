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
// Each call to the replaced operator new below adds one here. A test reads the counter before and
// after a call and takes the difference. The counter is atomic, so increments from any thread are
// not lost.
std::atomic<long> g_allocations {0};
} // namespace

// This replaces the global allocation function for the whole test program. Allocations through
// plain new, including those the standard containers and strings make through std::allocator, pass
// through the counter.
void *operator new(std::size_t size)
{
    ++g_allocations;
    // A request for zero bytes still asks malloc for one byte, so new never hands back null for an
    // empty object. When malloc fails, the function throws std::bad_alloc, as a replaced operator
    // new must.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory comes from malloc in operator new, so both forms of delete give it back with free.
void operator delete(void *p) noexcept
{
    std::free(p);
}

// The sized form ignores the size, because free needs none.
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// A group of HL readings in scale hs.
TDataGroup groupOf(std::initializer_list<float> values, uint8_t hs = 0, uint8_t state_ = 1)
{
    TDataGroup group;
    // The state defaults to 1. In countsOnlyUnsavedGroupsUpToGroupCount, a group with state 1
    // counts as unsaved and one with state 2 does not.
    group.State = state_;
    group.Count = uint8_t(values.size());
    group.Setting.HS = hs;
    // Readings are numbered from 1, as everywhere in these tests: reading k goes into Values[k],
    // and Values[0] keeps its default.
    int k = 1;
    for (float v : values)
        group.Values[std::size_t(k++)] = v;
    return group;
}

// Puts a group of HL readings into the buffer as a live group would enter it.
void addGroup(MainState &state, std::initializer_list<float> values, uint8_t hs = 0,
              uint8_t state_ = 1)
{
    // On failure, QVERIFY returns only from this helper. The calling test then carries on with one
    // group fewer.
    QVERIFY(state.Buffer.Append(groupOf(values, hs, state_), TGroupOrigin::Live));
}

// The buffer's groups as they are now, to compare with later.
std::vector<TDataGroup> recordsOf(const MainState &state)
{
    std::vector<TDataGroup> records;
    // Group numbers run from 1 to Count(), the same numbering that Group, Info, PutOnShow and
    // TakeOut take.
    for (uint16_t n = 1; n <= state.Buffer.Count(); ++n)
        records.push_back(state.Buffer.Group(n));
    return records;
}

// What a buffer told, one line per event.
class HeardEvents : public BufferEvents
{
public:
    // Events are appended in the order the buffer tells them, so a test compares both the events
    // and their order.
    QStringList heard;

    void GroupsEntered(uint16_t first, uint16_t last, TGroupOrigin origin) override
    {
        // The array is indexed by the origin's integer value, so its order has to follow the order
        // of TGroupOrigin's enumerators.
        static const char *const origins[] = {"live", "download", "load", "restore"};
        heard << QStringLiteral("entered %1-%2 %3").arg(first).arg(last).arg(origins[int(origin)]);
    }
    void DownloadAnnounced() override { heard << "announced"; }
    void DownloadEnded() override { heard << "download ended"; }
    void SavedStatesChanged() override { heard << "saved"; }
    void Cleared() override { heard << "cleared"; }
    void GroupTakenOut(uint16_t group) override
    {
        heard << QStringLiteral("taken out %1").arg(group);
    }
    void ShownGroupChanged() override { heard << "shown"; }
};

using BufferSteps = std::function<void(GroupBuffer &)>;

// The state lives on the heap, and InitMainState gives it the defaults that
// startsWithEmptyBufferAndDefaultLimits checks.
std::unique_ptr<MainState> freshState()
{
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    return state;
}

} // namespace

// Registers BufferSteps as a metatype, so a QTest data column can hold it and QFETCH can read it
// back.
Q_DECLARE_METATYPE(BufferSteps)

class TestCore : public QObject
{
    Q_OBJECT

private slots:
    void startsWithEmptyBufferAndDefaultLimits();
    void acceptsThe1500thGroupAndRefusesTheNext();
    void eachChangeOfTheBufferIsToldOnce_data();
    void eachChangeOfTheBufferIsToldOnce();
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
    QCOMPARE(state->Buffer.Count(), uint16_t(0));
    QCOMPARE(state->Buffer.Shown(), uint16_t(0));
    QCOMPARE(state->Buffer.ShownGroup().Count, uint8_t(0));
    QCOMPARE(state->Buffer.Unsaved(), uint16_t(0));
    QCOMPARE(state->LimitOn, false);
    // The default limits are 0 to 3000, and they start switched off.
    QCOMPARE(state->UpperLimit, 3000.0f);
    QCOMPARE(state->LowerLimit, 0.0f);
    TTestSetting expected;
    expected.Num = 3;
    // The expected setting is a default TTestSetting with only Num set to 3.
    QVERIFY(state->CurSetting == expected);

    // A second start gives the same values, whatever the first run left behind.
    state->UpperLimit = 500.0f;
    // These changes to the first state must not reach the second one, which shows that
    // InitMainState sets every value rather than keeping what it finds.
    state->LimitOn = true;
    state->CurSetting.Dir = 4;
    auto again = freshState();
    QCOMPARE(again->UpperLimit, 3000.0f);
    QVERIFY(again->CurSetting == expected);
}

void TestCore::acceptsThe1500thGroupAndRefusesTheNext()
{
    auto state = freshState();
    // Appends 1499 empty groups, so the group appended next is number 1500 and fills the buffer.
    for (int i = 1; i < 1500; ++i)
        QVERIFY(state->Buffer.Append(TDataGroup {}, TGroupOrigin::Live));
    const TDataGroup last = groupOf({400.0f, 410.0f});
    QVERIFY(state->Buffer.Append(last, TGroupOrigin::Live));
    QVERIFY(state->Buffer.Full());
    state->Buffer.PutOnShow(1500);

    // Once the buffer is full, both forms of Append refuse. The live form returns false, and the
    // list form returns how many groups entered, here 0. Neither changes the count, the group on
    // show or group 1500.
    QVERIFY(!state->Buffer.Append(groupOf({500.0f}), TGroupOrigin::Live));
    QCOMPARE(state->Buffer.Append({{groupOf({500.0f}), TGroupInfo {}}}, TGroupOrigin::Load),
             uint16_t(0));
    QCOMPARE(state->Buffer.Count(), uint16_t(1500));
    QCOMPARE(state->Buffer.Room(), uint16_t(0));
    QCOMPARE(state->Buffer.Shown(), uint16_t(1500));
    QVERIFY(state->Buffer.Group(1500) == last);
}

void TestCore::eachChangeOfTheBufferIsToldOnce_data()
{
    // Each row starts from a buffer of two live groups, the second on show, nothing heard yet.
    QTest::addColumn<BufferSteps>("steps");
    QTest::addColumn<QStringList>("heard");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shown");

    const TDataGroup g = groupOf({400.0f});
    // The live group enters as number 3, and its event comes before the one for PutOnShow: each
    // step is told once, in the order of the calls.
    QTest::newRow("a live group") << BufferSteps([g](GroupBuffer &b) {
        b.Append(g, TGroupOrigin::Live);
        b.PutOnShow(b.Count());
    }) << QStringList {"entered 3-3 live", "shown"}
                                  << 3 << 3;
    // A load of two groups is told as one event covering 3-4. It leaves group 2 on show.
    QTest::newRow("a load of two") << BufferSteps([g](GroupBuffer &b) {
        b.Append({{g, {}}, {g, {}}}, TGroupOrigin::Load);
    }) << QStringList {"entered 3-4 load"}
                                   << 4 << 2;
    QTest::newRow("a restore") << BufferSteps([g](GroupBuffer &b) {
        b.Append({{g, {}}}, TGroupOrigin::Restore);
    }) << QStringList {"entered 3-3 restore"}
                               << 3 << 2;
    // A load of an empty list tells nothing at all.
    QTest::newRow("nothing to load") << BufferSteps([](GroupBuffer &b) {
        b.Append(std::vector<std::pair<TDataGroup, TGroupInfo>> {}, TGroupOrigin::Load);
    }) << QStringList {} << 2 << 2;
    QTest::newRow("a save") << BufferSteps([](GroupBuffer &b) { b.MarkSaved(1, {}); })
                            << QStringList {"saved"} << 2 << 2;
    // Marking group 3 as saved in a buffer of two groups changes nothing, so nothing is told.
    QTest::newRow("a save of no group")
            << BufferSteps([](GroupBuffer &b) { b.MarkSaved(3, {}); }) << QStringList {} << 2 << 2;
    QTest::newRow("clear") << BufferSteps([](GroupBuffer &b) { b.Clear(); })
                           << QStringList {"cleared"} << 0 << 0;
    // After Clear, each filled download slot is told as its own event, and EndDownload(2) leaves
    // two groups. Nothing is on show until PutOnShow(1).
    QTest::newRow("a download") << BufferSteps([g](GroupBuffer &b) {
        b.Clear();
        b.AnnounceDownload(2);
        b.FillDownloadSlot(1, g);
        b.FillDownloadSlot(2, g);
        b.EndDownload(2);
        b.PutOnShow(1);
    }) << QStringList {"cleared",
                       "announced",
                       "entered 1-1 download",
                       "entered 2-2 download",
                       "download ended",
                       "shown"} << 2
                                << 1;
    // Three groups are announced, but slot 4 lies beyond the announcement and is refused.
    // EndDownload(1) then leaves a single group.
    QTest::newRow("a download cut short") << BufferSteps([g](GroupBuffer &b) {
        b.Clear();
        b.AnnounceDownload(3);
        b.FillDownloadSlot(1, g);
        QVERIFY(!b.FillDownloadSlot(4, g));
        b.EndDownload(1);
        b.PutOnShow(1);
    }) << QStringList {"cleared", "announced", "entered 1-1 download", "download ended", "shown"}
                                          << 1 << 1;
    // Taking out group 1 moves the group on show from number 2 to number 1. It is still the same
    // group, so no "shown" event is told.
    QTest::newRow("a group before the one on show taken out")
            << BufferSteps([](GroupBuffer &b) { b.TakeOut(1); }) << QStringList {"taken out 1"} << 1
            << 1;
    // Taking out the group on show leaves nothing on show (number 0), and that change is told.
    QTest::newRow("the group on show taken out")
            << BufferSteps([](GroupBuffer &b) { b.TakeOut(2); })
            << QStringList {"taken out 2", "shown"} << 1 << 0;
    QTest::newRow("another group on show") << BufferSteps([](GroupBuffer &b) { b.PutOnShow(1); })
                                           << QStringList {"shown"} << 2 << 1;
    // Setting the curves tells "shown", because the copy on show is built from the curves. The
    // group number stays 2.
    QTest::newRow("other curves") << BufferSteps(
            [](GroupBuffer &b) { b.SetCurves(BuiltInCurves()); })
                                  << QStringList {"shown"} << 2 << 2;
    // Scrolling the readouts changes only ShownLast on the copy on show, and that is told to no
    // listener.
    QTest::newRow("readouts scrolled")
            << BufferSteps([](GroupBuffer &b) { b.SetShownLast(1); }) << QStringList {} << 2 << 2;
}

void TestCore::eachChangeOfTheBufferIsToldOnce()
{
    QFETCH(BufferSteps, steps);
    QFETCH(QStringList, heard);
    auto state = freshState();
    addGroup(*state, {400.0f, 500.0f});
    addGroup(*state, {450.0f});
    // The setup groups are put on show before any listener is added, so the setup's own events are
    // not heard.
    state->Buffer.PutOnShow(2);
    HeardEvents first;
    HeardEvents second;
    state->Buffer.AddListener(first);
    // Two listeners are added, and each must hear the same events once, not only the first one
    // added.
    state->Buffer.AddListener(second);

    steps(state->Buffer);
    QCOMPARE(first.heard, heard);
    QCOMPARE(second.heard, heard);
    QTEST(int(state->Buffer.Count()), "count");
    QTEST(int(state->Buffer.Shown()), "shown");
    // The group on show is always the one its number names, as MakeShownGroup builds it.
    if (state->Buffer.Shown() > 0) {
        TDataGroup shown = state->Buffer.ShownGroup();
        // ShownLast is reset before the comparison, so that a scroll position set on the copy on
        // show does not count as a difference from a copy freshly built by MakeShownGroup.
        shown.ShownLast = 0;
        QVERIFY(shown
                == MakeShownGroup(state->Buffer.Group(state->Buffer.Shown()), BuiltInCurves()));
    } else {
        QCOMPARE(state->Buffer.ShownGroup().Count, uint8_t(0));
    }

    // A listener removed hears nothing more.
    state->Buffer.RemoveListener(first);
    // After RemoveListener, this Clear reaches only the second listener. The first listener's list
    // must stay exactly as it was after the steps.
    state->Buffer.Clear();
    QCOMPARE(first.heard, heard);
    QCOMPARE(second.heard.last(), QString("cleared"));
}

void TestCore::countsOnlyUnsavedGroupsUpToGroupCount()
{
    auto state = freshState();
    for (int i = 1; i <= 300; ++i)
        addGroup(*state, {400.0f}, 0, i == 260 ? 1 : 2);
    QCOMPARE(state->Buffer.Unsaved(), uint16_t(1));

    // Marking group 260 as saved, with empty info, drops the unsaved count to 0. A new live group
    // with the default state 1 brings it back to 1.
    state->Buffer.MarkSaved(260, {});
    QCOMPARE(state->Buffer.Unsaved(), uint16_t(0));
    addGroup(*state, {400.0f});
    QCOMPARE(state->Buffer.Unsaved(), uint16_t(1));
    // Taking out group 301, the only unsaved group, brings the unsaved count back to 0.
    state->Buffer.TakeOut(301);
    QCOMPARE(state->Buffer.Unsaved(), uint16_t(0));
}

void TestCore::aGroupEntersTheBufferWithNothingRecordedBesideItButItsRecordNumber()
{
    auto state = freshState();
    // What earlier groups left in the slots.
    TGroupInfo saved;
    // Info loaded with a group stays with that group's slot. All three loaded slots carry the same
    // info here.
    saved.Part = "4711-B";
    saved.SavedAt = "2024-03-01T10:00:00Z";
    saved.Record = 9;
    QCOMPARE(state->Buffer.Append({{groupOf({400.0f}), saved},
                                   {groupOf({400.0f}), saved},
                                   {groupOf({400.0f}), saved}},
                                  TGroupOrigin::Load),
             uint16_t(3));
    QVERIFY(state->Buffer.Info(2) == saved);
    // The slots still hold the loaded info after Clear. The next live group entering slot 1 must
    // show none of it.
    state->Buffer.Clear();
    // A live group: nothing recorded.
    addGroup(*state, {400.0f});
    QVERIFY(state->Buffer.Info(1) == TGroupInfo {});
    // A download's record n knows its number in the instrument's file, and nothing else.
    state->Buffer.Clear();
    // Announcing 3 groups fits in the empty buffer, so nothing is told back: 0.
    QCOMPARE(state->Buffer.AnnounceDownload(3), uint16_t(0));
    for (uint16_t n = 1; n <= 3; ++n)
        QVERIFY(state->Buffer.FillDownloadSlot(n, groupOf({500.0f})));
    for (uint16_t n = 1; n <= 3; ++n) {
        TGroupInfo expected;
        expected.Record = n;
        QVERIFY(state->Buffer.Info(n) == expected);
    }
    // The group on show's.
    QVERIFY(state->Buffer.ShownInfo() == TGroupInfo {});
    state->Buffer.PutOnShow(2);
    QCOMPARE(state->Buffer.ShownInfo().Record, uint16_t(2));
    // Group 4 does not exist among the three, so nothing is on show: Shown() becomes 0 and
    // ShownInfo() is the default.
    state->Buffer.PutOnShow(4);
    QCOMPARE(state->Buffer.Shown(), uint16_t(0));
    QVERIFY(state->Buffer.ShownInfo() == TGroupInfo {});
    // A header announcing more than the buffer holds: the rest is told back.
    state->Buffer.Clear();
    // 1600 announced minus the 1500 the buffer can hold leaves 100 told back. The buffer is filled
    // to kMaxGroups.
    QCOMPARE(state->Buffer.AnnounceDownload(1600), uint16_t(100));
    QCOMPARE(state->Buffer.Count(), uint16_t(kMaxGroups));
}

void TestCore::appendingALiveGroupAllocatesNothing()
{
    auto state = freshState();
    // A slot that held a saved group's identification, long enough to live on the heap.
    const std::string text(200, 'x');
    const TGroupInfo saved {text, text, text, text, text, text, 1};
    // Loading with that info and then clearing leaves slot 1 as a slot that has held heap-backed
    // text, which is the slot the live group reuses.
    state->Buffer.Append({{groupOf({400.0f}), saved}}, TGroupOrigin::Load);
    state->Buffer.Clear();
    // Told to a listener, as in a run.
    HeardEvents listener;
    // The listener's list is given room in advance, before the counting starts.
    listener.heard.reserve(4);
    state->Buffer.AddListener(listener);
    const TDataGroup group = groupOf({400.0f});
    // The counted window covers only the live Append and the event it tells the listener.
    const long before = g_allocations.load();
    state->Buffer.Append(group, TGroupOrigin::Live);
    const long allocated = g_allocations.load() - before;
    state->Buffer.RemoveListener(listener);
    QCOMPARE(allocated, 0L);
    // Outside the counted window, the checks confirm that the reused slot's info ended up empty,
    // its SavedAt included.
    state->Buffer.PutOnShow(state->Buffer.Count());
    QVERIFY(state->Buffer.Info(1).Empty());
    QVERIFY(state->Buffer.Info(1).SavedAt.empty());
}

void TestCore::clearKeepsTheRecordsButForgetsThem()
{
    auto state = freshState();
    addGroup(*state, {400.0f, 500.0f});
    addGroup(*state, {450.0f});
    state->Buffer.PutOnShow(2);

    // Clear forgets the groups: both the count and the group on show drop to 0.
    state->Buffer.Clear();
    QCOMPARE(state->Buffer.Count(), uint16_t(0));
    QCOMPARE(state->Buffer.Shown(), uint16_t(0));
    QCOMPARE(state->Buffer.ShownGroup().Count, uint8_t(0));
    // Group 1 is read back as an empty group (Count 0) once it has been forgotten.
    QCOMPARE(state->Buffer.Group(1).Count, uint8_t(0));
    QCOMPARE(state->Buffer.Unsaved(), uint16_t(0));
}

void TestCore::computesStatisticsInSinglePrecision_data()
{
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<float>("average");
    QTest::addColumn<float>("stdDev");
    QTest::addColumn<float>("maximum");
    QTest::addColumn<float>("minimum");

    // Worked through for 400 and 500: the average is 450, and sqrt((50² + 50²) / (2 − 1)) =
    // 70.71068. The deviation therefore divides by n − 1.
    QTest::newRow("two values") << QList<float> {400.0f, 500.0f} << 450.0f << 70.71068f << 500.0f
                                << 400.0f;
    // The average is 1516.1 / 3 = 505.36667, computed in float, so the expected values are float
    // constants.
    QTest::newRow("three values") << QList<float> {512.3f, 498.7f, 505.1f} << 505.36667f
                                  << 6.803908f << 512.3f << 498.7f;
    // A single reading has no standard deviation (HasStdDev is false; the field stays 0).
    QTest::newRow("one value: no deviation")
            << QList<float> {432.0f} << 432.0f << 0.0f << 432.0f << 432.0f;
    // For 600, 550 and 500, sqrt((2500 + 0 + 2500) / 2) = 50. The extremes are found wherever they
    // sit in the order of the readings.
    QTest::newRow("maximum first, minimum last")
            << QList<float> {600.0f, 550.0f, 500.0f} << 550.0f << 50.0f << 600.0f << 500.0f;
}

void TestCore::computesStatisticsInSinglePrecision()
{
    QFETCH(QList<float>, values);
    TDataGroup group;
    group.Count = uint8_t(values.size());
    // Reading i of the list goes into Values[i + 1], because the group numbers its readings from
    // 1.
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

    // In scale 0 (HL) and scale 1 (HV), the shown mode is 0 whatever was stored. In scale 7
    // (strength), the shown mode is 1 whatever was stored.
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
    TDataGroup group = groupOf({400.0f, 500.0f}, uint8_t(hs));
    // The stored mode is set after groupOf, which leaves Mode at its default.
    group.Setting.Mode = uint8_t(storedMode);
    state->Buffer.Append(group, TGroupOrigin::Live);
    state->Buffer.PutOnShow(1);
    // The shown copy carries the mode derived from the scale, while group 1 in the buffer keeps
    // the stored mode.
    QCOMPARE(int(state->Buffer.ShownGroup().Setting.Mode), mode);
    QCOMPARE(int(state->Buffer.Group(1).Setting.Mode), storedMode);
}

void TestCore::loadConvertsIntoTheScaleAndLeavesTheBufferAlone()
{
    auto state = freshState();
    addGroup(*state, {400.0f, 500.0f});            // HL
    addGroup(*state, {509.9f, 510.0f, 600.0f}, 3); // probe D, Steel, HRC
    addGroup(*state, {400.0f, 522.0f, 349.9f}, 7); // strength, Mild Steel
    // A snapshot taken before anything is put on show, compared at the end.
    const std::vector<TDataGroup> buffer = recordsOf(*state);

    state->Buffer.PutOnShow(1);
    // An HL group is shown with its readings as they are.
    QCOMPARE(state->Buffer.ShownGroup().Values[1], 400.0f);
    QCOMPARE(state->Buffer.ShownGroup().Values[2], 500.0f);

    state->Buffer.PutOnShow(2);
    QCOMPARE(state->Buffer.ShownGroup().Count, uint8_t(3));
    // With HRC on probe D and Steel, 509.9 lies below 510, so it has no result. 510 and 600
    // convert to 20.00229 and 34.5029.
    QVERIFY(!state->Buffer.ShownGroup().HasResult[1]); // 509.9 HL: below the curve's range
    QCOMPARE(state->Buffer.ShownGroup().Values[2], 20.00229f);
    QCOMPARE(state->Buffer.ShownGroup().Values[3], 34.5029f);

    state->Buffer.PutOnShow(3);
    // As strength of Mild Steel, 400 and 522 convert. 349.9 lies below 350 and has no result.
    QCOMPARE(state->Buffer.ShownGroup().Values[1], 455.17816f);
    QCOMPARE(state->Buffer.ShownGroup().Values[2], 780.0672f);
    QVERIFY(!state->Buffer.ShownGroup().HasResult[3]); // 349.9 HL: below the curve's range

    // Conversion works on the copy on show only: every buffer record still equals the snapshot.
    QVERIFY(recordsOf(*state) == buffer);
}

void TestCore::showingTwiceGivesIdenticalWorkingCopies()
{
    auto state = freshState();
    // Scale 1 (HV) on probe D and Steel, where 890 HL converts to 954.9527.
    addGroup(*state, {300.0f, 500.0f, 890.0f}, 1);
    state->Buffer.PutOnShow(1);
    const TDataGroup first = state->Buffer.ShownGroup();
    state->Buffer.PutOnShow(1);
    // Putting the same group on show again rebuilds an equal copy, all fields compared through
    // operator==.
    QVERIFY(state->Buffer.ShownGroup() == first);
    QCOMPARE(first.Values[3], 954.9527f);
}

namespace {

// The group of just the readings of `shown` that have a result, in HL: its statistics are what
// the shown group's must be.
TDataGroup readingsWithAResult(const TDataGroup &shown)
{
    // The readings that have a result are copied in their order into an HL group, renumbered from
    // 1. Since it is HL, every copied reading has a result, and its statistics serve as the
    // reference.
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

    // Rows with `none` expect that note to come out empty.
    const QString none;
    // Probe D (0), Steel (0), HRC (3): curve 3 converts from 510 to 890 HL.
    QTest::newRow("all in range") << 0 << 0 << 3 << QList<float> {510.0f, 600.0f, 890.0f}
                                  << QString("111") << none << none;
    // The edges are inclusive: 510 and 890 convert in the first row, while 509.9 and 890.1 fall
    // 0.1 outside and have no result.
    QTest::newRow("one below")
            << 0 << 0 << 3 << QList<float> {509.9f, 600.0f, 700.0f} << QString("011")
            << QString("2 of 3 readings inside the range of the HRC curve (510-890 HL)") << none;
    QTest::newRow("one above")
            << 0 << 0 << 3 << QList<float> {600.0f, 890.1f, 700.0f} << QString("101")
            << QString("2 of 3 readings inside the range of the HRC curve (510-890 HL)") << none;
    QTest::newRow("all outside")
            << 0 << 0 << 3 << QList<float> {300.0f, 509.9f} << QString("00")
            << QString("0 of 2 readings inside the range of the HRC curve (510-890 HL)") << none;
    // A single reading in range has a result, and no range note is given.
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
    // A group in HL has a result for every reading, even 100 and 999, and gives neither note.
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
    // The group is built straight from the record with the built-in curves, without a buffer.
    const TDataGroup shown = MakeShownGroup(record, BuiltInCurves());

    const TTestSetting &s = shown.Setting;
    int withResult = 0;
    for (int k = 1; k <= readings.size(); ++k) {
        const bool has = results[k - 1] == QLatin1Char('1');
        withResult += has ? 1 : 0;
        QCOMPARE(shown.HasResult[std::size_t(k)], has);
        // The expected value uses the shown copy's setting, whose Mode MakeShownGroup derived from
        // the scale, rather than the record's. A group kept in HL, or of scale 0, expects the
        // reading unchanged.
        const float expected
                = shown.ShownInHL() || hs == 0
                          ? readings[k - 1]
                          : BuiltInCurves().Convert(s.Mode, s.Dev, s.Mat, s.HS, readings[k - 1]);
        if (has)
            QCOMPARE(shown.Values[std::size_t(k)], expected);
        // Limits hold a reading only when it has a result in the group's own scale.
        QCOMPARE(LimitsApply(shown, k), has && !shown.ShownInHL());
    }
    // WithResult counts the readings with a result. Statistics need one such reading, and a
    // deviation needs two.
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
    // The limits note is given exactly when the group is shown in HL.
    QCOMPARE(QString::fromStdString(English(LimitsNote(shown))),
             shown.ShownInHL() ? QStringLiteral("Limits do not apply: values in HL") : QString());
}

void TestCore::operatorCurveConvertsInItsOwnRange()
{
    // A fresh CurveSet, not BuiltInCurves(), so that only the operator's curve is known for this
    // setting.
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
    // 450 × 0.3 = 135 and 600 × 0.3 = 180. 350 lies below 400 and has no result.
    QCOMPARE(shown.Values[2], 135.0f);
    // The average covers only the two readings with a result: (135 + 180) / 2 = 157.5.
    QCOMPARE(shown.Average, (135.0f + 180.0f) / 2.0f);
    QCOMPARE(QString::fromStdString(English(RangeNote(shown))),
             QStringLiteral("2 of 3 readings inside the range of the HB curve (400-600 HL)"));
    // The curve note names the source file and the line the curve came from.
    QCOMPARE(QString::fromStdString(English(CurveNote(shown))),
             QStringLiteral("HB curve for probe G, GC. Iron: operator curve, lab.csv line 1"));
}

void TestCore::convertsCalendarDatesToDayCounts()
{
    // Day 0 is 1899-12-30, so 1900-01-01 comes two days later and counts as 2.
    QCOMPARE(DateToDays(1899, 12, 30), 0.0);
    QCOMPARE(DateToDays(1900, 1, 1), 2.0);
    QCOMPARE(DateToDays(2007, 12, 31), 39447.0);
    // The fraction .75 is a time of day. DaysToDate ignores it, and DatePart cuts it off to 39447.
    QVERIFY(DaysToDate(39447.75) == (TCalendarDate {2007, 12, 31}));
    QCOMPARE(DatePart(39447.75), 39447.0);
    // 2008 is a leap year and 2007 is not. April has 30 days, and months run from 1 to 12.
    QVERIFY(IsValidDate(2008, 2, 29));
    QVERIFY(!IsValidDate(2007, 2, 29));
    QVERIFY(!IsValidDate(2007, 4, 31));
    QVERIFY(!IsValidDate(2007, 13, 1));
    QVERIFY(!IsValidDate(2007, 0, 1));
    // TodayDays has no fraction, and NowDays falls within today's whole day.
    QCOMPARE(DatePart(TodayDays()), TodayDays());
    QVERIFY(NowDays() >= TodayDays() && NowDays() < TodayDays() + 1.0);
}

void TestCore::groupWithoutCurveOnThisPcStaysInHL()
{
    // Probe G (4), GC. Iron (3), HB (2): the tables list curve 42, but this PC has no
    // coefficients for it. Strength material 1 (High-Carbon) has none either.
    auto state = freshState();
    // Scale 2 on probe G with GC. Iron: this PC has no coefficients for that curve, so the
    // readings stay in HL.
    TDataGroup iron = groupOf({350.5f, 420.0f, 480.25f}, 2);
    iron.Setting.Dev = 4;
    iron.Setting.Mat = 3;
    state->Buffer.Append(iron, TGroupOrigin::Live);
    // Strength for material 1 likewise has no curve here.
    TDataGroup strength = groupOf({560.0f, 600.0f}, 7);
    strength.Setting.Mat = 1;
    state->Buffer.Append(strength, TGroupOrigin::Live);
    addGroup(*state, {400.0f, 500.0f}, 2); // probe D, Steel, HB: curve 2
    const std::vector<TDataGroup> buffer = recordsOf(*state);

    state->Buffer.PutOnShow(1);
    // The copy on show is marked as being in HL but keeps scale 2. Its values and extremes are the
    // raw readings.
    QVERIFY(state->Buffer.ShownGroup().ShownInHL());
    QCOMPARE(state->Buffer.ShownGroup().Setting.HS, uint8_t(2));
    QCOMPARE(state->Buffer.ShownGroup().Count, uint8_t(3));
    QCOMPARE(state->Buffer.ShownGroup().Values[1], 350.5f);
    QCOMPARE(state->Buffer.ShownGroup().Values[2], 420.0f);
    QCOMPARE(state->Buffer.ShownGroup().Values[3], 480.25f);
    QCOMPARE(state->Buffer.ShownGroup().Minimum, 350.5f);
    QCOMPARE(state->Buffer.ShownGroup().Maximum, 480.25f);

    state->Buffer.PutOnShow(2);
    QVERIFY(state->Buffer.ShownGroup().ShownInHL());
    // The shown mode is still derived from the strength scale, even though the values stay in HL.
    QCOMPARE(state->Buffer.ShownGroup().Setting.Mode, uint8_t(1));
    QCOMPARE(state->Buffer.ShownGroup().Values[1], 560.0f);
    QCOMPARE(state->Buffer.ShownGroup().Values[2], 600.0f);

    // A group whose curve this PC has is converted, and the marker is cleared again.
    state->Buffer.PutOnShow(3);
    QVERIFY(!state->Buffer.ShownGroup().ShownInHL());
    // The bounds are loose, so the check shows conversion took place without depending on the
    // exact curve values.
    QVERIFY(state->Buffer.ShownGroup().Values[1] > 120.0f
            && state->Buffer.ShownGroup().Values[1] < 140.0f);
    QVERIFY(state->Buffer.ShownGroup().Values[2] > 205.0f
            && state->Buffer.ShownGroup().Values[2] < 220.0f);

    // The buffer records are untouched and never carry the marker.
    QVERIFY(recordsOf(*state) == buffer);
    for (int g = 1; g <= 3; ++g)
        QVERIFY(!state->Buffer.Group(std::size_t(g)).ShownInHL());
}

void TestCore::valuesArePrintedAndJudgedRoundedHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("printed");
    // The float 171.94885f widened to double prints as 171.9.
    QTest::newRow("171.94885") << double(171.94885f) << "171.9";
    QTest::newRow("halfway up") << 23.25 << "23.3";
    // 0.25 is exact in binary, so it is a true halfway case, and it rounds away from zero to 0.3.
    QTest::newRow("halfway up from an even tenth") << 0.25 << "0.3";
    QTest::newRow("halfway down") << -23.25 << "-23.3";
    // 23.05f is stored slightly below 23.05, so it is not a halfway case and rounds down.
    QTest::newRow("below halfway") << double(23.05f) << "23.0";
    // A small negative value that rounds to zero prints without a minus sign.
    QTest::newRow("a hair below zero") << -0.04 << "0.0";
    // Rounding carries into a fourth digit before the point.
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
    // The value is tested unrounded against limits parsed from its printed text. Passing with both
    // limits at the printed value shows the judgement uses the rounded value.
    const float v = float(value);
    const float limit = printed.toFloat();
    QVERIFY(!OutsideLimits(v, limit, limit));
    // A band starting a tenth above the printed value must find the value outside, as must a band
    // ending a tenth below it.
    QVERIFY(OutsideLimits(v, limit + 0.1f, limit + 1.0f));
    QVERIFY(OutsideLimits(v, limit - 1.0f, limit - 0.1f));
}

// Runs the test class without creating an application object. The moc file supplies the
// meta-object code that Q_OBJECT needs for a class declared in this .cpp.
QTEST_APPLESS_MAIN(TestCore)
#include "tst_core.moc"
