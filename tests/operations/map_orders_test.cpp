// The rules behind clicks on the campaign map, without a window: which
// stack entries the side played here sees and may click, what a click
// selects, deployment placing, and the targets a click sets.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/stacks.h"
#include "operations/map_orders.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

// France plays at the given fog: French army 1 at (5, 5), French corps 1
// with its division 1 at (10, 10), a Prussian corps 2 with division 2 at
// (12, 10), a Prussian division 3 alone at (14, 10), a French supply train 1
// at (16, 10), town 5 (French, with a depot) at (18, 10).
std::unique_ptr<HeadlessGame> MakeMapGame(int fog = kFogMinimal) {
    auto g = MakeFixtureGame();
    HeadlessGame& game = *g;
    game.vars.LocalSide = kFrance;
    side(game, kFrance).FogLevel = static_cast<u16>(fog);
    PlaceArmy(game, 1, kFrance, 5, 5);
    PlaceCorps(game, 1, kFrance, 10, 10);
    // The reported hex starts equal to the real one. Under full fog a route is searched from the
    // reported hex, so a test that wants to tell the two apart changes only one of them, as
    // TheOrdersAClickGives does with division 1.
    corps(game, 1).ReportedX = 10;
    corps(game, 1).ReportedY = 10;
    PlaceDiv(game, 1, kFrance, 10, 10, 1);
    division(game, 1).ReportedX = 10;
    division(game, 1).ReportedY = 10;
    PlaceCorps(game, 2, kPrussia, 12, 10);
    PlaceDiv(game, 2, kPrussia, 12, 10, 2);
    PlaceDiv(game, 3, kPrussia, 14, 10);
    TSupplyTrainRec& t = supplyTrain(game, 1);
    t.Active = 1;
    t.Side = kFrance;
    t.Kind = 1;
    // A train whose DestIndex is 0 is not shown, so it needs a destination to be seen or clicked
    // at all.
    t.DestIndex = 5;
    t.X = 16;
    t.Y = 10;
    PlaceTown(game, 5, kFrance, 18, 10).Supplies = 40;
    // Under full fog the depot is judged by these two reports instead of the real owner and stock.
    // They agree with the real values here, and single cases then change one side.
    town(game, 5).ReportedOwner = kFrance;
    town(game, 5).ReportedSupplies = 40;
    // The stacks are built from the positions of the units, so this comes after all placing. A
    // test that moves or adds units and then looks at a stack has to call it again.
    RebuildHexStacks(game);
    return g;
}

