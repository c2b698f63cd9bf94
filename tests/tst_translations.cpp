// SPDX-License-Identifier: GPL-3.0-or-later
// The program in other words than English: every text a person sees passes through the
// translation of the run, the Chinese translation is whole, and the language is chosen as the
// operator asks.

#include <ComparisonDialog.h>
#include <ComparisonRecord.h>
#include <ConnectingNotice.h>
#include <CsvExport.h>
#include <CsvExportCommand.h>
#include <CurveFile.h>
#include <CurveSet.h>
#include <CurvesDialog.h>
#include <DataSaveDialog.h>
#include <DatabaseBrowser.h>
#include <DatabaseDialog.h>
#include <DownNotice.h>
#include <LabHeaderDialog.h>
#include <Language.h>
#include <LanguageMenu.h>
#include <LimitDialog.h>
#include <LinkController.h>
#include <MainWindow.h>
#include <MeaSetDialog.h>
#include <MeasurementDb.h>
#include <MessageNotices.h>
#include <PortDialog.h>
#include <ReportPrinting.h>
#include <ReportVariables.h>
#include <StatisticsView.h>
#include <Texts.h>
#include <WindowRun.h>

#include <CurrentGroup.h>
#include <MainState.h>

#include <fakes/CliInProcess.h>
#include <fakes/FakeDialogHost.h>
#include <fakes/LinkRig.h>
#include <fakes/ScopedWorkingDir.h>
#include <fakes/ScratchSettings.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace {

// Opening marker of the pseudo-translation: a text that passed through the translation of the run
// carries it, a text that did not shows without it.
const QString kOpen = QStringLiteral("\u27e6");
const QString kClose = QStringLiteral("\u27e7");

// Joins a path relative to the source tree onto QUORVAL_SOURCE_DIR, so the tests read the
// committed .ts file and sources wherever the build runs.
QString sourcePath(const char *relative)
{
    return QStringLiteral(QUORVAL_SOURCE_DIR "/") + QLatin1String(relative);
}

// One message of a .ts file.
struct TsMessage
{
    // Taken from the enclosing context's name element, so every message read after it carries that
    // context.
    QString context;
    QString source;
    QString translation;
    // True only when the translation element has no type attribute; any type value (unfinished,
    // obsolete and the like) marks it as not done.
    bool finished = false;
};

// Reads a Qt Linguist .ts file into one TsMessage per message element by streaming the XML and
// keeping `text` pointed at the string being filled; an unreadable file gives an empty list, which
// the caller's count check then refuses.
QList<TsMessage> readTs(const QString &path)
{
    QList<TsMessage> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage current;
    // Points at the field that character data is appended to; null while inside any element whose
    // text must not be collected.
    QString *text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                // readElementText consumes the whole name element, so its characters never reach
                // the branch that appends to `text`.
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // Resets every field for the new message and presumes it finished until a typed
                // translation says otherwise.
                current = TsMessage {context, {}, {}, true};
            } else if (name == QLatin1String("source")) {
                text = &current.source;
            } else if (name == QLatin1String("translation")) {
                // An absent attribute yields an empty string, which is what counts as finished.
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                current.finished = type.isEmpty();
                text = &current.translation;
            } else if (name == QLatin1String("byte") && text) {
                *text += QChar(xml.attributes().value(QLatin1String("value")).toUInt(nullptr, 16));
            } else if (name != QLatin1String("numerusform")) {
                // Any other element (a comment, a location, an extra) stops collection;
                // numerusform is exempt so that each plural form appends to the same translation
                // string.
                text = nullptr;
            }
        } else if (xml.isCharacters() && text) {
            *text += xml.text();
        } else if (xml.isEndElement()) {
            // Closing source or translation ends collection, so whitespace between elements is not
            // appended.
            if (xml.name() == QLatin1String("source") || xml.name() == QLatin1String("translation"))
                text = nullptr;
            // The message is stored only at its end tag, after both source and translation have
            // been gathered.
            if (xml.name() == QLatin1String("message"))
                messages << current;
        }
    }
    return messages;
}

// Runs an external tool and returns its standard output and error merged into one string; with
// `status` it reports the exit code, or -1 when the process crashed or could not run normally.
QString runTool(const QString &program, const QStringList &arguments, int *status = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Waits up to sixty seconds; a tool that is still running then is read as it stands.
    process.waitForFinished(60000);
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// A standard button of a button box (OK, Cancel): Qt's own words, which qtbase_zh_CN
// translates, not the program's.
bool isStandardButton(const QAbstractButton *button)
{
    // A standard button sits directly in a QDialogButtonBox; any other parent makes it a button of
    // the program's own.
    const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget());
    // standardButton takes a non-const pointer, hence the const_cast; a button that is not one of
    // the box's standard ones yields NoButton.
    return box
           && box->standardButton(const_cast<QAbstractButton *>(button))
                      != QDialogButtonBox::NoButton;
}

