// quorval-cli in process: usage and exit status, convert against the program's conversion,
// the console's notice lines, and the export of a database.

#include <Cli.h>
#include <ConsoleLinkView.h>
#include <ConvertCommand.h>
#include <fakes/CliInProcess.h>

#include <Conversion.h>
#include <CsvExport.h>
#include <CurrentGroup.h>
#include <DateTime.h>
#include <MeasurementDb.h>
#include <NameTables.h>

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TTestSetting)
Q_DECLARE_METATYPE(Notice)

namespace {

using Run = CliRunResult;

Run run(const QStringList &arguments)
{
    return RunCliInProcess(arguments);
}

TTestSetting setting(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs)
{
    TTestSetting s;
    s.Mode = mode;
    s.Dev = dev;
    s.Mat = mat;
    s.HS = hs;
    return s;
}

QString programResults(const TTestSetting &s, const QList<float> &readings)
{
    QString text;
    for (float x : readings)
        text += QString::fromStdString(ShortestDecimal(ConvertHardness(s, x))) + '\n';
    return text;
}

QStringList readingTexts(const QList<float> &readings)
{
    QStringList texts;
    for (float x : readings)
        texts << QString::number(x, 'f', 1);
    return texts;
}

} // namespace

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
};

void TestCli::tellsWrongUsageWithStatus2_data()
{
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
    QTest::newRow("probe code 7") << QStringList {"convert", "--probe", "7",  "--material",
                                                  "Steel",   "--scale", "HV", "500"};
    QTest::newRow("unknown material") << QStringList {"convert", "--probe", "D",  "--material",
                                                      "Brass",   "--scale", "HV", "500"};
    QTest::newRow("strength material in hardness mode") << QStringList {
            "convert", "--probe", "D", "--material", "Cr-Mo", "--scale", "HV", "500"};
    QTest::newRow("unknown scale") << QStringList {"convert", "--probe", "D",  "--material",
                                                   "Steel",   "--scale", "HK", "500"};
    QTest::newRow("strength with a hardness scale")
            << QStringList {"convert", "--strength", "--material", "Cr", "--scale", "HRC", "500"};
    QTest::newRow("reading not a number") << QStringList {"convert", "--probe", "D",  "--material",
                                                          "Steel",   "--scale", "HV", "5x0"};
    QTest::newRow("reading infinite") << QStringList {"convert", "--probe", "D",  "--material",
                                                      "Steel",   "--scale", "HV", "inf"};
    QTest::newRow("download without port") << QStringList {"download"};
    QTest::newRow("download with an extra argument")
            << QStringList {"download", "--port", "/dev/null", "more"};
    QTest::newRow("live with count 0")
            << QStringList {"live", "--port", "/dev/null", "--count", "0"};
    QTest::newRow("live with a bad count")
            << QStringList {"live", "--port", "/dev/null", "--count", "three"};
    QTest::newRow("export with an extra argument") << QStringList {"export", "QV.mdb"};
    QTest::newRow("option without its value") << QStringList {"export", "--db"};
}

void TestCli::tellsWrongUsageWithStatus2()
{
    QFETCH(QStringList, arguments);
    const Run r = run(arguments);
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
    QTest::newRow("version") << QStringList {"--version"} << "quorval-cli 0.";
    for (const char *command : {"ports", "convert", "download", "live", "export"}) {
        QTest::newRow(command) << QStringList {command, "--help"}
                               << QStringLiteral("Usage: quorval-cli %1").arg(command);
    }
    QTest::newRow("short form") << QStringList {"convert", "-h"} << "Usage: quorval-cli convert";
}

void TestCli::showsHelpAndVersionOnStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Run r = run(arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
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
    QTest::newRow("DC, Steel, HRC")
            << QStringList {"--probe", "DC", "--material", "Steel", "--scale", "HRC"}
            << setting(0, 1, 0, 3) << QList<float> {510.0f, 600.0f, 890.0f};
    QTest::newRow("E, Steel, HRA")
            << QStringList {"--probe", "E", "--material", "Steel", "--scale", "HRA"}
            << setting(0, 6, 0, 6) << QList<float> {500.0f, 700.0f, 940.0f};
    QTest::newRow("strength, Mild Steel")
            << QStringList {"--strength", "--material", "Mild Steel"} << setting(1, 0, 0, 7)
            << QList<float> {350.0f, 400.0f, 522.0f};
    QTest::newRow("strength by scale σb, any probe")
            << QStringList {"--probe", "G", "--material", "0", "--scale", "σb"}
            << setting(1, 4, 0, 7) << QList<float> {350.0f, 522.0f};
}

void TestCli::convertsLikeTheProgramIncludingTheRangeEnds()
{
    QFETCH(QStringList, options);
    QFETCH(TTestSetting, setting);
    QFETCH(QList<float>, readings);
    const Run r = run(QStringList {"convert"} + options + readingTexts(readings));
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, programResults(setting, readings));
}

