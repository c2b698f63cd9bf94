// SPDX-License-Identifier: GPL-3.0-or-later
// The lot report and the statistics in the window: File > Lot report..., File > Lab header...
// and View > Statistics..., as the operator meets them.

#include <DatabaseBrowser.h>
#include <LabHeaderDialog.h>
#include <LotCharts.h>
#include <LotReportCommand.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <StatisticsView.h>
#include <WindowRun.h>

#include <CurrentGroup.h>
#include <CurveSet.h>
#include <DateTime.h>

#include "fakes/FakeDialogHost.h"
#include "fakes/LinkRig.h"
#include "fakes/ScopedChinese.h"
#include "fakes/ScratchSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Colours of the charts, restated: the histogram's bars and the limits.
const QColor kBarFill(150, 180, 215);
// The pixel counts below match these within 8 per channel, so they must follow the charts' own
// colours: a drifted colour makes every count fall to zero.
const QColor kLimitColour(200, 0, 0);

namespace {

// The main window on fake port, timer and dialogs.
struct Fixture
{
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost dialogs;
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    MeasurementDb store {QStringLiteral("/nonexistent/QV.mdb")};
    ScratchSettings scratch;
    // Members are built in the order declared, so `run` must come after everything it takes by
    // reference, and `window` after `run`, which it reads.
    WindowRun run {*state, dialogs, port, timer, store, scratch.settings};
    TfrmMain &window = run.window();

    // n groups of 10 readings in HV (probe D, Steel), group 1 on show. Every fourth group in
    // HL when `twoScales`.
    void fill(int n, bool twoScales = false)
    {
        for (int i = 0; i < n; ++i) {
            TDataGroup groupData;
            TDataGroup *group = &groupData;
            // The number the new group will get in the buffer, counted from 1, so a second call to
            // fill carries on the numbering and the pattern of scales, times and readings.
            const int g = state->Buffer.Count() + 1;
            group->State = 1;
            group->Count = 10;
            group->Setting.Num = 10;
            // HS 1 is HV and 0 is HL. With `twoScales`, groups 4, 8, 12 and so on are in HL: of 40
            // groups, 10 in HL and 30 in HV, as the statistics view tests expect.
            group->Setting.HS = twoScales && g % 4 == 0 ? 0 : 1;
            // Integer division puts groups 0 to 4 by number on one day and each next five on the
            // next: group 1 falls on the day given, group 5 on the day after.
            group->Setting.Time = DateToDays(2024, 3, 12) + g / 5;
            for (int k = 1; k <= 10; ++k)
                group->Values[std::size_t(k)] = 540.0f + float((g * 7 + k * 13) % 41);
            state->Buffer.Append(groupData, TGroupOrigin::Live);
        }
        // The window learns of the new groups only through these calls. Without EnableCommands the
        // lot report and statistics actions stay disabled, which the first test relies on.
        state->Buffer.PutOnShow(1);
        window.ShowCurGroup();
        window.EnableCommands();
        window.UpdateGroupCounters();
    }

    QAction *action(const char *name) const
    {
        // Actions are found by object name; a name not in the window gives null, so callers check
        // before use.
        return window.findChild<QAction *>(QLatin1String(name));
    }
};

// How many pixels of an image have a colour (within a little, for antialiased edges).
int pixelsOf(const QImage &image, const QColor &colour)
{
    // Every pixel is visited, so the count scales with the grabbed image's area; a tolerance of 8
    // per channel, inclusive, catches antialiased edges without mixing the bar and limit colours.
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= 8 && qAbs(c.green() - colour.green()) <= 8
                && qAbs(c.blue() - colour.blue()) <= 8)
                ++n;
        }
    }
    return n;
}

