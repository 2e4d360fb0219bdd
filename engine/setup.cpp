#include "engine/setup.h"

#include <algorithm>

#include "engine/aggregates.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/phase.h"
#include "engine/stacks.h"

namespace korvanne {

namespace {

void SetFullPlayArea(TGameHeader& h) {
    h.PlayMinX = 1;
    h.PlayMinY = 1;
    h.PlayMaxX = kMapCols;
    h.PlayMaxY = kMapRows;
}

}  // namespace

const char* OptionBoxCaption(OptionBox box) {
    switch (box) {
        case kRussianBox: return "Russian Intervention";
        case kPruBetterBox: return "Better Pru. Command";
        case kPruDelayBox: return "Pru. Command Delays";
        case kLestocqBox: return "L'Estocq Arrives";
        case kDeployBox: return "Free Deployment";
        case kExtendBox: return "Extended Campaign";
        default: return "";
    }
}

StartUpDialog::StartUpDialog(Game& g) : g_(g) {}

void StartUpDialog::EnableBoxesByRules() {
    for (int b = 0; b < kOptionBoxes; ++b) BoxEnabled[b] = g_.tail().RuleAvailable[b] != 0;
}

void StartUpDialog::LoadScenario(const char* base, int kind, int choice) {
    g_.vars.ScenarioFileBase = base;
    if (auto r = LoadScenarioFiles(g_, base); !r) {
        // The files were not taken over: the game holds what it held.
        g_.frontend->ShowGameMessage("The scenario was not loaded: " + r.message);
        ScenarioChoice = kNoChoice;
        return;
    }
    TGameHeader& h = g_.header();
    h.AITurn = 0;
    h.DayCount = 0;
    h.ScenarioKind = static_cast<u16>(kind);
    SetFullPlayArea(h);
    h.ScenarioName.Set(base);
    ScenarioChoice = choice;
    ScenarioButton = choice;
    EnableBoxesByRules();
}

void StartUpDialog::ScenBtn1Click() { LoadScenario("Jena", 1, kChoiceJena); }
void StartUpDialog::ScenBtn2Click() { LoadScenario("1806", 2, kChoice1806); }
void StartUpDialog::ScenBtn3Click() { LoadScenario("Scharn", 3, kChoiceScharn); }

void StartUpDialog::ScenBtn4Click() {
    ScenarioButton = kChoiceEditedGame;
    ScenarioChoice = kChoiceEditedGame;
    // The side buttons on screen keep their state: the game is Solitaire
    // Game : Prussia unless a side is chosen again.
    GameType = kSolitairePrussia;
    auto chosen = g_.frontend->AskOpenFileName();
    if (!chosen) {
        ScenarioChoice = kNoChoice;
        return;
    }
    if (auto r = ReadChosenGameFiles(g_, *chosen); !r) {
        g_.frontend->ShowGameMessage("The game was not loaded: " + r.message);
        ScenarioChoice = kNoChoice;
        return;
    }
    TGameHeader& h = g_.header();
    h.AITurn = 0;
    h.DayCount = 0;
    h.ScenarioKind = 1;
    SetFullPlayArea(h);
    // An edited game takes the name of the scenario chosen last in this
    // dialog, empty when none was.
    h.ScenarioName.Set(g_.vars.ScenarioFileBase);
    EnableBoxesByRules();
}

void StartUpDialog::ScenBtn6Click() {
    ScenarioButton = kChoiceSavedGame;
    ScenarioChoice = kChoiceSavedGame;
    GameType = kSolitairePrussia;
    // A saved game keeps the options it was played with.
    std::fill(std::begin(BoxEnabled), std::end(BoxEnabled), false);
}

void StartUpDialog::SetSideBtn1Click() { SideButton = 1; GameType = kNetworkedPrussia; }
void StartUpDialog::SetSideBtn2Click() { SideButton = 2; GameType = kNetworkedFrance; }
void StartUpDialog::SetSideBtn3Click() { SideButton = 3; GameType = kSolitairePrussia; }
void StartUpDialog::SetSideBtn4Click() { SideButton = 4; GameType = kSolitaireFrance; }

void StartUpDialog::SetFrenchFogBtn1Click() { FrenchFogButton = 1; FrenchFog = kFogMinimal; }
void StartUpDialog::SetFrenchFogBtn2Click() { FrenchFogButton = 2; FrenchFog = kFogEnemy; }
void StartUpDialog::SetFrenchFogBtn3Click() { FrenchFogButton = 3; FrenchFog = kFogFull; }
void StartUpDialog::SetPrussianFogBtn1Click() { PrussianFogButton = 1; PrussianFog = kFogMinimal; }
void StartUpDialog::SetPrussianFogBtn2Click() { PrussianFogButton = 2; PrussianFog = kFogEnemy; }
void StartUpDialog::SetPrussianFogBtn3Click() { PrussianFogButton = 3; PrussianFog = kFogFull; }

void StartUpDialog::ClickOptionBox(OptionBox box, bool ticked) {
    if (box < 0 || box >= kOptionBoxes || !BoxEnabled[box]) return;
    BoxTicked[box] = ticked;
}

void StartUpDialog::NextScenBtnClick() {
    if (ScenarioChoice == kNoChoice || GameType == 0 || FrenchFog == 0 || PrussianFog == 0) return;
    Closed = true;
}

void ExtendEndDate(TGameHeader& h) {
    const int month = h.EndMonth;
    const int length = MonthLength(month);
    if (length == 0) return;
    int day = h.EndDay + 10;
    int newMonth = month;
    int year = h.EndYear;
    if (day > length) {
        day -= length;
        ++newMonth;
        if (newMonth > 12) {
            newMonth = 1;
            ++year;
        }
    }
    h.EndDay = static_cast<u8>(day);
    h.EndMonth = static_cast<u8>(newMonth);
    h.EndYear = static_cast<u16>(year);
}

namespace {

// The peer is reached through the connection dialog; without a connection
// the program ends.
bool ConnectToPeer(Game& g, bool* endProgram) {
    if (g.frontend->RunConnectionDialog(g)) {
        g.frontend->CreateChatWindow(g);
        return true;
    }
    g.frontend->ShowGameMessage("Operation aborted");
    if (endProgram) *endProgram = true;
    return false;
}

void SetSides(Game& g, int gameType) {
    struct Row {
        u8 franceHuman, franceHost, prussiaHuman, prussiaHost, isHost;
        u16 localSide, otherSide;   // otherSide 0: unchanged
        u8 networked;
    };
    static const Row rows[4] = {
        {0, 0, 1, 0, 0, kPrussia, 0, 0},
        {1, 0, 0, 0, 0, kFrance, 0, 0},
        {1, 1, 1, 0, 0, kPrussia, kFrance, 1},
        {1, 1, 1, 0, 1, kFrance, kPrussia, 1},
    };
    if (gameType < 1 || gameType > 4) return;
    const Row& r = rows[gameType - 1];
    side(g, kFrance).Human = r.franceHuman;
    side(g, kFrance).HostSide = r.franceHost;
    side(g, kPrussia).Human = r.prussiaHuman;
    side(g, kPrussia).HostSide = r.prussiaHost;
    g.vars.IsHost = r.isHost;
    g.vars.LocalSide = r.localSide;
    if (r.otherSide != 0) g.vars.OtherSide = r.otherSide;
    g.header().Networked = r.networked;
}

void ApplyOptionalRules(Game& g, const StartUpDialog& d) {
    TGameHeader& h = g.header();
    auto chosen = [&](OptionBox b) { return d.BoxEnabled[b] && d.BoxTicked[b]; };

    h.FreeDeployment = chosen(kDeployBox) ? 1 : 0;

    h.RussianIntervention = 0;
    if (chosen(kRussianBox)) {
        // One arrival day for every Russian corps.
        h.RussianIntervention = 1;
        const int a = static_cast<int>(Random(g, 6));
        const int b = static_cast<int>(Random(g, 6));
        g.tail().RussianArrival = static_cast<u16>(a + b + 12);
        for (int k = 1; k <= kCorps; ++k) {
            TCorpsRec& c = corps(g, k);
            if (!c.Active && c.Group == 5) c.ArrivalCountdown = static_cast<u8>(g.tail().RussianArrival);
        }
    }

    h.LEstocqArrives = 0;
    if (chosen(kLestocqBox)) {
        // Each of L'Estocq's corps draws its own arrival day.
        h.LEstocqArrives = 1;
        for (int k = 1; k <= kCorps; ++k) {
            TCorpsRec& c = corps(g, k);
            if (!c.Active && c.Group == 4) c.ArrivalCountdown = static_cast<u8>(Random(g, 9) + 8);
        }
    }

    h.PrussianCommandDelays = chosen(kPruDelayBox) ? 1 : 0;

    h.BetterPrussianCommand = 0;
    if (chosen(kPruBetterBox)) {
        h.BetterPrussianCommand = 1;
        for (int l = 1; l <= kLeaders; ++l) {
            TLeaderRec& r = leader(g, l);
            if (!r.Flag || r.Group != 4) continue;
            int command = r.CommandRating;
            command += static_cast<int>(Random(g, 3));
            command += static_cast<int>(Random(g, 3));
            int combat = r.CombatRating;
            combat += static_cast<int>(Random(g, 3));
            r.CommandRating = static_cast<u8>(std::min(command, 9));
            r.CombatRating = static_cast<u8>(std::min(combat, 9));
            for (int k = 1; k <= kCorps; ++k) {
                TCorpsRec& c = corps(g, k);
                if (c.Leader == l) {
                    c.CommandRating = r.CommandRating;
                    c.CombatRating = r.CombatRating;
                }
            }
        }
    }

    h.ExtendedCampaign = 0;
    if (chosen(kExtendBox)) {
        h.ExtendedCampaign = 1;
        ExtendEndDate(h);
    }

    side(g, kFrance).FogLevel = static_cast<u16>(d.FrenchFog);
    side(g, kPrussia).FogLevel = static_cast<u16>(d.PrussianFog);
}

// The army headquarters' copies of its corps start as the truth.
void SeedReportedCopies(Game& g) {
    for (int k = 1; k <= kCorps; ++k) {
        TCorpsRec& c = corps(g, k);
        c.ReportedX = c.X;
        c.ReportedY = c.Y;
        c.ReportedMorale = c.AvgMorale;
        c.ReportedStance = c.Stance;
        c.ReportedSupplies = c.Supplies;
        c.ReportedSupplyTown = c.SupplyTown;
        c.ReportedCommandHits = c.CommandHits;
        c.ReportedInfantry = c.Infantry;
        c.ReportedCavalry = c.Cavalry;
        c.ReportedArtillery = c.Artillery;
        c.ReportedToTheGuns = c.ToTheGuns;
    }
}

// The network game the dialog shows chosen, by its button's caption;
// null for a solitaire game.  The side buttons are what the player sees:
// "Continue a saved game" clicked after a networked button leaves that
// button checked.
const char* NetworkedChoice(const StartUpDialog& d) {
    if (d.SideButton == 2 || d.GameType == kNetworkedFrance) return "Networked Game : France";
    if (d.SideButton == 1 || d.GameType == kNetworkedPrussia) return "Networked Game : Prussia";
    return nullptr;
}

void MarkPlayArea(Game& g) {
    const TGameHeader& h = g.header();
    const int x1 = std::max<int>(1, h.PlayMinX), x2 = std::min<int>(kMapCols, h.PlayMaxX);
    const int y1 = std::max<int>(1, h.PlayMinY), y2 = std::min<int>(kMapRows, h.PlayMaxY);
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) cell(g, x, y).InPlay = 1;
}

}  // namespace

