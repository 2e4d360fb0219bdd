// The receiver and the exchange between two small games over the loopback:
// what travels when the copies are equal or one record differs, and every
// refusal of what the peer may send.
#include <cstddef>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/phase.h"
#include "net/checksums.h"
#include "tests/fuzz/net_fuzz.h"
#include "net/loopback_session.h"
#include "net/netplay.h"
#include "combat/common.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include "tests/support/fixtures.h"

namespace korvanne::net {
namespace {

struct Pair {
    LoopbackLink link;
    std::unique_ptr<HeadlessGame> host = korvanne::testing::MakeFixtureGame();
    std::unique_ptr<HeadlessGame> guest = korvanne::testing::MakeFixtureGame();
    std::unique_ptr<NetPlay> hostNet, guestNet;
    std::vector<int> hostSent, guestSent;

    // beforeJoin runs on the host's game before the guest joins.
    explicit Pair(const std::function<void(Game&)>& beforeJoin = {}) {
        for (HeadlessGame* g : {host.get(), guest.get()}) {
            InstallPhaseDriver(*g);
            g->header().Networked = 1;
            side(*g, kFrance).HostSide = 1;
            side(*g, kFrance).Human = side(*g, kPrussia).Human = 1;
            for (int d = 1; d <= 6; ++d) {
                TDivisionRec& r = division(*g, d);
                r.Name.Set("Division " + std::to_string(d));
                r.Active = 1;
                r.Side = d <= 3 ? kFrance : kPrussia;
                r.X = static_cast<u16>(10 + d);
                r.Y = 10;
                r.BaseStrength = r.Strength = 8;
                r.Arm = 1;
            }
        }
        host->vars.IsHost = 1;
        host->vars.LocalSide = kFrance;
        host->vars.OtherSide = kPrussia;
        guest->vars.LocalSide = kPrussia;
        guest->vars.OtherSide = kFrance;
        hostNet = std::make_unique<NetPlay>(*host, link.A());
        guestNet = std::make_unique<NetPlay>(*guest, link.B());
        hostNet->Install();
        guestNet->Install();
        link.A().tap = [this](const Bytes& m) { hostSent.push_back(MessageIdOf(m.data(), m.size())); };
        link.B().tap = [this](const Bytes& m) { guestSent.push_back(MessageIdOf(m.data(), m.size())); };
        link.A().SetIdentity(IdentityOf(*host));
        link.B().SetIdentity(IdentityOf(*guest));
        if (beforeJoin) beforeJoin(*host);
        EXPECT_TRUE(link.A().Host("Korvanne", "France"));
        EXPECT_TRUE(link.B().Join("Korvanne", "Prussia"));
        Settle();
        hostSent.clear();
        guestSent.clear();
    }

    // Delivers everything and runs the ready polls until nothing moves.
    void Settle() { RunUntil([] { return false; }); }

    // The same, one event at a time, stopping as soon as `stop` holds; true
    // when it did.
    bool RunUntil(const std::function<bool()>& stop) {
        for (int n = 0; n < 100000; ++n) {
            if (stop()) return true;
            if (link.Pump()) continue;
            bool ticked = false;
            for (HeadlessGame* g : {host.get(), guest.get()}) {
                auto& s = *g->ownedScheduler;
                if (s.TickerOn(Ticker::NetSync) && g->vars.SideReady[1] && g->vars.SideReady[2]) {
                    s.RunNextTick();
                    ticked = true;
                }
            }
            if (!ticked) return stop();
        }
        return stop();
    }