// The text of a PDF as pdftotext reads it.
QString pdfText(const QString &path)
{
    QProcess process;
    // "-raw" keeps the text in the PDF's content-stream order and "-" sends it to standard output
    // instead of a file.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    // A marker text instead of an empty string, so a failed or stalled run of up to 30 seconds
    // shows up in the compared text rather than passing a check that something is absent.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool havePdfToText()
{
    // The PDF tests call this first and skip themselves when the tool is not on the PATH.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Answers the report preview as the operator saving it as PDF into path does; other dialogs
// are handed to `other`.
std::function<int(QDialog &)> savePreviewAsPdf(const QString &path, int &previews,
                                               std::function<int(QDialog &)> other = {})
{
    // `previews` is captured by reference, so the caller's counter must outlive the callback;
    // `path` and `other` are copied.
    return [path, &previews, other](QDialog &dialog) {
        // The file prompt of the save is answered by choosing `path` and accepting, as the
        // operator would.
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
            // Each preview is counted and saved through its own action; rejecting it afterwards
            // closes it as if dismissed, so the run goes on.
            ++previews;
            if (QAction *save = preview->findChild<QAction *>(QStringLiteral("actSaveReportPdf")))
                save->trigger();
            return int(QDialog::Rejected);
        }
        // Any other dialog goes to `other` when one was given, else it is dismissed.
        return other ? other(dialog) : int(QDialog::Rejected);
    };
}

// Saves a group with identification into db: n readings of 500 + k in HV (probe D, Steel).
void saveIdentified(MeasurementDb &db, int k, const char *part, const char *lot)
{
    TTestSetting s;
    s.Dev = 0;
    s.Mat = 0;
    s.HS = 1;
    s.Num = 5;
    // Day 1 + k of March, so k = 0, 1 and 2 give three days in a row and the groups' dates differ.
    s.Time = DateToDays(2024, 3, 1 + k);
    TDataGroup values;
    values.Count = 5;
    for (int i = 1; i <= 5; ++i)
        values.Values[std::size_t(i)] = 500.0f + float(k * 5 + i);
    TGroupInfo info;
    info.Part = part;
    info.Lot = lot;
    SaveReceipt receipt;
    // A failing QCOMPARE returns from this helper only; the calling test goes on with one group
    // fewer. No duplicate check, so saves of like groups are all kept.
    QCOMPARE(db.saveGroup(s, values, 5, info, DuplicateCheck::None, &receipt),
             MeasurementDb::SaveResult::Saved);
}

} // namespace

// Each slot builds its own fixture or host, so nothing carries from one test to the next except
// what is written to files.
class TestLotWindow : public QObject
{
    Q_OBJECT

private slots:
    void lotReportAndStatisticsActWhenPrintCan();
    void lotReportOfTheBufferOpensThePreviewWithEveryPage();
    void aMissingLogoIsToldOnceAndTheReportGoesOn();
    void aLotWithoutGroupsIsToldAndNothingOpens();
    void theBuffersIdentificationIsPrintedOnceWhenSharedElsePerGroup();
    void theBrowsersSelectedGroupsAreReportedAsALot();
    void labHeaderIsEditedAndKeptBetweenRuns();
    void labHeaderChoosesItsLogoThroughTheHost();

    void statisticsViewDrawsHistogramAndRunChartPerScale();
    void statisticsViewMarksTheLimitsForOneScale();
    void statisticsViewJudgesOnlyTheSectionInTheLimitsScale();
    void statisticsSummaryBreaksOnlyBetweenItsFigures_data();
    void statisticsSummaryBreaksOnlyBetweenItsFigures();
};

void TestLotWindow::lotReportAndStatisticsActWhenPrintCan()
{
    Fixture f;
    QAction *report = f.action("actLotReport");
    QAction *statistics = f.action("actStatistics");
    QVERIFY(report && statistics && f.action("actLabHeader"));
    // Nothing in the buffer yet; the lab header can be edited any time.
    QVERIFY(!report->isEnabled());
    QVERIFY(!statistics->isEnabled());
    QVERIFY(f.action("actLabHeader")->isEnabled());
    int opened = 0;
    // Counts every dialog opened; the comma expression bumps the count and then dismisses it.
    f.dialogs.onExec = [&opened](QDialog &) {
        return ++opened, int(QDialog::Rejected);
    };
    // The slots are called directly, past the disabled actions, so they must themselves refuse to
    // open anything on an empty buffer.
    f.window.lotReport();
    f.window.showStatistics();
    QCOMPARE(opened, 0);

    f.fill(3);
    QVERIFY(report->isEnabled());
    QVERIFY(statistics->isEnabled());
    // While a link task runs the buffer may be filling: neither acts.
    f.window.DisableCommands();
    QVERIFY(!report->isEnabled());
    QVERIFY(!statistics->isEnabled());
    f.window.EnableCommands();
    QVERIFY(report->isEnabled());
}

