// SPDX-License-Identifier: GPL-3.0-or-later
// The yardsticks of the start-up benchmark: the least a Qt Widgets program does to show a
// window of the main window's size, centred, ending after its first painted frame. With
// --text the window shows one line of text, so that its first frame also needs the font
// system, as any window with text does. Built as bench-chart-window, the program links the
// same Qt libraries as Quorval and its window also shows an empty bar chart of the main
// window's chart size: the floor of what the program's own first frame can cost.

#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

#ifdef QUORVAL_BENCH_CHART
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

namespace {

QWidget *emptyBarChart(QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("Bare window"));
    chart->legend()->hide();
    auto *series = new QBarSeries;
    series->append(new QBarSet(QString()));
    chart->addSeries(series);
    for (Qt::Alignment side : {Qt::AlignBottom, Qt::AlignLeft}) {
        auto *axis = new QValueAxis;
        chart->addAxis(axis, side);
        series->attachAxis(axis);
    }
    auto *view = new QChartView(chart, parent);
    view->setGeometry(23, 13, 475, 250);
    return view;
}

} // namespace
#endif

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    // The main window's fixed size.
    window.setFixedSize(713, 420);
    if (app.arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral("Bare window"), &window));
#ifdef QUORVAL_BENCH_CHART
    auto *area = new QWidget(&window);
    window.setCentralWidget(area);
    new QLabel(QStringLiteral("Bare window"), area);
    emptyBarChart(area);
#endif
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        window.move(desk.center() - window.rect().center());
    }
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
