// SPDX-License-Identifier: GPL-3.0-or-later
#include "LotCharts.h"

#include "ChartParts.h"

#include "ReportPainter.h"
#include "ReportVariables.h"

#include <Texts.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The lot report's words, under one translation context.
struct LotReport
{
    Q_DECLARE_TR_FUNCTIONS(LotReport)
};

const QColor kBarFill(150, 180, 215);
const QColor kRunColour(30, 70, 150);
const QColor kLimitColour(200, 0, 0);
const QColor kMeanColour(0, 120, 60);

// Room around the plot inside a chart's box, in units.
constexpr double kCaptionHeight = 16.0;
constexpr double kAxisLabelsWidth = 40.0;
constexpr double kAxisLabelsHeight = 26.0;
constexpr double kRightRoom = 22.0; // half a label beyond the last bin edge
constexpr double kLabelHeight = 11.0;
// How far a label moves down to clear one placed before it: a line of the label font.
constexpr double kLabelLine = 12.0;
constexpr double kMarkerSize = 3.0;
// Above this many groups a run chart's points are not drawn as dots: the line shows them.
constexpr int kMostDots = 200;

QString number(double value)
{
    return FromUtf8(ShownNumber(value));
}

QString scaleName(const TLotSection &section)
{
    return TranslatedName(TNameTable::Scale, section.Scale);
}

// The labels over a plot (the mean, the limits), each in a box of its measured width and kept
// clear of the ones placed before it: a label that would overprint one moves down a line until
// it overprints none.
class PlotLabels
{
public:
    explicit PlotLabels(ReportPage &page)
        : m_page(page)
    { }

    // A label aligned in the box x .. x + width at y, as addText places it.
    void add(const QString &name, const QString &text, double x, double y, double width,
             ReportAlign align, const QColor &colour)
    {
        const ReportFont font = ChartLabelFont();
        const double textWidth = ReportTextWidth(font, text) + 2.0 * kReportTextPadX;
        const double left = align == ReportAlign::Right    ? x + width - textWidth
                            : align == ReportAlign::Center ? x + (width - textWidth) / 2.0
                                                           : x;
        QRectF box(left, y, textWidth, kLabelLine);
        for (bool clear = false; !clear;) {
            clear = true;
            for (const QRectF &placed : m_placed) {
                if (placed.intersects(box)) {
                    box.moveTop(placed.bottom());
                    clear = false;
                }
            }
        }
        m_placed.push_back(box);
        AddChartText(m_page, name, text, box.left(), box.top(), box.width(), ReportAlign::Left,
                     font, colour);
    }

private:
    ReportPage &m_page;
    std::vector<QRectF> m_placed;
};

// The plot area of a chart's box: the caption above, the axis labels left and below.
QRectF plotArea(const QRectF &box)
{
    return QRectF(box.left() + kAxisLabelsWidth, box.top() + kCaptionHeight + kLabelHeight,
                  box.width() - kAxisLabelsWidth - kRightRoom,
                  box.height() - kCaptionHeight - kLabelHeight - kAxisLabelsHeight);
}

} // namespace

