// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConvertCommand.h"

#include "CommandLine.h"
#include "Commands.h"

#include <Conversion.h>
#include <CsvExport.h>
#include <CurveSet.h>
#include <NameTables.h>
#include <Texts.h>

#include <cmath>
#include <string_view>
#include <vector>

namespace {

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Names compare without regard to case or blanks: "cwt.steel" names "CWT. Steel".
QString normalised(const QString &text)
{
    QString result;
    for (QChar c : text) {
        if (!c.isSpace())
            result += c.toLower();
    }
    return result;
}

template<typename NameOf>
std::optional<int> parseCode(const QString &text, int codes, NameOf nameOf)
{
    // A number in range is taken first, so a name made only of digits could never be matched by
    // name.
    if (const auto number = ParseWholeNumber(text.trimmed(), 0, codes - 1))
        return number;
    const QString wanted = normalised(text);
    // Without this, blank or all-space text would match a code whose name is empty, such as the
    // unnamed hardness material.
    if (wanted.isEmpty())
        return std::nullopt;
    for (int code = 0; code < codes; ++code) {
        // Codes are tried in order and the first whose name matches wins.
        if (normalised(fromView(nameOf(code))) == wanted)
            return code;
    }
    return std::nullopt;
}

QString nameList(int codes, std::string_view (*nameOf)(int))
{
    QStringList names;
    for (int code = 0; code < codes; ++code) {
        const QString name = fromView(nameOf(code));
        // A code with no name is still listed, as usable by its number only.
        names << (name.isEmpty() ? CliText::tr("%1 (by number)").arg(code)
                                 : QStringLiteral("%1 (%2)").arg(name).arg(code));
    }
    return names.join(QStringLiteral(", "));
}

std::string_view hardnessMaterial(int code)
{
    // Wrappers of the fixed signature std::string_view(int), so they can be passed where
    // nameList() takes a plain function pointer.
    return MatName(code);
}

std::string_view strengthMaterial(int code)
{
    return StrengthMatName(code);
}

QString helpText()
{
    return CliText::tr(
                   "Usage: %1 convert --probe PROBE --material MATERIAL --scale SCALE HL...\n"
                   "       %1 convert --strength --material MATERIAL HL...\n"
                   "\n"
                   "Converts Leeb rebound readings (HL) with the program's conversion curves and\n"
                   "prints each result on a line of its own, in the order given, as the shortest\n"
                   "decimal that reads back as the same single-precision value.\n"
                   "\n"
                   "Options:\n"
                   "  --probe PROBE        impact device, by name or number\n"
                   "  --material MATERIAL  material, by name or number (quote names with blanks)\n"
                   "  --scale SCALE        HV, HB, HRC, HS, HRB or HRA (1..6); HL (0) prints the\n"
                   "                       readings unchanged; σb (sb, 7) is tensile strength\n"
                   "  --strength           tensile strength (σb): the material is one of the\n"
                   "                       strength materials and the probe plays no part\n"
                   "  -h, --help           show this help\n"
                   "\n"
                   "Probes: %2\n"
                   "Materials: %3\n"
                   "Strength materials: %4\n"
                   "\n"
                   "A curve from the curve file (see '%1 curves') converts in place of the\n"
                   "program's own, and a line on standard error names it.\n"
                   "\n"
                   "A reading outside the curve's range, or a probe, material and scale without a\n"
                   "curve on this PC, is an error: nothing is printed on standard output, the\n"
                   "reason goes to standard error and the exit status is 1.\n")
            .arg(kProgramName, nameList(kDevCodes, DevName), nameList(kMatCodes, hardnessMaterial),
                 nameList(kMatCodes, strengthMaterial));
}

// "HRC curve for probe D, Steel", "σb curve for Mild Steel".
QString curveName(int mode, int dev, int mat, int hs)
{
    QString material = fromView(MaterialName(mode, mat));
    if (material.isEmpty())
        material = CliText::tr("material %1").arg(mat);
    // Any nonzero mode is strength: the name uses the σb scale and leaves the probe out.
    if (mode != 0)
        return CliText::tr("%1 curve for %2").arg(fromView(HSName(kStrengthScale)), material);
    return CliText::tr("%1 curve for probe %2, %3")
            .arg(fromView(HSName(hs)), fromView(DevName(dev)), material);
}

} // namespace

std::optional<int> ParseProbe(const QString &text)
{
    return parseCode(text, kDevCodes, DevName);
}

std::optional<int> ParseMaterial(const QString &text, int mode)
{
    return parseCode(text, kMatCodes, mode != 0 ? strengthMaterial : hardnessMaterial);
}

std::optional<int> ParseScale(const QString &text)
{
    // "sb" (any case, blanks ignored) is taken ahead of the scale names as the ASCII spelling of
    // σb.
    if (normalised(text) == QStringLiteral("sb"))
        return kStrengthScale;
    return parseCode(text, kScaleCodes, HSName);
}

