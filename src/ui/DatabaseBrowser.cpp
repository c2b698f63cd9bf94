// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseBrowser.h"

#include "DialogHost.h"
#include "DialogLayout.h"
#include "LotReportCommand.h"
#include "StoreMessages.h"
#include "WorkbookExportCommand.h"

#include <CurveSet.h>
#include <LotStatistics.h>
#include <MainState.h>
#include <NameTables.h>
#include <Texts.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {

QString name(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Groups listed before the browser shows; once the grid has shown them, this many more at
// each turn of the event loop.
constexpr int kFirstRows = 256;
constexpr int kMoreRows = 16384;

// Row numbers named in one message at most; the rest are counted.
constexpr int kNamedRanges = 20;

QLabel *makeLabel(QWidget *parent, const char *objectName, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

QComboBox *makeList(QWidget *parent, const char *objectName)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(objectName));
    return list;
}

QDateEdit *makeDate(QWidget *parent, const char *objectName)
{
    auto *edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setCalendarPopup(true);
    // The dates in the form the grid shows them.
    edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    return edit;
}

// Rows as the grid's row indicator numbers them, runs of neighbours written as one range:
// "3-5, 9", the first kNamedRanges ranges named.
QString rowRanges(const QList<int> &rows)
{
    QStringList ranges;
    int named = 0;
    int left = 0;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        if (named < kNamedRanges) {
            ranges << (i == j ? QString::number(rows[i] + 1)
                              : QStringLiteral("%1-%2").arg(rows[i] + 1).arg(rows[j] + 1));
            ++named;
        } else {
            left += int(j - i + 1);
        }
        i = j + 1;
    }
    QString text = ranges.join(QStringLiteral(", "));
    if (left > 0)
        text = TfrmTHDB::tr("%1 and %n more", nullptr, left).arg(text);
    return text;
}

// A line of a note as one cell shows it.
QString oneLine(const std::string &text)
{
    QString line = QString::fromStdString(text);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

void GroupListModel::setGroups(const QList<StoredGroup> &groups)
{
    beginResetModel();
    m_groups = groups;
    endResetModel();
}

void GroupListModel::appendGroups(const QList<StoredGroup> &groups)
{
    if (groups.isEmpty())
        return;
    // A reset: a view takes tens of thousands of inserted rows far more slowly.
    beginResetModel();
    m_groups.append(groups);
    endResetModel();
}

int GroupListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

int GroupListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString GroupListModel::materialName(int code)
{
    if (code >= kMatCodes)
        return TranslatedName(TNameTable::StrengthMaterial, code - kMatCodes);
    return TranslatedName(TNameTable::Material, code);
}

QVariant GroupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_groups.size())
        return {};
    const StoredGroup &g = m_groups.at(index.row());
    // A note of several lines shows on one; its hint shows it whole.
    if (role == Qt::ToolTipRole && index.column() == ColNote && !g.Info.Note.empty())
        return QString::fromStdString(g.Info.Note);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    // Numbers as written, without the locale's group separators.
    case ColGID:
        return QString::number(g.GID);
    case ColMat:
        return materialName(g.Mat);
    case ColHS:
        return name(HSName(g.HS));
    case ColDev:
        return name(DevName(g.Dev));
    case ColDir:
        return TranslatedName(TNameTable::Direction, g.Dir);
    case ColNum:
        return QString::number(g.Num);
    case ColTime:
        return g.Date.isValid() ? QLocale().toString(g.Date, QLocale::ShortFormat) : g.TimeText;
    case ColPart:
        return oneLine(g.Info.Part);
    case ColLot:
        return oneLine(g.Info.Lot);
    case ColLocation:
        return oneLine(g.Info.Location);
    case ColOperator:
        return oneLine(g.Info.Operator);
    case ColNote:
        return oneLine(g.Info.Note);
    default:
        return {};
    }
}

