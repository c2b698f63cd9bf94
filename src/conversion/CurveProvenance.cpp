#include "CurveProvenance.h"

#include "NameTables.h"

#include <charconv>
#include <vector>

namespace {

constexpr TCurveProvenance kNoData {TCurveSource::NoData, "", "", {0, 0}, {0, 0.0f, 0.0f},
                                    {0, 0.0f, 0.0f}};

std::string fixed2(float v)
{
    char buf[48];
    const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    return std::string(buf, result.ptr);
}

std::string range(const TCurveRange &r)
{
    return std::to_string(r.Lower) + "-" + std::to_string(r.Upper) + " HL";
}

std::string materialName(int mat)
{
    const std::string_view name = MatName(mat);
    return name.empty() ? "material " + std::to_string(mat) : std::string(name);
}

// "HB; D, DC: Steel" for the probes and materials whose scale uses the curve.
std::string uses(int curve, int &scale)
{
    scale = 0;
    std::string text;
    for (int mat = 0; mat < kMatCodes; ++mat) {
        std::vector<int> devs;
        for (int dev = 0; dev < kDevCodes; ++dev) {
            for (int hs = 1; hs <= kCurveScales; ++hs) {
                if (CurveNumber(dev, mat, hs) == curve) {
                    devs.push_back(dev);
                    scale = hs;
                }
            }
        }
        if (devs.empty())
            continue;
        if (!text.empty())
            text += "; ";
        for (std::size_t i = 0; i < devs.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += DevName(devs[i]);
        }
        text += ": " + materialName(mat);
    }
    if (text.empty())
        return "not used by any probe";
    return std::string(HSName(scale)) + "; " + text;
}

std::string deviation(const TCurveDeviation &d, const std::string &unit)
{
    std::string text = "within " + fixed2(d.MaxUnits);
    if (!unit.empty())
        text += " " + unit;
    text += " (" + fixed2(d.MaxPercent) + " %)";
    return text;
}

std::string describe(const TCurveProvenance &p, const TCurveRange &listed, const std::string &unit)
{
    std::string text;
    switch (p.Source) {
    case TCurveSource::NoData:
        return "no public data, no coefficients on this PC (listed for " + range(listed) + ")";
    case TCurveSource::Given:
        text = "given coefficients";
        break;
    case TCurveSource::Fitted:
        text = std::string("fitted to ") + p.FittedFrom;
        break;
    }
    text += ", usable " + range(p.Usable);
    if (p.Fit.Points == 0 && p.Check.Points == 0)
        return text + "; no reference points";
    if (p.Fit.Points > 0)
        text += "; " + std::to_string(p.Fit.Points) + " fit points " + deviation(p.Fit, unit);
    if (p.Check.Points > 0) {
        text += "; " + std::to_string(p.Check.Points) + " check points (" + p.CheckedAgainst + ") "
                + deviation(p.Check, unit);
    } else {
        text += "; no check points";
    }
    return text;
}

} // namespace

const TCurveProvenance &CurveProvenance(int curve)
{
    const auto table = CurveProvenanceTable();
    if (curve < 0 || curve >= kCurves)
        return table[0];
    return table[static_cast<std::size_t>(curve)];
}

const TCurveProvenance &StrengthProvenance(int mat)
{
    if (mat < 0 || mat >= kStrengthCurves)
        return kNoData;
    return StrengthProvenanceTable()[static_cast<std::size_t>(mat)];
}

std::string DescribeCurve(int curve)
{
    if (curve < 1 || curve >= kCurves)
        return "Curve " + std::to_string(curve) + ": no such curve";
    int scale = 0;
    const std::string usedBy = uses(curve, scale);
    return "Curve " + std::to_string(curve) + " (" + usedBy + "): "
           + describe(CurveProvenance(curve), CurveRange[static_cast<std::size_t>(curve)],
                      std::string(HSName(scale > 0 ? scale : -1)));
}

std::string DescribeStrengthCurve(int mat)
{
    if (mat < 0 || mat >= kStrengthCurves)
        return "Strength " + std::to_string(mat) + ": no such material";
    return "Strength " + std::to_string(mat) + " (" + std::string(StrengthMatName(mat)) + "): "
           + describe(StrengthProvenance(mat), StrengthRange[static_cast<std::size_t>(mat)],
                      std::string(HSName(kStrengthScale)));
}
