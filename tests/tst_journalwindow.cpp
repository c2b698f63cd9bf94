// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its journal: every group that enters the buffer (live, download, load),
// every save and every clearing reaches the journal; the next run after one that did not close
// normally offers the unsaved groups of every journal no window holds back through the dialog
// host, Yes the default, and says when they come from a download cut short; No sets the
// journal aside, kept, and says where; File > Restore set-aside groups... brings such groups
// back; a file that is no journal is set aside with a message, a FIFO is refused; a journal
// that cannot be written is told once and the run goes on; a normal close removes the journal.

#include <BufferJournal.h>
#include <JournalFormat.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <WindowRun.h>

#include <CurrentGroup.h>
#include <OdometerCounter.h>

#include "fakes/FakeDialogHost.h"
#include "fakes/LinkRig.h"
#include "fakes/ScopedWorkingDir.h"
#include "fakes/ScratchSettings.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace {

const QString kRestoreQuestion
        = QStringLiteral("%1 groups from the last run were not saved. Restore them?");
const QString kCutShortQuestion
        = QStringLiteral("%1 groups from the last run were not saved. Restore them?\n\nThe "
                         "download they come from was cut short at record %2 of %3: the "
                         "instrument still holds the rest.");
const QString kSetAsideMessage
        = QStringLiteral("The %1 groups were set aside in %2. File > Restore set-aside "
                         "groups... puts them back into the buffer.");

// One run of the program: the window on fake port, timer and dialogs, with its journal in the
// folder all runs share.
struct Run
{
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost dialogs;
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    MeasurementDb store; // "QV.mdb" in the test's working folder
    BufferJournal journal;
    WindowRun run;
    TfrmMain &window;

    Run(SettingsStore &settings, const QString &journalFolder)
        : journal(journalFolder)
        , run(*state, dialogs, port, timer, store, settings, &journal)
        , window(run.window())
    {
        timer.onExpire = [this] {
            window.link().ReplyTimedOut();
        };
        window.setPortLister([] {
            SerialPortEntry usb;
            usb.name = QStringLiteral("ttyUSB0");
            return QList<SerialPortEntry> {usb};
        });
    }

    void feed(const std::string &text) { window.link().FrameReceived(text); }
    void click(const char *name)
    {
        window.findChild<QAbstractButton *>(QLatin1String(name))->click();
    }
    QString journalPath() const { return journal.path(); }

    void connect()
    {
        dialogs.onExec = [](QDialog &) {
            return int(QDialog::Accepted);
        };
        click("btnComm");
        dialogs.onExec = nullptr;
        feed(wire::text('A', {1, 2, 3, 4, 5, 6}));
    }

    void measure()
    {
        connect();
        click("btnWaitData");
        feed(wire::text('C', {0, 5, 1, 5, 2, 3, 0}));
        feed(wire::text('D', {}));
    }

    // A live group whose readings are 400.0 + seed / 10 and up.
    void live(unsigned seed) { feed(wire::liveRecordOf(3, 4000 + seed)); }

    // Downloads a file of `records` records (the notice answered Continue).
    void download(unsigned records)
    {
        dialogs.onExec = [](QDialog &) {
            return int(QDialog::Accepted);
        };
        click("btnReadFile");
        dialogs.onExec = nullptr;
        feed(wire::fileHeader(records));
        for (unsigned n = 1; n <= records; ++n)
            feed(wire::fileRecord(n));
    }

    // Saves the group on show through the save dialog.
    // Starts a download of `records` records and feeds the first `received` of them.
    void startDownload(unsigned records, unsigned received)
    {
        dialogs.onExec = [](QDialog &) {
            return int(QDialog::Accepted);
        };
        click("btnReadFile");
        dialogs.onExec = nullptr;
        feed(wire::fileHeader(records));
        for (unsigned n = 1; n <= received; ++n)
            feed(wire::fileRecord(n));
    }

    void save()
    {
        dialogs.onExec = [](QDialog &dialog) {
            dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return dialog.result();
        };
        click("btnSave");
        dialogs.onExec = nullptr;
    }
};

// The journal's groups as the next run would find them.
std::vector<TDataGroup> unsavedIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<TDataGroup> groups;
    for (const TJournalGroup &g : UnsavedJournalGroups(
                 ReadJournal(std::string_view(bytes.constData(), std::size_t(bytes.size())))
                         .Entries))
        groups.push_back(g.Data);
    return groups;
}

