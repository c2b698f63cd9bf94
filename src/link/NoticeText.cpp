// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoticeText.h"

#include <Text.h>

// The texts are translated by the window and the command line under the context "LinkNotice".
NoticeWording NoticeText(Notice notice)
{
    // Captions shared by several notices. QT_TRANSLATE_NOOP only marks a text for extraction and
    // yields it unchanged, so these stay untranslated here.
    constexpr std::string_view commError = QT_TRANSLATE_NOOP("LinkNotice", "Comm Error");
    constexpr std::string_view error = QT_TRANSLATE_NOOP("LinkNotice", "ERROR");
    constexpr std::string_view fileDownload = QT_TRANSLATE_NOOP("LinkNotice", "File Download");
    // Each case yields a caption, a text and an icon. "\r\n" inside a text is kept as a line break
    // for the caller to show.
    switch (notice) {
    case Notice::NoInstrument:
        return {QT_TRANSLATE_NOOP("LinkNotice", "Connection failed"),
                QT_TRANSLATE_NOOP("LinkNotice", "No instrument detected at the specified port"),
                NoticeIcon::Warning};
    case Notice::RemoteCommError:
        return {commError,
                QT_TRANSLATE_NOOP("LinkNotice",
                                  "Communication ERROR with remote device.\r\nPlease check."),
                NoticeIcon::Error};
    case Notice::MeasureCommFailed:
        return {error,
                QT_TRANSLATE_NOOP("LinkNotice",
                                  "Communication failed\r\nPlease check the connection"),
                NoticeIcon::Error};
    case Notice::PortNotOpen:
        return {commError, QT_TRANSLATE_NOOP("LinkNotice", "Comm port Error.\r\nPlease reset it."),
                NoticeIcon::Error};
    case Notice::TaskBusy:
        return {commError,
                QT_TRANSLATE_NOOP("LinkNotice", "Last Comm task does not over.\r\nPlease waiting."),
                NoticeIcon::Error};
    case Notice::TransmitFailed:
        return {error, QT_TRANSLATE_NOOP("LinkNotice", "Data transmitting failed"),
                NoticeIcon::Error};
    case Notice::BufferFull:
        return {error,
                QT_TRANSLATE_NOOP("LinkNotice",
                                  "Data buffer is full. Please SAVE or CLEAR at first"),
                NoticeIcon::Error};
    case Notice::NoDataFile:
        return {fileDownload,
                QT_TRANSLATE_NOOP("LinkNotice", "No data file is stored in the instrument"),
                NoticeIcon::Information};
    case Notice::DownloadSucceeded:
        return {fileDownload,
                QT_TRANSLATE_NOOP("LinkNotice", "The measurement data file stored in the "
                                                "instrument is downloaded successfully"),
                NoticeIcon::Information};
    case Notice::DownloadFailed:
        return {error, QT_TRANSLATE_NOOP("LinkNotice", "File download failed\r\nPlease try again"),
                NoticeIcon::Error};
    case Notice::GroupsLeftInInstrument:
        // %1 in this text is filled with the first argument by NoticeMessage.
        return {fileDownload,
                QT_TRANSLATE_NOOP("LinkNotice", "The buffer holds 1500 groups: only the first 1500 "
                                                "groups were downloaded.\r\n"
                                                "%1 groups were left in the instrument."),
                NoticeIcon::Information};
    // %1 takes the first argument and %2 the second, through NoticeMessage.
    case Notice::PortOpenFailed:
        return {commError,
                QT_TRANSLATE_NOOP("LinkNotice", "The port %1 could not be opened.\r\n%2"),
                NoticeIcon::Error};
    case Notice::ConnectionLost:
        return {commError, QT_TRANSLATE_NOOP("LinkNotice", "Connection to %1 lost"),
                NoticeIcon::Error};
    }
    // A value outside the listed enumerators gets the communication caption, an empty text and the
    // error icon.
    return {commError, "", NoticeIcon::Error};
}

// Scans the text once, left to right. "%1" and "%2" are replaced by the arguments, and any other
// '%' is copied as it is. Inserted arguments are not scanned again, so an argument holding "%2"
// stays literal. For example, "Connection to %1 lost" with arg1 "COM3" gives "Connection to COM3
// lost".
std::string NoticeMessage(Notice notice, std::string_view arg1, std::string_view arg2)
{
    const std::string_view text = NoticeText(notice).Text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            out += text[i + 1] == '1' ? arg1 : arg2;
            // Skips the digit just consumed.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
