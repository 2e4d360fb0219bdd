// The receiver and the exchange between two small games over the loopback:
// what travels when the copies are equal or one record differs, and every
// refusal of what the peer may send.
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/phase.h"
#include "net/checksums.h"
#include "net/fuzz_receiver.h"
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
    std::unique_ptr<Game> host = korvanne::testing::MakeFixtureGame();
    std::unique_ptr<Game> guest = korvanne::testing::MakeFixtureGame();
    std::unique_ptr<NetPlay> hostNet, guestNet;
    std::vector<int> hostSent, guestSent;

    Pair() {
        for (Game* g : {host.get(), guest.get()}) {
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
        EXPECT_TRUE(link.A().Host("Korvanne", "France"));
        EXPECT_TRUE(link.B().Join("Korvanne", "Prussia"));
        Settle();
        hostSent.clear();
        guestSent.clear();
    }

    // Delivers everything and runs the ready polls until nothing moves.
    void Settle() {
        for (int n = 0; n < 100000; ++n) {
            if (link.Pump()) continue;
            bool ticked = false;
            for (Game* g : {host.get(), guest.get()}) {
                auto& s = *g->ownedScheduler;
                if (s.TickerOn(Ticker::NetSync) && g->vars.SideReady[1] && g->vars.SideReady[2]) {
                    s.RunNextTick();
                    ticked = true;
                }
            }
            if (!ticked) return;
        }
    }

    // The host ends France's Orders Phase: the exchange runs to its end.
    void FranceEndsOrders() {
        host->header().OrdersSide = guest->header().OrdersSide = kFrance;
        // End Orders marks France's orders given; the guest's copy already says so.
        side(*guest, kFrance).OrdersDone = 1;
        host->vars.Phase = kPhaseOrders;
        Game* g = host.get();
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

TEST(Exchange, TheEndOfTheGameReachesTheGuest) {
    Pair p;
    bool victory = false;
    p.host->header().OrdersSide = p.guest->header().OrdersSide = 0;
    p.host->header().GameOver = 1;
    p.host->tail().VictoryPoints = 120;
    Game* g = p.host.get();
    g->dispatcher.Post([g] {
        g->scheduler->SetTicker(Ticker::NetSync, true);
        g->peer->SendComputeChecksums(*g);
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

TEST(Leaving, ThePeerQuittingEndsEveryWait) {
    Pair p;
    p.host->header().OrdersSide = kFrance;
    Game* g = p.host.get();
    g->dispatcher.Post([g] {
        g->scheduler->SetTicker(Ticker::NetSync, true);
        g->peer->SendComputeChecksums(*g);
    });
    p.link.B().Close();   // the guest leaves before it answers
    p.Settle();
    EXPECT_TRUE(p.hostNet->PeerGone());
    EXPECT_FALSE(p.host->ownedScheduler->TickerOn(Ticker::NetSync));
    EXPECT_EQ(p.hostNet->ChatLog().back(), "The Prussian player has quit.");
    EXPECT_EQ(p.host->ownedFrontend->Lines("message: The Prussian").size(), 1u);
    const auto before = p.hostSent.size();
    p.hostNet->SendTickStatus(*p.host);   // sends do nothing now
    EXPECT_EQ(p.hostSent.size(), before);
}

// What the peer may send that must change nothing.
TEST(Receiver, RefusedMessagesChangeNothing) {
    struct Row {
        const char* what;
        bool toHost;
        std::function<Bytes()> make;
        const char* why;   // part of the chat log's line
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
        {"division with corps 40", false, [badRecord] { return badRecord; }, "Corps is 40"},
        {"division record, index 0", false, [] { return EncodeRecord(RecordTableOf(RecordKind::Division), 0, std::vector<u8>(149).data()); }, "index is 0"},
        {"checksum, index 0", true, [] { return EncodeChecksum(kMsgDivisionChecksum, 0, 5); }, "index is 0"},
        {"checksum, messenger 501", true, [] { return EncodeChecksum(kMsgMessengerChecksum, 501, 5); }, "index is 501"},
        {"orders side 3", false, [] { return EncodeOrdersSide(3); }, "side is 3"},
        {"chat of 41 characters", false, [] { Bytes m = EncodeChatLine("x"); m[4] = 41; return m; }, "at most 40"},
        {"battle log of 65", false, [] { Bytes m = EncodeBattleLogLine("x"); m[4] = 65; return m; }, "at most 64"},
        {"surrender of division 0", false, [] { return EncodeDivisionSurrendered(0); }, "division is 0"},
        {"shattered corps 19", false, [] { return EncodeCorpsShattered(19); }, "corps is 19"},
        {"withdrawing division 97", false, [] { return EncodeDivisionWithdrawing(97, 1, 1); }, "division is 97"},
        {"tick status in period 7", false, [] { TGameHeader h{}; h.Year = 1806; h.Month = 10; h.Day = 9; h.Period = 7; h.Weather = 1; return EncodeTickStatus(h, 0); }, "Period"},
        {"id 56", false, [] { return EncodeIdOnly(56); }, "no such message"},
        {"id 200", false, [] { return EncodeIdOnly(200); }, "no such message"},
        {"three bytes", false, [] { return Bytes{1, 2, 3}; }, "shorter than its id"},
        {"battle ended with a tail", false, [] { return Bytes{103, 0, 0, 0, 9}; }, "must be 4"},
    };
    for (const Row& row : rows) {
        Pair p;
        p.host->vars.CurrentBattle = 16;
        p.host->vars.BattleSideB = kPrussia;
        Game& g = row.toHost ? *p.host : *p.guest;
        NetPlay& n = row.toHost ? *p.hostNet : *p.guestNet;
        auto before = std::make_unique<TGameState>(g.state);
        TBattleRec battles[kBattles + 1];
        std::memcpy(battles, g.BattleTable, sizeof battles);
        const GameVars vars = g.vars;
        const Bytes m = row.make();
        n.Receive(row.toHost ? "Prussia" : "France", m.data(), m.size());
        p.Settle();
        EXPECT_EQ(n.Refused(), 1) << row.what;
        EXPECT_EQ(std::memcmp(before.get(), &g.state, sizeof g.state), 0) << row.what;
        EXPECT_EQ(std::memcmp(battles, g.BattleTable, sizeof battles), 0) << row.what;
        EXPECT_EQ(vars.CurrentBattle, g.vars.CurrentBattle) << row.what;
        EXPECT_EQ(vars.BattleSideA, g.vars.BattleSideA) << row.what;
        ASSERT_FALSE(n.ChatLog().empty()) << row.what;
        EXPECT_NE(n.ChatLog().back().find(row.why), std::string::npos) << row.what << ": " << n.ChatLog().back();
        EXPECT_TRUE(p.hostSent.empty() && p.guestSent.empty()) << row.what << " made a machine answer";
    }
}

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
    const Bytes tick = EncodeTickStatus(h, 100);
    p.guestNet->Receive("France", tick.data(), tick.size());
    const int day = p.guest->header().Day;
    EXPECT_EQ(day, 14);
    // The same time text the clock keeps.
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::TimeCap), PeriodText(kAfternoon));
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::DateCap), "October 14, 1806");
    EXPECT_EQ(p.guest->ownedFrontend->Text(Label::MessageText), "..In progress..");
}

