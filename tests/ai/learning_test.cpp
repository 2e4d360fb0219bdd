#include "ai/history.h"
#include "ai/learning.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using testing::MakeFixtureGame;
using testing::ScriptedDice;

class Learning : public ::testing::Test {
protected:
    void SetUp() override {
        g = MakeFixtureGame();
        g->history = std::make_unique<THistoryBuffer>();
        std::memset(g->history.get(), 0, sizeof(THistoryBuffer));
        g->history->CurrentSlot = 1;
        historySlot(*g->history, 1).Plan = 1;
        h = g->history.get();
    }
    void Run(int side, int stage, std::initializer_list<struct ScriptedDice::Draw> draws) {
        ScriptedDice dice(draws);
        g->rng.SetScript(&dice);
        LearnPostureWeights(*g, side, 1, stage);
        g->rng.SetScript(nullptr);
        EXPECT_TRUE(dice.Done()) << dice.script.size() << " draws left";
    }
    std::unique_ptr<HeadlessGame> g;
    THistoryBuffer* h = nullptr;
};

TEST_F(Learning, StageZeroChangesNothing) {
    SetStageScore(*h, 1, 1, 1, 40);
    g->tail().VictoryPoints = -200;
    Run(1, 0, {});
    EXPECT_EQ(StageScore(*h, 1, 1, 1), 40);
}

TEST_F(Learning, ScoresMoveHalfWayToTheVictoryPoints) {
    struct Case {
        int side;
        i32 score, vp, after;
    };
    // France 40 and VP 11: worse by 29, below a step of 30: nothing learned.
    // Prussia 40 and VP -20: better; weights at 0 draw two dice each.
    const Case cases[] = {{1, 40, 11, 25}, {2, 40, -20, 10}, {1, -7, -7, -7}, {2, 5, -10, -2}};
    for (const Case& c : cases) {
        SetStageScore(*h, c.side, 1, 2, c.score);
        SetPlanWeight(*h, c.side, 1, 2, Weight::Attack, 12);
        g->tail().VictoryPoints = c.vp;
        const bool better = c.side == 1 ? c.vp > c.score : c.vp < c.score;
        if (better) {
            Run(c.side, 2, {{6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}});
        } else {
            Run(c.side, 2, {});
            EXPECT_EQ(PlanWeight(*h, c.side, 1, 2, Weight::Attack), 12);
        }
        EXPECT_EQ(StageScore(*h, c.side, 1, 2), c.after) << c.side << " " << c.score << " " << c.vp;
    }
}

TEST_F(Learning, BetterStageRaisesCountersAndMovesWeights) {
    SetStageScore(*h, 1, 1, 1, 0);
    g->tail().VictoryPoints = 10;
    SetPlanWeight(*h, 1, 1, 1, Weight::Attack, 28);    // + (5 + 5 - 4) = +6: capped at 30
    SetPlanWeight(*h, 1, 1, 1, Weight::Reinforce, 2);  // + (0 + 0 - 8): would be negative, stays
    SetPlanWeight(*h, 1, 1, 1, Weight::Hold, 10);      // + (3 + 2 - 8) = -3
    SetPlanWeight(*h, 1, 1, 1, Weight::Strike, 15);    // + (1 + 1 - 4) = -2
    Run(1, 1, {{6, 5}, {6, 5}, {6, 0}, {6, 0}, {6, 3}, {6, 2}, {6, 1}, {6, 1}});
    EXPECT_EQ(PlanWeight(*h, 1, 1, 1, Weight::Attack), 30);
    EXPECT_EQ(PlanWeight(*h, 1, 1, 1, Weight::Reinforce), 2);
    EXPECT_EQ(PlanWeight(*h, 1, 1, 1, Weight::Hold), 7);
    EXPECT_EQ(PlanWeight(*h, 1, 1, 1, Weight::Strike), 13);
    for (int k = 0; k < 17; ++k)
        EXPECT_EQ(RuleCounter(*h, 1, 1, 1, k), (k == 8 || k == 14) ? 0 : 1) << k;
    SetStageScore(*h, 2, 1, 1, 0);
    g->tail().VictoryPoints = -10;
    Run(2, 1, {{6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}});
    EXPECT_EQ(RuleCounter(*h, 2, 1, 1, 0), 2);
    EXPECT_EQ(RuleCounter(*h, 2, 1, 1, 12), 1);
}

