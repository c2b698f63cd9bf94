// SPDX-License-Identifier: GPL-3.0-or-later
#include <LedCheckBox.h>
#include <LimitDialog.h>

#include <MainState.h>
#include <fakes/FakeDialogHost.h>
#include <fakes/ScopedChinese.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Drives the limit dialog TfrmLimit through its child widgets, found by object name, with QTest
// clicks and key presses, and checks what it shows, which limits it accepts and which it hands
// back. Each test builds a state with InitMainState and passes CurrentLimits of it to the dialog,
// together with a FakeDialogHost that records message boxes and can run the dialog through onExec.
// A refused OK shows as the dialog staying visible with one Error message recorded. An accepted OK
// shows as a hidden dialog with the Accepted result and new limits().
const QString kUpperBelowLower = QStringLiteral(
        "The Upper limit can't be smaller than the lower one. Please input again.");

// Every test starts from these defaults: prompt off, upper 3000.0 and lower 0.0, as the first test
// checks.
std::unique_ptr<MainState> freshState()
{
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    return state;
}

// Pixels of the image within a few steps of colour.
int pixelsNear(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts a pixel when the summed absolute difference of its red, green and blue from
            // colour is under 24, with alpha ignored; for example (10,20,30) against (0,20,30)
            // sums to 10 and counts.
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green())
                        + qAbs(c.blue() - colour.blue())
                < 24)
                ++count;
        }
    return count;
}

QLineEdit *field(QDialog &dialog, const char *name)
{
    // Q_ASSERT only acts in debug builds; in a release build a misspelled name would return null
    // here.
    auto *found = dialog.findChild<QLineEdit *>(QLatin1String(name));
    Q_ASSERT(found);
    return found;
}

LedCheckBox *prompt(QDialog &dialog)
{
    // The prompt is the LED checkbox, always looked up under the fixed name chkLimit.
    auto *found = dialog.findChild<LedCheckBox *>(QStringLiteral("chkLimit"));
    Q_ASSERT(found);
    return found;
}

