// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <CurveSet.h>
#include <MainState.h>
#include <Records.h>
#include <Text.h>

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <memory>

// Groups as an Excel workbook (.xlsx), for the spreadsheet a lab works in next. Sheet
// "Readings" holds the CSV's columns and rows, in the CSV's order, with numbers as numbers
// (each the double nearest the decimal the CSV prints, shown with the CSV's decimals), the
// date as a date, texts always as texts, under a frozen header with a filter; a full sheet
// goes on in "Readings 2" and so on. "Groups" has one row per group with its statistics as the
// window shows them, "Statistics" the lot's figures per scale (LotBuilder) with a column chart
// of its histogram and a line chart of its group means in time order. Sheet names stay English
// as the CSV's header does; the titles and texts of "Groups" and "Statistics" are in the words
// of the run. The window's export and quorval-cli's export both write through here.

// Rows under the header a sheet holds: Excel's 1,048,576 rows, less the header.
inline constexpr int kReadingRowsPerSheet = 1048575;

struct WorkbookOptions
{
    const CurveSet *Curves = nullptr; // converts the groups; the built-in curves when none
    TLimits Limits;                   // the lot's limits (judging only when On)
    TNameLanguage Names = TNameLanguage::English; // the names in the fields of "Readings"
    QString Title;                                // the document's title
    int ReadingRowsPerSheet = kReadingRowsPerSheet;
};

// Writes one workbook: open(), a group after another (addGroup), then commit(). Memory stays
// flat whatever the number of groups: the rows go to the library's temporary files (beside the
// workbook) as they come, and the lot keeps only what its figures need. The file is written
// beside its path and takes the old file's place only when complete (OutputFile); a device, a
// FIFO or a terminal is refused. A failure leaves no file behind and the old one as it was.
class WorkbookWriter
{
    Q_DECLARE_TR_FUNCTIONS(WorkbookWriter)

public:
    WorkbookWriter(const QString &path, WorkbookOptions options);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // Makes the file beside the target; on failure errorString() tells why.
    bool open();
    // Adds a group (a buffer record, its readings in HL) numbered `number`: its readings' rows
    // on "Readings", its row on "Groups", its readings in the lot. False once anything failed.
    bool addGroup(int64_t number, const TDataGroup &record, const TGroupInfo &info);
    // Writes "Groups", "Statistics" and the document's properties, closes the workbook and puts
    // it in place. False with the reason when anything failed; nothing is left then.
    bool commit();
    // Leaves the target as it was: the file beside it goes.
    void discard();

    QString errorString() const;
    // The groups added so far.
    int groups() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
