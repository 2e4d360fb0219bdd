/*
 * Takes the current battle through one round, either fought at once or played step by step on a
 * panel. CallBtlOrderUnitDisplay settles which, after the computer has chosen for the sides nobody
 * commands. On the panel each click hands over to the next through the "Shown" flags: select,
 * choose a strategy, resolve, then "Continue", which applies losses and retreats and turns the
 * battle ticker on again. The current battle entry is the shared state: commanders, strategies,
 * hits and winner are written there, and the panel copies its labels from it. In a network game
 * the host resolves the round, while the guest's panel only sends a choice and shows what the host
 * reports.
 */
#include "combat/battle_panel.h"

#include "combat/battle_table.h"
#include "combat/fire.h"
#include "combat/losses.h"
#include "combat/strategy.h"
#include "engine/hex.h"
#include "engine/valid.h"

namespace korvanne {

// Starts from the side's own fog level and replaces it with kFogMinimal when one of its active
// armies stands on the battle hex or next to it. Callers read kFogFull as "no commander present",
// so a value that is not a side gives the same answer as an absent commander.
int CommandLevel(const Game& g, int s) {
    if (!IsSide(s)) return kFogFull;
    int level = side(g, s).FogLevel;
    const TBattleRec& b = CurrentBattleRec(g);
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        if (r.Side == s && r.Active && HexDistance(r.X, r.Y, b.X, b.Y) <= 1) level = kFogMinimal;
    }
    return level;
}

// Gives each side without a commander the corps with the most strength on the battle hex. A
// commander already set is kept, so the panel can call this again in mid-battle without changing
// him; a fresh choice needs Commander set to 0 first.
void ChooseBattleCommanders(Game& g) {
    TBattleRec& b = CurrentBattleRec(g);
    const int x = b.X, y = b.Y;
    for (int s = kFrance; s <= kPrussia; ++s) {
        const int i = SideIdx(s);
        if (b.Commander[i] != 0) continue;
        // Stays 0 when no corps of the side qualifies.
        b.Initiative[i] = 0;
        int best = 0;
        long bestStrength = 0;
        const int n = BattleCorpsCount(b, s);
        for (int j = 0; j < n; ++j) {
            // Corps 0 (divisions without a corps) never commands.
            const int k = BattleCorps(b, s, j);
            if (!IsCorps(k) || !corps(g, k).Active || corps(g, k).Side != s) continue;
            long total = 0;
            // Only the corps's active divisions on the battle hex count, so a large corps with one
            // small division here can lose the command to a smaller corps that is here in full.
            for (int d = 1; d <= kDivisions; ++d) {
                const TDivisionRec& r = division(g, d);
                if (ActiveOnHex(r, x, y) && r.Corps == k) total += r.Strength;
            }
            // A tie keeps the corps listed first: with totals of 900, 1200 and 1200 the second one
            // commands. A corps with no strength on the hex cannot beat the starting 0.
            if (total > bestStrength) {
                bestStrength = total;
                best = k;
            }
        }
        if (best != 0) {
            b.Commander[i] = static_cast<u16>(best);
            b.Initiative[i] = corps(g, best).CombatRating;
        }
    }
}

// An unlisted type gives an empty string, which UpdateBattleStrategy takes as a sign to leave the
// type label alone.
std::string StrategyCaption(int type) {
    switch (type) {
        case kWithdrawal: return "Withdrawal";
        case kHolding: return "Hold";
        case kPinning: return "Pinning";
        case kPitchedBattle: return "Pitched Battle";
        case kCavalryCharge: return "Cavalry Charge";
        default: return std::string();
    }
}

