/*
 * Weighs a battle for one side, picks that side's strategy, and later turns both sides' strategies
 * into a battle type. The measuring functions scan the division table and change nothing;
 * ChooseComputerStrategy compares their results and writes the side's entry in the battle record.
 * ResolveStrategies needs both entries and the initiative values in place first, since it adds its
 * rolls to them. The winner's strategy then sets the battle type, the fire mode and who owes a
 * retreat.
 */
#include "combat/strategy.h"

#include "engine/hex.h"
#include "engine/valid.h"

namespace korvanne {

namespace {

// Every active division on the hex, in index order; read-only when the
// game is.
template <typename G, typename F>
void ForDivisionsOnHex(G& g, int x, int y, F f) {
    // Divisions are numbered from 1, so the bound is inclusive.
    for (int d = 1; d <= kDivisions; ++d) {
        auto& r = division(g, d);
        if (ActiveOnHex(r, x, y)) f(d, r);
    }
}

}  // namespace

// Morale plays no part here, so a division with morale 1 or less still counts, though the reserve
// and surrounding sums leave it out.
int OwnStrengthAtBattle(const Game& g, int bi, int s) {
    const TBattleRec& b = battle(g, bi);
    int sum = 0;
    ForDivisionsOnHex(g, b.X, b.Y, [&](int, const TDivisionRec& r) {
        if (r.Side == s) sum += r.Strength;
    });
    return sum;
}

int EnemyStrengthAtBattle(const Game& g, int bi, int s) { return OwnStrengthAtBattle(g, bi, EnemyOf(s)); }

// Average of morale plus quality less fatigue, plus 1, so that 0 is kept for no divisions or a
// negative total. Two divisions worth 45 and 33 give 78 / 2 + 1 = 40.
int OwnBattleCondition(const Game& g, int bi, int s) {
    const TBattleRec& b = battle(g, bi);
    long sum = 0;
    int count = 0;
    ForDivisionsOnHex(g, b.X, b.Y, [&](int, const TDivisionRec& r) {
        if (r.Side != s) return;
        sum += static_cast<long>(r.Morale) + r.Quality - static_cast<long>(r.Fatigue);
        ++count;
    });
    if (count == 0 || sum < 0) return 0;
    return static_cast<int>(sum / count + 1);
}

// Unlike the own side's measure, this skips morale of 1 or less and takes fatigue from the running
// total, never below zero, so index order matters. Morale plus quality 12 with fatigue 30 leaves
// 0; a second division with 55 and 15 makes 40, and the result is 40 / 2 + 1 = 21.
int EnemyBattleCondition(const Game& g, int bi, int s) {
    const TBattleRec& b = battle(g, bi);
    const int e = EnemyOf(s);
    long sum = 0;
    int count = 0;
    ForDivisionsOnHex(g, b.X, b.Y, [&](int, const TDivisionRec& r) {
        if (r.Side != e || r.Morale <= 1) return;
        sum += r.Morale + r.Quality;
        const long f = r.Fatigue;
        sum = f >= sum ? 0 : sum - f;
        ++count;
    });
    if (count == 0) return 0;
    return static_cast<int>(sum / count + 1);
}

// The battle hex lies at distance 0, so the divisions fighting there are part of the reserves too.
int OwnReservesNearBattle(const Game& g, int bi, int s) {
    const TBattleRec& b = battle(g, bi);
    int sum = 0;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!r.Active || r.Side != s || r.Morale <= 1) continue;
        if (HexDistance(r.X, r.Y, b.X, b.Y) <= 2) sum += r.Strength;
    }
    return sum;
}

// Sums the six neighbouring hexes and leaves out the battle hex itself.
int EnemyStrengthAroundBattle(const Game& g, int bi, int s) {
    const TBattleRec& b = battle(g, bi);
    const int e = EnemyOf(s);
    int sum = 0;
    for (int dir = 1; dir <= 6; ++dir) {
        const auto [x, y] = StepHex(g, {b.X, b.Y}, dir);
        ForDivisionsOnHex(g, x, y, [&](int, const TDivisionRec& r) {
            if (r.Side == e && r.Morale > 1) sum += r.Strength;
        });
    }
    return sum;
}

