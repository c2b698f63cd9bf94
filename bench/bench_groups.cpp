// SPDX-License-Identifier: GPL-3.0-or-later
// Showing groups: 1500 groups of 32 values shown in turn in the main window, as the operator
// steps through a full buffer with the "next group" arrow. Each step is timed twice over:
// the window's own work (ShowCurGroup, ShowSetting and the counters: conversion, statistics,
// chart and readouts), and the same followed by the repaint it causes, up to the painted
// frame.
//
// Usage: bench-groups [--groups N]   (run with QT_QPA_PLATFORM=offscreen)

#include "SampleGroups.h"

#include <DialogHost.h>
#include <GroupDisplay.h>
#include <MainState.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <SerialPortAdapter.h>
#include <SettingsStore.h>
#include <WindowRun.h>

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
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

// Groups as a download leaves them in the buffer: HL readings, unsaved.
void fillBuffer(MainState &state, int groups)
{
    SampleGroups samples;
    for (int n = 1; n <= groups; ++n) {
        TDataGroup g;
        g.State = 1;
        samples.fill(g, n);
        state.Buffer.Append(g, TGroupOrigin::Download);
    }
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
    MeasurementDb store;
    QTemporaryDir scratch;
    SettingsStore settings(scratch.filePath(QStringLiteral("settings.ini")));
    WindowRun run(*state, dialogs, serial, serial, store, settings);
    TfrmMain &window = run.window();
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

    if (state->Buffer.Shown() != groups) {
        std::fprintf(stderr, "bench-groups: ended on group %d of %d\n", int(state->Buffer.Shown()),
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
