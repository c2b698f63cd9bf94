// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <LabHeader.h>

#include <QDialog>

#include <array>
#include <optional>

class DialogHost;
class QLabel;
class QLineEdit;
class QPushButton;

// The lab's header on the lot report: lab name, up to three address lines, a logo image file,
// the report's title and the test procedure or standard the lab follows. The window keeps what
// OK accepts in its settings store.
class TfrmLabHeader : public QDialog
{
    Q_OBJECT

public:
    TfrmLabHeader(DialogHost &host, const LabHeader &start, QWidget *parent = nullptr);

    // The header as the fields hold it, trimmed.
    LabHeader header() const;

private:
    void btnLogoClick();
    void btnOKClick();

    DialogHost &m_host;
    QLabel *m_lblName = nullptr;
    QLineEdit *m_edtName = nullptr;
    QLabel *m_lblAddress = nullptr;
    std::array<QLineEdit *, kLabAddressLines> m_edtAddress {};
    QLabel *m_lblLogo = nullptr;
    QLineEdit *m_edtLogo = nullptr;
    QPushButton *m_btnLogo = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLineEdit *m_edtTitle = nullptr;
    QLabel *m_lblProcedure = nullptr;
    QLineEdit *m_edtProcedure = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};

// Runs the dialog modally through host, starting from `current`. Returns the header OK
// accepted, nothing after Cancel.
std::optional<LabHeader> RunLabHeaderDialog(DialogHost &host, const LabHeader &current,
                                            QWidget *parent);