// The texts a person reads in `root`: labels, buttons and their hints, group titles, the
// caption, the menus and the status bar.
QStringList visibleTexts(QWidget &root)
{
    // The caption comes first; every later entry may be empty, and empty entries are dropped by
    // unmarked().
    QStringList texts {root.windowTitle()};
    // findChildren reaches every descendant, and isVisibleTo skips widgets hidden within the root
    // even before the root itself is shown.
    for (const QWidget *w : root.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&root))
            continue;
        // Exactly one of label text, button text or group title is taken from each widget, then
        // its tooltip in every case.
        if (const auto *label = qobject_cast<const QLabel *>(w))
            texts << label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << (isStandardButton(button) ? QString() : button->text());
        else if (const auto *box = qobject_cast<const QGroupBox *>(w))
            texts << box->title();
        // Tooltips are taken from all visible widgets, including ones with none set, which arrive
        // as empty strings.
        texts << w->toolTip();
    }
    // std::function rather than auto, because the lambda calls itself for each submenu.
    std::function<void(const QList<QAction *> &)> addMenu = [&](const QList<QAction *> &actions) {
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            // Each language is named in its own words, whatever the window speaks.
            if (action->objectName().startsWith(QLatin1String("actLanguage")))
                continue;
            // The action's own text, then the texts of its submenu if it has one, depth first.
            texts << action->text();
            if (action->menu())
                addMenu(action->menu()->actions());
        }
    };
    // Every menu bar under the root is walked, not only the window's own.
    for (QMenuBar *bar : root.findChildren<QMenuBar *>())
        addMenu(bar->actions());
    // May hold duplicates and empty strings; callers only look for texts without the marker.
    return texts;
}

// The date of sampleGroup() as the window shows it: in the system's short form.
QString sampleDate()
{
    // Built with the system locale's short format so that it matches the window's date text
    // exactly, whatever the locale of the run.
    return QLocale::system().toString(QDate(2025, 12, 9), QLocale::ShortFormat);
}

// What is no text of the program's: numbers, signs, readouts, the date of the group, and the
// names of the tables, which come from the tables in the language of the run.
bool isData(const QString &text)
{
    // Only ASCII letters count: a text without any, such as a readout of digits and signs, is
    // data.
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
    if (!text.contains(letters) || text == sampleDate())
        return true;
    // Codes 0 to 9 of each table are compared in the language of the run, so a table name shown in
    // the window is not mistaken for a bare program text.
    for (const TNameTable table : {TNameTable::Probe, TNameTable::Direction, TNameTable::Material,
                                   TNameTable::StrengthMaterial, TNameTable::Scale})
        for (int code = 0; code < 10; ++code)
            if (!text.isEmpty() && text == TranslatedName(table, code))
                return true;
    // Anything else with a letter counts as the program's own text and must carry the marker.
    return false;
}

// Keeps the texts that should have passed through the translation and did not: non-empty, not
// data, and without the opening marker anywhere, so a sentence holding a translated part passes.
QStringList unmarked(const QStringList &texts)
{
    QStringList out;
    for (const QString &text : texts)
        if (!text.isEmpty() && !isData(text) && !text.contains(kOpen))
            out << text;
    return out;
}

// One live group of three readings, used by every fixture that needs a group on show.
TDataGroup sampleGroup()
{
    TDataGroup g;
    g.State = 1;
    g.Count = 3;
    g.Setting.Dev = 0;
    g.Setting.Mat = 0;
    g.Setting.Dir = 0;
    g.Setting.HS = 2;
    g.Setting.Num = 3;
    g.Setting.Time = 46000.5;
    // Values are filled from index 1, giving 501, 502 and 503 for the three readings; index 0 is
    // left as the type sets it.
    for (int k = 1; k <= 3; ++k)
        g.Values[std::size_t(k)] = 500.0f + float(k);
    return g;
}

// A main window built over fakes, with one group on show.
struct WindowFixture
{
    // Members are built in declaration order, so the port, timer, dialog host, state, store and
    // settings all exist before `run` receives them, and `window` is taken from `run` after it.
    FakePort port;
    FakeReplyTimer timer;
    FakeDialogHost dialogs;
    // Held by pointer and passed to WindowRun as a reference, so the state outlives nothing it is
    // tied to within the fixture.
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    // A database path that does not exist, so no file is touched by the window under test.
    MeasurementDb store {QStringLiteral("/nonexistent/QV.mdb")};
    ScratchSettings scratch;
    WindowRun run {*state, dialogs, port, timer, store, scratch.settings};
    TfrmMain &window = run.window();

    // Puts the sample group into the buffer as group 1 and shows it, then refreshes setting,
    // commands and counters so the window shows the texts it would show after a measurement.
    WindowFixture()
    {
        window.CreateNotices();
        state->Buffer.Append(sampleGroup(), TGroupOrigin::Live);
        state->Buffer.PutOnShow(1);
        window.ShowCurGroup();
        window.ShowSetting();
        window.EnableCommands();
        window.UpdateGroupCounters();
    }
};

} // namespace

// Each slot is a QtTest case run in declaration order; initTestCase builds the pseudo-translation
// once, and cleanup removes whichever translator a case installed before the next case starts.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    // Must succeed before any case that calls installPseudo, since it produces m_pseudoQm.
    void initTestCase();
    // Runs after every case, so a case that installs a translator leaves the application
    // untranslated for the next.
    void cleanup();
    void lupdatePlacesEveryTextAndTheTranslationIsWhole();
    void translatedTextsTakeTheirArgumentsOnce();
    void theMainWindowSpeaksOnlyThroughTheTranslation();
    void everyDialogSpeaksOnlyThroughTheTranslation_data();
    void everyDialogSpeaksOnlyThroughTheTranslation();
    void everyMessageBoxSpeaksOnlyThroughTheTranslation();
    void theReportSpeaksOnlyThroughTheTranslation();
    void theCommandLineSpeaksOnlyThroughTheTranslation();
    void theLanguageIsChosen_data();
    void theLanguageIsChosen();
    void anUnknownLanguageEndsTheCommandLineAndIsToldOnceByTheWindow();
    void theProgramsSpeakChineseWhenAsked();
    void theLanguageMenuKeepsTheChoiceForTheNextStart();
    void csvNamesFollowTheLanguageAndTheHeaderStaysEnglish();

