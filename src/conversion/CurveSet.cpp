#include "CurveSet.h"

#include "NameTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// ---- text helpers -------------------------------------------------------------------------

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
// taken away. Spreadsheets also pad rows to one width with empty fields: those are dropped
// from the end.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        std::string_view field = trimmed(line.substr(start, comma - start));
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = trimmed(field.substr(1, field.size() - 2));
        fields.push_back(field);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    while (fields.size() > 1 && fields.back().empty())
        fields.pop_back();
    return fields;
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

std::string quoted(std::string_view text)
{
    return "\"" + shown(text) + "\"";
}

std::string decimal(double value, int places)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, places);
    return std::string(buffer, result.ptr);
}

std::string shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string rangeText(const TCurveRange &r)
{
    return std::to_string(r.Lower) + "-" + std::to_string(r.Upper) + " HL";
}

std::string materialName(int mode, int mat)
{
    const std::string_view name = MaterialName(mode, mat);
    return name.empty() ? "material " + std::to_string(mat) : std::string(name);
}

// The material as a text argument; a code whose table has no English name (material 9) by
// its number.
TTextArg materialArg(int mode, int mat)
{
    if (!MaterialName(mode, mat).empty())
        return MaterialArg(mode, mat);
    return TText {
            "CurveNote", QT_TRANSLATE_NOOP("CurveNote", "material %1"), {std::to_string(mat)}};
}

// ---- the rows of a curve file --------------------------------------------------------------

// The curve a row names.
struct Target
{
    bool Strength = false;
    int Index = 0; // curve number 1..52, or strength material 0..9
    int Scale = 0; // scale code of the curve (7 for strength)
};

struct RowFault
{
    std::string Text;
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

std::string targetName(const Target &t)
{
    if (t.Strength)
        return "strength curve S" + std::to_string(t.Index) + " ("
               + std::string(StrengthMatName(t.Index)) + ")";
    return "curve " + std::to_string(t.Index);
}

std::string unit(const Target &t)
{
    return std::string(HSName(t.Scale));
}

// Reads the fields naming the curve; `next` becomes the index of the kind's field.
std::optional<Target> readTarget(const std::vector<std::string_view> &f, std::size_t &next,
                                 std::string &fault)
{
    Target t;
    const std::string first = normalised(f[0]);
    if (first.rfind("curve", 0) == 0) {
        std::string_view rest = trimmed(f[0].substr(f[0].find_first_not_of(" \t") + 5));
        next = 1;
        if (!rest.empty() && (rest.front() == 'S' || rest.front() == 's')) {
            const auto mat = wholeNumber(trimmed(rest.substr(1)), 0, kStrengthCurves - 1);
            if (!mat) {
                fault = "unknown curve " + quoted(rest) + ": strength curves are S0 to S9";
                return std::nullopt;
            }
            return Target {true, *mat, kStrengthScale};
        }
        const auto n = wholeNumber(rest, 1, kCurves - 1);
        if (!n) {
            fault = "unknown curve " + quoted(rest) + ": curves are numbered 1 to 52";
            return std::nullopt;
        }
        t.Index = *n;
        t.Scale = scaleOfCurve(*n);
        if (t.Scale == 0) {
            fault = "curve " + std::to_string(*n)
                    + " is used by no probe and material: it cannot be installed";
            return std::nullopt;
        }
        return t;
    }
    if (first == "strength") {
        if (f.size() < 2 || f[1].empty()) {
            fault = "the strength material is missing";
            return std::nullopt;
        }
        const auto mat = code(f[1], kMatCodes, StrengthMatName);
        if (!mat) {
            fault = "unknown strength material " + quoted(f[1]);
            return std::nullopt;
        }
        next = 2;
        return Target {true, *mat, kStrengthScale};
    }

    if (f.size() < 3) {
        fault = "a curve is named by probe, material and scale, by \"curve N\" or by "
                "\"strength, MATERIAL\"";
        return std::nullopt;
    }
    next = 3;
    const auto dev = code(f[0], kDevCodes, DevName);
    if (!dev) {
        fault = "unknown probe " + quoted(f[0]);
        return std::nullopt;
    }
    std::optional<int> hs;
    const std::string scale = normalised(f[2]);
    if (scale == "sb" || scale == "rm")
        hs = kStrengthScale;
    else
        hs = code(f[2], kScaleCodes, HSName);
    if (!hs) {
        fault = "unknown scale " + quoted(f[2]);
        return std::nullopt;
    }
    if (*hs == 0) {
        fault = "HL is the readings' own scale: it takes no curve";
        return std::nullopt;
    }
    if (*hs == kStrengthScale) {
        const auto mat = code(f[1], kMatCodes, StrengthMatName);
        if (!mat) {
            fault = "unknown strength material " + quoted(f[1]);
            return std::nullopt;
        }
        return Target {true, *mat, kStrengthScale};
    }
    const auto mat = code(f[1], kMatCodes, MatName);
    if (!mat) {
        fault = "unknown material " + quoted(f[1]);
        return std::nullopt;
    }
    const int n = CurveNumber(*dev, *mat, *hs);
    if (n <= 0) {
        fault = "the instrument has no " + std::string(HSName(*hs)) + " curve for probe "
                + std::string(DevName(*dev)) + ", " + materialName(0, *mat)
                + ": a curve file cannot add one";
        return std::nullopt;
    }
    return Target {false, n, *hs};
}

std::optional<std::vector<double>> numbers(const std::vector<std::string_view> &f, std::size_t from,
                                           std::string &fault)
{
    std::vector<double> values;
    for (std::size_t i = from; i < f.size(); ++i) {
        const auto v = number(f[i]);
        if (!v) {
            fault = quoted(f[i]) + " is not a number";
            return std::nullopt;
        }
        values.push_back(*v);
    }
    return values;
}

// Checks the curve an entry now holds over its usable range, at every whole HL.
bool checkCurve(const TCurveEntry &entry, const Target &t, std::string &fault)
{
    const TCurveRange &r = entry.Usable;
    float previous = 0.0f;
    for (int x = r.Lower; x <= r.Upper; ++x) {
        const float value = EvaluateEntry(entry, float(x));
        if (!(value > 0.0f)) {
            fault = "the curve gives " + decimal(value, 2) + " " + unit(t) + " at "
                    + std::to_string(x) + " HL: its values must be above 0 over its range "
                    + rangeText(r);
            return false;
        }
        if (x > r.Lower && !(value > previous)) {
            fault = "the curve does not rise over its range " + rangeText(r) + ": "
                    + decimal(previous, 2) + " " + unit(t) + " at " + std::to_string(x - 1)
                    + " HL, " + decimal(value, 2) + " " + unit(t) + " at " + std::to_string(x)
                    + " HL";
            return false;
        }
        previous = value;
    }
    return true;
}

std::string fileNameOf(std::string_view file)
{
    const std::size_t slash = file.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? file : file.substr(slash + 1));
}

} // namespace

