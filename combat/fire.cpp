/*
 * Fights one round on the hex of the current battle. Each firing division turns its strength into
 * throws, and its hits go to the battle record under the enemy's index, sorted by the arm that
 * fired. CarrySurplusHits evens these pools out, AllocateHits spreads them as PendingHits, and
 * RebuildPoolsAsLosses adds them up again by the arm that suffered. AutomaticRound runs this chain
 * in that order, then names the winner, writes the reports and has losses and retreats carried
 * out. Strength falls only at that point, so the side that fires second is not weakened by the
 * first.
 */
#include "combat/fire.h"

#include "combat/battle_table.h"
#include "combat/losses.h"
#include "combat/strategy.h"
#include "engine/hex.h"
#include "engine/reports.h"

namespace korvanne {

void SetRoundModifiers(Game& g) {
    if (!InBattle(g)) return;
    TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    if (b.Terrain == kTown) {
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& tw = town(g, t);
            if (tw.X == x && tw.Y == y) {
                // The garrison is added to whatever bonus the record already holds.
                b.TownBonus = Saturate16(static_cast<long>(b.TownBonus) + tw.Garrison);
                break;
            }
        }
    }
    b.RiverSide = static_cast<u16>(RiverSideAt(g, x, y));
    const long c1 = b.Cavalry[0], c2 = b.Cavalry[1];
    int level = 0, superior = 0;
    // Each test overrides the one before, so the highest ratio met counts: 30 against 10 passes
    // two to one and three to one but not four to one, giving level 3. With 15 against 10 no test
    // passes, and neither a level nor a superior side is recorded.
    auto grade = [&](long strong, long weak, int s) {
        if (2 * weak <= strong) level = 2;
        if (3 * weak <= strong) level = 3;
        if (4 * weak <= strong) level = 4;
        // A side facing no cavalry at all holds the lowest level only.
        if (weak == 0) level = 2;
        if (level) superior = s;
    };
    if (c2 < c1) grade(c1, c2, kFrance);
    if (c1 < c2) grade(c2, c1, kPrussia);
    b.CavalrySuperiority = static_cast<u16>(level);
    b.SuperiorSide = static_cast<u16>(superior);
}

namespace {

// From 100 the three levels give 125, 133 and 150.
long Superiority(long p, int level) {
    switch (level) {
        case 2: return p + p / 4;
        case 3: return p + p / 3;
        case 4: return p * 3 / 2;
        default: return p;
    }
}

// Each of the first nine steps of n takes off a tenth, so an n of 3 leaves 70 percent; from 10 on
// a tenth remains rather than nothing.
long Supply(long p, int n) {
    if (n >= 1 && n <= 9) return (10 - n) * p / 10;
    if (n >= 10) return p / 10;
    return p;
}

}  // namespace

