// The weighted rules that rate the towns: what to hold, defend, reinforce,
// attack and strike at, and the army's objective.  Flags and weights come
// from the planning side's learned row at its current stage.
#include <algorithm>
#include <iterator>

#include "ai/history.h"
#include "ai/planning.h"
#include "engine/hex.h"
#include "engine/route.h"
#include "engine/victory.h"

namespace korvanne {

namespace {

// The rule flags of the learned rows, by what each rule does.  k1, which
// allows strikes, is the same rule for both sides; the others are each
// side's own.
enum : int { kStrikeRule = 1 };
enum PrussianRule : int {
    kPrAvoidStrength = 0,         // hold, attack and reinforce drop towns with much enemy spotted near
    kPrAttackUnwatched = 2,       // + 2 x weight where no enemy is spotted
    kPrAttackStrength = 3,        // attack the towns with much enemy spotted near
    kPrThisSideOfElbe = 4,        // hold and reinforce this side of the Elbe too
    kPrScenarioTowns = 5,         // the scenario towns gain
    kPrMagdeburg = 6,             // Magdeburg x 3, the towns near it x 2
    kPrDoubleSpotted = 7,         // the spotted enemy strength counts twice
    kPrAttackSuperior = 8,        // + weight where the enemy is superior
    kPrFrenchThisSideOfElbe = 9,  // + weight to French towns this side of the Elbe
    kPrRussians = 10,             // + weight with the Russians coming
    kPrLeadingInVictories = 12,   // + weight while Prussia leads in battle victories
};
// France's candidate rules of the attack; j and i count the French corps
// nearest a town beyond the Elbe and this side of it.
enum FrenchRule : int {
    kFrUnwatched = 2,             // a town with no enemy spotted or predicted
    kFrStrength = 3,              // a town with much enemy spotted near
    kFrScenarioTowns = 4,         // a scenario town not French
    kFrPrussiaThisSide = 5,       // no corps beyond the Elbe: a Prussian town this side
    kFrSpottedThisSide = 6,       // fewer corps beyond: a spotted town this side
    kFrBerlin = 7,                // corps beyond the Elbe and Berlin not French
    kFrPrussiaBeyond = 8,         // corps beyond: a Prussian town beyond
    kFrSpottedBeyond = 9,         // corps beyond: a spotted town beyond
    kFrMagdeburg = 10,            // Magdeburg not French
    kFrRussians = 13,             // the town nearest an arrived Russian corps
};

// The scenario towns the rules name (the scenario files place them): the
// four on the Elbe gain most (+ 10 to a priority, or 3 x the hold priority),
// Spandau and Kustrin less (+ 5, or 2 x).
struct ScenarioTown {
    int town;
    int bonus;
    int factor;
};
constexpr ScenarioTown kScenarioTowns[] = {
    {57, 10, 3},   // Wittenberg
    {kMagdeburgTown, 10, 3},
    {82, 10, 3},   // Dessau
    {79, 10, 3},   // Torgau
    {59, 5, 2},    // Spandau
    {20, 5, 2},    // Kustrin
};
bool IsScenarioTown(int t) {
    return std::any_of(std::begin(kScenarioTowns), std::end(kScenarioTowns),
                       [t](const ScenarioTown& s) { return s.town == t; });
}

// The planning side's row at its current stage (stage 0 when there is no
// memory).
struct Row {
    const THistoryBuffer* h = nullptr;
    int side = 0;
    int plan = 0;
    int stage = 0;

    bool Flag(int k) const {
        return stage != 0 && RuleFlag(*h, side, plan, stage, k);
    }
    int W(Weight w) const { return stage != 0 ? PlanWeight(*h, side, plan, stage, w) : 0; }
};

Row CurrentRow(Game& g, int s) {
    Row r;
    r.side = s;
    if (!g.history) return r;
    r.plan = CurrentPlan(g);
    if (r.plan == 0) return r;
    r.h = g.history.get();
    const int stage = PlanStage(*g.history, s, r.plan);
    r.stage = stage >= 1 && stage <= kPlanStages ? stage : 0;
    return r;
}


// Distance from the town to the nearest active enemy division closer than
// 50 hexes; 50 when there is none.
int NearestEnemyDivision(const Game& g, int s, int t) {
    const TTownRec& tw = town(g, t);
    int best = 50;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || r.Side == s) continue;
        best = std::min<int>(best, HexDistance(tw.X, tw.Y, r.X, r.Y));
    }
    return best;
}