private:
    // Lives for the whole run and holds the pseudo .ts and .qm files and scratch files of the
    // command-line cases.
    QTemporaryDir m_dir;
    // Path of the compiled pseudo-translation, set in initTestCase.
    QString m_pseudoQm;
    // The translator installed by installPseudo or installChinese; null when none is installed.
    std::unique_ptr<QTranslator> m_translator;
    void installPseudo();
    void installChinese();
};

// Builds the pseudo-translation from the committed Chinese .ts file, so it covers exactly the
// messages that file lists.
void TestTranslations::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The pseudo-translation: every message of the .ts file translated as its own source
    // between markers, so that a text that never passes through the translation shows bare.
    QFile ts(sourcePath("translations/quorval_zh_CN.ts"));
    QVERIFY(ts.open(QIODevice::ReadOnly));
    // The whole .ts file is rewritten as text rather than parsed, so everything outside the
    // translation elements stays as committed.
    QString text = QString::fromUtf8(ts.readAll());
    // Group 1 is the message from its opening tag up to the translation, group 2 is the numerus
    // attribute if any, group 3 the source text; the lazy quantifiers keep each match inside one
    // message.
    static const QRegularExpression message(
            QStringLiteral("(<message( numerus=\"yes\")?>.*?<source>(.*?)</source>.*?)"
                           "<translation[^>]*>.*?</translation>"),
            QRegularExpression::DotMatchesEverythingOption);
    QString pseudo;
    qsizetype at = 0;
    // Copies the text between matches verbatim and rebuilds each match with a new translation
    // element, so the output stays a valid .ts file.
    for (auto it = message.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        pseudo += text.mid(at, m.capturedStart() - at);
        // The source is copied as it stands in the XML, entities included, so the compiled text
        // equals the source text between the markers; for example a source SAVE becomes the
        // translation ⟦SAVE⟧.
        const QString wrapped = kOpen + m.captured(3) + kClose;
        // A numerus message gets a single plural form holding the wrapped source, so every count
        // gives the marked text.
        pseudo += m.captured(1) + QStringLiteral("<translation>")
                  + (m.captured(2).isEmpty()
                             ? wrapped
                             : QStringLiteral("<numerusform>%1</numerusform>").arg(wrapped))
                  + QStringLiteral("</translation>");
        // The next stretch of untouched text starts after this message's translation.
        at = m.capturedEnd();
    }
    // The tail after the last message, including the closing tags, is copied unchanged.
    pseudo += text.mid(at);
    const QString pseudoTs = m_dir.filePath(QStringLiteral("pseudo.ts"));
    QFile out(pseudoTs);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Written as UTF-8 so the markers survive into the .ts file lrelease reads.
    out.write(pseudo.toUtf8());
    out.close();
    m_pseudoQm = m_dir.filePath(QStringLiteral("pseudo.qm"));
    int status = -1;
    const QString said = runTool(QStringLiteral(QUORVAL_LRELEASE),
                                 {pseudoTs, QStringLiteral("-qm"), m_pseudoQm}, &status);
    // Both the exit code and the output file are checked; on failure the tool's own output is the
    // message.
    QVERIFY2(status == 0 && QFile::exists(m_pseudoQm), qPrintable(said));
}

// Removing before reset matters: the application must not keep a pointer to a translator that has
// been destroyed.
void TestTranslations::cleanup()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
}

// Checks that Translated() fills all places in one pass rather than one by one.
void TestTranslations::translatedTextsTakeTheirArgumentsOnce()
{
    // A translation with other characters around its places, and arguments that hold places
    // of their own: each place of the translation is filled once, in one pass.
    struct Fixed : QTranslator
    {
        // Returns the same text for any context, source and count, so whatever Translated looks up
        // gets this translation.
        QString translate(const char *, const char *, const char *, int) const override
        {
            return QStringLiteral("第%2组：%1（%3）");
        }
        // Reports content so the translator is not treated as empty.
        bool isEmpty() const override { return false; }
    } fixed;
    QCoreApplication::installTranslator(&fixed);
    // Traced: the translation is 第%2组：%1（%3）; %2 becomes 12, %1 becomes 值 %2 and %3 becomes %9,
    // all at once; filling them one after another would instead turn the %2 inside the first
    // argument into 12 as well.
    const QString text = Translated(TText {"Test", "%1 of %2 (%3)", {"值 %2", "12", "%9"}});
    // Removed right away, because `fixed` is a local that dies at the end of the case and cleanup
    // only knows m_translator.
    QCoreApplication::removeTranslator(&fixed);
    // The %2 and %9 brought in by the arguments stay literal.
    QCOMPARE(text, QStringLiteral("第12组：值 %2（%9）"));
}

// A QVERIFY here returns from this helper only; QtTest still records the failure for the calling
// case.
void TestTranslations::installPseudo()
{
    m_translator = std::make_unique<QTranslator>();
    QVERIFY(m_translator->load(m_pseudoQm));
    QCoreApplication::installTranslator(m_translator.get());
}

void TestTranslations::installChinese()
{
    m_translator = std::make_unique<QTranslator>();
    // The compiled Chinese translation is read from the program's resources, not from the source
    // tree.
    QVERIFY(m_translator->load(QStringLiteral(":/i18n/quorval_zh_CN.qm")));
    QCoreApplication::installTranslator(m_translator.get());
}