// Works on a percentage that starts at 100 and passes through the factors one after another.
// Integer divisions drop fractions, and some steps subtract or cap, so moving a step changes the
// result. It needs a current battle, because terrain, strategies and modifiers come from the
// battle record.
int ComputeFireValue(Game& g, int d, int& pct) {
    const TDivisionRec& r = division(g, d);
    const TBattleRec& b = CurrentBattleRec(g);
    const int own = r.Side, enemy = EnemyOf(own);
    const int terrain = b.Terrain;
    long p = 100;
    switch (r.Arm) {
        case kInfantry:
            if (b.SuperiorSide == enemy) p = Superiority(p, b.CavalrySuperiority);
            p = Supply(p, r.OutOfSupply);
            break;
        case kCavalry: {
            int f = 100;
            switch (terrain) {
                case kBroken: f = 125; break;
                case kWoods: f = 70; break;
                case kMarsh: f = 60; break;
                case kRough: f = 60; break;
                case kTown: f = 80; break;
                default: break;
            }
            p = p * f / 100;
            break;
        }
        case kArtillery: {
            int f = 100;
            switch (terrain) {
                case kClear: f = 120; break;
                case kBroken: f = 90; break;
                case kWoods: f = 80; break;
                case kMarsh: f = 75; break;
                case kRough: f = 70; break;
                case kTown: f = 110; break;
                default: break;
            }
            p = p * f / 100;
            if (b.SuperiorSide == own) p = Superiority(p, b.CavalrySuperiority);
            p = Supply(p, r.OutOfSupply);
            break;
        }
        default: break;
    }
    switch (r.Quality) {
        case 1: p = p * 90 / 100; break;
        case 2: break;
        case 3: p = p * 125 / 100; break;
        case 4: p = p * 135 / 100; break;
        default: break;   // Raw troops fire without the drill that slows the Regulars
    }
    // In a charge cavalry gets a flat fifth more in place of the readiness factor, so readiness 0
    // charges as hard as readiness 2.
    if (r.Arm == kCavalry && b.BattleType == kCavalryCharge) {
        p = p * 120 / 100;
    } else {
        switch (r.Readiness) {
            case 0: p = p * 75 / 100; break;
            case 2: p = p * 110 / 100; break;
            default: break;
        }
    }
    const int k = r.Corps;
    if (IsCorps(k)) {
        const TCorpsRec& c = corps(g, k);
        long l = c.CombatRating;
        const int cs = IsSide(c.Side) ? c.Side : own;
        if (b.Strategy[SideIdx(cs)] == kHolding) l += Random(g, 2) + 1;
        if (l > 10) l = 10;
        // Rating 5 is neutral at 50/50; 1 gives 60 percent and 10 gives 150. A rating below 1
        // skips the step.
        if (l >= 1) p = p * (25 + 5 * l) / 50;
    }
    const long fatigue = 5L * r.Fatigue;
    // Fatigue takes off points, not a share: at 12 it costs 60. If that would use up the whole
    // percentage, 10 is kept.
    p = fatigue < p ? p - fatigue : 10;
    if (b.RiverSide == own && r.CrossedRiver) p /= 2;
    if (b.BattleType != kCavalryCharge) {
        // In mode 1 the attacker keeps a third and the other side half, with 100 as the ceiling.
        // The headquarters and Crack bonuses come later and can lift the value above it again.
        if (b.FireMode == 1) {
            p = b.Attacker == own ? p / 3 : p / 2;
            if (p > 100) p = 100;
        }
        const int a = r.Army;
        if (own == kFrance && IsArmy(a)) {
            const TArmyRec& hq = army(g, a);
            if (HexDistance(r.X, r.Y, hq.X, hq.Y) <= 2) p = p * 4 / 3;
        }
        // The bonus compounds for each Crack division of the side on the hex, the firing one
        // included: two of them turn 100 into 125 and then 156.
        for (int e = 1; e <= kDivisions; ++e) {
            const TDivisionRec& o = division(g, e);
            if (o.Active && o.Side == own && o.Quality == kQualityCrack && o.X == r.X && o.Y == r.Y)
                p = p * 5 / 4;
        }
    }
    // Only whether the bonus is zero matters here, not its size. Unlike the block above, this step
    // also applies to a charge.
    if (b.TownBonus != 0) p = b.Attacker == own ? p / 3 : p * 2;
    if (IsCorps(k) && corps(g, k).AvgMorale == 0) p /= 2;
    const long strength = r.Strength;
    long throws = strength * p / 100;
    // A division of strength 12 at 250 percent would get 30 throws and is held to 24; at 5 percent
    // it would get none and still throws once. pct keeps the uncapped percentage.
    if (throws > 2 * strength) throws = 2 * strength;
    if (throws < 1) throws = 1;
    pct = static_cast<int>(p);
    return static_cast<int>(throws);
}

int ToHitNumber(const Game& g, int d) {
    switch (division(g, d).Arm) {
        case kCavalry: return 8;
        case kArtillery: return 7;
        default: return 9;
    }
}

int RollHitDice(Game& g, int throws, int toHit) {
    int hits = 0;
    for (int i = 0; i < throws; ++i) {
        int roll = static_cast<int>(Random(g, 6));
        roll += static_cast<int>(Random(g, 6)) + 2;
        // Three above the needed number counts double: for infantry 9 to 11 is one hit and 12 is
        // two.
        if (roll >= toHit + 3)
            hits += 2;
        else if (roll >= toHit)
            hits += 1;
    }
    return hits;
}

void AddHitsToPool(Game& g, int firingSide, int hits, int d) {
    TBattleRec& b = CurrentBattleRec(g);
    const int t = SideIdx(firingSide == kFrance ? kPrussia : kFrance);
    switch (division(g, d).Arm) {
        case kInfantry: b.InfantryHits[t] = Saturate16(static_cast<long>(b.InfantryHits[t]) + hits); break;
        case kCavalry: b.CavalryHits[t] = Saturate16(static_cast<long>(b.CavalryHits[t]) + hits); break;
        case kArtillery: b.ArtilleryHits[t] = Saturate16(static_cast<long>(b.ArtilleryHits[t]) + hits); break;
        default: break;
    }
}

