#include "operations/centre.h"

#include <algorithm>
#include <climits>

#include "engine/hex.h"
#include "engine/route.h"
#include "engine/slots.h"
#include "operations/orders.h"
#include "operations/supply.h"
#include "operations/supply_trains.h"

namespace korvanne {

namespace {

bool IsEnemy(const TDivisionRec& d, int side) { return d.Active && d.Side != 0 && d.Side != side; }

// True when an active division of another side stands within r hexes.
bool EnemyWithin(const Game& g, int side, int x, int y, int r) {
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        if (IsEnemy(d, side) && HexDistance(d.X, d.Y, x, y) <= r) return true;
    }
    return false;
}

bool IsCentreOfActiveArmy(const Game& g, int t) {
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& ar = army(g, a);
        if (ar.Active && ar.Centre == t) return true;
    }
    return false;
}

// The best depot town for a new centre: the lowest sum of distances from
// the base point and from every corps headquarters of the side, among the
// large towns of the side that no army uses and no enemy stands beside,
// reached by a route from the base point.  The first town keeps a tie.
int BestNewCentre(Game& g, int a, int s) {
    const TArmyRec& ar = army(g, a);
    const int bx = ar.BaseX, by = ar.BaseY;
    int best = 0, bestScore = INT_MAX;
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& w = town(g, t);
        if (!w.Exists || w.Owner != s || w.SizeClass <= 2) continue;
        if (IsCentreOfActiveArmy(g, t)) continue;
        const int tx = w.X, ty = w.Y;
        if (EnemyWithin(g, s, tx, ty, 1)) continue;
        int score = HexDistance(tx, ty, bx, by);
        for (int c = 1; c <= kCorps; ++c) {
            const TCorpsRec& k = corps(g, c);
            if (k.Active && k.Side == s) score += HexDistance(tx, ty, k.X, k.Y);
        }
        if (score >= bestScore) continue;
        ChooseRoadOrCrossCountry(g, bx, by, tx, ty, s);
        if (!g.route.RouteFound) continue;
        best = t;
        bestScore = score;
    }
    return best;
}

// True when a messenger already carries the army's order for this centre.
bool CentreOrderUnderWay(const Game& g, int a, int t) {
    for (int m = 1; m <= kMessengers; ++m) {
        const TMessengerRec& r = messenger(g, m);
        if (r.Active && r.Town == t && r.OrderCode == kNewCentre && r.Army == a) return true;
    }
    return false;
}

void SendNewCentre(Game& g, int a, int t) {
    if (CentreOrderUnderWay(g, a, t)) return;
    const int m = SendTownOrder(g, {.army = a, .town = t, .code = kNewCentre});
    g.vars.NewMessenger = static_cast<u16>(m);
    // The computer's centre order also names no division.
    if (m != 0) messenger(g, m).Division = 0;
}

void ChooseCentreOfArmy(Game& g, int a, int s) {
    TArmyRec& ar = army(g, a);
    const int old = ar.Centre;
    const int hx = ar.X, hy = ar.Y;

    // A computer-run headquarters keeps its centre within 12 hexes; no
    // centre stays with an enemy division 2 hexes from it.
    if (ar.Centre != 0 && side(g, s).Human == 0) {
        const TTownRec& w = town(g, ar.Centre);
        if (HexDistance(w.X, w.Y, hx, hy) > 12) ar.Centre = 0;
    }
    if (ar.Centre != 0) {
        const TTownRec& w = town(g, ar.Centre);
        if (EnemyWithin(g, s, w.X, w.Y, 2)) ar.Centre = 0;
    }
    const bool choose = ar.Centre == 0;

    // A centre lost to the enemy, or cut off from a headquarters on a road,
    // is dropped; the next call chooses another.
    if (ar.Centre != 0) {
        const int c = ar.Centre;
        const TTownRec& w = town(g, c);
        if (w.Owner != ar.Side) {
            ar.Centre = 0;
        } else if (InGrid(hx, hy) && cell(g, hx, hy).RoadClass != 0) {
            ChooseRoadOrCrossCountry(g, hx, hy, w.X, w.Y, s);
            if (g.route.RouteFound)
                ar.Supplied = 1;
            else
                ar.Centre = 0;
        }
    }

    if (choose) {
        const int n = BestNewCentre(g, a, s);
        if (n != 0) {
            // The old centre serves until the messenger reaches the new one.
            ar.Centre = static_cast<u8>(old);
            if (n == old) {
                ar.Supplied = 1;
            } else {
                ar.Supplied = 0;
                SendNewCentre(g, a, n);
            }
        }
    }
    if (ar.Centre == 0) ar.Supplied = 0;
}

