// Contact (ScoutAndContact) and town control (UpdateTownControl) against the
// plain versions that measure every division against every division, town
// and hex (tests/support/reference_control.h), on the "1806" campaign.
//
// The states: two whole computer-against-computer campaigns of "1806"
// (fog levels 2 and 3) are played once with the game's rules, and every
// 200th call of each of the two rules keeps the state it was called in.
// Before timing, each kept state is played through both versions and
// everything they may change (the state block, the map, the generator, what
// the window is told) is compared.  Each benchmark iteration restores one
// kept state, in turn, and times only the call.
//
// BM_Campaign plays the whole "1806" campaign (computer against computer,
// fog level 2) with the plain versions (plain:1) and with the game's
// (plain:0), and measures CPU time per campaign and per movement tick (the
// campaign's time over its ticks, Orders Phases and nights included); the
// two campaigns' final fingerprints are compared.
//
// After the runs the program prints each pair's times, their ratio and how
// many compared results agreed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/fingerprint.h"
#include "engine/towns.h"
#include "operations/contact.h"
#include "rules/install_all.h"
#include "tests/support/reference_control.h"

namespace {

using namespace korvanne;
namespace fs = std::filesystem;

constexpr int kKeepEvery = 200;

struct Kept {
    std::unique_ptr<TGameState> state = std::make_unique<TGameState>();
    std::unique_ptr<TMapGrid> map = std::make_unique<TMapGrid>();
    GameVars vars;
    u32 seed = 0;
    int area[4] = {};
};

struct Recording {
    std::vector<Kept> contact, towns;
    long contactCalls = 0, townCalls = 0;
};

// The recording hooks are plain function pointers: they find the recording
// here while the recording campaigns play, and only then.
Recording* recording = nullptr;

Kept Keep(const Game& g) {
    Kept k;
    *k.state = g.state;
    *k.map = g.map;
    k.vars = g.vars;
    k.seed = g.rng.Seed();
    return k;
}

void Restore(HeadlessGame& g, const Kept& k) {
    g.state = *k.state;
    g.map = *k.map;
    g.vars = k.vars;
    g.rng.SetSeed(k.seed);
    g.ownedFrontend->transcript.clear();
}

void RecordingContact(Game& g) {
    if (recording->contactCalls++ % kKeepEvery == 0) recording->contact.push_back(Keep(g));
    ScoutAndContact(g);
}

void RecordingTownControl(Game& g, int x1, int y1, int x2, int y2) {
    if (recording->townCalls++ % kKeepEvery == 0) {
        Kept k = Keep(g);
        k.area[0] = x1;
        k.area[1] = y1;
        k.area[2] = x2;
        k.area[3] = y2;
        recording->towns.push_back(std::move(k));
    }
    UpdateTownControl(g, x1, y1, x2, y2);
}

// A folder of its own for each campaign's history files.
fs::path WorkDir(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("korvanne-bench-control-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void RemoveWorkDirs() {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("korvanne-bench-control-" + std::to_string(::getpid())), ec);
}

reference::CampaignSetUp Campaign1806(int fog, const std::string& work) {
    reference::CampaignSetUp c;
    c.dataDir = KORVANNE_DATA_DIR;
    c.workDir = WorkDir(work).string();
    c.choice = 2;
    c.fog = fog;
    return c;
}

bool HaveScenario() { return fs::exists(fs::path(KORVANNE_DATA_DIR) / "1806.KSD"); }

bool SameOutcome(const HeadlessGame& a, const HeadlessGame& b) {
    return std::memcmp(&a.state, &b.state, sizeof a.state) == 0 &&
           std::memcmp(&a.map, &b.map, sizeof a.map) == 0 && a.rng.Seed() == b.rng.Seed() &&
           a.ownedFrontend->transcript == b.ownedFrontend->transcript;
}

struct Agreement {
    int compared = 0, agreed = 0;
};

struct Setup {
    bool ready = false;
    Recording kept;
    Agreement contact, towns;
    // The games the kept states are played in, with every rule installed
    // (the fall of a town asks the supply rules for its stocks).
    std::unique_ptr<HeadlessGame> work, other;
};

std::unique_ptr<HeadlessGame> WorkGame() {
    auto g = MakeHeadlessGame();
    g->ownedFrontend->recordDisplay = false;
    InstallAllRules(*g);
    return g;
}

Setup* built = nullptr;   // TheSetup once made

Setup& TheSetup() {
    static Setup s = [] {
        Setup s;
        if (!HaveScenario()) return s;
        recording = &s.kept;
        for (int fog : {kFogEnemy, kFogFull}) {
            reference::CampaignSetUp c = Campaign1806(fog, "record-" + std::to_string(fog));
            c.alsoInstall = [](Game& g) {
                g.hooks.ScoutAndContact = &RecordingContact;
                g.hooks.UpdateTownControl = &RecordingTownControl;
            };
            reference::PlayCampaign(c, false);
        }
        recording = nullptr;
        s.work = WorkGame();
        s.other = WorkGame();
        HeadlessGame& a = *s.work;
        HeadlessGame& b = *s.other;
        for (const Kept& k : s.kept.contact) {
            Restore(a, k);
            Restore(b, k);
            reference::ScoutAndContact(a);
            ScoutAndContact(b);
            ++s.contact.compared;
            s.contact.agreed += SameOutcome(a, b);
        }
        for (const Kept& k : s.kept.towns) {
            Restore(a, k);
            Restore(b, k);
            reference::UpdateTownControl(a, k.area[0], k.area[1], k.area[2], k.area[3]);
            UpdateTownControl(b, k.area[0], k.area[1], k.area[2], k.area[3]);
            ++s.towns.compared;
            s.towns.agreed += SameOutcome(a, b);
        }
        s.ready = true;
        return s;
    }();
    built = &s;
    return s;
}

using Clock = std::chrono::steady_clock;

// One kept state a call, in turn; only the call is timed.
template <typename Call>
void TimeCalls(benchmark::State& state, const std::vector<Kept>& kept, Call call) {
    Setup& s = TheSetup();
    if (!s.ready || kept.empty()) {
        state.SkipWithError("no \"1806\" scenario in the data folder");
        return;
    }
    HeadlessGame& g = *s.work;
    std::size_t i = 0;
    for (auto _ : state) {
        const Kept& k = kept[i++ % kept.size()];
        Restore(g, k);
        const auto start = Clock::now();
        call(g, k);
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetLabel(std::to_string(kept.size()) + " states");
}

void BM_Contact(benchmark::State& state) {
    const bool plain = state.range(0) == 1;
    TimeCalls(state, TheSetup().kept.contact, [plain](Game& g, const Kept&) {
        plain ? reference::ScoutAndContact(g) : ScoutAndContact(g);
    });
}

void BM_TownControl(benchmark::State& state) {
    const bool plain = state.range(0) == 1;
    TimeCalls(state, TheSetup().kept.towns, [plain](Game& g, const Kept& k) {
        plain ? reference::UpdateTownControl(g, k.area[0], k.area[1], k.area[2], k.area[3])
              : UpdateTownControl(g, k.area[0], k.area[1], k.area[2], k.area[3]);
    });
}

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The campaigns' results, by plain:0 and plain:1, for the agreement line.
std::map<int, std::set<std::uint64_t>> campaignPrints;
std::map<int, double> campaignTickMs;

void BM_Campaign(benchmark::State& state) {
    if (!HaveScenario()) {
        state.SkipWithError("no \"1806\" scenario in the data folder");
        return;
    }
    const int plain = static_cast<int>(state.range(0));
    long ticks = 0;
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const reference::CampaignSetUp c = Campaign1806(kFogEnemy, "campaign-" + std::to_string(plain));
        state.ResumeTiming();
        const double start = ProcessSeconds();
        const reference::CampaignRun r = reference::PlayCampaign(c, plain == 1);
        seconds += ProcessSeconds() - start;
        ticks += r.ticks;
        ++runs;
        campaignPrints[plain].insert(r.fingerprint);
    }
    state.counters["ticks"] = static_cast<double>(ticks) / runs;
    state.counters["ms/tick"] = ticks ? seconds * 1000.0 / static_cast<double>(ticks) : 0.0;
    campaignTickMs[plain] = ticks ? seconds * 1000.0 / static_cast<double>(ticks) : 0.0;
}

BENCHMARK(BM_Contact)->ArgName("plain")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TownControl)->ArgName("plain")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Campaign)->ArgName("plain")->Arg(1)->Arg(0)->Iterations(3)->MeasureProcessCPUTime()->Unit(
    benchmark::kMillisecond);

