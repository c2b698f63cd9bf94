#include "SerialPortList.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// One run of a name: either all digits or none.
QStringView nextRun(QStringView s, qsizetype from)
{
    const bool digits = s[from].isDigit();
    qsizetype end = from + 1;
    while (end < s.size() && s[end].isDigit() == digits)
        ++end;
    return s.mid(from, end - from);
}

// Compares two runs of digits by value, however long they are.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a[0] == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b[0] == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView ra = nextRun(a, i);
        const QStringView rb = nextRun(b, j);
        const bool da = ra[0].isDigit();
        const bool db = rb[0].isDigit();
        int c = 0;
        if (da && db)
            c = compareNumbers(ra, rb);
        else
            c = ra.compare(rb, Qt::CaseInsensitive);
        if (c != 0)
            return c;
        i += ra.size();
        j += rb.size();
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

bool SerialPortNameLess(const QString &a, const QString &b)
{
    const int c = naturalCompare(a, b);
    if (c != 0)
        return c < 0;
    // Names equal in natural order ("COM02", "com2") still need a fixed order.
    return a < b;
}

bool IsSerialPortBusy(const QString &name)
{
    QSerialPort probe;
    probe.setPortName(name);
    if (probe.open(QIODevice::ReadWrite)) {
        probe.close();
        return false;
    }
    // Qt opens a port exclusively and keeps a lock file: a port held by another program
    // refuses with PermissionError. The error code tells, never the message text.
    return probe.error() == QSerialPort::PermissionError;
}

QList<SerialPortEntry> ListSerialPorts(const QStringList &extraPaths)
{
    QList<SerialPortEntry> entries;
    QStringList seenLocations;

    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry;
        entry.name = info.portName();
        entry.systemLocation = info.systemLocation();
        entry.description = info.description();
        if (info.hasVendorIdentifier())
            entry.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            entry.productId = info.productIdentifier();
        entries.append(entry);
        seenLocations.append(entry.systemLocation);
    }

    for (const QString &path : extraPaths) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        const QString location = QFileInfo(path).absoluteFilePath();
        if (seenLocations.contains(location))
            continue;
        SerialPortEntry entry;
        // A full path opens as it is; the system never lists it under a short name.
        entry.name = location;
        entry.systemLocation = location;
        entries.append(entry);
        seenLocations.append(location);
    }

    std::sort(entries.begin(), entries.end(),
              [](const SerialPortEntry &a, const SerialPortEntry &b) {
                  return SerialPortNameLess(a.name, b.name);
              });

    for (SerialPortEntry &entry : entries)
        entry.busy = IsSerialPortBusy(entry.name);
    return entries;
}

QString UsbIdText(const SerialPortEntry &entry)
{
    if (!entry.vendorId || !entry.productId)
        return {};
    return QStringLiteral("%1:%2")
            .arg(*entry.vendorId, 4, 16, QLatin1Char('0'))
            .arg(*entry.productId, 4, 16, QLatin1Char('0'));
}
