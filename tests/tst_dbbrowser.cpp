// SPDX-License-Identifier: GPL-3.0-or-later
#include <CurrentGroup.h>
#include <DataSaveDialog.h>
#include <DatabaseBrowser.h>
#include <DateTime.h>
#include <MainState.h>
#include <MeasurementDb.h>
#include <fakes/DatabaseProbe.h>
#include <fakes/FakeDialogHost.h>
#include <fakes/FillBuffer.h>
#include <fakes/ScopedWorkingDir.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

using Icon = DialogHost::Icon;

// Registers the std::function type with Qt's meta-type system, which QTest::addColumn and QFETCH
// require before theFiltersNarrowTheGrid_data can carry each row's control settings as a data
// column.
Q_DECLARE_METATYPE(std::function<void(QDialog &)>)

namespace {

// GroupInfo as a file gets it with its first save.
const QString kCreateGroupInfo = QStringLiteral(
        "CREATE TABLE [GroupInfo] ([GID] INTEGER NOT NULL PRIMARY KEY, [Part] TEXT, [Lot] TEXT, "
        "[Location] TEXT, [Operator] TEXT, [Note] TEXT, [SavedAt] TEXT, [Record] INTEGER)");

// The exact confirmation text deleteAsksFirstAndRemovesTheGroupWithItsValues compares whole,
// including the CR LF between its two sentences, so any change to the wording or the line break
// fails that test.
const QString kDeleteQuestion
        = QStringLiteral("One measurement data record will be deleted.\r\nAre you sure?");

// Finds the group grid by its object name; callers dereference the result at once, so every test
// here relies on the browser having a QTableView child named "grdGroup".
QTableView *grid(QDialog &dialog)
{
    return dialog.findChild<QTableView *>(QStringLiteral("grdGroup"));
}

QPushButton *button(QDialog &dialog, const char *name)
{
    // Looks up a push button by object name; the tests use "btnLoad", "btnDelete", "btnQuit" and,
    // in the save dialog, "btnOK".
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

// The grid's cells, each row as its columns joined with "|".
QStringList cells(QDialog &dialog)
{
    // Reads through the model, not the view, so each cell is the model's display text regardless
    // of column width; a row whose first three cells are "1", "" and "HRC" becomes "1||HRC".
    QAbstractItemModel *model = grid(dialog)->model();
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cols;
        for (int c = 0; c < model->columnCount(); ++c)
            cols << model->index(r, c).data().toString();
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

QString shortDate(int y, int m, int d)
{
    // Uses the system locale's short date format, so the expected grid rows hold in any locale the
    // test runs under.
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

// The grid's column titled title, as the header draws it; -1 when no column has that title.
int column(QDialog &dialog, const QString &title)
{
    // Compares each column's display header with title and returns the first match, which lets the
    // translated-title test find a column by the title it expects.
    QAbstractItemModel *model = grid(dialog)->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    return -1;
}

// The room a title takes at its longest word (titles wrap at spaces), drawn bold.
int titleNeed(QTableView *view, const QString &title)
{
    // The header font is copied and made bold because titleNeed measures titles as the header
    // draws them.
    QFont bold = view->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // A header margin is counted on each side of the word.
    const int margins = 2
                        * view->horizontalHeader()->style()->pixelMetric(
                                QStyle::PM_HeaderMargin, nullptr, view->horizontalHeader());
    int need = 0;
    // Titles wrap at spaces, so only the widest word must fit: "Hardness system" needs max(width
    // of "Hardness", width of "system") plus both margins; an empty title needs 0.
    for (const QString &word : title.split(' ', Qt::SkipEmptyParts))
        need = std::max(need, fm.horizontalAdvance(word) + margins);
    return need;
}

void doubleClickRow(QDialog &dialog, int row)
{
    QTableView *view = grid(dialog);
    // Selects the row before the double click, so the click lands on a row that is already
    // current.
    view->selectRow(row);
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    // For a negative row the index is invalid and its rectangle empty, so the click goes to (10,
    // 10) in the viewport; otherwise it goes to the centre of the row's first cell.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       row < 0 ? QPoint(10, 10) : rect.center());
}

} // namespace

// Qt Test runs each private slot as one test; init and cleanup run around each of them, so every
// test starts in a new working folder with a new MainState and store.
class TestDbBrowser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A slot ending in _data supplies the rows that the slot of the same name without the suffix
    // runs once each, reading them with QFETCH.
    void anEmptyTableKeepsLoadAndDeleteDisabled();
    void aDoubleClickOnTheEmptyGridClosesWithNothingLoaded();
    void aMissingDatabaseIsCreatedAndItsPathTold();
    void theGridShowsTheStoredCodesByName();
    void loadAppendsTheSelectedGroupWithItsValuesInDidOrder();
    void aDoubleClickOnARowLoadsIt();
    void aGroupWithoutValuesLoadsWithCountZero();
    void moreThan32StoredValuesLoadTheFirst32AndTellTheOperator();
    void aFullBufferClosesTheBrowserWithNothingAppended();
    void deleteAsksFirstAndRemovesTheGroupWithItsValues();
    void anHrcGroupComesBackWithTheSameHrcValues();
    void aDeletedHighestGidIsReusedWithOnlyItsOwnValues();
    void aDatabaseThatCannotBeOpenedLeavesAnEmptyUsableBrowser_data();
    void aDatabaseThatCannotBeOpenedLeavesAnEmptyUsableBrowser();
    void aLoadErrorIsShownAndTheBrowserStaysOpen();
    void aLongListShowsItsFirstRowsAtOnceAndTheRestAsTheEventLoopTurns();
    void groupsNumberedZeroOrBelowAreListedToo();
    void theTitlesNameEachColumnInTheLanguageOfTheRun_data();
    void theTitlesNameEachColumnInTheLanguageOfTheRun();
    void partAndLotShowWholeAndTheNoteTakesTheRest_data();
    void partAndLotShowWholeAndTheNoteTakesTheRest();
    void theDateFilterStartsAtTheFirstAndLastStoredDate_data();
    void theDateFilterStartsAtTheFirstAndLastStoredDate();
    void theStatusBarTellsTheGroupsBeingReadAndListed_data();
    void theStatusBarTellsTheGroupsBeingReadAndListed();

    void theGridShowsTheIdentificationBesideTheConditions();
    void theFiltersNarrowTheGrid_data();
    void theFiltersNarrowTheGrid();
    void severalRowsLoadAtOnceWithTheirIdentification();
    void theRowsTheBufferHasNoRoomForAreNamedInOneMessage();

private:
    // Saves eight groups with identification through a store of its own: on 2024-03-01 + k
    // (k = 0..7), probe k % 2 == 0 ? D : G, material and scale by k, the readings 400 + k.
    void saveIdentifiedGroups();
    // Creates QV.mdb and runs statements on it as another program would.
    void prepare(const QStringList &statements);
    // Runs the database command up to the browser's end with drive answering the browser.
    bool runBrowser(FakeDialogHost &host, const std::function<int(QDialog &)> &drive);
    // Puts a new group on show and runs the save command with OK.
    void saveGroup(std::initializer_list<float> values, uint8_t hs);

    // The working folder of one test; "QV.mdb" and the paths the probes open are relative to it.
    std::unique_ptr<ScopedWorkingDir> m_dir;
    // The application state the browser and the save command work on; its Buffer receives the
    // groups a load appends.
    std::unique_ptr<MainState> m_state;
    // The store of the run, as the application hands it down: "QV.mdb" in the test's folder.
    std::unique_ptr<MeasurementDb> m_store;
};

void TestDbBrowser::init()
{
    // Created first, so the store made below and every relative "QV.mdb" in prepare and the probes
    // resolve inside this test's folder.
    m_dir = std::make_unique<ScopedWorkingDir>();
    // A QVERIFY failing in init fails the test before it runs.
    QVERIFY(m_dir->isValid());
    m_state = std::make_unique<MainState>();
    // Gives the state its start-up values, so buffer counts start from what InitMainState leaves.
    InitMainState(*m_state);
    // The store is only constructed here; the browser or prepare opens it, which is what lets
    // aMissingDatabaseIsCreatedAndItsPathTold see the file created.
    m_store = std::make_unique<MeasurementDb>();
}

void TestDbBrowser::cleanup()
{
    // The store is destroyed before the working folder object, so nothing of it outlives the
    // folder its file lies in; m_state is simply replaced by the next init.
    m_store.reset();
    m_dir.reset();
}

void TestDbBrowser::prepare(const QStringList &statements)
{
    {
        // A store of its own, closed at the end of this block before the probe opens the file.
        MeasurementDb db;
        // Requires Created, so prepare only works on a folder without QV.mdb: a test calls it at
        // most once, before any browser opens the store.
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    }
    // The probe runs the statements on the tables the store created, as another program writing
    // the same file would.
    DatabaseProbe probe("QV.mdb");
    // Each statement must succeed; the first failure stops the test. An empty list leaves an empty
    // database the browser then opens without a created message.
    for (const QString &statement : statements)
        QVERIFY(probe.exec(statement));
}

bool TestDbBrowser::runBrowser(FakeDialogHost &host, const std::function<int(QDialog &)> &drive)
{
    // The host calls drive in place of the dialog's modal loop, and drive's return value stands in
    // for the result of exec.
    host.onExec = drive;
    // The tests read the returned bool as whether the browser appended anything to the buffer.
    return RunDatabaseBrowser(host, *m_state, *m_store, nullptr);
}

// Builds a group from values, appends it as a live group, puts it on show and saves it: {400, 401}
// gives Count 2, Num 2, Values[1] 400 and Values[2] 401, dated 2011-03-04.
void TestDbBrowser::saveGroup(std::initializer_list<float> values, uint8_t hs)
{
    TDataGroup groupData;
    // The group is built through a pointer to the local and reset to its value-initialised state
    // first, so no field keeps an indeterminate value.
    TDataGroup *group = &groupData;
    *group = TDataGroup {};
    // State 1 marks the group as not yet saved; after the save the check below expects 2.
    group->State = 1;
    group->Count = uint8_t(values.size());
    group->Setting.Num = uint8_t(values.size());
    group->Setting.HS = hs;
    group->Setting.Time = DateToDays(2011, 3, 4);
    // Values start at index 1; tests read Values[1] to Values[Count].
    int k = 1;
    for (float v : values)
        group->Values[std::size_t(k++)] = v;
    m_state->Buffer.Append(groupData, TGroupOrigin::Live);
    m_state->Buffer.PutOnShow(m_state->Buffer.Count());
    FakeDialogHost host;
    // Clicks OK in the save dialog and returns whatever result the OK handler set on it.
    host.onExec = [](QDialog &dialog) {
        button(dialog, "btnOK")->click();
        return dialog.result();
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    // State 2 is the state a saved or loaded group carries;
    // loadAppendsTheSelectedGroupWithItsValuesInDidOrder shows the save command refusing a group
    // in that state.
    QCOMPARE(m_state->Buffer.Group(m_state->Buffer.Count()).State, uint8_t(2));
}

void TestDbBrowser::anEmptyTableKeepsLoadAndDeleteDisabled()
{
    // An existing empty database, so opening it shows no message, unlike
    // aMissingDatabaseIsCreatedAndItsPathTold.
    prepare({});
    FakeDialogHost host;
    // The browser is built directly, without exec, so its state after construction can be checked.
    TfrmTHDB browser(host, *m_state, *m_store);
    // The caption names the database the browser shows.
    QCOMPARE(browser.windowTitle(),
             QStringLiteral("Measurement database - ") + m_store->location());
    // With no rows there is nothing to load or delete, so only Exit stays enabled.
    QCOMPARE(grid(browser)->model()->rowCount(), 0);
    QVERIFY(!button(browser, "btnLoad")->isEnabled());
    QVERIFY(!button(browser, "btnDelete")->isEnabled());
    QVERIFY(button(browser, "btnQuit")->isEnabled());
    QCOMPARE(button(browser, "btnQuit")->text(), QStringLiteral("Exit"));
    QCOMPARE(button(browser, "btnLoad")->text(), QStringLiteral("Load Data"));
    QCOMPARE(button(browser, "btnLoad")->toolTip(), QStringLiteral("Load the saved data"));
    QCOMPARE(button(browser, "btnDelete")->text(), QStringLiteral("Delete Data"));
    QCOMPARE(button(browser, "btnDelete")->toolTip(),
             QStringLiteral("Delete the selected data record"));
    // No message at all: an existing database opens silently even when empty.
    QVERIFY(host.messages.isEmpty());
}

void TestDbBrowser::aDoubleClickOnTheEmptyGridClosesWithNothingLoaded()
{
    prepare({});
    FakeDialogHost host;
    bool closed = false;
    const bool appended = runBrowser(host, [&](QDialog &dialog) {
        dialog.show();
        // A double click on the empty viewport, where no row lies.
        QTest::mouseDClick(grid(dialog)->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        // Read right after the click, before drive returns, so it shows the click itself closed
        // the dialog.
        closed = !dialog.isVisible();
        return dialog.result();
    });
    QVERIFY(closed);
    // Nothing appended, and the buffer below stays empty.
    QVERIFY(!appended);
    QCOMPARE(m_state->Buffer.Count(), uint16_t(0));
    QVERIFY(host.messages.isEmpty());
}

void TestDbBrowser::aMissingDatabaseIsCreatedAndItsPathTold()
{
    // No prepare here, so QV.mdb does not exist when the browser opens the store.
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    // Exactly one message: the information that the database was created.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Information);
    // The expected path in native separators, as the message must show it whole.
    const QString fullPath
            = QDir::toNativeSeparators(QDir(m_dir->path()).absoluteFilePath("QV.mdb"));
    QVERIFY2(host.messages[0].text.contains(fullPath), qPrintable(host.messages[0].text));
    // The browser leaves the created file in the working folder.
    QVERIFY(QFile::exists("QV.mdb"));
    QCOMPARE(grid(browser)->model()->rowCount(), 0);
}

void TestDbBrowser::theGridShowsTheStoredCodesByName()
{
    // Each row is the GID, five codes and a date text. Going by what the grid and the loaded group
    // show, the codes are direction, impacts, material, scale and probe: the first row's 2, 5, 9,
    // 3, 0 show as Horizon, 5, an empty material, HRC and D. The third row has codes out of range
    // and a date text that parses as no date.
    prepare({"insert into [Group] values (1, 2, 5, 9, 3, 0, '2004-02-16')",
             "insert into [Group] values (2, 1, 3, 12, 7, 2, '2010-11-30')",
             "insert into [Group] values (3, 9, 1, 25, 8, 7, 'last week')",
             "insert into [Group] values (4, 5, 32, 0, 6, 6, '2020-01-01')"});
    FakeDialogHost host;
    // The file has no GroupInfo table, so the five identification cells of each row stay empty.
    TfrmTHDB browser(host, *m_state, *m_store);
    QTableView *view = grid(browser);
    // The group's number, the six columns of the stored conditions, then the identification:
    // empty for groups of a file without GroupInfo.
    QCOMPARE(cells(browser),
             QStringList({"1||HRC|D|Horizon|5|" + shortDate(2004, 2, 16) + "|||||",
                          QString::fromUtf8("2|Cr|σb|D+15|45°Down|3|") + shortDate(2010, 11, 30)
                                  + "|||||",
                          "3|||||1|last week|||||",
                          "4|Steel|HRA|E|Auto|32|" + shortDate(2020, 1, 1) + "|||||"}));
    // Each date is shown whole: a date cut short ("30 Nov 20...") would be misread.
    const int margin
            = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // The margin counts the focus frame margin plus one pixel on each side of the text.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        // ColTime is the model's index of the date column.
        const QString date = view->model()->index(row, GroupListModel::ColTime).data().toString();
        QVERIFY2(view->fontMetrics().horizontalAdvance(date) + margin
                         <= view->columnWidth(GroupListModel::ColTime),
                 qPrintable(date));
    }
    // Read-only, whole rows, the first row current.
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Beyond NoEditTriggers, the model itself must not report its cells as editable.
    QVERIFY(!(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    // The first row is current as soon as the browser is built, which enables Load and Delete
    // below.
    QCOMPARE(view->currentIndex().row(), 0);
    QVERIFY(button(browser, "btnLoad")->isEnabled());
    QVERIFY(button(browser, "btnDelete")->isEnabled());
}

void TestDbBrowser::loadAppendsTheSelectedGroupWithItsValuesInDidOrder()
{
    // Data rows are GID, DID and value, inserted out of DID order for group 2; the load must order
    // them by DID to give 410.5, 420.5, 430.5.
    prepare({"insert into [Group] values (1, 0, 1, 0, 0, 0, '2004-02-16')",
             "insert into [Group] values (2, 1, 3, 12, 7, 2, '2010-11-30')",
             "insert into Data values (1, 1, 400)", "insert into Data values (2, 3, 430.5)",
             "insert into Data values (2, 1, 410.5)", "insert into Data values (2, 2, 420.5)"});
    // One group already in the buffer, so the loaded one must become group 2.
    AddGroups(*m_state, 1);
    FakeDialogHost host;
    const bool appended = runBrowser(host, [](QDialog &dialog) {
        // Row 1 is the group with GID 2.
        grid(dialog)->selectRow(1);
        button(dialog, "btnLoad")->click();
        return dialog.result();
    });
    QVERIFY(appended);
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(m_state->Buffer.Count(), uint16_t(2));
    const TDataGroup &g = m_state->Buffer.Group(2);
    // The loaded group is marked 2, the state of a stored group.
    QCOMPARE(g.State, uint8_t(2));
    QCOMPARE(g.Count, uint8_t(3));
    QCOMPARE(g.Values[1], 410.5f);
    QCOMPARE(g.Values[2], 420.5f);
    QCOMPARE(g.Values[3], 430.5f);
    QCOMPARE(g.Setting.Mode, uint8_t(1));
    QCOMPARE(g.Setting.Mat, uint8_t(2));
    QCOMPARE(g.Setting.HS, uint8_t(7));
    QCOMPARE(g.Setting.Dev, uint8_t(2));
    QCOMPARE(g.Setting.Dir, uint8_t(1));
    QCOMPARE(g.Setting.Num, uint8_t(3));
    QCOMPARE(g.Setting.Time, DateToDays(2010, 11, 30));

    // The main window puts it on show; saving it again is refused.
    m_state->Buffer.PutOnShow(m_state->Buffer.Count());
    // Only the message from the refused save should be counted.
    host.messages.clear();
    int execs = 0;
    host.onExec = [&](QDialog &) {
        // Counts any dialog the save command would open; none may open.
        return ++execs, int(QDialog::Accepted);
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    // The save command refuses before opening its dialog and tells why in one message.
    QCOMPARE(execs, 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text, QStringLiteral("This data group already exists in database"));
}

void TestDbBrowser::aDoubleClickOnARowLoadsIt()
{
    // Two groups of one value each, told apart by 401 and 402.
    prepare({"insert into [Group] values (1, 0, 1, 0, 0, 0, '2004-02-16')",
             "insert into [Group] values (2, 0, 1, 0, 0, 0, '2004-02-17')",
             "insert into Data values (1, 1, 401)", "insert into Data values (2, 1, 402)"});
    FakeDialogHost host;
    const bool appended = runBrowser(host, [](QDialog &dialog) {
        dialog.show();
        // A double click on row 1 loads GID 2 and ends the browser; the result returned is what
        // that ending set.
        doubleClickRow(dialog, 1);
        return dialog.result();
    });
    QVERIFY(appended);
    // The buffer was empty before, so the loaded group is group 1 with 402.
    QCOMPARE(m_state->Buffer.Count(), uint16_t(1));
    QCOMPARE(m_state->Buffer.Group(1).Values[1], 402.0f);
}

void TestDbBrowser::aGroupWithoutValuesLoadsWithCountZero()
{
    prepare({"insert into [Group] values (1, 0, 3, 0, 0, 0, '2004-02-16')"});
    // What an earlier use of the slot left.
    AddGroups(*m_state, 1);
    // Clear empties the buffer but leaves the slot's old values; a load without Data rows must
    // still set Count to 0 and not keep what was there.
    m_state->Buffer.Clear();
    FakeDialogHost host;
    // The first row is current without a selection, so Load works on it.
    const bool appended = runBrowser(host, [](QDialog &dialog) {
        button(dialog, "btnLoad")->click();
        return dialog.result();
    });
    QVERIFY(appended);
    QCOMPARE(m_state->Buffer.Count(), uint16_t(1));
    // No Data rows for GID 1, so Count is 0 even though the group row's impacts code is 3.
    QCOMPARE(m_state->Buffer.Group(1).Count, uint8_t(0));
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(2));
}

void TestDbBrowser::moreThan32StoredValuesLoadTheFirst32AndTellTheOperator()
{
    // The group row says 32 impacts, but 33 Data rows follow, with DIDs 1 to 33 and values 401 to
    // 433.
    QStringList statements {"insert into [Group] values (1, 0, 32, 0, 0, 0, '2004-02-16')"};
    for (int k = 1; k <= 33; ++k)
        statements << QStringLiteral("insert into Data values (1, %1, %2)").arg(k).arg(400 + k);
    prepare(statements);
    FakeDialogHost host;
    const bool appended = runBrowser(host, [](QDialog &dialog) {
        button(dialog, "btnLoad")->click();
        return dialog.result();
    });
    QVERIFY(appended);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Information);
    // The message names the 33 values stored, as the operator must learn that some were left out.
    QVERIFY2(host.messages[0].text.contains("33"), qPrintable(host.messages[0].text));
    QCOMPARE(m_state->Buffer.Group(1).Count, uint8_t(32));
    // The first 32 by DID are kept: DID 32 holds 432.
    QCOMPARE(m_state->Buffer.Group(1).Values[32], 432.0f);
}

void TestDbBrowser::aFullBufferClosesTheBrowserWithNothingAppended()
{
    prepare({"insert into [Group] values (1, 0, 1, 0, 0, 0, '2004-02-16')",
             "insert into Data values (1, 1, 401)"});
    // Fills the buffer to kMaxGroups; the checks below show that is 1500 groups.
    AddGroups(*m_state, kMaxGroups);
    // The last group is on show, so the checks can show a refused load leaves what is on show as
    // it was.
    m_state->Buffer.PutOnShow(1500);
    FakeDialogHost host;
    int result = -1;
    bool closed = false;
    const bool appended = runBrowser(host, [&](QDialog &dialog) {
        dialog.show();
        // Load finds no room; the dialog closes at once.
        button(dialog, "btnLoad")->click();
        closed = !dialog.isVisible();
        return result = dialog.result();
    });
    QVERIFY(!appended);
    QVERIFY(closed);
    // Rejected, and with no message: the browser closes instead of telling the operator.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(m_state->Buffer.Count(), uint16_t(1500));
    // Neither the count nor the group on show changes.
    QCOMPARE(m_state->Buffer.Shown(), uint16_t(1500));
}

void TestDbBrowser::deleteAsksFirstAndRemovesTheGroupWithItsValues()
{
    // GID 1 and GID 2 with one value each; the delete works on row 1, GID 2.
    prepare({"insert into [Group] values (1, 0, 1, 0, 0, 0, '2004-02-16')",
             "insert into [Group] values (2, 0, 1, 0, 1, 0, '2004-02-17')",
             "insert into Data values (1, 1, 401)", "insert into Data values (2, 1, 402)"});
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    grid(browser)->selectRow(1);

    // The host answers the confirmation with No, so nothing may be removed.
    host.answers = {DialogHost::Answer::No};
    button(browser, "btnDelete")->click();
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Question);
    QCOMPARE(host.messages[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(host.messages[0].text, kDeleteQuestion);
    // Both rows are still listed after No.
    QCOMPARE(grid(browser)->model()->rowCount(), 2);

    // With Yes the group goes from the grid and from both tables.
    host.answers = {DialogHost::Answer::Yes};
    button(browser, "btnDelete")->click();
    QCOMPARE(grid(browser)->model()->rowCount(), 1);
    DatabaseProbe probe("QV.mdb");
    QCOMPARE(probe.rows("select GID from [Group]"), QStringList({"1"}));
    // The Data rows of GID 2 went with the group; only GID 1's value is left.
    QCOMPARE(probe.rows("select GID from Data"), QStringList({"1"}));
    // After the delete a row is still current, so Load stays enabled.
    QVERIFY(button(browser, "btnLoad")->isEnabled());

    // The second Yes removes GID 1, the last group.
    host.answers = {DialogHost::Answer::Yes};
    button(browser, "btnDelete")->click();
    QCOMPARE(grid(browser)->model()->rowCount(), 0);
    // The Data table is empty once the last group is gone.
    QCOMPARE(probe.count("select count(*) from Data"), 0);
    QVERIFY(!button(browser, "btnLoad")->isEnabled());
    // With no rows left, Load and Delete turn off.
    QVERIFY(!button(browser, "btnDelete")->isEnabled());
    // Three questions asked, no other message.
    QCOMPARE(host.messages.size(), 3);
    // Deleting never ends the dialog: its result is still 0.
    QCOMPARE(browser.result(), 0);
}

void TestDbBrowser::anHrcGroupComesBackWithTheSameHrcValues()
{
    // HS 3 is shown as HRC in the grid test; three values are saved with it.
    saveGroup({600.0f, 650.3f, 702.7f}, 3);
    // A copy of the group on show after the save is the reference for the reload.
    const TDataGroup shown = m_state->Buffer.ShownGroup();
    // The group on show no longer holds the raw 600 entered, so the comparison below is against
    // what the save left, not against the entered numbers.
    QVERIFY(shown.Values[1] != 600.0f);

    FakeDialogHost host;
    // Loads the first row, the only group saved.
    QVERIFY(runBrowser(host, [](QDialog &dialog) {
        button(dialog, "btnLoad")->click();
        return dialog.result();
    }));
    QCOMPARE(m_state->Buffer.Count(), uint16_t(2));
    m_state->Buffer.PutOnShow(m_state->Buffer.Count());
    QCOMPARE(m_state->Buffer.ShownGroup().Setting.HS, uint8_t(3));
    QCOMPARE(m_state->Buffer.ShownGroup().Count, uint8_t(3));
    // QCOMPARE compares floats within its fuzzy tolerance, so each reloaded value must match the
    // shown one to that tolerance.
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(m_state->Buffer.ShownGroup().Values[std::size_t(k)], shown.Values[std::size_t(k)]);
}

void TestDbBrowser::aDeletedHighestGidIsReusedWithOnlyItsOwnValues()
{
    // Three saves in a new database give GIDs 1, 2 and 3, with two, three and four values.
    saveGroup({400.0f, 401.0f}, 0);
    saveGroup({500.0f, 501.0f, 502.0f}, 0);
    saveGroup({600.0f, 601.0f, 602.0f, 603.0f}, 0);
    DatabaseProbe probe("QV.mdb");
    QCOMPARE(probe.rows("select GID from [Group] order by GID"), QStringList({"1", "2", "3"}));

    FakeDialogHost host;
    // Yes to the confirmation; the same host serves the later load, which asks nothing.
    host.answers = {DialogHost::Answer::Yes};
    QVERIFY(!runBrowser(host, [](QDialog &dialog) {
        // Row 2 is GID 3, the highest; after the delete, Quit ends the browser with nothing
        // appended.
        grid(dialog)->selectRow(2);
        button(dialog, "btnDelete")->click();
        button(dialog, "btnQuit")->click();
        return dialog.result();
    }));

    // The next save takes GID 3 again, as the listing below shows.
    saveGroup({700.0f}, 0);
    QCOMPARE(probe.rows("select GID from [Group] order by GID"), QStringList({"1", "2", "3"}));
    // Reloads GID 3; it must hold the new single value 700 and none of the 600 to 603 the deleted
    // group had.
    QVERIFY(runBrowser(host, [](QDialog &dialog) {
        grid(dialog)->selectRow(2);
        button(dialog, "btnLoad")->click();
        return dialog.result();
    }));
    const TDataGroup &loaded = m_state->Buffer.Group(m_state->Buffer.Count());
    QCOMPARE(loaded.Count, uint8_t(1));
    QCOMPARE(loaded.Values[1], 700.0f);
}

void TestDbBrowser::aDatabaseThatCannotBeOpenedLeavesAnEmptyUsableBrowser_data()
{
    // content is written as the whole QV.mdb; reason is text the error message must contain.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // A file of 4 + 15 + 4077 = 4096 bytes with a header the store refuses with a message
    // containing the row's reason.
    QTest::newRow("Access file") << QByteArray::fromHex("00010000") + "Standard ACE DB"
                                            + QByteArray(4077, '\0')
                                 << "Access";
    // 4096 bytes of 'x', which the store reports as not a database.
    QTest::newRow("no database") << QByteArray(4096, 'x') << "not a database";
}

void TestDbBrowser::aDatabaseThatCannotBeOpenedLeavesAnEmptyUsableBrowser()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    {
        // The file exists before the browser runs, so the store opens it rather than creating one.
        QFile file("QV.mdb");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    FakeDialogHost host;
    bool loadEnabled = true;
    bool deleteEnabled = true;
    int rows = -1;
    // The grid and buttons are read before Quit, while the browser still shows what the failed
    // open left.
    const bool appended = runBrowser(host, [&](QDialog &dialog) {
        rows = grid(dialog)->model()->rowCount();
        loadEnabled = button(dialog, "btnLoad")->isEnabled();
        deleteEnabled = button(dialog, "btnDelete")->isEnabled();
        // Quit must still work and end the browser with nothing appended.
        button(dialog, "btnQuit")->click();
        return dialog.result();
    });
    QVERIFY(!appended);
    QCOMPARE(rows, 0);
    QVERIFY(!loadEnabled);
    QVERIFY(!deleteEnabled);
    // One error message with caption ERROR names the reason.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Error);
    QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
    QVERIFY2(host.messages[0].text.contains(reason), qPrintable(host.messages[0].text));
    QFile file("QV.mdb");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is left byte for byte as it was: a store that cannot open a file does not write to
    // it.
    QCOMPARE(file.readAll(), content);
}

void TestDbBrowser::aLoadErrorIsShownAndTheBrowserStaysOpen()
{
    // One group with one value, 401.
    prepare({"insert into [Group] values (1, 0, 1, 0, 0, 0, '2004-02-16')",
             "insert into Data values (1, 1, 401)"});
    FakeDialogHost host;
    // A second connection to the same file, held on the heap so it can be closed inside drive.
    auto other = std::make_unique<DatabaseProbe>("QV.mdb");
    int firstResult = -1;
    bool visibleAfterError = false;
    qint64 elapsed = 0;
    const bool appended = runBrowser(host, [&](QDialog &dialog) {
        dialog.show();
        // The other connection takes an exclusive lock, so the browser's read of the values fails.
        other->exec("BEGIN EXCLUSIVE");
        QElapsedTimer clock;
        clock.start();
        // This click runs into the lock; the timer measures how long the browser waits before it
        // reports.
        button(dialog, "btnLoad")->click();
        elapsed = clock.elapsed();
        // Result 0 and still visible: a failed load leaves the dialog open.
        firstResult = dialog.result();
        visibleAfterError = dialog.isVisible();
        // Ending the transaction and closing the probe frees the file, so the second click loads.
        other->exec("ROLLBACK");
        other.reset();
        button(dialog, "btnLoad")->click();
        return dialog.result();
    });
    QCOMPARE(firstResult, 0);
    QVERIFY(visibleAfterError);
    // The failing load must give up within three seconds.
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
    // The one message tells that the database is locked.
    QVERIFY2(host.messages[0].text.contains("locked"), qPrintable(host.messages[0].text));
    // The second click appended the group with 401.
    QVERIFY(appended);
    QCOMPARE(m_state->Buffer.Count(), uint16_t(1));
    QCOMPARE(m_state->Buffer.Group(1).Values[1], 401.0f);
}

void TestDbBrowser::aLongListShowsItsFirstRowsAtOnceAndTheRestAsTheEventLoopTurns()
{
    // 1000 groups written newest first by another program: the table yields them by GID.
    prepare({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
             "INSERT INTO [Group] SELECT 1001 - i, 0, 1, 0, 1, 0, '2004-02-16' FROM n"});
    // Reads the GIDs straight from the model's groups, in the order the grid lists them.
    auto gids = [](QDialog &dialog) {
        QList<int> list;
        for (const StoredGroup &g : qobject_cast<GroupListModel *>(grid(dialog)->model())->groups())
            list << g.GID;
        return list;
    };
    // The expected order: 1 to 1000 ascending, although the statement above inserts them from 1000
    // down to 1.
    QList<int> all;
    for (int gid = 1; gid <= 1000; ++gid)
        all << gid;

    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    QAbstractItemModel *model = grid(browser)->model();
    // The constructor lists only a first part: some rows but fewer than the 1000 stored.
    QVERIFY(model->rowCount() > 0);
    QVERIFY(model->rowCount() < 1000);
    QCOMPARE(grid(browser)->currentIndex().row(), 0);
    // The rest follows once the grid has shown the first rows.
    browser.show();
    // QTRY_COMPARE keeps the event loop turning until all 1000 are listed or its timeout ends.
    QTRY_COMPARE(model->rowCount(), 1000);
    QCOMPARE(gids(browser), all);

    // A delete far down the list lists anew: the row below takes the deleted one's place.
    grid(browser)->selectRow(700);
    // Yes to the confirmation; row 700 holds GID 701.
    host.answers = {DialogHost::Answer::Yes};
    button(browser, "btnDelete")->click();
    // Right after the delete the current row stays at 700, which now holds GID 702.
    QCOMPARE(grid(browser)->currentIndex().row(), 700);
    QCOMPARE(gids(browser).at(700), 702);
    // The relisting may also finish as the event loop turns; it ends at 999 rows.
    QTRY_COMPARE(model->rowCount(), 999);
    all.removeAt(700);
    QCOMPARE(gids(browser), all);
    // The single message is the delete question.
    QCOMPARE(host.messages.size(), 1);
}

void TestDbBrowser::groupsNumberedZeroOrBelowAreListedToo()
{
    // Numbers another tool may have given.
    prepare({"insert into [Group] values (3, 0, 1, 0, 1, 0, '2004-02-16')",
             "insert into [Group] values (0, 0, 1, 0, 1, 0, '2004-02-17')",
             "insert into [Group] values (-5, 0, 1, 0, 1, 0, '2004-02-18')"});
    // GIDs 3, 0 and -5, written in that order.
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    QList<int> gids;
    for (const StoredGroup &g : qobject_cast<GroupListModel *>(grid(browser)->model())->groups())
        gids << g.GID;
    // Listed in ascending GID order, with zero and the negative number included.
    QCOMPARE(gids, QList<int>({-5, 0, 3}));
    QVERIFY(host.messages.isEmpty());
}

void TestDbBrowser::theTitlesNameEachColumnInTheLanguageOfTheRun_data()
{
    // language is the suffix of the translation file loaded; empty means the untranslated titles.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("titles");
    // The group's number first (the number a lot report prints), the impacts of a group in
    // the words the dialogs use for them.
    QTest::newRow("English") << QString()
                             << QStringList {"Group",      "Material",    "Hardness system",
                                             "Probe Type", "Impact Dir.", "Impacts",
                                             "Time",       "Part",        "Lot",
                                             "Location",   "Operator",    "Note"};
    // Chinese titles from the translation loaded from the resource for zh_CN.
    QTest::newRow("Chinese") << QStringLiteral(
            "zh_CN") << QStringList {QString::fromUtf8("组号"),     QString::fromUtf8("材料"),
                                     QString::fromUtf8("硬度制"),   QString::fromUtf8("冲击装置"),
                                     QString::fromUtf8("冲击方向"), QString::fromUtf8("平均次数"),
                                     QString::fromUtf8("时间"),     QString::fromUtf8("零件"),
                                     QString::fromUtf8("批号"),     QString::fromUtf8("位置"),
                                     QString::fromUtf8("操作员"),   QString::fromUtf8("备注")};
}

void TestDbBrowser::theTitlesNameEachColumnInTheLanguageOfTheRun()
{
    QFETCH(QString, language);
    QFETCH(QStringList, titles);
    QTranslator translator;
    if (!language.isEmpty()) {
        // The translation must load from the application's resources; a missing file fails the
        // row.
        QVERIFY(translator.load(QStringLiteral(":/i18n/quorval_%1.qm").arg(language)));
        QCoreApplication::installTranslator(&translator);
    }
    // Removes the translator however the test ends, also when a QVERIFY returns early; for the
    // English row nothing was installed and the removal does nothing.
    const auto removeTranslator
            = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    // GID 123456 shows whether the number is written without group separators; 5 impacts is the
    // value checked under the impacts title.
    prepare({"insert into [Group] values (123456, 2, 5, 0, 3, 0, '2004-02-16')"});
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    // Shown, so the column widths are those of a drawn grid.
    browser.show();
    QTableView *view = grid(browser);
    QStringList shown;
    // Each title must fit its column by its widest word, measured bold as the header draws it.
    for (int c = 0; c < view->horizontalHeader()->count(); ++c) {
        const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
        shown << title;
        // Each title whole on the header's lines.
        QVERIFY2(titleNeed(view, title) <= view->columnWidth(c), qPrintable(title));
    }
    QCOMPARE(shown, titles);
    // The group's number (as written, without group separators) and its impacts under their
    // titles.
    QCOMPARE(view->model()->index(0, column(browser, titles[0])).data().toString(),
             QStringLiteral("123456"));
    // titles[5] is the impacts title, in either language.
    QCOMPARE(view->model()->index(0, column(browser, titles[5])).data().toString(),
             QStringLiteral("5"));
    // Each cell whole in the rectangle it is painted in, within the cell's margins.
    const int margins
            = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // Every cell of the one row must fit the rectangle it is painted in, with the same margins as
    // the date check.
    for (int c = 0; c < view->horizontalHeader()->count(); ++c) {
        const QModelIndex index = view->model()->index(0, c);
        QVERIFY2(view->fontMetrics().horizontalAdvance(index.data().toString()) + margins
                         <= view->visualRect(index).width(),
                 qPrintable(index.data().toString()));
    }
}

void TestDbBrowser::partAndLotShowWholeAndTheNoteTakesTheRest_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("lot");
    // row 0 is listed at once; row 299 comes with the rest after the first rows.
    QTest::addColumn<int>("row"); // where the group with this part and lot is listed
    QTest::newRow("short") << "P-1"
                           << "L7" << 0;
    // Long text with spaces and a comma, to see the part and lot columns widen rather than cut it.
    QTest::newRow("a part and a lot of many letters") << "Flange housing 4711-B, second batch"
                                                      << "H2230-2231-2232-2233" << 0;
    // Wide letters fill more room than their count suggests.
    QTest::newRow("wide letters") << "WWWWWWWWWWWWWWWWWWWWWWWW"
                                  << "MMMMMMMMMMMMMMMM" << 0;
    QTest::newRow("Chinese characters")
            << QString::fromUtf8("齿轮箱体第二批零件") << QString::fromUtf8("批号二零二四") << 0;
    // Listed with the rest once the grid has shown the first rows.
    QTest::newRow("far down the list") << "Flange housing 4711-B, second batch"
                                       << "H2230-2231-2232-2233" << 299;
}

void TestDbBrowser::partAndLotShowWholeAndTheNoteTakesTheRest()
{
    QFETCH(QString, part);
    QFETCH(QString, lot);
    QFETCH(int, row);
    // 300 groups, each with part 'A', lot 'B' and a note; then the group listed at row is given
    // the row's part and lot, GID row + 1, so row 299 is GID 300.
    prepare({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "INSERT INTO [Group] SELECT i, 0, 1, 0, 1, 0, '2004-02-16' FROM n",
             kCreateGroupInfo,
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "INSERT INTO [GroupInfo] ([GID],[Part],[Lot],[Note]) SELECT i, 'A', 'B', "
             "'checked twice' FROM n",
             QStringLiteral("update [GroupInfo] set [Part]='%1', [Lot]='%2' where [GID]=%3")
                     .arg(part, lot)
                     .arg(row + 1)});
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    browser.show();
    QTableView *view = grid(browser);
    // Waits for all 300 rows; the widths checked below must take the rows listed later into
    // account.
    QTRY_COMPARE(view->model()->rowCount(), 300);
    // One more turn of the event loop, for any resizing queued after the last rows arrive.
    QCoreApplication::processEvents();
    const int partColumn = column(browser, QStringLiteral("Part"));
    const int lotColumn = column(browser, QStringLiteral("Lot"));
    const int noteColumn = column(browser, QStringLiteral("Note"));
    QVERIFY(partColumn >= 0 && lotColumn >= 0 && noteColumn >= 0);
    // The cells hold the part and lot as written.
    QCOMPARE(view->model()->index(row, partColumn).data().toString(), part);
    QCOMPARE(view->model()->index(row, lotColumn).data().toString(), lot);
    // Measured as the grid draws them: each whole in the cell it is painted in, within the
    // cell's margins.
    const int margins
            = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    // Each of the two cells must fit its text plus both margins.
    for (const int c : {partColumn, lotColumn}) {
        const QString text = view->model()->index(row, c).data().toString();
        const QRect cell = view->visualRect(view->model()->index(row, c));
        QVERIFY2(view->fontMetrics().horizontalAdvance(text) + margins <= cell.width(),
                 qPrintable(QStringLiteral("%1: %2 in %3")
                                    .arg(text)
                                    .arg(view->fontMetrics().horizontalAdvance(text))
                                    .arg(cell.width())));
    }
    // The note, last, takes what is left of the grid's width, and no more than that when the
    // others leave it room for its title.
    int others = 0;
    // Adds up the widths of all columns before the note.
    for (int c = 0; c < noteColumn; ++c)
        others += view->columnWidth(c);
    // The room the viewport leaves for the note; with 0 or less the note cannot fill it.
    const int left = view->viewport()->width() - others;
    // When that room holds the note's title the note fills it exactly; otherwise it keeps at least
    // its title's width and the grid grows past the viewport.
    if (left >= titleNeed(view, QStringLiteral("Note")))
        QCOMPARE(view->columnWidth(noteColumn), left);
    else
        QVERIFY(view->columnWidth(noteColumn) >= titleNeed(view, QStringLiteral("Note")));
}

void TestDbBrowser::theDateFilterStartsAtTheFirstAndLastStoredDate_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // With dated 4, ticking the filter at the starting dates must keep all four groups listed.
    QTest::addColumn<int>("dated"); // the groups the dates first offered take
    QTest::newRow("dates in no order")
            << QStringList {"insert into [Group] values (1, 0, 1, 0, 1, 0, '2011-05-04')",
                            "insert into [Group] values (2, 0, 1, 0, 1, 0, '2003-12-31')",
                            "insert into [Group] values (3, 0, 1, 0, 1, 0, '2024-03-08')",
                            "insert into [Group] values (4, 0, 1, 0, 1, 0, '2019-07-01')"}
            << QDate(2003, 12, 31) << QDate(2024, 3, 8) << 4;
    // The date with a time of day counts as 2020-01-09.
    QTest::newRow("a date with its time of day")
            << QStringList {"insert into [Group] values (1, 0, 1, 0, 1, 0, '2020-01-02')",
                            "insert into [Group] values (2, 0, 1, 0, 1, 0, '2020-01-09 17:45:00')"}
            << QDate(2020, 1, 2) << QDate(2020, 1, 9) << 2;
    // 'last week' is no date: it is left out of the range, and only the two dated groups remain
    // listed once the filter is ticked.
    QTest::newRow("a stored date that is no date")
            << QStringList {"insert into [Group] values (1, 0, 1, 0, 1, 0, 'last week')",
                            "insert into [Group] values (2, 0, 1, 0, 1, 0, '2004-02-16')",
                            "insert into [Group] values (3, 0, 1, 0, 1, 0, '2004-02-18')"}
            << QDate(2004, 2, 16) << QDate(2004, 2, 18) << 2;
    // Without groups both fields start at today's date and nothing is listed.
    QTest::newRow("no group") << QStringList {} << QDate::currentDate() << QDate::currentDate()
                              << 0;
}

void TestDbBrowser::theDateFilterStartsAtTheFirstAndLastStoredDate()
{
    QFETCH(QStringList, statements);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, dated);
    prepare(statements);
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    // Shown, so the fields have their drawn widths for the check below.
    browser.show();
    auto *since = browser.findChild<QDateEdit *>("dtpSince");
    auto *until = browser.findChild<QDateEdit *>("dtpUntil");
    // The fields start at the earliest and latest date that parse among the stored groups.
    QCOMPARE(since->date(), first);
    QCOMPARE(until->date(), last);
    // The dates in the form the grid shows them, whole in their fields.
    for (QDateEdit *edit : {since, until}) {
        // The date field's inner line edit holds the text as drawn.
        const QString text = edit->findChild<QLineEdit *>()->text();
        // In the default locale's short format, the form the grid uses for dates.
        QCOMPARE(text, QLocale().toString(edit->date(), QLocale::ShortFormat));
        QVERIFY2(edit->fontMetrics().horizontalAdvance(text)
                         <= edit->findChild<QLineEdit *>()->width(),
                 qPrintable(text));
    }
    // The Time column is found by its English title.
    const int timeColumn = column(browser, QStringLiteral("Time"));
    QVERIFY(timeColumn >= 0);
    QStringList cellsShown;
    for (int r = 0; r < grid(browser)->model()->rowCount(); ++r)
        cellsShown << grid(browser)->model()->index(r, timeColumn).data().toString();
    if (dated > 0) {
        // The starting dates appear in the grid exactly as the fields show them, so the operator
        // can match them.
        QVERIFY(cellsShown.contains(since->findChild<QLineEdit *>()->text()));
        QVERIFY(cellsShown.contains(until->findChild<QLineEdit *>()->text()));
    }
    // Ticking the filter keeps every dated group listed.
    browser.findChild<QCheckBox *>("chkDates")->setChecked(true);
    // Ticking the filter at the starting dates keeps every group with a date and drops those
    // without one.
    QCOMPARE(grid(browser)->model()->rowCount(), dated);
    QVERIFY(host.messages.isEmpty());
}

void TestDbBrowser::theStatusBarTellsTheGroupsBeingReadAndListed_data()
{
    QTest::addColumn<int>("groups");
    // Typed into the text filter once all groups are listed; empty rows type nothing.
    QTest::addColumn<QString>("typed"); // in the text filter once all are listed
    QTest::addColumn<QString>("listed");
    QTest::newRow("a few") << 3 << ""
                           << "  Groups listed: 3";
    QTest::newRow("one") << 1 << ""
                         << "  Groups listed: 1";
    QTest::newRow("more than are listed at once") << 300 << ""
                                                  << "  Groups listed: 300";
    // Of 300 notes "note 1" to "note 300", "note 7" is found in "note 7" and "note 70" to "note
    // 79": 11 groups. "note 170" does not contain it.
    QTest::newRow("narrowed by a filter") << 300 << "note 7"
                                          << "  Groups listed: 11";
    QTest::newRow("none") << 0 << ""
                          << "  Groups listed: 0";
}

void TestDbBrowser::theStatusBarTellsTheGroupsBeingReadAndListed()
{
    QFETCH(int, groups);
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    // Inserts groups GIDs 1 to groups and a GroupInfo row with note "note i" for each. For 0
    // groups the recursion's first row, 1, is removed by "where i <= 0", so nothing is inserted.
    prepare({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) INSERT INTO [Group] SELECT i, 0, 1, 0, 1, 0, "
                            "'2004-02-16' FROM n where i <= %1")
                     .arg(groups),
             kCreateGroupInfo,
             QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %1) INSERT INTO [GroupInfo] ([GID],[Note]) SELECT i, "
                            "'note ' || i FROM n where i <= %1")
                     .arg(groups)});
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    auto *status = browser.findChild<QStatusBar *>();
    QVERIFY(status);
    // The rows listed before the browser is shown.
    const int first = grid(browser)->model()->rowCount();
    // Before the grid has shown the first rows, the rest is still being read.
    if (first < groups)
        QCOMPARE(status->currentMessage(),
                 QStringLiteral("  Reading the stored groups: %1 so far...").arg(first));
    browser.show();
    if (!typed.isEmpty()) {
        // The text filter is used only after all groups are listed, so it narrows the full list.
        QTRY_COMPARE(grid(browser)->model()->rowCount(), groups);
        QTest::keyClicks(browser.findChild<QLineEdit *>("edtText"), typed);
    }
    // The bar settles on the count of groups listed, after reading and after any filter.
    QTRY_COMPARE(status->currentMessage(), listed);
    // Below the buttons, across the browser, the words whole.
    QVERIFY(status->isVisible());
    // The bar lies below the Load button.
    QVERIFY(status->geometry().top() >= button(browser, "btnLoad")->geometry().bottom());
    // The message fits the bar's width whole.
    QVERIFY(status->fontMetrics().horizontalAdvance(listed) < status->width());
    // Drawn: the bar's pixels are not all of its background.
    const QImage drawn = status->grab().toImage();
    // The background is sampled near the bar's right edge, at half its height, where no text is
    // expected.
    const QRgb background = drawn.pixel(drawn.width() - 2, drawn.height() / 2);
    int marked = 0;
    // Counts the pixels of the bar's left half that differ from that background.
    for (int x = 0; x < drawn.width() / 2; ++x)
        for (int y = 0; y < drawn.height(); ++y)
            marked += drawn.pixel(x, y) != background ? 1 : 0;
    // More than 20 differing pixels show the message was drawn, not only set.
    QVERIFY(marked > 20);
}

