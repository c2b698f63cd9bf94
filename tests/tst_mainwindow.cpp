// SPDX-License-Identifier: GPL-3.0-or-later
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <WindowRun.h>

#include <ConnectingNotice.h>
#include <Conversion.h>
#include <CurrentGroup.h>
#include <DateTime.h>
#include <DownNotice.h>
#include <GroupDisplay.h>
#include <LedWidget.h>
#include <OdometerCounter.h>
#include <PortDialog.h>

#include "fakes/DrawnColours.h"
#include "fakes/FakeDialogHost.h"
#include "fakes/LinkRig.h"
#include "fakes/ScopedChinese.h"
#include "fakes/ScratchSettings.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The thirteen command buttons by object name. `enabled()` reports the enabled ones in this order,
// and `everyTabStopShowsThatItHasTheFocus` expects the Tab chain to visit all thirteen in exactly
// this order, so reordering the list changes what both tests expect.
const char *const kCommands[]
        = {"btnSave",    "btnDB",       "btnPrint",   "btnLimit",    "btnClear",
           "btnComm",    "btnReadFile", "btnSetting", "btnWaitData", "btnGrpFirst",
           "btnGrpPrev", "btnGrpNext",  "btnGrpLast"};

// Face colours of the `cntAll` counter. The tests compare them with exact `QColor` equality: teal
// up to 1490 groups and maroon from 1491, so every RGB component matters.
const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);

// The main window on fake port, timer and dialogs.
struct Fixture
{
    // Fake serial port. Tests read its `events` (for example "open ttyUSB0" and "close"), its
    // `written` frames and its `open` flag. They set `openResult` to make the next open fail.
    FakePort port;
    // Fake reply timer. `Expire()` runs `onExpire`, which the constructor wires to the link's
    // `ReplyTimedOut`, so a test drives reply timeouts by hand instead of waiting for them.
    FakeReplyTimer timer;
    // Fake dialog host. `onExec` decides how each modal dialog ends, `answers` queues the replies
    // to yes/no questions in order, and `messages` records every message box with its caption,
    // text and icon.
    FakeDialogHost dialogs;
    // `WindowRun` below is handed `*state`, so this member must be declared, and therefore
    // initialised, before `run`.
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    // Never opened by these tests: SAVE and LOAD have tests of their own.
    MeasurementDb store {QStringLiteral("/nonexistent/QV.mdb")};
    // Settings store for the window, kept apart from the real user settings.
    ScratchSettings scratch;
    // Built from references to every member above. Members are initialised in declaration order,
    // so moving this line above any of them would hand `WindowRun` an unconstructed object.
    WindowRun run {*state, dialogs, port, timer, store, scratch.settings};
    // A reference into `run`, valid only because `run` is declared, and so constructed, first.
    TfrmMain &window = run.window();
    // What the port lister hands the port dialog. The lister reads it at call time, so a test may
    // clear and refill it before clicking CONN.
    QList<SerialPortEntry> ports;

    // Wires the fakes to the window and offers one free port, so `connect()` always finds
    // something to pick.
    Fixture()
    {
        // A timeout on the fake timer reaches the link exactly as a real missed reply would.
        timer.onExpire = [this] {
            window.link().ReplyTimedOut();
        };
        // Creates the connect and download notices. Tests check `frmComTest()` and
        // `frmDownNotice()` straight after construction, so this must run before any test body.
        window.CreateNotices();
        // Captures `this`, so every time the port dialog lists ports it sees the current contents
        // of `ports`.
        window.setPortLister([this] { return ports; });
        // The default free port: first in the list, so an accepted port dialog opens it and tests
        // expect "open ttyUSB0".
        SerialPortEntry usb;
        usb.name = QStringLiteral("ttyUSB0");
        usb.systemLocation = QStringLiteral("/dev/ttyUSB0");
        ports << usb;
    }

    // Finds a descendant of the window by object name, searching recursively. In debug builds
    // `Q_ASSERT_X` stops the run and names the missing widget; otherwise a missing name returns
    // nullptr.
    template<typename T = QWidget>
    T *get(const char *name) const
    {
        T *w = window.findChild<T *>(QLatin1String(name));
        Q_ASSERT_X(w, "Fixture::get", name);
        return w;
    }
    QPushButton *button(const char *name) const { return get<QPushButton>(name); }
    // Clicks through `QAbstractButton`, so it works for both the `QPushButton` commands and the
    // `QToolButton` group steps. A disabled button ignores the click.
    void click(const char *name) { get<QAbstractButton>(name)->click(); }
    bool led(const char *name) const { return get<LedWidget>(name)->isActive(); }
    // Hands one received frame straight to the link, as if it had arrived on the port. The fake
    // port is not involved.
    void feed(const std::string &text) { window.link().FrameReceived(text); }

    // The commands that can be used now, in the order of kCommands.
    QStringList enabled() const
    {
        // Collects the names of the enabled commands. Comparing whole lists catches both a missing
        // command and an extra one.
        QStringList names;
        for (const char *name : kCommands)
            if (get(name)->isEnabled())
                names << QLatin1String(name);
        return names;
    }

    // CONN answered with the first listed port and OK, and the instrument's connect reply.
    void connect()
    {
        // Accepts the port dialog with its preselected entry, the first listed port. `onExec` is
        // reset right after the click so later dialogs in the test are not accepted by accident.
        dialogs.onExec = [](QDialog &) {
            return int(QDialog::Accepted);
        };
        click("btnComm");
        dialogs.onExec = nullptr;
        // The instrument's 'A' reply completes the connect task. After it the notice is hidden,
        // `ledConn` is on and CONN reads DISCON.
        feed(wire::text('A', {1, 2, 3, 4, 5, 6}));
    }

    // Connects, presses START, feeds the 'C' reply carrying the instrument's conditions and then
    // the 'D' reply. After that `ledData` is on and the button reads STOP, as
    // `connectAndDisconnectShowTheLinkState` checks.
    void measure()
    {
        connect();
        click("btnWaitData");
        feed(wire::text('C', {0, 5, 1, 5, 2, 3, 0}));
        feed(wire::text('D', {}));
    }

    // Puts n more unsaved HL groups into the buffer, group 1 on show. Group g holds the
    // values 400 + g + k, k = 1..3.
    void fill(int n, uint8_t groupState = 1)
    {
        // Group numbers carry on across calls because `g` is taken from the count before each
        // append. For example, `fill(1)` then `fill(4)` gives group 5 the values 406, 407 and 408.
        for (int i = 0; i < n; ++i) {
            // A local group is filled through a pointer and then appended with
            // `TGroupOrigin::Live`. Fields not set here keep their `TDataGroup` defaults, which
            // the tests treat as probe D, Steel, HL.
            TDataGroup groupData;
            TDataGroup *group = &groupData;
            const int g = state->Buffer.Count() + 1;
            // Every call in these tests uses the default `State` of 1.
            // `closeAsksAboutUnsavedGroups` counts such groups as unsaved until `MarkSaved` is
            // called.
            group->State = groupState;
            group->Count = 3;
            // The reading count and the setting's impact number are kept equal, so `txtAvgNum` and
            // the bar count agree.
            group->Setting.Num = 3;
            for (int k = 1; k <= 3; ++k)
                group->Values[std::size_t(k)] = 400.0f + float(g) + float(k);
            state->Buffer.Append(groupData, TGroupOrigin::Live);
        }
        // Puts group 1 on show on every call, whatever was shown before. Tests that need another
        // group call `PutOnShow` afterwards.
        state->Buffer.PutOnShow(1);
        // Redraws the group, then the condition labels, then recomputes which commands can be used
        // and updates the counters. These are the calls the window makes itself, so the state
        // matches a real fill.
        window.ShowCurGroup();
        window.ShowSetting();
        window.EnableCommands();
        window.UpdateGroupCounters();
    }
};

// Two groups of probe D, Steel: group 1 in `first` and group 2 in `second` (scale codes), both
// with the readings 600 and 700 HL; group 1 on show.
void fillTwoScales(Fixture &f, int first, int second)
{
    // Scale codes as the data rows use them: 0 HL, 1 HV, 2 HB, 3 HRC and 6 HRA. Group 1 takes
    // `first` and group 2 takes `second`.
    for (const int scale : {first, second}) {
        TDataGroup groupData;
        TDataGroup *group = &groupData;
        group->State = 1;
        group->Count = 2;
        group->Setting.Num = 2;
        // Only the scale differs between the two groups. Probe, material and readings stay the
        // same, so any difference in colouring comes from the scale alone.
        group->Setting.HS = uint8_t(scale);
        group->Values[1] = 600.0f;
        group->Values[2] = 700.0f;
        f.state->Buffer.Append(groupData, TGroupOrigin::Live);
    }
    // Same sequence as the end of `Fixture::fill`, leaving group 1 on show for the limits dialog.
    f.state->Buffer.PutOnShow(1);
    f.window.ShowCurGroup();
    f.window.ShowSetting();
    f.window.EnableCommands();
    f.window.UpdateGroupCounters();
}

// LIMIT answered as an operator does: the prompt on, the limits typed, OK. Returns what the
// dialog said about the scale.
QString enterLimits(Fixture &f, const QString &lower, const QString &upper)
{
    // The scale label is read as the dialog opens, before anything is typed, so it shows the scale
    // the dialog chose from the group on show.
    QString scale;
    f.dialogs.onExec = [&](QDialog &dialog) {
        scale = dialog.findChild<QLabel *>(QStringLiteral("lblScale"))->text();
        // Clicks the prompt box only when it is unchecked, so the limit ends on rather than being
        // toggled off.
        auto *prompt = dialog.findChild<QAbstractButton *>(QStringLiteral("chkLimit"));
        if (!prompt->isChecked())
            prompt->click();
        dialog.findChild<QLineEdit *>(QStringLiteral("edtHi"))->setText(upper);
        dialog.findChild<QLineEdit *>(QStringLiteral("edtLo"))->setText(lower);
        // Accepting through the real OK button runs the dialog's own accept path. `result()` then
        // reports what that path set.
        dialog.findChild<QAbstractButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    };
    f.click("btnLimit");
    // Reset so later dialogs in the test are not answered by this handler.
    f.dialogs.onExec = nullptr;
    return scale;
}

