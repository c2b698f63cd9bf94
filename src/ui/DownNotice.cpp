#include "DownNotice.h"

#include <QLabel>
#include <QPushButton>

TfrmDownNotice::TfrmDownNotice(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDownNotice"));
    setWindowTitle(tr("Attention please"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(488, 153);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(20, 20, 450, 16);
    auto *label2 = new QLabel(
            tr("Select \"Cancel\", save the data in buffer first, then download the new "
               "measurement data."),
            this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(20, 45, 460, 16);
    auto *label3 = new QLabel(tr("Select \"Continue\" to download the new measurement data . But "
                                 "ALL data in buffer will be LOST! "),
                              this);
    label3->setObjectName(QStringLiteral("Label3"));
    label3->setGeometry(20, 70, 460, 16);

    auto *btnOK = new QPushButton(tr("Continue"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(146, 110, 75, 25);
    auto *btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(266, 110, 75, 25);
    // Esc rejects a QDialog: the same as Cancel. Enter presses Cancel too, wherever the focus
    // is: emptying the buffer takes a click on Continue (or its Space key).
    btnOK->setAutoDefault(false);
    btnCancel->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(btnOK, btnCancel);
    m_btnCancel = btnCancel;
    FormShow(0);
}

void TfrmDownNotice::FormShow(int groupCount)
{
    m_label1->setText(tr("There are %1 data groups in buffer memory !").arg(groupCount));
    // Every showing starts on Cancel.
    m_btnCancel->setFocus();
}
