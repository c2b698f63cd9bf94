// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's curve file, of any bytes, read as the window and quorval-cli read it at every
// start: through ReadCurveText, then installed on top of the built-in curves. Reading never
// asks for a byte past 1 MiB + 1, a file over 1 MiB is refused whole with nothing installed,
// and every other fault names its own line, in order, with no control character in its text.
// An input that begins with the byte 0xFF stands for a device that never ends (/dev/zero): the
// rest of it is handed out again and again.

#include <Conversion.h>
#include <CurveSet.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The lines of a text as the curve file counts them: LF, CR and CR LF each end one.
std::size_t lineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    }
    return lines;
}

bool hasControlCharacter(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
            && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool endless = size > 0 && data[0] == 0xFF;
    const std::string_view payload(reinterpret_cast<const char *>(data) + (endless ? 1 : 0),
                                   size - (endless ? 1 : 0));

    // The file as a reader hands it out, in pieces as a pipe would; an endless one repeats.
    constexpr std::size_t kPiece = 4093;
    std::string repeated;
    while (!payload.empty() && repeated.size() < kPiece + payload.size())
        repeated += payload;
    std::size_t handed = 0;
    std::size_t reach = 0;
    std::string text;
    const bool read = ReadCurveText(
            [&](char *buffer, std::size_t wanted) -> std::ptrdiff_t {
                reach = std::max(reach, handed + wanted);
                if (payload.empty() || (!endless && handed >= payload.size()))
                    return 0;
                std::size_t n = std::min(wanted, kPiece);
                if (!endless)
                    n = std::min(n, payload.size() - handed);
                std::memcpy(buffer, repeated.data() + handed % payload.size(), n);
                handed += n;
                return std::ptrdiff_t(n);
            },
            text);
    check(read);
    check(reach <= kCurveFileMaxBytes + 1);
    check(text.size() <= kCurveFileMaxBytes + 1);
    check(endless ? text.size() == kCurveFileMaxBytes + 1 || payload.empty()
                  : std::string_view(text) == payload);

    CurveSet curves;
    const std::vector<TCurveFault> faults = curves.Install("curves.csv", text, kCurveFaultsNamed);
    if (text.size() > kCurveFileMaxBytes) {
        // Refused whole: one fault for the file, nothing of it used.
        check(faults.size() == 1 && faults[0].Line == 0);
        check(!curves.AnyInstalled());
        return 0;
    }
    const std::size_t lines = lineCount(text);
    int previous = 0;
    for (std::size_t k = 0; k < faults.size(); ++k) {
        const TCurveFault &fault = faults[k];
        check(fault.Line > previous);
        check(std::size_t(fault.Line) <= lines);
        previous = fault.Line;
        if (k >= kCurveFaultsNamed) {
            check(fault.Text.empty());
            continue;
        }
        const std::string where = "curves.csv line " + std::to_string(fault.Line);
        const std::string text = English(fault.Text);
        check(text.compare(0, where.size(), where) == 0);
        check(text.size() > where.size()
              && (text[where.size()] == ':' || text[where.size()] == ' '));
        check(!hasControlCharacter(text));
    }
    const std::vector<TText> told = CurveFaultLines(faults);
    check(told.size() <= kCurveFaultsNamed + 1);
    check(told.size()
          == std::min(faults.size(), kCurveFaultsNamed) + (faults.size() > kCurveFaultsNamed));

    // What was installed converts within its range and lists, like any curve.
    for (int curve = 1; curve < kCurves; ++curve) {
        const TCurveEntry &entry = curves.Curve(curve);
        if (!entry.Installed)
            continue;
        check(entry.Usable.Lower >= entry.Listed.Lower && entry.Usable.Upper <= entry.Listed.Upper);
        const float low = EvaluateEntry(entry, float(entry.Usable.Lower));
        const float high = EvaluateEntry(entry, float(entry.Usable.Upper));
        check(low > 0.0f && high > low);
    }
    check(!ListCurves(curves).empty());
    return 0;
}