void click(QDialog &dialog, const char *name)
{
    // click is used for chkLimit as well as for btnOK and btnCancel, so the lookup uses the common
    // QAbstractButton type.
    auto *button = dialog.findChild<QAbstractButton *>(QLatin1String(name));
    Q_ASSERT(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types into a field key by key, so its validator has its say.
void type(QLineEdit *edit, const QString &text)
{
    // Clearing first makes the typed text replace the old value, such as the start "3000.0",
    // instead of being appended to it.
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Switches the prompt on, types both limits, then leaves the prompt as asked.
void enter(QDialog &dialog, bool on, const QString &upper, const QString &lower)
{
    // The fields are disabled while the prompt is off and would take no keys, so the prompt is
    // switched on before typing and switched off again only afterwards, when on is false.
    if (!prompt(dialog)->isChecked())
        click(dialog, "chkLimit");
    type(field(dialog, "edtHi"), upper);
    type(field(dialog, "edtLo"), lower);
    if (!on)
        click(dialog, "chkLimit");
}

} // namespace

// QTest runs each private slot as a test; a slot with a _data twin runs once for each row the twin
// adds and reads that row with QFETCH.
class TestLimitDialog : public QObject
{
    Q_OBJECT

private slots:
    void firstOpeningShowsPromptOffFieldsDisabledAndTheStartValues();
    void thePromptSwitchEnablesTheFieldsAndLightsTheLed();
    void okAcceptsOrRefusesTheLimits_data();
    void okAcceptsOrRefusesTheLimits();
    void cancelKeepsEverything();
    void fieldsTakeOnlyNumbers_data();
    void fieldsTakeOnlyNumbers();
    void aFieldWithoutANumberKeepsTheDialogOpen();
    void runLetsTheOperatorCorrectAfterTheError();
    void everyTextFitsBesideItsFieldInAFixedSize();
    void showsAndKeepsTheScaleOfTheLimits_data();
    void showsAndKeepsTheScaleOfTheLimits();
    void bothLimitsAreNamedAlike_data();
    void bothLimitsAreNamedAlike();
    void disabledFieldsLookDisabled();
};

void TestLimitDialog::firstOpeningShowsPromptOffFieldsDisabledAndTheStartValues()
{
    auto state = freshState();
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Overbound Prompt"));
    QCOMPARE(prompt(dialog)->text(), QStringLiteral("Set Prompt"));
    QVERIFY(!prompt(dialog)->isChecked());
    // The LED is dark green (0x80) while the prompt is off and full green (0xFF) while it is on,
    // as the next test checks after a click.
    QCOMPARE(prompt(dialog)->ledColor(), QColor(0x00, 0x80, 0x00));
    QVERIFY(!field(dialog, "edtHi")->isEnabled());
    QVERIFY(!field(dialog, "edtLo")->isEnabled());
    QCOMPARE(field(dialog, "edtHi")->text(), QStringLiteral("3000.0"));
    QCOMPARE(field(dialog, "edtLo")->text(), QStringLiteral("0.0"));
    QVERIFY(field(dialog, "edtHi")->font().bold());
    // The ten-character limit also caps what the operator can type, as the last
    // fieldsTakeOnlyNumbers row shows.
    QCOMPARE(field(dialog, "edtHi")->maxLength(), 10);

    // Stored limits open with their one decimal.
    state->LimitOn = true;
    state->UpperLimit = 812.5f;
    state->LowerLimit = 64.0f;
    // A new dialog is built from the changed state, read again through CurrentLimits.
    TfrmLimit again(host, CurrentLimits(*state));
    QVERIFY(prompt(again)->isChecked());
    QVERIFY(field(again, "edtHi")->isEnabled());
    QCOMPARE(field(again, "edtHi")->text(), QStringLiteral("812.5"));
    QCOMPARE(field(again, "edtLo")->text(), QStringLiteral("64.0"));
}

void TestLimitDialog::thePromptSwitchEnablesTheFieldsAndLightsTheLed()
{
    auto state = freshState();
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));

    click(dialog, "chkLimit");
    QVERIFY(prompt(dialog)->isChecked());
    QCOMPARE(prompt(dialog)->ledColor(), QColor(0x00, 0xFF, 0x00));
    QVERIFY(field(dialog, "edtHi")->isEnabled());
    QVERIFY(field(dialog, "edtLo")->isEnabled());

    // Space on the LED checkbox toggles it like a click, so the keyboard path is checked as well.
    QTest::keyClick(prompt(dialog), Qt::Key_Space);
    QVERIFY(!prompt(dialog)->isChecked());
    QCOMPARE(prompt(dialog)->ledColor(), QColor(0x00, 0x80, 0x00));
    QVERIFY(!field(dialog, "edtHi")->isEnabled());
    QVERIFY(!field(dialog, "edtLo")->isEnabled());
    // No OK has been pressed, so limits() still holds the start value with the prompt off.
    QVERIFY(!dialog.limits().On);
}

void TestLimitDialog::okAcceptsOrRefusesTheLimits_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<float>("storedUpper");
    QTest::addColumn<float>("storedLower");

    // Equal limits are accepted, and 499.9 against 500 is refused, so the refusal needs upper
    // strictly below lower. Refused rows expect the start limits 3000 and 0 to be unchanged.
    QTest::newRow("on, equal limits") << true << "500"
                                      << "500" << true << 500.0f << 500.0f;
    QTest::newRow("on, upper below lower") << true << "400"
                                           << "500" << false << 3000.0f << 0.0f;
    // With the prompt off the order is not checked, and 400 and 500 are stored as typed.
    QTest::newRow("off, upper below lower stored as entered") << false << "400"
                                                              << "500" << true << 400.0f << 500.0f;
    // 12.3 cannot be held exactly in a float, so the stored value is compared against the float
    // literal 12.3f.
    QTest::newRow("on, one decimal, rounded to single precision")
            << true << "1234.5"
            << "12.3" << true << 1234.5f << 12.3f;
    QTest::newRow("on, upper a tenth below lower") << true << "499.9"
                                                   << "500" << false << 3000.0f << 0.0f;
    QTest::newRow("on, negative lower") << true << "30"
                                        << "-5.5" << true << 30.0f << -5.5f;
}

