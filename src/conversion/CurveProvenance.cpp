// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveProvenance.h"

namespace {

// The entry StrengthProvenance returns for an out-of-range material: source NoData, empty source
// texts, usable range {0, 0} and no compared points.
constexpr TCurveProvenance kNoData {TCurveSource::NoData, "", "", {0, 0}, {0, 0.0f, 0.0f},
                                    {0, 0.0f, 0.0f}};

} // namespace

const TCurveProvenance &CurveProvenance(int curve)
{
    const auto table = CurveProvenanceTable();
    // An out-of-range curve number gets entry 0 of the generated table, not kNoData.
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