void TestCli::givesTheKnownValuesOfTheGivenCurvesExactly()
{
    const Run hv = run({"convert", "--probe", "D", "--material", "Steel", "--scale", "HV", "300",
                        "500", "890"});
    QCOMPARE(hv.out, QString("81.07139\n224.10817\n954.9527\n"));
    const Run strength = run({"convert", "--strength", "--material", "mild steel", "400", "522"});
    QCOMPARE(strength.out, QString("455.17816\n780.0672\n"));
}

void TestCli::printsNothingAndFailsForAReadingOutsideTheRange()
{
    const Run r = run({"convert", "--probe", "D", "--material", "Steel", "--scale", "HRC", "600",
                       "509.9", "890.1"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY2(r.err.contains("509.9") && r.err.contains("890.1") && r.err.contains("510 to 890"),
             qPrintable(r.err));
    QVERIFY(!r.err.contains("600"));
}

void TestCli::failsWhereNoCurveExists()
{
    const Run r = run({"convert", "--probe", "D", "--material", "Steel", "--scale", "HRA", "600"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QString("quorval-cli: There is no HRA curve for probe D, Steel.\n"));
}

void TestCli::failsWhereThisPcLacksTheCoefficients()
{
    // Any listed curve whose coefficients are not in this build.
    for (int dev = 0; dev < kDevCodes; ++dev) {
        for (int mat = 0; mat < kMatCodes; ++mat) {
            for (int hs = 1; hs <= 6; ++hs) {
                if (!CurveMissingOnThisPC(0, uint8_t(dev), uint8_t(mat), uint8_t(hs)))
                    continue;
                const Run r = run({"convert", "--probe", QString::number(dev), "--material",
                                   QString::number(mat), "--scale", QString::number(hs), "500"});
                QCOMPARE(r.status, 1);
                QCOMPARE(r.out, QString());
                QVERIFY2(r.err.contains("not on this PC"), qPrintable(r.err));
                return;
            }
        }
    }
    QSKIP("this build holds the coefficients of every listed curve");
}

void TestCli::takesCodesByNameOrNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind"); // 0 probe, 1 material, 2 strength material, 3 scale
    QTest::addColumn<int>("code");
    QTest::newRow("probe D+15") << "D+15" << 0 << 2;
    QTest::newRow("probe by number") << "6" << 0 << 6;
    QTest::newRow("probe in lower case") << "dl" << 0 << 5;
    QTest::newRow("material with blanks ignored") << "cwt.steel" << 1 << 1;
    QTest::newRow("material 9 by number") << "9" << 1 << 9;
    QTest::newRow("STAIN. Steel in hardness") << "STAIN. Steel" << 1 << 2;
    QTest::newRow("STAIN. Steel in strength") << "STAIN. Steel" << 2 << 9;
    QTest::newRow("strength material") << "Cr-Ni-Mo" << 2 << 6;
    QTest::newRow("scale HL") << "HL" << 3 << 0;
    QTest::newRow("scale hrb") << "hrb" << 3 << 5;
    QTest::newRow("scale σb") << "σb" << 3 << 7;
    QTest::newRow("scale sb") << "sb" << 3 << 7;
    QTest::newRow("scale by number") << "3" << 3 << 3;
}

void TestCli::takesCodesByNameOrNumber()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, code);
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
    TTestSetting s = setting(0, 0, 0, 3);
    s.Dir = 2;
    s.Num = 3;
    s.Time = DateToDays(2024, 2, 29);
    TDataGroup strength = hrc;
    strength.Count = 2;
    TTestSetting t = setting(1, 0, 2, 7);
    t.Num = 2;
    t.Time = DateToDays(2025, 1, 6);
    {
        MeasurementDb db(path);
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
        for (const auto &[settingOf, group] :
             {std::pair {s, hrc}, std::pair {t, strength}, std::pair {s, hrc}})
            QCOMPARE(db.saveGroup(settingOf, group, group.Count), MeasurementDb::SaveResult::Saved);
        QVERIFY(db.deleteGroup(2));
    }
    const QString out = dir.filePath("groups.csv");
    const Run r = run({"export", "--db", path, "--out", out});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QString());

    TDataGroup stored = hrc;
    stored.State = 2;
    stored.Setting = s;
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = QByteArray::fromStdString(CsvHeaderRow() + CsvGroupRows(1, stored)
                                                          + CsvGroupRows(3, stored));
    QCOMPARE(file.readAll(), expected);
    QVERIFY(expected.contains("\r\n3,3,2024-02-29,D,Horizon,Steel,HRC,600.0,34.5029,"));
}

void TestCli::refusesToExportAMissingDatabaseAndLeavesNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QV.mdb");
    const Run r = run({"export", "--db", path});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY(r.err.contains(path));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
