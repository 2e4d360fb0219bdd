// A whole network game in one process: the host and its guest over the
// loopback, both sides' orders by the computer, "1806" to its end.
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/fingerprint.h"
#include "engine/filestore.h"
#include "engine/headless_game.h"
#include "engine/phase.h"
#include "engine/victory.h"
#include "net/checksums.h"
#include "net/loopback_session.h"
#include "net/net_runner.h"
#include "tests/support/campaign_runner.h"
#include "tests/net/net_fixture.h"

namespace korvanne::net {
namespace {

using testing::Machine;

// The bytes of the record where the two machines differ although the
// checksum does not see it, by record kind and offset.
std::string UncountedDifferences(const Game& a, const Game& b, std::map<std::string, long>& tally) {
    std::string first;
    for (int order = 0; order < kRecordKinds; ++order) {
        const RecordTable& t = RecordTableAt(order);
        if (t.kind == RecordKind::Header || t.kind == RecordKind::Score) continue;
        for (int i = 1; i <= t.count; ++i) {
            const u8* ra = RecordBytes(a.state, t, i);
            const u8* rb = RecordBytes(b.state, t, i);
            if (std::memcmp(ra, rb, static_cast<std::size_t>(t.recordBytes)) == 0) continue;
            std::set<std::string> fields;
            for (int o = 0; o < t.recordBytes; ++o)
                if (ra[o] != rb[o] && !ByteIsCounted(t.kind, o) &&
                    !(o >= t.checksumOffset && o < t.checksumOffset + 4))
                    fields.insert(std::string(t.name) + " +" + std::to_string(o));
            for (const auto& f : fields) ++tally[f];
            if (first.empty() && !fields.empty())
                first = std::string(t.name) + " " + std::to_string(i) + " " + *fields.begin();
        }
    }
    return first;
}

bool CountedBytesEqual(const Game& a, const Game& b, std::string& where) {
    for (int order = 0; order < kRecordKinds; ++order) {
        const RecordTable& t = RecordTableAt(order);
        const int n = t.count == 0 ? 1 : t.count;
        for (int i = 1; i <= n; ++i) {
            const u8* ra = RecordBytes(a.state, t, i);
            const u8* rb = RecordBytes(b.state, t, i);
            if (t.kind == RecordKind::Corps && ra[offsetof(TCorpsRec, Active)] == 0 &&
                rb[offsetof(TCorpsRec, Active)] == 0)
                continue;
            for (int o = 0; o < t.recordBytes; ++o)
                if (ByteIsCounted(t.kind, o) && ra[o] != rb[o]) {
                    where = std::string(t.name) + " " + std::to_string(i) + " +" + std::to_string(o) +
                            " sums " + std::to_string(RecordChecksum(t.kind, ra)) + "/" +
                            std::to_string(RecordChecksum(t.kind, rb)) + " bytes";
                    for (int k = 0; k < t.recordBytes; ++k)
                        if (ra[k] != rb[k]) where += " +" + std::to_string(k) + ":" + std::to_string(ra[k]) + "/" + std::to_string(rb[k]);
                    return false;
                }
        }
    }
    return true;
}

TEST(LoopbackCampaign, TwoMachinesPlay1806ToItsEnd) {
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
    ASSERT_TRUE(host.ready);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
    ASSERT_TRUE(guest.ready);

    long exchanges = 0, unequal = 0;
    std::string firstUnequal, firstUncounted;
    std::set<long> listCounts;
    std::map<std::string, long> uncounted, rolledBack;
    // The host's state after France's exchange: what Prussia's exchange
    // changes in it came from the guest.
    auto hostAfterFrance = std::make_unique<TGameState>();
    // After every hand-over, seen on the host (the orders side of France's
    // exchange, the peer of Prussia's).
    host.net->onExchangeDone = [&] {
        ++exchanges;
        std::string where;
        if (!CountedBytesEqual(host.g(), guest.g(), where)) {
            ++unequal;
            if (firstUnequal.empty()) firstUnequal = "exchange " + std::to_string(exchanges) + ": " + where +
                " orders side " + std::to_string(host.g().header().OrdersSide) + " human " +
                std::to_string(side(host.g(), 1).Human) + "/" + std::to_string(side(guest.g(), 1).Human);
        }
        const std::string uncountedAt = UncountedDifferences(host.g(), guest.g(), uncounted);
        if (firstUncounted.empty() && !uncountedAt.empty())
            firstUncounted = "exchange " + std::to_string(exchanges) + ": " + uncountedAt;
        if (host.g().header().OrdersSide == kFrance) {
            *hostAfterFrance = host.g().state;
        } else if (host.g().header().OrdersSide == kPrussia) {
            // Prussia's exchange, the host its peer: an uncounted byte of the
            // host that changed came back from the guest's older copy.
            for (int order = 0; order < kRecordKinds; ++order) {
                const RecordTable& t = RecordTableAt(order);
                for (int i = 1; i <= t.count; ++i) {
                    const u8* now = RecordBytes(host.g().state, t, i);
                    const u8* then = RecordBytes(*hostAfterFrance, t, i);
                    for (int o = 0; o < t.recordBytes; ++o)
                        if (now[o] != then[o] && !ByteIsCounted(t.kind, o) &&
                            !(o >= t.checksumOffset && o < t.checksumOffset + 4))
                            ++rolledBack[std::string(t.name) + " +" + std::to_string(o)];
                }
            }
        }
    };
    guest.net->onExchangeDone = [&] {
        // The guest as the peer of France's exchange sent its lists.
        if (guest.g().header().OrdersSide == kFrance || guest.g().header().GameOver)
            listCounts.insert(guest.net->LastExchange().listMessagesSent);
    };
    host.net->onExchangeDone = [prev = host.net->onExchangeDone, &host, &listCounts] {
        prev();
        if (host.g().header().OrdersSide == kPrussia) listCounts.insert(host.net->LastExchange().listMessagesSent);
    };

    // Each weather box of the guest, the moment it shows: what it says, and
    // the weather the guest's game and the host's then have.
    const int startWeather = guest.g().header().Weather;
    std::size_t weatherBoxes = 0;
    std::string firstWrongWeather;
    auto watchWeather = [&] {
        const auto told = guest.fe().Lines("message: Weather is ");
        for (; weatherBoxes < told.size(); ++weatherBoxes) {
            const std::string shows = "message: Weather is " + WeatherText(guest.g().header().Weather);
            if (firstWrongWeather.empty() &&
                (told[weatherBoxes] != shows || guest.g().header().Weather != host.g().header().Weather))
                firstWrongWeather = told[weatherBoxes] + " on " + guest.g().vars.DateText + ", the guest's weather " +
                                    WeatherText(guest.g().header().Weather) + ", the host's " +
                                    WeatherText(host.g().header().Weather);
        }
        return true;
    };
    // The score each machine holds as it first shows a new day, day by day:
    // the guest's is the host's of that day.
    std::map<int, i32> hostScores, guestScores;
    auto watchDays = [&] {
        for (Machine* m : {&host, &guest}) {
            auto& scores = m == &host ? hostScores : guestScores;
            const int day = m->g().header().DayCount;
            if (!scores.count(day)) scores[day] = m->g().tail().VictoryPoints;
        }
        return true;
    };
    const PairStop stop = PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                                           {guest.game.get(), &guest.sched(), guest.net.get()}, 20000000,
                                           [&] { return watchWeather() && watchDays(); });
    ASSERT_EQ(stop, PairStop::Finished);
    watchWeather();
    EXPECT_EQ(guestScores, hostScores);
    // The score moved in the game, overnight too, so the days compared differ.
    std::set<i32> scores;
    for (const auto& [day, vp] : hostScores) scores.insert(vp);
    EXPECT_GT(scores.size(), 3u);
    // The guest is told every change of the weather the host announces, in
    // the host's words, and only the changes (the host tells every Morning).
    std::vector<std::string> changes;
    std::string weatherShown = "message: Weather is " + WeatherText(startWeather);
    for (const std::string& line : host.fe().Lines("message: Weather is "))
        if (line != weatherShown) changes.push_back(weatherShown = line);
    EXPECT_GT(changes.size(), 2u);
    EXPECT_EQ(guest.fe().Lines("message: Weather is "), changes);
    EXPECT_TRUE(firstWrongWeather.empty()) << firstWrongWeather;
    EXPECT_TRUE(host.g().header().GameOver);
    EXPECT_TRUE(guest.g().header().GameOver);
    EXPECT_GT(exchanges, 10);
    EXPECT_EQ(unequal, 0) << firstUnequal;
    EXPECT_EQ(host.net->Refused(), 0);
    // Every battle the guest was shown is closed again.
    EXPECT_EQ(host.net->SentCount(kMsgBattleLocation), host.net->SentCount(kMsgBattleEnded));
    const int battleX = guest.g().vars.BattleHexX;
    EXPECT_EQ(battleX, 0);
    EXPECT_EQ(guest.net->Refused(), 0);
    // Every list the peer sends: 19 + 96 + 18 + 2 + 500 + 88 + 100 + 2 + 1 +
    // 300 + 50 + 100 + 40 + 1 messages.
    EXPECT_EQ(listCounts, (std::set<long>{1317}));

