// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's side of an end-to-end link test: the real serial adapter and link controller
// with a recording window, talking to a simulated instrument on its pseudo-terminal.

#include <fakes/FakeLink.h>
#include <fakes/SimulatedInstrument.h>

#include <LinkController.h>
#include <LinkViewAdapter.h>
#include <LinkWiring.h>
#include <MainState.h>
#include <SerialPortAdapter.h>

#include <chrono>
#include <memory>

class PtyLinkRig : public SimulatedInstrument
{
public:
    std::unique_ptr<MainState> state = std::make_unique<MainState>();
    SerialPortAdapter adapter;
    RecordingLinkView view;
    LinkViewAdapter outcomes {view};
    std::unique_ptr<LinkController> link;

    PtyLinkRig(const QStringList &simArgs, std::chrono::milliseconds replyInterval)
        : SimulatedInstrument(simArgs)
    {
        InitMainState(*state);
        view.listen(*state);
        adapter.setReplyInterval(replyInterval);
        link = std::make_unique<LinkController>(adapter, adapter, outcomes, *state);
        connectLink(adapter, *link);
    }

    ~PtyLinkRig()
    {
        link.reset();
        adapter.Close();
    }
};
