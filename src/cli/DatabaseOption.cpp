#include "DatabaseOption.h"

#include <MeasurementDb.h>
#include <OutputFile.h>

QString DatabaseOptionHelp(const QString &option)
{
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
    const QString given = text.isEmpty() ? QString::fromLatin1(kDatabaseFileName) : text;
    if (!ParseDatabaseLocation(given, location, error)) {
        done = line.usageError(io, error);
        return nullptr;
    }
    return CreateStore(location);
}

bool IsDatabaseFile(const DatabaseLocation &location, const QString &path)
{
    return !location.isServer() && !path.isEmpty() && path != QLatin1String("-")
           && IsSameFile(path, location.path);
}
