#include "engine/phase.h"

#include <algorithm>
#include <iterator>

#include "engine/aggregates.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/local_side.h"
#include "engine/stacks.h"

namespace korvanne {

namespace {

void Run(Game& g, RuleHooks::Rule rule) {
    if (rule) rule(g);
}


void SetLabel(Game& g, Label l, std::string_view text) { g.frontend->SetLabel(l, text); }

void RefreshTimeAndDate(Game& g) {
    SetLabel(g, Label::TimeCap, g.vars.TimeText);
    SetLabel(g, Label::DateCap, g.vars.DateText);
}

// Rebuild the stacks, repaint the map and let the window's events run.
void RefreshMap(Game& g) {
    RebuildHexStacks(g);
    g.frontend->Repaint();
    g.frontend->ProcessPendingEvents();
}

// Town control over the rectangle spanned by two hexes.  A hex outside the
// map (a division that has just been removed stands on 0, 0) gives no area.
void TownControl(Game& g, int x1, int y1, int x2, int y2) {
    if (!g.hooks.UpdateTownControl || !InGrid(x1, y1) || !InGrid(x2, y2)) return;
    g.hooks.UpdateTownControl(g, x1, y1, x2, y2);
}

void TownControlEverywhere(Game& g) {
    if (!g.hooks.UpdateTownControl) return;
    const TGameHeader& h = g.header();
    g.hooks.UpdateTownControl(g, h.PlayMinX, h.PlayMinY, h.PlayMaxX, h.PlayMaxY);
}

// Captures at the hex the division has just moved to.
void Captures(Game& g, int d) {
    const TDivisionRec& v = division(g, d);
    if (g.hooks.CapturesAt && InGrid(v.X, v.Y)) g.hooks.CapturesAt(g, d, v.X, v.Y);
}

void MoveOneDivision(Game& g, int a) {
    if (g.hooks.MoveDivision) g.hooks.MoveDivision(g, a);
    if (IsNetworkGame(g)) g.peer->SendDivisionPosition(a);
}

void ClearSideReady(Game& g) {
    g.vars.SideReady[1] = 0;
    g.vars.SideReady[2] = 0;
}

// The NetSyncTicker polls until both players are ready; the checksums of the
// records are computed and the compute-checksums message sent by the network.
void StartChecksumExchange(Game& g) {
    g.scheduler->SetTicker(Ticker::NetSync, true);
    g.peer->SendComputeChecksums();
}

// Under Full fog the army headquarters counts the reports that have reached
// it; true when any are waiting.  With no side played here there is no army
// to count for.
bool LocalReportsWaiting(Game& g) {
    if (LocalFogLevel(g) != kFogFull) return false;
    const int a = FindLocalArmy(g);
    if (a == 0) return false;
    Run(g, g.hooks.CountLocalReports);
    return army(g, a).PendingReports != 0;
}

void RequestOrders(Game& g) {
    g.vars.OrdersRequested = 1;
    SetLabel(g, Label::MessageText, "Orders Requested");
}

constexpr Control kOrdersToolbar[] = {
    Control::VictoryReportBtn, Control::SaveGameBtn, Control::LoadGameBtn,
    Control::SetSpeedBtn,      Control::ListDepotsBtn, Control::FindCityBtn,
    Control::FindDvnBtn,       Control::FindCorpsBtn, Control::FindArmyBtn,
};

// The movement ticker's event: a tick that arrives while the ticker is off,
// outside the Movement Phase or after the ninth tick is ignored, so there is
// never a tenth tick nor a second advance of the clock.
void OnCampaignTick(Game& g) {
    if (!g.scheduler->TickerOn(Ticker::Campaign)) return;
    if (g.vars.Phase != kPhaseMovement || g.vars.MovementTick >= kTicksPerPhase) return;
    CampaignTickerTimer(g);
}

// The battle ticker's event runs one battle of the Combat Phase.  With no
// combat rules the phase has nothing to fight: the ticker stops and the
// period goes on.
void OnBattleTick(Game& g) {
    if (!g.scheduler->TickerOn(Ticker::Battle) || g.vars.Phase != kPhaseCombat) return;
    if (g.hooks.BattleTickerTimer) {
        g.hooks.BattleTickerTimer(g);
        return;
    }
    g.scheduler->SetTicker(Ticker::Battle, false);
    PeriodContinuation(g);
}

}  // namespace

void ShowOrdersToolbar(Game& g, bool shown) {
    for (Control c : kOrdersToolbar) g.frontend->SetShown(c, shown);
}

namespace {

// The Orders Phase's panes and buttons go as the phase closes, and with
// them what was selected and asked for in it; the map names stay offered.
void CloseOrdersPanes(Game& g) {
    GameVars& v = g.vars;
    g.frontend->SetShown(Control::AHQPanel, false);
    g.frontend->SetShown(Control::CHQPanel, false);
    g.frontend->SetShown(Control::BrigadePanel, false);
    g.frontend->SetShown(Control::DisplayPanel, false);
    v.OrdersRequested = 0;
    v.DivisionSelected = 0;
    v.CorpsSelected = 0;
    v.ArmySelected = 0;
    ShowOrdersToolbar(g, false);
    g.frontend->SetShown(Control::ShowMapNamesBtn, true);
    g.frontend->SetShown(Control::EndOrdersBtn, false);
}

}  // namespace

const char* RunningPhaseText(int phase) {
    static constexpr const char* kTexts[] = {"",
                                             "Movement Phase",
                                             "Housekeeping/AI Phase",
                                             "Supply Phase",
                                             "Combat Phase",
                                             "Battle Phase",
                                             "Combat Phase Over"};
    static_assert(std::size(kTexts) == kRunningPhaseCount);
    return phase >= 0 && phase < kRunningPhaseCount ? kTexts[phase] : "";
}

void ShowRunningPhase(Game& g, RunningPhase phase) {
    if (g.frontend) SetLabel(g, Label::PhaseText, RunningPhaseText(phase));
    if (IsNetworkGame(g) && g.vars.IsHost) g.peer->SendRunningPhase(phase);
}

void InstallPhaseDriver(Game& g) {
    Game* game = &g;
    g.scheduler->SetHandler(Ticker::Campaign, [game] { OnCampaignTick(*game); });
    g.scheduler->SetHandler(Ticker::Battle, [game] { OnBattleTick(*game); });
    SetTickerIntervalFromSpeed(g);
    g.scheduler->SetInterval(Ticker::Battle, 1000);
    g.scheduler->SetInterval(Ticker::NetSync, 200);
    g.hooks.PeriodContinuation = &PeriodContinuation;
}

int FindLocalArmy(const Game& g) {
    int found = 0;
    for (int a = 1; a <= kArmies && found == 0; ++a)
        if (g.vars.LocalSide != 0 && army(g, a).Side == g.vars.LocalSide) found = a;
    return found;
}

void BeginOrdersPhase(Game& g) {
    GameVars& v = g.vars;
    v.ClickHexX = 0;
    v.ClickHexY = 0;
    SetLabel(g, Label::MessageText, "");
    RefreshTimeAndDate(g);
    v.HousekeepingActive = 0;
    g.header().OrdersPhaseFlag = 1;
    v.Phase = kPhaseOrders;
    RefreshMap(g);
    SetLabel(g, Label::PhaseText, "Orders Phase");
    ShowOrdersToolbar(g, true);
    g.frontend->SetShown(Control::EndOrdersBtn, true);
    g.frontend->SetShown(Control::RequestOrdersBtn, false);
    // In a network game each side deploys in its first Orders Phase, which
    // has End Orders only until the deployment is over.
    if (IsNetworkGame(g) && v.DeploymentPhase) {
        ShowOrdersToolbar(g, false);
        SetLabel(g, Label::PhaseText, "Deployment Phase");
    }
    // Under Full fog the reports that reached the army wait in the viewer,
    // which opens on the local army.
    if (LocalReportsWaiting(g)) {
        v.SelectedArmy = static_cast<u16>(FindLocalArmy(g));
        g.frontend->OpenReportsViewer(g);
    }
}

bool DeploymentOpen(const Game& g) {
    if (!g.vars.DeploymentPhase) return false;
    return !IsNetworkGame(g) || g.vars.Phase == kPhaseOrders;
}

void EndOrdersBtnClick(Game& g) {
    GameVars& v = g.vars;
    // A second click queued behind the first finds the Orders Phase over;
    // in a network game End Orders ends only this machine's own turn.
    if (v.Phase != kPhaseOrders && !DeploymentOpen(g)) return;
    v.CanGiveOrders = 0;
    const bool autosave = v.AutoSave != 0;
    if (DeploymentOpen(g)) {
        // The deployment is over and the Orders Phase follows (in a network
        // game the side's own, in its turn of the hand-over).
        v.DeploymentPhase = 0;
        SetLabel(g, Label::MessageText, "Deployment Phase Over");
        g.frontend->ShowGameMessage("Deployment Phase Over");
        SetLabel(g, Label::PhaseText, "Orders Phase");
        v.Phase = kPhaseOrders;
        if (IsNetworkGame(g)) {
            ShowOrdersToolbar(g, true);
            if (v.IsHost) g.peer->SendTickStatus();
        }
        return;
    }
    v.ArmySelected = 0;
    v.CorpsSelected = 0;
    v.DivisionSelected = 0;
    if (autosave) {
        if (auto r = WriteAutosave(g); !r)
            g.frontend->ShowGameMessage("The game was not autosaved: " + r.message);
    }
    if (IsNetworkGame(g)) {
        if (v.LocalSide == kPrussia) {
            ClearSideReady(g);
            SetLabel(g, Label::MessageText, "");
            EndOrdersPhase(g);
        } else {
            g.frontend->ShowGameMessage("Prussian Orders Phase");
            if (v.LocalSide == kFrance) side(g, kFrance).OrdersDone = 1;
            g.frontend->SetProgress(0);
            EndOrdersPhase(g);
            // France's orders are given: from here on the status bar says
            // whom the game waits for, however long the hand-over takes.
            SetLabel(g, Label::PhaseText, "Enemy Orders Phase");
            SetLabel(g, Label::MessageText, "Waiting...");
            ClearSideReady(g);
        }
        StartChecksumExchange(g);
        return;
    }
    SetLabel(g, Label::MessageText, "");
    g.frontend->SetProgress(0);
    EndOrdersPhase(g);
    // With one computer-run side, that side plans once more after its first
    // night step.
    if (g.header().AITurn == 1 && g.header().Period == kMorning)
        Run(g, g.hooks.RunComputerOpponent);
    // A campaign that ended in the night step just run offers no Orders
    // Phase any more.
    if (!g.header().GameOver) g.frontend->SetEnabled(Control::RequestOrdersBtn, true);
}

void EndOrdersPhase(Game& g) {
    GameVars& v = g.vars;
    CloseOrdersPanes(g);
    g.frontend->SetShown(Control::RequestOrdersBtn, true);
    RefreshMap(g);
    v.Phase = kPhaseNone;
    if (!IsNetworkGame(g)) BeginMovementPhase(g);
    g.frontend->ProcessPendingEvents();
}

void BeginMovementPhase(Game& g) {
    GameVars& v = g.vars;
    TGameHeader& h = g.header();
    if (!IsNetworkGame(g)) Run(g, g.hooks.SaveHistory);
    ShowRunningPhase(g, kRunningMovement);
    v.MovementTick = 0;
    Run(g, g.hooks.MarchToTheGuns);
    if (!IsNetworkGame(g)) Run(g, g.hooks.RunCorpsCommand);
    v.Phase = kPhaseMovement;

    if (h.Period == kNight) {
        // The night step.
        Run(g, g.hooks.ArriveReinforcements);
        RefreshTimeAndDate(g);
        ShowRunningPhase(g, kRunningHousekeeping);
        v.HousekeepingActive = 1;
        Run(g, g.hooks.RunComputerOpponent);
        v.HousekeepingActive = 0;
        // The new Morning brings the day's upkeep and the day's weather.
        AdvanceClock(g);
        UpdateDateTexts(g);
        if (h.Period == kMorning) RollAndAnnounceWeather(g);
        const bool tellGuest = IsNetworkGame(g) && v.IsHost;
        if (tellGuest) RefreshTimeAndDate(g);
        UpdateAggregates(g);
        RefreshMap(g);
        TownControlEverywhere(g);
        Run(g, g.hooks.ComputeVictoryPoints);
        // Both players' status bars show the new day at once, and the other
        // machine holds the day's score from then on: the score goes first.
        if (tellGuest) {
            g.peer->SendDayScore();
            g.peer->SendTickStatus();
        }
        h.GameOver = g.hooks.CheckScenarioEnd && g.hooks.CheckScenarioEnd(g) ? 1 : 0;
        if (h.GameOver) {
            // The scenario is over: no movement follows.
            g.frontend->ShowVictoryScreen(g);
            ShowCampaignOver(g);
            if (IsNetworkGame(g)) SendGameOver(g);
            return;
        }
        Run(g, g.hooks.ScoutAndContact);
        ShowRunningPhase(g, kRunningSupply);
        Run(g, g.hooks.ConsumeDivisionSupply);
        Run(g, g.hooks.ReplenishCorpsSupplies);
        Run(g, g.hooks.MarchToTheGuns);
        Run(g, g.hooks.RunCorpsCommand);
        Run(g, g.hooks.NightMoveDivisions);
        RefreshMap(g);
    }

    if (IsNetworkGame(g) || !v.OrdersRequested) {
        g.scheduler->SetTicker(Ticker::Campaign, true);
    } else {
        BeginOrdersPhase(g);
    }
    // Every solitaire day has one Orders Phase, between the Afternoon's
    // ticks and the night step.
    if (h.Period == kAfternoon) RequestOrders(g);
}

void CampaignTickerTimer(Game& g) {
    GameVars& v = g.vars;
    g.scheduler->SetTicker(Ticker::Campaign, false);
    SetLabel(g, Label::TimeCap, v.TimeText);
    g.frontend->ProcessPendingEvents();
    Run(g, g.hooks.ScoutAndContact);

    const int t = v.MovementTick;
    const bool odd = (t % 2) == 1;
    for (int a = 1; a <= kDivisions; ++a) {
        // The bar stays at its minimum through tick 0 and is full at the
        // last division of tick 8.
        const int progress = t * kDivisions + a - kDivisions;
        g.frontend->SetProgress(std::max(0, progress));
        {
            const TDivisionRec& d = division(g, a);
            if (!d.Active || d.Side == 0) continue;
        }
        if (odd) {
            // Infantry and artillery step on odd ticks.
            if (division(g, a).Arm != kCavalry) {
                const int oldX = division(g, a).X, oldY = division(g, a).Y;
                MoveOneDivision(g, a);
                const int newX = division(g, a).X, newY = division(g, a).Y;
                TownControl(g, oldX, oldY, newX, newY);
                Captures(g, a);
                Run(g, g.hooks.ScoutAndContact);
                g.frontend->ProcessPendingEvents();
            } else if (division(g, a).Posture == kPostureScreen) {
                // Screening cavalry steps on every tick.
                MoveOneDivision(g, a);
                Captures(g, a);
                Run(g, g.hooks.ScoutAndContact);
            }
        } else if (division(g, a).Arm == kCavalry) {
            // Cavalry steps on even ticks.
            Captures(g, a);
            MoveOneDivision(g, a);
            Captures(g, a);
            Run(g, g.hooks.ScoutAndContact);
        }
    }

    Run(g, g.hooks.OverrunLoneDivisions);
    RefreshTimeAndDate(g);
    RefreshMap(g);

    v.MovementTick = static_cast<u16>(v.MovementTick + 1);
    const int next = v.MovementTick;
    if (next < kTicksPerPhase) {
        Run(g, g.hooks.MoveMessengers);
        Run(g, g.hooks.MoveCouriers);
        if (LocalReportsWaiting(g)) RequestOrders(g);
        Run(g, g.hooks.MoveSupplyTrains);
        Run(g, g.hooks.MarchToTheGuns);
        Run(g, g.hooks.RunCorpsCommand);
        // The army headquarters move after ticks 0, 1, 3, 5 and 7.
        if (next % 2 == 0 || next == 1) Run(g, g.hooks.MoveArmyHeadquarters);
        Run(g, g.hooks.MoveCorpsHeadquarters);
        RefreshMap(g);
        g.scheduler->SetTicker(Ticker::Campaign, true);
    } else {
        ShowRunningPhase(g, kRunningHousekeeping);
        g.frontend->ProcessPendingEvents();
        AfterMovementPhase(g);
    }
    TownControlEverywhere(g);
}

void AfterMovementPhase(Game& g) {
    GameVars& v = g.vars;
    ShowRunningPhase(g, kRunningHousekeeping);
    g.frontend->ProcessPendingEvents();
    AdvanceClock(g);
    UpdateDateTexts(g);
    if (g.header().Period == kMorning) RollAndAnnounceWeather(g);
    // In a network game both status bars show the new period at once: the
    // host's own, and the other machine's by the tick status.
    if (IsNetworkGame(g) && v.IsHost) {
        RefreshTimeAndDate(g);
        g.peer->SendTickStatus();
    }
    Run(g, g.hooks.CheckCorpsShattering);
    UpdateAggregates(g);
    TownControlEverywhere(g);
    Run(g, g.hooks.ComputeVictoryPoints);
    Run(g, g.hooks.ScoutAndContact);
    ShowRunningPhase(g, kRunningSupply);
    Run(g, g.hooks.ConsumeDivisionSupply);
    Run(g, g.hooks.ReplenishCorpsSupplies);
    v.CanGiveOrders = 0;
    v.DivisionSelected = 0;
    v.CorpsSelected = 0;
    const bool battles = g.hooks.DetectBattles && g.hooks.DetectBattles(g);
    RefreshMap(g);
    if (battles) {
        v.Phase = kPhaseCombat;
        v.CurrentBattle = 0;
        // On the host of a network game the tick status goes out with it.
        ShowRunningPhase(g, kRunningCombat);
        g.scheduler->SetTicker(Ticker::Battle, true);
        return;
    }
    PeriodContinuation(g);
}

void PeriodContinuation(Game& g) {
    GameVars& v = g.vars;
    if (!IsNetworkGame(g)) {
        if (v.OrdersRequested)
            BeginOrdersPhase(g);
        else
            EndOrdersPhase(g);
        return;
    }
    g.peer->SendTickStatus();
    if (v.OrdersRequested) {
        g.header().OrdersSide = 1;
        g.peer->SendOrdersSide();
        if (g.header().OrdersSide == v.LocalSide) {
            g.frontend->ShowGameMessage("Orders Phase");
            BeginOrdersPhase(g);
        }
        return;
    }
    RefreshMap(g);
    v.Phase = kPhaseNone;
    BeginMovementPhase(g);
}

void ShowCampaignOver(Game& g) {
    // The last day's date, and the map as everyone may now see it.
    RefreshTimeAndDate(g);
    SetLabel(g, Label::PhaseText, "Campaign Over");
    SetLabel(g, Label::MessageText, "The campaign is over.");
    g.frontend->SetShown(Control::RequestOrdersBtn, false);
    g.frontend->SetEnabled(Control::RequestOrdersBtn, false);
    g.frontend->Repaint();
}

void SendGameOver(Game& g) {
    ClearSideReady(g);
    StartChecksumExchange(g);
}

void ShowLoadedGameOver(Game& g) {
    GameVars& v = g.vars;
    // As at the end of the scenario: the Orders Phase, had it opened, is
    // closed without a Movement Phase, and nothing is left to order.
    v.CanGiveOrders = 0;
    CloseOrdersPanes(g);
    v.Phase = kPhaseNone;
    RebuildHexStacks(g);
    // The status bar says so before the verdict opens over the map, and
    // the map is shown again as the closed screen leaves it.
    ShowCampaignOver(g);
    g.frontend->ShowVictoryScreen(g);
    RefreshMap(g);
}

bool LoadGameInOrdersPhase(Game& g) {
    // A network game loads only in this machine's own Orders Phase: the
    // hand-over that follows is this side's.
    if (IsNetworkGame(g) && g.vars.Phase != kPhaseOrders) return false;
    const u16 ordersSide = g.header().OrdersSide;
    // The Prussian machine's records reach the host at the hand-over, but
    // its calendar does not: the host's machine keeps the date.  A game
    // that is over is loaded there, and its date and records end it on both
    // machines; the Prussian player's choice of one is refused.
    HeaderRefusal refusal;
    if (IsNetworkGame(g) && !g.vars.IsHost)
        refusal = [](const TGameHeader& h) {
            return h.GameOver ? std::string("is a game that is over: in a network game it is loaded by the "
                                            "French player, whose machine keeps the date.")
                              : std::string();
        };
    if (!LoadGameBtnClick(g, refusal)) return false;
    // In a network game whose Orders Phase it is belongs to both machines,
    // not to the file: the hand-over goes on with this machine's turn,
    // whenever the game was saved.
    if (IsNetworkGame(g)) g.header().OrdersSide = ordersSide;
    if (!g.header().GameOver) return true;
    ShowLoadedGameOver(g);
    // The other machine's game ends with this one: the records loaded go
    // there, with the verdict.
    if (IsNetworkGame(g)) SendGameOver(g);
    return true;
}

void RequestOrdersBtnClick(Game& g) {
    g.frontend->SetEnabled(Control::RequestOrdersBtn, false);
    if (IsNetworkGame(g)) g.peer->SendOrdersRequested();
    RequestOrders(g);
}

void SetSpeedBtnClick(Game& g) {
    g.frontend->GameSettingsDialog(g);
    SetTickerIntervalFromSpeed(g);
    if (g.header().GameOver) CloseMainWindow(g);
}

void CloseMainWindow(Game& g) {
    Game* game = &g;
    g.dispatcher.Post([game] {
        game->header().GameOver = 1;
        game->scheduler->SetTicker(Ticker::Campaign, false);
        game->frontend->CloseMainWindow(*game);
    });
}

}  // namespace korvanne