// The colour the display draws bar k in, from the grabbed chart.
QColor drawnBar(Fixture &f, int k)
{
    // Finds the pixel at the middle height of bar k and returns its colour as painted.
    const GroupDisplay &display = f.window.display();
    // Lets pending repaints run so the grab shows the current colours rather than the ones from
    // before the last change.
    QCoreApplication::processEvents();
    const QImage chart = display.chartView()->grab().toImage();
    QChart *c = display.chartView()->chart();
    const float value = f.state->Buffer.ShownGroup().Values[std::size_t(k)];
    // Maps the point (k, value / 2) on the first series. For a reading of 600 at bar 1 that is (1,
    // 300): halfway up the bar, well inside its fill and away from its edges.
    const QPointF middle = c->mapToPosition(QPointF(k, value / 2.0), c->series().constFirst());
    // The chart position is taken as scene coordinates and turned into a pixel of the grabbed
    // view, then sampled there.
    return chart.pixelColor(display.chartView()->mapFromScene(middle));
}

// What a label shows, as a person sees it: the label grabbed beside a twin of it, in the same
// place, that shows text.
bool labelLooks(QLabel *label, const QString &text)
{
    // The twin gets the same parent and geometry and copies every property that affects painting.
    // Equal grabs therefore mean the label paints `text`, whatever its `text()` returns, and a
    // stale or clipped label fails.
    QLabel twin(label->parentWidget());
    twin.setFrameStyle(label->frameStyle());
    twin.setLineWidth(label->lineWidth());
    twin.setAlignment(label->alignment());
    twin.setIndent(label->indent());
    twin.setMargin(label->margin());
    twin.setPalette(label->palette());
    twin.setFont(label->font());
    twin.setAutoFillBackground(label->autoFillBackground());
    twin.setGeometry(label->geometry());
    twin.setText(text);
    // Compares the images pixel for pixel. The twin is a stack object and is destroyed on return,
    // which also removes it from the parent.
    return twin.grab().toImage() == label->grab().toImage();
}

// The access key of a menu text: the character after a lone '&', upper-cased ("&&" is an
// ampersand); empty without one.
QString accessKey(const QString &text)
{
    // Stops one short of the end, so a trailing '&' has no key. Examples: "E&xport" gives "X",
    // "Save && &Quit" gives "Q", and "&&" alone gives an empty string.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.mid(i + 1, 1).toUpper();
    }
    return {};
}

// Shows the window, active, as the operator has it in front of them.
bool showActive(Fixture &f)
{
    // Returns false if the window is not activated within `QTest`'s default wait. Callers
    // `QVERIFY` it, so key tests never run without keyboard focus.
    f.window.show();
    f.window.activateWindow();
    return QTest::qWaitForWindowActive(&f.window);
}

// A key pressed where the keyboard's input goes.
void press(Fixture &f, Qt::Key key)
{
    // Sends the key to the widget that has focus, as the platform would. Shortcuts and a line
    // edit's own key handling therefore behave as they do for an operator. It falls back to the
    // window when nothing has focus.
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &f.window, key);
}

// Turns a brace list of C strings into a `QStringList`, for comparing with `enabled()`.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}

} // namespace

// Each private slot runs as one QtTest function, with a fresh `Fixture` where it uses one. A slot
// ending in `_data` supplies the rows for the test of the same name.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheFormsControlStates();
    void enablesCommandsByPhase_data();
    void enablesCommandsByPhase();
    void connectAndDisconnectShowTheLinkState();
    void failedConnectHidesTheNoticeAndTellsTheOperator();
    void clearAnsweredNoChangesNothing();
    void clearAnsweredYesEmptiesBufferAndDisplay();
    void closeAsksAboutUnsavedGroups();
    void closeWhileConnectedDisconnectsAndClosesThePort();
    void groupCounterTurnsMaroonAbove1490Groups();
    void countersShowFourWhiteBoldDigitsWithLeadingZeros();
    void navigatesBetweenGroups();
    void portDialogListsOnlyFreePorts();
    void portDialogWithoutFreePortsCannotBeConfirmed();
    void portDialogOffersAPortWithoutAccessAndItsConnectTellsWhy();
    void downloadNoticeNamesTheGroupsAndCancelStopsTheDownload();
    void enterInTheDownloadNoticeKeepsTheBuffer_data();
    void enterInTheDownloadNoticeKeepsTheBuffer();
    void downloadBlanksTheDisplayAndKeepsNavigationOffUntilItEnds();
    void liveGroupsComeOnShow();
    void conditionLabelsDescribeTheGroupOnShow_data();
    void conditionLabelsDescribeTheGroupOnShow();
    void bufferFilledDuringLiveStopsItWithOneNotice();
    void confWritesTheConditionsOnlyAfterOkWhileConnected();
    void limitRecoloursWhateverTheDialogEndedWith();
    void limitsJudgeOnlyGroupsInTheScaleTheyWereSetIn_data();
    void limitsJudgeOnlyGroupsInTheScaleTheyWereSetIn();
    void noticesCarryTheirTexts();
    void groupShownInHLSaysSoInTheStatusBar();
    void activityPanelShortensALongTextAndShowsItWholeInItsHint();
    void menuBarSitsAboveTheUnchangedLayout();
    void menusHoldTheCommandsWithTheirShortcuts();
    void exportsActOnlyWhileTheirCommandsCan();
    void menusGiveEachItemItsOwnAccessKey_data();
    void menusGiveEachItemItsOwnAccessKey();
    void keysStepThroughTheGroups_data();
    void keysStepThroughTheGroups();
    void groupKeysRestWhileADownloadRunsOrAFieldEdits();
    void everyTabStopShowsThatItHasTheFocus();
    void aboutNamesTheLicence();
};

void TestMainWindow::startsWithTheFormsControlStates()
{
    Fixture f;
    QCOMPARE(f.window.objectName(), QStringLiteral("frmMain"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Quorval for K4417"));
    // The classic client area of 713 x 420, status bar included, under the menu bar.
    const int menuHeight = f.window.menuBar()->sizeHint().height();
    // A zero-height menu bar would make the size check below pass without the menu bar being laid
    // out at all.
    QVERIFY(menuHeight > 0);
    // The classic client area, 713 by 420 with the status bar included, sits under the menu bar,
    // so only the height grows.
    QCOMPARE(f.window.size(), QSize(713, 420 + menuHeight));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
    // Disconnected with an empty buffer, only these four commands are available.
    QCOMPARE(f.enabled(), names({"btnSave", "btnDB", "btnLimit", "btnComm"}));

    struct Expected
    {
        const char *name;
        const char *text;
        const char *hint;
    };
    const Expected buttons[] = {
            {"btnSave", "SAVE", "Save Current Data"},
            {"btnDB", "LOAD", "Load Data from the Database"},
            {"btnPrint", "PRINT", "Print Data"},
            {"btnLimit", "LIMIT", "Limit Setting"},
            {"btnClear", "CLEAR", "Clear Current Data Cache"},
            {"btnComm", "CONN", "Connect to the instrument"},
            {"btnReadFile", "FILE", "Download the Data File from the Device"},
            {"btnSetting", "CONF", "Set the measurement conditions"},
            {"btnWaitData", "START", "Start measurement"},
    };
    for (const Expected &e : buttons) {
        QCOMPARE(f.button(e.name)->text(), QLatin1String(e.text));
        QCOMPARE(f.button(e.name)->toolTip(), QLatin1String(e.hint));
    }
    QCOMPARE(f.get<QToolButton>("btnGrpFirst")->toolTip(), QStringLiteral("First Group"));
    QCOMPARE(f.get<QToolButton>("btnGrpLast")->toolTip(), QStringLiteral("Last Group"));
    QVERIFY(!f.get<QToolButton>("btnGrpNext")->icon().isNull());

    // Section 0 holds the link state, with two leading spaces. Section 1, the activity text,
    // starts empty.
    QCOMPARE(f.window.statusText(0), QStringLiteral("  not connected"));
    QCOMPARE(f.window.statusText(1), QString());
    QVERIFY(!f.led("ledLimit") && !f.led("ledConn") && !f.led("ledData"));
    QVERIFY(!f.led("ApdStatusLight1") && !f.led("ApdStatusLight2"));
    // The counter starts teal, and its value matches the empty buffer.
    QCOMPARE(f.get<OdometerCounter>("cntAll")->faceColour(), kTeal);
    QCOMPARE(f.get<OdometerCounter>("cntAll")->value(), 0);
    QCOMPARE(f.get<QLabel>("txtMat")->text(), QString());
    QCOMPARE(f.get<QLabel>("ledAverage")->text(), QStringLiteral("0.0"));
    QVERIFY(f.window.frmComTest()->isHidden());
    QVERIFY(f.window.frmDownNotice()->isHidden());
    // Defaults of the shared state: an upper limit of 3000 and three impacts per group.
    QCOMPARE(f.state->UpperLimit, 3000.0f);
    QCOMPARE(f.state->CurSetting.Num, uint8_t(3));
}

void TestMainWindow::enablesCommandsByPhase_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QStringList>("expected");
    // The port dialog is accepted but no 'A' reply is fed, so the connect task is still running
    // and every command is off.
    QTest::newRow("a connect task running") << "connecting" << QStringList();
    QTest::newRow("idle, connected, empty buffer")
            << "connected"
            << names({"btnSave", "btnDB", "btnLimit", "btnComm", "btnReadFile", "btnSetting",
                      "btnWaitData"});
    // START has been sent but the 'C' and 'D' replies have not come back, so nothing can be used.
    QTest::newRow("reading the test conditions before measuring") << "starting" << QStringList();
    QTest::newRow("measuring") << "measuring" << names({"btnComm", "btnWaitData"});
    // Group 1 of 3 is on show, so only the forward steps are on.
    QTest::newRow("idle, connected, group 1 of 3")
            << "connected with groups"
            << names({"btnSave", "btnDB", "btnPrint", "btnLimit", "btnClear", "btnComm",
                      "btnReadFile", "btnSetting", "btnWaitData", "btnGrpNext", "btnGrpLast"});
    // The second live group is on show as the last group, so only the backward steps are on.
    QTest::newRow("measuring, second live group")
            << "measuring with groups"
            << names({"btnComm", "btnWaitData", "btnGrpFirst", "btnGrpPrev"});
}

void TestMainWindow::enablesCommandsByPhase()
{
    QFETCH(QString, phase);
    QFETCH(QStringList, expected);
    Fixture f;
    // Each branch builds one phase from the same helpers the other tests use. The shared
    // comparison at the end then checks the phase's commands.
    if (phase == QLatin1String("connecting")) {
        f.dialogs.onExec = [](QDialog &) {
            return int(QDialog::Accepted);
        };
        f.click("btnComm");
        QVERIFY(f.window.frmComTest()->isVisible());
    } else if (phase == QLatin1String("connected")) {
        f.connect();
    } else if (phase == QLatin1String("starting")) {
        f.connect();
        f.click("btnWaitData");
    } else if (phase == QLatin1String("measuring")) {
        f.measure();
    } else if (phase == QLatin1String("connected with groups")) {
        f.connect();
        f.fill(3);
    } else if (phase == QLatin1String("measuring with groups")) {
        f.measure();
        // Two live records make two groups. The second one comes on show, which gives the
        // backward-only steps of this row.
        f.feed(wire::liveRecord({4000, 4100, 4200}));
        f.feed(wire::liveRecord({4300, 4400, 4500}));
        QCOMPARE(f.state->Buffer.Count(), uint16_t(2));
    }
    QCOMPARE(f.enabled(), expected);
}

void TestMainWindow::connectAndDisconnectShowTheLinkState()
{
    Fixture f;
    f.connect();
    // The first port event is the open of the first listed port.
    QCOMPARE(f.port.events.front(), std::string("open ttyUSB0"));
    QVERIFY(f.window.frmComTest()->isHidden());
    QVERIFY(f.led("ledConn"));
    // While connected the same button disconnects, and its text and hint change with it.
    QCOMPARE(f.button("btnComm")->text(), QStringLiteral("DISCON"));
    QCOMPARE(f.button("btnComm")->toolTip(), QStringLiteral("Disconnec"));
    QCOMPARE(f.window.statusText(0), QStringLiteral("  ttyUSB0 connected"));

    // The same START sequence as `Fixture::measure`, spelt out here so the STOP state can be
    // checked step by step.
    f.click("btnWaitData");
    f.feed(wire::text('C', {0, 5, 1, 5, 2, 3, 0}));
    f.feed(wire::text('D', {}));
    QVERIFY(f.led("ledData"));
    QCOMPARE(f.button("btnWaitData")->text(), QStringLiteral("STOP"));
    QCOMPARE(f.button("btnWaitData")->toolTip(), QStringLiteral("Stop measurement"));
    // No group is on show: the instrument's conditions are told beside the activity.
    QCOMPARE(f.window.statusText(1),
             QStringLiteral("  receiving measurement data...   "
                            "Instrument set to: HRC, D, 45°Down, 5 impacts"));

    // DISCON during measuring ends both.
    f.click("btnComm");
    // After DISCON and before the 'B' reply the window says it is disconnecting, and no command
    // can be used.
    QCOMPARE(f.window.statusText(1), QStringLiteral("  Disconnecting..."));
    QCOMPARE(f.enabled(), QStringList());
    // The 'B' reply completes the disconnect. Measuring ends with it, and the window returns to
    // its disconnected state.
    f.feed(wire::text('B', {}));
    QVERIFY(!f.led("ledConn"));
    QVERIFY(!f.led("ledData"));
    QCOMPARE(f.button("btnComm")->text(), QStringLiteral("CONN"));
    QCOMPARE(f.button("btnWaitData")->text(), QStringLiteral("START"));
    QCOMPARE(f.window.statusText(0), QStringLiteral("  not connected"));
    QCOMPARE(f.window.statusText(1), QString());
    QCOMPARE(f.enabled(), names({"btnSave", "btnDB", "btnLimit", "btnComm"}));
    // The port is closed once the disconnect completes.
    QVERIFY(!f.port.open);
}

void TestMainWindow::failedConnectHidesTheNoticeAndTellsTheOperator()
{
    Fixture f;
    f.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    f.click("btnComm");
    QVERIFY(f.window.frmComTest()->isVisible());
    // Three timeouts with no reply end the connect attempt. Each `Expire()` must report that the
    // timer was running, so a fourth expiry or a timer that never started fails the test.
    for (int n = 0; n < 3; ++n)
        QVERIFY(f.timer.Expire());
    QVERIFY(f.window.frmComTest()->isHidden());
    // Exactly one warning is shown for the failed attempt.
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Connection failed"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("No instrument detected at the specified port"));
    QCOMPARE(f.dialogs.messages[0].icon, DialogHost::Icon::Warning);
    QCOMPARE(f.enabled(), names({"btnSave", "btnDB", "btnLimit", "btnComm"}));
    QCOMPARE(f.window.statusText(0), QStringLiteral("  not connected"));

    // A port that cannot be opened: the notice goes, the commands come back, the operator
    // learns why.
    f.port.openResult = {PortOpenError::PermissionDenied, "Permission denied"};
    f.click("btnComm");
    // The open fails during the click, so the notice is already hidden when the click returns.
    QVERIFY(f.window.frmComTest()->isHidden());
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].caption, QStringLiteral("Comm Error"));
    QVERIFY(f.dialogs.messages[1].text.contains(QStringLiteral("ttyUSB0")));
    // The port name is in the message, and the text has no CR LF pairs.
    QVERIFY(!f.dialogs.messages[1].text.contains(QStringLiteral("\r\n")));
    QCOMPARE(f.enabled(), names({"btnSave", "btnDB", "btnLimit", "btnComm"}));
}

