// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliIo.h"

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

// Option parsing shared by the commands. Each command writes its own help text; the parser
// only reads the options.
class CommandLine
{
public:
    // `command` is the command's name ("convert"), `help` its full help text.
    CommandLine(const QString &command, const QString &help);

    QCommandLineParser &parser() { return m_parser; }

    // Parses the arguments that follow the command's name. Returns an exit status when the
    // command is done already: kExitOk after printing the help, kExitUsage after telling what
    // was wrong. Returns nothing when the command should run.
    std::optional<int> parse(const QStringList &arguments, CliIo &io);

    // Tells a usage error and how to get help; returns kExitUsage.
    int usageError(CliIo &io, const QString &text) const;

    // For a command that takes options only: an argument that is no option is a usage error
    // naming it (the exit status comes back); nothing when there is none.
    std::optional<int> refuseArguments(CliIo &io) const;

private:
    QString m_command;
    QString m_help;
    QCommandLineParser m_parser;
};

// A whole number in [min, max] from an option's text, or nothing.
std::optional<int> ParseWholeNumber(const QString &text, int min, int max);

// The hidden option of the commands that talk to the instrument: the reply timeout in
// milliseconds, for end-to-end tests that cannot wait 5 s for each missing reply.
inline constexpr char kReplyIntervalOption[] = "reply-interval-ms";
