// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "LanguageMenu.h"

#include "CommandButton.h"
#include "ConnectingNotice.h"
#include "CsvExportCommand.h"
#include "CurvesDialog.h"
#include "DataSaveDialog.h"
#include "DatabaseBrowser.h"
#include "DatabaseDialog.h"
#include "DownNotice.h"
#include "GroupDisplay.h"
#include "LabHeaderDialog.h"
#include "LedWidget.h"
#include "LimitDialog.h"
#include "LinkLogCommand.h"
#include "LotReportCommand.h"
#include "MeaSetDialog.h"
#include "MessageNotices.h"
#include "OdometerCounter.h"
#include "ReportCommands.h"
#include "SetAsideDialog.h"
#include "StatisticsView.h"

#include <CurrentGroup.h>
#include <CurveSet.h>
#include <DatabaseLocation.h>
#include <LinkLogFile.h>
#include <NameTables.h>
#include <SettingsStore.h>
#include <StoreSwitch.h>
#include <Texts.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kClientWidth = 713;
constexpr int kClientHeight = 420;
constexpr int kStatusBarHeight = 21;
// Above this many groups the group counter warns that the buffer is nearly full.
constexpr int kNearlyFullGroups = 1490;
constexpr int kLightFlashMs = 60;
// How long a confirmation stays in the activity panel.
constexpr int kConfirmationMs = 10000;
// A remembered position is used when this point of the title bar lies on a screen.
constexpr int kTitleGrip = 24;
// Bounds of a remembered position and of a remembered limit.
constexpr int kFarestPosition = 100000;
// Groups that Page Up and Page Down step over.
constexpr int kGroupPage = 10;
constexpr double kLargestLimit = 1e10;

// What the window remembers between runs, by its key in the settings store.
const QString kLinkPort = QStringLiteral("link/port");
const QString kLinkUsb = QStringLiteral("link/usb");
const QString kLimitsOn = QStringLiteral("limits/on");
const QString kLimitsUpper = QStringLiteral("limits/upper");
const QString kLimitsLower = QStringLiteral("limits/lower");
const QString kLimitsScale = QStringLiteral("limits/scale");
const QString kWindowX = QStringLiteral("window/x");
const QString kWindowY = QStringLiteral("window/y");
const QString kFolderCsv = QStringLiteral("folders/csv");
const QString kFolderPdf = QStringLiteral("folders/pdf");
const QString kFolderLinkLog = QStringLiteral("folders/linkLog");

const QColor kTeal(0, 128, 128);
const QColor kMaroon(128, 0, 0);

// The port as the system names it: "COM3", "ttyUSB0", "pts/4".
QString shortPortName(const std::string &name)
{
    QString text = QString::fromStdString(name);
    if (text.startsWith(QLatin1String("/dev/")))
        text.remove(0, 5);
    return text;
}

} // namespace

class TfrmMain::JournalOutcomes : public LinkOutcomes
{
public:
    JournalOutcomes(TfrmMain &window, LinkOutcomes &next)
        : m_window(window)
        , m_next(next)
    { }

    void TaskStarted(TCommTask task) override
    {
        // What the last command confirmed gives way to the next one; a full buffer's stop is
        // the stop task itself.
        m_window.m_confirmation.clear();
        if (task != TCommTask::ctStopMeasure)
            m_window.m_liveStoppedFull = false;
        // Ending the dialogue: what was read of the instrument is told no more.
        if (task == TCommTask::ctDisconnect)
            m_window.m_instrumentSetting.reset();
        m_window.refreshActivityPanel();
        m_next.TaskStarted(task);
    }
    void ActivityChanged(std::string_view text) override { m_next.ActivityChanged(text); }
    void SettingRead(const TTestSetting &setting) override { m_next.SettingRead(setting); }
    void GroupsChanged(TGroupsChange change) override
    {
        const MainState &state = m_window.m_state;
        switch (change) {
        case TGroupsChange::LiveGroup:
            m_window.journalGroups(state.GroupCount, BufferJournal::Source::Live);
            break;
        case TGroupsChange::Cleared:
            m_window.journalCleared();
            break;
        case TGroupsChange::Downloaded:
            // Records 1..CurGroup - 1 are in; the rest of GroupCount is still to come.
            m_window.journalGroups(state.CurGroup >= 1 ? state.CurGroup - 1 : 0,
                                   BufferJournal::Source::Download);
            break;
        case TGroupsChange::Full:
            m_window.m_liveStoppedFull = true;
            m_window.refreshActivityPanel();
            break;
        }
        m_next.GroupsChanged(change);
    }
    void TaskEnded(TCommTask task, TTaskResult result) override
    {
        // However a download ended, the buffer holds what it received: on the disk now.
        if (task == TCommTask::ctDownload)
            m_window.journalDownloadEnded();
        if (task == TCommTask::ctWriteSetting && result == TTaskResult::Succeeded) {
            // The instrument is set as written now: what was read of it is past.
            m_window.m_instrumentSetting.reset();
        }
        m_next.TaskEnded(task, result);
        if (task == TCommTask::ctWriteSetting && result == TTaskResult::Succeeded)
            m_window.confirm(tr("  The test conditions were written to the instrument"));
    }
    void ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2) override
    {
        m_next.ShowNotice(notice, arg1, arg2);
    }

private:
    static QString tr(const char *text) { return TfrmMain::tr(text); }

    TfrmMain &m_window;
    LinkOutcomes &m_next;
};

