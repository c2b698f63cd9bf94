// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "DatabaseOption.h"
#include "Output.h"
#include "RecordOptions.h"

#include <CsvExport.h>
#include <MeasurementDb.h>
#include <OutputFile.h>
#include <OutputFileSystem.h>
#include <Workbook.h>

namespace {

QString exportHelp()
{
    return CliText::tr(
                   "Usage: %1 export [--db LOCATION] [--format csv|xlsx] [--out FILE] [FILTERS]\n"
                   "\n"
                   "Writes every group stored in the measurement database, or those the filters\n"
                   "take, as CSV (RFC 4180, UTF-8), one row per reading, numbered by the group's\n"
                   "number in the database (GID), in the order of those numbers, as they are\n"
                   "read, each with the part, lot, location, operator and note stored with it.\n"
                   "The database is only read: it is never created, changed or rolled back. A\n"
                   "group that cannot be read (a number that is not whole or that two groups\n"
                   "share, a date or a value that is not one) is named on standard error and\n"
                   "left out; the others are written and the exit status is 1.\n"
                   "\n"
                   "Options:\n"
                   "%2"
                   "  --format FORMAT\n"
                   "                csv (the default) or xlsx: an Excel workbook with the same\n"
                   "                rows on its sheet \"Readings\" (numbers as numbers, dates as\n"
                   "                dates), a row per group on \"Groups\" and the lot's figures\n"
                   "                and charts per scale on \"Statistics\"; it needs --out FILE\n"
                   "  --out FILE    write the CSV into FILE instead of standard output: a file\n"
                   "                is replaced once it is complete, a device, a FIFO or a\n"
                   "                terminal written directly; never the database itself. A\n"
                   "                workbook goes only into a file, replaced once it is complete\n"
                   "  -h, --help    show this help\n"
                   "\n"
                   "Filters (a group is written when it meets every filter given; dates both\n"
                   "inclusive; an unknown probe, material or scale or a date that is no ISO\n"
                   "date exits with status 2):\n"
                   "%3"
                   "\n"
                   "%4")
            .arg(kProgramName, DatabaseOptionHelp(), FilterOptionsHelp(), DatabaseLocationHelp());
}

// A workbook needs a file it can seek in and replace whole: a terminal, a device or a FIFO
// gets none. Told before anything is read; nothing when the path may take a workbook.
std::optional<int> refuseWorkbookTarget(const CommandLine &line, CliIo &io, const QString &out)
{
    if (out.isEmpty() || out == QLatin1String("-"))
        return line.usageError(io, CliText::tr("--format xlsx needs --out FILE: a workbook is "
                                               "written into a file, never to standard output"));
    OutputFileSystem::Kind kind = OutputFileSystem::Kind::Missing;
    QString error;
    if (OutputFileSystem::LookAt(out, kind, error) && kind == OutputFileSystem::Kind::Direct)
        return line.usageError(io, CliText::tr("--out %1 is a character device, a FIFO or a "
                                               "terminal: a workbook is written only into a "
                                               "file")
                                           .arg(out));
    return std::nullopt;
}

// The stored groups the filter takes as an Excel workbook into outPath, read in one pass as
// the CSV's are; the file takes the old one's place once complete, after the damage check of
// a reading of every group.
int exportWorkbook(CliIo &io, MeasurementStore &db, const GroupFilter &filter,
                   const QString &database, const QString &outPath)
{
    WorkbookOptions options;
    options.Curves = &Curves(io);
    options.Names = io.names;
    options.Title = CliText::tr("Groups of %1").arg(database);
    WorkbookWriter workbook(outPath, options);
    if (!workbook.open()) {
        PrintError(io, CliText::tr("cannot write %1: %2").arg(outPath, workbook.errorString()));
        return kExitFailure;
    }
    int leftOut = 0;
    bool written = true;
    const bool read = db.readAllGroups(
            filter,
            [&](const ExportedGroup &group) {
                const TDataGroup &record = group.Group.Record;
                if (group.Group.StoredValues > record.Count)
                    PrintError(io, CliText::tr("group %1 holds %2 values; the first %3 are written")
                                           .arg(group.GID)
                                           .arg(group.Group.StoredValues)
                                           .arg(record.Count));
                written = workbook.addGroup(group.GID, record, group.Group.Info);
                return written;
            },
            [&](const UnreadableGroup &group) {
                ++leftOut;
                PrintError(io,
                           CliText::tr("group %1 is left out: %2").arg(group.GID, group.Reason));
            });
    if (!read && written) {
        PrintError(io, CliText::tr("cannot read %1: %2").arg(database, db.errorText()));
        workbook.discard();
        return kExitFailure;
    }
    db.close();
    if (!written || !workbook.commit()) {
        PrintError(io,
                   CliText::tr("writing to %1 failed: %2").arg(outPath, workbook.errorString()));
        return kExitFailure;
    }
    if (leftOut > 0) {
        PrintError(io, CliText::tr("%1 group(s) left out; the other %2 are written")
                               .arg(leftOut)
                               .arg(workbook.groups()));
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

int RunExport(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("export"), exportHelp());
    QCommandLineParser &p = line.parser();
    p.addOption(QCommandLineOption("db", QString(), "LOCATION"));
    p.addOption(QCommandLineOption("out", QString(), "FILE"));
    p.addOption(QCommandLineOption("format", QString(), "FORMAT", QStringLiteral("csv")));
    AddFilterOptions(p);
    if (const auto done = line.parse(arguments, io))
        return *done;
    if (const auto done = line.refuseArguments(io))
        return *done;
    const QString format = p.value("format");
    if (format != QLatin1String("csv") && format != QLatin1String("xlsx"))
        return line.usageError(io,
                               CliText::tr("--format takes csv or xlsx, not \"%1\"").arg(format));
    const bool workbook = format == QLatin1String("xlsx");
    if (workbook) {
        if (const auto done = refuseWorkbookTarget(line, io, p.value("out")))
            return *done;
    }
    GroupFilter filter;
    if (const auto done = ReadFilterOptions(line, io, filter))
        return *done;
    DatabaseLocation location;
    std::optional<int> refused;
    // Only read: the database is never created, changed or rolled back.
    const auto store = StoreToRead(line, io, p.value("db"), p.value("out"), location, refused);
    if (!store)
        return *refused;
    MeasurementStore &db = *store;
    const QString path = location.text();
    const QString outPath = p.value("out");
    if (workbook)
        return exportWorkbook(io, db, filter, path, outPath);
    Output out(io, outPath, Output::Mode::WholeFile);
    if (!out.open())
        return kExitFailure;
    // A reader of a stream (standard output, a FIFO, a device) takes every row that reaches it
    // as good: an export of every group checks the whole file for damage before its first
    // row. A file is checked once all is read, before it takes the old one's place. An export
    // that a filter narrows reads only its groups and never waits for the whole file.
    if (filter.isEmpty() && !out.isWholeFile() && !db.checkForDamage()) {
        PrintError(io, CliText::tr("cannot read %1: %2").arg(path, db.errorText()));
        out.discard();
        return kExitFailure;
    }

    // The CSV goes out in pieces as the groups are read: memory stays flat whatever the
    // number of groups, and the first rows are written at once.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string csv = CsvHeaderRow();
    bool first = true;
    int leftOut = 0;
    qint64 written = 0;
    const bool read = db.readAllGroups(
            filter,
            [&](const ExportedGroup &group) {
                const TDataGroup &record = group.Group.Record;
                if (group.Group.StoredValues > record.Count)
                    PrintError(io, CliText::tr("group %1 holds %2 values; the first %3 are written")
                                           .arg(group.GID)
                                           .arg(group.Group.StoredValues)
                                           .arg(record.Count));
                csv += CsvGroupRows(group.GID, record, Curves(io), group.Group.Info, io.names);
                ++written;
                if (first || csv.size() >= kPiece) {
                    first = false;
                    if (!out.write(csv))
                        return false;
                    csv.clear();
                }
                return true;
            },
            [&](const UnreadableGroup &group) {
                ++leftOut;
                PrintError(io,
                           CliText::tr("group %1 is left out: %2").arg(group.GID, group.Reason));
            });
    if (!read) {
        PrintError(io, CliText::tr("cannot read %1: %2").arg(path, db.errorText()));
        out.discard();
        return kExitFailure;
    }
    db.close();
    if (out.failed() || !out.write(csv) || !out.close())
        return kExitFailure;
    if (leftOut > 0) {
        PrintError(io, CliText::tr("%1 group(s) left out; the other %2 are written")
                               .arg(leftOut)
                               .arg(written));
        return kExitFailure;
    }
    return kExitOk;
}
