// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a
// window of the main window's size, centred, ending after its first painted frame. With
// --text the window shows one line of text, so that its first frame also needs the font
// system, as any window with text does.

#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    // The main window's fixed size.
    window.setFixedSize(713, 420);
    if (app.arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral("Bare window"), &window));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        window.move(desk.center() - window.rect().center());
    }
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
