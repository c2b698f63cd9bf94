// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeDialogHost.h"

#include <CurrentGroup.h>
#include <DateTime.h>
#include <MainState.h>
#include <ReportCommands.h>
#include <ReportLayout.h>
#include <ReportPainter.h>
#include <ReportPrinting.h>
#include <ReportVariables.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

// The print job's name: "Quorval Report" and ten blanks.
static const QString kJobName = QStringLiteral("Quorval Report          ");

namespace {

// A group on show as the window leaves it: three HL readings of steel, probe D, direction
// Down, five impacts, measured on 12 March 2024.
std::unique_ptr<MainState> stateWithGroup()
{
    // InitMainState runs before anything touches the state, so every test starts from the same
    // initialised window state and only the buffer differs.
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    // The group is filled through a pointer to the local value, and that local value is what goes
    // to Append.
    TDataGroup groupData;
    TDataGroup *group = &groupData;
    group->State = 1;
    group->Count = 3;
    // Setting.Num is the value the report prints after "Average:" on the time line (5 in the
    // expected lines), not the mean of the readings.
    group->Setting.Num = 5;
    group->Setting.Time = DateToDays(2024, 3, 12);
    // Values are indexed from 1 up to Count, matching the [1] [2] [3] labels the report prints.
    group->Values[1] = 512.3f;
    group->Values[2] = 498.7f;
    group->Values[3] = 505.1f;
    state->Buffer.Append(groupData, TGroupOrigin::Live);
    // PutOnShow takes the group's 1-based place in the buffer, and the tests pass 0 to leave
    // nothing on show.
    state->Buffer.PutOnShow(1);
    return state;
}

// The text of a PDF as pdftotext reads it, line by line in the order of the page. pdftotext
// guesses blanks from the gaps between glyphs, so each run of blanks reads as one: the
// padding itself is the layout test's business.
QString pdfText(const QString &path)
{
    QProcess process;
    // "-raw" keeps text in content-stream order and "-" sends it to standard output, so nothing is
    // written beside the PDF.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    // A timeout or nonzero exit returns a marker carrying pdftotext's stderr, so a comparison
    // fails and prints why instead of comparing against empty text.
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
                .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        lines.append(line.simplified());
    return lines.join(u'\n');
}

bool havePdfToText()
{
    // An empty path means pdftotext is not on PATH, and each test that reads text back then skips
    // instead of failing.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Runs the print preview of a group through a host that hands its dialog to `look` and closes
// it; how many previews were shown.
int previewsShown(const std::function<void(QPrintPreviewDialog *)> &look)
{
    auto state = stateWithGroup();
    int runs = 0;
    FakeDialogHost host;
    // The dialog is counted, and `look` is called only when it is the print preview; any other
    // dialog is just counted.
    host.onExec = [&](QDialog &dialog) {
        ++runs;
        if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog))
            look(preview);
        // Rejecting closes the preview without printing, so nothing reaches a real printer.
        return int(QDialog::Rejected);
    };
    RunPrintPreview(host, *state, nullptr);
    // The count lets callers assert that exactly one dialog appeared, so a stray file or message
    // dialog would show up as a count above one.
    return runs;
}

} // namespace

// Each private slot is one test case, and all of them write into the one temporary directory under
// distinct file names so they cannot overwrite each other.
class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void savedPdfReadsBackTitleConditionsValuesAndStatistics();
    void savedPdfReadsBackTheIdentificationUnderTheHeader();
    void savingTwiceWritesTheSameText();
    void aChineseReportReadsBackInChineseWithItsFontEmbedded();
    void savingWithoutAGroupOnShowWritesNothing();
    void savingWhereNoFileCanBeWrittenSaysWhy();

    void reportFontsAreFoundAndSizedInPoints();

    void previewIsTitledWithTheJobNameAndShowsOnePage();
    void previewOpensLargeWithThePageAsWideAsTheView();
    void previewDoesNothingWithoutAGroupOnShow();
    void previewSavesThePageItOpenedWithAsPdf();

    void exportAsksForAFileThroughTheHostAndWritesIt();
    void exportCancelledWritesNothing();
    void exportFailureIsToldThroughTheHost();

