#include "ai/planning.h"
#include "tests/ai/ai_fixtures.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

TEST(DefendValues, ByDistanceToTheNearestEnemyDivision) {
    struct Case {
        int distance;   // 0: no enemy division
        int value;
    };
    const Case cases[] = {{14, 5 + 8}, {3, 0}, {10, 5 + 9}, {11, 5 + 9}, {0, 0}, {30, 5 + 7}, {42, 5 + 6}};
    for (const Case& c : cases) {
        auto g = MakeFixtureGame();
        PlaceTown(*g, 1, 1, 1, 2, 5);
        if (c.distance != 0) {
            PlaceCorps(*g, 1, 1, 1 + c.distance, 1);   // same row: the plain difference
            PlaceDivision(*g, 1, 1, 5);
        }
        ClearAIFacts(*g);
        UpdateBaseFacts(*g, 2);
        SetDefendValues(*g, 2);
        EXPECT_EQ(+town(*g, 1).DefendValue, c.value) << c.distance;
    }
}

TEST(DefendValues, ThreatenedAndForeignTownsGetNone) {
    auto g = MakeFixtureGame();
    PlaceTown(*g, 1, 1, 1, 2, 5).Threatened = 1;
    PlaceTown(*g, 2, 1, 3, 1, 5);
    PlaceCorps(*g, 1, 1, 15, 1);
    PlaceDivision(*g, 1, 1, 5);
    ClearAIFacts(*g);
    UpdateBaseFacts(*g, 2);
    town(*g, 1).Threatened = 1;
    SetDefendValues(*g, 2);
    EXPECT_EQ(+town(*g, 1).DefendValue, 0);
    EXPECT_EQ(+town(*g, 2).DefendValue, 0);
}

class TownRules : public ::testing::Test {
protected:
    void SetUp() override {
        g = MakeFixtureGame();
        for (int t = 1; t <= kTowns; ++t) PlaceTown(*g, t, 1 + (t % 40), 1 + (t / 40) * 10, 2, 3);
        PlaceCorps(*g, 1, 1, 40, 30);
        PlaceDivision(*g, 1, 1, 10);
    }
    void Facts(int s) {
        ClearAIFacts(*g);
        UpdateBaseFacts(*g, s);
        MarkThreatenedTowns(*g);
        MarkEndangeredTowns(*g);
    }
    std::unique_ptr<HeadlessGame> g;
};

TEST_F(TownRules, StageZeroSetsOnlyDefendValues) {
    GiveMemory(*g, 0);
    for (int s : {1, 2}) {
        SetPlanWeight(*g->history, s, 1, 1, Weight::Attack, 30);
        for (int k = 0; k < RuleCount(s); ++k) SetRuleFlag(*g->history, s, 1, 1, k, true);
    }
    for (int s : {1, 2}) {
        Facts(s);
        town(*g, 5).SpottedEnemyNear = 80;
        ApplyPrussianHoldRules(*g, s);
        SetDefendValues(*g, s);
        SetAttackValues(*g, s);
        SetReinforceValues(*g, s);
        SetStrikeValues(*g, s);
        for (int t = 1; t <= kTowns; ++t) {
            const TTownRec& tw = town(*g, t);
            ASSERT_EQ(tw.HoldPriority + tw.AttackPriority + tw.ReinforcePriority + tw.StrikePriority, 0)
                << "side " << s << " town " << t;
        }
    }
}

TEST_F(TownRules, FrenchCandidateTooFarAwayIsDropped) {
    GiveMemory(*g, 1);
    SetRuleFlag(*g->history, 1, 1, 1, 10, true);   // town 22 is a candidate
    SetPlanWeight(*g->history, 1, 1, 1, Weight::Attack, 4);
    Facts(1);
    // Town 22 stands at (23, 1); the French corps at (40, 30) is far away.
    ScriptedDice dice{{10, 9}};
    g->rng.SetScript(&dice);
    SetAttackValues(*g, 1);
    g->rng.SetScript(nullptr);
    EXPECT_TRUE(dice.Done());
    EXPECT_EQ(+town(*g, 22).AttackPriority, 0) << "4 + 3 + 9 is not beyond the distance: 1, then dropped";
    // Brought near, the value stands: 4 + 3 + 9 - 1.
    corps(*g, 1).X = 23;
    corps(*g, 1).Y = 2;
    Facts(1);
    ScriptedDice again{{10, 9}};
    g->rng.SetScript(&again);
    SetAttackValues(*g, 1);
    g->rng.SetScript(nullptr);
    EXPECT_EQ(+town(*g, 22).AttackPriority, 15);
}

