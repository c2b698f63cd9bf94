// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ComparisonDialog.h"

#include <QDialog>

#include <optional>

class CurveSet;
class DialogHost;
class QLabel;
class QPushButton;
class QTableWidget;
struct TCurveEntry;

// The curves view: every conversion curve of the instrument's tables, by probe, material and
// scale, and every tensile-strength material, with where its numbers come from on this PC
// (given, fitted from public data, an operator's curve or correction from which file and line,
// or no data) and the HL range it converts in. Given what a comparison needs, it opens the
// comparison dialog (New from comparison...), and it shows again the record of a curve
// installed from a comparison (Comparison record...).
class TfrmCurves : public QDialog
{
    Q_OBJECT

public:
    TfrmCurves(const CurveSet &curves, QWidget *parent = nullptr);

    // Offers New from comparison... with these sources, and Comparison record..., both
    // through host.
    void setComparison(DialogHost *host, ComparisonSources sources);

    // Column of each field in tblCurves.
    enum Column { ColCurve, ColProbe, ColMaterial, ColScale, ColStatus, ColRange, ColSource };

    // The record of the curve on the selected row, when it was installed from a comparison
    // and its record lies beside its curve file.
    std::optional<QString> selectedRecord() const;

private:
    // Lists the curves as the set now holds them.
    void fillCurves();
    void btnComparisonClick();
    void btnRecordClick();
    void enableRecord();

    const CurveSet &m_curves;
    DialogHost *m_host = nullptr;
    ComparisonSources m_sources;
    QLabel *m_lblFile = nullptr;
    QTableWidget *m_tblCurves = nullptr;
    QPushButton *m_btnComparison = nullptr;
    QPushButton *m_btnRecord = nullptr;
    QPushButton *m_btnClose = nullptr;
};

// Shows the curves view modally through host.
void RunCurvesDialog(DialogHost &host, const CurveSet &curves, QWidget *parent);
// The same with New from comparison... and Comparison record... offered.
void RunCurvesDialog(DialogHost &host, const CurveSet &curves, ComparisonSources sources,
                     QWidget *parent);