// Runs lupdate over the sources and checks that every message it finds is translated, with the
// same placeholders and mnemonic state as its source.
void TestTranslations::lupdatePlacesEveryTextAndTheTranslationIsWhole()
{
    // lupdate over the sources into a copy of the .ts file: the committed file is never
    // rewritten here.
    const QString copy = m_dir.filePath(QStringLiteral("quorval_zh_CN.ts"));
    // A copy left by an earlier run would make QFile::copy fail, so it is removed first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(sourcePath("translations/quorval_zh_CN.ts"), copy));
    // The copy may keep read-only permissions from the source tree, and lupdate must be able to
    // rewrite it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    int status = -1;
    // -locations none keeps the copy free of line references, and -no-obsolete drops messages the
    // sources no longer have so they are not counted as untranslated.
    const QString said = runTool(QStringLiteral(QUORVAL_LUPDATE),
                                 {QStringLiteral("-locations"), QStringLiteral("none"),
                                  QStringLiteral("-no-obsolete"), sourcePath("src"),
                                  QStringLiteral("-ts"), copy},
                                 &status);
    QCOMPARE(status, 0);
    QStringList complaints;
    // lupdate reports a translation call it cannot place in a context with this phrase; any such
    // line is a text it could not collect.
    for (const QString &line : said.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("cannot be called without context")))
            complaints << line;
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('\n'))));

    const QList<TsMessage> messages = readTs(copy);
    // A lower bound on the message count, so an empty or unreadable copy cannot pass the loop with
    // no faults.
    QVERIFY(messages.size() > 300);
    // Matches %0 to %9 and %n, the places QString::arg and plural forms fill.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d|n)"));
    QStringList faults;
    for (const TsMessage &m : messages) {
        // Names the context and at most the first 60 characters of the source in each complaint.
        const QString where = m.context + QLatin1String(": ") + m.source.left(60);
        if (!m.finished || m.translation.isEmpty()) {
            faults << QStringLiteral("untranslated: ") + where;
            continue;
        }
        // Compared as sets, so a translation may reorder or repeat places but not add or drop one:
        // %1 of %2 against 第%2组：%1 passes, against 第%2组 fails.
        QSet<QString> inSource;
        QSet<QString> inTranslation;
        for (auto it = placeholder.globalMatch(m.source); it.hasNext();)
            inSource << it.next().captured();
        for (auto it = placeholder.globalMatch(m.translation); it.hasNext();)
            inTranslation << it.next().captured();
        if (inSource != inTranslation)
            faults << QStringLiteral("placeholders differ: ") + where;
        // An ampersand followed by anything but a second ampersand or a space marks a keyboard
        // shortcut; && stands for a literal ampersand and is not counted.
        static const QRegularExpression mnemonic(QStringLiteral("&[^&\\s]"));
        if (m.source.contains(mnemonic) != m.translation.contains(mnemonic))
            faults << QStringLiteral("mnemonic differs: ") + where;
    }
    // Every fault is gathered before failing, so one run lists them all.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// With the pseudo-translation installed, every visible text of the window and its status bar must
// carry the marker.
void TestTranslations::theMainWindowSpeaksOnlyThroughTheTranslation()
{
    installPseudo();
    WindowFixture f;
    f.window.show();
    // Taken before the activity text is set, then again after, so texts that change with the
    // activity are checked in both states.
    QStringList texts = visibleTexts(f.window);
    // The link's activity texts, shown in the status bar.
    f.window.SetActivityText(kDownloadingText);
    texts << visibleTexts(f.window);
    // The status bar's temporary message is no widget text, so it is read separately.
    for (QStatusBar *bar : f.window.findChildren<QStatusBar *>())
        texts << bar->currentMessage();
    const QStringList bare = unmarked(texts);
    QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QStringLiteral(" | "))));
    // The activity text reached the window translated.
    QVERIFY(texts.join(QLatin1Char('\n'))
                    .contains(kOpen + QLatin1String("  Downloading instrument measurement")));
}

