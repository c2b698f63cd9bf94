// SPDX-License-Identifier: GPL-3.0-or-later
// `quorval-cli export --format xlsx` run as a process, as a lab's script runs it, the workbook
// read back with openpyxl: its cells against the CSV of the same groups, the words of a Chinese
// run, the targets refused before anything is read, and a full disk that leaves no file.

#include "fakes/OutputTargets.h"
#include "fakes/WorkbookReader.h"

#include <DateTime.h>
#include <MeasurementDb.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

struct CliRun
{
    int status = -1;
    QByteArray out;
    QString err;
};

CliRun runCli(const QStringList &arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(QUORVAL_CLI_PATH), arguments);
    CliRun r;
    if (!cli.waitForFinished(120000)) {
        cli.kill();
        cli.waitForFinished();
        return r;
    }
    r.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    r.out = cli.readAllStandardOutput();
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

// Saves a group of readings in scale hs with probe dev on material mat, with a part.
void saveGroup(MeasurementDb &db, int day, uint8_t dev, uint8_t mat, uint8_t hs,
               std::vector<float> readings, const char *part = "")
{
    TTestSetting s;
    s.Dev = dev;
    s.Mat = mat;
    s.HS = hs;
    s.Mode = hs == 7 ? 1 : 0;
    s.Num = uint8_t(readings.size());
    s.Time = DateToDays(2026, 2, day);
    TDataGroup values;
    values.Count = uint8_t(readings.size());
    for (std::size_t i = 0; i < readings.size(); ++i)
        values.Values[i + 1] = readings[i];
    TGroupInfo info;
    info.Part = part;
    SaveReceipt receipt;
    QCOMPARE(
            db.saveGroup(s, values, uint8_t(readings.size()), info, DuplicateCheck::None, &receipt),
            MeasurementDb::SaveResult::Saved);
}

// Groups in HRC with readings outside the curve's range (below 510 HL), in HL, in HV, one
// shown in HL for want of its curve (probe G, NC. Iron, HB), and parts a spreadsheet would
// take for formulas.
void makeDatabase(const QString &path)
{
    MeasurementDb db(path);
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    saveGroup(db, 1, 0, 0, 3, {509.9f, 510.0f, 600.0f, 733.3f}, "=A1+1");
    saveGroup(db, 2, 0, 0, 0, {400.0f, 562.3f, 500.0f}, "+49 711");
    saveGroup(db, 3, 0, 0, 1, {612.5f, 600.1f}, "@lab");
    saveGroup(db, 4, 4, 4, 2, {300.0f, 320.0f}, "-3");
    saveGroup(db, 5, 0, 0, 3, {480.0f}, "4711-B");
}

bool canMountTmpfs(const QString &where, QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        *why = QStringLiteral("unshare is not installed");
        return false;
    }
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                {"-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$1\" && echo mounted", "sh",
                 where});
    if (!probe.waitForFinished(30000) || !probe.readAllStandardOutput().contains("mounted")) {
        *why = QStringLiteral("this system lets no user mount a tmpfs in a namespace of its own: ")
               + QString::fromUtf8(probe.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

} // namespace

class TestWorkbookCli : public QObject
{
    Q_OBJECT

private slots:
    void cellsHoldWhatTheCsvHoldsForTheSameGroups();
    void aChineseRunTitlesItsSheetsInChinese();
    void aTargetWithoutAFileIsRefusedBeforeAnythingIsRead_data();
    void aTargetWithoutAFileIsRefusedBeforeAnythingIsRead();
    void aFullDiskLeavesNoFile();
};

void TestWorkbookCli::cellsHoldWhatTheCsvHoldsForTheSameGroups()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QV.mdb");
    makeDatabase(db);
    const CliRun csv = runCli({"export", "--db", db});
    QCOMPARE(csv.status, 0);
    const QString path = dir.filePath("stored.xlsx");
    const CliRun xlsx = runCli({"export", "--db", db, "--format", "xlsx", "--out", path});
    QCOMPARE(xlsx.err, QString());
    QCOMPARE(xlsx.status, 0);
    QCOMPARE(xlsx.out, QByteArray());
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    QCOMPARE(book.Sheets, QStringList({"Readings", "Groups", "Statistics"}));
    QCOMPARE(CompareWithCsv(book.Sheet["Readings"], ParseCsv(csv.out)), QString());
    QCOMPARE(book.Sheet["Readings"].at(1, 13).Value, QStringLiteral("=A1+1"));
    QCOMPARE(book.Sheet["Groups"].Rows.size(), 6);
    QCOMPARE(book.Properties.value("title").toString(), QStringLiteral("Groups of %1").arg(db));

    // The filters of the export narrow the workbook as they narrow the CSV.
    const CliRun narrowCsv = runCli({"export", "--db", db, "--scale", "HRC"});
    const CliRun narrow
            = runCli({"export", "--db", db, "--scale", "HRC", "--format", "xlsx", "--out", path});
    QCOMPARE(narrow.status, 0);
    const ReadWorkbook narrowed = ReadBackWorkbook(path);
    QVERIFY2(narrowed.Read, qPrintable(narrowed.Error));
    QCOMPARE(CompareWithCsv(narrowed.Sheet["Readings"], ParseCsv(narrowCsv.out)), QString());
    QCOMPARE(narrowed.Sheet["Groups"].Rows.size(), 3);
    // Nothing but the workbook in the folder: the library's files and the file written
    // beside it are gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"QV.mdb", "stored.xlsx"}));
}

