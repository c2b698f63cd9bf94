// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <MeasurementStore.h>

#include <QString>

class DialogHost;
class QWidget;

// Opens the measurement store for a command and tells the operator what opening found, in one
// place for every dialog: a store created now is named ("No measurement database was found,
// so a new one has been created:" and where), so that a save never lands unnoticed in a new,
// empty file of another folder; a store that cannot be used shows its reason in an error box
// (caption "ERROR"), or asks whether to try again when the server did not answer in time
// (TellStoreFailure). `caption` is the caption of the note about a created store. True when
// the store is ready.
bool OpenStoreFor(MeasurementStore &store, MeasurementStore::IntegrityCheck check, DialogHost &host,
                  QWidget *parent, const QString &caption);

// Tells the operator why the store failed, in an error box (caption "ERROR"); a server that
// did not answer in time is told in a question whether to try again (nothing of the operation
// stayed). True when the operator asks to try again.
bool TellStoreFailure(const MeasurementStore &store, DialogHost &host, QWidget *parent);

// A dialog's caption with the database it uses after it: "Save Data - /home/lab/QV.mdb", or
// the server's URL.
QString CaptionWithDatabase(const QString &caption, const MeasurementStore &store);
