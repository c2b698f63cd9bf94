// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AuditTrail.h"
#include "MeasurementStore.h"

#include <QString>

// What a store does at each step of a save, in its own SQL: how it locks against other
// writers, finds the next group number and writes the three rows and the trail's entry. The
// order of the steps and what each outcome means stand once, in RunSave, for every store.
class SaveDialect : public AuditDialect
{
public:
    // What an insert did: wrote its rows, wrote fewer than it should without an error, or
    // failed (the reason already with the store).
    enum class Written { Rows, Missing, Failed };

    virtual ~SaveDialect() = default;

    // Inside the begun transaction: holds off other writers until it ends, so the number read
    // next is still free at the insert and a group found not stored is not stored meanwhile.
    virtual bool lockForSave() = 0;
    // The first stored group that equals this one (the same conditions and readings; with a
    // record number, the same record too); gid 0 when none does.
    virtual bool queryDuplicate(const TTestSetting &setting, const TDataGroup &values, int count,
                                int record, int &gid)
            = 0;
    // The number the new group takes; false, with the reason told, when none is free.
    virtual bool nextGid(int &gid) = 0;
    virtual Written insertGroup(int gid, const TTestSetting &setting) = 0;
    virtual Written insertData(int gid, const TDataGroup &values, int count) = 0;
    virtual Written insertInfo(int gid, const TGroupInfo &info, const QString &savedAt) = 0;
    virtual bool commitSave() = 0;
    // Rolls the transaction back, with whatever the store keeps of it.
    virtual void abandonSave() = 0;
    // Tells, in the store's words, that a statement of the save wrote no row.
    virtual void failRowMissing() = 0;
};

// How a save is recorded in the audit trail: a save or a copy-in, what it says of itself, who
// made it, and where the progress of a first trail's baseline goes.
struct AuditChange
{
    TAuditAction Action = TAuditAction::Save;
    QString Detail;
    QString Actor;
    AuditProgress Progress;
};

// A save in a transaction the store has begun: the lock, the duplicate check, the next number,
// the three inserts and the trail's entry (the trail made first where the store lacks it),
// committed; rolled back on any failure. A Duplicate gives the stored group's number in the
// receipt, a save its new number and savedAt.
MeasurementStore::SaveResult RunSave(SaveDialect &dialect, const TTestSetting &setting,
                                     const TDataGroup &values, int count, const TGroupInfo &info,
                                     DuplicateCheck check, const QString &savedAt,
                                     const AuditChange &audit, SaveReceipt *receipt);

// A store that saves through RunSave: a save and a copy are one save, told whether to keep the
// copied group's SavedAt.
class SavingStore : public MeasurementStore, protected SaveDialect
{
public:
    using MeasurementStore::saveGroup;
    SaveResult saveGroup(const TTestSetting &setting, const TDataGroup &values, int count,
                         const TGroupInfo &info, DuplicateCheck check, SaveReceipt *receipt) final
    {
        return save(setting, values, count, info, check, false,
                    {TAuditAction::Save, QString(),
                     AuditActor(QString::fromStdString(info.Operator)), m_auditProgress},
                    receipt);
    }
    SaveResult copyGroup(const LoadedGroup &group, SaveReceipt *receipt, const QString &from) final
    {
        return save(group.Record.Setting, group.Record, group.Record.Count, group.Info,
                    copyCheck(group), true,
                    {TAuditAction::CopyIn, from, AuditActor(), m_auditProgress}, receipt);
    }
    void setAuditProgress(AuditProgress progress) final { m_auditProgress = std::move(progress); }
    AuditDialect *auditTrail() final { return this; }

protected:
    // Begins the store's transaction and runs RunSave in it; keepSavedAt stores info.SavedAt
    // (a copy) instead of the time of the save.
    virtual SaveResult save(const TTestSetting &setting, const TDataGroup &values, int count,
                            const TGroupInfo &info, DuplicateCheck check, bool keepSavedAt,
                            const AuditChange &audit, SaveReceipt *receipt)
            = 0;
    // Where the progress of a first trail's baseline goes.
    const AuditProgress &auditProgress() const { return m_auditProgress; }

private:
    AuditProgress m_auditProgress;
};