// Builds display text only. The percentages are written out here and not taken from the fire
// rules, so a change to those rules has to be repeated in these lines.
std::vector<std::string> BtlMemoModifiers(const Game& g) {
    // A battle number above kBattles falls back to entry 0, which keeps the index inside the
    // table.
    const TBattleRec& b = g.BattleTable[g.vars.CurrentBattle <= kBattles ? g.vars.CurrentBattle : 0];
    std::vector<std::string> lines;
    switch (b.Terrain) {
        case kRough: lines.push_back("Rough (Terrain) Effect On Artillery -50%"); break;
        case kWoods: lines.push_back("Woods (Terrain) Effect On Artillery -40%"); break;
        case kBroken: lines.push_back("Rough (Terrain) Effect On Artillery -30%"); break;
        case kTown: lines.push_back("Town (Terrain) Effect On Artillery 0%"); break;
        case kMarsh: lines.push_back("Marsh (Terrain) Effect On Artillery -50%"); break;
        case kClear: lines.push_back("Clear (Terrain) Effect On Artillery +20%"); break;
        default: break;
    }
    lines.push_back("No Terrain Effect On Infantry");
    switch (b.Terrain) {
        case kRough: lines.push_back("Rough (Terrain) Effect On Cavalry -40%"); break;
        case kWoods: lines.push_back("Woods (Terrain) Effect On Cavalry -30%"); break;
        case kBroken: lines.push_back("Rough (Terrain) Effect On Cavalry +25%"); break;
        case kTown: lines.push_back("Town (Terrain) Effect On Cavalry -20%"); break;
        case kMarsh: lines.push_back("Marsh (Terrain) Effect On Cavalry -40%"); break;
        case kClear: lines.push_back("Clear (Terrain) Effect On Cavalry 0%"); break;
        default: break;
    }
    if (b.SuperiorSide == kFrance) lines.push_back("French have Cavalry Superiority");
    if (b.SuperiorSide == kPrussia) lines.push_back("Coalition has Cavalry Superiority");
    // The cavalry effect is listed on clear ground only, and only for levels 2 to 4; on other
    // terrain the superiority line above stands alone.
    if (b.Terrain == kClear && b.SuperiorSide != 0) {
        switch (b.CavalrySuperiority) {
            case 2:
                lines.push_back("Effect On Artillery +33%");
                lines.push_back("Effect On Infantry +20%");
                break;
            case 3:
                lines.push_back("Effect On Artillery +66%");
                lines.push_back("Effect On Infantry +35%");
                break;
            case 4:
                lines.push_back("Effect On Artillery +100%");
                lines.push_back("Effect On Infantry +50%");
                break;
            default: break;
        }
    }
    return lines;
}

// Returns true when the battle now waits for somebody, at this machine's panel or at the other
// player's, and false when there is no battle or it has already been fought here.
bool CallBtlOrderUnitDisplay(Game& g) {
    if (!InBattle(g)) return false;
    SetRoundModifiers(g);
    SumBattleStrengths(g, g.vars.CurrentBattle);
    const int A = g.vars.BattleSideA, B = g.vars.BattleSideB;
    // The panel needs a window to show it and a person to answer it; with no
    // local side, or no window, both sides are commanded by the computer.
    const bool panel = g.frontend->HasBattlePanel() && IsSide(g.vars.LocalSide);
    const int levelA = panel ? CommandLevel(g, A) : kFogFull;
    const int levelB = CommandLevel(g, B);
    // When this machine's commander is absent the battle is fought at once.
    // On the host of a network game the other player chooses for his side
    // when his commander is there (he is asked with message 82); otherwise
    // nobody would choose for it, and the computer does.
    const bool askOther = IsNetworkGame(g) && g.vars.IsHost && levelA == kFogFull && levelB != kFogFull &&
                          side(g, B).Human != 0 && B == g.vars.OtherSide;
    // Side B keeps its choice open only if it is human and its commander is present, and if in
    // addition either the other machine will be asked or side A has a panel here. In every other
    // case nobody could choose for it, so the computer does.
    if (levelB == kFogFull || side(g, B).Human == 0 || (!askOther && (!panel || levelA == kFogFull)))
        ChooseComputerStrategy(g, B);
    // Without a panel levelA was forced to kFogFull above, so side A gets a computer strategy here
    // as well.
    if (levelA == kFogFull || side(g, A).Human == 0) ChooseComputerStrategy(g, A);
    TBattleRec& b = CurrentBattleRec(g);
    // Must come before the panel opens: state 0 lets OtherPlayerStrategyArrived offer the choice,
    // and the cleared commanders make ChooseBattleCommanders pick afresh for this battle.
    b.StrategyState = 0;
    b.Commander[0] = b.Commander[1] = 0;
    // This path returns without choosing commanders, because the panel's constructor does so
    // through BattleView.
    if (levelA != kFogFull) {
        SetBottomPanel(g, BottomPanelMode::Battle);
        g.frontend->OpenBattlePanel(g);
        return true;
    }
    ChooseBattleCommanders(g);
    if (askOther) {
        // The round is left unfought; FightAwaitedBattle clears this mark and fights it.
        g.vars.AwaitingOtherStrategy = 1;
        g.peer->SendBattleStart();
        return true;
    }
    FightAwaitedBattle(g);
    return false;
}

