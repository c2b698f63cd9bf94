// SPDX-License-Identifier: GPL-3.0-or-later
// View > Curves... > New from comparison...: the samples from the group on show and the
// database browser, the fit as the dialog shows and plots it, and Install: the curve file
// rewritten with its other lines as they were, the record beside it, the curve converting at
// once, and the curves view showing the record again.

#include <ComparisonDialog.h>
#include <CurvesDialog.h>
#include <DatabaseBrowser.h>
#include <MainWindow.h>
#include <WindowRun.h>

#include <ChartParts.h>
#include <Conversion.h>
#include <CurveSet.h>
#include <MeasurementDb.h>
#include <ReportPainter.h>

#include <fakes/FakeDialogHost.h>
#include <fakes/FakeLink.h>
#include <fakes/FileContents.h>
#include <fakes/ScopedChinese.h>
#include <fakes/ScratchSettings.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Codes restated here rather than taken from the code under test.
constexpr uint8_t kProbeD = 0, kProbeG = 4;
constexpr uint8_t kSteel = 0, kGreyCastIron = 3;
constexpr uint8_t kHL = 0, kHB = 2;

// Six samples of grey cast iron measured with probe G: the mean HL of each group, and the
// Brinell value of its sample.
const double kHLs[] = {352.2, 401.4, 449.8, 502.6, 548.4, 597.0};
const double kHBs[] = {118.0, 151.0, 178.0, 206.0, 236.0, 271.0};

// Builds a stored-style group of five readings at mean plus -1.2, 0.6, 0.0, 1.4 and -0.8. The
// offsets sum to 0, so the readings average to `mean` up to float rounding. Values is filled from
// index 1, because ++g.Count runs before the store, so Values[0] stays unset and Count ends at 5.
TDataGroup group(uint8_t dev, uint8_t mat, uint8_t hs, double mean)
{
    TDataGroup g;
    g.State = 1;
    g.Setting.Dev = dev;
    g.Setting.Mat = mat;
    g.Setting.HS = hs;
    g.Setting.Time = 46000.0;
    // Five readings around the mean, two decimals as the store keeps them.
    for (double d : {-1.2, 0.6, 0.0, 1.4, -0.8})
        g.Values[++g.Count] = float(mean + d);
    // Num is copied from Count after the loop, so both read 5.
    g.Setting.Num = g.Count;
    return g;
}

// Averages the 1-based readings in double. The tests compare MeanHL with this rather than with
// kHLs, because the float readings need not average exactly to the nominal mean.
double meanOf(const TDataGroup &g)
{
    double sum = 0.0;
    for (int k = 1; k <= g.Count; ++k)
        sum += double(g.Values[std::size_t(k)]);
    return sum / g.Count;
}

// Sample i is probe G on grey cast iron in HB, at kHLs[i] with reference kHBs[i]. Its GID is 20 +
// i and its note ends in cert. 123 + i. For example, sampleAt(2) has GID 22, reference 178.0 and a
// note ending "cert. 125". The install test later looks for exactly these group numbers and notes
// in the record.
TComparisonSample sampleAt(int i)
{
    TComparisonSample s = ComparisonSampleOf(group(kProbeG, kGreyCastIron, kHB, kHLs[i]));
    s.GID = 20 + i;
    s.Reference = kHBs[i];
    s.Note = "HB 10/3000, lab B, cert. " + std::to_string(123 + i);
    return s;
}

// The colour drawn around a point of a grab: the pixel nearest to `colour` within two pixels.
bool drawnNear(const QImage &image, QPointF at, const QColor &colour)
{
    // Searches a 5 by 5 window around the rounded point, which absorbs anti-aliasing and the
    // rounding of page coordinates. It returns true on the first pixel whose red, green and blue
    // each differ by less than 40. For example, (50, 90, 170) matches (30, 70, 150), but (70, 70,
    // 150) does not, since 70 - 30 is 40.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            // Window pixels that fall outside the grab are skipped, so a point on the edge is
            // judged by the part of the window inside the image.
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    }
    // No pixel in the window came close enough to the colour.
    return false;
}

