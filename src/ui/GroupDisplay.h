// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <MainState.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <array>

class QAbstractButton;
class QBarSet;
class QChart;
class QChartView;
class QFrame;
class QLabel;
class QLCDNumber;
class QStackedBarSeries;
class QValueAxis;
class QWidget;
class BarMarks;

// The upper part of the main window: the group on show as a bar chart with ten
// visible bars, the column of ten seven-segment readouts for the visible values, the four
// statistics and the six test-condition labels. Values outside the limits are drawn red.
// The widgets are created as children of the given area at fixed positions.
class GroupDisplay : public QObject
{
    Q_OBJECT

public:
    static inline const QColor kLime {0, 255, 0};
    static inline const QColor kRed {255, 0, 0};
    static inline const QColor kBarGreen {0, 128, 0};
    static inline const QColor kSilver {192, 192, 192};

    GroupDisplay(MainState &state, QWidget *area);
    ~GroupDisplay() override;

    // Empties the chart, puts the bottom axis back to 0.5 .. 10.5 and the readouts to 0 in
    // lime; no group is on show afterwards (the arrows do nothing).
    void ResetChart();
    // Empties the condition labels, lblMax and lblMin; the statistics show 0.
    void ResetReadouts();
    // Fills the six condition labels from a group's test conditions.
    void ShowSetting(const TTestSetting &setting);
    // Empties the six condition labels.
    void ClearSetting();
    // Draws the group on show (as the buffer built it with PutOnShow), starting at its
    // first ten values: bars, value marks and readouts, "----" for a reading without a result
    // in the group's scale, the statistics it has, and its notes. A group without values
    // leaves chart, readouts and statistics as they were.
    void ShowCurGroup();
    // Fills the readouts, lblMax and lblMin for the ten-value window ending at value n.
    void ShowReadouts(unsigned n);
    // Colours bar i (1-based) by the limits.
    void ColourBar(unsigned i);
    void ScrollUp();
    void ScrollDown();
    // After the limits changed: recolours readouts and bars when the prompt is on and a
    // group is on show; otherwise leaves them as they are.
    void RefreshLimitColours();

    // The note about the curve of the group on show: one this PC lacks, or one from the
    // operator's curve file; empty when a built-in curve converted it or it is in HL.
    QString curveNote() const { return m_curveNote; }
    // Everything the window says about the group on show (its curve, readings outside the
    // curve's range, limits that do not apply), for the status bar; empty when nothing.
    QString groupNote() const { return m_groupNote; }

    // The left axis's top for a group whose highest value is highest: 1.3 times it, rounded
    // up to a half decade (1 for a group without a positive value).
    static double valueAxisTop(double highest);

    // Read by tests and the screenshot tool.
    QChartView *chartView() const { return m_chartView; }
    QValueAxis *bottomAxis() const { return m_axisX; }
    QValueAxis *leftAxis() const { return m_axisY; }
    int barCount() const;
    QColor barColour(unsigned i) const;                             // 1-based
    QString barMark(unsigned i) const;                              // the value mark above bar i
    QLCDNumber *readout(unsigned i) const { return m_readouts[i]; } // 1 = seg1 (bottom)
    QColor readoutColour(unsigned i) const { return m_readoutColour[i]; }
    QString readoutText(unsigned i) const { return m_readoutText[i]; }

signals:
    // The note about a missing curve changed (empty: the group on show needs none).
    void groupNoteChanged(const QString &note);

private:
    void buildChartPanel(QWidget *area);
    void buildValuePanel(QWidget *area);
    void buildConditionLabels(QWidget *area);
    void buildStatistics(QWidget *area);
    void setReadout(unsigned i, float value, const QColor &colour);
    void setReadoutText(unsigned i, const QString &text, const QColor &colour);
    void setStatistic(QLabel *label, bool present, float value);
    // The notes about the group on show, again: after a new group or a change of the limits.
    void updateNotes();
    void fitLeftAxis();
    void setBarRed(unsigned i, bool red);

    MainState &m_state;

    QChartView *m_chartView = nullptr;
    QChart *m_chart = nullptr;
    // DataBar: each bar stands in the set of its colour with its value, and in the other set
    // with 0, so that a bar's colour belongs to its value whichever part of the group the
    // chart shows. Bar i at index i; index 0 is an empty slot.
    QStackedBarSeries *m_series = nullptr;
    QBarSet *m_greenBars = nullptr;
    QBarSet *m_redBars = nullptr;
    QValueAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    BarMarks *m_marks = nullptr;
    QList<qreal> m_barValues; // what the chart shows, index 0 unused
    QList<bool> m_barRed;     // the colour each bar is drawn in, index 0 unused
    QList<bool> m_barResult;  // the bar's reading has a result in the scale, index 0 unused

    // Readouts[1..10]: seg1 (bottom) .. seg10 (top); element 0 unused.
    std::array<QLCDNumber *, 11> m_readouts {};
    std::array<QColor, 11> m_readoutColour {};
    std::array<QString, 11> m_readoutText {};
    QLabel *m_lblMax = nullptr;
    QLabel *m_lblMin = nullptr;
    QAbstractButton *m_arrowUp = nullptr;
    QAbstractButton *m_arrowDown = nullptr;

    QLabel *m_txtMat = nullptr;
    QLabel *m_txtHS = nullptr;
    QLabel *m_txtDev = nullptr;
    QLabel *m_txtDir = nullptr;
    QLabel *m_txtAvgNum = nullptr;
    QLabel *m_txtTime = nullptr;

    QLabel *m_ledAverage = nullptr;
    QLabel *m_ledSDEV = nullptr;
    QLabel *m_ledMax = nullptr;
    QLabel *m_ledMin = nullptr;

    QString m_curveNote;
    QString m_groupNote;
};