// ---- CurveSet ------------------------------------------------------------------------------

CurveSet::CurveSet()
{
    for (int n = 0; n < kCurves; ++n) {
        TCurveEntry &e = m_curves[std::size_t(n)];
        const TCurveProvenance &p = CurveProvenance(n);
        e.Listed = CurveRange[std::size_t(n)];
        e.Coef = CurveCoef[std::size_t(n)];
        e.Source = n == 0 ? TCurveSource::NoData : p.Source;
        e.HasCoefficients = e.Source != TCurveSource::NoData;
        e.Usable = e.HasCoefficients ? p.Usable : TCurveRange {0, 0};
    }
    for (int mat = 0; mat < kStrengthCurves; ++mat) {
        TCurveEntry &e = m_strength[std::size_t(mat)];
        const TCurveProvenance &p = StrengthProvenance(mat);
        e.Listed = StrengthRange[std::size_t(mat)];
        e.Coef = StrengthCoef[std::size_t(mat)];
        e.Source = p.Source;
        e.HasCoefficients = e.Source != TCurveSource::NoData;
        e.Usable = e.HasCoefficients ? p.Usable : TCurveRange {0, 0};
    }
}

const CurveSet &BuiltInCurves()
{
    static const CurveSet builtIn;
    return builtIn;
}

const TCurveEntry &CurveSet::Curve(int curve) const
{
    if (curve < 0 || curve >= kCurves)
        return m_curves[0];
    return m_curves[std::size_t(curve)];
}

const TCurveEntry &CurveSet::Strength(int mat) const
{
    if (mat < 0 || mat >= kStrengthCurves)
        return m_curves[0];
    return m_strength[std::size_t(mat)];
}

