// The computer opponent's cost: one planning pass of both sides, and one
// step of both army headquarters, on the "1806" scenario as it starts.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "ai/history.h"
#include "ai/planning.h"
#include "engine/aggregates.h"
#include "engine/setup.h"

namespace korvanne {
namespace {

std::unique_ptr<Game> Start1806() {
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

}  // namespace
}  // namespace korvanne
