// SPDX-License-Identifier: GPL-3.0-or-later
#include "Instrument.h"

#include <FrameCodec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint8_t kConnect = 'A';
constexpr uint8_t kDisconnect = 'B';
constexpr uint8_t kReadSetting = 'C';
constexpr uint8_t kWriteSetting = 'D';
constexpr uint8_t kRecord = 'Q';

constexpr int kItemCount = 5;     // test-condition items 0..4 that "C" reads
constexpr int kWritableItems = 4; // items 0..3 that "D" writes; item 4 is read only
constexpr int kLiveItem = 5;      // "D" on item 5 switches live transmission

uint8_t Bcd(int value)
{
    return uint8_t((value / 10) * 16 + value % 10);
}

void Put16(std::vector<uint8_t> &data, unsigned value)
{
    data.push_back(uint8_t(value & 0xFF));
    data.push_back(uint8_t((value >> 8) & 0xFF));
}

bool IsLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

} // namespace

Instrument::Instrument(const SimOptions &options)
    : m_options(options)
    , m_random(options.Seed)
    , m_conditions(options.Conditions)
    , m_wrongRecordsLeft(options.WrongRecord)
{
    MakeFile();
}

std::string Instrument::Frame(uint8_t cmd, const std::vector<uint8_t> &data, uint8_t checksumOffset)
{
    TCommReply reply;
    reply.Cmd = cmd;
    reply.Len = uint8_t(std::min(data.size(), reply.Data.size()));
    std::copy_n(data.begin(), reply.Len, reply.Data.begin());
    std::string frame = EncodeReplyFrame(reply);
    if (checksumOffset != 0) {
        // The checksum is the two digits before CR LF.
        char *digits = &frame[frame.size() - 4];
        uint8_t sum = 0;
        HexToByte(digits, sum);
        ByteToHex(digits, uint8_t(sum + checksumOffset));
    }
    return frame;
}

namespace {

// The command that answers in place of cmd for --other-command.
uint8_t OtherCommand(uint8_t cmd)
{
    switch (cmd) {
    case 'A':
        return 'B';
    case 'B':
        return 'C';
    case 'C':
        return 'D';
    case 'D':
        return 'Q';
    default:
        return 'A';
    }
}

} // namespace

std::vector<std::string> Instrument::Answer(std::string_view text)
{
    TCommReply request;
    if (DecodeFrame(request, text) != 0)
        return {};
    const uint8_t cmd = request.Cmd;
    int count = 0;
    if (cmd >= 'A' && cmd <= 'Z')
        count = ++m_requests[cmd - 'A'];

    for (const RequestRule &rule : m_options.HangupOn) {
        if (rule.Matches(char(cmd), count)) {
            m_hangupDue = true;
            return {};
        }
    }
    // A request the instrument did not hear changes nothing.
    for (const RequestRule &rule : m_options.Silent) {
        if (rule.Matches(char(cmd), count))
            return {};
    }

    const std::vector<uint8_t> data(request.Data.begin(), request.Data.begin() + request.Len);
    std::vector<uint8_t> reply;
    bool ok = true;
    switch (cmd) {
    case kConnect:
        reply.assign(m_options.ConnectData.begin(), m_options.ConnectData.end());
        ++m_connects;
        break;
    case kDisconnect:
        // Ending the dialogue also ends live transmission.
        m_liveOn = false;
        break;
    case kReadSetting:
        reply = AnswerSetting(data, ok);
        break;
    case kWriteSetting:
        reply = AnswerWrite(data, ok);
        break;
    case kRecord:
        reply = AnswerRecord(data, ok);
        break;
    default:
        ok = false;
        break;
    }
    if (!ok)
        return {};

    uint8_t checksumOffset = 0;
    for (const RequestRule &rule : m_options.BadChecksum) {
        if (rule.Matches(char(cmd), count))
            checksumOffset = 1;
    }
    uint8_t replyCmd = cmd;
    for (const RequestRule &rule : m_options.OtherCommand) {
        if (rule.Matches(char(cmd), count))
            replyCmd = OtherCommand(cmd);
    }
    return {Frame(replyCmd, reply, checksumOffset)};
}

