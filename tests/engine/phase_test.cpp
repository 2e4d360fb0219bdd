// The phase driver with recording rules: which rule is called when, how
// often, and in which order; the Orders, Deployment, Movement and Combat
// Phases; the night step and the end of the scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/headless_play.h"
#include "engine/local_side.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using testing::MakeFixtureGame;

struct Move {
    int period, tick, division;
};

// What the recording rules saw.  The hooks are plain function pointers, so
// they reach the recorder of the running test through the game's front end.
struct Recorder {
    std::vector<std::string> calls;     // every rule called, in order
    std::vector<std::string> markers;   // ticks, Orders Phases and night steps
    std::vector<Move> moves;
    std::vector<int> armyMoveTicks, corpsMoveTicks;   // MovementTick when called
    std::vector<int> progress;
    bool battles = false;
    bool endBattleAtOnce = true;
    int pendingReports = 0;
    int movesAfterNight = 0;
    bool nightSeen = false;
    std::vector<int> capturedBy;   // the division each capture was made for
};

// A headless front end that keeps the recorder, every progress value, marks
// the Orders Phases, and records the window outputs the driver asks for.
class RecordingFrontend : public HeadlessFrontend {
public:
    Recorder* rec = nullptr;
    Game* game = nullptr;
    void (*settings)(Game& g) = nullptr;   // what the game settings dialog does
    void SetProgress(int value) override {
        HeadlessFrontend::SetProgress(value);
        if (rec) rec->progress.push_back(value);
    }
    void SetLabel(Label l, std::string_view text) override {
        HeadlessFrontend::SetLabel(l, text);
        if (rec && l == Label::PhaseText && text == "Orders Phase" && game &&
            game->vars.Phase == kPhaseOrders)
            rec->markers.push_back("orders " + std::to_string(game->header().Period));
    }
    void ShowVictoryScreen(Game&) override { rec->calls.push_back("ShowVictoryScreen"); }
    void OpenReportsViewer(Game&) override { rec->calls.push_back("OpenReportsViewer"); }
    void CloseMainWindow(Game&) override { rec->calls.push_back("CloseMainWindow"); }
    void GameSettingsDialog(Game& g) override {
        if (settings) settings(g);
    }
};

// The recorder of the running test.
Recorder& Rec(Game& g) { return *static_cast<RecordingFrontend&>(*g.frontend).rec; }

// A peer that records what the driver sends.
class RecordingPeer : public NullPeer {
public:
    Recorder* rec = nullptr;
    void SendTickStatus() override { rec->calls.push_back("SendTickStatus"); }
    void SendDivisionPosition(int d) override {
        rec->calls.push_back("SendDivisionPosition " + std::to_string(d));
    }
    void SendOrdersSide() override { rec->calls.push_back("SendOrdersSide"); }
    void SendOrdersRequested() override { rec->calls.push_back("SendOrdersRequested"); }
    void SendComputeChecksums() override { rec->calls.push_back("SendComputeChecksums"); }
};

