// The army headquarters' dialogs, the supply status, the division transfer,
// the find formation and game settings dialogs, and the battle panels, bound
// to their models.  InstallGameDialogs registers the dialogs with the main
// window under the names the buttons ask for and fills the front end's
// battle panel calls.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "engine/hex.h"
#include "operations/formation_dialogs.h"
#include "operations/hq_dialogs.h"
#include "ui/qt_frontend.h"

#include "combat/battle_panel.h"
#include "combat/cavalry_panel.h"
#include "ui/form_parts.h"

namespace korvanne {

class KorvanneWindow;

// The parts of each form, in the order the builder makes them, and their
// object names (tests find the widgets by them).  Every part is bound once
// when its form is built; a form built without one of them throws.

// Every entry of a name table is given.
template <std::size_t N>
constexpr bool AllNamed(const std::array<const char*, N>& names) {
    for (const char* n : names)
        if (n == nullptr || n[0] == '\0') return false;
    return true;
}

// The battle panel and its strategy panel.
enum class BattlePart {
    SideLbl1, LdrSide1Lbl, SideLbl2, LdrSide2Lbl,
    HeadInf1, HeadCav1, HeadArty1, StrengthHead1, LossesHead1,
    HeadInf2, HeadCav2, HeadArty2, StrengthHead2, LossesHead2,
    BtlInfStrLbl1, BtlInfLostLbl1, BtlInfStrLbl2, BtlInfLostLbl2,
    BtlCavStrLbl1, BtlCavLostLbl1, BtlCavStrLbl2, BtlCavLostLbl2,
    BtlArtyStrLbl1, BtlArtyLostLbl1, BtlArtyStrLbl2, BtlArtyLostLbl2,
    SelectStrategyBtn, ResolveBattleRoundBtn, EndOfBattleBtn, BtlMemo,
    StrategyWithdrawBtn, StrategyPinningBtn, StrategyPitchedBtn, StrategyChargeBtn,
};
inline constexpr std::size_t kBattlePartCount = 34;
inline constexpr std::array<const char*, kBattlePartCount> kBattlePartNames = {
    "SideLbl1",       "LdrSide1Lbl",    "SideLbl2",        "LdrSide2Lbl",
    "HeadInf1",       "HeadCav1",       "HeadArty1",       "StrengthHead1",  "LossesHead1",
    "HeadInf2",       "HeadCav2",       "HeadArty2",       "StrengthHead2",  "LossesHead2",
    "BtlInfStrLbl1",  "BtlInfLostLbl1", "BtlInfStrLbl2",   "BtlInfLostLbl2",
    "BtlCavStrLbl1",  "BtlCavLostLbl1", "BtlCavStrLbl2",   "BtlCavLostLbl2",
    "BtlArtyStrLbl1", "BtlArtyLostLbl1", "BtlArtyStrLbl2", "BtlArtyLostLbl2",
    "SelectStrategyBtn", "ResolveBattleRoundBtn", "EndOfBattleBtn", "BtlMemo",
    "StrategyWithdrawBtn", "StrategyPinningBtn", "StrategyPitchedBtn", "StrategyChargeBtn",
};
static_assert(static_cast<std::size_t>(BattlePart::StrategyChargeBtn) + 1 == kBattlePartCount);

// The cavalry battle panel.
enum class CavalryPart {
    CavBtlTxt1, CavBtlTxt2, CavBtlSd1StrHead, CavBtlSd1LostHead, CavBtlSd2StrHead, CavBtlSd2LostHead,
    CavBtlSd1Str, CavBtlSd1Lost, CavBtlSd2Str, CavBtlSd2Lost,
    CavBtlQualHead1, CavBtlQualLbl1, CavBtlMrlHead1, CavBtlMrlLbl1, CavBtlFtgHead1, CavBtlFtgLbl1,
    CavBtlQualHead2, CavBtlQualLbl2, CavBtlMrlHead2, CavBtlMrlLbl2, CavBtlFtgHead2, CavBtlFtgLbl2,
    CavBtlExitBtn,
};
inline constexpr std::size_t kCavalryPartCount = 23;
inline constexpr std::array<const char*, kCavalryPartCount> kCavalryPartNames = {
    "CavBtlTxt1",      "CavBtlTxt2",     "CavBtlSd1StrHead", "CavBtlSd1LostHead", "CavBtlSd2StrHead",
    "CavBtlSd2LostHead", "CavBtlSd1Str", "CavBtlSd1Lost",    "CavBtlSd2Str",      "CavBtlSd2Lost",
    "CavBtlQualHead1", "CavBtlQualLbl1", "CavBtlMrlHead1",   "CavBtlMrlLbl1",     "CavBtlFtgHead1",
    "CavBtlFtgLbl1",   "CavBtlQualHead2", "CavBtlQualLbl2",  "CavBtlMrlHead2",    "CavBtlMrlLbl2",
    "CavBtlFtgHead2",  "CavBtlFtgLbl2",  "CavBtlExitBtn",
};
static_assert(static_cast<std::size_t>(CavalryPart::CavBtlExitBtn) + 1 == kCavalryPartCount);

// The army's town dialogs (THospDepForm).
enum class TownDialogPart { LabelEffect2, DepotListBox, LabelEffect1, OKBtn };
inline constexpr std::size_t kTownDialogPartCount = 4;
inline constexpr std::array<const char*, kTownDialogPartCount> kTownDialogPartNames = {"LabelEffect2", "DepotListBox",
                                                                           "LabelEffect1", "OKBtn"};
static_assert(static_cast<std::size_t>(TownDialogPart::OKBtn) + 1 == kTownDialogPartCount);

// The attach dialog (THQAttachForm).
enum class AttachPart { ListView, SendOrdersToCorpsBtn1 };
inline constexpr std::size_t kAttachPartCount = 2;
inline constexpr std::array<const char*, kAttachPartCount> kAttachPartNames = {"ListView", "SendOrdersToCorpsBtn1"};
static_assert(static_cast<std::size_t>(AttachPart::SendOrdersToCorpsBtn1) + 1 == kAttachPartCount);

// The supply status (TSupplyStatus).
enum class SupplyStatusPart {
    LabelEffect7, LabelEffect2, CitySupplyListBox, LabelEffect5, CorpsSupplyListBox, OKBtn, LabelEffect3,
    DepotListBox, LabelEffect4, Edit1, SendSupplyBtn, LabelEffect1, FindSupply,
};
inline constexpr std::size_t kSupplyStatusPartCount = 13;
inline constexpr std::array<const char*, kSupplyStatusPartCount> kSupplyStatusPartNames = {
    "LabelEffect7", "LabelEffect2",  "CitySupplyListBox", "LabelEffect5", "CorpsSupplyListBox",
    "OKBtn",        "LabelEffect3",  "DepotListBox",      "LabelEffect4", "Edit1",
    "SendSupplyBtn", "LabelEffect1", "FindSupply",
};
static_assert(static_cast<std::size_t>(SupplyStatusPart::FindSupply) + 1 == kSupplyStatusPartCount);

// The division transfer (TDvnTransferForm).
enum class TransferPart { LabelEffect1, ListView, FindBrigade1, ZK_GradientButton1 };
inline constexpr std::size_t kTransferPartCount = 4;
inline constexpr std::array<const char*, kTransferPartCount> kTransferPartNames = {"LabelEffect1", "ListView", "FindBrigade1",
                                                                       "ZK_GradientButton1"};
static_assert(static_cast<std::size_t>(TransferPart::ZK_GradientButton1) + 1 == kTransferPartCount);

// The find formation dialog (TFindFormation).
enum class FindPart { LabelEffect1, FindLB, OKbtn, CancelBtn };
inline constexpr std::size_t kFindPartCount = 4;
inline constexpr std::array<const char*, kFindPartCount> kFindPartNames = {"LabelEffect1", "FindLB", "OKbtn", "CancelBtn"};
static_assert(static_cast<std::size_t>(FindPart::CancelBtn) + 1 == kFindPartCount);

// The game settings (TGameParaForm).
enum class SettingsPart {
    LabelEffect6, MegaPanel2, LabelEffect1, LabelEffect3, LabelEffect5, LabelEffect15,
    MegaPanel7, FreeDeployBox, RussianInterventionBox, PrussianMobilizationBox, PrussianCommandDelaysBox,
    PrussianLeadershipImprovedBox,
    LabelEffect16, SetSpeed, LabelEffect27, AutoCheckBox, LabelEffect28, ScrollCheckBox,
    LabelEffect26, LabelEffect7, LabelEffect21, MegaPanel5, MegaPanel6,
    FrenchFogFull, PrussianFogFull, FrenchFogEnemy, PrussianFogEnemy, FrenchFogMinimal, PrussianFogMinimal,
    LabelEffect2, MegaPanel4, SolitaireBox, PlayerRB1, PlayerRB2, MegaPanel3, NetworkBox, PlayerRB3, PlayerRB4,
    Bevel1, Credits, NextScenBtn,
};
inline constexpr std::size_t kSettingsPartCount = 41;
inline constexpr std::array<const char*, kSettingsPartCount> kSettingsPartNames = {
    "LabelEffect6",  "MegaPanel2",     "LabelEffect1",   "LabelEffect3",     "LabelEffect5",
    "LabelEffect15", "MegaPanel7",     "FreeDeployBox",  "RussianInterventionBox",
    "PrussianMobilizationBox", "PrussianCommandDelaysBox", "PrussianLeadershipImprovedBox",
    "LabelEffect16", "SetSpeed",       "LabelEffect27",  "AutoCheckBox",     "LabelEffect28",
    "ScrollCheckBox", "LabelEffect26", "LabelEffect7",   "LabelEffect21",    "MegaPanel5",
    "MegaPanel6",    "FrenchFogFull",  "PrussianFogFull", "FrenchFogEnemy",  "PrussianFogEnemy",
    "FrenchFogMinimal", "PrussianFogMinimal", "LabelEffect2", "MegaPanel4",  "SolitaireBox",
    "PlayerRB1",     "PlayerRB2",      "MegaPanel3",     "NetworkBox",       "PlayerRB3",
    "PlayerRB4",     "Bevel1",         "Credits",        "NextScenBtn",
};
static_assert(static_cast<std::size_t>(SettingsPart::NextScenBtn) + 1 == kSettingsPartCount);

// The dialogs bound to the window (KorvanneWindow::RunDialog): the four
// town dialogs, the attach dialog (it stores the attachment itself, "No
// attachment" included, and gives back the corps stored), the supply
// status, the division transfer (for SelectedDivision) and the game
// settings; and the Find buttons' chooser, which gives back the hex of the
// formation it selected.
static_assert(AllNamed(kBattlePartNames) && AllNamed(kCavalryPartNames) && AllNamed(kTownDialogPartNames) &&
              AllNamed(kAttachPartNames) && AllNamed(kSupplyStatusPartNames) && AllNamed(kTransferPartNames) &&
              AllNamed(kFindPartNames) && AllNamed(kSettingsPartNames));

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
    using BattleParts = FormParts<BattlePart, kBattlePartCount>;
    using CavalryParts = FormParts<CavalryPart, kCavalryPartCount>;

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
    // The panels' widgets, bound once when the panels are built.
    BattleParts battleParts_{"BattlePanel", kBattlePartNames};
    CavalryParts cavalryParts_{"CavBtlPanel", kCavalryPartNames};
};

}  // namespace korvanne