bool RunStartUp(Game& g, const std::function<void(StartUpDialog&)>& show, bool* endProgram,
                StartUpRefusal* refused) {
    StartUpDialog d(g);
    // "Better Pru. Command" and "Pru. Command Delays" are open until a
    // scenario says otherwise; the other four wait for one.
    d.BoxEnabled[kRussianBox] = false;
    d.BoxEnabled[kLestocqBox] = false;
    d.BoxEnabled[kExtendBox] = false;
    d.BoxEnabled[kDeployBox] = false;
    // After a refusal the dialog opens again as the player left it: only
    // the side, or the saved game, has to be chosen again.
    if (refused && !refused->file.empty()) {
        static_cast<StartUpChoices&>(d) = refused->choices;
        *refused = StartUpRefusal{};
    }
    g.vars.ScenarioFileBase.clear();
    if (show) show(d);

    g.header().Networked = 0;
    const bool newGame = d.ScenarioChoice >= kChoiceJena && d.ScenarioChoice <= kChoiceEditedGame;
    if (newGame) {
        MarkPlayArea(g);
        if (g.hooks.RollTownRequisitions) g.hooks.RollTownRequisitions(g);
    } else if (d.ScenarioChoice == kChoiceSavedGame) {
        auto chosen = g.frontend->AskOpenFileName();
        if (!chosen) {
            d.ScenarioChoice = kNoChoice;
        } else {
            if (auto r = ReadChosenGameFiles(g, *chosen); !r) {
                g.frontend->ShowGameMessage("The game was not loaded: " + r.message);
                d.ScenarioChoice = kNoChoice;
            } else if (const char* network = NetworkedChoice(d); network && !IsNetworkGame(g)) {
                // A solitaire game has no other machine: it is not played
                // as a network game, and not as something else instead.
                // Either solitaire button plays it, with the sides it was
                // saved with.
                const std::string file = g.files->ReadPath(*chosen);
                g.frontend->ShowGameMessage(file + " is a solitaire game, not a network game: \"" + network +
                                            "\" does not play it. Choose \"Solitaire Game : France\" or "
                                            "\"Solitaire Game : Prussia\" to play it.");
                if (refused) *refused = StartUpRefusal{file, d};
                d.ScenarioChoice = kNoChoice;
            }
        }
    }

    if (newGame) {
        UpdateAggregates(g);
        SeedReportedCopies(g);
    }

    if (IsNetworkGame(g)) {
        // A saved network game: the machine plays the role its player chose,
        // host with "Networked Game : France", guest with "Networked Game :
        // Prussia", whichever machine wrote the file (both players may load
        // one copy: the guest takes the host's records at the first
        // hand-over).  Without a networked choice France's SavedHost says
        // which machine hosts.
        const bool host = d.GameType == kNetworkedFrance     ? true
                          : d.GameType == kNetworkedPrussia ? false
                                                            : side(g, kFrance).SavedHost == 1;
        if (host) {
            g.vars.IsHost = 1;
            g.vars.LocalSide = kFrance;
            g.vars.OtherSide = kPrussia;
        } else {
            g.vars.IsHost = 0;
            g.vars.LocalSide = kPrussia;
            g.vars.OtherSide = kFrance;
        }
        if (!ConnectToPeer(g, endProgram)) return false;
    } else if (newGame) {
        SetSides(g, d.GameType);
        if (IsNetworkGame(g) && !ConnectToPeer(g, endProgram)) return false;
        ApplyOptionalRules(g, d);
    }
    return d.ScenarioChoice != kNoChoice;
}