// Weighed by strength, not by number of divisions; a tie or an empty hex answers false.
bool EnemyMostlyOutOfSupply(const Game& g, int bi, int s) {
    const TBattleRec& b = battle(g, bi);
    const int e = EnemyOf(s);
    long out = 0, in = 0;
    ForDivisionsOnHex(g, b.X, b.Y, [&](int, const TDivisionRec& r) {
        if (r.Side != e) return;
        (r.OutOfSupply != 0 ? out : in) += r.Strength;
    });
    return out > in;
}

// Counts divisions whatever their strength. A tie, or no division at all, gives 1, which makes
// ChooseComputerStrategy withdraw.
int BattlePostureMajority(const Game& g, int bi, int s) {
    const TBattleRec& b = battle(g, bi);
    int forward = 0, back = 0;
    ForDivisionsOnHex(g, b.X, b.Y, [&](int, const TDivisionRec& r) {
        if (r.Side != s) return;
        (r.Posture >= kPostureDefend ? forward : back) += 1;
    });
    return forward > back ? 2 : 1;
}

void ChooseComputerStrategy(Game& g, int s) {
    if (!IsSide(s) || !InBattle(g)) return;
    const int bi = g.vars.CurrentBattle;
    TBattleRec& b = battle(g, bi);
    // Without a usable hex the strategy stays as it was, and the map is not read outside its grid.
    if (b.X == 0 || b.Y == 0 || !InGrid(b.X, b.Y)) return;
    const int i = SideIdx(s);
    const int O = OwnStrengthAtBattle(g, bi, s);
    const int E = EnemyStrengthAtBattle(g, bi, s);
    const int OC = OwnBattleCondition(g, bi, s);
    const int EC = EnemyBattleCondition(g, bi, s);
    const int R = OwnReservesNearBattle(g, bi, s);
    const int T = EnemyStrengthAroundBattle(g, bi, s);
    const int L = 4 - static_cast<int>(g.header().Period);
    const bool attacker = b.Attacker == s;
    const bool ownHex = cell(g, b.X, b.Y).Control == s;
    int st = kNoStrategy;
    if (BattlePostureMajority(g, bi, s) == 1) {
        st = kWithdrawal;
    } else {
        if (ownHex) {
            st = kPitchedBattle;
            if (2 * O < E && T < R) st = kPinning;
            if (!attacker && st == kPinning) st = kHolding;
            if (2 * O < E) st = kWithdrawal;
            // A pitched battle needs readiness; at zero the side only pins.
            if (st == kPitchedBattle && b.Readiness[i] == 0) st = kPinning;
        } else {
            st = kPitchedBattle;
            if (2 * O < E) st = kWithdrawal;
            // Tested after the plain strength rule, so reserves larger than the enemy around the
            // hex turn a withdrawal into pinning.
            if (2 * O < E && T < R) st = kPinning;
            if (!attacker && st == kPinning) st = kHolding;
            if (st == kPinning && EnemyMostlyOutOfSupply(g, bi, s)) st = kPitchedBattle;
            // The pinning test must come first: in the other order a pitched battle would drop two
            // steps, to pinning and then to withdrawal.
            if (2 * OC < EC) {
                if (st == kPinning) st = kWithdrawal;
                if (st == kPitchedBattle) st = kPinning;
            }
            if (OC == 0) st = kWithdrawal;
            if (L == 1 && st == kPinning) st = kPitchedBattle;
            if (st == kPitchedBattle && b.Readiness[i] == 0) st = kPinning;
            // On a hex it does not control the side pins instead of withdrawing, unless the three
            // to one test below applies. An attacker with O 40, E 100, T 30, R 50, OC 20 and EC 50
            // goes from pinning to withdrawal and back to pinning here.
            if (st == kWithdrawal) st = kPinning;
        }
        if (3 * O <= E) st = kWithdrawal;
        if (st == kWithdrawal) {
            // A road leading on from a neighbouring hex of its own lets the
            // side stand and fight its way back instead.
            for (int dir = 1; dir <= 6; ++dir) {
                const auto [x, y] = StepHex(g, {b.X, b.Y}, dir);
                if (!InGrid(x, y)) continue;
                const TMapCell& c = cell(g, x, y);
                if (c.Control == s && RoadLeaves(g, x, y, dir)) {
                    st = ownHex ? kHolding : kPinning;
                    break;
                }
            }
        }
    }
    // A charge can replace any choice but withdrawal. Cavalry 30 with infantry 10, against
    // infantry 20 and cavalry 15, passes all three tests: 20 < 30, 20 < 25 and 15 < 30.
    const int e = SideIdx(EnemyOf(s));
    if (st != kWithdrawal && 2 * b.Infantry[i] < b.Cavalry[i] && b.Infantry[e] < 25 &&
        b.Cavalry[e] < b.Cavalry[i])
        st = kCavalryCharge;
    b.Strategy[i] = static_cast<u16>(st);
}

