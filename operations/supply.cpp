#include "operations/supply.h"

#include <algorithm>
#include <string>

#include "engine/hex.h"
#include "engine/reports.h"
#include "engine/route.h"

namespace korvanne {

namespace {

constexpr u16 kMarch = 1;   // a division's Action when it marched

std::string LeaderName(const Game& g, int leaderIndex) {
    if (leaderIndex < 1 || leaderIndex > kLeaders) return std::string();
    return leader(g, leaderIndex).Name.Str();
}

u16 Capped(int v) { return static_cast<u16>(std::clamp(v, 0, kStockCap)); }

// A division eats twice as much when it has not marched in any of its last
// three actions.
bool MarchedLately(const TDivisionRec& d) {
    const u16 a0 = d.Action, a1 = d.PrevAction, a2 = d.PrevAction2;
    return a0 == kMarch || a1 == kMarch || a2 == kMarch;
}

// From its corps' train: the headquarters must stand within 3 hexes and be
// reached by a route of at most 3 steps.  A headquarters that no route
// reaches is out of reach.
bool SuppliedByCorps(Game& g, TDivisionRec& d, int need) {
    const int c = d.Corps;
    if (c == 0) return false;
    TCorpsRec& k = corps(g, c);
    const int stock = k.Supplies;
    if (stock <= 0) return false;
    const int dx = d.X, dy = d.Y, kx = k.X, ky = k.Y;
    if (HexDistance(dx, dy, kx, ky) > 3) return false;
    const int length = ChooseRoadOrCrossCountry(g, dx, dy, kx, ky, d.Side);
    if (!g.route.RouteFound || length > 3) return false;
    if (stock < need) return false;
    k.Supplies = static_cast<u16>(stock - need);
    return true;
}

// From the first own town beside it that holds the whole need.
bool SuppliedByTown(Game& g, const TDivisionRec& d, int need) {
    const int dx = d.X, dy = d.Y, s = d.Side;
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& w = town(g, t);
        const int stock = w.Supplies;
        if (w.Owner != s || stock <= 0) continue;
        if (HexDistance(w.X, w.Y, dx, dy) > 1) continue;
        if (stock < need) continue;
        w.Supplies = static_cast<u16>(stock - need);
        return true;
    }
    return false;
}

// From the first train of its side within a hex that holds the whole need.
bool SuppliedByTrain(Game& g, const TDivisionRec& d, int need) {
    const int dx = d.X, dy = d.Y, s = d.Side;
    for (int i = 1; i <= kSupplyTrains; ++i) {
        TSupplyTrainRec& t = supplyTrain(g, i);
        const int load = t.Supplies;
        if (!t.Active || t.Side != s || load < need) continue;
        if (HexDistance(t.X, t.Y, dx, dy) > 1) continue;
        t.Supplies = static_cast<u16>(load - need);
        return true;
    }
    return false;
}

}  // namespace

int NeedForSize(int size) {
    if (size <= 3) return 0;
    if (size <= 8) return 1;
    if (size <= 15) return 2;
    if (size <= 25) return 3;
    return 0;
}

int DivisionNeed(const TDivisionRec& d, NeedMeasure measure) {
    const int strength = d.Strength, wounded = d.Wounded, stragglers = d.Stragglers;
    switch (measure) {
        case NeedMeasure::Consumption: return NeedForSize(strength + stragglers / 2);
        case NeedMeasure::Replenishment: return NeedForSize(strength + wounded + stragglers);
        case NeedMeasure::Unloading: return NeedForSize(strength + stragglers);
    }
    return 0;
}

int CorpsNeed(const Game& g, int corpsIndex, NeedMeasure measure) {
    int need = 0;
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        if (d.Active && d.Corps == corpsIndex) need += DivisionNeed(d, measure);
    }
    return need;
}

int TargetStock(int side, int need) { return (side == kFrance ? 4 : 2) * need; }

int CorpsShortfall(const Game& g, int corpsIndex) {
    const TCorpsRec& k = corps(g, corpsIndex);
    const int need = CorpsNeed(g, corpsIndex, NeedMeasure::Unloading);
    const int target = TargetStock(k.Side, need);
    const int stock = k.Supplies;
    return stock < target ? target - stock : need;
}

void RollTownRequisitions(Game& g) {
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& w = town(g, t);
        int reserve = 0;
        w.Requisition = 0;
        while (w.SupplyDice > 0) {
            reserve += static_cast<int>(Random(g, 6)) + 1;
            w.Requisition = Capped(reserve);
            w.SupplyDice = static_cast<u16>(w.SupplyDice - 1);
        }
    }
}