    // The guest's victory screen shows the host's verdict.
    const i32 stored = host.g().tail().VictoryPoints;
    const i32 points = std::clamp<i32>(stored, -250, 250);
    const std::string verdict = VictoryVerdict(host.g(), points, true);
    const auto shown = guest.fe().Lines("victory: ");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "victory: " + verdict), shown.end()) << verdict;
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));

    // What the checksum does not see: reported for the notes.
    std::string report;
    for (const auto& [field, n] : uncounted) report += field + " x" + std::to_string(n) + "\n";
    report += "rolled back on the host by Prussia's exchanges:\n";
    for (const auto& [field, n] : rolledBack) report += field + " x" + std::to_string(n) + "\n";
    EXPECT_TRUE(uncounted.empty()) << firstUncounted;
    EXPECT_EQ(uncounted.empty(), firstUncounted.empty());
    EXPECT_TRUE(rolledBack.empty());
    RecordProperty("uncounted", report);
    // For the record: how far the whole blocks differ (the map grid never
    // travels; the header's uncounted fields travel only in part).
    auto differing = [](const void* a, const void* b, std::size_t n) {
        long k = 0;
        for (std::size_t i = 0; i < n; ++i) k += static_cast<const u8*>(a)[i] != static_cast<const u8*>(b)[i];
        return k;
    };
    std::printf("state bytes differing at the end: %ld, map bytes: %ld\n",
                differing(&host.g().state, &guest.g().state, sizeof(TGameState)),
                differing(&host.g().map, &guest.g().map, sizeof(TMapGrid)));
    for (int id : {80, 81, 82, 84, 85, 86, 92, 98, 101, 103, 104})
        std::printf("message %d: %ld sent by the host\n", id, host.net->SentCount(id));
    std::printf("exchanges: %ld\nuncounted bytes differing after hand-overs (field, hand-overs):\n%s",
                exchanges, report.c_str());
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// Both machines save the game in the middle (each its own copy), and two
// fresh machines resume it from those saves and play it to its end.
TEST(LoopbackCampaign, ASavedNetworkGameIsResumedByBoth) {
    namespace fs = std::filesystem;
    const fs::path dir = korvanne::testing::TestWorkDir("net");
    fs::create_directories(dir / "host");
    fs::create_directories(dir / "guest");
    int savedDay = 0;
    {
        LoopbackLink link;
        Machine host, guest;
        testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession);
        testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession);
        ASSERT_TRUE(host.ready && guest.ready);
        bool saved = false;
        // Saved when France's Orders Phase is open on the host and every
        // message has arrived: both copies stand at the same moment.
        PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                         {guest.game.get(), &guest.sched(), guest.net.get()}, 20000000, [&] {
                             if (saved) return false;
                             if (link.Pending() != 0 || host.g().header().DayCount < 4 ||
                                 host.g().vars.Phase != kPhaseOrders)
                                 return true;
                             saved = true;
                             savedDay = host.g().header().DayCount;
                             EXPECT_TRUE(testing::SaveMachine(host, (dir / "host").string()));
                             EXPECT_TRUE(testing::SaveMachine(guest, (dir / "guest").string()));
                             return false;
                         });
        ASSERT_TRUE(saved);
    }
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 0, &testing::HostSession, (dir / "host").string());
    ASSERT_TRUE(host.ready);
    testing::SetUpMachine(guest, link.B(), false, 0, &testing::JoinFirstSession, (dir / "guest").string());
    ASSERT_TRUE(guest.ready) << link.B().LastError();
    EXPECT_TRUE(host.g().vars.IsHost);
    EXPECT_FALSE(guest.g().vars.IsHost);
    const int resumedDay = host.g().header().DayCount;
    EXPECT_EQ(resumedDay, savedDay);
    const PairStop stop = PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                                           {guest.game.get(), &guest.sched(), guest.net.get()});
    ASSERT_EQ(stop, PairStop::Finished);
    EXPECT_TRUE(guest.g().header().GameOver);
    EXPECT_EQ(host.net->Refused() + guest.net->Refused(), 0);
    EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
}

}  // namespace
}  // namespace korvanne::net

