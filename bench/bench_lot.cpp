// SPDX-License-Identifier: GPL-3.0-or-later
// The lot report and the statistics view over a full buffer: 1500 groups of 32 values.
//   - the lot report to PDF: the lot made of the buffer (conversion, statistics, histogram, run
//     chart), its pages laid out and written as a PDF file, as File > Lot report... and its
//     "Save as PDF" do;
//   - the statistics view (View > Statistics...): from the command to the first paint of its
//     charts, the lot made of the buffer included.
// Each is timed several times; the medians are printed.
//
// Usage: bench-lot [--groups N] [--runs N]   (run with QT_QPA_PLATFORM=offscreen)

#include "SampleGroups.h"

#include <CurveSet.h>
#include <LotReport.h>
#include <LotStatistics.h>
#include <MainState.h>
#include <ReportPrinting.h>
#include <StatisticsView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    int groups = kMaxGroups;
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--groups") == 0)
            groups = std::clamp(std::atoi(argv[i + 1]), 1, kMaxGroups);
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::clamp(std::atoi(argv[i + 1]), 1, 101);
    }
    QApplication app(argc, argv);
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    SampleGroups samples;
    for (int n = 1; n <= groups; ++n) {
        TDataGroup g;
        g.State = 1;
        samples.fill(g, n);
        TGroupInfo info;
        info.Part = "4711-B";
        info.Lot = "H" + std::to_string(2200 + n / 50);
        state->Buffer.Append({{g, info}}, TGroupOrigin::Load);
    }
    QTemporaryDir scratch;
    const QString pdf = scratch.filePath(QStringLiteral("lot.pdf"));

    // The lot report to PDF.
    std::vector<double> report;
    std::size_t pages = 0;
    qint64 bytes = 0;
    QElapsedTimer clock;
    for (int r = 0; r < runs; ++r) {
        clock.start();
        const TLot lot = MakeBufferLot(*state);
        LotReportInput input;
        input.Lot = &lot;
        input.Identification = BufferLotIdentification(*state);
        input.Header.LabName = QStringLiteral("Materials Testing Laboratory Nord");
        input.Curves = &BuiltInCurves();
        const std::vector<ReportPage> laidOut = LayoutLotReport(input);
        QString error;
        if (!WriteReportPdf(laidOut, pdf, &error)) {
            std::fprintf(stderr, "bench-lot: %s\n", qPrintable(error));
            return 1;
        }
        report.push_back(double(clock.nsecsElapsed()) / 1e6);
        pages = laidOut.size();
        bytes = QFileInfo(pdf).size();
    }

    // The statistics view up to the first paint of its charts.
    std::vector<double> firstPaint;
    for (int r = 0; r < std::max(runs, 11); ++r) {
        clock.start();
        TfrmStatistics view(MakeBufferLot(*state));
        PaintCounter paints;
        view.charts()->installEventFilter(&paints);
        view.show();
        while (paints.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        firstPaint.push_back(double(clock.nsecsElapsed()) / 1e6);
        view.hide();
        QCoreApplication::processEvents();
    }

    std::printf("groups %d\npages %zu\npdf_bytes %lld\n", groups, pages, (long long)bytes);
    std::printf("report_median_ms %.2f\n", median(report));
    std::printf("statistics_first_paint_median_ms %.2f\n", median(firstPaint));
    return 0;
}
