// A long run of the supply rules on a small campaign of two computer-run
// armies: stocks only move, wear away or are eaten, never wrap or appear
// from nowhere, and every train record stays sound.
#include <gtest/gtest.h>

#include "engine/hex.h"
#include "operations/centre.h"
#include "operations/supply.h"
#include "operations/supply_trains.h"
#include "tests/operations/supply_test_support.h"

namespace korvanne {
namespace {

using testing::PutArmy;
using testing::PutCorps;
using testing::PutDivision;
using testing::PutTown;

// Adds up every place stock can lie, so a transfer between two of them leaves the sum unchanged.
// Train slots count whether active or not. A 16-bit stock that wrapped below zero would show as a
// jump in this wider sum.
long TotalStock(const Game& g) {
    long sum = 0;
    for (int t = 1; t <= kTowns; ++t) sum += town(g, t).Supplies + town(g, t).Requisition;
    for (int c = 1; c <= kCorps; ++c) sum += corps(g, c).Supplies;
    for (int i = 1; i <= kSupplyTrains; ++i) sum += supplyTrain(g, i).Supplies;
    return sum;
}

void CheckRecords(const Game& g, const char* after, int day) {
    for (int i = 1; i <= kSupplyTrains; ++i) {
        const TSupplyTrainRec& t = supplyTrain(g, i);
        if (!t.Active) {
            // A removed train must give up its Side too, because a slot with a Side left in it is
            // not free for a new train.
            ASSERT_EQ(+t.Side, 0) << after << " day " << day << " train " << i;
            continue;
        }
        ASSERT_TRUE(InGrid(t.X, t.Y)) << after << " day " << day << " train " << i;
        ASSERT_LE(+t.DestKind, 2) << after << " train " << i;
        ASSERT_GE(+t.DestIndex, 1) << after << " train " << i;
        // The upper bound depends on the kind: a corps number for kToCorps, otherwise a town
        // number.
        ASSERT_LE(+t.DestIndex, t.DestKind == kToCorps ? kCorps : kTowns) << after;
    }
    for (int t = 1; t <= kTowns; ++t) ASSERT_LE(+town(g, t).Supplies, kStockCap) << after;
    for (int c = 1; c <= kCorps; ++c) ASSERT_LE(+corps(g, c).Supplies, kStockCap) << after;
}

// France west, Prussia east, within a dozen columns of each other.
std::unique_ptr<HeadlessGame> MakeCampaign() {
    // Both armies start with a centre, towns 1 and 2, so their daily trains have a destination
    // from the first day.
    auto g = testing::MakeFixtureGame();
    for (int s = 1; s <= kSides; ++s) side(*g, s).Human = 0;
    g->vars.LocalSide = kFrance;
    PutArmy(*g, 1, kFrance, 12, 16, 8, 16, 1);
    PutArmy(*g, 2, kPrussia, 22, 16, 26, 16, 2);
    PutTown(*g, 1, kFrance, 12, 14, 300);
    PutTown(*g, 2, kPrussia, 22, 14, 300);
    for (int t = 3; t <= 14; ++t) {
        const int x = 10 + static_cast<int>(Random(*g, 15));
        const int y = 10 + static_cast<int>(Random(*g, 12));
        PutTown(*g, t, x < 17 ? kFrance : kPrussia, x, y, static_cast<int>(Random(*g, 120)))
            .Requisition = static_cast<u16>(Random(*g, 30));
        town(*g, t).SizeClass = static_cast<u8>(1 + Random(*g, 4));
    }
    int d = 1;
    for (int c = 1; c <= 8; ++c) {
        const int s = c <= 4 ? kFrance : kPrussia;
        // French corps 1 to 4 stand in columns 13 to 16 and Prussian corps 5 to 8 in columns 20
        // down to 17, so the two fronts touch.
        const int x = s == kFrance ? 12 + c : 21 - (c - 4);
        PutCorps(*g, c, s, x, 13 + c % 4, c).DivisionCount = 3;
        corps(*g, c).Supplies = static_cast<u16>(Random(*g, 20));
        // d runs on across the corps, giving corps 1 divisions 1 to 3 and corps 8 divisions 22 to
        // 24.
        for (int k = 0; k < 3; ++k, ++d)
            PutDivision(*g, d, s, x, 13 + c % 4, 4 + static_cast<int>(Random(*g, 24)), c)
                .Stragglers = static_cast<u16>(Random(*g, 6));
    }
    return g;
}

// Units wander a hex now and then; divisions march or stand.
void Wander(Game& g) {
    for (int c = 1; c <= kCorps; ++c) {
        TCorpsRec& k = corps(g, c);
        if (!k.Active || Random(g, 3) != 0) continue;
        int nx = 0, ny = 0;
        Neighbour(k.X, k.Y, 1 + static_cast<int>(Random(g, 6)), nx, ny);
        // A step out of this box is dropped, not redrawn, which keeps the corps on the grid and
        // near the towns and trains.
        if (nx < 8 || nx > 27 || ny < 8 || ny > 24) continue;
        k.X = static_cast<u16>(nx);
        k.Y = static_cast<u16>(ny);
        for (int i = 1; i <= kDivisions; ++i) {
            TDivisionRec& v = division(g, i);
            if (!v.Active || v.Corps != c) continue;
            // Divisions share their corps' hex, so they must follow every step it takes.
            v.X = k.X;
            v.Y = k.Y;
            // The older action is saved first; the other order would copy the newest value into
            // both fields.
            v.PrevAction2 = v.PrevAction;
            v.PrevAction = v.Action;
            v.Action = static_cast<u16>(Random(g, 2) == 0 ? 1 : 3);
        }
    }
}

TEST(SupplyInvariants, StocksNeverWrapAndAppearOnlyFromDailyTrains) {
    auto gp = MakeCampaign();
    HeadlessGame& g = *gp;
    for (int day = 1; day <= 40; ++day) {
        // The daily trains from the base points.
        long before = TotalStock(g);
        long created = 0;
        for (int a = 1; a <= kArmies; ++a) {
            const TArmyRec& ar = army(g, a);
            const int load = ar.Side == kFrance ? 70 : 100;
            // A load counts as created only when a slot was found; 0 means no train was formed.
            // This is the one place in the run where stock may grow, by at most 70 or 100 per
            // army.
            if (FormSupplyTrain(g, a, ar.Side, ar.BaseX, ar.BaseY, kToCentre, ar.Centre, load) != 0)
                created += load;
        }
        ASSERT_EQ(TotalStock(g), before + created);
        // Night plans for both sides in place of moving trains; the other periods run eight ticks
        // of wandering and train movement. Eating and replenishment then close every period.
        for (int period = kMorning; period <= kNight; ++period) {
            g.header().Period = static_cast<u8>(period);
            if (period == kNight) {
                for (int s = kFrance; s <= kPrussia; ++s) {
                    // The total is taken anew before each rule, so a failure points at the rule
                    // that caused it.
                    before = TotalStock(g);
                    PlanComputerSupply(g, s);
                    PlaceComputerHospitals(g, s);
                    ASSERT_EQ(TotalStock(g), before) << "planning moves stocks, day " << day;
                    CheckRecords(g, "planning", day);
                }
            } else {
                for (int tick = 0; tick < 8; ++tick) {
                    Wander(g);
                    before = TotalStock(g);
                    MoveSupplyTrains(g);
                    ASSERT_LE(TotalStock(g), before) << "trains only lose, day " << day;
                    CheckRecords(g, "trains", day);
                }
            }
            before = TotalStock(g);
            ConsumeDivisionSupply(g);
            ASSERT_LE(TotalStock(g), before) << "divisions only eat, day " << day;
            // Eating may have lowered the total, so it is measured again: replenishment must match
            // exactly, while eating need only not raise it.
            before = TotalStock(g);
            ReplenishCorpsSupplies(g);
            ASSERT_EQ(TotalStock(g), before) << "replenishment moves stocks, day " << day;
            CheckRecords(g, "supply phase", day);
        }
        // Now and then a town changes hands and the captor forages it.
        const int t = 3 + static_cast<int>(Random(g, 12));
        TTownRec& w = town(g, t);
        w.Owner = static_cast<u8>(w.Owner == kFrance ? kPrussia : kFrance);
        before = TotalStock(g);
        int k = 0, s = 0, r = 0;
        CaptureTownStocks(g, t, k, s, r);
        ASSERT_EQ(TotalStock(g), before) << "foraging moves stocks, day " << day;
    }
}

}  // namespace
}  // namespace korvanne