TEST(MapOrders, WhichEntriesTheSidePlayedHereSees) {
    // A case asks about one entry by kind and index, whether or not it lies in a stack. The setup
    // changes the finished game without a rebuild of the stacks: division 1 moved to column 12
    // uncovers the Prussian corps at (12, 10) through its record alone.
    struct Case {
        const char* what;
        int fog;
        bool showForces;
        int kind, index;
        std::function<void(Game&)> setup;
        bool shown;
    };
    const auto none = [](Game&) {};
    // Numbers run from 1 to the table size: kArmies is accepted and kArmies + 1 refused. The fog
    // asks more of an enemy division at each level: nothing at kFogMinimal, Spotted at kFogEnemy,
    // and at kFogFull an estimated strength, for which Spotted is no substitute. The switch for
    // forces hides armies and corps but not supply trains.
    const std::vector<Case> cases = {
        {"own army", kFogFull, true, kStackArmy, 1, none, true},
        {"armies hidden by the switch", kFogMinimal, false, kStackArmy, 1, none, false},
        {"army number 0", kFogMinimal, true, kStackArmy, 0, none, false},
        {"army past the last", kFogMinimal, true, kStackArmy, kArmies + 1, none, false},
        {"last army", kFogMinimal, true, kStackArmy, kArmies, none, true},
        {"own corps", kFogFull, true, kStackCorps, 1, none, true},
        {"enemy corps, no fog", kFogMinimal, true, kStackCorps, 2, none, true},
        {"enemy corps alone, fog", kFogEnemy, true, kStackCorps, 2, none, false},
        {"enemy corps beside an own unit", kFogEnemy, true, kStackCorps, 2,
         [](Game& g) { division(g, 1).X = 12; }, true},
        {"corps past the last", kFogMinimal, true, kStackCorps, kCorps + 1, none, false},
        {"corps hidden by the switch", kFogMinimal, false, kStackCorps, 1, none, false},
        {"own division", kFogFull, true, kStackDivision, 1, none, true},
        {"inactive division", kFogMinimal, true, kStackDivision, 1,
         [](Game& g) { division(g, 1).Active = 0; }, false},
        {"enemy division, no fog", kFogMinimal, true, kStackDivision, 3, none, true},
        {"enemy division unspotted", kFogEnemy, true, kStackDivision, 3, none, false},
        {"enemy division spotted", kFogEnemy, true, kStackDivision, 3,
         [](Game& g) { division(g, 3).Spotted = 1; }, true},
        {"enemy division, full fog, no estimate", kFogFull, true, kStackDivision, 3,
         [](Game& g) { division(g, 3).Spotted = 1; }, false},
        {"enemy division, full fog, estimated", kFogFull, true, kStackDivision, 3,
         [](Game& g) { division(g, 3).EstStrength = 4000; }, true},
        {"division past the last", kFogMinimal, true, kStackDivision, kDivisions + 1, none, false},
        {"own supply train", kFogEnemy, true, kStackSupplyTrain, 1, none, true},
        {"supply train even with forces hidden", kFogMinimal, false, kStackSupplyTrain, 1, none, true},
        {"supply train at full fog", kFogFull, true, kStackSupplyTrain, 1, none, false},
        {"supply train going nowhere", kFogMinimal, true, kStackSupplyTrain, 1,
         [](Game& g) { supplyTrain(g, 1).DestIndex = 0; }, false},
        {"enemy supply train", kFogMinimal, true, kStackSupplyTrain, 1,
         [](Game& g) { supplyTrain(g, 1).Side = kPrussia; }, false},
        {"supply train past the last", kFogMinimal, true, kStackSupplyTrain, kSupplyTrains + 1, none,
         false},
        {"own depot", kFogMinimal, true, kStackDepot, 5, none, true},
        {"emptied depot", kFogMinimal, true, kStackDepot, 5,
         [](Game& g) { town(g, 5).Supplies = 0; }, false},
        {"depot at full fog as reported", kFogFull, true, kStackDepot, 5,
         [](Game& g) { town(g, 5).Supplies = 0; }, true},
        {"depot at full fog reported lost", kFogFull, true, kStackDepot, 5,
         [](Game& g) { town(g, 5).ReportedOwner = kPrussia; }, false},
        {"town past the last", kFogMinimal, true, kStackDepot, kTowns + 1, none, false},
        {"own hospital", kFogMinimal, true, kStackHospital, 5,
         [](Game& g) { town(g, 5).Hospital = 1; }, true},
        {"no hospital", kFogMinimal, true, kStackHospital, 5, none, false},
        {"unknown kind", kFogMinimal, true, 5, 1, none, false},
    };
    for (const Case& c : cases) {
        auto g = MakeMapGame(c.fog);
        c.setup(*g);
        EXPECT_EQ(EntryShown(*g, c.showForces, c.kind, c.index), c.shown) << c.what;
    }
}

TEST(MapOrders, TheTopShownEntryAndTheRotationPassOverHiddenOnes) {
    auto g = MakeMapGame(kFogEnemy);
    // The unspotted Prussian division stands on top of the French stack.
    division(*g, 3).X = 10;
    RebuildHexStacks(*g);
    TMapCell& m = cell(*g, 10, 10);
    // Corps 1, division 1 and the moved Prussian division 3. The checks below mean nothing with a
    // different stack, hence the assert.
    ASSERT_EQ(+m.StackCount, 3);
    // Puts the hidden entry in slot 0, the top, so that the search has something to pass over.
    BringToTop(*g, 10, 10, 3, kStackDivision);
    ASSERT_EQ(m.StackIndex[0], 3);
    const StackEntry top = TopShownEntry(*g, true, 10, 10);
    // Both French entries have index 1, so any index but 3 is a shown one; kind 0 would mean that
    // nothing was found.
    EXPECT_NE(top.index, 3);
    EXPECT_NE(top.kind, 0);
    // Rotating brings a shown entry to the top, skipping the hidden one.
    for (int i = 0; i < 4; ++i) {
        // Four turns are more than the stack has entries, so the rotation has to get past the
        // place of the hidden division.
        RotateToNextShown(*g, true, 10, 10);
        EXPECT_TRUE(EntryShown(*g, true, m.StackKind[0], m.StackIndex[0])) << i;
    }
    // Nothing shown: no entry, and no map hex gives none either.
    EXPECT_EQ(TopShownEntry(*g, true, 14, 10).kind, 0);
    EXPECT_EQ(TopShownEntry(*g, false, 10, 10).kind, 0);
    EXPECT_EQ(TopShownEntry(*g, true, 0, 10).kind, 0);
    EXPECT_EQ(TopShownEntry(*g, true, 44, 10).kind, 0);
}