TfrmMain::TfrmMain(MainState &state, DialogHost &dialogs, Port &port, ReplyTimer &timer,
                   MeasurementStore &store, SettingsStore &settings, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_store(store)
    , m_settings(settings)
    , m_outcomes(*this, state)
    , m_journalOutcomes(std::make_unique<JournalOutcomes>(*this, m_outcomes))
    , m_linkRing(LinkLogNow)
    , m_link(port, timer, *m_journalOutcomes, state)
{
    m_linkLogs.Add(&m_linkRing);
    m_link.SetLinkLog(&m_linkLogs);

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Quorval for K4417"));
    // A fixed dialog-style frame: system menu and minimise only, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(area);
    m_display = new GroupDisplay(state, area);
    buildCommands(area);
    buildNavigation(area);
    buildCounters(area);
    buildStatusBar();
    connect(m_display, &GroupDisplay::groupNoteChanged, this, &TfrmMain::refreshActivityPanel);

    m_portLister = [this] {
        return ListSerialPorts(m_extraPorts);
    };

    buildMenus();
    // The menu bar sits above the classic layout, which keeps its size below it.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());

    FormCreate();
    m_saveDefaults = RememberedIdentification(m_settings);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate()
{
    InitMainState(m_state);
    // The limits of the last run replace the start values where they still fit.
    applyRememberedLimits();
    m_ledLimit->setActive(m_state.LimitOn);
    // Readouts[1..10] are bound by the display, seg1 at the bottom.
    m_display->ResetReadouts();
    setStatusPanel(0, tr("  not connected"));
    // Empty, or the remembered limits while their prompt is on.
    refreshActivityPanel();
}

void TfrmMain::buildCommands(QWidget *area)
{
    struct Control
    {
        QPushButton *TfrmMain::*member;
        const char *name;
        int left;
        const char *text;
        const char *hint;
        bool enabled;
        void (TfrmMain::*handler)();
    };
    const Control controls[] = {
            {&TfrmMain::m_btnSave, "btnSave", 15, QT_TR_NOOP("SAVE"),
             QT_TR_NOOP("Save Current Data"), true, &TfrmMain::btnSaveClick},
            {&TfrmMain::m_btnDB, "btnDB", 70, QT_TR_NOOP("LOAD"),
             QT_TR_NOOP("Load Data from the Database"), true, &TfrmMain::btnDBClick},
            {&TfrmMain::m_btnPrint, "btnPrint", 125, QT_TR_NOOP("PRINT"), QT_TR_NOOP("Print Data"),
             false, &TfrmMain::btnPrintClick},
            {&TfrmMain::m_btnLimit, "btnLimit", 180, QT_TR_NOOP("LIMIT"),
             QT_TR_NOOP("Limit Setting"), true, &TfrmMain::btnLimitClick},
            {&TfrmMain::m_btnClear, "btnClear", 235, QT_TR_NOOP("CLEAR"),
             QT_TR_NOOP("Clear Current Data Cache"), false, &TfrmMain::btnClearClick},
            {&TfrmMain::m_btnComm, "btnComm", 290, QT_TR_NOOP("CONN"),
             QT_TR_NOOP("Connect to the instrument"), true, &TfrmMain::btnCommClick},
            {&TfrmMain::m_btnReadFile, "btnReadFile", 345, QT_TR_NOOP("FILE"),
             QT_TR_NOOP("Download the Data File from the Device"), false,
             &TfrmMain::btnReadFileClick},
            {&TfrmMain::m_btnSetting, "btnSetting", 400, QT_TR_NOOP("CONF"),
             QT_TR_NOOP("Set the measurement conditions"), false, &TfrmMain::btnSettingClick},
            {&TfrmMain::m_btnWaitData, "btnWaitData", 455, QT_TR_NOOP("START"),
             QT_TR_NOOP("Start measurement"), false, &TfrmMain::btnWaitDataClick},
    };
    for (const Control &control : controls) {
        auto *button = new CommandButton(tr(control.text), area);
        button->setObjectName(QLatin1String(control.name));
        button->setGeometry(control.left, 363, 50, 25);
        button->setToolTip(tr(control.hint));
        button->setEnabled(control.enabled);
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, control.handler);
        this->*control.member = button;
    }

    auto makeLed = [area](const char *name, QPushButton *under) {
        auto *led = new LedWidget(area);
        led->setObjectName(QLatin1String(name));
        led->setGeometry(under->x() + 17, 355, 16, 8);
        return led;
    };
    m_ledLimit = makeLed("ledLimit", m_btnLimit);
    m_ledConn = makeLed("ledConn", m_btnComm);
    m_ledData = makeLed("ledData", m_btnWaitData);
}

void TfrmMain::buildNavigation(QWidget *area)
{
    struct Control
    {
        QToolButton *TfrmMain::*member;
        const char *name;
        int left;
        NavigationGlyph glyph;
        const char *hint;
        void (TfrmMain::*handler)();
    };
    const Control controls[] = {
            {&TfrmMain::m_btnGrpFirst, "btnGrpFirst", 555, NavigationGlyph::First,
             QT_TR_NOOP("First Group"), &TfrmMain::btnGrpFirstClick},
            {&TfrmMain::m_btnGrpPrev, "btnGrpPrev", 585, NavigationGlyph::Previous,
             QT_TR_NOOP("Previous Group"), &TfrmMain::btnGrpPrevClick},
            {&TfrmMain::m_btnGrpNext, "btnGrpNext", 615, NavigationGlyph::Next,
             QT_TR_NOOP("Next Group"), &TfrmMain::btnGrpNextClick},
            {&TfrmMain::m_btnGrpLast, "btnGrpLast", 645, NavigationGlyph::Last,
             QT_TR_NOOP("Last Group"), &TfrmMain::btnGrpLastClick},
    };
    for (const Control &control : controls) {
        auto *button = new QToolButton(area);
        button->setObjectName(QLatin1String(control.name));
        button->setGeometry(control.left, 370, 30, 16);
        button->setIcon(NavigationIcon(control.glyph));
        button->setIconSize(QSize(12, 12));
        button->setToolTip(tr(control.hint));
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, control.handler);
        this->*control.member = button;
    }

    // The keys that step through the groups. Each acts when the button that goes the same way
    // can (never while a download runs or a link task holds the buffer); a text field that has
    // the focus keeps the keys it edits with.
    struct Key
    {
        Qt::Key key;
        QToolButton *TfrmMain::*button;
        int step; // groups moved; 0: to the first or last group
    };
    const Key keys[] = {
            {Qt::Key_Left, &TfrmMain::m_btnGrpPrev, -1},
            {Qt::Key_Right, &TfrmMain::m_btnGrpNext, 1},
            {Qt::Key_PageUp, &TfrmMain::m_btnGrpPrev, -kGroupPage},
            {Qt::Key_PageDown, &TfrmMain::m_btnGrpNext, kGroupPage},
            {Qt::Key_Home, &TfrmMain::m_btnGrpFirst, 0},
            {Qt::Key_End, &TfrmMain::m_btnGrpLast, 0},
    };
    for (const Key &key : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key.key), this);
        shortcut->setObjectName(QStringLiteral("keyGroup%1").arg(QKeySequence(key.key).toString()));
        QToolButton *TfrmMain::*button = key.button;
        const int step = key.step;
        connect(shortcut, &QShortcut::activated, this, [this, button, step] {
            if (!(this->*button)->isEnabled())
                return;
            if (step == 0) {
                (this->*button)->click();
                return;
            }
            const int group = std::clamp(int(m_state.CurGroup) + step, 1, int(m_state.GroupCount));
            showGroup(uint16_t(group));
        });
    }
}

