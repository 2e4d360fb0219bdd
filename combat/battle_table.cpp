/*
 * Turns the divisions in contact with the enemy into a numbered table of battles, joins
 * neighbouring ones and gives each the class by which the Combat Phase chooses how to fight it.
 * DetectBattles sets the order: FindBattles builds the entries, MergeAdjacentBattles moves units
 * between hexes, FindBattles builds the entries afresh, and RefreshBattles sums and classifies
 * them. Battles count from 1, and an entry whose X is 0 is empty, so dropped battles leave gaps
 * that readers of the table must skip.
 */
#include "combat/battle_table.h"

#include <cstring>

#include "engine/hex.h"

namespace korvanne {

namespace {

// The corps list counts from 0, unlike divisions and battles; an index outside 0..9 writes
// nothing.
void SetCorps(TBattleRec& b, int s, int i, int k) {
    if (i < 0 || i >= 10) return;
    if (s == kPrussia)
        b.Corps2[i] = static_cast<u16>(k);
    else
        b.Corps1[i] = static_cast<u16>(k);
}

}  // namespace

int BattleTotal(const TBattleRec& b, int s) {
    int i = SideIdx(s);
    return b.Artillery[i] + b.Cavalry[i] + b.Infantry[i];
}

bool FindBattles(Game& g) {
    for (int b = 1; b <= kBattles; ++b) std::memset(&g.BattleTable[b], 0, sizeof(TBattleRec));
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& r = division(g, d);
        if (r.Active && !r.InContact) r.Readiness = 0;
    }
    int opened = 0;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || !r.InContact) continue;
        const int s = r.Side, x = r.X, y = r.Y, k = r.Corps;
        if (!IsSide(s) || !InGrid(x, y)) continue;
        int found = 0;
        for (int b = 1; b <= opened; ++b) {
            const TBattleRec& e = g.BattleTable[b];
            if (e.X == x && e.Y == y) {
                found = b;
                break;
            }
        }
        if (!found) {
            // A sixteenth contact hex finds no room in the table and is left out.
            if (opened >= kBattles) continue;
            TBattleRec& e = g.BattleTable[++opened];
            e.X = static_cast<u16>(x);
            e.Y = static_cast<u16>(y);
            const TMapCell& c = cell(g, x, y);
            // An uncontrolled hex is attacked by France.
            e.Attacker = c.Control == kFrance ? kPrussia : kFrance;
            e.Terrain = c.Terrain;
            e.CorpsCount[SideIdx(s)] = 1;
            SetCorps(e, s, 0, k);
            continue;
        }
        TBattleRec& e = g.BattleTable[found];
        // n is also the first free place, so the list has no gaps, and a corps stands in it once
        // however many divisions it has on the hex.
        const int n = BattleCorpsCount(e, s);
        bool listed = false;
        for (int i = 0; i < n; ++i)
            if (BattleCorps(e, s, i) == k) listed = true;
        // An eleventh corps of one side finds no room in the list and is left out.
        if (!listed && n < 10) {
            SetCorps(e, s, n, k);
            e.CorpsCount[SideIdx(s)] = static_cast<u16>(n + 1);
        }
    }
    for (int b = 1; b <= kBattles; ++b) {
        const TBattleRec& e = g.BattleTable[b];
        if (e.X != 0 && (e.CorpsCount[0] != 0 || e.CorpsCount[1] != 0)) return true;
    }
    return false;
}

