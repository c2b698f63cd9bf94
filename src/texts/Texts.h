// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Text.h>

#include <QString>

#include <string_view>

// A text of the plain C++ layers in the words of the run: its message id translated by the
// application's translators (English when none is installed), each argument in the same
// words: names from the name tables, nested texts translated in turn.
QString Translated(const TText &text);

// The name of a table's code in the words of the run (empty outside the table).
QString TranslatedName(TNameTable table, int code);
// The material of a mode: hardness materials (mode 0) or strength materials.
QString TranslatedMaterial(int mode, int code);

// UTF-8 text of the tables and the plain layers as a QString.
QString FromUtf8(std::string_view text);