QVariant GroupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The row indicator: the row's number.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case ColGID:
        return tr("Group");
    case ColMat:
        return tr("Material");
    case ColHS:
        return tr("Hardness system");
    case ColDev:
        return tr("Probe Type");
    case ColDir:
        return tr("Impact Dir.");
    case ColNum:
        return tr("Impacts", "the number of impacts of a group");
    case ColTime:
        return tr("Time");
    case ColPart:
        return tr("Part");
    case ColLot:
        return tr("Lot");
    case ColLocation:
        return tr("Location");
    case ColOperator:
        return tr("Operator");
    case ColNote:
        return tr("Note");
    default:
        return {};
    }
}

Qt::ItemFlags GroupListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

TfrmTHDB::TfrmTHDB(DialogHost &host, const MainState &state, MeasurementStore &store,
                   QWidget *parent)
    : TfrmTHDB(host, &state, store, GroupFilter(), parent)
{ }

TfrmTHDB::TfrmTHDB(DialogHost &host, MeasurementStore &store, const GroupFilter &preset,
                   QWidget *parent)
    : TfrmTHDB(host, nullptr, store, preset, parent)
{ }

TfrmTHDB::TfrmTHDB(DialogHost &host, const MainState *state, MeasurementStore &store,
                   const GroupFilter &preset, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_state(state)
    , m_db(store)
{
    setObjectName(QStringLiteral("frmTHDB"));
    setWindowTitle(CaptionWithDatabase(
            m_state ? tr("Measurement database") : tr("Groups for the comparison"), store));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_model = new GroupListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdGroup"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows load at once: Shift and Ctrl with a click select them.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    // Rows one text line high; the title row two lines, so the longer titles wrap.
    const int line = m_grid->fontMetrics().height();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(line + 4);
    m_grid->horizontalHeader()->setMinimumHeight(2 * line + 6);
    m_grid->horizontalHeader()->setDefaultAlignment(
            Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Keep the selected row visible while the grid has no focus.
    QPalette palette = m_grid->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_grid->setPalette(palette);
    m_grid->viewport()->installEventFilter(this);

    m_btnQuit = MakeButton(this, "btnQuit", tr("Exit"));
    m_btnLoad = MakeButton(this, "btnLoad", tr("Load Data"));
    m_btnLoad->setToolTip(tr("Load the saved data"));
    m_btnLoad->setEnabled(false);
    m_btnDelete = MakeButton(this, "btnDelete", tr("Delete Data"));
    m_btnDelete->setToolTip(tr("Delete the selected data record"));
    m_btnDelete->setEnabled(false);
    m_btnLotReport = MakeButton(this, "btnLotReport", tr("Lot Report..."));
    m_btnLotReport->setToolTip(tr("Report the selected groups as a lot"));
    m_btnLotReport->setEnabled(false);
    m_btnExportXlsx = MakeButton(this, "btnExportXlsx", tr("Export Excel..."));
    m_btnExportXlsx->setToolTip(tr("Export the selected groups as an Excel workbook"));
    m_btnExportXlsx->setEnabled(false);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("stbBrowser"));
    m_status->setSizeGripEnabled(false);

    // Choosing groups for a comparison: the chosen ones are added to it, nothing else is done
    // with them here.
    if (!m_state) {
        m_btnLoad->setText(tr("Add to Comparison"));
        m_btnLoad->setToolTip(tr("Add the selected groups to the comparison"));
        m_btnDelete->hide();
        m_btnLotReport->hide();
        m_btnExportXlsx->hide();
    }

    buildFilters();
    if (preset.Probe >= 0)
        m_cbProbe->setCurrentIndex(std::max(0, m_cbProbe->findData(preset.Probe)));
    if (!preset.Materials.isEmpty())
        m_cbMaterial->setCurrentIndex(
                std::max(0, m_cbMaterial->findData(preset.Materials.first())));
    layOut();
    fitColumns(0);

    connect(m_btnQuit, &QPushButton::clicked, this, &TfrmTHDB::btnQuitClick);
    connect(m_btnLoad, &QPushButton::clicked, this, &TfrmTHDB::btnLoadClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmTHDB::btnDeleteClick);
    connect(m_btnLotReport, &QPushButton::clicked, this, &TfrmTHDB::btnLotReportClick);
    connect(m_btnExportXlsx, &QPushButton::clicked, this, &TfrmTHDB::btnExportXlsxClick);

    FormCreate();

    m_grid->setFocus();
}

// The room a date of the grid takes at its widest (a two-digit day of a long month name).
int TfrmTHDB::dateColumnNeed() const
{
    const int margin = m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid);
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, m_grid->fontMetrics().horizontalAdvance(QLocale().toString(
                                          QDate(2024, month, 28), QLocale::ShortFormat)));
    return widest + 2 * (margin + 1) + 1;
}