void TestMainWindow::clearAnsweredNoChangesNothing()
{
    Fixture f;
    f.fill(3);
    // Answers are consumed in order by the window's questions. This one answers the clear
    // confirmation.
    f.dialogs.answers << DialogHost::Answer::No;
    f.click("btnClear");
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Confirm"));
    QCOMPARE(
            f.dialogs.messages[0].text,
            QStringLiteral("You will remove all the data in the current buffer!\n\nAre you sure?"));
    QCOMPARE(f.dialogs.messages[0].icon, DialogHost::Icon::Question);
    // With No nothing changes: the buffer, the counter, the commands and the bars of the group on
    // show.
    QCOMPARE(f.state->Buffer.Count(), uint16_t(3));
    QCOMPARE(f.get<OdometerCounter>("cntAll")->value(), 3);
    QVERIFY(f.button("btnClear")->isEnabled());
    QVERIFY(f.button("btnPrint")->isEnabled());
    // Three bars, one per reading of the group on show.
    QCOMPARE(f.window.display().barCount(), 3);
}

void TestMainWindow::clearAnsweredYesEmptiesBufferAndDisplay()
{
    Fixture f;
    f.fill(3);
    // Stepping to group 2 first makes the test prove that clearing also resets the shown group to
    // 0, not just the count.
    f.click("btnGrpNext");
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(2));
    f.dialogs.answers << DialogHost::Answer::Yes;
    f.click("btnClear");
    QCOMPARE(f.state->Buffer.Count(), uint16_t(0));
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(0));
    QCOMPARE(f.get<OdometerCounter>("cntAll")->value(), 0);
    QCOMPARE(f.get<OdometerCounter>("cntCur")->value(), 0);
    QCOMPARE(f.enabled(), names({"btnSave", "btnDB", "btnLimit", "btnComm"}));
    // After the clear the display is blank: no bars, empty condition labels and a zero readout.
    QCOMPARE(f.window.display().barCount(), 0);
    QCOMPARE(f.get<QLabel>("txtAvgNum")->text(), QString());
    QCOMPARE(f.get<QLabel>("lblMax")->text(), QString());
    QCOMPARE(f.get<QLCDNumber>("seg10")->value(), 0.0);
}

void TestMainWindow::closeAsksAboutUnsavedGroups()
{
    Fixture f;
    f.fill(2);
    // Shown so `close()` goes through the window's close event. `close()` returns false when that
    // event is ignored.
    f.window.show();
    f.dialogs.answers << DialogHost::Answer::No;
    QVERIFY(!f.window.close());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Confirm"));
    // The question gives the number of unsaved groups.
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral(
                     "There are 2 unsaved data groups in the buffer\n\nAre you sure to exit?"));
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.state->Buffer.Count(), uint16_t(2));

    // Saved groups are not counted: nothing is asked.
    for (uint16_t g = 1; g <= 2; ++g)
        f.state->Buffer.MarkSaved(g, f.state->Buffer.Info(g));
    // With no unsaved groups the window closes without asking, and the message count stays at one.
    QVERIFY(f.window.close());
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void TestMainWindow::closeWhileConnectedDisconnectsAndClosesThePort()
{
    Fixture f;
    f.connect();
    f.window.show();
    // Cleared so the one frame sent while closing is the only frame counted.
    f.port.written.clear();
    QVERIFY(f.window.close());
    QCOMPARE(f.port.written.size(), std::size_t(1));
    // Only the first three characters of that frame are checked.
    QCOMPARE(f.port.written[0].substr(0, 3), std::string(":42"));
    QVERIFY(!f.port.open);
    // Closing the window ends with the port closed.
    QCOMPARE(f.port.events.back(), std::string("close"));
}

void TestMainWindow::groupCounterTurnsMaroonAbove1490Groups()
{
    Fixture f;
    // 1490 groups still give a teal face; the 1491st turns it maroon.
    f.fill(1490);
    QCOMPARE(f.get<OdometerCounter>("cntAll")->faceColour(), kTeal);
    f.fill(1);
    QCOMPARE(f.get<OdometerCounter>("cntAll")->value(), 1491);
    QCOMPARE(f.get<OdometerCounter>("cntAll")->faceColour(), kMaroon);
    f.dialogs.answers << DialogHost::Answer::Yes;
    f.click("btnClear");
    QCOMPARE(f.get<OdometerCounter>("cntAll")->value(), 0);
    // Clearing brings the value back to 0, but the face stays maroon.
    QCOMPARE(f.get<OdometerCounter>("cntAll")->faceColour(), kMaroon);
}

namespace {

// The four digit faces of a grabbed counter, left to right, inside its border.
QList<QImage> digitFaces(const QImage &counter)
{
    // Trims the one-pixel border, then splits the inside width into four slices using integer
    // division. Each slice drops its leftmost column. For a 62-pixel counter the inside is 60
    // wide, and face 0 spans x = 2 to 15.
    QList<QImage> faces;
    const QRect inside = QRect(QPoint(0, 0), counter.size()).adjusted(1, 1, -1, -1);
    for (int i = 0; i < 4; ++i) {
        const int left = inside.left() + inside.width() * i / 4;
        const int right = inside.left() + inside.width() * (i + 1) / 4;
        faces << counter.copy(QRect(left + 1, inside.top(), right - left - 1, inside.height()));
    }
    return faces;
}

// The widest run of light pixels along row y: the thickness of a vertical stroke there.
int widestLightRun(const QImage &face, int y)
{
    // Pixels with a lightness above 200 count as light. A dark pixel resets the current run.
    int widest = 0;
    int run = 0;
    for (int x = 0; x < face.width(); ++x) {
        run = face.pixelColor(x, y).lightness() > 200 ? run + 1 : 0;
        widest = qMax(widest, run);
    }
    return widest;
}

int lightPixels(const QImage &face)
{
    // Counts every light pixel of a face. The digit tests use this to tell a drawn digit from a
    // blank face.
    int n = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            n += face.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    return n;
}

} // namespace