namespace korvanne::net {
namespace {

// Every part of the window shown, whatever showed it: the end leaves the
// window as the end of the scenario leaves it from any state.
void ShowEverything(Machine& m) {
    for (int c = 0; c < kControlCount; ++c) m.fe().shown[c] = true;
}

// A machine at the end: the verdict given, the status bar's words, and the
// toolbar as the end of the scenario leaves it (nothing that orders, moves,
// saves or loads; City Names still there).  End Orders, should a click still
// come, moves nothing and sends nothing.
void ExpectTheEnd(Machine& m, const std::string& verdict) {
    const auto shown = m.fe().Lines("victory: ");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), verdict);
    EXPECT_TRUE(m.g().header().GameOver);
    EXPECT_TRUE(m.net->Finished());
    EXPECT_EQ(m.fe().Text(Label::PhaseText), "Campaign Over");
    EXPECT_EQ(m.fe().Text(Label::MessageText), "The campaign is over.");
    const TGameHeader& h = m.g().header();
    EXPECT_EQ(m.fe().Text(Label::DateCap), DateTextOf(h.Year, h.Month, h.Day));
    EXPECT_EQ(m.fe().Text(Label::TimeCap), PeriodText(h.Period));
    for (const Control c : {Control::EndOrdersBtn, Control::RequestOrdersBtn, Control::SaveGameBtn,
                            Control::LoadGameBtn, Control::SetSpeedBtn, Control::VictoryReportBtn,
                            Control::ListDepotsBtn, Control::FindCityBtn, Control::FindDvnBtn,
                            Control::FindCorpsBtn, Control::FindArmyBtn, Control::AHQPanel, Control::CHQPanel,
                            Control::BrigadePanel, Control::DisplayPanel})
        EXPECT_FALSE(m.fe().Shown(c)) << HeadlessFrontend::TranscriptName(c);
    EXPECT_TRUE(m.fe().Shown(Control::ShowMapNamesBtn));
    EXPECT_NE(m.g().vars.Phase, kPhaseOrders);
    EXPECT_EQ(m.net->Refused(), 0);
    const long sent = m.net->SentCount(kMsgComputeChecksums) + m.net->SentCount(kMsgOrdersSide);
    const long ticks = m.sched().Fired(Ticker::Campaign);
    EndOrdersBtnClick(m.g());
    m.sched().RunUntilIdle(1000);
    EXPECT_EQ(m.sched().Fired(Ticker::Campaign), ticks);
    EXPECT_EQ(m.net->SentCount(kMsgComputeChecksums) + m.net->SentCount(kMsgOrdersSide), sent);
}

