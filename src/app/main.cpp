// SPDX-License-Identifier: GPL-3.0-or-later
// Quorval: the companion program of the K4417 rebound hardness tester.

#include "DemoInstrument.h"
#include "FirstPaint.h"

#include <BufferJournal.h>
#include <CurveFile.h>
#include <CurveSet.h>
#include <DatabaseDialog.h>
#include <DatabaseLocation.h>
#include <DialogHost.h>
#include <Language.h>
#include <LanguageMenu.h>
#include <LinkLogFile.h>
#include <LinkWiring.h>
#include <MainState.h>
#include <MainWindow.h>
#include <MeasurementDb.h>
#include <OutputFile.h>
#include <SerialPortAdapter.h>
#include <SettingsStore.h>
#include <StoreSwitch.h>
#include <UserFiles.h>
#include <WindowRun.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

struct Options
{
    bool demo = false;
    QStringList ports;
    bool quitAfterFirstPaint = false;
    QString curves;   // the curve file of --curves; empty: the per-user one
    QString database; // the location of --db; empty: the one remembered, else QV.mdb
    QString linkLog;  // the file of --log-link; empty: none
    bool langGiven = false;
    QString lang; // the value of --lang
};

void setApplicationNames()
{
    // The application's title. Not the display name: the window system would append that to
    // every dialog's caption.
    QCoreApplication::setApplicationName(QStringLiteral("Quorval for K4417"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVAL_VERSION));
}

// The language of the run: --lang, else the window's setting, else the system's.
LanguageChoice chooseLanguage(const Options &options, const SettingsStore &settings)
{
    return ChooseLanguage(options.langGiven, options.lang,
                          settings.text(QLatin1String(kLanguageSettingKey)), SystemLanguage());
}

// The program's options, their descriptions in the words of the run.
void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QCoreApplication::translate(
            "main", "Companion program of the K4417 rebound hardness tester: writes test "
                    "conditions,\ndownloads the instrument's file or receives groups live, "
                    "shows, saves and prints them."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
            QStringLiteral("demo"),
            QCoreApplication::translate("main", "Start a simulated instrument and offer its "
                                                "port in the port dialog, to try every "
                                                "command without an instrument.")));
    parser.addOption(QCommandLineOption(
            QStringLiteral("port"),
            QCoreApplication::translate("main", "Offer the serial device at <path> in the "
                                                "port dialog besides the ports the system "
                                                "lists (may be given more than once)."),
            QStringLiteral("path")));
    parser.addOption(QCommandLineOption(
            QStringLiteral("curves"),
            QCoreApplication::translate("main", "Convert with the curve file <file> instead of "
                                                "the per-user curves.csv."),
            QStringLiteral("file")));
    parser.addOption(QCommandLineOption(
            QStringLiteral("db"),
            QCoreApplication::translate(
                    "main", "Keep the groups in <location> for this run: a database file, or "
                            "a PostgreSQL server's URL postgresql://USER@HOST[:PORT]/DBNAME "
                            "(the password from PGPASSWORD or ~/.pgpass, or asked for once). "
                            "Default: the one chosen with File > Database..., else QV.mdb in "
                            "the current directory."),
            QStringLiteral("location")));
    parser.addOption(QCommandLineOption(
            QStringLiteral("log-link"),
            QCoreApplication::translate("main", "Write every frame sent to and received from "
                                                "the instrument, with its time and task, and the "
                                                "port's errors into <file>."),
            QStringLiteral("file")));
    parser.addOption(QCommandLineOption(
            QStringLiteral("lang"),
            QCoreApplication::translate("main", "Run in the language <code>: en (English) or "
                                                "zh_CN (Simplified Chinese), instead of the "
                                                "one of Help > Language or of the system."),
            QStringLiteral("code")));
    // Options the window system reads itself; accepted here so they pass through.
    for (const char *name : {"platform", "style", "stylesheet", "display", "geometry"}) {
        QCommandLineOption windowSystem(QLatin1String(name), QString(), QStringLiteral("value"));
        windowSystem.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(windowSystem);
    }
    // For the start-up benchmark only.
    QCommandLineOption quitAfterFirstPaint(QStringLiteral("quit-after-first-paint"));
    quitAfterFirstPaint.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(quitAfterFirstPaint);
}

// Reads the command line. --help, --version and a faulty command line print and end the
// program here, before any window system is needed.
Options parseOptions(int argc, char *argv[])
{
    setApplicationNames();
    QCommandLineParser parser;
    addOptions(parser);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // An application object only to print help, the version or an error and end: a normal start
    // goes straight on to the window system's.
    const bool printsAndEnds = !parser.parse(arguments) || parser.isSet(QStringLiteral("help"))
                               || parser.isSet(QStringLiteral("help-all"))
                               || parser.isSet(QStringLiteral("version"));
    Options options {parser.isSet(QStringLiteral("demo")),
                     parser.values(QStringLiteral("port")),
                     parser.isSet(QStringLiteral("quit-after-first-paint")),
                     parser.value(QStringLiteral("curves")),
                     parser.value(QStringLiteral("db")),
                     parser.value(QStringLiteral("log-link")),
                     parser.isSet(QStringLiteral("lang")),
                     parser.value(QStringLiteral("lang"))};
    if (printsAndEnds) {
        QCoreApplication core(argc, argv);
        const SettingsStore settings(SettingsFilePath(), SettingsStore::Access::ReadOnly);
        InstallTranslators(core, chooseLanguage(options, settings).Language);
        // The options again, described in the words of the run.
        QCommandLineParser shown;
        addOptions(shown);
        shown.process(core);
    }
    return options;
}

