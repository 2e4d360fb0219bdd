/*
 * Steps a network game by running one handler or tick at a time and reporting whether anything
 * moved. The pair loop delivers link events before stepping either machine, so both act on what
 * has already been sent. The host goes first, and the guest steps only when the host made no
 * progress.
 */
#include "net/net_runner.h"

#include "engine/phase.h"

namespace korvanne::net {

NetStep StepNetworked(Game& g, HeadlessScheduler& scheduler, NetPlay& net) {
    if (net.Finished()) return NetStep::Finished;
    const bool moving = scheduler.TickerOn(Ticker::Campaign) || scheduler.TickerOn(Ticker::Battle);
    const bool polling = scheduler.TickerOn(Ticker::NetSync);
    const bool ordersOpen = g.vars.Phase == kPhaseOrders || DeploymentOpen(g);
    if (ordersOpen && !moving && !polling && !g.header().GameOver) {
        // The side played here has no more orders to give.
        Game* game = &g;
        g.dispatcher.Post([game] { EndOrdersBtnClick(*game); });
        return NetStep::Progress;
    }
    if (moving) {
        scheduler.RunNextTick();
        return NetStep::Progress;
    }
    if (polling && ((g.vars.SideReady[1] && g.vars.SideReady[2]) || net.PeerGone())) {
        scheduler.RunNextTick();
        return NetStep::Progress;
    }
    return NetStep::Waiting;
}

bool RunWatchTick(HeadlessScheduler& scheduler) {
    if (!scheduler.TickerOn(Ticker::NetWatch)) return false;
    const long before = scheduler.Fired(Ticker::NetWatch);
    // The scheduler may run other tickers first, so the fired count shows when the watch itself
    // ran. With NetSync at 200 and NetWatch at 1000, about five polls can precede it. A handler
    // that turns the watch off also ends the loop.
    while (scheduler.TickerOn(Ticker::NetWatch) && scheduler.Fired(Ticker::NetWatch) == before &&
           scheduler.RunNextTick()) {
    }
    return true;
}

PairStop PlayLoopbackPair(LoopbackLink& link, NetMachine host, NetMachine guest, long stepLimit,
                          const std::function<bool()>& goOn) {
    // Deliveries use up steps too, and running out returns Stalled, just as a deadlock does.
    for (long step = 0; step < stepLimit; ++step) {
        if (host.net->Finished() && guest.net->Finished()) return PairStop::Finished;
        if (goOn && !goOn()) return PairStop::Stopped;
        if (link.Pump()) continue;
        const NetStep a = StepNetworked(*host.game, *host.scheduler, *host.net);
        if (a == NetStep::Progress) continue;
        const NetStep b = StepNetworked(*guest.game, *guest.scheduler, *guest.net);
        if (b == NetStep::Progress) continue;
        if (link.Pending() == 0) return PairStop::Stalled;
    }
    return PairStop::Stalled;
}

}  // namespace korvanne::net
