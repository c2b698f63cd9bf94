// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChartParts.h"
#include "ReportLayout.h"

#include <LotStatistics.h>

#include <QRectF>
#include <QString>

// The lot's two charts laid out as plain geometry on a report page, in the page's units: the
// histogram of a section's readings and the run chart of its group means. The lot report
// places them on its pages; the statistics view lays them out on a page the size of its own
// area and paints that. Every figure comes from core (MakeLot); here it is only placed.

// The histogram of a section's readings inside box: its caption, its bars, the count axis, the
// bin edges, the lot's mean and the limits where they apply. `name` prefixes the name of every
// element placed.
void AddHistogramChart(ReportPage &page, const TLotSection &section, const QRectF &box,
                       const QString &name);

// The run chart of a section inside box: the group means in time order joined by a line,
// groups with a reading outside the limits marked red, the lot's mean and the limits where
// they apply, the dates of the first and the last group.
void AddRunChart(ReportPage &page, const TLot &lot, const TLotSection &section, const QRectF &box,
                 const QString &name);
