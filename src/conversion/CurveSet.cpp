// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveSet.h"

#include "NameTables.h"

#include <algorithm>

// ---- CurveSet ------------------------------------------------------------------------------

CurveSet::CurveSet()
{
    // Each entry joins the listed range and coefficients from the static tables with the generated
    // provenance; Installed and Operator are not set here.
    for (int n = 0; n < kCurves; ++n) {
        TCurveEntry &e = m_curves[std::size_t(n)];
        const TCurveProvenance &p = CurveProvenance(n);
        e.Listed = CurveRange[std::size_t(n)];
        e.Coef = CurveCoef[std::size_t(n)];
        // Curve 0 counts as NoData whatever its provenance says, so it never converts; Find also
        // rejects n <= 0 before reaching it.
        e.Source = n == 0 ? TCurveSource::NoData : p.Source;
        e.HasCoefficients = e.Source != TCurveSource::NoData;
        // An entry without coefficients keeps a usable range of {0, 0}; rangeText then shows its
        // listed range instead.
        e.Usable = e.HasCoefficients ? p.Usable : TCurveRange {0, 0};
    }
    // Strength entries are built the same way, except that no material is forced to NoData.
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

// Built once, on the first call, as a function-local static; every caller then shares the same
// read-only set.
const CurveSet &BuiltInCurves()
{
    static const CurveSet builtIn;
    return builtIn;
}

const TCurveEntry &CurveSet::Curve(int curve) const
{
    // An out-of-range number gets the curve 0 entry, which has no coefficients and so converts
    // nothing.
    if (curve < 0 || curve >= kCurves)
        return m_curves[0];
    return m_curves[std::size_t(curve)];
}

const TCurveEntry &CurveSet::Strength(int mat) const
{
    // An out-of-range material also gets m_curves[0], the curve 0 entry, rather than a strength
    // entry.
    if (mat < 0 || mat >= kStrengthCurves)
        return m_curves[0];
    return m_strength[std::size_t(mat)];
}

const TCurveEntry *CurveSet::Find(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs) const
{
    // Any nonzero mode picks a strength curve by material alone, ignoring dev and hs; mat is
    // unsigned, so only the upper bound needs checking.
    if (mode != 0)
        return mat < kStrengthCurves ? &m_strength[mat] : nullptr;
    const int32_t n = CurveNumber(dev, mat, hs);
    // A curve number of 0 or below means these codes have no curve, and the result is null, just
    // as for a number past the table.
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
    // Out of range and no coefficients both give 0.0f, the same value Convert gives when no entry
    // exists; EntryConverts tells these cases apart.
    if (!EntryConverts(entry, x))
        return 0.0f;
    const float value = EvaluateCurve(entry.Coef, x);
    const TCurveKind kind = entry.Operator.Kind;
    // Only offset and two-point operator curves are changed after evaluation, as Scale * value +
    // Shift in long double, rounded once to float; for example, Scale 1.02, Shift -0.60 and value
    // 300 give 305.4. Every other kind returns the value of entry.Coef unchanged.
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
    // True only when the codes map to a curve that has no coefficients; codes with no curve at all
    // give false, so a caller can tell "not on this PC" from "no such curve".
    return entry && !entry->HasCoefficients;
}

bool CurveSet::AnyInstalled() const
{
    const auto installed = [](const TCurveEntry &e) {
        return e.Installed;
    };
    // Both the hardness and the strength tables count.
    return std::any_of(m_curves.begin(), m_curves.end(), installed)
           || std::any_of(m_strength.begin(), m_strength.end(), installed);
}

// ---- notes and the curves view -------------------------------------------------------------

TText OperatorCurveNote(const TOperatorCurve &origin)
{
    // Offset and two-point curves read as corrections of a built-in curve, and the other kinds as
    // the operator's own curve; %1 is the file name, %2 the line.
    const bool corrected = origin.Kind == TCurveKind::Offset || origin.Kind == TCurveKind::TwoPoint;
    const char *source
            = corrected ? QT_TRANSLATE_NOOP("CurveNote", "corrected by the operator, %1 line %2")
                        : QT_TRANSLATE_NOOP("CurveNote", "operator curve, %1 line %2");
    return {"CurveNote", source, {origin.FileName, std::to_string(origin.Line)}};
}

TText OperatorCurveReportNote(const TOperatorCurve &origin)
{
    // Without operator provenance the note stands alone in brackets; otherwise the provenance
    // follows it after a semicolon inside the same brackets.
    if (origin.Provenance.empty())
        return {"CurveNote", QT_TRANSLATE_NOOP("CurveNote", "(%1)"), {OperatorCurveNote(origin)}};
    return {"CurveNote",
            QT_TRANSLATE_NOOP("CurveNote", "(%1; %2)"),
            {OperatorCurveNote(origin), origin.Provenance}};
}

TText OperatorCurveLongNote(const TOperatorCurve &origin, uint8_t mode, uint8_t dev, uint8_t mat,
                            uint8_t hs)
{
    // A strength curve is named by the strength scale and material only, with no probe, which
    // matches Find ignoring dev when mode is nonzero.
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

namespace {

// A text of the curves view.
TText text(const char *source, std::vector<TTextArg> args = {})
{
    return {"CurveList", source, std::move(args)};
}

// A probe's, material's or scale's name on its own, as a column shows it.
TText name(TTextArg code)
{
    // Wraps a single argument in a CurveList text, so a column can hold a bare name; probesOf
    // starts its list with one.
    return text(QT_TRANSLATE_NOOP("CurveList", "%1"), {std::move(code)});
}

std::string whole(int n)
{
    return std::to_string(n);
}

// "+0.60", "-1.25": a correction's shift.
std::string signedNumber(double value, int places)
{
    // Zero and positive values get a "+" prefix, for example 0.6 with two places gives "+0.60";
    // negative values get no added prefix.
    return (value >= 0 ? "+" : "") + FixedNumber(value, places);
}

TText statusText(TCurveStatus status)
{
    switch (status) {
    case TCurveStatus::Given:
        return text(QT_TRANSLATE_NOOP("CurveList", "given"));
    case TCurveStatus::Fitted:
        return text(QT_TRANSLATE_NOOP("CurveList", "fitted from public data"));
    case TCurveStatus::Operator:
        return text(QT_TRANSLATE_NOOP("CurveList", "operator curve"));
    case TCurveStatus::Corrected:
        return text(QT_TRANSLATE_NOOP("CurveList", "corrected"));
    // NoData, like any value not listed, falls through to "no data".
    case TCurveStatus::NoData:
        break;
    }
    return text(QT_TRANSLATE_NOOP("CurveList", "no data"));
}

TText rangeText(const TCurveEntry &e)
{
    const TCurveRange &u = e.Usable;
    const TCurveRange &l = e.Listed;
    // Without coefficients only the listed range is shown, marked as listed.
    if (!e.HasCoefficients)
        return text(QT_TRANSLATE_NOOP("CurveList", "%1-%2 HL (listed)"),
                    {whole(l.Lower), whole(l.Upper)});
    if (u.Lower == l.Lower && u.Upper == l.Upper)
        return text(QT_TRANSLATE_NOOP("CurveList", "%1-%2 HL"), {whole(u.Lower), whole(u.Upper)});
    // When the usable range differs from the listed one, both are shown: usable 300-900 and listed
    // 200-960 give "300-900 HL (listed 200-960)".
    return text(QT_TRANSLATE_NOOP("CurveList", "%1-%2 HL (listed %3-%4)"),
                {whole(u.Lower), whole(u.Upper), whole(l.Lower), whole(l.Upper)});
}

// The name a person reads for a source of reference points, by the short id the provenance
// table and data/conversion/reference_points.csv give it; an id without a name stays as it is.
TTextArg sourceName(std::string_view id)
{
    struct Named
    {
        std::string_view Id;
        const char *Name;
    };
    static constexpr Named kNames[] = {
            {"DER_C1_ISO18265A1", QT_TRANSLATE_NOOP("CurveList", "curve 1 by ISO 18265 Table A.1")},
            {"DER_C1_ISO18265A1+E140T1",
             QT_TRANSLATE_NOOP("CurveList",
                               "curve 1 by ISO 18265 Table A.1 and ASTM E140 Table 1")},
            {"DER_C23_ISO18265A1",
             QT_TRANSLATE_NOOP("CurveList", "curve 23 by ISO 18265 Table A.1")},
            {"DER_C23_ISO18265A1+E140T1",
             QT_TRANSLATE_NOOP("CurveList",
                               "curve 23 by ISO 18265 Table A.1 and ASTM E140 Table 1")},
            {"DER_C23_ISO18265A1+SHORE",
             QT_TRANSLATE_NOOP("CurveList", "curve 23 by ISO 18265 Table A.1 and SAE J417")},
            {"DER_C3_SHORE(J417+BRINELL_TABLE)",
             QT_TRANSLATE_NOOP("CurveList", "curve 3 by SAE J417 and a Brinell table")},
            {"GIVEN_C52", QT_TRANSLATE_NOOP("CurveList", "the given value of curve 52")},
            {"ASTM_LEEB_D_TABLE", QT_TRANSLATE_NOOP("CurveList", "an ASTM Leeb D table")},
            {"E140_LEEB_FRAG", QT_TRANSLATE_NOOP("CurveList", "ASTM E140 at 603 HLD")},
    };
    // Only an exact match of the whole id finds a name; an unknown id is returned as the raw
    // string, untranslated.
    for (const Named &named : kNames)
        if (named.Id == id)
            return text(named.Name);
    return std::string(id);
}

// The names of the sources a provenance entry lists, separated by ", ".
TTextArg sourceNames(std::string_view ids)
{
    std::vector<TTextArg> names;
    // Splits only at ", " (comma followed by a space): "A, B" gives A and B, while "A,B" stays one
    // id. An empty input yields no names, and an empty string is returned.
    while (!ids.empty()) {
        const std::size_t comma = ids.find(", ");
        names.push_back(sourceName(ids.substr(0, comma)));
        ids = comma == std::string_view::npos ? std::string_view() : ids.substr(comma + 2);
    }
    if (names.empty())
        return std::string();
    // The names are joined left-nested, each step through the same "%1, %2" pattern: A, B, C
    // becomes ((A, B), C).
    TTextArg list = std::move(names.front());
    for (std::size_t i = 1; i < names.size(); ++i)
        list = text(QT_TRANSLATE_NOOP("CurveList", "%1, %2"),
                    {std::move(list), std::move(names[i])});
    return list;
}

TText builtInSource(const TCurveEntry &e, const TCurveProvenance &p)
{
    // Used for entries without an operator curve; a fitted curve names the sources of its fit
    // points through sourceNames.
    switch (e.Source) {
    case TCurveSource::Given:
        return text(QT_TRANSLATE_NOOP("CurveList", "the instrument's tables"));
    case TCurveSource::Fitted:
        return text(QT_TRANSLATE_NOOP("CurveList", "fitted to %1"), {sourceNames(p.FittedFrom)});
    case TCurveSource::NoData:
        break;
    }
    return text(QT_TRANSLATE_NOOP("CurveList", "no public data"));
}

TText operatorSource(const TOperatorCurve &o, int scale)
{
    // Picks the wording "on the given curve" or "on the fitted curve" for corrections; any base
    // other than Given reads as fitted.
    const bool onGiven = o.Base == TCurveSource::Given;
    const TTextArg unit {TNameTable::Scale, scale};
    switch (o.Kind) {
    case TCurveKind::Coefficients:
        return text(QT_TRANSLATE_NOOP("CurveList", "%1 line %2: five coefficients"),
                    {o.File, whole(o.Line)});
    case TCurveKind::Points: {
        // With DegreeGiven the fit's degree is shown as well; FitMaxUnits appears as the "within"
        // bound, with two decimals, in the scale's unit.
        TText fitted = o.DegreeGiven
                               ? text(QT_TRANSLATE_NOOP("CurveList", "%1 line %2: degree %3, "
                                                                     "fitted to %4 points within "
                                                                     "%5 %6"),
                                      {o.File, whole(o.Line), whole(o.Degree), whole(o.Points),
                                       FixedNumber(o.FitMaxUnits, 2), unit})
                               : text(QT_TRANSLATE_NOOP("CurveList",
                                                        "%1 line %2: fitted to %3 points within "
                                                        "%4 %5"),
                                      {o.File, whole(o.Line), whole(o.Points),
                                       FixedNumber(o.FitMaxUnits, 2), unit});
        // The operator's provenance, when present, follows the fit text after a semicolon.
        if (o.Provenance.empty())
            return fitted;
        return text(QT_TRANSLATE_NOOP("CurveList", "%1; %2"), {std::move(fitted), o.Provenance});
    }
    case TCurveKind::Offset:
        return text(onGiven ? QT_TRANSLATE_NOOP("CurveList",
                                                "%1 line %2: offset %3 %4 on the given curve")
                            : QT_TRANSLATE_NOOP("CurveList",
                                                "%1 line %2: offset %3 %4 on the fitted curve"),
                    {o.File, whole(o.Line), signedNumber(o.Shift, 2), unit});
    case TCurveKind::TwoPoint:
        // Two-point, like any kind not listed, reaches the final return, which shows Scale with
        // four places and Shift signed with two.
        break;
    }
    return text(onGiven ? QT_TRANSLATE_NOOP("CurveList", "%1 line %2: two-point correction (x %3, "
                                                         "%4 %5) on the given curve")
                        : QT_TRANSLATE_NOOP("CurveList", "%1 line %2: two-point correction (x %3, "
                                                         "%4 %5) on the fitted curve"),
                {o.File, whole(o.Line), FixedNumber(o.Scale, 4), signedNumber(o.Shift, 2), unit});
}

// The built-in curve's provenance: its source and usable range, then how far it lies from its
// fit points and from its check points, the parts separated by semicolons.
TText provenanceText(const TCurveProvenance &p, const TCurveRange &listed, int scale)
{
    // Each call appends one more part after "; ", nesting the earlier parts as %1.
    const auto then = [](TText first, TText next) {
        return text(QT_TRANSLATE_NOOP("CurveList", "%1; %2"), {std::move(first), std::move(next)});
    };
    const TCurveRange &u = p.Usable;
    const TTextArg unit {TNameTable::Scale, scale};
    TText result;
    switch (p.Source) {
    // A curve without data returns at once with its listed range and no deviation parts, since its
    // usable range is {0, 0}.
    case TCurveSource::NoData:
        return text(QT_TRANSLATE_NOOP("CurveList", "no public data, no coefficients on this PC "
                                                   "(listed for %1-%2 HL)"),
                    {whole(listed.Lower), whole(listed.Upper)});
    case TCurveSource::Given:
        result = text(QT_TRANSLATE_NOOP("CurveList", "given coefficients, usable %1-%2 HL"),
                      {whole(u.Lower), whole(u.Upper)});
        break;
    case TCurveSource::Fitted:
        result = text(QT_TRANSLATE_NOOP("CurveList", "fitted to %1, usable %2-%3 HL"),
                      {sourceNames(p.FittedFrom), whole(u.Lower), whole(u.Upper)});
        break;
    }
    // For example, 12 fit points and no check points give "...usable a-b HL; 12 fit points within
    // ...; no check points"; with neither kind, only "no reference points" is appended.
    if (p.Fit.Points == 0 && p.Check.Points == 0)
        return then(result, text(QT_TRANSLATE_NOOP("CurveList", "no reference points")));
    if (p.Fit.Points > 0) {
        const TCurveDeviation &d = p.Fit;
        result = then(result, text(QT_TRANSLATE_NOOP("CurveList", "%1 fit points within %2 %3 "
                                                                  "(%4 %)"),
                                   {whole(d.Points), FixedNumber(d.MaxUnits, 2), unit,
                                    FixedNumber(d.MaxPercent, 2)}));
    }
    if (p.Check.Points == 0)
        return then(result, text(QT_TRANSLATE_NOOP("CurveList", "no check points")));
    const TCurveDeviation &d = p.Check;
    return then(result, text(QT_TRANSLATE_NOOP("CurveList", "%1 check points (%2) within %3 %4 "
                                                            "(%5 %)"),
                             {whole(d.Points), sourceNames(p.CheckedAgainst),
                              FixedNumber(d.MaxUnits, 2), unit, FixedNumber(d.MaxPercent, 2)}));
}

void describe(const TCurveEntry &e, const TCurveProvenance &p, int scale, TCurveListing &out)
{
    // The provenance column always describes the built-in curve, even when an operator curve is
    // installed.
    out.Provenance = provenanceText(p, e.Listed, scale);
    out.Range = rangeText(e);
    // The state is decided in this order: no coefficients first, so an installed operator curve on
    // such an entry is still listed as no data; then the built-in curve; then the operator curve.
    if (!e.HasCoefficients) {
        out.State = TCurveStatus::NoData;
        out.Source = builtInSource(e, p);
    } else if (!e.Installed) {
        // Given stays Given; every other source with coefficients is shown as Fitted.
        out.State = e.Source == TCurveSource::Given ? TCurveStatus::Given : TCurveStatus::Fitted;
        out.Source = builtInSource(e, p);
    } else {
        const TCurveKind kind = e.Operator.Kind;
        const bool corrected = kind == TCurveKind::Offset || kind == TCurveKind::TwoPoint;
        out.State = corrected ? TCurveStatus::Corrected : TCurveStatus::Operator;
        out.Source = operatorSource(e.Operator, scale);
    }
    out.Status = statusText(out.State);
}

// The probes whose `hs` curve for `mat` is curve n, e.g. "D, DC".
TText probesOf(int n, int mat, int hs)
{
    TText probes;
    for (int dev = 0; dev < kDevCodes; ++dev) {
        // Only probes with this same material and scale are checked against n.
        if (CurveNumber(dev, mat, hs) != n)
            continue;
        const TTextArg probe {TNameTable::Probe, dev};
        // The first probe stands alone; each later one is appended through "%1, %2", for example
        // "D" and then "D, DC".
        probes = probes.empty() ? name(probe)
                                : text(QT_TRANSLATE_NOOP("CurveList", "%1, %2"), {probes, probe});
    }
    return probes;
}

} // namespace

std::vector<TCurveListing> ListCurves(const CurveSet &curves)
{
    std::vector<TCurveListing> list;
    // Marks curve numbers already listed, so a curve shared by several probes, materials or scales
    // gets one row, under the first (dev, mat, hs) that reaches it in loop order.
    std::array<bool, kCurves> done {};
    for (int dev = 0; dev < kDevCodes; ++dev) {
        for (int mat = 0; mat < kMatCodes; ++mat) {
            // Scales are counted from 1; hs 0 is never visited.
            for (int hs = 1; hs <= kCurveScales; ++hs) {
                const int n = CurveNumber(dev, mat, hs);
                if (n <= 0 || done[std::size_t(n)])
                    continue;
                done[std::size_t(n)] = true;
                TCurveListing item;
                item.Curve = std::to_string(n);
                item.Probe = probesOf(n, mat, hs);
                item.Material = name(CurveMaterialArg(0, mat));
                item.Scale = name({TNameTable::Scale, hs});
                // The scale hs also serves as the unit for the deviations in the provenance text.
                describe(curves.Curve(n), CurveProvenance(n), hs, item);
                list.push_back(item);
            }
        }
    }
    // Strength curves come after all the hardness curves, one row for each material, named "S"
    // plus the material number, for example "S3", with the probe shown as "any".
    for (int mat = 0; mat < kStrengthCurves; ++mat) {
        TCurveListing item;
        item.Curve = "S" + std::to_string(mat);
        item.Probe = text(QT_TRANSLATE_NOOP("CurveList", "any"));
        item.Material = name({TNameTable::StrengthMaterial, mat});
        item.Scale = name({TNameTable::Scale, kStrengthScale});
        describe(curves.Strength(mat), StrengthProvenance(mat), kStrengthScale, item);
        list.push_back(item);
    }
    return list;
}
