// SPDX-License-Identifier: GPL-3.0-or-later
#include <MeaSetDialog.h>

#include <MainState.h>
#include <fakes/FakeDialogHost.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Scale names as the operator reads them; σb is the tensile strength entry.
const QString kSigmaB = QString::fromUtf8("σb");
// Materials in the order the material list shows them in hardness mode. A stored Mat code is the
// index into this list, so Mat 5 selects "Cast Alumin" and Mat 2 selects "STAIN. Steel".
const QStringList kHardnessMaterials {
        "Steel",       "CWT. Steel",  "STAIN. Steel", "GC. Iron", "NC. Iron",
        "Cast Alumin", "Copper-Zinc", "Copper-Alum",  "Copper",   ""};
// Materials the material list shows in strength mode, again indexed by Mat. Mat 6 selects
// "Cr-Ni-Mo" and Mat 9 selects "STAIN. Steel", as the mode tests below expect.
const QStringList kStrengthMaterials {"Mild Steel", "High-Carbon", "Cr",       "Cr-V",
                                      "Cr-Ni",      "Cr-Mo",       "Cr-Ni-Mo", "Cr-Mn-Si",
                                      "SS. Steel",  "STAIN. Steel"};
// Scales offered for probe code 0 with material 0, which is also what the dialog shows after a
// switch back to hardness resets both the probe-independent material choice and the scale choice
// to their first entries.
const QStringList kProbeDSteelScales {"HL", "HV", "HB", "HRC", "HS", "HRB"};

// Each test gets its own heap-allocated state run through InitMainState, so all tests start from
// the same defaults and overwrite only the fields they vary.
std::unique_ptr<MainState> freshState()
{
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    return state;
}

// Collects the entry texts in display order so a whole list can be checked with one QCOMPARE
// against an expected QStringList.
QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Copies ScaleMap into a QList for comparison. ScaleMap maps a position in the scale list to the
// scale code that OK stores; for example, probe E has code 6 at position 5, and unused positions
// read 0.
QList<int> scaleMap(const TfrmMeaSet &dialog)
{
    return QList<int>(dialog.ScaleMap.begin(), dialog.ScaleMap.end());
}

