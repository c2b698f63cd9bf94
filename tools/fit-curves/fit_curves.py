#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Regenerates src/conversion/FittedCurves.cpp from data/conversion/reference_points.csv.

For each curve this PC fits (curves 2, 4, 5, 19, 20, 21, 22 and 52) it takes the `fit` rows of
the reference data and finds the degree-4 least-squares polynomial in HL, solving the normal
equations exactly in rational arithmetic (no rounding at all until the coefficients are
final). Each coefficient is then rounded to the nearest single-precision number. A curve with
an `exact` row (curve 52) is fitted under the constraint that it passes through that point,
and afterwards its c0 (and, if c0 alone cannot reach it, c4) is moved by whole single-precision
steps until the program's own evaluation gives that value exactly.

The program evaluates c0 + c1 x + ... + c4 x^4 term by term: each power and each product in
x86 extended precision (64-bit significand), the running sum rounded to single precision after
every addition. This tool reproduces that evaluation exactly with rational numbers, so the
deviations it reports are those the program shows.

For every curve 1..52 and strength material 0..9 it also writes the provenance table: where
the coefficients come from, the usable HL range, and the largest deviation from the `fit`
(and `exact`) rows and from the `check` rows inside the usable range.

Python 3 standard library only. Usage:
    tools/fit-curves/fit_curves.py                 # rewrite src/conversion/FittedCurves.cpp
    tools/fit-curves/fit_curves.py --output FILE   # write elsewhere ("-" for stdout)
    tools/fit-curves/fit_curves.py --check         # exit 1 when the committed file differs
