// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartParts.h"

#include <algorithm>
#include <cmath>

namespace {

// The light grey of the value axes' grid lines.
const QColor kGridColour(200, 200, 200);

} // namespace

ReportFont ChartCaptionFont()
{
    return {QStringLiteral("Arial"), false, 9.0, true};
}

ReportFont ChartLabelFont()
{
    return {QStringLiteral("Arial"), false, 7.0, false};
}

// Tries 0, 1 and 2 decimals and returns the first for which step times 10^d is whole, within a
// relative tolerance of 1e-6. For 2.5, d=0 gives 2.5 and d=1 gives 25, so the result is 1. Steps
// finer than that get 3.
int AxisDecimals(double step)
{
    for (int d = 0; d < 3; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return d;
    }
    return 3;
}

QString AxisNumber(double value, int decimals)
{
    // Rounds first, then replaces a negative zero, which compares equal to 0.0, by 0.0. For
    // example, -0.004 with 2 decimals prints "0.00", not "-0.00".
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
}

void AddChartText(ReportPage &page, const QString &name, const QString &text, double x, double y,
                  double width, ReportAlign align, const ReportFont &font, const QColor &colour)
{
    ReportText t;
    t.Name = name;
    t.Text = text;
    t.X = x;
    t.Y = y;
    t.Width = width;
    // One line of the font, plus the padding above and below, plus 2 units.
    t.Height = font.PointSize * kReportUnitsPerPoint + 2.0 * kReportTextPadY + 2.0;
    t.Font = font;
    t.Align = align;
    t.Colour = colour;
    page.Texts.push_back(t);
}

void AddChartLine(ReportPage &page, const QString &name, QPointF from, QPointF to,
                  const QColor &colour, double thickness, bool dashed)
{
    ReportPolyline line;
    line.Name = name;
    line.Points = {from, to};
    line.Colour = colour;
    line.Thickness = thickness;
    line.Dashed = dashed;
    page.Polylines.push_back(line);
}

void AddChartAxes(ReportPage &page, const QString &name, const QRectF &plot)
{
    ReportPolyline axes;
    axes.Name = name + QStringLiteral(".Axes");
    // The frame is one L-shaped polyline: top-left down to bottom-left, then across to
    // bottom-right.
    axes.Points = {plot.topLeft(), plot.bottomLeft(), plot.bottomRight()};
    axes.Thickness = 0.8;
    page.Polylines.push_back(axes);
}

void AddValueAxis(ReportPage &page, const QString &name, const QRectF &plot, double low,
                  double high, double step, bool whole, bool labelLow)
{
    const double span = high - low;
    // An empty or inverted range, or a step that is not positive, draws nothing.
    if (span <= 0.0 || step <= 0.0)
        return;
    // The first step multiple at or above low. The 1e-9 keeps a low value that already lies on a
    // step from being pushed up by rounding. Each value is computed as first + step * i, not by
    // repeated adding, so errors do not build up.
    const double first = std::ceil(low / step - 1e-9) * step;
    int i = 0;
    for (double v = first; v <= high + step * 1e-9; v = first + step * ++i) {
        const double y = plot.bottom() - (v - low) / span * plot.height();
        // The lowest value sits on the bottom axis and gets no grid line.
        if (v > low + step * 1e-9)
            AddChartLine(page, name + QStringLiteral(".Grid"), {plot.left(), y}, {plot.right(), y},
                         kGridColour, 0.4);
        if (labelLow || v > low + step * 1e-9)
            AddChartText(page, name + QStringLiteral(".YLabel"),
                         AxisNumber(v, whole ? 0 : AxisDecimals(step)), plot.left() - 38.0, y - 5.5,
                         35.0, ReportAlign::Right, ChartLabelFont());
    }
}

double RoundAxisStep(double span, int maxSteps, bool whole)
{
    // A span that is not positive or is NaN, or no steps, gets a default step of 1 or 0.1.
    if (!(span > 0.0) || maxSteps < 1)
        return whole ? 1.0 : 0.1;
    // For example, span 7 and 5 steps: raw 1.4, magnitude 1; m=1 is too small and m=2 gives 2.
    // With whole set, a step is rounded and kept at least 1.
    const double raw = span / maxSteps;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (whole && m == 2.5)
            continue;
        const double step = m * magnitude;
        if (step >= raw * (1.0 - 1e-9))
            return whole ? std::max(1.0, std::round(step)) : step;
    }
    return 10.0 * magnitude;
}
