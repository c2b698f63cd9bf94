// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliIo.h"

class MeasurementStore;

// Tells on standard error when a write into store starts its audit trail with a baseline of
// the groups stored before it, and when the baseline is done.
void TellAuditBaseline(CliIo &io, MeasurementStore &store);
