// The store's behaviour, one table of cases run against both stores: the local file and a
// database on the PostgreSQL server of the test run. What only a file has (the Access header,
// the damage check, the journal) is tested in tst_database, what only a server has in
// tst_postgres.

#include <DatabaseLocation.h>
#include <DateTime.h>
#include <MeasurementStore.h>
#include <fakes/DatabaseProbe.h>
#include <fakes/PostgresServer.h>

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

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

TDataGroup values(std::initializer_list<float> list)
{
    TDataGroup g;
    int k = 1;
    for (float v : list)
        g.Values[std::size_t(k++)] = v;
    g.Count = uint8_t(list.size());
    return g;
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
    int count(const QString &statement) { return rows(statement).value(0).toInt(); }
};

class FileBackend : public Backend
{
public:
    QString location() const override { return m_dir.filePath(QStringLiteral("QV.mdb")); }
    bool isServer() const override { return false; }
    bool exec(const QString &statement) override { return probe().exec(statement); }
    QStringList rows(const QString &statement) override { return probe().rows(statement); }

private:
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
    PostgresServer m_server;
    ScratchServerDatabase m_database;
    std::unique_ptr<ServerProbe> m_probe;
};

} // namespace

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

private:
    std::unique_ptr<MeasurementStore> store()
    {
        QString error;
        auto s = CreateStoreAt(m_backend->location(), error);
        if (!s)
            qWarning() << error;
        return s;
    }
    std::unique_ptr<MeasurementStore> opened()
    {
        auto s = store();
        const auto result = s->open();
        if (result != MeasurementStore::OpenResult::Opened
            && result != MeasurementStore::OpenResult::Created)
            qWarning() << "open:" << s->errorText();
        return s;
    }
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
        if (last < first)
            return;
        const QString numbers = QStringLiteral(
                "with recursive s(n) as (select %1 union all select n + 1 from s where n < %2), "
                "v(k) as (select 1 union all select k + 1 from v where k < %3) ")
                                        .arg(first)
                                        .arg(last)
                                        .arg(std::max(valuesEach, 1));
        // A server's date column takes a date, a file's the text.
        const QString date = isServer() ? QStringLiteral("date '2010-05-01'")
                                        : QStringLiteral("'2010-05-01'");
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
    if (!server) {
        m_backend = std::make_unique<FileBackend>();
        return;
    }
    if (!m_server.available())
        QSKIP("no PostgreSQL test server (the CTest fixture \"postgres\" provides one)");
    auto backend = std::make_unique<ServerBackend>(m_server);
    QVERIFY(backend->created());
    m_backend = std::move(backend);
}

void TestStore::cleanup()
{
    m_backend.reset();
}

void TestStore::createsTheTablesOnceAndTheFirstGroupGetsGid1()
{
    {
        auto s = store();
        QVERIFY(s);
        QCOMPARE(s->open(), MeasurementStore::OpenResult::Created);
        QVERIFY(s->isOpen());
        QCOMPARE(s->location(), m_backend->location());
        QCOMPARE(save(*s, {512.3f}), 1);
        // Opening again keeps the connection.
        QCOMPARE(s->open(), MeasurementStore::OpenResult::Opened);
    }
    auto s = store();
    QCOMPARE(s->open(), MeasurementStore::OpenResult::Opened);
    QCOMPARE(save(*s, {410.0f}), 2);
    QCOMPARE(m_backend->rows("select \"GID\", \"DID\", \"Data\" from \"Data\" order by \"GID\""),
             QStringList({"1|1|512.3", "2|1|410"}));
}

void TestStore::savesTheGroupRowAndOneRowPerValueRoundedToTwoDecimals()
{
    auto s = opened();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 14:30 on the day: the time of day is not stored.
    const int gid
            = save(*s, {512.3f, 498.0f, 512.346f, 0.125f},
                   setting(2, 5, 0, 1, 1, 0, DateToDays(2004, 2, 16) + 0.6));
    QLocale::setDefault(before);
    QCOMPARE(gid, 1);
    QCOMPARE(m_backend->rows("select \"GID\", \"Dir\", \"Num\", \"Mat\", \"HS\", \"Dev\", \"Time\" "
                             "from \"Group\""),
             QStringList({"1|2|5|1|1|0|2004-02-16"}));
    QCOMPARE(m_backend->rows("select \"GID\", \"DID\", \"Data\" from \"Data\" order by \"DID\""),
             QStringList({"1|1|512.3", "1|2|498", "1|3|512.35", "1|4|0.13"}));

    LoadedGroup loaded;
    QVERIFY2(s->loadGroup(1, loaded), qPrintable(s->errorText()));
    QCOMPARE(loaded.Record.Setting.Time, DateToDays(2004, 2, 16));
    QCOMPARE(loaded.Record.State, uint8_t(2));
    QCOMPARE(loaded.Record.Count, uint8_t(4));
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

    QVERIFY(s->deleteGroup(3));
    QCOMPARE(m_backend->count("select count(*) from \"Data\" where \"GID\" = 3"), 0);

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
    QCOMPARE(s->saveGroup(setting(0, 32, 0, 0, 0, 0), group, 32),
             MeasurementStore::SaveResult::Saved);
    QCOMPARE(m_backend->rows("select count(*), min(\"DID\"), max(\"DID\"), count(distinct "
                             "\"DID\") from \"Data\" where \"GID\" = 1"),
             QStringList({"32|1|32|32"}));
    QCOMPARE(m_backend->rows("select \"Data\" from \"Data\" where \"DID\" = 32"),
             QStringList({"403.2"}));
}

