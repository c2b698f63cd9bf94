// SPDX-License-Identifier: GPL-3.0-or-later
#include <SaveTransaction.h>

#include <QTest>

namespace {

using Written = SaveDialect::Written;
using SaveResult = MeasurementStore::SaveResult;

// A store's steps, scripted: which step fails and how, with every step taken recorded.
class ScriptedDialect : public SaveDialect
{
public:
    // step() fails only the step whose name equals this one. A name that no step uses lets every
    // step succeed, as in the rows that expect the whole sequence.
    QString failAt;                    // the step that fails ("lock", "next", "group", ...)
    // Only insert() reads this. Failed makes RunSave report Failed. Missing makes it report
    // RowNotWritten and record "told: no row" after "abandon", as the table's rows show.
    Written failure = Written::Failed; // how an insert step fails
    // Handed back through gid by queryDuplicate. 0 means nothing stored matches. 5 makes RunSave
    // stop with Duplicate and put 5 in the receipt.
    int storedDuplicate = 0;           // what the duplicate query finds
    // Every call appends its name here in call order, so one comparison checks the whole sequence,
    // including steps that must not run.
    QStringList steps;

    bool lockForSave() override { return step("lock"); }
    bool queryDuplicate(const TTestSetting &, const TDataGroup &, int, int record,
                        int &gid) override
    {
        gid = storedDuplicate;
        // The record picks the step's name, so the table can tell which query RunSave made. With a
        // record of 0 under SameGroupAndRecord, no query is made at all.
        return step(record > 0 ? "duplicate by record" : "duplicate");
    }
    bool nextGid(int &gid) override
    {
        // Every successful run gets 8. That is why the rows expect receipt GID 8 and the audit
        // entry's target "8".
        gid = 8;
        return step("next");
    }
    Written insertGroup(int, const TTestSetting &) override { return insert("group"); }
    Written insertData(int, const TDataGroup &, int) override { return insert("data"); }
    Written insertInfo(int, const TGroupInfo &, const QString &) override { return insert("info"); }
    bool commitSave() override { return step("commit"); }
    void abandonSave() override { steps << "abandon"; }
    void failRowMissing() override { steps << "told: no row"; }
    // The trail: present, with one entry before; the group read back as stored.
    bool hasAuditTable(bool &present) override
    {
        // Reported present, so "create trail" appears in no expected sequence.
        present = true;
        return step("trail");
    }
    bool createAuditTable() override { return step("create trail"); }
    bool lastAuditEntry(AuditEntry &last, bool &none) override
    {
        // Seq 41 and a hash of 64 'a' characters. The entry RunSave writes must therefore carry
        // Seq 42 and this hash as Prev.
        none = false;
        last.Seq = 41;
        last.Hash = QString(64, QLatin1Char('a'));
        return step("last entry");
    }
    bool lastAuditEntryFor(const QString &, AuditEntry &, bool &none) override
    {
        // No expected sequence contains this step, so RunSave does not ask for a target's last
        // entry in these cases.
        none = true;
        return step("last entry of a target");
    }
    bool insertAuditEntries(const std::vector<AuditEntry> &entries) override
    {
        // Kept so the test can inspect the single entry RunSave hands over.
        written = entries;
        return step("entry");
    }
    bool readGroupRows(qint64 gid,
                       const std::function<bool(const StoredGroupRows &)> &each) override
    {
        // Only GID is set, so the test can rebuild the same rows with GID 8 and compare digests.
        // The callback's return value is ignored.
        StoredGroupRows rows;
        rows.GID = gid;
        each(rows);
        return step("read back");
    }
    bool countGroups(qint64 &count) override
    {
        count = 0;
        return step("count");
    }
    bool beginReading() override { return step("begin reading"); }
    void endReading() override { steps << "end reading"; }
    bool readAuditEntries(const std::function<bool(const AuditEntry &)> &) override
    {
        return step("entries");
    }

    std::vector<AuditEntry> written;

private:
    bool step(const QString &name)
    {
        steps << name;
        return name != failAt;
    }
    // An insert whose step fails returns the scripted failure; any other insert returns Rows.
    Written insert(const QString &name) { return step(name) ? Written::Rows : failure; }
};

} // namespace

class TestSaveTransaction : public QObject
{
    Q_OBJECT

private slots:
    void stepsAndResult_data();
    void stepsAndResult();
};

