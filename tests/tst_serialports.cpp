// The port list of the port dialog and the adapter's open, on pseudo-terminals.

#include <SerialPortAdapter.h>
#include <SerialPortList.h>

#include <QSignalSpy>
#include <QTest>

#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal for the duration of a test; its path opens like a serial port.
class Pty
{
public:
    Pty()
    {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        if (m_master >= 0)
            close(m_master);
        if (m_slave >= 0)
            close(m_slave);
    }
    QString path() const { return m_path; }
    int master() const { return m_master; }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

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
};

void TestSerialPorts::ordersNamesNaturally_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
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
    QVERIFY(SerialPortNameLess(before, after));
    QVERIFY(!SerialPortNameLess(after, before));
    QVERIFY(!SerialPortNameLess(before, before));
}

void TestSerialPorts::listsAPortGivenByPathOnceAndLeavesOutAMissingOne()
{
    Pty a;
    Pty b;
    QVERIFY(!a.path().isEmpty() && !b.path().isEmpty());

    const QList<SerialPortEntry> list
            = ListSerialPorts({b.path(), a.path(), "/dev/no-such-port", a.path()});
    const SerialPortEntry *entry = find(list, a.path());
    QVERIFY(entry);
    QCOMPARE(entry->systemLocation, a.path());
    QVERIFY(!entry->busy);
    QVERIFY(!entry->vendorId);
    QCOMPARE(UsbIdText(*entry), QString());
    QVERIFY(find(list, b.path()));
    QVERIFY(!find(list, "/dev/no-such-port"));

    int count = 0;
    for (const SerialPortEntry &e : list)
        count += e.name == a.path() ? 1 : 0;
    QCOMPARE(count, 1);
    for (qsizetype k = 1; k < list.size(); ++k)
        QVERIFY(!SerialPortNameLess(list[k].name, list[k - 1].name));
}

void TestSerialPorts::marksAPortHeldByAnotherProgramBusy()
{
    Pty pty;
    SerialPortAdapter holder;
    QVERIFY(holder.Open(pty.path().toStdString()).ok());

    const SerialPortEntry *entry = nullptr;
    const QList<SerialPortEntry> list = ListSerialPorts({pty.path()});
    entry = find(list, pty.path());
    QVERIFY(entry);
    QVERIFY(entry->busy);

    holder.Close();
    QVERIFY(!IsSerialPortBusy(pty.path()));
}

void TestSerialPorts::reportsWhyAPortCannotBeOpened()
{
    SerialPortAdapter adapter;
    PortOpenResult missing = adapter.Open("/dev/no-such-port");
    QCOMPARE(missing.Error, PortOpenError::NotFound);
    QVERIFY(!missing.Reason.empty());
    QVERIFY(!adapter.isOpen());
    QCOMPARE(adapter.OutputFree(), std::size_t(0));

    Pty pty;
    SerialPortAdapter holder;
    QVERIFY(holder.Open(pty.path().toStdString()).ok());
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
    QCOMPARE(adapter.OutputFree(), SerialPortAdapter::kOutputBufferSize);

    const QByteArray pieces[]
            = {"noise\r\n:41", "0C4B4417020110", "42\r", "\n\x01:4304", "000590\r\n"};
    for (const QByteArray &piece : pieces) {
        QCOMPARE(write(pty.master(), piece.constData(), size_t(piece.size())), piece.size());
        // Each piece on its own read, as a slow line delivers it.
        QTRY_VERIFY(!rx.isEmpty());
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
    QVERIFY(write(pty.master(), "C5\r\n:4200C6\r\n", 13) == 13);
    QTRY_VERIFY(frames.count() >= 3);
    QCOMPARE(frames.count(), 3);
    QCOMPARE(frames[2][0].toByteArray(), QByteArray("4200C6"));
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
