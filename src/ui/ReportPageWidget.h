// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ReportLayout.h>

#include <QWidget>

// A widget that paints the report's geometry with QPainter: a page the size of the widget, one
// unit a pixel, laid out anew (layOutPage) whenever its size or what it shows changes.
class ReportPageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPageWidget(QWidget *parent = nullptr);

    // The page as laid out for the widget's present size.
    const ReportPage &page();

protected:
    // Places what the widget shows on `page`, a page of the widget's size without margins.
    virtual void layOutPage(ReportPage &page) = 0;
    // What the widget shows changed: it is laid out anew and painted.
    void showAnew();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ReportPage m_page;
    bool m_laidOut = false;
};
