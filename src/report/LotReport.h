// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ReportLayout.h"

#include <LabHeader.h>
#include <LotStatistics.h>
#include <MainState.h>
#include <Records.h>

#include <QIODevice>
#include <QImage>
#include <QString>

#include <vector>

class CurveSet;

// The lot report: many groups on as many A4 pages as they need, laid out as plain geometry.
// The first page carries the lab's header, what every group shares (identification, test
// conditions), the limits and, per scale, the lot's statistics with the verdict, the conversion
// used, a histogram and a run chart; then every group with its readings (HL and converted),
// its statistics and its readings outside the limits. A group is never split across two pages;
// every page says "Page x of y".

// What is known of a group besides its readings; an empty field is not filled in.
struct LotIdentification
{
    QString Part;
    QString Lot;
    QString Location;
    QString Operator;
    QString Note;

    bool operator==(const LotIdentification &) const = default;
};

// The identification recorded beside a group (its texts UTF-8).
LotIdentification LotIdentificationOf(const TGroupInfo &info);
// The identification of the buffer's groups 1 .. Count(), as MakeBufferLot lists them.
std::vector<LotIdentification> BufferLotIdentification(const MainState &state);

struct LotReportInput
{
    const TLot *Lot = nullptr;
    // One per group of the lot, in its order; empty when nothing is known of any group.
    std::vector<LotIdentification> Identification;
    LabHeader Header;
    QImage Logo;   // the header's logo as loaded (LoadLabLogo); a null image prints none
    QString Title; // the report's title (quorval-cli's --title); empty: the header's, else
                   // "Lot Report"
    const CurveSet *Curves = nullptr; // the curves the lot was shown with, for their origins
    // The audit trail where the groups are stored: the last entry about each group, one per
    // group in its order (LotTrailEntryText; empty where none is known), and the trail's head
    // when the report was made (LotTrailHeadText); all empty for groups not stored.
    std::vector<QString> Trail;
    QString TrailHead;
};

// "Trail entry 40 · 3f9a04c2d1e0b7a6" (16 hex digits of the entry's hash).
QString LotTrailEntryText(qint64 seq, const QString &hash);
// "Audit trail at printing: entry 212 · 8d18324e72698ef0, 2026-12-13T10:04:05Z".
QString LotTrailHeadText(qint64 seq, const QString &hash, const QString &time);

// The pages of the report; none for a lot without groups.
std::vector<ReportPage> LayoutLotReport(const LotReportInput &input);

// The lab's logo from its file, made no larger than a report needs. No file named gives a null
// image and no warning; a file that is missing or not an image gives a null image and, in
// *warning, what the operator is told (the report is printed without a logo).
QImage LoadLabLogo(const QString &path, QString *warning);

// Writes the pages as an A4 PDF into device (open for writing), under title. False when there
// are no pages or the PDF engine refuses to paint on the device.
bool WriteLotReportPdf(const std::vector<ReportPage> &pages, QIODevice &device,
                       const QString &title);

// Where the report's geometry keeps each group: the name every element of group i (its index
// in the lot) carries begins with this, so that a reader of the pages can find it.
QString LotGroupElementPrefix(int index);
