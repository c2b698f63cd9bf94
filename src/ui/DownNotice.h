// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The download notice: warns that a download replaces the groups in the buffer. Continue
// lets the download go on; Cancel, Esc or Enter ends the command.
class TfrmDownNotice : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDownNotice(QWidget *parent = nullptr);

    // Sets the first line from the number of groups held; run before each showing.
    void FormShow(int groupCount);

private:
    static QString firstLine(int groupCount);

    QLabel *m_label1;
    QPushButton *m_btnCancel;
};
