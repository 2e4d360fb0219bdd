/*
 * Checks that plan rows written as text compile into the history block and that the shipped rows
 * and built files are complete. Small inline sources go through CompileHistorySource, and the
 * results are read back through the same accessors for flags, limits, weights and scores. The
 * shipped .plans files then take the same path from disk. The built .his files are only measured
 * for size, not compiled or compared with their sources.
 */
#include <fstream>
#include <sstream>

#include "ai/history.h"
#include "ai/history_source.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

TEST(HistorySource, RowsGoWhereTheyBelong) {
    auto h = std::make_unique<THistoryBuffer>();
    std::string error;
    ASSERT_TRUE(CompileHistorySource(
        "# a comment\n"
        "france plan 2 stage 3 flags 0 16 limit 4 attack 20 reinforce 8 hold 1 strike 2 score -5\n"
        "\n"
        "prussia plan 3 stage 1 flags 12 attack 30  # trailing comment\n",
        *h, error))
        << error;
    // The arguments run side, plan, stage, rule, with France as side 1 and Prussia as side 2. The
    // row "france plan 2 stage 3 flags 0 16" is therefore read at (1, 2, 3): rules 0 and 16 are
    // set, and 5, which it doesn't list, stays clear.
    EXPECT_TRUE(RuleFlag(*h, 1, 2, 3, 0));
    EXPECT_TRUE(RuleFlag(*h, 1, 2, 3, 16));
    EXPECT_FALSE(RuleFlag(*h, 1, 2, 3, 5));
    EXPECT_EQ(ShatterLimit(*h, 1, 2, 3), 4);
    EXPECT_EQ(PlanWeight(*h, 1, 2, 3, Weight::Attack), 20);
    EXPECT_EQ(PlanWeight(*h, 1, 2, 3, Weight::Reinforce), 8);
    EXPECT_EQ(PlanWeight(*h, 1, 2, 3, Weight::Hold), 1);
    EXPECT_EQ(PlanWeight(*h, 1, 2, 3, Weight::Strike), 2);
    EXPECT_EQ(StageScore(*h, 1, 2, 3), -5);
    EXPECT_TRUE(RuleFlag(*h, 2, 3, 1, 12));
    EXPECT_EQ(PlanWeight(*h, 2, 3, 1, Weight::Attack), 30);
    // Compiling rows must leave the game's own state alone: the plan's current stage, the slot
    // number and the recorded turns stay 0.
    EXPECT_EQ(PlanStage(*h, 2, 3), 0);
    EXPECT_EQ(+h->CurrentSlot, 0);
    EXPECT_EQ(+h->Slots[0].TurnsRecorded, 0);
}

TEST(HistorySource, FaultsNameTheirLine) {
    // Each row holds one fault. Several sit just past a limit: plan 4 of 3, Prussia's flag 13
    // after 12, France's flag 17 after 16, attack 31 after 30.
    const char* bad[] = {
        "austria plan 1 stage 1\n",
        "france plan 4 stage 1\n",
        "france plan 1 stage 0\n",
        "france stage 1 plan 1\n",
        "prussia plan 1 stage 1 flags 13\n",
        "france plan 1 stage 1 flags 17\n",
        "france plan 1 stage 1 attack 31\n",
        "france plan 1 stage 1 attack\n",
        "france plan 1 stage 1 attack x\n",
        "france plan 1 stage 1 limit 19\n",
        "france plan 1 stage 1 speed 3\n",
    };
    for (const char* text : bad) {
        auto h = std::make_unique<THistoryBuffer>();
        std::string error;
        EXPECT_FALSE(CompileHistorySource(std::string("\n") + text, *h, error)) << text;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

// The shipped rows: every stage of every plan of both sides is filled, with
// weights in range; in "Jena" the rules its learning forces already stand
// at their forced values ("Scharn" starts Prussia on both banks of the Elbe
// and leaves the fall-back to learning, keeping only k5 as forced).
TEST(HistorySource, ShippedRowsAreCompleteAndKeepTheForcedRules) {
    struct Scenario {
        const char* name;
        int kind;
    };
    // The kind selects the extra rule checks below; "1806" gets only the general ones.
    const Scenario scenarios[] = {{"Jena", 1}, {"1806", 2}, {"Scharn", 3}};
    for (const Scenario& sc : scenarios) {
        std::ifstream in(std::string(KORVANNE_SOURCE_DIR) + "/scenarios/history/" + sc.name + ".plans");
        ASSERT_TRUE(in) << sc.name;
        std::stringstream text;
        text << in.rdbuf();
        auto h = std::make_unique<THistoryBuffer>();
        std::string error;
        ASSERT_TRUE(CompileHistorySource(text.str(), *h, error)) << sc.name << ": " << error;
        for (int s : {1, 2})
            for (int p = 1; p <= 3; ++p)
                for (int l = 1; l <= 3; ++l) {
                    EXPECT_GT(PlanWeight(*h, s, p, l, Weight::Attack), 0) << sc.name << s << p << l;
                    EXPECT_GT(ShatterLimit(*h, s, p, l), 0) << sc.name << s << p << l;
                    if (sc.kind == 1) {
                        // Each condition reads as "if this side, then": for France (s = 1) the
                        // first half is already true and the rule isn't tested.
                        for (int k : {3, 4, 7, 9}) EXPECT_TRUE(s != 2 || RuleFlag(*h, s, p, l, k));
                        for (int k : {5, 6}) EXPECT_TRUE(s != 2 || !RuleFlag(*h, s, p, l, k));
                        for (int k : {4, 10}) EXPECT_TRUE(s != 1 || !RuleFlag(*h, s, p, l, k));
                    }
                    if (sc.kind == 3 && s == 2) {
                        EXPECT_TRUE(RuleFlag(*h, s, p, l, 5));
                    }
                    if (s == 1) {
                        EXPECT_EQ(PlanWeight(*h, s, p, l, Weight::Hold), 0) << "France holds nothing";
                    }
                }
    }
}

TEST(HistorySource, ShippedFilesAreBuilt) {
    for (const char* name : {"JenaF.his", "JenaC.his", "1806F.his", "1806C.his", "ScharnF.his", "ScharnC.his"}) {
        // Opening at the end makes tellg give the file's size.
        std::ifstream in(std::string(KORVANNE_DATA_DIR) + "/" + name, std::ios::binary | std::ios::ate);
        ASSERT_TRUE(in) << name;
        EXPECT_EQ(static_cast<std::size_t>(in.tellg()), kHistoryBytes) << name;
    }
}

}  // namespace
}  // namespace korvanne
