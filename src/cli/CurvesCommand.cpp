// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"

#include <CurveSet.h>
#include <Texts.h>

#include <QFileInfo>

#include <vector>

namespace {

QString curvesHelp()
{
    return CliText::tr(
                   "Usage: %1 curves\n"
                   "       %1 curves --check FILE\n"
                   "\n"
                   "Lists every conversion curve of the instrument's tables, by probe, material\n"
                   "and scale, and every tensile-strength material, with its status on this PC\n"
                   "(given, fitted from public data, operator curve, corrected, no data), the HL\n"
                   "range it converts in and where its numbers come from. The curve file\n"
                   "(--curves FILE, else %2) is installed first;\n"
                   "its faulty rows go to standard error.\n"
                   "\n"
                   "A curve file over 1 MiB is refused whole, a line over 4096 characters is a\n"
                   "faulty row; lines may end in LF, CR or CR LF. The first 20 faults are named,\n"
                   "then how many more there are.\n"
                   "\n"
                   "Options:\n"
                   "  --check FILE  check the curve file FILE without installing it: every faulty\n"
                   "                row is named on standard error, and the exit status is 1 when\n"
                   "                there is one or the file cannot be read\n"
                   "  -h, --help    show this help\n")
            .arg(kProgramName, DefaultCurveFilePath());
}

// The table in aligned columns, the last column unpadded.
QString table(const std::vector<TCurveListing> &list)
{
    std::vector<QStringList> rows;
    rows.push_back({QStringLiteral("Curve"), QStringLiteral("Probe"), QStringLiteral("Material"),
                    QStringLiteral("Scale"), QStringLiteral("Status"), QStringLiteral("HL range"),
                    QStringLiteral("Source")});
    for (const TCurveListing &item : list) {
        rows.push_back({FromUtf8(item.Curve), Translated(item.Probe), Translated(item.Material),
                        Translated(item.Scale), Translated(item.Status), Translated(item.Range),
                        Translated(item.Source)});
    }
    std::vector<qsizetype> widths(rows.front().size(), 0);
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[std::size_t(c)] = std::max(widths[std::size_t(c)], row[c].size());
    }
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c + 1 < row.size())
                line += row[c].leftJustified(widths[std::size_t(c)] + 2);
            else
                line += row[c];
        }
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

} // namespace

int RunCurves(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("curves"), curvesHelp());
    QCommandLineParser &p = line.parser();
    p.addOption(QCommandLineOption("check", QString(), "FILE"));
    if (const auto done = line.parse(arguments, io))
        return *done;
    if (const auto done = line.refuseArguments(io))
        return *done;

    if (p.isSet("check")) {
        // Checked against the program's own curves, as the file would be installed at start.
        CurveSet curves;
        int faults = 0;
        if (!InstallCurveFile(io, p.value("check"), true, curves, faults))
            return kExitFailure;
        if (faults > 0) {
            PrintError(io, CliText::tr("%1: %2 faulty row(s) would be skipped")
                                   .arg(p.value("check"))
                                   .arg(faults));
            return kExitFailure;
        }
        int installed = 0;
        for (const TCurveListing &item : ListCurves(curves))
            installed += item.State == TCurveStatus::Operator
                         || item.State == TCurveStatus::Corrected;
        PrintOut(io, CliText::tr("%1: every row is good; %2 curve(s) installed or corrected\n")
                             .arg(p.value("check"))
                             .arg(installed));
        return kExitOk;
    }

    CurveSet curves;
    int faults = 0;
    if (!InstallCurveFile(io, io.curveFile, io.curveFileGiven, curves, faults))
        return kExitFailure;
    PrintOut(io, table(ListCurves(curves)));
    return kExitOk;
}
