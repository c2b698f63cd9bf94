// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of the group buffer: its bytes (every entry read back whole or not at all, a torn
// or damaged end read up to the last complete entry, a file that is none told apart) and its
// file (what reaches the disk when, one journal per running window, setting aside, a folder
// that cannot be written).

#include <BufferJournal.h>
#include <JournalFormat.h>
#include <MainState.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The header every journal starts with, restated from the format, and the first version's.
const QByteArray kHeader("Quorval journal 2\n");
// The first version's header is still read as a journal, while the same header with a 3 is refused
// as foreign (see the rows of emptyAndForeignFilesAreToldApart).
const QByteArray kHeaderV1("Quorval journal 1\n");

// Every setting is the seed modulo a small bound, so different seeds give different groups: seed 9
// gives Dev 2, Dir 3, Mode 1, Mat 9, HS 1, HSIndex 4. Values are filled at indices 1 through count
// only, so seed 1 with count 5 holds 401.1, 401.2, … 401.5.
TDataGroup makeGroup(int seed, uint8_t state = 1, uint8_t count = 5)
{
    TDataGroup g;
    g.State = state;
    g.Count = count;
    g.Setting.Dev = uint8_t(seed % 7);
    g.Setting.Dir = uint8_t(seed % 6);
    g.Setting.Num = count;
    g.Setting.Mode = uint8_t(seed % 2);
    g.Setting.Mat = uint8_t(seed % 10);
    g.Setting.HS = uint8_t(seed % 8);
    g.Setting.HSIndex = uint8_t(seed % 5);
    // A day count with a quarter-day fraction, well inside the calendar that ReadJournal accepts
    // (day -693593 up to day 2958466), so no entry built here ends a reading as an impossible
    // date.
    g.Setting.Time = 45000.0 + seed + 0.25;
    for (int k = 1; k <= count; ++k)
        g.Values[std::size_t(k)] = 400.0f + float(seed) + float(k) / 10.0f;
    return g;
}

// Info defaults to an empty record, and the tests expect that empty record back unchanged from
// ReadJournal.
TJournalEntry groupEntry(uint16_t position, const TDataGroup &data, const TGroupInfo &info = {})
{
    TJournalEntry e;
    e.Kind = TJournalEntryKind::Group;
    e.Group = position;
    e.Data = data;
    e.Info = info;
    return e;
}

// A record with every text filled, non-ASCII among them.
TGroupInfo makeInfo(int seed)
{
    TGroupInfo info;
    info.Part = "Welle \xC3\xB6 " + std::to_string(seed);
    info.Lot = "L-" + std::to_string(seed);
    info.Location = "Halle 3";
    info.Operator = "K. M\xC3\xBCller";
    // A line break inside a text must come back unchanged; entriesReadBackBitForBit compares the
    // whole record.
    info.Note = "first line\nsecond line \xE2\x82\xAC";
    info.SavedAt = "2026-12-13T06:30:00Z";
    // The seed is cut to 16 bits here, so makeInfo(7) carries record 7.
    info.Record = uint16_t(seed);
    return info;
}

// Marks the group at that position saved. UnsavedJournalGroups then leaves it out, and a saved
// entry for a position the buffer does not hold changes nothing (see the data rows).
TJournalEntry savedEntry(uint16_t position)
{
    TJournalEntry e;
    e.Kind = TJournalEntryKind::Saved;
    e.Group = position;
    return e;
}

// The default entry serves as the clearing. In the data rows, every group before it drops out of
// the unsaved groups and out of the download count.
TJournalEntry clearedEntry()
{
    return TJournalEntry {};
}

// Announces a download of total records. LastJournalDownload counts the record entries that follow
// it.
TJournalEntry downloadEntry(uint16_t total)
{
    TJournalEntry e;
    e.Kind = TJournalEntryKind::Download;
    e.Total = total;
    return e;
}

// Record n of a download, at position n.
TJournalEntry recordEntry(uint16_t n)
{
    // The record number set here is what ties a group to the announced download. A group entry
    // without one ends the count, as the row with a live group after the download shows.
    TGroupInfo info;
    info.Record = n;
    return groupEntry(n, makeGroup(n), info);
}

std::string journalOf(const std::vector<TJournalEntry> &entries)
{
    // Starts with the current header so that ReadJournal takes the bytes as a journal, then
    // appends the entries in the given order.
    std::string bytes(kHeader.constData(), std::size_t(kHeader.size()));
    for (const TJournalEntry &e : entries)
        AppendJournalEntry(bytes, e);
    return bytes;
}