// Fights the round without a panel, and also ends a wait for the other player's strategy. The
// waiting mark is cleared before the battle is checked, so it does not stay set when the battle is
// gone.
void FightAwaitedBattle(Game& g) {
    g.vars.AwaitingOtherStrategy = 0;
    if (!InBattle(g)) return;
    AutomaticRound(g);
    // The other machine opened its battle panel on the battle's location:
    // it closes again now, as after "Continue".
    if (IsNetworkGame(g)) g.peer->SendBattleEnded();
    SetBottomPanel(g, BottomPanelMode::None);
    RepaintAndProcess(g);
    BattleTickerOn(g, true);
}

BattlePanel::BattlePanel(Game& g) : g_(g) {
    // Comes first because it writes the commanders into the battle entry; the other machine's
    // panel takes its leader names from the entry it is sent and chooses none itself.
    BattleView();
    if (!IsNetworkGame(g)) {
        selectStrategyShown = true;
    } else if (CommandLevel(g, g.vars.BattleSideB) != kFogFull) {
        // The other player commands its side: its machine hears of the
        // battle (82), and "Select Intensity" waits for its strategy (83).
        g.peer->SendBattleStart();
    } else {
        // The other side's commander is not there: the computer has chosen
        // its strategy already, and the panel waits for nobody.
        selectStrategyShown = true;
    }
    const TBattleRec& b = CurrentBattleRec(g);
    memo.clear();
    memo.push_back("Battle at : " + IntText(b.X) + "," + IntText(b.Y));
    memo.push_back(" Modifiers");
    for (auto& line : BtlMemoModifiers(g)) memo.push_back(line);
    memo.push_back("French Readiness " + IntText(b.Readiness[0]));
    memo.push_back("Prussian Readiness " + IntText(b.Readiness[1]));
    for (int a = 1; a <= kArmies; ++a) {
        const TArmyRec& r = army(g, a);
        // Adds one line for each French army within two hexes, whereas the Guard line below
        // appears once at most, however many crack divisions are present.
        if (r.Side == kFrance && HexDistance(r.X, r.Y, b.X, b.Y) <= 2) memo.push_back("Napoleon bonus +33%");
    }
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (ActiveOnHex(r, b.X, b.Y) && r.Side == kFrance && r.Quality == kQualityCrack) {
            memo.push_back("Guard bonus +33%");
            break;
        }
    }
}

// Opens a panel that can only choose a strategy. It reads the battle entry without changing it,
// and offers "Select Intensity" at once since there is nobody to wait for.
BattlePanel::BattlePanel(Game& g, StrategyChoiceOnly) : g_(g) {
    // The host chose the commanders before it sent the battle: the labels
    // come from the entry as it arrived, and no rule runs here.
    const TBattleRec& b = CurrentBattleRec(g);
    const int sides[2] = {g.vars.BattleSideA, g.vars.BattleSideB};
    for (int j = 0; j < 2; ++j) {
        sideLbl[j] = sides[j] == kFrance ? "France" : "Prussia";
        // The panel's rows follow the battle, with side A in row 0 and side B in row 1, while the
        // entry's arrays are indexed by SideIdx. The two orders can differ, so j must not be used
        // on the entry.
        const int i = SideIdx(sides[j]);
        const int k = b.Commander[i];
        if (IsCorps(k)) {
            const int l = corps(g, k).Leader;
            if (l >= 1 && l <= kLeaders) leaderLbl[j] = leader(g, l).Name.Str();
        }
        strength[j][0] = b.Infantry[i];
        strength[j][1] = b.Cavalry[i];
        strength[j][2] = b.Artillery[i];
    }
    ShowLosses();
    memo.push_back("Battle at : " + IntText(b.X) + "," + IntText(b.Y));
    memo.push_back(" Modifiers");
    for (auto& line : BtlMemoModifiers(g)) memo.push_back(line);
    selectStrategyShown = true;
}

// The losses replace those on display, so a report has to carry totals, but the log lines are
// appended, so it has to carry only new ones. Once a report has ended the battle, later reports
// and clicks do nothing.
void BattlePanel::ShowHostReport(const int reportedLosses[2][3], const std::vector<std::string>& log,
                                 const std::string& type, bool ended) {
    if (closed) return;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) losses[j][i] = reportedLosses[j][i];
    // The host's log lines follow the panel's own opening lines.
    for (const auto& line : log) memo.push_back(line);
    if (!type.empty()) btlTypeLbl = type;
    if (ended) {
        // The host's "Continue": nothing is left to choose here.
        selectStrategyShown = false;
        strategyPanelShown = false;
        closed = true;
    }
}