void TestMainWindow::countersShowFourWhiteBoldDigitsWithLeadingZeros()
{
    Fixture f;
    f.window.show();
    auto *cur = f.get<OdometerCounter>("cntCur");
    auto *all = f.get<OdometerCounter>("cntAll");
    // The current-group counter keeps its classic 62 by 18 size.
    QCOMPARE(cur->size(), QSize(62, 18));
    QCOMPARE(all->text(), QStringLiteral("0000"));
    // The faces of an empty counter, "0000", grabbed as the reference drawing of a 0.
    const QList<QImage> empty = digitFaces(all->grab().toImage());

    // 41 groups, then one step forward, so the counters read 0002 and 0041.
    f.fill(41);
    f.click("btnGrpNext");
    QCOMPARE(cur->text(), QStringLiteral("0002"));
    QCOMPARE(all->text(), QStringLiteral("0041"));
    const QList<QImage> faces = digitFaces(all->grab().toImage());
    for (int i = 0; i < 4; ++i) {
        const QImage &face = faces[i];
        // Teal around the digit, a white digit on it.
        QCOMPARE(face.pixelColor(1, 1), kTeal);
        QCOMPARE(face.pixelColor(face.width() - 2, face.height() - 2), kTeal);
        // At least 12 light pixels per face, so each of the four faces draws a digit.
        QVERIFY2(lightPixels(face) >= 12, qPrintable(QString::number(i)));
    }
    // Leading zeros: the first two faces draw the same 0 as an empty counter; the last two
    // draw other digits.
    QCOMPARE(faces[0], empty[0]);
    QCOMPARE(faces[1], empty[1]);
    QVERIFY(faces[2] != empty[2]);
    QVERIFY(faces[3] != empty[3]);
    // Bold: the upright strokes of the 0 are at least two pixels thick.
    QVERIFY2(widestLightRun(faces[0], faces[0].height() / 2) >= 2,
             qPrintable(QString::number(widestLightRun(faces[0], faces[0].height() / 2))));

    // cntCur's faces are black.
    const QList<QImage> current = digitFaces(cur->grab().toImage());
    // Same layout as `cntAll`, on a black face.
    QCOMPARE(current[0].pixelColor(1, 1), QColor(Qt::black));
    QVERIFY(lightPixels(current[3]) >= 12);

    // Above 1490 groups the faces turn maroon.
    f.fill(1450);
    QCOMPARE(all->text(), QStringLiteral("1491"));
    QCOMPARE(digitFaces(all->grab().toImage())[0].pixelColor(1, 1), kMaroon);
}

void TestMainWindow::navigatesBetweenGroups()
{
    Fixture f;
    // A single group: all four steps are off, and both counters read 1.
    f.fill(1);
    QCOMPARE(f.enabled().filter(QStringLiteral("btnGrp")), QStringList());
    QCOMPARE(f.get<OdometerCounter>("cntCur")->value(), 1);
    QCOMPARE(f.get<OdometerCounter>("cntAll")->value(), 1);

    // Adds groups 2 to 5 and puts group 1 back on show, so only the forward steps are on.
    f.fill(4);
    QCOMPARE(f.enabled().filter(QStringLiteral("btnGrp")), names({"btnGrpNext", "btnGrpLast"}));
    f.click("btnGrpLast");
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(5));
    QCOMPARE(f.get<OdometerCounter>("cntCur")->value(), 5);
    QCOMPARE(f.enabled().filter(QStringLiteral("btnGrp")), names({"btnGrpFirst", "btnGrpPrev"}));
    // Group 5 holds 406, 407 and 408. The top readout shows its last reading, 408.
    QCOMPARE(f.get<QLCDNumber>("seg10")->value(), 408.0);
    f.click("btnGrpPrev");
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(4));
    // Group 4 holds 405, 406 and 407, so the top readout drops to 407.
    QCOMPARE(f.get<QLCDNumber>("seg10")->value(), 407.0);
    f.click("btnGrpFirst");
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(1));
    f.click("btnGrpNext");
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(2));
}

void TestMainWindow::portDialogListsOnlyFreePorts()
{
    Fixture f;
    f.ports.clear();
    // A busy port sits between two free ones, so the test shows the busy one is skipped rather
    // than the list being cut short. The second free port has a description and USB ids for its
    // hint.
    SerialPortEntry com3, com17, held;
    com3.name = QStringLiteral("ttyS3");
    com3.systemLocation = QStringLiteral("/dev/ttyS3");
    held.name = QStringLiteral("ttyUSB0");
    held.systemLocation = QStringLiteral("/dev/ttyUSB0");
    held.busy = true;
    com17.name = QStringLiteral("ttyUSB1");
    com17.systemLocation = QStringLiteral("/dev/ttyUSB1");
    com17.description = QStringLiteral("FT232R USB UART");
    com17.vendorId = 0x0403;
    com17.productId = 0x6001;
    f.ports << com3 << held << com17;

    QStringList offered;
    QString hint;
    // Reads the dialog's state, then picks the second offered entry and accepts. The
    // `dynamic_cast` to a reference throws `bad_cast` if another dialog opens here.
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto &ports = dynamic_cast<TfrmComset &>(dialog);
        offered = ports.offeredPorts();
        auto *list = ports.findChild<QComboBox *>(QStringLiteral("cbComsel"));
        // Item 1 is `ttyUSB1`, because the busy `ttyUSB0` is not listed.
        hint = list->itemData(1, Qt::ToolTipRole).toString();
        // On failure `QCOMPARE` expands to a plain `return;`. That cannot sit directly in this
        // lambda, which returns int, so each check runs in an immediately invoked void lambda.
        [&] {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Comm Port"));
        }();
        [&] {
            QCOMPARE(list->currentIndex(), 0);
        }();
        // Choosing index 1 makes the window open `ttyUSB1` and record it as the link's port.
        list->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    f.click("btnComm");
    QCOMPARE(offered, names({"ttyS3", "ttyUSB1"}));
    QVERIFY(hint.contains(QStringLiteral("FT232R USB UART")));
    // The hint shows the vendor and product ids as four-digit hex separated by a colon.
    QVERIFY(hint.contains(QStringLiteral("0403:6001")));
    QCOMPARE(f.port.events.front(), std::string("open ttyUSB1"));
    QCOMPARE(f.window.link().CommState().PortName, std::string("ttyUSB1"));

    // Cancel connects nothing.
    Fixture g;
    g.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Rejected);
    };
    g.click("btnComm");
    QVERIFY(g.port.events.empty());
    QVERIFY(g.window.frmComTest()->isHidden());
}

void TestMainWindow::portDialogWithoutFreePortsCannotBeConfirmed()
{
    SerialPortEntry held;
    held.name = QStringLiteral("COM3");
    held.busy = true;
    // The dialog is built directly with its own lister, without a window. Every port is busy, so
    // there is nothing to offer.
    TfrmComset dialog([&] { return QList<SerialPortEntry> {held}; });
    QCOMPARE(dialog.offeredPorts(), QStringList());
    // With nothing offered, OK is disabled and the no-port line is shown, so the dialog can only
    // be cancelled.
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled());
    auto *line = dialog.findChild<QLabel *>(QStringLiteral("lblNoPort"));
    QVERIFY(!line->isHidden());
    QCOMPARE(line->text(), QStringLiteral("No serial port was found."));
    // `chosenPort()` is empty when nothing could be picked.
    QCOMPARE(dialog.chosenPort(), QString());
}