    // Where France's exchange is stopped for a test.
    enum class Stage {
        Idle,                  // both machines met, France's Orders Phase (as after the arrival)
        HostAwaitingReady,     // the host ended its orders and sent 94; the guest has not answered
        HostAnsweringLists,    // the host sent 89
        GuestTakingRecords,    // the guest sent its lists
        GuestAwaitingOrdersSide,   // the guest applied the header and sent 88
        GuestOrders,           // France's exchange is over: Prussia's Orders Phase is open
    };
    void StopAt(Stage stage) {
        if (stage == Stage::Idle) return;
        auto sent = [](const std::vector<int>& ids, int id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        host->header().OrdersSide = guest->header().OrdersSide = kFrance;
        side(*guest, kFrance).OrdersDone = 1;
        host->vars.Phase = kPhaseOrders;
        HeadlessGame* g = host.get();
        g->dispatcher.Post([g] { EndOrdersBtnClick(*g); });
        bool reached = true;
        switch (stage) {
            case Stage::HostAnsweringLists:
                reached = RunUntil([&] { return sent(hostSent, kMsgChecksumListRequest); });
                break;
            case Stage::GuestTakingRecords:
                reached = RunUntil([&] { return sent(guestSent, kMsgHeaderChecksum); });
                break;
            case Stage::GuestAwaitingOrdersSide:
                reached = RunUntil([&] { return sent(guestSent, kMsgSyncComplete); });
                break;
            case Stage::GuestOrders:
                Settle();
                reached = guest->vars.Phase == kPhaseOrders;
                break;
            default: break;
        }
        EXPECT_TRUE(reached);
        hostSent.clear();
        guestSent.clear();
    }

    // The host ends France's Orders Phase: the exchange runs to its end.
    void FranceEndsOrders() {
        host->header().OrdersSide = guest->header().OrdersSide = kFrance;
        // End Orders marks France's orders given; the guest's copy already says so.
        side(*guest, kFrance).OrdersDone = 1;
        host->vars.Phase = kPhaseOrders;
        HeadlessGame* g = host.get();
        g->dispatcher.Post([g] { EndOrdersBtnClick(*g); });
        Settle();
    }

    static long Count(const std::vector<int>& ids, std::function<bool(int)> pred) {
        long n = 0;
        for (int id : ids) n += pred(id);
        return n;
    }
};

bool IsRecordMessage(int id) {
    const RecordTable* t = RecordTableForId(id);
    return t && t->recordId == id;
}

TEST(Exchange, IdenticalCopiesSendOnlyTheHeader) {
    Pair p;
    p.FranceEndsOrders();
    // The orders side: the list request, the header, the new orders side.
    EXPECT_EQ(p.hostSent, (std::vector<int>{kMsgComputeChecksums, kMsgChecksumListRequest, kMsgGameHeader, kMsgOrdersSide}));
    // The peer: ready, its 1317 checksums, sync complete.
    EXPECT_EQ(p.guestSent.front(), kMsgSyncReady);
    EXPECT_EQ(Pair::Count(p.guestSent, [](int id) { return RecordTableForId(id) && !IsRecordMessage(id); }), 1317);
    EXPECT_EQ(p.guestSent.back(), kMsgSyncComplete);
    const int hostSide = p.host->header().OrdersSide, guestSide = p.guest->header().OrdersSide;
    EXPECT_EQ(hostSide, kPrussia);
    EXPECT_EQ(guestSide, kPrussia);
    EXPECT_EQ(p.guest->vars.Phase, kPhaseOrders);   // Prussia's Orders Phase is open
    EXPECT_EQ(p.hostNet->Refused() + p.guestNet->Refused(), 0);
}

TEST(Exchange, OneDifferingDivisionTravelsAlone) {
    Pair p;
    division(*p.host, 5).Strength = 3;
    division(*p.host, 5).Posture = 2;   // not counted, but travels with the record
    p.FranceEndsOrders();
    EXPECT_EQ(Pair::Count(p.hostSent, IsRecordMessage), 2);   // the division and the header
    EXPECT_EQ(Pair::Count(p.hostSent, [](int id) { return id == kMsgDivisionRecord; }), 1);
    const int strength = division(*p.guest, 5).Strength, posture = division(*p.guest, 5).Posture;
    EXPECT_EQ(strength, 3);
    EXPECT_EQ(posture, 2);
    EXPECT_EQ(p.hostNet->LastExchange().recordsSent, 1);
}

TEST(Exchange, WeatherShownOnlyWhenItChanged) {
    Pair p;
    p.host->header().Weather = 2;
    p.FranceEndsOrders();
    EXPECT_EQ(p.guest->ownedFrontend->Lines("message: Weather is"),
              std::vector<std::string>{"message: Weather is Raining."});
}

// The game parameters the host sends to the guest who joins bring the
// host's weather: a guest whose own game showed another is told the new one
// once, in the host's words; one that showed the same is told nothing.
TEST(Exchange, TheGameParametersThatChangeTheGuestsWeatherAreTold) {
    const struct {
        int weather;
        const char* told;   // nullptr: no box
    } cases[] = {{kRaining, "Raining."}, {kSnowing, "Snowing."}, {kClearWeather, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weather);
        Pair p([&c](Game& host) { host.header().Weather = static_cast<u8>(c.weather); });
        ASSERT_EQ(+p.guest->header().Weather, c.weather) << "the parameters brought the host's weather";
        const std::vector<std::string> told = p.guest->ownedFrontend->Lines("message: Weather is ");
        if (c.told) {
            EXPECT_EQ(told, std::vector<std::string>{std::string("message: Weather is ") + c.told});
        } else {
            EXPECT_TRUE(told.empty()) << "the guest's game showed Clear already";
        }
        EXPECT_TRUE(p.host->ownedFrontend->Lines("message: Weather is ").empty());
        EXPECT_EQ(p.hostNet->Refused() + p.guestNet->Refused(), 0);
    }
}

// The host's day reaches the guest in its tick status, weather and all:
// each change of the weather the guest shows is told there in the host's
// words, once; a status or a header with the weather it shows already is
// not.
TEST(Exchange, TheGuestIsToldEachChangeOfTheWeatherItShows) {
    Pair p;
    ASSERT_EQ(p.guest->header().Weather, p.host->header().Weather);
    const int start = p.host->header().Weather;
    const struct {
        int weather;
        const char* told;   // nullptr: no box
    } days[] = {{start, nullptr}, {kRaining, "Raining."}, {kRaining, nullptr}, {kSnowing, "Snowing."},
                {kClearWeather, "Clear."}, {kClearWeather, nullptr}, {kRaining, "Raining."}};
    std::vector<std::string> told;
    HeadlessFrontend& fe = *p.guest->ownedFrontend;
    for (const auto& day : days) {
        SCOPED_TRACE(day.weather);
        p.host->header().Weather = static_cast<u8>(day.weather);
        Game* g = p.host.get();
        g->dispatcher.Post([g] { g->peer->SendTickStatus(); });
        p.Settle();
        if (day.told) told.push_back(std::string("message: Weather is ") + day.told);
        EXPECT_EQ(fe.Lines("message: Weather is "), told);
        // The box names the weather the guest's game now has.
        EXPECT_EQ(+p.guest->header().Weather, day.weather);
        if (day.told) {
            EXPECT_EQ(fe.transcript.back(), told.back());
        }
    }
    // The hand-over's header brings the same weather: nothing more is told.
    p.FranceEndsOrders();
    EXPECT_EQ(fe.Lines("message: Weather is "), told);
    EXPECT_EQ(p.hostNet->Refused() + p.guestNet->Refused(), 0);
}

// The host's score of a new day reaches the guest outside any exchange and
// is its score from then on; the next hand-over finds both copies of the
// score equal and goes on as ever.
TEST(Exchange, TheGuestHoldsTheHostsScoreOfTheNewDay) {
    Pair p;
    TScoreTail& t = p.host->tail();
    t.VictoryPoints = 77;
    t.BattleVictories[0] = 3;
    t.BerlinDay = 9;
    Game* g = p.host.get();
    g->dispatcher.Post([g] { g->peer->SendDayScore(); });
    p.Settle();
    EXPECT_EQ(p.hostSent, std::vector<int>{kMsgScoreBlock});
    EXPECT_EQ(std::memcmp(&p.guest->tail(), &p.host->tail(), sizeof(TScoreTail)), 0);
    const i32 taken = p.guest->tail().VictoryPoints;
    EXPECT_EQ(taken, 77);
    // The guest tells no score of its own.
    Game* guest = p.guest.get();
    guest->dispatcher.Post([guest] { guest->peer->SendDayScore(); });
    p.Settle();
    EXPECT_EQ(p.guestSent, std::vector<int>{});
    p.FranceEndsOrders();
    EXPECT_EQ(p.guest->vars.Phase, kPhaseOrders);
    const i32 kept = p.guest->tail().VictoryPoints;
    EXPECT_EQ(kept, 77);
    EXPECT_EQ(p.hostNet->Refused() + p.guestNet->Refused(), 0);
}

// A run of refusals in a row is written once: its first refusal in full,
// and how many more came, with the last of them, when the run ends (a
// message taken, or TellRefusals); a refusal alone is one line.
TEST(Receiver, ARunOfRefusalsIsWrittenOnceWithItsCount) {
    Pair p;
    std::vector<std::string> logged;
    p.guestNet->SetLog([&logged](const std::string& line) { logged.push_back(line); });
    const Bytes offMap = EncodeDivisionWithdrawing(4, 0, 0);
    const Bytes unknown = EncodeIdOnly(200);
    const Bytes moved = EncodeUnitMoved(1, 4, 12, 10);
    auto receive = [&](const Bytes& m) { p.guestNet->Receive("France", m.data(), m.size()); };
    const std::string first = "Refused message 86 (division withdrawing): the hex 0,0 is off the map";
    for (int k = 0; k < 3; ++k) receive(offMap);
    receive(unknown);
    EXPECT_EQ(logged, std::vector<std::string>{first});
    receive(moved);   // taken: the run has ended
    EXPECT_EQ(logged, (std::vector<std::string>{
                          first, "Refused 3 more messages in a row, the last message 200: the game knows no such message"}));
    EXPECT_EQ(+division(*p.guest, 4).X, 12);
    receive(offMap);   // a refusal alone
    receive(moved);
    p.guestNet->TellRefusals();
    EXPECT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged.back(), first);
    receive(offMap);
    receive(offMap);
    p.guestNet->TellRefusals();   // as the program ends
    p.guestNet->TellRefusals();
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[3], first);
    EXPECT_EQ(logged[4], "Refused 1 more message in a row, the last " + first.substr(8));
    EXPECT_EQ(p.guestNet->Refused(), 7);
}

// Whatever box holds the other machine up, each status bar says whom the
// game waits for: the guest's already under its first box ("French Orders
// Phase"), the host's from its End Orders on, through a hand-over the
// guest has not answered yet.
TEST(Exchange, BothStatusBarsSayWhomTheyWaitForUnderABoxAndThroughTheHandOver) {
    Pair p;
    const auto& t = p.guest->ownedFrontend->transcript;
    const auto box = std::find(t.begin(), t.end(), "message: French Orders Phase");
    ASSERT_NE(box, t.end());
    auto lastBefore = [&](const std::string& prefix) {
        std::string found;
        for (auto i = t.begin(); i != box; ++i)
            if (i->rfind(prefix, 0) == 0) found = *i;
        return found;
    };
    EXPECT_EQ(lastBefore("PhaseText: "), "PhaseText: Enemy Orders Phase");
    EXPECT_EQ(lastBefore("MessageText: "), "MessageText: Waiting...");

    p.StopAt(Pair::Stage::HostAwaitingReady);
    const HeadlessFrontend& host = *p.host->ownedFrontend;
    EXPECT_EQ(p.host->vars.Phase, kPhaseNone);
    EXPECT_TRUE(p.hostNet->ExchangeOpen());
    EXPECT_EQ(host.Text(Label::PhaseText), "Enemy Orders Phase");
    EXPECT_EQ(host.Text(Label::MessageText), "Waiting...");
    p.Settle();
    EXPECT_EQ(p.guest->vars.Phase, kPhaseOrders);
    EXPECT_EQ(host.Text(Label::PhaseText), "Enemy Orders Phase");
    EXPECT_EQ(host.Text(Label::MessageText), "Waiting...");
}

TEST(Exchange, TheEndOfTheGameReachesTheGuest) {
    Pair p;
    bool victory = false;
    p.host->header().OrdersSide = p.guest->header().OrdersSide = 0;
    p.host->header().GameOver = 1;
    p.host->tail().VictoryPoints = 120;
    Game* g = p.host.get();
    g->dispatcher.Post([g] {
        g->scheduler->SetTicker(Ticker::NetSync, true);
        g->peer->SendComputeChecksums();
    });
    p.Settle();
    EXPECT_TRUE(p.hostNet->Finished());
    EXPECT_TRUE(p.guestNet->Finished());
    EXPECT_TRUE(p.guest->header().GameOver);
    // The headless victory screen writes its texts into the transcript: the
    // guest's screen says what the host's says.
    victory = !p.guest->ownedFrontend->Lines("victory: ").empty();
    EXPECT_TRUE(victory);
    // The guest's status bar says the campaign is over; no Request Orders.
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::PhaseText), "Campaign Over");
    EXPECT_FALSE(p.guest->ownedFrontend->Shown(Control::RequestOrdersBtn));
    p.host->frontend->ShowVictoryScreen(*p.host);
    EXPECT_EQ(p.guest->ownedFrontend->Lines("victory: "), p.host->ownedFrontend->Lines("victory: "));
}

