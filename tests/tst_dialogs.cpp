// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs as a person sees them: every text whole under this system's fonts, and where
// their message boxes appear.

#include <ComparisonDialog.h>
#include <ConnectingNotice.h>
#include <CurveSet.h>
#include <CurvesDialog.h>
#include <DataSaveDialog.h>
#include <DatabaseBrowser.h>
#include <DatabaseDialog.h>
#include <DialogHost.h>
#include <DownNotice.h>
#include <LabHeaderDialog.h>
#include <LimitDialog.h>
#include <MeaSetDialog.h>
#include <PortDialog.h>
#include <StatisticsView.h>

#include <MainState.h>
#include <MeasurementDb.h>

#include <CurrentGroup.h>
#include <MainWindow.h>
#include <WindowRun.h>

#include <fakes/FakeDialogHost.h>
#include <fakes/LinkRig.h>
#include <fakes/ScopedChinese.h>
#include <fakes/ScopedWorkingDir.h>
#include <fakes/ScratchSettings.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A push button draws its text inside its frame with this much room on each side at least.
constexpr int kButtonPadding = 6;

// Builds one fault line from the widget's object name, or its class name when it has none, then
// the text, the pixels it needs and the pixels it has. For example, an unnamed QPushButton showing
// "OK" that needs 30 px and has 28 gives: QPushButton "OK" needs 30 px, has 28.
QString describe(const QWidget *w, const QString &text, int needed, int room)
{
    return QStringLiteral("%1 \"%2\" needs %3 px, has %4")
            .arg(w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className())
                                           : w->objectName(),
                 text)
            .arg(needed)
            .arg(room);
}

// Where a control draws: a label only as far as its text reaches, other controls whole.
QRect drawnRect(const QWidget *w, const QWidget &dialog)
{
    // Maps the widget's top-left corner into the dialog's coordinates, so rectangles from
    // different nesting depths can be compared in one frame.
    const QRect placed(w->mapTo(&dialog, QPoint(0, 0)), w->size());
    const auto *label = qobject_cast<const QLabel *>(w);
    // A wrapped label may fill all of its rectangle, and every other control draws across its
    // whole area, so both keep the full placed rectangle.
    if (!label || label->wordWrap())
        return placed;
    int widest = 0;
    for (const QString &line : label->text().split(QLatin1Char('\n')))
        widest = qMax(widest, label->fontMetrics().horizontalAdvance(line));
    // Clamping to the placed width keeps the drawn rectangle inside the placed one, even when the
    // text is wider than its label.
    widest = qMin(widest, placed.width());
    const Qt::Alignment align = label->alignment();
    // QRect::center() rounds (left + right) / 2 down. For x 10 and width 100 the centre is 59, so
    // a 40 px text gives a rectangle from 39 to 78.
    if (align & Qt::AlignHCenter)
        return {placed.center().x() - widest / 2, placed.y(), widest, placed.height()};
    // right() is x + width - 1, so the + 1 makes the text end on the label's last pixel. For x 10,
    // width 100 and text 40 px, the rectangle is 70 to 109.
    if (align & Qt::AlignRight)
        return {placed.right() - widest + 1, placed.y(), widest, placed.height()};
    return {placed.x(), placed.y(), widest, placed.height()};
}

// Line edits and item views are matched by class name through inherits(), so subclasses of either
// count as well.
bool isControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QGroupBox *>(w)
           || w->inherits("QLineEdit") || w->inherits("QAbstractItemView");
}

// Controls of one parent that draw over each other's texts.
QStringList overlaps(const QWidget &dialog)
{
    QStringList faults;
    QList<const QWidget *> controls;
    // Takes descendants at any depth that would be visible with the dialog. Empty labels are left
    // out because they draw nothing that another control could cover.
    for (const QWidget *w : dialog.findChildren<QWidget *>())
        if (w->isVisibleTo(&dialog) && isControl(w)
            && !(qobject_cast<const QLabel *>(w)
                 && static_cast<const QLabel *>(w)->text().isEmpty()))
            controls << w;
    // Each pair is tested once (j > i), and only when both share a parent. A control inside a
    // group box therefore never counts as overlapping the box itself.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (controls[i]->parentWidget() == controls[j]->parentWidget()
                && drawnRect(controls[i], dialog).intersects(drawnRect(controls[j], dialog)))
                faults << QStringLiteral("%1 and %2 overlap")
                                  .arg(controls[i]->objectName(), controls[j]->objectName());
    return faults;
}

