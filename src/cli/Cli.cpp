#include "Cli.h"

#include "Commands.h"

#ifndef QUORVAL_VERSION
#define QUORVAL_VERSION "unknown"
#endif

namespace {

QString helpText()
{
    return QStringLiteral(
                   "Usage: %1 COMMAND [OPTIONS]\n"
                   "\n"
                   "The command-line companion of Quorval, for the K4417 rebound hardness tester.\n"
                   "\n"
                   "Commands:\n"
                   "  ports     list the serial ports of this system\n"
                   "  convert   convert HL readings with the program's conversion curves\n"
                   "  download  download the instrument's measurement file as CSV\n"
                   "  live      capture groups as CSV while testing\n"
                   "  export    write the groups stored in the database as CSV\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help     show this help\n"
                   "  --version      show the program's version\n"
                   "\n"
                   "Run '%1 COMMAND --help' for the options of a command.\n"
                   "Exit status: 0 success, 1 failure, 2 wrong usage.\n")
            .arg(kProgramName);
}

} // namespace

int RunCli(const QStringList &arguments, CliIo &io)
{
    const QStringList rest = arguments.mid(2);
    const QString command = arguments.value(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        PrintOut(io, helpText());
        return kExitOk;
    }
    if (command == QLatin1String("--version")) {
        PrintOut(io, QStringLiteral("%1 %2\n").arg(kProgramName, QUORVAL_VERSION));
        return kExitOk;
    }
    if (command == QLatin1String("ports"))
        return RunPorts(rest, io);
    if (command == QLatin1String("convert"))
        return RunConvert(rest, io);
    if (command == QLatin1String("download"))
        return RunDownload(rest, io);
    if (command == QLatin1String("live"))
        return RunLive(rest, io);
    if (command == QLatin1String("export"))
        return RunExport(rest, io);

    if (command.isEmpty())
        PrintError(io, QStringLiteral("no command given"));
    else
        PrintError(io, QStringLiteral("unknown command '%1'").arg(command));
    PrintError(io, QStringLiteral("Try '%1 --help'.").arg(kProgramName));
    return kExitUsage;
}
