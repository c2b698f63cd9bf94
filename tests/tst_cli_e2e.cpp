// SPDX-License-Identifier: GPL-3.0-or-later
// quorval-cli end to end: the program itself against the simulated instrument on a
// pseudo-terminal, with the reply timer shortened to 300 ms through the command's hidden
// option. Every wait is an upper bound that ends as soon as its condition holds.

#include <DateTime.h>
#include <NameTables.h>

#include <fakes/SimulatedInstrument.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int kWaitMs = 15000;
const QString kReplyInterval = QStringLiteral("--reply-interval-ms=300");

// Wire frames as the instrument logs them.
const QString kConnectRequest = QStringLiteral(":4100C5");
const QString kReadSettingRequest = QStringLiteral(":4304000590");
const QString kStartRequest = QStringLiteral(":4406050101F5");
const QString kStopRequest = QStringLiteral(":4406050100F4");
const QString kDisconnectRequest = QStringLiteral(":420C4B441702011043");

const QString kHeader = QStringLiteral("group,reading,date,probe,direction,material,scale,hl,value,"
                                       "average,stddev,maximum,minimum,part,lot,location,"
                                       "operator,note");

QString name(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The simulated instrument with the file the command line writes beside its log.
class Sim : public SimulatedInstrument
{
public:
    using SimulatedInstrument::SimulatedInstrument;

    QString outPath() const { return dir.filePath(QStringLiteral("groups.csv")); }
};

struct CliRun
{
    int status = -1;
    QByteArray out;
    QString err;
};

void startCli(QProcess &cli, const QStringList &arguments)
{
    cli.setProgram(QStringLiteral(QUORVAL_CLI_PATH));
    cli.setArguments(arguments);
    cli.start();
}

CliRun finishCli(QProcess &cli)
{
    CliRun r;
    if (!cli.waitForFinished(kWaitMs)) {
        cli.kill();
        cli.waitForFinished(kWaitMs);
        return r;
    }
    r.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    r.out = cli.readAllStandardOutput();
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

CliRun runCli(const QStringList &arguments)
{
    QProcess cli;
    startCli(cli, arguments);
    return finishCli(cli);
}

// The CSV's rows without the header, each split into its fields (no field here needs quotes).
QList<QStringList> rows(const QByteArray &csv)
{
    QList<QStringList> result;
    QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines.takeFirst() != kHeader || lines.takeLast() != QString())
        return {{QStringLiteral("malformed CSV")}};
    for (const QString &line : lines)
        result.append(line.split(','));
    return result;
}

// Group numbers in the order their rows came.
QList<int> groupNumbers(const QList<QStringList> &table)
{
    QList<int> numbers;
    for (const QStringList &row : table) {
        if (numbers.isEmpty() || numbers.last() != row[0].toInt())
            numbers.append(row[0].toInt());
    }
    return numbers;
}

QList<int> oneTo(int n)
{
    QList<int> numbers;
    for (int k = 1; k <= n; ++k)
        numbers.append(k);
    return numbers;
}

} // namespace

class TestCliE2e : public QObject
{
    Q_OBJECT

private slots:
    void downloadsTheFileWithTheInstrumentsValuesCodesAndDates();
    void writesTheGroupsBeforeAPulledCableAndFails();
    void logsEveryFrameWithItsTaskAndThePortsLoss();
    void capturesLiveGroupsThenStopsAndDisconnects();
    void stopsAndDisconnectsOnSigint();
    void failsWhenNoInstrumentAnswers();
    void checksTheOutputFileBeforeAskingTheInstrument();
    void exitsWithStatus2OnWrongUsage();
    void listsAPortGivenByPath();
    void convertsOnStandardOutputOneResultALine();
    void downloadOfAFileLongerThanTheBufferTellsWhatTheHeaderAnnounced_data();
    void downloadOfAFileLongerThanTheBufferTellsWhatTheHeaderAnnounced();
    void unansweredDisconnectFailsLiveAndOnlyWarnsAfterADownload_data();
    void unansweredDisconnectFailsLiveAndOnlyWarnsAfterADownload();
    void everySignalToStopEndsTheWorkLikeCtrlC_data();
    void everySignalToStopEndsTheWorkLikeCtrlC();
    void ctrlCWhileConnectingAbandonsTheConnection();
    void downloadTellsAFullDiskNamingTheFile();
    void outputFileIsLeftAsItWasWhenNoFileHeaderArrives_data();
    void outputFileIsLeftAsItWasWhenNoFileHeaderArrives();
    void downloadSaveStoresEachGroupOnceAndTellsTheSkipped();
    void downloadSaveStopsAtAFailedSaveAndTellsHowManyWereSaved();
    void linkLogStaysAsItWasOnARefusedStartAndAFailedWriteFails();
    void liveLeavesTheOutputAsItWasUntilItsFirstGroup_data();
    void liveLeavesTheOutputAsItWasUntilItsFirstGroup();
    void liveOnAFullDiskKeepsWholeRowsAndFails();
};