// One row per dialog or dialog state; the row name is also the key the case switches on.
void TestTranslations::everyDialogSpeaksOnlyThroughTheTranslation_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char *name :
         {"port dialog", "port dialog without ports", "connecting notice", "download notice",
          "limits", "test conditions, hardness", "test conditions, strength", "save dialog",
          "database browser", "curves view", "lab header", "statistics", "database", "password",
          "curves view with a comparison", "new from comparison", "choosing groups"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Builds the named dialog in the pseudo-translated language, shows it, and requires each of its
// visible texts and each message it gave its host to carry the marker.
void TestTranslations::everyDialogSpeaksOnlyThroughTheTranslation()
{
    QFETCH(QString, dialog);
    installPseudo();
    // Any file a dialog creates, such as a new database, lands in a scratch working directory.
    ScopedWorkingDir dir;
    QVERIFY(dir.isValid());
    // An initialised state with the sample group on show, as the dialogs would find it in the
    // running window.
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    state->Buffer.Append(sampleGroup(), TGroupOrigin::Live);
    state->Buffer.PutOnShow(1);
    FakeDialogHost host;
    // Built without a path, unlike the window fixture's store.
    MeasurementDb store;
    std::unique_ptr<QDialog> shown;
    if (dialog.startsWith(QLatin1String("port dialog"))) {
        const bool none = dialog.endsWith(QLatin1String("without ports"));
        // The port dialog gets its list of ports from this function: one port, or none for the row
        // without ports, which shows the texts for an empty list.
        shown = std::make_unique<TfrmComset>([none] {
            QList<SerialPortEntry> ports;
            if (!none) {
                SerialPortEntry entry;
                entry.name = QStringLiteral("ttyUSB0");
                ports << entry;
            }
            return ports;
        });
    } else if (dialog == QLatin1String("connecting notice")) {
        shown = std::make_unique<TfrmComTest>();
    } else if (dialog == QLatin1String("download notice")) {
        auto notice = std::make_unique<TfrmDownNotice>();
        // The notice is shown for a count of 12 so the text that names the count is built.
        notice->FormShow(12);
        shown = std::move(notice);
    } else if (dialog == QLatin1String("limits")) {
        shown = std::make_unique<TfrmLimit>(host, CurrentLimits(*state));
    } else if (dialog.startsWith(QLatin1String("test conditions"))) {
        // Mode 1 for the strength row, 0 for the hardness row, so both layouts of the conditions
        // dialog are read.
        state->CurSetting.Mode = dialog.endsWith(QLatin1String("strength")) ? 1 : 0;
        auto conditions = std::make_unique<TfrmMeaSet>(state->CurSetting);
        conditions->setCurvesView(&host, &BuiltInCurves());
        shown = std::move(conditions);
    } else if (dialog == QLatin1String("save dialog")) {
        shown = std::make_unique<TfrmDataSave>(host, *state, store);
    } else if (dialog == QLatin1String("database browser")) {
        shown = std::make_unique<TfrmTHDB>(host, *state, store);
    } else if (dialog == QLatin1String("curves view")) {
        shown = std::make_unique<TfrmCurves>(BuiltInCurves());
    } else if (dialog == QLatin1String("curves view with a comparison")) {
        auto view = std::make_unique<TfrmCurves>(BuiltInCurves());
        // An empty comparison is set so the view shows the parts it has only with a comparison.
        view->setComparison(&host, {});
        shown = std::move(view);
    } else if (dialog == QLatin1String("new from comparison")) {
        // Four samples of the group on show, one without its reference value: the fit, the
        // degree table and what is refused all show.
        ComparisonSources sources;
        // The group on show is group 1 of the buffer.
        sources.Shown = &state->Buffer.Group(1);
        sources.ShownNumber = 1;
        auto comparison = std::make_unique<TfrmComparison>(host, sources);
        // Samples 10 to 13 with means raised by 0, 40, 80 and 120, and references 150, 180 and 210
        // for the first three.
        for (int i = 0; i < 4; ++i) {
            TComparisonSample sample = ComparisonSampleOf(sampleGroup());
            sample.GID = 10 + i;
            sample.MeanHL += 40.0 * i;
            if (i < 3)
                sample.Reference = 150.0 + 30.0 * i;
            comparison->addSample(sample);
        }
        shown = std::move(comparison);
    } else if (dialog == QLatin1String("choosing groups")) {
        // This constructor takes a filter instead of a state, giving the browser's group-choosing
        // form.
        shown = std::make_unique<TfrmTHDB>(host, store, GroupFilter());
    } else if (dialog == QLatin1String("lab header")) {
        shown = std::make_unique<TfrmLabHeader>(host, LabHeader());
    } else if (dialog == QLatin1String("statistics")) {
        shown = std::make_unique<TfrmStatistics>(MakeBufferLot(*state));
    } else if (dialog == QLatin1String("database")) {
        shown = std::make_unique<TfrmDatabase>(host, QStringLiteral("QV.mdb"));
    } else if (dialog == QLatin1String("password")) {
        // The second argument and the address only shape the password prompt; the address is data
        // and holds no letters the test compares.
        shown = std::make_unique<TfrmPassword>(QStringLiteral("postgresql://lab@db/quorval"), true);
    }
    // An unknown row name leaves `shown` null and fails here.
    QVERIFY(shown);
    shown->show();
    const QStringList bare = unmarked(visibleTexts(*shown));
    QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QStringLiteral(" | "))));
    // Whatever the dialog told through its host on opening (a database created) too.
    QStringList told;
    // Caption and text of every message the host received while the dialog was built and shown.
    for (const auto &m : host.messages)
        told << m.caption << m.text;
    const QStringList bareTold = unmarked(told);
    QVERIFY2(bareTold.isEmpty(), qPrintable(bareTold.join(QStringLiteral(" | "))));
}

// Produces every message box the window and the link can show through the fake host, and requires
// each caption and text to carry the marker.
void TestTranslations::everyMessageBoxSpeaksOnlyThroughTheTranslation()
{
    installPseudo();
    WindowFixture f;
    // The window's own boxes: the keys, About, CLEAR's question, an export of nothing.
    for (const char *action : {"actKeyboardShortcuts", "actAbout"})
        f.window.findChild<QAction *>(QLatin1String(action))->trigger();
    // The queued answer No is given to CLEAR's question.
    f.dialogs.answers = {DialogHost::Answer::No};
    f.window.findChild<QAbstractButton *>(QStringLiteral("btnClear"))->click();
    MainState empty;
    // An empty state, so the export reports that there is nothing to write.
    ExportBufferCsv(f.dialogs, empty, &f.window);
    // Every notice of the link, the curve file's faults, an unknown --lang.
    for (int n = int(Notice::NoInstrument); n <= int(Notice::ConnectionLost); ++n)
        ShowLinkNotice(f.dialogs, &f.window, Notice(n), "ttyUSB0", "reason");
    CurveSet curves;
    // Loading a curve file that does not exist yields the file faults the window would report.
    ShowCurveFileMessages(f.dialogs, &f.window,
                          LoadCurveFile(QStringLiteral("/nonexistent/curves.csv"), true, curves));
    ShowUnknownLanguage(f.dialogs, &f.window, QStringLiteral("xx"));
    // A lower bound on the messages produced above, so a loop that showed nothing fails here.
    QVERIFY(f.dialogs.messages.size() >= 17);
    QStringList told;
    for (const auto &m : f.dialogs.messages)
        told << m.caption << m.text;
    const QStringList bare = unmarked(told);
    QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QStringLiteral(" | "))));
}

