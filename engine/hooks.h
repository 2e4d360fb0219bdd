// The places where the turn engine calls the rules of the other subsystems
// (orders and movement, supply, combat, the computer opponent).  What goes
// to the window goes through the Frontend, what goes to the other machine
// through the Peer.  A hook left empty does nothing; each subsystem fills in
// its own hooks with an Install function, and a program installs every
// subsystem it links.  Each hook bears the name of the function that fills
// it, so a period reads without the install files open.  The engine's own rules that the phase driver calls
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
    Rule LoadHistoryForGame = nullptr;
    Rule RunComputerOpponent = nullptr;      // one pass per computer-run side, France first
    Rule MoveArmyHeadquarters = nullptr;
    Rule LearnFromGame = nullptr;            // at the end of the scenario

    // Orders and movement.
    Rule MarchToTheGuns = nullptr;
    Rule RunCorpsCommand = nullptr;
    Rule ScoutAndContact = nullptr;          // contact and spotting
    DivisionRule MoveDivision = nullptr;     // one division's decision and step in a tick
    void (*CapturesAt)(Game&, int division, int x, int y) = nullptr;   // captures by the division that moved to a hex
    Rule OverrunLoneDivisions = nullptr;
    Rule NightMoveDivisions = nullptr;       // the night march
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
};

}  // namespace korvanne
