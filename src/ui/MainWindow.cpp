// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "CommandButton.h"
#include "ConnectingNotice.h"
#include "DataSaveDialog.h"
#include "DownNotice.h"
#include "GroupDisplay.h"
#include "JournalKeeper.h"
#include "LedWidget.h"
#include "MessageNotices.h"
#include "OdometerCounter.h"
#include "StatusPanels.h"

#include <CurrentGroup.h>
#include <LinkLogFile.h>
#include <NameTables.h>
#include <Texts.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

constexpr int kClientWidth = 713;
constexpr int kClientHeight = 420;
// Above this many groups the group counter warns that the buffer is nearly full.
constexpr int kNearlyFullGroups = 1490;
// A remembered position is used when this point of the title bar lies on a screen.
constexpr int kTitleGrip = 24;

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

class TfrmMain::WindowOutcomes : public LinkOutcomes
{
public:
    WindowOutcomes(TfrmMain &window, LinkOutcomes &next)
        : m_window(window)
        , m_next(next)
    { }

    void TaskStarted(TCommTask task) override
    {
        // What the last command confirmed gives way to the next one; a full buffer's stop is
        // the stop task itself.
        m_window.m_status->clearConfirmation();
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
        if (change == TGroupsChange::Full) {
            m_window.m_liveStoppedFull = true;
            m_window.refreshActivityPanel();
        }
        m_next.GroupsChanged(change);
    }
    void TaskEnded(TCommTask task, TTaskResult result) override
    {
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

TfrmMain::TfrmMain(MainState &state, DialogHost &dialogs, MeasurementStore &store,
                   SettingsStore &settings, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_dialogs(dialogs)
    , m_store(store)
    , m_settings(settings)
    , m_memory(settings)
    , m_outcomes(*this)
    , m_windowOutcomes(std::make_unique<WindowOutcomes>(*this, m_outcomes))
    , m_linkRing(LinkLogNow)
    , m_journalKeeper(std::make_unique<JournalKeeper>(dialogs, state.Buffer, this))
{
    m_linkLogs.Add(&m_linkRing);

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
    m_status = std::make_unique<StatusPanels>(*this);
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

LinkOutcomes &TfrmMain::linkOutcomes()
{
    return *m_windowOutcomes;
}

void TfrmMain::attachLink(LinkController &link)
{
    m_link = &link;
    m_link->SetLinkLog(&m_linkLogs);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate()
{
    InitMainState(m_state);
    // The limits of the last run replace the start values where they still fit.
    SetLimits(m_state, m_memory.limits(CurrentLimits(m_state)));
    m_ledLimit->setActive(m_state.LimitOn);
    // Readouts[1..10] are bound by the display, seg1 at the bottom.
    m_display->ResetReadouts();
    m_status->setConnection(tr("  not connected"));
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
    buildGroupKeys();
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
    return m_status->text(panel);
}

void TfrmMain::addLinkLog(LinkLog *log)
{
    m_linkLogs.Add(log);
}

void TfrmMain::placeOnScreen()
{
    if (const std::optional<QPoint> at = m_memory.position()) {
        // A screen that is gone would leave the window out of reach.
        if (QGuiApplication::screenAt(*at + QPoint(kTitleGrip, kTitleGrip))) {
            move(*at);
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
    m_status->flashReceive();
}

void TfrmMain::showTransmitActivity()
{
    m_status->flashTransmit();
}

// ---- State routines

void TfrmMain::setCommandText(QPushButton *button, const QString &text, const QString &hint)
{
    button->setText(text);
    button->setToolTip(hint);
}

bool TfrmMain::downloadRunning() const
{
    return m_link->CommState().Task == TCommTask::ctDownload;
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
    // During a download the link fills the emptied buffer record by record: nothing is on
    // show to move from, so the navigation stays off until it ends.
    const bool free = !downloadRunning();
    m_btnGrpFirst->setEnabled(free && m_state.Buffer.Shown() > 1);
    m_btnGrpPrev->setEnabled(free && m_state.Buffer.Shown() > 1);
    m_btnGrpLast->setEnabled(free && m_state.Buffer.Shown() < m_state.Buffer.Count());
    m_btnGrpNext->setEnabled(free && m_state.Buffer.Shown() < m_state.Buffer.Count());
}

void TfrmMain::EnableCommands()
{
    enableNavigation();
    m_btnDB->setEnabled(true);
    m_btnLimit->setEnabled(true);
    m_btnSave->setEnabled(true);
    if (m_state.Buffer.Count() > 0) {
        m_btnPrint->setEnabled(true);
        m_btnClear->setEnabled(true);
    }
    m_btnComm->setEnabled(true);
    const bool connected = m_link->CommState().Connected;
    m_btnSetting->setEnabled(connected);
    m_btnReadFile->setEnabled(connected);
    m_btnWaitData->setEnabled(connected);
}

void TfrmMain::UpdateGroupCounters()
{
    // Stays maroon for the rest of the run.
    if (m_state.Buffer.Count() > kNearlyFullGroups)
        m_cntAll->setFaceColour(kMaroon);
    // While a download runs, the record it fetches; else the group on show.
    const uint16_t fetching = m_link ? m_link->DownloadRecord() : 0;
    m_cntCur->setValue(int(fetching > 0 ? fetching : m_state.Buffer.Shown()));
    m_cntAll->setValue(int(m_state.Buffer.Count()));
    enableNavigation();
    // Another group may be on show: its identification goes into the status bar's hint.
    refreshActivityPanel();
}

void TfrmMain::ShowConnected()
{
    m_memory.rememberConnection(QString::fromStdString(m_link->CommState().PortName),
                                m_chosenUsbId);
    m_ledConn->setActive(true);
    setCommandText(m_btnComm, tr("DISCON"), tr("Disconnec"));
    EnableCommands();
    m_status->setConnection(tr("  %1 connected").arg(shortPortName(m_link->CommState().PortName)));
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
    m_status->setConnection(tr("  not connected"));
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
    if (m_state.Buffer.Shown() > 0) {
        m_display->ShowCurGroup();
        return;
    }
    m_display->ResetReadouts();
    m_display->ResetChart();
}

// ---- The buffer's changes

void TfrmMain::GroupsEntered(uint16_t, uint16_t, TGroupOrigin)
{
    // Groups loaded or restored while no link task runs: the buffer's commands come on.
    if (!m_link || m_link->CommState().Task == TCommTask::ctIdle) {
        m_btnPrint->setEnabled(true);
        m_btnClear->setEnabled(true);
    }
    UpdateGroupCounters();
}

void TfrmMain::DownloadAnnounced()
{
    UpdateGroupCounters();
}

void TfrmMain::DownloadEnded()
{
    UpdateGroupCounters();
}

void TfrmMain::SavedStatesChanged()
{
    // The identification of the group on show goes into the status bar's hint.
    refreshActivityPanel();
}

void TfrmMain::Cleared()
{
    m_btnPrint->setEnabled(false);
    m_btnClear->setEnabled(false);
    m_display->ResetReadouts();
    m_display->ResetChart();
    UpdateGroupCounters();
}

void TfrmMain::GroupTakenOut(uint16_t)
{
    if (m_state.Buffer.Count() == 0) {
        m_btnPrint->setEnabled(false);
        m_btnClear->setEnabled(false);
    }
    UpdateGroupCounters();
}

void TfrmMain::ShownGroupChanged()
{
    ShowCurGroup();
    ShowSetting();
    UpdateGroupCounters();
}

void TfrmMain::ShowSetting()
{
    const bool shown = m_state.Buffer.Shown() >= 1;
    if (shown)
        m_display->ShowSetting(m_state.Buffer.ShownGroup().Setting);
    else
        m_display->ClearSetting();
    // Once the labels describe a group measured as the instrument is set, they say it all.
    if (shown && m_instrumentSetting
        && SameConditions(m_state.Buffer.ShownGroup().Setting, *m_instrumentSetting)) {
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

void TfrmMain::SetActivityText(std::string_view text)
{
    const std::string source(text);
    m_activityText = QCoreApplication::translate("LinkActivity", source.c_str());
    refreshActivityPanel();
}

void TfrmMain::refreshActivityPanel()
{
    // What the window says about the group on show (a curve missing or from the operator,
    // readings outside the curve's range); while the prompt is on, the limits with their scale
    // lead it.
    QStringList about;
    if (m_state.LimitOn)
        about << Translated(LimitsText(CurrentLimits(m_state)));
    if (!m_display->groupNote().isEmpty())
        about << m_display->groupNote();
    StatusPanels::Activity activity;
    activity.Running = m_activityText;
    activity.Note = about.join(QStringLiteral("; "));
    // What the window tells of the link's state beside the group on show: live measurement
    // switched off for a full buffer (until the buffer has room again), the instrument's own
    // test conditions.
    if (m_state.Buffer.Count() < kMaxGroups)
        m_liveStoppedFull = false;
    if (m_liveStoppedFull)
        activity.States << tr("The buffer is full: live measurement was switched off");
    if (m_instrumentSetting)
        activity.States << StatusPanels::InstrumentSettingText(*m_instrumentSetting);
    // The hint adds what is recorded beside the group on show (Part, Lot, ...).
    activity.Hint = IdentificationText(m_state.Buffer.ShownInfo());
    m_status->setActivity(activity);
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
