// The places where the turn engine calls the rules of the other subsystems
// (orders and movement, supply, combat, the computer opponent, the network
// and the windows).  A hook left empty does nothing; each subsystem fills in
// its own hooks with an Install function, and a program installs every
// subsystem it links.  The engine's own rules that the phase driver calls
// through a hook are filled in the same way, so the driver's order of calls
// stands on its own.
#pragma once

namespace korvanne {

struct Game;

struct RuleHooks {
    using Rule = void (*)(Game&);
    using DivisionRule = void (*)(Game&, int division);
    using HexRule = void (*)(Game&, int x, int y);
    using AreaRule = void (*)(Game&, int x1, int y1, int x2, int y2);
    using Test = bool (*)(Game&);

    // Computer opponent.
    Rule SaveHistory = nullptr;              // the history files of a solitaire game
    Rule LoadHistory = nullptr;
    Rule ComputerPlanningPass = nullptr;     // one pass per computer-run side, France first
    Rule MoveArmyHeadquarters = nullptr;
    Rule LearnFromGame = nullptr;            // at the end of the scenario

    // Orders and movement.
    Rule MarchToTheGuns = nullptr;
    Rule CorpsCommand = nullptr;
    Rule ContactAndSpotting = nullptr;
    DivisionRule MoveDivision = nullptr;     // one division's decision and step in a tick
    void (*Captures)(Game&, int division, int x, int y) = nullptr;   // captures by the division that moved to a hex
    Rule OverrunLoneDivisions = nullptr;
    Rule NightMarch = nullptr;
    Rule MoveMessengers = nullptr;
    Rule MoveCouriers = nullptr;
    Rule MoveCorpsHeadquarters = nullptr;
    Rule CountLocalReports = nullptr;        // counts the local army's pending reports

    // Supply.
    Rule RollTownRequisitions = nullptr;     // at the set-up of a new game
    Rule ConsumeDivisionSupply = nullptr;    // does nothing but at Night
    Rule ReplenishCorpsSupplies = nullptr;
    Rule MoveSupplyTrains = nullptr;
    // A captured town's stocks go to a corps of the captor: true when taken,
    // with the corps and the town's stocks and reserve as they stood before.
    bool (*CaptureTownStocks)(Game&, int town, int& corps, int& supplies,
                              int& requisition) = nullptr;

    // Daily rules of the turn engine.
    Rule ArriveReinforcements = nullptr;
    Rule DailyUpkeep = nullptr;
    AreaRule UpdateTownControl = nullptr;    // over the rectangle spanned by two hexes
    Rule ComputeVictoryPoints = nullptr;
    Test CheckScenarioEnd = nullptr;         // true when the scenario has ended
    Rule PeriodContinuation = nullptr;       // the next Orders or Movement Phase, after the Combat Phase

    // Combat.
    Rule CheckCorpsShattering = nullptr;
    DivisionRule MoraleTest = nullptr;       // morale loss from a division's pending hits
    DivisionRule RetreatDivision = nullptr;  // walks the retreat hexes a division owes
    Test DetectBattles = nullptr;            // find, merge, refresh; true when a battle remains
    Rule BattleTickerTimer = nullptr;        // one battle of the Combat Phase

    // Windows.
    Rule CloseMainWindow = nullptr;          // the window's own closing, once the handler has returned
    Rule ShowVictoryScreen = nullptr;
    Rule OpenReportsViewer = nullptr;
    Rule GameSettingsDialog = nullptr;
    HexRule ScrollToCell = nullptr;          // brings a hex into the map view
    Rule ClearDisplayTexts = nullptr;        // the extra pane's values read "-", its captions go blank
    void (*SetBottomPanelMode)(Game&, int mode) = nullptr;  // 0 none .. 6 battle, 7 cavalry battle
    // Binds the battle panel to the current battle (combat/battle_panel.h);
    // left empty there is no player to ask, and every battle is fought at once.
    Rule OpenBattlePanel = nullptr;
    // Shows the cavalry battle panel: the local side's strength, hits taken,
    // quality, morale and fatigue, then the other side's, and the winner.
    void (*ShowCavalryBattle)(Game&, const int values[10], int winner) = nullptr;
    void (*Pause)(Game&, int ms) = nullptr;  // a pause that lets the window repaint

    // Network.
    Test RunConnectionDialog = nullptr;      // the start-up's connection dialog: true when connected
    Rule CreateChatWindow = nullptr;         // once a network game is connected
    Rule SendTickStatus = nullptr;
    DivisionRule SendDivisionPosition = nullptr;
    void (*SendUnitMoved)(Game&, int kind, int index) = nullptr;   // a headquarters' new hex (kind 2 corps)
    Rule SendOrdersSide = nullptr;
    Rule SendOrdersRequested = nullptr;
    Rule SendComputeChecksums = nullptr;
    // The battles, sent by the host (the guest sends its strategy).
    void (*SendCorpsShattered)(Game&, int corps) = nullptr;   // 80
    Rule SendBattleEntry = nullptr;                           // 81, the current battle after a round
    Rule SendBattleStart = nullptr;                           // 82, the current battle at its set-up
    void (*SendBattleStrategy)(Game&, int strategy) = nullptr;   // 83
    HexRule SendBattleLocation = nullptr;                     // 84
    // 85: the two sides' strength, hits taken, quality, morale and fatigue, and the winner.
    void (*SendCavalryBattle)(Game&, const int values[10], int winner) = nullptr;
    DivisionRule SendDivisionWithdrawing = nullptr;           // 86
    void (*SendBattleLogLine)(Game&, const char* line) = nullptr;   // 101
    Rule SendBattleEnded = nullptr;                           // 103
    DivisionRule SendDivisionSurrendered = nullptr;           // 104
};

}  // namespace korvanne
