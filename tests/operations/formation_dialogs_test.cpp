// The division transfer and the find formation dialogs.
#include <gtest/gtest.h>

#include "operations/formation_dialogs.h"
#include "tests/operations/ops_fixture.h"

namespace korvanne {
namespace {

using namespace korvanne::testing;

// France's corps 1 (Davout) and 2 (Lannes), Prussia's corps 3; division 1
// of corps 1 with a quarter of its corps' men (10 of 40).
struct TransferFixture {
    std::unique_ptr<HeadlessGame> game = MakeFixtureGame();
    // Bound to *game, so game has to be declared first: members are initialised in declaration
    // order, whatever the constructor does.
    HeadlessGame& g = *game;
    TransferFixture() {
        g.vars.LocalSide = kFrance;
        PlaceArmy(g, 1, kFrance, 10, 10).Leader = 9;
        PlaceArmy(g, 2, kPrussia, 30, 10);
        NameLeader(g, 9, "Napoleon");
        PlaceCorps(g, 1, kFrance, 12, 12).CommandHits = 10;
        PlaceCorps(g, 2, kFrance, 14, 12).CommandHits = 4;
        PlaceCorps(g, 3, kPrussia, 30, 12);
        NameLeader(g, 1, "Davout");
        NameLeader(g, 2, "Lannes");
        PlaceDiv(g, 1, kFrance, 12, 12, 1, kInfantry, 6);
        // Stragglers and wounded count as men: 6 + 3 + 1 = 10 here, against 30 in division 2. The
        // expected hit shares below rest on these numbers, so a change here shifts them.
        division(g, 1).Stragglers = 3;
        division(g, 1).Wounded = 1;
        PlaceDiv(g, 2, kFrance, 12, 12, 1, kInfantry, 30);
        PlaceDiv(g, 3, kFrance, 14, 12, 2, kInfantry, 20);
    }
};

// Prussia's corps 3 is left out because the list is built for the division's own side. The
// selected value is a row in entries, counted from 0, not a corps number.
TEST(DivisionTransfer, OffersTheArmysCorpsWithRoomAndPreselectsItsOwn) {
    TransferFixture f;
    DivisionTransfer t(f.g, 1);
    ASSERT_EQ(t.entries.size(), 2u);
    EXPECT_EQ(t.entries[0].text, "Davout");
    EXPECT_EQ(t.entries[1].text, "Lannes");
    EXPECT_EQ(t.selected, 0);
    EXPECT_EQ(t.title, "Select corps to transfer the division to.");
}

// The share is hits times the division's men over the corps' men, with the fraction dropped.
// Division 1 gives 10 * 10 / 40 = 2.5, so 2 hits move: 10 - 2 = 8 and 4 + 2 = 6. Division 2 gives
// 10 * 30 / 40 = 7.5, so 7 move, leaving 3 and 11; rounding to nearest would fail that case.
TEST(DivisionTransfer, CommandHitsMoveInProportionToMen) {
    struct Case {
        const char* what;
        int division, toRow;
        int hits1, hits2, corpsOfDivision;
    };
    const Case cases[] = {
        {"a quarter of the men take 2 of 10 hits", 1, 1, 8, 6, 2},
        {"its own corps: the hits go out and back", 1, 0, 10, 4, 1},
        {"three quarters take 7", 2, 1, 3, 11, 2},
    };
    for (const Case& c : cases) {
        // A transfer changes both the hits and the division's corps, so each case needs a fresh
        // game to start again from 10 and 4.
        TransferFixture f;
        DivisionTransfer t(f.g, c.division);
        t.Select(c.toRow);
        EXPECT_TRUE(t.Transfer(f.g)) << c.what;
        EXPECT_EQ(+corps(f.g, 1).CommandHits, c.hits1) << c.what;
        EXPECT_EQ(+corps(f.g, 2).CommandHits, c.hits2) << c.what;
        EXPECT_EQ(+division(f.g, c.division).Corps, c.corpsOfDivision) << c.what;
    }
}

TEST(DivisionTransfer, ADivisionWithoutCorpsBringsNoHits) {
    TransferFixture f;
    // Corps 0 means no corps. No row matches it, so selected starts at -1, and there is no old
    // corps to take a share of hits from.
    division(f.g, 1).Corps = 0;
    DivisionTransfer t(f.g, 1);
    EXPECT_EQ(t.selected, -1);
    t.Select(1);
    EXPECT_TRUE(t.Transfer(f.g));
    EXPECT_EQ(+corps(f.g, 1).CommandHits, 10);
    EXPECT_EQ(+corps(f.g, 2).CommandHits, 4);
    EXPECT_EQ(+division(f.g, 1).Corps, 2);
}

TEST(DivisionTransfer, AnEmptyChoiceChangesNothing) {
    TransferFixture f;
    DivisionTransfer t(f.g, 1);
    // Clears the preselected row. Transfer then has to return false, fill in refusal and leave
    // both the division and the hits as they were.
    t.Select(-1);
    EXPECT_FALSE(t.transferEnabled());
    EXPECT_FALSE(t.Transfer(f.g));
    EXPECT_FALSE(t.refusal.empty());
    EXPECT_EQ(+division(f.g, 1).Corps, 1);
    EXPECT_EQ(+corps(f.g, 1).CommandHits, 10);
}

TEST(DivisionTransfer, ACorpsOfTwelveLiveDivisionsTakesNoThirteenth) {
    TransferFixture f;
    // Corps 2 holds 12 live divisions; its stale count says 11.
    for (int d = 10; d < 21; ++d) PlaceDiv(f.g, d, kFrance, 14, 12, 2);
    corps(f.g, 2).DivisionCount = 11;
    // A removed division does not count.
    PlaceDiv(f.g, 30, kFrance, 14, 12, 1).OffMap = 254;
    // Division 3 from the fixture plus divisions 10 to 20 make 12. Corps 1 counts only divisions 1
    // and 2, since number 30 is off the map.
    EXPECT_EQ(LiveDivisionCount(f.g, 2), 12);
    EXPECT_EQ(LiveDivisionCount(f.g, 1), 2);
    DivisionTransfer t(f.g, 1);
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].corps, 1);
    // The limit is also enforced by the function itself, not just by leaving the full corps out of
    // the list.
    EXPECT_FALSE(TransferDivision(f.g, 1, 2));
    EXPECT_EQ(+division(f.g, 1).Corps, 1);
    // The corps' own divisions may stay: its own corps is no 13th.
    EXPECT_TRUE(TransferDivision(f.g, 10, 2));
    // And never into the other army's corps.
    EXPECT_FALSE(TransferDivision(f.g, 1, 3));
    EXPECT_FALSE(TransferDivision(f.g, 0, 1));
    EXPECT_FALSE(TransferDivision(f.g, 1, 19));
}