// Lays out a report page for the sample group and the pages of a comparison record, and requires
// each of their texts to carry the marker.
void TestTranslations::theReportSpeaksOnlyThroughTheTranslation()
{
    installPseudo();
    // Each group field gets one letter.
    TGroupInfo info;
    info.Part = "P";
    info.Lot = "L";
    info.Location = "Q";
    info.Operator = "O";
    info.Note = "N";
    const ReportPage page = LayoutShownGroup(MakeShownGroup(sampleGroup(), BuiltInCurves()), info);
    QStringList texts;
    for (const ReportText &t : page.Texts)
        texts << t.Text;
    // The record of a comparison, its plot and its tables.
    ComparisonRecordInput record;
    // Six samples with GID 10 to 15, means raised by 40 per sample and references 150 plus 30 per
    // sample, plus one on odd samples.
    for (int i = 0; i < 6; ++i) {
        TComparisonSample sample = ComparisonSampleOf(sampleGroup());
        sample.GID = 10 + i;
        sample.MeanHL += 40.0 * i;
        sample.Reference = 150.0 + 30.0 * i + (i % 2);
        record.Samples.push_back(sample);
    }
    record.Comparison = FitSamples(record.Samples, 2);
    record.Degree = 1;
    // Texts whose name starts with Provenance are left out of the check.
    for (const ReportPage &recordPage : LayoutComparisonRecord(record))
        for (const ReportText &t : recordPage.Texts)
            if (!t.Name.startsWith(QLatin1String("Provenance")))
                texts << t.Text;
    // A lower bound, so an empty layout cannot pass the check.
    QVERIFY(texts.size() > 10);
    const QStringList bare = unmarked(texts);
    QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QStringLiteral(" | "))));
}

// Runs the command line in this process with the pseudo-translation installed, so its help, usage
// errors and port reasons must carry the marker.
void TestTranslations::theCommandLineSpeaksOnlyThroughTheTranslation()
{
    installPseudo();
    // The help of the program and of each command, and a usage error.
    for (const QStringList &arguments :
         {QStringList {QStringLiteral("--help")},
          QStringList {QStringLiteral("ports"), QStringLiteral("--help")},
          QStringList {QStringLiteral("convert"), QStringLiteral("--help")},
          QStringList {QStringLiteral("download"), QStringLiteral("--help")},
          QStringList {QStringLiteral("live"), QStringLiteral("--help")},
          QStringList {QStringLiteral("export"), QStringLiteral("--help")},
          QStringList {QStringLiteral("curves"), QStringLiteral("--help")},
          QStringList {QStringLiteral("curves"), QStringLiteral("fit"),
                       QStringLiteral("--help")}}) {
        // Each help output must be one translated text as a whole: it starts with the opening
        // marker and, trailing whitespace aside, ends with the closing one.
        const CliRunResult r = RunCliInProcess(arguments);
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith(kOpen) && r.out.trimmed().endsWith(kClose), qPrintable(r.out));
    }
    // An unknown command exits with 2, and every line written to standard error must hold the
    // marker.
    const CliRunResult wrong = RunCliInProcess({QStringLiteral("bogus")});
    QCOMPARE(wrong.status, 2);
    for (const QString &line : wrong.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.contains(kOpen), qPrintable(line));
    // The reasons a path is no serial port, inside the sentence that names it.
    const QString file = m_dir.filePath(QStringLiteral("no-port"));
    {
        // Closed at the end of the block, so an empty regular file exists before the command runs.
        QFile port(file);
        QVERIFY(port.open(QIODevice::WriteOnly));
    }
    // A regular file, a directory and a missing path: three paths that are no serial port.
    const CliRunResult ports = RunCliInProcess(
            {QStringLiteral("ports"), file, m_dir.path(), m_dir.filePath(QStringLiteral("none"))});
    // Exit status 1 here, unlike the 2 of a usage error.
    QCOMPARE(ports.status, 1);
    const QStringList reasons = ports.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(reasons.size(), 3);
    // Each line holds two translated texts, the reason nested inside the sentence naming the path,
    // so it ends with a closing marker, a full stop and another closing marker.
    for (const QString &line : reasons)
        QVERIFY2(line.count(kOpen) == 2 && line.endsWith(kClose + QStringLiteral(".") + kClose),
                 qPrintable(line));
    QFile::remove(file);
}

// Columns: whether --lang was given, its value, the stored setting, the system language, the
// language expected, and the code reported as unknown, with "-" for none.
void TestTranslations::theLanguageIsChosen_data()
{
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("unknown"); // "-" for none
    const int en = int(UiLanguage::English);
    const int zh = int(UiLanguage::Chinese);
    // An unknown setting (fr) is passed over without a report and the system's language wins; an
    // unknown --lang instead gives English and reports the code, even an empty one.
    QTest::newRow("the system's") << false << QString() << QString() << zh << zh << "-";
    QTest::newRow("the setting over the system's") << false << QString() << "en" << zh << en << "-";
    QTest::newRow("an unknown setting passed over")
            << false << QString() << "fr" << zh << zh << "-";
    QTest::newRow("--lang over the setting") << true << "zh_CN"
                                             << "en" << en << zh << "-";
    QTest::newRow("--lang en over the system's") << true << "en" << QString() << zh << en << "-";
    QTest::newRow("an unknown --lang: English") << true << "de"
                                                << "zh_CN" << zh << en << "de";
    QTest::newRow("an empty --lang: English") << true << "" << QString() << zh << en << "";
    // zh is refused as a short form of zh_CN and reported, and English follows.
    QTest::newRow("no short forms") << true << "zh" << QString() << en << en << "zh";
}

