// SPDX-License-Identifier: GPL-3.0-or-later
// quorval-cli in process: usage and exit status, convert against the program's conversion,
// the console's notice lines, and the export of a database.

#include <Cli.h>
#include <ConsoleLinkView.h>
#include <ConvertCommand.h>
#include <fakes/CliInProcess.h>
#include <fakes/DatabaseProbe.h>
#include <fakes/OutputTargets.h>

#include <Conversion.h>
#include <CsvExport.h>
#include <CurrentGroup.h>
#include <DateTime.h>
#include <MeasurementDb.h>
#include <NameTables.h>

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Runs the command-line tool in process and checks its exit status, standard output and standard
// error for each command. Usage errors end with status 2, failures with 1 and success with 0.
// Conversion output is compared with BuiltInCurves().Convert formatted by ShortestDecimal. Export
// output is compared with CSV built by CsvHeaderRow and CsvGroupRows from groups saved through
// MeasurementDb. The helpers in the anonymous namespaces build settings, databases and the CSV a
// test expects, take snapshots of files and read GIDs back out of an export, and each test works
// in its own QTemporaryDir. The two metatype declarations let TTestSetting and Notice be columns
// of data-driven rows.
Q_DECLARE_METATYPE(TTestSetting)
Q_DECLARE_METATYPE(Notice)

namespace {

using Run = CliRunResult;

// Shortens RunCliInProcess. The list holds no program name, unlike the list given to RunCli
// directly in exportWritesTheFirstRowsBeforeTheLastAreRead, which starts with "quorval-cli".
Run run(const QStringList &arguments)
{
    return RunCliInProcess(arguments);
}

// Sets the four codes in the order Convert takes them: mode, probe (Dev), material and scale (HS).
// Every other field is left as `TTestSetting s;` leaves it, so callers set Num and Time themselves
// where they matter.
TTestSetting setting(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs)
{
    TTestSetting s;
    s.Mode = mode;
    s.Dev = dev;
    s.Mat = mat;
    s.HS = hs;
    return s;
}

// Gives one line for each reading, each the program's own conversion ended by '\n'. An empty list
// gives an empty string, which is also what a failed convert prints.
QString programResults(const TTestSetting &s, const QList<float> &readings)
{
    QString text;
    for (float x : readings)
        text += QString::fromStdString(
                        ShortestDecimal(BuiltInCurves().Convert(s.Mode, s.Dev, s.Mat, s.HS, x)))
                + '\n';
    return text;
}

// Every byte of a file and when it was last changed.
QPair<QByteArray, QDateTime> stateOf(const QString &path)
{
    QFile file(path);
    // A missing file keeps a null array, and QFileInfo gives it an invalid modification time. A
    // path that exists but cannot be opened, such as a folder, keeps an empty array, so both kinds
    // of snapshot still compare with a later one.
    QByteArray bytes = file.exists() ? QByteArray("") : QByteArray();
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    return {bytes, QFileInfo(path).lastModified()};
}

// A database of `groups` groups of two values each, saved by the program: group k holds
// 400 + k and 500 + k HL, taken with probe D on steel in HV on 2026-01-01 + k.
void makeDatabase(const QString &path, int groups)
{
    MeasurementDb db(path);
    // Created is required, so the path must not exist before the call.
    QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    for (int k = 1; k <= groups; ++k) {
        TDataGroup g;
        g.Count = 2;
        // Values is filled from index 1 up to Count. For example, k = 3 stores 403 and 503.
        g.Values[1] = float(400 + k);
        g.Values[2] = float(500 + k);
        TTestSetting s = setting(0, 0, 0, 1);
        s.Num = 2;
        s.Time = DateToDays(2026, 1, 1) + k;
        // The third argument is the number of values to store, given as the group's Count, as
        // elsewhere in this file.
        QCOMPARE(db.saveGroup(s, g, 2), MeasurementDb::SaveResult::Saved);
    }
}

// The CSV of makeDatabase's groups, each numbered as given.
std::string csvOf(const QList<qint64> &numbers, const QList<int> &groups)
{
    // numbers[i] is the GID a row is written under, and groups[i] is the k whose values
    // makeDatabase stored, so both lists must be the same length. For example, csvOf({-5}, {2})
    // expects 402 and 502 under the number -5.
    std::string csv = CsvHeaderRow();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const int k = groups[i];
        TDataGroup g;
        // State 2 is also what exportsTheStoredGroupsNumberedByGid gives the groups it expects
        // back from the database.
        g.State = 2;
        g.Count = 2;
        g.Values[1] = float(400 + k);
        g.Values[2] = float(500 + k);
        g.Setting = setting(0, 0, 0, 1);
        g.Setting.Num = 2;
        g.Setting.Time = DateToDays(2026, 1, 1) + k;
        csv += CsvGroupRows(numbers[i], g);
    }
    return csv;
}

// Writes each reading with one decimal, so 300.1f goes to the tool as "300.1". The tool parses
// that text back to a float, while programResults converts the float itself.
QStringList readingTexts(const QList<float> &readings)
{
    QStringList texts;
    for (float x : readings)
        texts << QString::number(x, 'f', 1);
    return texts;
}

} // namespace

// Each private slot is a QTest test function. Each one with a _data twin runs once for every row
// its twin adds.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void tellsWrongUsageWithStatus2_data();
    void tellsWrongUsageWithStatus2();
    void showsHelpAndVersionOnStandardOutput_data();
    void showsHelpAndVersionOnStandardOutput();
    void convertsLikeTheProgramIncludingTheRangeEnds_data();
    void convertsLikeTheProgramIncludingTheRangeEnds();
    void givesTheKnownValuesOfTheGivenCurvesExactly();
    void printsNothingAndFailsForAReadingOutsideTheRange();
    void failsWhereNoCurveExists();
    void failsWhereThisPcLacksTheCoefficients();
    void takesCodesByNameOrNumber_data();
    void takesCodesByNameOrNumber();
    void writesNoticesOnOneLine_data();
    void writesNoticesOnOneLine();
    void exportsTheStoredGroupsNumberedByGid();
    void refusesToExportAMissingDatabaseAndLeavesNoFile();
    void exportNeverCreatesOrChangesTheDatabase_data();
    void exportNeverCreatesOrChangesTheDatabase();
    void exportWritesForeignGroupsByTheirOwnNumbersAndNamesTheUnreadable();
    void exportWritesByWhatOutNames_data();
    void exportWritesByWhatOutNames();
    void exportWritesTheFirstRowsBeforeTheLastAreRead();
    void exportHandsOutNoRowOfADamagedFile_data();
    void exportHandsOutNoRowOfADamagedFile();
    void refusesRecordOptionsThatDoNotFitNamingTheOption_data();
    void refusesRecordOptionsThatDoNotFitNamingTheOption();
    void countsRecordOptionsInCharactersNotUtf16Units_data();
    void countsRecordOptionsInCharactersNotUtf16Units();
    void exportTakesTheGroupsTheFiltersName_data();
    void exportTakesTheGroupsTheFiltersName();
    void refusesAFileWrittenThatIsAnotherFileOfTheRunOrADatabase_data();
    void refusesAFileWrittenThatIsAnotherFileOfTheRunOrADatabase();
};

