#include <Cli.h>
#include <fakes/CliInProcess.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = CliRunResult;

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

private:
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
    m_good = write("curves.csv", kGoodFile);
    QVERIFY(!m_good.isEmpty());
}

void TestCurvesCli::checkPassesAGoodFile()
{
    const Run r = run({"curves", "--check", m_good});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, m_good + ": every row is good; 2 curve(s) installed or corrected\n");
}

void TestCurvesCli::checkFailsOnAFaultyRowNamingIt()
{
    const QString bad = write("bad.csv", kGoodFile
                                                 + "# a probe the instrument lacks\n"
                                                   "F, Steel, HV, offset, 1\n");
    const Run r = run({"curves", "--check", bad});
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
    QCOMPARE(lines.size(), 1 + 61);
    QVERIFY(lines[0].startsWith("Curve  Probe  Material"));
    const auto line = [&](const QString &curve) {
        for (const QString &l : lines)
            if (l.section(' ', 0, 0) == curve)
                return l.simplified();
        return QString();
    };
    QVERIFY2(line("42").startsWith("42 G GC. Iron HB operator curve 340-600 HL " + m_good
                                   + " line 1: fitted to 6 points"),
             qPrintable(line("42")));
    QCOMPARE(line("3"), "3 D, DC Steel HRC corrected 510-890 HL " + m_good
                                + " line 2: offset +0.50 HRC on the given curve");
    QCOMPARE(line("1"),
             QStringLiteral("1 D, DC Steel HV given 300-890 HL the instrument's tables"));
}

void TestCurvesCli::convertUsesTheCurveFileAndSaysSo_data()
{
    QTest::addColumn<QStringList>("arguments");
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
    for (QString &a : arguments)
        a.replace(QLatin1String("%1"), m_good);
    const Run r = run(arguments);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QStringLiteral("quorval-cli: HB curve for probe G, GC. Iron: operator curve, "
                                   "curves.csv line 1\n"));
    QVERIFY(qAbs(r.out.trimmed().toDouble() - 178.0) < 1.0);

    // Without the file this PC has no coefficients for the curve.
    const Run without
            = run({"convert", "--probe", "G", "--material", "GC. Iron", "--scale", "HB", "450"});
    QCOMPARE(without.status, 1);
}

void TestCurvesCli::convertRefusesAMissingNamedFile()
{
    const Run r = run({"--curves", m_dir.filePath("none.csv"), "convert", "--probe", "D",
                       "--material", "Steel", "--scale", "HV", "500"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, "quorval-cli: no curve file " + m_dir.filePath("none.csv") + "\n");
}

void TestCurvesCli::curvesOptionWithoutFileIsWrongUsage()
{
    const Run r = run({"convert", "--probe", "D", "--curves"});
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.startsWith("quorval-cli: --curves needs the name of a curve file\n"));
}

QTEST_GUILESS_MAIN(TestCurvesCli)
#include "tst_curvescli.moc"