// Checks ChooseLanguage on each row, then that TakeLanguageOption removes the option in both forms
// from a command line.
void TestTranslations::theLanguageIsChosen()
{
    QFETCH(bool, given);
    QFETCH(QString, option);
    QFETCH(QString, setting);
    QFETCH(int, system);
    QFETCH(int, expected);
    QFETCH(QString, unknown);
    const LanguageChoice choice = ChooseLanguage(given, option, setting, UiLanguage(system));
    QCOMPARE(int(choice.Language), expected);
    // A code must be reported exactly when the row names one.
    QCOMPARE(choice.UnknownCode.has_value(), unknown != QLatin1String("-"));
    if (choice.UnknownCode)
        QCOMPARE(*choice.UnknownCode, unknown);

    // --lang is taken out of the arguments wherever it stands, in either form.
    for (const QStringList &form :
         {QStringList {QStringLiteral("--lang"), option}, QStringList {"--lang=" + option}}) {
        // The option sits between the command and a later argument, so only its own one or two
        // words may be removed, leaving the rest in order.
        QStringList arguments = QStringList {QStringLiteral("p"), QStringLiteral("ports")} + form
                                + QStringList {QStringLiteral("x")};
        QString code;
        QVERIFY(TakeLanguageOption(arguments, code));
        QCOMPARE(code, option);
        QCOMPARE(arguments, QStringList({"p", "ports", "x"}));
    }
}

// Runs the built command-line program with an unknown language, then shows the window's warning in
// this process with no translator installed.
void TestTranslations::anUnknownLanguageEndsTheCommandLineAndIsToldOnceByTheWindow()
{
    int status = -1;
    const QString said = runTool(
            QStringLiteral(QUORVAL_CLI_PATH),
            {QStringLiteral("--lang"), QStringLiteral("fr"), QStringLiteral("ports")}, &status);
    // 2 is the usage error exit status.
    QCOMPARE(status, 2);
    QVERIFY2(said.contains(QLatin1String("--lang takes en or zh_CN, not 'fr'")), qPrintable(said));

    // The window: one warning, in English, and the window in English.
    WindowFixture f;
    // Shown once, as a warning, with the known codes in the sentence.
    ShowUnknownLanguage(f.dialogs, &f.window, QStringLiteral("fr"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages[0].icon, DialogHost::Icon::Warning);
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("The language \"fr\" is not known: --lang takes en or zh_CN. The "
                            "program runs in English."));
    // The window's text stays English, since nothing was installed.
    QCOMPARE(f.window.findChild<QAbstractButton *>(QStringLiteral("btnSave"))->text(),
             QStringLiteral("SAVE"));
}

// Runs both built programs with --lang and checks their Chinese and English help, then installs
// the Chinese translation in this process and checks names, the window and dates.
void TestTranslations::theProgramsSpeakChineseWhenAsked()
{
    int status = -1;
    QString said = runTool(
            QStringLiteral(QUORVAL_CLI_PATH),
            {QStringLiteral("--lang"), QStringLiteral("zh_CN"), QStringLiteral("--help")}, &status);
    QCOMPARE(status, 0);
    QVERIFY2(said.startsWith(QStringLiteral("用法：quorval-cli 命令")), qPrintable(said));
    // The --lang=en form is read as well as the two-word form.
    said = runTool(QStringLiteral(QUORVAL_CLI_PATH),
                   {QStringLiteral("--lang=en"), QStringLiteral("--help")}, &status);
    QVERIFY2(said.startsWith(QStringLiteral("Usage: quorval-cli COMMAND")), qPrintable(said));
    // The window's own help, before any window is made.
    said = runTool(QStringLiteral(QUORVAL_APP_PATH),
                   {QStringLiteral("--lang"), QStringLiteral("zh_CN"), QStringLiteral("--help")},
                   &status);
    QCOMPARE(status, 0);
    QVERIFY2(said.contains(QStringLiteral("K4417 里氏硬度计的配套程序")), qPrintable(said));

    // In the window the names come from the Chinese half of the tables.
    installChinese();
    // TranslationLanguage reflects the translator installed in this process.
    QCOMPARE(TranslationLanguage(), UiLanguage::Chinese);
    QCOMPARE(TranslatedName(TNameTable::Material, 0), QStringLiteral("钢和铸钢"));
    QCOMPARE(TranslatedName(TNameTable::Direction, 2), QStringLiteral("水平"));
    QCOMPARE(TranslatedName(TNameTable::StrengthMaterial, 0), QStringLiteral("低碳钢"));
    // Probe and scale names read the same in both languages.
    QCOMPARE(TranslatedName(TNameTable::Probe, 0), QStringLiteral("D"));
    QCOMPARE(TranslatedName(TNameTable::Scale, 2), QStringLiteral("HB"));
    WindowFixture f;
    f.window.show();
    QCOMPARE(f.window.findChild<QAbstractButton *>(QStringLiteral("btnSave"))->text(),
             QStringLiteral("保存"));
    // The group on show names its direction and material in Chinese.
    const QStringList shown = visibleTexts(f.window);
    // The material of group 0 and the direction of the sample group must appear in the window's
    // visible texts.
    QVERIFY2(shown.contains(QStringLiteral("钢和铸钢"))
                     && shown.contains(QStringLiteral("垂直向下")),
             qPrintable(shown.join(QStringLiteral(" | "))));
    // Called directly to remove the Chinese translator, so the English names come back within the
    // same case.
    cleanup();
    QCOMPARE(TranslationLanguage(), UiLanguage::English);
    QCOMPARE(TranslatedName(TNameTable::Material, 0), QStringLiteral("Steel"));

    // Dates follow a Chinese run on this English system; an English run leaves the system's.
    const QString before = ReportDateText(46000.5);
    UseLanguageForDates(UiLanguage::English);
    QCOMPARE(ReportDateText(46000.5), before);
    UseLanguageForDates(UiLanguage::Chinese);
    const QString chineseDate = ReportDateText(46000.5);
    // Restores the default locale before comparing, so the last check sees the system's form
    // again.
    QLocale::setDefault(QLocale::system());
    QCOMPARE(chineseDate, QLocale(QLocale::Chinese, QLocale::China)
                                  .toString(QDate(2025, 12, 9), QLocale::ShortFormat));
    QCOMPARE(ReportDateText(46000.5), before);
}