// The room a cell's text takes: the text, the cell's margins and the grid line.
int TfrmTHDB::cellNeed(const QString &text) const
{
    const int margin = m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid);
    return m_grid->fontMetrics().horizontalAdvance(text) + 2 * (margin + 1) + 1;
}

void TfrmTHDB::fitColumns(int first)
{
    const QList<StoredGroup> &groups = m_model->groups();
    const auto widen = [this](int column, int need) {
        m_columnNeed[std::size_t(column)] = std::max(m_columnNeed[std::size_t(column)], need);
    };
    if (first <= 0) {
        first = 0;
        m_columnNeed.fill(0);
        // Each title as wide as its longest word: the titles wrap at spaces onto the header's
        // two lines. A title is drawn bold while a row is selected.
        const QHeaderView *header = m_grid->horizontalHeader();
        const int margins
                = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QFont bold = header->font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        for (int c = 0; c < GroupListModel::ColumnCount; ++c) {
            const QString title = m_model->headerData(c, Qt::Horizontal).toString();
            for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                m_columnNeed[std::size_t(c)] = std::max(m_columnNeed[std::size_t(c)],
                                                        fm.horizontalAdvance(word) + margins);
        }
        // The coded columns as wide as the longest name of their tables, whatever is listed.
        for (int code = 0; code < 2 * kMatCodes; ++code)
            widen(GroupListModel::ColMat, cellNeed(GroupListModel::materialName(code)));
        for (int code = 0; code < kScaleCodes; ++code)
            widen(GroupListModel::ColHS, cellNeed(name(HSName(code))));
        for (int code = 0; code < kDevCodes; ++code)
            widen(GroupListModel::ColDev, cellNeed(name(DevName(code))));
        for (int code = 0; code < kDirCodes; ++code)
            widen(GroupListModel::ColDir, cellNeed(TranslatedName(TNameTable::Direction, code)));
        widen(GroupListModel::ColTime, dateColumnNeed());
    }
    // The cells of the rows listed: the numbers, a stored date that is no date, the
    // identification. A number is as wide as its characters: a file of many groups is not
    // measured text by text.
    const QFontMetrics fm = m_grid->fontMetrics();
    std::array<int, 11> digitAdvance {};
    for (int d = 0; d < 10; ++d)
        digitAdvance[std::size_t(d)] = fm.horizontalAdvance(QChar(u'0' + d));
    digitAdvance[10] = fm.horizontalAdvance(QLatin1Char('-'));
    const int cellMargins = cellNeed(QString());
    const auto numberNeed = [&](qint64 number) {
        int advance = number < 0 ? digitAdvance[10] : 0;
        qint64 rest = number < 0 ? -number : number;
        do {
            advance += digitAdvance[std::size_t(rest % 10)];
            rest /= 10;
        } while (rest > 0);
        return advance + cellMargins;
    };
    const auto widenText = [&](int column, const std::string &text) {
        if (!text.empty())
            widen(column, cellNeed(oneLine(text)));
    };
    for (qsizetype row = first; row < groups.size(); ++row) {
        const StoredGroup &g = groups.at(row);
        widen(GroupListModel::ColGID, numberNeed(g.GID));
        widen(GroupListModel::ColNum, numberNeed(g.Num));
        if (!g.Date.isValid())
            widen(GroupListModel::ColTime, cellNeed(g.TimeText));
        widenText(GroupListModel::ColPart, g.Info.Part);
        widenText(GroupListModel::ColLot, g.Info.Lot);
        widenText(GroupListModel::ColLocation, g.Info.Location);
        widenText(GroupListModel::ColOperator, g.Info.Operator);
    }
    for (int c = 0; c < GroupListModel::ColNote; ++c)
        m_grid->setColumnWidth(c, m_columnNeed[std::size_t(c)]);
    // The note, the last column, stretches over what is left, at least its title.
    m_grid->setColumnWidth(GroupListModel::ColNote, m_columnNeed[GroupListModel::ColNote]);
}