"""

import argparse
import csv
import sys
from fractions import Fraction
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DEFAULT_DATA = ROOT / "data" / "conversion" / "reference_points.csv"
DEFAULT_OUTPUT = ROOT / "src" / "conversion" / "FittedCurves.cpp"

# Scale codes and how a deviation is judged: relative (percent) for HV and HB, in scale units
# for the Rockwell and Shore scales.
SCALES = {"HV": 1, "HB": 2, "HRC": 3, "HS": 4, "HRB": 5, "HRA": 6}
RELATIVE_SCALES = {"HV", "HB"}
FIT_TOLERANCE = {"relative": Fraction(1, 100), "units": Fraction(1, 2)}
CHECK_TOLERANCE = {"relative": Fraction(35, 1000), "units": Fraction(5, 2)}

# The HL range of each curve this tool handles, as the availability table gives it, and the
# range in which it may be used. Curves 19 and 20 have data only from 500 HLE: below that their
# polynomials mean nothing, so the program converts them only from 500 HL.
CURVES = {
    1: {"scale": "HV", "range": (300, 890)},
    2: {"scale": "HB", "range": (300, 800)},
    3: {"scale": "HRC", "range": (510, 890)},
    4: {"scale": "HS", "range": (500, 900)},
    5: {"scale": "HRB", "range": (300, 520)},
    19: {"scale": "HV", "range": (300, 880), "usable_from": 500},
    20: {"scale": "HB", "range": (300, 770), "usable_from": 500},
    21: {"scale": "HRC", "range": (500, 880)},
    22: {"scale": "HS", "range": (500, 880)},
    23: {"scale": "HRA", "range": (500, 940)},
    52: {"scale": "HB", "range": (400, 802)},
}
FITTED = [2, 4, 5, 19, 20, 21, 22, 52]

# The coefficients given with the instrument's tables, as decimals; each is used as the
# single-precision number nearest to it.
GIVEN = {
    1: ["290.852", "-2.41133", "0.00823997", "-1.00563e-5", "5.37546e-9"],
    3: ["-228.721", "1.01368", "-0.00155926", "1.22498e-6", "-3.7227e-10"],
    23: ["11.3167", "0.12681", "-8.31286e-5", "9.05984e-8", "-5.6707e-11"],
}
GIVEN_STRENGTH = {
    0: ["16633.508", "-156.67146", "0.557311", "-0.00087256666", "5.142486e-7"],
}
STRENGTH_RANGES = {0: (350, 522)}

# Values the given curves are known to produce, checked here so that the evaluation below is
# known to be the program's own.
KNOWN_VALUES = [
    (1, "300.0", "81.07139"),
    (1, "500.0", "224.10817"),
    (1, "890.0", "954.9527"),
    (3, "510.0", "20.00229"),
    (3, "600.0", "34.5029"),
    (3, "890.0", "68.36678"),
    (23, "700.0", "76.81059"),
]
KNOWN_STRENGTH_VALUES = [(0, "400.0", "455.17816"), (0, "522.0", "780.0672")]

EXTENDED = 64  # significand bits of the long double the program evaluates in
SINGLE = 24


# --- rounding ------------------------------------------------------------------------------


def round_bits(q, bits):
    """The binary floating-point number with `bits` significand bits nearest to q (ties to
    even). Exponent limits do not matter for the magnitudes met here."""
    q = Fraction(q)
    if q == 0:
        return q
    sign = -1 if q < 0 else 1
    a = abs(q)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    scale = Fraction(2) ** (bits - 1 - e)
    m = a * scale
    n = m.numerator // m.denominator
    rest = m - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return sign * n / scale


def single(q):
    return round_bits(q, SINGLE)


def single_ulp(f):
    """The distance from single-precision f to the next single-precision number away from 0."""
    a = abs(f)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    return Fraction(2) ** (e - (SINGLE - 1))


def single_literal(f):
    """The shortest decimal that reads back as single-precision f, as a C++ float literal."""
    x = float(f)  # exact: every single-precision number is a double
    for digits in range(1, 18):
        text = "%.*g" % (digits, x)
        if single(Fraction(text)) == f:
            break
    return float_literal(text)


def float_literal(text):
    """A number printed by %g as a C++ float literal: a point or an exponent, and no exponent
    padding."""
    if "e" in text:
        mantissa, exponent = text.split("e")
        text = mantissa + "e" + str(int(exponent))
    elif "." not in text:
        text += ".0"
    return text + "f"


# --- the program's evaluation -------------------------------------------------------------


def evaluate(coef, x, bits=EXTENDED):
    """c0 + c1 x + ... + c4 x^4 as the program computes it: each term in `bits`-bit precision,
    the running sum rounded to single precision after every addition."""
    total = Fraction(0)
    power = Fraction(1)
    for c in coef:
        term = round_bits(power * c, bits)
        total = single(round_bits(total + term, bits))
        power = round_bits(power * x, bits)
    return total


def convert(coef, rng, x):
    lower, upper = rng
    if lower > x or x > upper:
        return Fraction(0)
    return evaluate(coef, x)


# --- least squares in exact arithmetic -----------------------------------------------------


def solve(matrix, rhs):
    """Gauss-Jordan elimination on rationals: exact."""
    n = len(rhs)
    a = [list(row) + [rhs[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = next(r for r in range(col, n) if a[r][col] != 0)
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(n):
            if r != col and a[r][col] != 0:
                f = a[r][col] / a[col][col]
                a[r] = [vr - f * vc for vr, vc in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] for i in range(n)]


def least_squares(points, exact=()):
    """Degree-4 polynomial minimising the squared residuals at `points`, passing exactly
    through every point of `exact` (Lagrange multipliers)."""
    normal = [[sum(x ** (i + j) for x, _ in points) for j in range(5)] for i in range(5)]
    rhs = [sum(y * x ** i for x, y in points) for i in range(5)]
    k = len(exact)
    matrix = [row + [x ** i for x, _ in exact] for i, row in enumerate(normal)]
    matrix += [[x ** j for j in range(5)] + [Fraction(0)] * k for x, _ in exact]
    rhs += [y for _, y in exact]
    return solve(matrix, rhs)[:5]


def hit_exact_points(coef, exact):
    """Moves c0 by whole single-precision steps until the program's evaluation gives each exact
    point's value. The partial sums before the last term can be coarser than the result, so c0
    alone may step over the value; then c4 is moved by one step at a time as well. Among the
    candidates with the fewest c4 steps it prefers the one that also holds when the terms are
    evaluated in double or quadruple precision, then the smallest change of c0."""
    if not exact:
        return coef
    for step4 in range(0, 41):
        candidates = []
        for c4 in sorted({coef[4] + step4 * single_ulp(coef[4]),
                          coef[4] - step4 * single_ulp(coef[4])}):
            for step0 in range(-200, 201):
                c0 = coef[0] + step0 * single_ulp(coef[0])
                trial = [c0] + list(coef[1:4]) + [c4]
                if all(evaluate(trial, x) == y for x, y in exact):
                    robust = all(evaluate(trial, x, bits) == y
                                 for x, y in exact for bits in (53, 113))
                    candidates.append((not robust, abs(step0), trial))
        if candidates:
            candidates.sort(key=lambda c: (c[0], c[1]))
            return candidates[0][2]
    raise SystemExit("cannot make the curve pass through its exact points")


# --- the reference data --------------------------------------------------------------------


def read_points(path):
    rows = []
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            rows.append({
                "curve": int(row["curve"]),
                "scale": row["scale"],
                "hl": Fraction(row["hl"]),
                "value": Fraction(row["value"]),
                "source": row["source"],
                "role": row["role"],
            })
    return rows


def sources_of(rows):
    seen = []
    for r in rows:
        if r["source"] not in seen:
            seen.append(r["source"])
    return ", ".join(seen)


def deviation(coef, rng, rows):
    """Number of rows inside rng, largest deviation in units and in percent of the value."""
    inside = [r for r in rows if rng[0] <= r["hl"] <= rng[1]]
    worst_units = Fraction(0)
    worst_percent = Fraction(0)
    for r in inside:
        d = abs(convert(coef, rng, r["hl"]) - r["value"])
        worst_units = max(worst_units, d)
        worst_percent = max(worst_percent, d * 100 / abs(r["value"]))
    return len(inside), worst_units, worst_percent


def within(scale, units, percent, tolerance):
    if scale in RELATIVE_SCALES:
        return percent <= tolerance["relative"] * 100
    return units <= tolerance["units"]


def rising(coef, rng):
    """True when the program's values rise strictly at every half HL of the range."""
    previous = None
    x = Fraction(rng[0])
    while x <= rng[1]:
        v = evaluate(coef, x)
        if previous is not None and v <= previous:
            return False
        previous = v
        x += Fraction(1, 2)
    return True