// What a group keeps in the buffer, compared bit for bit.
bool sameRecord(const TDataGroup &a, const TDataGroup &b)
{
    // Only indices 1 through Count are compared, so fields of the working copy such as Average are
    // ignored.
    if (a.State != b.State || a.Count != b.Count || !(a.Setting == b.Setting))
        return false;
    for (int k = 1; k <= a.Count; ++k) {
        // A comparison by bit pattern lets a NaN equal itself and tells -0.0 from 0.0. Plain float
        // == would fail on the NaN and miss a lost sign of zero.
        if (std::bit_cast<uint32_t>(a.Values[std::size_t(k)])
            != std::bit_cast<uint32_t>(b.Values[std::size_t(k)]))
            return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    // A file that cannot be opened, such as one a normal close removed, reads as zero bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY here returns from this helper only, but the failure is still recorded for the
    // running test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

TJournalReading readJournalFile(const QString &path)
{
    // Reads the file as it is on the disk at this moment, which is what a next run would find
    // after a crash.
    const QByteArray bytes = readFile(path);
    return ReadJournal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// A buffer of n groups, as the window holds it.
std::unique_ptr<MainState> bufferOf(int n, uint8_t state = 1)
{
    // Group i is makeGroup(i, state) appended as live, so the seeds run from 1 to n. State 1 is
    // what the tests count as unsaved; state 2 marks a group already held in the database.
    auto s = std::make_unique<MainState>();
    for (int i = 1; i <= n; ++i)
        s->Buffer.Append(makeGroup(i, state), TGroupOrigin::Live);
    return s;
}

using BufferSteps = std::function<void(GroupBuffer &)>;

} // namespace

// These declarations let the data-driven tests put entry lists, step functions and download counts
// into QTest columns.
Q_DECLARE_METATYPE(std::vector<TJournalEntry>)
Q_DECLARE_METATYPE(BufferSteps)
Q_DECLARE_METATYPE(TJournalDownload)

class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void entriesReadBackBitForBit();
    void aTornLastEntryIsReadUpToTheEntryBefore();
    void aChangedByteEndsTheReadingAtItsEntry();
    void emptyAndForeignFilesAreToldApart_data();
    void emptyAndForeignFilesAreToldApart();
    void randomBytesAfterTheHeaderRestoreNothing();
    void aTextLongerThanItsRoomIsCutAtACharacter();
    void theLongestFieldsOfFourByteCharactersAreKeptWhole();
    void unsavedGroupsAreThoseOfTheBufferAtTheLastEntry_data();
    void unsavedGroupsAreThoseOfTheBufferAtTheLastEntry();
    void anEntryWithAnImpossibleDateEndsTheReading_data();
    void anEntryWithAnImpossibleDateEndsTheReading();
    void theLastDownloadTellsHowFarItCame_data();
    void theLastDownloadTellsHowFarItCame();

    // From here the tests work on a real BufferJournal in a temporary folder. The tests above work
    // on bytes only.
    void theListeningJournalHoldsWhatEveryPathLeavesUnsaved_data();
    void theListeningJournalHoldsWhatEveryPathLeavesUnsaved();
    void liveGroupsSavesAndClearingsReachTheDiskAtOnce();
    void aDownloadedRecordIsWrittenAsItArrivesAndSyncedWithinTheInterval();
    void theNextRunFindsTheUnsavedGroupsAndBeginsWithTheRestored();
    void aSecondWindowUsesASecondJournal();
    void everyJournalNoWindowHoldsIsFoundTheOldestFirst();
    void aPathThatIsNoRegularFileIsNeverOpened();
    void aFolderThatCannotBeWrittenIsTold();
    void settingAsideKeepsEveryJournalDatedAndNumbered();
    void aNormalCloseRemovesTheJournal();
    void aLargeJournalStartsAnewAtAClearing();
};

void TestJournal::entriesReadBackBitForBit()
{
    // This group has state 2 and all 32 values filled. The odd values below can only be told apart
    // by sameRecord's bit comparison.
    TDataGroup odd = makeGroup(3, 2, 32);
    odd.Values[7] = std::numeric_limits<float>::quiet_NaN();
    odd.Values[8] = -0.0f;
    // The smallest positive double, a day count a hair after day 0, is still a calendar day, so it
    // is read back rather than ending the reading.
    odd.Setting.Time = std::numeric_limits<double>::denorm_min();
    const std::vector<TJournalEntry> written {groupEntry(1, makeGroup(1)),
                                              groupEntry(2, odd, makeInfo(7)),
                                              groupEntry(3, makeGroup(9, 1, 0)),
                                              savedEntry(1),
                                              clearedEntry(),
                                              groupEntry(1, makeGroup(4, 1, 1))};
    const std::string bytes = journalOf(written);
    const TJournalReading r = ReadJournal(bytes);
    QCOMPARE(r.File, TJournalFile::Journal);
    // CompleteBytes equal to the whole size means no byte was left over as a partial entry.
    QCOMPARE(r.CompleteBytes, bytes.size());
    QVERIFY(!r.DamagedTail);
    QCOMPARE(r.Entries.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        QCOMPARE(r.Entries[i].Kind, written[i].Kind);
        QCOMPARE(r.Entries[i].Group, written[i].Group);
        if (written[i].Kind == TJournalEntryKind::Group) {
            QVERIFY2(sameRecord(r.Entries[i].Data, written[i].Data),
                     qPrintable(QString::number(i)));
            QCOMPARE(r.Entries[i].Info, written[i].Info);
        }
    }
    // Nothing of the working copy is kept: a group comes back as the buffer holds it.
    QCOMPARE(r.Entries[0].Data.Average, 0.0f);
}

void TestJournal::aTornLastEntryIsReadUpToTheEntryBefore()
{
    const std::string two = journalOf({groupEntry(1, makeGroup(1)), groupEntry(2, makeGroup(2))});
    const std::string three = journalOf({groupEntry(1, makeGroup(1)), groupEntry(2, makeGroup(2)),
                                         groupEntry(3, makeGroup(3))});
    // A run that ended at any byte of the third entry.
    for (std::size_t cut = two.size(); cut < three.size(); ++cut) {
        // At cut == two.size() the file holds exactly two whole entries and DamagedTail is false.
        // Any further byte, up to the last but one byte of the third entry, makes DamagedTail
        // true, yet still gives two entries and two unsaved groups.
        const TJournalReading r = ReadJournal(std::string_view(three).substr(0, cut));
        QCOMPARE(r.File, TJournalFile::Journal);
        QCOMPARE(r.Entries.size(), std::size_t(2));
        QCOMPARE(r.CompleteBytes, two.size());
        QCOMPARE(r.DamagedTail, cut > two.size());
        QCOMPARE(UnsavedJournalGroups(r.Entries).size(), std::size_t(2));
    }
    // Zeros where the disk had not written the last block yet.
    const std::string zeroed = two + std::string(200, '\0');
    // The 200 zeros form no entry, so only the two entries before them are restored.
    QCOMPARE(ReadJournal(zeroed).Entries.size(), std::size_t(2));
}

void TestJournal::aChangedByteEndsTheReadingAtItsEntry()
{
    const std::string one = journalOf({groupEntry(1, makeGroup(1))});
    const std::string three = journalOf({groupEntry(1, makeGroup(1)), groupEntry(2, makeGroup(2)),
                                         groupEntry(3, makeGroup(3))});
    // Every byte of the second entry, one at a time: nothing of it or after it is read.
    const std::size_t secondEnd
            = journalOf({groupEntry(1, makeGroup(1)), groupEntry(2, makeGroup(2))}).size();
    // Each run flips bit 0x10 of one byte of the second entry. The intact third entry is lost as
    // well, because reading stops at the first bad entry and never looks further.
    for (std::size_t at = one.size(); at < secondEnd; ++at) {
        std::string damaged = three;
        damaged[at] = char(damaged[at] ^ 0x10);
        const TJournalReading r = ReadJournal(damaged);
        QCOMPARE(r.Entries.size(), std::size_t(1));
        QVERIFY(r.DamagedTail);
    }
}

void TestJournal::emptyAndForeignFilesAreToldApart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("file");
    QTest::newRow("zero bytes") << QByteArray() << int(TJournalFile::Empty);
    // A header cut short, as by a crash during the first write, counts as an empty file rather
    // than a foreign one.
    QTest::newRow("the start of the header") << kHeader.left(7) << int(TJournalFile::Empty);
    QTest::newRow("the header alone") << kHeader << int(TJournalFile::Journal);
    QTest::newRow("the first version's header") << kHeaderV1 << int(TJournalFile::Journal);
    // The first version's header is 18 bytes long, so left(17) drops only the final newline and
    // still counts as empty.
    QTest::newRow("the start of the first version's header")
            << kHeaderV1.left(17) << int(TJournalFile::Empty);
    QTest::newRow("another version")
            << QByteArray("Quorval journal 3\n") << int(TJournalFile::NotAJournal);
    QTest::newRow("a CSV") << QByteArray("group,reading,date\r\n1,1,2024-01-02\r\n")
                           << int(TJournalFile::NotAJournal);
    // One byte that cannot begin the header already marks the file as foreign.
    QTest::newRow("one other byte") << QByteArray("x") << int(TJournalFile::NotAJournal);
}

