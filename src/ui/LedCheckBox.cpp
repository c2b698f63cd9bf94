// SPDX-License-Identifier: GPL-3.0-or-later
#include "LedCheckBox.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// sizeHint and paintEvent both build on these three, so the preferred size and the caption's place
// stay in step.
constexpr int kLedWidth = 14;  // pixels
constexpr int kLedHeight = 10; // pixels
constexpr int kGap = 6;        // pixels between the LED and the caption

} // namespace

LedCheckBox::LedCheckBox(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    // The fixed vertical policy keeps the height at sizeHint's.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QColor LedCheckBox::ledColor() const
{
    return isChecked() ? onColor() : offColor();
}

QSize LedCheckBox::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // For a caption 50 px wide in a 13 px high font: 14 + 6 + 50 + 4 = 74 wide, max(10, 13) + 4 =
    // 17 high.
    return {kLedWidth + kGap + metrics.horizontalAdvance(text()) + 4,
            qMax(kLedHeight, metrics.height()) + 4};
}

bool LedCheckBox::hitButton(const QPoint &pos) const
{
    // Any point of the widget counts as a hit, so a click on the caption toggles too.
    return rect().contains(pos);
}

void LedCheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The LED sits 2 px from the left, centred vertically: a height of 18 gives a top of (18 - 10)
    // / 2 = 4.
    const QRect led(2, (height() - kLedHeight) / 2, kLedWidth, kLedHeight);

    QColor fill = ledColor();
    if (!isEnabled())
        fill = fill.darker(150);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(fill);
    // Shrunk by one pixel so the outline stays inside the 14 by 10 box.
    painter.drawRect(led.adjusted(0, 0, -1, -1));
    // A small highlight so the lit LED reads as a lamp rather than a flat patch.
    if (isChecked()) {
        painter.setPen(fill.lighter(170));
        painter.drawLine(led.left() + 2, led.top() + 2, led.right() - 3, led.top() + 2);
    }

    // led.right() is 2 + 14 - 1 = 15, so the caption starts at x = 21.
    const QRect textRect(led.right() + kGap, 0, width() - led.right() - kGap, height());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus frame surrounds only the drawn text, grown 2 px sideways and 1 px up and down.
        option.rect = painter.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text())
                              .adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
