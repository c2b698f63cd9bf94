#include "CommandLine.h"
#include "Commands.h"
#include "Output.h"

#include <CsvExport.h>
#include <MeasurementDb.h>

#include <QFileInfo>

#include <algorithm>

namespace {

QString exportHelp()
{
    return QStringLiteral(
                   "Usage: %1 export [--db FILE] [--out FILE]\n"
                   "\n"
                   "Writes every group stored in the measurement database as CSV (RFC 4180,\n"
                   "UTF-8), one row per reading, numbered by the group's number in the database\n"
                   "(GID), in the order of those numbers. The database is only read.\n"
                   "\n"
                   "Options:\n"
                   "  --db FILE     the database file (default: %2 in the current directory)\n"
                   "  --out FILE    write the CSV into FILE instead of standard output\n"
                   "  -h, --help    show this help\n")
            .arg(kProgramName, kDatabaseFileName);
}

} // namespace

int RunExport(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("export"), exportHelp());
    QCommandLineParser &p = line.parser();
    p.addOption(QCommandLineOption("db", QString(), "FILE"));
    p.addOption(QCommandLineOption("out", QString(), "FILE"));
    if (const auto done = line.parse(arguments, io))
        return *done;
    if (!p.positionalArguments().isEmpty())
        return line.usageError(
                io,
                QStringLiteral("unexpected argument '%1'").arg(p.positionalArguments().first()));
    const QString path = p.isSet("db") ? p.value("db") : QString(kDatabaseFileName);

    // Opening creates a missing database; an export must not leave an empty file behind.
    if (!QFileInfo(path).isFile()) {
        PrintError(io, QStringLiteral("no database file %1").arg(path));
        return kExitFailure;
    }
    MeasurementDb db(path);
    const MeasurementDb::OpenResult opened = db.open();
    if (opened != MeasurementDb::OpenResult::Opened) {
        PrintError(io, QStringLiteral("cannot read %1: %2").arg(path, db.errorText()));
        return kExitFailure;
    }
    QList<StoredGroup> rows;
    if (!db.listGroups(rows)) {
        PrintError(io, QStringLiteral("cannot read %1: %2").arg(path, db.errorText()));
        return kExitFailure;
    }
    std::sort(rows.begin(), rows.end(),
              [](const StoredGroup &a, const StoredGroup &b) { return a.GID < b.GID; });

    std::string csv = CsvHeaderRow();
    for (const StoredGroup &row : rows) {
        LoadedGroup group;
        if (!db.loadGroup(row.GID, group)) {
            PrintError(io, QStringLiteral("cannot read group %1 of %2: %3")
                                   .arg(row.GID)
                                   .arg(path, db.errorText()));
            return kExitFailure;
        }
        if (group.StoredValues > group.Record.Count)
            PrintError(io, QStringLiteral("group %1 holds %2 values; the first %3 are written")
                                   .arg(row.GID)
                                   .arg(group.StoredValues)
                                   .arg(group.Record.Count));
        csv += CsvGroupRows(row.GID, group.Record, Curves(io));
    }
    db.close();

    Output out(io, p.value("out"), Output::Mode::WholeFile);
    if (!out.open() || !out.write(csv) || !out.close())
        return kExitFailure;
    return kExitOk;
}
