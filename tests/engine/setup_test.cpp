// The start-up dialog's rules and the set-up of a new or resumed game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/filestore.h"
#include "engine/peer.h"
#include "engine/setup.h"
#include "engine/validate.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using testing::MakeFixtureGame;
using testing::ScriptedDice;

// The scenario files a dialog finds: three scenarios and a saved game, each
// written from a small game built in code.
struct ScenarioSpec {
    const char* stem;
    std::vector<u8> rules;   // RuleAvailable
};

// Builds a small game in memory, lets edit change it, validates it, writes it to a scratch store
// and copies the resulting files into store. The countdowns and ratings set here are the starting
// values that the option tests below calculate from, so a change here moves their expected
// numbers.
void WriteScenario(MemoryFileStore& store, const char* stem, const u8 rules[6],
                   void (*edit)(Game&) = nullptr) {
    auto src = MakeFixtureGame();
    HeadlessGame& s = *src;
    // Position r in rules governs option box r of the dialog: kJenaRules has ones at 1 and 4, and
    // just those two boxes are enabled once Jena is chosen.
    for (int r = 0; r < 6; ++r) s.tail().RuleAvailable[r] = rules[r];
    // The name in the file differs from the stem ("fileJena" for "Jena"), so a test can tell a
    // name set by the start-up from one left over from the file.
    s.header().ScenarioName.Set(std::string("file") + stem);
    // Not zero on purpose: a new game must reset both counters, while a resumed one keeps its
    // AITurn of 7.
    s.header().AITurn = 7;
    s.header().DayCount = 4;
    // All cells start out of play, so a new game has to open the map itself; a saved game is
    // expected to leave them at 0.
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) cell(s, x, y).InPlay = 0;
    army(s, 1).Side = kFrance;
    army(s, 2).Side = kPrussia;
    // Corps 1: a French corps in play; 2 and 3 Russians (group 5), 4 and 5
    // L'Estocq's (group 4), all waiting; 6 a Russian corps already in play.
    TCorpsRec& c1 = corps(s, 1);
    // The values from here to ToTheGuns are the true ones that a new game must copy into the
    // Reported fields. Most of them differ from each other, so a copy into the wrong field shows
    // up.
    c1.Active = 1;
    c1.Side = kFrance;
    c1.Army = 1;
    c1.X = 5;
    c1.Y = 6;
    c1.Stance = 2;
    c1.Supplies = 30;
    c1.SupplyTown = 3;
    c1.CommandHits = 4;
    c1.ToTheGuns = 1;
    c1.Leader = 1;
    for (int k = 2; k <= 6; ++k) {
        TCorpsRec& c = corps(s, k);
        c.Side = kPrussia;
        c.Army = 2;
        c.Group = k <= 3 || k == 6 ? 5 : 4;
        // 99 marks a countdown that no option has touched. The draws scripted below give 8 to 22,
        // so the two cannot be confused.
        c.ArrivalCountdown = 99;
        c.Leader = static_cast<u8>(k);
    }
    // Corps 6 shares group 5 with the waiting Russians and differs from them by being active,
    // which must keep the Russian option away from it.
    corps(s, 6).Active = 1;
    TDivisionRec& d = division(s, 1);
    d.Name.Set("1st");
    d.Active = 1;
    d.Side = kFrance;
    d.Army = 1;
    d.Corps = 1;
    d.Arm = kInfantry;
    // The corps' infantry is summed from its divisions, and this one supplies the 7000 expected
    // for corps 1 after loading.
    d.Strength = d.BaseStrength = 7000;
    d.Morale = 4;
    d.X = 5;
    d.Y = 6;
    // Leaders 4 and 5 lead L'Estocq's corps: 4 may improve, 5 has no flag.
    for (int l = 1; l <= 6; ++l) leader(s, l).Name.Set("Leader " + std::to_string(l));
    leader(s, 4).Flag = 1;
    leader(s, 4).Group = 4;
    // 8 is close enough to the ceiling of 9 that two scripted improvements of 2 overshoot it.
    leader(s, 4).CommandRating = 8;
    leader(s, 4).CombatRating = 8;
    leader(s, 5).Flag = 0;
    leader(s, 5).Group = 4;
    leader(s, 5).CommandRating = 3;
    leader(s, 5).CombatRating = 3;
    leader(s, 6).Flag = 1;
    // The leader belongs to group 4 although the corps it leads is in group 5. The better-command
    // option is expected to improve both, so it goes by the leader's group and not by the corps'.
    leader(s, 6).Group = 4;
    leader(s, 6).CommandRating = 2;
    leader(s, 6).CombatRating = 5;
    corps(s, 4).Leader = 4;
    corps(s, 5).Leader = 5;
    // Runs last so that it can override anything set above, but before the validation, so an
    // edited game has to be a valid one too.
    if (edit) edit(s);
    // FAIL returns from this function only, which is why the function must be void. Nothing
    // reaches store in that case, and the test goes on without these files.
    if (auto e = ValidateState(s.state)) FAIL() << stem << ": " << e->Text();
    MemoryFileStore out;
    s.files = &out;
    ASSERT_TRUE(WriteGameFiles(s, stem));
    // A game is more than one file under the same stem, so whatever WriteGameFiles produced is
    // copied by name.
    for (const auto& name : out.Names()) store.Put(name, *out.Get(name));
}

