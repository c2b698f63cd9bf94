// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "Commands.h"
#include "DatabaseOption.h"
#include "LinkSession.h"
#include "Output.h"
#include "RecordOptions.h"
#include "StandardStreams.h"

#include <CsvExport.h>
#include <LinkLogFile.h>
#include <MeasurementDb.h>

#include <map>
#include <memory>

namespace {

constexpr int kMaxReplyIntervalMs = 60000;

QString downloadHelp()
{
    return CliText::tr(
                   "Usage: %1 download --port PORT [--out FILE] [--log-link FILE]\n"
                   "       [--save [--db LOCATION] [IDENTIFICATION]]\n"
                   "\n"
                   "Connects to the instrument, downloads the file of measurement groups stored\n"
                   "in it, disconnects and writes the groups as CSV (RFC 4180, UTF-8), one row "
                   "per\n"
                   "reading. When standard error is a terminal it shows the records done and the\n"
                   "estimated time left; a full file takes minutes at 9600 baud.\n"
                   "\n"
                   "Options:\n"
                   "  --port PORT   the serial port: a name from '%1 ports' or a device path\n"
                   "  --out FILE    write the CSV into FILE instead of standard output: a file\n"
                   "                is replaced once it is complete, a device, a FIFO or a\n"
                   "                terminal written directly, a folder refused\n"
                   "  --log-link FILE\n"
                   "                write every frame sent and received, with its time and task,\n"
                   "                and the port's errors into FILE, for a support request\n"
                   "  --save        once the file is downloaded in full, save its groups into\n"
                   "                the measurement database, then write the CSV; a group\n"
                   "                stored already from the same record of the instrument's\n"
                   "                file (the same probe, direction, material, scale, date and\n"
                   "                readings) is skipped and written with its stored\n"
                   "                identification; the count of groups saved and skipped is\n"
                   "                told\n"
                   "  --db LOCATION the database --save saves into: a file (default: %2 in\n"
                   "                the current directory; created when missing) or a server's\n"
                   "                postgresql:// URL (see '%1 copy --help')\n"
                   "%3"
                   "  -h, --help    show this help\n"
                   "\n"
                   "When the download fails, the groups received so far are written, the reason\n"
                   "goes to standard error and the exit status is 1; nothing is saved. Ctrl-C,\n"
                   "SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 and SIGUSR2 end the download the same way.\n"
                   "When nothing was received (no instrument, no file header), a FILE that was\n"
                   "there is left as it was. A save that fails stops the saving (the CSV is\n"
                   "complete), tells how many groups were saved and exits with status 1.\n")
            .arg(kProgramName, kDatabaseFileName, IdentificationOptionsHelp());
}

QString liveHelp()
{
    return CliText::tr(
                   "Usage: %1 live --port PORT [--out FILE] [--count N] [--log-link FILE]\n"
                   "\n"
                   "Connects to the instrument, reads its test conditions, switches live\n"
                   "transmission on and writes every group the operator completes on the\n"
                   "instrument as CSV (RFC 4180, UTF-8) the moment it arrives, stamped with those\n"
                   "test conditions and today's date. Stops after N groups, or on Ctrl-C,\n"
                   "SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 or SIGUSR2, and always switches live\n"
                   "transmission off and disconnects before it exits. A second Ctrl-C\n"
                   "disconnects at once without waiting for the answers.\n"
                   "The exit status is 0 when live transmission was switched off and the\n"
                   "dialogue ended properly, 1 when anything failed.\n"
                   "\n"
                   "Options:\n"
                   "  --port PORT   the serial port: a name from '%1 ports' or a device path\n"
                   "  --out FILE    write the CSV into FILE as it comes instead of standard\n"
                   "                output: a file that is there stays as it was until the\n"
                   "                first group takes its place; a device, a FIFO or a\n"
                   "                terminal is written directly, a folder refused\n"
                   "  --count N     stop after N groups\n"
                   "  --log-link FILE\n"
                   "                write every frame sent and received, with its time and task,\n"
                   "                and the port's errors into FILE, for a support request\n"
                   "  -h, --help    show this help\n")
            .arg(kProgramName);
}

// The options every command on the link takes: --port, --out, --log-link and the hidden reply
// interval.
struct LinkOptions
{
    QString port;
    QString out;
    QString logLink;
    std::optional<std::chrono::milliseconds> replyInterval;
};

void addLinkOptions(QCommandLineParser &p)
{
    p.addOption(QCommandLineOption("port", QString(), "PORT"));
    p.addOption(QCommandLineOption("out", QString(), "FILE"));
    p.addOption(QCommandLineOption("log-link", QString(), "FILE"));
    QCommandLineOption interval(kReplyIntervalOption, QString(), "MS");
    interval.setFlags(QCommandLineOption::HiddenFromHelp);
    p.addOption(interval);
}

std::optional<int> readLinkOptions(CommandLine &line, CliIo &io, LinkOptions &options)
{
    QCommandLineParser &p = line.parser();
    if (const auto done = line.refuseArguments(io))
        return *done;
    options.port = p.value("port");
    if (options.port.isEmpty())
        return line.usageError(io, CliText::tr("--port is missing"));
    options.out = p.value("out");
    options.logLink = p.value("log-link");
    if (p.isSet(kReplyIntervalOption)) {
        const auto ms = ParseWholeNumber(p.value(kReplyIntervalOption), 1, kMaxReplyIntervalMs);
        if (!ms)
            return line.usageError(io, CliText::tr("bad --%1").arg(kReplyIntervalOption));
        options.replyInterval = std::chrono::milliseconds(*ms);
    }
    return std::nullopt;
}

class DownloadSession : public LinkSession
{
public:
    // `identification` goes with every group written (and saved). With `saveFirst` the CSV of
    // a file downloaded in full waits for writeComplete(), once its groups are saved.
    DownloadSession(CliIo &io, const LinkOptions &options, Output &out,
                    const TGroupInfo &identification, bool saveFirst)
        : LinkSession(io, options.replyInterval)
        , m_out(out)
        , m_identification(identification)
        , m_saveFirst(saveFirst)
    { }

