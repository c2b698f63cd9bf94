// SPDX-License-Identifier: GPL-3.0-or-later
// The port list of the port dialog and the adapter's open, on pseudo-terminals.

#include <SerialPortAdapter.h>
#include <SerialPortList.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A pseudo-terminal for the duration of a test; its path opens like a serial port.
class Pty
{
public:
    // If openpty fails, the path stays empty, and tests check for that before using the port.
    Pty()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
    }
    // Both descriptors close when the test scope ends, so a pty lasts exactly as long as its
    // object.
    ~Pty()
    {
        if (m_master >= 0)
            close(m_master);
        if (m_slave >= 0)
            close(m_slave);
    }
    QString path() const { return m_path; }
    // Bytes written to the master are what a program reading the slave path receives, standing in
    // for an instrument on the line.
    int master() const { return m_master; }

private:
    // -1 marks a descriptor that openpty did not provide; the destructor closes only real ones.
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

// quorval-cli run to its end, optionally as the unprivileged user "nobody".
struct CliRun
{
    // Stays -1 when the program did not finish normally.
    int status = -1;
    QString out;
    QString err;
};

// Each run gets its own empty home, removed afterwards, so no earlier run's files are read.
CliRun runCli(const QStringList &arguments, bool asNobody = false)
{
    QProcess cli;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The unprivileged user cannot read root's home; the command reads its curve file there.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    cli.setProcessEnvironment(env);
    if (asNobody) {
        // Sets Qt's read, write and execute flags for owner, user, group and others, so the
        // dropped user can enter and write the temporary home.
        QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777));
        // setpriv switches the real and effective user and group to 65534 and drops supplementary
        // groups. Only the device's mode bits for others then decide access.
        cli.start(QStringLiteral("setpriv"),
                  QStringList {"--reuid=65534", "--regid=65534", "--clear-groups",
                               QStringLiteral(QUORVAL_CLI_PATH)}
                          + arguments);
    } else {
        cli.start(QStringLiteral(QUORVAL_CLI_PATH), arguments);
    }
    CliRun run;
    // A run that takes over 20 seconds, or crashes, comes back with status -1 and no output.
    if (!cli.waitForFinished(20000) || cli.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = cli.exitCode();
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

// The columns of the line of `ports` that lists name; empty when none does.
QStringList portsLine(const QString &out, const QString &name)
{
    // A trailing newline yields a last empty line. split still returns one column for it, so
    // first() is always defined.
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const QStringList columns = line.split(QLatin1Char('\t'));
        // The first column is the port name; the tests read the port's state from column 3.
        if (columns.first() == name)
            return columns;
    }
    return {};
}

// The returned pointer points into list and must not outlive it.
const SerialPortEntry *find(const QList<SerialPortEntry> &list, const QString &name)
{
    for (const SerialPortEntry &e : list) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

} // namespace

class TestSerialPorts : public QObject
{
    Q_OBJECT

private slots:
    void ordersNamesNaturally_data();
    void ordersNamesNaturally();
    void listsAPortGivenByPathOnceAndLeavesOutAMissingOne();
    void marksAPortHeldByAnotherProgramBusy();
    void reportsWhyAPortCannotBeOpened();
    void cutsFramesFromPiecesAndHandsThemOverInOrder();
    void listsOnlyCharacterDevicesGivenByPath_data();
    void listsOnlyCharacterDevicesGivenByPath();
    void marksADeviceWithoutAccessInsteadOfBusy();
    void namesEveryPathThatIsNoSerialPort_data();
    void namesEveryPathThatIsNoSerialPort();
    void listsAPortTheUserMayNotOpenAsNoAccess_data();
    void listsAPortTheUserMayNotOpenAsNoAccess();
};