void TestJournal::emptyAndForeignFilesAreToldApart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, file);
    const TJournalReading r
            = ReadJournal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(int(r.File), file);
    QVERIFY(r.Entries.empty());
}

void TestJournal::randomBytesAfterTheHeaderRestoreNothing()
{
    // The seed comes from the system generator each run and is printed on failure, so a failing
    // byte sequence can be reproduced.
    const quint32 seed = QRandomGenerator::system()->generate();
    QRandomGenerator random(seed);
    for (int run = 0; run < 200; ++run) {
        std::string bytes(kHeader.constData(), std::size_t(kHeader.size()));
        // Between 0 and 3999 random bytes follow the header. No such tail may ever yield an entry,
        // nor therefore an unsaved group.
        const int size = int(random.bounded(4000));
        for (int i = 0; i < size; ++i)
            bytes += char(random.bounded(256));
        const TJournalReading r = ReadJournal(bytes);
        QVERIFY2(r.Entries.empty(),
                 qPrintable(QStringLiteral("seed %1 run %2").arg(seed).arg(run)));
        QVERIFY(UnsavedJournalGroups(r.Entries).empty());
    }
    // Random bytes without the header are no journal.
    std::string noise;
    for (int i = 0; i < 100; ++i)
        noise += char(random.bounded(256));
    // With its first byte set to 'x', the noise can never begin with the header's first byte, so
    // it is foreign for any seed.
    noise[0] = 'x';
    QCOMPARE(ReadJournal(noise).File, TJournalFile::NotAJournal);
}

void TestJournal::aTextLongerThanItsRoomIsCutAtACharacter()
{
    // A stored group may carry longer texts than the save dialog takes (a file another tool
    // wrote): its entry keeps what fits, never half a character, and stays readable, as do the
    // entries after it.
    const std::string euro = "\xE2\x82\xAC";
    TGroupInfo info;
    // This is one byte over the limit (limit minus 2, plus a three-byte character). The character
    // does not fit and is dropped whole, leaving limit minus 2 bytes of 'a'.
    info.Part = std::string(kMaxJournalFieldBytes - 2, 'a') + euro;
    // Exactly at the limit, so it is kept in full.
    info.Lot = std::string(kMaxJournalFieldBytes, 'b');
    // The limit minus 1, plus 3, plus 4 bytes: the three-byte character straddles the limit, so it
    // and everything after it are cut, leaving limit minus 1 bytes.
    info.Note = std::string(kMaxJournalNoteBytes - 1, 'n') + euro + "tail";
    // ASCII only, so the cut falls at kMaxJournalSavedAtBytes exactly.
    info.SavedAt = std::string(40, '9');
    // The largest uint16_t record number survives.
    info.Record = 65535;
    const std::string bytes = journalOf(
            {groupEntry(1, makeGroup(1, 2), info), groupEntry(2, makeGroup(2)), savedEntry(2)});
    const TJournalReading r = ReadJournal(bytes);
    QCOMPARE(r.Entries.size(), std::size_t(3));
    QVERIFY(!r.DamagedTail);
    const TGroupInfo &kept = r.Entries[0].Info;
    QCOMPARE(kept.Part, std::string(kMaxJournalFieldBytes - 2, 'a'));
    QCOMPARE(kept.Lot, info.Lot);
    QCOMPARE(kept.Note, std::string(kMaxJournalNoteBytes - 1, 'n'));
    QCOMPARE(kept.SavedAt, std::string(kMaxJournalSavedAtBytes, '9'));
    QCOMPARE(kept.Record, uint16_t(65535));
    // Even with every text at its longest, three entries take less than three times
    // kMaxJournalEntryBytes.
    QVERIFY(bytes.size() - kHeader.size() < 3 * kMaxJournalEntryBytes);
}

void TestJournal::theLongestFieldsOfFourByteCharactersAreKeptWhole()
{
    // The save dialog takes 64 characters a field and 500 in the note, counted as code points:
    // emoji take four bytes each in UTF-8, and the entry keeps every one.
    std::string emoji;
    // kMaxInfoFieldLength characters of four bytes each. With 64 characters that is 256 bytes per
    // field, and 2000 bytes for the 500 characters of the note, all of which must fit without a
    // cut.
    for (int k = 0; k < kMaxInfoFieldLength; ++k)
        emoji += "\xF0\x9F\x94\xA9";
    std::string note;
    for (int k = 0; k < kMaxNoteLength; ++k)
        note += "\xF0\x9F\x93\x9D";
    TGroupInfo info;
    info.Part = info.Lot = info.Location = info.Operator = emoji;
    info.Note = note;
    const TJournalReading r = ReadJournal(journalOf({groupEntry(1, makeGroup(1), info)}));
    QCOMPARE(r.Entries.size(), std::size_t(1));
    const TGroupInfo &kept = r.Entries[0].Info;
    QCOMPARE(kept.Part, emoji);
    QCOMPARE(kept.Operator, emoji);
    QCOMPARE(kept.Note, note);
}

