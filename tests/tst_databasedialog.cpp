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

#include "fakes/FakeDialogHost.h"
#include "fakes/FakeLink.h"
#include "fakes/ScratchSettings.h"

#include <QAction>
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
    TfrmMain window(*state, dialogs, port, timer, store, scratch.settings);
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
    TfrmDatabase dialog(QStringLiteral("QV.mdb"));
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
