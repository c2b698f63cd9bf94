// SPDX-License-Identifier: GPL-3.0-or-later
#include <CurveFile.h>
#include <CurvesDialog.h>
#include <DialogHost.h>
#include <GroupDisplay.h>
#include <MeaSetDialog.h>

#include <CurrentGroup.h>
#include <CurveSet.h>
#include <MainState.h>
#include <ReportVariables.h>
#include <fakes/CapitalsTranslator.h>
#include <fakes/FakeDialogHost.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Curve 42 (probe G, GC. Iron, HB) from six points, on line 2 of the file.
const char kCurve42[] = "# our blocks\n"
                        "G, GC. Iron, HB, points, 340 118, 400 150, 450 178, 500 205, 550 236, "
                        "600 270\n";

// Writes the bytes to a file in the directory and returns its path, or an empty string when the
// file cannot be opened or fewer bytes are written than given. A caller never gets the path of a
// file that was only partly written.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

// The row of tblCurves for a curve, as its seven texts.
QStringList rowOf(QTableWidget *table, const QString &curve)
{
    // Scans every row and returns the texts of the first one whose curve column matches. When
    // nothing matches it returns an empty list, so the callers' mid() and value() calls yield
    // empty texts and the comparison fails instead of crashing.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, TfrmCurves::ColCurve)->text() == curve) {
            QStringList texts;
            for (int col = 0; col < table->columnCount(); ++col)
                texts << table->item(row, col)->text();
            return texts;
        }
    }
    return {};
}

} // namespace

// QtTest runs each private slot below as a test function. A slot ending in _data supplies the rows
// for the test of the same name, and that test runs once per row.
class TestCurvesView : public QObject
{
    Q_OBJECT

private slots:
    void curvesButtonOpensTheViewOfTheInstalledCurves();
    void scaleChosenForAnInstalledCurveConvertsTheGroup();
    void viewWithoutCurveFileSaysWhereItGoes();
    void curveTextsAreTranslatedWithTheirArgumentsAsGiven();
    void reportScaleLineNamesTheOperatorCurve();
    void scaleHintAndNoteNameTheOperatorCurve();
    void curveFileMessagesAreShownOnce_data();
    void curveFileMessagesAreShownOnce();
    void deviceThatNeverEndsIsRefusedWhole();
    void startUpMessageBoxStaysOnTheScreen_data();
    void startUpMessageBoxStaysOnTheScreen();
    void sourcesGoByTheirNames();
};

// Installs curve 42 from a real file and runs the test-conditions dialog through a fake host. The
// fake presses btnCurves from inside the settings dialog, so the curves view opens nested within
// it.
void TestCurvesView::curvesButtonOpensTheViewOfTheInstalledCurves()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "curves.csv", kCurve42);
    CurveSet curves;
    // An empty list of messages means every row of the file was taken.
    QCOMPARE(LoadCurveFile(path, false, curves), QStringList());
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    state->Buffer.SetCurves(curves);

    FakeDialogHost host;
    QStringList shown;
    QStringList row42;
    QString fileText;
    int curvesRows = 0;
    // The host calls this for each dialog it runs. frmCurves is run from inside the click made
    // during frmMeaSet's turn, so the list of shown dialogs records frmMeaSet first and frmCurves
    // second.
    host.onExec = [&](QDialog &dialog) {
        shown << dialog.objectName();
        if (dialog.objectName() == QLatin1String("frmMeaSet")) {
            auto *button = dialog.findChild<QPushButton *>("btnCurves");
            // A missing or disabled button ends the run without frmCurves, so the check of the
            // shown dialogs fails instead of the test hanging.
            if (!button || !button->isEnabled())
                return int(QDialog::Rejected);
            QTest::mouseClick(button, Qt::LeftButton);
            // Rejecting leaves the settings dialog without a change, which is why
            // RunTestConditionsDialog is expected to return false.
            return int(QDialog::Rejected);
        }
        auto *table = dialog.findChild<QTableWidget *>("tblCurves");
        if (table) {
            curvesRows = table->rowCount();
            row42 = rowOf(table, "42");
        }
        if (auto *label = dialog.findChild<QLabel *>("lblFile"))
            fileText = label->text();
        return int(QDialog::Accepted);
    };
    QVERIFY(!RunTestConditionsDialog(host, *state, nullptr));
    QCOMPARE(shown, QStringList({"frmMeaSet", "frmCurves"}));
    // Curves 1 to 52 but curve 51, which no probe uses, and the ten strength materials.
    QCOMPARE(curvesRows, 61);
    // Only the first six columns have fixed texts. The source column is checked by its prefix,
    // because what follows "within " depends on how well the six points fit.
    QCOMPARE(row42.mid(0, 6),
             QStringList({"42", "G", "GC. Iron", "HB", "operator curve", "340-600 HL"}));
    QVERIFY2(row42.value(6).startsWith(path + " line 2: fitted to 6 points within "),
             qPrintable(row42.value(6)));
    // The label shows the path with the platform's separators, so the expected text is converted
    // the same way.
    QCOMPARE(fileText, QStringLiteral("Curve file: %1").arg(QDir::toNativeSeparators(path)));
}

