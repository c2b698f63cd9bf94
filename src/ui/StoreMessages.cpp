#include "StoreMessages.h"

#include "DialogHost.h"

#include <QCoreApplication>
#include <QDir>

bool OpenStoreFor(MeasurementStore &store, MeasurementStore::IntegrityCheck check, DialogHost &host,
                  QWidget *parent, const QString &caption)
{
    switch (store.open(check)) {
    case MeasurementStore::OpenResult::Opened:
        return true;
    case MeasurementStore::OpenResult::Created:
        host.message(parent, DialogHost::Icon::Information, caption,
                     QCoreApplication::translate("StoreMessages",
                                                 "No measurement database was found, so a new "
                                                 "one has been created:\n%1")
                             .arg(QDir::toNativeSeparators(store.location())));
        return true;
    case MeasurementStore::OpenResult::Refused:
    case MeasurementStore::OpenResult::Damaged:
    case MeasurementStore::OpenResult::Failed:
        break;
    }
    host.message(parent, DialogHost::Icon::Error,
                 QCoreApplication::translate("StoreMessages", "ERROR"), store.errorText());
    return false;
}