void TestCliE2e::downloadsTheFileWithTheInstrumentsValuesCodesAndDates()
{
    const QStringList file {"--records", "20", "--seed", "17"};
    const QList<DumpedGroup> dumped = DumpSimulatedFile(file);
    QCOMPARE(dumped.size(), 20);
    Sim sim(file);
    QVERIFY(!sim.portPath.isEmpty());

    const CliRun r = runCli({"download", "--port", sim.portPath, kReplyInterval});
    QCOMPARE(r.status, 0);
    // Standard error is no terminal here: no progress lines.
    QVERIFY2(!r.err.contains("Record"), qPrintable(r.err));
    const QList<QStringList> table = rows(r.out);
    QCOMPARE(groupNumbers(table), oneTo(20));

    int row = 0;
    for (int g = 0; g < dumped.size(); ++g) {
        const DumpedGroup &d = dumped[g];
        const int mode = d.HS == 7 ? 1 : 0;
        const QString date = QDate(d.Year, d.Month, d.Day).toString(Qt::ISODate);
        for (int k = 1; k <= d.Count; ++k, ++row) {
            const QStringList &f = table[row];
            // The 13 columns of the conditions, readings and statistics, then the five of the
            // identification, empty for a download that is not saved.
            QCOMPARE(f.size(), 18);
            QCOMPARE(f.mid(13), QStringList(5, QString()));
            QCOMPARE(f[0].toInt(), g + 1);
            QCOMPARE(f[1].toInt(), k);
            QCOMPARE(f[2], date);
            QCOMPARE(f[3], name(DevName(d.Dev)));
            QCOMPARE(f[4], name(DirName(d.Dir)));
            QCOMPARE(f[5], name(MaterialName(mode, d.Mat)));
            // The group's scale, or HL where this PC lacks the curve's coefficients.
            QVERIFY2(f[6] == name(HSName(d.HS)) || f[6] == "HL", qPrintable(f[6]));
            QCOMPARE(f[7],
                     QStringLiteral("%1.%2").arg(d.Tenths[k - 1] / 10).arg(d.Tenths[k - 1] % 10));
        }
    }
    QCOMPARE(row, table.size());
    // Record 0 (the header) and the 20 records, then the disconnect.
    const QStringList log = sim.log();
    QCOMPARE(log.size(), 1 + 21 + 1);
    QCOMPARE(log.first(), kConnectRequest);
    QCOMPARE(log.last(), kDisconnectRequest);
}

void TestCliE2e::writesTheGroupsBeforeAPulledCableAndFails()
{
    // Frames sent: the connect reply, the file header, records 1 to 11; record 12 never comes.
    Sim sim({"--records", "20", "--hangup-after", "13"});
    const CliRun r
            = runCli({"download", "--port", sim.portPath, "--out", sim.outPath(), kReplyInterval});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.contains("11 of 20"), qPrintable(r.err));
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(groupNumbers(rows(out.readAll())), oneTo(11));
}