void TestCli::tellsWrongUsageWithStatus2_data()
{
    // Every row is a usage error: an unknown command or option, a missing option or reading, a
    // code out of range, a name from the wrong list, a reading that is not a finite number, or one
    // argument too many or too few.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no command") << QStringList {};
    QTest::newRow("unknown command") << QStringList {"fetch"};
    QTest::newRow("unknown option") << QStringList {"convert", "--colour", "red"};
    QTest::newRow("convert without scale")
            << QStringList {"convert", "--probe", "D", "--material", "Steel", "500"};
    QTest::newRow("convert without probe")
            << QStringList {"convert", "--material", "Steel", "--scale", "HV", "500"};
    QTest::newRow("convert without material")
            << QStringList {"convert", "--probe", "D", "--scale", "HV", "500"};
    QTest::newRow("convert without readings")
            << QStringList {"convert", "--probe", "D", "--material", "Steel", "--scale", "HV"};
    QTest::newRow("unknown probe") << QStringList {"convert", "--probe", "Q",  "--material",
                                                   "Steel",   "--scale", "HV", "500"};
    // Probe codes stop below 7, so the number 7 is refused like an unknown name.
    QTest::newRow("probe code 7") << QStringList {"convert", "--probe", "7",  "--material",
                                                  "Steel",   "--scale", "HV", "500"};
    QTest::newRow("unknown material") << QStringList {"convert", "--probe", "D",  "--material",
                                                      "Brass",   "--scale", "HV", "500"};
    // Without --strength the material is looked up in the hardness list, where Cr-Mo is not found.
    QTest::newRow("strength material in hardness mode") << QStringList {
            "convert", "--probe", "D", "--material", "Cr-Mo", "--scale", "HV", "500"};
    QTest::newRow("unknown scale") << QStringList {"convert", "--probe", "D",  "--material",
                                                   "Steel",   "--scale", "HK", "500"};
    // --strength with a hardness scale is refused as well.
    QTest::newRow("strength with a hardness scale")
            << QStringList {"convert", "--strength", "--material", "Cr", "--scale", "HRC", "500"};
    QTest::newRow("reading not a number") << QStringList {"convert", "--probe", "D",  "--material",
                                                          "Steel",   "--scale", "HV", "5x0"};
    QTest::newRow("reading infinite") << QStringList {"convert", "--probe", "D",  "--material",
                                                      "Steel",   "--scale", "HV", "inf"};
    QTest::newRow("download without port") << QStringList {"download"};
    QTest::newRow("download with an extra argument")
            << QStringList {"download", "--port", "/dev/null", "more"};
    // The count must be a whole number above zero.
    QTest::newRow("live with count 0")
            << QStringList {"live", "--port", "/dev/null", "--count", "0"};
    QTest::newRow("live with a bad count")
            << QStringList {"live", "--port", "/dev/null", "--count", "three"};
    // export takes no positional argument; the database is named only with --db.
    QTest::newRow("export with an extra argument") << QStringList {"export", "QV.mdb"};
    QTest::newRow("option without its value") << QStringList {"export", "--db"};
}

void TestCli::tellsWrongUsageWithStatus2()
{
    QFETCH(QStringList, arguments);
    const Run r = run(arguments);
    // Each case must also print nothing on standard output, and the error starts with the program
    // name and points to --help.
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.startsWith("quorval-cli: "));
    QVERIFY(r.err.contains("--help"));
}

void TestCli::showsHelpAndVersionOnStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("program") << QStringList {"--help"} << "Usage: quorval-cli COMMAND";
    // Only the prefix "quorval-cli 0." is checked, so the rest of the version can change freely.
    QTest::newRow("version") << QStringList {"--version"} << "quorval-cli 0.";
    for (const char *command : {"ports", "convert", "download", "live", "export"}) {
        QTest::newRow(command) << QStringList {command, "--help"}
                               << QStringLiteral("Usage: quorval-cli %1").arg(command);
    }
    // -h works like --help.
    QTest::newRow("short form") << QStringList {"convert", "-h"} << "Usage: quorval-cli convert";
}

void TestCli::showsHelpAndVersionOnStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run r = run(arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    // Help goes to standard output with status 0 and nothing on standard error. QVERIFY2 prints
    // the output when the prefix does not match.
    QVERIFY2(r.out.startsWith(expected), qPrintable(r.out));
    // The test-only reply interval stays out of the help.
    QVERIFY(!r.out.contains("reply-interval"));
}

void TestCli::convertsLikeTheProgramIncludingTheRangeEnds_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<TTestSetting>("setting");
    QTest::addColumn<QList<float>>("readings");
    // Curve 1: 300..890; curve 3: 510..890; curve 23: 500..940; strength 0: 350..522.
    QTest::newRow("D, Steel, HV") << QStringList {"--probe", "D",       "--material",
                                                  "Steel",   "--scale", "HV"}
                                  << setting(0, 0, 0, 1)
                                  << QList<float> {300.0f, 300.1f, 500.0f, 889.9f, 890.0f};
    // Probe DC is Dev code 1 and HRC is scale 3. The readings include both ends of that curve's
    // range, so the range is taken as closed.
    QTest::newRow("DC, Steel, HRC")
            << QStringList {"--probe", "DC", "--material", "Steel", "--scale", "HRC"}
            << setting(0, 1, 0, 3) << QList<float> {510.0f, 600.0f, 890.0f};
    QTest::newRow("E, Steel, HRA")
            << QStringList {"--probe", "E", "--material", "Steel", "--scale", "HRA"}
            << setting(0, 6, 0, 6) << QList<float> {500.0f, 700.0f, 940.0f};
    // --strength alone selects mode 1 and scale 7, with no --probe or --scale given.
    QTest::newRow("strength, Mild Steel")
            << QStringList {"--strength", "--material", "Mild Steel"} << setting(1, 0, 0, 7)
            << QList<float> {350.0f, 400.0f, 522.0f};
    // Scale σb alone selects strength mode. The probe G is kept as Dev code 4, and the material is
    // given by its number 0 in the strength list.
    QTest::newRow("strength by scale σb, any probe")
            << QStringList {"--probe", "G", "--material", "0", "--scale", "σb"}
            << setting(1, 4, 0, 7) << QList<float> {350.0f, 522.0f};
}

void TestCli::convertsLikeTheProgramIncludingTheRangeEnds()
{
    QFETCH(QStringList, options);
    QFETCH(TTestSetting, setting);
    QFETCH(QList<float>, readings);
    // The readings come last, after every option.
    const Run r = run(QStringList {"convert"} + options + readingTexts(readings));
    // Standard error is compared before the status, so a failing row reports the tool's own
    // message.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // There is exactly one output line for each reading, in the order given.
    QCOMPARE(r.out, programResults(setting, readings));
}

