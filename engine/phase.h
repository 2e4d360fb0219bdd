// The phase driver: the Orders Phase, the Movement Phase of nine ticks with
// the night step, the after-movement step with the Supply Phase and the
// hand-off to the Combat Phase, and the period continuation.  It reaches the
// window through the front end and the tickers through the scheduler, and
// every rule of the other subsystems through g.hooks, in a fixed order.
#pragma once

#include <functional>

#include "engine/game.h"

namespace korvanne {

inline constexpr int kTicksPerPhase = 9;
inline constexpr int kProgressMax = 768;

// Registers the tick handlers with the scheduler (the movement tick, and the
// battle tick that runs the Combat Phase's hook) and fills the driver's own
// hook PeriodContinuation.  Call once per game, before the first phase.
void InstallPhaseDriver(Game& g);

// The army of the side played on this machine: the first of armies 1 and 2
// whose Side is LocalSide; 0 when there is none (as when both sides are
// computer-run and LocalSide is 0).  The window's SelectedArmy is set from
// it only where the Orders Phase opens the reports viewer.
int FindLocalArmy(const Game& g);

// The status bar's name of a running phase ("Supply Phase"); empty for
// kRunningNone and for a code beyond the table.
const char* RunningPhaseText(int phase);
// Shows the running phase in the status bar; the host of a network game
// tells its guest.
void ShowRunningPhase(Game& g, RunningPhase phase);

// The nine buttons of the Orders Phase on the toolbar (Victory Point
// Report, Save Game, Load Game, the speed, the depots and the four finds),
// shown or hidden together.
void ShowOrdersToolbar(Game& g, bool shown);
void BeginOrdersPhase(Game& g);
// The Deployment Phase is this machine's to play now: in a solitaire game
// from the window's first showing, in a network game in the side's own
// first Orders Phase (France's, then Prussia's), never in the other's.
bool DeploymentOpen(const Game& g);
void EndOrdersBtnClick(Game& g);
void EndOrdersPhase(Game& g);
void BeginMovementPhase(Game& g);
// One movement tick; run by the movement ticker through the dispatcher.
void CampaignTickerTimer(Game& g);
void AfterMovementPhase(Game& g);
// The next period: an Orders Phase when one was requested, otherwise the
// next Movement Phase.  Also the end of the Combat Phase.
void PeriodContinuation(Game& g);
void RequestOrdersBtnClick(Game& g);
// After the verdict of the scenario's end: the status bar says the campaign
// is over, and Request Orders is no longer offered.
void ShowCampaignOver(Game& g);
// The end of a network game goes to the other machine: an exchange as at
// End Orders, which this machine leads, takes every record there, the
// verdict with them; the other machine shows it once they are there.
void SendGameOver(Game& g);
// A game that is over, as its end leaves the window: a solitaire game
// loaded after its end (at the window's first showing or by Load Game), a
// network game resumed after its end on either machine or loaded after its
// end by the host, and the end of a network game on the machine that does
// not move the units.  No Orders Phase is open or opens, the toolbar offers
// what it offers at the end of the scenario (no End Orders, no Request
// Orders, none of the Orders Phase's buttons), the status bar says the
// campaign is over and the victory screen gives the verdict.  Nothing moves
// again.
void ShowLoadedGameOver(Game& g);
// The Orders Phase's "Load Game": the game loaded goes on in this Orders
// Phase (in a network game, the Orders Phase of the side whose turn it is
// on both machines; outside this machine's own Orders Phase a network game
// loads nothing), and a game loaded after its end shows its verdict and
// ends the phase (ShowLoadedGameOver); in a network game its end then goes
// to the other machine (SendGameOver).  Such a game is loaded on the host
// only (its machine keeps the date): the guest's choice of one is refused
// in a box.  True when a game was loaded.
bool LoadGameInOrdersPhase(Game& g);
void SetSpeedBtnClick(Game& g);
// Closes the game window: the game is over and the movement ticker stops.
// Asked for inside a handler, the close waits until that handler returns.
void CloseMainWindow(Game& g);

}  // namespace korvanne
