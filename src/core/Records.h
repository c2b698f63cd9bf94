// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct TOperatorCurve;

// The measurement records shared by every layer: a group's test conditions and the group.

inline constexpr int kMaxValues = 32;   // readings in one group
inline constexpr int kMaxGroups = 1500; // groups the buffer holds

// The longest identification a group takes, in characters (Unicode code points, as SQLite's
// length() and PostgreSQL's char_length() count them): Part, Lot, Location and Operator are one
// line each; the note may hold line breaks.
inline constexpr int kMaxInfoFieldLength = 64;
inline constexpr int kMaxNoteLength = 500;

// Test conditions and date of a group.
struct TTestSetting
{
    uint8_t Dev = 0;     // impact device (probe) 0..6
    uint8_t Dir = 0;     // impact direction 0..5
    uint8_t Num = 0;     // impacts per group 1..32
    uint8_t Mode = 0;    // 0 hardness, 1 tensile strength
    uint8_t Mat = 0;     // material 0..9 within the mode's list
    uint8_t HS = 0;      // scale 0..7: HL, HV, HB, HRC, HS, HRB, HRA, tensile strength
    uint8_t HSIndex = 0; // position in the test conditions dialog's scale list
    double Time = 0.0;   // days since 30 December 1899; the fraction is the time of day

    bool operator==(const TTestSetting &) const = default;
};

// The same test conditions, whatever the date: probe, direction, impacts, mode, material and
// scale. The scale's position in the dialog's list follows from the scale and is left out.
inline bool SameConditions(const TTestSetting &a, const TTestSetting &b)
{
    return a.Dev == b.Dev && a.Dir == b.Dir && a.Num == b.Num && a.Mode == b.Mode && a.Mat == b.Mat
           && a.HS == b.HS;
}

// How the readings of a group on show were brought into its scale.
enum class TCurveUse : uint8_t {
    None,        // the group is in HL: nothing to convert
    BuiltIn,     // one of the program's own curves converted them
    Operator,    // a curve from the operator's curve file converted them
    MissingHere, // the tables list a curve whose coefficients this PC lacks: values stay in HL
    NotListed,   // the tables list no curve for the group's codes: values stay in HL
};

// One measurement group. Values are numbered from 1: Values[0] is never used, so
// Values[k] is reading k for k = 1 .. Count.
struct TDataGroup
{
    uint8_t State = 0;     // 0 never filled, 1 from the instrument and unsaved, 2 in the database
    uint8_t Count = 0;     // readings held, 0..32
    uint8_t ShownLast = 0; // working copy only: reading in the top readout
    TTestSetting Setting;
    float Average = 0.0f; // working copy only, like the other statistics
    float StdDev = 0.0f;
    float Maximum = 0.0f;
    float Minimum = 0.0f;
    std::array<float, kMaxValues + 1> Values {};

    // The rest is for the working copy only (the group on show and what the report, the CSV
    // and the statistics read); never set in the buffer.

    // How the readings were brought into the scale on show.
    TCurveUse Curve = TCurveUse::None;
    // The operator's curve (from a curve file) that converted the readings, when Curve is
    // Operator. Points into the application's CurveSet.
    const TOperatorCurve *OperatorCurve = nullptr;
    // The HL range the curve converts in (Curve BuiltIn or Operator).
    int RangeLower = 0;
    int RangeUpper = 0;
    // HasResult[k]: reading k has a value in the scale on show. A reading outside the range its
    // curve converts in has none; every reading of a group on show in HL has one.
    std::array<bool, kMaxValues + 1> HasResult {};
    uint8_t WithResult = 0; // readings with a result

    // The readings stay in HL because the scale's curve is missing here or not listed at all.
    bool ShownInHL() const
    {
        return Curve == TCurveUse::MissingHere || Curve == TCurveUse::NotListed;
    }
    // Average, maximum and minimum exist with one reading with a result, the standard deviation
    // with two.
    bool HasStatistics() const { return WithResult >= 1; }
    bool HasStdDev() const { return WithResult >= 2; }

    bool operator==(const TDataGroup &) const = default;
};

// What a lab records beside a group: the identification given when it was saved, when it was
// saved, and where it came from. It lives beside each group of the buffer (GroupBuffer::Info), so
// that the group records keep their shape; texts are UTF-8. A group from the instrument has
// none until it is saved; a downloaded group knows its record number in the instrument's file.
struct TGroupInfo
{
    std::string Part;
    std::string Lot;
    std::string Location;
    std::string Operator;
    std::string Note;
    std::string SavedAt; // UTC, yyyy-MM-ddTHH:mm:ssZ; empty while unsaved
    uint16_t Record = 0; // record n of the instrument's file; 0 when not downloaded

    // True when none of Part, Lot, Location, Operator and Note is filled in.
    bool Empty() const
    {
        return Part.empty() && Lot.empty() && Location.empty() && Operator.empty() && Note.empty();
    }
    // Forgets everything, keeping the strings' memory: a slot reused for a live group takes
    // no allocation.
    void Clear()
    {
        Part.clear();
        Lot.clear();
        Location.clear();
        Operator.clear();
        Note.clear();
        SavedAt.clear();
        Record = 0;
    }

    bool operator==(const TGroupInfo &) const = default;
};
