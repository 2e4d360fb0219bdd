/*
 * Works through the battle table one battle at a time, driven by the battle ticker.
 * CombatPhaseStep switches the ticker off, moves to the next entry and settles it by its class:
 * pitched battle, cavalry encounter, withdrawal or skirmish. The ticker comes on again once the
 * battle is done, straight away or after the player's click, and the next tick takes the next
 * battle. CurrentBattle keeps the place between ticks; once it passes the last entry,
 * BattleTickerTimer calls the period's continuation.
 */
#include "combat/combat_phase.h"

#include "combat/battle_panel.h"
#include "combat/cavalry.h"
#include "combat/losses.h"
#include "engine/phase.h"
#include "engine/reports.h"
#include "engine/stacks.h"
#include "engine/valid.h"

namespace korvanne {

namespace {

bool SideOnHex(Game& g, int s, int x, int y) {
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (ActiveOnHex(r, x, y) && r.Side == s) return true;
    }
    return false;
}

void ScrollUnlessFullFog(Game& g, int x, int y) {
    if (LocalFogLevel(g) != kFogFull) ScrollTo(g, x, y);
}

// The corps come from the battle entry's lists, not from the divisions on the hex. Skirmish calls
// this before its first loss or retreat, so each courier starts from where the corps stood at that
// moment.
void PursuitReports(Game& g, int pursued) {
    const TBattleRec& b = CurrentBattleRec(g);
    for (int s = kFrance; s <= kPrussia; ++s) {
        // Only a side a person plays reads its reports; the computer's would
        // never be released.
        if (!IsSide(s) || side(g, s).FogLevel != kFogFull || !side(g, s).Human) continue;
        const int n = BattleCorpsCount(b, s);
        for (int j = 0; j < n; ++j) {
            const int k = BattleCorps(b, s, j);
            if (!IsCorps(k)) continue;
            const int slot = FindFreeBattleReport(g);
            // With no free slot this corps goes unreported and the skirmish carries on.
            if (slot == 0) continue;
            TBattleReportRec& r = battleReport(g, slot);
            const TCorpsRec& c = corps(g, k);
            StartCourier(g, r, c.Army, c.Side, c.X, c.Y);
            r.Corps = static_cast<u16>(k);
            r.BattleX = b.X;
            r.BattleY = b.Y;
            r.CavalryAction = 0;
            r.Skirmish = 1;
            r.FellBack = s == pursued ? 1 : 0;
            r.ForcedBack = 0;
            r.Supported = 0;
        }
    }
}

// Random(g, 6) gives 0..5, so adding 2 yields the usual 2..12 of two dice.
int TwoDice(Game& g) {
    int roll = static_cast<int>(Random(g, 6));
    roll += static_cast<int>(Random(g, 6)) + 2;
    return roll;
}

}  // namespace

// True when the side had a division on the hex, even if none of them got away; false lets
// CombatPhaseStep go on to the next battle within the same call.
bool ImmediateWithdrawal(Game& g, int s) {
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    bool any = false;
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& r = division(g, d);
        if (!ActiveOnHex(r, x, y) || r.Side != s) continue;
        any = true;
        r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, 1);
        RetreatDivision(g, d);
        if (r.Active && !OnHex(r, x, y) && LocalFogLevel(g) < kFogFull)
            // The name is cut, never the sentence: a long name still reads
            // as "... is withdrawing." (the same for the messages below).
            ShowMessage(g, Cut(r.Name.Str(), 15) + " is withdrawing.");
        if (r.Active && IsNetworkGame(g) && PeerFogLevel(g) < kFogFull)
            g.peer->SendDivisionWithdrawing(d);
    }
    return any;
}

bool Skirmish(Game& g, int pursued) {
    const TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    // Without a battle marker on the hex the skirmish is at most announced, with no losses and no
    // retreat; false sends CombatPhaseStep on to the next battle.
    if (!cell(g, x, y).BattleMarker) {
        if (LocalFogLevel(g) != kFogFull && g.frontend)
            g.frontend->ShowSkirmishAnnouncement("Skirmish at " + IntText(x) + "," + IntText(y));
        return false;
    }
    if (!SideOnHex(g, pursued, x, y)) return false;
    PursuitReports(g, pursued);
    const int pursuer = EnemyOf(pursued);
    for (int d = 1; d <= kDivisions; ++d) {
        TDivisionRec& r = division(g, d);
        if (!ActiveOnHex(r, x, y) || r.Side != pursued) continue;
        // More than three times the cavalry makes the pursuit harsher: 4 against 1 gives 2, 3
        // against 1 gives 0, and any cavalry against none gives 2.
        const int m = b.Cavalry[SideIdx(pursuer)] > 3 * b.Cavalry[SideIdx(pursued)] ? 2 : 0;
        long lost = 0;
        // Copied before the loop, since r.Wounded shrinks inside it and some of the wounded would
        // otherwise get no roll. A point is lost on 3 or less (3 throws in 36), or on 5 or less
        // (10 in 36) when m is 2.
        const int wounded = r.Wounded;
        for (int i = 0; i < wounded; ++i) {
            if (TwoDice(g) <= m + 3) {
                if (r.Wounded > 0) r.Wounded = static_cast<u16>(r.Wounded - 1);
                ++lost;
                MoraleTest(g, d);
            }
        }
        const int stragglers = r.Stragglers;
        for (int i = 0; i < stragglers; ++i) {
            if (TwoDice(g) <= m + 2) {
                if (r.Stragglers > 0) r.Stragglers = static_cast<u16>(r.Stragglers - 1);
                ++lost;
                MoraleTest(g, d);
            }
        }
        // These rolls add fatigue and take no strength: one for each point, tiring on 4 or less (6
        // throws in 36), or on 6 or less (15 in 36) when m is 2.
        const int points = r.Strength;
        for (int i = 0; i < points; ++i)
            if (TwoDice(g) <= m + 4) r.Fatigue = Saturate16(r.Fatigue + 1L);
        // Adds 1 or 2 to the retreat owed, where an immediate withdrawal adds 1.
        r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, static_cast<i32>(Random(g, 2)) + 1);
        RetreatDivision(g, d);
        if (r.Active && !OnHex(r, x, y) && LocalFogLevel(g) < kFogFull) {
            std::string text = Cut(r.Name.Str(), 15) + " forced to withdraw from " + IntText(x) + "," + IntText(y);
            if (lost) text += ". Losses " + IntText(lost);
            ShowMessage(g, text);
        }
        // A division the retreat has just removed is not withdrawing anywhere.
        if (r.Active && IsNetworkGame(g)) g.peer->SendDivisionWithdrawing(d);
    }
    return true;
}