void TestJournal::unsavedGroupsAreThoseOfTheBufferAtTheLastEntry_data()
{
    QTest::addColumn<std::vector<TJournalEntry>>("entries");
    // Only state 1 groups can be unsaved, so each expected seed is rebuilt with makeGroup's
    // defaults for comparison.
    QTest::addColumn<QList<int>>("unsaved"); // the seeds of the groups, in order

    QTest::newRow("three live groups")
            << std::vector {groupEntry(1, makeGroup(1)), groupEntry(2, makeGroup(2)),
                            groupEntry(3, makeGroup(3))}
            << QList<int> {1, 2, 3};
    QTest::newRow("the second saved")
            << std::vector {groupEntry(1, makeGroup(1)), groupEntry(2, makeGroup(2)),
                            groupEntry(3, makeGroup(3)), savedEntry(2)}
            << QList<int> {1, 3};
    // A group of state 2 is held in the database and is never unsaved.
    QTest::newRow("a loaded group is held in the database")
            << std::vector {groupEntry(1, makeGroup(1, 2)), groupEntry(2, makeGroup(2))}
            << QList<int> {2};
    QTest::newRow("cleared, then a download")
            << std::vector {groupEntry(1, makeGroup(1)), clearedEntry(),
                            groupEntry(1, makeGroup(5)), groupEntry(2, makeGroup(6))}
            << QList<int> {5, 6};
    QTest::newRow("cleared at the end")
            << std::vector {groupEntry(1, makeGroup(1)), clearedEntry()} << QList<int> {};
    // There is no group at position 2, so the saved entry is ignored and group 1 stays unsaved.
    QTest::newRow("a saved entry for a group not held")
            << std::vector {groupEntry(1, makeGroup(1)), savedEntry(2)} << QList<int> {1};
    // Position 3 does not follow the single group held, so replay skips it. The entry is still
    // read, as the size check in the test requires.
    QTest::newRow("a group beyond the next place")
            << std::vector {groupEntry(1, makeGroup(1)), groupEntry(3, makeGroup(3))}
            << QList<int> {1};
}

void TestJournal::unsavedGroupsAreThoseOfTheBufferAtTheLastEntry()
{
    QFETCH(std::vector<TJournalEntry>, entries);
    QFETCH(QList<int>, unsaved);
    const TJournalReading r = ReadJournal(journalOf(entries));
    // Every entry must be read, so each row tests the replay in UnsavedJournalGroups and not the
    // parsing.
    QCOMPARE(r.Entries.size(), entries.size());
    const std::vector<TJournalGroup> groups = UnsavedJournalGroups(r.Entries);
    QCOMPARE(int(groups.size()), unsaved.size());
    for (qsizetype i = 0; i < unsaved.size(); ++i) {
        TDataGroup expected = makeGroup(unsaved[i]);
        QVERIFY(sameRecord(groups[std::size_t(i)].Data, expected));
    }
}

void TestJournal::anEntryWithAnImpossibleDateEndsTheReading_data()
{
    QTest::addColumn<double>("days");
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity();
    QTest::newRow("the largest number") << std::numeric_limits<double>::max();
    // 1 January of the year 1 is day -693593; 1 January 10000 is day 2958466.
    QTest::newRow("before the year 1") << -693594.0;
    // The first day of the year 10000, one day past the calendar's last.
    QTest::newRow("the year 10000") << 2958466.0;
}

void TestJournal::anEntryWithAnImpossibleDateEndsTheReading()
{
    QFETCH(double, days);
    TDataGroup odd = makeGroup(2);
    odd.Setting.Time = days;
    // The bad date sits in the second entry, so the saved entry after it is never read. Group 1
    // therefore stays unsaved, which gives one unsaved group.
    const TJournalReading r = ReadJournal(
            journalOf({groupEntry(1, makeGroup(1)), groupEntry(2, odd), savedEntry(1)}));
    // Read up to the entry before it, never restored as some day of 1899.
    QCOMPARE(r.Entries.size(), std::size_t(1));
    QVERIFY(r.DamagedTail);
    QCOMPARE(UnsavedJournalGroups(r.Entries).size(), std::size_t(1));
    // The first and the last day of the calendar are days.
    for (const double edge : {-693593.0, 2958465.999}) {
        odd.Setting.Time = edge;
        QCOMPARE(ReadJournal(journalOf({groupEntry(1, odd)})).Entries.size(), std::size_t(1));
    }
}

void TestJournal::theLastDownloadTellsHowFarItCame_data()
{
    QTest::addColumn<std::vector<TJournalEntry>>("entries");
    QTest::addColumn<TJournalDownload>("download"); // received, total

    QTest::newRow("no download") << std::vector {groupEntry(1, makeGroup(1))}
                                 << TJournalDownload {0, 0};
    QTest::newRow("whole") << std::vector {downloadEntry(3), recordEntry(1), recordEntry(2),
                                           recordEntry(3)}
                           << TJournalDownload {3, 3};
    // A saved entry after the records does not end the count: two of the 120 announced records
    // arrived.
    QTest::newRow("cut short") << std::vector {clearedEntry(), downloadEntry(120), recordEntry(1),
                                               recordEntry(2), savedEntry(1)}
                               << TJournalDownload {2, 120};
    QTest::newRow("the header alone") << std::vector {downloadEntry(5)} << TJournalDownload {0, 5};
    QTest::newRow("a live group after it")
            << std::vector {downloadEntry(3), recordEntry(1), groupEntry(2, makeGroup(2)),
                            groupEntry(3, makeGroup(3))}
            << TJournalDownload {1, 3};
    // A clearing forgets the download, so nothing is told.
    QTest::newRow("cleared after it")
            << std::vector {downloadEntry(3), recordEntry(1), clearedEntry()}
            << TJournalDownload {0, 0};
    // The download entry comes while the buffer holds a group, so it is not told as a download. In
    // every other row the download starts the buffer, either first or right after a clearing.
    QTest::newRow("a download into a buffer that holds groups")
            << std::vector {groupEntry(1, makeGroup(1)), downloadEntry(3), recordEntry(2)}
            << TJournalDownload {0, 0};
}