void TestSerialPorts::ordersNamesNaturally_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Each row is a pair in the expected order: numbers compare by value rather than digit by
    // digit, case is ignored, and ttyS sorts before ttyUSB.
    QTest::newRow("COM2 before COM10") << "COM2"
                                       << "COM10";
    QTest::newRow("COM9 before COM17") << "COM9"
                                       << "COM17";
    QTest::newRow("COM16 before COM17") << "COM16"
                                        << "COM17";
    QTest::newRow("ttyUSB9 before ttyUSB10") << "ttyUSB9"
                                             << "ttyUSB10";
    QTest::newRow("ttyS before ttyUSB") << "ttyS3"
                                        << "ttyUSB0";
    QTest::newRow("case does not matter") << "com3"
                                          << "COM4";
    QTest::newRow("pts by number") << "/dev/pts/2"
                                   << "/dev/pts/11";
}

void TestSerialPorts::ordersNamesNaturally()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Checked both ways and against itself: a strict order, so sorting with it is well defined.
    QVERIFY(SerialPortNameLess(before, after));
    QVERIFY(!SerialPortNameLess(after, before));
    QVERIFY(!SerialPortNameLess(before, before));
}

void TestSerialPorts::listsAPortGivenByPathOnceAndLeavesOutAMissingOne()
{
    Pty a;
    Pty b;
    QVERIFY(!a.path().isEmpty() && !b.path().isEmpty());

    // Given out of order, with one pty listed twice and a path that does not exist.
    const QList<SerialPortEntry> list
            = ListSerialPorts({b.path(), a.path(), "/dev/no-such-port", a.path()});
    const SerialPortEntry *entry = find(list, a.path());
    QVERIFY(entry);
    QCOMPARE(entry->systemLocation, a.path());
    QVERIFY(!entry->busy);
    // A pty has no USB vendor id, so its id text is empty.
    QVERIFY(!entry->vendorId);
    QCOMPARE(UsbIdText(*entry), QString());
    QVERIFY(find(list, b.path()));
    QVERIFY(!find(list, "/dev/no-such-port"));

    int count = 0;
    for (const SerialPortEntry &e : list)
        count += e.name == a.path() ? 1 : 0;
    QCOMPARE(count, 1);
    // Each name must sort at or after the one before it.
    for (qsizetype k = 1; k < list.size(); ++k)
        QVERIFY(!SerialPortNameLess(list[k].name, list[k - 1].name));
}

void TestSerialPorts::marksAPortHeldByAnotherProgramBusy()
{
    Pty pty;
    SerialPortAdapter holder;
    // A second adapter in the same process holds the port.
    QVERIFY(holder.Open(pty.path().toStdString()).ok());

    const SerialPortEntry *entry = nullptr;
    const QList<SerialPortEntry> list = ListSerialPorts({pty.path()});
    entry = find(list, pty.path());
    QVERIFY(entry);
    QVERIFY(entry->busy);

    holder.Close();
    // Once released, the port is free again.
    QVERIFY(!IsSerialPortBusy(pty.path()));
}

void TestSerialPorts::reportsWhyAPortCannotBeOpened()
{
    SerialPortAdapter adapter;
    // A missing path reports NotFound with a reason, leaves the adapter closed and gives no output
    // room.
    PortOpenResult missing = adapter.Open("/dev/no-such-port");
    QCOMPARE(missing.Error, PortOpenError::NotFound);
    QVERIFY(!missing.Reason.empty());
    QVERIFY(!adapter.isOpen());
    QCOMPARE(adapter.OutputFree(), std::size_t(0));

    Pty pty;
    SerialPortAdapter holder;
    QVERIFY(holder.Open(pty.path().toStdString()).ok());
    // A port held by another adapter is reported as PermissionDenied, not as not found.
    PortOpenResult held = adapter.Open(pty.path().toStdString());
    QCOMPARE(held.Error, PortOpenError::PermissionDenied);
    QVERIFY(!held.Reason.empty());
    QVERIFY(!adapter.isOpen());
}