void TestCli::givesTheKnownValuesOfTheGivenCurvesExactly()
{
    // Checks fixed digits rather than a computed result, so a change to the coefficients or to
    // ShortestDecimal shows up here even though convertsLikeTheProgram would still pass.
    const Run hv = run({"convert", "--probe", "D", "--material", "Steel", "--scale", "HV", "300",
                        "500", "890"});
    QCOMPARE(hv.out, QString("81.07139\n224.10817\n954.9527\n"));
    // The material name is matched without regard to case.
    const Run strength = run({"convert", "--strength", "--material", "mild steel", "400", "522"});
    QCOMPARE(strength.out, QString("455.17816\n780.0672\n"));
}

void TestCli::printsNothingAndFailsForAReadingOutsideTheRange()
{
    // HRC for probe D on Steel covers 510 to 890. So 600 is inside the range and the other two
    // fall just outside it.
    const Run r = run({"convert", "--probe", "D", "--material", "Steel", "--scale", "HRC", "600",
                       "509.9", "890.1"});
    // One bad reading makes the whole run print nothing and end with status 1. The error names
    // each bad reading and the range, but not the good reading.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains("509.9") && r.err.contains("890.1") && r.err.contains("510 to 890"),
             qPrintable(r.err));
    QVERIFY(!r.err.contains("600"));
}

void TestCli::failsWhereNoCurveExists()
{
    // Probe D on Steel has no HRA curve, while probe E does, as a conversion row shows. The
    // message names the scale, the probe and the material.
    const Run r = run({"convert", "--probe", "D", "--material", "Steel", "--scale", "HRA", "600"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QString("quorval-cli: There is no HRA curve for probe D, Steel.\n"));
}

void TestCli::failsWhereThisPcLacksTheCoefficients()
{
    // Any listed curve whose coefficients are not in this build.
    for (int dev = 0; dev < kDevCodes; ++dev) {
        // Searches mode 0 for the first curve that MissingOnThisPC reports, and runs the tool only
        // for that curve. The codes are passed as numbers, which the parsers accept.
        for (int mat = 0; mat < kMatCodes; ++mat) {
            // Scales 1 to 6 are the hardness scales. This leaves out 0 (HL) and 7 (σb).
            for (int hs = 1; hs <= 6; ++hs) {
                if (!BuiltInCurves().MissingOnThisPC(0, uint8_t(dev), uint8_t(mat), uint8_t(hs)))
                    continue;
                const Run r = run({"convert", "--probe", QString::number(dev), "--material",
                                   QString::number(mat), "--scale", QString::number(hs), "500"});
                QCOMPARE(r.status, 1);
                QCOMPARE(r.out, QString());
                QVERIFY2(r.err.contains("not on this PC"), qPrintable(r.err));
                // One missing curve is enough, so the search stops at the first one.
                return;
            }
        }
    }
    // When no listed curve lacks its coefficients, the test is skipped rather than passed.
    QSKIP("this build holds the coefficients of every listed curve");
}

void TestCli::takesCodesByNameOrNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // 0 probe, 1 material, 2 strength material, 3 scale
    QTest::addColumn<int>("code");
    // The name D+15 stands for probe code 2.
    QTest::newRow("probe D+15") << "D+15" << 0 << 2;
    QTest::newRow("probe by number") << "6" << 0 << 6;
    QTest::newRow("probe in lower case") << "dl" << 0 << 5;
    // Neither a blank nor a letter's case has to match the stored name.
    QTest::newRow("material with blanks ignored") << "cwt.steel" << 1 << 1;
    QTest::newRow("material 9 by number") << "9" << 1 << 9;
    // The same name gives code 2 in the hardness list and code 9 in the strength list, so
    // ParseMaterial's second argument, the mode, picks the list.
    QTest::newRow("STAIN. Steel in hardness") << "STAIN. Steel" << 1 << 2;
    QTest::newRow("STAIN. Steel in strength") << "STAIN. Steel" << 2 << 9;
    QTest::newRow("strength material") << "Cr-Ni-Mo" << 2 << 6;
    QTest::newRow("scale HL") << "HL" << 3 << 0;
    QTest::newRow("scale hrb") << "hrb" << 3 << 5;
    QTest::newRow("scale σb") << "σb" << 3 << 7;
    // sb is accepted in place of σb for scale 7.
    QTest::newRow("scale sb") << "sb" << 3 << 7;
    QTest::newRow("scale by number") << "3" << 3 << 3;
}

void TestCli::takesCodesByNameOrNumber()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, code);
    // Stays empty when the text matches no name and no number in range, and the QVERIFY below then
    // fails.
    std::optional<int> parsed;
    switch (kind) {
    case 0:
        parsed = ParseProbe(text);
        break;
    case 1:
        parsed = ParseMaterial(text, 0);
        break;
    case 2:
        parsed = ParseMaterial(text, 1);
        break;
    default:
        parsed = ParseScale(text);
        break;
    }
    QVERIFY(parsed.has_value());
    QCOMPARE(*parsed, code);
}

void TestCli::writesNoticesOnOneLine_data()
{
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<QString>("line");
    QTest::newRow("download failed")
            << Notice::DownloadFailed << "ERROR: File download failed. Please try again";
    QTest::newRow("remote error")
            << Notice::RemoteCommError
            << "Comm Error: Communication ERROR with remote device. Please check.";
    QTest::newRow("no instrument")
            << Notice::NoInstrument
            << "Connection failed: No instrument detected at the specified port";
}

void TestCli::writesNoticesOnOneLine()
{
    QFETCH(Notice, notice);
    QFETCH(QString, line);
    // NoticeLine gives the text exactly, with no line break at the end.
    QCOMPARE(NoticeLine(notice), line);
}