void TestJournal::theLastDownloadTellsHowFarItCame()
{
    QFETCH(std::vector<TJournalEntry>, entries);
    QFETCH(TJournalDownload, download);
    const TJournalReading r = ReadJournal(journalOf(entries));
    QCOMPARE(r.Entries.size(), entries.size());
    const TJournalDownload found = LastJournalDownload(r.Entries);
    QCOMPARE(found.Received, download.Received);
    QCOMPARE(found.Total, download.Total);
}

void TestJournal::theListeningJournalHoldsWhatEveryPathLeavesUnsaved_data()
{
    // Each row starts from a buffer of three live groups, the second saved, with the journal
    // listening; the steps change the buffer only through its own commands, as the link, the
    // window and the dialogs do.
    QTest::addColumn<BufferSteps>("steps");
    QTest::addColumn<int>("downloadTotal"); // the download the journal tells, 0 for none
    using Groups = std::vector<std::pair<TDataGroup, TGroupInfo>>;
    // Putting a group on show must leave the unsaved groups as the append made them.
    QTest::newRow("live") << BufferSteps([](GroupBuffer &b) {
        b.Append(makeGroup(11), TGroupOrigin::Live);
        b.PutOnShow(b.Count());
    }) << 0;
    QTest::newRow("download") << BufferSteps([](GroupBuffer &b) {
        b.Clear();
        b.AnnounceDownload(4);
        for (uint16_t n = 1; n <= 4; ++n)
            b.FillDownloadSlot(n, makeGroup(20 + n));
        b.EndDownload(4);
        b.PutOnShow(1);
    }) << 4;
    // Six records were announced and two filled. The journal must tell the 6, and the test checks
    // that Received matches the two groups the buffer holds.
    QTest::newRow("download cut short") << BufferSteps([](GroupBuffer &b) {
        b.Clear();
        b.AnnounceDownload(6);
        b.FillDownloadSlot(1, makeGroup(31));
        b.FillDownloadSlot(2, makeGroup(32));
        b.EndDownload(2);
    }) << 6;
    // Loaded groups carry state 2 and are held in the database, so none of them may become
    // unsaved.
    QTest::newRow("load") << BufferSteps([](GroupBuffer &b) {
        b.Append(Groups {{makeGroup(41, 2), makeInfo(41)}, {makeGroup(42, 2), makeInfo(42)}},
                 TGroupOrigin::Load);
    }) << 0;
    // A restored group is state 1 and comes with its info, which must reach the journal too.
    QTest::newRow("restore") << BufferSteps([](GroupBuffer &b) {
        b.Append(Groups {{makeGroup(51), makeInfo(51)}}, TGroupOrigin::Restore);
    }) << 0;
    QTest::newRow("save") << BufferSteps([](GroupBuffer &b) { b.MarkSaved(3, makeInfo(3)); }) << 0;
    QTest::newRow("clear") << BufferSteps([](GroupBuffer &b) { b.Clear(); }) << 0;
    QTest::newRow("clear, then live") << BufferSteps([](GroupBuffer &b) {
        b.Clear();
        b.Append(makeGroup(61), TGroupOrigin::Live);
    }) << 0;
    // Taking out group 1 leaves only group 3 unsaved, and it must be found at its new place.
    QTest::newRow("a group taken out") << BufferSteps([](GroupBuffer &b) { b.TakeOut(1); }) << 0;
}

void TestJournal::theListeningJournalHoldsWhatEveryPathLeavesUnsaved()
{
    QFETCH(BufferSteps, steps);
    QFETCH(int, downloadTotal);
    QTemporaryDir dir;
    auto state = bufferOf(0);
    BufferJournal journal(dir.path());
    QVERIFY(journal.open());
    QVERIFY(journal.begin(state->Buffer));
    // From here every buffer command reaches the journal through the listener. The later tests
    // call the journal's methods by hand instead.
    JournalListener listener(journal, state->Buffer);
    state->Buffer.AddListener(listener);
    for (int i = 1; i <= 3; ++i)
        state->Buffer.Append(makeGroup(i), TGroupOrigin::Live);
    state->Buffer.MarkSaved(2, makeInfo(2));

    steps(state->Buffer);
    // What a crash now would leave: the file as it is, read by the next run.
    const TJournalReading reading = readJournalFile(journal.path());
    const std::vector<TJournalGroup> unsaved = UnsavedJournalGroups(reading.Entries);
    std::vector<TJournalGroup> expected;
    // What the next run should restore: the buffer's state 1 groups in position order, each with
    // its info. Positions count from 1.
    for (uint16_t n = 1; n <= state->Buffer.Count(); ++n) {
        if (state->Buffer.Group(n).State == 1)
            expected.push_back({state->Buffer.Group(n), state->Buffer.Info(n)});
    }
    QCOMPARE(unsaved.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QVERIFY2(sameRecord(unsaved[i].Data, expected[i].Data), qPrintable(QString::number(i)));
        QVERIFY(unsaved[i].Info == expected[i].Info);
    }
    const TJournalDownload download = LastJournalDownload(reading.Entries);
    QCOMPARE(int(download.Total), downloadTotal);
    // Only when a download is told must the received count equal the groups held.
    if (downloadTotal > 0)
        QCOMPARE(int(download.Received), int(state->Buffer.Count()));
    // The buffer outlives the listener, which is destroyed first at the end of this scope, so it
    // is unregistered here.
    state->Buffer.RemoveListener(listener);
}

