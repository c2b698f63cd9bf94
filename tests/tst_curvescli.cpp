// SPDX-License-Identifier: GPL-3.0-or-later
#include <Cli.h>
#include <fakes/CapitalsTranslator.h>
#include <fakes/CliInProcess.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = CliRunResult;

// Runs the command line inside this process and returns its status, stdout and stderr.
Run run(const QStringList &arguments)
{
    return RunCliInProcess(arguments);
}

// Curve 42 (probe G, GC. Iron, HB) from six points on line 1; curve 3 shifted by 0.5 HRC on
// line 2.
const QByteArray kGoodFile = "G, GC. Iron, HB, points, 340 118, 400 150, 450 178, 500 205, "
                             "550 236, 600 270\n"
                             "curve 3, offset, 0.5\n";

} // namespace

class TestCurvesCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checkPassesAGoodFile();
    void checkFailsOnAFaultyRowNamingIt();
    void checkFailsOnAMissingFile();
    void listsTheCurvesWithTheFilesOnes();
    void convertUsesTheCurveFileAndSaysSo_data();
    void convertUsesTheCurveFileAndSaysSo();
    void convertRefusesAMissingNamedFile();
    void curvesOptionWithoutFileIsWrongUsage();
    void namedFileRefusedWholeStopsTheCommand_data();
    void namedFileRefusedWholeStopsTheCommand();
    void faultyRowsAreNamedTwentyAtMostAndTheGoodRowsUsed_data();
    void faultyRowsAreNamedTwentyAtMostAndTheGoodRowsUsed();
    void checkReadsLinesEndedByCr();
    void perUserFileOnlyEverWarns_data();
    void perUserFileOnlyEverWarns();
    void curveTextsAreTranslatedWithTheirArgumentsAsGiven();

private:
    // Returns an empty string when the file cannot be opened or is written short, so callers check
    // the result with isEmpty.
    QString write(const QString &name, const QByteArray &text);
    QTemporaryDir m_dir;
    QString m_good;
};

QString TestCurvesCli::write(const QString &name, const QByteArray &text)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

void TestCurvesCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The per-user curve file lives in a folder of the test's own.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    m_good = write("curves.csv", kGoodFile);
    QVERIFY(!m_good.isEmpty());
}

void TestCurvesCli::checkPassesAGoodFile()
{
    const Run r = run({"curves", "--check", m_good});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // The count covers both rows of kGoodFile: the fitted curve and the corrected one.
    QCOMPARE(r.out, m_good + ": every row is good; 2 curve(s) installed or corrected\n");
}

void TestCurvesCli::checkFailsOnAFaultyRowNamingIt()
{
    const QString bad = write("bad.csv", kGoodFile
                                                 + "# a probe the instrument lacks\n"
                                                   "F, Steel, HV, offset, 1\n");
    const Run r = run({"curves", "--check", bad});
    // A faulty file gives status 1 and nothing on stdout; wrong usage gives status 2 (see
    // curvesOptionWithoutFileIsWrongUsage).
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, "quorval-cli: " + bad + " line 4: unknown probe \"F\"\n" + "quorval-cli: " + bad
                            + ": 1 faulty row(s) would be skipped\n");
}

void TestCurvesCli::checkFailsOnAMissingFile()
{
    const Run r = run({"curves", "--check", m_dir.filePath("none.csv")});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, "quorval-cli: no curve file " + m_dir.filePath("none.csv") + "\n");
}

