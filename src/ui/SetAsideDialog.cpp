// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetAsideDialog.h"

#include <DateTime.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column indices in the order of the header labels and of each row's fields; ColumnCount sizes
// both the table and the fields array.
enum Column { ColFile, ColWritten, ColGroups, ColDates, ColDownload, ColumnCount };

// Cells are enabled and selectable but carry no editable flag, so the operator can pick a row but
// never change its text.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// Turns a day count into a calendar date through DaysToDate and shows it in the locale's short
// date format.
QString dateText(double days)
{
    const TCalendarDate d = DaysToDate(days);
    return QLocale().toString(QDate(d.Year, d.Month, d.Day), QLocale::ShortFormat);
}

// The first and the last date of the groups, or the one date they share.
QString datesText(const std::vector<TJournalGroup> &groups)
{
    if (groups.empty())
        return {};
    // The earliest and latest setting times are found whatever order the journal holds its groups
    // in; one group makes first and last the same group.
    const auto [first, last] = std::minmax_element(
            groups.begin(), groups.end(), [](const TJournalGroup &a, const TJournalGroup &b) {
                return a.Data.Setting.Time < b.Data.Setting.Time;
            });
    const QString from = dateText(first->Data.Setting.Time);
    const QString to = dateText(last->Data.Setting.Time);
    // Groups that all fall on one day show that date once rather than "d to d".
    return from == to ? from : TfrmSetAside::tr("%1 to %2").arg(from, to);
}

} // namespace

TfrmSetAside::TfrmSetAside(const QString &folder,
                           const std::vector<BufferJournal::LastRun> &journals, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetAside"));
    setWindowTitle(tr("Restore set-aside groups"));

    m_lblFolder = new QLabel(tr("Groups not saved when a run ended unexpectedly, set aside in "
                                "%1. Restore puts the groups of the journal chosen back into "
                                "the buffer, after the groups it holds, as unsaved.")
                                     .arg(QDir::toNativeSeparators(folder)),
                             this);
    m_lblFolder->setObjectName(QStringLiteral("lblFolder"));
    m_lblFolder->setWordWrap(true);
    m_lblFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // One row per journal, in the order the caller passes them.
    m_tblSetAside = new QTableWidget(int(journals.size()), ColumnCount, this);
    m_tblSetAside->setObjectName(QStringLiteral("tblSetAside"));
    m_tblSetAside->setHorizontalHeaderLabels(
            {tr("Journal"), tr("Last written"), tr("Groups"), tr("Dates"), tr("Download")});
    m_tblSetAside->verticalHeader()->hide();
    // Rows are six pixels taller than a line of the dialog's font.
    m_tblSetAside->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_tblSetAside->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblSetAside->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tblSetAside->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblSetAside->setWordWrap(false);
    for (int row = 0; row < int(journals.size()); ++row) {
        const BufferJournal::LastRun &journal = journals[std::size_t(row)];
        const TJournalDownload &download = journal.Download;
        // Fields follow the Column order; the download column stays empty unless the download was
        // cut short, when it reads e.g. "cut short at record 40 of 120".
        const QString fields[ColumnCount]
                = {QFileInfo(journal.Path).fileName(),
                   QLocale().toString(journal.Written, QLocale::ShortFormat),
                   QString::number(journal.Unsaved.size()), datesText(journal.Unsaved),
                   download.CutShort() ? tr("cut short at record %1 of %2")
                                                 .arg(download.Received)
                                                 .arg(download.Total)
                                       : QString()};
        for (int col = 0; col < ColumnCount; ++col)
            m_tblSetAside->setItem(row, col, cell(fields[col]));
        // The cell shows only the file name; the full path, in native separators, is its tooltip.
        m_tblSetAside->item(row, ColFile)->setToolTip(QDir::toNativeSeparators(journal.Path));
        m_tblSetAside->item(row, ColGroups)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_tblSetAside->resizeColumnsToContents();
    m_tblSetAside->horizontalHeader()->setStretchLastSection(true);

    m_btnRestore = new QPushButton(tr("&Restore"), this);
    m_btnRestore->setObjectName(QStringLiteral("btnRestore"));
    m_btnRestore->setDefault(true);
    m_btnClose = new QPushButton(tr("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(m_btnRestore, &QPushButton::clicked, this, [this] {
        // Restore accepts only with a row chosen, so the caller reads a valid row from chosen()
        // after an accept through this button.
        if (chosen() >= 0)
            accept();
    });
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a cell accepts at once, as Restore would.
    connect(m_tblSetAside, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    connect(m_tblSetAside, &QTableWidget::itemSelectionChanged, this,
            [this] { m_btnRestore->setEnabled(chosen() >= 0); });
    // The first row is chosen on opening so Restore is ready.
    if (!journals.empty())
        m_tblSetAside->selectRow(0);
    // Set once here as well because an empty list selects nothing and so never emits
    // itemSelectionChanged; Restore then starts disabled.
    m_btnRestore->setEnabled(chosen() >= 0);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblFolder);
    layout->addWidget(m_tblSetAside, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnRestore);
    buttons->addWidget(m_btnClose);
    layout->addLayout(buttons);
    resize(720, 360);
}

int TfrmSetAside::chosen() const
{
    const QList<QTableWidgetItem *> selected = m_tblSetAside->selectedItems();
    // Selection is of single whole rows, so the first selected item's row is the chosen journal;
    // nothing selected gives -1.
    return selected.isEmpty() ? -1 : selected.first()->row();
}