// Returns the first polyline of the page with that name, or nullptr. The pointer points into
// page.Polylines, so it stays usable only while that page is alive and unchanged.
const ReportPolyline *polyline(const ReportPage &page, const QString &name)
{
    for (const ReportPolyline &p : page.Polylines)
        if (p.Name == name)
            return &p;
    return nullptr;
}

} // namespace

// Qt Test runs each private slot as one test. A slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class TestComparisonDialog : public QObject
{
    Q_OBJECT

private slots:
    void samplesComeFromTheGroupOnShowAndTheDatabase();
    void referenceIsReadAsTypedInTheLocalesForm();
    void refusedFitCannotBeInstalledAndSaysWhy();
    void plotShowsTheSamplesAndTheCurveOfTheDegreeChosen_data();
    void plotShowsTheSamplesAndTheCurveOfTheDegreeChosen();
    void installWritesTheRowAndItsRecordAndConvertsAtOnce_data();
    void installWritesTheRowAndItsRecordAndConvertsAtOnce();
    void theWindowOffersTheGroupOnShowAndShowsItConvertedOnceInstalled();
};

void TestComparisonDialog::samplesComeFromTheGroupOnShowAndTheDatabase()
{
    QTemporaryDir dir;
    // A fresh file in the temporary directory, so open() must report Created rather than opening
    // an existing store.
    MeasurementDb store(dir.filePath("QV.mdb"));
    QCOMPARE(store.open(), MeasurementStore::OpenResult::Created);
    // Stored: three groups of the comparison's kind, one of probe D on steel between them.
    QList<int> gids;
    // The order 1, 2, -1, 3 saves the probe D steel group third. As a result, gids[2] is the group
    // that must be filtered out, and gids[0], gids[1] and gids[3] hold the G groups at kHLs[1],
    // kHLs[2] and kHLs[3].
    for (int i : {1, 2, -1, 3}) {
        const TDataGroup g = i < 0 ? group(kProbeD, kSteel, kHB, 520.0)
                                   : group(kProbeG, kGreyCastIron, kHL, kHLs[i]);
        int gid = 0;
        QCOMPARE(store.saveGroup(g.Setting, g, g.Count, &gid), MeasurementStore::SaveResult::Saved);
        gids << gid;
    }
    // The group on show is the first comparison sample, at kHLs[0]. It is not stored, so its
    // sample keeps GID 0.
    const TDataGroup shown = group(kProbeG, kGreyCastIron, kHB, kHLs[0]);
    FakeDialogHost host;
    ComparisonSources sources;
    sources.Shown = &shown;
    // ShownNumber becomes the label of the shown sample, "buffer group 7", in the table and in
    // messages.
    sources.ShownNumber = 7;
    sources.Store = &store;
    TfrmComparison dialog(host, sources);
    auto *table = dialog.findChild<QTableWidget *>("tblSamples");
    auto *addShown = dialog.findChild<QPushButton *>("btnAddShown");
    auto *addStored = dialog.findChild<QPushButton *>("btnAddStored");
    QVERIFY(addShown->isEnabled());
    QVERIFY(addStored->isEnabled());

    QTest::mouseClick(addShown, Qt::LeftButton);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, TfrmComparison::ColGroup)->text(), QStringLiteral("buffer group 7"));
    // The scale combo follows the first sample added, and the shown group's scale is HB.
    QCOMPARE(dialog.findChild<QComboBox *>("cbScale")->currentText(), QStringLiteral("HB"));

    // The browser chooses among the stored groups, its filters at the samples' probe and
    // material: the group of probe D is not listed.
    QStringList filters;
    int listed = 0;
    // onExec stands in for running the browser modally. It records the probe and material filters
    // and how many groups the grid lists. It then selects every listed row and clicks the load
    // button, returning browser.result() so the dialog sees whatever result that click set.
    host.onExec = [&](QDialog &browser) {
        filters << browser.findChild<QComboBox *>("cbProbe")->currentText()
                << browser.findChild<QComboBox *>("cbMaterial")->currentText();
        auto *grid = browser.findChild<QTableView *>("grdGroup");
        listed = grid->model()->rowCount();
        grid->selectAll();
        auto *add = browser.findChild<QPushButton *>("btnLoad");
        filters << add->text();
        QTest::mouseClick(add, Qt::LeftButton);
        return browser.result();
    };
    QTest::mouseClick(addStored, Qt::LeftButton);
    QCOMPARE(filters, QStringList({"G", "GC. Iron", "Add to Comparison"}));
    // Three groups listed: the probe D steel group is filtered out, even though the three G groups
    // were stored in HL.
    QCOMPARE(listed, 3);
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(int(dialog.samples().size()), 4);
    // The shown sample comes first with GID 0, then the stored groups in the order they were
    // saved.
    const int expectedGids[] = {0, gids[0], gids[1], gids[3]};
    const double expectedHL[] = {kHLs[0], kHLs[1], kHLs[2], kHLs[3]};
    for (int row = 0; row < 4; ++row) {
        const TComparisonSample &s = dialog.samples()[std::size_t(row)];
        QCOMPARE(s.GID, expectedGids[row]);
        QCOMPARE(s.Readings, 5);
        // The expected mean is built with kHB, but the scale does not change the readings, so it
        // matches the groups stored in HL.
        QVERIFY(std::fabs(s.MeanHL - meanOf(group(kProbeG, kGreyCastIron, kHB, expectedHL[row])))
                < 1e-9);
        // The table shows the mean with two decimals, in the C form that QString::number uses.
        QCOMPARE(table->item(row, TfrmComparison::ColMeanHL)->text(),
                 QString::number(s.MeanHL, 'f', 2));
        // Row 0 is the shown group, whose label "buffer group 7" was checked above.
        if (row > 0)
            QCOMPARE(table->item(row, TfrmComparison::ColGroup)->text(),
                     QStringLiteral("group %1").arg(s.GID));
    }

    // The references typed in: the fit follows at once.
    QVERIFY(host.messages.isEmpty());
    // Editing a reference cell updates the sample and refits at once. No button is pressed between
    // typing and the checks below.
    for (int row = 0; row < 4; ++row)
        table->item(row, TfrmComparison::ColReference)->setText(QString::number(kHBs[row]));
    // All four samples now have references, so four take part in the fit.
    QCOMPARE(dialog.comparison().Fitted, 4);
    QVERIFY(dialog.comparison().Fit(1).Fitted);
    auto *degrees = dialog.findChild<QTableWidget *>("tblDegrees");
    // Row 0 of the degrees table is degree 1. Its residual standard error is shown with two
    // decimals and the scale.
    QCOMPARE(degrees->item(0, TfrmComparison::ColResidualSE)->text(),
             QString::number(dialog.comparison().Fit(1).ResidualSE, 'f', 2) + " HB");
    // Row 3 is degree 4. With four samples it is refused, and the tooltip gives the count that
    // degree asks for, 8, against the 4 present.
    QCOMPARE(degrees->item(3, TfrmComparison::ColJudged)->text(), QStringLiteral("refused"));
    QVERIFY2(degrees->item(3, TfrmComparison::ColJudged)
                     ->toolTip()
                     .contains("degree 4 needs at least 8 samples, there are 4"),
             qPrintable(degrees->item(3, TfrmComparison::ColJudged)->toolTip()));

    // The same group twice, and a group of another probe, are told and not added.
    QTest::mouseClick(addShown, Qt::LeftButton);
    // A probe D steel sample that carries a stored GID. addSample must refuse it on probe and
    // material, not on a duplicate GID.
    TComparisonSample steel = ComparisonSampleOf(group(kProbeD, kSteel, kHB, 520.0));
    steel.GID = gids[2];
    QVERIFY(!dialog.addSample(steel));
    QCOMPARE(int(dialog.samples().size()), 4);
    // Exactly two messages, one per refused add, and the sample count stays 4.
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].text, QStringLiteral("buffer group 7 is a sample already."));
    QCOMPARE(host.messages[1].text,
             QStringLiteral("group %1 cannot be a sample of this comparison: the group is of "
                            "probe D, Steel, the comparison's samples are of probe G, GC. Iron")
                     .arg(gids[2]));

    // Removing the selected samples.
    table->selectRow(0);
    // Removing the selected row 0, the shown group, leaves the three stored groups with gids[0]
    // first.
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnRemove"), Qt::LeftButton);
    QCOMPARE(int(dialog.samples().size()), 3);
    QCOMPARE(dialog.samples().front().GID, gids[0]);
}

