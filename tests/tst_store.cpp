// SPDX-License-Identifier: GPL-3.0-or-later
// The store's behaviour, one table of cases run against both stores: the local file and a
// database on the PostgreSQL server of the test run. What only a file has (the Access header,
// the damage check, the journal) is tested in tst_database, what only a server has in
// tst_postgres.

#include <DatabaseLocation.h>
#include <DateTime.h>
#include <MeasurementStore.h>
#include <fakes/DatabaseProbe.h>
#include <fakes/PostgresServer.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Needed so QTest columns can hold these types.
Q_DECLARE_METATYPE(TTestSetting)
Q_DECLARE_METATYPE(GroupFilter)

namespace {

// The arguments follow the field order Dir, Num, Mode, Mat, HS, Dev. Time is a day number from
// DateToDays with no time of day, unless a fraction is added.
TTestSetting setting(uint8_t dir, uint8_t num, uint8_t mode, uint8_t mat, uint8_t hs, uint8_t dev,
                     double time = DateToDays(2004, 2, 16))
{
    TTestSetting s;
    s.Dir = dir;
    s.Num = num;
    s.Mode = mode;
    s.Mat = mat;
    s.HS = hs;
    s.Dev = dev;
    s.Time = time;
    return s;
}

// Values are placed from index 1, leaving slot 0 unused, and Count is the list's length; {512.3f,
// 498.0f} fills Values[1] and Values[2] with Count 2.
TDataGroup values(std::initializer_list<float> list)
{
    TDataGroup g;
    int k = 1;
    for (float v : list)
        g.Values[std::size_t(k++)] = v;
    g.Count = uint8_t(list.size());
    return g;
}

// A record of 0 is the default and stands for no record number, as the duplicate tests show.
TGroupInfo info(const char *part, const char *lot = "", const char *location = "",
                const char *operatorName = "", const char *note = "", uint16_t record = 0)
{
    TGroupInfo i;
    i.Part = part;
    i.Lot = lot;
    i.Location = location;
    i.Operator = operatorName;
    i.Note = note;
    i.Record = record;
    return i;
}

// Same layout as values(), built from a QList so data-driven rows can carry readings.
TDataGroup valuesOf(const QList<float> &readings)
{
    TDataGroup group;
    for (qsizetype k = 0; k < readings.size(); ++k)
        group.Values[std::size_t(k + 1)] = readings[k];
    group.Count = uint8_t(readings.size());
    return group;
}

// Where one test's store lives, with a second connection to look at it.
class Backend
{
public:
    virtual ~Backend() = default;
    virtual QString location() const = 0;
    virtual bool isServer() const = 0;
    virtual bool exec(const QString &statement) = 0;
    virtual QStringList rows(const QString &statement) = 0;
    // The first field of the first row as a number. A statement that returns no row gives 0.
    int count(const QString &statement) { return rows(statement).value(0).toInt(); }
};

class FileBackend : public Backend
{
public:
    // A fresh temporary folder per backend, removed with it.
    QString location() const override { return m_dir.filePath(QStringLiteral("QV.mdb")); }
    bool isServer() const override { return false; }
    bool exec(const QString &statement) override { return probe().exec(statement); }
    QStringList rows(const QString &statement) override { return probe().rows(statement); }

private:
    // The probe connection is made on the first statement and then reused.
    DatabaseProbe &probe()
    {
        if (!m_probe)
            m_probe = std::make_unique<DatabaseProbe>(location());
        return *m_probe;
    }
    QTemporaryDir m_dir;
    std::unique_ptr<DatabaseProbe> m_probe;
};

class ServerBackend : public Backend
{
public:
    // Makes a scratch database on the server. created() reports whether that worked, and init()
    // checks it.
    explicit ServerBackend(const PostgresServer &server)
        : m_server(server)
        , m_database(server)
    { }
    bool created() const { return m_database.created(); }
    QString location() const override { return m_database.url(); }
    bool isServer() const override { return true; }
    bool exec(const QString &statement) override { return probe().exec(statement); }
    QStringList rows(const QString &statement) override { return probe().rows(statement); }
    void closeProbe() { m_probe.reset(); }

private:
    ServerProbe &probe()
    {
        if (!m_probe)
            m_probe = std::make_unique<ServerProbe>(m_server, m_database.name());
        return *m_probe;
    }
    // Destroyed in reverse order of declaration, so the probe's connection ends before the scratch
    // database goes.
    PostgresServer m_server;
    ScratchServerDatabase m_database;
    std::unique_ptr<ServerProbe> m_probe;
};

} // namespace

// Every test runs twice, through the global data rows: once against a file and once against the
// server.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void createsTheTablesOnceAndTheFirstGroupGetsGid1();
    void savesTheGroupRowAndOneRowPerValueRoundedToTwoDecimals();
    void threeSavesGetConsecutiveNumbersAndADeletedHighestIsReused();
    void writesThirtyTwoValuesWithDid1To32();
    void loadsAStrengthGroupWithModeOneAndItsOwnMaterial_data();
    void loadsAStrengthGroupWithModeOneAndItsOwnMaterial();
    void loadsValuesInDidOrderWhateverTheInsertionOrder();
    void loadsAGroupWithoutValuesWithCountZero();
    void loadsTheFirst32OfMoreStoredValues();
    void refusesAGroupThatIsGone();
    void deletingAGroupDeletesItsValuesAndNothingElse();
    void listsEveryGroupOnceInPieces_data();
    void listsEveryGroupOnceInPieces();
    void aStatementWritingNoRowRollsTheWholeSaveBack();
    void anErrorInTheMiddleOfASaveLeavesNoRowOfTheGroup();
    void aMissingTableIsReported();
    void openingToReadNeverCreatesTheTables();
    void readAllGroupsGivesEachGroupOnceInGidOrder();
    void readAllGroupsStopsWhenAsked();
    void anUnopenedStoreRefusesEveryOperation();
    void theDateRangeRunsFromTheFirstToTheLastDateStored();

    void savesTheIdentificationBesideTheGroupAndLoadsItBack();
    void aGroupIsADuplicateOnlyWhenEverythingStoredIsEqual_data();
    void aGroupIsADuplicateOnlyWhenEverythingStoredIsEqual();
    void aDuplicateByRecordNeedsTheSameRecordNumber_data();
    void aDuplicateByRecordNeedsTheSameRecordNumber();
    void deletingAGroupDeletesWhatIsRecordedBesideIt();
    void filtersTakeTheGroupsTheyName_data();
    void filtersTakeTheGroupsTheyName();
    void aCopiedGroupKeepsItsSaveTimeAndRecordAndIsNotCopiedTwice();

