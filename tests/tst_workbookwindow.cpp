// SPDX-License-Identifier: GPL-3.0-or-later
// The Excel workbook in the window: File > Export Excel workbook... (Ctrl+Shift+E) for the
// buffer and the database browser's Export Excel... for its selected groups, as the operator
// meets them, each workbook read back with openpyxl.

#include <DatabaseBrowser.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <WindowRun.h>
#include <WorkbookExportCommand.h>

#include <CsvExport.h>
#include <CurrentGroup.h>
#include <DateTime.h>
#include <LotStatistics.h>

#include "fakes/FakeDialogHost.h"
#include "fakes/LinkRig.h"
#include "fakes/OutputTargets.h"
#include "fakes/ScopedChinese.h"
#include "fakes/ScratchSettings.h"
#include "fakes/WorkbookReader.h"

#include <QAction>
#include <QFileDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The main window on fake port, timer and dialogs.
struct Fixture
{
    // The members are built in the order they are declared, and run takes references to state,
    // dialogs, port, timer, store and the scratch settings, so all of these have to stay above it.
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost dialogs;
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    // The fixture never opens this store; it is only handed to the window run.
    MeasurementDb store {QStringLiteral("/nonexistent/QV.mdb")};
    ScratchSettings scratch;
    // Moving this line above any member it is given would hand the run references to members not
    // yet constructed.
    WindowRun run {*state, dialogs, port, timer, store, scratch.settings};
    // A reference into run, valid only as long as the fixture lives.
    TfrmMain &window = run.window();

    // n groups of 5 readings in HV (probe D, Steel), group 1 on show; the first reading of
    // group 2 in HL only, below the HV curve's range.
    void fill(int n)
    {
        // Each pass appends one group, so calling fill again continues the numbering after the
        // groups already in the buffer.
        for (int i = 0; i < n; ++i) {
            TDataGroup groupData;
            TDataGroup *group = &groupData;
            // g is the number the group will get once appended, taken before Append raises the
            // count.
            const int g = state->Buffer.Count() + 1;
            group->State = 1;
            group->Count = 5;
            group->Setting.Num = 5;
            group->Setting.HS = 1;
            group->Setting.Dir = 2;
            // Group g is dated g days after the base day, so each group is a day later than the
            // one before.
            group->Setting.Time = DateToDays(2024, 3, 12) + g;
            for (int k = 1; k <= 5; ++k)
                group->Values[std::size_t(k)] = 540.0f + float((g * 7 + k * 13) % 41) + 0.3f;
            if (g == 2)
                group->Values[1] = 150.0f;
            // group is only a pointer to the local groupData; groupData is what gets appended.
            state->Buffer.Append(groupData, TGroupOrigin::Live);
        }
        // The buffer was filled straight into state, so the window's group on show, commands and
        // counters are refreshed by hand.
        state->Buffer.PutOnShow(1);
        window.ShowCurGroup();
        window.EnableCommands();
        window.UpdateGroupCounters();
    }

    QAction *action(const char *name) const
    {
        // Looks the action up by object name; a missing action comes back null, and the tests call
        // trigger on it without a check.
        return window.findChild<QAction *>(QLatin1String(name));
    }
};

// Answers the file dialog with path; counts the dialogs and remembers the last one's name.
void answerFileDialog(FakeDialogHost &host, const QString &path, int *dialogs,
                      QString *name = nullptr, int result = QDialog::Accepted)
{
    // Captures by value, so the handler outlives this helper's arguments, but the counter and the
    // name it points to must outlive every dialog the host runs.
    host.onExec = [=](QDialog &dialog) {
        ++*dialogs;
        if (name)
            *name = dialog.objectName();
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        // Any dialog that is not a file dialog is still counted, then rejected.
        if (!files)
            return int(QDialog::Rejected);
        // The file is chosen even when result is Rejected, so the cancel test checks that a choice
        // alone writes nothing.
        files->selectFile(path);
        return result;
    };
}

// The CSV the window writes of its buffer: the rows the workbook's readings must equal.
QList<QStringList> bufferCsv(const MainState &state, TNameLanguage names)
{
    // One header row, then each buffer group from 1 to Count with the state's curves and that
    // group's info, in the given language of names.
    std::string csv = CsvHeaderRow();
    for (int k = 1; k <= state.Buffer.Count(); ++k)
        csv += CsvGroupRows(k, state.Buffer.Group(std::size_t(k)), Curves(state),
                            state.Buffer.Info(std::size_t(k)), names);
    return ParseCsv(QByteArray::fromStdString(csv));
}

