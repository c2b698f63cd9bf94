// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PortDialog.h"
#include "WindowMemory.h"

#include <BufferJournal.h>
#include <DialogHost.h>
#include <LinkController.h>
#include <LinkLog.h>
#include <LinkViewAdapter.h>
#include <MainState.h>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class GroupDisplay;
class JournalKeeper;
class StatusPanels;
class MeasurementStore;
class SettingsStore;
class LedWidget;
class OdometerCounter;
class QAction;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TfrmComTest;
class TfrmDownNotice;

// The main window: the group on show, the nine commands, the group navigation, the counters,
// the three LEDs and the status bar, with a menu bar above them for the commands beyond the
// nine buttons. It is the link's window (its outcomes reach it through linkOutcomes()) and a
// listener of the buffer, redrawing what a change of the buffer changed. It remembers the last
// port, the limits, its position and the last folder of each file dialog in the settings
// store, keeps the last frames of the link in memory, and offers back what the journals of
// earlier runs hold (StartJournal). The application makes the link controller and hands it
// over (attachLink) before the window shows.
class StoreSwitch;

class TfrmMain : public QMainWindow, public LinkView, public BufferEvents
{
    Q_OBJECT

public:
    TfrmMain(MainState &state, DialogHost &dialogs, MeasurementStore &store,
             SettingsStore &settings, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Where the link controller of the window reports what happened.
    LinkOutcomes &linkOutcomes();
    // The link the window's commands drive; every frame of it is logged in the window's ring.
    void attachLink(LinkController &link);
    LinkController &link() { return *m_link; }
    GroupDisplay &display() { return *m_display; }

    // The two notices that live from start-up to exit; created hidden on first use at the
    // latest.
    void CreateNotices();
    TfrmComTest *frmComTest();
    TfrmDownNotice *frmDownNotice();

    // Where the port dialog takes its list from (the system's ports by default).
    void setPortLister(TfrmComset::PortLister lister);
    // Ports offered by path besides those the system lists, e.g. the demo's instrument.
    void setExtraPorts(const QStringList &paths);
    // The store of the run as File > Database... changes it: the same object as the store the
    // window was given. Without one the command is off.
    void setStoreSwitch(StoreSwitch *storeSwitch);
    // The run's curves and the curve file they were read from: a curve installed from a
    // comparison (View > Curves...) goes into the file and joins the curves at once.
    void setCurveFile(CurveSet *curves, const QString &path);

    // The text of status panel 0 or 1, whole even where the panel shows it shortened.
    QString statusText(int panel) const;

    // Puts the window where it was when it was last closed, when that is still on a screen;
    // else centred on the primary screen.
    void placeOnScreen();

    // Opens the journal of the buffer, offering back first what the last runs left
    // (JournalKeeper::start). Called once, when the window shows.
    void StartJournal(BufferJournal &journal);
    // What tells the operator of the journal; it listens to the buffer for the journal's faults.
    JournalKeeper &journalKeeper() { return *m_journalKeeper; }

    // The last frames of the link, kept for Help > Save link log.
    const LinkLogRing &linkLogRing() const { return m_linkRing; }
    // A log that records every frame of the link besides the window's own ring (--log-link).
    void addLinkLog(LinkLog *log);

    // LinkView
    void ShowConnected() override;
    void ShowDisconnected() override;
    void ShowMeasuring() override;
    void ShowMeasureStopped() override;
    void DisableCommands() override;
    void EnableCommands() override;
    void UpdateGroupCounters() override;
    void ShowInstrumentSetting(const TTestSetting &setting) override;
    void SetActivityText(std::string_view text) override;
    void ShowConnectingNotice() override;
    void HideConnectingNotice() override;
    void ShowNotice(Notice notice, std::string_view arg1 = {}, std::string_view arg2 = {}) override;

    // BufferEvents: what a change of the buffer changes on the screen, drawn once.
    void GroupsEntered(uint16_t first, uint16_t last, TGroupOrigin origin) override;
    void DownloadAnnounced() override;
    void DownloadEnded() override;
    void SavedStatesChanged() override;
    void Cleared() override;
    void GroupTakenOut(uint16_t group) override;
    void ShownGroupChanged() override;

    // Draws the group on show (chart, readouts, statistics), or blanks them when none is.
    void ShowCurGroup();
    // Fills the condition labels from the group on show, or empties them when none is on
    // show: they never describe anything else.
    void ShowSetting();
    // LIMIT's tail: ledLimit and the colours of the group on show.
    void RefreshLimitColours();

public slots:
    // The serial line's activity, for the two lights of status panel 2.
    void showReceiveActivity();
    void showTransmitActivity();

    void btnSaveClick();
    void btnDBClick();
    void btnPrintClick();
    void btnLimitClick();
    void btnClearClick();
    void btnCommClick();
    void btnReadFileClick();
    void btnSettingClick();
    void btnWaitDataClick();
    void btnGrpFirstClick();
    void btnGrpPrevClick();
    void btnGrpNextClick();
    void btnGrpLastClick();
    // The menu bar's commands.
    void exportBufferCsv();
    void exportBufferWorkbook();
    void exportReportPdf();
    void closeWindow();
    void showCurves();
    void lotReport();
    void editLabHeader();
    void showStatistics();
    void chooseDatabase();
    void showKeyboardShortcuts();
    void saveLinkLog();
    void showAbout();
    // File > Restore set-aside groups...
    void restoreSetAside();

    // The keys of the menu bar's commands, one line each ("Ctrl+E: Export CSV"), then the keys
    // that step through the groups ("Left: Previous Group").
    QString keyboardShortcutsText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The link's outcomes on their way to the window's routines: what the window tells of the
    // link beside them (a full buffer, the instrument's conditions, a confirmed write).
    class WindowOutcomes;

    void FormCreate();
    void buildCommands(QWidget *area);
    void buildNavigation(QWidget *area);
    // The keys that step through the groups.
    void buildGroupKeys();
    void buildCounters(QWidget *area);
    void buildMenus();
    void enableNavigation();
    void showGroup(uint16_t group);
    void refreshActivityPanel();
    void setCommandText(QPushButton *button, const QString &text, const QString &hint);
    bool downloadRunning() const;
    // A confirmation in the activity panel, for a while, where the operator would otherwise
    // wonder whether a command did its work.
    void confirm(const QString &text);
    // A file dialog's command wrote path (none when empty): its folder is where the dialog
    // starts next time, and `told` (with %1 for the path) confirms it.
    void fileWritten(WindowMemory::Folder folder, const QString &path, const QString &told);

    // Groups that Page Up and Page Down step over.
    static constexpr int kGroupPage = 10;

    MainState &m_state;
    DialogHost &m_dialogs;
    MeasurementStore &m_store;    // where SAVE stores and LOAD finds groups
    CurveSet *m_curves = nullptr; // the run's curves, and the file they were read from
    QString m_curveFile;
    StoreSwitch *m_storeSwitch = nullptr;
    SettingsStore &m_settings;  // the lab header, the database's location, the language
    WindowMemory m_memory;      // what the window remembers between runs
    TGroupInfo m_saveDefaults;  // what the save dialog starts with: the last save's fields
    LinkViewAdapter m_outcomes; // the link's outcomes onto this window's routines
    std::unique_ptr<WindowOutcomes> m_windowOutcomes; // in front of m_outcomes
    LinkLogRing m_linkRing;                           // the last frames of the run
    LinkLogTee m_linkLogs;                            // the ring and any log added
    LinkController *m_link = nullptr;
    std::unique_ptr<JournalKeeper> m_journalKeeper;
    QString m_chosenUsbId; // the USB vendor and product of the port chosen to connect through
    GroupDisplay *m_display = nullptr;
    TfrmComTest *m_frmComTest = nullptr;
    TfrmDownNotice *m_frmDownNotice = nullptr;
    TfrmComset::PortLister m_portLister;
    QStringList m_extraPorts;

    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnDB = nullptr;
    QPushButton *m_btnPrint = nullptr;
    QPushButton *m_btnLimit = nullptr;
    QPushButton *m_btnClear = nullptr;
    QPushButton *m_btnComm = nullptr;
    QPushButton *m_btnReadFile = nullptr;
    QPushButton *m_btnSetting = nullptr;
    QPushButton *m_btnWaitData = nullptr;
    QToolButton *m_btnGrpFirst = nullptr;
    QToolButton *m_btnGrpPrev = nullptr;
    QToolButton *m_btnGrpNext = nullptr;
    QToolButton *m_btnGrpLast = nullptr;
    OdometerCounter *m_cntCur = nullptr;
    OdometerCounter *m_cntAll = nullptr;
    LedWidget *m_ledLimit = nullptr;
    LedWidget *m_ledConn = nullptr;
    LedWidget *m_ledData = nullptr;
    std::unique_ptr<StatusPanels> m_status;
    QString m_activityText; // what the link reports as running
    // The instrument's test conditions as last read, told in the activity panel until a group
    // measured with them is on show.
    std::optional<TTestSetting> m_instrumentSetting;
    // Live measurement was switched off because the buffer filled; told until the buffer has
    // room again or another task starts.
    bool m_liveStoppedFull = false;
    QAction *m_actExportCsv = nullptr;
    QAction *m_actExportXlsx = nullptr;
    QAction *m_actSavePdf = nullptr;
    QAction *m_actLotReport = nullptr;
    QAction *m_actStatistics = nullptr;
    QAction *m_actDatabase = nullptr;
    QAction *m_actRestoreSetAside = nullptr;
};