TEST(MapOrders, WhatAClickSelects) {
    struct Case {
        const char* what;
        int fog, x, y;
        bool answered;
        BottomPanelMode pane;
        int armySel, corpsSel, divisionSel, canGiveOrders;
    };
    // Before each click: corps 1 selected, orders allowed.
    const std::vector<Case> cases = {
        {"own army", kFogMinimal, 5, 5, true, BottomPanelMode::Army, 1, 0, 0, 0},
        {"own corps", kFogMinimal, 10, 10, true, BottomPanelMode::Corps, 0, 1, 0, 1},
        {"enemy corps closes the pane, flags kept", kFogMinimal, 12, 10, true, BottomPanelMode::None, 0,
         1, 0, 1},
        {"unspotted enemy is an empty hex", kFogEnemy, 14, 10, false, BottomPanelMode::Battle, 0, 1, 0, 1},
        {"empty hex", kFogMinimal, 8, 8, false, BottomPanelMode::Battle, 0, 1, 0, 1},
        {"supply train", kFogMinimal, 16, 10, true, BottomPanelMode::Extra, 0, 0, 0, 0},
        {"town with a depot", kFogMinimal, 18, 10, true, BottomPanelMode::SecondExtra, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto g = MakeMapGame(c.fog);
        GameVars& v = g->vars;
        // Start values that a click must either replace or leave alone. A click on the army turns
        // CorpsSelected and CanGiveOrders to 0, while one on the Prussian corps closes the pane
        // but leaves both at 1.
        v.CorpsSelected = 1;
        v.SelectedCorps = 1;
        v.CanGiveOrders = 1;
        MapOrders o;
        o.PaneMode = BottomPanelMode::Battle;   // a pane no click opens
        // A step that is not 0, so that clearing the route and leaving it can be told apart.
        o.DrawnRoute[0] = 3;
        // SelectAtClickedHex is not passed a hex; it reads the clicked one from these two
        // variables.
        v.ClickHexX = static_cast<u16>(c.x);
        v.ClickHexY = static_cast<u16>(c.y);
        // False means that the hex offered nothing visible to select. An unspotted division has to
        // answer just as an empty hex does, or the click would betray it.
        EXPECT_EQ(SelectAtClickedHex(*g, o, true), c.answered) << c.what;
        EXPECT_EQ(o.PaneMode, c.pane) << c.what;
        EXPECT_EQ(+v.ArmySelected, c.armySel) << c.what;
        EXPECT_EQ(+v.CorpsSelected, c.corpsSel) << c.what;
        EXPECT_EQ(+v.DivisionSelected, c.divisionSel) << c.what;
        EXPECT_EQ(+v.CanGiveOrders, c.canGiveOrders) << c.what;
        // An army, train or town clears the drawn route; a pane left as it
        // was leaves it.
        if (c.pane == BottomPanelMode::Army || c.pane == BottomPanelMode::Extra ||
            c.pane == BottomPanelMode::SecondExtra) {
            EXPECT_EQ(o.DrawnRoute[0], 0) << c.what;
        }
        if (!c.answered) {
            EXPECT_EQ(o.DrawnRoute[0], 3) << c.what;
        }
    }
}

TEST(MapOrders, SelectingACorpsOrDivisionShowsItsStoredPath) {
    auto g = MakeMapGame(kFogFull);
    // Steps 0 and 19 are marked so that a copy that stops early is noticed.
    corps(*g, 1).Path[0] = 2;
    corps(*g, 1).Path[19] = 5;
    g->vars.CanGiveOrders = 0;
    g->vars.ClickHexX = 10;
    g->vars.ClickHexY = 10;
    MapOrders o;
    ASSERT_TRUE(SelectAtClickedHex(*g, o, true));
    // Corps 1 and division 1 share this hex; the assert makes sure that the corps was the one
    // selected before its path is compared.
    ASSERT_EQ(o.PaneMode, BottomPanelMode::Corps);
    EXPECT_EQ(o.DrawnRoute[0], 2);
    EXPECT_EQ(o.DrawnRoute[19], 5);
    EXPECT_EQ(g->vars.CanGiveOrders, 0);   // full fog keeps it
    EXPECT_EQ(g->ownedFrontend->Text(Label::MessageText), "");
}

TEST(MapOrders, DeploymentPlacing) {
    struct Case {
        const char* what;
        int control;
        int others;   // divisions of other corps already on the hex
        Placing result;
    };
    // The corps brings itself and one division: 2 entries.
    const std::vector<Case> cases = {
        {"another side's hex", kPrussia, 0, Placing::NotOwnHex},
        {"an uncontrolled hex", 0, 0, Placing::NotOwnHex},
        {"own empty hex", kFrance, 0, Placing::Placed},
        {"own hex filled to the limit", kFrance, kStackLimit - 2, Placing::Placed},
        {"own hex one past the limit", kFrance, kStackLimit - 1, Placing::NoRoom},
    };
    // The limit itself still fits: kStackLimit - 2 divisions and the two entries of the corps fill
    // the hex exactly, while kStackLimit - 1 would give one too many.
    for (const Case& c : cases) {
        auto g = MakeMapGame();
        cell(*g, 7, 7).Control = static_cast<u8>(c.control);
        // These belong to corps 3, so they count for the room on the hex but do not move with
        // corps 1. Their numbers start at 10 and must stay below 40, which the next line uses.
        for (int i = 0; i < c.others; ++i) PlaceDiv(*g, 10 + i, kFrance, 7, 7, 3);
        // It is a division of the placed corps all the same; were it counted, StackAfterPlacing
        // would give others + 3.
        PlaceDiv(*g, 40, kFrance, 20, 20, 1).Active = 0;   // an inactive one stays
        // Where the corps was going before it was placed: its objective
        // queue, its route, and its division's objective, route and trail.
        TCorpsRec& k = corps(*g, 1);
        // Entry 0 is the objective the corps already has on its own hex, (10, 10); the entries
        // after it form the queue.
        k.DestX[1] = 14;
        k.DestY[1] = 12;
        k.DestX[2] = 15;
        k.DestY[2] = 13;
        k.Path[0] = 4;
        TDivisionRec& r = division(*g, 1);
        r.ObjectiveX = r.ObjectiveY = 10;
        r.Path[0] = 3;
        r.Path[19] = 2;
        r.TrailX = 9;
        r.TrailY = 9;
        r.Trail[0] = 1;
        // The refused cases expect StackCount to hold the added divisions, so they have to be in
        // the stacks by now.
        RebuildHexStacks(*g);
        g->vars.DeploymentPhase = 1;
        g->vars.SelectedCorps = 1;
        MapOrders o;
        o.DeployPlacing = true;
        o.DrawnRoute[0] = 4;
        // Asked before the placing, since it answers what the stack would be. It only counts and
        // leaves the question of control to PlaceSelectedCorps, so a Prussian hex answers 2 as
        // well.
        EXPECT_EQ(StackAfterPlacing(*g, 1, 7, 7), c.others + 2) << c.what;
        EXPECT_EQ(PlaceSelectedCorps(*g, o, 7, 7), c.result) << c.what;
        const bool placed = c.result == Placing::Placed;
        // A refused hex leaves the mode armed, so the next click can try another one.
        EXPECT_EQ(o.DeployPlacing, !placed) << c.what;
        // k and r refer to the records in the game, so they show the state after the call. Both
        // the real and the reported hex have to follow, or headquarters would believe the corps at
        // its old place.
        EXPECT_EQ(+k.X, placed ? 7 : 10) << c.what;
        EXPECT_EQ(+k.ReportedY, placed ? 7 : 10) << c.what;
        EXPECT_EQ(+r.X, placed ? 7 : 10) << c.what;
        EXPECT_EQ(+r.ReportedX, placed ? 7 : 10) << c.what;
        EXPECT_EQ(+division(*g, 40).X, 20) << c.what;
        EXPECT_EQ(+cell(*g, 7, 7).StackCount, placed ? c.others + 2 : c.others) << c.what;
        // A corps placed goes nowhere: the hex is its only objective and its
        // division's, with no route to march and no trail behind.
        EXPECT_EQ(+k.DestX[0], placed ? 7 : 10) << c.what;
        EXPECT_EQ(+k.DestY[0], placed ? 7 : 10) << c.what;
        // The queue is emptied too: a leftover entry 1 would still name (14, 12) as a further
        // objective.
        EXPECT_EQ(+k.DestX[1], placed ? 0 : 14) << c.what;
        EXPECT_EQ(+k.DestY[2], placed ? 0 : 13) << c.what;
        EXPECT_EQ(+k.Path[0], placed ? 0 : 4) << c.what;
        EXPECT_EQ(+r.ObjectiveX, placed ? 7 : 10) << c.what;
        EXPECT_EQ(+r.ObjectiveY, placed ? 7 : 10) << c.what;
        EXPECT_EQ(+r.Path[0], placed ? 0 : 3) << c.what;
        EXPECT_EQ(+r.Path[19], placed ? 0 : 2) << c.what;
        EXPECT_EQ(+r.TrailX, placed ? 0 : 9) << c.what;
        EXPECT_EQ(+r.Trail[0], placed ? 0 : 1) << c.what;
        EXPECT_EQ(+o.DrawnRoute[0], placed ? 0 : 4) << c.what;
        EXPECT_EQ(+division(*g, 40).ObjectiveX, 0) << c.what;
        // Only the lack of room is told to the player; a hex of another side is refused without a
        // message.
        EXPECT_EQ(g->ownedFrontend->Lines("message: ").size(), c.result == Placing::NoRoom ? 1u : 0u)
            << c.what;
    }
}

// Placing belongs to the Deployment Phase of the machine whose turn it is:
// once it is over (End Orders ended it), or while the other machine
// deploys, a placing still armed moves nothing, ends, and the click that
// met it does nothing else.
TEST(MapOrders, OutsideTheDeploymentPhasePlacingMovesNothing) {
    // DeploymentPhase alone does not decide. In a network game it can be 1 while the other side
    // deploys, and then Phase is kPhaseNone on this machine.
    struct Case {
        const char* what;
        bool networked;
        int deploymentPhase, phase;
    };
    const Case cases[] = {
        {"solitaire, the Deployment Phase over", false, 0, kPhaseOrders},
        {"network, this side's deployment over", true, 0, kPhaseOrders},
        {"network, the other side deploying", true, 1, kPhaseNone},
        {"network, movement after the deployment", true, 0, kPhaseMovement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = MakeMapGame();
        g->header().Networked = c.networked ? 1 : 0;
        g->vars.DeploymentPhase = static_cast<u8>(c.deploymentPhase);
        g->vars.Phase = static_cast<u8>(c.phase);
        // The hex is French and has room, so nothing but the phase can refuse the placing.
        cell(*g, 7, 7).Control = kFrance;
        PlaceDiv(*g, 4, kFrance, 7, 7, 3);   // a hex the click could select
        RebuildHexStacks(*g);
        g->vars.SelectedCorps = 1;
        g->vars.CorpsSelected = 1;
        g->vars.ClickHexX = g->vars.ClickHexY = 7;
        // Copied after the last change of the setup, so the comparison at the end covers just the
        // two attempts.
        const TGameState before = g->state;

        MapOrders o;
        o.DeployPlacing = true;
        EXPECT_EQ(PlaceSelectedCorps(*g, o, 7, 7), Placing::NotDeploying);
        // Unlike a refused hex, the wrong phase disarms the mode.
        EXPECT_FALSE(o.DeployPlacing);

        // Armed again because the call above ended it; the second attempt goes through the click.
        o.DeployPlacing = true;
        o.PaneMode = BottomPanelMode::Corps;
        const MapClickResult r = LeftClickOnHex(*g, o, true, 7, 7);
        // The click is used up by ending the mode. Division 4 lies on the hex and could be
        // selected, yet the pane and the selection stay as they were.
        EXPECT_FALSE(r.paneChanged);
        EXPECT_EQ(r.target, TargetClick::None);
        EXPECT_EQ(o.PaneMode, BottomPanelMode::Corps);
        EXPECT_FALSE(o.DeployPlacing);
        // No corps, division or other record moved; nothing was selected.
        EXPECT_EQ(std::memcmp(&before, &g->state, sizeof before), 0);
        EXPECT_EQ(+corps(*g, 1).X, 10);
        EXPECT_EQ(g->vars.SelectedDivision, 0);
    }
}

// A corps placed by a click opens its pane afresh, where its new
// objective shows; a click that places nothing leaves the pane alone.  A
// division of the corps that stood apart joins it on the hex.
TEST(MapOrders, APlacingClickFillsTheCorpsPaneAgain) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own hex" : "another side's hex");
        auto g = MakeMapGame();
        cell(*g, 7, 7).Control = own ? kFrance : kPrussia;
        // Belongs to corps 1 but stands at (3, 3); if the corps is placed, it must arrive at (7,
        // 7) with its objective there.
        PlaceDiv(*g, 5, kFrance, 3, 3, 1).ObjectiveX = 3;   // apart from its corps
        division(*g, 5).ObjectiveY = 3;
        RebuildHexStacks(*g);
        g->vars.DeploymentPhase = 1;
        // First a click on (10, 10) selects corps 1, since the placing works on the selected
        // corps.
        g->vars.ClickHexX = g->vars.ClickHexY = 10;
        MapOrders o;
        ASSERT_TRUE(SelectAtClickedHex(*g, o, true));
        ASSERT_EQ(o.PaneMode, BottomPanelMode::Corps);
        o.DeployPlacing = true;
        // Closed on purpose: the pane can show the corps afterwards only if the click opened it
        // again.
        o.PaneMode = BottomPanelMode::None;
        const MapClickResult r = LeftClickOnHex(*g, o, true, 7, 7);
        EXPECT_EQ(r.paneChanged, own);
        EXPECT_EQ(o.PaneMode, own ? BottomPanelMode::Corps : BottomPanelMode::None);
        EXPECT_EQ(r.target, TargetClick::None);
        const int x = own ? 7 : 3;
        EXPECT_EQ(+division(*g, 5).X, x);
        EXPECT_EQ(+division(*g, 5).ObjectiveX, x);
        EXPECT_EQ(+division(*g, 5).ObjectiveY, x);
    }
}

