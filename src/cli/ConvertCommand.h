// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// `quorval-cli convert`: HL readings converted with the program's curves.

// Codes of the test conditions from their English names (case and blanks ignored) or their
// numbers; nothing when the text names no code.
std::optional<int> ParseProbe(const QString &text);
// Materials of the mode's list: MatNames in hardness mode (0), StrengthMatNames in strength
// mode (1). Material 9 of the hardness list has no name and is given by its number.
std::optional<int> ParseMaterial(const QString &text, int mode);
// Scales 0..7; tensile strength is "σb", "sb" or 7.
std::optional<int> ParseScale(const QString &text);