const u8 kAllRules[6] = {1, 1, 1, 1, 1, 1};
// Jena allows two of the six options: free deployment and better Prussian command.
const u8 kJenaRules[6] = {0, 1, 0, 0, 1, 0};
const u8 kNoRules[6] = {0, 0, 0, 0, 0, 0};

// Turns the sides, the fog and free deployment away from what a new game gets by default (France
// human, Prussia not, fog 2), so a test can see whether the save's own values survived the
// start-up.
void MakeSaved(Game& s) {
    s.header().Day = 12;
    s.header().Networked = 0;
    side(s, kFrance).Human = 0;
    side(s, kPrussia).Human = 1;
    side(s, kFrance).FogLevel = 3;
    s.header().FreeDeployment = 1;
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = std::make_unique<MemoryFileStore>();
        // Taken before the move below hands the store to the game. The pointer does not own it and
        // is valid only as long as g lives.
        files = store.get();
        WriteScenario(*files, "Jena", kJenaRules);
        WriteScenario(*files, "1806", kAllRules);
        WriteScenario(*files, "Scharn", kNoRules);
        WriteScenario(*files, "Game1", kAllRules, &MakeSaved);
        g = MakeHeadlessGame(std::move(store));
    }
    HeadlessFrontend& Fe() { return *g->ownedFrontend; }
    // Sets up a game with the dialog driven by the given clicks.
    bool Start(const std::function<void(StartUpDialog&)>& clicks, bool* end = nullptr) {
        // Returns what RunStartUp returns, so true means that a game was set up. The ASSERT leaves
        // only the lambda, not the test. Clicks that should leave the dialog open cannot go
        // through here, since Closed is demanded after "Commence"; such tests call RunStartUp
        // themselves.
        return RunStartUp(*g, [&](StartUpDialog& d) {
            clicks(d);
            d.NextScenBtnClick();
            ASSERT_TRUE(d.Closed);
        }, end);
    }

    MemoryFileStore* files = nullptr;
    std::unique_ptr<HeadlessGame> g;
};

std::vector<bool> Enabled(const StartUpDialog& d) {
    return std::vector<bool>(std::begin(d.BoxEnabled), std::end(d.BoxEnabled));
}

TEST_F(SetupTest, OptionBoxesFollowTheScenarioRules) {
    RunStartUp(*g, [&](StartUpDialog& d) {
        // Opened: the scenario-bound boxes wait for a scenario.
        EXPECT_EQ(Enabled(d), (std::vector<bool>{false, true, true, false, false, false}));
        EXPECT_EQ(d.ScenarioButton, 0);
        EXPECT_EQ(d.SideButton, 0);
        d.ScenBtn1Click();
        EXPECT_EQ(Enabled(d), (std::vector<bool>{false, true, false, false, true, false}));
        d.ScenBtn2Click();
        EXPECT_EQ(Enabled(d), (std::vector<bool>(6, true)));
        d.ScenBtn3Click();
        EXPECT_EQ(Enabled(d), (std::vector<bool>(6, false)));
        // Switches all boxes on again first; otherwise the all-false result after the saved game
        // could simply be left over from ScenBtn3.
        d.ScenBtn2Click();
        d.ScenBtn6Click();
        EXPECT_EQ(Enabled(d), (std::vector<bool>(6, false)));
        EXPECT_EQ(d.ScenarioButton, int(kChoiceSavedGame));
        d.ScenarioChoice = kNoChoice;   // leave without a game
    });
}

TEST_F(SetupTest, CommenceWaitsForAChoice) {
    // Starts as true so that the false expected below also proves that the dialog was shown.
    bool commenced = true;
    const bool started = RunStartUp(*g, [&](StartUpDialog& d) {
        d.NextScenBtnClick();
        commenced = d.Closed;
    });
    EXPECT_FALSE(commenced);
    EXPECT_FALSE(started);
}

