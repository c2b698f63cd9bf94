#include "CommandLine.h"
#include "Commands.h"

#include <SerialPortList.h>

namespace {

QString portsHelp()
{
    return QStringLiteral(
                   "Usage: %1 ports [PATH...]\n"
                   "\n"
                   "Lists the serial ports the system reports, one a line, in four columns\n"
                   "separated by tabs: the name to give to --port, the description, the USB\n"
                   "vendor:product ids (empty when unknown), and \"busy\" when another program\n"
                   "holds the port, else \"free\". Device paths given as arguments (such as a\n"
                   "pseudo-terminal, which the system never lists) are listed too when they "
                   "exist.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help    show this help\n")
            .arg(kProgramName);
}

// Tabs and line breaks inside a field would break the columns.
QString field(QString text)
{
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
    QString text;
    for (const SerialPortEntry &port : ListSerialPorts(line.parser().positionalArguments())) {
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                        .arg(field(port.name), field(port.description), UsbIdText(port),
                             port.busy ? QStringLiteral("busy") : QStringLiteral("free"));
    }
    PrintOut(io, text);
    return kExitOk;
}
