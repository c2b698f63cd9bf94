// SPDX-License-Identifier: GPL-3.0-or-later
// quorval-cli curves fit: a curve from a comparison, end to end as a process, from a file of
// pairs and from groups a download stored; its refusals and its wrong usage.

#include <ComparisonSamples.h>
#include <CurveComparison.h>
#include <CurveSet.h>
#include <Text.h>

#include <fakes/FileContents.h>
#include <fakes/SimulatedInstrument.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Each CLI run gets up to 60000 ms (60 s) to finish, and the same again to die after it is killed.
constexpr int kWaitMs = 60000;
// Given only to the download command in fitsStoredGroupsADownloadSaved.
const QString kReplyInterval = QStringLiteral("--reply-interval-ms=300");

// Result of one CLI run; status stays -1, with empty out and err, when the process timed out or
// did not exit normally.
struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

// quorval-cli as a process, its per-user files in `config`.
CliRun runCli(const QStringList &arguments, const QString &config)
{
    // The process object is local, so every run starts with a fresh environment built from the
    // test's own.
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_CONFIG_HOME at `config` makes the CLI's per-user files land under
    // config/Quorval, where the tests look for curves.csv and its records.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(QUORVAL_CLI_PATH), arguments);
    CliRun r;
    // On timeout the process is killed and waited for again, so QProcess is not destroyed while it
    // still runs; the result keeps status -1.
    if (!cli.waitForFinished(kWaitMs)) {
        cli.kill();
        cli.waitForFinished(kWaitMs);
        return r;
    }
    // A crash also maps to -1, so checks for exit codes 0, 1 or 2 fail instead of matching a
    // crash.
    r.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    // Both streams are read once the process has ended and are decoded as UTF-8, since the table
    // heading holds "R²".
    r.out = QString::fromUtf8(cli.readAllStandardOutput());
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

// The (HL, value) pairs of a curve file's points row.
std::vector<TCurvePoint> pairsOf(const QString &row)
{
    // Splits the row on ", " and each field on a space; only fields of exactly two numbers are
    // kept, so "G", "points" and "degree 2" drop out while "352.2 118" becomes {352.2, 118}.
    std::vector<TCurvePoint> pairs;
    for (const QString &field : row.split(QStringLiteral(", "))) {
        const QStringList pair = field.split(' ');
        bool a = false;
        bool b = false;
        const double hl = pair.value(0).toDouble(&a);
        const double value = pair.value(1).toDouble(&b);
        if (pair.size() == 2 && a && b)
            pairs.push_back({hl, value});
    }
    return pairs;
}

// Six samples of grey cast iron measured with probe G, as a lab's file of pairs holds them.
const QByteArray kPairs = "hl,reference\n"
                          "352.2,118\n401.4,151\n449.8,178.5\n\n502.6,206\n548.4,236\n597,271\n";

// Curve 42 (probe G, GC. Iron, HB) as the degree table is expected to fit those pairs.
TComparison fitOfPairs()
{
    // The in-process fit of the same six points that the CLI's printed table, coefficients and
    // installed row are compared against.
    return FitComparison({false, 42, 2}, {{352.2, 118.0},
                                          {401.4, 151.0},
                                          {449.8, 178.5},
                                          {502.6, 206.0},
                                          {548.4, 236.0},
                                          {597.0, 271.0}});
}

} // namespace

// Each slot runs the CLI as a separate process with its own temporary folder; only the pairs file
// in m_dir is shared.
class TestCurvesFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fitsAFileOfPairsAndInstallsTheRowWithItsRecord();
    void installsIntoThePerUserFileMadeWithItsFolder();
    void fitsStoredGroupsADownloadSaved();
    void refusalsExitWithOneAndWriteNothing_data();
    void refusalsExitWithOneAndWriteNothing();
    void wrongUsageExitsWithTwo_data();
    void wrongUsageExitsWithTwo();

private:
    // Lives for the whole run, so the pairs file written in initTestCase stays readable by every
    // test.
    QTemporaryDir m_dir;
    QString m_pairs;
};

