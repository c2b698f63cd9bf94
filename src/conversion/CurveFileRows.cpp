// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's curve file: reading it, and installing its rows into a CurveSet. One parser
// reads the curve a row names, one each of its kinds (coefficients, points, offset, two-point)
// the rest; each gives back the row's fault, and Install records every fault in one place.

#include "CurveSet.h"

#include "NameTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// ---- fields of a row -----------------------------------------------------------------------

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names compare without regard to ASCII case or blanks: "cwt.steel" names "CWT. Steel".
std::string normalised(std::string_view text)
{
    std::string result;
    for (char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        result += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return result;
}

// The fields of a row, blanks around them and the quotes a spreadsheet may put round a field
// taken away. A field that begins with a quote runs to the quote that closes it, commas and
// '#' inside it included ("" inside it stands for one quote); outside a quoted field, '#'
// begins a comment. Spreadsheets also pad rows to one width with empty fields: those are
// dropped from the end. `quoted` tells which fields were written in quotes.
std::vector<std::string_view> rowFields(std::string_view line, std::vector<bool> *quoted = nullptr)
{
    std::vector<std::string_view> fields;
    std::vector<bool> inQuotes;
    const auto blank = [&line](std::size_t i) {
        return i < line.size() && (line[i] == ' ' || line[i] == '\t');
    };
    std::size_t pos = 0;
    bool more = true;
    while (more) {
        std::size_t start = pos;
        while (blank(start))
            ++start;
        if (start < line.size() && line[start] == '"') {
            // A quoted field, when its closing quote is followed by nothing but blanks before
            // the next comma, a comment or the end.
            std::size_t close = start + 1;
            while (close < line.size()) {
                if (line[close] == '"' && close + 1 < line.size() && line[close + 1] == '"')
                    close += 2;
                else if (line[close] == '"')
                    break;
                else
                    ++close;
            }
            std::size_t after = close + 1;
            while (blank(after))
                ++after;
            if (close < line.size()
                && (after == line.size() || line[after] == ',' || line[after] == '#')) {
                fields.push_back(trimmed(line.substr(start + 1, close - start - 1)));
                inQuotes.push_back(true);
                more = after < line.size() && line[after] == ',';
                pos = after + 1;
                continue;
            }
        }
        const std::size_t end = line.find_first_of(",#", start);
        std::string_view field = trimmed(line.substr(start, end - start));
        bool wasQuoted = false;
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
            field = trimmed(field.substr(1, field.size() - 2));
            wasQuoted = true;
        }
        fields.push_back(field);
        inQuotes.push_back(wasQuoted);
        more = end != std::string_view::npos && line[end] == ',';
        pos = end + 1;
    }
    while (fields.size() > 1 && fields.back().empty()) {
        fields.pop_back();
        inQuotes.pop_back();
    }
    // A line of nothing but blanks, a comment or empty fields.
    if (fields.size() == 1 && fields[0].empty()) {
        fields.clear();
        inQuotes.clear();
    }
    if (quoted)
        *quoted = std::move(inQuotes);
    return fields;
}

// A quoted field's text with each "" read as one quote.
std::string unquoted(std::string_view field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        text += field[i];
        if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"')
            ++i;
    }
    return text;
}

std::optional<int> wholeNumber(std::string_view text, int min, int max)
{
    int value = 0;
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> number(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

template<typename NameOf>
std::optional<int> code(std::string_view text, int codes, NameOf nameOf)
{
    if (const auto n = wholeNumber(text, 0, codes - 1))
        return n;
    const std::string wanted = normalised(text);
    if (wanted.empty())
        return std::nullopt;
    for (int c = 0; c < codes; ++c) {
        if (normalised(nameOf(c)) == wanted)
            return c;
    }
    return std::nullopt;
}

// Characters of UTF-8 text: every byte but a continuation byte starts one.
bool startsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::size_t characters(std::string_view text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), startsCharacter));
}

// A field of the file as a message shows it: cut after kShownChars characters, and every
// control character (C0, DEL, C1) written as the \xNN of its bytes, so that a message never
// carries a raw one to a terminal or a message box.
constexpr std::size_t kShownChars = 40;