std::vector<uint8_t> Instrument::AnswerSetting(const std::vector<uint8_t> &request, bool &ok)
{
    // [0] first item s, [1] number of items c; item i comes back at [2 + i], counted from
    // item 0 whatever s is.
    if (request.size() < 2 || request[0] >= kItemCount || request[0] + request[1] > kItemCount) {
        ok = false;
        return {};
    }
    const int last = request[0] + request[1];
    std::vector<uint8_t> reply {request[0], request[1]};
    for (int item = 0; item < last; ++item)
        reply.push_back(m_conditions[std::size_t(item)]);
    return reply;
}

std::vector<uint8_t> Instrument::AnswerWrite(const std::vector<uint8_t> &request, bool &ok)
{
    // [0] first item s, [1] number of items c, the items' values from [2].
    if (request.size() < 2 || request[0] + request[1] > kLiveItem + 1
        || request.size() < std::size_t(2 + request[1])) {
        ok = false;
        return {};
    }
    for (int k = 0; k < request[1]; ++k) {
        const int item = request[0] + k;
        const uint8_t value = request[std::size_t(2 + k)];
        if (item < kWritableItems) {
            m_conditions[std::size_t(item)] = value;
        } else if (item == kLiveItem) {
            m_liveOn = value != 0;
            m_liveNumber = 0;
        }
    }
    return {request[0], request[1]};
}

std::vector<uint8_t> Instrument::AnswerRecord(const std::vector<uint8_t> &request, bool &ok)
{
    // [0] = 1 (the file), [1-2] record number, 0 for the header.
    if (request.size() < 3 || request[0] != 1) {
        ok = false;
        return {};
    }
    unsigned number = request[1] + 256u * request[2];
    std::vector<uint8_t> reply {1};
    if (number == 0) {
        Put16(reply, unsigned(m_file.size()));
        return reply;
    }
    if (number > m_file.size()) {
        ok = false;
        return {};
    }
    const FileGroup &group = m_file[number - 1];
    const auto wrong = std::find(m_wrongRecordsLeft.begin(), m_wrongRecordsLeft.end(), int(number));
    if (wrong != m_wrongRecordsLeft.end()) {
        m_wrongRecordsLeft.erase(wrong);
        ++number;
    }
    Put16(reply, number);
    Put16(reply, group.Count);
    // Month, hour, day, minute, year, second: the date in BCD at [5], [7], [9].
    reply.push_back(Bcd(group.Month));
    reply.push_back(Bcd(group.Hour));
    reply.push_back(Bcd(group.Day));
    reply.push_back(Bcd(group.Minute));
    reply.push_back(Bcd(group.Year - 2000));
    reply.push_back(Bcd(group.Second));
    Put16(reply, group.Dev);
    Put16(reply, group.Dir);
    Put16(reply, group.Mat);
    Put16(reply, group.HS);
    Put16(reply, 0);
    for (int j = 0; j < group.Count; ++j)
        Put16(reply, group.Values[std::size_t(j)]);
    return reply;
}

std::string Instrument::NextLiveRecord()
{
    // [0] = 0 (live), [1-2] the group's number since live transmission began, values from [3].
    const int count = std::clamp(int(m_conditions[1]), 1, 32);
    std::uniform_real_distribution<double> average(420.0, 760.0);
    std::vector<uint8_t> data {0};
    Put16(data, ++m_liveNumber);
    for (uint16_t value : MakeValues(count, average(m_random)))
        Put16(data, value);
    return Frame(kRecord, data);
}

std::string Instrument::Bye() const
{
    return Frame(kDisconnect, {});
}

std::vector<uint16_t> Instrument::MakeValues(int count, double averageHL)
{
    // Rebounds scatter a few HL around the material's hardness.
    std::normal_distribution<double> scatter(0.0, 6.0);
    std::vector<uint16_t> values;
    for (int k = 0; k < count; ++k) {
        const double hl = std::clamp(averageHL + scatter(m_random), 150.0, 960.0);
        values.push_back(uint16_t(std::lround(hl * 10.0)));
    }
    return values;
}