// Writes kPairs once; the tests then pass its path to --pairs.
void TestCurvesFit::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pairs = m_dir.filePath("pairs.csv");
    QVERIFY(WriteFileBytes(m_pairs, kPairs));
}

void TestCurvesFit::fitsAFileOfPairsAndInstallsTheRowWithItsRecord()
{
    // The curve file starts with a comment line and a block line ending in CRLF, so the test can
    // check that installing keeps them byte for byte.
    QTemporaryDir dir;
    const QString curves = dir.filePath("lab-curves.csv");
    const QByteArray before = "# the lab's curves\r\ncurve 3, offset, 0.5  # block 7\r\n";
    QVERIFY(WriteFileBytes(curves, before));
    const QString config = dir.filePath("config");

    // Without --install: the table and the fit chosen, nothing written.
    const CliRun look = runCli({"--curves", curves, "curves", "fit", "--probe", "G", "--material",
                                "gc. iron", "--scale", "HB", "--pairs", m_pairs},
                               config);
    // Comparing err before status shows any message the CLI printed when the run fails.
    QCOMPARE(look.err, QString());
    QCOMPARE(look.status, 0);
    const TComparison c = fitOfPairs();
    // The suggested degree must be at least 1, or the chosen line and the coefficient loop below
    // would have no fitted degree to check.
    const int degree = c.Suggested;
    QVERIFY(degree >= 1);
    // Checked lines: 0 heading, 2 table heading, 3 to 6 degrees 1 to 4, 8 chosen degree, 9
    // coefficients, 10 range, 12 first sample.
    QStringList lines = look.out.split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Comparison for curve 42: probe G, GC. Iron, HB; 6 "
                                            "samples from 352.2 to 597.0 HL"));
    // simplified() collapses the column padding, so only the order and text of the cells is
    // compared.
    QCOMPARE(lines.value(2).simplified(),
             QStringLiteral("Degree Largest residual Residual s.e. R² Judged"));
    // A fitted degree shows residuals to 2 decimals and R² to 4; an unfitted one shows dashes and
    // the reason, which for 6 samples is expected to be the 8-sample rule of degree 4.
    for (int d = 1; d <= 4; ++d) {
        const TComparisonFit &fit = c.Fit(d);
        const QString expected
                = fit.Fitted ? QStringLiteral("%1 %2 HB %3 HB %4 %5")
                                       .arg(d)
                                       .arg(fit.MaxResidual, 0, 'f', 2)
                                       .arg(fit.ResidualSE, 0, 'f', 2)
                                       .arg(fit.RSquared, 0, 'f', 4)
                                       .arg(d == degree ? "suggested" : "can be installed")
                             : QStringLiteral("%1 - - - degree 4 needs at least 8 samples, there "
                                              "are 6")
                                       .arg(d);
        QCOMPARE(lines.value(2 + d).simplified(), expected);
    }
    // With no --degree, the chosen degree is the suggested one.
    QCOMPARE(lines.value(8), QStringLiteral("Chosen: degree %1 (suggested)").arg(degree));
    // The coefficients to 10 significant digits.
    QStringList terms;
    // The coefficients c0 to c<degree> are printed with 10 significant digits ('g', 10).
    for (int k = 0; k <= degree; ++k)
        terms << QStringLiteral("c%1 = %2")
                         .arg(k)
                         .arg(c.Fit(degree).Coef[std::size_t(k)], 0, 'g', 10);
    QCOMPARE(lines.value(9), "Coefficients: " + terms.join(", "));
    // The lowest sample is 352.2 HL, but the range's lower bound is expected to print as 353.
    QCOMPARE(lines.value(10), QStringLiteral("Range: 353-597 HL"));
    // Sample row: number 1, "-" where no group is named, HL to 2 decimals, reference as given, the
    // curve's value at 352.2, then that sample's residual.
    QCOMPARE(lines.value(12).simplified(),
             QStringLiteral("1 - 352.20 118 %1 %2 HB")
                     .arg(EvaluatePolynomial(c.Fit(degree).Coef, 352.2), 0, 'f', 2)
                     .arg(c.Fit(degree).Residuals[0], 0, 'f', 2));
    // Without --install the curve file must be untouched.
    QCOMPARE(ReadFileBytes(curves), before);

    // --install, of degree 2 whatever is suggested: the row after the lab's lines, which stay
    // as they were, and the record beside the file.
    const CliRun installed = runCli({"curves", "fit", "--probe", "4", "--material", "3", "--scale",
                                     "2", "--pairs", m_pairs, "--degree", "2", "--note",
                                     "K. Lee, \"lab B\"", "--install", "--curves", curves},
                                    config);
    QCOMPARE(installed.err, QString());
    QCOMPARE(installed.status, 0);
    // The record is named after the curve file's base name plus "-curve42.pdf" and is written in
    // the curve file's folder.
    const QString record = dir.filePath("lab-curves-curve42.pdf");
    QVERIFY2(
            installed.out.endsWith(
                    QStringLiteral("\nInstalled into %1 line 3\nRecord: %2\n").arg(curves, record)),
            qPrintable(installed.out));
    const QByteArray after = ReadFileBytes(curves);
    QVERIFY(after.startsWith(before));
    const QByteArray row = after.mid(before.size());
    // The new row takes the file's CRLF line ending.
    QVERIFY(row.endsWith("\r\n"));
    // Built in-process with today's date, the same text the CLI puts in the row's last field.
    const std::string provenance = ComparisonProvenance(
            c, 2, "K. Lee, \"lab B\"", QDate::currentDate().toString(Qt::ISODate).toStdString());
    // Every double quote inside the field is doubled, as CSV quoting needs: K. Lee, "lab B"
    // becomes K. Lee, ""lab B"".
    std::string quoted;
    for (char ch : provenance)
        quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    // Points keep the values given, with trailing zeros dropped (597.0 becomes 597).
    QCOMPARE(QString::fromUtf8(row),
             QStringLiteral("G, GC. Iron, HB, points, degree 2, 352.2 118, 401.4 151, 449.8 "
                            "178.5, 502.6 206, 548.4 236, 597 271, \"%1\"\r\n")
                     .arg(QString::fromStdString(quoted)));
    // Refitting the row gives the coefficients printed.
    TPolynomial again {};
    // The pairs read back from the row must reproduce the printed coefficients to a relative 1e-9.
    QVERIFY(FitPolynomial(pairsOf(QString::fromUtf8(row)), 2, again));
    for (int k = 0; k <= 2; ++k)
        QVERIFY(std::fabs(again[std::size_t(k)] - c.Fit(2).Coef[std::size_t(k)])
                <= 1e-9 * std::fabs(c.Fit(2).Coef[std::size_t(k)]));
    // The record's text must name the installed degree and the place it was installed.
    const QString text = PdfText(record);
    QVERIFY2(text.contains("Conversion curve from a comparison"), qPrintable(text));
    QVERIFY(text.contains("2 (installed)"));
    QVERIFY(text.contains(QStringLiteral("Installed into %1, line 3").arg(curves)));

    // The curve file's curve now: listed with its provenance, converting.
    const CliRun listed = runCli({"--curves", curves, "curves"}, config);
    QCOMPARE(listed.status, 0);
    QVERIFY2(listed.out.contains(QStringLiteral(" line 3: degree 2, fitted to 6 points within "))
                     && listed.out.contains(QString::fromStdString("; " + provenance)),
             qPrintable(listed.out));
    const CliRun converted = runCli({"--curves", curves, "convert", "--probe", "G", "--material",
                                     "GC. Iron", "--scale", "HB", "500"},
                                    config);
    QCOMPARE(converted.status, 0);
    // The installed degree-2 curve as floats, with the two higher terms zero; the CLI's converted
    // value at 500 HL must match it within 1e-3.
    const TCurveCoef installed2 {float(c.Fit(2).Coef[0]), float(c.Fit(2).Coef[1]),
                                 float(c.Fit(2).Coef[2]), 0.0f, 0.0f};
    QVERIFY2(std::fabs(converted.out.split('\n').value(0).toDouble()
                       - double(EvaluateCurve(installed2, 500.0f)))
                     < 1e-3,
             qPrintable(converted.out + converted.err));

    // Installed again: in place of its row, the lines around it kept.
    const CliRun again2
            = runCli({"--curves", curves, "curves", "fit", "--probe", "G", "--material", "GC. Iron",
                      "--scale", "HB", "--pairs", m_pairs, "--degree", "1", "--install"},
                     config);
    QCOMPARE(again2.status, 0);
    QVERIFY2(again2.out.contains(QStringLiteral("Installed into %1 line 3, in place of the row "
                                                "that gave the curve before")
                                         .arg(curves)),
             qPrintable(again2.out));
    const QByteArray third = ReadFileBytes(curves);
    QVERIFY(third.startsWith(before + "G, GC. Iron, HB, points, degree 1, "));
    QCOMPARE(third.count('\n'), after.count('\n'));
}