std::string shown(std::string_view text)
{
    const auto escaped = [](unsigned char c) {
        constexpr char digits[] = "0123456789ABCDEF";
        return std::string {'\\', 'x', digits[c >> 4], digits[c & 0xF]};
    };
    std::string result;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (startsCharacter(text[i]) && ++count > kShownChars) {
            result += "...";
            break;
        }
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            result += escaped(c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            result += escaped(c) + escaped(next);
            ++i;
        } else {
            result += char(c);
        }
    }
    return result;
}

std::string fileNameOf(std::string_view file)
{
    const std::size_t slash = file.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? file : file.substr(slash + 1));
}

// ---- texts ---------------------------------------------------------------------------------

// A text of the curve file's messages.
TText text(const char *source, std::vector<TTextArg> args = {})
{
    return {"CurveFile", source, std::move(args)};
}

// What is wrong with a row; none when it is good.
using Fault = std::optional<TText>;

// A whole number as a text argument.
template<typename Whole>
std::string whole(Whole n)
{
    return std::to_string(n);
}

// ---- the curve a row names -----------------------------------------------------------------

using Target = TCurveTarget;

// A row being read: its fields, the curve they name and the field naming its kind, after which
// its values follow.
struct Row
{
    std::vector<std::string_view> Fields;
    std::vector<bool> Quoted; // which fields were written in quotes
    Target Curve;
    std::size_t Kind = 0;
};

// Scale code of a hardness curve from the availability table.
int scaleOfCurve(int curve)
{
    for (int row = 0; row < kCurveRows; ++row) {
        for (int col = 0; col < kCurveScales; ++col) {
            if (CurveIndex[std::size_t(row)][std::size_t(col)] == curve)
                return col + 1;
        }
    }
    return 0;
}

TText targetName(const Target &t)
{
    if (t.Strength) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "strength curve S%1 (%2)"),
                    {whole(t.Index), {TNameTable::StrengthMaterial, t.Index}});
    }
    return text(QT_TRANSLATE_NOOP("CurveFile", "curve %1"), {whole(t.Index)});
}

// The curve named "curve N" or "curve SN" by the text after "curve".
Fault readCurveNumber(std::string_view rest, Target &t)
{
    if (!rest.empty() && (rest.front() == 'S' || rest.front() == 's')) {
        const auto mat = wholeNumber(trimmed(rest.substr(1)), 0, kStrengthCurves - 1);
        if (!mat) {
            return text(QT_TRANSLATE_NOOP("CurveFile",
                                          "unknown curve \"%1\": strength curves are S0 to S9"),
                        {shown(rest)});
        }
        t = {true, *mat, kStrengthScale};
        return {};
    }
    const auto n = wholeNumber(rest, 1, kCurves - 1);
    if (!n) {
        return text(
                QT_TRANSLATE_NOOP("CurveFile", "unknown curve \"%1\": curves are numbered 1 to 52"),
                {shown(rest)});
    }
    t = {false, *n, scaleOfCurve(*n)};
    if (t.Scale == 0) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "curve %1 is used by no probe and material: "
                                                   "it cannot be installed"),
                    {whole(*n)});
    }
    return {};
}

Fault readStrengthMaterial(std::string_view field, Target &t)
{
    const auto mat = code(field, kMatCodes, StrengthMatName);
    if (!mat)
        return text(QT_TRANSLATE_NOOP("CurveFile", "unknown strength material \"%1\""),
                    {shown(field)});
    t = {true, *mat, kStrengthScale};
    return {};
}