void TestDbBrowser::saveIdentifiedGroups()
{
    // A store of its own, closed when the function returns; the browser opens the file afresh
    // through m_store.
    MeasurementDb db;
    // The folder must not have a database yet; this is a test's only way of filling it.
    QVERIFY(db.open() == MeasurementDb::OpenResult::Created);
    for (int k = 0; k < 8; ++k) {
        TTestSetting s;
        // Even k gets probe code 0 and odd k code 4, the codes the filter rows use for D and G.
        s.Dev = k % 2 == 0 ? 0 : 4;
        // k = 5 is the one group with Mode 1, Mat 2 and HS 7; the others have Mode 0, Mat k % 3
        // and HS 1 + k % 2. For k = 3: probe 4, Mat 0, HS 2, dated 2024-03-04.
        s.Mode = k == 5 ? 1 : 0;
        s.Mat = uint8_t(k == 5 ? 2 : k % 3);
        s.HS = uint8_t(k == 5 ? 7 : 1 + k % 2);
        s.Num = 1;
        s.Time = DateToDays(2024, 3, 1 + k);
        TDataGroup values;
        values.Count = 1;
        values.Values[1] = 400.0f + float(k);
        TGroupInfo info;
        info.Part = k < 4 ? "4711-B" : "0815";
        // Lots H2230 to H2237 name the groups in the filter rows: H223k is group k.
        info.Lot = "H" + std::to_string(2230 + k);
        info.Location = k % 2 == 0 ? "Hall 3" : "Lab";
        info.Operator = k == 6 ? "K. Müller" : "A. Berg";
        // Only k = 3 has a note, of two lines; the rest have empty notes.
        info.Note = k == 3 ? "re-ground\nsecond pass" : "";
        // Record is k + 1; the multiple-load test checks 7 for k = 6.
        info.Record = uint16_t(k + 1);
        SaveReceipt receipt;
        // DuplicateCheck::None lets every group save; each must report Saved.
        QCOMPARE(db.saveGroup(s, values, 1, info, DuplicateCheck::None, &receipt),
                 MeasurementDb::SaveResult::Saved);
    }
}