// Curve 42 is installed from text, without a file. Choosing its material and scale in the settings
// dialog must give a setting under which a stored HL reading is shown converted.
void TestCurvesView::scaleChosenForAnInstalledCurveConvertsTheGroup()
{
    CurveSet curves;
    QVERIFY(curves.Install("curves.csv", kCurve42).empty());
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    state->Buffer.SetCurves(curves);
    state->CurSetting.Dev = 4; // probe G

    TfrmMeaSet dialog(state->CurSetting);
    auto *cbMat = dialog.findChild<QComboBox *>("cbMat");
    auto *cbHard = dialog.findChild<QComboBox *>("cbHard");
    cbMat->setCurrentIndex(3); // GC. Iron
    QCOMPARE(cbHard->count(), 2);
    QCOMPARE(cbHard->itemText(1), QStringLiteral("HB"));
    cbHard->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    // The scale code is not the combobox index: HB sits at index 1 but is stored as HS 2.
    QCOMPARE(dialog.setting().HS, uint8_t(2));
    state->CurSetting = dialog.setting();

    // A group taken under these conditions is converted with the installed curve, not in HL.
    TDataGroup groupData;
    TDataGroup *group = &groupData;
    // Values are counted from index 1, so Values[1] is the group's first and only reading.
    group->State = 1;
    group->Count = 1;
    group->Values[1] = 450.0f;
    group->Setting = state->CurSetting;
    state->Buffer.Append(groupData, TGroupOrigin::Live);
    // Groups are put on show by their position in append order, counted from 1.
    state->Buffer.PutOnShow(1);
    QVERIFY(!state->Buffer.ShownGroup().ShownInHL());
    // The buffer must use the same conversion as the curve set itself. The comparison is exact, so
    // any other route to the value would fail.
    QCOMPARE(state->Buffer.ShownGroup().Values[1], curves.Convert(0, 4, 3, 2, 450.0f));
    // 450 HL is one of the file's six points (450 178), so the fitted curve must give close to 178
    // there.
    QVERIFY(qAbs(state->Buffer.ShownGroup().Values[1] - 178.0f) < 2.0f);
}

// With only the built-in curves, curve 42 stays listed by its range with no data, and the label
// names where a curve file would be looked for.
void TestCurvesView::viewWithoutCurveFileSaysWhereItGoes()
{
    TfrmCurves dialog(BuiltInCurves());
    auto *table = dialog.findChild<QTableWidget *>("tblCurves");
    QVERIFY(table);
    QCOMPARE(rowOf(table, "1").mid(0, 6),
             QStringList({"1", "D, DC", "Steel", "HV", "given", "300-890 HL"}));
    // Columns 4 and 5 of curve 42 are its state and its listed range in HL.
    QCOMPARE(rowOf(table, "42").mid(4, 2), QStringList({"no data", "340-600 HL (listed)"}));
    QCOMPARE(rowOf(table, "S0").mid(0, 5),
             QStringList({"S0", "any", "Mild Steel", QString::fromUtf8("σb"), "given"}));
    auto *label = dialog.findChild<QLabel *>("lblFile");
    QVERIFY(label->text().startsWith("No curve file is installed."));
    QVERIFY(label->text().contains(QDir::toNativeSeparators(DefaultCurveFilePath())));
}

