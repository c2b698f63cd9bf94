// SPDX-License-Identifier: GPL-3.0-or-later
#include <DateTime.h>
#include <MeasurementDb.h>
#include <fakes/DatabaseProbe.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registers TTestSetting with Qt's metatype system, so QVariant and QTest data can hold it.
Q_DECLARE_METATYPE(TTestSetting)

namespace {

using Probe = DatabaseProbe;

// Builds a setting from codes given in the order dir, num, mode, mat, hs, dev, which is not the
// order of the fields. The default time is a whole day, and day numbers are stored as ISO dates.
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

// Fills Values from index 1 onward, leaving index 0 unused as the program does, and sets Count to
// the number of values given.
TDataGroup values(std::initializer_list<float> list)
{
    TDataGroup g;
    int k = 1;
    for (float v : list)
        g.Values[std::size_t(k++)] = v;
    g.Count = uint8_t(list.size());
    return g;
}

} // namespace

// init() runs before every test function, so each test starts with a new, empty temporary folder
// and no database file in it.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void createsAMissingFileWithBothTablesAndTheFirstGroupGetsGid1();
    void resolvesTheFileNameAgainstTheCurrentDirectory();
    void opensAnExistingFileWithoutCreatingAgain();
    void savesTheGroupRowAndOneRowPerValueAsNumbersAndIsoDate();
    void storesValuesIndependentOfTheRegionalSettings();
    void threeSavesGetConsecutiveNumbersAndADeletedHighestIsReused();
    void writesThirtyTwoValuesWithDid1To32();
    void loadsAStrengthGroupWithModeOneAndItsOwnMaterial();
    void loadsValuesInDidOrderWhateverTheInsertionOrder();
    void loadsAGroupWithoutValuesWithCountZero();
    void loadsTheFirst32OfMoreStoredValues();
    void refusesAStoredDateThatIsNoDate();
    void aStatementWritingNoRowRollsTheWholeSaveBack();
    void anErrorInTheMiddleOfASaveLeavesNoRowOfTheGroup();
    void aFileHeldByAnotherProgramFailsQuicklyWithItsText();
    void anAccessFileIsReportedAndLeftUnchanged_data();
    void anAccessFileIsReportedAndLeftUnchanged();
    void aFileThatIsNoDatabaseIsReportedAndLeftUnchanged();
    void aMissingTableIsReported();
    void anEmptyFileIsSetUpLikeAMissingOne_data();
    void anEmptyFileIsSetUpLikeAMissingOne();
    void groupNumbersBeyondIntAreNeitherCutDownNorWrappedRound();
    void codesThatAreNoNumbersAreReadAsNoCode();
    void aDamagedFileIsReportedAndLeftUnchanged();
    void theDamageCheckRunsOnceARunAndAgainAfterAnError();
    void aFileRemovedDuringTheRunIsCreatedAnew();
    void readOnlyOpenNeverCreatesOrChangesTheFile_data();
    void readOnlyOpenNeverCreatesOrChangesTheFile();
    void readAllGroupsGivesEachGroupOnceInGidOrder_data();
    void readAllGroupsGivesEachGroupOnceInGidOrder();
    void readingEveryGroupChecksTheWholeFileAndAFiltersReadingDoesNot();
    void readAllGroupsStopsWhereADamagedFileGoesBack();

    void savesTheIdentificationBesideTheGroupAndLoadsItBack();
    void aFileOfAnEarlierVersionOpensListsLoadsExportsAndTakesASave();
    void deletingAGroupDeletesWhatIsRecordedBesideIt();
    void aTextFilterFindsNothingInAFileWithoutIdentification();

private:
    // Every test works on QV.mdb, the file name a MeasurementDb built without a path also uses.
    QString path() const { return m_dir->filePath(QStringLiteral("QV.mdb")); }
    // Saves with the list's length as the value count and returns the new group number. It returns
    // -1 for any result other than Saved, logging the store's error text first.
    int save(MeasurementDb &db, std::initializer_list<float> list,
             const TTestSetting &s = setting(2, 5, 0, 1, 1, 0))
    {
        int gid = -1;
        const auto result = db.saveGroup(s, values(list), int(list.size()), &gid);
        if (result != MeasurementDb::SaveResult::Saved)
            qWarning() << db.errorText();
        return result == MeasurementDb::SaveResult::Saved ? gid : -1;
    }

    // Replacing the pointer in init() deletes the previous folder together with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDatabase::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDatabase::createsAMissingFileWithBothTablesAndTheFirstGroupGetsGid1()
{
    MeasurementDb db(path());
    // Building the store alone does not touch the disk: the file appears only on open().
    QVERIFY(!QFile::exists(path()));
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    QVERIFY(QFile::exists(path()));
    QCOMPARE(db.filePath(), QFileInfo(path()).absoluteFilePath());
    QCOMPARE(save(db, {512.3f}), 1);

    Probe probe(path());
    // The first save adds GroupInfo and the audit trail beside the two tables, and the index of
    // the duplicate query.
    QCOMPARE(probe.rows("select name from sqlite_master where type='table' order by name"),
             QStringList({"AuditLog", "Data", "Group", "GroupInfo"}));
    // Indexes named sqlite_% are SQLite's own automatic ones, so they are left out.
    QCOMPARE(probe.rows("select name from sqlite_master where type='index' and name not like "
                        "'sqlite_%' order by name"),
             QStringList({"AuditByTarget", "DataByGroup", "GroupByTime"}));
}

// A store built without a path uses QV.mdb in the current folder. The inner block closes the store
// before the folder is changed back, so later tests are unaffected.
void TestDatabase::resolvesTheFileNameAgainstTheCurrentDirectory()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    {
        MeasurementDb db;
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        QCOMPARE(db.filePath(), QDir(m_dir->path()).absoluteFilePath("QV.mdb"));
    }
    QDir::setCurrent(before);
    QVERIFY(QFile::exists(path()));
}

void TestDatabase::opensAnExistingFileWithoutCreatingAgain()
{
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        QCOMPARE(save(db, {400.0f}), 1);
    }
    MeasurementDb db(path());
    // The second open finds the file, and numbering carries on from the group already there.
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Opened);
    QCOMPARE(save(db, {410.0f}), 2);
}

// Groups go to [Group] with the date as ISO text, and values go to Data as reals, one row per
// value.
void TestDatabase::savesTheGroupRowAndOneRowPerValueAsNumbersAndIsoDate()
{
    MeasurementDb db(path());
    db.open();
    // 14:30 on the day: the time of day is not stored.
    QCOMPARE(save(db, {512.3f, 498.0f}, setting(2, 5, 0, 1, 1, 0, DateToDays(2004, 2, 16) + 0.6)),
             1);
    Probe probe(path());
    // The probe returns each row as its columns joined by |.
    QCOMPARE(probe.rows("select GID, Dir, Num, Mat, HS, Dev, Time, typeof(Time) from [Group]"),
             QStringList({"1|2|5|1|1|0|2004-02-16|text"}));
    QCOMPARE(probe.rows("select GID, DID, Data, typeof(Data) from Data order by DID"),
             QStringList({"1|1|512.3|real", "1|2|498|real"}));

    LoadedGroup loaded;
    QVERIFY(db.loadGroup(1, loaded));
    // Loading gives back the whole day: the fraction of the day given at save time is gone.
    QCOMPARE(loaded.Record.Setting.Time, DateToDays(2004, 2, 16));
    // A loaded group always carries State 2, while groups taken live are appended with State 1.
    QCOMPARE(loaded.Record.State, uint8_t(2));
    QCOMPARE(loaded.Record.Count, uint8_t(2));
    QCOMPARE(loaded.Record.Values[1], 512.3f);
    QCOMPARE(loaded.Record.Values[2], 498.0f);
}