namespace {

// Codes of the test conditions as the instrument reports them.
constexpr uint8_t kProbeD = 0, kProbeDC = 1, kProbeG = 4, kProbeE = 6;
constexpr uint8_t kDown = 0, kDown45 = 1, kHorizontal = 2;
constexpr uint8_t kSteel = 0, kGreyIron = 3, kCastAluminium = 5;
constexpr uint8_t kMildSteel = 0; // the first material of the tensile strength list
constexpr uint8_t kHL = 0, kHV = 1, kHB = 2, kHRC = 3, kHS = 4, kHRB = 5, kStrength = 7;

// One group of the default file as an operator tests it: the probe, direction, material and
// scale set on the instrument, the impacts, and the hardness of the part in HL. Every reading
// stays inside Low..High, the range the instrument's tables give the curve of those conditions
// (for HL, the span a probe reads on such a part), except reading Outside (from 1) when it is
// set: it lands a little below Low, as on a part at the soft end of its curve.
struct PlannedGroup
{
    uint8_t Dev, Dir, Mat, HS;
    int Count;
    double PartLow, PartHigh; // the part's hardness, HL: somewhere in between, by the seed
    double Low, High;         // the readings' range, HL
    int Outside = 0;
    bool Usual = true; // repeated at random in a file longer than the plan
};

// The default file: mostly the D probe on steel in the scales its curves convert; the E probe
// on hard steel; tensile strength of mild steel; HL on any material. Group 4 (HRC at the soft
// end of its curve) has one reading outside the curve's range, group 9 is on a curve the
// tables list but the PC may lack (probe G, grey cast iron, HB), group 13 is a single impact.
constexpr PlannedGroup kPlan[] = {
        {kProbeD, kDown, kSteel, kHB, 5, 446, 458, 300, 800},
        {kProbeD, kDown, kSteel, kHV, 5, 462, 474, 300, 890},
        {kProbeD, kDown, kSteel, kHL, 5, 552, 566, 200, 900},
        {kProbeD, kDown, kSteel, kHRC, 32, 521, 524, 510, 890, 7, false},
        {kProbeDC, kDown, kSteel, kHB, 5, 424, 436, 300, 800},
        {kProbeD, kHorizontal, kSteel, kHV, 5, 602, 616, 300, 890},
        {kProbeE, kDown, kSteel, kHRC, 5, 698, 712, 500, 880},
        {kProbeD, kDown, kSteel, kHRB, 5, 414, 426, 300, 520},
        {kProbeG, kDown, kGreyIron, kHB, 5, 462, 478, 340, 600, 0, false},
        {kProbeD, kDown, kMildSteel, kStrength, 5, 434, 446, 350, 522},
        {kProbeD, kDown, kSteel, kHS, 5, 652, 668, 500, 900},
        {kProbeD, kDown, kSteel, kHRC, 10, 728, 742, 510, 890},
        {kProbeD, kDown, kSteel, kHV, 1, 538, 552, 300, 890, 0, false},
        {kProbeE, kDown, kSteel, kHV, 5, 782, 796, 500, 880},
        {kProbeD, kDown45, kSteel, kHB, 5, 498, 512, 300, 800},
        {kProbeDC, kDown, kSteel, kHRC, 5, 632, 646, 510, 890},
        {kProbeD, kDown, kCastAluminium, kHL, 8, 328, 342, 150, 700},
        {kProbeE, kDown, kSteel, kHS, 5, 698, 712, 500, 880},
        {kProbeD, kDown, kMildSteel, kStrength, 5, 472, 484, 350, 522},
        {kProbeD, kDown, kSteel, kHB, 12, 514, 526, 300, 800},
};
constexpr int kPlanSize = int(std::size(kPlan));

// The date and time of the groups, in order: a few groups a day, Monday to Friday, from eight
// in the morning to before five, from Monday 4 March 2024 on.
class TestDiary
{
public:
    explicit TestDiary(std::mt19937 &random)
        : m_random(random)
    { }