void TestComparisonDialog::referenceIsReadAsTypedInTheLocalesForm()
{
    // The default locale is saved before switching to German. The scope guard restores it even
    // when a failing QCOMPARE returns early from this function.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    FakeDialogHost host;
    // Empty sources: no store, curves or curve file, since only typing a reference is under test.
    TfrmComparison dialog(host, {});
    TComparisonSample s = sampleAt(0);
    // A NaN reference makes the sample start without a reference value.
    s.Reference = NAN;
    QVERIFY(dialog.addSample(s));
    auto *reference
            = dialog.findChild<QTableWidget *>("tblSamples")->item(0, TfrmComparison::ColReference);
    // Under the German locale, "152,5" reads as 152.5. A value typed with a point, "153.25", still
    // reads as 153.25 rather than being taken as grouped digits.
    for (const auto &[typed, value] : {std::pair {"152,5", 152.5}, std::pair {"153.25", 153.25}}) {
        dialog.findChild<QTableWidget *>("tblSamples")
                ->item(0, TfrmComparison::ColReference)
                ->setText(QString::fromLatin1(typed));
        QCOMPARE(dialog.samples().front().Reference, value);
    }
    // What is no number leaves the sample without a reference value, and says so.
    dialog.findChild<QTableWidget *>("tblSamples")
            ->item(0, TfrmComparison::ColReference)
            ->setText(QStringLiteral("HB 150"));
    // Text that is no number clears the reference rather than keeping the last value. lblFit names
    // the sample by its 1-based row number.
    QVERIFY(!dialog.samples().front().HasReference());
    QVERIFY2(dialog.findChild<QLabel *>("lblFit")->text().contains(
                     "sample 1 has no reference value yet"),
             qPrintable(dialog.findChild<QLabel *>("lblFit")->text()));
    Q_UNUSED(reference);
}