// Under a German locale a number would be written with a decimal comma. The file must still hold
// plain reals, rounded to two places: 512.346 becomes 512.35.
void TestDatabase::storesValuesIndependentOfTheRegionalSettings()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MeasurementDb db(path());
    db.open();
    const int gid = save(db, {512.346f, 700.0f});
    // The locale is put back before any check, so a failing comparison cannot leave the German
    // locale set for later tests.
    QLocale::setDefault(before);
    QCOMPARE(gid, 1);
    Probe probe(path());
    QCOMPARE(probe.rows("select Data from Data order by DID"), QStringList({"512.35", "700"}));
    QCOMPARE(probe.rows("select Time from [Group]"), QStringList({"2004-02-16"}));
}

void TestDatabase::threeSavesGetConsecutiveNumbersAndADeletedHighestIsReused()
{
    MeasurementDb db(path());
    db.open();
    QCOMPARE(save(db, {400.0f, 401.0f, 402.0f}), 1);
    QCOMPARE(save(db, {500.0f}), 2);
    QCOMPARE(save(db, {600.0f, 601.0f, 602.0f, 603.0f}), 3);

    // Deleting a group also removes its Data rows.
    QVERIFY(db.deleteGroup(3));
    Probe probe(path());
    QCOMPARE(probe.count("select count(*) from Data where GID=3"), 0);

    // The new number is one past the highest number left, 2, so the deleted 3 comes back.
    QCOMPARE(save(db, {700.0f}), 3);
    LoadedGroup loaded;
    QVERIFY(db.loadGroup(3, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(1));
    QCOMPARE(loaded.Record.Values[1], 700.0f);

    QList<StoredGroup> rows;
    QVERIFY(db.listGroups(rows));
    QCOMPARE(rows.size(), 3);
    // Groups are listed in GID order, so the re-used number comes last.
    QCOMPARE(rows.at(2).GID, 3);
}

void TestDatabase::writesThirtyTwoValuesWithDid1To32()
{
    MeasurementDb db(path());
    db.open();
    TDataGroup group;
    for (int k = 1; k <= 32; ++k)
        group.Values[std::size_t(k)] = 400.0f + float(k) / 10.0f;
    // The group-number pointer is left out here: only the result of the save is checked.
    QCOMPARE(db.saveGroup(setting(0, 32, 0, 0, 0, 0), group, 32), MeasurementDb::SaveResult::Saved);
    Probe probe(path());
    QCOMPARE(probe.rows("select count(*), min(DID), max(DID), count(distinct DID) from Data "
                        "where GID=1"),
             QStringList({"32|1|32|32"}));
    // The 32nd value is 400 + 32 / 10 = 403.2.
    QCOMPARE(probe.rows("select Data from Data where DID=32"), QStringList({"403.2"}));
}

// A strength group (Mode 1) is stored with 10 added to its material code, so material 2 is written
// as 12. Loading maps it back to Mode 1 with material 2.
void TestDatabase::loadsAStrengthGroupWithModeOneAndItsOwnMaterial()
{
    MeasurementDb db(path());
    db.open();
    QCOMPARE(save(db, {450.0f}, setting(1, 1, 1, 2, 7, 3)), 1);
    Probe probe(path());
    QCOMPARE(probe.rows("select Mat, HS, Dev, Dir from [Group]"), QStringList({"12|7|3|1"}));

    LoadedGroup loaded;
    QVERIFY(db.loadGroup(1, loaded));
    QCOMPARE(loaded.Record.Setting.Mode, uint8_t(1));
    QCOMPARE(loaded.Record.Setting.Mat, uint8_t(2));
    QCOMPARE(loaded.Record.Setting.HS, uint8_t(7));
    QCOMPARE(loaded.Record.Setting.Dev, uint8_t(3));
    QCOMPARE(loaded.Record.Setting.Dir, uint8_t(1));
    QCOMPARE(loaded.Record.Setting.Num, uint8_t(1));
}

void TestDatabase::loadsValuesInDidOrderWhateverTheInsertionOrder()
{
    MeasurementDb db(path());
    db.open();
    Probe probe(path());
    // Rows are inserted after open(), once the tables exist. The columns are GID, Dir, Num, Mat,
    // HS, Dev, Time, and the values go in out of DID order.
    QVERIFY(probe.exec("insert into [Group] values (5, 0, 3, 0, 0, 0, '2010-05-01')"));
    QVERIFY(probe.exec("insert into Data values (5, 3, 430.5)"));
    QVERIFY(probe.exec("insert into Data values (5, 1, 410.5)"));
    QVERIFY(probe.exec("insert into Data values (5, 2, 420.5)"));
    LoadedGroup loaded;
    QVERIFY(db.loadGroup(5, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(3));
    QCOMPARE(loaded.Record.Values[1], 410.5f);
    QCOMPARE(loaded.Record.Values[2], 420.5f);
    QCOMPARE(loaded.Record.Values[3], 430.5f);
}

void TestDatabase::loadsAGroupWithoutValuesWithCountZero()
{
    MeasurementDb db(path());
    db.open();
    Probe probe(path());
    QVERIFY(probe.exec("insert into [Group] values (1, 0, 3, 0, 0, 0, '2010-05-01')"));
    LoadedGroup loaded;
    // The count is set beforehand to show that loading overwrites it with the real value, 0.
    loaded.Record.Count = 9;
    QVERIFY(db.loadGroup(1, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(0));
    QCOMPARE(loaded.StoredValues, 0);
    QCOMPARE(loaded.Record.State, uint8_t(2));
}

// Forty values are stored but a group holds 32. The load keeps the 32 lowest DIDs, whatever order
// they were inserted in, and reports the full 40 in StoredValues.
void TestDatabase::loadsTheFirst32OfMoreStoredValues()
{
    MeasurementDb db(path());
    db.open();
    Probe probe(path());
    QVERIFY(probe.exec("insert into [Group] values (1, 0, 32, 0, 0, 0, '2010-05-01')"));
    for (int k = 40; k >= 1; --k)
        QVERIFY(probe.exec(
                QStringLiteral("insert into Data values (1, %1, %2)").arg(k).arg(300 + k)));
    LoadedGroup loaded;
    QVERIFY(db.loadGroup(1, loaded));
    QCOMPARE(loaded.StoredValues, 40);
    QCOMPARE(loaded.Record.Count, uint8_t(32));
    QCOMPARE(loaded.Record.Values[1], 301.0f);
    QCOMPARE(loaded.Record.Values[32], 332.0f);
}

// A date that is not ISO text fails the load. The group passed in is left as it was (Count stays
// 7), and the error text quotes the stored date.
void TestDatabase::refusesAStoredDateThatIsNoDate()
{
    MeasurementDb db(path());
    db.open();
    Probe probe(path());
    QVERIFY(probe.exec("insert into [Group] values (1, 0, 1, 0, 0, 0, '16.02.2004')"));
    QVERIFY(probe.exec("insert into Data values (1, 1, 400)"));
    LoadedGroup loaded;
    loaded.Record.Count = 7;
    QVERIFY(!db.loadGroup(1, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(7));
    QVERIFY2(db.errorText().contains("16.02.2004"), qPrintable(db.errorText()));
    // A group that is gone is refused as well.
    QVERIFY(!db.loadGroup(2, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(7));
}

// A statement that writes no row must fail the save and roll back every row of that group. Only
// group 1's single value remains in Data afterwards.
void TestDatabase::aStatementWritingNoRowRollsTheWholeSaveBack()
{
    MeasurementDb db(path());
    db.open();
    QCOMPARE(save(db, {400.0f}), 1);
    Probe probe(path());
    // The third value's row is silently dropped: its statement writes no row.
    QVERIFY(probe.exec("create trigger dropThird before insert on Data when new.DID = 3 "
                       "begin select raise(ignore); end"));
    // The four values get DIDs 1 to 4, so the trigger drops the third.
    QCOMPARE(db.saveGroup(setting(0, 4, 0, 0, 0, 0), values({1, 2, 3, 4}), 4),
             MeasurementDb::SaveResult::RowNotWritten);
    QCOMPARE(probe.count("select count(*) from [Group] where GID=2"), 0);
    QCOMPARE(probe.count("select count(*) from Data where GID=2"), 0);
    QCOMPARE(probe.count("select count(*) from Data"), 1);
    // The connection is not left inside a transaction: the next save goes through.
    QVERIFY(probe.exec("drop trigger dropThird"));
    // Number 2 was never kept, so the next save takes it.
    QCOMPARE(save(db, {500.0f}), 2);
}

// An error raised by the second value's insert must undo the group row and the first value, and
// the error text must carry SQLite's message.
void TestDatabase::anErrorInTheMiddleOfASaveLeavesNoRowOfTheGroup()
{
    MeasurementDb db(path());
    db.open();
    Probe probe(path());
    QVERIFY(probe.exec("create trigger failSecond before insert on Data when new.DID = 2 "
                       "begin select raise(abort, 'disk trouble'); end"));
    QCOMPARE(db.saveGroup(setting(0, 3, 0, 0, 0, 0), values({1, 2, 3}), 3),
             MeasurementDb::SaveResult::Failed);
    QVERIFY2(db.errorText().contains("disk trouble"), qPrintable(db.errorText()));
    QCOMPARE(probe.count("select count(*) from [Group]"), 0);
    QCOMPARE(probe.count("select count(*) from Data"), 0);
    QVERIFY(probe.exec("drop trigger failSecond"));
    QCOMPARE(save(db, {1, 2, 3}), 1);
}

// A store whose file another connection holds exclusively must fail each call with SQLite's locked
// text, and fail it quickly. Once the lock is released, the same connection saves as usual.
void TestDatabase::aFileHeldByAnotherProgramFailsQuicklyWithItsText()
{
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    }
    MeasurementDb opened(path());
    QCOMPARE(opened.open(), MeasurementDb::OpenResult::Opened);

    Probe other(path());
    QVERIFY(other.exec("BEGIN EXCLUSIVE"));
    // The clock times the four locked calls together, to show that none of them waits long for the
    // lock.
    QElapsedTimer clock;
    clock.start();

    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Failed);
    QVERIFY2(db.errorText().contains("locked"), qPrintable(db.errorText()));
    QCOMPARE(opened.saveGroup(setting(0, 1, 0, 0, 0, 0), values({400}), 1),
             MeasurementDb::SaveResult::Failed);
    QVERIFY2(opened.errorText().contains("locked"), qPrintable(opened.errorText()));
    QList<StoredGroup> rows;
    QVERIFY(!opened.listGroups(rows));
    QVERIFY(!opened.deleteGroup(1));
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));

    // With the lock released, the first save through the store gets number 1, so none of the
    // failed calls wrote a group.
    QVERIFY(other.exec("ROLLBACK"));
    QCOMPARE(save(opened, {400.0f}), 1);
}

void TestDatabase::anAccessFileIsReportedAndLeftUnchanged_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("Jet") << QByteArray("Standard Jet DB");
    QTest::newRow("ACE") << QByteArray("Standard ACE DB");
}