private:
    // It is created with the test object and removed with it, and every written PDF lives inside
    // it.
    QTemporaryDir m_dir;
};

void TestReportPdf::savedPdfReadsBackTitleConditionsValuesAndStatistics()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QVERIFY(m_dir.isValid());
    auto state = stateWithGroup();
    const QString path = m_dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    // On failure the error text SaveReportPdf filled in is shown as the reason.
    QVERIFY2(SaveReportPdf(*state, path, &error), qPrintable(error));

    // Title and page number, the three condition lines, the values, the statistics.
    const QString date = ReportDateText(DateToDays(2024, 3, 12));
    // The statistics follow from the three readings: the mean is 1516.1 / 3 = 505.37, shown as
    // 505.4, and the squared deviations sum to 92.59, so dividing by n − 1 = 2 gives √46.29 = 6.8
    // (dividing by 3 would give 5.6).
    const QStringList expected {
            QStringLiteral("Data Report Quorval for K4417 1 / 1"),
            QStringLiteral("Material: Steel Hardness system: HL"),
            QStringLiteral("Impact Dir.: Down Probe Type: D"),
            QStringLiteral("Time: %1 Average: 5").arg(date),
            QStringLiteral("[1] 512.3 [2] 498.7 [3] 505.1"),
            QStringLiteral("Average: 505.4 StdDev: 6.8 Maximum: 512.3 Minimum: 498.7"),
    };
    const QString text = pdfText(path);
    // Only the leading lines are compared, so anything the page prints below the statistics does
    // not affect this test.
    QCOMPARE(text.split(u'\n').mid(0, expected.size()), expected);
}

void TestReportPdf::savedPdfReadsBackTheIdentificationUnderTheHeader()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    auto state = stateWithGroup();
    // What was recorded beside the group on show when it was saved or loaded.
    TGroupInfo info;
    info.Part = "4711-B";
    info.Operator = "K. Müller";
    // The newline splits the note over two report lines, and only the first carries the "Note:"
    // label.
    info.Note = "ground\nbefore testing";
    // MarkSaved attaches the identification to group 1, the group on show.
    state->Buffer.MarkSaved(1, info);
    const QString path = m_dir.filePath(QStringLiteral("identified.pdf"));
    QString error;
    QVERIFY2(SaveReportPdf(*state, path, &error), qPrintable(error));
    const QStringList lines = pdfText(path).split(u'\n');
    // Skipping the title and the two condition lines, the six lines checked show the
    // identification sitting between the time line and the values.
    QCOMPARE(lines.mid(3, 6),
             QStringList({QStringLiteral("Time: %1 Average: 5")
                                  .arg(ReportDateText(DateToDays(2024, 3, 12))),
                          QStringLiteral("Part: 4711-B"), QString::fromUtf8("Operator: K. Müller"),
                          QStringLiteral("Note: ground"), QStringLiteral("before testing"),
                          QStringLiteral("[1] 512.3 [2] 498.7 [3] 505.1")}));
}

void TestReportPdf::savingTwiceWritesTheSameText()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    auto state = stateWithGroup();
    const QString first = m_dir.filePath(QStringLiteral("first.pdf"));
    const QString second = m_dir.filePath(QStringLiteral("second.pdf"));
    QVERIFY(SaveReportPdf(*state, first, nullptr));
    QVERIFY(SaveReportPdf(*state, second, nullptr));
    const QString text = pdfText(first);
    QCOMPARE(pdfText(second), text);
    // The readings appear exactly once, so the second save produced a fresh single page rather
    // than repeating the first one's content.
    QCOMPARE(text.count(QStringLiteral("[1] 512.3")), 1);
}