void TestComparisonDialog::refusedFitCannotBeInstalledAndSaysWhy()
{
    QTemporaryDir dir;
    CurveSet curves;
    FakeDialogHost host;
    ComparisonSources sources;
    sources.Curves = &curves;
    // The curve file is only a path in the temporary directory. Its absence at the end shows that
    // a refused fit writes nothing.
    sources.CurveFile = dir.filePath("curves.csv");
    TfrmComparison dialog(host, sources);
    // Ten samples on a line, then an eleventh 0.2 HL from the third and 30 HB above it.
    for (int i = 0; i < 10; ++i) {
        TComparisonSample s = sampleAt(0);
        s.GID = 20 + i;
        s.MeanHL = 350.0 + 26.5 * i;
        s.Reference = -140.0 + 0.7 * s.MeanHL;
        QVERIFY(dialog.addSample(s));
    }
    auto *install = dialog.findChild<QPushButton *>("btnInstall");
    // A perfect line fits, so Install starts enabled.
    QVERIFY(install->isEnabled());
    // A copy of the third sample, moved to MeanHL 403.2 and reference 172.1. The new GID 99 keeps
    // it from being refused as a duplicate, and it becomes sample 11.
    TComparisonSample contradicting = dialog.samples()[2];
    contradicting.GID = 99;
    contradicting.MeanHL += 0.2;
    contradicting.Reference += 30.0;
    QVERIFY(dialog.addSample(contradicting));
    auto *degree = dialog.findChild<QComboBox *>("cbDegree");
    // setCurrentIndex alone does not emit activated, the signal a user's choice sends, so the test
    // emits it itself to make the dialog take degree 1.
    degree->setCurrentIndex(0);
    emit degree->activated(0);
    QVERIFY(!install->isEnabled());
    auto *fit = dialog.findChild<QLabel *>("lblFit");
    // The residual s.e. and the hundredths of the difference depend on the fit, so they are
    // matched by pattern rather than written out.
    QVERIFY2(fit->text().contains(QRegularExpression(
                     "samples 3 and 11 lie 0.20 HL apart but their reference values differ by "
                     "30.\\d\\d HB, more than three times the residual s.e. of \\d+\\.\\d\\d HB")),
             qPrintable(fit->text()));
    // The refusal is drawn in red.
    const QImage image = fit->grab().toImage();
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y).red() > 120 && image.pixelColor(x, y).green() < 60;
    QVERIFY(red);
    QVERIFY(!QFile::exists(sources.CurveFile));
}

