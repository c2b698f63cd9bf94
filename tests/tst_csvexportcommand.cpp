// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's CSV export through the dialog host: the whole buffer written by the one
// CSV writer, Cancel writing nothing, a failed write told in an error box.

#include <CsvExportCommand.h>
#include <fakes/FakeDialogHost.h>
#include <fakes/OutputTargets.h>

#include <CsvExport.h>
#include <DateTime.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The buffer holds `groups` live groups. Group g has the readings 500 + g and 600 and is dated on
// day g of a month, so each group's rows differ.
std::unique_ptr<MainState> bufferOf(int groups)
{
    auto state = std::make_unique<MainState>();
    InitMainState(*state);
    for (int g = 1; g <= groups; ++g) {
        TDataGroup group;
        group.State = 1;
        group.Count = 2;
        group.Setting.HS = 3; // HRC, probe D, Steel
        group.Setting.Time = DateToDays(2026, 1, g);
        group.Values[1] = 500.0f + float(g);
        group.Values[2] = 600.0f;
        state->Buffer.Append(group, TGroupOrigin::Live);
    }
    // The same call is made for bufferOf(0), whose buffer stays empty.
    state->Buffer.PutOnShow(1);
    return state;
}

// Answers the file dialog with path and the given result.
void answerFileDialog(FakeDialogHost &host, const QString &path, int result, int *dialogs)
{
    // The lambda copies path, result and the counter's pointer. It counts every dialog shown and
    // rejects any dialog that is not a file dialog.
    host.onExec = [=](QDialog &dialog) {
        ++*dialogs;
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        // The selected path is the file the export writes when the result is Accepted, as the file
        // checks in the tests show.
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
    void writesByWhatThePathNames_data();
    void writesByWhatThePathNames();
    void exportThroughTheDialogFeedsAFifo();

private:
    // One folder serves every test of this object, so each test uses a file name of its own.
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

    // The expected bytes come from the same CsvHeaderRow and CsvGroupRows the command uses. The
    // test therefore checks that all groups are written in order, numbered from 1, and not the CSV
    // format itself.
    std::string expected = CsvHeaderRow();
    for (int k = 1; k <= 3; ++k)
        expected += CsvGroupRows(k, state->Buffer.Group(std::size_t(k)));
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
    // A rejected dialog must not leave even an empty file behind.
    QVERIFY(!QFile::exists(path));
}

void TestCsvExportCommand::tellsAFailedWriteInAnErrorBox()
{
    const auto state = bufferOf(1);
    // The folder does not exist, so opening fails; the error box must name the path.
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
    // An empty buffer is reported in an information box without the file dialog ever opening.
    QCOMPARE(dialogs, 0);
    QCOMPARE(host.messages.size(), 1);
    QCOMPARE(host.messages[0].icon, DialogHost::Icon::Information);
}

void TestCsvExportCommand::writesByWhatThePathNames_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("error"); // empty: written
    QTest::newRow("a new file") << "new" << QString();
    QTest::newRow("a file that is there") << "file" << QString();
    QTest::newRow("a FIFO") << "fifo" << QString();
    QTest::newRow("a terminal") << "terminal" << QString();
    // /dev/full can be opened, but every write to it fails with "No space left on device", so this
    // row only fails once bytes are written.
    QTest::newRow("/dev/full") << "/dev/full"
                               << "No space left on device";
    QTest::newRow("a folder") << "folder"
                              << "Is a directory";
}

void TestCsvExportCommand::writesByWhatThePathNames()
{
    QFETCH(QString, target);
    QFETCH(QString, error);
    const auto state = bufferOf(2);
    std::string expected = CsvHeaderRow();
    for (int k = 1; k <= 2; ++k)
        expected += CsvGroupRows(k, state->Buffer.Group(std::size_t(k)));

    QTemporaryDir dir;
    QString path = target;
    // kind is the file type the path must still name after writing. The default S_IFREG covers a
    // new file and an existing one, and the last branch (/dev/full) expects a character device.
    unsigned kind = S_IFREG;
    std::unique_ptr<FifoWithReader> fifo;
    std::unique_ptr<Terminal> terminal;
    if (target == "new") {
        path = dir.filePath("groups.csv");
    } else if (target == "file") {
        path = dir.filePath("groups.csv");
        // The older export must be replaced, not appended to, because the later comparison expects
        // exactly the new bytes.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older export\r\n");
    } else if (target == "fifo") {
        fifo = std::make_unique<FifoWithReader>(dir.filePath("pipe"));
        QVERIFY(fifo->isValid());
        path = fifo->path();
        kind = S_IFIFO;
    } else if (target == "terminal") {
        terminal = std::make_unique<Terminal>();
        QVERIFY(terminal->isValid());
        path = terminal->path();
        kind = S_IFCHR;
    } else if (target == "folder") {
        path = dir.filePath("folder");
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        kind = S_IFDIR;
    } else {
        kind = S_IFCHR;
    }

    // The writer itself: the file dialog adds ".csv" to a name without a suffix.
    QString told;
    // Calling the writer directly skips the dialog, so the path is used exactly as given.
    const bool written = WriteBufferCsv(*state, path, &told);
    // Whatever happened, the path names what it named before: a device or a FIFO is never
    // replaced by a file.
    QCOMPARE(FileKind(path), kind);
    // On failure the writer returns false, and told holds the path and the system's message,
    // joined by CR LF.
    if (!error.isEmpty()) {
        QVERIFY(!written);
        QCOMPARE(told,
                 QStringLiteral("The groups could not be written to %1.\r\n%2").arg(path, error));
        return;
    }
    // told stays empty when writing succeeds.
    QCOMPARE(told, QString());
    QVERIFY(written);
    QByteArray bytes;
    if (fifo) {
        bytes = fifo->read();
    } else if (terminal) {
        bytes = terminal->read();
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }
    QCOMPARE(bytes, QByteArray::fromStdString(expected));
    // Nothing is left beside the target.
    if (kind == S_IFREG)
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList {"groups.csv"});
    else
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// This covers the same FIFO case as above, but through the dialog: the export must write into the
// FIFO and leave it a FIFO.
void TestCsvExportCommand::exportThroughTheDialogFeedsAFifo()
{
    const auto state = bufferOf(1);
    QTemporaryDir dir;
    FifoWithReader fifo(dir.filePath("to-the-lab.csv"));
    QVERIFY(fifo.isValid());
    FakeDialogHost host;
    int dialogs = 0;
    answerFileDialog(host, fifo.path(), QDialog::Accepted, &dialogs);
    ExportBufferCsv(host, *state, nullptr);
    QCOMPARE(host.messages.size(), 0);
    QCOMPARE(FileKind(fifo.path()), unsigned(S_IFIFO));
    QCOMPARE(fifo.read(),
             QByteArray::fromStdString(CsvHeaderRow() + CsvGroupRows(1, state->Buffer.Group(1))));
}

QTEST_MAIN(TestCsvExportCommand)
#include "tst_csvexportcommand.moc"
