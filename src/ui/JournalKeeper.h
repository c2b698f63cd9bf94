// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <BufferJournal.h>
#include <GroupBuffer.h>

#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

// The journal as the operator meets it in the window: what the journals of earlier runs hold is
// offered back or set aside, File > Restore set-aside groups... brings back what was set aside,
// and a journal that stops working is told once. The journal itself listens to the buffer; this
// listens too, only to notice that it stopped. Its texts are the window's.
class JournalKeeper : public BufferEvents
{
    Q_DECLARE_TR_FUNCTIONS(TfrmMain)

public:
    JournalKeeper(DialogHost &dialogs, GroupBuffer &buffer, QWidget *parent);

    // Opens the journal and starts it from the buffer. What the last runs left is dealt with
    // first, through the dialog host: the unsaved groups of every journal no window holds are
    // offered back, the oldest first ("N groups from the last run were not saved. Restore
    // them?", Yes the default; No sets the journal aside and says where), the first of those
    // restored coming on show; a file that is no journal is set aside with a message, a path
    // that is no regular file is named and left alone, and a journal that cannot be written is
    // told once, the run going on without it.
    void start(BufferJournal &journal);
    // Whether start() was called: the folder journals are set aside in is known.
    bool started() const { return !m_folder.isEmpty(); }
    // File > Restore set-aside groups...: the operator picks a journal set aside, its unsaved
    // groups join the buffer, the first on show. Returns the confirmation to show; empty when
    // nothing was restored (what stood in the way was told).
    QString restoreSetAside();
    // A normal close: the journal goes.
    void close();

    // BufferEvents: after every change, whether the journal still works.
    void GroupsEntered(uint16_t, uint16_t, TGroupOrigin) override { check(); }
    void DownloadAnnounced() override { check(); }
    void DownloadEnded() override { check(); }
    void SavedStatesChanged() override { check(); }
    void Cleared() override { check(); }
    void GroupTakenOut(uint16_t) override { check(); }
    void ShownGroupChanged() override { }

private:
    // Offers back one journal a run left; false when the journal cannot go on. restored: set
    // when its groups were put back into the buffer.
    bool offerLastRun(BufferJournal &journal, const BufferJournal::LastRun &run, bool &restored);
    // Appends the groups to the buffer as unsaved, with what was recorded beside them.
    void restoreGroups(const std::vector<TJournalGroup> &groups);
    // Tells once, outside the call under way, that the journal stopped working.
    void check();
    void warn(const QString &reason);

    DialogHost &m_dialogs;
    GroupBuffer &m_buffer;
    QPointer<QWidget> m_parent;
    BufferJournal *m_journal = nullptr; // while it runs
    bool m_warned = false;
    QString m_folder; // where journals are kept and set aside
};