    bool wroteGroups() const { return m_wrote; }
    // The instrument's file arrived in full and was written.
    bool complete() const { return m_complete; }
    // The groups received, 1..Buffer.Count(), each with what is recorded beside it.
    const MainState &buffer() const { return *m_state; }
    TGroupInfo infoOf(int k) const
    {
        if (const auto stored = m_stored.find(k); stored != m_stored.end())
            return stored->second;
        TGroupInfo info = m_identification;
        info.Record = m_state->Buffer.Info(std::size_t(k)).Record;
        return info;
    }
    // Group k is stored already with this identification, which its CSV rows then carry.
    void setStoredInfo(int k, const TGroupInfo &info) { m_stored[k] = info; }
    // Writes every group of a file downloaded in full whose CSV waited for the saving.
    bool writeComplete() { return writeGroups(m_state->Buffer.Count()); }

protected:
    bool beginWork() override { return m_link->CommandDownload(); }

    void GroupsChanged(TGroupsChange change) override
    {
        // Record 0 is the file header: once it is in, the link fetches record DownloadRecord()
        // and the buffer keeps Count() of the header's count.
        const uint16_t record = m_link->DownloadRecord();
        if (change == TGroupsChange::Downloaded && record >= 1)
            m_view.showDownloadProgress(record - 1, m_state->Buffer.Count());
    }

    void workEnded(TCommTask task, TTaskResult result) override
    {
        if (task != TCommTask::ctDownload)
            return;
        // The file is complete (its notices are shown by now: a file longer than the buffer
        // says so), or the controller kept the records that came before the failure in
        // the buffer (1..Buffer.Count()).
        const bool complete = result == TTaskResult::Succeeded
                              && !m_view.noticeShown(Notice::GroupsLeftInInstrument);
        const int received = m_state->Buffer.Count();
        if (complete && m_saveFirst) {
            m_complete = true;
            disconnectAndFinish(kExitOk);
            return;
        }
        const bool written = writeGroups(received);
        m_complete = complete && written;
        if (!complete)
            PrintError(m_io, CliText::tr("Download incomplete: %1.").arg(receivedText(received)));
        disconnectAndFinish(complete && written ? kExitOk : kExitFailure);
    }

    int disconnectUnanswered(int status) override
    {
        if (status != kExitOk)
            return LinkSession::disconnectUnanswered(status);
        // The file is complete and written: the instrument only missed the end of the
        // dialogue.
        PrintError(m_io, CliText::tr("Warning: the instrument did not answer the disconnect "
                                     "request; the file was downloaded in full."));
        return status;
    }

