// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"

#include <MeasurementStore.h>
#include <Records.h>

#include <QCommandLineParser>

#include <optional>

// The options of the lab records: the identification `download --save` stores with the groups
// (--part, --lot, --location, --operator, --note) and the filters of `export` (--since,
// --until, --probe, --material, --scale, --text), with their checks. A value that does not fit
// is a usage error naming its option.

void AddIdentificationOptions(QCommandLineParser &parser);
// The identification given; `given` tells whether any option was. Returns an exit status
// after a usage error: a value longer than its field, or a line break or other control
// character in a one-line field.
std::optional<int> ReadIdentificationOptions(CommandLine &line, CliIo &io, TGroupInfo &info,
                                             bool &given);

void AddFilterOptions(QCommandLineParser &parser);
// The filter given. Returns an exit status after a usage error: a date that is not an ISO
// date (yyyy-MM-dd), --since after --until, a probe, material or scale that names no code,
// a control character in the text.
std::optional<int> ReadFilterOptions(CommandLine &line, CliIo &io, GroupFilter &filter);

// A date as the options take it: yyyy-MM-dd, a real day; nothing for anything else.
std::optional<QDate> ParseOptionDate(const QString &text);

// The help lines of the options, for the commands' help texts.
QString IdentificationOptionsHelp();
QString FilterOptionsHelp();
