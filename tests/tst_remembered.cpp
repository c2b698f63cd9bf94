// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window remembers between runs (the limits and the prompt, its position, the
// port the instrument was last connected through, the last folder of each file dialog) and
// what falls back quietly when it no longer fits; what it confirms in the status bar; and its
// link log, saved with Help > Save link log....

#include <LimitDialog.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <PortDialog.h>
#include <WindowRun.h>

#include <CurrentGroup.h>
#include <LedWidget.h>

#include "fakes/DrawnColours.h"
#include "fakes/FakeDialogHost.h"
#include "fakes/LinkRig.h"
#include "fakes/ScratchSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Builds a port entry whose system location is "/dev/" plus the name; with no vendor or product it
// stands for a port without USB ids. port("ttyUSB0", 0x0403, 0x6001) gives /dev/ttyUSB0, whose ids
// the window later remembers as "0403:6001" under link/usb.
SerialPortEntry port(const char *name, std::optional<quint16> vendor = {},
                     std::optional<quint16> product = {})
{
    SerialPortEntry entry;
    entry.name = QLatin1String(name);
    entry.systemLocation = QStringLiteral("/dev/") + entry.name;
    entry.vendorId = vendor;
    entry.productId = product;
    return entry;
}

// One run of the program: the window on fake port, timer and dialogs, with the settings store
// all runs share.
struct Run
{
    // Declared before run, like timer, dialogs, state and store, because run's initializer takes
    // all five by reference; moved below run, they would not yet be built when it uses them.
    FakePort linkPort;
    // Expire() calls onExpire, which the constructor wires to the link's ReplyTimedOut, so a test
    // times out the task under way by hand.
    FakeReplyTimer timer;
    FakeDialogHost dialogs;
    // Each Run has its own MainState; only the SettingsStore passed in is shared between runs.
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    // Given a path under a folder named nonexistent; no test in this file reads a group back from
    // it.
    MeasurementDb store {QStringLiteral("/nonexistent/QV.mdb")};
    WindowRun run;
    // Bound to the window that run owns, so it is valid only while this Run lives; it is
    // initialised after run because it comes from run.window().
    TfrmMain &window;
    // The port lister set in the constructor returns this list on each call, so a test may replace
    // it and the next port dialog lists the new ports.
    QList<SerialPortEntry> ports {port("ttyS0"), port("ttyUSB0", 0x0403, 0x6001)};

    explicit Run(SettingsStore &settings)
        : run(*state, dialogs, linkPort, timer, store, settings)
        , window(run.window())
    {
        // Captures this, so the timer must not fire after the Run is gone.
        timer.onExpire = [this] {
            window.link().ReplyTimedOut();
        };
        window.setPortLister([this] { return ports; });
    }

    // Hands a frame straight to the link as if the instrument had sent it; nothing passes through
    // linkPort.
    void feed(const std::string &text) { window.link().FrameReceived(text); }
    void click(const char *name)
    {
        // The name must be the object name of a button in the window.
        window.findChild<QAbstractButton *>(QLatin1String(name))->click();
    }
    QAction *action(const char *name) { return window.findChild<QAction *>(QLatin1String(name)); }

    // CONN: the port dialog answered with the port `choose` (the one preselected when empty);
    // returns the port the dialog had preselected.
    QString connect(const QString &choose = QString())
    {
        // Written by the dialog handler, which runs inside click() below, so it is set by the time
        // it is returned.
        QString preselected;
        // The handler captures preselected and choose by reference; it is cleared right after the
        // click, before those locals die, and so that later dialogs are not answered with it.
        dialogs.onExec = [&](QDialog &dialog) {
            auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cbComsel"));
            preselected = list->currentText();
            // An empty choice accepts whatever the dialog preselected.
            if (!choose.isEmpty())
                list->setCurrentIndex(list->findText(choose));
            return int(QDialog::Accepted);
        };
        click("btnComm");
        dialogs.onExec = nullptr;
        // The instrument's 'A' reply to the connect frame; the link log test shows it as the frame
        // received after ":4100C5" was sent.
        feed(wire::text('A', {1, 2, 3, 4, 5, 6}));
        return preselected;
    }

