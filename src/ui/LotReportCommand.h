// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <DialogHost.h>
#include <LabHeader.h>
#include <LotReport.h>
#include <LotStatistics.h>
#include <MainState.h>

#include <optional>
#include <vector>

class CurveSet;
class QWidget;

// The window's lot report (File > Lot report...): the lot laid out by src/report with the lab's
// header, shown in the report preview, from which it is printed or saved as PDF.

// Where the groups of a lot are stored, for the report: each one's last trail entry and the
// trail's head (LotReportInput's Trail and TrailHead); empty for groups not stored.
struct LotTrail
{
    std::vector<QString> Entries;
    QString Head;
};

// The pages of a lot's report. A lot without groups gives none, and the operator is told so;
// a logo that is missing or not an image is told in one warning and the report goes on
// without it.
std::optional<std::vector<ReportPage>>
PrepareLotReport(DialogHost &host, const TLot &lot, std::vector<LotIdentification> identification,
                 const LabHeader &header, const CurveSet &curves, QWidget *parent,
                 const LotTrail &trail = {});

// Prepares the report of a lot and shows it in the print preview.
void RunLotReport(DialogHost &host, const TLot &lot, std::vector<LotIdentification> identification,
                  const LabHeader &header, const CurveSet &curves, QWidget *parent,
                  const LotTrail &trail = {});

// The report of the groups in the buffer, 1 .. Count(), with the window's limits while its
// limit prompt is on.
void RunBufferLotReport(DialogHost &host, const MainState &state, const LabHeader &header,
                        QWidget *parent);