std::string Hex(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

void Call(Game& g, const char* name) { Rec(g).calls.push_back(name); }

template <const char* Name>
void Rule(Game& g) {
    Call(g, Name);
}

#define RECORDING_RULE(name)                  \
    constexpr char k##name[] = #name;         \
    constexpr auto Record##name = &Rule<k##name>;
RECORDING_RULE(SaveHistory)
RECORDING_RULE(MarchToTheGuns)
RECORDING_RULE(CorpsCommand)
RECORDING_RULE(ContactAndSpotting)
RECORDING_RULE(NightMarch)
RECORDING_RULE(MoveMessengers)
RECORDING_RULE(MoveCouriers)
RECORDING_RULE(ConsumeDivisionSupply)
RECORDING_RULE(ReplenishCorpsSupplies)
RECORDING_RULE(MoveSupplyTrains)
RECORDING_RULE(ComputeVictoryPoints)
RECORDING_RULE(CheckCorpsShattering)
RECORDING_RULE(DailyUpkeep)
RECORDING_RULE(LoadHistory)
#undef RECORDING_RULE

void RecordPlanningPass(Game& g) {
    Rec(g).calls.push_back("ComputerPlanningPass hk=" + std::to_string(g.vars.HousekeepingActive));
    ++g.header().AITurn;   // the computer opponent counts its passes
}
void RecordReinforcements(Game& g) {
    Call(g, "ArriveReinforcements");
    Rec(g).markers.push_back("night");
    Rec(g).nightSeen = true;
}
void RecordOverrun(Game& g) {
    Call(g, "OverrunLoneDivisions");
    Rec(g).markers.push_back("tick " + std::to_string(g.header().Period));
}
void RecordCountReports(Game& g) {
    Call(g, "CountLocalReports");
    const int a = FindLocalArmy(g);
    if (a != 0) army(g, a).PendingReports = static_cast<u16>(Rec(g).pendingReports);
}
void RecordMoveArmy(Game& g) {
    Call(g, "MoveArmyHeadquarters");
    Rec(g).armyMoveTicks.push_back(g.vars.MovementTick);
}
void RecordMoveCorps(Game& g) {
    Call(g, "MoveCorpsHeadquarters");
    Rec(g).corpsMoveTicks.push_back(g.vars.MovementTick);
}
// A division given its move steps one hex east.
void RecordMoveDivision(Game& g, int d) {
    Rec(g).calls.push_back("MoveDivision " + std::to_string(d));
    Rec(g).moves.push_back({g.header().Period, g.vars.MovementTick, d});
    if (Rec(g).nightSeen) ++Rec(g).movesAfterNight;
    TDivisionRec& v = division(g, d);
    if (v.X < kMapCols) v.X = static_cast<u16>(v.X + 1);
}
void RecordCaptures(Game& g, int d, int x, int y) {
    Rec(g).calls.push_back("Captures " + Hex(x, y));
    Rec(g).capturedBy.push_back(d);
}
void RecordTownControl(Game& g, int x1, int y1, int x2, int y2) {
    Rec(g).calls.push_back("UpdateTownControl " + Hex(x1, y1) + " " + Hex(x2, y2));
}
bool RecordEndTest(Game& g) {
    Call(g, "CheckScenarioEnd");
    const TGameHeader& h = g.header();
    return h.Year == h.EndYear && h.Month == h.EndMonth && h.Day == h.EndDay;
}
bool RecordDetectBattles(Game& g) {
    Call(g, "DetectBattles");
    return Rec(g).battles;
}
void RecordBattleTick(Game& g) {
    Call(g, "BattleTickerTimer");
    if (!Rec(g).endBattleAtOnce) return;
    g.scheduler->SetTicker(Ticker::Battle, false);
    g.hooks.PeriodContinuation(g);
}

void InstallRecordingRules(RuleHooks& h) {
    h.SaveHistory = RecordSaveHistory;
    h.LoadHistoryForGame = RecordLoadHistory;
    h.RunComputerOpponent = &RecordPlanningPass;
    h.MoveArmyHeadquarters = &RecordMoveArmy;
    h.MarchToTheGuns = RecordMarchToTheGuns;
    h.RunCorpsCommand = RecordCorpsCommand;
    h.ScoutAndContact = RecordContactAndSpotting;
    h.MoveDivision = &RecordMoveDivision;
    h.CapturesAt = &RecordCaptures;
    h.OverrunLoneDivisions = &RecordOverrun;
    h.NightMoveDivisions = RecordNightMarch;
    h.MoveMessengers = RecordMoveMessengers;
    h.MoveCouriers = RecordMoveCouriers;
    h.MoveCorpsHeadquarters = &RecordMoveCorps;
    h.CountLocalReports = &RecordCountReports;
    h.ConsumeDivisionSupply = RecordConsumeDivisionSupply;
    h.ReplenishCorpsSupplies = RecordReplenishCorpsSupplies;
    h.MoveSupplyTrains = RecordMoveSupplyTrains;
    h.ArriveReinforcements = &RecordReinforcements;
    h.DailyUpkeep = RecordDailyUpkeep;
    h.UpdateTownControl = &RecordTownControl;
    h.ComputeVictoryPoints = RecordComputeVictoryPoints;
    h.CheckScenarioEnd = &RecordEndTest;
    h.CheckCorpsShattering = RecordCheckCorpsShattering;
    h.DetectBattles = &RecordDetectBattles;
    h.BattleTickerTimer = &RecordBattleTick;
}

TDivisionRec& PlaceDivision(Game& g, int d, int side, int arm, int posture, int x, int y) {
    TDivisionRec& v = division(g, d);
    v.Name.Set("Division " + std::to_string(d));
    v.Active = 1;
    v.Side = static_cast<u8>(side);
    v.Army = static_cast<u8>(side);
    v.Arm = static_cast<u8>(arm);
    v.Posture = static_cast<u8>(posture);
    v.Strength = 1000;
    v.X = static_cast<u16>(x);
    v.Y = static_cast<u16>(y);
    return v;
}

class PhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        fe.rec = &recorder;
        peer.rec = &recorder;
        g = MakeFixtureGame();
        fe.game = g.get();
        g->frontend = &fe;
        g->peer = &peer;
        InstallPhaseDriver(*g);
        InstallRecordingRules(g->hooks);
        army(*g, 1).Side = kFrance;
        army(*g, 2).Side = kPrussia;
        side(*g, kFrance).Human = 1;
        PlaceDivision(*g, 1, kFrance, kInfantry, 1, 10, 10);
        PlaceDivision(*g, 2, kFrance, kCavalry, 1, 12, 10);
        PlaceDivision(*g, 3, kPrussia, kCavalry, 4, 20, 20);   // screening
        PlaceDivision(*g, 4, kPrussia, kArtillery, 1, 22, 20);
    }

    // The window is created and first shown: the first Orders Phase opens.
    void StartGame() {
        MainWindowCreated(*g);
        MainWindowFirstShown(*g);
    }
    HeadlessScheduler& S() { return *g->ownedScheduler; }
    MemoryFileStore& Files() { return static_cast<MemoryFileStore&>(*g->files); }
    void ClearDivisions() {
        for (int d = 1; d <= kDivisions; ++d) division(*g, d) = TDivisionRec{};
    }
    std::vector<std::string> Labels(const char* prefix) { return fe.Lines(prefix); }

    Recorder recorder;
    RecordingFrontend fe;
    RecordingPeer peer;
    std::unique_ptr<HeadlessGame> g;
};

// Run-length form of the markers: "tick 1 x9".
std::vector<std::string> Compress(const std::vector<std::string>& in) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t j = i;
        while (j < in.size() && in[j] == in[i]) ++j;
        out.push_back(j - i > 1 ? in[i] + " x" + std::to_string(j - i) : in[i]);
        i = j;
    }
    return out;
}

TEST_F(PhaseTest, NineTicksAndWhoMovesAfterWhichTick) {
    StartGame();
    ASSERT_EQ(g->vars.Phase, kPhaseOrders);
    EndOrdersBtnClick(*g);
    S().RunUntilIdle(1000);
    // Morning, Mid Day and Afternoon ticks, then the Orders Phase at Night.
    EXPECT_EQ(S().Fired(Ticker::Campaign), 27);
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);
    EXPECT_EQ(int(g->header().Period), int(kNight));

    for (int p = kMorning; p <= kAfternoon; ++p) {
        SCOPED_TRACE("period " + std::to_string(p));
        std::map<int, std::vector<int>> ticksOf;
        for (const Move& m : recorder.moves)
            if (m.period == p) ticksOf[m.division].push_back(m.tick);
        EXPECT_EQ(ticksOf[1], (std::vector<int>{1, 3, 5, 7}));            // infantry
        EXPECT_EQ(ticksOf[4], (std::vector<int>{1, 3, 5, 7}));            // artillery
        EXPECT_EQ(ticksOf[2], (std::vector<int>{0, 2, 4, 6, 8}));         // cavalry
        EXPECT_EQ(ticksOf[3], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));   // screening
    }
    // The headquarters move between ticks: the MovementTick seen is the next
    // tick's, so 1, 2, 4, 6, 8 are "after ticks 0, 1, 3, 5 and 7".
    std::vector<int> oneDayArmy, oneDayCorps;
    for (int p = 0; p < 3; ++p) {
        oneDayArmy.insert(oneDayArmy.end(), {1, 2, 4, 6, 8});
        for (int t = 1; t <= 8; ++t) oneDayCorps.push_back(t);
    }
    EXPECT_EQ(recorder.armyMoveTicks, oneDayArmy);
    EXPECT_EQ(recorder.corpsMoveTicks, oneDayCorps);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "MoveMessengers"), 24);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "MoveCouriers"), 24);
    EXPECT_FALSE(S().TickerOn(Ticker::Campaign));
}

