// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"

#include <SerialPortList.h>

namespace {

// %1 is filled with the program's name.
QString portsHelp()
{
    return CliText::tr(
                   "Usage: %1 ports [PATH...]\n"
                   "\n"
                   "Lists the serial ports the system reports, one a line, in four columns\n"
                   "separated by tabs: the name to give to --port, the description, the USB\n"
                   "vendor:product ids (empty when unknown), and \"busy\" when another program\n"
                   "holds the port, \"no access\" when this user may not read and write the\n"
                   "device, else \"free\". Device paths given as arguments (such as a\n"
                   "pseudo-terminal, which the system never lists) are listed too; a path that\n"
                   "is no character device is named on standard error, and the exit status is\n"
                   "then 1.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help    show this help\n")
            .arg(kProgramName);
}

// Tabs and line breaks inside a field would break the columns.
QString field(QString text)
{
    // Each tab, carriage return and line feed becomes a space, so a description such as
    // "USB\tSerial" fills one column as "USB Serial".
    for (QChar &c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

} // namespace

int RunPorts(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("ports"), portsHelp());
    if (const auto done = line.parse(arguments, io))
        return *done;
    const QStringList paths = line.parser().positionalArguments();
    int status = kExitOk;
    // Every path is checked and told before the listing. A bad path sets the failure status but
    // does not stop the loop or the listing.
    for (const QString &path : paths) {
        const QString problem = SerialPathProblem(path);
        if (!problem.isEmpty()) {
            PrintError(io, CliText::tr("%1 is not a serial port: %2.").arg(path, problem));
            status = kExitFailure;
        }
    }
    QString text;
    // The paths given are passed along with the scan, so ports the system never lists can still
    // appear in the table.
    for (const SerialPortEntry &port : ListSerialPorts(paths)) {
        // A port this user cannot access is shown as "no access" even when it is also busy.
        const QString state = port.noAccess ? QStringLiteral("no access")
                              : port.busy   ? QStringLiteral("busy")
                                            : QStringLiteral("free");
        // Only the name and the description go through field(); the USB id text and the state are
        // put in as they are.
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                        .arg(field(port.name), field(port.description), UsbIdText(port), state);
    }
    // The table is printed in one piece after every port is collected. It is printed even when a
    // given path was refused, and then the failure status is returned.
    PrintOut(io, text);
    return status;
}