// Refills the side, leader and strength labels from the battle entry. It runs when the panel opens
// and again when the round is resolved, after the strengths have been summed anew.
void BattlePanel::BattleView() {
    Game& g = g_;
    const int sides[2] = {g.vars.BattleSideA, g.vars.BattleSideB};
    for (int j = 0; j < 2; ++j) sideLbl[j] = sides[j] == kFrance ? "France" : "Prussia";
    ChooseBattleCommanders(g);
    const TBattleRec& b = CurrentBattleRec(g);
    for (int j = 0; j < 2; ++j) {
        const int i = SideIdx(sides[j]);
        const int k = b.Commander[i];
        // Cleared first so that a side without a commander does not keep the name from an earlier
        // view.
        leaderLbl[j].clear();
        if (IsCorps(k)) {
            const int l = corps(g, k).Leader;
            if (l >= 1 && l <= kLeaders) leaderLbl[j] = leader(g, l).Name.Str();
        }
        strength[j][0] = b.Infantry[i];
        strength[j][1] = b.Cavalry[i];
        strength[j][2] = b.Artillery[i];
    }
    ShowLosses();
}

// Copies the hit counts as they stand in the entry. After a round with fire it is called once
// AllocateHits and RebuildPoolsAsLosses have run, so the labels show their result and not the raw
// hits.
void BattlePanel::ShowLosses() {
    const TBattleRec& b = CurrentBattleRec(g_);
    const int sides[2] = {g_.vars.BattleSideA, g_.vars.BattleSideB};
    for (int j = 0; j < 2; ++j) {
        const int i = SideIdx(sides[j]);
        losses[j][0] = b.InfantryHits[i];
        losses[j][1] = b.CavalryHits[i];
        losses[j][2] = b.ArtilleryHits[i];
    }
}

void BattlePanel::SelectStrategyBtnClick() {
    // Each button acts only while the panel offers it: a second click queued
    // behind the first finds it gone.
    if (!selectStrategyShown || closed) return;
    const TBattleRec& b = CurrentBattleRec(g_);
    const int A = g_.vars.BattleSideA;
    const bool attacker = b.Attacker == A;
    pinningCaption = attacker ? "Pinning" : "Hold";
    selectStrategyShown = false;
    // Leaving state 0 stops OtherPlayerStrategyArrived from offering this button a second time.
    CurrentBattleRec(g_).StrategyState = 1;
    withdrawShown = true;
    pinningShown = true;
    pitchedShown = b.Readiness[SideIdx(A)] != 0;
    // A charge is open only to the attacker, outside towns, and with strictly more cavalry than
    // the enemy: 3000 against 3000 is not enough.
    chargeShown = attacker && b.Cavalry[SideIdx(A)] > b.Cavalry[SideIdx(EnemyOf(A))] && b.Terrain != kTown;
    strategyPanelShown = true;
}

// Every strategy button ends here. Hiding the strategy panel at once makes a second queued click
// do nothing, so one choice is recorded and resolved.
void BattlePanel::ChooseStrategy(int strategy) {
    if (!strategyPanelShown || closed) return;
    TBattleRec& b = CurrentBattleRec(g_);
    b.Strategy[SideIdx(g_.vars.BattleSideA)] = static_cast<u16>(strategy);
    b.StrategyState = 1;
    strategyPanelShown = false;
    // On the guest machine of a network game the choice goes to the host,
    // which resolves the battle.
    if (!IsNetworkGame(g_) || g_.vars.IsHost) {
        UpdateBattleStrategy();
    } else if (!strategySent) {
        strategySent = true;
        g_.peer->SendBattleStrategy(strategy);
    }
}

void BattlePanel::StrategyWithdrawBtnClick() {
    if (withdrawShown) ChooseStrategy(kWithdrawal);
}
// One button serves two strategies: the attacker pins and the defender holds, in line with the
// caption set in SelectStrategyBtnClick.
void BattlePanel::StrategyPrepareBtnClick() {
    if (!pinningShown) return;
    ChooseStrategy(CurrentBattleRec(g_).Attacker == g_.vars.BattleSideA ? kPinning : kHolding);
}
void BattlePanel::StrategyPitchedBtnClick() {
    if (pitchedShown) ChooseStrategy(kPitchedBattle);
}
void BattlePanel::StrategyChargeBtnClick() {
    if (chargeShown) ChooseStrategy(kCavalryCharge);
}

