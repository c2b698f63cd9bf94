// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuditCommand.h"
#include "CommandLine.h"
#include "Commands.h"
#include "DatabaseOption.h"

namespace {

QString copyHelp()
{
    return CliText::tr(
                   "Usage: %1 copy --from LOCATION --to LOCATION\n"
                   "\n"
                   "Copies every group of one measurement database into another: a station's\n"
                   "QV.mdb into the lab's server, or back. Each copied group gets the next\n"
                   "number of the target and keeps its part, lot, location, operator, note,\n"
                   "record number and the time it was first saved at. A group stored in the\n"
                   "target already (the same probe, direction, material, scale, date and\n"
                   "readings, and the same record number where it has one) is skipped; the\n"
                   "counts of groups copied and skipped are told on standard error.\n"
                   "\n"
                   "Each group is copied in a transaction of its own, which looks for it in the\n"
                   "target and stores it under the target's lock: a copy that is interrupted\n"
                   "leaves whole groups only and can be run again, and two copies at once never\n"
                   "store a group twice. The source is only read. A group that cannot be read,\n"
                   "or that the target refuses (a text it cannot hold, a time that is no time),\n"
                   "is named and left out, the rest is copied, and the exit status is 1; any\n"
                   "other failed save stops the copy with status 1, as does a server that does\n"
                   "not answer in time (Database/ServerDeadline in settings.ini, in seconds).\n"
                   "\n"
                   "Options:\n"
                   "  --from LOCATION  the database the groups come from\n"
                   "  --to LOCATION    the database they are copied into (a missing file, or a\n"
                   "                   server database without the tables, is set up)\n"
                   "  -h, --help       show this help\n"
                   "\n"
                   "%2")
            .arg(kProgramName, DatabaseLocationHelp());
}

} // namespace

int RunCopy(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("copy"), copyHelp());
    QCommandLineParser &p = line.parser();
    p.addOption(QCommandLineOption("from", QString(), "LOCATION"));
    p.addOption(QCommandLineOption("to", QString(), "LOCATION"));
    if (const auto done = line.parse(arguments, io))
        return *done;
    if (const auto done = line.refuseArguments(io))
        return *done;
    if (!p.isSet("from") || !p.isSet("to"))
        return line.usageError(io, CliText::tr("copy needs both --from and --to"));

    DatabaseLocation from;
    DatabaseLocation to;
    std::optional<int> refused;
    // StoreForOption() leaves the exit status in `refused` when it gives no store, so that status
    // is returned as is.
    const auto source = StoreForOption(line, io, p.value("from"), from, refused);
    if (!source)
        return *refused;
    const auto target = StoreForOption(line, io, p.value("to"), to, refused);
    if (!target)
        return *refused;
    // Refused before either database is opened.
    if (SameDatabase(from, to))
        return line.usageError(io, CliText::tr("--from and --to name the same database"));

    // The source is opened to read only; any result but Opened ends the command before the target
    // is touched.
    if (source->openToRead() != MeasurementStore::OpenResult::Opened) {
        PrintError(io, CliText::tr("cannot read %1: %2").arg(from.text(), source->errorText()));
        return kExitFailure;
    }
    TellAuditBaseline(io, *target);
    const auto opened = target->open();
    // A target set up just now is told but not an error; any other result but Opened ends the
    // copy.
    if (opened == MeasurementStore::OpenResult::Created) {
        PrintError(io, CliText::tr("%1 had no measurement tables; they have been created")
                               .arg(target->location()));
    } else if (opened != MeasurementStore::OpenResult::Opened) {
        PrintError(io, CliText::tr("cannot copy into %1: %2").arg(to.text(), target->errorText()));
        return kExitFailure;
    }

    int copied = 0;
    int skipped = 0;
    int leftOut = 0;
    bool saveFailed = false;
    const bool read = source->readAllGroups(
            [&](const ExportedGroup &group) {
                // A group holding more values than its record count is still copied, with a
                // warning that only the first Count go across.
                if (group.Group.StoredValues > group.Group.Record.Count)
                    PrintError(io, CliText::tr("group %1 holds %2 values; the first %3 are copied")
                                           .arg(group.GID)
                                           .arg(group.Group.StoredValues)
                                           .arg(group.Group.Record.Count));
                SaveReceipt receipt;
                // Names where each copied group came from, location and group number, and is
                // handed to copyGroup with the group.
                const QString from
                        = QStringLiteral("%1, group %2").arg(source->location()).arg(group.GID);
                // Returning true from this callback goes on with the next group; returning false
                // ends readAllGroups.
                switch (target->copyGroup(group.Group, &receipt, from)) {
                case MeasurementStore::SaveResult::Saved:
                    ++copied;
                    return true;
                // A group the target holds already counts as skipped and is no failure.
                case MeasurementStore::SaveResult::Duplicate:
                    ++skipped;
                    return true;
                case MeasurementStore::SaveResult::RowNotWritten:
                // Both failures fall through to the failure kind, which decides whether only this
                // group or the whole copy is lost.
                case MeasurementStore::SaveResult::Failed:
                    break;
                }
                // The group's own fault: the others may still go.
                if (target->failureKind() == MeasurementStore::FailureKind::GroupRefused) {
                    ++leftOut;
                    PrintError(io, CliText::tr("group %1 is not copied: %2")
                                           .arg(QString::number(group.GID), target->errorText()));
                    return true;
                }
                PrintError(io, CliText::tr("copying group %1 into %2 failed: %3")
                                       .arg(group.GID)
                                       .arg(to.text(), target->errorText()));
                // Any other save failure is told here and stops the copy; saveFailed keeps the
                // read failure below from being told a second time.
                saveFailed = true;
                return false;
            },
            [&](const UnreadableGroup &group) {
                ++leftOut;
                PrintError(io,
                           CliText::tr("group %1 is not copied: %2").arg(group.GID, group.Reason));
            });
    // readAllGroups failed without a failed save, so it is the source's own read error that
    // stopped it.
    if (!read && !saveFailed)
        PrintError(io, CliText::tr("cannot read %1: %2").arg(from.text(), source->errorText()));
    // The summary is always written, also after a failure, and names a left-out count only when
    // there is one.
    if (leftOut > 0)
        PrintError(io, CliText::tr("%1 groups copied from %2 into %3, %4 stored already and "
                                   "skipped, %5 left out")
                               .arg(copied)
                               .arg(from.text(), to.text())
                               .arg(skipped)
                               .arg(leftOut));
    else
        PrintError(io, CliText::tr("%1 groups copied from %2 into %3, %4 stored already and "
                                   "skipped")
                               .arg(copied)
                               .arg(from.text(), to.text())
                               .arg(skipped));
    // Success needs a full read, no failed save and no group left out; skipped duplicates do not
    // count against it.
    return read && !saveFailed && leftOut == 0 ? kExitOk : kExitFailure;
}