// Finds a combo box by object name. Q_ASSERT halts debug builds on a misspelt name instead of
// letting a null pointer reach a later dereference; release builds drop the check.
QComboBox *list(QDialog &dialog, const char *name)
{
    auto *found = dialog.findChild<QComboBox *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

// Looks the control up as QAbstractButton so push buttons and radio buttons both work.
// QTest::mouseClick sends a real press and release, so the clicked signal and the dialog's accept,
// reject or mode-change handling run as they would for the operator.
void click(QDialog &dialog, const char *name)
{
    auto *button = dialog.findChild<QAbstractButton *>(QLatin1String(name));
    Q_ASSERT(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestMeaSetDialog : public QObject
{
    Q_OBJECT

private slots:
    void offersHlAndTheScalesWithACurve_data();
    void offersHlAndTheScalesWithACurve();
    void choosingHraWithProbeEStoresScaleCodeSixAtPositionFive();
    void choosingAnotherMaterialRefillsTheScales();
    void switchingToIntensityOffersOnlyTheStrengthEntry();
    void switchingBackToHardnessRebuildsBothListsAtTheirFirstEntry();
    void opensAtTheStoredChoices();
    void correctsNumZeroToOneEvenWhenCancelled();
    void escapeChangesNothing();
    void aCodeOutsideItsListSelectsTheFirstEntry_data();
    void aCodeOutsideItsListSelectsTheFirstEntry();
    void runReturnsAcceptedOnlyAfterOk();
    void everyTextFitsBesideItsControlInAFixedSize();
};

// Each row gives a probe code and a material code, the scale texts expected in the list, and all
// eight ScaleMap entries. Probe codes 7 and 255 are outside the probe table, so only HL is offered
// and the whole map is zero.
void TestMeaSetDialog::offersHlAndTheScalesWithACurve_data()
{
    QTest::addColumn<int>("dev");
    QTest::addColumn<int>("mat");
    QTest::addColumn<QStringList>("scales");
    QTest::addColumn<QList<int>>("map");

    QTest::newRow("probe D, Steel: no HRA")
            << 0 << 0 << kProbeDSteelScales << QList<int> {0, 1, 2, 3, 4, 5, 0, 0};
    QTest::newRow("probe E, Steel: HRA, no HRB")
            << 6 << 0 << QStringList {"HL", "HV", "HB", "HRC", "HS", "HRA"}
            << QList<int> {0, 1, 2, 3, 4, 6, 0, 0};
    QTest::newRow("probe DC, material 9")
            << 1 << 9 << QStringList {"HL", "HB"} << QList<int> {0, 2, 0, 0, 0, 0, 0, 0};
    QTest::newRow("probe G, GC. Iron, curve listed but not held on this PC")
            << 4 << 3 << QStringList {"HL", "HB"} << QList<int> {0, 2, 0, 0, 0, 0, 0, 0};
    QTest::newRow("probe D+15, STAIN. Steel: no curve")
            << 2 << 2 << QStringList {"HL"} << QList<int> {0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("probe code 7 lies beyond the table")
            << 7 << 0 << QStringList {"HL"} << QList<int> {0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("probe code 255")
            << 255 << 9 << QStringList {"HL"} << QList<int> {0, 0, 0, 0, 0, 0, 0, 0};
}

// The scale list is filled during construction, so no exec is needed. In every row the material
// list shows the stored Mat, the scale list starts at position 0, and it stays enabled because the
// mode is hardness.
void TestMeaSetDialog::offersHlAndTheScalesWithACurve()
{
    QFETCH(int, dev);
    QFETCH(int, mat);
    QFETCH(QStringList, scales);
    QFETCH(QList<int>, map);

    auto state = freshState();
    state->CurSetting.Dev = uint8_t(dev);
    state->CurSetting.Mat = uint8_t(mat);
    TfrmMeaSet dialog(state->CurSetting);

    QCOMPARE(list(dialog, "cbMat")->currentIndex(), mat);
    QCOMPARE(items(list(dialog, "cbHard")), scales);
    QCOMPARE(scaleMap(dialog), map);
    QCOMPARE(list(dialog, "cbHard")->currentIndex(), 0);
    QVERIFY(list(dialog, "cbHard")->isEnabled());
}

// With probe E, position 5 shows HRA. OK stores both the scale code taken from ScaleMap[5] (6) and
// the list position (5), while Mode, Mat and Dev keep the values the dialog opened with.
void TestMeaSetDialog::choosingHraWithProbeEStoresScaleCodeSixAtPositionFive()
{
    auto state = freshState();
    state->CurSetting.Dev = 6;
    TfrmMeaSet dialog(state->CurSetting);

    list(dialog, "cbHard")->setCurrentIndex(5);
    QCOMPARE(list(dialog, "cbHard")->currentText(), QStringLiteral("HRA"));
    click(dialog, "btnOK");

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.setting().HS, uint8_t(6));
    QCOMPARE(dialog.setting().HSIndex, uint8_t(5));
    QCOMPARE(dialog.setting().Mode, uint8_t(0));
    QCOMPARE(dialog.setting().Mat, uint8_t(0));
    QCOMPARE(dialog.setting().Dev, uint8_t(6));
}

// The stored HSIndex 4 is honoured at opening. A later material change rebuilds the scale list and
// drops back to position 0.
void TestMeaSetDialog::choosingAnotherMaterialRefillsTheScales()
{
    auto state = freshState();
    state->CurSetting.HSIndex = 4;
    TfrmMeaSet dialog(state->CurSetting);
    QCOMPARE(list(dialog, "cbHard")->currentIndex(), 4);

    // The program setting the selection fires the change event just as the operator does.
    list(dialog, "cbMat")->setCurrentIndex(5); // Cast Alumin
    QCOMPARE(items(list(dialog, "cbHard")), (QStringList {"HL", "HB", "HRB"}));
    QCOMPARE(scaleMap(dialog), (QList<int> {0, 2, 5, 0, 0, 0, 0, 0}));
    QCOMPARE(list(dialog, "cbHard")->currentIndex(), 0);

    // Cast Alumin offers HL, HB and HRB mapped to 0, 2 and 5, so choosing position 2 stores HS 5
    // with HSIndex 2.
    list(dialog, "cbHard")->setCurrentIndex(2);
    click(dialog, "btnOK");
    QCOMPARE(dialog.setting().Mat, uint8_t(5));
    QCOMPARE(dialog.setting().HS, uint8_t(5));
    QCOMPARE(dialog.setting().HSIndex, uint8_t(2));
}

// Switching to strength mode swaps in the strength materials at index 0 and offers only σb, mapped
// to code 7, with the scale list disabled. On OK, the stored Mat 4, HS 2 and HSIndex 1 are
// replaced by 0, 7 and 0, with Mode 1.
void TestMeaSetDialog::switchingToIntensityOffersOnlyTheStrengthEntry()
{
    auto state = freshState();
    state->CurSetting.Mat = 4;
    state->CurSetting.HS = 2;
    state->CurSetting.HSIndex = 1;
    TfrmMeaSet dialog(state->CurSetting);

    click(dialog, "rbIntensity");

    QCOMPARE(items(list(dialog, "cbMat")), kStrengthMaterials);
    QCOMPARE(list(dialog, "cbMat")->currentIndex(), 0);
    QCOMPARE(items(list(dialog, "cbHard")), QStringList {kSigmaB});
    QCOMPARE(scaleMap(dialog), (QList<int> {7, 0, 0, 0, 0, 0, 0, 0}));
    QVERIFY(!list(dialog, "cbHard")->isEnabled());

    click(dialog, "btnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.setting().Mode, uint8_t(1));
    QCOMPARE(dialog.setting().Mat, uint8_t(0));
    QCOMPARE(dialog.setting().HS, uint8_t(7));
    QCOMPARE(dialog.setting().HSIndex, uint8_t(0));
}

// This state opens in strength mode at Cr-Ni-Mo. Clicking rbHardness refills both lists and
// selects their first entries, so OK stores Mode, Mat and HS as 0.
void TestMeaSetDialog::switchingBackToHardnessRebuildsBothListsAtTheirFirstEntry()
{
    auto state = freshState();
    state->CurSetting.Mode = 1;
    state->CurSetting.Mat = 6;
    state->CurSetting.HS = 7;
    TfrmMeaSet dialog(state->CurSetting);
    QCOMPARE(list(dialog, "cbMat")->currentText(), QStringLiteral("Cr-Ni-Mo"));

    click(dialog, "rbHardness");

    QCOMPARE(items(list(dialog, "cbMat")), kHardnessMaterials);
    QCOMPARE(list(dialog, "cbMat")->currentIndex(), 0);
    QCOMPARE(items(list(dialog, "cbHard")), kProbeDSteelScales);
    QCOMPARE(list(dialog, "cbHard")->currentIndex(), 0);
    QVERIFY(list(dialog, "cbHard")->isEnabled());

    click(dialog, "btnOK");
    QCOMPARE(dialog.setting().Mode, uint8_t(0));
    QCOMPARE(dialog.setting().Mat, uint8_t(0));
    QCOMPARE(dialog.setting().HS, uint8_t(0));
}

// Dir 4 is the fifth of the six directions, "Up". The impact list has 32 entries, and Num 10
// appears as the text "10".
void TestMeaSetDialog::opensAtTheStoredChoices()
{
    auto state = freshState();
    state->CurSetting.Dir = 4;
    state->CurSetting.Num = 10;
    state->CurSetting.Mat = 2;     // STAIN. Steel: HL, HV, HB, HRB
    state->CurSetting.HSIndex = 3; // HRB, found only once the scales fit the stored material
    TfrmMeaSet dialog(state->CurSetting);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Test conditions"));
    QVERIFY(dialog.findChild<QRadioButton *>("rbHardness")->isChecked());
    QCOMPARE(items(list(dialog, "cbDir")),
             (QStringList {"Down", QString::fromUtf8("45°Down"), "Horizon",
                           QString::fromUtf8("45°Up"), "Up", "Auto"}));
    QCOMPARE(list(dialog, "cbDir")->currentText(), QStringLiteral("Up"));
    QCOMPARE(list(dialog, "cbNum")->count(), 32);
    QCOMPARE(list(dialog, "cbNum")->currentText(), QStringLiteral("10"));
    QCOMPARE(list(dialog, "cbMat")->currentText(), QStringLiteral("STAIN. Steel"));
    QCOMPARE(list(dialog, "cbHard")->currentText(), QStringLiteral("HRB"));

    // Strength mode opens at the stored strength material.
    auto strength = freshState();
    strength->CurSetting.Mode = 1;
    strength->CurSetting.Mat = 9;
    TfrmMeaSet strengthDialog(strength->CurSetting);
    QVERIFY(strengthDialog.findChild<QRadioButton *>("rbIntensity")->isChecked());
    QCOMPARE(list(strengthDialog, "cbMat")->currentText(), QStringLiteral("STAIN. Steel"));
    QCOMPARE(items(list(strengthDialog, "cbHard")), QStringList {kSigmaB});
}

// The host's exec edits the impact count and the material, then cancels. The run therefore yields
// no setting, and those edits are lost.
void TestMeaSetDialog::correctsNumZeroToOneEvenWhenCancelled()
{
    auto state = freshState();
    state->CurSetting.Num = 0;
    state->CurSetting.Dir = 2;
    state->CurSetting.HS = 3;
    TTestSetting expected = state->CurSetting;
    expected.Num = 1;

    FakeDialogHost host;
    host.onExec = [](QDialog &dialog) {
        list(dialog, "cbNum")->setCurrentIndex(31);
        list(dialog, "cbMat")->setCurrentIndex(3);
        click(dialog, "btnCancel");
        return dialog.result();
    };
    // Even on cancel, the stored state changes in one respect: Num 0 is written back as 1. This is
    // checked by comparing against a copy that differs only in Num.
    QVERIFY(!RunTestConditionsDialog(host, *state, nullptr));
    QVERIFY(state->CurSetting == expected);

    // Opening directly with Num 0 shows "1", the first entry, without any run.
    state->CurSetting.Num = 0;
    TfrmMeaSet dialog(state->CurSetting);
    QCOMPARE(list(dialog, "cbNum")->currentText(), QStringLiteral("1"));
}

// The dialog must be shown for the key press to reach it and for the visibility check to mean
// anything. Escape rejects and hides the dialog, and setting() still equals the opening values
// despite the direction and mode edits, so those edits reach setting() only through OK.
void TestMeaSetDialog::escapeChangesNothing()
{
    auto state = freshState();
    state->CurSetting.Dev = 6;
    state->CurSetting.Dir = 1;
    const TTestSetting before = state->CurSetting;
    TfrmMeaSet dialog(state->CurSetting);
    dialog.show();
    list(dialog, "cbDir")->setCurrentIndex(5);
    dialog.findChild<QRadioButton *>("rbIntensity")->click();

    QTest::keyClick(&dialog, Qt::Key_Escape);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.setting() == before);
}

// Rows give the field name, an out-of-range code, the probe code, the list that field drives, the
// text expected there, and the value OK should store. For Num the first entry is "1", so 33 is
// stored as 1, not 0. Mode 2 opens in hardness mode, so the material list shows "Steel".
void TestMeaSetDialog::aCodeOutsideItsListSelectsTheFirstEntry_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("dev");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");

    QTest::newRow("direction 6") << "Dir" << 6 << 0 << "cbDir"
                                 << "Down" << 0;
    QTest::newRow("direction 255") << "Dir" << 255 << 0 << "cbDir"
                                   << "Down" << 0;
    QTest::newRow("33 impacts") << "Num" << 33 << 0 << "cbNum"
                                << "1" << 1;
    QTest::newRow("material 10") << "Mat" << 10 << 0 << "cbMat"
                                 << "Steel" << 0;
    QTest::newRow("scale position 6 of 6") << "HSIndex" << 6 << 0 << "cbHard"
                                           << "HL" << 0;
    // HRA at position 5 was chosen with probe E; probe D+15 offers only five scales.
    QTest::newRow("scale position 5 after a probe change") << "HSIndex" << 5 << 2 << "cbHard"
                                                           << "HL" << 0;
    QTest::newRow("mode 2") << "Mode" << 2 << 0 << "cbMat"
                            << "Steel" << 0;
}

void TestMeaSetDialog::aCodeOutsideItsListSelectsTheFirstEntry()
{
    QFETCH(QString, field);
    QFETCH(int, code);
    QFETCH(int, dev);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(int, stored);

    auto state = freshState();
    TTestSetting &setting = state->CurSetting;
    setting.Dev = uint8_t(dev);
    // The field name selects which uint8_t to overwrite, and any name not matched falls through to
    // Mode.
    uint8_t *target = field == "Dir"       ? &setting.Dir
                      : field == "Num"     ? &setting.Num
                      : field == "Mat"     ? &setting.Mat
                      : field == "HSIndex" ? &setting.HSIndex
                                           : &setting.Mode;
    *target = uint8_t(code);

    TfrmMeaSet dialog(state->CurSetting);
    QCOMPARE(list(dialog, control.toLatin1().constData())->currentIndex(), 0);
    QCOMPARE(list(dialog, control.toLatin1().constData())->currentText(), shown);

    click(dialog, "btnOK");
    const TTestSetting &chosen = dialog.setting();
    const uint8_t chosenField = field == "Dir"       ? chosen.Dir
                                : field == "Num"     ? chosen.Num
                                : field == "Mat"     ? chosen.Mat
                                : field == "HSIndex" ? chosen.HSIndex
                                                     : chosen.Mode;
    QCOMPARE(int(chosenField), stored);
    // HS is 0 in every row because with probe codes 0 and 2 the first scale is HL, whose ScaleMap
    // entry is 0.
    QCOMPARE(chosen.HS, uint8_t(0));
}

// Time is not shown in the dialog, yet it must come back unchanged, as must Dev 3.
void TestMeaSetDialog::runReturnsAcceptedOnlyAfterOk()
{
    auto state = freshState();
    state->CurSetting.Dev = 3; // C
    state->CurSetting.Time = 45000.5;

    FakeDialogHost host;
    host.onExec = [](QDialog &dialog) {
        list(dialog, "cbDir")->setCurrentIndex(2);
        // Index 19 in the impact list stores Num 20. Position 2 for CWT. Steel is HRC, so HS
        // becomes 3 and HSIndex 2.
        list(dialog, "cbNum")->setCurrentIndex(19);
        list(dialog, "cbMat")->setCurrentIndex(1); // CWT. Steel: HL, HV, HRC
        list(dialog, "cbHard")->setCurrentIndex(2);
        click(dialog, "btnOK");
        return dialog.result();
    };
    const std::optional<TTestSetting> chosen = RunTestConditionsDialog(host, *state, nullptr);
    QVERIFY(chosen);

    TTestSetting expected;
    expected.Dev = 3;
    expected.Dir = 2;
    expected.Num = 20;
    expected.Mode = 0;
    expected.Mat = 1;
    expected.HS = 3;
    expected.HSIndex = 2;
    expected.Time = 45000.5;
    QVERIFY(*chosen == expected);
    // The dialog stores nothing itself: the caller does.
    QCOMPARE(state->CurSetting.Dir, uint8_t(0));
}

// Each label must end left of its combo at its preferred width, and each radio button must be at
// least as wide as its preferred width. Equal minimum and maximum sizes mean the dialog cannot be
// resized, and it must be no smaller than 357 by 179.
void TestMeaSetDialog::everyTextFitsBesideItsControlInAFixedSize()
{
    auto state = freshState();
    TfrmMeaSet dialog(state->CurSetting);

    const QList<std::pair<const char *, const char *>> beside {
            {"Label4", "cbDir"}, {"Label2", "cbNum"}, {"Label3", "cbMat"}, {"Label1", "cbHard"}};
    for (const auto &[labelName, listName] : beside) {
        const auto *label = dialog.findChild<QLabel *>(QLatin1String(labelName));
        QVERIFY2(label->x() + label->sizeHint().width() < list(dialog, listName)->x(), labelName);
    }
    for (const char *name : {"rbHardness", "rbIntensity"}) {
        const auto *radio = dialog.findChild<QRadioButton *>(QLatin1String(name));
        QVERIFY2(radio->sizeHint().width() <= radio->width(), name);
    }
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 357 && dialog.height() >= 179);
}

// QTEST_MAIN supplies main with an application object. The moc include is needed because this
// Q_OBJECT class is declared in the .cpp file, not in a header.
QTEST_MAIN(TestMeaSetDialog)
#include "tst_measetdialog.moc"
