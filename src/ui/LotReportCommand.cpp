// SPDX-License-Identifier: GPL-3.0-or-later
#include "LotReportCommand.h"

#include "ReportCommands.h"

#include <CurveSet.h>

#include <QCoreApplication>

namespace {

// The lot report's words, under one translation context.
struct LotReport
{
    Q_DECLARE_TR_FUNCTIONS(LotReport)
};

} // namespace

std::optional<std::vector<ReportPage>>
PrepareLotReport(DialogHost &host, const TLot &lot, std::vector<LotIdentification> identification,
                 const LabHeader &header, const CurveSet &curves, QWidget *parent,
                 const LotTrail &trail)
{
    if (lot.Groups.empty()) {
        host.message(parent, DialogHost::Icon::Information, LotReport::tr("Lot Report"),
                     LotReport::tr("There are no groups to report."));
        return std::nullopt;
    }
    LotReportInput input;
    input.Lot = &lot;
    input.Identification = std::move(identification);
    input.Trail = trail.Entries;
    input.TrailHead = trail.Head;
    input.Header = header;
    input.Curves = &curves;
    QString warning;
    input.Logo = LoadLabLogo(header.LogoFile, &warning);
    if (!warning.isEmpty())
        host.message(parent, DialogHost::Icon::Warning, LotReport::tr("Lot Report"), warning);
    return LayoutLotReport(input);
}

void RunLotReport(DialogHost &host, const TLot &lot, std::vector<LotIdentification> identification,
                  const LabHeader &header, const CurveSet &curves, QWidget *parent,
                  const LotTrail &trail)
{
    const auto pages
            = PrepareLotReport(host, lot, std::move(identification), header, curves, parent, trail);
    if (pages && !pages->empty())
        RunReportPreview(host, *pages, parent);
}

void RunBufferLotReport(DialogHost &host, const MainState &state, const LabHeader &header,
                        QWidget *parent)
{
    // The buffer's groups as they are now: groups arriving while the preview is open are not
    // in it.
    const TLot lot = MakeBufferLot(state);
    // Each group's trail entry as it was when the group was saved or loaded in the run.
    LotTrail trail;
    for (uint16_t n = 1; n <= state.Buffer.Count(); ++n) {
        const TGroupInfo &info = state.Buffer.Info(n);
        trail.Entries.push_back(info.TrailSeq > 0 ? LotTrailEntryText(
                                        info.TrailSeq, QString::fromStdString(info.TrailHash))
                                                  : QString());
    }
    RunLotReport(host, lot, BufferLotIdentification(state), header, Curves(state), parent, trail);
}
