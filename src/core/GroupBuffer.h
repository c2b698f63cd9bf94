// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <CurveSet.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Where a group entered the buffer from.
enum class TGroupOrigin : uint8_t {
    Live,     // received while the instrument measures
    Download, // a record of the instrument's file
    Load,     // loaded from the database
    Restore,  // restored from a journal a run left
};

// What happened to the buffer, told to whoever keeps or shows it (the journal, the window):
// what changed, never how to keep or show it. Every change is told after it is made, so a
// listener reads the buffer as it now is.
class BufferEvents
{
public:
    virtual ~BufferEvents() = default;
    // Groups first..last entered the buffer together: a live group, one record of the
    // instrument's file as it arrives, the groups of one load or one restore.
    virtual void GroupsEntered(uint16_t first, uint16_t last, TGroupOrigin origin) = 0;
    // A download read the file's header: the buffer, emptied before, will hold Count() records.
    virtual void DownloadAnnounced() = 0;
    // A download ended, however: the buffer keeps the records that came.
    virtual void DownloadEnded() = 0;
    // Groups were marked saved, each with what was recorded beside it.
    virtual void SavedStatesChanged() = 0;
    // The buffer was emptied; nothing is on show.
    virtual void Cleared() = 0;
    // Group n left the buffer: the groups after it moved down by one.
    virtual void GroupTakenOut(uint16_t group) = 0;
    // Another group is on show, or none is, or the one on show was built anew.
    virtual void ShownGroupChanged() = 0;
};

// The group buffer of a run: up to 1500 groups, numbered from 1, each with what is recorded
// beside it, and the group on show. It is the only writer of its groups: every change goes
// through one of its commands and is told to every listener once made.
class GroupBuffer
{
public:
    GroupBuffer() = default;
    GroupBuffer(const GroupBuffer &) = delete;
    GroupBuffer &operator=(const GroupBuffer &) = delete;

    // Listeners are told in the order they were added. A listener outlives its registration.
    void AddListener(BufferEvents &listener);
    void RemoveListener(BufferEvents &listener);

    // ---- Reads
    // Groups 1..Count() are held; during a download, the records the file's header announced.
    uint16_t Count() const { return m_count; }
    bool Full() const { return m_count >= kMaxGroups; }
    // How many more groups the buffer takes.
    uint16_t Room() const { return uint16_t(kMaxGroups - m_count); }
    // Group n as received (HL readings), or an empty group for n outside 1..Count().
    const TDataGroup &Group(uint16_t n) const;
    // What is recorded beside group n, or an empty record for n outside 1..Count().
    const TGroupInfo &Info(uint16_t n) const;
    // Groups among 1..Count() still unsaved (State 1).
    uint16_t Unsaved() const;
    // The group on show, 0 for none.
    uint16_t Shown() const { return m_shown; }
    // The group on show converted into its scale (MakeShownGroup); Count 0 when none is.
    const TDataGroup &ShownGroup() const { return m_shownGroup; }
    // What is recorded beside the group on show, or an empty record when none is.
    const TGroupInfo &ShownInfo() const { return Info(m_shown); }
    // The curves the group on show is converted with.
    const CurveSet &Curves() const { return *m_curves; }

    // ---- Changes
    // The curves groups are shown with from now on; the group on show is built anew.
    void SetCurves(const CurveSet &curves);
    // Appends groups with what is recorded beside each, in order, as far as there is room;
    // returns how many were taken. One GroupsEntered for all of them.
    uint16_t Append(const std::vector<std::pair<TDataGroup, TGroupInfo>> &groups,
                    TGroupOrigin origin);
    // Appends one group with an empty record beside it; false when the buffer is full.
    bool Append(const TDataGroup &group, TGroupOrigin origin);
    // Group n was stored in the database, with info recorded beside it.
    void MarkSaved(uint16_t n, const TGroupInfo &info);
    // Forgets every group; nothing is on show.
    void Clear();
    // Takes group n out of the buffer; the groups after it move down by one. The group on show
    // stays on show (its number moves with it); when it was n, none is.
    void TakeOut(uint16_t n);
    // The download of the instrument's file fills the emptied buffer by record number. Its
    // header announces the records: the buffer holds at most 1500, and the number it has no
    // room for is returned.
    uint16_t AnnounceDownload(uint16_t announced);
    // Record n of the file (1 <= n <= Count()) arrived; recorded beside it: its record number.
    // False for a record number outside the announced ones.
    bool FillDownloadSlot(uint16_t n, const TDataGroup &record);
    // The download ended with records 1..received in (at most Count()): the rest is dropped.
    void EndDownload(uint16_t received);
    // Puts group n on show (0 or a number outside 1..Count(): none), built anew.
    void PutOnShow(uint16_t n);
    // The reading in the top readout of the group on show, as the readouts scroll.
    void SetShownLast(uint8_t last);

private:
    template<typename Event>
    void tell(Event event);
    void buildShown();

    // Element 0 is never used, so group n is m_groups[n].
    std::array<TDataGroup, kMaxGroups + 1> m_groups {};
    std::array<TGroupInfo, kMaxGroups + 1> m_info {};
    uint16_t m_count = 0;
    uint16_t m_shown = 0;
    TDataGroup m_shownGroup;
    const CurveSet *m_curves = &BuiltInCurves();
    std::vector<BufferEvents *> m_listeners;
};