void TestReportPdf::aChineseReportReadsBackInChineseWithItsFontEmbedded()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    QTranslator chinese;
    QVERIFY(chinese.load(QStringLiteral(":/i18n/quorval_zh_CN.qm")));
    // The translator is global to the application, so it must be installed before the save to
    // affect the report's texts.
    QCoreApplication::installTranslator(&chinese);
    auto state = stateWithGroup();
    TGroupInfo info;
    info.Operator = "王工";
    state->Buffer.MarkSaved(1, info);
    const QString path = m_dir.filePath(QStringLiteral("chinese.pdf"));
    QString error;
    const bool saved = SaveReportPdf(*state, path, &error);
    // It is removed before the save's result is checked, so a failing check cannot leave the
    // remaining code and later tests translated.
    QCoreApplication::removeTranslator(&chinese);
    QVERIFY2(saved, qPrintable(error));
    const QString date = ReportDateText(DateToDays(2024, 3, 12));
    // The labels use full-width colons and the title keeps its Latin part, while numbers and the
    // bracketed indices stay as in the English report.
    const QStringList expected {
            QStringLiteral("数据报告 Quorval for K4417 1 / 1"),
            QStringLiteral("材料：钢和铸钢 硬度制：HL"),
            QStringLiteral("冲击方向：垂直向下 冲击装置：D"),
            QStringLiteral("时间：%1 平均次数：5").arg(date),
            QStringLiteral("操作员：王工"),
            QStringLiteral("[1] 512.3 [2] 498.7 [3] 505.1"),
            QStringLiteral("平均值：505.4 标准差：6.8 最大值：512.3 最小值：498.7"),
    };
    QCOMPARE(pdfText(path).split(u'\n').mid(0, expected.size()), expected);

    // The Chinese characters come from an embedded CJK font.
    QProcess fonts;
    // pdffonts prints one row per font used in the file, with whether it is embedded in the "emb"
    // column.
    fonts.start(QStringLiteral("pdffonts"), {path});
    QVERIFY(fonts.waitForFinished(20000));
    const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n');
    bool embedded = false;
    for (const QString &row : rows) {
        // Columns are counted from the end because the type column can hold blanks while the
        // object ID always takes two (number and generation); from the end, uni is −3, sub is −4
        // and emb is −5.
        const QStringList columns = row.simplified().split(u' ');
        // name type encoding emb sub uni object ID
        if (row.contains(QLatin1String("WenQuanYi")) && columns.size() >= 7)
            embedded = columns[columns.size() - 5] == QLatin1String("yes");
    }
    QVERIFY2(embedded, qPrintable(rows.join(u'\n')));
    // The Latin letters and digits keep the report's own font.
    QVERIFY2(rows.join(u'\n').contains(QLatin1String("Liberation")), qPrintable(rows.join(u'\n')));
}

