#include "engine/upkeep.h"

#include <string>

#include "engine/hex.h"
#include "engine/local_side.h"
#include "engine/valid.h"

namespace korvanne {

namespace {

// Step 1: the Prussian command loses a turn each day.  The delay stops at
// the top of its byte rather than running round to 0.
void PrussianDelay(Game& g) {
    for (int i = 1; i <= kDivisions; ++i) {
        TDivisionRec& d = division(g, i);
        if (!d.Active || d.Side != kPrussia) continue;
        const int delay = d.MoveDelay;
        if (delay < 255) d.MoveDelay = static_cast<u8>(delay + 1);
    }
}

// Step 2: a supplied division rests off 2 points of fatigue in contact with
// the enemy and 4 out of contact, never below 0.  Only divisions in the
// field rest; the records of divisions not in play are left alone.
void RestFromFatigue(Game& g) {
    for (int i = 1; i <= kDivisions; ++i) {
        TDivisionRec& d = division(g, i);
        if (!d.Active || d.OutOfSupply != 0) continue;
        const int rest = d.InContact ? 2 : 4;
        const int fatigue = d.Fatigue;
        d.Fatigue = static_cast<u16>(fatigue > rest ? fatigue - rest : 0);
    }
}

// Step 3: each active army, France first, sends a train from its base point
// to its centre of operations, in the first slot whose Active and Side are
// both 0; with no free slot there is no train today.
void DailySupplyTrains(Game& g) {
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        if (!r.Active) continue;
        int slot = 0;
        for (int t = 1; t <= kSupplyTrains && slot == 0; ++t) {
            const TSupplyTrainRec& s = supplyTrain(g, t);
            if (s.Active == 0 && s.Side == 0) slot = t;
        }
        if (slot == 0) continue;
        TSupplyTrainRec& s = supplyTrain(g, slot);
        s.Active = 1;
        s.Side = r.Side;
        s.Army = static_cast<u16>(a);
        s.Kind = 1;
        s.Delay = 0;
        s.X = r.BaseX;
        s.Y = r.BaseY;
        s.DestKind = 0;
        s.DestIndex = r.Centre;
        s.Supplies = static_cast<u16>(r.Side == kFrance ? kFrenchDailyTrain : kOtherDailyTrain);
    }
}

// Step 4: a hospital grows one level a day up to the size of its town.
void GrowHospitals(Game& g) {
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& w = town(g, t);
        const int level = w.Hospital;
        if (w.Exists && level != 0 && level < w.SizeClass) w.Hospital = static_cast<u16>(level + 1);
    }
}

// A town serves a division's wounded when its side holds it and it has
// supplies left; the hospital must also be open.
bool ServesWounded(const TTownRec& w, int divisionSide, bool needsHospital) {
    if (w.Owner != divisionSide || w.Supplies == 0) return false;
    return !needsHospital || w.Hospital != 0;
}

void ReturnWoundedMan(Game& g, int divisionIndex, TArmyRec& r, int townIndex) {
    TDivisionRec& d = division(g, divisionIndex);
    TTownRec& w = town(g, townIndex);
    r.Replacements = static_cast<u16>(r.Replacements - 1);
    w.Supplies = static_cast<u16>(w.Supplies - 1);
    d.Wounded = static_cast<u16>(d.Wounded - 1);
    const int strength = d.Strength;
    if (strength < 65535) d.Strength = static_cast<u16>(strength + 1);
    if (LocalSideSees(g, d.Side, kFogEnemy))
        Tell(g, d.Name.Str() + " at " + w.Name.Str() + " recovering wounded.");
}

