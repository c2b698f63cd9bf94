// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Conversion.h"
#include "CurveProvenance.h"
#include "Text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The conversion curves a program converts with: the built-in curves, and the curves an
// operator installed from a curve file (curves.csv) on top of them. The built-in tables stay
// constant; a CurveSet holds its own copy of every curve. The application owns the one set it
// installs into and hands it down by reference (MainState::Curves).

// How an operator's row gave its curve.
enum class TCurveKind : uint8_t {
    Coefficients, // five coefficients with an HL range
    Points,       // reference points (HL, value) the program fitted the curve to
    Offset,       // a built-in curve shifted by a constant
    TwoPoint,     // a built-in curve scaled and shifted through two reference points
};

// Where an operator's curve came from.
struct TOperatorCurve
{
    std::string File;     // the file's name as given (path included)
    std::string FileName; // its last component, e.g. "curves.csv"
    int Line = 0;         // line number in the file, from 1
    TCurveKind Kind = TCurveKind::Coefficients;
    int Points = 0;           // points fitted (Points only)
    float FitMaxUnits = 0.0f; // largest |curve - point| over the points (Points only)
    int Degree = 4;           // the fitted polynomial's degree (Points only)
    bool DegreeGiven = false; // the row named its degree (Points only)
    // What the curve rests on, as the row's last, quoted field tells it (Points only), e.g.
    // "comparison of 6 samples, J. Smith, 2026-12-13, residual s.e. 1.8 HB"; empty when none.
    std::string Provenance {};
    double Scale = 1.0; // the correction value' = Scale * value + Shift (Offset, TwoPoint)
    double Shift = 0.0;
    TCurveSource Base = TCurveSource::NoData; // the corrected curve's own source
};

// One curve as a CurveSet converts with it.
struct TCurveEntry
{
    TCurveRange Listed {0, 0}; // the range of the availability table
    TCurveRange Usable {0, 0}; // the range converted in; inside Listed
    TCurveCoef Coef {};
    bool HasCoefficients = false;
    TCurveSource Source = TCurveSource::NoData; // the built-in curve's source
    bool Installed = false;                     // an operator's row gave or corrected this curve
    TOperatorCurve Operator;                    // when Installed
};

// A fault of one row of a curve file; the row was skipped. Its text is built from message ids
// (context "CurveFile"): English(fault.Text) for plain English, Translated() in Qt code.
struct TCurveFault
{
    int Line = 0; // 0: the file as a whole, no row of it used
    TText Text;   // "curves.csv line 3: unknown probe \"F\""; empty past the faults named
};

// A curve file larger than this is refused whole: no row of it is used. Every start reads the
// per-user file, so what it may cost is bounded here.
inline constexpr std::size_t kCurveFileMaxBytes = 1024 * 1024;
// A line longer than this, in characters and without its line end, is one faulty row.
inline constexpr std::size_t kCurveLineMaxChars = 4096;
// The operator is told this many faults by name, then how many more there are.
inline constexpr std::size_t kCurveFaultsNamed = 20;

// Reads a curve file's bytes through `read`, which fills at most `size` bytes at `buffer` and
// returns how many it filled: 0 at the end, below 0 on an error. Reading stops after
// kCurveFileMaxBytes + 1 bytes, enough for Install to tell a file that is too large: a device
// that never ends (/dev/zero) is read no further. Returns false on a read error.
bool ReadCurveText(const std::function<std::ptrdiff_t(char *buffer, std::size_t size)> &read,
                   std::string &text);

// What the operator is told of Install's faults: the texts of the first kCurveFaultsNamed,
// then "... and K more" when there are more.
std::vector<TText> CurveFaultLines(const std::vector<TCurveFault> &faults);

class CurveSet
{
public:
    // The built-in curves only.
    CurveSet();

    // Installs the rows of a curve file's text (UTF-8). `file` names the file in every message
    // and origin. Faulty rows are skipped and returned; the other rows are installed in order.
    // A row for a curve an earlier row of the same file installed is a fault. Lines end in LF,
    // CR or CR LF. A text larger than kCurveFileMaxBytes is refused whole (one fault, line 0)
    // and nothing of it is installed; a line longer than kCurveLineMaxChars is a faulty row.
    // Field texts in the messages are cut short, with control characters written \xNN.
    // Only the first `namedFaults` faults get their text; the later ones keep their line.
    std::vector<TCurveFault> Install(std::string_view file, std::string_view text,
                                     std::size_t namedFaults
                                     = std::numeric_limits<std::size_t>::max());

    // The value of HL reading x in the scale of the codes, with this set's curves: 0 outside
    // the curve's usable range (or the HL range its data cover: curves 19 and 20 from 500 HL,
    // see CurveProvenance.h), where no curve exists or its coefficients are missing, or where a
    // code lies outside the tables. In strength mode (mode != 0) only the material chooses the
    // curve. This is the one way a reading is converted.
    float Convert(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs, float x) const;

    // The curve these codes choose (the strength material's in strength mode), or nullptr when
    // the availability table lists none.
    const TCurveEntry *Find(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs) const;
    // Curve 1..52 (0 gives the empty entry); strength material 0..9.
    const TCurveEntry &Curve(int curve) const;
    const TCurveEntry &Strength(int mat) const;

    // True when the codes name a listed curve that this set lacks coefficients for.
    bool MissingOnThisPC(uint8_t mode, uint8_t dev, uint8_t mat, uint8_t hs) const;

    // True when some curve came from an operator's file.
    bool AnyInstalled() const;
    // The files installed from, in order.
    const std::vector<std::string> &Files() const { return m_files; }

private:
    std::vector<std::string> m_files;
    std::array<TCurveEntry, kCurves> m_curves;
    std::array<TCurveEntry, kStrengthCurves> m_strength;
};

