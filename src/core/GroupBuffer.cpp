// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupBuffer.h"

#include "CurrentGroup.h"

#include <algorithm>

namespace {

// Group and Info return these for numbers outside 1..count, so a caller always gets a reference to
// an empty record.
const TDataGroup kNoGroup {};
const TGroupInfo kNoInfo {};

} // namespace

void GroupBuffer::AddListener(BufferEvents &listener)
{
    m_listeners.push_back(&listener);
}

void GroupBuffer::RemoveListener(BufferEvents &listener)
{
    std::erase(m_listeners, &listener);
}

template<typename Event>
void GroupBuffer::tell(Event event)
{
    // By index, without a copy: a live group costs no allocation. A listener added while the
    // change is told hears it too.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        event(*m_listeners[i]);
}

// Slots are numbered from 1, and index 0 is never used.
const TDataGroup &GroupBuffer::Group(uint16_t n) const
{
    return n >= 1 && n <= m_count ? m_groups[n] : kNoGroup;
}

const TGroupInfo &GroupBuffer::Info(uint16_t n) const
{
    return n >= 1 && n <= m_count ? m_info[n] : kNoInfo;
}

// State 1 counts as unsaved; MarkSaved turns a group to State 2.
uint16_t GroupBuffer::Unsaved() const
{
    uint16_t n = 0;
    for (int i = 1; i <= m_count; ++i) {
        if (m_groups[std::size_t(i)].State == 1)
            ++n;
    }
    return n;
}

// Requires SetCurves to have been called first. A Count of 0 is what marks that no group is on
// show.
void GroupBuffer::buildShown()
{
    if (m_shown >= 1 && m_shown <= m_count)
        m_shownGroup = MakeShownGroup(m_groups[m_shown], *m_curves);
    else
        m_shownGroup.Count = 0;
}

// Only the pointer is kept, so the set must outlive its use here. Without a group on show, nothing
// is rebuilt and no event is sent.
void GroupBuffer::SetCurves(const CurveSet &curves)
{
    m_curves = &curves;
    if (m_shown == 0)
        return;
    buildShown();
    tell([](BufferEvents &l) { l.ShownGroupChanged(); });
}

uint16_t GroupBuffer::Append(const std::vector<std::pair<TDataGroup, TGroupInfo>> &groups,
                             TGroupOrigin origin)
{
    // Groups are taken in order until the buffer is full, and the rest are dropped. Example: three
    // groups with one free slot give taken = 1 and a single GroupsEntered(first, first).
    const uint16_t first = m_count + 1;
    for (const auto &[group, info] : groups) {
        if (Full())
            break;
        ++m_count;
        m_groups[m_count] = group;
        m_info[m_count] = info;
    }
    const uint16_t taken = uint16_t(m_count + 1 - first);
    if (taken > 0) {
        const uint16_t last = m_count;
        tell([=](BufferEvents &l) { l.GroupsEntered(first, last, origin); });
    }
    return taken;
}

bool GroupBuffer::Append(const TDataGroup &group, TGroupOrigin origin)
{
    if (Full())
        return false;
    ++m_count;
    m_groups[m_count] = group;
    // A slot reused for a live group keeps its strings' memory: no allocation.
    m_info[m_count].Clear();
    const uint16_t n = m_count;
    tell([=](BufferEvents &l) { l.GroupsEntered(n, n, origin); });
    return true;
}

void GroupBuffer::MarkSaved(uint16_t n, const TGroupInfo &info)
{
    if (n < 1 || n > m_count)
        return;
    m_groups[n].State = 2;
    m_info[n] = info;
    tell([](BufferEvents &l) { l.SavedStatesChanged(); });
}

void GroupBuffer::Clear()
{
    // The slots are not emptied; a count of 0 only makes them unreachable through Group and Info.
    m_count = 0;
    m_shown = 0;
    m_shownGroup.Count = 0;
    tell([](BufferEvents &l) { l.Cleared(); });
}

void GroupBuffer::TakeOut(uint16_t n)
{
    if (n < 1 || n > m_count)
        return;
    // The slots after n move down by one. Example: with a count of 5, taking out 2 moves 3, 4 and
    // 5 into 2, 3 and 4.
    std::move(m_groups.begin() + n + 1, m_groups.begin() + m_count + 1, m_groups.begin() + n);
    std::move(m_info.begin() + n + 1, m_info.begin() + m_count + 1, m_info.begin() + n);
    --m_count;
    // Only taking out the shown group itself changes what is shown. A later shown group just gets
    // its number lowered, and no ShownGroupChanged is sent for it.
    const uint16_t shownBefore = m_shown;
    if (m_shown == n) {
        m_shown = 0;
        m_shownGroup.Count = 0;
    } else if (m_shown > n) {
        --m_shown;
    }
    tell([=](BufferEvents &l) { l.GroupTakenOut(n); });
    if (shownBefore == n)
        tell([](BufferEvents &l) { l.ShownGroupChanged(); });
}

uint16_t GroupBuffer::AnnounceDownload(uint16_t announced)
{
    // The count is set before the slots arrive, and FillDownloadSlot fills within it. The return
    // value is how many announced groups do not fit.
    m_count = std::min<uint16_t>(announced, uint16_t(kMaxGroups));
    m_shown = 0;
    m_shownGroup.Count = 0;
    tell([](BufferEvents &l) { l.DownloadAnnounced(); });
    return uint16_t(announced - m_count);
}

bool GroupBuffer::FillDownloadSlot(uint16_t n, const TDataGroup &record)
{
    if (n < 1 || n > m_count)
        return false;
    m_groups[n] = record;
    TGroupInfo &info = m_info[n];
    info.Clear();
    // The slot remembers its own buffer number in its info.
    info.Record = n;
    tell([=](BufferEvents &l) { l.GroupsEntered(n, n, TGroupOrigin::Download); });
    return true;
}

void GroupBuffer::EndDownload(uint16_t received)
{
    // Receiving fewer groups than announced shrinks the count; receiving more never grows it.
    if (received < m_count)
        m_count = received;
    tell([](BufferEvents &l) { l.DownloadEnded(); });
}

void GroupBuffer::PutOnShow(uint16_t n)
{
    // A number outside 1..count shows nothing.
    m_shown = n >= 1 && n <= m_count ? n : 0;
    buildShown();
    tell([](BufferEvents &l) { l.ShownGroupChanged(); });
}

void GroupBuffer::SetShownLast(uint8_t last)
{
    // This only writes to the built copy, and sends no event. The next buildShown replaces the
    // copy with one made from the record, so this must be called after PutOnShow or SetCurves.
    m_shownGroup.ShownLast = last;
}