QList<float> firstReadings(const std::vector<TDataGroup> &groups)
{
    QList<float> out;
    for (const TDataGroup &g : groups)
        out << g.Values[1];
    return out;
}

QList<float> firstReadings(const MainState &state)
{
    QList<float> out;
    for (int n = 1; n <= state.Buffer.Count(); ++n)
        out << state.Buffer.Group(std::size_t(n)).Values[1];
    return out;
}

} // namespace

class TestJournalWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theNextRunRestoresTheUnsavedGroupsInTheirOrder();
    void restoredDownloadedGroupsKeepTheirRecordNumbers();
    void enterOnTheRestoreQuestionRestores();
    void aDesktopQuestionGivesItsDefaultToEnter_data();
    void aDesktopQuestionGivesItsDefaultToEnter();
    void noSetsTheJournalAsideSaysWhereAndKeepsEverySetAside();
    void restoreSetAsideGroupsListsThemAndRestoresOne();
    void aSecondWindowsJournalIsOfferedTheOldestFirst();
    void aFifoWhereTheJournalShouldBeIsRefusedWithAMessage();
    void aDownloadCutShortIsJournalledRecordByRecordAndSaidSo();
    void aDownloadAndAClearingReachTheJournal();
    void aLoadedGroupIsJournaledAsHeldInTheDatabase();
    void aFileThatIsNoJournalIsSetAsideWithAMessage();
    void aFolderThatCannotBeWrittenIsToldOnceAndTheRunGoesOn();
    void aJournalThatFailsDuringTheRunIsToldOnce();
    void aNormalCloseRemovesTheJournalAndNoKeepsIt();

private:
    std::unique_ptr<ScopedWorkingDir> m_dir;
    std::unique_ptr<ScratchSettings> m_settings;
    QString m_journalFolder;
};

void TestJournalWindow::init()
{
    m_dir = std::make_unique<ScopedWorkingDir>();
    QVERIFY(m_dir->isValid());
    m_settings = std::make_unique<ScratchSettings>();
    m_journalFolder = QDir(m_dir->path()).filePath(QStringLiteral("data/Quorval"));
}

void TestJournalWindow::cleanup()
{
    m_settings.reset();
    m_dir.reset();
}

void TestJournalWindow::theNextRunRestoresTheUnsavedGroupsInTheirOrder()
{
    QString path;
    {
        Run first(m_settings->settings, m_journalFolder);
        first.window.StartJournal(first.journal);
        QVERIFY(first.dialogs.messages.isEmpty());
        first.measure();
        for (unsigned seed = 1; seed <= 4; ++seed)
            first.live(seed);
        first.click("btnWaitData");
        first.feed(wire::text('D', {}));
        // Group 2 saved, the last one on show too.
        first.window.findChild<QAbstractButton *>(QStringLiteral("btnGrpFirst"))->click();
        first.window.findChild<QAbstractButton *>(QStringLiteral("btnGrpNext"))->click();
        first.save();
        QCOMPARE(first.state->Buffer.Group(2).State, uint8_t(2));
        path = first.journalPath();
        QCOMPARE(unsavedIn(path).size(), std::size_t(3));
        // The run ends here without closing the window: a crash, a power cut.
    }
    QVERIFY(QFile::exists(path));

    Run next(m_settings->settings, m_journalFolder);
    next.dialogs.answers << DialogHost::Answer::Yes;
    next.window.StartJournal(next.journal);
    QCOMPARE(next.dialogs.messages.size(), 1);
    QCOMPARE(next.dialogs.messages[0].icon, DialogHost::Icon::Question);
    QCOMPARE(next.dialogs.messages[0].text, kRestoreQuestion.arg(3));
    // Groups 1, 3 and 4, unsaved, in their order; the first on show.
    QCOMPARE(next.state->Buffer.Count(), uint16_t(3));
    QCOMPARE(firstReadings(*next.state), QList<float>({400.1f, 400.3f, 400.4f}));
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(next.state->Buffer.Group(std::size_t(n)).State, uint8_t(1));
    QCOMPARE(next.state->Buffer.Shown(), uint16_t(1));
    QCOMPARE(next.state->Buffer.ShownGroup().Count, uint8_t(3));
    QCOMPARE(next.window.findChild<OdometerCounter *>(QStringLiteral("cntAll"))->text(),
             QStringLiteral("0003"));
    QVERIFY(next.window.findChild<QAbstractButton *>(QStringLiteral("btnClear"))->isEnabled());
    // The journal now holds what the buffer holds, and closing asks about the three.
    QCOMPARE(firstReadings(unsavedIn(path)), firstReadings(*next.state));
    next.window.show();
    next.dialogs.answers << DialogHost::Answer::No;
    QVERIFY(!next.window.close());
    QCOMPARE(next.dialogs.messages.last().text,
             QStringLiteral("There are 3 unsaved data groups in the buffer\n\nAre you sure to "
                            "exit?"));
}

