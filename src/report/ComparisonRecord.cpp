// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComparisonRecord.h"

#include "ChartParts.h"
#include "LotReport.h"
#include "ReportPainter.h"

#include <NameTables.h>
#include <Texts.h>

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// The record's and the plot's words, under one translation context.
struct ComparisonRecord
{
    // Gives this struct a static tr() under the context "ComparisonRecord", which the free
    // functions below translate through.
    Q_DECLARE_TR_FUNCTIONS(ComparisonRecord)
};

// The sample and residual markers, the curve, and the residuals' zero line.
const QColor kSampleColour(30, 70, 150);
const QColor kCurveColour(200, 60, 0);
const QColor kZeroColour(90, 90, 90);

// Room around the plots inside the plot's box, in units.
constexpr double kCaptionHeight = 16.0;
// Width left of the plots for the value labels.
constexpr double kValueLabelsWidth = 44.0;
constexpr double kRightRoom = 14.0;
// Height under the strip for the HL labels and the "HL" title.
constexpr double kHLLabelsHeight = 24.0;
constexpr double kStripCaptionHeight = 16.0;
// Height of the unit's label over the value axis.
constexpr double kUnitHeight = 14.0;
// The residuals' strip takes this share of the plots' height.
constexpr double kStripShare = 0.28;
constexpr double kMarkerSize = 4.0;
// The curve is drawn as this many straight pieces.
constexpr int kCurvePieces = 80;

// The record's page: its fonts, the height of a line of each, where the text begins.
ReportFont font(double points, bool bold = false)
{
    return {QStringLiteral("Arial"), false, points, bold};
}
double lineHeight(const ReportFont &f)
{
    // One unit taller than the box AddChartText gives a text, so stacked lines leave a small gap.
    return f.PointSize * kReportUnitsPerPoint + 2.0 * kReportTextPadY + 3.0;
}

QString scaleName(const TComparison &c)
{
    // The translated name of the target's scale; it serves as the values' unit throughout the
    // record.
    return TranslatedName(TNameTable::Scale, c.Target.Scale);
}

// The fitted samples' HL and the curve's values over them, with room around them: the ends of
// a plot's axis in round steps.
struct AxisRange
{
    double Low = 0.0;
    double High = 1.0;
    double Step = 1.0;
};

// A degenerate range (high not above low, or NaN) is widened by 1 on each side. Then 5% is added
// on each side, and the ends snap out to the step. For example, 20..50 with 6 steps: pad 1.5, span
// 33, raw 5.5, step 10, axis 10..60.
AxisRange roundRange(double low, double high, int steps)
{
    if (!(high > low)) {
        low -= 1.0;
        high += 1.0;
    }
    const double pad = (high - low) * 0.05;
    AxisRange r;
    r.Step = RoundAxisStep(high - low + 2.0 * pad, steps, false);
    r.Low = std::floor((low - pad) / r.Step + 1e-9) * r.Step;
    r.High = std::ceil((high + pad) / r.Step - 1e-9) * r.Step;
    return r;
}

// The HL axis under a plot: ticks and, with `labels`, their numbers.
void addHLAxis(ReportPage &page, const QString &name, const QRectF &plot, const AxisRange &x,
               bool labels)
{
    // Ticks run from the first step multiple at or above Low and reach 3 units below the plot.
    // Each label is centred in a 40-unit box under its tick.
    int i = 0;
    const double first = std::ceil(x.Low / x.Step - 1e-9) * x.Step;
    for (double v = first; v <= x.High + x.Step * 1e-9; v = first + x.Step * ++i) {
        const double at = plot.left() + (v - x.Low) / (x.High - x.Low) * plot.width();
        AddChartLine(page, name + QStringLiteral(".Tick"), {at, plot.bottom()},
                     {at, plot.bottom() + 3.0}, Qt::black, 0.6);
        if (labels)
            AddChartText(page, name + QStringLiteral(".XLabel"),
                         AxisNumber(v, AxisDecimals(x.Step)), at - 20.0, plot.bottom() + 4.0, 40.0,
                         ReportAlign::Center, ChartLabelFont());
    }
}

QString sig10(double value)
{
    // Ten significant digits; 'g' switches to exponent form for very large or very small
    // coefficients.
    return QString::number(value, 'g', 10);
}

} // namespace

QString ComparisonFigure(double value, int places)
{
    return FromUtf8(ComparisonNumber(value, places));
}

