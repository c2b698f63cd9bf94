#include "CurveSet.h"

#include "NameTables.h"

#include <algorithm>
#include <charconv>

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
                {{TNameTable::Scale, scale},
                 CurveMaterialArg(mode, mat),
                 OperatorCurveNote(origin)}};
    }
    return {"CurveNote",
            QT_TRANSLATE_NOOP("CurveNote", "%1 curve for probe %2, %3: %4"),
            {{TNameTable::Scale, scale},
             {TNameTable::Probe, dev},
             CurveMaterialArg(mode, mat),
             OperatorCurveNote(origin)}};
}

TTextArg CurveMaterialArg(int mode, int mat)
{
    if (!MaterialName(mode, mat).empty())
        return MaterialArg(mode, mat);
    return TText {
            "CurveNote", QT_TRANSLATE_NOOP("CurveNote", "material %1"), {std::to_string(mat)}};
}

namespace {

std::string decimal(double value, int places)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, places);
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