void TestJournalWindow::restoredDownloadedGroupsKeepTheirRecordNumbers()
{
    {
        Run first(m_settings->settings, m_journalFolder);
        first.window.StartJournal(first.journal);
        first.connect();
        first.download(3);
        QCOMPARE(first.state->Buffer.Info(3).Record, uint16_t(3));
    }
    Run next(m_settings->settings, m_journalFolder);
    next.dialogs.answers << DialogHost::Answer::Yes;
    next.window.StartJournal(next.journal);
    QCOMPARE(next.dialogs.messages.size(), 1);
    QCOMPARE(next.state->Buffer.Count(), uint16_t(3));
    for (uint16_t n = 1; n <= 3; ++n)
        QCOMPARE(next.state->Buffer.Info(n).Record, n);
    QVERIFY(next.state->Buffer.Info(1).Empty());
    // Saved, group 2 is stored with its record number.
    next.window.findChild<QAbstractButton *>(QStringLiteral("btnGrpFirst"))->click();
    next.window.findChild<QAbstractButton *>(QStringLiteral("btnGrpNext"))->click();
    next.save();
    QCOMPARE(next.state->Buffer.Group(2).State, uint8_t(2));
    QCOMPARE(next.state->Buffer.Info(2).Record, uint16_t(2));
    QVERIFY(!next.state->Buffer.Info(2).SavedAt.empty());
}

void TestJournalWindow::enterOnTheRestoreQuestionRestores()
{
    {
        Run first(m_settings->settings, m_journalFolder);
        first.window.StartJournal(first.journal);
        first.measure();
        first.live(1);
        first.live(2);
    }
    // Nothing queued, and the fake host told to give what Enter would.
    Run next(m_settings->settings, m_journalFolder);
    next.dialogs.answerUnscripted = true;
    next.window.StartJournal(next.journal);
    QCOMPARE(next.dialogs.messages.size(), 1);
    QCOMPARE(next.dialogs.messages[0].text, kRestoreQuestion.arg(2));
    QCOMPARE(next.dialogs.messages[0].defaultAnswer, DialogHost::Answer::Yes);
    QCOMPARE(firstReadings(*next.state), QList<float>({400.1f, 400.2f}));
}

void TestJournalWindow::aDesktopQuestionGivesItsDefaultToEnter_data()
{
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<QString>("defaultButton");
    QTest::newRow("the restore question: Yes") << int(DialogHost::Answer::Yes) << "&Yes";
    QTest::newRow("CLEAR's question: No") << int(DialogHost::Answer::No) << "&No";
}

void TestJournalWindow::aDesktopQuestionGivesItsDefaultToEnter()
{
    QFETCH(int, defaultAnswer);
    QFETCH(QString, defaultButton);
    DesktopDialogHost host;
    QString shownDefault;
    bool pressed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || pressed)
            return;
        pressed = true;
        shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(5);
    const DialogHost::Answer answer
            = host.message(nullptr, DialogHost::Icon::Question, QStringLiteral("Confirm"),
                           QStringLiteral("Restore them?"), DialogHost::Answer(defaultAnswer));
    poll.stop();
    QVERIFY(pressed);
    QCOMPARE(shownDefault, defaultButton);
    QCOMPARE(int(answer), defaultAnswer);
}