void TestCurvesFit::installsIntoThePerUserFileMadeWithItsFolder()
{
    QTemporaryDir dir;
    const QString config = dir.filePath("config");
    const CliRun r = runCli({"curves", "fit", "--probe", "G", "--material", "GC. Iron", "--scale",
                             "HB", "--pairs", m_pairs, "--install"},
                            config);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    const QString file = config + "/Quorval/curves.csv";
    QVERIFY2(ReadFileBytes(file).startsWith("G, GC. Iron, HB, points, degree "),
             ReadFileBytes(file).data());
    // The record is named after curves.csv, so it is curves-curve42.pdf beside it.
    QVERIFY(QFile::exists(config + "/Quorval/curves-curve42.pdf"));
    // The window and the command line read it at their next start.
    const CliRun listed = runCli({"curves"}, config);
    QVERIFY(listed.out.contains(file + " line 1: degree "));
}

void TestCurvesFit::fitsStoredGroupsADownloadSaved()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QV.mdb");
    const QString config = dir.filePath("config");
    // The simulated instrument's arguments; DumpSimulatedFile takes the same list below to
    // recreate the groups the download stored.
    const QStringList file {"--records", "20", "--seed", "17"};
    {
        SimulatedInstrument sim(file);
        QVERIFY(!sim.portPath.isEmpty());
        const CliRun saved = runCli({"download", "--port", sim.portPath, "--save", "--db", db,
                                     "--out", dir.filePath("groups.csv"), kReplyInterval},
                                    config);
        QVERIFY2(saved.status == 0, qPrintable(saved.err));
    }
    // Group n of the file is stored as group n. The ones of probe D or DC on steel in a
    // hardness scale are the samples; each sample's reference value follows a curve of its
    // mean HL, to a tenth, as typed from a certificate.
    const QList<DumpedGroup> dumped = DumpSimulatedFile(file);
    QCOMPARE(dumped.size(), 20);
    QStringList arguments {"curves",  "fit", "--probe", "D", "--material", "Steel",
                           "--scale", "HB",  "--db",    db,  "--install"};
    std::vector<double> means;
    std::vector<double> references;
    QList<int> gids;
    for (int g = 0; g < dumped.size(); ++g) {
        const DumpedGroup &d = dumped[g];
        // A group failing any of the three tests is left out, so only groups matching the comment
        // above become samples.
        if (d.Dev > 1 || d.Mat != 0 || d.HS == 7)
            continue;
        double sum = 0.0;
        // Each reading goes through float before it is summed, so the mean carries float rounding;
        // the HL check below therefore uses a tolerance.
        for (int tenths : d.Tenths)
            sum += double(float(tenths / 10.0));
        const double mean = sum / d.Tenths.size();
        // The reference is a quadratic in the mean, rounded to a tenth: a mean of 500 gives 120 +
        // 75 + 8 = 203.0 HB.
        const double hb = std::round(10.0
                                     * (120.0 + 0.75 * (mean - 400.0)
                                        + 0.0008 * (mean - 400.0) * (mean - 400.0)))
                          / 10.0;
        // Group numbers given to --sample are 1-based, while g counts from 0.
        arguments << "--sample" << QStringLiteral("%1:%2").arg(g + 1).arg(hb);
        means.push_back(mean);
        references.push_back(hb);
        gids << g + 1;
    }
    // At least 8 samples, the count that the 8-sample rule in the refusal cases asks of degree 4.
    QVERIFY(gids.size() >= 8);
    const CliRun r = runCli(arguments, config);
    QVERIFY2(r.status == 0, qPrintable(r.out + r.err));
    // Each sample line must show its index, "group N" and the group's mean HL to 2 decimals, in
    // the order given.
    for (int i = 0; i < gids.size(); ++i)
        QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("\\n%1 +group %2 +%3 ")
                                                           .arg(i + 1)
                                                           .arg(gids[i])
                                                           .arg(means[std::size_t(i)], 0, 'f', 2))),
                 qPrintable(r.out));
    // The row holds each group's mean HL and its reference value.
    const QString row = QString::fromUtf8(ReadFileBytes(config + "/Quorval/curves.csv")).trimmed();
    QVERIFY2(row.startsWith("D, Steel, HB, points, degree "), qPrintable(row));
    const std::vector<TCurvePoint> pairs = pairsOf(row);
    QCOMPARE(int(pairs.size()), gids.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // HL is compared within 1e-4 because it comes back from the row's text; reference values
        // must be exact.
        QVERIFY(std::fabs(pairs[i].HL - means[i]) < 1e-4);
        QCOMPARE(pairs[i].Value, references[i]);
    }
    // The record must name every group used.
    const QString record = PdfText(config + "/Quorval/curves-curve2.pdf");
    for (int gid : gids)
        QVERIFY2(record.contains(QStringLiteral("group %1").arg(gid)), qPrintable(record));

    // A stored group of another probe is named and refused.
    const CliRun other
            = runCli({"curves", "fit", "--probe", "D", "--material", "Steel", "--scale", "HB",
                      "--db", db, "--sample", "1:150", "--sample", "7:300", "--sample", "2:160"},
                     config);
    QCOMPARE(other.status, 1);
    QCOMPARE(other.err, QStringLiteral("quorval-cli: group 7: the group is of probe E, Steel, the "
                                       "comparison's samples are of probe D, Steel\n"));
}

