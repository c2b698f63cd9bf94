// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortDialog.h"

#include "DialogLayout.h"

#include <NoticeText.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Builds the port's tooltip: description, USB ids, then the system path only when it differs from
// the name; each present part on its own line, empty when none is known.
QString portHint(const SerialPortEntry &entry)
{
    QStringList lines;
    if (!entry.description.isEmpty())
        lines << entry.description;
    const QString ids = UsbIdText(entry);
    if (!ids.isEmpty())
        lines << TfrmComset::tr("USB %1").arg(ids);
    if (!entry.systemLocation.isEmpty() && entry.systemLocation != entry.name)
        lines << entry.systemLocation;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TfrmComset::TfrmComset(const PortLister &lister, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmComset"));
    setWindowTitle(tr("Comm Port"));
    // The dialog stays above other windows while the operator picks a port.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);

    auto *label = new QLabel(tr("Please select the port:"), this);
    label->setObjectName(QStringLiteral("Label1"));

    m_cbComsel = new QComboBox(this);
    m_cbComsel->setObjectName(QStringLiteral("cbComsel"));
    m_cbComsel->setEditable(false);
    m_cbComsel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Paths of pseudo-terminals and USB names are longer than COM3.
    m_cbComsel->setMinimumContentsLength(6);

    m_noPort = new QLabel(tr("No serial port was found."), this);
    m_noPort->setObjectName(QStringLiteral("lblNoPort"));
    m_noPort->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    // Hidden until FormShow finds no port to offer.
    m_noPort->hide();

    m_btnOK = new QPushButton(tr("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    // Enter accepts the selected port.
    m_btnOK->setDefault(true);
    auto *btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_btnOK, btnCancel);
    setTabOrder(btnCancel, m_cbComsel);

    FormShow(lister);

    // The label ends a few pixels before the list, which shows each port's name whole.
    ClassicLayout layout;
    layout.fit(label, 106);
    layout.fit(m_cbComsel, 91);
    layout.fit(m_noPort, 205);
    layout.fit(m_btnOK, 60);
    layout.fit(btnCancel, 60);
    layout.setSize(this, 237, 106);
    layout.placeLabel(label, 16, 25);
    layout.place(m_cbComsel, 126, 21, 91, 21);
    layout.place(m_noPort, 16, 44, 205, 16);
    layout.place(m_btnOK, 39, 65, 60, 25);
    layout.place(btnCancel, 134, 65, 60, 25);
}

// The list, m_portList and m_entries are rebuilt together and stay index-aligned; chosenPort and
// chosenEntry both rely on the list position matching them.
void TfrmComset::FormShow(const PortLister &lister)
{
    m_cbComsel->clear();
    m_portList.clear();
    m_entries.clear();
    // A lister that tests false yields no ports, which leaves the dialog in its no-port state.
    const QList<SerialPortEntry> entries = lister ? lister() : QList<SerialPortEntry>();
    for (const SerialPortEntry &entry : entries) {
        // A port another program holds cannot be opened now: it is not offered.
        if (entry.busy)
            continue;
        QString hint = portHint(entry);
        if (entry.noAccess) {
            // Offered all the same, marked: choosing it tells the operator why the port cannot
            // be opened and what gives access (the connect fails with the same hint).
            m_cbComsel->addItem(tr("%1 (no access)").arg(entry.name));
            const QString access = QString::fromUtf8(kSerialAccessHint.data(),
                                                     qsizetype(kSerialAccessHint.size()));
            hint = hint.isEmpty() ? access : hint + QLatin1Char('\n') + access;
        } else {
            m_cbComsel->addItem(entry.name);
        }
        // The tooltip goes on the entry just added, the last one.
        m_cbComsel->setItemData(m_cbComsel->count() - 1, hint, Qt::ToolTipRole);
        // The bare name is kept, without the "(no access)" mark, so chosenPort returns a name that
        // can be opened.
        m_portList << entry.name;
        m_entries << entry;
    }
    // With no port, the list and OK are disabled and the notice is shown, so only Cancel remains.
    const bool any = !m_portList.isEmpty();
    if (any)
        m_cbComsel->setCurrentIndex(0);
    m_cbComsel->setEnabled(any);
    m_btnOK->setEnabled(any);
    m_noPort->setVisible(!any);
}

// Prefers the port with the same name; failing that, the first entry whose USB id text matches
// case-insensitively, so a device that came back under another name is still found. With neither
// match the current selection stays.
void TfrmComset::preselect(const QString &lastPort, const QString &lastUsbId)
{
    // An empty stored name skips the name lookup and goes straight to the USB id.
    qsizetype index = lastPort.isEmpty() ? -1 : m_portList.indexOf(lastPort);
    for (qsizetype i = 0; index < 0 && !lastUsbId.isEmpty() && i < m_entries.size(); ++i) {
        if (UsbIdText(m_entries[i]).compare(lastUsbId, Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index >= 0)
        m_cbComsel->setCurrentIndex(int(index));
}

// With nothing selected (index -1 on an empty list) a default-constructed entry is returned.
SerialPortEntry TfrmComset::chosenEntry() const
{
    const int index = m_cbComsel->currentIndex();
    return index >= 0 && index < m_entries.size() ? m_entries[index] : SerialPortEntry();
}

QString TfrmComset::chosenPort() const
{
    const int index = m_cbComsel->currentIndex();
    return index >= 0 && index < m_portList.size() ? m_portList[index] : QString();
}

// Names in list order: busy ports are left out, ports without access are included.
QStringList TfrmComset::offeredPorts() const
{
    return m_portList;
}
