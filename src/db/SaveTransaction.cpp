// SPDX-License-Identifier: GPL-3.0-or-later
#include "SaveTransaction.h"

// Runs the steps in one lambda that stops at the first false. On failure it rolls back, then picks
// the result from what was recorded on the way: a duplicate first, then a missing row, else
// Failed.
MeasurementStore::SaveResult RunSave(SaveDialect &dialect, const TTestSetting &setting,
                                     const TDataGroup &values, int count, const TGroupInfo &info,
                                     DuplicateCheck check, const QString &savedAt,
                                     const AuditChange &audit, SaveReceipt *receipt)
{
    using SaveResult = MeasurementStore::SaveResult;
    bool rowMissing = false;
    int duplicateOf = 0;
    int newGid = 0;
    AuditEntry entry;
    // Records whether the insert that stopped the chain wrote too few rows, so that RowNotWritten
    // can be told apart from Failed after the rollback. Later inserts do not run, so the last
    // value is the failing one's.
    const auto wrote = [&](SaveDialect::Written written) {
        rowMissing = written == SaveDialect::Written::Missing;
        return written == SaveDialect::Written::Rows;
    };
    const bool done = [&] {
        if (!dialect.lockForSave())
            return false;
        // A group without a record number in the instrument's file matches none by it.
        const bool byRecord = check == DuplicateCheck::SameGroupAndRecord;
        // With SameGroupAndRecord and Record 0 there is no check at all. With SameGroup the query
        // gets record 0.
        if (check != DuplicateCheck::None && !(byRecord && info.Record == 0)) {
            if (!dialect.queryDuplicate(setting, values, count, byRecord ? info.Record : 0,
                                        duplicateOf))
                return false;
            // A duplicate ends the transaction like a failure, but duplicateOf keeps the stored
            // gid for the result.
            if (duplicateOf != 0)
                return false;
        }
        return dialect.nextGid(newGid) && wrote(dialect.insertGroup(newGid, setting))
               && wrote(dialect.insertData(newGid, values, count))
               && wrote(dialect.insertInfo(newGid, info, savedAt))
               && AppendAuditEntry(dialect, audit.Action, QString::number(newGid), audit.Detail,
                                   newGid, audit.Actor, audit.Progress, &entry)
               && dialect.commitSave();
    }();
    if (done) {
        if (receipt)
            *receipt = {newGid, savedAt, entry.Seq, entry.Hash};
        return SaveResult::Saved;
    }
    dialect.abandonSave();
    // The receipt for a duplicate carries only the stored gid: no savedAt, sequence 0, no hash.
    if (duplicateOf != 0) {
        if (receipt)
            *receipt = {duplicateOf, QString(), 0, QString()};
        return SaveResult::Duplicate;
    }
    if (rowMissing) {
        dialect.failRowMissing();
        return SaveResult::RowNotWritten;
    }
    return SaveResult::Failed;
}
