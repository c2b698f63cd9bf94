// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvExportCommand.h"
#include "SaveFileDialog.h"

#include <CsvExport.h>
#include <Language.h>
#include <OutputFile.h>

#include <QCoreApplication>

namespace {

// The words of this file, under one translation context.
struct CsvExportCommand
{
    Q_DECLARE_TR_FUNCTIONS(CsvExportCommand)
};

} // namespace

bool WriteBufferCsv(const MainState &state, const QString &path, QString *error)
{
    const CurveSet &curves = Curves(state);
    // The header stays English; the names are those of the window's language.
    const TNameLanguage names = TranslationLanguage() == UiLanguage::Chinese
                                        ? TNameLanguage::Chinese
                                        : TNameLanguage::English;
    std::string csv = CsvHeaderRow();
    for (int k = 1; k <= state.Buffer.Count() && k <= kMaxGroups; ++k)
        csv += CsvGroupRows(k, state.Buffer.Group(std::size_t(k)), curves,
                            state.Buffer.Info(std::size_t(k)), names);
    // A file is replaced only once it is complete; a device or a FIFO is written directly; a
    // folder is refused with the reason.
    OutputFile file(path, OutputFile::Mode::WholeFile);
    if (file.open() && file.write(csv.data(), qint64(csv.size())) && file.commit())
        return true;
    if (error)
        *error = CsvExportCommand::tr("The groups could not be written to %1.\r\n%2")
                         .arg(path, file.errorString());
    return false;
}

QString ExportBufferCsv(DialogHost &host, const MainState &state, QWidget *parent,
                        const QString &folder)
{
    if (state.Buffer.Count() == 0) {
        host.message(parent, DialogHost::Icon::Information, CsvExportCommand::tr("Export CSV"),
                     CsvExportCommand::tr("There are no groups in the buffer to export."));
        return {};
    }
    const QString path = ChooseSaveFile(
            host, parent,
            {QStringLiteral("dlgExportCsv"), CsvExportCommand::tr("Export groups as CSV"),
             CsvExportCommand::tr("CSV files (*.csv)"), QStringLiteral("csv"),
             CsvExportCommand::tr("Quorval groups.csv"), folder});
    if (path.isEmpty())
        return {};
    QString error;
    if (!WriteBufferCsv(state, path, &error)) {
        host.message(parent, DialogHost::Icon::Error, CsvExportCommand::tr("ERROR"), error);
        return {};
    }
    return path;
}