// Every weight draws two dice after a bad stage as after a good one, in the
// order attack, reinforce, hold, strike; what is taken off the dice depends
// on the weight's height.  One weight of each case stands among three at 0
// (which draw 0 + 0 and stay 0) so the table also shows where its dice fall.
TEST_F(Learning, EveryWeightDrawsTwoDiceAndChangesByItsHeight) {
    enum Outcome { Worse, Better };
    struct Case {
        Outcome outcome;
        Weight weight;
        int before, die1, die2, after;
    };
    const Case cases[] = {
        // worse, weight div 5 is 4 or more: dice - 10
        {Worse, Weight::Attack, 20, 5, 5, 20},
        {Worse, Weight::Reinforce, 24, 1, 2, 17},
        {Worse, Weight::Strike, 30, 0, 0, 20},
        // worse, weight div 5 is 3: dice - 6
        {Worse, Weight::Hold, 15, 0, 0, 9},
        {Worse, Weight::Attack, 19, 5, 5, 23},
        // worse, weight div 5 is 2 or less: dice - 2; a weight of 0 can rise
        {Worse, Weight::Attack, 0, 3, 4, 5},
        {Worse, Weight::Strike, 0, 1, 0, 0},   // - 1 would be negative
        {Worse, Weight::Reinforce, 1, 0, 0, 1},
        {Worse, Weight::Hold, 14, 5, 5, 22},
        // better, weight div 5 is 3 or more: dice - 4
        {Better, Weight::Attack, 15, 0, 0, 11},
        {Better, Weight::Hold, 28, 5, 5, 30},   // 34 is capped
        // better, otherwise: dice - 8
        {Better, Weight::Reinforce, 14, 0, 0, 6},
        {Better, Weight::Strike, 2, 0, 0, 2},   // - 8 would be negative
        {Better, Weight::Attack, 0, 5, 5, 2},
    };
    for (const Case& c : cases) {
        // Prussia in a kind-2 game, stage 1; worse by 30: n is 1.
        SetStageScore(*h, 2, 1, 1, 0);
        g->tail().VictoryPoints = c.outcome == Worse ? 30 : -10;
        for (int k = 0; k < 13; ++k) {
            SetRuleCounter(*h, 2, 1, 1, k, 0);
            SetRuleFlag(*h, 2, 1, 1, k, false);
        }
        ScriptedDice dice;
        for (Weight w : {Weight::Attack, Weight::Reinforce, Weight::Hold, Weight::Strike}) {
            SetPlanWeight(*h, 2, 1, 1, w, w == c.weight ? c.before : 0);
            dice.Add(6, w == c.weight ? c.die1 : 0);
            dice.Add(6, w == c.weight ? c.die2 : 0);
        }
        if (c.outcome == Worse) {
            dice.Add(6, 5);   // the sweep: k0 turns at once and n is spent
            dice.Add(6, 5);
        }
        g->rng.SetScript(&dice);
        LearnPostureWeights(*g, 2, 1, 1);
        g->rng.SetScript(nullptr);
        const char* name = c.outcome == Worse ? "worse" : "better";
        EXPECT_TRUE(dice.Done()) << name << " " << c.before;
        EXPECT_EQ(dice.asked, std::vector<u32>(c.outcome == Worse ? 10 : 8, 6u)) << name << " " << c.before;
        for (Weight w : {Weight::Attack, Weight::Reinforce, Weight::Hold, Weight::Strike})
            EXPECT_EQ(PlanWeight(*h, 2, 1, 1, w), w == c.weight ? c.after : 0)
                << name << " from " << c.before << " with " << c.die1 << " + " << c.die2;
        EXPECT_EQ(RuleFlag(*h, 2, 1, 1, 0), c.outcome == Worse) << name;
    }
}