int RandomD(Game& g, int s, int t) {
    const int d = 51 - NearestEnemyDivision(g, s, t);
    const int a = static_cast<int>(Random(g, d));
    const int b = static_cast<int>(Random(g, d));
    return a + b;
}

bool OwnThreatened(const TTownRec& t) { return t.OwnedFact && t.Threatened; }

void RateEndangeredTown(Game& g, const Row& row, int t) {
    TTownRec& tw = town(g, t);
    if (!tw.OwnedFact || !tw.Endangered) return;
    const long v = tw.SpottedEnemyNear / 10 + row.W(Weight::Reinforce) + tw.Value + tw.Hospital;
    tw.ReinforcePriority = Saturate16(v + RandomD(g, row.side, t));
}

void RateThreatenedValuableTown(Game& g, const Row& row, int t) {
    TTownRec& tw = town(g, t);
    if (!OwnThreatened(tw)) return;
    if (!(tw.Supplies > 50 || tw.Value > 4 || tw.Hospital != 0)) return;
    const long v = tw.SpottedEnemyNear / 10 + row.W(Weight::Reinforce) + tw.Value + tw.Hospital;
    tw.ReinforcePriority = Saturate16(tw.ReinforcePriority + v + RandomD(g, row.side, t));
}

void RateFutureThreatTown(Game& g, const Row& row, int t) {
    TTownRec& tw = town(g, t);
    if (!OwnThreatened(tw) || tw.FutureEnemy == 0) return;
    const long v = tw.FutureEnemy / 10 + row.W(Weight::Reinforce) + tw.Value + tw.Hospital;
    tw.ReinforcePriority = Saturate16(tw.ReinforcePriority + v + RandomD(g, row.side, t));
}

void RateTownToHold(Game& /*g*/, const Row& row, TTownRec& tw) {
    if (!OwnThreatened(tw) || tw.Value <= 2) return;
    tw.HoldPriority = Saturate16(row.W(Weight::Hold) + tw.Value + tw.Hospital);
}

void RateDepotToHold(Game& g, const Row& row, TTownRec& tw) {
    if (!OwnThreatened(tw) || tw.Supplies <= 19) return;
    tw.HoldPriority = Saturate16(Random(g, static_cast<u32>(row.W(Weight::Hold) + tw.Value)));
}

bool IsFrench(const TTownRec& t) { return t.Owner == kFrance; }
bool BeyondElbe(const TTownRec& t) { return t.BeyondElbe != 0; }

// A Prussian priority of the towns, hold or reinforce, as the rules that
// rate both treat it; read and written by value (the records are packed).
enum class Priority { Hold, Reinforce };
long Get(const TTownRec& tw, Priority p) { return p == Priority::Hold ? tw.HoldPriority : tw.ReinforcePriority; }
void Set(TTownRec& tw, Priority p, long v) {
    if (p == Priority::Hold) tw.HoldPriority = Saturate16(v);
    else tw.ReinforcePriority = Saturate16(v);
}

// k0: an existing town with the priority loses it where more enemy
// strength than `above` is spotted near.
void DropWhereStrengthSpotted(Game& g, Priority p, int above) {
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (tw.Exists && Get(tw, p) != 0 && tw.SpottedEnemyNear > above) Set(tw, p, 0);
    }
}

// k4: a town with the priority this side of the Elbe has it multiplied by
// the factor (0: it loses it).
void ScaleThisSideOfElbe(Game& g, Priority p, int factor) {
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (Get(tw, p) == 0 || BeyondElbe(tw)) continue;
        Set(tw, p, Get(tw, p) * factor);
    }
}