TEST_F(SetupTest, LoadingAScenarioSetsUpANewGame) {
    int requisitions = 0;
    // The lambda given to the hook captures nothing, so it can reach the test's count only through
    // a static pointer.
    static int* counter;
    counter = &requisitions;
    g->hooks.RollTownRequisitions = [](Game&) { ++*counter; };
    ASSERT_TRUE(Start([](StartUpDialog& d) { d.ScenBtn1Click(); }));
    const TGameHeader& h = g->header();
    EXPECT_EQ(h.ScenarioName.Str(), "Jena");
    EXPECT_EQ(g->vars.ScenarioFileBase, "Jena");
    EXPECT_EQ(int(h.ScenarioKind), 1);
    EXPECT_EQ(int(h.AITurn), 0);
    EXPECT_EQ(int(h.DayCount), 0);
    EXPECT_EQ(int(h.PlayMaxX), kMapCols);
    EXPECT_EQ(int(h.PlayMaxY), kMapRows);
    EXPECT_EQ(cell(*g, 1, 1).InPlay, 1);
    EXPECT_EQ(cell(*g, 43, 32).InPlay, 1);
    EXPECT_EQ(requisitions, 1);
    // Aggregates first, then the headquarters' copies from the true values.
    const TCorpsRec& c = corps(*g, 1);
    EXPECT_EQ(int(c.Infantry), 7000);
    EXPECT_EQ(int(c.ReportedInfantry), 7000);
    EXPECT_EQ(int(c.ReportedMorale), 4);
    EXPECT_EQ(int(c.ReportedX), 5);
    EXPECT_EQ(int(c.ReportedY), 6);
    EXPECT_EQ(int(c.ReportedStance), 2);
    EXPECT_EQ(int(c.ReportedSupplies), 30);
    EXPECT_EQ(int(c.ReportedSupplyTown), 3);
    EXPECT_EQ(int(c.ReportedCommandHits), 4);
    EXPECT_EQ(int(c.ReportedToTheGuns), 1);
    // The default game type and fog levels.
    EXPECT_EQ(int(side(*g, kFrance).Human), 1);
    EXPECT_EQ(int(side(*g, kPrussia).Human), 0);
    EXPECT_EQ(int(side(*g, kFrance).FogLevel), 2);
    EXPECT_EQ(int(side(*g, kPrussia).FogLevel), 2);
    // A second start-up on the same game object must replace the first game completely: the kind
    // follows the button, and the name is no longer "Jena".
    ASSERT_TRUE(Start([](StartUpDialog& d) { d.ScenBtn3Click(); }));
    EXPECT_EQ(int(g->header().ScenarioKind), 3);
    EXPECT_EQ(g->header().ScenarioName.Str(), "Scharn");
}

TEST_F(SetupTest, AMissingScenarioIsReportedAndChoosesNothing) {
    // Removing one file of the set is enough to make the scenario unusable. The failure is
    // reported by the click on the scenario, not by "Commence", so the choice is still empty when
    // "Commence" is clicked.
    files->Remove("1806.KSM");
    const bool started = RunStartUp(*g, [&](StartUpDialog& d) {
        d.ScenBtn2Click();
        EXPECT_EQ(d.ScenarioChoice, int(kNoChoice));
        d.NextScenBtnClick();
        EXPECT_FALSE(d.Closed);
    });
    EXPECT_FALSE(started);
    // Exactly one message: the click on "Commence" without a choice adds none of this kind.
    ASSERT_EQ(Fe().Lines("message: The scenario was not loaded").size(), 1u);
}

// One row of the table: the side button clicked, then the values expected in the two side records
// and in the game's variables.
struct GameTypeCase {
    void (StartUpDialog::*button)();
    u8 franceHuman, franceHost, prussiaHuman, prussiaHost, isHost;
    int localSide, otherSide, networked;
};

