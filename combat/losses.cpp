/*
 * Turns the pending hits of a battle into lost men, lost morale and retreats. For each division
 * hit, ApplyLosses runs MoraleTest, CountCasualties and RollLosses in that order, because the
 * first two read PendingHits and the last clears it. Morale tests and straggler rolls feed the
 * corps' CommandHits, which CheckCorpsShattering compares with BreakThreshold. Broken divisions
 * and shattered corps owe hexes in RetreatOwed; PostBattleRetreats passes such divisions on the
 * battle hex to RetreatDivision, which walks the hexes or, if no route is found, runs the same
 * three steps again.
 */
#include "combat/losses.h"

#include "engine/aggregates.h"
#include "engine/hex.h"
#include "engine/route.h"
#include "engine/valid.h"

namespace korvanne {

void AddCorpsHits(Game& g, int k, int n) {
    if (!IsCorps(k)) return;
    TCorpsRec& c = corps(g, k);
    // A supplied corps of the side that is winning the battle being fought
    // takes the shock more lightly.
    if (InBattle(g)) {
        const TBattleRec& b = CurrentBattleRec(g);
        // The integer division turns 5 hits into 3 and a single hit into none.
        if (b.RoundWinner == c.Side && c.Supplies != 0) n = n * 2 / 3;
    }
    c.CommandHits = Saturate16(static_cast<long>(c.CommandHits) + n);
}

void MoraleTest(Game& g, int d) {
    if (!IsDivision(d)) return;
    TDivisionRec& r = division(g, d);
    // A division without a base strength takes its hits as a full loss.
    const long base = r.BaseStrength;
    const long pct = base != 0 ? static_cast<long>(r.PendingHits) * 100 / base : 100;
    long tests = pct / 20;
    if (static_cast<long>(Random(g, 20)) > pct % 20) ++tests;
    int loss = 0;
    for (long t = 0; t < tests; ++t) {
        const u32 roll = Random(g, 100);
        // Draws run from 0 to 99, so a test costs nothing in 20 cases, 1 in 41, 2 in 30 and 3 in
        // 9.
        loss += roll <= 19 ? 0 : roll <= 60 ? 1 : roll <= 90 ? 2 : 3;
    }
    // A loss equal to the morale already breaks the division. With morale 3 and a loss of 3 it
    // falls to 0, owes 2 more hexes, and its corps is charged 5.
    if (loss < r.Morale) {
        r.Morale = static_cast<u8>(r.Morale - loss);
    } else {
        r.Morale = 0;
        r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, 2);
        loss += 2;
    }
    AddCorpsHits(g, r.Corps, loss);
}

void StragglerCommandTest(Game& g, int d) {
    TDivisionRec& r = division(g, d);
    const int k = r.Corps;
    if (!IsCorps(k)) return;
    TCorpsRec& c = corps(g, k);
    // Stops one short of the threshold, so this test alone cannot shatter a corps: with a
    // threshold of 8 the count can rise from 6 to 7 here but no further.
    if (static_cast<int>(c.CommandHits) < static_cast<int>(c.BreakThreshold) - 1) {
        int roll = static_cast<int>(Random(g, 6));
        roll += static_cast<int>(Random(g, 6)) + 1;
        if (c.CommandRating + r.Quality < roll) c.CommandHits = Saturate16(c.CommandHits + 1L);
    }
}

void RollLosses(Game& g, int d) {
    TDivisionRec& r = division(g, d);
    const int rolls = r.PendingHits;
    for (int i = 0; i < rolls; ++i) {
        int roll = static_cast<int>(Random(g, 6));
        roll += static_cast<int>(Random(g, 6)) + 2;
        // The dice make 2 to 12. At quality 3, 10 and up is lost outright, 2 to 4 is wounded and 5
        // to 9 is a straggler; better quality widens the wounded band at the stragglers' expense.
        if (roll >= 10) {
            if (r.Strength > 0)
                r.Strength = static_cast<u16>(r.Strength - 1);
            else if (r.Stragglers > 0)
                r.Stragglers = static_cast<u16>(r.Stragglers - 1);
        } else if (roll <= r.Quality + 1) {
            if (r.Strength > 0) {
                r.Strength = static_cast<u16>(r.Strength - 1);
                r.Wounded = Saturate16(r.Wounded + 1L);
            }
        } else {
            if (r.Strength > 0) {
                r.Strength = static_cast<u16>(r.Strength - 1);
                r.Stragglers = Saturate16(r.Stragglers + 1L);
            }
            // Every roll of the straggler band tests the corps' command,
            // whether or not the division had a man left to lose.
            StragglerCommandTest(g, d);
        }
    }
    // A destroyed division is counted in the tally of shattered divisions
    // once, when it is removed, not here as well.
    r.PendingHits = 0;
    if (r.Strength == 0) r.Morale = 0;
}

