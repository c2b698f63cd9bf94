// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MeasurementStore.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdint>

// How every store turns what it holds into the program's records and back: the rules of the
// tables Group and Data, whatever keeps them.

// A reading as stored: a number rounded to two decimals, independent of the regional settings.
double StoredValue(float value);

// A stored code as the record's byte; anything outside 0..255 becomes 255, a code that no name
// table holds, rather than wrapping onto a valid one.
uint8_t StoredCode(int value);

// A stored integer as an int: NULL, text that is no number, or a number beyond int give
// `invalid` (QVariant::toInt would cut 4294967297 down to 1 and call it good).
int StoredInt(const QVariant &value, int invalid);

// A code no name table holds: read as the record's byte 255.
inline constexpr int kUnreadableCode = -1;

// The record a group row gives, without its values: State 2, codes as bytes, Mode 1 and
// Mat - 10 for tensile strength (HS 7), the date of the row.
TDataGroup RecordOfStoredGroup(const StoredGroup &row);

// The material code a group row holds: 10 x Mode + Mat, the mode 1 for tensile strength (HS 7)
// whatever the conditions carry.
int StoredMaterial(const TTestSetting &setting);

// The LIKE pattern that finds a text inside a field, without regard to case: %, _ and the
// escape character \ are escaped, so nothing in the text is a wildcard. A letter beyond ASCII
// that has another case stands as _, since not every database folds its case; recheck then
// tells that the rows found are to be checked again with InfoHoldsText.
QString TextPattern(const QString &text, bool &recheck);

// What GroupInfo records beside a group, read from seven columns of a query beginning at
// `first`: Part, Lot, Location, Operator, Note, SavedAt as text, Record. A field without a row
// or a value is empty; a record number outside 1..65535 is none.
TGroupInfo ReadStoredInfo(const QSqlQuery &q, int first);

// An identification field as stored: NULL when nothing was given.
QVariant StoredText(const std::string &text);

// Whether Part, Lot, Location, Operator or Note holds text, without regard to case.
bool InfoHoldsText(const TGroupInfo &info, const QString &text);

// Why a group's identification cannot be stored as it is: a text holding a NUL character
// (a server's text cannot), or, with withSavedAt (a copy, which keeps the time of the first
// save), a SavedAt that is not a time as the program writes it (yyyy-MM-ddTHH:mm:ssZ). Empty
// when it can.
QString UnstorableInfo(const TGroupInfo &info, bool withSavedAt);
