/*
 * Moves a computer-run side's plan through its stages and adjusts the learned row of a stage by
 * how the victory points compare with the score stored for it. ChooseAIStage picks the stage and
 * has LearnPostureWeights judge the old one before the new one is stored; LearnFromGame does the
 * same for the stage in which a game ends. All of it works on the memory in Game::history and does
 * nothing without one. Bad results lower the rule counters and flip the flags whose counters stand
 * lowest, while good results raise counters and so put those flips off.
 */
#include "ai/learning.h"

#include <cstdlib>

#include "ai/history.h"

namespace korvanne {

namespace {

// Yes lets a sweep flip the flag when its counter's turn comes. The forced kinds write their value
// on each sweep, whatever the counter says. The two With kinds are turned into Yes or Never during
// the sweep, from the game's header.
enum class Learn { Yes, ForcedSet, ForcedClear, WithRussians, WithLEstocq, Never };

// Flag and counter are held apart because they differ in two of Prussia's rows: flag 12 is judged
// by counter 11, and flag 11 by counter 12. The order of rows matters too, since earlier rows use
// up the flips first.
struct SweepEntry {
    int flag;
    int counter;
    Learn kind[3];   // scenario kinds 1, 2, 3
};

// Prussia's sweep: the order of the rules, the counter each one is judged
// by, and what each scenario kind allows.
constexpr SweepEntry kPrussianSweep[] = {
    {0, 0, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {1, 1, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {2, 2, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {3, 3, {Learn::ForcedSet, Learn::Yes, Learn::Yes}},
    {4, 4, {Learn::ForcedSet, Learn::Yes, Learn::ForcedClear}},
    {5, 5, {Learn::ForcedClear, Learn::Yes, Learn::ForcedSet}},
    {6, 6, {Learn::ForcedClear, Learn::Yes, Learn::Yes}},
    {7, 7, {Learn::ForcedSet, Learn::Yes, Learn::Yes}},
    {8, 8, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {9, 9, {Learn::ForcedSet, Learn::Yes, Learn::ForcedClear}},
    {10, 10, {Learn::WithRussians, Learn::WithRussians, Learn::WithRussians}},
    {12, 11, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {11, 12, {Learn::Yes, Learn::Yes, Learn::Yes}},
};

// France's sweep; rule k6 is never learned.
constexpr SweepEntry kFrenchSweep[] = {
    {0, 0, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {1, 1, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {2, 2, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {3, 3, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {4, 4, {Learn::ForcedClear, Learn::Yes, Learn::Yes}},
    {10, 10, {Learn::ForcedClear, Learn::Yes, Learn::Yes}},
    {11, 11, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {7, 7, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {8, 8, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {13, 13, {Learn::WithRussians, Learn::WithRussians, Learn::WithRussians}},
    {9, 9, {Learn::WithLEstocq, Learn::WithLEstocq, Learn::WithLEstocq}},
    {14, 14, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {5, 5, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {12, 12, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {15, 15, {Learn::Yes, Learn::Yes, Learn::Yes}},
    {16, 16, {Learn::Yes, Learn::Yes, Learn::Yes}},
};

constexpr Weight kWeights[] = {Weight::Attack, Weight::Reinforce, Weight::Hold, Weight::Strike};

// The counters a bad stage lowers and that the sweep's bound is taken from:
// all of Prussia's, France's but counter 14.
bool LoweredCounter(int side, int k) { return side == kPrussia || k != 14; }

// A weight changed by a learning step: a change that would make it
// negative is not made, and a weight above 30 becomes 30.
int ChangedWeight(int w, int change) {
    // A weight of 3 changed by -5 stays 3 and does not drop to 0; 28 changed by 6 becomes 30.
    if (w + change >= 0) w += change;
    return w > kMaxWeight ? kMaxWeight : w;
}

// Each draw is 0..5, so the sum is 0..10 with 5 the likeliest; the amounts taken off it below are
// set against that range.
int Dice2(Game& g) {
    const int a = static_cast<int>(Random(g, 6));
    const int b = static_cast<int>(Random(g, 6));
    return a + b;
}

int ShatteredActiveCorps(const Game& g, int s) {
    int n = 0;
    for (int c = 1; c <= kCorps; ++c) {
        const TCorpsRec& r = corps(g, c);
        if (r.Active && r.Side == s && r.Stance == kStanceShattered) ++n;
    }
    return n;
}

bool FrenchTown(const Game& g, int t) { return town(g, t).Owner == kFrance; }

}  // namespace

void ChooseAIStage(Game& g, int s) {
    if (!g.history) return;
    const int p = CurrentPlan(g);
    if (p == 0) return;
    THistoryBuffer& h = *g.history;
    const int old = PlanStage(h, s, p);
    const int turn = g.header().AITurn;
    int next;
    if (g.header().ScenarioKind == 1) {
        // The later of the two stages wins. On turn 5 the time gives 2; with town 43 French and
        // town 31 not, the towns give 3, so the stage is 3.
        const int byTime = turn < 4 ? 1 : (turn < 7 ? 2 : 3);
        const int byTowns = !FrenchTown(g, 43) ? 1 : (FrenchTown(g, 31) ? 2 : 3);
        next = byTowns > byTime ? byTowns : byTime;
        // Only a rise teaches here. When town 43 is lost the stage can fall back, and it is then
        // stored without judging the old one. Stage 0 has no row to judge.
        if (old != 0 && next > old) LearnPostureWeights(g, s, p, old);
    } else {
        // Kinds 2 and 3, and any other kind a state may carry.
        const int byTime = turn < 7 ? 1 : (turn < 13 ? 2 : 3);
        const int byTowns = !FrenchTown(g, 54) ? 1 : (g.tail().ElbeDay != 0 ? 3 : 2);
        next = byTowns > byTime ? byTowns : byTime;
        // With a limit of 3, a fourth shattered corps sends the plan to stage 0 and the old stage
        // is not judged. On the next pass old is 0, so the limit is not tested and the turn and
        // towns choose the stage again.
        if (old != 0 && ShatterLimit(h, s, p, old) < ShatteredActiveCorps(g, s)) next = 0;
        if (next != 0 && old != 0 && next != old) LearnPostureWeights(g, s, p, old);
    }
    SetPlanStage(h, s, p, next);
}

void LearnPostureWeights(Game& g, int s, int plan, int stage) {
    if (!g.history || stage < 1 || stage > kPlanStages) return;
    if (s != kFrance && s != kPrussia) return;
    THistoryBuffer& h = *g.history;
    const int rules = RuleCount(s);
    const i32 vp = g.tail().VictoryPoints;
    const i32 score = StageScore(h, s, plan, stage);
    // France gains by high victory points and Prussia by low ones: 40 points against a score of
    // 100 is worse for France and better for Prussia.
    const bool worse = s == kFrance ? vp < score : vp > score;
    const bool better = s == kFrance ? vp > score : vp < score;
    const int kind = g.header().ScenarioKind;
    const int kindIndex = kind == 1 ? 0 : (kind == 3 ? 2 : 1);

    if (worse) {
        // One flip for each full 30 points of the gap: 95 points give 3. A gap under 30 gives 0,
        // and then only the stage score moves.
        int n = static_cast<int>(std::llabs(static_cast<long long>(vp) - score) / 30);
        if (n >= 1) {
            for (int k = 0; k < rules; ++k)
                if (LoweredCounter(s, k))
                    SetRuleCounter(h, s, plan, stage, k, RuleCounter(h, s, plan, stage, k) - 1);
            // Two dice for every weight, the same as after a good stage; what
            // is taken off them depends on how high the weight stands, so a
            // high weight mostly falls and a low one may rise again.
            for (Weight w : kWeights) {
                const int v = PlanWeight(h, s, plan, stage, w);
                const int q = v / 5;
                const int dice = Dice2(g);
                // Takes 10 off from weight 20 up, 6 for 15..19 and 2 below 15. With dice of 5, a
                // weight of 22 falls to 17 and one of 8 rises to 11.
                const int change = dice - (q >= 4 ? 10 : (q <= 2 ? 2 : 6));
                SetPlanWeight(h, s, plan, stage, w, ChangedWeight(v, change));
            }
            if (s == kFrance) {
                for (Weight w : kWeights) {
                    const int v = PlanWeight(h, s, plan, stage, w);
                    // France's weights may lose one more point, with a chance of n in 6; from n =
                    // 6 on, each weight above 0 loses it.
                    if (v != 0 && static_cast<int>(Random(g, 6)) < n)
                        SetPlanWeight(h, s, plan, stage, w, v - 1);
                }
            }
            // The sweeps start at the lowest counter and climb by one. If the lowest is -4, the
            // first sweep tries only the rules at -4 and the second those at -3, so the rules with
            // the worst record are tried first.
            i32 bound = kRuleCounterMax;
            for (int k = 0; k < rules; ++k)
                if (LoweredCounter(s, k)) {
                    const i32 c = RuleCounter(h, s, plan, stage, k);
                    if (c < bound) bound = c;
                }
            const SweepEntry* sweep = s == kFrance ? kFrenchSweep : kPrussianSweep;
            const int entries = s == kFrance ? static_cast<int>(std::size(kFrenchSweep))
                                             : static_cast<int>(std::size(kPrussianSweep));
            // At least one sweep is made, so the forced rules always take
            // their values; the counters are kept within -1000..1000, so the
            // sweeps end.
            do {
                for (int e = 0; e < entries; ++e) {
                    const SweepEntry& r = sweep[e];
                    Learn how = r.kind[kindIndex];
                    if (how == Learn::WithRussians)
                        how = g.header().RussianIntervention ? Learn::Yes : Learn::Never;
                    if (how == Learn::WithLEstocq)
                        how = g.header().LEstocqArrives ? Learn::Yes : Learn::Never;
                    if (how == Learn::ForcedSet) {
                        SetRuleFlag(h, s, plan, stage, r.flag, true);
                    } else if (how == Learn::ForcedClear) {
                        SetRuleFlag(h, s, plan, stage, r.flag, false);
                    } else if (how == Learn::Yes && n > 0 &&
                               RuleCounter(h, s, plan, stage, r.counter) == bound) {
                        // The roll succeeds in 21 cases of 36. A rule that fails keeps its counter
                        // and is passed over by the later sweeps, because bound only rises.
                        if (Dice2(g) + 2 >= 7) {
                            SetRuleFlag(h, s, plan, stage, r.flag,
                                        !RuleFlag(h, s, plan, stage, r.flag));
                            SetRuleCounter(h, s, plan, stage, r.counter, 0);
                            --n;
                        }
                    }
                }
                ++bound;
            } while (n > 0 && bound < 100);
        }
    } else if (better) {
        for (int k = 0; k < rules; ++k) {
            int rise = 1;
            if (s == kPrussia && k == 0) rise = 2;
            // Counter 14 is not lowered after a bad stage either, but counter 8 is, so for France
            // counter 8 moves only downwards until a flip resets it to 0.
            if (s == kFrance && (k == 8 || k == 14)) rise = 0;
            if (rise) SetRuleCounter(h, s, plan, stage, k, RuleCounter(h, s, plan, stage, k) + rise);
        }
        for (Weight w : kWeights) {
            const int v = PlanWeight(h, s, plan, stage, w);
            // Good stages pull the weights apart: with dice of 6, a weight of 18 rises to 20 and
            // one of 9 falls to 7.
            const int change = Dice2(g) - (v / 5 >= 3 ? 4 : 8);
            SetPlanWeight(h, s, plan, stage, w, ChangedWeight(v, change));
        }
    }
    // Done after the judging, which needs the old score, and for an equal result as well. A score
    // of 100 and 40 points give 70 as the next mark to beat.
    SetStageScore(h, s, plan, stage, (score + vp) / 2);
}

void LearnFromGame(Game& g) {
    if (!g.history) return;
    const int slot = CurrentHistorySlot(g);
    if (slot == 0) return;
    for (int s = kFrance; s <= kPrussia; ++s) {
        if (side(g, s).Human != 0) continue;
        const int plan = CurrentPlan(g);
        historySlot(*g.history, slot).Flag = 1;
        LearnPostureWeights(g, s, plan, PlanStage(*g.history, s, plan));
    }
    // Saved once, after both sides have learned, so that the file holds the changes of each
    // computer-run side.
    if (!IsNetworkGame(g)) SaveHistory(g);
}

}  // namespace korvanne
