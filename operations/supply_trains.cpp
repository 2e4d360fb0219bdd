#include "operations/supply_trains.h"

#include <algorithm>
#include <cstring>

#include "engine/route.h"
#include "engine/slots.h"
#include "operations/supply.h"

namespace korvanne {

namespace {

constexpr int kPathSteps = 20;

// The train's army, 0 when it has none.
int ArmyOf(const TSupplyTrainRec& t) {
    const int a = t.Army;
    return a >= 1 && a <= kArmies ? a : 0;
}

// Turns a train whose town or corps is lost toward its army's centre of
// operations, and finds the hex it drives to.  Without an army the train
// has no target but its own hex.
void ChooseTarget(Game& g, TSupplyTrainRec& t, int& tx, int& ty) {
    tx = t.X;
    ty = t.Y;
    const int a = ArmyOf(t);
    const int centre = a != 0 ? army(g, a).Centre : 0;
    if (t.DestKind == kToTown) {
        const TTownRec& w = town(g, t.DestIndex);
        if (w.Owner == t.Side) {
            tx = w.X;
            ty = w.Y;
        } else {
            t.DestKind = kToCentre;
            t.DestIndex = static_cast<u16>(centre);
        }
    }
    if (t.DestKind == kToCorps) {
        const TCorpsRec& k = corps(g, t.DestIndex);
        if (k.Side == t.Side) {
            tx = k.X;
            ty = k.Y;
        } else {
            t.DestKind = kToCentre;
            t.DestIndex = static_cast<u16>(centre);
        }
    }
    if (t.DestKind == kToCentre && a != 0) {
        const TArmyRec& ar = army(g, a);
        if (centre == 0) {
            // No centre: wait at the base point, still bound for the town.
            tx = ar.BaseX;
            ty = ar.BaseY;
        } else {
            const TTownRec& w = town(g, centre);
            tx = w.X;
            ty = w.Y;
            t.DestIndex = static_cast<u16>(centre);
        }
    }
    t.DestX = static_cast<u16>(tx);
    t.DestY = static_cast<u16>(ty);
}

// Puts the train's route into the path buffer: its stored path when it has
// one, else a fresh search.  False when there is no route.
bool RouteFor(Game& g, const TSupplyTrainRec& t, int tx, int ty) {
    if (t.Path[0] != 0) {
        for (int i = 1; i <= 50; ++i) g.route.PathBuffer[i] = i <= kPathSteps ? t.Path[i - 1] : 0;
        return true;
    }
    ChooseRoadOrCrossCountry(g, t.X, t.Y, tx, ty, t.Side);
    return g.route.RouteFound && g.route.PathBuffer[1] != 0;
}

// A wagon convoy loses a supply with one chance in three for each of 120,
// 90, 60 and 30 that its load exceeds, and once more while it carries any.
void WearLoad(Game& g, TSupplyTrainRec& t) {
    static constexpr int kThresholds[] = {120, 90, 60, 30, 0};
    for (int threshold : kThresholds) {
        const int load = t.Supplies;
        if (load <= threshold) continue;
        if (Random(g, 6) < 2) t.Supplies = static_cast<u16>(load - 1);
    }
}

// One step toward the target when the train's kind moves at all.
void StepTrain(Game& g, TSupplyTrainRec& t, int tx, int ty) {
    const u16 kind = t.Kind;
    if (kind != kWagonConvoy && kind != kFastConvoy) return;   // never moves
    if (!RouteFor(g, t, tx, ty)) return;
    const PathStep step = StepAlongPath(g, {t.X, t.Y}, t.Side, 0, kStepSupplyTrain, false);
    if (!step.taken) return;
    const int nx = step.at.x, ny = step.at.y;
    if (!InGrid(nx, ny)) return;   // a stored path that leads off the map
    t.X = static_cast<u16>(nx);
    t.Y = static_cast<u16>(ny);
    std::memmove(t.Path, t.Path + 1, kPathSteps - 1);
    t.Path[kPathSteps - 1] = 0;
    if (kind == kWagonConvoy) {
        WearLoad(g, t);
        t.Delay = static_cast<u16>(Random(g, 2) + 3);
    } else {
        t.Delay = static_cast<u16>(Random(g, 3) + 1);
    }
}

// Unloads a train standing on its target.  A town takes the load only when
// it is the train's side's and the train stands on it; it is then done.
void Unload(Game& g, int i) {
    TSupplyTrainRec& t = supplyTrain(g, i);
    const int load = t.Supplies;
    if (t.DestKind == kToCentre || t.DestKind == kToTown) {
        const int ti = t.DestIndex;
        TTownRec& w = town(g, ti);
        if (w.Owner != t.Side || w.X != t.X || w.Y != t.Y) return;   // waits
        w.Supplies = static_cast<u16>(std::min(static_cast<int>(w.Supplies) + load, kStockCap));
        const int a = ArmyOf(t);
        if (a != 0 && army(g, a).Centre == ti) army(g, a).LOCBroken = 0;
        ClearSupplyTrain(g, i);
        return;
    }
    // A corps takes what it lacks up to its target stock, or its plain need
    // once it has that, never more than the train carries and never beyond
    // 65000; a train with load left stays with the corps.
    if (t.DestKind == kToCorps) {
        const int c = t.DestIndex;
        TCorpsRec& k = corps(g, c);
        const int want = CorpsShortfall(g, c);
        if (want <= 0) return;
        const int stock = k.Supplies;
        const int n = std::min({want, load, std::max(0, kStockCap - stock)});
        k.Supplies = static_cast<u16>(stock + n);
        t.Supplies = static_cast<u16>(load - n);
    }
}

}  // namespace

void MoveSupplyTrains(Game& g) {
    for (int i = 1; i <= kSupplyTrains; ++i) {
        TSupplyTrainRec& t = supplyTrain(g, i);
        if (t.DestIndex == 0) {
            ClearSupplyTrain(g, i);
            continue;
        }
        if (!t.Active) continue;
        if (t.Delay > 0) t.Delay = static_cast<u16>(t.Delay - 1);
        if (t.Delay != 0) continue;

        int tx = 0, ty = 0;
        ChooseTarget(g, t, tx, ty);
        // Turned toward a centre its army no longer has: nothing to deliver to.
        if (t.DestIndex == 0) {
            ClearSupplyTrain(g, i);
            continue;
        }
        if (t.X != tx || t.Y != ty) StepTrain(g, t, tx, ty);
        if (t.X == tx && t.Y == ty) Unload(g, i);
        if (t.Active && t.Supplies == 0) ClearSupplyTrain(g, i);
    }
}

int FormSupplyTrain(Game& g, int armyIndex, int side, int x, int y, int destKind, int destIndex,
                    int load) {
    const int i = FindFreeSupplyTrain(g);
    if (i == 0) return 0;
    TSupplyTrainRec& t = supplyTrain(g, i);
    t.Active = 1;
    t.Army = static_cast<u16>(armyIndex);
    t.Side = static_cast<u8>(side);
    t.X = static_cast<u16>(x);
    t.Y = static_cast<u16>(y);
    t.Kind = kWagonConvoy;
    t.Delay = 0;
    t.Supplies = static_cast<u16>(std::clamp(load, 0, 0xFFFF));
    t.DestKind = static_cast<u16>(destKind);
    t.DestIndex = static_cast<u16>(destIndex);
    return i;
}

}  // namespace korvanne