void CountCasualties(Game& g, int d) {
    const TDivisionRec& r = division(g, d);
    const int a = r.Army;
    if (!IsArmy(a)) return;
    // The side is taken from the army, so a division without one is not counted. Hits on cavalry
    // and artillery count double below.
    const int s = army(g, a).Side;
    if (!IsSide(s)) return;
    const long hits = r.PendingHits;
    TSideRec& sr = side(g, s);
    sr.Casualties = Saturate16(sr.Casualties + (r.Arm == kInfantry ? hits : 2 * hits));
}

void ApplyLosses(Game& g) {
    if (!InBattle(g)) return;
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    for (int s = kFrance; s <= kPrussia; ++s)
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            if (!ActiveOnHex(r, x, y) || r.Side != s || r.PendingHits == 0) continue;
            MoraleTest(g, d);
            CountCasualties(g, d);
            RollLosses(g, d);
        }
}

void PostBattleRetreats(Game& g) {
    if (!InBattle(g)) return;
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& r = division(g, d);
        if (!ActiveOnHex(r, x, y)) continue;
        // A division with no strength left still has its wounded and stragglers to bring away and
        // owes a hex for each, up to 3; with none of either it is removed. One with strength is
        // held to 2.
        if (r.Strength == 0) {
            r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, r.Wounded + r.Stragglers);
            r.Morale = 0;
        }
        if (r.Strength == 0 && r.Wounded == 0 && r.Stragglers == 0) {
            RemoveDivision(g, d);
            continue;
        }
        const i32 cap = r.Strength == 0 ? 3 : 2;
        if (r.RetreatOwed > cap) r.RetreatOwed = cap;
        if (r.RetreatOwed > 0) RetreatDivision(g, d);
    }
}

// The terrain is that of the hex being left. Woods cost 2 and marsh 3, or 4 for cavalry in both;
// broken and rough ground cost 3, other ground 1, and a road in that direction makes it 0.
int RetreatMoveDelay(const Game& g, int fromX, int fromY, int direction, int arm) {
    const TMapCell& c = cell(g, fromX, fromY);
    if (RoadLeaves(g, fromX, fromY, direction)) return 0;
    int delay = 1;
    switch (c.Terrain) {
        case kBroken: delay += 2; break;
        case kWoods: delay += arm == kCavalry ? 3 : 1; break;
        case kMarsh: delay += arm == kCavalry ? 3 : 2; break;
        case kRough: delay += 2; break;
        default: break;
    }
    return delay;
}

namespace {

bool PathEmpty(const TDivisionRec& r) { return r.Path[0] == 0; }

void PlanRetreatTo(Game& g, int d, int t) {
    TDivisionRec& r = division(g, d);
    const TTownRec& tw = town(g, t);
    r.ObjectiveX = tw.X;
    r.ObjectiveY = tw.Y;
    PlanSafeDivisionRoute(g, d, r.X, r.Y, tw.X, tw.Y, r.Side);
}

}  // namespace

