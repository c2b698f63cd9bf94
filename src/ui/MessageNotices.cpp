// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageNotices.h"

#include <NoticeText.h>

#include <QCoreApplication>
#include <QString>

#include <string>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Copies the view into a std::string so that translate gets a null-terminated string; the text is
// looked up under the "LinkNotice" context.
QString translated(std::string_view text)
{
    const std::string source(text);
    return QCoreApplication::translate("LinkNotice", source.c_str());
}

// Information, and any icon value the switch does not name, falls through to the information icon.
DialogHost::Icon iconOf(NoticeIcon icon)
{
    switch (icon) {
    case NoticeIcon::Error:
        return DialogHost::Icon::Error;
    case NoticeIcon::Warning:
        return DialogHost::Icon::Warning;
    case NoticeIcon::Information:
        break;
    }
    return DialogHost::Icon::Information;
}

} // namespace

void ShowLinkNotice(DialogHost &host, QWidget *parent, Notice notice, std::string_view arg1,
                    std::string_view arg2)
{
    const NoticeWording shown = NoticeText(notice);
    QString text = translated(shown.Text);
    // The texts keep the instrument program's CR LF line breaks; a message box wants LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // With %2 present both arguments are substituted, and the second also gets its CR LF breaks
    // turned into LF; with only %1 just the first is used; with neither, both arguments are
    // ignored.
    if (text.contains(QLatin1String("%2")))
        text = text.arg(fromUtf8(arg1),
                        fromUtf8(arg2).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (text.contains(QLatin1String("%1")))
        text = text.arg(fromUtf8(arg1));
    // The caption is translated under the same context as the text.
    host.message(parent, iconOf(shown.Icon), translated(shown.Caption), text);
}
