// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <QString>

class QWidget;

// What a save-file dialog of the window asks for.
struct SaveFileChoice
{
    QString objectName; // the dialog's, for the tests that answer it
    QString caption;
    QString filter;   // e.g. "PDF files (*.pdf)"
    QString suffix;   // added to a name typed without one
    QString fileName; // the name offered
    QString folder;   // the remembered folder; where it is gone, the dialog's own start
};

// Runs the save-file dialog through the host; the path chosen, or empty when cancelled.
QString ChooseSaveFile(DialogHost &host, QWidget *parent, const SaveFileChoice &choice);