void TestMainWindow::portDialogOffersAPortWithoutAccessAndItsConnectTellsWhy()
{
    const QString hint = QStringLiteral(
            "The user needs access to the serial device, for example membership of the dialout "
            "group.");
    Fixture f;
    f.ports.clear();
    // One free port, one without access and one busy. Every open fails with a permission error.
    SerialPortEntry free, refused, held;
    free.name = QStringLiteral("ttyS0");
    refused.name = QStringLiteral("ttyUSB0");
    refused.systemLocation = QStringLiteral("/dev/ttyUSB0");
    refused.noAccess = true;
    held.name = QStringLiteral("ttyUSB1");
    held.busy = true;
    f.ports << free << refused << held;
    f.port.openResult = {PortOpenError::PermissionDenied, "Permission denied"};

    QStringList texts;
    QString tooltip;
    f.dialogs.onExec = [&](QDialog &dialog) {
        auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cbComsel"));
        for (int k = 0; k < list->count(); ++k)
            texts << list->itemText(k);
        tooltip = list->itemData(1, Qt::ToolTipRole).toString();
        list->setCurrentIndex(1);
        return int(QDialog::Accepted);
    };
    f.click("btnComm");
    // The port without access is listed with a suffix, and the busy one is left out.
    // `offeredPorts()` gives bare names.
    QCOMPARE(texts, QStringList({"ttyS0", "ttyUSB0 (no access)"}));
    QVERIFY2(tooltip.contains(hint), qPrintable(tooltip));
    // Choosing the port without access still tries to open it. The failure message then carries
    // the same hint as the list entry's tooltip.
    QCOMPARE(f.port.events.front(), std::string("open ttyUSB0"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Comm Error"));
    QVERIFY2(f.dialogs.messages[0].text.contains(hint), qPrintable(f.dialogs.messages[0].text));
    // CONN is usable again after the failed open.
    QVERIFY(f.button("btnComm")->isEnabled());

    // With no other port, the port without access is still offered, so the hint can be seen.
    TfrmComset only([&] { return QList<SerialPortEntry> {refused}; });
    QCOMPARE(only.offeredPorts(), QStringList({"ttyUSB0"}));
    QVERIFY(only.findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled());
    QVERIFY(only.findChild<QLabel *>(QStringLiteral("lblNoPort"))->isHidden());
}

void TestMainWindow::downloadNoticeNamesTheGroupsAndCancelStopsTheDownload()
{
    Fixture f;
    f.connect();
    // Connected with ten groups in the buffer, so FILE opens the download notice before any
    // request is sent.
    f.fill(10);
    f.port.written.clear();
    QString firstLine;
    // Records the notice's first line, then cancels.
    f.dialogs.onExec = [&](QDialog &dialog) {
        firstLine = dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text();
        return int(QDialog::Rejected);
    };
    f.click("btnReadFile");
    QCOMPARE(firstLine, QStringLiteral("There are 10 data groups in buffer memory !"));
    QCOMPARE(f.window.frmDownNotice()->windowTitle(), QStringLiteral("Attention please"));
    QCOMPARE(f.state->Buffer.Count(), uint16_t(10));
    // Cancel sends no request and leaves the buffer and the display unchanged.
    QVERIFY(f.port.written.empty());
    QCOMPARE(f.window.display().barCount(), 3);
    QVERIFY(f.button("btnReadFile")->isEnabled());

    // Esc is Cancel.
    f.dialogs.onExec = [](QDialog &dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    };
    f.click("btnReadFile");
    QCOMPARE(f.state->Buffer.Count(), uint16_t(10));
    QVERIFY(f.port.written.empty());
}

void TestMainWindow::enterInTheDownloadNoticeKeepsTheBuffer_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("focus");
    // Focus starts on Cancel, and Tab moves Cancel, then Continue, then Cancel again. In every row
    // Return must keep the buffer, even with Continue focused.
    QTest::newRow("focus where the notice opens") << 0 << "btnCancel";
    QTest::newRow("tabbed to Continue") << 1 << "btnOK";
    QTest::newRow("tabbed round to Cancel") << 2 << "btnCancel";
}

void TestMainWindow::enterInTheDownloadNoticeKeepsTheBuffer()
{
    QFETCH(int, tabs);
    QFETCH(QString, focus);
    Fixture f;
    f.connect();
    f.fill(4);
    f.port.written.clear();
    QString focused;
    auto pressKeys = [&](QDialog &dialog, bool clickContinue) {
        // Starts from -1, so a Return that neither accepts nor rejects leaves a result that is not
        // Accepted.
        dialog.setResult(-1);
        dialog.show();
        dialog.activateWindow();
        // Each Tab goes to the current focus widget, so the walk follows the dialog's real tab
        // order.
        for (int n = 0; n < tabs; ++n)
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        if (clickContinue)
            dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        else
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        // The fake exec runs no event loop, so the dialog is hidden before its result is returned.
        dialog.hide();
        return dialog.result();
    };
    f.dialogs.onExec = [&](QDialog &dialog) {
        return pressKeys(dialog, false);
    };
    f.click("btnReadFile");
    QCOMPARE(f.state->Buffer.Count(), uint16_t(4));
    QVERIFY(f.port.written.empty());
    QCOMPARE(focused, focus);
    // Cancel is the default button.
    QVERIFY(f.window.frmDownNotice()
                    ->findChild<QPushButton *>(QStringLiteral("btnCancel"))
                    ->isDefault());

    // Continue needs a click.
    f.dialogs.onExec = [&](QDialog &dialog) {
        return pressKeys(dialog, true);
    };
    f.click("btnReadFile");
    // Only a click on Continue clears the buffer and sends the request for record 0.
    QCOMPARE(f.state->Buffer.Count(), uint16_t(0));
    QCOMPARE(f.port.lastWritten(), wire::recordRequest(0));
}

void TestMainWindow::downloadBlanksTheDisplayAndKeepsNavigationOffUntilItEnds()
{
    Fixture f;
    f.connect();
    f.fill(4);
    f.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    // Accepting clears the buffer and blanks the display at once. The activity text names the
    // download, and the request for record 0 is sent.
    f.click("btnReadFile");
    QCOMPARE(f.state->Buffer.Count(), uint16_t(0));
    QCOMPARE(f.window.display().barCount(), 0);
    QCOMPARE(f.get<QLabel>("txtAvgNum")->text(), QString());
    QCOMPARE(f.window.statusText(1),
             QStringLiteral("  Downloading instrument measurement data files..."));
    QCOMPARE(f.port.lastWritten(), wire::recordRequest(0));

    // A header for three records, then the first two records.
    f.feed(wire::fileHeader(3));
    f.feed(wire::fileRecord(1));
    f.feed(wire::fileRecord(2));
    // Records arrive: the counters move, the navigation stays off.
    QCOMPARE(f.get<OdometerCounter>("cntAll")->value(), 3);
    // Every command stays off while the download runs.
    QCOMPARE(f.enabled(), QStringList());
    // The third record ends the download. A "File Download" message is shown, group 1 comes on
    // show, the activity text is cleared and the connected commands come back.
    f.feed(wire::fileRecord(3));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("File Download"));
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(1));
    QCOMPARE(f.window.statusText(1), QString());
    QCOMPARE(f.enabled(),
             names({"btnSave", "btnDB", "btnPrint", "btnLimit", "btnClear", "btnComm",
                    "btnReadFile", "btnSetting", "btnWaitData", "btnGrpNext", "btnGrpLast"}));
    // Group 1, now on show, is drawn with two bars.
    QCOMPARE(f.window.display().barCount(), 2);
}

void TestMainWindow::liveGroupsComeOnShow()
{
    Fixture f;
    f.measure();
    // One live record with three values makes one group of three bars, and that group comes on
    // show.
    f.feed(wire::liveRecord({4000, 4100, 4200}));
    QCOMPARE(f.state->Buffer.Count(), uint16_t(1));
    QCOMPARE(f.get<OdometerCounter>("cntCur")->value(), 1);
    QCOMPARE(f.window.display().barCount(), 3);
    // The conditions of the 'C' reply stamp the group: direction 1, 5 impacts.
    QCOMPARE(f.get<QLabel>("txtAvgNum")->text(), QStringLiteral("5"));
    QCOMPARE(f.get<QLabel>("txtDir")->text(), QStringLiteral("45°Down"));

    // STOP, then the instrument's 'D' reply, ends measuring.
    f.click("btnWaitData");
    f.feed(wire::text('D', {}));
    QVERIFY(!f.led("ledData"));
    QCOMPARE(f.button("btnWaitData")->text(), QStringLiteral("START"));
    // The tables list no HRC curve for probe D on stainless steel: the group is in HL, and the
    // activity panel keeps saying so once the task's text is gone.
    QCOMPARE(f.window.statusText(1),
             QStringLiteral("  No HRC curve for probe D, STAIN. Steel: values in HL"));
    // CLEAR is available once measuring has stopped.
    QVERIFY(f.button("btnClear")->isEnabled());
}

void TestMainWindow::conditionLabelsDescribeTheGroupOnShow_data()
{
    QTest::addColumn<bool>("stepToGroup2");
    QTest::newRow("group 1 stays on show") << false;
    QTest::newRow("stepped to the group measured so") << true;
}

void TestMainWindow::conditionLabelsDescribeTheGroupOnShow()
{
    QFETCH(bool, stepToGroup2);
    Fixture f;
    f.window.show();
    // Group 1: HB with probe D downwards, 3 impacts on steel, of 4 March 2024. Group 2 was
    // measured as the instrument is set: HV, D, downwards, 5 impacts, steel.
    TTestSetting hb;
    hb.HS = 2;
    hb.Num = 3;
    // `DateToDays` turns a calendar date into the day number that `txtTime` is drawn from.
    hb.Time = DateToDays(2024, 3, 4);
    TTestSetting hv = hb;
    hv.HS = 1;
    hv.Num = 5;
    hv.Time = DateToDays(2026, 12, 10);
    // Same steps as `Fixture::fill`, but with each group's own setting.
    for (const TTestSetting &setting : {hb, hv}) {
        TDataGroup groupData;
        TDataGroup *group = &groupData;
        group->State = 1;
        group->Count = 3;
        group->Setting = setting;
        for (int k = 1; k <= 3; ++k)
            group->Values[std::size_t(k)] = 450.0f + float(k);
        f.state->Buffer.Append(groupData, TGroupOrigin::Live);
    }
    f.state->Buffer.PutOnShow(1);
    f.window.ShowCurGroup();
    f.window.ShowSetting();
    f.window.EnableCommands();
    f.window.UpdateGroupCounters();

    // The default locale's short date format, which the test requires `txtTime` to show.
    auto date = [](int year, int month, int day) {
        return QLocale().toString(QDate(year, month, day), QLocale::ShortFormat);
    };
    // Compares what each condition label paints, not the text it holds.
    auto labelsDescribe = [&](const char *scale, const char *impacts, const QString &when) {
        return labelLooks(f.get<QLabel>("txtHS"), QLatin1String(scale))
               && labelLooks(f.get<QLabel>("txtDev"), QStringLiteral("D"))
               && labelLooks(f.get<QLabel>("txtDir"), QStringLiteral("Down"))
               && labelLooks(f.get<QLabel>("txtMat"), QStringLiteral("Steel"))
               && labelLooks(f.get<QLabel>("txtAvgNum"), QLatin1String(impacts))
               && labelLooks(f.get<QLabel>("txtTime"), when);
    };
    QVERIFY(labelsDescribe("HB", "3", date(2024, 3, 4)));
    // The negative case proves that `labelsDescribe` can fail, so the positive checks mean
    // something.
    QVERIFY(!labelsDescribe("HV", "5", date(2024, 3, 4)));

    // START reads the instrument's conditions: HV, probe D, downwards, 5 impacts, steel.
    f.connect();
    f.click("btnWaitData");
    f.feed(wire::text('C', {0, 5, 0, 5, 0, 1, 0}));
    f.feed(wire::text('D', {}));
    QVERIFY(f.led("ledData"));
    // The instrument's conditions leave the labels of the group on show alone. They are told in
    // the status bar instead.
    QVERIFY(labelsDescribe("HB", "3", date(2024, 3, 4)));
    const QString instrument = QStringLiteral("Instrument set to: HV, D, Down, 5 impacts");
    const QString measuring = QStringLiteral("  receiving measurement data...");
    QCOMPARE(f.window.statusText(1), measuring + QStringLiteral("   ") + instrument);
    auto *panel = f.get<QLabel>("StatusPanel1");
    // The status panel must paint the whole text, not only hold it.
    QVERIFY(labelLooks(panel, measuring + QStringLiteral("   ") + instrument));

    f.click("btnWaitData");
    f.feed(wire::text('D', {}));
    QVERIFY(!f.led("ledData"));
    QVERIFY(labelsDescribe("HB", "3", date(2024, 3, 4)));
    // After STOP, only the instrument's conditions remain, with two leading spaces.
    QCOMPARE(f.window.statusText(1), QStringLiteral("  ") + instrument);
    QVERIFY(labelLooks(panel, QStringLiteral("  ") + instrument));

    if (stepToGroup2) {
        f.click("btnGrpNext");
        // Group 2 was measured under the instrument's conditions. Showing it clears the conditions
        // text, and the text stays gone after stepping back.
        QVERIFY(labelsDescribe("HV", "5", date(2026, 12, 10)));
        QCOMPARE(f.window.statusText(1), QString());
        QVERIFY(labelLooks(panel, QString()));
        // Gone until the instrument's conditions are read again.
        f.click("btnGrpPrev");
        QVERIFY(labelsDescribe("HB", "3", date(2024, 3, 4)));
        QCOMPARE(f.window.statusText(1), QString());
    }

    // Without the instrument its conditions are no longer told.
    f.click("btnComm");
    f.feed(wire::text('B', {}));
    QVERIFY(!f.led("ledConn"));
    QCOMPARE(f.window.statusText(1), QString());
}