void TestCliE2e::logsEveryFrameWithItsTaskAndThePortsLoss()
{
    // The connect reply, the file header and records 1 and 2 come; then the cable is pulled.
    Sim sim({"--records", "5", "--hangup-after", "4"});
    const QString logPath = sim.dir.filePath(QStringLiteral("link.log"));
    const CliRun r = runCli({"download", "--port", sim.portPath, "--out", sim.outPath(),
                             "--log-link", logPath, kReplyInterval});
    QCOMPARE(r.status, 1);
    QFile file(logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Every line: the time to the millisecond, the task, the event and its frame or words.
    const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{"
                                                 "3}\\S* (ct\\w+) +([a-z-]+)(?: +(.*))?$"));
    QStringList sent;
    QStringList events;
    for (const QString &text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        events << m.captured(2) + QLatin1Char(' ') + m.captured(1);
        if (m.captured(2) == QLatin1String("sent") || m.captured(2) == QLatin1String("resent"))
            sent << m.captured(3);
    }
    // What the instrument received is what the log says was sent, in order; the request for
    // record 3 went out as the line went away.
    const QStringList received = sim.log();
    QCOMPARE(sent.mid(0, received.size()), received);
    QCOMPARE(sent.last(), QStringLiteral(":5106010300F0"));
    const qsizetype opened = events.indexOf(QStringLiteral("opened ctIdle"));
    QVERIFY(opened >= 0);
    QCOMPARE(events.mid(opened, 4), QStringList({"opened ctIdle", "sent ctConnect",
                                                 "received ctConnect", "sent ctDownload"}));
    QCOMPARE(events.count(QStringLiteral("received ctDownload")), 3);
    QVERIFY2(events.contains(QStringLiteral("lost ctDownload")), qPrintable(lines.join('\n')));
    QCOMPARE(events.last(), QStringLiteral("closed ctIdle"));

    // A log that cannot be written stops the command before the instrument is asked.
    Sim quiet({"--records", "5"});
    const CliRun refused = runCli({"download", "--port", quiet.portPath, "--log-link",
                                   quiet.dir.filePath(QStringLiteral("no/such/folder/link.log")),
                                   kReplyInterval});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("cannot write the link log")),
             qPrintable(refused.err));
    QVERIFY(quiet.log().isEmpty());
}

void TestCliE2e::capturesLiveGroupsThenStopsAndDisconnects()
{
    // Direction 0, 5 impacts, Steel, HV, probe D.
    Sim sim({"--conditions", "0,5,0,1,0", "--live-interval", "60"});
    const CliRun r = runCli({"live", "--port", sim.portPath, "--count", "3", kReplyInterval});
    QCOMPARE(r.status, 0);
    const QList<QStringList> table = rows(r.out);
    QCOMPARE(groupNumbers(table), oneTo(3));
    QCOMPARE(table.size(), 15);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const QStringList &f : table)
        QCOMPARE(f.mid(2, 5), QStringList({today, "D", "Down", "Steel", "HV"}));

    const QStringList log = sim.log();
    QVERIFY(log.size() >= 5);
    QCOMPARE(log.mid(0, 3), QStringList({kConnectRequest, kReadSettingRequest, kStartRequest}));
    QCOMPARE(log.mid(log.size() - 2), QStringList({kStopRequest, kDisconnectRequest}));
}

void TestCliE2e::stopsAndDisconnectsOnSigint()
{
    Sim sim({"--live-interval", "50"});
    QProcess cli;
    startCli(cli, {"live", "--port", sim.portPath, "--out", sim.outPath(), kReplyInterval});
    // Wait for a group on file, then Ctrl-C.
    QVERIFY(QTest::qWaitFor(
            [&] {
                QFile out(sim.outPath());
                return out.open(QIODevice::ReadOnly) && out.readAll().count("\r\n") > 1;
            },
            kWaitMs));
    ::kill(pid_t(cli.processId()), SIGINT);
    const CliRun r = finishCli(cli);
    QCOMPARE(r.status, 0);

    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QList<int> groups = groupNumbers(rows(out.readAll()));
    QVERIFY(!groups.isEmpty());
    QCOMPARE(groups, oneTo(int(groups.size())));
    const QStringList log = sim.log();
    QCOMPARE(log.mid(log.size() - 2), QStringList({kStopRequest, kDisconnectRequest}));
}

