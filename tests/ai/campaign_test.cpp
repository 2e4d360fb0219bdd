// Whole games of the computer opponent on a small campaign built in code.
// The orders its messengers carry are put into effect here by a stand-in
// for the march: every day each corps whose order reached it (the
// messenger is read at once) marches two hexes toward the order's hex with
// its divisions, and a town passes to the side that alone stands within a
// hex of it.  Enough to see the plans at work over many passes, the slots
// and the learning.
#include <fstream>
#include <sstream>

#include "ai/history_source.h"
#include "ai/learning.h"
#include "ai/planning.h"
#include "engine/hex.h"
#include "tests/ai/ai_fixtures.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

std::unique_ptr<THistoryBuffer> ShippedRows(const char* name) {
    std::ifstream in(std::string(KORVANNE_SOURCE_DIR) + "/scenarios/history/" + name + ".plans");
    std::stringstream text;
    text << in.rdbuf();
    auto h = std::make_unique<THistoryBuffer>();
    std::string error;
    EXPECT_TRUE(CompileHistorySource(text.str(), *h, error)) << error;
    return h;
}

std::unique_ptr<HeadlessGame> SmallCampaign(MemoryFileStore*& store) {
    auto files = std::make_unique<MemoryFileStore>();
    store = files.get();
    auto g = MakeFixtureGame();
    g->files = files.get();
    g->ownedFiles = std::move(files);
    g->header().ScenarioName.Set("1806");
    g->header().ScenarioKind = 2;
    side(*g, 1).Human = side(*g, 2).Human = 0;
    AllRoads(*g);
    // Towns in a grid, west French, east Prussian; the Elbe at column 30.
    int t = 1;
    for (int x = 4; x <= 40; x += 6)
        for (int y = 4; y <= 28; y += 8) {
            if (t > 30) break;
            TTownRec& r = PlaceTown(*g, t, x, y, x < 14 ? 1 : 2, 1 + t % 5);
            r.BeyondElbe = x > 30 ? 1 : 0;
            r.Supplies = 40;
            ++t;
        }
    PlaceTown(*g, 12, 40, 16, 2, 10).BeyondElbe = 1;   // Berlin
    PlaceTown(*g, 22, 28, 12, 2, 6);                   // Magdeburg
    PlaceTown(*g, 54, 22, 20, 2, 4);                   // Leipzig
    TArmyRec& fr = PlaceArmy(*g, 1, 4, 16);
    fr.BaseX = 1;
    fr.BaseY = 16;
    fr.Centre = 1;
    TArmyRec& pr = PlaceArmy(*g, 2, 38, 16);
    pr.BaseX = 43;
    pr.BaseY = 16;
    pr.Centre = 12;
    int d = 1;
    for (int c = 1; c <= 12; ++c) {
        const int s = c <= 6 ? 1 : 2;
        const int x = s == 1 ? 5 + (c % 2) : 36 - (c % 2);
        const int y = 5 + 4 * ((c - 1) % 6);
        TCorpsRec& r = PlaceCorps(*g, c, s, x, y);
        r.Supplies = 30;
        for (int k = 0; k < 2; ++k) PlaceDivision(*g, d++, c, s == 1 ? 12 : 10);
    }
    return g;
}

// The stand-in for a day of marching.
void MarchOneDay(Game& g) {
    for (int m = 1; m <= kMessengers; ++m) {
        TMessengerRec& msg = messenger(g, m);
        if (!msg.Active) continue;
        const int c = msg.Corps;
        if (c >= 1 && c <= kCorps) {
            TCorpsRec& r = corps(g, c);
            r.DestX[0] = msg.DestX;
            r.DestY[0] = msg.DestY;
        }
        std::memset(&msg, 0, sizeof msg);
    }
    for (int c = 1; c <= kCorps; ++c) {
        TCorpsRec& r = corps(g, c);
        if (!r.Active || r.DestX[0] == 0) continue;
        for (int step = 0; step < 2; ++step) {
            const int dir = HexDirection(r.X, r.Y, r.DestX[0], r.DestY[0]);
            if (dir == 0) break;
            int nx, ny;
            Neighbour(r.X, r.Y, dir, nx, ny);
            if (!InGrid(nx, ny)) break;
            r.X = static_cast<u16>(nx);
            r.Y = static_cast<u16>(ny);
        }
        for (int d = 1; d <= kDivisions; ++d)
            if (division(g, d).Active && division(g, d).Corps == c) {
                division(g, d).X = r.X;
                division(g, d).Y = r.Y;
            }
    }
    for (int t = 1; t <= kTowns; ++t) {
        TTownRec& tw = town(g, t);
        if (!tw.Exists) continue;
        bool sides[3] = {};
        for (int c = 1; c <= kCorps; ++c) {
            const TCorpsRec& r = corps(g, c);
            if (r.Active && HexDistance(r.X, r.Y, tw.X, tw.Y) <= 1) sides[r.Side] = true;
        }
        if (sides[1] != sides[2]) tw.Owner = sides[1] ? 1 : 2;
    }
    g.header().DayCount = static_cast<u16>(g.header().DayCount + 1);
}