void TestComparisonDialog::plotShowsTheSamplesAndTheCurveOfTheDegreeChosen_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestComparisonDialog::plotShowsTheSamplesAndTheCurveOfTheDegreeChosen()
{
    QFETCH(bool, chinese);
    // Switches the run's language for this row. ready() must hold, or the Chinese row would check
    // English text.
    const ScopedChinese language(chinese);
    QVERIFY(language.ready());
    FakeDialogHost host;
    TfrmComparison dialog(host, {});
    for (int i = 0; i < 6; ++i)
        QVERIFY(dialog.addSample(sampleAt(i)));
    // Shown and exposed, so that grab() renders the plot at its real size and the page coordinates
    // match the pixels.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ComparisonPlotWidget *plot = dialog.plot();
    // Until a degree is chosen, the dialog uses the one the comparison suggests.
    QCOMPARE(dialog.degree(), dialog.comparison().Suggested);

    // Chooses a degree as a user would, then checks the grab against the page the plot drew from.
    // Sample and residual dots must appear in blue (30, 70, 150) and the curve's middle in (200,
    // 60, 0). Each residual's sign must agree with the side of the curve its sample lies on. The
    // curve's points are copied out through `drawn`.
    const auto check = [&](int degree, std::vector<QPointF> &drawn) {
        auto *cbDegree = dialog.findChild<QComboBox *>("cbDegree");
        cbDegree->setCurrentIndex(degree - 1);
        emit cbDegree->activated(degree - 1);
        QCOMPARE(dialog.degree(), degree);
        const QImage image = plot->grab().toImage();
        const ReportPage &page = plot->page();
        // Every sample is a dot where the page puts it, its residual one in the strip.
        const ReportPolyline *samples = polyline(page, "Plot.Samples");
        const ReportPolyline *residuals = polyline(page, "Plot.Residuals");
        const ReportPolyline *curve = polyline(page, "Plot.Curve");
        QVERIFY(samples && residuals && curve);
        QCOMPARE(int(samples->Points.size()), 6);
        QCOMPARE(int(residuals->Points.size()), 6);
        for (const QPointF &p : samples->Points)
            QVERIFY2(drawnNear(image, p, QColor(30, 70, 150)),
                     qPrintable(QStringLiteral("no sample drawn at %1, %2").arg(p.x()).arg(p.y())));
        for (const QPointF &p : residuals->Points)
            QVERIFY(drawnNear(image, p, QColor(30, 70, 150)));
        // The curve runs from the first sample's HL to the last one's, through the fit's
        // values: its middle point is drawn, in its own colour.
        QCOMPARE(curve->Points.front().x(), samples->Points.front().x());
        QCOMPARE(curve->Points.back().x(), samples->Points.back().x());
        QVERIFY(drawnNear(image, curve->Points[curve->Points.size() / 2], QColor(200, 60, 0)));
        // Each sample lies off the curve by its residual: above it where the residual is
        // positive.
        const TComparisonFit &fit = dialog.comparison().Fit(degree);
        // The curve value at each sample's mean HL is recomputed from the fit's coefficients,
        // independently of the drawing.
        for (std::size_t i = 0; i < 6; ++i) {
            const double y = EvaluatePolynomial(fit.Coef, dialog.samples()[i].MeanHL);
            QCOMPARE(fit.Residuals[i] > 0, dialog.samples()[i].Reference > y);
        }
        drawn = curve->Points;
    };
    std::vector<QPointF> line;
    std::vector<QPointF> cubic;
    check(1, line);
    // A QCOMPARE failing inside the lambda returns only from the lambda, so the test stops here
    // itself.
    if (QTest::currentTestFailed())
        return;
    check(3, cubic);
    if (QTest::currentTestFailed())
        return;
    // Another degree, another curve.
    QVERIFY(line != cubic);

    // The caption in the language of the run, whole inside the plot.
    const ReportPage &page = plot->page();
    QString caption;
    for (const ReportText &t : page.Texts)
        if (t.Name == QLatin1String("Plot.Caption"))
            caption = t.Text;
    QVERIFY(!caption.isEmpty());
    // The range U+4E00 to U+9FFF is the CJK unified ideographs block. A caption holds one only in
    // the Chinese row.
    QCOMPARE(caption.contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")), chinese);
    // Measured with the chart's caption font, the caption must fit within the plot's width.
    QVERIFY2(ReportTextWidth(ChartCaptionFont(), caption) <= plot->width(), qPrintable(caption));
}

void TestComparisonDialog::installWritesTheRowAndItsRecordAndConvertsAtOnce_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("replaced"); // the line of the row of curve 42 before; 0: none
    QTest::addColumn<bool>("answer");  // to the question whether to replace it
    // An empty `before` means the file and its config directory are not created first, so
    // installing must create both.
    QTest::newRow("a new file") << QByteArray() << 0 << true;
    QTest::newRow("after the lab's rows, lines ended by CR LF")
            << QByteArray("# our curves\r\ncurve 3, offset, 0.5 # block 7\r\n\r\n# end") << 0
            << true;
    const QByteArray with42 = "# our curves\n"
                              "G, GC. Iron, HB, points, 340 118, 400 150, 450 178, 500 205, 550 "
                              "236, 600 270\n"
                              "  curve 3 , offset,0.5\n";
    QTest::newRow("in place of the row of curve 42") << with42 << 2 << true;
    QTest::newRow("not in place of it, when told no") << with42 << 2 << false;
}