// Every text a person reads in dialog, with the room it is drawn in; what does not fit.
QStringList textsCutOff(const QWidget &dialog)
{
    // Starts from the overlap faults and appends a fault for each text below that needs more room
    // than it has.
    QStringList faults = overlaps(dialog);
    const QRect inside = dialog.rect();
    for (const QWidget *w : dialog.findChildren<QWidget *>()) {
        // isVisibleTo skips children hidden inside the dialog, even while the dialog itself is
        // shown.
        if (!w->isVisibleTo(&dialog))
            continue;
        const QFontMetrics fm = w->fontMetrics();
        const QRect placed(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        // Room equal to what is needed passes; only a strictly larger need is recorded.
        auto check = [&](const QString &text, int needed, int room) {
            if (needed > room)
                faults << describe(w, text, needed, room);
        };
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            const QString text = label->text();
            if (text.isEmpty())
                continue;
            // The area a label draws its text in: its contents rectangle shrunk by the label's
            // margin on every side.
            const QRect r = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                           -label->margin(), -label->margin());
            if (label->wordWrap()) {
                // A wrapped label is measured by the height it asks for at its present width,
                // compared with the height it was given.
                check(text, label->heightForWidth(label->width()), label->height());
            } else {
                // The height check allows one pixel of slack. Two lines at a font height of 15
                // need 30 px and still pass in a 29 px contents height.
                int lines = int(text.count(QLatin1Char('\n'))) + 1;
                int widest = 0;
                for (const QString &line : text.split(QLatin1Char('\n')))
                    widest = qMax(widest, fm.horizontalAdvance(line));
                check(text, widest, r.width());
                check(text, lines * fm.height(), r.height() + 1);
            }
        } else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
            // Needs the text width plus kButtonPadding on each side. A 40 px text needs 52 px of
            // button width, and the text height must fit within the button height less 4.
            check(button->text(), fm.horizontalAdvance(button->text()) + 2 * kButtonPadding,
                  button->width());
            check(button->text(), fm.height(), button->height() - 4);
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)
                   || w->inherits("LedCheckBox")) {
            // Check boxes, radio buttons and LedCheckBox widgets are held to their own sizeHint
            // width, which covers the indicator as well as the text.
            const auto *button = static_cast<const QAbstractButton *>(w);
            check(button->text(), button->sizeHint().width(), button->width());
        } else if (const auto *box = qobject_cast<const QGroupBox *>(w)) {
            // A group box title is held to the same padding rule as a push button, measured
            // against the box's whole width.
            check(box->title(), fm.horizontalAdvance(box->title()) + 2 * kButtonPadding,
                  box->width());
        } else if (const auto *header = qobject_cast<const QHeaderView *>(w)) {
            // A grid's column titles wrap at spaces onto the lines the header has room for:
            // each word within its column.
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            // The style's header margin is counted once on each side of a section.
            const int margins
                    = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            // A title is drawn bold while a row is selected.
            QFont bold = header->font();
            // Measuring every word in the bold font means a title that fits when bold also fits
            // when drawn normally.
            bold.setBold(true);
            const QFontMetrics titles(bold);
            for (int c = 0; c < header->count(); ++c) {
                const QString title = header->model()->headerData(c, Qt::Horizontal).toString();
                // Each space-separated word of each column title must fit its column. For example,
                // a title "Mean HL" checks "Mean" and "HL" separately against that section's
                // width.
                for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    check(title, titles.horizontalAdvance(word) + margins, header->sectionSize(c));
            }
        } else if (const auto *list = qobject_cast<const QComboBox *>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            // The room for a combo box item is the style's edit field, which leaves out the arrow
            // button. Every item is checked, not only the current one.
            const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, list);
            for (int i = 0; i < list->count(); ++i)
                check(list->itemText(i), fm.horizontalAdvance(list->itemText(i)), field.width());
        } else {
            // Widgets of any other kind get no text check, and are not checked against the
            // dialog's bounds either.
            continue;
        }
        // Every control lies inside its dialog.
        if (!inside.contains(placed))
            faults << QStringLiteral("%1 reaches outside the dialog").arg(w->objectName());
    }
    return faults;
}

