// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseOption.h"

#include "Output.h"

#include <MeasurementDb.h>
#include <OutputFile.h>
#include <SettingsStore.h>
#include <UserFiles.h>

QString DatabaseOptionHelp(const QString &option)
{
    // The option is padded to 13 characters and then a space, so continuation lines line up at
    // column 16. "--db LOCATION" is exactly 13 characters and gets no padding.
    return CliText::tr("  %1 the database: a file (default: %2 in the current\n"
                       "                directory) or a server's postgresql:// URL\n")
            .arg(option.leftJustified(13), QLatin1String(kDatabaseFileName));
}

QString DatabaseLocationHelp()
{
    return CliText::tr("A database location is a file path or a PostgreSQL server's URL:\n"
                       "  postgresql://USER@HOST[:PORT]/DBNAME[?sslmode=MODE]\n"
                       "  postgresql://USER@/DBNAME?host=/FOLDER     (the server's Unix socket)\n"
                       "The password never goes into the URL: it is taken from the environment\n"
                       "variable PGPASSWORD or from the file ~/.pgpass. No command asks for it.\n");
}

std::unique_ptr<MeasurementStore> StoreForOption(const CommandLine &line, CliIo &io,
                                                 const QString &text, DatabaseLocation &location,
                                                 std::optional<int> &done)
{
    QString error;
    // An empty or missing --db value means the database file in the current directory.
    const QString given = text.isEmpty() ? QString::fromLatin1(kDatabaseFileName) : text;
    // A location that cannot be parsed sets done to the usage error's status and returns no store.
    if (!ParseDatabaseLocation(given, location, error)) {
        done = line.usageError(io, error);
        return nullptr;
    }
    // A file store gets no deadline; only a server store is given one.
    if (!location.isServer())
        return CreateStore(location);
    // How long a server may leave a call unanswered: the window's setting, only read here.
    const SettingsStore settings(SettingsFilePath(), SettingsStore::Access::ReadOnly);
    return CreateStore(location, ServerDeadlineMs(settings));
}

std::unique_ptr<MeasurementStore> StoreToRead(const CommandLine &line, CliIo &io,
                                              const QString &text, const QString &outPath,
                                              DatabaseLocation &location, std::optional<int> &done)
{
    // A refused location already set done, so it is passed on unchanged.
    auto store = StoreForOption(line, io, text, location, done);
    if (!store)
        return nullptr;
    // Checked before the database is opened, so that a refused run touches nothing.
    if ((done = RefuseCollidingFiles(line, io, {outPath}, DatabaseFile(location))))
        return nullptr;
    // A store that cannot be opened ends the command with status 1. The reason names the location
    // as the user gave it.
    if (store->openToRead() != MeasurementStore::OpenResult::Opened) {
        PrintError(io, CliText::tr("cannot read %1: %2").arg(location.text(), store->errorText()));
        done = kExitFailure;
        return nullptr;
    }
    return store;
}

QString DatabaseFile(const DatabaseLocation &location)
{
    // A server has no file to collide with, so the path is empty.
    return location.isServer() ? QString() : location.path;
}