void TestCli::exportsTheStoredGroupsNumberedByGid()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    TDataGroup hrc;
    hrc.Count = 3;
    hrc.Values[1] = 509.9f;
    hrc.Values[2] = 510.0f;
    hrc.Values[3] = 600.0f;
    // Dev 0, material 0 and scale 3 appear in the CSV as D, Steel and HRC.
    TTestSetting s = setting(0, 0, 0, 3);
    // Dir 2 is written as Horizon in the spot-checked row below.
    s.Dir = 2;
    s.Num = 3;
    s.Time = DateToDays(2024, 2, 29);
    // The strength group copies the values, but with Count 2 only the first two are saved.
    TDataGroup strength = hrc;
    strength.Count = 2;
    TTestSetting t = setting(1, 0, 2, 7);
    t.Num = 2;
    t.Time = DateToDays(2025, 1, 6);
    {
        // The scope closes the database before the tool opens the file.
        MeasurementDb db(path);
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        // Saved in this order, the groups get GIDs 1, 2 and 3.
        for (const auto &[settingOf, group] :
             {std::pair {s, hrc}, std::pair {t, strength}, std::pair {s, hrc}})
            QCOMPARE(db.saveGroup(settingOf, group, group.Count), MeasurementDb::SaveResult::Saved);
        // Deleting GID 2 leaves a gap, and the export keeps it: rows are numbered by GID, not by
        // their position.
        QVERIFY(db.deleteGroup(2));
    }
    const QString out = dir.filePath("groups.csv");
    const Run r = run({"export", "--db", path, "--out", out});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // With --out, nothing goes to standard output.
    QCOMPARE(r.out, QString());

    TDataGroup stored = hrc;
    stored.State = 2;
    // The expected rows take the setting that was saved, with State 2 as a stored group reads
    // back.
    stored.Setting = s;
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray::fromStdString(CsvHeaderRow() + CsvGroupRows(1, stored)
                                                          + CsvGroupRows(3, stored));
    QCOMPARE(file.readAll(), expected);
    // Checks one row as literal text: GID 3, its third value 600.0, the leap day, probe,
    // direction, material and scale. This way CsvGroupRows and the expected bytes above cannot
    // drift apart together.
    QVERIFY(expected.contains("\r\n3,3,2024-02-29,D,Horizon,Steel,HRC,600.0,34.5029,"));
}

void TestCli::refusesToExportAMissingDatabaseAndLeavesNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    const Run r = run({"export", "--db", path});
    // A missing database is a failure with status 1, not a usage error, and the error names the
    // path.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains(path));
    // The export must not create the database it was asked to read.
    QVERIFY(!QFile::exists(path));
}

void TestCli::exportNeverCreatesOrChangesTheDatabase_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: exported
    QTest::newRow("0 bytes") << "empty"
                             << "is empty (0 bytes): it holds no tables";
    QTest::newRow("not a database") << "text"
                                    << "file is not a database";
    QTest::newRow("a journal to roll back") << "hot"
                                            << "must be rolled back first";
    QTest::newRow("a folder") << "folder"
                              << "is not a database file";
    // The good case has an empty reason, and its output must be the two groups of the source
    // database.
    QTest::newRow("a good file") << "good" << QString();
}

void TestCli::exportNeverCreatesOrChangesTheDatabase()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    const QString source = dir.filePath("source.mdb");
    // The source of two groups is what the "hot" and "good" cases copy.
    makeDatabase(source, 2);
    if (kind == "empty") {
        QFile file(path);
        // Opening for writing and closing at the end of the scope leaves a file of 0 bytes.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes 300 lines of plain text, so the file has length but is not a database.
        file.write(QByteArray("group,reading\r\n").repeated(300));
    } else if (kind == "folder") {
        // A folder stands where the database file would be.
        QVERIFY(QDir(dir.path()).mkdir("QV.mdb"));
    } else if (kind == "hot") {
        // A writer killed in the middle of a change: the journal holds the pages before it.
        DatabaseProbe probe(source);
        // cache_size=1 makes SQLite spill changed pages into the main file while the transaction
        // is open. The original pages go to the journal first.
        QVERIFY(probe.exec("PRAGMA cache_size=1") && probe.exec("BEGIN"));
        // Inserts 2000 rows of 400 random bytes, far more than one cached page, so the spill is
        // certain.
        QVERIFY(probe.exec("with recursive n(k) as (select 1 union all select k + 1 from n "
                           "where k < 2000) insert into Data select 1, 100 + k, randomblob(400) "
                           "from n"));
        // The copies are taken mid-transaction: the main file holds changed pages and the journal
        // holds their older contents, which is a journal that has to be rolled back.
        QVERIFY(QFile::copy(source, path) && QFile::copy(source + "-journal", path + "-journal"));
        // Rolling back restores the source only. The copies keep their unfinished state.
        probe.exec("ROLLBACK");
    } else {
        QVERIFY(QFile::copy(source, path));
    }
    // Snapshots of the file and the journal are taken before and after the run. The export must
    // neither roll the journal back nor create one. Where there is no journal, both snapshots are
    // of a missing file.
    const auto before = stateOf(path);
    const auto journalBefore = stateOf(path + "-journal");
    const Run r = run({"export", "--db", path});
    QCOMPARE(stateOf(path), before);
    QCOMPARE(stateOf(path + "-journal"), journalBefore);
    if (reason.isEmpty()) {
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // Without --out the CSV goes to standard output.
        QCOMPARE(r.out, QString::fromStdString(csvOf({1, 2}, {1, 2})));
        return;
    }
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    // A refused file is named in a "cannot read" line followed by the reason.
    QVERIFY2(r.err.startsWith("quorval-cli: cannot read " + path + ": ") && r.err.contains(reason),
             qPrintable(r.err));
}

void TestCli::exportWritesForeignGroupsByTheirOwnNumbersAndNamesTheUnreadable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    makeDatabase(path, 8);
    {
        // Renumbered by another tool: beyond int, below 0, not whole, shared.
        DatabaseProbe probe(path);
        // The table is rebuilt with untyped columns. SQLite keeps each value in such columns as
        // given, so the GIDs below can be real numbers or any 64-bit integer, and two rows can
        // share one.
        QVERIFY(probe.exec("create table G2 (GID, Dir, Num, Mat, HS, Dev, Time)"));
        QVERIFY(probe.exec("insert into G2 select * from [Group]"));
        QVERIFY(probe.exec("drop table [Group]"));
        QVERIFY(probe.exec("alter table G2 rename to [Group]"));
        // 1 becomes 2^32 + 1, beyond int. 2 becomes -5, 3 and 4 become numbers that are not whole,
        // 6 becomes 7 and so shares a number with group 7, and 8 becomes the largest 64-bit
        // integer.
        for (const auto &[from, to] : {std::pair {"1", "4294967297"},
                                       {"2", "-5"},
                                       {"3", "1.5"},
                                       {"4", "2.4"},
                                       {"6", "7"},
                                       {"8", "9223372036854775807"}}) {
            QVERIFY(probe.exec(
                    QStringLiteral("update [Group] set GID=%1 where GID=%2").arg(to, from)));
            // The Data rows move with their group, so each value stays under its group's new
            // number.
            QVERIFY(probe.exec(
                    QStringLiteral("update Data set GID=%1 where GID=%2").arg(to, from)));
        }
    }
    const Run r = run({"export", "--db", path});
    // Status 1 even though rows are written, because some groups are left out.
    QCOMPARE(r.status, 1);
    // In the order of their numbers, each with its own values.
    QCOMPARE(r.out, QString::fromStdString(
                            csvOf({-5, 5, 4294967297, 9223372036854775807LL}, {2, 5, 1, 8})));
    QCOMPARE(r.err,
             QStringLiteral("quorval-cli: group 1.5 is left out: its number (GID) is not a "
                            "whole number\n"
                            "quorval-cli: group 2.4 is left out: its number (GID) is not a "
                            "whole number\n"
                            "quorval-cli: group 7 is left out: 2 group rows share its number "
                            "(GID): their values cannot be told apart\n"
                            "quorval-cli: 3 group(s) left out; the other 4 are written\n"));
}