void TestLimitDialog::okAcceptsOrRefusesTheLimits()
{
    QFETCH(bool, on);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QFETCH(bool, accepted);
    QFETCH(float, storedUpper);
    QFETCH(float, storedLower);

    auto state = freshState();
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));
    dialog.show();
    enter(dialog, on, upper, lower);
    click(dialog, "btnOK");

    // A visible dialog after OK means the entry was refused.
    QCOMPARE(dialog.isVisible(), !accepted);
    // On is stored only when OK succeeded with the prompt on; the off row keeps its values with On
    // false.
    QCOMPARE(dialog.limits().On, accepted && on);
    QCOMPARE(dialog.limits().Upper, storedUpper);
    QCOMPARE(dialog.limits().Lower, storedLower);
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(host.messages.isEmpty());
    } else {
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(host.messages[0].icon, DialogHost::Icon::Error);
        QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
        // The refusal text has to match kUpperBelowLower word for word.
        QCOMPARE(host.messages[0].text, kUpperBelowLower);
        // The entries stay for the operator to correct.
        QCOMPARE(field(dialog, "edtHi")->text(), upper);
        QCOMPARE(field(dialog, "edtLo")->text(), lower);
    }
}

void TestLimitDialog::cancelKeepsEverything()
{
    auto state = freshState();
    state->LimitOn = true;
    state->UpperLimit = 800.0f;
    state->LowerLimit = 200.0f;
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));
    dialog.show();
    type(field(dialog, "edtHi"), "100");
    type(field(dialog, "edtLo"), "50");
    // The prompt is switched off as well, so Cancel has to discard a toggle as well as typed
    // values.
    click(dialog, "chkLimit");

    click(dialog, "btnCancel");

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The limits keep the values the dialog was built with: On true, 800 and 200.
    QCOMPARE(dialog.limits().On, true);
    QCOMPARE(dialog.limits().Upper, 800.0f);
    QCOMPARE(dialog.limits().Lower, 200.0f);
    QVERIFY(host.messages.isEmpty());
}

void TestLimitDialog::fieldsTakeOnlyNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");

    // Each key the validator refuses is dropped and the rest are kept; "12a.3b" loses a and b and
    // becomes "12.3".
    QTest::newRow("letters refused") << "12a.3b"
                                     << "12.3";
    // Only one digit is taken after the point, so the 4 of "12.34" is dropped.
    QTest::newRow("a second decimal refused") << "12.34"
                                              << "12.3";
    QTest::newRow("comma refused") << "1,000"
                                   << "1000";
    QTest::newRow("exponent refused") << "5e2"
                                      << "52";
    // The eleventh character is cut by the field's maxLength of 10.
    QTest::newRow("at most ten characters") << "12345678901"
                                            << "1234567890";
}

void TestLimitDialog::fieldsTakeOnlyNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);

    auto state = freshState();
    // LimitOn makes the fields enabled when the dialog opens, so they take keys.
    state->LimitOn = true;
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));
    type(field(dialog, "edtHi"), typed);
    QCOMPARE(field(dialog, "edtHi")->text(), held);
}

void TestLimitDialog::aFieldWithoutANumberKeepsTheDialogOpen()
{
    auto state = freshState();
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));
    dialog.show();
    // A lone minus sign is taken by the field as typed but is no number.
    enter(dialog, true, "-", "10");

    click(dialog, "btnOK");

    // OK with no number neither closes the dialog nor shows a message, and limits() keeps the
    // start values.
    QVERIFY(dialog.isVisible());
    QVERIFY(host.messages.isEmpty());
    QCOMPARE(dialog.limits().On, false);
    QCOMPARE(dialog.limits().Upper, 3000.0f);
    QCOMPARE(dialog.limits().Lower, 0.0f);
}