private:
    // Returns null, with a warning carrying the error, when no store can be made for the location.
    std::unique_ptr<MeasurementStore> store()
    {
        QString error;
        auto s = CreateStoreAt(m_backend->location(), error);
        if (!s)
            qWarning() << error;
        return s;
    }
    // Accepts both Opened and Created; any other result is only warned about, and the store is
    // still returned.
    std::unique_ptr<MeasurementStore> opened()
    {
        auto s = store();
        const auto result = s->open();
        if (result != MeasurementStore::OpenResult::Opened
            && result != MeasurementStore::OpenResult::Created)
            qWarning() << "open:" << s->errorText();
        return s;
    }
    // Returns the saved GID, or -1 with a warning. The count passed is the list's length, so an
    // empty list saves a group without values.
    static int save(MeasurementStore &s, std::initializer_list<float> list,
                    const TTestSetting &conditions = setting(2, 5, 0, 1, 1, 0))
    {
        int gid = -1;
        const auto result = s.saveGroup(conditions, values(list), int(list.size()), &gid);
        if (result != MeasurementStore::SaveResult::Saved)
            qWarning() << s.errorText();
        return result == MeasurementStore::SaveResult::Saved ? gid : -1;
    }
    // Fills the tables through the second connection: groups first..last, each with its
    // values 301, 302, ...
    void insertGroups(int first, int last, int valuesEach)
    {
        // Covers the zero-group row of the listing test, which calls insertGroups(1, 0, 0).
        if (last < first)
            return;
        const QString numbers
                = QStringLiteral("with recursive s(n) as (select %1 union all select n + 1 from s "
                                 "where n < %2), "
                                 "v(k) as (select 1 union all select k + 1 from v where k < %3) ")
                          .arg(first)
                          .arg(last)
                          .arg(std::max(valuesEach, 1));
        // A server's date column takes a date, a file's the text.
        const QString date
                = isServer() ? QStringLiteral("date '2010-05-01'") : QStringLiteral("'2010-05-01'");
        // Every inserted group has Num 3 and 0 in the other condition columns, all on one day.
        QVERIFY(m_backend->exec(numbers
                                + "insert into \"Group\" (\"GID\", \"Dir\", \"Num\", \"Mat\", "
                                  "\"HS\", \"Dev\", \"Time\") select n, 0, 3, 0, 0, 0, "
                                + date + " from s"));
        if (valuesEach > 0)
            QVERIFY(m_backend->exec(numbers
                                    + "insert into \"Data\" (\"GID\", \"DID\", \"Data\") "
                                      "select n, k, 300 + k from s, v"));
    }
    bool isServer() const { return m_backend->isServer(); }

    // One server for the whole run; each test gets its own backend.
    PostgresServer m_server;
    std::unique_ptr<Backend> m_backend;
};

void TestStore::initTestCase_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestStore::initTestCase()
{
    // The stores find the test role's password where libpq looks for it.
    if (m_server.available())
        qputenv("PGPASSWORD", m_server.password.toUtf8());
}

void TestStore::init()
{
    QFETCH_GLOBAL(bool, server);
    // The file rows never skip: each gets a new temporary file.
    if (!server) {
        m_backend = std::make_unique<FileBackend>();
        return;
    }
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    auto backend = std::make_unique<ServerBackend>(m_server);
    // A server row cannot go on without its scratch database.
    QVERIFY(backend->created());
    m_backend = std::move(backend);
}

void TestStore::cleanup()
{
    // Dropping the backend removes this test's file or scratch database.
    m_backend.reset();
}

void TestStore::createsTheTablesOnceAndTheFirstGroupGetsGid1()
{
    {
        auto s = store();
        QVERIFY(s);
        // The first open on an empty location creates the tables; a second open of the same object
        // reports Opened.
        QCOMPARE(s->open(), MeasurementStore::OpenResult::Created);
        QVERIFY(s->isOpen());
        QCOMPARE(s->location(), m_backend->location());
        QCOMPARE(save(*s, {512.3f}), 1);
        // Opening again keeps the connection.
        QCOMPARE(s->open(), MeasurementStore::OpenResult::Opened);
    }
    auto s = store();
    QCOMPARE(s->open(), MeasurementStore::OpenResult::Opened);
    // A new store on the same location finds the tables and numbers on from the stored group 1.
    QCOMPARE(save(*s, {410.0f}), 2);
    QCOMPARE(m_backend->rows("select \"GID\", \"DID\", \"Data\" from \"Data\" order by \"GID\""),
             QStringList({"1|1|512.3", "2|1|410"}));
}

void TestStore::savesTheGroupRowAndOneRowPerValueRoundedToTwoDecimals()
{
    auto s = opened();
    const QLocale before;
    // German uses a decimal comma. The stored values below still read with a point, so the locale
    // does not shape what is stored.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 14:30 on the day: the time of day is not stored.
    const int gid = save(*s, {512.3f, 498.0f, 512.346f, 0.125f},
                         setting(2, 5, 0, 1, 1, 0, DateToDays(2004, 2, 16) + 0.6));
    QLocale::setDefault(before);
    QCOMPARE(gid, 1);
    QCOMPARE(m_backend->rows("select \"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", \"Dev\", \"Time\" "
                             "from \"Group\""),
             QStringList({"1|2|5|1|1|0|2004-02-16"}));
    // Rounded to two decimals: 512.346 becomes 512.35, and 0.125 becomes 0.13, so halves round up.
    QCOMPARE(m_backend->rows("select \"GID\", \"DID\", \"Data\" from \"Data\" order by \"DID\""),
             QStringList({"1|1|512.3", "1|2|498", "1|3|512.35", "1|4|0.13"}));

    LoadedGroup loaded;
    QVERIFY2(s->loadGroup(1, loaded), qPrintable(s->errorText()));
    // The fraction of a day is dropped, so the load gives back the whole day.
    QCOMPARE(loaded.Record.Setting.Time, DateToDays(2004, 2, 16));
    // Loaded groups carry State 2, as this and later tests assert.
    QCOMPARE(loaded.Record.State, uint8_t(2));
    QCOMPARE(loaded.Record.Count, uint8_t(4));
    // StoredValues counts the Data rows found; here all four.
    QCOMPARE(loaded.StoredValues, 4);
    QCOMPARE(loaded.Record.Values[1], 512.3f);
    QCOMPARE(loaded.Record.Values[2], 498.0f);
    QCOMPARE(loaded.Record.Values[3], 512.35f);
}