void AddFatigue(Game& g, int d, int m) {
    TDivisionRec& r = division(g, d);
    // The draw is 0 or 1 in mode 1 and 0 to 3 in mode 2. Cavalry tires by one more, and 12 is the
    // ceiling.
    long f = static_cast<long>(r.Fatigue) + Random(g, static_cast<u32>(2 * m));
    if (r.Arm == kCavalry && r.Fatigue < 12) ++f;
    r.Fatigue = static_cast<u16>(std::min<long>(f, 12));
}

void CarrySurplusHits(Game& g, int firingSide) {
    TBattleRec& b = CurrentBattleRec(g);
    const int t = SideIdx(EnemyOf(firingSide));
    // Cavalry and artillery spill into infantry first, and infantry spills back into cavalry last.
    // With 20 infantry and 5 cavalry, pools of 18 and 9 become 22 and 5, then 20 and 7. The
    // cavalry pool may therefore end above the cavalry present; the second loop of AllocateHits
    // offers such hits to the other arms.
    if (b.Cavalry[t] < b.CavalryHits[t]) {
        b.InfantryHits[t] = Saturate16(static_cast<long>(b.InfantryHits[t]) + b.CavalryHits[t] - b.Cavalry[t]);
        b.CavalryHits[t] = b.Cavalry[t];
    }
    if (b.Artillery[t] < b.ArtilleryHits[t]) {
        b.InfantryHits[t] =
            Saturate16(static_cast<long>(b.InfantryHits[t]) + b.ArtilleryHits[t] - b.Artillery[t]);
        b.ArtilleryHits[t] = b.Artillery[t];
    }
    if (b.Infantry[t] < b.InfantryHits[t]) {
        b.CavalryHits[t] = Saturate16(static_cast<long>(b.CavalryHits[t]) + b.InfantryHits[t] - b.Infantry[t]);
        b.InfantryHits[t] = b.Infantry[t];
    }
}

namespace {

enum class Pool { Artillery, Cavalry, Infantry };

// Goes round the divisions of side t in passes, giving each at most one hit per pass, until the
// pool is empty or eleven passes in a row place nothing. That limit ends the loop when the
// eligible divisions are full or there are none. Hits not placed go back to the pool for a later
// call.
void HandOut(Game& g, Pool pool, int t, int armWanted, u32 range, int factor, int crackFactor) {
    TBattleRec& b = CurrentBattleRec(g);
    const int i = SideIdx(t);
    const int x = b.X, y = b.Y;
    u16 left = pool == Pool::Artillery ? b.ArtilleryHits[i]
               : pool == Pool::Cavalry ? b.CavalryHits[i]
                                       : b.InfantryHits[i];
    int idlePasses = 0;
    while (left > 0 && idlePasses < 11) {
        bool placed = false;
        for (int d = 1; d <= kDivisions && left > 0; ++d) {
            TDivisionRec& r = division(g, d);
            if (!ActiveOnHex(r, x, y) || r.Side != t) continue;
            if (armWanted != 0 && r.Arm != armWanted) continue;
            if (r.Strength == 0 || r.PendingHits >= r.Strength) continue;
            const long base = static_cast<long>(r.Strength) + r.Fatigue;
            const int f = r.Quality == kQualityCrack ? crackFactor : factor;
            const long w = std::min<long>(base * f, 65535);
            // Large and tired divisions draw more hits. With strength 8, fatigue 2, factor 2 and
            // range 25, w is 20 and 21 of the 25 draws place a hit; a w of 24 or more makes it
            // certain.
            if (static_cast<long>(Random(g, range)) <= w) {
                r.PendingHits = static_cast<u16>(r.PendingHits + 1);
                --left;
                placed = true;
            }
        }
        idlePasses = placed ? 0 : idlePasses + 1;
    }
    switch (pool) {
        case Pool::Artillery: b.ArtilleryHits[i] = left; break;
        case Pool::Cavalry: b.CavalryHits[i] = left; break;
        case Pool::Infantry: b.InfantryHits[i] = left; break;
    }
}

}  // namespace