// Each case gives the pairs file's bytes, extra options and the expected last part of stderr.
void TestCurvesFit::refusalsExitWithOneAndWriteNothing_data()
{
    QTest::addColumn<QByteArray>("pairs");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("told");
    // Fewer than 3 samples is refused before any fit.
    QTest::newRow("two samples")
            << QByteArray("350,120\n590,270\n") << QStringList()
            << "quorval-cli: a comparison needs at least 3 samples with their reference values, "
               "there are 2\n";
    // Samples whose reference falls as HL rises leave no degree that can be installed.
    QTest::newRow("a falling curve")
            << QByteArray("350,270\n450,210\n520,160\n590,120\n") << QStringList()
            << "quorval-cli: no degree can be installed: see why in the table\n";
    // Asking for degree 4 with 6 samples is refused by the 8-sample rule.
    QTest::newRow("a degree it cannot take")
            << kPairs << QStringList {"--degree", "4"}
            << "quorval-cli: degree 4 needs at least 8 samples, there are 6\n";
    // Forcing degree 1 on the falling samples is refused by a slope check at the lowest HL, 350.0.
    QTest::newRow("a falling curve of the degree asked for")
            << QByteArray("350,270\n450,210\n520,160\n590,120\n") << QStringList {"--degree", "1"}
            << "quorval-cli: the curve does not rise over the samples' range 350.0-590.0 HL: its "
               "slope is 0 or below at 350.0 HL\n";
    // A line of eleven samples, one 0.2 HL from its neighbour and 18 HB above the line.
    QTest::newRow("one HL with two values")
            << QByteArray("350,105\n380,126\n410,147\n440,168\n450,175\n450.2,193.1\n470,189\n"
                          "500,210\n530,231\n560,252\n590,273\n")
            << QStringList {"--degree", "1"}
            << "quorval-cli: samples 5 and 6 lie 0.20 HL apart but their reference values differ "
               "by 18.10 HB, more than three times the residual s.e. of 5.69 HB\n";
    QTest::newRow("a row that is no pair")
            << QByteArray("hl,reference\n350,120\n450;178\n") << QStringList()
            << "PAIRS line 3: \"450;178\" is not a pair of an HL reading and a reference value\n";
}