void TestJournal::liveGroupsSavesAndClearingsReachTheDiskAtOnce()
{
    QTemporaryDir dir;
    auto state = bufferOf(0);
    BufferJournal journal(dir.path());
    QVERIFY(journal.open());
    // A fresh folder holds no journal from an earlier run.
    QCOMPARE(journal.lastRunFile(), TJournalFile::Empty);
    QVERIFY(journal.begin(state->Buffer));
    // The first window's journal takes the plain name.
    const QString path = dir.filePath(QStringLiteral("journal.qvj"));
    QCOMPARE(journal.path(), path);
    // Right after begin with an empty buffer, the file holds the header and nothing else.
    QCOMPARE(readFile(path), kHeader);

    // Each live group is in the file as soon as it entered.
    for (int i = 1; i <= 3; ++i) {
        state->Buffer.Append(makeGroup(i), TGroupOrigin::Live);
        // The position passed is the group that just entered, which is the last one for a live
        // append.
        journal.groupsEntered(state->Buffer, state->Buffer.Count(), BufferJournal::Source::Live);
        QCOMPARE(UnsavedJournalGroups(readJournalFile(path).Entries).size(), std::size_t(i));
    }
    // Saved.
    state->Buffer.MarkSaved(2, state->Buffer.Info(2));
    journal.savedStatesChanged(state->Buffer);
    QCOMPARE(UnsavedJournalGroups(readJournalFile(path).Entries).size(), std::size_t(2));
    // A load is held in the database already.
    state->Buffer.Append(makeGroup(4, 2), TGroupOrigin::Live);
    journal.groupsEntered(state->Buffer, state->Buffer.Count(), BufferJournal::Source::Load);
    QCOMPARE(ReplayJournal(readJournalFile(path).Entries).size(), std::size_t(4));
    // Cleared.
    state->Buffer.Clear();
    journal.cleared();
    const TJournalReading r = readJournalFile(path);
    QCOMPARE(r.Entries.back().Kind, TJournalEntryKind::Cleared);
    QVERIFY(ReplayJournal(r.Entries).empty());
    // Clearing leaves the journal running for the groups still to come.
    QVERIFY(journal.isActive());
}

void TestJournal::aDownloadedRecordIsWrittenAsItArrivesAndSyncedWithinTheInterval()
{
    using namespace std::chrono_literals;
    // A record waits for the disk a second at most.
    QVERIFY(BufferJournal::kSyncInterval <= 1000ms);
    QTemporaryDir dir;
    auto state = bufferOf(0);
    BufferJournal journal(dir.path());
    QVERIFY(journal.open());
    QVERIFY(journal.begin(state->Buffer));
    QList<uint16_t> syncs;
    // onFlushed reports the number of groups on the disk at each sync, which lets the test see
    // when a sync happened.
    journal.onFlushed = [&syncs](uint16_t groups) {
        syncs << groups;
    };
    const QString path = journal.path();

    journal.cleared();
    // A clearing is synced at once, with no groups.
    QCOMPARE(syncs, QList<uint16_t>({0}));
    // The header announces 120 records; they come one at a time, each in the file at once,
    // safe from a crash of the program.
    state->Buffer.AnnounceDownload(120);
    // Position 0 writes the download's header entry, with the 120 announced.
    journal.groupsEntered(state->Buffer, 0, BufferJournal::Source::Download);
    for (uint16_t n = 1; n <= 7; ++n) {
        state->Buffer.FillDownloadSlot(n, makeGroup(n));
        journal.groupsEntered(state->Buffer, n, BufferJournal::Source::Download);
        // The record can be read from the file at once, although no sync has been reported yet.
        QCOMPARE(UnsavedJournalGroups(readJournalFile(path).Entries).size(), std::size_t(n));
    }
    // Not a wait for the disk at each record: the sync comes when the interval has passed,
    // without another record (here shortened, and the event loop run once).
    QCOMPARE(syncs, QList<uint16_t>({0}));
    // With the interval at zero, the sync timer fires at the next pass of the event loop.
    journal.setSyncInterval(0ms);
    state->Buffer.FillDownloadSlot(8, makeGroup(8));
    journal.groupsEntered(state->Buffer, 8, BufferJournal::Source::Download);
    // groupsEntered itself never waits for the disk. The sync comes only once QTRY_COMPARE runs
    // the event loop.
    QCOMPARE(syncs, QList<uint16_t>({0}));
    QTRY_COMPARE(syncs, QList<uint16_t>({0, 8}));
    // The file tells how far the download came.
    QCOMPARE(LastJournalDownload(readJournalFile(path).Entries), (TJournalDownload {8, 120}));

    // The end of the download: every record on the disk.
    for (uint16_t n = 9; n <= 120; ++n) {
        state->Buffer.FillDownloadSlot(n, makeGroup(n));
        journal.groupsEntered(state->Buffer, n, BufferJournal::Source::Download);
    }
    // The end of a download syncs at once, reporting all 120 groups.
    journal.downloadEnded(state->Buffer);
    QCOMPARE(syncs.last(), uint16_t(120));
    const TJournalReading r = readJournalFile(path);
    QCOMPARE(LastJournalDownload(r.Entries), (TJournalDownload {120, 120}));
    const std::vector<TJournalGroup> unsaved = UnsavedJournalGroups(r.Entries);
    QCOMPARE(unsaved.size(), std::size_t(120));
    // The group at position 120 is the last in the list, index 119.
    QVERIFY(sameRecord(unsaved[119].Data, makeGroup(120)));
    // Each knows its record of the instrument's file.
    QCOMPARE(unsaved[0].Info.Record, uint16_t(1));
    QCOMPARE(unsaved[119].Info.Record, uint16_t(120));
}