TEST_F(PhaseTest, ProgressOfOneMovementPhase) {
    StartGame();
    EndOrdersBtnClick(*g);
    recorder.progress.clear();
    for (int t = 0; t < kTicksPerPhase; ++t) ASSERT_TRUE(S().RunNextTick());
    std::vector<int> expected;
    for (int t = 0; t < 9; ++t)
        for (int a = 1; a <= 96; ++a) expected.push_back(std::max(0, t * 96 + a - 96));
    EXPECT_EQ(recorder.progress, expected);
    EXPECT_EQ(recorder.progress.back(), kProgressMax);
    EXPECT_EQ(recorder.progress[96], 1);   // tick 1, division 1
}

TEST_F(PhaseTest, ASolitaireDay) {
    StartGame();
    EndOrdersBtnClick(*g);
    S().RunUntilIdle(1000);
    EndOrdersBtnClick(*g);
    S().RunUntilIdle(9);
    EXPECT_EQ(Compress(recorder.markers),
              (std::vector<std::string>{"orders 1", "tick 1 x9", "tick 2 x9", "tick 3 x9",
                                        "orders 4", "night", "tick 1 x9"}));
    EXPECT_EQ(g->header().Day, 9);
    EXPECT_EQ(g->header().DayCount, 1);
    // The first showing in the Morning adds no second upkeep; each new Morning has one.
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "DailyUpkeep"), 2);
    EXPECT_EQ(fe.Lines("message: Weather is ").size(), 1u);
    // The Afternoon's Movement Phase asked for the Orders Phase.
    EXPECT_FALSE(fe.Lines("MessageText: Orders Requested").empty());
}

// A game shown for the first time has its map and date on the screen
// before the day's upkeep can show a message over them.
TEST_F(PhaseTest, TheFirstShowingPaintsMapAndDateBeforeTheUpkeep) {
    for (const u8 period : {kMorning, kMidDay, kNight}) {
        g->header().Period = period;
        g->header().Day = 12;
        fe.repaints = 0;
        fe.label[static_cast<int>(Label::DateCap)].clear();
        static long repaintsAtUpkeep;
        static std::string dateAtUpkeep;
        repaintsAtUpkeep = -1;
        dateAtUpkeep.clear();
        g->hooks.DailyUpkeep = [](Game& game) {
            auto& f = static_cast<HeadlessFrontend&>(*game.frontend);
            if (repaintsAtUpkeep < 0) {
                repaintsAtUpkeep = f.repaints;
                dateAtUpkeep = f.Text(Label::DateCap);
            }
        };
        MainWindowCreated(*g);
        MainWindowFirstShown(*g);
        const TGameHeader& h = g->header();
        EXPECT_GE(repaintsAtUpkeep, 1) << +period;
        EXPECT_EQ(dateAtUpkeep, DateTextOf(h.Year, h.Month, 12)) << +period;
    }
}

TEST_F(PhaseTest, RequestOrdersDuringTheMorningGivesAnOrdersPhaseBeforeMidDay) {
    StartGame();
    EndOrdersBtnClick(*g);
    EXPECT_TRUE(fe.Enabled(Control::RequestOrdersBtn));
    S().RunUntilIdle(3);
    RequestOrdersBtnClick(*g);   // between ticks, as the window's click would come
    EXPECT_FALSE(fe.Enabled(Control::RequestOrdersBtn));
    EXPECT_EQ(fe.Text(Label::MessageText), "Orders Requested");
    S().RunUntilIdle(1000);
    EXPECT_EQ(S().Fired(Ticker::Campaign), 9);
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);
    EXPECT_EQ(int(g->header().Period), int(kMidDay));
    EXPECT_FALSE(fe.Enabled(Control::RequestOrdersBtn));   // until the next End Orders
    EXPECT_TRUE(fe.Shown(Control::EndOrdersBtn));
    EXPECT_FALSE(fe.Shown(Control::RequestOrdersBtn));
    EndOrdersBtnClick(*g);
    EXPECT_TRUE(fe.Enabled(Control::RequestOrdersBtn));
    S().RunUntilIdle(1000);
    EXPECT_EQ(Compress(recorder.markers),
              (std::vector<std::string>{"orders 1", "tick 1 x9", "orders 2", "tick 2 x9",
                                        "tick 3 x9", "orders 4"}));
}

TEST_F(PhaseTest, DeploymentPhaseEndsIntoTheOrdersPhaseWithoutAutosave) {
    g->header().FreeDeployment = 1;
    StartGame();
    EXPECT_EQ(g->vars.DeploymentPhase, 1);
    EXPECT_EQ(g->vars.Phase, kPhaseNone);
    EXPECT_TRUE(recorder.markers.empty());   // no Orders Phase yet
    EndOrdersBtnClick(*g);
    EXPECT_EQ(g->vars.DeploymentPhase, 0);
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);
    EXPECT_EQ(fe.Text(Label::MessageText), "Deployment Phase Over");
    EXPECT_EQ(fe.Text(Label::PhaseText), "Orders Phase");
    EXPECT_EQ(fe.Lines("message: "), (std::vector<std::string>{"message: Deployment Phase Over"}));
    EXPECT_EQ(Files().writes, 0);
    EXPECT_FALSE(S().TickerOn(Ticker::Campaign));
    // The Orders Phase that follows ends as any other, with its autosave.
    EndOrdersBtnClick(*g);
    EXPECT_NE(Files().Get("Autosave.KSD"), nullptr);
    EXPECT_TRUE(S().TickerOn(Ticker::Campaign));
}

TEST_F(PhaseTest, EndOrdersWritesTheAutosaveOnlyWhenItIsOn) {
    StartGame();
    g->vars.AutoSave = 0;
    EndOrdersBtnClick(*g);
    EXPECT_EQ(Files().writes, 0);
    S().RunUntilIdle(1000);
    g->vars.AutoSave = 1;
    EndOrdersBtnClick(*g);
    EXPECT_NE(Files().Get("Autosave.KSD"), nullptr);
    EXPECT_NE(Files().Get("Autosave.KSM"), nullptr);
    EXPECT_NE(Files().Get("cnxn.KSC"), nullptr);
}

TEST_F(PhaseTest, AFailedAutosaveIsReported) {
    StartGame();
    Files().failWritesOf = "Autosave";
    EndOrdersBtnClick(*g);
    ASSERT_EQ(fe.Lines("message: The game was not autosaved").size(), 1u);
    EXPECT_TRUE(S().TickerOn(Ticker::Campaign));   // the game goes on
}