bool IsNewGame(const TGameHeader& h) { return h.StartPeriod == h.Period && h.StartDay == h.Day; }

void MainWindowCreated(Game& g) {
    GameVars& v = g.vars;
    const TGameHeader& h = g.header();
    v.DeploymentPhase = 0;
    // A game that is over deploys nothing, even one whose date reads as its
    // start (a month on, on the start day).
    if (IsNewGame(h) && h.FreeDeployment && !h.GameOver) v.DeploymentPhase = 1;
    // The computer opponent plans for every computer-run side, in a network
    // game on the host, so it needs its memory of earlier games there too.
    if (!IsNetworkGame(g) || g.vars.IsHost) {
        if (g.hooks.LoadHistoryForGame) g.hooks.LoadHistoryForGame(g);
    }
    if (!IsNetworkGame(g)) {
        // The side played here; with both sides computer-run, none.
        v.LocalSide = 0;
        if (side(g, kFrance).Human) v.LocalSide = kFrance;
        if (side(g, kPrussia).Human) v.LocalSide = kPrussia;
    }
    v.ViewCols = 12;
    v.ViewRows = 6;
    v.SelectedArmy = 0;
    v.SelectedCorps = 0;
    v.SelectedDivision = 0;
    v.Phase = kPhaseNone;
    v.HousekeepingActive = 0;
    v.BattleHexX = 0;
    v.BattleHexY = 0;
    v.CanGiveOrders = 0;
    v.ArmySelected = 0;
    v.CorpsSelected = 0;
    v.DivisionSelected = 0;
    v.AutoSave = 1;
}

