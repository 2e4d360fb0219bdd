// The pitched battle: its set-up (round modifiers, command levels, the
// computer's strategies, the commanders) and the battle panel's flow as a
// model without a window.  The window binds its labels, buttons and memo to
// BattlePanel and forwards its clicks; the model never draws.
//
// How a window uses it: its hook OpenBattlePanel (filled by the window) is
// called when the local player commands a pitched battle; there it makes a
// BattlePanel for the game, shows it, and passes on "Select Intensity", the
// four strategy buttons, "Resolve Round" and "Continue".  "Continue" switches
// the battle ticker on again.  With the hook left empty no battle waits for a
// player: the computer chooses for both sides and the round is fought at
// once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "combat/common.h"

namespace korvanne {

// A side's command level in the current battle: its fog level, lowered to 1
// while its army headquarters stands within 1 hex of the battle.  Level 3:
// the commander is not there, and the computer chooses the strategy.
int CommandLevel(const Game& g, int s);
// Each side without a commander takes the listed corps of its own with the
// most strength on the hex; its initiative is seeded with that corps'
// combat rating.
void ChooseBattleCommanders(Game& g);
// Sets up the current battle.  True when the local player commands it and
// the battle panel is waiting for him; otherwise the battle was fought at
// once by the automatic round and the battle ticker is on again.
bool CallBtlOrderUnitDisplay(Game& g);
// The host of a network game whose own commander is absent asks the other
// player for his side's strategy (message 82) when that player's commander
// is there; once it has come (or the computer's, the other player gone) the
// battle is fought at once.
void FightAwaitedBattle(Game& g);
// The modifier lines of the memo for the current battle.
std::vector<std::string> BtlMemoModifiers(const Game& g);
// The caption of a battle type ("Withdrawal" .. "Cavalry Charge"), empty for
// any other value.
std::string StrategyCaption(int battleType);

class BattlePanel {
public:
    // Opens the panel on the current battle: commanders, labels, the memo and
    // "Select Intensity".
    explicit BattlePanel(Game& g);
    // The panel of the machine that is not the host of a network game, on
    // the battle the host set up and sent (message 82): the local player
    // only chooses his side's strategy, which goes to the host (83); the
    // host resolves the battle and the panel shows what it reports.
    struct StrategyChoiceOnly {};
    BattlePanel(Game& g, StrategyChoiceOnly);

    // What the host reported of the battle it resolves (the guest's panel):
    // the losses with the local side first, the log lines it sent since the
    // last report and the battle type's caption.  ended: the battle is over (message 103) and the panel
    // closes.
    void ShowHostReport(const int reportedLosses[2][3], const std::vector<std::string>& log,
                        const std::string& type, bool ended);

    void SelectStrategyBtnClick();       // "Select Intensity"
    void StrategyWithdrawBtnClick();     // "Withdraw"
    void StrategyPrepareBtnClick();      // "Pinning" or "Hold"
    void StrategyPitchedBtnClick();      // "Pitched/Attack"
    void StrategyChargeBtnClick();       // "Cavalry Charge"
    void ResolveBattleRoundBtnClick();   // "Resolve Round"
    void EndOfBattleBtnClick();          // "Continue"
    // In a network game the host shows "Select Intensity" once the other
    // player's strategy has arrived.
    void OtherPlayerStrategyArrived();

    // What the panel shows.  Index 0 is the local side (labels ending in 1),
    // index 1 the other side (labels ending in 2).
    std::string sideLbl[2];
    std::string leaderLbl[2];
    int strength[2][3] = {};   // infantry, cavalry, artillery
    int losses[2][3] = {};
    std::string btlTypeLbl;
    bool selectStrategyShown = false;
    bool resolveRoundShown = false;
    bool endOfBattleShown = false;
    bool strategyPanelShown = false;   // AtkStrategyPanel
    bool withdrawShown = false, pinningShown = false, pitchedShown = false, chargeShown = false;
    std::string pinningCaption = "Pinning Attack/Hold";
    std::vector<std::string> memo;     // BtlMemo
    bool closed = false;
    // The guest's panel: the strategy has gone to the host.
    bool strategySent = false;
    // Called while a round is being fought, whenever the panel has changed
    // (the button hidden, a log line added), so that the window shows it
    // before the next pause; the window's own refresh after the click does
    // the rest.
    std::function<void()> changed;

private:
    void BattleView();
    void ShowLosses();
    void ChooseStrategy(int strategy);
    void UpdateBattleStrategy();
    void FireTheUnit(int d);
    void Changed() const {
        if (changed) changed();
    }

    Game& g_;
};

}  // namespace korvanne