    void interruptWork() override
    {
        // A download cannot be cut short on the link: the records fetched so far are
        // written, and the disconnect request replaces the running request.
        int received = m_state->Buffer.Count();
        if (running() == TCommTask::ctDownload)
            received = m_link->DownloadRecord() >= 1 ? m_link->DownloadRecord() - 1 : 0;
        writeGroups(received);
        PrintError(m_io, CliText::tr("Interrupted: %1.").arg(receivedText(received)));
        abandon(kExitFailure);
    }

private:
    QString receivedText(int received) const
    {
        const auto announced = announcedRecords();
        if (!announced)
            return CliText::tr("the file header did not arrive");
        if (*announced > kMaxGroups)
            return CliText::tr("%1 of %2 records received; the buffer holds %3")
                    .arg(received)
                    .arg(*announced)
                    .arg(kMaxGroups);
        return CliText::tr("%1 of %2 records received").arg(received).arg(*announced);
    }

    // Writes the first `count` groups of the buffer. Before the file header arrived there is
    // nothing to write: the output is left to RunDownload.
    bool writeGroups(int count)
    {
        if (!announcedRecords())
            return true;
        m_wrote = true;
        std::string csv = CsvHeaderRow();
        for (int k = 1; k <= count; ++k)
            csv += CsvGroupRows(k, m_state->Buffer.Group(std::size_t(k)), m_state->Buffer.Curves(),
                                infoOf(k), m_io.names);
        return m_out.write(csv);
    }

    Output &m_out;
    TGroupInfo m_identification;
    bool m_saveFirst = false;
    std::map<int, TGroupInfo> m_stored;
    bool m_wrote = false;
    bool m_complete = false;
};

// Saves the groups of a complete download into db, skipping those stored already from the same
// record of the instrument's file, whose stored identification the session then writes; tells
// how many were saved and skipped. False when a save failed: the saving stops there.
bool saveDownloaded(CliIo &io, MeasurementStore &db, DownloadSession &session)
{
    const MainState &state = session.buffer();
    int saved = 0;
    int skipped = 0;
    // A failed save stops the saving: the reason, then how far it came.
    const auto stop = [&](const QString &reason) {
        PrintError(io, reason);
        PrintError(io, CliText::tr("%1 of %2 groups saved, %3 stored already and skipped")
                               .arg(saved)
                               .arg(state.Buffer.Count())
                               .arg(skipped));
        return false;
    };
    for (int k = 1; k <= state.Buffer.Count(); ++k) {
        const TDataGroup &group = state.Buffer.Group(std::size_t(k));
        SaveReceipt receipt;
        const auto result = db.saveGroup(group.Setting, group, group.Count, session.infoOf(k),
                                         DuplicateCheck::SameGroupAndRecord, &receipt);
        LoadedGroup stored;
        if (result == MeasurementStore::SaveResult::Duplicate
            && db.loadGroup(receipt.GID, stored)) {
            ++skipped;
            session.setStoredInfo(k, stored.Info);
        } else if (result == MeasurementStore::SaveResult::Duplicate) {
            return stop(CliText::tr("group %1 is stored already as group %2 in %3, which "
                                    "cannot be read: %4")
                                .arg(k)
                                .arg(receipt.GID)
                                .arg(db.location(), db.errorText()));
        } else if (result == MeasurementStore::SaveResult::Saved) {
            ++saved;
        } else {
            return stop(CliText::tr("saving group %1 into %2 failed: %3")
                                .arg(k)
                                .arg(db.location(), db.errorText()));
        }
    }
    PrintError(io, CliText::tr("%1 groups saved into %2, %3 stored already and skipped")
                           .arg(saved)
                           .arg(db.location())
                           .arg(skipped));
    return true;
}

class LiveSession : public LinkSession
{
public:
    // `headerWritten`: the CSV's header row went out already; otherwise it goes with the
    // first group.
    LiveSession(CliIo &io, const LinkOptions &options, Output &out, std::optional<int> count,
                bool headerWritten)
        : LinkSession(io, options.replyInterval)
        , m_out(out)
        , m_count(count)
        , m_port(options.port)
        , m_headerWritten(headerWritten)
    { }

protected:
    bool beginWork() override { return m_link->CommandStartStop(); }

