// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportVariables.h"

#include <Records.h>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <vector>

// The data report laid out as plain geometry: positioned texts and lines in the template's
// units, measured from the sheet's top-left corner. Nothing here paints or measures text.

// 18 units make 5 mm; an A4 sheet is 758 units across and, in proportion, 1072 down.
inline constexpr double kReportUnitsPerMm = 3.6;
inline constexpr double kReportPageWidth = 758.0;
inline constexpr double kReportPageHeight = 1072.0;
// Fonts keep their real size: one point is 25.4 / 72 mm.
inline constexpr double kReportUnitsPerPoint = kReportUnitsPerMm * 25.4 / 72.0;
// Space between a text's box and its text, left and right, top and bottom.
inline constexpr double kReportTextPadX = 2.0;
inline constexpr double kReportTextPadY = 1.0;

struct ReportMargins
{
    double Left = 36.0;
    double Top = 54.0;
    double Right = 36.0;
    double Bottom = 54.0;

    bool operator==(const ReportMargins &) const = default;
};

struct ReportFont
{
    QString Family;         // "Arial" or "Courier New"
    bool Monospace = false; // the fallback when the family is missing
    double PointSize = 10.0;
    bool Bold = false;

    bool operator==(const ReportFont &) const = default;
};

enum class ReportAlign { Left, Right, Center };

// One text object as placed on the page. Text in its colour (black unless told), no fill,
// drawn at the top of its box inside the padding.
struct ReportText
{
    QString Name; // the template object, e.g. "Memo2"
    QString Text; // with every bracketed name replaced
    double X = 0.0;
    double Y = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    ReportFont Font;
    ReportAlign Align = ReportAlign::Left;
    // The box takes the width of its text, keeping the edge it is aligned to.
    bool FitsText = false;
    // Thickness of a black line along the box's bottom edge; 0 for none.
    double BottomLine = 0.0;
    QColor Colour = Qt::black;

    bool operator==(const ReportText &) const = default;
};

// A black line from (X1, Y1) to (X2, Y2).
struct ReportLine
{
    QString Name;
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
    double Thickness = 1.0;

    bool operator==(const ReportLine &) const = default;
};

// A filled rectangle, with an outline when Thickness is above 0 (the bars of a chart).
struct ReportRect
{
    QString Name;
    double X = 0.0;
    double Y = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    QColor Fill;               // invalid: not filled
    QColor Stroke = Qt::black; // the outline's colour
    double Thickness = 0.0;    // 0: no outline

    bool operator==(const ReportRect &) const = default;
};

// A line through several points (a run chart, a limit), solid or dashed, with an optional dot
// of MarkerSize across at each point; with Thickness 0 only the dots.
struct ReportPolyline
{
    QString Name;
    std::vector<QPointF> Points;
    QColor Colour = Qt::black;
    double Thickness = 1.0;
    bool Dashed = false;
    double MarkerSize = 0.0;

    bool operator==(const ReportPolyline &) const = default;
};

// An image (the lab's logo) drawn into its box, keeping its proportions.
struct ReportImage
{
    QString Name;
    double X = 0.0;
    double Y = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    QImage Image;

    bool operator==(const ReportImage &) const = default;
};

// One laid-out sheet: A4 portrait.
struct ReportPage
{
    double Width = kReportPageWidth;
    double Height = kReportPageHeight;
    ReportMargins Margins;
    int PageNumber = 1;
    int TotalPages = 1;
    std::vector<ReportText> Texts;
    std::vector<ReportLine> Lines;
    // Drawn under the texts and lines: rectangles, then images; polylines over them.
    std::vector<ReportRect> Rects;
    std::vector<ReportImage> Images;
    std::vector<ReportPolyline> Polylines;

    bool operator==(const ReportPage &) const = default;
};

// Lays out the report of the group on show: the page header at the top margin, one line for
// each identification line of `info` (ReportIdentificationLines), the line about readings
// outside the curve's range where there are some, then one data band per value, four to a row
// filled across and then down, then the footer. `curData` holds the converted values and the
// statistics; `dateText` is the group's date as printed. A group of at most 32 values always
// fits one page.
ReportPage LayoutReport(const TDataGroup &curData, const QString &dateText,
                        const TGroupInfo &info = {});