TEST_F(PhaseTest, ReachingTheEndDateStopsInTheNightStep) {
    TGameHeader& h = g->header();
    h.StartDay = h.Day = 29;
    h.EndDay = 30;
    StartGame();
    HeadlessPlay play;
    EXPECT_EQ(PlayHeadless(*g, S(), play), HeadlessStop::GameOver);
    EXPECT_EQ(h.GameOver, 1);
    EXPECT_EQ(int(h.Day), 30);
    EXPECT_EQ(int(h.Period), int(kMorning));
    EXPECT_FALSE(S().TickerOn(Ticker::Campaign));
    EXPECT_EQ(recorder.movesAfterNight, 0);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ShowVictoryScreen"), 1);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "NightMarch"), 0);
    EXPECT_EQ(S().Fired(Ticker::Campaign), 27);
    // After the verdict the status bar says so, and no Orders Phase can be
    // asked for.
    EXPECT_EQ(fe.Text(Label::PhaseText), "Campaign Over");
    EXPECT_EQ(fe.Text(Label::MessageText), "The campaign is over.");
    EXPECT_EQ(fe.Text(Label::DateCap), DateTextOf(h.Year, h.Month, 30));
    EXPECT_EQ(fe.Text(Label::TimeCap), PeriodText(kMorning));
    EXPECT_FALSE(fe.Shown(Control::RequestOrdersBtn));
    EXPECT_FALSE(fe.Enabled(Control::RequestOrdersBtn));
    const auto& t = fe.transcript;
    const auto over = std::find(t.begin(), t.end(), "PhaseText: Campaign Over");
    ASSERT_NE(over, t.end());
    EXPECT_EQ(std::find(over, t.end(), "show: RequestOrdersBtn"), t.end());
}

// Whether the transcript last showed the control (true), hid it (false),
// or never named it (empty).
std::optional<bool> LastShown(const HeadlessFrontend& fe, Control c) {
    const std::string name = HeadlessFrontend::TranscriptName(c);
    for (auto line = fe.transcript.rbegin(); line != fe.transcript.rend(); ++line) {
        if (*line == "show: " + name) return true;
        if (*line == "hide: " + name) return false;
    }
    return std::nullopt;
}

// What a game that is over leaves on the toolbar, as the end of the
// scenario leaves it: nothing that orders, moves, saves or loads.
void ExpectTheToolbarOfTheEnd(const HeadlessFrontend& fe) {
    for (const Control c : {Control::EndOrdersBtn, Control::RequestOrdersBtn, Control::SaveGameBtn,
                            Control::LoadGameBtn, Control::SetSpeedBtn, Control::VictoryReportBtn,
                            Control::ListDepotsBtn, Control::FindCityBtn, Control::FindDvnBtn,
                            Control::FindCorpsBtn, Control::FindArmyBtn, Control::AHQPanel, Control::CHQPanel,
                            Control::BrigadePanel, Control::DisplayPanel})
        EXPECT_EQ(LastShown(fe, c), std::optional<bool>(false)) << HeadlessFrontend::TranscriptName(c);
    EXPECT_EQ(LastShown(fe, Control::ShowMapNamesBtn), std::optional<bool>(true));
}

// A solitaire game saved after its end and shown by the window opens no
// Orders Phase, nor a Deployment Phase when its date reads as its start:
// the verdict is shown and the status bar says the campaign is over, and
// End Orders, should a click still reach the game, moves nothing.  The game
// is shown as it ended: no day's upkeep, in the Morning or at another
// period, nor any other rule changes it.
TEST_F(PhaseTest, AFinishedGameShownOpensNoPhaseAndShowsItsVerdict) {
    struct Case {
        const char* name;
        bool deployment;
        int period;
    };
    for (const Case& c : {Case{"no Free Deployment, Morning", false, kMorning},
                          Case{"Free Deployment, on the start day", true, kMorning},
                          Case{"no Free Deployment, Afternoon", false, kAfternoon}}) {
        SCOPED_TRACE(c.name);
        recorder = Recorder{};
        fe.transcript.clear();
        SetUp();
        g->header().GameOver = 1;
        g->header().FreeDeployment = c.deployment ? 1 : 0;
        g->header().StartPeriod = g->header().Period = static_cast<u8>(c.period);
        ASSERT_TRUE(IsNewGame(g->header()));
        const auto before = std::make_unique<TGameState>(g->state);
        StartGame();
        EXPECT_EQ(std::memcmp(before.get(), &g->state, sizeof(TGameState)), 0);
        for (const char* rule : {"DailyUpkeep", "UpdateTownControl"})
            EXPECT_EQ(std::count_if(recorder.calls.begin(), recorder.calls.end(),
                                    [rule](const std::string& call) { return call.rfind(rule, 0) == 0; }),
                      0)
                << rule;
        EXPECT_EQ(g->vars.DeploymentPhase, 0);
        EXPECT_EQ(g->vars.Phase, kPhaseNone);
        EXPECT_TRUE(recorder.markers.empty());   // no Orders Phase
        EXPECT_TRUE(fe.Lines("PhaseText: Orders Phase").empty());
        EXPECT_TRUE(fe.Lines("PhaseText: Deployment Phase").empty());
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ShowVictoryScreen"), 1);
        EXPECT_EQ(fe.Text(Label::PhaseText), "Campaign Over");
        EXPECT_EQ(fe.Text(Label::MessageText), "The campaign is over.");
        ExpectTheToolbarOfTheEnd(fe);
        EXPECT_FALSE(fe.Enabled(Control::RequestOrdersBtn));
        EndOrdersBtnClick(*g);
        S().RunUntilIdle(1000);
        EXPECT_EQ(S().Fired(Ticker::Campaign), 0);
        EXPECT_EQ(g->vars.Phase, kPhaseNone);
        EXPECT_EQ(Files().writes, 0);   // nor an autosave
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "CorpsCommand"), 0);
    }
}

