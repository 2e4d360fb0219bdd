// Small campaigns for the supply tests: units placed by hand on the
// fixture's open map.
#pragma once

#include <string>

#include "engine/game.h"
#include "tests/support/fixtures.h"

namespace korvanne::testing {

// The record is cleared first, so whatever a test wants beyond these fields (Stragglers, Wounded)
// has to be set afterwards through the returned reference. Army takes the same number as the side,
// and Strength equals BaseStrength, so the division starts without losses.
inline TDivisionRec& PutDivision(Game& g, int d, int sideNo, int x, int y, int strength,
                                 int corpsNo = 0) {
    TDivisionRec& r = division(g, d);
    r = {};
    r.Active = 1;
    r.Side = static_cast<u8>(sideNo);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Strength = r.BaseStrength = static_cast<u16>(strength);
    r.Corps = static_cast<u8>(corpsNo);
    r.Army = static_cast<u8>(sideNo);
    r.Action = 1;   // marched lately
    r.Name.Set("Division " + std::to_string(d));
    return r;
}

inline TCorpsRec& PutCorps(Game& g, int c, int sideNo, int x, int y, int leaderNo = 0) {
    TCorpsRec& r = corps(g, c);
    r = {};
    r.Active = 1;
    r.Side = static_cast<u8>(sideNo);
    r.Army = static_cast<u8>(sideNo);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Leader = static_cast<u8>(leaderNo);
    // Leader 0 stands for none. Only the leader's name is written; the rest of that record keeps
    // what it held.
    if (leaderNo != 0) leader(g, leaderNo).Name.Set("Leader " + std::to_string(leaderNo));
    return r;
}

// Also turns the map cell at (x, y) into a town hex, so the point must lie on the map. Changing X
// or Y of the record later leaves that terrain behind.
inline TTownRec& PutTown(Game& g, int t, int owner, int x, int y, int supplies) {
    TTownRec& r = town(g, t);
    r = {};
    r.Exists = 1;
    r.Owner = static_cast<u8>(owner);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Supplies = static_cast<u16>(supplies);
    r.SizeClass = 3;
    r.Name.Set("Town " + std::to_string(t));
    cell(g, x, y).Terrain = kTown;
    return r;
}

// DestX, DestY, Delay and Path stay zero: the train may move on the first call, and
// MoveSupplyTrains works out the destination point from DestKind and DestIndex.
inline TSupplyTrainRec& PutTrain(Game& g, int i, int sideNo, int x, int y, int load, int destKind,
                                 int destIndex, int kind = 1) {
    TSupplyTrainRec& r = supplyTrain(g, i);
    r = {};
    r.Active = 1;
    r.Side = static_cast<u8>(sideNo);
    r.Army = static_cast<u16>(sideNo);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Supplies = static_cast<u16>(load);
    r.DestKind = static_cast<u16>(destKind);
    r.DestIndex = static_cast<u16>(destIndex);
    r.Kind = static_cast<u16>(kind);
    return r;
}

// The centre is a town number, 0 for none; the town itself must be placed separately with PutTown.
inline TArmyRec& PutArmy(Game& g, int a, int sideNo, int x, int y, int baseX, int baseY,
                         int centre) {
    TArmyRec& r = army(g, a);
    r = {};
    r.Active = 1;
    r.Side = static_cast<u8>(sideNo);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.BaseX = static_cast<u16>(baseX);
    r.BaseY = static_cast<u16>(baseY);
    r.Centre = static_cast<u8>(centre);
    r.Name.Set("Army " + std::to_string(a));
    return r;
}

inline HeadlessFrontend& Screen(HeadlessGame& g) { return *g.ownedFrontend; }

}  // namespace korvanne::testing