CombatStep CombatPhaseStep(Game& g) {
    BattleTickerOn(g, false);
    RepaintAndProcess(g);
    // Moves past the battle settled last time; the limit lets the count reach kBattles + 1, which
    // the loop below takes as finished.
    if (g.vars.CurrentBattle <= kBattles) ++g.vars.CurrentBattle;
    if (g.vars.Phase != kPhaseCombat) return CombatStep::NotInCombat;
    SetMessageText(g, "");
    ShowRunningPhase(g, kRunningBattle);
    bool handled = false, needsPlayer = false, goesOn = false;
    // Ends with the first battle that is handled; empty entries and battles that came to nothing
    // are passed over within the same call.
    while (g.vars.CurrentBattle <= kBattles && !handled) {
        const TBattleRec& b = CurrentBattleRec(g);
        const int x = b.X, y = b.Y;
        if (x == 0 || y == 0 || !InGrid(x, y)) {
            ++g.vars.CurrentBattle;
            continue;
        }
        // With no local side (both sides run by the computer) France is
        // side A and Prussia side B, and the computer chooses for both.
        const int local = g.vars.LocalSide;
        g.vars.BattleSideA = static_cast<u16>(IsSide(local) ? local : kFrance);
        g.vars.BattleSideB = static_cast<u16>(EnemyOf(g.vars.BattleSideA));
        switch (b.Class) {
            case kClassPitched:
                if (IsNetworkGame(g)) g.peer->SendBattleLocation(x, y);
                ScrollTo(g, x, y);
                RepaintAndProcess(g);
                SetBottomPanel(g, BottomPanelMode::Division);
                needsPlayer = CallBtlOrderUnitDisplay(g);
                handled = true;
                break;
            case kClassCavalryBothScreen:
                ScrollUnlessFullFog(g, x, y);
                // With both sides screening neither gains an edge, so kind 2 is used, just as when
                // neither screens.
                needsPlayer = CavalryBattle(g, 2, 0);
                handled = true;
                break;
            case kClassCavalryFranceScreens:
                ScrollUnlessFullFog(g, x, y);
                needsPlayer = CavalryBattle(g, 1, kFrance);
                handled = true;
                break;
            case kClassCavalryPrussiaScreens:
                ScrollUnlessFullFog(g, x, y);
                needsPlayer = CavalryBattle(g, 1, kPrussia);
                handled = true;
                break;
            case kClassCavalryNoneScreen:
                ScrollTo(g, x, y);
                needsPlayer = CavalryBattle(g, 2, 0);
                handled = true;
                break;
            case kClassPrussiaOutnumbered:
            case kClassFranceOutnumbered:
                ScrollUnlessFullFog(g, x, y);
                handled = ImmediateWithdrawal(g, b.Class == kClassPrussiaOutnumbered ? kPrussia : kFrance);
                goesOn = handled;
                break;
            case kClassSkirmishPrussia:
            case kClassSkirmishFrance:
                ScrollUnlessFullFog(g, x, y);
                handled = Skirmish(g, b.Class == kClassSkirmishPrussia ? kPrussia : kFrance);
                goesOn = handled;
                break;
            default:
                break;
        }
        RepaintAndProcess(g);
        if (!handled) ++g.vars.CurrentBattle;
    }
    if (!handled) {
        ShowRunningPhase(g, kRunningCombatOver);
        UpdateHexStrengths(g);
        return CombatStep::PhaseOver;
    }
    // Withdrawals and skirmishes do not switch the ticker on themselves; pitched battles and
    // cavalry encounters see to it on their own, so they leave goesOn false.
    if (goesOn) BattleTickerOn(g, true);
    return needsPlayer ? CombatStep::NeedsPlayer : CombatStep::Settled;
}

void BattleTickerTimer(Game& g) {
    if (CombatPhaseStep(g) == CombatStep::PhaseOver && g.hooks.PeriodContinuation)
        g.hooks.PeriodContinuation(g);
}

}  // namespace korvanne
