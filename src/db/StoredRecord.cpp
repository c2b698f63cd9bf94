// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredRecord.h"

#include <Conversion.h>
#include <DateTime.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

double StoredValue(float value)
{
    // The float is widened to double before rounding, with halves going away from zero: 3.14159f
    // gives 314.159, rounded to 314, stored as 3.14.
    return std::round(static_cast<double>(value) * 100.0) / 100.0;
}

uint8_t StoredCode(int value)
{
    // For example, 256 and kUnreadableCode (-1) both become 255.
    return value >= 0 && value <= 255 ? static_cast<uint8_t>(value) : uint8_t(255);
}

int StoredInt(const QVariant &value, int invalid)
{
    // A NULL gives `invalid` rather than being read as a number.
    if (value.isNull())
        return invalid;
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    // The range is checked on the 64-bit value: 4294967297 is above int's maximum and gives
    // `invalid`.
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return invalid;
    return static_cast<int>(v);
}

TDataGroup RecordOfStoredGroup(const StoredGroup &row)
{
    TDataGroup record;
    // State 2 is the value the journal treats as already saved.
    record.State = 2;
    TTestSetting &s = record.Setting;
    // Each code goes through StoredCode, so a stored value outside 0..255 reads as 255.
    s.Dir = StoredCode(row.Dir);
    s.Num = StoredCode(row.Num);
    s.HS = StoredCode(row.HS);
    s.Dev = StoredCode(row.Dev);
    // For example, Mat 13 is read as 3, and Mat 3 stays 3. Mat -1 becomes -11 and then 255, so an
    // unreadable code stays unreadable.
    if (row.HS == kStrengthScale) {
        s.Mode = 1;
        // A strength group stored with its material's own number (as download --save stored
        // it before it took the mode from the scale) is read as that material.
        s.Mat = StoredCode(row.Mat >= 0 && row.Mat < 10 ? row.Mat : row.Mat - 10);
    } else {
        s.Mode = 0;
        s.Mat = StoredCode(row.Mat);
    }
    s.Time = DateToDays(row.Date.year(), row.Date.month(), row.Date.day());
    return record;
}

int StoredMaterial(const TTestSetting &setting)
{
    // The scale decides, as it does for the group on show: a record as the instrument's file
    // gave it carries no mode of its own.
    const int mode = setting.HS == kStrengthScale ? 1 : 0;
    // This is the inverse of RecordOfStoredGroup: Mat 3 is stored as 13 on the strength scale and
    // as 3 on any other.
    return 10 * mode + int(setting.Mat);
}

QString TextPattern(const QString &text, bool &recheck)
{
    recheck = false;
    // The leading %, and the one at the end, let the text match anywhere in the field.
    QString pattern = QStringLiteral("%");
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            // For example, "5%_a" gives the pattern "%5\%\_a%".
            pattern += QLatin1Char('\\');
            pattern += c;
        } else if (c.unicode() >= 0x80 && (c.toLower() != c || c.toUpper() != c)) {
            // A cased letter beyond ASCII, such as Ä, matches any one character, so the rows found
            // may hold other letters there.
            pattern += QLatin1Char('_');
            recheck = true;
        } else {
            pattern += c;
        }
    }
    pattern += QLatin1Char('%');
    return pattern;
}

TGroupInfo ReadStoredInfo(const QSqlQuery &q, int first)
{
    TGroupInfo info;
    const auto text = [&q, first](int k) {
        return q.value(first + k).toString().toStdString();
    };
    info.Part = text(0);
    info.Lot = text(1);
    info.Location = text(2);
    info.Operator = text(3);
    info.Note = text(4);
    info.SavedAt = text(5);
    const int record = StoredInt(q.value(first + 6), 0);
    // 70000, 0, NULL or a non-number all give Record 0.
    info.Record = record >= 1 && record <= 65535 ? uint16_t(record) : uint16_t(0);
    return info;
}

QVariant StoredText(const std::string &text)
{
    // An empty text is a null QVariant of type QString, so it binds as a NULL text value rather
    // than an empty string.
    if (text.empty())
        return QVariant(QMetaType::fromType<QString>());
    return QString::fromStdString(text);
}

bool InfoHoldsText(const TGroupInfo &info, const QString &text)
{
    for (const std::string *field :
         {&info.Part, &info.Lot, &info.Location, &info.Operator, &info.Note}) {
        // Qt's case-insensitive comparison also folds letters beyond ASCII, which the _ in
        // TextPattern left open.
        if (QString::fromStdString(*field).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString UnstorableInfo(const TGroupInfo &info, bool withSavedAt)
{
    const struct
    {
        const std::string *text;
        const char *name;
    } fields[] = {{&info.Part, "Part"},
                  {&info.Lot, "Lot"},
                  {&info.Location, "Location"},
                  {&info.Operator, "Operator"},
                  {&info.Note, "Note"}};
    for (const auto &field : fields) {
        // The fields are looked at in order, and the first one holding a NUL is the one named.
        if (field.text->find('\0') != std::string::npos)
            return QCoreApplication::translate("StoredRecord",
                                               "Its field %1 holds a NUL character, which a "
                                               "database server cannot store.")
                    .arg(QLatin1String(field.name));
    }
    // A save never has its SavedAt checked, and an empty SavedAt passes.
    if (!withSavedAt || info.SavedAt.empty())
        return QString();
    // The time of the first save as the program writes it, UTC: a server would take other
    // text ("now", "epoch") for another time.
    static const QRegularExpression stamp(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,6})?Z?$"));
    const QString savedAt = QString::fromStdString(info.SavedAt);
    QString utc = savedAt;
    // The pattern allows a missing Z, so one is added before parsing, to read the time as UTC.
    // Text of the right shape with an impossible month still fails fromString.
    if (!utc.endsWith(QLatin1Char('Z')))
        utc += QLatin1Char('Z');
    if (!stamp.match(savedAt).hasMatch() || !QDateTime::fromString(utc, Qt::ISODate).isValid())
        return QCoreApplication::translate("StoredRecord",
                                           "The time it was first saved at, \"%1\", is no time.")
                .arg(savedAt.simplified().left(40));
    return QString();
}
