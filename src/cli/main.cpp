#include "Cli.h"
#include "StandardStreams.h"

#include <Language.h>

#include <QCoreApplication>
#include <QFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
    InstallTranslators(app, language.Language);

    int status = RunCli(arguments, io);
    if (out.error() != QFileDevice::NoError && status == kExitOk) {
        PrintError(io,
                   CliText::tr("could not write to standard output: %1").arg(out.errorString()));
        status = kExitFailure;
    }
    return status;
}