// The header is four bytes, then a 15-character signature, 19 bytes in all, padded to exactly
// 2048. The store must refuse to open the file, name Access in its error, refuse saves and leave
// every byte as it was.
void TestDatabase::anAccessFileIsReportedAndLeftUnchanged()
{
    QFETCH(QByteArray, signature);
    QByteArray content = QByteArray::fromHex("00010000") + signature + QByteArray(2048 - 19, '\1');
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Refused);
    QVERIFY2(db.errorText().contains("Access"), qPrintable(db.errorText()));
    QVERIFY(!db.isOpen());
    QCOMPARE(db.saveGroup(setting(0, 1, 0, 0, 0, 0), values({400}), 1),
             MeasurementDb::SaveResult::Failed);
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

// 4096 bytes of text: SQLite's own "not a database" error is passed on, and the file is not
// overwritten.
void TestDatabase::aFileThatIsNoDatabaseIsReportedAndLeftUnchanged()
{
    const QByteArray content(4096, 'x');
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Failed);
    QVERIFY2(db.errorText().contains("not a database"), qPrintable(db.errorText()));
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

// Opening a file whose Data table is missing fails, names the table in quotes, and does not create
// the table.
void TestDatabase::aMissingTableIsReported()
{
    {
        Probe probe(path());
        QVERIFY(probe.exec("create table [Group] (GID integer, Dir integer, Num integer, "
                           "Mat integer, HS integer, Dev integer, Time text)"));
    }
    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Failed);
    QVERIFY2(db.errorText().contains("\"Data\""), qPrintable(db.errorText()));
    Probe probe(path());
    QCOMPARE(probe.rows("select name from sqlite_master where type='table'"),
             QStringList({"Group"}));
}

// Three states of a file that holds no data yet, each to be treated like a missing file.
void TestDatabase::anEmptyFileIsSetUpLikeAMissingOne_data()
{
    QTest::addColumn<QString>("kind");
    // A creation cut short before SQLite wrote a page.
    QTest::newRow("0 bytes") << "empty";
    // Cut short once SQLite had begun writing the new file's pages: the file holds pages and a
    // hot journal that rolls it back to nothing.
    QTest::newRow("a creation to roll back") << "hot";
    // A database of no tables at all.
    QTest::newRow("no table") << "blank";
}

