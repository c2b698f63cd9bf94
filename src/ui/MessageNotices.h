// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <DialogHost.h>
#include <LinkInterfaces.h>

#include <string_view>

class QWidget;

// Shows one of the link's operator notices as a message box through the dialog host, with
// the notice's caption, text and icon; %1 and %2 take the arguments.
void ShowLinkNotice(DialogHost &host, QWidget *parent, Notice notice, std::string_view arg1 = {},
                    std::string_view arg2 = {});
