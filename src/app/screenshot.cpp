// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the README's pictures: docs/screenshot.png, the main window against the simulated
// instrument after a connect and a file download with a group of many values on show, and one
// picture of every dialog in docs/dialogs/, each as the operator meets it. Run by
// scripts/screenshot.sh under a virtual display.

#include "DemoInstrument.h"

#include <ComparisonDialog.h>
#include <ConnectingNotice.h>
#include <DialogHost.h>
#include <Language.h>
#include <LinkWiring.h>
#include <MainState.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <SerialPortAdapter.h>
#include <SettingsStore.h>
#include <WindowRun.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// The file each dialog is drawn into, by the dialog's object name.
const QHash<QString, QString> kDialogFiles {
        {QStringLiteral("frmComset"), QStringLiteral("port-dialog.png")},
        {QStringLiteral("frmComTest"), QStringLiteral("connecting-notice.png")},
        {QStringLiteral("frmDownNotice"), QStringLiteral("download-notice.png")},
        {QStringLiteral("frmMeaSet"), QStringLiteral("test-conditions.png")},
        {QStringLiteral("frmLimit"), QStringLiteral("limits.png")},
        {QStringLiteral("frmDataSave"), QStringLiteral("save-dialog.png")},
        {QStringLiteral("frmTHDB"), QStringLiteral("database-browser.png")},
        {QStringLiteral("frmCurves"), QStringLiteral("curves-view.png")},
        {QStringLiteral("frmComparison"), QStringLiteral("curve-from-comparison.png")},
};

void settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// A window as the operator sees it, with a plain title bar carrying its caption: the virtual
// display has no window manager to draw one.
QImage framed(QWidget &window)
{
    const QImage client = window.grab().toImage();
    QFont font = QApplication::font();
    font.setBold(true);
    const int bar = QFontMetrics(font).height() + 8;
    QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_RGB32);
    image.fill(QColor(40, 40, 40));
    QPainter painter(&image);
    painter.fillRect(QRect(1, 1, client.width(), bar - 1), QColor(52, 84, 140));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(9, 1, client.width() - 16, bar - 1), Qt::AlignLeft | Qt::AlignVCenter,
                     window.windowTitle());
    painter.drawImage(1, bar, client);
    return image;
}

// Answers every box with OK or Yes and every dialog as an operator clicking through would,
// drawing each dialog into the folder the first time it opens.
class PictureTakingHost : public DialogHost
{
public:
    explicit PictureTakingHost(const QString &folder)
        : m_folder(folder)
    { }

    // Draws the next message box into file.
    void drawNextBoxInto(const QString &file) { m_nextBoxFile = file; }
    // What a dialog answers once drawn: accepted unless set here by its object name.
    QHash<QString, std::function<int(QDialog &)>> answers;
    QStringList written;

    Answer message(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                   Answer = Answer::No) override
    {
        if (!m_nextBoxFile.isEmpty()) {
            QMessageBox box(parent);
            box.setWindowTitle(caption);
            box.setText(text);
            box.setIcon(icon == Icon::Information ? QMessageBox::Information
                                                  : QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Ok);
            draw(box, m_nextBoxFile);
            m_nextBoxFile.clear();
        }
        return icon == Icon::Question ? Answer::Yes : Answer::Ok;
    }

    int exec(QDialog &dialog) override
    {
        const QString file = kDialogFiles.value(dialog.objectName());
        if (!file.isEmpty() && !written.contains(file))
            draw(dialog, file);
        const auto answer = answers.value(dialog.objectName());
        return answer ? answer(dialog) : int(QDialog::Accepted);
    }