// Load Game in the Orders Phase: a game that goes on goes on in this
// Orders Phase; a solitaire game saved after its end closes it, shows its
// verdict and moves nothing, as at the end of the scenario.
TEST_F(PhaseTest, LoadingAFinishedGameEndsTheOrdersPhaseWithItsVerdict) {
    // A save holds whole divisions.
    for (int d = 1; d <= 4; ++d) division(*g, d).BaseStrength = division(*g, d).Strength;
    StartGame();
    ASSERT_EQ(g->vars.Phase, kPhaseOrders);
    PrepareStateForWrite(*g);
    ASSERT_TRUE(WriteGameFiles(*g, "GoingOn"));
    g->header().GameOver = 1;
    ASSERT_TRUE(WriteGameFiles(*g, "Over"));
    g->header().GameOver = 0;

    fe.answers = {"GoingOn.KSD"};
    EXPECT_TRUE(LoadGameInOrdersPhase(*g)) << ::testing::PrintToString(fe.Lines("message: "));
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);
    EXPECT_EQ(LastShown(fe, Control::EndOrdersBtn), std::optional<bool>(true));
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ShowVictoryScreen"), 0);
    EXPECT_FALSE(LoadGameInOrdersPhase(*g));   // the dialog cancelled
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);

    fe.answers = {"Over.KSD"};
    EXPECT_TRUE(LoadGameInOrdersPhase(*g));
    EXPECT_EQ(+g->header().GameOver, 1);
    EXPECT_EQ(g->vars.Phase, kPhaseNone);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ShowVictoryScreen"), 1);
    EXPECT_EQ(fe.Text(Label::PhaseText), "Campaign Over");
    ExpectTheToolbarOfTheEnd(fe);
    const int writes = Files().writes;
    EndOrdersBtnClick(*g);
    S().RunUntilIdle(1000);
    EXPECT_EQ(S().Fired(Ticker::Campaign), 0);
    EXPECT_EQ(g->vars.Phase, kPhaseNone);
    EXPECT_EQ(Files().writes, writes);
}

// Load Game in a network game, on the host: outside its own Orders Phase
// (the guest not yet there) nothing is asked nor loaded; in it, the game
// loaded goes on in this side's Orders Phase whoever's turn its file says;
// a game loaded after its end closes the phase, shows its verdict and sends
// its records to the other machine in an exchange this machine leads.
TEST_F(PhaseTest, LoadGameInANetworkGameKeepsItsTurnAndSendsTheEnd) {
    // Before a side's first turn neither machine offers End Orders nor any
    // of the Orders Phase's buttons (the window shows them all until then).
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "the host, awaiting Prussia" : "the guest");
        recorder = Recorder{};
        fe.transcript.clear();
        SetUp();
        g->header().Networked = 1;
        side(*g, kFrance).HostSide = 1;
        g->vars.IsHost = host ? 1 : 0;
        g->vars.LocalSide = host ? kFrance : kPrussia;
        g->vars.OtherSide = host ? kPrussia : kFrance;
        for (int c = 0; c < kControlCount; ++c) fe.shown[c] = true;
        StartGame();
        for (const Control c : {Control::EndOrdersBtn, Control::SaveGameBtn, Control::LoadGameBtn,
                                Control::SetSpeedBtn, Control::VictoryReportBtn, Control::ListDepotsBtn,
                                Control::FindCityBtn, Control::FindDvnBtn, Control::FindCorpsBtn,
                                Control::FindArmyBtn})
            EXPECT_FALSE(fe.Shown(c)) << HeadlessFrontend::TranscriptName(c);
        EXPECT_TRUE(fe.Shown(Control::ShowMapNamesBtn));
    }
    ASSERT_EQ(fe.Text(Label::PhaseText), "Awaiting Prussia");
    for (int d = 1; d <= 4; ++d) division(*g, d).BaseStrength = division(*g, d).Strength;
    TGameHeader& h = g->header();
    PrepareStateForWrite(*g);
    h.OrdersSide = kPrussia;   // saved in Prussia's Orders Phase
    ASSERT_TRUE(WriteGameFiles(*g, "GoingOn"));
    h.OrdersSide = 0;
    h.GameOver = 1;
    ASSERT_TRUE(WriteGameFiles(*g, "Over"));
    h.GameOver = 0;

    fe.answers = {"GoingOn.KSD"};
    EXPECT_FALSE(LoadGameInOrdersPhase(*g));
    EXPECT_EQ(fe.answers.size(), 1u);

    h.OrdersSide = kFrance;
    BeginOrdersPhase(*g);
    EXPECT_TRUE(LoadGameInOrdersPhase(*g));
    EXPECT_EQ(+h.OrdersSide, kFrance);
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "SendComputeChecksums"), 0);

    fe.answers = {"Over.KSD"};
    EXPECT_TRUE(LoadGameInOrdersPhase(*g));
    EXPECT_EQ(+h.GameOver, 1);
    EXPECT_EQ(+h.OrdersSide, kFrance);
    EXPECT_EQ(g->vars.Phase, kPhaseNone);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ShowVictoryScreen"), 1);
    EXPECT_EQ(fe.Text(Label::PhaseText), "Campaign Over");
    ExpectTheToolbarOfTheEnd(fe);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "SendComputeChecksums"), 1);
    EXPECT_TRUE(S().TickerOn(Ticker::NetSync));
    EXPECT_EQ(g->vars.SideReady[kFrance] + g->vars.SideReady[kPrussia], 0);
}

TEST_F(PhaseTest, WithoutAnEndRuleTheHeadlessPlayStopsAtTheEndDate) {
    g->hooks = RuleHooks{};
    InstallPhaseDriver(*g);
    StartGame();
    int days = 0;
    HeadlessPlay play;
    play.onNewDay = [&](Game&) { ++days; };
    EXPECT_EQ(PlayHeadless(*g, S(), play), HeadlessStop::EndDate);
    EXPECT_EQ(int(g->header().Day), 30);
    EXPECT_EQ(int(g->header().DayCount), 22);
    EXPECT_EQ(days, 22);
    EXPECT_EQ(S().Fired(Ticker::Campaign), 22 * 27);
}

TEST_F(PhaseTest, HeadlessPlayForAGivenNumberOfDays) {
    StartGame();
    HeadlessPlay play;
    play.days = 2;
    EXPECT_EQ(PlayHeadless(*g, S(), play), HeadlessStop::DaysPlayed);
    EXPECT_EQ(int(g->header().Day), 10);
    EXPECT_EQ(int(g->header().Period), int(kMorning));
}

// The days are counted as they come: a game loaded with its day count at
// or near the field's top still stops after the days asked for.
TEST_F(PhaseTest, HeadlessPlayCountsItsDaysWhateverTheDayCountHolds) {
    StartGame();
    for (const int start : {0, 65534, 65535}) {
        g->header().DayCount = static_cast<u16>(start);
        const int day = g->header().Day;
        HeadlessPlay play;
        play.days = 1;
        int newDays = 0;
        play.onNewDay = [&](Game&) { ++newDays; };
        EXPECT_EQ(PlayHeadless(*g, S(), play), HeadlessStop::DaysPlayed) << start;
        EXPECT_EQ(int(g->header().Day), day + 1) << start;
        EXPECT_EQ(int(g->header().Period), int(kMorning)) << start;
        EXPECT_EQ(newDays, 1) << start;
    }
}

