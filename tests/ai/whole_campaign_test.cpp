// Whole campaigns, the computer playing both sides with every rule of the
// game, from the shipped scenarios and history files to the end of each
// scenario.  Each run plays in a directory of its own, a copy of the data
// directory, so the history it writes never touches the shipped files; a
// second run reads the first run's history.
#include <filesystem>

#include "ai/history.h"
#include "engine/hex.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "rules/install_all.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    HeadlessStop stop = HeadlessStop::Stalled;
    i32 vp = 0;
    i32 firstVp = 0;
    int frenchTownsAtStart = 0, frenchTowns = 0;
    int berlinAtStart = 0, berlin = 0;
    int fallenToFrance = 0;
    int battles = 0;   // battle entries of the first table of each Combat Phase
    long ticks = 0;
    // The most slots in use at any new Morning, of each slot array.
    int messengers = 0, trains = 0, corpsReports = 0, battleReports = 0, sightings = 0, townReports = 0;
    std::string slots;   // the memory's slot headers afterwards
    std::vector<u8> finalState;
    int frenchCutOffMornings = 0;   // new Mornings with the French army cut off from its centre
    // The victory points at each new Morning, by date (month * 100 + day).
    std::vector<std::pair<int, i32>> vpByMorning;
};

// The French corps' mean distance to Berlin (town 12), in tenths of a hex.
int FrenchDistanceToBerlin(const Game& g) {
    const TTownRec& berlin = town(g, 12);
    int sum = 0, n = 0;
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& r = corps(g, c);
        if (!r.Active || r.Side != kFrance || r.ArrivalCountdown != 0) continue;
        sum += HexDistance(r.X, r.Y, berlin.X, berlin.Y);
        ++n;
    }
    return n ? sum * 10 / n : 0;
}

int FrenchTowns(const Game& g) {
    int n = 0;
    for (int t = 1; t <= kTowns; ++t) n += town(g, t).Exists && town(g, t).Owner == kFrance;
    return n;
}

// Plays one campaign in `dir` from the start to its end.  Each side is
// computer-run unless told otherwise (then it gives no orders: its Orders
// Phases end at once).
RunResult PlayCampaign(const fs::path& dir, int choice, bool fullFog, u32 seed = 0,
                       bool frenchComputer = true, bool prussianComputer = true) {
    RunResult r;
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.string()));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    g.rng.SetSeed(seed);
    InstallAllRules(g);
    bool endProgram = false;
    const bool ready = RunStartUp(
        g,
        [&](StartUpDialog& d) {
            if (choice == 1) d.ScenBtn1Click();
            if (choice == 2) d.ScenBtn2Click();
            if (choice == 3) d.ScenBtn3Click();
            (frenchComputer || !prussianComputer) ? d.SetSideBtn4Click() : d.SetSideBtn3Click();
            if (fullFog) {
                d.SetFrenchFogBtn3Click();
                d.SetPrussianFogBtn3Click();
            } else {
                d.SetFrenchFogBtn2Click();
                d.SetPrussianFogBtn2Click();
            }
            d.NextScenBtnClick();
        },
        &endProgram);
    EXPECT_TRUE(ready && !endProgram);
    if (!ready) return r;
    side(g, kFrance).Human = frenchComputer ? 0 : 1;
    side(g, kPrussia).Human = prussianComputer ? 0 : 1;
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);
    r.frenchTownsAtStart = FrenchTowns(g);
    r.berlinAtStart = FrenchDistanceToBerlin(g);
    r.firstVp = g.tail().VictoryPoints;
    HeadlessPlay play;
    play.onNewDay = [&](Game& gg) {
        for (int b = 1; b <= kBattles; ++b) r.battles += gg.BattleTable[b].Class != 0;
        auto most = [](int& m, int n) { m = n > m ? n : m; };
        int n = 0;
        for (int i = 1; i <= kMessengers; ++i) n += messenger(gg, i).Active || messenger(gg, i).Side;
        most(r.messengers, n);
        n = 0;
        for (int i = 1; i <= kSupplyTrains; ++i) n += supplyTrain(gg, i).Active || supplyTrain(gg, i).Side;
        most(r.trains, n);
        n = 0;
        // A courier's slot is in use while it names its corps (or town);
        // a freed slot keeps Active.
        for (int i = 1; i <= kCorpsReports; ++i) n += corpsReport(gg, i).Corps != 0;
        most(r.corpsReports, n);
        n = 0;
        for (int i = 1; i <= kBattleReports; ++i) n += battleReport(gg, i).Corps != 0;
        most(r.battleReports, n);
        n = 0;
        for (int i = 1; i <= kSightings; ++i) n += sighting(gg, i).Corps != 0 || sighting(gg, i).Town != 0;
        most(r.sightings, n);
        n = 0;
        for (int i = 1; i <= kTownReports; ++i) n += townReport(gg, i).Corps != 0 || townReport(gg, i).Town != 0;
        most(r.townReports, n);
        for (int a = 1; a <= kArmies; ++a)
            r.frenchCutOffMornings += army(gg, a).Active && army(gg, a).Side == kFrance && army(gg, a).AICutOff;
        const i32 vp = gg.tail().VictoryPoints;   // a packed field: copied, not bound
        r.vpByMorning.emplace_back(gg.header().Month * 100 + gg.header().Day, vp);
    };
    r.stop = PlayHeadless(g, *g.ownedScheduler, play);
    r.vp = g.tail().VictoryPoints;
    r.frenchTowns = FrenchTowns(g);
    r.berlin = FrenchDistanceToBerlin(g);
    r.fallenToFrance = 0;
    for (const auto& line : g.ownedFrontend->Lines("message: "))
        r.fallenToFrance += line.find("has fallen to France.") != std::string::npos;
    r.ticks = g.ownedScheduler->Fired(Ticker::Campaign);
    if (g.history)
        for (int s = 1; s <= kHistorySlots; ++s) {
            const THistorySlotHeader& h = g.history->Slots[s - 1];
            r.slots += std::to_string(s) + ":" + std::to_string(h.Flag) + "/" + std::to_string(h.Plan) + "/" +
                       std::to_string(h.TurnsRecorded) + " ";
        }
    const auto* bytes = reinterpret_cast<const u8*>(&g.state);
    r.finalState.assign(bytes, bytes + sizeof g.state);
    return r;
}