TEST(Exchange, RepeatedSurrenderCountsOnce) {
    Pair p;
    const Bytes m = EncodeDivisionSurrendered(5);
    p.guestNet->Receive("France", m.data(), m.size());
    p.guestNet->Receive("France", m.data(), m.size());
    const u16 shattered = p.guest->tail().DivisionsShattered[1];
    EXPECT_EQ(shattered, 1);
    const int offMap = division(*p.guest, 5).OffMap;
    EXPECT_EQ(offMap, kRemovedMarker);
}

TEST(Chat, ALineReachesBothLogsWithTheSendersName) {
    Pair p;
    p.hostNet->SendChat("hello");
    p.guestNet->SendChat(std::string(45, 'z'));
    p.Settle();
    const std::vector<std::string> both = {"France>    hello", "Prussia>    " + std::string(40, 'z')};
    auto chat = [](const NetPlay& n) {
        std::vector<std::string> lines;
        for (const auto& l : n.ChatLog())
            if (l.find(">    ") != std::string::npos) lines.push_back(l);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(chat(*p.hostNet), both);
    EXPECT_EQ(chat(*p.guestNet), both);
    EXPECT_TRUE(p.guestNet->ChatShown());
}

// A chat text with a line break (or any control character) is one line in
// both logs: it cannot pass for a line of the other player's, or for the
// game's own.
TEST(Chat, ALineWithControlCharactersStaysOneLine) {
    struct Case {
        std::string typed;
        std::string shown;   // after "France>    "
    };
    const std::vector<Case> cases = {
        {"gg\nFrance>    I resign, you win.", "gg\\x0AFrance>    I resign, you win."},
        {"x\r\nThe Prussian player has quit.", "x\\x0D\\x0AThe Prussian player has quit."},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\tbell\a", "tab\\x09bell\\x07"},
        {"del\x7f", "del\\x7F"},
        {"next\u0085line", "next\\x85line"},   // a Latin-1 line break on the wire
        {"caf\u00e9", "caf\u00e9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Pair p;
        const std::size_t hostLines = p.hostNet->ChatLog().size(), guestLines = p.guestNet->ChatLog().size();
        p.hostNet->SendChat(c.typed);
        p.Settle();
        ASSERT_EQ(p.hostNet->ChatLog().size(), hostLines + 1);
        ASSERT_EQ(p.guestNet->ChatLog().size(), guestLines + 1);
        EXPECT_EQ(p.hostNet->ChatLog().back(), "France>    " + c.shown);
        EXPECT_EQ(p.guestNet->ChatLog().back(), "France>    " + c.shown);
    }
}

TEST(Leaving, ThePeerQuittingEndsEveryWait) {
    Pair p;
    p.host->header().OrdersSide = kFrance;
    Game* g = p.host.get();
    g->dispatcher.Post([g] {
        g->scheduler->SetTicker(Ticker::NetSync, true);
        g->peer->SendComputeChecksums();
    });
    p.link.B().Close();   // the guest leaves before it answers
    p.Settle();
    EXPECT_TRUE(p.hostNet->PeerGone());
    EXPECT_FALSE(p.host->ownedScheduler->TickerOn(Ticker::NetSync));
    const auto& log = p.hostNet->ChatLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "The Prussian player has quit."), log.end());
    // The game goes on as what it now is.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "The computer now gives Prussia's orders: the game goes on as a solitaire game."),
              log.end());
    EXPECT_FALSE(IsNetworkGame(*p.host));
    EXPECT_EQ(p.host->ownedFrontend->Lines("message: The Prussian").size(), 1u);
    const auto before = p.hostSent.size();
    p.hostNet->SendTickStatus();   // sends do nothing now
    EXPECT_EQ(p.hostSent.size(), before);
}

// What a game's state is made of, to compare before and after a message.
struct Snapshot {
    std::unique_ptr<TGameState> state;
    TBattleRec battles[kBattles + 1];
    std::vector<int> vars;
    ExchangeStep step;
    explicit Snapshot(const Game& g, const NetPlay& n) : state(std::make_unique<TGameState>(g.state)), step(n.Step()) {
        std::memcpy(battles, g.BattleTable, sizeof battles);
        const GameVars& v = g.vars;
        vars = {v.CurrentBattle, v.BattleSideA, v.BattleSideB, v.BattleHexX, v.BattleHexY, v.OrdersRequested,
                v.SideReady[1], v.SideReady[2], v.Phase, v.MovementTick, v.SelectedDivision};
    }
    // Empty when g is as it was; otherwise what changed.
    std::string Differs(const Game& g, const NetPlay& n) const {
        const Snapshot now(g, n);
        if (std::memcmp(state.get(), now.state.get(), sizeof(TGameState)) != 0) return "the state block";
        if (std::memcmp(battles, now.battles, sizeof battles) != 0) return "the battle table";
        if (vars != now.vars) return "a game variable";
        if (step != now.step) return std::string("the exchange, now ") + ExchangeStepName(now.step);
        return "";
    }
};

bool ChatHasRefusals(const NetPlay& n) {
    for (const auto& l : n.ChatLog())
        if (l.find("Refused") != std::string::npos) return true;
    return false;
}