// Group k holds three readings, 500 + 3k + 1 to 500 + 3k + 3, so k = 0 gives 501, 502 and 503, and
// k = 2 gives 507, 508 and 509; each k is one day later.
void saveGroup(MeasurementDb &db, int k, const char *part)
{
    TTestSetting s;
    s.HS = 1;
    s.Num = 3;
    s.Time = DateToDays(2024, 3, 1 + k);
    TDataGroup values;
    values.Count = 3;
    for (int i = 1; i <= 3; ++i)
        values.Values[std::size_t(i)] = 500.0f + float(k * 3 + i);
    TGroupInfo info;
    info.Part = part;
    SaveReceipt receipt;
    // A failing QCOMPARE returns only from this helper; the failure is still recorded against the
    // test that called it.
    QCOMPARE(db.saveGroup(s, values, 3, info, DuplicateCheck::None, &receipt),
             MeasurementDb::SaveResult::Saved);
}

} // namespace

class TestWorkbookWindow : public QObject
{
    Q_OBJECT

private slots:
    void theBufferIsWrittenWithTheWindowsLimits();
    void theWindowsLanguageNamesAndTitles();
    void cancelWritesNothingAndAnEmptyBufferIsTold();
    void aTargetThatTakesNoWorkbookIsToldAndKeptAsItWas_data();
    void aTargetThatTakesNoWorkbookIsToldAndKeptAsItWas();
    void theBrowsersSelectedGroupsAreWrittenByTheirNumbers();
};

void TestWorkbookWindow::theBufferIsWrittenWithTheWindowsLimits()
{
    Fixture f;
    f.fill(4);
    // Limits in HV with the prompt on: the lot is judged, the run chart draws them.
    SetLimits(*f.state, {true, 570.0f, 545.0f, 1});
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    int dialogs = 0;
    QString name;
    answerFileDialog(f.dialogs, path, &dialogs, &name);
    f.window.show();
    f.window.activateWindow();
    // The shortcut is sent as a key press, which reaches the window's actions only while it is the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClick(&f.window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(dialogs, 1);
    QCOMPARE(name, QStringLiteral("dlgExportXlsx"));
    // No message box means the export ran without an error or a notice.
    QCOMPARE(f.dialogs.messages.size(), 0);
    // The status bar says where the groups went.
    QVERIFY2(f.window.statusText(1).startsWith(QStringLiteral("  The groups were written to %1")
                                                       .arg(QDir::toNativeSeparators(path))),
             qPrintable(f.window.statusText(1)));

    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    QCOMPARE(book.Properties.value("title").toString(), QStringLiteral("Groups of the buffer"));
    QCOMPARE(CompareWithCsv(book.Sheet["Readings"], bufferCsv(*f.state, TNameLanguage::English)),
             QString());
    const ReadSheet &statistics = book.Sheet["Statistics"];
    QCOMPARE(statistics.at(0, 0).Value, QStringLiteral("Statistics in HV"));
    QMap<QString, ReadCell> figures;
    // Rows 1 to 15 are mapped from their label to their value cell, so the checks below find each
    // figure by its label whatever its row.
    for (int row = 1; row < 16; ++row)
        figures.insert(statistics.at(row, 0).Value, statistics.at(row, 1));
    // The lot is built a second time from the same state, so that the workbook's figures can be
    // checked against it.
    const TLot lot = MakeBufferLot(*f.state);
    QCOMPARE(figures["Lower limit"].number(), 545.0);
    QCOMPARE(figures["Upper limit"].number(), 570.0);
    QCOMPARE(figures["Readings outside the limits"].number(),
             double(lot.Sections[0].Statistics.Outside));
    // Makes sure the count compared above is not a trivial zero.
    QVERIFY(lot.Sections[0].Statistics.Outside > 0);
    QCOMPARE(figures["Verdict"].Value,
             QString::fromStdString(English(LotVerdictText(lot.Sections[0]))));
    bool limitsDrawn = false;
    // If the sheet has several line charts, the last one decides.
    for (const QJsonValue &chart : statistics.Charts) {
        if (chart.toObject().value("kind") == "LineChart")
            limitsDrawn = chart.toObject().value("series").toArray().size() == 3;
    }
    QVERIFY(limitsDrawn);

    // The folder is remembered for the next export.
    int again = 0;
    QString start;
    // Captures by reference and rejects, so this second export writes nothing and only records the
    // folder the dialog opens in.
    f.dialogs.onExec = [&](QDialog &dialog) {
        ++again;
        if (auto *files = qobject_cast<QFileDialog *>(&dialog))
            start = files->directory().absolutePath();
        return int(QDialog::Rejected);
    };
    f.action("actExportXlsx")->trigger();
    QCOMPARE(again, 1);
    QCOMPARE(start, QDir(dir.path()).absolutePath());
}