// A fresh folder of the running test's own holding a copy of the data
// directory.
fs::path CopyOfTheData() {
    const fs::path data = KORVANNE_DATA_DIR;
    const fs::path dir = testing::TestWorkDir("ai-campaigns");
    for (const auto& e : fs::directory_iterator(data))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    return dir;
}

struct CampaignCase {
    const char* name;
    int choice;
    bool fullFog;   // both sides under Full fog: the computer sees what past games predict
};

class WholeCampaign : public ::testing::TestWithParam<CampaignCase> {};

TEST_P(WholeCampaign, ComputerAgainstComputerToTheEndAndAgainWithItsHistory) {
    const auto [name, choice, fullFog] = GetParam();
    const fs::path data = KORVANNE_DATA_DIR;
    if (!fs::exists(data / (std::string(name) + ".KSD"))) GTEST_SKIP() << "no scenario files";
    const fs::path dir = CopyOfTheData();
    const std::vector<u8> shippedFrench = [&] {
        std::vector<u8> v;
        std::string err;
        DirectoryFileStore(data.string()).Read(std::string(name) + "F.his", kHistoryBytes, v, err);
        return v;
    }();

    const RunResult first = PlayCampaign(dir, choice, fullFog);
    EXPECT_EQ(first.stop, HeadlessStop::GameOver) << name;
    EXPECT_GT(first.frenchTowns, first.frenchTownsAtStart + 3) << name << ": France takes towns";
    // Under Full fog the first game, with no past game to predict from, sees
    // no enemy and goes for the nearest towns, wherever they are.
    if (!fullFog) {
        EXPECT_LT(first.berlin, first.berlinAtStart) << name << ": the French corps march toward Berlin";
    }
    EXPECT_GT(first.battles, 0) << name << ": battles are fought";
    EXPECT_NE(first.vp, first.firstVp) << name << ": the victory points move";
    EXPECT_LT(first.messengers, kMessengers) << name;
    EXPECT_LT(first.trains, kSupplyTrains) << name;
    EXPECT_LT(first.corpsReports, kCorpsReports) << name;
    EXPECT_LT(first.battleReports, kBattleReports) << name;
    EXPECT_LT(first.sightings, kSightings) << name;
    EXPECT_LT(first.townReports, kTownReports) << name;
    // The run wrote its history into its own directory.
    std::vector<u8> written;
    std::string err;
    ASSERT_TRUE(DirectoryFileStore(dir.string()).Read(std::string(name) + "F.his", kHistoryBytes, written, err));
    EXPECT_EQ(written.size(), kHistoryBytes);
    EXPECT_NE(written, shippedFrench);
    std::vector<u8> again;
    DirectoryFileStore(data.string()).Read(std::string(name) + "F.his", kHistoryBytes, again, err);
    EXPECT_EQ(again, shippedFrench) << "the shipped file is untouched";

    const RunResult second = PlayCampaign(dir, choice, fullFog);
    EXPECT_EQ(second.stop, HeadlessStop::GameOver) << name;
    EXPECT_NE(second.finalState, first.finalState) << name << ": the memory changes the play";
    std::cerr << name << ": first vp " << first.firstVp << " -> " << first.vp << ", French towns "
              << first.frenchTownsAtStart << " -> " << first.frenchTowns << " (" << first.fallenToFrance
              << " announced), French corps from Berlin " << first.berlinAtStart / 10.0 << " -> "
              << first.berlin / 10.0 << " hexes, " << first.battles << " battles, " << first.ticks
              << " ticks; slots in use at most: " << first.messengers << " messengers, " << first.trains
              << " trains, " << first.corpsReports << "/" << first.battleReports << "/" << first.sightings << "/"
              << first.townReports << " couriers; second vp " << second.vp << ", " << second.fallenToFrance << " towns; slots "
              << second.slots << "\n";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WholeCampaign,
                         ::testing::Values(CampaignCase{"Jena", 1, false}, CampaignCase{"1806", 2, false},
                                           CampaignCase{"Scharn", 3, false}, CampaignCase{"1806", 2, true}),
                         [](const auto& info) {
                             return std::string(info.param.choice == 2 ? "Y1806" : info.param.name) +
                                    (info.param.fullFog ? "FullFog" : "");
                         });

