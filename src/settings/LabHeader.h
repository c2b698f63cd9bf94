// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class SettingsStore;

// The lab's own header on the lot report, kept between runs in the settings store: the window
// edits it, quorval-cli only reads it.
struct LabHeader
{
    QString LabName;
    QStringList Address; // up to kLabAddressLines lines
    QString LogoFile;    // an image file; empty for none
    QString Title;       // the report's title; empty for the program's own
    QString Procedure;   // the test procedure or standard the lab follows

    bool operator==(const LabHeader &) const = default;
};

inline constexpr int kLabAddressLines = 3;
// The longest value of a field, in characters; a remembered value that is longer, or that
// holds a line break, is passed over.
inline constexpr int kLabFieldMaxChars = 120;
inline constexpr int kLabFileMaxChars = 1024;

LabHeader ReadLabHeader(const SettingsStore &settings);
// Remembers the header (nothing on a read-only store). Empty address lines at the end are
// dropped; the others keep their places.
void WriteLabHeader(SettingsStore &settings, const LabHeader &header);