// Each kind is prepared at the file's path. The store must report Created and take a first save
// numbered 1.
void TestDatabase::anEmptyFileIsSetUpLikeAMissingOne()
{
    QFETCH(QString, kind);
    if (kind == "empty") {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "hot") {
        const QString fresh = m_dir->filePath("fresh.mdb");
        Probe probe(fresh);
        // A cache of one page makes SQLite spill pages to the file before the transaction ends, so
        // the journal is hot while the transaction is open.
        QVERIFY(probe.exec("PRAGMA cache_size=1") && probe.exec("BEGIN"));
        QVERIFY(probe.exec("create table [Group] ([GID] integer primary key, [Dir] integer, "
                           "[Num] integer, [Mat] integer, [HS] integer, [Dev] integer, "
                           "[Time] text)"));
        QVERIFY(probe.exec("create table Data ([GID] integer, [DID] integer, [Data] real)"));
        // More than the cache holds: pages go to the file before the creation is committed.
        QVERIFY(probe.exec("with recursive n(k) as (select 1 union all select k + 1 from n "
                           "where k < 2000) insert into Data select 1, k, randomblob(400) "
                           "from n"));
        // The journal must exist when the copy is made, or the copy would not need a rollback.
        QVERIFY(QFile::exists(fresh + "-journal"));
        // Both files are copied while the transaction is still open. The rollback that follows
        // touches only fresh.mdb, not the copy.
        QVERIFY(QFile::copy(fresh, path()) && QFile::copy(fresh + "-journal", path() + "-journal"));
        probe.exec("ROLLBACK");
        // A size above zero keeps this case apart from the 0-byte one.
        QVERIFY(QFileInfo(path()).size() > 0);
    } else {
        Probe probe(path());
        // Creating and dropping a table leaves a valid database file that has no tables.
        QVERIFY(probe.exec("create table scratch (x)") && probe.exec("drop table scratch"));
    }
    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    QCOMPARE(save(db, {400.0f}), 1);
    Probe probe(path());
    // SQLite compares table names without regard to case, so [data] names the Data table.
    QCOMPARE(probe.rows(QStringLiteral("select [GID],[Data] from [data]")),
             QStringList {QStringLiteral("1|400")});
}

void TestDatabase::groupNumbersBeyondIntAreNeitherCutDownNorWrappedRound()
{
    // Written by another tool: 4294967297 would read as group 1 if cut down to an int.
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        QCOMPARE(save(db, {400.0f}), 1);
        Probe probe(path());
        // 4294967297 is 2^32 + 1. Its rows are written with the probe, since the store would never
        // give such a number.
        QVERIFY(probe.exec("insert into [Group] values (4294967297, 0, 1, 0, 1, 0, '2004-02-16')"));
        QVERIFY(probe.exec("insert into Data values (4294967297, 1, 500)"));
    }
    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Opened);
    QList<StoredGroup> rows;
    QVERIFY(db.listGroups(rows));
    QCOMPARE(rows.size(), 1);
    // Only the store's own group is listed: the number beyond int is not shown at all, and in
    // particular not shown as 1.
    QCOMPARE(rows[0].GID, 1);
    LoadedGroup loaded;
    QVERIFY(db.loadGroup(1, loaded));
    QCOMPARE(loaded.Record.Values[1], 400.0f);
    // No next number after it: the save is refused and writes nothing.
    TDataGroup group = values({410.0f});
    // The next number after the highest one, 4294967298, does not fit an int.
    QCOMPARE(db.saveGroup(setting(0, 1, 0, 0, 1, 0), group, 1), MeasurementDb::SaveResult::Failed);
    QVERIFY2(db.errorText().contains("no free group number"), qPrintable(db.errorText()));
    QVERIFY(db.deleteGroup(1));
    Probe probe(path());
    // Deleting group 1 left the rows of 4294967297 alone.
    QCOMPARE(probe.rows("select GID from [Group]"), QStringList({"4294967297"}));
    QCOMPARE(probe.rows("select GID, Data from Data"), QStringList({"4294967297|500"}));

    // The highest int in the file: no overflow into a negative number either.
    QVERIFY(probe.exec("delete from [Group]"));
    QVERIFY(probe.exec("insert into [Group] values (2147483647, 0, 1, 0, 1, 0, '2004-02-16')"));
    // The next number after 2147483647, the largest int, would overflow into a negative number, so
    // the save must be refused.
    QCOMPARE(db.saveGroup(setting(0, 1, 0, 0, 1, 0), group, 1), MeasurementDb::SaveResult::Failed);
    QCOMPARE(probe.count("select count(*) from [Group]"), 1);
}

void TestDatabase::codesThatAreNoNumbersAreReadAsNoCode()
{
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        Probe probe(path());
        // Text and numbers beyond int where codes belong: code 0 or a cut-down number would
        // name a real direction, material or scale.
        QVERIFY(probe.exec("insert into [Group] values (1, 'up', 4294967296, 'steel', "
                           "4294967297, null, '2004-02-16')"));
        QVERIFY(probe.exec("insert into Data values (1, 1, 400)"));
    }
    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Opened);
    QList<StoredGroup> rows;
    QVERIFY(db.listGroups(rows));
    QCOMPARE(rows.size(), 1);
    // In the list, every code that is not a number within int range comes back as -1.
    QCOMPARE(rows[0].Dir, -1);
    QCOMPARE(rows[0].Num, -1);
    QCOMPARE(rows[0].Mat, -1);
    QCOMPARE(rows[0].HS, -1);
    QCOMPARE(rows[0].Dev, -1);
    LoadedGroup loaded;
    QVERIFY(db.loadGroup(1, loaded));
    const TTestSetting &s = loaded.Record.Setting;
    // The loaded setting holds each bad code as 255. 4294967296 and 4294967297 cut to 32 bits
    // would give 0 and 1, which are real codes.
    QCOMPARE(int(s.Dir), 255);
    QCOMPARE(int(s.Mat), 255);
    QCOMPARE(int(s.HS), 255);
    QCOMPARE(int(s.Dev), 255);
    // The value count follows the one Data row, not the unreadable Num.
    QCOMPARE(int(loaded.Record.Count), 1);
}

// A torn index page must be found on open, and with a deferred check it must still stop loads,
// saves and deletes. Neither path may write to the file.
void TestDatabase::aDamagedFileIsReportedAndLeftUnchanged()
{
    int indexPage = 0;
    int pageSize = 0;
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        for (int n = 0; n < 3; ++n)
            QCOMPARE(save(db, {400.0f, 410.0f}), n + 1);
        Probe probe(path());
        indexPage = probe.count("select rootpage from sqlite_master where name='DataByGroup'");
        pageSize = probe.count("PRAGMA page_size");
    }
    // Page 1 holds the schema, so the index's root page is later in the file.
    QVERIFY(indexPage > 1);
    // The index's page overwritten, as a torn copy or a failing disk leaves it: the tables
    // still read, but a save could land on pages in use and a load could miss values.
    QByteArray content;
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page n starts at (n - 1) times the page size. For example,
        // root page 3 with 4096-byte pages gives offset 8192, and 8 more skips the page's first
        // eight bytes.
        QVERIFY(file.seek(qint64(indexPage - 1) * pageSize + 8));
        file.write(QByteArray(64, '\x55'));
        QVERIFY(file.seek(0));
        // The bytes as damaged are the baseline that the end of the test compares against.
        content = file.readAll();
    }
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Damaged);
        QVERIFY2(db.errorText().contains("is damaged"), qPrintable(db.errorText()));
        QVERIFY(!db.isOpen());
    }
    {
        // Checked before first use: the rows list, but no group loads, saves or deletes.
        MeasurementDb db(path());
        // With the check deferred the open succeeds, and listing still works over the damaged
        // index. The first load is what reports the damage.
        QCOMPARE(db.open(MeasurementDb::IntegrityCheck::BeforeFirstUse),
                 MeasurementDb::OpenResult::Opened);
        QList<StoredGroup> rows;
        QVERIFY(db.listGroups(rows));
        QCOMPARE(rows.size(), 3);
        LoadedGroup loaded;
        QVERIFY(!db.loadGroup(1, loaded));
        QVERIFY2(db.errorText().contains("is damaged"), qPrintable(db.errorText()));
        QVERIFY(!db.deleteGroup(1));
        // -1 means the save did not report Saved.
        QCOMPARE(save(db, {420.0f}), -1);
    }
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