void TestJournalWindow::noSetsTheJournalAsideSaysWhereAndKeepsEverySetAside()
{
    // Two runs end unexpectedly the same day, each answered No at the next start.
    QString path;
    QStringList asides;
    for (int crash = 1; crash <= 2; ++crash) {
        {
            Run first(m_settings->settings, m_journalFolder);
            first.dialogs.answers << DialogHost::Answer::No;
            first.window.StartJournal(first.journal);
            first.measure();
            for (int g = 0; g < crash + 1; ++g)
                first.live(unsigned(10 * crash + g));
            path = first.journalPath();
        }
        Run next(m_settings->settings, m_journalFolder);
        next.dialogs.answers << DialogHost::Answer::No;
        next.window.StartJournal(next.journal);
        QCOMPARE(next.dialogs.messages.size(), 2);
        QCOMPARE(next.dialogs.messages[0].text, kRestoreQuestion.arg(crash + 1));
        QCOMPARE(next.state->Buffer.Count(), uint16_t(0));
        // Set aside under today's date and a number; the operator is told where and how to
        // get the groups back.
        const QString aside
                = QDir(m_journalFolder)
                          .filePath(QStringLiteral("journal.%1-%2.qvj")
                                            .arg(QDate::currentDate().toString(Qt::ISODate))
                                            .arg(crash));
        QCOMPARE(next.dialogs.messages[1].icon, DialogHost::Icon::Information);
        QCOMPARE(next.dialogs.messages[1].text,
                 kSetAsideMessage.arg(crash + 1).arg(QDir::toNativeSeparators(aside)));
        QVERIFY(unsavedIn(path).empty());
        QVERIFY(next.journal.isActive());
        asides << aside;
        next.window.show();
        QVERIFY(next.window.close());
    }
    // The first set aside is still there, with its groups.
    QCOMPARE(unsavedIn(asides[0]).size(), std::size_t(2));
    QCOMPARE(unsavedIn(asides[1]).size(), std::size_t(3));
}

void TestJournalWindow::restoreSetAsideGroupsListsThemAndRestoresOne()
{
    // Two journals set aside, the older with 2 groups, the newer with 3.
    QStringList asides;
    for (int crash = 1; crash <= 2; ++crash) {
        {
            Run first(m_settings->settings, m_journalFolder);
            first.window.StartJournal(first.journal);
            first.measure();
            for (int g = 0; g < crash + 1; ++g)
                first.live(unsigned(10 * crash + g));
        }
        Run next(m_settings->settings, m_journalFolder);
        next.dialogs.answers << DialogHost::Answer::No;
        next.window.StartJournal(next.journal);
        asides << QDir(m_journalFolder)
                          .filePath(QStringLiteral("journal.%1-%2.qvj")
                                            .arg(QDate::currentDate().toString(Qt::ISODate))
                                            .arg(crash));
        QFile file(asides.last());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(crash * 60 - 600),
                                 QFileDevice::FileModificationTime));
        next.window.show();
        QVERIFY(next.window.close());
    }

    Run run(m_settings->settings, m_journalFolder);
    run.window.StartJournal(run.journal);
    QVERIFY(run.dialogs.messages.isEmpty());
    run.measure();
    run.live(1);
    // Not while a capture fills the buffer.
    QAction *action = run.window.findChild<QAction *>(QStringLiteral("actRestoreSetAside"));
    QVERIFY(!action->isEnabled());
    run.click("btnWaitData");
    run.feed(wire::text('D', {}));
    QCOMPARE(action->text(), QStringLiteral("&Restore set-aside groups..."));
    QVERIFY(action->isEnabled());

    // The list, the newest first: what the operator reads, every widget named.
    QStringList files;
    QStringList groups;
    QStringList unnamed;
    run.dialogs.onExec = [&](QDialog &dialog) {
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tblSetAside"));
        for (int row = 0; row < table->rowCount(); ++row) {
            files << table->item(row, 0)->text();
            groups << table->item(row, 2)->text();
        }
        for (QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->objectName().isEmpty())
                unnamed << QString::fromLatin1(w->metaObject()->className());
        table->selectRow(1);
        dialog.findChild<QPushButton *>(QStringLiteral("btnRestore"))->click();
        return dialog.result();
    };
    action->trigger();
    QCOMPARE(files,
             QStringList({QFileInfo(asides[1]).fileName(), QFileInfo(asides[0]).fileName()}));
    QCOMPARE(groups, QStringList({"3", "2"}));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
    // The older journal's two groups follow the group the buffer held, the first of them on
    // show; they are in this run's journal and the file set aside is gone.
    QCOMPARE(firstReadings(*run.state), QList<float>({400.1f, 401.0f, 401.1f}));
    QCOMPARE(run.state->Buffer.Shown(), uint16_t(2));
    QCOMPARE(run.window.findChild<OdometerCounter *>(QStringLiteral("cntAll"))->text(),
             QStringLiteral("0003"));
    QCOMPARE(firstReadings(unsavedIn(run.journalPath())), firstReadings(*run.state));
    QVERIFY(!QFile::exists(asides[0]));
    QVERIFY(run.window.statusText(1).contains(
            QStringLiteral("2 groups were restored from %1").arg(asides[0])));

    // Only the other one is listed now; Close restores nothing.
    files.clear();
    groups.clear();
    run.dialogs.onExec = [&](QDialog &dialog) {
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tblSetAside"));
        for (int row = 0; row < table->rowCount(); ++row)
            files << table->item(row, 0)->text();
        dialog.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        return dialog.result();
    };
    action->trigger();
    QCOMPARE(files, QStringList({QFileInfo(asides[1]).fileName()}));
    QCOMPARE(run.state->Buffer.Count(), uint16_t(3));
    QVERIFY(QFile::exists(asides[1]));
}

