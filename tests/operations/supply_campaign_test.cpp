// The whole "1806" campaign played without a window, its corps sent toward
// the enemy's centre and the computer side's supply planned each day: every
// day each army's daily train leaves and arrives, divisions eat every night,
// and after every period no stock has wrapped or appeared from nowhere and
// every train record is sound.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/filestore.h"
#include "engine/install.h"
#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "operations/centre.h"
#include "operations/install.h"
#include "operations/supply.h"
#include "operations/supply_install.h"
#include "tests/support/campaign_script.h"
#include "operations/supply_trains.h"

namespace korvanne {
namespace {

long TotalStock(const Game& g) {
    long sum = 0;
    for (int t = 1; t <= kTowns; ++t) sum += town(g, t).Supplies + town(g, t).Requisition;
    for (int c = 1; c <= kCorps; ++c) sum += corps(g, c).Supplies;
    for (int i = 1; i <= kSupplyTrains; ++i) sum += supplyTrain(g, i).Supplies;
    return sum;
}

void CheckStocksAndTrains(const Game& g) {
    for (int t = 1; t <= kTowns; ++t)
        EXPECT_LE(+town(g, t).Supplies, kStockCap) << "town " << t;
    for (int c = 1; c <= kCorps; ++c)
        EXPECT_LE(+corps(g, c).Supplies, kStockCap) << "corps " << c;
    for (int i = 1; i <= kSupplyTrains; ++i) {
        const TSupplyTrainRec& t = supplyTrain(g, i);
        if (!t.Active) continue;
        EXPECT_TRUE(InGrid(t.X, t.Y)) << "train " << i;
        EXPECT_LE(+t.DestKind, 2) << "train " << i;
        EXPECT_NE(+t.DestIndex, 0) << "train " << i;
    }
}

// The supply rules, each checked around its call.
void CheckedConsume(Game& g) {
    const long before = TotalStock(g);
    ConsumeDivisionSupply(g);
    EXPECT_LE(TotalStock(g), before) << "divisions only eat";
}

// Runs after every Movement Phase and in the night step: the end of a period.
void CheckedReplenish(Game& g) {
    const long before = TotalStock(g);
    ReplenishCorpsSupplies(g);
    EXPECT_EQ(TotalStock(g), before) << "replenishment only moves stocks";
    CheckStocksAndTrains(g);
}

// The test's front end also keeps what became of the trains it follows:
// the daily trains carry a tag of the test in their record checksum, which
// only the network synchronisation reads.
struct CampaignWatch : HeadlessFrontend {
    std::vector<i32> delivered;   // tags of trains that unloaded into a town
    std::vector<i32> dropped;     // tags of trains removed without unloading
};

void CheckedTrains(Game& g) {
    const long before = TotalStock(g);
    TSupplyTrainRec trains[kSupplyTrains + 1];
    u16 stocks[kTowns + 1];
    for (int i = 1; i <= kSupplyTrains; ++i) trains[i] = supplyTrain(g, i);
    for (int t = 1; t <= kTowns; ++t) stocks[t] = town(g, t).Supplies;
    MoveSupplyTrains(g);
    EXPECT_LE(TotalStock(g), before) << "trains only lose on the way";
    auto* watch = dynamic_cast<CampaignWatch*>(g.frontend);
    for (int i = 1; i <= kSupplyTrains && watch; ++i) {
        const TSupplyTrainRec& was = trains[i];
        if (!was.Active || supplyTrain(g, i).Active || was.Checksum <= 0) continue;
        // Bound for a town, or turned toward the army's centre in this call.
        bool unloaded = false;
        std::vector<int> into;
        if (was.DestKind != kToCorps && was.DestIndex != 0) into.push_back(was.DestIndex);
        if (was.Army >= 1 && was.Army <= kArmies && army(g, was.Army).Centre != 0)
            into.push_back(army(g, was.Army).Centre);
        for (int t : into)
            if (town(g, t).Supplies > stocks[t] || town(g, t).Supplies == kStockCap) unloaded = true;
        const i32 tag = was.Checksum;
        (unloaded ? watch->delivered : watch->dropped).push_back(tag);
    }
    // A train emptied by the corps and divisions it passed is removed the
    // next time its delay runs out.
    for (int i = 1; i <= kSupplyTrains; ++i) {
        const TSupplyTrainRec& t = supplyTrain(g, i);
        if (t.Active && t.Supplies == 0) {
            EXPECT_GT(+t.Delay, 0) << "empty train " << i;
        }
    }
}

bool CheckedCapture(Game& g, int t, int& k, int& s, int& r) {
    const long before = TotalStock(g);
    const bool taken = CaptureTownStocks(g, t, k, s, r);
    EXPECT_EQ(TotalStock(g), before) << "foraging only moves stocks";
    return taken;
}

using testing::OrderCorpsOnce;

TEST(SupplyCampaign, Whole1806CampaignKeepsItsStocksSound) {
    const std::filesystem::path data = KORVANNE_DATA_DIR;
    ASSERT_TRUE(std::filesystem::exists(data / "1806.KSD")) << "no compiled 1806 scenario";
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(data.string()));
    HeadlessGame& g = *game;
    CampaignWatch watch;
    watch.recordDisplay = false;
    g.frontend = &watch;
    InstallPhaseDriver(g);
    InstallEngineRules(g.hooks);
    InstallOperationsRules(g.hooks);
    InstallSupplyRules(g.hooks);
    g.hooks.ConsumeDivisionSupply = &CheckedConsume;
    g.hooks.ReplenishCorpsSupplies = &CheckedReplenish;
    g.hooks.MoveSupplyTrains = &CheckedTrains;
    g.hooks.CaptureTownStocks = &CheckedCapture;
    // Full fog for France: supply reports go by courier.
    ASSERT_TRUE(testing::SetUp1806FranceUnderFullFog(g));
    // The computer plays both sides: each plans its own supply.
    side(g, kFrance).Human = 0;
    side(g, kPrussia).Human = 0;
    testing::OpenMainWindow(g);