void AllocateHits(Game& g) {
    TBattleRec& b = CurrentBattleRec(g);
    // Cavalry and infantry hits first go to their own arm, artillery hits to any; the second loop
    // then offers leftovers to any arm.
    for (int t = kFrance; t <= kPrussia; ++t) {
        HandOut(g, Pool::Artillery, t, 0, 100, 10, 10);
        HandOut(g, Pool::Cavalry, t, kCavalry, 25, 10, 20);
        HandOut(g, Pool::Infantry, t, kInfantry, 25, 2, 4);
    }
    for (int t = kFrance; t <= kPrussia; ++t) {
        // Leftover infantry hits get this second chance only against the withdrawing side.
        if (b.WithdrawingSide == t) HandOut(g, Pool::Infantry, t, 0, 25, 2, 2);
        HandOut(g, Pool::Cavalry, t, 0, 25, 2, 2);
        HandOut(g, Pool::Artillery, t, 0, 25, 2, 2);
    }
}

// Needs PendingHits as AllocateHits leaves them, so it must run before ApplyLosses, which clears
// them. SideLosses and the reports rely on the fields as they stand after this step.
void RebuildPoolsAsLosses(Game& g) {
    TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!ActiveOnHex(r, x, y) || !IsSide(r.Side) || r.PendingHits == 0) continue;
        const int i = SideIdx(r.Side);
        const long h = r.PendingHits;
        switch (r.Arm) {
            case kCavalry: b.CavalryHits[i] = Saturate16(b.CavalryHits[i] + h); break;
            case kInfantry: b.InfantryHits[i] = Saturate16(b.InfantryHits[i] + h); break;
            case kArtillery: b.ArtilleryHits[i] = Saturate16(b.ArtilleryHits[i] + h); break;
            default: break;
        }
    }
}

int SideLosses(const TBattleRec& b, int s) {
    const int i = SideIdx(s);
    return b.InfantryHits[i] + b.CavalryHits[i] + b.ArtilleryHits[i];
}

void DecideRoundWinner(Game& g) {
    TBattleRec& b = CurrentBattleRec(g);
    const int l1 = SideLosses(b, kFrance), l2 = SideLosses(b, kPrussia);
    // Winning takes losses under half the enemy's: 3 against 7 wins, 4 against 8 does not, and
    // equal losses leave 0.
    b.RoundWinner = 2 * l1 < l2 ? kFrance : 2 * l2 < l1 ? kPrussia : 0;
    if (b.RoundWinner) {
        const int i = SideIdx(b.RoundWinner);
        g.tail().BattleVictories[i] = Saturate16(g.tail().BattleVictories[i] + 1L);
    }
}

bool SideGetsBattleReports(const Game& g, int s) {
    return IsSide(s) && side(g, s).FogLevel == kFogFull && side(g, s).Human != 0;
}

// The figures of both sides are the totals in the battle record, not the share of corps k, so the
// loss fields must already be rebuilt by arm.
void FillBattleReport(Game& g, int report, int k, int s) {
    TBattleReportRec& r = battleReport(g, report);
    const TCorpsRec& c = corps(g, k);
    const TBattleRec& b = CurrentBattleRec(g);
    const int o = SideIdx(s), e = SideIdx(EnemyOf(s));
    StartCourier(g, r, c.Army, c.Side, c.X, c.Y);
    r.Corps = static_cast<u16>(k);
    r.BattleX = b.X;
    r.BattleY = b.Y;
    r.CavalryAction = 0;
    r.Skirmish = 0;
    const bool won = b.RoundWinner == s;
    r.FellBack = won ? 0 : 1;
    r.ForcedBack = won ? 1 : 0;
    r.Supported = BattleCorpsCount(b, s) >= 2 ? 1 : 0;
    r.OwnStrength[0] = b.Infantry[o];
    r.OwnStrength[1] = b.Cavalry[o];
    r.OwnStrength[2] = b.Artillery[o];
    r.OwnLosses[0] = b.InfantryHits[o];
    r.OwnLosses[1] = b.CavalryHits[o];
    r.OwnLosses[2] = b.ArtilleryHits[o];
    r.EnemyStrength[0] = b.Infantry[e];
    r.EnemyStrength[1] = b.Cavalry[e];
    r.EnemyStrength[2] = b.Artillery[e];
    r.EnemyLosses[0] = b.InfantryHits[e];
    r.EnemyLosses[1] = b.CavalryHits[e];
    r.EnemyLosses[2] = b.ArtilleryHits[e];
}