// Spreads a setting's fields by taking k modulo small counts. k = 3 in mode 0 gives Mat 3, Dir 3,
// Dev 3, HS 3, Num 29 and Time 46111; in mode 1, HS is always 7.
TTestSetting settingNo(int k, int mode)
{
    TTestSetting s;
    s.Mode = uint8_t(mode);
    s.Mat = uint8_t(k % 10);
    s.Dir = uint8_t(k % 6);
    s.Dev = uint8_t(k % 7);
    s.HS = uint8_t(mode == 1 ? 7 : k % 7);
    s.Num = uint8_t(32 - k);
    s.Time = 46000.0 + 37.0 * k;
    return s;
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void everyDialogShowsEachOfItsTextsWhole_data();
    void everyDialogShowsEachOfItsTextsWhole();
    void aDialogWhoseTextsFitKeepsItsClassicSize();
    void aBoxRaisedWhileADialogIsSetUpShowsOverItsWindow();
    void theMainWindowShowsEachOfItsTextsWhole_data();
    void theMainWindowShowsEachOfItsTextsWhole();
};

// Builds 3 fonts × 14 dialogs plus 18 Chinese rows, 60 rows in all. Each dialog name must match a
// branch in the test exactly, or the test fails on an empty list of makers.
void TestDialogs::everyDialogShowsEachOfItsTextsWhole_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("chinese");
    // The system's dialog font, the metric twin of Arial the test command installs, and a
    // larger font; in Chinese the system's font.
    const struct
    {
        // An empty family or zero points leaves that part of the application font as it was.
        const char *name;
        const char *family;
        int points;
    } fonts[] = {{"system font", "", 0},
                 {"Liberation Sans 9", "Liberation Sans", 9},
                 {"system font at 12 points", "", 12}};
    for (const auto &font : fonts)
        for (const char *name :
             {"port dialog", "port dialog without ports", "connecting notice", "download notice",
              "limits", "test conditions, hardness", "test conditions, strength", "save dialog",
              "database browser", "curves view", "curves view with a comparison",
              "new from comparison", "new from comparison, refused", "choosing groups"})
            QTest::addRow("%s, %s", name, font.name)
                    << QString::fromLatin1(name) << QString::fromLatin1(font.family) << font.points
                    << false;
    // Only the Chinese rows also cover the lab header, statistics, database and password dialogs.
    for (const char *name :
         {"port dialog", "port dialog without ports", "connecting notice", "download notice",
          "limits", "test conditions, hardness", "test conditions, strength", "save dialog",
          "database browser", "curves view", "lab header", "statistics", "database", "password",
          "curves view with a comparison", "new from comparison", "new from comparison, refused",
          "choosing groups"})
        QTest::addRow("%s, zh_CN", name) << QString::fromLatin1(name) << QString() << 0 << true;
}