// A store checks its file for damage once per connection. It checks again only after an error has
// made it reopen the file.
void TestDatabase::theDamageCheckRunsOnceARunAndAgainAfterAnError()
{
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        QCOMPARE(save(db, {400.0f}), 1);
    }
    // The store of a run: the file it finds is checked as it is first opened, and every save
    // after that uses the same connection without reading the whole file again.
    MeasurementDb store(path());
    for (int gid = 2; gid <= 4; ++gid) {
        // Calling open() on a store that is already open reports Opened and keeps the same
        // connection, so no new check runs.
        QCOMPARE(store.open(), MeasurementDb::OpenResult::Opened);
        QCOMPARE(save(store, {500.0f}), gid);
    }
    QCOMPARE(store.damageChecks(), 1);

    // Another program holds the write lock: the save fails with its reason...
    {
        Probe other(path());
        // An immediate transaction takes the write lock but still lets others read, so the store
        // opens while the save fails.
        QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QCOMPARE(store.open(), MeasurementDb::OpenResult::Opened);
        QCOMPARE(store.saveGroup(setting(2, 1, 0, 1, 1, 0), values({450.0f}), 1),
                 MeasurementDb::SaveResult::Failed);
        QVERIFY2(store.errorText().contains("locked"), qPrintable(store.errorText()));
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    }
    // ... and the next save opens the file anew and checks it again before it writes.
    QCOMPARE(store.open(), MeasurementDb::OpenResult::Opened);
    // Groups 2 to 4 were saved in the loop, so this one is 5.
    QCOMPARE(save(store, {450.0f}), 5);
    QCOMPARE(store.damageChecks(), 2);
}

// When the file has been moved away, open() must notice that the path is empty and create a new
// file there, numbering from 1 again.
void TestDatabase::aFileRemovedDuringTheRunIsCreatedAnew()
{
    MeasurementDb store(path());
    QCOMPARE(store.open(), MeasurementDb::OpenResult::Created);
    QCOMPARE(save(store, {400.0f}), 1);
    // Another program moves the file away: the store's connection still reaches the old file,
    // but the next save must land in a file at the path, where the operator finds it.
    QVERIFY(QFile::rename(path(), path() + QStringLiteral(".old")));
    QCOMPARE(store.open(), MeasurementDb::OpenResult::Created);
    QCOMPARE(save(store, {500.0f}), 1);
    Probe probe(path());
    // The new file holds only the group saved after the rename.
    QCOMPARE(probe.rows(QStringLiteral("select [GID],[Data] from [data]")),
             QStringList {QStringLiteral("1|500")});
}

namespace {

// Every byte of a file, and when it was last changed: what "left unchanged" compares.
struct FileState
{
    // false for a missing path. The bytes are then empty and the time is invalid.
    bool exists = false;
    QByteArray bytes;
    QDateTime changed;
    // The defaulted operator compares all three fields, so even an unchanged rewrite shows up
    // through the changed time.
    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &path)
{
    FileState state;
    QFile file(path);
    state.exists = file.exists();
    // When the file cannot be opened for reading, bytes stays empty.
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    state.changed = QFileInfo(path).lastModified();
    return state;
}

// A file and its journal as a writer leaves them when it is killed in the middle of a change:
// the journal holds the pages before the change, the file some of the pages after it.
bool leaveHotJournal(const QString &from, const QString &to)
{
    // Adds values 101 to 2100 to group 1 of the source. The copy at to then holds part of the
    // change, plus a journal that would undo it.
    Probe probe(from);
    // A cache of one page forces pages into the file before the transaction is committed.
    if (!probe.exec("PRAGMA cache_size=1") || !probe.exec("BEGIN"))
        return false;
    // More than the cache holds: pages go to the file before the change is committed.
    if (!probe.exec("with recursive n(k) as (select 1 union all select k + 1 from n where k < "
                    "2000) insert into Data select 1, 100 + k, randomblob(400) from n"))
        return false;
    // Nothing is copied unless the journal exists, so the result is false when SQLite did not
    // spill.
    const bool copied = QFile::exists(from + "-journal") && QFile::copy(from, to)
                        && QFile::copy(from + "-journal", to + "-journal");
    // Rolling back leaves the source with only its saved group. The copy is unaffected.
    probe.exec("ROLLBACK");
    return copied;
}

} // namespace

void TestDatabase::readOnlyOpenNeverCreatesOrChangesTheFile_data()
{
    QTest::addColumn<QString>("kind");
    // Each non-empty reason must appear in the error text, together with the file's native path.
    QTest::addColumn<QString>("reason"); // empty: opened
    QTest::newRow("missing") << "missing"
                             << "does not exist";
    QTest::newRow("0 bytes") << "empty"
                             << "is empty (0 bytes)";
    QTest::newRow("a folder") << "folder"
                              << "is not a database file";
    QTest::newRow("not a database") << "text"
                                    << "file is not a database";
    QTest::newRow("a journal to roll back") << "hot"
                                            << "must be rolled back first";
    QTest::newRow("a good file") << "good" << QString();
}

// A read-only open must fail with a reason for each bad kind, and for a good file it must list
// groups but write nothing. In every case the file and its journal keep their bytes and their
// times.
void TestDatabase::readOnlyOpenNeverCreatesOrChangesTheFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The source is a good file with one group. The hot and good kinds are made from it.
    const QString source = m_dir->filePath("source.mdb");
    {
        MeasurementDb db(source);
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        QCOMPARE(save(db, {400.0f, 410.0f}), 1);
    }
    if (kind == "empty") {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "folder") {
        QVERIFY(QDir(m_dir->path()).mkdir("QV.mdb"));
    } else if (kind == "text") {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 200 copies of a 26-byte line give 5200 bytes of plain text.
        file.write(QByteArray("not a database, only text\n").repeated(200));
    } else if (kind == "hot") {
        // The copy comes with a hot journal, which a read-only open must neither roll back nor
        // remove.
        QVERIFY(leaveHotJournal(source, path()));
    } else if (kind == "good") {
        QVERIFY(QFile::copy(source, path()));
    }
    const FileState before = stateOf(path());
    const FileState journalBefore = stateOf(path() + "-journal");
    {
        MeasurementDb db(path());
        const auto result
                = db.open(MeasurementDb::IntegrityCheck::OnOpen, MeasurementDb::Access::ReadOnly);
        if (reason.isEmpty()) {
            QCOMPARE(result, MeasurementDb::OpenResult::Opened);
            QList<StoredGroup> rows;
            QVERIFY(db.listGroups(rows));
            QCOMPARE(rows.size(), 1);
            // Nothing is written through it.
            QCOMPARE(save(db, {420.0f}), -1);
            QVERIFY(!db.deleteGroup(1));
        } else {
            QCOMPARE(result, MeasurementDb::OpenResult::Failed);
            QVERIFY2(db.errorText().contains(reason), qPrintable(db.errorText()));
            QVERIFY2(db.errorText().contains(QDir::toNativeSeparators(path())),
                     qPrintable(db.errorText()));
        }
    }
    QCOMPARE(stateOf(path()), before);
    QCOMPARE(stateOf(path() + "-journal"), journalBefore);
    // A -wal file would mean the open had changed the file's journal mode.
    QVERIFY(!QFile::exists(path() + "-wal"));
}