void TestLotWindow::lotReportOfTheBufferOpensThePreviewWithEveryPage()
{
    Fixture f;
    // 60 groups with every fourth in HL: 15 in HL, 45 in HV, two sections and more than one page.
    f.fill(60, true);
    // Written before the report is triggered, as the window reads the header from the settings
    // when it builds the report.
    WriteLabHeader(f.scratch.settings,
                   {QStringLiteral("Materials Testing Laboratory Nord"), {}, {}, {}, {}});
    const TLot lot = MakeBufferLot(*f.state);
    LotReportInput input;
    input.Lot = &lot;
    input.Curves = &BuiltInCurves();
    input.Header.LabName = QStringLiteral("Materials Testing Laboratory Nord");
    // The page count is laid out here independently, from an input built like the window's, so the
    // preview must show exactly that many.
    const std::size_t expectedPages = LayoutLotReport(input).size();
    QVERIFY(expectedPages > 1);

    int previews = 0;
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
        if (!preview)
            return int(QDialog::Rejected);
        ++previews;
        auto *widget = preview->findChild<QPrintPreviewWidget *>();
        // QVERIFY and QCOMPARE return void on failure, while this callback must return int; the
        // lambda called at once gives them a function to return from.
        [&] {
            QVERIFY(widget);
            // The preview lays its pages out only when asked; updating first makes the count real.
            widget->updatePreview();
            QCOMPARE(widget->pageCount(), int(expectedPages));
            QVERIFY(preview->findChild<QAction *>(QStringLiteral("actSaveReportPdf")));
        }();
        return int(QDialog::Rejected);
    };
    f.action("actLotReport")->trigger();
    QCOMPARE(previews, 1);
    // No message at all: a report without a logo must not warn.
    QCOMPARE(f.dialogs.messages.size(), 0);
}

void TestLotWindow::aMissingLogoIsToldOnceAndTheReportGoesOn()
{
    Fixture f;
    f.fill(2);
    LabHeader header;
    // Only the logo is set, to a file that cannot exist; the other header fields stay empty.
    header.LogoFile = QStringLiteral("/nonexistent/logo.png");
    WriteLabHeader(f.scratch.settings, header);
    int previews = 0;
    f.dialogs.onExec = [&previews](QDialog &dialog) {
        previews += qobject_cast<QPrintPreviewDialog *>(&dialog) ? 1 : 0;
        return int(QDialog::Rejected);
    };
    f.window.lotReport();
    QCOMPARE(previews, 1);
    // One warning naming the file, and the preview still opens after it.
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].icon, DialogHost::Icon::Warning);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Lot Report"));
    QVERIFY2(f.dialogs.messages[0].text.contains(QStringLiteral("/nonexistent/logo.png")),
             qPrintable(f.dialogs.messages[0].text));
}

void TestLotWindow::aLotWithoutGroupsIsToldAndNothingOpens()
{
    FakeDialogHost host;
    int opened = 0;
    host.onExec = [&opened](QDialog &) {
        return ++opened, int(QDialog::Rejected);
    };
    // No groups: both runners are called with the host alone, without a window.
    const TLot empty = MakeLot({}, BuiltInCurves(), {});
    RunLotReport(host, empty, {}, {}, BuiltInCurves(), nullptr);
    RunStatisticsView(host, empty, nullptr);
    QCOMPARE(opened, 0);
    // The report's message comes first, then the statistics view's, in the order they were called.
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].text, QStringLiteral("There are no groups to report."));
    QCOMPARE(host.messages[1].text, QStringLiteral("There are no groups in the buffer."));
}

void TestLotWindow::theBuffersIdentificationIsPrintedOnceWhenSharedElsePerGroup()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    Fixture f;
    f.fill(3);
    for (uint16_t n = 1; n <= 3; ++n) {
        TGroupInfo info;
        info.Part = "4711-B";
        // "H223" plus the group number: lots H2231, H2232 and H2233, with the part the same for
        // all three.
        info.Lot = "H223" + std::to_string(n);
        f.state->Buffer.MarkSaved(n, info);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lot.pdf"));
    int previews = 0;
    f.dialogs.onExec = savePreviewAsPdf(path, previews);
    f.action("actLotReport")->trigger();
    QCOMPARE(previews, 1);
    QCOMPARE(f.dialogs.messages.size(), 0);
    const QString text = pdfText(path);
    // The part every group shares once, in the header; the lots per group.
    QCOMPARE(text.count(QStringLiteral("Part: 4711-B")), 1);
    for (const char *lot : {"Lot: H2231", "Lot: H2232", "Lot: H2233"})
        QVERIFY2(text.count(QLatin1String(lot)) == 1, qPrintable(text));
}