void TestWorkbookCli::aChineseRunTitlesItsSheetsInChinese()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QV.mdb");
    makeDatabase(db);
    const QString path = dir.filePath("stored.xlsx");
    const CliRun r
            = runCli({"--lang", "zh_CN", "export", "--db", db, "--format", "xlsx", "--out", path});
    QCOMPARE(r.status, 0);
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    // The sheets keep their names and the readings their English header, as the CSV does.
    QCOMPARE(book.Sheets, QStringList({"Readings", "Groups", "Statistics"}));
    QCOMPARE(book.Sheet["Readings"].at(0, 0).Value, QStringLiteral("group"));
    // The titles of "Groups" and the words of "Statistics" in Chinese.
    QStringList titles;
    for (const ReadCell &cell : book.Sheet["Groups"].Rows.value(0))
        titles << cell.Value;
    QCOMPARE(titles.mid(0, 4), QStringList({"组号", "日期", "冲击装置", "冲击方向"}));
    QCOMPARE(titles.value(8), QStringLiteral("平均值"));
    QCOMPARE(book.Sheet["Statistics"].at(0, 0).Value, QStringLiteral("统计（HL）"));
    QCOMPARE(book.Sheet["Statistics"].at(2, 0).Value, QStringLiteral("测量组数"));
}

void TestWorkbookCli::aTargetWithoutAFileIsRefusedBeforeAnythingIsRead_data()
{
    QTest::addColumn<QString>("target"); // "" no --out
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("told");
    QTest::newRow("no --out") << ""
                              << "xlsx"
                              << "--format xlsx needs --out FILE";
    QTest::newRow("standard output") << "-"
                                     << "xlsx"
                                     << "--format xlsx needs --out FILE";
    QTest::newRow("a device") << "/dev/null"
                              << "xlsx"
                              << "a workbook is written only into a file";
    QTest::newRow("a FIFO") << "fifo"
                            << "xlsx"
                            << "a workbook is written only into a file";
    QTest::newRow("a terminal") << "terminal"
                                << "xlsx"
                                << "a workbook is written only into a file";
    QTest::newRow("another format") << "file"
                                    << "ods"
                                    << "--format takes csv or xlsx, not \"ods\"";
}

void TestWorkbookCli::aTargetWithoutAFileIsRefusedBeforeAnythingIsRead()
{
    QFETCH(QString, target);
    QFETCH(QString, format);
    QFETCH(QString, told);
    QTemporaryDir dir;
    std::unique_ptr<FifoWithReader> fifo;
    std::unique_ptr<Terminal> terminal;
    QString out = target;
    if (target == "fifo") {
        fifo = std::make_unique<FifoWithReader>(dir.filePath("pipe"));
        QVERIFY(fifo->isValid());
        out = fifo->path();
    } else if (target == "terminal") {
        terminal = std::make_unique<Terminal>();
        QVERIFY(terminal->isValid());
        out = terminal->path();
    } else if (target == "file") {
        out = dir.filePath("stored.ods");
    }
    // A database that is not there: a run that read anything would say so.
    QStringList arguments {"export", "--db", dir.filePath("missing.mdb"), "--format", format};
    if (!target.isEmpty())
        arguments << "--out" << out;
    const CliRun r = runCli(arguments);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(told), qPrintable(r.err));
    QVERIFY2(!r.err.contains("missing.mdb"), qPrintable(r.err));
    QCOMPARE(r.out, QByteArray());
    if (fifo)
        QCOMPARE(fifo->read(), QByteArray());
    if (terminal)
        QCOMPARE(terminal->read(), QByteArray());
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.removeAll("pipe");
    QCOMPARE(left, QStringList());
}

