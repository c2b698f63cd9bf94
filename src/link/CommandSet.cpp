// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandSet.h"

#include <DateTime.h>

#include <algorithm>
#include <initializer_list>

namespace {

// Two bytes, low byte first: Data[at] = 0x34 and Data[at+1] = 0x12 give 0x1234, or 4660.
uint16_t word(const TCommReply &reply, std::size_t at)
{
    return static_cast<uint16_t>(reply.Data[at] + 256 * reply.Data[at + 1]);
}

// A measured value: tenths of HL.
float tenths(const TCommReply &reply, std::size_t at)
{
    // A word of 1234 gives 123.4.
    return static_cast<float>(word(reply, at)) / 10.0f;
}

// Two decimal digits packed one per nibble: 0x25 gives 2 * 10 + 5 = 25.
int bcd(uint8_t b)
{
    return 10 * (b / 16) + b % 16;
}

TCommMessage request(uint8_t cmd, std::initializer_list<uint8_t> data)
{
    TCommMessage msg;
    msg.Cmd = cmd;
    msg.Len = static_cast<uint8_t>(data.size());
    std::size_t i = 0;
    for (uint8_t b : data)
        msg.Data[i++] = b;
    return msg;
}

// Bytes of a file record before its values.
constexpr std::size_t kFileRecordHead = 21;
// Bytes of a live record before its values.
constexpr std::size_t kLiveRecordHead = 3;

} // namespace

TCommMessage ConnectRequest()
{
    return request(kCmdConnect, {});
}

TCommMessage DisconnectRequest(const TConnectReply &r)
{
    // The six bytes of the connect reply are sent back unchanged, in order.
    return request(kCmdDisconnect, {r[0], r[1], r[2], r[3], r[4], r[5]});
}

TCommMessage ReadSettingRequest()
{
    return request(kCmdReadSetting, {kItemDir, 5});
}

TCommMessage WriteSettingRequest(const TTestSetting &s)
{
    return request(kCmdWriteSetting, {kItemDir, 4, s.Dir, s.Num, s.Mat, s.HS});
}

TCommMessage LiveRequest(bool on)
{
    return request(kCmdWriteSetting, {kItemLive, 1, uint8_t(on ? 1 : 0)});
}

TCommMessage RecordRequest(uint16_t record)
{
    // Low byte first: record 300 goes out as 0x2C, 0x01.
    return request(kCmdRecord, {kRecordFile, uint8_t(record & 0xFF), uint8_t(record >> 8)});
}

bool IsConnectReply(const TCommReply &reply)
{
    return reply.Cmd == kCmdConnect && reply.Len == kConnectReplyLen;
}

bool DecodeSetting(const TCommReply &reply, TTestSetting &setting)
{
    const unsigned first = reply.Data[0];
    const unsigned count = reply.Data[1];
    // Both fields are unsigned. Start 3 with count 3 ends at item 6 and is refused, because only
    // items 0..4 exist.
    if (first > kItemDev || first + count > kItemDev + 1u)
        return false;
    // Items the reply does not carry are never taken from whatever the buffer held before.
    if (reply.Len < 2 + first + count)
        return false;
    // An item's value sits at Data[2 + item], by item number and not by its place in the reply.
    // Start 2 with count 2 reads Data[4] and Data[5], so Len must be at least 6.
    for (unsigned item = first; item < first + count; ++item) {
        const uint8_t value = reply.Data[2 + item];
        switch (item) {
        case kItemDir:
            setting.Dir = value;
            break;
        case kItemNum:
            setting.Num = value;
            break;
        case kItemMat:
            setting.Mat = value;
            break;
        case kItemHS:
            setting.HS = value;
            break;
        case kItemDev:
            setting.Dev = value;
            break;
        }
    }
    // Mode follows HS as it stands after the items are taken, even when this reply carried no HS.
    setting.Mode = setting.HS == 7 ? 1 : 0;
    setting.Time = NowDays();
    return true;
}

bool IsLiveRecord(const TCommReply &reply)
{
    // A Len of at least 5 means the record carries at least one value after its three head bytes.
    return reply.Data[0] == kRecordLive && reply.Len >= kLiveRecordHead + 2
           && LiveValueCount(reply) <= kMaxValues;
}

uint8_t LiveValueCount(const TCommReply &reply)
{
    // Len 9 gives (9 - 3) / 2 = 3 values. An odd byte left over is ignored.
    return reply.Len < kLiveRecordHead ? 0 : uint8_t((reply.Len - kLiveRecordHead) / 2);
}

void StoreLiveGroup(const TCommReply &reply, const TTestSetting &setting, TDataGroup &group)
{
    group.State = 1;
    group.Setting = setting;
    group.Setting.Time = TodayDays();
    group.Count = std::min<uint8_t>(LiveValueCount(reply), kMaxValues);
    // Values are stored from index 1. Value k is read from Data[1 + 2k], so value 1 comes from
    // Data[3..4], right after the head.
    for (std::size_t k = 1; k <= group.Count; ++k)
        group.Values[k] = tenths(reply, 1 + 2 * k);
}

bool IsFileHeader(const TCommReply &reply)
{
    return reply.Data[0] == kRecordFile && reply.Len == 3;
}

uint16_t FileRecordCount(const TCommReply &reply)
{
    return word(reply, 1);
}

bool IsFileRecord(const TCommReply &reply, uint16_t record, uint16_t count)
{
    // The record must be the one requested and must lie within the count the file header gave.
    return reply.Data[0] == kRecordFile && reply.Len >= 3 && FileRecordNumber(reply) == record
           && FileRecordNumber(reply) <= count;
}

uint16_t FileRecordNumber(const TCommReply &reply)
{
    return word(reply, 1);
}

uint8_t StoreFileGroup(const TCommReply &reply, TDataGroup &group)
{
    const std::size_t n = reply.Data[3];
    // The length must be exactly 21 + 2n. With n = 32 that is 85 bytes, the most a reply holds.
    if (reply.Len < kFileRecordHead || reply.Len != 2 * n + kFileRecordHead)
        return 0;
    if (n > std::size_t(kMaxValues))
        return 0;
    group.State = 1;
    group.Count = static_cast<uint8_t>(n);
    group.Setting.Num = static_cast<uint8_t>(n);
    // Month, day and year are BCD bytes two apart. A date that is not valid is stamped with the
    // present time instead.
    const int month = bcd(reply.Data[5]);
    const int day = bcd(reply.Data[7]);
    const int year = 2000 + bcd(reply.Data[9]);
    group.Setting.Time = IsValidDate(year, month, day) ? DateToDays(year, month, day) : NowDays();
    group.Setting.Dev = reply.Data[11];
    group.Setting.Dir = reply.Data[13];
    group.Setting.Mat = reply.Data[15];
    group.Setting.HS = reply.Data[17];
    for (std::size_t j = 0; j < n; ++j)
        group.Values[j + 1] = tenths(reply, kFileRecordHead + 2 * j);
    return static_cast<uint8_t>(n);
}
