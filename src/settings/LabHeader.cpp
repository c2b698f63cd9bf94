// SPDX-License-Identifier: GPL-3.0-or-later
#include "LabHeader.h"

#include "SettingsStore.h"

namespace {

const QString kName = QStringLiteral("LabHeader/Name");
const QString kAddress = QStringLiteral("LabHeader/Address%1");
const QString kLogo = QStringLiteral("LabHeader/Logo");
const QString kTitle = QStringLiteral("LabHeader/Title");
const QString kProcedure = QStringLiteral("LabHeader/Procedure");

// Length is counted in code points (toUcs4), so a character outside the Basic Multilingual Plane
// counts once although it takes two UTF-16 units. Any control character, such as a line break or a
// tab, rejects the value.
bool oneLine(const QString &value, int maxChars)
{
    if (value.toUcs4().size() > maxChars)
        return false;
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// A stored value that fails oneLine reads as an empty string, as if never set.
QString field(const SettingsStore &settings, const QString &key, int maxChars = kLabFieldMaxChars)
{
    return settings.text(key, QString(),
                         [maxChars](const QString &v) { return oneLine(v, maxChars); });
}

} // namespace

LabHeader ReadLabHeader(const SettingsStore &settings)
{
    LabHeader header;
    header.LabName = field(settings, kName);
    // Reads the keys Address1 to Address3 through kAddress.arg(i).
    for (int i = 1; i <= kLabAddressLines; ++i)
        header.Address << field(settings, kAddress.arg(i));
    // Only trailing blank lines go: "a", "", "b", "" becomes "a", "", "b".
    while (!header.Address.isEmpty() && header.Address.last().trimmed().isEmpty())
        header.Address.removeLast();
    // The logo is a file path, so it gets the longer limit kLabFileMaxChars.
    header.LogoFile = field(settings, kLogo, kLabFileMaxChars);
    header.Title = field(settings, kTitle);
    header.Procedure = field(settings, kProcedure);
    return header;
}

void WriteLabHeader(SettingsStore &settings, const LabHeader &header)
{
    settings.set(kName, header.LabName);
    // Every address key is written; value(i - 1) gives an empty string past the list's end, so a
    // shorter address clears older lines.
    for (int i = 1; i <= kLabAddressLines; ++i)
        settings.set(kAddress.arg(i), header.Address.value(i - 1));
    settings.set(kLogo, header.LogoFile);
    settings.set(kTitle, header.Title);
    settings.set(kProcedure, header.Procedure);
}