void TestWorkbookCli::aFullDiskLeavesNoFile()
{
    QTemporaryDir dir;
    QString why;
    if (!canMountTmpfs(dir.path(), &why))
        QSKIP(qPrintable(why));
    const QString db = dir.filePath("QV.mdb");
    {
        MeasurementDb store(db);
        QCOMPARE(store.open(), MeasurementDb::OpenResult::Created);
        for (int day = 1; day <= 400; ++day)
            saveGroup(store, day % 28 + 1, 0, 0, 1,
                      std::vector<float>(10, 500.0f + float(day % 97)), "4711-B");
    }
    const CliRun csv = runCli({"export", "--db", db});
    QCOMPARE(csv.status, 0);
    // Disks of these sizes, each mounted in a mount namespace of the test's own: the smaller
    // fill up while the rows stream into the library's files beside the workbook, the larger
    // while the library puts the workbook together (it copies each sheet once more), the
    // largest take it. An older workbook on each stays as it was unless a whole one replaces it.
    const QStringList sizes {"64k", "256k", "1m", "2m", "3m", "4m", "8m"};
    const QString script = QStringLiteral(
            "cli=\"$1\"; db=\"$2\"; out=\"$3\"; shift 3\n"
            "for size in \"$@\"; do\n"
            "  disk=\"$out/disk-$size\"; mkdir -p \"$disk\"\n"
            "  mount -t tmpfs -o size=$size tmpfs \"$disk\" || exit 99\n"
            "  printf 'an older workbook' > \"$disk/stored.xlsx\"\n"
            "  \"$cli\" export --db \"$db\" --format xlsx --out \"$disk/stored.xlsx\" \\\n"
            "      2> \"$out/err-$size\"\n"
            "  echo \"$size $? $(ls -A \"$disk\" | tr '\\n' ' ')\"\n"
            "  cp \"$disk/stored.xlsx\" \"$out/stored-$size.xlsx\"\n"
            "  umount \"$disk\"; rmdir \"$disk\"\n"
            "done\n");
    QProcess shell;
    shell.start(QStringLiteral("unshare"),
                QStringList {"-rm", "sh", "-c", script, "sh", QStringLiteral(QUORVAL_CLI_PATH), db,
                             dir.path()}
                        + sizes);
    QVERIFY(shell.waitForFinished(120000));
    QCOMPARE(shell.exitCode(), 0);
    const QStringList lines
            = QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), sizes.size());
    int failed = 0;
    int written = 0;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QString &size = sizes[i];
        // Never a file beside the workbook left behind, whatever happened.
        QCOMPARE(lines[i],
                 QStringLiteral("%1 %2 stored.xlsx ").arg(size).arg(lines[i].section(' ', 1, 1)));
        QFile errors(dir.filePath("err-" + size));
        QVERIFY(errors.open(QIODevice::ReadOnly));
        const QString err = QString::fromUtf8(errors.readAll());
        QFile copy(dir.filePath("stored-" + size + ".xlsx"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray bytes = copy.readAll();
        copy.close();
        if (lines[i].section(' ', 1, 1) == QLatin1String("1")) {
            ++failed;
            // The older workbook as it was; the failure told once, in the program's words,
            // without the library's own lines.
            QCOMPARE(bytes, QByteArray("an older workbook"));
            QVERIFY2(err.startsWith(QStringLiteral("quorval-cli: writing to %1/disk-%2/stored.xlsx "
                                                   "failed: ")
                                            .arg(dir.path(), size)),
                     qPrintable(err));
            QCOMPARE(err.count('\n'), 1);
        } else {
            ++written;
            QCOMPARE(lines[i].section(' ', 1, 1), QStringLiteral("0"));
            QCOMPARE(err, QString());
            // A workbook that took the older one's place is whole.
            const ReadWorkbook book = ReadBackWorkbook(copy.fileName());
            QVERIFY2(book.Read, qPrintable(book.Error));
            QCOMPARE(CompareWithCsv(book.Sheet["Readings"], ParseCsv(csv.out)), QString());
            QCOMPARE(book.Sheet["Groups"].Rows.size(), 401);
        }
    }
    QVERIFY(failed >= 2);
    QVERIFY(written >= 1);
}

QTEST_GUILESS_MAIN(TestWorkbookCli)
#include "tst_workbookcli.moc"