int RunConvert(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("convert"), helpText());
    QCommandLineParser &p = line.parser();
    p.addOption(QCommandLineOption("probe", QString(), "PROBE"));
    p.addOption(QCommandLineOption("material", QString(), "MATERIAL"));
    p.addOption(QCommandLineOption("scale", QString(), "SCALE"));
    p.addOption(QCommandLineOption("strength"));
    if (const auto done = line.parse(arguments, io))
        return *done;

    bool strength = p.isSet("strength");
    // Stays the strength scale when only --strength is given.
    int hs = kStrengthScale;
    if (p.isSet("scale")) {
        const auto scale = ParseScale(p.value("scale"));
        if (!scale)
            return line.usageError(io, CliText::tr("unknown scale '%1'").arg(p.value("scale")));
        // --strength with a scale other than σb is a contradiction; "--scale sb" alone, without
        // --strength, also selects strength mode on the next lines.
        if (strength && *scale != kStrengthScale)
            return line.usageError(io, CliText::tr("--strength converts into σb, not into %1")
                                               .arg(fromView(HSName(*scale))));
        hs = *scale;
        // A σb scale turns on strength mode even without --strength.
        strength = hs == kStrengthScale;
    } else if (!strength) {
        return line.usageError(io, CliText::tr("--scale is missing"));
    }
    const int mode = strength ? 1 : 0;

    // In strength mode the probe is optional and stays 0 when not given.
    int dev = 0;
    if (p.isSet("probe")) {
        const auto probe = ParseProbe(p.value("probe"));
        if (!probe)
            return line.usageError(io, CliText::tr("unknown probe '%1'").arg(p.value("probe")));
        dev = *probe;
    } else if (!strength) {
        return line.usageError(io, CliText::tr("--probe is missing"));
    }

    if (!p.isSet("material"))
        return line.usageError(io, CliText::tr("--material is missing"));
    // Material names are looked up in the mode's list, so the same text can name different codes
    // in the two modes.
    const auto material = ParseMaterial(p.value("material"), mode);
    if (!material)
        return line.usageError(io, (strength ? CliText::tr("unknown strength material '%1'")
                                             : CliText::tr("unknown material '%1'"))
                                           .arg(p.value("material")));
    const int mat = *material;

    const QStringList texts = p.positionalArguments();
    if (texts.isEmpty())
        return line.usageError(io, CliText::tr("no readings given"));
    std::vector<float> readings;
    for (const QString &text : texts) {
        bool ok = false;
        const float x = text.toFloat(&ok);
        // Text that is no number, and infinities or NaN, are usage errors; every reading is
        // checked before anything is converted.
        if (!ok || !std::isfinite(x))
            return line.usageError(io, CliText::tr("'%1' is no reading in HL").arg(text));
        readings.push_back(x);
    }

    // The codes are narrowed to the single bytes the curve functions take; each was parsed within
    // its own list's range.
    const auto m = uint8_t(mode), d = uint8_t(dev), t = uint8_t(mat), s = uint8_t(hs);
    std::string results;
    // HL to HL needs no curve, so it is printed before any curve checks and works for any probe
    // and material.
    if (hs == 0) {
        // HL is the readings' own scale: the program shows HL groups unconverted.
        for (float x : readings)
            results += ShortestDecimal(x) + '\n';
        PrintOut(io, results);
        return kExitOk;
    }
    // CurveListed() and the curve set's lookup fail apart: a listed curve can still lack
    // coefficients on this PC, which gets its own message below.
    if (!CurveListed(m, d, t, s)) {
        PrintError(io, CliText::tr("There is no %1.").arg(curveName(mode, dev, mat, hs)));
        return kExitFailure;
    }
    const CurveSet &curves = Curves(io);
    const TCurveEntry *curve = curves.Find(m, d, t, s);
    if (!curve || !curve->HasCoefficients) {
        PrintError(io, CliText::tr("The coefficients of the %1 are not on this PC.")
                               .arg(curveName(mode, dev, mat, hs)));
        return kExitFailure;
    }
    // The range the curve converts in: the table's, or the part of it the curve's data cover.
    const TCurveRange range = curve->Usable;
    bool outside = false;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const float x = readings[i];
        // The same test as the conversion's: both integer bounds belong to the range.
        if (double(range.Lower) > x || x > double(range.Upper)) {
            PrintError(io,
                       CliText::tr("Reading %1 HL lies outside the range %2 to %3 HL of the %4.")
                               .arg(texts[qsizetype(i)].trimmed())
                               .arg(range.Lower)
                               .arg(range.Upper)
                               .arg(curveName(mode, dev, mat, hs)));
            outside = true;
        }
    }
    if (outside)
        return kExitFailure;
    // A value from an operator's curve is never taken for one of the program's own.
    if (curve->Installed)
        PrintError(io, Translated(OperatorCurveLongNote(curve->Operator, m, d, t, s)));
    for (float x : readings)
        results += ShortestDecimal(curves.Convert(m, d, t, s, x)) + '\n';
    PrintOut(io, results);
    return kExitOk;
}