void TestCli::exportWritesByWhatOutNames_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("error"); // empty: written
    QTest::newRow("a new file") << "new" << QString();
    QTest::newRow("a file that is there") << "file" << QString();
    QTest::newRow("a FIFO") << "fifo" << QString();
    QTest::newRow("a terminal") << "terminal" << QString();
    // /dev/full takes the open but fails on writing, so the error comes from the write.
    QTest::newRow("/dev/full") << "/dev/full"
                               << "writing to /dev/full failed: No space left on device";
    // %1 is filled with the folder's path when the error is compared.
    QTest::newRow("a folder") << "folder"
                              << "cannot write %1: Is a directory";
}

void TestCli::exportWritesByWhatOutNames()
{
    QFETCH(QString, target);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString db = dir.filePath("QV.mdb");
    makeDatabase(db, 3);
    const auto dbBefore = stateOf(db);
    QString path = target;
    // The default kind is a character device, which fits /dev/full and the terminal.
    unsigned kind = S_IFCHR;
    std::unique_ptr<FifoWithReader> fifo;
    std::unique_ptr<Terminal> terminal;
    if (target == "new" || target == "file") {
        path = dir.filePath("groups.csv");
        kind = S_IFREG;
        if (target == "file") {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // An existing file must end up with the export in place of its old bytes.
            old.write("an older export\r\n");
        }
    } else if (target == "fifo") {
        fifo = std::make_unique<FifoWithReader>(dir.filePath("pipe"));
        QVERIFY(fifo->isValid());
        // The fake's reader takes in what the tool writes, and it is read back after the run.
        path = fifo->path();
        kind = S_IFIFO;
    } else if (target == "terminal") {
        terminal = std::make_unique<Terminal>();
        QVERIFY(terminal->isValid());
        path = terminal->path();
    } else if (target == "folder") {
        path = dir.filePath("folder");
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        kind = S_IFDIR;
    }
    const Run r = run({"export", "--db", db, "--out", path});
    // The database is only read, and the path names what it named before.
    QCOMPARE(stateOf(db), dbBefore);
    // After the run the path is still the same kind of thing: a FIFO, a folder or a device is not
    // replaced by a regular file.
    QCOMPARE(FileKind(path), kind);
    if (!error.isEmpty()) {
        QCOMPARE(r.status, 1);
        // A failure prints exactly one line, with the path filled in.
        QCOMPARE(r.err, "quorval-cli: " + error.arg(path) + "\n");
        return;
    }
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QByteArray bytes;
    if (fifo) {
        bytes = fifo->read();
    } else if (terminal) {
        bytes = terminal->read();
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    QCOMPARE(bytes, QByteArray::fromStdString(csvOf({1, 2, 3}, {1, 2, 3})));
}

namespace {

// Standard output that keeps each write apart.
class WriteLog : public QIODevice
{
public:
    // One entry for each writeData call, in order.
    QList<QByteArray> writes;

protected:
    // Reading is not supported.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        writes.append(QByteArray(data, size));
        // Takes every byte, so each write of the tool reaches writeData in one call.
        return size;
    }
};

} // namespace

void TestCli::exportWritesTheFirstRowsBeforeTheLastAreRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    // 1500 groups make a CSV long enough that it has to go out in more than two pieces.
    constexpr int kGroups = 1500;
    makeDatabase(path, kGroups);
    WriteLog out;
    QBuffer err;
    // Unbuffered lets each write of the tool reach writeData as it was made, so the pieces can be
    // counted.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY(err.open(QIODevice::WriteOnly));
    CliIo io(&out, &err, false);
    // RunCli is called directly with its own devices, and unlike run() its list starts with the
    // program name.
    QCOMPARE(RunCli({"quorval-cli", "export", "--db", path}, io), 0);
    QCOMPARE(err.data(), QByteArray());
    // The header and the first group go out on their own, the rest in pieces, never the whole
    // CSV at once.
    QList<int> all;
    QList<qint64> numbers;
    for (int k = 1; k <= kGroups; ++k) {
        all << k;
        numbers << k;
    }
    const QByteArray expected = QByteArray::fromStdString(csvOf(numbers, all));
    // More than two writes: the header with the first group, then at least two more pieces.
    QVERIFY2(out.writes.size() > 2, qPrintable(QString::number(out.writes.size())));
    // The first write is exactly the header and group 1's rows, so output starts before the rest
    // is read.
    QCOMPARE(out.writes.first(), QByteArray::fromStdString(csvOf({1}, {1})));
    for (const QByteArray &piece : out.writes)
        QVERIFY(piece.size() <= 128 * 1024);
    // Joined, the pieces must give the whole CSV, with no byte lost, repeated or moved.
    QCOMPARE(out.writes.join(), expected);
}

void TestCli::exportHandsOutNoRowOfADamagedFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("every group to standard output") << "stdout" << QStringList();
    QTest::newRow("every group to a FIFO") << "fifo" << QStringList();
    QTest::newRow("every group to a file that is there") << "file" << QStringList();
    QTest::newRow("every group to a new file") << "new" << QStringList();
    // A filter's export reads its groups only, whatever the file holds beside them.
    QTest::newRow("a filter's groups to standard output")
            << "stdout" << QStringList {"--since", "2026-01-01"};
    QTest::newRow("a filter's groups to a file that is there")
            << "file" << QStringList {"--since", "2026-01-01"};
}

void TestCli::exportHandsOutNoRowOfADamagedFile()
{
    QFETCH(QString, target);
    QFETCH(QStringList, filters);
    QTemporaryDir dir;
    const QString db = dir.filePath("QV.mdb");
    makeDatabase(db, 3);
    // The index on the dates is garbled: the groups read well, the file's check fails.
    {
        DatabaseProbe probe(db);
        // Looks up the root page of the GroupByTime index.
        const int page = probe.count("select rootpage from sqlite_master where "
                                     "name='GroupByTime'");
        const int pageSize = probe.count("PRAGMA page_size");
        // Page 1 holds the database header, so the index must lie beyond it for the damage to
        // leave the file openable.
        QVERIFY(page > 1);
        QFile file(db);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page p starts at (p - 1) * page size.
        QVERIFY(file.seek(qint64(page - 1) * pageSize));
        // Overwrites the first 64 bytes of the index page.
        file.write(QByteArray(64, '\x55'));
    }
    const QByteArray old = "an older export\r\n";
    const QString csv = dir.filePath("groups.csv");
    QStringList arguments {"export", "--db", db};
    std::unique_ptr<FifoWithReader> fifo;
    if (target == "fifo") {
        fifo = std::make_unique<FifoWithReader>(dir.filePath("pipe"));
        QVERIFY(fifo->isValid());
        arguments << "--out" << fifo->path();
    } else if (target != "stdout") {
        if (target == "file") {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        arguments << "--out" << csv;
    }
    const Run r = run(arguments + filters);
    // Standard output is the default. It is replaced by what the FIFO's reader got or by the
    // file's bytes.
    QByteArray written = r.out.toUtf8();
    if (fifo)
        written = fifo->read();
    else if (target != "stdout")
        written = stateOf(csv).first;
    // Nothing is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList({"groups.csv*"}, QDir::Files | QDir::Hidden),
             target == "file" ? QStringList {"groups.csv"} : QStringList());
    if (!filters.isEmpty()) {
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        // With a filter, the damaged index does not stop the export, and all three groups are
        // written.
        QCOMPARE(written, QByteArray::fromStdString(csvOf({1, 2, 3}, {1, 2, 3})));
        return;
    }
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.startsWith("quorval-cli: cannot read " + db + ": ")
                     && r.err.contains("is damaged"),
             qPrintable(r.err));
    // Without a filter, no row reaches any target. Standard output, the FIFO and a new file get
    // nothing, and an existing file keeps its old bytes.
    QCOMPARE(written, target == "file" ? old : QByteArray());
}