// k6: Magdeburg's priority is tripled; then every town with the priority,
// this side of the Elbe and closer than 10 to Magdeburg, has it doubled
// (Magdeburg itself too when it lies this side).
void FavourMagdeburg(Game& g, Priority p) {
    TTownRec& m = town(g, kMagdeburgTown);
    Set(m, p, Get(m, p) * 3);
    const int mx = m.X, my = m.Y;
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (Get(tw, p) != 0 && !BeyondElbe(tw) && HexDistance(tw.X, tw.Y, mx, my) < 10) Set(tw, p, Get(tw, p) * 2);
    }
}

}  // namespace

// ---------------------------------------------------------------- tests

bool EnemyCorpsNearLinkedTown(const Game& g, int s, int t) {
    if (s != kFrance && s != kPrussia) return false;
    bool enemyNear = false;
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& r = corps(g, c);
        if (r.Active && r.AIOther && r.AINearestTown == t) enemyNear = true;
    }
    if (!enemyNear) return false;
    for (int o = 1; o <= kTowns; ++o)
        if (town(g, o).OwnedFact && TownsConnectedKind1(g, o, t)) return true;
    return false;
}
bool EnemyStrengthNearTown(const Game& g, int s, int t) {
    return (s == kFrance || s == kPrussia) && town(g, t).SpottedEnemyNear >= 10;
}
bool PredictedEnemyAtTown(const Game& g, int s, int t) {
    return (s == kFrance || s == kPrussia) && town(g, t).PredictedEnemy >= 10;
}
bool FutureEnemyAtEnemyTown(const Game& g, int s, int t) {
    const TTownRec& tw = town(g, t);
    return (s == kFrance || s == kPrussia) && tw.NotOwnedFact && tw.FutureEnemy != 0;
}

// ---------------------------------------------------------------- hold

void ApplyPrussianHoldRules(Game& g, int s) {
    if (s != kPrussia) return;
    const Row row = CurrentRow(g, s);
    if (row.stage == 0) return;
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        tw.HoldPriority = 0;
        if (tw.Exists && tw.OwnedFact) {
            RateTownToHold(g, row, tw);
            RateDepotToHold(g, row, tw);
        }
    }
    if (row.Flag(kPrAvoidStrength)) DropWhereStrengthSpotted(g, Priority::Hold, 20);
    // With k4 clear only the towns beyond the Elbe are held.
    if (!row.Flag(kPrThisSideOfElbe)) ScaleThisSideOfElbe(g, Priority::Hold, 0);
    if (row.Flag(kPrMagdeburg)) FavourMagdeburg(g, Priority::Hold);
    if (row.Flag(kPrScenarioTowns))
        for (const ScenarioTown& st : kScenarioTowns) {
            TTownRec& tw = town(g, st.town);
            if (tw.HoldPriority != 0) tw.HoldPriority = Saturate16(tw.HoldPriority + st.bonus);
        }
}

// ---------------------------------------------------------------- defend

void SetDefendValues(Game& g, int /*s*/) {
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (!tw.Exists || !tw.OwnedFact || tw.Threatened) continue;
        int b = 100;
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            if (!r.Active || r.Side == tw.Owner) continue;
            b = std::min<int>(b, HexDistance(tw.X, tw.Y, r.X, r.Y));
        }
        const int c = b % 10 != 0 ? (b + 6) / 10 : b / 10;
        tw.DefendValue = c >= 1 && c <= 9 ? Saturate16(tw.Value + 10 - c) : 0;
    }
}

// ---------------------------------------------------------------- attack

