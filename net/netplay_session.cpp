// NetPlay's session life: the guest arriving, the peer leaving or lost,
// going on alone as a solitaire game, and the stall watch of a hand-over.
#include "net/netplay.h"

#include <algorithm>

#include "combat/battle_panel.h"
#include "combat/common.h"
#include "combat/strategy.h"
#include "engine/phase.h"
#include "engine/valid.h"

namespace korvanne::net {

// ------------------------------------------------------- joining, leaving

void NetPlay::PlayerArrived(const std::string& player) {
    // One guest a game: after a loss the session takes no newcomer.
    if (!g_.vars.IsHost || started_ || peerGone_) return;
    started_ = true;
    Log("  " + player + " has arrived!");
    Send(EncodeGameParameters(g_.header()));
    TGameHeader& h = g_.header();
    if (h.GameOver) {
        // A game resumed at its end has no Orders Phase left: this machine
        // shows the verdict and is left as the end of the scenario leaves
        // it, and its records go to the other machine, which shows the
        // verdict once they are there (on 91).
        ShowLoadedGameOver(g_);
        SendGameOver(g_);
        return;
    }
    if (h.OrdersSide == 0) h.OrdersSide = 1;
    SendOrdersSide();
    if (h.OrdersSide == g_.vars.LocalSide) {
        g_.frontend->ShowGameMessage("Orders Phase");
        BeginOrdersPhase(g_);
    } else {
        ShowWaiting("Enemy Orders Phase");
    }
}

// The host's player hears of every newcomer the session turned away, in
// the chat and in the log (a program without a window writes it to
// standard error), whatever this game is doing.
void NetPlay::NewcomerRefused(const std::string& text) {
    log_(text);
    Log(text);
    ShowChat();
}

void NetPlay::PeerLeft(const std::string& text, int stalledSeconds) {
    if (peerGone_) return;
    // What the peer sent before it went, and this machine refused, is
    // counted before the loss is told.
    TellRefusals();
    peerGone_ = true;
    lostBeforeEnd_ = !finished_;
    exchangeOpen_ = false;
    step_ = ExchangeStep::None;
    g_.scheduler->SetTicker(Ticker::NetWatch, false);
    // The session is over: no newcomer is taken into it.
    if (stalledSeconds > 0) session_.CloseAfterStall(stalledSeconds);
    else session_.Close();
    Log(text);
    ShowChat();
    // A game that does not go on without the other machine stays as it
    // stood, and the player reads that it stops.
    const bool stops = afterLoss_ == AfterLoss::Stop && lostBeforeEnd_ && !g_.header().GameOver;
    // Nothing waits for the other machine any longer: the ready poll stops,
    // and a battle waiting for the other player's strategy gets the
    // computer's.
    g_.scheduler->SetTicker(Ticker::NetSync, false);
    if (!stops && g_.vars.IsHost && g_.vars.Phase == kPhaseCombat && InBattle(g_)) {
        TBattleRec& b = g_.BattleTable[g_.vars.CurrentBattle];
        const int B = g_.vars.BattleSideB;
        if (g_.vars.AwaitingOtherStrategy && ValidSide(B)) {
            ChooseComputerStrategy(g_, B);
            FightAwaitedBattle(g_);
        } else if (ValidSide(B) && b.Strategy[SideIdx(B)] == 0 && b.StrategyState == 0 &&
                   panels_->HasBattlePanel()) {
            ChooseComputerStrategy(g_, B);
            b.StrategyState = 1;
            panels_->OtherStrategyArrived();
        }
    }
    // The guest's battle panel waits for nothing more from the host.
    if (!g_.vars.IsHost) panels_->BattleReported(true);
    g_.frontend->ShowGameMessage(text);
    if (stops) {
        const std::string words =
            "The game stops here: this machine does not play on without the " + PeerSideName() + " player.";
        Log(words);
        g_.frontend->ShowGameMessage(words);
        return;
    }
    GoOnAlone();
}

void NetPlay::Finish() {
    if (finished_) return;
    finished_ = true;
    if (onFinished) onFinished();
}

// With the other machine gone nothing waits for it any longer.  At the end
// of the game there is nothing left to tell.  Before the end the game
// becomes what it now is, a solitaire game with the absent side run by the
// computer; an exchange under way or the other side's Orders Phase ends, and
// the game goes on from there.
void NetPlay::GoOnAlone() {
    if (!peerGone_) return;
    if (g_.header().GameOver) {
        if (g_.vars.IsHost) Finish();
        return;
    }
    if (!lostBeforeEnd_ || !IsNetworkGame(g_) || afterLoss_ == AfterLoss::Stop) return;
    const bool wasHost = g_.vars.IsHost != 0;
    const bool ownOrdersGiven = g_.header().OrdersSide == g_.vars.LocalSide;
    BecomeSolitaire();
    if (g_.vars.Phase != kPhaseNone || g_.scheduler->TickerOn(Ticker::Campaign) ||
        g_.scheduler->TickerOn(Ticker::Battle))
        return;   // the phase under way goes on by itself
    if (wasHost || ownOrdersGiven) {
        // The orders given here stand: the Movement Phase follows, and
        // nothing is waited for any more.
        g_.frontend->SetLabel(Label::MessageText, "");
        g_.frontend->SetEnabled(Control::RequestOrdersBtn, true);
        BeginMovementPhase(g_);
    } else {
        // The machine that did not move the units starts from the last
        // hand-over with its own side's orders.
        g_.frontend->ShowGameMessage("Orders Phase");
        BeginOrdersPhase(g_);
    }
}

void NetPlay::BecomeSolitaire() {
    GameVars& v = g_.vars;
    const int absent = v.LocalSide == kPrussia ? kFrance : kPrussia;
    side(g_, absent).Human = 0;
    side(g_, kFrance).HostSide = 0;
    side(g_, kPrussia).HostSide = 0;
    g_.header().Networked = 0;
    g_.header().OrdersSide = 0;
    v.IsHost = 0;
    // The side played here, as a loaded solitaire game finds it.
    v.LocalSide = 0;
    if (side(g_, kFrance).Human) v.LocalSide = kFrance;
    if (side(g_, kPrussia).Human) v.LocalSide = kPrussia;
    v.OrdersRequested = 0;
    // The computer opponent needs its memory of earlier games.
    if (g_.hooks.LoadHistoryForGame) g_.hooks.LoadHistoryForGame(g_);
    const std::string who = absent == kFrance ? "France" : "Prussia";
    const std::string text = "The computer now gives " + who + "'s orders: the game goes on as a solitaire game.";
    Log(text);
    g_.frontend->ShowGameMessage(text);
}

namespace {

std::string SecondsText(long long seconds) {
    return IntText(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

void NetPlay::WatchTick() {
    if (peerGone_ || finished_ || !exchangeOpen_) {
        g_.scheduler->SetTicker(Ticker::NetWatch, false);
        return;
    }
    // A peer held up in a box has this machine's message waiting in its
    // queue: it is not silent, it is busy.
    if (peerBusy_) {
        silentMs_ = 0;
        return;
    }
    silentMs_ += g_.scheduler->Interval(Ticker::NetWatch);
    if (silentMs_ < stallMs_) return;
    const long long seconds = std::max(1LL, stallMs_ / 1000);
    // Messages may have come meanwhile, refused (one lost on the way puts
    // the rest out of turn): none of them was of use.
    PeerLeft("Nothing usable has come from the " + PeerSideName() + " player for " + SecondsText(seconds) +
                 " in the hand-over: the connection is closed.",
             static_cast<int>(std::min(seconds, 65535LL)));
}

std::string NetPlay::FarewellText(const Farewell& why) const {
    if (!why.handOverStalled) return "The " + PeerSideName() + " player has quit.";
    return "The " + PeerSideName() + " player heard nothing usable from this machine for " + SecondsText(why.seconds) +
           " in the hand-over: the connection is closed.";
}

}  // namespace korvanne::net