int FrenchTowns(const Game& g) {
    int n = 0;
    for (int t = 1; t <= kTowns; ++t) n += town(g, t).Exists && town(g, t).Owner == 1;
    return n;
}

TEST(ComputerCampaign, FranceAdvancesAndTheMemoryFillsItsSlot) {
    MemoryFileStore* store;
    auto g = SmallCampaign(store);
    auto rows = ShippedRows("1806");
    store->Put("1806F.his", std::vector<u8>(reinterpret_cast<u8*>(rows.get()),
                                            reinterpret_cast<u8*>(rows.get()) + kHistoryBytes));
    ASSERT_NE(store->Get("1806F.his"), nullptr);
    store->Put("1806C.his", *store->Get("1806F.his"));
    LoadHistory(*g);
    BeginNewHistoryGame(*g);
    const int slot = g->history->CurrentSlot;
    const int before = FrenchTowns(*g);
    int orders = 0;
    for (int day = 1; day <= 23; ++day) {
        RunComputerOpponent(*g);
        for (int m = 1; m <= kMessengers; ++m) orders += messenger(*g, m).Active;
        for (int tick = 0; tick < 5; ++tick) MoveArmyHeadquarters(*g);
        MarchOneDay(*g);
        SaveHistory(*g);
    }
    EXPECT_EQ(+g->header().AITurn, 46);
    EXPECT_EQ(+historySlot(*g->history, slot).TurnsRecorded, 46);
    EXPECT_GT(orders, 100) << "both sides keep sending orders";
    EXPECT_GT(FrenchTowns(*g), before + 3) << "France takes towns";
    g->tail().VictoryPoints = 40;
    LearnFromGame(*g);
    EXPECT_EQ(+historySlot(*g->history, slot).Flag, 1);

    // The next game reads the first one's files: another slot, a past game
    // to match, learned rows; it plays differently and still runs.
    MemoryFileStore* store2;
    auto g2 = SmallCampaign(store2);
    ASSERT_NE(store->Get("1806F.his"), nullptr);
    store2->Put("1806F.his", *store->Get("1806F.his"));
    ASSERT_NE(store->Get("1806C.his"), nullptr);
    store2->Put("1806C.his", *store->Get("1806C.his"));
    LoadHistory(*g2);
    BeginNewHistoryGame(*g2);
    EXPECT_NE(+g2->history->CurrentSlot, slot);
    auto g3 = SmallCampaign(store2);   // the first game's start, for comparison
    g3->history = ShippedRows("1806");
    g3->history->CurrentSlot = 1;
    g3->rng = g2->rng;
    historySlot(*g3->history, 1).Plan = historySlot(*g2->history, g2->history->CurrentSlot).Plan;
    bool differs = false;
    for (int day = 1; day <= 23; ++day) {
        RunComputerOpponent(*g2);
        RunComputerOpponent(*g3);
        for (int m = 1; m <= kMessengers && !differs; ++m)
            differs = std::memcmp(&messenger(*g2, m), &messenger(*g3, m), sizeof(TMessengerRec)) != 0;
        MarchOneDay(*g2);
        MarchOneDay(*g3);
    }
    EXPECT_TRUE(differs) << "the memory changes the orders";
    EXPECT_EQ(+g2->header().AITurn, 46);
}

// Every learned field of one stage of a side's row of a plan.
std::vector<long long> StageFields(const THistoryBuffer& h, int s, int plan, int stage) {
    std::vector<long long> v;
    for (int k = 0; k < RuleCount(s); ++k) {
        v.push_back(RuleFlag(h, s, plan, stage, k));
        v.push_back(RuleCounter(h, s, plan, stage, k));
    }
    for (Weight w : {Weight::Attack, Weight::Reinforce, Weight::Hold, Weight::Strike})
        v.push_back(PlanWeight(h, s, plan, stage, w));
    v.push_back(ShatterLimit(h, s, plan, stage));
    v.push_back(StageScore(h, s, plan, stage));
    return v;
}