void RetreatDivision(Game& g, int d) {
    if (!IsDivision(d)) return;
    TDivisionRec& r = division(g, d);
    if (!r.Active || !IsSide(r.Side) || !InGrid(r.X, r.Y)) return;
    // An empty path is how the planning below shows that no route was found, so the old one must
    // go first.
    for (auto& p : r.Path) p = 0;

    const int k = r.Corps, a = r.Army;
    int t = IsCorps(k) ? static_cast<int>(corps(g, k).RetreatTown) : 0;
    if (t == 0 && IsArmy(a)) t = army(g, a).Hospital;
    if (t == 0 && IsArmy(a)) t = army(g, a).Centre;
    if (IsTown(t) && OnHex(r, town(g, t).X, town(g, t).Y)) t = IsArmy(a) ? army(g, a).Centre : 0;
    if (!IsTown(t)) t = 0;

    if (t != 0) {
        r.Posture = kPostureFallback;
        PlanRetreatTo(g, d, t);
    }
    if (PathEmpty(r)) {
        // Towns are tried in number order, and the first one less than 10 hexes away that gives a
        // route is taken, not the nearest.
        for (int i = 1; i <= kTowns; ++i) {
            const TTownRec& tw = town(g, i);
            if (!tw.Exists || tw.Owner != r.Side) continue;
            if (HexDistance(tw.X, tw.Y, r.X, r.Y) >= 10) continue;
            PlanRetreatTo(g, d, i);
            if (!PathEmpty(r)) break;
        }
    }
    if (PathEmpty(r)) {
        // Cut off: the men who cannot get away are lost.
        r.PendingHits = Saturate16(static_cast<long>(r.RetreatOwed) + 4 - r.Quality);
        MoraleTest(g, d);
        CountCasualties(g, d);
        RollLosses(g, d);
        if (r.Strength == 0) {
            // The name is cut, never the sentence.
            ShowMessage(g, Cut(r.Name.Str(), 15) + " has surrendered!");
            if (IsNetworkGame(g)) g.peer->SendDivisionSurrendered(d);
            RemoveDivision(g, d);
        }
        return;
    }

    while (r.RetreatOwed > 0 && r.Path[0] != 0) {
        // Paid before the step is tried, so a refused step cannot keep the loop going for ever.
        r.RetreatOwed = r.RetreatOwed - 1;
        for (int i = 1; i <= 50; ++i) g.route.PathBuffer[i] = i <= 20 ? r.Path[i - 1] : 0;
        // Noted before the step, since the delay depends on the hex the division leaves.
        const int fromX = r.X, fromY = r.Y;
        const int dir = r.Path[0];
        const bool taken = StepAlongPath(g, {r.X, r.Y}, r.Side, d, kStepDivision, false).taken;
        if (taken) {
            r.Readiness = 0;
            if (r.Fatigue < 12 && r.Posture != kPostureRout) r.Fatigue = static_cast<u16>(r.Fatigue + 2);
            r.MoveDelay = static_cast<u8>(RetreatMoveDelay(g, fromX, fromY, dir, r.Arm));
            g.vars.FirstPathDirection = static_cast<u16>(dir);
        } else {
            // A step refused (a full hex, the enemy, a river) spends the owed
            // hex; the division stays and keeps the step in its path.
            g.vars.FirstPathDirection = 0;
        }
        const int first = g.vars.FirstPathDirection;
        if (first >= 1 && first <= 6) {
            for (int i = 0; i < 19; ++i) r.Path[i] = r.Path[i + 1];
            r.Path[19] = 0;
        }
    }
}

// For a sum of 10 the bands give 8, 9, 10 and 11 as r rises to 20; in the two lowest the result
// stays at least 1.
int ShatteredBreakThreshold(int sum, int r) {
    if (r <= 6) return sum < 3 ? 1 : sum - 2;
    if (r <= 10) return sum < 2 ? 1 : sum - 1;
    if (r <= 14) return sum;
    if (r <= 20) return sum + 1;
    return sum;
}

void CheckCorpsShattering(Game& g) {
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        if (!c.Active || c.Stance == kStanceShattered || c.CommandHits < c.BreakThreshold) continue;
        c.Stance = kStanceShattered;
        const int fog = LocalFogLevel(g);
        if (fog == kFogMinimal || fog == kFogEnemy) {
            const int l = c.Leader;
            const std::string name = l >= 1 && l <= kLeaders ? leader(g, l).Name.Str() : std::string();
            // The name is cut, never the sentence.
            ShowMessage(g, Cut(name, 19) + " has been shattered.");
        }
        // Summed before morale is cut below, so the new threshold reflects the divisions as they
        // were.
        int sum = 0;
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            if (r.Corps == k) sum += r.Morale + 1;
        }
        c.BreakThreshold = Saturate16(ShatteredBreakThreshold(sum, c.Rating1 + c.CommandRating));
        for (int d = 1; d <= kDivisions; ++d) {
            TDivisionRec& r = division(g, d);
            if (!r.Active || r.Corps != k) continue;
            // Morale 4 goes to 3 and then to 1, while 3 stops at 2 and 1 at 0.
            if (r.Morale > 0) r.Morale = static_cast<u8>(r.Morale - 1);
            if (r.Morale > 2) r.Morale = static_cast<u8>(r.Morale - 2);
            r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, 4);
        }
        if (IsNetworkGame(g)) g.peer->SendCorpsShattered(k);
    }
}

}  // namespace korvanne