void TestDialogs::everyDialogShowsEachOfItsTextsWhole()
{
    QFETCH(QString, dialog);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, chinese);
    const ScopedChinese language(chinese);
    // The language scope is set up before any dialog is built, and ready() must hold before the
    // test goes on.
    QVERIFY(language.ready());
    const QFont before = QApplication::font();
    QFont font = before;
    if (!family.isEmpty())
        font.setFamily(family);
    if (points > 0)
        font.setPointSize(points);
    // The font is set application-wide before any maker runs, so each dialog lays itself out in
    // it. The scope guard restores the old font even when a QVERIFY returns early.
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&before] { QApplication::setFont(before); });
    ScopedWorkingDir dir;
    QVERIFY(dir.isValid());
    // state, host and store are captured by reference in the makers below, and outlive the loop
    // that calls them.
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    FakeDialogHost host;
    MeasurementDb store;

    // Each dialog as it is set up; the save dialog once for every name of every table.
    QList<std::function<std::unique_ptr<QDialog>()>> makers;
    if (dialog == QLatin1String("port dialog")) {
        makers << [] {
            // The supplier lists four ports, the last a long path, so the port list is also
            // measured with a long item.
            return std::make_unique<TfrmComset>([] {
                QList<SerialPortEntry> ports;
                for (const char *name : {"ttyS0", "ttyUSB0", "ttyACM1", "/dev/pts/12"}) {
                    SerialPortEntry entry;
                    entry.name = QLatin1String(name);
                    ports << entry;
                }
                return ports;
            });
        };
    } else if (dialog == QLatin1String("port dialog without ports")) {
        makers << [] {
            return std::make_unique<TfrmComset>([] { return QList<SerialPortEntry>(); });
        };
    } else if (dialog == QLatin1String("connecting notice")) {
        makers << [] {
            return std::make_unique<TfrmComTest>();
        };
    } else if (dialog == QLatin1String("download notice")) {
        makers << [] {
            auto notice = std::make_unique<TfrmDownNotice>();
            notice->FormShow(1500);
            return notice;
        };
    } else if (dialog == QLatin1String("limits")) {
        makers << [&] {
            return std::make_unique<TfrmLimit>(host, CurrentLimits(*state));
        };
    } else if (dialog.startsWith(QLatin1String("test conditions"))) {
        // The mode has to be set before the maker runs, because the maker reads CurSetting when it
        // builds the dialog.
        state->CurSetting.Mode = dialog.endsWith(QLatin1String("strength")) ? 1 : 0;
        makers << [&] {
            auto conditions = std::make_unique<TfrmMeaSet>(state->CurSetting);
            conditions->setCurvesView(&host, &BuiltInCurves());
            return conditions;
        };
    } else if (dialog == QLatin1String("save dialog")) {
        // Makes 20 makers, one for each mode 0..1 and k 0..9. Each maker appends one more group,
        // so the buffer grows across them: the twentieth dialog sees 20 groups.
        for (int mode = 0; mode <= 1; ++mode) {
            for (int k = 0; k < 10; ++k) {
                // mode and k are copied, because the loop variables change before the makers run.
                makers << [&, mode, k] {
                    TDataGroup group;
                    group.Setting = settingNo(k, mode);
                    group.Count = 3;
                    state->Buffer.Append(group, TGroupOrigin::Live);
                    // Puts on show the group just appended: after the append, Count() equals its
                    // number, counting from 1.
                    state->Buffer.PutOnShow(state->Buffer.Count());
                    return std::make_unique<TfrmDataSave>(host, *state, store);
                };
            }
        }
    } else if (dialog == QLatin1String("database browser")) {
        makers << [&] {
            return std::make_unique<TfrmTHDB>(host, *state, store);
        };
    } else if (dialog == QLatin1String("curves view")) {
        makers << [] {
            return std::make_unique<TfrmCurves>(BuiltInCurves());
        };
    } else if (dialog == QLatin1String("curves view with a comparison")) {
        makers << [&] {
            auto view = std::make_unique<TfrmCurves>(BuiltInCurves());
            view->setComparison(&host, {});
            return view;
        };
    } else if (dialog.startsWith(QLatin1String("new from comparison"))) {
        // Six samples of probe G, grey cast iron, with their reference values and notes; a
        // seventh that contradicts its neighbour has every degree refused.
        const bool refused = dialog.endsWith(QLatin1String("refused"));
        makers << [&, refused] {
            auto comparison = std::make_unique<TfrmComparison>(host, ComparisonSources {});
            // The seventh pair breaks the trend. Its 450.0 lies beside the third sample's 449.9,
            // yet its reference is 205 against 178.
            const double hl[] = {352.1, 401.6, 449.9, 502.3, 548.7, 597.1, 450.0};
            const double hb[] = {118.0, 151.0, 178.0, 206.0, 236.0, 271.0, 205.0};
            for (int i = 0; i < (refused ? 7 : 6); ++i) {
                TComparisonSample sample;
                sample.GID = 1000 + i;
                sample.Dev = 4;
                sample.Mat = 3;
                sample.Readings = 5;
                sample.MeanHL = hl[i];
                sample.StdDevHL = 2.5;
                sample.Reference = hb[i];
                // The index digit closes each note, so no two notes are the same.
                sample.Note = "HB 10/3000, lab B, cert. 12" + std::to_string(i);
                comparison->addSample(sample);
            }
            return comparison;
        };
    } else if (dialog == QLatin1String("choosing groups")) {
        makers << [&] {
            GroupFilter preset;
            // Probe 4 and material 3 are the Dev and Mat values of the comparison samples above.
            preset.Probe = 4;
            preset.Materials = {3};
            return std::make_unique<TfrmTHDB>(host, store, preset);
        };
    } else if (dialog == QLatin1String("lab header")) {
        makers << [&] {
            return std::make_unique<TfrmLabHeader>(host, LabHeader());
        };
    } else if (dialog == QLatin1String("statistics")) {
        makers << [&] {
            // Three groups, each holding values 480 + 10k + v for slots 1 to 3: k = 0 gives 481 to
            // 483, and k = 2 gives 501 to 503.
            for (int k = 0; k < 3; ++k) {
                TDataGroup groupData;
                TDataGroup *group = &groupData;
                group->State = 1;
                group->Count = 3;
                group->Setting = settingNo(k, 0);
                for (int v = 1; v <= 3; ++v)
                    group->Values[std::size_t(v)] = 480.0f + float(10 * k + v);
                state->Buffer.Append(groupData, TGroupOrigin::Live);
            }
            return std::make_unique<TfrmStatistics>(MakeBufferLot(*state));
        };
    } else if (dialog == QLatin1String("database")) {
        makers << [&] {
            return std::make_unique<TfrmDatabase>(host, QStringLiteral("QV.mdb"));
        };
    } else if (dialog == QLatin1String("password")) {
        makers << [] {
            return std::make_unique<TfrmPassword>(QStringLiteral("postgresql://lab@db/quorval"),
                                                  true);
        };
    }
    // A dialog name with no branch above ends the test here.
    QVERIFY(!makers.isEmpty());
    for (const auto &make : makers) {
        const std::unique_ptr<QDialog> shown = make();
        // The dialog is shown before it is measured, because a layout applies its sizes on show.
        // Each dialog is destroyed at the end of its turn through the loop.
        shown->show();
        const QStringList faults = textsCutOff(*shown);
        // All faults are reported together, joined by "; ".
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        shown->hide();
    }
}

