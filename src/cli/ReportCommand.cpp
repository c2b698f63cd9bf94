// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "ConvertCommand.h"
#include "DatabaseOption.h"
#include "Output.h"
#include "RecordOptions.h"

#include <LabHeader.h>
#include <Language.h>
#include <LotReport.h>
#include <LotStatistics.h>
#include <MeasurementDb.h>
#include <NameTables.h>
#include <OutputFile.h>
#include <SettingsStore.h>
#include <UserFiles.h>

#include <QBuffer>
#include <QGuiApplication>

#include <cmath>
#include <set>

namespace {

QString reportHelp()
{
    // The arguments fill in, in order: the program name, the settings file path, the database,
    // filter and location help texts.
    return CliText::tr(
                   "Usage: %1 report [--db LOCATION] [FILTERS] [--limits LOWER,UPPER[,SCALE]]\n"
                   "                  [--title TEXT] --out FILE\n"
                   "\n"
                   "Writes the lot report of the groups stored in the measurement database, or\n"
                   "of those the filters take, as an A4 PDF file: the lab's header (kept by the\n"
                   "window in %2), what every group shares, per scale the lot's statistics, the\n"
                   "verdict against the limits, the conversion used, a histogram and a run chart,\n"
                   "then every group with its readings; \"Page x of y\" on every page, a group\n"
                   "never split across two pages. No display is needed. The database is only\n"
                   "read. A group that cannot be read is named on standard error and left out;\n"
                   "the others are reported and the exit status is 1. No group selected: nothing\n"
                   "is written and the exit status is 1. A logo file that is missing or not an\n"
                   "image gives the report without a logo and one warning.\n"
                   "\n"
                   "Options:\n"
                   "%3"
                   "  --limits LOWER,UPPER[,SCALE]\n"
                   "                hold the readings of SCALE against these limits, in its\n"
                   "                units; the groups of other scales are not judged. Without\n"
                   "                SCALE the limits are in the scale the groups are in, and\n"
                   "                refused (exit status 2) when the groups selected are in\n"
                   "                more than one scale\n"
                   "  --title TEXT  the report's title (default: the lab header's, else \"Lot\n"
                   "                Report\")\n"
                   "  --out FILE    write the PDF into FILE, replaced once it is complete; \"-\"\n"
                   "                is standard output\n"
                   "  -h, --help    show this help\n"
                   "\n"
                   "Filters (a group is reported when it meets every filter given; dates both\n"
                   "inclusive; an unknown probe, material or scale or a date that is no ISO\n"
                   "date exits with status 2):\n"
                   "%4"
                   "\n"
                   "%5")
            .arg(kProgramName, SettingsFilePath(), DatabaseOptionHelp(), FilterOptionsHelp(),
                 DatabaseLocationHelp());
}

// "LOWER,UPPER[,SCALE]": two finite numbers, the lower not above the upper, each within what a
// reading can be, and the name of the scale they are in (kNoLimitScale without one).
std::optional<TLimits> parseLimits(const QString &text)
{
    // "10,20" gives two parts and "10,20,HV" gives three. Anything else, such as "10" or
    // "1,2,3,4", is refused.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    int scale = kNoLimitScale;
    if (parts.size() == 3) {
        // The scale is checked before the numbers, and it is trimmed so that "10,20, HV" is
        // accepted.
        const std::optional<int> named = ParseScale(parts[2].trimmed());
        if (!named)
            return std::nullopt;
        scale = *named;
    }
    bool lowerOk = false;
    bool upperOk = false;
    // Each bound is trimmed and parsed on its own, and the ok flags catch text that is not a
    // number.
    const double lower = parts[0].trimmed().toDouble(&lowerOk);
    const double upper = parts[1].trimmed().toDouble(&upperOk);
    // The bounds must lie within plus or minus a million. For example, "-5,1e7" is refused because
    // the upper bound is too large.
    constexpr double kLargest = 1.0e6;
    if (!lowerOk || !upperOk || !std::isfinite(lower) || !std::isfinite(upper)
        || std::abs(lower) > kLargest || std::abs(upper) > kLargest || lower > upper)
        return std::nullopt;
    // TLimits is given its values in member order: on, then the upper bound before the lower
    // bound, then the scale.
    return TLimits {true, float(upper), float(lower), scale};
}

// The scales the groups with readings name.
std::set<int> scaleCodesOf(const std::vector<TLotGroup> &groups)
{
    std::set<int> scales;
    for (const TLotGroup &group : groups) {
        // A group without readings adds no scale. A lot whose groups are all empty therefore gives
        // an empty set.
        if (group.Record.Count > 0)
            scales.insert(group.Record.Setting.HS);
    }
    return scales;
}

// The scales of a lot's groups, for the message refusing --limits: "HL, HV".
QString scalesOf(const std::set<int> &scales)
{
    QStringList names;
    for (const int scale : scales) {
        const std::string_view name = HSName(scale);
        // A scale code with no name is shown as its number.
        names << (name.empty() ? QString::number(scale)
                               : QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    return names.join(QStringLiteral(", "));
}

// A message of several lines on one line of standard error.
QString oneLine(const QString &text)
{
    // simplified() turns every run of whitespace, line breaks included, into one space and trims
    // the ends.
    return text.simplified();
}

} // namespace

int RunReport(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("report"), reportHelp());
    QCommandLineParser &p = line.parser();
    p.addOption(QCommandLineOption("db", QString(), "LOCATION"));
    p.addOption(QCommandLineOption("out", QString(), "FILE"));
    p.addOption(QCommandLineOption("limits", QString(), "LOWER,UPPER"));
    p.addOption(QCommandLineOption("title", QString(), "TEXT"));
    AddFilterOptions(p);
    if (const auto done = line.parse(arguments, io))
        return *done;
    // The report takes no positional arguments.
    if (const auto done = line.refuseArguments(io))
        return *done;
    GroupFilter filter;
    // Filters are checked before --out, so a bad filter is reported even when --out is missing.
    if (const auto done = ReadFilterOptions(line, io, filter))
        return *done;
    // An empty --out is refused like a missing one; "-" passes and means standard output.
    if (!p.isSet("out") || p.value("out").isEmpty())
        return line.usageError(io, CliText::tr("--out FILE is needed: where the PDF goes"));
    TLimits limits;
    if (p.isSet("limits")) {
        const auto given = parseLimits(p.value("limits"));
        if (!given)
            return line.usageError(io, CliText::tr("--limits takes LOWER,UPPER[,SCALE]: two "
                                                   "numbers, the lower not above the upper, "
                                                   "and a scale's name, not '%1'")
                                               .arg(p.value("limits")));
        limits = *given;
    }
    const QString title = p.value("title").trimmed();
    // The length is counted after trimming and in UTF-16 units, since QString::size() counts
    // those.
    if (title.size() > kLabFieldMaxChars)
        return line.usageError(
                io, CliText::tr("--title is longer than %1 characters").arg(kLabFieldMaxChars));
    // The pages are painted with Qt's GUI library; main() runs it on the offscreen platform for
    // this command.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Without a QGuiApplication instance, nothing can be painted, so the command stops with a
        // failure.
        PrintError(io, CliText::tr("the report needs Qt's GUI library, which is not running"));
        return kExitFailure;
    }
    // The dates on the pages in the language of the run, as the window prints them.
    UseLanguageForDates(TranslationLanguage());
    DatabaseLocation location;
    std::optional<int> refused;
    // StoreToRead is given the --out path along with the database location. When it returns
    // nothing, `refused` holds the exit status to return.
    const auto store = StoreToRead(line, io, p.value("db"), p.value("out"), location, refused);
    if (!store)
        return *refused;
    MeasurementStore &db = *store;
    const QString path = location.text();
    const QString outPath = p.value("out");
    // Opened before the groups are read, so that a file that cannot be written is told at
    // once; nothing is put in place before the report is whole.
    Output out(io, outPath, Output::Mode::WholeFile);
    // If open() fails, it has already told why, so only the status is returned.
    if (!out.open())
        return kExitFailure;

