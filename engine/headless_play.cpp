/*
 * Drives a campaign from one flat loop. Each pass first looks for a new day and the reasons to
 * stop, then does a single thing: it posts End Orders when orders are open and no ticker is on, or
 * else fires the next tick. Day and period are compared with the pass before, so a change is
 * noticed between handlers.
 */
#include "engine/headless_play.h"

#include "engine/game.h"
#include "engine/headless_scheduler.h"
#include "engine/phase.h"

namespace korvanne {

namespace {

bool DateReached(const TGameHeader& h) {
    // Year, month and day make one number that sorts like a date: 7 March 1815 is 18150307, below
    // 18150618.
    const long now = static_cast<long>(h.Year) * 10000 + h.Month * 100 + h.Day;
    const long end = static_cast<long>(h.EndYear) * 10000 + h.EndMonth * 100 + h.EndDay;
    return now >= end;
}

bool AnyTickerOn(const Scheduler& s) {
    return s.TickerOn(Ticker::Campaign) || s.TickerOn(Ticker::Battle) ||
           s.TickerOn(Ticker::NetSync);
}

}  // namespace

HeadlessStop PlayHeadless(Game& g, HeadlessScheduler& scheduler, const HeadlessPlay& play) {
    // New Mornings are counted as they come, not read off DayCount, which a
    // loaded game may hold at its top (where it stays).
    int lastDay = g.header().DayCount;
    int lastPeriod = g.header().Period;
    int daysPlayed = 0;
    long steps = 0;
    for (;;) {
        const TGameHeader& h = g.header();
        const bool newMorning = h.Period == kMorning && lastPeriod != kMorning;
        if (h.DayCount != lastDay || newMorning) {
            ++daysPlayed;
            if (play.onNewDay) play.onNewDay(g);
        }
        lastDay = h.DayCount;
        lastPeriod = h.Period;
        if (h.GameOver) return HeadlessStop::GameOver;
        // With days at 0 this stops before the first tick, unless the game is already over.
        if (play.days >= 0 && daysPlayed >= play.days) return HeadlessStop::DaysPlayed;
        if (!g.hooks.CheckScenarioEnd && DateReached(h)) return HeadlessStop::EndDate;
        // Presses of End Orders use up the limit as well as ticks, so an Orders Phase that never
        // closes also ends here.
        if (steps++ >= play.tickLimit) return HeadlessStop::Stalled;
        const bool ordersOpen = g.vars.Phase == kPhaseOrders || DeploymentOpen(g);
        if (ordersOpen && !AnyTickerOn(scheduler)) {
            // The side played here has no more orders to give.
            Game* game = &g;
            g.dispatcher.Post([game] { EndOrdersBtnClick(*game); });
            continue;
        }
        if (!scheduler.RunNextTick()) return HeadlessStop::Stalled;
    }
}

const char* HeadlessStopName(HeadlessStop s) {
    switch (s) {
        case HeadlessStop::GameOver: return "game over";
        case HeadlessStop::EndDate: return "end date";
        case HeadlessStop::DaysPlayed: return "days played";
        case HeadlessStop::Stalled: return "stalled";
    }
    return "?";
}

}  // namespace korvanne