void TestStore::threeSavesGetConsecutiveNumbersAndADeletedHighestIsReused()
{
    auto s = opened();
    QCOMPARE(save(*s, {400.0f, 401.0f, 402.0f}), 1);
    QCOMPARE(save(*s, {500.0f}), 2);
    QCOMPARE(save(*s, {600.0f, 601.0f, 602.0f, 603.0f}), 3);

    // Deleting GID 3 also removes its Data rows.
    QVERIFY(s->deleteGroup(3));
    QCOMPARE(m_backend->count("select count(*) from \"Data\" where \"GID\" = 3"), 0);

    // The next number is one past the highest stored, so the freed 3 is given out again.
    QCOMPARE(save(*s, {700.0f}), 3);
    LoadedGroup loaded;
    QVERIFY(s->loadGroup(3, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(1));
    QCOMPARE(loaded.Record.Values[1], 700.0f);
}

void TestStore::writesThirtyTwoValuesWithDid1To32()
{
    auto s = opened();
    TDataGroup group;
    for (int k = 1; k <= 32; ++k)
        group.Values[std::size_t(k)] = 400.0f + float(k) / 10.0f;
    // DID runs from 1 to 32 with no gap or repeat, and DID 32 holds 400 + 32 / 10 = 403.2.
    QCOMPARE(s->saveGroup(setting(0, 32, 0, 0, 0, 0), group, 32),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(m_backend->rows("select count(*), min(\"DID\"), max(\"DID\"), count(distinct "
                             "\"DID\") from \"Data\" where \"GID\" = 1"),
             QStringList({"32|1|32|32"}));
    QCOMPARE(m_backend->rows("select \"Data\" from \"Data\" where \"DID\" = 32"),
             QStringList({"403.2"}));
}

void TestStore::loadsAStrengthGroupWithModeOneAndItsOwnMaterial_data()
{
    // The mode a group's conditions carry: the group on show's (1 for tensile strength), or a
    // record as the instrument's file gave it, whose mode was never derived (download --save).
    QTest::addColumn<int>("mode");
    // The mode is either 1 or 0, and the stored row and the loaded group must be the same in both
    // cases.
    QTest::newRow("the group on show's") << 1;
    QTest::newRow("a record as downloaded") << 0;
}

void TestStore::loadsAStrengthGroupWithModeOneAndItsOwnMaterial()
{
    QFETCH(int, mode);
    auto s = opened();
    // Material 2 under these conditions is stored as Mat 12 in either row.
    QCOMPARE(save(*s, {450.0f}, setting(1, 1, uint8_t(mode), 2, 7, 3)), 1);
    QCOMPARE(m_backend->rows("select \"Mat\", \"HS\", \"Dev\", \"Dir\" from \"Group\""),
             QStringList({"12|7|3|1"}));

    LoadedGroup loaded;
    QVERIFY(s->loadGroup(1, loaded));
    // Loading turns the stored 12 back into mode 1 and material 2, whatever mode the save carried.
    QCOMPARE(loaded.Record.Setting.Mode, uint8_t(1));
    QCOMPARE(loaded.Record.Setting.Mat, uint8_t(2));
    QCOMPARE(loaded.Record.Setting.HS, uint8_t(7));
    QCOMPARE(loaded.Record.Setting.Dev, uint8_t(3));
    QCOMPARE(loaded.Record.Setting.Dir, uint8_t(1));
    QCOMPARE(loaded.Record.Setting.Num, uint8_t(1));

    QList<StoredGroup> rows;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    QVERIFY(s->listGroups(rows, position, 10, atEnd));
    QCOMPARE(rows.size(), 1);
    // The listing shows the stored number, 12, not the loaded material.
    QCOMPARE(rows.at(0).Mat, 12);
    QCOMPARE(rows.at(0).Date, QDate(2004, 2, 16));
    QCOMPARE(rows.at(0).TimeText, QStringLiteral("2004-02-16"));

    // A strength group stored with its material's own number reads as that material.
    QVERIFY(m_backend->exec(QStringLiteral(
            "insert into \"Group\" (\"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", \"Dev\", "
            "\"Time\") values (2, 1, 1, 2, 7, 3, '2004-02-16')")));
    // A row written with Mat 2 under the same conditions also loads as mode 1, material 2.
    QVERIFY(s->loadGroup(2, loaded));
    QCOMPARE(loaded.Record.Setting.Mode, uint8_t(1));
    QCOMPARE(loaded.Record.Setting.Mat, uint8_t(2));
}

void TestStore::loadsValuesInDidOrderWhateverTheInsertionOrder()
{
    auto s = opened();
    // Without column names, the values follow the table's column order GID, Dir, Num, Mat, HS,
    // Dev, Time.
    QVERIFY(m_backend->exec("insert into \"Group\" values (5, 0, 3, 0, 0, 0, '2010-05-01')"));
    // DIDs are inserted as 3, 1, 2; the load must sort them.
    QVERIFY(m_backend->exec("insert into \"Data\" values (5, 3, 430.5)"));
    QVERIFY(m_backend->exec("insert into \"Data\" values (5, 1, 410.5)"));
    QVERIFY(m_backend->exec("insert into \"Data\" values (5, 2, 420.5)"));
    LoadedGroup loaded;
    QVERIFY(s->loadGroup(5, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(3));
    QCOMPARE(loaded.Record.Values[1], 410.5f);
    QCOMPARE(loaded.Record.Values[2], 420.5f);
    QCOMPARE(loaded.Record.Values[3], 430.5f);
}

void TestStore::loadsAGroupWithoutValuesWithCountZero()
{
    auto s = opened();
    QVERIFY(m_backend->exec("insert into \"Group\" values (1, 0, 3, 0, 0, 0, '2010-05-01')"));
    LoadedGroup loaded;
    // Preset to 9 so the assertion shows that the load overwrote it.
    loaded.Record.Count = 9;
    QVERIFY(s->loadGroup(1, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(0));
    QCOMPARE(loaded.StoredValues, 0);
    QCOMPARE(loaded.Record.State, uint8_t(2));
    // The next save follows it.
    QCOMPARE(save(*s, {400.0f}), 2);
}

void TestStore::loadsTheFirst32OfMoreStoredValues()
{
    auto s = opened();
    // One group with 40 values, 301 to 340. Only the first 32, 301 to 332, fit the record;
    // StoredValues still reports 40.
    insertGroups(1, 1, 40);
    LoadedGroup loaded;
    QVERIFY(s->loadGroup(1, loaded));
    QCOMPARE(loaded.StoredValues, 40);
    QCOMPARE(loaded.Record.Count, uint8_t(32));
    QCOMPARE(loaded.Record.Values[1], 301.0f);
    QCOMPARE(loaded.Record.Values[32], 332.0f);
}

void TestStore::refusesAGroupThatIsGone()
{
    auto s = opened();
    QCOMPARE(save(*s, {400.0f}), 1);
    LoadedGroup loaded;
    // Preset to 7: a failed load must leave the record untouched.
    loaded.Record.Count = 7;
    QVERIFY(!s->loadGroup(2, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(7));
    // The error names the group as gone ("no longer").
    QVERIFY2(s->errorText().contains("no longer"), qPrintable(s->errorText()));
    // The store goes on.
    QVERIFY(s->loadGroup(1, loaded));
}

void TestStore::deletingAGroupDeletesItsValuesAndNothingElse()
{
    auto s = opened();
    QCOMPARE(save(*s, {400.0f, 401.0f}), 1);
    QCOMPARE(save(*s, {500.0f, 501.0f}), 2);
    QVERIFY(s->deleteGroup(1));
    QCOMPARE(m_backend->rows("select \"GID\" from \"Group\""), QStringList({"2"}));
    QCOMPARE(m_backend->rows("select \"GID\", \"Data\" from \"Data\" order by \"DID\""),
             QStringList({"2|500", "2|501"}));
}

void TestStore::listsEveryGroupOnceInPieces_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("piece");
    // The ceiling of pieces+2 in the loop allows one empty last call. 600 groups in pieces of 256
    // come as 256, 256 and 88, within 600 / 256 + 2 = 4 calls.
    QTest::newRow("none") << 0 << 256;
    QTest::newRow("fewer than a piece") << 3 << 256;
    QTest::newRow("exactly two pieces") << 20 << 10;
    QTest::newRow("pieces and a rest") << 600 << 256;
}

void TestStore::listsEveryGroupOnceInPieces()
{
    QFETCH(int, groups);
    QFETCH(int, piece);
    auto s = opened();
    insertGroups(1, groups, 0);
    QList<int> listed;
    // kFirstListPosition starts the listing; each call moves position on past what it returned.
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    int pieces = 0;
    while (!atEnd) {
        QList<StoredGroup> rows;
        QVERIFY2(s->listGroups(rows, position, piece, atEnd), qPrintable(s->errorText()));
        QVERIFY(rows.size() <= piece);
        for (const StoredGroup &row : rows)
            listed << row.GID;
        // Bounds the loop in case atEnd never comes.
        QVERIFY(++pieces <= groups / piece + 2);
    }
    QCOMPARE(listed.size(), groups);
    // Every GID from 1 to groups appears once, in ascending order.
    for (int i = 0; i < groups; ++i)
        QCOMPARE(listed.at(i), i + 1);
}

void TestStore::aStatementWritingNoRowRollsTheWholeSaveBack()
{
    auto s = opened();
    QCOMPARE(save(*s, {400.0f}), 1);
    // The third value's row is silently dropped: its statement writes fewer rows than given.
    if (isServer()) {
        // A row trigger that returns null skips the insert of DID 3 without an error.
        QVERIFY(m_backend->exec("create function dropThird() returns trigger language plpgsql as "
                                "$$ begin if new.\"DID\" = 3 then return null; end if; return "
                                "new; end $$"));
        QVERIFY(m_backend->exec("create trigger \"dropThird\" before insert on \"Data\" for each "
                                "row execute function dropThird()"));
    } else {
        // In the file, raise(ignore) skips the insert of DID 3 the same way.
        QVERIFY(m_backend->exec("create trigger dropThird before insert on Data when new.DID = 3 "
                                "begin select raise(ignore); end"));
    }
    // The save sees one value's statement write no row and reports RowNotWritten.
    QCOMPARE(s->saveGroup(setting(0, 4, 0, 0, 0, 0), values({1, 2, 3, 4}), 4),
             MeasurementStore::SaveResult::RowNotWritten);
    // Group 2 and its other values are gone too; only group 1's single value remains.
    QCOMPARE(m_backend->count("select count(*) from \"Group\" where \"GID\" = 2"), 0);
    QCOMPARE(m_backend->count("select count(*) from \"Data\""), 1);
    // The connection is not left inside a transaction: the next save goes through.
    QVERIFY(m_backend->exec(isServer() ? "drop trigger \"dropThird\" on \"Data\""
                                       : "drop trigger dropThird"));
    // The rolled-back save did not use up GID 2.
    QCOMPARE(save(*s, {500.0f}), 2);
}

void TestStore::anErrorInTheMiddleOfASaveLeavesNoRowOfTheGroup()
{
    auto s = opened();
    if (isServer()) {
        // The second value's insert raises an error whose text must reach errorText.
        QVERIFY(m_backend->exec("create function failSecond() returns trigger language plpgsql "
                                "as $$ begin if new.\"DID\" = 2 then raise exception 'disk "
                                "trouble'; end if; return new; end $$"));
        QVERIFY(m_backend->exec("create trigger \"failSecond\" before insert on \"Data\" for each "
                                "row execute function failSecond()"));
    } else {
        QVERIFY(m_backend->exec("create trigger failSecond before insert on Data when "
                                "new.DID = 2 begin select raise(abort, 'disk trouble'); end"));
    }
    QCOMPARE(s->saveGroup(setting(0, 3, 0, 0, 0, 0), values({1, 2, 3}), 3),
             MeasurementStore::SaveResult::Failed);
    QVERIFY2(s->errorText().contains("disk trouble"), qPrintable(s->errorText()));
    // Nothing of the group stays: no Group row and no Data row.
    QCOMPARE(m_backend->count("select count(*) from \"Group\""), 0);
    QCOMPARE(m_backend->count("select count(*) from \"Data\""), 0);
    QVERIFY(m_backend->exec(isServer() ? "drop trigger \"failSecond\" on \"Data\""
                                       : "drop trigger failSecond"));
    // The failed save used no number, so the next save gets GID 1.
    QCOMPARE(save(*s, {1, 2, 3}), 1);
}

void TestStore::aMissingTableIsReported()
{
    // Only "Group" exists, so the store's check must find "Data" missing.
    QVERIFY(m_backend->exec("create table \"Group\" (\"GID\" integer primary key, \"Dir\" "
                            "integer, \"Num\" integer, \"Mat\" integer, \"HS\" integer, \"Dev\" "
                            "integer, \"Time\" date)"));
    auto s = store();
    // Open fails, stays closed and names the missing table.
    QCOMPARE(s->open(), MeasurementStore::OpenResult::Failed);
    QVERIFY(!s->isOpen());
    QVERIFY2(s->errorText().contains("\"Data\""), qPrintable(s->errorText()));
    // Nothing was added.
    QCOMPARE(m_backend->count("select count(*) from \"Group\""), 0);
}

void TestStore::openingToReadNeverCreatesTheTables()
{
    if (!isServer()) {
        // A file is not even created.
        auto s = store();
        // Opening a file that does not exist only to read it fails, and no file is created.
        QCOMPARE(s->openToRead(), MeasurementStore::OpenResult::Failed);
        QVERIFY(!QFile::exists(m_backend->location()));
        return;
    }
    auto s = store();
    // On the server, the error says there are no measurement tables, and pg_class shows that
    // neither table was made.
    QCOMPARE(s->openToRead(), MeasurementStore::OpenResult::Failed);
    QVERIFY2(s->errorText().contains("no measurement tables"), qPrintable(s->errorText()));
    QCOMPARE(m_backend->count("select count(*) from pg_class where relname in ('Group', "
                              "'Data')"),
             0);
}

void TestStore::readAllGroupsGivesEachGroupOnceInGidOrder()
{
    {
        auto s = opened();
        QCOMPARE(save(*s, {400.0f, 401.5f}), 1);
        // An empty group whose conditions load back as mode 1, material 2.
        QCOMPARE(save(*s, {}, setting(0, 1, 1, 2, 7, 3)), 2);
    }
    // Groups 5 and 3 are inserted after 1 and 2 and out of order; the read must still hand them
    // over as 1, 2, 3, 5.
    insertGroups(5, 5, 40);
    insertGroups(3, 3, 1);
    auto s = store();
    // The tables exist now, so opening only to read succeeds.
    QCOMPARE(s->openToRead(), MeasurementStore::OpenResult::Opened);
    QList<qint64> gids;
    QList<ExportedGroup> read;
    int unreadable = 0;
    QVERIFY2(s->readAllGroups(
                     [&](const ExportedGroup &g) {
                         gids << g.GID;
                         read << g;
                         return true;
                     },
                     [&](const UnreadableGroup &) { ++unreadable; }),
             qPrintable(s->errorText()));
    QCOMPARE(gids, QList<qint64>({1, 2, 3, 5}));
    QCOMPARE(unreadable, 0);
    QCOMPARE(read.at(0).Group.Record.Count, uint8_t(2));
    QCOMPARE(read.at(0).Group.Record.Values[2], 401.5f);
    QCOMPARE(read.at(1).Group.Record.Count, uint8_t(0));
    QCOMPARE(read.at(1).Group.Record.Setting.Mode, uint8_t(1));
    QCOMPARE(read.at(1).Group.Record.Setting.Mat, uint8_t(2));
    // Index 3 is GID 5: 40 values stored, the first 32 loaded, the last of them 332.
    QCOMPARE(read.at(3).Group.StoredValues, 40);
    QCOMPARE(read.at(3).Group.Record.Count, uint8_t(32));
    QCOMPARE(read.at(3).Group.Record.Values[32], 332.0f);
}

void TestStore::readAllGroupsStopsWhenAsked()
{
    {
        // Creates the tables, which insertGroups then fills.
        auto s = opened();
        QVERIFY(s);
    }
    insertGroups(1, 5000, 2);
    auto s = store();
    QCOMPARE(s->openToRead(), MeasurementStore::OpenResult::Opened);
    int handed = 0;
    // The callback returns true for its first two calls and false on the third, so reading stops
    // after three groups, and readAllGroups still succeeds.
    QVERIFY(s->readAllGroups([&](const ExportedGroup &) { return ++handed < 3; },
                             [](const UnreadableGroup &) {}));
    QCOMPARE(handed, 3);
    // And reads again from the start.
    handed = 0;
    // A new call starts from the first group again and, never told to stop, hands over all 5000.
    QVERIFY(s->readAllGroups([&](const ExportedGroup &) { return ++handed > 0; },
                             [](const UnreadableGroup &) {}));
    QCOMPARE(handed, 5000);
}

void TestStore::anUnopenedStoreRefusesEveryOperation()
{
    // Never opened: every operation below fails, and the error says the store is not open.
    auto s = store();
    QCOMPARE(s->saveGroup(setting(0, 1, 0, 0, 0, 0), values({400.0f}), 1),
             MeasurementStore::SaveResult::Failed);
    LoadedGroup loaded;
    QVERIFY(!s->loadGroup(1, loaded));
    QVERIFY(!s->deleteGroup(1));
    QDate first;
    QDate last;
    QVERIFY(!s->dateRange(first, last));
    QList<StoredGroup> rows;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    QVERIFY(!s->listGroups(rows, position, 10, atEnd));
    QVERIFY(s->errorText().contains("not open"));
}

void TestStore::theDateRangeRunsFromTheFirstToTheLastDateStored()
{
    auto s = opened();
    // Preset to a valid day so the empty case shows that both dates are cleared.
    QDate first = QDate(2000, 1, 1);
    QDate last = first;
    // No group: no date.
    QVERIFY2(s->dateRange(first, last), qPrintable(s->errorText()));
    QVERIFY(!first.isValid());
    QVERIFY(!last.isValid());
    // Saved in no order; the last with a time of day.
    for (const double day : {DateToDays(2011, 5, 4), DateToDays(2003, 12, 31),
                             DateToDays(2024, 3, 8) + 0.6, DateToDays(2019, 7, 1)})
        QVERIFY(save(*s, {400.0f}, setting(2, 1, 0, 1, 1, 0, day)) > 0);
    QVERIFY2(s->dateRange(first, last), qPrintable(s->errorText()));
    // The earliest and latest days stored, whatever the save order; the fraction of a day on one
    // of them is dropped.
    QCOMPARE(first, QDate(2003, 12, 31));
    QCOMPARE(last, QDate(2024, 3, 8));
}

void TestStore::savesTheIdentificationBesideTheGroupAndLoadsItBack()
{
    auto s = opened();
    // Texts with a comma, a newline, quotes and a letter beyond A to Z, plus record 17, must all
    // come back unchanged.
    const TGroupInfo given = info("4711-B", "H2231", "Hall 3", "K. Müller",
                                  "after grinding,\nsecond \"pass\"", 17);
    SaveReceipt receipt;
    // One second of slack on each side, since the stored time is cut to whole seconds.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QCOMPARE(s->saveGroup(setting(2, 2, 0, 1, 1, 0), values({512.3f, 498.0f}), 2, given,
                          DuplicateCheck::SameGroup, &receipt),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(receipt.GID, 1);
    // Saved now, in UTC, to the second.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                     .match(receipt.SavedAt)
                     .hasMatch(),
             qPrintable(receipt.SavedAt));
    const QDateTime savedAt = QDateTime::fromString(receipt.SavedAt, Qt::ISODate);
    QVERIFY(savedAt >= before && savedAt <= QDateTime::currentDateTimeUtc().addSecs(1));
    // Nothing given: NULL, and no record number.
    QCOMPARE(s->saveGroup(setting(2, 1, 0, 1, 1, 0), values({600.0f}), 1, info(""),
                          DuplicateCheck::None, &receipt),
             MeasurementStore::SaveResult::Saved);
    // coalesce shows a NULL record as an empty field. Boolean results print as false/true on the
    // server and as 0/1 in the file. The second group, saved with nothing given, shows six empty
    // fields and NULL for both Part and Record.
    QCOMPARE(m_backend->rows("select \"GID\", \"Part\", \"Lot\", \"Location\", \"Operator\", "
                             "\"Note\", coalesce(cast(\"Record\" as text), ''), \"Part\" is null, "
                             "\"Record\" is null from "
                             "\"GroupInfo\" order by \"GID\""),
             QStringList({QString::fromUtf8("1|4711-B|H2231|Hall 3|K. Müller|after grinding,\n"
                                            "second \"pass\"|17|")
                                  + (isServer() ? "false|false" : "0|0"),
                          QString("2||||||") + (isServer() ? "|true|true" : "|1|1")}));

    TGroupInfo expected = given;
    // The loaded identification includes the time it was saved, re-formatted the way the store
    // gives it back.
    expected.SavedAt = receipt.SavedAt.isEmpty() ? std::string()
                                                 : savedAt.toString(Qt::ISODate).toStdString();
    LoadedGroup loaded;
    QVERIFY2(s->loadGroup(1, loaded), qPrintable(s->errorText()));
    QCOMPARE(QString::fromStdString(loaded.Info.SavedAt), savedAt.toString(Qt::ISODate));
    QVERIFY(loaded.Info == expected);
    QList<StoredGroup> rows;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    QVERIFY(s->listGroups(rows, position, 10, atEnd));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].Info == expected);
    // Empty() holds for the second group although its SavedAt is set; that time equals the receipt
    // of the save.
    QVERIFY(rows[1].Info.Empty());
    QCOMPARE(rows[1].Info.Record, uint16_t(0));
    QCOMPARE(QString::fromStdString(rows[1].Info.SavedAt), receipt.SavedAt);
    QList<TGroupInfo> exported;
    // The export's single pass gives the same identification as the load and the listing.
    QVERIFY(s->readAllGroups(
            [&](const ExportedGroup &g) {
                exported << g.Group.Info;
                return true;
            },
            [](const UnreadableGroup &) {}));
    QCOMPARE(exported.size(), 2);
    QVERIFY(exported[0] == expected);
}