// The curve named by probe, material and scale.
Fault readCodes(const std::vector<std::string_view> &f, Target &t)
{
    const auto dev = code(f[0], kDevCodes, DevName);
    if (!dev)
        return text(QT_TRANSLATE_NOOP("CurveFile", "unknown probe \"%1\""), {shown(f[0])});
    const std::string scale = normalised(f[2]);
    const auto hs
            = scale == "sb" || scale == "rm" ? kStrengthScale : code(f[2], kScaleCodes, HSName);
    if (!hs)
        return text(QT_TRANSLATE_NOOP("CurveFile", "unknown scale \"%1\""), {shown(f[2])});
    if (*hs == 0)
        return text(QT_TRANSLATE_NOOP("CurveFile", "HL is the readings' own scale: it takes no "
                                                   "curve"));
    if (*hs == kStrengthScale)
        return readStrengthMaterial(f[1], t);
    const auto mat = code(f[1], kMatCodes, MatName);
    if (!mat)
        return text(QT_TRANSLATE_NOOP("CurveFile", "unknown material \"%1\""), {shown(f[1])});
    const int n = CurveNumber(*dev, *mat, *hs);
    if (n <= 0) {
        return text(
                QT_TRANSLATE_NOOP("CurveFile", "the instrument has no %1 curve for probe "
                                               "%2, %3: a curve file cannot add one"),
                {{TNameTable::Scale, *hs}, {TNameTable::Probe, *dev}, CurveMaterialArg(0, *mat)});
    }
    t = {false, n, *hs};
    return {};
}

// Reads the fields naming the curve: "curve N", "strength, MATERIAL" or probe, material and
// scale; the kind's field follows them.
Fault readTarget(Row &row)
{
    const std::vector<std::string_view> &f = row.Fields;
    const std::string first = normalised(f[0]);
    if (first.rfind("curve", 0) == 0) {
        row.Kind = 1;
        return readCurveNumber(trimmed(f[0].substr(f[0].find_first_not_of(" \t") + 5)), row.Curve);
    }
    if (first == "strength") {
        if (f.size() < 2 || f[1].empty())
            return text(QT_TRANSLATE_NOOP("CurveFile", "the strength material is missing"));
        row.Kind = 2;
        return readStrengthMaterial(f[1], row.Curve);
    }
    if (f.size() < 3) {
        return text(QT_TRANSLATE_NOOP("CurveFile",
                                      "a curve is named by probe, material and scale, by \"curve "
                                      "N\" or by \"strength, MATERIAL\""));
    }
    row.Kind = 3;
    return readCodes(f, row.Curve);
}

// ---- the kinds of curve --------------------------------------------------------------------

// The values after the kind, each a number.
Fault numbers(const Row &row, std::vector<double> &values)
{
    for (std::size_t i = row.Kind + 1; i < row.Fields.size(); ++i) {
        const auto v = number(row.Fields[i]);
        if (!v)
            return text(QT_TRANSLATE_NOOP("CurveFile", "\"%1\" is not a number"),
                        {shown(row.Fields[i])});
        values.push_back(*v);
    }
    return {};
}

bool inside(const TCurveRange &range, const TCurveRange &outer)
{
    return range.Lower >= outer.Lower && range.Upper <= outer.Upper;
}

// coefficients, lower, upper, c0, c1, c2, c3, c4
Fault readCoefficients(const Row &row, TCurveEntry &curve)
{
    std::vector<double> values;
    if (Fault fault = numbers(row, values))
        return fault;
    if (values.size() != 7) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "coefficients need an HL range and five "
                                                   "coefficients: lower, upper, c0, c1, c2, c3, "
                                                   "c4 (%1 numbers given)"),
                    {whole(values.size())});
    }
    const std::string_view lowerField = row.Fields[row.Kind + 1];
    const std::string_view upperField = row.Fields[row.Kind + 2];
    const auto lower = wholeNumber(lowerField, -1000000, 1000000);
    const auto upper = wholeNumber(upperField, -1000000, 1000000);
    if (!lower || !upper)
        return text(QT_TRANSLATE_NOOP("CurveFile", "the HL range %1-%2 must be given in whole HL"),
                    {shown(lowerField), shown(upperField)});
    const TCurveRange range {*lower, *upper};
    if (range.Lower >= range.Upper)
        return text(QT_TRANSLATE_NOOP("CurveFile", "the HL range %1-%2 is empty"),
                    {whole(range.Lower), whole(range.Upper)});
    if (!inside(range, curve.Listed)) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "the HL range %1-%2 HL lies outside %3's "
                                                   "range %4-%5 HL"),
                    {whole(range.Lower), whole(range.Upper), targetName(row.Curve),
                     whole(curve.Listed.Lower), whole(curve.Listed.Upper)});
    }
    bool tooLarge = false;
    for (std::size_t k = 0; k < 5; ++k) {
        curve.Coef[k] = static_cast<float>(values[k + 2]);
        tooLarge = tooLarge || !std::isfinite(curve.Coef[k]);
    }
    if (tooLarge)
        return text(QT_TRANSLATE_NOOP("CurveFile",
                                      "a coefficient lies beyond the range of single precision"));
    curve.Usable = range;
    curve.Operator.Kind = TCurveKind::Coefficients;
    return {};
}