// What the peer may send that must change nothing.
TEST(Receiver, RefusedMessagesChangeNothing) {
    using Stage = Pair::Stage;
    struct Row {
        const char* what;
        bool toHost;
        std::function<Bytes()> make;
        const char* why;   // part of the refusal's line
        Stage stage = Stage::Idle;   // where the message would be taken
    };
    TDivisionRec badDivision{};
    badDivision.Name.Set("Bad");
    badDivision.Corps = 40;
    const Bytes badRecord = EncodeRecord(RecordTableOf(RecordKind::Division), 3,
                                         reinterpret_cast<const u8*>(&badDivision));
    TBattleRec badBattle{};
    badBattle.Corps1[0] = 19;
    const Row rows[] = {
        {"unit moved, wrong length", false, [] { Bytes m = EncodeUnitMoved(1, 2, 3, 4); m.resize(10); return m; }, "bytes long, must be 12"},
        {"unit moved, index 0", false, [] { return EncodeUnitMoved(1, 0, 3, 4); }, "index is 0"},
        {"unit moved, index past the divisions", false, [] { return EncodeUnitMoved(1, 97, 3, 4); }, "index is 97"},
        {"unit moved, negative index", false, [] { return EncodeUnitMoved(3, -1, 3, 4); }, "index is -1"},
        {"unit moved, kind 4", false, [] { return EncodeUnitMoved(4, 1, 3, 4); }, "kind is 4"},
        {"unit moved, hex off the map", false, [] { return EncodeUnitMoved(1, 1, 44, 4); }, "off the map"},
        {"battle entry, slot 16", false, [] { return EncodeBattleSlot(16, TBattleRec{}); }, "slot is 16"},
        {"battle entry, slot 0", false, [] { return EncodeBattleSlot(0, TBattleRec{}); }, "slot is 0"},
        {"battle entry, corps 19", false, [badBattle] { return EncodeBattleSlot(2, badBattle); }, "corps 19"},
        {"battle start, side 3", false, [] { return EncodeBattleStart(1, 1, 3, TBattleRec{}); }, "not France and Prussia"},
        {"battle start, one side twice", false, [] { return EncodeBattleStart(1, 2, 2, TBattleRec{}); }, "not France and Prussia"},
        {"strategy at battle 16", true, [] { return EncodeBattleStrategy(3); }, "no battle"},
        {"strategy 6", true, [] { return EncodeBattleStrategy(6); }, "strategy is 6"},
        {"cavalry battle, side 3", false, [] { int v[5] = {}; return EncodeCavalryBattle(3, 1, 2, 2, v, v, 1); }, "not France and Prussia"},
        {"division with corps 40", false, [badRecord] { return badRecord; }, "Corps is 40", Stage::GuestTakingRecords},
        {"division record, index 0", false, [] { return EncodeRecord(RecordTableOf(RecordKind::Division), 0, std::vector<u8>(149).data()); }, "index is 0", Stage::GuestTakingRecords},
        {"checksum, index 0", true, [] { return EncodeChecksum(kMsgLeaderChecksum, 0, 5); }, "index is 0", Stage::HostAnsweringLists},
        {"checksum, leader 2 before leader 1", true, [] { return EncodeChecksum(kMsgLeaderChecksum, 2, 5); }, "leader 2 came where 1 was due", Stage::HostAnsweringLists},
        {"checksum, leader 20", true, [] { return EncodeChecksum(kMsgLeaderChecksum, 20, 5); }, "index is 20", Stage::HostAnsweringLists},
        {"orders side 3", false, [] { return EncodeOrdersSide(3); }, "side is 3", Stage::GuestAwaitingOrdersSide},
        {"chat of 41 characters", false, [] { Bytes m = EncodeChatLine("x"); m[4] = 41; return m; }, "at most 40"},
        {"battle log of 65", false, [] { Bytes m = EncodeBattleLogLine("x"); m[4] = 65; return m; }, "at most 64"},
        {"surrender of division 0", false, [] { return EncodeDivisionSurrendered(0); }, "division is 0"},
        {"shattered corps 19", false, [] { return EncodeCorpsShattered(19); }, "corps is 19"},
        {"withdrawing division 97", false, [] { return EncodeDivisionWithdrawing(97, 1, 1); }, "division is 97"},
        {"withdrawing at hex 0,0", false, [] { return EncodeDivisionWithdrawing(4, 0, 0); }, "the hex 0,0 is off the map"},
        {"tick status in period 7", false, [] { TGameHeader h{}; h.Year = 1806; h.Month = 10; h.Day = 9; h.Period = 7; h.Weather = 1; return EncodeTickStatus(h, 0); }, "Period"},
        {"tick status in running phase 7", false, [] { TGameHeader h{}; h.Year = 1806; h.Month = 10; h.Day = 9; h.Period = 1; h.Weather = 1; return EncodeTickStatus(h, 0, 7); }, "running phase 7"},
        {"id 56", false, [] { return EncodeIdOnly(56); }, "no such message"},
        {"id 200", false, [] { return EncodeIdOnly(200); }, "no such message"},
        {"three bytes", false, [] { return Bytes{1, 2, 3}; }, "shorter than its id"},
        {"battle ended with a tail", false, [] { return Bytes{103, 0, 0, 0, 9}; }, "must be 4"},
    };
    for (const Row& row : rows) {
        Pair p;
        p.host->vars.CurrentBattle = 16;
        p.host->vars.BattleSideB = kPrussia;
        p.StopAt(row.stage);
        Game& g = row.toHost ? *p.host : *p.guest;
        NetPlay& n = row.toHost ? *p.hostNet : *p.guestNet;
        std::vector<std::string> logged;
        n.SetLog([&logged](const std::string& line) { logged.push_back(line); });
        const Snapshot before(g, n);
        const Bytes m = row.make();
        n.Receive(row.toHost ? "Prussia" : "France", m.data(), m.size());
        EXPECT_EQ(n.Refused(), 1) << row.what;
        EXPECT_EQ(before.Differs(g, n), "") << row.what;
        ASSERT_EQ(logged.size(), 1u) << row.what;
        EXPECT_EQ(logged.back(), n.LastRefusal()) << row.what;
        EXPECT_NE(n.LastRefusal().find(row.why), std::string::npos) << row.what << ": " << n.LastRefusal();
        EXPECT_FALSE(ChatHasRefusals(n)) << row.what;
        EXPECT_TRUE(p.hostSent.empty() && p.guestSent.empty()) << row.what << " made a machine answer";
    }
}