// Turns the chosen strategies into a battle type and offers the next button. A withdrawal with no
// single withdrawing side ends the round here without fire. One that names a side still goes
// through the resolve step, where that side's retreat is owed.
void BattlePanel::UpdateBattleStrategy() {
    Game& g = g_;
    ResolveStrategies(g);
    TBattleRec& b = CurrentBattleRec(g);
    if (b.BattleType == kWithdrawal && b.WithdrawingSide == 0) {
        memo.push_back("Withdrawal underway");
        b.RoundWinner = 0;
        // The retreats are owed before "Continue" is offered, so that a
        // click let through by the pause finds them.
        for (int s = kFrance; s <= kPrussia; ++s)
            if (b.Strategy[SideIdx(s)] == kWithdrawal) OweRetreatOnHex(g, s);
        Changed();
        g.frontend->Pause(g.header().Speed * 200);
        endOfBattleShown = true;
        if (g.frontend) g.frontend->ProcessPendingEvents();
        return;
    }
    const std::string caption = StrategyCaption(b.BattleType);
    if (!caption.empty()) btlTypeLbl = caption;
    resolveRoundShown = true;
}

void BattlePanel::FireTheUnit(int d) {
    Game& g = g_;
    int pct = 0;
    const int throws = ComputeFireValue(g, d, pct);
    const int hits = RollHitDice(g, throws, ToHitNumber(g, d));
    const TDivisionRec& r = division(g, d);
    const std::string name = r.Name.Str();
    std::string line = name + (name.size() >= 16 ? "" : " ");
    // Put together before AddFatigue runs: r refers to the live record, so a later read would show
    // the fatigue after firing and not the one the division fired with.
    line += "Str:" + IntText(r.Strength) + " Ftg:" + IntText(r.Fatigue) + "  Mod:" + IntText(pct) + "%" +
            "  Hits:" + IntText(hits);
    // The hits only go into a pool here; AllocateHits deals them out after both sides have fired.
    AddHitsToPool(g, r.Side, hits, d);
    g.frontend->Pause(750);
    if (g.frontend) g.frontend->ProcessPendingEvents();
    AddFatigue(g, d, CurrentBattleRec(g).FireMode);
    memo.push_back(line);
    Changed();
    if (IsNetworkGame(g)) g.peer->SendBattleLogLine(line);
}