TEST_F(SetupTest, GameTypeTable) {
    // Both network rows have the same side records, with France as the host side. Which machine
    // this is shows only in the variables: button 1 joins as Prussia (IsHost 0, local 2, other 1),
    // button 2 hosts as France (IsHost 1, local 1, other 2).
    const GameTypeCase cases[] = {
        {&StartUpDialog::SetSideBtn3Click, 0, 0, 1, 0, 0, 2, 9, 0},
        {&StartUpDialog::SetSideBtn4Click, 1, 0, 0, 0, 0, 1, 9, 0},
        {&StartUpDialog::SetSideBtn1Click, 1, 1, 1, 0, 0, 2, 1, 1},
        {&StartUpDialog::SetSideBtn2Click, 1, 1, 1, 0, 1, 1, 2, 1},
    };
    // Without this the two network rows would fail to connect and Start would return false.
    g->ownedFrontend->connects = true;
    for (const auto& c : cases) {
        SCOPED_TRACE("networked " + std::to_string(c.networked) + " local " +
                     std::to_string(c.localSide));
        g->vars.OtherSide = 9;   // "unchanged" shows as 9
        // A value that no row expects, so the solitaire rows prove that IsHost is really written
        // as 0.
        g->vars.IsHost = 7;
        ASSERT_TRUE(Start([&](StartUpDialog& d) {
            d.ScenBtn2Click();
            (d.*c.button)();
        }));
        EXPECT_EQ(side(*g, kFrance).Human, c.franceHuman);
        EXPECT_EQ(side(*g, kFrance).HostSide, c.franceHost);
        EXPECT_EQ(side(*g, kPrussia).Human, c.prussiaHuman);
        EXPECT_EQ(side(*g, kPrussia).HostSide, c.prussiaHost);
        EXPECT_EQ(g->vars.IsHost, c.isHost);
        EXPECT_EQ(int(g->vars.LocalSide), c.localSide);
        EXPECT_EQ(int(g->vars.OtherSide), c.otherSide);
        EXPECT_EQ(int(g->header().Networked), c.networked);
    }
}

// The dialog itself still closes, as Start asserts. The failure shows in the false result, in the
// end flag and in the single message.
TEST_F(SetupTest, AFailedConnectionEndsTheProgram) {
    bool end = false;
    EXPECT_FALSE(Start([](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn2Click();
    }, &end));
    EXPECT_TRUE(end);
    EXPECT_EQ(Fe().Lines("message: "), (std::vector<std::string>{"message: Operation aborted"}));
}

TEST_F(SetupTest, FogButtonsSetTheirOwnSide) {
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.ScenBtn2Click();
        // This click is replaced by the second French one below. The Prussian click between them
        // checks that the two groups do not disturb each other.
        d.SetFrenchFogBtn3Click();
        d.SetPrussianFogBtn1Click();
        d.SetFrenchFogBtn2Click();   // "Enemy" of the French group
        EXPECT_EQ(d.FrenchFog, 2);
        EXPECT_EQ(d.PrussianFog, 1);
        EXPECT_EQ(d.FrenchFogButton, 2);
        EXPECT_EQ(d.PrussianFogButton, 1);
    }));
    EXPECT_EQ(int(side(*g, kFrance).FogLevel), 2);
    EXPECT_EQ(int(side(*g, kPrussia).FogLevel), 1);
}

TEST_F(SetupTest, RussianInterventionOneCountdownForEveryRussianCorps) {
    // Draws count from 0, so the arrival a + b + 12 runs from 12 for {0, 0} to 22 for {5, 5}; {2,
    // 4} gives 18. Each pass loads the scenario afresh, so the countdowns start from 99 again.
    const std::pair<u32, u32> dice[] = {{0, 0}, {5, 5}, {2, 4}};
    for (auto [a, b] : dice) {
        // One pair of draws serves all waiting Russian corps. Drawing for each corps would need
        // four entries, and corps 2 and 3 could then differ.
        ScriptedDice script{{6, a}, {6, b}};
        g->rng.SetScript(&script);
        ASSERT_TRUE(Start([](StartUpDialog& d) {
            d.ScenBtn2Click();
            d.ClickOptionBox(kRussianBox, true);
        }));
        // The generator holds a pointer to the script, and g outlives it, so the pointer has to be
        // cleared before the script goes out of scope.
        g->rng.SetScript(nullptr);
        EXPECT_TRUE(script.Done());
        const int arrival = int(a + b + 12);
        EXPECT_EQ(int(g->tail().RussianArrival), arrival);
        EXPECT_EQ(g->header().RussianIntervention, 1);
        EXPECT_EQ(int(corps(*g, 2).ArrivalCountdown), arrival);
        EXPECT_EQ(int(corps(*g, 3).ArrivalCountdown), arrival);
        EXPECT_EQ(int(corps(*g, 4).ArrivalCountdown), 99);   // L'Estocq's
        EXPECT_EQ(int(corps(*g, 6).ArrivalCountdown), 99);   // already in play
    }
}

TEST_F(SetupTest, LEstocqEachCorpsDrawsItsOwnCountdown) {
    // One draw per waiting corps, added to 8: corps 4 gets 8 + 0 = 8 and corps 5 gets 8 + 8 = 16,
    // the two ends of the range.
    ScriptedDice script{{9, 0}, {9, 8}};
    g->rng.SetScript(&script);
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.ClickOptionBox(kLestocqBox, true);
    }));
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(g->header().LEstocqArrives, 1);
    EXPECT_EQ(int(corps(*g, 4).ArrivalCountdown), 8);
    EXPECT_EQ(int(corps(*g, 5).ArrivalCountdown), 16);
    EXPECT_EQ(int(corps(*g, 2).ArrivalCountdown), 99);
}