    void Next(FileGroup &group)
    {
        std::uniform_int_distribution<int> pick(0, 99);
        if (m_minute < 0) {
            m_minute = 8 * 60 + pick(m_random) % 40;
        } else {
            m_minute += 6 + pick(m_random) % 45;
            if (pick(m_random) < 30 || m_minute > 16 * 60 + 30)
                NextWorkingDay(pick(m_random) % 40);
        }
        group.Year = m_year;
        group.Month = m_month;
        group.Day = m_day;
        group.Hour = m_minute / 60;
        group.Minute = m_minute % 60;
        group.Second = pick(m_random) % 60;
    }

private:
    void NextWorkingDay(int startMinute)
    {
        do {
            if (m_year == 2099 && m_month == 12 && m_day == 31)
                return; // the instrument's calendar ends here; the day goes on
            m_weekday = (m_weekday + 1) % 7;
            if (++m_day > DaysInMonth(m_year, m_month)) {
                m_day = 1;
                if (++m_month > 12) {
                    m_month = 1;
                    ++m_year;
                }
            }
        } while (m_weekday >= 5);
        m_minute = 8 * 60 + startMinute;
    }

    std::mt19937 &m_random;
    int m_year = 2024;
    int m_month = 3;
    int m_day = 4;
    int m_weekday = 0; // Monday
    int m_minute = -1; // of the day; none yet
};

} // namespace

std::vector<uint16_t> Instrument::MakeReadings(int count, double partHL, double low, double high)
{
    // Rebounds scatter a few HL around the part's hardness; the instrument keeps tenths.
    std::normal_distribution<double> scatter(0.0, 5.0);
    const long lowest = std::lround(low * 10.0) + 5;
    const long highest = std::lround(high * 10.0) - 5;
    std::vector<uint16_t> values;
    for (int k = 0; k < count; ++k) {
        long tenths = 0;
        do
            tenths = std::lround((partHL + scatter(m_random)) * 10.0);
        while (tenths < lowest || tenths > highest);
        values.push_back(uint16_t(tenths));
    }
    return values;
}

void Instrument::MakeFile()
{
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<int> anyCount(1, 32);
    std::uniform_int_distribution<int> anyUsual(0, kPlanSize - 1);
    TestDiary diary(m_random);
    for (int n = 0; n < m_options.Records; ++n) {
        // The plan first; past its end, the usual groups again in any order, mostly of the
        // usual five impacts, some of anything from 1 to 32.
        PlannedGroup plan = kPlan[n % kPlanSize];
        if (n >= kPlanSize) {
            do
                plan = kPlan[anyUsual(m_random)];
            while (!plan.Usual);
            plan.Count = pick(m_random) < 60 ? 5 : anyCount(m_random);
        }
        FileGroup group;
        group.Count = uint8_t(m_options.Values > 0 ? m_options.Values : plan.Count);
        group.Dev = plan.Dev;
        group.Dir = plan.Dir;
        group.Mat = plan.Mat;
        group.HS = plan.HS;
        diary.Next(group);
        std::uniform_real_distribution<double> part(plan.PartLow, plan.PartHigh);
        const std::vector<uint16_t> values
                = MakeReadings(group.Count, part(m_random), plan.Low, plan.High);
        std::copy(values.begin(), values.end(), group.Values.begin());
        if (plan.Outside >= 1 && plan.Outside <= group.Count) {
            // A little below the curve's range: 0.5 to 3.5 HL.
            std::uniform_int_distribution<int> below(5, 35);
            group.Values[std::size_t(plan.Outside - 1)]
                    = uint16_t(std::lround(plan.Low * 10.0) - below(m_random));
        }
        m_file.push_back(group);
    }
}

std::string Instrument::DumpFile() const
{
    std::string out = "# number count device direction material scale year month day values "
                      "(tenths of HL)\n";
    char buf[64];
    for (std::size_t n = 0; n < m_file.size(); ++n) {
        const FileGroup &g = m_file[n];
        std::snprintf(buf, sizeof buf, "%zu %d %d %d %d %d %d %d %d", n + 1, g.Count, g.Dev, g.Dir,
                      g.Mat, g.HS, g.Year, g.Month, g.Day);
        out += buf;
        for (int j = 0; j < g.Count; ++j) {
            std::snprintf(buf, sizeof buf, " %u", unsigned(g.Values[std::size_t(j)]));
            out += buf;
        }
        out += '\n';
    }
    return out;
}