void TestStore::aGroupIsADuplicateOnlyWhenEverythingStoredIsEqual_data()
{
    // A group stored with probe D (0), direction 2, Steel (0), HRC (3) on 2004-02-16 with the
    // readings 512.31, 498.0 and 605.5; the group saved after it, and whether it is the same.
    QTest::addColumn<TTestSetting>("conditions");
    QTest::addColumn<QList<float>>("readings");
    QTest::addColumn<bool>("duplicate");
    // Direction 2, Num 3, Mode 0, Mat 0, HS 3, Dev 0.
    const TTestSetting same = setting(2, 3, 0, 0, 3, 0);
    const QList<float> readings {512.31f, 498.0f, 605.5f};
    QTest::newRow("identical") << same << readings << true;
    // Stored values are compared as rounded: 512.314 becomes 512.31 and 497.996 becomes 498.00.
    QTest::newRow("equal as stored: two decimals")
            << same << QList<float> {512.314f, 497.996f, 605.5f} << true;
    QTest::newRow("another time of the same day")
            << setting(2, 3, 0, 0, 3, 0, DateToDays(2004, 2, 16) + 0.75) << readings << true;
    QTest::newRow("impacts per group are no part of it")
            << setting(2, 5, 0, 0, 3, 0) << readings << true;
    QTest::newRow("a reading differs in the second decimal")
            << same << QList<float> {512.32f, 498.0f, 605.5f} << false;
    QTest::newRow("another date") << setting(2, 3, 0, 0, 3, 0, DateToDays(2004, 2, 17)) << readings
                                  << false;
    QTest::newRow("another material") << setting(2, 3, 0, 1, 3, 0) << readings << false;
    // Mode 1 and scale 7 put material 0 on the other list, so the group differs from the stored
    // one.
    QTest::newRow("the same material number of the strength list")
            << setting(2, 3, 1, 0, 7, 0) << readings << false;
    QTest::newRow("another scale") << setting(2, 3, 0, 0, 1, 0) << readings << false;
    QTest::newRow("another probe") << setting(2, 3, 0, 0, 3, 4) << readings << false;
    QTest::newRow("another direction") << setting(1, 3, 0, 0, 3, 0) << readings << false;
    QTest::newRow("one reading fewer") << same << QList<float> {512.31f, 498.0f} << false;
    QTest::newRow("one reading more")
            << same << QList<float> {512.31f, 498.0f, 605.5f, 605.5f} << false;
    // Readings are compared position by position, so the same values in another order do not
    // match.
    QTest::newRow("the readings in another order")
            << same << QList<float> {498.0f, 512.31f, 605.5f} << false;
    // A group without readings never matches the stored one.
    QTest::newRow("no readings") << same << QList<float> {} << false;
}

