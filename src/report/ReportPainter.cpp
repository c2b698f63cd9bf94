#include "ReportPainter.h"

#include <QFont>
#include <QFontInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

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
    for (const ReportText &t : page.Texts) {
        painter.setFont(ReportQFont(t.Font, scale, dpi));
        painter.setPen(Qt::black);
        const QRectF inner(at(t.X + kReportTextPadX, t.Y + kReportTextPadY),
                           at(t.X + t.Width - kReportTextPadX, t.Y + t.Height - kReportTextPadY));
        // A box that takes the width of its text grows away from the edge it is aligned to;
        // not clipping the text does the same.
        const Qt::Alignment align
                = Qt::AlignTop | (t.Align == ReportAlign::Right ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(inner, int(align) | Qt::TextDontClip | Qt::TextSingleLine, t.Text);
        if (t.BottomLine > 0.0)
            line(t.X, t.Y + t.Height, t.X + t.Width, t.Y + t.Height, t.BottomLine);
    }
    for (const ReportLine &l : page.Lines)
        line(l.X1, l.Y1, l.X2, l.Y2, l.Thickness);
    painter.restore();
}

void PaintReportPage(QPaintDevice &device, const ReportPage &page)
{
    QPainter painter(&device);
    PaintReportPage(painter, page, QRectF(0.0, 0.0, device.width(), device.height()));
}
