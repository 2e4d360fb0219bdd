// NetPlay's battle messages: the guest's view of the battle the host
// fights, and the guest's strategy reaching the host.
#include "net/netplay.h"

#include "combat/battle_panel.h"
#include "combat/common.h"
#include "combat/strategy.h"
#include "engine/local_side.h"
#include "engine/stacks.h"
#include "engine/valid.h"

namespace korvanne::net {

namespace {

std::string SideName(int s) { return s == kFrance ? "France" : "Prussia"; }

// The battle type as the Prussian machine names it when a battle entry
// arrives: the host's own panel says "Hold" for a holding battle, this
// machine says "Holding".
std::string ReceivedBattleTypeName(int type) {
    return type == kHolding ? std::string("Holding") : StrategyCaption(type);
}

}  // namespace

void NetPlay::FillBattleView() {
    const TBattleRec& b = g_.BattleTable[g_.vars.CurrentBattle];
    const int sides[2] = {g_.vars.BattleSideA, g_.vars.BattleSideB};
    for (int j = 0; j < 2; ++j) {
        const int i = SideIdx(sides[j]);
        view_.sideLbl[j] = SideName(sides[j]);
        view_.leaderLbl[j].clear();
        const int k = b.Commander[i];
        if (k >= 1 && k <= kCorps) {
            const int l = corps(g_, k).Leader;
            if (l >= 1 && l <= kLeaders) view_.leaderLbl[j] = leader(g_, l).Name.Str();
        }
        view_.strength[j][0] = b.Infantry[i];
        view_.strength[j][1] = b.Cavalry[i];
        view_.strength[j][2] = b.Artillery[i];
        view_.losses[j][0] = b.InfantryHits[i];
        view_.losses[j][1] = b.CavalryHits[i];
        view_.losses[j][2] = b.ArtilleryHits[i];
    }
}

void NetPlay::On(const BattleSlotMsg& m) {
    const int slot = m.slot;
    const TBattleRec& b = m.battle;
    view_.selectStrategyShown = false;
    g_.vars.CurrentBattle = static_cast<u16>(slot);
    g_.BattleTable[slot] = b;
    // The Prussian machine's own side stands in the first column.
    view_.losses[0][0] = b.InfantryHits[1];
    view_.losses[0][1] = b.CavalryHits[1];
    view_.losses[0][2] = b.ArtilleryHits[1];
    view_.losses[1][0] = b.InfantryHits[0];
    view_.losses[1][1] = b.CavalryHits[0];
    view_.losses[1][2] = b.ArtilleryHits[0];
    const std::string type = ReceivedBattleTypeName(b.BattleType);
    if (!type.empty()) view_.btlTypeLbl = type;
    panels_->BattleReported(false);
}

void NetPlay::On(const BattleStartMsg& m) {
    const int slot = m.slot, senderA = m.sideA, senderB = m.sideB;
    const TBattleRec& b = m.battle;
    GameVars& v = g_.vars;
    FollowHostPhase("Battle Phase");
    v.CurrentBattle = static_cast<u16>(slot);
    v.BattleSideA = static_cast<u16>(senderB);
    v.BattleSideB = static_cast<u16>(senderA);
    g_.BattleTable[slot] = b;
    FillBattleView();
    for (auto& line : BtlMemoModifiers(g_)) view_.memo.push_back(line);
    view_.selectStrategyShown = true;
    if (panels_->HasBattlePanel() && !v.IsHost) {
        panels_->CommandBattle();
    } else {
        // Nobody here to ask: the computer chooses this side's strategy, so
        // the host's battle never waits for an answer that cannot come.
        ChooseComputerStrategy(g_, v.BattleSideA);
        view_.selectStrategyShown = false;
        SendBattleStrategy(g_.BattleTable[slot].Strategy[SideIdx(v.BattleSideA)]);
    }
}

void NetPlay::On(const BattleStrategyMsg& m) {
    const int s = m.strategy;
    const int B = g_.vars.BattleSideB;
    if (!InBattle(g_) || !ValidSide(B)) { Refuse(kMsgBattleStrategy, "no battle is being fought"); return; }
    TBattleRec& b = g_.BattleTable[g_.vars.CurrentBattle];
    b.Strategy[SideIdx(B)] = static_cast<u16>(s);
    if (g_.vars.AwaitingOtherStrategy) {
        // The battle this machine fights at once was waiting for it.
        FightAwaitedBattle(g_);
        return;
    }
    b.StrategyState = 1;
    panels_->OtherStrategyArrived();
}

void NetPlay::On(const BattleLocationMsg& m) {
    const int x = m.x, y = m.y;
    g_.vars.BattleHexX = static_cast<u16>(x);
    g_.vars.BattleHexY = static_cast<u16>(y);
    FollowHostPhase("Battle Phase");
    view_.memo.clear();
    view_.memo.push_back(" Modifiers");
    // Under Full fog the battle is not shown: the player learns of it by report.
    if (LocalFogLevel(g_) == kFogFull) return;
    g_.frontend->ScrollToCell(x, y);
    RepaintMap();
    g_.frontend->SetBottomPanelMode(BottomPanelMode::Battle);
}

void NetPlay::On(const CavalryBattleMsg& m) {
    const int senderA = m.sideA, senderB = m.sideB, x = m.x, y = m.y;
    GameVars& v = g_.vars;
    FollowHostPhase("Battle Phase");
    v.BattleSideA = static_cast<u16>(senderB);
    v.BattleSideB = static_cast<u16>(senderA);
    // Column 1 is this machine's side.
    const int own = SideIdx(v.BattleSideA), other = 1 - own;
    for (int k = 0; k < 5; ++k) {
        view_.cavalry[0][k] = m.values[own][k];
        view_.cavalry[1][k] = m.values[other][k];
    }
    view_.cavSideText[0] = SideName(v.BattleSideA);
    view_.cavSideText[1] = SideName(v.BattleSideB);
    g_.frontend->ScrollToCell(x, y);
    g_.frontend->Repaint();
    g_.frontend->ProcessPendingEvents();
    if (g_.frontend->HasCavalryBattlePanel()) {
        CavalryBattleValues cv;
        auto fill = [&m](CavalrySideValues& sv, int side) {
            const int* v = m.values[side - 1];
            sv.strength = v[0];
            sv.hitsTaken = v[1];
            sv.quality = v[2];
            sv.morale = v[3];
            sv.fatigue = v[4];
        };
        fill(cv.france, kFrance);
        fill(cv.prussia, kPrussia);
        cv.winner = m.winner;
        g_.frontend->ShowCavalryBattle(g_, cv);
    }
    g_.frontend->SetBottomPanelMode(BottomPanelMode::CavalryBattle);
    g_.frontend->ShowGameMessage("Cavalry Battle");
    g_.frontend->SetBottomPanelMode(BottomPanelMode::None);
}

void NetPlay::On(const DivisionWithdrawingMsg& m) {
    const int d = m.division, x = m.x, y = m.y;
    FollowHostPhase("Battle Phase");
    if (LocalFogLevel(g_) == kFogFull) return;
    g_.frontend->ScrollToCell(x, y);
    g_.frontend->ShowGameMessage(Cut(division(g_, d).Name.Str() + " is withdrawing.", 31));
}

void NetPlay::On(const BattleLogLineMsg& m) {
    view_.memo.push_back(Latin1ToUtf8(m.line));
    panels_->BattleReported(false);
}

void NetPlay::OnBattleEnded() {
    g_.vars.BattleHexX = 0;
    g_.vars.BattleHexY = 0;
    g_.frontend->SetBottomPanelMode(BottomPanelMode::None);
    panels_->BattleReported(true);
}

}  // namespace korvanne::net
