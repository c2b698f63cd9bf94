// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QUrl>

// Each step moves to the parent of the window just tried, so a hidden dialog hands over to the
// window that owns it; a null requested, or a chain with no shown window, ends at the active
// window, which Qt gives as null when none is active.
QWidget *MessageBoxParent(QWidget *requested)
{
    for (QWidget *w = requested; w; w = w->parentWidget()) {
        QWidget *window = w->window();
        if (window->isVisible())
            return window;
        w = window;
    }
    return QApplication::activeWindow();
}

DialogHost::Answer DesktopDialogHost::message(QWidget *parent, Icon icon, const QString &caption,
                                              const QString &text, Answer defaultAnswer)
{
    QMessageBox box(MessageBoxParent(parent));
    box.setWindowTitle(caption);
    box.setText(text);
    // Only the question returns from inside the switch, with its own Yes and No buttons.
    switch (icon) {
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        // Escape answers No whatever defaultAnswer says.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    // Error, Warning and Information reach here: a single OK button, and the answer is always Ok,
    // whatever defaultAnswer says.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

int DesktopDialogHost::exec(QDialog &dialog)
{
    return dialog.exec();
}

bool DesktopDialogHost::openFile(QWidget *, const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