// Checks that choosing a language in the menu stores it in the settings for the next start and
// leaves the running window as it is.
void TestTranslations::theLanguageMenuKeepsTheChoiceForTheNextStart()
{
    WindowFixture f;
    auto *english = f.window.findChild<QAction *>(QStringLiteral("actLanguageEnglish"));
    auto *chinese = f.window.findChild<QAction *>(QStringLiteral("actLanguageChinese"));
    QVERIFY(english && chinese);
    // The Chinese entry is named in its own words although the window runs in English.
    QCOMPARE(chinese->text(), QStringLiteral("中文"));
    QVERIFY(english->isChecked());
    chinese->trigger();
    QCOMPARE(f.scratch.settings.text(QLatin1String(kLanguageSettingKey)), QStringLiteral("zh_CN"));
    QVERIFY(chinese->isChecked());
    // Choosing a new language gives exactly one message, saying it takes effect at the next start.
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].text.contains(QLatin1String("next start")));
    // The window itself speaks on as it started.
    QCOMPARE(f.window.findChild<QAbstractButton *>(QStringLiteral("btnSave"))->text(),
             QStringLiteral("SAVE"));
    // Choosing the language already chosen gives no further message.
    chinese->trigger();
    QCOMPARE(f.dialogs.messages.size(), 1);
}

// Checks that CSV rows name direction and material in the chosen language while the header row
// stays English, in the library, through the window's export and through the command line.
void TestTranslations::csvNamesFollowTheLanguageAndTheHeaderStaysEnglish()
{
    TDataGroup group = sampleGroup();
    // Direction 2 names Horizon in English and 水平 in Chinese, matching TranslatedName of the
    // direction table.
    group.Setting.Dir = 2;
    // Without a language argument the rows are English.
    const std::string english = CsvGroupRows(7, group, BuiltInCurves(), TGroupInfo());
    const std::string chinese
            = CsvGroupRows(7, group, BuiltInCurves(), TGroupInfo(), TNameLanguage::Chinese);
    QVERIFY(QByteArray::fromStdString(english).contains(",D,Horizon,Steel,HB,"));
    QVERIFY(QString::fromStdString(chinese).contains(QStringLiteral(",D,水平,钢和铸钢,HB,")));

    ScopedWorkingDir dir;
    QVERIFY(dir.isValid());
    auto state = std::make_unique<MainState>();
    state->Buffer.Append(group, TGroupOrigin::Live);
    const QString path = QDir::current().filePath(QStringLiteral("groups.csv"));
    // The window in Chinese writes Chinese names under the English header.
    installChinese();
    QVERIFY(WriteBufferCsv(*state, path, nullptr));
    cleanup();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // The header is compared against CsvHeaderRow, which is English whatever the translation.
    QVERIFY(written.startsWith(QString::fromStdString(CsvHeaderRow())));
    QVERIFY(written.contains(QStringLiteral(",D,水平,钢和铸钢,HB,")));

    // The command line: --names zh_CN, English without it; another value is wrong usage.
    const QString db = QDir::current().filePath(QStringLiteral("QV.mdb"));
    {
        // Scoped so the store is closed before the command line opens the same file.
        MeasurementDb store(db);
        // A new file in the scratch directory, so creation is expected.
        QCOMPARE(store.open(), MeasurementDb::OpenResult::Created);
        QCOMPARE(store.saveGroup(group.Setting, group, group.Count),
                 MeasurementDb::SaveResult::Saved);
    }
    CliRunResult r = RunCliInProcess({QStringLiteral("export"), QStringLiteral("--db"), db});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(QLatin1String(",D,Horizon,Steel,HB,")), qPrintable(r.out));
    r = RunCliInProcess({QStringLiteral("export"), QStringLiteral("--names=zh_CN"),
                         QStringLiteral("--db"), db});
    QCOMPARE(r.status, 0);
    QVERIFY(r.out.startsWith(QString::fromStdString(CsvHeaderRow())));
    QVERIFY2(r.out.contains(QStringLiteral(",D,水平,钢和铸钢,HB,")), qPrintable(r.out));
    // A --names value other than en or zh_CN is a usage error with exit status 2, reported before
    // the command runs.
    r = RunCliInProcess({QStringLiteral("--names"), QStringLiteral("de"), QStringLiteral("ports")});
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(QLatin1String("--names takes en or zh_CN, not 'de'")));
}

// QTEST_MAIN creates the application object the widgets need and runs every slot of
// TestTranslations.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