void TestCliE2e::failsWhenNoInstrumentAnswers()
{
    Sim sim({"--silent", "A"});
    const CliRun r = runCli({"download", "--port", sim.portPath, kReplyInterval});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("No instrument detected at the specified port"), qPrintable(r.err));
    QCOMPARE(r.out, (kHeader + "\r\n").toUtf8());
    QCOMPARE(sim.log(), QStringList({kConnectRequest, kConnectRequest, kConnectRequest}));
}

void TestCliE2e::checksTheOutputFileBeforeAskingTheInstrument()
{
    Sim sim(QStringList {});
    const QString out = sim.dir.filePath(QStringLiteral("no-such-folder/groups.csv"));
    const CliRun r = runCli({"download", "--port", sim.portPath, "--out", out, kReplyInterval});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(out), qPrintable(r.err));
    QCOMPARE(sim.log(), QStringList());
}

void TestCliE2e::exitsWithStatus2OnWrongUsage()
{
    const CliRun r = runCli({"live", "--count", "3"});
    QCOMPARE(r.status, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.contains("--port"), qPrintable(r.err));
}

void TestCliE2e::listsAPortGivenByPath()
{
    Sim sim(QStringList {});
    const CliRun r = runCli({"ports", sim.portPath});
    QCOMPARE(r.status, 0);
    // Name, description, USB ids, busy or free: the simulator's end of the line is free.
    QStringList listed;
    for (const QString &line : QString::fromUtf8(r.out).split('\n')) {
        const QStringList columns = line.split('\t');
        if (columns.first() == sim.portPath)
            listed = columns;
    }
    QCOMPARE(listed.size(), 4);
    QCOMPARE(listed[2], QString());
    QCOMPARE(listed[3], QStringLiteral("free"));
}

void TestCliE2e::convertsOnStandardOutputOneResultALine()
{
    // Curve 3 (probe D, Steel, HRC) at its lower end and at its upper end.
    const CliRun r = runCli(
            {"convert", "--probe", "D", "--material", "Steel", "--scale", "HRC", "510", "890"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QByteArray("20.00229\n68.36678\n"));
    QCOMPARE(r.err, QString());
}

void TestCliE2e::downloadOfAFileLongerThanTheBufferTellsWhatTheHeaderAnnounced_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("1600") << 1600;
    QTest::newRow("65,535") << 65535;
}

void TestCliE2e::downloadOfAFileLongerThanTheBufferTellsWhatTheHeaderAnnounced()
{
    QFETCH(int, records);
    Sim sim({"--records", QString::number(records), "--values", "1"});
    const CliRun r
            = runCli({"download", "--port", sim.portPath, "--out", sim.outPath(), kReplyInterval});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Download incomplete: 1500 of %1 records received; "
                                           "the buffer holds 1500.\n")
                                    .arg(records)),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(
                     QStringLiteral("%1 groups were left in the instrument").arg(records - 1500)),
             qPrintable(r.err));
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(groupNumbers(rows(out.readAll())), oneTo(1500));
}

void TestCliE2e::unansweredDisconnectFailsLiveAndOnlyWarnsAfterADownload_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("told");
    QTest::newRow("live") << QStringList {"live", "--count", "1"} << 1
                          << "quorval-cli: The instrument did not answer the disconnect request.\n";
    QTest::newRow("download") << QStringList {"download"} << 0
                              << "quorval-cli: Warning: the instrument did not answer the "
                                 "disconnect request; the file was downloaded in full.\n";
}

