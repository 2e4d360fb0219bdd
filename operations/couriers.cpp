/*
 * Walks four kinds of courier records toward the current hex of the army they name and turns an
 * arrival into knowledge at headquarters. They share one walk, which plans in the common g.route
 * buffers and writes position and path back to the record. Corps reports and sightings update
 * reported or last-seen fields and free their slot at once, while battle reports and some town
 * reports stay, marked as arrived. The pending count is taken from those marks, so it is current
 * only when counted after the couriers have moved.
 */
#include "operations/couriers.h"

#include <cstring>

#include "engine/reports.h"
#include "engine/route.h"
#include "operations/common.h"

namespace korvanne {

using namespace ops;

namespace {

// Walks a courier two steps toward (tx, ty); there is no chance involved.
// Returns true when it stands on the target afterwards.
bool Walk(Game& g, int s, u16& x, u16& y, u8 (&path)[5], int tx, int ty) {
    if (tx == 0 || ty == 0) return false;   // the headquarters is off the map
    if (x != tx || y != ty) {
        const int n = CourierRoute(g, x, y, tx, ty, s);
        // Old steps are wiped first, so with no route found path[0] is 0 and the courier stays
        // where it is. PathBuffer is read from entry 1: with n = 3, entries 1 to 3 fill path[0] to
        // path[2] and two zeros remain.
        std::memset(path, 0, sizeof path);
        if (g.route.RouteFound)
            for (int i = 0; i < 5 && i < n; ++i) path[i] = static_cast<u8>(g.route.PathBuffer[i + 1]);
        for (int step = 0; step < 2; ++step) {
            if (path[0] == 0) break;
            // The next step is put into the shared buffer each time, because only path is shifted
            // below. A step not taken ends the walk at the last hex reached.
            g.route.PathBuffer[1] = path[0];
            const PathStep walked = StepAlongPath(g, {x, y}, s, 0, kStepCourier, false);
            if (!walked.taken) break;
            x = static_cast<u16>(walked.at.x);
            y = static_cast<u16>(walked.at.y);
            for (int i = 0; i < 4; ++i) path[i] = path[i + 1];
            path[4] = 0;
        }
    }
    // A courier already on the target skips the routing and counts as arrived.
    return x == tx && y == ty;
}

// A courier follows its army headquarters, wherever it is this tick.
template <typename R>
bool WalkToHeadquarters(Game& g, R& r) {
    // No range check here: callers must have tested r.Army with ValidArmy.
    const TArmyRec& a = army(g, r.Army);
    u16 x = r.X, y = r.Y;
    u8 path[5];
    std::memcpy(path, r.Path, sizeof path);
    const bool there = Walk(g, r.Side, x, y, path, a.X, a.Y);
    r.X = x;
    r.Y = y;
    std::memcpy(r.Path, path, sizeof path);
    return there;
}

void ApplyCorpsReport(Game& g, int i) {
    TCorpsReportRec& r = corpsReport(g, i);
    const int k = r.Corps;
    if (k == 0) {
        ClearCorpsReport(g, i);
        return;
    }
    // A report naming a corps or a division beyond the tables is dropped.
    bool valid = ValidCorps(k);
    // All twelve entries are checked before anything is written, so a bad report changes neither
    // the corps nor its divisions. Entry 0 is an empty slot and may stand between used ones.
    for (int e = 0; e < 12 && valid; ++e) {
        const int d = r.DivIndex[e];
        if (d != 0 && !ValidDivision(d)) valid = false;
    }
    if (valid) {
        TCorpsRec& c = corps(g, k);
        c.ReportedX = r.CorpsX;
        c.ReportedY = r.CorpsY;
        c.ReportedMorale = r.Morale;
        c.ReportedStance = r.Stance;
        c.ReportedSupplies = r.Supplies;
        c.ReportedSupplyTown = r.SupplyTown;
        c.ReportedCommandHits = r.CommandHits;
        c.ReportedInfantry = r.Infantry;
        c.ReportedCavalry = r.Cavalry;
        c.ReportedArtillery = r.Artillery;
        c.ReportedToTheGuns = r.ToTheGuns;
        for (int e = 0; e < 12; ++e) {
            const int d = r.DivIndex[e];
            if (d == 0) continue;
            TDivisionRec& v = division(g, d);
            v.ReportedX = r.DivX[e];
            v.ReportedY = r.DivY[e];
            v.ReportedMorale = r.DivMorale[e];
            v.ReportedFatigue = r.DivFatigue[e];
            v.ReportedPosture = r.DivPosture[e];
            v.ReportedStrength = r.DivStrength[e];
            v.ReportedStragglers = r.DivStragglers[e];
            v.ReportedWounded = r.DivWounded[e];
            v.ReportedOutOfSupply = r.DivOutOfSupply[e];
        }
    }
    ClearCorpsReport(g, i);
}

}  // namespace

void MoveCouriers(Game& g) {
    for (int i = 1; i <= kCorpsReports; ++i) {
        TCorpsReportRec& r = corpsReport(g, i);
        if (r.Active != 1 || !ValidArmy(r.Army)) continue;
        if (WalkToHeadquarters(g, r)) ApplyCorpsReport(g, i);
    }
    for (int i = 1; i <= kBattleReports; ++i) {
        TBattleReportRec& r = battleReport(g, i);
        // An arrived report keeps its slot but no longer walks, so later ticks do not set Unseen
        // again.
        if (r.Active != 1 || !ValidArmy(r.Army) || r.Arrived != 0) continue;
        if (WalkToHeadquarters(g, r)) {
            r.Arrived = 1;
            r.Unseen = 1;
        }
    }
    for (int i = 1; i <= kTownReports; ++i) {
        TTownReportRec& r = townReport(g, i);
        if (r.Active != 1 || !ValidArmy(r.Army) || r.Arrived != 0) continue;
        if (!WalkToHeadquarters(g, r)) continue;
        r.Arrived = 1;
        r.Unseen = 1;
        const int t = r.Town;
        if (t != 0 && !ValidTown(t)) {
            ClearTownReport(g, i);
        } else if (r.Corps == 0 && t != 0) {
            // A plain supply report: the headquarters learns the town's stocks.
            town(g, t).ReportedSupplies = r.Supplies;
            ClearTownReport(g, i);
        }
    }
    for (int i = 1; i <= kSightings; ++i) {
        TSightingRec& r = sighting(g, i);
        if (r.Active != 1 || !ValidArmy(r.Army)) continue;
        if (!WalkToHeadquarters(g, r)) continue;
        const int e = r.EnemyDivision;
        // A sighting without a valid division changes nothing, but its slot is still freed.
        if (ValidDivision(e)) {
            TDivisionRec& v = division(g, e);
            v.LastSeenX = r.EnemyX;
            v.LastSeenY = r.EnemyY;
            v.EstStrength = r.EstStrength;
        }
        ClearSighting(g, i);
    }
}

void CountLocalReports(Game& g) {
    // The local army: the first whose side is played on this machine.
    int a = 0;
    for (int i = 1; i <= kArmies; ++i)
        if (army(g, i).Side == g.vars.LocalSide && g.vars.LocalSide != 0) {
            a = i;
            break;
        }
    if (a == 0) return;
    // Goes by the side of the corps named, not by r.Army, so reports sent to another army of the
    // side count here too.
    const auto waiting = [&](u8 arrived, int k) {
        return arrived && ValidCorps(k) && corps(g, k).Side == g.vars.LocalSide;
    };
    int n = 0;
    for (int i = 1; i <= kBattleReports; ++i) {
        const TBattleReportRec& r = battleReport(g, i);
        if (waiting(r.Arrived, r.Corps)) ++n;
    }
    for (int i = 1; i <= kTownReports; ++i) {
        const TTownReportRec& r = townReport(g, i);
        if (waiting(r.Arrived, r.Corps)) ++n;
    }
    // Replaces the old count, so repeated calls do not add up.
    army(g, a).PendingReports = static_cast<u16>(n);
}

}  // namespace korvanne