void TestSaveTransaction::stepsAndResult_data()
{
    // Enum values are stored in int columns and cast back in stepsAndResult.
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("storedDuplicate");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("receiptGid");
    QTest::addColumn<QStringList>("steps");

    const int none = int(DuplicateCheck::None);
    const int same = int(DuplicateCheck::SameGroup);
    const int byRecord = int(DuplicateCheck::SameGroupAndRecord);
    const int failed = int(Written::Failed);
    const int missing = int(Written::Missing);
    // The order of a successful save without a duplicate query: lock, number, three inserts, audit
    // trail, commit.
    const QStringList whole {"lock",  "next",       "group",     "data",  "info",
                             "trail", "last entry", "read back", "entry", "commit"};
    QTest::newRow("saved") << none << 0 << "" << failed << 0 << int(SaveResult::Saved) << 8
                           << whole;
    QTest::newRow("checked, none stored")
            << same << 0 << "" << failed << 0 << int(SaveResult::Saved) << 8
            << QStringList {"lock",  "duplicate",  "next",      "group", "data",  "info",
                            "trail", "last entry", "read back", "entry", "commit"};
    QTest::newRow("duplicate: nothing written, the stored one named")
            << same << 0 << "" << failed << 5 << int(SaveResult::Duplicate) << 5
            << QStringList {"lock", "duplicate", "abandon"};
    // A record of 12 (greater than 0) makes the query the one by record, and the stored group 5 is
    // named.
    QTest::newRow("by record") << byRecord << 12 << "" << failed << 5 << int(SaveResult::Duplicate)
                               << 5 << QStringList {"lock", "duplicate by record", "abandon"};
    // A group the instrument's file never numbered matches none by its record.
    QTest::newRow("by record without one: not looked for")
            << byRecord << 0 << "" << failed << 5 << int(SaveResult::Saved) << 8 << whole;
    // A refused lock ends the run at once with abandon, result Failed and receipt GID 0.
    QTest::newRow("lock refused") << none << 0 << "lock" << failed << 0 << int(SaveResult::Failed)
                                  << 0 << QStringList {"lock", "abandon"};
    QTest::newRow("no free number") << none << 0 << "next" << failed << 0 << int(SaveResult::Failed)
                                    << 0 << QStringList {"lock", "next", "abandon"};
    QTest::newRow("data insert failed")
            << none << 0 << "data" << failed << 0 << int(SaveResult::Failed) << 0
            << QStringList {"lock", "next", "group", "data", "abandon"};
    // The group insert writes no row. RunSave abandons first, then tells the dialect the row is
    // missing, and reports RowNotWritten.
    QTest::newRow("group row missing")
            << none << 0 << "group" << missing << 0 << int(SaveResult::RowNotWritten) << 0
            << QStringList {"lock", "next", "group", "abandon", "told: no row"};
    QTest::newRow("info row missing")
            << none << 0 << "info" << missing << 0 << int(SaveResult::RowNotWritten) << 0
            << QStringList {"lock", "next", "group", "data", "info", "abandon", "told: no row"};
    // A change and its entry are stored together or not at all.
    QTest::newRow("the trail's entry failed")
            << none << 0 << "entry" << failed << 0 << int(SaveResult::Failed) << 0
            << QStringList {"lock",  "next",       "group",     "data",  "info",
                            "trail", "last entry", "read back", "entry", "abandon"};
    // A failing commit is still followed by abandon.
    QTest::newRow("commit failed")
            << none << 0 << "commit" << failed << 0 << int(SaveResult::Failed) << 0
            << (whole + QStringList {"abandon"});
}

void TestSaveTransaction::stepsAndResult()
{
    QFETCH(int, check);
    QFETCH(int, record);
    QFETCH(QString, failAt);
    QFETCH(int, failure);
    QFETCH(int, storedDuplicate);
    QFETCH(int, result);
    QFETCH(int, receiptGid);
    QFETCH(QStringList, steps);

    ScriptedDialect dialect;
    dialect.failAt = failAt;
    dialect.failure = Written(failure);
    dialect.storedDuplicate = storedDuplicate;
    TGroupInfo info;
    // A record of 0 means the group has no record number.
    info.Record = uint16_t(record);
    SaveReceipt receipt;
    const SaveResult saved
            = RunSave(dialect, TTestSetting {}, TDataGroup {}, 3, info, DuplicateCheck(check),
                      QStringLiteral("2026-12-13T10:00:00Z"),
                      {TAuditAction::Save, QString(), QStringLiteral("lab"), {}}, &receipt);
    // Compared before the result, so a failure here shows which step ran differently.
    QCOMPARE(dialect.steps, steps);
    // The entry follows the last one and records the group saved, as read back.
    if (steps.contains("entry")) {
        QCOMPARE(dialect.written.size(), std::size_t(1));
        const AuditEntry &entry = dialect.written[0];
        // One past the last entry's Seq 41.
        QCOMPARE(entry.Seq, qint64(42));
        QCOMPARE(entry.Prev, QString(64, QLatin1Char('a')));
        QCOMPARE(entry.Action, QStringLiteral("save"));
        // The target is the saved GID as text.
        QCOMPARE(entry.Target, QStringLiteral("8"));
        QCOMPARE(entry.Actor, QStringLiteral("lab"));
        StoredGroupRows rows;
        rows.GID = 8;
        // The digest covers the rows read back, which hold only GID 8 here.
        QCOMPARE(entry.Digest, GroupDigest(rows));
        // The stored hash must equal EntryHash computed over the entry as written.
        QCOMPARE(entry.Hash, EntryHash(entry));
    }
    QCOMPARE(int(saved), result);
    // 8 when saved, the stored group's 5 on a duplicate, 0 on failure.
    QCOMPARE(receipt.GID, receiptGid);
    // SavedAt carries the time passed to RunSave only when the result is Saved; duplicates and
    // failures leave it empty.
    QCOMPARE(receipt.SavedAt,
             saved == SaveResult::Saved ? QStringLiteral("2026-12-13T10:00:00Z") : QString());
}

QTEST_GUILESS_MAIN(TestSaveTransaction)
#include "tst_savetransaction.moc"
