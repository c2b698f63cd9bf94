// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Texts for a person, built where they arise from a message id and its arguments, and turned
// into words only at the edge: English here (the command line's plain output, the CSV), the
// language of the run through Qt's translation system in the window, the reports and the
// command line's messages. A message id is its context and English source text with %1..%9
// for the arguments, written as QT_TRANSLATE_NOOP(context, source) so that Qt's lupdate finds
// it in this plain C++ code.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The name tables a text argument can name by code, so that the edge shows the name in the
// language of the run.
enum class TNameTable : unsigned char {
    Probe,
    Direction,
    Material, // hardness materials
    StrengthMaterial,
    Scale,
};

struct TText;

// One argument of a text: plain words, a code of a name table, or another text.
struct TTextArg
{
    enum class Kind : unsigned char { Plain, Name, Nested };
    Kind What = Kind::Plain;
    std::string Plain;
    TNameTable Table = TNameTable::Probe;
    int Code = 0;
    std::shared_ptr<const TText> Nested;

    TTextArg(std::string plain)
        : Plain(std::move(plain))
    { }
    TTextArg(const char *plain)
        : Plain(plain)
    { }
    TTextArg(TNameTable table, int code)
        : What(Kind::Name)
        , Table(table)
        , Code(code)
    { }
    TTextArg(TText nested);
};

struct TText
{
    const char *Context = nullptr; // nullptr: no text
    const char *Source = nullptr;  // the English text, %1..%9 for the arguments
    std::vector<TTextArg> Args;

    bool empty() const { return Source == nullptr; }
    bool operator==(const TText &other) const;
};

inline TTextArg::TTextArg(TText nested)
    : What(Kind::Nested)
    , Nested(std::make_shared<const TText>(std::move(nested)))
{ }

// A code's name as a text argument: the material of a mode (hardness or strength).
TTextArg MaterialArg(int mode, int code);

// The English words of a text: each %n replaced once by its argument, names from the English
// half of the name tables, nested texts in English.
std::string English(const TText &text);

// Replaces %1..%9 in `pattern` by args[0..8] in one pass (an argument's own "%2" stays as it
// is); a %n without an argument, and any other %, stays as written.
std::string SubstituteArgs(std::string_view pattern, const std::vector<std::string> &args);

// The English name of a table's code (empty outside the table).
std::string_view EnglishName(TNameTable table, int code);

// The two halves of the name tables.
enum class TNameLanguage : unsigned char { English, Chinese };

// A table's code named from one half of the tables (empty outside the table). Probes and
// scales are named by the same codes in both; a code the English half leaves empty (the
// tenth hardness material) keeps its Chinese name in Chinese.
std::string_view TableName(TNameTable table, int code, TNameLanguage language);

// Numbers as text arguments write them, with a dot whatever the locale: with `places`
// decimals ("0.60"), or the shortest form that reads back as the same double ("612.5").
std::string FixedNumber(double value, int places);
std::string ShortestNumber(double value);
