// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordOptions.h"

#include "ConvertCommand.h"

#include <NameTables.h>

#include <QRegularExpression>

namespace {

// One identification option: its name, the TGroupInfo member it fills, the most characters it
// takes, and whether it must stay on one line.
struct FieldOption
{
    const char *name;
    std::string TGroupInfo::*field;
    int longest;
    bool oneLine;
};

// Both AddIdentificationOptions and ReadIdentificationOptions walk this table, so a row added here
// gets its option and its checks. The row order decides which faulty option is reported when
// several are wrong.
constexpr FieldOption kFieldOptions[] {
        {"part", &TGroupInfo::Part, kMaxInfoFieldLength, true},
        {"lot", &TGroupInfo::Lot, kMaxInfoFieldLength, true},
        {"location", &TGroupInfo::Location, kMaxInfoFieldLength, true},
        {"operator", &TGroupInfo::Operator, kMaxInfoFieldLength, true},
        {"note", &TGroupInfo::Note, kMaxNoteLength, false},
};

// The Other_Control category includes tab, carriage return and line feed. Only the line feed is
// excused, and only when line breaks are allowed, so a lone carriage return is still refused.
bool hasControlCharacter(const QString &text, bool lineBreaksAllowed)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && !(lineBreaksAllowed && c == QLatin1Char('\n')))
            return true;
    }
    return false;
}

} // namespace