TEST_F(SetupTest, BetterPrussianCommandNeverAboveNine) {
    // Leader 4: command 8 + 2 + 2, combat 8 + 2; leader 6: 2 + 1 + 0, 5 + 1.
    ScriptedDice script{{3, 2}, {3, 2}, {3, 2}, {3, 1}, {3, 0}, {3, 1}};
    g->rng.SetScript(&script);
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.ClickOptionBox(kPruBetterBox, true);
    }));
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(g->header().BetterPrussianCommand, 1);
    EXPECT_EQ(int(leader(*g, 4).CommandRating), 9);
    EXPECT_EQ(int(leader(*g, 4).CombatRating), 9);
    // The improved ratings must reach the corps record as well, not only the leader.
    EXPECT_EQ(int(corps(*g, 4).CommandRating), 9);
    EXPECT_EQ(int(corps(*g, 4).CombatRating), 9);
    EXPECT_EQ(int(leader(*g, 6).CommandRating), 3);
    EXPECT_EQ(int(leader(*g, 6).CombatRating), 6);
    EXPECT_EQ(int(corps(*g, 6).CommandRating), 3);
    // No flag: not improved, and no dice drawn for it.
    EXPECT_EQ(int(leader(*g, 5).CommandRating), 3);
    // Only an improved leader has its ratings copied here: leader 5 has a command of 3, yet its
    // corps stays at 0.
    EXPECT_EQ(int(corps(*g, 5).CommandRating), 0);
}

TEST_F(SetupTest, OptionsAppliedInOrderAndOnlyWhenEnabledAndTicked) {
    // Russian (2 draws), then L'Estocq (one per corps), then the leaders (3 each).
    ScriptedDice script{{6, 1}, {6, 1}, {9, 3}, {9, 4}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}};
    g->rng.SetScript(&script);
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.ScenBtn2Click();
        for (int b = 0; b < kOptionBoxes; ++b) d.ClickOptionBox(static_cast<OptionBox>(b), true);
    }));
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(script.Done());
    const TGameHeader& h = g->header();
    // With flags of 0 or 1, a sum of 6 means that all six options were applied.
    EXPECT_EQ(h.FreeDeployment + h.RussianIntervention + h.LEstocqArrives + h.PrussianCommandDelays +
                  h.BetterPrussianCommand + h.ExtendedCampaign,
              6);
    // The extended campaign ends ten days later: 30 October becomes 40 - 31 = 9 November.
    EXPECT_EQ(int(h.EndMonth), 11);
    EXPECT_EQ(int(h.EndDay), 9);
    EXPECT_EQ(int(corps(*g, 4).ArrivalCountdown), 11);
    EXPECT_EQ(int(corps(*g, 5).ArrivalCountdown), 12);

    // Ticked for 1806, then disabled by choosing Jena: only Jena's own rules apply.
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.ScenBtn2Click();
        for (int b = 0; b < kOptionBoxes; ++b) d.ClickOptionBox(static_cast<OptionBox>(b), true);
        d.ScenBtn1Click();
    }));
    const TGameHeader& j = g->header();
    EXPECT_EQ(j.RussianIntervention, 0);
    EXPECT_EQ(j.LEstocqArrives, 0);
    EXPECT_EQ(j.PrussianCommandDelays, 0);
    EXPECT_EQ(j.ExtendedCampaign, 0);
    // These two are the boxes that Jena's rules leave enabled, so their ticks still count. The end
    // day below stays at 30 because the extension was disabled.
    EXPECT_EQ(j.FreeDeployment, 1);
    EXPECT_EQ(j.BetterPrussianCommand, 1);
    EXPECT_EQ(int(j.EndDay), 30);
}

TEST_F(SetupTest, ADisabledBoxTakesNoClick) {
    RunStartUp(*g, [](StartUpDialog& d) {
        d.ScenBtn3Click();
        // The box is already disabled by ScenBtn3, whose scenario allows no options, so the click
        // must not leave a tick behind.
        d.ClickOptionBox(kExtendBox, true);
        EXPECT_FALSE(d.BoxTicked[kExtendBox]);
        d.ScenarioChoice = kNoChoice;
    });
}

struct EndDateCase {
    int year, month, day, toYear, toMonth, toDay;
};