void MainWindowFirstShown(Game& g) {
    GameVars& v = g.vars;
    if (g.header().Networked && !v.IsHost) {
        // The guest of a network game runs no rule of its own: the host
        // keeps the day's upkeep and the map's control, and the records
        // reach this machine at the first hand-over.  It shows the texts
        // and the stacks only.
        ShowDateTexts(g);
        // End Orders and the Orders Phase's buttons (Save and Load among
        // them) wait for this side's first turn (its deployment, or its
        // Orders Phase).
        g.frontend->SetShown(Control::EndOrdersBtn, false);
        ShowOrdersToolbar(g, false);
        RebuildHexStacks(g);
        g.frontend->Repaint();
        return;
    }
    const TGameHeader& h = g.header();
    // A game that is over is the game as it ended: shown again, at the
    // start-up as by Load Game, it is not changed by a day's upkeep (no
    // supply train drawn, no man back from the hospital) nor by the
    // aggregates and the town control, which its end left as they are.  Its
    // verdict, its score and its records are the ones its last day gave
    // (on both machines of a network game, since the host's go to the
    // other machine unchanged).
    const bool over = h.GameOver != 0;
    ShowDateTexts(g);
    if (!over) {
        // The game's map and date are on the screen before the day's upkeep
        // can speak: its messages open over the map, not over a black view.
        g.frontend->Repaint();
        g.frontend->ProcessPendingEvents();
        UpdateDateTexts(g);
        UpdateAggregates(g);
        if (g.hooks.UpdateTownControl)
            g.hooks.UpdateTownControl(g, h.PlayMinX, h.PlayMinY, h.PlayMaxX, h.PlayMaxY);
        g.frontend->SetLabel(Label::TimeCap, v.TimeText);
        g.frontend->SetLabel(Label::DateCap, v.DateText);
    }
    if (!side(g, kFrance).HostSide && !side(g, kPrussia).HostSide) v.IsHost = 0;
    RebuildHexStacks(g);
    // In the Morning the date texts have run the day's upkeep already; a game
    // shown then does not get it a second time.
    if (!over && (!IsNetworkGame(g) || v.IsHost) && h.Period != kMorning && g.hooks.DailyUpkeep)
        g.hooks.DailyUpkeep(g);
    RebuildHexStacks(g);
    g.frontend->Repaint();
    if (!IsNetworkGame(g)) {
        // A game saved after its end has no Orders Phase left.
        if (h.GameOver)
            ShowLoadedGameOver(g);
        else if (!v.DeploymentPhase)
            BeginOrdersPhase(g);
    }
    // The host's window first shows whom the game waits for, and none of
    // the Orders Phase's buttons; the guest's arrival (held until now) opens
    // the first Orders Phase.
    if (IsNetworkGame(g) && v.IsHost) {
        g.frontend->SetLabel(Label::PhaseText, "Awaiting Prussia");
        g.frontend->SetLabel(Label::MessageText, "Waiting...");
        g.frontend->SetShown(Control::EndOrdersBtn, false);
        ShowOrdersToolbar(g, false);
    }
}

}  // namespace korvanne