void TestJournalWindow::aSecondWindowsJournalIsOfferedTheOldestFirst()
{
    QString firstPath;
    QString secondPath;
    {
        // Two windows run at the same time and both end unexpectedly, the second one first.
        Run first(m_settings->settings, m_journalFolder);
        Run second(m_settings->settings, m_journalFolder);
        first.window.StartJournal(first.journal);
        second.window.StartJournal(second.journal);
        first.measure();
        second.measure();
        second.live(21);
        second.live(22);
        first.live(11);
        firstPath = first.journalPath();
        secondPath = second.journalPath();
        QFile file(secondPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                 QFileDevice::FileModificationTime));
    }
    QVERIFY(secondPath.endsWith(QLatin1String("journal-2.qvj")));

    Run next(m_settings->settings, m_journalFolder);
    next.dialogs.answers << DialogHost::Answer::Yes << DialogHost::Answer::Yes;
    next.window.StartJournal(next.journal);
    QCOMPARE(next.dialogs.messages.size(), 2);
    QCOMPARE(next.dialogs.messages[0].text, kRestoreQuestion.arg(2));
    QCOMPARE(next.dialogs.messages[1].text, kRestoreQuestion.arg(1));
    QCOMPARE(firstReadings(*next.state), QList<float>({402.1f, 402.2f, 401.1f}));
    QCOMPARE(next.journalPath(), firstPath);
    QCOMPARE(firstReadings(unsavedIn(firstPath)), firstReadings(*next.state));
    QVERIFY(!QFile::exists(secondPath));
}

void TestJournalWindow::aFifoWhereTheJournalShouldBeIsRefusedWithAMessage()
{
#ifdef Q_OS_UNIX
    QVERIFY(QDir().mkpath(m_journalFolder));
    const QString fifo = QDir(m_journalFolder).filePath(QStringLiteral("journal.qvj"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Run run(m_settings->settings, m_journalFolder);
    run.window.StartJournal(run.journal);
    QCOMPARE(run.dialogs.messages.size(), 1);
    QCOMPARE(run.dialogs.messages[0].icon, DialogHost::Icon::Warning);
    QCOMPARE(run.dialogs.messages[0].text,
             QStringLiteral("%1 is not a regular file, so it cannot be a journal: it was not "
                            "read and is left as it is.")
                     .arg(QDir::toNativeSeparators(fifo)));
    // The groups are journalled all the same, in the next journal.
    QVERIFY(run.journal.isActive());
    QVERIFY(run.journalPath().endsWith(QLatin1String("journal-2.qvj")));
    QVERIFY(!QFileInfo(fifo).isFile() && QFileInfo(fifo).exists());
#else
    QSKIP("needs a FIFO");
#endif
}

void TestJournalWindow::aDownloadCutShortIsJournalledRecordByRecordAndSaidSo()
{
    QString path;
    {
        Run first(m_settings->settings, m_journalFolder);
        first.window.StartJournal(first.journal);
        first.connect();
        first.startDownload(120, 7);
        path = first.journalPath();
        // In the file at once: a crash now loses none of the seven.
        QCOMPARE(unsavedIn(path).size(), std::size_t(7));
    }
    Run next(m_settings->settings, m_journalFolder);
    next.dialogs.answers = {DialogHost::Answer::Yes};
    next.window.StartJournal(next.journal);
    QCOMPARE(next.dialogs.messages.size(), 1);
    QCOMPARE(next.dialogs.messages[0].text, kCutShortQuestion.arg(7).arg(7).arg(120));
    QCOMPARE(next.state->Buffer.Count(), uint16_t(7));
    for (uint16_t n = 1; n <= 7; ++n)
        QCOMPARE(next.state->Buffer.Info(n).Record, n);
    // Restored, the groups still tell where the download stopped should this run end
    // unexpectedly too.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(LastJournalDownload(
                     ReadJournal(std::string_view(bytes.constData(), std::size_t(bytes.size())))
                             .Entries),
             (TJournalDownload {7, 120}));
}