void TfrmTHDB::setStoredDateRange()
{
    // A file whose dates cannot be read keeps today's date in both: the listing tells what
    // went wrong.
    QDate first;
    QDate last;
    if (!m_db.dateRange(first, last) || !first.isValid() || !last.isValid())
        return;
    m_dtpSince->setDate(first);
    m_dtpUntil->setDate(last);
}

void TfrmTHDB::showListed()
{
    const int listed = m_model->rowCount();
    m_status->showMessage(m_reading
                                  ? tr("  Reading the stored groups: %n so far...", nullptr, listed)
                                  : tr("  Groups listed: %n", nullptr, listed));
}

void TfrmTHDB::buildFilters()
{
    m_chkDates = new QCheckBox(tr("Dates from"), this);
    m_chkDates->setObjectName(QStringLiteral("chkDates"));
    m_dtpSince = makeDate(this, "dtpSince");
    m_lblUntil = makeLabel(this, "lblUntil", tr("to"));
    m_dtpUntil = makeDate(this, "dtpUntil");
    m_lblUntil->setBuddy(m_dtpUntil);
    m_dtpSince->setEnabled(false);
    m_dtpUntil->setEnabled(false);

    // Each list starts with "Any"; an entry's data is the code it stands for.
    m_lblProbe = makeLabel(this, "lblProbe", tr("Probe:"));
    m_cbProbe = makeList(this, "cbProbe");
    m_cbProbe->addItem(tr("Any"), -1);
    for (int code = 0; code < kDevCodes; ++code)
        m_cbProbe->addItem(name(DevName(code)), code);
    m_lblProbe->setBuddy(m_cbProbe);

    // Hardness materials by their stored codes 0..9, strength materials 10..19 with the scale
    // they are measured in, so that a name in both lists is told apart.
    m_lblMaterial = makeLabel(this, "lblMaterial", tr("Material:"));
    m_cbMaterial = makeList(this, "cbMaterial");
    m_cbMaterial->addItem(tr("Any"), -1);
    for (int code = 0; code < kMatCodes; ++code) {
        const QString material = TranslatedName(TNameTable::Material, code);
        m_cbMaterial->addItem(material.isEmpty() ? tr("Material %1").arg(code) : material, code);
    }
    for (int code = 0; code < kMatCodes; ++code)
        m_cbMaterial->addItem(tr("%1 (%2)", "strength material and its scale")
                                      .arg(TranslatedName(TNameTable::StrengthMaterial, code),
                                           name(HSName(kStrengthScale))),
                              kMatCodes + code);
    m_lblMaterial->setBuddy(m_cbMaterial);

    m_lblScale = makeLabel(this, "lblScale", tr("Scale:"));
    m_cbScale = makeList(this, "cbScale");
    m_cbScale->addItem(tr("Any"), -1);
    for (int code = 0; code < kScaleCodes; ++code)
        m_cbScale->addItem(name(HSName(code)), code);
    m_lblScale->setBuddy(m_cbScale);

    m_lblText = makeLabel(this, "lblText", tr("Text:"));
    m_edtText = new QLineEdit(this);
    m_edtText->setObjectName(QStringLiteral("edtText"));
    m_edtText->setToolTip(
            tr("Groups whose part, lot, location, operator or note contains this text"));
    m_edtText->setClearButtonEnabled(true);
    m_lblText->setBuddy(m_edtText);

    connect(m_chkDates, &QCheckBox::toggled, this, [this](bool on) {
        m_dtpSince->setEnabled(on);
        m_dtpUntil->setEnabled(on);
        filterChanged();
    });
    connect(m_dtpSince, &QDateEdit::dateChanged, this, &TfrmTHDB::filterChanged);
    connect(m_dtpUntil, &QDateEdit::dateChanged, this, &TfrmTHDB::filterChanged);
    for (QComboBox *list : {m_cbProbe, m_cbMaterial, m_cbScale})
        connect(list, &QComboBox::currentIndexChanged, this, &TfrmTHDB::filterChanged);
    connect(m_edtText, &QLineEdit::textChanged, this, &TfrmTHDB::filterChanged);

    // The filters from left to right and top to bottom, then the grid and the buttons.
    QWidget::setTabOrder(m_chkDates, m_dtpSince);
    QWidget::setTabOrder(m_dtpSince, m_dtpUntil);
    QWidget::setTabOrder(m_dtpUntil, m_edtText);
    QWidget::setTabOrder(m_edtText, m_cbProbe);
    QWidget::setTabOrder(m_cbProbe, m_cbMaterial);
    QWidget::setTabOrder(m_cbMaterial, m_cbScale);
    QWidget::setTabOrder(m_cbScale, m_grid);
    QWidget::setTabOrder(m_grid, m_btnQuit);
    QWidget::setTabOrder(m_btnQuit, m_btnLoad);
    QWidget::setTabOrder(m_btnLoad, m_btnLotReport);
    QWidget::setTabOrder(m_btnLotReport, m_btnExportXlsx);
    QWidget::setTabOrder(m_btnExportXlsx, m_btnDelete);
}