// The fake translator returns the texts of the CurveList and CurveFile contexts in capitals. Any
// part that keeps its own case was therefore passed in as an argument and not translated.
void TestCurvesView::curveTextsAreTranslatedWithTheirArgumentsAsGiven()
{
    const CapitalsTranslator capitals({"CurveList", "CurveFile"});
    QTemporaryDir dir;
    const QString path
            = writeFile(dir, "curves.csv",
                        QByteArray(kCurve42) + "D, Steel, HRA, offset, 1\n\x1b[1mF, Steel, HV\n");
    CurveSet curves;
    // The material's name, the file's path and its fields are arguments, not translated.
    QCOMPARE(
            LoadCurveFile(path, false, curves),
            QStringList({path
                                 + " LINE 3: THE INSTRUMENT HAS NO HRA CURVE FOR PROBE D, Steel: A "
                                   "CURVE FILE CANNOT ADD ONE",
                         path + " LINE 4: UNKNOWN PROBE \"\\x1B[1mF\""}));

    TfrmCurves dialog(curves);
    auto *table = dialog.findChild<QTableWidget *>("tblCurves");
    QVERIFY(table);
    const QStringList row42 = rowOf(table, "42");
    QCOMPARE(row42.mid(0, 6),
             QStringList({"42", "G", "GC. Iron", "HB", "OPERATOR CURVE", "340-600 HL"}));
    QVERIFY2(row42.value(6).startsWith(path + " LINE 2: FITTED TO 6 POINTS WITHIN "),
             qPrintable(row42.value(6)));
    // The source text ends with the curve's scale, which is an argument and so keeps its case.
    QVERIFY2(row42.value(6).endsWith(" HB"), qPrintable(row42.value(6)));
    // Columns 4 onward of curve 43 are its state, its listed range and its source, all of them
    // translated.
    QCOMPARE(rowOf(table, "43").mid(4),
             QStringList({"NO DATA", "360-600 HL (LISTED)", "NO PUBLIC DATA"}));
    QCOMPARE(rowOf(table, "S0").mid(0, 7),
             QStringList({"S0", "ANY", "Mild Steel", QString::fromUtf8("σb"), "GIVEN", "350-522 HL",
                          "THE INSTRUMENT'S TABLES"}));
}

// The report's scale line must say where a converted value's curve came from, and it names the
// file by its name only, without the folder.
void TestCurvesView::reportScaleLineNamesTheOperatorCurve()
{
    CurveSet curves;
    QVERIFY(curves.Install("/lab/curves.csv", kCurve42).empty());
    QVERIFY(curves.Install("/lab/curves.csv", "\n\ncurve 3, two-point, 550, 27, 800, 60").empty());
    TDataGroup record;
    record.Count = 1;
    record.Values[1] = 450.0f;
    record.Setting.Dev = 4;
    record.Setting.Mat = 3;
    record.Setting.HS = 2;

    // Builds the report variables with an empty second argument and reads the HS variable's value.
    // It assumes that variable is always present.
    const auto scaleLine = [](const TDataGroup &shown) {
        const ReportVariables v = BuildReportVariables(shown, QString());
        return FindReportVariable(v, "HS")->value;
    };
    // MakeShownGroup converts the record with whatever curve set it is given, so the same record
    // can be shown with and without the file.
    QCOMPARE(scaleLine(MakeShownGroup(record, curves)),
             QStringLiteral("Hardness system: HB (operator curve, curves.csv line 2)"));
    // Without the file, the same group is in HL for want of its curve.
    QCOMPARE(scaleLine(MakeShownGroup(record, BuiltInCurves())),
             QStringLiteral("Hardness system: HL (no HB curve on this PC)"));
    record.Setting.Dev = 0;
    record.Setting.Mat = 0;
    record.Setting.HS = 3;
    record.Values[1] = 600.0f;
    QCOMPARE(scaleLine(MakeShownGroup(record, curves)),
             QStringLiteral("Hardness system: HRC (corrected by the operator, curves.csv line 3)"));
    record.Setting.HS = 1;
    // A scale that no row of the file touched gets no source note at all.
    QCOMPARE(scaleLine(MakeShownGroup(record, curves)), QStringLiteral("Hardness system: HV"));
}