void WriteRoundBattleReports(Game& g) {
    const TBattleRec& b = CurrentBattleRec(g);
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (!SideGetsBattleReports(g, s)) continue;
        const int n = BattleCorpsCount(b, s);
        for (int i = 0; i < n; ++i) {
            const int k = BattleCorps(b, s, i);
            if (!IsCorps(k) || !corps(g, k).Active || corps(g, k).Side != s) continue;
            const int slot = FindFreeBattleReport(g);
            if (slot == 0) continue;
            FillBattleReport(g, slot, k, s);
        }
    }
}

namespace {

void FireQuietly(Game& g, int d) {
    int pct = 0;
    const int throws = ComputeFireValue(g, d, pct);
    const int hits = RollHitDice(g, throws, ToHitNumber(g, d));
    AddHitsToPool(g, division(g, d).Side, hits, d);
    // Fatigue is added after the throws, so a division's fire is not hampered by what it earns in
    // the same round.
    AddFatigue(g, d, CurrentBattleRec(g).FireMode);
}

}  // namespace

void RollReadiness(Game& g, int x, int y, int battleType, ReadinessGain rule) {
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& r = division(g, d);
        if (!ActiveOnHex(r, x, y)) continue;
        int roll = static_cast<int>(Random(g, 10));
        if (battleType == kPitchedBattle) roll = static_cast<int>(Random(g, 7)) + 3;
        const int k = r.Corps;
        const int rating = IsCorps(k) ? corps(g, k).CombatRating : 0;
        int gain = 0;
        if (rule == ReadinessGain::kPanelRound) gain = roll <= rating ? 2 : 1;
        else gain = roll <= rating ? (roll <= rating / 2 ? 2 : 1) : 0;
        r.Readiness = static_cast<u8>(std::min(r.Readiness + gain, 2));
    }
}

void AutomaticRound(Game& g) {
    if (!InBattle(g)) return;
    ResolveStrategies(g);
    TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    if (b.BattleType == kWithdrawal && b.WithdrawingSide == 0) {
        // Cleared before the retreats, because a retreat that is cut off leads to AddCorpsHits,
        // which lightens the hits of the side named here.
        b.RoundWinner = 0;
        for (int s = kFrance; s <= kPrussia; ++s)
            if (b.Strategy[SideIdx(s)] == kWithdrawal) OweRetreatOnHex(g, s);
        // Both sides draw off: the retreat hexes they owe are walked now.
        PostBattleRetreats(g);
        return;
    }
    b.StrategyState = 3;
    SumBattleStrengths(g, g.vars.CurrentBattle);
    const int mode = b.FireMode;
    if (mode == 1) {
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            if (!ActiveOnHex(r, x, y) || r.Arm != kCavalry || !IsSide(r.Side)) continue;
            if (r.Strength == 0 || r.Morale == 0 || r.Side == b.WithdrawingSide) continue;
            FireQuietly(g, d);
        }
        CarrySurplusHits(g, kFrance);
        CarrySurplusHits(g, kPrussia);
    } else if (mode == 2) {
        // Full fire: the divisions of each side that stand on the battle hex.
        for (int s = kFrance; s <= kPrussia; ++s) {
            for (int d = 1; d <= kDivisions; ++d) {
                const TDivisionRec& r = division(g, d);
                if (!ActiveOnHex(r, x, y) || r.Side != s || r.Strength == 0 || r.Morale == 0) continue;
                FireQuietly(g, d);
            }
            CarrySurplusHits(g, s);
        }
    }
    if (mode != 0) {
        AllocateHits(g);
        RebuildPoolsAsLosses(g);
    } else if (IsSide(b.WithdrawingSide)) {
        OweRetreatOnHex(g, b.WithdrawingSide);
    }
    const int type = b.BattleType;
    if (type >= kHolding && type <= kCavalryCharge) {
        // The round fought without the panel has its own readiness rule.
        RollReadiness(g, x, y, type, ReadinessGain::kQuietRound);
    }
    // The winner must be known before ApplyLosses, whose morale tests read it. The losses in turn
    // come before the retreats, which depend on emptied divisions and on the hexes that broken
    // ones owe.
    DecideRoundWinner(g);
    WriteRoundBattleReports(g);
    ApplyLosses(g);
    PostBattleRetreats(g);
}

}  // namespace korvanne