    // btnComm toggles the link: pressed while connected it disconnects, and the 'B' frame answers
    // that task.
    void disconnect()
    {
        click("btnComm");
        feed(wire::text('B', {}));
    }

    // Groups of probe D, Steel in these scales (codes), each with the readings 600 and 700 HL
    // (34.5 and 47.6 HRC); group 1 on show.
    void fillScales(std::initializer_list<int> scales)
    {
        // fillScales({3, 2}) gives group 1 in scale code 3 and group 2 in code 2, which the limit
        // tests show as HRC and HB.
        for (const int scale : scales) {
            TDataGroup groupData;
            TDataGroup *group = &groupData;
            group->State = 1;
            group->Count = 2;
            group->Setting.Num = 2;
            group->Setting.HS = uint8_t(scale);
            group->Values[1] = 600.0f;
            group->Values[2] = 700.0f;
            state->Buffer.Append(groupData, TGroupOrigin::Live);
        }
        // Appending to the buffer is followed by these refresh calls, so the window draws group 1
        // and its commands and counters match the new groups.
        state->Buffer.PutOnShow(1);
        window.ShowCurGroup();
        window.EnableCommands();
        window.UpdateGroupCounters();
    }
    // The top readout: the last reading of the group on show.
    QWidget *topReadout() const { return window.findChild<QWidget *>(QStringLiteral("seg10")); }

    // n unsaved groups, group 1 on show.
    void fill(int n)
    {
        // The values are 400 + g + k: group 2 holds 403, 404 and 405.
        for (int g = 1; g <= n; ++g) {
            TDataGroup groupData;
            TDataGroup *group = &groupData;
            group->State = 1;
            group->Count = 3;
            group->Setting.Num = 3;
            for (int k = 1; k <= 3; ++k)
                group->Values[std::size_t(k)] = 400.0f + float(g + k);
            state->Buffer.Append(groupData, TGroupOrigin::Live);
        }
        state->Buffer.PutOnShow(1);
        window.ShowCurGroup();
        window.EnableCommands();
        window.UpdateGroupCounters();
    }
};

// Answers the next file dialogs with a file in `folder`, recording where each one started.
void answerFileDialogs(FakeDialogHost &host, const QString &folder, const QString &name,
                       QStringList *startedIn)
{
    // Captures folder and name by value, so the handler outlives this call; the list behind
    // startedIn must outlive every dialog it answers. A dialog that is not a file dialog is
    // rejected.
    host.onExec = [=](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        *startedIn << files->directory().absolutePath();
        files->selectFile(QDir(folder).filePath(name));
        return int(QDialog::Accepted);
    };
}

} // namespace

// Lets TLimits be a column of a data-driven test.
Q_DECLARE_METATYPE(TLimits)

namespace QTest {
// Prints a TLimits in QCOMPARE failures, e.g. "{on, 812.5, 64}"; qstrdup gives QTest the heap copy
// it frees after printing.
template<>
char *toString(const TLimits &limits)
{
    return qstrdup(QStringLiteral("{%1, %2, %3}")
                           .arg(limits.On ? QStringLiteral("on") : QStringLiteral("off"))
                           .arg(double(limits.Upper))
                           .arg(double(limits.Lower))
                           .toUtf8()
                           .constData());
}
} // namespace QTest

class TestRemembered : public QObject
{
    Q_OBJECT

private slots:
    void limitsAndPromptComeBackInTheNextRun();
    void rememberedLimitsThatNoLongerFitFallBack_data();
    void rememberedLimitsThatNoLongerFitFallBack();
    void limitsComeBackInTheScaleTheyWereSetIn();
    void limitsRememberedWithoutTheirScaleJudgeNoGroupUntilSetAgain_data();
    void limitsRememberedWithoutTheirScaleJudgeNoGroupUntilSetAgain();
    void positionComesBackWhileItIsOnAScreen();
    void portDialogPreselectsThePortLastConnectedThrough_data();
    void portDialogPreselectsThePortLastConnectedThrough();
    void aConnectRemembersThePortAndTheNextOneOffersIt();
    void fileDialogsStartInTheirLastFolderAndTheWrittenFileIsConfirmed();
    void writtenTestConditionsAreConfirmedUntilTheNextTask();
    void saveLinkLogWritesTheFramesOfTheRun();
};

