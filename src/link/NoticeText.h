// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The caption, text and icon of every operator notice of the link. The window turns them into
// message boxes, the command line into lines on standard error; both take them from here.

#include "LinkInterfaces.h"

#include <string>
#include <string_view>

NoticeWording NoticeText(Notice notice);

// The notice's text with %1 and %2 replaced by the arguments (plain text, "\r\n" kept).
std::string NoticeMessage(Notice notice, std::string_view arg1 = {}, std::string_view arg2 = {});

// Added to the reason of PortOpenFailed when the system refused access to the device.
inline constexpr std::string_view kSerialAccessHint
        = "The user needs access to the serial device, for example membership of the dialout "
          "group.";