void TestDatabase::readAllGroupsGivesEachGroupOnceInGidOrder_data()
{
    // Group rows as another tool may leave them (GID, then the values stored for that GID),
    // the numbers of the groups read in order, and the unreadable ones as "GID: reason".
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("unreadable");
    // Numbers beyond int are read in full and come back in 64-bit order, negatives first.
    QTest::newRow("numbers beyond int")
            << QStringList {"4294967297", "1", "-4294967297", "9223372036854775807"}
            << QStringList {"-4294967297", "1", "4294967297", "9223372036854775807"}
            << QStringList {};
    // 3.0 is a whole number and is read as group 3. 1.5 and 2.4 are reported instead of being
    // rounded.
    QTest::newRow("numbers that are not whole")
            << QStringList {"1.5", "2", "2.4", "3.0"} << QStringList {"2", "3"}
            << QStringList {"1.5: its number (GID) is not a whole number",
                            "2.4: its number (GID) is not a whole number"};
    // Both rows numbered 3 are refused, since their Data rows cannot be assigned to either of
    // them.
    QTest::newRow("a number two rows share")
            << QStringList {"3", "4", "3", "5"} << QStringList {"4", "5"}
            << QStringList {"3: 2 group rows share its number (GID): their values cannot be "
                            "told apart"};
    // The reports follow SQLite's ordering of the column: NULL first, then text compared by bytes,
    // so the escape byte sorts before "abc". The escape byte is reported spelled out as \x1B
    // inside quotes.
    QTest::newRow("text and no number")
            << QStringList {"'abc'", "NULL", "'\x1b[2J'", "6"} << QStringList {"6"}
            << QStringList {"NULL: it has no number (GID)",
                            "\"\\x1B[2J\": its number (GID) is not a whole number",
                            "\"abc\": its number (GID) is not a whole number"};
}

// Tables without a typed or key GID take any value, as another tool may leave them. Each group
// must be read once, in GID order, with its own values and date.
void TestDatabase::readAllGroupsGivesEachGroupOnceInGidOrder()
{
    QFETCH(QStringList, groups);
    QFETCH(QStringList, read);
    QFETCH(QStringList, unreadable);
    {
        // Without the primary key another tool may not have either.
        Probe probe(path());
        QVERIFY(probe.exec("create table [Group] (GID, Dir integer, Num integer, Mat integer, "
                           "HS integer, Dev integer, Time text)"));
        QVERIFY(probe.exec("create table [Data] (GID, DID integer, Data real)"));
        for (int k = 0; k < groups.size(); ++k) {
            // Row k is dated day k + 10 of the month, so each row's date tells it apart.
            QVERIFY(probe.exec(QStringLiteral("insert into [Group] values (%1, 0, 2, 0, 1, 0, "
                                              "'2026-01-%2')")
                                       .arg(groups[k])
                                       .arg(k + 10)));
            // Each row's own values: 400 + its position, in tenths.
            for (int did = 2; did >= 1; --did)
                QVERIFY(probe.exec(QStringLiteral("insert into Data values (%1, %2, %3)")
                                           .arg(groups[k])
                                           .arg(did)
                                           .arg(400 + 10 * k + did)));
        }
    }
    MeasurementDb db(path());
    QCOMPARE(
            db.open(MeasurementDb::IntegrityCheck::BeforeFirstUse, MeasurementDb::Access::ReadOnly),
            MeasurementDb::OpenResult::Opened);
    QStringList gotRead;
    QStringList gotUnreadable;
    // The first callback gets each readable group and returns true to go on. The second gets each
    // unreadable one. The call returns false on an error, whose text is then shown.
    QVERIFY2(db.readAllGroups(
                     [&](const ExportedGroup &g) {
                         gotRead << QString::number(g.GID);
                         // Its own two values, in DID order, and its own date.
                         const qsizetype k
                                 = groups.indexOf(QString::number(g.GID)) >= 0
                                           ? groups.indexOf(QString::number(g.GID))
                                           : groups.indexOf(QString::number(g.GID) + ".0");
                         const TDataGroup &r = g.Group.Record;
                         if (int(r.Count) != 2 || r.Values[1] != float(400 + 10 * k + 1)
                             || r.Values[2] != float(400 + 10 * k + 2)
                             || r.Setting.Time != DateToDays(2026, 1, int(k) + 10))
                             gotRead.last() += " mixed up";
                         return true;
                     },
                     [&](const UnreadableGroup &g) { gotUnreadable << g.GID + ": " + g.Reason; }),
             qPrintable(db.errorText()));
    QCOMPARE(gotRead, read);
    QCOMPARE(gotUnreadable, unreadable);
}

