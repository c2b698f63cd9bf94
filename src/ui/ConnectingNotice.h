// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// The connecting notice: shown without waiting while the program tries to reach the
// instrument, hidden by the link when the connect reply arrives or the connect fails.
class TfrmComTest : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmComTest(QWidget *parent = nullptr);

    // Shows the notice centred over the main window, without waiting.
    void ShowOver(QWidget *window);
};