void TestDbBrowser::theGridShowsTheIdentificationBesideTheConditions()
{
    // Eight groups with identification, dated 2024-03-01 to 2024-03-08.
    saveIdentifiedGroups();
    FakeDialogHost host;
    TfrmTHDB browser(host, *m_state, *m_store);
    // The rows are listed by GID, so row k is group k.
    const QStringList rows = cells(browser);
    QCOMPARE(rows.size(), 8);
    // Fields from index 7 on are part, lot, location, operator and note; the two-line note shows
    // on one line, joined by a space.
    QCOMPARE(rows[3].section('|', 7),
             QStringLiteral("4711-B|H2233|Lab|A. Berg|re-ground second pass"));
    // An empty note leaves the row ending in the separator.
    QCOMPARE(rows[6].section('|', 7), QString::fromUtf8("0815|H2236|Hall 3|K. Müller|"));
    // A note of several lines shows on one; its hint shows it whole.
    QAbstractItemModel *model = grid(browser)->model();
    // The tooltip keeps the note's line break, showing the note whole.
    QCOMPARE(model->index(3, GroupListModel::ColNote).data(Qt::ToolTipRole).toString(),
             QStringLiteral("re-ground\nsecond pass"));
    QVERIFY(host.messages.isEmpty());
}

void TestDbBrowser::theFiltersNarrowTheGrid_data()
{
    // The filter controls as the operator sets them, and the parts and lots then listed.
    QTest::addColumn<std::function<void(QDialog &)>>("set");
    // The lots expected, in the order the grid lists them.
    QTest::addColumn<QStringList>("lots");
    // Picks the combo box entry whose item data equals code, so rows name entries by code, not by
    // position.
    const auto list = [](QDialog &dialog, const char *name, int code) {
        auto *box = dialog.findChild<QComboBox *>(QLatin1String(name));
        box->setCurrentIndex(box->findData(code));
    };
    // Sets both dates and ticks the filter; the fields alone do not filter.
    const auto dates = [](QDialog &dialog, QDate since, QDate until) {
        dialog.findChild<QDateEdit *>("dtpSince")->setDate(since);
        dialog.findChild<QDateEdit *>("dtpUntil")->setDate(until);
        dialog.findChild<QCheckBox *>("chkDates")->setChecked(true);
    };
    // Types text key by key, as the operator would.
    const auto text = [](QDialog &dialog, const QString &typed) {
        QTest::keyClicks(dialog.findChild<QLineEdit *>("edtText"), typed);
    };
    QTest::newRow("nothing set") << std::function<void(QDialog &)>([](QDialog &) {
    }) << QStringList {"H2230", "H2231", "H2232", "H2233", "H2234", "H2235", "H2236", "H2237"};
    // 2024-03-02 to 2024-03-04 keeps k = 1 to 3: both ends count.
    QTest::newRow("dates, both inclusive") << std::function<void(QDialog &)>([=](QDialog &d) {
        dates(d, QDate(2024, 3, 2), QDate(2024, 3, 4));
    }) << QStringList {"H2231", "H2232", "H2233"};
    // Unticking the box after setting the dates lists all eight again.
    QTest::newRow("dates set but not checked") << std::function<void(QDialog &)>([=](QDialog &d) {
        dates(d, QDate(2024, 3, 2), QDate(2024, 3, 4));
        d.findChild<QCheckBox *>("chkDates")->setChecked(false);
    }) << QStringList {"H2230", "H2231", "H2232", "H2233", "H2234", "H2235", "H2236", "H2237"};
    // Probe code 4 is on the odd k.
    QTest::newRow("probe G") << std::function<void(QDialog &)>([=](QDialog &d) {
        list(d, "cbProbe", 4);
    }) << QStringList {"H2231", "H2233", "H2235", "H2237"};
    // Code 12 picks only k = 5, the group with Mode 1 and Mat 2.
    QTest::newRow("a strength material")
            << std::function<void(QDialog &)>([=](QDialog &d) { list(d, "cbMaterial", 12); })
            << QStringList {"H2235"};
    // Code 2 picks k = 2 (Mat 2, Mode 0), not k = 5, whose Mat is also 2 but whose Mode is 1.
    QTest::newRow("the hardness material of the same number")
            << std::function<void(QDialog &)>([=](QDialog &d) { list(d, "cbMaterial", 2); })
            << QStringList {"H2232"};
    // Scale 2 is on the odd k other than 5, but every odd k has probe G, so nothing is left.
    QTest::newRow("scale HB and probe D") << std::function<void(QDialog &)>([=](QDialog &d) {
        list(d, "cbScale", 2);
        list(d, "cbProbe", 0);
    }) << QStringList {};
    // Scale 1 falls on the even k, all of which have probe D: four groups.
    QTest::newRow("scale HV and probe D") << std::function<void(QDialog &)>([=](QDialog &d) {
        list(d, "cbScale", 1);
        list(d, "cbProbe", 0);
    }) << QStringList {"H2230", "H2232", "H2234", "H2236"};
    // Lower-case "hall" finds the location "Hall 3" of the even k.
    QTest::newRow("text typed, without regard to case")
            << std::function<void(QDialog &)>([=](QDialog &d) { text(d, "hall"); })
            << QStringList {"H2230", "H2232", "H2234", "H2236"};
    // Upper-case "SECOND" finds the second line of the note of k = 3.
    QTest::newRow("text in a note")
            << std::function<void(QDialog &)>([=](QDialog &d) { text(d, "SECOND"); })
            << QStringList {"H2233"};
    // Upper case of a letter outside ASCII finds the operator of k = 6.
    QTest::newRow("text of another alphabet's case") << std::function<void(QDialog &)>(
            [=](QDialog &d) { text(d, QString::fromUtf8("MÜLLER")); })
                                                     << QStringList {"H2236"};
    // "4711" is the part of k = 0 to 3, and the dates from 2024-03-03 keep k = 2 and 3.
    QTest::newRow("text and dates") << std::function<void(QDialog &)>([=](QDialog &d) {
        text(d, "4711");
        dates(d, QDate(2024, 3, 3), QDate(2024, 12, 31));
    }) << QStringList {"H2232", "H2233"};
    // The underscore is matched as itself; read as a one-character wildcard it would have found
    // H2233.
    QTest::newRow("a wildcard is a character")
            << std::function<void(QDialog &)>([=](QDialog &d) { text(d, "H22_3"); })
            << QStringList {};
}