TEST_F(PhaseTest, TicksThatArriveOutOfTurnAreIgnored) {
    StartGame();
    recorder.calls.clear();
    // The ticker is on, but the game is in its Orders Phase.
    S().SetTicker(Ticker::Campaign, true);
    ASSERT_TRUE(S().RunNextTick());
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(g->vars.MovementTick, 0);
    // After the ninth tick.
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 9;
    ASSERT_TRUE(S().RunNextTick());
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(int(g->header().Period), int(kMorning));   // no second clock advance
    // A tick queued behind a handler that then switched the ticker off.
    g->vars.MovementTick = 0;
    g->dispatcher.Post([&] {
        S().SetTicker(Ticker::Campaign, true);
        S().RunNextTick();   // queued: a handler is running
        S().SetTicker(Ticker::Campaign, false);
    });
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(g->vars.MovementTick, 0);
}

TEST_F(PhaseTest, OrderOfCallsBetweenTicks) {
    ClearDivisions();
    side(*g, kFrance).FogLevel = kFogFull;
    g->vars.LocalSide = kFrance;
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 0;
    S().SetTicker(Ticker::Campaign, true);
    ASSERT_TRUE(S().RunNextTick());
    const std::string all = "UpdateTownControl 1 1 43 32";
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"ContactAndSpotting", "OverrunLoneDivisions", "MoveMessengers",
                                        "MoveCouriers", "CountLocalReports", "MoveSupplyTrains",
                                        "MarchToTheGuns", "CorpsCommand", "MoveArmyHeadquarters",
                                        "MoveCorpsHeadquarters", all}));
    EXPECT_TRUE(S().TickerOn(Ticker::Campaign));
    EXPECT_EQ(g->vars.MovementTick, 1);
    // After tick 1 the army moves; after tick 2 it does not.
    recorder.calls.clear();
    ASSERT_TRUE(S().RunNextTick());
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "MoveArmyHeadquarters"), 1);
    recorder.calls.clear();
    ASSERT_TRUE(S().RunNextTick());
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "MoveArmyHeadquarters"), 0);
}

TEST_F(PhaseTest, OrderOfCallsForTheDivisionsOfATick) {
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 1;
    S().SetTicker(Ticker::Campaign, true);
    ASSERT_TRUE(S().RunNextTick());
    std::vector<std::string> calls(recorder.calls.begin(), recorder.calls.begin() + 8);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "ContactAndSpotting",
                         // tick 1: the infantry steps, the town control follows its path
                         "MoveDivision 1", "UpdateTownControl 10 10 11 10", "Captures 11 10",
                         "ContactAndSpotting",
                         // the screening cavalry
                         "MoveDivision 3", "Captures 21 20", "ContactAndSpotting"}));
    EXPECT_EQ(recorder.calls[8], "MoveDivision 4");
    recorder.calls.clear();
    ASSERT_TRUE(S().RunNextTick());   // tick 2: the cavalry, captures before and after
    calls.assign(recorder.calls.begin(), recorder.calls.begin() + 9);
    EXPECT_EQ(calls, (std::vector<std::string>{"ContactAndSpotting", "Captures 12 10", "MoveDivision 2",
                                               "Captures 13 10", "ContactAndSpotting", "Captures 21 20",
                                               "MoveDivision 3", "Captures 22 20", "ContactAndSpotting"}));
}

TEST_F(PhaseTest, ATickNamesTheMovingDivisionAndLeavesTheWindowsSelection) {
    g->vars.SelectedDivision = 42;
    g->vars.HexCursorX = 7;
    g->vars.HexCursorY = 8;
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 1;
    S().SetTicker(Ticker::Campaign, true);
    ASSERT_TRUE(S().RunNextTick());   // the infantry and the screen
    ASSERT_TRUE(S().RunNextTick());   // the cavalry, before and after its step
    ASSERT_GE(recorder.capturedBy.size(), 6u);
    EXPECT_EQ(std::vector<int>(recorder.capturedBy.begin(), recorder.capturedBy.begin() + 6),
              (std::vector<int>{1, 3, 4, 2, 2, 3}));
    EXPECT_EQ(g->vars.SelectedDivision, 42);
    EXPECT_EQ(g->vars.HexCursorX, 7);
    EXPECT_EQ(g->vars.HexCursorY, 8);
}

TEST_F(PhaseTest, ANetworkGameSendsEachStep) {
    g->header().Networked = 1;
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 1;
    S().SetTicker(Ticker::Campaign, true);
    ASSERT_TRUE(S().RunNextTick());
    EXPECT_EQ(recorder.calls[1], "MoveDivision 1");
    EXPECT_EQ(recorder.calls[2], "SendDivisionPosition 1");
}

TEST_F(PhaseTest, OrderOfCallsInTheNightStep) {
    ClearDivisions();
    g->header().Period = kNight;
    g->vars.LocalSide = kFrance;
    BeginMovementPhase(*g);
    const std::string all = "UpdateTownControl 1 1 43 32";
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"SaveHistory", "MarchToTheGuns", "CorpsCommand",
                                        "ArriveReinforcements", "ComputerPlanningPass hk=1",
                                        "DailyUpkeep", all, "ComputeVictoryPoints", "CheckScenarioEnd",
                                        "ContactAndSpotting", "ConsumeDivisionSupply",
                                        "ReplenishCorpsSupplies", "MarchToTheGuns", "CorpsCommand",
                                        "NightMarch"}));
    EXPECT_EQ(Labels("PhaseText: "),
              (std::vector<std::string>{"PhaseText: Movement Phase", "PhaseText: Housekeeping/AI Phase",
                                        "PhaseText: Supply Phase"}));
    EXPECT_EQ(g->vars.HousekeepingActive, 0);
    EXPECT_EQ(int(g->header().Period), int(kMorning));
    EXPECT_EQ(fe.Lines("message: Weather is ").size(), 1u);
    EXPECT_EQ(g->vars.Phase, kPhaseMovement);
    EXPECT_TRUE(S().TickerOn(Ticker::Campaign));
}

