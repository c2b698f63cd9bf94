// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The journal of the group buffer, as bytes: what entered the buffer, which group was saved,
// when it was cleared. A journal is a header line followed by entries, each carrying its length
// and a checksum, so that an entry a run did not finish writing is never read: a reader takes
// every entry up to the last complete one and nothing after it. Pure functions, no file.

// The first bytes of every journal this program writes. A journal of the first version (no
// Download entries) is read as well; a program that knows only the first version takes this
// one for no journal and sets it aside whole.
inline constexpr std::string_view kJournalHeader = "Quorval journal 2\n";
inline constexpr std::string_view kJournalHeaderV1 = "Quorval journal 1\n";

enum class TJournalEntryKind : uint8_t {
    Group = 1,    // a group entered the buffer at position Group (live, download, load, restore)
    Saved = 2,    // group Group is held in the database now
    Cleared = 3,  // the buffer was emptied
    Download = 4, // a download of Total records of the instrument's file began in an empty buffer
};

struct TJournalEntry
{
    TJournalEntryKind Kind = TJournalEntryKind::Cleared;
    uint16_t Group = 0; // the group's position in the buffer, 1..1500 (Group and Saved)
    uint16_t Total = 0; // Download only: the records the buffer takes from the file, 1..1500
    TDataGroup Data;    // Group only: State, Count, Setting and Values[1..Count]
    TGroupInfo Info;    // Group only: what is recorded beside the group (GroupBuffer::Info)
};

// The longest text of a group's record a journal entry holds, in UTF-8 bytes: room for the
// longest a field takes (at most 4 bytes a character), and for the time of a save. A longer
// text is cut at a character's start.
inline constexpr std::size_t kMaxJournalFieldBytes = 4 * std::size_t(kMaxInfoFieldLength);
inline constexpr std::size_t kMaxJournalNoteBytes = 4 * std::size_t(kMaxNoteLength);
inline constexpr std::size_t kMaxJournalSavedAtBytes = 32;

// The largest entry: length, kind, position, State, Count, the conditions, the date, 32
// readings, the record number, six texts with their lengths, checksum.
inline constexpr std::size_t kMaxJournalEntryBytes
        = 2 + 1 + 2 + 2 + 7 + 8 + 4 * kMaxValues + 2 + 6 * 2 + 4 * kMaxJournalFieldBytes
          + kMaxJournalNoteBytes + kMaxJournalSavedAtBytes + 4;

// Appends one entry: its length (2 bytes), the entry, and a CRC-32 of both (4 bytes), all
// numbers little-endian. A Group entry holds what the buffer keeps of the group: State, Count,
// the test conditions, the date and the readings 1..Count, bit for bit; then its record
// number and the texts Part, Lot, Location, Operator, Note and SavedAt, each as its length
// (2 bytes) and its UTF-8 bytes.
void AppendJournalEntry(std::string &out, const TJournalEntry &entry);

enum class TJournalFile : uint8_t {
    Empty,       // no bytes, or only the start of the header: a journal nothing was written to
    Journal,     // the header and the entries after it
    NotAJournal, // anything else
};

struct TJournalReading
{
    TJournalFile File = TJournalFile::Empty;
    std::vector<TJournalEntry> Entries; // every complete entry, in order
    std::size_t CompleteBytes = 0;      // the header and the complete entries
    bool DamagedTail = false;           // bytes after the last complete entry were left unread
};

// Reads a journal up to its last complete entry. An entry is complete when its length, its
// checksum and its contents are whole and as AppendJournalEntry writes them, its date a day of
// the calendar (years 1 to 9999); the first one that is not ends the reading, whatever
// follows.
TJournalReading ReadJournal(std::string_view bytes);

// A group of the buffer as the journal keeps it, with what is recorded beside it.
struct TJournalGroup
{
    TDataGroup Data;
    TGroupInfo Info;
};

// The buffer at the end of the entries: its groups in order, each with its State. A Group entry
// appends at the count + 1 (or replaces a group held) and one beyond is passed over, as is a
// Saved entry for a group not held and anything beyond 1500 groups.
std::vector<TJournalGroup> ReplayJournal(const std::vector<TJournalEntry> &entries);

// The groups of the buffer at the journal's last complete entry that were not saved (State 1),
// in their order.
std::vector<TJournalGroup> UnsavedJournalGroups(const std::vector<TJournalEntry> &entries);

// The download whose records the buffer holds at the end of the entries: the records the
// buffer was to take (Total, 0 when the buffer holds no download) and how many of them, from
// the first, entered it (Received). A download cut short holds fewer than its Total.
struct TJournalDownload
{
    uint16_t Received = 0;
    uint16_t Total = 0;

    bool CutShort() const { return Received < Total; }
    bool operator==(const TJournalDownload &) const = default;
};
TJournalDownload LastJournalDownload(const std::vector<TJournalEntry> &entries);

// CRC-32 (the polynomial of zlib and Ethernet) of bytes.
uint32_t Crc32(std::string_view bytes);