// The first run lives in its own scope, so its window and state are gone before the next run is
// built from the same settings.
void TestRemembered::limitsAndPromptComeBackInTheNextRun()
{
    ScratchSettings scratch;
    {
        Run first(scratch.settings);
        first.dialogs.onExec = [](QDialog &dialog) {
            // Clicking the check box turns the prompt on, as nothing was remembered before.
            dialog.findChild<QAbstractButton *>(QStringLiteral("chkLimit"))->click();
            dialog.findChild<QLineEdit *>(QStringLiteral("edtHi"))
                    ->setText(QStringLiteral("812.5"));
            dialog.findChild<QLineEdit *>(QStringLiteral("edtLo"))->setText(QStringLiteral("64"));
            dialog.findChild<QAbstractButton *>(QStringLiteral("btnOK"))->click();
            // btnOK closes the dialog, so its result is what OK set.
            return dialog.result();
        };
        first.click("btnLimit");
        QVERIFY(first.state->LimitOn);
    }
    Run next(scratch.settings);
    QCOMPARE(CurrentLimits(*next.state), (TLimits {true, 812.5f, 64.0f}));
    QVERIFY(next.window.findChild<LedWidget *>(QStringLiteral("ledLimit"))->isActive());
    // The limit dialog opens with them.
    QString shown;
    next.dialogs.onExec = [&shown](QDialog &dialog) {
        shown = dialog.findChild<QLineEdit *>(QStringLiteral("edtHi"))->text() + QLatin1Char(' ')
                + dialog.findChild<QLineEdit *>(QStringLiteral("edtLo"))->text();
        return int(QDialog::Rejected);
    };
    next.click("btnLimit");
    // Typed as "64", the lower limit comes back formatted to one decimal.
    QCOMPARE(shown, QStringLiteral("812.5 64.0"));
}

// The expected limits show each fallback: an upper that is unreadable, non-finite or out of range
// becomes 3000, such a lower becomes 0, and an unreadable flag is off. An upper below the lower
// resets all three only with the prompt on; with it off, 400 and 500 stay as given.
void TestRemembered::rememberedLimitsThatNoLongerFitFallBack_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<TLimits>("expected");
    QTest::newRow("upper below lower with the prompt on")
            << "true"
            << "400"
            << "500" << TLimits {false, 3000.0f, 0.0f};
    QTest::newRow("upper below lower, prompt off") << "false"
                                                   << "400"
                                                   << "500" << TLimits {false, 400.0f, 500.0f};
    QTest::newRow("not a number") << "true"
                                  << "abc"
                                  << "10" << TLimits {true, 3000.0f, 10.0f};
    QTest::newRow("far too large") << "false"
                                   << "1e30"
                                   << "0" << TLimits {false, 3000.0f, 0.0f};
    QTest::newRow("infinite") << "true"
                              << "inf"
                              << "-inf" << TLimits {true, 3000.0f, 0.0f};
    QTest::newRow("not a flag") << "perhaps"
                                << "900"
                                << "100" << TLimits {false, 900.0f, 100.0f};
}

void TestRemembered::rememberedLimitsThatNoLongerFitFallBack()
{
    QFETCH(QString, on);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QFETCH(TLimits, expected);
    ScratchSettings scratch;
    // Written as text, as a settings file would hold them, so the window must parse each value.
    scratch.settings.set(QStringLiteral("limits/on"), on);
    scratch.settings.set(QStringLiteral("limits/upper"), upper);
    scratch.settings.set(QStringLiteral("limits/lower"), lower);
    Run run(scratch.settings);
    QCOMPARE(CurrentLimits(*run.state), expected);
    QCOMPARE(run.window.findChild<LedWidget *>(QStringLiteral("ledLimit"))->isActive(),
             expected.On);
    // Nothing is written back before the operator changes the limits.
    QCOMPARE(scratch.settings.text(QStringLiteral("limits/upper")), upper);
}