void SumBattleStrengths(Game& g, int bi) {
    TBattleRec& b = battle(g, bi);
    long arm[2][4] = {};
    long readySum[2] = {}, strengthSum[2] = {};
    const int x = b.X, y = b.Y;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!ActiveOnHex(r, x, y) || !IsSide(r.Side)) continue;
        const int i = SideIdx(r.Side);
        const int a = r.Arm;
        if (a >= kInfantry && a <= kArtillery) arm[i][a] += r.Strength;
        readySum[i] += static_cast<long>(r.Strength) * r.Readiness;
        strengthSum[i] += r.Strength;
    }
    for (int i = 0; i < 2; ++i) {
        b.Infantry[i] = Saturate16(arm[i][kInfantry]);
        b.Cavalry[i] = Saturate16(arm[i][kCavalry]);
        b.Artillery[i] = Saturate16(arm[i][kArtillery]);
        // The average is weighted by strength and multiplied by 10 before the division, which
        // keeps a tenth that whole numbers would lose: 6 points at readiness 2 and 4 points at 1
        // give 160 / 10 = 16. A side with no strength gets 0 instead of a division by zero.
        b.Readiness[i] = strengthSum[i] ? Saturate16(10 * readySum[i] / strengthSum[i]) : 0;
    }
}

// Changes positions alone; the two table entries keep their old corps lists and totals, so the
// table has to be rebuilt afterwards.
void MergeBattles(Game& g, int dest, int src) {
    const TBattleRec& to = battle(g, dest);
    const TBattleRec& from = battle(g, src);
    const int fx = from.X, fy = from.Y, tx = to.X, ty = to.Y;
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& r = division(g, d);
        if (ActiveOnHex(r, fx, fy)) {
            r.X = static_cast<u16>(tx);
            r.Y = static_cast<u16>(ty);
        }
    }
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        if (c.Active && c.X == fx && c.Y == fy) {
            c.X = static_cast<u16>(tx);
            c.Y = static_cast<u16>(ty);
        }
    }
    for (int a = 1; a <= kArmies; ++a) {
        TArmyRec& r = army(g, a);
        if (r.Active && r.X == fx && r.Y == fy) {
            r.X = static_cast<u16>(tx);
            r.Y = static_cast<u16>(ty);
        }
    }
}

bool MergeAdjacentBattles(Game& g) {
    // The totals are taken once, before any merge: a battle emptied by a
    // merge keeps its old totals for the rest of the pass.
    int total[kBattles + 1][2] = {};
    for (int b = 1; b <= kBattles; ++b) {
        SumBattleStrengths(g, b);
        total[b][0] = BattleTotal(g.BattleTable[b], kFrance);
        total[b][1] = BattleTotal(g.BattleTable[b], kPrussia);
    }
    bool merged = false;
    for (int i = 1; i <= kBattles; ++i) {
        if (total[i][0] <= 10 || total[i][1] <= 10) continue;
        for (int j = 1; j <= kBattles; ++j) {
            const TBattleRec& bi = g.BattleTable[i];
            const TBattleRec& bj = g.BattleTable[j];
            if (bj.X == 0) continue;
            if (HexDistance(bi.X, bi.Y, bj.X, bj.Y) != 1) continue;
            // The comparison is strict, so neighbours of equal strength stay apart. With 30
            // against 25 here (55) and 12 against 8 next door (20), the 20 move onto the hex of
            // the 55.
            if (total[j][0] + total[j][1] < total[i][0] + total[i][1]) {
                MergeBattles(g, i, j);
                merged = true;
            }
        }
    }
    return merged;
}

// Counts divisions, not strength points, so one large division that crossed is outvoted by two
// small ones of the other side; a tie gives 0.
int RiverSideAt(const Game& g, int x, int y) {
    int count[2] = {};
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (ActiveOnHex(r, x, y) && r.CrossedRiver && IsSide(r.Side)) ++count[SideIdx(r.Side)];
    }
    if (count[0] > count[1]) return kFrance;
    if (count[1] > count[0]) return kPrussia;
    return 0;
}

