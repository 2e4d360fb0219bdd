// NetPlay's receiver: each message checked (length, sender, step, fields)
// and handed to its handler, refusals to the log; and the handlers of the
// event messages the host's movement sends.
#include "net/netplay.h"

#include <algorithm>
#include <iostream>

#include "engine/aggregates.h"
#include "engine/clock.h"
#include "engine/local_side.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/stacks.h"
#include "engine/validate.h"
#include "net/checksums.h"


namespace korvanne::net {

// ---------------------------------------------------------- the receiver

// A refusal goes to the log, not to the player: it is the machines'
// business, and a player cannot act on it.  Only the first of a run is
// written: a message lost on the way puts every later one of an exchange
// out of turn, and a thousand lines of one cause would bury it.
void NetPlay::Refuse(int id, const std::string& why) {
    ++refused_;
    const MessageRule* rule = RuleOf(id);
    lastRefused_ = "message " + IntText(id) + (rule ? std::string(" (") + rule->name + ")" : "") + ": " + why;
    lastRefusal_ = "Refused " + lastRefused_;
    if (refusalRun_++ == 0) log_(lastRefusal_);
}

void NetPlay::TellRefusals() {
    const long more = refusalRun_ - 1;
    refusalRun_ = 0;
    if (more <= 0) return;
    log_("Refused " + IntText(more) + (more == 1 ? " more message" : " more messages") +
         " in a row, the last " + lastRefused_);
}

void NetPlay::SetLog(std::function<void(const std::string&)> log) {
    if (!log) log = [](const std::string& line) { std::cerr << "korvanne: " << line << "\n"; };
    log_ = std::move(log);
}

ReceiverState NetPlay::State() const {
    ReceiverState s;
    const GameVars& v = g_.vars;
    s.isHost = v.IsHost != 0;
    s.localSide = v.LocalSide;
    s.otherSide = v.OtherSide;
    s.ordersSide = g_.header().OrdersSide;
    s.gameOver = g_.header().GameOver != 0;
    s.met = started_;
    s.otherReady = (v.OtherSide == kFrance || v.OtherSide == kPrussia) && v.SideReady[v.OtherSide] != 0;
    s.step = step_;
    s.nextListId = step_ == ExchangeStep::AnsweringLists && nextList_ < kRecordKinds
                       ? RecordTableAt(nextList_).checksumId : 0;
    return s;
}

// A header from the other machine is taken whole once it passes the checks
// of a loaded file, or refused and the game's own kept.
bool NetPlay::TakeHeader(const TGameHeader& h, int id) {
    if (auto bad = ValidateHeader(h)) {
        Refuse(id, bad->Text());
        return false;
    }
    g_.header() = h;
    return true;
}

void NetPlay::TellWeatherChange(int before) {
    const int now = g_.header().Weather;
    if (now == before || WeatherText(now).empty()) return;
    g_.frontend->ShowGameMessage("Weather is " + WeatherText(now));
}

void NetPlay::Receive(const std::string& player, const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        Refuse(0, "it is " + IntText(static_cast<long long>(size)) + " bytes long, shorter than its id");
        return;
    }
    const Reader r(data, size);
    const int id = r.Id();
    const int length = MessageLength(id);
    const MessageRule* rule = RuleOf(id);
    if (length == 0 || !rule) {
        Refuse(id, "the game knows no such message");
        return;
    }
    if (static_cast<std::size_t>(length) != size) {
        Refuse(id, "it is " + IntText(static_cast<long long>(size)) + " bytes long, must be " + IntText(length));
        return;
    }
    // Who may send it, and when.
    const Origin origin = player == session_.LocalPlayer() ? Origin::Self : Origin::Peer;
    if (const std::string no = Permission(*rule, origin, State()); !no.empty()) {
        Refuse(id, "from " + (origin == Origin::Self ? std::string("this machine") : player) + ", " + no);
        return;
    }
    if (id >= 0 && id < 256) ++received_[id];
    WithMessage(id, [&](auto& m) {
        // A header's fields that do not travel stay as this machine has them.
        if constexpr (requires { m.h; }) m.h = g_.header();
        if (auto bad = Decode(r, m)) {
            Refuse(id, *bad);
            return;
        }
        if (auto bad = Check(m)) {
            Refuse(id, *bad);
            return;
        }
        // A handler may still refuse a message out of its turn (a checksum
        // where another was due, a strategy without a battle).
        const long refusedBefore = refused_;
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(m)>, ChatLineMsg>)
            OnChatLine(player, m);
        else
            On(m);
        if (refused_ != refusedBefore) return;
        // The message was taken: a run of refusals before it has ended, and
        // the hand-over's watch has heard the other machine.
        TellRefusals();
        if (origin == Origin::Peer) silentMs_ = 0;
    });
}

