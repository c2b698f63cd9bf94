// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalKeeper.h"

#include "SetAsideDialog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

// Only the dialog host, the buffer and a guarded pointer to the parent are kept; nothing is opened
// or read until start().
JournalKeeper::JournalKeeper(DialogHost &dialogs, GroupBuffer &buffer, QWidget *parent)
    : m_dialogs(dialogs)
    , m_buffer(buffer)
    , m_parent(parent)
{ }

void JournalKeeper::start(BufferJournal &journal)
{
    // The folder is taken before open(), so started() is true and restoreSetAside() can list
    // set-aside journals even when this run's journal fails to open.
    m_folder = journal.folder();
    const bool opened = journal.open();
    // A FIFO or a device where a journal should be would hold the window at its first read.
    for (const QString &path : journal.refusedPaths())
        m_dialogs.message(m_parent, DialogHost::Icon::Warning, tr("Journal"),
                          tr("%1 is not a regular file, so it cannot be a journal: it was not "
                             "read and is left as it is.")
                                  .arg(QDir::toNativeSeparators(path)));
    // A journal that cannot be opened is told through warn(), which also sets m_warned; m_journal
    // stays null, so check() never reports it again.
    if (!opened) {
        warn(journal.errorString());
        return;
    }
    // A file lying where this run's journal goes that is not a journal is moved aside before any
    // last run is offered; if it cannot be moved, the run goes on without a journal.
    if (journal.lastRunFile() == TJournalFile::NotAJournal) {
        const QString lastPath = journal.path();
        const QString aside = journal.setAside();
        if (aside.isEmpty()) {
            warn(journal.errorString());
            return;
        }
        m_dialogs.message(
                m_parent, DialogHost::Icon::Warning, tr("Journal"),
                tr("%1 is not a journal of this program. It was set aside as %2, and "
                   "a new journal was started.")
                        .arg(QDir::toNativeSeparators(lastPath), QDir::toNativeSeparators(aside)));
    }
    // The count before any restore: groups restored from last runs are numbered from before + 1.
    // For example, an empty buffer that takes back 3 and then 2 groups ends with Count 5, and
    // PutOnShow(1) shows the first restored group.
    const uint16_t before = m_buffer.Count();
    // A download cut short, restored first and whole, is still told after another crash.
    TJournalDownload download;
    for (const BufferJournal::LastRun &run : journal.lastRuns()) {
        // held is the count before this run's groups. Its cut-short download is handed to begin()
        // only when these groups were the first in the buffer and their number equals the records
        // received.
        const uint16_t held = m_buffer.Count();
        bool restored = false;
        // False means the file this run's journal uses could not be set aside; start() stops here
        // without begin(), so m_journal stays null.
        if (!offerLastRun(journal, run, restored))
            return;
        if (restored && held == 0 && run.Download.CutShort()
            && run.Unsaved.size() == run.Download.Received)
            download = run.Download;
    }
    if (m_buffer.Count() > before)
        m_buffer.PutOnShow(before + 1);
    // begin() gets the buffer as it now stands, restored groups included, and the download only
    // when one qualified above (otherwise a default TJournalDownload).
    if (!journal.begin(m_buffer, download)) {
        warn(journal.errorString());
        return;
    }
    // m_journal is set only after begin() succeeds, so check() and restoreSetAside() see a journal
    // only when it actually started.
    m_journal = &journal;
}

bool JournalKeeper::offerLastRun(BufferJournal &journal, const BufferJournal::LastRun &run,
                                 bool &restored)
{
    const int count = int(run.Unsaved.size());
    // The room left is kMaxGroups minus the groups held; a run with more groups than that is never
    // asked about and goes straight to being set aside with the "no room" text.
    const bool fits = count <= kMaxGroups - m_buffer.Count();
    if (fits) {
        const QString question
                = run.Download.CutShort()
                          ? tr("%1 groups from the last run were not saved. Restore them?\n\nThe "
                               "download they come from was cut short at record %2 of %3: the "
                               "instrument still holds the rest.")
                                    .arg(count)
                                    .arg(run.Download.Received)
                                    .arg(run.Download.Total)
                          : tr("%1 groups from the last run were not saved. Restore them?")
                                    .arg(count);
        // Yes is what Enter gives: the groups are what the question is about.
        if (m_dialogs.message(m_parent, DialogHost::Icon::Question, tr("Confirm"), question,
                              DialogHost::Answer::Yes)
            == DialogHost::Answer::Yes) {
            restoreGroups(run.Unsaved);
            // The journal is told the path only after the groups are already in the buffer.
            journal.restored(run.Path);
            restored = true;
            return true;
        }
    }
    // Reached both when the operator answers No and when the groups do not fit.
    const QString aside = journal.setAside(run.Path);
    // Failing to set aside the file this run's journal writes to ends the journal (start() stops);
    // failing for any other file is only told, and start() goes on.
    if (aside.isEmpty() && run.Path == journal.path()) {
        warn(journal.errorString());
        return false;
    }
    if (aside.isEmpty()) {
        m_dialogs.message(m_parent, DialogHost::Icon::Warning, tr("Journal"),
                          tr("The groups could not be set aside: %1. They stay where they are "
                             "and are offered again at the next start.")
                                  .arg(journal.errorString()));
        return true;
    }
    const QString where = QDir::toNativeSeparators(aside);
    m_dialogs.message(
            m_parent, DialogHost::Icon::Information, tr("Journal"),
            fits ? tr("The %1 groups were set aside in %2. File > Restore set-aside groups... "
                      "puts them back into the buffer.")
                            .arg(count)
                            .arg(where)
                 : tr("The buffer has no room for %1 more groups: they were set aside in %2. "
                      "Once the buffer is saved and cleared, File > Restore set-aside "
                      "groups... puts them back into it.")
                            .arg(count)
                            .arg(where));
    return true;
}

