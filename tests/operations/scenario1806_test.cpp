// A whole "1806" campaign in the headless runner, every corps sent once
// toward a fixed town by a small script: it runs to its end with no index
// out of range and no messenger or courier slot left behind.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/headless_play.h"
#include "engine/phase.h"
#include "engine/setup.h"
#include "operations/install.h"
#include "engine/slots.h"
#include "tests/support/campaign_script.h"

namespace korvanne {
namespace {

using testing::OrderCorpsOnce;

// What is in flight at a Morning: messengers no older than a corps or town
// order lives (35 ticks), corps reports and sightings each riding to army 1
// or 2, and none of the tables full.
struct InFlight {
    int reports = 0, sightings = 0;
};
InFlight CheckInFlight(const Game& g) {
    InFlight n;
    for (int m = 1; m <= kMessengers; ++m) {
        const TMessengerRec& r = messenger(g, m);
        if (r.Active) {
            EXPECT_LE(+r.Age, 35) << "messenger " << m << " on day " << g.header().DayCount;
        }
    }
    for (int i = 1; i <= kCorpsReports; ++i) {
        const TCorpsReportRec& r = corpsReport(g, i);
        if (r.Corps == 0) continue;
        ++n.reports;
        EXPECT_TRUE(r.Army == 1 || r.Army == 2) << "corps report " << i;
    }
    for (int i = 1; i <= kSightings; ++i) {
        const TSightingRec& r = sighting(g, i);
        if (r.Corps == 0 && r.Town == 0) continue;
        ++n.sightings;
        EXPECT_TRUE(r.Army == 1 || r.Army == 2) << "sighting " << i;
    }
    EXPECT_LT(n.reports, kCorpsReports) << "on day " << g.header().DayCount;
    EXPECT_LT(n.sightings, kSightings) << "on day " << g.header().DayCount;
    return n;
}

TEST(Campaign1806, RunsToItsEndWithOrdersByScript) {
    const std::string dir = KORVANNE_DATA_DIR;
    if (!std::filesystem::exists(dir + "/1806.KSD")) GTEST_SKIP() << "no compiled 1806 scenario in " << dir;

    auto game = MakeHeadlessGame(std::make_unique<DirectoryFileStore>(dir));
    HeadlessGame& g = *game;
    g.ownedFrontend->recordDisplay = false;
    InstallPhaseDriver(g);
    InstallOperationsRules(g.hooks);
    ASSERT_TRUE(testing::SetUp1806FranceUnderFullFog(g));
    testing::OpenMainWindow(g);

    std::array<bool, kCorps + 1> sent{};
    OrderCorpsOnce(g, sent);
    HeadlessPlay play;
    // France plays under Full fog: its corps report by courier, and every
    // Morning some of those reports and sightings are still on the road.
    int mornings = 0, reportsSeen = 0, sightingsSeen = 0;
    play.onNewDay = [&](Game& game) {
        const InFlight n = CheckInFlight(game);
        ++mornings;
        reportsSeen += n.reports;
        sightingsSeen += n.sightings;
        OrderCorpsOnce(game, sent);
    };
    const HeadlessStop stop = PlayHeadless(g, *g.ownedScheduler, play);
    EXPECT_NE(stop, HeadlessStop::Stalled);
    EXPECT_GT(g.header().DayCount, 10);
    EXPECT_GT(mornings, 10);
    EXPECT_GT(reportsSeen, 0);
    EXPECT_GT(sightingsSeen, 0);
    CheckInFlight(g);

    int ordered = 0;
    for (int k = 1; k <= kCorps; ++k) ordered += sent[k] ? 1 : 0;
    EXPECT_GT(ordered, 0);
    EXPECT_LT(FindFreeMessenger(g, kFrance), 100);
}

}  // namespace
}  // namespace korvanne