void TfrmTHDB::layOut()
{
    // The filters in two rows above the grid, which shows the identification columns beside
    // the conditions; the five buttons below it.
    ClassicLayout layout;
    for (QPushButton *button : {m_btnQuit, m_btnLoad, m_btnLotReport, m_btnDelete})
        layout.fit(button, 75);
    layout.fit(m_btnExportXlsx, 90);
    layout.fit(m_chkDates, 80);
    layout.fit(m_lblUntil, 16);
    layout.fit(m_lblText, 36);
    layout.fit(m_lblProbe, 42);
    layout.fit(m_cbProbe, 62);
    layout.fit(m_lblMaterial, 50);
    layout.fit(m_cbMaterial, 128);
    layout.fit(m_lblScale, 38);
    layout.fit(m_cbScale, 58);
    // A date field needs room for its date, its frame and its arrow.
    layout.fit(m_dtpSince, {QString()}, 92);
    layout.setSize(this, 700, 440);
    layout.place(m_chkDates, 20, 14, 80, 21);
    layout.place(m_dtpSince, 102, 14, 92, 21);
    layout.placeLabel(m_lblUntil, 200, 17);
    layout.place(m_dtpUntil, 218, 14, 92, 21);
    layout.placeLabel(m_lblText, 326, 17);
    layout.place(m_edtText, 364, 14, 316, 21);
    layout.placeLabel(m_lblProbe, 20, 45);
    layout.place(m_cbProbe, 64, 42, 62, 21);
    layout.placeLabel(m_lblMaterial, 140, 45);
    layout.place(m_cbMaterial, 192, 42, 128, 21);
    layout.placeLabel(m_lblScale, 334, 45);
    layout.place(m_cbScale, 374, 42, 58, 21);
    layout.place(m_grid, 20, 72, 660, 290);
    layout.place(m_btnQuit, 75, 378, 75, 25);
    layout.place(m_btnLoad, 190, 378, 75, 25);
    layout.place(m_btnLotReport, 305, 378, 75, 25);
    layout.place(m_btnExportXlsx, 420, 378, 90, 25);
    layout.place(m_btnDelete, 550, 378, 75, 25);
    layout.place(m_status, 0, 418, 700, 22);
}