void TestCliE2e::unansweredDisconnectFailsLiveAndOnlyWarnsAfterADownload()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, told);
    Sim sim({"--records", "3", "--silent", "B", "--live-interval", "50"});
    const CliRun r = runCli(
            arguments
            + QStringList {"--port", sim.portPath, "--out", sim.outPath(), kReplyInterval});
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.endsWith(told), qPrintable(r.err));
    // Sent three times, never answered: the simulated instrument logs the last of them as it
    // reads it, which may be after the program has ended.
    QTRY_COMPARE_WITH_TIMEOUT(
            sim.log().mid(sim.log().size() - 3),
            QStringList({kDisconnectRequest, kDisconnectRequest, kDisconnectRequest}), kWaitMs);
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY(!groupNumbers(rows(out.readAll())).isEmpty());
}

void TestCliE2e::everySignalToStopEndsTheWorkLikeCtrlC_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("status");
    QTest::newRow("download, SIGINT") << "download" << int(SIGINT) << 1;
    QTest::newRow("download, SIGHUP") << "download" << int(SIGHUP) << 1;
    QTest::newRow("download, SIGQUIT") << "download" << int(SIGQUIT) << 1;
    QTest::newRow("live, SIGHUP") << "live" << int(SIGHUP) << 0;
    QTest::newRow("live, SIGQUIT") << "live" << int(SIGQUIT) << 0;
    QTest::newRow("download, SIGUSR1") << "download" << int(SIGUSR1) << 1;
    QTest::newRow("download, SIGUSR2") << "download" << int(SIGUSR2) << 1;
    QTest::newRow("live, SIGUSR1") << "live" << int(SIGUSR1) << 0;
}

void TestCliE2e::everySignalToStopEndsTheWorkLikeCtrlC()
{
    QFETCH(QString, command);
    QFETCH(int, signal);
    QFETCH(int, status);
    // A download's records written in pieces 10 ms apart: it takes seconds, long enough to be
    // interrupted in the middle.
    Sim sim(command == "download"
                    ? QStringList {"--records", "40", "--values", "5", "--chunks", "4:10"}
                    : QStringList {"--live-interval", "50"});
    QProcess cli;
    startCli(cli, {command, "--port", sim.portPath, "--out", sim.outPath(), kReplyInterval});
    const QString recordRequest = QStringLiteral(":5106010300F0");
    if (command == "download") {
        // Records 1 to 3 asked for: the download is under way.
        QVERIFY(QTest::qWaitFor([&] { return sim.log().contains(recordRequest); }, kWaitMs));
    } else {
        QVERIFY(QTest::qWaitFor(
                [&] {
                    QFile out(sim.outPath());
                    return out.open(QIODevice::ReadOnly) && out.readAll().count("\r\n") > 1;
                },
                kWaitMs));
    }
    ::kill(pid_t(cli.processId()), signal);
    const CliRun r = finishCli(cli);
    QCOMPARE(r.status, status);

    // What was received is on file.
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QList<int> groups = groupNumbers(rows(out.readAll()));
    QVERIFY(!groups.isEmpty());
    QCOMPARE(groups, oneTo(int(groups.size())));
    if (command == "download") {
        // The disconnect request goes out in place of the next record's, and nothing waits
        // for its answer (how it leaves the port is the serial adapter's part).
        QVERIFY2(r.err.contains(QStringLiteral("Interrupted: %1 of 40 records received.")
                                        .arg(groups.size())),
                 qPrintable(r.err));
        return;
    }
    // Live transmission switched off, then the dialogue ended.
    const QStringList log = sim.log();
    QCOMPARE(log.mid(log.size() - 2), QStringList({kStopRequest, kDisconnectRequest}));
}

void TestCliE2e::ctrlCWhileConnectingAbandonsTheConnection()
{
    // The instrument never answers; the reply timer keeps its 5 s, so nothing is sent again
    // while the test looks.
    Sim sim({"--silent", "A"});
    QProcess cli;
    startCli(cli, {"download", "--port", sim.portPath});
    QVERIFY(QTest::qWaitFor([&] { return sim.log() == QStringList {kConnectRequest}; }, kWaitMs));
    ::kill(pid_t(cli.processId()), SIGINT);
    const CliRun r = finishCli(cli);
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, QStringLiteral("quorval-cli: Interrupted while connecting: the connection was "
                                   "abandoned.\n"));
    QCOMPARE(sim.log(), QStringList {kConnectRequest});
}