void TestLotWindow::theBrowsersSelectedGroupsAreReportedAsALot()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QStringLiteral("QV.mdb"));
    {
        MeasurementDb db(dbPath);
        // The directory is fresh, so the file must be newly created.
        QVERIFY(db.open() == MeasurementDb::OpenResult::Created);
        saveIdentified(db, 0, "4711-B", "H1");
        // The middle group has another part and lot, so its absence from the report shows that
        // only the selection was reported.
        saveIdentified(db, 1, "0815", "H2");
        saveIdentified(db, 2, "4711-B", "H3");
    }
    MeasurementDb store(dbPath);
    MainState state;
    InitMainState(state);
    FakeDialogHost host;
    const QString path = dir.filePath(QStringLiteral("lot.pdf"));
    int previews = 0;
    host.onExec = savePreviewAsPdf(path, previews, [](QDialog &dialog) {
        if (!qobject_cast<TfrmTHDB *>(&dialog))
            return int(QDialog::Rejected);
        auto *grid = dialog.findChild<QTableView *>();
        auto *report = dialog.findChild<QPushButton *>(QStringLiteral("btnLotReport"));
        [&] {
            QVERIFY(grid && report);
            QVERIFY(report->isEnabled());
            QCOMPARE(report->text(), QStringLiteral("Lot Report..."));
            // Its text whole, in a row with the other buttons, none overlapping.
            QVERIFY(report->fontMetrics().horizontalAdvance(report->text()) < report->width());
            for (const char *other : {"btnQuit", "btnLoad", "btnDelete"}) {
                const QWidget *button = dialog.findChild<QPushButton *>(QLatin1String(other));
                QCOMPARE(button->y(), report->y());
                QVERIFY2(!button->geometry().intersects(report->geometry()), other);
            }
        }();
        // Rows 0 and 2: the groups of part 4711-B.
        grid->selectRow(0);
        grid->selectionModel()->select(grid->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The report opens its preview through the same host, inside this callback, where
        // savePreviewAsPdf writes the PDF.
        report->click();
        return int(QDialog::Rejected);
    });
    LabHeader header;
    header.LabName = QStringLiteral("Materials Testing Laboratory Nord");
    // The return value tells whether groups were appended to the buffer; a report must leave it
    // empty.
    const bool appended = RunDatabaseBrowser(host, state, store, nullptr, header);
    // The report leaves the buffer alone.
    QVERIFY(!appended);
    QCOMPARE(state.Buffer.Count(), uint16_t(0));
    QCOMPARE(previews, 1);
    QCOMPARE(host.messages.size(), 0);
    const QString text = pdfText(path);
    QVERIFY2(text.contains(QStringLiteral("Materials Testing Laboratory Nord")), qPrintable(text));
    // Two groups, numbered by their number in the database, the part they share once.
    QVERIFY2(text.contains(QStringLiteral("Groups: 2")), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("Part: 4711-B")), 1);
    QVERIFY2(text.contains(QStringLiteral("Lot: H1")) && text.contains(QStringLiteral("Lot: H3")),
             qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("0815")) && !text.contains(QStringLiteral("Lot: H2")),
             qPrintable(text));
    // Groups keep their database number: the third group saved is printed as Group 3, not by its
    // place in the lot.
    QVERIFY2(text.contains(QStringLiteral("Group 3")), qPrintable(text));
}

