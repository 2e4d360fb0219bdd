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

RunResult PlayCampaign(const fs::path& dir, int choice, bool fullFog) {
    RunResult r;
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.string()));
    Game& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallAllRules(g);
    bool endProgram = false;
    const bool ready = RunStartUp(
        g,
        [&](StartUpDialog& d) {
            if (choice == 1) d.ScenBtn1Click();
            if (choice == 2) d.ScenBtn2Click();
            if (choice == 3) d.ScenBtn3Click();
            d.SetSideBtn4Click();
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
    side(g, kFrance).Human = 0;
    side(g, kPrussia).Human = 0;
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
    const fs::path dir = fs::path(KORVANNE_BINARY_DIR) / "ai-campaigns" / (std::string(name) + (fullFog ? "-fog" : ""));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(data))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    const std::vector<u8> shippedFrench = [&] {
        std::vector<u8> v;
        std::string err;
        DirectoryFileStore(data.string()).Read(std::string(name) + "F.his", v, err);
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
    ASSERT_TRUE(DirectoryFileStore(dir.string()).Read(std::string(name) + "F.his", written, err));
    EXPECT_EQ(written.size(), kHistoryBytes);
    EXPECT_NE(written, shippedFrench);
    std::vector<u8> again;
    DirectoryFileStore(data.string()).Read(std::string(name) + "F.his", again, err);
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

}  // namespace
}  // namespace korvanne
