// Small campaigns for the computer opponent's tests: towns, corps and
// divisions placed by hand on the fixture's all-Clear map.
#pragma once

#include <cstring>

#include "ai/history.h"
#include "tests/support/fixtures.h"

namespace korvanne::testing {

inline TTownRec& PlaceTown(Game& g, int t, int x, int y, int owner, int value = 1) {
    TTownRec& r = town(g, t);
    r.Name.Set("Town " + std::to_string(t));
    r.Exists = 1;
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Owner = static_cast<u8>(owner);
    r.Value = static_cast<u8>(value);
    return r;
}

inline TCorpsRec& PlaceCorps(Game& g, int c, int side, int x, int y) {
    TCorpsRec& r = corps(g, c);
    r.Active = 1;
    r.Side = static_cast<u8>(side);
    r.Army = static_cast<u8>(side);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Stance = 2;
    r.AvgMorale = 5;
    r.BreakThreshold = 100;
    return r;
}

inline TDivisionRec& PlaceDivision(Game& g, int d, int corpsIndex, int strength) {
    const TCorpsRec& c = corps(g, corpsIndex);
    TDivisionRec& r = division(g, d);
    r.Active = 1;
    r.Side = c.Side;
    r.Army = c.Army;
    r.Corps = static_cast<u8>(corpsIndex);
    r.X = c.X;
    r.Y = c.Y;
    r.Strength = static_cast<u16>(strength);
    r.Arm = kInfantry;
    r.Morale = 5;
    return r;
}

inline TArmyRec& PlaceArmy(Game& g, int a, int x, int y) {
    TArmyRec& r = army(g, a);
    r.Active = 1;
    r.Side = static_cast<u8>(a);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    return r;
}

// Roads everywhere, leaving every hex in all six directions.
inline void AllRoads(Game& g) {
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            TMapCell& c = cell(g, x, y);
            c.RoadClass = 1;
            for (int d = 0; d < 6; ++d) c.Road[d] = 1;
        }
}

// A memory whose current slot plays plan 1 at the given stage for both sides.
inline void GiveMemory(Game& g, int stage) {
    g.history = std::make_unique<THistoryBuffer>();
    std::memset(g.history.get(), 0, sizeof(THistoryBuffer));
    g.history->CurrentSlot = 1;
    historySlot(*g.history, 1).Plan = 1;
    SetPlanStage(*g.history, 1, 1, stage);
    SetPlanStage(*g.history, 2, 1, stage);
}

}  // namespace korvanne::testing