void TestLotWindow::labHeaderIsEditedAndKeptBetweenRuns()
{
    Fixture f;
    f.dialogs.onExec = [](QDialog &dialog) {
        if (dialog.objectName() != QLatin1String("frmLabHeader"))
            return int(QDialog::Rejected);
        auto set = [&dialog](const char *name, const char *text) {
            dialog.findChild<QLineEdit *>(QLatin1String(name))->setText(QLatin1String(text));
        };
        set("edtName", "Materials Testing Laboratory Nord");
        set("edtAddress1", "Hafenstrasse 12");
        set("edtAddress3", "  Tel. +49 40 1234567 ");
        set("edtTitle", "Inspection Report");
        set("edtProcedure", "ISO 16859-1");
        // Clicking OK ends the dialog; its result is returned so the callback answers as exec
        // would.
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    };
    f.action("actLabHeader")->trigger();
    QCOMPARE(f.dialogs.messages.size(), 0);

    // The next run reads it back; quorval-cli reads the same file without writing it.
    const SettingsStore next(f.scratch.settings.filePath(), SettingsStore::Access::ReadOnly);
    const LabHeader header = ReadLabHeader(next);
    QCOMPARE(header.LabName, QStringLiteral("Materials Testing Laboratory Nord"));
    QCOMPARE(header.Address, (QStringList {"Hafenstrasse 12", "", "Tel. +49 40 1234567"}));
    QCOMPARE(header.Title, QStringLiteral("Inspection Report"));
    QCOMPARE(header.Procedure, QStringLiteral("ISO 16859-1"));
    QCOMPARE(header.LogoFile, QString());

    // The dialog opens with what is kept; Cancel changes nothing.
    f.dialogs.onExec = [](QDialog &dialog) {
        // The lambda gives QCOMPARE a void function to return from inside this int callback.
        [&] {
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edtTitle"))->text(),
                     QStringLiteral("Inspection Report"));
        }();
        dialog.findChild<QLineEdit *>(QStringLiteral("edtTitle"))->setText(QStringLiteral("x"));
        return int(QDialog::Rejected);
    };
    f.action("actLabHeader")->trigger();
    // The title was changed in the dialog, but Cancel keeps the stored one.
    QCOMPARE(ReadLabHeader(f.scratch.settings).Title, QStringLiteral("Inspection Report"));
}