// Each case runs with --install, and the refusal must still exit with 1 and leave no file behind.
void TestCurvesFit::refusalsExitWithOneAndWriteNothing()
{
    QFETCH(QByteArray, pairs);
    QFETCH(QStringList, options);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString file = dir.filePath("pairs.csv");
    QVERIFY(WriteFileBytes(file, pairs));
    const QString curves = dir.filePath("curves.csv");
    const CliRun r
            = runCli(QStringList {"--curves", curves, "curves", "fit", "--probe", "G", "--material",
                                  "GC. Iron", "--scale", "HB", "--pairs", file, "--install"}
                             + options,
                     dir.filePath("config"));
    QCOMPARE(r.status, 1);
    // Only the end of stderr is compared, so any text printed before the refusal is allowed.
    QVERIFY2(r.err.endsWith(QString(told).replace("PAIRS", "quorval-cli: " + file)),
             qPrintable(r.err));
    // Only the pairs file may be left: no curves.csv, no record, and no config folder, which
    // entryList(QDir::Files) would not list anyway.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"pairs.csv"});
}

// Each case gives the arguments after "curves fit" and the first stderr line, without its
// "quorval-cli: " prefix.
void TestCurvesFit::wrongUsageExitsWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told");
    // A complete probe, material and scale, so each case differs only in the sample options.
    const QStringList target {"--probe", "G", "--material", "GC. Iron", "--scale", "HB"};
    // Named options are checked before any file is read: x.csv never exists.
    QTest::newRow("no scale") << QStringList {"--probe",  "G",       "--material",
                                              "GC. Iron", "--pairs", "x.csv"}
                              << "curves fit: --scale is missing";
    QTest::newRow("no samples") << target
                                << "curves fit: give the samples either with --pairs "
                                   "or with --sample";
    QTest::newRow("pairs and samples")
            << target + QStringList {"--pairs", "x.csv", "--sample", "3:150"}
            << "curves fit: give the samples either with --pairs or with --sample";
    QTest::newRow("a degree beyond 4") << target + QStringList {"--pairs", "x.csv", "--degree", "5"}
                                       << "curves fit: --degree takes 1, 2, 3 or 4, not '5'";
    QTest::newRow("a sample without its value")
            << target + QStringList {"--sample", "12"}
            << "curves fit: --sample takes a group's number and its reference value, as "
               "12:183.5, not '12'";
    // An unknown probe letter is a usage error (2), not a refusal (1).
    QTest::newRow("a probe the tables lack") << QStringList {"--probe", "F",  "--material", "Steel",
                                                             "--scale", "HB", "--pairs",    "x.csv"}
                                             << "curves fit: unknown probe \"F\"";
    QTest::newRow("a scale the tables list no curve for")
            << QStringList {"--probe", "D",   "--material", "Steel",
                            "--scale", "HRA", "--pairs",    "x.csv"}
            << "curves fit: the instrument has no HRA curve for probe D, Steel: a curve file "
               "cannot add one";
    // A repeated group number is caught even when its value differs, here 150 and 151.
    QTest::newRow("a group given twice")
            << target + QStringList {"--sample", "3:150", "--sample", "4:160", "--sample", "3:151"}
            << "curves fit: group 3 is given twice by --sample";
    QTest::newRow("an argument of no option") << target + QStringList {"--pairs", "x.csv", "extra"}
                                              << "curves fit: unexpected argument 'extra'";
}

// --install is appended to every case, so the check below shows that nothing is created even when
// installing is asked for.
void TestCurvesFit::wrongUsageExitsWithTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const CliRun r = runCli(QStringList {"curves", "fit"} + arguments + QStringList {"--install"},
                            dir.filePath("config"));
    // Wrong usage exits with 2, the refusals with 1.
    QCOMPARE(r.status, 2);
    QCOMPARE(r.err.split('\n').value(0), "quorval-cli: " + told);
    // The config folder must not even be created.
    QVERIFY(!QFile::exists(dir.filePath("config")));
}

// The tests start only processes and files, so no GUI application object is made.
QTEST_GUILESS_MAIN(TestCurvesFit)
#include "tst_curvesfit.moc"