    void GroupsChanged(TGroupsChange change) override
    {
        if (change != TGroupsChange::LiveGroup)
            return;
        later([this] {
            if (phase() != Phase::Working && phase() != Phase::Stopping)
                return;
            writeNewGroups();
            if (phase() == Phase::Working && running() == TCommTask::ctMeasuring
                && (m_out.failed() || countReached()))
                requestStop();
        });
    }

    void workEnded(TCommTask task, TTaskResult result) override
    {
        if (result == TTaskResult::PortLost) {
            // The line went away: nothing can be sent any more.
            finish(kExitFailure);
            return;
        }
        if (phase() == Phase::Working) {
            // Reading the test conditions, then switching live transmission on.
            if (task != TCommTask::ctReadSetting && task != TCommTask::ctStartMeasure)
                return;
            if (result != TTaskResult::Succeeded) {
                // Live transmission could not be switched on; the controller told why.
                disconnectAndFinish(kExitFailure);
                return;
            }
            if (m_io.errIsTerminal && !interrupted())
                PrintError(m_io,
                           CliText::tr("Capturing live groups from %1; Ctrl-C stops.").arg(m_port));
            if (interrupted() || m_out.failed() || countReached())
                requestStop();
            return;
        }
        // Stopping: the stop request was acknowledged, or finally failed (the controller told
        // so).
        if (task != TCommTask::ctStopMeasure)
            return;
        const bool stopped = result == TTaskResult::Succeeded;
        disconnectAndFinish(stopped && !m_out.failed() ? kExitOk : kExitFailure);
    }

    void interruptWork() override
    {
        if (running() == TCommTask::ctMeasuring)
            requestStop();
        // Otherwise live transmission is being switched on: the stop follows once it is.
    }

private:
    bool countReached() const { return m_count && m_written >= *m_count; }

    void requestStop()
    {
        setPhase(Phase::Stopping);
        if (!m_link->CommandStartStop())
            disconnectAndFinish(kExitFailure);
    }

    // Writes the groups that arrived since the last time, one write each that reaches the
    // disk before the next, and takes them out of the buffer, so that a long capture never
    // fills it.
    void writeNewGroups()
    {
        if (m_state->Buffer.Count() == 0)
            return;
        for (int k = 1; k <= m_state->Buffer.Count(); ++k) {
            if (countReached() || m_out.failed())
                break;
            std::string csv = m_headerWritten ? std::string() : CsvHeaderRow();
            csv += CsvGroupRows(++m_written, m_state->Buffer.Group(std::size_t(k)),
                                m_state->Buffer.Curves(), TGroupInfo(), m_io.names);
            if (m_out.write(csv) && m_out.sync())
                m_headerWritten = true;
        }
        m_state->Buffer.Clear();
    }

    Output &m_out;
    std::optional<int> m_count;
    QString m_port;
    int m_written = 0;
    bool m_headerWritten = false;
};

// The link log of --log-link, opened before the instrument is asked for anything; nothing
// without the option. False after telling why the file cannot be written.
bool openLinkLog(CliIo &io, const LinkOptions &options, std::unique_ptr<LinkLogFile> &log)
{
    if (options.logLink.isEmpty())
        return true;
    log = std::make_unique<LinkLogFile>(options.logLink);
    if (log->open())
        return true;
    PrintError(io, CliText::tr("cannot write the link log %1: %2")
                           .arg(options.logLink, log->errorString()));
    return false;
}

// A link log that stopped because a line could not be written is told at the command's end,
// which then fails.
int checkLinkLog(CliIo &io, const LinkLogFile *log, int status)
{
    if (!log || !log->failed())
        return status;
    PrintError(
            io,
            CliText::tr("writing the link log %1 failed: %2").arg(log->path(), log->errorString()));
    return kExitFailure;
}

} // namespace