// The readouts of a group converted with an operator curve name that curve, both in curveNote()
// and in the scale label's hint. A group on a built-in curve gets neither.
void TestCurvesView::scaleHintAndNoteNameTheOperatorCurve()
{
    CurveSet curves;
    QVERIFY(curves.Install("/lab/curves.csv", kCurve42).empty());
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    state->Buffer.SetCurves(curves);
    QWidget area;
    area.resize(713, 399);
    // The display is a child of area and is deleted with it.
    auto *display = new GroupDisplay(*state, &area);
    display->ResetReadouts();

    TDataGroup groupData;
    TDataGroup *group = &groupData;
    group->State = 1;
    group->Count = 2;
    group->Values[1] = 450.0f;
    group->Values[2] = 500.0f;
    group->Setting.Dev = 4;
    group->Setting.Mat = 3;
    group->Setting.HS = 2;
    state->Buffer.Append(groupData, TGroupOrigin::Live);
    state->Buffer.PutOnShow(1);
    // Both refresh calls are made before the note and the hint are read, the readouts first and
    // then the setting line.
    display->ShowCurGroup();
    display->ShowSetting(state->Buffer.ShownGroup().Setting);

    QVERIFY(!state->Buffer.ShownGroup().ShownInHL());
    QCOMPARE(state->Buffer.ShownGroup().Values[1], curves.Convert(0, 4, 3, 2, 450.0f));
    const QString note = QStringLiteral("HB curve for probe G, GC. Iron: operator curve, "
                                        "curves.csv line 2");
    QCOMPARE(display->curveNote(), note);
    auto *txtHS = area.findChild<QLabel *>("txtHS");
    QVERIFY(txtHS);
    QCOMPARE(txtHS->text(), QStringLiteral("HB"));
    QCOMPARE(txtHS->toolTip(), QStringLiteral("Display system\n") + note);

    // A group on a built-in curve has neither.
    group->Setting.Dev = 0;
    group->Setting.Mat = 0;
    // The same struct, with its probe and material changed, goes in as the second group and is
    // shown by its position, 2.
    state->Buffer.Append(groupData, TGroupOrigin::Live);
    state->Buffer.PutOnShow(2);
    display->ShowCurGroup();
    display->ShowSetting(state->Buffer.ShownGroup().Setting);
    QCOMPARE(display->curveNote(), QString());
    QCOMPARE(txtHS->toolTip(), QStringLiteral("Display system"));
}

// Rows give the file's bytes, whether the file must exist, and the messages expected, with %1
// filled in later by the test.
void TestCurvesView::curveFileMessagesAreShownOnce_data()
{
    QTest::addColumn<QByteArray>("text"); // empty: no file
    QTest::addColumn<bool>("mustExist");
    QTest::addColumn<QStringList>("messages"); // %1 stands for the file's path
    QTest::newRow("no per-user file") << QByteArray() << false << QStringList();
    QTest::newRow("no file named on the command line")
            << QByteArray() << true
            << QStringList({"%1: no such file; the program's own curves are used"});
    QTest::newRow("a good file") << QByteArray(kCurve42) << false << QStringList();
    QTest::newRow("2 MiB: refused whole")
            << QByteArray(kCurve42) + QByteArray(2 << 20, '\n') << false
            << QStringList({"%1 is larger than 1 MiB (1048576 bytes): no row of it is used"});
    QTest::newRow("two faulty rows")
            << (QByteArray(kCurve42) + "D, Steel, HRA, offset, 1\ncurve 3, offset\n") << false
            << QStringList({"%1 line 3: the instrument has no HRA curve for probe D, Steel: a "
                            "curve file cannot add one",
                            "%1 line 4: an offset needs the value to add, or an HL reading and "
                            "the value it should give"});
    QByteArray faulty = kCurve42;
    QStringList twenty;
    for (int line = 3; line <= 202; ++line) {
        faulty += "F, Steel, HV, offset, 1\n";
        if (twenty.size() < 20)
            twenty << "%1 line " + QString::number(line) + ": unknown probe \"F\"";
    }
    QTest::newRow("200 faulty rows: 20 named")
            << faulty << false << twenty + QStringList {"... and 180 more"};
    QTest::newRow("a line of 5000 characters")
            << QByteArray(kCurve42) + QByteArray(5000, 'x') << false
            << QStringList {"%1 line 3 is too long: a line holds at most 4096 characters"};
}

// Loads each file once, checks the messages and which curves were installed, then checks that the
// messages reach the operator in a single warning box.
void TestCurvesView::curveFileMessagesAreShownOnce()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, mustExist);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    // An empty text stands for a missing file: the path names a file that is never written.
    const QString path
            = text.isEmpty() ? dir.filePath("curves.csv") : writeFile(dir, "curves.csv", text);
    for (QString &m : messages)
        m = m.arg(path);

    CurveSet curves;
    const QStringList told = LoadCurveFile(path, mustExist, curves);
    QCOMPARE(told, messages);
    // The good rows are in use whatever else the file holds, unless it is refused whole.
    QCOMPARE(curves.Curve(42).Installed, !text.isEmpty() && text.size() <= 1024 * 1024);

    FakeDialogHost host;
    ShowCurveFileMessages(host, nullptr, told);
    // Without messages no box may be shown at all.
    if (messages.isEmpty()) {
        QCOMPARE(host.messages.size(), 0);
        return;
    }
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, DialogHost::Icon::Warning);
    QCOMPARE(host.messages[0].caption, QStringLiteral("Conversion curves"));
    QCOMPARE(host.messages[0].text,
             "The curve file could not be used in full:\n\n" + messages.join('\n'));
}