void TfrmMain::buildCounters(QWidget *area)
{
    auto makeCounter = [area](const char *name, int left, const QColor &face) {
        auto *counter = new OdometerCounter(face, area);
        counter->setObjectName(QLatin1String(name));
        counter->setGeometry(left, 350, 62, 18);
        return counter;
    };
    m_cntCur = makeCounter("cntCur", 545, Qt::black);
    m_cntAll = makeCounter("cntAll", 620, kTeal);
}

void TfrmMain::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    setStatusBar(bar);
    const int widths[] = {150, 500};
    for (int i = 0; i < 2; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(panel);
        m_statusPanels[std::size_t(i)] = panel;
    }
    auto *lights = new QFrame(bar);
    lights->setObjectName(QStringLiteral("StatusPanel2"));
    lights->setFixedSize(20, kStatusBarHeight - 4);
    lights->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Receive on the left, transmit on the right.
    m_rxLight = new LedWidget(lights);
    m_rxLight->setObjectName(QStringLiteral("ApdStatusLight1"));
    m_rxLight->setGeometry(3, 5, 6, 7);
    m_rxLight->setColours(QColor(0, 255, 0), QColor(0, 64, 0));
    m_txLight = new LedWidget(lights);
    m_txLight->setObjectName(QStringLiteral("ApdStatusLight2"));
    m_txLight->setGeometry(11, 5, 6, 7);
    m_txLight->setColours(QColor(255, 0, 0), QColor(64, 0, 0));
    bar->addWidget(lights);

    m_rxTimer = new QTimer(this);
    m_rxTimer->setSingleShot(true);
    m_rxTimer->setInterval(kLightFlashMs);
    connect(m_rxTimer, &QTimer::timeout, this, [this] { m_rxLight->setActive(false); });
    m_txTimer = new QTimer(this);
    m_txTimer->setSingleShot(true);
    m_txTimer->setInterval(kLightFlashMs);
    connect(m_txTimer, &QTimer::timeout, this, [this] { m_txLight->setActive(false); });

    m_confirmTimer = new QTimer(this);
    m_confirmTimer->setSingleShot(true);
    m_confirmTimer->setInterval(kConfirmationMs);
    connect(m_confirmTimer, &QTimer::timeout, this, [this] {
        m_confirmation.clear();
        refreshActivityPanel();
    });
}