void TestSerialPorts::cutsFramesFromPiecesAndHandsThemOverInOrder()
{
    Pty pty;
    SerialPortAdapter adapter;
    QSignalSpy frames(&adapter, &SerialPortAdapter::frameReceived);
    QSignalSpy rx(&adapter, &SerialPortAdapter::rxActivity);
    QVERIFY(adapter.Open(pty.path().toStdString()).ok());
    // Right after opening, the whole output buffer is free.
    QCOMPARE(adapter.OutputFree(), SerialPortAdapter::kOutputBufferSize);

    // The noise before the first ':' is dropped. The first frame, "410C4B441702011042", is
    // assembled across three pieces without its ':' and line end. A stray byte after that line end
    // is skipped before ":4304000590".
    const QByteArray pieces[]
            = {"noise\r\n:41", "0C4B4417020110", "42\r", "\n\x01:4304", "000590\r\n"};
    for (const QByteArray &piece : pieces) {
        QCOMPARE(write(pty.master(), piece.constData(), size_t(piece.size())), piece.size());
        // Each piece on its own read, as a slow line delivers it.
        QTRY_VERIFY(!rx.isEmpty());
        // Cleared so the next wait sees only the next piece's read.
        rx.clear();
    }
    QTRY_COMPARE(frames.count(), 2);
    QCOMPARE(frames[0][0].toByteArray(), QByteArray("410C4B441702011042"));
    QCOMPARE(frames[1][0].toByteArray(), QByteArray("4304000590"));

    // A frame cut off by a close is not completed by what comes after the next open.
    QVERIFY(write(pty.master(), ":4100", 5) == 5);
    QTRY_VERIFY(!rx.isEmpty());
    adapter.Close();
    QVERIFY(adapter.Open(pty.path().toStdString()).ok());
    // 13 bytes: the 4 of "C5\r\n", the tail of the cut frame, then the 9 of ":4200C6\r\n".
    QVERIFY(write(pty.master(), "C5\r\n:4200C6\r\n", 13) == 13);
    // Waits for a third frame, then demands exactly three: the "C5" tail must not have made a
    // frame of its own.
    QTRY_VERIFY(frames.count() >= 3);
    QCOMPARE(frames.count(), 3);
    QCOMPARE(frames[2][0].toByteArray(), QByteArray("4200C6"));
}

void TestSerialPorts::listsOnlyCharacterDevicesGivenByPath_data()
{
    // Each kind of path, paired with the reason SerialPathProblem gives for it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    QTest::newRow("regular file") << "file"
                                  << "it is a regular file";
    QTest::newRow("directory") << "directory"
                               << "it is a directory";
    QTest::newRow("missing path") << "missing"
                                  << "it does not exist";
    QTest::newRow("fifo") << "fifo"
                          << "it is not a character device";
    // A symbolic link is judged by its target.
    QTest::newRow("link to a regular file") << "link"
                                            << "it is a regular file";
}

void TestSerialPorts::listsOnlyCharacterDevicesGivenByPath()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("port"));
    // Builds "port" as the row's kind. For a link, "port" points to a regular file named "target";
    // for "missing", nothing is made.
    if (kind == "file" || kind == "link") {
        QFile file(kind == "file" ? path : dir.filePath(QStringLiteral("target")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "link")
            QVERIFY(QFile::link(file.fileName(), path));
    } else if (kind == "directory") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("port")));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    Pty pty;
    QCOMPARE(SerialPathProblem(path), problem);
    // A pty is a character device, so SerialPathProblem reports no problem for it.
    QCOMPARE(SerialPathProblem(pty.path()), QString());

    // The rejected path is dropped from the list, while the device beside it is still listed.
    const QList<SerialPortEntry> list = ListSerialPorts({path, pty.path()});
    QVERIFY(!find(list, path));
    QVERIFY(find(list, pty.path()));
}