TEST_F(TownRules, PrussianRulesK2AndK3RateExistingTownsOnly) {
    GiveMemory(*g, 2);
    SetRuleFlag(*g->history, 2, 1, 2, 2, true);
    SetRuleFlag(*g->history, 2, 1, 2, 3, true);
    SetPlanWeight(*g->history, 2, 1, 2, Weight::Attack, 5);
    town(*g, 30).Owner = 1;
    town(*g, 31).Owner = 1;
    town(*g, 31).Exists = 0;
    town(*g, 32).Exists = 0;
    for (int t = 1; t <= kTowns; ++t) town(*g, t).BeyondElbe = 1;   // k9 clear drops nothing
    Facts(2);
    town(*g, 32).SpottedEnemyNear = 70;
    SetAttackValues(*g, 2);
    // Town 30 (French, no enemy near): 2 x 5.
    EXPECT_EQ(+town(*g, 30).AttackPriority, 10);
    EXPECT_EQ(+town(*g, 31).AttackPriority, 0);
    EXPECT_EQ(+town(*g, 32).AttackPriority, 0);
}

TEST_F(TownRules, ReinforceScalingByTheTallies) {
    struct Case {
        int fs, ps, fv, pv;
        int expected;
    };
    // A Prussian town endangered by 40 spotted: 4 + weight 6 + value 3 + 0
    // and two draws of Random(d) scripted 0: 13 before scaling.
    const Case cases[] = {{2, 2, 3, 3, 13}, {2, 3, 0, 0, 13 * 3 / 4}, {1, 5, 1, 5, 13 * 3 / 7},
                          {4, 9, 3, 3, 13 * 3 / 5}};
    for (const Case& c : cases) {
        GiveMemory(*g, 1);
        SetPlanWeight(*g->history, 1, 1, 1, Weight::Reinforce, 6);
        for (int t = 1; t <= kTowns; ++t) town(*g, t).Owner = t == 5 ? 1 : 2;
        Facts(1);
        town(*g, 5).SpottedEnemyNear = 40;
        town(*g, 5).Endangered = 1;
        g->tail().DivisionsShattered[0] = static_cast<u16>(c.fs);
        g->tail().DivisionsShattered[1] = static_cast<u16>(c.ps);
        g->tail().BattleVictories[0] = static_cast<u16>(c.fv);
        g->tail().BattleVictories[1] = static_cast<u16>(c.pv);
        ScriptedDice dice{{0, 0}, {0, 0}};
        g->rng.SetScript(&dice);
        SetReinforceValues(*g, 1);
        g->rng.SetScript(nullptr);
        EXPECT_EQ(+town(*g, 5).ReinforcePriority, c.expected) << c.ps << " " << c.pv;
    }
}

TEST_F(TownRules, ArmyObjectiveIsTheStrongestTownItsFreeCorpsOutweigh) {
    GiveMemory(*g, 1);
    PlaceArmy(*g, 1, 20, 10);
    for (int t = 1; t <= kTowns; ++t) town(*g, t).Exists = 0;
    PlaceTown(*g, 1, 20, 12, 2);
    PlaceTown(*g, 2, 22, 12, 2);
    PlaceTown(*g, 3, 24, 12, 2);
    corps(*g, 1).X = 21;
    corps(*g, 1).Y = 10;
    division(*g, 1).Strength = 50;
    Facts(1);
    town(*g, 1).SpottedEnemyNear = 20;
    town(*g, 1).AttackPriority = 8;
    town(*g, 2).SpottedEnemyNear = 40;
    town(*g, 2).ReinforcePriority = 3;
    town(*g, 3).SpottedEnemyNear = 60;   // stronger than the corps
    town(*g, 3).AttackPriority = 9;
    SelectArmyObjective(*g, 1);
    EXPECT_EQ(+army(*g, 1).AIObjective, 2);
}

}  // namespace
}  // namespace korvanne
