// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The frame format of the serial line: ":" Cmd, length field, data and checksum as upper-case
// hexadecimal characters, then CR LF. Pure functions, no state and no I/O.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The digits of every hexadecimal character on the line; upper case only.
inline constexpr std::string_view HexDigits = "0123456789ABCDEF";

inline constexpr std::size_t kMaxRequestData = 8; // data bytes a request carries at most
inline constexpr std::size_t kMaxReplyData = 85;  // a file record with 32 values
// Characters of the longest request frame, ":" and CR LF included.
inline constexpr std::size_t kMaxRequestFrame = 2 * kMaxRequestData + 9;
// Characters of the longest reply frame text, without ":" and CR LF.
inline constexpr std::size_t kMaxReplyText = 2 * kMaxReplyData + 6;

// A request to the instrument.
struct TCommMessage
{
    uint8_t Cmd = 0;
    uint8_t Len = 0; // data bytes that follow, 0..8
    std::array<uint8_t, kMaxRequestData> Data {};
};

// A decoded reply; entries of Data at and above Len are meaningless.
struct TCommReply
{
    uint8_t Cmd = 0;
    uint8_t Len = 0;
    std::array<uint8_t, kMaxReplyData> Data {};
};

// Writes the two digits of b to dest[0] and dest[1], high nibble first.
void ByteToHex(char *dest, uint8_t b);

// Reads two digits of HexDigits (exact case) from src[0] and src[1]; false when either is
// no such digit.
bool HexToByte(const char *src, uint8_t &b);

// Adds the character code of c (0..255) to sum.
void AddToSum(uint32_t &sum, char c);

// Writes the frame of msg, ":" to CR LF, into frame, which holds at least kMaxRequestFrame
// characters, and returns its length (9..25). Data beyond 8 bytes is cut off.
uint8_t EncodeFrame(const TCommMessage &msg, char *frame);

// Checks and decodes a received frame's text (without ":" and CR LF):
// 0 good, 1 format error, 2 checksum error. On a non-zero result reply is not to be used.
uint8_t DecodeFrame(TCommReply &reply, std::string_view text);

// The instrument's side: the whole frame of a reply of up to 85 data bytes, ":" to CR LF.
// Used by the simulated instrument and by tests.
std::string EncodeReplyFrame(const TCommReply &reply);
