// The route search of the game against the plain search that scans the
// whole play rectangle once per cost level, on the 1806 campaign map (or, when
// the compiled scenario is not there, or KORVANNE_BENCH_FIXTURE is 1, a
// campaign-like map built in code).
//
// Each benchmark iteration is one search, taken in turn from a fixed list
// of searches between towns and divisions of the map, in the mix the game
// asks for: mostly messenger and courier routes, then division, supply and
// headquarters routes.  The lists "found" and "failed" hold the searches
// that find a route and those that do not.  After the runs the program
// prints the microseconds per search of both searches and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/filestore.h"
#include "engine/files.h"
#include "engine/route.h"
#include "tests/support/reference_route.h"

namespace {

using namespace korvanne;

struct Query {
    int kind, sx, sy, gx, gy, side;
};

struct Setup {
    std::unique_ptr<HeadlessGame> game;
    std::string mapName;
    std::vector<Query> all, found, failed;
};

Setup& TheSetup() {
    static Setup s = [] {
        Setup s;
        s.game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(KORVANNE_DATA_DIR));
        // KORVANNE_BENCH_FIXTURE=1 takes the map built in code even when the
        // scenario is there.
        const char* fixture = std::getenv("KORVANNE_BENCH_FIXTURE");
        const bool useFixture = fixture && std::string(fixture) == "1";
        if (!useFixture && LoadScenarioFiles(*s.game, "1806").ok) {
            s.mapName = "scenario 1806";
        } else {
            reference::BuildBenchmarkMap(*s.game);
            s.mapName = "fixture map";
        }
        HeadlessGame& g = *s.game;
        // Places on the map: towns and divisions.
        std::vector<std::pair<int, int>> places;
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& r = town(g, t);
            const int x = r.X, y = r.Y;
            if (r.Exists && InGrid(x, y)) places.push_back({x, y});
        }
        for (int i = 1; i <= kDivisions; ++i) {
            const TDivisionRec& d = division(g, i);
            const int x = d.X, y = d.Y;
            if (d.Active && InGrid(x, y)) places.push_back({x, y});
        }
        for (int x = 1; places.size() < 40 && x <= kMapCols; x += 5)
            for (int y = 1; y <= kMapRows; y += 5) places.push_back({x, y});
        std::mt19937 rng(1806);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // Kinds by number (reference::RunReferenceKind): 9 courier, 6 cross
        // country, 1 road, 10 supply, 3 road avoiding enemy units,
        // 5 headquarters, 8 division cross country.
        const int mix[] = {9, 9, 9, 9, 6, 6, 1, 1, 10, 10, 3, 5, 8};
        reference::RouteSearch ref(g);
        for (int k = 0; k < 600; ++k) {
            const auto a = places[pick(static_cast<int>(places.size()))];
            auto b = places[pick(static_cast<int>(places.size()))];
            if (pick(3) == 0) {
                // A nearby goal, as a division's objective or a courier's
                // corps often is.
                b = {std::clamp(a.first + pick(13) - 6, 1, kMapCols),
                     std::clamp(a.second + pick(13) - 6, 1, kMapRows)};
            }
            if (a == b) continue;
            const Query q{mix[pick(static_cast<int>(std::size(mix)))], a.first, a.second, b.first,
                          b.second, 1 + pick(2)};
            reference::RunReferenceKind(ref, q.kind, q.sx, q.sy, q.gx, q.gy, q.side);
            s.all.push_back(q);
            (g.route.RouteFound ? s.found : s.failed).push_back(q);
        }
        return s;
    }();
    return s;
}

const std::vector<Query>& List(Setup& s, int list) {
    return list == 0 ? s.all : (list == 1 ? s.found : s.failed);
}

void BM_Reference(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::vector<Query>& qs = List(s, static_cast<int>(state.range(0)));
    reference::RouteSearch ref(*s.game);
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& q = qs[i++ % qs.size()];
        benchmark::DoNotOptimize(
            reference::RunReferenceKind(ref, q.kind, q.sx, q.sy, q.gx, q.gy, q.side));
    }
    state.SetLabel(s.mapName + ", " + std::to_string(qs.size()) + " searches");
}

void BM_Production(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::vector<Query>& qs = List(s, static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& q = qs[i++ % qs.size()];
        benchmark::DoNotOptimize(
            reference::RunGameKind(*s.game, q.kind, q.sx, q.sy, q.gx, q.gy, q.side));
    }
    state.SetLabel(s.mapName + ", " + std::to_string(qs.size()) + " searches");
}

BENCHMARK(BM_Reference)->ArgName("list")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Production)->ArgName("list")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then microseconds per search and the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // With repetitions the median stands for the runs.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const std::string& fn = r.run_name.function_name;
            auto& table = fn == "BM_Reference" ? reference_ : production_;
            const std::string& list = r.run_name.args;
            if (median || !medians_.count(fn + list)) table[list] = r.GetAdjustedRealTime();
            if (median) medians_.insert(fn + list);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMicroseconds per search (%s):\n", TheSetup().mapName.c_str());
        for (const auto& [list, ref] : reference_) {
            auto p = production_.find(list);
            if (p == production_.end()) continue;
            const char* name = list == "list:0" ? "all" : list == "list:1" ? "found" : "failed";
            std::printf("  %-7s reference %9.2f us   production %8.2f us   ratio %6.1f\n", name,
                        ref, p->second, ref / p->second);
        }
    }

private:
    std::map<std::string, double> reference_, production_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const Setup& s = TheSetup();
    std::printf("%s: %zu searches, %zu found, %zu failed\n", s.mapName.c_str(), s.all.size(),
                s.found.size(), s.failed.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