void TestCurvesCli::listsTheCurvesWithTheFilesOnes()
{
    const Run r = run({"--curves", m_good, "curves"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // One header line plus one line for each of the 61 curves listed.
    QCOMPARE(lines.size(), 1 + 61);
    QVERIFY(lines[0].startsWith("Curve  Probe  Material"));
    // Finds the line whose first space-separated field is the curve number. simplified() collapses
    // the column padding so the expected texts can use single spaces; a missing curve gives an
    // empty string.
    const auto line = [&](const QString &curve) {
        for (const QString &l : lines)
            if (l.section(' ', 0, 0) == curve)
                return l.simplified();
        return QString();
    };
    // Only the start is compared; the line may go on after "6 points".
    QVERIFY2(line("42").startsWith("42 G GC. Iron HB operator curve 340-600 HL " + m_good
                                   + " line 1: fitted to 6 points"),
             qPrintable(line("42")));
    // The probe column "D, DC" holds a comma and a space, which is why lookups match only the
    // first field.
    QCOMPARE(line("3"), "3 D, DC Steel HRC corrected 510-890 HL " + m_good
                                + " line 2: offset +0.50 HRC on the given curve");
    QCOMPARE(line("1"),
             QStringLiteral("1 D, DC Steel HV given 300-890 HL the instrument's tables"));
}

void TestCurvesCli::convertUsesTheCurveFileAndSaysSo_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The file can be given as "--curves file" before the command or as "--curves=file" after it.
    QTest::newRow("--curves before the command")
            << QStringList {"--curves",   "%1",       "convert", "--probe", "G",
                            "--material", "GC. Iron", "--scale", "HB",      "450"};
    QTest::newRow("--curves= after it")
            << QStringList {"convert", "--probe", "G",           "--material", "GC. Iron",
                            "--scale", "HB",      "--curves=%1", "450"};
}

void TestCurvesCli::convertUsesTheCurveFileAndSaysSo()
{
    QFETCH(QStringList, arguments);
    // The %1 placeholder is replaced by the good file's path.
    for (QString &a : arguments)
        a.replace(QLatin1String("%1"), m_good);
    const Run r = run(arguments);
    QCOMPARE(r.status, 0);
    // The curve in use is reported on stderr by file name and line, so stdout holds only the
    // number.
    QCOMPARE(r.err, QStringLiteral("quorval-cli: HB curve for probe G, GC. Iron: operator curve, "
                                   "curves.csv line 1\n"));
    // 450 HL is a point of the fit, (450, 178); the fitted curve need not pass through it exactly,
    // so a tolerance of 1 is allowed.
    QVERIFY(qAbs(r.out.trimmed().toDouble() - 178.0) < 1.0);

    // Without the file this PC has no coefficients for the curve.
    const Run without
            = run({"convert", "--probe", "G", "--material", "GC. Iron", "--scale", "HB", "450"});
    // Status 1: the curve is listed, but there are no coefficients for it on this PC.
    QCOMPARE(without.status, 1);
}

void TestCurvesCli::convertRefusesAMissingNamedFile()
{
    const Run r = run({"--curves", m_dir.filePath("none.csv"), "convert", "--probe", "D",
                       "--material", "Steel", "--scale", "HV", "500"});
    // A named but missing file stops the command before it converts anything.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, "quorval-cli: no curve file " + m_dir.filePath("none.csv") + "\n");
}

void TestCurvesCli::curvesOptionWithoutFileIsWrongUsage()
{
    const Run r = run({"convert", "--probe", "D", "--curves"});
    // Status 2 marks wrong usage; the message may be followed by more text.
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.startsWith("quorval-cli: --curves needs the name of a curve file\n"));
}

namespace {

// With no curve file, curve 1 turns 500 HL into 224.10817 HV (see perUserFileOnlyEverWarns).
const QStringList kConvertHv {"convert", "--probe", "D",  "--material",
                              "Steel",   "--scale", "HV", "500"};

// A row that shifts curve 1 (D, Steel, HV) by 1 HV, then `faulty` rows of an unknown probe.
QByteArray goodRowThenFaults(int faulty)
{
    QByteArray text = "curve 1, offset, 1\n";
    for (int k = 0; k < faulty; ++k)
        text += "F, Steel, HV, offset, 1\n";
    return text;
}

// The messages the command line gives for goodRowThenFaults(faulty) at `path`.
QString faultLines(const QString &path, int faulty)
{
    QString text;
    // At most 20 faulty rows are named, each numbered k + 2. For 21 faulty rows there are 20 named
    // lines, then "... and 1 more".
    for (int k = 0; k < std::min(faulty, 20); ++k)
        text += QStringLiteral("quorval-cli: %1 line %2: unknown probe \"F\"\n")
                        .arg(path)
                        .arg(k + 2);
    if (faulty > 20)
        text += QStringLiteral("quorval-cli: ... and %1 more\n").arg(faulty - 20);
    return text;
}

} // namespace

void TestCurvesCli::namedFileRefusedWholeStopsTheCommand_data()
{
    // 2 << 20 is 2097152 bytes, twice the 1 MiB limit.
    QTest::addColumn<QString>("path"); // empty: a file of 2 MiB written here
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("2 MiB, convert") << QString() << kConvertHv;
    QTest::newRow("2 MiB, curves --check") << QString() << QStringList {"curves", "--check", "%1"};
    QTest::newRow("/dev/zero, convert") << "/dev/zero" << kConvertHv;
    QTest::newRow("/dev/zero, curves --check")
            << "/dev/zero" << QStringList {"curves", "--check", "%1"};
}

void TestCurvesCli::namedFileRefusedWholeStopsTheCommand()
{
    QFETCH(QString, path);
    QFETCH(QStringList, arguments);
    if (path.isEmpty())
        path = write("large.csv", "curve 1, offset, 1\n" + QByteArray(2 << 20, '\n'));
    QVERIFY(QFile::exists(path));
    // For curves --check the path replaces %1 in the arguments; for convert it is put in front as
    // --curves path.
    const bool check = arguments.contains("%1");
    if (check)
        arguments.replaceInStrings("%1", path);
    else
        arguments = QStringList {"--curves", path} + arguments;
    const Run r = run(arguments);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    // The size check refuses the file before any row of it is read, for /dev/zero as well.
    QCOMPARE(r.err, "quorval-cli: " + path
                            + " is larger than 1 MiB (1048576 bytes): no row of it is used\n");
}

