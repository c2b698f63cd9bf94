// SPDX-License-Identifier: GPL-3.0-or-later
// File > Database... of the window: choosing the local file or a server, what is remembered,
// what is refused; the password asked once for a server that wants one; the dialogs that name
// the database they use.

#include <DataSaveDialog.h>
#include <DatabaseBrowser.h>
#include <DatabaseDialog.h>
#include <DatabaseLocation.h>
#include <MainState.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <StoreMessages.h>
#include <StoreSwitch.h>
#include <WindowRun.h>

#include "fakes/FakeDialogHost.h"
#include "fakes/FakeLink.h"
#include "fakes/ScratchSettings.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A file store behind a server's manners: it opens only with the password "right", and after
// a failure says that it needs one.
class PasswordStore : public StoreSwitch
{
public:
    explicit PasswordStore(const QString &path)
        : StoreSwitch(std::make_unique<MeasurementDb>(path))
    { }
    OpenResult open(IntegrityCheck check) override
    {
        ++opens;
        if (m_password != QLatin1String("right")) {
            m_needs = true;
            return OpenResult::Failed;
        }
        m_needs = false;
        return StoreSwitch::open(check);
    }
    QString errorText() const override
    {
        return m_needs ? QStringLiteral("The server asks for a password.")
                       : StoreSwitch::errorText();
    }
    bool needsPassword() const override { return m_needs; }
    void setPassword(const QString &password) override
    {
        m_password = password;
        given << password;
    }

    int opens = 0;
    QStringList given;

private:
    QString m_password;
    bool m_needs = false;
};

template<typename T>
T *child(QWidget &parent, const char *name)
{
    T *w = parent.findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(w, "child", name);
    return w;
}

} // namespace

class TestDatabaseDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fileDatabaseSwitchesTheStoreAndRemembersTheChoice();
    void browsePicksTheFileThroughTheFileDialog_data();
    void browsePicksTheFileThroughTheFileDialog();
    void aLocationThatCannotBeUsedKeepsOkOff_data();
    void aLocationThatCannotBeUsedKeepsOkOff();
    void thePasswordIsAskedOnceAndAgainOnlyWhenRefused();
    void cancellingThePasswordTellsWhyTheDatabaseCannotBeUsed();
    void theSaveDialogAndTheBrowserNameTheirDatabase();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDatabaseDialog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestDatabaseDialog::fileDatabaseSwitchesTheStoreAndRemembersTheChoice()
{
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost dialogs;
    auto state = std::make_unique<MainState>();
    ScratchSettings scratch;
    const QString first = m_dir->filePath("QV.mdb");
    StoreSwitch store(std::make_unique<MeasurementDb>(first));
    WindowRun run(*state, dialogs, port, timer, store, scratch.settings);
    TfrmMain &window = run.window();
    auto *action = window.findChild<QAction *>(QStringLiteral("actDatabase"));
    QVERIFY(action);
    // Off until the window has a store it may change.
    QVERIFY(!action->isEnabled());
    window.setStoreSwitch(&store);
    QVERIFY(action->isEnabled());

    const QString url = QStringLiteral("postgresql://lab@db.example:5433/quorval?sslmode=require");
    QString offered;
    dialogs.onExec = [&](QDialog &dialog) {
        offered = child<QLineEdit>(dialog, "edtFile")->text();
        if (!child<QRadioButton>(dialog, "rbFile")->isChecked())
            return int(QDialog::Rejected);
        child<QLineEdit>(dialog, "edtServer")->setText(url);
        child<QRadioButton>(dialog, "rbServer")->setChecked(true);
        child<QPushButton>(dialog, "btnOK")->click();
        return dialog.result();
    };
    action->trigger();
    // The dialog starts with the file in use; the server chosen takes its place.
    QCOMPARE(offered, first);
    QCOMPARE(store.location(), url);
    QCOMPARE(scratch.settings.text(QLatin1String(kDatabaseLocationKey)), url);
    QVERIFY(dialogs.messages.isEmpty());

    // Back to a file: the server's URL is offered, the file taken.
    const QString second = m_dir->filePath("other.mdb");
    dialogs.onExec = [&](QDialog &dialog) {
        offered = child<QLineEdit>(dialog, "edtServer")->text();
        child<QLineEdit>(dialog, "edtFile")->setText(second);
        child<QRadioButton>(dialog, "rbFile")->setChecked(true);
        child<QPushButton>(dialog, "btnOK")->click();
        return dialog.result();
    };
    action->trigger();
    QCOMPARE(offered, url);
    QCOMPARE(store.location(), second);
    QCOMPARE(scratch.settings.text(QLatin1String(kDatabaseLocationKey)), second);

    // Cancel changes nothing.
    dialogs.onExec = [](QDialog &) {
        return int(QDialog::Rejected);
    };
    action->trigger();
    QCOMPARE(store.location(), second);
}

