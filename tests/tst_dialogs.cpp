// The dialogs as a person sees them: where their message boxes appear.

#include <DatabaseBrowser.h>
#include <DialogHost.h>

#include <MainState.h>

#include <fakes/ScopedWorkingDir.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void aBoxRaisedWhileADialogIsSetUpShowsOverItsWindow();
};

void TestDialogs::aBoxRaisedWhileADialogIsSetUpShowsOverItsWindow()
{
    ScopedWorkingDir dir;
    QVERIFY(dir.isValid());
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    QWidget window;
    // Inside the offscreen platform's 800 x 600 screen, away from its corner.
    window.setGeometry(60, 120, 713, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The browser finds no database, makes one and says so while it is being set up, before
    // it is shown. The box is read and closed as soon as it runs.
    QRect box;
    QString text;
    bool closed = false;
    auto closeBox = [&] {
        if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box = shown->frameGeometry();
            text = shown->text();
            shown->done(QMessageBox::Ok);
            closed = true;
        }
    };
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, closeBox);
    poll.start();
    DesktopDialogHost host;
    TfrmTHDB browser(host, *state, &window);
    poll.stop();
    QVERIFY(closed);
    QVERIFY2(text.startsWith(QStringLiteral("No measurement database was found")),
             qPrintable(text));
    // Centred over the window.
    const QPoint offset = box.center() - window.frameGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
