// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameTables.h"

namespace {

// Looks up a code in a table whose names for one language start at index `first`. A code outside
// 0..count-1 gives the empty view. For example, DirName(2) reads index 6 + 2 = 8, "Horizon", and
// MatName(9) reads index 19, the empty English name.
template<std::size_t N>
std::string_view entry(const std::array<std::string_view, N> &table, int first, int count, int code)
{
    if (code < 0 || code >= count)
        return {};
    return table[static_cast<std::size_t>(first + code)];
}

} // namespace

std::string_view DirName(int code)
{
    return entry(DirNames, kDirCodes, kDirCodes, code);
}

std::string_view MatName(int code)
{
    return entry(MatNames, kMatCodes, kMatCodes, code);
}

std::string_view StrengthMatName(int code)
{
    return entry(StrengthMatNames, kMatCodes, kMatCodes, code);
}

std::string_view MaterialName(int mode, int code)
{
    return mode == 0 ? MatName(code) : StrengthMatName(code);
}

std::string_view HSName(int code)
{
    // The scale and probe tables have one half only, so their names start at index 0.
    return entry(HSNames, 0, kScaleCodes, code);
}

std::string_view DevName(int code)
{
    return entry(DevNames, 0, kDevCodes, code);
}

std::string_view DirNameChinese(int code)
{
    return entry(DirNames, 0, kDirCodes, code);
}

std::string_view MatNameChinese(int code)
{
    return entry(MatNames, 0, kMatCodes, code);
}

std::string_view StrengthMatNameChinese(int code)
{
    return entry(StrengthMatNames, 0, kMatCodes, code);
}
