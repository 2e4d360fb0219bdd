// The whole "1806" campaign played without a window, its corps sent toward
// the enemy's centre and both sides' supply planned each day: divisions eat
// every night, and after every period no stock has wrapped or appeared from
// nowhere and every train record is sound.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "engine/filestore.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "operations/centre.h"
#include "operations/install.h"
#include "operations/slots.h"
#include "operations/supply.h"
#include "operations/supply_install.h"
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

void CheckedTrains(Game& g) {
    const long before = TotalStock(g);
    MoveSupplyTrains(g);
    EXPECT_LE(TotalStock(g), before) << "trains only lose on the way";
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

// Each active corps not yet ordered is sent toward the other army's centre.
void OrderCorpsOnce(Game& g, std::array<bool, kCorps + 1>& sent) {
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || sent[k] || c.Army < 1 || c.Army > kArmies) continue;
        int target = 0;
        for (int a = 1; a <= kArmies; ++a) {
            const TArmyRec& r = army(g, a);
            if (r.Side != 0 && r.Side != c.Side && r.Centre != 0) target = r.Centre;
        }
        if (target == 0) continue;
        const int m = FindFreeMessenger(g, c.Side);
        if (m == 0) continue;
        sent[k] = true;
        const TArmyRec& a = army(g, c.Army);
        TMessengerRec& r = messenger(g, m);
        r.Active = 1;
        r.Side = c.Side;
        r.Army = c.Army;
        r.Corps = static_cast<u8>(k);
        r.X = a.X;
        r.Y = a.Y;
        r.DestX = town(g, target).X;
        r.DestY = town(g, target).Y;
        r.Urgency = 5;
        r.Posture = 3;
    }
}

TEST(SupplyCampaign, Whole1806CampaignKeepsItsStocksSound) {
    const std::filesystem::path data = KORVANNE_DATA_DIR;
    ASSERT_TRUE(std::filesystem::exists(data / "1806.KSD")) << "no compiled 1806 scenario";
    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(data.string()));
    Game& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallPhaseDriver(g);
    InstallOperationsRules(g.hooks);
    InstallSupplyRules(g.hooks);
    g.hooks.ConsumeDivisionSupply = &CheckedConsume;
    g.hooks.ReplenishCorpsSupplies = &CheckedReplenish;
    g.hooks.MoveSupplyTrains = &CheckedTrains;
    g.hooks.CaptureTownStocks = &CheckedCapture;
    ASSERT_TRUE(RunStartUp(g, [](StartUpDialog& d) {
        d.ScenBtn2Click();
        d.SetSideBtn4Click();        // Solitaire Game : France
        d.SetFrenchFogBtn3Click();   // Full fog: supply reports go by courier
        d.SetPrussianFogBtn2Click();
        d.NextScenBtnClick();
    }));
    MainWindowCreated(g);
    g.vars.AutoSave = 0;
    MainWindowFirstShown(g);

    std::array<bool, kCorps + 1> sent{};
    std::vector<int> out(kDivisions + 1, -1);   // each division's OutOfSupply last Morning
    int days = 0, fedNights = 0, trainsFormed = 0;
    HeadlessPlay play;
    play.onNewDay = [&](Game& gm) {
        ++days;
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
        // Both sides plan their supply as the computer does.
        for (int s = kFrance; s <= kPrussia; ++s) {
            const long before = TotalStock(gm);
            PlanComputerSupply(gm, s);
            PlaceComputerHospitals(gm, s);
            EXPECT_EQ(TotalStock(gm), before) << "planning only moves stocks";
        }
        for (int i = 1; i <= kSupplyTrains; ++i) trainsFormed += supplyTrain(gm, i).Active;
        CheckStocksAndTrains(gm);
    };
    OrderCorpsOnce(g, sent);
    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
    EXPECT_TRUE(stop == HeadlessStop::GameOver || stop == HeadlessStop::EndDate)
        << HeadlessStopName(stop);
    EXPECT_GT(days, 10);
    EXPECT_GT(fedNights, 0);
    EXPECT_GT(trainsFormed, 0);
}

}  // namespace
}  // namespace korvanne