void TestCliE2e::downloadTellsAFullDiskNamingTheFile()
{
    Sim sim({"--records", "5"});
    const CliRun r
            = runCli({"download", "--port", sim.portPath, "--out", "/dev/full", kReplyInterval});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains("quorval-cli: writing to /dev/full failed: No space left on device\n"),
             qPrintable(r.err));
    // The device is a device still.
    QVERIFY(QFileInfo("/dev/full").exists() && !QFileInfo("/dev/full").isFile());
    QCOMPARE(sim.log().last(), kDisconnectRequest);
}

void TestCliE2e::outputFileIsLeftAsItWasWhenNoFileHeaderArrives_data()
{
    QTest::addColumn<QStringList>("simulator"); // empty: no instrument on the port
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("leftAsItWas");
    QTest::newRow("no such port") << QStringList() << "" << true;
    QTest::newRow("no answer") << QStringList {"--silent", "A"}
                               << "No instrument detected at the specified port" << true;
    QTest::newRow("no file header")
            << QStringList {"--silent", "Q"}
            << "Download incomplete: the file header did not arrive." << true;
    QTest::newRow("an empty file: the header row")
            << QStringList {"--records", "0"} << "No data file is stored in the instrument"
            << false;
}

void TestCliE2e::outputFileIsLeftAsItWasWhenNoFileHeaderArrives()
{
    QFETCH(QStringList, simulator);
    QFETCH(QString, told);
    QFETCH(bool, leftAsItWas);
    Sim sim(simulator.isEmpty() ? QStringList {"--records", "1"} : simulator);
    const QString port = simulator.isEmpty() ? sim.dir.filePath("ttyNone") : sim.portPath;
    const QByteArray before = "an older download\r\n";
    {
        QFile out(sim.outPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(before);
    }
    const CliRun r = runCli({"download", "--port", port, "--out", sim.outPath(), kReplyInterval});
    QVERIFY2(r.err.contains(told), qPrintable(r.err));
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    if (leftAsItWas) {
        QCOMPARE(r.status, 1);
        QCOMPARE(out.readAll(), before);
    } else {
        QCOMPARE(r.status, 0);
        QCOMPARE(out.readAll(), (kHeader + "\r\n").toUtf8());
    }
    // Nothing left beside it.
    QCOMPARE(QDir(sim.dir.path()).entryList({"groups.csv*"}, QDir::Files | QDir::Hidden),
             QStringList {"groups.csv"});
}

void TestCliE2e::downloadSaveStoresEachGroupOnceAndTellsTheSkipped()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QV.mdb");
    // The instrument keeps its file: the second pull brings the first 20 groups again and 5
    // measured since. The fields given are as long as they may be.
    const QString part(64, 'P');
    const QString note(500, 'n');
    const QStringList first {"4711-B", "H2231", "", "K. Müller", ""};
    const QStringList second {part, "", "", "", note};
    {
        Sim sim({"--records", "20", "--seed", "17"});
        const CliRun r
                = runCli({"download", "--port", sim.portPath, "--save", "--db", db, "--part",
                          "4711-B", "--lot", "H2231", "--operator", "K. Müller", kReplyInterval});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("20 groups saved into ") && r.err.contains(", 0 stored already"),
                 qPrintable(r.err));
        QCOMPARE(groupNumbers(rows(r.out)), oneTo(20));
    }
    {
        Sim sim({"--records", "25", "--seed", "17"});
        const CliRun r = runCli({"download", "--port", sim.portPath, "--save", "--db", db, "--part",
                                 part, "--note", note, kReplyInterval});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.err.contains("5 groups saved into ") && r.err.contains(", 20 stored already"),
                 qPrintable(r.err));
        // The whole file is written, each group with the identification it is stored with:
        // the 20 skipped with the first pull's, the 5 new ones with the one given.
        const QList<QStringList> table = rows(r.out);
        QCOMPARE(groupNumbers(table), oneTo(25));
        for (const QStringList &f : table)
            QCOMPARE(f.mid(13), f[0].toInt() <= 20 ? first : second);
        QCOMPARE(sim.log().last(), kDisconnectRequest);
    }
    // Stored once each: the 20 of the first pull with its identification, the 5 new ones with
    // the second's.
    const CliRun stored = runCli({"export", "--db", db});
    QCOMPARE(stored.status, 0);
    const QList<QStringList> table = rows(stored.out);
    QCOMPARE(groupNumbers(table), oneTo(25));
    const QList<DumpedGroup> dumped = DumpSimulatedFile({"--records", "25", "--seed", "17"});
    QCOMPARE(dumped.size(), 25);
    int row = 0;
    for (int g = 0; g < dumped.size(); ++g) {
        for (int k = 1; k <= dumped[g].Count; ++k, ++row) {
            const QStringList &f = table[row];
            QCOMPARE(f[0].toInt(), g + 1);
            QCOMPARE(f[7], QStringLiteral("%1.%2")
                                   .arg(dumped[g].Tenths[k - 1] / 10)
                                   .arg(dumped[g].Tenths[k - 1] % 10));
            QCOMPARE(f.mid(13), g < 20 ? first : second);
        }
    }
    QCOMPARE(row, table.size());
}

