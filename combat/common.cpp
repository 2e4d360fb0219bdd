/*
 * Finds the current battle through g.vars.CurrentBattle, reads each side's corps list within
 * bounds and passes window work to the frontend and the scheduler. CurrentBattleRec does no range
 * check of its own, so callers ask InBattle first.
 */
#include "combat/common.h"

#include "engine/stacks.h"

namespace korvanne {

TBattleRec& CurrentBattleRec(Game& g) { return battle(g, g.vars.CurrentBattle); }
const TBattleRec& CurrentBattleRec(const Game& g) { return battle(g, g.vars.CurrentBattle); }

bool InBattle(const Game& g) {
    int b = g.vars.CurrentBattle;
    return b >= 1 && b <= kBattles;
}

int BattleCorpsCount(const TBattleRec& b, int s) {
    int n = b.CorpsCount[SideIdx(s)];
    // A count outside 0 to 10 is clamped, so loops stay within the ten slots.
    return std::clamp(n, 0, 10);
}

int BattleCorps(const TBattleRec& b, int s, int i) {
    if (i < 0 || i >= 10) return 0;
    return s == kPrussia ? b.Corps2[i] : b.Corps1[i];
}

void ShowMessage(Game& g, std::string_view text) {
    Tell(g, text);
}

void SetMessageText(Game& g, std::string_view text) {
    if (g.frontend) g.frontend->SetLabel(Label::MessageText, text);
}

void RepaintAndProcess(Game& g) {
    // The stacks are rebuilt even without a frontend, and before the repaint so that it draws
    // current ones.
    RebuildHexStacks(g);
    if (g.frontend) {
        g.frontend->Repaint();
        g.frontend->ProcessPendingEvents();
    }
}

void BattleTickerOn(Game& g, bool on) {
    if (g.scheduler) g.scheduler->SetTicker(Ticker::Battle, on);
}

void SetBottomPanel(Game& g, BottomPanelMode mode) {
    g.frontend->SetBottomPanelMode(mode);
}

void ScrollTo(Game& g, int x, int y) {
    g.frontend->ScrollToCell(x, y);
}

int ArmyOfSide(const Game& g, int s) {
    for (int a = 1; a <= kArmies; ++a)
        if (army(g, a).Side == s) return a;
    return 0;
}

}  // namespace korvanne