void TestMainWindow::bufferFilledDuringLiveStopsItWithOneNotice()
{
    Fixture f;
    // 1499 groups, then measuring starts. Earlier frames and messages are cleared so that only
    // what follows is counted.
    f.fill(1499);
    f.measure();
    f.port.written.clear();
    f.dialogs.messages.clear();
    const std::string liveOff = ":4406050100F4\r\n";
    const QString full = QStringLiteral("Data buffer is full. Please SAVE or CLEAR at first");

    // The 1500th group fills the buffer: it is kept and shown, live transmission goes off at
    // the instrument, and the operator is told once, though the instrument sends on until it
    // reads the request.
    f.feed(wire::liveRecord({4000, 4100}));
    for (int i = 0; i < 2; ++i)
        f.feed(wire::liveRecord({4200}));
    QCOMPARE(f.state->Buffer.Count(), uint16_t(1500));
    QCOMPARE(f.get<OdometerCounter>("cntCur")->value(), 1500);
    // Two bars: the 1500th group stays on show, not the one-value records that followed it.
    QCOMPARE(f.window.display().barCount(), 2);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("ERROR"));
    QCOMPARE(f.dialogs.messages[0].text, full);
    QCOMPARE(f.dialogs.messages[0].icon, DialogHost::Icon::Error);
    // At least one frame was sent, and every frame sent equals `liveOff`.
    QVERIFY(!f.port.written.empty());
    for (const std::string &frame : f.port.written)
        QCOMPARE(frame, liveOff);
    // All commands stay off until the instrument confirms with 'D'.
    QCOMPARE(f.enabled(), QStringList());

    const QString stopped
            = QStringLiteral("  The buffer is full: live measurement was switched off");
    // After 'D' measuring has stopped and START can be pressed again. The activity text begins
    // with the reason.
    f.feed(wire::text('D', {}));
    QVERIFY(!f.led("ledData"));
    QCOMPARE(f.button("btnWaitData")->text(), QStringLiteral("START"));
    QVERIFY(f.button("btnWaitData")->isEnabled());
    QVERIFY(f.window.statusText(1).startsWith(stopped));
    QCOMPARE(f.dialogs.messages.size(), 1);

    // START on the full buffer is refused with the same notice; nothing is sent.
    f.port.written.clear();
    // START on a full buffer sends nothing and shows the same full-buffer text again.
    f.click("btnWaitData");
    QVERIFY(f.port.written.empty());
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].text, full);
    QVERIFY(!f.led("ledData"));
    QVERIFY(f.button("btnWaitData")->isEnabled());

    // Once the buffer has room again the status bar no longer says it is full.
    f.dialogs.answers << DialogHost::Answer::Yes;
    // Clearing makes room, and the full-buffer text leaves the status bar.
    f.click("btnClear");
    QCOMPARE(f.state->Buffer.Count(), uint16_t(0));
    QVERIFY(!f.window.statusText(1).contains(QStringLiteral("buffer is full")));
}

void TestMainWindow::confWritesTheConditionsOnlyAfterOkWhileConnected()
{
    Fixture f;
    f.connect();
    f.port.written.clear();
    // A cancelled conditions dialog writes nothing to the port.
    f.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Rejected);
    };
    f.click("btnSetting");
    QVERIFY(f.port.written.empty());

    f.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    // Accepting while connected sends one frame, and only its first three characters are checked.
    f.click("btnSetting");
    QCOMPARE(f.port.written.size(), std::size_t(1));
    QCOMPARE(f.port.written[0].substr(0, 3), std::string(":44"));
    // All commands are off until the instrument's 'D' reply, which brings back the connected-idle
    // set.
    QCOMPARE(f.enabled(), QStringList());
    f.feed(wire::text('D', {}));
    QCOMPARE(f.enabled(), names({"btnSave", "btnDB", "btnLimit", "btnComm", "btnReadFile",
                                 "btnSetting", "btnWaitData"}));
}

void TestMainWindow::limitRecoloursWhateverTheDialogEndedWith()
{
    Fixture f;
    f.fill(1); // values 402, 403, 404
    // Bar 3 (404) is green before any limit is set.
    QCOMPARE(f.window.display().barColour(3), QColor(0, 128, 0));
    // The dialog stores limits 400..403.5 and the window is told it was cancelled.
    f.dialogs.onExec = [&](QDialog &) {
        f.state->LimitOn = true;
        f.state->LimitScale = 0; // the groups are in HL
        f.state->UpperLimit = 403.5f;
        f.state->LowerLimit = 400.0f;
        return int(QDialog::Rejected);
    };
    f.click("btnLimit");
    QVERIFY(f.led("ledLimit"));
    // 404 is above 403.5, so bar 3 and readout 10 are red. 403 is within 400 to 403.5, so bar 2
    // stays green.
    QCOMPARE(f.window.display().barColour(3), QColor(255, 0, 0));
    QCOMPARE(f.window.display().readoutColour(10), QColor(255, 0, 0));
    QCOMPARE(f.window.display().barColour(2), QColor(0, 128, 0));

    f.dialogs.onExec = [&](QDialog &) {
        // With the limits off the LED goes out, even though the dialog again reports Rejected.
        f.state->LimitOn = false;
        return int(QDialog::Rejected);
    };
    f.click("btnLimit");
    QVERIFY(!f.led("ledLimit"));
}

void TestMainWindow::limitsJudgeOnlyGroupsInTheScaleTheyWereSetIn_data()
{
    // Limits set with group 1 on show, then group 2 on show; its readings 600 and 700 HL are
    // 34.5 and 47.6 HRC, and far from 30..40 in HB, HV and HL.
    QTest::addColumn<int>("limitScale");
    QTest::addColumn<int>("groupScale");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("dialogSays");
    QTest::addColumn<bool>("firstRed");
    QTest::addColumn<bool>("secondRed");
    QTest::addColumn<QString>("status");

    // Worked example: 600 and 700 HL are 34.5 and 47.6 HRC. Reading 1 lies within 30 to 40 and
    // reading 2 above it, so only the second is red.
    QTest::newRow("HRC limits, HRC group")
            << 3 << 3 << "30"
            << "40"
            << "Scale: HRC" << false << true << "  Limits: 30.0 to 40.0 HRC";
    QTest::newRow("HRC limits, HB group")
            << 3 << 2 << "30"
            << "40"
            << "Scale: HRC" << false << false
            << "  Limits: 30.0 to 40.0 HRC; Limits are in HRC: they do not apply to HB";
    QTest::newRow("HB limits, HRC group")
            << 2 << 3 << "30"
            << "40"
            << "Scale: HB" << false << false
            << "  Limits: 30.0 to 40.0 HB; Limits are in HB: they do not apply to HRC";
    QTest::newRow("HV limits, HB group")
            << 1 << 2 << "30"
            << "40"
            << "Scale: HV" << false << false
            << "  Limits: 30.0 to 40.0 HV; Limits are in HV: they do not apply to HB";
    QTest::newRow("HRC limits, HL group")
            << 3 << 0 << "30"
            << "40"
            << "Scale: HRC" << false << false
            << "  Limits: 30.0 to 40.0 HRC; Limits are in HRC: they do not apply to HL";
    // 650 to 800 HL: reading 1 (600) is below and turns red, while reading 2 (700) lies within.
    QTest::newRow("HL limits, HL group")
            << 0 << 0 << "650"
            << "800"
            << "Scale: HL" << true << false << "  Limits: 650.0 to 800.0 HL";
    QTest::newRow("HL limits, HRC group")
            << 0 << 3 << "30"
            << "40"
            << "Scale: HL" << false << false
            << "  Limits: 30.0 to 40.0 HL; Limits are in HL: they do not apply to HRC";
    // Probe D, Steel, HRA: the tables list no curve, so its readings stay in HL.
    QTest::newRow("HRC limits, group in HL for want of its curve")
            << 3 << 6 << "30"
            << "40"
            << "Scale: HRC" << false << false
            << "  Limits: 30.0 to 40.0 HRC; No HRA curve for probe D, Steel: values in HL; "
               "Limits do not apply: values in HL";
}

void TestMainWindow::limitsJudgeOnlyGroupsInTheScaleTheyWereSetIn()
{
    QFETCH(int, limitScale);
    QFETCH(int, groupScale);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, dialogSays);
    QFETCH(bool, firstRed);
    QFETCH(bool, secondRed);
    QFETCH(QString, status);
    Fixture f;
    // Group 1 uses the limits' scale, so the dialog, opened with group 1 on show, picks that
    // scale.
    fillTwoScales(f, limitScale, groupScale);
    // The limits are set with group 1 on show, and the dialog's scale line is checked.
    QCOMPARE(enterLimits(f, lower, upper), dialogSays);
    QVERIFY(f.led("ledLimit"));
    // Group 2 is on show when the colours are read.
    f.click("btnGrpNext");
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(2));
    // Shown so that the readout and chart grabs paint real pixels.
    f.window.show();

    const QColor red(255, 0, 0);
    const QColor green(0, 128, 0);
    // The top readout shows reading 2, the one below it reading 1.
    QCOMPARE(drawnRed(f.get("seg10")), secondRed);
    QCOMPARE(drawnRed(f.get("seg9")), firstRed);
    QCOMPARE(drawnBar(f, 1), firstRed ? red : green);
    QCOMPARE(drawnBar(f, 2), secondRed ? red : green);
    // The status bar gives the limits and, when they do not apply, the reason.
    QCOMPARE(f.window.statusText(1), status);

    // Back on a group of the limits' own scale, they judge again: 600 and 700 HL are 34.5 and
    // 47.6 HRC (top readout red for HRC limits), and the status bar names only the limits.
    f.click("btnGrpPrev");
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(1));
    // The part before the first ';' is the limits text alone, for example "  Limits: 30.0 to 40.0
    // HRC".
    QVERIFY(f.window.statusText(1).startsWith(status.section(QLatin1Char(';'), 0, 0)));
    QVERIFY2(!f.window.statusText(1).contains(QLatin1String("do not apply")),
             qPrintable(f.window.statusText(1)));
}

