// SPDX-License-Identifier: GPL-3.0-or-later
#include "JournalFormat.h"

#include "DateTime.h"

#include <array>
#include <bit>
#include <utility>

namespace {

// Each entry is framed by a 2-byte payload length before it and a 4-byte CRC after it; the payload
// sizes below count neither.
constexpr std::size_t kLengthBytes = 2;
constexpr std::size_t kChecksumBytes = 4;
// Kind, position, State, Count, the seven codes of the conditions, the date.
constexpr std::size_t kGroupFixedBytes = 1 + 2 + 1 + 1 + 7 + 8;
// The record number and the lengths of the six texts.
constexpr std::size_t kInfoFixedBytes = 2 + 6 * 2;
// A Saved payload is its kind byte and the group's position, a Download payload (below) its kind
// byte and Total, and a Cleared payload the kind byte alone.
constexpr std::size_t kSavedBytes = 1 + 2;
constexpr std::size_t kClearedBytes = 1;
constexpr std::size_t kDownloadBytes = 1 + 2;

// Builds the byte-at-a-time lookup table: entry n is what eight single-bit shift steps leave of
// byte n, so Crc32 folds in a whole byte with one lookup instead of eight steps.
constexpr std::array<uint32_t, 256> makeCrcTable()
{
    std::array<uint32_t, 256> table {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Computed at compile time, so no table is built when the program runs.
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

void putU8(std::string &out, uint8_t v)
{
    out.push_back(char(v));
}

// Low byte first: every number in an entry is little-endian, and Reader reads it back in the same
// order.
void putU16(std::string &out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void putU32(std::string &out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((v >> shift) & 0xFF));
}

void putU64(std::string &out, uint64_t v)
{
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(char((v >> shift) & 0xFF));
}

// Reads little-endian numbers from a byte string whose length the caller checked.
class Reader
{
public:
    // u8 checks no bounds, so each caller must know enough bytes remain; decodePayload ensures it
    // by comparing the payload size with what each kind needs before reading.
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    { }

    uint8_t u8() { return uint8_t(m_bytes[m_at++]); }
    uint16_t u16()
    {
        // The low byte is read into its own variable first because the order in which the operands
        // of one expression are evaluated is unspecified; putting both u8 calls in one expression
        // could swap the bytes.
        const uint16_t lo = u8();
        return uint16_t(lo | (uint16_t(u8()) << 8));
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int shift = 0; shift < 32; shift += 8)
            v |= uint32_t(u8()) << shift;
        return v;
    }
    uint64_t u64()
    {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 8)
            v |= uint64_t(u8()) << shift;
        return v;
    }
    // A text of at most `longest` bytes, as its length and its bytes; false when it is longer
    // or runs past the end.
    bool text(std::string &out, std::size_t longest)
    {
        // The length prefix must fit before it is read; the subtraction stays non-negative while
        // the position stays within the bytes.
        if (m_bytes.size() - m_at < 2)
            return false;
        const std::size_t length = u16();
        // A length beyond the field's limit fails even when the bytes are present, since the
        // writer never stores a longer text.
        if (length > longest || m_bytes.size() - m_at < length)
            return false;
        out.assign(m_bytes.substr(m_at, length));
        m_at += length;
        return true;
    }
    // decodePayload requires this, so a payload with bytes left after its last text is rejected.
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// The readings a Group entry holds: a record never holds more than 32.
uint8_t storedCount(const TDataGroup &g)
{
    // Readings beyond 32 are not written, and the capped Count is what gets stored, so the writer,
    // payloadSize and the reader agree.
    return g.Count <= kMaxValues ? g.Count : uint8_t(kMaxValues);
}

// The bytes of text kept of a record's text: all of it up to `longest`, else cut before the
// character that does not fit whole.
std::string_view storedText(const std::string &text, std::size_t longest)
{
    if (text.size() <= longest)
        return text;
    std::size_t end = longest;
    // Backs up over UTF-8 continuation bytes (10xxxxxx) to the start of the character straddling
    // the limit. Example: longest 5 and bytes a b c d C3 A9: text[5] is A9, a continuation byte,
    // so end drops to 4 and "abcd" is kept.
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string_view(text).substr(0, end);
}

// The texts of a record in the order an entry holds them, with the longest each may be.
struct InfoText
{
    std::string TGroupInfo::*member;
    std::size_t longest;
};
// This order is the order of the texts in an entry for both the writer and the reader; changing it
// changes the format.
constexpr InfoText kInfoTexts[] = {
        {&TGroupInfo::Part, kMaxJournalFieldBytes},
        {&TGroupInfo::Lot, kMaxJournalFieldBytes},
        {&TGroupInfo::Location, kMaxJournalFieldBytes},
        {&TGroupInfo::Operator, kMaxJournalFieldBytes},
        {&TGroupInfo::Note, kMaxJournalNoteBytes},
        {&TGroupInfo::SavedAt, kMaxJournalSavedAtBytes},
};

// Counts the texts as cut by storedText, the same cut the writer applies, so the length prefix
// matches the bytes written.
std::size_t infoSize(const TGroupInfo &info)
{
    std::size_t size = kInfoFixedBytes;
    for (const InfoText &t : kInfoTexts)
        size += storedText(info.*t.member, t.longest).size();
    return size;
}

// Must equal exactly what AppendJournalEntry writes after the length, because decodePayload
// rejects a payload with a byte too many or too few.
std::size_t payloadSize(const TJournalEntry &entry)
{
    switch (entry.Kind) {
    case TJournalEntryKind::Group:
        return kGroupFixedBytes + 4 * std::size_t(storedCount(entry.Data)) + infoSize(entry.Info);
    case TJournalEntryKind::Saved:
        return kSavedBytes;
    case TJournalEntryKind::Download:
        return kDownloadBytes;
    case TJournalEntryKind::Cleared:
        break;
    }
    // Cleared, and any value outside the listed kinds, is the kind byte alone.
    return kClearedBytes;
}

// The entry a payload holds, when it is one AppendJournalEntry writes: a known kind, exactly
// the bytes it needs, a position in the buffer, a State of a filled slot, at most 32 readings.
bool decodePayload(std::string_view payload, TJournalEntry &entry)
{
    // An empty payload has no kind byte, so a length field of zero ends the reading.
    if (payload.empty())
        return false;
    Reader in(payload);
    const uint8_t kind = in.u8();
    if (kind == uint8_t(TJournalEntryKind::Cleared)) {
        entry.Kind = TJournalEntryKind::Cleared;
        // Kind is set before the size check, but on false ReadJournal stops and never keeps the
        // entry.
        return payload.size() == kClearedBytes;
    }
    if (kind == uint8_t(TJournalEntryKind::Saved)) {
        if (payload.size() != kSavedBytes)
            return false;
        entry.Kind = TJournalEntryKind::Saved;
        entry.Group = in.u16();
        // Only positions 1..1500 are accepted; any other ends the reading.
        return entry.Group >= 1 && entry.Group <= kMaxGroups;
    }
    if (kind == uint8_t(TJournalEntryKind::Download)) {
        if (payload.size() != kDownloadBytes)
            return false;
        entry.Kind = TJournalEntryKind::Download;
        entry.Total = in.u16();
        return entry.Total >= 1 && entry.Total <= kMaxGroups;
    }
    // Only Group is left; its fixed part must be present before position, State and Count are
    // read.
    if (kind != uint8_t(TJournalEntryKind::Group) || payload.size() < kGroupFixedBytes)
        return false;
    entry.Kind = TJournalEntryKind::Group;
    entry.Group = in.u16();
    TDataGroup &g = entry.Data;
    g.State = in.u8();
    g.Count = in.u8();
    // The readings' end follows from Count; checking it plus the record's fixed bytes first keeps
    // every fixed-size read below inside the payload. Example: Count 32 gives 20 + 128 = 148, so
    // at least 162 bytes.
    const std::size_t readingsEnd = kGroupFixedBytes + 4 * std::size_t(g.Count);
    if (entry.Group < 1 || entry.Group > kMaxGroups || (g.State != 1 && g.State != 2)
        || g.Count > kMaxValues || payload.size() < readingsEnd + kInfoFixedBytes)
        return false;
    TTestSetting &s = g.Setting;
    s.Dev = in.u8();
    s.Dir = in.u8();
    s.Num = in.u8();
    s.Mode = in.u8();
    s.Mat = in.u8();
    s.HS = in.u8();
    s.HSIndex = in.u8();
    // The date is the eight bytes of a double, bit for bit, as putU64 wrote them.
    s.Time = std::bit_cast<double>(in.u64());
    // A date no calendar holds (not a number, thousands of years away) was never a group's.
    if (!IsCalendarDays(s.Time))
        return false;
    // Readings occupy Values[1..Count]; element 0 is neither written nor read.
    for (std::size_t k = 1; k <= g.Count; ++k)
        g.Values[k] = std::bit_cast<float>(in.u32());
    entry.Info.Record = in.u16();
    for (const InfoText &t : kInfoTexts) {
        if (!in.text(entry.Info.*t.member, t.longest))
            return false;
    }
    return in.atEnd();
}

} // namespace

// The register starts at all ones, each byte is folded in through the table, and the result is
// inverted.
uint32_t Crc32(std::string_view bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = kCrcTable[(c ^ uint8_t(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void AppendJournalEntry(std::string &out, const TJournalEntry &entry)
{
    // The checksum covers everything from here, the length bytes included, which is what
    // ReadJournal recomputes.
    const std::size_t start = out.size();
    putU16(out, uint16_t(payloadSize(entry)));
    putU8(out, uint8_t(entry.Kind));
    if (entry.Kind == TJournalEntryKind::Group) {
        const TDataGroup &g = entry.Data;
        const uint8_t count = storedCount(g);
        putU16(out, entry.Group);
        // A filled slot is either unsaved or held in the database.
        putU8(out, g.State == 2 ? 2 : 1);
        putU8(out, count);
        const TTestSetting &s = g.Setting;
        // The seven condition codes in this order, read back one by one in the same order by
        // decodePayload.
        for (const uint8_t code : {s.Dev, s.Dir, s.Num, s.Mode, s.Mat, s.HS, s.HSIndex})
            putU8(out, code);
        putU64(out, std::bit_cast<uint64_t>(s.Time));
        for (std::size_t k = 1; k <= count; ++k)
            putU32(out, std::bit_cast<uint32_t>(g.Values[k]));
        putU16(out, entry.Info.Record);
        for (const InfoText &t : kInfoTexts) {
            const std::string_view text = storedText(entry.Info.*t.member, t.longest);
            putU16(out, uint16_t(text.size()));
            out.append(text);
        }
    } else if (entry.Kind == TJournalEntryKind::Saved) {
        putU16(out, entry.Group);
    } else if (entry.Kind == TJournalEntryKind::Download) {
        putU16(out, entry.Total);
    }
    // The CRC of the length and payload is appended after them.
    putU32(out, Crc32(std::string_view(out).substr(start)));
}

TJournalReading ReadJournal(std::string_view bytes)
{
    TJournalReading reading;
    // Input shorter than the header is Empty only when it is a prefix of either header: the first
    // five header bytes alone read as Empty, five other bytes as NotAJournal.
    if (bytes.size() < kJournalHeader.size()) {
        // A run that ended while writing the header left its start, or nothing.
        const bool started = kJournalHeader.substr(0, bytes.size()) == bytes
                             || kJournalHeaderV1.substr(0, bytes.size()) == bytes;
        reading.File = started ? TJournalFile::Empty : TJournalFile::NotAJournal;
        return reading;
    }
    // Equal lengths let one substring serve both header comparisons.
    static_assert(kJournalHeader.size() == kJournalHeaderV1.size());
    const std::string_view header = bytes.substr(0, kJournalHeader.size());
    if (header != kJournalHeader && header != kJournalHeaderV1) {
        reading.File = TJournalFile::NotAJournal;
        return reading;
    }
    reading.File = TJournalFile::Journal;
    std::size_t at = kJournalHeader.size();
    while (at < bytes.size()) {
        const std::string_view rest = bytes.substr(at);
        if (rest.size() < kLengthBytes + kChecksumBytes)
            break;
        // The length is read by hand, little-endian, because only its two bytes are known to exist
        // yet.
        const std::size_t length
                = std::size_t(uint8_t(rest[0])) | std::size_t(uint8_t(rest[1])) << 8;
        const std::size_t whole = kLengthBytes + length + kChecksumBytes;
        // A length no written entry can have, or one running past the end of the bytes, ends the
        // reading here.
        if (whole > kMaxJournalEntryBytes || rest.size() < whole)
            break;
        Reader checksum(rest.substr(kLengthBytes + length, kChecksumBytes));
        // The stored CRC must match one computed over the length bytes and the payload.
        if (checksum.u32() != Crc32(rest.substr(0, kLengthBytes + length)))
            break;
        TJournalEntry entry;
        if (!decodePayload(rest.substr(kLengthBytes, length), entry))
            break;
        reading.Entries.push_back(entry);
        at += whole;
    }
    // The position after the last good entry; DamagedTail is set when anything, even part of an
    // entry, follows it.
    reading.CompleteBytes = at;
    reading.DamagedTail = at < bytes.size();
    return reading;
}

std::vector<TJournalGroup> ReplayJournal(const std::vector<TJournalEntry> &entries)
{
    std::vector<TJournalGroup> groups;
    for (const TJournalEntry &entry : entries) {
        const std::size_t at = entry.Group;
        switch (entry.Kind) {
        case TJournalEntryKind::Cleared:
            groups.clear();
            break;
        case TJournalEntryKind::Group:
            // Example: with two groups held, a Group entry at 3 appends, one at 2 replaces group
            // 2, and one at 5 is passed over.
            if (at == groups.size() + 1 && groups.size() < std::size_t(kMaxGroups))
                groups.push_back({entry.Data, entry.Info});
            else if (at >= 1 && at <= groups.size())
                groups[at - 1] = {entry.Data, entry.Info};
            break;
        case TJournalEntryKind::Saved:
            if (at >= 1 && at <= groups.size())
                groups[at - 1].Data.State = 2;
            break;
        case TJournalEntryKind::Download:
            // Download entries matter only to LastJournalDownload, not to the groups.
            break;
        }
    }
    return groups;
}

TJournalDownload LastJournalDownload(const std::vector<TJournalEntry> &entries)
{
    TJournalDownload download;
    // Whether the groups appended now are the download's records, in their order.
    bool receiving = false;
    // Counts the groups appended since the last Cleared, with the same rule and the same cap of
    // 1500 as ReplayJournal.
    std::size_t held = 0;
    for (const TJournalEntry &entry : entries) {
        switch (entry.Kind) {
        case TJournalEntryKind::Cleared:
            download = {};
            receiving = false;
            held = 0;
            break;
        case TJournalEntryKind::Download:
            // A download begins in an empty buffer.
            download = {0, held == 0 ? entry.Total : uint16_t(0)};
            // Example: a Download of 3 right after a Cleared gives Received 0, Total 3; one
            // arriving while groups are held gives Total 0, so no download is held.
            receiving = held == 0;
            break;
        case TJournalEntryKind::Group:
            // An entry replacing a held group, or one skipping a position, changes neither held
            // nor the download.
            if (entry.Group != held + 1 || held >= std::size_t(kMaxGroups))
                break;
            // Example: Total 3, records 1 and 2 at positions 1 and 2, then a group at 3 whose
            // record number is not 3: Received stays 2, receiving stops, and CutShort is true.
            ++held;
            // Record n fills position n; anything else ends what the download brought.
            if (receiving && entry.Info.Record == held && held <= download.Total)
                download.Received = uint16_t(held);
            else
                receiving = false;
            break;
        case TJournalEntryKind::Saved:
            break;
        }
    }
    return download;
}

std::vector<TJournalGroup> UnsavedJournalGroups(const std::vector<TJournalEntry> &entries)
{
    std::vector<TJournalGroup> unsaved;
    // The replayed vector lives until the loop ends, so its groups can be moved from.
    for (TJournalGroup &group : ReplayJournal(entries)) {
        if (group.Data.State == 1)
            unsaved.push_back(std::move(group));
    }
    return unsaved;
}