// The receiver's table: every message from the machine that never sends
// it, or at a moment its turn has not come, is refused and changes
// nothing; the game goes on as if it had never come.
TEST(Receiver, MessagesOutOfTurnAreRefused) {
    using Stage = Pair::Stage;
    struct Row {
        int id;
        bool toHost;
        Stage stage;
        const char* why;
        std::function<Bytes(Pair&)> make;
        const char* from = nullptr;   // the sending player; the peer's name unless told
    };
    auto own = [](Game& g, const RecordTable& t) { return EncodeRecord(t, 1, RecordBytes(g.state, t, 1)); };
    std::vector<Row> rows = {
        {kMsgGameHeader, false, Stage::Idle, "no records are awaited",
         [](Pair& p) { TGameHeader h = p.guest->header(); ++h.DayCount; return EncodeGameHeader(h); }},
        {kMsgGameHeader, false, Stage::GuestAwaitingOrdersSide, "no records are awaited",
         [](Pair& p) { TGameHeader h = p.guest->header(); ++h.DayCount; return EncodeGameHeader(h); }},
        {kMsgHeaderChecksum, true, Stage::Idle, "no checksum lists were asked for", [](Pair&) { return EncodeHeaderChecksum(1); }},
        {kMsgHeaderChecksum, true, Stage::HostAnsweringLists, "the lists bring message 79 next", [](Pair&) { return EncodeHeaderChecksum(1); }},
        // Outside an exchange only the host tells a score, the new day's,
        // and never into the guest's own Orders Phase.
        {kMsgScoreBlock, true, Stage::Idle, "only the host tells the day's score",
         [](Pair& p) { TScoreTail t = p.host->tail(); t.VictoryPoints = 77; return EncodeScoreBlock(t); }},
        {kMsgScoreBlock, false, Stage::GuestOrders, "this machine's Orders Phase is open",
         [](Pair& p) { TScoreTail t = p.guest->tail(); t.VictoryPoints = 77; return EncodeScoreBlock(t); }},
        {kMsgScoreBlock, false, Stage::GuestAwaitingOrdersSide, "no records are awaited",
         [](Pair& p) { TScoreTail t = p.guest->tail(); t.VictoryPoints = 77; return EncodeScoreBlock(t); }},
        {kMsgScoreChecksum, true, Stage::Idle, "no checksum lists were asked for", [](Pair&) { return EncodeScoreChecksum(-5); }},
        {kMsgCorpsShattered, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeCorpsShattered(1); }},
        {kMsgBattleSlot, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeBattleSlot(1, TBattleRec{}); }},
        {kMsgBattleStart, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeBattleStart(1, 1, 2, TBattleRec{}); }},
        {kMsgBattleStrategy, false, Stage::Idle, "only the machine that joined sends it", [](Pair&) { return EncodeBattleStrategy(3); }},
        {kMsgBattleStrategy, true, Stage::HostAnsweringLists, "an exchange is under way", [](Pair&) { return EncodeBattleStrategy(3); }},
        {kMsgBattleLocation, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeBattleLocation(5, 5); }},
        {kMsgCavalryBattle, true, Stage::Idle, "only the host sends it",
         [](Pair&) { int v[5] = {1, 2, 3, 4, 5}; return EncodeCavalryBattle(1, 2, 5, 5, v, v, 1); }},
        {kMsgDivisionWithdrawing, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeDivisionWithdrawing(1, 5, 5); }},
        // A guest's 87 with 0 while the host waits for its 90 would skip France's exchange.
        {kMsgOrdersSide, true, Stage::HostAwaitingReady, "no orders side is awaited", [](Pair&) { return EncodeOrdersSide(0); }},
        {kMsgOrdersSide, false, Stage::GuestOrders, "no orders side is awaited", [](Pair&) { return EncodeOrdersSide(0); }},
        {kMsgSyncComplete, true, Stage::Idle, "no exchange waits for it", [](Pair&) { return EncodeIdOnly(kMsgSyncComplete); }},
        {kMsgSyncComplete, true, Stage::HostAnsweringLists, "no exchange waits for it", [](Pair&) { return EncodeIdOnly(kMsgSyncComplete); }},
        {kMsgChecksumListRequest, false, Stage::Idle, "no exchange waits for it", [](Pair&) { return EncodeIdOnly(kMsgChecksumListRequest); }},
        {kMsgChecksumListRequest, false, Stage::GuestTakingRecords, "no exchange waits for it", [](Pair&) { return EncodeIdOnly(kMsgChecksumListRequest); }},
        {kMsgSyncReady, true, Stage::Idle, "no exchange waits for it", [](Pair&) { return EncodeIdOnly(kMsgSyncReady); }},
        {kMsgSyncReady, true, Stage::HostAnsweringLists, "no exchange waits for it", [](Pair&) { return EncodeIdOnly(kMsgSyncReady); }},
        {kMsgStartMovement, false, Stage::Idle, "no start of the movement is awaited", [](Pair&) { return EncodeIdOnly(kMsgStartMovement); }},
        {kMsgStartMovement, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeIdOnly(kMsgStartMovement); }},
        {kMsgUnitMoved, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeUnitMoved(1, 1, 5, 5); }},
        {kMsgUnitMoved, false, Stage::GuestOrders, "this machine's Orders Phase is open", [](Pair&) { return EncodeUnitMoved(1, 4, 5, 5); }},
        {kMsgUnitMoved, false, Stage::GuestTakingRecords, "an exchange is under way", [](Pair&) { return EncodeUnitMoved(1, 4, 5, 5); }},
        {kMsgGameParameters, false, Stage::Idle, "the game has begun already",
         [](Pair& p) { TGameHeader h = p.guest->header(); h.PlayMaxX = 20; return EncodeGameParameters(h); }},
        {kMsgGameParameters, true, Stage::Idle, "only the host sends it",
         [](Pair& p) { TGameHeader h = p.host->header(); h.PlayMaxX = 20; return EncodeGameParameters(h); }},
        {kMsgComputeChecksums, true, Stage::Idle, "the other machine has no orders to end", [](Pair&) { return EncodeIdOnly(kMsgComputeChecksums); }},
        {kMsgComputeChecksums, false, Stage::GuestOrders, "the other machine has no orders to end", [](Pair&) { return EncodeIdOnly(kMsgComputeChecksums); }},
        {kMsgComputeChecksums, false, Stage::GuestTakingRecords, "an exchange is under way", [](Pair&) { return EncodeIdOnly(kMsgComputeChecksums); }},
        {kMsgOrdersRequested, true, Stage::HostAnsweringLists, "an exchange is under way", [](Pair&) { return EncodeOrdersRequested(2); }},
        {kMsgTickStatus, true, Stage::Idle, "only the host sends it", [](Pair& p) { return EncodeTickStatus(p.host->header(), 5); }},
        {kMsgTickStatus, false, Stage::GuestTakingRecords, "an exchange is under way",
         [](Pair& p) { TGameHeader h = p.guest->header(); h.Day = 9; return EncodeTickStatus(h, 5); }},
        // A chat line may come at any time from either machine; what a
        // machine sends itself is only its chat.
        {kMsgDivisionSurrendered, false, Stage::Idle, "never sends it to itself", [](Pair&) { return EncodeDivisionSurrendered(4); }, "Prussia"},
        {kMsgBattleLogLine, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeBattleLogLine("Fire"); }},
        {kMsgBattleEnded, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeIdOnly(kMsgBattleEnded); }},
        {kMsgDivisionSurrendered, true, Stage::Idle, "only the host sends it", [](Pair&) { return EncodeDivisionSurrendered(1); }},
    };
    for (int k = 0; k < kRecordKinds; ++k) {
        const RecordTable& t = RecordTableAt(k);
        if (t.kind == RecordKind::Score || t.kind == RecordKind::Header) continue;
        rows.push_back({t.recordId, false, Stage::Idle, "no records are awaited", [&t, own](Pair& p) { return own(*p.host, t); }});
        rows.push_back({t.checksumId, true, Stage::Idle, "no checksum lists were asked for",
                        [&t](Pair&) { return EncodeChecksum(t.checksumId, 1, 12345); }});
    }
    std::set<int> covered;
    for (const Row& row : rows) {
        Pair p;
        // Something a taken message would change.
        division(*p.host, 1).Strength = 5;
        p.host->vars.BattleHexX = 7;
        p.StopAt(row.stage);
        Game& g = row.toHost ? *p.host : *p.guest;
        NetPlay& n = row.toHost ? *p.hostNet : *p.guestNet;
        n.SetLog([](const std::string&) {});
        const Bytes m = row.make(p);
        const std::string what = "message " + std::to_string(MessageIdOf(m.data(), m.size())) + " to the " +
                                 (row.toHost ? "host" : "guest") + " at stage " + std::to_string(static_cast<int>(row.stage));
        const Snapshot before(g, n);
        const std::string from = row.from ? row.from : row.toHost ? "Prussia" : "France";
        n.Receive(from, m.data(), m.size());
        EXPECT_EQ(n.Refused(), 1) << what;
        EXPECT_NE(n.LastRefusal().find(row.why), std::string::npos) << what << ": " << n.LastRefusal();
        EXPECT_EQ(before.Differs(g, n), "") << what;
        EXPECT_TRUE(p.hostSent.empty() && p.guestSent.empty()) << what << " made a machine answer";
        EXPECT_FALSE(ChatHasRefusals(n)) << what;
        covered.insert(row.id);
        // The game goes on: an exchange under way ends as it would have.
        if (row.stage != Stage::Idle && row.stage != Stage::GuestOrders) {
            p.Settle();
            EXPECT_EQ(p.guest->vars.Phase, kPhaseOrders) << what << ": Prussia's Orders Phase did not open";
            const int side = p.guest->header().OrdersSide;
            EXPECT_EQ(side, kPrussia) << what;
        }
    }
    // Every message the game knows has its case.
    // (A chat line has no wrong sender and no wrong moment.)
    for (int id : KnownIds()) {
        if (id != kMsgChatLine) {
            EXPECT_TRUE(covered.count(id)) << "no case for message " << id;
        }
    }
}

