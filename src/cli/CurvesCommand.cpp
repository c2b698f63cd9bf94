// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "DatabaseOption.h"

#include <ComparisonRecord.h>
#include <ComparisonSamples.h>
#include <CurveFileUpdate.h>
#include <CurveSet.h>
#include <OutputFile.h>
#include <Texts.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

namespace {

QString curvesHelp()
{
    return CliText::tr(
                   "Usage: %1 curves\n"
                   "       %1 curves --check FILE\n"
                   "       %1 curves fit --probe P --material M --scale S (--pairs FILE |\n"
                   "                 --sample GID:VALUE ...) [--db LOCATION] [--degree N]\n"
                   "                 [--install] [--note TEXT]\n"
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
                   "  -h, --help    show this help\n"
                   "\n"
                   "'%1 curves fit --help' tells how to make a curve of your own from a\n"
                   "comparison of samples.\n")
            .arg(kProgramName, DefaultCurveFilePath());
}

// Rows in aligned columns, the last column unpadded.
QString alignedRows(const std::vector<QStringList> &rows)
{
    // Every caller pushes a header row first, so rows is never empty here, and the header row sets
    // how many columns are measured.
    std::vector<qsizetype> widths(rows.front().size(), 0);
    // The widest cell of each column over all rows, the header included, gives that column's
    // width.
    for (const QStringList &row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[std::size_t(c)] = std::max(widths[std::size_t(c)], row[c].size());
    }
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Each cell but the last is padded to its column's width plus 2, so columns are two
            // spaces apart. In the curve table, the header "Curve" makes that column 5 wide, so a
            // cell "HB" is padded to 7 characters.
            if (c + 1 < row.size())
                line += row[c].leftJustified(widths[std::size_t(c)] + 2);
            else
                line += row[c];
        }
        // Trimming drops the padding left at the end when the last cells are empty, so no line
        // ends in spaces.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

// The curves in a table.
QString table(const std::vector<TCurveListing> &list)
{
    std::vector<QStringList> rows;
    // The seven headings fix the column count, and each listing row below must give the same seven
    // cells.
    rows.push_back({QStringLiteral("Curve"), QStringLiteral("Probe"), QStringLiteral("Material"),
                    QStringLiteral("Scale"), QStringLiteral("Status"), QStringLiteral("HL range"),
                    QStringLiteral("Source")});
    for (const TCurveListing &item : list) {
        // The curve's name is raw UTF-8 text, while every other cell is a translatable text turned
        // into the user's language.
        rows.push_back({FromUtf8(item.Curve), Translated(item.Probe), Translated(item.Material),
                        Translated(item.Scale), Translated(item.Status), Translated(item.Range),
                        Translated(item.Source)});
    }
    return alignedRows(rows);
}

QString fitHelp()
{
    return CliText::
            tr("Usage: %1 curves fit --probe P --material M --scale S\n"
               "           (--pairs FILE | --sample GID:VALUE ...) [--db LOCATION]\n"
               "           [--degree N] [--install] [--note TEXT]\n"
               "\n"
               "Makes a conversion curve of your own by the comparative test: samples of one\n"
               "material measured on a stationary hardness tester (the reference value) and\n"
               "with the instrument (the mean HL of a group of impacts around each\n"
               "indentation), at least three of them spanning the range. The reference is\n"
               "fitted as a polynomial of the mean HL of degree 1 to 4 (least squares); the\n"
               "fit of every degree is printed with its largest residual, residual standard\n"
               "error and R², then the chosen fit with its coefficients, the HL range it\n"
               "converts in and the residual of each sample. A fit of degree d needs d + 2\n"
               "samples, degree 4 needs 8. The degree suggested is the lowest whose residual\n"
               "standard error is at most 10 % above the best one's, or at most 0.05 of the\n"
               "scale's unit, whichever is larger.\n"
               "\n"
               "Options:\n"
               "  --probe P           the probe, by name or code (D and DC share curves)\n"
               "  --material M        the material, by name or code (a strength material\n"
               "                      with --scale σb)\n"
               "  --scale S           the scale of the reference values, one the tables list\n"
               "                      for the probe and material\n"
               "  --pairs FILE        the samples as CSV rows of 'hl,reference' (a header line\n"
               "                      allowed)\n"
               "  --sample GID:VALUE  a group stored in the database and its sample's\n"
               "                      reference value; may be given many times\n"
               "  --db LOCATION       the database the groups of --sample are stored in: a\n"
               "                      file (default: QV.mdb in the current directory) or a\n"
               "                      server's postgresql:// URL\n"
               "  --degree N          fit degree N (1 to 4) instead of the one suggested\n"
               "  --install           write the curve into the curve file (--curves FILE, else\n"
               "                      %2), replacing the row that gives the same curve, and\n"
               "                      its record beside it as a PDF\n"
               "  --note TEXT         who made the comparison, or what the lab adds: it goes\n"
               "                      into the curve's provenance\n"
               "  -h, --help          show this help\n"
               "\n"
               "Fewer than three samples, a degree the samples cannot take, a curve that does\n"
               "not rise over the samples or gives values not above 0, samples that contradict\n"
               "each other: the reason is told and the exit status is 1, nothing written.\n")
                    .arg(kProgramName, DefaultCurveFilePath());
}

// A sample as --sample gives it: a stored group's number and its reference value.
struct SampleOption
{
    // The default GID of 0 is never kept: sampleOption refuses a number that is not above 0.
    int GID = 0;
    double Reference = 0.0;
};

// Splits "GID:VALUE" at the first colon. "12:183.5" gives GID 12 and reference 183.5. A text with
// no colon gives -1, so both halves read the whole text, and the colon check refuses it. "0:100",
// "12:nan" and "12:1:2" are refused as well: the GID is not positive, the value is not finite, or
// the value is not a number.
std::optional<SampleOption> sampleOption(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool gidOk = false;
    bool valueOk = false;
    SampleOption option;
    option.GID = text.left(colon).toInt(&gidOk);
    option.Reference = text.mid(colon + 1).toDouble(&valueOk);
    // All checks are made after both conversions. This is why the parse of a missing colon must
    // still be refused here.
    if (colon < 0 || !gidOk || option.GID <= 0 || !valueOk || !std::isfinite(option.Reference))
        return std::nullopt;
    return option;
}

// The samples of a --pairs file: rows of "hl,reference", a header line allowed, blank lines
// passed over. False, with the reason told, when the file cannot be read or a row is no pair.
bool readPairs(CliIo &io, const QString &path, const TComparisonSample &kind,
               std::vector<TComparisonSample> &samples)
{
    QFile file(path);
    // A file that cannot be opened is told with the system's reason, and no sample is added.
    if (!file.open(QIODevice::ReadOnly)) {
        PrintError(io, CliText::tr("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    // Counts every physical line, blank ones included, so a line number in an error matches what
    // an editor shows.
    int line = 0;
    while (!file.atEnd()) {
        // Trimming removes the LF or CR LF line ending and surrounding spaces, so "450 , 183.5"
        // still parses.
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        ++line;
        if (text.isEmpty())
            continue;
        const QStringList fields = text.split(QLatin1Char(','));
        bool hlOk = false;
        bool valueOk = false;
        // QStringList::value gives an empty string for a missing field, and its conversion fails.
        // A row with one field is therefore no pair, without an index error.
        const double hl = fields.value(0).trimmed().toDouble(&hlOk);
        const double value = fields.value(1).trimmed().toDouble(&valueOk);
        // A pair needs exactly two finite numbers. "450,183.5" gives mean HL 450 and reference
        // 183.5; "450,183.5,x" and "HL,HB" are not pairs.
        if (fields.size() == 2 && hlOk && valueOk && std::isfinite(hl) && std::isfinite(value)) {
            TComparisonSample sample = kind;
            // The pair starts from kind's probe, device and material codes, but it carries no
            // group of readings of its own, so kind's count of 1 is replaced.
            sample.Readings = 0;
            sample.MeanHL = hl;
            sample.Reference = value;
            samples.push_back(sample);
        } else if (!(line == 1 && samples.empty())) {
            PrintError(io, CliText::tr("%1 line %2: \"%3\" is not a pair of an HL reading and a "
                                       "reference value")
                                   .arg(path)
                                   .arg(line)
                                   .arg(text.left(40)));
            // Stops at the first faulty row. Samples read before it stay in the vector, but the
            // caller ends the command on false.
            return false;
        }
    }
    // An empty file, or one holding only a header, succeeds with no samples. Counting the samples
    // is left to the fit.
    return true;
}

// The stored groups of --sample, each with its reference value. False, with the reason told,
// when one cannot be read or does not fit the comparison.
bool readStoredSamples(CliIo &io, MeasurementStore &store, const QList<SampleOption> &options,
                       const TComparisonSample &kind, std::vector<TComparisonSample> &samples)
{
    // Groups are read in the order --sample gives them, and that order is kept in samples. The
    // first group that fails ends the loop.
    for (const SampleOption &option : options) {
        LoadedGroup loaded;
        if (!store.loadGroup(option.GID, loaded)) {
            PrintError(io, CliText::tr("group %1: %2").arg(option.GID).arg(store.errorText()));
            return false;
        }
        // The sample's codes and mean HL come from the stored record; its GID and reference value
        // come from the option.
        TComparisonSample sample = ComparisonSampleOf(loaded.Record);
        sample.GID = option.GID;
        sample.Reference = option.Reference;
        // A group measured with another probe, device or material than kind names yields a reason,
        // and the group is refused.
        if (const std::optional<TText> mismatch = ComparisonMismatch(kind, sample)) {
            PrintError(io, CliText::tr("group %1: %2").arg(option.GID).arg(Translated(*mismatch)));
            return false;
        }
        samples.push_back(sample);
    }
    return true;
}

// The fit of every degree, a line each.
QString degreeTable(const TComparison &c, const QString &unit)
{
    std::vector<QStringList> rows;
    rows.push_back({CliText::tr("Degree"), CliText::tr("Largest residual"),
                    CliText::tr("Residual s.e."), CliText::tr("R²"), CliText::tr("Judged")});
    for (const TComparisonFit &fit : c.Fits) {
        QStringList reasons;
        for (const TText &t : fit.Refusals)
            reasons << Translated(t);
        // The Judged column shows the fit's refusals joined by "; " when it has any. Otherwise it
        // shows "suggested" for the suggested degree and "can be installed" for the rest.
        const QString judged = !fit.Refusals.empty()       ? reasons.join(QStringLiteral("; "))
                               : fit.Degree == c.Suggested ? CliText::tr("suggested")
                                                           : CliText::tr("can be installed");
        const QString none = QStringLiteral("-");
        // A degree that could not be fitted shows "-" in each numeric column.
        rows.push_back({QString::number(fit.Degree),
                        fit.Fitted ? ComparisonValue(fit.MaxResidual, unit) : none,
                        fit.Fitted ? ComparisonValue(fit.ResidualSE, unit) : none,
                        fit.Fitted ? ComparisonRSquared(fit.RSquared) : none, judged});
    }
    return alignedRows(rows);
}

// The chosen fit: its coefficients, its range and each sample's residual.
QString chosenFit(const std::vector<TComparisonSample> &samples, const TComparison &c, int degree,
                  const QString &unit)
{
    // runFit calls this only after Installable(degree) held, so the fit exists and has a residual
    // for each sample.
    const TComparisonFit &fit = c.Fit(degree);
    QString text = CliText::tr("Chosen: degree %1%2\n")
                           .arg(degree)
                           .arg(degree == c.Suggested ? CliText::tr(" (suggested)") : QString());
    text += CliText::tr("Coefficients: %1\n").arg(ComparisonCoefficients(fit));
    text += CliText::tr("Range: %1-%2 HL\n").arg(c.Range.Lower).arg(c.Range.Upper);
    std::vector<QStringList> rows;
    rows.push_back({CliText::tr("Sample"), CliText::tr("Group"), CliText::tr("Mean HL"),
                    CliText::tr("Reference"), CliText::tr("Curve"), CliText::tr("Residual")});
    // Samples are numbered from 1 in the order they were read. fit.Residuals is indexed in that
    // same order.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TComparisonSample &s = samples[i];
        // The Curve column is the chosen polynomial evaluated at the sample's mean HL, so it shows
        // what the installed curve would convert that reading to.
        rows.push_back({QString::number(i + 1), ComparisonSampleOrigin(s),
                        ComparisonFigure(s.MeanHL, 2), FromUtf8(ShortestNumber(s.Reference)),
                        ComparisonFigure(EvaluatePolynomial(fit.Coef, s.MeanHL), 2),
                        ComparisonValue(fit.Residuals[i], unit)});
    }
    return text + alignedRows(rows);
}

int runFit(const QStringList &arguments, CliIo &io)
{
    // Checks the options in this order: presence, the curve target, the degree, then the samples.
    // Only after all of them is the database or pairs file read, so a usage error touches no file.
    CommandLine line(QStringLiteral("curves fit"), fitHelp());
    QCommandLineParser &p = line.parser();
    // Each of these options takes a value; --install, added next, is a plain flag.
    for (const char *option :
         {"probe", "material", "scale", "pairs", "sample", "db", "degree", "note"})
        p.addOption(QCommandLineOption(option, QString(), QStringLiteral("VALUE")));
    p.addOption(QCommandLineOption("install"));
    // A parse that has already finished (help shown or a usage error) hands back the exit status
    // to return.
    if (const auto done = line.parse(arguments, io))
        return *done;
    if (const auto done = line.refuseArguments(io))
        return *done;
    for (const char *option : {"probe", "material", "scale"}) {
        if (!p.isSet(option))
            return line.usageError(io, CliText::tr("--%1 is missing").arg(option));
    }
    // isSet gives equal results when both or neither of --pairs and --sample are given, and both
    // cases are refused.
    if (p.isSet("pairs") == p.isSet("sample"))
        return line.usageError(io, CliText::tr("give the samples either with --pairs or with "
                                               "--sample"));
    TCurveTarget target;
    TCurveCodes codes;
    // The probe, material and scale names or codes are resolved into the target curve and its
    // codes. A name the tables do not know is a usage error with the reason from ReadCurveTarget.
    if (const std::optional<TText> fault
        = ReadCurveTarget(p.value("probe").toStdString(), p.value("material").toStdString(),
                          p.value("scale").toStdString(), target, &codes))
        return line.usageError(io, Translated(*fault));
    std::optional<int> degree;
    if (p.isSet("degree")) {
        // Anything outside 1 to kCurveMaxDegree, or not a whole number, leaves degree empty.
        degree = ParseWholeNumber(p.value("degree"), 1, kCurveMaxDegree);
        if (!degree)
            return line.usageError(
                    io,
                    CliText::tr("--degree takes 1, 2, 3 or 4, not '%1'").arg(p.value("degree")));
    }
    QList<SampleOption> stored;
    for (const QString &text : p.values("sample")) {
        const std::optional<SampleOption> option = sampleOption(text);
        if (!option)
            return line.usageError(io, CliText::tr("--sample takes a group's number and its "
                                                   "reference value, as 12:183.5, not '%1'")
                                               .arg(text));
        // A GID already given is refused before any group is read. Each new option is compared
        // with all earlier ones.
        for (const SampleOption &earlier : stored) {
            if (earlier.GID == option->GID)
                return line.usageError(
                        io, CliText::tr("group %1 is given twice by --sample").arg(option->GID));
        }
        stored << *option;
    }
    const bool install = p.isSet("install");
    // The record's path is known before the store is opened, so StoreToRead can refuse a record
    // that would overwrite the database file.
    const QString record = ComparisonRecordPath(io.curveFile, target);

    // What the samples are of, as the options name it.
    TComparisonSample kind;
    kind.Mode = uint8_t(codes.Mode);
    kind.Dev = uint8_t(codes.Dev);
    kind.Mat = uint8_t(codes.Mat);
    // Counted as a group of readings by the check that stored groups fit the options.
    kind.Readings = 1;
    std::vector<TComparisonSample> samples;
    if (p.isSet("pairs")) {
        if (!readPairs(io, p.value("pairs"), kind, samples))
            return kExitFailure;
    } else {
        DatabaseLocation location;
        std::optional<int> done;
        // With --install, StoreToRead opens the store and refuses a colliding record path first.
        // Without it, only the store is made, and it is opened just below.
        const auto store = install ? StoreToRead(line, io, p.value("db"), record, location, done)
                                   : StoreForOption(line, io, p.value("db"), location, done);
        // done holds the status when the location was refused. Otherwise the failure is a plain
        // one.
        if (!store)
            return done.value_or(kExitFailure);
        if (!install && store->openToRead() != MeasurementStore::OpenResult::Opened) {
            PrintError(io,
                       CliText::tr("cannot read %1: %2").arg(location.text(), store->errorText()));
            return kExitFailure;
        }
        if (!readStoredSamples(io, *store, stored, kind, samples))
            return kExitFailure;
    }

    // Every degree is fitted to the samples against the target's scale.
    const TComparison c = FitSamples(samples, target.Scale);
    const QString unit = TranslatedName(TNameTable::Scale, target.Scale);
    PrintOut(io, CliText::tr("Comparison for %1; %2 samples from %3 to %4 HL\n\n")
                         .arg(ComparisonCurveTitle(kind, c))
                         .arg(samples.size())
                         .arg(ComparisonFigure(c.LowHL, 1), ComparisonFigure(c.HighHL, 1)));
    PrintOut(io, degreeTable(c, unit) + QLatin1Char('\n'));
    // Refusals of the whole comparison are printed after the degree table, so the user sees the
    // fits that led to them, and then the command exits 1.
    for (const TText &refusal : c.Refusals)
        PrintError(io, Translated(refusal));
    if (!c.Refusals.empty())
        return kExitFailure;
    // --degree wins over the suggestion. A suggestion of 0 means no degree qualified.
    const int chosen = degree.value_or(c.Suggested);
    if (chosen == 0) {
        PrintError(io, CliText::tr("no degree can be installed: see why in the table"));
        return kExitFailure;
    }
    // A degree named by --degree may be one the table refused. Its own refusals are told, and
    // nothing is written.
    if (!c.Installable(chosen)) {
        for (const TText &refusal : c.Fit(chosen).Refusals)
            PrintError(io, Translated(refusal));
        return kExitFailure;
    }
    PrintOut(io, chosenFit(samples, c, chosen, unit));
    // Without --install, a run that printed a good fit exits 0 and changes no file.
    if (!install)
        return kExitOk;

    // The row in the curve file, then the record beside it.
    CurveFileUpdate file(io.curveFile);
    // The provenance carries the fit, the degree, the --note text (empty when not given) and
    // today's date in ISO form.
    const std::string provenance
            = ComparisonProvenance(c, chosen, p.value("note").toStdString(),
                                   QDate::currentDate().toString(Qt::ISODate).toStdString());
    // The curve file is read before the row is written. When either step fails, a faulty row's
    // reason is preferred to the file's error text.
    if (!file.read() || !file.write(target, ComparisonSamplesRow(samples, c, chosen, provenance))) {
        const QString why = file.rowFault() ? Translated(*file.rowFault()) : file.errorText();
        PrintError(io, CliText::tr("the curve is not installed: %1").arg(why));
        return kExitFailure;
    }
    // A replacedLine above 0 means a row giving the same curve was overwritten rather than a new
    // row added.
    PrintOut(io, file.replacedLine() > 0
                         ? CliText::tr("\nInstalled into %1 line %2, in place of the row that gave "
                                       "the curve before\n")
                                   .arg(io.curveFile)
                                   .arg(file.rowLine())
                         : CliText::tr("\nInstalled into %1 line %2\n")
                                   .arg(io.curveFile)
                                   .arg(file.rowLine()));
    ComparisonRecordInput input;
    input.Samples = samples;
    input.Comparison = c;
    input.Degree = chosen;
    input.Provenance = QString::fromStdString(provenance);
    input.CurveFile = io.curveFile;
    input.Line = file.rowLine();
    // The install time is the local time in minutes. It goes only into the record, while the
    // provenance carries the date alone.
    input.Installed = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // An empty PDF counts as a failure, like a failed open, write or commit. The curve row is
    // already installed when this is reached.
    const QByteArray pdf = ComparisonRecordPdf(LayoutComparisonRecord(input));
    // WholeFile mode writes the record aside and puts it in place only on commit.
    OutputFile out(record, OutputFile::Mode::WholeFile);
    if (pdf.isEmpty() || !out.open() || !out.write(pdf) || !out.commit()) {
        PrintError(io, CliText::tr("the record %1 could not be written: %2")
                               .arg(record, out.errorString()));
        return kExitFailure;
    }
    PrintOut(io, CliText::tr("Record: %1\n").arg(record));
    return kExitOk;
}

} // namespace

int RunCurves(const QStringList &arguments, CliIo &io)
{
    // A first argument "fit" hands the rest of the arguments to runFit, with its own options and
    // help.
    if (arguments.value(0) == QLatin1String("fit"))
        return runFit(arguments.mid(1), io);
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
        // False here means the file could not be read or was refused whole. Faulty rows only raise
        // faults.
        if (!InstallCurveFile(io, p.value("check"), true, curves, faults))
            return kExitFailure;
        // Any faulty row makes the check fail, even though installing would just skip it.
        if (faults > 0) {
            PrintError(io, CliText::tr("%1: %2 faulty row(s) would be skipped")
                                   .arg(p.value("check"))
                                   .arg(faults));
            return kExitFailure;
        }
        int installed = 0;
        // Each curve whose status is operator or corrected adds 1, since the bool is counted as 0
        // or 1.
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
    // The curve file is installed before the listing, so the table shows this PC's curves.
    if (!InstallCurveFile(io, io.curveFile, io.curveFileGiven, curves, faults))
        return kExitFailure;
    PrintOut(io, table(ListCurves(curves)));
    return kExitOk;
}