TEST(FindFormation, TheEntriesOfEachKind) {
    TransferFixture f;
    PlaceTown(f.g, 1, kFrance, 5, 5, "weimar");
    PlaceTown(f.g, 2, kPrussia, 6, 5, "Auerstedt");
    PlaceTown(f.g, 3, kFrance, 7, 5, "Jena");
    division(f.g, 2).Name.Set("1st Division of Infantry");
    division(f.g, 3).Corps = 0;
    struct Case {
        FindFormationKind kind;
        std::vector<std::string> entries;
    };
    // Towns of both sides are listed, sorted by name rather than by number. Divisions stay in
    // number order, and division 3, having no corps, is shown under the army's commander. The name
    // of division 2 is cut to 21 characters.
    const Case cases[] = {
        {kFindTowns, {"Auerstedt", "Jena", "weimar"}},
        {kFindDivisions,
         {"Division1 under Davout", "1st Division of Infan Davout", "Division3 under Napoleon"}},
        {kFindCorps, {"Davout", "Lannes"}},
        {kFindArmies, {"Grande Armee under Napoleon"}},
    };
    for (const Case& c : cases) {
        FindFormationList d(f.g, kFrance, c.kind);
        EXPECT_EQ(d.entries, c.entries) << int(c.kind);
        EXPECT_FALSE(d.okEnabled());
        EXPECT_TRUE(d.notice.empty());
    }
}

