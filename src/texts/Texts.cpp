#include "Texts.h"

#include "Language.h"

#include <QCoreApplication>
#include <QStringList>

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString TranslatedName(TNameTable table, int code)
{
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
    const QString pattern = QCoreApplication::translate(text.Context, text.Source);
    // One pass, so that an argument's own "%2" stays as it is.
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern[i + 1] >= QLatin1Char('1')
            && pattern[i + 1] <= QLatin1Char('9')) {
            const qsizetype n = pattern[i + 1].unicode() - '1';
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
