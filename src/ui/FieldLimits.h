// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

// Limits of the text fields counted in characters as the stores count them: Unicode code
// points, so a character outside the Basic Multilingual Plane (an emoji, a rare CJK character)
// counts once, not as the two UTF-16 units QString holds it in.

int CodePointCount(const QString &text);

// A one-line field that takes at most `codePoints` characters: what is typed or pasted beyond
// them is refused.
void LimitCodePoints(QLineEdit *field, int codePoints);

// Keeps a multi-line field within `codePoints` characters: what was typed or pasted beyond
// them, just before the cursor, is taken out again (from the end where the cursor is too near
// the start).
void CutToCodePoints(QPlainTextEdit *field, int codePoints);
