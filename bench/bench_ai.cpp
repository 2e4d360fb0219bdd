// The computer opponent's cost: one planning pass of both sides and one step
// of both army headquarters on the "1806" scenario as it starts, and one
// whole "1806" campaign played by the computer on both sides.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "ai/history.h"
#include "ai/planning.h"
#include "engine/aggregates.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "rules/install_all.h"

namespace korvanne {
namespace {

std::unique_ptr<HeadlessGame> Start1806() {
    auto g = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
    StartUpDialog d(*g);
    d.ScenBtn2Click();
    // The memory comes from the shipped files; nothing is written back.
    auto memory = std::make_unique<MemoryFileStore>();
    for (const char* name : {"1806F.his", "1806C.his"}) {
        std::ifstream in(std::string(KORVANNE_DATA_DIR) + "/" + name, std::ios::binary);
        memory->Put(name, std::vector<u8>(std::istreambuf_iterator<char>(in), {}));
    }
    g->files = memory.get();
    g->ownedFiles = std::move(memory);
    side(*g, 1).Human = side(*g, 2).Human = 0;
    LoadHistoryForGame(*g);
    UpdateAggregates(*g);
    return g;
}

void BM_PlanningPassBothSides(benchmark::State& state) {
    auto start = Start1806();
    if (start->header().ScenarioName.Str() != "1806") {
        state.SkipWithError("the scenario files are not in the data directory");
        return;
    }
    auto g = MakeHeadlessGame();
    for (auto _ : state) {
        state.PauseTiming();
        g->state = start->state;
        g->map = start->map;
        g->connections = start->connections;
        g->history = std::make_unique<THistoryBuffer>(*start->history);
        state.ResumeTiming();
        RunComputerOpponent(*g);
    }
}
BENCHMARK(BM_PlanningPassBothSides)->Unit(benchmark::kMicrosecond);

void BM_MoveArmyHeadquarters(benchmark::State& state) {
    auto g = Start1806();
    for (auto _ : state) MoveArmyHeadquarters(*g);
}
BENCHMARK(BM_MoveArmyHeadquarters)->Unit(benchmark::kMicrosecond);

// One whole "1806" campaign, the computer playing both sides with every rule,
// from the shipped files in a copy of the data directory to the end of the
// scenario: the wall time of the run and its time per movement tick.
void BM_WholeCampaign1806(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = KORVANNE_DATA_DIR;
    // A folder of this process's own: two runs side by side never empty
    // each other's copy.
    const fs::path dir = fs::temp_directory_path() / ("korvanne-bench-ai-" + std::to_string(::getpid()));
    if (!fs::exists(data / "1806.KSD")) {
        state.SkipWithError("the scenario files are not in the data directory");
        return;
    }
    long ticks = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(data))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
        auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir.string()));
        HeadlessGame& g = *game;
        g.ownedFrontend->recordDisplay = false;
        InstallAllRules(g);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bool endProgram = false;
        RunStartUp(
            g,
            [](StartUpDialog& d) {
                d.ScenBtn2Click();
                d.SetSideBtn4Click();
                d.SetFrenchFogBtn2Click();
                d.SetPrussianFogBtn2Click();
                d.NextScenBtnClick();
            },
            &endProgram);
        side(g, kFrance).Human = 0;
        side(g, kPrussia).Human = 0;
        MainWindowCreated(g);
        g.vars.AutoSave = 0;
        MainWindowFirstShown(g);
        PlayHeadless(g, *g.ownedScheduler, HeadlessPlay{});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ticks += g.ownedScheduler->Fired(Ticker::Campaign);
    }
    state.counters["ticks_per_run"] = static_cast<double>(ticks) / state.iterations();
    state.counters["ms_per_tick"] = ticks ? seconds * 1000.0 / ticks : 0.0;
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeCampaign1806)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace korvanne