const TCurveEntry *CurveSet::Find(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs) const
{
    if (mode != 0)
        return mat < kStrengthCurves ? &m_strength[mat] : nullptr;
    const int32_t n = CurveNumber(dev, mat, hs);
    if (n <= 0 || n >= kCurves)
        return nullptr;
    return &m_curves[std::size_t(n)];
}

bool EntryConverts(const TCurveEntry &entry, float x)
{
    const TCurveRange &r = entry.Usable;
    // Both bounds belong to the range; the integer bounds are compared with x unrounded.
    return entry.HasCoefficients && double(r.Lower) <= x && x <= double(r.Upper);
}

float EvaluateEntry(const TCurveEntry &entry, float x)
{
    if (!EntryConverts(entry, x))
        return 0.0f;
    const float value = EvaluateCurve(entry.Coef, x);
    const TCurveKind kind = entry.Operator.Kind;
    if (entry.Installed && (kind == TCurveKind::Offset || kind == TCurveKind::TwoPoint)) {
        return static_cast<float>(static_cast<long double>(entry.Operator.Scale) * value
                                  + static_cast<long double>(entry.Operator.Shift));
    }
    return value;
}

float CurveSet::Convert(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs, float x) const
{
    const TCurveEntry *entry = Find(mode, dev, mat, hs);
    return entry ? EvaluateEntry(*entry, x) : 0.0f;
}

bool CurveSet::MissingOnThisPC(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs) const
{
    const TCurveEntry *entry = Find(mode, dev, mat, hs);
    return entry && !entry->HasCoefficients;
}

bool CurveSet::AnyInstalled() const
{
    const auto installed = [](const TCurveEntry &e) {
        return e.Installed;
    };
    return std::any_of(m_curves.begin(), m_curves.end(), installed)
           || std::any_of(m_strength.begin(), m_strength.end(), installed);
}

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

std::vector<std::string> CurveFaultLines(const std::vector<TCurveFault> &faults)
{
    std::vector<std::string> lines;
    for (const TCurveFault &fault : faults) {
        if (lines.size() == kCurveFaultsNamed || fault.Text.empty())
            break;
        lines.push_back(fault.Text);
    }
    if (faults.size() > lines.size())
        lines.push_back("... and " + std::to_string(faults.size() - lines.size()) + " more");
    return lines;
}