TEST_F(Learning, WorseStageLowersWeightsAndTurnsFlagsInSweepOrder) {
    // France, score 0, VP -60: n = 2.
    SetStageScore(*h, 1, 1, 3, 0);
    g->tail().VictoryPoints = -60;
    SetPlanWeight(*h, 1, 1, 3, Weight::Attack, 20);     // q 4: dice - 10: 5 + 5 - 10 = 0
    SetPlanWeight(*h, 1, 1, 3, Weight::Reinforce, 15);  // q 3: dice - 6: 0 + 0 - 6
    SetPlanWeight(*h, 1, 1, 3, Weight::Hold, 1);        // q 0: dice - 2: 0 + 0 - 2 would be negative
    SetPlanWeight(*h, 1, 1, 3, Weight::Strike, 0);      // q 0: the same, stays 0
    SetRuleCounter(*h, 1, 1, 3, 14, -50);   // counter 14 is neither lowered nor the bound
    Run(1, 3, {
                  {6, 5}, {6, 5}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0},   // the weights' changes
                  {6, 1}, {6, 4}, {6, 1},    // France: attack, reinforce, hold (strike is 0)
                  // sweep 1: all lowered counters are -1 = bound; k0 fails, k1 turns,
                  // k2 fails, k3 turns: n is 0
                  {6, 0}, {6, 0}, {6, 3}, {6, 2}, {6, 1}, {6, 1}, {6, 4}, {6, 1},
              });
    EXPECT_EQ(PlanWeight(*h, 1, 1, 3, Weight::Attack), 19);
    EXPECT_EQ(PlanWeight(*h, 1, 1, 3, Weight::Reinforce), 9);
    EXPECT_EQ(PlanWeight(*h, 1, 1, 3, Weight::Hold), 0);
    EXPECT_FALSE(RuleFlag(*h, 1, 1, 3, 0));
    EXPECT_TRUE(RuleFlag(*h, 1, 1, 3, 1));
    EXPECT_FALSE(RuleFlag(*h, 1, 1, 3, 2));
    EXPECT_TRUE(RuleFlag(*h, 1, 1, 3, 3));
    EXPECT_EQ(RuleCounter(*h, 1, 1, 3, 0), -1);
    EXPECT_EQ(RuleCounter(*h, 1, 1, 3, 1), 0);
    EXPECT_EQ(RuleCounter(*h, 1, 1, 3, 14), -50);
    EXPECT_EQ(StageScore(*h, 1, 1, 3), -30);
}

TEST_F(Learning, PrussianForcedFlagsInTheFirstScenarioKind) {
    g->header().ScenarioKind = 1;
    SetStageScore(*h, 2, 1, 1, 0);
    g->tail().VictoryPoints = 30;   // n = 1
    SetRuleFlag(*h, 2, 1, 1, 5, true);
    SetRuleFlag(*h, 2, 1, 1, 6, true);
    // Only k0's counter is at the bound (4 once lowered); the weights are 0
    // and draw 0 + 0 - 2 each, which is refused.
    for (int k = 0; k < 13; ++k) SetRuleCounter(*h, 2, 1, 1, k, 10);
    SetRuleCounter(*h, 2, 1, 1, 0, 5);
    ScriptedDice dice;
    for (int i = 0; i < 8; ++i) dice.Add(6, 0);
    dice.Add(6, 5);   // 5 + 5 + 2 = 12: k0 turns
    dice.Add(6, 5);
    g->rng.SetScript(&dice);
    LearnPostureWeights(*g, 2, 1, 1);
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(dice.Done());
    EXPECT_TRUE(RuleFlag(*h, 2, 1, 1, 0));
    for (int k : {3, 4, 7, 9}) EXPECT_TRUE(RuleFlag(*h, 2, 1, 1, k)) << k;
    for (int k : {5, 6}) EXPECT_FALSE(RuleFlag(*h, 2, 1, 1, k)) << k;
}

TEST_F(Learning, SweepsEndAtTheBoundWhenNoFlagTurns) {
    SetStageScore(*h, 2, 1, 1, 0);
    g->tail().VictoryPoints = 300;   // n = 10
    for (int k = 0; k < 13; ++k) SetRuleCounter(*h, 2, 1, 1, k, 98);
    // The four weights draw their dice first; the counters fall to 97: two
    // sweeps (bound 97, 98) try every learnable rule of kind 2 but k10 (no
    // Russians): 12 rules, failing rolls.
    ScriptedDice dice;
    for (int i = 0; i < 4 * 2 + 2 * 12 * 2; ++i) dice.Add(6, 0);
    g->rng.SetScript(&dice);
    LearnPostureWeights(*g, 2, 1, 1);
    g->rng.SetScript(nullptr);
    EXPECT_EQ(dice.script.size(), 24u) << "only the sweep at bound 97 finds counters";
}

