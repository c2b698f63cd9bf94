// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cli.h"

#include "Commands.h"

#include <CurveSet.h>

#ifndef QUORVAL_VERSION
// Lets the file build without a version from the build system; --version then prints "unknown".
#define QUORVAL_VERSION "unknown"
#endif

namespace {

// %1 is the program name and %2 the per-user curve file path shown under --curves.
QString helpText()
{
    return CliText::tr(
                   "Usage: %1 COMMAND [OPTIONS]\n"
                   "\n"
                   "The command-line companion of Quorval, for the K4417 rebound hardness tester.\n"
                   "\n"
                   "Commands:\n"
                   "  ports     list the serial ports of this system\n"
                   "  convert   convert HL readings with the program's conversion curves\n"
                   "  download  download the instrument's measurement file as CSV\n"
                   "  live      capture groups as CSV while testing\n"
                   "  export    write the groups stored in the database as CSV or an Excel\n"
                   "            workbook\n"
                   "  report    write the lot report of the groups stored in the database as PDF\n"
                   "  copy      copy the groups of one database into another (a file or a\n"
                   "            PostgreSQL server)\n"
                   "  curves    list the conversion curves and where they come from, check a\n"
                   "            curve file, or fit a curve of your own to a comparison\n"
                   "  audit     check the audit trail of a database, or print it\n"
                   "\n"
                   "Options:\n"
                   "  --curves FILE  convert with the curve file FILE instead of the per-user\n"
                   "                 one (%2); may stand anywhere on the line\n"
                   "  --lang CODE    speak the language CODE: en (English) or zh_CN\n"
                   "                 (Simplified Chinese) instead of the system's\n"
                   "  --names CODE   name the probe, direction, material and scale in the CSV\n"
                   "                 in en (the default) or zh_CN; the header stays English\n"
                   "  -h, --help     show this help\n"
                   "  --version      show the program's version\n"
                   "\n"
                   "Run '%1 COMMAND --help' for the options of a command.\n"
                   "Exit status: 0 success, 1 failure, 2 wrong usage.\n")
            .arg(kProgramName, DefaultCurveFilePath());
}

// Takes "--curves FILE" or "--curves=FILE" out of the arguments. Returns false when the option
// lacks its file.
bool takeCurvesOption(QStringList &arguments, CliIo &io)
{
    // Index 0 is the program name and is skipped. A lone "--" stops the search, so anything after
    // it is left in place. When --curves is given twice, the last one wins.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--"))
            break;
        if (a.startsWith(QLatin1String("--curves="))) {
            // Nine is the length of "--curves=". "--curves=" with nothing after it gives an empty
            // name, which is refused below.
            io.curveFile = a.mid(9);
            io.curveFileGiven = true;
            // Stepping i back makes the next pass look at the argument that slid into position i.
            arguments.removeAt(i--);
        } else if (a == QLatin1String("--curves")) {
            // A --curves with no argument after it has no file and is a usage error.
            if (i + 1 >= arguments.size())
                return false;
            io.curveFile = arguments[i + 1];
            io.curveFileGiven = true;
            arguments.remove(i, 2);
            --i;
        }
    }
    if (io.curveFileGiven && io.curveFile.isEmpty())
        return false;
    // Without --curves, the per-user file is used and curveFileGiven stays false. RunCli relies on
    // that flag to treat a missing file as no fault.
    if (!io.curveFileGiven)
        io.curveFile = DefaultCurveFilePath();
    return true;
}