QString ComparisonValue(double value, const QString &unit)
{
    // The pattern lets a translation reorder value and unit.
    return ComparisonRecord::tr("%1 %2", "a value and its unit")
            .arg(ComparisonFigure(value, 2), unit);
}

QString ComparisonRSquared(double value)
{
    return std::isfinite(value) ? ComparisonFigure(value, 4) : QStringLiteral("-");
}

QString ComparisonSampleOrigin(const TComparisonSample &sample)
{
    // A stored group id takes precedence over a buffer group number; neither being positive gives
    // "-".
    if (sample.GID > 0)
        return ComparisonRecord::tr("group %1").arg(sample.GID);
    if (sample.BufferGroup > 0)
        return ComparisonRecord::tr("buffer group %1").arg(sample.BufferGroup);
    return QStringLiteral("-");
}

QString ComparisonCoefficients(const TComparisonFit &fit)
{
    QStringList terms;
    // Degree + 1 terms, c0 first; degree 2 gives "c0 = …, c1 = …, c2 = …".
    for (int k = 0; k <= fit.Degree; ++k)
        terms << ComparisonRecord::tr("c%1 = %2", "a coefficient of the curve's polynomial")
                         .arg(k)
                         .arg(sig10(fit.Coef[std::size_t(k)]));
    return terms.join(QStringLiteral(", "));
}

QString ComparisonCurveTitle(const TComparisonSample &first, const TComparison &comparison)
{
    return ComparisonRecord::tr("%1: %2, %3")
            .arg(Translated(CurveTargetName(comparison.Target)),
                 Translated(ComparisonSubject(first)), scaleName(comparison));
}