// The town of the side nearest the headquarters (the first of equals) that
// holds n and has stock to spare; 0 when none.
int NearestSource(const Game& g, int s, int x, int y, int n) {
    int best = 0, bestDistance = INT_MAX;
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& w = town(g, t);
        if (w.Owner != s || w.Supplies < n || w.SupplyDemand != 0) continue;
        const int d = HexDistance(w.X, w.Y, x, y);
        if (d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

// Trains to corps of the side whose stock and loads under way fall short.
void SupplyCorps(Game& g, int s, int centre) {
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& k = corps(g, c);
        if (!k.Active || k.Side != s) continue;
        int have = k.Supplies;
        for (int i = 1; i <= kSupplyTrains; ++i) {
            const TSupplyTrainRec& t = supplyTrain(g, i);
            if (t.Active && t.Side == s && t.DestKind == kToCorps && t.DestIndex == c)
                have += t.Supplies;
        }
        const int n = CorpsShortfall(g, c);
        if (have >= n) continue;
        int source = NearestSource(g, s, k.X, k.Y, n);
        if (source == 0) source = centre;
        TTownRec& w = town(g, source);
        const int held = w.Supplies;
        const int load = std::min(n, held);
        if (load == 0) continue;
        if (FormSupplyTrain(g, k.Army, s, w.X, w.Y, kToCorps, c, load) == 0) continue;
        w.Supplies = static_cast<u16>(held - load);
    }
}

// Trains from the centre to the towns where the army's corps gather: six
// supplies per division of each corps whose mission town it is or whose
// headquarters stands within 5 hexes, none near the enemy.  Once the centre
// is empty the towns after it keep the demand they had.
void SupplyTowns(Game& g, int a, int s, int centre) {
    TTownRec& cw = town(g, centre);
    for (int t = 1; t <= kTowns && cw.Supplies > 0; ++t) {
        TTownRec& w = town(g, t);
        if (w.Owner != s) continue;
        const int tx = w.X, ty = w.Y;
        int demand = 0;
        for (int c = 1; c <= kCorps; ++c) {
            const TCorpsRec& k = corps(g, c);
            if (!k.Active || k.Army != a) continue;
            if (k.MissionTown == t || HexDistance(k.X, k.Y, tx, ty) <= 5)
                demand += 3 * static_cast<int>(k.DivisionCount);
        }
        demand *= 2;
        if (EnemyWithin(g, s, tx, ty, 4)) demand = 0;
        w.SupplyDemand = static_cast<u16>(std::min(demand, 0xFFFF));
        const int held = w.Supplies;
        if (held >= demand) continue;
        const int stock = cw.Supplies;
        const int load = std::min(demand - held, stock);
        if (FormSupplyTrain(g, a, s, cw.X, cw.Y, kToTown, t, load) == 0) continue;
        cw.Supplies = static_cast<u16>(stock - load);
    }
}

// Idle stocks of towns no corps wants ride back to the centre.
void ReturnSurplus(Game& g, int a, int s, int centre) {
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& w = town(g, t);
        const int held = w.Supplies;
        if (w.Owner != s || held <= 0 || w.SupplyDemand != 0) continue;
        if (FormSupplyTrain(g, a, s, w.X, w.Y, kToCentre, centre, held) == 0) continue;
        w.Supplies = 0;
    }
}

}  // namespace

void ChooseCentreOfOperations(Game& g, int s) {
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& ar = army(g, a);
        if (ar.Active && ar.Side == s) ChooseCentreOfArmy(g, a, s);
    }
}

void PlanComputerSupply(Game& g, int s) {
    ChooseCentreOfOperations(g, s);
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& ar = army(g, a);
        const int centre = ar.Centre;
        if (!ar.Active || ar.Side != s || centre == 0) continue;
        if (town(g, centre).Supplies > 0)
            for (int t = 1; t <= kTowns; ++t)
                if (town(g, t).Owner == s) town(g, t).SupplyDemand = 0;
        SupplyCorps(g, s, centre);
        SupplyTowns(g, a, s, centre);
        ReturnSurplus(g, a, s, centre);
    }
}

void PlaceComputerHospitals(Game& g, int s) {
    for (int a = 1; a <= kArmies; ++a) {
        TArmyRec& ar = army(g, a);
        const int centre = ar.Centre;
        if (!ar.Active || ar.Side != s || centre == 0) continue;
        if (town(g, centre).Hospital != 0) continue;
        // The old hospital closes as the new one opens.
        const int old = ar.Hospital;
        if (old != 0) town(g, old).Hospital = 0;
        town(g, centre).Hospital = 1;
        ar.Hospital = static_cast<u8>(centre);
    }
}

}  // namespace korvanne