// The database file the run keeps its groups in, for the check of --log-link: the one --db
// names, else the one remembered, else QV.mdb; empty for a server.
QString databaseFile(const Options &options, const SettingsStore &settings)
{
    const QString given = !options.database.isEmpty()
                                  ? options.database
                                  : settings.text(QLatin1String(kDatabaseLocationKey));
    DatabaseLocation location;
    QString error;
    if (given.isEmpty() || !ParseDatabaseLocation(given, location, error))
        return QString::fromLatin1(kDatabaseFileName);
    return location.isServer() ? QString() : location.path;
}

} // namespace

int main(int argc, char *argv[])
{
    const Options options = parseOptions(argc, argv);

    QApplication app(argc, argv);
    setApplicationNames();
    // What the window remembers between runs.
    SettingsStore settings(SettingsFilePath());
    const LanguageChoice language = chooseLanguage(options, settings);
    InstallTranslators(app, language.Language);
    UseLanguageForDates(language.Language);

    // --log-link: every frame of the run into a file, as it comes. It never replaces the
    // database, the curve file or a file holding a database.
    std::unique_ptr<LinkLogFile> linkLog;
    if (!options.linkLog.isEmpty()) {
        RunFiles files;
        files.addKept(databaseFile(options, settings));
        files.addKept(options.curves.isEmpty() ? DefaultCurveFilePath() : options.curves);
        files.addWritten(options.linkLog);
        const QString refusal = files.refusal();
        if (!refusal.isEmpty()) {
            QTextStream(stderr) << "--log-link: " << refusal << '\n';
            return 2;
        }
        linkLog = std::make_unique<LinkLogFile>(options.linkLog);
        if (!linkLog->open()) {
            QTextStream(stderr) << QCoreApplication::translate("main",
                                                               "Cannot write the link log %1: %2")
                                           .arg(options.linkLog, linkLog->errorString())
                                << '\n';
            return 1;
        }
    }

    QStringList extraPorts = options.ports;
    DemoInstrument instrument;
    if (options.demo) {
        if (!instrument.start()) {
            QTextStream(stderr) << instrument.error() << '\n';
            return 1;
        }
        extraPorts.prepend(instrument.portPath());
        QObject::connect(&app, &QApplication::aboutToQuit, [&instrument] { instrument.stop(); });
    }

    // The conversion curves for the whole run: the program's own, and the operator's curve file
    // installed on top of them. A missing per-user file is no fault.
    CurveSet curves;
    const bool curvesGiven = !options.curves.isEmpty();
    const QStringList curveMessages = LoadCurveFile(
            curvesGiven ? options.curves : DefaultCurveFilePath(), curvesGiven, curves);
    auto state = std::make_unique<MainState>();
    state->Buffer.SetCurves(curves);
    DesktopDialogHost dialogs;
    SerialPortAdapter serial;
    // The measurement database of the run: the one --db names, else the one chosen with File >
    // Database... in an earlier run, else "QV.mdb" in the current directory; opened when a
    // group is first saved or the browser first opens. A faulty --db ends the program; a
    // remembered location that no longer reads well gives way to the local file.
    QString dbError;
    std::unique_ptr<MeasurementStore> chosen;
    const int serverDeadlineMs = ServerDeadlineMs(settings);
    if (!options.database.isEmpty()) {
        chosen = CreateStoreAt(options.database, dbError, serverDeadlineMs);
        if (!chosen) {
            QTextStream(stderr) << "--db: " << dbError << '\n';
            return 2;
        }
    } else {
        chosen = CreateStoreAt(settings.text(QLatin1String(kDatabaseLocationKey)), dbError,
                               serverDeadlineMs);
    }
    StoreSwitch store(chosen ? std::move(chosen) : std::make_unique<MeasurementDb>());
    // The journal of the buffer, in the user's data folder; started once the window shows.
    BufferJournal journal(DataFolder());
    WindowRun run(*state, dialogs, serial, serial, store, settings, &journal);
    TfrmMain &frmMain = run.window();
    frmMain.setStoreSwitch(&store);
    frmMain.setCurveFile(&curves, curvesGiven ? options.curves : DefaultCurveFilePath());
    frmMain.setExtraPorts(extraPorts);
    if (linkLog)
        frmMain.addLinkLog(linkLog.get());
    connectLink(serial, frmMain.link(), &frmMain);
    QObject::connect(&serial, &SerialPortAdapter::rxActivity, &frmMain,
                     &TfrmMain::showReceiveActivity);
    QObject::connect(&serial, &SerialPortAdapter::txActivity, &frmMain,
                     &TfrmMain::showTransmitActivity);
    // The connecting notice and the download notice live hidden from now until the end.
    frmMain.CreateNotices();

    // Where it was last closed, or centred on the desktop.
    frmMain.placeOnScreen();
    QuitAfterFirstPaint quitAfterFirstPaint;
    if (options.quitAfterFirstPaint)
        frmMain.installEventFilter(&quitAfterFirstPaint);
    frmMain.show();
    // The curve file's faults are told once, over the window, when the program has started;
    // then the journal starts, offering back what the last run left unsaved.
    QTimer::singleShot(0, &frmMain, [&dialogs, &frmMain, &journal, curveMessages, language] {
        if (language.UnknownCode)
            ShowUnknownLanguage(dialogs, &frmMain, *language.UnknownCode);
        ShowCurveFileMessages(dialogs, &frmMain, curveMessages);
        frmMain.StartJournal(journal);
    });
    const int status = app.exec();
    // A link log that stopped because a line could not be written ends the run as a failure.
    if (linkLog && linkLog->failed()) {
        QTextStream(stderr) << QCoreApplication::translate("main",
                                                           "Writing the link log %1 failed: %2")
                                       .arg(options.linkLog, linkLog->errorString())
                            << '\n';
        return status == 0 ? 1 : status;
    }
    return status;
}