void ConsumeDivisionSupply(Game& g) {
    if (g.header().Period != kNight) return;
    for (int i = 1; i <= kDivisions; ++i) {
        TDivisionRec& d = division(g, i);
        if (!d.Active) continue;
        int need = DivisionNeed(d, NeedMeasure::Consumption);
        if (!MarchedLately(d)) need *= 2;
        // Corps first; towns and trains are not asked for a need of 0.
        bool supplied = SuppliedByCorps(g, d, need);
        if (!supplied && need > 0) supplied = SuppliedByTown(g, d, need);
        if (!supplied && need > 0) supplied = SuppliedByTrain(g, d, need);
        if (supplied) {
            d.OutOfSupply = 0;
        } else {
            const int out = d.OutOfSupply;
            if (out < 0xFFFF) d.OutOfSupply = static_cast<u16>(out + 1);
        }
        if (d.OutOfSupply > 0 && d.Stragglers > 0) d.Stragglers = static_cast<u16>(d.Stragglers - 1);
    }
}

namespace {

void ReplenishCorps(Game& g, int c) {
    TCorpsRec& k = corps(g, c);
    const int s = k.Side;
    const int target = TargetStock(s, CorpsNeed(g, c, NeedMeasure::Replenishment));
    int stock = k.Supplies;
    int want = stock < target ? target - stock : 0;
    const int hx = k.X, hy = k.Y;
    const u16 fog = side(g, s).FogLevel;
    const bool local = s == g.vars.LocalSide;

    // Its own towns within 3 hexes that a route reaches.
    for (int t = 1; t <= kTowns && want > 0; ++t) {
        TTownRec& w = town(g, t);
        const int held = w.Supplies;
        if (w.Owner != s || held <= 0) continue;
        const int tx = w.X, ty = w.Y;
        if (HexDistance(hx, hy, tx, ty) > 3) continue;
        ChooseRoadOrCrossCountry(g, hx, hy, tx, ty, s);
        if (!g.route.RouteFound) continue;
        if (stock == 0 && local && (fog == kFogMinimal || fog == kFogEnemy) && g.frontend)
            g.frontend->ShowSupplyAnnouncement(LeaderName(g, k.Leader) + " being supplied from " +
                                               w.Name.Str());
        const int take = std::min(want, held);
        w.Supplies = static_cast<u16>(held - take);
        stock = std::min(stock + take, kStockCap);
        k.Supplies = static_cast<u16>(stock);
        want -= take;
        k.SupplyTown = static_cast<u16>(t);
    }

    // Any train of its side beside the headquarters, whatever it is bound for.
    for (int i = 1; i <= kSupplyTrains && want > 0; ++i) {
        TSupplyTrainRec& tr = supplyTrain(g, i);
        if (!tr.Active || tr.Side != s) continue;
        if (HexDistance(tr.X, tr.Y, hx, hy) > 1) continue;
        const int load = tr.Supplies;
        const int take = std::min(want, load);
        tr.Supplies = static_cast<u16>(load - take);
        stock = std::min(stock + take, kStockCap);
        k.Supplies = static_cast<u16>(stock);
        want -= take;
    }

    // Out of supply at Night: a report under full fog, else the announcement.
    if (want > 0 && stock == 0 && g.header().Period == kNight) {
        if (fog == kFogFull) {
            const int report = FindFreeCorpsReport(g);
            if (report != 0) {
                ComposeCorpsReport(g, report, c, true);
                TCorpsReportRec& r = corpsReport(g, report);
                r.SupplyTown = 0;
                r.Supplies = 0;
            }
        } else if (local && g.frontend) {
            g.frontend->ShowSupplyAnnouncement(LeaderName(g, k.Leader) + " is out of supply");
        }
    }
}

}  // namespace

void ReplenishCorpsSupplies(Game& g) {
    for (int s = kFrance; s <= kPrussia; ++s)
        for (int c = 1; c <= kCorps; ++c) {
            const TCorpsRec& k = corps(g, c);
            if (k.Active && k.Side == s) ReplenishCorps(g, c);
        }
}

bool CaptureTownStocks(Game& g, int townIndex, int& corpsIndex, int& supplies, int& requisition) {
    TTownRec& w = town(g, townIndex);
    corpsIndex = 0;
    supplies = w.Supplies;
    requisition = w.Requisition;
    const int stocks = supplies + requisition;
    if (stocks == 0) return false;

    // Only French divisions forage: each on the town's hex rolls two dice,
    // the highest wins and the earlier division keeps a tie.
    const int tx = w.X, ty = w.Y;
    int winner = 0, best = -1;
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        if (!d.Active || d.Side != kFrance || d.X != tx || d.Y != ty) continue;
        const int roll = static_cast<int>(Random(g, 6)) + static_cast<int>(Random(g, 6)) + 1;
        if (roll > best) {
            best = roll;
            winner = i;
        }
    }
    if (winner == 0) return false;
    const int c = division(g, winner).Corps;
    if (c == 0) return false;

    // The corps keeps what its train can carry, four per division; the rest
    // stays in the town.
    TCorpsRec& k = corps(g, c);
    const int total = static_cast<int>(k.Supplies) + stocks;
    const int room = 4 * static_cast<int>(k.DivisionCount);
    w.Supplies = 0;
    w.Requisition = 0;
    if (total > room) {
        k.Supplies = Capped(room);
        w.Supplies = Capped(total - room);
    } else {
        k.Supplies = Capped(total);
    }
    corpsIndex = c;
    return true;
}

}  // namespace korvanne