void TestCli::refusesRecordOptionsThatDoNotFitNamingTheOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("option");
    // download --save against a port that is never opened: the options are checked first.
    const QStringList save {"download", "--port", "/dev/null", "--save"};
    // 64 characters is the longest value the identification options take, so 65 is refused.
    const QString line64(64, 'x');
    QTest::newRow("part of 65 characters")
            << save + QStringList {"--part", line64 + "x"} << "--part";
    QTest::newRow("lot of 65 characters") << save + QStringList {"--lot", line64 + "x"} << "--lot";
    QTest::newRow("location of 65 characters")
            << save + QStringList {"--location", line64 + "x"} << "--location";
    QTest::newRow("operator of 65 characters")
            << save + QStringList {"--operator", line64 + "x"} << "--operator";
    // Counted as the dialog counts them: 65 letters of two bytes each.
    QTest::newRow("part of 65 letters of two bytes")
            << save + QStringList {"--part", QString(65, QChar(0xFC))} << "--part";
    // 500 letters and one line break make 501 characters. A line break is allowed in the note, but
    // the length is not.
    QTest::newRow("note of 501 characters")
            << save + QStringList {"--note", QString(500, 'n') + "\n"} << "--note";
    // A line break is refused in the part, unlike in the note.
    QTest::newRow("line break in the part") << save + QStringList {"--part", "4711\nB"} << "--part";
    QTest::newRow("carriage return in the lot")
            << save + QStringList {"--lot", "H2231\r"} << "--lot";
    QTest::newRow("tab in the operator")
            << save + QStringList {"--operator", "K.\tMiller"} << "--operator";
    QTest::newRow("escape sequence in the location")
            << save + QStringList {"--location", "\x1b[31mHall 2"} << "--location";
    // The literal is split so that "11" is not read as part of the \x escape, which takes every
    // hex digit that follows.
    QTest::newRow("delete character in the part") << save
                                                             + QStringList {"--part", "47\x7f"
                                                                                      "11"}
                                                  << "--part";
    // The note takes line breaks, so it is the bell that is refused here.
    QTest::newRow("bell in the note")
            << save + QStringList {"--note", "first\nsecond\a"} << "--note";
    // These options need --save, so the error names --save rather than the option given.
    QTest::newRow("identification without --save")
            << QStringList {"download", "--port", "/dev/null", "--part", "4711-B"} << "--save";
    QTest::newRow("database without --save")
            << QStringList {"download", "--port", "/dev/null", "--db", "other.mdb"} << "--save";

    // Dates must be written YYYY-MM-DD with leading zeros, and must be a day that exists, with no
    // time of day.
    QTest::newRow("since without dashes")
            << QStringList {"export", "--since", "20260105"} << "--since";
    QTest::newRow("since without leading zeros")
            << QStringList {"export", "--since", "2026-1-5"} << "--since";
    QTest::newRow("until as a local date")
            << QStringList {"export", "--until", "05.01.2026"} << "--until";
    QTest::newRow("until on a day that does not exist")
            << QStringList {"export", "--until", "2026-02-29"} << "--until";
    QTest::newRow("since with a time of day")
            << QStringList {"export", "--since", "2026-01-05T08:00"} << "--since";
    QTest::newRow("until empty") << QStringList {"export", "--until", ""} << "--until";
    // When the range is reversed, --since is the option named.
    QTest::newRow("since after until")
            << QStringList {"export", "--since", "2026-01-06", "--until", "2026-01-05"}
            << "--since";
    QTest::newRow("unknown probe") << QStringList {"export", "--probe", "Q"} << "--probe";
    // The export's filters take codes in the same ranges as convert: probe below 7, material up to
    // 9 and scale up to 7.
    QTest::newRow("probe code 7") << QStringList {"export", "--probe", "7"} << "--probe";
    QTest::newRow("unknown material")
            << QStringList {"export", "--material", "Brass"} << "--material";
    QTest::newRow("material code 10") << QStringList {"export", "--material", "10"} << "--material";
    QTest::newRow("unknown scale") << QStringList {"export", "--scale", "HK"} << "--scale";
    QTest::newRow("scale code 8") << QStringList {"export", "--scale", "8"} << "--scale";
    QTest::newRow("line break in the text")
            << QStringList {"export", "--text", "H22\n31"} << "--text";
}

void TestCli::countsRecordOptionsInCharactersNotUtf16Units_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");
    // An emoji is one character, as the stores count it, though it takes two UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA9");
    // 64 emoji take 128 UTF-16 units and are still taken.
    QTest::newRow("part of 64 emoji") << "--part" << emoji.repeated(64) << true;
    // 33 emoji are 66 UTF-16 units, more than the 64 characters the operator takes, yet they are
    // taken because the count is in characters.
    QTest::newRow("operator of 33 emoji") << "--operator" << emoji.repeated(33) << true;
    // 500 emoji make 1000 UTF-16 units and are taken for the note.
    QTest::newRow("note of 500 emoji") << "--note" << emoji.repeated(500) << true;
    QTest::newRow("part of 65 emoji") << "--part" << emoji.repeated(65) << false;
    QTest::newRow("note of 501 emoji") << "--note" << emoji.repeated(501) << false;
}

void TestCli::countsRecordOptionsInCharactersNotUtf16Units()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    // The options are checked before the port: one taken gets as far as the port, which
    // /dev/null is not.
    const Run r = run({"download", "--port", "/dev/null", "--save", "--db", dir.filePath("QV.mdb"),
                       option, value});
    QCOMPARE(r.status, taken ? 1 : 2);
    QCOMPARE(r.err.contains(option), !taken);
}