void TestDatabaseDialog::browsePicksTheFileThroughTheFileDialog_data()
{
    // The location in use, the file the file dialog gives back (empty: cancelled), the
    // location the window uses afterwards (empty: the server's URL), the dialog's OK pressed.
    QTest::addColumn<bool>("serverInUse");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("used");
    QTest::newRow("a file picked") << false << "picked.mdb"
                                   << "picked.mdb";
    QTest::newRow("a new name picked") << false << "new/lab.db"
                                       << "new/lab.db";
    QTest::newRow("a file picked while a server is in use") << true << "picked.mdb"
                                                            << "picked.mdb";
    QTest::newRow("cancelled while a server is in use") << true << ""
                                                        << "";
    QTest::newRow("cancelled") << false << ""
                               << "QV.mdb";
}

void TestDatabaseDialog::browsePicksTheFileThroughTheFileDialog()
{
    QFETCH(bool, serverInUse);
    QFETCH(QString, picked);
    QFETCH(QString, used);
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost dialogs;
    auto state = std::make_unique<MainState>();
    ScratchSettings scratch;
    const QString url = QStringLiteral("postgresql://lab@db.example/quorval");
    const QString inUse = m_dir->filePath("QV.mdb");
    QString error;
    StoreSwitch store(serverInUse ? CreateStoreAt(url, error)
                                  : std::make_unique<MeasurementDb>(inUse));
    WindowRun run(*state, dialogs, port, timer, store, scratch.settings);
    TfrmMain &window = run.window();
    window.setStoreSwitch(&store);
    QDir(m_dir->path()).mkpath("new");

    QStringList startedAt;
    QString fileShown;
    bool fileChosen = false;
    int browseWidth = -1;
    int browseNeeds = 0;
    bool sameRow = false;
    dialogs.onExec = [&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog)) {
            startedAt = files->selectedFiles();
            if (picked.isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(m_dir->filePath(picked));
            return int(QDialog::Accepted);
        }
        dialog.show();
        auto *browse = child<QPushButton>(dialog, "btnBrowse");
        auto *field = child<QLineEdit>(dialog, "edtFile");
        // Beside the file's field, its text whole.
        browseWidth = browse->width();
        browseNeeds = browse->fontMetrics().horizontalAdvance(browse->text().remove('&'));
        sameRow = browse->geometry().top() < field->geometry().center().y()
                  && field->geometry().center().y() < browse->geometry().bottom()
                  && browse->geometry().left() > field->geometry().right();
        browse->click();
        fileShown = field->text();
        fileChosen = child<QRadioButton>(dialog, "rbFile")->isChecked();
        child<QPushButton>(dialog, "btnOK")->click();
        return dialog.result();
    };
    window.findChild<QAction *>(QStringLiteral("actDatabase"))->trigger();
    QVERIFY(sameRow);
    QVERIFY2(browseWidth > browseNeeds, "Browse... is cut short");
    // The file dialog starts at the file named in the field.
    QCOMPARE(startedAt.size(), 1);
    QCOMPARE(QFileInfo(startedAt.at(0)).fileName(), QStringLiteral("QV.mdb"));
    const QString before = serverInUse ? QStringLiteral("QV.mdb") : inUse;
    QCOMPARE(fileShown,
             picked.isEmpty() ? before : QDir::toNativeSeparators(m_dir->filePath(picked)));
    QCOMPARE(fileChosen, !picked.isEmpty() || !serverInUse);
    const QString location = used.isEmpty() ? url : m_dir->filePath(used);
    QCOMPARE(store.location(), location);
    QCOMPARE(scratch.settings.text(QLatin1String(kDatabaseLocationKey)), location);
    QVERIFY(dialogs.messages.isEmpty());
}

void TestDatabaseDialog::aLocationThatCannotBeUsedKeepsOkOff_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("told");
    QTest::newRow("a password in the URL")
            << "postgresql://lab:secret@db.example/quorval" << true << "PGPASSWORD";
    QTest::newRow("a path where a server is asked for") << "QV.mdb" << true << "postgresql://";
    QTest::newRow("nothing") << "" << false << "No database location";
}