# --- building the table --------------------------------------------------------------------


def build(rows):
    for curve, x, y in KNOWN_VALUES:
        coef = [single(Fraction(c)) for c in GIVEN[curve]]
        if evaluate(coef, Fraction(x)) != single(Fraction(y)):
            raise SystemExit(f"evaluation does not reproduce curve {curve} at {x}")
    for mat, x, y in KNOWN_STRENGTH_VALUES:
        coef = [single(Fraction(c)) for c in GIVEN_STRENGTH[mat]]
        if evaluate(coef, Fraction(x)) != single(Fraction(y)):
            raise SystemExit(f"evaluation does not reproduce strength {mat} at {x}")

    entries = {}
    for curve, info in CURVES.items():
        mine = [r for r in rows if r["curve"] == curve]
        if any(r["scale"] != info["scale"] for r in mine):
            raise SystemExit(f"curve {curve}: rows in another scale than {info['scale']}")
        fit_rows = [r for r in mine if r["role"] == "fit"]
        exact_rows = [r for r in mine if r["role"] == "exact"]
        check_rows = [r for r in mine if r["role"] == "check"]
        rng = info["range"]
        usable = (max(rng[0], info.get("usable_from", rng[0])), rng[1])

        if curve in GIVEN:
            coef = [single(Fraction(c)) for c in GIVEN[curve]]
            basis = ""
        else:
            exact = [(r["hl"], single(r["value"])) for r in exact_rows]
            solution = least_squares([(r["hl"], r["value"]) for r in fit_rows], exact)
            coef = hit_exact_points([single(c) for c in solution], exact)
            basis = sources_of(fit_rows + exact_rows)

        fit = deviation(coef, usable, fit_rows + exact_rows)
        check = deviation(coef, usable, check_rows)
        scale = info["scale"]
        if fit_rows and not within(scale, fit[1], fit[2], FIT_TOLERANCE):
            raise SystemExit(f"curve {curve} misses its fit points")
        if check[0] and not within(scale, check[1], check[2], CHECK_TOLERANCE):
            raise SystemExit(f"curve {curve} misses its check points")
        for r in exact_rows:
            if convert(coef, usable, r["hl"]) != single(r["value"]):
                raise SystemExit(f"curve {curve} misses its exact point")
        if curve in FITTED and not rising(coef, usable):
            raise SystemExit(f"curve {curve} does not rise over {usable}")
        entries[curve] = {
            "source": "Given" if curve in GIVEN else "Fitted",
            "coef": coef,
            "basis": basis,
            "check_basis": sources_of(r for r in check_rows if usable[0] <= r["hl"] <= usable[1]),
            "usable": usable,
            "fit": fit,
            "check": check,
        }

    strength = {}
    for mat, given in GIVEN_STRENGTH.items():
        strength[mat] = {
            "source": "Given",
            "coef": [single(Fraction(c)) for c in given],
            "basis": "",
            "check_basis": "",
            "usable": STRENGTH_RANGES[mat],
            "fit": (0, Fraction(0), Fraction(0)),
            "check": (0, Fraction(0), Fraction(0)),
        }
    return entries, strength


