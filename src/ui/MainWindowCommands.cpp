// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands: the nine buttons, the group navigation and the menu bar.
#include "MainWindow.h"

#include "ConnectingNotice.h"
#include "CsvExportCommand.h"
#include "CurvesDialog.h"
#include "DataSaveDialog.h"
#include "DatabaseBrowser.h"
#include "DatabaseDialog.h"
#include "DownNotice.h"
#include "JournalKeeper.h"
#include "LabHeaderDialog.h"
#include "LanguageMenu.h"
#include "LimitDialog.h"
#include "LinkLogCommand.h"
#include "LotReportCommand.h"
#include "MeaSetDialog.h"
#include "ReportCommands.h"
#include "StatisticsView.h"
#include "StatusPanels.h"
#include "WorkbookExportCommand.h"

#include <CurrentGroup.h>
#include <DatabaseLocation.h>
#include <LotStatistics.h>
#include <SettingsStore.h>
#include <StoreSwitch.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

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
            {File, &TfrmMain::m_actExportXlsx, "actExportXlsx",
             QT_TR_NOOP("Export Excel &workbook..."), "Ctrl+Shift+E",
             &TfrmMain::exportBufferWorkbook, false},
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
    m_actExportXlsx->setEnabled(m_btnSave->isEnabled());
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
        if (watched == m_btnSave) {
            m_actExportCsv->setEnabled(m_btnSave->isEnabled());
            m_actExportXlsx->setEnabled(m_btnSave->isEnabled());
        } else if (watched == m_btnDB)
            m_actRestoreSetAside->setEnabled(m_btnDB->isEnabled());
        else if (watched == m_btnPrint) {
            m_actSavePdf->setEnabled(m_btnPrint->isEnabled());
            m_actLotReport->setEnabled(m_btnPrint->isEnabled());
            m_actStatistics->setEnabled(m_btnPrint->isEnabled());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Navigation

void TfrmMain::buildGroupKeys()
{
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
            const int group = std::clamp(int(m_state.Buffer.Shown()) + step, 1,
                                         int(m_state.Buffer.Count()));
            showGroup(uint16_t(group));
        });
    }
}

void TfrmMain::showGroup(uint16_t group)
{
    if (downloadRunning() || group < 1 || group > m_state.Buffer.Count())
        return;
    m_state.Buffer.PutOnShow(group);
}

void TfrmMain::btnGrpFirstClick()
{
    showGroup(1);
}

void TfrmMain::btnGrpPrevClick()
{
    if (m_state.Buffer.Shown() > 1)
        showGroup(m_state.Buffer.Shown() - 1);
}

void TfrmMain::btnGrpNextClick()
{
    if (m_state.Buffer.Shown() < m_state.Buffer.Count())
        showGroup(m_state.Buffer.Shown() + 1);
}

void TfrmMain::btnGrpLastClick()
{
    showGroup(m_state.Buffer.Count());
}

// ---- Commands

void TfrmMain::btnSaveClick()
{
    // The identification of the run's last save starts the next; Operator is kept between
    // runs.
    if (RunSaveCommand(m_dialogs, m_state, m_store, this, &m_saveDefaults))
        RememberIdentification(m_settings, m_saveDefaults);
}

void TfrmMain::btnDBClick()
{
    // Groups were appended: the last group comes on show.
    if (RunDatabaseBrowser(m_dialogs, m_state, m_store, this, ReadLabHeader(m_settings)))
        m_state.Buffer.PutOnShow(m_state.Buffer.Count());
}

void TfrmMain::fileWritten(WindowMemory::Folder folder, const QString &path, const QString &told)
{
    if (path.isEmpty())
        return;
    m_memory.rememberFolder(folder, path);
    confirm(told.arg(QDir::toNativeSeparators(path)));
}

void TfrmMain::btnPrintClick()
{
    using Folder = WindowMemory::Folder;
    RunPrintPreview(m_dialogs, m_state, this, m_memory.folder(Folder::Pdf),
                    [this](const QString &path) {
                        fileWritten(Folder::Pdf, path, tr("  The report was written to %1"));
                    });
}

void TfrmMain::exportBufferCsv()
{
    using Folder = WindowMemory::Folder;
    if (m_btnSave->isEnabled())
        fileWritten(Folder::Csv,
                    ExportBufferCsv(m_dialogs, m_state, this, m_memory.folder(Folder::Csv)),
                    tr("  The groups were written to %1"));
}

