#include "DatabaseBrowser.h"

#include "DialogHost.h"
#include "DialogLayout.h"
#include "StoreMessages.h"

#include <MainState.h>
#include <NameTables.h>

#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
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

// The design widths of the grid's columns, fitted to the grid's width when it opens.
constexpr std::array<int, GroupListModel::ColumnCount> kColumnWidths {85, 65, 65, 70, 65, 80};

QPushButton *makeButton(QWidget *parent, const char *objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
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
        return name(StrengthMatName(code - kMatCodes));
    return name(MatName(code));
}

QVariant GroupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_groups.size() || role != Qt::DisplayRole)
        return {};
    const StoredGroup &g = m_groups.at(index.row());
    switch (index.column()) {
    case ColMat:
        return materialName(g.Mat);
    case ColHS:
        return name(HSName(g.HS));
    case ColDev:
        return name(DevName(g.Dev));
    case ColDir:
        return name(DirName(g.Dir));
    case ColNum:
        return g.Num;
    case ColTime:
        return g.Date.isValid() ? QLocale::system().toString(g.Date, QLocale::ShortFormat)
                                : g.TimeText;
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
    case ColMat:
        return tr("Material");
    case ColHS:
        return tr("Hardness system");
    case ColDev:
        return tr("Probe Type");
    case ColDir:
        return tr("Impact Dir.");
    case ColNum:
        return tr("Average");
    case ColTime:
        return tr("Time");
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

TfrmTHDB::TfrmTHDB(DialogHost &host, MainState &state, MeasurementStore &store, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_state(state)
    , m_db(store)
{
    setObjectName(QStringLiteral("frmTHDB"));
    setWindowTitle(tr("Measurement database"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_model = new GroupListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdGroup"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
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

    m_btnQuit = makeButton(this, "btnQuit", tr("Exit"));
    m_btnLoad = makeButton(this, "btnLoad", tr("Load Data"));
    m_btnLoad->setToolTip(tr("Load the saved data"));
    m_btnLoad->setEnabled(false);
    m_btnDelete = makeButton(this, "btnDelete", tr("Delete Data"));
    m_btnDelete->setToolTip(tr("Delete the selected data record"));
    m_btnDelete->setEnabled(false);

    ClassicLayout layout;
    for (QPushButton *button : {m_btnQuit, m_btnLoad, m_btnDelete})
        layout.fit(button, 75);
    layout.setSize(this, 519, 284);
    layout.place(m_grid, 20, 20, 480, 200);
    layout.place(m_btnQuit, 82, 240, 75, 25);
    layout.place(m_btnLoad, 222, 240, 75, 25);
    layout.place(m_btnDelete, 362, 240, 75, 25);

    connect(m_btnQuit, &QPushButton::clicked, this, &TfrmTHDB::btnQuitClick);
    connect(m_btnLoad, &QPushButton::clicked, this, &TfrmTHDB::btnLoadClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmTHDB::btnDeleteClick);

    FormCreate();

    // Fit the design widths to the grid's width.
    const int available = m_grid->width() - 2 * m_grid->frameWidth()
                          - m_grid->verticalHeader()->sizeHint().width()
                          - m_grid->verticalScrollBar()->sizeHint().width();
    int designTotal = 0;
    for (int w : kColumnWidths)
        designTotal += w;
    for (int c = 0; c < GroupListModel::ColumnCount; ++c)
        m_grid->setColumnWidth(c, kColumnWidths[std::size_t(c)] * available / designTotal);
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
    refresh(0);
}

void TfrmTHDB::refresh(int row)
{
    ++m_listing;
    m_listPosition = kFirstListPosition;
    QList<StoredGroup> groups;
    bool atEnd = true;
    if (!m_db.listGroups(groups, m_listPosition, std::max(kFirstRows, row + 1), atEnd))
        m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
    m_model->setGroups(groups);
    if (!groups.isEmpty())
        m_grid->selectRow(std::clamp(row, 0, int(groups.size()) - 1));
    enableButtons();
    // The rest is listed once the grid has shown these rows.
    m_morePending = !atEnd;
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
    if (!m_db.listGroups(groups, m_listPosition, kMoreRows, atEnd)) {
        m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
        return;
    }
    // The row the operator is on stays selected and in view.
    const int row = currentRow();
    const int scrolled = m_grid->verticalScrollBar()->value();
    m_model->appendGroups(groups);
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
}

int TfrmTHDB::currentRow() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return -1;
    return index.row();
}

TfrmTHDB::LoadOutcome TfrmTHDB::LoadSelectedGroup()
{
    const int row = currentRow();
    if (row < 0)
        return LoadOutcome::NotAppended;
    const int gid = m_model->groups().at(row).GID;
    if (m_state.GroupCount >= kMaxGroups)
        return LoadOutcome::NotAppended;

    LoadedGroup loaded;
    if (!m_db.loadGroup(gid, loaded)) {
        m_host.message(this, DialogHost::Icon::Error, tr("ERROR"), m_db.errorText());
        return LoadOutcome::Failed;
    }
    if (loaded.StoredValues > kMaxValues)
        m_host.message(this, DialogHost::Icon::Information, tr("Measurement database"),
                       tr("This group holds %1 values; only the first %2 have been loaded.")
                               .arg(loaded.StoredValues)
                               .arg(kMaxValues));
    // The buffer may have filled up with live groups while the message was open.
    TDataGroup *slot = AppendGroup(m_state);
    if (!slot)
        return LoadOutcome::NotAppended;
    *slot = loaded.Record;
    m_appended = true;
    return LoadOutcome::Appended;
}

void TfrmTHDB::btnLoadClick()
{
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
                        QWidget *parent)
{
    TfrmTHDB browser(host, state, store, parent);
    const int result = host.exec(browser);
    return result == QDialog::Accepted && browser.appended();
}