void AddHistogramChart(ReportPage &page, const TLotSection &section, const QRectF &box,
                       const QString &name)
{
    const TLotHistogram &h = section.Histogram;
    AddChartText(page, name + QStringLiteral(".Caption"),
                 LotReport::tr("Histogram of the readings in %1").arg(scaleName(section)),
                 box.left(), box.top(), box.width(), ReportAlign::Left, ChartCaptionFont());
    const QRectF plot = plotArea(box);
    if (h.Counts.empty()) {
        AddChartText(page, name + QStringLiteral(".Empty"),
                     LotReport::tr("No reading has a result in this scale."), plot.left(),
                     plot.center().y() - 6.0, plot.width(), ReportAlign::Center, ChartLabelFont());
        AddChartAxes(page, name, plot);
        return;
    }

    const int bins = int(h.Counts.size());
    const double step = RoundAxisStep(h.Highest(), 5, true);
    const double top = std::max(step, std::ceil(double(h.Highest()) / step) * step);
    AddValueAxis(page, name, plot, 0.0, top, step, true, false);
    const double binWidth = plot.width() / bins;
    auto xOf = [&](double value) {
        return plot.left() + (value - h.Start) / (h.End() - h.Start) * plot.width();
    };
    for (int i = 0; i < bins; ++i) {
        const int count = h.Counts[std::size_t(i)];
        if (count == 0)
            continue;
        ReportRect bar;
        bar.Name = name + QStringLiteral(".Bar");
        bar.X = plot.left() + i * binWidth;
        bar.Width = binWidth;
        bar.Height = count / top * plot.height();
        bar.Y = plot.bottom() - bar.Height;
        bar.Fill = kBarFill;
        bar.Thickness = 0.5;
        page.Rects.push_back(bar);
    }
    // The bin edges, every one where they have room, else every second or fifth.
    const int every = binWidth >= 34.0 ? 1 : binWidth >= 17.0 ? 2 : 5;
    for (int i = 0; i <= bins; i += every) {
        const double x = plot.left() + i * binWidth;
        AddChartLine(page, name + QStringLiteral(".Tick"), {x, plot.bottom()},
                     {x, plot.bottom() + 3.0}, Qt::black, 0.6);
        AddChartText(page, name + QStringLiteral(".XLabel"),
                     AxisNumber(h.Start + i * h.Width, AxisDecimals(h.Width)), x - 20.0,
                     plot.bottom() + 4.0, 40.0, ReportAlign::Center, ChartLabelFont());
    }
    AddChartText(page, name + QStringLiteral(".Unit"), scaleName(section), plot.right() - 60.0,
                 plot.bottom() + 14.0, 60.0, ReportAlign::Right, ChartLabelFont());
    AddChartAxes(page, name, plot);

    // The lot's mean, and the limits: on the axis a dashed line with its value, off it a note
    // at the side it lies on.
    const double mean = section.Statistics.Mean;
    AddChartLine(page, name + QStringLiteral(".Mean"), {xOf(mean), plot.top()},
                 {xOf(mean), plot.bottom()}, kMeanColour, 1.0);
    PlotLabels labels(page);
    labels.add(name + QStringLiteral(".MeanLabel"), LotReport::tr("Mean %1").arg(number(mean)),
               std::clamp(xOf(mean) - 60.0, box.left(), box.right() - 120.0),
               plot.top() - kLabelHeight, 120.0, ReportAlign::Center, kMeanColour);
    if (!h.LimitsApply)
        return;
    const struct
    {
        bool onAxis;
        double value;
        QString onText;
        QString offText;
        bool lower;
    } limits[] = {
            {h.LowerOnAxis, h.Lower, LotReport::tr("Lower limit %1").arg(number(h.Lower)),
             LotReport::tr("Lower limit %1, left of the axis").arg(number(h.Lower)), true},
            {h.UpperOnAxis, h.Upper, LotReport::tr("Upper limit %1").arg(number(h.Upper)),
             LotReport::tr("Upper limit %1, right of the axis").arg(number(h.Upper)), false},
    };
    for (const auto &limit : limits) {
        if (limit.onAxis) {
            const double x = xOf(limit.value);
            AddChartLine(page, name + QStringLiteral(".Limit"), {x, plot.top()}, {x, plot.bottom()},
                         kLimitColour, 1.2, true);
            // The label beside the line, on the side away from the readings where it has room.
            const bool leftOfLine = limit.lower ? x - 122.0 >= box.left() : x + 122.0 > box.right();
            labels.add(name + QStringLiteral(".LimitLabel"), limit.onText,
                       leftOfLine ? x - 122.0 : x + 2.0, plot.top() + 2.0, 120.0,
                       leftOfLine ? ReportAlign::Right : ReportAlign::Left, kLimitColour);
        } else {
            labels.add(name + QStringLiteral(".LimitLabel"), limit.offText,
                       limit.lower ? plot.left() + 2.0 : plot.right() - 202.0, plot.top() + 2.0,
                       200.0, limit.lower ? ReportAlign::Left : ReportAlign::Right, kLimitColour);
        }
    }
}

