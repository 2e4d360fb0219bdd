// A network game that meets its faults: the guest lost in the middle of a
// day, a hand-over that stops making progress, a box held open through the
// other machine's hand-over, both machines resuming one
// copy of the host's save, and what each player sees of whose turn it is.
// Host and guest share one process over the loopback; both sides' orders
// come from the computer.
#include <algorithm>
#include <string>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/filestore.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "net/checksums.h"
#include "net/loopback_session.h"
#include "net/net_runner.h"
#include "rules/install_all.h"
#include "tests/support/campaign_runner.h"
#include "tests/net/net_fixture.h"

namespace korvanne::net {
namespace {

namespace fs = std::filesystem;
using testing::Machine;

NetMachine Of(Machine& m) { return {m.game.get(), &m.sched(), m.net.get()}; }

bool Logged(const NetPlay& n, const std::string& part) {
    return std::any_of(n.ChatLog().begin(), n.ChatLog().end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Loads a saved game as "Solitaire Game : France" would and plays it to its
// end; false when it could not be set up as a solitaire game.
bool PlaySavedGameAlone(const std::string& dir, std::string& why) {
    auto game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(testing::DataDir(), dir));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallAllRules(g);
    g.ownedFrontend->answers.push_back("net.KSD");
    bool endProgram = false;
    const bool ready = RunStartUp(
        g,
        [](StartUpDialog& d) {
            d.ScenBtn6Click();
            d.SetSideBtn4Click();
            d.NextScenBtnClick();
        },
        &endProgram);
    if (!ready || endProgram || IsNetworkGame(g)) {
        why = "not set up as a solitaire game";
        for (const auto& l : g.ownedFrontend->Lines("message: ")) why += "; " + l;
        return false;
    }
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, {});
    why = HeadlessStopName(stop);
    return stop == HeadlessStop::GameOver && g.header().GameOver;
}

// The running test's own folder, emptied, for its files.
fs::path FreshFolder() { return korvanne::testing::TestWorkDir("net-faults"); }

TEST(NetworkFaults, AGuestLostMidDayLeavesASolitaireGameThatSavesAndPlaysToTheEnd) {
    const fs::path dir = FreshFolder();
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(host.ready && guest.ready);
    // The third day's Movement Phase, half way.
    PlayLoopbackPair(link, Of(host), Of(guest), 20000000, [&] {
        const Game& g = host.g();
        return !(g.header().DayCount >= 3 && g.vars.Phase == kPhaseMovement && g.vars.MovementTick == 4);
    });
    ASSERT_EQ(host.g().vars.MovementTick, 4);
    const int lostOnDay = host.g().header().DayCount;

    link.B().Close();   // the guest goes
    while (link.Pump()) {}
    EXPECT_TRUE(host.net->PeerGone());
    EXPECT_TRUE(host.net->LostBeforeEnd());
    EXPECT_TRUE(Logged(*host.net, "The Prussian player has quit."));
    EXPECT_TRUE(Logged(*host.net, "The computer now gives Prussia's orders: the game goes on as a solitaire game."));
    // What the game now is: solitaire, Prussia run by the computer, and a
    // session that takes no newcomer.
    EXPECT_FALSE(IsNetworkGame(host.g()));
    EXPECT_EQ(side(host.g(), kPrussia).Human, 0);
    EXPECT_EQ(host.g().vars.IsHost, 0);
    EXPECT_FALSE(link.A().IsOpen());

    // The host plays on two more days, then saves.
    HeadlessPlay more;
    more.days = 2;
    EXPECT_EQ(PlayHeadless(host.g(), host.sched(), more), HeadlessStop::DaysPlayed);
    EXPECT_GT(host.g().header().DayCount, lostOnDay);
    ASSERT_TRUE(testing::SaveMachine(host, dir.string()));

    std::string why;
    EXPECT_TRUE(PlaySavedGameAlone(dir.string(), why)) << why;
}

// One second of waiting on both machines: the heartbeats go each way, then
// each machine's hand-over watch ticks.
void WaitASecond(LoopbackLink& link, Machine& host, Machine& guest) {
    link.Heartbeat();
    while (link.Pump()) {}
    RunWatchTick(host.sched());
    RunWatchTick(guest.sched());
    while (link.Pump()) {}
}

// The guest's ready is lost on the way in France's first hand-over: the
// host waits for it, the guest waits for the host's request, and neither
// is held up in a box.  Both watches give the hand-over up at their time,
// in words on both machines, and the host plays on alone.
TEST(NetworkFaults, AHandOverThatStallsIsGivenUpInWords) {
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(host.ready && guest.ready);
    link.B().lose = [](const Bytes& m) { return MessageIdOf(m.data(), m.size()) == kMsgSyncReady; };
    ASSERT_EQ(PlayLoopbackPair(link, Of(host), Of(guest)), PairStop::Stalled);
    ASSERT_EQ(guest.net->SentCount(kMsgSyncReady), 1);
    ASSERT_TRUE(host.net->ExchangeOpen());
    ASSERT_TRUE(guest.net->ExchangeOpen());

    for (int second = 1; second < 30; ++second) WaitASecond(link, host, guest);
    EXPECT_FALSE(host.net->PeerGone());
    EXPECT_FALSE(guest.net->PeerGone());
    WaitASecond(link, host, guest);
    EXPECT_TRUE(host.net->PeerGone());
    EXPECT_TRUE(guest.net->PeerGone());
    EXPECT_TRUE(Logged(*host.net, "Nothing usable has come from the Prussian player for 30 seconds in the hand-over: "
                                  "the connection is closed."));
    EXPECT_TRUE(Logged(*guest.net, "Nothing usable has come from the French player for 30 seconds in the hand-over: "
                                   "the connection is closed."));
    EXPECT_FALSE(Logged(*host.net, "has quit"));
    EXPECT_FALSE(Logged(*guest.net, "has quit"));
    EXPECT_FALSE(IsNetworkGame(host.g()));
    // The host's status bar no longer waits for anybody: it moves.
    EXPECT_EQ(host.fe().Text(Label::PhaseText), "Movement Phase");
    EXPECT_EQ(host.fe().Text(Label::MessageText), "");
    HeadlessPlay rest;
    EXPECT_EQ(PlayHeadless(host.g(), host.sched(), rest), HeadlessStop::GameOver);
}

// A guest that stops answering in the middle of a hand-over (its
// connection alive, its messages held): the host's watch gives the
// hand-over up at the set time, not a tick before, whatever the host's
// player types into the chat meanwhile (a line of one's own is not the
// other machine's); the guest reads why.
TEST(NetworkFaults, AGuestSilentInTheHandOverIsGivenUpAtTheLimit) {
    struct Case {
        long long stallMs;
        int ticksBefore;   // watch ticks of a second that stay below the limit
        bool chat;         // the host's player chats every second
        const char* words;
    };
    const Case cases[] = {
        {20000, 19, false, "20 seconds"},
        {20000, 19, true, "20 seconds"},
        {2500, 2, false, "2 seconds"},
        {1000, 0, true, "1 second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stallMs);
        LoopbackLink link;
        Machine host, guest;
        testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
        testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
        ASSERT_TRUE(host.ready && guest.ready);
        host.net->SetStallTime(c.stallMs);
        // Until France's first End Orders has gone out, then the guest hears nothing.
        PlayLoopbackPair(link, Of(host), Of(guest), 20000000, [&] {
            if (host.net->SentCount(kMsgComputeChecksums) == 0) return true;
            link.B().HoldDelivery(true);
            return false;
        });
        ASSERT_TRUE(host.net->ExchangeOpen());
        EXPECT_EQ(PlayLoopbackPair(link, Of(host), Of(guest), 100000), PairStop::Stalled);
        auto second = [&] {
            if (c.chat) host.net->SendChat("Are you there?");
            link.Heartbeat();
            while (link.Pump()) {}
            RunWatchTick(host.sched());
        };
        for (int t = 0; t < c.ticksBefore; ++t) second();
        EXPECT_FALSE(host.net->PeerGone());   // not yet
        EXPECT_EQ(host.net->SilentMs(), c.ticksBefore * 1000LL);
        second();
        EXPECT_TRUE(host.net->PeerGone());
        const std::string words = std::string(c.words) + " in the hand-over: the connection is closed.";
        EXPECT_TRUE(Logged(*host.net, "Nothing usable has come from the Prussian player for " + words));
        EXPECT_FALSE(host.fe().Lines("message: Nothing usable has come from the Prussian player").empty());
        link.B().HoldDelivery(false);
        while (link.Pump()) {}
        EXPECT_TRUE(guest.net->PeerGone());
        EXPECT_TRUE(Logged(*guest.net, "The French player heard nothing usable from this machine for " + words));
        EXPECT_FALSE(Logged(*guest.net, "has quit"));
        // The host plays on alone to the end.
        EXPECT_FALSE(IsNetworkGame(host.g()));
        EXPECT_EQ(PlayHeadless(host.g(), host.sched(), {}), HeadlessStop::GameOver);
    }
}

// A box held open on the host (its game inside the box's handler) while
// the guest ends its orders and waits in its hand-over for longer than
// the stall time: the host's heartbeat says it is held up, so the guest
// waits; once the box closes the game goes on in step to its end.
TEST(NetworkFaults, ABoxOpenOnTheHostThroughTheGuestsHandOverEndsNothing) {
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(host.ready && guest.ready);
    // Prussia's first Orders Phase, the host waiting.
    PlayLoopbackPair(link, Of(host), Of(guest), 20000000,
                     [&] { return !(link.Pending() == 0 && guest.g().vars.Phase == kPhaseOrders); });
    ASSERT_EQ(guest.g().vars.Phase, kPhaseOrders);
    bool boxShown = false;
    long long longestSilence = 0;
    host.g().dispatcher.Post([&] {
        // The box: the host's game waits here; the guest goes on.
        boxShown = true;
        StepNetworked(guest.g(), guest.sched(), *guest.net);   // End Orders
        while (link.Pump()) {}
        for (int second = 0; second < 45; ++second) {
            link.Heartbeat();
            while (link.Pump()) {}
            RunWatchTick(guest.sched());
            longestSilence = std::max(longestSilence, guest.net->SilentMs());
        }
    });
    ASSERT_TRUE(boxShown);
    EXPECT_TRUE(guest.net->ExchangeOpen());
    EXPECT_EQ(guest.net->ReceivedCount(kMsgSyncReady), 0);   // the host answered nothing meanwhile
    EXPECT_FALSE(guest.net->PeerGone());
    EXPECT_FALSE(host.net->PeerGone());
    EXPECT_EQ(longestSilence, 0);
    // The box closed: the host takes what waited and the game goes on.
    ASSERT_EQ(PlayLoopbackPair(link, Of(host), Of(guest)), PairStop::Finished);
    EXPECT_FALSE(host.net->LostBeforeEnd());
    EXPECT_FALSE(guest.net->LostBeforeEnd());
    EXPECT_EQ(host.net->Refused() + guest.net->Refused(), 0);
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
}

// Both players load one copy of the host's save; each plays the role it
// chose, and the two machines play in step to one end.
TEST(NetworkFaults, BothResumeOneCopyOfTheHostsSave) {
    const fs::path dir = FreshFolder();
    {
        LoopbackLink link;
        Machine host, guest;
        testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
        testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
        ASSERT_TRUE(host.ready && guest.ready);
        bool saved = false;
        PlayLoopbackPair(link, Of(host), Of(guest), 20000000, [&] {
            if (link.Pending() != 0 || host.g().header().DayCount < 3 || host.g().vars.Phase != kPhaseOrders)
                return true;
            saved = testing::SaveMachine(host, dir.string());
            return false;
        });
        ASSERT_TRUE(saved);
    }
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 0, &testing::HostSession, dir.string());
    testing::SetUpMachine(guest, link.B(), false, 0, &testing::JoinFirstSession, dir.string());
    ASSERT_TRUE(host.ready && guest.ready) << link.B().LastError();
    EXPECT_EQ(host.g().vars.IsHost, 1);
    EXPECT_EQ(guest.g().vars.IsHost, 0);
    EXPECT_EQ(int(guest.g().vars.LocalSide), kPrussia);
    ASSERT_EQ(PlayLoopbackPair(link, Of(host), Of(guest)), PairStop::Finished);
    EXPECT_TRUE(guest.g().header().GameOver);
    EXPECT_EQ(host.net->Refused() + guest.net->Refused(), 0);
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
}

// Whose turn it is, on both status bars: the host waiting for its guest,
// the host waiting through Prussia's Orders Phase, and the same period on
// both machines whenever the host fights a battle or a player gives orders.
TEST(NetworkFaults, BothStatusBarsTellWhoseTurnItIs) {
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    ASSERT_TRUE(host.ready);
    EXPECT_EQ(host.fe().Text(Label::PhaseText), "Awaiting Prussia");
    EXPECT_EQ(host.fe().Text(Label::MessageText), "Waiting...");
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(guest.ready);

    long prussianWaits = 0, battleLooks = 0, ordersLooks = 0, battlesTold = 0, combatLooks = 0;
    std::string firstMismatch;
    auto mismatch = [&](const std::string& what) {
        if (firstMismatch.empty())
            firstMismatch = what + " on " + host.fe().Text(Label::DateCap) + ": host \"" +
                            host.fe().Text(Label::TimeCap) + "\" \"" + host.fe().Text(Label::PhaseText) +
                            "\", guest \"" + guest.fe().Text(Label::TimeCap) + "\" \"" +
                            guest.fe().Text(Label::PhaseText) + "\"";
    };
    const PairStop stop = PlayLoopbackPair(link, Of(host), Of(guest), 20000000, [&] {
        if (link.Pending() != 0) return true;
        const Game& h = host.g();
        if (h.header().OrdersSide == kPrussia && guest.g().vars.Phase == kPhaseOrders) {
            ++prussianWaits;
            if (host.fe().Text(Label::PhaseText) != "Enemy Orders Phase" ||
                host.fe().Text(Label::MessageText) != "Waiting...")
                mismatch("Prussia's Orders Phase");
        }
        const bool orders = h.vars.Phase == kPhaseOrders || guest.g().vars.Phase == kPhaseOrders;
        // A battle the guest has just been told of.
        long told = 0;
        for (int id : {kMsgBattleStart, kMsgBattleLocation, kMsgCavalryBattle, kMsgDivisionWithdrawing})
            told += guest.net->ReceivedCount(id);
        const bool battle = h.vars.Phase == kPhaseCombat && told > battlesTold;
        battlesTold = told;
        if (orders) ++ordersLooks;
        // The host's Combat Phase before its first battle.
        if (h.vars.Phase == kPhaseCombat && host.fe().Text(Label::PhaseText) == "Combat Phase") {
            ++combatLooks;
            if (guest.fe().Text(Label::PhaseText) != "Combat Phase") mismatch("the Combat Phase");
        }
        if (battle) {
            ++battleLooks;
            if (guest.fe().Text(Label::PhaseText) != "Battle Phase") mismatch("a battle");
        }
        if ((orders || battle) && (host.fe().Text(Label::TimeCap) != guest.fe().Text(Label::TimeCap) ||
                                   host.fe().Text(Label::DateCap) != guest.fe().Text(Label::DateCap)))
            mismatch(battle ? "the clock in a battle" : "the clock in an Orders Phase");
        return true;
    });
    ASSERT_EQ(stop, PairStop::Finished);
    EXPECT_GT(prussianWaits, 0);
    EXPECT_GT(ordersLooks, 0);
    EXPECT_GT(battleLooks, 0);
    EXPECT_GT(combatLooks, 0);
    EXPECT_TRUE(firstMismatch.empty()) << firstMismatch;
    // The computer sides played: battles were fought over the wire.
    EXPECT_GT(host.net->SentCount(kMsgBattleLocation) + host.net->SentCount(kMsgCavalryBattle), 0);
    EXPECT_EQ(host.net->Refused() + guest.net->Refused(), 0);
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// The host lost while France gives its orders: the guest is told, goes on
// as a solitaire game with France run by the computer from its own copy of
// the last hand-over, and its save loads and plays to the end.
TEST(NetworkFaults, AGuestThatLostItsHostGoesOnAsASolitaireGame) {
    const fs::path dir = FreshFolder();
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(host.ready && guest.ready);
    PlayLoopbackPair(link, Of(host), Of(guest), 20000000, [&] {
        return !(link.Pending() == 0 && host.g().header().DayCount >= 2 && host.g().vars.Phase == kPhaseOrders);
    });
    ASSERT_EQ(host.g().vars.Phase, kPhaseOrders);
    EXPECT_EQ(guest.fe().Text(Label::PhaseText), "Enemy Orders Phase");
    EXPECT_EQ(guest.fe().Text(Label::MessageText), "Waiting...");

    link.A().Close();   // the host goes
    while (link.Pump()) {}
    EXPECT_TRUE(guest.net->PeerGone());
    EXPECT_TRUE(Logged(*guest.net, "The French player has quit."));
    EXPECT_TRUE(Logged(*guest.net, "The computer now gives France's orders: the game goes on as a solitaire game."));
    EXPECT_FALSE(IsNetworkGame(guest.g()));
    EXPECT_EQ(side(guest.g(), kFrance).Human, 0);
    EXPECT_EQ(guest.g().vars.Phase, kPhaseOrders);   // Prussia's orders, as the game stood

    HeadlessPlay more;
    more.days = 1;
    EXPECT_EQ(PlayHeadless(guest.g(), guest.sched(), more), HeadlessStop::DaysPlayed);
    ASSERT_TRUE(testing::SaveMachine(guest, dir.string()));
    std::string why;
    EXPECT_TRUE(PlaySavedGameAlone(dir.string(), why)) << why;
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// One of the guest's checksums is lost on the way in France's first
// hand-over: every later message of its lists comes out of turn.  The host
// writes the first refusal in full and counts the rest; the junk the guest
// goes on sending while the hand-over waits is of no use, so the watch
// gives the hand-over up at its time all the same, in words that say so,
// after the count of the run.
TEST(NetworkFaults, AFloodOfRefusedMessagesIsToldOnceWithItsCount) {
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(host.ready && guest.ready);
    std::vector<std::string> logged;
    host.net->SetLog([&logged](const std::string& line) { logged.push_back(line); });
    // The guest outwaits the host, and hears why the host gave up.
    guest.net->SetStallTime(60000);
    bool lost = false;
    link.B().lose = [&lost](const Bytes& m) {
        if (lost || MessageIdOf(m.data(), m.size()) != kMsgDivisionChecksum || m[4] != 5) return false;
        return lost = true;
    };
    ASSERT_EQ(PlayLoopbackPair(link, Of(host), Of(guest)), PairStop::Stalled);
    ASSERT_TRUE(lost);
    const long flood = host.net->Refused();
    EXPECT_GT(flood, 1000);   // every later checksum of the lists, and the header's
    ASSERT_EQ(logged, std::vector<std::string>{
                          "Refused message 73 (division checksum): the checksum of division 6 came where 5 was due"});

    // The guest's junk each second, a checksum of the first list again or
    // of the list due out of its turn: refused, counted, and no sign of life.
    for (int second = 1; second <= 30; ++second) {
        EXPECT_FALSE(host.net->PeerGone()) << second;
        link.B().Send(second % 2 ? EncodeChecksum(kMsgLeaderChecksum, 1, 0) : EncodeChecksum(kMsgDivisionChecksum, 1, 0));
        WaitASecond(link, host, guest);
    }
    ASSERT_TRUE(host.net->PeerGone());
    EXPECT_EQ(host.net->Refused(), flood + 30);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1], "Refused " + std::to_string(flood + 29) +
                             " more messages in a row, the last message 73 (division checksum): the checksum "
                             "of division 1 came where 5 was due");
    EXPECT_TRUE(Logged(*host.net, "Nothing usable has come from the Prussian player for 30 seconds in the "
                                  "hand-over: the connection is closed."));
    EXPECT_TRUE(Logged(*guest.net, "The French player heard nothing usable from this machine for 30 seconds in "
                                   "the hand-over: the connection is closed."));
    // Nothing more to count at the end.
    host.net->TellRefusals();
    EXPECT_EQ(logged.size(), 2u);
}

// A machine that does not go on without the other (the campaign runner's
// guest, whose run ends with the loss): the host lost while France gives
// its orders, the guest is told of the loss and that its game stops, and
// its game stays as it stood, nothing begun after the loss.
TEST(NetworkFaults, AGuestThatStopsWithTheLossOfItsHostSaysSo) {
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(host.ready && guest.ready);
    guest.net->SetAfterLoss(NetPlay::AfterLoss::Stop);
    PlayLoopbackPair(link, Of(host), Of(guest), 20000000, [&] {
        return !(link.Pending() == 0 && host.g().header().DayCount >= 2 && host.g().vars.Phase == kPhaseOrders);
    });
    ASSERT_EQ(host.g().vars.Phase, kPhaseOrders);
    const int phase = guest.g().vars.Phase;
    const std::size_t shown = guest.fe().Lines("message: ").size();

    link.A().Close();   // the host goes
    while (link.Pump()) {}
    EXPECT_TRUE(guest.net->PeerGone());
    EXPECT_TRUE(guest.net->LostBeforeEnd());
    const std::vector<std::string> messages = guest.fe().Lines("message: ");
    ASSERT_GE(messages.size(), shown);
    const std::vector<std::string> told(messages.begin() + static_cast<long>(shown), messages.end());
    EXPECT_EQ(told, (std::vector<std::string>{
                        "message: The French player has quit.",
                        "message: The game stops here: this machine does not play on without the French player."}));
    EXPECT_TRUE(Logged(*guest.net, "The game stops here: this machine does not play on without the French player."));
    EXPECT_FALSE(Logged(*guest.net, "solitaire"));
    // The game as it stood: still the network game it was, its phase as
    // the loss found it, no ticker started.
    EXPECT_TRUE(IsNetworkGame(guest.g()));
    EXPECT_EQ(guest.g().vars.Phase, phase);
    for (Ticker t : {Ticker::Campaign, Ticker::Battle, Ticker::NetSync, Ticker::NetWatch})
        EXPECT_FALSE(guest.sched().TickerOn(t)) << static_cast<int>(t);
}

}  // namespace
}  // namespace korvanne::net
