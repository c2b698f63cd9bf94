// SPDX-License-Identifier: GPL-3.0-or-later
#include "LedWidget.h"

#include <QPainter>

LedWidget::LedWidget(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedWidget::setActive(bool active)
{
    // An unchanged state returns without a repaint.
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void LedWidget::setColours(const QColor &active, const QColor &inactive)
{
    m_activeColour = active;
    m_inactiveColour = inactive;
    update();
}

void LedWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    // The lamp is drawn 1 px inside this fill, leaving a dark grey border around it.
    painter.fillRect(r, QColor(64, 64, 64));
    const QRect lamp = r.adjusted(1, 1, -1, -1);
    painter.fillRect(lamp, currentColour());
    // A thin highlight along the top edge gives the lamp some depth.
    painter.setPen(currentColour().lighter(150));
    painter.drawLine(lamp.topLeft(), lamp.topRight());
}
