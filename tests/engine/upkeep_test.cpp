// The day's upkeep and the arrival of reinforcements.
#include <cstring>

#include <gtest/gtest.h>

#include "engine/install.h"
#include "engine/upkeep.h"
#include "tests/support/fixtures.h"

namespace korvanne {
namespace {

using testing::ScriptedDice;

// The helpers here share their names with those of towns_test.cpp, and the unnamed namespace gives
// each file its own. They are not interchangeable: MakeTown below leaves the map cell alone, and
// PlaceDivision takes no corps.
std::vector<std::string> Messages(HeadlessGame& g) { return g.ownedFrontend->Lines("message: "); }

// The name is set because the recovery message quotes it. The army gets the number of the side, so
// a division of side 1 belongs to army 1. Corps is not written, and a test that needs one sets it
// itself.
TDivisionRec& PlaceDivision(Game& g, int d, int s, int x, int y) {
    TDivisionRec& r = division(g, d);
    r.Name.Set("Division " + std::to_string(d));
    r.Active = 1;
    r.Side = static_cast<u8>(s);
    r.Army = static_cast<u8>(s);
    r.X = static_cast<u16>(x);
    r.Y = static_cast<u16>(y);
    r.Strength = 50;
    return r;
}

TArmyRec& MakeArmy(Game& g, int a, int s, int baseX, int baseY) {
    TArmyRec& r = army(g, a);
    r.Active = 1;
    r.Side = static_cast<u8>(s);
    r.BaseX = static_cast<u16>(baseX);
    r.BaseY = static_cast<u16>(baseY);
    return r;
}

TTownRec& MakeTown(Game& g, int t, const char* name, int owner, int x, int y) {
    TTownRec& w = town(g, t);
    w.Name.Set(name);
    w.Exists = 1;
    w.Owner = static_cast<u8>(owner);
    w.X = static_cast<u16>(x);
    w.Y = static_cast<u16>(y);
    return w;
}

TEST(DailyUpkeep, OnlyPrussianDivisionsLoseTime) {
    auto g = testing::MakeFixtureGame();
    PlaceDivision(*g, 1, kFrance, 5, 5).MoveDelay = 2;
    PlaceDivision(*g, 2, kPrussia, 9, 9).MoveDelay = 2;
    // 255 is the most a byte can hold. One more would wrap to 0 and wipe out the delay, so the
    // addition has to stop there.
    PlaceDivision(*g, 3, kPrussia, 9, 9).MoveDelay = 255;
    division(*g, 4).Side = kPrussia;   // not in play
    ScriptedDice dice;
    g->rng.SetScript(&dice);
    DailyUpkeep(*g);
    EXPECT_EQ(+division(*g, 1).MoveDelay, 2);
    EXPECT_EQ(+division(*g, 2).MoveDelay, 3);
    EXPECT_EQ(+division(*g, 3).MoveDelay, 255) << "the delay stops at the top of its byte";
    EXPECT_EQ(+division(*g, 4).MoveDelay, 0);
}

TEST(DailyUpkeep, SuppliedDivisionsRestFromFatigue) {
    // A supplied division loses 2 points in contact and 4 out of contact: 3 - 2 = 1 and 10 - 4 =
    // 6. The field is unsigned, so 1 - 2 must be stopped at 0 or it would wrap to a huge number.
    // Being out of supply leaves fatigue unchanged.
    struct Case {
        const char* what;
        int fatigue, inContact, outOfSupply, expected;
    } cases[] = {
        {"in contact", 3, 1, 0, 1},
        {"out of contact", 3, 0, 0, 0},
        {"in contact, never below 0", 1, 1, 0, 0},
        {"out of contact, tired", 10, 0, 0, 6},
        {"out of supply", 3, 0, 2, 3},
    };
    for (const Case& c : cases) {
        auto g = testing::MakeFixtureGame();
        TDivisionRec& d = PlaceDivision(*g, 1, kFrance, 5, 5);
        d.Fatigue = static_cast<u16>(c.fatigue);
        d.InContact = static_cast<u8>(c.inContact);
        d.OutOfSupply = static_cast<u16>(c.outOfSupply);
        DailyUpkeep(*g);
        EXPECT_EQ(+division(*g, 1).Fatigue, c.expected) << c.what;
    }
}

TEST(DailyUpkeep, EachArmySendsItsTrainInTheFirstFreeSlots) {
    auto g = testing::MakeFixtureGame();
    MakeArmy(*g, 1, kFrance, 3, 4).Centre = 7;
    MakeArmy(*g, 2, kPrussia, 40, 30).Centre = 9;
    // A slot is free when it is inactive and also has no side, so slots 1 and 2 are both passed
    // over. The armies are served in order of number, which puts the French train in 3 and the
    // Prussian one in 4.
    supplyTrain(*g, 1).Active = 1;      // in use
    supplyTrain(*g, 2).Side = kFrance;  // still held by its side
    DailyUpkeep(*g);

    const TSupplyTrainRec& fr = supplyTrain(*g, 3);
    EXPECT_EQ(+fr.Active, 1);
    EXPECT_EQ(+fr.Side, kFrance);
    EXPECT_EQ(+fr.Army, 1);
    EXPECT_EQ(+fr.Kind, 1);
    EXPECT_EQ(+fr.Delay, 0);
    EXPECT_EQ(+fr.X, 3);
    EXPECT_EQ(+fr.Y, 4);
    EXPECT_EQ(+fr.DestKind, 0);
    EXPECT_EQ(+fr.DestIndex, 7);
    EXPECT_EQ(+fr.Supplies, 70);

    const TSupplyTrainRec& pr = supplyTrain(*g, 4);
    EXPECT_EQ(+pr.Active, 1);
    EXPECT_EQ(+pr.Side, kPrussia);
    EXPECT_EQ(+pr.Army, 2);
    EXPECT_EQ(+pr.X, 40);
    EXPECT_EQ(+pr.Y, 30);
    EXPECT_EQ(+pr.DestIndex, 9);
    EXPECT_EQ(+pr.Supplies, 100);
    EXPECT_EQ(+supplyTrain(*g, 5).Active, 0);
}

TEST(DailyUpkeep, NoTrainWhenEverySlotIsInUseOrTheArmyIsInactive) {
    auto g = testing::MakeFixtureGame();
    MakeArmy(*g, 1, kFrance, 3, 4);
    MakeArmy(*g, 2, kPrussia, 40, 30).Active = 0;
    for (int t = 1; t <= kSupplyTrains; ++t) {
        supplyTrain(*g, t).Active = 1;
        supplyTrain(*g, t).Supplies = 5;
    }
    // The state is copied first so that the whole table of trains can be compared byte for byte,
    // which catches a change in a field that no single check names.
    const TGameState before = g->state;
    DailyUpkeep(*g);
    EXPECT_EQ(std::memcmp(&before.SupplyTrains, &g->state.SupplyTrains, sizeof before.SupplyTrains), 0);

    // No side was given to this slot, so clearing Active is enough to free it. The Prussian army
    // is still inactive and does not compete for it.
    supplyTrain(*g, 60).Active = 0;
    DailyUpkeep(*g);
    EXPECT_EQ(+supplyTrain(*g, 60).Side, kFrance) << "the French army takes the free slot";
    EXPECT_EQ(+supplyTrain(*g, 60).Supplies, 70);
}

TEST(DailyUpkeep, HospitalGrowsToItsTownSize) {
    auto g = testing::MakeFixtureGame();
    TTownRec& w = MakeTown(*g, 5, "Erfurt", kFrance, 10, 10);
    w.SizeClass = 3;
    w.Hospital = 1;
    MakeTown(*g, 6, "Gera", kFrance, 12, 10).SizeClass = 3;   // no hospital: never opens
    TTownRec& gone = MakeTown(*g, 7, "Saalfeld", kFrance, 14, 10);
    gone.Exists = 0;
    gone.SizeClass = 3;
    gone.Hospital = 1;
    // Each upkeep adds one until the size class is reached: 1, 2, 3, then 3 again. Town 7 has room
    // to grow as well, but it does not exist and stays at 1.
    DailyUpkeep(*g);
    EXPECT_EQ(+town(*g, 5).Hospital, 2);
    DailyUpkeep(*g);
    EXPECT_EQ(+town(*g, 5).Hospital, 3);
    DailyUpkeep(*g);
    EXPECT_EQ(+town(*g, 5).Hospital, 3);
    EXPECT_EQ(+town(*g, 6).Hospital, 0);
    EXPECT_EQ(+town(*g, 7).Hospital, 1);
}

// A French division of corps 1 with wounded; its army's hospital at Erfurt
// and the corps' retreat point at Gera.
struct WoundedFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    ScriptedDice dice;
    // From the division at (10, 10) the hospital lies along x and the retreat town along y, so the
    // two distances are set independently. Both towns start with 20 supplies, which shows
    // afterwards which of them paid for the recovery.
    WoundedFixture(int hospitalDistance, int retreatDistance) {
        g->vars.LocalSide = kFrance;
        TArmyRec& a = MakeArmy(*g, 1, kFrance, 1, 1);
        a.Hospital = 5;
        a.Replacements = 10;
        TTownRec& h = MakeTown(*g, 5, "Erfurt", kFrance, 10 + hospitalDistance, 10);
        h.Hospital = 2;
        h.Supplies = 20;
        MakeTown(*g, 6, "Gera", kFrance, 10, 10 + retreatDistance).Supplies = 20;
        corps(*g, 1).RetreatTown = 6;
        TDivisionRec& d = PlaceDivision(*g, 1, kFrance, 10, 10);
        d.Corps = 1;
        d.Wounded = 4;
        d.Strength = 50;
        // The generator is given the address of the member, so a test can fill the script after
        // the fixture is built and the upkeep still reads it.
        g->rng.SetScript(&dice);
    }
};

// The second number of each pair is the throw. For reaching the hospital 1 is added to the sum of
// two throws, but for the recovery 1 is added to each, so throws of 3 and 4 count as 4 and 5.
TEST(DailyUpkeep, WoundedManReturnsFromTheHospital) {
    WoundedFixture f(5, 2);
    // Reaching the hospital 5 hexes away: 2 + 2 + 1 = 5; then 4 + 5 >= 9.
    f.dice = {{6, 2}, {6, 2}, {6, 3}, {6, 4}};
    DailyUpkeep(*f.g);
    EXPECT_TRUE(f.dice.Done());
    // One returning man changes four numbers: a wounded man less, a point of strength more, one
    // replacement used and one supply taken from the town that healed him.
    EXPECT_EQ(+division(*f.g, 1).Wounded, 3);
    EXPECT_EQ(+division(*f.g, 1).Strength, 51);
    EXPECT_EQ(+army(*f.g, 1).Replacements, 9);
    EXPECT_EQ(+town(*f.g, 5).Supplies, 19);
    EXPECT_EQ(+town(*f.g, 6).Supplies, 20);
    EXPECT_EQ(Messages(*f.g), std::vector<std::string>{"message: Division 1 at Erfurt recovering wounded."});
}

TEST(DailyUpkeep, HospitalEightHexesAwayIsStillTried) {
    WoundedFixture f(8, 2);
    // The farthest hospital that throws: 3 + 4 + 1 = 8 reaches it; 4 + 5 >= 9.
    f.dice = {{6, 3}, {6, 4}, {6, 3}, {6, 4}};
    DailyUpkeep(*f.g);
    EXPECT_TRUE(f.dice.Done());
    EXPECT_EQ(+division(*f.g, 1).Wounded, 3);
    EXPECT_EQ(Messages(*f.g), std::vector<std::string>{"message: Division 1 at Erfurt recovering wounded."});
}

TEST(DailyUpkeep, HospitalReachedButNoManReturnsEndsTheDay) {
    WoundedFixture f(5, 2);
    // Reached (5 >= 5) but 4 + 4 falls short of 9: the retreat point is not tried.
    f.dice = {{6, 2}, {6, 2}, {6, 3}, {6, 3}};
    DailyUpkeep(*f.g);
    // The four throws cover the two steps at the hospital, reaching it and recovering. A try at
    // Gera would have needed two more.
    EXPECT_TRUE(f.dice.Done());
    EXPECT_EQ(+division(*f.g, 1).Wounded, 4);
    EXPECT_TRUE(Messages(*f.g).empty());
}

TEST(DailyUpkeep, RetreatPointTakesOverFromAFarHospital) {
    // The hospital 9 hexes away is never reached and throws no dice; the
    // retreat point 2 hexes away: 4 + 4 - 2 >= 6.
    WoundedFixture f(9, 2);
    f.dice = {{6, 3}, {6, 3}};
    DailyUpkeep(*f.g);
    EXPECT_TRUE(f.dice.Done());
    EXPECT_EQ(+division(*f.g, 1).Wounded, 3);
    EXPECT_EQ(+town(*f.g, 6).Supplies, 19);
    EXPECT_EQ(+town(*f.g, 5).Supplies, 20);
    EXPECT_EQ(Messages(*f.g), std::vector<std::string>{"message: Division 1 at Gera recovering wounded."});
}

// Missing the hospital uses two throws and passes the division on to Gera, unlike reaching it and
// then failing to recover, which ends the day. Here 4 + 3 - 2 = 5 is one short of 6, so nobody
// returns.
TEST(DailyUpkeep, RetreatPointAfterAShortRollForTheHospital) {
    WoundedFixture f(5, 2);
    // 1 + 1 + 1 falls short of 5; then the retreat point: 4 + 3 - 2 < 6.
    f.dice = {{6, 1}, {6, 1}, {6, 3}, {6, 2}};
    DailyUpkeep(*f.g);
    EXPECT_TRUE(f.dice.Done());
    EXPECT_EQ(+division(*f.g, 1).Wounded, 4);
}

TEST(DailyUpkeep, NoRecoveryWithoutAUsableTown) {
    struct Case {
        const char* what;
        void (*change)(Game&);
    } cases[] = {
        {"line of communication broken", [](Game& g) { army(g, 1).LOCBroken = 1; }},
        {"army inactive", [](Game& g) { army(g, 1).Active = 0; }},
        {"retreat point beyond 4 hexes", [](Game& g) { town(g, 6).Y = 15; }},
        {"retreat point held by the enemy", [](Game& g) { town(g, 6).Owner = kPrussia; }},
        {"retreat point without supplies", [](Game& g) { town(g, 6).Supplies = 0; }},
        {"no replacements", [](Game& g) { army(g, 1).Replacements = 0; }},
        {"no corps", [](Game& g) { division(g, 1).Corps = 0; }},
    };
    for (const Case& c : cases) {
        // At 9 hexes the hospital is ruled out in each case, so Gera is the one chance left and a
        // single change is enough to stop the recovery. Moving Gera to y 15 puts it 5 hexes from
        // the division, one too many.
        WoundedFixture f(9, 2);
        c.change(*f.g);
        DailyUpkeep(*f.g);
        // The conditions are tested before anything is thrown, so a division that cannot recover
        // uses up no random numbers.
        EXPECT_TRUE(f.dice.asked.empty()) << c.what;
        EXPECT_EQ(+division(*f.g, 1).Wounded, 4) << c.what;
    }
}

TEST(DailyUpkeep, RecoveryMessageOnlyForTheLocalSideWithoutFullFog) {
    for (int local : {int(kFrance), int(kPrussia)}) {
        for (int fog : {1, 2, 3}) {
            WoundedFixture f(9, 2);
            f.g->vars.LocalSide = static_cast<u16>(local);
            side(*f.g, kFrance).FogLevel = static_cast<u16>(fog);
            side(*f.g, kPrussia).FogLevel = static_cast<u16>(fog);
            // Throws of 5 and 5 give 6 + 6 - 2 = 10 against the 6 needed, so the man returns in
            // all six runs and just the message varies. It appears in two of them, with France
            // local at fog 1 and 2.
            f.dice = {{6, 5}, {6, 5}};
            DailyUpkeep(*f.g);
            EXPECT_EQ(+division(*f.g, 1).Wounded, 3);
            const bool shown = local == kFrance && fog != 3;
            EXPECT_EQ(Messages(*f.g).size(), shown ? 1u : 0u) << "local " << local << " fog " << fog;
        }
    }
}

TEST(DailyUpkeep, RestDayBeginsAndEnds) {
    auto g = testing::MakeFixtureGame();
    g->vars.LocalSide = kFrance;
    leader(*g, 3).Name.Set("Lannes");
    leader(*g, 4).Name.Set("Hohenlohe");
    TCorpsRec& a = corps(*g, 1);
    a.Active = 1;
    a.Side = kFrance;
    a.Leader = 3;
    a.RestNextDay = 1;
    TCorpsRec& b = corps(*g, 2);
    b.Active = 1;
    b.Side = kPrussia;
    b.Leader = 4;
    // The Prussian corps goes to rest in the same way, but with France as the local side no
    // message tells of it.
    b.RestNextDay = 1;
    DailyUpkeep(*g);
    EXPECT_EQ(+corps(*g, 1).Resting, 1);
    EXPECT_EQ(+corps(*g, 2).Resting, 1);
    EXPECT_EQ(+corps(*g, 1).RestNextDay, 0);
    EXPECT_EQ(Messages(*g), std::vector<std::string>{"message: Corps under Lannes is resting"});
    // RestNextDay was cleared when the rest began, so this upkeep finds no new order and ends the
    // rest.
    DailyUpkeep(*g);
    EXPECT_EQ(+corps(*g, 1).Resting, 0);
    EXPECT_EQ(+corps(*g, 2).Resting, 0);

    side(*g, kFrance).FogLevel = kFogFull;
    corps(*g, 1).RestNextDay = 1;
    DailyUpkeep(*g);
    EXPECT_EQ(+corps(*g, 1).Resting, 1);
    // The front end still holds the line from the first day, and that is the one counted here.
    EXPECT_EQ(Messages(*g).size(), 1u) << "no rest message under full fog";
}

// The French army sends one train at each upkeep, so the trains count the upkeeps: slot 1 fills at
// the first and slot 2 at the second. One game is carried through the whole test and each flag
// stays set, so the order of the steps matters.
TEST(DailyUpkeep, FirstShowingInTheMorningAddsNoSecondUpkeep) {
    auto g = testing::MakeFixtureGame();
    MakeArmy(*g, 1, kFrance, 3, 4);
    g->header().Period = kMorning;
    UpkeepWhenFirstShown(*g);
    EXPECT_EQ(+supplyTrain(*g, 1).Active, 0);
    g->header().Period = kMidDay;
    UpkeepWhenFirstShown(*g);
    EXPECT_EQ(+supplyTrain(*g, 1).Active, 1);
    g->header().Networked = 1;   // the guest of a network game
    UpkeepWhenFirstShown(*g);
    EXPECT_EQ(+supplyTrain(*g, 2).Active, 0);
    g->vars.IsHost = 1;
    UpkeepWhenFirstShown(*g);
    EXPECT_EQ(+supplyTrain(*g, 2).Active, 1);
    g->header().GameOver = 1;   // a game that is over is shown as it ended
    UpkeepWhenFirstShown(*g);
    EXPECT_EQ(+supplyTrain(*g, 3).Active, 0);
}

// A French reinforcement corps 4 under Bernadotte, with divisions 7 and 8,
// due at (20, 10); the French army's base point is (2, 3).
struct ReinforcementFixture {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    // The corps is left inactive and its divisions off the map, the state from which an arrival
    // starts. A countdown of 0 makes the corps due at the first call, as 1 does after being
    // counted down.
    explicit ReinforcementFixture(int countdown) {
        g->vars.LocalSide = kFrance;
        MakeArmy(*g, 1, kFrance, 2, 3);
        leader(*g, 5).Name.Set("Bernadotte");
        TCorpsRec& c = corps(*g, 4);
        c.Side = kFrance;
        c.Army = 1;
        c.Leader = 5;
        c.X = 20;
        c.Y = 10;
        c.ArrivalCountdown = static_cast<u8>(countdown);
        for (int d : {7, 8}) {
            TDivisionRec& r = division(*g, d);
            r.Side = kFrance;
            r.Army = 1;
            r.Corps = 4;
            r.OffMap = 1;
        }
        cell(*g, 20, 10).Control = kFrance;
    }
};

// The countdown goes 3, 2, 1, 0, and the corps arrives in the same call that brings it to 0, not
// in the one after.
TEST(Reinforcements, CountdownOfThreeArrivesOnTheThirdNight) {
    ReinforcementFixture f(3);
    ArriveReinforcements(*f.g);
    EXPECT_EQ(+corps(*f.g, 4).ArrivalCountdown, 2);
    EXPECT_EQ(+corps(*f.g, 4).Active, 0);
    ArriveReinforcements(*f.g);
    EXPECT_EQ(+corps(*f.g, 4).ArrivalCountdown, 1);
    EXPECT_EQ(+corps(*f.g, 4).Active, 0);
    EXPECT_TRUE(Messages(*f.g).empty());
    ArriveReinforcements(*f.g);
    EXPECT_EQ(+corps(*f.g, 4).ArrivalCountdown, 0);
    EXPECT_EQ(+corps(*f.g, 4).Active, 1);
    for (int d : {7, 8}) {
        EXPECT_EQ(+division(*f.g, d).Active, 1);
        EXPECT_EQ(+division(*f.g, d).X, 20);
        EXPECT_EQ(+division(*f.g, d).Y, 10);
        EXPECT_EQ(+division(*f.g, d).OffMap, 0);
    }
    EXPECT_EQ(+division(*f.g, 9).Active, 0);
    EXPECT_EQ(Messages(*f.g), std::vector<std::string>{"message: Bernadotte has arrived!"});
    ArriveReinforcements(*f.g);   // an arrived corps stays
    EXPECT_EQ(+corps(*f.g, 4).Active, 1);
    EXPECT_EQ(Messages(*f.g).size(), 1u);
}

TEST(Reinforcements, EntryHexNotHeldEntersAtTheBasePoint) {
    // A hex held by nobody, 0, is refused just like one held by the enemy. The corps' own position
    // is overwritten with the base point (2, 3), and its divisions are placed there with it.
    for (int control : {0, int(kPrussia)}) {
        ReinforcementFixture f(1);
        cell(*f.g, 20, 10).Control = static_cast<u8>(control);
        ArriveReinforcements(*f.g);
        EXPECT_EQ(+corps(*f.g, 4).Active, 1);
        EXPECT_EQ(+corps(*f.g, 4).X, 2);
        EXPECT_EQ(+corps(*f.g, 4).Y, 3);
        EXPECT_EQ(+division(*f.g, 7).X, 2);
        EXPECT_EQ(+division(*f.g, 8).Y, 3);
        EXPECT_EQ(+division(*f.g, 8).Active, 1);
    }
}

TEST(Reinforcements, WithoutAnArmyItWaitsForTheNextNight) {
    ReinforcementFixture f(1);
    // With army 0 there is no base point to fall back on while the enemy holds the entry hex. The
    // countdown has run out by then, but a corps that is due and still inactive is tried again at
    // the next call. Regaining the hex is then enough, even without an army.
    corps(*f.g, 4).Army = 0;
    cell(*f.g, 20, 10).Control = kPrussia;
    ArriveReinforcements(*f.g);
    EXPECT_EQ(+corps(*f.g, 4).Active, 0);
    EXPECT_EQ(+division(*f.g, 7).Active, 0);
    cell(*f.g, 20, 10).Control = kFrance;
    ArriveReinforcements(*f.g);
    EXPECT_EQ(+corps(*f.g, 4).Active, 1);
    EXPECT_EQ(+division(*f.g, 7).Active, 1);
}

TEST(Reinforcements, OffTheMapItBecomesActiveWithoutItsDivisions) {
    // Both columns lie off the map. The corps is due at once and is marked active where it stands,
    // with X unchanged, but its divisions stay inactive and no message is sent.
    for (int x : {0, 44}) {
        ReinforcementFixture f(0);
        corps(*f.g, 4).X = static_cast<u16>(x);
        ArriveReinforcements(*f.g);
        EXPECT_EQ(+corps(*f.g, 4).Active, 1);
        EXPECT_EQ(+corps(*f.g, 4).X, x);
        EXPECT_EQ(+division(*f.g, 7).Active, 0);
        EXPECT_TRUE(Messages(*f.g).empty());
    }
}

TEST(Reinforcements, CountsAndSlotsThatNeverArrive) {
    struct Case {
        // A running countdown overrides Active: in the first case 5 becomes 4 and Active drops to
        // 0. 250 and the removed marker are neither counted down nor brought in. The last two have
        // a countdown of 0 and would arrive, but for the missing leader or side.
        const char* what;
        int countdown, active, leaderNo, sideNo;
        int expectedCountdown, expectedActive;
    } cases[] = {
        {"active with a countdown is held back", 5, 1, 5, kFrance, 4, 0},
        {"250 never changes", 250, 0, 5, kFrance, 250, 0},
        {"a removed corps stays removed", kRemovedMarker, 0, 5, kFrance, kRemovedMarker, 0},
        {"no leader: an empty slot", 0, 0, 0, kFrance, 0, 0},
        {"no side: an empty slot", 0, 0, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ReinforcementFixture f(c.countdown);
        TCorpsRec& k = corps(*f.g, 4);
        k.Active = static_cast<u8>(c.active);
        k.Leader = static_cast<u8>(c.leaderNo);
        k.Side = static_cast<u8>(c.sideNo);
        ArriveReinforcements(*f.g);
        EXPECT_EQ(+corps(*f.g, 4).ArrivalCountdown, c.expectedCountdown) << c.what;
        EXPECT_EQ(+corps(*f.g, 4).Active, c.expectedActive) << c.what;
        EXPECT_EQ(+division(*f.g, 7).Active, 0) << c.what;
    }
}

TEST(Reinforcements, OnlyTheLocalSideIsTold) {
    ReinforcementFixture f(1);
    // The arrival itself does not depend on the local side; just the message is withheld.
    f.g->vars.LocalSide = kPrussia;
    ArriveReinforcements(*f.g);
    EXPECT_EQ(+corps(*f.g, 4).Active, 1);
    EXPECT_TRUE(Messages(*f.g).empty());
}

TEST(EngineRules, InstallFillsTheDailyHooks) {
    RuleHooks h;
    InstallEngineRules(h);
    EXPECT_NE(h.ArriveReinforcements, nullptr);
    EXPECT_NE(h.DailyUpkeep, nullptr);
    EXPECT_NE(h.UpdateTownControl, nullptr);
    EXPECT_NE(h.ComputeVictoryPoints, nullptr);
    EXPECT_NE(h.CheckScenarioEnd, nullptr);
    // InstallEngineRules leaves the capture of stocks empty, so it has to be set separately, as
    // towns_test.cpp does with TakeAllStocks.
    EXPECT_EQ(+h.CaptureTownStocks, nullptr);
}

}  // namespace
}  // namespace korvanne
