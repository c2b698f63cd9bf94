// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreMessages.h"

#include "DatabaseDialog.h"
#include "DialogHost.h"

#include <QCoreApplication>
#include <QDir>

// Loops until the store opens or the operator gives up: each round opens with check and asks for a
// password while the open fails for want of one. Opened or Created returns true. Any other result
// goes to TellStoreFailure, whose Yes starts a fresh round with asked reset, and whose No ends it
// with false.
bool OpenStoreFor(MeasurementStore &store, MeasurementStore::IntegrityCheck check, DialogHost &host,
                  QWidget *parent, const QString &caption)
{
    for (;;) {
        auto result = store.open(check);
        // A server that wants a password neither PGPASSWORD nor ~/.pgpass gives: the operator
        // is asked, and the store keeps the answer for the run. Cancel gives up with the reason.
        bool asked = false;
        // The first prompt gets asked false and each later one true; Cancel or an empty password
        // breaks out with result still Failed, so that failure is told below.
        while (result == MeasurementStore::OpenResult::Failed && store.needsPassword()) {
            TfrmPassword ask(store.location(), asked, parent);
            asked = true;
            if (host.exec(ask) != QDialog::Accepted || ask.password().isEmpty())
                break;
            store.setPassword(ask.password());
            result = store.open(check);
        }
        switch (result) {
        case MeasurementStore::OpenResult::Opened:
            return true;
        case MeasurementStore::OpenResult::Created:
            host.message(parent, DialogHost::Icon::Information, caption,
                         QCoreApplication::translate("StoreMessages",
                                                     "No measurement database was found, so a new "
                                                     "one has been created:\n%1")
                                 .arg(QDir::toNativeSeparators(store.location())));
            return true;
        // Refused, Damaged and Failed all leave the switch and reach the failure report.
        case MeasurementStore::OpenResult::Refused:
        case MeasurementStore::OpenResult::Damaged:
        case MeasurementStore::OpenResult::Failed:
            break;
        }
        if (!TellStoreFailure(store, host, parent))
            return false;
    }
}

bool TellStoreFailure(const MeasurementStore &store, DialogHost &host, QWidget *parent)
{
    // Only a NoAnswer failure can lead to a retry, and only when the question is answered Yes;
    // every other kind shows an error box and returns false.
    if (store.failureKind() == MeasurementStore::FailureKind::NoAnswer)
        return host.message(parent, DialogHost::Icon::Question,
                            QCoreApplication::translate("StoreMessages", "No answer"),
                            QCoreApplication::translate("StoreMessages",
                                                        "%1\nNothing is left half-saved. Try "
                                                        "again?")
                                    .arg(store.errorText()))
               == DialogHost::Answer::Yes;
    host.message(parent, DialogHost::Icon::Error,
                 QCoreApplication::translate("StoreMessages", "ERROR"), store.errorText());
    return false;
}

QString CaptionWithDatabase(const QString &caption, const MeasurementStore &store)
{
    // Joins caption, " - " and the store's location with native separators, so "Save Data" with
    // C:/QV.mdb gives "Save Data - C:\QV.mdb" on Windows.
    return caption + QStringLiteral(" - ") + QDir::toNativeSeparators(store.location());
}
