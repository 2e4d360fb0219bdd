// The army headquarters' dialogs, the supply status, the division transfer,
// the find formation and game settings dialogs, and the battle panels, bound
// to their models.  InstallGameDialogs registers the dialogs with the main
// window under the names the buttons ask for and fills the front end's
// battle panel calls.
#pragma once

#include <memory>
#include <optional>

#include "engine/hex.h"
#include "operations/formation_dialogs.h"
#include "operations/hq_dialogs.h"
#include "ui/qt_frontend.h"

#include "combat/battle_panel.h"
#include "combat/cavalry_panel.h"

namespace korvanne {

class KorvanneWindow;

// The dialogs bound to the window (KorvanneWindow::RunDialog): the four
// town dialogs, the attach dialog (it stores the attachment itself, "No
// attachment" included, and gives back the corps stored), the supply
// status, the division transfer (for SelectedDivision) and the game
// settings; and the Find buttons' chooser, which gives back the hex of the
// formation it selected.
class GameDialogs : public BattlePanels {
public:
    GameDialogs(KorvanneWindow& w, QtFrontend& fe);
    ~GameDialogs() override;

    // BattlePanels.
    void OpenBattlePanel(Game& g) override;
    void ShowCavalryBattle(Game& g, const CavalryBattleValues& v) override;

    // The panels' models while a battle is on them (tests read these).
    BattlePanel* battlePanel() const { return battle_.get(); }
    CavalryBattlePanel* cavalryPanel() const { return cavalry_.get(); }

    // The machine that is not the host of a network game: the host's battle
    // set-up has arrived and the local player chooses his side's strategy
    // on the battle panel.
    void OpenStrategyChoice(Game& g);

    // Shows the models' state in the panels' widgets.
    void RefreshBattlePanel();
    void RefreshCavalryPanel();

private:
    void BuildBattlePanel();
    void BuildCavalryPanel();
    void BattleClick(void (BattlePanel::*click)());

    int RunTownDialog(TownDialogMode mode);
    int RunAttachDialog();
    int RunSupplyStatus();
    int RunTransfer();
    std::optional<Hex> RunFindFormation(FindFormationKind kind);
    int RunSettings();

    KorvanneWindow& w_;
    QtFrontend& fe_;
    // A finished battle's model stays until the next battle replaces it: the
    // window never destroys it from inside one of its own calls.
    std::unique_ptr<BattlePanel> battle_;
    std::unique_ptr<CavalryBattlePanel> cavalry_;
    bool built_ = false;
};

}  // namespace korvanne