    void draw(QWidget &window, const QString &file)
    {
        const bool wasVisible = window.isVisible();
        window.show();
        settle(150);
        if (framed(window).save(QDir(m_folder).filePath(file)))
            written << file;
        if (!wasVisible)
            window.hide();
    }

private:
    QString m_folder;
    QString m_nextBoxFile;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quorval for K4417"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVAL_VERSION));
    QTextStream err(stderr);
    // --lang zh_CN: the window in Chinese, drawn into screenshot-zh_CN.png; its dialogs go to
    // a folder of their own under the system's temporary folder, for a look.
    QStringList arguments = QCoreApplication::arguments();
    QString code;
    const bool langGiven = TakeLanguageOption(arguments, code);
    const LanguageChoice language = ChooseLanguage(langGiven, code, QString(), UiLanguage::English);
    if (arguments.size() < 2 || language.UnknownCode) {
        err << "usage: quorval-screenshot [--lang en|zh_CN] DOCS_FOLDER\n";
        return 2;
    }
    InstallTranslators(app, language.Language);
    UseLanguageForDates(language.Language);
    const bool chinese = language.Language == UiLanguage::Chinese;
    const QString docs = QFileInfo(arguments[1]).absoluteFilePath();
    const QString dialogsFolder
            = chinese ? QDir::temp().filePath(QStringLiteral("quorval-dialogs-zh_CN"))
                      : QDir(docs).filePath(QStringLiteral("dialogs"));
    if (!QDir().mkpath(dialogsFolder)) {
        err << "cannot make " << dialogsFolder << '\n';
        return 1;
    }
    // The saves and the database browser work on a database of their own, not the one of the
    // folder the tool is started in.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        err << "cannot make a working folder\n";
        return 1;
    }

    DemoInstrument instrument;
    if (!instrument.start()) {
        err << instrument.error() << '\n';
        return 1;
    }
    auto state = std::make_unique<MainState>();
    PictureTakingHost dialogs(dialogsFolder);
    SerialPortAdapter serial;
    MeasurementDb store;
    // The screenshot shows what a first run shows: nothing remembered.
    QTemporaryDir scratch;
    SettingsStore settings(scratch.filePath(QStringLiteral("settings.ini")));
    WindowRun run(*state, dialogs, serial, serial, store, settings);
    TfrmMain &window = run.window();
    window.setExtraPorts({instrument.portPath()});
    window.setPortLister([&instrument] {
        SerialPortEntry entry;
        entry.name = instrument.portPath();
        entry.systemLocation = entry.name;
        return QList<SerialPortEntry> {entry};
    });
    connectLink(serial, window.link(), &window);
    window.CreateNotices();
    window.show();

    auto click = [&](const char *name) {
        window.findChild<QAbstractButton *>(QLatin1String(name))->click();
    };
    auto trigger = [&](const char *name) {
        window.findChild<QAction *>(QLatin1String(name))->trigger();
    };
    const TCommState &comm = window.link().CommState();

    // CONN: the port dialog, then the connecting notice while the instrument answers.
    click("btnComm");
    dialogs.draw(*window.frmComTest(), kDialogFiles.value(QStringLiteral("frmComTest")));
    if (!waitFor([&] { return comm.Connected; }, 5000)) {
        err << "the simulated instrument did not answer the connect request\n";
        return 1;
    }
    click("btnReadFile");
    if (!waitFor([&] { return comm.Task == TCommTask::ctIdle && state->Buffer.Count() > 0; },
                 20000)) {
        err << "the download did not finish\n";
        return 1;
    }

    // The dialogs that change nothing are cancelled once drawn.
    const auto cancel = [](QDialog &) {
        return int(QDialog::Rejected);
    };
    for (const char *name : {"frmDownNotice", "frmMeaSet", "frmLimit", "frmCurves"})
        dialogs.answers.insert(QLatin1String(name), cancel);
    click("btnReadFile");
    click("btnSetting");
    click("btnLimit");
    trigger("actCurves");

    // New from comparison...: eight samples of grey cast iron measured with probe G, each with
    // the value a lab's Brinell tester gave it, the suggested curve on show.
    {
        TfrmComparison comparison(dialogs, ComparisonSources {}, &window);
        const struct
        {
            double HL, StdDev, HB;
        } samples[] = {{372.4, 3.1, 152.0}, {405.8, 2.6, 168.0}, {441.2, 3.4, 186.0},
                       {462.0, 2.2, 196.0}, {478.9, 2.9, 203.0}, {512.6, 3.3, 221.0},
                       {547.3, 2.4, 238.0}, {583.9, 3.0, 259.0}};
        int gid = 41;
        for (const auto &s : samples) {
            TComparisonSample sample;
            sample.GID = gid++;
            sample.Dev = 4;
            sample.Mat = 3;
            sample.Readings = 5;
            sample.MeanHL = s.HL;
            sample.StdDevHL = s.StdDev;
            sample.Reference = s.HB;
            sample.Note = "HBW 5/750, lab B, cert. 26-" + std::to_string(gid);
            comparison.addSample(sample);
        }
        dialogs.draw(comparison, kDialogFiles.value(QStringLiteral("frmComparison")));
    }

    // Three groups saved for the browser to list, each by the save dialog's OK.
    dialogs.answers.insert(QStringLiteral("frmDataSave"), [](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    });
    for (int n = 0; n < 3 && state->Buffer.Shown() <= state->Buffer.Count(); ++n) {
        click("btnSave");
        if (state->Buffer.Shown() < state->Buffer.Count())
            click("btnGrpNext");
    }
    dialogs.answers.insert(QStringLiteral("frmTHDB"), cancel);
    click("btnDB");

    dialogs.drawNextBoxInto(QStringLiteral("about.png"));
    trigger("actAbout");

    // The main window: a group with more than ten values, its window moved a little along.
    click("btnGrpFirst");
    while (state->Buffer.ShownGroup().Count <= 12 && state->Buffer.Shown() < state->Buffer.Count())
        click("btnGrpNext");
    click("ArrowUp");
    click("ArrowUp");
    settle(300);
    const bool saved = window.grab().save(QDir(docs).filePath(
            chinese ? QStringLiteral("screenshot-zh_CN.png") : QStringLiteral("screenshot.png")));
    if (chinese)
        err << "the dialogs in Chinese: " << dialogsFolder << '\n';

    const QStringList expected = QStringList(kDialogFiles.values()) << QStringLiteral("about.png");
    for (const QString &file : expected) {
        if (!dialogs.written.contains(file)) {
            err << "no picture of " << file << '\n';
            return 1;
        }
    }
    // Leave quietly: the buffer's groups are the simulator's.
    window.link().CommandExit();
    instrument.stop();
    return saved ? 0 : 1;
}