// "Introduction" played to its end by a pair, and the host's copy and the
// guest's saved there as "net" into the two folders: the verdict and the
// fingerprint of the game as it ended.
struct FinishedPairSave {
    std::string verdict;
    std::uint64_t fingerprint = 0;
};

FinishedPairSave PlayAndSaveAFinishedPair(const std::filesystem::path& hostDir,
                                          const std::filesystem::path& guestDir) {
    FinishedPairSave s;
    std::filesystem::create_directories(hostDir);
    std::filesystem::create_directories(guestDir);
    LoopbackLink link;
    Machine host, guest;
    testing::SetUpMachine(host, link.A(), true, 1, &testing::HostSession);
    testing::SetUpMachine(guest, link.B(), false, 1, &testing::JoinFirstSession);
    EXPECT_TRUE(host.ready && guest.ready);
    if (!host.ready || !guest.ready) return s;
    EXPECT_EQ(PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                               {guest.game.get(), &guest.sched(), guest.net.get()}),
              PairStop::Finished);
    EXPECT_TRUE(guest.g().header().GameOver);
    const auto shown = host.fe().Lines("victory: ");
    EXPECT_FALSE(shown.empty());
    if (shown.empty()) return s;
    s.verdict = shown.back();
    EXPECT_TRUE(testing::SaveMachine(host, hostDir.string()));
    EXPECT_TRUE(testing::SaveMachine(guest, guestDir.string()));
    s.fingerprint = SyncedFingerprint(host.g().state);
    EXPECT_EQ(SyncedFingerprint(guest.g().state), s.fingerprint);
    return s;
}