std::vector<TCurveFault> CurveSet::Install(std::string_view file, std::string_view text,
                                           std::size_t namedFaults)
{
    std::vector<TCurveFault> faults;
    if (text.size() > kCurveFileMaxBytes) {
        faults.push_back({0, std::string(file) + " is larger than 1 MiB ("
                                     + std::to_string(kCurveFileMaxBytes)
                                     + " bytes): no row of it is used"});
        return faults;
    }
    m_files.emplace_back(file);
    const std::string shortName = fileNameOf(file);
    // A byte order mark some editors write.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    // The line that installed each curve from this text.
    std::array<int, kCurves> curveLines {};
    std::array<int, kStrengthCurves> strengthLines {};
    int line = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A line ends in LF, CR or CR LF: editors on every system write one of them.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view row = text.substr(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
        ++line;

        // Past the faults named, only the line is kept: a file of a million faulty rows costs
        // no more than their count.
        const auto tell = [&](const std::string &where, const std::string &what) {
            faults.push_back({line, faults.size() < namedFaults ? where + what : std::string()});
        };
        const std::string where = std::string(file) + " line " + std::to_string(line);
        std::string fault;
        const auto report = [&] {
            tell(where, ": " + fault);
        };
        if (characters(row) > kCurveLineMaxChars) {
            tell(where, " is too long: a line holds at most " + std::to_string(kCurveLineMaxChars)
                                + " characters");
            continue;
        }
        if (const std::size_t hash = row.find('#'); hash != std::string_view::npos)
            row = row.substr(0, hash);
        row = trimmed(row);
        if (row.empty()) {
            if (end == text.size())
                break;
            continue;
        }

        const std::vector<std::string_view> f = splitFields(row);
        // A spreadsheet's empty row.
        if (f.size() == 1 && f[0].empty())
            continue;
        std::size_t next = 0;
        const auto target = readTarget(f, next, fault);
        if (!target) {
            report();
            continue;
        }
        TCurveEntry &entry = target->Strength ? m_strength[std::size_t(target->Index)]
                                              : m_curves[std::size_t(target->Index)];
        int &installedBy = target->Strength ? strengthLines[std::size_t(target->Index)]
                                            : curveLines[std::size_t(target->Index)];
        if (installedBy > 0) {
            fault = targetName(*target) + " was installed by line " + std::to_string(installedBy)
                    + " already";
            report();
            continue;
        }
        if (next >= f.size() || f[next].empty()) {
            fault = "the kind of curve is missing: coefficients, points, offset or two-point";
            report();
            continue;
        }
        const std::string kind = normalised(f[next]);

        TCurveEntry candidate = entry;
        // An earlier file's curve is replaced, never corrected: corrections apply to the
        // built-in curve.
        if (candidate.Installed) {
            const TCurveEntry &builtIn = target->Strength ? BuiltInCurves().Strength(target->Index)
                                                          : BuiltInCurves().Curve(target->Index);
            candidate = builtIn;
        }
        std::vector<TCurvePoint> points;
        TOperatorCurve origin;
        origin.File = std::string(file);
        origin.FileName = shortName;
        origin.Line = line;
        origin.Base = candidate.Source;

        if (kind == "coefficients" || kind == "coef") {
            const auto values = numbers(f, next + 1, fault);
            if (!values) {
                report();
                continue;
            }
            if (values->size() != 7) {
                fault = "coefficients need an HL range and five coefficients: lower, upper, "
                        "c0, c1, c2, c3, c4 ("
                        + std::to_string(values->size())
                        + " numbers "
                          "given)";
                report();
                continue;
            }
            const auto lower = wholeNumber(f[next + 1], -1000000, 1000000);
            const auto upper = wholeNumber(f[next + 2], -1000000, 1000000);
            if (!lower || !upper) {
                fault = "the HL range " + shown(f[next + 1]) + "-" + shown(f[next + 2])
                        + " must be given in whole HL";
                report();
                continue;
            }
            const TCurveRange range {*lower, *upper};
            if (range.Lower >= range.Upper) {
                fault = "the HL range " + std::to_string(range.Lower) + "-"
                        + std::to_string(range.Upper) + " is empty";
                report();
                continue;
            }
            if (range.Lower < candidate.Listed.Lower || range.Upper > candidate.Listed.Upper) {
                fault = "the HL range " + rangeText(range) + " lies outside " + targetName(*target)
                        + "'s range " + rangeText(candidate.Listed);
                report();
                continue;
            }
            bool tooLarge = false;
            for (std::size_t k = 0; k < 5; ++k) {
                candidate.Coef[k] = static_cast<float>((*values)[k + 2]);
                tooLarge = tooLarge || !std::isfinite(candidate.Coef[k]);
            }
            if (tooLarge) {
                fault = "a coefficient lies beyond the range of single precision";
                report();
                continue;
            }
            candidate.Usable = range;
            origin.Kind = TCurveKind::Coefficients;
        } else if (kind == "points") {
            bool bad = false;
            for (std::size_t i = next + 1; i < f.size() && !bad; ++i) {
                const std::string_view pair = f[i];
                const std::size_t blank = pair.find_first_of(" \t");
                const auto hl = blank == std::string_view::npos
                                        ? std::nullopt
                                        : number(trimmed(pair.substr(0, blank)));
                const auto value = blank == std::string_view::npos
                                           ? std::nullopt
                                           : number(trimmed(pair.substr(blank)));
                if (!hl || !value) {
                    fault = quoted(pair)
                            + " is not a point: give the HL reading and its value separated "
                              "by a blank, e.g. 450 182.5";
                    bad = true;
                    break;
                }
                points.push_back({*hl, *value});
            }
            if (bad) {
                report();
                continue;
            }
            std::vector<double> distinct;
            for (const TCurvePoint &p : points)
                distinct.push_back(p.HL);
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            if (distinct.size() < 5) {
                fault = "fewer points than needed: a degree-4 curve needs at least 5 points "
                        "of different HL, this row has "
                        + std::to_string(distinct.size());
                report();
                continue;
            }
            const double lo = distinct.front();
            const double hi = distinct.back();
            if (lo < candidate.Listed.Lower || hi > candidate.Listed.Upper) {
                fault = "the points from " + shortest(lo) + " to " + shortest(hi)
                        + " HL reach outside " + targetName(*target) + "'s range "
                        + rangeText(candidate.Listed);
                report();
                continue;
            }
            const TCurveRange range {int32_t(std::ceil(lo)), int32_t(std::floor(hi))};
            if (range.Lower >= range.Upper || !FitCurve(points, candidate.Coef)) {
                fault = "no curve can be fitted to these points";
                report();
                continue;
            }
            candidate.Usable = range;
            origin.Kind = TCurveKind::Points;
            origin.Points = int(points.size());
        } else if (kind == "offset" || kind == "two-point" || kind == "twopoint") {
            const bool twoPoint = kind != "offset";
            if (!candidate.HasCoefficients) {
                fault = targetName(*target)
                        + " has no built-in coefficients to correct: give its coefficients or "
                          "points";
                report();
                continue;
            }
            const auto values = numbers(f, next + 1, fault);
            if (!values) {
                report();
                continue;
            }
            if (!twoPoint && values->size() != 1 && values->size() != 2) {
                fault = "an offset needs the value to add, or an HL reading and the value it "
                        "should give";
                report();
                continue;
            }
            if (twoPoint && values->size() != 4) {
                fault = "a two-point correction needs two HL readings, each with the value it "
                        "should give: hl1, value1, hl2, value2";
                report();
                continue;
            }
            // The built-in curve's value at each reference reading.
            std::vector<std::pair<double, double>> refs; // (value of the curve, wanted value)
            bool outside = false;
            if (values->size() >= 2) {
                for (std::size_t i = 0; i + 1 < values->size(); i += 2) {
                    const double hl = (*values)[i];
                    const TCurveRange &u = candidate.Usable;
                    if (hl < u.Lower || hl > u.Upper) {
                        fault = "the reading " + shortest(hl) + " HL lies outside the range "
                                + rangeText(u) + " " + targetName(*target) + " converts in";
                        outside = true;
                        break;
                    }
                    refs.emplace_back(EvaluateEntry(candidate, float(hl)), (*values)[i + 1]);
                }
            }
            if (outside) {
                report();
                continue;
            }
            if (!twoPoint) {
                origin.Kind = TCurveKind::Offset;
                origin.Scale = 1.0;
                origin.Shift = refs.empty() ? (*values)[0] : refs[0].second - refs[0].first;
            } else {
                if ((*values)[0] == (*values)[2] || refs[0].first == refs[1].first) {
                    fault = "the two points need different HL readings";
                    report();
                    continue;
                }
                origin.Kind = TCurveKind::TwoPoint;
                origin.Scale = (refs[1].second - refs[0].second) / (refs[1].first - refs[0].first);
                origin.Shift = refs[0].second - origin.Scale * refs[0].first;
            }
        } else {
            fault = "unknown kind of curve " + quoted(f[next])
                    + ": coefficients, points, offset or two-point";
            report();
            continue;
        }

        candidate.Installed = true;
        candidate.HasCoefficients = true;
        candidate.Operator = origin;
        if (!checkCurve(candidate, *target, fault)) {
            report();
            continue;
        }
        for (const TCurvePoint &p : points) {
            const double off = std::fabs(double(EvaluateEntry(candidate, float(p.HL))) - p.Value);
            candidate.Operator.FitMaxUnits = std::max(candidate.Operator.FitMaxUnits, float(off));
        }
        entry = candidate;
        installedBy = line;
    }
    return faults;
}