TEST(ExtendEndDate, TenDaysOnTable) {
    // The rows cover the month lengths and the year's end: 25 February gives 35 - 28 = 7 March, 21
    // October lands on the 31st and stays in its month, 21 November gives 31 - 30 = 1 December,
    // and 25 December gives 4 January of the next year. With a month of 0 or 13 the whole date is
    // left as it was.
    const EndDateCase cases[] = {
        {1806, 10, 30, 1806, 11, 9}, {1807, 2, 25, 1807, 3, 7},  {1806, 10, 8, 1806, 10, 18},
        {1806, 10, 21, 1806, 10, 31}, {1806, 11, 21, 1806, 12, 1}, {1806, 12, 25, 1807, 1, 4},
        {1806, 0, 5, 1806, 0, 5},     {1806, 13, 5, 1806, 13, 5},
    };
    for (const auto& c : cases) {
        TGameHeader h{};
        h.EndYear = static_cast<u16>(c.year);
        h.EndMonth = static_cast<u8>(c.month);
        h.EndDay = static_cast<u8>(c.day);
        ExtendEndDate(h);
        EXPECT_EQ(int(h.EndYear), c.toYear) << c.month << "/" << c.day;
        EXPECT_EQ(int(h.EndMonth), c.toMonth) << c.month << "/" << c.day;
        EXPECT_EQ(int(h.EndDay), c.toDay) << c.month << "/" << c.day;
    }
}

TEST_F(SetupTest, AnEditedGameAfterSolitaireFranceIsPlayedAsPrussia) {
    // The name that the scripted front end returns when the game asks which file to open.
    Fe().answers = {"Game1.KSD"};
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.SetSideBtn4Click();   // "Solitaire Game : France"
        d.ScenBtn2Click();
        d.ScenBtn4Click();
        // ScenBtn4 changes the game type behind the buttons: GameType becomes solitaire Prussia
        // while button 4 stays checked.
        EXPECT_EQ(d.SideButton, 4);   // the buttons on screen are not changed
        EXPECT_EQ(d.GameType, int(kSolitairePrussia));
    }));
    EXPECT_EQ(int(side(*g, kFrance).Human), 0);
    EXPECT_EQ(int(side(*g, kPrussia).Human), 1);
    EXPECT_EQ(int(g->header().ScenarioKind), 1);
    // An edited game is a mixture: the day comes from the file, but the AI turn below is reset
    // from 7 to 0 as in a new game.
    EXPECT_EQ(int(g->header().Day), 12);
    // The name of the scenario chosen last in this dialog.
    EXPECT_EQ(g->header().ScenarioName.Str(), "1806");
    EXPECT_EQ(int(g->header().AITurn), 0);
}

TEST_F(SetupTest, AnEditedGameWithoutAScenarioChosenHasNoName) {
    Fe().answers = {"Game1.KSD"};
    ASSERT_TRUE(Start([](StartUpDialog& d) { d.ScenBtn4Click(); }));
    // The name stored in the file, "fileGame1", must not show through.
    EXPECT_EQ(g->header().ScenarioName.Str(), "");
}

TEST_F(SetupTest, ACancelledOpenDialogChoosesNothing) {
    EXPECT_FALSE(RunStartUp(*g, [](StartUpDialog& d) {
        d.ScenBtn4Click();   // no answer: cancelled
        EXPECT_EQ(d.ScenarioChoice, int(kNoChoice));
        // Unlike ScenBtn4, this button does not need a file at once. The choice stands, so
        // "Commence" closes the dialog, and only the cancelled file question after it makes
        // RunStartUp return false.
        d.ScenBtn6Click();
        d.NextScenBtnClick();
        EXPECT_TRUE(d.Closed);
    }));   // the saved game's open dialog is cancelled as well
}

TEST_F(SetupTest, ASavedGameKeepsItsSidesOptionsAndFog) {
    Fe().answers = {"Game1.KSD"};
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.ScenBtn6Click();
        // This side click and the fog click below must have no effect on a saved game: France
        // stays without a human player and keeps its fog level of 3.
        d.SetSideBtn4Click();
        d.SetFrenchFogBtn1Click();
    }));
    EXPECT_EQ(int(side(*g, kFrance).Human), 0);
    EXPECT_EQ(int(side(*g, kPrussia).Human), 1);
    EXPECT_EQ(int(side(*g, kFrance).FogLevel), 3);
    EXPECT_EQ(g->header().FreeDeployment, 1);
    EXPECT_EQ(int(g->header().AITurn), 7);
    EXPECT_EQ(cell(*g, 1, 1).InPlay, 0);   // as saved
    // The window takes the local side; the game is resumed, not new.
    MainWindowCreated(*g);
    EXPECT_EQ(int(g->vars.LocalSide), 2);
    // The save has FreeDeployment set, but that opens a deployment phase only in a new game.
    EXPECT_EQ(g->vars.DeploymentPhase, 0);
}

