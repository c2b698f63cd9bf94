// SPDX-License-Identifier: GPL-3.0-or-later
// `quorval-cli report` run as a process, as a lab's script runs it: without a display, with the
// lab header of its own settings file, the PDF read back with pdftotext.

#include <DateTime.h>
#include <LabHeader.h>
#include <MeasurementDb.h>
#include <SettingsStore.h>
#include <fakes/DatabaseProbe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct CliRun
{
    int status = -1;
    QString out;
    QString err;
};

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Saves a group: five readings of base + i in scale hs (probe D, Steel), with part and lot.
void saveGroup(MeasurementDb &db, int day, uint8_t hs, float base, const char *part,
               const char *lot)
{
    TTestSetting s;
    s.Dev = 0;
    s.Mat = 0;
    s.HS = hs;
    s.Num = 5;
    s.Time = DateToDays(2024, 3, day);
    TDataGroup values;
    values.Count = 5;
    for (int i = 1; i <= 5; ++i)
        values.Values[std::size_t(i)] = base + float(i);
    TGroupInfo info;
    info.Part = part;
    info.Lot = lot;
    SaveReceipt receipt;
    QCOMPARE(db.saveGroup(s, values, 5, info, DuplicateCheck::None, &receipt),
             MeasurementDb::SaveResult::Saved);
}

} // namespace

class TestReportCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesTheLotReportWithoutADisplay();
    void aChineseRunPrintsItsDatesInChinese();
    void limitsNamingTheirScaleJudgeThatScaleOnly();
    void badInputIsToldWithItsStatus_data();
    void badInputIsToldWithItsStatus();
    void aLogoMissingOrNotAnImageGivesOneWarning_data();
    void aLogoMissingOrNotAnImageGivesOneWarning();
    void qtsOwnWarningsNeverReachTheUser_data();
    void qtsOwnWarningsNeverReachTheUser();

private:
    // `environment` changes the test's environment of the program: an empty value removes
    // the variable.
    CliRun run(const QStringList &arguments, const QMap<QString, QString> &environment = {});

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
    QString m_config;
};

void TestReportCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = m_dir->filePath(QStringLiteral("QV.mdb"));
    m_config = m_dir->filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(m_config + QStringLiteral("/Quorval")));
    // Groups 1..3 of part 4711-B in HV, 500.1 to 512.0; group 4 of another part in HRC.
    MeasurementDb db(m_db);
    QVERIFY(db.open() == MeasurementDb::OpenResult::Created);
    saveGroup(db, 1, 1, 500.0f, "4711-B", "H1");
    saveGroup(db, 2, 1, 503.0f, "4711-B", "H2");
    saveGroup(db, 3, 1, 507.0f, "4711-B", "H3");
    saveGroup(db, 4, 3, 540.0f, "0815", "H4");
}

void TestReportCli::cleanup()
{
    m_dir.reset();
}

CliRun TestReportCli::run(const QStringList &arguments, const QMap<QString, QString> &environment)
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display of any kind, and the platform plugin the environment would name is not the
    // one the report runs on.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    cli.setProcessEnvironment(env);
    cli.setWorkingDirectory(m_dir->path());
    cli.start(QStringLiteral(QUORVAL_CLI_PATH), QStringList {QStringLiteral("report")} + arguments);
    CliRun r;
    if (!cli.waitForFinished(60000))
        return r;
    r.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    r.out = QString::fromUtf8(cli.readAllStandardOutput());
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