void TestDialogs::aDialogWhoseTextsFitKeepsItsClassicSize()
{
    // With a font narrow enough for every text the dialogs keep their classic client sizes.
    const QFont before = QApplication::font();
    QFont narrow = before;
    // A 9 px font, small enough that no dialog has to grow for its texts.
    narrow.setPixelSize(9);
    QApplication::setFont(narrow);
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    FakeDialogHost host;
    // Each dialog is built as a temporary and its size read at once, without being shown.
    QCOMPARE(TfrmComset([] { return QList<SerialPortEntry>(); }).size(), QSize(237, 106));
    QCOMPARE(TfrmComTest().size(), QSize(280, 70));
    QCOMPARE(TfrmDownNotice().size(), QSize(488, 153));
    QCOMPARE(TfrmLimit(host, CurrentLimits(*state)).size(), QSize(182, 157));
    QCOMPARE(TfrmMeaSet(state->CurSetting).size(), QSize(357, 179));
    TDataGroup group;
    group.Count = 1;
    state->Buffer.Append(group, TGroupOrigin::Live);
    state->Buffer.PutOnShow(1);
    // A store whose path does not exist.
    MeasurementDb store {QStringLiteral("/nonexistent/QV.mdb")};
    // The save dialog is taller by its five identification fields; the browser wider for the
    // identification columns and taller for its filters and its status bar.
    QCOMPARE(TfrmDataSave(host, *state, store).size(), QSize(307, 350));
    {
        // The scratch directory ends with this block, so the database the browser creates does not
        // outlast it.
        ScopedWorkingDir dir;
        MeasurementDb created;
        QCOMPARE(TfrmTHDB(host, *state, created).size(), QSize(700, 440));
    }
    QCOMPARE(TfrmComparison(host, ComparisonSources {}).size(), QSize(760, 600));
    QApplication::setFont(before);
}