// "1806", the French computer against a Prussia that gives no orders, on a
// seed where two idle Prussian divisions came to stand on the road junction
// the French line of communication runs through.  The army cut off falls
// back fighting and its cut-off corps march on the centre: the line is open
// again within days, and the army goes on taking towns and fighting after
// 18 October.
TEST(CutOffArmy, FightsItsWayBackAndTheCampaignGoesOn) {
    const fs::path data = KORVANNE_DATA_DIR;
    if (!fs::exists(data / "1806.KSD")) GTEST_SKIP() << "no scenario files";
    const fs::path dir = CopyOfTheData();
    const RunResult r = PlayCampaign(dir, 2, false, 468, true, false);
    ASSERT_EQ(r.stop, HeadlessStop::GameOver);
    EXPECT_LT(r.frenchCutOffMornings, 10) << "the French army is cut off on that many mornings";
    bool moved = false;
    i32 first = 0;
    bool seen = false;
    for (const auto& [date, vp] : r.vpByMorning) {
        if (date < 1019) continue;   // from the morning of 19 October, when the 18th is scored
        if (!seen) first = vp;
        seen = true;
        moved = moved || vp != first;
    }
    moved = moved || (seen && r.vp != first);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(moved) << "the victory points stand at " << first << " from 19 October to the end";
    std::cerr << "cut off on " << r.frenchCutOffMornings << " mornings; vp " << r.firstVp << " -> " << r.vp << "\n";
}

// Consecutive "Jena" games in one folder, the Prussian computer against a
// France that gives no orders.  Its memory starts with every weight at 0,
// as a long run of bad stages leaves it, and with stage scores it never
// reaches, so every stage it leaves is judged a bad one.  A weight at 0 is
// given two dice less 2 after a bad stage: the weights come back, and none
// is still 0 after every game of the second half of the series.
TEST(LearningSeries, WeightsAtZeroComeBackAfterBadStages) {
    const fs::path data = KORVANNE_DATA_DIR;
    if (!fs::exists(data / "Jena.KSD")) GTEST_SKIP() << "no scenario files";
    const fs::path dir = CopyOfTheData();
    constexpr int kPrussianPlan = 1;   // Prussia's plan in the first scenario kind
    const Weight weights[] = {Weight::Attack, Weight::Reinforce, Weight::Hold, Weight::Strike};
    DirectoryFileStore files(dir.string());
    std::vector<u8> bytes;
    std::string err;
    ASSERT_TRUE(files.Read("JenaC.his", kHistoryBytes, bytes, err)) << err;
    auto start = HistoryFromBytes(bytes);
    for (int p = 1; p <= kHistoryPlans; ++p)
        for (int l = 1; l <= kPlanStages; ++l) {
            for (Weight w : weights) SetPlanWeight(*start, kPrussia, p, l, w, 0);
            SetStageScore(*start, kPrussia, p, l, -1000);
        }
    ASSERT_TRUE(files.Write("JenaC.his", start.get(), sizeof *start, err)) << err;

    constexpr int kGames = 4;
    std::vector<std::vector<int>> after;   // every weight of the plan, game by game
    for (int game = 1; game <= kGames; ++game) {
        const RunResult r = PlayCampaign(dir, 1, false, static_cast<u32>(game), false);
        ASSERT_EQ(r.stop, HeadlessStop::GameOver) << "game " << game;
        ASSERT_TRUE(files.Read("JenaC.his", kHistoryBytes, bytes, err)) << err;
        const auto h = HistoryFromBytes(bytes);
        std::vector<int> row;
        for (int l = 1; l <= kPlanStages; ++l)
            for (Weight w : weights) row.push_back(PlanWeight(*h, kPrussia, kPrussianPlan, l, w));
        after.push_back(row);
        std::cerr << "game " << game << ": vp " << r.vp << ", weights";
        for (int v : row) std::cerr << " " << v;
        std::cerr << "\n";
    }
    for (std::size_t i = 0; i < after[0].size(); ++i) {
        bool alive = false;
        for (int game = kGames / 2 + 1; game <= kGames; ++game) alive = alive || after[game - 1][i] != 0;
        EXPECT_TRUE(alive) << "stage " << i / 4 + 1 << ", weight " << i % 4 + 1
                           << " (attack, reinforce, hold, strike) is 0 after every game of the second half";
    }
}

}  // namespace
}  // namespace korvanne
