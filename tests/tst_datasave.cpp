// SPDX-License-Identifier: GPL-3.0-or-later
#include <CurrentGroup.h>
#include <DataSaveDialog.h>
#include <DateTime.h>
#include <MainState.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <SettingsStore.h>
#include <StoreSwitch.h>
#include <WindowRun.h>
#include <fakes/DatabaseProbe.h>
#include <fakes/FakeDialogHost.h>
#include <fakes/FakeLink.h>
#include <fakes/ScopedWorkingDir.h>
#include <fakes/ScratchSettings.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using Icon = DialogHost::Icon;

namespace {

const QString kAlreadyStored = QStringLiteral("This data group already exists in database");
const QString kSaveFailed = QStringLiteral("Errors occurred in data saving. Please try again.");
const QString kSaved = QStringLiteral("Data saving succeeded");

// Puts an unsaved group of HL readings into the buffer and on show, converted into its scale.
void showGroup(MainState &state, std::initializer_list<float> values, uint8_t hs = 3,
               uint8_t mode = 0, uint8_t mat = 0, uint8_t dev = 0)
{
    TDataGroup groupData;
    TDataGroup *group = &groupData;
    group->State = 1;
    group->Count = uint8_t(values.size());
    group->Setting.Dir = 2;
    group->Setting.Num = uint8_t(values.size());
    group->Setting.Mode = mode;
    group->Setting.Mat = mat;
    group->Setting.HS = hs;
    group->Setting.Dev = dev;
    group->Setting.Time = DateToDays(2004, 2, 16) + 0.6;
    int k = 1;
    for (float v : values)
        group->Values[std::size_t(k++)] = v;
    state.Buffer.Append(groupData, TGroupOrigin::Live);
    state.Buffer.PutOnShow(state.Buffer.Count());
}

QString labelText(QDialog &dialog, const char *name)
{
    auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// Clicks a button of a dialog and returns the result the dialog ended with (0 while open).
int click(QDialog &dialog, const char *name)
{
    auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
    if (!button)
        return -1;
    button->click();
    return dialog.result();
}

// The file's store behind a server that does not answer the first `silent` saves in time.
class SilentFirst : public StoreSwitch
{
public:
    explicit SilentFirst(int silent)
        : StoreSwitch(std::make_unique<MeasurementDb>())
        , m_silent(silent)
    { }

    using MeasurementStore::saveGroup;
    SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                         const TGroupInfo &info, DuplicateCheck check,
                         SaveReceipt *receipt) override
    {
        m_noAnswer = m_silent-- > 0;
        if (m_noAnswer)
            return SaveResult::Failed;
        return StoreSwitch::saveGroup(setting, values, count, info, check, receipt);
    }
    QString errorText() const override
    {
        return m_noAnswer ? QStringLiteral("The server did not answer within 30 s.")
                          : StoreSwitch::errorText();
    }
    FailureKind failureKind() const override
    {
        return m_noAnswer ? FailureKind::NoAnswer : StoreSwitch::failureKind();
    }

private:
    int m_silent;
    bool m_noAnswer = false;
};

QString shortDate(int y, int m, int d)
{
    return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

} // namespace

class TestDataSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void labelsShowTheConditionsOfTheGroupOnShow_data();
    void labelsShowTheConditionsOfTheGroupOnShow();
    void theFirstSaveCreatesTheFileTellsItsPathAndStoresHlReadings();
    void savingWithoutReadingsOnShowSaysWhy_data();
    void savingWithoutReadingsOnShowSaysWhy();
    void aStoredGroupIsRefusedWithoutADialog();
    void cancelWritesNothingAndShowsNothing();
    void enterPressesOkAndEscCancels();
    void aStatementWritingNoRowGivesAbortAndLeavesNothing();
    void aDatabaseErrorIsShownAndOkMayBePressedAgain();
    void aServerThatDidNotAnswerIsToldAndTriedAgainWhenTheOperatorSaysSo_data();
    void aServerThatDidNotAnswerIsToldAndTriedAgainWhenTheOperatorSaysSo();
    void anAccessFileIsReportedAndLeftUnchanged();
    void savesTheGroupOnShowWhenTheDialogOpenedEvenIfALiveGroupArrives();

