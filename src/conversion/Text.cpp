// SPDX-License-Identifier: GPL-3.0-or-later
#include "Text.h"

#include "NameTables.h"

#include <charconv>
#include <cstring>

// Compares two texts by message id and arguments, not by the words they render to. Two empty texts
// are equal. Name arguments match by table and code, so the same code compares equal in either
// language.
bool TText::operator==(const TText &other) const
{
    if ((Source == nullptr) != (other.Source == nullptr))
        return false;
    if (Source == nullptr)
        return true;
    if (std::strcmp(Source, other.Source) != 0 || std::strcmp(Context, other.Context) != 0
        || Args.size() != other.Args.size())
        return false;
    for (std::size_t i = 0; i < Args.size(); ++i) {
        const TTextArg &a = Args[i];
        const TTextArg &b = other.Args[i];
        if (a.What != b.What)
            return false;
        switch (a.What) {
        case TTextArg::Kind::Plain:
            if (a.Plain != b.Plain)
                return false;
            break;
        case TTextArg::Kind::Name:
            if (a.Table != b.Table || a.Code != b.Code)
                return false;
            break;
        case TTextArg::Kind::Nested:
            // Nested texts are compared in depth through this same operator, not by pointer, so
            // two separately built nested texts with equal content match.
            if (!(*a.Nested == *b.Nested))
                return false;
            break;
        }
    }
    return true;
}

TTextArg MaterialArg(int mode, int code)
{
    // Only mode 0 names a hardness material; any other mode names a strength material.
    return {mode == 0 ? TNameTable::Material : TNameTable::StrengthMaterial, code};
}

// A code outside its table gives the empty name through the lookups. A table value outside the
// enum falls through to the empty view after the switch.
std::string_view EnglishName(TNameTable table, int code)
{
    switch (table) {
    case TNameTable::Probe:
        return DevName(code);
    case TNameTable::Direction:
        return DirName(code);
    case TNameTable::Material:
        return MatName(code);
    case TNameTable::StrengthMaterial:
        return StrengthMatName(code);
    case TNameTable::Scale:
        return HSName(code);
    }
    return {};
}

std::string_view TableName(TNameTable table, int code, TNameLanguage language)
{
    if (language == TNameLanguage::English)
        return EnglishName(table, code);
    // Probe and scale names are not bilingual, so Chinese uses the same lookups as English.
    switch (table) {
    case TNameTable::Probe:
        return DevName(code);
    case TNameTable::Direction:
        return DirNameChinese(code);
    case TNameTable::Material:
        return MatNameChinese(code);
    case TNameTable::StrengthMaterial:
        return StrengthMatNameChinese(code);
    case TNameTable::Scale:
        return HSName(code);
    }
    return {};
}

std::string SubstituteArgs(std::string_view pattern, const std::vector<std::string> &args)
{
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only one digit is read after the %, so "%12" becomes args[0] followed by "2", while "%0"
        // and "%%" are copied as they stand.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// An empty text gives an empty string. The arguments are rendered first, with names in English and
// nested texts through a recursive call, then substituted into Source.
std::string English(const TText &text)
{
    if (text.empty())
        return {};
    std::vector<std::string> args;
    args.reserve(text.Args.size());
    for (const TTextArg &arg : text.Args) {
        switch (arg.What) {
        case TTextArg::Kind::Plain:
            args.push_back(arg.Plain);
            break;
        case TTextArg::Kind::Name:
            args.emplace_back(EnglishName(arg.Table, arg.Code));
            break;
        case TTextArg::Kind::Nested:
            args.push_back(English(*arg.Nested));
            break;
        }
    }
    return SubstituteArgs(text.Source, args);
}

std::string FixedNumber(double value, int places)
{
    // Room for the largest double written out in full.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, places);
    // std::to_chars writes no terminator; result.ptr marks the end of what it wrote.
    return std::string(buffer, result.ptr);
}

// The plain to_chars overload picks the shortest form that reads back to the same double, in fixed
// or scientific notation. 64 bytes hold forms such as "1.7976931348623157e+308".
std::string ShortestNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