void TestCliE2e::downloadSaveStopsAtAFailedSaveAndTellsHowManyWereSaved()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("QV.mdb");
    {
        // Made by the program, with its first two groups.
        Sim sim({"--records", "2", "--seed", "17"});
        const CliRun r = runCli({"download", "--port", sim.portPath, "--save", "--db", db, "--out",
                                 "/dev/null", kReplyInterval});
        QCOMPARE(r.status, 0);
    }
    {
        // From the fifth group stored on, the file takes no more (as a full disk would).
        QSqlDatabase sql = QSqlDatabase::addDatabase("QSQLITE", "fault");
        sql.setDatabaseName(db);
        QVERIFY(sql.open());
        QSqlQuery q(sql);
        QVERIFY(q.exec("CREATE TRIGGER [FullAfterFour] BEFORE INSERT ON [Group] WHEN (SELECT "
                       "count(*) FROM [Group]) >= 4 BEGIN SELECT RAISE(ABORT, 'the disk is "
                       "full'); END"));
        q.finish();
        sql.close();
    }
    QSqlDatabase::removeDatabase("fault");
    Sim sim({"--records", "20", "--seed", "17"});
    const QString out = dir.filePath("groups.csv");
    const CliRun r = runCli({"download", "--port", sim.portPath, "--save", "--db", db, "--out", out,
                             kReplyInterval});
    QCOMPARE(r.status, 1);
    // Groups 1 and 2 stored already, 3 and 4 saved, 5 failed: the saving stopped there.
    QVERIFY2(r.err.contains("saving group 5 into ") && r.err.contains("the disk is full"),
             qPrintable(r.err));
    QVERIFY2(r.err.contains("2 of 20 groups saved, 2 stored already and skipped"),
             qPrintable(r.err));
    // The CSV is complete all the same.
    QFile csv(out);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(groupNumbers(rows(csv.readAll())), oneTo(20));
    const CliRun stored = runCli({"export", "--db", db});
    QCOMPARE(stored.status, 0);
    QCOMPARE(groupNumbers(rows(stored.out)), oneTo(4));
}

