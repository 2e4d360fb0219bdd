/*
 * Fights an encounter of cavalry against cavalry in one exchange of dice. CavalryBattle sums both
 * sides, rolls all hits before a point is lost, picks the winner, and then applies losses,
 * retreats and reports, so the values shown and sent are those from before the losses. The battle
 * ticker, which CombatPhaseStep switched off, comes back through CloseCavalryBattle: at once, or
 * from "Exit" when the panel stays up.
 */
#include "combat/cavalry.h"

#include "combat/fire.h"
#include "combat/losses.h"
#include "engine/reports.h"
#include "engine/valid.h"

namespace korvanne {

CavalrySide SumCavalrySide(Game& g, int s, int kind, int screeningSide) {
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    long S = 0, q = 0, m = 0, f = 0;
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (!ActiveOnHex(r, x, y) || r.Side != s || r.Arm != kCavalry) continue;
        const long st = r.Strength;
        S += st;
        q += st * r.Quality;
        m += st * r.Morale;
        f += st * r.Fatigue;
    }
    CavalrySide cs;
    cs.strength = static_cast<int>(S);
    if (S != 0) {
        // Whole-number averages weighted by strength: 3 points of quality 4 and 2 points of
        // quality 5 give 22 / 5 = 4. A side without cavalry keeps its zeros.
        cs.quality = static_cast<int>(q / S);
        cs.morale = static_cast<int>(m / S);
        cs.fatigue = static_cast<int>(f / S);
    }
    int sum = cs.quality + cs.morale;
    if (kind == 1 && s == screeningSide) sum += 2;
    // Never below 1, however tired the cavalry is: quality 4, morale 5 and fatigue 3 give 6, or 8
    // with the screening bonus; without the bonus, fatigue 9 already gives 1.
    cs.modifier = cs.fatigue >= sum ? 1 : sum - cs.fatigue;
    return cs;
}

namespace {

void CavalryReports(Game& g) {
    const bool networked = IsNetworkGame(g);
    const int other = g.vars.OtherSide;
    const bool wanted = networked ? IsSide(other) && side(g, other).FogLevel == kFogFull
                                  : LocalFogLevel(g) == kFogFull;
    if (!wanted) return;
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (!SideGetsBattleReports(g, s)) continue;
        int reported[9] = {};
        int count = 0;
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            // The losses have been applied by now, so a corps reports only if it still has an
            // active division on the hex.
            if (!ActiveOnHex(r, x, y) || r.Side != s) continue;
            const int k = r.Corps;
            if (!IsCorps(k) || !corps(g, k).Active || corps(g, k).Side != s) continue;
            bool seen = false;
            for (int i = 0; i < count; ++i)
                if (reported[i] == k) seen = true;
            if (seen) continue;
            // At most nine corps are remembered per side; a tenth reports
            // again for every division of its own on the hex.
            if (count < 9) reported[count++] = k;
            const int br = FindFreeBattleReport(g);
            if (br != 0) {
                FillBattleReport(g, br, k, s);
                battleReport(g, br).CavalryAction = 1;
                battleReport(g, br).Skirmish = 0;
            }
            const int cr = FindFreeCorpsReport(g);
            if (cr != 0) ComposeCorpsReport(g, cr, k, false);
        }
    }
}

// Each visit costs a division one strength point; a straggler uses up one hit, a wounded point
// two. Going round the divisions spreads the hits, and what ten passes cannot place is dropped.
void CavalryLosses(Game& g, int s, int hits, int loser) {
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    for (int pass = 0; pass < 10 && hits > 0; ++pass) {
        bool found = false;
        for (int d = 1; d <= kDivisions && hits > 0; ++d) {
            TDivisionRec& r = division(g, d);
            if (!ActiveOnHex(r, x, y) || r.Side != s || r.Arm != kCavalry || r.Strength == 0) continue;
            found = true;
            if (s == loser) r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, 1);
            // A last single hit must be a straggler, because a wounded point uses up two: of 3
            // hits, a wounded point leaves 1, which then becomes a straggler.
            bool straggler = hits == 1;
            if (!straggler) straggler = Random(g, 100) < 61;
            if (straggler) {
                r.Strength = static_cast<u16>(r.Strength - 1);
                r.Stragglers = Saturate16(r.Stragglers + 1L);
                --hits;
                StragglerCommandTest(g, d);
            } else {
                r.Strength = static_cast<u16>(r.Strength - 1);
                r.Wounded = Saturate16(r.Wounded + 1L);
                hits -= 2;
            }
            // Tests what is owed, not who lost, so a winner's division with an earlier retreat
            // still owed is moved too.
            if (r.RetreatOwed > 0) RetreatDivision(g, d);
        }
        if (!found) break;
    }
}

void CloseCavalryBattle(Game& g) {
    SetBottomPanel(g, BottomPanelMode::None);
    RepaintAndProcess(g);
    BattleTickerOn(g, true);
}

}  // namespace

bool CavalryBattle(Game& g, int kind, int screeningSide) {
    if (!InBattle(g)) return false;
    CavalrySide cs[2] = {SumCavalrySide(g, kFrance, kind, screeningSide),
                         SumCavalrySide(g, kPrussia, kind, screeningSide)};
    for (int s = 0; s < 2; ++s) {
        const int other = 1 - s;
        for (int i = 0; i < cs[s].strength; ++i) {
            // The two draws add up to 0..10, without the 2 that TwoDice in combat_phase.cpp adds;
            // modifier 6 hits on 26 of 36 throws, and 10 or more hits every time. Hits count
            // against the other side.
            int roll = static_cast<int>(Random(g, 6));
            roll += static_cast<int>(Random(g, 6));
            if (roll <= cs[s].modifier) ++cs[other].hitsTaken;
        }
    }
    // A side left without cavalry by the time the encounter comes to be
    // fought: there is nothing to decide, and the Combat Phase goes on.
    if (cs[0].strength == 0 || cs[1].strength == 0) {
        CloseCavalryBattle(g);
        return false;
    }
    // The side that took fewer hits wins; equal hits are settled by an even draw.
    int winner;
    if (cs[0].hitsTaken < cs[1].hitsTaken)
        winner = kFrance;
    else if (cs[1].hitsTaken < cs[0].hitsTaken)
        winner = kPrussia;
    else
        winner = Random(g, 6) < 3 ? kFrance : kPrussia;
    // The values go out with their sides named; the panel shows side A's
    // first, and message 85 carries France's first.
    CavalryBattleValues values;
    for (int i = 0; i < 2; ++i) {
        CavalrySideValues& v = i == 0 ? values.france : values.prussia;
        v = {cs[i].strength, cs[i].hitsTaken, cs[i].quality, cs[i].morale, cs[i].fatigue};
    }
    values.winner = winner;
    if (IsNetworkGame(g) && PeerFogLevel(g) != kFogFull) g.peer->SendCavalryBattle(values);
    const int loser = EnemyOf(winner);
    CavalryLosses(g, kFrance, cs[0].hitsTaken, loser);
    CavalryLosses(g, kPrussia, cs[1].hitsTaken, loser);
    CurrentBattleRec(g).RoundWinner = static_cast<u16>(winner);
    CavalryReports(g);

    const bool panel = LocalFogLevel(g) != kFogFull && g.frontend->HasCavalryBattlePanel();
    if (!panel) {
        CloseCavalryBattle(g);
        return false;
    }
    SetBottomPanel(g, BottomPanelMode::CavalryBattle);
    g.frontend->ShowCavalryBattle(g, values);
    return true;
}

void CavBtlExitBtnClick(Game& g) { CloseCavalryBattle(g); }

}  // namespace korvanne