TEST(FindFormation, AnArmyWithoutANameTakesItsCommanders) {
    TransferFixture f;
    NameLeader(f.g, 9, "Napoleon Bonaparte, Emperor");
    army(f.g, 1).Name.Set("");
    FindFormationList d(f.g, kFrance, kFindArmies);
    EXPECT_EQ(d.entries, std::vector<std::string>{"Napoleon Bonapart"});
    // Building the list also writes the name into the army record, so the constructor changes game
    // state. The commander's name is cut to 17 characters, in the entry and the record alike.
    EXPECT_EQ(army(f.g, 1).Name.Str(), "Napoleon Bonapart");
}

TEST(FindFormation, ThePickAtFog1AndUnderFullFog) {
    struct Case {
        const char* what;
        int fog;
        FindFormationKind kind;
        int row;
        bool found;
        int x, y, index;
    };
    // At fog 1 corps 2 is found at its true hex 14,12, at fog 3 at its reported hex 20,21. A
    // failed pick has position 0,0 but still carries its index. Town row 0 is Auerstedt after
    // sorting, so index 2 is the town's number, not its row.
    const Case cases[] = {
        {"fog 1: a corps where it is", kFogMinimal, kFindCorps, 1, true, 14, 12, 2},
        {"fog 3: a corps where it was heard of", kFogFull, kFindCorps, 1, true, 20, 21, 2},
        {"fog 1: a division", kFogMinimal, kFindDivisions, 0, true, 12, 12, 1},
        {"fog 3: a division never heard of", kFogFull, kFindDivisions, 0, false, 0, 0, 1},
        {"fog 3: the army's own headquarters", kFogFull, kFindArmies, 0, true, 10, 10, 1},
        {"a town", kFogFull, kFindTowns, 0, true, 6, 5, 2},
    };
    for (const Case& c : cases) {
        TransferFixture f;
        side(f.g, kFrance).FogLevel = static_cast<u16>(c.fog);
        PlaceTown(f.g, 1, kFrance, 5, 5, "Weimar");
        PlaceTown(f.g, 2, kPrussia, 6, 5, "Auerstedt");
        corps(f.g, 2).ReportedX = 20;
        corps(f.g, 2).ReportedY = 21;
        FindFormationList d(f.g, kFrance, c.kind);
        d.Click(c.row);
        EXPECT_TRUE(d.okEnabled());
        const FormationPick p = d.Ok();
        EXPECT_EQ(p.found, c.found) << c.what;
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
        EXPECT_EQ(p.index, c.index) << c.what;
        EXPECT_EQ(d.notice, c.found ? "" : "Nothing found") << c.what;
        SelectPickedFormation(f.g, p);
    }
}

TEST(FindFormation, NothingToFindAndCancelSelectNothing) {
    TransferFixture f;
    FindFormationList towns(f.g, kFrance, kFindTowns);
    EXPECT_TRUE(towns.entries.empty());
    EXPECT_EQ(towns.notice, "Nothing found");
    // With no rows, a click on row 0 must not count as a selection; OK stays disabled and Ok
    // returns a pick that is not found.
    towns.Click(0);
    EXPECT_FALSE(towns.okEnabled());
    const FormationPick none = towns.Ok();
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.x, 0);   // never the hex of town 1

    FindFormationList corpsList(f.g, kFrance, kFindCorps);
    corpsList.Click(0);
    // Cancel returns an unfound pick even though a row was clicked, and selecting it leaves
    // SelectedCorps at 0. The clicked row survives, so the later Ok on the same list still yields
    // corps 1.
    const FormationPick p = corpsList.Cancel();
    EXPECT_FALSE(p.found);
    SelectPickedFormation(f.g, p);
    EXPECT_EQ(+f.g.vars.SelectedCorps, 0);
    SelectPickedFormation(f.g, corpsList.Ok());
    EXPECT_EQ(+f.g.vars.SelectedCorps, 1);
}

}  // namespace
}  // namespace korvanne