void TestMainWindow::noticesCarryTheirTexts()
{
    Fixture f;
    TfrmComTest *connecting = f.window.frmComTest();
    QCOMPARE(connecting->objectName(), QStringLiteral("frmComTest"));
    QCOMPARE(connecting->windowTitle(), QStringLiteral("Connecting"));
    QCOMPARE(connecting->findChild<QLabel *>(QStringLiteral("LMDLabel1"))->text(),
             QStringLiteral("Trying to connect the instrument via serial interface ..."));
    // The connect notice has no buttons.
    QVERIFY(connecting->findChildren<QAbstractButton *>().isEmpty());

    TfrmDownNotice *download = f.window.frmDownNotice();
    QCOMPARE(download->objectName(), QStringLiteral("frmDownNotice"));
    QCOMPARE(download->findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("Select \"Cancel\", save the data in buffer first, then download "
                            "the new measurement data."));
    QCOMPARE(download->findChild<QLabel *>(QStringLiteral("Label3"))->text(),
             QStringLiteral("Select \"Continue\" to download the new measurement data . But ALL "
                            "data in buffer will be LOST! "));
    QCOMPARE(download->findChild<QPushButton *>(QStringLiteral("btnOK"))->text(),
             QStringLiteral("Continue"));
    QCOMPARE(download->findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(),
             QStringLiteral("Cancel"));
}

void TestMainWindow::groupShownInHLSaysSoInTheStatusBar()
{
    // Skips when the curve named in the skip text is on this machine, since the group would then
    // not be shown in HL.
    if (!BuiltInCurves().MissingOnThisPC(0, 4, 3, 2))
        QSKIP("this PC holds the curve for probe G, GC. Iron, HB");
    Fixture f;
    TDataGroup groupData;
    TDataGroup *group = &groupData;
    group->State = 1;
    group->Count = 2;
    group->Setting.Dev = 4;
    group->Setting.Mat = 3;
    group->Setting.HS = 2;
    group->Values[1] = 500.0f;
    group->Values[2] = 520.0f;
    // The group is appended first, then `fill(1)` adds a second group in the default setting, so
    // there is a group to step to.
    f.state->Buffer.Append(groupData, TGroupOrigin::Live);
    f.fill(1);
    f.state->Buffer.PutOnShow(1);
    f.click("btnGrpFirst"); // disabled: nothing happens
    f.window.ShowCurGroup();
    f.window.ShowSetting();
    // The expected note is built with the same functions and in English, so the test does not
    // hard-code its wording.
    const QString note = QString::fromStdString(English(MissingCurveNote(0, 4, 3, 2)));
    QCOMPARE(f.window.statusText(1), QStringLiteral("  ") + note);
    QCOMPARE(f.get<QLabel>("txtHS")->text(), QStringLiteral("HL"));

    // Group 2 has a curve, so the note leaves the status bar.
    f.click("btnGrpNext");
    QCOMPARE(f.window.statusText(1), QString());
}

void TestMainWindow::activityPanelShortensALongTextAndShowsItWholeInItsHint()
{
    Fixture f;
    f.window.show();
    auto *panel = f.get<QLabel>("StatusPanel1");
    // The panel keeps its width of 500 before and after a long text.
    QCOMPARE(panel->width(), 500);
    const std::string longText = "  Retrying the request to the instrument for the third and "
                                 "last time because it sent a reply that could not be read "
                                 "(checksum error)...";
    f.window.SetActivityText(longText);
    const QString whole = QString::fromStdString(longText);
    // `statusText` returns the whole text, while the panel paints a shortened one.
    QCOMPARE(f.window.statusText(1), whole);
    QCOMPARE(panel->width(), 500);
    // The shown text is a prefix of the whole text plus U+2026, and it fits inside the panel's
    // contents rectangle.
    QVERIFY2(panel->text().endsWith(QChar(0x2026)), qPrintable(panel->text()));
    QVERIFY(whole.startsWith(panel->text().chopped(1)));
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) < panel->contentsRect().width());
    // The hint holds the whole text, trimmed of its leading spaces.
    QCOMPARE(panel->toolTip(), whole.trimmed());

    // A text that fits is shown as it is, without a hint of its own.
    f.window.SetActivityText("  Downloading instrument measurement data files...");
    // A text that fits is shown unchanged, and the hint is cleared.
    QCOMPARE(panel->text(), QStringLiteral("  Downloading instrument measurement data files..."));
    QCOMPARE(panel->toolTip(), QString());
}

void TestMainWindow::menuBarSitsAboveTheUnchangedLayout()
{
    Fixture f;
    f.window.show();
    // Waits until the window is exposed, so every geometry below is the final layout.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QMenuBar *bar = f.window.menuBar();
    QVERIFY(bar->isVisible());
    const int menuHeight = bar->height();
    QCOMPARE(bar->geometry(), QRect(0, 0, 713, menuHeight));
    // Below it every control keeps its place: the client area is the classic one shifted down.
    QWidget *area = f.get("clientArea");
    // The client area keeps its classic 713 by 399 size below the menu bar, and the 21-pixel
    // status bar sits under it: 399 + 21 = 420.
    QCOMPARE(area->geometry(), QRect(0, menuHeight, 713, 399));
    QCOMPARE(f.get("panChart")->geometry(), QRect(20, 10, 481, 256));
    QCOMPARE(f.get("panData")->geometry(), QRect(520, 10, 181, 331));
    QCOMPARE(f.button("btnSave")->geometry(), QRect(15, 363, 50, 25));
    QCOMPARE(f.get("cntAll")->geometry(), QRect(620, 350, 62, 18));
    QCOMPARE(f.get("StatusBar")->geometry(), QRect(0, menuHeight + 399, 713, 21));
    // No hint about keys pops up over the chart any more.
    QCOMPARE(area->toolTip(), QString());
    QCOMPARE(f.window.toolTip(), QString());
}

void TestMainWindow::menusHoldTheCommandsWithTheirShortcuts()
{
    Fixture f;
    QStringList shown;
    for (QAction *title : f.window.menuBar()->actions()) {
        // The '&' marks are removed so access keys do not affect the comparison. Shortcuts are
        // written in brackets as `QKeySequence::toString` gives them.
        QString line = title->text().remove(QLatin1Char('&')) + QLatin1Char(':');
        for (QAction *action : title->menu()->actions()) {
            if (action->isSeparator())
                continue;
            line += QLatin1Char(' ') + action->text().remove(QLatin1Char('&'));
            if (!action->shortcut().isEmpty())
                line += QStringLiteral(" [%1]").arg(action->shortcut().toString());
        }
        shown << line;
    }
    QCOMPARE(shown, QStringList({QStringLiteral("File: Export CSV... [Ctrl+E] Export Excel "
                                                "workbook... [Ctrl+Shift+E] Save report as "
                                                "PDF... [Ctrl+Shift+P] Lot report... Lab "
                                                "header... Database... Restore set-aside "
                                                "groups... Quit [Ctrl+Q]"),
                                 QStringLiteral("View: Curves... Statistics..."),
                                 QStringLiteral("Help: Keyboard shortcuts [F1] Save link log... "
                                                "[Ctrl+L] About Language")}));

    // Keyboard shortcuts lists every key of the menus.
    f.window.findChild<QAction *>(QStringLiteral("actKeyboardShortcuts"))->trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Keyboard shortcuts"));
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("Ctrl+E: Export CSV\nCtrl+Shift+E: Export Excel workbook\n"
                            "Ctrl+Shift+P: Save report as PDF\nCtrl+Q: "
                            "Quit\nF1: Keyboard shortcuts\nCtrl+L: Save link log\nLeft: "
                            "Previous Group\nRight: Next Group\nPgUp: 10 groups back\nPgDown: "
                            "10 groups on\nHome: First Group\nEnd: Last Group"));

    // About names the program, its version and what it is.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    f.window.findChild<QAction *>(QStringLiteral("actAbout"))->trigger();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[1].caption, QStringLiteral("About Quorval"));
    QCOMPARE(f.dialogs.messages[1].icon, DialogHost::Icon::Information);
    const QStringList about = f.dialogs.messages[1].text.split(QLatin1Char('\n'));
    QCOMPARE(about.value(0), QStringLiteral("Quorval for K4417"));
    QCOMPARE(about.value(1), QStringLiteral("Version 9.8.7"));
    QVERIFY(about.value(3).contains(QStringLiteral("rebound hardness tester")));

    // Curves... opens the curves view.
    QString opened;
    // Records which dialog the action opens.
    f.dialogs.onExec = [&opened](QDialog &dialog) {
        opened = dialog.objectName();
        return int(QDialog::Accepted);
    };
    f.window.findChild<QAction *>(QStringLiteral("actCurves"))->trigger();
    QCOMPARE(opened, QStringLiteral("frmCurves"));

    // Quit closes the window, asking about unsaved groups first.
    f.fill(2);
    f.window.show();
    f.dialogs.answers << DialogHost::Answer::No;
    f.window.findChild<QAction *>(QStringLiteral("actQuit"))->trigger();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.dialogs.messages.last().caption, QStringLiteral("Confirm"));
    f.dialogs.answers << DialogHost::Answer::Yes;
    f.window.findChild<QAction *>(QStringLiteral("actQuit"))->trigger();
    QVERIFY(!f.window.isVisible());
}

