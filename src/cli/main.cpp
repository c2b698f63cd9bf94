// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cli.h"
#include "StandardStreams.h"

#include <Language.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <memory>

namespace {

// Set (to anything but empty) in the environment, it lets Qt's own messages through, for a
// developer.
constexpr char kQtMessagesVariable[] = "QUORVAL_DEBUG";

QtMessageHandler g_qtOutput = nullptr;

// Qt's own warnings ("QSqlQuery::exec: database not open", "QStandardPaths: XDG_RUNTIME_DIR not
// set") speak of Qt's inside and would stand around the one clear message a command prints:
// they never reach the user. Every message of the program's own goes to standard error through
// PrintError, never through Qt's logging. A fatal message still ends the process with its
// text.
void keepQtQuiet(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg && g_qtOutput)
        g_qtOutput(type, context, text);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty(kQtMessagesVariable))
        g_qtOutput = qInstallMessageHandler(keepQtQuiet);
    // The report and a curve's record paint their pages with Qt's GUI library, on the
    // offscreen platform: no display is needed, whatever the environment names. Every other
    // command runs without it.
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    QString ignored;
    TakeLanguageOption(given, ignored);
    std::unique_ptr<QCoreApplication> app;
    if (CliCommandPaints(given)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(kProgramName);

    QFile out;
    QFile err;
    const bool errIsTerminal = OpenStandardStreams(out, err);
    CliIo io {&out, &err, errIsTerminal};

    // The language of the messages and the help: --lang (anywhere on the line), else the
    // system's.
    QStringList arguments = QCoreApplication::arguments();
    QString code;
    const bool langGiven = TakeLanguageOption(arguments, code);
    const LanguageChoice language = ChooseLanguage(langGiven, code, QString(), SystemLanguage());
    if (language.UnknownCode) {
        PrintError(io,
                   CliText::tr("--lang takes en or zh_CN, not '%1'").arg(*language.UnknownCode));
        PrintError(io, CliText::tr("Try '%1 --help'.").arg(kProgramName));
        return kExitUsage;
    }
    InstallTranslators(*app, language.Language);

    int status = RunCli(arguments, io);
    if (out.error() != QFileDevice::NoError && status == kExitOk) {
        PrintError(io,
                   CliText::tr("could not write to standard output: %1").arg(out.errorString()));
        status = kExitFailure;
    }
    return status;
}