// ---- notes and the curves view -------------------------------------------------------------

TText OperatorCurveNote(const TOperatorCurve &origin)
{
    const bool corrected = origin.Kind == TCurveKind::Offset || origin.Kind == TCurveKind::TwoPoint;
    const char *source
            = corrected ? QT_TRANSLATE_NOOP("CurveNote", "corrected by the operator, %1 line %2")
                        : QT_TRANSLATE_NOOP("CurveNote", "operator curve, %1 line %2");
    return {"CurveNote", source, {origin.FileName, std::to_string(origin.Line)}};
}

TText OperatorCurveLongNote(const TOperatorCurve &origin, uint8_t mode, uint8_t dev, uint8_t mat,
                            uint8_t hs)
{
    const int scale = mode != 0 ? kStrengthScale : hs;
    if (mode != 0) {
        return {"CurveNote",
                QT_TRANSLATE_NOOP("CurveNote", "%1 curve for %2: %3"),
                {{TNameTable::Scale, scale}, materialArg(mode, mat), OperatorCurveNote(origin)}};
    }
    return {"CurveNote",
            QT_TRANSLATE_NOOP("CurveNote", "%1 curve for probe %2, %3: %4"),
            {{TNameTable::Scale, scale},
             {TNameTable::Probe, dev},
             materialArg(mode, mat),
             OperatorCurveNote(origin)}};
}