// Reading every group runs the whole-file damage check, but only after delivering the rows. A
// separate check reads nothing, and a filtered reading never runs the check.
void TestDatabase::readingEveryGroupChecksTheWholeFileAndAFiltersReadingDoesNot()
{
    int indexPage = 0;
    int pageSize = 0;
    {
        MeasurementDb db(path());
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        for (int n = 0; n < 3; ++n)
            QCOMPARE(save(db, {400.0f, 410.0f}), n + 1);
        // A date that is none: named, the others read.
        Probe probe(path());
        // Group 2 keeps its values but gets a date that cannot be read.
        QVERIFY(probe.exec("update [Group] set Time='yesterday' where GID=2"));
        indexPage = probe.count("select rootpage from sqlite_master where name='DataByGroup'");
        pageSize = probe.count("PRAGMA page_size");
    }
    QList<qint64> gids;
    QStringList unreadable;
    const auto each = [&](const ExportedGroup &g) {
        gids << g.GID;
        return true;
    };
    // An unreadable group's GID is text, so that values which are not numbers can be reported as
    // found.
    const auto tell = [&](const UnreadableGroup &g) {
        unreadable << g.GID + ": " + g.Reason;
    };
    // Returns a read-only store with the check deferred, or null when the open fails. Each phase
    // builds its own store, so damageChecks() counts from zero each time.
    const auto openToRead = [this] {
        auto db = std::make_unique<MeasurementDb>(path());
        return db->open(MeasurementDb::IntegrityCheck::BeforeFirstUse,
                        MeasurementDb::Access::ReadOnly)
                               == MeasurementDb::OpenResult::Opened
                       ? std::move(db)
                       : nullptr;
    };
    {
        const auto db = openToRead();
        QVERIFY(db);
        QVERIFY2(db->readAllGroups(each, tell), qPrintable(db->errorText()));
        QCOMPARE(gids, QList<qint64>({1, 3}));
        QCOMPARE(unreadable, QStringList {"2: its date \"yesterday\" is not a date"});
        // The one check was made by readAllGroups itself.
        QCOMPARE(db->damageChecks(), 1);
    }

    // The index's page overwritten: the groups can still be read.
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(qint64(indexPage - 1) * pageSize + 8));
        file.write(QByteArray(64, '\x55'));
    }
    // Every group: read, then the damage is told.
    {
        const auto db = openToRead();
        QVERIFY(db);
        gids.clear();
        // The call reports the damage, yet groups 1 and 3 already reached the callback before it.
        QVERIFY(!db->readAllGroups(each, tell));
        QVERIFY2(db->errorText().contains("is damaged"), qPrintable(db->errorText()));
        QCOMPARE(gids, QList<qint64>({1, 3}));
    }
    // Checked first, as an export to a stream does: nothing is read.
    {
        const auto db = openToRead();
        QVERIFY(db);
        QVERIFY(!db->checkForDamage());
        QVERIFY2(db->errorText().contains("is damaged"), qPrintable(db->errorText()));
        QCOMPARE(db->damageChecks(), 1);
    }
    // A filter's reading takes its groups and never reads the whole file.
    {
        const auto db = openToRead();
        QVERIFY(db);
        gids.clear();
        GroupFilter filter;
        filter.Since = QDate(2004, 2, 16);
        // The filter covers the day on which all the groups were saved, so groups 1 and 3 are read
        // without any damage check.
        QVERIFY2(db->readAllGroups(filter, each, tell), qPrintable(db->errorText()));
        QCOMPARE(gids, QList<qint64>({1, 3}));
        QCOMPARE(db->damageChecks(), 0);
    }
}

void TestDatabase::readAllGroupsStopsWhereADamagedFileGoesBack()
{
    // Found by fuzz_db: a tree whose rows are out of order yields group 1, 2 and 1 again.
    QVERIFY(QFile::copy(QStringLiteral(QUORVAL_SOURCE_DIR "/fuzz/corpus/fuzz_db/rows-out-of-order"),
                        path()));
    MeasurementDb db(path());
    QCOMPARE(
            db.open(MeasurementDb::IntegrityCheck::BeforeFirstUse, MeasurementDb::Access::ReadOnly),
            MeasurementDb::OpenResult::Opened);
    QList<qint64> gids;
    QVERIFY(!db.readAllGroups(
            [&](const ExportedGroup &g) {
                gids << g.GID;
                return true;
            },
            [](const UnreadableGroup &) {}));
    // Only group 1 reaches the callback. The read ends with the damage report instead of giving
    // group 1 a second time.
    QCOMPARE(gids, QList<qint64>({1}));
    QVERIFY2(db.errorText().contains("is damaged"), qPrintable(db.errorText()));
}

namespace {

// Builds identification with every field empty by default. A record of 0 stands for no record
// number.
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

// The statements that made a database file before GroupInfo existed.
const char *const kEarlierSchema[]
        = {"CREATE TABLE [Group] ([GID] INTEGER NOT NULL PRIMARY KEY, [Dir] INTEGER, [Num] "
           "INTEGER, [Mat] INTEGER, [HS] INTEGER, [Dev] INTEGER, [Time] TEXT)",
           "CREATE TABLE [Data] ([GID] INTEGER NOT NULL, [DID] INTEGER NOT NULL, [Data] REAL)",
           "CREATE INDEX [DataByGroup] ON [Data] ([GID], [DID])"};

} // namespace

// Identification is kept in GroupInfo beside the group's own rows. The receipt returns the number
// and the UTC save time, and loading and listing give everything back.
void TestDatabase::savesTheIdentificationBesideTheGroupAndLoadsItBack()
{
    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    const TGroupInfo given = info("4711-B", "H2231", "Hall 3", "K. Müller",
                                  "after grinding,\nsecond \"pass\"", 17);
    SaveReceipt receipt;
    // SavedAt is kept to the second, so the window allows one second before the save and one after
    // it.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    QCOMPARE(db.saveGroup(setting(2, 2, 0, 1, 1, 0), values({512.3f, 498.0f}), 2, given,
                          DuplicateCheck::SameGroup, &receipt),
             MeasurementDb::SaveResult::Saved);
    QCOMPARE(receipt.GID, 1);
    // Saved now, in UTC, to the second.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                     .match(receipt.SavedAt)
                     .hasMatch(),
             qPrintable(receipt.SavedAt));
    const QDateTime savedAt = QDateTime::fromString(receipt.SavedAt, Qt::ISODate);
    QVERIFY(savedAt >= before && savedAt <= QDateTime::currentDateTimeUtc().addSecs(1));
    // Nothing given: NULL, and no record number.
    QCOMPARE(db.saveGroup(setting(2, 1, 0, 1, 1, 0), values({600.0f}), 1, info(""),
                          DuplicateCheck::None, &receipt),
             MeasurementDb::SaveResult::Saved);

    Probe probe(path());
    // Empty fields are stored as NULL, and the second row's time is the one the reused receipt now
    // holds.
    QCOMPARE(probe.rows("select GID, Part, Lot, Location, Operator, Note, SavedAt, Record, "
                        "typeof(Part), typeof(Record) from GroupInfo order by GID"),
             QStringList({QString::fromUtf8("1|4711-B|H2231|Hall 3|K. Müller|after grinding,\n"
                                            "second \"pass\"|")
                                  + savedAt.toString(Qt::ISODate) + "|17|text|integer",
                          "2||||||" + receipt.SavedAt + "||null|null"}));
    // The Group and Data rows are as they always were.
    QCOMPARE(probe.rows("select GID, Dir, Num, Mat, HS, Dev, Time from [Group] where GID=1"),
             QStringList({"1|2|2|1|1|0|2004-02-16"}));

    LoadedGroup loaded;
    QVERIFY(db.loadGroup(1, loaded));
    TGroupInfo expected = given;
    // The save time is known only from the receipt, so it is copied into the expected
    // identification.
    expected.SavedAt = savedAt.toString(Qt::ISODate).toStdString();
    QVERIFY(loaded.Info == expected);
    QList<StoredGroup> rows;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    // The list goes by position: it starts at kFirstListPosition, and a page of 10 holds both
    // rows.
    QVERIFY(db.listGroups(rows, position, 10, atEnd));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].Info == expected);
    QVERIFY(rows[1].Info.Empty());
    // The NULL record number reads back as 0.
    QCOMPARE(rows[1].Info.Record, uint16_t(0));
}