class StageChoice : public Learning {};

TEST_F(StageChoice, SecondKindByTimeAndTowns) {
    struct Case {
        int turn;
        int town54, elbeDay;
        int expected;
    };
    const Case cases[] = {{0, 2, 0, 1}, {6, 2, 0, 1}, {7, 2, 0, 2}, {13, 2, 0, 3},
                          {1, 1, 0, 2}, {1, 1, 5, 3}, {8, 1, 5, 3}};
    for (const Case& c : cases) {
        SetPlanStage(*h, 2, 1, 0);
        g->header().AITurn = static_cast<u16>(c.turn);
        town(*g, 54).Owner = static_cast<u8>(c.town54);
        g->tail().ElbeDay = static_cast<u16>(c.elbeDay);
        ChooseAIStage(*g, 2);
        EXPECT_EQ(PlanStage(*h, 2, 1), c.expected) << c.turn;
    }
}

TEST_F(StageChoice, FirstKindByTimeAndTowns) {
    struct Case {
        int turn;
        int town43, town31;
        int expected;
    };
    const Case cases[] = {{0, 2, 2, 1}, {3, 2, 2, 1}, {4, 2, 2, 2}, {6, 2, 2, 2}, {7, 2, 2, 3},
                          {1, 1, 1, 2}, {1, 1, 2, 3}, {7, 1, 1, 3}, {4, 1, 2, 3}};
    g->header().ScenarioKind = 1;
    for (const Case& c : cases) {
        SetPlanStage(*h, 2, 1, 0);
        g->header().AITurn = static_cast<u16>(c.turn);
        town(*g, 43).Owner = static_cast<u8>(c.town43);
        town(*g, 31).Owner = static_cast<u8>(c.town31);
        ChooseAIStage(*g, 2);
        EXPECT_EQ(PlanStage(*h, 2, 1), c.expected) << "turn " << c.turn << ", towns " << c.town43 << c.town31;
    }
}

TEST_F(StageChoice, ShatteredCorpsBeyondTheLimitCutTheStageToZero) {
    SetPlanStage(*h, 2, 1, 1);
    SetShatterLimit(*h, 2, 1, 1, 1);
    for (int c = 1; c <= 2; ++c) {
        corps(*g, c).Active = 1;
        corps(*g, c).Side = 2;
        corps(*g, c).Stance = 0;
    }
    ChooseAIStage(*g, 2);
    EXPECT_EQ(PlanStage(*h, 2, 1), 0);
    ChooseAIStage(*g, 2);   // old 0: back to 1 with nothing learned
    EXPECT_EQ(PlanStage(*h, 2, 1), 1);
}

TEST_F(StageChoice, FirstKindLearnsOnlyWhenTheStageRises) {
    g->header().ScenarioKind = 1;
    SetPlanStage(*h, 1, 1, 3);
    SetStageScore(*h, 1, 1, 3, 50);
    g->tail().VictoryPoints = 0;
    g->header().AITurn = 1;
    ChooseAIStage(*g, 1);   // falls to 1 by time: no learning
    EXPECT_EQ(PlanStage(*h, 1, 1), 1);
    EXPECT_EQ(StageScore(*h, 1, 1, 3), 50);
    town(*g, 43).Owner = 1;   // town 43 French, 31 not: stage 3
    ChooseAIStage(*g, 1);
    EXPECT_EQ(PlanStage(*h, 1, 1), 3);
    EXPECT_EQ(StageScore(*h, 1, 1, 1), 0) << "stage 1 judged: (0 + 0) / 2";
}

TEST_F(StageChoice, EndOfGameMarksTheSlotAndLearns) {
    side(*g, 1).Human = 1;
    side(*g, 2).Human = 0;
    historySlot(*h, 1).Plan = 0;
    SetPlanStage(*h, 2, 3, 2);
    SetStageScore(*h, 2, 3, 2, 20);
    g->tail().VictoryPoints = 10;   // better for Prussia
    ScriptedDice dice{{3, 2}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}};
    g->rng.SetScript(&dice);
    LearnFromGame(*g);
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+historySlot(*h, 1).Flag, 1);
    EXPECT_EQ(+historySlot(*h, 1).Plan, 3);
    EXPECT_EQ(StageScore(*h, 2, 3, 2), 15);
}

}  // namespace
}  // namespace korvanne
