// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <MainState.h>

#include <QDialog>

#include <optional>

class DialogHost;
class LedCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The limit dialog: switches the limit prompt on or off and sets the upper and lower limit,
// refusing an upper limit below the lower one while the prompt is on. It shows the scale the
// limits are set in, and OK keeps them in it.
class TfrmLimit : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog and loads the limits `start` into it (FormCreate); OK sets them in
    // `scale` (a scale code, or kNoLimitScale).
    TfrmLimit(DialogHost &host, const TLimits &start, int scale, QWidget *parent = nullptr);
    // The same, the limits staying in their own scale.
    TfrmLimit(DialogHost &host, const TLimits &start, QWidget *parent = nullptr);

    // The limits as the dialog holds them: the start, or what OK accepted.
    const TLimits &limits() const { return m_limits; }

    // How a limit is shown in its field: one decimal, point as decimal separator.
    static QString formatLimit(float value);
    // "Scale: HRC", "Scale: HB (was HRC)" when OK moves the limits into another scale,
    // "Scale: none".
    static QString scaleText(int scale, int former);

private:
    void FormCreate();
    void chkLimitChange();
    void btnOKClick();
    void btnCancelClick();

    // Reads a field as a number. Text that is not a number yet ("", "-", ".") is refused: the
    // field takes the focus and false is returned.
    bool readField(QLineEdit *field, double &value);

    DialogHost &m_host;
    TLimits m_limits;
    int m_scale = kNoLimitScale;
    LedCheckBox *m_chkLimit = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_edtHi = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_edtLo = nullptr;
    QLabel *m_lblScale = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Runs the limit dialog modally through host, starting from `current`. Returns the limits OK
// accepted, set in `scale`, nothing after Cancel; the caller stores them and refreshes its
// display either way.
std::optional<TLimits> RunLimitDialog(DialogHost &host, const TLimits &current, int scale,
                                      QWidget *parent);
// The same, the limits staying in their own scale.
std::optional<TLimits> RunLimitDialog(DialogHost &host, const TLimits &current, QWidget *parent);