    void theFieldsTakeNoMoreThanTheirLengthAndTabInOrder();
    void aGroupWithItsOwnIdentificationStartsWithIt();
    void theWindowSavesTheIdentificationAndAsksBeforeStoringAGroupAgain();
    void theNextSaveKeepsTheIdentificationAndStartsWithoutANote();

private:
    std::unique_ptr<ScopedWorkingDir> m_dir;
    std::unique_ptr<MainState> m_state;
    // The store of the run, as the application hands it down: "QV.mdb" in the test's folder.
    std::unique_ptr<MeasurementDb> m_store;
};

void TestDataSave::init()
{
    m_dir = std::make_unique<ScopedWorkingDir>();
    QVERIFY(m_dir->isValid());
    m_state = std::make_unique<MainState>();
    InitMainState(*m_state);
    m_store = std::make_unique<MeasurementDb>();
}

void TestDataSave::cleanup()
{
    m_store.reset();
    m_dir.reset();
}

void TestDataSave::labelsShowTheConditionsOfTheGroupOnShow_data()
{
    QTest::addColumn<int>("hs");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mat");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("scale");
    QTest::newRow("HRC, CWT. Steel") << 3 << 0 << 1 << "Material: CWT. Steel"
                                     << "Hardness system: HRC";
    QTest::newRow("strength, Cr") << 7 << 1 << 2 << "Material: Cr"
                                  << QString::fromUtf8("Hardness system: σb");
    QTest::newRow("forged steel has no English name") << 1 << 0 << 9 << "Material: "
                                                      << "Hardness system: HV";
}

void TestDataSave::labelsShowTheConditionsOfTheGroupOnShow()
{
    QFETCH(int, hs);
    QFETCH(int, mode);
    QFETCH(int, mat);
    QFETCH(QString, material);
    QFETCH(QString, scale);
    showGroup(*m_state, {600.0f, 650.0f}, uint8_t(hs), uint8_t(mode), uint8_t(mat), 2);
    FakeDialogHost host;
    TfrmDataSave dialog(host, *m_state, *m_store);
    // The caption names the database the group goes into.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Data - ") + m_store->location());
    QCOMPARE(labelText(dialog, "Label1"), QStringLiteral("Current data in buffer:"));
    QCOMPARE(labelText(dialog, "Label2"), QStringLiteral("Save the data into database"));
    QCOMPARE(labelText(dialog, "lblDir"), QStringLiteral("Impact Dir: Horizon"));
    QCOMPARE(labelText(dialog, "lblMat"), material);
    QCOMPARE(labelText(dialog, "lblDev"), QStringLiteral("Probe Type: D+15"));
    QCOMPARE(labelText(dialog, "lblHS"), scale);
    QCOMPARE(labelText(dialog, "lblNum"), QStringLiteral("Average: 2"));
    QCOMPARE(labelText(dialog, "lblTime"), QStringLiteral("Date: ") + shortDate(2004, 2, 16));
    QCOMPARE(dialog.findChild<QPushButton *>("btnOK")->text(), QStringLiteral("OK"));
    QCOMPARE(dialog.findChild<QPushButton *>("btnCancel")->text(), QStringLiteral("Cancel"));
    QVERIFY(host.messages.isEmpty());
}

void TestDataSave::theFirstSaveCreatesTheFileTellsItsPathAndStoresHlReadings()
{
    // HRC on show, HL in the buffer.
    showGroup(*m_state, {600.0f, 650.0f}, 3);
    QVERIFY(m_state->Buffer.ShownGroup().Values[1] != 600.0f);
    FakeDialogHost host;
    int execs = 0;
    host.onExec = [&](QDialog &dialog) {
        ++execs;
        return click(dialog, "btnOK");
    };
    uint8_t stateWhileOpen = 0;
    host.whileOpen = [&](const FakeDialogHost::Shown &shown) {
        if (shown.text == kSaved)
            stateWhileOpen = m_state->Buffer.Group(1).State;
    };
    QVERIFY(!QFile::exists("QV.mdb"));

    RunSaveCommand(host, *m_state, *m_store, nullptr);

    QCOMPARE(execs, 1);
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].icon, Icon::Information);
    QCOMPARE(host.messages[0].caption, QStringLiteral("Save Data"));
    const QString fullPath
            = QDir::toNativeSeparators(QDir(m_dir->path()).absoluteFilePath("QV.mdb"));
    QVERIFY2(host.messages[0].text.contains(fullPath), qPrintable(host.messages[0].text));
    QCOMPARE(host.messages[1].icon, Icon::Information);
    QCOMPARE(host.messages[1].caption, QStringLiteral("Save Data"));
    QCOMPARE(host.messages[1].text, kSaved);
    // The group counts as stored only once the success box is closed.
    QCOMPARE(stateWhileOpen, uint8_t(1));
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(2));

    DatabaseProbe probe("QV.mdb");
    QCOMPARE(probe.rows("select GID, Dir, Num, Mat, HS, Dev, Time from [Group]"),
             QStringList({"1|2|2|0|3|0|2004-02-16"}));
    QCOMPARE(probe.rows("select DID, Data from Data where GID=1 order by DID"),
             QStringList({"1|600", "2|650"}));

    // Saving it again is refused.
    host.messages.clear();
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QCOMPARE(execs, 1);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text, kAlreadyStored);
}