    std::vector<TLotGroup> groups;
    std::vector<LotIdentification> identification;
    int leftOut = 0;
    const bool read = db.readAllGroups(
            filter,
            [&](const ExportedGroup &group) {
                const TDataGroup &record = group.Group.Record;
                // When a group holds more values than its record counts, a note is printed and
                // only the first Count values are reported.
                if (group.Group.StoredValues > record.Count)
                    PrintError(io,
                               CliText::tr("group %1 holds %2 values; the first %3 are reported")
                                       .arg(group.GID)
                                       .arg(group.Group.StoredValues)
                                       .arg(record.Count));
                TLotGroup lotGroup;
                // The GID is narrowed to int to become the group's number in the lot.
                lotGroup.Number = int(group.GID);
                lotGroup.Record = record;
                groups.push_back(lotGroup);
                // The identification is pushed in step with the group, so entry i of both vectors
                // describes the same group.
                identification.push_back(LotIdentificationOf(group.Group.Info));
                return true;
            },
            [&](const UnreadableGroup &group) {
                // The group left out is counted, and the count decides the final status after the
                // report is written.
                ++leftOut;
                PrintError(io,
                           CliText::tr("group %1 is left out: %2").arg(group.GID, group.Reason));
            });
    // A report is printed from a file that passed its whole damage check, whichever groups
    // it takes.
    if (!read || !db.checkForDamage()) {
        // A read error or a failed damage check discards the output, so the earlier file at --out
        // stays as it was.
        PrintError(io, CliText::tr("cannot read %1: %2").arg(path, db.errorText()));
        out.discard();
        return kExitFailure;
    }
    // The trail's entry about each group and its head, printed so that the pages can be held
    // against the database later.
    std::vector<QString> trail;
    QString trailHead;
    // Without an audit trail, `trail` and `trailHead` stay empty.
    if (AuditDialect *audit = db.auditTrail()) {
        for (const TLotGroup &g : groups) {
            AuditEntry last;
            bool none = true;
            // The entries are collected in the same order as `groups`. A group with no entry gets
            // an empty string.
            if (!LastGroupEntry(*audit, g.Number, last, none)) {
                PrintError(io, CliText::tr("cannot read %1: %2").arg(path, db.errorText()));
                out.discard();
                return kExitFailure;
            }
            trail.push_back(none ? QString() : LotTrailEntryText(last.Seq, last.Hash));
        }
        AuditEntry head;
        bool present = false;
        bool none = true;
        // The head is printed only when the audit table exists and holds at least one entry; a
        // failed lookup leaves it empty.
        if (audit->hasAuditTable(present) && present && audit->lastAuditEntry(head, none) && !none)
            trailHead = LotTrailHeadText(head.Seq, head.Hash, head.Time);
    }
    // The database is closed before the layout and the painting, which no longer need it.
    db.close();
    // With nothing selected, the output is discarded. The message depends on whether any filter
    // was given.
    if (groups.empty()) {
        out.discard();
        PrintError(io, filter.isEmpty() ? CliText::tr("no groups are stored in %1: nothing "
                                                      "is printed")
                                                  .arg(path)
                                        : CliText::tr("no stored group meets the filters: "
                                                      "nothing is printed"));
        return kExitFailure;
    }

