// SPDX-License-Identifier: GPL-3.0-or-later
#include "OdometerCounter.h"

#include <QPainter>

namespace {

constexpr int kModulus = 10000; // four digits

} // namespace

OdometerCounter::OdometerCounter(const QColor &face, QWidget *parent)
    : QFrame(parent)
    , m_face(face)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void OdometerCounter::setValue(int value)
{
    // An unchanged value schedules no repaint.
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QString OdometerCounter::text() const
{
    // Wraps the value into 0..9999, negatives included: -1 gives -1 % 10000 = -1, then 9999, shown
    // as "9999"; 12345 shows "2345"; 41 shows "0041".
    const int shown = ((m_value % kModulus) + kModulus) % kModulus;
    return QStringLiteral("%1").arg(shown, kDigits, 10, QLatin1Char('0'));
}

void OdometerCounter::setFaceColour(const QColor &face)
{
    if (face == m_face)
        return;
    m_face = face;
    update();
}

void OdometerCounter::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.fillRect(area, m_face);

    QFont font = painter.font();
    font.setBold(true);
    // The digits fill the contents height less two pixels, never smaller than 6 pixels.
    font.setPixelSize(qMax(6, area.height() - 2));
    painter.setFont(font);

    const QString digits = text();
    // Each digit on its own face, the faces parted by a dark line as on a drum counter.
    const QColor parting = m_face.lightness() < 40 ? QColor(64, 64, 64) : m_face.darker(170);
    for (int i = 0; i < kDigits; ++i) {
        // Integer division shares the width out without gaps: a width of 50 gives edges 0, 12, 25,
        // 37, 50, so faces 12, 13, 12 and 13 pixels wide.
        const int left = area.left() + area.width() * i / kDigits;
        const int right = area.left() + area.width() * (i + 1) / kDigits;
        const QRect face(left, area.top(), right - left, area.height());
        // The first digit needs no parting line; the frame's border bounds it.
        if (i > 0) {
            painter.setPen(parting);
            painter.drawLine(face.topLeft(), face.bottomLeft());
        }
        painter.setPen(Qt::white);
        // The text is nudged one pixel right, off the parting line.
        painter.drawText(face.adjusted(1, 0, 0, 0), Qt::AlignCenter, digits.mid(i, 1));
    }
}
