// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportPageWidget.h"

#include <LotStatistics.h>
#include <ReportLayout.h>

#include <QDialog>
#include <QWidget>

class DialogHost;
class QComboBox;
class QLabel;
class QPushButton;

// The histogram and run chart of one section of a lot, painted with QPainter from the same
// geometry as the lot report's charts, laid out anew for the widget's size.
class LotChartsWidget : public ReportPageWidget
{
    Q_OBJECT

public:
    explicit LotChartsWidget(QWidget *parent = nullptr);

    // Shows the charts of section `section` of lot (which must outlive the widget's use of it);
    // -1 or a lot without sections shows nothing.
    void setSection(const TLot *lot, int section);

protected:
    void layOutPage(ReportPage &page) override;

private:
    const TLot *m_lot = nullptr;
    int m_section = -1;
};

// The statistics view (View > Statistics...): the lot of the groups in the buffer, per scale:
// the lot's statistics and verdict, the histogram and the run chart with the limits.
class TfrmStatistics : public QDialog
{
    Q_OBJECT

public:
    TfrmStatistics(TLot lot, QWidget *parent = nullptr);

    const TLot &lot() const { return m_lot; }
    // Shows section i (the scale list's entry i).
    void showSection(int i);
    // The summary of the section on show, as its label shows it: its figures ("Readings: 12")
    // in lines as wide as the label, each figure whole on one line.
    QString summaryText() const;
    // The figures of the summary, in order.
    QStringList summaryParts() const;
    LotChartsWidget *charts() const { return m_charts; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Breaks the summary into the lines the label's width holds.
    void layOutSummary();

    TLot m_lot;
    QLabel *m_lblScale = nullptr;
    QComboBox *m_cbScale = nullptr;
    QLabel *m_lblLimits = nullptr;
    QLabel *m_lblSummary = nullptr;
    LotChartsWidget *m_charts = nullptr;
    QPushButton *m_btnClose = nullptr;
};

// Shows the statistics of a lot modally through host; a lot without groups is told instead.
void RunStatisticsView(DialogHost &host, TLot lot, QWidget *parent);