// points[, degree N], "hl value", "hl value", ...[, "provenance"]: the curve of degree N
// (4 when the row does not name it) fitted to the points. The last field, when it is quoted and
// is no point, tells what the curve rests on.
Fault readPoints(const Row &row, TCurveEntry &curve)
{
    std::size_t first = row.Kind + 1;
    std::size_t end = row.Fields.size();
    int degree = 4;
    if (first < end && normalised(row.Fields[first]).rfind("degree", 0) == 0) {
        const std::string_view field = row.Fields[first];
        const auto given = wholeNumber(trimmed(field.substr(field.find_first_not_of(" \t") + 6)), 1,
                                       kCurveMaxDegree);
        if (!given) {
            return text(QT_TRANSLATE_NOOP("CurveFile", "\"%1\" names no degree: a curve of "
                                                       "points is of degree 1, 2, 3 or 4"),
                        {shown(field)});
        }
        degree = *given;
        curve.Operator.DegreeGiven = true;
        ++first;
    }
    const auto pointOf = [](std::string_view pair) -> std::optional<TCurvePoint> {
        const std::size_t blank = pair.find_first_of(" \t");
        if (blank == std::string_view::npos)
            return std::nullopt;
        const auto hl = number(trimmed(pair.substr(0, blank)));
        const auto value = number(trimmed(pair.substr(blank)));
        if (!hl || !value)
            return std::nullopt;
        return TCurvePoint {*hl, *value};
    };
    if (end > first && row.Quoted[end - 1] && !pointOf(row.Fields[end - 1])) {
        curve.Operator.Provenance = unquoted(row.Fields[end - 1]);
        --end;
    }
    std::vector<TCurvePoint> points;
    for (std::size_t i = first; i < end; ++i) {
        const std::string_view pair = row.Fields[i];
        const auto point = pointOf(pair);
        if (!point) {
            return text(QT_TRANSLATE_NOOP("CurveFile",
                                          "\"%1\" is not a point: give the HL reading and its "
                                          "value separated by a blank, e.g. 450 182.5"),
                        {shown(pair)});
        }
        points.push_back(*point);
    }
    std::vector<double> distinct;
    for (const TCurvePoint &p : points)
        distinct.push_back(p.HL);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < std::size_t(degree + 1)) {
        return text(QT_TRANSLATE_NOOP("CurveFile",
                                      "fewer points than needed: a degree-%1 curve needs at least "
                                      "%2 points of different HL, this row has %3"),
                    {whole(degree), whole(degree + 1), whole(distinct.size())});
    }
    const double lo = distinct.front();
    const double hi = distinct.back();
    if (lo < curve.Listed.Lower || hi > curve.Listed.Upper) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "the points from %1 to %2 HL reach outside "
                                                   "%3's range %4-%5 HL"),
                    {ShortestNumber(lo), ShortestNumber(hi), targetName(row.Curve),
                     whole(curve.Listed.Lower), whole(curve.Listed.Upper)});
    }
    const TCurveRange range {int32_t(std::ceil(lo)), int32_t(std::floor(hi))};
    if (range.Lower >= range.Upper || !FitCurve(points, curve.Coef, degree))
        return text(QT_TRANSLATE_NOOP("CurveFile", "no curve can be fitted to these points"));
    curve.Usable = range;
    curve.HasCoefficients = true;
    curve.Operator.Kind = TCurveKind::Points;
    curve.Operator.Points = int(points.size());
    curve.Operator.Degree = degree;
    for (const TCurvePoint &p : points) {
        const double off = std::fabs(double(EvaluateEntry(curve, float(p.HL))) - p.Value);
        curve.Operator.FitMaxUnits = std::max(curve.Operator.FitMaxUnits, float(off));
    }
    return {};
}