namespace {

void SetPrussianAttackValues(Game& g, const Row& row) {
    const int s = row.side;
    const int aw = row.W(Weight::Attack);
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (!tw.Exists) continue;
        tw.AttackPriority = 0;
        if (!tw.NotOwnedFact) continue;
        const bool t1 = EnemyCorpsNearLinkedTown(g, s, t);
        const bool t2 = EnemyStrengthNearTown(g, s, t);
        const bool t3 = PredictedEnemyAtTown(g, s, t);
        const bool t4 = FutureEnemyAtEnemyTown(g, s, t);
        if (!(t1 || t2 || t3 || t4)) continue;
        long v = aw + tw.Value;
        if (t1 || t2 || t3) v += tw.SpottedEnemyNear / 10 + tw.Hospital;
        if (t4) v += tw.FutureEnemy / 10 + tw.Hospital;
        tw.AttackPriority = Saturate16(v);
    }
    auto add = [&](int t, long v) { town(g, t).AttackPriority = Saturate16(town(g, t).AttackPriority + v); };
    if (row.Flag(kPrScenarioTowns))
        for (const ScenarioTown& st : kScenarioTowns)
            if (town(g, st.town).AttackPriority != 0 || town(g, st.town).HoldPriority != 0) add(st.town, st.bonus);
    if (row.Flag(kPrAttackSuperior))
        for (int t = 1; t <= kTowns; ++t)
            if (town(g, t).AttackPriority != 0 && town(g, t).EnemySuperiority != 0) add(t, aw);
    if (row.Flag(kPrRussians) && g.header().RussianIntervention)
        for (int t = 1; t <= kTowns; ++t)
            if (town(g, t).AttackPriority != 0) add(t, aw);
    if (row.Flag(kPrLeadingInVictories) && g.tail().BattleVictories[1] > g.tail().BattleVictories[0])
        for (int t = 1; t <= kTowns; ++t)
            if (town(g, t).AttackPriority != 0) add(t, aw);
    // Rules k2 and k3 rate existing towns only.
    if (row.Flag(kPrAttackUnwatched))
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& tw = town(g, t);
            if (tw.Exists && tw.Owner != kPrussia && tw.SpottedEnemyNear == 0) add(t, 2 * aw);
        }
    if (row.Flag(kPrAttackStrength)) {
        for (int t = 1; t <= kTowns; ++t) {
            TTownRec& tw = town(g, t);
            if (tw.Exists && tw.SpottedEnemyNear > 50)
                tw.AttackPriority = Saturate16(tw.SpottedEnemyNear / 10 + tw.AttackPriority + aw);
        }
    } else if (row.Flag(kPrAvoidStrength)) {
        for (int t = 1; t <= kTowns; ++t) {
            TTownRec& tw = town(g, t);
            if (tw.AttackPriority != 0 && tw.SpottedEnemyNear > 60) tw.AttackPriority = 0;
        }
    }
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (row.Flag(kPrFrenchThisSideOfElbe)) {
            if (IsFrench(tw) && !BeyondElbe(tw)) add(t, aw);
        } else if (!BeyondElbe(tw)) {
            tw.AttackPriority = 0;
        }
    }
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (tw.Owner == kPrussia || tw.AttackPriority < 5) tw.AttackPriority = 0;
    }
}