void TestSerialPorts::marksADeviceWithoutAccessInsteadOfBusy()
{
    Pty refused;
    Pty allowed;
    // An access check that refuses only the first pty.
    const SerialAccessCheck mayUse = [&](const QString &location) {
        return location != refused.path();
    };
    const QList<SerialPortEntry> list = ListSerialPorts({refused.path(), allowed.path()}, mayUse);
    const SerialPortEntry *entry = find(list, refused.path());
    QVERIFY(entry);
    // A port this user may not use is listed as noAccess, not as busy.
    QVERIFY(entry->noAccess);
    QVERIFY(!entry->busy);
    entry = find(list, allowed.path());
    QVERIFY(entry);
    QVERIFY(!entry->noAccess);
    QVERIFY(!entry->busy);
    // With the same check, IsSerialPortBusy does not call the refused port busy either.
    QVERIFY(!IsSerialPortBusy(refused.path(), mayUse));

    // Held by another program, a port this user may use stays busy.
    SerialPortAdapter holder;
    QVERIFY(holder.Open(allowed.path().toStdString()).ok());
    const QList<SerialPortEntry> held = ListSerialPorts({allowed.path()}, mayUse);
    entry = find(held, allowed.path());
    QVERIFY(entry);
    QVERIFY(entry->busy);
    QVERIFY(!entry->noAccess);
}

void TestSerialPorts::namesEveryPathThatIsNoSerialPort_data()
{
    // The exact stderr text, ending with its newline.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("a regular file")
            << "/etc/passwd"
            << "quorval-cli: /etc/passwd is not a serial port: it is a regular file.\n";
    QTest::newRow("a directory") << "/etc"
                                 << "quorval-cli: /etc is not a serial port: it is a directory.\n";
    QTest::newRow("a missing path")
            << "/dev/no-such-port"
            << "quorval-cli: /dev/no-such-port is not a serial port: it does not exist.\n";
}

void TestSerialPorts::namesEveryPathThatIsNoSerialPort()
{
    QFETCH(QString, path);
    QFETCH(QString, message);
    Pty pty;
    // One bad path beside a pty gives exit status 1 and the message, yet the pty is still listed
    // as free in column 3.
    const CliRun run = runCli({"ports", path, pty.path()});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, message);
    QVERIFY2(portsLine(run.out, path).isEmpty(), qPrintable(run.out));
    QCOMPARE(portsLine(run.out, pty.path()).value(3), QStringLiteral("free"));

    // With only valid ports, the run exits 0 and writes nothing to stderr.
    const CliRun device = runCli({"ports", pty.path()});
    QCOMPARE(device.status, 0);
    QCOMPARE(device.err, QString());
}

void TestSerialPorts::listsAPortTheUserMayNotOpenAsNoAccess_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("state");
    // A terminal's own mode: its owner reads and writes, the tty group writes.
    QTest::newRow("owner only") << 0620 << "no access";
    // Readable and writable by everyone, so the unprivileged user sees the port as free.
    QTest::newRow("everyone") << 0666 << "free";
}

void TestSerialPorts::listsAPortTheUserMayNotOpenAsNoAccess()
{
    QFETCH(int, mode);
    QFETCH(QString, state);
    // Only the superuser can start the tool as another user through setpriv.
    if (geteuid() != 0)
        QSKIP("dropping to another user needs the superuser, who may open every device");
    Pty pty;
    // The pty belongs to the running user, so the mode's bits for others decide what user 65534
    // may do: 0620 grants it nothing, 0666 read and write.
    QCOMPARE(chmod(QFile::encodeName(pty.path()).constData(), mode_t(mode)), 0);

    const CliRun run = runCli({"ports", pty.path()}, true);
    // If the run fails, its error output is printed.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(portsLine(run.out, pty.path()).value(3), state);

    // The superuser may open it whatever its mode.
    const CliRun root = runCli({"ports", pty.path()});
    QCOMPARE(portsLine(root.out, pty.path()).value(3), QStringLiteral("free"));
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
