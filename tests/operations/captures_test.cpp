// Captures of supply trains and headquarters, and lone divisions overrun.
#include <gtest/gtest.h>

#include "operations/captures.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using testing::Dice;

// Puts a captor and its prize on one hex, calls the rule and reads the outcome from the records
// and the front end's transcript. French division 1 and Prussian train 4 share hex 10,10, so a
// test changes one condition and calls CaptureAtHex or CapturesAt. France is the local side, which
// lets the capture be told. The overrun tests further down use a similar setup and also script the
// dice, because the number of draws is part of what they check.
struct CaptureTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    void SetUp() override {
        g->vars.LocalSide = kFrance;
        testing::PlaceCorps(*g, 1, kFrance, 3, 3);
        testing::NameLeader(*g, 1, "Murat");
        testing::PlaceDiv(*g, 1, kFrance, 10, 10, 1, kCavalry).Name.Set("1st Dragoon Division");
        TSupplyTrainRec& t = supplyTrain(*g, 4);
        t.Active = 1;
        t.Side = kPrussia;
        t.X = 10;
        t.Y = 10;
        t.Supplies = 50;
    }
};

// Feeding reaches one hex: division 2 at distance 1 is fed, division 3 at distance 2 keeps its 3.
// The message holds the first 15 characters of the division's name, so "1st Dragoon Division" ends
// at "Div".
TEST_F(CaptureTest, TrainIsCapturedAndFeedsTheDivisionsNearby) {
    testing::PlaceDiv(*g, 2, kFrance, 10, 11).OutOfSupply = 3;
    testing::PlaceDiv(*g, 3, kFrance, 10, 12).OutOfSupply = 3;
    division(*g, 1).OutOfSupply = 2;
    CaptureAtHex(*g, 1);
    EXPECT_EQ(supplyTrain(*g, 4).Active, 0);
    EXPECT_EQ(+supplyTrain(*g, 4).Supplies, 0);
    EXPECT_EQ(+division(*g, 1).OutOfSupply, 0);
    EXPECT_EQ(+division(*g, 2).OutOfSupply, 0);
    EXPECT_EQ(+division(*g, 3).OutOfSupply, 3);
    EXPECT_EQ(g->ownedFrontend->Lines("message: "),
              std::vector<std::string>{"message: 1st Dragoon Div under Murat has captured supplies."});
}

TEST_F(CaptureTest, NoMessageUnderFullFogOrForTheOtherSide) {
    // The local side's fog level stops the message but not the capture.
    side(*g, kFrance).FogLevel = kFogFull;
    CaptureAtHex(*g, 1);
    EXPECT_EQ(supplyTrain(*g, 4).Active, 0);
    EXPECT_TRUE(g->ownedFrontend->Lines("message: ").empty());
}

// A headless front end that writes its scrolling and the clearing of the
// extra pane into the transcript, so their order with the messages shows.
class PaneFrontend : public HeadlessFrontend {
public:
    // Both overrides write through ShowGameMessage, so their lines carry the "message: " prefix
    // the tests filter on and keep their place among the real messages.
    void ClearDisplayTexts() override { ShowGameMessage("pane cleared"); }
    void ScrollToCell(int x, int y) override {
        ShowGameMessage("scroll " + std::to_string(x) + "," + std::to_string(y));
    }
};

void UsePaneFrontend(HeadlessGame& g) {
    // Replacing the owned front end destroys the old one with its transcript. The raw pointer must
    // therefore be set again, and the swap must come before the action under test.
    g.ownedFrontend = std::make_unique<PaneFrontend>();
    g.frontend = g.ownedFrontend.get();
}

TEST_F(CaptureTest, ExtraPaneIsClearedOnlyWhenTheCaptureIsTold) {
    UsePaneFrontend(*g);
    CaptureAtHex(*g, 1);
    EXPECT_EQ(g->ownedFrontend->Lines("message: "),
              (std::vector<std::string>{"message: pane cleared",
                                        "message: 1st Dragoon Div under Murat has captured supplies."}));
    // Under Full fog the capture is not told and the pane stays as it is.
    auto g2 = testing::MakeFixtureGame();
    g2->vars.LocalSide = kFrance;
    side(*g2, kFrance).FogLevel = kFogFull;
    UsePaneFrontend(*g2);
    testing::PlaceDiv(*g2, 1, kFrance, 10, 10, 0, kCavalry);
    TSupplyTrainRec& t = supplyTrain(*g2, 1);
    t.Active = 1;
    t.Side = kPrussia;
    t.X = 10;
    t.Y = 10;
    CaptureAtHex(*g2, 1);
    EXPECT_EQ(supplyTrain(*g2, 1).Active, 0);
    EXPECT_TRUE(g2->ownedFrontend->Lines("message: ").empty());
}