// A guest's 87 with 0 while the host waits for 90, three 104 from the guest
// and an extra 51 in the middle of the lists: each refused, and France's
// exchange runs to its end as it would have without them.
TEST(Receiver, TheFaultsOfAFakeGuestChangeNothing) {
    auto exchangeEnds = [](Pair& p, const char* what) {
        p.Settle();
        EXPECT_EQ(p.guest->vars.Phase, kPhaseOrders) << what;
        const int hostSide = p.host->header().OrdersSide, guestSide = p.guest->header().OrdersSide;
        EXPECT_EQ(hostSide, kPrussia) << what;
        EXPECT_EQ(guestSide, kPrussia) << what;
        const int strength = division(*p.guest, 2).Strength;
        EXPECT_EQ(strength, 3) << what << ": France's records did not travel";
        EXPECT_EQ(p.hostNet->Step(), ExchangeStep::None) << what;
        EXPECT_EQ(p.guestNet->Step(), ExchangeStep::None) << what;
    };
    {
        Pair p;
        division(*p.host, 2).Strength = 3;
        p.StopAt(Pair::Stage::HostAwaitingReady);
        p.link.B().Send(EncodeOrdersSide(0));
        exchangeEnds(p, "87 with 0");
        EXPECT_EQ(p.hostNet->Refused(), 1);
        EXPECT_EQ(p.guestNet->Refused(), 0);
    }
    {
        Pair p;
        division(*p.host, 2).Strength = 3;
        for (int k = 0; k < 3; ++k) p.link.B().Send(EncodeDivisionSurrendered(1 + k));
        p.Settle();
        for (int d = 1; d <= 3; ++d) EXPECT_NE(+division(*p.host, d).OffMap, +kRemovedMarker) << d;
        const u16 shattered = p.host->tail().DivisionsShattered[0];
        EXPECT_EQ(shattered, 0);
        EXPECT_EQ(p.hostNet->Refused(), 3);
        p.StopAt(Pair::Stage::GuestOrders);
        exchangeEnds(p, "three 104");
    }
    {
        // The guest's 90, then its first checksum, then an extra 51.
        Pair p;
        division(*p.host, 2).Strength = 3;
        p.StopAt(Pair::Stage::HostAwaitingReady);
        int seen = 0;
        p.link.B().tap = [&p, &seen](const Bytes&) {
            if (++seen == 2) p.link.B().Send(EncodeHeaderChecksum(0));
        };
        exchangeEnds(p, "an extra 51");
        EXPECT_EQ(p.hostNet->Refused(), 1);
        EXPECT_NE(p.hostNet->LastRefusal().find("the lists bring message 79 next"), std::string::npos)
            << p.hostNet->LastRefusal();
        EXPECT_EQ(p.guestNet->Refused(), 0);
    }
}

// A refusal is for the log: the player's chat window shows none.
TEST(Receiver, RefusalsGoToTheLogNotTheChat) {
    Pair p;
    std::vector<std::string> logged;
    p.guestNet->SetLog([&logged](const std::string& line) { logged.push_back(line); });
    const auto chatBefore = p.guestNet->ChatLog();
    const Bytes m = EncodeDivisionWithdrawing(4, 0, 0);
    p.guestNet->Receive("France", m.data(), m.size());
    EXPECT_EQ(p.guestNet->ChatLog(), chatBefore);
    EXPECT_EQ(logged, std::vector<std::string>{"Refused message 86 (division withdrawing): the hex 0,0 is off the map"});
    EXPECT_TRUE(p.guest->ownedFrontend->Lines("message: Refused").empty());
}

// The header's fields of 93, 98 and 50 as the other machine writes them:
// each at its place in the message, written here byte by byte with a value
// no other field has (the reserved bytes hold 0xEE), arrives in its own
// field of the receiver's header, and every other byte of the header stays
// as the receiver had it.  The places are the layouts' own, not read from
// the declarations the receiver decodes with.
struct HeaderOnWire {
    const char* name;
    std::size_t member, size;   // in the header
    int at, width;              // in the message
    long long value;            // sent; a word of a byte field gives its low byte
};

#define HEADER_FIELD(f) #f, offsetof(TGameHeader, f), sizeof(TGameHeader::f)

Bytes HandWritten(int id, int length, const std::vector<HeaderOnWire>& fields, int progress = -1) {
    Bytes m(static_cast<std::size_t>(length), 0xEE);
    auto put = [&m](int at, int width, long long v) {
        for (int b = 0; b < width; ++b) m[static_cast<std::size_t>(at + b)] = static_cast<u8>((v >> (8 * b)) & 0xFF);
    };
    put(0, 4, id);
    if (progress >= 0) put(4, 2, progress);
    for (const HeaderOnWire& f : fields) put(f.at, f.width, f.value);
    return m;
}

void ExpectArrived(const TGameHeader& before, const TGameHeader& got, const std::vector<HeaderOnWire>& fields,
                   const char* what) {
    TGameHeader expected = before;
    auto* e = reinterpret_cast<u8*>(&expected);
    for (const HeaderOnWire& f : fields)
        for (std::size_t b = 0; b < f.size; ++b) e[f.member + b] = static_cast<u8>((f.value >> (8 * b)) & 0xFF);
    const auto* g = reinterpret_cast<const u8*>(&got);
    for (const HeaderOnWire& f : fields)
        EXPECT_EQ(std::memcmp(g + f.member, e + f.member, f.size), 0) << what << ": " << f.name;
    for (std::size_t b = 0; b < sizeof(TGameHeader); ++b)
        EXPECT_EQ(g[b], e[b]) << what << ": header byte " << b << " changed";
}

TEST(Receiver, HeaderFieldsArriveInTheirOwnFields) {
    {
        // 93, to a guest that has not met its host yet.
        LoopbackLink link;
        auto guest = korvanne::testing::MakeFixtureGame();
        guest->header().Networked = 1;
        guest->vars.LocalSide = kPrussia;
        guest->vars.OtherSide = kFrance;
        NetPlay net(*guest, link.B());
        const std::vector<HeaderOnWire> fields = {
            {HEADER_FIELD(Flag81), 4, 1, 0x81},
            {HEADER_FIELD(PlayMinX), 5, 2, 5},
            {HEADER_FIELD(PlayMinY), 7, 2, 6},
            {HEADER_FIELD(PlayMaxX), 9, 2, 41},
            {HEADER_FIELD(PlayMaxY), 11, 2, 31},
            {HEADER_FIELD(AITurn), 13, 2, 0x0207},
            {HEADER_FIELD(DayCount), 15, 2, 0x0308},
            {HEADER_FIELD(ScenarioKind), 17, 2, 3},
            {HEADER_FIELD(Word102), 19, 2, 0x1234},
            {HEADER_FIELD(HistorySlot), 21, 2, 14},
            {HEADER_FIELD(Weather), 23, 2, 0x0002},
            {HEADER_FIELD(Ground), 25, 2, -3},
            {HEADER_FIELD(BetterPrussianCommand), 31, 1, 0x91},
            {HEADER_FIELD(RussianIntervention), 32, 1, 0x92},
            {HEADER_FIELD(PrussianCommandDelays), 33, 1, 0x93},
            {HEADER_FIELD(LEstocqArrives), 34, 1, 0x94},
            {HEADER_FIELD(ExtendedCampaign), 35, 1, 0x95},
            {HEADER_FIELD(FreeDeployment), 36, 1, 0x96},
        };
        const TGameHeader before = guest->header();
        const Bytes m = HandWritten(kMsgGameParameters, 37, fields);
        net.Receive("France", m.data(), m.size());
        EXPECT_EQ(net.Refused(), 0) << net.LastRefusal();
        ExpectArrived(before, guest->header(), fields, "93");
    }
    {
        // 98, while France gives its orders.
        Pair p;
        const std::vector<HeaderOnWire> fields = {
            {HEADER_FIELD(DayCount), 6, 2, 0x0308},
            {HEADER_FIELD(AITurn), 8, 2, 0x0207},
            {HEADER_FIELD(OrdersPhaseFlag), 10, 2, 0x0409},
            {HEADER_FIELD(Weather), 12, 1, 1},
            {HEADER_FIELD(Ground), 13, 1, -4},
            {HEADER_FIELD(Year), 14, 2, 1807},
            {HEADER_FIELD(Month), 16, 1, 11},
            {HEADER_FIELD(Day), 17, 1, 12},
            {HEADER_FIELD(Period), 18, 1, 4},
        };
        const TGameHeader before = p.guest->header();
        const Bytes m = HandWritten(kMsgTickStatus, 19, fields, 7);
        p.guestNet->Receive("France", m.data(), m.size());
        EXPECT_EQ(p.guestNet->Refused(), 0) << p.guestNet->LastRefusal();
        ExpectArrived(before, p.guest->header(), fields, "98");
    }
    {
        // 50, the last answer of France's exchange.
        Pair p;
        p.StopAt(Pair::Stage::GuestTakingRecords);
        const std::vector<HeaderOnWire> fields = {
            {HEADER_FIELD(GameOver), 4, 1, 1},
            {HEADER_FIELD(DayCount), 17, 2, 0x0510},
            {HEADER_FIELD(AITurn), 21, 2, 0x0611},
            {HEADER_FIELD(OrdersPhaseFlag), 25, 2, 0x0712},
            {HEADER_FIELD(HistorySlot), 27, 2, 15},
            {HEADER_FIELD(Weather), 29, 2, 0x0003},
            {HEADER_FIELD(Ground), 31, 2, -5},
            {HEADER_FIELD(RainedYesterday), 37, 1, 0x21},
            {HEADER_FIELD(RainingToday), 38, 1, 0x22},
            {HEADER_FIELD(SnowedYesterday), 39, 1, 0x23},
            {HEADER_FIELD(SnowingToday), 40, 1, 0x24},
        };
        const TGameHeader before = p.guest->header();
        const Bytes m = HandWritten(kMsgGameHeader, 47, fields);
        p.guestNet->Receive("France", m.data(), m.size());
        EXPECT_EQ(p.guestNet->Refused(), 0) << p.guestNet->LastRefusal();
        ExpectArrived(before, p.guest->header(), fields, "50");
    }
}

