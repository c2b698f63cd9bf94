// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

CommandLine::CommandLine(const QString &command, const QString &help)
    : m_command(command)
    , m_help(help)
{
    // Every command gets -h and --help; parse() tests it by its long name.
    m_parser.addOption(QCommandLineOption(QStringList {"h", "help"}));
}

std::optional<int> CommandLine::parse(const QStringList &arguments, CliIo &io)
{
    // QCommandLineParser skips the first argument, the program's name.
    QStringList withName = arguments;
    // The parser drops this first entry, so the command's own first argument is still read; the
    // entry joins program and command names, as in "quorval-cli convert".
    withName.prepend(QString(kProgramName) + ' ' + m_command);
    if (!m_parser.parse(withName))
        return usageError(io, m_parser.errorText());
    // Help comes first once parsing succeeds: it is printed even if stray arguments were given, as
    // those are only checked by refuseArguments().
    if (m_parser.isSet("help")) {
        PrintOut(io, m_help);
        return kExitOk;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::refuseArguments(CliIo &io) const
{
    const QStringList arguments = m_parser.positionalArguments();
    if (arguments.isEmpty())
        return std::nullopt;
    // Only the first stray argument is named.
    return usageError(io, CliText::tr("unexpected argument '%1'").arg(arguments.first()));
}

int CommandLine::usageError(CliIo &io, const QString &text) const
{
    PrintError(io, QStringLiteral("%1: %2").arg(m_command, text));
    PrintError(io, CliText::tr("Try '%1 %2 --help'.").arg(kProgramName, m_command));
    return kExitUsage;
}

std::optional<int> ParseWholeNumber(const QString &text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // Text that is no base-10 integer, or lies outside the inclusive bounds, gives nothing: with
    // max 9, "9" is taken and "12" refused.
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}