void TestDataSave::savingWithoutReadingsOnShowSaysWhy_data()
{
    QTest::addColumn<bool>("group");
    QTest::newRow("an empty buffer") << false;
    QTest::newRow("a group without readings") << true;
}

void TestDataSave::savingWithoutReadingsOnShowSaysWhy()
{
    QFETCH(bool, group);
    if (group)
        showGroup(*m_state, {});
    FakeDialogHost host;
    int execs = 0;
    host.onExec = [&](QDialog &) {
        return ++execs, int(QDialog::Accepted);
    };
    QVERIFY(!RunSaveCommand(host, *m_state, *m_store, nullptr));
    // No dialog and no file: a notice of why nothing was saved.
    QCOMPARE(execs, 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Information);
    QCOMPARE(host.messages[0].caption, QStringLiteral("Save Data"));
    QCOMPARE(host.messages[0].text,
             QStringLiteral("No group with readings is on show: there is nothing to save."));
    QVERIFY(!QFile::exists("QV.mdb"));
}

void TestDataSave::aStoredGroupIsRefusedWithoutADialog()
{
    showGroup(*m_state, {500.0f});
    m_state->Buffer.MarkSaved(1, m_state->Buffer.Info(1));
    FakeDialogHost host;
    int execs = 0;
    host.onExec = [&](QDialog &) {
        return ++execs, int(QDialog::Accepted);
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QCOMPARE(execs, 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Information);
    QCOMPARE(host.messages[0].caption, QStringLiteral("Save Data"));
    QCOMPARE(host.messages[0].text, kAlreadyStored);
}

void TestDataSave::cancelWritesNothingAndShowsNothing()
{
    showGroup(*m_state, {500.0f});
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        return click(dialog, "btnCancel");
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(1));
    QVERIFY(!QFile::exists("QV.mdb"));
}

void TestDataSave::enterPressesOkAndEscCancels()
{
    {
        MeasurementDb db;
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    }
    showGroup(*m_state, {500.0f});
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return dialog.result();
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(1));

    host.onExec = [&](QDialog &dialog) {
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text, kSaved);
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(2));
}

void TestDataSave::aStatementWritingNoRowGivesAbortAndLeavesNothing()
{
    {
        MeasurementDb db;
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    }
    DatabaseProbe probe("QV.mdb");
    QVERIFY(probe.exec("create trigger dropSecond before insert on Data when new.DID = 2 "
                       "begin select raise(ignore); end"));
    showGroup(*m_state, {500.0f, 510.0f, 520.0f});
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        return click(dialog, "btnOK");
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Error);
    QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
    QCOMPARE(host.messages[0].text, kSaveFailed);
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(1));
    QCOMPARE(probe.count("select count(*) from [Group]"), 0);
    QCOMPARE(probe.count("select count(*) from Data"), 0);
}

