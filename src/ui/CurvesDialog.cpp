// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurvesDialog.h"

#include "CurveFile.h"
#include "DialogHost.h"
#include "DialogLayout.h"

#include <CurveFileUpdate.h>
#include <CurveSet.h>
#include <Texts.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Display only: the cells can be selected but not edited or checked.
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
    // Every other status gets an invalid colour, which fillCurves takes as leaving the cell's
    // default colour.
    return QColor();
}

// The curve a line of the view names: "42", "S3".
TCurveTarget targetOf(const QString &curve)
{
    // A leading S names a strength material on kStrengthScale: "S3" gives {true, 3,
    // kStrengthScale} and "42" gives {false, 42, 0}. Text that is not a number gives 0 through
    // toInt.
    if (curve.startsWith(QLatin1Char('S')))
        return {true, curve.mid(1).toInt(), kStrengthScale};
    return {false, curve.toInt(), 0};
}

// What a comparison writes at the head of its row's provenance.
constexpr char kComparisonProvenance[] = "comparison of ";

} // namespace

TfrmCurves::TfrmCurves(const CurveSet &curves, QWidget *parent)
    : QDialog(parent)
    , m_curves(curves)
{
    setObjectName(QStringLiteral("frmCurves"));
    setWindowTitle(tr("Conversion curves"));

    m_lblFile = new QLabel(this);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    m_lblFile->setWordWrap(true);
    m_lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Seven columns, in the order of the Column enum, which fillCurves and selectedRecord index
    // by.
    m_tblCurves = new QTableWidget(0, 7, this);
    m_tblCurves->setObjectName(QStringLiteral("tblCurves"));
    m_tblCurves->setHorizontalHeaderLabels({tr("Curve"), tr("Probe"), tr("Material"), tr("Scale"),
                                            tr("Status"), tr("HL range"), tr("Source")});
    m_tblCurves->verticalHeader()->hide();
    // Rows are one text line plus 6 pixels high.
    m_tblCurves->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_tblCurves->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblCurves->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tblCurves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblCurves->setWordWrap(false);
    fillCurves();

    m_btnComparison = new QPushButton(tr("New from comparison..."), this);
    m_btnComparison->setObjectName(QStringLiteral("btnComparison"));
    m_btnComparison->setToolTip(tr("Make a curve of your own from samples measured on a "
                                   "stationary tester and with the instrument"));
    // Both comparison buttons stay hidden until setComparison supplies a host.
    m_btnComparison->hide();
    m_btnRecord = new QPushButton(tr("Comparison record..."), this);
    m_btnRecord->setObjectName(QStringLiteral("btnRecord"));
    m_btnRecord->setToolTip(tr("Show the record of the comparison the selected curve was "
                               "installed from"));
    m_btnRecord->hide();
    m_btnClose = new QPushButton(tr("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Each button's text with the room the dialogs give it.
    for (QPushButton *button : {m_btnComparison, m_btnRecord, m_btnClose})
        button->setMinimumWidth(ClassicLayout::neededWidth(button, button->text()));
    connect(m_btnComparison, &QPushButton::clicked, this, &TfrmCurves::btnComparisonClick);
    connect(m_btnRecord, &QPushButton::clicked, this, &TfrmCurves::btnRecordClick);
    // Comparison record... depends on the selected row, so its enabled state is checked again on
    // each change of selection.
    connect(m_tblCurves, &QTableWidget::itemSelectionChanged, this, &TfrmCurves::enableRecord);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblFile);
    layout->addWidget(m_tblCurves, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnComparison);
    buttons->addWidget(m_btnRecord);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);
    resize(900, 560);
}

