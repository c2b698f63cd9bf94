// The main window's CSV export through the dialog host: the whole buffer written by the one
// CSV writer, Cancel writing nothing, a failed write told in an error box.

#include <CsvExportCommand.h>
#include <fakes/FakeDialogHost.h>

#include <CsvExport.h>
#include <DateTime.h>

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

std::unique_ptr<MainState> bufferOf(int groups)
{
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    for (int g = 1; g <= groups; ++g) {
        TDataGroup &group = *AppendGroup(*state);
        group.State = 1;
        group.Count = 2;
        group.Setting.HS = 3; // HRC, probe D, Steel
        group.Setting.Time = DateToDays(2026, 1, g);
        group.Values[1] = 500.0f + float(g);
        group.Values[2] = 600.0f;
    }
    state->CurGroup = 1;
    return state;
}

// Answers the file dialog with path and the given result.
void answerFileDialog(FakeDialogHost &host, const QString &path, int result, int *dialogs)
{
    host.onExec = [=](QDialog &dialog) {
        ++*dialogs;
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(path);
        return result;
    };
}

} // namespace

class TestCsvExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryGroupOfTheBuffer();
    void writesNothingWhenCancelled();
    void tellsAFailedWriteInAnErrorBox();
    void tellsThatAnEmptyBufferHasNothingToExport();

private:
    QTemporaryDir m_dir;
};

void TestCsvExportCommand::writesEveryGroupOfTheBuffer()
{
    const auto state = bufferOf(3);
    const QString path = m_dir.filePath(QStringLiteral("groups.csv"));
    FakeDialogHost host;
    int dialogs = 0;
    answerFileDialog(host, path, QDialog::Accepted, &dialogs);
    ExportBufferCsv(host, *state, nullptr);
    QCOMPARE(dialogs, 1);
    QCOMPARE(host.messages.size(), 0);

    std::string expected = CsvHeaderRow();
    for (int k = 1; k <= 3; ++k)
        expected += CsvGroupRows(k, state->GroupBuffer[std::size_t(k)]);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray::fromStdString(expected));
}

void TestCsvExportCommand::writesNothingWhenCancelled()
{
    const auto state = bufferOf(1);
    const QString path = m_dir.filePath(QStringLiteral("cancelled.csv"));
    FakeDialogHost host;
    int dialogs = 0;
    answerFileDialog(host, path, QDialog::Rejected, &dialogs);
    ExportBufferCsv(host, *state, nullptr);
    QCOMPARE(dialogs, 1);
    QCOMPARE(host.messages.size(), 0);
    QVERIFY(!QFile::exists(path));
}

void TestCsvExportCommand::tellsAFailedWriteInAnErrorBox()
{
    const auto state = bufferOf(1);
    const QString path = m_dir.filePath(QStringLiteral("missing folder/groups.csv"));
    FakeDialogHost host;
    int dialogs = 0;
    answerFileDialog(host, path, QDialog::Accepted, &dialogs);
    ExportBufferCsv(host, *state, nullptr);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, DialogHost::Icon::Error);
    QCOMPARE(host.messages[0].caption, QStringLiteral("ERROR"));
    QVERIFY2(host.messages[0].text.contains(path), qPrintable(host.messages[0].text));
}

void TestCsvExportCommand::tellsThatAnEmptyBufferHasNothingToExport()
{
    const auto state = bufferOf(0);
    FakeDialogHost host;
    int dialogs = 0;
    answerFileDialog(host, m_dir.filePath(QStringLiteral("empty.csv")), QDialog::Accepted,
                     &dialogs);
    ExportBufferCsv(host, *state, nullptr);
    QCOMPARE(dialogs, 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, DialogHost::Icon::Information);
}

QTEST_MAIN(TestCsvExportCommand)
#include "tst_csvexportcommand.moc"