// Takes "--names CODE" or "--names=CODE" out of the arguments. Returns false when the option
// lacks its value or names no language.
bool takeNamesOption(QStringList &arguments, CliIo &io, QString &value)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--"))
            break;
        if (a.startsWith(QLatin1String("--names="))) {
            value = a.mid(8);
            arguments.removeAt(i--);
        } else if (a == QLatin1String("--names")) {
            // A trailing --names yields an empty value. The min removes only the one argument that
            // exists, and the empty value then fails the language check, so the error shows ''.
            value = arguments.value(i + 1);
            arguments.remove(i, std::min<qsizetype>(2, arguments.size() - i));
            --i;
        } else {
            // Arguments that are not --names skip the language check below.
            continue;
        }
        if (value == QLatin1String("zh_CN"))
            io.names = TNameLanguage::Chinese;
        else if (value == QLatin1String("en"))
            io.names = TNameLanguage::English;
        else
            return false;
    }
    return true;
}

} // namespace

// Returns the first argument that is neither --curves or --names nor the value after one of them.
// For example, prog --curves f.csv report gives "report". When there is no such argument, the
// result is empty.
QString CliCommandName(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--curves") || a == QLatin1String("--names"))
            ++i;
        else if (!a.startsWith(QLatin1String("--curves="))
                 && !a.startsWith(QLatin1String("--names=")))
            return a;
    }
    return {};
}

bool CliCommandPaints(const QStringList &arguments)
{
    const QString command = CliCommandName(arguments);
    if (command == QLatin1String("report"))
        return true;
    // A curve installed from a comparison gets its record as a PDF.
    const qsizetype at = arguments.indexOf(command);
    return command == QLatin1String("curves") && arguments.value(at + 1) == QLatin1String("fit")
           && arguments.contains(QLatin1String("--install"));
}

int RunCli(const QStringList &givenArguments, CliIo &givenIo)
{
    // Works on copies, so the caller's io and argument list stay untouched by the option removal
    // and curve setup.
    CliIo io = givenIo;
    QStringList arguments = givenArguments;
    if (!takeCurvesOption(arguments, io)) {
        PrintError(io, CliText::tr("--curves needs the name of a curve file"));
        PrintError(io, CliText::tr("Try '%1 --help'.").arg(kProgramName));
        return kExitUsage;
    }
    QString names;
    if (!takeNamesOption(arguments, io, names)) {
        PrintError(io, CliText::tr("--names takes en or zh_CN, not '%1'").arg(names));
        PrintError(io, CliText::tr("Try '%1 --help'.").arg(kProgramName));
        return kExitUsage;
    }
    // Once the global options are gone, arguments[1] is the command and everything after it goes
    // to the command. When only the program name is left, command is empty and the error "no
    // command given" follows.
    const QStringList rest = arguments.mid(2);
    const QString command = arguments.value(1);

    // The commands that convert readings do so with the curve file installed on top of the
    // program's own curves; a faulty row is told and skipped, a missing per-user file is no
    // fault, a file named by --curves must be there.
    CurveSet curves;
    const QStringList converting {QStringLiteral("convert"), QStringLiteral("download"),
                                  QStringLiteral("live"), QStringLiteral("export"),
                                  QStringLiteral("report")};
    // The curves are loaded before dispatch. io.curves points at the local CurveSet, which stays
    // valid because every Run* call returns before RunCli does. Failing to install the curve file
    // ends the run with exit 1 before the command starts.
    if (converting.contains(command)) {
        int faults = 0;
        if (!InstallCurveFile(io, io.curveFile, io.curveFileGiven, curves, faults))
            return kExitFailure;
        io.curves = &curves;
    }
    // Only a --help in the command's place gets the global help. A --help after a command goes to
    // that command's own parser.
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
    if (command == QLatin1String("copy"))
        return RunCopy(rest, io);
    if (command == QLatin1String("audit"))
        return RunAudit(rest, io);
    if (command == QLatin1String("curves"))
        return RunCurves(rest, io);
    if (command == QLatin1String("report"))
        return RunReport(rest, io);

    if (command.isEmpty())
        PrintError(io, CliText::tr("no command given"));
    else
        PrintError(io, CliText::tr("unknown command '%1'").arg(command));
    PrintError(io, CliText::tr("Try '%1 --help'.").arg(kProgramName));
    return kExitUsage;
}