void TestLotWindow::labHeaderChoosesItsLogoThroughTheHost()
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    // A small solid image saved as PNG, so the chosen logo is a real image file.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(logo));
    // A PNG name over plain text, so only the contents tell it is not an image.
    const QString notAnImage = dir.filePath(QStringLiteral("notes.png"));
    {
        QFile file(notAnImage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }

    FakeDialogHost host;
    QString chosen = logo;
    host.onExec = [&chosen](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            // `chosen` is captured by reference, so the next file prompt picks whatever it holds
            // by then.
            files->selectFile(chosen);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    TfrmLabHeader dialog(host, {});
    // The logo button asks for the file through the host, which answers with `chosen`.
    dialog.findChild<QPushButton *>(QStringLiteral("btnLogo"))->click();
    QCOMPARE(dialog.header().LogoFile, logo);
    dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // A real image is taken without any message.
    QCOMPARE(host.messages.size(), 0);

    // A file that is not an image is told when OK takes it, and kept all the same.
    chosen = notAnImage;
    TfrmLabHeader again(host, {});
    again.findChild<QPushButton *>(QStringLiteral("btnLogo"))->click();
    again.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(again.header().LogoFile, notAnImage);
    // One message in all: the valid logo earlier gave none, so this warning is the text file's.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, DialogHost::Icon::Warning);
}

void TestLotWindow::statisticsViewDrawsHistogramAndRunChartPerScale()
{
    Fixture f;
    // 40 groups, 10 in HL and 30 in HV, so the list must offer two sections.
    f.fill(40, true);
    QString opened;
    QStringList scales;
    QStringList summaries;
    int bars = 0;
    int limitPixels = -1;
    f.dialogs.onExec = [&](QDialog &dialog) {
        opened = dialog.objectName();
        auto *view = qobject_cast<TfrmStatistics *>(&dialog);
        if (!view)
            return int(QDialog::Rejected);
        // Shown first, so the labels and charts have their real sizes before they are read and
        // grabbed.
        view->show();
        auto *list = view->findChild<QComboBox *>(QStringLiteral("cbScale"));
        for (int i = 0; i < list->count(); ++i) {
            scales << list->itemText(i);
            // Choosing an entry switches the section on show; its summary is read after each
            // switch.
            list->setCurrentIndex(i);
            summaries << view->findChild<QLabel *>(QStringLiteral("lblSummary"))->text();
        }
        // What the chart shows, as painted: the bars of the section on show.
        const QImage painted = view->charts()->grab().toImage();
        bars = pixelsOf(painted, kBarFill);
        limitPixels = pixelsOf(painted, kLimitColour);
        view->hide();
        return int(QDialog::Accepted);
    };
    f.action("actStatistics")->trigger();
    QCOMPARE(opened, QStringLiteral("frmStatistics"));
    // Per scale, never mixed: 10 groups in HL, 30 in HV.
    QCOMPARE(scales, (QStringList {"HL, 10 groups", "HV, 30 groups"}));
    QVERIFY2(summaries.value(0).startsWith(QStringLiteral("Groups: 10    Readings: 100")),
             qPrintable(summaries.value(0)));
    QVERIFY2(summaries.value(1).startsWith(QStringLiteral("Groups: 30    Readings: 300")),
             qPrintable(summaries.value(1)));
    QVERIFY2(summaries.value(1).endsWith(QStringLiteral("Verdict: no limits applied")),
             qPrintable(summaries.value(1)));
    QVERIFY2(bars > 2000, qPrintable(QString::number(bars)));
    // No limits: none drawn.
    QCOMPARE(limitPixels, 0);
}

void TestLotWindow::statisticsViewMarksTheLimitsForOneScale()
{
    Fixture f;
    f.fill(20);
    // On, upper 300, lower 270, in HV (scale 1), the scale of every group here.
    SetLimits(*f.state, {true, 300.0f, 270.0f, 1}); // in HV, the groups' scale
    TLot lot = MakeBufferLot(*f.state);
    QCOMPARE(int(lot.Sections.size()), 1);
    // Read before the lot is moved into the view, after which `lot` must not be used.
    const int outside = lot.Sections[0].Statistics.Outside;
    TfrmStatistics view(std::move(lot));
    view.show();
    // Waiting for the window to be exposed gives it its real size before the charts are grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("lblLimits"))->text(),
             QStringLiteral("Limits: 270.0 to 300.0 HV"));
    QVERIFY(view.summaryText().contains(
            QStringLiteral("Readings outside the limits: %1").arg(outside)));
    const QImage painted = view.charts()->grab().toImage();
    QVERIFY(pixelsOf(painted, kBarFill) > 2000);
    // Two dashed limit lines across the histogram, the upper one across the run chart (the
    // lower lies below its axis, and says so), red dots for the groups outside: without limits
    // there is no red at all.
    QVERIFY2(pixelsOf(painted, kLimitColour) > 200,
             qPrintable(QString::number(pixelsOf(painted, kLimitColour))));
    // The charts are laid out again for a new size.
    const double before = view.charts()->page().Width;
    view.resize(view.width() + 100, view.height());
    // Processes pending events so the resize reaches the view before the page is read again; the
    // page width must grow by exactly the 100 pixels added.
    QTest::qWait(0);
    QCOMPARE(view.charts()->page().Width, before + 100);
}