void TestCurvesCli::faultyRowsAreNamedTwentyAtMostAndTheGoodRowsUsed_data()
{
    QTest::addColumn<int>("faulty");
    QTest::newRow("1") << 1;
    QTest::newRow("20") << 20;
    QTest::newRow("21") << 21;
    QTest::newRow("200") << 200;
}

void TestCurvesCli::faultyRowsAreNamedTwentyAtMostAndTheGoodRowsUsed()
{
    QFETCH(int, faulty);
    const QString path = write("faulty.csv", goodRowThenFaults(faulty));
    // Converting warns and uses the good row: 224.10817 HV at 500 HL, shifted by 1.
    const Run converted = run(QStringList {"--curves", path} + kConvertHv);
    QCOMPARE(converted.status, 0);
    QCOMPARE(converted.out, QStringLiteral("225.10817\n"));
    // Convert names the faulty rows (capped at 20), then the curve it used.
    QCOMPARE(converted.err,
             faultLines(path, faulty)
                     + "quorval-cli: HV curve for probe D, Steel: corrected by the operator, "
                       "faulty.csv line 1\n");
    // Checking fails on any fault.
    const Run checked = run({"curves", "--check", path});
    QCOMPARE(checked.status, 1);
    QCOMPARE(checked.out, QString());
    QCOMPARE(checked.err,
             faultLines(path, faulty)
                     + QStringLiteral("quorval-cli: %1: %2 faulty row(s) would be skipped\n")
                               .arg(path)
                               .arg(faulty));
}

void TestCurvesCli::checkReadsLinesEndedByCr()
{
    // Lines ended by a lone CR: a comment, then one row, so one curve is reported.
    const QString path = write("cr.csv", "# c\rD, Steel, HRC, offset, 0.6\r");
    const Run r = run({"curves", "--check", path});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, path + ": every row is good; 1 curve(s) installed or corrected\n");
}

void TestCurvesCli::perUserFileOnlyEverWarns_data()
{
    // An empty text means curves.csv is made a folder instead of a file.
    QTest::addColumn<QByteArray>("text"); // empty: curves.csv is a folder
    QTest::addColumn<QString>("told");    // %1 stands for the file's path
    QTest::newRow("2 MiB") << QByteArray(
            2 << 20,
            '#') << "quorval-cli: %1 is larger than 1 MiB (1048576 bytes): no row of it is used\n";
    QTest::newRow("a faulty row") << QByteArray("F, Steel, HV, offset, 1\n")
                                  << "quorval-cli: %1 line 1: unknown probe \"F\"\n";
    QTest::newRow("unreadable") << QByteArray() << "quorval-cli: cannot read the curve file %1: ";
}

void TestCurvesCli::perUserFileOnlyEverWarns()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, told);
    // This matches the XDG_CONFIG_HOME set in initTestCase, with Quorval as the subfolder.
    QDir config(m_dir.filePath("config/Quorval"));
    QVERIFY(config.mkpath("."));
    const QString path = config.filePath("curves.csv");
    // Clears what an earlier data row left behind, whether it was a file or a folder.
    QFile::remove(path);
    config.rmdir("curves.csv");
    if (text.isEmpty()) {
        QVERIFY(config.mkdir("curves.csv"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }
    const Run r = run(kConvertHv);
    // The file or folder is removed before any check, so a failing row cannot affect later tests.
    QFile::remove(path);
    config.rmdir("curves.csv");
    // A per-user file only ever warns: convert still succeeds with the built-in 224.10817.
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("224.10817\n"));
    // Only the start is compared, because the unreadable case ends in the system's own error text.
    QVERIFY2(r.err.startsWith(told.arg(path)), qPrintable(r.err));
}

void TestCurvesCli::curveTextsAreTranslatedWithTheirArgumentsAsGiven()
{
    // While it lives, texts of the CurveList and CurveFile contexts come out in capitals. The
    // arguments filled into them, such as the path, probe, material, scale and numbers, stay as
    // given.
    const CapitalsTranslator capitals({"CurveList", "CurveFile"});
    const Run listed = run({"--curves", m_good, "curves"});
    QCOMPARE(listed.status, 0);
    QString line3;
    for (const QString &line : listed.out.split('\n')) {
        if (line.section(' ', 0, 0) == QLatin1String("3"))
            line3 = line.simplified();
    }
    QCOMPARE(line3, "3 D, DC Steel HRC CORRECTED 510-890 HL " + m_good
                            + " LINE 2: OFFSET +0.50 HRC ON THE GIVEN CURVE");

    const QString path = write("capitals.csv", goodRowThenFaults(21));
    const Run checked = run({"curves", "--check", path});
    QCOMPARE(checked.status, 1);
    QVERIFY2(checked.err.startsWith("quorval-cli: " + path + " LINE 2: UNKNOWN PROBE \"F\"\n"),
             qPrintable(checked.err));
    // The summary line after the 20 named faults is translated too, with its count left as given.
    QVERIFY2(checked.err.contains("\nquorval-cli: ... AND 1 MORE\n"), qPrintable(checked.err));
}

QTEST_GUILESS_MAIN(TestCurvesCli)
#include "tst_curvescli.moc"
