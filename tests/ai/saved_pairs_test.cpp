// A load takes a state file and a map file only when they are of one game
// (StateAndMapDisagree); a genuine save must never be refused.  These
// campaigns, the computer playing as in the runner with every rule of the
// game, look at every moment a game can be saved and at every autosave.
#include <cstring>
#include <filesystem>

#include "engine/files.h"
#include "engine/headless_scheduler.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/validate.h"
#include "rules/install_all.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

namespace fs = std::filesystem;

// The shipped files to read; what the game writes is looked at, loaded back
// through a store of its own, and not kept.
class LookingStore : public FileStore {
public:
    explicit LookingStore(const std::string& data) : data_(data) {}
    bool Read(const FileName& name, std::size_t maxBytes, std::vector<u8>& out, std::string& error) override {
        return data_.Read(name, maxBytes, out, error);
    }
    bool WriteAll(std::span<const FileWrite> files, WriteFailure& failure, std::string& error) override {
        failure = {};
        if (files.size() != 3) return true;   // the history files
        ++saves;
        auto g = MakeHeadlessGame();
        auto& memory = static_cast<MemoryFileStore&>(*g->files);
        for (const FileWrite& f : files) {
            const auto* p = static_cast<const u8*>(f.data);
            memory.Put(f.name.name, std::vector<u8>(p, p + f.size));
        }
        const FileResult r = ReadChosenGameFiles(*g, files[0].name);
        if (!r && refused.empty()) refused = r.message;
        error.clear();
        return true;
    }
    bool Exists(const FileName& name) override { return data_.Exists(name); }

    int saves = 0;
    std::string refused;   // the first autosave a load refused

private:
    DirectoryFileStore data_;
};

struct PlayCase {
    const char* name;
    int scenario;        // the start-up dialog's scenario button
    int fog;             // both sides' fog level
    bool allOptions;     // every option the scenario allows, "Free Deployment" among them
    bool frenchHuman;    // France's Orders Phases end at once; autosaves at each
};

class SavedPairs : public ::testing::TestWithParam<PlayCase> {};

TEST_P(SavedPairs, EveryMomentOfPlayGivesAStateAndAMapTheLoadTakes) {
    const PlayCase& c = GetParam();
    const fs::path data = KORVANNE_DATA_DIR;
    if (!fs::exists(data / "Jena.KSD")) GTEST_SKIP() << "no scenario files";
    auto store = std::make_unique<LookingStore>(data.string());
    LookingStore& looking = *store;
    auto game = MakeHeadlessGame(std::move(store));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallAllRules(g);
    bool endProgram = false;
    ASSERT_TRUE(RunStartUp(
        g,
        [&](StartUpDialog& d) {
            if (c.scenario == 1) d.ScenBtn1Click();
            if (c.scenario == 2) d.ScenBtn2Click();
            if (c.scenario == 3) d.ScenBtn3Click();
            d.SetSideBtn4Click();
            if (c.fog == 1) { d.SetFrenchFogBtn1Click(); d.SetPrussianFogBtn1Click(); }
            if (c.fog == 2) { d.SetFrenchFogBtn2Click(); d.SetPrussianFogBtn2Click(); }
            if (c.fog == 3) { d.SetFrenchFogBtn3Click(); d.SetPrussianFogBtn3Click(); }
            if (c.allOptions)
                for (int b = 0; b < kOptionBoxes; ++b)
                    if (d.BoxEnabled[b]) d.ClickOptionBox(static_cast<OptionBox>(b), true);
            d.NextScenBtnClick();
        },
        &endProgram));
    side(g, kFrance).Human = c.frenchHuman ? 1 : 0;
    side(g, kPrussia).Human = 0;
    // The scenario's own files, as loaded.
    EXPECT_EQ(StateAndMapDisagree(g.state, g.map), "");
    MainWindowCreated(g);
    g.vars.AutoSave = 1;
    MainWindowFirstShown(g);
    // Between any two handlers (each tick of the clock and of the battles,
    // each phase's start, the Deployment Phase): where the runner's --save
    // or a Save Game could come.
    long moments = 0;
    std::string first;
    auto& scheduler = *g.ownedScheduler;
    for (long steps = 0; steps < 200000; ++steps) {
        ++moments;
        const std::string apart = StateAndMapDisagree(g.state, g.map);
        if (!apart.empty() && first.empty())
            first = "day " + std::to_string(g.header().DayCount) + " period " + std::to_string(g.header().Period) +
                    " phase " + std::to_string(g.vars.Phase) + ": " + apart;
        if (g.header().GameOver) break;
        const bool ordersOpen = g.vars.Phase == kPhaseOrders || DeploymentOpen(g);
        if (ordersOpen && !scheduler.TickerOn(Ticker::Campaign) && !scheduler.TickerOn(Ticker::Battle)) {
            Game* gp = &g;
            g.dispatcher.Post([gp] { EndOrdersBtnClick(*gp); });
            continue;
        }
        if (!scheduler.RunNextTick()) break;
    }
    EXPECT_TRUE(g.header().GameOver);
    EXPECT_EQ(first, "") << "of " << moments << " moments";
    EXPECT_GT(looking.saves, 3);
    EXPECT_EQ(looking.refused, "") << "of " << looking.saves << " autosaves";
}

INSTANTIATE_TEST_SUITE_P(
    Campaigns, SavedPairs,
    ::testing::Values(PlayCase{"JenaMinimalFogEveryOption", 1, 1, true, true},
                      PlayCase{"JenaFullFog", 1, 3, false, false},
                      PlayCase{"Campaign1806EnemyFogEveryOption", 2, 2, true, true},
                      PlayCase{"Campaign1806FullFogEveryOption", 2, 3, true, false},
                      PlayCase{"ScharnFullFogEveryOption", 3, 3, true, true},
                      PlayCase{"ScharnMinimalFog", 3, 1, false, false}),
    [](const ::testing::TestParamInfo<PlayCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace korvanne