// /dev/zero never reaches an end, so the size limit has to stop the read. Refusing the file whole
// must leave no curve installed.
void TestCurvesView::deviceThatNeverEndsIsRefusedWhole()
{
    CurveSet curves;
    QCOMPARE(LoadCurveFile("/dev/zero", true, curves),
             QStringList {"/dev/zero is larger than 1 MiB (1048576 bytes): no row of it is used"});
    QVERIFY(!curves.AnyInstalled());
}

void TestCurvesView::startUpMessageBoxStaysOnTheScreen_data()
{
    QTest::addColumn<int>("faulty");
    QTest::newRow("3 faulty rows") << 3;
    // A measurement CSV given as the curve file: one faulty row for each of its lines.
    QTest::newRow("200 faulty rows") << 200;
    QTest::newRow("15,000 faulty rows") << 15000;
}

// A measurement export given as the curve file yields one faulty row per line, the header
// included. However many messages there are, the real message box must fit within the screen's
// available area, OK button and all.
void TestCurvesView::startUpMessageBoxStaysOnTheScreen()
{
    QFETCH(int, faulty);
    QTemporaryDir dir;
    QByteArray text = "group,reading,date,probe,direction,material,scale,hl,value,average\n";
    // The header plus faulty - 1 data lines gives faulty lines in all.
    for (int k = 1; k < faulty; ++k)
        text += QByteArray::number(k) + ",1,2026-01-02,D,Down,Steel,HV,500.0,224.1,224.1\n";
    const QString path = writeFile(dir, "groups.csv", text);
    CurveSet curves;
    const QStringList told = LoadCurveFile(path, true, curves);

    // The box as the window shows it, looked at and closed once it is up.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect box;
    QRect ok;
    // A zero-delay timer first fires when an event loop runs, which here is the modal box's own
    // loop inside ShowCurveFileMessages.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no message box is up, box stays invalid and the isValid check below fails.
        if (!shown)
            return;
        box = shown->frameGeometry();
        if (QAbstractButton *button = shown->button(QMessageBox::Ok))
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        shown->accept();
    });
    // Closes the box should the look above have missed it.
    QTimer guard;
    guard.setInterval(2000);
    // Closes any modal widget still open every two seconds, so a missed box cannot block the test
    // for ever.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start();
    DesktopDialogHost host;
    QWidget window;
    window.resize(640, 480);
    window.show();
    ShowCurveFileMessages(host, &window, told);
    QVERIFY(box.isValid());
    QVERIFY2(screen.contains(box),
             qPrintable(QStringLiteral("box %1x%2 at %3,%4 on a screen of %5x%6")
                                .arg(box.width())
                                .arg(box.height())
                                .arg(box.x())
                                .arg(box.y())
                                .arg(screen.width())
                                .arg(screen.height())));
    QVERIFY(screen.contains(ok));
    // Twenty faults named, then how many more.
    QCOMPARE(told.size(), std::min(faulty, 21));
}

// Curve sources must be shown as readable references, never as the identifiers of the reference
// data, in both the cells and their hints.
void TestCurvesView::sourcesGoByTheirNames()
{
    TfrmCurves view(BuiltInCurves());
    auto *table = view.findChild<QTableWidget *>(QStringLiteral("tblCurves"));
    QVERIFY(table);
    QCOMPARE(rowOf(table, QStringLiteral("2")).value(TfrmCurves::ColSource),
             QStringLiteral("fitted to curve 1 by ISO 18265 Table A.1 and ASTM E140 Table 1"));
    // No cell and no hint shows an id of the reference data ("DER_C1_ISO18265A1").
    const QRegularExpression id(QStringLiteral("[A-Z0-9]+_[A-Z0-9_]+"));
    for (int row = 0; row < table->rowCount(); ++row)
        for (int col = 0; col < table->columnCount(); ++col) {
            const QTableWidgetItem *cell = table->item(row, col);
            QVERIFY2(!id.match(cell->text()).hasMatch(), qPrintable(cell->text()));
            QVERIFY2(!id.match(cell->toolTip()).hasMatch(), qPrintable(cell->toolTip()));
        }
}

// QTEST_MAIN creates the application object the widgets need and runs the slots. The moc include
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCurvesView)
#include "tst_curvesview.moc"