void TestJournalWindow::aDownloadAndAClearingReachTheJournal()
{
    Run run(m_settings->settings, m_journalFolder);
    run.window.StartJournal(run.journal);
    QList<uint16_t> flushes;
    run.journal.onFlushed = [&flushes](uint16_t groups) {
        flushes << groups;
    };
    run.connect();
    run.download(120);
    QCOMPARE(run.state->Buffer.Count(), uint16_t(120));
    // On the disk when cleared at the start and at the end (within a second in between).
    QCOMPARE(flushes, QList<uint16_t>({0, 120}));
    QCOMPARE(firstReadings(unsavedIn(run.journalPath())), firstReadings(*run.state));

    // A second download into a full buffer: Continue clears the buffer, and the journal.
    run.feed(wire::text('B', {}));
    run.connect();
    run.download(2);
    QCOMPARE(firstReadings(unsavedIn(run.journalPath())), firstReadings(*run.state));
    QCOMPARE(unsavedIn(run.journalPath()).size(), std::size_t(2));

    // A download that fails after its first record keeps that one, in the journal too.
    run.dialogs.onExec = [](QDialog &) {
        return int(QDialog::Accepted);
    };
    run.click("btnReadFile");
    run.feed(wire::fileHeader(5));
    run.feed(wire::fileRecord(1));
    for (int i = 0; i < 3; ++i)
        run.timer.Expire();
    QCOMPARE(run.state->Buffer.Count(), uint16_t(1));
    QCOMPARE(firstReadings(unsavedIn(run.journalPath())), firstReadings(*run.state));

    // CLEAR.
    run.dialogs.answers << DialogHost::Answer::Yes;
    run.click("btnClear");
    QCOMPARE(run.state->Buffer.Count(), uint16_t(0));
    QVERIFY(unsavedIn(run.journalPath()).empty());
}

