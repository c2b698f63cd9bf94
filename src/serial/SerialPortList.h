#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One serial port the operator may choose in the port dialog.
struct SerialPortEntry
{
    QString name;                    // what the adapter opens: "COM17", "ttyUSB0", or a full path
    QString systemLocation;          // the device path ("/dev/ttyUSB0", "\\.\COM17")
    QString description;             // the driver's or the caller's description; may be empty
    std::optional<quint16> vendorId; // USB vendor and product, where known
    std::optional<quint16> productId;
    bool busy = false; // another program holds the port now
};

// Every port the system reports, whatever its number, plus the ports given by path (a
// pseudo-terminal such as the simulated instrument's, which the system never lists), each
// probed by an exclusive open. Sorted by name in natural order (COM2 before COM10); a path
// that does not exist is left out, one already listed is not repeated.
QList<SerialPortEntry> ListSerialPorts(const QStringList &extraPaths = {});

// True when an exclusive open of the port succeeds now. A port that vanished or cannot be
// opened for another reason than another program holding it counts as not busy; opening it
// will report why.
bool IsSerialPortBusy(const QString &name);

// Natural order of port names: runs of digits compare by value, the rest without regard to
// case, so "COM2" < "COM10" and "ttyUSB9" < "ttyUSB10".
bool SerialPortNameLess(const QString &a, const QString &b);

// "VID:PID" in four hex digits each ("0403:6001"), or empty when either is unknown.
QString UsbIdText(const SerialPortEntry &entry);