// The set of the built-in curves, constant for the life of the process.
const CurveSet &BuiltInCurves();

// True when an entry converts HL reading x: it has coefficients and x lies inside its usable
// range (both bounds included).
bool EntryConverts(const TCurveEntry &entry, float x);

// Evaluates an entry at x: the range test, the polynomial term by term (EvaluateCurve), then
// an operator's correction rounded once to single precision.
float EvaluateEntry(const TCurveEntry &entry, float x);

// The short origin of an operator's curve for the report and the CSV, e.g.
// "operator curve, curves.csv line 3" or "corrected by the operator, curves.csv line 4".
TText OperatorCurveNote(const TOperatorCurve &origin);

// The same in brackets for the report's scale line, with what the curve rests on where its row
// tells it: "(operator curve, curves.csv line 3; comparison of 6 samples, 2026-12-13, residual
// s.e. 1.8 HB)".
TText OperatorCurveReportNote(const TOperatorCurve &origin);

// The note for the window, e.g. "HB curve for probe G, GC. Iron: operator curve, curves.csv
// line 3".
TText OperatorCurveLongNote(const TOperatorCurve &origin, uint8_t mode, uint8_t dev, uint8_t mat,
                            uint8_t hs);

// How a curve of the curves view stands on this PC.
enum class TCurveStatus : uint8_t {
    Given,     // the built-in curve, given with the instrument's tables
    Fitted,    // the built-in curve, fitted to public data
    Operator,  // an operator's curve file gave it
    Corrected, // an operator's curve file corrected the built-in curve
    NoData,    // no coefficients on this PC
};

// One line of the curves view: every curve of the availability table, hardness curves by
// probe, material and scale (probes sharing a curve on one line), then the strength materials.
// Its texts are built from message ids (context "CurveList"), names of probes, materials and
// scales given by code.
struct TCurveListing
{
    std::string Curve; // "42", "S0" for strength material 0: as a curve file names it
    TText Probe;       // "D, DC"; "any" for strength
    TText Material;
    TText Scale;
    TCurveStatus State = TCurveStatus::NoData;
    TText Status; // "given", "fitted from public data", "operator curve", "corrected", "no data"
    TText Range;  // "300-890 HL"; the listed range for "no data"
    TText Source; // where the numbers come from
    // The built-in curve's provenance, e.g. "fitted to curve 1 by ISO 18265 Table A.1 and ASTM
    // E140 Table 1, usable 300-800 HL; 11 fit points within 1.64 HB (0.43 %); 51 check points
    // (an ASTM Leeb D table, ASTM E140 at 603 HLD) within 6.62 HB (3.02 %)": its source, the HL
    // range it converts in and how far it lies from the reference points it was fitted to or
    // checked against. The sources go by their names, not by the ids of the reference data.
    TText Provenance;
};

std::vector<TCurveListing> ListCurves(const CurveSet &curves);

// A point of a curve: an HL reading and the value it gives.
struct TCurvePoint
{
    double HL;
    double Value;
};

// The highest degree of a curve's polynomial, and its coefficients c0 .. c4 in HL in double
// precision (those beyond its degree 0).
inline constexpr int kCurveMaxDegree = 4;
using TPolynomial = std::array<double, kCurveMaxDegree + 1>;

// The least-squares polynomial of `degree` (1..4) through points (hl, value), computed with
// the readings centred and scaled and by Householder QR, so that the high powers of HL lose no
// digits. Needs at least degree + 1 distinct HL values; returns false otherwise.
bool FitPolynomial(const std::vector<TCurvePoint> &points, int degree, TPolynomial &coef);
// The same rounded to single precision, as a curve converts with it.
bool FitCurve(const std::vector<TCurvePoint> &points, TCurveCoef &coef, int degree = 4);
// The polynomial's value at x in double precision.
double EvaluatePolynomial(const TPolynomial &coef, double x);

// The curve a curve file's row or a comparison names: a hardness curve by its number, or the
// curve of a strength material.
struct TCurveTarget
{
    bool Strength = false;
    int Index = 0; // curve number 1..52, or strength material 0..9
    int Scale = 0; // scale code of the curve (7 for strength)

    bool operator==(const TCurveTarget &) const = default;
};

// The codes a curve was named by: mode (1 for tensile strength), probe and material.
struct TCurveCodes
{
    int Mode = 0;
    int Dev = 0;
    int Mat = 0;
};

// The curve named by probe, material and scale, each by name or code as a curve file names
// them (D and DC share their curves; σb, "sb" or "rm" with a strength material), and the codes
// it was named by. Returns what is wrong when the names name no curve the tables list.
std::optional<TText> ReadCurveTarget(std::string_view probe, std::string_view material,
                                     std::string_view scale, TCurveTarget &target,
                                     TCurveCodes *codes = nullptr);
// "curve 42", "strength curve S3 (Cr-V)".
TText CurveTargetName(const TCurveTarget &target);
// The entry of a set for a target.
const TCurveEntry &TargetEntry(const CurveSet &curves, const TCurveTarget &target);

// The line of a curve file's text whose row installs the target, or 0 when no row does (a
// faulty row naming it installs nothing).
int CurveRowLine(std::string_view text, const TCurveTarget &target);
// The text with `row` in place of line `line` (its line end kept), or added as a new last line
// when `line` is 0; every other byte stays as it was. The new line ends as the text's first
// line does (LF in a text without one). `rowLine` is set to the row's line number.
std::string PutCurveRow(std::string_view text, int line, std::string_view row, int &rowLine);