void TestRemembered::limitsComeBackInTheScaleTheyWereSetIn()
{
    ScratchSettings scratch;
    {
        Run first(scratch.settings);
        // An HRC group on show when the limits are set, so they are stored with that scale.
        first.fillScales({3});
        first.dialogs.onExec = [](QDialog &dialog) {
            dialog.findChild<QAbstractButton *>(QStringLiteral("chkLimit"))->click();
            dialog.findChild<QLineEdit *>(QStringLiteral("edtHi"))->setText(QStringLiteral("40"));
            dialog.findChild<QLineEdit *>(QStringLiteral("edtLo"))->setText(QStringLiteral("30"));
            dialog.findChild<QAbstractButton *>(QStringLiteral("btnOK"))->click();
            return dialog.result();
        };
        first.click("btnLimit");
    }
    QCOMPARE(scratch.settings.text(QStringLiteral("limits/scale")), QStringLiteral("HRC"));

    // The next run judges its HRC group by them, and not its HB group.
    Run next(scratch.settings);
    next.fillScales({3, 2});
    next.window.show();
    // Group 1's last reading, 700 HL, is 47.6 HRC, above the upper limit 40, so the top readout is
    // drawn red.
    QVERIFY(drawnRed(next.topReadout()));
    QCOMPARE(next.window.statusText(1), QStringLiteral("  Limits: 30.0 to 40.0 HRC"));
    // Group 2 is in HB; limits in HRC do not judge it, and the status bar says why.
    next.click("btnGrpNext");
    QVERIFY(!drawnRed(next.topReadout()));
    QCOMPARE(next.window.statusText(1),
             QStringLiteral("  Limits: 30.0 to 40.0 HRC; Limits are in HRC: they do not apply "
                            "to HB"));
}

// Every row keeps limits of 30 to 40; only HRC matches the group on show, so only that row judges
// it.
void TestRemembered::limitsRememberedWithoutTheirScaleJudgeNoGroupUntilSetAgain_data()
{
    // What the settings file says of the scale: nothing (limits kept before they had one), a
    // name that is no scale, or a scale.
    QTest::addColumn<QString>("scale");
    QTest::addColumn<bool>("judged");
    QTest::addColumn<QString>("status");
    const QString none = QStringLiteral("  Limits: 30.0 to 40.0, no scale; Limits have no scale: "
                                        "set them again to apply them to HRC");
    QTest::newRow("no scale kept") << QString() << false << none;
    QTest::newRow("not a scale") << "HX" << false << none;
    QTest::newRow("empty") << "" << false << none;
    QTest::newRow("HRC") << "HRC" << true << "  Limits: 30.0 to 40.0 HRC";
    QTest::newRow("HB") << "HB" << false
                        << "  Limits: 30.0 to 40.0 HB; Limits are in HB: they do not apply to HRC";
}

