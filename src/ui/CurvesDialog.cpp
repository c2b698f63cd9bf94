// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvesDialog.h"

#include "CurveFile.h"
#include "DialogHost.h"

#include <CurveSet.h>
#include <Texts.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Status colours: the operator's curves stand out, curves without data are greyed.
QColor statusColour(TCurveStatus status)
{
    if (status == TCurveStatus::Operator || status == TCurveStatus::Corrected)
        return QColor(0, 0, 160);
    if (status == TCurveStatus::NoData)
        return QColor(128, 128, 128);
    return QColor();
}

} // namespace

TfrmCurves::TfrmCurves(const CurveSet &curves, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCurves"));
    setWindowTitle(tr("Conversion curves"));

    m_lblFile = new QLabel(this);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    m_lblFile->setWordWrap(true);
    m_lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QStringList files;
    for (const std::string &file : curves.Files())
        files << QDir::toNativeSeparators(QString::fromStdString(file));
    if (files.isEmpty()) {
        m_lblFile->setText(tr("No curve file is installed. Curves of your own, or corrections "
                              "of these, go into %1, read when the program starts.")
                                   .arg(QDir::toNativeSeparators(DefaultCurveFilePath())));
    } else {
        m_lblFile->setText(tr("Curve file: %1").arg(files.join(QStringLiteral(", "))));
    }

    const std::vector<TCurveListing> list = ListCurves(curves);
    m_tblCurves = new QTableWidget(int(list.size()), 7, this);
    m_tblCurves->setObjectName(QStringLiteral("tblCurves"));
    m_tblCurves->setHorizontalHeaderLabels({tr("Curve"), tr("Probe"), tr("Material"), tr("Scale"),
                                            tr("Status"), tr("HL range"), tr("Source")});
    m_tblCurves->verticalHeader()->hide();
    m_tblCurves->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_tblCurves->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblCurves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblCurves->setWordWrap(false);
    for (int row = 0; row < int(list.size()); ++row) {
        const TCurveListing &item = list[std::size_t(row)];
        const QString fields[]
                = {FromUtf8(item.Curve),   Translated(item.Probe),  Translated(item.Material),
                   Translated(item.Scale), Translated(item.Status), Translated(item.Range),
                   Translated(item.Source)};
        for (int col = 0; col < 7; ++col) {
            QTableWidgetItem *c = cell(fields[col]);
            if (const QColor colour = statusColour(item.State); colour.isValid())
                c->setForeground(colour);
            m_tblCurves->setItem(row, col, c);
        }
        m_tblCurves->item(row, ColSource)->setToolTip(fields[ColSource]);
    }
    m_tblCurves->resizeColumnsToContents();
    m_tblCurves->horizontalHeader()->setStretchLastSection(true);

    m_btnClose = new QPushButton(tr("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblFile);
    layout->addWidget(m_tblCurves, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);
    resize(900, 560);
}

void RunCurvesDialog(DialogHost &host, const CurveSet &curves, QWidget *parent)
{
    TfrmCurves dialog(curves, parent);
    host.exec(dialog);
}