void TestDataSave::aDatabaseErrorIsShownAndOkMayBePressedAgain()
{
    {
        MeasurementDb db;
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    }
    showGroup(*m_state, {500.0f, 510.0f});
    auto other = std::make_unique<DatabaseProbe>("QV.mdb");
    QVERIFY(other->exec("BEGIN EXCLUSIVE"));
    FakeDialogHost host;
    int firstResult = -1;
    bool hiddenAfterError = true;
    qint64 elapsed = 0;
    host.onExec = [&](QDialog &dialog) {
        dialog.show();
        QElapsedTimer clock;
        clock.start();
        firstResult = click(dialog, "btnOK");
        elapsed = clock.elapsed();
        hiddenAfterError = !dialog.isVisible();
        // The other program lets go; the operator presses OK again.
        other->exec("ROLLBACK");
        other.reset();
        return click(dialog, "btnOK");
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);

    QCOMPARE(firstResult, 0);
    QVERIFY(!hiddenAfterError);
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].icon, Icon::Error);
    QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
    QVERIFY2(host.messages[0].text.contains("locked"), qPrintable(host.messages[0].text));
    QCOMPARE(host.messages[1].text, kSaved);
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(2));
    DatabaseProbe probe("QV.mdb");
    QCOMPARE(probe.rows("select GID from [Group]"), QStringList({"1"}));
    QCOMPARE(probe.count("select count(*) from Data where GID=1"), 2);
}

void TestDataSave::aServerThatDidNotAnswerIsToldAndTriedAgainWhenTheOperatorSaysSo_data()
{
    using Answers = QList<DialogHost::Answer>;
    QTest::addColumn<int>("silent");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<int>("stored");
    QTest::newRow("tried again") << 1 << Answers {DialogHost::Answer::Yes} << 1;
    QTest::newRow("tried again twice")
            << 2 << Answers {DialogHost::Answer::Yes, DialogHost::Answer::Yes} << 1;
    QTest::newRow("not tried again") << 1 << Answers {DialogHost::Answer::No} << 0;
}

void TestDataSave::aServerThatDidNotAnswerIsToldAndTriedAgainWhenTheOperatorSaysSo()
{
    QFETCH(int, silent);
    QFETCH(QList<DialogHost::Answer>, answers);
    QFETCH(int, stored);
    {
        MeasurementDb db;
        QCOMPARE(db.open(), MeasurementDb::OpenResult::Created);
    }
    showGroup(*m_state, {500.0f, 510.0f});
    SilentFirst store(silent);
    FakeDialogHost host;
    host.answers = answers;
    int result = -1;
    host.onExec = [&](QDialog &dialog) {
        result = click(dialog, "btnOK");
        // Left open after "No", as after any failed save.
        return result == 0 ? int(QDialog::Rejected) : result;
    };
    RunSaveCommand(host, *m_state, store, nullptr);
    const int questions = int(answers.size());
    for (int k = 0; k < questions; ++k) {
        QCOMPARE(host.messages.value(k).icon, Icon::Question);
        QCOMPARE(host.messages[k].text,
                 QStringLiteral("The server did not answer within 30 s.\nNothing is left "
                                "half-saved. Try again?"));
    }
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(stored ? 2 : 1));
    if (stored)
        QCOMPARE(host.messages.value(questions).text, kSaved);
    QCOMPARE(host.messages.size(), questions + stored);
    DatabaseProbe probe("QV.mdb");
    QCOMPARE(probe.count("select count(*) from [Group]"), stored);
}

void TestDataSave::anAccessFileIsReportedAndLeftUnchanged()
{
    const QByteArray content
            = QByteArray::fromHex("00010000") + "Standard Jet DB" + QByteArray(4077, '\0');
    {
        QFile file("QV.mdb");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    showGroup(*m_state, {500.0f});
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        click(dialog, "btnOK");
        return click(dialog, "btnCancel");
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Error);
    QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
    QVERIFY2(host.messages[0].text.contains("Access"), qPrintable(host.messages[0].text));
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(1));
    QFile file("QV.mdb");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestDataSave::savesTheGroupOnShowWhenTheDialogOpenedEvenIfALiveGroupArrives()
{
    showGroup(*m_state, {500.0f, 510.0f}, 0);
    FakeDialogHost host;
    host.onExec = [&](QDialog &dialog) {
        // A live group is appended and put on show while the dialog is open.
        showGroup(*m_state, {700.0f, 710.0f, 720.0f}, 1);
        return click(dialog, "btnOK");
    };
    RunSaveCommand(host, *m_state, *m_store, nullptr);
    QCOMPARE(host.messages.last().text, kSaved);
    QCOMPARE(m_state->Buffer.Group(1).State, uint8_t(2));
    QCOMPARE(m_state->Buffer.Group(2).State, uint8_t(1));
    DatabaseProbe probe("QV.mdb");
    QCOMPARE(probe.rows("select HS, Num from [Group]"), QStringList({"0|2"}));
    QCOMPARE(probe.rows("select Data from Data order by DID"), QStringList({"500", "510"}));
}