void TestStore::aGroupIsADuplicateOnlyWhenEverythingStoredIsEqual()
{
    QFETCH(TTestSetting, conditions);
    QFETCH(QList<float>, readings);
    QFETCH(bool, duplicate);
    auto s = opened();
    // Another group of the same day and conditions first: candidates are compared one by one.
    QCOMPARE(save(*s, {512.31f, 498.0f, 605.4f}, setting(2, 3, 0, 0, 3, 0)), 1);
    QCOMPARE(save(*s, {512.31f, 498.0f, 605.5f}, setting(2, 3, 0, 0, 3, 0)), 2);

    const TDataGroup group = valuesOf(readings);
    const int count = int(readings.size());
    int gid = -1;
    // Record 0 means the query ignores record numbers. gid comes back as 2 on a match and 0
    // otherwise.
    QVERIFY2(s->findDuplicate(conditions, group, count, 0, gid), qPrintable(s->errorText()));
    QCOMPARE(gid, duplicate ? 2 : 0);

    // The save finds it in its own locked transaction, names it and stores nothing.
    SaveReceipt receipt;
    const auto result = s->saveGroup(conditions, group, count, info("x"), DuplicateCheck::SameGroup,
                                     &receipt);
    if (duplicate) {
        QCOMPARE(result, MeasurementStore::SaveResult::Duplicate);
        QCOMPARE(receipt.GID, 2);
        // Nothing was added; each plain save above also wrote a GroupInfo row, hence 2.
        QCOMPARE(m_backend->count("select count(*) from \"Group\""), 2);
        QCOMPARE(m_backend->count("select count(*) from \"Data\""), 6);
        QCOMPARE(m_backend->count("select count(*) from \"GroupInfo\""), 2);
        // Stored again when asked to.
        QCOMPARE(s->saveGroup(conditions, group, count, info("x"), DuplicateCheck::None, &receipt),
                 MeasurementStore::SaveResult::Saved);
    } else {
        QCOMPARE(result, MeasurementStore::SaveResult::Saved);
    }
    // Either way the new group is number 3: saved at once, or saved after the duplicate when the
    // check is switched off.
    QCOMPARE(receipt.GID, 3);
}