void OweRetreatOnHex(Game& g, int s) {
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    ForDivisionsOnHex(g, x, y, [&](int, TDivisionRec& r) {
        if (r.Side == s) r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, 1);
    });
}

void ResolveStrategies(Game& g) {
    if (!InBattle(g)) return;
    TBattleRec& b = CurrentBattleRec(g);
    // D is the side that is not attacking; it also wins equal initiative below.
    const int D = b.Attacker == kFrance ? kPrussia : kFrance;
    const int CD = b.Cavalry[SideIdx(D)];
    // Each roll is its own statement, because two calls within one expression could be made in
    // either order.
    auto R = [&](u32 n) { return static_cast<int>(Random(g, n)); };
    for (int s = kFrance; s <= kPrussia; ++s) {
        const int i = SideIdx(s);
        const int C = b.Cavalry[i], I = b.Infantry[i];
        long init = b.Initiative[i];
        switch (b.Strategy[i]) {
            case kHolding:
                init = 1;
                break;
            case kPinning:
                if (C > I) {
                    init += R(6) + 3;
                    init += R(6);
                } else {
                    init += R(6);
                    init += R(3);
                }
                break;
            case kPitchedBattle:
                // The bonus for cavalry against a defender without any goes
                // with the infantry side's roll; a side strongest in cavalry
                // has its larger roll instead.
                if (C > I) {
                    init += R(6) + 3;
                } else {
                    init += R(3);
                    // For side D itself CD equals C, so this bonus can only go to the attacker.
                    if (C != 0 && CD == 0) init += R(6) + 3;
                }
                break;
            case kCavalryCharge:
                if (C > I) {
                    init += R(6) + 5;
                    init += R(6);
                } else {
                    init += R(6) + 3;
                    if (C != 0 && CD == 0) init += R(6) + 3;
                }
                break;
            case kWithdrawal:
                if (C == 0) {
                    // Integer halving: an initiative of 9 becomes 4.
                    init /= 2;
                } else if (I == 0) {
                    init += R(6) + 12;
                    init += R(6);
                } else if (C > CD && C > I) {
                    init += R(6) + 4;
                    init += R(6);
                } else {
                    init += R(6);
                }
                break;
            default:
                break;
        }
        b.Initiative[i] = Saturate16(init);
    }
    const int i1 = b.Initiative[0], i2 = b.Initiative[1];
    const int winner = i1 > i2 ? kFrance : i2 > i1 ? kPrussia : D;
    // Only the winner's strategy counts: a loser that chose withdrawal owes no retreat hex here
    // unless the winner chose it too.
    b.BattleType = b.Strategy[SideIdx(winner)];
    if (b.BattleType == kWithdrawal) {
        b.WithdrawingSide = 0;
        int withdrawing = 0;
        for (int s = kFrance; s <= kPrussia; ++s) {
            if (b.Strategy[SideIdx(s)] != kWithdrawal) continue;
            b.WithdrawingSide = static_cast<u16>(s);
            ++withdrawing;
            OweRetreatOnHex(g, s);
        }
        // When both sides withdraw, each still owes its hex, but neither is recorded as the
        // withdrawing side.
        if (withdrawing == 2) b.WithdrawingSide = 0;
    }
    switch (b.BattleType) {
        case kPinning:
        case kCavalryCharge: b.FireMode = 1; break;
        case kPitchedBattle: b.FireMode = 2; break;
        default: b.FireMode = 0; break;
    }
}

}  // namespace korvanne
