// "Free Deployment" holds: corps placed in the Deployment Phase, and given
// no order, stand on their new hexes through the first day and its Night,
// each headquarters and division with that hex as its objective, in a
// solitaire game and on both machines of a network game.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/headless_play.h"
#include "engine/hex.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "engine/stacks.h"
#include "net/loopback_session.h"
#include "net/net_runner.h"
#include "operations/common.h"
#include "operations/map_orders.h"
#include "rules/install_all.h"
#include "tests/net/net_fixture.h"
#include "tests/support/campaign_runner.h"
#include "tests/support/campaign_script.h"

namespace korvanne::net {
namespace {

struct PlacedCorps {
    int corps = 0, x = 0, y = 0;
    int fromX = 0, fromY = 0;
};

bool EnemyWithin(const Game& g, int x, int y, int s, int range) {
    for (int d = 1; d <= kDivisions; ++d) {
        const TDivisionRec& r = division(g, d);
        if (r.Active && r.Side != 0 && r.Side != s && HexDistance(x, y, r.X, r.Y) <= range) return true;
    }
    return false;
}

// The first empty hex of the side, two or three hexes from (x, y), inside
// the play rectangle and far from the enemy, where the corps fits.
bool TargetHex(const Game& g, int k, int s, int& tx, int& ty) {
    const TCorpsRec& c = corps(g, k);
    for (int x = 1; x <= kMapCols; ++x)
        for (int y = 1; y <= kMapRows; ++y) {
            const int n = HexDistance(c.X, c.Y, x, y);
            if (n < 2 || n > 3 || !ops::InPlayRectangle(g, x, y)) continue;
            const TMapCell& m = cell(g, x, y);
            if (m.Control != s || m.StackCount != 0 || EnemyWithin(g, x, y, s, 6)) continue;
            if (StackAfterPlacing(g, k, x, y) > kStackLimit) continue;
            tx = x;
            ty = y;
            return true;
        }
    return false;
}

// Places every corps of the side played here, as the map does it: the corps
// selected, "Deployment" armed, a click on the hex.
std::vector<PlacedCorps> PlaceEveryCorps(Game& g) {
    std::vector<PlacedCorps> placed;
    const int s = g.vars.LocalSide;
    EXPECT_TRUE(DeploymentOpen(g));
    for (int k = 1; k <= kCorps; ++k) {
        const TCorpsRec& c = corps(g, k);
        if (!c.Active || c.Side != s || !InGrid(c.X, c.Y)) continue;
        PlacedCorps p;
        p.corps = k;
        p.fromX = c.X;
        p.fromY = c.Y;
        if (!TargetHex(g, k, s, p.x, p.y)) continue;
        g.vars.ArmySelected = 0;
        g.vars.CorpsSelected = 1;
        g.vars.DivisionSelected = 0;
        g.vars.SelectedCorps = static_cast<u16>(k);
        MapOrders o;
        o.DeployPlacing = true;
        const MapClickResult r = LeftClickOnHex(g, o, true, p.x, p.y);
        EXPECT_TRUE(r.paneChanged) << "corps " << k;
        EXPECT_EQ(o.PaneMode, BottomPanelMode::Corps) << "corps " << k;
        placed.push_back(p);
    }
    // Most of the side, and corps that stood with divisions apart.
    EXPECT_GE(placed.size(), 4u);
    return placed;
}

std::vector<int> FatigueOf(const Game& g) {
    std::vector<int> f(kDivisions + 1);
    for (int d = 1; d <= kDivisions; ++d) f[static_cast<std::size_t>(d)] = division(g, d).Fatigue;
    return f;
}

// Every placed headquarters and division on its hex, its objective the hex
// (and where the side sees its units through reports, reported there too);
// no division of those corps grew more tired: none marched.
void ExpectStillPlaced(const Game& g, const std::vector<PlacedCorps>& placed, const std::vector<int>& fatigue,
                       const std::string& where) {
    SCOPED_TRACE(where);
    for (const PlacedCorps& p : placed) {
        const TCorpsRec& c = corps(g, p.corps);
        SCOPED_TRACE("corps " + std::to_string(p.corps) + " placed from " + std::to_string(p.fromX) + "," +
                     std::to_string(p.fromY) + " onto " + std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(+c.X, p.x);
        EXPECT_EQ(+c.Y, p.y);
        EXPECT_EQ(+c.DestX[0], p.x);
        EXPECT_EQ(+c.DestY[0], p.y);
        EXPECT_EQ(+c.ReportedX, p.x);
        EXPECT_EQ(+c.ReportedY, p.y);
        int divisions = 0;
        for (int d = 1; d <= kDivisions; ++d) {
            const TDivisionRec& r = division(g, d);
            if (!r.Active || r.Corps != p.corps) continue;
            ++divisions;
            EXPECT_EQ(+r.X, p.x) << "division " << d;
            EXPECT_EQ(+r.Y, p.y) << "division " << d;
            EXPECT_EQ(+r.ObjectiveX, p.x) << "division " << d;
            EXPECT_EQ(+r.ObjectiveY, p.y) << "division " << d;
            EXPECT_EQ(+r.ReportedX, p.x) << "division " << d;
            EXPECT_EQ(+r.ReportedY, p.y) << "division " << d;
            EXPECT_LE(+r.Fatigue, fatigue[static_cast<std::size_t>(d)]) << "division " << d;
        }
        EXPECT_GT(divisions, 0);
    }
}

TEST(Deployment, PlacedCorpsStayThroughTheFirstDayOfASolitaireGame) {
    for (const int fog : {kFogEnemy, kFogFull}) {
        SCOPED_TRACE("fog " + std::to_string(fog));
        const auto own = korvanne::testing::TestWorkSubDir("net", "solitaire-" + std::to_string(fog));
        auto game = MakeHeadlessGame(std::make_unique<LayeredFileStore>(testing::DataDir(), own.string()));
        HeadlessGame& g = *game;
        g.ownedFrontend->recordDisplay = false;
        InstallAllRules(g);
        ASSERT_TRUE(RunStartUp(g, [fog](StartUpDialog& d) {
            d.ScenBtn2Click();
            d.BoxEnabled[kDeployBox] = true;
            d.ClickOptionBox(kDeployBox, true);
            d.SetSideBtn4Click();   // Solitaire Game : France
            if (fog == kFogFull) d.SetFrenchFogBtn3Click(); else d.SetFrenchFogBtn2Click();
            d.SetPrussianFogBtn2Click();
            d.NextScenBtnClick();
        }));
        korvanne::testing::OpenMainWindow(g);
        ASSERT_TRUE(DeploymentOpen(g));
        const std::vector<PlacedCorps> placed = PlaceEveryCorps(g);
        const std::vector<int> fatigue = FatigueOf(g);
        const int day = g.header().Day;
        HeadlessPlay play;
        play.days = 1;
        ASSERT_EQ(PlayHeadless(g, *g.ownedScheduler, play), HeadlessStop::DaysPlayed);
        // The Night is behind: the next Morning has come.
        ASSERT_EQ(g.header().Day, day + 1);
        ASSERT_EQ(g.header().Period, kMorning);
        ExpectStillPlaced(g, placed, fatigue, "solitaire");
    }
}

TEST(Deployment, PlacedCorpsStayThroughTheFirstDayOnHostAndGuest) {
    LoopbackLink link;
    testing::Machine host, guest;
    testing::MachineOptions options;
    options.freeDeployment = true;
    options.computerOrders = false;
    testing::SetUpMachine(host, link.A(), true, 2, &testing::HostSession, "", options);
    ASSERT_TRUE(host.ready);
    testing::SetUpMachine(guest, link.B(), false, 2, &testing::JoinFirstSession, "", options);
    ASSERT_TRUE(guest.ready);

    const int day = host.g().header().Day;
    std::vector<PlacedCorps> french, prussian;
    std::vector<int> fatigue;
    bool nightOver = false;
    const PairStop stop = PlayLoopbackPair(
        link, {host.game.get(), &host.sched(), host.net.get()}, {guest.game.get(), &guest.sched(), guest.net.get()},
        20000000, [&] {
            // Each side places in its own Deployment Phase, before its End
            // Orders; France first, on the host.
            if (french.empty() && DeploymentOpen(host.g())) {
                french = PlaceEveryCorps(host.g());
                if (french.empty()) return false;
            }
            if (prussian.empty() && DeploymentOpen(guest.g())) {
                prussian = PlaceEveryCorps(guest.g());
                if (prussian.empty()) return false;
                fatigue = FatigueOf(guest.g());
            }
            // France's Orders Phase of the second day on the host, every
            // message of the Night delivered.
            if (host.g().header().Day == day + 1 && host.g().vars.Phase == kPhaseOrders && link.Pending() == 0) {
                nightOver = true;
                return false;
            }
            return true;
        });
    ASSERT_EQ(stop, PairStop::Stopped);
    ASSERT_TRUE(nightOver);
    ASSERT_FALSE(french.empty());
    ASSERT_FALSE(prussian.empty());
    EXPECT_EQ(host.net->Refused() + guest.net->Refused(), 0);
    for (testing::Machine* m : {&host, &guest}) {
        const std::string who = m == &host ? "host" : "guest";
        ExpectStillPlaced(m->g(), french, fatigue, who + ", France");
        ExpectStillPlaced(m->g(), prussian, fatigue, who + ", Prussia");
    }
}

}  // namespace
}  // namespace korvanne::net