void TestRemembered::limitsRememberedWithoutTheirScaleJudgeNoGroupUntilSetAgain()
{
    QFETCH(QString, scale);
    QFETCH(bool, judged);
    QFETCH(QString, status);
    ScratchSettings scratch;
    scratch.settings.set(QStringLiteral("limits/on"), QStringLiteral("true"));
    scratch.settings.set(QStringLiteral("limits/upper"), QStringLiteral("40"));
    scratch.settings.set(QStringLiteral("limits/lower"), QStringLiteral("30"));
    // A null QString leaves the key absent, while the "empty" row writes an empty value; the two
    // rows test each case.
    if (!scale.isNull())
        scratch.settings.set(QStringLiteral("limits/scale"), scale);
    Run run(scratch.settings);
    // The prompt and the values are kept whatever the scale.
    QVERIFY(run.state->LimitOn);
    QCOMPARE(run.state->UpperLimit, 40.0f);
    QCOMPARE(run.state->LowerLimit, 30.0f);
    run.fillScales({3});
    run.window.show();
    // Judged only when the remembered scale is HRC: 47.6 HRC is above 40, so red.
    QCOMPARE(drawnRed(run.topReadout()), judged);
    QCOMPARE(run.window.statusText(1), status);

    // Set again with the HRC group on show, they are in HRC and judge it.
    QString said;
    // Records what the dialog shows (lower, upper and scale label), then accepts it unchanged,
    // which is enough to tag the limits with the scale on show.
    run.dialogs.onExec = [&said](QDialog &dialog) {
        said = dialog.findChild<QLineEdit *>(QStringLiteral("edtLo"))->text() + QLatin1Char(' ')
               + dialog.findChild<QLineEdit *>(QStringLiteral("edtHi"))->text() + QLatin1Char(' ')
               + dialog.findChild<QLabel *>(QStringLiteral("lblScale"))->text();
        dialog.findChild<QAbstractButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    };
    run.click("btnLimit");
    // startsWith leaves room for any text after the scale name in the label.
    QVERIFY2(said.startsWith(QStringLiteral("30.0 40.0 Scale: HRC")), qPrintable(said));
    QVERIFY(drawnRed(run.topReadout()));
    QCOMPARE(run.window.statusText(1), QStringLiteral("  Limits: 30.0 to 40.0 HRC"));
    QCOMPARE(scratch.settings.text(QStringLiteral("limits/scale")), QStringLiteral("HRC"));
}

void TestRemembered::positionComesBackWhileItIsOnAScreen()
{
    ScratchSettings scratch;
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // Offset from the top-left corner so the remembered position cannot match the centred one.
    const QPoint at = screen->availableGeometry().topLeft() + QPoint(37, 21);
    {
        Run first(scratch.settings);
        // With no position remembered, placeOnScreen centres the window on the primary screen.
        first.window.placeOnScreen();
        // The first run, with nothing remembered, is centred.
        QCOMPARE(first.window.geometry().center().x(), screen->availableGeometry().center().x());
        first.window.move(at);
        first.window.show();
        // Shown and closed as an operator would; the next run then finds this position.
        QVERIFY(first.window.close());
    }
    {
        Run next(scratch.settings);
        next.window.placeOnScreen();
        QCOMPARE(next.window.pos(), at);
    }
    // A screen that is gone: the window comes back centred.
    scratch.settings.set(QStringLiteral("window/x"), 20000);
    Run away(scratch.settings);
    away.window.placeOnScreen();
    QCOMPARE(away.window.geometry().center().x(), screen->availableGeometry().center().x());
    QVERIFY(screen->availableGeometry().contains(away.window.pos()));
}

// The choice runs: the remembered name if it is listed, else a port with the remembered USB ids,
// else the first port. "the last port" keeps ttyUSB1 although its ids match ttyUSB0, so the name
// wins; "067B:2303" finds ttyUSB1's 0x067b:0x2303, so the ids compare without regard to case.
void TestRemembered::portDialogPreselectsThePortLastConnectedThrough_data()
{
    QTest::addColumn<QString>("lastPort");
    QTest::addColumn<QString>("lastUsb");
    QTest::addColumn<QString>("selected");
    QTest::newRow("nothing remembered") << ""
                                        << ""
                                        << "ttyS0";
    QTest::newRow("the last port") << "ttyUSB1"
                                   << "0403:6001"
                                   << "ttyUSB1";
    QTest::newRow("the last port, without its USB ids") << "ttyS1"
                                                        << ""
                                                        << "ttyS1";
    QTest::newRow("gone, another port with its USB ids") << "ttyUSB7"
                                                         << "067B:2303"
                                                         << "ttyUSB1";
    QTest::newRow("gone, nothing with its USB ids") << "ttyUSB7"
                                                    << "1a86:7523"
                                                    << "ttyS0";
    QTest::newRow("gone, without USB ids") << "COM9"
                                           << ""
                                           << "ttyS0";
}