// Starts from a pitched battle, lets a cavalry-only encounter replace that, and lets heavy
// superiority replace either. It relies on the arm totals SumBattleStrengths has stored, and
// settles RiverSide before the tests that read it.
int ClassifyBattle(Game& g, int bi) {
    TBattleRec& b = battle(g, bi);
    int cls = kClassPitched;
    const int x = b.X, y = b.Y;
    int total[3] = {0, BattleTotal(b, kFrance), BattleTotal(b, kPrussia)};
    auto inf = [&](int s) { return static_cast<int>(b.Infantry[SideIdx(s)]); };
    auto cav = [&](int s) { return static_cast<int>(b.Cavalry[SideIdx(s)]); };
    auto cavalryAlone = [&](int s) { return inf(s) == 0 && cav(s) != 0; };
    if (cavalryAlone(kFrance) && cavalryAlone(kPrussia)) {
        int screening[2] = {}, other[2] = {};
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            if (!ActiveOnHex(r, x, y) || !IsSide(r.Side) || r.Arm != kCavalry) continue;
            if (r.Posture == kPostureScreen)
                ++screening[SideIdx(r.Side)];
            else
                ++other[SideIdx(r.Side)];
        }
        // Screening needs a strict majority by number of divisions: two screening and two others
        // do not make a screen.
        const bool s1 = screening[0] > other[0], s2 = screening[1] > other[1];
        cls = s1 && s2 ? kClassCavalryBothScreen
              : s1     ? kClassCavalryFranceScreens
              : s2     ? kClassCavalryPrussiaScreens
                       : kClassCavalryNoneScreen;
    }
    b.RiverSide = static_cast<u16>(RiverSideAt(g, x, y));
    const int river = b.RiverSide;
    // A side is outnumbered by more than three to one while it has fewer than
    // 20 strength points, by more than four to one from 20 on; a side that
    // crossed a river to get here is not.
    auto outnumbered = [&](int s) {
        const int o = EnemyOf(s);
        if (river == s) return false;
        // 19 points are outnumbered by 58, which is over 57, while 20 points need 81 against them,
        // since 80 is not more than 4 * 20.
        return total[s] < 20 ? total[o] > 3 * total[s] : total[o] > 4 * total[s];
    };
    auto withdraws = [&](int s) {
        const int o = EnemyOf(s);
        // Decides between withdrawal and a skirmish: a small side withdraws when its cavalry at
        // least equals its own infantry, a larger one when it at least equals the enemy's cavalry.
        return total[s] < 20 ? cav(s) >= inf(s) : cav(s) >= cav(o);
    };
    // The two sides cannot both be outnumbered, so the second test never overrides a result of the
    // first.
    if (outnumbered(kFrance))
        cls = withdraws(kFrance) ? kClassFranceOutnumbered : kClassSkirmishFrance;
    if (outnumbered(kPrussia))
        cls = withdraws(kPrussia) ? kClassPrussiaOutnumbered : kClassSkirmishPrussia;
    return cls;
}

bool RefreshBattles(Game& g) {
    for (int bi = 1; bi <= kBattles; ++bi) {
        TBattleRec& b = g.BattleTable[bi];
        if (b.X == 0) continue;
        if (b.CorpsCount[0] == 0 || b.CorpsCount[1] == 0) {
            b.X = b.Y = 0;
            continue;
        }
        SumBattleStrengths(g, bi);
        // Guns alone cannot keep a battle going: a side with neither cavalry nor infantry ends it
        // even if it has artillery.
        if (b.Cavalry[0] + b.Infantry[0] == 0 || b.Cavalry[1] + b.Infantry[1] == 0) b.X = b.Y = 0;
        b.Class = static_cast<u16>(ClassifyBattle(g, bi));
    }
    for (int bi = 1; bi <= kBattles; ++bi) {
        const TBattleRec& b = g.BattleTable[bi];
        if (b.X != 0 && (b.CorpsCount[0] != 0 || b.CorpsCount[1] != 0)) return true;
    }
    return false;
}

bool DetectBattles(Game& g) {
    if (FindBattles(g)) {
        MergeAdjacentBattles(g);
        // Needed because merging moved the units but not the entries. It wipes totals and classes
        // too, so RefreshBattles has to come last.
        FindBattles(g);
    }
    return RefreshBattles(g);
}

}  // namespace korvanne