void TestWorkbookWindow::theWindowsLanguageNamesAndTitles()
{
    // A fresh state is used here rather than the fixture's window, and the workbook is written
    // straight through WriteBufferWorkbook without a dialog.
    const ScopedChinese chinese(true);
    QVERIFY(chinese.ready());
    const auto state = std::make_unique<MainState>();
    InitMainState(*state);
    TDataGroup groupData;
    TDataGroup *group = &groupData;
    group->State = 1;
    group->Count = 2;
    group->Setting.HS = 1;
    group->Setting.Dir = 2;
    group->Setting.Time = DateToDays(2024, 3, 12);
    group->Values[1] = 550.0f;
    group->Values[2] = 560.0f;
    state->Buffer.Append(groupData, TGroupOrigin::Live);
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    QString error;
    QVERIFY2(WriteBufferWorkbook(*state, path, &error), qPrintable(error));
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    // The sheets' names and the readings' header stay; the names in the fields are those of
    // the window's CSV in Chinese.
    QCOMPARE(book.Sheets, QStringList({"Readings", "Groups", "Statistics"}));
    QCOMPARE(CompareWithCsv(book.Sheet["Readings"], bufferCsv(*state, TNameLanguage::Chinese)),
             QString());
    // Compared with the translation of "Group" in the WorkbookWriter context; the next line checks
    // that this translation differs from the English word, since with no Chinese loaded both
    // checks would otherwise pass on the English text.
    QCOMPARE(book.Sheet["Groups"].at(0, 0).Value,
             QCoreApplication::translate("WorkbookWriter", "Group"));
    QVERIFY(book.Sheet["Groups"].at(0, 0).Value != QLatin1String("Group"));
    QVERIFY(book.Properties.value("title").toString() != QLatin1String("Groups of the buffer"));
}

void TestWorkbookWindow::cancelWritesNothingAndAnEmptyBufferIsTold()
{
    Fixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    int dialogs = 0;
    answerFileDialog(f.dialogs, path, &dialogs);
    // Nothing in the buffer: told, no file dialog.
    QCOMPARE(ExportBufferWorkbook(f.dialogs, *f.state, &f.window), QString());
    QCOMPARE(dialogs, 0);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Export Excel workbook"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("There are no groups in the buffer to export."));

    f.fill(2);
    // Re-armed to cancel; the dialog counter carries on from the first part of the test.
    answerFileDialog(f.dialogs, path, &dialogs, nullptr, QDialog::Rejected);
    f.action("actExportXlsx")->trigger();
    QCOMPARE(dialogs, 1);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestWorkbookWindow::aTargetThatTakesNoWorkbookIsToldAndKeptAsItWas_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO") << "fifo"
                            << "only into a file";
    QTest::newRow("/dev/full") << "/dev/full"
                               << "only into a file";
    QTest::newRow("a folder") << "folder"
                              << "Is a directory";
    QTest::newRow("a missing folder") << "missing"
                                      << "No such file or directory";
}

void TestWorkbookWindow::aTargetThatTakesNoWorkbookIsToldAndKeptAsItWas()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    Fixture f;
    f.fill(2);
    QTemporaryDir dir;
    std::unique_ptr<FifoWithReader> fifo;
    QString path = target;
    // S_IFCHR is the kind expected for the /dev/full row, the only row that keeps the path as
    // given.
    unsigned kind = S_IFCHR;
    if (target == "fifo") {
        fifo = std::make_unique<FifoWithReader>(dir.filePath("pipe.xlsx"));
        QVERIFY(fifo->isValid());
        path = fifo->path();
        kind = S_IFIFO;
    } else if (target == "folder") {
        path = dir.filePath("folder.xlsx");
        QVERIFY(QDir(dir.path()).mkdir("folder.xlsx"));
        kind = S_IFDIR;
    } else if (target == "missing") {
        path = dir.filePath("no folder/groups.xlsx");
        // Kind 0 is expected here: the path has to stay absent, because its folder is never made.
        kind = 0;
    }
    QString told;
    QVERIFY(!WriteBufferWorkbook(*f.state, path, &told));
    QVERIFY2(
            told.startsWith(QStringLiteral("The groups could not be written to %1.\r\n").arg(path)),
            qPrintable(told));
    QVERIFY2(told.contains(reason), qPrintable(told));
    // The target still has the kind it had before the write, so a FIFO, a device or a folder is
    // never turned into a file.
    QCOMPARE(FileKind(path), kind);
    if (fifo)
        QCOMPARE(fifo->read(), QByteArray());
    // Nothing left beside it.
    QStringList left
            = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The target itself is taken out of the listing, so any other entry left in the folder fails
    // the check.
    left.removeAll("pipe.xlsx");
    left.removeAll("folder.xlsx");
    QCOMPARE(left, QStringList());

    // Through the menu: the same words in an error box. (The file dialog gives a name without
    // its suffix one, so /dev/full is not chosen there.)
    if (!path.endsWith(QLatin1String(".xlsx")))
        return;
    int dialogs = 0;
    answerFileDialog(f.dialogs, path, &dialogs);
    f.action("actExportXlsx")->trigger();
    // Exactly one message, so the failure is told once.
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].icon, DialogHost::Icon::Error);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("ERROR"));
    QVERIFY2(f.dialogs.messages[0].text.contains(reason), qPrintable(f.dialogs.messages[0].text));
}

