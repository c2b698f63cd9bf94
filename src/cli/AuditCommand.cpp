// SPDX-License-Identifier: GPL-3.0-or-later
#include "AuditCommand.h"

#include "CommandLine.h"
#include "Commands.h"
#include "DatabaseOption.h"
#include "RecordOptions.h"

#include <AuditTrail.h>

#include <QRegularExpression>

namespace {

// Fills in the program name as %1, the database option's help as %2 and the text on where the
// database is found as %3; the option list in the text is written by hand and must be kept in step
// with the options that RunAudit adds.
QString auditHelp()
{
    return CliText::tr(
                   "Usage: %1 audit verify|log|head [OPTIONS]\n"
                   "\n"
                   "The audit trail of a measurement database: one entry for every change of its\n"
                   "records, each chained to the one before by its hash.\n"
                   "\n"
                   "  verify  walks the trail and every stored group and lists every break: an\n"
                   "          entry changed, removed or added, a group changed, added or\n"
                   "          removed around the program. Exit status 0 when the trail is\n"
                   "          intact, 1 when anything is broken (every break is listed).\n"
                   "  log     prints the entries as a table (or CSV with --format csv)\n"
                   "  head    prints the last entry: its number, hash and time\n"
                   "\n"
                   "Nothing is written: the database is only read.\n"
                   "\n"
                   "Options:\n"
                   "%2\n"
                   "  --gid N         log: only the entries of group N\n"
                   "  --since DATE    log: only the entries of DATE (yyyy-MM-dd, UTC) and later\n"
                   "  --format FORM   log: table (the default) or csv\n"
                   "  -h, --help      show this help\n"
                   "\n"
                   "%3")
            .arg(kProgramName, DatabaseOptionHelp(), DatabaseLocationHelp());
}

// Cuts a hash to its first 16 characters, which is the width of the Hash column in the log table
// and of the head shown by verify. A shorter hash comes back whole.
QString shortHash(const QString &hash)
{
    return hash.left(16);
}

// A CSV field: quoted when it holds a comma, a quote or a line break, quotes doubled.
QString csvField(const QString &text)
{
    // Text with none of these four characters goes out unchanged. For example, a"b becomes "a""b"
    // and a,b becomes "a,b". A carriage return alone also forces the quotes.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Reads and checks the whole trail in one call. Each break goes to standard output before the
// summary line. Breaks are tested before HasTrail, so a database with breaks but no trail still
// fails rather than reporting an empty trail.
int verify(CliIo &io, MeasurementStore &store, AuditDialect &trail)
{
    const AuditCheck check = CheckAuditTrail(trail);
    // When the trail cannot be read, nothing is written to standard output. The store's own error
    // text says why.
    if (!check.Read) {
        PrintError(io, CliText::tr("cannot read the audit trail of %1: %2")
                               .arg(store.location(), store.errorText()));
        return kExitFailure;
    }
    for (const AuditBreak &b : check.Breaks)
        PrintOut(io, CliText::tr("break: %1: %2: %3\n").arg(b.Kind, b.Target, b.Text));
    if (!check.Breaks.empty()) {
        PrintOut(io, CliText::tr("trail broken: %1 breaks in %2 entries\n")
                             .arg(check.Breaks.size())
                             .arg(check.Entries));
        return kExitFailure;
    }
    // This is reached only when there are no breaks. A database with no trail is then counted as a
    // success.
    if (!check.HasTrail) {
        PrintOut(io, CliText::tr("no audit trail yet: the database holds no group\n"));
        return kExitOk;
    }
    PrintOut(io, CliText::tr("trail intact: %1 entries, head %2\n")
                         .arg(check.Entries)
                         .arg(shortHash(check.Head.Hash)));
    return kExitOk;
}

// An empty gid or since means no filter on that field. Entries are printed in the order
// readAuditEntries hands them over.
int log(CliIo &io, MeasurementStore &store, AuditDialect &trail, const QString &gid,
        const QString &since, bool csv)
{
    // The header is printed before the trail is opened, so a read failure still leaves it on
    // standard output. In the table, a positive width right-aligns Seq and a negative width
    // left-aligns the other columns.
    if (csv)
        PrintOut(io, QStringLiteral("seq,time,actor,action,target,detail,digest,prev,hash\n"));
    else
        // The column titles stay English, as the CSV's header does.
        PrintOut(io, QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                             .arg(QStringLiteral("Seq"), 6)
                             .arg(QStringLiteral("Time"), -20)
                             .arg(QStringLiteral("Action"), -12)
                             .arg(QStringLiteral("Target"), -8)
                             .arg(QStringLiteral("Hash"), -16)
                             .arg(QStringLiteral("Actor"), QStringLiteral("Detail")));
    // beginReading has to come before readAuditEntries, and endReading below closes the pair.
    if (!trail.beginReading()) {
        PrintError(io, CliText::tr("cannot read the audit trail of %1: %2")
                               .arg(store.location(), store.errorText()));
        return kExitFailure;
    }
    // The callback returns true to keep reading. Entries that the filters skip return true as
    // well, so a filter never cuts the reading short.
    const bool read = trail.readAuditEntries([&](const AuditEntry &e) {
        // gid is the decimal text that RunAudit built from the group number. It is compared as
        // text with the entry's Target.
        if (!gid.isEmpty() && e.Target != gid)
            return true;
        // This is a comparison of strings. It orders by date only when the entry's Time begins
        // with yyyy-MM-dd, the same form RunAudit gives since. An entry whose first ten characters
        // sort below since is skipped.
        if (!since.isEmpty() && e.Time.left(10) < since)
            return true;
        if (csv) {
            QStringList fields {QString::number(e.Seq),
                                e.Time,
                                e.Actor,
                                e.Action,
                                e.Target,
                                e.Detail,
                                e.Digest,
                                e.Prev,
                                e.Hash};
            for (QString &field : fields)
                field = csvField(field);
            PrintOut(io, fields.join(QLatin1Char(',')) + QLatin1Char('\n'));
        } else {
            // Line breaks in the detail become spaces, so each entry stays on one table row. The
            // trailing whitespace left by padding, or by an empty actor and detail, is then
            // stripped before the newline.
            QString detail = e.Detail;
            detail.replace(QLatin1Char('\n'), QLatin1Char(' '));
            PrintOut(io, QStringLiteral("%1  %2  %3  %4  %5  %6  %7\n")
                                         .arg(e.Seq, 6)
                                         .arg(e.Time, -20)
                                         .arg(e.Action, -12)
                                         .arg(e.Target, -8)
                                         .arg(shortHash(e.Hash), -16)
                                         .arg(e.Actor, detail)
                                         .remove(QRegularExpression(QStringLiteral("\\s+$")))
                                 + QLatin1Char('\n'));
        }
        return true;
    });
    // endReading runs whether or not the reading succeeded.
    trail.endReading();
    if (!read) {
        PrintError(io, CliText::tr("cannot read the audit trail of %1: %2")
                               .arg(store.location(), store.errorText()));
        return kExitFailure;
    }
    return kExitOk;
}

// Prints the last entry in full, unlike the cut hash in verify and the log table.
int head(CliIo &io, MeasurementStore &store, AuditDialect &trail)
{
    AuditEntry last;
    bool none = true;
    bool present = false;
    // The && chain stops at the first failure. hasAuditTable sets present. When the table is
    // absent, lastAuditEntry is never called and none stays true, so a missing table and an empty
    // one both lead to "no audit trail yet".
    const bool read = trail.beginReading() && trail.hasAuditTable(present)
                      && (!present || trail.lastAuditEntry(last, none));
    trail.endReading();
    if (!read) {
        PrintError(io, CliText::tr("cannot read the audit trail of %1: %2")
                               .arg(store.location(), store.errorText()));
        return kExitFailure;
    }
    if (!present || none) {
        PrintOut(io, CliText::tr("no audit trail yet\n"));
        return kExitOk;
    }
    PrintOut(io,
             CliText::tr("entry %1, hash %2, time %3\n").arg(last.Seq).arg(last.Hash, last.Time));
    return kExitOk;
}

} // namespace

// Every argument is checked before the database is opened, so a usage error never touches the
// store. When line.parse returns a value, parsing has already ended the command (help or a parse
// error) and that value is the exit status.
int RunAudit(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("audit"), auditHelp());
    QCommandLineParser &p = line.parser();
    p.addOption(QCommandLineOption("db", QString(), "LOCATION"));
    p.addOption(QCommandLineOption("gid", QString(), "N"));
    p.addOption(QCommandLineOption("since", QString(), "DATE"));
    p.addOption(QCommandLineOption("format", QString(), "FORM"));
    if (const auto done = line.parse(arguments, io))
        return *done;
    const QStringList words = p.positionalArguments();
    const QString what = words.value(0);
    if (words.size() != 1
        || (what != QLatin1String("verify") && what != QLatin1String("log")
            && what != QLatin1String("head")))
        return line.usageError(io, CliText::tr("audit needs one of verify, log or head"));
    QString gid;
    if (p.isSet("gid")) {
        // The group number must lie between 1 and the largest int. It is written back through
        // QString::number, so the filter compares the number's plain decimal form.
        const auto n = ParseWholeNumber(p.value("gid"), 1, std::numeric_limits<int>::max());
        if (!n)
            return line.usageError(
                    io, CliText::tr("--gid needs a group number, not '%1'").arg(p.value("gid")));
        gid = QString::number(*n);
    }
    QString since;
    if (p.isSet("since")) {
        const auto date = ParseOptionDate(p.value("since"));
        if (!date)
            return line.usageError(io, CliText::tr("--since needs a date as yyyy-MM-dd, not '%1'")
                                               .arg(p.value("since")));
        // since is kept as an ISO yyyy-MM-dd string for the string comparison in log.
        since = date->toString(Qt::ISODate);
    }
    const QString format = p.isSet("format") ? p.value("format") : QStringLiteral("table");
    if (format != QLatin1String("table") && format != QLatin1String("csv"))
        return line.usageError(io,
                               CliText::tr("--format takes table or csv, not '%1'").arg(format));
    // This check comes after the values are validated, so a bad --gid value is reported as such
    // even with verify. A valid log option given to verify or head is a usage error.
    if (what != QLatin1String("log") && (p.isSet("gid") || p.isSet("since") || p.isSet("format")))
        return line.usageError(io, CliText::tr("--gid, --since and --format belong to audit log"));