namespace {

template<typename T>
T *field(QDialog &dialog, const char *name)
{
    T *w = dialog.findChild<T *>(QLatin1String(name));
    Q_ASSERT_X(w, "field", name);
    return w;
}

QString fieldText(QDialog &dialog, const char *name)
{
    return field<QLineEdit>(dialog, name)->text();
}

} // namespace

void TestDataSave::theFieldsTakeNoMoreThanTheirLengthAndTabInOrder()
{
    showGroup(*m_state, {500.0f});
    FakeDialogHost host;
    TfrmDataSave dialog(host, *m_state, *m_store);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(labelText(dialog, "lblPart"), QStringLiteral("Part:"));
    QCOMPARE(labelText(dialog, "lblLot"), QStringLiteral("Lot:"));
    QCOMPARE(labelText(dialog, "lblLocation"), QStringLiteral("Location:"));
    QCOMPARE(labelText(dialog, "lblOperator"), QStringLiteral("Operator:"));
    QCOMPARE(labelText(dialog, "lblNote"), QStringLiteral("Note:"));
    // The first field has the focus; Tab goes down the fields, then to OK and Cancel.
    QStringList order;
    for (int k = 0; k < 7; ++k) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, QStringList({"edtPart", "edtLot", "edtLocation", "edtOperator", "memNote",
                                 "btnOK", "btnCancel"}));
    // Typed beyond its length, a one-line field keeps the first 64 characters.
    for (const char *name : {"edtPart", "edtLot", "edtLocation", "edtOperator"}) {
        QTest::keyClicks(field<QLineEdit>(dialog, name), QString(70, QLatin1Char('x')));
        QCOMPARE(fieldText(dialog, name).size(), 64);
    }
    // Counted in characters as the stores count them: an emoji, two UTF-16 units, is one.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\xA9");
    auto *location = field<QLineEdit>(dialog, "edtLocation");
    location->clear();
    location->insert(emoji.repeated(64));
    QCOMPARE(location->text(), emoji.repeated(64));
    location->clear();
    location->insert(emoji.repeated(40));
    location->insert(QString(30, QLatin1Char('x')));
    QVERIFY(location->text().startsWith(emoji.repeated(40)));
    QVERIFY(location->text().toUcs4().size() <= 64);
    location->insert(emoji.repeated(30));
    QVERIFY(location->text().toUcs4().size() <= 64);
    // The note takes line breaks and no more than 500 characters, typed or pasted.
    auto *note = field<QPlainTextEdit>(dialog, "memNote");
    note->setFocus();
    QTest::keyClicks(note, "first");
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, "second");
    QCOMPARE(note->toPlainText(), QStringLiteral("first\nsecond"));
    note->insertPlainText(QString(600, QLatin1Char('y')));
    QCOMPARE(note->toPlainText().size(), 500);
    QVERIFY(note->toPlainText().startsWith(QStringLiteral("first\nsecond")));
    QTest::keyClicks(note, "zz");
    QCOMPARE(note->toPlainText().size(), 500);
    QVERIFY(!note->toPlainText().contains('z'));
    note->setPlainText(QString());
    note->insertPlainText(emoji.repeated(450) + "ab");
    note->insertPlainText(emoji.repeated(60));
    QCOMPARE(note->toPlainText(), emoji.repeated(450) + "ab" + emoji.repeated(48));
    note->setPlainText(QString(600, QLatin1Char('y')));
    // What the save takes: the fields as they stand, a pasted line break in a one-line field
    // as a blank.
    field<QLineEdit>(dialog, "edtLot")->setText(QStringLiteral("H22\n31"));
    const TGroupInfo info = dialog.identification();
    QCOMPARE(info.Lot, std::string("H22 31"));
    QCOMPARE(info.Part, std::string(64, 'x'));
    QCOMPARE(info.Note.size(), std::size_t(500));
}