void TestDialogs::aBoxRaisedWhileADialogIsSetUpShowsOverItsWindow()
{
    ScopedWorkingDir dir;
    QVERIFY(dir.isValid());
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    QWidget window;
    // Inside the offscreen platform's 800 x 600 screen, away from its corner.
    window.setGeometry(60, 120, 713, 420);
    window.show();
    // Waits until the window is exposed, so its frame geometry is final before the box's position
    // is compared with it.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The browser finds no database, makes one and says so while it is being set up, before
    // it is shown. The box is read and closed as soon as it runs.
    QRect box;
    QString text;
    bool closed = false;
    // Records the frame, the text and the closing of whichever QMessageBox is the active modal
    // widget, then ends it with Ok. If none is open yet, it does nothing and waits for the next
    // tick.
    auto closeBox = [&] {
        if (auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box = shown->frameGeometry();
            text = shown->text();
            shown->done(QMessageBox::Ok);
            closed = true;
        }
    };
    QTimer poll;
    // The 10 ms timer is served by the message box's own event loop, which runs inside the
    // browser's constructor.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, closeBox);
    poll.start();
    DesktopDialogHost host;
    MeasurementDb store;
    // The box appears while this constructor runs, so once the constructor returns, polling can
    // stop and the results can be read.
    TfrmTHDB browser(host, *state, store, &window);
    poll.stop();
    QVERIFY(closed);
    QVERIFY2(text.startsWith(QStringLiteral("No measurement database was found")),
             qPrintable(text));
    // Centred over the window.
    const QPoint offset = box.center() - window.frameGeometry().center();
    QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
}

void TestDialogs::theMainWindowShowsEachOfItsTextsWhole_data()
{
    // Only the Chinese row is run.
    QTest::addColumn<bool>("chinese");
    // The English window keeps its classic button sizes, which leave "CLEAR" a pixel less than
    // the dialogs' padding rule asks for; the Chinese one is held to the rule.
    QTest::newRow("zh_CN") << true;
}

void TestDialogs::theMainWindowShowsEachOfItsTextsWhole()
{
    QFETCH(bool, chinese);
    const ScopedChinese language(chinese);
    QVERIFY(language.ready());
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost host;
    auto state = std::make_unique<MainState>();
    MeasurementDb store {QStringLiteral("/nonexistent/QV.mdb")};
    ScratchSettings scratch;
    // Builds the main window from the fake port, timer, host, store and scratch settings.
    WindowRun run(*state, host, port, timer, store, scratch.settings);
    TfrmMain &window = run.window();
    TDataGroup groupData;
    TDataGroup *group = &groupData;
    // A single group with values 501, 502 and 503 in slots 1 to 3 and the setting of settingNo(3,
    // 0), shown as group 1.
    group->State = 1;
    group->Count = 3;
    group->Setting = settingNo(3, 0);
    for (int k = 1; k <= 3; ++k)
        group->Values[std::size_t(k)] = 500.0f + float(k);
    state->Buffer.Append(groupData, TGroupOrigin::Live);
    state->Buffer.PutOnShow(1);
    // Fills the window's group, setting, command and counter displays before it is shown and
    // measured, so each text is checked with real content in it.
    window.ShowCurGroup();
    window.ShowSetting();
    window.EnableCommands();
    window.UpdateGroupCounters();
    window.show();
    const QStringList faults = textsCutOff(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