void TestStore::aDuplicateByRecordNeedsTheSameRecordNumber_data()
{
    // Two one-reading groups of 562.0 HL on the same day can be two measurements: a download
    // takes a group for one stored already only when it came from the same record.
    QTest::addColumn<int>("storedRecord"); // 0: saved without one
    QTest::addColumn<int>("savedRecord");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("the same record") << 4 << 4 << true;
    QTest::newRow("another record") << 4 << 5 << false;
    QTest::newRow("stored without a record") << 0 << 4 << false;
    QTest::newRow("saved without a record") << 4 << 0 << false;
}

void TestStore::aDuplicateByRecordNeedsTheSameRecordNumber()
{
    QFETCH(int, storedRecord);
    QFETCH(int, savedRecord);
    QFETCH(bool, duplicate);
    auto s = opened();
    const TTestSetting conditions = setting(0, 1, 0, 0, 0, 0);
    SaveReceipt receipt;
    // The first group is stored without a check.
    QCOMPARE(s->saveGroup(conditions, values({562.0f}), 1,
                          info("", "", "", "", "", uint16_t(storedRecord)), DuplicateCheck::None,
                          &receipt),
             MeasurementStore::SaveResult::Saved);
    // With SameGroupAndRecord, a group counts as a duplicate only when both record numbers are
    // equal and not 0.
    QCOMPARE(s->saveGroup(conditions, values({562.0f}), 1,
                          info("", "", "", "", "", uint16_t(savedRecord)),
                          DuplicateCheck::SameGroupAndRecord, &receipt),
             duplicate ? MeasurementStore::SaveResult::Duplicate
                       : MeasurementStore::SaveResult::Saved);
    QCOMPARE(receipt.GID, duplicate ? 1 : 2);
    int gid = -1;
    // 99 stands in for a record when group 1 has none. Searching by group 1's record finds it only
    // when that record is not 0. In "another record", group 2 holds 5, so a search for 4 still
    // finds only 1.
    QVERIFY(s->findDuplicate(conditions, values({562.0f}), 1, storedRecord > 0 ? storedRecord : 99,
                             gid));
    QCOMPARE(gid, storedRecord > 0 ? 1 : 0);
}