void SetFrenchAttackValues(Game& g, const Row& row) {
    const int s = row.side;
    const int aw = row.W(Weight::Attack);
    int j = 0, i = 0;
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& r = corps(g, c);
        if (!r.Active || r.Side != kFrance || r.AINearestTown < 1 || r.AINearestTown > kTowns) continue;
        if (BeyondElbe(town(g, r.AINearestTown))) ++j;
        else ++i;
    }
    const bool berlinFrench = IsFrench(town(g, kBerlinTown));
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (!tw.Exists) continue;
        tw.AttackPriority = 0;
        if (!tw.NotOwnedFact) continue;
        const bool t1 = EnemyCorpsNearLinkedTown(g, s, t);
        const bool t2 = EnemyStrengthNearTown(g, s, t);
        const bool t3 = PredictedEnemyAtTown(g, s, t);
        const bool t4 = FutureEnemyAtEnemyTown(g, s, t);
        const bool prussian = tw.Owner == kPrussia;
        const bool beyond = BeyondElbe(tw);
        const bool spotted = tw.SpottedEnemyNear != 0;
        bool rule = false;
        if (row.Flag(kFrUnwatched) && !IsFrench(tw) && !spotted && tw.PredictedEnemy == 0 &&
            ((row.Flag(kFrPrussiaBeyond) && j != 0 && beyond) || (row.Flag(kFrPrussiaThisSide) && i != 0 && !beyond)))
            rule = true;
        if (row.Flag(kFrStrength) && tw.SpottedEnemyNear > 50) rule = true;
        if (row.Flag(kFrScenarioTowns) && !IsFrench(tw) && IsScenarioTown(t)) rule = true;
        if (row.Flag(kFrPrussiaThisSide) && j == 0 && prussian && !beyond) rule = true;
        if (row.Flag(kFrSpottedThisSide) && j < i && spotted && !beyond) rule = true;
        if (row.Flag(kFrBerlin) && j != 0 && !berlinFrench) rule = true;
        if (row.Flag(kFrPrussiaBeyond) && j != 0 && prussian && beyond) rule = true;
        if (row.Flag(kFrSpottedBeyond) && j != 0 && spotted && beyond) rule = true;
        if (row.Flag(kFrMagdeburg) && t == kMagdeburgTown && !IsFrench(tw)) rule = true;
        if (row.Flag(kFrRussians) && g.header().RussianIntervention) {
            for (int c = 1; c <= kCorps; ++c) {
                const TCorpsRec& r = corps(g, c);
                if (r.Active && r.Group == 5 && r.ArrivalCountdown == 0 && r.AINearestTown == t)
                    rule = true;
            }
        }
        if (!(t1 || t2 || t3 || t4 || rule)) continue;
        int m = 100;
        for (int c = 1; c <= kCorps; ++c) {
            const TCorpsRec& r = corps(g, c);
            if (r.Active && r.Side == kFrance) m = std::min<int>(m, HexDistance(tw.X, tw.Y, r.X, r.Y));
        }
        long v = aw + tw.Value;
        if (t1 || t2 || t3) v += tw.Hospital + tw.SpottedEnemyNear / 4 + tw.PredictedEnemy / 8;
        if (t4) v += tw.FutureEnemy / 6 + tw.Hospital;
        if (rule) v += Random(g, 10);
        tw.AttackPriority = Saturate16(v > m ? v - m : 1);
    }
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (IsFrench(tw) || tw.AttackPriority < 5) tw.AttackPriority = 0;
    }
}

}  // namespace

void SetAttackValues(Game& g, int s) {
    const Row row = CurrentRow(g, s);
    if (row.stage == 0) return;
    if (s == kPrussia) SetPrussianAttackValues(g, row);
    else if (s == kFrance) SetFrenchAttackValues(g, row);
}

// ---------------------------------------------------------------- reinforce

void SetReinforceValues(Game& g, int s) {
    const Row row = CurrentRow(g, s);
    if (row.stage == 0) return;
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        tw.ReinforcePriority = 0;
        if (!tw.Exists || !tw.OwnedFact) continue;
        RateEndangeredTown(g, row, t);
        if (tw.ReinforcePriority == 0) RateThreatenedValuableTown(g, row, t);
        if (tw.ReinforcePriority == 0) RateFutureThreatTown(g, row, t);
        if (s == kFrance && tw.ReinforcePriority == 0) RateFutureThreatTown(g, row, t);
    }
    if (s == kPrussia) {
        if (row.Flag(kPrDoubleSpotted))
            for (int t = 1; t <= kTowns; ++t) {
                TTownRec& tw = town(g, t);
                if (tw.Exists && tw.ReinforcePriority != 0) tw.SpottedEnemyNear = Saturate16(tw.SpottedEnemyNear * 2);
            }
        if (row.Flag(kPrMagdeburg)) FavourMagdeburg(g, Priority::Reinforce);
        if (row.Flag(kPrScenarioTowns))
            for (const ScenarioTown& st : kScenarioTowns) {
                TTownRec& tw = town(g, st.town);
                if (tw.HoldPriority != 0) tw.ReinforcePriority = Saturate16(st.factor * tw.HoldPriority);
            }
        if (row.Flag(kPrAvoidStrength)) DropWhereStrengthSpotted(g, Priority::Reinforce, 50);
        ScaleThisSideOfElbe(g, Priority::Reinforce, row.Flag(kPrThisSideOfElbe) ? 2 : 0);
        const TTownRec& berlin = town(g, kBerlinTown);
        const int bx = berlin.X, by = berlin.Y;
        for (int t = 1; t <= kTowns; ++t) {
            TTownRec& tw = town(g, t);
            if (tw.ReinforcePriority == 0) continue;
            CommunicationRoute(g, tw.X, tw.Y, bx, by, s);
            if (!g.route.RouteFound) tw.ReinforcePriority = 0;
        }
    }
    const TScoreTail& tail = g.tail();
    const int fs = tail.DivisionsShattered[0], ps = tail.DivisionsShattered[1];
    const int fv = tail.BattleVictories[0], pv = tail.BattleVictories[1];
    int v = 3;
    if (ps > fs) ++v;
    if (ps > 2 * fs) ++v;
    if (pv > fv) ++v;
    if (pv > 2 * fv) ++v;
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (tw.ReinforcePriority != 0) tw.ReinforcePriority = Saturate16(tw.ReinforcePriority * 3 / v);
    }
}

