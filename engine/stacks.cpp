/*
 * Rebuilds two views of the map from the unit records: the stack of entries in each hex, limited
 * to what the local side may see, and each side's strength per hex with the battle markers. Entry
 * 0 of a stack is its top, and StackKind and StackIndex run in parallel, so every change must move
 * both. The stacks follow the fog of war, while the strengths use true positions whatever the fog.
 */
#include "engine/stacks.h"

#include <algorithm>

#include "engine/local_side.h"

namespace korvanne {

void AddToHexStack(Game& g, int x, int y, u8 kind, u8 index) {
    if (!InGrid(x, y)) return;
    TMapCell& c = cell(g, x, y);
    if (c.StackCount >= kStackLimit) return;
    c.StackKind[c.StackCount] = kind;
    c.StackIndex[c.StackCount] = index;
    ++c.StackCount;
}

// The order of the passes is the order in the stack: in one hex an army headquarters lies above
// corps, then divisions, trains, depots and hospitals, and what comes last is dropped first when
// the stack is full.
void RebuildHexStacks(Game& g) {
    const TGameHeader& h = g.header();
    const int v = g.vars.LocalSide;
    // With no side played on this machine the stacks are those of fog level 1.
    const int fog = LocalFogLevel(g);

    const int x1 = std::max<int>(1, h.PlayMinX), x2 = std::min<int>(kMapCols, h.PlayMaxX);
    const int y1 = std::max<int>(1, h.PlayMinY), y2 = std::min<int>(kMapRows, h.PlayMaxY);
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) {
            TMapCell& c = g.map.Cells[x - 1][y - 1];
            c.StackCount = 0;
            std::fill(std::begin(c.StackKind), std::end(c.StackKind), 0);
            std::fill(std::begin(c.StackIndex), std::end(c.StackIndex), 0);
        }

    // Only the viewing side's own army headquarters is stacked.
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        if (r.Active && v != 0 && r.Side == v) AddToHexStack(g, r.X, r.Y, kStackArmy, a);
    }
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& r = corps(g, k);
        if (!r.Active || r.ArrivalCountdown != 0) continue;
        if (fog != kFogFull)
            AddToHexStack(g, r.X, r.Y, kStackCorps, k);
        else if (r.Side == v)
            AddToHexStack(g, r.ReportedX, r.ReportedY, kStackCorps, k);
    }
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || r.OffMap != 0) continue;
        // Short of full fog a division shows at its true hex. Under full fog an own division shows
        // at its reported hex, an enemy one where it was last seen, unless the viewing side now
        // controls that hex.
        if (fog != kFogFull) {
            AddToHexStack(g, r.X, r.Y, kStackDivision, d);
        } else if (r.Side == v) {
            AddToHexStack(g, r.ReportedX, r.ReportedY, kStackDivision, d);
        } else if (InGrid(r.LastSeenX, r.LastSeenY) &&
                   cell(g, r.LastSeenX, r.LastSeenY).Control != v) {
            AddToHexStack(g, r.LastSeenX, r.LastSeenY, kStackDivision, d);
        }
    }
    for (int t = 1; t <= kSupplyTrains; ++t) {
        const TSupplyTrainRec& r = supplyTrain(g, t);
        if (r.Active && v != 0 && r.Side == v) AddToHexStack(g, r.X, r.Y, kStackSupplyTrain, t);
    }
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& r = town(g, t);
        if (r.Supplies != 0) AddToHexStack(g, r.X, r.Y, kStackDepot, t);
    }
    for (int t = 1; t <= kTowns; ++t) {
        const TTownRec& r = town(g, t);
        if (r.Hospital != 0) AddToHexStack(g, r.X, r.Y, kStackHospital, t);
    }
}

void RotateHexStack(Game& g, int x, int y) {
    if (!InGrid(x, y)) return;
    TMapCell& c = cell(g, x, y);
    const int n = std::min<int>(c.StackCount, kStackLimit);
    if (n == 0) return;
    // Only the entries in use turn: A B C becomes B C A, and the unused places behind them stay
    // put.
    std::rotate(c.StackKind, c.StackKind + 1, c.StackKind + n);
    std::rotate(c.StackIndex, c.StackIndex + 1, c.StackIndex + n);
}

void BringToTop(Game& g, int x, int y, int index, int kind) {
    if (index == 0 || !InGrid(x, y)) return;
    const TMapCell& c = cell(g, x, y);
    int rotations = 0;
    // The cap ends the search for an entry that is not there: 51 turns bring a stack of 3 back to
    // its order but leave one of 4 turned by 3.
    do {
        RotateHexStack(g, x, y);
        ++rotations;
    } while (!(c.StackKind[0] == kind && c.StackIndex[0] == index) && rotations < 51);
}

void UpdateHexStrengths(Game& g) {
    const int xs = std::min<int>(kMapCols, g.header().PlayMaxX);
    const int ys = std::min<int>(kMapRows, g.header().PlayMaxY);
    // Matches the area cleared below, so strength is added only to hexes that start from 0.
    auto inArea = [&](int x, int y) { return x >= 1 && x <= xs && y >= 1 && y <= ys; };
    for (int x = 1; x <= xs; ++x)
        for (int y = 1; y <= ys; ++y) {
            TMapCell& c = g.map.Cells[x - 1][y - 1];
            c.SideStrength[0] = 0;
            c.SideStrength[1] = 0;
        }
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || (r.Side != kFrance && r.Side != kPrussia) || !inArea(r.X, r.Y)) continue;
        TMapCell& c = cell(g, r.X, r.Y);
        // Summed as int and then held at the limit: 65000 and 1000 give 65535, not a wrapped 464.
        const int sum = c.SideStrength[r.Side - 1] + r.Strength;
        c.SideStrength[r.Side - 1] = static_cast<u16>(std::min(sum, 65535));
    }
    for (int x = 1; x <= xs; ++x)
        for (int y = 1; y <= ys; ++y) g.map.Cells[x - 1][y - 1].BattleMarker = 0;
    for (int b = 1; b <= kBattles; ++b) {
        const TBattleRec& r = battle(g, b);
        if ((r.Class == 9 || r.Class == 10) && inArea(r.X, r.Y)) cell(g, r.X, r.Y).BattleMarker = 1;
    }
}

}  // namespace korvanne