void TestStore::deletingAGroupDeletesWhatIsRecordedBesideIt()
{
    auto s = opened();
    SaveReceipt receipt;
    for (const char *part : {"A", "B"})
        QCOMPARE(s->saveGroup(setting(0, 1, 0, 0, 0, 0), values({400.0f}), 1, info(part),
                              DuplicateCheck::None, &receipt),
                 MeasurementStore::SaveResult::Saved);
    // Deleting group 2 also removes its GroupInfo row.
    QVERIFY(s->deleteGroup(2));
    QCOMPARE(m_backend->rows("select \"GID\", \"Part\" from \"GroupInfo\""), QStringList({"1|A"}));
    // The number comes back for the next group, with its own identification.
    QCOMPARE(s->saveGroup(setting(0, 1, 0, 0, 0, 0), values({401.0f}), 1, info("C"),
                          DuplicateCheck::None, &receipt),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(receipt.GID, 2);
    // A row that a tool without GroupInfo left behind gives way to the next save.
    QVERIFY(m_backend->exec("delete from \"Data\" where \"GID\" = 2")
            && m_backend->exec("delete from \"Group\" where \"GID\" = 2"));
    QCOMPARE(s->saveGroup(setting(0, 1, 0, 0, 0, 0), values({402.0f}), 1, info("D"),
                          DuplicateCheck::None, &receipt),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(m_backend->rows("select \"GID\", \"Part\" from \"GroupInfo\" order by \"GID\""),
             QStringList({"1|A", "2|D"}));
}

void TestStore::filtersTakeTheGroupsTheyName_data()
{
    QTest::addColumn<GroupFilter>("filter");
    QTest::addColumn<QList<int>>("gids");
    // Every row starts from a default filter, since g is reused.
    const auto f = [] {
        return GroupFilter {};
    };
    QTest::newRow("none") << f() << QList<int> {1, 2, 3, 4, 5, 6, 7, 8};
    GroupFilter g = f();
    g.Since = QDate(2024, 3, 2);
    // Day 2 is included. In "one day" below, Since and Until both on day 2 keep only group 2. In
    // "since after until", Since day 3 with Until day 2 keeps nothing.
    QTest::newRow("since, inclusive") << g << QList<int> {2, 3, 4, 5, 6, 7, 8};
    g = f();
    g.Until = QDate(2024, 3, 2);
    QTest::newRow("until, inclusive") << g << QList<int> {1, 2};
    g.Since = QDate(2024, 3, 2);
    QTest::newRow("one day") << g << QList<int> {2};
    g.Since = QDate(2024, 3, 3);
    QTest::newRow("since after until") << g << QList<int> {};
    g = f();
    g.Probe = 4;
    // Probe is the Dev condition: groups 3 and 5 carry 4.
    QTest::newRow("probe") << g << QList<int> {3, 5};
    g = f();
    g.Materials = {12};
    // Group 4's material 2 in mode 1 is stored as 12, so 12 finds it. 2 finds group 3, whose
    // material 2 is on the other list.
    QTest::newRow("a strength material") << g << QList<int> {4};
    g.Materials = {2, 12};
    QTest::newRow("a material of either list") << g << QList<int> {3, 4};
    g = f();
    g.Scale = 2;
    // Scale is the HS condition: groups 3, 5 and 6 carry 2. With probe 4 and a start on day 4,
    // only 5 is left.
    QTest::newRow("scale") << g << QList<int> {3, 5, 6};
    g.Probe = 4;
    g.Since = QDate(2024, 3, 4);
    QTest::newRow("scale, probe and since") << g << QList<int> {5};
    g = f();
    g.Text = QStringLiteral("4711");
    QTest::newRow("text in the part") << g << QList<int> {1, 2};
    g.Text = QStringLiteral("hall");
    QTest::newRow("text without regard to case") << g << QList<int> {1, 6};
    g.Text = QStringLiteral("GRIND");
    QTest::newRow("text in a note of two lines") << g << QList<int> {2};
    g.Text = QStringLiteral("müller");
    // Both spellings find groups 3 and 4. Group 5's name is not found because its GroupInfo row is
    // deleted.
    QTest::newRow("letters beyond A to Z, in either case") << g << QList<int> {3, 4};
    g.Text = QString::fromUtf8("MÜLLER");
    QTest::newRow("letters beyond A to Z, raised") << g << QList<int> {3, 4};
    g.Text = QStringLiteral("50%");
    // %, _ and a backslash are matched as plain characters: "50%" finds only 7, "a_b" and "\" only
    // 8.
    QTest::newRow("a percent sign is no wildcard") << g << QList<int> {7};
    g.Text = QStringLiteral("a_b");
    QTest::newRow("an underscore is no wildcard") << g << QList<int> {8};
    g.Text = QStringLiteral("\\");
    QTest::newRow("a backslash") << g << QList<int> {8};
    g.Text = QStringLiteral("' or 1=1 --");
    QTest::newRow("SQL is text") << g << QList<int> {};
    g.Text = QStringLiteral("4711-B\x1fH");
    // A match must lie within one field; a text spanning group 1's part and lot finds nothing.
    QTest::newRow("not across two fields") << g << QList<int> {};
    g.Text = QStringLiteral("hall");
    g.Probe = 0;
    // Text and probe must both hold: group 6 has "HALL 1" but probe 1.
    QTest::newRow("text and probe") << g << QList<int> {1};
}

void TestStore::filtersTakeTheGroupsTheyName()
{
    QFETCH(GroupFilter, filter);
    QFETCH(QList<int>, gids);
    auto s = opened();
    // Eight groups on the days 2024-03-01 .. 08; probe, material, scale and identification
    // vary, and group 5 (its GroupInfo row gone) carries none.
    const struct
    {
        // Listed in another order than setting() takes them: dev, mode, mat, hs.
        uint8_t dev, mode, mat, hs;
        TGroupInfo info;
    } groups[] = {
            {0, 0, 0, 1, info("4711-B", "H2231", "Hall 3", "K.", "")},
            {0, 0, 0, 1, info("4711-C", "", "", "", "first\nafter grinding")},
            {4, 0, 2, 2, info("", "", "", "K. Müller")},
            {0, 1, 2, 7, info("", "", "", "K. MÜLLER")},
            {4, 0, 1, 2, info("Müller's")},
            {1, 0, 0, 2, info("", "", "HALL 1")},
            {0, 0, 0, 1, info("50% off")},
            {0, 0, 0, 1, info("a_b\\c")},
    };
    int day = 1;
    for (const auto &g : groups) {
        SaveReceipt receipt;
        // Each group is saved on its own day, 1 to 8, with one reading of 400 + day.
        QCOMPARE(s->saveGroup(setting(0, 1, g.mode, g.mat, g.hs, g.dev, DateToDays(2024, 3, day)),
                              values({400.0f + float(day)}), 1, g.info, DuplicateCheck::None,
                              &receipt),
                 MeasurementStore::SaveResult::Saved);
        QCOMPARE(receipt.GID, day++);
    }
    // Group 5 loses its identification but still matches the filters on conditions and dates.
    QVERIFY(m_backend->exec("delete from \"GroupInfo\" where \"GID\" = 5"));
    // The listing in pieces of two, and the export's single pass, take the same groups.
    QList<int> listed;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    while (!atEnd) {
        QList<StoredGroup> rows;
        // Pieces of two force several calls, which must together give the same GIDs as the single
        // export pass.
        QVERIFY2(s->listGroups(filter, rows, position, 2, atEnd), qPrintable(s->errorText()));
        for (const StoredGroup &row : rows)
            listed << row.GID;
    }
    QCOMPARE(listed, gids);
    QList<int> exported;
    QVERIFY2(s->readAllGroups(
                     filter,
                     [&](const ExportedGroup &g) {
                         exported << int(g.GID);
                         return true;
                     },
                     [](const UnreadableGroup &) {}),
             qPrintable(s->errorText()));
    QCOMPARE(exported, gids);
}

void TestStore::aCopiedGroupKeepsItsSaveTimeAndRecordAndIsNotCopiedTwice()
{
    auto s = opened();
    // GID 1 is taken, so the copy gets the target's next number, 2, not a number of its own.
    QCOMPARE(save(*s, {700.0f}), 1);
    LoadedGroup group;
    group.Record = values({512.31f, 498.0f});
    group.Record.Setting = setting(2, 2, 1, 3, 7, 4, DateToDays(2019, 7, 1));
    group.Info = info("4711-B", "", "", "", "from a station", 12);
    group.Info.SavedAt = "2019-07-01T08:15:30Z";
    SaveReceipt receipt;
    // The copy keeps the given save time, the record number and mode 1, material 3.
    QCOMPARE(s->copyGroup(group, &receipt), MeasurementStore::SaveResult::Saved);
    // The target's next number; the time it was first saved at.
    QCOMPARE(receipt.GID, 2);
    LoadedGroup loaded;
    QVERIFY2(s->loadGroup(2, loaded), qPrintable(s->errorText()));
    QVERIFY(loaded.Info == group.Info);
    QCOMPARE(loaded.Record.Setting.Mode, uint8_t(1));
    QCOMPARE(loaded.Record.Setting.Mat, uint8_t(3));
    QCOMPARE(loaded.Record.Count, uint8_t(2));
    QCOMPARE(loaded.Record.Values[1], 512.31f);
    // Copied again (a copy run twice): the same group from the same record is there already.
    QCOMPARE(s->copyGroup(loaded, &receipt), MeasurementStore::SaveResult::Duplicate);
    QCOMPARE(receipt.GID, 2);
    // Another record of the same readings is another measurement; without a record number
    // the same group stored already is one.
    group.Info.Record = 13;
    // Record 13 makes the same readings another measurement, stored as 3.
    QCOMPARE(s->copyGroup(group, &receipt), MeasurementStore::SaveResult::Saved);
    QCOMPARE(receipt.GID, 3);
    group.Info.Record = 0;
    // With record 0, the same stored group counts as a duplicate.
    QCOMPARE(s->copyGroup(group, &receipt), MeasurementStore::SaveResult::Duplicate);
    // A group saved before times were kept has none after its copy either.
    LoadedGroup old;
    old.Record = values({300.0f});
    old.Record.Setting = setting(0, 1, 0, 0, 0, 0, DateToDays(2001, 1, 1));
    QCOMPARE(s->copyGroup(old, &receipt), MeasurementStore::SaveResult::Saved);
    QVERIFY(s->loadGroup(receipt.GID, loaded));
    // A group without identification or save time loads back with an empty TGroupInfo, so no save
    // time is invented.
    QVERIFY(loaded.Info == TGroupInfo {});
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