// Prints the usual table, then each pair's times, ratio and agreement.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            const std::string key = r.run_name.function_name + "/" + r.run_name.args;
            if (median || !medians_.count(key)) {
                const double t = r.run_name.function_name == "BM_Campaign" ? r.GetAdjustedCPUTime()
                                                                            : r.GetAdjustedRealTime();
                times_[r.run_name.function_name][r.run_name.args] = t;
            }
            if (median) medians_.insert(key);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        const Setup* s = built && built->ready ? built : nullptr;
        for (const auto& [fn, byArgs] : times_) {
            auto ref = byArgs.find("plain:1"), prod = byArgs.find("plain:0");
            if (ref == byArgs.end() || prod == byArgs.end()) continue;
            const bool campaign = fn == "BM_Campaign";
            std::printf("%-15s reference %10.2f %s   production %10.2f %s   ratio %5.2f", fn.c_str() + 3,
                        ref->second, campaign ? "ms CPU" : "us", prod->second, campaign ? "ms CPU" : "us",
                        ref->second / prod->second);
            if (campaign) {
                const bool same = campaignPrints[0].size() == 1 && campaignPrints[0] == campaignPrints[1];
                std::printf("   ms per movement tick %.3f / %.3f   fingerprints %s\n", campaignTickMs[1],
                            campaignTickMs[0], same ? "agree" : "DIFFER");
            } else if (s) {
                const Agreement& a = fn == "BM_Contact" ? s->contact : s->towns;
                std::printf("   %d of %d results agree\n", a.agreed, a.compared);
            } else {
                std::printf("\n");
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    RemoveWorkDirs();
    return 0;
}