TEST_F(PhaseTest, OrderOfCallsAfterTheNinthTick) {
    ClearDivisions();
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 8;
    S().SetTicker(Ticker::Campaign, true);
    ASSERT_TRUE(S().RunNextTick());
    const std::string all = "UpdateTownControl 1 1 43 32";
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"ContactAndSpotting", "OverrunLoneDivisions",
                                        "CheckCorpsShattering", all, "ComputeVictoryPoints",
                                        "ContactAndSpotting", "ConsumeDivisionSupply",
                                        "ReplenishCorpsSupplies", "DetectBattles",
                                        // the next Movement Phase
                                        "SaveHistory", "MarchToTheGuns", "CorpsCommand", all}));
    EXPECT_EQ(int(g->header().Period), int(kMidDay));
    EXPECT_EQ(g->vars.MovementTick, 0);
    EXPECT_TRUE(S().TickerOn(Ticker::Campaign));
}

TEST_F(PhaseTest, BattlesHandOffToTheCombatPhaseAndBack) {
    ClearDivisions();
    recorder.battles = true;
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 8;
    g->vars.CurrentBattle = 7;
    S().SetTicker(Ticker::Campaign, true);
    ASSERT_TRUE(S().RunNextTick());
    EXPECT_EQ(g->vars.Phase, kPhaseCombat);
    EXPECT_EQ(fe.Text(Label::PhaseText), "Combat Phase");
    EXPECT_EQ(g->vars.CurrentBattle, 0);
    EXPECT_TRUE(S().TickerOn(Ticker::Battle));
    EXPECT_FALSE(S().TickerOn(Ticker::Campaign));
    // The Combat Phase ends with the period continuation.
    ASSERT_TRUE(S().RunNextTick());
    EXPECT_EQ(S().Fired(Ticker::Battle), 1);
    EXPECT_EQ(g->vars.Phase, kPhaseMovement);
    EXPECT_TRUE(S().TickerOn(Ticker::Campaign));
    EXPECT_FALSE(S().TickerOn(Ticker::Battle));
}

TEST_F(PhaseTest, WithoutCombatRulesTheCombatPhaseEndsAtOnce) {
    ClearDivisions();
    recorder.battles = true;
    g->hooks.BattleTickerTimer = nullptr;
    g->vars.Phase = kPhaseMovement;
    g->vars.MovementTick = 8;
    S().SetTicker(Ticker::Campaign, true);
    S().RunNextTick();
    S().RunNextTick();
    EXPECT_EQ(g->vars.Phase, kPhaseMovement);
    EXPECT_FALSE(S().TickerOn(Ticker::Battle));
}

TEST_F(PhaseTest, FullFogReportsOpenTheViewerAndRequestOrders) {
    side(*g, kFrance).FogLevel = kFogFull;
    recorder.pendingReports = 2;
    StartGame();
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "OpenReportsViewer"), 1);
    EXPECT_EQ(g->vars.SelectedArmy, 1);
    EndOrdersBtnClick(*g);
    S().RunUntilIdle(1000);
    // Reports reached the army during the Morning: an Orders Phase follows it.
    EXPECT_EQ(S().Fired(Ticker::Campaign), 9);
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);
}

TEST_F(PhaseTest, NoSidePlayedHereSkipsTheLocalFogRules) {
    side(*g, kFrance).Human = 0;
    side(*g, kFrance).FogLevel = kFogFull;
    side(*g, kPrussia).FogLevel = kFogFull;
    recorder.pendingReports = 2;
    StartGame();
    EXPECT_EQ(g->vars.LocalSide, 0);
    EXPECT_EQ(FindLocalArmy(*g), 0);
    EXPECT_EQ(g->vars.SelectedArmy, 0);
    EXPECT_EQ(LocalFogLevel(*g), int(kFogMinimal));
    EndOrdersBtnClick(*g);
    S().RunUntilIdle(1000);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "CountLocalReports"), 0);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "OpenReportsViewer"), 0);
    EXPECT_EQ(S().Fired(Ticker::Campaign), 27);
}

TEST_F(PhaseTest, TheLocalArmyIsTheFirstOfTheLocalSide) {
    army(*g, 1).Side = kPrussia;
    army(*g, 2).Side = kFrance;
    g->vars.LocalSide = kFrance;
    EXPECT_EQ(FindLocalArmy(*g), 2);
    g->vars.LocalSide = kPrussia;
    g->vars.SelectedArmy = 2;   // the window's selection is not the rule's
    EXPECT_EQ(FindLocalArmy(*g), 1);
    EXPECT_EQ(g->vars.SelectedArmy, 2);
}

TEST_F(PhaseTest, TheComputerPlansTwiceInItsFirstNight) {
    StartGame();
    EndOrdersBtnClick(*g);
    S().RunUntilIdle(1000);
    recorder.calls.clear();
    EndOrdersBtnClick(*g);   // the first night
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ComputerPlanningPass hk=1"), 1);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ComputerPlanningPass hk=0"), 1);
    S().RunUntilIdle(1000);
    recorder.calls.clear();
    EndOrdersBtnClick(*g);   // the second night
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ComputerPlanningPass hk=1"), 1);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "ComputerPlanningPass hk=0"), 0);
}

struct NetworkEndCase {
    int localSide;
    bool prussianMessage;
    // The status bar once France's Orders Phase is over: it waits for
    // Prussia's orders from here on, however long the hand-over takes
    // (Prussia's status bar is the host's to tell: not looked at).
    const char* phaseText;
    const char* messageText;
};

TEST_F(PhaseTest, NetworkEndOrdersStartsTheHandOver) {
    const NetworkEndCase cases[] = {{kFrance, true, "Enemy Orders Phase", "Waiting..."},
                                    {kPrussia, false, nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE("local side " + std::to_string(c.localSide));
        fe.transcript.clear();
        recorder = Recorder{};
        SetUp();   // a fresh game for each case
        g->header().Networked = 1;
        g->vars.IsHost = c.localSide == kFrance ? 1 : 0;
        g->vars.LocalSide = static_cast<u16>(c.localSide);
        g->vars.SideReady[1] = g->vars.SideReady[2] = 1;
        g->vars.Phase = kPhaseOrders;
        EndOrdersBtnClick(*g);
        if (c.phaseText) {
            EXPECT_EQ(fe.Text(Label::PhaseText), c.phaseText);
            EXPECT_EQ(fe.Text(Label::MessageText), c.messageText);
        }
        EXPECT_NE(Files().Get("Autosave.KSD"), nullptr);
        EXPECT_EQ(!fe.Lines("message: Prussian Orders Phase").empty(), c.prussianMessage);
        EXPECT_EQ(int(side(*g, kFrance).OrdersDone), c.localSide == kFrance ? 1 : 0);
        EXPECT_EQ(g->vars.SideReady[1] + g->vars.SideReady[2], 0);
        EXPECT_EQ(g->vars.Phase, kPhaseNone);   // only the hand-over starts the movement
        EXPECT_TRUE(S().TickerOn(Ticker::NetSync));
        EXPECT_FALSE(S().TickerOn(Ticker::Campaign));
        EXPECT_EQ(recorder.calls.back(), "SendComputeChecksums");
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "SendTickStatus"), 0);
    }
}

