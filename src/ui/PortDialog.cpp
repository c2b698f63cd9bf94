#include "PortDialog.h"

#include <NoticeText.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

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
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowStaysOnTopHint);
    setFixedSize(237, 106);

    auto *label = new QLabel(tr("Please select the port:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(16, 25);
    label->adjustSize();

    m_cbComsel = new QComboBox(this);
    m_cbComsel->setObjectName(QStringLiteral("cbComsel"));
    m_cbComsel->setGeometry(126, 21, 91, 21);
    m_cbComsel->setEditable(false);
    m_cbComsel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Paths of pseudo-terminals and USB names are longer than COM3.
    m_cbComsel->setMinimumContentsLength(6);

    m_noPort = new QLabel(tr("No serial port was found."), this);
    m_noPort->setObjectName(QStringLiteral("lblNoPort"));
    m_noPort->setGeometry(16, 44, 205, 16);
    m_noPort->setStyleSheet(QStringLiteral("color: rgb(128,0,0);"));
    m_noPort->hide();

    m_btnOK = new QPushButton(tr("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(39, 65, 60, 25);
    m_btnOK->setDefault(true);
    auto *btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(134, 65, 60, 25);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(m_btnOK, btnCancel);
    setTabOrder(btnCancel, m_cbComsel);

    FormShow(lister);
}

void TfrmComset::FormShow(const PortLister &lister)
{
    m_cbComsel->clear();
    m_portList.clear();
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
        m_cbComsel->setItemData(m_cbComsel->count() - 1, hint, Qt::ToolTipRole);
        m_portList << entry.name;
    }
    const bool any = !m_portList.isEmpty();
    if (any)
        m_cbComsel->setCurrentIndex(0);
    m_cbComsel->setEnabled(any);
    m_btnOK->setEnabled(any);
    m_noPort->setVisible(!any);
}

QString TfrmComset::chosenPort() const
{
    const int index = m_cbComsel->currentIndex();
    return index >= 0 && index < m_portList.size() ? m_portList[index] : QString();
}

QStringList TfrmComset::offeredPorts() const
{
    return m_portList;
}