void TestCliE2e::linkLogStaysAsItWasOnARefusedStartAndAFailedWriteFails()
{
    // A start refused for its output never reaches the log: the old one stays, nothing beside.
    Sim sim({"--records", "2"});
    const QString logPath = sim.dir.filePath(QStringLiteral("link.log"));
    const QByteArray before = "an older log\n";
    {
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(before);
    }
    const CliRun refused = runCli({"download", "--port", sim.portPath, "--out",
                                   sim.dir.filePath(QStringLiteral("no-such-folder/groups.csv")),
                                   "--log-link", logPath, kReplyInterval});
    QCOMPARE(refused.status, 1);
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), before);
    QCOMPARE(QDir(sim.dir.path()).entryList({"link.log*"}, QDir::Files | QDir::Hidden),
             QStringList {"link.log"});
    QCOMPARE(sim.log(), QStringList());

    // A log that cannot be written is told, the download goes on and the command fails at its
    // end.
    const CliRun full = runCli({"download", "--port", sim.portPath, "--out", sim.outPath(),
                                "--log-link", "/dev/full", kReplyInterval});
    QCOMPARE(full.status, 1);
    QVERIFY2(full.err.contains(QStringLiteral(
                     "quorval-cli: writing the link log /dev/full failed: No space left on "
                     "device\n")),
             qPrintable(full.err));
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(groupNumbers(rows(out.readAll())), oneTo(2));
}

void TestCliE2e::liveLeavesTheOutputAsItWasUntilItsFirstGroup_data()
{
    QTest::addColumn<QStringList>("simulator"); // empty: no instrument on the port
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("groups"); // 0: the old file as it was
    QTest::newRow("no such port") << QStringList() << 1 << 0;
    QTest::newRow("no answer") << QStringList {"--silent", "A"} << 1 << 0;
    QTest::newRow("two groups take its place") << QStringList {"--live-interval", "50"} << 0 << 2;
}

void TestCliE2e::liveLeavesTheOutputAsItWasUntilItsFirstGroup()
{
    QFETCH(QStringList, simulator);
    QFETCH(int, status);
    QFETCH(int, groups);
    Sim sim(simulator.isEmpty() ? QStringList {"--records", "1"} : simulator);
    const QString port = simulator.isEmpty() ? sim.dir.filePath("ttyNone") : sim.portPath;
    const QByteArray before = "an older capture\r\n";
    {
        QFile out(sim.outPath());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(before);
    }
    const CliRun r = runCli(
            {"live", "--port", port, "--out", sim.outPath(), "--count", "2", kReplyInterval});
    QCOMPARE(r.status, status);
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    if (groups == 0)
        QCOMPARE(out.readAll(), before);
    else
        QCOMPARE(groupNumbers(rows(out.readAll())), oneTo(groups));
    // Nothing left beside it.
    QCOMPARE(QDir(sim.dir.path()).entryList({"groups.csv*"}, QDir::Files | QDir::Hidden),
             QStringList {"groups.csv"});
}

void TestCliE2e::liveOnAFullDiskKeepsWholeRowsAndFails()
{
    // The disk fills up at 3000 bytes: the process may write no file larger, and a write past
    // it stops short and then fails (SIGXFSZ ignored, so the write fails instead of killing).
    constexpr rlim_t kDiskBytes = 3000;
    Sim sim({"--conditions", "0,5,0,1,0", "--live-interval", "20"});
    QProcess cli;
    cli.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {kDiskBytes, kDiskBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    startCli(cli, {"live", "--port", sim.portPath, "--out", sim.outPath(), kReplyInterval});
    const CliRun r = finishCli(cli);
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("writing to %1 failed: ").arg(sim.outPath())),
             qPrintable(r.err));
    QFile out(sim.outPath());
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray csv = out.readAll();
    QVERIFY(csv.size() <= qsizetype(kDiskBytes));
    // Only whole rows: the file ends at a row's end, and every group has its 5.
    QVERIFY2(csv.endsWith("\r\n"), csv.right(80).constData());
    const QList<QStringList> table = rows(csv);
    const QList<int> groups = groupNumbers(table);
    QVERIFY(groups.size() >= 2);
    QCOMPARE(groups, oneTo(int(groups.size())));
    QCOMPARE(table.size(), groups.size() * 5);
    for (const QStringList &fields : table)
        QCOMPARE(fields.size(), kHeader.count(',') + 1);
    const QStringList log = sim.log();
    QCOMPARE(log.mid(log.size() - 2), QStringList({kStopRequest, kDisconnectRequest}));
}

QTEST_GUILESS_MAIN(TestCliE2e)
#include "tst_cli_e2e.moc"