void TestReportCli::writesTheLotReportWithoutADisplay()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    {
        SettingsStore settings(m_config + QStringLiteral("/Quorval/settings.ini"));
        LabHeader header;
        header.LabName = QStringLiteral("Materials Testing Laboratory Nord");
        header.Address = {QStringLiteral("Hafenstrasse 12")};
        header.Procedure = QStringLiteral("ISO 16859-1");
        WriteLabHeader(settings, header);
    }
    const QString out = m_dir->filePath(QStringLiteral("lot.pdf"));
    const CliRun r = run({"--db", m_db, "--scale", "HV", "--limits", "228,234", "--title",
                          "Inspection Report 2024-03", "--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, QString());
    const QString text = pdfText(out);
    for (const char *expected : {"Materials Testing Laboratory Nord", "Hafenstrasse 12",
                                 "ISO 16859-1", "Inspection Report 2024-03", "Part: 4711-B",
                                 "Lot: H1", "Lot: H3", "Groups: 3", "Readings: 15", "Page 1 of 1"})
        QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(expected + (": " + text)));
    // The HL readings 501..512 are about 225 to 236 HV: some lie outside 228 to 234 HV.
    QVERIFY2(text.contains(QStringLiteral("Limits: 228.0 to 234.0 HV")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Verdict: fail: ")), qPrintable(text));
    // What the filter left out is not in the report.
    QVERIFY2(!text.contains(QStringLiteral("0815")), qPrintable(text));
    // The part every group shares is printed once.
    QCOMPARE(text.count(QStringLiteral("Part: 4711-B")), 1);
    // Where the pages can be held against the audit trail: the trail at printing (four saves:
    // entry 4) and each group's entry, 16 hex digits of its hash.
    DatabaseProbe probe(m_db);
    const QStringList hashes = probe.rows("select Hash from AuditLog order by Seq");
    QCOMPARE(hashes.size(), 4);
    QVERIFY2(text.contains(QStringLiteral("Audit trail at printing: entry 4 · %1")
                                   .arg(hashes[3].left(16))),
             qPrintable(text));
    for (int seq = 1; seq <= 3; ++seq)
        QVERIFY2(text.contains(QStringLiteral("Trail entry %1 · %2")
                                       .arg(seq)
                                       .arg(hashes[seq - 1].left(16))),
                 qPrintable(text));
    // Nothing is left beside the PDF.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("lot*")}, QDir::Files),
             QStringList {QStringLiteral("lot.pdf")});
}

void TestReportCli::aChineseRunPrintsItsDatesInChinese()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    const QString out = m_dir->filePath(QStringLiteral("lot.pdf"));
    const CliRun r = run({"--lang", "zh_CN", "--db", m_db, "--scale", "HV", "--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QString text = pdfText(out);
    // The first group's date, 1 March 2024, as Chinese writes it short, and not as English does.
    const QDate first(2024, 3, 1);
    QVERIFY2(text.contains(QLocale(QLocale::Chinese, QLocale::China)
                                   .toString(first, QLocale::ShortFormat)),
             qPrintable(text));
    QVERIFY2(!text.contains(QLocale(QLocale::English, QLocale::UnitedStates)
                                    .toString(first, QLocale::ShortFormat)),
             qPrintable(text));
}

void TestReportCli::limitsNamingTheirScaleJudgeThatScaleOnly()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    // Groups in HV and in HRC together: limits in HV judge the HV groups and leave the HRC
    // group, whose readings lie far below 228, unjudged.
    const QString out = m_dir->filePath(QStringLiteral("lot.pdf"));
    const CliRun r = run({"--db", m_db, "--limits", "228,234,HV", "--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QString text = pdfText(out);
    QVERIFY2(text.contains(QStringLiteral("Limits: 228.0 to 234.0 HV")), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Verdict: fail: ")), 1);
    QCOMPARE(text.count(QStringLiteral("Verdict: no limits applied")), 1);
    QVERIFY2(text.indexOf(QStringLiteral("Verdict: fail: "))
                     < text.indexOf(QStringLiteral("Verdict: no limits applied")),
             qPrintable(text));
}

void TestReportCli::badInputIsToldWithItsStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");

    QTest::newRow("limits over two scales") << QStringList {"--limits", "500,510"} << 2
                                            << "quorval-cli: report: --limits needs groups of one "
                                               "scale; the groups selected are in HV, "
                                               "HRC (narrow them with --scale)";
    QTest::newRow("limits not two numbers") << QStringList {"--scale", "HV", "--limits", "510"} << 2
                                            << "quorval-cli: report: --limits takes LOWER,UPPER";
    QTest::newRow("limits in an unknown scale")
            << QStringList {"--limits", "500,510,HX"} << 2
            << "quorval-cli: report: --limits takes LOWER,UPPER";
    QTest::newRow("limits the wrong way round")
            << QStringList {"--scale", "HV", "--limits", "510,500"} << 2
            << "quorval-cli: report: --limits takes LOWER,UPPER";
    QTest::newRow("an unknown scale (the export's filters)")
            << QStringList {"--scale", "HX"} << 2 << "quorval-cli: ";
    QTest::newRow("no group meets the filters")
            << QStringList {"--text", "no such part"} << 1
            << "quorval-cli: no stored group meets the filters: nothing is printed";
    QTest::newRow("an --out in a folder that is not there")
            << QStringList {"--out", "/nonexistent/folder/lot.pdf"} << 1
            << "quorval-cli: cannot write /nonexistent/folder/lot.pdf: ";
    QTest::newRow("a password in the database's URL")
            << QStringList {"--db", "postgresql://lab:secret@db.example/quorval"} << 2
            << "quorval-cli: report: A password does not belong in the database location";
    QTest::newRow("no --out") << QStringList {"--out", ""} << 2
                              << "quorval-cli: report: --out FILE is needed";
}

void TestReportCli::badInputIsToldWithItsStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, told);
    const QString out = m_dir->filePath(QStringLiteral("lot.pdf"));
    QStringList all = {QStringLiteral("--db"), m_db};
    if (!arguments.contains(QStringLiteral("--out")))
        all << QStringLiteral("--out") << out;
    const CliRun r = run(all + arguments);
    QVERIFY2(r.status == status, qPrintable(QString::number(r.status) + ": " + r.err));
    QVERIFY2(r.err.startsWith(told), qPrintable(r.err));
    // The reason is named after the file.
    if (told.endsWith(QStringLiteral(".pdf: ")))
        QVERIFY2(r.err.trimmed().size() > told.size(), qPrintable(r.err));
    // Nothing is printed.
    QCOMPARE(r.out, QString());
    QVERIFY(!QFileInfo::exists(out));
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("lot*")}, QDir::Files), QStringList());
}