// Step 5: at most one wounded man a day returns to each division, from its
// army's hospital or else from its corps' retreat point.
void RecoverWounded(Game& g) {
    for (int i = 1; i <= kDivisions; ++i) {
        const TDivisionRec& d = division(g, i);
        if (!d.Active || d.Side == 0 || d.Wounded == 0 || !ValidArmy(d.Army)) continue;
        TArmyRec& r = army(g, d.Army);
        if (!r.Active || r.LOCBroken != 0) continue;
        const int dx = d.X, dy = d.Y, dside = d.Side;

        // The army's hospital: the dice for reaching it are thrown only for
        // a usable hospital within 8 hexes.
        const int hospital = r.Hospital;
        if (ValidTown(hospital) && ServesWounded(town(g, hospital), dside, true)) {
            const TTownRec& w = town(g, hospital);
            const int dist = HexDistance(w.X, w.Y, dx, dy);
            if (dist <= 8) {
                const int reach = DrawBelow(g, 6) + DrawBelow(g, 6) + 1;
                if (reach >= dist) {
                    if (r.Replacements != 0) {
                        const int roll = RollOneToSix(g) + RollOneToSix(g);
                        if (roll >= 9) ReturnWoundedMan(g, i, r, hospital);
                    }
                    continue;
                }
            }
        }

        // The corps' retreat point within 4 hexes.
        const int k = d.Corps;
        if (k < 1 || k > kCorps) continue;
        const int retreat = corps(g, k).RetreatTown;
        if (!ValidTown(retreat) || !ServesWounded(town(g, retreat), dside, false)) continue;
        const TTownRec& w = town(g, retreat);
        const int dist = HexDistance(w.X, w.Y, dx, dy);
        if (dist > 4 || r.Replacements == 0) continue;
        const int roll = RollOneToSix(g) + RollOneToSix(g);
        if (roll - dist >= 6) ReturnWoundedMan(g, i, r, retreat);
    }
}

// Step 6: a corps ordered to rest spends this day resting; every other
// corps is on the move again.
void BeginRestDays(Game& g) {
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        if (!c.Active) continue;
        if (c.RestNextDay) {
            c.Resting = 1;
            const int l = c.Leader;
            if (IsLocalSide(g, c.Side) && LocalFogLevel(g) != kFogFull && ValidLeader(l))
                Tell(g, "Corps under " + leader(g, l).Name.Str() + " is resting");
        } else {
            c.Resting = 0;
        }
        c.RestNextDay = 0;
    }
}

}  // namespace

void DailyUpkeep(Game& g) {
    PrussianDelay(g);
    RestFromFatigue(g);
    DailySupplyTrains(g);
    GrowHospitals(g);
    RecoverWounded(g);
    BeginRestDays(g);
}

void ArriveReinforcements(Game& g) {
    const TGameHeader& h = g.header();
    const int maxX = h.PlayMaxX, maxY = h.PlayMaxY;
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        if (c.Active && c.ArrivalCountdown != 0) c.Active = 0;
        const int count = c.ArrivalCountdown;
        if (!c.Active && count >= 1 && count <= 249) c.ArrivalCountdown = static_cast<u8>(count - 1);
        // A slot with no leader or no side holds no corps and never enters.
        if (c.Active || c.ArrivalCountdown != 0 || c.Leader == 0 || c.Side == 0) continue;

        c.Active = 1;
        const int x = c.X, y = c.Y;
        if (!(x >= 1 && y >= 1 && x <= maxX && y <= maxY && InGrid(x, y))) continue;

        // An entry hex not held by the corps' own side: it comes on at its
        // army's base point, or, with no army, waits for the next night.
        if (cell(g, x, y).Control != c.Side) {
            const int a = c.Army;
            if (ValidArmy(a)) {
                c.X = army(g, a).BaseX;
                c.Y = army(g, a).BaseY;
            } else {
                c.Active = 0;
                continue;
            }
        }
        if (IsLocalSide(g, c.Side) && ValidLeader(c.Leader))
            Tell(g, leader(g, c.Leader).Name.Str() + " has arrived!");
        for (int i = 1; i <= kDivisions; ++i) {
            TDivisionRec& d = division(g, i);
            if (d.Corps != k) continue;
            d.Active = 1;
            d.X = c.X;
            d.Y = c.Y;
            d.OffMap = 0;
        }
    }
}

void UpkeepWhenFirstShown(Game& g) {
    const TGameHeader& h = g.header();
    if (IsNetworkGame(g) && !g.vars.IsHost) return;
    if (h.Period == kMorning || h.GameOver) return;
    DailyUpkeep(g);
}

}  // namespace korvanne