    DatabaseLocation location;
    std::optional<int> done;
    // On failure StoreToRead returns no store and sets done to the exit status it has already
    // reported.
    const auto store = StoreToRead(line, io, p.value("db"), QString(), location, done);
    if (!store)
        return *done;
    // A store that hands back no audit trail is a failure, not an empty trail.
    AuditDialect *trail = store->auditTrail();
    if (!trail) {
        PrintError(io, CliText::tr("%1 keeps no audit trail").arg(location.text()));
        return kExitFailure;
    }
    if (what == QLatin1String("verify"))
        return verify(io, *store, *trail);
    if (what == QLatin1String("head"))
        return head(io, *store, *trail);
    return log(io, *store, *trail, gid, since, format == QLatin1String("csv"));
}

// Sets the store's progress callback. io is captured by reference, so it must outlive any write
// the store makes afterwards. For example, with 200 groups only the start message appears, at done
// 200. With 10000 groups the start message appears at done 500 and the end message at done 10000.
// With exactly 500 groups the end message is left out, since it needs more than 500.
void TellAuditBaseline(CliIo &io, MeasurementStore &store)
{
    store.setAuditProgress([&io](qint64 done, qint64 total) {
        // Said once as it starts, and at the end: a million groups take a while.
        if (done == qMin<qint64>(total, 500))
            PrintError(io, CliText::tr("starting the audit trail: a baseline entry for each of "
                                       "the %1 groups stored before it")
                                   .arg(total));
        if (done == total && total > 500)
            PrintError(io, CliText::tr("the audit trail's baseline is written"));
    });
}
