// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A workbook read back by a reader no one here wrote: Python's openpyxl, run by
// tests/read_workbook.py with the system's Python (Debian's python3-openpyxl). The test asks
// for QUORVAL_PYTHON and QUORVAL_SOURCE_DIR from CMake.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <charconv>
#include <string>

// One cell as the reader shows it; Kind is empty for an empty cell.
struct ReadCell
{
    QString Kind; // "number", "text", "date", or openpyxl's own type letter ("f" for a formula)
    QString Value;
    QString Format;

    bool empty() const { return Kind.isEmpty(); }
    // The double the cell holds, bit for bit (the reader prints its repr).
    double number() const
    {
        const std::string text = Value.toStdString();
        double value = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
};

struct ReadSheet
{
    QString Freeze;
    QString Filter;
    QJsonObject Widths; // by column letter
    QList<QList<ReadCell>> Rows;
    QJsonArray Charts;

    ReadCell at(int row, int column) const
    {
        if (row < 0 || row >= Rows.size() || column < 0 || column >= Rows[row].size())
            return {};
        return Rows[row][column];
    }
    // The width the column of that letter was given; 0 when none.
    double width(const QString &letter) const { return Widths.value(letter).toDouble(); }
};

struct ReadWorkbook
{
    bool Read = false;
    QString Error;
    QStringList Sheets;
    QJsonObject Properties;
    QMap<QString, ReadSheet> Sheet;
};

inline ReadWorkbook ReadBackWorkbook(const QString &path)
{
    ReadWorkbook book;
    QProcess python;
    python.start(QStringLiteral(QUORVAL_PYTHON),
                 {QStringLiteral(QUORVAL_SOURCE_DIR "/tests/read_workbook.py"), path});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        book.Error = QString::fromUtf8(python.readAllStandardError()) + python.errorString();
        return book;
    }
    const QJsonObject all = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QJsonValue &name : all.value("sheets").toArray())
        book.Sheets << name.toString();
    book.Properties = all.value("properties").toObject();
    const QJsonObject sheets = all.value("sheet").toObject();
    for (auto it = sheets.begin(); it != sheets.end(); ++it) {
        const QJsonObject s = it.value().toObject();
        ReadSheet sheet;
        sheet.Freeze = s.value("freeze").toString();
        sheet.Filter = s.value("filter").toString();
        sheet.Widths = s.value("widths").toObject();
        sheet.Charts = s.value("charts").toArray();
        for (const QJsonValue &row : s.value("rows").toArray()) {
            QList<ReadCell> cells;
            for (const QJsonValue &cell : row.toArray()) {
                const QJsonObject c = cell.toObject();
                cells.append({c.value("kind").toString(),
                              c.value("value").isString() ? c.value("value").toString()
                                                          : c.value("value").toVariant().toString(),
                              c.value("format").toString()});
            }
            sheet.Rows.append(cells);
        }
        book.Sheet.insert(it.key(), sheet);
    }
    book.Read = true;
    return book;
}

// The rows of a CSV (RFC 4180: quoted fields with doubled quotes and line breaks), the header
// row first, each split into its fields.
inline QList<QStringList> ParseCsv(const QByteArray &csv)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    const QString text = QString::fromUtf8(csv);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return rows;
}

// Empty when a sheet of readings shows what the CSV's rows (header first) hold: the same
// header; the numbers (group, reading, hl, value and the statistics) as number cells holding
// the double nearest the CSV's decimal and shown with its decimals (the hl with one); the date
// as a date cell of the same day; the other fields as text cells of the same words; an empty
// field as an empty cell. Otherwise the first difference.
inline QString CompareWithCsv(const ReadSheet &sheet, const QList<QStringList> &csv,
                              int firstRow = 0)
{
    const auto differs = [](int row, int column, const QString &what) {
        return QStringLiteral("row %1, column %2: %3").arg(row).arg(column).arg(what);
    };
    for (qsizetype r = 0; r < csv.size(); ++r) {
        const QStringList &fields = csv[r];
        const int row = r == 0 ? 0 : int(r) - firstRow;
        if (r > 0 && row <= 0)
            continue;
        for (int c = 0; c < fields.size(); ++c) {
            const ReadCell cell = sheet.at(row, c);
            const QString &field = fields[c];
            if (r == 0) {
                if (cell.Kind != QLatin1String("text") || cell.Value != field)
                    return differs(row, c,
                                   QStringLiteral("title %1 for %2").arg(cell.Value, field));
                continue;
            }
            if (field.isEmpty()) {
                if (!cell.empty())
                    return differs(row, c, QStringLiteral("%1 for an empty field").arg(cell.Value));
                continue;
            }
            const bool number = c == 0 || c == 1 || (c >= 7 && c <= 12);
            if (number) {
                const std::string text = field.toStdString();
                double expected = 0.0;
                std::from_chars(text.data(), text.data() + text.size(), expected);
                const qsizetype point = field.indexOf('.');
                const qsizetype places = point < 0 ? 0 : field.size() - point - 1;
                const QString format = c <= 1        ? QStringLiteral("General")
                                       : places == 0 ? QStringLiteral("0")
                                                     : QStringLiteral("0.") + QString(places, '0');
                if (cell.Kind != QLatin1String("number") || cell.number() != expected)
                    return differs(
                            row, c,
                            QStringLiteral("%1 %2 for %3").arg(cell.Kind, cell.Value, field));
                if (cell.Format != format)
                    return differs(row, c,
                                   QStringLiteral("format %1 for %2").arg(cell.Format, field));
            } else if (c == 2) {
                if (cell.Kind != QLatin1String("date") || cell.Value != field)
                    return differs(
                            row, c,
                            QStringLiteral("%1 %2 for %3").arg(cell.Kind, cell.Value, field));
            } else if (cell.Kind != QLatin1String("text") || cell.Value != field) {
                return differs(row, c,
                               QStringLiteral("%1 %2 for %3").arg(cell.Kind, cell.Value, field));
            }
        }
        // Nothing beyond the CSV's columns.
        if (r > 0 && !sheet.at(row, int(fields.size())).empty())
            return differs(row, int(fields.size()), QStringLiteral("a cell beyond the CSV"));
    }
    const int rows = int(csv.size()) - firstRow;
    if (sheet.Rows.size() != rows)
        return QStringLiteral("%1 rows for %2").arg(sheet.Rows.size()).arg(rows);
    return QString();
}