void TestJournalWindow::aLoadedGroupIsJournaledAsHeldInTheDatabase()
{
    Run run(m_settings->settings, m_journalFolder);
    run.window.StartJournal(run.journal);
    run.measure();
    run.live(1);
    run.click("btnWaitData");
    run.feed(wire::text('D', {}));
    run.save();
    QVERIFY(unsavedIn(run.journalPath()).empty());

    run.dialogs.onExec = [](QDialog &dialog) {
        dialog.findChild<QTableView *>()->selectRow(0);
        dialog.findChild<QPushButton *>(QStringLiteral("btnLoad"))->click();
        return dialog.result();
    };
    run.click("btnDB");
    QCOMPARE(run.state->Buffer.Count(), uint16_t(2));
    QFile file(run.journalPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::vector<TJournalGroup> groups = ReplayJournal(
            ReadJournal(std::string_view(bytes.constData(), std::size_t(bytes.size()))).Entries);
    QCOMPARE(groups.size(), std::size_t(2));
    QCOMPARE(groups[1].Data.State, uint8_t(2));
    QCOMPARE(groups[1].Data.Values[1], 400.1f);
}

void TestJournalWindow::aFileThatIsNoJournalIsSetAsideWithAMessage()
{
    QVERIFY(QDir().mkpath(m_journalFolder));
    const QString path = QDir(m_journalFolder).filePath(QStringLiteral("journal.qvj"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n not a journal");
    }
    Run run(m_settings->settings, m_journalFolder);
    run.window.StartJournal(run.journal);
    QCOMPARE(run.dialogs.messages.size(), 1);
    QCOMPARE(run.dialogs.messages[0].icon, DialogHost::Icon::Warning);
    const QString aside
            = QDir(m_journalFolder)
                      .filePath(QStringLiteral("journal.%1-1.qvj")
                                        .arg(QDate::currentDate().toString(Qt::ISODate)));
    QCOMPARE(run.dialogs.messages[0].text,
             QStringLiteral("%1 is not a journal of this program. It was set aside as %2, and a "
                            "new journal was started.")
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(aside)));
    QVERIFY(QFile::exists(aside));
    QVERIFY(run.journal.isActive());
    QCOMPARE(run.state->Buffer.Count(), uint16_t(0));
}

void TestJournalWindow::aFolderThatCannotBeWrittenIsToldOnceAndTheRunGoesOn()
{
    // A file where the folder should be: not even the superuser can create the folder.
    const QString blocked = QDir(m_dir->path()).filePath(QStringLiteral("blocked"));
    {
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Run run(m_settings->settings, blocked + QStringLiteral("/Quorval"));
    run.window.StartJournal(run.journal);
    QCOMPARE(run.dialogs.messages.size(), 1);
    QCOMPARE(run.dialogs.messages[0].icon, DialogHost::Icon::Warning);
    QCOMPARE(run.dialogs.messages[0].caption, QStringLiteral("Journal"));
    QVERIFY(run.dialogs.messages[0].text.startsWith(
            QStringLiteral("Groups cannot be kept in the journal: the folder %1")
                    .arg(QDir::toNativeSeparators(blocked + QStringLiteral("/Quorval")))));
    QVERIFY(run.dialogs.messages[0].text.endsWith(
            QStringLiteral("Groups not saved to the database will be lost if the program ends "
                           "unexpectedly.")));
    // Groups keep coming; nothing more is said.
    run.measure();
    run.live(1);
    run.live(2);
    QCoreApplication::processEvents();
    QCOMPARE(run.state->Buffer.Count(), uint16_t(2));
    QCOMPARE(run.dialogs.messages.size(), 1);
}

void TestJournalWindow::aJournalThatFailsDuringTheRunIsToldOnce()
{
#ifdef Q_OS_UNIX
    Run run(m_settings->settings, m_journalFolder);
    run.window.StartJournal(run.journal);
    run.measure();
    run.live(1);
    // The disk fills up: no file of this process may grow beyond 200 bytes now, the journal
    // holding its header and a few live groups.
    struct rlimit before
    {
    };
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 200;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    for (unsigned seed = 2; seed <= 12; ++seed)
        run.live(seed);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, oldHandler);

    // Told once, after the frame's handling, and the groups are all in the buffer.
    QCOMPARE(run.dialogs.messages.size(), 0);
    QTRY_COMPARE(run.dialogs.messages.size(), 1);
    QVERIFY(run.dialogs.messages[0].text.contains(QStringLiteral("cannot be written")));
    QVERIFY(!run.journal.isActive());
    run.live(13);
    QCoreApplication::processEvents();
    QCOMPARE(run.dialogs.messages.size(), 1);
    QCOMPARE(run.state->Buffer.Count(), uint16_t(13));
    // The journal keeps every entry written whole before the disk was full.
    const std::vector<TDataGroup> kept = unsavedIn(run.journalPath());
    QVERIFY(kept.size() >= 2 && kept.size() < 12);
    QCOMPARE(firstReadings(kept), firstReadings(*run.state).mid(0, qsizetype(kept.size())));
#else
    QSKIP("needs a limit of the file size");
#endif
}

void TestJournalWindow::aNormalCloseRemovesTheJournalAndNoKeepsIt()
{
    Run run(m_settings->settings, m_journalFolder);
    run.window.StartJournal(run.journal);
    run.measure();
    run.live(1);
    const QString path = run.journalPath();
    run.window.show();
    run.dialogs.answers << DialogHost::Answer::No;
    QVERIFY(!run.window.close());
    QCOMPARE(unsavedIn(path).size(), std::size_t(1));
    // Quitting anyway.
    run.dialogs.answers << DialogHost::Answer::Yes;
    QVERIFY(run.window.close());
    QVERIFY(!QFile::exists(path));

    // Nothing unsaved: no question, the journal goes.
    Run next(m_settings->settings, m_journalFolder);
    next.window.StartJournal(next.journal);
    QVERIFY(next.dialogs.messages.isEmpty());
    QVERIFY(QFile::exists(next.journalPath()));
    next.window.show();
    QVERIFY(next.window.close());
    QVERIFY(!QFile::exists(next.journalPath()));
}

QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