#undef HEADER_FIELD

TEST(Receiver, UnitMovedAndTickStatusApply) {
    Pair p;
    const Bytes moved = EncodeUnitMoved(1, 4, 20, 21);
    p.guestNet->Receive("France", moved.data(), moved.size());
    const int x = division(*p.guest, 4).X, y = division(*p.guest, 4).Y;
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 21);
    TGameHeader h = p.host->header();
    h.Day = 14;
    h.Period = kAfternoon;
    const std::string phaseBefore = p.guest->ownedFrontend->Text(Label::PhaseText);
    const Bytes tick = EncodeTickStatus(h, 100);
    p.guestNet->Receive("France", tick.data(), tick.size());
    const int day = p.guest->header().Day;
    EXPECT_EQ(day, 14);
    EXPECT_EQ(p.guest->ownedFrontend->progress, 100);
    // A division's step and a tick status that tells no phase leave the
    // phase shown as it was; a phase told is shown, the progress beside it.
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::PhaseText), phaseBefore);
    const Bytes supply = EncodeTickStatus(h, 9 * 96, kRunningSupply);
    p.guestNet->Receive("France", supply.data(), supply.size());
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::PhaseText), "Supply Phase");
    EXPECT_EQ(p.guest->ownedFrontend->progress, kProgressMax);
    EXPECT_EQ(p.guestNet->Refused(), 0) << p.guestNet->LastRefusal();
    // The same time text the clock keeps.
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::TimeCap), PeriodText(kAfternoon));
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::DateCap), "October 14, 1806");
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::MessageText), "..In progress..");
}

