// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportLayout.h"

#include <ComparisonSamples.h>
#include <CurveComparison.h>

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <vector>

// A comparison laid out as plain geometry: its plot (the samples and the fitted curve, the
// residuals under it), which the window's comparison dialog lays out on a page the size of its
// own area, and the record an assessor reads, written as a PDF beside the curve file when the
// curve is installed: the curve and its provenance, the plot, the fit of every degree and the
// samples with their groups and reference notes.

// What a comparison's record shows.
struct ComparisonRecordInput
{
    std::vector<TComparisonSample> Samples;
    TComparison Comparison;
    int Degree = 0;     // the fit installed
    QString Provenance; // as its row in the curve file has it
    QString CurveFile;  // the file the row went into, and its line
    int Line = 0;
    QString Installed; // when, as printed
};

// The samples (mean HL against reference value) and the curve of `degree` over their HL range
// inside box, with the residuals of that fit in a strip under it; degree 0 draws the samples
// alone. `name` prefixes the name of every element placed.
void AddComparisonPlot(ReportPage &page, const TComparison &comparison, int degree,
                       const QRectF &box, const QString &name);

// The record's pages: A4, the first with the curve, its provenance, the plot and the fit of
// every degree, then the samples, on as many pages as they need.
std::vector<ReportPage> LayoutComparisonRecord(const ComparisonRecordInput &input);

// The record's pages as the bytes of a PDF file, under the record's title; empty when they
// cannot be painted.
QByteArray ComparisonRecordPdf(const std::vector<ReportPage> &pages);

// Where a sample's group comes from: "group 12" (its number in the store), "buffer group 3".
QString ComparisonSampleOrigin(const TComparisonSample &sample);
// A fit's coefficients with 10 significant digits: "c0 = 12.3456789, c1 = 0.4567891234".
QString ComparisonCoefficients(const TComparisonFit &fit);
// "curve 42: probe G, GC. Iron, HB", "strength curve S3 (Cr-V): σb".
QString ComparisonCurveTitle(const TComparisonSample &first, const TComparison &comparison);
// A value as the comparison's tables show it: to `places` decimals, never "-0.00".
QString ComparisonFigure(double value, int places);
// A value with its unit, to two decimals: "1.80 HB".
QString ComparisonValue(double value, const QString &unit);
// R² to four decimals, or "-" where the reference values do not vary.
QString ComparisonRSquared(double value);