// A network game saved at its end and resumed by a host and a guest opens
// no Orders Phase and moves nothing: the host shows the verdict as soon as
// the guest has arrived, its records reach the guest, and the guest shows
// the same verdict; both games end equal.  Whether the guest loads its own
// save or a copy of the host's.  Both are left as the end of the scenario
// leaves them, and the game is the game as it ended: loading it has changed
// nothing in it.
TEST(LoopbackCampaign, AFinishedNetworkGameResumedShowsTheVerdictOnBoth) {
    namespace fs = std::filesystem;
    const fs::path dir = korvanne::testing::TestWorkDir("net");
    fs::create_directories(dir / "host");
    fs::create_directories(dir / "guest");
    const FinishedPairSave end = PlayAndSaveAFinishedPair(dir / "host", dir / "guest");
    ASSERT_FALSE(end.verdict.empty());
    for (const char* guestSave : {"guest", "host"}) {
        SCOPED_TRACE(std::string("the guest loads the save of the ") + guestSave);
        LoopbackLink link;
        Machine host, guest;
        testing::SetUpMachine(host, link.A(), true, 0, &testing::HostSession, (dir / "host").string());
        testing::SetUpMachine(guest, link.B(), false, 0, &testing::JoinFirstSession, (dir / guestSave).string());
        ASSERT_TRUE(host.ready && guest.ready) << link.B().LastError();
        ASSERT_TRUE(host.g().header().GameOver);
        // The host's first showing is over; the guest's records are its own.
        EXPECT_EQ(SyncedFingerprint(host.g().state), end.fingerprint);
        ShowEverything(host);
        ShowEverything(guest);
        const PairStop stop = PlayLoopbackPair(link, {host.game.get(), &host.sched(), host.net.get()},
                                               {guest.game.get(), &guest.sched(), guest.net.get()}, 100000);
        ASSERT_EQ(stop, PairStop::Finished);
        for (Machine* m : {&host, &guest}) {
            SCOPED_TRACE(m == &host ? "host" : "guest");
            ExpectTheEnd(*m, end.verdict);
            EXPECT_TRUE(m->fe().Lines("message: Orders Phase").empty());
            EXPECT_TRUE(m->fe().Lines("message: French Orders Phase").empty());
            EXPECT_EQ(m->sched().Fired(Ticker::Campaign), 0);
            EXPECT_EQ(SyncedFingerprint(m->g().state), end.fingerprint);
        }
        EXPECT_EQ(host.net->SentCount(kMsgOrdersSide), 0);
    }
}