// A file made before GroupInfo existed must open, list, load, export and find duplicates without
// any change to its schema. Only a save that writes a new group may add the new tables and
// indexes.
void TestDatabase::aFileOfAnEarlierVersionOpensListsLoadsExportsAndTakesASave()
{
    {
        Probe probe(path());
        for (const char *statement : kEarlierSchema)
            QVERIFY(probe.exec(statement));
        // Material 12 is listed as stored and loads as Mode 1, as for any strength group.
        QVERIFY(probe.exec("insert into [Group] values (1, 2, 2, 12, 7, 0, '2011-03-04')"));
        QVERIFY(probe.exec("insert into Data values (1, 1, 512.3)"));
        QVERIFY(probe.exec("insert into Data values (1, 2, 498)"));
    }
    const auto schema = [this] {
        Probe probe(path());
        return probe.rows("select type, name, sql from sqlite_master order by name");
    };
    const QStringList earlier = schema();

    MeasurementDb db(path());
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Opened);
    QList<StoredGroup> rows;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    QVERIFY(db.listGroups(rows, position, 10, atEnd));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Mat, 12);
    QVERIFY(rows[0].Info == TGroupInfo {});
    GroupFilter byProbe;
    byProbe.Probe = 0;
    // The position is passed in and out, so it is reset to the start inside the call.
    QVERIFY(db.listGroups(byProbe, rows, position = kFirstListPosition, 10, atEnd));
    QCOMPARE(rows.size(), 1);
    LoadedGroup loaded;
    QVERIFY(db.loadGroup(1, loaded));
    QCOMPARE(loaded.Record.Count, uint8_t(2));
    QCOMPARE(loaded.Record.Setting.Mode, uint8_t(1));
    QVERIFY(loaded.Info == TGroupInfo {});
    int exported = 0;
    // The comma counts each group first, and returning true for group 1 lets the read go on.
    QVERIFY(db.readAllGroups([&](const ExportedGroup &g) { return ++exported, g.GID == 1; },
                             [](const UnreadableGroup &) { QFAIL("nothing is unreadable"); }));
    QCOMPARE(exported, 1);
    int gid = -1;
    QVERIFY(db.findDuplicate(loaded.Record.Setting, loaded.Record, 2, 0, gid));
    QCOMPARE(gid, 1);
    // Reading changed nothing.
    QCOMPARE(schema(), earlier);

    // The first save adds GroupInfo and the index of the duplicate query; Group and Data keep
    // their shape and their rows.
    SaveReceipt receipt;
    // A duplicate names the existing group in the receipt and writes nothing, so the schema stays
    // as it was.
    QCOMPARE(db.saveGroup(loaded.Record.Setting, loaded.Record, 2, info("4711-B"),
                          DuplicateCheck::SameGroup, &receipt),
             MeasurementDb::SaveResult::Duplicate);
    QCOMPARE(receipt.GID, 1);
    QCOMPARE(schema(), earlier);
    QCOMPARE(db.saveGroup(setting(0, 1, 0, 0, 1, 0), values({700.0f}), 1, info("4711-B"),
                          DuplicateCheck::SameGroup, &receipt),
             MeasurementDb::SaveResult::Saved);
    QCOMPARE(receipt.GID, 2);
    QStringList now = schema();
    // removeOne fails if an earlier entry changed or disappeared, so all the old tables and
    // indexes must be kept word for word.
    for (const QString &entry : earlier)
        QVERIFY2(now.removeOne(entry), qPrintable(entry));
    // Exactly four entries are new. Sorting puts the indexes before the tables, since "index"
    // sorts before "table".
    QCOMPARE(now.size(), 4);
    now.sort();
    QVERIFY2(now[0].startsWith("index|AuditByTarget|CREATE INDEX [AuditByTarget] ON [AuditLog]"),
             qPrintable(now[0]));
    QVERIFY2(now[1].startsWith("index|GroupByTime|CREATE INDEX [GroupByTime] ON [Group]"),
             qPrintable(now[1]));
    QVERIFY2(now[2].startsWith("table|AuditLog|CREATE TABLE [AuditLog]"), qPrintable(now[2]));
    QVERIFY2(now[3].startsWith("table|GroupInfo|CREATE TABLE [GroupInfo]"), qPrintable(now[3]));
    // The earlier group lists without identification beside the new one.
    QVERIFY(db.listGroups(rows, position = kFirstListPosition, 10, atEnd));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].Info.Empty());
    QCOMPARE(rows[1].Info.Part, std::string("4711-B"));
}

// Deleting a group removes its identification too, and a re-used number gets only the
// identification it was saved with.
void TestDatabase::deletingAGroupDeletesWhatIsRecordedBesideIt()
{
    MeasurementDb db(path());
    db.open();
    SaveReceipt receipt;
    for (const char *part : {"A", "B"})
        QCOMPARE(db.saveGroup(setting(0, 1, 0, 0, 0, 0), values({400.0f}), 1, info(part),
                              DuplicateCheck::None, &receipt),
                 MeasurementDb::SaveResult::Saved);
    QVERIFY(db.deleteGroup(2));
    Probe probe(path());
    QCOMPARE(probe.rows("select GID, Part from GroupInfo"), QStringList({"1|A"}));
    // The number comes back for the next group, with its own identification.
    QCOMPARE(db.saveGroup(setting(0, 1, 0, 0, 0, 0), values({401.0f}), 1, info("C"),
                          DuplicateCheck::None, &receipt),
             MeasurementDb::SaveResult::Saved);
    QCOMPARE(receipt.GID, 2);
    // A row that a program without GroupInfo left behind gives way to the next save.
    QVERIFY(probe.exec("delete from Data where GID=2")
            && probe.exec("delete from [Group] where GID=2"));
    QCOMPARE(db.saveGroup(setting(0, 1, 0, 0, 0, 0), values({402.0f}), 1, info("D"),
                          DuplicateCheck::None, &receipt),
             MeasurementDb::SaveResult::Saved);
    // Number 2 now has one identification, D, which replaced the C left behind.
    QCOMPARE(probe.rows("select GID, Part from GroupInfo order by GID"),
             QStringList({"1|A", "2|D"}));
}

// Without a GroupInfo table, a text filter matches no group, and both listing and exporting
// succeed with nothing to show.
void TestDatabase::aTextFilterFindsNothingInAFileWithoutIdentification()
{
    {
        Probe probe(path());
        for (const char *statement : kEarlierSchema)
            QVERIFY(probe.exec(statement));
        QVERIFY(probe.exec("insert into [Group] values (1, 2, 2, 0, 1, 0, '2011-03-04')"));
    }
    MeasurementDb db(path());
    QCOMPARE(
            db.open(MeasurementDb::IntegrityCheck::BeforeFirstUse, MeasurementDb::Access::ReadOnly),
            MeasurementDb::OpenResult::Opened);
    GroupFilter filter;
    filter.Text = QStringLiteral("x");
    QList<StoredGroup> rows;
    qint64 position = kFirstListPosition;
    bool atEnd = false;
    QVERIFY(db.listGroups(filter, rows, position, 10, atEnd));
    QVERIFY(rows.isEmpty());
    // The empty page is also the last one.
    QVERIFY(atEnd);
    int exported = 0;
    QVERIFY(db.readAllGroups(
            filter, [&](const ExportedGroup &) { return ++exported, true; },
            [](const UnreadableGroup &) {}));
    QCOMPARE(exported, 0);
}

// No widgets are used here, so a core application is enough to run the slots.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
