// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class CurveSet;
class DialogHost;
class QLabel;
class QPushButton;
class QTableWidget;

// The curves view: every conversion curve of the instrument's tables, by probe, material and
// scale, and every tensile-strength material, with where its numbers come from on this PC
// (given, fitted from public data, an operator's curve or correction from which file and line,
// or no data) and the HL range it converts in.
class TfrmCurves : public QDialog
{
    Q_OBJECT

public:
    TfrmCurves(const CurveSet &curves, QWidget *parent = nullptr);

    // Column of each field in tblCurves.
    enum Column { ColCurve, ColProbe, ColMaterial, ColScale, ColStatus, ColRange, ColSource };

private:
    QLabel *m_lblFile = nullptr;
    QTableWidget *m_tblCurves = nullptr;
    QPushButton *m_btnClose = nullptr;
};

// Shows the curves view modally through host.
void RunCurvesDialog(DialogHost &host, const CurveSet &curves, QWidget *parent);
