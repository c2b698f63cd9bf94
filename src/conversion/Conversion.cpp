/*
 * Turns a Leeb reading into another scale. CurveIndex picks a curve number from probe, material
 * and scale. CurveRange gives the HL interval where that curve applies, and CurveCoef gives its
 * five polynomial coefficients. Tensile strength has its own range and coefficient tables, indexed
 * by material alone. ConvertHardness follows that path, and a failed step anywhere yields 0. The
 * other functions tell whether a curve is listed and has coefficients, and build the note shown
 * when it has none.
 */
#include "Conversion.h"

#include "NameTables.h"

// clang-format off
const std::array<std::array<int32_t, kCurveScales>, kCurveRows> CurveIndex{{
    // D (probe 0)          HV  HB HRC  HS HRB HRA
    /* Steel        */ {{  1,  2,  3,  4,  5,  0 }},
    /* CWT. Steel   */ {{  6,  0,  7,  0,  0,  0 }},
    /* STAIN. Steel */ {{  8,  9,  0,  0, 10,  0 }},
    /* GC. Iron     */ {{  0, 11,  0,  0,  0,  0 }},
    /* NC. Iron     */ {{  0, 12,  0,  0,  0,  0 }},
    /* Cast Alumin  */ {{  0, 13,  0,  0, 14,  0 }},
    /* Copper-Zinc  */ {{  0, 15,  0,  0, 16,  0 }},
    /* Copper-Alum  */ {{  0, 17,  0,  0,  0,  0 }},
    /* Copper       */ {{  0, 18,  0,  0,  0,  0 }},
    /* material 9   */ {{  0, 52,  0,  0,  0,  0 }},
    // DC (probe 1): the same curves as D
    {{  1,  2,  3,  4,  5,  0 }},
    {{  6,  0,  7,  0,  0,  0 }},
    {{  8,  9,  0,  0, 10,  0 }},
    {{  0, 11,  0,  0,  0,  0 }},
    {{  0, 12,  0,  0,  0,  0 }},
    {{  0, 13,  0,  0, 14,  0 }},
    {{  0, 15,  0,  0, 16,  0 }},
    {{  0, 17,  0,  0,  0,  0 }},
    {{  0, 18,  0,  0,  0,  0 }},
    {{  0, 52,  0,  0,  0,  0 }},
    // D+15 (probe 2)
    {{ 26, 27, 28, 29,  0,  0 }},
    {{ 30,  0, 31,  0,  0,  0 }},
    {}, {}, {}, {}, {}, {}, {}, {},
    // C (probe 3)
    {{ 32, 33, 34, 35,  0,  0 }},
    {{ 36,  0, 37,  0,  0,  0 }},
    {}, {}, {},
    {{  0, 38,  0,  0, 39,  0 }},
    {}, {}, {}, {},
    // G (probe 4)
    {{  0, 40,  0,  0, 41,  0 }},
    {},
    {},
    {{  0, 42,  0,  0,  0,  0 }},
    {{  0, 43,  0,  0,  0,  0 }},
    {{  0, 44,  0,  0, 45,  0 }},
    {}, {}, {}, {},
    // DL (probe 5)
    {{ 46, 47, 48, 49, 50,  0 }},
    {}, {}, {}, {}, {}, {}, {}, {}, {},
    // E (probe 6)
    {{ 19, 20, 21, 22,  0, 23 }},
    {{ 24,  0, 25,  0,  0,  0 }},
    {}, {}, {}, {}, {}, {}, {}, {},
}};

// Indexed by curve number, so entry 0 is a placeholder for "no curve". For example, curve 3 (probe
// D, Steel, HRC in CurveIndex) applies from 510 to 890 HL.
const std::array<TCurveRange, kCurves> CurveRange{{
    {   0,   0 },
    { 300, 890 }, { 300, 800 }, { 510, 890 }, { 500, 900 }, { 300, 520 }, // 1..5
    { 300, 840 }, { 510, 840 }, { 300, 800 }, { 300, 770 }, { 300, 520 }, // 6..10
    { 360, 650 }, { 400, 660 }, { 170, 570 }, { 330, 570 }, { 200, 550 }, // 11..15
    { 260, 550 }, { 300, 700 }, { 200, 690 }, { 300, 880 }, { 300, 770 }, // 16..20
    { 500, 880 }, { 500, 880 }, { 500, 940 }, { 300, 830 }, { 500, 830 }, // 21..25
    { 330, 890 }, { 330, 800 }, { 520, 890 }, { 520, 900 }, { 330, 850 }, // 26..30
    { 520, 850 }, { 350, 960 }, { 350, 880 }, { 570, 960 }, { 550, 960 }, // 31..35
    { 350, 900 }, { 550, 900 }, { 230, 640 }, { 380, 640 }, { 300, 750 }, // 36..40
    { 300, 488 }, { 340, 600 }, { 360, 600 }, { 200, 540 }, { 310, 540 }, // 41..45
    { 560, 950 }, { 560, 900 }, { 720, 950 }, { 700, 950 }, { 560, 726 }, // 46..50
    { 500, 890 }, { 400, 802 },                                           // 51..52
}};