void TfrmTHDB::filterChanged()
{
    GroupFilter filter;
    if (m_chkDates->isChecked()) {
        filter.Since = m_dtpSince->date();
        filter.Until = m_dtpUntil->date();
    }
    filter.Probe = m_cbProbe->currentData().toInt();
    const int material = m_cbMaterial->currentData().toInt();
    if (material >= 0)
        filter.Materials = {material};
    filter.Scale = m_cbScale->currentData().toInt();
    // The text is looked for as it is written; a control character that a paste brought in
    // is no part of any field's line.
    for (const QChar c : m_edtText->text()) {
        if (c.category() != QChar::Other_Control)
            filter.Text += c;
    }
    if (filter.Since == m_filter.Since && filter.Until == m_filter.Until
        && filter.Probe == m_filter.Probe && filter.Materials == m_filter.Materials
        && filter.Scale == m_filter.Scale && filter.Text == m_filter.Text)
        return;
    m_filter = filter;
    if (m_open)
        refresh(0);
}

TfrmTHDB::~TfrmTHDB() = default;

void TfrmTHDB::FormCreate()
{
    // The rows show at once; the file is checked for damage before a group is loaded or
    // deleted, so that a large file does not keep the browser waiting.
    if (!OpenStoreFor(m_db, MeasurementStore::IntegrityCheck::BeforeFirstUse, m_host, this,
                      tr("Measurement database")))
        return;
    m_open = true;
    setStoredDateRange();
    refresh(0);
}

void TfrmTHDB::refresh(int row)
{
    ++m_listing;
    m_listPosition = kFirstListPosition;
    QList<StoredGroup> groups;
    bool atEnd = true;
    if (!m_db.listGroups(m_filter, groups, m_listPosition, std::max(kFirstRows, row + 1), atEnd))
        m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
    m_model->setGroups(groups);
    fitColumns(0);
    if (!groups.isEmpty())
        m_grid->selectRow(std::clamp(row, 0, int(groups.size()) - 1));
    enableButtons();
    // The rest is listed once the grid has shown these rows.
    m_morePending = !atEnd;
    m_reading = !atEnd;
    showListed();
    if (m_morePending && m_grid->isVisible())
        m_grid->viewport()->update();
}

void TfrmTHDB::listMoreGroups(int listing)
{
    // A delete began the listing anew, or the browser has closed.
    if (listing != m_listing || !m_open)
        return;
    QList<StoredGroup> groups;
    bool atEnd = true;
    if (!m_db.listGroups(m_filter, groups, m_listPosition, kMoreRows, atEnd)) {
        m_reading = false;
        showListed();
        m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
        return;
    }
    // The row the operator is on stays selected and in view.
    const int row = currentRow();
    const int scrolled = m_grid->verticalScrollBar()->value();
    const int before = m_model->rowCount();
    m_model->appendGroups(groups);
    fitColumns(before);
    m_reading = !atEnd;
    showListed();
    if (row >= 0)
        m_grid->selectRow(row);
    m_grid->verticalScrollBar()->setValue(scrolled);
    enableButtons();
    if (!atEnd)
        QTimer::singleShot(0, this, [this, listing] { listMoreGroups(listing); });
}

void TfrmTHDB::enableButtons()
{
    const bool rows = m_model->rowCount() > 0;
    m_btnLoad->setEnabled(rows);
    m_btnDelete->setEnabled(rows);
    m_btnLotReport->setEnabled(rows);
    m_btnExportXlsx->setEnabled(rows);
}

int TfrmTHDB::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return -1;
    return index.row();
}

QList<int> TfrmTHDB::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows()) {
        if (index.row() < m_model->rowCount())
            rows << index.row();
    }
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow();
    std::sort(rows.begin(), rows.end());
    return rows;
}

