// The couriers' records: finding a free slot, freeing one, and the shared
// composer of corps reports.  Couriers carry what a headquarters learns
// under full fog of war back to its army.
#pragma once

#include <cstring>

#include "engine/game.h"

namespace korvanne {

// The date stamp: the current year (u16), month and day as one 32-bit value.
i32 DateStamp(const Game& g);

// First free slot in index order, 0 when none is free (nothing is sent then).
int FindFreeCorpsReport(const Game& g);    // free while Corps is 0
int FindFreeBattleReport(const Game& g);   // free while Corps is 0
int FindFreeSighting(const Game& g);       // free while Corps and Town are 0
int FindFreeTownReport(const Game& g);     // free while Corps and Town are 0

void ClearCorpsReport(Game& g, int report);
void ClearSighting(Game& g, int sighting);
void ClearTownReport(Game& g, int report);

// Every courier sets out the same way: in use, neither arrived nor shown,
// dated now, leaving (x, y) for the headquarters of its army with an empty
// route.  The headquarters' hex is that of the moment it leaves (0, 0 for no
// army).
template <typename Courier>
void StartCourier(Game& g, Courier& r, int armyIndex, int sideNo, int x, int y) {
    r.Active = 1;
    r.Unseen = 0;
    r.Arrived = 0;
    r.Date = DateStamp(g);
    r.Period = g.header().Period;
    r.Army = static_cast<decltype(r.Army)>(armyIndex);
    r.Side = static_cast<u8>(sideNo);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    const bool known = armyIndex >= 1 && armyIndex <= kArmies;
    r.HQX = known ? army(g, armyIndex).X : 0;
    r.HQY = known ? army(g, armyIndex).Y : 0;
    std::memset(r.Path, 0, sizeof r.Path);
}

// Fills corps report slot `report` for corps k: its strengths, supplies,
// order, hex and its active divisions (at most 12, in index order), bound for
// its army's headquarters.  The postures of the divisions are written only
// where the composing rule says so.
void ComposeCorpsReport(Game& g, int report, int k, bool withPostures);

}  // namespace korvanne