void TestMainWindow::exportsActOnlyWhileTheirCommandsCan()
{
    Fixture f;
    auto *csv = f.window.findChild<QAction *>(QStringLiteral("actExportCsv"));
    auto *xlsx = f.window.findChild<QAction *>(QStringLiteral("actExportXlsx"));
    auto *pdf = f.window.findChild<QAction *>(QStringLiteral("actSaveReportPdf"));
    QVERIFY(csv && xlsx && pdf);
    // Nothing to print yet.
    QVERIFY(csv->isEnabled());
    QVERIFY(xlsx->isEnabled());
    QVERIFY(!pdf->isEnabled());

    f.fill(2);
    QVERIFY(pdf->isEnabled());
    int fileDialogs = 0;
    // Each export opens a file dialog through the dialog host, and this handler cancels it. The
    // count tells which keys reached an export.
    f.dialogs.onExec = [&fileDialogs](QDialog &) {
        ++fileDialogs;
        return int(QDialog::Rejected);
    };
    // The keys as the operator presses them.
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // The keys are pressed on the active window, so they go through the real shortcut handling.
    QTest::keyClick(&f.window, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(fileDialogs, 1);
    QTest::keyClick(&f.window, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fileDialogs, 2);
    QString opened;
    f.dialogs.onExec = [&fileDialogs, &opened](QDialog &dialog) {
        ++fileDialogs;
        opened = dialog.objectName();
        return int(QDialog::Rejected);
    };
    // Ctrl+Shift+E opens the workbook export dialog, `dlgExportXlsx`.
    QTest::keyClick(&f.window, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(fileDialogs, 3);
    QCOMPARE(opened, QStringLiteral("dlgExportXlsx"));

    // While measuring the buffer is being filled: no export of any kind.
    f.measure();
    QVERIFY(!csv->isEnabled());
    QVERIFY(!xlsx->isEnabled());
    QVERIFY(!pdf->isEnabled());
    // While measuring, triggering the actions and calling the export methods directly both open
    // nothing. The count staying at 3 shows the methods check for themselves, not only the
    // actions.
    csv->trigger();
    xlsx->trigger();
    pdf->trigger();
    f.window.exportBufferCsv();
    f.window.exportBufferWorkbook();
    f.window.exportReportPdf();
    QCOMPARE(fileDialogs, 3);

    // Stopped: all come back with the buttons.
    f.click("btnWaitData");
    f.feed(wire::text('D', {}));
    QVERIFY(csv->isEnabled());
    QVERIFY(xlsx->isEnabled());
    QVERIFY(pdf->isEnabled());
}

void TestMainWindow::menusGiveEachItemItsOwnAccessKey_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestMainWindow::menusGiveEachItemItsOwnAccessKey()
{
    QFETCH(bool, chinese);
    // The language is switched for the lifetime of `language`. `ready()` must hold before the
    // fixture builds its menus.
    const ScopedChinese language(chinese);
    QVERIFY(language.ready());
    Fixture f;
    // The menu bar's titles, then each menu's items, submenus included: every title and every
    // item of the window's own menus has a key, and no two within one of them share it.
    QList<QList<QAction *>> levels {f.window.menuBar()->actions()};
    for (QAction *title : f.window.menuBar()->actions()) {
        QVERIFY(title->menu());
        levels << title->menu()->actions();
        for (const QMenu *sub : title->menu()->findChildren<QMenu *>())
            levels << sub->actions();
    }
    // More than four levels, so submenus are included in the check.
    QCOMPARE(levels.size() > 4, true);
    int checked = 0;
    for (qsizetype level = 0; level < levels.size(); ++level) {
        // Keys only have to be unique within one level.
        QHash<QString, QString> taken;
        for (const QAction *action : levels[level]) {
            if (action->isSeparator())
                continue;
            const QString key = accessKey(action->text());
            // The languages are named in their own words, without keys.
            const bool language = action->objectName().startsWith(QLatin1String("actLanguage"));
            QVERIFY2(!key.isEmpty() || language, qPrintable(action->text()));
            if (key.isEmpty())
                continue;
            QVERIFY2(!taken.contains(key),
                     qPrintable(QStringLiteral("%1 and %2 share the key %3")
                                        .arg(taken.value(key), action->text(), key)));
            taken.insert(key, action->text());
            ++checked;
        }
    }
    // At least 15 keys were checked, so an empty menu cannot pass.
    QVERIFY(checked >= 15);
}

void TestMainWindow::keysStepThroughTheGroups_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("shown");
    // 25 groups in the buffer.
    QTest::newRow("Left: the one before") << 12 << int(Qt::Key_Left) << 11;
    QTest::newRow("Right: the one after") << 12 << int(Qt::Key_Right) << 13;
    // Page Up from 12 goes back ten, to 2. From 5 it stops at group 1 instead of going below it.
    QTest::newRow("Page Up: ten before") << 12 << int(Qt::Key_PageUp) << 2;
    QTest::newRow("Page Down: ten after") << 12 << int(Qt::Key_PageDown) << 22;
    QTest::newRow("Page Up stops at the first") << 5 << int(Qt::Key_PageUp) << 1;
    QTest::newRow("Page Down stops at the last") << 20 << int(Qt::Key_PageDown) << 25;
    QTest::newRow("Home: the first") << 12 << int(Qt::Key_Home) << 1;
    QTest::newRow("End: the last") << 12 << int(Qt::Key_End) << 25;
    QTest::newRow("Left on the first stays") << 1 << int(Qt::Key_Left) << 1;
    QTest::newRow("Right on the last stays") << 25 << int(Qt::Key_Right) << 25;
}

void TestMainWindow::keysStepThroughTheGroups()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, shown);
    Fixture f;
    f.fill(25);
    // After `fill`, the test puts the row's starting group on show and updates the counter to
    // match.
    f.state->Buffer.PutOnShow(uint16_t(from));
    f.window.ShowCurGroup();
    f.window.UpdateGroupCounters();
    // The window must be active before a key is pressed, or the key would go nowhere.
    QVERIFY(showActive(f));
    press(f, Qt::Key(key));
    // The counter and the readings of the group the key went to.
    QCOMPARE(f.get<OdometerCounter>("cntCur")->value(), shown);
    QCOMPARE(int(f.state->Buffer.Shown()), shown);

    // F1 names the keys.
    f.window.findChild<QAction *>(QStringLiteral("actKeyboardShortcuts"))->trigger();
    QVERIFY(f.dialogs.messages.last().text.endsWith(
            QStringLiteral("Left: Previous Group\nRight: Next Group\nPgUp: 10 groups back\n"
                           "PgDown: 10 groups on\nHome: First Group\nEnd: Last Group")));
}

void TestMainWindow::groupKeysRestWhileADownloadRunsOrAFieldEdits()
{
    const Qt::Key keys[] = {Qt::Key_Left,     Qt::Key_Right, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End};
    Fixture f;
    f.connect();
    f.fill(4);
    QVERIFY(showActive(f));
    // A download counts its records in the group on show: the keys leave it alone.
    f.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    f.click("btnReadFile");
    f.feed(wire::fileHeader(3));
    f.feed(wire::fileRecord(1));
    f.feed(wire::fileRecord(2));
    // During a download the group on show counts the records. Keys must neither move it nor send
    // another request.
    const uint16_t counted = f.state->Buffer.Shown();
    const auto request = f.port.lastWritten();
    for (const Qt::Key key : keys)
        press(f, key);
    QCOMPARE(f.state->Buffer.Shown(), counted);
    QCOMPARE(f.port.lastWritten(), request);
    f.feed(wire::fileRecord(3));
    QCOMPARE(f.state->Buffer.Count(), uint16_t(3));
    // The last record ends the download with three groups and group 1 on show.
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(1));

    // A text field keeps the keys it moves its cursor with.
    f.state->Buffer.PutOnShow(2);
    f.window.UpdateGroupCounters();
    // "HRC 45" is six characters long, so End puts the cursor at 6. The field has focus, so the
    // keys go to it.
    QLineEdit field(QStringLiteral("HRC 45"), f.window.centralWidget());
    field.setGeometry(10, 10, 100, 20);
    field.show();
    field.setFocus();
    field.setCursorPosition(2);
    QVERIFY(field.hasFocus());
    press(f, Qt::Key_Left);
    QCOMPARE(field.cursorPosition(), 1);
    press(f, Qt::Key_End);
    QCOMPARE(field.cursorPosition(), 6);
    press(f, Qt::Key_Home);
    QCOMPARE(field.cursorPosition(), 0);
    press(f, Qt::Key_Right);
    QCOMPARE(field.cursorPosition(), 1);
    // None of the keys pressed in the field stepped the group.
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(2));
    // Out of the field they step again.
    f.button("btnSave")->setFocus();
    press(f, Qt::Key_Right);
    QCOMPARE(f.state->Buffer.Shown(), uint16_t(3));
}

void TestMainWindow::everyTabStopShowsThatItHasTheFocus()
{
    Fixture f;
    f.connect();
    f.fill(3);
    f.state->Buffer.PutOnShow(2);
    f.window.ShowCurGroup();
    f.window.UpdateGroupCounters();
    QVERIFY(showActive(f));
    // Walks the Tab chain once round, as the operator does, from the first stop.
    QTest::keyClick(&f.window, Qt::Key_Tab);
    f.button("btnSave")->setFocus(Qt::TabFocusReason);
    QWidget *first = QApplication::focusWidget();
    QCOMPARE(first, f.button("btnSave"));
    QStringList stops;
    QStringList unmarked;
    // Capped at 40 stops, so a chain that never returns to SAVE ends the loop instead of running
    // forever.
    for (QWidget *stop = first; stop && stops.size() < 40;) {
        stops << stop->objectName();
        const QImage focused = stop->grab().toImage();
        // Beside a twin of the same state that has no focus: the focus is what differs.
        QWidget *other = stop == f.button("btnSave") ? static_cast<QWidget *>(f.button("btnDB"))
                                                     : f.button("btnSave");
        other->setFocus(Qt::TabFocusReason);
        const QImage unfocused = stop->grab().toImage();
        if (focused == unfocused)
            unmarked << stop->objectName();
        // The stop gets its focus back, then Tab moves on to the next stop.
        stop->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stop, Qt::Key_Tab);
        stop = QApplication::focusWidget();
        if (stop == first)
            break;
    }
    QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("no focus drawn by %1 of %2")
                                                    .arg(unmarked.join(QLatin1Char(' ')),
                                                         stops.join(QLatin1Char(' ')))));
    // The stops are the nine commands and the four steps, in the order they sit in.
    QStringList commands;
    for (const char *name : kCommands)
        commands << QLatin1String(name);
    // The walk must visit all thirteen commands, in `kCommands` order.
    QCOMPARE(stops, commands);
}

void TestMainWindow::aboutNamesTheLicence()
{
    Fixture f;
    f.window.findChild<QAction *>(QStringLiteral("actAbout"))->trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
    const QStringList about = f.dialogs.messages[0].text.split(QLatin1Char('\n'));
    // The licence notice is the last line of the About text.
    QCOMPARE(about.last(), QStringLiteral("Licensed under the GNU General Public License, version "
                                          "3 or later. There is NO WARRANTY."));
}

// `QTEST_MAIN` creates the application and runs every test slot. The moc include is needed because
// the `Q_OBJECT` class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
