// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the line, as they come: cut into frames by the splitter, each frame decoded.
// A frame that decodes must encode back to the same text; nothing may read or write past the
// reply's data.

#include <FrameCodec.h>
#include <FrameSplitter.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Stops the run, naming the condition that failed.
void fail(const char *condition, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, line, condition);
    std::abort();
}
#define check(condition) ((condition) ? void(0) : fail(#condition, __LINE__))

void decodeAndCheck(std::string_view text)
{
    TCommReply reply;
    const uint8_t result = DecodeFrame(reply, text);
    check(result <= 2);
    if (result != 0)
        return;
    check(reply.Len <= kMaxReplyData);
    // An odd length field carries one character after the checksum that counts for nothing:
    // such a frame is not its own encoding.
    if (text.size() == 2 * std::size_t(reply.Len) + 7)
        return;
    // Any other good frame is its own encoding: ":" text CR LF.
    const std::string again = EncodeReplyFrame(reply);
    check(again.size() == text.size() + 3);
    check(std::string_view(again).substr(1, text.size()) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // The whole input as one frame text, as a port that already stripped ":" and CR LF would
    // hand it over.
    decodeAndCheck(bytes);

    // The input as bytes on the line, fed in two pieces split where its first byte says.
    FrameSplitter splitter;
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    for (std::string_view piece : {bytes.substr(0, cut), bytes.substr(cut)}) {
        splitter.Feed(piece, [](std::string_view text) {
            check(text.size() <= FrameSplitter::kMaxFrameText);
            check(text.find(':') == std::string_view::npos);
            decodeAndCheck(text);
        });
    }
    splitter.Reset();
    check(!splitter.InFrame());
    return 0;
}