int RunDownload(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("download"), downloadHelp());
    addLinkOptions(line.parser());
    line.parser().addOption(QCommandLineOption("save"));
    line.parser().addOption(QCommandLineOption("db", QString(), "LOCATION"));
    AddIdentificationOptions(line.parser());
    if (const auto done = line.parse(arguments, io))
        return *done;
    LinkOptions options;
    if (const auto done = readLinkOptions(line, io, options))
        return *done;
    const bool save = line.parser().isSet("save");
    TGroupInfo identification;
    bool identified = false;
    if (const auto done = ReadIdentificationOptions(line, io, identification, identified))
        return *done;
    if (!save && (identified || line.parser().isSet("db")))
        return line.usageError(
                io, CliText::tr("--db and the identification of the groups need --save"));

    BrokenPipeGuard brokenPipe;
    // The output, the link log and the database are checked before the instrument is asked
    // for anything, and against each other before any of them is opened.
    DatabaseLocation location;
    std::unique_ptr<MeasurementStore> db;
    if (save) {
        std::optional<int> refused;
        db = StoreForOption(line, io, line.parser().value("db"), location, refused);
        if (!db)
            return *refused;
    }
    if (const auto refused = RefuseCollidingFiles(line, io, {options.out, options.logLink},
                                                  db ? DatabaseFile(location) : QString()))
        return *refused;
    std::unique_ptr<LinkLogFile> linkLog;
    if (!openLinkLog(io, options, linkLog))
        return kExitFailure;
    if (db) {
        const QString dbPath = location.text();
        const auto opened = db->open();
        if (opened == MeasurementStore::OpenResult::Created)
            PrintError(io, CliText::tr("no measurement database was found; a new one has "
                                       "been created: %1")
                                   .arg(db->location()));
        else if (opened != MeasurementStore::OpenResult::Opened) {
            PrintError(io, CliText::tr("cannot save into %1: %2").arg(dbPath, db->errorText()));
            return kExitFailure;
        }
    }
    Output out(io, options.out, Output::Mode::WholeFile);
    if (!out.open())
        return kExitFailure;
    DownloadSession session(io, options, out, identification, save);
    session.setLinkLog(linkLog.get());
    int status = session.run(options.port);
    // Saved once the file is downloaded in full and before its CSV is written, so that the CSV
    // says what is stored: a group stored already carries its stored identification. A
    // download cut short saves nothing.
    if (db) {
        if (!session.complete() || status != kExitOk)
            PrintError(io, CliText::tr("nothing saved: the file was not downloaded in full"));
        else if (!saveDownloaded(io, *db, session))
            status = kExitFailure;
    }
    if (session.complete() && !session.wroteGroups() && !session.writeComplete())
        status = kExitFailure;
    // Ended before the file header arrived (no instrument, no answer, interrupted): a file
    // that was there is left as it was; a stream still gets the CSV's header row.
    if (!session.wroteGroups()) {
        if (out.isWholeFile()) {
            out.discard();
            return checkLinkLog(io, linkLog.get(), status);
        }
        out.write(CsvHeaderRow());
    }
    if (!out.close())
        status = kExitFailure;
    return checkLinkLog(io, linkLog.get(), status);
}

int RunLive(const QStringList &arguments, CliIo &io)
{
    CommandLine line(QStringLiteral("live"), liveHelp());
    addLinkOptions(line.parser());
    line.parser().addOption(QCommandLineOption("count", QString(), "N"));
    if (const auto done = line.parse(arguments, io))
        return *done;
    LinkOptions options;
    if (const auto done = readLinkOptions(line, io, options))
        return *done;
    std::optional<int> count;
    if (line.parser().isSet("count")) {
        count = ParseWholeNumber(line.parser().value("count"), 1, 1000000000);
        if (!count)
            return line.usageError(io, CliText::tr("--count needs a whole number from 1"));
    }

    BrokenPipeGuard brokenPipe;
    if (const auto refused = RefuseCollidingFiles(line, io, {options.out, options.logLink}))
        return *refused;
    std::unique_ptr<LinkLogFile> linkLog;
    if (!openLinkLog(io, options, linkLog))
        return kExitFailure;
    Output out(io, options.out, Output::Mode::AsItGoes);
    if (!out.open())
        return kExitFailure;
    // A stream gets the header row at once. A file takes it with the first group: until then
    // a file that was there stays as it was, also when no group ever comes.
    const bool headerNow = !out.isFile();
    if (headerNow && !out.write(CsvHeaderRow()))
        return kExitFailure;
    LiveSession session(io, options, out, count, headerNow);
    session.setLinkLog(linkLog.get());
    int status = session.run(options.port);
    if (!out.close())
        status = kExitFailure;
    return checkLinkLog(io, linkLog.get(), status);
}