namespace {

std::string builtInSource(const TCurveEntry &e, const TCurveProvenance &p)
{
    switch (e.Source) {
    case TCurveSource::Given:
        return "the instrument's tables";
    case TCurveSource::Fitted:
        return std::string("fitted to ") + p.FittedFrom;
    case TCurveSource::NoData:
        break;
    }
    return "no public data";
}

std::string baseName(TCurveSource source)
{
    return source == TCurveSource::Given ? "the given curve" : "the fitted curve";
}

void describe(const TCurveEntry &e, const TCurveProvenance &p, const std::string &scale,
              TCurveListing &out)
{
    if (!e.HasCoefficients) {
        out.Status = "no data";
        out.Range = rangeText(e.Listed) + " (listed)";
        out.Source = builtInSource(e, p);
        return;
    }
    out.Range = rangeText(e.Usable);
    if (e.Usable.Lower != e.Listed.Lower || e.Usable.Upper != e.Listed.Upper)
        out.Range += " (listed " + std::to_string(e.Listed.Lower) + "-"
                     + std::to_string(e.Listed.Upper) + ")";
    if (!e.Installed) {
        out.Status = e.Source == TCurveSource::Given ? "given" : "fitted from public data";
        out.Source = builtInSource(e, p);
        return;
    }
    const TOperatorCurve &o = e.Operator;
    const std::string where = o.File + " line " + std::to_string(o.Line) + ": ";
    switch (o.Kind) {
    case TCurveKind::Coefficients:
        out.Status = "operator curve";
        out.Source = where + "five coefficients";
        break;
    case TCurveKind::Points:
        out.Status = "operator curve";
        out.Source = where + "fitted to " + std::to_string(o.Points) + " points within "
                     + decimal(o.FitMaxUnits, 2) + " " + scale;
        break;
    case TCurveKind::Offset:
        out.Status = "corrected";
        out.Source = where + "offset " + (o.Shift >= 0 ? "+" : "") + decimal(o.Shift, 2) + " "
                     + scale + " on " + baseName(o.Base);
        break;
    case TCurveKind::TwoPoint:
        out.Status = "corrected";
        out.Source = where + "two-point correction (x " + decimal(o.Scale, 4) + ", "
                     + (o.Shift >= 0 ? "+" : "") + decimal(o.Shift, 2) + " " + scale + ") on "
                     + baseName(o.Base);
        break;
    }
}

} // namespace

std::vector<TCurveListing> ListCurves(const CurveSet &curves)
{
    std::vector<TCurveListing> list;
    std::array<bool, kCurves> done {};
    for (int dev = 0; dev < kDevCodes; ++dev) {
        for (int mat = 0; mat < kMatCodes; ++mat) {
            for (int hs = 1; hs <= kCurveScales; ++hs) {
                const int n = CurveNumber(dev, mat, hs);
                if (n <= 0 || done[std::size_t(n)])
                    continue;
                done[std::size_t(n)] = true;
                TCurveListing item;
                item.Curve = std::to_string(n);
                for (int other = 0; other < kDevCodes; ++other) {
                    if (CurveNumber(other, mat, hs) == n) {
                        if (!item.Probe.empty())
                            item.Probe += ", ";
                        item.Probe += DevName(other);
                    }
                }
                item.Material = materialName(0, mat);
                item.Scale = HSName(hs);
                describe(curves.Curve(n), CurveProvenance(n), item.Scale, item);
                list.push_back(item);
            }
        }
    }
    for (int mat = 0; mat < kStrengthCurves; ++mat) {
        TCurveListing item;
        item.Curve = "S" + std::to_string(mat);
        item.Probe = "any";
        item.Material = StrengthMatName(mat);
        item.Scale = HSName(kStrengthScale);
        describe(curves.Strength(mat), StrengthProvenance(mat), item.Scale, item);
        list.push_back(item);
    }
    return list;
}
