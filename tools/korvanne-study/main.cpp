// korvanne-study: plays one set-up of a scenario for many seeds without a
// window and prints how the games ended, so the scenario data and the
// computer opponent can be measured again after every change.
//
// Each side is "computer" or "idle" (a side that gives no orders: its
// Orders Phases end at once).  Without --learn every seed plays from the
// shipped history files in a fresh folder of its own; with --learn the
// seeds are consecutive games in one folder, each learning from those
// before it.  One line per game, then the table:
//   games, verdicts (France decisive/campaign/marginal, in doubt, Coalition
//   marginal/campaign/decisive), wins of each side, median VP, Berlin held
//   by France at the end, Berlin ever taken, the median furthest row a
//   French division reached (row 1 is the north edge, Berlin is row 3),
//   the earliest and median day Berlin was first taken,
//   division-days of Prussia in the neutral land, the history slots, the
//   computer's division-mornings in Attack with nothing to attack, and the
//   games with a history file that could not be read or written.
// A history file that could not be read or written is said on standard
// error as the campaign runner says it, and the study then ends with
// status 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ai/history.h"
#include "engine/filestore.h"
#include "engine/headless_play.h"
#include "engine/hex.h"
#include "engine/history_buffer.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/victory.h"
#include "tools/korvanne-campaign/rules.h"
#include "tools/korvanne-campaign/start_options.h"

namespace {

using namespace korvanne;
namespace fs = std::filesystem;

struct Options {
    std::string scenario = "1806";
    std::string data = ".";
    std::string work;
    bool franceComputer = true, prussiaComputer = false;
    int fogFrance = kFogEnemy, fogPrussia = kFogEnemy;
    int seeds = 20;
    unsigned long firstSeed = 1;
    bool learn = false;
    bool quiet = false;
};

const char* kUsage =
    "usage: korvanne-study [--scenario Jena|1806|Scharn] [--data DIR] [--work DIR]\n"
    "         [--france computer|idle] [--prussia computer|idle]\n"
    "         [--fog-france 1|2|3] [--fog-prussia 1|2|3]\n"
    "         [--seeds N] [--first-seed N] [--learn] [--quiet]\n";

[[noreturn]] void Fail(const std::string& why) {
    std::cerr << "korvanne-study: " << why << "\n" << kUsage;
    std::exit(2);
}

bool ParseSide(const std::string& v) {
    if (v == "computer") return true;
    if (v == "idle" || v == "human") return false;
    Fail("a side is \"computer\" or \"idle\", not \"" + v + "\"");
}

Options ReadArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        }
        if (a == "--learn") { o.learn = true; continue; }
        if (a == "--quiet") { o.quiet = true; continue; }
        if (i + 1 >= argc) Fail(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--scenario") o.scenario = v;
        else if (a == "--data") o.data = v;
        else if (a == "--work") o.work = v;
        else if (a == "--france") o.franceComputer = ParseSide(v);
        else if (a == "--prussia") o.prussiaComputer = ParseSide(v);
        else if (a == "--fog-france") o.fogFrance = ReadFogLevel(v);
        else if (a == "--fog-prussia") o.fogPrussia = ReadFogLevel(v);
        else if (a == "--seeds") o.seeds = static_cast<int>(ReadCount(a, v));
        else if (a == "--first-seed") o.firstSeed = static_cast<unsigned long>(ReadCount(a, v));
        else Fail("unknown argument " + a);
    }
    if (ScenarioButtonOf(o.scenario) == kChoiceSavedGame) Fail("the scenario is Jena, 1806 or Scharn");
    return o;
}

Options ParseArguments(int argc, char** argv) {
    try {
        return ReadArguments(argc, argv);
    } catch (const std::invalid_argument& e) {
        Fail(e.what());
    }
}

// The game is France's on this machine, or Prussia's when only Prussia is
// computer-run; an idle side is then given to a person, whose Orders Phases
// end at once.
void ClickStartUp(StartUpDialog& d, const Options& o) {
    ClickScenario(d, ScenarioButtonOf(o.scenario));
    ClickSolitaireSide(d, !o.franceComputer && o.prussiaComputer ? kPrussia : kFrance);
    ClickFogLevels(d, o.fogFrance, o.fogPrussia);
    d.NextScenBtnClick();
}