void TestRemembered::portDialogPreselectsThePortLastConnectedThrough()
{
    QFETCH(QString, lastPort);
    QFETCH(QString, lastUsb);
    QFETCH(QString, selected);
    const QList<SerialPortEntry> ports {port("ttyS0"), port("ttyS1"),
                                        port("ttyUSB0", 0x0403, 0x6001),
                                        port("ttyUSB1", 0x067b, 0x2303)};
    // The dialog gets its ports from the lister, not from the system.
    TfrmComset dialog([&ports] { return ports; });
    dialog.preselect(lastPort, lastUsb);
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("cbComsel"))->currentText(), selected);
    QCOMPARE(dialog.chosenPort(), selected);
}

void TestRemembered::aConnectRemembersThePortAndTheNextOneOffersIt()
{
    ScratchSettings scratch;
    {
        Run first(scratch.settings);
        // Nothing remembered yet, so ttyS0, the first port, is preselected; ttyUSB0 is then chosen
        // and remembered with its ids.
        QCOMPARE(first.connect(QStringLiteral("ttyUSB0")), QStringLiteral("ttyS0"));
        QCOMPARE(scratch.settings.text(QStringLiteral("link/port")), QStringLiteral("ttyUSB0"));
        QCOMPARE(scratch.settings.text(QStringLiteral("link/usb")), QStringLiteral("0403:6001"));
        first.disconnect();
        QCOMPARE(first.connect(), QStringLiteral("ttyUSB0"));
    }
    // The next run, with the adapter on another name.
    Run next(scratch.settings);
    // The adapter's old name is gone, so its ids, 0403:6001, find ttyUSB3.
    next.ports = {port("ttyS0"), port("ttyUSB3", 0x0403, 0x6001)};
    QCOMPARE(next.connect(), QStringLiteral("ttyUSB3"));
    QCOMPARE(scratch.settings.text(QStringLiteral("link/port")), QStringLiteral("ttyUSB3"));
    // A connect that fails changes nothing remembered.
    next.disconnect();
    next.dialogs.onExec = [](QDialog &dialog) {
        auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cbComsel"));
        list->setCurrentIndex(list->findText(QStringLiteral("ttyS0")));
        return int(QDialog::Accepted);
    };
    next.click("btnComm");
    // No reply is fed, so the connect to ttyS0 only times out and the remembered port stays
    // ttyUSB3.
    for (int i = 0; i < 3; ++i)
        next.timer.Expire();
    QCOMPARE(scratch.settings.text(QStringLiteral("link/port")), QStringLiteral("ttyUSB3"));
}

void TestRemembered::fileDialogsStartInTheirLastFolderAndTheWrittenFileIsConfirmed()
{
    ScratchSettings scratch;
    QTemporaryDir dir;
    const QString csvFolder = dir.filePath(QStringLiteral("csv"));
    const QString pdfFolder = dir.filePath(QStringLiteral("pdf"));
    QVERIFY(QDir().mkpath(csvFolder) && QDir().mkpath(pdfFolder));
    QStringList started;
    {
        Run first(scratch.settings);
        first.fill(2);
        answerFileDialogs(first.dialogs, csvFolder, QStringLiteral("groups.csv"), &started);
        first.action("actExportCsv")->trigger();
        const QString csv = QDir(csvFolder).filePath(QStringLiteral("groups.csv"));
        QVERIFY(QFile::exists(csv));
        QCOMPARE(first.window.statusText(1), QStringLiteral("  The groups were written to %1")
                                                     .arg(QDir::toNativeSeparators(csv)));

        answerFileDialogs(first.dialogs, pdfFolder, QStringLiteral("report.pdf"), &started);
        first.action("actSaveReportPdf")->trigger();
        const QString pdf = QDir(pdfFolder).filePath(QStringLiteral("report.pdf"));
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(first.window.statusText(1), QStringLiteral("  The report was written to %1")
                                                     .arg(QDir::toNativeSeparators(pdf)));
        // Each written file is confirmed in the status bar only; no message box opens.
        QCOMPARE(first.dialogs.messages.size(), 0);
    }
    QCOMPARE(started.size(), 2);
    // Each kind of file dialog keeps its own folder under folders/.
    QCOMPARE(scratch.settings.text(QStringLiteral("folders/csv")), csvFolder);
    QCOMPARE(scratch.settings.text(QStringLiteral("folders/pdf")), pdfFolder);

    // The next run starts each dialog where its last file went (not where the last dialog of
    // the process was, which Qt would take).
    started.clear();
    Run next(scratch.settings);
    next.fill(1);
    answerFileDialogs(next.dialogs, csvFolder, QStringLiteral("again.csv"), &started);
    next.action("actExportCsv")->trigger();
    answerFileDialogs(next.dialogs, pdfFolder, QStringLiteral("again.pdf"), &started);
    next.action("actSaveReportPdf")->trigger();
    QCOMPARE(started, QStringList({csvFolder, pdfFolder}));

    // A folder that is gone leaves the dialog where it starts by itself.
    QVERIFY(QDir(csvFolder).removeRecursively());
    started.clear();
    // The answer goes to pdfFolder only because csvFolder no longer exists; what is checked is
    // where the dialog started.
    answerFileDialogs(next.dialogs, pdfFolder, QStringLiteral("third.csv"), &started);
    next.action("actExportCsv")->trigger();
    QCOMPARE(started.size(), 1);
    QVERIFY(started[0] != csvFolder);
}