void TfrmCurves::fillCurves()
{
    QStringList files;
    for (const std::string &file : m_curves.Files())
        files << QDir::toNativeSeparators(QString::fromStdString(file));
    if (files.isEmpty()) {
        // With no curve file read, the label points to where one would be read from at the next
        // start.
        m_lblFile->setText(tr("No curve file is installed. Curves of your own, or corrections "
                              "of these, go into %1, read when the program starts.")
                                   .arg(QDir::toNativeSeparators(DefaultCurveFilePath())));
    } else {
        m_lblFile->setText(tr("Curve file: %1").arg(files.join(QStringLiteral(", "))));
    }

    const std::vector<TCurveListing> list = ListCurves(m_curves);
    // The table is resized to the listing, so a refill after an install adds or drops rows rather
    // than appending them.
    m_tblCurves->setRowCount(int(list.size()));
    for (int row = 0; row < int(list.size()); ++row) {
        const TCurveListing &item = list[std::size_t(row)];
        const QString fields[]
                = {FromUtf8(item.Curve),   Translated(item.Probe),  Translated(item.Material),
                   Translated(item.Scale), Translated(item.Status), Translated(item.Range),
                   Translated(item.Source)};
        // Every cell of a row takes the row's status colour. The field order must match Column,
        // since ColSource indexes fields.
        for (int col = 0; col < 7; ++col) {
            QTableWidgetItem *c = cell(fields[col]);
            if (const QColor colour = statusColour(item.State); colour.isValid())
                c->setForeground(colour);
            m_tblCurves->setItem(row, col, c);
        }
        // The source can be long, so its full text is also given as a tooltip.
        m_tblCurves->item(row, ColSource)->setToolTip(fields[ColSource]);
    }
    m_tblCurves->resizeColumnsToContents();
    // The columns are sized to their contents first; the last column, the source, then takes the
    // spare width.
    m_tblCurves->horizontalHeader()->setStretchLastSection(true);
}

void TfrmCurves::setComparison(DialogHost *host, ComparisonSources sources)
{
    m_host = host;
    m_sources = std::move(sources);
    // A null host hides both buttons again; enableRecord then decides whether the current row's
    // record can be shown.
    m_btnComparison->setVisible(m_host != nullptr);
    m_btnRecord->setVisible(m_host != nullptr);
    enableRecord();
}

std::optional<QString> TfrmCurves::selectedRecord() const
{
    const int row = m_tblCurves->currentRow();
    // No current row, or an empty one, has no record.
    if (row < 0 || !m_tblCurves->item(row, ColCurve))
        return std::nullopt;
    const TCurveEntry &entry
            = TargetEntry(m_curves, targetOf(m_tblCurves->item(row, ColCurve)->text()));
    const TOperatorCurve &o = entry.Operator;
    // Only an installed points curve whose provenance starts with "comparison of " has a record;
    // rfind at position 0 is a prefix test.
    if (!entry.Installed || o.Kind != TCurveKind::Points
        || o.Provenance.rfind(kComparisonProvenance, 0) != 0)
        return std::nullopt;
    // The record's path follows from the curve's file and target. A record removed since the
    // install gives no record.
    const QString record = ComparisonRecordPath(QString::fromStdString(o.File),
                                                targetOf(m_tblCurves->item(row, ColCurve)->text()));
    if (!QFileInfo::exists(record))
        return std::nullopt;
    return record;
}

void TfrmCurves::enableRecord()
{
    // Called on each selection change and after a refill; it checks the disk each time.
    m_btnRecord->setEnabled(selectedRecord().has_value());
}

void TfrmCurves::btnComparisonClick()
{
    // Guards against a click before setComparison, though the button is hidden then.
    if (!m_host)
        return;
    RunComparisonDialog(*m_host, m_sources, this);
    // A curve installed there is listed at once.
    const int row = m_tblCurves->currentRow();
    fillCurves();
    if (row >= 0)
        m_tblCurves->selectRow(row);
    // Checked again, since the refill and a new curve may change whether the row has a record.
    enableRecord();
}

void TfrmCurves::btnRecordClick()
{
    const std::optional<QString> record = selectedRecord();
    if (!m_host || !record)
        return;
    // A false from openFile means nothing could show the record; the operator gets a warning
    // naming the file.
    if (!m_host->openFile(this, *record))
        m_host->message(
                this, DialogHost::Icon::Warning, windowTitle(),
                tr("No program was found to show %1.").arg(QDir::toNativeSeparators(*record)));
}

void RunCurvesDialog(DialogHost &host, const CurveSet &curves, QWidget *parent)
{
    // Without setComparison, the comparison buttons stay hidden and m_host stays null.
    TfrmCurves dialog(curves, parent);
    host.exec(dialog);
}

void RunCurvesDialog(DialogHost &host, const CurveSet &curves, ComparisonSources sources,
                     QWidget *parent)
{
    TfrmCurves dialog(curves, parent);
    // The sources are moved into the dialog, which passes a copy of them to each comparison run.
    dialog.setComparison(&host, std::move(sources));
    host.exec(dialog);
}