// The fuzz entry answers how many messages its receiver refused: none for
// a well-formed chat line, one for each way bytes fail to be a message.
TEST(Receiver, TheFuzzEntryTakesAnyBytes) {
    const Bytes chat = EncodeChatLine("Bonjour");
    EXPECT_EQ(FuzzReceiver(chat.data(), chat.size()), 0);
    Bytes longer = chat;
    longer.push_back(0);
    EXPECT_EQ(FuzzReceiver(longer.data(), longer.size()), 1) << "a byte too many";
    const Bytes shorter(chat.begin(), chat.end() - 1);
    EXPECT_EQ(FuzzReceiver(shorter.data(), shorter.size()), 1) << "a byte short";
    const u8 unknown[12] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(FuzzReceiver(unknown, sizeof unknown), 1) << "no such id";
    const u8 three[3] = {100, 0, 0};
    EXPECT_EQ(FuzzReceiver(three, sizeof three), 1) << "shorter than an id";
    EXPECT_EQ(FuzzReceiver(nullptr, 0), 1) << "nothing at all";
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// Random messages of every known id at its exact length: the receiver
// refuses or applies each, and never fails.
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
            EXPECT_NO_THROW(FuzzReceiver(m.data(), m.size())) << "id " << id;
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

TEST(Battles, TheGuestWithoutAPanelAnswersWithTheComputersStrategy) {
    Pair p;
    p.host->vars.Phase = kPhaseCombat;
    p.host->vars.CurrentBattle = 3;
    p.host->vars.BattleSideA = kFrance;
    p.host->vars.BattleSideB = kPrussia;
    p.host->BattleTable[3] = BattleAt(12, 10);
    bool arrived = false;
    p.hostNet->onOtherStrategy = [&arrived] { arrived = true; };
    p.hostNet->SendBattleStart(*p.host);
    p.Settle();
    // The guest's own side stands first on its panel.
    const int guestA = p.guest->vars.BattleSideA, guestB = p.guest->vars.BattleSideB;
    EXPECT_EQ(guestA, kPrussia);
    EXPECT_EQ(guestB, kFrance);
    EXPECT_EQ(p.guestNet->BattleView().sideLbl[0], "Prussia");
    EXPECT_EQ(p.guestNet->BattleView().strength[0][0], 9);
    EXPECT_EQ(p.guestSent, std::vector<int>{kMsgBattleStrategy});
    EXPECT_TRUE(arrived);
    const int strategy = p.host->BattleTable[3].Strategy[1], state = p.host->BattleTable[3].StrategyState;
    EXPECT_GE(strategy, kWithdrawal);
    EXPECT_LE(strategy, kCavalryCharge);
    EXPECT_EQ(state, 1);
}

TEST(Battles, AGuestThatLeavesMidBattleGetsTheComputersStrategy) {
    Pair p;
    p.host->vars.Phase = kPhaseCombat;
    p.host->vars.CurrentBattle = 2;
    p.host->vars.BattleSideA = kFrance;
    p.host->vars.BattleSideB = kPrussia;
    p.host->BattleTable[2] = BattleAt(12, 10);
    bool arrived = false;
    p.hostNet->onOtherStrategy = [&arrived] { arrived = true; };
    p.link.B().Close();
    p.Settle();
    EXPECT_TRUE(arrived);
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
    p.hostNet->SendCavalryBattle(*p.host, v);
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
        p.hostNet->SendBattleEntry(*p.host);
        p.Settle();
        EXPECT_EQ(p.guestNet->BattleView().btlTypeLbl, c.shown) << +c.type;
    }
}

TEST(Battles, LocationLogAndEndOfABattle) {
    Pair p;
    p.hostNet->SendBattleLocation(*p.host, 14, 12);
    p.hostNet->SendBattleLogLine(*p.host, "Division 1 fires");
    p.Settle();
    int x = p.guest->vars.BattleHexX, y = p.guest->vars.BattleHexY;
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 12);
    EXPECT_EQ(p.guestNet->BattleView().memo, (std::vector<std::string>{" Modifiers", "Division 1 fires"}));
    p.hostNet->SendBattleEnded(*p.host);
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
        Game& h = *p.host;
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
            p.guestNet->SendBattleStrategy(*p.guest, kPinning);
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