std::optional<QDate> ParseOptionDate(const QString &text)
{
    // The pattern requires exactly four, two and two digits before the date is parsed, so a date
    // written with single-digit month or day is refused. fromString then rejects days that do not
    // exist, such as a 30th of February.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void AddIdentificationOptions(QCommandLineParser &parser)
{
    // Each field option takes a value and has no description of its own; the help text comes from
    // IdentificationOptionsHelp().
    for (const FieldOption &option : kFieldOptions)
        parser.addOption(QCommandLineOption(QLatin1String(option.name), QString(), "TEXT"));
}

std::optional<int> ReadIdentificationOptions(CommandLine &line, CliIo &io, TGroupInfo &info,
                                             bool &given)
{
    QCommandLineParser &p = line.parser();
    // `given` is reset first, so it reflects only this call. It becomes true as soon as any option
    // is present, even one that then fails a check.
    given = false;
    for (const FieldOption &option : kFieldOptions) {
        const QString name = QLatin1String(option.name);
        if (!p.isSet(name))
            continue;
        given = true;
        QString value = p.value(name);
        // In a note, "\r\n" is folded to "\n" before the length count and the control check. A
        // Windows line break therefore counts as one character and passes as a line break.
        if (!option.oneLine)
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Counted in characters as the stores count them: an emoji is one.
        if (value.toUcs4().size() > option.longest)
            return line.usageError(
                    io,
                    CliText::tr("--%1 takes at most %2 characters").arg(name).arg(option.longest));
        // A one-line field refuses "\n" as well, because line breaks are allowed only where
        // oneLine is false.
        if (hasControlCharacter(value, !option.oneLine))
            return line.usageError(
                    io, option.oneLine
                                ? CliText::tr("--%1 takes one line without control characters")
                                          .arg(name)
                                : CliText::tr("--%1 takes no control characters other than "
                                              "line breaks")
                                          .arg(name));
        // The value is stored through the member pointer only after it passes both checks. Fields
        // earlier in the table keep what was stored when a later field is refused.
        info.*(option.field) = value.toStdString();
    }
    return std::nullopt;
}

void AddFilterOptions(QCommandLineParser &parser)
{
    // The filter options take a value each; their help text comes from FilterOptionsHelp().
    parser.addOption(QCommandLineOption("since", QString(), "DATE"));
    parser.addOption(QCommandLineOption("until", QString(), "DATE"));
    parser.addOption(QCommandLineOption("probe", QString(), "PROBE"));
    parser.addOption(QCommandLineOption("material", QString(), "MATERIAL"));
    parser.addOption(QCommandLineOption("scale", QString(), "SCALE"));
    parser.addOption(QCommandLineOption("text", QString(), "TEXT"));
}

std::optional<int> ReadFilterOptions(CommandLine &line, CliIo &io, GroupFilter &filter)
{
    QCommandLineParser &p = line.parser();
    // Both dates share one parse. The name then picks whether the result goes into Since or Until.
    for (const char *name : {"since", "until"}) {
        if (!p.isSet(name))
            continue;
        const auto date = ParseOptionDate(p.value(name));
        if (!date)
            return line.usageError(io, CliText::tr("--%1 needs a date as yyyy-MM-dd, not '%2'")
                                               .arg(QLatin1String(name), p.value(name)));
        (QLatin1String(name) == QLatin1String("since") ? filter.Since : filter.Until) = *date;
    }
    // Equal dates pass, which keeps both bounds inclusive. The order is checked only when both
    // dates are given.
    if (filter.Since.isValid() && filter.Until.isValid() && filter.Since > filter.Until)
        return line.usageError(io, CliText::tr("--since is after --until"));
    if (p.isSet("probe")) {
        // The probe text is parsed by ParseProbe, so a name or a number is accepted as that
        // function allows.
        const auto probe = ParseProbe(p.value("probe"));
        if (!probe)
            return line.usageError(
                    io, CliText::tr("--probe: unknown probe '%1'").arg(p.value("probe")));
        filter.Probe = *probe;
    }
    if (p.isSet("material")) {
        // A name or number of either list: hardness materials are stored as 0..9, strength
        // materials as 10..19. A name in both lists (STAIN. Steel) or a number takes both;
        // --scale narrows them, as only tensile strength (7) is stored with 10..19.
        const QString text = p.value("material");
        // Mode 0 reads the hardness list and mode 1 the strength list. A hit in mode 1 is stored
        // offset by kMatCodes, so a text known to both lists adds two codes to Materials.
        for (int mode = 0; mode <= 1; ++mode) {
            if (const auto material = ParseMaterial(text, mode))
                filter.Materials << kMatCodes * mode + *material;
        }
        // The filter is refused only when neither list knows the text.
        if (filter.Materials.isEmpty())
            return line.usageError(io, CliText::tr("--material: unknown material '%1'").arg(text));
    }
    if (p.isSet("scale")) {
        const auto scale = ParseScale(p.value("scale"));
        if (!scale)
            return line.usageError(
                    io, CliText::tr("--scale: unknown scale '%1'").arg(p.value("scale")));
        filter.Scale = *scale;
    }
    if (p.isSet("text")) {
        const QString text = p.value("text");
        // Unlike a note, --text may not hold line breaks.
        if (hasControlCharacter(text, false))
            return line.usageError(io,
                                   CliText::tr("--text takes one line without control characters"));
        filter.Text = text;
    }
    return std::nullopt;
}

// %1 and %2 are filled with the limits that ReadIdentificationOptions enforces, so the help stays
// in step with the checks.
QString IdentificationOptionsHelp()
{
    return CliText::tr("  --part TEXT, --lot TEXT, --location TEXT, --operator TEXT\n"
                       "                what the saved groups are, one line of at most %1\n"
                       "                characters each\n"
                       "  --note TEXT   a note on the saved groups, at most %2 characters; line\n"
                       "                breaks allowed\n")
            .arg(kMaxInfoFieldLength)
            .arg(kMaxNoteLength);
}

QString FilterOptionsHelp()
{
    // A fixed text with no arguments to fill in.
    return CliText::tr(
            "  --since DATE     only groups of DATE (yyyy-MM-dd) and later\n"
            "  --until DATE     only groups of DATE (yyyy-MM-dd) and earlier\n"
            "  --probe PROBE    only groups of this impact device, by name or number\n"
            "  --material MATERIAL\n"
            "                   only groups of this material, by name or number; a number\n"
            "                   or a name in both lists takes the hardness and the strength\n"
            "                   material (narrowed by --scale)\n"
            "  --scale SCALE    only groups in this scale: HL, HV, HB, HRC, HS, HRB, HRA or\n"
            "                   σb (sb), or 0..7\n"
            "  --text TEXT      only groups whose part, lot, location, operator or note\n"
            "                   contains TEXT, without regard to case; nothing in TEXT is a\n"
            "                   wildcard\n");
}