void TestLimitDialog::runLetsTheOperatorCorrectAfterTheError()
{
    auto state = freshState();
    FakeDialogHost host;
    bool stayedOpen = false;
    // onExec plays the operator in place of a modal run: a first OK with 400 under 500 is refused,
    // then only the upper limit is retyped, and the dialog result is returned.
    host.onExec = [&stayedOpen](QDialog &dialog) {
        dialog.show();
        enter(dialog, true, "400", "500");
        click(dialog, "btnOK");
        stayedOpen = dialog.isVisible();
        // Only the upper field is retyped; the lower keeps 500 from the first attempt, so 600 over
        // 500 is accepted.
        type(field(dialog, "edtHi"), "600");
        click(dialog, "btnOK");
        return dialog.result();
    };
    // RunLimitDialog gives the chosen limits, or no value when the dialog is cancelled, as the
    // scale test checks.
    const std::optional<TLimits> chosen = RunLimitDialog(host, CurrentLimits(*state), nullptr);

    QVERIFY(stayedOpen);
    // The error box was shown once, for the refused first OK only.
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].text, kUpperBelowLower);
    QVERIFY(chosen);
    QCOMPARE(chosen->On, true);
    QCOMPARE(chosen->Upper, 600.0f);
    QCOMPARE(chosen->Lower, 500.0f);
}

void TestLimitDialog::everyTextFitsBesideItsFieldInAFixedSize()
{
    auto state = freshState();
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));

    const QList<std::pair<const char *, const char *>> beside {{"Label1", "edtHi"},
                                                               {"Label2", "edtLo"}};
    for (const auto &[labelName, fieldName] : beside) {
        const auto *label = dialog.findChild<QLabel *>(QLatin1String(labelName));
        // The right edge of each label's preferred width, x plus sizeHint width, must lie strictly
        // left of its field, so no text is clipped or covered. The label name is the failure
        // message.
        QVERIFY2(label->x() + label->sizeHint().width() < field(dialog, fieldName)->x(), labelName);
    }
    QVERIFY(prompt(dialog)->sizeHint().width() <= prompt(dialog)->width());
    // Equal minimum and maximum sizes make the dialog fixed in size; 322 then requires it to be at
    // least 182 by 157.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.width() >= 182 && dialog.height() >= 157);
}

void TestLimitDialog::showsAndKeepsTheScaleOfTheLimits_data()
{
    // The scale the limits are in, the scale the window sets them in (that of the group on
    // show), what the dialog says, and the scale OK keeps them in. Scale codes: HL 0, HB 2,
    // HRC 3, tensile strength 7; -1 for none.
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("setIn");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("kept");
    QTest::newRow("same scale") << 3 << 3 << "Scale: HRC" << true << 3;
    QTest::newRow("a group of another scale on show")
            << 3 << 2 << "Scale: HB (was HRC)" << true << 2;
    // Cancel keeps the held scale 3 even though HB was shown.
    QTest::newRow("cancelled") << 3 << 2 << "Scale: HB (was HRC)" << false << 3;
    QTest::newRow("first limits, HL group") << -1 << 0 << "Scale: HL" << true << 0;
    QTest::newRow("tensile strength") << -1 << 7 << "Scale: σb" << true << 7;
    QTest::newRow("no scale yet, nothing on show") << -1 << -1 << "Scale: none" << true << -1;
}