void TestDbBrowser::theFiltersNarrowTheGrid()
{
    // set changes the filter controls; lots is what the grid must list afterwards.
    QFETCH(std::function<void(QDialog &)>, set);
    QFETCH(QStringList, lots);
    saveIdentifiedGroups();
    FakeDialogHost host;
    // The browser is shown before set, so the filters act on a drawn grid.
    TfrmTHDB browser(host, *m_state, *m_store);
    browser.show();
    set(browser);
    QStringList listed;
    // Reads the lots of the groups the model lists, in grid order.
    for (const StoredGroup &g : qobject_cast<GroupListModel *>(grid(browser)->model())->groups())
        listed << QString::fromStdString(g.Info.Lot);
    QCOMPARE(listed, lots);
    // The first row listed is the current one; Load and Delete work on what is listed.
    QCOMPARE(grid(browser)->currentIndex().row(), lots.isEmpty() ? -1 : 0);
    // Load is enabled exactly when the filtered list has a row.
    QCOMPARE(button(browser, "btnLoad")->isEnabled(), !lots.isEmpty());
    QVERIFY(host.messages.isEmpty());
}

void TestDbBrowser::severalRowsLoadAtOnceWithTheirIdentification()
{
    saveIdentifiedGroups();
    // One group already in the buffer, which has no identification.
    AddGroups(*m_state, 1);
    FakeDialogHost host;
    const bool appended = runBrowser(host, [](QDialog &dialog) {
        dialog.show();
        QTableView *view = grid(dialog);
        // Rows 6 and 2 with Ctrl and a click, then Load.
        view->selectRow(6);
        // The centre of row 2; the Ctrl click adds it to the selection of row 6.
        const QRect row2 = view->visualRect(view->model()->index(2, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, row2.center());
        // Loads both selected rows and ends the browser.
        button(dialog, "btnLoad")->click();
        return dialog.result();
    });
    QVERIFY(appended);
    QVERIFY(host.messages.isEmpty());
    // In the grid's order, after the group that was there.
    QCOMPARE(m_state->Buffer.Count(), uint16_t(3));
    // Row 2 before row 6: group 2 holds 402 and group 3 holds 406.
    QCOMPARE(m_state->Buffer.Group(2).Values[1], 402.0f);
    QCOMPARE(m_state->Buffer.Group(3).Values[1], 406.0f);
    QCOMPARE(m_state->Buffer.Group(3).State, uint8_t(2));
    // The identification comes along with the values: part, operator and record of k = 6.
    const TGroupInfo &info = m_state->Buffer.Info(3);
    QCOMPARE(info.Part, std::string("0815"));
    QCOMPARE(info.Operator, std::string("K. Müller"));
    QCOMPARE(info.Record, uint16_t(7));
    // The time of the save is carried over, not left empty.
    QVERIFY(!info.SavedAt.empty());
    QCOMPARE(m_state->Buffer.Info(2).Lot, std::string("H2232"));
    // The group added before the load keeps an empty identification.
    QVERIFY(m_state->Buffer.Info(1) == TGroupInfo {});
}

void TestDbBrowser::theRowsTheBufferHasNoRoomForAreNamedInOneMessage()
{
    saveIdentifiedGroups();
    // 1497 groups leave room for three of the eight.
    AddGroups(*m_state, 1497);
    FakeDialogHost host;
    const bool appended = runBrowser(host, [](QDialog &dialog) {
        // All eight rows selected, then Load.
        grid(dialog)->selectAll();
        button(dialog, "btnLoad")->click();
        return dialog.result();
    });
    QVERIFY(appended);
    // Rows 1 to 3 fill the buffer to 1500; the last of them, k = 2, holds 402.
    QCOMPARE(m_state->Buffer.Count(), uint16_t(1500));
    QCOMPARE(m_state->Buffer.Group(1500).Values[1], 402.0f);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Information);
    QCOMPARE(host.messages[0].caption, QStringLiteral("Measurement database"));
    // One message names the rows left out as a range, rows 4 to 8, counting rows from 1.
    QCOMPARE(host.messages[0].text,
             QStringLiteral("The buffer holds 1500 groups: the groups of rows 4-8 have not been "
                            "loaded."));
}

// Creates the application object and runs every test slot; the included .moc file holds the
// meta-object code for the Q_OBJECT class of this file.
QTEST_MAIN(TestDbBrowser)
#include "tst_dbbrowser.moc"
