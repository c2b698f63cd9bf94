// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks share: the groups they work on, and the median of their timings.

#include <MainState.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Groups of 32 readings in tenths of HL, scattered round a hardness drawn for each group, with
// test conditions spread over every probe, direction, material and scale so that conversion
// runs on most of them. The same seed gives the same groups in every run.
class SampleGroups
{
public:
    // Fills group n's conditions, count and readings.
    void fill(TDataGroup &g, int n)
    {
        g.Setting.Dev = uint8_t(n % 7);
        g.Setting.Dir = uint8_t((n / 7) % 6);
        g.Setting.Mat = uint8_t((n / 3) % 10);
        g.Setting.HS = uint8_t(n % 8);
        g.Setting.Mode = g.Setting.HS == 7 ? 1 : 0;
        g.Setting.Num = kMaxValues;
        g.Setting.Time = 45355.0 + n / 20;
        g.Count = kMaxValues;
        const double hl = m_average(m_random);
        for (int k = 1; k <= kMaxValues; ++k)
            g.Values[std::size_t(k)] = float(std::round((hl + m_scatter(m_random)) * 10.0) / 10.0);
    }

private:
    std::mt19937 m_random {4417};
    std::uniform_real_distribution<double> m_average {350.0, 800.0};
    std::normal_distribution<double> m_scatter {0.0, 6.0};
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}