void TfrmMain::exportBufferWorkbook()
{
    using Folder = WindowMemory::Folder;
    if (m_btnSave->isEnabled())
        fileWritten(Folder::Xlsx,
                    ExportBufferWorkbook(m_dialogs, m_state, this, m_memory.folder(Folder::Xlsx)),
                    tr("  The groups were written to %1"));
}

void TfrmMain::exportReportPdf()
{
    using Folder = WindowMemory::Folder;
    if (m_btnPrint->isEnabled())
        fileWritten(Folder::Pdf,
                    ExportReportPdf(m_dialogs, m_state, this, m_memory.folder(Folder::Pdf)),
                    tr("  The report was written to %1"));
}

void TfrmMain::saveLinkLog()
{
    using Folder = WindowMemory::Folder;
    fileWritten(
            Folder::LinkLog,
            SaveLinkLog(m_dialogs, m_linkRing.Entries(), this, m_memory.folder(Folder::LinkLog)),
            tr("  The link log was written to %1"));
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
    // The group on show is offered as a sample while no download fills the buffer; a curve
    // installed joins the run's curves, and the group on show is built anew with them.
    const uint16_t shown = downloadRunning() ? 0 : m_state.Buffer.Shown();
    RunCurvesDialog(m_dialogs, Curves(m_state),
                    {shown > 0 ? &m_state.Buffer.Group(shown) : nullptr, shown, &m_store, m_curves,
                     m_curveFile,
                     [this] {
                         m_state.Buffer.SetCurves(*m_curves);
                     }},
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
    if (m_state.Buffer.ShownGroup().ShownLast > 0
        && LimitScaleOf(m_state.Buffer.ShownGroup()) != kNoLimitScale)
        scale = LimitScaleOf(m_state.Buffer.ShownGroup());
    if (const std::optional<TLimits> chosen
        = RunLimitDialog(m_dialogs, CurrentLimits(m_state), scale, this)) {
        SetLimits(m_state, *chosen);
        m_memory.rememberLimits(*chosen);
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
    m_state.Buffer.Clear();
}

void TfrmMain::btnCommClick()
{
    if (m_link->CommState().Connected) {
        m_link->CommandDisconnect();
        return;
    }
    TfrmComset dialog(m_portLister, this);
    dialog.preselect(m_memory.port(), m_memory.usbId());
    if (m_dialogs.exec(dialog) != QDialog::Accepted)
        return;
    const QString port = dialog.chosenPort();
    if (port.isEmpty())
        return;
    m_chosenUsbId = UsbIdText(dialog.chosenEntry());
    m_link->CommandConnect(port.toStdString());
}

void TfrmMain::btnReadFileClick()
{
    if (m_state.Buffer.Count() > 0) {
        TfrmDownNotice *notice = frmDownNotice();
        notice->FormShow(m_state.Buffer.Count());
        if (m_dialogs.exec(*notice) != QDialog::Accepted)
            return;
    }
    if (!m_link->LinkIdle() || !m_link->CommState().Connected)
        return;
    // The download clears the buffer, and the display is blanked with it.
    m_link->CommandDownload();
}

void TfrmMain::btnSettingClick()
{
    const std::optional<TTestSetting> chosen = RunTestConditionsDialog(m_dialogs, m_state, this);
    if (!chosen)
        return;
    // The operator's choice becomes the current conditions; it is written only to a connected
    // instrument.
    m_state.CurSetting = *chosen;
    if (m_link->CommState().Connected)
        m_link->CommandWriteSetting(*chosen);
}

void TfrmMain::btnWaitDataClick()
{
    const TCommTask task = m_link->CommState().Task;
    if (task == TCommTask::ctIdle || task == TCommTask::ctMeasuring)
        m_link->CommandStartStop();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    const uint16_t unsaved = m_state.Buffer.Unsaved();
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
    m_memory.rememberPosition(pos());
    // Sends the disconnect request when connected and closes the port.
    m_link->CommandExit();
    if (m_frmComTest)
        m_frmComTest->hide();
    // Nothing unsaved is left, or the operator chose to lose it: the journal goes.
    m_journalKeeper->close();
    event->accept();
}

// ---- Journal

void TfrmMain::StartJournal(BufferJournal &journal)
{
    m_journalKeeper->start(journal);
}

void TfrmMain::restoreSetAside()
{
    // Restored groups join the buffer as LOAD's do: not while a link task fills it.
    if (!m_btnDB->isEnabled())
        return;
    const QString restored = m_journalKeeper->restoreSetAside();
    if (!restored.isEmpty())
        confirm(restored);
}

// ---- Confirmations

void TfrmMain::confirm(const QString &text)
{
    m_status->confirm(text);
}