void AddRunChart(ReportPage &page, const TLot &lot, const TLotSection &section, const QRectF &box,
                 const QString &name)
{
    AddChartText(page, name + QStringLiteral(".Caption"),
                 LotReport::tr("Group means in time order in %1").arg(scaleName(section)),
                 box.left(), box.top(), box.width(), ReportAlign::Left, ChartCaptionFont());
    const QRectF plot = plotArea(box);
    AddChartAxes(page, name, plot);
    const std::vector<TLotRunPoint> &run = section.Run;
    if (run.empty()) {
        AddChartText(page, name + QStringLiteral(".Empty"),
                     LotReport::tr("No reading has a result in this scale."), plot.left(),
                     plot.center().y() - 6.0, plot.width(), ReportAlign::Center, ChartLabelFont());
        return;
    }

    // The value axis covers the means and the lot's mean, and the limits where they lie near
    // enough not to squash the means (as the histogram does).
    double low = run.front().Mean;
    double high = low;
    for (const TLotRunPoint &p : run) {
        low = std::min(low, p.Mean);
        high = std::max(high, p.Mean);
    }
    const double mean = section.Statistics.Mean;
    low = std::min(low, mean);
    high = std::max(high, mean);
    const double reach = std::max(high - low, 1.0);
    const bool limits = section.LimitsApply;
    const double lower = lot.Limits.Lower;
    const double upper = lot.Limits.Upper;
    const bool lowerShown = limits && lower >= low - reach;
    const bool upperShown = limits && upper <= high + reach;
    if (lowerShown)
        low = std::min(low, lower);
    if (upperShown)
        high = std::max(high, upper);
    double step = RoundAxisStep(std::max(high - low, 0.4), 5, false);
    const double middle = (low + high) / 2.0;
    low = std::floor(low / step - 1e-9) * step;
    high = std::ceil(high / step + 1e-9) * step;
    // Means closer together than two steps (one group, or groups alike) stand in the middle of
    // three steps, not on the axis's floor.
    if (high - low < step * 2) {
        low = std::floor(middle / step + 1e-9) * step - step;
        high = low + step * 3;
    }
    AddValueAxis(page, name, plot, low, high, step, false);

    const int n = int(run.size());
    auto xOf = [&](int i) {
        return n == 1 ? plot.center().x() : plot.left() + 4.0 + (plot.width() - 8.0) * i / (n - 1);
    };
    auto yOf = [&](double value) {
        return plot.bottom() - (value - low) / (high - low) * plot.height();
    };

    AddChartLine(page, name + QStringLiteral(".Mean"), {plot.left(), yOf(mean)},
                 {plot.right(), yOf(mean)}, kMeanColour, 0.8);
    PlotLabels labels(page);
    labels.add(name + QStringLiteral(".MeanLabel"), LotReport::tr("Mean %1").arg(number(mean)),
               plot.right() - 122.0, yOf(mean) - kLabelHeight, 120.0, ReportAlign::Right,
               kMeanColour);
    const struct
    {
        bool shown;
        double value;
        QString text;
        QString offText;
    } marks[] = {
            {lowerShown, lower, LotReport::tr("Lower limit %1").arg(number(lower)),
             LotReport::tr("Lower limit %1, below the axis").arg(number(lower))},
            {upperShown, upper, LotReport::tr("Upper limit %1").arg(number(upper)),
             LotReport::tr("Upper limit %1, above the axis").arg(number(upper))},
    };
    if (limits) {
        for (const auto &mark : marks) {
            if (mark.shown) {
                AddChartLine(page, name + QStringLiteral(".Limit"), {plot.left(), yOf(mark.value)},
                             {plot.right(), yOf(mark.value)}, kLimitColour, 1.2, true);
                labels.add(name + QStringLiteral(".LimitLabel"), mark.text, plot.left() + 2.0,
                           yOf(mark.value) - kLabelHeight, 200.0, ReportAlign::Left, kLimitColour);
            } else {
                const bool below = &mark == &marks[0];
                labels.add(name + QStringLiteral(".LimitLabel"), mark.offText, plot.left() + 2.0,
                           below ? plot.bottom() - kLabelHeight : plot.top(), 200.0,
                           ReportAlign::Left, kLimitColour);
            }
        }
    }

    ReportPolyline line;
    line.Name = name + QStringLiteral(".Means");
    line.Colour = kRunColour;
    line.Thickness = 0.8;
    line.MarkerSize = n <= kMostDots ? kMarkerSize : 0.0;
    line.Points.reserve(std::size_t(n));
    ReportPolyline outside;
    outside.Name = name + QStringLiteral(".Outside");
    outside.Colour = kLimitColour;
    outside.Thickness = 0.0;
    outside.MarkerSize = kMarkerSize + 1.0;
    for (int i = 0; i < n; ++i) {
        const QPointF point(xOf(i), yOf(run[std::size_t(i)].Mean));
        line.Points.push_back(point);
        if (run[std::size_t(i)].Outside)
            outside.Points.push_back(point);
    }
    page.Polylines.push_back(line);
    if (!outside.Points.empty())
        page.Polylines.push_back(outside);

    // The dates of the first and the last group under the axis's ends.
    AddChartText(page, name + QStringLiteral(".FirstDate"), ReportDateText(run.front().Time),
                 plot.left(), plot.bottom() + 4.0, 120.0, ReportAlign::Left, ChartLabelFont());
    if (n > 1)
        AddChartText(page, name + QStringLiteral(".LastDate"), ReportDateText(run.back().Time),
                     plot.right() - 120.0, plot.bottom() + 4.0, 120.0, ReportAlign::Right,
                     ChartLabelFont());
    AddChartText(page, name + QStringLiteral(".Groups"),
                 n == 1 ? LotReport::tr("1 group") : LotReport::tr("%1 groups").arg(n),
                 plot.center().x() - 60.0, plot.bottom() + 4.0, 120.0, ReportAlign::Center,
                 ChartLabelFont());
}
