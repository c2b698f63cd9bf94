// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CommandLine.h"

#include <DatabaseLocation.h>
#include <MeasurementStore.h>

#include <QString>

#include <memory>
#include <optional>

// The help line of --db LOCATION, the same for every command that takes it.
QString DatabaseOptionHelp(const QString &option = QStringLiteral("--db LOCATION"));

// The help paragraph on what a database location is: a file or a server's URL, and where the
// password goes.
QString DatabaseLocationHelp();

// The store at the location an option names (a file path or a postgresql:// URL; the default
// when text is empty: QV.mdb in the current directory), not yet opened. A location refused
// (a faulty URL, a password in it) is a usage error: the exit status comes back, nothing else.
// No command asks for a password: libpq takes it from PGPASSWORD or ~/.pgpass, and a server
// that needs one that neither gives fails with that reason.
std::unique_ptr<MeasurementStore> StoreForOption(const CommandLine &line, CliIo &io,
                                                 const QString &text, DatabaseLocation &location,
                                                 std::optional<int> &done);

// The store at the location an option names, opened only to read (never created, changed or
// rolled back), for a command that writes outPath. A location refused (usage), an outPath
// that may not be written (the database file itself, the curve file, a file holding an SQLite
// database: usage, checked before the store is opened) and a store that cannot be read are
// told and end the command with the status in `done`.
std::unique_ptr<MeasurementStore> StoreToRead(const CommandLine &line, CliIo &io,
                                              const QString &text, const QString &outPath,
                                              DatabaseLocation &location, std::optional<int> &done);

// The database file of a location; empty for a server.
QString DatabaseFile(const DatabaseLocation &location);