TfrmTHDB::LoadOutcome TfrmTHDB::LoadSelectedGroup()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return LoadOutcome::NotAppended;
    // A full buffer takes nothing: the browser closes and the window stays as it is.
    if (!m_state)
        return LoadOutcome::NotAppended;
    const std::size_t room = m_state->Buffer.Room();
    if (room == 0)
        return LoadOutcome::NotAppended;

    QList<int> notLoaded;
    QList<int> cutShort; // rows whose groups hold more values than a group takes
    int storedValues = 0;
    bool failed = false;
    for (qsizetype i = 0; i < rows.size() && !failed; ++i) {
        if (m_loaded.size() >= room) {
            notLoaded << rows[i];
            continue;
        }
        const int gid = m_model->groups().at(rows[i]).GID;
        LoadedGroup loaded;
        if (!m_db.loadGroup(gid, loaded)) {
            m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
            failed = true;
            continue;
        }
        if (loaded.StoredValues > kMaxValues) {
            cutShort << rows[i];
            storedValues = loaded.StoredValues;
        }
        m_loaded.emplace_back(loaded.Record, loaded.Info);
    }
    if (cutShort.size() == 1)
        m_host.message(this, DialogHost::Icon::Information, tr("Measurement database"),
                       tr("This group holds %1 values; only the first %2 have been loaded.")
                               .arg(storedValues)
                               .arg(kMaxValues));
    else if (cutShort.size() > 1)
        m_host.message(this, DialogHost::Icon::Information, tr("Measurement database"),
                       tr("The groups of rows %1 hold more than %2 values; only the first %2 of "
                          "each have been loaded.")
                               .arg(rowRanges(cutShort))
                               .arg(kMaxValues));
    // Nothing loaded: the browser stays open, so Load may be pressed again. Groups loaded
    // before the failure are in the buffer: the browser closes and the window shows them.
    if (failed && m_loaded.empty())
        return LoadOutcome::Failed;
    // What the buffer had no room for, in one message.
    if (!notLoaded.isEmpty() && !m_loaded.empty())
        m_host.message(this, DialogHost::Icon::Information, tr("Measurement database"),
                       tr("The buffer holds %1 groups: the groups of rows %2 have not been "
                          "loaded.")
                               .arg(kMaxGroups)
                               .arg(rowRanges(notLoaded)));
    return m_loaded.empty() ? LoadOutcome::NotAppended : LoadOutcome::Appended;
}

bool TfrmTHDB::chooseSelectedGroups()
{
    m_chosen.clear();
    for (const int row : selectedRows())
        m_chosen << m_model->groups().at(row).GID;
    if (m_chosen.isEmpty())
        return false;
    done(QDialog::Accepted);
    return true;
}

void TfrmTHDB::btnLoadClick()
{
    if (!m_state) {
        chooseSelectedGroups();
        return;
    }
    switch (LoadSelectedGroup()) {
    case LoadOutcome::Appended:
        done(QDialog::Accepted);
        break;
    case LoadOutcome::NotAppended:
        done(QDialog::Rejected);
        break;
    case LoadOutcome::Failed:
        break;
    }
}

void TfrmTHDB::gridDoubleClick()
{
    if (!m_state) {
        if (m_model->rowCount() > 0)
            chooseSelectedGroups();
        return;
    }
    LoadOutcome outcome = LoadOutcome::NotAppended;
    if (m_model->rowCount() > 0)
        outcome = LoadSelectedGroup();
    if (outcome == LoadOutcome::Appended)
        done(QDialog::Accepted);
    else if (outcome == LoadOutcome::NotAppended)
        done(QDialog::Rejected);
}