    // Limits given without their scale are in the one scale of the groups.
    if (limits.On && limits.Scale == kNoLimitScale) {
        // The scales are taken only from groups with readings. More than one scale refuses the
        // limits. No scale at all leaves kNoLimitScale in place.
        const std::set<int> scales = scaleCodesOf(groups);
        if (scales.size() > 1) {
            out.discard();
            return line.usageError(io, CliText::tr("--limits needs groups of one scale; the groups "
                                                   "selected are in %1 (narrow them with --scale)")
                                               .arg(scalesOf(scales)));
        }
        if (!scales.empty())
            limits.Scale = *scales.begin();
    }
    // MakeLot takes the groups by move, so `groups` is not used after this line; the later count
    // comes from lot.Groups.
    const TLot lot = MakeLot(std::move(groups), Curves(io), limits);

    // The lab's header as the window keeps it; never written from here.
    const SettingsStore settings(SettingsFilePath(), SettingsStore::Access::ReadOnly);
    // The input holds pointers to `lot` and to the curves, which both outlive the layout and the
    // painting below.
    LotReportInput input;
    input.Lot = &lot;
    input.Identification = std::move(identification);
    input.Trail = std::move(trail);
    input.TrailHead = trailHead;
    input.Header = ReadLabHeader(settings);
    input.Title = title;
    input.Curves = &Curves(io);
    QString warning;
    // A logo that cannot be loaded leaves a warning, and the report goes on without the logo.
    input.Logo = LoadLabLogo(input.Header.LogoFile, &warning);
    if (!warning.isEmpty())
        PrintError(io, CliText::tr("warning: %1").arg(oneLine(warning)));
    const std::vector<ReportPage> pages = LayoutLotReport(input);

    QByteArray pdf;
    // The whole PDF is painted into memory first. It then reaches the output in one write, and
    // only a complete document is committed.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    // The document's title is the --title text, else the lab header's title, else "Lot Report".
    const QString documentTitle
            = !title.isEmpty() ? title
                               : (!input.Header.Title.isEmpty() ? input.Header.Title
                                                                : CliText::tr("Lot Report"));
    // If painting fails, the output is discarded and the earlier file stays.
    if (!WriteLotReportPdf(pages, buffer, documentTitle)) {
        PrintError(io, CliText::tr("the report could not be painted"));
        out.discard();
        return kExitFailure;
    }
    buffer.close();
    // write() and close() print their own errors. close() commits a file only when every step has
    // succeeded.
    if (!out.write(pdf.toStdString()) || !out.close())
        return kExitFailure;
    // The report has been written, but groups were left out, so the status is still a failure.
    if (leftOut > 0) {
        PrintError(io, CliText::tr("%1 group(s) left out; the other %2 are reported")
                               .arg(leftOut)
                               .arg(lot.Groups.size()));
        return kExitFailure;
    }
    return kExitOk;
}
