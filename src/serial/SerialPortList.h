// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One serial port the operator may choose in the port dialog.
struct SerialPortEntry
{
    QString name;                    // what the adapter opens: "COM17", "ttyUSB0", or a full path
    QString systemLocation;          // the device path ("/dev/ttyUSB0", "\\.\COM17")
    QString description;             // the driver's or the caller's description; may be empty
    std::optional<quint16> vendorId; // USB vendor and product, where known
    std::optional<quint16> productId;
    bool busy = false;     // another program holds the port now
    bool noAccess = false; // this user may not read and write the device (never busy then)
};

// Whether this user may read and write the device at a path. The system's rule by default;
// tests give their own, since the superuser may open every device.
using SerialAccessCheck = std::function<bool(const QString &systemLocation)>;
bool MayUseSerialDevice(const QString &systemLocation);

// Every port the system reports, whatever its number, plus the ports given by path (a
// pseudo-terminal such as the simulated instrument's, which the system never lists). Each is
// checked for access and, when this user may use it, probed by an exclusive open. Sorted by
// name in natural order (COM2 before COM10); a path that is no serial port (SerialPathProblem)
// is left out, one already listed is not repeated.
QList<SerialPortEntry> ListSerialPorts(const QStringList &extraPaths = {},
                                       const SerialAccessCheck &mayUse = MayUseSerialDevice);

// Why a path given as a serial port is none, in the words of the run: "it does not exist", "it
// is a regular file", "it is a directory", "it is not a character device"; empty when it is a
// character device.
QString SerialPathProblem(const QString &path);

// True when another program holds the port now: an exclusive open fails for that reason. A
// port that vanished, that this user may not use, or that cannot be opened for another
// reason counts as not busy; opening it will report why.
bool IsSerialPortBusy(const QString &name, const SerialAccessCheck &mayUse = MayUseSerialDevice);

// Natural order of port names: runs of digits compare by value, the rest without regard to
// case, so "COM2" < "COM10" and "ttyUSB9" < "ttyUSB10".
bool SerialPortNameLess(const QString &a, const QString &b);

// "VID:PID" in four hex digits each ("0403:6001"), or empty when either is unknown.
QString UsbIdText(const SerialPortEntry &entry);
