// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SerialPortList.h>

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// The port dialog: lists the serial ports that are free now and lets the operator choose the
// one the instrument is on. Created for each connect; the list is built when it is created.
class TfrmComset : public QDialog
{
    Q_OBJECT

public:
    using PortLister = std::function<QList<SerialPortEntry>()>;

    explicit TfrmComset(const PortLister &lister, QWidget *parent = nullptr);

    // Selects the port the instrument was last connected through when it is offered, else the
    // first port with the USB vendor and product it was connected through ("0403:6001"); a
    // remembered port that is gone leaves the first port selected.
    void preselect(const QString &lastPort, const QString &lastUsbId);

    // The chosen port as the adapter opens it; empty when none is listed.
    QString chosenPort() const;
    // The chosen port's entry, with its USB vendor and product where known.
    SerialPortEntry chosenEntry() const;
    // The ports offered, in list order.
    QStringList offeredPorts() const;

private:
    void FormShow(const PortLister &lister);

    QComboBox *m_cbComsel;
    QLabel *m_noPort;
    QPushButton *m_btnOK;
    QStringList m_portList;           // PortList: the port of each list position
    QList<SerialPortEntry> m_entries; // the entry of each list position
};
