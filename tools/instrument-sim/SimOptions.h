// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The simulated instrument's command line: its file, its test conditions, and the faults
// that make it misbehave on purpose.

// A fault aimed at requests of one command: the listed requests (counted from 1, resends
// included), or every request when the list is empty.
struct RequestRule
{
    char Cmd = 0;
    std::vector<int> Requests;

    bool Matches(char cmd, int request) const;
};

struct SimOptions
{
    std::string PortFile;      // write the port's path here instead of to standard output
    std::string LogFile;       // one line per frame received, as received
    int Records = 20;          // groups in the instrument's file
    int Values = 0;            // values in every group of the file; 0: mostly 5, some 1..32
    uint32_t Seed = 4417;      // for the file's and the live groups' values
    int LiveIntervalMs = 1000; // a live group this often while live transmission is on
    int LiveGroups = 0;        // live groups sent each time it is switched on; 0: no end
    // Test conditions items 0..4: direction, impacts, material, scale, impact device.
    std::array<uint8_t, 5> Conditions {0, 5, 0, 1, 0};
    std::array<uint8_t, 6> ConnectData {0x4B, 0x44, 0x17, 0x02, 0x01, 0x10};

    std::vector<RequestRule> Silent;      // no answer to these requests
    std::vector<RequestRule> BadChecksum; // their answer's checksum is off by one
    // Their answer carries the next command of the cycle A, B, C, D, Q instead of its own.
    std::vector<RequestRule> OtherCommand;
    std::vector<RequestRule> HangupOn; // close the line instead of answering these requests
    std::vector<int> WrongRecord;      // first answer to record k carries number k + 1
    int StrayAfter = 0;                // once, after the frame sent with this number (from 1) ...
    int StrayRepeat = 0;               // ... the frame with this number is sent again, unasked
    bool Garbage = false;              // noise bytes before every frame sent
    int ChunkBytes = 0;                // write frames in pieces of this many bytes ...
    int ChunkDelayMs = 3;              // ... this far apart
    bool Pace = false;                 // no faster than 9600 baud, 10 bits a character, both ways
    std::string LineStatsFile;         // at the end, the characters and frames the line carried
    int HangupAfterFrames = 0;         // close the line after sending this many frames
    int ByeAfterMs = -1;               // send "B" of its own this long after a connect
    int ExitDelayMs = 500;             // at most, for the last answer to be read
    bool Dump = false;                 // print the file's groups and exit
};

enum class ParseResult { Run, Help, Error };

// Reads argv into options; on Error, a message for standard error is in error.
ParseResult ParseSimOptions(int argc, char **argv, SimOptions &options, std::string &error);

const char *SimUsage();
