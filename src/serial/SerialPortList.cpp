// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialPortList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// The device path of a port name, as the port opens it: a name without a path is a device in
// /dev.
QString systemLocationOf(const QString &name)
{
#ifdef Q_OS_UNIX
    if (!name.contains(QLatin1Char('/')))
        return QStringLiteral("/dev/") + name;
#endif
    return name;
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

bool MayUseSerialDevice(const QString &systemLocation)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(systemLocation).constData(), R_OK | W_OK) == 0;
#else
    Q_UNUSED(systemLocation);
    return true;
#endif
}

QString SerialPathProblem(const QString &path)
{
#ifdef Q_OS_UNIX
    // The device itself, through any links to it (/dev/serial/by-id/...).
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QCoreApplication::translate("SerialPortList", "it does not exist");
    if (S_ISCHR(status.st_mode))
        return {};
    if (S_ISREG(status.st_mode))
        return QCoreApplication::translate("SerialPortList", "it is a regular file");
    if (S_ISDIR(status.st_mode))
        return QCoreApplication::translate("SerialPortList", "it is a directory");
    return QCoreApplication::translate("SerialPortList", "it is not a character device");
#else
    return QFileInfo::exists(path)
                   ? QString()
                   : QCoreApplication::translate("SerialPortList", "it does not exist");
#endif
}

bool IsSerialPortBusy(const QString &name, const SerialAccessCheck &mayUse)
{
    // Without access an open fails with the same error as for a port another program holds.
    if (mayUse && !mayUse(systemLocationOf(name)))
        return false;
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

QList<SerialPortEntry> ListSerialPorts(const QStringList &extraPaths,
                                       const SerialAccessCheck &mayUse)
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
        // Only a device can be a port: a file or a folder given by mistake is not offered.
        if (path.isEmpty() || !SerialPathProblem(path).isEmpty())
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

    for (SerialPortEntry &entry : entries) {
        const QString location = entry.systemLocation.isEmpty() ? systemLocationOf(entry.name)
                                                                : entry.systemLocation;
        entry.noAccess = mayUse && !mayUse(location);
        // A device this user may not open cannot be probed: the open would fail as for a
        // port another program holds.
        entry.busy = !entry.noAccess && IsSerialPortBusy(entry.name, {});
    }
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
