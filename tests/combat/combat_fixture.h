// Small battles built in code for the combat tests.
#pragma once

#include <string>

#include "combat/common.h"
#include "tests/support/fixtures.h"

namespace korvanne::testing {

// Tests fill this with designated initializers, which C++ accepts only in the order of
// declaration, so moving a field breaks its callers. The defaults of quality 2, readiness 1 and
// fatigue 0 leave infantry fire at 100 %.
struct DivisionSetup {
    int side = kFrance;
    int x = 10, y = 10;
    int arm = kInfantry;
    int strength = 10;
    int corps = 0;
    int army = 0;
    int quality = 2;
    int morale = 3;
    int readiness = 1;
    int fatigue = 0;
    int posture = 2;
    bool inContact = true;
};

// Wipes the slot before filling it, so nothing is left from an earlier placement. Fields without a
// setup value, such as CrossedRiver or OutOfSupply, are set afterwards through the returned
// reference. A corps number is stored as given; no corps record is made for it.
inline TDivisionRec& PlaceDivision(Game& g, int d, const DivisionSetup& s) {
    TDivisionRec& r = division(g, d);
    r = {};
    r.Name.Set("Division " + std::to_string(d));
    r.Active = 1;
    r.InContact = s.inContact ? 1 : 0;
    r.Side = static_cast<u8>(s.side);
    r.X = static_cast<u16>(s.x);
    r.Y = static_cast<u16>(s.y);
    r.Arm = static_cast<u8>(s.arm);
    r.Strength = r.BaseStrength = static_cast<u16>(s.strength);
    r.Corps = static_cast<u8>(s.corps);
    r.Army = static_cast<u8>(s.army);
    r.Quality = static_cast<u8>(s.quality);
    r.Morale = static_cast<u8>(s.morale);
    r.Readiness = static_cast<u8>(s.readiness);
    r.Fatigue = static_cast<u16>(s.fatigue);
    r.Posture = static_cast<u8>(s.posture);
    return r;
}

inline TCorpsRec& PlaceCorps(Game& g, int k, int sideNo, int x, int y, int combat = 5, int command = 5) {
    TCorpsRec& c = corps(g, k);
    c = {};
    c.Name.Set("C" + std::to_string(k));
    c.Active = 1;
    c.Side = static_cast<u8>(sideNo);
    c.X = static_cast<u16>(x);
    c.Y = static_cast<u16>(y);
    c.CombatRating = static_cast<u8>(combat);
    c.CommandRating = static_cast<u8>(command);
    c.Stance = 2;
    c.BreakThreshold = 50;
    // An average morale of 0 would halve the fire of the corps' divisions.
    c.AvgMorale = 3;
    c.Supplies = 10;
    return c;
}

// Battle entry b on hex (x, y), made current.
inline TBattleRec& MakeBattle(Game& g, int b, int x, int y, int attacker = kFrance) {
    TBattleRec& r = battle(g, b);
    r = {};
    r.Class = 1;
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Attacker = static_cast<u16>(attacker);
    // Read from the map at this moment, so a test must set the cell's terrain before calling.
    r.Terrain = cell(g, x, y).Terrain;
    g.vars.CurrentBattle = static_cast<u16>(b);
    return r;
}

inline HeadlessFrontend& Screen(HeadlessGame& g) { return *g.ownedFrontend; }

}  // namespace korvanne::testing