// The fuzz entry answers how many messages its receiver refused: none for
// a well-formed chat line, one for each way bytes fail to be a message.
TEST(Receiver, TheFuzzEntryTakesAnyBytes) {
    struct Case {
        std::vector<u8> bytes;
        int refused;
    };
    const Case cases[] = {
        {{92, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0}, 1},   // a moved unit of the wrong length
        {{0xFF, 0xFF, 0xFF, 0xFF}, 1},                // no such message
        {std::vector<u8>(12, 0), 1},                  // id 0
        {{}, 1},                                      // nothing at all
    };
    for (const auto& c : cases) {
        const fuzz::ReceiverResult r = fuzz::FuzzReceiver(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r.refused, c.refused) << c.bytes.size();
        EXPECT_EQ(r.failures, 0);
    }
    EXPECT_EQ(fuzz::FuzzReceiver(nullptr, 0).refused, 1);
    // A well-formed chat line is taken; a byte more or less is refused.
    const Bytes chat = EncodeChatLine("Bonjour");
    EXPECT_EQ(fuzz::FuzzReceiver(chat.data(), chat.size()).refused, 0);
    Bytes longer = chat;
    longer.push_back(0);
    EXPECT_EQ(fuzz::FuzzReceiver(longer.data(), longer.size()).refused, 1) << "a byte too many";
    const Bytes shorter(chat.begin(), chat.end() - 1);
    EXPECT_EQ(fuzz::FuzzReceiver(shorter.data(), shorter.size()).refused, 1) << "a byte short";
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// Random messages of every known id at its exact length: the receiver
// refuses or applies each, and never fails.
// Every id 0..255 has a rule exactly when it has a layout, and through
// either machine's receiver each is refused or handled, never more: an id
// with no layout is refused as unknown, whatever its length.
TEST(Receiver, EveryIdIsRefusedOrHandled) {
    // The ids the game sends, written out here: 50 to 104 but for the six
    // it never uses.
    std::set<int> sent;
    for (int id = 50; id <= 104; ++id) sent.insert(id);
    for (const int unused : {56, 57, 95, 96, 99, 102}) sent.erase(unused);
    Pair p;
    for (int id = 0; id < 256; ++id) {
        SCOPED_TRACE("id " + std::to_string(id));
        const bool ruled = RuleOf(id) != nullptr;
        const bool known = sent.count(id) == 1;
        EXPECT_EQ(ruled, known);
        EXPECT_EQ(MessageLength(id) != 0, known);
        EXPECT_EQ(WithMessage(id, [](auto&) {}), known);
        if (ruled) {
            EXPECT_EQ(RuleOf(id)->id, id);
        }
        for (const int length : {ruled ? MessageLength(id) : 4, 8}) {
            Bytes m(static_cast<std::size_t>(length), 0);
            m[0] = static_cast<u8>(id);
            const fuzz::ReceiverResult r = fuzz::FuzzReceiver(m.data(), m.size());
            EXPECT_EQ(r.failures, 0);
            EXPECT_LE(r.refused, 1);
            if (!ruled) {
                EXPECT_EQ(r.refused, 1);
            }
            const long before = p.hostNet->Refused();
            p.hostNet->Receive("Prussia", m.data(), m.size());
            EXPECT_LE(p.hostNet->Refused() - before, 1);
            if (!ruled) {
                EXPECT_EQ(p.hostNet->Refused() - before, 1);
                EXPECT_NE(p.hostNet->LastRefusal().find("no such message"), std::string::npos) << p.hostNet->LastRefusal();
            }
        }
    }
}

TEST(Receiver, RandomMessagesOfEveryIdLeaveItStanding) {
    u32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<u8>(seed >> 16);
    };
    for (int id = 50; id <= 104; ++id) {
        const int length = MessageLength(id);
        if (length == 0) continue;
        for (int round = 0; round < 40; ++round) {
            Bytes m(static_cast<std::size_t>(length));
            for (auto& b : m) b = next();
            // Small indexes half the time, so that messages reach their handlers.
            if (length >= 6 && round % 2 == 0) {
                m[4] = static_cast<u8>(1 + round % 15);
                m[5] = 0;
            }
            m[0] = static_cast<u8>(id);
            m[1] = m[2] = m[3] = 0;
            EXPECT_EQ(fuzz::FuzzReceiver(m.data(), m.size()).failures, 0) << "id " << id;
        }
    }
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

TBattleRec BattleAt(int x, int y) {
    TBattleRec b{};
    b.Class = 1;
    b.X = static_cast<u16>(x);
    b.Y = static_cast<u16>(y);
    b.Infantry[0] = 12;
    b.Infantry[1] = 9;
    b.Cavalry[0] = 2;
    b.Readiness[0] = b.Readiness[1] = 1;
    b.Attacker = kFrance;
    b.Terrain = kClear;
    return b;
}

// The host's battle panel, which notes the other player's strategy arriving.
struct WaitingPanel : NetBattlePanels {
    bool arrived = false;
    bool HasBattlePanel() const override { return true; }
    void CommandBattle() override {}
    void OtherStrategyArrived() override { arrived = true; }
    void BattleReported(bool) override {}
};

TEST(Battles, TheGuestWithoutAPanelAnswersWithTheComputersStrategy) {
    WaitingPanel panel;
    Pair p;
    p.host->vars.Phase = kPhaseCombat;
    p.host->vars.CurrentBattle = 3;
    p.host->vars.BattleSideA = kFrance;
    p.host->vars.BattleSideB = kPrussia;
    p.host->BattleTable[3] = BattleAt(12, 10);
    p.hostNet->BindBattlePanels(panel);
    p.hostNet->SendBattleStart();
    p.Settle();
    // The guest's own side stands first on its panel.
    const int guestA = p.guest->vars.BattleSideA, guestB = p.guest->vars.BattleSideB;
    EXPECT_EQ(guestA, kPrussia);
    EXPECT_EQ(guestB, kFrance);
    EXPECT_EQ(p.guestNet->BattleView().sideLbl[0], "Prussia");
    EXPECT_EQ(p.guestNet->BattleView().strength[0][0], 9);
    EXPECT_EQ(p.guestSent, std::vector<int>{kMsgBattleStrategy});
    EXPECT_TRUE(panel.arrived);
    const int strategy = p.host->BattleTable[3].Strategy[1], state = p.host->BattleTable[3].StrategyState;
    EXPECT_GE(strategy, kWithdrawal);
    EXPECT_LE(strategy, kCavalryCharge);
    EXPECT_EQ(state, 1);
}

TEST(Battles, AGuestThatLeavesMidBattleGetsTheComputersStrategy) {
    WaitingPanel panel;
    Pair p;
    p.host->vars.Phase = kPhaseCombat;
    p.host->vars.CurrentBattle = 2;
    p.host->vars.BattleSideA = kFrance;
    p.host->vars.BattleSideB = kPrussia;
    p.host->BattleTable[2] = BattleAt(12, 10);
    p.hostNet->BindBattlePanels(panel);
    p.link.B().Close();
    p.Settle();
    EXPECT_TRUE(panel.arrived);
    const int strategy = p.host->BattleTable[2].Strategy[1];
    EXPECT_GE(strategy, kWithdrawal);
}

TEST(Battles, TheCavalryBattleShowsThisMachinesSideFirst) {
    Pair p;
    p.host->vars.BattleSideA = kFrance;
    p.host->vars.BattleSideB = kPrussia;
    p.host->vars.CurrentBattle = 1;
    p.host->BattleTable[1] = BattleAt(20, 20);
    CavalryBattleValues v;
    v.france = {6, 2, 3, 4, 5};
    v.prussia = {4, 3, 2, 1, 7};
    v.winner = kFrance;
    p.hostNet->SendCavalryBattle(v);
    p.Settle();
    const RemoteBattleView& view = p.guestNet->BattleView();
    EXPECT_EQ(view.cavSideText[0], "Prussia");
    EXPECT_EQ(view.cavSideText[1], "France");
    EXPECT_EQ(std::vector<int>(view.cavalry[0], view.cavalry[0] + 5), (std::vector<int>{4, 3, 2, 1, 7}));
    EXPECT_EQ(std::vector<int>(view.cavalry[1], view.cavalry[1] + 5), (std::vector<int>{6, 2, 3, 4, 5}));
    EXPECT_EQ(p.guest->ownedFrontend->Lines("message: Cavalry Battle").size(), 1u);
}

TEST(Battles, TheGuestNamesTheBattleTypeOfAnArrivingEntry) {
    const struct {
        u8 type;
        const char* shown;   // what the guest's panel reads
    } cases[] = {{kWithdrawal, "Withdrawal"}, {kHolding, "Holding"},          {kPinning, "Pinning"},
                 {kPitchedBattle, "Pitched Battle"}, {kCavalryCharge, "Cavalry Charge"}, {0, "Cavalry Charge"}};
    Pair p;
    for (const auto& c : cases) {
        // Type 0 names nothing: the label keeps the type before it.
        p.host->vars.CurrentBattle = 1;
        p.host->BattleTable[1] = BattleAt(20, 20);
        p.host->BattleTable[1].BattleType = c.type;
        p.hostNet->SendBattleEntry();
        p.Settle();
        EXPECT_EQ(p.guestNet->BattleView().btlTypeLbl, c.shown) << +c.type;
    }
}

TEST(Battles, LocationLogAndEndOfABattle) {
    Pair p;
    p.hostNet->SendBattleLocation(14, 12);
    p.hostNet->SendBattleLogLine("Division 1 fires");
    p.Settle();
    int x = p.guest->vars.BattleHexX, y = p.guest->vars.BattleHexY;
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(p.guestNet->BattleView().memo, (std::vector<std::string>{" Modifiers", "Division 1 fires"}));
    p.hostNet->SendBattleEnded();
    p.Settle();
    x = p.guest->vars.BattleHexX;
    EXPECT_EQ(x, 0);
}

TEST(FirstShowing, TheGuestRunsNoRuleOfItsOwn) {
    auto g = korvanne::testing::MakeFixtureGame();
    InstallAllRules(*g);
    g->header().Networked = 1;
    g->header().Period = kMidDay;
    side(*g, kFrance).HostSide = 1;
    g->vars.LocalSide = kPrussia;
    g->vars.OtherSide = kFrance;
    TDivisionRec& d = division(*g, 1);
    d.Name.Set("Guard");
    d.Active = 1;
    d.Side = kFrance;
    d.X = 5;
    d.Y = 5;
    d.BaseStrength = d.Strength = 9;
    town(*g, 1).Exists = 1;
    town(*g, 1).X = 5;
    town(*g, 1).Y = 5;
    town(*g, 1).Owner = kPrussia;
    const auto before = std::make_unique<TGameState>(g->state);
    MainWindowFirstShown(*g);
    EXPECT_EQ(std::memcmp(before.get(), &g->state, sizeof g->state), 0);
    EXPECT_EQ(g->vars.TimeText, PeriodText(kMidDay));
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// The host fights a battle at once and waits for the other player's
// strategy: it comes by 83, or the computer's when the other player leaves.
TEST(Battles, TheAwaitedStrategyLetsTheHostFightAtOnce) {
    for (bool leaves : {false, true}) {
        Pair p;
        HeadlessGame& h = *p.host;
        h.vars.Phase = kPhaseCombat;
        h.vars.CurrentBattle = 3;
        h.vars.BattleSideA = kFrance;
        h.vars.BattleSideB = kPrussia;
        h.BattleTable[3] = BattleAt(12, 10);
        h.BattleTable[3].Strategy[0] = kHolding;
        h.vars.AwaitingOtherStrategy = 1;
        if (leaves) {
            p.link.B().Close();
        } else {
            p.guestNet->SendBattleStrategy(kPinning);
        }
        p.Settle();
        EXPECT_EQ(+h.vars.AwaitingOtherStrategy, 0) << leaves;
        EXPECT_NE(+h.BattleTable[3].Strategy[1], 0) << leaves;
        EXPECT_TRUE(h.ownedScheduler->TickerOn(Ticker::Battle)) << leaves;
        if (!leaves) {
            EXPECT_EQ(p.hostSent.back(), kMsgBattleEnded);
        }
    }
}

}  // namespace
}  // namespace korvanne::net
