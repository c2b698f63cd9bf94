// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a
// window of the main window's size, centred, ending after its first painted frame.

#include "FirstPaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    // The main window's fixed size.
    window.setFixedSize(713, 420);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        window.move(desk.center() - window.rect().center());
    }
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