void TestCli::refusesRecordOptionsThatDoNotFitNamingTheOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    // Rows without --db get one inside the temporary folder, so a database made by mistake would
    // show up at path.
    if (!arguments.contains("--db"))
        arguments << "--db" << path;
    const Run r = run(arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    // The error starts with the program name and the command, for example "quorval-cli: download:
    // ".
    QVERIFY2(r.err.startsWith(QStringLiteral("quorval-cli: %1: ").arg(arguments.first())),
             qPrintable(r.err));
    // Only the first line is checked, and it must name the option.
    QVERIFY2(r.err.section('\n', 0, 0).contains(option), qPrintable(r.err));
    // Refused before anything was opened: no database made, no port touched.
    QVERIFY(!QFile::exists(path));
    // other.mdb is relative to the current directory, as the row that names it gives it.
    QVERIFY(!QFile::exists("other.mdb"));
}

namespace {

// The GIDs an export's CSV holds, in the order of their rows.
QList<int> exportedGroups(const QString &csv)
{
    QList<int> gids;
    QStringList lines = csv.split(QStringLiteral("\r\n"));
    // Returns {-1} when the first line is not the header, so that output cannot match any expected
    // list. trimmed() removes the line break the header row ends with, since split has already
    // taken the break off the line.
    if (lines.isEmpty() || lines.takeFirst() != QString::fromStdString(CsvHeaderRow()).trimmed())
        return {-1};
    for (const QString &line : lines) {
        // The split leaves an empty last line after the final \r\n.
        if (line.isEmpty())
            continue;
        const int gid = line.section(',', 0, 0).toInt();
        // A group's rows are next to each other, so repeated GIDs fold into one. A group seen
        // again later, not next to its other rows, would be listed twice.
        if (gids.isEmpty() || gids.last() != gid)
            gids << gid;
    }
    return gids;
}

} // namespace

void TestCli::exportTakesTheGroupsTheFiltersName_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QList<int>>("gids");
    QTest::newRow("none") << QStringList {} << QList<int> {1, 2, 3, 4, 5};
    // Groups are dated 1, 15 and 31 March, 1 April and 28 February. From 15 March on, that gives
    // 2, 3 and 4, and both date limits count their own day.
    QTest::newRow("since, inclusive")
            << QStringList {"--since", "2026-03-15"} << QList<int> {2, 3, 4};
    QTest::newRow("until, inclusive")
            << QStringList {"--until", "2026-03-15"} << QList<int> {1, 2, 5};
    QTest::newRow("one day") << QStringList {"--since", "2026-03-31", "--until", "2026-03-31"}
                             << QList<int> {3};
    QTest::newRow("a month") << QStringList {"--since", "2026-03-01", "--until", "2026-03-31"}
                             << QList<int> {1, 2, 3};
    QTest::newRow("days with no group")
            << QStringList {"--since", "2026-03-02", "--until", "2026-03-14"} << QList<int> {};
    QTest::newRow("probe by name") << QStringList {"--probe", "D"} << QList<int> {1, 3, 5};
    // Only group 2 was taken with probe code 4.
    QTest::newRow("probe by number") << QStringList {"--probe", "4"} << QList<int> {2};
    QTest::newRow("material of one list")
            << QStringList {"--material", "Steel"} << QList<int> {1, 5};
    QTest::newRow("material by number") << QStringList {"--material", "3"} << QList<int> {3};
    // Group 2 holds STAIN. Steel as hardness code 2 and group 4 as strength code 9, so the one
    // name matches both.
    QTest::newRow("material in both lists")
            << QStringList {"--material", "STAIN. Steel"} << QList<int> {2, 4};
    QTest::newRow("material in both lists, narrowed by the scale")
            << QStringList {"--material", "STAIN. Steel", "--scale", "HB"} << QList<int> {2};
    // No group holds the strength material Cr.
    QTest::newRow("strength material") << QStringList {"--material", "Cr"} << QList<int> {};
    QTest::newRow("scale by name") << QStringList {"--scale", "HV"} << QList<int> {1, 5};
    QTest::newRow("tensile strength") << QStringList {"--scale", "sb"} << QList<int> {4};
    // The text matches without regard to case, in any of the five fields.
    QTest::newRow("text in another case") << QStringList {"--text", "h2231"} << QList<int> {1};
    // Matches group 1's lot H2231 and group 3's H2232.
    QTest::newRow("text in two groups' fields")
            << QStringList {"--text", "H223"} << QList<int> {1, 3};
    // Ü matches ü when case is ignored.
    QTest::newRow("text with a letter in another case")
            << QStringList {"--text", "MÜLLER"} << QList<int> {1};
    QTest::newRow("text in the location") << QStringList {"--text", "hall"} << QList<int> {2};
    // % must match only itself, here in group 1's note. As a wildcard it would match every group.
    QTest::newRow("a percent sign, literally") << QStringList {"--text", "%"} << QList<int> {1};
    QTest::newRow("an underscore, literally") << QStringList {"--text", "_"} << QList<int> {4};
    // _ must match only itself, so group 2's AxB is not found.
    QTest::newRow("A_B, not AxB") << QStringList {"--text", "A_B"} << QList<int> {4};
    QTest::newRow("a quote") << QStringList {"--text", "'"} << QList<int> {4};
    QTest::newRow("a backslash") << QStringList {"--text", "\\"} << QList<int> {3};
    // Text that would change a query matches no group.
    QTest::newRow("SQL in the text") << QStringList {"--text", "' or 1=1 --"} << QList<int> {};
    QTest::newRow("text found nowhere") << QStringList {"--text", "4712"} << QList<int> {};
    QTest::newRow("every filter at once")
            << QStringList {"--since", "2026-03-01", "--until",    "2026-03-31",
                            "--probe", "D",          "--material", "Steel",
                            "--scale", "HV",         "--text",     "müller"}
            << QList<int> {1};
    QTest::newRow("every filter, one failing")
            << QStringList {"--since", "2026-03-01", "--until",    "2026-03-31",
                            "--probe", "D",          "--material", "Steel",
                            "--scale", "HB",         "--text",     "müller"}
            << QList<int> {};
}

