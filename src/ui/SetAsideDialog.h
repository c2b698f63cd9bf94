// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <BufferJournal.h>

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// File > Restore set-aside groups...: the journals set aside with unsaved groups in them, the
// newest first, each with when it was last written, its groups and their dates; the operator
// picks one and Restore puts its groups back into the buffer. The dialog only chooses: the
// window restores.
class TfrmSetAside : public QDialog
{
    Q_OBJECT

public:
    TfrmSetAside(const QString &folder, const std::vector<BufferJournal::LastRun> &journals,
                 QWidget *parent = nullptr);

    // The row of the journal chosen, or -1.
    int chosen() const;

private:
    QLabel *m_lblFolder;
    QTableWidget *m_tblSetAside;
    QPushButton *m_btnRestore;
    QPushButton *m_btnClose;
};
