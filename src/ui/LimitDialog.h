#pragma once

#include <QDialog>

class DialogHost;
class LedCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct MainState;

// The limit dialog: switches the limit prompt on or off and sets the upper and lower limit,
// refusing an upper limit below the lower one while the prompt is on.
class TfrmLimit : public QDialog
{
    Q_OBJECT

public:
    // Builds the dialog and loads the limits of state into it (FormCreate).
    TfrmLimit(DialogHost &host, MainState &state, QWidget *parent = nullptr);

    // How a limit is shown in its field: one decimal, point as decimal separator.
    static QString formatLimit(float value);

private:
    void FormCreate();
    void chkLimitChange();
    void btnOKClick();
    void btnCancelClick();

    // Reads a field as a number. Text that is not a number yet ("", "-", ".") is refused: the
    // field takes the focus and false is returned.
    bool readField(QLineEdit *field, double &value);

    DialogHost &m_host;
    MainState &m_state;
    LedCheckBox *m_chkLimit = nullptr;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_edtHi = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_edtLo = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Runs the limit dialog modally through host. OK stores LimitOn, UpperLimit and LowerLimit
// into state; Cancel leaves them as they were. The caller refreshes its display either way.
void RunLimitDialog(DialogHost &host, MainState &state, QWidget *parent);