    // The daily trains by their tag: army, the day they left, whether their
    // army had a centre to send them to.
    struct Daily {
        int army, day;
        bool bound;
    };
    std::map<i32, Daily> daily;
    i32 nextTag = 1;
    int days = 0;
    // Tags the trains that left the base points since the last Morning.
    auto followDailyTrains = [&](Game& gm) {
        int left[kArmies + 1] = {};
        for (int i = 1; i <= kSupplyTrains; ++i) {
            TSupplyTrainRec& t = supplyTrain(gm, i);
            if (!t.Active || t.Checksum != 0) continue;
            const int a = t.Army;
            ASSERT_TRUE(a >= 1 && a <= kArmies) << "train " << i;
            const TArmyRec& r = army(gm, a);
            const int full = r.Side == kFrance ? 70 : 100;
            EXPECT_EQ(+t.X, +r.BaseX) << "a new train leaves the base point";
            EXPECT_EQ(+t.Y, +r.BaseY) << "a new train leaves the base point";
            EXPECT_EQ(+t.DestKind, kToCentre);
            EXPECT_LE(+t.Supplies, full);
            daily[nextTag] = {a, days, t.DestIndex != 0};
            t.Checksum = nextTag++;
            ++left[a];
        }
        for (int a = 1; a <= kArmies; ++a) {
            if (!army(gm, a).Active) continue;
            EXPECT_EQ(left[a], 1) << "army " << a << " day " << days;
        }
    };
    followDailyTrains(g);

    std::array<bool, kCorps + 1> sent{};
    std::vector<int> out(kDivisions + 1, -1);   // each division's OutOfSupply last Morning
    int fedNights = 0, trainsFormed = 0;
    HeadlessPlay play;
    play.onNewDay = [&](Game& gm) {
        ++days;
        followDailyTrains(gm);
        // Every night each division ate, or counts one more night without
        // (from 0 again when a captured train fed it during the day).
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& v = division(gm, d);
            const int now = v.Active ? v.OutOfSupply : -1;
            if (now >= 0 && out[d] >= 0) {
                EXPECT_TRUE(now == 0 || now == 1 || now == out[d] + 1)
                    << "division " << d << " day " << days << ": " << out[d] << " then " << now;
            }
            if (now == 0) ++fedNights;
            out[d] = now;
        }
        OrderCorpsOnce(gm, sent);
        // Each side plans its supply; those trains carry no tag.
        for (int s = kFrance; s <= kPrussia; ++s) {
            const long before = TotalStock(gm);
            PlanComputerSupply(gm, s);
            PlaceComputerHospitals(gm, s);
            EXPECT_EQ(TotalStock(gm), before) << "planning only moves stocks";
        }
        for (int i = 1; i <= kSupplyTrains; ++i) {
            TSupplyTrainRec& t = supplyTrain(gm, i);
            if (t.Active && t.Checksum == 0) {
                t.Checksum = -1;
                ++trainsFormed;
            }
        }
        CheckStocksAndTrains(gm);
    };
    OrderCorpsOnce(g, sent);
    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
    EXPECT_TRUE(stop == HeadlessStop::GameOver || stop == HeadlessStop::EndDate)
        << HeadlessStopName(stop);
    EXPECT_GT(days, 10);
    EXPECT_GT(fedNights, 0);
    EXPECT_GT(trainsFormed, 0);

    // Every daily train sent to a centre arrived there, was taken by the
    // enemy on the way, or is still on the road; only a train without a
    // centre to go to is dropped.
    std::map<i32, int> outcome;   // 1 delivered, 2 dropped
    for (i32 tag : watch.delivered) outcome[tag] = 1;
    for (i32 tag : watch.dropped) outcome[tag] = 2;
    int arrived[kArmies + 1] = {};
    for (const auto& [tag, d] : daily) {
        const auto it = outcome.find(tag);
        if (it == outcome.end()) {
            bool active = false;
            for (int i = 1; i <= kSupplyTrains; ++i)
                active = active || (supplyTrain(g, i).Active && supplyTrain(g, i).Checksum == tag);
            if (active) {
                EXPECT_GE(d.day, days - 6) << "army " << d.army << "'s train of day " << d.day;
            }
            continue;
        }
        if (it->second == 1) ++arrived[d.army];
        if (it->second == 2 && d.bound)
            ADD_FAILURE() << "army " << d.army << "'s train of day " << d.day << " was dropped";
    }
    for (int a = 1; a <= kArmies; ++a) EXPECT_GE(arrived[a], days / 2) << "army " << a;
}

}  // namespace
}  // namespace korvanne
