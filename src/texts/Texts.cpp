// SPDX-License-Identifier: GPL-3.0-or-later
#include "Texts.h"

#include "Language.h"

#include <QCoreApplication>
#include <QStringList>

// Turns texts and table names of the plain C++ layers into QStrings in the run's language.
// Translated first resolves each argument: plain UTF-8 as is, a name-table entry by its code, or a
// nested text by recursion. It then looks the message pattern up through the installed translators
// and fills its placeholders with SubstituteArgs on UTF-8.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString TranslatedName(TNameTable table, int code)
{
    // The table's language follows what the installed translation reports, so names come in the
    // words of the message patterns around them.
    const bool chinese = TranslationLanguage() == UiLanguage::Chinese;
    return FromUtf8(
            TableName(table, code, chinese ? TNameLanguage::Chinese : TNameLanguage::English));
}

QString TranslatedMaterial(int mode, int code)
{
    return TranslatedName(mode == 0 ? TNameTable::Material : TNameTable::StrengthMaterial, code);
}

QString Translated(const TText &text)
{
    if (text.empty())
        return {};
    QStringList args;
    args.reserve(qsizetype(text.Args.size()));
    for (const TTextArg &arg : text.Args) {
        switch (arg.What) {
        case TTextArg::Kind::Plain:
            args.append(FromUtf8(arg.Plain));
            break;
        case TTextArg::Kind::Name:
            args.append(TranslatedName(arg.Table, arg.Code));
            break;
        case TTextArg::Kind::Nested:
            args.append(Translated(*arg.Nested));
            break;
        }
    }
    // With no translation for this context and source, Qt's translate returns the source itself,
    // so English needs no translator.
    const QString pattern = QCoreApplication::translate(text.Context, text.Source);
    // The substitution of the English texts, on UTF-8: "%" and the digits are single bytes
    // there and never part of another character.
    std::vector<std::string> utf8Args;
    utf8Args.reserve(std::size_t(args.size()));
    for (const QString &arg : args)
        utf8Args.push_back(arg.toStdString());
    return QString::fromStdString(SubstituteArgs(pattern.toStdString(), utf8Args));
}