TEST_F(SetupTest, ASavedNetworkGameFindsItsHost) {
    auto net = [](Game& s) {
        s.header().Networked = 1;
        // Marks the save as written by the host's machine. No side button is clicked in this test,
        // so the role must come from here: host, playing France against Prussia.
        side(s, kFrance).SavedHost = 1;
    };
    WriteScenario(*files, "Net1", kAllRules, net);
    g->ownedFrontend->connects = true;
    Fe().answers = {"Net1.KSD"};
    ASSERT_TRUE(Start([](StartUpDialog& d) { d.ScenBtn6Click(); }));
    EXPECT_EQ(g->vars.IsHost, 1);
    EXPECT_EQ(int(g->vars.LocalSide), 1);
    EXPECT_EQ(int(g->vars.OtherSide), 2);
}

struct LocalSideCase {
    u8 franceHuman, prussiaHuman;
    int localSide;
};

TEST_F(SetupTest, TheWindowTakesTheLocalSideAndTheDeploymentPhase) {
    // The last two rows settle the unclear cases: with two human players the window takes Prussia
    // (2), with none it takes no side (0).
    const LocalSideCase cases[] = {{1, 0, 1}, {0, 1, 2}, {1, 1, 2}, {0, 0, 0}};
    ASSERT_TRUE(Start([](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.ClickOptionBox(kDeployBox, true);
    }));
    for (const auto& c : cases) {
        // The flags are set directly and the window is created again on the same game, so the
        // deployment phase must come out as 1 on each pass.
        side(*g, kFrance).Human = c.franceHuman;
        side(*g, kPrussia).Human = c.prussiaHuman;
        MainWindowCreated(*g);
        EXPECT_EQ(int(g->vars.LocalSide), c.localSide);
        EXPECT_EQ(g->vars.DeploymentPhase, 1);
    }
}

}  // namespace
}  // namespace korvanne