// The numbers of a correction of the built-in curve.
Fault readCorrection(const Row &row, const TCurveEntry &curve, std::vector<double> &values)
{
    if (!curve.HasCoefficients) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "%1 has no built-in coefficients to correct: "
                                                   "give its coefficients or points"),
                    {targetName(row.Curve)});
    }
    return numbers(row, values);
}

// A reference reading of a correction: the built-in curve's value there, and the value wanted.
struct Reference
{
    double Curve;
    double Wanted;
};

// The reference readings of a correction's numbers: each pair is a reading and the value it
// should give.
Fault readReferences(const Row &row, const TCurveEntry &curve, const std::vector<double> &values,
                     std::vector<Reference> &refs)
{
    for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
        const double hl = values[i];
        const TCurveRange &u = curve.Usable;
        if (hl < u.Lower || hl > u.Upper) {
            return text(
                    QT_TRANSLATE_NOOP("CurveFile", "the reading %1 HL lies outside the range "
                                                   "%2-%3 HL %4 converts in"),
                    {ShortestNumber(hl), whole(u.Lower), whole(u.Upper), targetName(row.Curve)});
        }
        refs.push_back({EvaluateEntry(curve, float(hl)), values[i + 1]});
    }
    return {};
}

// offset, value; or offset, hl, value: the built-in curve shifted.
Fault readOffset(const Row &row, TCurveEntry &curve)
{
    std::vector<double> values;
    if (Fault fault = readCorrection(row, curve, values))
        return fault;
    if (values.size() != 1 && values.size() != 2) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "an offset needs the value to add, or an HL "
                                                   "reading and the value it should give"));
    }
    std::vector<Reference> refs;
    if (Fault fault = readReferences(row, curve, values, refs))
        return fault;
    curve.Operator.Kind = TCurveKind::Offset;
    curve.Operator.Scale = 1.0;
    curve.Operator.Shift = refs.empty() ? values[0] : refs[0].Wanted - refs[0].Curve;
    return {};
}

// two-point, hl1, value1, hl2, value2: the built-in curve scaled and shifted through both.
Fault readTwoPoint(const Row &row, TCurveEntry &curve)
{
    std::vector<double> values;
    if (Fault fault = readCorrection(row, curve, values))
        return fault;
    if (values.size() != 4) {
        return text(QT_TRANSLATE_NOOP("CurveFile",
                                      "a two-point correction needs two HL readings, each with "
                                      "the value it should give: hl1, value1, hl2, value2"));
    }
    std::vector<Reference> refs;
    if (Fault fault = readReferences(row, curve, values, refs))
        return fault;
    if (values[0] == values[2] || refs[0].Curve == refs[1].Curve)
        return text(QT_TRANSLATE_NOOP("CurveFile", "the two points need different HL readings"));
    curve.Operator.Kind = TCurveKind::TwoPoint;
    curve.Operator.Scale = (refs[1].Wanted - refs[0].Wanted) / (refs[1].Curve - refs[0].Curve);
    curve.Operator.Shift = refs[0].Wanted - curve.Operator.Scale * refs[0].Curve;
    return {};
}

// Checks the curve an entry now holds over its usable range, at every whole HL.
Fault checkCurve(const TCurveEntry &entry, const Target &t)
{
    const TCurveRange &r = entry.Usable;
    const TTextArg unit {TNameTable::Scale, t.Scale};
    float previous = 0.0f;
    for (int x = r.Lower; x <= r.Upper; ++x) {
        const float value = EvaluateEntry(entry, float(x));
        if (!(value > 0.0f)) {
            return text(QT_TRANSLATE_NOOP("CurveFile", "the curve gives %1 %2 at %3 HL: its values "
                                                       "must be above 0 over its range %4-%5 HL"),
                        {FixedNumber(value, 2), unit, whole(x), whole(r.Lower), whole(r.Upper)});
        }
        if (x > r.Lower && !(value > previous)) {
            return text(QT_TRANSLATE_NOOP("CurveFile", "the curve does not rise over its range "
                                                       "%1-%2 HL: %3 %4 at %5 HL, %6 %4 at %7 HL"),
                        {whole(r.Lower), whole(r.Upper), FixedNumber(previous, 2), unit,
                         whole(x - 1), FixedNumber(value, 2), whole(x)});
        }
        previous = value;
    }
    return {};
}