TEST_F(CaptureTest, HexStillHeldByTheEnemyCapturesNothing) {
    testing::PlaceDiv(*g, 5, kPrussia, 10, 10);
    CaptureAtHex(*g, 1);
    EXPECT_EQ(supplyTrain(*g, 4).Active, 1);
}

TEST_F(CaptureTest, OwnTrainIsNotCaptured) {
    supplyTrain(*g, 4).Side = kFrance;
    CaptureAtHex(*g, 1);
    EXPECT_EQ(supplyTrain(*g, 4).Active, 1);
}

TEST_F(CaptureTest, HeadquartersAreChasedOff) {
    testing::PlaceArmy(*g, 2, kPrussia, 10, 10).Centre = 9;
    testing::PlaceTown(*g, 9, kPrussia, 30, 30);
    TCorpsRec& k = testing::PlaceCorps(*g, 5, kPrussia, 10, 10);
    // Both divisions are 3 hexes off, and the lower index sends corps 5 to 13,10. Army 2 goes
    // there too, although it has a centre at 30,30: a division comes before the centre.
    testing::PlaceDiv(*g, 20, kPrussia, 13, 10, 5);
    testing::PlaceDiv(*g, 21, kPrussia, 10, 13, 5);   // equally near: the first wins
    testing::PlaceCorps(*g, 6, kPrussia, 10, 10);     // no division: the base point
    army(*g, 2).BaseX = 40;
    army(*g, 2).BaseY = 2;
    CaptureAtHex(*g, 1);
    EXPECT_EQ(+k.X, 13);
    EXPECT_EQ(+k.Y, 10);
    EXPECT_EQ(+corps(*g, 6).X, 40);
    EXPECT_EQ(+corps(*g, 6).Y, 2);
    // The army goes to its nearest division (divisions 20 and 21 are of it).
    EXPECT_EQ(+army(*g, 2).X, 13);
}

TEST_F(CaptureTest, ArmyWithNoDivisionGoesToItsCentre) {
    testing::PlaceArmy(*g, 2, kPrussia, 10, 10).Centre = 9;
    testing::PlaceTown(*g, 9, kPrussia, 30, 31);
    CaptureAtHex(*g, 1);
    EXPECT_EQ(+army(*g, 2).X, 30);
    EXPECT_EQ(+army(*g, 2).Y, 31);
}

TEST_F(CaptureTest, CapturesAtAHexTakeTheDivisionThatMoved) {
    testing::PlaceDiv(*g, 30, kPrussia, 20, 20);
    supplyTrain(*g, 5) = supplyTrain(*g, 4);
    supplyTrain(*g, 5).Side = kFrance;
    supplyTrain(*g, 5).X = 20;
    supplyTrain(*g, 5).Y = 20;
    CapturesAt(*g, 30, 20, 20);
    EXPECT_EQ(supplyTrain(*g, 5).Active, 0);
    // Train 4 is Prussian like division 30, so the capture falls to French division 1, which
    // stands on 10,10.
    CapturesAt(*g, 30, 10, 10);   // the division that moved is elsewhere
    EXPECT_EQ(supplyTrain(*g, 4).Active, 0);
}

// French artillery of strength 6 shares hex 10,10 with Prussian cavalry and has no infantry beside
// it. Prussia is the local side, so the message is told to the side that overruns.
struct OverrunTest : ::testing::Test {
    std::unique_ptr<HeadlessGame> g = testing::MakeFixtureGame();
    void SetUp() override {
        g->vars.LocalSide = kPrussia;
        TCorpsRec& c = testing::PlaceCorps(*g, 1, kFrance, 3, 3, 3);
        c.BreakThreshold = 10;
        TDivisionRec& a = testing::PlaceDiv(*g, 1, kFrance, 10, 10, 1, kArtillery, 6);
        a.Name.Set("Reserve Artillery Park");
        a.Quality = 1;
        testing::PlaceDiv(*g, 2, kPrussia, 10, 10, 0, kCavalry, 8);
    }
};