namespace korvanne {
namespace {

// A saved network game is played in the role its player chose, whichever
// machine wrote the file; without a networked choice the file says.
TEST_F(SetupTest, ASavedNetworkGamePlaysTheChosenRole) {
    struct Case {
        u8 savedHost;
        void (StartUpDialog::*side)();   // nullptr: no side chosen
        int isHost, localSide, otherSide;
    };
    // A networked button decides the role; otherwise savedHost does. The sides follow from the
    // role: the host plays France, the guest Prussia. In the first row savedHost is 1, but button
    // 1 joins, so IsHost is 0 and the local side is Prussia.
    const Case cases[] = {
        {1, &StartUpDialog::SetSideBtn1Click, 0, kPrussia, kFrance},   // the host's copy, joined
        {0, &StartUpDialog::SetSideBtn2Click, 1, kFrance, kPrussia},   // the guest's copy, hosted
        {1, &StartUpDialog::SetSideBtn2Click, 1, kFrance, kPrussia},
        {0, &StartUpDialog::SetSideBtn1Click, 0, kPrussia, kFrance},
        {1, nullptr, 1, kFrance, kPrussia},
        {0, nullptr, 0, kPrussia, kFrance},
        // A solitaire button is no network role: the file says which
        // machine this is, and the game is played as the network game it is.
        {1, &StartUpDialog::SetSideBtn4Click, 1, kFrance, kPrussia},
        {0, &StartUpDialog::SetSideBtn4Click, 0, kPrussia, kFrance},
        {1, &StartUpDialog::SetSideBtn3Click, 1, kFrance, kPrussia},
        {0, &StartUpDialog::SetSideBtn3Click, 0, kPrussia, kFrance},
    };
    // The two saves differ only in SavedHost, so any difference between the passes comes from that
    // flag or from the button.
    WriteScenario(*files, "NetHost", kAllRules, [](Game& s) {
        s.header().Networked = 1;
        side(s, kFrance).SavedHost = 1;
    });
    WriteScenario(*files, "NetGuest", kAllRules, [](Game& s) {
        s.header().Networked = 1;
        side(s, kFrance).SavedHost = 0;
    });
    for (const Case& c : cases) {
        const std::string name = c.savedHost ? "NetHost" : "NetGuest";
        g->ownedFrontend->connects = true;
        Fe().answers = {name + ".KSD"};
        ASSERT_TRUE(Start([&c](StartUpDialog& d) {
            d.ScenBtn6Click();
            if (c.side) (d.*c.side)();
        })) << name;
        EXPECT_EQ(g->vars.IsHost, c.isHost) << name;
        EXPECT_EQ(int(g->vars.LocalSide), c.localSide) << name;
        EXPECT_EQ(int(g->vars.OtherSide), c.otherSide) << name;
        EXPECT_TRUE(IsNetworkGame(*g)) << name;
    }
}

// A solitaire game's save chosen as a network game is refused in words that
// name the file and the choice that plays it, before any connection is
// asked for; the dialog then opens again as the player left it, and a
// solitaire button plays the save with its own sides.
TEST_F(SetupTest, ASolitaireSaveChosenAsANetworkGameIsRefusedAndTheDialogOpensAgainAsItWasLeft) {
    // sideButton is the button that must still be checked when the dialog opens again, and chosen
    // is the label that the refusal has to quote.
    const struct {
        const char* what;
        std::function<void(StartUpDialog&)> clicks;
        int sideButton;
        const char* chosen;
    } cases[] = {
        {"Networked Game : France", [](StartUpDialog& d) { d.ScenBtn6Click(); d.SetSideBtn2Click(); }, 2,
         "Networked Game : France"},
        {"Networked Game : Prussia", [](StartUpDialog& d) { d.ScenBtn6Click(); d.SetSideBtn1Click(); }, 1,
         "Networked Game : Prussia"},
        // The networked button clicked first stays checked on the screen.
        {"networked, then the saved game", [](StartUpDialog& d) { d.SetSideBtn2Click(); d.ScenBtn6Click(); }, 2,
         "Networked Game : France"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int connections = 0;
        // Counts and succeeds, so a connection asked for too early shows up as a count instead of
        // ending the start-up with a connection failure.
        Fe().connect = [&connections](Game&) {
            ++connections;
            return true;
        };
        // The front end is shared by all passes, so messages from the previous one would otherwise
        // be found again.
        Fe().transcript.clear();
        Fe().answers = {"Game1.KSD"};
        // Carried through the three start-ups below: the first fills it, the second opens the
        // dialog from it and empties it on success, and the third, finding it empty, opens a fresh
        // dialog.
        StartUpRefusal refused;
        EXPECT_FALSE(RunStartUp(*g, [&](StartUpDialog& d) {
            c.clicks(d);
            // A choice that has nothing to do with the refusal, made to check that it is still
            // there when the dialog opens again.
            d.SetFrenchFogBtn3Click();
            d.NextScenBtnClick();
        }, nullptr, &refused));
        EXPECT_EQ(connections, 0);
        EXPECT_EQ(Fe().Lines("message: "),
                  std::vector<std::string>{"message: Game1.KSD is a solitaire game, not a network game: \"" +
                                           std::string(c.chosen) +
                                           "\" does not play it. Choose \"Solitaire Game : France\" or "
                                           "\"Solitaire Game : Prussia\" to play it."});
        EXPECT_FALSE(IsNetworkGame(*g));
        EXPECT_EQ(refused.file, "Game1.KSD");

        // Shown again with the refusal, the dialog has every choice as it
        // was: a side chosen again and "Commence" play the save.
        Fe().transcript.clear();
        Fe().answers = {"Game1.KSD"};
        // Guards the checks inside the lambda: if the dialog were skipped, they would pass
        // unnoticed.
        bool opened = false;
        EXPECT_TRUE(RunStartUp(*g, [&](StartUpDialog& d) {
            opened = true;
            EXPECT_EQ(d.ScenarioChoice, int(kChoiceSavedGame));
            EXPECT_EQ(d.ScenarioButton, int(kChoiceSavedGame));
            EXPECT_EQ(d.SideButton, c.sideButton);
            EXPECT_EQ(d.FrenchFogButton, 3);
            EXPECT_EQ(d.FrenchFog, int(kFogFull));
            EXPECT_EQ(Enabled(d), std::vector<bool>(kOptionBoxes, false));
            d.SetSideBtn4Click();
            d.NextScenBtnClick();
        }, nullptr, &refused));
        EXPECT_TRUE(opened);
        EXPECT_EQ(connections, 0);
        EXPECT_TRUE(Fe().Lines("message: ").empty());
        EXPECT_TRUE(refused.file.empty());
        EXPECT_FALSE(IsNetworkGame(*g));
        // The save's own sides (Prussia played here), not the button's.
        EXPECT_EQ(int(side(*g, kFrance).Human), 0);
        EXPECT_EQ(int(side(*g, kPrussia).Human), 1);
        // A start-up after that one opens as a fresh dialog.
        EXPECT_FALSE(RunStartUp(*g, [](StartUpDialog& d) { EXPECT_EQ(d.SideButton, 0); }, nullptr, &refused));
    }
}

}  // namespace
}  // namespace korvanne
