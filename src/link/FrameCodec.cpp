// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameCodec.h"

#include <algorithm>

void ByteToHex(char *dest, uint8_t b)
{
    dest[0] = HexDigits[b / 16];
    dest[1] = HexDigits[b % 16];
}

bool HexToByte(const char *src, uint8_t &b)
{
    const std::size_t high = HexDigits.find(src[0]);
    const std::size_t low = HexDigits.find(src[1]);
    if (high == std::string_view::npos || low == std::string_view::npos)
        return false;
    b = static_cast<uint8_t>(16 * high + low);
    return true;
}

void AddToSum(uint32_t &sum, char c)
{
    sum += static_cast<unsigned char>(c);
}

namespace {

// Writes Cmd, the length field, n data bytes, the checksum and CR LF after frame[0] = ':'.
std::size_t encodeBody(uint8_t cmd, const uint8_t *data, std::size_t n, char *frame)
{
    frame[0] = ':';
    ByteToHex(frame + 1, cmd);
    ByteToHex(frame + 3, static_cast<uint8_t>(2 * n));
    for (std::size_t i = 0; i < n; ++i)
        ByteToHex(frame + 5 + 2 * i, data[i]);
    uint32_t sum = 0;
    for (std::size_t i = 1; i <= 2 * n + 4; ++i)
        AddToSum(sum, frame[i]);
    ByteToHex(frame + 2 * n + 5, static_cast<uint8_t>(sum & 0xFF));
    frame[2 * n + 7] = '\r';
    frame[2 * n + 8] = '\n';
    return 2 * n + 9;
}

} // namespace

uint8_t EncodeFrame(const TCommMessage &msg, char *frame)
{
    const std::size_t n = std::min<std::size_t>(msg.Len, kMaxRequestData);
    return static_cast<uint8_t>(encodeBody(msg.Cmd, msg.Data.data(), n, frame));
}

std::string EncodeReplyFrame(const TCommReply &reply)
{
    const std::size_t n = std::min<std::size_t>(reply.Len, kMaxReplyData);
    std::string frame(2 * n + 9, '\0');
    encodeBody(reply.Cmd, reply.Data.data(), n, frame.data());
    return frame;
}

uint8_t DecodeFrame(TCommReply &reply, std::string_view text)
{
    constexpr uint8_t good = 0, formatError = 1, checksumError = 2;
    const std::size_t length = text.size();
    if (length < 6)
        return formatError;
    uint8_t field = 0;
    if (!HexToByte(text.data(), reply.Cmd) || !HexToByte(text.data() + 2, field))
        return formatError;
    if (length != std::size_t(field) + 6)
        return formatError;
    const std::size_t n = field / 2;
    // More data than any reply holds: refused rather than cut, so nothing is written past Data.
    if (n > kMaxReplyData)
        return formatError;
    reply.Len = static_cast<uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!HexToByte(text.data() + 4 + 2 * i, reply.Data[i]))
            return formatError;
    }
    uint8_t received = 0;
    if (!HexToByte(text.data() + 2 * n + 4, received))
        return formatError;
    // The sum runs over the characters as received; the unused last character of an odd
    // length field lies after the checksum and is neither summed nor checked.
    uint32_t sum = 0;
    for (std::size_t i = 0; i < 2 * n + 4; ++i)
        AddToSum(sum, text[i]);
    return (sum & 0xFF) == received ? good : checksumError;
}