// A network game under way, and the finished game loaded by "Load Game" in
// an Orders Phase.  By the host, in France's: the host shows the verdict at
// once, its records go to the guest, which shows the same verdict, and
// nothing moves on either afterwards (no Orders Phase, no tick, no
// hand-over); both end with the finished game's day and score, and equal.
// By the guest, in Prussia's (its own copy or the host's): the host keeps
// the date, so the guest's choice is refused in words, its game is left as
// it was, and the game plays on to its own end.
TEST(LoopbackCampaign, LoadingAFinishedGameInTheMiddleOfANetworkGameEndsItOnBoth) {
    namespace fs = std::filesystem;
    const fs::path dir = korvanne::testing::TestWorkDir("net");
    const FinishedPairSave end = PlayAndSaveAFinishedPair(dir / "host", dir / "guest");
    ASSERT_FALSE(end.verdict.empty());
    int endDay = 0;
    i32 endScore = 0;
    {
        auto over = MakeHeadlessGame(std::make_unique<LayeredFileStore>(testing::DataDir(), (dir / "host").string()));
        ASSERT_TRUE(LoadScenarioFiles(*over, "net"));
        endDay = over->header().DayCount;
        endScore = over->tail().VictoryPoints;
    }
    struct Case {
        const char* who;
        bool hostLoads;
        const char* save;   // whose copy of the finished game is chosen
    };
    for (const Case& c : {Case{"the host, in France's Orders Phase", true, "host"},
                          Case{"the guest, in Prussia's Orders Phase", false, "guest"},
                          Case{"the guest, the host's copy", false, "host"}}) {
        SCOPED_TRACE(c.who);
        LoopbackLink link;
        Machine host, guest;
        testing::SetUpMachine(host, link.A(), true, 1, &testing::HostSession);
        testing::SetUpMachine(guest, link.B(), false, 1, &testing::JoinFirstSession);
        ASSERT_TRUE(host.ready && guest.ready);
        ShowEverything(host);
        ShowEverything(guest);
        Machine& loader = c.hostLoads ? host : guest;
        const std::string chosen = (dir / c.save / "net.KSD").string();
        loader.fe().answers.push_back(chosen);
        bool loaded = false;
        long ticksAtLoad = 0, exchangesAtLoad = 0;
        std::uint64_t before = 0, after = 0;
        int dayAtLoad = 0;
        const PairStop stop = PlayLoopbackPair(
            link, {host.game.get(), &host.sched(), host.net.get()},
            {guest.game.get(), &guest.sched(), guest.net.get()}, 20000000, [&] {
                // On the second day, as the loading side's own Orders Phase
                // opens and every message has arrived.
                if (loaded || link.Pending() != 0 || loader.g().header().DayCount < 2 ||
                    loader.g().vars.Phase != kPhaseOrders ||
                    loader.g().header().OrdersSide != loader.g().vars.LocalSide)
                    return true;
                loaded = true;
                ticksAtLoad = host.sched().Fired(Ticker::Campaign);
                exchangesAtLoad = host.net->Exchanges();
                dayAtLoad = loader.g().header().DayCount;
                Game* g = &loader.g();
                g->dispatcher.Post([&, g] {
                    before = StateFingerprint(*g);
                    EXPECT_EQ(LoadGameInOrdersPhase(*g), c.hostLoads);
                    after = StateFingerprint(*g);
                    if (!c.hostLoads) {
                        EXPECT_EQ(g->vars.Phase, kPhaseOrders);
                    }
                });
                return true;
            });
        ASSERT_TRUE(loaded);
        ASSERT_EQ(stop, PairStop::Finished);
        EXPECT_EQ(host.net->Refused() + guest.net->Refused(), 0);
        EXPECT_EQ(SyncedFingerprint(host.g().state), SyncedFingerprint(guest.g().state));
        if (!c.hostLoads) {
            EXPECT_EQ(guest.fe().Lines("message: The game was not loaded: "),
                      std::vector<std::string>{"message: The game was not loaded: " + chosen +
                                               " is a game that is over: in a network game it is loaded by "
                                               "the French player, whose machine keeps the date."});
            EXPECT_EQ(after, before);
            // The game went on from the day it was on, to its own end.
            EXPECT_GT(host.sched().Fired(Ticker::Campaign), ticksAtLoad);
            EXPECT_GT(+host.g().header().DayCount, dayAtLoad);
            EXPECT_TRUE(host.g().header().GameOver);
            EXPECT_TRUE(guest.g().header().GameOver);
            continue;
        }
        EXPECT_TRUE(loader.fe().Lines("message: The game was not loaded").empty());
        for (Machine* m : {&host, &guest}) {
            SCOPED_TRACE(m == &host ? "host" : "guest");
            ExpectTheEnd(*m, end.verdict);
            EXPECT_EQ(m->fe().Lines("victory: ").size(), guest.fe().Lines("victory: ").size());
            EXPECT_EQ(+m->g().header().DayCount, endDay);
            const i32 score = m->g().tail().VictoryPoints;
            EXPECT_EQ(score, endScore);
        }
        // The load's one exchange, and not a tick after it.
        EXPECT_EQ(host.sched().Fired(Ticker::Campaign), ticksAtLoad);
        EXPECT_EQ(host.net->Exchanges(), exchangesAtLoad + 1);
    }
}

}  // namespace
}  // namespace korvanne::net