struct GameResult {
    unsigned long seed = 0;
    bool finished = false;
    i32 vp = 0;
    std::string verdict;
    bool berlinHeld = false, magdeburgHeld = false;
    int berlinDay = 0, elbeDay = 0;
    int furthestRow = 99;
    int neutralDays = 0;   // Prussian division-days on land neither side held at the start
    int slot = 0, slotsUsed = 0;
    int frAttack = 0, prHold = 0;   // the learned weights of the game's plan, summed over the stages
    int plan = 0;
    std::string weightsFr, weightsPr;   // every learned weight of the game's plan after the game
    int lossesFr = 0, lossesPr = 0, victoriesFr = 0, victoriesPr = 0;
    // Mornings on which a computer division stood in Attack with nothing its
    // attack could reach; of them, those not in Engage; the longest run of
    // such mornings of one division.
    int idleAttacks = 0, idleNotEngage = 0, idleLongest = 0;
    std::vector<int> idleRun = std::vector<int>(kDivisions + 1, 0);
    // A history file of the game could not be read, or could not be written.
    bool historyUnread = false, historyUnwritten = false;
};

// A plan row's weights, stage by stage: attack,reinforce,hold,strike of
// stage 1 / stage 2 / stage 3.
template <class Row>
std::string WeightsText(const Row& row) {
    std::string t;
    for (int l = 0; l < kPlanStages; ++l) {
        if (l) t += '/';
        t += std::to_string(row.AttackWeight[l]) + ',' + std::to_string(row.ReinforceWeight[l]) + ',' +
             std::to_string(row.HoldWeight[l]) + ',' + std::to_string(row.StrikeWeight[l]);
    }
    return t;
}

// The land that belonged to neither side at the start (Hesse-Kassel,
// Fulda, Bohemia).
std::vector<bool> NeutralLand(const Game& g) {
    std::vector<bool> n(43 * 32, false);
    for (int x = 1; x <= 43; ++x)
        for (int y = 1; y <= 32; ++y) n[(x - 1) * 32 + (y - 1)] = cell(g, x, y).Control == 0;
    return n;
}

// The strength of the other side's active divisions on a hex, and whether
// there is any.
struct EnemyAt {
    bool any = false;
    long strength = 0;
};
EnemyAt EnemyOn(const Game& g, int x, int y, int s) {
    EnemyAt n;
    for (int e = 1; e <= kDivisions; ++e) {
        const TDivisionRec& w = division(g, e);
        if (!w.Active || w.Side == 0 || w.Side == s || w.X != x || w.Y != y) continue;
        n.any = true;
        n.strength += w.Strength;
    }
    return n;
}

// True when a division's Attack reaches nobody: no enemy shares its hex and
// either it is not in Engage or no road leads from its hex to a hex holding
// enemy strength (the attack step's own test).
bool AttackReachesNobody(const Game& g, const TDivisionRec& v) {
    if (EnemyOn(g, v.X, v.Y, v.Side).any) return false;
    if (v.Posture != kPostureEngage) return true;
    for (int dir = 1; dir <= 6; ++dir) {
        if (!RoadLeaves(g, v.X, v.Y, dir)) continue;
        int nx = 0, ny = 0;
        Neighbour(v.X, v.Y, dir, nx, ny);
        if (nx >= 1 && nx <= 43 && ny >= 1 && ny <= 32 && EnemyOn(g, nx, ny, v.Side).strength > 0) return false;
    }
    return true;
}

void Sample(const Game& g, const std::vector<bool>& neutral, GameResult& r) {
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& v = division(g, d);
        if (!v.Active || v.OffMap) continue;
        const int x = v.X, y = v.Y;
        if (x < 1 || x > 43 || y < 1 || y > 32) continue;
        if (v.Side == kFrance) r.furthestRow = std::min(r.furthestRow, y);
        if (v.Side == kPrussia && neutral[(x - 1) * 32 + (y - 1)]) ++r.neutralDays;
    }
}

// At each Morning the divisions hold the decision they took in the night.
void SampleIdleAttacks(const Game& g, GameResult& r) {
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& v = division(g, d);
        int& run = r.idleRun[d];
        const bool computer = (v.Side == kFrance || v.Side == kPrussia) && side(g, v.Side).Human == 0;
        if (!computer || !v.Active || v.OffMap || v.X < 1 || v.X > 43 || v.Y < 1 || v.Y > 32 ||
            v.Action != kAttack || !AttackReachesNobody(g, v)) {
            run = 0;
            continue;
        }
        ++r.idleAttacks;
        if (v.Posture != kPostureEngage) ++r.idleNotEngage;
        r.idleLongest = std::max(r.idleLongest, ++run);
    }
}