TEST(MapOrders, WhilePlacingAClickSelectsNothing) {
    auto g = MakeMapGame();
    g->vars.DeploymentPhase = 1;
    g->vars.SelectedCorps = 1;
    // The hex of the Prussian corps 2. Outside the placing mode a click there closes the pane, so
    // a pane left on Corps shows that no selection took place.
    g->vars.ClickHexX = 12;
    g->vars.ClickHexY = 10;
    MapOrders o;
    o.DeployPlacing = true;
    o.PaneMode = BottomPanelMode::Corps;
    const MapClickResult r = LeftClickOnHex(*g, o, true, 12, 10);
    EXPECT_FALSE(r.paneChanged);
    EXPECT_EQ(o.PaneMode, BottomPanelMode::Corps);
    EXPECT_TRUE(o.DeployPlacing);
}

TEST(MapOrders, TheOrdersAClickGives) {
    // Which of the three selection flags are set. The combined value tests the precedence: with
    // corps and division both flagged, the division gets the objective and the draft of the corps
    // stays 0.
    enum Sel { None, Army, Corps, Division, CorpsAndDivision };
    struct Case {
        const char* what;
        MapTarget mode;
        Sel selected;
        int fog;
        int townOnHex;   // 0 none
        TargetClick result;
        MapTarget modeAfter;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"objective, nothing selected", MapTarget::Objective, None, kFogMinimal, 0, TargetClick::None,
         MapTarget::Objective, ""},
        {"objective of a corps", MapTarget::Objective, Corps, kFogMinimal, 0, TargetClick::Set, MapTarget::None,
         "Objective set"},
        {"objective of the army", MapTarget::Objective, Army, kFogMinimal, 0, TargetClick::Set, MapTarget::None,
         "Objective set"},
        {"objective of a division", MapTarget::Objective, Division, kFogMinimal, 0, TargetClick::Set,
         MapTarget::None, "Objective set"},
        {"a division beside its corps takes the objective", MapTarget::Objective, CorpsAndDivision,
         kFogFull, 0, TargetClick::Set, MapTarget::None, "Objective set"},
        {"retreat on no town", MapTarget::Retreat, Corps, kFogMinimal, 0, TargetClick::Refused,
         MapTarget::Retreat, "Not a valid Retreat hex"},
        {"retreat on a town", MapTarget::Retreat, Corps, kFogMinimal, 6, TargetClick::Set, MapTarget::None,
         "Retreat point set"},
        {"retreat on the last town", MapTarget::Retreat, Corps, kFogMinimal, kTowns, TargetClick::Set,
         MapTarget::None, "Retreat point set"},
        {"retreat with no corps selected", MapTarget::Retreat, Army, kFogMinimal, 6, TargetClick::None,
         MapTarget::Retreat, ""},
        {"no mode armed", MapTarget::None, Corps, kFogMinimal, 6, TargetClick::None, MapTarget::None, ""},
    };
    const int x = 8, y = 12;   // an empty hex
    for (const Case& c : cases) {
        auto g = MakeMapGame(c.fog);
        GameVars& v = g->vars;
        // The numbers are 1 in every case, even with nothing selected; only the flags below say
        // which unit an order is for.
        v.SelectedArmy = 1;
        v.SelectedCorps = 1;
        v.SelectedDivision = 1;
        v.ArmySelected = c.selected == Army;
        v.CorpsSelected = c.selected == Corps || c.selected == CorpsAndDivision;
        v.DivisionSelected = c.selected == Division || c.selected == CorpsAndDivision;
        division(*g, 1).ReportedX = 9;   // where headquarters believes it
        if (c.townOnHex) PlaceTown(*g, c.townOnHex, kFrance, x, y);
        v.ClickHexX = x;
        v.ClickHexY = y;
        MapOrders o;
        o.MapTargetMode = c.mode;
        o.PaneMode = BottomPanelMode::Corps;
        const MapClickResult r = LeftClickOnHex(*g, o, true, x, y);
        EXPECT_EQ(r.target, c.result) << c.what;
        EXPECT_FALSE(r.paneChanged) << c.what;   // an empty hex selects nothing
        // Only an order that was set disarms the mode; a refused hex or a missing unit leaves it
        // armed for the next click.
        EXPECT_EQ(o.MapTargetMode, c.modeAfter) << c.what;
        EXPECT_EQ(g->ownedFrontend->Text(Label::MessageText), c.message) << c.what;
        const bool objective = c.mode == MapTarget::Objective && c.result == TargetClick::Set;
        // Setting an objective turns this on; setting a retreat town does not.
        EXPECT_EQ(+v.CanGiveOrders, objective ? 1 : 0) << c.what;
        // Exactly the selected unit's objective changes: drafted for a corps
        // or division, at once for the army.
        EXPECT_EQ(+corps(*g, 1).DraftDestX, objective && c.selected == Corps ? x : 0) << c.what;
        EXPECT_EQ(+army(*g, 1).DestX, objective && c.selected == Army ? x : 0) << c.what;
        const bool divisionObjective =
            objective && (c.selected == Division || c.selected == CorpsAndDivision);
        EXPECT_EQ(+division(*g, 1).DraftObjectiveX, divisionObjective ? x : 0) << c.what;
        EXPECT_EQ(+corps(*g, 1).DraftRetreatTown,
                  c.mode == MapTarget::Retreat && c.result == TargetClick::Set ? c.townOnHex : 0)
            << c.what;
        if (objective) {
            // The route is searched from the unit (its reported hex at full
            // fog) and the map keeps its first steps.
            const int fromX = c.selected == Army ? 5 : (c.selected == Corps ? 10 : (c.fog == kFogFull ? 9 : 10));
            // The start column shows which unit and which of its hexes was used: 5 for the army,
            // 10 for the real hex of corps or division, 9 for the reported hex of division 1 under
            // full fog.
            EXPECT_EQ(o.RouteFromX, fromX) << c.what;
            EXPECT_NE(o.DrawnRoute[0], 0) << c.what;
        }
    }
}

}  // namespace
}  // namespace korvanne