void TestLotWindow::statisticsViewJudgesOnlyTheSectionInTheLimitsScale()
{
    // 10 groups in HL and 30 in HV; limits set with group 1 (HV) on show are in HV.
    Fixture f;
    f.fill(40, true);
    f.dialogs.onExec = [](QDialog &dialog) {
        // The limit dialog is driven by hand: prompt on, 300 and 270 typed, then OK, whose result
        // is returned as exec would.
        dialog.findChild<QAbstractButton *>(QStringLiteral("chkLimit"))->click();
        dialog.findChild<QLineEdit *>(QStringLiteral("edtHi"))->setText(QStringLiteral("300"));
        dialog.findChild<QLineEdit *>(QStringLiteral("edtLo"))->setText(QStringLiteral("270"));
        dialog.findChild<QAbstractButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    };
    f.window.findChild<QAbstractButton *>(QStringLiteral("btnLimit"))->click();
    // The limits only count for the view if the window turned them on.
    QVERIFY(f.state->LimitOn);

    // The HV readings outside 270..300 as printed, counted here from what the window shows.
    int outsideHV = 0;
    for (int g = 1; g <= f.state->Buffer.Count(); ++g) {
        const TDataGroup shown
                = MakeShownGroup(f.state->Buffer.Group(std::size_t(g)), BuiltInCurves());
        // Only the HV section is judged; HL groups are skipped.
        if (shown.Setting.HS != 1)
            continue;
        for (int k = 1; k <= shown.Count; ++k)
            outsideHV += OutsideLimits(shown.Values[std::size_t(k)], 270.0f, 300.0f) ? 1 : 0;
    }
    QVERIFY(outsideHV > 0);

    QString limits;
    QStringList summaries;
    QList<int> limitPixels;
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto *view = qobject_cast<TfrmStatistics *>(&dialog);
        if (!view)
            return int(QDialog::Rejected);
        view->show();
        limits = view->findChild<QLabel *>(QStringLiteral("lblLimits"))->text();
        auto *list = view->findChild<QComboBox *>(QStringLiteral("cbScale"));
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            summaries << view->findChild<QLabel *>(QStringLiteral("lblSummary"))->text();
            // A grab per section, as limits must be drawn only where they judge.
            limitPixels << pixelsOf(view->charts()->grab().toImage(), kLimitColour);
        }
        view->hide();
        return int(QDialog::Accepted);
    };
    f.action("actStatistics")->trigger();
    QCOMPARE(limits, QStringLiteral("Limits: 270.0 to 300.0 HV"));
    QCOMPARE(summaries.size(), 2);
    // HL (540 to 580 HL, all far outside 270..300): not judged, no limit drawn.
    QVERIFY2(!summaries[0].contains(QStringLiteral("outside")), qPrintable(summaries[0]));
    QVERIFY2(summaries[0].endsWith(QStringLiteral("Verdict: no limits applied")),
             qPrintable(summaries[0]));
    QCOMPARE(limitPixels[0], 0);
    // HV: judged, its readings outside counted, the limits drawn.
    QVERIFY2(
            summaries[1].contains(QStringLiteral("Readings outside the limits: %1").arg(outsideHV)),
            qPrintable(summaries[1]));
    QVERIFY2(summaries[1].endsWith(
                     QStringLiteral("Verdict: fail: %1 readings outside").arg(outsideHV)),
             qPrintable(summaries[1]));
    QVERIFY(limitPixels[1] > 200);
}

void TestLotWindow::statisticsSummaryBreaksOnlyBetweenItsFigures_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<int>("width");
    // Two widths per language: 820 and 560 pixels, the narrower one forcing the summary onto more
    // lines.
    QTest::newRow("English, wide") << false << 820;
    QTest::newRow("English, narrow") << false << 560;
    QTest::newRow("Chinese, wide") << true << 820;
    QTest::newRow("Chinese, narrow") << true << 560;
}

void TestLotWindow::statisticsSummaryBreaksOnlyBetweenItsFigures()
{
    QFETCH(bool, chinese);
    QFETCH(int, width);
    // Switches the interface language for this test only and restores it when `language` leaves
    // scope.
    const ScopedChinese language(chinese);
    QVERIFY(language.ready());
    Fixture f;
    f.fill(20);
    SetLimits(*f.state, {true, 300.0f, 270.0f, 1});
    TfrmStatistics view(MakeBufferLot(*f.state));
    view.resize(width, 640);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const auto *label = view.findChild<QLabel *>(QStringLiteral("lblSummary"));
    // Word wrap is off, so every line break comes from the view itself, which must place them
    // between figures.
    QVERIFY(label && !label->wordWrap());
    // Every line as drawn fits the label, measured, and holds whole figures, in order.
    const QFontMetrics metrics = label->fontMetrics();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QStringList figures;
    for (const QString &line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 (%2 of %3)")
                                    .arg(line)
                                    .arg(metrics.horizontalAdvance(line))
                                    .arg(label->contentsRect().width())));
        // Figures on a line are parted by four spaces, so splitting on them gives back the
        // figures.
        figures << line.split(QStringLiteral("    "));
    }
    // Joined again, the lines give the view's own list of figures in order, so no figure was split
    // or dropped by a break.
    QCOMPARE(figures, view.summaryParts());
    QVERIFY(figures.size() >= 8);
    // The lines are all there is to see.
    QVERIFY(label->height() >= int(lines.size()) * metrics.height());
}

// Unlike the statistics test, this one needs a full application object, as it creates widgets and
// grabs their painting.
QTEST_MAIN(TestLotWindow)
#include "tst_lotwindow.moc"