// In a network game each side deploys in its own first Orders Phase: End
// Orders there ends the deployment into that Orders Phase (the host tells
// its clock), with no hand-over and no autosave; while the other side has
// its turn, End Orders does nothing at all.
struct NetworkDeploymentCase {
    int localSide;
    bool ownTurn;
};

TEST_F(PhaseTest, NetworkDeploymentEndsInTheSidesOwnTurn) {
    const NetworkDeploymentCase cases[] = {{kFrance, true}, {kPrussia, true}, {kFrance, false}, {kPrussia, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("local side " + std::to_string(c.localSide) + (c.ownTurn ? " in its turn" : " waiting"));
        fe.transcript.clear();
        recorder = Recorder{};
        SetUp();
        g->header().Networked = 1;
        g->vars.IsHost = c.localSide == kFrance ? 1 : 0;
        g->vars.LocalSide = static_cast<u16>(c.localSide);
        g->vars.OtherSide = static_cast<u16>(c.localSide == kFrance ? kPrussia : kFrance);
        g->vars.DeploymentPhase = 1;
        g->header().OrdersSide = static_cast<u16>(c.ownTurn ? c.localSide : g->vars.OtherSide);
        if (c.ownTurn) {
            BeginOrdersPhase(*g);
            EXPECT_EQ(fe.Text(Label::PhaseText), "Deployment Phase");
            EXPECT_FALSE(fe.Shown(Control::SaveGameBtn));
            EXPECT_TRUE(fe.Shown(Control::EndOrdersBtn));
        }
        EXPECT_EQ(DeploymentOpen(*g), c.ownTurn);
        EndOrdersBtnClick(*g);
        EXPECT_EQ(Files().Get("Autosave.KSD"), nullptr);
        EXPECT_FALSE(S().TickerOn(Ticker::NetSync));
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "SendComputeChecksums"), 0);
        EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "SendTickStatus"),
                  c.ownTurn && c.localSide == kFrance ? 1 : 0);
        if (c.ownTurn) {
            EXPECT_EQ(g->vars.DeploymentPhase, 0);
            EXPECT_EQ(g->vars.Phase, kPhaseOrders);
            EXPECT_EQ(fe.Text(Label::PhaseText), "Orders Phase");
            EXPECT_FALSE(fe.Lines("message: Deployment Phase Over").empty());
            EXPECT_TRUE(fe.Shown(Control::SaveGameBtn));
        } else {
            EXPECT_EQ(g->vars.DeploymentPhase, 1);
            EXPECT_EQ(g->vars.Phase, kPhaseNone);
            EXPECT_TRUE(fe.transcript.empty());
        }
    }
}

TEST_F(PhaseTest, NetworkContinuationHandsTheOrdersToFrance) {
    g->header().Networked = 1;
    g->vars.IsHost = 1;
    g->vars.LocalSide = kFrance;
    g->vars.OrdersRequested = 1;
    PeriodContinuation(*g);
    EXPECT_EQ(int(g->header().OrdersSide), 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"SendTickStatus", "SendOrdersSide"}));
    EXPECT_EQ(fe.Lines("message: "), (std::vector<std::string>{"message: Orders Phase"}));
    EXPECT_EQ(g->vars.Phase, kPhaseOrders);
    // Without a request the host moves on at once.
    recorder.calls.clear();
    g->vars.OrdersRequested = 0;
    PeriodContinuation(*g);
    EXPECT_EQ(g->vars.Phase, kPhaseMovement);
    EXPECT_TRUE(S().TickerOn(Ticker::Campaign));
    EXPECT_EQ(recorder.calls.front(), "SendTickStatus");
}

TEST_F(PhaseTest, RequestOrdersInANetworkGameTellsThePeer) {
    g->header().Networked = 1;
    RequestOrdersBtnClick(*g);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"SendOrdersRequested"}));
    EXPECT_EQ(g->vars.OrdersRequested, 1);
}

void SetSpeedFour(Game& g) { g.header().Speed = 4; }

TEST_F(PhaseTest, SetSpeedSetsTheIntervalAndClosesAFinishedGameAfterTheHandler) {
    fe.settings = &SetSpeedFour;
    SetSpeedBtnClick(*g);
    EXPECT_EQ(S().Interval(Ticker::Campaign), 100);
    EXPECT_TRUE(recorder.calls.empty());
    g->header().GameOver = 1;
    S().SetTicker(Ticker::Campaign, true);
    g->dispatcher.Post([&] {
        SetSpeedBtnClick(*g);
        // The window closes only once this handler has returned.
        EXPECT_TRUE(recorder.calls.empty());
    });
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"CloseMainWindow"}));
    EXPECT_FALSE(S().TickerOn(Ticker::Campaign));
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

// A rule that reads division 0 ("none").
void ReadDivisionNone(Game& g) { division(g, 0).Strength = 1; }

TEST_F(PhaseTest, ARuleThatFailsIsReportedAndTheNextEventRuns) {
    g->hooks.CheckCorpsShattering = &ReadDivisionNone;
    bool nextRan = false;
    g->dispatcher.Post([&] {
        g->dispatcher.Post([&] { g->hooks.CheckCorpsShattering(*g); });
        g->dispatcher.Post([&] { nextRan = true; });
    });
    EXPECT_TRUE(nextRan);
    const auto failures = fe.Lines("failure: ");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("A game event failed: "), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("division"), std::string::npos) << failures[0];
}

TEST_F(PhaseTest, ASecondEndOrdersClickQueuedBehindTheFirstDoesNothing) {
    StartGame();
    ASSERT_EQ(g->vars.Phase, kPhaseOrders);
    g->dispatcher.Post([&] {
        g->dispatcher.Post([&] { EndOrdersBtnClick(*g); });
        g->dispatcher.Post([&] { EndOrdersBtnClick(*g); });
    });
    EXPECT_EQ(g->vars.Phase, kPhaseMovement);
    EXPECT_EQ(g->vars.MovementTick, 0);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "CorpsCommand"), 1);
}

}  // namespace
}  // namespace korvanne