// Resolves the round in a fixed order: fire by both sides, allocation of hits, retreats and
// readiness, then the winner and its effects. Losses are not applied until "Continue" is clicked.
void BattlePanel::ResolveBattleRoundBtnClick() {
    if (!resolveRoundShown || closed) return;
    Game& g = g_;
    resolveRoundShown = false;
    TBattleRec& b = CurrentBattleRec(g);
    b.StrategyState = 3;
    SumBattleStrengths(g, g.vars.CurrentBattle);
    BattleView();
    Changed();
    if (g.frontend) g.frontend->ProcessPendingEvents();
    const int x = b.X, y = b.Y;
    const int mode = b.FireMode, type = b.BattleType;
    // France fires first but gains no advantage in hits from it, because none are allocated until
    // this loop has finished both sides.
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (mode != 0) {
            for (int d = 1; d <= kDivisions; ++d) {
                const TDivisionRec& r = division(g, d);
                if (!ActiveOnHex(r, x, y) || r.Side != s || r.Strength == 0) continue;
                // Every firing set is the side's divisions on the battle hex.
                const bool fires = mode == 1 && type == kCavalryCharge ? r.Arm == kCavalry && r.Morale > 2
                                   : mode == 2 || type == kPinning ? r.Morale != 0
                                                                   : false;
                // In a mode 1 charge only cavalry of morale 3 or more fires. In mode 2, or when
                // pinning, any arm with morale above 0 does. Mode 1 with another type, such as a
                // hold, has no fire.
                if (fires) FireTheUnit(d);
            }
        }
        CarrySurplusHits(g, s);
    }
    if (mode != 0) {
        AllocateHits(g);
        RebuildPoolsAsLosses(g);
        if (type == kCavalryCharge) {
            // The defender's hits in a charge drive him back rather than
            // cost him men.
            for (int d = 1; d <= kDivisions; ++d) {
                TDivisionRec& r = division(g, d);
                if (!ActiveOnHex(r, x, y) || r.Side == b.Attacker) continue;
                // Retreat and fatigue both read PendingHits, so it is cleared only after them.
                r.RetreatOwed = AddRetreatOwed(r.RetreatOwed, r.PendingHits);
                // Fatigue stops at 12: a division at 9 that takes 5 hits ends at 12, not 14.
                r.Fatigue = static_cast<u16>(std::min<long>(static_cast<long>(r.Fatigue) + r.PendingHits, 12));
                r.PendingHits = 0;
            }
        }
    }
    ShowLosses();
    // Without fire the named withdrawing side still has to leave the hex, so its retreat is
    // recorded here for PostBattleRetreats.
    if (mode == 0 && IsSide(b.WithdrawingSide)) OweRetreatOnHex(g, b.WithdrawingSide);
    if (type == kHolding || type == kPinning || type == kPitchedBattle)
        RollReadiness(g, x, y, type, ReadinessGain::kPanelRound);
    DecideRoundWinner(g);
    const int winner = b.RoundWinner;
    // A winner of 0 means the round was undecided, and stances, morale and fatigue then stay as
    // they are.
    if (winner != 0) {
        for (int s = kFrance; s <= kPrussia; ++s) {
            const int n = BattleCorpsCount(b, s);
            if (s != winner) {
                const int st = b.Strategy[SideIdx(s)];
                // Only a loser that committed itself to a pitched battle or a charge is thrown
                // back; one that held, pinned or withdrew keeps its stance and postures.
                if (st != kPitchedBattle && st != kCavalryCharge) continue;
                for (int j = 0; j < n; ++j) {
                    const int k = BattleCorps(b, s, j);
                    // A shattered corps stays shattered: only a stance above
                    // Fallback is lowered.
                    if (IsCorps(k) && corps(g, k).Stance > kStanceFallback) corps(g, k).Stance = kStanceFallback;
                }
                for (int d = 1; d <= kDivisions; ++d) {
                    TDivisionRec& r = division(g, d);
                    if (ActiveOnHex(r, x, y) && r.Side == s && r.Posture != kPostureRout) r.Posture = kPostureFallback;
                }
            } else {
                for (int j = 0; j < n; ++j) {
                    const int k = BattleCorps(b, s, j);
                    // Takes a quarter off, rounded down by the integer division: 8 becomes 6, 7
                    // becomes 5 and 1 becomes 0.
                    if (IsCorps(k)) corps(g, k).CommandHits = static_cast<u16>(corps(g, k).CommandHits * 3 / 4);
                }
                for (int d = 1; d <= kDivisions; ++d) {
                    TDivisionRec& r = division(g, d);
                    if (!ActiveOnHex(r, x, y) || r.Side != s || r.Posture == kPostureRout) continue;
                    // The die is thrown for every such division; only one
                    // below the highest morale takes the gain.
                    const int die = static_cast<int>(Random(g, 6)) + 1;
                    // Throws of 4, 5 and 6 succeed, an even chance, and morale does not rise above
                    // 3 this way.
                    if (die > 3 && r.Morale < 3) r.Morale = static_cast<u8>(r.Morale + 1);
                    // Recovers one point but does not go below 1: 4 becomes 3, while 1 stays 1.
                    if (r.Fatigue > 1) r.Fatigue = static_cast<u16>(r.Fatigue - 1);
                }
            }
        }
    }
    // Sent after the winner's and loser's effects, so the entry goes out with the round's final
    // result.
    if (IsNetworkGame(g)) g.peer->SendBattleEntry();
    endOfBattleShown = true;
    if (g.frontend) g.frontend->ProcessPendingEvents();
}

// Ends the wait begun in the constructor. If this player has already gone on to choose, the state
// is no longer 0 and the button stays hidden.
void BattlePanel::OtherPlayerStrategyArrived() {
    if (!closed && CurrentBattleRec(g_).StrategyState == 0) selectStrategyShown = true;
}

// Closes the battle. The losses and the retreats owed during the round take effect here, losses
// first, and the ticker is turned on only after the panel is marked closed.
void BattlePanel::EndOfBattleBtnClick() {
    if (!endOfBattleShown || closed) return;
    Game& g = g_;
    endOfBattleShown = false;
    if (IsNetworkGame(g)) g.peer->SendBattleEnded();
    ApplyLosses(g);
    PostBattleRetreats(g);
    SetMessageText(g, "Battle completed");
    SetBottomPanel(g, BottomPanelMode::None);
    endOfBattleShown = false;
    closed = true;
    BattleTickerOn(g, true);
}

}  // namespace korvanne
