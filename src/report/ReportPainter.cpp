// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPainter.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <map>
#include <tuple>

QFont ReportQFont(const ReportFont &font, double pixelsPerUnit, double dpi)
{
    QFont f(font.Family);
    f.setStyleHint(font.Monospace ? QFont::TypeWriter : QFont::SansSerif);
    f.setFixedPitch(font.Monospace);
    f.setBold(font.Bold);
    // Chinese words (labels in Chinese, names typed in Chinese) from a CJK font, after the
    // family the system found for the one asked for, which keeps every Latin glyph; the PDF
    // embeds the CJK font only when one of its glyphs is drawn.
    f.setFamilies({QFontInfo(f).family(), QStringLiteral("WenQuanYi Micro Hei")});
    // The size in device pixels the template's points take, told to Qt in points of this
    // device's resolution.
    const double pixels = font.PointSize * kReportUnitsPerPoint * pixelsPerUnit;
    f.setPointSizeF(pixels * 72.0 / dpi);
    return f;
}

double ReportTextWidth(const ReportFont &font, const QString &text)
{
    // Measured at the resolution the PDF writer paints at, where one unit is this many pixels.
    constexpr double kMeasureDpi = 1200.0;
    constexpr double kPixelsPerUnit = kMeasureDpi / 25.4 / kReportUnitsPerMm;
    // The metrics of each font once per thread: a lot report measures every field it lays out.
    using Key = std::tuple<QString, bool, double, bool>;
    thread_local std::map<Key, QFontMetricsF> metrics;
    const Key key {font.Family, font.Monospace, font.PointSize, font.Bold};
    auto found = metrics.find(key);
    if (found == metrics.end()) {
        QImage device(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = int(kMeasureDpi / 0.0254 + 0.5);
        device.setDotsPerMeterX(dotsPerMeter);
        device.setDotsPerMeterY(dotsPerMeter);
        found = metrics.emplace(key, QFontMetricsF(ReportQFont(font, kPixelsPerUnit, kMeasureDpi),
                                                   &device))
                        .first;
    }
    return found->second.horizontalAdvance(text) / kPixelsPerUnit;
}

void PaintReportPage(QPainter &painter, const ReportPage &page, const QRectF &sheet)
{
    // A sheet of another shape (a page set up as Letter or landscape) takes the whole page,
    // scaled to fit.
    const double scale = std::min(sheet.width() / page.Width, sheet.height() / page.Height);
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    auto at = [&](double x, double y) {
        return QPointF(sheet.left() + x * scale, sheet.top() + y * scale);
    };
    auto line = [&](double x1, double y1, double x2, double y2, double thickness) {
        QPen pen(Qt::black);
        pen.setWidthF(thickness * scale);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(at(x1, y1), at(x2, y2));
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const ReportRect &r : page.Rects) {
        QPen pen(r.Stroke);
        pen.setWidthF(r.Thickness * scale);
        painter.setPen(r.Thickness > 0.0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(r.Fill.isValid() ? QBrush(r.Fill) : QBrush(Qt::NoBrush));
        painter.drawRect(QRectF(at(r.X, r.Y), at(r.X + r.Width, r.Y + r.Height)));
    }
    painter.setBrush(Qt::NoBrush);
    for (const ReportImage &image : page.Images) {
        if (image.Image.isNull())
            continue;
        // Fitted into its box, keeping its proportions, at the box's top-left corner.
        const QSizeF size
                = QSizeF(image.Image.size())
                          .scaled(QSizeF(image.Width, image.Height) * scale, Qt::KeepAspectRatio);
        painter.drawImage(QRectF(at(image.X, image.Y), size), image.Image);
    }
    for (const ReportText &t : page.Texts) {
        painter.setFont(ReportQFont(t.Font, scale, dpi));
        painter.setPen(t.Colour);
        const QRectF inner(at(t.X + kReportTextPadX, t.Y + kReportTextPadY),
                           at(t.X + t.Width - kReportTextPadX, t.Y + t.Height - kReportTextPadY));
        // A box that takes the width of its text grows away from the edge it is aligned to;
        // not clipping the text does the same.
        const Qt::Alignment align = Qt::AlignTop
                                    | (t.Align == ReportAlign::Right    ? Qt::AlignRight
                                       : t.Align == ReportAlign::Center ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft);
        painter.drawText(inner, int(align) | Qt::TextDontClip | Qt::TextSingleLine, t.Text);
        if (t.BottomLine > 0.0)
            line(t.X, t.Y + t.Height, t.X + t.Width, t.Y + t.Height, t.BottomLine);
    }
    for (const ReportLine &l : page.Lines)
        line(l.X1, l.Y1, l.X2, l.Y2, l.Thickness);
    for (const ReportPolyline &p : page.Polylines) {
        QPen pen(p.Colour);
        pen.setWidthF(p.Thickness * scale);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        if (p.Dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(p.Thickness > 0.0 ? pen : QPen(Qt::NoPen));
        QPolygonF points;
        points.reserve(qsizetype(p.Points.size()));
        for (const QPointF &point : p.Points)
            points << at(point.x(), point.y());
        painter.drawPolyline(points);
        if (p.MarkerSize > 0.0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(p.Colour);
            const double r = p.MarkerSize * scale / 2.0;
            for (const QPointF &point : points)
                painter.drawEllipse(point, r, r);
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.restore();
}

void PaintReportPage(QPaintDevice &device, const ReportPage &page)
{
    QPainter painter(&device);
    PaintReportPage(painter, page, QRectF(0.0, 0.0, device.width(), device.height()));
}