// Reads the kind of curve and its values into `curve`, a copy of the built-in curve, and
// checks the curve it gives.
Fault readCurve(const Row &row, TCurveEntry &curve)
{
    if (row.Kind >= row.Fields.size() || row.Fields[row.Kind].empty()) {
        return text(QT_TRANSLATE_NOOP("CurveFile", "the kind of curve is missing: coefficients, "
                                                   "points, offset or two-point"));
    }
    const std::string kind = normalised(row.Fields[row.Kind]);
    Fault fault;
    if (kind == "coefficients" || kind == "coef") {
        fault = readCoefficients(row, curve);
    } else if (kind == "points") {
        fault = readPoints(row, curve);
    } else if (kind == "offset") {
        fault = readOffset(row, curve);
    } else if (kind == "two-point" || kind == "twopoint") {
        fault = readTwoPoint(row, curve);
    } else {
        return text(QT_TRANSLATE_NOOP("CurveFile", "unknown kind of curve \"%1\": coefficients, "
                                                   "points, offset or two-point"),
                    {shown(row.Fields[row.Kind])});
    }
    if (fault)
        return fault;
    curve.Installed = true;
    curve.HasCoefficients = true;
    return checkCurve(curve, row.Curve);
}

// Calls `read(line, text)` for every line of a text, numbered from 1; a line ends in LF, CR or
// CR LF: editors on every system write one of them.
template<typename Read>
void forEachLine(std::string_view text, Read read)
{
    int line = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        read(++line, text.substr(start, end - start));
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
}

} // namespace

bool ReadCurveText(const std::function<std::ptrdiff_t(char *buffer, std::size_t size)> &read,
                   std::string &text)
{
    text.clear();
    constexpr std::size_t kWanted = kCurveFileMaxBytes + 1;
    std::vector<char> piece(64 * 1024);
    while (text.size() < kWanted) {
        const std::size_t size = std::min(piece.size(), kWanted - text.size());
        const std::ptrdiff_t n = read(piece.data(), size);
        if (n < 0 || std::size_t(n) > size)
            return false;
        if (n == 0)
            break;
        text.append(piece.data(), std::size_t(n));
    }
    return true;
}

std::vector<TText> CurveFaultLines(const std::vector<TCurveFault> &faults)
{
    std::vector<TText> lines;
    for (const TCurveFault &fault : faults) {
        if (lines.size() == kCurveFaultsNamed || fault.Text.empty())
            break;
        lines.push_back(fault.Text);
    }
    if (faults.size() > lines.size()) {
        lines.push_back(text(QT_TRANSLATE_NOOP("CurveFile", "... and %1 more"),
                             {whole(faults.size() - lines.size())}));
    }
    return lines;
}

std::vector<TCurveFault> CurveSet::Install(std::string_view file, std::string_view content,
                                           std::size_t namedFaults)
{
    std::vector<TCurveFault> faults;
    const std::string fileText(file);
    if (content.size() > kCurveFileMaxBytes) {
        faults.push_back({0, text(QT_TRANSLATE_NOOP("CurveFile", "%1 is larger than 1 MiB (%2 "
                                                                 "bytes): no row of it is used"),
                                  {fileText, whole(kCurveFileMaxBytes)})});
        return faults;
    }
    m_files.emplace_back(file);
    const std::string fileName = fileNameOf(file);
    // A byte order mark some editors write.
    if (content.substr(0, 3) == "\xEF\xBB\xBF")
        content.remove_prefix(3);

    // The line that installed each curve from this text.
    std::array<int, kCurves> curveLines {};
    std::array<int, kStrengthCurves> strengthLines {};
    const auto installRow = [&](int line, std::string_view lineText) -> Fault {
        Row row;
        row.Fields = rowFields(lineText, &row.Quoted);
        if (row.Fields.empty())
            return {};
        if (Fault fault = readTarget(row))
            return fault;
        const Target &t = row.Curve;
        TCurveEntry &entry
                = t.Strength ? m_strength[std::size_t(t.Index)] : m_curves[std::size_t(t.Index)];
        int &installedBy = t.Strength ? strengthLines[std::size_t(t.Index)]
                                      : curveLines[std::size_t(t.Index)];
        if (installedBy > 0) {
            return text(QT_TRANSLATE_NOOP("CurveFile", "%1 was installed by line %2 already"),
                        {targetName(t), whole(installedBy)});
        }
        // An earlier file's curve is replaced, never corrected: corrections apply to the
        // built-in curve.
        const CurveSet &builtIn = BuiltInCurves();
        TCurveEntry candidate = !entry.Installed ? entry
                                : t.Strength     ? builtIn.Strength(t.Index)
                                                 : builtIn.Curve(t.Index);
        candidate.Operator = {fileText, fileName, line};
        candidate.Operator.Base = candidate.Source;
        if (Fault fault = readCurve(row, candidate))
            return fault;
        entry = candidate;
        installedBy = line;
        return {};
    };

    forEachLine(content, [&](int line, std::string_view lineText) {
        // Past the faults named, only the line is kept: a file of a million faulty rows costs
        // no more than their count.
        const auto tell = [&](TText what) {
            faults.push_back({line, faults.size() < namedFaults ? std::move(what) : TText {}});
        };
        if (characters(lineText) > kCurveLineMaxChars) {
            tell(text(QT_TRANSLATE_NOOP("CurveFile", "%1 line %2 is too long: a line holds at "
                                                     "most %3 characters"),
                      {fileText, whole(line), whole(kCurveLineMaxChars)}));
        } else if (Fault fault = installRow(line, lineText)) {
            tell(text(QT_TRANSLATE_NOOP("CurveFile", "%1 line %2: %3"),
                      {fileText, whole(line), std::move(*fault)}));
        }
    });
    return faults;
}

