// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownNotice.h"

#include "DialogLayout.h"

#include <Records.h>

#include <QLabel>
#include <QPushButton>

TfrmDownNotice::TfrmDownNotice(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDownNotice"));
    setWindowTitle(tr("Attention please"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    auto *label2 = new QLabel(
            tr("Select \"Cancel\", save the data in buffer first, then download the new "
               "measurement data."),
            this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto *label3 = new QLabel(tr("Select \"Continue\" to download the new measurement data . But "
                                 "ALL data in buffer will be LOST! "),
                              this);
    label3->setObjectName(QStringLiteral("Label3"));

    auto *btnOK = new QPushButton(tr("Continue"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    auto *btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Esc rejects a QDialog: the same as Cancel. Enter presses Cancel too, wherever the focus
    // is: emptying the buffer takes a click on Continue (or its Space key).
    btnOK->setAutoDefault(false);
    btnCancel->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(btnOK, btnCancel);
    m_btnCancel = btnCancel;

    // The lines run from the left margin to the right one; the first line's room is taken by
    // the most groups the buffer holds.
    ClassicLayout layout;
    layout.fit(m_label1, {firstLine(kMaxGroups)}, 460);
    layout.fit(label2, 460);
    layout.fit(label3, 460);
    layout.fit(btnOK, 75);
    layout.fit(btnCancel, 75);
    layout.setSize(this, 488, 153);
    layout.place(m_label1, 20, 20, 460, 16);
    layout.place(label2, 20, 45, 460, 16);
    layout.place(label3, 20, 70, 460, 16);
    layout.place(btnOK, 146, 110, 75, 25);
    layout.place(btnCancel, 266, 110, 75, 25);
    FormShow(0);
}

QString TfrmDownNotice::firstLine(int groupCount)
{
    return tr("There are %1 data groups in buffer memory !").arg(groupCount);
}

void TfrmDownNotice::FormShow(int groupCount)
{
    m_label1->setText(firstLine(groupCount));
    // Every showing starts on Cancel.
    m_btnCancel->setFocus();
}