void TestDataSave::aGroupWithItsOwnIdentificationStartsWithIt()
{
    TGroupInfo defaults;
    defaults.Part = "from the last save";
    defaults.Operator = "A. Berg";
    showGroup(*m_state, {500.0f});
    FakeDialogHost host;
    {
        TfrmDataSave dialog(host, *m_state, *m_store, nullptr, defaults);
        QCOMPARE(fieldText(dialog, "edtPart"), QStringLiteral("from the last save"));
        QCOMPARE(fieldText(dialog, "edtOperator"), QStringLiteral("A. Berg"));
        QCOMPARE(fieldText(dialog, "edtLot"), QString());
    }
    TGroupInfo own;
    own.Lot = "H2231";
    own.Note = "two\nlines";
    m_state->Buffer.MarkSaved(1, own);
    TfrmDataSave dialog(host, *m_state, *m_store, nullptr, defaults);
    QCOMPARE(fieldText(dialog, "edtPart"), QString());
    QCOMPARE(fieldText(dialog, "edtLot"), QStringLiteral("H2231"));
    QCOMPARE(fieldText(dialog, "edtOperator"), QString());
    QCOMPARE(field<QPlainTextEdit>(dialog, "memNote")->toPlainText(), QStringLiteral("two\nlines"));
}

void TestDataSave::theWindowSavesTheIdentificationAndAsksBeforeStoringAGroupAgain()
{
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost host;
    ScratchSettings scratch;
    auto run = std::make_unique<WindowRun>(*m_state, host, port, timer, *m_store, scratch.settings);
    TfrmMain *window = &run->window();
    window->CreateNotices();
    // The instrument's file as a download leaves it: records 1 and 2 hold the same group.
    QCOMPARE(m_state->Buffer.AnnounceDownload(2), uint16_t(0));
    for (uint16_t n = 1; n <= 2; ++n) {
        TDataGroup g;
        g.State = 1;
        g.Count = 2;
        g.Setting.Num = 2;
        g.Setting.HS = 1;
        g.Setting.Time = DateToDays(2024, 3, 1);
        g.Values[1] = 512.3f;
        g.Values[2] = 498.0f;
        QVERIFY(m_state->Buffer.FillDownloadSlot(n, g));
    }
    m_state->Buffer.EndDownload(2);
    m_state->Buffer.PutOnShow(1);
    window->ShowCurGroup();
    window->EnableCommands();
    window->UpdateGroupCounters();

    QStringList startedWith;
    host.onExec = [&](QDialog &dialog) {
        startedWith << QStringList {fieldText(dialog, "edtPart"), fieldText(dialog, "edtLot"),
                                    fieldText(dialog, "edtOperator")}
                               .join('|');
        dialog.show();
        if (startedWith.size() == 1) {
            QTest::keyClicks(field<QLineEdit>(dialog, "edtPart"), "4711-B");
            QTest::keyClicks(field<QLineEdit>(dialog, "edtLot"), "H2231");
            field<QLineEdit>(dialog, "edtOperator")->insert(QString::fromUtf8("K. Müller"));
            field<QPlainTextEdit>(dialog, "memNote")->setPlainText("ground\nbefore testing");
        }
        return click(dialog, "btnOK");
    };
    auto *save = window->findChild<QPushButton *>("btnSave");
    save->click();
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages.last().text, kSaved);
    const TGroupInfo &first = m_state->Buffer.Info(1);
    QCOMPARE(first.Part, std::string("4711-B"));
    QCOMPARE(first.Operator, std::string("K. Müller"));
    QCOMPARE(first.Note, std::string("ground\nbefore testing"));
    QCOMPARE(first.Record, uint16_t(1));
    QVERIFY(!first.SavedAt.empty());
    DatabaseProbe probe("QV.mdb");
    QCOMPARE(probe.rows("select GID, Part, Lot, Operator, Record from GroupInfo"),
             QStringList({QString::fromUtf8("1|4711-B|H2231|K. Müller|1")}));
    // The status bar's hint names the group on show.
    const QString hint = window->findChild<QLabel *>("StatusPanel1")->toolTip();
    QVERIFY2(hint.contains(QString::fromUtf8("Part: 4711-B\nLot: H2231\nOperator: K. Müller\n"
                                             "Note: ground\nbefore testing")),
             qPrintable(hint));

    // Record 2 is the same group: the save names the stored one and asks; No stores nothing.
    window->findChild<QAbstractButton *>("btnGrpNext")->click();
    QVERIFY2(!window->findChild<QLabel *>("StatusPanel1")->toolTip().contains("4711-B"),
             qPrintable(window->findChild<QLabel *>("StatusPanel1")->toolTip()));
    host.messages.clear();
    host.answers = {DialogHost::Answer::No};
    save->click();
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, Icon::Question);
    QCOMPARE(host.messages[0].caption, QStringLiteral("Save again?"));
    QCOMPARE(host.messages[0].text, QStringLiteral("This group is already stored as group 1."));
    QCOMPARE(m_state->Buffer.Group(2).State, uint8_t(1));
    QVERIFY(m_state->Buffer.Info(2).SavedAt.empty());
    QCOMPARE(probe.count("select count(*) from [Group]"), 1);

    // Yes stores it again, as the next group.
    host.messages.clear();
    host.answers = {DialogHost::Answer::Yes};
    save->click();
    QCOMPARE(host.messages.size(), 2);
    QCOMPARE(host.messages[0].text, QStringLiteral("This group is already stored as group 1."));
    QCOMPARE(host.messages[1].text, kSaved);
    QCOMPARE(m_state->Buffer.Group(2).State, uint8_t(2));
    QCOMPARE(probe.rows("select GID, Part, Record from GroupInfo order by GID"),
             QStringList({"1|4711-B|1", "2|4711-B|2"}));
    // Within the run each save started with the fields of the last.
    QCOMPARE(startedWith, QStringList({"||", QString::fromUtf8("4711-B|H2231|K. Müller"),
                                       QString::fromUtf8("4711-B|H2231|K. Müller")}));

    // The next run starts with the Operator only.
    run.reset();
    QCOMPARE(scratch.settings.text(QStringLiteral("Records/Operator")),
             QString::fromUtf8("K. Müller"));
    WindowRun nextRun(*m_state, host, port, timer, *m_store, scratch.settings);
    TfrmMain &next = nextRun.window();
    showGroup(*m_state, {600.0f});
    next.ShowCurGroup();
    next.EnableCommands();
    startedWith.clear();
    host.onExec = [&](QDialog &dialog) {
        startedWith << QStringList {fieldText(dialog, "edtPart"), fieldText(dialog, "edtLot"),
                                    fieldText(dialog, "edtOperator")}
                               .join('|');
        return click(dialog, "btnCancel");
    };
    next.findChild<QPushButton *>("btnSave")->click();
    QCOMPARE(startedWith, QStringList({QString::fromUtf8("||K. Müller")}));
}