void TestReportPdf::savingWithoutAGroupOnShowWritesNothing()
{
    auto state = stateWithGroup();
    state->Buffer.PutOnShow(0);
    const QString path = m_dir.filePath(QStringLiteral("empty.pdf"));
    QString error;
    QVERIFY(!SaveReportPdf(*state, path, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestReportPdf::savingWhereNoFileCanBeWrittenSaysWhy()
{
    auto state = stateWithGroup();
    const QString path = m_dir.filePath(QStringLiteral("no such folder/report.pdf"));
    QString error;
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QVERIFY(!SaveReportPdf(*state, path, &error));
    QVERIFY2(error.contains(QStringLiteral("report.pdf")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(path));
}

void TestReportPdf::reportFontsAreFoundAndSizedInPoints()
{
    // 10 pt on a device of 300 dpi where the sheet's 758 units span 210 mm: 41.7 pixels.
    const double pixelsPerUnit = (210.0 / 25.4 * 300.0) / 758.0;
    const QFont courier
            = ReportQFont({QStringLiteral("Courier New"), true, 10.0, false}, pixelsPerUnit, 300.0);
    QFontInfo info(courier);
    QVERIFY(info.fixedPitch());
    // Both sides come to about 42 pixels: 10 pt is 3.53 mm, at 3.6 units per mm that is 12.7
    // units, times 3.27 gives 41.6; and 10 pt at 300 dpi is 41.7.
    QCOMPARE(qRound(courier.pointSizeF() * 300.0 / 72.0),
             qRound(10.0 / 72.0 * 25.4 * 3.6 * pixelsPerUnit));
    const QFont arial = ReportQFont({QStringLiteral("Arial"), false, 18.0, true}, 1.0, 96.0);
    QVERIFY(QFontInfo(arial).bold());
    QVERIFY(!QFontInfo(arial).fixedPitch());

    // The page paints on any device.
    auto state = stateWithGroup();
    // The image is one pixel per sheet unit, so layout coordinates can be read straight off as
    // pixel positions.
    QImage sheet(758, 1072, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    PaintReportPage(sheet, LayoutReport(state->Buffer.ShownGroup(), QString()));
    // The 2-unit rule below the header, at 54 + 138 units down.
    QCOMPARE(QColor(sheet.pixel(400, 192)), QColor(Qt::black));
    QCOMPARE(QColor(sheet.pixel(20, 192)), QColor(Qt::white));
}

void TestReportPdf::previewIsTitledWithTheJobNameAndShowsOnePage()
{
    const int previews = previewsShown([&](QPrintPreviewDialog *preview) {
        // The caption names the job without the blanks its name ends in.
        QCOMPARE(preview->windowTitle(), QStringLiteral("Print Preview - Quorval Report"));
        QCOMPARE(preview->printer()->docName(), kJobName);
        QCOMPARE(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
        auto *widget = preview->findChild<QPrintPreviewWidget *>();
        QVERIFY(widget);
        // The dialog has not been shown at this point, so updatePreview forces the pages to be
        // generated before pageCount is read.
        widget->updatePreview();
        QCOMPARE(widget->pageCount(), 1);
        // The preview carries the save action under this object name, which is how the later
        // preview test finds and triggers it.
        QVERIFY(preview->findChild<QAction *>(QStringLiteral("actSaveReportPdf")));
    });
    QCOMPARE(previews, 1);
}

void TestReportPdf::previewOpensLargeWithThePageAsWideAsTheView()
{
    const int previews = previewsShown([&](QPrintPreviewDialog *preview) {
        // Most of the screen.
        const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
        // Integer arithmetic makes 3 / 4 round down, so a 1366-wide desk needs at least 1024
        // pixels.
        QVERIFY2(preview->width() >= desk.width() * 3 / 4
                         && preview->height() >= desk.height() * 3 / 4,
                 qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                                    .arg(preview->width())
                                    .arg(preview->height())
                                    .arg(desk.width())
                                    .arg(desk.height())));
        // The whole window must lie inside the available area, not just be large.
        QVERIFY(desk.contains(preview->geometry()));
        auto *fitWidth = preview->findChild<QAction *>(QStringLiteral("fitWidthAction"));
        QVERIFY(fitWidth && fitWidth->isChecked());
        preview->show();
        // The preview is shown and exposed so that the grab below renders real painted pixels
        // rather than an unpainted widget.
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        auto *widget = preview->findChild<QPrintPreviewWidget *>();
        QVERIFY(widget);
        QCOMPARE(widget->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // As drawn: across the middle of the view the page takes most of its width, the
        // view's own background only the edges.
        auto *view = widget->findChild<QGraphicsView *>();
        QVERIFY(view);
        // Pending events are processed so the view has laid out and painted the page at its
        // fit-to-width zoom.
        QCoreApplication::processEvents();
        const QImage shown = view->viewport()->grab().toImage();
        const int y = shown.height() / 2;
        // The leftmost pixel of the middle row is taken as the view's background, and every pixel
        // that differs from it counts as page.
        const QColor around = shown.pixelColor(0, y);
        int page = 0;
        for (int x = 0; x < shown.width(); ++x)
            page += shown.pixelColor(x, y) != around ? 1 : 0;
        QVERIFY2(page >= shown.width() * 3 / 4,
                 qPrintable(QStringLiteral("%1 of %2").arg(page).arg(shown.width())));
        // The preview is hidden before the host returns Rejected.
        preview->hide();
    });
    QCOMPARE(previews, 1);
}

void TestReportPdf::previewDoesNothingWithoutAGroupOnShow()
{
    auto state = stateWithGroup();
    state->Buffer.PutOnShow(0);
    int runs = 0;
    FakeDialogHost host;
    host.onExec = [&](QDialog &) {
        // The comma operator counts the call and then returns Rejected.
        return ++runs, int(QDialog::Rejected);
    };
    RunPrintPreview(host, *state, nullptr);
    // Export is checked here too: with nothing on show it opens no file dialog and shows no
    // message.
    ExportReportPdf(host, *state, nullptr);
    QCOMPARE(runs, 0);
    QCOMPARE(host.messages.size(), 0);
}

void TestReportPdf::previewSavesThePageItOpenedWithAsPdf()
{
    if (!havePdfToText())
        QSKIP("pdftotext is not installed");
    auto state = stateWithGroup();
    const QString path = m_dir.filePath(QStringLiteral("from preview.pdf"));
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            // The file dialog belongs to the preview.
            if (!qobject_cast<QPrintPreviewDialog *>(files->parentWidget()))
                return int(QDialog::Rejected);
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        // A live group arrives while the preview is open: the preview keeps its page.
        TDataGroup live = state->Buffer.Group(1);
        live.Values[1] = 111.1f;
        state->Buffer.Append(live, TGroupOrigin::Live);
        state->Buffer.PutOnShow(state->Buffer.Count());
        // If the preview lacks this action nothing is saved, and pdfText returns its failure
        // marker, failing the checks below.
        if (QAction *save = dialog.findChild<QAction *>(QStringLiteral("actSaveReportPdf")))
            save->trigger();
        return int(QDialog::Rejected);
    };
    RunPrintPreview(host, *state, nullptr);
    // No message means the save from the preview succeeded without reporting anything.
    QCOMPARE(host.messages.size(), 0);
    const QString text = pdfText(path);
    QVERIFY2(text.contains(QStringLiteral("[1] 512.3")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("111.1")), qPrintable(text));
}

void TestReportPdf::exportAsksForAFileThroughTheHostAndWritesIt()
{
    auto state = stateWithGroup();
    const QString path = m_dir.filePath(QStringLiteral("exported.pdf"));
    FakeDialogHost host;
    int dialogs = 0;
    host.onExec = [&](QDialog &dialog) {
        ++dialogs;
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(path);
        return int(QDialog::Accepted);
    };
    ExportReportPdf(host, *state, nullptr);
    // Exactly one dialog, the file dialog, means export goes straight to the file without showing
    // a preview.
    QCOMPARE(dialogs, 1);
    QCOMPARE(host.messages.size(), 0);
    QVERIFY(QFileInfo(path).size() > 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checking the "%PDF-" header needs no external tool, so this test runs even where pdftotext
    // is missing.
    QVERIFY(file.read(5) == "%PDF-");
}

void TestReportPdf::exportCancelledWritesNothing()
{
    auto state = stateWithGroup();
    const QString path = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog))
            files->selectFile(path);
        // A file is selected but the dialog is rejected, so the selection must be ignored and
        // nothing written.
        return int(QDialog::Rejected);
    };
    ExportReportPdf(host, *state, nullptr);
    QCOMPARE(host.messages.size(), 0);
    QVERIFY(!QFileInfo::exists(path));
}

void TestReportPdf::exportFailureIsToldThroughTheHost()
{
    auto state = stateWithGroup();
    // The folder does not exist, so opening the output fails and the painter warning is expected.
    const QString path = m_dir.filePath(QStringLiteral("missing folder/report.pdf"));
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog))
            files->selectFile(path);
        return int(QDialog::Accepted);
    };
    // ignoreMessage also fails the test if this warning never appears, so it confirms the painter
    // could not start.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    ExportReportPdf(host, *state, nullptr);
    QCOMPARE(host.messages.size(), 1);
    // The failure is reported through the host as a single error message whose text names the
    // file.
    QCOMPARE(host.messages[0].icon, DialogHost::Icon::Error);
    QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
    QVERIFY2(host.messages[0].text.contains(QStringLiteral("report.pdf")),
             qPrintable(host.messages[0].text));
}

// QTEST_MAIN creates the application object and runs each private slot as a test, in declaration
// order.
QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
