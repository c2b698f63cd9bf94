// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldLimits.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

namespace {

class CodePointLimit : public QValidator
{
public:
    CodePointLimit(int codePoints, QObject *parent)
        : QValidator(parent)
        , m_limit(codePoints)
    { }

    State validate(QString &input, int &) const override
    {
        return CodePointCount(input) <= m_limit ? Acceptable : Invalid;
    }

private:
    int m_limit;
};

// The UTF-16 units that the last `codePoints` characters before `end` take.
int unitsBefore(const QString &text, int end, int codePoints)
{
    int pos = end;
    for (; codePoints > 0 && pos > 0; --codePoints) {
        --pos;
        if (pos > 0 && text[pos].isLowSurrogate() && text[pos - 1].isHighSurrogate())
            --pos;
    }
    return end - pos;
}

} // namespace

int CodePointCount(const QString &text)
{
    int count = int(text.size());
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

void LimitCodePoints(QLineEdit *field, int codePoints)
{
    // Every character takes at most two units: the unit limit never cuts a text the
    // character limit lets through.
    field->setMaxLength(2 * codePoints);
    field->setValidator(new CodePointLimit(codePoints, field));
}

void CutToCodePoints(QPlainTextEdit *field, int codePoints)
{
    const QString text = field->toPlainText();
    const int excess = CodePointCount(text) - codePoints;
    if (excess <= 0)
        return;
    QTextCursor cursor = field->textCursor();
    const int end = cursor.position();
    cursor.setPosition(end - unitsBefore(text, end, excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // A cursor near the start (text set from outside): cut the end.
    const QString rest = field->toPlainText();
    const int left = CodePointCount(rest) - codePoints;
    if (left > 0) {
        const int last = int(rest.size());
        cursor.setPosition(last - unitsBefore(rest, last, left));
        cursor.setPosition(last, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    field->setTextCursor(cursor);
}
