// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimOptions.h"

#include <charconv>
#include <cstring>
#include <string_view>

// A rule for another letter never matches. An empty list matches every request of its letter;
// otherwise only a count equal to a listed one matches, and duplicates in the list change nothing.
// For example, "C:2,5" matches the second and fifth "C" requests but not the third.
bool RequestRule::Matches(char cmd, int request) const
{
    if (cmd != Cmd)
        return false;
    if (Requests.empty())
        return true;
    for (int n : Requests) {
        if (n == request)
            return true;
    }
    return false;
}

// The defaults and ranges this text states are the ones SimOptions sets and ParseSimOptions
// checks, so a change to either needs the text changed too. The literal is static, so the pointer
// stays valid and is never freed.
const char *SimUsage()
{
    return R"(Usage: instrument-sim [options]

A simulated K4417 rebound hardness tester on a pseudo-terminal. It prints the path of
its port (or writes it to a file) and answers the companion program's requests "A",
"B", "C", "D" and "Q" as the instrument does, until it is told to stop (SIGTERM,
SIGINT) or the program that started it ends. SIGUSR1 makes it send "B" of its own.

Instrument:
  --port-file PATH        write the port's path to PATH instead of standard output
  --records N             groups in the instrument's file (default 20, at most 65535,
                          as many as the file header can announce)
  --values N              every group of the file holds N values (1..32; by default
                          most hold 5 and some anything from 1 to 32)
  --seed N                seed for the groups' values (default 4417)
  --live-interval MS      a live group every MS ms while live transmission is on
                          (default 1000)
  --live-groups N         send at most N live groups each time live transmission
                          is switched on (by default no limit)
  --conditions D,N,M,S,V  test conditions: direction, impacts, material, scale,
                          impact device (default 0,5,0,1,0)
  --bye-after MS          send "B" of its own MS ms after each connect
  --dump                  print the file's groups, one line each, and exit:
                          number count device direction material scale
                          year month day value1 .. valueN (tenths of HL)

Faults:
  --silent C[:K,...]      no answer to the K-th requests of command C (counted from 1,
                          resends included); without K, to every request of C
  --bad-checksum C[:K,...]  answer those requests with a wrong checksum
  --other-command C[:K,...] answer those requests as if another command had been asked:
                          the next of A, B, C, D, Q (Q gives A)
  --hangup-on C[:K,...]   close the line instead of answering those requests
  --wrong-record K        answer the first request for record K with number K+1
                          (may be given several times)
  --stray-after N[:M]     once, right after sending its N-th frame (counted from 1),
                          send its M-th frame again, unasked (by default the N-th
                          itself): a stray repeat of an earlier answer
  --garbage               send noise bytes before every frame
  --chunks N[:MS]         write frames in pieces of N bytes, MS ms apart (default 3)
  --pace                  run the line at 9600 baud (10 bits a character): a character
                          sent leaves when its bits are through, and a request is
                          answered once its last character would have arrived
  --hangup-after N        close the line after sending N frames (the cable pulled)
  --log PATH              append every frame received to PATH, one a line
  --line-stats PATH       on exit, write to PATH the characters and frames the line
                          carried: "sent CHARS FRAMES received CHARS FRAMES"
  --exit-delay MS         on exit or hang-up, wait at most MS ms for the program to
                          read what was sent (default 500)
  --help                  show this text
)";
}

namespace {

// from_chars rejects leading whitespace and a plus sign and reports int overflow as an error. The
// end check requires the whole text to be consumed, so "12x" and "" fail. value is left untouched
// on failure; with lo 1 and hi 32, "7" gives 7 and "40" fails.
bool parseInt(std::string_view text, int &value, int lo, int hi)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

// Appends to values rather than replacing them, which is how repeated --wrong-record options
// accumulate. Values parsed before a failure stay appended, and empty text succeeds with nothing
// added.
bool parseIntList(std::string_view text, std::vector<int> &values, int lo, int hi)
{
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        int v = 0;
        // With no comma, substr(0, npos) is the whole remaining text, i.e. the last item.
        if (!parseInt(text.substr(0, comma), v, lo, hi))
            return false;
        values.push_back(v);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
        // A trailing comma, as in "1,", is an error; "1,,2" fails earlier because its empty middle
        // piece does not parse.
        if (text.empty())
            return false;
    }
    return true;
}

// "C" or "C:K,K,...": a capital letter, then optionally the requests.
bool parseRule(std::string_view text, RequestRule &rule)
{
    // Only a capital letter is accepted. "C" alone leaves Requests empty, which Matches treats as
    // every request of C.
    if (text.empty() || text[0] < 'A' || text[0] > 'Z')
        return false;
    rule.Cmd = text[0];
    if (text.size() == 1)
        return true;
    if (text[1] != ':')
        return false;
    // parseIntList accepts empty text, so without the non-empty check "C:" would quietly become a
    // rule matching every request.
    return parseIntList(text.substr(2), rule.Requests, 1, 1000000) && !rule.Requests.empty();
}

} // namespace