void TestJournal::theNextRunFindsTheUnsavedGroupsAndBeginsWithTheRestored()
{
    QTemporaryDir dir;
    {
        auto state = bufferOf(0);
        BufferJournal journal(dir.path());
        QVERIFY(journal.open());
        QVERIFY(journal.begin(state->Buffer));
        for (int i = 1; i <= 4; ++i) {
            state->Buffer.Append({{makeGroup(i), makeInfo(i)}}, TGroupOrigin::Live);
            journal.groupsEntered(state->Buffer, state->Buffer.Count(),
                                  BufferJournal::Source::Live);
        }
        // With group 1 saved, groups 2, 3 and 4 are left to restore.
        state->Buffer.MarkSaved(1, state->Buffer.Info(1));
        journal.savedStatesChanged(state->Buffer);
        // The run ends without closing the window.
    }
    auto next = bufferOf(0);
    BufferJournal journal(dir.path());
    QVERIFY(journal.open());
    // No window holds the old journal any more, so the new run takes the same name and reads it.
    QCOMPARE(journal.path(), dir.filePath(QStringLiteral("journal.qvj")));
    QCOMPARE(journal.lastRunFile(), TJournalFile::Journal);
    QCOMPARE(journal.lastRunUnsaved().size(), std::size_t(3));
    // Each with what was recorded beside it.
    QCOMPARE(journal.lastRunUnsaved()[0].Info, makeInfo(2));
    QCOMPARE(journal.lastRunUnsaved()[2].Info, makeInfo(4));
    for (const TJournalGroup &g : journal.lastRunUnsaved()) {
        next->Buffer.Append({{g.Data, g.Info}}, TGroupOrigin::Restore);
    }
    // begin writes the journal anew from the buffer, so the earlier entries, the saved one among
    // them, are gone and exactly three group entries remain.
    QVERIFY(journal.begin(next->Buffer));
    QCOMPARE(journal.journaledGroups(), uint16_t(3));
    // The journal now holds exactly the groups restored.
    const TJournalReading r = readJournalFile(journal.path());
    QCOMPARE(r.Entries.size(), std::size_t(3));
    const std::vector<TJournalGroup> groups = UnsavedJournalGroups(r.Entries);
    QVERIFY(sameRecord(groups[0].Data, makeGroup(2)));
    QVERIFY(sameRecord(groups[2].Data, makeGroup(4)));
    QCOMPARE(groups[2].Info, makeInfo(4));
}

void TestJournal::aSecondWindowUsesASecondJournal()
{
    QTemporaryDir dir;
    auto state = bufferOf(2);
    BufferJournal first(dir.path());
    QVERIFY(first.open());
    QVERIFY(first.begin(state->Buffer));
    BufferJournal second(dir.path());
    QVERIFY(second.open());
    // The plain name is held by the first window, so the second takes the next number.
    QCOMPARE(second.path(), dir.filePath(QStringLiteral("journal-2.qvj")));
    // The second does not see the first one's groups, which are not left behind.
    QCOMPARE(second.lastRunFile(), TJournalFile::Empty);
    auto other = bufferOf(0);
    QVERIFY(second.begin(other->Buffer));
    // The first window's groups are still in its own file after the second window begins.
    QCOMPARE(UnsavedJournalGroups(readJournalFile(first.path()).Entries).size(), std::size_t(2));
    // Once the first window has closed, the next one takes its journal.
    first.close();
    BufferJournal third(dir.path());
    QVERIFY(third.open());
    QCOMPARE(third.path(), dir.filePath(QStringLiteral("journal.qvj")));
}

void TestJournal::everyJournalNoWindowHoldsIsFoundTheOldestFirst()
{
    QTemporaryDir dir;
    // A window that still runs holds journal-3.qvj; journal-2.qvj is a second window's that
    // ended unexpectedly before the first window's journal.qvj did; journal-4.qvj has nothing
    // unsaved.
    std::vector<std::unique_ptr<BufferJournal>> windows;
    for (int i = 0; i < 4; ++i) {
        windows.push_back(std::make_unique<BufferJournal>(dir.path()));
        QVERIFY(windows.back()->open());
        // Window i holds i+1 unsaved groups. The fourth holds two groups of state 2 and so has
        // nothing to restore.
        QVERIFY(windows.back()->begin(i == 3 ? bufferOf(2, 2)->Buffer : bufferOf(i + 1)->Buffer));
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The second window's file is given the older time, 120 s against 60 s, so lastRuns must list
    // it first even though its name sorts later.
    for (int i : {0, 1}) {
        QFile file(windows[std::size_t(i)]->path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(i == 0 ? -60 : -120),
                                 QFileDevice::FileModificationTime));
    }
    const QString first = windows[0]->path();
    const QString second = windows[1]->path();
    const QString third = windows[2]->path();
    // Destroyed without close(), as in a crash: the files stay while the third window keeps
    // running.
    windows[0].reset();
    windows[1].reset();
    windows[3].reset();

    BufferJournal next(dir.path());
    QVERIFY(next.open());
    QCOMPARE(next.path(), first);
    // Listed are only the journals that no window holds and that have something unsaved, the
    // oldest first. That gives 2 then 1 groups, and the fourth window's journal is left out.
    const std::vector<BufferJournal::LastRun> runs = next.lastRuns();
    QCOMPARE(runs.size(), std::size_t(2));
    QCOMPARE(runs[0].Path, second);
    QCOMPARE(runs[0].Unsaved.size(), std::size_t(2));
    QCOMPARE(runs[1].Path, first);
    QCOMPARE(runs[1].Unsaved.size(), std::size_t(1));
    // While it is dealt with, no other window takes it.
    BufferJournal other(dir.path());
    QVERIFY(other.open());
    // The journal being restored is reserved by this window, so another window neither takes it
    // nor offers it.
    QVERIFY(other.path() != second);
    QVERIFY(other.lastRuns().empty());
    other.close();
    // Restored: the second window's journal goes once its groups are in this one.
    next.restored(second);
    auto both = bufferOf(3);
    QVERIFY(next.begin(both->Buffer));
    QVERIFY(!QFile::exists(second));
    QCOMPARE(UnsavedJournalGroups(readJournalFile(first).Entries).size(), std::size_t(3));
    QVERIFY(QFile::exists(third));
}

void TestJournal::aPathThatIsNoRegularFileIsNeverOpened()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    // A FIFO would hold whoever opens it for reading until a writer comes: none ever does.
    const QString fifo = dir.filePath(QStringLiteral("journal.qvj"));
    const QString secondFifo = dir.filePath(QStringLiteral("journal-3.qvj"));
    const QString asideFifo = dir.filePath(QStringLiteral("journal.2020-01-02-1.qvj"));
    // Three FIFOs: two under journal names and one under a name for a journal set aside.
    for (const QString &path : {fifo, secondFifo, asideFifo})
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // A folder under a journal name must be refused as well.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("journal-4.qvj")));
    BufferJournal journal(dir.path());
    QVERIFY(journal.open());
    // journal.qvj is a FIFO and is skipped, so the first free regular name is journal-2.
    QCOMPARE(journal.path(), dir.filePath(QStringLiteral("journal-2.qvj")));
    // Refused are the FIFOs and the folder found under journal names, in name order. The dated
    // FIFO is a set-aside name and does not appear here.
    QCOMPARE(journal.refusedPaths(),
             QStringList({fifo, secondFifo, dir.filePath(QStringLiteral("journal-4.qvj"))}));
    QVERIFY(journal.lastRuns().empty());
    // The set-aside FIFO is not offered either.
    QVERIFY(BufferJournal::SetAsideJournals(dir.path()).empty());
    BufferJournal::LastRun run;
    QString error;
    // Read directly, it is refused with a message that names the path.
    QVERIFY(!BufferJournal::ReadLastRun(asideFifo, run, error));
    QCOMPARE(error, QStringLiteral("%1 is not a regular file").arg(asideFifo));
    // Left as they are.
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    journal.close();
#else
    QSKIP("needs a FIFO");