// Two games in one folder, the computer on both sides.  The first ends in
// stage 3 and is judged at its end; the second starts its rows at stage 0,
// so its first pass, at the opening score, sets its stage and judges
// nothing.  A game resumed in the middle keeps the stage it was saved in
// and learns when it leaves it.
TEST(ComputerCampaign, ANewGameStartsItsStagesAfreshAndAResumedOneKeepsItsOwn) {
    MemoryFileStore* store;
    auto g = SmallCampaign(store);
    auto rows = ShippedRows("1806");
    store->Put("1806C.his", std::vector<u8>(reinterpret_cast<u8*>(rows.get()),
                                            reinterpret_cast<u8*>(rows.get()) + kHistoryBytes));
    ASSERT_NE(store->Get("1806C.his"), nullptr);
    store->Put("1806F.his", *store->Get("1806C.his"));
    LoadHistoryForGame(*g);
    ASSERT_TRUE(g->history);
    const int plan = CurrentPlan(*g);
    for (int day = 1; day <= 8; ++day) {
        RunComputerOpponent(*g);
        MarchOneDay(*g);
    }
    for (int s = kFrance; s <= kPrussia; ++s) ASSERT_EQ(PlanStage(*g->history, s, plan), 3) << s;
    g->tail().VictoryPoints = 40;
    LearnFromGame(*g);

    const auto copyFiles = [&](MemoryFileStore& from, MemoryFileStore& to) {
        ASSERT_NE(from.Get("1806F.his"), nullptr);
        to.Put("1806F.his", *from.Get("1806F.his"));
        ASSERT_NE(from.Get("1806C.his"), nullptr);
        to.Put("1806C.his", *from.Get("1806C.his"));
    };
    MemoryFileStore* store2;
    auto g2 = SmallCampaign(store2);
    copyFiles(*store, *store2);
    LoadHistoryForGame(*g2);
    ASSERT_TRUE(g2->history);
    ASSERT_EQ(CurrentPlan(*g2), plan);
    const THistoryBuffer& h2 = *g2->history;
    std::vector<long long> before[3];
    for (int s = kFrance; s <= kPrussia; ++s) {
        EXPECT_EQ(PlanStage(h2, s, plan), 0) << s;
        before[s] = StageFields(h2, s, plan, 3);
    }
    g2->tail().VictoryPoints = -198;   // the opening score of "1806"
    RunComputerOpponent(*g2);
    for (int s = kFrance; s <= kPrussia; ++s) {
        EXPECT_EQ(StageFields(h2, s, plan, 3), before[s]) << "side " << s << ": stage 3 judged again";
        EXPECT_EQ(PlanStage(h2, s, plan), 1) << s;
    }
    SaveHistory(*g2);

    // The second game resumed from its save after a week.
    MemoryFileStore* store3;
    auto g3 = SmallCampaign(store3);
    copyFiles(*store2, *store3);
    g3->header().Day = 15;
    g3->header().AITurn = 14;
    g3->header().HistorySlot = g2->header().HistorySlot;
    LoadHistoryForGame(*g3);
    ASSERT_TRUE(g3->history);
    EXPECT_EQ(+g3->history->CurrentSlot, g2->history->CurrentSlot);
    const THistoryBuffer& h3 = *g3->history;
    i32 score[3] = {};
    for (int s = kFrance; s <= kPrussia; ++s) {
        EXPECT_EQ(PlanStage(h3, s, plan), 1) << s << ": the stored stage is kept";
        score[s] = StageScore(h3, s, plan, 1);
    }
    g3->tail().VictoryPoints = 300;
    RunComputerOpponent(*g3);
    for (int s = kFrance; s <= kPrussia; ++s) {
        EXPECT_EQ(PlanStage(h3, s, plan), 3) << s;
        EXPECT_EQ(StageScore(h3, s, plan, 1), (score[s] + 300) / 2) << s << ": stage 1 is judged";
    }
}

TEST(ComputerCampaign, SlotsNeverFillForGood) {
    MemoryFileStore* store;
    auto g = SmallCampaign(store);
    side(*g, 1).Human = 1;
    LoadHistory(*g);
    for (int game = 0; game < 20; ++game) {
        BeginNewHistoryGame(*g);
        const int s = g->history->CurrentSlot;
        ASSERT_GE(s, 1);
        ASSERT_LE(s, 16);
        historySlot(*g->history, s).TurnsRecorded = 120;   // a long game
        RecordHistoryTurn(*g);
    }
    EXPECT_EQ(LeastUsedHistorySlot(*g->history), 0) << "every slot is full";
    BeginNewHistoryGame(*g);
    const int s = g->history->CurrentSlot;
    EXPECT_GE(s, 1);
    EXPECT_EQ(+historySlot(*g->history, s).TurnsRecorded, 0) << "the oldest is taken again";
}

}  // namespace
}  // namespace korvanne