void TestDataSave::theNextSaveKeepsTheIdentificationAndStartsWithoutANote()
{
    showGroup(*m_state, {600.0f});
    showGroup(*m_state, {610.0f});
    m_state->Buffer.PutOnShow(1);
    TGroupInfo defaults;
    FakeDialogHost host;
    QStringList startedWith;
    host.onExec = [&](QDialog &dialog) {
        startedWith << QStringList {fieldText(dialog, "edtPart"), fieldText(dialog, "edtLot"),
                                    fieldText(dialog, "edtLocation"),
                                    fieldText(dialog, "edtOperator"),
                                    field<QPlainTextEdit>(dialog, "memNote")->toPlainText()}
                               .join('|');
        if (startedWith.size() == 1) {
            field<QLineEdit>(dialog, "edtPart")->setText("4711-B");
            field<QLineEdit>(dialog, "edtLot")->setText("H2231");
            field<QLineEdit>(dialog, "edtLocation")->setText("bay 3");
            field<QLineEdit>(dialog, "edtOperator")->setText("A. Berg");
            field<QPlainTextEdit>(dialog, "memNote")->setPlainText("scale on the surface");
        }
        return click(dialog, "btnOK");
    };
    QVERIFY(RunSaveCommand(host, *m_state, *m_store, nullptr, &defaults));
    m_state->Buffer.PutOnShow(2);
    QVERIFY(RunSaveCommand(host, *m_state, *m_store, nullptr, &defaults));
    // The note went with the group it was written for.
    QCOMPARE(startedWith, QStringList({"||||", "4711-B|H2231|bay 3|A. Berg|"}));
    QCOMPARE(m_state->Buffer.Info(1).Note, std::string("scale on the surface"));
    QCOMPARE(m_state->Buffer.Info(2).Note, std::string());
    QCOMPARE(m_state->Buffer.Info(2).Location, std::string("bay 3"));
}

QTEST_MAIN(TestDataSave)
#include "tst_datasave.moc"