void TestComparisonDialog::installWritesTheRowAndItsRecordAndConvertsAtOnce()
{
    QFETCH(QByteArray, before);
    QFETCH(int, replaced);
    QFETCH(bool, answer);
    QTemporaryDir dir;
    // The file lies in a subdirectory, so a new file also needs its directory.
    const QString file = dir.filePath("config/curves.csv");
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(dir.filePath("config")));
        QVERIFY(WriteFileBytes(file, before));
    }
    // The run's curves as it read them at its start.
    CurveSet curves;
    // The run's curves are loaded from the same bytes the file holds. An empty result means they
    // read without complaint.
    QVERIFY(curves.Install(file.toStdString(), before.toStdString()).empty());
    // The value before installing. The "no" row checks that it is unchanged.
    const float beforeValue = curves.Convert(0, kProbeG, kGreyCastIron, kHB, 500.0f);
    FakeDialogHost host;
    int installed = 0;
    ComparisonSources sources;
    sources.Curves = &curves;
    sources.CurveFile = file;
    // Counts the calls that tell the window a curve was installed.
    sources.Installed = [&] {
        ++installed;
    };
    TfrmComparison dialog(host, sources);
    for (int i = 0; i < 6; ++i)
        QVERIFY(dialog.addSample(sampleAt(i)));
    dialog.findChild<QLineEdit *>("edtNote")->setText(QStringLiteral("K. Lee"));
    // The degree the install uses is the one the dialog holds, here the suggested one.
    const int degree = dialog.degree();
    QVERIFY(degree >= 1);
    // The yes or no is queued only in the rows where a row of curve 42 exists to be replaced.
    if (replaced > 0)
        host.answers = {answer ? DialogHost::Answer::Yes : DialogHost::Answer::No};
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnInstall"), Qt::LeftButton);

    // Told no, nothing changes: one question, the same bytes, no call, the same conversion and no
    // record.
    if (!answer) {
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(
                host.messages[0].text,
                QStringLiteral("curve 42 is given by line 2 of %1 now.\nPut the new curve in place "
                               "of that row?")
                        .arg(QDir::toNativeSeparators(file)));
        QCOMPARE(ReadFileBytes(file), before);
        QCOMPARE(installed, 0);
        QCOMPARE(curves.Convert(0, kProbeG, kGreyCastIron, kHB, 500.0f), beforeValue);
        QVERIFY(!QFile::exists(dir.filePath("config/curves-curve42.pdf")));
        return;
    }

    // The file: every other line as it was, the row in place of the old one or after them.
    const QByteArray after = ReadFileBytes(file);
    // The row's 1-based line. It is the replaced line, or the line after the existing ones. For a
    // new file that is 0 + 1 = 1. For the CR LF file it is 3 + 2 = 5. A file ending in a newline
    // takes one fewer, since its last line is already ended.
    const int line = replaced > 0 ? replaced
                                  : before.count('\n') + (before.isEmpty() ? 1 : 2)
                                            - (before.endsWith('\n') ? 1 : 0);
    // New lines take the file's line end: CR LF if it holds any, else LF.
    const QByteArray end = before.contains("\r\n") ? "\r\n" : "\n";
    // Split on LF only, so lines of a CR LF file keep their CR. The replaced row is built only
    // from the LF-ended file.
    QList<QByteArray> lines = before.isEmpty() ? QList<QByteArray>() : before.split('\n');
    const int rowIndex = line - 1;
    // The row is read back by index and trimmed, which also drops a trailing CR.
    const QByteArray rowText = after.split('\n').value(rowIndex).trimmed();
    QVERIFY2(rowText.startsWith("G, GC. Iron, HB, points, degree " + QByteArray::number(degree)),
             rowText.constData());
    // The provenance is rebuilt from the same comparison, degree and note, with today's date in
    // ISO form. The row must end with it in double quotes.
    const std::string provenance
            = ComparisonProvenance(dialog.comparison(), degree, "K. Lee",
                                   QDate::currentDate().toString(Qt::ISODate).toStdString());
    QVERIFY2(rowText.endsWith(", \"" + QByteArray::fromStdString(provenance) + "\""),
             rowText.constData());
    QVERIFY(provenance.rfind("comparison of 6 samples, K. Lee, ", 0) == 0);
    QByteArray expected;
    // with42 ends in LF, so splitting yields an empty last element. Joining restores the final LF,
    // and only the row's line differs.
    if (replaced > 0) {
        lines[rowIndex] = rowText;
        expected = lines.join('\n');
    } else {
        // Appending: a line end is added first if the last line lacked one, then the row with its
        // own line end.
        expected = before;
        if (!before.isEmpty() && !before.endsWith('\n'))
            expected += end;
        expected += rowText + end;
    }
    QCOMPARE(after, expected);

    // The run converts with it at once: the window was told.
    QCOMPARE(installed, 1);
    // Curve 42 now comes from the operator's file at the row's line, with five float coefficients,
    // indices 0 to 4, taken from the fit's doubles.
    const TCurveEntry &entry = curves.Curve(42);
    QVERIFY(entry.Installed);
    QCOMPARE(entry.Operator.Line, line);
    QCOMPARE(entry.Operator.Degree, degree);
    for (int k = 0; k <= 4; ++k)
        QCOMPARE(entry.Coef[std::size_t(k)],
                 float(dialog.comparison().Fit(degree).Coef[std::size_t(k)]));
    QCOMPARE(curves.Convert(0, kProbeG, kGreyCastIron, kHB, 500.0f),
             EvaluateCurve(entry.Coef, 500.0f));
    // 600 HL lies above every sample's mean HL, the largest being near 597.0, and converts to 0.
    QCOMPARE(curves.Convert(0, kProbeG, kGreyCastIron, kHB, 600.0f), 0.0f);

    // The record beside the file: the samples with their groups and notes, the provenance.
    const QString record = dir.filePath("config/curves-curve42.pdf");
    QVERIFY(QFile::exists(record));
    QCOMPARE(host.messages.last().text,
             QStringLiteral("curve 42 is installed into %1, line %2, and converts from now on."
                            "\n\nIts record: %3")
                     .arg(QDir::toNativeSeparators(file))
                     .arg(line)
                     .arg(QDir::toNativeSeparators(record)));
    // Each sample's group number and note must appear in the record's text, and the installed
    // degree must be marked "(installed)".
    const QString text = PdfText(record);
    for (int i = 0; i < 6; ++i) {
        QVERIFY2(text.contains(QStringLiteral("group %1").arg(20 + i)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("HB 10/3000, lab B, cert. %1").arg(123 + i)));
    }
    QVERIFY(text.contains("Provenance: comparison of 6 samples, K. Lee"));
    QVERIFY(text.contains(QStringLiteral("%1 (installed)").arg(degree)));

    // The curves view lists the curve with its provenance and shows its record again.
    TfrmCurves view(curves);
    view.setComparison(&host, {});
    auto *table = view.findChild<QTableWidget *>("tblCurves");
    int row42 = -1;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, TfrmCurves::ColCurve)->text() == QLatin1String("42"))
            row42 = row;
    QVERIFY(row42 >= 0);
    QVERIFY(table->item(row42, TfrmCurves::ColSource)
                    ->text()
                    .contains("; comparison of 6 samples, K. Lee"));
    auto *showRecord = view.findChild<QPushButton *>("btnRecord");
    // Row 0 is a curve without a record, so the button stays disabled. Only the row of curve 42
    // enables it.
    table->selectRow(0);
    QVERIFY(!showRecord->isEnabled());
    table->selectRow(row42);
    QVERIFY(showRecord->isEnabled());
    QTest::mouseClick(showRecord, Qt::LeftButton);
    // Opening the record goes through the host, which records exactly the record's path.
    QCOMPARE(host.opened, QStringList {record});
}

