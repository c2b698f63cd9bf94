// Showing groups: 1500 groups of 32 values shown in turn in the main window, as the operator
// steps through a full buffer with the "next group" arrow. Each step is timed twice over:
// the window's own work (ShowCurGroup, ShowSetting and the counters: conversion, statistics,
// chart and readouts), and the same followed by the repaint it causes, up to the painted
// frame.
//
// Usage: bench-groups [--groups N]   (run with QT_QPA_PLATFORM=offscreen)

#include <DialogHost.h>
#include <GroupDisplay.h>
#include <MainState.h>
#include <MainWindow.h>
#include <SerialPortAdapter.h>

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QEvent>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// Counts the paint events of the widgets it watches.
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

// Groups as a download leaves them in the buffer: HL readings, unsaved, with test conditions
// spread over every probe, direction, material and scale so that conversion runs on most.
void fillBuffer(MainState &state, int groups)
{
    std::mt19937 random(4417);
    std::uniform_real_distribution<double> average(350.0, 800.0);
    std::normal_distribution<double> scatter(0.0, 6.0);
    for (int n = 1; n <= groups; ++n) {
        TDataGroup &g = *AppendGroup(state);
        g.State = 1;
        g.Count = kMaxValues;
        g.Setting.Dev = uint8_t(n % 7);
        g.Setting.Dir = uint8_t((n / 7) % 6);
        g.Setting.Mat = uint8_t((n / 3) % 10);
        g.Setting.HS = uint8_t(n % 8);
        g.Setting.Mode = g.Setting.HS == 7 ? 1 : 0;
        g.Setting.Num = kMaxValues;
        g.Setting.Time = 45355.0 + n / 20;
        const double hl = average(random);
        for (int k = 1; k <= kMaxValues; ++k)
            g.Values[std::size_t(k)] = float(std::round((hl + scatter(random)) * 10.0) / 10.0);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

double mean(const std::vector<double> &v)
{
    double sum = 0.0;
    for (double x : v)
        sum += x;
    return sum / double(v.size());
}

void settle()
{
    // The chart's scene and the window's backing store repaint through posted events.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
    int groups = kMaxGroups;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--groups") == 0)
            groups = std::clamp(std::atoi(argv[i + 1]), 2, kMaxGroups);
    }
    QApplication app(argc, argv);
    auto state = std::make_unique<MainState>();
    DesktopDialogHost dialogs;
    SerialPortAdapter serial;
    TfrmMain window(*state, dialogs, serial, serial);
    window.show();
    settle();

    PaintCounter chartPaints;
    window.display().chartView()->viewport()->installEventFilter(&chartPaints);

    fillBuffer(*state, groups);
    window.UpdateGroupCounters();

    // Without the repaint: the window's work for each group, events left pending.
    std::vector<double> work;
    window.btnGrpFirstClick();
    settle();
    QElapsedTimer clock;
    for (int n = 2; n <= groups; ++n) {
        clock.start();
        window.btnGrpNextClick();
        work.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The repaints are not timed in this pass, but done, so that they do not pile up.
        settle();
    }

    // With the repaint: the same work and the frame it causes, painted.
    std::vector<double> painted;
    window.btnGrpFirstClick();
    settle();
    const int paintsBefore = chartPaints.paints;
    for (int n = 2; n <= groups; ++n) {
        clock.start();
        window.btnGrpNextClick();
        settle();
        painted.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const int chartFrames = chartPaints.paints - paintsBefore;

    if (state->CurGroup != groups) {
        std::fprintf(stderr, "bench-groups: ended on group %d of %d\n", int(state->CurGroup),
                     groups);
        return 1;
    }
    std::printf("groups %d\n", groups - 1);
    std::printf("work_median_ms %.4f\nwork_p90_ms %.4f\nwork_mean_ms %.4f\n", median(work),
                percentile(work, 0.9), mean(work));
    std::printf("painted_median_ms %.4f\npainted_p90_ms %.4f\npainted_mean_ms %.4f\n",
                median(painted), percentile(painted, 0.9), mean(painted));
    std::printf("chart_frames %d\n", chartFrames);
    return 0;
}