void TestDatabaseDialog::aLocationThatCannotBeUsedKeepsOkOff()
{
    QFETCH(QString, location);
    QFETCH(bool, server);
    QFETCH(QString, told);
    FakeDialogHost host;
    TfrmDatabase dialog(host, QStringLiteral("QV.mdb"));
    (server ? child<QRadioButton>(dialog, "rbServer") : child<QRadioButton>(dialog, "rbFile"))
            ->setChecked(true);
    QLineEdit *field = child<QLineEdit>(dialog, server ? "edtServer" : "edtFile");
    field->selectAll();
    QTest::keyClicks(field, location);
    if (location.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    QVERIFY(!child<QPushButton>(dialog, "btnOK")->isEnabled());
    QVERIFY2(dialog.problem().contains(told), qPrintable(dialog.problem()));
    QCOMPARE(child<QLabel>(dialog, "lblProblem")->text(), dialog.problem());
    QVERIFY(!dialog.problem().contains("secret"));
}

void TestDatabaseDialog::thePasswordIsAskedOnceAndAgainOnlyWhenRefused()
{
    PasswordStore store(m_dir->filePath("QV.mdb"));
    FakeDialogHost host;
    QStringList answers {"wrong", "right"};
    QStringList asked;
    host.onExec = [&](QDialog &dialog) {
        asked << child<QLabel>(dialog, "lblServer")->text();
        auto *field = child<QLineEdit>(dialog, "edtPassword");
        // Typed blind.
        if (field->echoMode() != QLineEdit::Password)
            return int(QDialog::Rejected);
        field->setText(answers.takeFirst());
        return int(QDialog::Accepted);
    };
    QVERIFY(OpenStoreFor(store, MeasurementStore::IntegrityCheck::OnOpen, host, nullptr,
                         QStringLiteral("Save Data")));
    QCOMPARE(store.given, QStringList({"wrong", "right"}));
    QCOMPARE(asked.size(), 2);
    QVERIFY(asked[0].contains(store.location()));
    QVERIFY(!asked[0].contains("refused"));
    QVERIFY(asked[1].contains("refused"));
    // The new file's note, nothing else; the password appears in no message.
    QCOMPARE(host.messages.size(), 1);
    QVERIFY(!host.messages[0].text.contains("right"));

    // Kept for the run: the next use asks nothing.
    QVERIFY(OpenStoreFor(store, MeasurementStore::IntegrityCheck::OnOpen, host, nullptr,
                         QStringLiteral("Save Data")));
    QCOMPARE(asked.size(), 2);
}

void TestDatabaseDialog::cancellingThePasswordTellsWhyTheDatabaseCannotBeUsed()
{
    PasswordStore store(m_dir->filePath("QV.mdb"));
    FakeDialogHost host;
    int asked = 0;
    host.onExec = [&](QDialog &) {
        ++asked;
        return int(QDialog::Rejected);
    };
    QVERIFY(!OpenStoreFor(store, MeasurementStore::IntegrityCheck::OnOpen, host, nullptr,
                          QStringLiteral("Save Data")));
    QCOMPARE(asked, 1);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, DialogHost::Icon::Error);
    QCOMPARE(host.messages[0].text, QStringLiteral("The server asks for a password."));
    QVERIFY(store.given.isEmpty());
}

void TestDatabaseDialog::theSaveDialogAndTheBrowserNameTheirDatabase()
{
    const QString path = m_dir->filePath("QV.mdb");
    StoreSwitch store(std::make_unique<MeasurementDb>(path));
    FakeDialogHost host;
    auto state = std::make_unique<MainState>();
    {
        TfrmDataSave save(host, *state, store);
        QCOMPARE(save.windowTitle(), QStringLiteral("Save Data - ") + path);
        TfrmTHDB browser(host, *state, store);
        QCOMPARE(browser.windowTitle(), QStringLiteral("Measurement database - ") + path);
    }
    const QString url = QStringLiteral("postgresql://lab@db.example/quorval");
    QString error;
    store.replace(CreateStoreAt(url, error));
    TfrmDataSave save(host, *state, store);
    QCOMPARE(save.windowTitle(), QStringLiteral("Save Data - ") + url);
}

QTEST_MAIN(TestDatabaseDialog)
#include "tst_databasedialog.moc"