void TestStore::loadsAStrengthGroupWithModeOneAndItsOwnMaterial()
{
    auto s = opened();
    QCOMPARE(save(*s, {450.0f}, setting(1, 1, 1, 2, 7, 3)), 1);
    QCOMPARE(m_backend->rows("select \"Mat\", \"HS\", \"Dev\", \"Dir\" from \"Group\""),
             QStringList({"12|7|3|1"}));

    LoadedGroup loaded;
    QVERIFY(s->loadGroup(1, loaded));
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
    QCOMPARE(rows.at(0).Mat, 12);
    QCOMPARE(rows.at(0).Date, QDate(2004, 2, 16));
    QCOMPARE(rows.at(0).TimeText, QStringLiteral("2004-02-16"));
}

void TestStore::loadsValuesInDidOrderWhateverTheInsertionOrder()
{
    auto s = opened();
    QVERIFY(m_backend->exec("insert into \"Group\" values (5, 0, 3, 0, 0, 0, '2010-05-01')"));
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
    loaded.Record.Count = 7;
    QVERIFY(!s->loadGroup(2, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(7));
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
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    int pieces = 0;
    while (!atEnd) {
        QList<StoredGroup> rows;
        QVERIFY2(s->listGroups(rows, position, piece, atEnd), qPrintable(s->errorText()));
        QVERIFY(rows.size() <= piece);
        for (const StoredGroup &row : rows)
            listed << row.GID;
        QVERIFY(++pieces <= groups / piece + 2);
    }
    QCOMPARE(listed.size(), groups);
    for (int i = 0; i < groups; ++i)
        QCOMPARE(listed.at(i), i + 1);
}

void TestStore::aStatementWritingNoRowRollsTheWholeSaveBack()
{
    auto s = opened();
    QCOMPARE(save(*s, {400.0f}), 1);
    // The third value's row is silently dropped: its statement writes fewer rows than given.
    if (isServer()) {
        QVERIFY(m_backend->exec("create function dropThird() returns trigger language plpgsql as "
                                "$$ begin if new.\"DID\" = 3 then return null; end if; return "
                                "new; end $$"));
        QVERIFY(m_backend->exec("create trigger \"dropThird\" before insert on \"Data\" for each "
                                "row execute function dropThird()"));
    } else {
        QVERIFY(m_backend->exec("create trigger dropThird before insert on Data when new.DID = 3 "
                                "begin select raise(ignore); end"));
    }
    QCOMPARE(s->saveGroup(setting(0, 4, 0, 0, 0, 0), values({1, 2, 3, 4}), 4),
             MeasurementStore::SaveResult::RowNotWritten);
    QCOMPARE(m_backend->count("select count(*) from \"Group\" where \"GID\" = 2"), 0);
    QCOMPARE(m_backend->count("select count(*) from \"Data\""), 1);
    // The connection is not left inside a transaction: the next save goes through.
    QVERIFY(m_backend->exec(isServer() ? "drop trigger \"dropThird\" on \"Data\""
                                       : "drop trigger dropThird"));
    QCOMPARE(save(*s, {500.0f}), 2);
}

void TestStore::anErrorInTheMiddleOfASaveLeavesNoRowOfTheGroup()
{
    auto s = opened();
    if (isServer()) {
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
    QCOMPARE(m_backend->count("select count(*) from \"Group\""), 0);
    QCOMPARE(m_backend->count("select count(*) from \"Data\""), 0);
    QVERIFY(m_backend->exec(isServer() ? "drop trigger \"failSecond\" on \"Data\""
                                       : "drop trigger failSecond"));
    QCOMPARE(save(*s, {1, 2, 3}), 1);
}

void TestStore::aMissingTableIsReported()
{
    QVERIFY(m_backend->exec("create table \"Group\" (\"GID\" integer primary key, \"Dir\" "
                            "integer, \"Num\" integer, \"Mat\" integer, \"HS\" integer, \"Dev\" "
                            "integer, \"Time\" date)"));
    auto s = store();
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
        QCOMPARE(s->openToRead(), MeasurementStore::OpenResult::Failed);
        QVERIFY(!QFile::exists(m_backend->location()));
        return;
    }
    auto s = store();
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
        QCOMPARE(save(*s, {}, setting(0, 1, 1, 2, 7, 3)), 2);
    }
    insertGroups(5, 5, 40);
    insertGroups(3, 3, 1);
    auto s = store();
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
    QCOMPARE(read.at(3).Group.StoredValues, 40);
    QCOMPARE(read.at(3).Group.Record.Count, uint8_t(32));
    QCOMPARE(read.at(3).Group.Record.Values[32], 332.0f);
}

void TestStore::readAllGroupsStopsWhenAsked()
{
    {
        auto s = opened();
        QVERIFY(s);
    }
    insertGroups(1, 5000, 2);
    auto s = store();
    QCOMPARE(s->openToRead(), MeasurementStore::OpenResult::Opened);
    int handed = 0;
    QVERIFY(s->readAllGroups([&](const ExportedGroup &) { return ++handed < 3; },
                             [](const UnreadableGroup &) {}));
    QCOMPARE(handed, 3);
    // And reads again from the start.
    handed = 0;
    QVERIFY(s->readAllGroups([&](const ExportedGroup &) { return ++handed > 0; },
                             [](const UnreadableGroup &) {}));
    QCOMPARE(handed, 5000);
}

void TestStore::anUnopenedStoreRefusesEveryOperation()
{
    auto s = store();
    QCOMPARE(s->saveGroup(setting(0, 1, 0, 0, 0, 0), values({400.0f}), 1),
             MeasurementStore::SaveResult::Failed);
    LoadedGroup loaded;
    QVERIFY(!s->loadGroup(1, loaded));
    QVERIFY(!s->deleteGroup(1));
    QList<StoredGroup> rows;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    QVERIFY(!s->listGroups(rows, position, 10, atEnd));
    QVERIFY(s->errorText().contains("not open"));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
