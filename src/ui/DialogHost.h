// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class QDialog;
class QWidget;

// Every message box and modal dialog of the program goes through this one interface, so that
// headless tests answer them. The desktop implementation shows real QMessageBoxes and runs
// dialogs with exec().
class DialogHost
{
public:
    enum class Icon { Error, Warning, Information, Question };
    enum class Answer { Ok, Yes, No };

    virtual ~DialogHost() = default;

    // A modal message box with an OK button, or Yes and No for Icon::Question; Enter gives
    // defaultAnswer (No unless the question's safe answer is Yes), Escape No.
    virtual Answer message(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                           Answer defaultAnswer = Answer::No)
            = 0;

    // Runs a modal dialog and returns its result (QDialog::Accepted, QDialog::Rejected or a
    // result of the dialog's own, such as an abort code).
    virtual int exec(QDialog &dialog) = 0;

    // Shows a file the program wrote (a curve's record, a PDF) in the program the desktop
    // opens such files with. False when none could be started; a host without a desktop
    // shows nothing.
    virtual bool openFile(QWidget *parent, const QString &path)
    {
        Q_UNUSED(parent);
        Q_UNUSED(path);
        return false;
    }
};

// The window a message box raised for requested is placed over: requested's window when it
// is shown, else the nearest shown window it belongs to (a dialog still being set up tells
// its news over the window that opened it), else the active window.
QWidget *MessageBoxParent(QWidget *requested);

class DesktopDialogHost : public DialogHost
{
public:
    Answer message(QWidget *parent, Icon icon, const QString &caption, const QString &text,
                   Answer defaultAnswer = Answer::No) override;
    int exec(QDialog &dialog) override;
    bool openFile(QWidget *parent, const QString &path) override;
};