// ---------------------------------------------------------------- strike

void SetStrikeValues(Game& g, int s) {
    for (int t = 1; t <= kTowns; ++t) town(g, t).StrikePriority = 0;
    const Row row = CurrentRow(g, s);
    if (row.stage == 0 || !row.Flag(kStrikeRule)) return;
    const int sw = row.W(Weight::Strike);
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& other = army(g, a);
        if (!other.Active || other.Side == s || other.Side == 0 || other.LOCBroken != 0) continue;
        const int c = other.Centre;
        if (c < 1 || c > kTowns) continue;
        const int cx = town(g, c).X, cy = town(g, c).Y;
        int e = 30;
        for (int k = 1; k <= kCorps; ++k) {
            const TCorpsRec& r = corps(g, k);
            if (!r.Active || r.Side != s || r.Supplies == 0 || r.CommandHits >= r.BreakThreshold / 2)
                continue;
            int m;
            if (s == kPrussia) {
                m = CommunicationRoute(g, cx, cy, r.X, r.Y, s);
                if (!g.route.RouteFound) continue;   // only a route that was found counts
            } else {
                m = HexDistance(cx, cy, r.X, r.Y);
            }
            if (m < e) e = m;
        }
        TTownRec& ct = town(g, c);
        if (s == kPrussia && e < 8) {
            const long a1 = Random(g, 10);
            const long a2 = Random(g, 10);
            ct.StrikePriority = Saturate16(a1 + a2 + (30 - e) * sw);
        } else if (s == kFrance && e < 16) {
            const long a1 = Random(g, 10);
            const long ap = ct.AttackPriority;
            const long a2 = Random(g, 10);
            ct.StrikePriority = Saturate16(a1 + ap + a2 + (30 - e) * sw);
        }
    }
}

// ---------------------------------------------------------------- objective

void SelectArmyObjective(Game& g, int s) {
    for (int a = 1; a <= kArmies; ++a) {
        TArmyRec& ar = army(g, a);
        if (!ar.Active || !ar.AIOwn) continue;
        int best = 0;
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& tw = town(g, t);
            if (!tw.Exists || tw.SpottedEnemyNear <= best) continue;
            if (tw.ReinforcePriority == 0 && tw.AttackPriority == 0) continue;
            bool close = false;
            long sum = 0;
            for (int c = 1; c <= kCorps; ++c) {
                const TCorpsRec& r = corps(g, c);
                if (!r.Active || !r.AIOwn || r.Army != a) continue;
                if (HexDistance(r.X, r.Y, tw.X, tw.Y) < 10) close = true;
                if (r.AIInBeing) sum += CorpsStrength(g, c);
            }
            if (!close) continue;
            const int spotted = tw.SpottedEnemyNear;
            if (best < spotted && spotted < sum) {
                ar.AIObjective = static_cast<u16>(t);
                best = spotted;
            }
        }
    }
    (void)s;
}

}  // namespace korvanne