// Curves without published coefficients hold zeros and convert to 0 like a missing curve.
const std::array<TCurveCoef, kCurves> CurveCoef = [] {
    // Value-initialised, so every curve not set below keeps five zero coefficients, which
    // CurveHasCoefficients reports as missing.
    std::array<TCurveCoef, kCurves> c{};
    c[1] = { 290.852f, -2.41133f, 0.00823997f, -1.00563e-5f, 5.37546e-9f };
    c[3] = { -228.721f, 1.01368f, -0.00155926f, 1.22498e-6f, -3.7227e-10f };
    c[23] = { 11.3167f, 0.12681f, -8.31286e-5f, 9.05984e-8f, -5.6707e-11f };
    return c;
}();

// Indexed directly by strength material 0..9, with no curve number in between.
const std::array<TCurveRange, kStrengthCurves> StrengthRange{{
    { 350, 522 }, { 500, 710 }, { 500, 730 }, { 500, 750 }, { 500, 750 },
    { 500, 738 }, { 540, 738 }, { 500, 750 }, { 630, 800 }, { 500, 710 },
}};

const std::array<TCurveCoef, kStrengthCurves> StrengthCoef = [] {
    std::array<TCurveCoef, kStrengthCurves> c{};
    c[0] = { 16633.508f, -156.67146f, 0.557311f, -0.00087256666f, 5.142486e-7f };
    return c;
}();
// clang-format on

int32_t CurveNumber(int dev, int mat, int hs)
{
    // Rejects codes outside the table before the row dev * 10 + mat is formed. For example, probe
    // 4, material 3, scale 2 gives row 43, column 1: curve 42.
    if (dev < 0 || dev > 6 || mat < 0 || mat > 9 || hs < 1 || hs > kCurveScales)
        return 0;
    return CurveIndex[static_cast<std::size_t>(dev * 10 + mat)][static_cast<std::size_t>(hs - 1)];
}

float EvaluateCurve(const TCurveCoef &coef, float x)
{
    float sum = 0.0f;
    // Each power of x is kept in long double and each term is added in that precision, but the sum
    // drops back to float after every step. For example, with coefficients {1, 2, 0, 0, 0} and x =
    // 3, the sum goes 1, then 7.
    long double power = 1.0L;
    for (float c : coef) {
        sum = static_cast<float>(static_cast<long double>(sum) + power * c);
        power *= x;
    }
    return sum;
}

namespace {

// 0 outside the interval is the same "no value" that a missing curve gives, so callers cannot tell
// the two apart by the result.
float convertInRange(const TCurveRange &range, const TCurveCoef &coef, float x)
{
    // Both bounds belong to the range; the integer bounds are compared with x unrounded.
    if (static_cast<double>(range.Lower) > x || x > static_cast<double>(range.Upper))
        return 0.0f;
    return EvaluateCurve(coef, x);
}

} // namespace

float ConvertHardness(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs, float x)
{
    // Any non-zero mode selects tensile strength, where only the material chooses the curve and
    // dev and hs are not looked at.
    if (mode != 0) {
        if (mat >= kStrengthCurves)
            return 0.0f;
        return convertInRange(StrengthRange[mat], StrengthCoef[mat], x);
    }
    const int32_t n = CurveNumber(dev, mat, hs);
    // CurveNumber already gives 0 for unknown codes. The upper bound keeps any table entry of
    // kCurves or more from indexing past CurveRange and CurveCoef.
    if (n <= 0 || n >= kCurves)
        return 0.0f;
    return convertInRange(CurveRange[static_cast<std::size_t>(n)],
                          CurveCoef[static_cast<std::size_t>(n)], x);
}

namespace {

// A curve counts as missing only when all five terms are exactly 0.
bool allZero(const TCurveCoef &coef)
{
    for (float c : coef) {
        if (c != 0.0f)
            return false;
    }
    return true;
}

} // namespace

bool CurveListed(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs)
{
    // In strength mode every material 0..9 is listed, whatever dev and hs hold.
    if (mode != 0)
        return mat < kStrengthCurves;
    return CurveNumber(dev, mat, hs) > 0;
}

bool CurveHasCoefficients(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs)
{
    if (!CurveListed(mode, dev, mat, hs))
        return false;
    if (mode != 0)
        return !allZero(StrengthCoef[mat]);
    // CurveListed has shown that the number is at least 1, and every value in CurveIndex lies
    // below kCurves, so the index stays inside CurveCoef.
    return !allZero(CurveCoef[static_cast<std::size_t>(CurveNumber(dev, mat, hs))]);
}

// For example, probe D, Steel, HV is curve 1 and has coefficients, so it is not missing. Probe D,
// Steel, HB is curve 2, which holds zeros, so it is.
bool CurveMissingOnThisPC(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs)
{
    return CurveListed(mode, dev, mat, hs) && !CurveHasCoefficients(mode, dev, mat, hs);
}

std::string MissingCurveNote(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs)
{
    // A strength note uses the strength scale's name and leaves out the probe, since strength
    // curves depend on the material only.
    const uint8_t scale = mode != 0 ? kStrengthScale : hs;
    std::string note = "No ";
    note += HSName(scale);
    note += " curve for ";
    if (mode == 0) {
        note += "probe ";
        note += DevName(dev);
        note += ", ";
    }
    note += MaterialName(mode, mat);
    note += " on this PC: values in HL";
    return note;
}

std::string MissingCurveShortNote(uint8_t hs)
{
    std::string note = "(no ";
    note += HSName(hs);
    note += " curve on this PC)";
    return note;
}
