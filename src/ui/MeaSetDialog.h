// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <NameTables.h>
#include <Records.h>

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>

class CurveSet;
class DialogHost;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct MainState;

// The test conditions dialog: test mode, impact direction, impacts averaged, material and
// scale, starting from the conditions it is given and returning the operator's choice. The
// scale list offers "HL" and the scales that have a conversion curve for the instrument's
// probe and the chosen material.
class TfrmMeaSet : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog and sets it up from `start` at once (FormCreate).
    explicit TfrmMeaSet(const TTestSetting &start, QWidget *parent = nullptr);

    // The conditions as the dialog holds them: the start, with the operator's choices once OK
    // was pressed (the probe and the date stay the start's).
    const TTestSetting &setting() const { return m_setting; }

    // The scale code (HS) of each entry of cbHard by list position; 0 beyond the list.
    std::array<uint8_t, kScaleCodes> ScaleMap {};

    // The host that runs the curves view (btnCurves) and the curves it lists; without them the
    // button is disabled.
    void setCurvesView(DialogHost *host, const CurveSet *curves);

private:
    void FormCreate();
    void FillDirections();
    void FillMaterials();
    void FillScales();
    void rgModeChange();
    void cbMatChange();
    void btnOKClick();
    void btnCancelClick();
    void btnCurvesClick();

    // The selected position of rgMode: 0 hardness, 1 strength.
    int selectedMode() const;

    TTestSetting m_setting;
    QGroupBox *m_rgMode = nullptr;
    QRadioButton *m_rbHardness = nullptr;
    QRadioButton *m_rbIntensity = nullptr;
    QButtonGroup *m_modeButtons = nullptr;
    QLabel *m_label4 = nullptr;
    QComboBox *m_cbDir = nullptr;
    QLabel *m_label2 = nullptr;
    QComboBox *m_cbNum = nullptr;
    QLabel *m_label3 = nullptr;
    QComboBox *m_cbMat = nullptr;
    QLabel *m_label1 = nullptr;
    QComboBox *m_cbHard = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnCurves = nullptr;
    DialogHost *m_host = nullptr;
    const CurveSet *m_curves = nullptr;
};

// Runs the test conditions dialog modally through host, starting from state.CurSetting (a
// count of 0 impacts is corrected to 1 there as it opens). Returns the conditions the operator
// chose with OK, nothing after Cancel; the caller stores and writes them.
std::optional<TTestSetting> RunTestConditionsDialog(DialogHost &host, MainState &state,
                                                    QWidget *parent);
