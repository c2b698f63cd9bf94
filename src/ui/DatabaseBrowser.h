// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <LabHeader.h>
#include <MeasurementStore.h>

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class DialogHost;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
struct MainState;

// The rows of the Group table as the browser's grid shows them: read-only, one row per
// stored group, its number first (the number a lot report prints), codes shown by name (empty
// for a code without a name), the date in the short date format of the run, then what
// GroupInfo records beside the group (the note on one line; whole in its hint).
class GroupListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        ColGID,
        ColMat,
        ColHS,
        ColDev,
        ColDir,
        ColNum,
        ColTime,
        ColPart,
        ColLot,
        ColLocation,
        ColOperator,
        ColNote,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setGroups(const QList<StoredGroup> &groups);
    // Adds groups after the last row, resetting the model: the caller puts the view's
    // selection back.
    void appendGroups(const QList<StoredGroup> &groups);
    const QList<StoredGroup> &groups() const { return m_groups; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The name a stored material code shows: 0..9 hardness materials, 10..19 strength ones.
    static QString materialName(int code);

private:
    QList<StoredGroup> m_groups;
};

// The database browser: lists the stored groups, narrowed by its filters (a date range;
// probe, material and scale; text found in the identification), appends the selected ones to
// the buffer (Load Data, or a double-click), reports them as a lot (Lot Report...), exports them
// as an Excel workbook (Export Excel...) or deletes the current one from the database (Delete
// Data).
class TfrmTHDB : public QDialog
{
    Q_OBJECT

public:
    // Opens the store and lists its groups (FormCreate). A store that cannot be opened is
    // reported and leaves the grid empty and Load and Delete disabled.
    TfrmTHDB(DialogHost &host, const MainState &state, MeasurementStore &store,
             QWidget *parent = nullptr);
    // The browser choosing groups for a comparison: its filters start at `preset`'s probe and
    // material, Add to Comparison (or a double-click) ends it with the selected groups
    // (chosen()); it loads, deletes and reports nothing.
    TfrmTHDB(DialogHost &host, MeasurementStore &store, const GroupFilter &preset,
             QWidget *parent = nullptr);
    ~TfrmTHDB() override;

    // The groups chosen for a comparison, their GIDs in the grid's order.
    const QList<int> &chosen() const { return m_chosen; }

    // The groups loaded for the buffer, with what is stored beside each, in the grid's order:
    // as many as the buffer has room for. The browser itself leaves the buffer alone.
    const std::vector<std::pair<TDataGroup, TGroupInfo>> &loaded() const { return m_loaded; }
    bool appended() const { return !m_loaded.empty(); }
    // The filter the grid's rows are listed by, as the filter controls set it.
    const GroupFilter &filter() const { return m_filter; }
    // The lab's header on the lot report of the selected groups.
    void setLabHeader(const LabHeader &header) { m_labHeader = header; }

    void done(int result) override;

private:
    enum class LoadOutcome { Appended, NotAppended, Failed };

    TfrmTHDB(DialogHost &host, const MainState *state, MeasurementStore &store,
             const GroupFilter &preset, QWidget *parent);
    // Ends the choosing browser with the selected groups; false when none is selected.
    bool chooseSelectedGroups();

    void FormCreate();
    // Widens the columns for rows first..the last: every column but the note shows its title
    // and its cells whole; the note, last, takes the rest of the grid's width. first 0 fits the
    // columns anew.
    void fitColumns(int first);
    int cellNeed(const QString &text) const;
    int dateColumnNeed() const;
    // Starts the date filter at the first and the last date stored.
    void setStoredDateRange();
    // Tells in the status bar how many groups are listed, and whether more are being read.
    void showListed();
    void buildFilters();
    void layOut();
    void btnLoadClick();
    void btnDeleteClick();
    void btnLotReportClick();
    void btnExportXlsxClick();
    void btnQuitClick();
    void gridDoubleClick();
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Takes the filter controls' values and lists the groups anew.
    void filterChanged();

    // The selected rows in the grid's order, or the current row when none is selected.
    QList<int> selectedRows() const;
    // Loads the groups of the selected rows, in the grid's order, as many as the buffer has
    // room for; the rest are named in one message.
    LoadOutcome LoadSelectedGroup();
    // Lists the groups again and selects the row at position row, or the last one. The rows
    // down to that one are listed at once, the rest a piece at a time as the event loop turns
    // once the grid has shown them, so that a large file shows its first rows without waiting
    // for all of them.
    void refresh(int row);
    void listMoreGroups(int listing);
    void enableButtons();
    int currentRow() const;

    DialogHost &m_host;
    const MainState *m_state; // none while choosing groups for a comparison
    MeasurementStore &m_db;
    bool m_open = false; // the store opened for this browser, which has not closed yet
    GroupListModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QCheckBox *m_chkDates = nullptr;
    QDateEdit *m_dtpSince = nullptr;
    QLabel *m_lblUntil = nullptr;
    QDateEdit *m_dtpUntil = nullptr;
    QLabel *m_lblProbe = nullptr;
    QComboBox *m_cbProbe = nullptr;
    QLabel *m_lblMaterial = nullptr;
    QComboBox *m_cbMaterial = nullptr;
    QLabel *m_lblScale = nullptr;
    QComboBox *m_cbScale = nullptr;
    QLabel *m_lblText = nullptr;
    QLineEdit *m_edtText = nullptr;
    GroupFilter m_filter;
    QPushButton *m_btnQuit = nullptr;
    QPushButton *m_btnLoad = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnLotReport = nullptr;
    QPushButton *m_btnExportXlsx = nullptr;
    QStatusBar *m_status = nullptr;
    std::array<int, GroupListModel::ColumnCount> m_columnNeed {};
    LabHeader m_labHeader;
    std::vector<std::pair<TDataGroup, TGroupInfo>> m_loaded;
    QList<int> m_chosen;
    int m_listing = 0; // counts the listings begun: a piece of an earlier one is dropped
    qint64 m_listPosition = kFirstListPosition; // where the listing goes on
    bool m_morePending = false;                 // the listing goes on after the grid's next paint
    bool m_reading = false;                     // rows of the listing are still to be read
};

// The database command (btnDBClick) up to the browser's end: runs the browser through host,
// appends the groups it loaded to the buffer and tells whether there were any. When there
// were, the caller puts the last group on show. `header` is the lab's header on a lot report of the
// selected groups.
bool RunDatabaseBrowser(DialogHost &host, MainState &state, MeasurementStore &store,
                        QWidget *parent, const LabHeader &header = {});

// Runs the browser through host to choose groups for a comparison, its filters starting at
// `preset`'s probe and material; the GIDs of the groups chosen, none when it was left.
QList<int> RunGroupChooser(DialogHost &host, MeasurementStore &store, const GroupFilter &preset,
                           QWidget *parent);
