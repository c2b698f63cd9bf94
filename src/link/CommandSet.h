// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The instrument's five commands: the request of every task, the checks of every reply, and
// the decoders that move reply fields into the test conditions and into group records.

#include "FrameCodec.h"

#include <Records.h>

#include <array>
#include <cstdint>

// Command codes, capital letters on the line.
inline constexpr uint8_t kCmdConnect = 'A';    // opens the dialogue
inline constexpr uint8_t kCmdDisconnect = 'B'; // ends it
inline constexpr uint8_t kCmdReadSetting = 'C';
inline constexpr uint8_t kCmdWriteSetting = 'D'; // also switches live transmission
inline constexpr uint8_t kCmdRecord = 'Q';       // file records and live records

inline constexpr std::size_t kConnectReplyLen = 6;
using TConnectReply = std::array<uint8_t, kConnectReplyLen>;

// Test-condition items of "C" and "D".
inline constexpr uint8_t kItemDir = 0;
inline constexpr uint8_t kItemNum = 1;
inline constexpr uint8_t kItemMat = 2;
inline constexpr uint8_t kItemHS = 3;
inline constexpr uint8_t kItemDev = 4;
inline constexpr uint8_t kItemLive = 5; // live transmission 1 on, 0 off; written only

// Record kinds in Data[0] of a "Q" reply.
inline constexpr uint8_t kRecordLive = 0;
inline constexpr uint8_t kRecordFile = 1;

// Requests, one per task.
TCommMessage ConnectRequest();
TCommMessage DisconnectRequest(const TConnectReply &connectReply);
TCommMessage ReadSettingRequest();                             // items 0..4
TCommMessage WriteSettingRequest(const TTestSetting &setting); // items 0..3, never the device
TCommMessage LiveRequest(bool on);
TCommMessage RecordRequest(uint16_t record); // 0 asks for the file header

// The connect reply: six bytes, kept and sent back in the disconnect request.
bool IsConnectReply(const TCommReply &reply);

// A test-conditions reply: takes items s .. s+c-1 into setting, sets Mode from HS and Time to
// now. False, with setting unchanged, when s > 4, s + c > 5 or the reply is too short to carry
// the items it names.
bool DecodeSetting(const TCommReply &reply, TTestSetting &setting);

// A live record: Data[0] = 0, Len >= 5, and no more than 32 values.
bool IsLiveRecord(const TCommReply &reply);
// Values a live record carries.
uint8_t LiveValueCount(const TCommReply &reply);
// Fills group from a checked live record, stamped with setting and today's date.
void StoreLiveGroup(const TCommReply &reply, const TTestSetting &setting, TDataGroup &group);

// The file header: Data[0] = 1 and Len = 3 exactly; its count of records.
bool IsFileHeader(const TCommReply &reply);
uint16_t FileRecordCount(const TCommReply &reply);
// The frame around a file record: Data[0] = 1, Len >= 3, numbered record, record <= count.
bool IsFileRecord(const TCommReply &reply, uint16_t record, uint16_t count);
// The number a file record carries (Data[1-2]).
uint16_t FileRecordNumber(const TCommReply &reply);
// Fills group from a file record and returns its number of values; 0 means refused (Len not
// 21 + 2n, or more than 32 values, both leaving group untouched; or n = 0).
uint8_t StoreFileGroup(const TCommReply &reply, TDataGroup &group);