void TestLimitDialog::showsAndKeepsTheScaleOfTheLimits()
{
    QFETCH(int, held);
    QFETCH(int, setIn);
    QFETCH(QString, shown);
    QFETCH(bool, ok);
    QFETCH(int, kept);
    FakeDialogHost host;
    // Only the scale should differ afterwards; the limits 50 and 40 must come back unchanged.
    const TLimits start {true, 50.0f, 40.0f, held};
    QString said;
    host.onExec = [&](QDialog &dialog) {
        const auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblScale"));
        said = label->text();
        // Whole, below the fields and above the buttons, inside the dialog.
        const QWidget *low = field(dialog, "edtLo");
        const QWidget *okButton = dialog.findChild<QWidget *>(QStringLiteral("btnOK"));
        // Marking the text makes the QCOMPARE fail with the reason when the label is clipped,
        // starts above the lower field's bottom, reaches below the OK button's top or runs past
        // the right edge.
        if (label->sizeHint().width() > label->width() || label->y() < low->geometry().bottom()
            || label->geometry().bottom() > okButton->y()
            || label->geometry().right() >= dialog.width())
            said += QStringLiteral(" (does not fit)");
        click(dialog, ok ? "btnOK" : "btnCancel");
        return dialog.result();
    };
    // This overload also takes the scale of the group on show, here setIn.
    const std::optional<TLimits> chosen = RunLimitDialog(host, start, setIn, nullptr);
    QCOMPARE(said, shown);
    QCOMPARE(chosen.has_value(), ok);
    // A cancelled run yields no value, so the start limits stand in for the comparison, and the
    // kept scale must then be the held one.
    const TLimits after = chosen.value_or(start);
    QCOMPARE(after.Scale, kept);
    QCOMPARE(after.Upper, 50.0f);
    QCOMPARE(after.Lower, 40.0f);
}

// QTEST_MAIN expands to a main that creates the application and runs every private slot declared
// in TestLimitDialog. The slots defined below it are still run, since all are declared in the
// class.
QTEST_MAIN(TestLimitDialog)
void TestLimitDialog::bothLimitsAreNamedAlike_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("English") << false << "Upper limit:"
                             << "Lower limit:";
    // The Chinese labels end in a full-width colon, "上限：" and "下限：".
    QTest::newRow("Chinese") << true << QString::fromUtf8("上限：") << QString::fromUtf8("下限：");
}

void TestLimitDialog::bothLimitsAreNamedAlike()
{
    QFETCH(bool, chinese);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    // The language switch lasts for the scope of the test; ready() must hold before the labels are
    // read.
    const ScopedChinese language(chinese);
    QVERIFY(language.ready());
    auto state = freshState();
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label1"))->text(), upper);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label2"))->text(), lower);
}

void TestLimitDialog::disabledFieldsLookDisabled()
{
    auto state = freshState();
    FakeDialogHost host;
    TfrmLimit dialog(host, CurrentLimits(*state));
    dialog.show();
    // Waiting until the window is exposed lets grab() render the field with its real style and
    // palette.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The prompt is off: the fields take nothing, and show it.
    for (const char *name : {"edtHi", "edtLo"}) {
        QLineEdit *edit = field(dialog, name);
        QVERIFY(!edit->isEnabled());
        const QImage off = edit->grab().toImage();
        // The active Highlight colour is what this test looks for as the colour of the figures in
        // an editable field.
        const QColor figures = edit->palette().color(QPalette::Active, QPalette::Highlight);
        // No figure in the colour of an editable one, and the face of the window, not that of
        // a field that takes input.
        QVERIFY2(pixelsNear(off, figures) == 0, name);
        // The pixel 6 px in from the right edge, at half height, lies clear of the text and gives
        // the face colour of the field.
        const QColor face = off.pixelColor(off.width() - 6, off.height() / 2);
        QCOMPARE(face, dialog.palette().color(QPalette::Disabled, QPalette::Window));
        // Switched on, the same field draws its figures and its white face again.
        edit->setEnabled(true);
        const QImage on = edit->grab().toImage();
        QVERIFY2(pixelsNear(on, figures) > 0, name);
        // Enabled, the same pixel has to differ from the disabled window face.
        QVERIFY(on.pixelColor(on.width() - 6, on.height() / 2) != face);
        // The field is disabled again so the check of the next field starts from the same state.
        edit->setEnabled(false);
    }
}

#include "tst_limitdialog.moc"
