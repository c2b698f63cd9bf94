// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportPageWidget.h"

#include <ComparisonSamples.h>
#include <CurveComparison.h>
#include <ReportLayout.h>

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CurveSet;
class DialogHost;
class MeasurementStore;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// What the comparison dialog is handed by the window that opens it.
struct ComparisonSources
{
    // The buffer's record of the group on show (its HL readings) and its number in the buffer;
    // none when no group is on show.
    const TDataGroup *Shown = nullptr;
    int ShownNumber = 0;
    // The database its groups are chosen from in the browser; none: no database.
    MeasurementStore *Store = nullptr;
    // The run's curves, which an installed curve joins at once, and the curve file Install
    // writes, the one the run read; without them nothing can be installed.
    CurveSet *Curves = nullptr;
    QString CurveFile;
    // Called once a curve is installed, for the window to show the group on show anew.
    std::function<void()> Installed;
};

// The samples against the fitted curve, with the residuals under it: the comparison's plot
// (AddComparisonPlot) laid out anew for the widget's size and painted with QPainter.
class ComparisonPlotWidget : public ReportPageWidget
{
    Q_OBJECT

public:
    explicit ComparisonPlotWidget(QWidget *parent = nullptr);

    // Shows the comparison (which must outlive the widget's use of it) with the curve of
    // `degree`; 0 shows the samples alone.
    void setComparison(const TComparison *comparison, int degree);

protected:
    void layOutPage(ReportPage &page) override;

private:
    const TComparison *m_comparison = nullptr;
    int m_degree = 0;
};

// View > Curves... > New from comparison...: a curve of the lab's own by the comparative test.
// The samples are groups (the group on show, or groups chosen in the database browser), each
// with the reference value typed in and an optional note on where it comes from; the dialog
// fits them in every degree, shows the samples against the curve of the degree chosen (the
// suggested one until the operator picks another) and the fit of each degree, and Install
// writes the curve into the curve file, its record as a PDF beside it, and converts with it at
// once.
class TfrmComparison : public QDialog
{
    Q_OBJECT

public:
    TfrmComparison(DialogHost &host, ComparisonSources sources, QWidget *parent = nullptr);

    // Column of each field in tblSamples and tblDegrees.
    enum SampleColumn {
        ColNumber,
        ColGroup,
        ColReadings,
        ColMeanHL,
        ColStdDev,
        ColReference,
        ColResidual,
        ColNote,
        SampleColumns
    };
    enum DegreeColumn {
        ColDegree,
        ColLargest,
        ColResidualSE,
        ColRSquared,
        ColJudged,
        DegreeColumns
    };

    // Adds a sample, telling through the host why one cannot join (another probe or
    // material, a group without readings, the same group again). True when it was added.
    bool addSample(const TComparisonSample &sample);

    const std::vector<TComparisonSample> &samples() const { return m_samples; }
    const TComparison &comparison() const { return m_comparison; }
    // The scale the reference values are in; 0 before the first sample.
    int scale() const;
    // The degree whose curve is shown and would be installed.
    int degree() const;
    ComparisonPlotWidget *plot() const { return m_plot; }

private:
    void layOut();
    void btnAddShownClick();
    void btnAddStoredClick();
    void btnRemoveClick();
    void btnInstallClick();
    void sampleEdited(QTableWidgetItem *item);
    // Fits the samples anew and shows the fit: the tables, the plot, the degree and what can
    // be installed.
    void refit();
    void fillSamples();
    void fillDegrees();
    void showFit();
    // Writes the record of the installed curve beside the curve file; the reason when it
    // could not be written, else empty.
    QString writeRecord(const QString &path, const std::string &provenance, int line);

    DialogHost &m_host;
    ComparisonSources m_sources;
    std::vector<TComparisonSample> m_samples;
    TComparison m_comparison;
    bool m_degreePicked = false; // the operator chose a degree: it is no longer the suggested
    bool m_filling = false;      // the tables are being filled, not edited

    QLabel *m_lblCurve = nullptr;
    QLabel *m_lblScale = nullptr;
    QComboBox *m_cbScale = nullptr;
    QTableWidget *m_tblSamples = nullptr;
    QPushButton *m_btnAddShown = nullptr;
    QPushButton *m_btnAddStored = nullptr;
    QPushButton *m_btnRemove = nullptr;
    ComparisonPlotWidget *m_plot = nullptr;
    QLabel *m_lblDegrees = nullptr;
    QTableWidget *m_tblDegrees = nullptr;
    QLabel *m_lblDegree = nullptr;
    QComboBox *m_cbDegree = nullptr;
    QLabel *m_lblFit = nullptr;
    QLabel *m_lblNote = nullptr;
    QLineEdit *m_edtNote = nullptr;
    QPushButton *m_btnInstall = nullptr;
    QPushButton *m_btnClose = nullptr;
};

// Runs the comparison dialog modally through host.
void RunComparisonDialog(DialogHost &host, ComparisonSources sources, QWidget *parent);