// Only the order of the exported GIDs is compared, not the values.
void TestCli::exportTakesTheGroupsTheFiltersName()
{
    QFETCH(QStringList, filters);
    QFETCH(QList<int>, gids);
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    struct Stored
    {
        QDate date;
        uint8_t dev, mode, mat, hs;
        TGroupInfo info;
    };
    auto info = [](const char *part, const char *lot, const char *location, const char *who,
                   const char *note) {
        TGroupInfo i;
        i.Part = part;
        i.Lot = lot;
        i.Location = location;
        i.Operator = who;
        i.Note = note;
        return i;
    };
    // Groups 1 to 5, saved in this order.
    const Stored groups[] = {
            {QDate(2026, 3, 1), 0, 0, 0, 1,
             info("4711-B", "H2231", "", "K. Müller", "100% checked")},
            {QDate(2026, 3, 15), 4, 0, 2, 2, info("AxB", "", "Hall 2", "R. Ode", "")},
            {QDate(2026, 3, 31), 0, 0, 3, 3, info("", "H2232", "", "", "C:\\lab\\3")},
            {QDate(2026, 4, 1), 1, 1, 9, 7, info("A_B", "", "", "", "it's fine")},
            {QDate(2026, 2, 28), 0, 0, 0, 1, TGroupInfo {}},
    };
    {
        MeasurementDb db(path);
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        for (const Stored &stored : groups) {
            TTestSetting s = setting(stored.mode, stored.dev, stored.mat, stored.hs);
            s.Num = 2;
            s.Time = DateToDays(stored.date.year(), stored.date.month(), stored.date.day());
            TDataGroup g;
            g.Count = 2;
            g.Values[1] = 450.0f;
            g.Values[2] = 460.0f;
            // DuplicateCheck::None is given because all five groups hold the same two values. The
            // receipt is not read afterwards.
            SaveReceipt receipt;
            QCOMPARE(db.saveGroup(s, g, 2, stored.info, DuplicateCheck::None, &receipt),
                     MeasurementDb::SaveResult::Saved);
        }
    }
    const Run r = run(QStringList {"export", "--db", path} + filters);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(exportedGroups(r.out), gids);
}

namespace {

// Every file of a folder, by name, with its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is recorded as "unreadable", so it still takes part in the
        // comparison.
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    return files;
}

} // namespace

void TestCli::refusesAFileWrittenThatIsAnotherFileOfTheRunOrADatabase_data()
{
    // Each {name} is a file of the folder the run is given; `named` the paths the refusal
    // names, in order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("named");
    // {port} names a file that does not exist, so a run that got as far as the port would fail
    // with status 1, not 2.
    const QStringList download {"download", "--port", "{port}"};
    const QStringList live {"live", "--port", "{port}"};
    const QStringList save {"--save", "--db", "{db}"};
    QTest::newRow("download: the log is the database saved into")
            << download + save + QStringList {"--log-link", "{db}"} << QStringList {"{db}", "{db}"};
    // For a symbolic link, the refusal names the link and then the file it leads to.
    QTest::newRow("download: the log, a link to the database")
            << download + save + QStringList {"--log-link", "{dblink}"}
            << QStringList {"{dblink}", "{db}"};
    // A hard link is found to be the same file even though its path differs.
    QTest::newRow("download: the CSV, a hard link to the database")
            << download + save + QStringList {"--out", "{dbhard}"}
            << QStringList {"{dbhard}", "{db}"};
    QTest::newRow("download: the log is the curve file")
            << QStringList {"--curves", "{curves}"} + download
                       + QStringList {"--log-link", "{curves}"}
            << QStringList {"{curves}", "{curves}"};
    QTest::newRow("download: the CSV is the log")
            << download + QStringList {"--out", "{csv}", "--log-link", "{csv}"}
            << QStringList {"{csv}", "{csv}"};
    QTest::newRow("live: the CSV and the log, one new file")
            << live + QStringList {"--out", "{new}", "--log-link", "{new}"}
            << QStringList {"{new}", "{new}"};
    QTest::newRow("live: the CSV, a link to the log")
            << live + QStringList {"--out", "{loglink}", "--log-link", "{log}"}
            << QStringList {"{loglink}", "{log}"};
    // Without --save, {db} is not the run's database, but the file still holds one, so only its
    // path is named.
    QTest::newRow("download: the CSV holds a database")
            << download + QStringList {"--out", "{db}"} << QStringList {"{db}"};
    QTest::newRow("download: the log holds a database")
            << download + QStringList {"--log-link", "{sqlite}"} << QStringList {"{sqlite}"};
    QTest::newRow("live: the CSV, a link to a database")
            << live + QStringList {"--out", "{dblink}"} << QStringList {"{dblink}"};
    QTest::newRow("export: the CSV, a link to the database read")
            << QStringList {"export", "--db", "{db}", "--out", "{dblink}"}
            << QStringList {"{dblink}", "{db}"};
    QTest::newRow("export: the CSV, a hard link to the database read")
            << QStringList {"export", "--db", "{db}", "--out", "{dbhard}"}
            << QStringList {"{dbhard}", "{db}"};
    QTest::newRow("export: the CSV is the curve file")
            << QStringList {"--curves", "{curves}", "export", "--db", "{db}", "--out", "{curves}"}
            << QStringList {"{curves}", "{curves}"};
    QTest::newRow("export: the CSV holds another database")
            << QStringList {"export", "--db", "{db}", "--out", "{sqlite}"}
            << QStringList {"{sqlite}"};
}

void TestCli::refusesAFileWrittenThatIsAnotherFileOfTheRunOrADatabase()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, named);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString db = dir.filePath("QV.mdb");
    makeDatabase(db, 3);
    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The curve file's content does not matter here. The file only has to exist and be named.
    QVERIFY(write("curves.csv", "# no curves of the lab's own\n"));
    QVERIFY(write("groups.csv", "an older export\r\n"));
    QVERIFY(write("link.log", "an older log\n"));
    // Not a database the run knows: only its first 16 bytes say what it is.
    QVERIFY(write("other.mdb", QByteArray("SQLite format 3\0", 16) + "and more"));
    QVERIFY(QFile::link(db, dir.filePath("db-link.mdb")));
    // QFile has no call for hard links, so POSIX link() makes one.
    QCOMPARE(::link(QFile::encodeName(db).constData(),
                    QFile::encodeName(dir.filePath("db-hard.mdb")).constData()),
             0);
    QVERIFY(QFile::link(dir.filePath("link.log"), dir.filePath("log-link.csv")));
    const QMap<QString, QString> paths {
            {"{db}", db},
            {"{dblink}", dir.filePath("db-link.mdb")},
            {"{dbhard}", dir.filePath("db-hard.mdb")},
            {"{curves}", dir.filePath("curves.csv")},
            {"{csv}", dir.filePath("groups.csv")},
            {"{new}", dir.filePath("new.csv")},
            {"{log}", dir.filePath("link.log")},
            {"{loglink}", dir.filePath("log-link.csv")},
            {"{sqlite}", dir.filePath("other.mdb")},
            {"{port}", dir.filePath("ttyNone")},
    };
    // Placeholders become paths inside the folder, and every other argument stays as it is.
    for (QString &argument : arguments)
        argument = paths.value(argument, argument);
    const auto before = filesOf(dir.path());

    const Run r = run(arguments);
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QString());
    // Only the first line of the error is checked.
    const QString told = r.err.section('\n', 0, 0);
    qsizetype at = 0;
    for (const QString &name : named) {
        // Each named path is searched for after the previous one, so order matters, and the same
        // path named twice must appear twice.
        at = told.indexOf(paths[name], at);
        QVERIFY2(at >= 0, qPrintable(r.err));
        at += paths[name].size();
    }
    // The folder appears as many times as there are named paths, so no other file of the folder is
    // named.
    QCOMPARE(told.count(dir.path()), named.size());
    // Nothing touched, nothing left beside.
    QCOMPARE(filesOf(dir.path()), before);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