// Arguments are applied in order onto the defaults already in options. A repeated single-value
// option overwrites the earlier one, while rule options and --wrong-record accumulate. Parsing
// stops at the first error or at --help, leaving earlier arguments applied and later ones unread.
ParseResult ParseSimOptions(int argc, char **argv, SimOptions &options, std::string &error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Advances i past the value it takes, so the loop does not treat that value as an option.
        // The view points into argv, and the fields that keep it as a string copy it.
        auto value = [&](std::string_view &out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Returns Error after setting the message, so each branch can simply write return bad(v).
        auto bad = [&](std::string_view v) {
            error = "bad value for " + std::string(arg) + ": " + std::string(v);
            return ParseResult::Error;
        };
        std::string_view v;

        if (arg == "--help" || arg == "-h") {
            return ParseResult::Help;
        } else if (arg == "--dump") {
            options.Dump = true;
        } else if (arg == "--garbage") {
            options.Garbage = true;
        } else if (arg == "--pace") {
            options.Pace = true;
        } else if (arg == "--port-file") {
            if (!value(v))
                return ParseResult::Error;
            options.PortFile = v;
        } else if (arg == "--log") {
            if (!value(v))
                return ParseResult::Error;
            options.LogFile = v;
        } else if (arg == "--line-stats") {
            if (!value(v))
                return ParseResult::Error;
            options.LineStatsFile = v;
        } else if (arg == "--values") {
            if (!value(v))
                return ParseResult::Error;
            if (!parseInt(v, options.Values, 1, 32))
                return bad(v);
        } else if (arg == "--records") {
            if (!value(v))
                return ParseResult::Error;
            if (!parseInt(v, options.Records, 0, 65535))
                return bad(v);
        } else if (arg == "--seed") {
            int seed = 0;
            if (!value(v))
                return ParseResult::Error;
            // The seed is checked as a non-negative int and then widened, so seeds above
            // 2147483647 cannot be given even though Seed is unsigned.
            if (!parseInt(v, seed, 0, 2147483647))
                return bad(v);
            options.Seed = uint32_t(seed);
        } else if (arg == "--live-interval") {
            if (!value(v))
                return ParseResult::Error;
            if (!parseInt(v, options.LiveIntervalMs, 1, 3600000))
                return bad(v);
        } else if (arg == "--live-groups") {
            if (!value(v))
                return ParseResult::Error;
            if (!parseInt(v, options.LiveGroups, 1, 1000000))
                return bad(v);
        } else if (arg == "--stray-after") {
            if (!value(v))
                return ParseResult::Error;
            // Without a colon, substr(0, npos) is the whole value and StrayRepeat keeps
            // StrayAfter. With one, M must lie in 1..N, so the repeated frame has already been
            // sent. For example, "5:2" resends the second frame after the fifth, and "5" resends
            // the fifth itself.
            const std::size_t colon = v.find(':');
            if (!parseInt(v.substr(0, colon), options.StrayAfter, 1, 1000000))
                return bad(v);
            options.StrayRepeat = options.StrayAfter;
            if (colon != std::string_view::npos
                && !parseInt(v.substr(colon + 1), options.StrayRepeat, 1, options.StrayAfter))
                return bad(v);
        } else if (arg == "--conditions") {
            std::vector<int> items;
            if (!value(v))
                return ParseResult::Error;
            // Exactly five items are required, each limited to 0..255 so the uint8_t cast keeps
            // its value.
            if (!parseIntList(v, items, 0, 255) || items.size() != 5)
                return bad(v);
            for (std::size_t k = 0; k < items.size(); ++k)
                options.Conditions[k] = uint8_t(items[k]);
        } else if (arg == "--bye-after") {
            if (!value(v))
                return ParseResult::Error;
            if (!parseInt(v, options.ByeAfterMs, 0, 3600000))
                return bad(v);
        } else if (arg == "--silent" || arg == "--bad-checksum" || arg == "--other-command"
                   || arg == "--hangup-on") {
            RequestRule rule;
            if (!value(v))
                return ParseResult::Error;
            if (!parseRule(v, rule))
                return bad(v);
            // The enclosing condition has already limited arg to these four names, so anything
            // that is none of the first three is --hangup-on.
            std::vector<RequestRule> &rules = arg == "--silent"          ? options.Silent
                                              : arg == "--bad-checksum"  ? options.BadChecksum
                                              : arg == "--other-command" ? options.OtherCommand
                                                                         : options.HangupOn;
            rules.push_back(rule);
        } else if (arg == "--wrong-record") {
            if (!value(v))
                return ParseResult::Error;
            // Both "3,7" and repeated options add records to the list.
            if (!parseIntList(v, options.WrongRecord, 1, 65535))
                return bad(v);
        } else if (arg == "--chunks") {
            if (!value(v))
                return ParseResult::Error;
            // "--chunks N" without ":MS" leaves ChunkDelayMs at its current value, 3 by default.
            const std::size_t colon = v.find(':');
            if (!parseInt(v.substr(0, colon), options.ChunkBytes, 1, 4096))
                return bad(v);
            if (colon != std::string_view::npos
                && !parseInt(v.substr(colon + 1), options.ChunkDelayMs, 0, 10000))
                return bad(v);
        } else if (arg == "--hangup-after") {
            if (!value(v))
                return ParseResult::Error;
            if (!parseInt(v, options.HangupAfterFrames, 1, 1000000))
                return bad(v);
        } else if (arg == "--exit-delay") {
            if (!value(v))
                return ParseResult::Error;
            if (!parseInt(v, options.ExitDelayMs, 0, 60000))
                return bad(v);
        } else {
            // Positional arguments also land here, since every argument is checked against option
            // names.
            error = "unknown option " + std::string(arg) + " (see --help)";
            return ParseResult::Error;
        }
    }
    // No option is checked against another here; any combination of valid values returns Run.
    return ParseResult::Run;
}