def deviation_literal(d):
    """A deviation for display, to about four significant digits."""
    count, units, percent = d
    return "{ %d, %s, %s }" % (count, display_literal(units), display_literal(percent))


def display_literal(q):
    if q == 0:
        return "0.0f"
    return float_literal("%.4g" % float(q))


def provenance_line(entry):
    if entry is None:
        return "{ TCurveSource::NoData, \"\", \"\", { 0, 0 }, { 0, 0.0f, 0.0f }, { 0, 0.0f, 0.0f } }"
    return "{ TCurveSource::%s, \"%s\", \"%s\", { %d, %d }, %s, %s }" % (
        entry["source"], entry["basis"], entry["check_basis"],
        entry["usable"][0], entry["usable"][1],
        deviation_literal(entry["fit"]), deviation_literal(entry["check"]))


def render(entries, strength):
    out = []
    w = out.append
    w("// SPDX-License-Identifier: GPL-3.0-or-later")
    w("// Generated by tools/fit-curves/fit_curves.py from data/conversion/reference_points.csv.")
    w("// Do not edit: change the data or the tool and run the tool again.")
    w("//")
    w("// The fitted curves' coefficients (degree-4 least squares on the `fit` rows, rounded to")
    w("// single precision) and, for every curve and strength material, where its coefficients")
    w("// come from, its usable HL range and its largest deviations from the reference points.")
    w("")
    w('#include "CurveProvenance.h"')
    w("")
    w("namespace {")
    w("")
    w("// clang-format off")
    w("constexpr TFittedCurve kFittedCurves[] = {")
    for curve in FITTED:
        coef = ", ".join(single_literal(c) for c in entries[curve]["coef"])
        w("    { %d, {{ %s }} }," % (curve, coef))
    w("};")
    w("")
    w("// Source, fitted from, checked against, usable HL range,")
    w("// { points, largest deviation in units, in percent } for the fit and the check rows.")
    w("constexpr TCurveProvenance kCurveProvenance[kCurves] = {")
    for curve in range(0, 53):
        w("    /* %2d */ %s," % (curve, provenance_line(entries.get(curve))))
    w("};")
    w("")
    w("constexpr TCurveProvenance kStrengthProvenance[kStrengthCurves] = {")
    for mat in range(0, 10):
        w("    /* %d */ %s," % (mat, provenance_line(strength.get(mat))))
    w("};")
    w("// clang-format on")
    w("")
    w("} // namespace")
    w("")
    w("std::span<const TFittedCurve> FittedCurves()")
    w("{")
    w("    return kFittedCurves;")
    w("}")
    w("")
    w("std::span<const TCurveProvenance, kCurves> CurveProvenanceTable()")
    w("{")
    w("    return std::span<const TCurveProvenance, kCurves>(kCurveProvenance);")
    w("}")
    w("")
    w("std::span<const TCurveProvenance, kStrengthCurves> StrengthProvenanceTable()")
    w("{")
    w("    return std::span<const TCurveProvenance, kStrengthCurves>(kStrengthProvenance);")
    w("}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--data", default=str(DEFAULT_DATA), help="reference points CSV")
    parser.add_argument("--output", default=str(DEFAULT_OUTPUT), help='file to write, "-" for stdout')
    parser.add_argument("--check", action="store_true",
                        help="compare with the output file instead of writing it")
    args = parser.parse_args()

    text = render(*build(read_points(args.data)))
    if args.check:
        current = Path(args.output).read_text(encoding="utf-8")
        if current != text:
            print(f"{args.output} differs from what the tool generates", file=sys.stderr)
            return 1
        return 0
    if args.output == "-":
        sys.stdout.write(text)
    else:
        Path(args.output).write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