void TestWorkbookWindow::theBrowsersSelectedGroupsAreWrittenByTheirNumbers()
{
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("QV.mdb"));
    {
        MeasurementDb db(dbPath);
        QVERIFY(db.open() == MeasurementDb::OpenResult::Created);
        saveGroup(db, 0, "4711-B");
        saveGroup(db, 1, "0815");
        saveGroup(db, 2, "4711-C");
    }
    MeasurementDb store(dbPath);
    MainState state;
    InitMainState(state);
    FakeDialogHost host;
    const QString path = dir.filePath(QStringLiteral("selected.xlsx"));
    int files = 0;
    // One handler serves both the browser and the file dialog the browser's button opens from
    // inside its own run.
    host.onExec = [&](QDialog &dialog) {
        if (auto *chooser = qobject_cast<QFileDialog *>(&dialog)) {
            ++files;
            chooser->selectFile(path);
            return int(QDialog::Accepted);
        }
        if (!qobject_cast<TfrmTHDB *>(&dialog))
            return int(QDialog::Rejected);
        auto *grid = dialog.findChild<QTableView *>();
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("btnExportXlsx"));
        // QVERIFY and QCOMPARE return void, which the int-returning handler cannot do, so they sit
        // in a lambda called on the spot.
        [&] {
            QVERIFY(grid && button);
            QVERIFY(button->isEnabled());
            QCOMPARE(button->text(), QStringLiteral("Export Excel..."));
            // Its text whole, in the row of buttons, none overlapping.
            QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
            for (const char *other : {"btnQuit", "btnLoad", "btnLotReport", "btnDelete"}) {
                const QWidget *b = dialog.findChild<QPushButton *>(QLatin1String(other));
                QCOMPARE(b->y(), button->y());
                QVERIFY2(!b->geometry().intersects(button->geometry()), other);
                QVERIFY(b->geometry().right() < dialog.width());
            }
        }();
        // Rows 0 and 2, whatever keys an earlier test left held.
        grid->selectionModel()->select(grid->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect
                                               | QItemSelectionModel::Rows);
        grid->selectionModel()->select(grid->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The click runs the file dialog through the same handler, which answers with path.
        button->click();
        // Rejecting the browser makes RunDatabaseBrowser return false, and no group is loaded.
        return int(QDialog::Rejected);
    };
    QVERIFY(!RunDatabaseBrowser(host, state, store, nullptr));
    // The buffer is left alone.
    QCOMPARE(state.Buffer.Count(), uint16_t(0));
    QCOMPARE(files, 1);
    QCOMPARE(host.messages.size(), 0);
    const ReadWorkbook book = ReadBackWorkbook(path);
    QVERIFY2(book.Read, qPrintable(book.Error));
    const ReadSheet &groups = book.Sheet["Groups"];
    // A header and the two selected groups.
    QCOMPARE(groups.Rows.size(), 3);
    // Rows 0 and 2 of the grid carry the database numbers 1 and 3, and column 13 holds their
    // parts.
    QCOMPARE(groups.at(1, 0).number(), 1.0);
    QCOMPARE(groups.at(1, 13).Value, QStringLiteral("4711-B"));
    QCOMPARE(groups.at(2, 0).number(), 3.0);
    QCOMPARE(groups.at(2, 13).Value, QStringLiteral("4711-C"));
    // One header row plus two groups of three readings each.
    QCOMPARE(book.Sheet["Readings"].Rows.size(), 1 + 6);
    QVERIFY2(book.Properties.value("title").toString().contains(QDir::toNativeSeparators(dbPath)),
             qPrintable(book.Properties.value("title").toString()));
}

// QTEST_MAIN rather than the GUI-less form, because the window and the browser need a widget
// application.
QTEST_MAIN(TestWorkbookWindow)
#include "tst_workbookwindow.moc"
