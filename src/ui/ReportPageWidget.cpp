// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPageWidget.h"

#include <ReportPainter.h>

#include <QPainter>

// WA_OpaquePaintEvent tells Qt that paintEvent covers every pixel itself, which it does by filling
// the rect white first, so Qt skips erasing the background.
ReportPageWidget::ReportPageWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const ReportPage &ReportPageWidget::page()
{
    // The layout is cached here until a resize or showAnew clears m_laidOut, so repeated paints at
    // one size reuse it.
    if (m_laidOut)
        return m_page;
    // A fresh page drops whatever the previous layout placed before layOutPage adds anew.
    m_page = ReportPage();
    m_page.Width = width();
    m_page.Height = height();
    m_page.Margins = {};
    layOutPage(m_page);
    m_laidOut = true;
    return m_page;
}

void ReportPageWidget::showAnew()
{
    m_laidOut = false;
    update();
}

void ReportPageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaintReportPage(painter, page(), QRectF(rect()));
}

void ReportPageWidget::resizeEvent(QResizeEvent *event)
{
    m_laidOut = false;
    QWidget::resizeEvent(event);
}