#endif
}

void TestJournal::aFolderThatCannotBeWrittenIsTold()
{
    QTemporaryDir dir;
    // A file stands where the folder should be: no user, not even the superuser, can create
    // the folder.
    const QString blocked = dir.filePath(QStringLiteral("Quorval"));
    // With a regular file standing at the folder's path, creating the folder fails whatever the
    // permissions.
    writeFile(blocked, "not a folder");
    BufferJournal journal(blocked);
    QVERIFY(!journal.open());
    // The error names the path in the platform's separators.
    QVERIFY(journal.errorString().contains(QDir::toNativeSeparators(blocked)));
    QVERIFY(!journal.isActive());
    // Nothing it is asked to do fails further or writes anything.
    auto state = bufferOf(1);
    // After a failed open, begin fails and the other calls do nothing, so the file standing in the
    // way keeps its bytes.
    QVERIFY(!journal.begin(state->Buffer));
    journal.groupsEntered(state->Buffer, 1, BufferJournal::Source::Live);
    journal.cleared();
    journal.close();
    QCOMPARE(readFile(blocked), QByteArray("not a folder"));
}

void TestJournal::settingAsideKeepsEveryJournalDatedAndNumbered()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.qvj"));
    // A journal set aside on another day is left untouched.
    const QString older = dir.filePath(QStringLiteral("journal.2020-01-02.qvj"));
    writeFile(older, "older");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The aside name carries today's date and a number counting from 1.
    auto aside = [&dir, &today](int n) {
        return dir.filePath(QStringLiteral("journal.%1-%2.qvj").arg(today).arg(n));
    };

    // Set aside twice the same day, then once more with the first number taken by hand.
    QStringList contents {"not a journal at all", "the next run's", "the third"};
    // Number 3 is taken before the runs, so runs 0 and 1 get 1 and 2, and run 2 skips to 4.
    writeFile(aside(3), "someone's copy");
    for (int run = 0; run < 3; ++run) {
        writeFile(path, contents[run].toLatin1());
        BufferJournal journal(dir.path());
        QVERIFY(journal.open());
        // Any text that is not a journal counts as foreign, and that is what has to be set aside
        // before a fresh start.
        QCOMPARE(journal.lastRunFile(), TJournalFile::NotAJournal);
        // setAside returns the path the file was moved to.
        QCOMPARE(journal.setAside(), aside(run == 2 ? 4 : run + 1));
        auto state = bufferOf(0);
        QVERIFY(journal.begin(state->Buffer));
        // After setting aside, begin writes a fresh journal under the plain name.
        QCOMPARE(readFile(path), kHeader);
        journal.close();
    }
    QCOMPARE(readFile(older), QByteArray("older"));
    QCOMPARE(readFile(aside(1)), QByteArray("not a journal at all"));
    QCOMPARE(readFile(aside(2)), QByteArray("the next run's"));
    QCOMPARE(readFile(aside(3)), QByteArray("someone's copy"));
    QCOMPARE(readFile(aside(4)), QByteArray("the third"));
}

void TestJournal::aNormalCloseRemovesTheJournal()
{
    QTemporaryDir dir;
    auto state = bufferOf(3);
    BufferJournal journal(dir.path());
    QVERIFY(journal.open());
    QVERIFY(journal.begin(state->Buffer));
    QVERIFY(QFile::exists(journal.path()));
    journal.close();
    // A normal close leaves no file, so the next run has nothing to restore.
    QVERIFY(!QFile::exists(journal.path()));
    QVERIFY(!journal.isActive());
    // The next run finds nothing to restore.
    BufferJournal next(dir.path());
    QVERIFY(next.open());
    QCOMPARE(next.lastRunFile(), TJournalFile::Empty);
    QVERIFY(next.lastRunUnsaved().empty());
}

void TestJournal::aLargeJournalStartsAnewAtAClearing()
{
    QTemporaryDir dir;
    auto state = bufferOf(0);
    BufferJournal journal(dir.path());
    QVERIFY(journal.open());
    QVERIFY(journal.begin(state->Buffer));
    // Downloads of full buffers, one after another, until the file has grown past its bound.
    while (QFileInfo(journal.path()).size() <= BufferJournal::kCompactBytes) {
        state->Buffer.Clear();
        journal.cleared();
        state->Buffer.AnnounceDownload(kMaxGroups);
        for (uint16_t n = 1; n <= kMaxGroups; ++n)
            state->Buffer.FillDownloadSlot(n, makeGroup(n, 1, 32));
        journal.groupsEntered(state->Buffer, state->Buffer.Count(),
                              BufferJournal::Source::Download);
        // flush writes the round to the disk, so the size read at the top of the loop is current.
        journal.flush();
        // Each clearing ends the earlier rounds, so exactly one full buffer is unsaved however
        // large the file has grown.
        QCOMPARE(UnsavedJournalGroups(readJournalFile(journal.path()).Entries).size(),
                 std::size_t(kMaxGroups));
    }
    state->Buffer.Clear();
    // Past the bound, a clearing starts the file anew instead of appending a clearing entry,
    // leaving only the header.
    journal.cleared();
    QVERIFY(journal.isActive());
    QCOMPARE(readFile(journal.path()), kHeader);
    state->Buffer.Append(makeGroup(1), TGroupOrigin::Live);
    journal.groupsEntered(state->Buffer, 1, BufferJournal::Source::Live);
    // The journal goes on appending after starting anew.
    QCOMPARE(UnsavedJournalGroups(readJournalFile(journal.path()).Entries).size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