bool TfrmTHDB::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        gridDoubleClick();
        return true;
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::Paint && m_morePending) {
        m_morePending = false;
        const int listing = m_listing;
        QTimer::singleShot(0, this, [this, listing] { listMoreGroups(listing); });
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTHDB::btnDeleteClick()
{
    const int row = currentRow();
    if (row >= 0) {
        const int gid = m_model->groups().at(row).GID;
        const auto answer = m_host.message(
                this, DialogHost::Icon::Question, tr("Confirm"),
                tr("One measurement data record will be deleted.\r\nAre you sure?"));
        if (answer == DialogHost::Answer::Yes) {
            if (!m_db.deleteGroup(gid))
                m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
            refresh(row);
        }
    }
    enableButtons();
}

void TfrmTHDB::btnLotReportClick()
{
    // The selected groups as stored, in the grid's order, numbered by their GID; the buffer is
    // left alone. A group that cannot be read stops the report: a lot with a group missing
    // would report a verdict over part of it.
    const QList<int> rows = selectedRows();
    std::vector<TLotGroup> groups;
    std::vector<LotIdentification> identification;
    LotTrail trail;
    groups.reserve(std::size_t(rows.size()));
    identification.reserve(std::size_t(rows.size()));
    for (const int row : rows) {
        const int gid = m_model->groups().at(row).GID;
        LoadedGroup loaded;
        if (!m_db.loadGroup(gid, loaded)) {
            m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
            return;
        }
        TLotGroup group;
        group.Number = gid;
        group.Record = loaded.Record;
        groups.push_back(group);
        identification.push_back(LotIdentificationOf(loaded.Info));
        // The load read its last trail entry beside it.
        trail.Entries.push_back(
                loaded.Info.TrailSeq > 0 ? LotTrailEntryText(
                        loaded.Info.TrailSeq, QString::fromStdString(loaded.Info.TrailHash))
                                         : QString());
    }
    if (!m_state)
        return;
    // The trail's head as the report is made.
    if (AuditDialect *audit = m_db.auditTrail()) {
        AuditEntry head;
        bool present = false;
        bool none = true;
        if (audit->hasAuditTable(present) && present && audit->lastAuditEntry(head, none) && !none)
            trail.Head = LotTrailHeadText(head.Seq, head.Hash, head.Time);
    }
    const CurveSet &curves = Curves(*m_state);
    const TLot lot = MakeLot(std::move(groups), curves, CurrentLimits(*m_state));
    RunLotReport(m_host, lot, std::move(identification), m_labHeader, curves, this, trail);
}

void TfrmTHDB::btnExportXlsxClick()
{
    // The selected groups as stored, in the grid's order, numbered by their GID, each read as
    // it goes into the workbook; the buffer is left alone. A group that cannot be read stops
    // the export and leaves no file: a workbook with a group missing would sum up part of it.
    if (!m_state)
        return;
    const QList<int> rows = selectedRows();
    QList<int> gids;
    for (const int row : rows)
        gids << m_model->groups().at(row).GID;
    const WorkbookGroups fill = [this, gids](WorkbookWriter &workbook, QString *error) {
        for (const int gid : gids) {
            LoadedGroup loaded;
            if (!m_db.loadGroup(gid, loaded)) {
                *error = m_db.errorText();
                return false;
            }
            if (!workbook.addGroup(gid, loaded.Record, loaded.Info)) {
                *error = workbook.errorString();
                return false;
            }
        }
        return true;
    };
    ExportGroupsWorkbook(m_host, *m_state,
                         tr("Groups of %1").arg(QDir::toNativeSeparators(m_db.location())), fill,
                         this);
}

void TfrmTHDB::btnQuitClick()
{
    done(QDialog::Rejected);
}

void TfrmTHDB::done(int result)
{
    // However the browser closes, no piece of its listing is read any more. The store stays
    // open for the rest of the run.
    m_open = false;
    QDialog::done(result);
}

bool RunDatabaseBrowser(DialogHost &host, MainState &state, MeasurementStore &store,
                        QWidget *parent, const LabHeader &header)
{
    TfrmTHDB browser(host, state, store, parent);
    browser.setLabHeader(header);
    host.exec(browser);
    // Groups loaded before a load failed go into the buffer too, whichever way the browser
    // closed afterwards.
    return state.Buffer.Append(browser.loaded(), TGroupOrigin::Load) > 0;
}

QList<int> RunGroupChooser(DialogHost &host, MeasurementStore &store, const GroupFilter &preset,
                           QWidget *parent)
{
    TfrmTHDB browser(host, store, preset, parent);
    if (host.exec(browser) != QDialog::Accepted)
        return {};
    return browser.chosen();
}
