#pragma once

#include <NameTables.h>

#include <QDialog>

#include <array>
#include <cstdint>

class DialogHost;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
struct MainState;

// The test conditions dialog: test mode, impact direction, impacts averaged, material and
// scale, edited in MainState::CurSetting. The scale list offers "HL" and the scales that have
// a conversion curve for the instrument's probe and the chosen material.
class TfrmMeaSet : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog and sets it up from state.CurSetting at once (FormCreate), which may
    // correct CurSetting.Num from 0 to 1 whatever the dialog ends with.
    explicit TfrmMeaSet(MainState &state, QWidget *parent = nullptr);

    // The scale code (HS) of each entry of cbHard by list position; 0 beyond the list.
    std::array<uint8_t, kScaleCodes> ScaleMap {};

    // The host that runs the curves view (btnCurves); without one the button is disabled.
    void setDialogHost(DialogHost *host);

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

    MainState &m_state;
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
};

// Runs the test conditions dialog modally through host. Returns QDialog::Accepted when the
// operator's OK stored the choices into state.CurSetting, QDialog::Rejected otherwise.
int RunTestConditionsDialog(DialogHost &host, MainState &state, QWidget *parent);