void TestReportCli::aLogoMissingOrNotAnImageGivesOneWarning_data()
{
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << "missing.png"
                             << "was not found";
    QTest::newRow("not an image") << "notes.png"
                                  << "is not an image";
    QTest::newRow("an image") << "logo.png"
                              << "";
}

void TestReportCli::aLogoMissingOrNotAnImageGivesOneWarning()
{
    QFETCH(QString, logo);
    QFETCH(QString, told);
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QVERIFY(image.save(m_dir->filePath(QStringLiteral("logo.png"))));
        QFile notes(m_dir->filePath(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not an image");
    }
    {
        SettingsStore settings(m_config + QStringLiteral("/Quorval/settings.ini"));
        LabHeader header;
        header.LabName = QStringLiteral("Lab");
        header.LogoFile = m_dir->filePath(logo);
        WriteLabHeader(settings, header);
    }
    const QString out = m_dir->filePath(QStringLiteral("lot.pdf"));
    const CliRun r = run({"--db", m_db, "--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QVERIFY(QFileInfo(out).size() > 0);
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (told.isEmpty()) {
        QCOMPARE(lines, QStringList());
        return;
    }
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("quorval-cli: warning: The logo file "))
                     && lines[0].contains(told) && lines[0].contains(m_dir->filePath(logo))
                     && lines[0].endsWith(QStringLiteral("The report is printed without a logo.")),
             qPrintable(lines[0]));
}

void TestReportCli::qtsOwnWarningsNeverReachTheUser_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("debug"); // QUORVAL_DEBUG; empty: not set
    QTest::addColumn<QString>("told");  // all of standard error, without Qt's lines
    QTest::newRow("a report") << QStringList() << QString() << QString();
    QTest::newRow("a report that fails")
            << QStringList {"--text", "no such part"} << QString()
            << "quorval-cli: no stored group meets the filters: nothing is printed\n";
    QTest::newRow("a report for a developer") << QStringList() << "1" << QString();
}

void TestReportCli::qtsOwnWarningsNeverReachTheUser()
{
    QFETCH(QStringList, filters);
    QFETCH(QString, debug);
    QFETCH(QString, told);
    // No runtime folder named: Qt warns that it uses one of its own, which it makes in the
    // temporary folder.
    const QString qtWarning = QStringLiteral("XDG_RUNTIME_DIR not set");
    const CliRun r
            = run(QStringList {"--db", m_db, "--out", m_dir->filePath("lot.pdf")} + filters,
                  {{"XDG_RUNTIME_DIR", ""}, {"TMPDIR", m_dir->path()}, {"QUORVAL_DEBUG", debug}});
    QCOMPARE(r.status, told.isEmpty() ? 0 : 1);
    if (debug.isEmpty()) {
        QCOMPARE(r.err, told);
        return;
    }
    // A developer sees Qt's own warnings beside the program's messages.
    QVERIFY2(r.err.contains(qtWarning), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestReportCli)
#include "tst_reportcli.moc"
