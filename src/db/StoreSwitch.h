// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MeasurementStore.h"

#include <memory>
#include <utility>

// The store of the window's run, whose location the operator may change while it runs (File >
// Database...): every operation goes to the store at the current location. The save dialog,
// the browser and the window keep their reference to this one object.
class StoreSwitch : public MeasurementStore
{
public:
    // Every member dereferences m_store, so the store given here, and to replace(), must not be
    // null.
    explicit StoreSwitch(std::unique_ptr<MeasurementStore> store)
        : m_store(std::move(store))
    { }

    // Puts another store in place; the one before is closed.
    void replace(std::unique_ptr<MeasurementStore> store)
    {
        // The old store is closed and then destroyed by the assignment. The new one is not opened
        // here; the caller's open() reaches it.
        m_store->close();
        m_store = std::move(store);
        // The new store gets the last progress given to setAuditProgress, so a switch of location
        // keeps where a baseline's progress goes. If it was never set, the store gets a default
        // AuditProgress.
        m_store->setAuditProgress(m_progress);
    }
    // This is the store at this moment only. A reference kept past replace() refers to a destroyed
    // object.
    MeasurementStore &current() { return *m_store; }

    OpenResult open(IntegrityCheck check = IntegrityCheck::OnOpen) override
    {
        return m_store->open(check);
    }
    void close() override { m_store->close(); }
    bool isOpen() const override { return m_store->isOpen(); }
    QString location() const override { return m_store->location(); }
    QString errorText() const override { return m_store->errorText(); }
    FailureKind failureKind() const override { return m_store->failureKind(); }
    using MeasurementStore::saveGroup;
    // The using-declaration keeps the base's other saveGroup overloads visible beside this
    // override.
    SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                         const TGroupInfo &info, DuplicateCheck check,
                         SaveReceipt *receipt) override
    {
        return m_store->saveGroup(setting, values, count, info, check, receipt);
    }
    SaveResult copyGroup(const LoadedGroup &group, SaveReceipt *receipt,
                         const QString &from = QString()) override
    {
        return m_store->copyGroup(group, receipt, from);
    }
    // The pointer belongs to the current store and is not valid after replace().
    AuditDialect *auditTrail() override { return m_store->auditTrail(); }
    void setAuditProgress(AuditProgress progress) override
    {
        // A copy is kept before progress is moved into the store, for the next replace().
        m_progress = progress;
        m_store->setAuditProgress(std::move(progress));
    }
    bool findDuplicate(const TTestSetting &setting, const TDataGroup &values, int count, int record,
                       int &gid) override
    {
        return m_store->findDuplicate(setting, values, count, record, gid);
    }
    using MeasurementStore::listGroups;
    bool listGroups(const GroupFilter &filter, QList<StoredGroup> &rows, qint64 &position,
                    int limit, bool &atEnd) override
    {
        return m_store->listGroups(filter, rows, position, limit, atEnd);
    }
    bool dateRange(QDate &first, QDate &last) override { return m_store->dateRange(first, last); }
    bool loadGroup(int gid, LoadedGroup &group) override { return m_store->loadGroup(gid, group); }
    bool deleteGroup(int gid) override { return m_store->deleteGroup(gid); }
    OpenResult openToRead() override { return m_store->openToRead(); }
    using MeasurementStore::readAllGroups;
    bool readAllGroups(const GroupFilter &filter,
                       const std::function<bool(const ExportedGroup &)> &each,
                       const std::function<void(const UnreadableGroup &)> &unreadable) override
    {
        return m_store->readAllGroups(filter, each, unreadable);
    }
    bool checkForDamage() override { return m_store->checkForDamage(); }
    bool needsPassword() const override { return m_store->needsPassword(); }
    void setPassword(const QString &password) override { m_store->setPassword(password); }

private:
    std::unique_ptr<MeasurementStore> m_store;
    // This is the progress handed to every store put in place later.
    AuditProgress m_progress;
};
