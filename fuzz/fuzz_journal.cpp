// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of the group buffer as a run may have left it: any bytes, read as the next run
// reads them. Nothing crashes, and nothing is restored that was not written whole: every entry
// read is exactly the bytes the journal writes for it, the groups restored come from those
// entries only, and a shorter file never yields an entry the longer one lacks.

#include <DateTime.h>
#include <JournalFormat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Stops the run, naming the condition that failed.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void(0) : fail(#condition, __LINE__))

TJournalReading readAndCheck(std::string_view bytes)
{
    const TJournalReading r = ReadJournal(bytes);
    const std::string_view start = bytes.substr(0, kJournalHeader.size());
    const bool header = start == kJournalHeader || start == kJournalHeaderV1;
    check((r.File == TJournalFile::Journal) == header);
    if (r.File != TJournalFile::Journal) {
        check(r.Entries.empty());
        return r;
    }
    check(r.CompleteBytes <= bytes.size());
    check(r.DamagedTail == (r.CompleteBytes < bytes.size()));
    // The entries read are the bytes up to CompleteBytes, entry for entry.
    std::string again(start);
    for (const TJournalEntry &entry : r.Entries)
        AppendJournalEntry(again, entry);
    check(again.size() == r.CompleteBytes);
    check(std::string_view(again) == bytes.substr(0, r.CompleteBytes));

    const std::vector<TJournalGroup> groups = ReplayJournal(r.Entries);
    check(groups.size() <= std::size_t(kMaxGroups));
    std::size_t unsaved = 0;
    for (const TJournalGroup &g : groups) {
        check(g.Data.State == 1 || g.Data.State == 2);
        check(g.Data.Count <= kMaxValues);
        check(IsCalendarDays(g.Data.Setting.Time));
        for (const std::string *field :
             {&g.Info.Part, &g.Info.Lot, &g.Info.Location, &g.Info.Operator})
            check(field->size() <= kMaxJournalFieldBytes);
        check(g.Info.Note.size() <= kMaxJournalNoteBytes);
        check(g.Info.SavedAt.size() <= kMaxJournalSavedAtBytes);
        unsaved += g.Data.State == 1 ? 1 : 0;
    }
    check(UnsavedJournalGroups(r.Entries).size() == unsaved);
    const TJournalDownload download = LastJournalDownload(r.Entries);
    check(download.Received <= download.Total && download.Received <= groups.size());
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // The input as the whole file, and as the entries after a header, so that the entries are
    // reached without the header having to be found first.
    readAndCheck(bytes);
    const std::string withHeader = std::string(kJournalHeader) + std::string(bytes);
    const TJournalReading whole = readAndCheck(withHeader);

    // A run that ended earlier: the journal cut where the first byte says.
    const std::size_t cut = size == 0 ? 0 : kJournalHeader.size() + data[0] % (size + 1);
    const TJournalReading shorter = readAndCheck(std::string_view(withHeader).substr(0, cut));
    check(shorter.Entries.size() <= whole.Entries.size());
    check(shorter.CompleteBytes <= whole.CompleteBytes);
    return 0;
}