GameResult PlayOne(const Options& o, unsigned long seed, const std::string& work) {
    GameResult r;
    r.seed = seed;
    auto game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(o.data, work));
    HeadlessGame& g = *game;
    g.rng.SetSeed(static_cast<u32>(seed));
    InstallAllRules(g);
    bool endProgram = false;
    if (!RunStartUp(g, [&](StartUpDialog& d) { ClickStartUp(d, o); }, &endProgram) || endProgram) {
        std::cerr << "korvanne-study: no game was set up from \"" << o.scenario << "\" in " << o.data
                  << "\n";
        std::exit(1);
    }
    side(g, kFrance).Human = o.franceComputer ? 0 : 1;
    side(g, kPrussia).Human = o.prussiaComputer ? 0 : 1;
    MainWindowCreated(g);
    // A history file that could not be read is said as the runner says it.
    const std::string who = "korvanne-study: seed " + std::to_string(seed) + ": ";
    for (const auto& [name, message] : g.historyUnread) std::cerr << who << message << "\n";
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);

    const std::vector<bool> neutral = NeutralLand(g);
    HeadlessPlay play;
    play.onNewDay = [&](Game& game) {
        Sample(game, neutral, r);
        SampleIdleAttacks(game, r);
    };
    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
    Sample(g, neutral, r);
    r.finished = stop == HeadlessStop::GameOver || stop == HeadlessStop::EndDate;
    r.vp = g.tail().VictoryPoints;
    r.verdict = g.header().GameOver ? CampaignVerdict(g) : "";
    r.berlinHeld = town(g, kBerlinTown).Owner == kFrance;
    r.magdeburgHeld = town(g, kMagdeburgTown).Owner == kFrance;
    r.berlinDay = g.tail().BerlinDay;
    r.lossesFr = side(g, kFrance).Casualties;
    r.lossesPr = side(g, kPrussia).Casualties;
    r.victoriesFr = g.tail().BattleVictories[0];
    r.victoriesPr = g.tail().BattleVictories[1];
    r.elbeDay = g.tail().ElbeDay;
    for (const std::string& line : HistoryFileReport(g)) std::cerr << who << line << "\n";
    r.historyUnread = !g.historyUnread.empty();
    r.historyUnwritten = !g.historyUnwritten.empty();
    if (g.history) {
        const THistoryBuffer& h = *g.history;
        r.slot = h.CurrentSlot;
        for (int s = 0; s < kHistorySlots; ++s) r.slotsUsed += h.Slots[s].TurnsRecorded != 0;
        const int plan = r.slot >= 1 && r.slot <= kHistorySlots ? h.Slots[r.slot - 1].Plan : 0;
        if (plan >= 1 && plan <= kHistoryPlans) {
            r.plan = plan;
            r.weightsFr = WeightsText(h.PlansFrance[plan - 1]);
            r.weightsPr = WeightsText(h.PlansPrussia[plan - 1]);
            for (int l = 0; l < kPlanStages; ++l) {
                r.frAttack += h.PlansFrance[plan - 1].AttackWeight[l];
                r.prHold += h.PlansPrussia[plan - 1].HoldWeight[l];
            }
        }
    }
    return r;
}

// Who the verdict favours: 1 France, 2 the Coalition, 0 neither.
int Winner(const std::string& verdict) {
    if (verdict.rfind("France", 0) == 0) return kFrance;
    if (verdict.rfind("The Fourth Coalition", 0) == 0) return kPrussia;
    return 0;
}

