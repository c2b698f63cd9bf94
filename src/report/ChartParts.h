// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportLayout.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

// The pieces the report's charts are placed with, in the page's units: their texts, lines,
// axes and the round numbers on them. The lot's charts and the comparison's plot share them.

// The caption over a chart, and the labels on and beside its axes.
ReportFont ChartCaptionFont();
ReportFont ChartLabelFont();

// A text in the box x .. x + width at y, one line of its font high.
void AddChartText(ReportPage &page, const QString &name, const QString &text, double x, double y,
                  double width, ReportAlign align, const ReportFont &font,
                  const QColor &colour = Qt::black);

// A straight line, solid or dashed.
void AddChartLine(ReportPage &page, const QString &name, QPointF from, QPointF to,
                  const QColor &colour, double thickness, bool dashed = false);

// The frame of a plot: its left and bottom axes.
void AddChartAxes(ReportPage &page, const QString &name, const QRectF &plot);

// A vertical axis from low to high with round steps: grid lines and labels. Without
// `labelLow` the lowest step has no label.
void AddValueAxis(ReportPage &page, const QString &name, const QRectF &plot, double low,
                  double high, double step, bool whole, bool labelLow = true);

// A round step (1, 2 or 5 times a power of ten; 2.5 too unless `whole`) that divides span into
// at most maxSteps steps.
double RoundAxisStep(double span, int maxSteps, bool whole);
// The decimals a round step needs: 0 for 25, 1 for 2.5, 2 for 0.25.
int AxisDecimals(double step);
// A value on an axis whose steps need `decimals`; never "-0".
QString AxisNumber(double value, int decimals);