TEST_F(OverrunTest, LoneArtilleryThatCannotLeaveIsDestroyed) {
    // A straggler and its command test (3 + 1 < 2 + 2 + 1: a hit), then the
    // hit of the overrun itself.
    Dice dice(*g, {{6, 2}, {6, 2}});
    OverrunLoneDivisions(*g);
    EXPECT_TRUE(dice.Done());
    const TDivisionRec& a = division(*g, 1);
    EXPECT_EQ(+corps(*g, 1).CommandHits, 2);
    EXPECT_EQ(+a.Stragglers, 1);
    EXPECT_EQ(+a.PendingHits, 5);
    EXPECT_EQ(a.Active, 0);
    EXPECT_EQ(g->ownedFrontend->Lines("message: "),
              std::vector<std::string>{"message: Reserve Artille overrun and destroyed"});
}

TEST_F(OverrunTest, RetreatingDivisionSurvives) {
    // The hook plays a retreat that succeeds: it finds 3 hexes owed, moves from row 10 to row 7
    // and clears the debt. A hook that changes neither, as in the next test, leaves the division
    // to be destroyed.
    g->hooks.RetreatDivision = [](Game& game, int d) {
        TDivisionRec& v = division(game, d);
        EXPECT_EQ(+v.RetreatOwed, 3);
        v.Y = static_cast<u16>(v.Y - 3);
        v.RetreatOwed = 0;
    };
    // With both dice at 0 the command test compares 3 + 1 with 0 + 0 + 1 and gives no hit. The
    // straggler is still lost, so the strength of 6 ends at 5.
    Dice dice(*g, {{6, 0}, {6, 0}});
    OverrunLoneDivisions(*g);
    EXPECT_EQ(division(*g, 1).Active, 1);
    EXPECT_EQ(+division(*g, 1).Y, 7);
    EXPECT_EQ(+division(*g, 1).Strength, 5);
    EXPECT_TRUE(g->ownedFrontend->Lines("message: ").empty());
}

TEST_F(OverrunTest, MapScrollsToTheHexBeforeTheRetreat) {
    // The scrolling and the retreat write into the transcript, so their order shows.
    UsePaneFrontend(*g);
    g->hooks.RetreatDivision = [](Game& game, int) { game.frontend->ShowGameMessage("retreat"); };
    Dice dice(*g, {{6, 0}, {6, 0}});
    OverrunLoneDivisions(*g);
    EXPECT_EQ(g->ownedFrontend->Lines("message: "),
              (std::vector<std::string>{"message: scroll 10,10", "message: retreat",
                                        "message: Reserve Artille overrun and destroyed"}));
}

TEST_F(OverrunTest, FriendlyInfantryProtectsTheGuns) {
    testing::PlaceDiv(*g, 3, kFrance, 10, 10, 1, kInfantry, 4);
    Dice dice(*g);
    OverrunLoneDivisions(*g);
    EXPECT_EQ(division(*g, 1).Active, 1);
    EXPECT_EQ(dice.Asked(), 0u);
}

TEST_F(OverrunTest, DivisionOfNoCorpsDrawsNothingAndMessageNeedsFogOneOrTwo) {
    // Without a corps there is no command test and no straggler, hence no dice. The division is
    // destroyed all the same.
    division(*g, 1).Corps = 0;
    side(*g, kPrussia).FogLevel = kFogFull;
    Dice dice(*g);
    OverrunLoneDivisions(*g);
    EXPECT_EQ(dice.Asked(), 0u);
    EXPECT_EQ(division(*g, 1).Active, 0);
    EXPECT_EQ(+division(*g, 1).Stragglers, 0);
    EXPECT_TRUE(g->ownedFrontend->Lines("message: ").empty());
}

TEST_F(OverrunTest, InfantryOfStrengthZeroQualifiesButNotWithStrength) {
    // Division 1 is taken out so that only the two infantry pairs count. They belong to no corps,
    // so no dice need scripting.
    division(*g, 1).Active = 0;
    testing::PlaceDiv(*g, 4, kFrance, 12, 12, 0, kInfantry, 5);
    testing::PlaceDiv(*g, 5, kPrussia, 12, 12, 0, kInfantry, 5);
    testing::PlaceDiv(*g, 6, kFrance, 14, 14, 0, kInfantry, 0);
    testing::PlaceDiv(*g, 7, kPrussia, 14, 14, 0, kInfantry, 5);
    OverrunLoneDivisions(*g);
    EXPECT_EQ(division(*g, 4).Active, 1);
    EXPECT_EQ(division(*g, 5).Active, 1);
    EXPECT_EQ(division(*g, 6).Active, 0);
}

}  // namespace
}  // namespace korvanne