std::optional<TText> ReadCurveTarget(std::string_view probe, std::string_view material,
                                     std::string_view scale, TCurveTarget &target,
                                     TCurveCodes *codes)
{
    const std::vector<std::string_view> fields {trimmed(probe), trimmed(material), trimmed(scale)};
    if (Fault fault = readCodes(fields, target))
        return fault;
    if (codes) {
        codes->Mode = target.Strength ? 1 : 0;
        codes->Dev = code(fields[0], kDevCodes, DevName).value_or(0);
        codes->Mat
                = target.Strength ? target.Index : code(fields[1], kMatCodes, MatName).value_or(0);
    }
    return std::nullopt;
}

TText CurveTargetName(const TCurveTarget &target)
{
    return targetName(target);
}

const TCurveEntry &TargetEntry(const CurveSet &curves, const TCurveTarget &target)
{
    return target.Strength ? curves.Strength(target.Index) : curves.Curve(target.Index);
}

int CurveRowLine(std::string_view text, const TCurveTarget &target)
{
    CurveSet curves;
    curves.Install("", text, 0);
    const TCurveEntry &entry = TargetEntry(curves, target);
    return entry.Installed ? entry.Operator.Line : 0;
}

std::string PutCurveRow(std::string_view text, int line, std::string_view row, int &rowLine)
{
    // The line ends as the text writes them, from its first line on.
    const std::size_t firstEnd = text.find_first_of("\r\n");
    std::string_view lineEnd = "\n";
    if (firstEnd != std::string_view::npos)
        lineEnd = text.substr(firstEnd, 1) == "\r" && text.substr(firstEnd + 1, 1) == "\n"
                          ? text.substr(firstEnd, 2)
                          : text.substr(firstEnd, 1);
    std::string result;
    int number = 0;
    bool put = false;
    forEachLine(text, [&](int n, std::string_view lineText) {
        number = n;
        // The line's own end follows it in the text, as forEachLine read it.
        const std::size_t at = std::size_t(lineText.data() - text.data()) + lineText.size();
        std::string_view end = text.substr(at, text.substr(at, 2) == "\r\n" ? 2 : 1);
        if (n == line) {
            result += row;
            put = true;
        } else {
            result += lineText;
        }
        result += end;
    });
    if (!put) {
        // After the last line: a text that ends in a line end has an empty last line there.
        const bool endsLine = !text.empty() && (text.back() == '\n' || text.back() == '\r');
        if (!text.empty() && !endsLine)
            result += lineEnd;
        result += row;
        result += lineEnd;
        rowLine = text.empty() ? 1 : endsLine ? number : number + 1;
    } else {
        rowLine = line;
    }
    return result;
}
