// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportLayout.h"

#include <QRectF>

class QFont;
class QPainter;
class QPaintDevice;

// Draws a laid-out report page. `sheet` is where the whole sheet lies on the painter's device,
// in device pixels; units take the same scale across and down, the page fitted to the sheet
// (for A4: sheet width / 758).
void PaintReportPage(QPainter &painter, const ReportPage &page, const QRectF &sheet);

// Draws the page over the whole of a device (an image, a PDF writer's page).
void PaintReportPage(QPaintDevice &device, const ReportPage &page);

// The font a report text asks for, sized for a device of `dpi` dots per inch on which one unit
// takes `pixelsPerUnit` pixels. The family is asked for by name, with a sans-serif or
// typewriter hint for a system that lacks it, and WenQuanYi Micro Hei for the Chinese
// characters it lacks.
QFont ReportQFont(const ReportFont &font, double pixelsPerUnit, double dpi);

// The width in units a text takes in a report font on one line, as the PDF paints it: layouts
// place texts by this, in every language (a Chinese character takes about two Latin cells of the
// typewriter font, and its width is the CJK font's, not the one asked for).
double ReportTextWidth(const ReportFont &font, const QString &text);