void TestRemembered::writtenTestConditionsAreConfirmedUntilTheNextTask()
{
    ScratchSettings scratch;
    Run run(scratch.settings);
    // The test conditions can be written only over a connected link.
    run.connect();
    run.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    run.click("btnSetting");
    // Nothing is confirmed before the instrument's 'D' reply arrives.
    QCOMPARE(run.window.statusText(1), QString());
    run.feed(wire::text('D', {}));
    QCOMPARE(run.window.statusText(1),
             QStringLiteral("  The test conditions were written to the instrument"));
    // A write that fails confirms nothing.
    run.click("btnSetting");
    // Pressing btnSetting again clears the previous confirmation at once.
    QCOMPARE(run.window.statusText(1), QString());
    for (int i = 0; i < 3; ++i)
        run.timer.Expire();
    QCOMPARE(run.window.statusText(1), QString());
}

void TestRemembered::saveLinkLogWritesTheFramesOfTheRun()
{
    ScratchSettings scratch;
    QTemporaryDir dir;
    Run run(scratch.settings);
    // The link log is reachable from the keyboard with Ctrl+L.
    QCOMPARE(run.action("actSaveLinkLog")->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    run.connect(QStringLiteral("ttyUSB0"));
    QStringList started;
    answerFileDialogs(run.dialogs, dir.path(), QStringLiteral("support.log"), &started);
    run.action("actSaveLinkLog")->trigger();
    const QString path = dir.filePath(QStringLiteral("support.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // Exactly three lines: the port opened, the connect frame sent and the reply received; opening
    // the save dialog adds none.
    QCOMPARE(lines.size(), 3);
    // Each line: the local time to the millisecond with its offset, the task, the event, the
    // frame.
    const QRegularExpression time(QStringLiteral(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d) "));
    for (const QString &line : lines)
        QVERIFY2(time.match(line).hasMatch(), qPrintable(line));
    // Task and event sit in fixed-width columns: the task padded to 15 characters, the event to
    // 12, as "ctIdle" and "ctConnect" show.
    QVERIFY(lines[0].endsWith(QStringLiteral(" ctIdle         opened      ttyUSB0")));
    QVERIFY(lines[1].endsWith(QStringLiteral(" ctConnect      sent        :4100C5")));
    QVERIFY(lines[2].endsWith(QStringLiteral(" ctConnect      received    :")
                              + QString::fromStdString(wire::text('A', {1, 2, 3, 4, 5, 6}))));
    QCOMPARE(
            run.window.statusText(1),
            QStringLiteral("  The link log was written to %1").arg(QDir::toNativeSeparators(path)));
    // The log's folder is remembered like the other file dialogs', under its own key.
    QCOMPARE(scratch.settings.text(QStringLiteral("folders/linkLog")), dir.path());
}

// A full QApplication, as these tests build windows and read the primary screen.
QTEST_MAIN(TestRemembered)
#include "tst_remembered.moc"
