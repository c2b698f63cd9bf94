// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkbookExportCommand.h"
#include "SaveFileDialog.h"

#include <Language.h>

#include <QCoreApplication>

namespace {

// The words of this file, under one translation context.
struct WorkbookExportCommand
{
    // Gives tr() the context WorkbookExportCommand for the texts below; the struct holds no data.
    Q_DECLARE_TR_FUNCTIONS(WorkbookExportCommand)
};

// The workbook as the window writes it: its curves, its limits while the prompt is on, the
// names of its language (the sheets' names and the readings' header stay English).
WorkbookOptions windowOptions(const MainState &state, const QString &title)
{
    WorkbookOptions options;
    // The options keep a pointer to the state's curve set, so state must outlive the writer built
    // from them.
    options.Curves = &Curves(state);
    options.Limits = CurrentLimits(state);
    // Only a Chinese interface gives Chinese names; every other language writes English ones.
    options.Names = TranslationLanguage() == UiLanguage::Chinese ? TNameLanguage::Chinese
                                                                 : TNameLanguage::English;
    options.Title = title;
    return options;
}

bool writeWorkbook(const MainState &state, const QString &title, const QString &path,
                   const WorkbookGroups &fill, QString *error)
{
    WorkbookWriter workbook(path, windowOptions(state, title));
    QString reason;
    // Open, fill and commit run in order and stop at the first that fails; the reason fill gave
    // wins over the writer's own, and discard then drops what was started.
    if (workbook.open() && fill(workbook, &reason) && workbook.commit())
        return true;
    if (reason.isEmpty())
        reason = workbook.errorString();
    workbook.discard();
    // With a null error the failure is only returned.
    if (error)
        *error = WorkbookExportCommand::tr("The groups could not be written to %1.\r\n%2")
                         .arg(path, reason);
    return false;
}

WorkbookGroups bufferGroups(const MainState &state)
{
    return [&state](WorkbookWriter &workbook, QString *error) {
        // Adds groups 1 to Count, never past kMaxGroups, stopping at the first one the writer
        // refuses, with its reason; the lambda holds state by reference, so it must not outlive
        // it.
        for (int k = 1; k <= state.Buffer.Count() && k <= kMaxGroups; ++k) {
            if (!workbook.addGroup(k, state.Buffer.Group(std::size_t(k)),
                                   state.Buffer.Info(std::size_t(k)))) {
                *error = workbook.errorString();
                return false;
            }
        }
        return true;
    };
}

QString bufferTitle()
{
    return WorkbookExportCommand::tr("Groups of the buffer");
}

} // namespace

bool WriteBufferWorkbook(const MainState &state, const QString &path, QString *error)
{
    return writeWorkbook(state, bufferTitle(), path, bufferGroups(state), error);
}

QString ExportGroupsWorkbook(DialogHost &host, const MainState &state, const QString &title,
                             const WorkbookGroups &fill, QWidget *parent, const QString &folder)
{
    const QString path = ChooseSaveFile(
            host, parent,
            {QStringLiteral("dlgExportXlsx"),
             WorkbookExportCommand::tr("Export groups as an Excel workbook"),
             WorkbookExportCommand::tr("Excel workbooks (*.xlsx)"), QStringLiteral("xlsx"),
             WorkbookExportCommand::tr("Quorval groups.xlsx"), folder});
    // An empty path means the dialog was cancelled: nothing is written and nothing is told.
    if (path.isEmpty())
        return {};
    QString error;
    if (!writeWorkbook(state, title, path, fill, &error)) {
        // The error from writeWorkbook names the path and the reason; the caller gets an empty
        // path, as for Cancel.
        host.message(parent, DialogHost::Icon::Error, WorkbookExportCommand::tr("ERROR"), error);
        return {};
    }
    return path;
}

QString ExportBufferWorkbook(DialogHost &host, const MainState &state, QWidget *parent,
                             const QString &folder)
{
    // An empty buffer is told in a note and opens no file dialog.
    if (state.Buffer.Count() == 0) {
        host.message(parent, DialogHost::Icon::Information,
                     WorkbookExportCommand::tr("Export Excel workbook"),
                     WorkbookExportCommand::tr("There are no groups in the buffer to export."));
        return {};
    }
    return ExportGroupsWorkbook(host, state, bufferTitle(), bufferGroups(state), parent, folder);
}