void TfrmMain::buildMenus()
{
    // Every command beyond the nine buttons, in menu order. A new command is a new row.
    enum Menu { File, View, Help };
    struct Command
    {
        Menu menu;
        QAction *TfrmMain::*member; // where the window keeps the action, or none
        const char *name;
        const char *text;
        const char *keys; // its shortcut, or none
        void (TfrmMain::*handler)();
        bool separatorBefore;
    };
    const Command commands[] = {
            {File, &TfrmMain::m_actExportCsv, "actExportCsv", QT_TR_NOOP("&Export CSV..."),
             "Ctrl+E", &TfrmMain::exportBufferCsv, false},
            {File, &TfrmMain::m_actSavePdf, "actSaveReportPdf",
             QT_TR_NOOP("Save report as &PDF..."), "Ctrl+Shift+P", &TfrmMain::exportReportPdf,
             false},
            {File, &TfrmMain::m_actLotReport, "actLotReport", QT_TR_NOOP("&Lot report..."), nullptr,
             &TfrmMain::lotReport, true},
            {File, nullptr, "actLabHeader", QT_TR_NOOP("Lab &header..."), nullptr,
             &TfrmMain::editLabHeader, false},
            {File, &TfrmMain::m_actDatabase, "actDatabase", QT_TR_NOOP("&Database..."), nullptr,
             &TfrmMain::chooseDatabase, true},
            {File, &TfrmMain::m_actRestoreSetAside, "actRestoreSetAside",
             QT_TR_NOOP("&Restore set-aside groups..."), nullptr, &TfrmMain::restoreSetAside,
             false},
            {File, nullptr, "actQuit", QT_TR_NOOP("&Quit"), "Ctrl+Q", &TfrmMain::closeWindow, true},
            {View, nullptr, "actCurves", QT_TR_NOOP("&Curves..."), nullptr, &TfrmMain::showCurves,
             false},
            {View, &TfrmMain::m_actStatistics, "actStatistics", QT_TR_NOOP("&Statistics..."),
             nullptr, &TfrmMain::showStatistics, false},
            {Help, nullptr, "actKeyboardShortcuts", QT_TR_NOOP("&Keyboard shortcuts"), "F1",
             &TfrmMain::showKeyboardShortcuts, false},
            {Help, nullptr, "actSaveLinkLog", QT_TR_NOOP("Save link lo&g..."), "Ctrl+L",
             &TfrmMain::saveLinkLog, false},
            {Help, nullptr, "actAbout", QT_TR_NOOP("&About"), nullptr, &TfrmMain::showAbout, false},
    };
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu *menus[]
            = {bar->addMenu(tr("&File")), bar->addMenu(tr("&View")), bar->addMenu(tr("&Help"))};
    menus[File]->setObjectName(QStringLiteral("mnuFile"));
    menus[View]->setObjectName(QStringLiteral("mnuView"));
    menus[Help]->setObjectName(QStringLiteral("mnuHelp"));
    for (const Command &command : commands) {
        QMenu *menu = menus[command.menu];
        if (command.separatorBefore)
            menu->addSeparator();
        QAction *action = menu->addAction(tr(command.text));
        action->setObjectName(QLatin1String(command.name));
        if (command.keys)
            action->setShortcut(QKeySequence(QLatin1String(command.keys)));
        connect(action, &QAction::triggered, this, command.handler);
        if (command.member)
            this->*command.member = action;
    }
    AddLanguageMenu(*menus[Help], m_settings, m_dialogs, this);

    // The exports act when the command they belong with can: the buffer's when SAVE can, the
    // report's when PRINT can (neither while a link task runs).
    m_actExportCsv->setEnabled(m_btnSave->isEnabled());
    m_actSavePdf->setEnabled(m_btnPrint->isEnabled());
    // The lot's report and statistics read the whole buffer: they act when PRINT can.
    m_actLotReport->setEnabled(m_btnPrint->isEnabled());
    m_actStatistics->setEnabled(m_btnPrint->isEnabled());
    m_actDatabase->setEnabled(false);
    // Restored groups join the buffer as LOAD's do: not while a link task fills it.
    m_actRestoreSetAside->setEnabled(m_btnDB->isEnabled());
    m_btnDB->installEventFilter(this);
    m_btnSave->installEventFilter(this);
    m_btnPrint->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (watched == m_btnSave)
            m_actExportCsv->setEnabled(m_btnSave->isEnabled());
        else if (watched == m_btnDB)
            m_actRestoreSetAside->setEnabled(m_btnDB->isEnabled());
        else if (watched == m_btnPrint) {
            m_actSavePdf->setEnabled(m_btnPrint->isEnabled());
            m_actLotReport->setEnabled(m_btnPrint->isEnabled());
            m_actStatistics->setEnabled(m_btnPrint->isEnabled());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::CreateNotices()
{
    frmComTest();
    frmDownNotice();
}

TfrmComTest *TfrmMain::frmComTest()
{
    if (!m_frmComTest)
        m_frmComTest = new TfrmComTest(this);
    return m_frmComTest;
}

TfrmDownNotice *TfrmMain::frmDownNotice()
{
    if (!m_frmDownNotice)
        m_frmDownNotice = new TfrmDownNotice(this);
    return m_frmDownNotice;
}

void TfrmMain::setPortLister(TfrmComset::PortLister lister)
{
    m_portLister = std::move(lister);
}

void TfrmMain::setExtraPorts(const QStringList &paths)
{
    m_extraPorts = paths;
}

QString TfrmMain::statusText(int panel) const
{
    if (panel < 0 || panel > 1)
        return {};
    return m_statusTexts[std::size_t(panel)];
}

void TfrmMain::addLinkLog(LinkLog *log)
{
    m_linkLogs.Add(log);
}

void TfrmMain::placeOnScreen()
{
    if (m_settings.contains(kWindowX) && m_settings.contains(kWindowY)) {
        const QPoint at(m_settings.number(kWindowX, 0, -kFarestPosition, kFarestPosition),
                        m_settings.number(kWindowY, 0, -kFarestPosition, kFarestPosition));
        // A screen that is gone would leave the window out of reach.
        if (QGuiApplication::screenAt(at + QPoint(kTitleGrip, kTitleGrip))) {
            move(at);
            return;
        }
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        move(desk.center() - rect().center());
    }
}

void TfrmMain::showReceiveActivity()
{
    m_rxLight->setActive(true);
    m_rxTimer->start();
}

void TfrmMain::showTransmitActivity()
{
    m_txLight->setActive(true);
    m_txTimer->start();
}

// ---- State routines

void TfrmMain::setCommandText(QPushButton *button, const QString &text, const QString &hint)
{
    button->setText(text);
    button->setToolTip(hint);
}

bool TfrmMain::downloadRunning() const
{
    return m_link.CommState().Task == TCommTask::ctDownload;
}

void TfrmMain::DisableCommands()
{
    for (QWidget *w :
         std::initializer_list<QWidget *> {m_btnGrpFirst, m_btnGrpPrev, m_btnGrpNext, m_btnGrpLast,
                                           m_btnSave, m_btnDB, m_btnPrint, m_btnLimit, m_btnClear,
                                           m_btnComm, m_btnReadFile, m_btnSetting, m_btnWaitData})
        w->setEnabled(false);
}

void TfrmMain::enableNavigation()
{
    // During a download CurGroup counts the records fetched: moving it would break the
    // download, so the navigation stays off until it ends.
    const bool free = !downloadRunning();
    m_btnGrpFirst->setEnabled(free && m_state.CurGroup > 1);
    m_btnGrpPrev->setEnabled(free && m_state.CurGroup > 1);
    m_btnGrpLast->setEnabled(free && m_state.CurGroup < m_state.GroupCount);
    m_btnGrpNext->setEnabled(free && m_state.CurGroup < m_state.GroupCount);
}

void TfrmMain::EnableCommands()
{
    enableNavigation();
    m_btnDB->setEnabled(true);
    m_btnLimit->setEnabled(true);
    m_btnSave->setEnabled(true);
    if (m_state.GroupCount > 0) {
        m_btnPrint->setEnabled(true);
        m_btnClear->setEnabled(true);
    }
    m_btnComm->setEnabled(true);
    const bool connected = m_link.CommState().Connected;
    m_btnSetting->setEnabled(connected);
    m_btnReadFile->setEnabled(connected);
    m_btnWaitData->setEnabled(connected);
}

void TfrmMain::UpdateGroupCounters()
{
    // Stays maroon for the rest of the run.
    if (m_state.GroupCount > kNearlyFullGroups)
        m_cntAll->setFaceColour(kMaroon);
    m_cntCur->setValue(int(m_state.CurGroup));
    m_cntAll->setValue(int(m_state.GroupCount));
    enableNavigation();
    // Another group may be on show: its identification goes into the status bar's hint.
    refreshActivityPanel();
}

void TfrmMain::ShowConnected()
{
    rememberConnection();
    m_ledConn->setActive(true);
    setCommandText(m_btnComm, tr("DISCON"), tr("Disconnec"));
    EnableCommands();
    setStatusPanel(0, tr("  %1 connected").arg(shortPortName(m_link.CommState().PortName)));
    m_activityText.clear();
    refreshActivityPanel();
}

void TfrmMain::ShowDisconnected()
{
    ShowMeasureStopped();
    m_ledData->setActive(false);
    m_ledConn->setActive(false);
    setCommandText(m_btnComm, tr("CONN"), tr("Connect to the instrument"));
    EnableCommands();
    setStatusPanel(0, tr("  not connected"));
    m_activityText.clear();
    // Without the instrument its conditions are no longer known.
    m_instrumentSetting.reset();
    refreshActivityPanel();
}

void TfrmMain::ShowMeasuring()
{
    m_ledData->setActive(true);
    m_btnComm->setEnabled(true);
    m_btnWaitData->setEnabled(true);
    setCommandText(m_btnWaitData, tr("STOP"), tr("Stop measurement"));
    m_activityText = tr("  receiving measurement data...");
    refreshActivityPanel();
}

void TfrmMain::ShowMeasureStopped()
{
    m_ledData->setActive(false);
    setCommandText(m_btnWaitData, tr("START"), tr("Start measurement"));
    m_activityText.clear();
    refreshActivityPanel();
}

void TfrmMain::ShowCurGroup()
{
    m_display->ShowCurGroup();
}

void TfrmMain::ShowSetting()
{
    const bool shown = m_state.CurGroup >= 1 && m_state.CurGroup <= m_state.GroupCount;
    if (shown)
        m_display->ShowSetting(m_state.CurData.Setting);
    else
        m_display->ClearSetting();
    // Once the labels describe a group measured as the instrument is set, they say it all.
    if (shown && m_instrumentSetting
        && SameConditions(m_state.CurData.Setting, *m_instrumentSetting)) {
        m_instrumentSetting.reset();
        refreshActivityPanel();
    }
}

void TfrmMain::ShowInstrumentSetting(const TTestSetting &setting)
{
    m_instrumentSetting = setting;
    // The labels may describe a group measured so already.
    ShowSetting();
    refreshActivityPanel();
}

QString TfrmMain::instrumentSettingText() const
{
    if (!m_instrumentSetting)
        return {};
    const TTestSetting &s = *m_instrumentSetting;
    // The names the condition labels use: scale and probe codes as they are.
    const QString scale = FromUtf8(HSName(s.HS));
    const QString probe = FromUtf8(DevName(s.Dev));
    const QString direction = TranslatedName(TNameTable::Direction, s.Dir);
    if (s.Num == 1)
        return tr("Instrument set to: %1, %2, %3, 1 impact").arg(scale, probe, direction);
    return tr("Instrument set to: %1, %2, %3, %4 impacts")
            .arg(scale, probe, direction, QString::number(s.Num));
}

void TfrmMain::SetActivityText(std::string_view text)
{
    const std::string source(text);
    m_activityText = QCoreApplication::translate("LinkActivity", source.c_str());
    refreshActivityPanel();
}

void TfrmMain::refreshActivityPanel()
{
    // The running activity (or, while none runs, what a command confirmed) first, then what
    // the window says about the group on show (a curve missing or from the operator, readings
    // outside the curve's range).
    // While the prompt is on, the limits with their scale lead what is said about the group.
    QStringList about;
    if (m_state.LimitOn)
        about << Translated(LimitsText(CurrentLimits(m_state)));
    if (!m_display->groupNote().isEmpty())
        about << m_display->groupNote();
    const QString note = about.join(QStringLiteral("; "));
    QString text = m_activityText.isEmpty() ? m_confirmation : m_activityText;
    // Then what the window tells of the link's state beside the group on show: live
    // measurement switched off for a full buffer, the instrument's own test conditions.
    QStringList states;
    // Told until the buffer has room again.
    if (m_state.GroupCount < kMaxGroups)
        m_liveStoppedFull = false;
    if (m_liveStoppedFull)
        states << tr("The buffer is full: live measurement was switched off");
    const QString instrument = instrumentSettingText();
    if (!instrument.isEmpty())
        states << instrument;
    for (const QString &state : states)
        text = text.isEmpty() ? QStringLiteral("  ") + state : tr("%1   %2").arg(text, state);
    if (!note.isEmpty())
        text = text.isEmpty() ? QStringLiteral("  ") + note : tr("%1   (%2)").arg(text, note);
    // The hint adds what is recorded beside the group on show (Part, Lot, ...).
    QStringList hint;
    for (const QString &line : {note, IdentificationText(ShownGroupInfo(m_state))})
        if (!line.isEmpty())
            hint << line;
    setStatusPanel(1, text, hint.join(QLatin1Char('\n')));
}

void TfrmMain::setStatusPanel(int panel, const QString &text, const QString &hint)
{
    // The panels keep their widths: a longer text ends in an ellipsis, and its hint shows it
    // whole.
    QLabel *label = m_statusPanels[std::size_t(panel)];
    m_statusTexts[std::size_t(panel)] = text;
    // A framed label without an indent of its own indents by half an "x".
    const int indent = label->indent() >= 0 ? label->indent()
                       : label->frameWidth() > 0
                               ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                               : 0;
    const int room = label->contentsRect().width() - 2 * label->margin() - indent;
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    label->setText(shown);
    label->setToolTip(shown == text ? hint : text.trimmed());
}

void TfrmMain::ShowConnectingNotice()
{
    frmComTest()->ShowOver(this);
}

void TfrmMain::HideConnectingNotice()
{
    frmComTest()->hide();
}

void TfrmMain::ShowNotice(Notice notice, std::string_view arg1, std::string_view arg2)
{
    ShowLinkNotice(m_dialogs, this, notice, arg1, arg2);
}

void TfrmMain::RefreshLimitColours()
{
    m_ledLimit->setActive(m_state.LimitOn);
    m_display->RefreshLimitColours();
    // The limits and their scale in the status bar, also when the notes stayed the same.
    refreshActivityPanel();
}

// ---- Navigation

void TfrmMain::showGroup(uint16_t group)
{
    if (downloadRunning() || group < 1 || group > m_state.GroupCount)
        return;
    PutOnShow(m_state, group);
    m_display->ShowCurGroup();
    ShowSetting();
    UpdateGroupCounters();
}

void TfrmMain::btnGrpFirstClick()
{
    showGroup(1);
}

void TfrmMain::btnGrpPrevClick()
{
    if (m_state.CurGroup > 1)
        showGroup(m_state.CurGroup - 1);
}

void TfrmMain::btnGrpNextClick()
{
    if (m_state.CurGroup < m_state.GroupCount)
        showGroup(m_state.CurGroup + 1);
}

void TfrmMain::btnGrpLastClick()
{
    showGroup(m_state.GroupCount);
}

// ---- Commands

void TfrmMain::btnSaveClick()
{
    // The identification of the run's last save starts the next; Operator is kept between
    // runs.
    const bool saved = RunSaveCommand(m_dialogs, m_state, m_store, this, &m_saveDefaults);
    journalSavedStates();
    if (saved) {
        RememberIdentification(m_settings, m_saveDefaults);
        refreshActivityPanel();
    }
}

void TfrmMain::btnDBClick()
{
    if (!RunDatabaseBrowser(m_dialogs, m_state, m_store, this, ReadLabHeader(m_settings)))
        return;
    journalGroups(m_state.GroupCount, BufferJournal::Source::Load);
    // A group was appended: the last group comes on show.
    m_btnPrint->setEnabled(true);
    m_btnClear->setEnabled(true);
    PutOnShow(m_state, m_state.GroupCount);
    m_display->ShowCurGroup();
    ShowSetting();
    UpdateGroupCounters();
}

void TfrmMain::btnPrintClick()
{
    RunPrintPreview(
            m_dialogs, m_state, this, rememberedFolder(kFolderPdf), [this](const QString &path) {
                rememberFolder(kFolderPdf, path);
                confirm(tr("  The report was written to %1").arg(QDir::toNativeSeparators(path)));
            });
}

void TfrmMain::exportBufferCsv()
{
    if (!m_btnSave->isEnabled())
        return;
    const QString path = ExportBufferCsv(m_dialogs, m_state, this, rememberedFolder(kFolderCsv));
    if (path.isEmpty())
        return;
    rememberFolder(kFolderCsv, path);
    confirm(tr("  The groups were written to %1").arg(QDir::toNativeSeparators(path)));
}

void TfrmMain::exportReportPdf()
{
    if (!m_btnPrint->isEnabled())
        return;
    const QString path = ExportReportPdf(m_dialogs, m_state, this, rememberedFolder(kFolderPdf));
    if (path.isEmpty())
        return;
    rememberFolder(kFolderPdf, path);
    confirm(tr("  The report was written to %1").arg(QDir::toNativeSeparators(path)));
}

void TfrmMain::saveLinkLog()
{
    const QString path
            = SaveLinkLog(m_dialogs, m_linkRing.Entries(), this, rememberedFolder(kFolderLinkLog));
    if (path.isEmpty())
        return;
    rememberFolder(kFolderLinkLog, path);
    confirm(tr("  The link log was written to %1").arg(QDir::toNativeSeparators(path)));
}

void TfrmMain::closeWindow()
{
    close();
}

void TfrmMain::setStoreSwitch(StoreSwitch *storeSwitch)
{
    m_storeSwitch = storeSwitch;
    m_actDatabase->setEnabled(storeSwitch != nullptr);
}

void TfrmMain::chooseDatabase()
{
    if (!m_storeSwitch)
        return;
    TfrmDatabase dialog(m_dialogs, m_storeSwitch->location(), this);
    if (m_dialogs.exec(dialog) != QDialog::Accepted)
        return;
    QString error;
    auto store = CreateStoreAt(dialog.location(), error, ServerDeadlineMs(m_settings));
    if (!store) {
        m_dialogs.message(this, DialogHost::Icon::Error, tr("ERROR"), error);
        return;
    }
    // Opened when a group is next saved or the browser next opens, where a failure is told
    // and a password asked for; the next run starts with it too.
    m_storeSwitch->replace(std::move(store));
    m_settings.set(QLatin1String(kDatabaseLocationKey), dialog.location());
}

void TfrmMain::setCurveFile(CurveSet *curves, const QString &path)
{
    m_curves = curves;
    m_curveFile = path;
}

void TfrmMain::showCurves()
{
    // The group on show is offered as a sample while no link task runs (as PRINT is), and is
    // shown anew once a curve is installed.
    const bool shown = m_btnPrint->isEnabled() && m_state.CurGroup >= 1
                       && m_state.CurGroup <= m_state.GroupCount;
    const auto showAnew = [this] {
        if (m_btnPrint->isEnabled() && m_state.CurGroup >= 1) {
            PutOnShow(m_state, m_state.CurGroup);
            ShowCurGroup();
            ShowSetting();
        }
    };
    RunCurvesDialog(m_dialogs, Curves(m_state),
                    {shown ? &m_state.GroupBuffer[m_state.CurGroup] : nullptr, m_state.CurGroup,
                     &m_store, m_curves, m_curveFile, showAnew},
                    this);
}

void TfrmMain::lotReport()
{
    if (m_btnPrint->isEnabled())
        RunBufferLotReport(m_dialogs, m_state, ReadLabHeader(m_settings), this);
}

void TfrmMain::editLabHeader()
{
    if (const std::optional<LabHeader> chosen
        = RunLabHeaderDialog(m_dialogs, ReadLabHeader(m_settings), this))
        WriteLabHeader(m_settings, *chosen);
}

void TfrmMain::showStatistics()
{
    if (m_btnPrint->isEnabled())
        RunStatisticsView(m_dialogs, MakeBufferLot(m_state), this);
}

QString TfrmMain::keyboardShortcutsText() const
{
    QStringList lines;
    for (const QAction *title : menuBar()->actions()) {
        if (!title->menu())
            continue;
        for (const QAction *action : title->menu()->actions()) {
            if (action->shortcut().isEmpty())
                continue;
            QString text = action->text();
            text.remove(QLatin1Char('&'));
            if (text.endsWith(QLatin1String("...")))
                text.chop(3);
            lines << tr("%1: %2").arg(action->shortcut().toString(QKeySequence::NativeText), text);
        }
    }
    // Then the keys that step through the groups.
    const std::pair<Qt::Key, QString> steps[] = {
            {Qt::Key_Left, tr("Previous Group")},
            {Qt::Key_Right, tr("Next Group")},
            {Qt::Key_PageUp, tr("%1 groups back").arg(kGroupPage)},
            {Qt::Key_PageDown, tr("%1 groups on").arg(kGroupPage)},
            {Qt::Key_Home, tr("First Group")},
            {Qt::Key_End, tr("Last Group")},
    };
    for (const auto &[key, text] : steps)
        lines << tr("%1: %2").arg(QKeySequence(key).toString(QKeySequence::NativeText), text);
    return lines.join(QLatin1Char('\n'));
}

void TfrmMain::showKeyboardShortcuts()
{
    m_dialogs.message(this, DialogHost::Icon::Information, tr("Keyboard shortcuts"),
                      keyboardShortcutsText());
}

void TfrmMain::showAbout()
{
    m_dialogs.message(this, DialogHost::Icon::Information, tr("About Quorval"),
                      tr("Quorval for K4417\nVersion %1\n\nThe companion program of the K4417 "
                         "rebound hardness tester: it writes test conditions to the instrument, "
                         "downloads its file or receives groups live, and shows, converts, "
                         "saves and prints them.")
                                      .arg(QCoreApplication::applicationVersion())
                              + QStringLiteral("\n\n")
                              + tr("Licensed under the GNU General Public License, version 3 or "
                                   "later. There is NO WARRANTY."));
}

void TfrmMain::btnLimitClick()
{
    // Limits are set in the scale of the group on show. With none on show, or one whose values
    // are in HL for want of its curve, they stay in the scale they are in.
    int scale = m_state.LimitScale;
    if (m_state.CurData.ShownLast > 0 && LimitScaleOf(m_state.CurData) != kNoLimitScale)
        scale = LimitScaleOf(m_state.CurData);
    if (const std::optional<TLimits> chosen
        = RunLimitDialog(m_dialogs, CurrentLimits(m_state), scale, this)) {
        SetLimits(m_state, *chosen);
        rememberLimits();
    }
    RefreshLimitColours();
}

void TfrmMain::btnClearClick()
{
    const auto answer = m_dialogs.message(
            this, DialogHost::Icon::Question, tr("Confirm"),
            tr("You will remove all the data in the current buffer!\n\nAre you sure?"));
    if (answer != DialogHost::Answer::Yes)
        return;
    m_btnPrint->setEnabled(false);
    m_btnClear->setEnabled(false);
    ClearBuffer(m_state);
    journalCleared();
    m_display->ResetReadouts();
    m_display->ResetChart();
    UpdateGroupCounters();
}

void TfrmMain::btnCommClick()
{
    if (m_link.CommState().Connected) {
        m_link.CommandDisconnect();
        return;
    }
    TfrmComset dialog(m_portLister, this);
    dialog.preselect(m_settings.text(kLinkPort), m_settings.text(kLinkUsb));
    if (m_dialogs.exec(dialog) != QDialog::Accepted)
        return;
    const QString port = dialog.chosenPort();
    if (port.isEmpty())
        return;
    m_chosenUsbId = UsbIdText(dialog.chosenEntry());
    m_link.CommandConnect(port.toStdString());
}

void TfrmMain::btnReadFileClick()
{
    if (m_state.GroupCount > 0) {
        TfrmDownNotice *notice = frmDownNotice();
        notice->FormShow(m_state.GroupCount);
        if (m_dialogs.exec(*notice) != QDialog::Accepted)
            return;
    }
    if (!m_link.LinkIdle() || !m_link.CommState().Connected)
        return;
    // The download clears the buffer: the display is blanked with it.
    m_display->ResetReadouts();
    m_display->ResetChart();
    m_link.CommandDownload();
}

void TfrmMain::btnSettingClick()
{
    const std::optional<TTestSetting> chosen = RunTestConditionsDialog(m_dialogs, m_state, this);
    if (!chosen)
        return;
    // The operator's choice becomes the current conditions; it is written only to a connected
    // instrument.
    m_state.CurSetting = *chosen;
    if (m_link.CommState().Connected)
        m_link.CommandWriteSetting(*chosen);
}

void TfrmMain::btnWaitDataClick()
{
    const TCommTask task = m_link.CommState().Task;
    if (task == TCommTask::ctIdle || task == TCommTask::ctMeasuring)
        m_link.CommandStartStop();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    const uint16_t unsaved = CountUnsaved(m_state);
    if (unsaved > 0) {
        const auto answer = m_dialogs.message(
                this, DialogHost::Icon::Question, tr("Confirm"),
                tr("There are %1 unsaved data groups in the buffer\n\nAre you sure to exit?")
                        .arg(unsaved));
        if (answer != DialogHost::Answer::Yes) {
            event->ignore();
            return;
        }
    }
    m_settings.set(kWindowX, pos().x());
    m_settings.set(kWindowY, pos().y());
    // Sends the disconnect request when connected and closes the port.
    m_link.CommandExit();
    if (m_frmComTest)
        m_frmComTest->hide();
    // Nothing unsaved is left, or the operator chose to lose it: the journal goes.
    if (m_journal) {
        m_journal->close();
        m_journal = nullptr;
    }
    event->accept();
}

// ---- Confirmations

void TfrmMain::confirm(const QString &text)
{
    m_confirmation = text;
    m_confirmTimer->start();
    refreshActivityPanel();
}

// ---- Journal

void TfrmMain::StartJournal(BufferJournal &journal)
{
    m_journalFolder = journal.folder();
    const bool opened = journal.open();
    // A FIFO or a device where a journal should be would hold the window at its first read.
    for (const QString &path : journal.refusedPaths())
        m_dialogs.message(this, DialogHost::Icon::Warning, tr("Journal"),
                          tr("%1 is not a regular file, so it cannot be a journal: it was not "
                             "read and is left as it is.")
                                  .arg(QDir::toNativeSeparators(path)));
    if (!opened) {
        warnJournal(journal.errorString());
        return;
    }
    if (journal.lastRunFile() == TJournalFile::NotAJournal) {
        const QString lastPath = journal.path();
        const QString aside = journal.setAside();
        if (aside.isEmpty()) {
            warnJournal(journal.errorString());
            return;
        }
        m_dialogs.message(
                this, DialogHost::Icon::Warning, tr("Journal"),
                tr("%1 is not a journal of this program. It was set aside as %2, and "
                   "a new journal was started.")
                        .arg(QDir::toNativeSeparators(lastPath), QDir::toNativeSeparators(aside)));
    }
    const uint16_t before = m_state.GroupCount;
    // A download cut short, restored first and whole, is still told after another crash.
    TJournalDownload download;
    for (const BufferJournal::LastRun &run : journal.lastRuns()) {
        const uint16_t held = m_state.GroupCount;
        bool restored = false;
        if (!offerLastRun(journal, run, restored))
            return;
        if (restored && held == 0 && run.Download.CutShort()
            && run.Unsaved.size() == run.Download.Received)
            download = run.Download;
    }
    if (m_state.GroupCount > before)
        showRestored(before + 1);
    if (!journal.begin(m_state, download)) {
        warnJournal(journal.errorString());
        return;
    }
    m_journal = &journal;
}

bool TfrmMain::offerLastRun(BufferJournal &journal, const BufferJournal::LastRun &run,
                            bool &restored)
{
    const int count = int(run.Unsaved.size());
    const bool fits = count <= kMaxGroups - m_state.GroupCount;
    if (fits) {
        const QString question
                = run.Download.CutShort()
                          ? tr("%1 groups from the last run were not saved. Restore them?\n\nThe "
                               "download they come from was cut short at record %2 of %3: the "
                               "instrument still holds the rest.")
                                    .arg(count)
                                    .arg(run.Download.Received)
                                    .arg(run.Download.Total)
                          : tr("%1 groups from the last run were not saved. Restore them?")
                                    .arg(count);
        // Yes is what Enter gives: the groups are what the question is about.
        if (m_dialogs.message(this, DialogHost::Icon::Question, tr("Confirm"), question,
                              DialogHost::Answer::Yes)
            == DialogHost::Answer::Yes) {
            restoreGroups(run.Unsaved);
            journal.restored(run.Path);
            restored = true;
            return true;
        }
    }
    const QString aside = journal.setAside(run.Path);
    if (aside.isEmpty() && run.Path == journal.path()) {
        warnJournal(journal.errorString());
        return false;
    }
    if (aside.isEmpty()) {
        m_dialogs.message(this, DialogHost::Icon::Warning, tr("Journal"),
                          tr("The groups could not be set aside: %1. They stay where they are "
                             "and are offered again at the next start.")
                                  .arg(journal.errorString()));
        return true;
    }
    const QString where = QDir::toNativeSeparators(aside);
    m_dialogs.message(
            this, DialogHost::Icon::Information, tr("Journal"),
            fits ? tr("The %1 groups were set aside in %2. File > Restore set-aside groups... "
                      "puts them back into the buffer.")
                            .arg(count)
                            .arg(where)
                 : tr("The buffer has no room for %1 more groups: they were set aside in %2. "
                      "Once the buffer is saved and cleared, File > Restore set-aside "
                      "groups... puts them back into it.")
                            .arg(count)
                            .arg(where));
    return true;
}

void TfrmMain::restoreGroups(const std::vector<TJournalGroup> &groups)
{
    for (const TJournalGroup &group : groups) {
        TDataGroup *slot = AppendGroup(m_state);
        if (!slot)
            break;
        *slot = group.Data;
        slot->State = 1;
        // What was recorded beside it comes back too: a downloaded group's record number in
        // the instrument's file is stored with it when it is saved.
        m_state.GroupInfo[m_state.GroupCount] = group.Info;
    }
}

void TfrmMain::showRestored(uint16_t first)
{
    PutOnShow(m_state, first);
    m_display->ShowCurGroup();
    ShowSetting();
    EnableCommands();
    UpdateGroupCounters();
}

void TfrmMain::restoreSetAside()
{
    if (m_journalFolder.isEmpty() || !m_btnDB->isEnabled())
        return;
    const std::vector<BufferJournal::LastRun> kept
            = BufferJournal::SetAsideJournals(m_journalFolder);
    const QString caption = tr("Restore set-aside groups");
    if (kept.empty()) {
        m_dialogs.message(this, DialogHost::Icon::Information, caption,
                          tr("No groups are set aside in %1.")
                                  .arg(QDir::toNativeSeparators(m_journalFolder)));
        return;
    }
    TfrmSetAside dialog(m_journalFolder, kept, this);
    if (m_dialogs.exec(dialog) != QDialog::Accepted || dialog.chosen() < 0)
        return;
    // Read again: what the file holds now is restored.
    const QString path = kept[std::size_t(dialog.chosen())].Path;
    BufferJournal::LastRun run;
    QString error;
    if (!BufferJournal::ReadLastRun(path, run, error) || run.Unsaved.empty()) {
        m_dialogs.message(this, DialogHost::Icon::Warning, caption,
                          error.isEmpty() ? tr("%1 holds no unsaved groups any more.")
                                                    .arg(QDir::toNativeSeparators(path))
                                          : error);
        return;
    }
    const int count = int(run.Unsaved.size());
    if (count > kMaxGroups - m_state.GroupCount) {
        m_dialogs.message(this, DialogHost::Icon::Warning, caption,
                          tr("The buffer has room for %1 more groups, and %2 holds %3. Save "
                             "and clear the buffer first.")
                                  .arg(kMaxGroups - m_state.GroupCount)
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(count));
        return;
    }
    const uint16_t first = m_state.GroupCount + 1;
    restoreGroups(run.Unsaved);
    journalGroups(m_state.GroupCount, BufferJournal::Source::Restore);
    showRestored(first);
    // Once the groups are in this run's journal, on the disk, the file set aside has done its
    // work; without a journal it stays, so that nothing rests on memory alone.
    if (m_journal && m_journal->isActive())
        QFile::remove(path);
    confirm(tr("  %1 groups were restored from %2").arg(count).arg(QDir::toNativeSeparators(path)));
}

void TfrmMain::journalGroups(uint16_t upTo, BufferJournal::Source source)
{
    if (!m_journal)
        return;
    m_journal->groupsEntered(m_state, upTo, source);
    checkJournal();
}

void TfrmMain::journalDownloadEnded()
{
    if (!m_journal)
        return;
    m_journal->downloadEnded(m_state);
    checkJournal();
}

void TfrmMain::journalCleared()
{
    if (!m_journal)
        return;
    m_journal->cleared();
    checkJournal();
}

void TfrmMain::journalSavedStates()
{
    if (!m_journal)
        return;
    m_journal->savedStatesChanged(m_state);
    checkJournal();
}

void TfrmMain::checkJournal()
{
    if (!m_journal || m_journal->isActive() || m_journalWarned)
        return;
    // The link may be in the middle of a frame: the message waits until its call returns.
    const QString reason = m_journal->errorString();
    QTimer::singleShot(0, this, [this, reason] { warnJournal(reason); });
    m_journalWarned = true;
}

void TfrmMain::warnJournal(const QString &reason)
{
    m_journalWarned = true;
    m_dialogs.message(this, DialogHost::Icon::Warning, tr("Journal"),
                      tr("Groups cannot be kept in the journal: %1.\nGroups not saved to the "
                         "database will be lost if the program ends unexpectedly.")
                              .arg(reason));
}

// ---- Remembered between runs

void TfrmMain::applyRememberedLimits()
{
    const TLimits start = CurrentLimits(m_state);
    // Each value that no longer fits gives its start value ...
    auto limit = [this](const QString &key, float fallback) {
        const double value = m_settings.real(key, fallback);
        return std::abs(value) <= kLargestLimit ? float(value) : fallback;
    };
    const TLimits remembered {m_settings.flag(kLimitsOn, start.On),
                              limit(kLimitsUpper, start.Upper), limit(kLimitsLower, start.Lower),
                              rememberedLimitScale()};
    // ... and limits the limit dialog would not accept give the start values all three.
    if (remembered.On && remembered.Upper < remembered.Lower)
        return;
    SetLimits(m_state, remembered);
}

int TfrmMain::rememberedLimitScale() const
{
    // Kept by its name. Limits remembered before they were kept with a scale, or with a name
    // that is no scale, are in none: they judge no group until they are set again, rather than
    // judge groups of a scale they were never meant for.
    const QString name = m_settings.text(kLimitsScale);
    for (int code = 0; code < kScaleCodes; ++code) {
        if (name == FromUtf8(HSName(code)))
            return code;
    }
    return kNoLimitScale;
}

void TfrmMain::rememberLimits()
{
    m_settings.set(kLimitsOn, m_state.LimitOn);
    m_settings.set(kLimitsUpper, double(m_state.UpperLimit));
    m_settings.set(kLimitsLower, double(m_state.LowerLimit));
    const std::string_view scale = HSName(m_state.LimitScale);
    if (scale.empty())
        m_settings.remove(kLimitsScale);
    else
        m_settings.set(kLimitsScale, FromUtf8(scale));
}

void TfrmMain::rememberConnection()
{
    m_settings.set(kLinkPort, QString::fromStdString(m_link.CommState().PortName));
    if (m_chosenUsbId.isEmpty())
        m_settings.remove(kLinkUsb);
    else
        m_settings.set(kLinkUsb, m_chosenUsbId);
}

QString TfrmMain::rememberedFolder(const QString &key) const
{
    return m_settings.text(key);
}

void TfrmMain::rememberFolder(const QString &key, const QString &file)
{
    m_settings.set(key, QFileInfo(file).absolutePath());
}