// -------------------------------------------------------- event messages

void NetPlay::RepaintMap() {
    RebuildHexStacks(g_);
    g_.frontend->Repaint();
    g_.frontend->ProcessPendingEvents();
}

void NetPlay::On(const GameParametersMsg& m) {
    const int weather = g_.header().Weather;
    if (!TakeHeader(m.h, kMsgGameParameters)) return;
    // The host's options rule the game: a new game deploys when the host
    // chose "Free Deployment", whatever was ticked here.
    const TGameHeader& h = g_.header();
    if (IsNewGame(h)) g_.vars.DeploymentPhase = h.FreeDeployment ? 1 : 0;
    TellWeatherChange(weather);
}

void NetPlay::On(const TickStatusMsg& m) {
    const TGameHeader& h = m.h;
    // The host's new day brings its weather here first: the box follows
    // once the status bar shows the day.
    const int weather = g_.header().Weather;
    if (!TakeHeader(h, kMsgTickStatus)) return;
    // The status bar reads the running phase the host has entered.
    if (m.phase != kRunningNone) FollowHostPhase(RunningPhaseText(m.phase));
    g_.frontend->SetProgress(std::clamp<int>(m.progress, 0, kProgressMax));
    g_.frontend->SetLabel(Label::MessageText, "..In progress..");
    g_.vars.TimeText = PeriodText(h.Period);
    g_.vars.DateText = DateTextOf(h.Year, h.Month, h.Day);
    g_.frontend->SetLabel(Label::TimeCap, g_.vars.TimeText);
    g_.frontend->SetLabel(Label::DateCap, g_.vars.DateText);
    RepaintMap();
    TellWeatherChange(weather);
}

void NetPlay::On(const UnitMovedMsg& m) {
    const int kind = m.kind, index = m.index, x = m.x, y = m.y;
    if (kind == kMovedDivision) {
        division(g_, index).X = static_cast<u16>(x);
        division(g_, index).Y = static_cast<u16>(y);
        RepaintMap();
    } else if (kind == kMovedCorps) {
        corps(g_, index).X = static_cast<u16>(x);
        corps(g_, index).Y = static_cast<u16>(y);
    } else {
        army(g_, index).X = static_cast<u16>(x);
        army(g_, index).Y = static_cast<u16>(y);
    }
}

void NetPlay::On(const CorpsShatteredMsg& m) {
    const int k = m.corps;
    if (LocalFogLevel(g_) == kFogFull) return;
    const int l = corps(g_, k).Leader;
    const std::string name = l >= 1 && l <= kLeaders ? leader(g_, l).Name.Str() : "";
    g_.frontend->ShowGameMessage(Cut(name + " has been shattered.", 39));
}

void NetPlay::On(const OrdersRequestedMsg&) {
    g_.frontend->SetEnabled(Control::RequestOrdersBtn, false);
    g_.vars.OrdersRequested = 1;
    g_.frontend->SetLabel(Label::MessageText, "Orders Requested");
}

void NetPlay::On(const DivisionSurrenderedMsg& m) {
    const int d = m.division;
    // A division already removed is not removed, nor counted, twice.
    if (division(g_, d).OffMap == kRemovedMarker) return;
    if (LocalFogLevel(g_) != kFogFull)
        g_.frontend->ShowGameMessage(Cut(division(g_, d).Name.Str() + " has surrendered.", 32));
    RemoveDivision(g_, d);
}

}  // namespace korvanne::net
