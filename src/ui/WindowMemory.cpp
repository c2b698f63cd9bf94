// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowMemory.h"

#include <NameTables.h>
#include <SettingsStore.h>
#include <Texts.h>

#include <QFileInfo>

#include <cmath>

namespace {

// Bounds of a remembered position and of a remembered limit.
constexpr int kFarestPosition = 100000;
// A stored limit whose magnitude passes this, such as 1e12, is replaced by its fallback from
// start.
constexpr double kLargestLimit = 1e10;

const QString kLinkPort = QStringLiteral("link/port");
const QString kLinkUsb = QStringLiteral("link/usb");
const QString kLimitsOn = QStringLiteral("limits/on");
const QString kLimitsUpper = QStringLiteral("limits/upper");
const QString kLimitsLower = QStringLiteral("limits/lower");
const QString kLimitsScale = QStringLiteral("limits/scale");
const QString kWindowX = QStringLiteral("window/x");
const QString kWindowY = QStringLiteral("window/y");

// Maps each folder to its own settings key; the empty key after the switch is reached only by a
// value outside the enumeration.
QString folderKey(WindowMemory::Folder folder)
{
    switch (folder) {
    case WindowMemory::Folder::Csv:
        return QStringLiteral("folders/csv");
    case WindowMemory::Folder::Xlsx:
        return QStringLiteral("folders/xlsx");
    case WindowMemory::Folder::Pdf:
        return QStringLiteral("folders/pdf");
    case WindowMemory::Folder::LinkLog:
        return QStringLiteral("folders/linkLog");
    }
    return {};
}

} // namespace

WindowMemory::WindowMemory(SettingsStore &settings)
    : m_settings(settings)
{ }

TLimits WindowMemory::limits(const TLimits &start) const
{
    // Reads a real with start's value as default and keeps it only within ±kLargestLimit, so a
    // stored -3e10 gives start's limit instead.
    auto limit = [this](const QString &key, float fallback) {
        const double value = m_settings.real(key, fallback);
        return std::abs(value) <= kLargestLimit ? float(value) : fallback;
    };
    // The scale is kept by its name.
    int scale = kNoLimitScale;
    const QString name = m_settings.text(kLimitsScale);
    // Compares the stored name with each scale code's name in turn; a name matching none leaves
    // kNoLimitScale.
    for (int code = 0; code < kScaleCodes; ++code) {
        if (name == FromUtf8(HSName(code))) {
            scale = code;
            break;
        }
    }
    const TLimits remembered {m_settings.flag(kLimitsOn, start.On),
                              limit(kLimitsUpper, start.Upper), limit(kLimitsLower, start.Lower),
                              scale};
    // Inverted limits matter only while they are on: upper 50 with lower 60 and On gives start
    // whole, while the same pair switched off is kept.
    if (remembered.On && remembered.Upper < remembered.Lower)
        return start;
    return remembered;
}

void WindowMemory::rememberLimits(const TLimits &limits)
{
    m_settings.set(kLimitsOn, limits.On);
    m_settings.set(kLimitsUpper, double(limits.Upper));
    m_settings.set(kLimitsLower, double(limits.Lower));
    const std::string_view scale = HSName(limits.Scale);
    // A scale without a name removes the key instead of storing an empty one.
    if (scale.empty())
        m_settings.remove(kLimitsScale);
    else
        m_settings.set(kLimitsScale, FromUtf8(scale));
}

QString WindowMemory::port() const
{
    return m_settings.text(kLinkPort);
}

QString WindowMemory::usbId() const
{
    return m_settings.text(kLinkUsb);
}

void WindowMemory::rememberConnection(const QString &port, const QString &usbId)
{
    m_settings.set(kLinkPort, port);
    // An empty USB id removes its key rather than storing an empty value; the port is stored as
    // given.
    if (usbId.isEmpty())
        m_settings.remove(kLinkUsb);
    else
        m_settings.set(kLinkUsb, usbId);
}

std::optional<QPoint> WindowMemory::position() const
{
    // A position needs both coordinates stored, otherwise none is given; each is read with 0 as
    // default and ±kFarestPosition as bounds.
    if (!m_settings.contains(kWindowX) || !m_settings.contains(kWindowY))
        return std::nullopt;
    return QPoint(m_settings.number(kWindowX, 0, -kFarestPosition, kFarestPosition),
                  m_settings.number(kWindowY, 0, -kFarestPosition, kFarestPosition));
}

void WindowMemory::rememberPosition(const QPoint &at)
{
    m_settings.set(kWindowX, at.x());
    m_settings.set(kWindowY, at.y());
}

QString WindowMemory::folder(Folder folder) const
{
    return m_settings.text(folderKey(folder));
}

void WindowMemory::rememberFolder(Folder folder, const QString &file)
{
    // Keeps only the file's absolute folder: writing /data/run/a.csv stores /data/run for the next
    // dialog of that kind.
    m_settings.set(folderKey(folder), QFileInfo(file).absolutePath());
}