void TestComparisonDialog::theWindowOffersTheGroupOnShowAndShowsItConvertedOnceInstalled()
{
    QTemporaryDir dir;
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost host;
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    CurveSet curves;
    // The buffer converts with the same CurveSet that the window's curve file installs into.
    state->Buffer.SetCurves(curves);
    MeasurementDb store(dir.filePath("QV.mdb"));
    ScratchSettings scratch;
    WindowRun run(*state, host, port, timer, store, scratch.settings);
    TfrmMain &window = run.window();
    window.CreateNotices();
    window.setCurveFile(&curves, dir.filePath("curves.csv"));
    // Probe G on grey cast iron in HB: this PC has no curve, the group is shown in HL.
    state->Buffer.Append(group(kProbeG, kGreyCastIron, kHB, kHLs[0]), TGroupOrigin::Live);
    state->Buffer.PutOnShow(1);
    QVERIFY(state->Buffer.ShownGroup().ShownInHL());
    auto *txtHS = window.findChild<QLabel *>("txtHS");
    QCOMPARE(txtHS->text(), QStringLiteral("HL"));

    // View > Curves... > New from comparison...: the group on show and five samples more,
    // installed.
    QStringList opened;
    // One handler serves both nested dialogs, since both run through the same host. The curves
    // view clicks New from comparison. The comparison dialog adds the shown group, types its
    // reference, adds five built samples and installs.
    host.onExec = [&](QDialog &dialog) {
        opened << dialog.objectName();
        if (dialog.objectName() == QLatin1String("frmCurves")) {
            QTest::mouseClick(dialog.findChild<QPushButton *>("btnComparison"), Qt::LeftButton);
        } else if (auto *comparison = qobject_cast<TfrmComparison *>(&dialog)) {
            QTest::mouseClick(dialog.findChild<QPushButton *>("btnAddShown"), Qt::LeftButton);
            dialog.findChild<QTableWidget *>("tblSamples")
                    ->item(0, TfrmComparison::ColReference)
                    ->setText(QString::number(kHBs[0]));
            for (int i = 1; i < 6; ++i)
                comparison->addSample(sampleAt(i));
            QTest::mouseClick(dialog.findChild<QPushButton *>("btnInstall"), Qt::LeftButton);
        }
        return int(QDialog::Accepted);
    };
    window.findChild<QAction *>("actCurves")->trigger();
    QCOMPARE(opened, QStringList({"frmCurves", "frmComparison"}));
    // Only the install's confirmation: the adds and the install raised no other message.
    QCOMPARE(host.messages.size(), 1);
    QVERIFY2(host.messages[0].text.startsWith("curve 42 is installed into "),
             qPrintable(host.messages[0].text));

    // The group on show, converted by the new curve at once, and its scale says so.
    const TDataGroup &shown = state->Buffer.ShownGroup();
    QVERIFY(!shown.ShownInHL());
    QCOMPARE(shown.Curve, TCurveUse::Operator);
    for (int k = 1; k <= shown.Count; ++k)
        QCOMPARE(shown.Values[std::size_t(k)],
                 curves.Convert(0, kProbeG, kGreyCastIron, kHB,
                                state->Buffer.Group(1).Values[std::size_t(k)]));
    QCOMPARE(txtHS->text(), QStringLiteral("HB"));
    // The tooltip names the operator's curve and the line of the file that gives it.
    QVERIFY2(txtHS->toolTip().contains("operator curve, curves.csv line 1"),
             qPrintable(txtHS->toolTip()));
}

// QTEST_MAIN creates a QApplication, which the widgets of these tests need.
QTEST_MAIN(TestComparisonDialog)
#include "tst_comparisondialog.moc"