void AddComparisonPlot(ReportPage &page, const TComparison &c, int degree, const QRectF &box,
                       const QString &name)
{
    // The range check comes first, so c.Fit is only called for a degree from 1 to kCurveMaxDegree.
    // Without a fitted curve the plot shows only the samples, under a caption that names no
    // degree.
    const bool withCurve = degree >= 1 && degree <= kCurveMaxDegree && c.Fit(degree).Fitted;
    AddChartText(page, name + QStringLiteral(".Caption"),
                 withCurve ? ComparisonRecord::tr("Reference values in %1 against the mean HL, "
                                                  "and the curve of degree %2")
                                     .arg(scaleName(c))
                                     .arg(degree)
                           : ComparisonRecord::tr("Reference values in %1 against the mean HL")
                                     .arg(scaleName(c)),
                 box.left(), box.top(), box.width(), ReportAlign::Left, ChartCaptionFont());
    const double left = box.left() + kValueLabelsWidth;
    const double width = box.width() - kValueLabelsWidth - kRightRoom;
    // The unit of the values stands over their axis, under the caption.
    const double plotsTop = box.top() + kCaptionHeight + kUnitHeight;
    // For the 330-unit box of the record: 330 − 16 − 14 − 24 − 16 = 260.
    const double plotsHeight
            = box.height() - kCaptionHeight - kUnitHeight - kHLLabelsHeight - kStripCaptionHeight;
    // The strip is at least 30 units high. From 260, it gets 72.8 and the upper plot 187.2.
    const double stripHeight = std::max(30.0, plotsHeight * kStripShare);
    const QRectF upper(left, plotsTop, width, plotsHeight - stripHeight);
    const QRectF strip(left, upper.bottom() + kStripCaptionHeight, width, stripHeight);
    // Both frames are drawn before the emptiness check, so an empty plot still shows them.
    AddChartAxes(page, name + QStringLiteral(".Upper"), upper);
    AddChartAxes(page, name + QStringLiteral(".Strip"), strip);

    std::vector<TCurvePoint> fitted;
    for (const TCurvePoint &s : c.Samples)
        if (std::isfinite(s.Value))
            fitted.push_back(s);
    // No sample with a finite value: one message in the upper plot and no scales.
    if (fitted.empty()) {
        AddChartText(page, name + QStringLiteral(".Empty"),
                     ComparisonRecord::tr("No sample has its reference value yet."), upper.left(),
                     upper.center().y() - 6.0, upper.width(), ReportAlign::Center,
                     ChartLabelFont());
        return;
    }
    const TComparisonFit *fit = withCurve ? &c.Fit(degree) : nullptr;
    // The value range starts from the samples and is widened below by the curve's own values.
    double low = fitted.front().Value;
    double high = low;
    for (const TCurvePoint &s : fitted) {
        low = std::min(low, s.Value);
        high = std::max(high, s.Value);
    }
    std::vector<QPointF> curve;
    if (fit) {
        // kCurvePieces + 1 points, from LowHL to HighHL inclusive.
        for (int i = 0; i <= kCurvePieces; ++i) {
            const double x = c.LowHL + (c.HighHL - c.LowHL) * i / kCurvePieces;
            const double y = EvaluatePolynomial(fit->Coef, x);
            curve.emplace_back(x, y);
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
    const AxisRange xs = roundRange(c.LowHL, c.HighHL, 6);
    const AxisRange ys = roundRange(low, high, 5);
    // Both plots share xOf, so a sample's residual stands under its dot.
    const auto xOf = [&](double hl) {
        return left + (hl - xs.Low) / (xs.High - xs.Low) * width;
    };
    const auto yOf = [&](double value) {
        return upper.bottom() - (value - ys.Low) / (ys.High - ys.Low) * upper.height();
    };
    AddValueAxis(page, name + QStringLiteral(".Upper"), upper, ys.Low, ys.High, ys.Step, false);
    // The upper plot's HL ticks carry no numbers; the strip's carry them.
    addHLAxis(page, name + QStringLiteral(".Upper"), upper, xs, false);
    AddChartText(page, name + QStringLiteral(".Unit"), scaleName(c), box.left(),
                 plotsTop - kUnitHeight, kValueLabelsWidth - 6.0, ReportAlign::Right,
                 ChartLabelFont());

    if (fit) {
        ReportPolyline line;
        line.Name = name + QStringLiteral(".Curve");
        line.Colour = kCurveColour;
        line.Thickness = 1.2;
        for (const QPointF &p : curve)
            line.Points.emplace_back(xOf(p.x()), yOf(p.y()));
        page.Polylines.push_back(line);
    }
    ReportPolyline dots;
    dots.Name = name + QStringLiteral(".Samples");
    dots.Colour = kSampleColour;
    dots.Thickness = 0.0;
    dots.MarkerSize = kMarkerSize;
    for (const TCurvePoint &s : fitted)
        dots.Points.emplace_back(xOf(s.HL), yOf(s.Value));
    page.Polylines.push_back(dots);

    // The residuals' strip: each sample's reference less the curve, around a line at 0.
    AddChartText(page, name + QStringLiteral(".StripCaption"),
                 ComparisonRecord::tr("Residuals (reference - curve) in %1").arg(scaleName(c)),
                 left, upper.bottom() + 2.0, width, ReportAlign::Left, ChartLabelFont());
    // Without a curve, the strip spans only its minimum range.
    double reach = 0.0;
    if (fit)
        reach = fit->MaxResidual;
    // The axis spans −reach..reach, at least 0.2 wide. For reach 0.7: span 1.4, 4 steps, step 0.5,
    // top max(0.5, 1.0) = 1.0.
    const double step = RoundAxisStep(std::max(2.0 * reach, 0.2), 4, false);
    const double top = std::max(step, std::ceil(reach / step - 1e-9) * step);
    AddValueAxis(page, name + QStringLiteral(".Strip"), strip, -top, top, step, false);
    addHLAxis(page, name + QStringLiteral(".Strip"), strip, xs, true);
    AddChartText(page, name + QStringLiteral(".HL"), QStringLiteral("HL"), strip.right() - 40.0,
                 strip.bottom() + 13.0, 40.0 + kRightRoom, ReportAlign::Right, ChartLabelFont());
    // The axis is symmetric, so zero is the strip's centre. A residual of top reaches the strip's
    // top edge.
    const double zero = strip.center().y();
    AddChartLine(page, name + QStringLiteral(".Zero"), {strip.left(), zero}, {strip.right(), zero},
                 kZeroColour, 0.8);
    if (!fit)
        return;
    ReportPolyline residuals;
    residuals.Name = name + QStringLiteral(".Residuals");
    residuals.Colour = kSampleColour;
    residuals.Thickness = 0.0;
    residuals.MarkerSize = kMarkerSize;
    // Reads Residuals at each index of c.Samples, so it needs an entry per sample. Non-finite
    // residuals get no marker.
    for (std::size_t i = 0; i < c.Samples.size(); ++i) {
        const double r = fit->Residuals[i];
        if (std::isfinite(r))
            residuals.Points.emplace_back(xOf(c.Samples[i].HL),
                                          zero - r / top * strip.height() / 2.0);
    }
    page.Polylines.push_back(residuals);
}

std::vector<ReportPage> LayoutComparisonRecord(const ComparisonRecordInput &in)
{
    std::vector<ReportPage> pages(1);
    // A pointer, so it can be moved to a new page. emplace_back may reallocate pages, so it is
    // reset to pages.back() at once. put and tableRow read page and y by reference and follow it.
    ReportPage *page = &pages.front();
    const double left = page->Margins.Left;
    const double across = page->Width - page->Margins.Left - page->Margins.Right;
    const double bottom = page->Height - page->Margins.Bottom;
    double y = page->Margins.Top;
    const auto put = [&](const QString &name, const QString &text, const ReportFont &f) {
        AddChartText(*page, name, text, left, y, across, ReportAlign::Left, f);
        y += lineHeight(f);
    };
    const TComparison &c = in.Comparison;
    // A copy, or a default sample when there is none, for the curve's title.
    const TComparisonSample first = in.Samples.empty() ? TComparisonSample {} : in.Samples.front();
    const QString unit = scaleName(c);

    put(QStringLiteral("Title"), ComparisonRecord::tr("Conversion curve from a comparison"),
        font(14.0, true));
    y += 4.0;
    put(QStringLiteral("Curve"), ComparisonCurveTitle(first, c), font(11.0, true));
    put(QStringLiteral("File"),
        ComparisonRecord::tr("Installed into %1, line %2, on %3")
                .arg(in.CurveFile)
                .arg(in.Line)
                .arg(in.Installed),
        font(9.0));
    put(QStringLiteral("Provenance"), ComparisonRecord::tr("Provenance: %1").arg(in.Provenance),
        font(9.0));
    // The fit line appears only for an installed degree from 1 to kCurveMaxDegree.
    if (in.Degree >= 1 && in.Degree <= kCurveMaxDegree) {
        const TComparisonFit &fit = c.Fit(in.Degree);
        put(QStringLiteral("Fit"),
            ComparisonRecord::tr("Degree %1, converting from %2 to %3 HL: %4")
                    .arg(in.Degree)
                    .arg(c.Range.Lower)
                    .arg(c.Range.Upper)
                    .arg(ComparisonCoefficients(fit)),
            font(9.0));
    }
    y += 8.0;
    AddComparisonPlot(*page, c, in.Degree, QRectF(left, y, across, 330.0), QStringLiteral("Plot"));
    // The plot's 330 units plus a 10-unit gap.
    y += 340.0;

    // The fit of every degree.
    const ReportFont cell = font(8.0);
    const ReportFont head = font(8.0, true);
    const double row = lineHeight(cell);
    put(QStringLiteral("Degrees.Caption"), ComparisonRecord::tr("The fit of each degree"),
        ChartCaptionFont());
    struct Column
    {
        double Width;
        ReportAlign Align;
    };
    // Places as many cells as both lists have, left to right, then moves one row down.
    const auto tableRow = [&](const QString &name, const QStringList &texts,
                              const std::vector<Column> &columns, const ReportFont &f) {
        double x = left;
        for (std::size_t i = 0; i < columns.size() && i < std::size_t(texts.size()); ++i) {
            AddChartText(*page, name, texts[qsizetype(i)], x, y, columns[i].Width, columns[i].Align,
                         f);
            x += columns[i].Width;
        }
        y += row;
    };
    // The fixed columns take 290 units; the last takes what remains.
    const std::vector<Column> degreeColumns {{50.0, ReportAlign::Left},
                                             {90.0, ReportAlign::Right},
                                             {90.0, ReportAlign::Right},
                                             {60.0, ReportAlign::Right},
                                             {across - 290.0, ReportAlign::Left}};
    tableRow(QStringLiteral("Degrees.Head"),
             {ComparisonRecord::tr("Degree"), ComparisonRecord::tr("Largest residual"),
              ComparisonRecord::tr("Residual s.e."), ComparisonRecord::tr("R²"),
              ComparisonRecord::tr("Coefficients, or why the fit cannot be installed")},
             degreeColumns, head);
    for (const TComparisonFit &fit : c.Fits) {
        QString degree = QString::number(fit.Degree);
        // "Installed" takes precedence over "suggested" when one degree is both.
        if (fit.Degree == in.Degree)
            degree = ComparisonRecord::tr("%1 (installed)").arg(fit.Degree);
        else if (fit.Degree == c.Suggested)
            degree = ComparisonRecord::tr("%1 (suggested)").arg(fit.Degree);
        QStringList reasons;
        for (const TText &t : fit.Refusals)
            reasons << Translated(t);
        // Refusal reasons take the place of the coefficients.
        const QString tail = fit.Refusals.empty() ? ComparisonCoefficients(fit)
                                                  : reasons.join(QStringLiteral("; "));
        tableRow(QStringLiteral("Degrees.Row"),
                 {degree, fit.Fitted ? ComparisonValue(fit.MaxResidual, unit) : QStringLiteral("-"),
                  fit.Fitted ? ComparisonValue(fit.ResidualSE, unit) : QStringLiteral("-"),
                  fit.Fitted ? ComparisonRSquared(fit.RSquared) : QStringLiteral("-"), tail},
                 degreeColumns, cell);
    }
    y += 10.0;

    // The samples, on as many pages as they need.
    const std::vector<Column> sampleColumns {
            {30.0, ReportAlign::Left},  {96.0, ReportAlign::Left},
            {50.0, ReportAlign::Right}, {64.0, ReportAlign::Right},
            {50.0, ReportAlign::Right}, {84.0, ReportAlign::Right},
            {64.0, ReportAlign::Right}, {across - 438.0, ReportAlign::Left}};
    const QStringList sampleHead {
            ComparisonRecord::tr("No."),      ComparisonRecord::tr("Group"),
            ComparisonRecord::tr("Readings"), ComparisonRecord::tr("Mean HL"),
            ComparisonRecord::tr("s HL"),     ComparisonRecord::tr("Reference, %1").arg(unit),
            ComparisonRecord::tr("Residual"), ComparisonRecord::tr("Reference note")};
    put(QStringLiteral("Samples.Caption"), ComparisonRecord::tr("The samples"), ChartCaptionFont());
    tableRow(QStringLiteral("Samples.Head"), sampleHead, sampleColumns, head);
    const TComparisonFit *fit
            = in.Degree >= 1 && in.Degree <= kCurveMaxDegree ? &c.Fit(in.Degree) : nullptr;
    // The note's column less its padding on both sides.
    const double noteWidth = sampleColumns.back().Width - 2.0 * kReportTextPadX;
    for (std::size_t i = 0; i < in.Samples.size(); ++i) {
        // A row that would cross the bottom margin starts a new page, which repeats the header
        // row.
        if (y + row > bottom) {
            pages.emplace_back();
            page = &pages.back();
            y = page->Margins.Top;
            tableRow(QStringLiteral("Samples.Head"), sampleHead, sampleColumns, head);
        }
        const TComparisonSample &s = in.Samples[i];
        // NaN, shown as "-", when no degree is installed or the index is beyond its residuals.
        const double residual = fit && i < fit->Residuals.size() ? fit->Residuals[i] : NAN;
        // A note longer than its column is cut, and says so.
        QString note = QString::fromStdString(s.Note);
        note.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Drops one character at a time until the note plus "..." fits; a note may end up as just
        // "...".
        if (ReportTextWidth(cell, note) > noteWidth) {
            while (!note.isEmpty()
                   && ReportTextWidth(cell, note + QStringLiteral("...")) > noteWidth)
                note.chop(1);
            note += QStringLiteral("...");
        }
        // A count of 0 or less shows "-", and the spread needs at least two readings.
        tableRow(QStringLiteral("Samples.Row"),
                 {QString::number(i + 1), ComparisonSampleOrigin(s),
                  s.Readings > 0 ? QString::number(s.Readings) : QStringLiteral("-"),
                  ComparisonFigure(s.MeanHL, 2),
                  s.Readings > 1 ? ComparisonFigure(s.StdDevHL, 2) : QStringLiteral("-"),
                  s.HasReference() ? FromUtf8(ShortestNumber(s.Reference)) : QStringLiteral("-"),
                  std::isfinite(residual) ? ComparisonFigure(residual, 2) : QStringLiteral("-"),
                  note},
                 sampleColumns, cell);
    }
    // Pages are numbered only once all exist. The "Page x of n" footer, 10 units under the bottom
    // margin, appears only for more than one page.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        pages[p].PageNumber = int(p) + 1;
        pages[p].TotalPages = int(pages.size());
        if (pages.size() > 1) {
            AddChartText(pages[p], QStringLiteral("Page"),
                         ComparisonRecord::tr("Page %1 of %2").arg(p + 1).arg(pages.size()), left,
                         bottom + 10.0, across, ReportAlign::Right, font(8.0));
        }
    }
    return pages;
}

QByteArray ComparisonRecordPdf(const std::vector<ReportPage> &pages)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    // Writes into an in-memory buffer; a failed write returns an empty array.
    if (!WriteLotReportPdf(pages, buffer,
                           ComparisonRecord::tr("Conversion curve from a comparison")))
        return {};
    return pdf;
}
