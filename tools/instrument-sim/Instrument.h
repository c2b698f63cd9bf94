// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SimOptions.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// One group of the instrument's file, as the instrument keeps it.
struct FileGroup
{
    uint8_t Count = 0; // values 1..32
    uint8_t Dev = 0;
    uint8_t Dir = 0;
    uint8_t Mat = 0;
    uint8_t HS = 0;
    int Year = 2000; // 2000..2099
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    std::array<uint16_t, 32> Values {}; // tenths of HL
};

// The instrument's side of the dialogue: its test conditions, its file, live transmission,
// and the answer to each request. It knows nothing of the line; the caller sends the frames
// it returns.
class Instrument
{
public:
    explicit Instrument(const SimOptions &options);

    // The frames (":" .. CR LF) that answer one received frame text (without ":" and CR LF).
    // A frame that does not decode, or a request the instrument does not know, gets none.
    std::vector<std::string> Answer(std::string_view text);

    // The next live group as a live record frame.
    std::string NextLiveRecord();
    // The instrument ends the dialogue of its own.
    std::string Bye() const;

    bool LiveOn() const { return m_liveOn; }
    // A request of --hangup-on came: the line is to be closed.
    bool HangupDue() const { return m_hangupDue; }
    // Good connect requests answered so far.
    int Connects() const { return m_connects; }
    const std::array<uint8_t, 5> &Conditions() const { return m_conditions; }
    const std::vector<FileGroup> &File() const { return m_file; }

    // The file as lines of text (see --dump).
    std::string DumpFile() const;

    // A frame with any number of data bytes; checksumOffset spoils the checksum.
    static std::string Frame(uint8_t cmd, const std::vector<uint8_t> &data,
                             uint8_t checksumOffset = 0);

private:
    std::vector<uint8_t> AnswerSetting(const std::vector<uint8_t> &request, bool &ok);
    std::vector<uint8_t> AnswerWrite(const std::vector<uint8_t> &request, bool &ok);
    std::vector<uint8_t> AnswerRecord(const std::vector<uint8_t> &request, bool &ok);
    void MakeFile();
    std::vector<uint16_t> MakeValues(int count, double averageHL);
    // count readings around partHL, each inside low..high HL (0.5 HL inside either end).
    std::vector<uint16_t> MakeReadings(int count, double partHL, double low, double high);

    const SimOptions &m_options;
    std::mt19937 m_random;
    std::array<uint8_t, 5> m_conditions;
    std::vector<FileGroup> m_file;
    std::array<int, 26> m_requests {}; // requests received so far, by command letter
    std::vector<int> m_wrongRecordsLeft;
    bool m_liveOn = false;
    bool m_hangupDue = false;
    int m_connects = 0;
    uint16_t m_liveNumber = 0;
};