void JournalKeeper::restoreGroups(const std::vector<TJournalGroup> &groups)
{
    // What was recorded beside each comes back too: a downloaded group's record number in the
    // instrument's file is stored with it when it is saved.
    std::vector<std::pair<TDataGroup, TGroupInfo>> restored;
    restored.reserve(groups.size());
    for (const TJournalGroup &group : groups) {
        restored.emplace_back(group.Data, group.Info);
        // State is overwritten with 1 whatever the journal stored, before the whole batch is
        // appended in one call with the Restore origin.
        restored.back().first.State = 1;
    }
    m_buffer.Append(restored, TGroupOrigin::Restore);
}

QString JournalKeeper::restoreSetAside()
{
    // Before start() no folder is known; nothing is told and nothing is restored.
    if (m_folder.isEmpty())
        return {};
    const std::vector<BufferJournal::LastRun> kept = BufferJournal::SetAsideJournals(m_folder);
    const QString caption = tr("Restore set-aside groups");
    if (kept.empty()) {
        m_dialogs.message(
                m_parent, DialogHost::Icon::Information, caption,
                tr("No groups are set aside in %1.").arg(QDir::toNativeSeparators(m_folder)));
        return {};
    }
    TfrmSetAside dialog(m_folder, kept, m_parent);
    // A dialog accepted with chosen() below 0 counts as nothing picked, like Cancel.
    if (m_dialogs.exec(dialog) != QDialog::Accepted || dialog.chosen() < 0)
        return {};
    // Read again: what the file holds now is restored.
    const QString path = kept[std::size_t(dialog.chosen())].Path;
    BufferJournal::LastRun run;
    QString error;
    // When the read failed, its error is shown; when it read but no unsaved groups are left, the
    // generic text names the file.
    if (!BufferJournal::ReadLastRun(path, run, error) || run.Unsaved.empty()) {
        m_dialogs.message(m_parent, DialogHost::Icon::Warning, caption,
                          error.isEmpty() ? tr("%1 holds no unsaved groups any more.")
                                                    .arg(QDir::toNativeSeparators(path))
                                          : error);
        return {};
    }
    const int count = int(run.Unsaved.size());
    // The same room check as at start(): either all of the file's groups go in or none.
    if (count > kMaxGroups - m_buffer.Count()) {
        m_dialogs.message(m_parent, DialogHost::Icon::Warning, caption,
                          tr("The buffer has room for %1 more groups, and %2 holds %3. Save "
                             "and clear the buffer first.")
                                  .arg(kMaxGroups - m_buffer.Count())
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(count));
        return {};
    }
    // Taken before restoreGroups(), since Append raises Count and the first restored group must
    // come on show.
    const uint16_t first = m_buffer.Count() + 1;
    restoreGroups(run.Unsaved);
    m_buffer.PutOnShow(first);
    // Once the groups are in this run's journal, on the disk, the file set aside has done its
    // work; without a journal it stays, so that nothing rests on memory alone.
    if (m_journal && m_journal->isActive())
        QFile::remove(path);
    return tr("  %1 groups were restored from %2").arg(count).arg(QDir::toNativeSeparators(path));
}

void JournalKeeper::check()
{
    // Warns at most once per run: m_warned is set either by warn() or just below, and nothing is
    // checked while no journal runs.
    if (!m_journal || m_journal->isActive() || m_warned)
        return;
    // The link may be in the middle of a frame: the message waits until its call returns.
    const QString reason = m_journal->errorString();
    // The reason is captured now, by value; the queued call is dropped if the parent widget is
    // destroyed before the timer fires.
    QTimer::singleShot(0, m_parent, [this, reason] { warn(reason); });
    // Set at once, not inside the lambda, so further buffer events before the timer fires do not
    // queue a second warning.
    m_warned = true;
}

void JournalKeeper::warn(const QString &reason)
{
    // Set here too, so a warning given during start() also silences check().
    m_warned = true;
    m_dialogs.message(m_parent, DialogHost::Icon::Warning, tr("Journal"),
                      tr("Groups cannot be kept in the journal: %1.\nGroups not saved to the "
                         "database will be lost if the program ends unexpectedly.")
                              .arg(reason));
}

void JournalKeeper::close()
{
    if (!m_journal)
        return;
    // m_journal is cleared after closing, so later buffer events do nothing and restoreSetAside()
    // then keeps the set-aside file.
    m_journal->close();
    m_journal = nullptr;
}