double Median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = ParseArguments(argc, argv);
    if (!fs::is_directory(o.data)) Fail("no directory " + o.data);
    const fs::path base = o.work.empty() ? fs::path(o.data) / "study" : fs::path(o.work);

    std::vector<GameResult> results;
    for (int i = 0; i < o.seeds; ++i) {
        const unsigned long seed = o.firstSeed + static_cast<unsigned long>(i);
        // A fresh folder per seed, or one folder for consecutive games.
        const fs::path work = o.learn ? base : base / ("seed" + std::to_string(seed));
        std::error_code ec;
        if (!o.learn) fs::remove_all(work, ec);
        if (std::string why; !MakeFolder(work.string(), why)) {
            std::cerr << "korvanne-study: the work folder " << work.string() << " cannot be made: " << why << "\n";
            return 1;
        }
        const GameResult r = PlayOne(o, seed, work.string());
        if (!o.learn) fs::remove_all(work, ec);
        if (!o.quiet) {
            std::printf("seed %lu: vp=%d berlin=%s magdeburg=%s berlinday=%d elbeday=%d row=%d "
                        "neutral=%d slot=%d used=%d fr-attack=%d pr-hold=%d losses=%d/%d victories=%d/%d "
                        "idle-attacks=%d/%d longest=%d plan=%d weights-fr=%s weights-pr=%s verdict=\"%s\"%s\n",
                        r.seed, r.vp, r.berlinHeld ? "F" : "P", r.magdeburgHeld ? "F" : "P",
                        r.berlinDay, r.elbeDay, r.furthestRow, r.neutralDays, r.slot, r.slotsUsed,
                        r.frAttack, r.prHold, r.lossesFr, r.lossesPr, r.victoriesFr, r.victoriesPr,
                        r.idleAttacks, r.idleNotEngage, r.idleLongest, r.plan, r.weightsFr.c_str(),
                        r.weightsPr.c_str(), r.verdict.c_str(), r.finished ? "" : " (not finished)");
            std::fflush(stdout);
        }
        results.push_back(r);
    }

    std::map<std::string, int> verdicts;
    int wins[3] = {0, 0, 0}, berlinHeld = 0, berlinTaken = 0, unfinished = 0, neutral = 0;
    int wrongVerdict = 0;   // the side that took Berlin and Magdeburg declared the loser
    int idle = 0, idleNotEngage = 0, idleStuck = 0, idleLongest = 0;
    int historyUnread = 0, historyUnwritten = 0;   // games with a history file not read, not written
    std::vector<int> vps, rows, berlinDays;
    std::set<int> slots;
    int slotsUsed = 0;
    for (const GameResult& r : results) {
        ++verdicts[r.verdict.empty() ? "(none)" : r.verdict];
        ++wins[Winner(r.verdict)];
        berlinHeld += r.berlinHeld;
        berlinTaken += r.berlinDay != 0;
        if (r.berlinDay != 0) berlinDays.push_back(r.berlinDay);
        unfinished += !r.finished;
        neutral += r.neutralDays;
        if (r.berlinHeld && r.magdeburgHeld && Winner(r.verdict) == kPrussia) ++wrongVerdict;
        vps.push_back(r.vp);
        rows.push_back(r.furthestRow);
        if (r.slot) slots.insert(r.slot);
        slotsUsed = std::max(slotsUsed, r.slotsUsed);
        idle += r.idleAttacks;
        idleNotEngage += r.idleNotEngage;
        idleStuck += r.idleLongest >= 5;
        idleLongest = std::max(idleLongest, r.idleLongest);
        historyUnread += r.historyUnread;
        historyUnwritten += r.historyUnwritten;
    }
    std::printf("set-up: %s france=%s prussia=%s fog=%d/%d %s\n", o.scenario.c_str(),
                o.franceComputer ? "computer" : "idle", o.prussiaComputer ? "computer" : "idle",
                o.fogFrance, o.fogPrussia, o.learn ? "consecutive games in one folder" : "fresh history each seed");
    std::printf("games %zu, unfinished %d\n", results.size(), unfinished);
    for (const auto& [v, n] : verdicts) std::printf("  %3d  %s\n", n, v.c_str());
    std::printf("France wins %d, Coalition wins %d, neither %d\n", wins[kFrance], wins[kPrussia], wins[0]);
    std::printf("median VP %.1f, Berlin held at the end %d, Berlin taken %d, median furthest French row %.1f\n",
                Median(vps), berlinHeld, berlinTaken, Median(rows));
    if (!berlinDays.empty())
        std::printf("Berlin first taken on day %d at the earliest, %.1f in the median\n",
                    *std::min_element(berlinDays.begin(), berlinDays.end()), Median(berlinDays));
    std::printf("Prussian division-days in neutral land %d; Berlin and Magdeburg taken but the Coalition declared the winner %d\n",
                neutral, wrongVerdict);
    std::printf("history slots played %zu, slots holding a game %d\n", slots.size(), slotsUsed);
    std::printf("computer division-mornings in Attack with nothing to attack %d (not in Engage %d); "
                "games with a division so for 5 mornings or more %d, longest %d\n",
                idle, idleNotEngage, idleStuck, idleLongest);
    // A game whose history file could not be read or written did not play
    // or keep what the study measures: it is said, and the status is 1.
    std::printf("games with a history file that could not be read %d, that could not be written %d\n",
                historyUnread, historyUnwritten);
    return historyUnread + historyUnwritten > 0 ? 1 : 0;
}
